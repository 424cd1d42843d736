// The application's four tool bar slots and the services that move, dock, show and measure the
// bars of a frame, over tool bar and bitmap resources a hook answers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPalette>
#include <QMainWindow>
#include <QToolBar>

#include <map>
#include <string>

#include "app/pw_app.h"
#include "core/image_list_loading.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/tool_bar.h"
#include "platform/resources/resources.h"
#include "ui/controls/chart_toolbar.h"

namespace {

// An empty answer stands for a resource the program does not hold.
std::optional<QByteArray> HiddenResource(const QString& type) {
  // An engaged optional holding an empty array is not the same answer as std::nullopt: these three
  // types are answered with nothing in them, while for other types the hook gives no answer.
  if (type == QStringLiteral("TOOLBAR") || type == QStringLiteral("BITMAP") ||
      type == QStringLiteral("MENU"))
    return QByteArray();
  return std::nullopt;
}

// PNG is lossless, so the exact red values painted by Strip can be read back from the image lists
// in the tests.
QByteArray Png(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// n images 24 x 23, image i of red 10 * (i + 1).
QByteArray Strip(int n, int red0 = 0) {
  // Strip(8, 100) is 192 x 23 and its image 1 has red 100 + 10 * 2 = 120. The red tells both which
  // bitmap and which image a list shows, so the red0 offsets must keep the bitmaps apart and the
  // sum within 255.
  QImage strip(n * 24, 23, QImage::Format_RGB32);
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 24; ++x) strip.setPixel(i * 24 + x, y, qRgb(red0 + 10 * (i + 1), 0, 0));
  return Png(strip);
}

class TestFrame : public CMDIFrameWnd {};

// Each test gets a visible frame and an application with empty slots. The hook reads resources_ at
// the time of the call, so a test can add or erase entries after SetUp and before it makes a bar.
class FrameToolBars : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bars' resources as the program ships them, answered by the hook.
    Put("TOOLBAR", 37, "24 23\n57600\n57601\n57603\n0\n57607\n0\n57635\n57634\n57637\n0\n57643\n57644\n");
    // The first line is the image size and each further line a button's command id; a 0 comes back
    // from GetItemID as 0, a separator.
    Put("TOOLBAR", 96, "24 23\n32862\n32845\n0\n32837\n33050\n");
    Put("TOOLBAR", 555, "24 23\n1\n2\n");
    // Bitmap 2962 holds the disabled images that go with 98. Numbers 2963 and 2964 are
    // deliberately left out, because tests rely on a bar being made without them.
    Put("BITMAP", 98, Strip(8));
    Put("BITMAP", 2962, Strip(8, 100));
    Put("BITMAP", 2915, Strip(4));
    Put("BITMAP", 2879, Strip(8, 150));
    // The lambda holds this, so it must not stay installed after the fixture is gone; TearDown
    // takes it out.
    pwresources::SetResourceHook([this](const QString& type, int32_t n) -> std::optional<QByteArray> {
      auto it = resources_.find({type.toStdString(), n});
      // Only the test's own bars and bitmaps exist: the program's compiled ones are hidden.
      if (it == resources_.end()) return HiddenResource(type);
      return it->second;
    });
    // The frame is 800 x 600, wide enough for two bars in one row.
    const RECT place{50, 50, 850, 650};
    ASSERT_TRUE(frame_.CreateFrameWindow(QStringLiteral("Frame"), WS_OVERLAPPEDWINDOW, &place));
    // A child window counts as visible only while its parents are shown, so the IsWindowVisible
    // checks need the main window up.
    frame_.GetMainWindow()->show();
  }
  // The bars go first, while the frame they are docked in still has its window; then the frame,
  // and last the hook. Destroying a slot that was never filled does nothing, so all slots can be
  // passed.
  void TearDown() override {
    for (int slot = 0; slot < kFrameToolBarSlots; ++slot) app_.DestroyFrameToolBar(slot);
    frame_.DestroyWindow();
    pwresources::SetResourceHook(nullptr);
  }
  // Putting the same type and number again replaces the earlier bytes.
  void Put(const char* type, int32_t n, const QByteArray& bytes) { resources_[{type, n}] = bytes; }
  // Separators stay in the answer as 0, so the positions match those of the bar.
  static std::vector<UINT> Buttons(const CToolBar& bar) {
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetItemID(i));
    return ids;
  }
  // Counts the Qt tool bars that really exist below the main window, by object name ("Bar37" for
  // id 37), so a bar left behind is found even when its slot no longer points to it.
  int BarWindows(UINT id) {
    int n = 0;
    for (QToolBar* bar : frame_.GetMainWindow()->findChildren<QToolBar*>())
      if (bar->objectName() == QStringLiteral("Bar%1").arg(id)) ++n;
    return n;
  }
  // The layout is brought up to date first; otherwise the rectangle could be the one from before
  // the last docking, showing or hiding.
  RECT InFrame(const CControlBar& bar) {
    frame_.RecalcLayout();
    RECT r;
    bar.GetClientRectInFrame(&r);
    return r;
  }

  std::map<std::pair<std::string, int32_t>, QByteArray> resources_;
  // Members are destroyed in reverse order, frame_ before app_, which is why TearDown empties the
  // slots itself.
  CPWApp app_;
  TestFrame frame_;
};

TEST_F(FrameToolBars, SlotsStartWithTheirResourcesAndNoBars) {
  // Slots 2 and 3 start with the same numbers as 0 and 1, although a bar made in slot 2 shows
  // other images. A fifth slot would need an entry in both tables.
  const UINT resources[] = {37, 96, 37, 96};
  const UINT bitmaps[] = {98, 2915, 98, 2915};
  for (int slot = 0; slot < kFrameToolBarSlots; ++slot) {
    const FrameToolBarSlot& s = app_.GetFrameToolBarSlot(slot);
    EXPECT_EQ(s.toolbarResource, resources[slot]);
    EXPECT_EQ(s.imageBitmap, bitmaps[slot]);
    EXPECT_EQ(s.toolbar, nullptr);
    EXPECT_EQ(s.imageList, nullptr);
  }
  // The valid slots are 0 to 3; -1 and 4 are the nearest values outside, and both are refused with
  // a null pointer.
  EXPECT_EQ(app_.CreateFrameToolBar(&frame_, -1, &frame_), nullptr);
  EXPECT_EQ(app_.CreateFrameToolBar(&frame_, 4, &frame_), nullptr);
  EXPECT_EQ(app_.GetFloatingBar(4), nullptr);
  EXPECT_EQ(app_.GetFloatingBar(-1), nullptr);
  app_.DestroyFrameToolBar(-1);  // nothing to do, nothing faults
}

TEST_F(FrameToolBars, MadeBarsHoldTheResourcesButtonsStylesSizesAndImages) {
  CFlatToolBar* standard = app_.CreateFrameToolBar(&frame_, 0, &frame_);
  // A null owner does not stop the bar from being made.
  CFlatToolBar* chart = app_.CreateFrameToolBar(&frame_, 1, nullptr);
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(app_.GetFloatingBar(0), standard);
  EXPECT_NE(app_.GetFrameToolBarSlot(0).imageList, nullptr);
  EXPECT_EQ(Buttons(*standard),
            (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 57643, 57644}));
  EXPECT_EQ(Buttons(*chart), (std::vector<UINT>{32862, 32845, 0, 32837, 33050}));
  // The bar's window id is the number of its tool bar resource.
  EXPECT_EQ(standard->GetDlgCtrlID(), 37u);
  EXPECT_EQ(standard->GetCtrlStyle() & TBSTYLE_FLAT, TBSTYLE_FLAT);
  const DWORD expected = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY |
                         CBRS_SIZE_DYNAMIC | CBRS_GRIPPER;
  // Masked with the expected bits, so further style bits on the bar do not fail the test.
  EXPECT_EQ(standard->GetBarStyle() & expected, expected);
  EXPECT_EQ(standard->GetDockingStyle(), CBRS_ALIGN_ANY);
  // The test never calls EnableDocking on the frame: making a bar has opened its sides.
  EXPECT_EQ(frame_.GetDockingSides(), CBRS_ALIGN_ANY);
  // The button is 7 pixels larger each way than its image: 24 + 7 = 31 and 23 + 7 = 30.
  EXPECT_EQ(standard->GetButtonSize(), QSize(31, 30));
  EXPECT_EQ(standard->GetImageSize(), QSize(24, 23));
  // The first button's 30 pixels, 2 for the bottom border, and 2.
  EXPECT_EQ(standard->GetHeight(), 34);
  EXPECT_EQ(standard->GetOwner(), &frame_);
  EXPECT_TRUE(standard->IsWindowVisible());
  // Made, not docked.
  EXPECT_EQ(standard->GetDockBarId(), 0u);

  // Images: bitmap 98 normal and 2962 disabled, 24 pixels each.
  ASSERT_NE(standard->GetImageList(), nullptr);
  ASSERT_NE(standard->GetDisabledImageList(), nullptr);
  EXPECT_EQ(standard->GetImageList()->GetImageCount(), 8);
  EXPECT_EQ(standard->GetImageList()->GetImageSize(), QSize(24, 23));
  // Image 1 of Strip(8) has red 10 * 2 = 20; the same image of the disabled strip has 100 + 20 =
  // 120, so swapped lists would show.
  EXPECT_EQ(qRed(standard->GetImageList()->GetImage(1).pixel(3, 3)), 20);
  EXPECT_EQ(qRed(standard->GetDisabledImageList()->GetImage(1).pixel(3, 3)), 120);
  // Bitmap 2964 is missing: the chart bar's disabled list stays unset.
  ASSERT_NE(chart->GetImageList(), nullptr);
  EXPECT_EQ(chart->GetImageList()->GetImageCount(), 4);
  EXPECT_EQ(chart->GetDisabledImageList(), nullptr);
  // Slot 2 shows bitmap 2879 with the same buttons.
  CFlatToolBar* third = app_.CreateFrameToolBar(&frame_, 2, nullptr);
  ASSERT_NE(third, nullptr);
  // Red 150 + 20 = 170 can only come from bitmap 2879; bitmap 98 would give 20.
  EXPECT_EQ(qRed(third->GetImageList()->GetImage(1).pixel(3, 3)), 170);
  // The first pixel's colour (all of image 0) is the transparent one: the button face.
  EXPECT_EQ(third->GetImageList()->GetImage(0).pixel(0, 0),
            QGuiApplication::palette().color(QPalette::Button).rgb());
  EXPECT_EQ(third->GetDisabledImageList(), nullptr);  // 2963 missing
}

TEST_F(FrameToolBars, MakingASlotAgainLeavesOneBarWindow) {
  CFlatToolBar* first = app_.CreateFrameToolBar(&frame_, 0, &frame_);
  ASSERT_NE(first, nullptr);
  // The handle is kept because the first bar is gone once its slot is made again; from then on
  // only the handle may be asked about.
  const HWND firstWindow = first->m_hWnd;
  ASSERT_TRUE(app_.DockFrameToolBar(first, &frame_, &frame_, nullptr));
  CFlatToolBar* second = app_.CreateFrameToolBar(&frame_, 0, &frame_);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(app_.GetFloatingBar(0), second);
  EXPECT_FALSE(pwmessages::IsWindow(firstWindow));
  EXPECT_EQ(BarWindows(37), 1);
  EXPECT_EQ(frame_.GetControlBars().size(), 1u);  // the frame forgot the first

  // Destroying clears the slot's bar and image list together and takes the bar out of Qt's window
  // tree and the frame's own list.
  app_.DestroyFrameToolBar(0);
  EXPECT_EQ(app_.GetFloatingBar(0), nullptr);
  EXPECT_EQ(app_.GetFrameToolBarSlot(0).imageList, nullptr);
  EXPECT_EQ(BarWindows(37), 0);
  EXPECT_TRUE(frame_.GetControlBars().empty());
}

TEST_F(FrameToolBars, ABarWithoutItsResourceIsNotMade) {
  // With the entry erased, the hook answers the empty array of HiddenResource, which counts as no
  // resource.
  resources_.erase({"TOOLBAR", 96});
  EXPECT_EQ(app_.CreateFrameToolBar(&frame_, 1, &frame_), nullptr);
  // A failed creation leaves the slot null and no half-made window behind.
  EXPECT_EQ(app_.GetFloatingBar(1), nullptr);
  EXPECT_EQ(BarWindows(96), 0);
  // A frame without a window takes no bar.
  TestFrame windowless;
  EXPECT_EQ(app_.CreateFrameToolBar(&windowless, 0, nullptr), nullptr);
}

TEST_F(FrameToolBars, DockingBesideABarPutsItInTheSameRowAfterIt) {
  CFlatToolBar* standard = app_.CreateFrameToolBar(&frame_, 0, &frame_);
  CFlatToolBar* chart = app_.CreateFrameToolBar(&frame_, 1, &frame_);
  ASSERT_TRUE(app_.DockFrameToolBar(standard, &frame_, &frame_, nullptr));
  ASSERT_TRUE(app_.DockFrameToolBar(chart, &frame_, &frame_, standard));
  EXPECT_EQ(standard->GetDockBarId(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(chart->GetDockBarId(), AFX_IDW_DOCKBAR_TOP);
  // One row means equal tops, with the second bar starting at or after the first one's right edge;
  // a gap between them is allowed.
  const RECT a = InFrame(*standard), b = InFrame(*chart);
  EXPECT_EQ(a.top, b.top);
  EXPECT_GE(b.left, a.right);

  // Beside a bar docked at the left: the left dock bar.
  CToolBar other;
  ASSERT_TRUE(other.Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 555));
  ASSERT_TRUE(other.LoadToolBar(555));
  other.EnableDocking(CBRS_ALIGN_ANY);
  // Only the standard bar moves to the left; the chart bar stays at the top.
  frame_.DockControlBar(standard, AFX_IDW_DOCKBAR_LEFT);
  ASSERT_TRUE(app_.DockFrameToolBar(&other, &frame_, nullptr, standard));
  EXPECT_EQ(other.GetDockBarId(), AFX_IDW_DOCKBAR_LEFT);
  // The left dock bar runs downwards, so here the lefts are equal and the new bar begins at or
  // below the other's bottom.
  EXPECT_EQ(InFrame(other).left, InFrame(*standard).left);
  EXPECT_GE(InFrame(other).top, InFrame(*standard).bottom);
  // This bar belongs to no slot, so TearDown would not destroy it.
  other.DestroyWindow();
}

TEST_F(FrameToolBars, AttachingMovesABarToAnotherFrame) {
  CFlatToolBar* bar = app_.CreateFrameToolBar(&frame_, 3, &frame_);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(app_.DockFrameToolBar(bar, &frame_, &frame_, nullptr));
  TestFrame other;
  ASSERT_TRUE(other.CreateFrameWindow(QStringLiteral("In place")));
  // Dock site, owner, parent and Qt parent all have to change together. With a null owner the new
  // frame becomes the owner, though the bar belonged to frame_ before.
  ASSERT_TRUE(app_.AttachBarToFrame(bar, &other, nullptr));
  EXPECT_EQ(bar->m_pDockSite, &other);
  EXPECT_EQ(bar->GetOwner(), &other);
  EXPECT_EQ(bar->GetParent(), &other);
  EXPECT_EQ(bar->GetWidget()->parentWidget(), other.GetMainWindow());
  EXPECT_TRUE(frame_.GetControlBars().empty());
  ASSERT_EQ(other.GetControlBars().size(), 1u);
  // Attaching only changes the frame; the bar is in no dock bar until it is docked again.
  EXPECT_EQ(bar->GetDockBarId(), 0u);
  ASSERT_TRUE(app_.DockFrameToolBar(bar, &other, &frame_, nullptr));
  EXPECT_EQ(bar->GetDockBarId(), AFX_IDW_DOCKBAR_TOP);
  // Owner and dock site may differ: the bar sits in one frame while the other owns it.
  EXPECT_EQ(bar->GetOwner(), &frame_);
  EXPECT_EQ(other.GetMainWindow()->toolBarArea(bar->GetToolBar()), Qt::TopToolBarArea);

  // A frame without a window refuses the bar; the old site has forgotten it all the same.
  TestFrame windowless;
  EXPECT_FALSE(app_.AttachBarToFrame(bar, &windowless, nullptr));
  EXPECT_EQ(bar->m_pDockSite, nullptr);
  EXPECT_TRUE(other.GetControlBars().empty());
  // Only the dock site was cleared; the parent is still the last frame that had a window.
  EXPECT_EQ(bar->GetParent(), &other);
  EXPECT_FALSE(app_.DockFrameToolBar(bar, &windowless, nullptr, nullptr));
  // A bar without a window is refused before anything changes.
  CToolBar unmade;
  EXPECT_FALSE(app_.DockFrameToolBar(&unmade, &frame_, nullptr, nullptr));
  EXPECT_TRUE(frame_.GetControlBars().empty());
  // Its last site's window is going away: the slot's bar must not keep a stale site.
  app_.DestroyFrameToolBar(3);
  // This frame is a local and is gone before TearDown runs, so slot 3 had to be emptied above.
  other.DestroyWindow();
}

TEST_F(FrameToolBars, InnerClientRectLeavesOutADockedTopBarWithoutMovingIt) {
  CFlatToolBar* bar = app_.CreateFrameToolBar(&frame_, 0, &frame_);
  ASSERT_TRUE(app_.DockFrameToolBar(bar, &frame_, &frame_, nullptr));
  RECT client;
  frame_.GetClientRect(&client);
  const RECT before = InFrame(*bar);
  const int h = before.bottom - before.top;
  EXPECT_EQ(h, 34);
  RECT inner{};
  EXPECT_TRUE(app_.GetInnerClientRect(&frame_, &inner));
  EXPECT_EQ(inner.top, client.top + h);
  EXPECT_EQ(inner.bottom, client.bottom);
  EXPECT_EQ(inner.left, client.left);
  EXPECT_EQ(inner.right, client.right);
  // Measuring must not disturb the real layout, so the bar's place is compared with the one taken
  // before the call.
  const RECT after = InFrame(*bar);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.left, before.left);

  // Hidden through the dock site, the bar takes nothing and keeps its dock bar.
  app_.ShowFrameBar(&frame_, bar, FALSE, TRUE);
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(bar->GetDockBarId(), AFX_IDW_DOCKBAR_TOP);
  app_.GetInnerClientRect(&frame_, &inner);
  EXPECT_EQ(inner.top, client.top);
  // Showing takes the other value of the last argument, and the inner rectangle still loses the
  // bar's 34 pixels again.
  app_.ShowFrameBar(&frame_, bar, TRUE, FALSE);
  EXPECT_TRUE(bar->IsWindowVisible());
  app_.GetInnerClientRect(&frame_, &inner);
  EXPECT_EQ(inner.top, client.top + h);
  // A frame without bars keeps its whole client area.
  TestFrame bare;
  ASSERT_TRUE(bare.CreateFrameWindow(QStringLiteral("bare")));
  RECT bareClient, bareInner;
  bare.GetClientRect(&bareClient);
  app_.GetInnerClientRect(&bare, &bareInner);
  EXPECT_EQ(bareInner.bottom - bareInner.top, bareClient.bottom - bareClient.top);
}

TEST_F(FrameToolBars, TheChartToolBarTakesItsBordersWhenDocked) {
  // The dock bars must exist before they can be given a style. Three of them start with all
  // borders, so that a border taken away later can be seen.
  frame_.EnableDocking(CBRS_ALIGN_ANY);
  frame_.SetDockBarStyle(AFX_IDW_DOCKBAR_TOP, CBRS_BORDER_ANY);
  frame_.SetDockBarStyle(AFX_IDW_DOCKBAR_BOTTOM, CBRS_BORDER_ANY);
  frame_.SetDockBarStyle(AFX_IDW_DOCKBAR_LEFT, CBRS_BORDER_ANY);
  CChartToolBar chart;
  ASSERT_TRUE(chart.CreateEx(&frame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, RECT{}, 555));
  ASSERT_TRUE(chart.LoadToolBar(555));
  // No neighbour is passed when docking, and only the left side is allowed, so the bar ends up
  // there.
  chart.EnableDocking(CBRS_ALIGN_LEFT);
  ASSERT_TRUE(app_.DockFrameToolBar(&chart, &frame_, &frame_, nullptr));
  EXPECT_EQ(chart.GetDockBarId(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(chart.GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM),
            CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM);
  // Docking the chart bar takes the top border from the left dock bar and the bottom border from
  // the bottom one; the top dock bar keeps all of its borders.
  EXPECT_EQ(frame_.GetDockBarStyle(AFX_IDW_DOCKBAR_LEFT) & CBRS_BORDER_ANY,
            CBRS_BORDER_ANY & ~CBRS_BORDER_TOP);
  EXPECT_EQ(frame_.GetDockBarStyle(AFX_IDW_DOCKBAR_BOTTOM) & CBRS_BORDER_ANY,
            CBRS_BORDER_ANY & ~CBRS_BORDER_BOTTOM);
  EXPECT_EQ(frame_.GetDockBarStyle(AFX_IDW_DOCKBAR_TOP) & CBRS_BORDER_ANY, CBRS_BORDER_ANY);

  // Any other bar leaves the dock bars as they are.
  CFlatToolBar* plain = app_.CreateFrameToolBar(&frame_, 0, &frame_);
  ASSERT_TRUE(app_.DockFrameToolBar(plain, &frame_, &frame_, nullptr));
  EXPECT_EQ(frame_.GetDockBarStyle(AFX_IDW_DOCKBAR_TOP) & CBRS_BORDER_ANY, CBRS_BORDER_ANY);
  chart.DestroyWindow();
}

TEST_F(FrameToolBars, LoadImageListRemakesTheListFromTheBitmap) {
  Put("BITMAP", 237, Strip(3));
  CImageList list;
  // The list begins with two 16 x 16 images, cut from a picture 32 wide, so a load that only
  // appended would give the wrong count and size.
  list.Create(16, 16, ILC_COLOR32, 0, 2);
  list.Add(QImage(32, 16, QImage::Format_RGB32));
  ASSERT_TRUE(LoadImageList(&list, 24, 98, LR_LOADMAP3DCOLORS));
  EXPECT_EQ(list.GetImageCount(), 8);  // what it held before is gone
  EXPECT_EQ(list.GetImageSize(), QSize(24, 23));
  EXPECT_EQ(list.GetFlags(), ILC_COLOR32 | ILC_MASK);
  // Images narrower than the bitmap's: more of them, as high as the bitmap.
  ASSERT_TRUE(LoadImageList(&list, 12, 2915, 0));
  // Bitmap 2915 is 4 * 24 = 96 pixels wide, and 96 / 12 = 8 images.
  EXPECT_EQ(list.GetImageCount(), 8);
  EXPECT_EQ(list.GetImageSize(), QSize(12, 23));
  // The three bitmaps of device colour.
  ASSERT_TRUE(LoadImageList(&list, 24, 237, 0));
  EXPECT_EQ(list.GetFlags(), ILC_COLORDDB | ILC_MASK);
  // A missing bitmap leaves an empty list and FALSE.
  EXPECT_FALSE(LoadImageList(&list, 24, 2964, 0));
  // The list held images from the load before, so a failed load also throws away the old contents.
  EXPECT_FALSE(list.IsCreated());
  EXPECT_EQ(list.GetImageCount(), 0);
  // A null list and an image width of 0 are refused; no image count can be worked out from a width
  // of 0.
  EXPECT_FALSE(LoadImageList(nullptr, 24, 98, 0));
  EXPECT_FALSE(LoadImageList(&list, 0, 98, 0));
}

// This test does without the fixture because the application must end before the frame does, which
// the inner scope brings about.
TEST(FrameToolBarSlots, TheApplicationDeletesItsBarsWhenItGoes) {
  pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
    if (type == QStringLiteral("TOOLBAR") && n == 37) return QByteArray("24 23\n57600\n");
    return HiddenResource(type);
  });
  TestFrame frame;
  ASSERT_TRUE(frame.CreateFrameWindow(QStringLiteral("Frame")));
  HWND bar = 0;
  {
    CPWApp app;
    CFlatToolBar* made = app.CreateFrameToolBar(&frame, 0, nullptr);
    ASSERT_NE(made, nullptr);
    // Images are optional for a bar: without its bitmaps it is still made, while a missing tool
    // bar resource prevents it.
    EXPECT_EQ(made->GetImageList(), nullptr);  // no bitmap 37 nor 98: no images
    ASSERT_TRUE(app.DockFrameToolBar(made, &frame, nullptr, nullptr));
    bar = made->m_hWnd;
  }
  // The application's end has destroyed the docked bar's window and removed it from a frame that
  // lives on.
  EXPECT_FALSE(pwmessages::IsWindow(bar));
  EXPECT_TRUE(frame.GetControlBars().empty());
  // The hook is shared by the whole process, so it is taken out for the tests that follow.
  pwresources::SetResourceHook(nullptr);
}

}  // namespace
