// The curve fit and custom curve fit dialogs on the sample's charts in their page window: fit
// records written into the real settings store, the dialogs driven with real clicks and typing,
// and the stored bytes read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "core/keyed_store.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "ui/dialogs/curve_fit_custom_dlg.h"
#include "ui/dialogs/curve_fit_dlg.h"

namespace {

using Bytes = std::vector<uint8_t>;
// These codes both choose the sample's first chart and find it again through GetChartTypeOfChart,
// so one number has to serve in both places.
constexpr int16_t kLineType = 3;
constexpr int16_t kScatterType = 26;
constexpr int16_t kStepType = 14;
// Compared as a whole with GetEquationText when the selected series have fits of different kinds.
const QString kMixed = QStringLiteral("選択したシリーズによって式が異なります。");

// Fixture for both dialogs. OpenChart has to come first: it sets chartId_, which the store helpers
// and Run make current before they touch anything. PutFit writes a starting record past the
// dialog, Run drives the dialog, and Fit, Record and Store read back what the store then holds.
class CurveFitLive : public pwframetest::LivePageTest {
 protected:
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    // The hook captures this, so TearDown must put the old one back before the fixture goes. Each
    // message is recorded and given its default answer, so no box waits for a person.
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    // Run clears the modal hook itself after DoModal; clearing it here as well covers a run that
    // was left early.
    pwui::SetModalHook(nullptr);
    pwui::SetMessageBoxHook(oldBoxHook_);
    pwframetest::LivePageTest::TearDown();
  }
  void OpenChart(int16_t type) {
    pwtest::SampleOptions options;
    options.firstChartType = type;
    ASSERT_TRUE(OpenSample(options));
    Settle();
    // ChartOfType gives 0 when no chart has the type, which the check for a positive id catches.
    chartId_ = ChartOfType(type);
    ASSERT_GT(chartId_, 0);
    ClickChart();
    ASSERT_EQ(Wnd()->GetCanvas()->GetCurrentChartId(), chartId_) << "the dialogs work on the selected chart";
    ASSERT_TRUE(MakeCurrent());
  }
  // Selects the chart as a person does: a click on empty page, then one a little below its top.
  void ClickChart() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t capacity = h ? h->capacity : 0;
    // This walks the slots rather than the linked list, so free slots have to be skipped. The
    // first object in slot order that carries the chart's id is the one clicked.
    for (int16_t i = 0; i < capacity; ++i) {
      const ObjectRecord* at = ObjectRecordAt(List(), i);
      if (!at || at->kind == kKindFreeSlot || at->chartId != chartId_) continue;
      // A copy, because the clicks below run the window's own handling of the object list and the
      // bounds must not depend on what that does to it.
      const ObjectRecord r = *at;
      QWidget* widget = Wnd()->GetWidget();
      // LPoint takes the vertical coordinate first, so this is 700 down and 300 across, each
      // scaled by 256.
      QTest::mouseClick(widget, Qt::LeftButton, {}, At(LPoint{700 * 256, 300 * 256}));
      Settle();
      // A quarter of the height below the top, at mid width. Bounds of top 100, bottom 500, left
      // 50 and right 250 give 200 down and 150 across.
      const LPoint inside{r.bounds.top + (r.bounds.bottom - r.bounds.top) / 4, (r.bounds.left + r.bounds.right) / 2};
      QTest::mouseClick(widget, Qt::LeftButton, {}, At(inside));
      Settle();
      return;
    }
  }
  int16_t ChartOfType(int16_t type) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    const int16_t head = h ? h->head : -1, capacity = h ? h->capacity : 0;
    // Follows the next links from the head until a negative index. The count n stops the walk
    // after capacity steps, so a chain that loops cannot hang the test. Without a header the head
    // is -1 and the result is 0.
    for (int16_t i = head, n = 0; i >= 0 && n < capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      if ((r.kind == kKindChart || r.kind == kKindChart3D) && r.chartId > 0 &&
          Wnd()->GetCanvas()->GetChartTypeOfChart(r.chartId) == type)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  // The request services act on one current chart, so the helpers call this before each access; a
  // status of 0 means it worked.
  bool MakeCurrent() {
    return GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Wnd()->GetCanvas()), chartId_) == 0;
  }
  Bytes Record(int16_t id, int16_t series, int32_t size) {
    EXPECT_TRUE(MakeCurrent());
    // The buffer starts as zeros and is returned for status 0 and for -1, so bytes the call did
    // not fill read as 0. Any other status gives an empty vector.
    Bytes b(size_t(size), 0);
    const PWStatus s = GetChartRequestServices().getChartRecord(id, series, 0, b.data(), size);
    return s == 0 || s == -1 ? b : Bytes{};
  }
  CurveInfo Fit(int16_t series) {
    CurveInfo fit{};
    const Bytes b = Record(-100, series, 20);
    // The fit record is 20 bytes under id -100. When Record returns nothing, the length check
    // leaves the all-zero CurveInfo.
    if (b.size() == 20) std::memcpy(&fit, b.data(), 20);
    return fit;
  }
  void PutFit(int16_t series, int16_t kind, int16_t direction) {
    ASSERT_TRUE(MakeCurrent());
    CurveInfo fit{};
    fit.kind = kind;
    fit.direction = direction;
    fit.curvePoints = 25;
    fit.degree = 2;
    fit.displayDigits = 6;
    // All origin bits set means that no series is forced through the origin; pressing the origin
    // box for series 1 clears bit 0.
    fit.originMask = 0xFFFFFFFFu;
    ASSERT_TRUE(Wnd()->GetCanvas()->ApplySeriesCurveFit(series, &fit, false));
  }
  // A record of any length, whole, as the store keeps it; empty when there is none.
  Bytes Whole(int16_t id, int16_t series) {
    EXPECT_TRUE(MakeCurrent());
    Handle store = GetChartRequestServices().getCurrentSettingsStore();
    const int32_t block = store ? KeyedStoreFind(store, 0, id) : 0;
    Handle h = block ? KeyedStoreGetHandle(store, block, series) : nullptr;
    if (!h) return {};
    Bytes b(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + pwml_GetHandleSize(h));
    pwml_DisposeHandle(h);
    return b;
  }
  Bytes Store() {
    EXPECT_TRUE(MakeCurrent());
    int16_t id = 0;
    Handle h = Wnd()->GetCanvas()->SnapshotChartSettings(&id);
    if (!h) return {};
    // The snapshot's handle belongs to the caller here: its bytes are copied out first, then it is
    // disposed. An empty result means there was no snapshot, so tests that compare stores first
    // check that theirs is not empty.
    Bytes b(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + pwml_GetHandleSize(h));
    pwml_DisposeHandle(h);
    return b;
  }
  // Runs the curve fit dialog modally while work drives it; the custom dialog, when Define opens
  // it, is driven by custom. Each ends with Cancel unless its work ended it.
  int Run(const std::function<void(CDlgCurveFitting&)>& work,
          const std::function<void(CDlgCurveFittingCustom&)>& custom = nullptr) {
    if (!MakeCurrent()) {
      ADD_FAILURE() << "the chart cannot be made current";
      return -1;
    }
    CDlgCurveFitting dialog(Wnd()->GetCanvas()->GetChartTypeOfChart(chartId_), Wnd(), Wnd(),
                            doc_->GetDataBridge());
    bool ran = false;
    // One hook serves every modal dialog opened during the run, nested ones too. When work presses
    // Define, the hook is entered again for the custom dialog before that press returns.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // This dialog is known by its address. The custom dialog is created elsewhere, so it is
      // recognised by name, and the static_cast below relies on that name.
      if (request.dialog == &dialog) {
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget()));
        work(dialog);
        // Ending this way does not take back what was applied: tests press Apply, let the run end
        // here and then read the new record. To test the undo, work must press the Cancel button
        // itself.
        return IDCANCEL;
      }
      if (request.name == QLatin1String("CDlgCurveFittingCustom")) {
        auto* d = static_cast<CDlgCurveFittingCustom*>(request.dialog);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
        if (custom) custom(*d);
        return IDCANCEL;
      }
      // Without a file_ answer a file dialog is cancelled, as is any other dialog not named above,
      // so none is left waiting.
      if (request.name == QLatin1String("CFileDialog") && file_) return file_(*static_cast<CFileDialog*>(request.dialog));
      return IDCANCEL;
    });
    const int result = int(dialog.DoModal());
    // The hook refers to locals of this call, so it has to go before Run returns.
    pwui::SetModalHook(nullptr);
    // The expectations live inside work; without this check, a dialog that never reached the hook
    // would let a test pass with none of them tried.
    EXPECT_TRUE(ran);
    Settle();
    return result;
  }

 public:
  static void Press(CDialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    // A click on a disabled button does nothing and reports nothing, so the state is checked
    // first.
    ASSERT_TRUE(b->isEnabled()) << id;
    // Near the left edge, where a check box has its indicator; the middle of a wide check box can
    // lie beyond its label and miss.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
  }
  static void Type(CDialog& d, int id, const QString& text) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // Selecting everything makes the typed text replace the old contents instead of being inserted
    // at the click.
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->selectAll();
    QTest::keyClicks(w, text);
  }
  // Chooses an entry of a list or drop-down list with the keys, as a person does.
  static void Pick(CDialog& d, int id, int index) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    w->setFocus();
    // Home makes the index absolute whatever was chosen before: for index 2 the keys are Home,
    // Down, Down. Each entry passed on the way becomes current in turn, so the dialog reacts to
    // those too. Picking the entry that is already current changes nothing.
    QTest::keyClick(w, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(w, Qt::Key_Down);
  }
  static void ClickSeries(CDlgCurveFitting& d, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QListWidget* list = d.SeriesList();
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
  }
  static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->isEnabled(); }
  // isVisible is true just while the parent window is shown too, so ask this from inside work. A
  // control that does not exist counts as not visible.
  static bool Visible(CDialog& d, int id) { return d.GetDlgItem(id) && d.GetDlgItem(id)->isVisible(); }
  static QString Text(CDialog& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
    // A drop-down list with nothing chosen gives an empty string, which is how a mixed direction
    // is recognised.
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    return d.GetDlgItemText(id);
  }

 protected:
  int16_t chartId_ = 0;
  // Message texts in the order shown. Tests clear this right before the step they check, so that
  // earlier messages do not count.
  std::vector<QString> boxes_;
  // Stands in for the person at a file dialog: it sets the file name and returns the button that
  // closes it.
  std::function<std::optional<int>(CFileDialog&)> file_;

 private:
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(CurveFitLive, EachFunctionPositionStoresItsKindAndAnUnknownKindShowsNone) {
  OpenChart(kLineType);
  // Indexed by list position, giving the stored kind. The two orders differ: position 3 stores 6,
  // while position 5 stores 3.
  const int16_t kinds[kCurveFunctionCount] = {0, 1, 2, 6, 5, 3, 4, 7};
  for (int position = 0; position < kCurveFunctionCount; ++position) {
    // A kind of its own first, so that every position is a change.
    PutFit(1, position == 1 ? 2 : 1, 1);
    Run([&](CDlgCurveFitting& d) {
      Pick(d, kCurveFitFunction, position);
      Press(d, kCurveFitApply);
    });
    EXPECT_EQ(Fit(1).kind, kinds[position]) << "position " << position;
  }
  // Kind 9 lies outside the 0 to 7 that the list can store, and row 0, the entry for kind 0, has
  // to be shown for it.
  PutFit(1, 9, 1);
  // currentRow gives -1 when no row is current, so -2 tells a list that was never read from a list
  // without a choice.
  int shown = -2;
  Run([&](CDlgCurveFitting& d) {
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(kCurveFitFunction));
    shown = list ? list->currentRow() : -2;
  });
  EXPECT_EQ(shown, 0);
}

TEST_F(CurveFitLive, APolynomialThroughTheOriginOnALineChartWritesItsBytes) {
  OpenChart(kLineType);
  Run([&](CDlgCurveFitting& d) {
    EXPECT_FALSE(Enabled(d, kCurveFitDirection)) << "a line chart fits y as a function of x only";
    // A series that never had a fit: none, over its points, with the dialog's own point count.
    EXPECT_EQ(Text(d, kCurveFitRange), QStringLiteral("始点から終点"));
    EXPECT_EQ(Text(d, kCurveFitPoints), QStringLiteral("25"));
    Pick(d, kCurveFitFunction, kCurvePositionPolynomial);
    EXPECT_TRUE(Visible(d, kCurveFitDegree));
    Type(d, kCurveFitDegree, QStringLiteral("3"));
    Press(d, kCurveFitOrigin);
    EXPECT_FALSE(Enabled(d, kCurveFitDirection));
    Press(d, kCurveFitApply);
    // Apply goes grey once nothing is pending.
    EXPECT_FALSE(Enabled(d, kCurveFitApply));
    // Linear again hides the degree.
    Pick(d, kCurveFitFunction, kCurvePositionLinear);
    EXPECT_FALSE(Visible(d, kCurveFitDegree));
  });
  const Bytes b = Record(-100, 1, 20);
  ASSERT_EQ(b.size(), 20u);
  // Fields are 16-bit and low byte first: kind 2 at offset 0 and direction 1 at offset 2. The next
  // check finds degree 3 at offset 6.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x02, 0x00, 0x01, 0x00}));
  EXPECT_EQ(Bytes(b.begin() + 6, b.begin() + 8), (Bytes{0x03, 0x00}));
  // The origin mask at offset 16 reads 0xFFFFFFFE: bit 0, for series 1, is cleared and the other
  // series keep theirs.
  EXPECT_EQ(Bytes(b.begin() + 16, b.end()), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(CurveFitLive, ASplineOnAScatterChartFreezesRangePointsAndOrigin) {
  OpenChart(kScatterType);
  // Starts from a linear fit with direction 0, X = F(y), so that choosing the spline has to turn
  // the direction round as well as disable it.
  PutFit(1, 1, 0);
  Run([&](CDlgCurveFitting& d) {
    EXPECT_EQ(Text(d, kCurveFitDirection), QStringLiteral("X = F(y)"));
    for (int id : {kCurveFitRange, kCurveFitPoints, kCurveFitPointsSpin, kCurveFitOrigin})
      EXPECT_TRUE(Enabled(d, id)) << id;
    Pick(d, kCurveFitFunction, kCurvePositionSpline);
    for (int id : {kCurveFitRangeLabel, kCurveFitRange, kCurveFitPointsLabel, kCurveFitPoints, kCurveFitPointsSpin,
                   kCurveFitOrigin})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_EQ(Text(d, kCurveFitDirection), QStringLiteral("Y = F(x)"));
    EXPECT_FALSE(Enabled(d, kCurveFitDirection));
  });
}

// Two series of other kinds, or of other directions: what is mixed stays each series' own.
TEST_F(CurveFitLive, MixedSeriesKeepTheirOwnKindsAndDirections) {
  OpenChart(kStepType);
  const struct Row {
    const char* name;
    int16_t kind1, direction1, kind2, direction2;
    bool mixedKinds;
  } rows[] = {
      {"kinds", kCurveKindLinear, 1, kCurveKindExponential, 1, true},
      {"directions", kCurveKindLinear, 1, kCurveKindLinear, 0, false},
      {"two custom fits", kCurveKindCustom, 1, kCurveKindCustom, 0, false},
  };
  // The rows share one document, so each writes both series afresh before it opens the dialog.
  for (const Row& row : rows) {
    PutFit(1, row.kind1, row.direction1);
    PutFit(2, row.kind2, row.direction2);
    Run([&](CDlgCurveFitting& d) {
      // Row 0 is already selected when the dialog opens; the Control click adds row 1. Rows count
      // from 0 and series from 1, which gives series 1 and 2.
      ClickSeries(d, 1, Qt::ControlModifier);
      ASSERT_EQ(d.GetSelectedSeries(), (std::vector<int16_t>{1, 2})) << row.name;
      EXPECT_TRUE(d.GetChangeMask() & kCurveChangeSeries) << row.name;
      if (row.mixedKinds) {
        EXPECT_EQ(d.GetEquationText(), kMixed);
        EXPECT_EQ(qobject_cast<QListWidget*>(d.GetDlgItem(kCurveFitFunction))->selectedItems().size(), 0);
        for (int id : {kCurveFitDegree, kCurveFitDefine, kCurveFitOrigin}) EXPECT_FALSE(Visible(d, id)) << id;
      } else {
        EXPECT_EQ(Text(d, kCurveFitDirection), QString()) << "a mixed direction shows none";
      }
      if (row.kind1 == kCurveKindCustom) {
        EXPECT_TRUE(Visible(d, kCurveFitDefine));
        EXPECT_FALSE(Enabled(d, kCurveFitDefine)) << "one definition is edited at a time";
      }
      // The range is the one setting changed for both series. Apply must write it to each, seen as
      // bit 0 of flags below, without carrying the kind or direction of one series over to the
      // other.
      Pick(d, kCurveFitRange, 1);
      Press(d, kCurveFitApply);
    });
    EXPECT_EQ(Fit(1).kind, row.kind1) << row.name;
    EXPECT_EQ(Fit(2).kind, row.kind2) << row.name;
    EXPECT_EQ(Fit(1).direction, row.direction1) << row.name;
    EXPECT_EQ(Fit(2).direction, row.direction2) << row.name;
    EXPECT_EQ(Fit(1).flags & 1, 1u) << row.name;
    EXPECT_EQ(Fit(2).flags & 1, 1u) << row.name;
  }
}

TEST_F(CurveFitLive, ShowingTheEquationLeavesTheStoreAndTheModifiedFlag) {
  OpenChart(kLineType);
  PutFit(1, kCurveKindNone, 1);
  // PutFit has just written to the document, so the flag is cleared here; if it is set later, the
  // dialog did it.
  doc_->SetModifiedFlag(FALSE);
  const Bytes before = Store();
  ASSERT_FALSE(before.empty());
  Run([&](CDlgCurveFitting& d) {
    Pick(d, kCurveFitFunction, kCurvePositionLinear);
    EXPECT_TRUE(d.GetEquationText().contains(QStringLiteral("="))) << d.GetEquationText().toStdString();
    Pick(d, kCurveFitFunction, kCurvePositionPolynomial);
    Type(d, kCurveFitDigits, QStringLiteral("3"));
    // Checked while the dialog is still open, because a temporary write put back on closing would
    // escape the comparison after the run.
    EXPECT_EQ(Store(), before);
    EXPECT_FALSE(doc_->IsModified());
  });
  EXPECT_EQ(Store(), before);
}

TEST_F(CurveFitLive, CancelTakesBackEveryApplyAndOKAppliesAPendingChange) {
  OpenChart(kLineType);
  PutFit(1, kCurveKindNone, 1);
  const Bytes before = Record(-100, 1, 20);
  Run([&](CDlgCurveFitting& d) {
    Pick(d, kCurveFitFunction, kCurvePositionLinear);
    Press(d, kCurveFitApply);
    Pick(d, kCurveFitFunction, kCurvePositionPower);
    Press(d, kCurveFitApply);
    EXPECT_EQ(Fit(1).kind, kCurveKindPower);
    // Two applies, linear and then power, so Cancel has to return to the record from before the
    // first one and not merely undo the last.
    EXPECT_EQ(d.GetAppliedCount(), 2);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Record(-100, 1, 20), before);
  // A known value other than 4, so that finding 4 afterwards proves that OK stored the typed
  // digits as the preference as well as in the fit record.
  pwprofile::WriteProfileInt(QStringLiteral("Preferences"), QStringLiteral("CurveFit_Dis_Digits"), 6);
  const int result = Run([&](CDlgCurveFitting& d) {
    Pick(d, kCurveFitFunction, kCurvePositionLogarithmic);
    Type(d, kCurveFitDigits, QStringLiteral("4"));
    // Apply is not pressed before this, so the new kind and digits can reach the store through OK
    // alone.
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Fit(1).kind, kCurveKindLogarithmic);
  EXPECT_EQ(Fit(1).displayDigits, 4);
  EXPECT_EQ(pwprofile::GetProfileInt(QStringLiteral("Preferences"), QStringLiteral("CurveFit_Dis_Digits"), 0), 4);
}

// ---- the custom fit dialog, opened by Define (its estimates run in the started program's
// tests of tests/app) ----

class CustomFitLive : public CurveFitLive {
 protected:
  // Custom chosen for series 1 and Define pressed; custom drives the custom dialog.
  int Define(const std::function<void(CDlgCurveFittingCustom&)>& custom,
             const std::function<void(CDlgCurveFitting&)>& after = nullptr) {
    return Run(
        [&](CDlgCurveFitting& d) {
          Pick(d, kCurveFitFunction, kCurvePositionCustom);
          EXPECT_TRUE(Visible(d, kCurveFitDefine));
          // Returns after the custom dialog has closed, so after sees the outer dialog with that
          // result already taken in.
          Press(d, kCurveFitDefine);
          if (after) after(d);
        },
        custom);
  }
};

TEST_F(CustomFitLive, ContinuingWithoutAFormulaShowsTheMessageAndStaysOpen) {
  OpenChart(kLineType);
  bool open = false;
  Define([&](CDlgCurveFittingCustom& c) {
    Type(c, kCustomFitVariable, QStringLiteral("x"));
    EXPECT_FALSE(Enabled(c, kCustomFitEstimate));
    boxes_.clear();
    Press(c, IDOK);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], QStringLiteral("独立変数名を入力しなかったか、または計算式を入力しませんでした。"));
    // Read inside the callback, because the hook closes the dialog as soon as the callback
    // returns.
    open = c.GetSafeWidget() && c.GetSafeWidget()->isVisible();
  });
  EXPECT_TRUE(open);
}

TEST_F(CustomFitLive, SavedTextsComeBackWhenOpened) {
  OpenChart(kLineType);
  const QString path = dir_.filePath(QStringLiteral("model.wcf"));
  // Save and Open both get this same path, so Open reads what Save wrote, and later the junk
  // written over it.
  file_ = [&](CFileDialog& f) -> std::optional<int> {
    f.m_fileName = path;
    return IDOK;
  };
  Define([&](CDlgCurveFittingCustom& c) {
    Type(c, kCustomFitVariable, QStringLiteral("t"));
    Type(c, kCustomFitConstants, QStringLiteral("k = 2"));
    Type(c, kCustomFitParameters, QStringLiteral("a = 1;"));
    // A formula of two lines and statistics ending their lines.
    Type(c, kCustomFitFormula, QStringLiteral("y = a*t"));
    QTest::keyClick(c.GetDlgItem(kCustomFitFormula), Qt::Key_Return);
    // Typed without another click, so the cursor stays after the line break and the formula goes
    // on in its second line.
    QTest::keyClicks(c.GetDlgItem(kCustomFitFormula), QStringLiteral("+ k"));
    Type(c, kCustomFitStatistics, QStringLiteral("s"));
    // Inserted directly because keyClicks sends characters as Latin-1, which cannot carry this
    // one.
    qobject_cast<QPlainTextEdit*>(c.GetDlgItem(kCustomFitStatistics))->insertPlainText(QStringLiteral("甲"));
    QTest::keyClick(c.GetDlgItem(kCustomFitStatistics), Qt::Key_Return);
    Press(c, kCustomFitSave);
    ASSERT_TRUE(QFile::exists(path));
    // Moves the control texts into the members, which are then the reference for the comparison
    // after Open.
    c.UpdateData(TRUE);
    const QString texts[] = {c.m_strIndependent, c.m_strConstants, c.m_strParameters, c.m_strFormula,
                             c.m_strStatistics};
    // The member holds CR LF between lines, while the edit control itself gives a bare LF, as the
    // last check of this run shows.
    EXPECT_EQ(texts[3], QStringLiteral("y = a*t\r\n+ k"));
    // Every text is overwritten first, so what comes back can have come from the file and not from
    // the controls.
    for (int id : {kCustomFitVariable, kCustomFitConstants, kCustomFitParameters, kCustomFitFormula,
                   kCustomFitStatistics})
      Type(c, id, QStringLiteral("z"));
    Press(c, kCustomFitOpen);
    // Read without UpdateData: Open has to fill the members itself as well as the controls.
    const QString back[] = {c.m_strIndependent, c.m_strConstants, c.m_strParameters, c.m_strFormula,
                            c.m_strStatistics};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], texts[i]) << i;
    EXPECT_EQ(Text(c, kCustomFitFormula), QStringLiteral("y = a*t\n+ k"));
  });
  // A file that is not a definition: the message, and the texts empty.
  QFile junk(path);
  // WriteOnly truncates the file, so nothing of the saved definition is left in it.
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  Define([&](CDlgCurveFittingCustom& c) {
    boxes_.clear();
    Press(c, kCustomFitOpen);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(c.m_strFormula.isEmpty());
    EXPECT_FALSE(Enabled(c, kCustomFitEstimate));
  });
}

TEST_F(CustomFitLive, TheChiSquareArrowsStepATenthAndStopAtATenth) {
  OpenChart(kLineType);
  std::vector<QString> shown;
  Define([&](CDlgCurveFittingCustom& c) {
    QWidget* arrows = c.GetDlgItem(kCustomFitChiSquareSpin);
    ASSERT_NE(arrows, nullptr);
    // The upper half of the control steps up and the lower half down; the points lie at a quarter
    // and three quarters of its height.
    const QPoint up(arrows->width() / 2, arrows->height() / 4), down(arrows->width() / 2, arrows->height() * 3 / 4);
    shown.push_back(Text(c, kCustomFitChiSquare));
    for (QPoint at : {down, up, up, down, down, down}) {
      QTest::mousePress(arrows, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(arrows, Qt::LeftButton, Qt::NoModifier, at);
      shown.push_back(Text(c, kCustomFitChiSquare));
    }
  });
  // The opening value and then one per click: down stays at 0.1, two ups give 0.2 and 0.3, two
  // downs give 0.2 and 0.1, and the last down stays at 0.1.
  EXPECT_EQ(shown, (std::vector<QString>{"0.1", "0.1", "0.2", "0.3", "0.2", "0.1", "0.1"}));
}

TEST(CurveDefineOptionsMap, StoredOptionsShowAndStoreAsTheControlsHoldThem) {
  const struct Row {
    const char* name;
    uint16_t flags;
    int16_t iterations;
    int32_t column;
    double chi;
    CurveDefineControls shown;
  } rows[] = {
      {"defaults", 0, 0, 0, 0.05, {1, 0, 1, 0, 0, 5, 0.1f}},
      {"every bit", 0x1F, 12, 4, 2.5, {0, 1, 0, 1, 5, 12, 2.5f}},
      {"weighting off keeps its column out", 0x01, -3, 7, 0.1, {0, 0, 1, 0, 0, 5, 0.1f}},
  };
  // Display is the reverse of flag bit 0: clear shows 1, set shows 0. Weighting is the stored
  // column plus one, so column 4 shows 5, and it is 0 when weighting is off, whatever the column.
  // Iterations of 0 and -3 both show 5, while 12 stays; a chi-square of 0.05 is raised to 0.1.
  for (const Row& row : rows) {
    CurveDefineOptions o{};
    o.flags = row.flags;
    o.maxIterations = row.iterations;
    o.weightColumn = row.column;
    o.minChiSquare = row.chi;
    const CurveDefineControls c = CurveDefineOptionsToControls(o);
    EXPECT_EQ(c.display, row.shown.display) << row.name;
    EXPECT_EQ(c.derivatives, row.shown.derivatives) << row.name;
    EXPECT_EQ(c.derivativeKind, row.shown.derivativeKind) << row.name;
    EXPECT_EQ(c.showParameters, row.shown.showParameters) << row.name;
    EXPECT_EQ(c.weighting, row.shown.weighting) << row.name;
    EXPECT_EQ(c.maxIterations, row.shown.maxIterations) << row.name;
    // The options hold a double and the controls a float, so the values are compared with float
    // tolerance.
    EXPECT_FLOAT_EQ(c.minChiSquare, row.shown.minChiSquare) << row.name;
  }
  CurveDefineOptions o{};
  o.flags = 0x20;
  o.weightColumn = 9;
  CurveDefineControls c;
  c.display = 1;
  c.weighting = 0;
  c.derivativeKind = 1;
  CurveDefineControlsToOptions(c, &o);
  EXPECT_EQ(o.flags, 0x20) << "bits the dialog does not hold stay";
  // With weighting off, the old column 9 is cleared and not left behind in the record.
  EXPECT_EQ(o.weightColumn, 0);
  c.weighting = 3;
  CurveDefineControlsToOptions(c, &o);
  // Bit 0x02 turns weighting on beside the kept 0x20. The column is the control's value less one,
  // so 3 stores 2, the reverse of the mapping above.
  EXPECT_EQ(o.flags, 0x22);
  EXPECT_EQ(o.weightColumn, 2);
}

}  // namespace
