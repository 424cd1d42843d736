// The main frame: its status panes and their texts, the bars it makes and where they sit, the
// menu bar's height rule, the page set-up defaults without a printer, and the system notices.
#include <gtest/gtest.h>

#include <QMainWindow>

#include "core/pwmessages.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/sizing_control_bar.h"
#include "platform/mfc/status_bar.h"
#include "platform/mfc/tool_bar.h"
#include "platform/profile/profile.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "tests/app/main_frame_fixture.h"
#include "ui/controls/menu_bar.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "ui/layout/navigator_bar.h"
#include "ui/library/lib_mgr_bar.h"

namespace pwframetest {
namespace {


// An id without a string gives an empty text, so where a real text must be told from none the test
// also checks isEmpty, as the printer test does for 3489.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// Separators are items with the id 0 and are kept, so a comparison checks the grouping of the
// buttons as well as their order.
std::vector<UINT> Buttons(const CToolBar* bar) {
  std::vector<UINT> ids;
  for (int i = 0; i < bar->GetCount(); ++i) ids.push_back(bar->GetItemID(i));
  return ids;
}

using MainFrameWindow = MainFrameTest;

TEST_F(MainFrameWindow, TitleAndStatusPanes) {
  EXPECT_EQ(frame->Window()->windowTitle(), QStringLiteral("Plotwell 7"));
  CStatusBar* bar = frame->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetCount(), 5);
  EXPECT_EQ(bar->GetDlgCtrlID(), 59393u);
  // By pane index, from the left. Index 0 is the message pane, and the other panes do not follow
  // their ids: 32818 comes before 32815.
  const UINT ids[] = {0, 32818, 32815, 32816, 32817};
  // Blank until something is shown, never an English placeholder; as wide as the names.
  const QString texts[] = {QString(), QString(), QString(), QString(), QString(17, u' ')};
  // A pane may be blank and still have a width: pane 2 shows nothing but is as wide as "単位". Entry
  // 0 is only a filler, since the loop checks just the id of the message pane.
  const QString widths[] = {QString(), QStringLiteral("グラフの種類"), QStringLiteral("単位"),
                            QStringLiteral("グラフのサイズ"), QString(17, u' ')};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar->GetItemID(i), ids[i]) << i;
    if (i > 0) {
      EXPECT_EQ(bar->GetPaneText(i), texts[i]) << i;
      UINT id = 0, style = 0;
      int width = 0;
      bar->GetPaneInfo(i, id, style, width);
      EXPECT_EQ(width, bar->GetTextWidth(widths[i])) << i;
    }
  }
}

// The selector in wParam is neither a pane index nor an id. 1 to 3 name 32815 to 32817 and 4 names
// 32818, the pane at index 1; 0 and the out-of-range 7 both land in the message pane.
TEST_F(MainFrameWindow, StatusPaneMessageSetsTextAndWidth) {
  CStatusBar* bar = frame->GetStatusBar();
  struct Case {
    WPARAM selector;
    UINT pane;
  } cases[] = {{0, 0}, {1, 32815}, {2, 32816}, {3, 32817}, {4, 32818}, {7, 0}};
  for (const Case& c : cases) {
    // Each case has its own text, "pane 3" for selector 3, so text left by an earlier case cannot
    // pass for the new one. The digit is made by adding to '0', which holds for selectors up to 9.
    const std::u16string text = u"pane " + std::u16string(1, char16_t(u'0' + c.selector));
    EXPECT_EQ(Send(PWM_STATUSPANE, c.selector, reinterpret_cast<LPARAM>(text.c_str())), 1);
    const int index = bar->CommandToIndex(c.pane);
    ASSERT_GE(index, 0);
    EXPECT_EQ(bar->GetPaneText(index), QString::fromStdU16String(text)) << c.selector;
    UINT id = 0, style = 0;
    int width = 0;
    bar->GetPaneInfo(index, id, style, width);
    EXPECT_EQ(id, c.pane);
    if (c.pane != 0) {  // the message pane stretches
      // A text sent by message gets 2 more than its measured width, unlike the units pane set
      // through SetUnitsPane, which is exactly as wide as its text.
      EXPECT_EQ(width, bar->GetTextWidth(QString::fromStdU16String(text)) + 2) << c.selector;
    }
  }
}

TEST_F(MainFrameWindow, UnitsPaneShowsTheUnit) {
  CStatusBar* bar = frame->GetStatusBar();
  const int index = bar->CommandToIndex(32815);
  for (int units = 0; units <= 4; ++units) {
    frame->SetUnitsPane(units);
    // The unit names are consecutive strings: unit 0 is 3633 and unit 4 is 3637.
    EXPECT_EQ(bar->GetPaneText(index), Text(3633 + units)) << units;
    EXPECT_EQ(frame->GetUnits(), units);
  }
  // The loop ended on unit 4, so going back to 2 shows that text and width follow a change in
  // either direction.
  frame->SetUnitsPane(2);
  EXPECT_EQ(bar->GetPaneText(index), QStringLiteral("ポイント"));
  UINT id = 0, style = 0;
  int width = 0;
  bar->GetPaneInfo(index, id, style, width);
  EXPECT_EQ(width, bar->GetTextWidth(QStringLiteral("ポイント")));
}

TEST_F(MainFrameWindow, BarsAndWhereTheySit) {
  CFlatToolBar* standard = app->GetFloatingBar(0);
  CFlatToolBar* chart = app->GetFloatingBar(1);
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(Buttons(standard), (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 0, 57635, 57634,
                                                  57637, 0, 57643, 57644}));
  EXPECT_EQ(Buttons(chart), (std::vector<UINT>{32862, 32845, 0, 32837, 33050}));
  EXPECT_EQ(standard->GetWindowText(), QStringLiteral("標準"));
  EXPECT_EQ(chart->GetWindowText(), QStringLiteral("グラフ"));
  EXPECT_NE(chart->GetDropDownMenu(32837), nullptr);

  struct Bar {
    const char* name;
    CControlBar* bar;
    UINT dockBar;  // 0: floating
    bool visible;
  } bars[] = {
      {"standard", standard, AFX_IDW_DOCKBAR_TOP, true},
      {"chart", chart, AFX_IDW_DOCKBAR_TOP, true},
      {"font", frame->GetTextBar(), AFX_IDW_DOCKBAR_TOP, true},
      {"text box", frame->GetTextEditBar(), 0, false},
      {"palette", frame->GetPaletteBar(), AFX_IDW_DOCKBAR_RIGHT, true},
      {"navigator", frame->GetNavigatorBar(), AFX_IDW_DOCKBAR_LEFT, true},
      {"library", frame->GetLibraryMgrBar(), 0, false},
  };
  for (const Bar& b : bars) {
    ASSERT_NE(b.bar, nullptr) << b.name;
    EXPECT_TRUE(b.bar->IsWindow()) << b.name;
    EXPECT_EQ(b.bar->GetDockBarId(), b.dockBar) << b.name;
    // The dock bar id and the floating state must agree: a bar is floating exactly when its id is
    // 0. Comparing with FALSE turns the BOOL into a bool, so a nonzero value other than 1 still
    // counts as true.
    EXPECT_EQ(b.bar->IsFloating() != FALSE, b.dockBar == 0) << b.name;
    EXPECT_EQ(b.bar->IsWindowVisible() != FALSE, b.visible) << b.name;
  }
  EXPECT_EQ(frame->GetTextBar()->GetWindowText(), QStringLiteral("テキスト "));
  EXPECT_EQ(frame->GetTextEditBar()->GetWindowText(), QStringLiteral("テキストボックス"));
  EXPECT_EQ(frame->GetTextBar()->GetDlgCtrlID(), 42u);
  EXPECT_EQ(frame->GetPaletteBar()->GetDlgCtrlID(), 51u);
  EXPECT_EQ(frame->GetNavigatorBar()->GetDlgCtrlID(), 193u);
  EXPECT_EQ(frame->GetLibraryMgrBar()->GetDlgCtrlID(), 326u);
  // The font bar starts a row below the standard and chart bars.
  RECT s{}, c{}, f{};
  standard->GetWindowRect(&s);
  chart->GetWindowRect(&c);
  frame->GetTextBar()->GetWindowRect(&f);
  // Equal tops put the two bars in one row. The chart bar may start right at the standard bar's
  // right edge, because a RECT's right side is exclusive.
  EXPECT_EQ(s.top, c.top);
  EXPECT_GE(c.left, s.right);
  EXPECT_GE(f.top, s.bottom);
  EXPECT_EQ(frame->GetPaletteBar()->GetCurrentTool(), 1);
}

// Bars are made twice in a row and must not pile up: the frame's list may hold just one bar with
// the id 37. Indexes outside the bar slots, -1 for making and 4 for asking, give nullptr.
TEST_F(MainFrameWindow, BarsMadeAgainReplaceTheirSlots) {
  ASSERT_TRUE(frame->CreateBars());
  ASSERT_TRUE(frame->CreateBars());
  int standardBars = 0;
  for (CControlBar* bar : frame->GetControlBars())
    if (bar->GetDlgCtrlID() == 37) ++standardBars;
  EXPECT_EQ(standardBars, 1);
  EXPECT_EQ(app->CreateFrameToolBar(frame.get(), -1, frame.get()), nullptr);
  EXPECT_EQ(app->GetFloatingBar(4), nullptr);
}

TEST_F(MainFrameWindow, WithoutTheStandardBitmapTheBarsStop) {
  // Only bitmap 2891 is answered, with empty data; nullopt declines every other request, so the
  // failure comes from this one bitmap.
  pwresources::SetResourceHook([](const QString& type, int32_t number) -> std::optional<QByteArray> {
    if (type == QStringLiteral("BITMAP") && number == 2891) return QByteArray();
    return std::nullopt;
  });
  // An EXPECT and not an ASSERT: an ASSERT would leave the test here with the hook still
  // installed.
  EXPECT_FALSE(frame->CreateBars());
  // The hook must be gone before the bars are made again below, or that call would meet the empty
  // bitmap too.
  pwresources::SetResourceHook(nullptr);
  EXPECT_EQ(frame->GetPaletteBar()->IsWindow(), FALSE);  // destroyed first, not made again
  EXPECT_TRUE(frame->CreateBars());
}

// The step lies between 18 and 19: at 18 the bar is 4 higher than at 19. The menu is set again
// after each change of the unit, so that the height read belongs to that unit.
TEST_F(MainFrameWindow, MenuBarIsTallerWithASmallDialogUnit) {
  SetDialogBaseUnitY(19);
  frame->SetMenuBarMenu(0);
  const int tall = frame->GetMenuBar()->GetHeight();
  SetDialogBaseUnitY(18);
  frame->SetMenuBarMenu(0);
  EXPECT_EQ(frame->GetMenuBar()->GetHeight(), tall + 4);
  SetDialogBaseUnitY(0);
  EXPECT_EQ(frame->GetMenuBar()->GetDlgCtrlID(), 48815u);
}

// A menu given and taken back, as background editing does, leaves the menu bar where it was:
// above the tool bars, not in a row of its own below them.
TEST_F(MainFrameWindow, AMenuSwappedTwiceLeavesTheMenuBarInItsPlace) {
  ASSERT_TRUE(frame->CreateBars());
  frame->RecalcLayout();
  CControlBar* standard = frame->GetControlBar(37);
  ASSERT_NE(standard, nullptr);
  // The same widget is measured before and after, so the pointer has to stay valid through both
  // swaps.
  QWidget* menuBar = frame->GetMenuBar()->GetWidget();
  const int top = menuBar->geometry().top();
  // Without this starting order the last comparison would say nothing about the swaps.
  ASSERT_LT(top, standard->GetWidget()->geometry().top());
  CMenu other;
  ASSERT_TRUE(other.LoadMenu(327));
  HMENU replaced = 0;
  // Detach gives up the handle, so the local CMenu does not destroy on leaving the scope a menu
  // that the bar was given.
  frame->SetMenuBarMenu(other.Detach(), &replaced);
  frame->SetMenuBarMenu(replaced, nullptr);
  frame->RecalcLayout();
  EXPECT_EQ(menuBar->geometry().top(), top);
  EXPECT_LT(menuBar->geometry().top(), standard->GetWidget()->geometry().top());
}

TEST_F(MainFrameWindow, AGivenMenuReplacesTheDefaultOneAndHandsItBack) {
  const HMENU original = frame->GetMenuBar()->GetMenu();
  ASSERT_NE(original, 0u);
  CMenu other;
  ASSERT_TRUE(other.LoadMenu(327));
  const HMENU given = other.Detach();
  HMENU replaced = 0;
  EXPECT_TRUE(frame->SetMenuBarMenu(given, &replaced));
  EXPECT_EQ(replaced, original);
  EXPECT_EQ(frame->GetMenuBar()->GetMenu(), given);
  EXPECT_EQ(frame->GetMenuHandle(), given);
  // The default menu comes back; the frame's menu it replaced is the frame's to destroy.
  EXPECT_TRUE(frame->SetMenuBarMenu(0));
  EXPECT_NE(frame->GetMenuBar()->GetMenu(), given);
  EXPECT_NE(frame->GetMenuBar()->GetMenu(), 0u);
  // The handle is looked up first, as it may no longer have a menu; one that still exists is
  // destroyed here.
  if (CMenu* menu = CMenu::FromHandle(given)) menu->DestroyMenu();
  // A menu given over another given one destroys the first.
  CMenu first, second;
  ASSERT_TRUE(first.LoadMenu(327));
  ASSERT_TRUE(second.LoadMenu(327));
  const HMENU a = first.Detach(), b = second.Detach();
  frame->SetMenuBarMenu(a, &replaced);
  frame->SetMenuBarMenu(b, &replaced);
  EXPECT_EQ(CMenu::MenuOfHandle(a), nullptr);
  // The first menu is already destroyed, so the handle handed back serves for comparison only and
  // must not be used as a menu.
  EXPECT_EQ(replaced, a);
  EXPECT_EQ(frame->GetMenuBar()->GetMenu(), b);
}

TEST_F(MainFrameWindow, PaletteBarFloatsAndHidesOnKeyCodeOne) {
  CPaletteBar* palette = frame->GetPaletteBar();
  ASSERT_TRUE(palette->IsWindow());
  EXPECT_EQ(Send(PWM_FLOATPALETTE, 0, 0), 1);
  EXPECT_TRUE(palette->IsFloating());
  EXPECT_TRUE(palette->IsWindowVisible());
  Send(WM_KEYDOWN, 1, 0);
  EXPECT_FALSE(palette->IsWindowVisible());
  frame->DestroyPaletteBar();
  // The answer tells whether there was a bar to float: 1 above, 0 once the bar is destroyed. The
  // local pointer is not used after that.
  EXPECT_EQ(Send(PWM_FLOATPALETTE, 0, 0), 0);
}

TEST_F(MainFrameWindow, NoDefaultPrinterGivesLetterPaperAndWarnsOnce) {
  // Both calls run without a printer, the first with TRUE and the second with FALSE, and together
  // they may show one box.
  frame->hasPrinter = false;
  frame->UpdatePageSetupDefaults(TRUE);
  frame->UpdatePageSetupDefaults(FALSE);
  const RECT& paper = app->GetPaperRect();
  EXPECT_EQ((std::vector<LONG>{paper.left, paper.top, paper.right, paper.bottom}),
            (std::vector<LONG>{0, 0, 8000, 10000}));
  const RECT& margins = app->GetMarginsRect();
  EXPECT_EQ((std::vector<LONG>{margins.left, margins.top, margins.right, margins.bottom}),
            (std::vector<LONG>{250, 250, 250, 250}));
  EXPECT_EQ(app->GetMinMargins().left, 250);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Text(3489));
  EXPECT_FALSE(boxes[0].text.isEmpty());
  // The mask leaves out the button bits. MB_ICONERROR (0x10) would leave 0x10 and fail against
  // 0x30.
  EXPECT_EQ(boxes[0].type & MB_ICONWARNING, MB_ICONWARNING);

  frame->hasPrinter = true;
  frame->UpdatePageSetupDefaults(TRUE);
  // With a printer its own values replace the fallback ones, and the number of boxes stays at 1.
  EXPECT_EQ(app->GetPaperRect().right, 8500);
  EXPECT_EQ(app->GetMarginsRect().left, 500);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(MainFrameWindow, SettingsChangesOfWindowsRefreshThePageDefaults) {
  frame->hasPrinter = true;
  struct Case {
    const char* section;  // nullptr: none
    // The accepted names are all leading parts of "windows" in any letter case, the empty one
    // included. "WindowsX" runs on past it and "intl" differs from the start, so neither causes a
    // query.
    bool refreshed;
  } cases[] = {{nullptr, true}, {"", true}, {"win", true}, {"WINDOWS", true},
               {"Windows", true}, {"WindowsX", false}, {"intl", false}};
  for (const Case& c : cases) {
    const int before = frame->printerQueries;
    // lParam carries the address of a QString here, not of a character array, so the string has to
    // outlive the Send.
    QString section = c.section ? QString::fromLatin1(c.section) : QString();
    Send(WM_SETTINGCHANGE, 0, c.section ? reinterpret_cast<LPARAM>(&section) : 0);
    // The counter keeps growing over the cases, so the difference is checked: one query for a
    // refresh, none otherwise.
    EXPECT_EQ(frame->printerQueries - before, c.refreshed ? 1 : 0) << (c.section ? c.section : "none");
  }
}

TEST_F(MainFrameWindow, ASecondRestoredSizeOfTheSameSizeRepaints) {
  // Redraw messages still queued from the frame's creation would otherwise be counted below.
  pwmessages::ResetThreadQueue();
  // Counting also removes the messages, so each check sees only what the size message just before
  // it posted.
  const auto redraws = [this] {
    int n = 0;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, frame->m_hWnd, PWM_REDRAWFRAME, PWM_REDRAWFRAME, PM_REMOVE)) ++n;
    return n;
  };
  const LPARAM size = MAKELONG(640, 480);
  Send(WM_SIZE, SIZE_RESTORED, size);
  EXPECT_EQ(redraws(), 0);
  Send(WM_SIZE, SIZE_RESTORED, size);
  EXPECT_EQ(redraws(), 1);
  // A changed width is enough to make it a new size, although the height is still 480.
  Send(WM_SIZE, SIZE_RESTORED, MAKELONG(600, 480));
  EXPECT_EQ(redraws(), 0);
}

TEST_F(MainFrameWindow, SizingBarsKeepTheirStateWhenTheWindowGoes) {
  ASSERT_NE(frame->GetNavigatorBar(), nullptr);
  for (const char* name : {"DocNavigatorBar", "LibraryMgrBar"})
    pwprofile::DeleteProfileSection(frame->GetNavigatorBar()->StateSection(QString::fromLatin1(name)));
  frame->GetNavigatorBar()->Collapse(TRUE);
  // The section names are asked of the bars while they still have their windows; after
  // DestroyWindow only these strings are used.
  const QString navigator = frame->GetNavigatorBar()->StateSection(QStringLiteral("DocNavigatorBar"));
  const QString library = frame->GetLibraryMgrBar()->StateSection(QStringLiteral("LibraryMgrBar"));
  ASSERT_TRUE(frame->DestroyWindow());
  EXPECT_FALSE(pwprofile::ProfileEntries(navigator).isEmpty());
  EXPECT_FALSE(pwprofile::ProfileEntries(library).isEmpty());
}

// What an update handler decided.
struct FontItemUI : CCmdUI {
  // decided separates a handler that disabled the item from one that never spoke, since enabled is
  // false in both cases.
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    decided = true;
  }
  bool enabled = false;
  bool decided = false;
};

// The update request goes from the frame through the font bar to the target window as
// PWM_UPDATETEXTCMD, with the CCmdUI in wParam and the item number in lParam. When the target
// answers 0 the item must still be decided, as disabled.
TEST_F(MainFrameWindow, TheFontBarsItemsAskTheTextTargetThroughTheBarByTheirItemNumbers) {
  LRESULT answer = 1;
  LPARAM seen = -1;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != PWM_UPDATETEXTCMD) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    seen = lParam;
    // With the answer 0 this procedure leaves the item alone, so the decision then seen in the
    // test has to come from the program's side.
    if (answer) reinterpret_cast<CCmdUI*>(wParam)->Enable(TRUE);
    return answer;
  };
  const HWND target = pwmessages::CreateNativeWindow(spec);
  ASSERT_NE(target, 0u);
  CTextBar* bar = frame->GetTextBar();
  ASSERT_TRUE(bar->IsWindow());
  bar->SetTargetLookup([&] { return target; });
  // The item numbers do not follow the command ids: 32901 is item 0 and 32824 is item 1.
  const struct {
    UINT id;
    int item;
  } items[] = {{32899, 3}, {32901, 0}, {32902, 4}, {32903, 5}, {32904, 6},
               {32905, 7}, {32906, 8}, {32907, 2}, {32824, 1}};
  for (const auto& i : items) {
    for (const LRESULT a : {LRESULT(1), LRESULT(0)}) {
      answer = a;
      // -1 is no item number, while 0 is one, so a request that never arrives cannot pass as item
      // 0.
      seen = -1;
      FontItemUI ui;
      ui.m_nID = i.id;
      frame->OnCmdMsg(i.id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
      EXPECT_EQ(seen, i.item) << i.id;
      EXPECT_TRUE(ui.decided) << i.id;
      EXPECT_EQ(ui.enabled, a != 0) << i.id << " answer " << a;
    }
  }
  // The lookup captures a local by reference and names the target, so it is taken out before the
  // window is destroyed. The window goes before the test ends because its procedure refers to
  // locals as well.
  bar->SetTargetLookup(nullptr);
  pwmessages::DestroyWindow(target);
}

}  // namespace
}  // namespace pwframetest
