// The dragged corner of a multiple pie's frame or of the size key's handle, written into the
// chart's settings.
#include "chart/types/corner_drag.h"

#include <gtest/gtest.h>

#include "chart/chart_settings_store.h"
#include "chart/size_key.h"
#include "chart/types/multiple_pie.h"
#include "objects/object_list.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// Bounds and geometry are set to the same rectangle, so these elements cannot show which of the
// two a commit reads.
ObjectRecord Element(uint16_t kind, int16_t id, int16_t sub, LRect geometry) {
  ObjectRecord r{};
  r.kind = kind;
  r.elementId = id;
  r.chartId = sub;
  r.chartPart = 1;
  r.bounds = r.geometry = geometry;
  return r;
}

class CornerDrag : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type) {
    HarnessChart chart;
    chart.type = type;
    chart.values = {{1}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Rewrites the whole key record, with the circle flag set and the given handle line and size.
  void PutKey(LRect line, int32_t size) {
    SizeKeyRecord k{};
    k.size = size;
    k.unused6 = 2;
    k.flags = kSizeKeyCircles;
    k.line = line;
    ASSERT_EQ(harness().PutRecord(kSizeKeyRecordId, 0, 0, RecordBytes(kSizeKeyRecordSize).Bytes(0, &k, sizeof k)),
              kStatusOK);
  }
  SizeKeyRecord Key() {
    SizeKeyRecord k{};
    EXPECT_EQ(GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k), kStatusOK);
    return k;
  }
};

TEST_F(CornerDrag, APieFramesDraggedCornerSizesEveryPie) {
  Make(38);
  ASSERT_EQ(harness().PutRecord(kMultiPieOptionsRecordId, 0, 0, RecordBytes(kMultiPieOptionsSize).U32(0, 0xF)),
            kStatusOK);
  const ObjectRecord frame = Element(kKindRect, -kPieFrameRecordId, 1, {0, 0, 1000, 1000});
  // Dragged up past the opposite corner: the rectangle is taken the right way round.
  const LRect dragged{1100, 3200, 100, 200};
  ASSERT_EQ(CommitCornerDrag(&frame, &dragged, -1), kStatusOK);
  MultiPieOptions o{};
  ASSERT_EQ(GetChartRecord(kMultiPieOptionsRecordId, 0, 0, &o, sizeof o), kStatusOK);
  EXPECT_EQ(o.pieWidth, 3000);
  EXPECT_EQ(o.pieHeight, 1000);
  EXPECT_FALSE(o.flags & kMultiPieResetSize) << "the size stays at the next build";
}

TEST_F(CornerDrag, TheKeysHandleSampleOrLineSetsTheLengthItsSizeStandsFor) {
  Make(39);
  // An oval dragged to 900 high and 600 wide takes the smaller side, 600, and the handle line's
  // end moves with it. A line changes only in length: the level 640 is ignored and 500 stays.
  // Pulled to -50, left of its start at 100, it ends at 100 with size 0. An element whose number
  // is not the given subId is refused.
  struct Row {
    const char* what;
    ObjectRecord element;
    LRect dragged;
    int16_t subId;
    PWStatus status;
    int32_t size;
    LRect line;
  } rows[] = {
      {"the sample with the handle: the smaller side", Element(kKindOval, kSizeKeySampleRecordId, 2, {0, 0, 400, 400}),
       {0, 0, 900, 600}, 2, kStatusOK, 600, {500, 0, 500, 600}},
      {"another sample stores nothing", Element(kKindOval, kSizeKeySampleRecordId, 1, {0, 0, 400, 400}),
       {0, 0, 900, 600}, 2, kStatusNotFound, 400, {500, 0, 500, 400}},
      {"a horizontal line keeps its start and its level", Element(kKindLine, kSizeKeySampleRecordId, 2, {500, 0, 500, 400}),
       {500, 0, 640, 1000}, 2, kStatusOK, 1000, {500, 0, 500, 1000}},
      {"a line pulled back past its start ends there", Element(kKindLine, kSizeKeySampleRecordId, 2, {500, 100, 500, 400}),
       {500, 100, 500, -50}, 2, kStatusOK, 0, {500, 100, 500, 100}},
      {"no part of a chart type's own", Element(kKindRect, -41, 2, {0, 0, 400, 400}), {0, 0, 900, 600}, 2,
       kStatusNotFound, 400, {500, 0, 500, 400}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The key is reset for every row, so no row sees the size left by the one before. In the
    // refused rows an unchanged 400 shows that nothing was written.
    PutKey({500, 0, 500, 400}, 400);
    EXPECT_EQ(CommitCornerDrag(&row.element, &row.dragged, row.subId), row.status);
    const SizeKeyRecord k = Key();
    EXPECT_EQ(k.size, row.size);
    EXPECT_EQ(k.line.top, row.line.top);
    EXPECT_EQ(k.line.left, row.line.left);
    EXPECT_EQ(k.line.bottom, row.line.bottom);
    EXPECT_EQ(k.line.right, row.line.right);
  }
  // Without an element or rectangle the call reports not found, the same status as for an element
  // it does not handle.
  EXPECT_EQ(CommitCornerDrag(nullptr, nullptr, 2), kStatusNotFound);
}

}  // namespace
