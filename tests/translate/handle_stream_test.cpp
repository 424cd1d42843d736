/*
 * Exercises the stream that reads and writes a memory handle, and the sub-streams it opens for
 * nested blocks. The recurring question is who owns a handle: a stream disposes of the one it
 * holds, detaching passes it to the caller, and closing a sub-stream either gives the handle back,
 * stores it in the parent's placeholder or disposes of it. The fixture allocates through the I/O
 * memory manager, whose set of live handles shows what was freed. Other tests cover growth, short
 * reads, alignment and the codes for failures.
 */
#include <gtest/gtest.h>

#include <loki/SmartPtr.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/bytes.h"
#include "tests/translate/hex.h"
#include "translate/streams/dummy_stream.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

using namespace PWIO;
using pwtest::HexBytes;

namespace {

// The two differ in the last argument, 1 for writing and 0 for reading. The leading 1 selects
// little-endian order, which the expected bytes below rely on.
const TranslationParams kMemWrite(1, 2, 4, 1);
const TranslationParams kMemRead(1, 2, 4, 0);

class HandleStreams : public ::testing::Test {
 protected:
  void SetUp() override { IOMemManager().Reset(); }
  void TearDown() override {
    // Some tests end with live handles, such as a block that a read sub-stream gave back; they are
    // disposed of here so that the next test starts with none.
    IOMemManager().DisposeAll();
    IOMemManager().Reset();
  }

  static Handle HandleOf(const std::vector<uint8_t>& bytes) {
    Handle h = IONewHandle(int32_t(bytes.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  static std::vector<uint8_t> BytesOf(Handle h) {
    // Goes by the handle's size, not by a stream's length. While a stream is still growing its
    // handle the two can differ, so detach first.
    return std::vector<uint8_t>(*h, *h + IOGetHandleSize(h));
  }
  // Looks the handle up by value without following it, so it can be asked about one that has been
  // freed.
  static bool IsLive(Handle h) { return IOMemManager().LiveHandles().count(h) > 0; }
};

// Returns 0 when nothing was raised. Exceptions of other types pass through and fail the test.
int32_t Code(const std::function<void()>& call) {
  try {
    call();
  } catch (const LException& e) {
    return e.GetCode();
  }
  return 0;
}

// The first write allocates just its bytes; later ones add whole steps. With step 10, 5 + 1 needs
// 6 and gets 15, then 20 more need 26 and take two steps to 35. Step 0 means 32768: 5 becomes
// 32773, which the third write fills exactly, so one more byte brings 65541.
TEST_F(HandleStreams, GrowInStepsOfTheGrowSizeAndDetachToTheLength) {
  struct Row {
    int32_t grow;
    std::vector<int32_t> writes;  // byte counts written one after the other
    std::vector<int32_t> sizes;   // handle size after each
  } rows[] = {
      {0, {5, 1, 32767, 1}, {5, 32773, 32773, 65541}},
      {10, {5, 1, 20}, {5, 15, 35}},
      {-3, {2, 1}, {2, 32770}},  // a negative step counts as the default
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.grow);
    PWHandleStream s(kMemWrite, VPRInfo());
    s.SetGrowSize(r.grow);
    int32_t total = 0;
    for (size_t i = 0; i < r.writes.size(); ++i) {
      // Each write has its own fill byte, so the first and last bytes after the detach show that
      // the content survived the resizes.
      std::vector<uint8_t> bytes(size_t(r.writes[i]), uint8_t(0x30 + i));
      s.WriteBytes(bytes.data(), r.writes[i]);
      total += r.writes[i];
      EXPECT_EQ(IOGetHandleSize(s.GetHandle()), r.sizes[i]);
      EXPECT_EQ(s.GetLength(), total);
      EXPECT_EQ(s.GetPosition(), total);
    }
    // Detaching cuts the spare room off and leaves the stream empty, with no handle. The caller
    // owns the result and has to dispose of it.
    Handle h = s.DetachHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(IOGetHandleSize(h), total);
    EXPECT_EQ((*h)[0], 0x30);
    EXPECT_EQ((*h)[total - 1], char(0x30 + r.writes.size() - 1));
    EXPECT_EQ(s.GetHandle(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetPosition(), 0);
    IODisposeHandle(h);
  }
}

// Setting a length of 0 still allocates, so a block with no content can be told from no block at
// all.
TEST_F(HandleStreams, AnEmptyWriteAllocatesAnEmptyHandle) {
  PWHandleStream s(kMemWrite, VPRInfo());
  s.SetLength(0);
  ASSERT_NE(s.GetHandle(), nullptr);
  EXPECT_EQ(IOGetHandleSize(s.GetHandle()), 0);
}

// The stream holds 10 bytes. In a structure, a 4-byte read first moves to a multiple of 4: from 5
// it goes to 8 and finds 2 bytes, from 9 it would go to 12 and stops at 10 with none. A negative
// count fails without moving.
TEST_F(HandleStreams, ShortReadsCopyWhatRemainsAndAnswerMinus19) {
  PWHandleStream s(HandleOf(HexBytes("00 01 02 03 04 05 06 07 08 09")), kMemRead, VPRInfo());
  EXPECT_EQ(s.GetLength(), 10);

  struct Row {
    const char* name;
    bool aligned;
    bool inStruct;
    int32_t start;  // position of the read, from the structure start when inStruct
    int32_t n;
    int32_t code;
    int32_t count;
    const char* got;  // the destination afterwards (EE untouched)
    int32_t end;
  } rows[] = {
      {"4 bytes at 2 before the end", false, false, 8, 4, kStatusIORead, 2, "08 09 EE EE", 10},
      {"aligned outside a structure", true, false, 8, 4, kStatusIORead, 2, "08 09 EE EE", 10},
      {"padding eats what remains", true, true, 9, 4, kStatusIORead, 0, "EE EE EE EE", 10},
      {"padding then a short tail", true, true, 5, 4, kStatusIORead, 2, "08 09 EE EE", 10},
      {"padding then all four", true, true, 3, 4, 0, 4, "04 05 06 07", 8},
      {"nothing asked", true, false, 10, 0, 0, 0, "EE EE EE EE", 10},
      {"a negative count", false, false, 3, -4, kStatusIORead, 0, "EE EE EE EE", 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> got(4, 0xEE);
    // Goes in as the number wanted and comes back as the number copied.
    int32_t count = r.n;
    s.Seek(0, kSeekAbsolute);
    if (r.inStruct) s.BeginStruct(8);
    s.Seek(r.start, kSeekAbsolute);
    const int32_t code =
        r.aligned ? s.GetBytesAligned(got.data(), count) : s.GetBytes(got.data(), count);
    EXPECT_EQ(code, r.code);
    EXPECT_EQ(count, r.count);
    EXPECT_EQ(got, HexBytes(r.got));
    EXPECT_EQ(s.GetPosition(), r.end);
    if (r.inStruct) {
      // Back to the structure's start, so that closing it doesn't depend on where the row's read
      // stopped.
      s.Seek(0, kSeekAbsolute);
      s.EndStruct();
    }
  }
  s.Seek(8, kSeekAbsolute);
  // The typed reads raise the code that GetBytes returns; here 2 bytes remain for a 4-byte value.
  EXPECT_EQ(Code([&] { s.ReadLong(); }), kStatusIORead);
}

// The patch goes to offset 2, so it is not aligned, and the position returns to 8 for the next
// write. The value follows the stream's byte order: order 1 stores 04 03 02 01, order 2 stores 01
// 02 03 04.
TEST_F(HandleStreams, WriteLongAtPatchesAndComesBack) {
  for (int32_t order : {1, 2}) {
    PWHandleStream s(TranslationParams(order, 2, 4, 1), VPRInfo());
    const uint8_t zeros[8] = {};
    s.WriteBytes(zeros, 8);
    EXPECT_EQ(s.WriteLongAt(0x01020304, 2), 0);
    EXPECT_EQ(s.GetPosition(), 8);
    Handle h = s.DetachHandle();
    EXPECT_EQ(BytesOf(h), HexBytes(order == 1 ? "00 00 04 03 02 01 00 00"
                                              : "00 00 01 02 03 04 00 00"));
  }
}

TEST_F(HandleStreams, AttachDisposesTheHeldHandleAndTakesTheNew) {
  Handle first = HandleOf(HexBytes("01 02 03"));
  Handle second = HandleOf(HexBytes("0A 0B"));
  PWHandleStream s(first, kMemRead, VPRInfo());
  // Moved off 0 so that the check below shows the attach resetting the position.
  s.Seek(2, kSeekAbsolute);
  s.AttachHandle(second);
  EXPECT_FALSE(IsLive(first));
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.ReadUChar(), 0x0A);
  s.AttachHandle(second);  // the same handle again is kept, not freed
  EXPECT_TRUE(IsLive(second));
  EXPECT_EQ(s.GetLength(), 2);
  s.AttachHandle(nullptr);
  EXPECT_FALSE(IsLive(second));
  EXPECT_EQ(s.GetLength(), 0);
}

// Passing a handle to the constructor hands over ownership, so the caller must detach it to keep
// it.
TEST_F(HandleStreams, DestructionDisposesOfTheHandleStillHeld) {
  Handle h = HandleOf(HexBytes("01"));
  { PWHandleStream s(h, kMemRead, VPRInfo()); }
  EXPECT_FALSE(IsLive(h));
}

TEST_F(HandleStreams, OpenHandleReadRefusesNoneOneAndMinusOne) {
  PWHandleStream s(kMemRead, VPRInfo());
  // These values are not handles and have to be refused before they are followed. The last is a
  // 32-bit -1, which differs from the one before it where pointers have 64 bits.
  for (uintptr_t bad : {uintptr_t(0), uintptr_t(1), uintptr_t(-1), uintptr_t(0xFFFFFFFFu)}) {
    SCOPED_TRACE(bad);
    BlockState state;
    BlockInfo info;
    EXPECT_EQ(Code([&] {
                s.OpenHandleRead(reinterpret_cast<Handle>(bad), state, info, 5, nullptr);
              }),
              kStatusIOBadBlockHandle);
    // The mode stays unset after a refusal, so there is no open block to close.
    EXPECT_EQ(state.mode, kBlockModeNone);
  }
}

// The sub-stream takes the parent's version and byte order: 00 00 00 07 reads as 0x07000000 in
// little-endian order.
TEST_F(HandleStreams, AReadSubStreamGivesItsHandleBack) {
  Handle block = HandleOf(HexBytes("00 00 00 07 00 00 00 08"));
  PWHandleStream parent(kMemRead, VPRInfo(7, 1, 1));
  BlockState state;
  BlockInfo info;
  PWStream* sub = parent.OpenHandleRead(block, state, info, 5, nullptr);
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(sub, &parent);
  EXPECT_EQ(state.mode, kBlockHandleRead);
  EXPECT_EQ(info.size, 8);
  EXPECT_EQ(sub->GetLength(), 8);
  EXPECT_EQ(sub->GetVPRInfo().GetVersion(), 7);
  EXPECT_EQ(sub->ReadLong(), 0x07000000);
  // A stream disposes of the handle it still holds when destroyed, so the close has to let go of
  // the block for it to stay live. Don't use `sub` afterwards.
  parent.CloseHandle(sub, state, 5, nullptr);
  EXPECT_TRUE(IsLive(block));
  EXPECT_EQ(BytesOf(block), HexBytes("00 00 00 07 00 00 00 08"));
}

// With a placeholder the parent holds 4 + 4 + 4 bytes, and the block's handle ends up at offset 4.
// Without one nothing would refer to the block, so closing disposes of it and the parent keeps its
// 8 bytes.
TEST_F(HandleStreams, AClosedWriteSubStreamLandsInItsPlaceholderOrIsDisposedOf) {
  for (bool placed : {true, false}) {
    SCOPED_TRACE(placed);
    PWHandleStream parent(kMemWrite, VPRInfo());
    parent.WriteLong(0x11111111);
    BlockState state;
    if (placed) {
      EXPECT_EQ(parent.WriteBlockPlaceholder(state, 1), 0);
    }
    parent.WriteLong(0x22222222);
    PWStream* sub = parent.OpenHandleWrite(nullptr, state, 5, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(state.mode, kBlockHandleWrite);
    sub->WriteShort(0x0304);
    // Fetched before the close, since the sub-stream can't be asked afterwards.
    Handle block = static_cast<PWHandleStream*>(sub)->GetHandle();
    parent.CloseHandle(sub, state, 5, nullptr);
    // Filling in the placeholder must leave the position at the end, or the parent's next write
    // would overwrite its own data.
    EXPECT_EQ(parent.GetPosition(), placed ? 12 : 8);
    Handle whole = parent.DetachHandle();
    const std::vector<uint8_t> bytes = BytesOf(whole);
    if (placed) {
      ASSERT_EQ(bytes.size(), 12u);
      EXPECT_EQ(pwbytes::GetSlotPtr<char*>(bytes.data() + 4), block);
      EXPECT_TRUE(IsLive(block));
      EXPECT_EQ(BytesOf(block), HexBytes("04 03"));
    } else {
      EXPECT_EQ(bytes, HexBytes("11 11 11 11 22 22 22 22"));
      EXPECT_FALSE(IsLive(block));
    }
  }
}

// The mode is checked before anything is taken over, so after that exception `sub` is still the
// caller's to delete.
TEST_F(HandleStreams, CloseHandleRefusesOtherModesAndNoSubStream) {
  PWHandleStream parent(kMemWrite, VPRInfo());
  BlockState none;
  PWHandleStream* sub = new PWHandleStream(kMemWrite, VPRInfo());
  try {
    parent.CloseHandle(sub, none, 5, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOBlockMode);
    EXPECT_STREQ(e.what(), "Mode must be handleRead or handleWrite");
  }
  delete sub;

  BlockState writing;
  // Set by hand to get past the mode check, so that the null sub-stream is what gets refused.
  writing.mode = kBlockHandleWrite;
  try {
    parent.CloseHandle(nullptr, writing, 5, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const Loki::NullPointerException& e) {
    EXPECT_STREQ(e.what(), "Null Pointer Exception");
  }

  // Another kind of stream is left alone: not deleted, nothing patched.
  PWDummyStream other(kMemWrite, VPRInfo());
  // Gives the state a place to patch; a parent length that is still 0 shows that nothing was
  // written there.
  writing.position = 0;
  parent.CloseHandle(&other, writing, 5, nullptr);
  EXPECT_EQ(parent.GetLength(), 0);
}

TEST_F(HandleStreams, AHandleThatCannotGrowAnswersTheFailureAndCopiesWhatFits) {
  // Bigger than half the Memory Manager's arena, with a block behind it: growing it needs a second
  // block that does not fit, so the resize fails.
  const int32_t big = 50 * 1024 * 1024;
  std::vector<uint8_t> image(size_t(big), 0x5A);
  PWHandleStream s(kMemWrite, VPRInfo());
  s.WriteBytes(image.data(), big);
  // Has to be allocated after the big write, so that it lies behind the handle and keeps it from
  // growing in place.
  Handle behind = IONewHandle(8);
  ASSERT_NE(behind, nullptr);
  const int32_t size = IOGetHandleSize(s.GetHandle());
  // Asks for 10 bytes more than the spare room. A first write allocates just its bytes, so the
  // room is 0 here, but the sum also holds if there is some.
  const std::vector<uint8_t> more(size_t(size - big + 10), 0x77);
  int32_t count = int32_t(more.size());
  EXPECT_EQ(s.PutBytes(more.data(), count), kStatusIOMemFull);
  // The failed write still fills the spare room and reports that number, leaving the handle at its
  // old size and usable.
  EXPECT_EQ(count, size - big);
  EXPECT_EQ(s.GetPosition(), size);
  EXPECT_EQ(IOGetHandleSize(s.GetHandle()), size);
  EXPECT_EQ(Code([&] { s.WriteLong(1); }), kStatusIOMemFull);
  IODisposeHandle(behind);
}

}  // namespace
