// The document window's frame: its link in the document, its bar and view, the data window's
// place and its showing as the frame is minimised, restored and closed, the titles and tool tips,
// and the chart wizard command.
#include <gtest/gtest.h>

#include <QDir>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/messages/queue.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "tests/app/main_frame_fixture.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/tab_button.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "platform/file/data_folder.h"
#include "ui/wizard/chart_wizard.h"

namespace pwframetest {
namespace {

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// A frame whose view's background editing mode the test sets.
class TestChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
  bool backgroundView = false;

 protected:
  bool ViewInBackgroundMode() override { return backgroundView; }
};

class ChildFrameTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    doc = std::make_unique<CPWDoc>();
    doc->SetTitle(QStringLiteral("文書 1"));
    child = std::make_unique<TestChildFrame>(frame.get());
    ASSERT_TRUE(child->Create(doc.get()));
    child->ActivateFrame();
  }
  void TearDown() override {
    child.reset();
    doc.reset();
    pwscreen::ResetScreen();
    MainFrameTest::TearDown();
  }
  LRESULT SendChild(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return pwmessages::SendMessage(child->m_hWnd, message, wParam, lParam);
  }
  // Runs the posted messages (35788 to the main frame, 35781 and 36170 to the frame).
  void Pump() {
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) pwmessages::DispatchMessage(&msg);
  }
  bool DataVisible() { return child->GetDataWindow() && child->GetDataWindow()->IsWindowVisible(); }

  std::unique_ptr<CPWDoc> doc;
  std::unique_ptr<TestChildFrame> child;
};

TEST_F(ChildFrameTest, LinkNamesDocumentAndFrameAndIsClearedWhenTheFrameGoes) {
  const InPlaceLink& link = doc->GetInPlaceLink();
  EXPECT_EQ(link.document, doc.get());
  EXPECT_EQ(link.childFrame, static_cast<PWDocFrameWindow*>(child.get()));
  EXPECT_EQ(link.mainWnd, static_cast<void*>(frame.get()));
  DocFrameLink* asked = nullptr;
  EXPECT_EQ(SendChild(PWM_GETFRAMELINK, reinterpret_cast<WPARAM>(&asked)), 1);
  EXPECT_EQ(asked, &doc->InPlace());
  EXPECT_EQ(SendChild(PWM_GETFRAMELINK, 0), 0);

  // The frame sits in the main frame's MDI area with its view and its "文書" bar at the top.
  ASSERT_NE(child->GetSubWindow(), nullptr);
  EXPECT_EQ(child->GetSubWindow()->mdiArea(), frame->GetMdiArea());
  EXPECT_EQ(child->GetSubWindow()->windowTitle(), QStringLiteral("文書 1"));
  auto* view = dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsWindow());
  EXPECT_EQ(view->GetParentFrame(), static_cast<PWDocFrameWindow*>(child.get()));
  EXPECT_EQ(child->GetActiveView(), static_cast<PWDocViewWindow*>(view));
  CChartToolBar* bar = child->GetChartToolBarIfAny();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindow());
  EXPECT_EQ(bar->GetDlgCtrlID(), kChartToolBarId);
  EXPECT_EQ(bar->GetWindowText(), QStringLiteral("文書"));
  EXPECT_EQ(bar->GetDockBarId(), UINT(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(bar->GetDockingStyle(), CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  EXPECT_NE(bar->GetDropDownMenu(kChartBarZoom), nullptr);
  EXPECT_NE(bar->GetDropDownMenu(kChartBarAxes), nullptr);
  // Axis settings and chart options open their menus from the whole button, zoom from its arrow.
  auto popupMode = [bar](UINT id) {
    auto* button = qobject_cast<QToolButton*>(
        bar->GetToolBar()->widgetForAction(bar->GetButtonAction(bar->CommandToIndex(id))));
    return button ? int(button->popupMode()) : -1;
  };
  EXPECT_EQ(popupMode(kChartBarZoom), int(QToolButton::MenuButtonPopup));
  EXPECT_EQ(popupMode(kChartBarAxes), int(QToolButton::InstantPopup));
  EXPECT_EQ(popupMode(kChartBarOptions), int(QToolButton::InstantPopup));
  EXPECT_EQ(frame->MDIGetActive(), static_cast<CMDIChildWnd*>(child.get()));

  child->DestroyWindow();
  EXPECT_EQ(link.document, nullptr);
  EXPECT_EQ(link.childFrame, nullptr);
  EXPECT_EQ(child->GetChartToolBarIfAny(), nullptr);
  EXPECT_EQ(doc->GetViewCount(), 0);
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

TEST(DataWindowPlaceTable, StartsRightAndBelowAndStaysInsideTheWorkAreaAndTheScreenShare) {
  struct Case {
    RECT client;
    bool workKnown;
    RECT work;
    int screenW, screenH;
    RECT expected;
  } cases[] = {
      // 500 x 400 at (0, 0): left 300, top 80; w = max(100, 200), h = 320 / 4; then cut to 30 %
      // of 1080 (324) at the top.
      {{0, 0, 500, 400}, true, {0, 0, 1920, 1040}, 1920, 1080, {300, 156, 700, 480}},
      // Past the work area on both sides, then cut to 40 % of 1024 (409) and 30 % of 768 (230).
      {{0, 0, 1000, 700}, true, {0, 0, 1024, 728}, 1024, 768, {615, 498, 1024, 728}},
      // Past the work area's right and bottom edges: moved back inside, size kept.
      {{600, 500, 1000, 700}, true, {0, 0, 1024, 728}, 1024, 768, {664, 528, 1024, 728}},
      // Without a work area nothing moves it back.
      {{600, 500, 1000, 700}, false, {}, 1024, 768, {840, 540, 1200, 740}},
      // A narrow client still gets 200 pixels more.
      {{10, 10, 110, 210}, true, {0, 0, 1920, 1040}, 1920, 1080, {70, 50, 310, 250}},
  };
  for (const Case& c : cases) {
    const RECT r = DataWindowPlace(c.client, c.workKnown ? &c.work : nullptr, c.screenW, c.screenH);
    EXPECT_EQ(r.left, c.expected.left) << c.client.left << "," << c.client.right;
    EXPECT_EQ(r.top, c.expected.top) << c.client.left << "," << c.client.right;
    EXPECT_EQ(r.right, c.expected.right) << c.client.left << "," << c.client.right;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.client.left << "," << c.client.right;
    EXPECT_LE(r.right - r.left, int(c.screenW * 0.4));
    EXPECT_LE(r.bottom - r.top, int(c.screenH * 0.3));
  }
}

TEST_F(ChildFrameTest, DataWindowIsAToolWindowWithTheGridPlacedOverTheFrame) {
  pwscreen::VirtualScreen screen = pwscreen::MakeScreen(800, 600, 32);
  screen.workArea = RECT{0, 0, 800, 560};
  pwscreen::SetScreen(screen);
  child->ShowDataWindow(TRUE);
  Pump();
  DataWind* data = child->GetDataWindow();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(pwmessages::GetClassName(data->m_hWnd), QStringLiteral("EfxData"));
  EXPECT_EQ(data->GetDlgCtrlID(), 1066u);
  // It holds the document's grid in its window, which the frame hands out.
  ASSERT_NE(data->GetGridCtl(), nullptr);
  EXPECT_EQ(pwmessages::GetParent(data->GetGridCtl()->GetSafeHwnd()), data->m_hWnd);
  EXPECT_EQ(child->GetDataGrid(), data->GetGridCtl());
  ASSERT_NE(child->GetGridWindow(), nullptr);
  EXPECT_EQ(child->GetGridWindow()->DataMgrGrid(), static_cast<PWDataMgrGrid*>(data->GetGridCtl()));
  EXPECT_EQ(data->GetTargetFrame(), static_cast<CFrameWnd*>(child.get()));
  EXPECT_TRUE(data->IsWindowVisible());
  EXPECT_TRUE(child->IsDataShown());
  EXPECT_TRUE(child->GetChartToolBarIfAny()->GetDataButtonState());
  // Its place: the rule of the table above within this screen.
  RECT placed{};
  data->GetWindowRect(&placed);
  EXPECT_LE(placed.right, 800);
  EXPECT_LE(placed.bottom, 560);
  EXPECT_LE(placed.right - placed.left, 320);
  EXPECT_LE(placed.bottom - placed.top, 180);
  // The title, from the document's.
  EXPECT_EQ(data->GetWindowText(), QStringLiteral("データ : 文書 1"));

  // Moved to a rectangle partly off the screen: kept on it.
  RECT to{-30, 590, 0, 0};
  EXPECT_EQ(SendChild(PWM_MOVEDATAWINDOW, reinterpret_cast<WPARAM>(&to)), 1);
  RECT moved{};
  data->GetWindowRect(&moved);
  EXPECT_EQ(moved.left, 0);
  EXPECT_EQ(moved.bottom, 600);
  EXPECT_EQ(SendChild(PWM_MOVEDATAWINDOW, 0), 0);
}

TEST_F(ChildFrameTest, MinimisingHidesTheDataWindowRestoringShowsItAndAClosingFrameNeverShowsIt) {
  SendChild(WM_COMMAND, kCommandToggleData, 0);
  Pump();
  ASSERT_TRUE(DataVisible());
  SendChild(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(DataVisible());
  EXPECT_TRUE(child->IsDataShown());
  SendChild(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(DataVisible());
  SendChild(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(DataVisible());

  // Deactivated and activated again: hidden, then shown.
  SendChild(WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
  EXPECT_FALSE(DataVisible());
  SendChild(WM_MDIACTIVATE, 0, LPARAM(child->m_hWnd));
  EXPECT_TRUE(DataVisible());

  // Data off: hidden, the flag and the bar's button follow.
  SendChild(WM_COMMAND, kCommandToggleData, 0);
  EXPECT_FALSE(DataVisible());
  EXPECT_FALSE(child->IsDataShown());
  EXPECT_FALSE(child->GetChartToolBarIfAny()->GetDataButtonState());
  SendChild(WM_COMMAND, kCommandToggleData, 0);
  ASSERT_TRUE(DataVisible());

  // A frame being closed: activation leaves the data window hidden.
  SendChild(WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
  ASSERT_FALSE(DataVisible());
  {
    // WM_CLOSE on a frame whose document has another view closes only the frame.
    auto other = std::make_unique<CPWView>();
    doc->AddView(other.get());
    SendChild(WM_CLOSE);
    EXPECT_FALSE(child->IsWindow());
    EXPECT_EQ(doc->GetInPlaceLink().childFrame, nullptr);
    doc->RemoveView(other.get());
  }
}

TEST_F(ChildFrameTest, ClosingFlagStopsActivationFromShowingData) {
  SendChild(WM_COMMAND, kCommandToggleData, 0);
  Pump();
  SendChild(WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
  ASSERT_FALSE(DataVisible());
  child->SetClosingFlag(TRUE);
  SendChild(WM_MDIACTIVATE, 0, LPARAM(child->m_hWnd));
  EXPECT_FALSE(DataVisible());
  EXPECT_TRUE(child->IsDataShown());
}

TEST_F(ChildFrameTest, BackgroundTitleSuffixReachesTheMainCaptionWhileMaximised) {
  const QString suffix = QStringLiteral("  (背景 : Slide A)");
  EXPECT_FALSE(child->SetBackgroundMode(TRUE, QStringLiteral("Slide A")));
  EXPECT_EQ(child->GetCaptionSuffix(), suffix);
  EXPECT_EQ(child->GetWindowText(), QStringLiteral("文書 1") + suffix);
  EXPECT_EQ(child->GetSubWindow()->windowTitle(), QStringLiteral("文書 1") + suffix);
  EXPECT_EQ(child->GetCurrentToolBar(), child->GetBackgroundsToolBarIfAny());

  SendChild(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(GetMainCaptionSuffix(), suffix);
  EXPECT_TRUE(frame->Window()->windowTitle().endsWith(suffix));
  SendChild(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(GetMainCaptionSuffix(), QString());
  EXPECT_FALSE(frame->Window()->windowTitle().contains(suffix));

  SendChild(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(child->SetBackgroundMode(FALSE, QString()));
  EXPECT_EQ(child->GetCaptionSuffix(), QString());
  EXPECT_EQ(child->GetWindowText(), QStringLiteral("文書 1"));
  EXPECT_FALSE(frame->Window()->windowTitle().contains(suffix));
}

TEST_F(ChildFrameTest, ReadOnlyNoticeMarksTheTitleAndNamesTheReason) {
  struct Case {
    WPARAM inUse;
    int message;
  } cases[] = {{1, 3493}, {0, 3592}};
  for (const Case& c : cases) {
    doc->SetTitle(QStringLiteral("T"));
    boxes.clear();
    EXPECT_EQ(SendChild(PWM_READONLYNOTICE, c.inUse), 1);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("T [読み取り専用]"));
    EXPECT_EQ(child->GetWindowText(), QStringLiteral("T [読み取り専用]"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(c.message));
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
  }
}

TEST_F(ChildFrameTest, DataTitleCutsTheDocumentTitleBeforeItsLastDot) {
  child->ShowDataWindow(TRUE);
  Pump();
  struct Case {
    const char16_t* title;
    const char16_t* shown;
  // The document's title comes without its extension; the caption cuts what is left once more.
  } cases[] = {{u"report.v2.pw7", u"データ : report"}, {u"売上", u"データ : 売上"}, {u".pw7", u"データ : "}};
  for (const Case& c : cases) {
    doc->SetTitle(QString::fromUtf16(c.title));
    EXPECT_EQ(SendChild(PWM_REFRESHDATACAPTION), 1);
    EXPECT_EQ(child->GetDataWindow()->GetWindowText(), QString::fromUtf16(c.shown));
  }
  // While a user exception shuts documents down the title stays.
  app->m_bDocShutdown = TRUE;
  doc->SetTitle(QStringLiteral("other.pw7"));
  EXPECT_EQ(SendChild(PWM_REFRESHDATACAPTION), 1);
  EXPECT_EQ(child->GetDataWindow()->GetWindowText(), QStringLiteral("データ : "));
  app->m_bDocShutdown = FALSE;
}

TEST_F(ChildFrameTest, BackgroundModeToolTipsReadAsTheBackgroundOnes) {
  auto tip = [](int id) {
    const QString text = Text(id);
    return text.mid(text.indexOf(u'\n') + 1);
  };
  struct Case {
    UINT id;
    int inBackgrounds;  // the string whose tip is shown in background mode
  } cases[] = {{32884, 32887}, {32885, 32888}, {32870, 3625}, {32897, 32881}, {32835, 32835}};
  for (const Case& c : cases) {
    child->backgroundView = false;
    EXPECT_EQ(child->GetToolTipText(c.id), tip(int(c.id))) << c.id;
    child->backgroundView = true;
    EXPECT_EQ(child->GetToolTipText(c.id), tip(c.inBackgrounds)) << c.id;
    EXPECT_FALSE(child->GetToolTipText(c.id).isEmpty()) << c.id;
  }
}

// The program's wizard, its making counted and its launch kept.
int g_wizardsMade = 0;
ChartWizardParams g_wizardParams;
PWChartWizard* MakeCounted(const ChartWizardParams& params) {
  ++g_wizardsMade;
  g_wizardParams = params;
  return MakePWChartWizard(params);
}

TEST_F(ChildFrameTest, WizardCommandLocksOnlyWhenAWizardExists) {
  UnlockCommands(0xFFFFFFFFu);
  SetChartWizardMaker(nullptr);
  SendChild(WM_COMMAND, kCommandChartWizard, 0);
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);
  EXPECT_EQ(child->GetChartWizard(), nullptr);
  // The Data command ran first.
  EXPECT_TRUE(child->IsDataShown());

  g_wizardsMade = 0;
  SetChartWizardMaker(&MakeCounted);
  SendChild(WM_COMMAND, kCommandChartWizard, 0);
  PWChartWizard* wizard = child->GetChartWizard();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(g_wizardsMade, 1);
  EXPECT_EQ(GetDisabledUIFeatures(), 0xFFFFFFFFu);
  EXPECT_TRUE(g_wizardParams.optionsPath.endsWith(QStringLiteral("PWWzds.wzp")));
  EXPECT_EQ(g_wizardParams.definitionName, QStringLiteral("PWChartWizard.wzd"));
  EXPECT_EQ(g_wizardParams.captionId, 929u);
  EXPECT_EQ(g_wizardParams.parent, static_cast<CFrameWnd*>(child.get()));
  EXPECT_EQ(g_wizardParams.firstPage, 0);

  EXPECT_EQ(g_wizardParams.grid, child->GetDataGrid());
  EXPECT_EQ(g_wizardParams.optionsPath, QDir(pwfile::DataFolder()).filePath(QStringLiteral("PWWzds.wzp")));

  // A second command only shows it; the locked commands go straight to the handler.
  ASSERT_NE(wizard->GetSafeWidget(), nullptr);
  wizard->GetSafeWidget()->hide();
  child->OnChartWizard();
  EXPECT_EQ(g_wizardsMade, 1);
  EXPECT_TRUE(wizard->GetSafeWidget()->isVisible());
  EXPECT_EQ(child->GetChartWizard(), wizard);

  // The wizard clears the frame's slot when it goes; its finish unlocks.
  delete wizard;
  EXPECT_EQ(child->GetChartWizard(), nullptr);
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);
  SetChartWizardMaker(nullptr);
}

TEST_F(ChildFrameTest, CommandsAreGreyWhileTheDocumentCommandsAreLocked) {
  class State : public CCmdUI {
   public:
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = -1;
    int checked = -1;
  };
  for (const uint32_t mask : {0u, 0x1u, 0x100u}) {
    UnlockCommands(0xFFFFFFFFu);
    LockCommands(mask);
    for (const UINT id : {kCommandChartWizard, kCommandToggleData}) {
      State state;
      state.m_nID = id;
      EXPECT_TRUE(child->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr));
      EXPECT_EQ(state.enabled, (mask & 0xFF) == 0) << id << " " << mask;
      if (id == kCommandToggleData) {
        EXPECT_EQ(state.checked, 0);
      }
    }
  }
  UnlockCommands(0xFFFFFFFFu);
}

TEST_F(ChildFrameTest, ZoomShownAndUnitsAreRelayed) {
  const double zoom = 1.5;
  EXPECT_EQ(SendChild(PWM_ZOOMSHOWN, 0, reinterpret_cast<LPARAM>(&zoom)), 1);
  EXPECT_EQ(SendChild(PWM_SHOWUNITS, 1, 2), 1);
  EXPECT_EQ(frame->GetUnits(), 2);
  EXPECT_EQ(SendChild(PWM_NEWDOCFRAME, WPARAM(-1), 0), 1);
}

TEST_F(ChildFrameTest, FirstShowingFillsTheMdiArea) {
  Pump();
  QMdiSubWindow* sub = child->GetSubWindow();
  QMdiArea* area = frame->GetMdiArea();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->pos(), QPoint(1, 1));
  EXPECT_EQ(sub->width(), area->viewport()->width() - 6);
  EXPECT_EQ(sub->height(), area->viewport()->height() - 6);
  const SIZE min = child->GetMinTrackSize();
  EXPECT_GT(min.cx, 0);
  EXPECT_GT(min.cy, 0);
}

// The frame's window stands where the frame's widget stands, as the sub window is moved and
// sized in the area: the visible part of the page is read from the frame's client area.
TEST_F(ChildFrameTest, TheFramesWindowFollowsItsSubWindow) {
  Pump();
  QMdiSubWindow* sub = child->GetSubWindow();
  ASSERT_NE(sub, nullptr);
  QWidget* widget = sub->widget();
  ASSERT_NE(widget, nullptr);
  // Qt tells a hidden widget nothing of its new geometry until it shows.
  widget->window()->show();
  Pump();
  const struct {
    const char* name;
    QRect place;  // in the area
  } cases[] = {{"moved", QRect(40, 30, 420, 300)}, {"sized", QRect(40, 30, 500, 360)}, {"both", QRect(5, 60, 380, 280)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sub->setGeometry(c.place);
    Pump();
    RECT client{};
    ASSERT_TRUE(pwmessages::GetClientRect(child->m_hWnd, &client));
    EXPECT_EQ(client.right, widget->width());
    EXPECT_EQ(client.bottom, widget->height());
    POINT origin{0, 0};
    ASSERT_TRUE(pwmessages::ClientToScreen(child->m_hWnd, &origin));
    EXPECT_EQ(QPoint(origin.x, origin.y), widget->mapToGlobal(QPoint(0, 0)));
  }
}

TEST_F(ChildFrameTest, FileNewOpensAChildFrameWithTheView) {
  CPWMainDocTemplate docTemplate(34);
  CDocument* made = docTemplate.OpenDocumentFile(nullptr, TRUE);
  ASSERT_NE(made, nullptr);
  auto* pwdoc = dynamic_cast<CPWDoc*>(made);
  ASSERT_NE(pwdoc, nullptr);
  auto* made_frame = dynamic_cast<CChildFrame*>(pwdoc->GetInPlaceLink().childFrame);
  ASSERT_NE(made_frame, nullptr);
  EXPECT_TRUE(made_frame->IsWindow());
  EXPECT_EQ(made_frame->GetWindowText(), made->GetTitle());
  auto* view = dynamic_cast<CPWView*>(made_frame->CFrameWnd::GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(made_frame->GetChartToolBarIfAny(), nullptr);
  // One canvas window at (17, 17), both rulers and the corner button.
  ASSERT_EQ(view->GetListLength(), 1);
  CDrawingWnd* canvas = view->GetCanvasWndAt(0);
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->GetWidget(), nullptr);
  EXPECT_EQ(canvas->GetWidget()->pos(), QPoint(17, 17));
  EXPECT_TRUE(view->GetVertRuler()->IsWindow());
  EXPECT_TRUE(view->GetHorzRuler()->IsWindow());
  EXPECT_TRUE(view->GetCornerButton()->IsWindow());
  // Closing the frame closes its document; the frame goes once the loop runs.
  made_frame->m_bAutoDelete = FALSE;
  pwmessages::SendMessage(made_frame->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(docTemplate.GetDocumentCount(), 0);
  delete made_frame;
}


TEST_F(ChildFrameTest, ActivatingAnotherFrameHidesTheFirstOnesDataAndMovesTheTextTarget) {
  SendChild(WM_COMMAND, kCommandToggleData, 0);
  Pump();
  ASSERT_TRUE(DataVisible());
  EXPECT_EQ(frame->GetTextTarget(), static_cast<CFrameWnd*>(child.get()));

  CPWDoc second;
  second.SetTitle(QStringLiteral("文書 2"));
  TestChildFrame other(frame.get());
  ASSERT_TRUE(other.Create(&second));
  other.ActivateFrame();
  EXPECT_EQ(frame->MDIGetActive(), static_cast<CMDIChildWnd*>(&other));
  EXPECT_EQ(frame->GetTextTarget(), static_cast<CFrameWnd*>(&other));
  EXPECT_FALSE(DataVisible());
  EXPECT_TRUE(child->IsDataShown());
  // The deactivated frame's bar is hidden, the active one's shown.
  EXPECT_FALSE(child->GetChartToolBarIfAny()->GetWidget()->isVisibleTo(child->GetMainWindow()));
  EXPECT_TRUE(other.GetChartToolBarIfAny()->GetWidget()->isVisibleTo(other.GetMainWindow()));

  child->ActivateFrame();
  EXPECT_EQ(frame->MDIGetActive(), static_cast<CMDIChildWnd*>(child.get()));
  EXPECT_TRUE(DataVisible());
  other.DestroyWindow();
}


TEST_F(ChildFrameTest, DataWindowBottomMovesItAndReportsItsRectangle) {
  RECT out{1, 2, 3, 4};
  EXPECT_EQ(SendChild(PWM_DATAWINDOWBOTTOM, 0, reinterpret_cast<LPARAM>(&out)), 0);
  EXPECT_EQ(out.right - out.left, 0);  // emptied without a data window
  child->ShowDataWindow(TRUE);
  Pump();
  RECT before{};
  child->GetDataWindow()->GetWindowRect(&before);
  EXPECT_EQ(SendChild(PWM_DATAWINDOWBOTTOM, 0, reinterpret_cast<LPARAM>(&out)), 0);
  EXPECT_EQ(out.left, before.left);
  EXPECT_EQ(out.bottom, before.bottom);
  const int32_t values[2] = {0, 400};
  EXPECT_EQ(SendChild(PWM_DATAWINDOWBOTTOM, reinterpret_cast<WPARAM>(values), 0), 1);
  RECT after{};
  child->GetDataWindow()->GetWindowRect(&after);
  EXPECT_EQ(after.bottom, 400);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(after.left, before.left);
}

TEST_F(ChildFrameTest, BarsAreDestroyedOnceAndMadeAgainOnUse) {
  EXPECT_TRUE(child->DestroyChartToolBar());
  EXPECT_FALSE(child->DestroyChartToolBar());
  EXPECT_FALSE(child->DestroyBackgroundsToolBar());
  CChartToolBar* bar = child->GetChartToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindow());
  CChartToolBar* backgrounds = child->GetBackgroundsToolBar();
  ASSERT_NE(backgrounds, nullptr);
  EXPECT_TRUE(backgrounds->IsBackgroundsVariant());
  EXPECT_EQ(backgrounds->GetDlgCtrlID(), kBackgroundsToolBarId);
  EXPECT_EQ(backgrounds->GetWindowText(), QStringLiteral("背景の編集"));
  EXPECT_NE(backgrounds->GetDropDownMenu(kChartBarZoom), nullptr);
  EXPECT_EQ(backgrounds->CommandToIndex(kChartBarData), -1);
  EXPECT_TRUE(child->DestroyBackgroundsToolBar());
}

}  // namespace
}  // namespace pwframetest
