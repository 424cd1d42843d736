// The document view's canvas and display commands in the program started as pw7 starts, chosen on
// the real menus and the chart tool bar with the mouse: the zoom presets and the fit to the
// window, the grid toggle, adding and deleting canvases, the display switches, the canvas name
// dialog, and the messages through which other windows reach the view.
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "core/port_links.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/slide_title_dlg.h"
#include "core/view_messages.h"
#include "views/rulers_grid_dlg.h"
#include "core/command_locks.h"
#include "ui/controls/mdi_client.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/menu_button.h"

#include <QContextMenuEvent>
#include <QTimer>
#include "platform/resources/string_table.h"
#include "ui/format/palette_bar.h"
#include "document/doc_windows.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/navigator_bar.h"
#include "ui/controls/pw_ruler.h"

#include <tuple>

namespace {

using pwtest::StartedProgramMenus;

const QString kView = QStringLiteral("表示");
const QString kInsert = QStringLiteral("挿入");
const QString kEdit = QStringLiteral("編集");
const QString kZoom = QStringLiteral("ズーム");

class ViewCommandsLive : public StartedProgramMenus {
 protected:
  // Canvases added with 挿入 › キャンバス until the view has count.
  bool AddCanvasesUpTo(int count) {
    while (view_->GetCanvasCount() < count)
      if (!Choose(kInsert, 32870)) return false;
    return view_->GetCanvasCount() == count;
  }
  Handle Record() { return doc_->GetDocRecord(); }
};

// A window that takes select-all while it is the data window target, as the data sheet does.
class FakeDataTarget : public CWnd {
 public:
  FakeDataTarget() {
    pwmessages::WindowSpec spec;
    spec.className = QStringLiteral("FakeDataTarget");
    spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    m_hWnd = pwmessages::CreateNativeWindow(spec);
  }
  ~FakeDataTarget() override {
    if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
  }
  void OnSelectAll() { ++selectAll; }
  int selectAll = 0;

 protected:
  const CommandMap* GetCommandMap() const override {
    static const CommandMap map = [] {
      CommandMap m;
      m.OnCommand(57642, &FakeDataTarget::OnSelectAll);
      return m;
    }();
    return &map;
  }
};

// 表示 › ズーム: each preset posts the new and the current percentage to the frame, which zooms the
// canvas; with the data window as the text target the presets are grey, and a command that the
// data window takes reaches it first.
TEST_F(ViewCommandsLive, ZoomPresetsZoomTheCanvasAndGreyForTheDataWindow) {
  ASSERT_TRUE(StartWithSample());
  const struct {
    UINT id;
    double zoom;
  } presets[] = {{32936, 0.33}, {32938, 0.66}, {32940, 1.0}, {32943, 4.0}, {32935, 0.25}};
  // What the frame is told: the new and the current percentage.
  const HWND owner = view_->GetOwnerHwnd();
  std::vector<std::pair<WPARAM, LPARAM>> posted;
  pwmessages::WindowProc original = pwmessages::SetWindowProc(owner, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PWM_ZOOMCHANGE) posted.emplace_back(w, l);
    return original(h, m, w, l);
  });
  WPARAM current = 100;
  for (const auto& p : presets) {
    SCOPED_TRACE(p.id);
    posted.clear();
    ASSERT_TRUE(Choose(kView, p.id, kZoom));
    EXPECT_NEAR(Wnd()->GetZoom(), p.zoom, 1e-9);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(WPARAM(int(p.zoom * 100)), LPARAM(current)));
    current = WPARAM(int(p.zoom * 100));
  }
  pwmessages::SetWindowProc(owner, original);
  FakeDataTarget data;
  ASSERT_TRUE(pwmessages::IsWindow(data.m_hWnd));
  Main()->SetTextTargetDataWindow(&data);
  EXPECT_FALSE(StateOf(kView, 32936, kZoom).enabled);
  EXPECT_FALSE(StateOf(kView, 32944, kZoom).enabled);
  EXPECT_FALSE(StateOf(kInsert, 32870).enabled) << "new canvas";
  ASSERT_TRUE(Choose(kEdit, 57642));
  EXPECT_EQ(data.selectAll, 1);
  Main()->SetTextTargetDataWindow(nullptr);
  EXPECT_TRUE(StateOf(kView, 32936, kZoom).enabled);
}

// The fit to the window: the page (thousandths of an inch at the screen's resolution) against the
// client area beside the rulers, clamped to 25 % and 400 %; a page under a pixel fits at 100 %.
TEST_F(ViewCommandsLive, FitToWindowIsClampedAndAPageUnderAPixelFitsAtOneHundredPercent) {
  ASSERT_TRUE(StartWithSample());
  CDrawingWnd* wnd = Wnd();
  const SIZE page = wnd->GetPageSize();
  ASSERT_GT(page.cx, 0);
  struct Case {
    const char* what;
    SIZE page;
    QSize window;
    double zoom;
  };
  const Case cases[] = {
      {"a tiny window", page, QSize(120, 100), 0.25},
      {"a huge window on a small page", SIZE{100, 100}, QSize(1200, 1000), 4.0},
      {"a page under a pixel", SIZE{5, 5}, QSize(600, 500), 1.0},
  };
  QWidget* sub = view_->GetWidget();
  while (sub && !qobject_cast<QMdiSubWindow*>(sub)) sub = sub->parentWidget();
  ASSERT_NE(sub, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wnd->SetPageSize(c.page.cx, c.page.cy, FALSE);
    sub->showNormal();
    sub->resize(c.window);
    Settle();
    EXPECT_DOUBLE_EQ(view_->FitToWindowZoom(), c.zoom);
  }
  wnd->SetPageSize(page.cx, page.cy, FALSE);
  Settle();
  ASSERT_TRUE(Choose(kView, 32944, kZoom));
  EXPECT_NEAR(Wnd()->GetZoom(), view_->FitToWindowZoom(), 0.011);
}

// The grid button of the chart tool bar flips each canvas's own grid, so that two canvases that
// differed stay opposite.
TEST_F(ViewCommandsLive, TheGridButtonFlipsEachCanvasItsOwnWay) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(AddCanvasesUpTo(2));
  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  first->SetGridShown(TRUE, FALSE);
  second->SetGridShown(FALSE, FALSE);
  ASSERT_TRUE(ClickChartBarButton(2133));
  EXPECT_FALSE(first->IsGridShown());
  EXPECT_TRUE(second->IsGridShown());
  ASSERT_TRUE(ClickChartBarButton(2133));
  EXPECT_TRUE(first->IsGridShown());
  EXPECT_FALSE(second->IsGridShown());
  const BOOL snap = first->IsSnapToGrid();
  ASSERT_TRUE(ClickChartBarButton(2134));
  EXPECT_NE(first->IsSnapToGrid(), snap);
}

// 挿入 › キャンバスの削除 asks string 4299 and, on Yes, deletes the current canvas and makes the one
// before it current (the first when it was the first); No keeps it, and the last canvas is never
// deleted.
TEST_F(ViewCommandsLive, DeletingACanvasAsksAndMakesTheOneBeforeItCurrent) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(AddCanvasesUpTo(5));
  const struct {
    int current;
    int becomes;
  } cases[] = {{3, 2}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    view_->SetCurrentCanvas(short(c.current));
    CDrawingWnd* deleted = view_->GetCanvasWndAt(c.current);
    CDrawingWnd* next = view_->GetCanvasWndAt(c.becomes == c.current ? c.current + 1 : c.becomes);
    const int before = view_->GetCanvasCount();
    boxes_.clear();
    boxAnswer_ = IDNO;
    ASSERT_TRUE(Choose(kInsert, 32921));
    EXPECT_EQ(view_->GetCanvasCount(), before) << "No keeps it";
    boxAnswer_ = IDYES;
    ASSERT_TRUE(Choose(kInsert, 32921));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], "現在のキャンバスを削除してよろしいですか?");
    EXPECT_EQ(view_->GetCanvasCount(), before - 1);
    EXPECT_EQ(view_->GetCurrentCanvasIndex(), c.becomes);
    EXPECT_EQ(view_->GetCurrentCanvasWnd(), next);
    EXPECT_NE(view_->GetCurrentCanvasWnd(), deleted);
    EXPECT_TRUE(pwmessages::IsWindowVisible(next->m_hWnd));
  }
  while (view_->GetCanvasCount() > 1) ASSERT_TRUE(view_->DeleteCanvas(-1));
  EXPECT_FALSE(StateOf(kInsert, 32921).enabled) << "the last canvas";
  EXPECT_FALSE(view_->DeleteCanvas(0));
  EXPECT_FALSE(view_->DeleteCanvas(-1));
  EXPECT_EQ(view_->GetCanvasCount(), 1);
  EXPECT_NE(view_->GetCurrentCanvasWnd(), nullptr);
}

// The chart bar's canvas list names the canvas shown: a new canvas, then the arrows back and on.
TEST_F(ViewCommandsLive, TheChartBarsCanvasListNamesTheCanvasShown) {
  ASSERT_TRUE(StartWithSample());
  CChartToolBar* bar = child_->GetChartToolBarIfAny();
  ASSERT_TRUE(bar && bar->GetCanvasList());
  const auto shown = [&] {
    Settle();
    return bar->GetCanvasList()->text();
  };
  view_->SetCurrentCanvas(0);
  EXPECT_EQ(shown(), QStringLiteral("キャンバス 1"));
  const int count = view_->GetCanvasCount();
  const QString last = QStringLiteral("キャンバス %1").arg(count + 1);
  const QString before = QStringLiteral("キャンバス %1").arg(count);
  ASSERT_TRUE(ClickChartBarButton(32870));
  ASSERT_EQ(view_->GetCanvasCount(), count + 1);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), count);
  EXPECT_EQ(shown(), last);
  ASSERT_TRUE(ClickChartBarButton(32885));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), count - 1);
  EXPECT_EQ(shown(), before);
  ASSERT_TRUE(ClickChartBarButton(32884));
  EXPECT_EQ(shown(), last);
}

// The question names the background while backgrounds are edited, and falls back to English when
// its string is missing.
TEST_F(ViewCommandsLive, TheDeleteQuestionFollowsTheModeAndHasAnEnglishFallback) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(AddCanvasesUpTo(2));
  const struct {
    bool background;
    bool absent;
    const char* question;
  } cases[] = {{false, false, "現在のキャンバスを削除してよろしいですか?"},
               {true, false, "現在の背景を削除してよろしいですか?"},
               {false, true, "Are you sure you want to delete the current canvas?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    if (c.background) {
      view_->CreateBackgroundWnd();  // made with the document's pages, or now
      ASSERT_NE(view_->GetBackgroundWnd(), nullptr);
      CPWView::SetFrameBackgroundQuery([](PWDocFrameWindow*) -> BOOL { return TRUE; });
      ASSERT_TRUE(view_->IsBackgroundMode());
    }
    if (c.absent) pwresources::SetAbsentStrings({4299});
    boxes_.clear();
    boxAnswer_ = IDNO;
    view_->OnDeleteCanvas();
    pwresources::SetAbsentStrings({});
    CPWView::SetFrameBackgroundQuery(nullptr);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], c.question);
    EXPECT_EQ(view_->GetListLength(), 2);
  }
}

// 表示 › 背景 hides the background and changes the document; グラフのデータを反転 is a view switch
// that leaves the document unchanged. Both are ticked by their flags.
TEST_F(ViewCommandsLive, TheDisplaySwitchesToggleTheirFlagsAndOnlyTheBackgroundChangesTheDocument) {
  ASSERT_TRUE(StartWithSample());
  const struct {
    UINT id;
    uint32_t flag;
    bool changes;
    bool tickedWhenSet;
  } cases[] = {{33060, 0x04, true, false}, {33059, 0x20, true, false}, {2341, 0x400, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    doc_->SetModifiedFlag(FALSE);
    const uint32_t before = GetDocFlags(Record());
    EXPECT_EQ(StateOf(kView, c.id).checked, ((before & c.flag) != 0) == c.tickedWhenSet);
    ASSERT_TRUE(Choose(kView, c.id));
    EXPECT_EQ((GetDocFlags(Record()) ^ before) & ~kDocDirtyFlag, c.flag);
    EXPECT_EQ(bool(doc_->IsModified()), c.changes);
    EXPECT_EQ(StateOf(kView, c.id).checked, c.tickedWhenSet);
    ASSERT_TRUE(Choose(kView, c.id));
    EXPECT_EQ(GetDocFlags(Record()) & ~kDocDirtyFlag, before & ~kDocDirtyFlag);
  }
}

// 39255 hands out the current canvas; a navigator selection of an object on another page shows
// that page and selects the object there.
TEST_F(ViewCommandsLive, TheNavigatorSelectsOnAnotherPageAfterSwitchingToIt) {
  ASSERT_TRUE(StartWithSample());
  CDrawingWnd* sample = Wnd();
  const int16_t samplePage = int16_t(view_->GetCanvasBag(0)->pageId);
  ASSERT_TRUE(AddCanvasesUpTo(2));
  view_->SetCurrentCanvas(1);
  Settle();
  CPWCanvas* asked = nullptr;
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVAS, reinterpret_cast<WPARAM>(&asked), 0), 1);
  EXPECT_EQ(asked, view_->GetCanvasWndAt(1)->GetCanvas());

  GrafPtr port = sample->GetCanvas()->GetPort();
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle list = pwbytes::FromSlot<char*>(w->objectList);
  ASSERT_GT(CountObjects(list, false), 0);
  EXPECT_NE(pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTNAVOBJECT, 0, LPARAM(samplePage)), 0);
  Settle();
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  EXPECT_EQ(Wnd(), sample);
  list = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(port))->objectList);
  EXPECT_EQ(CountObjects(list, true), 1);
  EXPECT_TRUE(ObjectRecordAt(list, 0)->flags & 0x1) << "the object is selected";
}

// The navigator hears of the view through 35954: canvas-level codes with the item id, the view's
// own codes with the view; deleting a canvas removes its item (35947).
TEST_F(ViewCommandsLive, TheNavigatorGetsTheViewsNoticesAndLosesADeletedCanvas) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(AddCanvasesUpTo(2));
  PWNavigatorBar* bar = Main()->GetNavigatorBar();
  ASSERT_TRUE(bar && bar->IsWindow());
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> heard;
  pwmessages::WindowProc original = pwmessages::SetWindowProc(bar->m_hWnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PWM_NAVIGATORNOTIFY || m == PWM_NAVIGATORREMOVEITEM) heard.emplace_back(m, w, l);
    return original(h, m, w, l);
  });
  const struct {
    WPARAM code;
    int kind;  // 0: the view itself goes, -1: nothing
  } cases[] = {{1, 15}, {3, 15}, {5, 16}, {8, 0}, {13, 0}, {12, -1}, {7, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    heard.clear();
    // The id asked before the notice: the slides tree drops a deleted layout's record.
    const WPARAM item = c.kind > 0 ? WPARAM(GetNavItemId(c.kind, doc_, view_, nullptr, nullptr, 6))
                                   : WPARAM(reinterpret_cast<uintptr_t>(view_));
    EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, c.code, 6), 0);
    if (c.kind < 0) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_tuple(PWM_NAVIGATORNOTIFY, item, LPARAM(c.code)));
  }
  heard.clear();
  tagPWCanvasBag* bag = view_->GetCanvasBag(1);
  uint8_t key[kNavRecordSize] = {};
  const int32_t item = GetNavItemId(kNavItemCanvas, doc_, view_, bag, key, 0);
  ASSERT_TRUE(view_->DeleteCanvas(1));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_tuple(PWM_NAVIGATORREMOVEITEM, WPARAM(item), LPARAM(0)));
  pwmessages::SetWindowProc(bar->m_hWnd, original);
}

// The layout document's notices: 9, 10 and 11 give the blank layout, blank background and common
// background items the page ids of the document's layout document, or without one the id the
// notice carries; 11 then tells the navigator of the background as 1 does. 7 selects a listed
// layout in the layout list and leaves the list alone for another id.
TEST_F(ViewCommandsLive, TheLayoutDocumentsNoticesSetTheSpecialItemsAndSelectALayout) {
  ASSERT_TRUE(StartWithSample());
  PWNavigatorBar* bar = Main()->GetNavigatorBar();
  ASSERT_TRUE(bar && bar->IsWindow());
  std::vector<std::tuple<WPARAM, LPARAM>> heard;
  pwmessages::WindowProc original = pwmessages::SetWindowProc(bar->m_hWnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PWM_NAVIGATORNOTIFY) heard.emplace_back(w, l);
    return original(h, m, w, l);
  });
  auto valueOf = [&](int kind) {
    int32_t id = GetNavItemId(kind, doc_, view_, nullptr, nullptr, 0);
    const DNItemDataStruct* item = GetNavItemData(&id);
    return item ? item->value : -1;
  };
  const struct {
    WPARAM code;
    int kind;
    int withLayoutDoc;  // the layout document's page id
    bool tellsBackground;
  } cases[] = {{9, 17, 41, false}, {10, 18, 42, false}, {11, 3, 43, true}};

  // A second document made while no layout document can be had stands for one without.
  CPWDoc* const started = doc_;
  CPWView* const startedView = view_;
  const DocShellSeam* shell = &DocShell();
  DocShellSeam without = *shell;
  without.makeLayoutDoc = [](CPWDoc*) -> void* { return nullptr; };
  SetDocShellSeam(&without);
  doc_ = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->OpenDocumentFile(nullptr, TRUE));
  SetDocShellSeam(shell);
  Settle();
  ASSERT_NE(doc_, nullptr);
  ASSERT_EQ(doc_->GetDocLayoutDoc(), nullptr);
  view_ = nullptr;
  for (int i = 0; i < doc_->GetViewCount() && !view_; ++i) view_ = dynamic_cast<CPWView*>(doc_->GetView(i));
  ASSERT_NE(view_, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    heard.clear();
    EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, c.code, 6), 0);
    EXPECT_EQ(valueOf(c.kind), 6);
    // Another notice without a layout document takes its own id again.
    EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, c.code, 7), 0);
    EXPECT_EQ(valueOf(c.kind), 7);
    if (c.tellsBackground) {
      ASSERT_EQ(heard.size(), 2u);
      EXPECT_EQ(heard[0], std::make_tuple(WPARAM(GetNavItemId(kNavItemBackground, doc_, view_, nullptr, nullptr, 6)),
                                          LPARAM(1)));
    } else {
      EXPECT_TRUE(heard.empty());
    }
  }

  doc_ = started;
  view_ = startedView;
  // The started program's chart document has its layout document.
  CLytDoc& layoutDoc = *CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(&layoutDoc, nullptr);
  layoutDoc.blankLayoutId = 41;
  layoutDoc.blankBackgroundId = 42;
  layoutDoc.commonBackgroundId = 43;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    heard.clear();
    EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, c.code, 6), 0);
    EXPECT_EQ(valueOf(c.kind), c.withLayoutDoc);
    EXPECT_EQ(heard.size(), c.tellsBackground ? 1u : 0u);
  }

  // Only a listed layout is taken by the layout list.
  CLytApplyView* list = layoutDoc.GetApplyView();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, 7, 12), 0);
  EXPECT_EQ(list->GetCurrentId(), -1);
  const int16_t first = list->AddLayout(nullptr, 0, kWindowLayoutKind);
  const int16_t second = list->AddLayout(nullptr, 0, kWindowLayoutKind);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, first);
  Settle();
  const struct {
    LPARAM id;
    int16_t selected;
  } selections[] = {{second, second}, {99, second}, {first, first}};
  for (const auto& c : selections) {
    SCOPED_TRACE(c.id);
    heard.clear();
    EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, 7, c.id), 0);
    EXPECT_EQ(list->GetCurrentId(), c.selected);
    EXPECT_TRUE(heard.empty());
  }

  // An embedded document hears none of it.
  doc_->SetEmbedded(TRUE);
  layoutDoc.blankLayoutId = 51;
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, 9, 6), 0);
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_NAVIGATORNOTIFY, 7, 12), 0);
  doc_->SetEmbedded(FALSE);
  EXPECT_EQ(valueOf(17), 41);
  EXPECT_EQ(list->GetCurrentId(), first);
  pwmessages::SetWindowProc(bar->m_hWnd, original);
}

// 表示 › ルーラーとグリッド hands the current settings to the dialog; its OK applies them to every
// canvas and tells the frame. The canvas size dialog of 挿入 › キャンバスのサイズ runs on the view.
TEST_F(ViewCommandsLive, TheRulersAndGridSettingsGoToEveryCanvas) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(AddCanvasesUpTo(2));
  Wnd()->SetGridShown(FALSE, FALSE);
  const int unitsBefore = view_->GetCurrentUnits();
  ASSERT_NE(unitsBefore, kUnitsPoints);
  RulersAndGridSettings seen{};
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CRulersAndGridDlg")) return IDCANCEL;
    RulersAndGridSettings* s = static_cast<CRulersAndGridDlg*>(r.dialog)->GetSettings();
    seen = *s;
    s->units = kUnitsPoints;
    s->showGrid = 1;
    s->snapToGrid = 0;
    s->gridSize = 12.0;
    s->showRulers = 0;
    return IDOK;
  };
  ASSERT_TRUE(Choose(kView, 2137));
  EXPECT_EQ(seen.showGrid, 0);
  EXPECT_EQ(seen.showRulers, 1);
  EXPECT_EQ(seen.units, unitsBefore);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CDrawingWnd* wnd = view_->GetCanvasWndAt(i);
    EXPECT_EQ(wnd->GetUnits(), kUnitsPoints);
    EXPECT_TRUE(wnd->IsGridShown());
    EXPECT_FALSE(wnd->IsSnapToGrid());
    EXPECT_DOUBLE_EQ(wnd->GetGridSpacing(), 12.0);
  }
  EXPECT_FALSE(view_->GetRulersShown());
  EXPECT_EQ(Main()->GetUnits(), kUnitsPoints) << "the frame's units pane";
  modal_ = nullptr;
  dialogs_.clear();
  ASSERT_TRUE(Choose(kInsert, 32958));
  EXPECT_EQ(dialogs_, std::vector<std::string>{"CCanvasMultiples"});
}

// The view's bar commands go to the MDI client's toggles; 33903 moves the rulers back by the
// distance the canvas scrolled.
TEST_F(ViewCommandsLive, BarTogglesReachTheBarsAndScrolledRulersMoveBack) {
  ASSERT_TRUE(StartWithSample());
  CPaletteBar* palette = Main()->GetPaletteBar();
  ASSERT_TRUE(palette && palette->IsWindow());
  const BOOL shown = palette->IsWindowVisible();
  pwmessages::SendMessage(child_->m_hWnd, WM_COMMAND, 32930, 0);
  EXPECT_TRUE(WaitFor([&] { return palette->IsWindowVisible() != shown; }));
  pwmessages::SendMessage(child_->m_hWnd, WM_COMMAND, 32930, 0);
  EXPECT_TRUE(WaitFor([&] { return palette->IsWindowVisible() == shown; }));

  QWidget* vert = view_->GetVertRuler()->GetWidget();
  QWidget* horz = view_->GetHorzRuler()->GetWidget();
  const QPoint v = vert->pos(), h = horz->pos();
  const QSize vs = vert->size();
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWRULERSSCROLLED, 5, WPARAM(-7)), 0);
  EXPECT_EQ(vert->pos(), v - QPoint(5, -7));
  EXPECT_EQ(horz->pos(), h - QPoint(5, -7));
  EXPECT_EQ(vert->size(), vs);
}

// A right click on the backdrop beside the canvas shows the bars menu, unless the commands are
// locked.
TEST_F(ViewCommandsLive, TheBackdropOffersTheBarsMenu) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(Choose(kView, 32935, kZoom));
  QWidget* client = view_->GetClientWidget();
  const QPoint at(client->width() - 4, client->height() - 4);
  ASSERT_EQ(client->childAt(at), nullptr) << "the backdrop";
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    if (locked) LockCommands(0x1);
    std::vector<UINT> items;
    bool looked = false;
    QTimer::singleShot(50, [&] {
      looked = true;
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) items.push_back(pwmfc::CommandId(a));
        menu->close();
      }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, client->mapToGlobal(at));
    QApplication::sendEvent(client, &event);
    // Unlocked, the menu opens and is read; locked, nothing opens: the look after the event, which
    // reads whatever menu is open then, is what is waited for.
    if (locked) pwtest::WaitUntil([&] { return looked; });
    else pwtest::WaitUntil([&] { return !items.empty(); });
    if (locked) UnlockCommands(0x1);
    if (locked) {
      EXPECT_TRUE(items.empty());
    } else {
      EXPECT_NE(std::find(items.begin(), items.end(), kToggleStatusBar), items.end());
    }
  }
}

// A display change reaches the current drawing window; the current canvas's document record is
// the document's.
TEST_F(ViewCommandsLive, ADisplayChangeGoesOnToTheCurrentCanvasWindow) {
  ASSERT_TRUE(StartWithSample());
  EXPECT_EQ(view_->GetCurrentCanvasDocRecord(), doc_->GetDocRecord());
  std::vector<std::pair<WPARAM, LPARAM>> heard;
  const HWND wnd = Wnd()->m_hWnd;
  pwmessages::WindowProc original = pwmessages::SetWindowProc(wnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DISPLAYCHANGE) heard.emplace_back(w, l);
    return original(h, m, w, l);
  });
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024)), 1);
  Settle();
  EXPECT_EQ(heard, (std::vector<std::pair<WPARAM, LPARAM>>{{32, MAKELPARAM(1280, 1024)}}));
  EXPECT_NE(CPWView::GetBackgroundBitmap(), HBITMAP(0));
  pwmessages::SetWindowProc(wnd, original);
}

// The canvas name dialog of 挿入 › キャンバス名, worked with the keyboard and the mouse while it runs.
class CanvasNameLive : public ViewCommandsLive {
 protected:
  // Three canvases, the second unnamed; the view's name and rename messages are noted, and the
  // name of index unnamed is refused when refuseName is set.
  bool Prepare() {
    if (!StartWithSample() || !AddCanvasesUpTo(3)) return false;
    view_->GetCanvasBag(0)->name = QStringLiteral("表紙");
    view_->GetCanvasBag(1)->name.clear();
    view_->GetCanvasBag(2)->name = QStringLiteral("まとめ");
    original_ = pwmessages::SetWindowProc(view_->m_hWnd, [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == PWM_GETCANVASNAME && noName_ && int(wp) == 1) return 0;
      if (m == PWM_VIEWRENAMECANVAS) renamed_.emplace_back(int(wp), QString::fromUtf16(reinterpret_cast<const char16_t*>(lp)));
      return original_(h, m, wp, lp);
    });
    return true;
  }
  void TearDown() override {
    if (view_ && original_ && pwmessages::IsWindow(view_->m_hWnd)) pwmessages::SetWindowProc(view_->m_hWnd, original_);
    ViewCommandsLive::TearDown();
  }
  // Runs the dialog through the menu with work done on it while it is shown.
  void RunDialog(const std::function<void(CSlideTitleDlg*)>& work) {
    modal_ = [work](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CSlideTitleDlg")) return IDCANCEL;
      work(static_cast<CSlideTitleDlg*>(r.dialog));
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kInsert, 32957));
    modal_ = nullptr;
  }
  static QComboBox* Combo(CSlideTitleDlg* d) { return qobject_cast<QComboBox*>(d->GetDlgItem(kSlideTitleNameCombo)); }
  static QString Label(CSlideTitleDlg* d) {
    auto* label = qobject_cast<QLabel*>(d->GetDlgItem(kSlideTitleNumberLabel));
    return label ? label->text() : QString();
  }
  static void Type(CSlideTitleDlg* d, const QString& text) {
    QLineEdit* edit = Combo(d)->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  // Drops the list down with the arrow key and chooses the row.
  static void ChooseRow(CSlideTitleDlg* d, int row) {
    QComboBox* combo = Combo(d);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    pwtest::PumpUntil([list] { return list->isVisible(); });
    if (!list->isVisible()) return;
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    // The click chooses the row and closes the list.
    pwtest::PumpUntil([combo, list, row] { return !list->isVisible() && combo->currentIndex() == row; });
  }
  static void ClickOK(CSlideTitleDlg* d) {
    if (auto* ok = qobject_cast<QPushButton*>(d->GetDlgItem(IDOK))) QTest::mouseClick(ok, Qt::LeftButton);
  }

  pwmessages::WindowProc original_;
  bool noName_ = false;
  std::vector<std::pair<int, QString>> renamed_;
};

// The list holds every canvas's name, the view's default name for the unnamed one or "(なし)"
// when the view gives none, and the dialog starts on the current canvas with its number.
TEST_F(CanvasNameLive, TheListShowsEveryNameAndStartsOnTheCurrentCanvas) {
  ASSERT_TRUE(Prepare());
  for (const bool noName : {false, true}) {
    SCOPED_TRACE(noName);
    noName_ = noName;
    view_->SetCurrentCanvas(1);
    QStringList items;
    QString label, edit;
    RunDialog([&](CSlideTitleDlg* d) {
      for (int i = 0; i < Combo(d)->count(); ++i) items << Combo(d)->itemText(i);
      label = Label(d);
      edit = Combo(d)->currentText();
    });
    const QString second = noName ? QStringLiteral("(なし)") : QStringLiteral("キャンバス 2");
    EXPECT_EQ(items, (QStringList{QStringLiteral("表紙"), second, QStringLiteral("まとめ")}));
    EXPECT_EQ(label, QStringLiteral("キャンバスの番号 : 2"));
    EXPECT_EQ(edit, second);
  }
  EXPECT_TRUE(renamed_.empty()) << "Cancel names nothing";
}

// Editing canvas 1, dropping the list and choosing canvas 2, editing it and OK hand both names to
// the view, canvas 1 first; an emptied field shows 3453 when the list opens and gets its name back.
TEST_F(CanvasNameLive, EditedNamesGoToTheViewInOrderAndAnEmptyNameComesBack) {
  ASSERT_TRUE(Prepare());
  view_->SetCurrentCanvas(0);
  QString labelAfterChoosing, restored;
  RunDialog([&](CSlideTitleDlg* d) {
    Type(d, QStringLiteral("序章"));
    ChooseRow(d, 2);
    labelAfterChoosing = Label(d);
    Type(d, QString());
    ChooseRow(d, 2);  // the list opened with an empty field
    restored = Combo(d)->currentText();
    Type(d, QStringLiteral("結び"));
    ClickOK(d);
  });
  EXPECT_EQ(labelAfterChoosing, QStringLiteral("キャンバスの番号 : 3"));
  EXPECT_EQ(restored, QStringLiteral("まとめ"));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.front(), "グラフ名を空白にすることはできません。");
  ASSERT_EQ(renamed_.size(), 2u);
  EXPECT_EQ(renamed_[0], std::make_pair(0, QStringLiteral("序章")));
  EXPECT_EQ(renamed_[1], std::make_pair(2, QStringLiteral("結び")));
  EXPECT_EQ(view_->GetCanvasBag(0)->name, QStringLiteral("序章"));
  EXPECT_EQ(view_->GetCanvasBag(2)->name, QStringLiteral("結び"));
}

// A name the view refuses (another canvas has it) keeps the dialog open on that canvas; the names
// before it are taken.
TEST_F(CanvasNameLive, ARefusedNameKeepsTheDialogOnThatCanvas) {
  ASSERT_TRUE(Prepare());
  view_->SetCurrentCanvas(0);
  bool stillOpen = false;
  QString label;
  int current = -1;
  RunDialog([&](CSlideTitleDlg* d) {
    Type(d, QStringLiteral("一"));
    ChooseRow(d, 1);
    Type(d, QStringLiteral("まとめ"));
    ClickOK(d);
    stillOpen = d->GetSafeWidget() && d->GetSafeWidget()->isVisible();
    label = Label(d);
    current = Combo(d)->currentIndex();
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(label, QStringLiteral("キャンバスの番号 : 2"));
  ASSERT_EQ(renamed_.size(), 2u);
  EXPECT_EQ(view_->GetCanvasBag(0)->name, QStringLiteral("一"));
  EXPECT_NE(view_->GetCanvasBag(1)->name, QStringLiteral("まとめ"));
}

}  // namespace
