#pragma once
// Movable global memory: the blocks that the clipboard and window requests exchange. A block is
// named by a 32-bit id of the object registry (never a pointer, also for GMEM_FIXED); its bytes
// live in the low object heap, so the address that GlobalLock gives fits a 32-bit slot. Locks
// are counted; the address stays the same while the block is locked and may change on resize.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>

#include "platform/win32/memory.h"

namespace pwglobalmem {

// A new block of bytes bytes (zero-filled with GMEM_ZEROINIT); 0 when memory runs out. A block of
// 0 bytes exists but has no memory: GlobalLock gives null for it.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's address, the lock count raised; null for a bad id or an empty block.
void* GlobalLock(HGLOBAL mem);
// Lowers the lock count: non-zero while the block is still locked, 0 once it is not (also for an
// unlocked block or a bad id).
BOOL GlobalUnlock(HGLOBAL mem);
// The block's size in bytes, 0 for a bad id.
size_t GlobalSize(HGLOBAL mem);
// Lock count and flags; GMEM_INVALID_HANDLE for a bad id.
UINT GlobalFlags(HGLOBAL mem);
// Frees the block (locked or not); 0 on success, the id itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL mem);
// Resizes, keeping the leading bytes (new bytes zeroed with GMEM_ZEROINIT); the same id, or 0 when
// the id is bad or memory runs out (the block then stays as it was). Shrinking keeps the address;
// growing a locked block (which moves it) needs GMEM_MOVEABLE in flags.
HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags);
bool IsGlobalMemory(HGLOBAL mem);

// A movable block holding a copy of the bytes; 0 when memory runs out.
HGLOBAL GlobalFromBytes(QByteArrayView bytes, UINT flags = GMEM_MOVEABLE);
// A copy of a block's bytes; empty for a bad id.
QByteArray GlobalBytes(HGLOBAL mem);

// Live blocks, for leak checks.
size_t LiveGlobalBlocks();

}  // namespace pwglobalmem
