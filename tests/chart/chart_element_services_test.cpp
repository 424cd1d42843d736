// The chart engine's answers to the chart elements: the part a format is kept under, a line
// given to a part's siblings, the rebuild a format change asks for, the corner drag's sub id, the
// kinds of an axis's labels, the end of an element dialog, and an element's text moved in place.
#include "chart/chart_element_services.h"

#include <gtest/gtest.h>

#include "chart/axis_record.h"
#include "chart/chart_part_drag.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/size_key.h"
#include "objects/chart_elements.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

// Types 12 and 13 send part 88 to 68 with either sign shown here, while 75 and 76 send it to 21.
// The last two rows are the controls: a pair with no mapping comes back unchanged, sign included,
// so 75 with -11 stays -11.
TEST(ChartElementParts, TheBandLegendsBoxesAreFormattedAsTheBands) {
  struct Row {
    int16_t type, part, mapped;
  } rows[] = {{12, 88, 68}, {13, -88, 68}, {75, 88, 21}, {76, 88, 21}, {2, 41, 41}, {75, -11, -11}};
  for (const Row& row : rows)
    EXPECT_EQ(MapPartIdForChartType(row.type, row.part), row.mapped) << row.type << "," << row.part;
}

class ChartElementAnswers : public pwfake::ChartHarnessTest {
 protected:
  // The base fixture runs first because harness() is used right after it. A chart with a single
  // value is enough: the tests need a current chart whose object list they can add to.
  void SetUp() override {
    pwfake::ChartHarnessTest::SetUp();
    HarnessChart chart;
    chart.type = 39;
    chart.values = {{1}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Returns the index, not the record, so a test can look the record up again after the list has
  // grown or been changed.
  int16_t Add(int16_t id, int16_t sub, int16_t subsub, uint8_t linePattern) {
    Handle list = CurrentChart().objectList;
    const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(RectObjectProc));
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->elementId = id;
    r->chartId = sub;
    r->chartPart = subsub;
    r->bounds = r->geometry = LRect{0, 0, 100, 100};
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->linePattern = linePattern;
    a->fillColor = uint8_t(10 + sub);
    return i;
  }
  // Finds the record anew on each call, so a check reads what the list holds after the call under
  // test.
  const ObjectAttributes& Attributes(int16_t i) {
    return *reinterpret_cast<const ObjectAttributes*>(ObjectRecordAt(CurrentChart().objectList, i)->attributes);
  }
};

// The sibling shares the element id and series of the changed object and differs in its part. Each
// of the other two differs in one more key, the series (3) or the element id (-68), so a failure
// shows which key was not compared.
TEST_F(ChartElementAnswers, ALinesSettingsGoToThePartsOfItsSeriesOnly) {
  const int16_t changed = Add(-88, 2, 0, 3);
  const int16_t sibling = Add(-88, 2, 1, 1);
  const int16_t otherSeries = Add(-88, 3, 0, 1);
  const int16_t otherPart = Add(-68, 2, 0, 1);
  // Taken after the last Add, so no pointer into the list is held while objects are added.
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, changed);
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->lineColor = 7;
  a->lineBackColor = 8;
  a->lineWidth = 512;
  a->lineStyle = 0;
  CopyPartLineToSiblings(nullptr, CurrentChart().objectList, changed);
  EXPECT_EQ(Attributes(sibling).linePattern, 3);
  EXPECT_EQ(Attributes(sibling).lineColor, 7);
  EXPECT_EQ(Attributes(sibling).lineBackColor, 8);
  EXPECT_EQ(Attributes(sibling).lineWidth, 512);
  EXPECT_EQ(Attributes(sibling).fillColor, 12) << "the fill stays the sibling's";
  EXPECT_EQ(Attributes(otherSeries).linePattern, 1);
  EXPECT_EQ(Attributes(otherPart).linePattern, 1);
}

TEST_F(ChartElementAnswers, AChangeThatNeedsARebuildMarksTheChartToBeMadeAgain) {
  for (bool rebuild : {false, true}) {
    // The record is put afresh on each pass, so the bit read below comes from this pass's
    // SetFormatRebuild.
    ASSERT_EQ(harness().PutRecord(kChartChangeRecordId, 0, 0, RecordBytes(kChartChangeRecordSize)), kStatusOK);
    SetFormatRebuild(rebuild);
    uint8_t change[kChartChangeRecordSize] = {};
    ASSERT_EQ(GetChartRecord(kChartChangeRecordId, 0, 0, change, sizeof change), kStatusOK);
    // The request is bit 0 of the little-endian 32-bit word at offset 16; the other bits are
    // masked off and not checked.
    EXPECT_EQ(pwbytes::GetU32LE(change + 16) & 1, rebuild ? 1u : 0u) << rebuild;
  }
}

// The word 3 is the same in each row, so the flags alone decide: circles give the word, circles
// with the hidden flag give 0, and no circles give -1.
TEST_F(ChartElementAnswers, TheCornerDragsSubIdIsTheSampleWithTheKeysHandle) {
  struct Row {
    uint32_t flags;
    int16_t word, subId;
  } rows[] = {{kSizeKeyCircles, 3, 3}, {kSizeKeyCircles | kSizeKeyHidden, 3, 0}, {0, 3, -1}};
  for (const Row& row : rows) {
    SizeKeyRecord k{};
    k.flags = row.flags;
    k.unused6 = row.word;
    ASSERT_EQ(harness().PutRecord(kSizeKeyRecordId, 0, 0, RecordBytes(kSizeKeyRecordSize).Bytes(0, &k, sizeof k)),
              kStatusOK);
    EXPECT_EQ(CurrentElementSubId(), row.subId) << row.flags;
  }
}

// The answers agree with keeping bits 0x4 and 0x8 of the flags: 0x20048 leaves 0x8, 0x40 leaves 0,
// and 0xC keeps both.
TEST_F(ChartElementAnswers, AnAxisLinesOptionsOpenByTheKindOfItsLabels) {
  struct Row {
    uint32_t flags;
    int16_t kind;
  } rows[] = {{0x3C04, 0x4}, {0x20048, 0x8}, {0x40, 0}, {0xC, 0xC}};
  for (const Row& row : rows) {
    AxisRecord a{};
    a.flags = row.flags;
    // A result of zero or less passes here, unlike the exact kStatusOK asked of the harness calls.
    ASSERT_LE(SetChartRecord(kAxisRecordId, 3, 0, &a, sizeof a), 0);
    EXPECT_EQ(AxisLabelKindFlags(3), row.kind) << row.flags;
  }
}

// Both fields start away from their cleared values, so the -1 and the 0 must come from
// ClearPendingElement.
TEST_F(ChartElementAnswers, AnElementDialogsEndLeavesNoElementPending) {
  Regeneration().pendingResize = 4;
  Regeneration().pendingResizeRect = LRect{1, 2, 3, 4};
  ClearPendingElement();
  // The state is packed: its fields are read by value.
  const int16_t pending = Regeneration().pendingResize;
  const int32_t bottom = Regeneration().pendingResizeRect.bottom;
  EXPECT_EQ(pending, -1);
  EXPECT_EQ(bottom, 0);
  EXPECT_FALSE(PartOverrideFlag()) << "no step of the program sets it";
}

// The horizontal distance is passed first. Bounds, geometry and origin must all shift by the same
// amounts, or the text would turn about a point it has left: the origin goes from 50, 50 to h 306
// and v -462.
TEST_F(ChartElementAnswers, AnElementsTextMovesWithItsTurningPoint) {
  const int16_t i = Add(-42, 1, 0, 1);
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, i);
  r->origin = LPoint{50, 50};
  OffsetElementText(nullptr, CurrentChart().objectList, i, 256, -512);
  const ObjectRecord& moved = *ObjectRecordAt(CurrentChart().objectList, i);
  EXPECT_EQ(moved.bounds.left, 256);
  EXPECT_EQ(moved.geometry.top, -512);
  EXPECT_EQ(moved.origin.h, 50 + 256);
  EXPECT_EQ(moved.origin.v, 50 - 512);
}

// Installing must come before the lookup. One entry is called to show that it works through the
// table, and the others are compared by address, which needs no chart.
TEST(ChartElementTable, TheInstalledTableAnswersWithTheEnginesOwn) {
  InstallChartElementServices();
  const ChartElementServices* s = GetChartElementServices();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mapPartIdForChartType(75, 88), 21);
  EXPECT_EQ(s->seriesFlags, &AxisLabelKindFlags);
  EXPECT_EQ(s->moveElementText, &OffsetElementText);
  EXPECT_EQ(s->getPartOffset, &GetPartOffset);
}

}  // namespace
