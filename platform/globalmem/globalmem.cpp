/*
 * Pairs each registered id with a heap-allocated record that points to the bytes. Calls that take
 * an id look the record up first, so a resize can swap the bytes' address while callers go on
 * using the same id. The lock count in the record decides whether a resize may move or drop the
 * bytes, but GlobalFree ignores it.
 */
#include "platform/globalmem/globalmem.h"

#include <cstring>

#include "platform/lowmem/lowmem.h"
#include "platform/registry/registry.h"

namespace pwglobalmem {
namespace {

struct Block {
  void* data = nullptr;
  size_t size = 0;
  UINT flags = 0;
  uint32_t locks = 0;
};

Block* Find(HGLOBAL mem) { return pwregistry::LookupAs<Block>(mem, pwregistry::Kind::GlobalMemory); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  void* data = nullptr;
  if (bytes > 0) {
    data = pwlowmem::ObjectHeap().Allocate(bytes);
    if (!data) return 0;
    if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
  }
  // GMEM_ZEROINIT is not kept: it acts once, on the fill above. For 0 bytes the record is
  // registered with a null data pointer.
  auto* block = new Block{data, bytes, flags & (GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_DISCARDABLE), 0};
  return pwregistry::Register(pwregistry::Kind::GlobalMemory, block);
}

void* GlobalLock(HGLOBAL mem) {
  Block* b = Find(mem);
  if (!b || !b->data) return nullptr;
  // The count stops at the mask GlobalFlags reports it through, so it cannot spill into the flag
  // bits.
  if (b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Block* b = Find(mem);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks != 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL mem) {
  const Block* b = Find(mem);
  return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL mem) {
  const Block* b = Find(mem);
  if (!b) return GMEM_INVALID_HANDLE;
  UINT f = b->locks & GMEM_LOCKCOUNT;
  if (b->flags & GMEM_DDESHARE) f |= GMEM_DDESHARE;
  if (b->flags & GMEM_DISCARDABLE) f |= GMEM_DISCARDABLE;
  if (!b->data) f |= GMEM_DISCARDED;
  return f;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  Block* b = Find(mem);
  if (!b) return mem;
  if (b->data) pwlowmem::ObjectHeap().Free(b->data);
  pwregistry::Unregister(mem);
  delete b;
  return 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags) {
  Block* b = Find(mem);
  if (!b) return 0;
  // With GMEM_MODIFY the size argument is ignored and only the discardable bit changes.
  if (flags & GMEM_MODIFY) {
    b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return mem;
  }
  if (bytes == b->size) return mem;
  // Resizing to 0 drops the bytes but keeps the id, so a later call can grow the block again.
  if (bytes == 0) {
    if (b->locks != 0) return 0;
    if (b->data) pwlowmem::ObjectHeap().Free(b->data);
    b->data = nullptr;
    b->size = 0;
    return mem;
  }
  if (bytes < b->size) {  // shrinks in place, so a locked block keeps its address
    b->size = bytes;
    return mem;
  }
  // Growing moves the bytes: refused for a locked block unless the caller allows the move.
  if (b->locks != 0 && !(flags & GMEM_MOVEABLE)) return 0;
  // The old bytes are released only after the new allocation succeeds, so a failure leaves the
  // block intact. Growing from 40 to 60 bytes copies 40 and, with GMEM_ZEROINIT, clears bytes 40
  // to 59.
  void* data = pwlowmem::ObjectHeap().Allocate(bytes);
  if (!data) return 0;
  const size_t kept = b->size;
  if (kept) std::memcpy(data, b->data, kept);
  if (bytes > kept && (flags & GMEM_ZEROINIT)) std::memset(static_cast<char*>(data) + kept, 0, bytes - kept);
  if (b->data) pwlowmem::ObjectHeap().Free(b->data);
  b->data = data;
  b->size = bytes;
  return mem;
}

bool IsGlobalMemory(HGLOBAL mem) { return Find(mem) != nullptr; }

HGLOBAL GlobalFromBytes(QByteArrayView bytes, UINT flags) {
  // Zero filling would be wasted, since the copy covers the whole block. An empty view has no
  // memory to copy into.
  const HGLOBAL mem = GlobalAlloc(flags & ~GMEM_ZEROINIT, size_t(bytes.size()));
  if (mem && !bytes.isEmpty()) std::memcpy(Find(mem)->data, bytes.data(), size_t(bytes.size()));
  return mem;
}

QByteArray GlobalBytes(HGLOBAL mem) {
  const Block* b = Find(mem);
  if (!b || !b->data) return {};
  return QByteArray(static_cast<const char*>(b->data), qsizetype(b->size));
}

size_t LiveGlobalBlocks() { return pwregistry::LiveCount(pwregistry::Kind::GlobalMemory); }

}  // namespace pwglobalmem
