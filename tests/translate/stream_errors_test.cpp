/*
 * Covers how a stream reports failure and what state it is left in. Typed calls raise an
 * LException, which Raised turns into a code and text that can be compared; other calls return a
 * status or a count. VectorStream supplies real storage, optionally with a size limit, while
 * BareStream shows what the base transfers answer. The remaining tests fix the limits of seeking,
 * resizing, unbalanced ends and replaced parameters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/translate/vector_stream.h"

using PWIO::LException;
using PWIO::PWStream;
using PWIO::TranslationParams;
using pwtest::BareStream;
using pwtest::VectorStream;

namespace {

// The code and text an LException carries, or (0, "") when none was raised.
std::pair<int32_t, std::string> Raised(const std::function<void()>& call) {
  // Catches LException alone; any other exception goes on to the test framework and fails the
  // test.
  try {
    call();
  } catch (const LException& e) {
    return {e.GetCode(), e.what()};
  }
  return {0, ""};
}

TEST(StreamErrors, RaisedCodesAndTexts) {
  const TranslationParams p4(1, 1, 4, 1);
  struct Row {
    const char* name;
    std::function<void(PWStream&)> call;
    int32_t code;
    const char* text;
  } rows[] = {
      {"packed structure inside a structure",
       [](PWStream& s) {
         // The stream allows 8 and mode 1 would allow 2. Changing that inside an open structure is
         // refused.
         s.BeginStruct(4);
         s.BeginStructPacked(20, 1);
       },
       kStatusIOPackingChange, ""},
      {"end of a packed structure two deep with another mode",
       [](PWStream& s) {
         s.BeginStruct(4);
         s.BeginStruct(4);
         s.EndStructPacked(1);
       },
       kStatusIOPackingChange, ""},
      {"WriteHandle", [](PWStream& s) { s.WriteHandle(nullptr); }, kStatusIONeverCalled,
       "PWStream::WriteHandle should never be called"},
      {"ReadHandle", [](PWStream& s) { s.ReadHandle(); }, kStatusIONeverCalled,
       "PWStream::ReadHandle should never be called"},
      {"ReadPtr", [](PWStream& s) { s.ReadPtr(); }, kStatusIONeverCalled,
       "PWStream::ReadPtr should never be called"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new stream for each row, because the first two rows raise with structures still open.
    VectorStream s(p4);
    const auto [code, text] = Raised([&] { r.call(s); });
    EXPECT_EQ(code, r.code);
    EXPECT_EQ(text, r.text);
  }
}

// Nesting is refused for a change of alignment, not for the depth: mode 1 gives 2, which this
// stream already has.
TEST(StreamErrors, PackedStructureOfTheSameAlignmentMayNest) {
  VectorStream s(TranslationParams(1, 1, 1, 1));
  s.BeginStruct(4);
  EXPECT_NO_THROW(s.BeginStructPacked(4, 1));  // mode 1 is already the stream's alignment
  EXPECT_NO_THROW(s.EndStructPacked(1));
  s.EndStruct();
  EXPECT_EQ(s.GetDepth(), 0);
}

TEST(StreamErrors, ShortReadRaisesMinus19AfterCopyingWhatRemains) {
  VectorStream s(TranslationParams(1, 1, 4, 0), {}, {1, 2, 3, 4, 5, 6});
  // Two of the six bytes remain, half of what ReadLong needs.
  s.Seek(4, PWIO::kSeekAbsolute);
  EXPECT_EQ(Raised([&] { s.ReadLong(); }).first, kStatusIORead);

  // Goes back to 4 so the second read starts from the same place whatever the failed one consumed.
  s.Seek(4, PWIO::kSeekAbsolute);
  uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(s.TryReadBytes(buffer, 4), 2);  // the count, never raised
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[1], 6);
  EXPECT_EQ(buffer[2], 0xEE);
  EXPECT_EQ(s.GetPosition(), 6);
}

TEST(StreamErrors, FailedWriteRaisesTheStorageCodeAndKeepsWhatFitted) {
  // The last argument limits the storage to 6 bytes, which the three shorts fill.
  VectorStream s(TranslationParams(1, 1, 4, 1), {}, {}, 6);
  s.WriteShort(1);
  s.WriteShort(2);
  s.WriteShort(3);
  s.Seek(4, PWIO::kSeekAbsolute);
  // The long begins at 4 with two bytes of room. Its low bytes 44 33 replace the third short, 22
  // 11 are lost, and the position stops at the limit.
  EXPECT_EQ(Raised([&] { s.WriteLong(0x11223344); }).first, kStatusIOMemFull);
  EXPECT_EQ(s.GetPosition(), 6);
  EXPECT_EQ(s.Content(), (std::vector<uint8_t>{1, 0, 2, 0, 0x44, 0x33}));
  EXPECT_EQ(s.TryWriteBytes("ab", 2), 0);
}

TEST(StreamErrors, BaseTransfersAnswerMinus20AndMinus19) {
  BareStream s(TranslationParams(1, 1, 4, 1), PWIO::VPRInfo());
  uint8_t b[4] = {};
  // In and out: the size wanted goes in and the number moved comes back, so it must be set to 4
  // again before each call.
  int32_t count = 4;
  EXPECT_EQ(s.PutBytes(b, count), kStatusIOWrite);
  EXPECT_EQ(count, 0);
  count = 4;
  EXPECT_EQ(s.PutBytesAligned(b, count), kStatusIOWrite);
  EXPECT_EQ(count, 0);
  count = 4;
  EXPECT_EQ(s.GetBytesAligned(b, count), kStatusIORead);
  EXPECT_EQ(count, 0);
  count = 4;
  EXPECT_EQ(s.GetBytes(b, count), kStatusIORead);
  EXPECT_EQ(count, 0);

  // Typed operations raise; placeholder, zero, raw and try operations return.
  EXPECT_EQ(Raised([&] { s.WriteLong(1); }).first, kStatusIOWrite);
  EXPECT_EQ(Raised([&] { s.ReadShort(); }).first, kStatusIORead);
  PWIO::BlockState state;
  EXPECT_EQ(s.WriteBlockPlaceholder(state, 1), kStatusIOWrite);
  // The position is recorded even though the write failed, so a set position does not prove that a
  // placeholder was stored.
  EXPECT_EQ(state.position, 0);
  EXPECT_EQ(s.WriteZero(2), kStatusIOWrite);
  EXPECT_EQ(s.WriteZero(3), 0);  // not a field width: nothing
  EXPECT_EQ(s.WriteLongRaw(1), kStatusIOWrite);
  EXPECT_EQ(s.WriteShortRaw(1), kStatusIOWrite);
  uint32_t v = 7;
  EXPECT_EQ(s.ReadULongRaw(v), kStatusIORead);
  // A count, unlike the statuses above: 0 here means that nothing moved, not success.
  EXPECT_EQ(s.TryReadBytes(b, 4), 0);
  EXPECT_EQ(s.TryWriteBytes(b, 4), 0);

  // Nothing links the byte-buffer library: its two block operations answer none.
  PWIO::BlockInfo info;
  EXPECT_EQ(s.OpenCFDataReadStream(nullptr, state, info, 5, nullptr), nullptr);
  EXPECT_EQ(s.OpenCFDataWriteStream(nullptr, state, 5, nullptr), nullptr);
}

// With four bytes of data, positions stay within 0 to 4. Offsets from the end count backwards, so
// 1 gives 3. Unknown modes such as 7 and 0 leave the position alone. INT32_MIN from the end must
// give 4, although 4 - INT32_MIN does not fit in 32 bits.
TEST(StreamErrors, SeekIsClampedToTheData) {
  struct Row {
    int32_t start, offset, mode, expected;
  } rows[] = {
      {2, -5, PWIO::kSeekAbsolute, 0}, {0, 10, PWIO::kSeekFromEnd, 0},
      {1, 3, 7, 1},                    {1, 3, 0, 1},
      {0, 1, PWIO::kSeekFromEnd, 3},   {1, 2, PWIO::kSeekRelative, 3},
      {1, 9, PWIO::kSeekRelative, 4},  {3, -9, PWIO::kSeekRelative, 0},
      {0, 9, PWIO::kSeekAbsolute, 4},  {2, INT32_MIN, PWIO::kSeekFromEnd, 4},
  };
  for (const Row& r : rows) {
    VectorStream s(TranslationParams(1, 1, 4, 0), {}, {1, 2, 3, 4});
    s.Seek(r.start, PWIO::kSeekAbsolute);
    s.Seek(r.offset, r.mode);
    EXPECT_EQ(s.GetPosition(), r.expected) << r.start << " " << r.offset << " " << r.mode;
  }
}

// Two longs leave the position at 8. Cutting to 6 pulls it back to the new end, while growing to
// 10 leaves it at 6.
TEST(StreamErrors, SetLengthBelowThePositionMovesIt) {
  VectorStream s(TranslationParams(1, 1, 4, 1));
  s.WriteLong(1);
  s.WriteLong(2);
  s.SetLength(6);
  EXPECT_EQ(s.GetPosition(), 6);
  s.SetLength(10);
  EXPECT_EQ(s.GetPosition(), 6);
  EXPECT_EQ(s.GetLength(), 10);
}

// An end without a beginning is ignored. The depth must not fall below 0, or the next structure
// would not get its tail of BB BB.
TEST(StreamErrors, UnbalancedEndLeavesTheStreamUsable) {
  VectorStream s(TranslationParams(1, 1, 4, 1));
  s.EndStruct();
  s.EndArray();
  EXPECT_EQ(s.GetDepth(), 0);
  s.BeginStruct(4);
  s.WriteShort(1);
  s.EndStruct();
  EXPECT_EQ(s.Content(), (std::vector<uint8_t>{1, 0, 0xBB, 0xBB}));
}

TEST(StreamErrors, DirectionAndParameters) {
  VectorStream src(TranslationParams(2, 2, 3, 0), PWIO::VPRInfo(5, 1, 0));
  EXPECT_TRUE(src.IsSource());
  EXPECT_FALSE(src.IsDestination());
  EXPECT_TRUE(src.NeedsByteSwap());
  EXPECT_EQ(src.GetByteOrder(), 2);
  EXPECT_EQ(src.GetLayout(), 2);
  EXPECT_EQ(src.GetPacking(), 3);
  EXPECT_TRUE(src.GetVPRInfo().IsPFile());
  EXPECT_TRUE(src.IsActive());
  src.SetActive(false);
  EXPECT_TRUE(src.IsActive());  // the flag is kept, never consulted
  // New parameters take effect at once: both the swapping and the direction change on the same
  // stream.
  src.SetTranslationParams(TranslationParams(1, 1, 4, 1));
  EXPECT_FALSE(src.NeedsByteSwap());
  EXPECT_TRUE(src.IsDestination());
  // Any byte order other than 1 swaps.
  EXPECT_TRUE(VectorStream(TranslationParams(0, 1, 4, 1)).NeedsByteSwap());
}

}  // namespace
