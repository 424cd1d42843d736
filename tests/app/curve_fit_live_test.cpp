// The curve fit dialog opened from the Chart menu of the program started as pw7 starts, on the
// sample's line chart clicked on the page: the fit's equation shown, Apply stored, and the custom
// fit dialog's estimate run from Define.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>

#include <cstring>
#include <vector>

#include "core/keyed_store.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/curve_fit_custom_dlg.h"
#include "ui/dialogs/curve_fit_dlg.h"

namespace {

// Title of the menu that both fields of the Choose call go through: the menu is found by this
// text, the entry in it by the command number below.
const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdCurveFitMenu = 32996;
constexpr int16_t kLineType = 3;
using Bytes = std::vector<uint8_t>;

class CurveFitMenuLive : public pwtest::StartedProgramMenus {
 protected:
  // Makes the chart current first, because the record is then asked for by id and series only,
  // with no chart argument. The record starts zeroed, so a read that copies nothing yields kind 0
  // and not stack garbage.
  CurveInfo Fit(int16_t chartId, int16_t series) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    CurveInfo fit{};
    EXPECT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    GetChartRequestServices().getChartRecord(-100, series, 0, &fit, int32_t(sizeof fit));
    return fit;
  }
  // The ASSERT macros need a void function and leave only this helper when they fail; the calling
  // test carries on, so its own later checks must notice that nothing was pressed.
  static void Press(CDialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
  }
  // Home first makes the result independent of the entry selected beforehand: index 3 is Home and
  // three Downs, index 0 is Home alone.
  static void Pick(CDialog& d, int id, int index) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(w, Qt::Key_Down);
  }
  static void Type(CDialog& d, int id, const QString& text) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // Only a plain text edit has its contents selected, so there the typed text replaces the old;
    // in another kind of widget the keys go in where the click left the caret.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->selectAll();
    QTest::keyClicks(w, text);
  }
  // A record of any length as the store keeps it; empty when there is none.
  Bytes Whole(int16_t chartId, int16_t id, int16_t series) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    EXPECT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    Handle store = GetChartRequestServices().getCurrentSettingsStore();
    // Block 0 stands for "not found", as does a missing store; both lead to the empty result
    // below.
    const int32_t block = store ? KeyedStoreFind(store, 0, id) : 0;
    Handle h = block ? KeyedStoreGetHandle(store, block, series) : nullptr;
    if (!h) return {};
    // A handle points to the data pointer, hence the double step through *h. The bytes are copied
    // out before the handle is disposed of, since they can't be read afterwards.
    Bytes b(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + pwml_GetHandleSize(h));
    pwml_DisposeHandle(h);
    return b;
  }
  // A straight line with starting values a = 1 and b = 0, the smallest model that gives the
  // estimate two parameters to work on.
  static void Model(CDlgCurveFittingCustom& c) {
    Type(c, kCustomFitVariable, QStringLiteral("x"));
    Type(c, kCustomFitParameters, QStringLiteral("a = 1; b = 0"));
    Type(c, kCustomFitFormula, QStringLiteral("y = a*x + b"));
  }
  // Does nothing unless the named environment variable holds a file path, so ordinary runs skip
  // the wait as well.
  static void Shot(QWidget* window, const char* variable) {
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty() || !window) return;
    // Time for the screen to be drawn for a person to look at; nothing reads state after it.
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
  }
};

TEST_F(CurveFitMenuLive, TheChartMenuOpensTheCurveFitOnTheSelectedLineChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = ClickChartOfType(kLineType);
  ASSERT_GT(chartId, 0);
  ASSERT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), chartId);
  QString equation, title;
  int rows = 0;
  // Called for each modal dialog while it is open, so the dialog's state has to be copied into the
  // locals here; they are captured by reference and checked after the dialog has gone. Dialogs
  // with another name are cancelled.
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CDlgCurveFitting")) return IDCANCEL;
    auto* d = static_cast<CDlgCurveFitting*>(r.dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
    title = d->GetSafeWidget()->windowTitle();
    rows = d->SeriesList() ? d->SeriesList()->count() : 0;
    Pick(*d, kCurveFitFunction, kCurvePositionLinear);
    equation = d->EquationEdit() ? d->EquationEdit()->toPlainText() : QString();
    Shot(d->GetSafeWidget(), "PW_CURVE_FIT_SHOT");
    Press(*d, IDOK);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdCurveFitMenu));
  pwtest::PumpUntil([&] { return (title) == (QStringLiteral("曲線のあてはめ")) && (rows) == (2); });
  EXPECT_EQ(title, QStringLiteral("曲線のあてはめ"));
  EXPECT_EQ(rows, 2) << "the sample's two series";
  EXPECT_TRUE(equation.contains(u'=')) << equation.toStdString();
  EXPECT_NE(equation, QStringLiteral("なし"));
  // Read from the chart after the dialog work is over, so it proves the linear kind was stored and
  // not merely shown.
  EXPECT_EQ(Fit(chartId, 1).kind, kCurveKindLinear) << "OK applies the change first";
}

TEST_F(CurveFitMenuLive, DefineRunsTheCustomEstimateAndCancelTakesItBack) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = ClickChartOfType(kLineType);
  ASSERT_GT(chartId, 0);
  std::vector<Bytes> before;
  // Snapshot for series 1 before the menu is opened. A record that doesn't exist gives an empty
  // vector, so one that is newly created and left behind also shows up in the final comparison.
  for (int16_t id : {-100, -205, -206, -207, -208, -209, -210}) before.push_back(Whole(chartId, id, 1));
  QString statistics, parameters, statisticsAfterReset;
  // Starts as true, the opposite of what is expected, so the test fails if the custom dialog never
  // opens; the kind's -1 below serves the same end.
  bool continued = false, resetEnabledBefore = true;
  int16_t kindWhileOpen = -1;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CDlgCurveFittingCustom")) {
      auto* c = static_cast<CDlgCurveFittingCustom*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(c->GetSafeWidget()));
      EXPECT_EQ(c->GetSafeWidget()->windowTitle(), QStringLiteral("曲線のあてはめの設定"));
      resetEnabledBefore = c->GetDlgItem(kCustomFitReset)->isEnabled();
      Model(*c);
      Press(*c, kCustomFitEstimate);
      // Copied before Reset is pressed, to be compared with the text afterwards: Reset must leave
      // the statistics alone.
      statistics = c->m_strStatistics;
      Press(*c, kCustomFitReset);
      parameters = c->m_strParameters;
      statisticsAfterReset = c->m_strStatistics;
      Shot(c->GetSafeWidget(), "PW_CUSTOM_FIT_SHOT");
      Press(*c, IDOK);
      continued = !c->GetSafeWidget() || !c->GetSafeWidget()->isVisible();
      return IDCANCEL;
    }
    if (r.name != QLatin1String("CDlgCurveFitting")) return IDCANCEL;
    auto* d = static_cast<CDlgCurveFitting*>(r.dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
    Pick(*d, kCurveFitFunction, kCurvePositionCustom);
    // Define brings up the custom dialog, which enters this same handler again through its first
    // branch; the stored kind is read once that has finished but before Cancel.
    Press(*d, kCurveFitDefine);
    kindWhileOpen = Fit(chartId, 1).kind;
    EXPECT_TRUE(d->GetDlgItem(kCurveFitApply)->isEnabled());
    Press(*d, IDCANCEL);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdCurveFitMenu));
  pwtest::PumpUntil([&] { return !(resetEnabledBefore); });
  EXPECT_FALSE(resetEnabledBefore);
  // The estimate's statistics end their lines in carriage returns: shown as pairs.
  ASSERT_FALSE(statistics.isEmpty());
  EXPECT_TRUE(statistics.contains(QStringLiteral("\r\n")));
  // Equal counts mean each carriage return starts a pair: "a\r\nb\r" has two returns but one pair
  // and would fail.
  EXPECT_EQ(statistics.count(u'\r'), statistics.count(QStringLiteral("\r\n"))) << "no lone carriage return";
  EXPECT_TRUE(parameters.startsWith(QStringLiteral("a="))) << parameters.toStdString();
  EXPECT_TRUE(parameters.contains(QStringLiteral(";\r\n")));
  EXPECT_EQ(statisticsAfterReset, statistics);
  EXPECT_TRUE(continued);
  EXPECT_EQ(kindWhileOpen, kCurveKindCustom);
  std::vector<Bytes> after;
  for (int16_t id : {-100, -205, -206, -207, -208, -209, -210}) after.push_back(Whole(chartId, id, 1));
  EXPECT_EQ(after, before) << "Cancel takes back what Define and the estimate stored";
}

TEST_F(CurveFitMenuLive, WeightingPositionThreeStoresItsFlagAndColumnTwo) {
  ASSERT_TRUE(StartWithSample());
  // The weights are the data sheet's columns: its window shows the grid.
  if (!child_->IsDataShown()) child_->OnToggleDataWindow();
  Settle();
  const int16_t chartId = ClickChartOfType(kLineType);
  ASSERT_GT(chartId, 0);
  struct Seen {
    int entries = 0;
    Bytes weighted, plain;
  } seen;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CDlgCurveFittingCustom")) {
      auto* c = static_cast<CDlgCurveFittingCustom*>(r.dialog);
      auto* weighting = qobject_cast<QComboBox*>(c->GetDlgItem(kCustomFitWeighting));
      seen.entries = weighting ? weighting->count() : 0;
      Model(*c);
      // Position 0 is なし, so position 3 is the third column, stored as the zero-based number 2.
      Pick(*c, kCustomFitWeighting, 3);
      Press(*c, kCustomFitEstimate);
      // Taken before the second estimate, which writes the same record again without weighting.
      seen.weighted = Whole(chartId, -205, 1);
      Pick(*c, kCustomFitWeighting, 0);
      Press(*c, kCustomFitEstimate);
      seen.plain = Whole(chartId, -205, 1);
      return IDCANCEL;
    }
    if (r.name != QLatin1String("CDlgCurveFitting")) return IDCANCEL;
    auto* d = static_cast<CDlgCurveFitting*>(r.dialog);
    Pick(*d, kCurveFitFunction, kCurvePositionCustom);
    Press(*d, kCurveFitDefine);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kChart, kCmdCurveFitMenu));
  // The size tests come first in each group, so && stops before an empty or short record is
  // indexed or sliced up to byte 8.
  pwtest::PumpUntil([&] { return (seen.entries) >= (4) && (seen.weighted.size()) >= (8u) && (seen.weighted[0] & 0x02) == (0x02) && (Bytes(seen.weighted.begin() + 4, seen.weighted.begin() + 8)) == ((Bytes{0x02, 0x00, 0x00, 0x00})) && (seen.plain.size()) >= (8u) && (seen.plain[0] & 0x02) == (0) && (Bytes(seen.plain.begin() + 4, seen.plain.begin() + 8)) == ((Bytes{0, 0, 0, 0})); });
  EXPECT_GE(seen.entries, 4) << "なし and one entry for each used column";
  ASSERT_GE(seen.weighted.size(), 8u);
  EXPECT_EQ(seen.weighted[0] & 0x02, 0x02);
  // Bytes 4 to 7 hold the column as a little-endian 32-bit value: 02 00 00 00 is 2. The flag is
  // masked above, so other bits of byte 0 don't matter.
  EXPECT_EQ(Bytes(seen.weighted.begin() + 4, seen.weighted.begin() + 8), (Bytes{0x02, 0x00, 0x00, 0x00}));
  ASSERT_GE(seen.plain.size(), 8u);
  EXPECT_EQ(seen.plain[0] & 0x02, 0);
  // Going back to なし must clear the column as well as the flag, leaving no trace of the earlier 2.
  EXPECT_EQ(Bytes(seen.plain.begin() + 4, seen.plain.begin() + 8), (Bytes{0, 0, 0, 0}));
}

}  // namespace
