#pragma once
// One open chart library: its record in memory and the stream on its file. A writable library
// keeps its file open and locked until Close; a read-only one opens it only to read an item.
#include <QString>
#include <cstdint>

#include "model/chart_creation_request.h"
#include "toolbox/mactypes.h"
#include "ui/library/library_format.h"
#include "ui/library/library_stream.h"

inline constexpr int32_t kFirstLibraryId = 16384;
inline constexpr int32_t kFirstItemId = 8192;

// A library lists its chart designs to a chart request as ChartSpec records (each its template, as a
// design its own builder makes), so that a design chosen in the gallery becomes a chart.
class CPWLibrary : public ChartSpecSource {
 public:
  CPWLibrary();
  ~CPWLibrary() override;
  CPWLibrary(const CPWLibrary&) = delete;
  CPWLibrary& operator=(const CPWLibrary&) = delete;

  // A path longer than the record holds is refused: a cut path would name another file.
  virtual bool Open(const QString& path, int32_t* formatCode, bool create);
  virtual bool Close(bool save);
  virtual bool ReadItemPicture(const LibraryTemplate* t, Handle* picture);
  virtual bool ReadItem(const LibraryTemplate* t, LibraryItemData* data);
  virtual QString GetPath() const;
  virtual int32_t GetLibraryId() const;
  virtual uint16_t GetViewFlags() const;
  virtual Handle GetRecord() const { return record_; }
  virtual int32_t CountItems(int32_t mask) const;
  virtual bool IsReadOnly() const;
  virtual bool IsMacLibrary() const;
  virtual bool Save();
  virtual void SetViewFlags(uint16_t value);
  virtual bool RenameItem(int32_t itemId, const QString& name);
  virtual bool AddItem(LibraryTemplate* t, LibraryItemData* data);
  virtual bool DeleteItem(int32_t itemId);
  // The last template with the id, copied out (the record moves); false when there is none.
  virtual bool FindItem(int32_t itemId, LibraryTemplate* out) const;
  virtual bool OpenStream(const QString& path, bool create) = 0;
  // The chart templates as a ChartSpec list, kind 4 each; the library keeps the handle until the next
  // call or its end.
  Handle GetSpecList() override;

  void SetReadOnly(bool flag);
  int32_t AssignItemId(LibraryTemplate* t);
  PWLibStream* stream() const { return stream_; }

 protected:
  // Index of the last template with the id, -1 when none.
  int32_t FindItemIndex(int32_t itemId) const;
  void FreeStream();

  Handle record_ = nullptr;
  Handle palette_ = nullptr;
  int32_t libraryId_ = 0;
  int32_t itemIdCounter_ = kFirstItemId;
  PWLibStream* stream_ = nullptr;
  bool readOnly_ = false;  // as the stream was when it closed
  Handle specList_ = nullptr;
};

class CPWWinLibrary : public CPWLibrary {
 public:
  CPWWinLibrary() = default;
  ~CPWWinLibrary() override;

  bool ReadItem(const LibraryTemplate* t, LibraryItemData* data) override;
  bool OpenStream(const QString& path, bool create) override;
  // Opens of the file read it only (the program's own libraries, which no one edits).
  void SetReadOnlyFile(bool on) { readOnlyFile_ = on; }
  // Whether the last OpenStream told the user of a file exception already.
  bool ReportedOpenFailure() const { return reportedOpenFailure_; }

 private:
  bool readOnlyFile_ = false;
  bool reportedOpenFailure_ = false;
};

namespace pwlibrary {

// The next library object gets the first id again (a fresh core).
void ResetLibraryIds();

}  // namespace pwlibrary
