#pragma once
// The class library's file object over a file of the system, and the interface that memory files
// and archives share. Failures throw CFileException with the library's cause numbers; a read at
// the end answers fewer bytes and throws nothing. Share modes are accepted and not enforced:
// Linux has no mandatory locks.
#include <QString>
#include <cstdint>

#include "platform/mfc/file_exceptions.h"
#include "platform/win32/types.h"

using ULONGLONG = uint64_t;
using LONGLONG = int64_t;

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens at once; throws CFileException when that fails.
  CFile(const QString& path, UINT openFlags);
  virtual ~CFile();  // closes without throwing
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False when the file cannot be opened; error (when given) then holds the cause.
  virtual BOOL Open(const QString& path, UINT openFlags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  void SeekToBegin() { Seek(0, begin); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush();
  virtual void Close();
  // Closes and forgets the file, throwing nothing.
  virtual void Abort();

  virtual QString GetFilePath() const { return path_; }
  QString GetFileName() const;
  bool IsOpen() const { return fd_ >= 0; }

 protected:
  [[noreturn]] void ThrowErrno(int error) const;
  [[noreturn]] void ThrowCause(int cause) const;

 private:
  int fd_ = -1;
  QString path_;
};
