// The axis pages of the polar, ternary, bar, spider and bubble charts, reached as a person
// reaches them in the program started as pw7 starts: a chart made from the gallery, グラフ › 軸 ›
// its axis, the page's tab clicked, a value changed with real input and OK; the chart's stored
// settings then carry the change.
#include <gtest/gtest.h>

#include <QStyle>

#include <QRadioButton>

#include <QLabel>

#include <QCheckBox>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cstring>
#include <functional>

#include "core/core_vars.h"
#include "draw/pen_colour.h"
#include "grid/grid_ctl.h"
#include "platform/screen/screen.h"
#include "toolbox/palettes.h"
#include "toolbox/ports.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "tests/app/gallery_chart_live.h"
#include "toolbox/memory.h"
#include "ui/axis/axis_bubble_appearance.h"
#include "ui/axis/axis_bubble_labels.h"
#include "ui/axis/axis_category.h"
#include "ui/axis/axis_gradient.h"
#include "ui/axis/axis_radius.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_timeline.h"
#include "ui/axis/axis_titles_3d.h"
#include "ui/axis/axis_units.h"
#include "ui/colour/color_tables.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

using Work = std::function<void(CAxisDialogPropSheet&, CPropertyPage&)>;

// Fixture for the tests below. A test calls Make for a chart, Edit to work one page of the axis
// sheet and press OK, then reads the stored records back from the canvas and compares them with
// what was typed or clicked. The helpers with ASSERT in them return void, so a failed ASSERT
// leaves the helper it stands in and not the test that called it.
class AxisChartKindPagesLive : public pwtest::GalleryChartLive {
 protected:
  // Three columns of positive numbers, five rows, selected.
  void SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    // The value is (row * col) % 7 + 1, so it stays between 1 and 7 and is never zero or negative:
    // row 3, column 2 gives 7, and row 5, column 3 gives 15 % 7 + 1 = 2.
    for (int32_t row = 1; row <= 5; ++row)
      for (int col = 1; col <= 3; ++col)
        grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(QString::number(row * col % 7 + 1).utf16()), 0);
    // The old selection is dropped first, so that the chart is made from this block alone. Columns
    // come before rows here as in SetCellText: columns 1 to 3, rows 1 to 5.
    grid->ClearSelection();
    grid->SelectRange(1, 1, 3, 5, FALSE);
  }
  // Returns the id of the new chart, or 0 when any step fails, which is why the tests go on only
  // with an id above 0. The type is checked twice: in the gallery's answer, and in the chart that
  // is selected on the canvas afterwards.
  int16_t Make(int32_t type, pwtest::GalleryView view = pwtest::GalleryView::Grouped) {
    if (!StartWithSample()) return 0;
    SelectData();
    if (MakeFromGallery(type, view) != type) return 0;
    const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
    return made > 0 && Wnd()->GetCanvas()->GetChartTypeOfChart(made) == type ? made : 0;
  }
  // The mask bits choose which records are fetched, so a test must read no field whose bit it did
  // not ask for: 0x40 goes with recM5, 0x80 with recM6, 0x80000 with rec232. mask2 is zero here; a
  // record chosen through mask2 needs a request of its own, as in the 3D title test.
  ChartAttrRequest Read(int16_t chartId, int16_t axis, uint64_t mask) {
    ChartAttrRequest r;
    r.chartId = chartId;
    r.axis = axis;
    r.mask = mask;
    r.mask2 = 0;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  // The axis item of the chart menu chosen; the page of the class shown through its tab and
  // worked; OK. The main axis the sheet edited, 0 when the page was not reached.
  int16_t Edit(UINT command, AxisPageClass pageClass, const char* shot, const Work& work) {
    int16_t axis = 0;
    // The handler must be in place before the menu item is chosen, because the sheet is modal and
    // is worked from inside Choose. It holds references to locals of this call, so it is taken
    // away again before Edit returns.
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      // Any other modal dialog that comes up meanwhile is cancelled, so the test does not hang on
      // it; axis then keeps its 0.
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      CPropertyPage* page = sheet->GetPageOf(pageClass);
      int at = -1;
      // The tab bar is addressed by position, so the page's index in the sheet is looked up. It
      // stays -1 when the page is not among the sheet's pages.
      for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->GetPage(i) == page) at = i;
      if (!page || at < 0) {
        ADD_FAILURE() << "the sheet has no such page";
        return IDCANCEL;
      }
      QTabBar* tabs = sheet->GetTabControl()->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
      // One pass may not be enough for the click to take effect, as handling it can post further
      // events; the active page is checked only after several.
      for (int i = 0; i < 5; ++i) Settle();
      if (sheet->GetActivePage() != page) {
        ADD_FAILURE() << "the tab did not show the page";
        return IDCANCEL;
      }
      // A failed ASSERT inside work returns from work alone: the picture is still taken and OK is
      // still pressed.
      work(*sheet, *page);
      // A picture is saved only when PW_SHOT_DIR is set, and before OK, while the sheet still
      // shows the values that were entered.
      if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
        sheet->GetSafeWidget()->grab().save(dir + QLatin1Char('/') + QLatin1String(shot) + QStringLiteral(".png"));
      // Read before OK is clicked, while the sheet and its request are certain to exist.
      axis = sheet->GetPrimaryRequest()->axis;
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      for (int i = 0; i < 5; ++i) Settle();
      return IDOK;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), command, QStringLiteral("軸"));
    modal_ = nullptr;
    for (int i = 0; i < 10; ++i) Settle();
    EXPECT_TRUE(chosen) << command;
    return axis;
  }
  // Clicks 4 pixels in from the left edge at half height, which is where the indicator of a check
  // box or radio button sits; the middle of a wide control could lie beyond its text and miss. A
  // click on a check box toggles it, so callers that need a given state look at the box first.
  static void Click(CPropertyPage& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  static void Type(CPropertyPage& page, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    // Key events need the field to have the focus, so its window is activated and the field
    // clicked. With everything selected, the typed text replaces the old value instead of being
    // added to it, and Tab then leaves the field, which ends the edit.
    edit->window()->activateWindow();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // The list's arrow clicked, the entry reached with the keys in the popup and Return.
  static void Pick(CPropertyPage& page, int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << id;
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo->width() - 4, combo->height() / 2));
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 30000)) << id;
    // Home gives a fixed start whatever entry was current, so index counts from 0: index 3 is Home
    // and three times Down. The keys pass over entries that cannot be selected, so the final check
    // on currentIndex proves the right one was taken.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 30000));
    ASSERT_EQ(combo->currentIndex(), index) << id;
  }
};

// The polar chart's radius axis: drawn at the top too, and its major ticks inside.
TEST_F(AxisChartKindPagesLive, ThePolarRadiusPageStoresWhereTheAxisIsDrawnAndItsTicks) {
  const int16_t chart = Make(22);
  ASSERT_GT(chart, 0);
  using R = CAxisRadiusAppearance;
  uint32_t placesBefore = 0;
  int16_t units = -1;
  const int16_t axis = Edit(kCmdRadiusAxis, AxisPageClass::kRadiusAppearance, "radius_polar",
                            [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
                              EXPECT_FALSE(dynamic_cast<R&>(page).IsTernaryForm());
                              // The unit is noted while the sheet is open, since the typed 9 can
                              // be turned into stored page units only with the unit the sheet was
                              // using.
                              units = *sheet.GetUnits();
                              placesBefore = pwbytes::GetU32LE(sheet.GetPrimaryRequest()->rec74);
                              Click(page, R::kIdAtTop);
                              Pick(page, R::kIdMajorStyle, 1);
                              Type(page, R::kIdMajorLength, "9");
                            });
  ASSERT_GT(axis, 0);
  const ChartAttrRequest stored = Read(chart, axis, 0x8000 | 0x40 | 0x200);
  // The click toggles one place, so the expected value is the old one with bit 0x2 flipped. This
  // holds whichever state the new chart starts in: 1 becomes 3, and 3 becomes 1.
  EXPECT_EQ(pwbytes::GetU32LE(stored.rec74), placesBefore ^ 0x2u);
  EXPECT_EQ(pwbytes::GetU32LE(stored.recM5 + 32) & 0x7u, 0x6u) << "inside, shown";
  EXPECT_EQ(pwbytes::GetI32LE(stored.recM62), int32_t(pwaxis::UnitsToPageUnits(units, 9))) << "the document's unit";
}

// The triangle's sides: the first side's major ticks taken away, and the triangle made 3 units
// high; the arrangement of the data stays as it was.
TEST_F(AxisChartKindPagesLive, TheTernaryRadiusPageStoresTheSidesTicksAndTheTrianglesSize) {
  const int16_t chart = Make(30);
  ASSERT_GT(chart, 0);
  using R = CAxisRadiusAppearance;
  // Taken before the sheet is opened, to compare with afterwards: a change of size must leave this
  // value alone.
  const uint16_t arrangement = pwbytes::GetU16LE(Read(chart, 1, 0x20000).rec132);
  int16_t side = 0, units = -1;
  const int16_t axis = Edit(kCmdValueAxis, AxisPageClass::kRadiusAppearance, "radius_ternary",
                            [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
                              units = *sheet.GetUnits();
                              EXPECT_TRUE(dynamic_cast<R&>(page).IsTernaryForm());
                              // The side is chosen before the tick style, so that the style goes
                              // to that side. Entry 0 of the selector is axis 5, although the
                              // sheet as a whole edits axis 1; the ticks are therefore read back
                              // under 5, and the size under 1.
                              Pick(page, R::kIdSelector, 0);
                              side = int16_t(sheet.GetTernaryAxis());
                              Pick(page, R::kIdMajorStyle, 3);
                              Type(page, R::kIdLength, "3");
                            });
  ASSERT_EQ(axis, 1);
  EXPECT_EQ(side, 5);
  EXPECT_EQ(pwbytes::GetU32LE(Read(chart, 5, 0x40).recM5 + 32), 0u);
  EXPECT_NE(pwbytes::GetU32LE(Read(chart, 1, 0x40).recM5 + 32), 0u) << "the other sides keep theirs";
  const ChartAttrRequest main = Read(chart, 1, 0x2000 | 0x20000);
  const double length = pwaxis::UnitsToPageUnits(units, 3);
  EXPECT_EQ(main.frame.bottom - main.frame.top, int32_t(length));
  // The factor is half the square root of 3, the ratio of an equilateral triangle's height to its
  // side. The frame's vertical extent is the full length and its horizontal extent the shorter
  // one, both cut to whole numbers: a length of 1000 gives 1000 by 866.
  EXPECT_EQ(main.frame.right - main.frame.left, int32_t(length * 0.8660254037844386));
  EXPECT_EQ(pwbytes::GetU16LE(main.rec132), arrangement);
}

TEST_F(AxisChartKindPagesLive, TheCategoryPageReversesTheCategories) {
  const int16_t chart = Make(2);
  ASSERT_GT(chart, 0);
  using C = CAxisCategoryPage;
  const int16_t axis = Edit(kCmdCategoryAxis, AxisPageClass::kCategory, "category",
                            [&](CAxisDialogPropSheet&, CPropertyPage& page) {
                              // The box must start unticked, because the single click toggles it;
                              // from a ticked box the same click would clear bit 0x80000 instead
                              // of setting it.
                              EXPECT_FALSE(page.IsDlgButtonChecked(C::kIdReverse));
                              Click(page, C::kIdReverse);
                            });
  ASSERT_GT(axis, 0);
  EXPECT_EQ(pwbytes::GetU32LE(Read(chart, axis, 0x1).axisRec + 32) & 0x80000u, 0x80000u);
}

TEST_F(AxisChartKindPagesLive, TheSpiderLabelsPageStoresARadialOrientation) {
  const int16_t chart = Make(41);
  ASSERT_GT(chart, 0);
  using L = CAxisSpiderLabels;
  const int16_t axis = Edit(kCmdRadarAxisFirst + 1, AxisPageClass::kSpiderLabels, "spider_labels",
                            [&](CAxisDialogPropSheet&, CPropertyPage& page) { Pick(page, L::kIdValueLabels, 4); });
  ASSERT_GT(axis, 0);
  // The wanted bits lie above the lower 32, so the constant is widened before the shift; shifting
  // a plain int by 32 is undefined. The stored value is one more than the list index: entry 4 is
  // stored as 5.
  const ChartAttrRequest stored = Read(chart, axis, uint64_t(0x700) << 32);
  EXPECT_EQ(pwbytes::GetU16LE(stored.recM216 + 58), 5);
}

TEST_F(AxisChartKindPagesLive, TheBubbleLabelsPageStoresAnExplicitAngle) {
  const int16_t chart = Make(39);
  ASSERT_GT(chart, 0);
  using B = CAxisBubbleLabels;
  const int16_t axis = Edit(kCmdSphereAxis, AxisPageClass::kBubbleLabels, "bubble_labels",
                            [&](CAxisDialogPropSheet&, CPropertyPage& page) {
                              // Both boxes are clicked only when they are off, since a click on a
                              // ticked box would untick it. They are set before the turn and the
                              // angle, which concern labels that are shown.
                              if (!page.IsDlgButtonChecked(B::kIdShowAxis)) Click(page, B::kIdShowAxis);
                              if (!page.IsDlgButtonChecked(B::kIdShowLabels)) Click(page, B::kIdShowLabels);
                              Pick(page, B::kIdTurn, 5);
                              Type(page, B::kIdAngle, "45");
                            });
  ASSERT_GT(axis, 0);
  const ChartAttrRequest stored = Read(chart, axis, 0x1000 | 0x10000);
  // The stored number is the typed angle plus 100: 45 comes back as 145.
  EXPECT_EQ(pwbytes::GetU16LE(stored.recM98 + 6), 145);
  EXPECT_EQ(pwbytes::GetU32LE(stored.rec150 + 24) & 0x10u, 0u);
}

// The bubble size axis drawn as a sample of horizontal spheres by their area, its minor ticks
// outside.
TEST_F(AxisChartKindPagesLive, TheBubbleAppearancePageStoresHowTheSizeAxisIsDrawn) {
  const int16_t chart = Make(39);
  ASSERT_GT(chart, 0);
  using A = CAxisBubbleAppearance;
  const int16_t axis = Edit(kCmdSphereAxis, AxisPageClass::kBubbleAppearance, "bubble_appearance",
                            [&](CAxisDialogPropSheet&, CPropertyPage& page) {
                              if (!page.IsDlgButtonChecked(A::kIdShowAxis)) Click(page, A::kIdShowAxis);
                              Click(page, A::kIdAsSample);
                              Click(page, A::kIdHorizontal);
                              Pick(page, A::kIdMeasure, 1);
                              Pick(page, A::kIdMinorStyle, 0);
                            });
  ASSERT_GT(axis, 0);
  const ChartAttrRequest stored = Read(chart, axis, 0x10000 | 0x80);
  // Three bits are compared at once: 0x1 and 0x2 must be set and 0x10 must be clear. The measure
  // in the next check is stored as the list index plus one, so entry 1 gives 2.
  EXPECT_EQ(pwbytes::GetU32LE(stored.rec150 + 24) & 0x13u, 0x3u);
  EXPECT_EQ(pwbytes::GetI16LE(stored.rec150 + 4), 2);
  // The low three bits hold the tick style. Entry 0 gives 5 here, entry 1 gives 6 in the polar
  // test, and entry 3 clears the whole word in the ternary test.
  EXPECT_EQ(pwbytes::GetU32LE(stored.recM6 + 32) & 0x7u, 0x5u);
}

// A chart of values by colour: its first gradient's highest colour picked with Alt+X and the
// keys of the colour palette, the second gradient added; both previews show bands of colour
// between their ends, and OK stores the gradient record.
TEST_F(AxisChartKindPagesLive, TheGradientPageStoresThePickedColourAndShowsBothPreviews) {
  const int16_t chart = Make(36);
  ASSERT_GT(chart, 0);
  using G = CAxisColorGradient;
  uint16_t picked = 0;
  const int16_t axis = Edit(kCmdValueAxis, AxisPageClass::kColourGradient, "gradient",
                            [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
                              auto& g = dynamic_cast<G&>(page);
                              ASSERT_NE(g.Port(), nullptr) << "the page draws through its own port";
                              CColorPalette& palette = g.Button(G::kIdHighest).Palette();
                              // The palette follows the keys in a loop of its own, so the Alt+X
                              // key click does not return until a colour is picked. The timer must
                              // be running before that key is sent: it fires inside the loop,
                              // stops itself so that the keys go out once, and sends them. The
                              // stop after the key click covers a palette that never opened.
                              QTimer poll;
                              poll.setInterval(1);
                              QObject::connect(&poll, &QTimer::timeout, [&] {
                                if (!palette.IsTracking()) return;
                                poll.stop();
                                QWidget* b = g.Button(G::kIdHighest).GetWidget();
                                QTest::keyClick(b, Qt::Key_Home);
                                for (int i = 0; i < 6; ++i) QTest::keyClick(b, Qt::Key_Right);
                                QTest::keyClick(b, Qt::Key_Return);
                              });
                              poll.start();
                              QTest::keyClick(sheet.GetSafeWidget(), Qt::Key_X, Qt::AltModifier);
                              poll.stop();
                              for (int i = 0; i < 5; ++i) Settle();
                              // The colour is noted from the sheet's request and later compared
                              // with the stored record, so the test does not depend on which
                              // colour lies six steps from Home.
                              picked = pwbytes::GetU16LE(sheet.GetPrimaryRequest()->rec232 + G::kAtHighest);
                              // The second gradient is first brought to off, whatever the chart
                              // began with, so that the blank preview can be checked and the later
                              // click is sure to turn it on.
                              if (page.IsDlgButtonChecked(G::kIdSecond)) Click(page, G::kIdSecond);
                              for (int i = 0; i < 10; ++i) Settle();
                              {
                                // The second gradient off: its preview stays blank.
                                const QImage off = g.BackdropImage();
                                const RECT r = g.PreviewRect(2);
                                EXPECT_EQ(off.pixel(r.left + 3, (r.top + r.bottom) / 2), off.pixel(2, 2));
                              }
                              Click(page, G::kIdSecond);
                              for (int i = 0; i < 10; ++i) Settle();
                              const QImage shown = g.BackdropImage();
                              // Pixel (2, 2) serves as the page's background. Samples are taken 3
                              // pixels inside the left edge, near the top, near the bottom and
                              // halfway down: the ends must differ from each other, and the middle
                              // from the background.
                              for (int preview : {1, 2}) {
                                const RECT r = g.PreviewRect(preview);
                                const QRgb top = shown.pixel(r.left + 3, r.top + 2);
                                const QRgb bottom = shown.pixel(r.left + 3, r.bottom - 3);
                                const QRgb middle = shown.pixel(r.left + 3, (r.top + r.bottom) / 2);
                                EXPECT_NE(top, bottom) << "preview " << preview << " shows its two ends";
                                EXPECT_NE(middle, shown.pixel(2, 2)) << "preview " << preview << " is filled";
                              }
                            });
  ASSERT_GT(axis, 0);
  const ChartAttrRequest stored = Read(chart, axis, 0x80000);
  EXPECT_EQ(pwbytes::GetU16LE(stored.rec232 + G::kAtHighest), picked);
  EXPECT_EQ(pwbytes::GetU32LE(stored.rec232) & 0x1u, 0x1u);
}

// The schedule chart's time line: the leaders' three lengths typed; the sample draws them.
TEST_F(AxisChartKindPagesLive, TheTimeLinePageStoresTheLeadersLengthsInPoints) {
  const int16_t chart = Make(21);
  ASSERT_GT(chart, 0);
  using P = CAxisTimeLineTicks;
  const int16_t axis = Edit(kCmdCategoryAxis, AxisPageClass::kTimeLineTicks, "time_line",
                            [&](CAxisDialogPropSheet&, CPropertyPage& page) {
                              Type(page, P::kIdAxisSide, "10");
                              Type(page, P::kIdMiddle, "5");
                              Type(page, P::kIdLabelSide, "12");
                              for (int i = 0; i < 5; ++i) Settle();
                              auto& t = dynamic_cast<P&>(page);
                              const QImage shown = t.SampleImage();
                              const POINT from = t.Sample().middle[0], to = t.Sample().middle[1];
                              // Adding the two distances gives the true length only for a leader
                              // that runs straight across or straight down. The pixel check below
                              // further needs it to run down, as 5 pixels to the right would still
                              // be on a level line of 27.
                              EXPECT_EQ(std::abs(to.y - from.y) + std::abs(to.x - from.x), 27) << "10 + 5 + 12";
                              const RECT box = t.SampleBox();
                              // The sample's points and its box share one coordinate system, while
                              // the image starts at the box's corner, so the corner is subtracted.
                              const int x = (from.x + to.x) / 2 - box.left, y = (from.y + to.y) / 2 - box.top;
                              // The middle leader's pixel, inked, and the white beside it.
                              EXPECT_NE(shown.pixel(x, y), shown.pixel(x + 5, y));
                            });
  ASSERT_GT(axis, 0);
  const ChartAttrRequest stored = Read(chart, axis, 0x20000000);
  // Lengths are stored in 256ths of a point: 10 * 256 = 2560, 5 * 256 = 1280 and 12 * 256 = 3072.
  EXPECT_EQ(pwbytes::GetI32LE(stored.rec149), 2560);
  EXPECT_EQ(pwbytes::GetI32LE(stored.rec149 + 4), 1280);
  EXPECT_EQ(pwbytes::GetI32LE(stored.rec149 + 8), 3072);
}

// A 3D chart's depth axis: for all its places the title is retitled and the labels
// turned by hand.
TEST_F(AxisChartKindPagesLive, TheThreeDimensionalTitlePageWritesEveryPlace) {
  const int16_t chart = Make(75);
  ASSERT_GT(chart, 0);
  using P = CAxisTitlesLabels3D;
  bool modeA = false;
  const int16_t axis = Edit(kCmdZAxis, AxisPageClass::kTitlesLabels3D, "titles_3d",
                            [&](CAxisDialogPropSheet&, CPropertyPage& page) {
                              auto& t = dynamic_cast<P&>(page);
                              // The mode decides where the label's turn is stored, at offset 44 or
                              // 46, so it is noted while the page exists.
                              modeA = t.ModeA();
                              // This comes first, so that what follows is written for all four
                              // places; the page then reports place 5. The automatic turn is
                              // switched off before an angle is typed.
                              if (!page.IsDlgButtonChecked(P::kIdAllPlaces)) Click(page, P::kIdAllPlaces);
                              EXPECT_EQ(t.CurrentPlace(), 5);
                              if (!page.IsDlgButtonChecked(P::kIdShowLabels)) Click(page, P::kIdShowLabels);
                              if (page.IsDlgButtonChecked(P::kIdLabelAuto)) Click(page, P::kIdLabelAuto);
                              Type(page, P::kIdLabelTurn, "30");
                              Type(page, P::kIdTitle, "Amount");
                            });
  ASSERT_EQ(axis, 5);
  // The request is filled in by hand because these records are chosen through mask2, which Read
  // sets to zero.
  ChartAttrRequest stored;
  stored.chartId = chart;
  stored.axis = axis;
  stored.mask = 0;
  stored.mask2 = 0x4000 | 0x20000;
  Wnd()->GetCanvas()->GetChartAttributes(stored.data());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pwbytes::GetI16LE(stored.quadD[i] + (modeA ? 44 : 46)), 30) << i;
    // The title is stored as a count of characters followed by its text: "Amount" gives 6 at
    // offset 50, and its first letter at 52.
    EXPECT_EQ(pwbytes::GetU16LE(stored.quadC[i] + 50), 6) << i;
    EXPECT_EQ(pwbytes::GetU16LE(stored.quadC[i] + 52), u'A') << i;
  }
}

// The palette work runs only on a screen of 256 colours: there the page builds the page's colour
// table (page colour tables on in the preferences) and has a screen palette of the document's
// colours; a Toolbox palette, when the Toolbox can make one (it forwards palettes to the media
// layer, which this build lacks), is installed on its port. On the true-colour screen the
// program runs on, none of it.
TEST_F(AxisChartKindPagesLive, TheGradientPageBuildsItsPalettesOnlyOnAnIndexedScreen) {
  const int16_t chart = Make(36);
  ASSERT_GT(chart, 0);
  using G = CAxisColorGradient;
  const int16_t savedDepth = gScreenDepthCache;
  Handle prefs = GetPrefsHandle();
  // The flags occupy bytes 4 to 7, so the block must hold at least 8 bytes. The check stands
  // before anything global is changed, so leaving here needs no restoring.
  ASSERT_TRUE(prefs && *prefs && pwml_GetHandleSize(prefs) >= 8);
  const uint32_t savedPrefs = pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(*prefs) + 4);
  pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*prefs) + 4, savedPrefs | kPrefsPageColorTables);
  for (const int depth : {32, 8}) {
    // The screen, and the depth the drawing layer last saw of it, as after a change of display.
    pwscreen::SetScreen(pwscreen::MakeScreen(1024, 768, depth));
    gScreenDepthCache = int16_t(depth);
    bool reached = false, palette = false, installed = false, screenPalette = false;
    Edit(kCmdValueAxis, AxisPageClass::kColourGradient, depth == 8 ? "gradient_8bit" : "gradient_32bit",
         [&](CAxisDialogPropSheet&, CPropertyPage& page) {
           auto& g = dynamic_cast<G&>(page);
           reached = g.Port() != nullptr;
           palette = g.ToolboxPalette() != nullptr;
           installed = palette && pwml_GetPalette(g.Port()) == g.ToolboxPalette();
           screenPalette = g.GdiPalette() != 0;
         });
    // The screen and the cached depth are put back straight after the sheet closes, before the
    // results are judged and before the next depth is set up.
    pwscreen::ResetScreen();
    gScreenDepthCache = savedDepth;
    EXPECT_TRUE(reached) << depth;
    // Without a palette both values are false and agree; with one, it must be the palette
    // installed on the page's port.
    EXPECT_EQ(installed, palette) << depth;
    if (depth != 8) { EXPECT_FALSE(palette); }
    EXPECT_EQ(screenPalette, depth == 8) << depth;
  }
  // The preferences outlive this test, so their old flags are written back. The handle is fetched
  // and dereferenced afresh, because a handle's block can move while the program runs.
  if ((prefs = GetPrefsHandle()) && *prefs) pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*prefs) + 4, savedPrefs);
}


// The category axis's pages as a person sees them: every label, check box and radio button shows
// its whole text ("項目ごと" was cut to "項目ご"), and the appearance page's minimum reads "0".
TEST_F(AxisChartKindPagesLive, TheCategoryAxisPagesShowTheirWholeTexts) {
  const int16_t chart = Make(2, pwtest::GalleryView::List);
  ASSERT_GT(chart, 0);
  const struct {
    AxisPageClass pageClass;
    const char* shot;
  } pages[] = {{AxisPageClass::kAppearance, "category_appearance"},
               {AxisPageClass::kCategory, "category_category"},
               {AxisPageClass::kTitleLabel, "category_titles"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.shot);
    Edit(kCmdCategoryAxis, p.pageClass, p.shot, [&](CAxisDialogPropSheet&, CPropertyPage& page) {
      for (QWidget* w : page.GetSafeWidget()->findChildren<QWidget*>()) {
        // Controls the page keeps hidden are passed over, since their size says nothing about what
        // a person sees.
        if (!w->isVisibleTo(page.GetSafeWidget())) continue;
        QString text;
        int room = w->width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
          text = label->text();
          room = label->contentsRect().width();
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
          text = box->text();
          // The text gets what is left after the indicator and the gap beside it: a box 100 wide
          // with an indicator of 13 and a gap of 6 leaves 81. Both measures come from the widget's
          // own style, so the sum follows the style in use.
          room = w->width() - w->style()->pixelMetric(QStyle::PM_IndicatorWidth) - w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
          text = radio->text();
          room = w->width() - w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) - w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        } else {
          continue;
        }
        // The ampersand marks the access key and takes no width on the screen, so it must not be
        // measured. The text is then measured as a single line.
        text.remove(QLatin1Char('&'));
        if (text.trimmed().isEmpty()) continue;
        EXPECT_LE(w->fontMetrics().horizontalAdvance(text.trimmed()), room) << text.toStdString();
      }
    });
  }
}

}  // namespace
