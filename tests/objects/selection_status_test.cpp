// What a page's selection tells the status panes: the name value (kinds, or a chart's kind and
// type) and the size value in the window's units, for each thing that can be selected.
#include "objects/selection_status.h"

#include <gtest/gtest.h>

#include "objects/object_procs.h"
#include "tests/objects/selection_fixture.h"

namespace {

constexpr int32_t kInch = 18432;

int32_t Pack(int32_t high, int32_t low) { return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low)); }

class SelectionStatusTest : public pwtest::PageFixture {
 protected:
  int16_t AddAt(int32_t top, int32_t left, int32_t bottom, int32_t right, uint16_t kind = kKindRect) {
    return Add(LRect{top, left, bottom, right}, kind);
  }
  void Select(int16_t i) {
    At(i)->flags |= kObjSelected;
    UpdateSelectionInfo(port_);
  }
  void MakeCurrentChart(int16_t i) {
    Selection()->chartId = At(i)->chartId;
    Selection()->chartIndex = i;
    Selection()->chartList = pwbytes::ToSlot(list_);
  }
  int32_t Name() { return SelectionNotifyValue(port_, kNotifySelectionName, kNotifySelectionName); }
  int32_t Size(int32_t flags = 0) { return SelectionNotifyValue(port_, kNotifySelectionSize, kNotifySelectionSize | flags); }
};

TEST_F(SelectionStatusTest, NothingSelectedNamesNothingAndMeasuresNothing) {
  AddAt(0, 0, kInch, 2 * kInch);
  EXPECT_EQ(Name(), -1);
  EXPECT_EQ(Size(), 0);
  EXPECT_EQ(Size(kNotifySizeOfChart), 0);
  EXPECT_EQ(Size(kNotifySizeOfObject), 0);
  EXPECT_EQ(SelectionNotifyValue(port_, 5, 5), 0) << "other kinds";
  EXPECT_EQ(SelectionNotifyValue(nullptr, kNotifySelectionName, 4), -1) << "no port";
}

// Width in the low half, height in the high half, hundredths of the window's unit.
TEST_F(SelectionStatusTest, OneObjectIsNamedByItsKindAndMeasuredInTheWindowsUnits) {
  const int16_t r = AddAt(kInch, kInch, kInch + kInch / 2, kInch + 2 * kInch + kInch / 4);
  Select(r);
  EXPECT_EQ(Name(), Pack(kKindRect, kKindRect));
  const struct {
    uint8_t unit;
    int32_t width, height;
  } rows[] = {{0, 225, 50}, {1, 571, 127}, {2, 16200, 3600}, {3, 1350, 300}, {4, 1267, 282}};
  for (const auto& row : rows) {
    Record()->displayUnit = row.unit;
    EXPECT_EQ(Size(), Pack(row.height, row.width)) << int(row.unit);
    EXPECT_EQ(Size(kNotifySizeOfObject), Pack(row.height, row.width)) << int(row.unit);
  }
}

// Points past 655.35 of a unit would not fit a half: the value stops there instead of turning
// into a negative size.
TEST_F(SelectionStatusTest, ALengthPastTheHalfsRangeStopsAtItsTop) {
  const int16_t r = AddAt(0, 0, 10 * kInch, kInch);
  Select(r);
  Record()->displayUnit = 2;  // points: 720 high
  EXPECT_EQ(Size(), Pack(65535, 7200));
}

TEST_F(SelectionStatusTest, SeveralObjectsAreNamedAsSeveralAndMeasuredTogether) {
  const int16_t a = AddAt(0, 0, kInch, kInch);
  const int16_t b = AddAt(2 * kInch, 3 * kInch, 3 * kInch, 4 * kInch, kKindOval);
  At(a)->flags |= kObjSelected;
  Select(b);
  EXPECT_EQ(Name(), Pack(255, 255));
  EXPECT_EQ(Size(), Pack(300, 400));
  EXPECT_EQ(Size(kNotifySizeOfObject), Pack(100, 100)) << "the first selected object alone";
  // A chart that was current when the others joined it stays current, but the selection is all.
  At(a)->kind = kKindChart;
  At(a)->chartId = 3;
  MakeCurrentChart(a);
  EXPECT_EQ(Size(), Pack(300, 400));
  EXPECT_EQ(Size(kNotifySizeOfChart), Pack(100, 100)) << "the current chart alone";
}

// A chart is named by its chart type; its size is the current element's: a picked element of
// the chart, else the chart.
TEST_F(SelectionStatusTest, AChartIsNamedByItsTypeAndMeasuredByItsCurrentElement) {
  const int16_t c = AddAt(0, 0, 3 * kInch, 4 * kInch, kKindChart);
  At(c)->chartId = 7;
  At(c)->chartPart = 2;
  Select(c);
  MakeCurrentChart(c);
  for (const uint16_t kind : {kKindChart, kKindChart3D, kKindChartMultiples}) {
    At(c)->kind = kind;
    EXPECT_EQ(Name(), Pack(kind, 2)) << kind;
    EXPECT_EQ(Size(), Pack(300, 400)) << kind;
    EXPECT_EQ(Size(kNotifySizeOfChart), Pack(300, 400)) << kind;
  }
  At(c)->kind = kKindChart;
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  const int16_t title = Add(LRect{0, kInch, kInch / 2, 3 * kInch}, kKindChartText, RectObjectProc, sub);
  At(c)->data = pwbytes::ToSlot(sub);
  At(c)->flags |= kObjHasSubList;
  Selection()->elementIndex = title;
  EXPECT_EQ(Size(), Pack(50, 200)) << "the picked title";
  EXPECT_EQ(Size(kNotifySizeOfChart), Pack(300, 400)) << "the chart itself";
  EXPECT_EQ(Name(), Pack(kKindChart, 2)) << "the chart still names the selection";
  // Deselected and no longer current: nothing to name or measure.
  At(c)->flags &= ~kObjSelected;
  UpdateSelectionInfo(port_);
  Selection()->chartId = Selection()->chartIndex = Selection()->elementIndex = -1;
  EXPECT_EQ(Name(), -1);
  EXPECT_EQ(Size(), 0);
}

// Chart kinds without a type of their own (the empty charts) are named by their kind.
TEST_F(SelectionStatusTest, AnEmptyChartIsNamedByItsKind) {
  const int16_t c = AddAt(0, 0, kInch, kInch, kKindEmptyChart);
  At(c)->chartPart = 2;
  Select(c);
  EXPECT_EQ(Name(), Pack(kKindEmptyChart, kKindEmptyChart));
}

}  // namespace
