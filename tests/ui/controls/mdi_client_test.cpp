/*
 * Checks how the subclassed client window of an MDI frame answers the commands that show and hide
 * control bars, and how the bars menu reflects their state. On top of BarsFixture, setup docks a
 * font bar and subclasses the client; the tests then send WM_COMMAND to the client window or call
 * the state functions directly. Results are read from window visibility and from flags kept per
 * bar. A bar counts as shown only if its window is visible and kBarTempHide is clear, and the two
 * can disagree.
 */
#include "ui/controls/mdi_client.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "core/command_locks.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/tool_bar.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/format/palette_bar.h"

namespace pwtest {
namespace {

class MDIClientTest : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    // The toolbar resources must be in place before LoadToolBar looks for one.
    SetResource("TOOLBAR", 42, "16 15\n32899\n32902\n");
    SetResource("TOOLBAR", 37, "24 23\n57600\n57601\n");
    ASSERT_TRUE(fontBar_.Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kFontBarId));
    ASSERT_TRUE(fontBar_.LoadToolBar(kFontBarId));
    // A bar needs docking enabled on itself before the frame can dock it.
    fontBar_.EnableDocking(CBRS_ALIGN_ANY);
    frame_.DockControlBar(&fontBar_, AFX_IDW_DOCKBAR_TOP);
    ASSERT_TRUE(client_.SubclassWindow(&frame_));
  }
  void TearDown() override {
    // The reverse of setup: the client lets go of the window and the font bar is destroyed while
    // the frame is still there, and only then does the base fixture clean up.
    client_.UnsubclassWindow();
    fontBar_.DestroyWindow();
    BarsFixture::TearDown();
  }
  // SendMessage returns after the command has been handled, so a test can check its effect on the
  // next line.
  LRESULT Command(UINT id) { return pwmessages::SendMessage(frame_.m_hWndMDIClient, WM_COMMAND, WPARAM(id), 0); }

  CFlatToolBar fontBar_;
  CPWMDIClient client_;
};

TEST_F(MDIClientTest, TheTextBarCommandTogglesTheFontBar) {
  // The state has three values in use: kBarItemShown for a visible bar, 0 for one that exists but
  // is hidden, and kBarItemGrey for one that is not there.
  EXPECT_EQ(client_.BarMenuState(kToggleTextBar), kBarItemShown);
  Command(kToggleTextBar);
  EXPECT_FALSE(fontBar_.IsWindowVisible());
  EXPECT_EQ(client_.BarMenuState(kToggleTextBar), 0u);
  Command(kToggleTextBar);
  EXPECT_TRUE(fontBar_.IsWindowVisible());
  // While active in place the toggle is the in-place frame's.
  client_.ToggleTextBar(TRUE);
  EXPECT_TRUE(fontBar_.IsWindowVisible());
}

TEST_F(MDIClientTest, AClientThatGoesGivesTheWindowItsProcedureBack) {
  EXPECT_EQ(CPWMDIClient::FromFrame(&frame_), &client_);
  {
    // A second client subclasses the same window over the first and becomes the one found from the
    // frame. No explicit release follows: leaving the scope must unhook it and bring client_ back.
    CPWMDIClient second;
    ASSERT_TRUE(second.SubclassWindow(&frame_));
    EXPECT_EQ(second.m_hWnd, frame_.m_hWndMDIClient);
    EXPECT_EQ(CPWMDIClient::FromFrame(&frame_), &second);
  }
  EXPECT_EQ(CPWMDIClient::FromFrame(&frame_), &client_);
  // The first client still takes the commands.
  Command(kToggleTextBar);
  EXPECT_FALSE(fontBar_.IsWindowVisible());
  // The font bar was hidden by the command above. Sending it again now leaves it hidden, which
  // shows that the client no longer handles it. TearDown calls UnsubclassWindow once more, so a
  // repeated call has to be allowed.
  client_.UnsubclassWindow();
  Command(kToggleTextBar);
  EXPECT_FALSE(fontBar_.IsWindowVisible());
  EXPECT_EQ(client_.GetFrame(), nullptr);
  EXPECT_EQ(CPWMDIClient::FromFrame(&frame_), nullptr);
}

TEST_F(MDIClientTest, BarsThatDoNotExistAreGrey) {
  for (UINT id : {kToggleDrawingTools, kToggleDocumentBar, kToggleDataBar, kToggleDataWindow, kToggleLayoutBar}) {
    EXPECT_EQ(client_.BarMenuState(id), kBarItemGrey) << id;
    Command(id);  // nothing to act on
  }
  // The document manager entry differs from the bars above: it is 0, available but unticked,
  // although nothing was created for it.
  EXPECT_EQ(client_.BarMenuState(kToggleDocManager), 0u);
}

TEST_F(MDIClientTest, TheStandardBarIsMadeWhenAskedAboutAndToggled) {
  ASSERT_EQ(app_->GetFloatingBar(0), nullptr);
  // Asking for the state has a side effect: it creates the standard bar, which did not exist a
  // line earlier.
  EXPECT_NE(client_.BarMenuState(kToggleStandardBar), kBarItemGrey);
  CFlatToolBar* standard = app_->GetFloatingBar(0);
  ASSERT_NE(standard, nullptr);
  // The test docks and shows the new bar itself, so the first toggle starts from a known visible
  // state.
  frame_.DockControlBar(standard, AFX_IDW_DOCKBAR_TOP);
  frame_.ShowControlBar(standard, TRUE, FALSE);
  EXPECT_EQ(client_.BarMenuState(kToggleStandardBar), kBarItemShown);
  Command(kToggleStandardBar);
  EXPECT_FALSE(standard->IsWindowVisible());
  Command(kToggleStandardBar);
  EXPECT_TRUE(standard->IsWindowVisible());
}

TEST_F(MDIClientTest, ThePaletteCommandEnablesTheTools) {
  SetResource("TOOLBAR", 51, "16 15\n2082\n2104\n");
  CPaletteBar palette;
  ASSERT_TRUE(palette.CreateEx(&frame_, TBSTYLE_FLAT, 0x4040283A, RECT{}, kPaletteBarId));
  ASSERT_TRUE(palette.LoadToolBar(kPaletteBarId));
  palette.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  frame_.DockControlBar(&palette, AFX_IDW_DOCKBAR_RIGHT);
  // The bar is hidden and the tools are switched off first, so both changes seen after the command
  // must come from it.
  frame_.ShowControlBar(&palette, FALSE, FALSE);
  SetToolsEnabled(FALSE);
  Command(kToggleDrawingTools);
  EXPECT_TRUE(palette.IsWindowVisible());
  EXPECT_TRUE(AreToolsEnabled());
  Command(kToggleDrawingTools);
  EXPECT_FALSE(palette.IsWindowVisible());
  // palette is local to the test, so its window is destroyed here while the frame it is docked in
  // still exists.
  palette.DestroyWindow();
}

TEST_F(MDIClientTest, TheBarsMenuIsCheckedAndGreyedByState) {
  SetResource("MENU", 103,
              "popup\tbars\n  item\t32826\tdoc\n  item\t32914\ttext\n  separator\n  item\t32915\tdraw\n");
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kBarsMenuResource));
  QMenu* popup = menu.GetSubMenu(0)->GetQMenu();
  frame_.ShowControlBar(&fontBar_, FALSE, FALSE);
  client_.ApplyBarStates(popup);
  // The font bar was hidden above, so its entry is enabled without a tick. The drawing entry is
  // disabled because this test makes no palette bar.
  struct Row {
    UINT id;
    bool enabled, checked;
  } rows[] = {{32826, true, false}, {32914, true, false}, {32915, false, false}};
  for (const Row& r : rows) {
    QAction* item = nullptr;
    // Entries are matched by command id, not position, since the separator is an action of the
    // popup too.
    for (QAction* a : popup->actions()) {
      if (pwmfc::CommandId(a) == r.id) item = a;
    }
    ASSERT_NE(item, nullptr) << r.id;
    EXPECT_EQ(item->isEnabled(), r.enabled) << r.id;
    EXPECT_EQ(item->isChecked(), r.checked) << r.id;
  }
  frame_.ShowControlBar(&fontBar_, TRUE, FALSE);
  // The states are not followed live; they have to be applied again after a bar changes.
  client_.ApplyBarStates(popup);
  for (QAction* a : popup->actions()) {
    if (pwmfc::CommandId(a) == kToggleTextBar) {
      EXPECT_TRUE(a->isChecked());
    }
  }
}

// A bar that can say it is not visible while its window is shown (a bar of a hidden frame).
class ReportingBar : public CFlatToolBar {
 public:
  BOOL IsVisible() const override { return reportsVisible ? CFlatToolBar::IsVisible() : FALSE; }
  // True passes the question on to the real bar; false forces the answer FALSE while the window
  // stays shown.
  bool reportsVisible = true;
};

TEST_F(MDIClientTest, ToggleBarFollowsTheTemporaryHideFlag) {
  ReportingBar bar;
  ASSERT_TRUE(bar.Create(&frame_, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 4711));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  // The answer tells whether the bar counted as shown before the call, not whether anything
  // changed. Flags kBarTempHide | 0x1 become 0x1, so showing clears one bit and keeps the rest,
  // while hiding sets kBarTempHide. In the last row the answer is TRUE yet the bar stays up with
  // flags 0, because it does not report itself visible.
  struct Row {
    const char* what;
    bool shown;
    UINT flags;
    bool reportsVisible;
    BOOL answer;
    bool shownAfter;
    UINT flagsAfter;
  } rows[] = {
      {"hidden", false, 0, true, FALSE, true, 0},
      {"hidden for a while", true, kBarTempHide, true, FALSE, true, 0},
      {"hidden with the flag", false, kBarTempHide | 0x1, true, FALSE, true, 0x1},
      {"shown", true, 0, true, TRUE, false, kBarTempHide},
      {"shown, not reporting itself visible", true, 0, false, TRUE, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    frame_.ShowControlBar(&bar, r.shown, FALSE);
    // The flags and the visibility answer are set after ShowControlBar, so each row starts from
    // exactly the values it lists.
    SetBarStateFlags(&bar, r.flags);
    bar.reportsVisible = r.reportsVisible;
    EXPECT_EQ(client_.BarMenuState(kToggleTextBar), kBarItemShown) << "another bar is not touched";
    EXPECT_EQ(CPWMDIClient::ToggleBar(&bar), r.answer);
    EXPECT_EQ(bool(bar.IsWindowVisible()), r.shownAfter);
    EXPECT_EQ(GetBarStateFlags(&bar), r.flagsAfter);
    // Either condition is enough for hidden: an invisible window or the temporary flag.
    EXPECT_EQ(bool(IsBarHidden(&bar)), !r.shownAfter || (r.flagsAfter & kBarTempHide));
  }
  EXPECT_FALSE(CPWMDIClient::ToggleBar(nullptr));
  bar.DestroyWindow();
}

TEST_F(MDIClientTest, TheFloatingBarStateMakesTheBarOnAWindowFrame) {
  // Without a frame no bar is made: grey.
  EXPECT_EQ(CPWMDIClient::GetFloatingBarState(nullptr, 1), kBarItemGrey);
  EXPECT_EQ(app_->GetFloatingBar(1), nullptr);
  EXPECT_EQ(CPWMDIClient::GetFloatingBarState(&frame_, 7), kBarItemGrey) << "no such bar";
  const UINT made = CPWMDIClient::GetFloatingBarState(&frame_, 0);
  CFlatToolBar* bar = app_->GetFloatingBar(0);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsWindow());
  // Whether a fresh bar starts visible is left open; the returned state only has to agree with its
  // window.
  EXPECT_EQ(made, bar->IsWindowVisible() ? kBarItemShown : 0u);
  frame_.DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  frame_.ShowControlBar(bar, TRUE, FALSE);
  EXPECT_EQ(CPWMDIClient::GetFloatingBarState(&frame_, 0), kBarItemShown);
  // Only the flag changes here; the window itself is still visible, yet the state drops to 0.
  SetBarStateFlags(bar, kBarTempHide);
  EXPECT_EQ(CPWMDIClient::GetFloatingBarState(&frame_, 0), 0u) << "hidden for a while counts as hidden";
  EXPECT_EQ(client_.BarMenuState(kToggleStandardBar), 0u);
  // Its command shows it again and clears the flag.
  Command(kToggleStandardBar);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(GetBarStateFlags(bar), 0u);
  EXPECT_EQ(client_.BarMenuState(kToggleStandardBar), kBarItemShown);
}

}  // namespace
}  // namespace pwtest
