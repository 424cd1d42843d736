// Dragged chart parts: the stored moves of labels and titles, the axis line dragged off the
// frame, and the title texts of family -42.
#include "chart/chart_part_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/legend.h"
#include "chart/size_key.h"
#include "core/current_records.h"
#include "chart/part_overrides.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "tests/chart/chart_objects_fixture.h"
#include "tests/chart/legend_page_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using namespace pwbytes;
using pwfake::RecordBytes;
using pwtest::P;
using pwtest::RectText;

// The record is zeroed and then given its three key fields, with the sub held in chartId and the
// subsub in chartPart. Bounds, kind and data stay zero, so a move made from such a record is found
// by its key alone.
ObjectRecord Key(int16_t id, int16_t sub = 0, int16_t subsub = 0) {
  ObjectRecord r{};
  r.elementId = id;
  r.chartId = sub;
  r.chartPart = subsub;
  return r;
}

class PartDrag : public pwfake::ChartHarnessTest {
 protected:
  // Takes the next id from lastId_, starting at 1, so one test can make several charts without two
  // of them sharing an id. The ASSERT sits in a void helper: when it fails it leaves this helper,
  // and the calling test runs on.
  void Make(int16_t type = 2, uint32_t flags = 0) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  int16_t lastId_ = 0;
  // Returns the little-endian 32-bit words found at the given byte offsets of one record, in the
  // order asked. A status of zero or less counts as read. A failed read is reported without ending
  // the test, and the words then come from the zeroed buffer. Each offset may be at most size - 4.
  std::vector<int32_t> Words(int16_t id, int16_t sub, int32_t size, std::initializer_list<int32_t> at) {
    std::vector<uint8_t> r(size_t(size), 0);
    EXPECT_LE(GetChartRecord(id, sub, 0, r.data(), size), 0);
    std::vector<int32_t> out;
    for (int32_t a : at) out.push_back(GetI32LE(r.data() + a));
    return out;
  }
};

TEST_F(PartDrag, EachRecordKeepsItsDraggedPointWhereItsTableSays) {
  Make();
  // The vertical word comes before the horizontal one, except in record -45, which has them at 48
  // and 44. Both -42 rows use the same stored record: a subsub of 1 picks the pair at 176 and 180,
  // a subsub of 0 the pair at 168 and 172.
  struct Row {
    int16_t id, sub, subsub;
    int32_t size, vAt, hAt;
  } rows[] = {
      {43, 0, 0, 48, 32, 36},    {-44, 2, 0, 48, 32, 36},    {69, 0, 0, 48, 32, 36},
      {-42, 1, 1, 184, 176, 180}, {-42, 1, 0, 184, 168, 172}, {-45, 1, 0, 60, 48, 44},
      {58, 0, 0, 52, 44, 48},    {270, 0, 0, 52, 36, 40},    {-302, 3, 0, 180, 36, 40},
      {317, 0, 0, 108, 36, 40},
  };
  for (const Row& row : rows) {
    RecordBytes bytes(row.size);
    // The record is stored anew for each row, so the second -42 row starts from untouched words.
    // The two start values have opposite signs, which makes swapped directions show: 100 must
    // become 1380 vertically and -100 must become 2460 horizontally.
    bytes.I32(row.vAt, 100).I32(row.hAt, -100);
    ASSERT_EQ(harness().PutRecord(row.id, row.sub, 0, bytes), kStatusOK);
    const ObjectRecord element = Key(row.id, row.sub, row.subsub);
    // 10 points right and 5 points down.
    ASSERT_EQ(MoveChartPartBy(&element, 10 * P, 5 * P, false), kStatusOK) << row.id;
    EXPECT_EQ(Words(row.id, row.sub, row.size, {row.vAt, row.hAt}), (std::vector<int32_t>{100 + 1280, -100 + 2560}))
        << row.id << "," << row.subsub;
  }
  // A record no drag moves is left alone.
  ASSERT_EQ(harness().PutRecord(11, 0, 0, RecordBytes(48).I32(32, 7).I32(36, 8)), kStatusOK);
  // Record 11 has the size and the offsets of the first rows, so just its id keeps it from moving.
  // The call still answers kStatusOK: a part that cannot be moved is not an error.
  const ObjectRecord other = Key(11);
  EXPECT_EQ(MoveChartPartBy(&other, 2560, 1280, false), kStatusOK);
  EXPECT_EQ(Words(11, 0, 48, {32, 36}), (std::vector<int32_t>{7, 8}));
}

// With true as the last argument the move goes to an override kept in the chart's store under the
// full key, here -43, 1, 3. The shared record keeps 100 and 200, so the other parts drawn from it
// stay where they are.
TEST_F(PartDrag, OnePartAloneGetsAnOffsetAndTheRecordStays) {
  Make();
  ASSERT_EQ(harness().PutRecord(-43, 1, 0, RecordBytes(48).I32(32, 100).I32(36, 200)), kStatusOK);
  const ObjectRecord element = Key(-43, 1, 3);
  ASSERT_EQ(MoveChartPartBy(&element, 2560, 1280, true), kStatusOK);
  EXPECT_EQ(Words(-43, 1, 48, {32, 36}), (std::vector<int32_t>{100, 200}));
  // The override holds the distance moved and not a position: 2560 and 1280 are the arguments of
  // the move, without the record's 200 and 100 added.
  PartOverrideRecord part{};
  ASSERT_TRUE(GetPartOverride(CurrentChart().store, -43, 1, 3, &part));
  EXPECT_EQ(part.offsetH, 2560);
  EXPECT_EQ(part.offsetV, 1280);
}

TEST_F(PartDrag, APlacedLabelClearsTheAutomaticPlacementOfItsChart) {
  // The word starts with its four low bits set, so what is left shows which ones a move clears.
  // Without chart flags 0xF becomes 0x6, which removes bits 0 and 3. With chart flag 0x20 it
  // becomes 0xA, which removes bits 0 and 2.
  struct Row {
    uint32_t chartFlags;
    uint32_t left;  // of 0xF in record 149's word
  } rows[] = {{0, 0x6}, {0x20, 0xA}};
  for (const Row& row : rows) {
    Make(2, row.chartFlags);
    ASSERT_EQ(harness().PutRecord(149, 0, 0, RecordBytes(40).U32(36, 0xF)), kStatusOK);
    const ObjectRecord element = Key(130);
    ASSERT_EQ(MoveChartPartBy(&element, 256, 0, false), kStatusOK);
    EXPECT_EQ(uint32_t(Words(149, 0, 40, {36})[0]), row.left) << row.chartFlags;
    // The test stores no record 130 of its own, so the horizontal word counts from zero and one
    // move of 256 leaves 256.
    EXPECT_EQ(Words(130, 0, 48, {36})[0], 256);
    // This part alone, of a record that has no parts: the record moves, the placement bits go.
    ASSERT_EQ(harness().PutRecord(149, 0, 0, RecordBytes(40).U32(36, 0xF)), kStatusOK);
    ASSERT_EQ(MoveChartPartBy(&element, 256, 0, true), kStatusOK);
    EXPECT_EQ(uint32_t(Words(149, 0, 40, {36})[0]), row.left) << row.chartFlags;
    // The second move adds to the first, 256 + 256 = 512, which shows that it went into the record
    // although a single part was asked for.
    EXPECT_EQ(Words(130, 0, 48, {36})[0], 512);
  }
}

TEST_F(PartDrag, TitleTextsAreSteppedReadAndWritten) {
  Make();
  const std::u16string first = u"売上", second = u"費用";
  // Each title is two UTF-16 units, thus 4 bytes, written at byte 40 of its record. The subs are 1
  // and 3 with a gap at 2, so stepping has to find the next stored title and cannot simply add
  // one.
  ASSERT_EQ(harness().PutRecord(-42, 1, 0, RecordBytes(184).Bytes(40, first.data(), 4)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-42, 3, 0, RecordBytes(184).Bytes(40, second.data(), 4)), kStatusOK);
  Handle text = pwml_NewHandle(0);
  ChartRecordKey key{};
  // The member is both input and output. Zero asks for the first title, and each read leaves the
  // sub of the following title there, or zero after the last. Key.sub tells which title was read,
  // so the calls below go 0 to 3 and then 3 to 0.
  int16_t member = 0;
  ASSERT_EQ(AccessTitleText(&key, &member, text, false), kStatusOK);
  EXPECT_EQ(key.sub, 1);
  EXPECT_EQ(member, 3);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(*text), size_t(pwml_GetHandleSize(text) / 2)), first);
  ASSERT_EQ(AccessTitleText(&key, &member, text, false), kStatusOK);
  EXPECT_EQ(key.sub, 3);
  EXPECT_EQ(member, 0) << "the last member";
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(*text), size_t(pwml_GetHandleSize(text) / 2)), second);

  member = 3;
  // 64 units of two bytes make a text that is too long to store. The refused write has to leave
  // member at 3, because the shorter write below uses it without setting it again and its result
  // is later read back from title 3.
  pwml_SetHandleSize(text, 64 * 2);
  EXPECT_EQ(AccessTitleText(&key, &member, text, true), kStatusTitleTooLong);
  pwml_SetHandleSize(text, 2);
  reinterpret_cast<char16_t*>(*text)[0] = u'X';
  ASSERT_EQ(AccessTitleText(&key, &member, text, true), kStatusOK);
  member = 3;
  ASSERT_EQ(AccessTitleText(&key, &member, text, false), kStatusOK);
  // The length must shrink with the text: the title held two units before, and the read resizes
  // the handle to the 2 bytes of the new one.
  EXPECT_EQ(pwml_GetHandleSize(text), 2);
  EXPECT_EQ(reinterpret_cast<char16_t*>(*text)[0], u'X');
  // A member that names no stored title is answered with a status. It is not rounded up to title
  // 3, so stepping works only with values that an earlier call returned, or with zero.
  member = 2;
  EXPECT_EQ(AccessTitleText(&key, &member, text, false), kStatusChartRecordAbsent);
  pwml_DisposeHandle(text);
}

// ---- the axis line drag ----

class AxisDrag : public pwtest::ChartPage {
 protected:
  // The scripted source is a local of the test body and has ended by the time this runs. It is
  // uninstalled before the base class tears down the page, and this also covers a test that an
  // ASSERT ended early.
  void TearDown() override {
    pwinput::InstallSource(nullptr);
    ChartPage::TearDown();
  }
};

TEST_F(AxisDrag, AnAxisLineDraggedAwayFromTheFrameGrowsItsOffset) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  // The frame from 40, 40 to 80, 120 pixels (192 units each): its centre at 60, 80.
  engine_->AddChart(1, 2, 0, LRect{40 * 192, 40 * 192, 80 * 192, 120 * 192});
  const int16_t chart = Place(1);
  // LRect lists top, left, bottom, right, while POINT lists x, y. The offset grows away from the
  // frame whatever the side: axis 1 dragged from x 30 to x 20 moves by -10 across the page, yet
  // its offset gains 10.
  struct Row {
    int16_t axis;
    LRect line;  // in pixels
    POINT from, to;
    int32_t offset;  // in pixels
  } rows[] = {
      {2, {40, 130, 80, 130}, {130, 60}, {150, 60}, 20},   // right of the centre, further right
      {2, {40, 130, 80, 130}, {130, 60}, {122, 60}, -8},   // back towards the frame
      {1, {40, 30, 80, 30}, {30, 60}, {20, 60}, 10},       // left of the centre, further left
      {3, {90, 40, 90, 120}, {80, 90}, {80, 105}, 15},     // below, further down
      {4, {30, 40, 30, 120}, {80, 30}, {80, 36}, -6},      // above, towards the frame
  };
  for (const Row& row : rows) {
    ASSERT_EQ(SetCurrentChart(1), kStatusOK);
    AxisRecord a{};
    // A start value other than zero shows that the drag adds to the stored distance. Twenty pixels
    // give 1000 + 3840 = 4840, and eight pixels back give 1000 - 1536 = -536, so a negative
    // distance is kept and not cut off at zero.
    a.offsetDistance = 1000;
    a.inUse = 1;
    ASSERT_LE(SetChartRecord(kAxisRecordId, row.axis, 0, &a, sizeof a), 0);
    Handle sub = SubList(chart);
    const int16_t i = SetObjectKindAndProc(port_, sub, kKindLine, ObjectProcId(LineObjectProc));
    ObjectRecord* r = ObjectRecordAt(sub, i);
    r->bounds = r->geometry = LRect{row.line.top * 192, row.line.left * 192, row.line.bottom * 192, row.line.right * 192};
    r->elementId = kAxisRecordId;
    r->chartId = row.axis;
    // The script holds the button down at the start point, keeps it down at the target and then
    // releases it there. The release is what lets the tracking end.
    input.Play({{row.from, {VK_LBUTTON}, 3}, {row.to, {VK_LBUTTON}, 6}, {row.to, {}, 1}});
    EXPECT_EQ(DragAxisOffset(port_, sub, i, row.from.x * 192, row.from.y * 192), 1) << row.axis;
    // The drag writes to the chart's store and not to the local record, so the record has to be
    // read again before it is compared.
    ASSERT_LE(GetChartRecord(kAxisRecordId, row.axis, 0, &a, sizeof a), 0);
    EXPECT_EQ(a.offsetDistance, 1000 + row.offset * 192) << row.axis << " to " << row.to.x << "," << row.to.y;
    FreeObjectRecord(sub, i);
  }
}

TEST_F(AxisDrag, ChartsWithoutDraggableAxesIgnoreTheDrag) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  for (int16_t type : {21, 22, 30, 41, 42}) {
    // The type serves as the chart id as well, which gives each chart in the loop an id of its
    // own.
    engine_->AddChart(type, type, 0, LRect{40 * 192, 40 * 192, 80 * 192, 120 * 192});
    const int16_t chart = Place(type);
    ASSERT_EQ(SetCurrentChart(type), kStatusOK);
    Handle sub = SubList(chart);
    const int16_t i = SetObjectKindAndProc(port_, sub, kKindLine, ObjectProcId(LineObjectProc));
    ObjectRecord* r = ObjectRecordAt(sub, i);
    r->bounds = r->geometry = LRect{40 * 192, 130 * 192, 80 * 192, 130 * 192};
    r->elementId = kAxisRecordId;
    r->chartId = 2;
    // This is the drag that moves axis 2 by 20 pixels on a chart of type 2. Here the script must
    // remain unplayed, which shows that the chart type is turned down before any mouse tracking
    // begins.
    input.Play({{{130, 60}, {VK_LBUTTON}, 3}, {{150, 60}, {VK_LBUTTON}, 6}, {{150, 60}, {}, 1}});
    EXPECT_EQ(DragAxisOffset(port_, sub, i, 130 * 192, 60 * 192), 0) << type;
    EXPECT_FALSE(input.ScriptDone()) << "no tracking";
    FreeObjectRecord(sub, i);
  }
}

}  // namespace

namespace {

class ValueLabelMeasure : public pwfake::ChartHarnessTest {};

TEST_F(ValueLabelMeasure, TheLabelIsMeasuredAndLeavesNoObjectBehind) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  uint8_t style[32] = {};
  PutU16LE(style, 3);
  style[2] = 12;
  const ObjectListHeader* h = ObjectListHeaderOf(CurrentChart().objectList);
  ASSERT_NE(h, nullptr);
  // The count is copied out, and the header is fetched again for the last comparison, because
  // measuring may change the list and move the block the header pointer refers to.
  const int16_t count = h->count;
  LRect small{}, large{};
  ASSERT_EQ(MeasureValueLabel(style, 2, 1, 0, &small), kStatusOK);
  ASSERT_EQ(MeasureValueLabel(style, 2, 12345678, 0, &large), kStatusOK);
  EXPECT_GT(small.right - small.left, 0);
  EXPECT_GT(small.bottom - small.top, 0);
  // One digit is measured against eight in the same style, so the test needs no exact font widths,
  // just a wider result for the longer number.
  EXPECT_GT(large.right - large.left, small.right - small.left);
  EXPECT_EQ(ObjectListHeaderOf(CurrentChart().objectList)->count, count);
}

}  // namespace

namespace {

class EqualScale : public pwfake::ChartHarnessTest {};

TEST_F(EqualScale, EachKindOfChartKeepsItsOwnFlag) {
  // Each row names the record, the byte offset and the bit that decide for one chart type. For
  // type 2 with chart flag 0x4 that is bit 0x100 of the word at byte 8 of record 55.
  struct Row {
    int16_t type;
    uint32_t chartFlags;
    int16_t record;
    int32_t size, at;
    uint32_t bit;
  } rows[] = {
      {2, 0x4, 55, 200, 8, 0x100}, {24, 0, 127, 72, 0, 0x8}, {36, 0, 127, 72, 0, 0x8},
      {43, 0, 280, 48, 4, 0x4},    {50, 0, 280, 48, 4, 0x4},
  };
  int16_t id = 0;
  for (const Row& row : rows) {
    for (bool on : {false, true}) {
      pwfake::HarnessChart chart;
      chart.id = ++id;
      chart.type = row.type;
      chart.flags = row.chartFlags;
      ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
      // The off case sets all the other bits of the word and leaves out the one under test. A
      // lookup of a wrong bit would therefore answer true and fail.
      ASSERT_EQ(harness().PutRecord(row.record, 0, 0, RecordBytes(row.size).U32(row.at, on ? row.bit : ~row.bit)),
                kStatusOK);
      EXPECT_EQ(UsesEqualScale(), on) << row.type;
    }
  }
  // Another flat chart has no equal scale, whatever record 127 says.
  pwfake::HarnessChart chart;
  chart.id = ++id;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(harness().PutRecord(127, 0, 0, RecordBytes(72).U32(0, 0x8)), kStatusOK);
  EXPECT_FALSE(UsesEqualScale());
}

}  // namespace

namespace {

// The chart elements' drags on a page: an axis line dragged off the frame through the elements'
// entry, the box of a legend resized by its outline and its objects shifted with it.
class ElementDrag : public pwtest::LegendPage {
 protected:
  void TearDown() override {
    pwinput::InstallSource(nullptr);
    LegendPage::TearDown();
  }
  static LRect Px(int top, int left, int bottom, int right) {
    return LRect{top * 192, left * 192, bottom * 192, right * 192};
  }
  // An element of the chart's own list, keyed (id, sub, subsub).
  int16_t Element(int16_t chart, uint16_t kind, ObjectProc proc, LRect bounds, int16_t id, int16_t sub,
                  int16_t subsub = 0) {
    Handle list = SubList(chart);
    const int16_t i = SetObjectKindAndProc(port_, list, kind, ObjectProcId(proc));
    // The record is looked up after the object has been added, since adding can move the list's
    // block. The returned index is what the tests later pass to look the object up or free it.
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = bounds;
    r->elementId = id;
    r->chartId = sub;
    r->chartPart = subsub;
    return i;
  }
};

TEST_F(ElementDrag, AnAxisLineIsDraggedOffTheFrameAndOnlyAMoveCounts) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  engine_->AddChart(1, 2, 0, Px(40, 40, 80, 120));
  const int16_t chart = Place(1);
  struct Row {
    const char* what;
    int16_t id, axis;
    POINT to;
    bool changed;
    int32_t offset;  // pixels
  } rows[] = {
      {"the right axis further right", -2, 2, {150, 60}, true, 20},
      {"along its own line: no move across it", -2, 2, {130, 75}, false, 0},
      {"the size key's axis", -2, 5, {150, 60}, false, 0},
      {"no axis line", -41, 2, {150, 60}, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(SetCurrentChart(1), kStatusOK);
    AxisRecord a{};
    a.inUse = 1;
    // A fresh axis record with offset zero is stored for each row, so the 20 pixels of the first
    // row do not carry over. Axis 5 gets one too, which lets the test see that its offset was left
    // alone.
    ASSERT_LE(SetChartRecord(kAxisRecordId, row.axis, 0, &a, sizeof a), 0);
    const int16_t i = Element(chart, kKindLine, LineObjectProc, Px(40, 130, 80, 130), row.id, row.axis);
    input.Play({{{130, 60}, {VK_LBUTTON}, 3}, {row.to, {VK_LBUTTON}, 6}, {row.to, {}, 1}});
    // The start point is given as vertical then horizontal, 60 and 130 pixels, although the
    // script's points are x then y. In the second row the mouse moves 15 pixels, but along the
    // line, so the answer is false.
    EXPECT_EQ(DragPlotArea(port_, list_, SubList(chart), i, LPoint{60 * 192, 130 * 192}, 2, 2), row.changed);
    ASSERT_LE(GetChartRecord(kAxisRecordId, row.axis, 0, &a, sizeof a), 0);
    EXPECT_EQ(a.offsetDistance, row.offset * 192);
    FreeObjectRecord(SubList(chart), i);
  }
}

TEST_F(ElementDrag, AResizedLegendIsStoredAndItsObjectsFollowItsTopLeft) {
  engine_->AddChart(1, 2, 0, Px(40, 40, 80, 120));
  const int16_t chart = Place(1);
  const LRect box = Px(50, 130, 70, 160);
  // The shift is that of the top-left corner: 120 - 130 = -10 across and 44 - 50 = -6 down. Both
  // rows change the size and lose kLegendAutoSize. The second keeps its top-left corner, so
  // kLegendAutoPlace survives and nothing is shifted.
  struct Row {
    const char* what;
    LRect to;
    int32_t dh, dv;  // pixels
    uint32_t flagsLeft;
  } rows[] = {
      {"the top-left corner pulled up and left", Px(44, 120, 70, 160), -10, -6, 0},
      {"the bottom-right corner pulled out", Px(50, 130, 80, 170), 0, 0, kLegendAutoPlace},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PutLegend(1, box, kLegendAutoSize | kLegendAutoPlace, 1, 2);
    const int16_t legendBox = Element(chart, kKindRect, RectObjectProc, box, kLegendBoxRecordId, 0);
    const int16_t sample = Element(chart, kKindRect, RectObjectProc, Px(52, 132, 56, 140), -38, 2);
    const int16_t name = Element(chart, kKindRect, RectObjectProc, Px(52, 142, 56, 158), -46, 2);
    const int16_t outside = Element(chart, kKindRect, RectObjectProc, Px(60, 142, 64, 158), -46, 3);
    const int16_t bar = Element(chart, kKindRect, RectObjectProc, Px(50, 50, 80, 60), -11, 1, 1);

    StorePartPosition(1, &box, kLegendBoxRecordId, 1, &row.to);
    const LegendRecord l = Legend(1);
    EXPECT_EQ(RectText(l.bounds), RectText(row.to));
    EXPECT_EQ(l.flags, row.flagsLeft) << "a new size and a new place are the user's";
    // The -1 start values show that the call writes its outputs even when the offset is zero.
    // Reading also uses the offset up, so a caller must keep the first answer for the shift that
    // follows.
    int32_t dh = -1, dv = -1;
    GetPartOffset(1, kLegendBoxRecordId, &dh, &dv);
    EXPECT_EQ(dh, row.dh * 192);
    EXPECT_EQ(dv, row.dv * 192);
    int32_t again = -1, againV = -1;
    GetPartOffset(1, kLegendBoxRecordId, &again, &againV);
    EXPECT_EQ(again, 0) << "once for each store";
    EXPECT_EQ(againV, 0);

    ShiftPartObjects(port_, SubList(chart), dh, dv, nullptr, kLegendBoxRecordId);
    Handle sub = SubList(chart);
    // Compares the object's travel with the offset of this row. In the second row the offset is
    // zero, so the same check says that the legend's objects stayed in place.
    auto moved = [&](int16_t i, LRect was) {
      const LRect b = ObjectRecordAt(sub, i)->bounds;
      return b.left - was.left == dh && b.top - was.top == dv;
    };
    EXPECT_TRUE(moved(legendBox, box));
    EXPECT_TRUE(moved(sample, Px(52, 132, 56, 140)));
    EXPECT_TRUE(moved(name, Px(52, 142, 56, 158)));
    EXPECT_EQ(RectText(ObjectRecordAt(sub, outside)->bounds), RectText(Px(60, 142, 64, 158))) << "an entry not shown";
    EXPECT_EQ(RectText(ObjectRecordAt(sub, bar)->bounds), RectText(Px(50, 50, 80, 60)));
    for (int16_t i : {legendBox, sample, name, outside, bar}) FreeObjectRecord(sub, i);
  }
}

TEST_F(ElementDrag, TheOffsetOfAnotherChartOrPartOrAFailedStoreIsNone) {
  engine_->AddChart(1, 2, 0, Px(40, 40, 80, 120));
  engine_->AddChart(2, 2, 0, Px(140, 40, 180, 120));
  Place(1);
  Place(2);
  const LRect box = Px(50, 130, 70, 160), to = Px(40, 120, 70, 160);
  PutLegend(1, box, 0, 1, 1);
  // The rows ask for another chart, for another part, and for a size key box that has no stored
  // record. A matching request would have given -10 pixels each way, or -1920 units, so zero is a
  // real refusal.
  struct Row {
    int16_t storeChart, storePart, askChart, askPart;
  } rows[] = {{1, kLegendBoxRecordId, 2, kLegendBoxRecordId},
              {1, kLegendBoxRecordId, 1, kOverlayLegendBoxRecordId},
              {1, kSizeKeyBoxRecordId, 1, kSizeKeyBoxRecordId}};
  for (const Row& row : rows) {
    StorePartPosition(row.storeChart, &box, row.storePart, 1, &to);
    int32_t dh = -1, dv = -1;
    GetPartOffset(row.askChart, row.askPart, &dh, &dv);
    EXPECT_EQ(dh, 0) << row.askChart << "," << row.askPart;
    EXPECT_EQ(dv, 0);
  }
}

}  // namespace
