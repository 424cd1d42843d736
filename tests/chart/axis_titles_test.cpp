// Axis titles refreshed from their links, the axis a slot titles, the 3D title instances and the
// writing of a title back through its link.
#include "chart/axis_titles.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::AxisBytes;

// Titles are reached in two ways here: PutLink stores a link under a slot in the chart's range
// block, while PutTitle and Title write and read the title record of an axis. With the chart Make
// builds, slot 0 titles axis 3, slot 1 axis 1 and slot 2 axis 5, so a test puts a link by slot and
// checks the result by axis.
class AxisTitles : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type = 2, uint32_t flags = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.seriesCount = 2;
    chart.pointCount = 3;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    // Flag 0x4 on axis 1 is what gives slot 0 axis 3 for type 2; without it slot 0 would title
    // axis 1, as the table of cases below shows.
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.flags = 0x4})), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({})), kStatusOK);
  }
  void PutLink(int16_t slot, int16_t kind, int16_t sheet, int32_t row, int32_t column,
               const std::u16string& text = u"") {
    TitleLink link{};
    link.kind = kind;
    link.sheetId = sheet;
    link.cells[0] = row;
    link.cells[1] = column;
    // Copies at most 63 characters; the link starts zeroed, so a shorter text is ended by the
    // zeros after it.
    for (size_t i = 0; i < text.size() && i < 63; ++i) link.text[i] = text[i];
    // Comes before the store call, which uses the current chart's rangeBlock.
    ASSERT_EQ(FindChartRangeBlock(), kStatusOK);
    ASSERT_EQ(KeyedStorePut(CurrentChart().dataRangeStore, CurrentChart().rangeBlock,
                            int16_t(kTitleLinkKey + slot), &link, sizeof link),
              kStatusOK);
  }
  void PutTitle(int16_t axis, const std::u16string& text) {
    RecordBytes title(kAxisTitleRecordSize);
    // The text starts at byte 40 with two bytes a character, so character 3 goes to byte 46. The
    // length is not checked: keep the text within the record.
    for (size_t i = 0; i < text.size(); ++i) title.I16(int32_t(40 + 2 * i), int16_t(text[i]));
    ASSERT_EQ(harness().PutRecord(kAxisTitleRecordId, axis, 0, title), kStatusOK);
  }
  static std::u16string Title(int16_t axis) {
    AxisTitleRecord title{};
    if (GetChartRecord(kAxisTitleRecordId, axis, 0, &title, sizeof title) != kStatusOK) return u"<none>";
    char16_t text[65] = {};
    std::memcpy(text, title.text, sizeof title.text);
    return text;
  }
  int16_t lastId_ = 0;
};

TEST_F(AxisTitles, LinksFillTheTitlesOfTheirAxes) {
  Make();
  PutLink(0, kTitleLinkTextKind, 0, 0, 0, u"Months");
  // PutLink keeps 63 of the 70 letters, and all 63 must arrive in the title of axis 1.
  PutLink(1, kTitleLinkTextKind, 0, 0, 0, std::u16string(70, u'y'));
  harness().sheet().PutNumber(4, 2, 3.5);
  PutLink(2, 1, harness().sheetId(), 4, 2);
  ASSERT_EQ(RefreshAxisTitles(), kStatusOK);
  EXPECT_EQ(Title(3), u"Months");
  EXPECT_EQ(Title(1), std::u16string(63, u'y'));
  EXPECT_EQ(Title(5), u"3.5");
  // A yes or no, not a count: three links are stored and the answer is 1.
  EXPECT_EQ(HasTitleLinks(), 1);
}

TEST_F(AxisTitles, ALinkToADeletedSheetGoesAndAnEmptyCellChangesNothing) {
  Make();
  PutTitle(3, u"Kept");
  PutTitle(1, u"Also kept");
  // No sheet 99 is set up here, so the refresh drops this link but leaves the title of axis 3
  // alone.
  PutLink(0, 3, 99, 0, 0);
  // Nothing was written to this cell: both the link and the old title stay.
  PutLink(1, 1, harness().sheetId(), 7, 7);
  ASSERT_EQ(RefreshAxisTitles(), kStatusOK);
  EXPECT_EQ(Title(3), u"Kept");
  EXPECT_EQ(Title(1), u"Also kept");
  EXPECT_EQ(KeyedStoreFind(CurrentChart().dataRangeStore, CurrentChart().rangeBlock, kTitleLinkKey), 0);
  EXPECT_NE(KeyedStoreFind(CurrentChart().dataRangeStore, CurrentChart().rangeBlock, kTitleLinkKey + 1), 0);
  ASSERT_EQ(ClearAxisTitles(), kStatusOK);
  EXPECT_EQ(HasTitleLinks(), 0);
  EXPECT_EQ(Title(3), u"<none>");
}

TEST_F(AxisTitles, TheAxisOfASlotByTypeAndMarks) {
  struct Case {
    int16_t type;
    int16_t ternary;  // record 132, 0 none
    uint32_t flags1, flags3, flags5;
    int16_t slot0, slot1, slot2;
  };
  // In the first row 0x4 on axis 1 gives slots 3, 1, 5; in the third, without it, slots 0 and 1
  // both give axis 1. Type 33 swaps the first two slots of type 2.
  const Case cases[] = {
      {2, 0, 0x4, 0, 0, 3, 1, 5},      {2, 0, 0x4, 0x8, 0x4, 3, 1, 5},
      {2, 0, 0, 0, 0, 1, 1, 5},        {33, 0, 0x4, 0, 0, 1, 3, 5},
      {30, 4, 0, 0, 0, 5, 3, 1},       {42, 0, 0, 0, 0, 5, 5, 5},
  };
  for (const Case& c : cases) {
    Make(c.type);
    if (c.ternary) {
      ASSERT_EQ(harness().PutRecord(kTernaryTitleRecordId, 0, 0, RecordBytes(8).I16(0, c.ternary)), kStatusOK);
    }
    // The type and flags are read from this block, not from the stored chart: Make stores 0x4 for
    // axis 1 every time, yet the third row's 0 changes the answer. Axis records follow the chart
    // record by axis number, with the flags at byte 32 of each.
    uint8_t block[kChartAndAxisBlockSize] = {};
    pwbytes::PutU16LE(block, uint16_t(c.type));
    pwbytes::PutU32LE(block + kChartRecord1Size + kAxisRecordSize * 1 + 32, c.flags1);
    pwbytes::PutU32LE(block + kChartRecord1Size + kAxisRecordSize * 3 + 32, c.flags3);
    pwbytes::PutU32LE(block + kChartRecord1Size + kAxisRecordSize * 5 + 32, c.flags5);
    EXPECT_EQ(GetTitleAxis(block, 0), c.slot0) << c.type;
    EXPECT_EQ(GetTitleAxis(block, 1), c.slot1) << c.type;
    EXPECT_EQ(GetTitleAxis(block, 2), c.slot2) << c.type;
  }
}

TEST_F(AxisTitles, NewThreeDTitlesShowTheirFirstTwoInstances) {
  Make();
  // Every default has bit 0 set, so a clear bit on keys 5 and 7 afterwards is the work of
  // Set3DAxisTitleText.
  for (int16_t key : {6, 8, 5, 7})
    harness().SetDefault(-302, key, 0, RecordBytes(kTitleRecord3DSize).U32(32, 1));
  uint8_t block[kChartAndAxisBlockSize] = {};
  pwbytes::PutU16LE(block, 16);
  CellRecord cell;
  cell.SetText(u"Depth", 5);
  ASSERT_EQ(Set3DAxisTitleText(block, 0, &cell), 0);
  const int16_t keys[4] = {6, 8, 5, 7};
  for (int k = 0; k < 4; ++k) {
    uint8_t record[kTitleRecord3DSize] = {};
    ASSERT_EQ(GetChartRecord(-302, keys[k], 0, record, sizeof record), kStatusOK);
    EXPECT_EQ(pwbytes::GetU32LE(record + 32) & 1, k < 2 ? 1u : 0u) << k;
    EXPECT_EQ(pwbytes::GetU16LE(record + 50), 6);
    // Only key 8 gets bit 0 in its -270 record, so it is the one key with the bit set in both
    // records when the text is read back.
    ASSERT_EQ(harness().PutRecord(-270, keys[k], 0, RecordBytes(52).U32(32, k == 1 ? 1 : 0)), kStatusOK);
  }
  char16_t text[64];
  EXPECT_EQ(Get3DAxisTitleText(block, 0, text), 1);
  EXPECT_EQ(std::u16string(text), u"Depth");
  // Nothing was written for 2, so no title is found.
  EXPECT_EQ(Get3DAxisTitleText(block, 2, text), 0);
}

TEST_F(AxisTitles, WritingATitleGoesThroughItsLink) {
  Make();
  PutLink(1, 1, harness().sheetId(), 2, 3);
  PutLink(0, kTitleLinkTextKind, 0, 0, 0, u"Old");
  // WriteTitleText takes the axis, not the slot: axis 1 leads to slot 1, whose link names a cell,
  // so the text lands in the sheet.
  EXPECT_EQ(WriteTitleText(1, u"Speed"), 1);
  EXPECT_EQ(harness().sheet().TextAt(2, 3), u"Speed");
  // Axis 3 leads to slot 0, whose link holds its own text, so "Old" is replaced inside the link.
  EXPECT_EQ(WriteTitleText(3, u"Time"), 1);
  TitleLink link{};
  ASSERT_EQ(KeyedStoreGet(CurrentChart().dataRangeStore, CurrentChart().rangeBlock, kTitleLinkKey, &link,
                          sizeof link),
            kStatusOK);
  EXPECT_EQ(std::u16string(link.text), u"Time");
  EXPECT_EQ(WriteTitleText(5, u"None"), 0);  // slot 2 has no link
}

}  // namespace
