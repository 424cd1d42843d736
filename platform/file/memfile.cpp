/*
 * Keeps a file's bytes in one block of memory and answers reads, writes and seeks from it. Write
 * and SetLength both call GrowFile before they touch the block, and GrowFile changes the members
 * only once the new memory is there, so a failed growth leaves the contents as they were. The
 * bytes from fileSize_ up to bufferSize_ are spare room, and position_ may lie beyond both.
 */
#include "platform/file/memfile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

CMemFile::CMemFile(UINT growBytes) : growBytes_(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() { Close(); }

// The free comes first, while ownsBuffer_ still speaks of the old block. The flag then goes back
// to true so that the next growth takes the realloc path, which for a null block is a plain
// malloc.
void CMemFile::FreeOwnBlock() {
  if (ownsBuffer_) std::free(buffer_);
  buffer_ = nullptr;
  bufferSize_ = fileSize_ = position_ = 0;
  ownsBuffer_ = true;
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  FreeOwnBlock();
  buffer_ = buffer;
  bufferSize_ = buffer ? bufferSize : 0;
  growBytes_ = growBytes;
  fileSize_ = growBytes == 0 ? bufferSize_ : 0;
  position_ = 0;
  ownsBuffer_ = false;
}

BYTE* CMemFile::Detach() {
  BYTE* block = buffer_;
  // With the pointer cleared first, FreeOwnBlock frees nothing and just resets the sizes and the
  // position.
  buffer_ = nullptr;
  ownsBuffer_ = true;
  FreeOwnBlock();
  return block;
}

BOOL CMemFile::Open(const QString&, UINT, CFileException* error) {
  // A memory file has no name to open.
  if (error) *error = CFileException(CFileException::genericException);
  return FALSE;
}

void CMemFile::GrowFile(size_t newLength) {
  if (newLength <= bufferSize_) return;
  if (growBytes_ == 0) AfxThrowMemoryException();
  // The block grows by whole steps from its present size.
  const size_t steps = (newLength - bufferSize_ + growBytes_ - 1) / growBytes_;
  if (steps > (std::numeric_limits<size_t>::max() - bufferSize_) / growBytes_)
    AfxThrowMemoryException();
  // With 2048 bytes present, a step of 1024 and 2049 needed, steps is 1 and the block becomes
  // 3072.
  const size_t newSize = bufferSize_ + steps * growBytes_;
  BYTE* block;
  if (ownsBuffer_) {
    block = static_cast<BYTE*>(std::realloc(buffer_, newSize));
    if (!block) AfxThrowMemoryException();
  } else {
    block = static_cast<BYTE*>(std::malloc(newSize));
    if (!block) AfxThrowMemoryException();
    if (fileSize_) std::memcpy(block, buffer_, fileSize_);
    ownsBuffer_ = true;
  }
  buffer_ = block;
  bufferSize_ = newSize;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (count == 0 || position_ >= fileSize_) return 0;
  const size_t n = std::min<size_t>(count, fileSize_ - position_);
  std::memcpy(buffer, buffer_ + position_, n);
  position_ += n;
  return UINT(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (position_ > std::numeric_limits<size_t>::max() - count) ThrowCause(CFileException::badSeek);
  const size_t endPos = position_ + count;
  GrowFile(endPos);
  // A write after a seek beyond the end leaves zeros in the gap, as a disk file does.
  if (position_ > fileSize_) std::memset(buffer_ + fileSize_, 0, position_ - fileSize_);
  std::memcpy(buffer_ + position_, buffer, count);
  position_ = endPos;
  if (position_ > fileSize_) fileSize_ = position_;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base;
  switch (from) {
    case begin:
      base = 0;
      break;
    case current:
      base = LONGLONG(position_);
      break;
    case end:
      base = LONGLONG(fileSize_);
      break;
    default:
      ThrowCause(CFileException::badSeek);
  }
  // Subtracting from the maximum keeps the test itself from overflowing. From the end of a 10-byte
  // file, -3 gives 7 and -11 throws.
  if ((offset < 0 && base + offset < 0) ||
      (offset > 0 && base > std::numeric_limits<LONGLONG>::max() - offset))
    ThrowCause(CFileException::badSeek);
  position_ = size_t(base + offset);
  return position_;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > std::numeric_limits<size_t>::max()) AfxThrowMemoryException();
  const size_t n = size_t(newLength);
  GrowFile(n);
  // Spare bytes may hold data from before an earlier shrink, so they are cleared before they
  // become part of the file.
  if (n > fileSize_) std::memset(buffer_ + fileSize_, 0, n - fileSize_);
  if (n < position_) position_ = n;
  fileSize_ = n;
}

void CMemFile::Close() { FreeOwnBlock(); }
