/*
 * Passes a memory file's bytes to an archive through one temporary global block, and moves
 * rectangles as left, top, right and bottom in little-endian order. StoreRect and LoadRect share
 * their offsets, so a change to one needs the same change in the other.
 */
#include "document/serial_mem_file.h"

#include <cstring>
#include <stdexcept>

#include "platform/bytes.h"
#include "platform/globalmem/globalmem.h"
#include "platform/mfc/exceptions.h"

void CSerialMemFile::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) return;
  const UINT length = UINT(GetLength());
  if (length == 0) return;
  const HGLOBAL block = pwglobalmem::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
  if (!block) throw CMemoryException();
  auto* bytes = static_cast<BYTE*>(pwglobalmem::GlobalLock(block));
  if (!bytes) {
    pwglobalmem::GlobalFree(block);
    throw CMemoryException();
  }
  try {
    // Read starts at the current position, so a caller that wants the whole contents seeks to the
    // beginning first.
    Read(bytes, length);
    ar.Write(bytes, length);
  } catch (...) {
    // Read or Write may throw, and nothing else owns the block, so it is freed before the
    // exception goes on.
    pwglobalmem::GlobalUnlock(block);
    pwglobalmem::GlobalFree(block);
    throw;
  }
  pwglobalmem::GlobalUnlock(block);
  pwglobalmem::GlobalFree(block);
}

void CSerialMemFile::SetFilePath(const QString* path) {
  if (!path) throw std::invalid_argument("CSerialMemFile::SetFilePath");
  path_ = *path;
}

void StoreRect(CArchive& ar, const RECT& rect) {
  BYTE bytes[16];
  pwbytes::PutU32LE(bytes, uint32_t(rect.left));
  pwbytes::PutU32LE(bytes + 4, uint32_t(rect.top));
  pwbytes::PutU32LE(bytes + 8, uint32_t(rect.right));
  pwbytes::PutU32LE(bytes + 12, uint32_t(rect.bottom));
  ar.Write(bytes, sizeof bytes);
}

void LoadRect(CArchive& ar, RECT& rect) {
  BYTE bytes[16];
  // A short read throws before rect is touched.
  if (ar.Read(bytes, sizeof bytes) != sizeof bytes)
    throw CArchiveException(CArchiveException::endOfFile, ar.GetFile() ? ar.GetFile()->GetFilePath() : QString());
  rect.left = pwbytes::GetI32LE(bytes);
  rect.top = pwbytes::GetI32LE(bytes + 4);
  rect.right = pwbytes::GetI32LE(bytes + 8);
  rect.bottom = pwbytes::GetI32LE(bytes + 12);
}
