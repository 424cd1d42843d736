/*
 * Tests memory kept below 4 GiB, the checks whether a range can be read or written, byte-order
 * helpers, and the registries that stand ids in for pointers. The range checks are tried on memory
 * of many kinds, and a counter of system calls shows which answers needed the system and how many
 * calls they took. Low addresses matter to the byte helpers because a pointer is stored there in a
 * four-byte slot. Heap, counter and registry are shared by the whole process, so tests compare
 * with a value taken beforehand and give back what they took.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/lowmem/lowmem.h"
#include "platform/registry/registry.h"

namespace {

TEST(LowMemory, ReservationsLieBelow4GiBAndCommitPageByPage) {
  void* r = pwlowmem::Reserve(1 << 20, 0);
  ASSERT_NE(r, nullptr);
  auto* p = static_cast<char*>(r);
  // The end of the block counts, not just its start: every byte must have an address that fits in
  // 32 bits.
  EXPECT_LT(reinterpret_cast<uintptr_t>(p) + (1 << 20), pwlowmem::kLowLimit);
  // Reserving only claims addresses. Nothing there can be read until it is committed.
  EXPECT_FALSE(pwlowmem::IsReadable(p, 1));
  ASSERT_TRUE(pwlowmem::Commit(p, 8192));
  EXPECT_TRUE(pwlowmem::IsReadable(p, 8192));
  EXPECT_TRUE(pwlowmem::IsWritable(p + 100, 100));
  EXPECT_FALSE(pwlowmem::IsReadable(p + 8000, 8192));  // runs into uncommitted pages
  // Fills the pages with something other than zero, so that the zero read after the second commit
  // proves the pages are new.
  std::memset(p, 0x5A, 8192);
  ASSERT_TRUE(pwlowmem::Decommit(p, 8192));
  EXPECT_FALSE(pwlowmem::IsReadable(p, 1));
  ASSERT_TRUE(pwlowmem::Commit(p, 4096));
  EXPECT_EQ(p[0], 0);  // decommitted contents are gone
  EXPECT_FALSE(pwlowmem::Commit(p + (1 << 20), 4096));  // outside the reservation
  pwlowmem::Release(r);
}

TEST(LowMemory, ReadabilityOfOrdinaryMemory) {
  char stackBuffer[64];
  static char staticBuffer[64];
  static const char readOnly[] = "constant";
  auto* heap = new char[64];
  std::vector<char> large(200000);  // read in several chunks
  // A string constant sits in read-only data, so it can be read but not written. Address 16 lies
  // in the lowest page, which isn't mapped. A length of 0 touches nothing and passes both checks.
  struct Case {
    const void* p;
    size_t n;
    bool readable, writable;
  } cases[] = {
      {stackBuffer, sizeof stackBuffer, true, true},
      {staticBuffer, sizeof staticBuffer, true, true},
      {heap, 64, true, true},
      {large.data(), large.size(), true, true},
      {readOnly, sizeof readOnly, true, false},
      {nullptr, 4, false, false},
      {reinterpret_cast<void*>(uintptr_t(16)), 4, false, false},
      {stackBuffer, 0, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pwlowmem::IsReadable(c.p, c.n), c.readable) << c.p;
    EXPECT_EQ(pwlowmem::IsWritable(c.p, c.n), c.writable) << c.p;
  }
  delete[] heap;

  char* page = static_cast<char*>(
      mmap(nullptr, 3 * 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(page, MAP_FAILED);
  // Leaves three different pages in a row: the first writable, the second read-only, the third
  // unmapped. One refusing page is enough to refuse the whole range.
  mprotect(page + 4096, 4096, PROT_READ);
  munmap(page + 8192, 4096);
  EXPECT_TRUE(pwlowmem::IsReadable(page, 8192));
  EXPECT_FALSE(pwlowmem::IsWritable(page, 8192));
  EXPECT_TRUE(pwlowmem::IsWritable(page, 4096));
  // The range ends at 4000 + 8192 = 12192, past 8192 where the unmapped page begins.
  EXPECT_FALSE(pwlowmem::IsReadable(page + 4000, 8192));
  mprotect(page + 4096, 4096, PROT_NONE);
  // Two bytes from 4095 take the last byte of the first page and the first of the second, so a
  // single byte over the border must be noticed.
  EXPECT_FALSE(pwlowmem::IsReadable(page + 4095, 2)) << "a page that cannot be read at all";
  EXPECT_TRUE(pwlowmem::IsReadable(page, 4096));
  munmap(page, 8192);
}

// A mapping of its own, known to nothing but the system, with pages made unreadable, read-only or
// unmapped.
class MappedPages {
 public:
  // The fill differs between neighbouring pages. 7 * 4096 is a multiple of 256, so i * 7 repeats
  // on every page and i / 4096 shifts it by one: byte 1 is 7 on page 0 and 8 on page 1. A byte
  // copied from the same place on the next page would therefore show.
  explicit MappedPages(size_t pages) : size_(pages * 4096) {
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which isn't null; turning it into null lets the bool
    // operator and the destructor test one value.
    base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    if (base_)
      for (size_t i = 0; i < size_; ++i) base_[i] = char(i * 7 + i / 4096);
  }
  ~MappedPages() {
    // Unmapping the whole range is fine after Unmap has taken a page out, as munmap accepts ranges
    // with holes.
    if (base_) munmap(base_, size_);
  }
  // Only computes an address, so it may be used for pages that are unreadable or already unmapped.
  char* Page(size_t i) const { return base_ + i * 4096; }
  bool Protect(size_t page, int prot) const { return mprotect(Page(page), 4096, prot) == 0; }
  bool Unmap(size_t page) const { return munmap(Page(page), 4096) == 0; }
  // Whether the readable pages still hold what they were filled with.
  bool Unchanged(std::initializer_list<size_t> pages) const {
    // Reads the pages directly, so the list must leave out those that are PROT_NONE or unmapped,
    // or the test would crash.
    for (size_t page : pages)
      for (size_t i = page * 4096; i < (page + 1) * 4096; ++i)
        if (base_[i] != char(i * 7 + i / 4096)) return false;
    return true;
  }
  explicit operator bool() const { return base_ != nullptr; }

 private:
  char* base_ = nullptr;
  size_t size_;
};

TEST(LowMemory, TheSystemAnswersForAWholeRangeInOneCallWithoutCopyingIt) {
  // Pages 0-2100 writable but for: 1 unreadable, 3-4 read-only, 2050 unreadable, 2101 unmapped.
  MappedPages m(2102);
  ASSERT_TRUE(m);
  ASSERT_TRUE(m.Protect(1, PROT_NONE));
  ASSERT_TRUE(m.Protect(3, PROT_READ));
  ASSERT_TRUE(m.Protect(4, PROT_READ));
  ASSERT_TRUE(m.Protect(2050, PROT_NONE));
  ASSERT_TRUE(m.Unmap(2101));
  // One system call covers up to 1024 pages, counted by pages touched and not by length. 1023 *
  // 4096 bytes from one byte into page 5 touch 1024 pages and take one call; 1025 pages take two.
  // The 2000 pages from page 100 are asked as 100 to 1123, which pass, and 1124 to 2099, which
  // fail at 2050. An empty range needs no call, even on an unmapped page.
  const struct {
    const char* what;
    const char* p;
    size_t n;
    bool readable, writable;
    uint64_t calls;  // of each question
  } cases[] = {
      {"a byte", m.Page(0) + 100, 1, true, true, 1},
      {"an unreadable page in the middle", m.Page(0) + 100, 3 * 4096, false, false, 1},
      {"the last byte before it", m.Page(1) - 1, 1, true, true, 1},
      {"one byte into it", m.Page(1) - 1, 2, false, false, 1},
      {"a read-only range", m.Page(3), 2 * 4096, true, false, 1},
      {"into read-only from writable", m.Page(2) + 4000, 200, true, false, 1},
      {"1000 pages", m.Page(5), 1000 * 4096, true, true, 1},
      {"1024 pages, unaligned", m.Page(5) + 1, 1023 * 4096, true, true, 1},
      {"1025 pages", m.Page(5), 1025 * 4096, true, true, 2},
      {"2000 pages, unreadable past the first 1024", m.Page(100), 2000 * 4096, false, false, 2},
      {"into an unmapped page", m.Page(2100) + 4000, 200, false, false, 1},
      {"an unmapped page alone", m.Page(2101), 1, false, false, 1},
      {"nothing of an unmapped page", m.Page(2101), 0, true, true, 0},
      {"nothing of an unreadable page", m.Page(1), 0, true, true, 0},
  };
  for (const auto& c : cases) {
    // The counter only grows and other tests add to it, so each question is measured as a
    // difference.
    uint64_t before = pwlowmem::CheckSystemCalls();
    EXPECT_EQ(pwlowmem::IsReadable(c.p, c.n), c.readable) << c.what;
    EXPECT_EQ(pwlowmem::CheckSystemCalls() - before, c.calls) << c.what;
    before = pwlowmem::CheckSystemCalls();
    EXPECT_EQ(pwlowmem::IsWritable(c.p, c.n), c.writable) << c.what;
    // A refused write check ends at the page that stops it.
    if (c.writable) {
      EXPECT_EQ(pwlowmem::CheckSystemCalls() - before, c.calls) << c.what;
    }
  }
  // The write checks stored nothing new, also on pages they were refused on.
  EXPECT_TRUE(m.Unchanged({0, 2, 3, 4, 5, 1028, 2049, 2100}));
}

const char* const kPointerTable[] = {"relocated at start"};  // read-only once the loader is done
// Not const, so it lies in the program's writable data, unlike the table above.
char gWritableStatic[64];

TEST(LowMemory, WhatTheProcessKnowsItselfIsAnsweredWithoutTheSystem) {
  // Its row in the table is compiled out under the address sanitizer, which would leave the array
  // unused and draw a warning.
  [[maybe_unused]] char onStack[64] = {};
  void* reserved = pwlowmem::Reserve(1 << 16, 0);
  ASSERT_NE(reserved, nullptr);
  // Commits the first of the sixteen reserved pages, so the same reservation supplies both a
  // committed row and an uncommitted one.
  ASSERT_TRUE(pwlowmem::Commit(reserved, 4096));
  void* record = pwlowmem::ObjectHeap().Allocate(48);
  ASSERT_NE(record, nullptr);
  static const char literal[] = "a constant of the program";
  const struct {
    const char* what;
    const void* p;
    size_t n;
    bool readable, writable;
  } cases[] = {
      {"committed pages of a reservation", reserved, 4096, true, true},
      {"uncommitted pages of a reservation", static_cast<char*>(reserved) + 4096, 1, false, false},
      {"a record of the low object heap", record, 48, true, true},
#if !defined(__SANITIZE_ADDRESS__)  // a sanitizer keeps frames off the stack, and blocks off the C heap
      {"the stack", onStack, sizeof onStack, true, true},
#endif
      {"a constant", literal, sizeof literal, true, false},
      {"a table the loader relocated", kPointerTable, sizeof kPointerTable, true, false},
      {"static data", gWritableStatic, sizeof gWritableStatic, true, true},
  };
  for (const auto& c : cases) {
    const uint64_t before = pwlowmem::CheckSystemCalls();
    EXPECT_EQ(pwlowmem::IsReadable(c.p, c.n), c.readable) << c.what;
    EXPECT_EQ(pwlowmem::IsWritable(c.p, c.n), c.writable) << c.what;
    // Neither question may reach the system, whether the answer is yes or no: the uncommitted page
    // is refused from the reservation's own records.
    EXPECT_EQ(pwlowmem::CheckSystemCalls(), before) << c.what;
  }
#if !defined(__SANITIZE_ADDRESS__)
  // The C library's heap below the break.
  std::vector<char> small(64);
  // A block of 64 bytes is small enough for the C library to take from its main heap; a very large
  // one would get a mapping of its own and need the system after all.
  const uint64_t before = pwlowmem::CheckSystemCalls();
  EXPECT_TRUE(pwlowmem::IsWritable(small.data(), small.size()));
  EXPECT_EQ(pwlowmem::CheckSystemCalls(), before);
#endif
  // The record goes back to the shared object heap, which outlives this test.
  pwlowmem::ObjectHeap().Free(record);
  pwlowmem::Release(reserved);
}

TEST(LowMemory, LowHeapIsFirstFitAndRepeatsAfterReset) {
  // A fixed base address makes the addresses handed out repeatable, which the comparisons with a
  // and b rely on.
  pwlowmem::LowHeap heap(0x38000000, 1 << 20);
  void* a = heap.Allocate(10);
  void* b = heap.Allocate(100);
  void* c = heap.Allocate(20);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  // The size asked for is remembered, not one rounded up for the 16-byte alignment.
  EXPECT_EQ(heap.SizeOf(b), 100u);
  heap.Free(b);
  EXPECT_FALSE(heap.Owns(b));
  // The hole left by b lies between a and c, which are still in use. It held 100 bytes, so 50 fit,
  // and it is the lowest free place that is large enough.
  EXPECT_EQ(heap.Allocate(50), b);  // first fit reuses the freed place
  heap.Free(a);
  heap.Free(c);
  // The block of 50 bytes is still allocated here; Reset drops it together with everything else,
  // and the next allocation starts from the bottom again.
  heap.Reset();
  EXPECT_EQ(heap.Allocate(10), a);
  EXPECT_EQ(heap.Allocate(1 << 21), nullptr);  // larger than the reservation
}

TEST(ByteAccess, EndianFieldsAndSlots) {
  uint8_t buf[8] = {};
  // Stored as 44 33 22 11, so reading the same bytes big-endian gives 0x44332211.
  pwbytes::PutU32LE(buf, 0x11223344);
  EXPECT_EQ(buf[0], 0x44);
  EXPECT_EQ(pwbytes::GetU32BE(buf), 0x44332211u);
  pwbytes::PutU16BE(buf + 4, 0xABCD);
  // The bytes are AB CD, and little-endian they make 0xCDAB. The top bit is set, so the signed
  // value is negative.
  EXPECT_EQ(pwbytes::GetI16LE(buf + 4), int16_t(0xCDAB));
  // 1.5 is 0x3FF8 followed by zeros, so a big-endian store must put 0x3F first.
  pwbytes::PutF64BE(buf, 1.5);
  EXPECT_EQ(buf[0], 0x3F);
  EXPECT_EQ(pwbytes::GetF64BE(buf), 1.5);

  // A slot has four bytes, so only a pointer from the low heap is sure to survive the round trip;
  // an ordinary heap pointer may lie higher.
  void* low = pwlowmem::ObjectHeap().Allocate(8);
  ASSERT_NE(low, nullptr);
  uint8_t field[4];
  pwbytes::PutSlot(field, low);
  EXPECT_EQ(pwbytes::GetSlotPtr<void>(field), low);
  pwlowmem::ObjectHeap().Free(low);
  // An address of 2 to the power 40 would lose its upper bits in a slot. ToSlot ends the process
  // rather than cut it off, and the death test runs that in a child process.
  EXPECT_DEATH(pwbytes::ToSlot(reinterpret_cast<void*>(uintptr_t(1) << 40)), "does not fit");
}

TEST(ByteAccess, ExtendedNumbersRoundTrip) {
  // Ten bytes hold a sign bit, a 15-bit exponent biased by 16383 and a 64-bit mantissa whose
  // leading 1 is stored. So 1.0 is 3FFF with mantissa 80 00..., and -2.0 has exponent 16384 plus
  // the sign bit, C000. A double has 53 mantissa bits, so the last 11 bits are zero, as in the D0
  // 00 that ends 0.1.
  struct Case {
    double value;
    uint8_t be[10];
  } cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {-2.0, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0.1, {0x3F, 0xFB, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0, 0x00}},
      {1e300, {0x43, 0xE3, 0xBF, 0x21, 0xE4, 0x40, 0x03, 0xAC, 0xE0, 0x00}},
  };
  for (const Case& c : cases) {
    uint8_t out[10];
    pwbytes::ExtendedToBytesBE(c.value, out);
    EXPECT_EQ(std::memcmp(out, c.be, 10), 0) << c.value;
    EXPECT_EQ(pwbytes::ExtendedFromBytesBE(c.be), c.value);
    uint8_t le[10];
    pwbytes::ExtendedToBytesLE(c.value, le);
    // Only the round trip is checked for little-endian; the exact bytes are pinned by the
    // big-endian table.
    EXPECT_EQ(pwbytes::ExtendedFromBytesLE(le), c.value);
  }
  // A mantissa wider than a double rounds to the nearest one.
  const uint8_t third[10] = {0x3F, 0xFD, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAB};
  EXPECT_EQ(pwbytes::ExtendedFromBytesBE(third), 1.0 / 3.0);
  // The highest exponent with nothing but the leading mantissa bit set is infinity; other mantissa
  // bits would make it a NaN.
  const uint8_t inf[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::isinf(pwbytes::ExtendedFromBytesBE(inf)));
}

TEST(ObjectRegistry, IdsAreTypedAndNeverReused) {
  int a = 1, b = 2;
  uint32_t ia = pwregistry::Register(pwregistry::Kind::Pen, &a);
  uint32_t ib = pwregistry::Register(pwregistry::Kind::Brush, &b);
  EXPECT_NE(ia, ib);
  // None of these four values may ever be handed out as an id.
  for (uint32_t id : {ia, ib}) {
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 1u);
    EXPECT_NE(id, 0xFFFFFFFFu);
    EXPECT_NE(id, 0xCCCCCCCCu);
  }
  EXPECT_EQ(pwregistry::LookupAs<int>(ia, pwregistry::Kind::Pen), &a);
  // A live id asked for under the wrong kind gives null, so a pen can't be taken for a brush.
  EXPECT_EQ(pwregistry::Lookup(ia, pwregistry::Kind::Brush), nullptr);
  EXPECT_EQ(pwregistry::KindOf(ib), pwregistry::Kind::Brush);
  EXPECT_TRUE(pwregistry::Unregister(ia));
  // Unregistering twice is harmless: the second call finds nothing and says so.
  EXPECT_FALSE(pwregistry::Unregister(ia));
  EXPECT_EQ(pwregistry::Lookup(ia, pwregistry::Kind::Pen), nullptr);
  // The same object gets a fresh id when it is registered again, so an old id kept somewhere can't
  // come back to life.
  uint32_t ic = pwregistry::Register(pwregistry::Kind::Pen, &a);
  EXPECT_NE(ic, ia);
  pwregistry::Unregister(ib);
  pwregistry::Unregister(ic);
}

TEST(ObjectRegistry, ManyIdsComeAndGoWhileTheFewKeptStayFound) {
  // Enough ids to fill and pass several pages of them: the ones let go read as gone, the kept
  // ones as alive wherever their page, and the count follows.
  const uint32_t before = pwregistry::LiveCount(pwregistry::Kind::Region);
  // Sized once and never grown, so the addresses given to the registry stay valid.
  std::vector<int> objects(5000);
  std::vector<uint32_t> ids;
  for (int& o : objects) ids.push_back(pwregistry::Register(pwregistry::Kind::Region, &o));
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
  // Keeps the indices 0, 1500, 3000 and 4500, which are the four extra live ids expected below.
  for (size_t i = 0; i < ids.size(); ++i)
    if (i % 1500) { EXPECT_TRUE(pwregistry::Unregister(ids[i])); }
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Region), before + 4);
  for (size_t i = 0; i < ids.size(); ++i) {
    const bool kept = i % 1500 == 0;
    EXPECT_EQ(pwregistry::Lookup(ids[i], pwregistry::Kind::Region), kept ? &objects[i] : nullptr) << i;
    EXPECT_EQ(pwregistry::KindOf(ids[i]), kept ? pwregistry::Kind::Region : pwregistry::Kind::None) << i;
  }
  // Ids no one was given: between two given ones, far past the last, and the reserved.
  for (uint32_t id : {ids[0] + 1, ids[0] + 2, ids.back() + 4000000u, 0xCCCCCCCCu, 0xFFFFFFFFu, 0u})
    EXPECT_EQ(pwregistry::KindOf(id), pwregistry::Kind::None) << std::hex << id;
  // After pages were let go, new ids still come after the old and are found.
  int late = 0;
  const uint32_t next = pwregistry::Register(pwregistry::Kind::Region, &late);
  // Ids go on rising even after most earlier ones were let go; freed numbers aren't filled in
  // again.
  EXPECT_GT(next, ids.back());
  EXPECT_EQ(pwregistry::Lookup(next, pwregistry::Kind::Region), &late);
  EXPECT_TRUE(pwregistry::Unregister(next));
  // Walks the same four kept indices, which brings the count back to where it began.
  for (size_t i = 0; i < ids.size(); i += 1500) EXPECT_TRUE(pwregistry::Unregister(ids[i]));
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Region), before);
}

// These two do nothing; they only supply two function addresses to register.
void ProcOne() {}
void ProcTwo() {}

TEST(ObjectRegistry, ProcedureIdsAreStable) {
  uint32_t one = pwregistry::ProcedureIdOf(&ProcOne);
  uint32_t two = pwregistry::ProcedureIdOf(&ProcTwo);
  EXPECT_NE(one, 0u);
  EXPECT_NE(one, two);
  // Asking again for the same function gives the id it already has, so procedure ids can be
  // compared for equality.
  EXPECT_EQ(pwregistry::ProcedureIdOf(&ProcOne), one);
  EXPECT_EQ(pwregistry::ProcedureByIdAs<void()>(two), &ProcTwo);
  EXPECT_EQ(pwregistry::ProcedureById(0), nullptr);
  // An id that was never given out yields null, just like 0, and not a stray function pointer.
  EXPECT_EQ(pwregistry::ProcedureById(0x7FFFFFFF), nullptr);
}

}  // namespace
