// The colour palette window: its layout of the main window's set, the built-in set, the mouse
// and key tables of its modal loop, the menu of the editable cells and its tooltips, worked with
// real Qt input.
#include <QApplication>
#include <QMenu>

#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "tests/ui/colour/color_palette_fixture.h"

namespace pwcolortest {
namespace {

using pwtest::PaletteOwner;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ColorPalette : public ColorPaletteTest {
 protected:
  // The result points into the caller's vector and at the separators member, so both must stay
  // alive and unresized while it is used.
  ColorSetInfo Set(std::vector<COLORREF>& colours, int first = 2) {
    ColorSetInfo s;
    s.count = int(colours.size());
    s.colors = colours.data();
    s.columns = 8;
    s.firstRowCount = first;
    s.rowSeparators = &separators_;
    s.identity = 7;
    return s;
  }
  std::vector<UINT> separators_{11, 13, 15};
  ColorSetWindow main_;
  PaletteOwner owner_;
};

TEST_F(ColorPalette, TheMainWindowsSetIsLaidOutInSeventeenRowsWithGaps) {
  CColorPalette p;
  std::vector<COLORREF> colours = main_.colors;
  const ColorSetInfo set = Set(colours);
  p.SetColorSet(&set);
  ASSERT_EQ(p.GetCellCount(), 130);
  const int caption = pwscreen::GetSystemMetrics(SM_CYSMCAPTION);
  // 130 cells make one row of 2 and 16 rows of 8, so 17 rows of 14 pixels, 8 for the margins and
  // 36 for three gaps of 12.
  EXPECT_TRUE(SameRect(p.GetWindowRectangle(), RECT{0, 0, 120, caption + 17 * 14 + 8 + 36}));
  // Each of the two wide cells covers four columns of 13 pixels, which is 52.
  EXPECT_TRUE(SameRect(p.Cells()[0].rect, RECT{4, 4, 56, 18}));
  EXPECT_TRUE(SameRect(p.Cells()[1].rect, RECT{56, 4, 108, 18}));
  EXPECT_TRUE(SameRect(p.Cells()[2].rect, RECT{4, 17, 18, 31}));
  EXPECT_TRUE(SameRect(p.Cells()[3].rect, RECT{17, 17, 31, 31}));  // shared borders
  // 12 pixels before the rows of cells 90, 106 and 122, none elsewhere.
  struct Gap {
    int cell, above;
  };
  // The separators count the grid rows after the wide row, from 0: cell 90 starts row (90 - 2) / 8
  // = 11, and 106 and 122 start rows 13 and 15. There the usual step of 13 grows to 25.
  for (const Gap g : {Gap{90, 25}, Gap{106, 25}, Gap{122, 25}, Gap{98, 13}, Gap{114, 13}, Gap{82, 13}})
    EXPECT_EQ(p.Cells()[size_t(g.cell)].rect.top - p.Cells()[size_t(g.cell - 8)].rect.top, g.above) << g.cell;
  EXPECT_EQ(p.GetCellColor(129), colours[129]);
  // An index outside the set, on either side, gives white and reads no memory beyond the cells.
  EXPECT_EQ(p.GetCellColor(130), 0xFFFFFFu);
  EXPECT_EQ(p.GetCellColor(-1), 0xFFFFFFu);
  EXPECT_EQ(p.FindColor(&colours[40]), 40);
  const COLORREF plain = colours[40] & 0xFFFFFF;
  // The search compares the whole value, so the same RGB bytes without the palette-relative mark
  // do not match.
  EXPECT_EQ(p.FindColor(&plain), -1);
}

TEST_F(ColorPalette, BadSetsChangeNothing) {
  CColorPalette p;
  std::vector<COLORREF> colours = main_.colors;
  const ColorSetInfo good = Set(colours);
  p.SetColorSet(&good);
  const RECT before = p.GetWindowRectangle();
  // One colour is too few and 257 are too many; the 20 are a good count, spoilt below by having no
  // columns.
  std::vector<COLORREF> one(1, 5), many(257, 5), some(20, 5);
  ColorSetInfo noColumns = Set(some);
  noColumns.columns = 0;
  for (const ColorSetInfo& bad : {Set(one), Set(many), noColumns}) {
    p.SetColorSet(&bad);
    EXPECT_EQ(p.GetCellCount(), 130);
    EXPECT_TRUE(SameRect(p.GetWindowRectangle(), before));
    EXPECT_EQ(p.GetCellColor(7), colours[7]);
  }
  // Without a first row there is no wide row: the grid starts at the top.
  const ColorSetInfo plain = Set(some, 0);
  // The good set comes last and on the same palette, which shows that the refused ones did not
  // block it.
  p.SetColorSet(&plain);
  EXPECT_EQ(p.GetCellCount(), 20);
  EXPECT_TRUE(SameRect(p.Cells()[0].rect, RECT{4, 4, 18, 18}));
  EXPECT_TRUE(SameRect(p.Cells()[8].rect, RECT{4, 17, 18, 31}));
}

TEST_F(ColorPalette, TheBuiltInColoursShowWithoutAnyAnswer) {
  EXPECT_EQ(CColorPalette::BuiltInColor(9), RGB(16, 28, 196));
  EXPECT_EQ(CColorPalette::BuiltInColor(63), RGB(0, 28, 4));  // (8 * 8 * 4) % 256 is 0
  EXPECT_EQ(CColorPalette::BuiltInColor(64), RGB(0, 0, 0));
  EXPECT_EQ(CColorPalette::BuiltInColor(65), RGB(32, 224, 0));
  EXPECT_EQ(CColorPalette::BuiltInColor(79), RGB(0, 0, 224));
  // A fresh palette has no earlier set to keep, so with no answer it falls back to its 80 built-in
  // colours.
  main_.answers = false;
  CColorPalette p;
  COLORREF out = 0x123;
  EXPECT_EQ(Track(p, &owner_.wnd, POINT{300, 200}, 0,  &out, [&] {
              QTest::keyClick(owner_.Widget(), Qt::Key_Right);
              Key(owner_.Widget(), Qt::Key_Return);
            }),
            1);
  EXPECT_EQ(out, CColorPalette::BuiltInColor(1));
  ASSERT_EQ(p.GetCellCount(), 80);
  // These cells stand 14 apart and do not share borders. Cell 64 begins row 8, at 4 + 8 * 14 = 116
  // plus a gap of 8, which is 124. Cell 79 is in column 7, at 4 + 7 * 14 = 102.
  EXPECT_TRUE(SameRect(p.Cells()[64].rect, RECT{4, 124, 18, 138}));
  EXPECT_TRUE(SameRect(p.Cells()[79].rect, RECT{102, 138, 116, 152}));
  EXPECT_TRUE(SameRect(p.Window().ScreenWindowRect(), RECT{300, 200, 448, 396}));
}

TEST_F(ColorPalette, TheKeysMoveTheHoverAndEnterChooses) {
  struct Case {
    int start;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int hover;
  };
  // Cells 0 and 1 form the wide row, 2 to 9 the first full row and 122 to 129 the last. Left and
  // right stop at the ends of a full row, as 2, 9 and 10 show, but wrap from 0 to 129. Up from the
  // first full row goes to cell 0, down stops in the last row, and Tab and the page keys step by
  // one cell.
  const Case cases[] = {
      {0, Qt::Key_Left, {}, 129},  {1, Qt::Key_Right, {}, 2},     {0, Qt::Key_Up, {}, 129},
      {1, Qt::Key_Down, {}, 2},    {5, Qt::Key_Up, {}, 0},        {20, Qt::Key_Up, {}, 12},
      {12, Qt::Key_Down, {}, 20},  {125, Qt::Key_Down, {}, 125},  {2, Qt::Key_Left, {}, 2},
      {9, Qt::Key_Right, {}, 9},   {10, Qt::Key_Left, {}, 10},    {129, Qt::Key_Tab, {}, 0},
      {0, Qt::Key_Tab, Qt::ShiftModifier, 129}, {40, Qt::Key_PageDown, {}, 41}, {0, Qt::Key_PageUp, {}, 129},
      {40, Qt::Key_Home, {}, 0},   {40, Qt::Key_End, {}, 129},
  };
  // One palette serves the whole table, so a hover left over from one opening would spoil the next
  // case.
  CColorPalette p;
  for (const Case& c : cases) {
    COLORREF out = 0;
    const int result = Track(p, &owner_.wnd, POINT{300, 200}, c.start, &out, [&] {
      Key(owner_.Widget(), c.key, c.mods);
      // The hover is read in a later step, once the loop has had time to take the key.
      Then([&] {
        EXPECT_EQ(p.GetHover(), c.hover) << "from " << c.start << " key " << c.key;
        Key(owner_.Widget(), Qt::Key_Return);
      });
    });
    EXPECT_EQ(result, c.hover);
    EXPECT_EQ(out, main_.colors[size_t(c.hover)]);
  }
  // Escape after moving: -1 and the colour untouched.
  COLORREF out = 0xABCDEF;
  EXPECT_EQ(Track(p, &owner_.wnd, POINT{300, 200}, 4, &out, [&] {
              Key(owner_.Widget(), Qt::Key_Down);
              Key(owner_.Widget(), Qt::Key_Escape);
            }),
            -1);
  // The output is written only when a cell is chosen, so the caller's colour survives an Escape.
  EXPECT_EQ(out, 0xABCDEFu);
  // Space selects and the loop goes on.
  EXPECT_EQ(Track(p, &owner_.wnd, POINT{300, 200}, 4, &out, [&] {
              Key(owner_.Widget(), Qt::Key_Right);
              Key(owner_.Widget(), Qt::Key_Space);
              Then([&] {
                EXPECT_TRUE(p.IsTracking());
                // Space has moved the selection to 5 without ending the loop, and the Escape that
                // follows still gives -1.
                EXPECT_EQ(p.GetSelection(), 5);
                Key(owner_.Widget(), Qt::Key_Escape);
              });
            }),
            -1);
}

TEST_F(ColorPalette, AReleaseOnTheOwnerKeepsItOpenAndTheNextClickChooses) {
  CColorPalette p;
  COLORREF out = 0;
  // The button goes down on the owner before the palette opens, as when a button drops it. The
  // release that follows belongs to that press and must not choose or close.
  QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, QPoint(20, 20));
  const int result = Track(p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] {
    QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, QPoint(20, 20));
    Then([&] {
      EXPECT_TRUE(p.IsTracking());
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 37));
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 37));
    });
  });
  EXPECT_EQ(result, 37);
  EXPECT_EQ(out, main_.colors[37]);
  // A release on the palette off the cells asks for Enter; a click outside abandons.
  const int again = Track(p, &owner_.wnd, POINT{600, 400}, 0, &out, [&] {
    // Client point 2, 2 lies in the margin, since the cells begin at 4. Such a release leaves the
    // palette open and turns choosing on release off.
    QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, InWindow(p, QPoint(2, 2)));
    Then([&] {
      EXPECT_FALSE(p.IsCommitOnRelease());
      // An x of -50 is left of the palette's window, so this counts as a click outside and ends
      // the loop with -1.
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, QPoint(-50, 300));
    });
  });
  EXPECT_EQ(again, -1);
}

TEST_F(ColorPalette, ANewSetOfTheSameCountKeepsItsCellsWithTheNewColours) {
  CColorPalette p;
  COLORREF out = 0;
  // The first opening lays out the cells, and the rectangle kept next is compared after the set
  // has changed.
  Track(p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] { Key(owner_.Widget(), Qt::Key_Escape); });
  const RECT cell50 = p.Cells()[50].rect;
  // The changed identity marks the set as another one, though its count is the same. The cells
  // keep their places while colours and identity are taken anew.
  main_.identity = 0x2000;
  for (COLORREF& c : main_.colors) c = PALETTERGB(9, 9, 9);
  EXPECT_EQ(Track(p, &owner_.wnd, POINT{300, 200}, 50, &out, [&] { Key(owner_.Widget(), Qt::Key_Return); }), 50);
  EXPECT_TRUE(SameRect(p.Cells()[50].rect, cell50));
  EXPECT_EQ(out, PALETTERGB(9, 9, 9));
  EXPECT_EQ(p.GetSetIdentity(), 0x2000u);
}

TEST_F(ColorPalette, AfterItsDocumentClosesItShowsItsCopy) {
  auto p = std::make_unique<CColorPalette>();
  COLORREF out = 0;
  Track(*p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] { Key(owner_.Widget(), Qt::Key_Escape); });
  const COLORREF kept = main_.colors[60];
  // The document's array goes: the main window answers no more and its colours are gone.
  main_.answers = false;
  // Swapping with an empty vector frees the storage, which clear would not do. A palette still
  // holding the old pointer would read freed memory instead of its copy.
  std::vector<COLORREF>().swap(main_.colors);
  EXPECT_EQ(Track(*p, &owner_.wnd, POINT{300, 200}, 60, &out, [&] { Key(owner_.Widget(), Qt::Key_Return); }), 60);
  EXPECT_EQ(out, kept);
  // Painting needs the colours as well, so the window is drawn once more after the array has gone.
  QImage shown = p->Window().WindowImage();
  EXPECT_FALSE(shown.isNull());
}

TEST_F(ColorPalette, NearTheBottomRightItOpensLeftAndAbove) {
  CColorPalette p;
  COLORREF out = 0;
  const RECT work = pwscreen::Screen().workArea;
  // Only 20 pixels are left to the right and below, less than the palette needs, so it opens with
  // its bottom right corner on the given point.
  Track(p, &owner_.wnd, POINT{work.right - 20, work.bottom - 20}, 0, &out, [&] { Key(owner_.Widget(), Qt::Key_Escape); });
  const RECT r = p.Window().ScreenWindowRect();
  EXPECT_EQ(r.right, work.right - 20);
  EXPECT_EQ(r.bottom, work.bottom - 20);
}

// Picks an item of the cell's menu with the keyboard once it shows; a menu that never shows
// fails the test, one left open is closed.
void PickMenuItem(int downs, std::function<void()> after) {
  // The function returns before the menu appears, so the timer lives on the heap and deletes
  // itself once it has picked an item or given up.
  auto* poll = new QTimer;
  // The callback's captures are constant copies; a shared counter lets the count grow from one
  // tick to the next.
  auto tries = std::make_shared<int>(0);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, downs, after] {
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu) {
      // 400 ticks of 5 milliseconds give the menu about two seconds to show.
      if (++*tries > 400) {
        ADD_FAILURE() << "no menu showed";
        poll->deleteLater();
        poll->stop();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    // One key press more than the index, because the menu opens with no item marked: the first
    // Down reaches item 0.
    for (int i = 0; i <= downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    if (QApplication::activePopupWidget() == menu) menu->close();
    // The follow-up waits 50 milliseconds so that the menu's own loop can end before more input is
    // sent to the palette.
    QTimer::singleShot(50, after);
  });
  poll->start();
}

TEST_F(ColorPalette, TheRightButtonMenuChangesEditableCellsThroughTheMainWindow) {
  CColorPalette p;
  COLORREF out = 0;
  // Below cell 90 there is no menu: the right click is only a click on the palette.
  bool menuShown = false;
  Track(p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] {
    // Cell 89 is the last one before the editable cells, so it tests the edge of the range.
    QTest::mousePress(PaletteWindow(p), Qt::RightButton, {}, CellCentre(p, 89));
    Then([&] {
      menuShown = QApplication::activePopupWidget() != nullptr;
      QTest::mouseRelease(PaletteWindow(p), Qt::RightButton, {}, CellCentre(p, 89));
      Key(owner_.Widget(), Qt::Key_Escape);
    });
  });
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(p.GetMenuCell(), -1);

  // The system colour: the scripted dialog changes two custom colours and the cell's own.
  std::vector<ColorDialogRequest> asked;
  // Answers the colour dialog in the user's place by writing into its request. Other dialogs get
  // no answer from the hook and are left to their usual handling.
  const pwui::ModalHook old = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QStringLiteral("CColorDialog")) return std::nullopt;
    auto* request = static_cast<ColorDialogRequest*>(r.dialog);
    asked.push_back(*request);
    request->customColors[3] = RGB(1, 2, 3);
    request->customColors[15] = RGB(4, 5, 6);
    request->color = RGB(7, 8, 9);
    return IDOK;
  });
  // Read before tracking, because the menu will change this colour in the main window's set.
  const COLORREF before100 = main_.colors[100];
  Track(p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] {
    // Set up before the right press, since that press may not return until the menu closes.
    PickMenuItem(0, [&] {
      QTest::mouseRelease(PaletteWindow(p), Qt::RightButton, {}, CellCentre(p, 100));
      Key(owner_.Widget(), Qt::Key_Escape);
    });
    QTest::mousePress(PaletteWindow(p), Qt::RightButton, {}, CellCentre(p, 100));
  });
  // The hook refers to the local list of requests, so the old one is put back as soon as the
  // dialog is done.
  pwui::SetModalHook(old);
  ASSERT_EQ(asked.size(), 1u);
  // The dialog is given plain RGB, without the mark in the high byte.
  EXPECT_EQ(asked[0].color, before100 & 0xFFFFFF);
  EXPECT_EQ(asked[0].flags, 0x10Au);
  EXPECT_EQ(asked[0].customColors[0], main_.colors[90] & 0xFFFFFF);
  using Change = std::pair<int, COLORREF>;
  // Custom colour n belongs to cell 90 + n, so 3 and 15 become cells 93 and 105. Only the changed
  // ones are sent, in order, and the clicked cell follows last, each made palette-relative again.
  EXPECT_EQ(main_.schemeChanges,
            (std::vector<Change>{{93, PALETTERGB(1, 2, 3)}, {105, PALETTERGB(4, 5, 6)}, {100, PALETTERGB(7, 8, 9)}}));
  EXPECT_EQ(p.GetCellColor(93), PALETTERGB(1, 2, 3));
  EXPECT_EQ(p.GetMenuCell(), -1);

  // The named colour: the main window writes the cell's colour.
  Track(p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] {
    // Item 1 is the named colour. The main window writes its choice through the pointer in the
    // message, and the palette must show that value in the cell.
    PickMenuItem(1, [&] {
      QTest::mouseRelease(PaletteWindow(p), Qt::RightButton, {}, CellCentre(p, 110));
      Key(owner_.Widget(), Qt::Key_Escape);
    });
    QTest::mousePress(PaletteWindow(p), Qt::RightButton, {}, CellCentre(p, 110));
  });
  EXPECT_EQ(main_.namedPicks, std::vector<int>{110});
  EXPECT_EQ(p.GetCellColor(110), PALETTERGB(1, 2, 3));
}

TEST_F(ColorPalette, TheTipShowsTheRgbBytesAndTheMainWindowsName) {
  CColorPalette p;
  COLORREF out = 0;
  QString tip95, tip10, offCells;
  Track(p, &owner_.wnd, POINT{300, 200}, 0, &out, [&] {
    QTest::mouseMove(PaletteWindow(p), CellCentre(p, 95));
    // Each mouse move needs a turn of the loop before the tip is read, hence the nested steps.
    Then([&] {
      tip95 = p.TipAtCursor();
      QTest::mouseMove(PaletteWindow(p), CellCentre(p, 10));
      Then([&] {
        tip10 = p.TipAtCursor();
        EXPECT_EQ(p.GetHover(), 10);
        // Client point 1, 1 is in the margin before the first cell, where no tip may show.
        QTest::mouseMove(PaletteWindow(p), InWindow(p, QPoint(1, 1)));
        Then([&] {
          offCells = p.TipAtCursor();
          Key(owner_.Widget(), Qt::Key_Escape);
        });
      });
    });
  });
  const COLORREF c = main_.colors[10];
  EXPECT_EQ(tip10, QString::asprintf("RGB: (%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c)));
  // The name comes after the palette's own RGB text, so only the end of the tip is checked.
  EXPECT_TRUE(tip95.endsWith(QStringLiteral(" 名前"))) << tip95.toStdString();
  EXPECT_TRUE(offCells.isEmpty());
}

TEST_F(ColorPalette, ScreenPalettesOnlyOnEightBitScreens) {
  {
    CColorPalette p;
    EXPECT_EQ(p.GetScreenPalette(), 0u) << "32 bits";
  }
  // The screen is changed before the next palette is built, which then sees 8 bits per pixel and
  // makes a logical palette.
  pwscreen::SetScreen(pwscreen::MakeScreen(1024, 768, 8));
  CColorPalette p;
  const HPALETTE made = p.GetScreenPalette();
  EXPECT_NE(made, 0u);
  EXPECT_EQ(p.GetScreenPalette(), made) << "kept";
  std::vector<COLORREF> colours = main_.colors;
  const ColorSetInfo set = Set(colours);
  p.SetColorSet(&set);
  EXPECT_NE(p.PeekScreenPalette(), 0u);
  PALETTEENTRY first{};
  GetPaletteEntries(p.PeekScreenPalette(), 0, 1, &first);
  // Entry 0 is the set's first colour, so the palette follows the set given and not the built-in
  // colours.
  EXPECT_EQ(first.peGreen, GetGValue(colours[0]));
}

// What the palette shows: the selected cell sunk in its hatch, the others flat in their colours
// on the menu colour, and the bracket with its label under the last cells but two.
TEST_F(ColorPalette, ThePaintedCellsTheSelectionAndTheBracket) {
  CColorPalette p;
  COLORREF out = 0;
  QImage shown, hovered;
  Track(p, &owner_.wnd, POINT{600, 200}, 40, &out, [&] {
    // The window paints once Qt has shown it.
    QTimer::singleShot(100, [&] {
      shown = p.Window().WindowImage();
      // The hover leaves the selected cell: it keeps a hatched ring.
      Key(owner_.Widget(), Qt::Key_Right);
      // A separate step again: the window must have repainted after the hover moved to cell 41
      // before its image is taken.
      Then([&] {
        hovered = p.Window().WindowImage();
        Key(owner_.Widget(), Qt::Key_Escape);
      });
    });
  });
  ASSERT_FALSE(shown.isNull());
  const pwpalette::FrameInsets in = p.Window().Insets();
  // Takes client coordinates, adds the frame to reach the image's own, and drops the alpha byte so
  // plain RGB values can be compared.
  auto at = [&](int x, int y) { return shown.pixel(x + in.left, y + in.top) & 0xFFFFFFu; };
  auto rgb = [](COLORREF c) { return uint32_t(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFFu; };
  const RECT plain = p.Cells()[41].rect, selected = p.Cells()[40].rect;
  EXPECT_EQ(at((plain.left + plain.right) / 2, (plain.top + plain.bottom) / 2), rgb(main_.colors[41]));
  // A flat cell keeps its outer edge in the menu colour, so its corner differs from its centre.
  EXPECT_EQ(at(plain.left, plain.top), rgb(pwscreen::GetSysColor(COLOR_MENU)));
  EXPECT_EQ(at(selected.left, selected.top), rgb(pwscreen::GetSysColor(COLOR_BTNSHADOW))) << "sunken";
  EXPECT_EQ(at((selected.left + selected.right) / 2, (selected.top + selected.bottom) / 2), rgb(main_.colors[40]));
  EXPECT_EQ(at(selected.left + 2, selected.top + 3), rgb(pwscreen::GetSysColor(COLOR_BTNSHADOW))) << "the pen's frame";
  // The hatch ring: the two greys of the 3D face and light.
  const uint32_t ring = hovered.pixel(selected.left + 1 + in.left, selected.top + 3 + in.top) & 0xFFFFFFu;
  EXPECT_TRUE(ring == rgb(pwscreen::GetSysColor(COLOR_BTNFACE)) || ring == rgb(pwscreen::GetSysColor(22))) << std::hex << ring;
  // The bracket runs from cell 122 to 127 in the last row: black at both ends 6 pixels below the
  // cells, and at the middle 11 pixels below.
  const RECT l = p.Cells()[122].rect, r = p.Cells()[127].rect;
  EXPECT_EQ(at(l.left, l.bottom + 6), 0u);
  EXPECT_EQ(at((l.left + r.right) / 2, l.bottom + 11), 0u);
  EXPECT_EQ(at(r.right, l.bottom + 6), 0u);
  // Past the bracket's right end, under the last two cells, there must be no black line.
  EXPECT_NE(at(p.Cells()[128].rect.right, l.bottom + 6), 0u);
}

}  // namespace
}  // namespace pwcolortest
