// The layout editing view's object commands, placeholder and zoom tools, keys, mouse, the canvas's
// tracking feedback and the context menu. Every canvas operation runs with the current layout
// drawing on the canvas port.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <QWidget>

#include "core/pwmessages.h"
#include "objects/clipboard_formats.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "core/window_record.h"
#include "platform/clipboard/clipboard.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/win32/richedit.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/controls/flat_combo.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/pw_ruler.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/lyt_edit_view.h"
#include "views/drawing_wnd_input.h"

namespace {

constexpr UINT kCmdCopy = 57634, kCmdCut = 57635, kCmdPaste = 57637;
constexpr UINT kCmdToFront = 32964, kCmdForward = 32966, kCmdToBack = 32965, kCmdBackward = 32967;
constexpr UINT kCmdGroup = 32975, kCmdUngroup = 32976, kCmdLock = 33029, kCmdUnlock = 33030;
constexpr UINT kCmdRotateRight = 32961, kCmdRotateLeft = 32962;
// The align commands must stay consecutive, because OnObjectCommand turns the distance from
// kCmdFirstAlign into a bit number.
constexpr UINT kCmdFirstAlign = 32968, kCmdLastAlign = 32974;
constexpr UINT kCmdObjectFormat = 32985;
constexpr UINT kCmdZoomTool = 32787;
constexpr UINT kContextMenu = 3993, kContextImages = 4186;
constexpr UINT kStringTwoDecimals = 2832, kStringNoDecimals = 2833;
constexpr int kPositionPane = 3;
constexpr int kPositionTextMax = 128;

// The placeholder commands in tool order 1 to 5.
constexpr UINT kPlaceholderCommands[] = {32803, 32781, 32782, 32783, 32808};
// The cursors of tools 1 to 5, and of zooming in and out.
constexpr int kToolCursors[] = {2296, 2292, 2289, 2293, 2284};
constexpr int kZoomInCursor = 136, kZoomOutCursor = 2288;

// The context menu's items with their images.
constexpr PWMenuItemImage kMenuImages[] = {
    {57635, 0},  {57634, 1},  {57637, 2},  {32968, 3},  {32969, 4},  {32970, 5},  {32971, 6},
    {32972, 7},  {32973, 8},  {32974, 9},  {32975, 10}, {32976, 11}, {32961, 14}, {32962, 15},
    {32964, 17}, {32965, 18}, {32966, 19}, {32967, 20}, {32985, 21}, {33029, 22}, {33030, 23}};

bool CtrlDown() { return (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

QString Text(UINT id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The guard of a command: the drawing on the port with the view's zoom at its scroll origin.
Point OriginOf(POINT p) { return Point{int16_t(p.y), int16_t(p.x)}; }

}  // namespace

// Translates the view's tool number into the code that OnLButtonDown hands to the canvas. The
// codes do not follow the tool order: tool 5 gives 102 while tool 3 gives 103. With no tool chosen
// the result is 0.
int16_t CLytEditView::PlaceholderToolCode(int tool) {
  switch (tool) {
    case 1: return 100;
    case 2: return 101;
    case 5: return 102;
    case 3: return 103;
    case 4: return 105;
    default: return 0;
  }
}

// The image table doubles as the list of object commands. An entry added there is also routed by
// OnCmdMsg and enabled or greyed by OnContextMenu, so it needs a case in OnObjectCommand too.
bool CLytEditView::IsObjectCommand(UINT id) {
  for (const auto& item : kMenuImages)
    if (item.command == id) return true;
  return false;
}

// Answers two phases of command routing for the view's own ids: the update phase sets the enabled
// and checked state, the command phase forwards to WindowProc as WM_COMMAND. Both return TRUE,
// which ends the routing; the rest goes to the base class.
BOOL CLytEditView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const bool placeholder = std::find(std::begin(kPlaceholderCommands), std::end(kPlaceholderCommands), nID) !=
                           std::end(kPlaceholderCommands);
  const bool ours = IsObjectCommand(nID) || placeholder || nID == kCmdZoomTool || nID == 1765 ||
                    nID == kLytCmdEndEditing || nID == kLytCmdToggleRulers || nID == kLytCmdToggleGrids ||
                    nID == kLytCmdToggleSnap || nID == kLytCmdCommonBackground ||
                    (nID >= kLytCmdFirstBackground && nID <= kLytCmdLastBackground) ||
                    (nID >= kLytCmdFirstZoom && nID <= kLytCmdZoomFit);
  if (ours && nCode == CN_UPDATE_COMMAND_UI && pExtra) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    BOOL enabled = TRUE, checked = FALSE;
    // contextSelection_ is -1 unless OnContextMenu has a menu open. While it is 0 or 1, that
    // stored answer decides instead of a new query of the canvas. Paste is left out because it
    // depends on the clipboard, not on the selection.
    if (contextSelection_ >= 0 && IsObjectCommand(nID) && nID != kCmdPaste) {
      ui->Enable(contextSelection_ != 0);
    } else if (GetCommandState(nID, &enabled, &checked)) {
      ui->Enable(enabled);
      if (placeholder) ui->SetCheck(checked ? 1 : 0);
    } else {
      ui->Enable(TRUE);
    }
    return TRUE;
  }
  if (ours && nCode == CN_COMMAND) {
    // A non-null pHandlerInfo means that the caller only asks whether a handler exists, so the
    // command must not run then.
    if (!pHandlerInfo && IsWindow()) WindowProc(WM_COMMAND, WPARAM(nID), 0);
    return TRUE;
  }
  return CLayoutPaneView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CLytEditView::OnObjectCommand(UINT id) {
  if (id == kCmdObjectFormat) {
    OnObjectFormat();
    return TRUE;
  }
  // Tests the canvas and the drawing at each call and drops the operation quietly when either is
  // missing; the command still counts as handled. The guard lives until the operation has
  // returned.
  auto run = [this](auto&& operation) {
    if (!canvas_ || !IsCanvasValid(canvas_.get()) || !drawing_) return;
    DrawingPortGuard guard(canvas_->GetPort(), drawing_, zoom_, OriginOf(origin_));
    operation(canvas_.get());
  };
  if (id >= kCmdFirstAlign && id <= kCmdLastAlign) {
    // The first align id, 32968, gives 1 << 0 = 1 and the last, 32974, gives 1 << 6 = 64, so each
    // command sets one bit of its own.
    const auto bit = int16_t(1 << (id - kCmdFirstAlign));
    run([bit](CPWCanvas* c) { c->AlignSelection(bit); });
    return TRUE;
  }
  switch (id) {
    case kCmdCopy: run([](CPWCanvas* c) { c->CopySelection(); }); return TRUE;
    case kCmdCut: run([](CPWCanvas* c) { c->CutSelection(); }); return TRUE;
    case kCmdPaste: run([](CPWCanvas* c) { c->Paste(); }); return TRUE;
    case kCmdToFront: run([](CPWCanvas* c) { c->ArrangeSelection(0); }); return TRUE;
    case kCmdForward: run([](CPWCanvas* c) { c->ArrangeSelection(1); }); return TRUE;
    case kCmdToBack: run([](CPWCanvas* c) { c->ArrangeSelection(2); }); return TRUE;
    case kCmdBackward: run([](CPWCanvas* c) { c->ArrangeSelection(3); }); return TRUE;
    case kCmdGroup: run([](CPWCanvas* c) { c->GroupSelection(); }); return TRUE;
    case kCmdUngroup: run([](CPWCanvas* c) { c->UngroupSelectedGroups(); }); return TRUE;
    case kCmdLock: run([](CPWCanvas* c) { c->LockSelection(1); }); return TRUE;
    case kCmdUnlock: run([](CPWCanvas* c) { c->LockSelection(0); }); return TRUE;
    case kCmdRotateRight: run([](CPWCanvas* c) { c->RotateSelectionBy(90, true); }); return TRUE;
    case kCmdRotateLeft: run([](CPWCanvas* c) { c->RotateSelectionBy(90, false); }); return TRUE;
    default: return FALSE;
  }
}

// Sends the source canvas's window a request that names the single selected object, or the object
// being edited, in the list it belongs to. It returns without a message when the window, the
// drawing, the port, the selection record or a usable index is missing.
void CLytEditView::OnObjectFormat() {
  CPWCanvas* source = GetSourceCanvas();
  const HWND window = source ? source->GetWindowHandle() : 0;
  if (!window || !pwmessages::IsWindow(window) || !canvas_ || !drawing_ || !canvas_->GetPort()) return;
  GrafPtr port = canvas_->GetPort();
  DrawingPortGuard guard(port, drawing_, zoom_, OriginOf(origin_));
  canvas_->RefreshSelectionInfo();
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle selection = w ? pwbytes::FromSlot<char*>(w->selectionRecord) : nullptr;
  if (!w || !selection || !*selection || pwml_GetHandleSize(selection) < int32_t(sizeof(SelectionRecord))) return;
  SelectionRecord s{};
  std::memcpy(&s, *selection, sizeof s);
  // singleIndex wins when it is not negative. With singleIndex -1 and editIndex 4 the request is
  // for object 4; with both negative there is nothing to format.
  const int16_t index = s.singleIndex >= 0 ? s.singleIndex : s.editIndex;
  if (index < 0) return;
  CDRS request{};
  request.canvas = canvas_.get();
  request.objectList = pwbytes::FromSlot<char*>(w->objectList);
  request.objectIndex = index;
  // An object that came from a chart is described by the chart's own list and id. Its index is
  // replaced only when chartIndex is not negative; otherwise the index found above stays.
  if (const ObjectRecord* r = ObjectRecordAt(request.objectList, index); r && (r->flags & kObjChartKindFromChart)) {
    request.objectList = pwbytes::FromSlot<char*>(s.chartList);
    request.chartId = s.chartId;
    if (s.chartIndex >= 0) request.objectIndex = s.chartIndex;
    request.chartPart = r->chartPart;
  }
  // SendMessage returns after the receiver is done, so the request may live on the stack, and the
  // port guard still holds while it is handled.
  pwmessages::SendMessage(window, PWM_WINDOWREQUEST, 1, reinterpret_cast<LPARAM>(&request));
}

// Choosing the active tool again switches it off. With tool 2 active, command 32781 gives tool 0,
// while 32782 changes to tool 3. The cursor is refreshed at once, so the change shows before the
// mouse moves.
void CLytEditView::OnPlaceholderTool(UINT id) {
  for (int tool = 1; tool <= 5; ++tool)
    if (kPlaceholderCommands[tool - 1] == id) {
      placeholderTool_ = placeholderTool_ == tool ? 0 : tool;
      OnSetCursor();
      return;
    }
}

// Any one paste entry whose format is on the clipboard is enough. The formats are set up before
// the table is read, and entries with format 0 are passed over.
BOOL CLytEditView::ClipboardHasPasteFormat() {
  SetupWindowsClipboardFormats();
  const OLEUIPASTEENTRY* entries = GetPasteEntries();
  if (!entries) return FALSE;
  for (int i = 0; i < kFullPasteEntries; ++i)
    if (entries[i].fmtetc.cfFormat && pwclipboard::IsClipboardFormatAvailable(entries[i].fmtetc.cfFormat)) return TRUE;
  return FALSE;
}

// Returns FALSE for an id it has no rule for and then leaves both outputs untouched; OnCmdMsg
// relies on this to enable such commands. Either output pointer may be null.
BOOL CLytEditView::GetCommandState(UINT id, BOOL* enabled, BOOL* checked) {
  BOOL on = TRUE, tick = FALSE;
  switch (id) {
    case kCmdCopy:
    case kCmdCut:
      on = FALSE;
      if (canvas_ && IsCanvasValid(canvas_.get()) && drawing_) {
        DrawingPortGuard guard(canvas_->GetPort(), drawing_, zoom_, OriginOf(origin_));
        on = canvas_->HasSelection() ? TRUE : FALSE;
      }
      break;
    case kCmdPaste: on = canvas_ && ClipboardHasPasteFormat(); break;
    default: {
      bool placeholder = false;
      for (int tool = 1; tool <= 5; ++tool)
        if (kPlaceholderCommands[tool - 1] == id) {
          placeholder = true;
          tick = placeholderTool_ == tool;
        }
      if (!placeholder && id != kLytCmdEndEditing && id != kCmdZoomTool && id != kLytCmdCommonBackground &&
          id != 32784 && id != 32785 && id != 33117)
        return FALSE;
      break;
    }
  }
  if (enabled) *enabled = on;
  if (checked) *checked = tick;
  return TRUE;
}

// ---- keys ----

BOOL CLytEditView::OnKeyDown(UINT key) {
  const bool ctrl = CtrlDown();
  // Selects the first or last layout in the bar's list and shows it. The item data holds the
  // drawing's handle as an integer; an empty handle changes the list's selection but shows
  // nothing. Without a bar or with an empty list nothing happens.
  auto showItem = [this](bool last) {
    CEditLayoutBar* bar = GetEditBar();
    CFlatCombo* box = bar ? bar->GetLayoutList() : nullptr;
    if (!box || box->count() == 0) return;
    const int index = last ? box->count() - 1 : 0;
    box->setCurrentIndex(index);
    auto drawing = reinterpret_cast<Handle>(intptr_t(box->itemData(index).toLongLong()));
    if (drawing && *drawing) ShowLayout(drawing);
  };
  switch (key) {
    case VK_BACK:
    case VK_DELETE:
      if (canvas_ && IsCanvasValid(canvas_.get()) && drawing_) {
        DrawingPortGuard guard(canvas_->GetPort(), drawing_, zoom_, OriginOf(origin_));
        canvas_->DeleteSelection(0);
      }
      return TRUE;
    case VK_CONTROL:
      // Ctrl swaps zooming in and out, so the cursor must change as the key goes down. Without the
      // zoom tool, FALSE lets the key go on to default handling.
      if (GetZoomMode() != 0) {
        OnSetCursor();
        return TRUE;
      }
      return FALSE;
    case VK_PRIOR:
      if (ctrl) StepLayout(0);
      else OnVScroll(SB_PAGEUP, 0);
      return TRUE;
    case VK_NEXT:
      if (ctrl) StepLayout(1);
      else OnVScroll(SB_PAGEDOWN, 0);
      return TRUE;
    case VK_END:
      // The layout is changed before the scroll, so that the end reached is that of the layout now
      // shown. Home works in the same order.
      if (ctrl) showItem(true);
      ScrollEnd();
      return TRUE;
    case VK_HOME:
      if (ctrl) showItem(false);
      ScrollHome();
      return TRUE;
    case VK_LEFT: OnHScroll(SB_LINELEFT, 0); return TRUE;
    case VK_RIGHT: OnHScroll(SB_LINERIGHT, 0); return TRUE;
    case VK_UP: OnVScroll(SB_LINEUP, 0); return TRUE;
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0); return TRUE;
    default: return FALSE;
  }
}

void CLytEditView::ScrollHome() { ScrollViewTo(POINT{0, 0}); }
void CLytEditView::ScrollEnd() { ScrollViewTo(POINT{scrollPos_[kScrollBarHorz], GetMaxVertScroll()}); }

// ---- tools and the mouse ----

QCursor CLytEditView::GetZoomCursor() {
  const int mode = GetZoomMode();
  if (mode == 0) return QCursor(Qt::ArrowCursor);
  const bool ctrl = CtrlDown();
  // Ctrl inverts the mode. Mode 1 zooms in, or out with Ctrl; mode 2 zooms out, or in with Ctrl.
  // OnLButtonDown applies the same rule, and the two must agree or the cursor would promise the
  // wrong direction.
  return CursorOfResource((mode == 1) != ctrl ? kZoomInCursor : kZoomOutCursor);
}

// The zoom tool takes precedence over a placeholder tool. TRUE means that the view has set a
// cursor of its own; FALSE, after dropping it, lets WM_SETCURSOR go on to its default handling.
BOOL CLytEditView::OnSetCursor() {
  QWidget* client = GetClientWidget();
  if (!client) return FALSE;
  if (GetZoomMode() != 0) {
    client->setCursor(GetZoomCursor());
    return TRUE;
  }
  if (placeholderTool_ >= 1 && placeholderTool_ <= 5) {
    client->setCursor(CursorOfResource(kToolCursors[placeholderTool_ - 1]));
    return TRUE;
  }
  client->unsetCursor();
  return FALSE;
}

void CLytEditView::OnZoomTool() {
  SetZoomMode(GetZoomMode() != 0 ? 0 : (CtrlDown() ? 2 : 1));
  if (CEditLayoutBar* bar = GetEditBar()) bar->SetZoomButtonPressed(GetZoomMode() != 0);
  OnSetCursor();
}

void CLytEditView::OnCancelZoom() {
  CEditLayoutBar* bar = GetEditBar();
  if (!bar) return;
  bar->SetZoomButtonPressed(FALSE);
  SetZoomMode(0);
  OnSetCursor();
}

void CLytEditView::OnEndEditing() {
  CLayoutWindow* window = GetLayoutFrame();
  if (!window) return;
  // The list of this document when it is in the window, else the window only leaves editing.
  CLytDoc* doc = GetLytDoc();
  CLytApplyView* list = doc ? doc->GetApplyView() : nullptr;
  if (list && list->GetParentFrame() == window) window->SwitchView(list);
  else window->SwitchEditing(FALSE);
}

// Limits the canvas to the part of the client area that shows within the scroll area's parent.
// Both rectangles must be in client coordinates before they are intersected, hence the mapping of
// the parent's corner.
void CLytEditView::SetCanvasTrackLimit() {
  if (!canvas_ || !IsWindow()) return;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  RECT frame{0, 0, 65535, 65535};
  if (QWidget* parent = area_ ? area_->parentWidget() : nullptr) {
    const QPoint tl = client_->mapFrom(parent, QPoint(0, 0));
    frame = RECT{tl.x(), tl.y(), tl.x() + parent->width(), tl.y() + parent->height()};
  }
  RECT limit{std::max(client.left, frame.left), std::max(client.top, frame.top),
             std::min(client.right, frame.right), std::min(client.bottom, frame.bottom)};
  // Rectangles that do not meet become empty instead of inverted: a left of 400 and a right of 300
  // end with right at 400.
  if (limit.right < limit.left) limit.right = limit.left;
  if (limit.bottom < limit.top) limit.bottom = limit.top;
  const Rect r{int16_t(limit.top), int16_t(limit.left), int16_t(limit.bottom), int16_t(limit.right)};
  canvas_->SetUpdateClip(&r);
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas_->GetPort()))) w->contentRect = r;
}

void CLytEditView::OnLButtonDown(UINT flags, POINT at) {
  if (GetZoomMode() != 0) {
    const bool zoomIn = (GetZoomMode() == 1) != ((flags & MK_CONTROL) != 0 || CtrlDown());
    const int step = NextZoomStep(zoom_, zoomIn);
    if (step == 0) return;
    if (HWND frame = ZoomFrame()) pwmessages::SendMessage(frame, PWM_ZOOMCHANGE, WPARAM(step), LPARAM(int(zoom_ * 100)));
    OnHScroll(SB_THUMBPOSITION, UINT(std::max(0, int(at.x))));
    OnVScroll(SB_THUMBPOSITION, UINT(std::max(0, int(at.y))));
    return;
  }
  if (!canvas_ || !drawing_ || !canvas_->GetPort()) return;
  if (WindowRecord* own = WindowRecordOf(GetPortWindowRecord(canvas_->GetPort()))) own->scrollOrigin = LPoint{0, 0};
  const int16_t code = PlaceholderToolCode(placeholderTool_);
  {
    DrawingPortGuard guard(canvas_->GetPort(), drawing_, zoom_, OriginOf(GetScrollPos()));
    SetCanvasTrackLimit();
    canvas_->MakeCurrent(1);
    canvas_->HandleMouseDown(Point{int16_t(at.y), int16_t(at.x)}, code, 0);
    // A placeholder tool serves for one press. Its code was taken before, so it can be cleared
    // here, and the OnSetCursor call below then drops the tool's cursor.
    placeholderTool_ = 0;
  }
  OnSetCursor();
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void CLytEditView::OnLButtonUp() {
  if (!AreRulersShown()) return;
  for (CPWRuler* ruler : {horzRuler_.get(), vertRuler_.get()})
    if (ruler->IsWindow()) ruler->SetExtentLines(nullptr, TRUE);
}

// ---- the canvas's tracking feedback ----

LRESULT CLytEditView::OnPointerPosition(int x, int y) {
  if (AreRulersShown()) {
    // The rulers count from their own start, so the scroll position and the ruler thickness come
    // off. With x 500, a scroll position of 120 and a thickness of 20, the ruler gets 360.
    if (horzRuler_->IsWindow()) horzRuler_->TrackCursor(x - scrollPos_[kScrollBarHorz] - rulerThickness_.cx);
    if (vertRuler_->IsWindow()) vertRuler_->TrackCursor(y - scrollPos_[kScrollBarVert] - rulerThickness_.cy);
  }
  if (!canvas_ || !drawing_ || !canvas_->GetPort()) return 1;
  double h = 0, v = 0;
  int units = 0;
  {
    DrawingPortGuard guard(canvas_->GetPort(), drawing_, zoom_, OriginOf(origin_));
    canvas_->WindowPointToUnits(Point{int16_t(y), int16_t(x)}, &h, &v);
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas_->GetPort()))) units = w->displayUnit;
  }
  const QString format = Text(units == 0 || units == 3 ? kStringTwoDecimals : kStringNoDecimals);
  if (!format.isEmpty()) {
    // The format comes from the resources and must take two doubles, h before v. The text is kept
    // in a member, so the pointer sent to the main window outlives the call; it is replaced at the
    // next position.
    positionText_ = QString::asprintf(format.toUtf8().constData(), h, v).left(kPositionTextMax);
    if (HWND main = pwmessages::MainFrameWindow())
      pwmessages::SendMessage(main, PWM_STATUSPANE, kPositionPane, reinterpret_cast<LPARAM>(positionText_.utf16()));
  }
  return 1;
}

LRESULT CLytEditView::OnTrackedRect(const Point* topLeft, const Point* bottomRight) {
  if (!AreRulersShown() || !topLeft || !bottomRight) return 1;
  const int dx = -scrollPos_[kScrollBarHorz] - rulerThickness_.cx;
  const int dy = -scrollPos_[kScrollBarVert] - rulerThickness_.cy;
  const RECT r{topLeft->h + dx, topLeft->v + dy, bottomRight->h + dx, bottomRight->v + dy};
  for (CPWRuler* ruler : {horzRuler_.get(), vertRuler_.get()})
    if (ruler->IsWindow()) ruler->SetExtentLines(&r, FALSE);
  return 1;
}

LRESULT CLytEditView::OnTrackCursor(int kind) {
  QWidget* client = GetClientWidget();
  if (!client) return 1;
  switch (kind) {
    case 1: client->setCursor(Qt::SizeAllCursor); break;
    case 2: client->setCursor(Qt::UpArrowCursor); break;
    case 3: client->setCursor(Qt::WaitCursor); break;
    case 4: client->setCursor(Qt::IBeamCursor); break;
    default: client->setCursor(Qt::ArrowCursor); break;
  }
  return 1;
}

// ---- the context menu ----

void CLytEditView::OnContextMenu(int x, int y) {
  PWContextMenu menu;
  bool loaded = false;
  {
    DrawingPortGuard guard(canvas_ ? canvas_->GetPort() : nullptr, drawing_, zoom_, Point{0, 0});
    if (canvas_ && drawing_) canvas_->RefreshSelectionInfo();
    if (GetZoomMode() == 0) {
      if (menu.LoadPopup(0, this, kContextMenu, kContextImages)) {
        loaded = true;
        const bool s = canvas_ && drawing_ && canvas_->HasSelection();
        // From here until the reset below, OnCmdMsg takes the selection state from this value. It
        // therefore has to outlast TrackPopupMenu.
        contextSelection_ = s ? 1 : 0;
        const bool paste = canvas_ && ClipboardHasPasteFormat();
        for (const auto& item : kMenuImages)
          if (QAction* action = menu.FindCommand(item.command))
            action->setEnabled(item.command == kCmdPaste ? paste : s);
        menu.GiveItemImages(kMenuImages);
      }
    } else if (CEditLayoutBar* bar = GetEditBar()) {
      loaded = bar->BuildZoomMenu(menu, TRUE) != FALSE;
    }
  }
  if (loaded) menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this, nullptr);
  contextSelection_ = -1;
}

LRESULT CLytEditView::OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  // A return inside the switch reports the message as handled; a break leads to the end, where
  // handled turns false and the default handling goes on. Mouse up and mouse move do their work
  // and still take that second way.
  switch (message) {
    case WM_KEYDOWN:
      if (OnKeyDown(UINT(wParam))) return 0;
      break;
    case WM_LBUTTONDOWN:
      // The coordinates are signed 16-bit values, so the cast to short matters: 0xFFF6 is -10, not
      // 65526.
      OnLButtonDown(UINT(wParam), POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp();
      break;
    case WM_MOUSEMOVE:
      OnSetCursor();
      break;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == 1 && OnSetCursor()) return TRUE;
      break;
    case WM_CONTEXTMENU:
      OnContextMenu(short(LOWORD(lParam)), short(HIWORD(lParam)));
      return 0;
    case PWM_CENTERPOINT:
      return OnPointerPosition(int(wParam), int(lParam));
    case PWM_CENTERPAIR:
      return OnTrackedRect(reinterpret_cast<const Point*>(wParam), reinterpret_cast<const Point*>(lParam));
    case PWM_SETWINDOWKIND:
      return OnTrackCursor(int(lParam));
    default:
      break;
  }
  *handled = false;
  return 0;
}
