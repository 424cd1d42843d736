// The cascading palette and its button: the entries' layout, a child that opens beside its entry
// and gives way to the next entry's, Escape in a child, and a choice in a child that reaches the
// button's owner as the cell and its entry once every loop has ended.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/format/palette_fixture.h"
#include "ui/format/multi_palette.h"

namespace pwtest {
namespace {

constexpr UINT kButtonId = 2522;

class TestMultiButton : public CMultiButton {
 public:
  void DrawFace(HDC dc, const RECT& face) override { pwpalette::FillSolidRect(dc, face, RGB(0, 120, 0)); }
};

// A window that keeps the cascading choices it is told of, and whether the palette still
// tracked then.
class MultiOwner {
 public:
  explicit MultiOwner(const CMultiPalette* palette = nullptr) : palette_(palette) {
    pwmessages::WindowSpec shape;
    shape.x = 100;
    shape.y = 100;
    shape.width = 300;
    shape.height = 200;
    shape.style = WS_VISIBLE;
    shape.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_MULTIPALETTE_CHOICE) {
        choices.push_back({int(wParam), lParam});
        trackingAtChoice = palette_ && palette_->IsTracking();
      }
      if (message == WM_PALETTE_CHOICE) plainChoices.push_back(int(wParam));
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(shape);
    wnd.m_hWnd = widget_->Hwnd();
  }
  QWidget* Widget() const { return widget_.get(); }
  QWindow* Window() const { return widget_->windowHandle(); }
  void Watch(const CMultiPalette* palette) { palette_ = palette; }

  CWnd wnd;
  std::vector<std::pair<int, LPARAM>> choices;
  std::vector<int> plainChoices;
  bool trackingAtChoice = true;

 private:
  const CMultiPalette* palette_;
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
};

class MultiPaletteTest : public PaletteTest {
 protected:
  // Three entries, each with a child of 16 cells; the children kept for the test.
  void Fill(CMultiPalette& m) {
    m.SetCount(3);
    m.SetHasCaption(FALSE);
    for (int i = 0; i < 3; ++i) {
      auto* child = new TestPalette;
      child->SetHasCaption(FALSE);
      child->BuildItems(0);
      children_.push_back(child);
      ASSERT_TRUE(m.SetEntry(i, child, QString("項目 %1").arg(i + 1), nullptr));
    }
    m.BuildItems(0);
  }
  std::vector<TestPalette*> children_;
};

TEST_F(MultiPaletteTest, EntriesOfDefaultWidthAndAPaletteWithoutCaptionEightPixelsTaller) {
  CMultiPalette m;
  Fill(m);
  ASSERT_EQ(m.GetItemCount(), 3);
  EXPECT_EQ(m.Items()[0].rect.right - m.Items()[0].rect.left, 143);
  const RECT w = m.GetPaletteRect();
  EXPECT_EQ(w.right - w.left, 159);
  // The same layout in a plain palette.
  TestPalette plain;
  plain.count = 3;
  plain.columns = 1;
  plain.cell = SIZE{144, pwscreen::GetSystemMetrics(SM_CYMENU)};
  plain.SetHasCaption(FALSE);
  plain.BuildItems(0);
  EXPECT_EQ(w.bottom - w.top, plain.GetPaletteRect().bottom - plain.GetPaletteRect().top + 8);
  // An entry outside the entries is refused and leaves the child to its caller.
  TestPalette outside;
  EXPECT_FALSE(m.SetEntry(3, &outside, QStringLiteral("x"), nullptr));
  // Entries of a width of their own.
  m.SetItemWidth(100);
  m.BuildItems(0);
  EXPECT_EQ(m.Items()[0].rect.right - m.Items()[0].rect.left, 99);
}

TEST_F(MultiPaletteTest, MovingToTheNextEntryCancelsTheFirstChildAndEscapeInTheSecondClosesAll) {
  MultiOwner owner;
  CMultiPalette m;
  Fill(m);
  m.SetOwner(owner.wnd.m_hWnd);
  bool firstOpened = false, secondOpened = false, firstCancelled = false, stillOpen = false;
  int selection = -1;
  auto moveTo = [&](int entry, int nudge = 0) {
    QTest::mouseMove(PaletteWindow(m), CellCentre(m, entry) + QPoint(nudge, 0));
  };
  const int result = Track(m, &owner.wnd, POINT{300, 100}, &selection, [&] {
    moveTo(0);
    Then([&] {
      firstOpened = children_[0]->IsTracking();
      // The child holds the mouse: the first move hands it back, the next one reaches the entry.
      moveTo(1);
      Then([&] {
        moveTo(1, 3);
        Then([&] {
          firstCancelled = children_[0]->IsCancelled() && !children_[0]->IsTracking();
          secondOpened = children_[1]->IsTracking();
          stillOpen = m.IsTracking();
          Key(owner.Widget(), Qt::Key_Escape);
        });
      });
    });
  });
  EXPECT_TRUE(firstOpened);
  EXPECT_TRUE(firstCancelled);
  EXPECT_TRUE(secondOpened);
  EXPECT_TRUE(stillOpen) << "the palette stays open while its children change";
  EXPECT_FALSE(children_[1]->IsCancelled());
  EXPECT_FALSE(children_[1]->IsTracking());
  EXPECT_LT(result, 1) << "no cell of the palette itself";
  Pump();
  EXPECT_TRUE(owner.choices.empty());
}

TEST_F(MultiPaletteTest, AChoiceInTheSecondChildReachesTheOwnerAsItsCellAndEntryAfterTheLoops) {
  MultiOwner owner;
  TestMultiButton b;
  ASSERT_TRUE(b.Create(WS_VISIBLE, 0, RECT{10, 10, 90, 32}, owner.wnd.m_hWnd, kButtonId, owner.Widget()));
  CMultiPalette& m = b.MultiPalette();
  Fill(m);
  owner.Watch(&m);
  Pump();
  BOOL dropped = TRUE;
  size_t choicesRightAfter = 99;
  // Held down, over entry 2, into its child and let go on cell 3.
  QTest::mousePress(owner.Window(), Qt::LeftButton, {}, QPoint(200, 150));
  Pump();
  WithLoop(m, [&] {
    QTest::mouseMove(PaletteWindow(m), CellCentre(m, 1));
    Then([&] {
      TestPalette* child = children_[1];
      if (!child->IsTracking()) {
        m.Cancel();
        return;
      }
      QTest::mouseMove(PaletteWindow(*child), CellCentre(*child, 3));
      QTest::mouseRelease(PaletteWindow(*child), Qt::LeftButton, {}, CellCentre(*child, 3));
    });
  }, [&] {
    dropped = b.DropDown(0);
    choicesRightAfter = owner.choices.size() + owner.plainChoices.size();
  });
  EXPECT_FALSE(dropped) << "the drop-down itself chooses nothing";
  EXPECT_EQ(choicesRightAfter, 0u);
  Pump();
  Pump();
  ASSERT_EQ(owner.choices.size(), 1u);
  EXPECT_EQ(owner.choices[0].first, 3);
  EXPECT_EQ(owner.choices[0].second, LPARAM(reinterpret_cast<uintptr_t>(m.Entry(1))));
  EXPECT_FALSE(owner.trackingAtChoice);
  EXPECT_EQ(m.Entry(1)->value, 3);
  EXPECT_EQ(m.Entry(0)->value, -1);
  EXPECT_EQ(b.CurrentEntry(), m.Entry(1));
  EXPECT_TRUE(owner.plainChoices.empty());
  b.ClearChoice();
  EXPECT_EQ(b.CurrentEntry(), nullptr);
}

}  // namespace
}  // namespace pwtest
