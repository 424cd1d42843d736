#include "platform/lowmem/lowmem.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace pwlowmem {
namespace {

size_t PageSize() {
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

struct Region {
  size_t size;
  std::vector<uint8_t> committed;  // one flag a system page
};

// Never destroyed: heaps made before the first reservation release theirs at exit, after a
// function-local map would already be gone.
std::map<uintptr_t, Region>& Regions() {
  static auto* regions = new std::map<uintptr_t, Region>;
  return *regions;
}

// The region that holds [p, p + n) whole; null when the range is not inside one region.
// *overlaps tells whether the range touches any region at all.
Region* FindRegion(uintptr_t p, size_t n, uintptr_t* base, bool* overlaps) {
  auto& regions = Regions();
  *overlaps = false;
  auto it = regions.upper_bound(p);
  if (it != regions.begin()) {
    auto prev = std::prev(it);
    if (p < prev->first + prev->second.size) {
      *overlaps = true;
      if (p + n <= prev->first + prev->second.size) {
        *base = prev->first;
        return &prev->second;
      }
      return nullptr;
    }
  }
  if (it != regions.end() && p + n > it->first) *overlaps = true;
  return nullptr;
}

void* TryMap(uintptr_t at, size_t size) {
  void* p = mmap(reinterpret_cast<void*>(at), size, PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (reinterpret_cast<uintptr_t>(p) != at) {  // kernels that ignore the flag treat it as a hint
    munmap(p, size);
    return nullptr;
  }
  return p;
}

bool SetAccess(uintptr_t addr, size_t size, bool on) {
  uintptr_t base;
  bool overlaps;
  size_t page = PageSize();
  uintptr_t start = addr & ~(page - 1);
  uintptr_t end = (addr + size + page - 1) & ~(page - 1);
  Region* region = FindRegion(start, end - start, &base, &overlaps);
  if (!region) return false;
  if (on) {
    if (mprotect(reinterpret_cast<void*>(start), end - start, PROT_READ | PROT_WRITE) != 0)
      return false;
  } else {
    // Fresh zero pages replace the old contents, and the space goes back to the system.
    void* p = mmap(reinterpret_cast<void*>(start), end - start, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) return false;
  }
  for (uintptr_t a = start; a < end; a += page) region->committed[(a - base) / page] = on ? 1 : 0;
  return true;
}

struct MapsEntry {
  uintptr_t start, end;
  bool read, write;
};

// Checks [p, p + n) against the process's memory map, which may hold several adjacent mappings.
bool CheckProcessMaps(uintptr_t p, size_t n, bool needWrite) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buf[8192];
  ssize_t got;
  while ((got = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(got));
  close(fd);
  uintptr_t need = p;
  const uintptr_t end = p + n;
  size_t pos = 0;
  while (pos < text.size() && need < end) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    MapsEntry e{};
    char perms[5] = {};
    unsigned long s = 0, t = 0;
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &s, &t, perms) != 3) continue;
    e.start = s;
    e.end = t;
    e.read = perms[0] == 'r';
    e.write = perms[1] == 'w';
    if (e.end <= need) continue;
    if (e.start > need) return false;  // a hole
    if (!e.read || (needWrite && !e.write)) return false;
    need = e.end;
  }
  return need >= end;
}

std::atomic<uint64_t> gSystemCalls{0};

// The process's id for the kernel's cross-process copies, which here name this process itself;
// a forked child asks again, or it would be asking about its parent.
std::atomic<pid_t> gSelf{0};

pid_t Self() {
  pid_t pid = gSelf.load(std::memory_order_relaxed);
  if (pid) return pid;
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { gSelf.store(0); }); });
  pid = getpid();
  gSelf.store(pid, std::memory_order_relaxed);
  return pid;
}

// The most pages one call can name (the kernel's limit of an iovec array).
constexpr size_t kPagesACall = 1024;

// Whether the kernel can read (write) [p, p + n) for us: 1 yes, 0 no, -1 when it will not say
// (the calls refused in this process), so that the memory map is asked instead. One byte of each
// page is enough, since access is given page by page, so one call answers for up to 1024 pages
// whatever their length. A write check writes each such byte back onto itself: the kernel reads
// it where it lies and stores it again, so nothing changes, and a page that cannot be read or
// written stops the call before anything is stored there. The calls go to the kernel directly,
// so that a sanitizer does not take our own bytes for a buffer it has to vouch for.
int AccessibleBySystem(uintptr_t p, size_t n, bool write) {
  static thread_local iovec remote[kPagesACall];
  static thread_local char scratch[kPagesACall];
  const size_t page = PageSize();
  const uintptr_t last = p + n - 1;
  uintptr_t at = p;
  while (at <= last) {
    size_t count = 0;
    for (; count < kPagesACall && at <= last; ++count) {
      remote[count] = iovec{reinterpret_cast<void*>(at), 1};
      const uintptr_t next = (at & ~(page - 1)) + page;
      if (next <= at) {  // the top page of the address space
        at = last + 1;
        ++count;
        break;
      }
      at = next;
    }
    iovec local{scratch, count};
    gSystemCalls.fetch_add(1, std::memory_order_relaxed);
    const long got = write ? syscall(SYS_process_vm_writev, Self(), remote, count, remote, count, 0)
                           : syscall(SYS_process_vm_readv, Self(), &local, 1, remote, count, 0);
    if (got < 0) return errno == EFAULT ? 0 : -1;
    if (size_t(got) < count) return 0;
  }
  return 1;
}

bool CheckSystem(uintptr_t p, size_t n, bool needWrite) {
  const int accessible = AccessibleBySystem(p, n, needWrite);
  if (accessible >= 0) return accessible == 1;
  return CheckProcessMaps(p, n, needWrite);
}

// The part of the calling thread's stack above the current frame is mapped and writable.
bool InLiveStack(uintptr_t p, size_t n) {
  thread_local uintptr_t stackTop = 0;
  if (!stackTop) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0)
        stackTop = reinterpret_cast<uintptr_t>(addr) + size;
      pthread_attr_destroy(&attr);
    }
    if (!stackTop) return false;
  }
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return p >= here && p + n <= stackTop && p + n >= p;
}

// The loaded segments of the program itself and of this library, which stay where they are for
// the life of the process: their constants and static data are the program's own. A part the
// loader made read-only after relocation is not writable.
struct ImageSegment {
  uintptr_t start, end;
  bool write;
};

struct OwnImage {
  std::vector<ImageSegment> segments, readOnlyAfterStart;
};

int AddOwnSegments(dl_phdr_info* info, size_t, void* data) {
  auto* image = static_cast<OwnImage*>(data);
  Dl_info self{};
  const bool program = !info->dlpi_name || !info->dlpi_name[0];
  const bool library = dladdr(reinterpret_cast<void*>(&AddOwnSegments), &self) && self.dli_fbase &&
                       reinterpret_cast<uintptr_t>(self.dli_fbase) == uintptr_t(info->dlpi_addr);
  // The first object is the program; a further one without a name is the kernel's vDSO.
  const bool first = image->segments.empty() && image->readOnlyAfterStart.empty();
  if (!(program && first) && !library) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& h = info->dlpi_phdr[i];
    const uintptr_t start = uintptr_t(info->dlpi_addr) + uintptr_t(h.p_vaddr);
    if (h.p_type == PT_LOAD && (h.p_flags & PF_R))
      image->segments.push_back(ImageSegment{start, start + uintptr_t(h.p_memsz), (h.p_flags & PF_W) != 0});
    else if (h.p_type == PT_GNU_RELRO)
      image->readOnlyAfterStart.push_back(ImageSegment{start, start + uintptr_t(h.p_memsz), false});
  }
  return 0;
}

// 1 when the range lies in one segment that allows the access, 0 when in one that does not, -1
// when it is not the image's.
int OwnImageAccess(uintptr_t p, size_t n, bool needWrite) {
  static const OwnImage image = [] {
    OwnImage made;
    dl_iterate_phdr(&AddOwnSegments, &made);
    return made;
  }();
  for (const ImageSegment& s : image.segments) {
    if (p < s.start || p + n > s.end) continue;
    if (!needWrite) return 1;
    if (!s.write) return 0;
    for (const ImageSegment& r : image.readOnlyAfterStart)
      if (p < r.end && p + n > r.start) return 0;
    return 1;
  }
  return -1;
}

// Where the program break started: field 47 of the process's status line; 0 when unknown.
uintptr_t BreakStart() {
  int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[4096];
  const ssize_t got = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (got <= 0) return 0;
  buf[got] = 0;
  // The command name in parentheses may hold spaces; the fields after it start at the third.
  const char* at = std::strrchr(buf, ')');
  if (!at) return 0;
  // Field 3 is the state letter; the rest up to 47 are numbers.
  while (*++at == ' ') {
  }
  while (*at && *at != ' ') ++at;
  unsigned long long value = 0;
  for (int field = 4; field <= 47; ++field) {
    char* end = nullptr;
    value = std::strtoull(at, &end, 10);
    if (end == at) return 0;
    at = end;
  }
  return uintptr_t(value);
}

// The C library's heap below the program break: all of it is mapped for reading and writing, as
// the allocator only ever moves the break at its top (a trim gives back what lies above the new
// break). The current break is the library's own copy of it, read without a call.
bool InBreakHeap(uintptr_t p, size_t n) {
  static const uintptr_t start = BreakStart();
  if (!start || p < start) return false;
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  return end != uintptr_t(-1) && p + n <= end;
}

bool Check(const void* ptr, size_t n, bool needWrite) {
  auto p = reinterpret_cast<uintptr_t>(ptr);
  if (n == 0) return true;
  if (p == 0 || p + n < p) return false;
  uintptr_t base;
  bool overlaps;
  if (Region* region = FindRegion(p, n, &base, &overlaps)) {
    size_t page = PageSize();
    for (uintptr_t a = (p - base) / page; a <= (p + n - 1 - base) / page; ++a)
      if (!region->committed[a]) return false;
    return true;
  }
  if (overlaps) {
    // Runs off the end of a reservation into whatever lies beyond: ask the kernel.
    return CheckSystem(p, n, needWrite);
  }
  if (InLiveStack(p, n) || InBreakHeap(p, n)) return true;
  if (const int image = OwnImageAccess(p, n, needWrite); image >= 0) return image == 1;
  return CheckSystem(p, n, needWrite);
}

}  // namespace

void* Reserve(size_t size, uintptr_t preferredBase) {
  size_t page = PageSize();
  size = (size + page - 1) & ~(page - 1);
  void* p = nullptr;
  if (preferredBase && preferredBase + size <= kLowLimit) p = TryMap(preferredBase, size);
  // Fall back to other places below 4 GiB, 16 MiB apart.
  for (uintptr_t at = 0x01000000; !p && at + size <= kLowLimit; at += 0x01000000)
    p = TryMap(at, size);
  if (!p) return nullptr;
  Regions()[reinterpret_cast<uintptr_t>(p)] = Region{size, std::vector<uint8_t>(size / page, 0)};
  return p;
}

bool Commit(void* addr, size_t size) {
  return SetAccess(reinterpret_cast<uintptr_t>(addr), size, true);
}

bool Decommit(void* addr, size_t size) {
  return SetAccess(reinterpret_cast<uintptr_t>(addr), size, false);
}

void Release(void* base) {
  auto& regions = Regions();
  auto it = regions.find(reinterpret_cast<uintptr_t>(base));
  if (it == regions.end()) return;
  munmap(base, it->second.size);
  regions.erase(it);
}

bool IsReadable(const void* p, size_t n) { return Check(p, n, false); }
uint64_t CheckSystemCalls() { return gSystemCalls.load(std::memory_order_relaxed); }
bool IsWritable(const void* p, size_t n) { return Check(p, n, true); }

// --- LowHeap ---

LowHeap::LowHeap(uintptr_t preferredBase, size_t reserve)
    : preferred_(preferredBase), reserve_(reserve) {}

LowHeap::~LowHeap() {
  if (base_) Release(reinterpret_cast<void*>(base_));
}

bool LowHeap::EnsureReserved() {
  if (base_) return true;
  void* p = Reserve(reserve_, preferred_);
  if (!p) return false;
  base_ = reinterpret_cast<uintptr_t>(p);
  top_ = base_;
  return true;
}

void* LowHeap::Allocate(size_t n) {
  if (!EnsureReserved()) return nullptr;
  size_t need = std::max<size_t>((n + 15) & ~size_t(15), 16);
  uintptr_t at = 0;
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second >= need) {
      at = it->first;
      size_t rest = it->second - need;
      free_.erase(it);
      if (rest) free_[at + need] = rest;
      break;
    }
  }
  if (!at) {
    if (top_ + need > base_ + reserve_) return nullptr;
    at = top_;
    size_t page = PageSize();
    size_t wanted = ((at + need - base_) + page - 1) & ~(page - 1);
    if (wanted > committed_) {
      if (!Commit(reinterpret_cast<void*>(base_ + committed_), wanted - committed_)) return nullptr;
      committed_ = wanted;
    }
    top_ = at + need;
  }
  used_[at] = n;
  return reinterpret_cast<void*>(at);
}

void LowHeap::Free(void* ptr) {
  auto p = reinterpret_cast<uintptr_t>(ptr);
  auto it = used_.find(p);
  if (it == used_.end()) return;
  size_t len = std::max<size_t>((it->second + 15) & ~size_t(15), 16);
  used_.erase(it);
  // Coalesce with the neighbours so that first fit finds the same places run after run.
  auto next = free_.lower_bound(p);
  if (next != free_.end() && next->first == p + len) {
    len += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == p) {
      prev->second += len;
      return;
    }
  }
  free_[p] = len;
}

size_t LowHeap::SizeOf(const void* p) const {
  auto it = used_.find(reinterpret_cast<uintptr_t>(p));
  return it == used_.end() ? 0 : it->second;
}

bool LowHeap::Owns(const void* p) const {
  return used_.count(reinterpret_cast<uintptr_t>(p)) != 0;
}

void LowHeap::Reset() {
  used_.clear();
  free_.clear();
  if (base_ && committed_) Decommit(reinterpret_cast<void*>(base_), committed_);
  committed_ = 0;
  top_ = base_;
}

LowHeap& ObjectHeap() {
  static LowHeap heap(kObjectHeapBase, kObjectHeapReserve);
  return heap;
}

LowHeap& PixelBuffers() {
  static LowHeap heap(kPixelBufferBase, kPixelBufferReserve);
  return heap;
}

}  // namespace pwlowmem
