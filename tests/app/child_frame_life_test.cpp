// The document window's life around its view: captions kept active while the data window has the
// text, the view's first update activating both frames, the navigator item of each canvas, the
// layout window following the active document, the bar's hot images, and the ask-to-save of a
// frame that closes itself.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QMainWindow>

#include "app/child_frame.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/image_list.h"
#include "platform/win32/dialogs.h"
#include "tests/app/main_frame_fixture.h"
#include "ui/controls/chart_toolbar.h"
#include "core/command_locks.h"
#include "ui/format/palette_bar.h"
#include "objects/win_doc_bridge.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace pwframetest {
namespace {

// A document whose save the test answers.
class SaveDoc : public CPWDoc {
 public:
  BOOL DoFileSave() override {
    ++saves;
    return saveResult;
  }
  int saves = 0;
  BOOL saveResult = TRUE;
};

class ChildFrameLifeTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    doc = std::make_unique<SaveDoc>();
    doc->m_bAutoDelete = FALSE;
    doc->SetTitle(QStringLiteral("文書 1"));
    child = std::make_unique<CChildFrame>(frame.get());
    ASSERT_TRUE(child->Create(doc.get()));
    child->ActivateFrame();
    Pump();
  }
  void TearDown() override {
    child.reset();
    doc.reset();
    MainFrameTest::TearDown();
  }
  void Pump() {
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) pwmessages::DispatchMessage(&msg);
  }
  LRESULT SendChild(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return pwmessages::SendMessage(child->m_hWnd, message, wParam, lParam);
  }
  CPWView* View() { return dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()); }
  // The messages in [first, last] posted to hwnd, taken from the queue.
  std::vector<MSG> TakePosts(HWND hwnd, UINT first, UINT last) {
    std::vector<MSG> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, hwnd, first, last, PM_REMOVE)) out.push_back(msg);
    return out;
  }

  std::unique_ptr<SaveDoc> doc;
  std::unique_ptr<CChildFrame> child;
};

TEST_F(ChildFrameLifeTest, ActivationFromTheDataWindowKeepsTheCaptionActiveUntilTheFrameIsLeft) {
  child->ShowDataWindow(TRUE);
  Pump();
  DataWind* data = child->GetDataWindow();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->IsWindow());

  // An activation that does not come from the data window leaves the flag alone.
  SendChild(WM_MDIACTIVATE, 0, LPARAM(child->m_hWnd));
  EXPECT_FALSE(child->IsStayActive());

  frame->SetTextTargetDataWindow(data);
  ASSERT_TRUE(frame->IsTextTargetDataWindow());
  SendChild(WM_MDIACTIVATE, 0, LPARAM(child->m_hWnd));
  EXPECT_EQ(frame->GetTextTarget(), static_cast<CFrameWnd*>(child.get()));
  EXPECT_FALSE(frame->IsTextTargetDataWindow());
  EXPECT_TRUE(child->IsStayActive());
  EXPECT_TRUE(child->IsCaptionActive());
  // The system's request to draw it inactive is refused while the flag is set.
  EXPECT_EQ(SendChild(WM_NCACTIVATE, FALSE), TRUE);
  EXPECT_TRUE(child->IsCaptionActive());

  // Leaving the frame clears the flag: its caption is drawn inactive again.
  SendChild(WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
  EXPECT_FALSE(child->IsStayActive());
  SendChild(WM_NCACTIVATE, FALSE);
  EXPECT_FALSE(child->IsCaptionActive());
}

TEST_F(ChildFrameLifeTest, AnotherFramesActivationSwitchesTheZoomToolOffAndReleasesItsButton) {
  CChartToolBar* bar = child->GetChartToolBarIfAny();
  ASSERT_NE(bar, nullptr);
  QAction* zoom = bar->GetButtonAction(bar->CommandToIndex(kChartBarZoom));
  ASSERT_NE(zoom, nullptr);
  // Activated again from itself: the tool stays on and the button shows it.
  SetZoomToolMode(kZoomToolIn);
  SendChild(WM_MDIACTIVATE, WPARAM(child->m_hWnd), LPARAM(child->m_hWnd));
  EXPECT_EQ(GetZoomToolMode(), kZoomToolIn);
  EXPECT_TRUE(zoom->isChecked());
  // Activated from another window: the tool goes off, the button is released.
  SendChild(WM_MDIACTIVATE, 0, LPARAM(child->m_hWnd));
  EXPECT_EQ(GetZoomToolMode(), kZoomToolOff);
  EXPECT_FALSE(zoom->isChecked());
  SetZoomToolMode(kZoomToolOff);
}

TEST_F(ChildFrameLifeTest, ACaptionClickTakesTheTextBackFromTheDataWindowOnly) {
  child->ShowDataWindow(TRUE);
  Pump();
  DataWind* data = child->GetDataWindow();
  ASSERT_NE(data, nullptr);

  // Without the data window as the target the click changes nothing.
  frame->SetTextTarget(nullptr);
  SendChild(WM_NCLBUTTONDOWN, 2, 0);
  EXPECT_EQ(frame->GetTextTarget(), nullptr);
  EXPECT_FALSE(child->IsStayActive());

  frame->SetTextTargetDataWindow(data);
  SendChild(WM_NCLBUTTONDOWN, 2, 0);
  EXPECT_EQ(frame->GetTextTarget(), static_cast<CFrameWnd*>(child.get()));
  EXPECT_TRUE(child->IsStayActive());
  EXPECT_TRUE(child->IsCaptionActive());
  // The data window is shown again, as an activation with data shown does.
  EXPECT_TRUE(data->IsWindowVisible());
}

TEST_F(ChildFrameLifeTest, TheViewsFirstUpdateShowsTheMainFrameAndDrawsBothCaptionsActive) {
  CPWView* view = View();
  ASSERT_NE(view, nullptr);
  TakePosts(0, WM_NCPAINT, WM_NCACTIVATE);
  view->OnInitialUpdate();
  for (HWND hwnd : {frame->m_hWnd, child->m_hWnd}) {
    const std::vector<MSG> posts = TakePosts(hwnd, WM_NCPAINT, WM_NCACTIVATE);
    ASSERT_EQ(posts.size(), 2u) << "window " << hwnd;
    EXPECT_EQ(posts[0].message, WM_NCACTIVATE);
    EXPECT_EQ(posts[0].wParam, WPARAM(TRUE));
    EXPECT_EQ(posts[1].message, WM_NCPAINT);
    EXPECT_EQ(posts[1].wParam, WPARAM(1));
    pwmessages::SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
  }
  EXPECT_TRUE(frame->IsStayActive());
  EXPECT_TRUE(child->IsStayActive());
  EXPECT_TRUE(frame->IsCaptionActive());
  EXPECT_TRUE(child->IsCaptionActive());
  ASSERT_NE(frame->GetMainWindow(), nullptr);
  EXPECT_TRUE(frame->GetMainWindow()->isVisible());
  // Another program's activation lets the main caption go inactive.
  Send(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(frame->IsStayActive());
  Send(WM_NCACTIVATE, FALSE, 0);
  EXPECT_FALSE(frame->IsCaptionActive());
}

TEST_F(ChildFrameLifeTest, AnEmbeddedDocumentsFirstUpdateLeavesTheCaptionsAlone) {
  doc->SetEmbedded(TRUE);
  View()->OnInitialUpdate();
  EXPECT_TRUE(TakePosts(frame->m_hWnd, WM_NCPAINT, WM_NCACTIVATE).empty());
  EXPECT_TRUE(TakePosts(child->m_hWnd, WM_NCPAINT, WM_NCACTIVATE).empty());
  EXPECT_FALSE(child->IsStayActive());
  doc->SetEmbedded(FALSE);
}

TEST_F(ChildFrameLifeTest, EachCanvasIsAnnouncedToTheNavigatorWithItsOwnItem) {
  CPWView* view = View();
  PWNavigatorBar* navigator = frame->GetNavigatorBar();
  ASSERT_NE(navigator, nullptr);
  ASSERT_NE(navigator->m_hWnd, HWND(0));
  ASSERT_NE(navigator->GetSlidesTree(), nullptr);
  // The document is in the tree as a new document announces itself.
  DNDocumentEvent event;
  event.event = kDNDocNew;
  event.document = doc.get();
  const int32_t docId = GetNavItemId(kNavItemDocument, doc.get(), view, nullptr, nullptr, 0);
  pwmessages::SendMessage(navigator->m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(docId), reinterpret_cast<LPARAM>(&event));
  view->OnInitialUpdate();
  DNSlides* slides = navigator->GetSlidesTree();
  const int32_t first = GetNavItemId(kNavItemCanvas, doc.get(), view, view->GetCanvasBag(0), nullptr, 0);
  QTreeWidgetItem* firstItem = slides->FindItemByData(nullptr, first);
  ASSERT_NE(firstItem, nullptr);
  EXPECT_EQ(DNTreeBase::ItemRecord(firstItem->parent())->kind, kNavItemDocument);
  ASSERT_EQ(view->AddCanvas(FALSE), 1);
  const int32_t second = GetNavItemId(kNavItemCanvas, doc.get(), view, view->GetCanvasBag(1), nullptr, 0);
  EXPECT_NE(first, second);
  QTreeWidgetItem* secondItem = slides->FindItemByData(nullptr, second);
  ASSERT_NE(secondItem, nullptr);
  EXPECT_EQ(secondItem->parent(), firstItem->parent());
  EXPECT_EQ(slides->GetTree()->currentItem(), secondItem);
}

TEST(NavItemIds, TheSameItemKeepsItsIdAndOtherItemsGetOthers) {
  int bagA = 0, bagB = 0;
  CPWDoc docA, docB;
  // A registration finds a stored item only through the view that reported it.
  CView view;
  uint8_t canvas3[kNavRecordSize] = {}, canvas4[kNavRecordSize] = {};
  canvas3[kNavRecordIndexOffset] = 3;
  canvas4[kNavRecordIndexOffset] = 4;
  // A chart's change record of code 0 would make a new item each time.
  canvas3[0] = canvas4[0] = 2;
  const int32_t a = GetNavItemId(kNavItemCanvas, &docA, &view, &bagA, canvas3, 0);
  EXPECT_GT(a, 0);
  // A canvas item is its bag's, whatever the record holds.
  EXPECT_EQ(GetNavItemId(kNavItemCanvas, &docA, &view, &bagA, nullptr, 0), a);
  EXPECT_EQ(GetNavItemId(kNavItemCanvas, &docA, &view, &bagA, canvas4, 0), a);
  const int32_t others[] = {
      GetNavItemId(kNavItemCanvas, &docA, &view, &bagB, nullptr, 0),
      GetNavItemId(kNavItemCanvas, &docB, &view, &bagA, nullptr, 0),
      GetNavItemId(kNavItemBackground, &docA, &view, &bagA, nullptr, 0),
      GetNavItemId(kNavItemChart, &docA, &view, nullptr, canvas3, 0),
      GetNavItemId(kNavItemChart, &docA, &view, nullptr, canvas4, 0),
  };
  for (size_t i = 0; i < std::size(others); ++i) {
    EXPECT_NE(others[i], a) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(others[i], others[j]) << i << " " << j;
  }
  // A chart is keyed by its change record's canvas.
  EXPECT_EQ(GetNavItemId(kNavItemChart, &docA, &view, nullptr, canvas3, 0), others[3]);
}

// A view of the layout document that notes the changes it is told of.
class NotedLayoutView : public CView {
 public:
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(int(hint)); }
  std::vector<int> hints;
};

TEST_F(ChildFrameLifeTest, TheLayoutWindowFollowsTheActiveDocumentAndItsViewsAreRefreshed) {
  CDocManager manager;
  AddLayoutDocTemplates(&manager);
  CLayoutWindow* window = EnsureLayoutWindow();
  ASSERT_NE(window, nullptr);
  static PWWinDocBridge* bridge = nullptr;
  PWWinDocBridge own(doc.get());
  bridge = &own;
  DocShellSeam seam = DocShell();
  seam.makeLayoutDoc = [](CPWDoc*) -> void* { return OpenLayoutDocForBridge(bridge); };
  SetDocShellSeam(&seam);
  ASSERT_TRUE(doc->AttachLayoutDoc());
  CLytDoc* layoutDoc = CLytDoc::FromPointer(doc->GetDocLayoutDoc());
  ASSERT_NE(layoutDoc, nullptr);
  NotedLayoutView noted;
  layoutDoc->AddView(&noted);

  View()->OnInitialUpdate();
  EXPECT_EQ(noted.hints, std::vector<int>{0});

  ShowLayoutDocView(nullptr);
  SendChild(WM_MDIACTIVATE, 0, LPARAM(child->m_hWnd));
  EXPECT_EQ(window->GetActiveView(), layoutDoc->GetApplyView());
  // A deactivation does not change what the window shows.
  ShowLayoutDocView(nullptr);
  SendChild(WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
  EXPECT_TRUE(window->GetActiveView()->IsKindOf(RUNTIME_CLASS(CLytBlankView)));

  layoutDoc->RemoveView(&noted);
  SetDocShellSeam(nullptr);
  layoutDoc->OnCloseDocument();
  DestroyLayoutWindow();
}

TEST_F(ChildFrameLifeTest, MovingTheDataWindowsBottomPutsTheFloatingToolPaletteAside) {
  CPaletteBar* palette = frame->GetPaletteBar();
  ASSERT_TRUE(palette && palette->IsWindow());
  ASSERT_EQ(Send(PWM_FLOATPALETTE, 0, 0), 1);
  ASSERT_TRUE(palette->IsFloating());
  SetToolsEnabled(TRUE);
  child->ShowDataWindow(TRUE);
  Pump();
  // Only reporting the rectangle leaves the palette alone: nothing to show again.
  RECT out{};
  EXPECT_EQ(SendChild(PWM_DATAWINDOWBOTTOM, 0, reinterpret_cast<LPARAM>(&out)), 0);
  EXPECT_FALSE(palette->SyncFloatingState(1));
  // A move marks it hidden for the data window, so that the view's activation shows it again.
  const int32_t values[2] = {0, 500};
  EXPECT_EQ(SendChild(PWM_DATAWINDOWBOTTOM, reinterpret_cast<WPARAM>(values), 0), 1);
  EXPECT_TRUE(palette->SyncFloatingState(1));
}

TEST_F(ChildFrameLifeTest, TheChartBarHasHotImages) {
  CChartToolBar* bar = child->GetChartToolBarIfAny();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->GetHotImageList(), nullptr);
  ASSERT_NE(bar->GetImageList(), nullptr);
  EXPECT_EQ(bar->GetHotImageList()->GetImageCount(), bar->GetImageList()->GetImageCount());
}

TEST_F(ChildFrameLifeTest, AFrameClosingItselfAsksToSaveAModifiedDocument) {
  struct Case {
    const char* what;
    bool modified;
    int answer;
    BOOL saveResult;
    bool asked, closed;
    int saves;
  } cases[] = {
      {"unmodified", false, IDYES, TRUE, false, true, 0},
      {"discarded", true, IDNO, TRUE, true, true, 0},
      {"saved", true, IDYES, TRUE, true, true, 1},
      {"save failed", true, IDYES, FALSE, true, false, 1},
      {"cancelled", true, IDCANCEL, TRUE, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto caseDoc = std::make_unique<SaveDoc>();
    caseDoc->m_bAutoDelete = FALSE;
    caseDoc->SetTitle(QStringLiteral("文書 2"));
    caseDoc->saveResult = c.saveResult;
    auto frameOf = std::make_unique<CChildFrame>(frame.get());
    ASSERT_TRUE(frameOf->Create(caseDoc.get()));
    frameOf->ActivateFrame();
    Pump();
    caseDoc->SetModifiedFlag(c.modified ? TRUE : FALSE);
    std::vector<QString> asked;
    const int answer = c.answer;
    pwui::MessageBoxHook old = pwui::SetMessageBoxHook([&asked, answer](const pwui::MessageBoxRequest& r) {
      asked.push_back(r.text);
      return answer;
    });
    pwmessages::SendMessage(frameOf->m_hWnd, WM_CLOSE, 0, 0);
    pwui::SetMessageBoxHook(old);

    ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_TRUE(asked[0].contains(QStringLiteral("文書 2"))) << asked[0].toStdString();
    }
    EXPECT_EQ(caseDoc->saves, c.saves);
    EXPECT_EQ(frameOf->IsWindow() == FALSE, c.closed);
    if (!c.closed) {
      // A kept frame is not closing: it shows its data window again and keeps its text.
      EXPECT_FALSE(frameOf->IsClosing());
      EXPECT_EQ(frame->GetTextTarget(), static_cast<CFrameWnd*>(frameOf.get()));
      EXPECT_EQ(caseDoc->GetInPlaceLink().childFrame, static_cast<PWDocFrameWindow*>(frameOf.get()));
    } else {
      EXPECT_EQ(caseDoc->GetInPlaceLink().document, nullptr);
    }
    frameOf.reset();
    caseDoc.reset();
    Pump();
  }
}

}  // namespace
}  // namespace pwframetest
