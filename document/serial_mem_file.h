#pragma once
// A memory file that writes its contents into an archive: the document carries raw document
// bytes in one (deferred embedded data, the data sheets while their window is made again).
#include <QString>

#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/win32/types.h"

class CSerialMemFile : public CMemFile {
 public:
  explicit CSerialMemFile(UINT growBytes = 4096) : CMemFile(growBytes) {}
  // Storing writes as many bytes as the file's length, from the current position, zero-filled
  // where the contents end first; loading does nothing.
  void Serialize(CArchive& ar);
  // A null name is an invalid argument, as the class library has it.
  void SetFilePath(const QString* path);
  QString GetFilePath() const override { return path_; }

 private:
  QString path_;
};

// A rectangle in an archive: four 32-bit values, 16 raw bytes.
void StoreRect(CArchive& ar, const RECT& rect);
void LoadRect(CArchive& ar, RECT& rect);
