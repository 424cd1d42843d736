// The pop-up palette: its layout, its modal tracking driven by real Qt input, its keys, tips and
// painting.
#include "ui/format/palette_menu.h"

#include <gtest/gtest.h>

#include <QToolTip>

#include "model/current_graphics.h"
#include "platform/resources/string_table.h"
#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

// RECT is a plain struct without an equality operator, so all four edges are compared here. Str
// below gives the failing rectangle in the test output.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// A cell is drawn one pixel smaller than its nominal size in both directions, because neighbours
// share a border line. The window adds 16 pixels to the width of the cells and 30 to their height,
// 20 of which are the caption. For 16 cells in 2 columns of 80 x 20 that gives 2 * 79 + 16 = 174
// by 8 * 19 + 30 = 182.
TEST(PaletteLayout, CellsShareBordersAndTheWindowHoldsTheMargins) {
  // The cell and window sizes are written out rather than computed, so the test does not repeat
  // the arithmetic it checks. Rows round up: 7 cells in 3 columns take 3 rows, so the height is 3
  // * 11 + 30 = 63.
  struct Case {
    const char* name;
    int count, columns, w, h;
    BOOL caption;
    int cellW, cellH, windowW, windowH;
  } cases[] = {
      // 8 rows of 19: 152 + caption 20 + margins 8 + the half margin 2.
      {"16 in 2 of 80 x 20", 16, 2, 80, 20, TRUE, 79, 19, 174, 182},
      {"no caption", 16, 2, 80, 20, FALSE, 79, 19, 174, 162},
      // 3 rows, the last incomplete.
      {"7 in 3 of 10 x 12", 7, 3, 10, 12, TRUE, 9, 11, 43, 63},
      {"one cell", 1, 1, 2, 2, TRUE, 1, 1, 17, 31},
  };
  for (const Case& c : cases) {
    TestPalette p;
    // The caption is settled before Layout, since the rectangle checked below includes the
    // caption's 20 pixels or leaves them out.
    p.SetHasCaption(c.caption);
    // This stops the test on failure instead of going on, because the lines below index into the
    // cells, and a refused layout leaves none to index.
    ASSERT_TRUE(p.Layout(PaletteLayout{c.count, c.columns, SIZE{c.w, c.h}})) << c.name;
    ASSERT_EQ(p.GetItemCount(), c.count) << c.name;
    const RECT first = p.Items()[0].rect;
    EXPECT_EQ(first.right - first.left, c.cellW) << c.name;
    EXPECT_EQ(first.bottom - first.top, c.cellH) << c.name;
    EXPECT_TRUE(SameRect(first, RECT{5, 3, 5 + c.cellW, 3 + c.cellH})) << c.name << Str(first);
    if (c.columns > 1) {
      const RECT second = p.Items()[1].rect;
      // The right edge of a RECT is exclusive, so equal values mean that the cells abut with
      // neither a gap nor an overlap.
      EXPECT_EQ(second.left, first.right) << c.name;
    }
    const RECT lastInRow = p.Items()[size_t(c.columns - 1)].rect;
    EXPECT_EQ(lastInRow.right - first.left, c.columns * c.cellW) << c.name;
    EXPECT_TRUE(SameRect(p.GetPaletteRect(), RECT{0, 0, c.windowW, c.windowH}))
        << c.name << Str(p.GetPaletteRect());
  }
}

// The low word of a boundary is the index at which the next group starts, and a set high word
// suppresses the gap there. So 1 puts 8 pixels between cells 0 and 1, 0x10002 joins cell 2 to cell
// 1, and 3 puts 8 pixels before cell 3. A stretched cell is as wide as a row: 6 * 19 = 114, from 5
// to 119.
TEST(PaletteLayout, GroupsStretchTheirFirstCellAndLeaveGapsAndSeparators) {
  TestPalette p;
  MakeGroupedPalette(p);
  p.BuildItems(0);
  ASSERT_EQ(p.GetItemCount(), 63);
  const auto& cells = p.Items();
  // Cells 0 to 2 span the row; gaps of 8 follow cells 0 and 2, cell 1 joins cell 2.
  EXPECT_TRUE(SameRect(cells[0].rect, RECT{5, 3, 119, 22})) << Str(cells[0].rect);
  EXPECT_TRUE(SameRect(cells[1].rect, RECT{5, 30, 119, 49})) << Str(cells[1].rect);
  EXPECT_TRUE(SameRect(cells[2].rect, RECT{5, 49, 119, 68})) << Str(cells[2].rect);
  EXPECT_TRUE(SameRect(cells[3].rect, RECT{5, 76, 24, 95})) << Str(cells[3].rect);
  // The boundary of 0 ends the groups: the rest are ten rows of six 19-pixel cells.
  EXPECT_TRUE(SameRect(cells[8].rect, RECT{100, 76, 119, 95})) << Str(cells[8].rect);
  // Cell 62 is the 60th swatch, so it lies in row 9 and column 5 counted from zero: left 5 + 5 *
  // 19 = 100, top 76 + 9 * 19 = 247. The entry 0x1003E names this cell, but it stands after the 0
  // and moves nothing.
  EXPECT_TRUE(SameRect(cells[62].rect, RECT{100, 247, 119, 266})) << Str(cells[62].rect);
  // The list is kept whole, including the entry behind the terminating 0.
  EXPECT_EQ(p.Groups(), (std::vector<UINT>{1, 0x10002, 3, 0, 0x1003E}));
  // 13 rows of 19, the caption, the margins and offset 18.
  EXPECT_TRUE(SameRect(p.GetPaletteRect(), RECT{0, 0, 130, 247 + 20 + 8 + 18})) << Str(p.GetPaletteRect());
}

// Both palettes have three rows of four and differ only in the high word of their single boundary.
// Any difference in position or height therefore comes from that flag alone.
TEST(PaletteLayout, AHighWordLeavesNeitherGapNorLine) {
  TestPalette gap, joined;
  for (TestPalette* p : {&gap, &joined}) {
    p->count = 12;
    p->columns = 4;
    p->cell = SIZE{20, 20};
  }
  gap.boundaries = {4};
  joined.boundaries = {0x10004};
  gap.BuildItems(0);
  joined.BuildItems(0);
  // Row 0 ends at 3 + 19 = 22. The plain boundary pushes cell 4 down to 30, while the flagged one
  // leaves it directly under the first row.
  EXPECT_EQ(gap.Items()[4].rect.top, 22 + 8);
  EXPECT_EQ(joined.Items()[4].rect.top, 22);
  EXPECT_EQ(gap.GetPaletteRect().bottom - joined.GetPaletteRect().bottom, 8);
  // A group as wide as a row is not stretched.
  EXPECT_EQ(gap.Items()[0].rect.right - gap.Items()[0].rect.left, 19);
}

// A count must lie between 1 and 256, and the columns between 1 and the count. A refused layout
// must leave the earlier one intact, which is why one palette serves every case and is compared
// with its first state each time.
TEST(PaletteLayout, CountsOutOfRangeAreRefusedUnchanged) {
  TestPalette p;
  ASSERT_TRUE(p.Layout(PaletteLayout{16, 2, SIZE{80, 20}}));
  const RECT before = p.GetPaletteRect();
  struct Case {
    int count, columns;
  } refused[] = {{0, 1}, {257, 2}, {5, 6}, {5, 0}, {-1, 1}};
  for (const Case& c : refused) {
    EXPECT_FALSE(p.Layout(PaletteLayout{c.count, c.columns, SIZE{20, 20}})) << c.count << " " << c.columns;
    EXPECT_EQ(p.GetItemCount(), 16);
    EXPECT_EQ(p.GetColumns(), 2);
    EXPECT_TRUE(SameRect(p.GetPaletteRect(), before));
  }
  // The largest count is accepted, so the limit lies between 256 and the 257 refused above.
  EXPECT_TRUE(p.Layout(PaletteLayout{256, 16, SIZE{20, 20}}));
}

// An id of 0 means that the cell has no tip, and an id the string table lacks gives the same empty
// text rather than an error.
TEST(PaletteLayout, TipsComeFromTheStringTableAndAMissingOneStaysEmpty) {
  TestPalette p;
  p.count = 3;
  p.columns = 3;
  p.tips = {4233, 0, 999999};
  p.BuildItems(0);
  EXPECT_EQ(p.Items()[0].tip, QStringLiteral("現在の選択"));
  EXPECT_TRUE(p.Items()[1].tip.isEmpty());
  EXPECT_TRUE(p.Items()[2].tip.isEmpty());
}

// BuildItems is not called, so the fixture's default count of 16 never reaches Layout and the
// palette has no cells. TrackPopup must then return without making a window or writing to the
// caller's selection.
TEST_F(PaletteTest, CreateFailsWithoutCellsAndTrackPopupThenAnswersZeroUnchanged) {
  TestPalette p;
  EXPECT_FALSE(p.Create(QString(), QString(), 0, RECT{}, 0, 0));
  int selection = 5;
  POINT at{10, 10};
  EXPECT_EQ(p.TrackPopup(nullptr, &at, &selection), 0);
  EXPECT_EQ(selection, 5);
  EXPECT_FALSE(p.IsWindow());
}

// This is the single-gesture use: the button goes down on the owner, is dragged into the palette
// and is let go on a cell. The lambda runs inside the modal loop, and Track returns only when the
// release has ended that loop.
TEST_F(PaletteTest, PressDragAndReleaseOnACellChoosesIt) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  p.SetOwner(owner.wnd.m_hWnd);
  // The button is held from the owner when the palette opens.
  QTest::mousePress(owner.Window(), Qt::LeftButton, {}, QPoint(20, 20));
  Pump();
  int selection = 2;
  const int result = Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    EXPECT_TRUE(p.IsArmed());
    EXPECT_EQ(p.GetSelected(), 2);
    QTest::mouseMove(PaletteWindow(p), CellCentre(p, 5));
    QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 5));
  });
  EXPECT_EQ(result, 5);
  EXPECT_EQ(selection, 5);
  EXPECT_TRUE(p.IsChosen());
  EXPECT_FALSE(pwmessages::IsWindowVisible(p.m_hWnd));
  // Mouse capture has to be given up on closing, or later mouse input would keep going to the
  // hidden palette.
  EXPECT_EQ(pwpalette::GetCapture(), HWND(0));
  // The choice is posted, not sent, so it reaches the owner's window procedure only once the queue
  // has run. The index travels in wParam, and lParam is 0.
  Pump();
  EXPECT_EQ(owner.choices, (std::vector<std::pair<int, int>>{{5, 0}}));
}

// Letting go over the owner is the end of an ordinary click on the control that opened the
// palette. It must neither close the palette nor disarm it.
TEST_F(PaletteTest, AReleaseOnTheOwnerKeepsItOpenAndALaterClickChooses) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  QTest::mousePress(owner.Window(), Qt::LeftButton, {}, QPoint(20, 20));
  Pump();
  int selection = 0;
  bool openAfterRelease = false;
  const int result = Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    QTest::mouseRelease(owner.Window(), Qt::LeftButton, {}, QPoint(20, 20));
    Then([&] {
      openAfterRelease = p.IsTracking() && p.IsArmed();
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 7));
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 7));
    });
  });
  EXPECT_TRUE(openAfterRelease);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(selection, 7);
}

// Disarmed, a release on another cell than the press only selects and Return chooses; a whole
// click on a cell still chooses it, so a palette never stays open under a click.
TEST_F(PaletteTest, AReleaseAwayFromTheCellsDisarmsSoOnlyAWholeClickOrReturnChooses) {
  PaletteOwner owner;
  TestPalette p;
  MakeGroupedPalette(p);  // the grouped palette has room between its cells
  p.BuildItems(0);
  // The whole click comes last on purpose. It closes the palette before the innermost step has
  // run, and that step holds references to this pass's variables. TearDown drops the waiting
  // timers before it pumps events, whereas another pass would pump them first.
  for (const bool wholeClick : {false, true}) {
    QTest::mousePress(owner.Window(), Qt::LeftButton, {}, QPoint(20, 20));
    Pump();
    int selection = -1;
    int selectedAfterClick = -2;
    bool trackingAfterClick = false;  // stays false when the click has closed it
    const int result = Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
      // In the gap under cell 0.
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, InWindow(p, QPoint(50, 26)));
      // The check waits until the release has been taken from the queue; read at once, the armed
      // state would still be the one from before it.
      Then([&] {
        EXPECT_FALSE(p.IsArmed());
        QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 10));
        QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, wholeClick ? 10 : 11));
        Then([&] {
          selectedAfterClick = p.GetSelected();
          trackingAfterClick = p.IsTracking();
          if (trackingAfterClick) Key(owner.Widget(), Qt::Key_Return);
        });
      });
    });
    // The initial -2 survives a whole click because the loop ends before the inner step can read
    // the selection. After a press on 10 and a release on 11, the step finds 11 selected and the
    // palette still open.
    EXPECT_EQ(selectedAfterClick, wholeClick ? -2 : 11) << wholeClick;
    EXPECT_EQ(trackingAfterClick, !wholeClick) << wholeClick;
    EXPECT_EQ(result, wholeClick ? 10 : 11) << wholeClick;
  }
}

TEST_F(PaletteTest, EscapeAnswersMinusOneAndPostsNothing) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  // The owner is set just as in the press-and-drag test, where a choice did arrive, so the empty
  // list at the end is due to Escape.
  p.SetOwner(owner.wnd.m_hWnd);
  int selection = 3;
  const int result = Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] { Key(owner.Widget(), Qt::Key_Escape); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(selection, -1);
  Pump();
  EXPECT_TRUE(owner.choices.empty());
}

// Cancel leaves a mark that outlasts the call to TrackPopup. From then on Escape on the same
// palette answers 0 instead of -1. As 0 is also the index of the first cell, a caller tells the
// two apart by the selection, which is -1 when nothing was chosen.
TEST_F(PaletteTest, AfterOneCancelEveryLaterCloseWithoutAChoiceAnswersZero) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  int selection = 3;
  POINT at{300, 200};
  EXPECT_EQ(Track(p, &owner.wnd, at, &selection, [&] { p.Cancel(); }), 0);
  EXPECT_EQ(selection, -1);
  EXPECT_TRUE(p.IsCancelled());
  selection = 4;
  EXPECT_EQ(Track(p, &owner.wnd, at, &selection, [&] { Key(owner.Widget(), Qt::Key_Escape); }), 0);
  EXPECT_EQ(selection, -1);
  // A choice still answers its index.
  selection = 4;
  // No arrow key is needed before Return, because the hover starts on the selection passed in.
  EXPECT_EQ(Track(p, &owner.wnd, at, &selection, [&] { Key(owner.Widget(), Qt::Key_Return); }), 4);
}

// A window that would cross an edge is moved by its whole width or height rather than pushed just
// inside. Opened at x = 900, it would end at 1074, so it goes to 900 - 174 = 726 and its right
// edge lands on the requested point; pushing it inside would have given 850. The two directions
// are decided separately.
TEST_F(PaletteTest, PastTheWorkAreaItMovesBackByItsOwnSize) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);  // 174 x 182
  struct Case {
    POINT at;
    RECT expected;
  } cases[] = {
      {{100, 100}, {100, 100, 274, 282}},
      {{900, 100}, {726, 100, 900, 282}},   // right edge 1074 > 1024
      {{100, 600}, {100, 418, 274, 600}},   // bottom 782 > 728
      {{950, 700}, {776, 518, 950, 700}},
      {{850, 546}, {850, 546, 1024, 728}},  // exactly at the edges stays
  };
  for (const Case& c : cases) {
    int selection = 0;
    RECT shown{};
    // The same palette is shown for every case, so each position must follow from the point asked
    // for and not from where the window stood before.
    Track(p, &owner.wnd, c.at, &selection, [&] {
      shown = p.Window().ScreenWindowRect();
      Key(owner.Widget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(SameRect(shown, c.expected)) << c.at.x << "," << c.at.y << " " << Str(shown);
    EXPECT_TRUE(SameRect(p.GetPaletteRect(), c.expected));
  }
}

TEST_F(PaletteTest, APressOutsideClosesWithoutAChoice) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  int selection = 1;
  const int result = Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    // The point is relative to the palette's window, which is 174 x 182, so it lies to the left of
    // and below it.
    QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, QPoint(-40, 300));
    QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, QPoint(-40, 300));
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(selection, -1);
}

TEST_F(PaletteTest, TheCaptionDragsTheWindow) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  int selection = 0;
  RECT before{}, after{};
  Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    before = p.Window().ScreenWindowRect();
    // The client area starts 23 pixels down, so y = 12 falls on the caption. Each step waits for
    // the queue to empty, so the drag is under way before the mouse moves.
    QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, QPoint(60, 12));
    Then([&] {
      EXPECT_TRUE(p.IsDragging());
      QTest::mouseMove(PaletteWindow(p), QPoint(90, 32));
      Then([&] {
        after = p.Window().ScreenWindowRect();
        // The window has moved by (30, 20), so (60, 12) in it is now the screen point that (90,
        // 32) was before. The release therefore happens under the pointer and adds no movement of
        // its own.
        QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, QPoint(60, 12));
        Then([&] {
          EXPECT_FALSE(p.IsDragging());
          EXPECT_TRUE(p.IsTracking());
          Key(owner.Widget(), Qt::Key_Escape);
        });
      });
    });
  });
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
}

// The keys on the grouped palette: wide cells 0 to 2, then rows of six from cell 3.
TEST_F(PaletteTest, KeysMoveTheHoverByCellEdgesAndWrap) {
  PaletteOwner owner;
  struct Case {
    const char* name;
    int selection;  // passed in; the hover starts there too
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int hover;
  } cases[] = {
      {"right in a row", 3, Qt::Key_Right, {}, 4},
      {"right at a row's end", 8, Qt::Key_Right, {}, 8},
      {"left at a row's start", 9, Qt::Key_Left, {}, 9},
      {"left in a row", 10, Qt::Key_Left, {}, 9},
      {"right from a wide cell", 1, Qt::Key_Right, {}, 1},
      {"down a column", 4, Qt::Key_Down, {}, 10},
      {"up a column", 10, Qt::Key_Up, {}, 4},
      {"up into the wide cell", 5, Qt::Key_Up, {}, 2},
      {"down from a wide cell", 2, Qt::Key_Down, {}, 3},
      {"down from the last row", 60, Qt::Key_Down, {}, 60},
      {"arrow with nothing current", -1, Qt::Key_Down, {}, 0},
      {"home", 20, Qt::Key_Home, {}, 0},
      {"end", 20, Qt::Key_End, {}, 62},
      {"tab", 20, Qt::Key_Tab, {}, 21},
      {"tab wraps", 62, Qt::Key_Tab, {}, 0},
      {"page down wraps", 62, Qt::Key_PageDown, {}, 0},
      {"page down from nothing", -1, Qt::Key_PageDown, {}, 0},
      {"shift tab", 20, Qt::Key_Tab, Qt::ShiftModifier, 19},
      {"shift tab wraps", 0, Qt::Key_Tab, Qt::ShiftModifier, 62},
      {"page up wraps", 0, Qt::Key_PageUp, {}, 62},
      {"page up with nothing", -1, Qt::Key_PageUp, {}, -1},
      {"another key", 20, Qt::Key_A, {}, 20},
  };
  TestPalette p;
  MakeGroupedPalette(p);
  p.BuildItems(0);
  for (const Case& c : cases) {
    int selection = c.selection;
    // The value -9 is no valid answer, not even for "nothing current", which is -1, so a step that
    // never ran shows up as a failure.
    int hover = -9, selected = -9;
    Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
      Key(owner.Widget(), c.key, c.mods);
      Then([&] {
        hover = p.GetHover();
        selected = p.GetSelected();
        Key(owner.Widget(), Qt::Key_Escape);
      });
    });
    EXPECT_EQ(hover, c.hover) << c.name;
    EXPECT_EQ(selected, c.selection) << c.name << ": the keys only move the hover";
  }
}

// With two columns, Down moves the hover from 0 to 2 and Space selects 2. Right then moves only
// the hover to 3, so the answer 3 shows that Return takes the hover and not the selection.
TEST_F(PaletteTest, SpaceSelectsWithoutClosingAndReturnChoosesTheHover) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  int selection = 0;
  int selectedAfterSpace = -9;
  bool openAfterSpace = false;
  const int result = Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    Key(owner.Widget(), Qt::Key_Down);
    Key(owner.Widget(), Qt::Key_Space);
    Then([&] {
      selectedAfterSpace = p.GetSelected();
      openAfterSpace = p.IsTracking();
      Key(owner.Widget(), Qt::Key_Right);
      Key(owner.Widget(), Qt::Key_Return);
    });
  });
  EXPECT_EQ(selectedAfterSpace, 2);
  EXPECT_TRUE(openAfterSpace);
  EXPECT_EQ(result, 3);
}

// DrawCell records each index it is asked for, and the comparison is exact, so a repaint of all 16
// cells fails it. Hover and selection both start on 4: Down repaints the cell left and the cell
// entered, and Space then does the same for the selection.
TEST_F(PaletteTest, HoverAndSelectionRedrawOnlyTheTwoCellsInvolved) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  int selection = 4;
  std::vector<int> hoverDrawn, selectDrawn;
  Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    // Let the first paint happen, then move the hover from 4 to 6 and select 6.
    Then([&] {
      // The first paint draws every cell; without this clearing, those entries would be mixed with
      // the ones from the key.
      p.drawn.clear();
      Key(owner.Widget(), Qt::Key_Down);
      Then([&] {
        hoverDrawn = p.drawn;
        p.drawn.clear();
        Key(owner.Widget(), Qt::Key_Space);
        Then([&] {
          selectDrawn = p.drawn;
          Key(owner.Widget(), Qt::Key_Escape);
        });
      });
    });
  });
  EXPECT_EQ(hoverDrawn, (std::vector<int>{4, 6}));
  EXPECT_EQ(selectDrawn, (std::vector<int>{4, 6}));
}

TEST_F(PaletteTest, TheTipOfAnEmptySelectedCellNamesTheCurrentSelection) {
  PaletteOwner owner;
  TestPalette p;
  p.count = 4;
  p.columns = 4;
  p.cell = SIZE{30, 30};
  // Cell 1 has a status text and a tip (a string of the tool bars), the others none.
  p.tips = {0, 33004, 0, 0};
  p.BuildItems(0);
  int selection = 2;
  QString onSelected, onOther, onTipped, offCells, shown;
  Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    QTest::mouseMove(PaletteWindow(p), CellCentre(p, 2));
    Then([&] {
      onSelected = p.TipAtCursor();
      // The help event is sent directly, so the test does not depend on Qt's tooltip delay. It
      // carries the cursor's position both in the widget's coordinates and on the screen.
      QHelpEvent help(QEvent::ToolTip, p.GetWidget()->mapFromGlobal(QCursor::pos()), QCursor::pos());
      QApplication::sendEvent(p.GetWidget(), &help);
      shown = QToolTip::text();
      QTest::mouseMove(PaletteWindow(p), CellCentre(p, 0));
      Then([&] {
        onOther = p.TipAtCursor();
        QTest::mouseMove(PaletteWindow(p), CellCentre(p, 1));
        Then([&] {
          onTipped = p.TipAtCursor();
          // Cells start at (5, 3) in the client area, so (1, 1) is in the margin and belongs to
          // none of them.
          QTest::mouseMove(PaletteWindow(p), InWindow(p, QPoint(1, 1)));
          Then([&] {
            offCells = p.TipAtCursor();
            Key(owner.Widget(), Qt::Key_Escape);
          });
        });
      });
    });
  });
  EXPECT_EQ(onSelected, QStringLiteral("現在の選択"));
  EXPECT_EQ(shown, QStringLiteral("現在の選択"));
  EXPECT_TRUE(onOther.isEmpty());
  EXPECT_EQ(onTipped, QStringLiteral("イメージのエクスポート"));
  EXPECT_TRUE(offCells.isEmpty());
}

TEST_F(PaletteTest, ThePaintShowsFramesSeparatorsAndTheCaption) {
  PaletteOwner owner;
  TestPalette p;
  MakeGroupedPalette(p);
  p.BuildItems(0);
  int selection = 5;
  QImage image;
  Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    // The picture is taken only after the queue has emptied, so that the first paint is in it.
    Then([&] {
      image = p.Window().WindowImage();
      Key(owner.Widget(), Qt::Key_Escape);
    });
  });
  ASSERT_FALSE(image.isNull());
  ASSERT_EQ(image.size(), QSize(130, 293));
  using pwscreen::GetSysColor;
  // The alpha byte is masked off, so only the colour counts. COLORREF keeps red in its low byte
  // and QRgb keeps it in the third, hence the conversion channel by channel below.
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  auto colour = [](int index) {
    const COLORREF c = GetSysColor(index);
    return uint32_t(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFFu;
  };
  const int ox = 3, oy = 23;  // the client's place in the window
  // The caption bar in the active caption colour.
  EXPECT_EQ(at(60, 5), colour(COLOR_ACTIVECAPTION));
  // The selected cell 5 is sunken: shadow at its top-left, highlight at its bottom-right.
  const RECT r5 = p.Items()[5].rect;
  // Cell 5 is the third swatch of its row: left 5 + 2 * 19 = 43, top 76. Its first pixel is
  // therefore at (46, 99) in the window image, and its last at (64, 117), one short of the
  // exclusive right and bottom edges.
  EXPECT_EQ(at(ox + r5.left, oy + r5.top), colour(COLOR_BTNSHADOW));
  EXPECT_EQ(at(ox + r5.right - 1, oy + r5.bottom - 1), colour(COLOR_BTNHIGHLIGHT));
  // The etched separators after cells 0 and 2 (shadow over highlight), none after cell 1.
  EXPECT_EQ(at(ox + 60, oy + 25), colour(COLOR_BTNSHADOW));
  // Cell 0 ends at 22 and the next begins at 30, with the line at 25 and 26, in the middle of that
  // gap. The gap after cell 2 runs from 68 to 76, which puts its line at 71 and 72.
  EXPECT_EQ(at(ox + 60, oy + 26), colour(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(at(ox + 60, oy + 71), colour(COLOR_BTNSHADOW));
  EXPECT_EQ(at(ox + 60, oy + 72), colour(COLOR_BTNHIGHLIGHT));
  // Cells 1 and 2 meet at y = 49; a separator drawn for the joined boundary would show here.
  EXPECT_EQ(at(ox + 60, oy + 49), colour(COLOR_MENU));
  // The menu colour between the cells.
  EXPECT_EQ(at(ox + 2, oy + 100), colour(COLOR_MENU));
}

// The palette paints while its caller may be in the middle of drawing, since TrackPopup runs a
// nested loop. Whatever the painting makes current must be taken back before control returns.
TEST_F(PaletteTest, PaintingKeepsTheCurrentGraphicsOfTheCaller) {
  PaletteOwner owner;
  TestPalette p;
  p.BuildItems(0);
  QImage outer(4, 4, QImage::Format_ARGB32);
  pwgdiplus::Graphics graphics(&outer);
  PushCurrentGraphics(&graphics);
  int selection = 1;
  pwgdiplus::Graphics* during = nullptr;
  Track(p, &owner.wnd, POINT{600, 100}, &selection, [&] {
    Key(owner.Widget(), Qt::Key_Down);
    Then([&] {
      // This is read between paints, after the hover has been redrawn, when the caller's graphics
      // must be current again.
      during = gCurrentGraphics;
      Key(owner.Widget(), Qt::Key_Escape);
    });
  });
  EXPECT_EQ(during, &graphics);
  EXPECT_EQ(PopCurrentGraphics(), nullptr);
  // The graphics object is local to this test, so the global must not go on pointing at it for the
  // tests that follow.
  ResetCurrentGraphics();
}

}  // namespace
}  // namespace pwtest
