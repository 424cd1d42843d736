// The document view's commands on its canvases and on what the document window shows: rulers,
// grid and snap, adding, deleting, naming and sizing canvases, the bar toggles of the View menu,
// the document's display switches, and the messages through which the navigator and other
// windows reach the view.
#include <QCursor>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/status_bar.h"
#include "platform/mfc/tool_bar.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/controls/mdi_client.h"
#include "ui/controls/pw_ruler.h"
#include "ui/controls/text_bar.h"
#include "ui/dialogs/canvas_multiples.h"
#include "ui/dialogs/slide_title_dlg.h"
#include "ui/format/palette_bar.h"
#include "ui/format/tab_button.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/navigator_bar.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "core/view_messages.h"
#include "views/rulers_grid_dlg.h"

namespace {

// These three are bits of the document record's flags. The two hide bits work in reverse: a set
// bit means hidden, so the menu ticks a command while its bit is clear.
constexpr uint32_t kHideBackground = 0x04;
constexpr uint32_t kHidePlaceholders = 0x20;
constexpr uint32_t kInvertedChartData = 0x400;
// A bit of the window record's flags, not of the document record's.
constexpr uint32_t kUndeletableBackground = 0x100000;
constexpr int kStrDeleteCanvas = 4299;
constexpr int kStrDeleteBackground = 4302;
// Passed to GetNavItemId as the item kind for the layout notices 4 to 6; the other constants that
// follow are notice codes.
constexpr UINT kNavNotifyKindLayout = 16;
constexpr int kNavNotifyBackgroundAdded = 1;
constexpr int kNavNotifySelectLayout = 7;
constexpr int kNavNotifyFinished = 8;
constexpr int kNavNotifyBlankLayout = 9;
constexpr int kNavNotifyBlankBackground = 10;
constexpr int kNavNotifyCommonBackground = 11;
constexpr int kNavNotifyLayoutsChanged = 13;

// Null while there is no application object or while its main window is of another class, so
// callers test the result before use.
CMainFrame* MainFrame() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

bool RunEmbedded() {
  const CPWApp* app = GetPWApp();
  return app && app->IsRunEmbedded();
}

bool Byte0Locked() { return GeneralCommandsLocked(); }
bool Bytes0And2Locked() { return BackgroundCommandsLocked(); }

bool DataWindowTarget() {
  CMainFrame* main = MainFrame();
  return main && main->IsTextTargetDataWindow();
}

// Both the native window and the bar's own visible state must agree; a null bar counts as hidden,
// which lets the update handlers pass in whatever they found.
bool BarShown(CControlBar* bar) { return bar && bar->IsWindow() && bar->IsWindowVisible() && bar->IsVisible(); }

// Goes from the drawing window to its canvas, from there to the port and then to the window
// record. A missing window, canvas or port gives null, so callers need a single test.
WindowRecord* RecordOfCanvasWnd(CDrawingWnd* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->GetPort()) return nullptr;
  return WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
}

// The navigator names an object of a page by its place in the page's own list.
int16_t SelectObjectById(CPWCanvas* canvas, int16_t objectId) {
  // The number is looked up in the page's own object list before the canvas is asked to select it.
  // A negative number, one without a record in the list, or a canvas without a port or list
  // answers 0 and leaves the selection as it is.
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  if (!list || objectId < 0 || !ObjectRecordAt(list, objectId)) return 0;
  return int16_t(canvas->SelectObjectIndex(objectId));
}

// 0 when the bar has not been created, which callers take as a reason to skip the send.
HWND NavigatorBarWindow() {
  CMainFrame* main = MainFrame();
  PWNavigatorBar* bar = main ? main->GetNavigatorBar() : nullptr;
  return bar && bar->IsWindow() ? bar->m_hWnd : 0;
}

}  // namespace

namespace {

// The Data menu's Sort acts on the frame's data sheet whichever window has the focus: its rule
// names the frame's document and grid, not the text target.
bool IsDataMenuCommand(UINT id) { return id == ID_PW_DATA_SORT; }

}  // namespace

// Three routes in fixed order: the data window while it is the text target, the base class, and
// last the frame's data window for Sort alone. The first to handle the command ends the search.
// Update requests pass here too, so enabling a command and running it follow the same order.
BOOL CPWView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The data sheet's commands work while its window takes the text commands, though the focus
  // route goes through the document window's view.
  if (CMainFrame* main = MainFrame(); main && main->IsTextTargetDataWindow())
    if (CWnd* data = main->GetTextTargetDataWindow(); data && data->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
      return TRUE;
  if (PWDocViewWindow::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Reached when nothing earlier took the command. The frame may have no data window, or one whose
  // native window is gone, and then the command stays unhandled.
  if (IsDataMenuCommand(nID))
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
      if (DataWind* data = frame->GetDataWindow(); data && data->m_hWnd && pwmessages::IsWindow(data->m_hWnd))
        return data->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  return FALSE;
}

// False while the data sheet takes the text commands or the general commands are locked. The main
// window must also still exist natively, not just as an object.
BOOL CPWView::IsCanvasCommandAvailable() {
  CMainFrame* main = MainFrame();
  if (!main || !main->m_hWnd || !pwmessages::IsWindow(main->m_hWnd)) return FALSE;
  return !main->IsTextTargetDataWindow() && !Byte0Locked();
}

// ---- Rulers, grid and snap ----

void CPWView::OnRulersAndGrid() {
  // The dialog starts from the current canvas's values, but OK writes its answers to every canvas
  // window of the view, so canvases that differed before become alike. Cancel returns before
  // anything is written.
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  RulersAndGridSettings settings{};
  settings.units = GetCurrentUnits();
  settings.showGrid = wnd->IsGridShown();
  settings.snapToGrid = wnd->IsSnapToGrid();
  settings.gridSize = wnd->GetGridSpacing();
  settings.showRulers = rulersShown_;
  CRulersAndGridDlg dialog(&settings, this);
  if (dialog.DoModal() != IDOK) return;
  SetCurrentUnits(settings.units, TRUE);
  // ToggleRulers flips the state, so it may run only when the wish differs from it. Both sides are
  // reduced to true or false first, because a plain comparison would see 1 and another nonzero
  // value as different.
  if ((settings.showRulers != 0) != (rulersShown_ != 0)) ToggleRulers();
  for (tagPWCanvasBag* bag : bags_) {
    CDrawingWnd* canvasWnd = bag->window;
    if (!canvasWnd || !canvasWnd->IsWindow()) continue;
    canvasWnd->SetUnits(settings.units, TRUE);
    canvasWnd->SetGridShown(settings.showGrid, TRUE);
    canvasWnd->SetSnapToGrid(settings.snapToGrid, TRUE);
    canvasWnd->SetGridSpacing(settings.gridSize, TRUE);
  }
  // Sent after the toggle so that rulersShown_ already holds the new state; posting lets this
  // handler finish first.
  PostToOwner(PWM_SHOWUNITS, WPARAM(rulersShown_), LPARAM(settings.units));
}

void CPWView::OnUpdateRulersAndGrid(CCmdUI* cmdUI) { cmdUI->Enable(IsCanvasCommandAvailable() && !Byte0Locked()); }

void CPWView::OnToggleGrid() {
  // Each window flips its own state: windows that differed stay different.
  for (tagPWCanvasBag* bag : bags_)
    if (CDrawingWnd* wnd = bag->window; wnd && wnd->IsWindow()) wnd->SetGridShown(!wnd->IsGridShown(), TRUE);
}

// The tick follows the current canvas alone, although the command flips the grid of all canvas
// windows.
void CPWView::OnUpdateToggleGrid(CCmdUI* cmdUI) {
  cmdUI->Enable(!Byte0Locked());
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->SetCheck(wnd && wnd->IsGridShown() ? 1 : 0);
}

void CPWView::OnToggleSnapToGrid() {
  for (tagPWCanvasBag* bag : bags_)
    if (CDrawingWnd* wnd = bag->window; wnd && wnd->IsWindow()) wnd->SetSnapToGrid(!wnd->IsSnapToGrid(), TRUE);
}

void CPWView::OnUpdateToggleSnapToGrid(CCmdUI* cmdUI) {
  cmdUI->Enable(!Byte0Locked());
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->SetCheck(wnd && wnd->IsSnapToGrid() ? 1 : 0);
}

// ---- Canvases ----

void CPWView::OnNewCanvas() {
  // Goes through the message instead of calling AddCanvas, because the message's handler also
  // decides between a new canvas and, in background mode, a new background.
  if (IsWindow()) pwmessages::SendMessage(m_hWnd, PWM_VIEWADDCANVAS, 0, 0);
}

void CPWView::OnUpdateCanvasCommand(CCmdUI* cmdUI) { cmdUI->Enable(!Bytes0And2Locked() && !DataWindowTarget()); }

void CPWView::OnDeleteCanvas() {
  // Read once, before the question is shown, so that the text the user agrees to and the deletion
  // that follows concern the same kind of thing.
  const bool background = IsBackgroundMode();
  // 1.
  const auto text = pwresources::LoadStringResource(background ? kStrDeleteBackground : kStrDeleteCanvas);
  // The built-in English question stands in when the string resource cannot be loaded; without it
  // the user would be asked to confirm an empty text.
  const QString question =
      text.value_or(QStringLiteral("Are you sure you want to delete the current canvas?"));
  if (pwui::MessageBox(m_hWnd, question, QString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // 2.
  if (background)
    background_->DeleteBackground(-1);
  else
    DeleteCanvas(-1);
}

void CPWView::OnUpdateDeleteCanvas(CCmdUI* cmdUI) {
  // The locks and the data sheet rule out deletion in both modes, so they are tested before the
  // mode is looked at.
  if (DataWindowTarget() || Bytes0And2Locked()) {
    cmdUI->Enable(FALSE);
    return;
  }
  if (IsBackgroundMode()) {
    // A background that the document flags as fixed cannot be deleted.
    const WindowRecord* w = RecordOfCanvasWnd(background_);
    // The current background needs an index of 0 or more under the exclude flag, and a window
    // record without the fixed bit. A missing record also disables the command.
    cmdUI->Enable(background_->GetBackgroundIndex(kViewBackgroundExcludeFlag) >= 0 && w &&
                  !(w->flags & kUndeletableBackground));
    return;
  }
  // The last canvas has to stay; DeleteCanvas refuses it too, for callers that do not come through
  // the menu.
  cmdUI->Enable(GetCanvasCount() > 1);
}

// Removes one canvas together with its window, its bag and its navigator item, then selects a
// neighbour and lays the view out again. -1 stands for the current canvas. Returns FALSE, with
// nothing changed, for an index out of range, a missing bag or the only canvas left.
BOOL CPWView::DeleteCanvas(int index) {
  if (index == -1) index = currentCanvasIndex_;
  // 1.
  if (index < 0 || index >= canvasCount_ || canvasCount_ <= 1) return FALSE;
  // 2.
  tagPWCanvasBag* bag = GetCanvasBag(index);
  if (!bag) return FALSE;
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  // 3.
  const bool ownWindow = doc && (doc->IsEmbedded() || doc->IsOpenInOwnWindow());
  // A document that is embedded or open in its own window is not reported to the navigator, the
  // same rule OnNavigatorNotify follows.
  if (!ownWindow && MainFrame()) {
    uint8_t key[kNavRecordSize] = {};
    // The item's id is worked out from the bag, so this has to come before the bag is deleted
    // further down.
    const int32_t item = GetNavItemId(kNavItemCanvas, doc, this, bag, key, 0);
    if (HWND navigator = NavigatorBarWindow())
      pwmessages::SendMessage(navigator, PWM_NAVIGATORREMOVEITEM, WPARAM(item), 0);
  }
  // 4.
  if (CDrawingWnd* wnd = bag->window) {
    if (wnd->IsWindow()) {
      // Needs the page id from the bag and runs while the canvas window still exists, ahead of its
      // destruction.
      if (doc) doc->RemoveCanvasActions(int16_t(bag->pageId));
      wnd->DestroyWindow();
    }
    // The object is deleted even when its native window was never created or is already gone.
    delete wnd;
  }
  // 5.
  --canvasCount_;
  // The count and the list change together, and the bag leaves the list before it is freed, so
  // that no later loop over bags_ meets a dangling pointer.
  bags_.erase(bags_.begin() + index);
  delete bag;
  // Selects the canvas before the deleted one. Deleting index 2 of 0 to 3 selects 1; deleting
  // index 0 selects the new 0, which was canvas 1 until now.
  SetCurrentCanvas(short(std::max(index - 1, 0)));
  // Offsets from the longer canvas stack may lie beyond the new one, so scrolling restarts at the
  // origin; the sizes are then recalculated and the view moves to the selected canvas.
  scrollPos_[kScrollBarHorz] = scrollPos_[kScrollBarVert] = 0;
  CalcScrollSizes(&totalSize_, &pageSize_, &lineSize_, TRUE);
  ScrollToCanvasTop();
  for (CWnd* part : {static_cast<CWnd*>(vertRuler_.get()), static_cast<CWnd*>(horzRuler_.get()),
                     static_cast<CWnd*>(cornerButton_.get())})
    if (part->m_hWnd && pwmessages::IsWindow(part->m_hWnd)) pwmessages::InvalidateRect(part->m_hWnd, nullptr, true);
  RedrawRulers();
  OnUpdate(nullptr, 0, nullptr);
  // Posted, not sent: the redraw waits until this call and its caller have returned to the message
  // loop.
  pwmessages::PostMessage(m_hWnd, PWM_VIEWREDRAWCANVAS, 0, 0);
  // 6.
  if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
    if (CChartToolBar* bar = frame->GetChartToolBarIfAny(); bar && bar->GetWidget()) bar->GetWidget()->update();
  return TRUE;
}

void CPWView::OnCanvasName() {
  CSlideTitleDlg dialog(m_hWnd);
  dialog.DoModal();
}

void CPWView::OnCanvasSize() {
  CCanvasMultiples dialog(this);
  dialog.DoModal();
}

// ---- Bars ----

namespace {

// The view's bar commands and what each sends to the MDI client.
struct BarToggle {
  // One row ties a menu command of the view to the command the MDI client understands; OnToggleBar
  // searches these rows.
  UINT command;
  UINT clientCommand;  // 0: the text bar's own toggle
};
constexpr BarToggle kBarToggles[] = {{32926, kToggleStandardBar}, {33035, kToggleChartBar},
                                     {32927, 0},                  {32928, kToggleDocumentBar},
                                     {32929, kToggleDataBar},     {33051, kToggleLayoutBar},
                                     {32930, kToggleDrawingTools}, {59393, kToggleStatusBar}};
// The same ids as in the table, named for the switch in OnUpdateToggleBar. A changed id has to be
// changed in both places.
constexpr UINT kCmdToggleStandard = 32926, kCmdToggleChart = 33035, kCmdToggleText = 32927,
               kCmdToggleDocument = 32928, kCmdToggleData = 32929, kCmdToggleLayout = 33051,
               kCmdTogglePalette = 32930, kCmdToggleStatus = 59393;

}  // namespace

void CPWView::OnToggleNavigator() {
  if (RunEmbedded()) return;
  if (CMainFrame* main = MainFrame()) main->ToggleNavigatorBar();
}

void CPWView::OnUpdateToggleNavigator(CCmdUI* cmdUI) {
  CMainFrame* main = MainFrame();
  cmdUI->Enable(!RunEmbedded() && main);
  cmdUI->SetCheck(main && main->IsNavigatorBarVisible() ? 1 : 0);
}

// The toggling is left to the MDI client. Without a main frame or client, or with an id that is
// not in the table, nothing happens.
void CPWView::OnToggleBar(UINT id) {
  CMainFrame* main = MainFrame();
  CPWMDIClient* client = main ? main->GetMDIClient() : nullptr;
  if (!client) return;
  for (const BarToggle& toggle : kBarToggles) {
    if (toggle.command != id) continue;
    if (toggle.clientCommand == 0) {
      auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
      // The argument is true only for a document embedded in another program and edited in place;
      // an embedded one opened in its own window counts as ordinary.
      client->ToggleTextBar(doc && doc->IsEmbedded() && !doc->IsOpenInOwnWindow());
    } else {
      client->OnCmdMsg(toggle.clientCommand, CN_COMMAND, nullptr, nullptr);
    }
    return;
  }
}

// Finds the bar behind the command, then sets the enabled state and the tick from it. Bars have
// different owners: the application, the main frame, the child frame or the layout window. If the
// owner is missing, bar stays null and the command is greyed.
void CPWView::OnUpdateToggleBar(CCmdUI* cmdUI) {
  CMainFrame* main = MainFrame();
  CPWApp* app = GetPWApp();
  CControlBar* bar = nullptr;
  bool enable = true;
  switch (cmdUI->m_nID) {
    case kCmdToggleStandard: bar = app ? app->GetFloatingBar(0) : nullptr; break;
    case kCmdToggleChart: bar = app ? app->GetFloatingBar(1) : nullptr; break;
    case kCmdToggleText: bar = main ? main->GetTextBar() : nullptr; break;
    case kCmdToggleDocument:
      if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame())) bar = frame->GetChartToolBarIfAny();
      break;
    case kCmdToggleData: {
      // The data window has no bars of its own yet.
      auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
      DataWind* data = frame ? frame->GetDataWindow() : nullptr;
      enable = data && data->IsWindow() && pwmessages::IsWindowVisible(data->m_hWnd);
      break;
    }
    case kCmdToggleLayout: {
      CLayoutWindow* layout = GetLayoutWindow();
      // The layout bar can be toggled only while the layout window itself is on show.
      enable = layout && IsLayoutWindowVisible();
      bar = layout ? layout->GetLayoutBar() : nullptr;
      break;
    }
    case kCmdTogglePalette: bar = main ? main->GetPaletteBar() : nullptr; break;
    case kCmdToggleStatus: bar = main ? main->GetStatusBar() : nullptr; break;
    default: break;
  }
  const bool exists = bar && bar->IsWindow();
  // The status bar command stays enabled whatever was found; the others need an existing bar
  // window.
  cmdUI->Enable(cmdUI->m_nID == kCmdToggleStatus ? TRUE : BOOL(enable && exists));
  // Without a menu the request comes from something like a tool bar button, and its checked state
  // is left alone.
  if (!cmdUI->m_pMenu) return;
  // For the standard, chart and layout bars the item may open a submenu, and then it gets no tick;
  // as plain items they are ticked while their bar is visible.
  const bool opensSubmenu = cmdUI->m_pSubMenu != nullptr;
  const bool tickOnlyWithoutSubmenu =
      cmdUI->m_nID == kCmdToggleStandard || cmdUI->m_nID == kCmdToggleChart || cmdUI->m_nID == kCmdToggleLayout;
  if (tickOnlyWithoutSubmenu && opensSubmenu) return;
  cmdUI->SetCheck(BarShown(bar) ? 1 : 0);
}

void CPWView::OnContextMenu(int x, int y) {
  if (Byte0Locked()) return;
  // Windows reports -1, -1 when the menu was asked for from the keyboard; the mouse cursor's place
  // is used instead. The test needs both values, since a single -1 can be a real coordinate on a
  // multi-monitor desktop.
  if (x == -1 && y == -1) {
    const QPoint cursor = QCursor::pos();
    x = cursor.x();
    y = cursor.y();
  }
  ShowBarsContextMenu(x, y);
}

// ---- Display switches ----

void CPWView::OnToggleBackground() {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  if (!record) return;
  // Exclusive or flips this bit and keeps the rest: flags 0x21 become 0x25, and a second call
  // brings back 0x21.
  SetDocFlags(record, GetDocFlags(record) ^ kHideBackground);
  Invalidate(true);
  doc->SetModifiedFlag(TRUE);
}

void CPWView::OnTogglePlaceholders() {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  if (!record) return;
  // The selection is dropped before the flag changes, so that a selected placeholder does not stay
  // selected once it is hidden.
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd())
    if (WindowRecord* w = RecordOfCanvasWnd(wnd))
      DeselectAllObjects(wnd->GetCanvas()->GetPort(), pwbytes::FromSlot<char*>(w->objectList));
  SetDocFlags(record, GetDocFlags(record) ^ kHidePlaceholders);
  Invalidate(true);
  doc->SetModifiedFlag(TRUE);
}

void CPWView::OnToggleInvertedData() {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  if (!record) return;
  // The canvas is made current before the flag changes; without a canvas the flag is still
  // flipped.
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd())
    if (CPWCanvas* canvas = wnd->GetCanvas()) canvas->MakeCurrent(0);
  // A view switch, not a change of the document.
  SetDocFlags(record, GetDocFlags(record) ^ kInvertedChartData);
  Invalidate(true);
}

void CPWView::OnUpdateDisplaySwitch(CCmdUI* cmdUI) {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  // Without a document record the flags count as 0, so the two hide switches show a tick but are
  // greyed. With flags 0x24 both lose their tick.
  const uint32_t flags = record ? GetDocFlags(record) : 0;
  switch (cmdUI->m_nID) {
    case 33060:
      cmdUI->Enable(!Byte0Locked() && record);
      cmdUI->SetCheck(!(flags & kHideBackground) ? 1 : 0);
      break;
    case 33059:
      cmdUI->Enable(!Byte0Locked() && record);
      cmdUI->SetCheck(!(flags & kHidePlaceholders) ? 1 : 0);
      break;
    default:
      // Unlike the two cases before it, this one ignores the command locks and asks only for a
      // document record.
      cmdUI->Enable(record != nullptr);
      cmdUI->SetCheck((flags & kInvertedChartData) ? 1 : 0);
      break;
  }
}

// ---- Operations for other windows ----

Handle CPWView::GetCurrentCanvasDocRecord() {
  // Taken from the current canvas's window record, not from the view's document; null when there
  // is no canvas or port.
  const WindowRecord* w = RecordOfCanvasWnd(GetCurrentCanvasWnd());
  return w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
}

void CPWView::RefreshLayout(BOOL withUpdate) {
  if (withUpdate) OnUpdate(nullptr, 0, nullptr);
  UpdateScrollBars();
}

LRESULT CPWView::OnSelectNavigatorObject(WPARAM objectId, LPARAM pageId) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas) return 0;
  // Page ids have 16 bits, so the low word is cut out and read as signed before it is compared
  // with the record.
  const int16_t page = int16_t(pageId & 0xFFFF);
  if (WindowRecord* w = RecordOfCanvasWnd(wnd); !w || w->pageId != page) {
    const int index = FindCanvasIndex(page);
    if (index >= 0) OnSelectCanvas(index, 0);
    // Selecting another canvas changes the current window, so the pointers fetched at the top are
    // out of date and must be read again.
    wnd = GetCurrentCanvasWnd();
    canvas = wnd ? wnd->GetCanvas() : nullptr;
    if (!canvas) return 0;
  }
  return SelectObjectById(canvas, int16_t(objectId & 0xFFFF));
}

// Turns a notice about backgrounds and layouts into what the navigator expects. Some codes are
// sent on with an item id, some only update a stored value, and one goes to the layout list
// instead. It answers 0 in every case, so a caller cannot tell whether anything was done.
LRESULT CPWView::OnNavigatorNotify(WPARAM code, LPARAM value) {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  CMainFrame* main = MainFrame();
  if ((doc && (doc->IsEmbedded() || doc->IsOpenInOwnWindow())) || RunEmbedded() || !main || !main->m_hWnd)
    return 0;
  const HWND navigator = NavigatorBarWindow();
  // Does nothing without a navigator window, which lets the cases below send without testing.
  auto send = [navigator](WPARAM w, LPARAM l) {
    if (navigator) pwmessages::SendMessage(navigator, PWM_NAVIGATORNOTIFY, w, l);
  };
  const int flags = int(value);
  CLytDoc* layoutDoc = doc ? CLytDoc::FromPointer(doc->GetDocLayoutDoc()) : nullptr;
  // The special drawings' items follow the layout document's page ids; without one, the id the
  // notice carries.
  auto setSpecialValue = [&](int kind, int16_t CLytDoc::*setting) {
    // The item is reached by its id and may not exist or may belong to no document; then the value
    // is dropped.
    int32_t id = GetNavItemId(kind, doc, this, nullptr, nullptr, flags);
    DNItemDataStruct* item = GetNavItemData(&id);
    if (!item || !item->document) return;
    item->value = layoutDoc ? layoutDoc->*setting : flags;
  };
  switch (int(code)) {
    case kNavNotifyCommonBackground:
      setSpecialValue(kNavItemCommonBackground, &CLytDoc::commonBackgroundId);
      [[fallthrough]];
    case 1:
    case 2:
    case 3: {
      // A new common background has had its item's value set and is then announced as an ordinary
      // added background: code 11 goes out as 1, while 1, 2 and 3 go out unchanged.
      const int sent = int(code) == kNavNotifyCommonBackground ? kNavNotifyBackgroundAdded : int(code);
      send(WPARAM(GetNavItemId(kNavItemBackground, doc, this, nullptr, nullptr, flags)), LPARAM(sent));
      break;
    }
    case 4:
    case 5:
    case 6:
      send(WPARAM(GetNavItemId(kNavNotifyKindLayout, doc, this, nullptr, nullptr, flags)), LPARAM(code));
      break;
    case kNavNotifySelectLayout:
      // Handled by the layout list directly; the navigator is not told.
      if (CLytApplyView* list = layoutDoc ? layoutDoc->GetApplyView() : nullptr) list->SelectLayout(int16_t(flags));
      break;
    case kNavNotifyBlankLayout:
      setSpecialValue(kNavItemBlankLayout, &CLytDoc::blankLayoutId);
      break;
    case kNavNotifyBlankBackground:
      setSpecialValue(kNavItemBlankBackground, &CLytDoc::blankBackgroundId);
      break;
    case kNavNotifyFinished:
    case kNavNotifyLayoutsChanged:
      // The slides tree takes the view as the chart view it knows.
      send(WPARAM(reinterpret_cast<uintptr_t>(static_cast<PWChartViewWindow*>(this))), LPARAM(code));
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CPWView::OnGetCurrentCanvas(WPARAM canvasOut) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return 0;
  // The out pointer may be null when the caller just wants to know whether there is a canvas
  // window.
  if (auto** out = reinterpret_cast<CPWCanvas**>(canvasOut)) *out = wnd->GetCanvas();
  return 1;
}

LRESULT CPWView::OnRulersScrolled(int dx, int dy) {
  for (CPWRuler* ruler : {vertRuler_.get(), horzRuler_.get()}) {
    QWidget* widget = ruler->IsWindow() ? ruler->GetWidget() : nullptr;
    if (!widget) continue;
    const QRect r = widget->geometry();
    // The rulers move against the scroll: one at x 20 with dx 15 goes to x 5. The move itself does
    // not repaint; the invalidation below does that once for both rulers and the corner button.
    pwmessages::MoveWindow(ruler->m_hWnd, r.x() - dx, r.y() - dy, r.width(), r.height(), false);
  }
  for (CWnd* part : {static_cast<CWnd*>(vertRuler_.get()), static_cast<CWnd*>(horzRuler_.get()),
                     static_cast<CWnd*>(cornerButton_.get())})
    if (part->m_hWnd && pwmessages::IsWindow(part->m_hWnd)) pwmessages::InvalidateRect(part->m_hWnd, nullptr, true);
  RedrawRulers();
  return 0;
}

LRESULT CPWView::OnDisplayChange(WPARAM wParam, LPARAM lParam) {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  // The document's colours are rebuilt before the background bitmap is loaded again, and the
  // canvas window hears of the change last, through a posted message.
  if (PWWinDocBridge* bridge = doc ? doc->GetDocBridge() : nullptr) bridge->BuildDocumentColors();
  LoadBackgroundBitmap();
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow())
    pwmessages::PostMessage(wnd->m_hWnd, WM_DISPLAYCHANGE, wParam, lParam);
  return 1;
}
