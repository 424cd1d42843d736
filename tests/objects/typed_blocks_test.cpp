/*
 * Writes typed blocks into a byte vector, reads them back, and checks the bytes, the sizes of the
 * writes and the reported errors. Over() ties a TypedBlockStream to a MemoryStream, so whatever
 * WriteTypedHandle and FlushTypedBlocks send out can be inspected, cut short or altered before
 * ReadTypedHandle sees it. Errors arrive in the global gErrors through a sink that the fixture
 * installs for each test. The conversion services are global too, so the fixture takes them away
 * again after each test.
 */
#include "objects/typed_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/alerts.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A stream over a byte vector that notes the size of every write.
struct MemoryStream {
  Bytes bytes;
  // Read position only. Writes append at the end and leave it alone, so one stream can be written
  // first and then read from its start.
  size_t at = 0;
  std::vector<int32_t> writes;
  static int16_t Write(void* c, const void* p, int32_t n) {
    auto* s = static_cast<MemoryStream*>(c);
    s->writes.push_back(n);
    const auto* b = static_cast<const uint8_t*>(p);
    s->bytes.insert(s->bytes.end(), b, b + n);
    return 1;
  }
  static int16_t Read(void* c, void* p, int32_t n) {
    auto* s = static_cast<MemoryStream*>(c);
    // A read is all or nothing: when fewer than n bytes are left it fails without copying or
    // moving the position.
    if (s->at + size_t(n) > s->bytes.size()) return 0;
    std::memcpy(p, s->bytes.data() + s->at, size_t(n));
    s->at += size_t(n);
    return 1;
  }
  // A fixed code, so a test can recognise in gErrors an error that came from the stream.
  static int32_t LastError(void*) { return -39; }
};

// The result keeps the plain pointer m, so the MemoryStream must outlive it. Without withRemaining
// the stream cannot tell how many bytes are left.
std::unique_ptr<TypedBlockStream> Over(MemoryStream* m, bool withRemaining = false) {
  auto s = std::make_unique<TypedBlockStream>();
  s->context = m;
  s->write = MemoryStream::Write;
  s->read = MemoryStream::Read;
  s->lastError = MemoryStream::LastError;
  if (withRemaining)
    s->remaining = [](void* c) -> int64_t {
      auto* m = static_cast<MemoryStream*>(c);
      return int64_t(m->bytes.size() - m->at);
    };
  return s;
}

// The caller owns the new handle. The copy is skipped for an empty vector, whose data pointer may
// be null.
Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

Bytes BytesOf(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

// Pairs of error number and code, in the order reported. It is a global because the sink lambda
// captures nothing.
std::vector<std::pair<int16_t, int32_t>> gErrors;

class TypedBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gErrors.clear();
    SetErrorMessageSink([](int16_t n, int32_t code) { gErrors.push_back({n, code}); });
  }
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    // A test may install services that live on its own stack. Clearing the pointer here also
    // covers a test that an ASSERT ended early.
    SetTypedBlockServices(nullptr);
  }
};

TEST_F(TypedBlocksTest, AnEmptyHandleIsAHeaderAloneAndReadsBackEmpty) {
  MemoryStream m;
  auto s = Over(&m);
  Handle empty = pwml_NewHandle(0);
  // Asking for the number does not use it up: the first block written below carries this value and
  // the second carries the next one.
  const int32_t number = NextTypedBlockNumber();
  ASSERT_TRUE(WriteTypedHandle(s.get(), 21, empty));
  // A null handle is written like an empty one, as a header with body length 0.
  ASSERT_TRUE(WriteTypedHandle(s.get(), -7, nullptr));
  EXPECT_TRUE(m.bytes.empty());  // still in the buffer
  ASSERT_TRUE(FlushTypedBlocks(s.get()));
  // Two headers of 16 bytes each. Within a header the type is at offset 4, the block number at 8
  // and the body length at 12.
  ASSERT_EQ(m.bytes.size(), 32u);
  EXPECT_EQ(pwbytes::GetU32LE(m.bytes.data()), 0u);
  EXPECT_EQ(pwbytes::GetI16LE(m.bytes.data() + 4), 21);
  EXPECT_EQ(pwbytes::GetI32LE(m.bytes.data() + 8), number);
  EXPECT_EQ(pwbytes::GetI32LE(m.bytes.data() + 12), 0);
  EXPECT_EQ(pwbytes::GetI16LE(m.bytes.data() + 16 + 4), 7);  // the absolute value
  EXPECT_EQ(pwbytes::GetI32LE(m.bytes.data() + 16 + 8), number + 1);
  EXPECT_TRUE(FlushTypedBlocks(s.get()));  // nothing buffered: still done
  // Starts with three bytes so that the size of 0 below proves the read shrank the handle.
  Handle back = HandleOf({1, 2, 3});
  ASSERT_TRUE(ReadTypedHandle(s.get(), 21, back, false, 1));
  EXPECT_EQ(pwml_GetHandleSize(back), 0);
  pwml_DisposeHandle(back);
  pwml_DisposeHandle(empty);
}

// Bodies below the buffer's size share it; one of its size or more goes in pieces of it.
TEST_F(TypedBlocksTest, BodiesAreBufferedOrWrittenInPieces) {
  // Each header adds 16 bytes. A body of 100 leaves in one write of 116, and one of 16368 fills
  // the 16384-byte buffer exactly. A body of 16384 no longer shares the buffer, so its header goes
  // out alone first; 32773 bytes then go as 16384, 16384 and 5.
  const struct {
    int32_t body;
    std::vector<int32_t> writes;
  } cases[] = {{100, {116}},
               {16384 - 16, {16384}},
               {16384, {16, 16384}},
               {16384 * 2 + 5, {16, 16384, 16384, 5}}};
  for (const auto& c : cases) {
    MemoryStream m;
    auto s = Over(&m);
    Bytes body(size_t(c.body));
    for (size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i * 7);
    Handle h = HandleOf(body);
    ASSERT_TRUE(WriteTypedHandle(s.get(), 2, h)) << c.body;
    ASSERT_TRUE(FlushTypedBlocks(s.get()));
    EXPECT_EQ(m.writes, c.writes) << c.body;
    Handle back = pwml_NewHandle(0);
    ASSERT_TRUE(ReadTypedHandle(s.get(), 2, back, false, 1));
    EXPECT_EQ(BytesOf(back), body) << c.body;
    pwml_DisposeHandle(back);
    pwml_DisposeHandle(h);
  }
}

TEST_F(TypedBlocksTest, AWrongTypeAndEveryTruncationGiveAStatus) {
  MemoryStream m;
  auto s = Over(&m);
  Handle h = HandleOf({9, 8, 7, 6, 5});
  ASSERT_TRUE(WriteTypedHandle(s.get(), 10, h));
  ASSERT_TRUE(FlushTypedBlocks(s.get()));
  const Bytes whole = m.bytes;
  Handle back = pwml_NewHandle(0);
  // The block is of type 10 but 12 is asked for, which must fail with exactly one report.
  EXPECT_FALSE(ReadTypedHandle(s.get(), 12, back, false, 1));
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0].first, kErrorWrongBlockType);
  // The block is 16 + 5 = 21 bytes. Prefixes of 0 to 15 bytes break off in the header, 16 to 20 in
  // the body, and neither may leave part of a body in the handle.
  for (size_t n = 0; n < whole.size(); ++n) {
    gErrors.clear();
    MemoryStream cut;
    cut.bytes.assign(whole.begin(), whole.begin() + long(n));
    auto c = Over(&cut);
    EXPECT_FALSE(ReadTypedHandle(c.get(), 10, back, false, 1)) << n;
    ASSERT_EQ(gErrors.size(), 1u) << n;
    EXPECT_EQ(gErrors[0], (std::pair<int16_t, int32_t>{kErrorBlockRead, -39})) << n;
    EXPECT_EQ(pwml_GetHandleSize(back), 0) << n;
  }
  // A length the stream cannot hold is refused before anything is allocated for it.
  MemoryStream huge;
  huge.bytes = whole;
  // Replaces the body length 5 with nearly 2 GiB. The stream is made with its remaining callback,
  // which lets the reader compare that length with the bytes really left.
  pwbytes::PutU32LE(huge.bytes.data() + 12, 0x7FFFFFF0u);
  auto hs = Over(&huge, true);
  gErrors.clear();
  EXPECT_FALSE(ReadTypedHandle(hs.get(), 10, back, false, 1));
  EXPECT_EQ(gErrors.size(), 1u);
  pwml_DisposeHandle(back);
  pwml_DisposeHandle(h);
}

// A header of the other byte order, and kinds that travel in the stream form.
TEST_F(TypedBlocksTest, ConvertedKindsAndSwappedHeaders) {
  // Static so that the lambdas can reach it without a capture, and therefore cleared at the start
  // of each run.
  static std::vector<int16_t> calls;
  calls.clear();
  TypedBlockServices services;
  services.toStream = [](int16_t kind, Handle h) -> Handle {
    calls.push_back(kind);
    Handle copy = h;
    // Replaces the local handle with a duplicate, so the marker 0x55 lands in the copy and not in
    // the caller's record.
    pwml_HandToHand(&copy);
    (*copy)[0] = char(0x55);
    return copy;
  };
  services.toMemory = [](int16_t kind, Handle h, int16_t) {
    // Adding 100 here and 200 in swap lets one list show which service ran, for which kind and in
    // what order.
    calls.push_back(int16_t(100 + kind));
    (*h)[0] = char(0x66);
    return true;
  };
  services.swap = [](int16_t kind, Handle) {
    calls.push_back(int16_t(200 + kind));
    return true;
  };
  SetTypedBlockServices(&services);
  MemoryStream m;
  auto s = Over(&m);
  Handle h = HandleOf({1, 2, 3, 4});
  ASSERT_TRUE(WriteTypedHandle(s.get(), 14, h));
  ASSERT_TRUE(FlushTypedBlocks(s.get()));
  EXPECT_EQ((*h)[0], 1);  // the caller's record is left as it was
  EXPECT_EQ(m.bytes[16], 0x55);
  // The same block as a big-endian writer made it.
  MemoryStream big;
  big.bytes = m.bytes;
  // The three four-byte fields are reversed as words. The type at offset 4 has two bytes, so
  // exchanging them is enough: 0E 00 becomes 00 0E.
  for (int at : {0, 8, 12}) pwbytes::PutU32BE(big.bytes.data() + at, pwbytes::GetU32LE(m.bytes.data() + at));
  std::swap(big.bytes[4], big.bytes[5]);
  auto bs = Over(&big);
  Handle back = pwml_NewHandle(0);
  ASSERT_TRUE(ReadTypedHandle(bs.get(), 14, back, true, 1));
  EXPECT_EQ(BytesOf(back), (Bytes{0x66, 2, 3, 4}));
  // Writing converts kind 14 once. Reading swaps the body first (214) and converts it to memory
  // form afterwards (114), so toMemory sees data in native byte order.
  EXPECT_EQ(calls, (std::vector<int16_t>{14, 214, 114}));
  // Raw kinds differ between writing and reading: 1 and 23 are converted on the way out only.
  EXPECT_FALSE(IsRawTypeForWriting(1));
  EXPECT_TRUE(IsRawTypeForReading(1));
  EXPECT_FALSE(IsRawTypeForWriting(23));
  EXPECT_TRUE(IsRawTypeForReading(23));
  // Kind 22 is raw both ways, and a negative kind is also accepted as raw for writing.
  EXPECT_TRUE(IsRawTypeForWriting(22) && IsRawTypeForReading(22) && IsRawTypeForWriting(-3));
  EXPECT_FALSE(IsRawTypeForReading(14));
  // Without the conversions a converted kind is neither written nor read.
  SetTypedBlockServices(nullptr);
  EXPECT_FALSE(WriteTypedHandle(s.get(), 14, h));
  pwml_DisposeHandle(back);
  pwml_DisposeHandle(h);
}

}  // namespace
