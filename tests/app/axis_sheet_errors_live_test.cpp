// The program started as pw7 starts with the sample's column chart selected by a click: グラフ ›
// 軸 › 値 (Y) and the value page's scale worked with real keys and clicks where the chart cannot
// take it. A refused value is told once, in Japanese, the sheet stays open on it, and neither the
// chart nor the undo list changes; a value taken is one step of the undo list, which 元に戻す
// takes back; 適用 then キャンセル leaves the chart and the list as before the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "core/bridges.h"
#include "model/chart_request_services.h"
#include "tests/app/axis_sheet_live.h"
#include "ui/axis/axis_break.h"
#include "ui/axis/axis_page.h"
#include "ui/axis/axis_value.h"

namespace {

using V = CAxisValue;

const char* const kRangeRefused = "軸の値の範囲を変更できません。データセットを小さくするか、範囲外の値を変更してください。";
const char* const kAxisError = "軸の一般エラーが発生しました。";

// The chart's drawing failing once, told as the drawing tells an axis it cannot scale: what the
// page's own write of the secondary axis switch meets when the chart cannot be drawn with it.
ChartRequestServices gFailingOnce;
bool (*gRealRegenerate)(GrafPtr, int16_t, bool) = nullptr;
PWStatus (*gRealLastStatus)() = nullptr;
bool gFailNext = false;
PWStatus gFailed = 0;
bool RegenerateFailingOnce(GrafPtr port, int16_t chartId, bool refuseWithShift) {
  gFailed = 0;
  if (!gFailNext) return gRealRegenerate(port, chartId, refuseWithShift);
  gFailNext = false;
  gFailed = 4013;
  ShowErrorMessage(11, gFailed);
  return false;
}
PWStatus LastStatusFailingOnce() { return gFailed ? gFailed : gRealLastStatus(); }

class AxisSheetErrorsLive : public pwtest::AxisSheetLive {
 protected:
  void ClickRadio(CPropertyPage* page, int id) {
    auto* radio = qobject_cast<QRadioButton*>(page->GetDlgItem(id));
    ASSERT_NE(radio, nullptr) << id;
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    Settle();
    EXPECT_TRUE(radio->isChecked()) << id;
  }
  // The axis selector's second entry chosen with the list's arrow, the keys and Return.
  void SelectSecondary(CPropertyPage* page) {
    auto* selector = qobject_cast<QComboBox*>(page->GetDlgItem(CAxisPage::kIdAxisSelector));
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(selector->isVisible());
    QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() - 4, selector->height() / 2));
    QAbstractItemView* popup = selector->view();
    ASSERT_TRUE(WaitFor([popup] { return popup->isVisible(); }));
    QTest::keyClick(popup, Qt::Key_Home);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    WaitFor([popup] { return !popup->isVisible(); });
    Settle();
    ASSERT_EQ(selector->currentIndex(), 1);
  }
  // The messages shown since `from`.
  std::vector<std::string> Said(size_t from) const {
    return std::vector<std::string>(boxes_.begin() + std::ptrdiff_t(std::min(from, boxes_.size())), boxes_.end());
  }
  static std::string Joined(const std::vector<std::string>& said) {
    std::string out;
    for (const std::string& s : said) out += "[" + s + "]";
    return out;
  }
  // What a refused change left: the messages told, whether the sheet stayed open, the chart's
  // axis and the undo list's length.
  struct Refusal {
    std::vector<std::string> said;
    bool open = false;
    ChartAttrRequest chart;
    int steps = -1;
  };
  // Told once in these words, the sheet open on what was typed, the chart's scale and the undo
  // list as they were before it.
  static void ExpectRefused(const Refusal& seen, const std::string& words, const ChartAttrRequest& before, int steps,
                            const char* openOn) {
    EXPECT_EQ(seen.said, std::vector<std::string>{words}) << Joined(seen.said);
    EXPECT_TRUE(seen.open) << "the sheet stays open on " << openOn;
    EXPECT_TRUE(Scale(seen.chart) == Scale(before)) << "the chart keeps its scale";
    EXPECT_EQ(seen.steps, steps) << "a refused change is no step";
  }
  // 軸ブレーク's switch on, clicked as a person does where it is off.
  void UseBreak(CPropertyPage* page) {
    auto* use = qobject_cast<QCheckBox*>(page->GetDlgItem(CAxisBreakPage::kIdUseBreak));
    ASSERT_NE(use, nullptr);
    if (!use->isChecked()) QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(4, use->height() / 2));
    Settle();
    ASSERT_TRUE(use->isChecked());
  }
};

// Fixed ends too far apart for their interval, pressed with 適用 or with OK: one message, the
// sheet open on the value, the chart and the undo list as they were. OK after the refusal, with
// an end the chart takes, closes the sheet with one step that 元に戻す takes back.
TEST_F(AxisSheetErrorsLive, ARefusedScaleIsToldOnceAndLeavesNoStepAndOkAfterItTakesOne) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  for (int button : {int(ID_APPLY_NOW), int(IDOK)}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "適用");
    ASSERT_EQ(SelectFirstChart(), chartId);
    const ChartAttrRequest before = Read(chartId, 1, 0x5);
    const int steps = UndoSteps();
    bool closed = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      for (int id : {V::kIdAutoMinimum, V::kIdAutoMaximum, V::kIdAutoMajor, V::kIdAutoMinor}) Uncheck(page, id);
      Type(page, V::kIdMajor, "10");
      Type(page, V::kIdMinor, "2");
      Type(page, V::kIdMinimum, "0");
      Type(page, V::kIdMaximum, "99999999999");
      size_t asked = boxes_.size();
      Press(sheet, button);
      ExpectRefused({Said(asked), sheet->GetSafeWidget()->isVisible(), Read(chartId, 1, 0x5), UndoSteps()},
                    kRangeRefused, before, steps, "the value");
      Shot(sheet, "axis_errors_refused");
      asked = boxes_.size();
      Type(page, V::kIdMaximum, "1000");
      Press(sheet, IDOK);
      EXPECT_EQ(Said(asked), std::vector<std::string>{}) << Joined(Said(asked));
      closed = !sheet->GetSafeWidget()->isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(RecordDouble(Read(chartId, 1, 0x5), 40), 1000.0);
    EXPECT_EQ(UndoSteps(), steps + 1) << "one step for the change taken";
    ASSERT_EQ(SelectFirstChart(), chartId);
    const size_t asked = boxes_.size();
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
    Settle();
    EXPECT_EQ(Said(asked), std::vector<std::string>{}) << Joined(Said(asked));
    EXPECT_TRUE(Scale(Read(chartId, 1, 0x5)) == Scale(before)) << "元に戻す gives the scale of before";
    EXPECT_EQ(UndoSteps(), steps);
  }
}

// 適用 of a scale the chart takes, then キャンセル: the chart and the undo list of before.
TEST_F(AxisSheetErrorsLive, ApplyThenCancelLeavesTheChartAndTheUndoListAsBefore) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  const ChartAttrRequest before = Read(chartId, 1, 0x5);
  const int steps = UndoSteps();
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    for (int id : {V::kIdAutoMinimum, V::kIdAutoMaximum}) Uncheck(page, id);
    Type(page, V::kIdMinimum, "0");
    Type(page, V::kIdMaximum, "500");
    Press(sheet, ID_APPLY_NOW);
    EXPECT_EQ(RecordDouble(Read(chartId, 1, 0x5), 40), 500.0) << "適用 draws the scale";
    EXPECT_EQ(UndoSteps(), steps + 1);
    Press(sheet, IDCANCEL);
  }));
  EXPECT_TRUE(Scale(Read(chartId, 1, 0x5)) == Scale(before)) << "キャンセル gives the scale of before";
  EXPECT_EQ(UndoSteps(), steps) << "and leaves no step";
  EXPECT_TRUE(boxes_.empty()) << Joined(boxes_);
}

// An axis break whose own interval is too fine for the span beyond it: the value page does not
// see it, the chart's drawing refuses it. That is told once, the sheet stays open on its edits
// (OK too), and the chart and the undo list stay as they were; キャンセル then leaves them so.
TEST_F(AxisSheetErrorsLive, AScaleTheChartCannotBeDrawnWithIsToldOnceAndKeepsTheSheetAndTheChart) {
  using K = CAxisBreakPage;
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  for (int button : {int(ID_APPLY_NOW), int(IDOK)}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "適用");
    ASSERT_EQ(SelectFirstChart(), chartId);
    const ChartAttrRequest before = Read(chartId, 1, 0x7);
    const int steps = UndoSteps();
    std::vector<std::string> said;
    bool open = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("軸ブレーク"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      ASSERT_NO_FATAL_FAILURE(UseBreak(page));
      Type(page, K::kIdStart, "10");
      Type(page, K::kIdEnd, "20");
      Uncheck(page, K::kIdAutoMajor);
      Uncheck(page, K::kIdAutoMinor);
      Type(page, K::kIdMajor, "0.0001");
      Type(page, K::kIdMinor, "200");
      const size_t asked = boxes_.size();
      Press(sheet, button);
      said = Said(asked);
      open = sheet->GetSafeWidget()->isVisible();
      Shot(sheet, "axis_errors_not_drawn");
      EXPECT_EQ(UndoSteps(), steps) << "no step for a change not taken";
      if (open) Press(sheet, IDCANCEL);
    }));
    // Told with the chart's own words for an axis it cannot scale, not as an unknown error.
    const ChartAttrRequest after = Read(chartId, 1, 0x7);
    ExpectRefused({said, open, after, UndoSteps()}, std::string(kRangeRefused) + "\n\n[4013]", before, steps,
                  "its edits");
    EXPECT_EQ(std::memcmp(after.recM318, before.recM318, sizeof before.recM318), 0) << "and its break";
  }
  // Nothing after: the chart is drawn from settings it can be drawn with.
  ASSERT_EQ(SelectFirstChart(), chartId);
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")));
  Settle();
  EXPECT_EQ(boxes_.size(), 2u) << Joined(boxes_);
}

// The interval's field: a value below the smallest interval, or none, is told and the smallest
// one offered in the field; the interval the chart then gets is the one the field shows.
TEST_F(AxisSheetErrorsLive, AnIntervalBelowTheSmallestIsToldAndTheFieldShowsWhatTheChartGets) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  const struct {
    const char* typed;
    bool told;
    const char* shown;
  } cases[] = {{"0", true, "0.000100"}, {"0.00001", true, "0.000100"}, {"-3", true, "0.000100"},
               {"abc", true, "0.000100"}, {"1e999", true, "0.000100"}, {"0.5", false, "0.5"}};
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    for (int id : {V::kIdAutoMinimum, V::kIdAutoMaximum, V::kIdAutoMajor, V::kIdAutoMinor}) Uncheck(page, id);
    Type(page, V::kIdMinor, "1");
    Type(page, V::kIdMinimum, "0");
    Type(page, V::kIdMaximum, "2");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      const size_t asked = boxes_.size();
      Type(page, V::kIdMajor, c.typed);
      EXPECT_EQ(Said(asked), c.told ? std::vector<std::string>{kAxisError} : std::vector<std::string>{})
          << Joined(Said(asked));
      EXPECT_EQ(page->GetDlgItemText(V::kIdMajor).toStdString(), c.shown);
      if (c.told) {
        EXPECT_EQ(QApplication::focusWidget(), page->GetDlgItem(V::kIdMajor)) << "the focus stays";
      }
    }
    // The smallest interval offered, then OK: the chart gets what the field shows.
    Type(page, V::kIdMajor, "0");
    const size_t asked = boxes_.size();
    Press(sheet, IDOK);
    EXPECT_EQ(Said(asked), std::vector<std::string>{}) << Joined(Said(asked));
  }));
  EXPECT_DOUBLE_EQ(RecordDouble(Read(chartId, 1, 0x5), 72), 0.0001);
}

// An interval typed and OK pressed with Enter, the focus still in its field: the chart gets it.
TEST_F(AxisSheetErrorsLive, AnIntervalTypedAndEnterPressedReachesTheChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  bool closed = false;
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    Uncheck(page, V::kIdAutoMajor);
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(V::kIdMajor));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("25"));
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    closed = !sheet->GetSafeWidget()->isVisible();
  }));
  EXPECT_TRUE(closed);
  EXPECT_EQ(RecordDouble(Read(chartId, 1, 0x5), 72), 25.0);
  EXPECT_TRUE(boxes_.empty()) << Joined(boxes_);
}

// A logarithmic scale: an end of 0 or below is told, the end the axis takes instead is offered in
// the field and the sheet stays open; OK then takes what the field shows.
TEST_F(AxisSheetErrorsLive, ALogarithmicEndAtOrBelowZeroIsToldAndTheEndTakenInsteadShown) {
  const struct {
    const char* typed;
    bool maximum;
    const char* offered;
  } cases[] = {{"0", false, "1"}, {"-5", false, "1"}, {"-1", true, "100"}};
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.maximum ? " as maximum" : " as minimum"));
    ASSERT_EQ(SelectFirstChart(), chartId);
    const int steps = UndoSteps();
    std::vector<std::string> said;
    QString shown;
    bool closed = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      ClickRadio(page, V::kIdLogarithmic);
      const int id = c.maximum ? V::kIdMaximum : V::kIdMinimum;
      Uncheck(page, c.maximum ? V::kIdAutoMaximum : V::kIdAutoMinimum);
      Type(page, id, c.typed);
      const size_t asked = boxes_.size();
      Press(sheet, IDOK);
      said = Said(asked);
      shown = page->GetDlgItemText(id);
      if (!sheet->GetSafeWidget()->isVisible()) return;
      Press(sheet, IDOK);
      closed = !sheet->GetSafeWidget()->isVisible();
    }));
    EXPECT_EQ(said, std::vector<std::string>{kAxisError}) << Joined(said);
    EXPECT_EQ(shown.toStdString(), c.offered);
    EXPECT_TRUE(closed) << "OK takes the end offered";
    const ChartAttrRequest after = Read(chartId, 1, 0x5);
    EXPECT_EQ(RecordDouble(after, c.maximum ? 40 : 56), std::log10(QString::fromLatin1(c.offered).toDouble()));
    EXPECT_EQ(UndoSteps(), steps + 1);
  }
}

// Fixed ends typed with the minimum above the maximum, on a linear and on a logarithmic scale: the
// message for an axis range that cannot be set, the sheet open with the focus in the end typed,
// the chart and the undo list as they were; ends in order are taken.
TEST_F(AxisSheetErrorsLive, AFixedMinimumAboveTheFixedMaximumIsRefused) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  const struct {
    const char *minimum, *maximum;
    bool log, taken;
  } cases[] = {{"100", "50", false, false}, {"100", "10", true, false}, {"60", "59.5", false, false},
               {"10", "1000", true, true},  {"20", "90", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.minimum) + ".." + c.maximum + (c.log ? " log" : ""));
    ASSERT_EQ(SelectFirstChart(), chartId);
    const ChartAttrRequest before = Read(chartId, 1, 0x5);
    const int steps = UndoSteps();
    std::vector<std::string> said;
    bool open = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      ClickRadio(page, c.log ? V::kIdLogarithmic : V::kIdLinear);
      for (int id : {V::kIdAutoMinimum, V::kIdAutoMaximum}) Uncheck(page, id);
      Type(page, V::kIdMinimum, c.minimum);
      Type(page, V::kIdMaximum, c.maximum);
      const size_t asked = boxes_.size();
      Press(sheet, IDOK);
      said = Said(asked);
      open = sheet->GetSafeWidget()->isVisible();
      if (!open) return;
      EXPECT_EQ(QApplication::focusWidget(), page->GetDlgItem(V::kIdMaximum)) << "the focus is in the end typed";
      Press(sheet, IDCANCEL);
    }));
    const ChartAttrRequest after = Read(chartId, 1, 0x5);
    if (c.taken) {
      EXPECT_FALSE(open);
      EXPECT_TRUE(said.empty()) << Joined(said);
      const double low = QString::fromLatin1(c.minimum).toDouble(), high = QString::fromLatin1(c.maximum).toDouble();
      EXPECT_EQ(RecordDouble(after, 56), c.log ? std::log10(low) : low);
      EXPECT_EQ(RecordDouble(after, 40), c.log ? std::log10(high) : high);
      EXPECT_EQ(UndoSteps(), steps + 1);
      continue;
    }
    ExpectRefused({said, open, after, UndoSteps()}, kRangeRefused, before, steps, "the ends");
  }
}

// The secondary axis switched on over a date scale is written by the value page itself on 適用,
// before the sheet writes: when the chart cannot be drawn with it, that is told once, the sheet
// stays open on the switch and no step is left; 適用 again, drawn, takes one step.
TEST_F(AxisSheetErrorsLive, ASecondaryAxisSwitchTheChartCannotBeDrawnWithIsToldAndLeavesNoStep) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  const ChartAttrRequest before = Read(chartId, 1, 0x5);
  const int steps = UndoSteps();
  const ChartRequestServices* installed = &GetChartRequestServices();
  gRealRegenerate = installed->regenerateChartNow;
  gRealLastStatus = installed->lastRegenerationStatus;
  gFailingOnce = *installed;
  gFailingOnce.regenerateChartNow = RegenerateFailingOnce;
  gFailingOnce.lastRegenerationStatus = LastStatusFailingOnce;
  SetChartRequestServices(&gFailingOnce);
  struct Restore {
    const ChartRequestServices* services;
    ~Restore() {
      SetChartRequestServices(services);
      gFailNext = false;
    }
  } restore{installed};
  std::vector<std::string> refused, taken;
  bool open = false;
  int stepsRefused = -1, stepsTaken = -1;
  ChartAttrRequest afterRefused;
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    SelectSecondary(page);
    auto* shown = qobject_cast<QCheckBox*>(page->GetDlgItem(CAxisPage::kIdShowSecondary));
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->isChecked());
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, shown->height() / 2));
    Settle();
    ASSERT_TRUE(shown->isChecked());
    ClickRadio(page, V::kIdDate);
    gFailNext = true;
    size_t asked = boxes_.size();
    Press(sheet, ID_APPLY_NOW);
    refused = Said(asked);
    open = sheet->GetSafeWidget()->isVisible();
    stepsRefused = UndoSteps();
    afterRefused = Read(chartId, 1, 0x5);
    if (!open) return;
    asked = boxes_.size();
    Press(sheet, ID_APPLY_NOW);
    taken = Said(asked);
    stepsTaken = UndoSteps();
    Press(sheet, IDCANCEL);
  }));
  ExpectRefused({refused, open, afterRefused, stepsRefused}, std::string(kRangeRefused) + "\n\n[4013]", before, steps,
                "the switch");
  EXPECT_EQ(std::memcmp(afterRefused.rec108, before.rec108, sizeof before.rec108), 0) << "and its secondary axes";
  EXPECT_EQ(taken, std::vector<std::string>{}) << Joined(taken);
  EXPECT_EQ(stepsTaken, steps + 1) << "the switch drawn is one step";
  EXPECT_EQ(UndoSteps(), steps) << "キャンセル takes it back";
}

// The break page's fields that take what they are given without a word: the symbol's place
// clamped to 1..99 percent and shown as a whole percent, the start and end read for their
// leading number. Once a field is left it shows what the break takes, and OK gives the chart that.
TEST_F(AxisSheetErrorsLive, TheBreakFieldsTakenWithoutAWordShowWhatTheBreakTakes) {
  using K = CAxisBreakPage;
  const struct {
    int id;
    const char* typed;
    const char* shown;
    int offset;      // in the break record
    double taken;
  } cases[] = {
      {K::kIdPosition, "50.7", "50", 88, 0.50},  {K::kIdPosition, "0", "1", 88, 0.01},
      {K::kIdPosition, "1e999", "1", 88, 0.01},  {K::kIdPosition, "250", "99", 88, 0.99},
      {K::kIdStart, "abc", "0", 40, 0.0},        {K::kIdStart, "12abc", "12", 40, 12.0},
      {K::kIdStart, "nan", "0", 40, 0.0},        {K::kIdEnd, "70", "70", 56, 70.0},
  };
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(SelectFirstChart(), chartId);
    QString shown;
    std::vector<std::string> said;
    bool closed = false;
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("軸ブレーク"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      ASSERT_NO_FATAL_FAILURE(UseBreak(page));
      if (c.id != K::kIdEnd) Type(page, K::kIdEnd, "80");
      const size_t asked = boxes_.size();
      Type(page, c.id, c.typed);
      Settle();
      shown = page->GetDlgItemText(c.id);
      Press(sheet, IDOK);
      said = Said(asked);
      closed = !sheet->GetSafeWidget()->isVisible();
      if (!closed) Press(sheet, IDCANCEL);
    }));
    EXPECT_EQ(said, std::vector<std::string>{}) << Joined(said);
    EXPECT_EQ(shown.toStdString(), c.shown);
    EXPECT_TRUE(closed);
    const ChartAttrRequest after = Read(chartId, 1, 0x7);
    double taken;
    std::memcpy(&taken, after.recM318 + c.offset, 8);
    EXPECT_DOUBLE_EQ(taken, c.taken) << "the chart gets what the field shows";
  }
}

}  // namespace
