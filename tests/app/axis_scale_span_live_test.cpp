// The program started as pw7 starts with the sample's column chart selected by a click: グラフ ›
// 軸 › 値 (Y), the automatic choices of the scale switched off, a fixed interval and ends typed
// and OK pressed. Ends so far apart for their interval that the axis would need more ticks than a
// chart can hold are refused with the message for an axis range that cannot be set, the sheet
// stays open (OK pressed again refuses them again), and the chart keeps its scale of before;
// ordinary ends are taken as they stand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/commands.h"
#include "tests/app/axis_sheet_live.h"
#include "ui/axis/axis_value.h"

namespace {

using V = CAxisValue;

const QString kRangeRefused =
    QString::fromUtf8("軸の値の範囲を変更できません。データセットを小さくするか、範囲外の値を変更してください。");

struct Case {
  const char* minimum;
  const char* maximum;
  const char* major;
  const char* minor;
  bool taken;
};
const Case kCases[] = {
    {"0", "99999999999", "10", "2", false},
    {"-1e308", "1e308", "10", "2", false},
    {"0", "1e6", "1", "1", false},
    {"-5", "5", "0.0001", "1", false},
    {"0", "40000", "1", "2", false},
    {"0", "60000", "1", "1", false},
    {"0", "30000", "1", "1", true},
    {"0", "1000", "100", "5", true},
    {"0", "5000", "10", "2", true},
};

class AxisScaleSpanLive : public pwtest::AxisSheetLive {};

TEST_F(AxisScaleSpanLive, EndsTooFarApartForTheirIntervalAreRefusedAndTheChartKeepsItsScale) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.minimum) + ".." + c.maximum + " by " + c.major);
    const ChartAttrRequest before = Read(chartId, 1, 0x5);
    const size_t asked = boxes_.size();
    bool refusedOpen = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      for (int id : {V::kIdAutoMinimum, V::kIdAutoMaximum, V::kIdAutoMajor, V::kIdAutoMinor}) Uncheck(page, id);
      Type(page, V::kIdMajor, c.major);
      Type(page, V::kIdMinor, c.minor);
      Type(page, V::kIdMinimum, c.minimum);
      Type(page, V::kIdMaximum, c.maximum);
      QPushButton* ok = sheet->GetButton(IDOK);
      ASSERT_NE(ok, nullptr);
      QTest::mouseClick(ok, Qt::LeftButton);
      Settle();
      refusedOpen = sheet->GetSafeWidget()->isVisible();
      if (!refusedOpen) return;
      Shot(sheet, "axis_scale_span_refused");
      auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      EXPECT_TRUE(focus == page->GetDlgItem(V::kIdMaximum) || focus == page->GetDlgItem(V::kIdMinimum) ||
                  focus == page->GetDlgItem(V::kIdMajor))
          << "the focus is back in a field of the scale";
      // Pressed again, OK checks the same values again instead of taking them.
      QTest::mouseClick(ok, Qt::LeftButton);
      Settle();
      refusedOpen = sheet->GetSafeWidget()->isVisible();
      if (!refusedOpen) return;
      QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
      Settle();
    }));
    std::vector<QString> said;
    for (size_t i = asked; i < boxes_.size(); ++i) said.push_back(QString::fromStdString(boxes_[i]));
    const ChartAttrRequest after = Read(chartId, 1, 0x5);
    if (c.taken) {
      EXPECT_FALSE(refusedOpen) << "OK closes the sheet";
      EXPECT_TRUE(said.empty()) << said.front().toStdString();
      EXPECT_EQ(RecordDouble(after, 56), QString::fromLatin1(c.minimum).toDouble());
      EXPECT_EQ(RecordDouble(after, 40), QString::fromLatin1(c.maximum).toDouble());
      EXPECT_EQ(RecordDouble(after, 72), QString::fromLatin1(c.major).toDouble());
      continue;
    }
    EXPECT_TRUE(refusedOpen) << "the sheet stays open for another value";
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], kRangeRefused);
    EXPECT_EQ(said[1], kRangeRefused);
    EXPECT_TRUE(Scale(after) == Scale(before)) << "the chart keeps its scale: max " << RecordDouble(after, 40);
    ASSERT_EQ(SelectFirstChart(), chartId);
  }
}

// Ends fixed and taken first, then an interval typed alone: an interval too fine for those ends
// is refused the same way; 元に戻す afterwards takes back the interval last taken.
TEST_F(AxisScaleSpanLive, AnIntervalTooFineForTheFixedEndsIsRefusedAndUndoGivesTheLastTakenScale) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    for (int id : {V::kIdAutoMinimum, V::kIdAutoMaximum, V::kIdAutoMajor, V::kIdAutoMinor}) Uncheck(page, id);
    Type(page, V::kIdMinimum, "0");
    Type(page, V::kIdMaximum, "1000");
    Type(page, V::kIdMajor, "100");
    Type(page, V::kIdMinor, "2");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
  }));
  ASSERT_EQ(RecordDouble(Read(chartId, 1, 0x5), 40), 1000.0);
  const struct {
    const char* major;
    const char* minor;
    bool taken;
  } cases[] = {{"0.001", "1", false}, {"0.01", "5", false}, {"50", "2", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.major) + " with " + c.minor);
    ASSERT_EQ(SelectFirstChart(), chartId);
    const ChartAttrRequest before = Read(chartId, 1, 0x5);
    const size_t asked = boxes_.size();
    bool refusedOpen = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      Type(page, V::kIdMajor, c.major);
      Type(page, V::kIdMinor, c.minor);
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      Settle();
      refusedOpen = sheet->GetSafeWidget()->isVisible();
      if (!refusedOpen) return;
      EXPECT_EQ(QApplication::focusWidget(), page->GetDlgItem(V::kIdMajor)) << "the focus is back in the interval";
      QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
      Settle();
    }));
    std::vector<QString> said;
    for (size_t i = asked; i < boxes_.size(); ++i) said.push_back(QString::fromStdString(boxes_[i]));
    if (c.taken) {
      EXPECT_FALSE(refusedOpen);
      EXPECT_TRUE(said.empty()) << said.front().toStdString();
      EXPECT_EQ(RecordDouble(Read(chartId, 1, 0x5), 72), 50.0);
      continue;
    }
    EXPECT_TRUE(refusedOpen) << "the sheet stays open for another value";
    ASSERT_EQ(said.size(), 1u) << said.back().toStdString();
    EXPECT_EQ(said[0], kRangeRefused);
    EXPECT_TRUE(Scale(Read(chartId, 1, 0x5)) == Scale(before)) << "the chart keeps its scale";
  }
  // The last step is the interval taken, whatever the refused ones left.
  const size_t asked = boxes_.size();
  ASSERT_EQ(SelectFirstChart(), chartId);
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  Settle();
  EXPECT_EQ(boxes_.size(), asked) << "元に戻す says nothing: " << boxes_.back();
  const ChartAttrRequest undone = Read(chartId, 1, 0x5);
  EXPECT_EQ(RecordDouble(undone, 72), 100.0) << "元に戻す gives the interval of before";
  EXPECT_EQ(RecordDouble(undone, 40), 1000.0);
}

}  // namespace
