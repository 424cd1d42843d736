/*
 * Exercises a combo box whose list rows carry check boxes, using a real shown window and simulated
 * mouse clicks. A click inside a box flips a bit in the list hook's store and sends the owner
 * window the item and its new mask, while a click on the text selects and closes as in an ordinary
 * combo. The tests also cover the text of the closed box, the accepted styles, when ticks are
 * cleared, and the geometry and painting of a row. Owner notices are read after the waiting
 * messages have been dispatched.
 */
#include "ui/controls/check_combo.h"

#include <gtest/gtest.h>

#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"

namespace pwtest {
namespace {

// The style used by the fixture; the style table below shows that it can be created and accepts a
// custom closed text.
constexpr DWORD kListStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;

// A shown check combo of five items whose owner keeps the toggles it hears of.
class CheckComboTest : public ::testing::Test {
 protected:
  // Builds the owner first, since the combo is handed its handle. Item 0 is selected before any
  // click, so a test can tell an untouched selection from a changed one.
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == PWM_CHECKCOMBOTOGGLED) heard_.push_back({int(wParam), int(lParam)});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_ = pwmessages::CreateNativeWindow(spec);
    window_.resize(300, 200);
    // Create makes the combo a child of window_, which therefore deletes it; TearDown has only the
    // owner window to destroy.
    combo_ = new CCheckCombo;
    ASSERT_EQ(combo_->Create(kListStyle, RECT{10, 10, 210, 34}, &window_, 2523), 0);
    combo_->SetOwnerWindow(owner_);
    for (const char* name : {"一", "二", "三", "四", "五"}) combo_->addItem(QString::fromUtf8(name));
    combo_->setCurrentIndex(0);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TearDown() override { pwmessages::DestroyWindow(owner_); }

  // Returns the viewport rather than the view, because Qt item views take their mouse events
  // there. The exposure wait keeps clicks from arriving before the popup is on screen.
  QWidget* OpenList() {
    combo_->showPopup();
    QWidget* list = combo_->view()->viewport();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(combo_->view()->window()));
    return list;
  }
  // The box rectangle is in list coordinates, so the point can be used directly for a click on the
  // viewport from OpenList.
  QPoint BoxCentre(int item) {
    const RECT r = combo_->GetCheckBoxRect(item);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  QWidget window_;
  CCheckCombo* combo_ = nullptr;
  HWND owner_ = 0;
  std::vector<std::pair<int, int>> heard_;
};

// Item i lives in byte i / 8 under the mask 0x80 >> (i % 8). Items 0 and 7 give 0x80 and 0x01,
// together 0x81 in byte 0, and item 8 opens byte 1 with 0x80. GetCheck returns that mask, not 1.
TEST_F(CheckComboTest, TicksAreStoredMostSignificantBitFirst) {
  for (int item : {0, 7, 8}) EXPECT_TRUE(combo_->ToggleCheck(item));
  // This points at the live store, so the toggles made further down are visible through it without
  // fetching it again.
  const uint8_t* bits = combo_->ListHook().CheckBits();
  EXPECT_EQ(bits[0], 0x81);
  EXPECT_EQ(bits[1], 0x80);
  EXPECT_EQ(combo_->GetCheck(0), 0x80u);
  EXPECT_EQ(combo_->GetCheck(7), 0x01u);
  EXPECT_EQ(combo_->GetCheck(8), 0x80u);
  EXPECT_EQ(combo_->GetCheck(1), 0u);
  // Outside the store: never ticked, never toggled, nothing else touched.
  for (int item : {1024, -1, 5000}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(combo_->GetCheck(item), 0u);
    EXPECT_FALSE(combo_->ToggleCheck(item));
  }
  EXPECT_TRUE(combo_->ToggleCheck(1023));
  EXPECT_EQ(bits[127], 0x01);
  EXPECT_EQ(bits[0], 0x81);
}

// The box click must be consumed: the popup stays open and the selection stays at 0 while the tick
// changes.
TEST_F(CheckComboTest, AClickInACheckBoxTogglesWithoutClosingOrSelecting) {
  QWidget* list = OpenList();
  ASSERT_NE(combo_->ListWindow(), 0u);
  QTest::mouseClick(list, Qt::LeftButton, {}, BoxCentre(2));
  EXPECT_TRUE(combo_->view()->isVisible());
  EXPECT_EQ(combo_->currentIndex(), 0);
  EXPECT_EQ(combo_->GetCheck(2), 0x20u);
  // Delivers the waiting notice to the owner's procedure, which fills heard_. The value 0x20 is
  // item 2's mask, 0x80 >> 2.
  pwmessages::DispatchWaiting();
  EXPECT_EQ(heard_, (std::vector<std::pair<int, int>>{{2, 0x20}}));
  // Again: unticked, told once more.
  QTest::mouseClick(list, Qt::LeftButton, {}, BoxCentre(2));
  pwmessages::DispatchWaiting();
  EXPECT_EQ(combo_->GetCheck(2), 0u);
  // The second notice carries 0, so the owner learns the state after the toggle and not merely
  // that something changed.
  EXPECT_EQ(heard_, (std::vector<std::pair<int, int>>{{2, 0x20}, {2, 0}}));
  EXPECT_TRUE(combo_->view()->isVisible());
}

TEST_F(CheckComboTest, AClickOnTheTextSelectsAndCloses) {
  QWidget* list = OpenList();
  const RECT box = combo_->GetCheckBoxRect(3);
  // Aims 40 pixels right of the box but at its height, so the horizontal position alone decides
  // between ticking and selecting.
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(box.right + 40, (box.top + box.bottom) / 2));
  // Closing may need some turns of the event loop, so the check is repeated until it holds or
  // times out.
  QTRY_VERIFY(!combo_->view()->isVisible());
  EXPECT_EQ(combo_->currentIndex(), 3);
  EXPECT_EQ(combo_->GetCheck(3), 0u);
  pwmessages::DispatchWaiting();
  EXPECT_TRUE(heard_.empty());
}

// A custom text wins over the selected item, and an empty one hands the display back to the
// selection. With neither, the box is blank.
TEST_F(CheckComboTest, TheClosedBoxShowsItsOwnTextOrTheSelection) {
  struct Case {
    const char* name;
    const char* text;
    int selection;
    const char* shown;
  };
  const Case cases[] = {
      {"no text, no selection", "", -1, ""},
      {"no text, a selection", "", 1, "二"},
      {"a text over a selection", "(クリックしてください)", 2, "(クリックしてください)"},
      {"a text, no selection", "(クリックしてください)", -1, "(クリックしてください)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo_->SetEditText(QString::fromUtf8(c.text));
    combo_->setCurrentIndex(c.selection);
    EXPECT_EQ(combo_->GetWindowText(), QString::fromUtf8(c.shown));
    // Depends on the text alone; a selected item does not count as custom text.
    EXPECT_EQ(combo_->HasCustomText(), *c.text != 0);
  }
}

// Create returns 0 on success and -1 for a refused style. Owner drawing is required, and the
// CBS_DROPDOWN rows also need CBS_HASSTRINGS, whereas the CBS_DROPDOWNLIST row without it is
// accepted.
TEST(CheckComboStyles, OnlyAnOwnerDrawnComboIsMadeAndOnlyADropDownListTakesAText) {
  struct Case {
    DWORD style;
    int created;
    bool takesText;
  };
  const Case cases[] = {
      {kListStyle, 0, true},
      {CBS_DROPDOWNLIST | CBS_HASSTRINGS, -1, false},
      {CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, false},
      {CBS_DROPDOWN | CBS_OWNERDRAWFIXED, -1, false},
      {CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style);
    QWidget parent;
    CCheckCombo combo;
    EXPECT_EQ(combo.Create(c.style, RECT{0, 0, 100, 20}, &parent, 7), c.created);
    // A refused combo must not have been attached to the parent.
    EXPECT_EQ(combo.parentWidget() == &parent, c.created == 0);
    if (c.created) continue;
    combo.addItem("x");
    combo.setCurrentIndex(0);
    combo.SetEditText("closed");
    // Where a custom text is not taken, SetEditText has no visible effect and the selected item
    // still shows.
    EXPECT_EQ(combo.GetWindowText(), c.takesText ? "closed" : "x");
    // A QWidget deletes the children it still has, so the stack combo is detached before the two
    // are destroyed.
    combo.setParent(nullptr);
  }
}

TEST_F(CheckComboTest, ResettingTheListClearsTheTicksButTheCombosOwnResetDoesNot) {
  // Opening once makes sure the list window exists, since the reset message below is sent to it.
  OpenList();
  combo_->hidePopup();
  combo_->ToggleCheck(1);
  combo_->ToggleCheck(4);
  // Removes the items but leaves the bits, so ticks are tied to positions and would apply to items
  // added afterwards. Items 1 and 4 keep masks 0x40 and 0x08.
  combo_->clear();
  EXPECT_EQ(combo_->GetCheck(1), 0x40u);
  EXPECT_EQ(combo_->GetCheck(4), 0x08u);
  pwmessages::SendMessage(combo_->ListWindow(), CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(combo_->GetCheck(1), 0u);
  EXPECT_EQ(combo_->GetCheck(4), 0u);
}

// A row is the font height plus 2, and its width adds one font height to the text to leave room
// for the box.
TEST_F(CheckComboTest, ItemsMeasureByTheirTextAndBoxesSitAtTheRowsLeft) {
  const QFontMetrics fm(combo_->font());
  const QSize size = combo_->MeasureItem(1);
  EXPECT_EQ(size.height(), fm.height() + 2);
  EXPECT_EQ(size.width(), fm.horizontalAdvance(QString::fromUtf8("二")) + fm.height());
  combo_->addItem(QString());
  EXPECT_EQ(combo_->MeasureItem(5).width(), fm.horizontalAdvance("WjTg   ") + fm.height());
  OpenList();
  const int h = combo_->GetItemHeight();
  EXPECT_EQ(h, fm.height() + 2);
  // The box is a square of side h - 5, set 2 pixels in from the row's left and top. With h = 20,
  // row 2 starts at 40 and its box is left 2, top 42, right 17, bottom 57.
  const RECT r = combo_->GetCheckBoxRect(2);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{2, 2 * h + 2, h - 3, 2 * h + 2 + h - 5}));
  EXPECT_EQ(combo_->HitTestCheckBox(QPoint(4, 2 * h + 4)), 2);
  EXPECT_EQ(combo_->HitTestCheckBox(QPoint(h + 5, 2 * h + 4)), -1);
  EXPECT_EQ(combo_->HitTestCheckBox(QPoint(4, 2 * h)), -1);  // the row's top margin
  combo_->hidePopup();
}

// A row drawn into an image: the box at the row's left, framed grey, ticked by the style when the
// item is, the text after a row height.
TEST_F(CheckComboTest, ARowShowsItsBoxTickedOnlyWhenItsItemIs) {
  const int h = combo_->MeasureItem(1).height();
  auto draw = [&](int item) {
    QImage image(120, h, QImage::Format_RGB32);
    // Magenta marks pixels that DrawItem failed to paint, which the background check below would
    // catch.
    image.fill(Qt::magenta);
    QPainter p(&image);
    // The row carries just an index and a rectangle, so the tick has to come from the combo's own
    // store.
    CheckComboDrawItem row;
    row.itemID = item;
    row.rcItem = QRect(0, 0, 120, h);
    // The box's place follows the item's row in the list: draw it as the first row.
    combo_->DrawItem(&p, row);
    return image;
  };
  // Counts dark pixels inside the box, staying 2 pixels off each edge so that the frame is not
  // taken for a tick.
  auto boxInk = [&](const QImage& image) {
    const RECT b = combo_->GetCheckBoxRect(0);
    int dark = 0;
    for (int y = b.top + 2; y < b.bottom - 2; ++y)
      for (int x = b.left + 2; x < b.right - 2; ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  const QImage plain = draw(0);
  EXPECT_EQ(plain.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);  // the window colour, no magenta left
  const RECT b = combo_->GetCheckBoxRect(0);
  EXPECT_EQ(plain.pixel(b.left, b.top + 3) & 0xFFFFFF, 0x5C5C5Cu);  // the grey frame
  EXPECT_EQ(boxInk(plain), 0);
  combo_->ToggleCheck(0);
  EXPECT_GT(boxInk(draw(0)), 3);
  // The text starts after the box's row height.
  int firstInk = -1;
  // Scans column by column from the left and ignores everything up to the box's right edge. If no
  // text was drawn, firstInk stays -1 and the final comparison fails.
  for (int x = 0; x < 120 && firstInk < 0; ++x)
    for (int y = 0; y < h; ++y)
      if (x > b.right && qGray(plain.pixel(x, y)) < 128) {
        firstInk = x;
        break;
      }
  EXPECT_GE(firstInk, h + 1);
}

}  // namespace
}  // namespace pwtest
