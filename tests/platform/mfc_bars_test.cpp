// The class library's control bars over Qt: tool bars from resources, docking by dock bar and
// place, floating, hiding, the frame layout message, status panes, sizing bars and menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <string>

#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/sizing_control_bar.h"
#include "platform/mfc/status_bar.h"
#include "platform/mfc/tool_bar.h"
#include "platform/profile/profile.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"

namespace {

// The buffer writes straight into the byte array, giving the bytes a bitmap resource would hold.
// PNG is lossless, so the tests can compare exact pixel colours after the image has been loaded
// back.
QByteArray Png(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// A strip of n images w x h, image i filled with grey 10 * (i + 1) except for the 3D face
// colour in its top-left pixel.
QImage Strip(int n, int w, int h) {
  // Only the red channel is filled: image 0 is (10, 0, 0) and image 2 is (30, 0, 0), so a pixel's
  // colour tells which image it was cut from.
  QImage strip(n * w, h, QImage::Format_RGB32);
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) strip.setPixel(i * w + x, y, qRgb(10 * (i + 1), 0, 0));
  // Runs after the fill, which would otherwise overwrite these corner pixels. The mask test makes
  // exactly this colour transparent.
  for (int i = 0; i < n; ++i) strip.setPixel(i * w, 0, qRgb(192, 192, 192));
  return strip;
}

// Frame that records what reaches it. The counters are members of the C++ object, so they can
// still be read after the native window has been destroyed.
class TestFrame : public CMDIFrameWnd {
 public:
  int created = 0;
  int destroyed = 0;
  // With failCreate set the result is -1, which makes CreateFrameWindow fail and leaves the frame
  // without a window; 0 lets creation go on.
  int OnCreate() override {
    ++created;
    // The client exists by the time the frame's own creation runs.
    clientAtCreate = GetMdiArea() != nullptr && pwmessages::IsWindow(m_hWndMDIClient);
    return failCreate ? -1 : 0;
  }
  void OnDestroy() override { ++destroyed; }
  // Records first and forwards afterwards, because the base class's handling of WM_CLOSE destroys
  // the window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) sizes.push_back({wParam, lParam});
    if (message == WM_CLOSE) ++closes;
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> sizes;
  int closes = 0;
  bool failCreate = false;
  bool clientAtCreate = false;
};

// Fixture with a shown frame and resources served from two maps. A test adds entries with Put or
// strings_ before it loads them; the bars themselves are locals of each test, so they are gone
// before TearDown runs.
class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    // An absent key gives nullopt, which is how the tests produce a missing resource, such as tool
    // bar 799 or bitmap 761. The lambda captures this, so it must not outlive the fixture.
    pwresources::SetResourceHook([this](const QString& type, int32_t n) -> std::optional<QByteArray> {
      auto it = resources_.find({type.toStdString(), n});
      if (it == resources_.end()) return std::nullopt;
      return it->second;
    });
    pwresources::SetStringHook([this](int32_t id) -> std::optional<QString> {
      auto it = strings_.find(id);
      if (it == strings_.end()) return std::nullopt;
      return it->second;
    });
    // The first line is the image width and height, then comes one command id per button, with 0
    // for a separator. This bar has four entries but needs only three images.
    Put("TOOLBAR", 701, "16 15\n101\n102\n0\n103\n");
    Put("BITMAP", 701, Png(Strip(3, 16, 15)));
    // 702 and 703 get no bitmap, so these bars load with buttons and without an image list.
    Put("TOOLBAR", 702, "16 15\n201\n202\n");
    Put("TOOLBAR", 703, "16 15\n301\n");
    const RECT place{100, 80, 900, 680};
    ASSERT_TRUE(frame_.CreateFrameWindow(QStringLiteral("Frame"), WS_OVERLAPPEDWINDOW, &place));
    frame_.EnableDocking(CBRS_ALIGN_ANY);
    // Qt counts a child widget as visible only while its window is shown, and several tests ask
    // whether a bar is visible.
    frame_.GetMainWindow()->show();
  }
  // The frame goes while the hooks still work, then the hooks are cleared because they point into
  // this fixture. Some tests have already destroyed the frame, so DestroyWindow has to accept a
  // frame that has no window.
  void TearDown() override {
    frame_.DestroyWindow();
    pwresources::SetResourceHook(nullptr);
    pwresources::SetStringHook(nullptr);
  }
  // Putting the same type and number again replaces the earlier bytes.
  void Put(const char* type, int32_t n, const QByteArray& bytes) { resources_[{type, n}] = bytes; }
  // A bar of resource id made on the frame, dockable everywhere.
  void MakeBar(CToolBar& bar, UINT id) {
    ASSERT_TRUE(bar.CreateEx(&frame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT{}, id));
    ASSERT_TRUE(bar.LoadToolBar(id));
    bar.EnableDocking(CBRS_ALIGN_ANY);
  }
  // Lays the frame out before measuring, so that a dock or a show made just before is already
  // reflected in the rectangle.
  RECT FrameRect(const CControlBar& bar) {
    frame_.RecalcLayout();
    RECT r;
    bar.GetClientRectInFrame(&r);
    return r;
  }

  std::map<std::pair<std::string, int32_t>, QByteArray> resources_;
  std::map<int32_t, QString> strings_;
  TestFrame frame_;
};

TEST_F(Bars, FrameWindowHasANativeWindowAndAnMdiClient) {
  EXPECT_TRUE(frame_.IsWindow());
  EXPECT_EQ(frame_.created, 1);
  EXPECT_TRUE(frame_.clientAtCreate);
  EXPECT_EQ(pwmessages::GetParent(frame_.m_hWndMDIClient), frame_.m_hWnd);
  EXPECT_EQ(frame_.GetMainWindow()->centralWidget(), frame_.GetMdiArea());
  EXPECT_FALSE(frame_.CreateFrameWindow(QStringLiteral("again")));  // one window per frame

  // The refusal comes from inside creation, so the window made up to that point must be taken down
  // again and the main window pointer must be null.
  TestFrame refused;
  refused.failCreate = true;
  EXPECT_FALSE(refused.CreateFrameWindow(QStringLiteral("refused")));
  EXPECT_FALSE(refused.IsWindow());
  EXPECT_EQ(refused.GetMainWindow(), nullptr);

  // The window's size and its closing reach the frame's procedure.
  frame_.sizes.clear();
  frame_.GetMainWindow()->resize(640, 480);
  // An ASSERT rather than an EXPECT, since calling back() on an empty vector is undefined.
  ASSERT_FALSE(frame_.sizes.empty());
  EXPECT_EQ(frame_.sizes.back().first, SIZE_RESTORED);
  // The width is in the low word and the height in the high word, as WM_SIZE packs them.
  EXPECT_EQ(frame_.sizes.back().second, MAKELPARAM(640, 480));
  // Copied now because closing sets m_hWnd to 0, and the old handle is still needed to check that
  // it has become invalid.
  const HWND hwnd = frame_.m_hWnd;
  // QPointer turns null when the object is deleted, so the test can watch the window's end without
  // touching freed memory.
  QPointer<QMainWindow> window = frame_.GetMainWindow();
  frame_.GetMainWindow()->close();  // the default closing destroys the frame's window
  EXPECT_EQ(frame_.closes, 1);
  EXPECT_EQ(frame_.destroyed, 1);
  EXPECT_FALSE(pwmessages::IsWindow(hwnd));
  EXPECT_EQ(frame_.m_hWnd, 0u);
  EXPECT_EQ(frame_.GetMainWindow(), nullptr);
  // Closed from its own close event, the window goes once that event is over.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// Follows tool bar 701 from its text and its strip to buttons, images and actions, then tries a
// bar without a bitmap and one without any resource.
TEST_F(Bars, ToolBarTakesButtonsAndImagesFromItsResources) {
  CToolBar bar;
  MakeBar(bar, 701);
  // The separator counts as an item: indexes 0, 1 and 3 are buttons and index 2 is the separator,
  // whose id is 0.
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetItemID(0), 101u);
  EXPECT_EQ(bar.GetItemID(2), 0u);
  EXPECT_EQ(bar.GetButtonStyle(2), TBBS_SEPARATOR);
  EXPECT_EQ(bar.CommandToIndex(103), 3);
  EXPECT_EQ(bar.CommandToIndex(999), -1);
  // The third button shows the third image: the separator takes none.
  EXPECT_EQ(bar.GetButtonImage(3), 2);
  ASSERT_NE(bar.GetImageList(), nullptr);
  EXPECT_EQ(bar.GetImageList()->GetImageCount(), 3);
  EXPECT_EQ(bar.GetImageList()->GetImageSize(), QSize(16, 15));
  // Pixel (5, 5) lies away from the grey corner. Image 2 has red 10 * (2 + 1) = 30, which proves
  // that the strip was cut in the right place.
  EXPECT_EQ(QColor(bar.GetImageList()->GetImage(2).pixel(5, 5)), QColor(30, 0, 0));
  EXPECT_FALSE(bar.GetButtonAction(3)->icon().isNull());
  EXPECT_EQ(pwmfc::CommandId(bar.GetButtonAction(0)), 101u);
  // The bar and its native window are one child of the frame.
  EXPECT_EQ(pwmessages::GetParent(bar.m_hWnd), frame_.m_hWnd);
  EXPECT_EQ(bar.m_pDockSite, &frame_);
  EXPECT_EQ(frame_.GetControlBar(701), &bar);
  // Made, but not docked yet.
  EXPECT_EQ(bar.GetDockBarId(), 0u);

  // A missing bitmap is no failure: the buttons load and the image list stays null.
  CToolBar noBitmap;
  MakeBar(noBitmap, 702);
  EXPECT_EQ(noBitmap.GetCount(), 2);
  EXPECT_EQ(noBitmap.GetImageList(), nullptr);
  CToolBar missing;
  ASSERT_TRUE(missing.Create(&frame_));
  // Without its resource the load fails, but the bar itself exists and stays empty.
  EXPECT_FALSE(missing.LoadToolBar(799));
  EXPECT_EQ(missing.GetCount(), 0);
}

// A window that handles command 101 and disables 102.
class Owner : public CMDIFrameWnd {
 public:
  int handled = 0;
  void On101() { ++handled; }
  void Off102(CCmdUI* ui) { ui->Enable(FALSE); }

 protected:
  // The map is built once, on the first call, and shared by all objects of the class; it holds
  // member pointers, so the object is supplied at dispatch.
  const CommandMap* GetCommandMap() const override {
    static const CommandMap map = [] {
      CommandMap m;
      // 102 has a command handler as well, so it is the update handler that disables it and not
      // the lack of a handler.
      m.OnCommand(101, &Owner::On101).OnCommand(102, &Owner::On101).OnUpdate(102, &Owner::Off102);
      return m;
    }();
    return &map;
  }
};

TEST_F(Bars, ButtonsReachTheOwnerAndItsUpdateHandlers) {
  CToolBar bar;
  MakeBar(bar, 701);
  // This frame never gets a native window; as an owner it only has to take part in command
  // routing.
  Owner owner;
  bar.SetOwner(&owner);
  bar.GetButtonAction(0)->trigger();
  EXPECT_EQ(owner.handled, 1);
  // Runs the update pass directly, so the test needs no idle loop.
  pwmfc::UpdateRegisteredBars();
  EXPECT_TRUE(bar.GetButtonAction(0)->isEnabled());
  EXPECT_FALSE(bar.GetButtonAction(1)->isEnabled());  // its handler disables it
  EXPECT_FALSE(bar.GetButtonAction(3)->isEnabled());  // nobody handles 103
  // The command's shared action is not the bar's: menus keep their own state.
  EXPECT_NE(bar.GetButtonAction(1), pwmfc::CommandAction(102));
  // Without its own owner the bar asks its frame, which handles none of them.
  bar.SetOwner(nullptr);
  pwmfc::UpdateRegisteredBars();
  // Command 101 was enabled through the owner a moment ago. The same button is now disabled, which
  // shows that the route is looked up afresh on each update.
  EXPECT_FALSE(bar.GetButtonAction(0)->isEnabled());
}

TEST_F(Bars, SizesGiveButtonRectanglesAndTheBarHeight) {
  CToolBar bar;
  MakeBar(bar, 701);
  // The button size comes first, then the image size; the item rectangle follows the first.
  bar.SetSizes(QSize(31, 30), QSize(24, 23));
  RECT first;
  bar.GetItemRect(0, &first);
  EXPECT_EQ(first.right - first.left, 31);
  EXPECT_EQ(first.bottom - first.top, 30);
  RECT none;
  // Index 9 is past the four items, so the rectangle comes back empty.
  bar.GetItemRect(9, &none);
  EXPECT_EQ(none.right, 0);
  // The fixed height wins over the button height: the buttons are 30 high, yet the docked bar
  // measures 34.
  bar.SetHeight(34);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(FrameRect(bar).bottom - FrameRect(bar).top, 34);
}

// Checks each docking both ways, in Qt's tool bar area and in the bar's own id and style, since
// the two must stay in step.
TEST_F(Bars, DockBarIdsPlaceBarsOnTheirSidesAndFloatingLeavesThem) {
  CToolBar top, left, bottom;
  MakeBar(top, 701);
  MakeBar(left, 702);
  MakeBar(bottom, 703);
  frame_.DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
  frame_.DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
  frame_.DockControlBar(&bottom, AFX_IDW_DOCKBAR_BOTTOM);
  QMainWindow* window = frame_.GetMainWindow();
  EXPECT_EQ(window->toolBarArea(top.GetToolBar()), Qt::TopToolBarArea);
  EXPECT_EQ(window->toolBarArea(left.GetToolBar()), Qt::LeftToolBarArea);
  EXPECT_EQ(window->toolBarArea(bottom.GetToolBar()), Qt::BottomToolBarArea);
  EXPECT_EQ(top.GetDockBarId(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(left.GetDockBarId(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(left.GetToolBar()->orientation(), Qt::Vertical);
  // MakeBar created the bar with CBRS_ALIGN_TOP. Docking replaces the alignment bits instead of
  // adding to them, so only the left bit remains.
  EXPECT_EQ(left.GetBarStyle() & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
  EXPECT_TRUE(left.IsHorzDocked() == FALSE);

  // The alignment passed here sets the direction of the floating bar: top makes it horizontal,
  // although it stood vertically at the left until now.
  frame_.FloatControlBar(&left, POINT{300, 200}, CBRS_ALIGN_TOP);
  EXPECT_TRUE(left.IsFloating());
  EXPECT_EQ(left.GetDockBarId(), 0u);
  EXPECT_TRUE(left.IsWindowVisible());
  EXPECT_EQ(left.GetToolBar()->orientation(), Qt::Horizontal);
  EXPECT_EQ(left.GetToolBar()->frameGeometry().topLeft(), QPoint(300, 200));
  // Floating adds CBRS_FLOATING next to the alignment bit, and the dock bar id is 0 for as long as
  // it lasts.
  EXPECT_EQ(left.GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_FLOATING), CBRS_ALIGN_TOP | CBRS_FLOATING);
  // Docked again from floating.
  frame_.DockControlBar(&left, AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_FALSE(left.IsFloating());
  EXPECT_EQ(left.GetDockBarId(), AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_EQ(window->toolBarArea(left.GetToolBar()), Qt::RightToolBarArea);
}

// The rectangle passed to DockControlBar is in screen coordinates, as GetWindowRect gives them.
// Its position against the bars already docked picks the row and the place within it.
TEST_F(Bars, ARectangleChoosesTheRowAndThePlaceInIt) {
  CToolBar first, beside, below;
  MakeBar(first, 701);
  MakeBar(beside, 702);
  MakeBar(below, 703);
  frame_.DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
  // The first bar needs its final position before its rectangle can serve as the reference for the
  // others.
  frame_.RecalcLayout();
  RECT at;
  first.GetWindowRect(&at);
  // One pixel right of the first bar: the same row, after it.
  RECT right = at;
  right.left += 1;
  right.right += 1;
  frame_.DockControlBar(&beside, AFX_IDW_DOCKBAR_TOP, &right);
  const RECT a = FrameRect(first), b = FrameRect(beside);
  EXPECT_EQ(b.top, a.top);
  // Greater or equal, because the style may leave a gap between two tool bars.
  EXPECT_GE(b.left, a.right);
  // Its own height further down: a row of its own below.
  RECT down = at;
  // For a bar from y 100 to 130 this asks for 130 to 160, which overlaps no part of the first row.
  down.top += at.bottom - at.top;
  down.bottom += at.bottom - at.top;
  frame_.DockControlBar(&below, AFX_IDW_DOCKBAR_TOP, &down);
  const RECT c = FrameRect(below);
  EXPECT_GE(c.top, a.bottom);
  EXPECT_EQ(FrameRect(first).top, a.top);
  EXPECT_EQ(FrameRect(beside).top, a.top);
  // Without a rectangle a bar starts a new row after the others.
  frame_.DockControlBar(&beside, AFX_IDW_DOCKBAR_TOP);
  // The bar leaves its place beside the first one and ends up below the bar that was last until
  // now.
  EXPECT_GE(FrameRect(beside).top, FrameRect(below).bottom);
}

// Visibility and placement are separate states: hiding must change neither the dock bar id nor
// whether the bar floats.
TEST_F(Bars, HidingAndShowingKeepsTheBarsPlace) {
  CToolBar bar, other;
  MakeBar(bar, 701);
  MakeBar(other, 702);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  frame_.DockControlBar(&other, AFX_IDW_DOCKBAR_TOP);
  // The third argument is TRUE here and FALSE in the later calls; in both cases the change is
  // complete by the next check.
  frame_.ShowControlBar(&bar, FALSE, TRUE);
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_EQ(bar.GetDockBarId(), AFX_IDW_DOCKBAR_LEFT);
  // A hidden bar keeps its place while the others are docked around it.
  frame_.DockControlBar(&other, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_FALSE(bar.IsWindowVisible());
  frame_.ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_EQ(frame_.GetMainWindow()->toolBarArea(bar.GetToolBar()), Qt::LeftToolBarArea);

  // Left alignment makes the floating bar vertical, and the last check shows that this direction
  // survives hiding and showing.
  frame_.FloatControlBar(&other, POINT{50, 60}, CBRS_ALIGN_LEFT);
  frame_.ShowControlBar(&other, FALSE, FALSE);
  EXPECT_TRUE(other.IsFloating());
  frame_.ShowControlBar(&other, TRUE, FALSE);
  EXPECT_TRUE(other.IsFloating());
  EXPECT_EQ(other.GetToolBar()->orientation(), Qt::Vertical);
}

// Plays the frame's part in the layout: it sends WM_SIZEPARENT to the bars in turn, and each one
// cuts its room off the rectangle that is passed along.
TEST_F(Bars, SizeParentTakesTheRoomOfVisibleDockedBarsOnly) {
  CToolBar top, beside, left;
  MakeBar(top, 701);
  MakeBar(beside, 702);
  MakeBar(left, 703);
  top.SetHeight(34);
  frame_.DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
  frame_.RecalcLayout();
  RECT at;
  top.GetWindowRect(&at);
  // The one-pixel shift puts the second bar into the row of the first, which is the case where a
  // row might be counted twice.
  at.left += 1;
  at.right += 1;
  frame_.DockControlBar(&beside, AFX_IDW_DOCKBAR_TOP, &at);
  frame_.DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
  frame_.RecalcLayout();

  RECT client;
  frame_.GetClientRect(&client);
  // Starts as the whole client area. All bars get the same structure, so what one of them takes is
  // already missing when the next one is asked.
  AFX_SIZEPARENTPARAMS layout;
  layout.rect = client;
  const RECT before = FrameRect(top);
  for (CControlBar* bar : frame_.GetControlBars())
    pwmessages::SendMessage(bar->m_hWnd, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  // The row of two bars is taken once, the left bar's width from the left.
  EXPECT_EQ(layout.rect.top, client.top + 34);
  EXPECT_EQ(layout.rect.left, client.left + FrameRect(left).right - FrameRect(left).left);
  EXPECT_EQ(layout.rect.bottom, client.bottom);
  // The total height also counts the shared row once: 34, not 34 plus the height of the second
  // bar.
  EXPECT_EQ(layout.sizeTotal.cy, 34);
  RECT after = FrameRect(top);
  EXPECT_EQ(after.top, before.top);  // measuring moves nothing
  EXPECT_EQ(after.left, before.left);

  // Hidden and floating bars take nothing.
  frame_.ShowControlBar(&left, FALSE, FALSE);
  frame_.FloatControlBar(&top, POINT{400, 400}, CBRS_ALIGN_TOP);
  frame_.FloatControlBar(&beside, POINT{400, 500}, CBRS_ALIGN_TOP);
  // A fresh structure, so that nothing carries over from the first pass.
  AFX_SIZEPARENTPARAMS empty;
  empty.rect = client;
  for (CControlBar* bar : frame_.GetControlBars())
    pwmessages::SendMessage(bar->m_hWnd, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&empty));
  EXPECT_EQ(empty.rect.top, client.top);
  EXPECT_EQ(empty.rect.left, client.left);
}

// Pane texts come from the string table through the hook, and the width of each pane follows from
// its text until SetPaneInfo sets another.
TEST_F(Bars, StatusPanesTakeTheirTextsAndWidths) {
  strings_[32818] = QStringLiteral("<chart type>");
  strings_[32815] = QStringLiteral("<meas type>");
  CStatusBar status;
  ASSERT_TRUE(status.Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP));
  EXPECT_EQ(frame_.GetMainWindow()->statusBar(), status.GetStatusBar());
  // The separator becomes the stretching pane. 40000 has no string on purpose, to show a pane with
  // empty text and width 0.
  const UINT ids[] = {ID_SEPARATOR, 32818, 32815, 40000};
  ASSERT_TRUE(status.SetIndicators(ids, 4));
  EXPECT_EQ(status.GetCount(), 4);
  EXPECT_EQ(status.CommandToIndex(32815), 2);
  EXPECT_EQ(status.CommandToIndex(1), -1);
  EXPECT_EQ(status.GetPaneText(1), QStringLiteral("<chart type>"));
  EXPECT_EQ(status.GetPaneText(3), QString());  // no string for 40000
  UINT id = 0, style = 0;
  int width = -1;
  status.GetPaneInfo(0, id, style, width);
  EXPECT_EQ(id, ID_SEPARATOR);
  // The width of this pane is not checked, because a stretching pane takes whatever room is left.
  EXPECT_EQ(style, SBPS_NOBORDERS | SBPS_STRETCH);
  status.GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, status.GetTextWidth(QStringLiteral("<chart type>")));
  status.GetPaneInfo(3, id, style, width);
  EXPECT_EQ(width, 0);

  EXPECT_TRUE(status.SetPaneText(3, QStringLiteral("ready")));
  EXPECT_EQ(status.GetPaneLabel(3)->text(), QStringLiteral("ready"));
  // With four panes the valid indexes are 0 to 3, so 4 is refused.
  EXPECT_FALSE(status.SetPaneText(4, QStringLiteral("none")));
  status.SetPaneInfo(3, 40000, SBPS_NORMAL, 77);
  status.GetPaneInfo(3, id, style, width);
  EXPECT_EQ(width, 77);
  // The label may be wider than the 77 asked for, but not narrower.
  EXPECT_GE(status.GetPaneLabel(3)->width(), 77);
  EXPECT_FALSE(status.SetIndicators(nullptr, 2));

  // The status bar takes its height from the bottom of the frame.
  frame_.RecalcLayout();
  RECT client;
  frame_.GetClientRect(&client);
  AFX_SIZEPARENTPARAMS layout;
  layout.rect = client;
  pwmessages::SendMessage(status.m_hWnd, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  // A bar at the bottom raises the lower edge of the rectangle by its own height.
  EXPECT_EQ(layout.rect.bottom, client.bottom - status.GetStatusBar()->height());
}

// Add returns the index of the first image it appended, or -1 if it appended none.
TEST_F(Bars, ImageListCutsStripsAndMasks) {
  CImageList list;
  EXPECT_EQ(list.Add(Strip(2, 8, 8)), -1);  // not made yet
  // An image width of 0 is refused, and the list can still be created properly afterwards.
  EXPECT_FALSE(list.Create(0, 8, ILC_COLOR32, 0, 2));
  ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32 | ILC_MASK, 0, 2));
  // The strip is 24 wide and the images 8, so it yields images 0 to 2; the next Add therefore
  // returns 3.
  EXPECT_EQ(list.Add(Strip(3, 8, 8), qRgb(192, 192, 192)), 0);
  EXPECT_EQ(list.Add(Strip(1, 8, 8)), 3);
  EXPECT_EQ(list.Add(QImage(5, 8, QImage::Format_RGB32)), -1);  // narrower than one image
  EXPECT_EQ(list.GetImageCount(), 4);
  EXPECT_EQ(qAlpha(list.GetImage(1).pixel(0, 0)), 0);      // the mask colour
  // The pixel next to the masked corner keeps its colour, so the mask touches matching pixels
  // only.
  EXPECT_EQ(QColor(list.GetImage(1).pixel(1, 0)), QColor(20, 0, 0));
  EXPECT_EQ(qAlpha(list.GetImage(3).pixel(0, 0)), 255);    // added without a mask colour
  EXPECT_FALSE(list.ExtractIcon(2).isNull());
  EXPECT_TRUE(list.ExtractIcon(4).isNull());
  // The copy starts at x = 16, which is the third image of the strip, so image 0 then shows red
  // 30.
  EXPECT_TRUE(list.Replace(0, Strip(3, 8, 8).copy(16, 0, 8, 8)));
  EXPECT_EQ(QColor(list.GetImage(0).pixel(2, 2)), QColor(30, 0, 0));
  EXPECT_TRUE(list.DeleteImageList());
  EXPECT_EQ(list.GetImageCount(), 0);
  EXPECT_FALSE(list.IsCreated());
}

TEST_F(Bars, LoadFlagsMapTheThreeDimensionalGreys) {
  // One pixel per case: the first pixel, which decides the transparent colour, then the light and
  // the dark grey that are mapped, and an ordinary colour that must stay as it is.
  QImage bitmap(4, 1, QImage::Format_RGB32);
  bitmap.setPixel(0, 0, qRgb(255, 0, 255));
  bitmap.setPixel(1, 0, qRgb(192, 192, 192));
  bitmap.setPixel(2, 0, qRgb(128, 128, 128));
  bitmap.setPixel(3, 0, qRgb(1, 2, 3));
  Put("BITMAP", 750, Png(bitmap));
  // The expected colours are read from the running palette, as they differ between desktop themes.
  const QPalette palette = QGuiApplication::palette();
  const QImage plain = LoadBitmapWithFlags(750, LR_DEFAULTCOLOR);
  EXPECT_EQ(QColor(plain.pixel(1, 0)), QColor(192, 192, 192));
  const QImage mapped = LoadBitmapWithFlags(750, LR_LOADMAP3DCOLORS);
  EXPECT_EQ(mapped.pixel(1, 0), palette.color(QPalette::Button).rgb());
  EXPECT_EQ(mapped.pixel(2, 0), palette.color(QPalette::Dark).rgb());
  EXPECT_EQ(QColor(mapped.pixel(3, 0)), QColor(1, 2, 3));
  EXPECT_EQ(QColor(mapped.pixel(0, 0)), QColor(255, 0, 255));
  const QImage transparent = LoadBitmapWithFlags(750, LR_LOADTRANSPARENT);
  // The colour of the first pixel is replaced by the window background, QPalette::Base.
  EXPECT_EQ(transparent.pixel(0, 0), palette.color(QPalette::Base).rgb());
  const QImage both = LoadBitmapWithFlags(750, LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS);
  // With both flags the transparent colour becomes the button colour instead of the Base colour.
  EXPECT_EQ(both.pixel(0, 0), palette.color(QPalette::Button).rgb());
  EXPECT_TRUE(LoadBitmapWithFlags(751, LR_LOADMAP3DCOLORS).isNull());
}

TEST_F(Bars, ImageListsAndBitmapsOfAToolBarAreReplaceable) {
  CToolBar bar;
  MakeBar(bar, 701);
  auto mine = std::make_unique<CImageList>();
  mine->Create(16, 15, ILC_COLOR32, 0, 2);
  mine->Add(Strip(3, 16, 15));
  // The unique_ptr is empty after the move, so the raw pointer is kept to recognise the list
  // inside the bar.
  CImageList* raw = mine.get();
  // The bar hands its former list back to the caller, who then owns it; a null result means that
  // there was none.
  std::unique_ptr<CImageList> previous = bar.SetImageList(std::move(mine));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->GetImageCount(), 3);
  EXPECT_EQ(bar.GetImageList(), raw);
  EXPECT_EQ(bar.SetDisabledImageList(nullptr), nullptr);

  Put("BITMAP", 760, Png(Strip(2, 16, 15)));
  // The bar's list already holds three images, so the two new ones get indexes 3 and 4 and the
  // call returns 3.
  EXPECT_EQ(bar.AddBitmap(760), 3);
  EXPECT_EQ(bar.GetImageList()->GetImageCount(), 5);
  EXPECT_EQ(bar.AddBitmap(761), -1);
  // Replacing drops all five images and leaves the two of the new bitmap. The failed replacement
  // below must leave those two in place.
  EXPECT_TRUE(bar.ReplaceBitmap(760));
  EXPECT_EQ(bar.GetImageList()->GetImageCount(), 2);
  EXPECT_FALSE(bar.ReplaceBitmap(761));
  EXPECT_EQ(bar.GetImageList()->GetImageCount(), 2);
}

TEST_F(Bars, DropDownButtonShowsTheMenusFirstPopup) {
  // One entry per line with tabs between the fields; the indentation makes the items children of
  // the popup.
  Put("MENU", 327, "popup\tx\n  item\t401\tOne\n  item\t402\tTwo\n");
  CToolBar bar;
  MakeBar(bar, 701);
  // Both conditions have to hold: the command must be on the bar (999 is not) and the menu
  // resource must exist (326 does not).
  EXPECT_FALSE(bar.AddDropDownButton(999, 327, TRUE));
  EXPECT_FALSE(bar.AddDropDownButton(102, 326, TRUE));
  ASSERT_TRUE(bar.AddDropDownButton(102, 327, TRUE));
  EXPECT_TRUE(bar.GetButtonStyle(1) & TBSTYLE_DROPDOWN);
  QMenu* menu = bar.GetDropDownMenu(102);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(pwmfc::CommandId(menu->actions()[1]), 402u);
  // The cast gives null for any other widget class, hence the ASSERT before the button is used.
  auto* button = qobject_cast<QToolButton*>(bar.GetToolBar()->widgetForAction(bar.GetButtonAction(1)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->menu(), menu);
  EXPECT_EQ(bar.GetDropDownMenu(101), nullptr);
}

// Frame and bar may be destroyed in either order, and both orders are tried here.
TEST_F(Bars, DestroyingTheFrameTakesTheBarWindowsAlong) {
  // Held by pointer so that the test decides when the bar is deleted.
  auto bar = std::make_unique<CToolBar>();
  MakeBar(*bar, 701);
  frame_.DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
  const HWND hwnd = bar->m_hWnd;
  frame_.DestroyWindow();
  EXPECT_FALSE(pwmessages::IsWindow(hwnd));
  EXPECT_FALSE(bar->IsWindow());
  EXPECT_EQ(bar->GetWidget(), nullptr);
  bar.reset();  // after its frame's window: nothing left to free twice

  // A bar deleted first leaves its frame's list.
  TestFrame frame;
  ASSERT_TRUE(frame.CreateFrameWindow(QStringLiteral("second")));
  auto early = std::make_unique<CToolBar>();
  ASSERT_TRUE(early->Create(&frame));
  EXPECT_EQ(frame.GetControlBars().size(), 1u);
  early.reset();
  EXPECT_TRUE(frame.GetControlBars().empty());
}

// This bar docks as a QDockWidget rather than a QToolBar, but goes through the same frame calls
// for docking, floating and hiding.
TEST_F(Bars, SizingBarDocksFloatsAndKeepsItsStateInTheProfile) {
  CSizingControlBar bar;
  ASSERT_TRUE(bar.Create(QString(), &frame_, QSize(200, 200), TRUE, 193,
                         WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  auto* content = new QLabel(QStringLiteral("inside"));
  bar.SetContentWidget(content);
  EXPECT_EQ(bar.GetContentWidget(), content);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(frame_.GetMainWindow()->dockWidgetArea(bar.GetDockWidget()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(bar.GetDockBarId(), AFX_IDW_DOCKBAR_LEFT);
  frame_.FloatControlBar(&bar, POINT{120, 130}, CBRS_ALIGN_TOP);
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarId(), 0u);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_FALSE(bar.IsFloating());

  // The order is horizontal, vertical, floating. Three distinct sizes make any mix-up visible
  // after loading.
  bar.SetSizes(QSize(300, 120), QSize(180, 400), QSize(250, 260));
  bar.Collapse(TRUE);
  EXPECT_TRUE(bar.IsCollapsed());
  EXPECT_TRUE(content->isHidden());
  // The section name joins the profile name, a fixed middle part and the bar's id, so bars with
  // different ids can share one profile name.
  EXPECT_EQ(bar.StateSection(QStringLiteral("DocNavigatorBar")), QStringLiteral("DocNavigatorBar-SCBar-193"));
  frame_.ShowControlBar(&bar, FALSE, FALSE);  // a hidden bar saves what it holds
  ASSERT_TRUE(bar.SaveState(QStringLiteral("DocNavigatorBar")));
  // 400 is the height of the vertical size; the default of 0 would show that nothing was written.
  EXPECT_EQ(pwprofile::GetProfileInt(QStringLiteral("DocNavigatorBar-SCBar-193"), QStringLiteral("sizeVertCY"), 0), 400);

  CSizingControlBar again;
  // The same id, 193, leads to the same section. The size of 10 x 10 given here must be replaced
  // by the loaded ones.
  ASSERT_TRUE(again.Create(QStringLiteral("t"), &frame_, QSize(10, 10), FALSE, 193));
  ASSERT_TRUE(again.LoadState(QStringLiteral("DocNavigatorBar")));
  EXPECT_EQ(again.GetHorzSize(), QSize(300, 120));
  EXPECT_EQ(again.GetVertSize(), QSize(180, 400));
  EXPECT_EQ(again.GetFloatSize(), QSize(250, 260));
  EXPECT_TRUE(again.IsCollapsed());
  // Nothing stored keeps the defaults.
  CSizingControlBar fresh;
  ASSERT_TRUE(fresh.Create(QStringLiteral("u"), &frame_, QSize(10, 20), FALSE, 194));
  // Finding nothing still counts as success, and the size given to Create stays in force.
  EXPECT_TRUE(fresh.LoadState(QStringLiteral("Nothing")));
  EXPECT_EQ(fresh.GetVertSize(), QSize(10, 20));
  EXPECT_FALSE(fresh.IsCollapsed());
  // An empty profile name is refused.
  EXPECT_FALSE(fresh.SaveState(QString()));
}

TEST_F(Bars, FrameBarStateRoundTripsThroughTheProfile) {
  CToolBar bar;
  MakeBar(bar, 701);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  // No state has been saved under this name yet, so loading reports failure.
  EXPECT_FALSE(frame_.LoadBarState(QStringLiteral("Bars")));
  frame_.SaveBarState(QStringLiteral("Bars"));
  // Moves the bar away from the saved place, so that only a real restore can bring it back to the
  // top.
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_TRUE(frame_.LoadBarState(QStringLiteral("Bars")));
  EXPECT_EQ(frame_.GetMainWindow()->toolBarArea(bar.GetToolBar()), Qt::TopToolBarArea);
}

TEST_F(Bars, MenusLoadFromResourcesAndFindTheWindowPopup) {
  // Tabs separate the fields, so the tab inside an item's text is written as a backslash and a t;
  // GetMenuString later returns it as a real tab.
  Put("MENU", 34,
      "popup\tファイル(&F)\n  item\t57600\t新規(&N)\\tCtrl+N\n  separator\n"
      "popup\tウィンドウ(&W)\n  item\t57648\t新しいウィンドウ(&N)\n  item\t57650\t重ねて表示(&C)\n");
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(34));
  EXPECT_FALSE(menu.LoadMenu(34));  // one menu per object
  EXPECT_EQ(menu.GetMenuItemCount(), 2);
  // A popup has no command of its own and reports UINT(-1), as does an index out of range; a
  // separator reports 0.
  EXPECT_EQ(menu.GetMenuItemID(0), UINT(-1));
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 2);
  EXPECT_EQ(file->GetMenuItemID(0), 57600u);
  EXPECT_EQ(file->GetMenuItemID(1), 0u);
  EXPECT_EQ(file->GetMenuItemID(5), UINT(-1));
  EXPECT_EQ(file->GetMenuString(57600, MF_BYCOMMAND), QStringLiteral("新規(&N)\tCtrl+N"));
  EXPECT_EQ(file->GetSubMenu(0), nullptr);
  // The same handle gives the same object; the item is the command's shared action.
  EXPECT_EQ(menu.GetSubMenu(0), file);
  EXPECT_EQ(CMenu::FromHandle(file->m_hMenu), file);
  EXPECT_EQ(file->GetQMenu()->actions()[0], pwmfc::CommandAction(57600));

  // The second popup holds the window commands and is found. The bare menu further down has one
  // popup without them, so the result there is 0.
  const HMENU window = CMDIFrameWnd::GetWindowMenuPopup(menu.m_hMenu);
  EXPECT_EQ(window, menu.GetSubMenu(1)->m_hMenu);
  frame_.SetMenuHandle(menu.m_hMenu);
  EXPECT_EQ(frame_.GetMenuHandle(), menu.m_hMenu);

  CMenu bare;
  ASSERT_TRUE(bare.CreateMenu());
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  EXPECT_TRUE(popup.AppendMenu(MF_STRING, 57600, QStringLiteral("新規(&N)\tCtrl+N")));
  // Detach gives up the handle, so that the popup object no longer owns the menu that now belongs
  // to the bare one.
  EXPECT_TRUE(bare.AppendMenu(MF_POPUP, popup.Detach(), QStringLiteral("ファイル")));
  EXPECT_EQ(CMDIFrameWnd::GetWindowMenuPopup(bare.m_hMenu), 0u);
  EXPECT_FALSE(menu.LoadMenu(35));

  // The handle is copied first, because the submenu object must not be used once its parent menu
  // is destroyed.
  const HMENU handle = file->m_hMenu;
  EXPECT_TRUE(menu.DestroyMenu());
  EXPECT_EQ(CMenu::FromHandle(handle), nullptr);  // the submenus' handles go too
  EXPECT_EQ(CMenu::MenuOfHandle(handle), nullptr);
  // -1 tells a menu that is gone from an empty one, which would have 0 items.
  EXPECT_EQ(menu.GetMenuItemCount(), -1);
}

}  // namespace
