/*
 * Tests a tab strip and the page window that carries one, from the model of tabs and selection up
 * to the pixels drawn. Most tests build a strip or window under a recording parent, clear what
 * creation sent, act, and compare the notifications received with the expected list. Geometry is
 * checked through tab, strip and page rectangles for each of the four placements. The drawing
 * tests force a paint and read the back buffer, comparing it with stored pictures or with single
 * colours. Message boxes are caught by a hook that tests must put back.
 */
#include "ui/controls/tab_ctl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/gdi/icon.h"
#include "platform/messages/window.h"
#include "platform/messages/window_style.h"
#include "platform/mfc/exceptions.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/tab_ctl_3d.h"
#include "ui/controls/tab_wind_3d.h"

// Rectangles compared and printed in failures.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace pwtest {
namespace {

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Member-wise equality lets whole vectors be compared, so a missing, extra or reordered message
  // fails a test just as a wrong parameter does.
  bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{" << h.message << ", " << h.wParam << ", " << h.lParam << "}";
}

// A headless window that keeps the tab notifications and mouse messages it is sent.
class RecordingParent : public CWnd {
 public:
  RecordingParent() {
    pwmessages::WindowSpec spec;
    spec.width = 400;
    spec.height = 300;
    // The procedure keeps a pointer to this object, so the object must stay where it is while its
    // window lives.
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // Two number ranges are kept: the strip's notifications, and the mouse messages from
      // WM_MOUSEMOVE to WM_RBUTTONDBLCLK, which leaves out the middle button and the wheel.
      if ((message >= PWM_TABSELECTED && message <= PWM_TABRECLICKED) ||
          (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK))
        heard.push_back({message, wParam, lParam});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    m_hWnd = pwmessages::CreateNativeWindow(spec);
  }
  // The window goes before heard does, so messages sent during its destruction still have a list
  // to land in.
  ~RecordingParent() override { pwmessages::DestroyWindow(m_hWnd); }
  std::vector<Heard> heard;
};

// Counts the flags on the tabs themselves, which catches a second tab left marked; the selection
// index alone would not show that.
int SelectedFlags(const PWTabCtlBase& strip) {
  int n = 0;
  for (int i = 0; i < strip.GetTabCount(); ++i) n += strip.GetTabAt(i)->selected ? 1 : 0;
  return n;
}

// --- The strip's model ---

class TabModelTest : public ::testing::Test {
 protected:
  // A negative selected leaves the strip without a selection. Clearing at the end drops what the
  // setup itself sent, so a test sees just its own messages.
  void Make(std::initializer_list<const char*> names, int selected) {
    ASSERT_TRUE(strip_.CreateStrip(0, RECT{0, 0, 300, 30}, &parent_, 5));
    for (const char* name : names) strip_.AddTab(QString::fromUtf8(name), 0, 0, nullptr);
    if (selected >= 0) strip_.SelectTab(selected);
    parent_.heard.clear();
  }
  RecordingParent parent_;
  // Declared after parent_, so the strip is destroyed while its parent still exists.
  PWTabCtlBase strip_;
};

TEST_F(TabModelTest, DeletingKeepsTheSameTabSelectedOrPassesToItsNeighbour) {
  struct Row {
    std::initializer_list<const char*> names;
    int selected;
    int deleted;
    bool hasSelection;
    int index;
    const char* name;  // the selected tab afterwards
    std::vector<Heard> heard;
  };
  // Deleting the selected tab keeps the index if a tab moves into it: C at 2 gives way to D at 2.
  // If it was the last, the index steps back from 3 to 2. In both cases the parent is told.
  // Deleting the only tab leaves no selection and sends nothing.
  const Row rows[] = {
      {{"A", "B", "C", "D"}, 2, 3, true, 2, "C", {}},
      {{"A", "B", "C", "D"}, 2, 2, true, 2, "D", {{PWM_TABSELECTED, 2, 0}}},
      {{"A", "B", "C", "D"}, 3, 3, true, 2, "C", {{PWM_TABSELECTED, 2, 0}}},
      // A tab taken from before the selection leaves the same tab selected, and nobody is told.
      {{"A", "B", "C", "D"}, 2, 0, true, 1, "C", {}},
      {{"A"}, 0, 0, false, 0, nullptr, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "selected " << row.selected << ", deleted " << row.deleted);
    PWTabCtlBase strip;
    RecordingParent parent;
    ASSERT_TRUE(strip.CreateStrip(0, RECT{0, 0, 300, 30}, &parent, 5));
    for (const char* name : row.names) strip.AddTab(QString::fromUtf8(name), 0, 0, nullptr);
    strip.SelectTab(row.selected);
    parent.heard.clear();
    strip.DeleteTab(row.deleted);
    int index = -1;
    EXPECT_EQ(strip.GetSelection(&index), row.hasSelection);
    EXPECT_EQ(parent.heard, row.heard);
    // Without a selection the row's index and name mean nothing; the name is null there.
    if (!row.hasSelection) continue;
    EXPECT_EQ(index, row.index);
    EXPECT_EQ(strip.GetTabAt(index)->name, QString::fromUtf8(row.name));
    EXPECT_TRUE(strip.GetTabAt(index)->selected);
    EXPECT_EQ(SelectedFlags(strip), 1);
  }
}

TEST_F(TabModelTest, InsertingBeforeTheSelectionKeepsTheSameTabSelected) {
  Make({"A", "B", "C"}, 1);
  // The insertion pushes B from 1 to 2. The selection belongs to the tab and not to the position,
  // so its index follows and the parent hears nothing.
  strip_.InsertTab(0, QStringLiteral("Z"), 0, 0, nullptr);
  int index = -1;
  ASSERT_TRUE(strip_.GetSelection(&index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(strip_.GetTabAt(index)->name, QStringLiteral("B"));
  EXPECT_EQ(SelectedFlags(strip_), 1);
  EXPECT_TRUE(parent_.heard.empty());
}

TEST_F(TabModelTest, SelectingTheSelectionSendsNothingAndClearingTellsTheParent) {
  Make({"A", "B"}, 1);
  strip_.SelectTab(1);
  EXPECT_TRUE(parent_.heard.empty());
  strip_.SelectTab(0);
  EXPECT_FALSE(strip_.GetTabAt(1)->selected);
  strip_.SetTabSelectedFlag(1);
  strip_.ClearSelection();
  // Selecting tab 1 again added nothing; the three calls from SelectTab(0) on leave these three
  // messages between them, each carrying index 0.
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{PWM_TABSELECTED, 0, 0}, {PWM_TABSELECTED, 0, 0}, {PWM_TABSELCLEARED, 0, 0}}));
  EXPECT_EQ(SelectedFlags(strip_), 0);
  int index = -1;
  EXPECT_FALSE(strip_.GetSelection(&index));
  EXPECT_EQ(index, 0) << "the index stays while nothing is selected";
}

TEST_F(TabModelTest, QueriesFindTheLastIdAndRefuseIndexesOutside) {
  Make({"A", "B", "C"}, -1);
  // The same id on tabs 0 and 2 shows which one a search returns: the later.
  strip_.GetTabAt(0)->id = 7;
  strip_.GetTabAt(2)->id = 7;
  int index = -1;
  ASSERT_TRUE(strip_.FindTabById(7, &index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(strip_.FindTabById(8, &index));
  // GetTabAt throws for an index outside the strip, while GetTabInfo and IsValidTabIndex answer
  // false. With three tabs, 3 is the first index refused.
  EXPECT_THROW(strip_.GetTabAt(9), CInvalidArgException);
  EXPECT_THROW(strip_.GetTabAt(-1), CInvalidArgException);
  QString name;
  EXPECT_FALSE(strip_.GetTabInfo(3, &name, nullptr, nullptr, nullptr, nullptr));
  // Outputs that are not wanted may be null; here the name alone is asked for.
  EXPECT_TRUE(strip_.GetTabInfo(1, &name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(name, QStringLiteral("B"));
  EXPECT_FALSE(strip_.IsValidTabIndex(3));
}

// --- The three-dimensional strip ---

class Strip3DTest : public ::testing::Test {
 protected:
  // Adding tabs selects none of them, so tests that need a selection call SelectTab themselves and
  // then clear heard.
  void Make(DWORD style, int width, int height, std::initializer_list<const char*> names) {
    ASSERT_TRUE(strip_.CreateStrip(style, RECT{0, 0, width, height}, &parent_, kTabStripId));
    for (const char* name : names) strip_.AddTab(QString::fromUtf8(name), 0, 0, nullptr);
    parent_.heard.clear();
  }
  void Press(UINT message, POINT p) {
    // Goes through the strip's window procedure as real input would, with the point in the strip's
    // own coordinates.
    pwmessages::SendMessage(strip_.m_hWnd, message, 0, MAKELPARAM(p.x, p.y));
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  RECT Rect(int i) {
    RECT r{};
    // A bad index fails the test here, so a zero rectangle is not taken for a real answer.
    EXPECT_TRUE(strip_.GetTabRect(i, &r));
    return r;
  }
  RecordingParent parent_;
  PWTabCtl3D strip_;
};

TEST_F(Strip3DTest, LabelsShowOnlyWhenTheirSumIsBelowTheStripLength) {
  Make(TabStyleBottom, 1000, 30, {"絵柄", "グラフ"});
  ASSERT_TRUE(strip_.ShowsLabels());
  // Measured with ample room, so these are the lengths of tabs with labels. They drive the limit
  // below: a strip exactly as long as the sum hides the labels, and one pixel more shows them.
  const int sum = (Rect(0).right - Rect(0).left) + (Rect(1).right - Rect(1).left);
  ASSERT_GT(sum, 24);
  pwmessages::MoveWindow(strip_.m_hWnd, 0, 0, sum, 30, false);
  EXPECT_FALSE(strip_.ShowsLabels());
  // With neither label nor icon a tab shrinks to 6 pixels.
  EXPECT_EQ(Rect(0).right - Rect(0).left, 6);
  EXPECT_EQ(Rect(1), (RECT{13, 2, 19, 24}));
  pwmessages::MoveWindow(strip_.m_hWnd, 0, 0, sum + 1, 30, false);
  EXPECT_TRUE(strip_.ShowsLabels());
  EXPECT_EQ(Rect(0).right - Rect(0).left + Rect(1).right - Rect(1).left, sum);
  // With an icon and no room for labels a tab is 25 long.
  const HICON icon = CreateIconFromImage(QImage(16, 16, QImage::Format_ARGB32));
  strip_.SetTabIcon(0, icon);
  pwmessages::MoveWindow(strip_.m_hWnd, 0, 0, 40, 30, false);
  EXPECT_EQ(Rect(0).right - Rect(0).left, 25);
  EXPECT_EQ(Rect(1).right - Rect(1).left, 6);
  DestroyIcon(icon);
}

TEST_F(Strip3DTest, TheSelectedTabGrowsAlongTheStripAndAwayFromThePage) {
  struct Row {
    DWORD style;
    RECT grow;  // added to the unselected rectangle
  };
  // Three pixels are added on every side but the one facing the page. For a strip at the bottom
  // the top edge stays, the left and right move out and the bottom moves down by 3. The flat
  // selection style adds nothing.
  const Row rows[] = {
      {TabStyleBottom, {-3, 0, 3, 3}},
      {TabStyleTop, {-3, -3, 3, 0}},
      {TabStyleLeft, {-3, -3, 0, 3}},
      {TabStyleRight, {0, -3, 3, 3}},
      {TabStyleBottom | TabStyleFlatSelection, {0, 0, 0, 0}},
      {TabStyleLeft | TabStyleFlatSelection, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "style " << row.style);
    RecordingParent parent;
    PWTabCtl3D strip;
    ASSERT_TRUE(strip.CreateStrip(row.style, RECT{0, 0, 400, 400}, &parent, kTabStripId));
    for (const char* name : {"A", "B", "C"}) strip.AddTab(QString::fromUtf8(name), 0, 0, nullptr);
    RECT before{}, after{};
    // The middle tab is measured before and after selection, so the expected rectangle does not
    // depend on the font's label width.
    strip.GetTabRect(1, &before);
    strip.SelectTab(1);
    strip.GetTabRect(1, &after);
    EXPECT_EQ(after, (RECT{before.left + row.grow.left, before.top + row.grow.top, before.right + row.grow.right,
                          before.bottom + row.grow.bottom}));
  }
}

TEST_F(Strip3DTest, APressInTheOverlapReclicksTheSelectionThenSelectsTheNeighbour) {
  Make(TabStyleBottom, 400, 30, {"A", "B", "C"});
  strip_.SelectTab(0);
  parent_.heard.clear();
  const RECT b = Rect(1);
  // The selected tab reaches three pixels into its neighbour, so a point one pixel inside tab 1
  // lies in both. One press therefore produces two messages, with the reclick of tab 0 first.
  Press(WM_LBUTTONDOWN, POINT{b.left + 1, b.top + 5});
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{PWM_TABRECLICKED, 0, 0}, {PWM_TABSELECTED, 1, 0}}));
  parent_.heard.clear();
  // The rectangle is asked for again because tab 1 has grown by being selected. Its centre is
  // clear of the neighbours, so a reclick is all that follows.
  Press(WM_LBUTTONDOWN, Centre(Rect(1)));
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{PWM_TABRECLICKED, 1, 0}}));
}

TEST_F(Strip3DTest, WithoutASelectionAClickOnTheRememberedIndexSelectsIt) {
  Make(TabStyleTop, 400, 30, {"A", "B"});
  int index = -1;
  ASSERT_FALSE(strip_.GetSelection(&index));
  // The strip remembers index 0 though nothing is selected. Comparing indexes alone would turn the
  // click into a reclick; the parent must hear a selection.
  ASSERT_EQ(index, 0);
  Press(WM_LBUTTONDOWN, Centre(Rect(0)));
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{PWM_TABSELECTED, 0, 0}}));
}

TEST_F(Strip3DTest, ADisabledTabIgnoresPressesButKeepsItsTip) {
  Make(TabStyleBottom, 400, 30, {"A", "B"});
  strip_.GetTabAt(1)->tip = QStringLiteral("二番目");
  strip_.EnableTab(1, false);
  EXPECT_FALSE(strip_.IsTabEnabled(1));
  Press(WM_LBUTTONDOWN, Centre(Rect(1)));
  Press(WM_LBUTTONDBLCLK, Centre(Rect(1)));
  EXPECT_TRUE(parent_.heard.empty());
  TOOLINFOW info{};
  // The answer is the tab's index plus one, also given as uId, and -1 stands for no tab. Being
  // disabled does not hide a tab from this query.
  EXPECT_EQ(strip_.OnToolHitTest(Centre(Rect(1)), &info), 2);
  ASSERT_NE(info.lpszText, nullptr);
  EXPECT_EQ(QString::fromUtf16(info.lpszText), QStringLiteral("二番目"));
  EXPECT_EQ(info.cbSize, 48u);
  EXPECT_EQ(info.uId, 2u);
  EXPECT_EQ(info.rect, Rect(1));
  // The query allocates the text and leaves it to the caller, who must free it with the array form
  // of delete.
  delete[] info.lpszText;
  EXPECT_EQ(strip_.OnToolHitTest(POINT{399, 29}, &info), -1);
}

TEST_F(Strip3DTest, ADoubleClickAndARightPressGoToTheParent) {
  Make(TabStyleBottom, 400, 30, {"A", "B"});
  Press(WM_LBUTTONDBLCLK, Centre(Rect(1)));
  Press(WM_RBUTTONDOWN, POINT{12, 7});
  // The double click is translated into a notification with the tab's index, while the right press
  // arrives as the mouse message itself with its point intact.
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{PWM_TABDBLCLK, 1, 0}, {WM_RBUTTONDOWN, 0, MAKELPARAM(12, 7)}}));
}

TEST_F(Strip3DTest, FontsComeFromTheUserInterfaceKindAndTurnWithThePlacement) {
  Make(TabStyleBottom, 400, 30, {"A"});
  LOGFONTW lf{};
  ASSERT_TRUE(pwfonts::GetFontLogFont(strip_.GetFont(0), &lf));
  EXPECT_EQ(pwfonts::FaceName(lf), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(lf.lfCharSet, 128);
  // A negative height asks for a character height of 12 pixels, not a cell height.
  EXPECT_EQ(lf.lfHeight, -12);
  // Escapement counts tenths of a degree, so 900 is a quarter turn counter-clockwise and -900 one
  // clockwise. The rows build on each other: each placement is removed by the row after it, and
  // the last row adds a border without touching the placement.
  const struct {
    DWORD remove, add;
    int escapement;
  } rows[] = {{TabStyleBottom, TabStyleLeft, 900},
              {TabStyleLeft, TabStyleRight, -900},
              {TabStyleRight, TabStyleBottom, 0},
              {0, TabStyle3DBorder, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.add);
    strip_.ModifyTabStyle(row.remove, row.add, 0);
    for (int which : {0, 1}) {
      ASSERT_TRUE(pwfonts::GetFontLogFont(strip_.GetFont(which), &lf));
      EXPECT_EQ(lf.lfEscapement, row.escapement);
      EXPECT_EQ(lf.lfOrientation, row.escapement);
    }
  }
  EXPECT_EQ(strip_.GetTabStyle() & (kTabPlacementBits | TabStyle3DBorder), TabStyleBottom | TabStyle3DBorder);
}

TEST_F(Strip3DTest, AFontIsTakenOnlyIntoSlotZeroOrOneAndTurnedForThePlacement) {
  Make(TabStyleRight, 30, 400, {"A"});
  const HFONT before = strip_.GetFont(1);
  HFONT font = pwfonts::CreateFontW(-16, 0, 0, 0, 700, 0, 0, 0, 128, 0, 0, 0, 0, u"ＭＳ Ｐゴシック");
  // Slot 2 and a null font are both refused, and a refusal must leave slot 1 holding the very same
  // font handle.
  EXPECT_FALSE(strip_.SetTabFontFrom(font, 2, TRUE));
  EXPECT_FALSE(strip_.SetTabFontFrom(0, 1, TRUE));
  EXPECT_EQ(strip_.GetFont(1), before);
  ASSERT_TRUE(strip_.SetTabFontFrom(font, 1, TRUE));
  LOGFONTW lf{};
  ASSERT_TRUE(pwfonts::GetFontLogFont(strip_.GetFont(1), &lf));
  // Height is taken over from the given font, but its escapement of 0 gives way to the -900 of the
  // strip's placement.
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfEscapement, -900) << "a strip at the right turns what it takes";
  pwfonts::DeleteFont(font);
}

// --- The page window ---

class PageWindowTest : public ::testing::Test {
 protected:
  void Make(UINT style, int width = 300, int height = 200) {
    ASSERT_TRUE(window_.CreateTabWindow(&owner_, WS_CHILD | WS_VISIBLE | style, 77));
    // The move after creation gives the window its size, and with it the first layout the tests
    // measure.
    pwmessages::MoveWindow(window_.m_hWnd, 0, 0, width, height, false);
  }
  RecordingParent owner_;
  PWTabWind3D window_;
};

TEST_F(PageWindowTest, ThePageRectangleLeavesRoomForTheStripAndTheFrame) {
  struct Row {
    UINT style;
    RECT page;
    RECT strip;
  };
  // The strip is 31 pixels thick in every placement. At the top, left and right it starts or ends
  // exactly where the page does, as with 269 at the right; at the bottom one pixel lies between
  // the page's end at 169 and the strip's start at 170.
  const Row rows[] = {
      {TabStyleBottom, {6, 4, 293, 169}, {6, 170, 293, 201}},
      {TabStyleTop, {6, 31, 293, 196}, {6, 0, 293, 31}},
      {TabStyleLeft, {31, 4, 293, 194}, {0, 4, 31, 194}},
      {TabStyleRight, {6, 4, 269, 194}, {269, 0, 300, 190}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    RecordingParent owner;
    PWTabWind3D window;
    ASSERT_TRUE(window.CreateTabWindow(&owner, WS_CHILD | WS_VISIBLE | row.style, 77));
    pwmessages::MoveWindow(window.m_hWnd, 0, 0, 300, 200, false);
    RECT page{}, strip{};
    window.GetPageRect(&page);
    EXPECT_EQ(page, row.page);
    // Taken relative to the page window, so it can be set beside the page rectangle directly.
    ASSERT_TRUE(pwmessages::GetWindowRectInParent(window.GetStrip()->m_hWnd, &strip));
    EXPECT_EQ(strip, row.strip);
  }
}

TEST_F(PageWindowTest, FlagsTakeTheButtonFrameOverTheThreeDimensionalOne) {
  // Asked for both 0x001 and 0x002, the window keeps 0x002; 0x001 by itself stays. Placement and
  // flat selection bits come through untouched.
  const struct {
    UINT style, flags;
  } rows[] = {{0x003 | TabStyleBottom, 0x002 | TabStyleBottom},
              {0x001 | TabStyleLeft | TabStyleFlatSelection, 0x001 | TabStyleLeft | TabStyleFlatSelection},
              {TabStyleTop, TabStyleTop}};
  for (const auto& row : rows) {
    RecordingParent owner;
    PWTabWind3D window;
    ASSERT_TRUE(window.CreateTabWindow(&owner, WS_CHILD | row.style, 77));
    EXPECT_EQ(window.GetTabFlags(), row.flags);
    EXPECT_EQ(pwmessages::GetWindowStyle(window.m_hWnd) & 0xFFF, 0u) << "the options are the window's own";
    // The strip must share the placement and selection bits. The lowest four bits, where the two
    // frame flags lie, are masked out of the comparison.
    EXPECT_EQ(window.GetStrip3D()->GetTabStyle() & 0xFF0, row.flags & 0xFF0);
  }
}

TEST_F(PageWindowTest, SetTabFlagsMovesTheStripAndAnEqualSetChangesNothing) {
  Make(TabStyleLeft);
  EXPECT_EQ(window_.SetTabFlags(TabStyleLeft), UINT(TabStyleLeft));
  // The return value is the set of flags from before the call, hence left again although the strip
  // has moved to the right. The rectangle and font below show that the change reached both layout
  // and text direction.
  EXPECT_EQ(window_.SetTabFlags(TabStyleRight), UINT(TabStyleLeft));
  RECT strip{};
  ASSERT_TRUE(pwmessages::GetWindowRectInParent(window_.GetStrip()->m_hWnd, &strip));
  EXPECT_EQ(strip, (RECT{269, 0, 300, 190}));
  LOGFONTW lf{};
  ASSERT_TRUE(pwfonts::GetFontLogFont(window_.GetTabFont(), &lf));
  EXPECT_EQ(lf.lfEscapement, -900);
}

TEST_F(PageWindowTest, ASizeOfZeroOrAMissingPageMovesNothing) {
  Make(TabStyleBottom);
  RECT before{}, after{};
  const HWND strip = window_.GetStrip()->m_hWnd;
  pwmessages::GetWindowRectInParent(strip, &before);
  // A width of zero leaves no room to lay anything out, so the strip must keep its last position
  // and not collapse.
  pwmessages::MoveWindow(window_.m_hWnd, 0, 0, 0, 200, false);
  pwmessages::GetWindowRectInParent(strip, &after);
  EXPECT_EQ(after, before);
  // A page whose window is gone ends the batch: the strip stays where it was.
  CWnd page;
  pwmessages::WindowSpec spec;
  spec.parent = window_.m_hWnd;
  spec.style = WS_CHILD;
  spec.proc = pwmessages::DefWindowProc;
  page.m_hWnd = pwmessages::CreateNativeWindow(spec);
  ASSERT_NE(page.m_hWnd, 0u);
  window_.AddPageWindow(&page, QStringLiteral("頁"));
  window_.ShowPageAt(0);
  pwmessages::MoveWindow(window_.m_hWnd, 0, 0, 300, 200, false);
  // Read again here because the move back to 300 by 200, with the page still alive, may place the
  // strip anew.
  pwmessages::GetWindowRectInParent(strip, &before);
  // The tab still refers to the page object, whose window no longer exists. The next resize meets
  // that dead handle.
  ASSERT_TRUE(pwmessages::DestroyWindow(page.m_hWnd));
  pwmessages::MoveWindow(window_.m_hWnd, 0, 0, 260, 160, false);
  pwmessages::GetWindowRectInParent(strip, &after);
  EXPECT_EQ(after, before);
}

TEST_F(PageWindowTest, MouseMessagesAndSelectionsReachTheOwner) {
  Make(TabStyleBottom);
  CWnd pages[2];
  for (CWnd& page : pages) {
    pwmessages::WindowSpec spec;
    spec.parent = window_.m_hWnd;
    spec.style = WS_CHILD;
    spec.proc = pwmessages::DefWindowProc;
    page.m_hWnd = pwmessages::CreateNativeWindow(spec);
  }
  window_.AddPageWindow(&pages[0], QStringLiteral("一"), QStringLiteral("最初の頁"));
  window_.AddPageWindow(&pages[1], QStringLiteral("二"));
  EXPECT_EQ(window_.GetStrip()->GetTabAt(0)->tip, QStringLiteral("最初の頁"));
  EXPECT_EQ(window_.GetStrip()->GetTabAt(1)->tip, QStringLiteral("二")) << "without a tip, the name";
  owner_.heard.clear();
  window_.ShowPageAt(1);
  EXPECT_EQ(window_.GetCurrentPage(), &pages[1]);
  EXPECT_TRUE(pwmessages::IsWindowVisible(pages[1].m_hWnd));
  EXPECT_FALSE(pwmessages::IsWindowVisible(pages[0].m_hWnd));
  RECT page{}, placed{};
  window_.GetPageRect(&page);
  pwmessages::GetWindowRectInParent(pages[1].m_hWnd, &placed);
  // The page is placed one pixel narrower than GetPageRect says: with {6, 4, 293, 169} it gets a
  // right edge of 292.
  EXPECT_EQ(placed, (RECT{page.left, page.top, page.right - 1, page.bottom}));
  for (UINT message : {WM_RBUTTONUP, WM_LBUTTONUP, WM_MOUSEMOVE})
    pwmessages::SendMessage(window_.m_hWnd, message, MK_SHIFT, MAKELPARAM(3, 180));
  // The selection is announced first, then the mouse messages follow in sending order, with key
  // state and point as they were.
  EXPECT_EQ(owner_.heard, (std::vector<Heard>{{PWM_TABSELECTED, 1, 0},
                                              {WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(3, 180)},
                                              {WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(3, 180)},
                                              {WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(3, 180)}}));
  // Removing the shown page shows the one moved into its place.
  owner_.heard.clear();
  // Page 1 was the last, so the selection falls back to index 0, and the owner hears of it as an
  // ordinary selection.
  window_.RemovePageAt(1);
  EXPECT_EQ(window_.GetCurrentPage(), &pages[0]);
  EXPECT_EQ(owner_.heard, (std::vector<Heard>{{PWM_TABSELECTED, 0, 0}}));
  for (CWnd& p : pages) pwmessages::DestroyWindow(p.m_hWnd);
}

TEST(PageWindowCreation, ClearsTheParentsClientEdge) {
  RecordingParent owner;
  // The extra bit 0x10 stands for whatever else the parent has set: the client edge must go and
  // that bit must stay.
  pwmessages::SetWindowExStyle(owner.m_hWnd, WS_EX_CLIENTEDGE | 0x10);
  PWTabWind3D window;
  ASSERT_TRUE(window.CreateTabWindow(&owner, WS_CHILD | TabStyleBottom, 77));
  EXPECT_EQ(pwmessages::GetWindowExStyle(owner.m_hWnd), 0x10u);
}

TEST(PageWindowCreation, TheBaseAloneMakesNoStripAndSaysSo) {
  std::vector<QString> boxes;
  // The hook takes the place of the dialog, keeping its text and answering IDOK at once. It refers
  // to the local vector, so the previous hook has to be restored before the test ends.
  auto old = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  RecordingParent owner;
  PWTabWindBase window;
  // The base class supplies no strip, so creation fails, and it must leave nothing half made: no
  // handle, no child of the owner, and one message for the user.
  EXPECT_FALSE(window.CreateTabWindow(&owner, WS_CHILD, 77));
  EXPECT_EQ(window.m_hWnd, 0u);
  EXPECT_TRUE(pwmessages::ChildWindows(owner.m_hWnd).empty());
  EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("必要なリソースが利用できません。")});
  pwui::SetMessageBoxHook(old);
}

CObject* MakeNothing() { return nullptr; }
// A run-time class whose factory returns null, to reach the path where a page object cannot be
// made.
const CRuntimeClass kNoMaker = {"NoMaker", 0, kNoSchema, &MakeNothing, RUNTIME_CLASS(CObject)};

TEST(PageWindowCreation, PagesAreMadeFromTheirRunTimeClassOrNotAtAll) {
  std::vector<QString> boxes;
  auto old = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  RecordingParent owner;
  PWTabWind3D window;
  ASSERT_TRUE(window.CreateTabWindow(&owner, WS_CHILD | TabStyleTop, 77));
  PWTab* tab = window.AddPage(RUNTIME_CLASS(PWTabWind3D), QStringLiteral("入れ子"), nullptr, -1);
  ASSERT_NE(tab, nullptr);
  // For a page the tab's id field holds the page's address, which is how the object is reached
  // from the tab.
  auto* page = reinterpret_cast<PWTabWind3D*>(tab->id);
  EXPECT_TRUE(pwmessages::IsWindow(page->m_hWnd));
  EXPECT_EQ(pwmessages::GetParent(page->m_hWnd), window.m_hWnd);
  // The page being created is recorded just for the duration of the call and must be cleared
  // afterwards.
  EXPECT_EQ(window.GetPageBeingCreated(), nullptr);
  EXPECT_EQ(page->GetControlId(), kFirstTabPageId) << "the first page made without an id";
  EXPECT_EQ(window.AddPage(&kNoMaker, QStringLiteral("無"), nullptr, -1), nullptr);
  // Adding and inserting must both fail without leaving a tab behind. Each shows one box, which
  // accounts for the two texts below.
  EXPECT_EQ(window.InsertPage(&kNoMaker, 0, QStringLiteral("無"), nullptr, 5), nullptr);
  EXPECT_EQ(window.GetPageCount(), 1) << "no tab without a page";
  EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("メモリが不足しています。"), QStringLiteral("メモリが不足しています。")}));
  pwui::SetMessageBoxHook(old);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

// --- What the strip draws ---

QRgb Colour(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The strip's back buffer after a full paint.
QImage Painted(PWTabCtl3D& strip) {
  // Invalidating the whole window and updating at once makes the buffer current before it is read.
  // The copy keeps the picture independent of later paints, and RGB32 lets pixels be compared
  // without regard to transparency.
  pwmessages::InvalidateRect(strip.m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(strip.m_hWnd);
  return pwmessages::WindowBackBuffer(strip.m_hWnd)->copy().convertToFormat(QImage::Format_RGB32);
}

// Compares with tests/fixtures/tabs/<name>.png; PW_UPDATE_GOLDEN=1 writes the file instead.
void ExpectImageGolden(const QImage& image, const QString& name) {
  const QString path = QStringLiteral(PW_TEST_FIXTURES_DIR) + QStringLiteral("/tabs/") + name + QStringLiteral(".png");
  // In this mode the picture is stored and the function returns before any comparison, so such a
  // run says nothing about whether the drawing is right.
  if (qgetenv("PW_UPDATE_GOLDEN") == "1") {
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return;
  }
  const QImage expected(path);
  ASSERT_FALSE(expected.isNull()) << "no golden image " << path.toStdString() << " (PW_UPDATE_GOLDEN=1 writes it)";
  // Sizes must agree first, because the loop below reads the stored picture at the coordinates of
  // the new one.
  ASSERT_EQ(expected.size(), image.size());
  const QImage want = expected.convertToFormat(QImage::Format_RGB32);
  // Every differing pixel is counted, but the position is kept for the first one alone, scanning
  // row by row from the top.
  int differing = 0;
  QPoint first;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (want.pixel(x, y) != image.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
  EXPECT_EQ(differing, 0) << "first at (" << first.x() << ", " << first.y() << ") in " << name.toStdString();
}

// The box of the pixels of one colour inside a rectangle.
QRect InkBox(const QImage& image, const RECT& r, QRgb ink) {
  // Stays empty when the colour does not occur, which tests use to prove absence. The rectangle is
  // clipped to the image, and a blended shade does not count as ink.
  QRect box;
  for (int y = std::max(0, int(r.top)); y < std::min(image.height(), int(r.bottom)); ++y)
    for (int x = std::max(0, int(r.left)); x < std::min(image.width(), int(r.right)); ++x)
      if (image.pixel(x, y) == ink) box |= QRect(x, y, 1, 1);
  return box;
}

// Offers a visible strip of three tabs with the middle one selected, so the raised tab has a
// neighbour on either side.
class StripPixelsTest : public ::testing::Test {
 protected:
  void Make(DWORD style, int width, int height) {
    ASSERT_TRUE(strip_.CreateStrip(style | WS_VISIBLE, RECT{0, 0, width, height}, &parent_, kTabStripId));
    for (const char* name : {"一", "二", "三"}) strip_.AddTab(QString::fromUtf8(name), 0, 0, nullptr);
    strip_.SelectTab(1);
  }
  RECT Rect(int i) {
    RECT r{};
    strip_.GetTabRect(i, &r);
    return r;
  }
  RecordingParent parent_;
  PWTabCtl3D strip_;
};

TEST_F(StripPixelsTest, ThreeTabsInEachPlacementMatchTheirPictures) {
  // Strips at the sides swap width and height. Each row gets its own parent and strip, so nothing
  // carries over between pictures.
  const struct {
    DWORD style;
    int width, height;
    const char* name;
  } rows[] = {{TabStyleBottom | TabStyle3DBorder, 120, 30, "bottom"},
              {TabStyleTop | TabStyle3DBorder, 120, 30, "top"},
              {TabStyleLeft | TabStyle3DBorder, 30, 120, "left"},
              {TabStyleRight, 30, 120, "right"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingParent parent;
    PWTabCtl3D strip;
    ASSERT_TRUE(strip.CreateStrip(row.style | WS_VISIBLE, RECT{0, 0, row.width, row.height}, &parent, kTabStripId));
    for (const char* name : {"一", "二", "三"}) strip.AddTab(QString::fromUtf8(name), 0, 0, nullptr);
    strip.SelectTab(1);
    ExpectImageGolden(Painted(strip), QString::fromUtf8(row.name));
  }
}

TEST_F(StripPixelsTest, TheSelectedTabIsDrawnRaisedOverItsNeighbours) {
  Make(TabStyleBottom | TabStyle3DBorder, 120, 30);
  const QImage image = Painted(strip_);
  const RECT a = Rect(0), b = Rect(1), c = Rect(2);
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  const QRgb face = Colour(pwscreen::GetSysColor(COLOR_BTNFACE)), shadow = Colour(pwscreen::GetSysColor(COLOR_BTNSHADOW));
  // Eight pixels below the tab's top is clear of the corners, so the row crosses plain vertical
  // edges.
  const int y = a.top + 8;
  // The first tab's own edges: light at its left, shadow and black at its right.
  EXPECT_EQ(image.pixel(a.left, y), white);
  // The right edge is read from the last tab because the selection covers the first one's. Its
  // rectangle's right value is itself a drawn column: shadow just before it, black on it.
  EXPECT_EQ(image.pixel(c.right - 1, c.bottom - 4), shadow);
  EXPECT_EQ(image.pixel(c.right, c.bottom - 4), black);
  // The selection starts three pixels into its neighbour and hides the neighbour's right edge.
  ASSERT_EQ(b.left, a.right - 3);
  EXPECT_EQ(image.pixel(b.left, y), white);
  // An uncovered tab would show black here, as the last one does; the face colour shows the
  // selection painted over it.
  EXPECT_EQ(image.pixel(a.right, y), face);
  EXPECT_EQ(image.pixel(b.right, y), black);
  // The page-side border runs across the top, broken by the selection only.
  EXPECT_EQ(image.pixel(a.left + 3, 0), white);
  EXPECT_EQ(image.pixel(a.left + 3, 3), black);
  EXPECT_EQ(image.pixel(b.left + 5, 3), face) << "the selected tab joins the page";
}

TEST_F(StripPixelsTest, LabelsAtTheSidesRunAlongTheTabs) {
  for (DWORD side : {TabStyleLeft, TabStyleRight}) {
    SCOPED_TRACE(side);
    RecordingParent parent;
    PWTabCtl3D strip;
    ASSERT_TRUE(strip.CreateStrip(side | WS_VISIBLE, RECT{0, 0, 30, 200}, &parent, kTabStripId));
    strip.AddTab(QStringLiteral("グラフ"), 0, 0, nullptr);
    ASSERT_TRUE(strip.ShowsLabels());
    RECT r{};
    strip.GetTabRect(0, &r);
    // Three pixels are cut from every side so that the tab's own black edge does not count as
    // text.
    const QRect ink = InkBox(Painted(strip), RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, qRgb(0, 0, 0));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 2 * ink.width()) << "three characters one above the other";
  }
}

TEST_F(StripPixelsTest, ADisabledTabIsEtched) {
  Make(TabStyleBottom, 160, 30);
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  const QRgb shadow = Colour(pwscreen::GetSysColor(COLOR_BTNSHADOW));
  const RECT r = Rect(2);
  // Clear of the edges, and of the selection's edge that lies over this tab's left.
  const RECT inside{r.left + 5, r.top + 3, r.right - 3, r.bottom - 3};
  // Establishes that the label does leave black pixels here; otherwise their absence after
  // disabling would prove nothing.
  ASSERT_FALSE(InkBox(Painted(strip_), inside, black).isEmpty()) << "an enabled label is black";
  strip_.EnableTab(2, false);
  const QImage image = Painted(strip_);
  ExpectImageGolden(image, QStringLiteral("bottom-disabled"));
  EXPECT_TRUE(InkBox(image, inside, black).isEmpty());
  // An etched label is drawn twice, once in the shadow colour and once in white, so both must be
  // found before their offset can be compared.
  const QRect dark = InkBox(image, inside, shadow), light = InkBox(image, inside, white);
  ASSERT_FALSE(dark.isEmpty());
  ASSERT_FALSE(light.isEmpty());
  // The highlight lies one pixel below and to the right of the shadow.
  EXPECT_EQ(light.bottomRight(), dark.bottomRight() + QPoint(1, 1));
}

}  // namespace
}  // namespace pwtest
