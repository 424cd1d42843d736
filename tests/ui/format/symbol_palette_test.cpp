// The symbol picker: the palette opens on the cell of the button's character, a chosen cell goes
// back to the button's parent as its character code, the grid's cache is rebuilt only when the
// symbol set or the owner-drawn flag changes, and without an owner that draws the grid the
// palette draws the font's own characters.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/gdi/gdi.h"
#include "tests/ui/format/palette_fixture.h"
#include "toolbox/fonts.h"
#include "ui/format/symbol_palette.h"

namespace pwtest {
namespace {

constexpr UINT kButtonId = 32811;

class SymbolPaletteTest : public PaletteTest {
 protected:
  // A symbol button in the owner window.
  void MakeButton(CSymbolButton& b, PaletteOwner& owner) {
    ASSERT_TRUE(b.Create(WS_VISIBLE, 0, RECT{10, 10, 60, 32}, owner.wnd.m_hWnd, kButtonId, owner.Widget()));
    Pump();
  }
  // Drops the button's palette and runs work inside its loop; the palette's selected cell then.
  int DropAndRun(CSymbolButton& b, std::function<void()> work) {
    int selectedInLoop = -2;
    WithLoop(*b.Palette(), [&] {
      selectedInLoop = b.Palette()->GetSelected();
      if (work) work();
    }, [&] { b.DropDown(0); });
    return selectedInLoop;
  }
};

TEST_F(SymbolPaletteTest, ACodeOpensOnItsCellAndTheFirstCellPostsTheCodeOfASpace) {
  PaletteOwner owner;
  CSymbolButton b;
  MakeButton(b, owner);
  b.SetSelection(65);
  const int selected = DropAndRun(b, [&] {
    Key(owner.Widget(), Qt::Key_Home);
    Key(owner.Widget(), Qt::Key_Return);
  });
  EXPECT_EQ(selected, 33) << "'A' is cell 33";
  EXPECT_EQ(b.GetSelection(), 32);
  Pump();
  EXPECT_EQ(owner.choices, (std::vector<std::pair<int, int>>{{32, int(kButtonId)}}));
}

TEST_F(SymbolPaletteTest, NoCharacterOpensOnTheFirstCellAndEscapeKeepsIt) {
  PaletteOwner owner;
  CSymbolButton b;
  MakeButton(b, owner);
  b.SetSelection(-1);
  const int selected = DropAndRun(b, [&] { Key(owner.Widget(), Qt::Key_Escape); });
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(b.GetSelection(), -1);
  Pump();
  EXPECT_TRUE(owner.choices.empty());
}

TEST_F(SymbolPaletteTest, SelectionsOutsideTheCodesAreIgnored) {
  CSymbolButton b;
  struct Case {
    int code;
    int kept;
  };
  for (const Case c : {Case{-2, 7}, Case{256, 7}, Case{-1, -1}, Case{255, 255}, Case{32, 32}}) {
    b.SetSelection(7);
    b.SetSelection(c.code);
    EXPECT_EQ(b.GetSelection(), c.kept) << c.code;
  }
}

TEST_F(SymbolPaletteTest, TheCacheIsRebuiltOnlyWhenTheSetOrTheOwnerDrawingChanges) {
  PaletteOwner owner;
  CSymbolPalette p(0, 0);
  p.BuildItems(0);
  EXPECT_EQ(p.GetItemCount(), 224);
  EXPECT_EQ(p.GetColumns(), 16);
  EXPECT_EQ(p.GetTitle(), QStringLiteral("記号"));
  EXPECT_FALSE(p.SetOwnerDrawn(&owner.wnd, TRUE));
  ASSERT_TRUE(p.IsWindow()) << "the owner drawing makes the window";
  EXPECT_EQ(p.CacheBuilds(), 1);
  p.SetSymbolSet(0, 0);
  EXPECT_EQ(p.CacheBuilds(), 1) << "the same set";
  EXPECT_TRUE(p.SetOwnerDrawn(&owner.wnd, TRUE));
  EXPECT_EQ(p.CacheBuilds(), 1) << "the same flag";
  p.SetSymbolSet(kArialFontNumber, 0);
  EXPECT_EQ(p.CacheBuilds(), 2);
  p.SetSymbolSet(kArialFontNumber, 0x0200);
  EXPECT_EQ(p.CacheBuilds(), 3);
  p.SetOwnerDrawn(&owner.wnd, FALSE);
  EXPECT_EQ(p.CacheBuilds(), 4);
  EXPECT_FALSE(p.IsCacheInvalid());
}

TEST_F(SymbolPaletteTest, WithoutAnOwnerThatDrawsTheGridThePaletteDrawsTheFontsCharacters) {
  // The owner window answers nothing: 0 to the grid request.
  PaletteOwner owner;
  CSymbolPalette p(kArialFontNumber, 0);
  p.BuildItems(0);
  p.SetOwnerDrawn(&owner.wnd, TRUE);
  p.SetOwnerDrawn(&owner.wnd, FALSE);
  ASSERT_NE(p.Cache(), HBITMAP(0));
  const QImage grid = pwgdi::BitmapToImage(p.Cache());
  const RECT cell = p.CellAtOrigin();
  const int w = cell.right, h = cell.bottom;
  EXPECT_EQ(grid.width(), 16 * w);
  EXPECT_EQ(grid.height(), 14 * h) << "224 characters in 14 rows of 16";
  auto inked = [&](int index) {
    const int x0 = (index % 16) * w, y0 = (index / 16) * h;
    int dark = 0;
    for (int y = y0 + 1; y < y0 + h - 1; ++y)
      for (int x = x0 + 1; x < x0 + w - 1; ++x)
        if (QColor(grid.pixel(x, y)).lightness() < 128) ++dark;
    return dark;
  };
  EXPECT_GT(inked(33), 0) << "'A' is drawn in cell 33";
  EXPECT_GT(inked('W' - 32), 0);
  EXPECT_EQ(inked(0), 0) << "a space leaves its cell white";
}

}  // namespace
}  // namespace pwtest
