#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "translate/streams/data_stream.h"
#include "translate/streams/dummy_stream.h"
#include "translate/streams/lexception.h"

using namespace PWIO;
using pwtest::HexBytes;

namespace {

int32_t Code(const std::function<void()>& call) {
  try {
    call();
  } catch (const LException& e) {
    return e.GetCode();
  }
  return 0;
}

void ShortThenLong(PWStream& s) {
  s.BeginStruct(4);
  s.WriteShort(1);
  s.WriteLong(2);
  s.EndStruct();
}

TEST(CountingStreams, MeasureRecordSizeCountsEveryPaddingByte) {
  struct Row {
    int32_t packing;
    std::function<void(PWStream&)> record;
    int32_t size;
  } rows[] = {
      {4, ShortThenLong, 8},
      {1, ShortThenLong, 6},
      {0, ShortThenLong, 6},
      // Tail padding of a structure of alignment 8 holding 9 bytes.
      {4,
       [](PWStream& s) {
         s.BeginStruct(8);
         s.WriteDouble(1);
         s.WriteUChar(1);
         s.EndStruct();
       },
       16},
      {4, [](PWStream&) {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.packing);
    // Callers measure with the source's parameters: the dummy stream still writes its padding.
    EXPECT_EQ(MeasureRecordSize(r.record, TranslationParams(1, 1, r.packing, 0), VPRInfo()),
              r.size);
  }
}

TEST(CountingStreams, SizeStreamKeepsTheLargestAlignedWrite) {
  struct Row {
    const char* name;
    std::function<void(PWStream&)> writes;
    int32_t max;
    int32_t length;
  } rows[] = {
      {"i16 and i32", ShortThenLong, 4, 8},
      {"single bytes", [](PWStream& s) {
         s.WriteUChar(1);
         s.WriteUChar(2);
       }, 1, 2},
      {"nothing", [](PWStream&) {}, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PWSizeStream s(TranslationParams(1, 1, 4, 1), VPRInfo());
    r.writes(s);
    EXPECT_EQ(s.GetMaxFieldSize(), r.max);
    EXPECT_EQ(s.GetLength(), r.length);
  }
}

TEST(CountingStreams, DummyStreamsCannotBeReadAndTakeOnlyFileWriteBlocks) {
  PWDummyStream s(TranslationParams(1, 1, 4, 0), VPRInfo());
  EXPECT_FALSE(s.IsSource());
  EXPECT_TRUE(s.IsDestination());
  EXPECT_EQ(Code([&] { s.ReadLong(); }), kStatusIORead);

  s.WriteLong(1);
  BlockState state;
  EXPECT_EQ(s.OpenHandleWrite(nullptr, state, 5, nullptr), &s);
  EXPECT_EQ(state.mode, kBlockFileWrite);
  EXPECT_EQ(state.position, 4);
  s.WriteLong(2);
  s.CloseHandle(&s, state, 5, nullptr);
  EXPECT_EQ(s.GetPosition(), 8);

  s.OpenHandleWrite(nullptr, state, 5, nullptr);
  s.WriteLong(3);
  s.CloseHandle(&s, state, kDropBlockType, nullptr);  // a dropped block counts nothing
  EXPECT_EQ(s.GetPosition(), 8);

  BlockInfo info;
  BlockState reading;
  EXPECT_EQ(s.OpenHandleRead(nullptr, reading, info, 5, nullptr), &s);
  try {
    s.CloseHandle(&s, reading, 5, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOBlockMode);
    EXPECT_STREQ(e.what(), "DummyStream Mode must be fileWrite");
  }
}

TEST(CountingStreams, DataStreamWritesIntoTheCallersBufferOnly) {
  struct Row {
    const char* name;
    int32_t order;
    int32_t size;
    std::function<void(PWStream&)> writes;
    int32_t code;
    const char* buffer;  // the buffer and one guard byte after it, EE untouched
  } rows[] = {
      {"big-endian long", 2, 4, [](PWStream& s) { s.WriteLong(1); }, 0, "00 00 00 01 EE"},
      {"little-endian long", 1, 4, [](PWStream& s) { s.WriteLong(1); }, 0, "01 00 00 00 EE"},
      {"padding leaves the buffer's bytes", 1, 8,
       [](PWStream& s) {
         s.BeginStruct(4);
         s.WriteUChar(7);
         s.WriteLong(1);
         s.EndStruct();
       },
       0, "07 EE EE EE 01 00 00 00 EE"},
      {"a write that does not fit", 1, 3, [](PWStream& s) { s.WriteLong(1); },
       kStatusIOWrite, "EE EE EE EE"},
      {"what fits stays, the rest is refused", 1, 4,
       [](PWStream& s) {
         s.WriteUChar(1);
         s.WriteLong(2);
       },
       kStatusIOWrite, "01 EE EE EE EE"},
      {"raw writes are refused", 1, 4,
       [](PWStream& s) { EXPECT_EQ(s.WriteLongRaw(1), kStatusIOWrite); }, 0, "EE EE EE EE EE"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> buffer(size_t(r.size) + 1, 0xEE);
    PWDataStream s(buffer.data(), r.size, TranslationParams(r.order, 1, 4, 1), VPRInfo());
    EXPECT_EQ(Code([&] { r.writes(s); }), r.code);
    EXPECT_EQ(buffer, HexBytes(r.buffer));
  }
}

TEST(CountingStreams, DataStreamHasNoReadsAndNoBlocks) {
  uint8_t buffer[4] = {1, 2, 3, 4};
  PWDataStream s(buffer, 4, TranslationParams(1, 1, 4, 0), VPRInfo());
  uint8_t got[4] = {9, 9, 9, 9};
  int32_t count = 4;
  EXPECT_EQ(s.GetBytesAligned(got, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(got[0], 9);
  BlockState state;
  BlockInfo info;
  EXPECT_EQ(s.OpenHandleRead(nullptr, state, info, 5, nullptr), nullptr);
  EXPECT_EQ(s.OpenHandleWrite(nullptr, state, 5, nullptr), nullptr);
  EXPECT_EQ(s.AlignedPosition(4), 0);
}

}  // namespace
