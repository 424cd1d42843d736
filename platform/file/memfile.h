#pragma once
// The class library's memory file: a CFile over a block of memory that grows by a fixed step.
// With a step of 0 the block never grows, and a write past it throws CMemoryException. Blocks the
// file makes come from malloc; the block Detach answers belongs to the caller (free it with free
// when the file made it).
#include <cstddef>

#include "platform/file/cfile.h"

class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT growBytes = 1024);
  // Attaches buffer as by Attach.
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  // Takes buffer as the file's block: with growBytes 0 its whole size is the file's contents
  // and it never grows; otherwise the file starts empty and a write beyond the block moves the
  // contents into a block of the file's own. The caller's block is never freed here.
  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  // The block, handed over; the file is empty and blockless afterwards.
  BYTE* Detach();

  BOOL Open(const QString& path, UINT openFlags, CFileException* error = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return position_; }
  ULONGLONG GetLength() const override { return fileSize_; }
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  QString GetFilePath() const override { return QString(); }

  // The contents as they stand (valid until the next write).
  const BYTE* Data() const { return buffer_; }

 private:
  void GrowFile(size_t newLength);
  void FreeOwnBlock();

  BYTE* buffer_ = nullptr;
  size_t bufferSize_ = 0;
  size_t fileSize_ = 0;
  size_t position_ = 0;
  size_t growBytes_ = 1024;
  bool ownsBuffer_ = true;
};
