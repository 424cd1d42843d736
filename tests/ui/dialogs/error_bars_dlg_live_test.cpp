// The error bar dialog on the sample's column chart in its page window: the real settings store,
// the real undo history, and the dialog worked with real clicks and keys while it runs modally.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstring>
#include <functional>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_settings_store.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "objects/object_list.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/dialogs/error_bars_dlg.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test opens the sample document with a chart selected, sets stored records and flags, works
// the dialog through Run and then reads the store back. The record helpers make the chart current
// before they touch the store, because GetChartRecord and SetChartRecord take no chart id. They
// all work on chartId_, so a test that wants another chart must change that field before it calls
// SelectChart or a record helper.
class ErrorBarsLive : public pwframetest::LivePageTest {
 protected:
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    ASSERT_TRUE(OpenSample(pwtest::SampleOptions{}));
    Settle();
    chartId_ = BarChartId();
    ASSERT_GT(chartId_, 0);
    SelectChart();
  }
  // The hook goes first, before the base class takes the window down: a test may leave one set
  // that holds references to its own locals.
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    pwframetest::LivePageTest::TearDown();
  }
  // Walks the object list from its head through the next links and returns the id of the chart
  // whose frame starts at the given corner, or 0 if there is none. A missing header gives -1 as
  // the start, so the loop does not run.
  int16_t BarChartId(LRect frame = pwtest::SampleLayout{}.barFrame) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    // Counting n up to the capacity ends the walk even if the links form a ring.
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      // Top and left alone decide the match; the frame's size is not compared. The kind is tested
      // first, so GetChartFrame is asked about charts and nothing else.
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  // Selects by a real click 20 * 256 = 5120 units down and right of the frame's corner, so the
  // point falls inside the chart and not on its edge. chartId_ must already name the chart at that
  // frame.
  void SelectChart(LRect frame = pwtest::SampleLayout{}.barFrame) {
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      At(LPoint{frame.top + 20 * 256, frame.left + 20 * 256}));
    Settle();
    // The selection is reached through a handle, a pointer to a pointer, so both levels are
    // checked before the record is read.
    Handle sel = pwbytes::FromSlot<char*>(Record()->selectionRecord);
    ASSERT_TRUE(sel && *sel);
    auto* s = reinterpret_cast<SelectionRecord*>(*sel);
    ASSERT_EQ(s->oneSelected, 1);
    // The id is written into the selection record directly; the check after it confirms that the
    // canvas reports the same chart as current.
    s->chartId = chartId_;
    ASSERT_EQ(Canvas()->GetCurrentChartId(), chartId_);
  }
  void MakeChartCurrent() {
    Canvas()->MakeCurrent(0);
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Canvas()), chartId_), 0);
  }
  // A stored record and its read status; an absent one reads -1.
  Bytes Info(int16_t axis, int16_t series, PWStatus* status = nullptr) {
    MakeChartCurrent();
    // Zero filled, so bytes that a failed read leaves alone compare as 0 and not as noise.
    Bytes b(errorbar::kInfoSize, 0);
    // The axis is passed negated: axis 1 is stored under -1 and its partner axis 2 under -2.
    const PWStatus s = GetChartRecord(-110, int16_t(-axis), series, b.data(), int32_t(b.size()));
    if (status) *status = s;
    return b;
  }
  void PutInfo(int16_t axis, int16_t series, const Bytes& b) {
    MakeChartCurrent();
    ASSERT_LE(SetChartRecord(-110, int16_t(-axis), series, b.data(), int32_t(b.size())), 0);
  }
  uint32_t ChartFlags() {
    MakeChartCurrent();
    uint8_t r[80] = {};
    GetChartRecord(1, 0, 0, r, sizeof r);
    // The flags are the 32-bit little-endian word at offset 4 of the 80-byte chart record.
    return pwbytes::GetU32LE(r + 4);
  }
  // Reads the whole record, changes the flag word and writes it all back, so the other fields keep
  // their values. Clearing comes after setting: a bit given in both arguments ends up clear.
  void SetChartFlags(uint32_t set, uint32_t clear) {
    MakeChartCurrent();
    uint8_t r[80] = {};
    ASSERT_EQ(GetChartRecord(1, 0, 0, r, sizeof r), 0);
    pwbytes::PutU32LE(r + 4, (pwbytes::GetU32LE(r + 4) | set) & ~clear);
    ASSERT_EQ(SetChartRecord(1, 0, 0, r, sizeof r), 0);
  }
  // Runs the dialog modally; steps act on it while it is shown. The dialog's result.
  int Run(int16_t series, const std::function<void(CDlgErrorBars&)>& steps) {
    CDlgErrorBars dialog(doc_->GetDataBridge(), chartId_, series, Wnd());
    pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      // Any other modal request, such as a message box, is answered with Cancel at once, so it
      // cannot hold up the test.
      if (r.resourceId != int(kErrorBarsTemplate)) return IDCANCEL;
      // Real mouse and key events need a window that is on screen, so the steps wait for it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget()));
      steps(dialog);
      return IDCANCEL;
    });
    const int result = int(dialog.DoModal());
    // The hook refers to the local dialog and to steps, so it must be gone before this function
    // returns.
    pwui::SetModalHook(nullptr);
    return result;
  }
  static void Click(CDialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    ASSERT_TRUE(b) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
  }
  // A drop-down list's entry chosen with the keys, as a person picks it.
  static void Choose(CDialog& d, int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
    ASSERT_TRUE(combo) << id;
    combo->setFocus();
    // Home gives a known start at entry 0, and each Down moves one entry: index 2 is Home, Down,
    // Down. The final check catches a list with too few entries.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index) << id;
  }
  static void Type(CDialog& d, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    ASSERT_TRUE(edit) << id;
    edit->setFocus();
    // Selecting the old text makes the typed keys replace it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // One click on an up-down's upper or lower arrow.
  static void Spin(CDialog& d, int id, bool up) {
    QWidget* spin = d.GetDlgItem(id);
    ASSERT_TRUE(spin) << id;
    // One pixel inside the top or bottom edge, in the middle across, so the point lies well within
    // the arrow's own half.
    const QPoint at(spin->width() / 2, up ? 1 : spin->height() - 2);
    QTest::mousePress(spin, Qt::LeftButton, {}, at);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
  }
  // The page's column lists given titles, as a data sheet of that many columns would.
  static void GiveColumns(CDlgErrorBarDim& page, int count) {
    for (int id : {kDimUpperColumn, kDimLowerColumn}) {
      auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(id));
      ASSERT_TRUE(combo);
      combo->clear();
      for (int i = 0; i < count; ++i) combo->addItem(QStringLiteral("Col %1").arg(i));
    }
  }
  // Asks whether the control is shown relative to the dialog passed in. With a page as that
  // dialog, the answer does not depend on whether the tab window is showing the page. A missing
  // control counts as not visible.
  static bool Visible(CDialog& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    return w && w->isVisibleTo(d.GetSafeWidget());
  }
  static int Index(CDialog& d, int id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id))->currentIndex(); }
  static QString Field(CDialog& d, int id) { return d.GetDlgItemText(id); }

  int16_t chartId_ = 0;
};

// Index of the first differing byte within the common length, or -1 if there is none; a difference
// in length alone also gives -1. It serves the failure message of the cancel test.
int FirstDifference(const Bytes& a, const Bytes& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return int(i);
  return -1;
}

// The range from + count must lie within b, since the iterators are not checked.
Bytes Slice(const Bytes& b, int from, int count) { return Bytes(b.begin() + from, b.begin() + from + count); }

TEST_F(ErrorBarsLive, ApplyOfEqualPercentBarsWritesTheSeriesRecordAndItsPartnerAlike) {
  // Cleared first, so the flag found set at the end must come from Apply.
  SetChartFlags(0, errorbar::kChartErrorBars);
  Run(1, [&](CDlgErrorBars& d) {
    CDlgErrorBarDim& y = d.YPage();
    Click(y, kDimShown);
    Click(y, kDimEqual);
    // Position 2 is the percentage, stored as kind 1.
    Choose(y, kDimUpperCalc, 2);
    EXPECT_TRUE(Visible(y, kDimUpperPercent));
    Type(y, kDimUpperPercent, QStringLiteral("29"));
    EXPECT_TRUE(d.IsDlgItemEnabled(kErrorBarsApply));
    Click(d, kErrorBarsApply);
    EXPECT_FALSE(d.IsDlgItemEnabled(kErrorBarsApply));
    Click(d, IDOK);
  });
  const Bytes main = Info(1, 1), partner = Info(2, 1);
  EXPECT_EQ(main, partner);
  EXPECT_EQ(Slice(main, 208, 2), (Bytes{0x01, 0x00}));
  // 29 percent is stored as the fraction 0.29, a little-endian double: 0x3FD28F5C28F5C28F with its
  // lowest byte first.
  EXPECT_EQ(Slice(main, 216, 8), (Bytes{0x8F, 0xC2, 0xF5, 0x28, 0x5C, 0x8F, 0xD2, 0x3F}));
  // The word at 312 tells the sides apart: 0 here for equal, 2 for unequal in the next test.
  EXPECT_EQ(Slice(main, 312, 2), (Bytes{0x00, 0x00}));
  EXPECT_TRUE(ChartFlags() & errorbar::kChartErrorBars);
}

TEST_F(ErrorBarsLive, UnequalSidesFromTwoColumnsAreStoredAndLoadBackAsUnequal) {
  Run(1, [&](CDlgErrorBars& d) {
    CDlgErrorBarDim& y = d.YPage();
    // Six entries, so that columns 2 and 4 can be chosen.
    GiveColumns(y, 6);
    Click(y, kDimShown);
    Click(y, kDimUnequal);
    Choose(y, kDimUpperCalc, 0);
    Choose(y, kDimLowerCalc, 0);
    Choose(y, kDimUpperColumn, 2);
    Choose(y, kDimLowerColumn, 4);
    Click(d, kErrorBarsApply);
    // Loaded again from the store, as choosing the series again does.
    d.RefreshFromSelection();
    // The side and both columns now come from the stored record, not from the clicks above.
    EXPECT_EQ(y.m_nSide, kSideUnequal);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(y.GetDlgItem(kDimUnequal))->isChecked());
    EXPECT_EQ(Index(y, kDimUpperColumn), 2);
    EXPECT_EQ(Index(y, kDimLowerColumn), 4);
    Click(d, IDOK);
  });
  const Bytes b = Info(1, 1);
  EXPECT_EQ(Slice(b, 312, 2), (Bytes{0x02, 0x00}));
  EXPECT_EQ(b[100], 1);
  EXPECT_EQ(b[204], 1);
  // The record holds three blocks of 104 bytes: upper at 0, lower at 104 and the equal sides at
  // 208. Each starts with its kind, here 5 for a column.
  EXPECT_EQ(Slice(b, 0, 2), (Bytes{0x05, 0x00}));
  EXPECT_EQ(Slice(b, 104, 2), (Bytes{0x05, 0x00}));
  // The column number lies 52 bytes into a block: 52 for the upper side, 104 + 52 = 156 for the
  // lower.
  EXPECT_EQ(Slice(b, 52, 4), (Bytes{0x02, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Slice(b, 156, 4), (Bytes{0x04, 0x00, 0x00, 0x00}));
  EXPECT_EQ(b, Info(2, 1));
}

TEST_F(ErrorBarsLive, TheCrossBarWidthIsStoredInPageUnitsWithTheWindowsUnit) {
  // Set before the dialog opens, because the unit name and the stored unit are expected to follow
  // the window.
  Wnd()->SetUnits(2, FALSE);
  Run(1, [&](CDlgErrorBars& d) {
    EXPECT_EQ(Field(d, kErrorBarsUnitName), QStringLiteral("ポイント"));
    Click(d.YPage(), kDimShown);
    Type(d, kErrorBarsWidth, QStringLiteral("7"));
    Click(d, kErrorBarsApply);
    Click(d, IDOK);
  });
  const Bytes b = Info(1, 1);
  // 7 points are 7 * 256 = 1792 = 0x0700 page units, stored with the lowest byte first.
  EXPECT_EQ(Slice(b, 316, 4), (Bytes{0x00, 0x07, 0x00, 0x00}));
  EXPECT_EQ(Slice(b, 320, 2), (Bytes{0x02, 0x00}));
}

TEST_F(ErrorBarsLive, TheWidthStepsByTheUnitAndStopsAtItsBounds) {
  const struct {
    int unit;
    const char* start;
    bool up;
    double expected;
  } cases[] = {{2, "140", true, 144}, {2, "2", false, 1}, {0, "0.1", false, 0.1}, {0, "1.95", true, 2},
               {1, "1", true, 1.5}};
  for (const auto& c : cases) {
    Wnd()->SetUnits(c.unit, FALSE);
    Run(0, [&](CDlgErrorBars& d) {
      Type(d, kErrorBarsWidth, QString::fromLatin1(c.start));
      Spin(d, kErrorBarsWidthSpin, c.up);
      // The field is text, so it is compared as a number, with room for the rounding of its
      // decimals.
      EXPECT_NEAR(Field(d, kErrorBarsWidth).toDouble(), c.expected, 1e-4) << c.unit << " " << c.start;
      // Apply is on even in the case where the arrow leaves 0.1 as it was.
      EXPECT_TRUE(d.IsDlgItemEnabled(kErrorBarsApply));
    });
  }
}

TEST_F(ErrorBarsLive, ALineChartHasTheYTabOnlyAndAChartWithXValuesBoth) {
  // The sample's line chart, chosen with a click.
  chartId_ = BarChartId(pwtest::SampleLayout{}.lineFrame);
  ASSERT_GT(chartId_, 0);
  SelectChart(pwtest::SampleLayout{}.lineFrame);
  Run(0, [&](CDlgErrorBars& d) {
    EXPECT_FALSE(d.HasXPage());
    ASSERT_EQ(d.TabWindow()->GetPageCount(), 1);
    QString name;
    d.TabWindow()->GetPageInfo(0, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, QStringLiteral("Y軸方向"));
  });
  // The same line chart with nothing but this flag changed, so the second tab comes from the flag
  // and not from the chart type.
  SetChartFlags(errorbar::kChartXValues, 0);
  Run(0, [&](CDlgErrorBars& d) {
    EXPECT_TRUE(d.HasXPage());
    ASSERT_EQ(d.TabWindow()->GetPageCount(), 2);
    QString first, second;
    d.TabWindow()->GetPageInfo(0, &first, nullptr, nullptr, nullptr);
    d.TabWindow()->GetPageInfo(1, &second, nullptr, nullptr, nullptr);
    EXPECT_EQ(first, QStringLiteral("Y軸方向"));
    EXPECT_EQ(second, QStringLiteral("X軸方向"));
    EXPECT_TRUE(d.XPage().IsXPage());
  });
}

TEST_F(ErrorBarsLive, TheSeriesAskedForIsTheChosenRowAndItsBarsAreLoaded) {
  Bytes b(errorbar::kInfoSize, 0);
  pwbytes::PutU16LE(b.data() + 208, 4);  // fixed value, both sides equal
  // The fixed value lies 40 bytes into a block, so 208 + 40 = 248 for equal sides.
  pwbytes::PutF64LE(b.data() + 248, 2.5);
  PutInfo(1, 2, b);
  // Without this flag the page shows its bars as off, whatever the series record holds.
  SetChartFlags(errorbar::kChartErrorBars, 0);
  Run(2, [&](CDlgErrorBars& d) {
    EXPECT_EQ(d.SelectedSeries(), std::vector<int16_t>{2});
    EXPECT_EQ(d.SeriesList()->count(), 2);
    CDlgErrorBarDim& y = d.YPage();
    EXPECT_EQ(y.m_bShown, 1);
    EXPECT_EQ(Index(y, kDimUpperCalc), 1);
    EXPECT_DOUBLE_EQ(Field(y, kDimUpperValue).toDouble(), 2.5);
    EXPECT_TRUE(Visible(y, kDimUpperValue));
    // Loading a series is not a change, so there is nothing to apply yet.
    EXPECT_FALSE(d.IsDlgItemEnabled(kErrorBarsApply));
  });
}

TEST_F(ErrorBarsLive, TheCanvasReadsTheAxisWideRecordForNoSeriesAndTheSeriesRecordOtherwise) {
  Bytes axisWide(errorbar::kInfoSize, 0), own(errorbar::kInfoSize, 0);
  // Different first bytes, 3 and 5, show which of the two records was read.
  axisWide[0] = 3;
  own[0] = 5;
  MakeChartCurrent();
  ASSERT_LE(SetChartRecord(-115, 1, 0, axisWide.data(), int32_t(axisWide.size())), 0);
  PutInfo(1, 1, own);
  uint8_t header[80 + 216 * 7] = {};
  // Filled with 0xEE, so the comparison of the whole buffer also proves that every byte was
  // written; a zero fill would hide a short copy.
  Bytes out(errorbar::kInfoSize, 0xEE);
  int16_t axis = 0;
  Canvas()->MakeCurrent(0);
  EXPECT_EQ(Canvas()->GetErrorBars(0, false, -1, header, out.data(), &axis), 0);
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(out, axisWide);
  EXPECT_EQ(Canvas()->GetErrorBars(1, false, -1, header, out.data(), &axis), 0);
  EXPECT_EQ(out, own);
  EXPECT_EQ(pwbytes::GetI16LE(header), Canvas()->GetChartTypeOfChart(chartId_));
  // Without x values both dimensions read under the value axis.
  int16_t xAxis = 0;
  // The x direction is asked for, yet the axis comes back as 1 and the series' own record is read.
  Canvas()->GetErrorBars(1, true, -1, header, out.data(), &xAxis);
  EXPECT_EQ(xAxis, 1);
  EXPECT_EQ(out, own);
}

TEST_F(ErrorBarsLive, TheCanvasOpeningTheDialogForASeriesBarChoosesThatRow) {
  std::vector<int16_t> chosen;
  // The canvas creates this dialog itself, so Run cannot be used; the hook reaches it through the
  // request. TearDown removes the hook.
  pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.resourceId != int(kErrorBarsTemplate)) return IDCANCEL;
    // The casts rely on the resource id checked just before, which tells that the request is for
    // this dialog.
    chosen = static_cast<CDlgErrorBars*>(static_cast<CDialog*>(r.dialog))->SelectedSeries();
    return IDCANCEL;
  });
  // What a double click on series 2's error bar asks of the window.
  EXPECT_EQ(Canvas()->OpenErrorBarsDialog(2), 0);
  EXPECT_EQ(chosen, std::vector<int16_t>{2});
}

TEST_F(ErrorBarsLive, TwoRowsWithTheCheckOffWriteNoBarsForBoth) {
  Run(1, [&](CDlgErrorBars& d) {
    QListWidget* list = d.SeriesList();
    list->setFocus();
    // Shift extends the choice from series 1, the row the dialog opened on, to item 1, which is
    // series 2 because items count from 0. The click goes to the viewport, whose coordinates
    // visualItemRect uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(d.SelectedSeries(), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(d.YPage().m_bShown, 0);
    EXPECT_TRUE(d.YPage().IsDlgItemEnabled(kDimShown));
    Click(d, kErrorBarsApply);
    Click(d, IDOK);
  });
  for (int16_t s : {1, 2}) {
    PWStatus status = 1;
    const Bytes b = Info(1, s, &status);
    // Status 0 means that a record exists and says "no bars" with kind 0; a series never written
    // would read -1.
    EXPECT_EQ(status, 0) << s;
    EXPECT_EQ(Slice(b, 208, 2), (Bytes{0, 0})) << s;
  }
}

TEST_F(ErrorBarsLive, CancelAfterAnApplyOrARevertAllPutsTheBarsBack) {
  Bytes stored(errorbar::kInfoSize, 0);
  pwbytes::PutU16LE(stored.data() + 208, 2);
  PutInfo(1, 1, stored);
  PutInfo(1, 2, stored);
  // The chart drawn from them once, as a person would see it before opening the dialog: drawing
  // fills in the engine's own places of the records.
  ASSERT_TRUE(Canvas()->RegenerateChart(0, true, 0));
  // Both ways of changing the store are undone in turn. The snapshots are taken afresh in each
  // pass, so the second does not depend on the first.
  for (bool revert : {false, true}) {
    Bytes before, beforeSecond;
    Run(1, [&](CDlgErrorBars& d) {
      // As the chart holds them when the dialog opens.
      before = Info(1, 1);
      beforeSecond = Info(1, 2);
      EXPECT_EQ(pwbytes::GetI16LE(before.data() + 208), 2);
      if (revert) {
        // Reverting chooses both rows and removes the record, so the read below gives -1 instead
        // of a changed record.
        Click(d, kErrorBarsRevertAll);
        EXPECT_EQ(d.SelectedSeries(), (std::vector<int16_t>{1, 2}));
      } else {
        Click(d.YPage(), kDimShown);
        Click(d, kErrorBarsApply);
      }
      PWStatus gone = 0;
      Info(1, 1, &gone);
      if (revert) EXPECT_EQ(gone, -1);
      else EXPECT_NE(Info(1, 1), before);
      // Reverting all counts as one applied change, just as a click on Apply does, and Cancel has
      // that one to take back.
      EXPECT_EQ(d.GetAppliedCount(), 1);
      Click(d, IDCANCEL);
    });
    PWStatus back = 1;
    EXPECT_EQ(Info(1, 1, &back), before) << revert << " status " << back << ", first difference at " << FirstDifference(Info(1, 1), before);
    // Series 2 is checked as well, because Revert All acts on both rows.
    EXPECT_EQ(Info(1, 2), beforeSecond) << revert;
  }
}

TEST_F(ErrorBarsLive, ThePercentStepsStayWithinNoneAndAHundred) {
  Run(1, [&](CDlgErrorBars& d) {
    CDlgErrorBarDim& y = d.YPage();
    Click(y, kDimShown);
    Choose(y, kDimUpperCalc, 2);
    const struct {
      const char* start;
      bool up;
      int expected;
    } cases[] = {{"100", true, 100}, {"0", false, 0}, {"50", true, 51}, {"50", false, 49}};
    for (const auto& c : cases) {
      Type(y, kDimUpperPercent, QString::fromLatin1(c.start));
      Spin(y, kDimUpperPercentSpin, c.up);
      EXPECT_EQ(Field(y, kDimUpperPercent).toInt(), c.expected) << c.start << (c.up ? " up" : " down");
    }
  });
}

TEST_F(ErrorBarsLive, StoredKindsAndFractionsLoadIntoTheirPlaces) {
  SetChartFlags(errorbar::kChartErrorBars, 0);
  const struct {
    int16_t kind;
    int position;
  } kinds[] = {{5, 0}, {4, 1}, {1, 2}, {2, 3}, {3, 4}};
  for (const auto& k : kinds) {
    Bytes b(errorbar::kInfoSize, 0);
    pwbytes::PutU16LE(b.data() + 208, uint16_t(k.kind));
    pwbytes::PutF64LE(b.data() + 216, 0.29);
    PutInfo(1, 1, b);
    Run(1, [&](CDlgErrorBars& d) {
      EXPECT_EQ(Index(d.YPage(), kDimUpperCalc), k.position) << k.kind;
      // 0.29 * 100 comes out just below 29 in a double, so cutting off the decimals would load 28;
      // the value has to be rounded. The percentage is loaded for every kind, not just for kind 1.
      EXPECT_EQ(d.YPage().m_nUpperPercent, 29) << k.kind;
    });
  }
}

TEST_F(ErrorBarsLive, LowerOnlyShowsNoUpperControlAndEqualNoLowerOne) {
  const std::vector<int> upper = {kDimLabelEqual, kDimLabelUpper, kDimUpperCalc, kDimUpperColumn, kDimUpperValue,
                                  kDimUpperPercent, kDimUpperPercentSpin, kDimUpperCount};
  const std::vector<int> lower = {kDimLabelLower, kDimLowerCalc, kDimLowerColumn, kDimLowerValue,
                                  kDimLowerPercent, kDimLowerCount};
  Run(1, [&](CDlgErrorBars& d) {
    CDlgErrorBarDim& y = d.YPage();
    Click(y, kDimShown);
    // Every calculation has its own input control, so each position is tried on both sides: the
    // side chosen must hide the other side's controls whatever calculation was picked there.
    for (int position = 0; position < 5; ++position) {
      Click(y, kDimEqual);
      Choose(y, kDimUpperCalc, position);
      Click(y, kDimLowerOnly);
      Choose(y, kDimLowerCalc, position);
      for (int id : upper) EXPECT_FALSE(Visible(y, id)) << "lower only, position " << position << ", " << id;
      Click(y, kDimEqual);
      for (int id : lower) EXPECT_FALSE(Visible(y, id)) << "equal, position " << position << ", " << id;
    }
    // The loop ends on equal sides, so their label must be showing again.
    EXPECT_TRUE(Visible(y, kDimLabelEqual));
  });
}

TEST_F(ErrorBarsLive, WithTheChartFlagClearBothColumnListsShowTheSecondEntry) {
  Bytes b(errorbar::kInfoSize, 0);
  pwbytes::PutU16LE(b.data() + 208, 5);
  // Column 3 at 208 + 52 = 260. It is neither the expected entry 1 nor beyond the four columns
  // given below, so finding 1 shows that the stored column was not used.
  pwbytes::PutU32LE(b.data() + 260, 3);
  PutInfo(1, 1, b);
  SetChartFlags(0, errorbar::kChartErrorBars);
  Run(1, [&](CDlgErrorBars& d) {
    CDlgErrorBarDim& y = d.YPage();
    GiveColumns(y, 4);
    // GiveColumns emptied the lists after the dialog had loaded, so the series is loaded again
    // into the new entries.
    d.RefreshFromSelection();
    EXPECT_EQ(y.m_bShown, 0);
    EXPECT_EQ(Index(y, kDimUpperColumn), 1);
    EXPECT_EQ(Index(y, kDimLowerColumn), 1);
    EXPECT_FALSE(y.IsDlgItemEnabled(kDimUpperCalc));
  });
}

TEST_F(ErrorBarsLive, EscapeInsideAPageCancelsTheDialogAndNotTheWindowBehind) {
  const int result = Run(1, [&](CDlgErrorBars& d) {
    Click(d.YPage(), kDimShown);
    // Applied first, so that Escape has a stored change to take back and not merely unsaved input
    // to drop.
    Click(d, kErrorBarsApply);
    QWidget* edit = d.YPage().GetDlgItem(kDimUpperCalc);
    edit->setFocus();
    // The focus is in a control of the page, a dialog inside the dialog, so the key has to reach
    // the outer one to cancel it.
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
  PWStatus status = 0;
  Info(1, 1, &status);
  // The record that Apply wrote is gone again, not just reset to zeros.
  EXPECT_EQ(status, -1);
}

TEST_F(ErrorBarsLive, TheRadiosShowTheirPicturesAtSeventyBySixtyNine) {
  Run(1, [&](CDlgErrorBars& d) {
    CDlgErrorBarDim& y = d.YPage();
    for (int i = 0; i < 4; ++i) {
      QWidget* w = y.Radio(i).GetWidget();
      ASSERT_TRUE(w);
      EXPECT_EQ(w->size(), QSize(70, 69)) << i;
      EXPECT_FALSE(y.Radio(i).GetImage().isNull());
      // Both pictures are needed, because the radios start disabled and change over once the check
      // is set.
      EXPECT_FALSE(y.Radio(i).GetDisabledImage().isNull());
      // Switched off with the check: the disabled pictures show.
      EXPECT_FALSE(w->isEnabled());
    }
    Click(y, kDimShown);
    EXPECT_TRUE(y.Radio(0).GetWidget()->isEnabled());
  });
}

}  // namespace
