/*
 * Checks a growing byte buffer kept in a handle and used as a list, queue or stack of items. The
 * live content runs from head to used; removing from the front only moves head, and the gap is
 * closed later. Appending, prepending and inserting grow the handle in whole blocks of the size
 * given to NewFillHandle, while removals and TrimFillHandle shrink it to the content. The tests
 * follow used, allocated, head and count through each step, then cover missing handles, sorted
 * insertion, failed growth and long fills.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/fill_handle.h"

namespace {

// Copies the live bytes only; anything before head has been removed already.
std::string Content(const FillHandleControl& c) {
  return std::string(*c.handle + c.head, size_t(c.used - c.head));
}

struct Shape {
  int32_t used, allocated, head, count;
};

// Besides the four fields, this holds allocated to the real size of the handle, so the two can
// never drift apart unnoticed.
void ExpectShape(const FillHandleControl& c, Shape s) {
  EXPECT_EQ(c.used, s.used);
  EXPECT_EQ(c.allocated, s.allocated);
  EXPECT_EQ(c.head, s.head);
  EXPECT_EQ(c.count, s.count);
  EXPECT_EQ(pwml_GetHandleSize(c.handle), c.allocated);
}

TEST(FillHandle, AppendGrowsInWholeBlocksInOneStep) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 1024), nullptr);
  ExpectShape(c, {0, 1024, 0, 0});
  std::vector<char> bytes(2500, 'a');
  // Growth rounds the bytes needed up to whole blocks: 1025 takes two blocks of 1024, and 1025 +
  // 2500 = 3525 takes four.
  struct Row {
    int32_t length;
    Shape after;
  } rows[] = {
      {1000, {1000, 1024, 0, 1}},  // fits
      {24, {1024, 1024, 0, 2}},    // exactly fills
      {1, {1025, 2048, 0, 3}},     // one more block
      {2500, {3525, 4096, 0, 4}},  // two blocks at once
      {0, {3525, 4096, 0, 5}},     // an empty item still counts
  };
  for (const Row& r : rows) {
    ASSERT_EQ(AppendFillHandle(&c, bytes.data(), r.length), kStatusOK);
    ExpectShape(c, r.after);
  }
  DisposeFillHandle(&c);
  EXPECT_EQ(c.handle, nullptr);
  EXPECT_EQ(c.count, 0);
}

TEST(FillHandle, QueueClosesFrontGapOnlyPastOneBlock) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 1024), nullptr);
  char item[400];
  for (char tag : {'1', '2', '3', '4'}) {
    std::memset(item, tag, sizeof item);
    ASSERT_EQ(AppendFillHandle(&c, item, 400), kStatusOK);
  }
  ExpectShape(c, {1600, 2048, 0, 4});
  // Head may reach 400 and 800 without any bytes being moved, which keeps most removals cheap.
  // Once it passes the block size, the remaining 1600 - 1200 = 400 bytes go to the start, and
  // allocated is then no longer a multiple of the block.
  struct Row {
    char tag;
    Shape after;
  } rows[] = {
      {'1', {1600, 2048, 400, 3}},
      {'2', {1600, 2048, 800, 2}},
      {'3', {400, 400, 0, 1}},  // head 1200 > 1024: content moved down, handle shrunk to it
  };
  for (const Row& r : rows) {
    ASSERT_EQ(PopFillHandleFront(&c, item, 400), kStatusOK);
    EXPECT_EQ(item[0], r.tag);
    EXPECT_EQ(item[399], r.tag);
    ExpectShape(c, r.after);
  }
  EXPECT_EQ(Content(c), std::string(400, '4'));
  // Asking for more than the 400 bytes left is refused before anything changes, the count
  // included.
  EXPECT_EQ(PopFillHandleFront(&c, item, 401), kFillHandleTooFewBytes);
  ExpectShape(c, {400, 400, 0, 1});
  DisposeFillHandle(&c);
}

TEST(FillHandle, StackShrinksWhenSlackExceedsOneBlock) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 100), nullptr);
  std::string all;
  for (int i = 0; i < 5; ++i) {
    std::string item(60, char('a' + i));
    ASSERT_EQ(AppendFillHandle(&c, item.data(), 60), kStatusOK);
    all += item;
  }
  ExpectShape(c, {300, 300, 0, 5});
  char out[60];
  // Slack is allocated minus used. After the trim to 180 the next removal leaves 60 and changes
  // nothing more; the one after leaves 180 - 60 = 120 and trims again.
  struct Row {
    char tag;
    Shape after;
  } rows[] = {
      {'e', {240, 300, 0, 4}},  // slack 60
      {'d', {180, 180, 0, 3}},  // slack 120 > 100: trimmed to the content
      {'c', {120, 180, 0, 2}},
      {'b', {60, 60, 0, 1}},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(PopFillHandleBack(&c, out, 60), kStatusOK);
    EXPECT_EQ(out[0], r.tag);
    ExpectShape(c, r.after);
  }
  EXPECT_EQ(Content(c), all.substr(0, 60));
  EXPECT_EQ(PopFillHandleBack(&c, out, 61), kFillHandleTooFewBytes);
  DisposeFillHandle(&c);
}

TEST(FillHandle, PopBackClosesFrontGapBeforeShrinking) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 100), nullptr);
  std::string s(250, 'x');
  for (int i = 0; i < 250; ++i) s[i] = char('A' + i % 26);
  ASSERT_EQ(AppendFillHandle(&c, s.data(), 250), kStatusOK);  // allocated 300
  char out[250];
  ASSERT_EQ(PopFillHandleFront(&c, out, 50), kStatusOK);  // head 50, kept
  // Each removal lowers the count by one whatever its length, so one append and three removals end
  // at -2. The count is meaningful only if items are removed in the pieces they were added in.
  ExpectShape(c, {250, 300, 50, 0});
  ASSERT_EQ(PopFillHandleBack(&c, out, 40), kStatusOK);
  // 300 - 210 - 50 = 40: nothing to do yet.
  ExpectShape(c, {210, 300, 50, -1});
  ASSERT_EQ(PopFillHandleBack(&c, out, 100), kStatusOK);
  // 300 - 110 - 50 = 140: gap closed first, then trimmed.
  ExpectShape(c, {60, 60, 0, -2});
  EXPECT_EQ(Content(c), s.substr(50, 60));
  DisposeFillHandle(&c);
}

TEST(FillHandle, PrependOnFreshControlGrowsAndMovesContentUp) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 16), nullptr);
  ASSERT_EQ(AppendFillHandle(&c, "tail", 4), kStatusOK);
  // With no gap in front, the handle grows by a block of 16 and the content moves up by as much:
  // "tail" now starts at 16, and the five new bytes go before it, at 11.
  ASSERT_EQ(PrependFillHandle(&c, "head-", 5), kStatusOK);
  ExpectShape(c, {20, 32, 11, 2});
  EXPECT_EQ(Content(c), "head-tail");
  // Still room in front: no growth.
  ASSERT_EQ(PrependFillHandle(&c, ">", 1), kStatusOK);
  ExpectShape(c, {20, 32, 10, 3});
  // Longer than one block: grows block by block until it fits.
  std::string big(40, 'z');
  // The gap of 10 is 30 short, so two blocks are added. Head becomes 10 + 32 - 40 = 2 and used 20
  // + 32 = 52.
  ASSERT_EQ(PrependFillHandle(&c, big.data(), 40), kStatusOK);
  ExpectShape(c, {52, 64, 2, 4});
  EXPECT_EQ(Content(c), big + ">head-tail");
  DisposeFillHandle(&c);
}

TEST(FillHandle, InsertUsesFrontGapBeforeGrowing) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 8), nullptr);
  ASSERT_EQ(AppendFillHandle(&c, "abcdefgh", 8), kStatusOK);
  char out[2];
  ASSERT_EQ(PopFillHandleFront(&c, out, 2), kStatusOK);  // head 2
  // Needs 2 more bytes: closing the 2-byte gap is enough; the offset follows the content.
  ASSERT_EQ(InsertFillHandle(&c, "XY", 2, 4), kStatusOK);
  ExpectShape(c, {8, 8, 0, 1});
  EXPECT_EQ(Content(c), "cdXYefgh");
  ASSERT_EQ(InsertFillHandle(&c, "123", 3, 0), kStatusOK);
  ExpectShape(c, {11, 16, 0, 2});
  EXPECT_EQ(Content(c), "123cdXYefgh");
  // An offset equal to used is allowed and appends; the next call's 13 is past the 12 bytes in use
  // and is refused.
  ASSERT_EQ(InsertFillHandle(&c, "!", 1, 11), kStatusOK);
  EXPECT_EQ(Content(c), "123cdXYefgh!");
  EXPECT_EQ(InsertFillHandle(&c, "?", 1, 13), kStatusBadSize);
  EXPECT_EQ(Content(c), "123cdXYefgh!");
  DisposeFillHandle(&c);
}

TEST(FillHandle, OperationsWithoutHandle) {
  FillHandleControl c;
  char buffer[4] = {};
  // A block size of 0 yields no handle, and the operations that follow must then report an error
  // without touching memory.
  EXPECT_EQ(NewFillHandle(&c, 0), nullptr);
  EXPECT_EQ(AppendFillHandle(&c, "a", 1), kStatusOutOfMemory);
  EXPECT_EQ(PrependFillHandle(&c, "a", 1), kStatusOutOfMemory);
  EXPECT_EQ(InsertFillHandle(&c, "a", 1, 0), kStatusOutOfMemory);
  EXPECT_EQ(PopFillHandleFront(&c, buffer, 1), kStatusOutOfMemory);
  EXPECT_EQ(PopFillHandleBack(&c, buffer, 1), kStatusOutOfMemory);
  // Stale fields on purpose: count and bytes must come out as 0 because there is no handle,
  // whatever the fields say.
  c.count = 7;
  c.used = 9;
  EXPECT_EQ(FillHandleCount(&c), 0);
  EXPECT_EQ(FillHandleBytes(&c), 0);
  EXPECT_EQ(TrimFillHandle(&c), nullptr);
}

TEST(FillHandle, ResetTrimAndAppendFrom) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 10), nullptr);
  std::string s(35, 'q');
  ASSERT_EQ(AppendFillHandle(&c, s.data(), 35), kStatusOK);
  // The 35 bytes had taken four blocks of 10; a reset goes back to one empty block and keeps the
  // handle usable.
  ASSERT_EQ(ResetFillHandle(&c), kStatusOK);
  ExpectShape(c, {0, 10, 0, 0});

  Handle source = pwml_NewHandle(6);
  std::memcpy(*source, "012345", 6);
  ASSERT_EQ(AppendFillHandleFrom(&c, source, 2, 3), kStatusOK);
  ASSERT_EQ(AppendFillHandleFrom(&c, source, 0, 6), kStatusOK);
  EXPECT_EQ(Content(c), "234012345");
  // 4 + 3 = 7 exceeds the six bytes of the source. The refused call adds no item, which is why the
  // count below is 3.
  EXPECT_EQ(AppendFillHandleFrom(&c, source, 4, 3), kStatusBadSize);  // past the source's end
  // From its own handle, which moves as it grows.
  ASSERT_EQ(AppendFillHandleFrom(&c, c.handle, 0, 9), kStatusOK);
  EXPECT_EQ(Content(c), "234012345234012345");
  EXPECT_EQ(FillHandleCount(&c), 3);
  EXPECT_EQ(FillHandleBytes(&c), 18);
  pwml_DisposeHandle(source);

  char out[3];
  ASSERT_EQ(PopFillHandleFront(&c, out, 3), kStatusOK);
  // Trimming closes the front gap of 3 as well, leaving 18 - 3 = 15 bytes. The returned handle is
  // the caller's to dispose.
  Handle list = TrimFillHandle(&c);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(list), 15);
  EXPECT_EQ(std::string(*list, 15), "012345234012345");
  pwml_DisposeHandle(list);
}

// Items are int32 values kept in ascending order.
int32_t CompareInt(Handle h, const void* item, int32_t index) {
  // A null item asks for no comparison: the answer is then the byte offset of the item at this
  // index, which tells the insertion where to put its bytes.
  if (!item) return index * 4;
  int32_t held;
  std::memcpy(&held, *h + index * 4, 4);
  const int32_t wanted = *static_cast<const int32_t*>(item);
  // Negative means the wanted value belongs before the held one, positive after it, and zero marks
  // a duplicate.
  return wanted < held ? -1 : wanted > held ? 1 : 0;
}

TEST(FillHandle, InsertSortedKeepsOrderAndRefusesDuplicates) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 8), nullptr);
  // A refused duplicate still returns kStatusOK, so only the count tells: the second 5 leaves it
  // at 3, while the third, with duplicates allowed, raises it to 5.
  const struct {
    int32_t value;
    bool allowDuplicates;
    int32_t countAfter;
  } rows[] = {{5, false, 1}, {1, false, 2}, {9, false, 3}, {5, false, 3},
              {7, false, 4}, {5, true, 5},  {0, false, 6}, {9, false, 6}};
  for (const auto& r : rows) {
    ASSERT_EQ(InsertSortedFillHandle(&c, &r.value, 4, CompareInt, r.allowDuplicates), kStatusOK);
    EXPECT_EQ(FillHandleCount(&c), r.countAfter) << r.value;
  }
  std::vector<int32_t> values(size_t(FillHandleBytes(&c) / 4));
  std::memcpy(values.data(), *c.handle, values.size() * 4);
  EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 5, 5, 7, 9}));
  DisposeFillHandle(&c);
}

}  // namespace

namespace {

TEST(FillHandle, FailedGrowthChangesNothing) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 1 << 16), nullptr);
  std::vector<char> bytes(1 << 16, 'k');
  ASSERT_EQ(AppendFillHandle(&c, bytes.data(), 100), kStatusOK);
  char out[100];
  // Leaves head at 10 and 90 bytes of content. Prepending 20 bytes cannot fit in that gap, so it
  // has to try to grow.
  ASSERT_EQ(PopFillHandleFront(&c, out, 10), kStatusOK);  // a small front gap
  std::vector<Handle> filler;
  // Takes memory in ever smaller pieces, each size until it fails, so that no block is left for
  // the handle to grow into.
  for (Size size = 1 << 22; size >= 64; size /= 2)
    while (Handle h = pwml_NewHandle(size)) filler.push_back(h);
  // Copies the control's fields only; both still name the same handle, so the bytes are checked
  // separately.
  const FillHandleControl before = c;
  EXPECT_EQ(AppendFillHandle(&c, bytes.data(), 1 << 16), kStatusOutOfMemory);
  EXPECT_EQ(PrependFillHandle(&c, bytes.data(), 20), kStatusOutOfMemory);
  EXPECT_EQ(c.used, before.used);
  EXPECT_EQ(c.head, before.head);
  // An insert may close the front gap before it finds it cannot grow: the content stays.
  EXPECT_EQ(InsertFillHandle(&c, bytes.data(), 1 << 16, 10), kStatusOutOfMemory);
  // Content length is compared here instead of used and head, since closing the gap changes both
  // but not their difference.
  EXPECT_EQ(FillHandleBytes(&c), 90);
  EXPECT_EQ(c.allocated, before.allocated);
  EXPECT_EQ(c.count, before.count);
  EXPECT_EQ(pwml_GetHandleSize(c.handle), before.allocated);
  EXPECT_EQ(Content(c), std::string(90, 'k'));
  // Every filler has at least 64 bytes, so this one can supply the 64 copied below.
  Handle source = filler.back();
  filler.pop_back();
  pwml_DisposeHandle(filler.back());  // a little room, still not a block
  filler.pop_back();
  EXPECT_EQ(AppendFillHandleFrom(&c, source, 0, 64), kStatusOK);  // fits without growing
  for (Handle h : filler) pwml_DisposeHandle(h);
  pwml_DisposeHandle(source);
  // The append that failed before works once memory is back, so the failures have left the control
  // usable.
  EXPECT_EQ(AppendFillHandle(&c, bytes.data(), 1 << 16), kStatusOK);
  DisposeFillHandle(&c);
}

// Filled step by step, a handle grows in whole blocks by the size asked for until it has reached
// a few blocks, then by half again, so that a long fill copies its bytes a bounded number of
// times; the content and the statuses are those of growing by the exact size.
TEST(FillHandle, AppendGrowsByHalfAgainOnceGrownPastAFewBlocks) {
  FillHandleControl c;
  ASSERT_NE(NewFillHandle(&c, 100), nullptr);
  std::string all;
  int growths = 0;
  for (int i = 0; i < 5000; ++i) {
    // Items run from 7 to 19 bytes, 64980 in all. Growing by single blocks of 100 would take about
    // 650 steps, against the limit of 30 below.
    const std::string item(size_t(7 + i % 13), char('a' + i % 26));
    const int32_t before = c.allocated;
    ASSERT_EQ(AppendFillHandle(&c, item.data(), int32_t(item.size())), kStatusOK);
    all += item;
    if (c.allocated != before) {
      ++growths;
      EXPECT_EQ(c.allocated % 100, 0) << "whole blocks";
      // The threshold looks at the size before growing. Below it, used is rounded up to whole
      // blocks: 101 bytes need 200.
      if (before >= kFillHandleGeometricBlocks * 100) EXPECT_GE(c.allocated, before + before / 2);
      else EXPECT_EQ(c.allocated, (c.used + 99) / 100 * 100) << "the exact blocks below the threshold";
    }
    ASSERT_EQ(pwml_GetHandleSize(c.handle), c.allocated);
  }
  EXPECT_EQ(Content(c), all);
  EXPECT_EQ(c.count, 5000);
  EXPECT_LT(growths, 30) << all.size() << " bytes";
  Handle h = TrimFillHandle(&c);
  ASSERT_NE(h, nullptr);
  // The spare room left by growing in larger steps must be gone after the trim.
  EXPECT_EQ(pwml_GetHandleSize(h), Size(all.size()));
  pwml_DisposeHandle(h);
}

}  // namespace

