#pragma once
// Address space below 4 GiB. Records that the core lays out byte by byte keep 32-bit handles and
// pointers, so everything they can point to (the Memory Manager's table and arena, the low object
// heap, DIB-section pixels) is placed here, at fixed bases so that saved bytes repeat between runs.
#include <cstddef>
#include <cstdint>
#include <map>

namespace pwlowmem {

constexpr uintptr_t kMasterTableBase = 0x10000000;
constexpr uintptr_t kArenaBase = 0x11000000;
constexpr uintptr_t kObjectHeapBase = 0x20000000;
constexpr size_t kObjectHeapReserve = size_t(256) << 20;
constexpr uintptr_t kPixelBufferBase = 0x40000000;
constexpr size_t kPixelBufferReserve = size_t(1) << 30;
constexpr uintptr_t kLowLimit = uintptr_t(1) << 32;

// Reserves size bytes without access, at preferredBase when that range is free, else elsewhere
// below 4 GiB. Null when no such range can be had.
void* Reserve(size_t size, uintptr_t preferredBase);
// Gives read and write access to whole pages of a reservation; false outside one or on failure.
bool Commit(void* addr, size_t size);
// Takes access away again and drops the contents; false outside a reservation.
bool Decommit(void* addr, size_t size);
// Releases a whole reservation made by Reserve.
void Release(void* base);

// Whether n bytes at p can be read (written) without a fault. What the process knows itself is
// answered without asking the system: the reservations here from their commit state, the calling
// thread's live stack, the C library's heap below the program break, and the static data of the
// program and of this library. Anything else costs one system call for each 1024 pages of the
// range (so one for up to 4 MiB), whatever the length, never a copy of the range.
bool IsReadable(const void* p, size_t n);
bool IsWritable(const void* p, size_t n);
// How many system calls those questions have made so far, for the tests and benchmarks.
uint64_t CheckSystemCalls();

// A first-fit allocator over one low reservation, deterministic for a given sequence of calls.
// Pages are committed as blocks need them. Blocks are 16-byte aligned and not zeroed.
class LowHeap {
 public:
  LowHeap(uintptr_t preferredBase, size_t reserve);
  ~LowHeap();
  LowHeap(const LowHeap&) = delete;
  LowHeap& operator=(const LowHeap&) = delete;

  void* Allocate(size_t n);
  void Free(void* p);
  // Requested size of a live block, 0 for anything else.
  size_t SizeOf(const void* p) const;
  bool Owns(const void* p) const;
  // Frees every block and decommits, so a fresh start gets the same addresses again.
  void Reset();

 private:
  bool EnsureReserved();
  uintptr_t base_ = 0;
  uintptr_t preferred_ = 0;
  size_t reserve_ = 0;
  size_t committed_ = 0;  // bytes from base_
  std::map<uintptr_t, size_t> free_;  // start -> length, coalesced
  std::map<uintptr_t, size_t> used_;  // start -> requested size
  uintptr_t top_ = 0;                 // end of the highest block ever handed out
};

// The process-wide low heaps: records whose addresses go into slots, and bitmap pixels.
LowHeap& ObjectHeap();
LowHeap& PixelBuffers();

}  // namespace pwlowmem
