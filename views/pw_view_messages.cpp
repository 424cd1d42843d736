// The document view's private messages: the canvases' names and navigation, the pages of a
// document being read, the pointer position and the rulers, and the requests passed on to the
// current canvas window.
#include <algorithm>
#include <cstring>

#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/pw_app.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/port_links.h"
#include "core/window_records.h"
#include "core/utilities.h"
#include "data/data_mgr.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "grid/win_data_bridge.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "draw/page_coords.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/colour/color_edit_dlg.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/pw_ruler.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/lyt_doc.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/styled_text.h"
#include "ui/wizard/text_column.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

namespace {

constexpr int kNameBufferLength = 256;
// Names are cut to 254 UTF-16 units, with the terminator at index 254 at the latest.
constexpr int kNameMaxCopied = 254;
constexpr int kPageNameMax = 63;
constexpr int kPositionTextMax = 128;
// Points per inch, used to turn the document's page size into thousandths of an inch.
constexpr int kPagePixelsPerInch = 72;
// Bytes copied in one block from displayUnit onwards in the window record; the fields from there
// on must keep their order and size for the copy to stay right.
constexpr size_t kRulerSettingsSize = 48;

QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

WindowRecord* RecordOf(CDrawingWnd* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->GetPort()) return nullptr;
  return WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
}

// Every value kind: numbers, texts, dates, times and formulas' results.
constexpr uint16_t kValueKinds = 0x3E0;

// The cells of the shown sheet that hold values, as an inclusive cell rectangle; 0 when none.
LRESULT AnswerUsedDataRect(CPWDoc* doc, RECT* out) {
  // Until a sheet and its extent are known, every exit answers 0 and leaves out untouched. Once
  // the search has run, out is written in either case: the found range, or an empty rectangle.
  PWDataMgr* mgr = doc ? doc->GetDataMgr() : nullptr;
  auto* bridge = mgr ? dynamic_cast<PWWinDataBridge*>(mgr->GetDataBridge()) : nullptr;
  if (!out || !bridge || !mgr->GetGridCtl()) return 0;
  const int16_t sheet = bridge->GetCurrentSheetIndex();
  if (sheet < 0) return 0;
  CellRect range{};
  // A nonzero answer here means failure. On success range holds the sheet's extent and is handed
  // on to GetUsedRange, which returns its result in the same variable.
  if (bridge->GetSheetExtent(sheet, &range) != 0) return 0;
  const int32_t found = bridge->GetUsedRange(sheet, kValueKinds, &range);
  *out = found ? RECT{range.left, range.top, range.right, range.bottom} : RECT{};
  return found;
}

QString WithoutTrailingBlanks(QString name) {
  while (!name.isEmpty() && name.back().isSpace()) name.chop(1);
  return name;
}

// A page entry's name: a length byte and at most 63 bytes of UTF-8.
QString PageEntryName(const PageEntry& entry) {
  // The length byte comes from the record and may be too large; a value of 200 still reads only 63
  // bytes.
  const int length = std::min<int>(entry.title[0], kPageNameMax);
  return QString::fromUtf8(reinterpret_cast<const char*>(entry.title + 1), length);
}

void SetPageEntryName(PageEntry* entry, const QString& name) {
  const QByteArray bytes = name.left(kPageNameMax).toUtf8();
  SetPageEntryTitle(entry, bytes.constData(), size_t(bytes.size()));
}

// The entry's place in its document's page list; -1 when it is not one of its entries.
int32_t PagePosition(Handle docRecord, const PageEntry* entry) {
  // Turns a pointer into the page list into its index by distance from the first entry. The number
  // of entries follows from the handle's size, as no separate count is used. The answer serves to
  // find the page's saved window.
  Handle list = docRecord ? pwbytes::FromSlot<char*>(DocRecordOf(docRecord)->pageList) : nullptr;
  if (!list || !*list || !entry) return -1;
  const auto* first = reinterpret_cast<const PageEntry*>(*list);
  const ptrdiff_t at = entry - first;
  return at >= 0 && at < pwml_GetHandleSize(list) / int32_t(sizeof(PageEntry)) ? int32_t(at) : -1;
}

// Prefers the document the window record names and falls back to the current one when it names
// none. Either must be at least as large as the header, because callers read header fields without
// a further test.
Handle DocRecordOfWindow(const WindowRecord* w) {
  Handle doc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
  if (!doc) doc = GetCurrentDocRecord();
  return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize ? doc : nullptr;
}

}  // namespace

// Returns TRUE for the messages listed and hands their answer over through result, which may be
// null. Any other message gives FALSE and leaves result unset, so the caller can pass it on.
BOOL CPWView::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  switch (message) {
    case PWM_VIEWSTEPTIP: {
      const bool bk = IsBackgroundMode();
      // The answer is a string id, not a text: wParam 0 asks for the tip of the previous step, 1
      // for the next, and other values give 0.
      if (wParam == 0) r = bk ? kStrPreviousBackground : kStrPreviousCanvas;
      else if (wParam == 1) r = bk ? kStrNextBackground : kStrNextCanvas;
      break;
    }
    case PWM_VIEWCANVASCOUNT:
      r = IsBackgroundMode() ? GetCanvasCount() : canvasCount_;
      break;
    case PWM_GETCANVASNAME:
      r = OnGetCanvasName(int(int32_t(wParam)), reinterpret_cast<char16_t*>(lParam));
      break;
    case PWM_VIEWRENAMECANVAS:
      r = OnRenameCanvas(int(int32_t(wParam)), reinterpret_cast<const char16_t*>(lParam));
      break;
    case PWM_VIEWCURRENTINDEX:
      r = GetCurrentCanvasIndex();
      break;
    case PWM_SELECTCANVAS:
      r = OnSelectCanvas(int(int32_t(wParam)), lParam);
      break;
    case PWM_VIEWADDCANVAS:
      // Background mode turns the same message into a new background; OnNewCanvas relies on this.
      if (IsBackgroundMode()) {
        OnNewBackground();
        r = GetCurrentCanvasIndex();
      } else {
        r = AddCanvas(FALSE);
      }
      break;
    case PWM_VIEWCANVASEXTENT: {
      auto* out = reinterpret_cast<int32_t*>(lParam);
      CDrawingWnd* wnd = GetCurrentCanvasWnd();
      // The size goes out through lParam, if given, while the return value is the current index.
      // Without a canvas window the size is 0 by 0.
      const SIZE extent = wnd ? wnd->GetExtent(BOOL(wParam)) : SIZE{0, 0};
      if (out) {
        out[0] = extent.cx;
        out[1] = extent.cy;
      }
      r = GetCurrentCanvasIndex();
      break;
    }
    case PWM_VIEWCANVASTOP:
      r = IsBackgroundMode() ? 0 : GetCanvasTop(int(wParam));
      break;
    case PWM_VIEWBACKGROUNDMODE:
      r = IsBackgroundMode() ? 1 : 0;
      break;
    case PWM_VIEWFINDPAGE: {
      // Starts at -1 because 0 is a valid index and could not stand for "not found".
      r = -1;
      for (size_t i = 0; i < bags_.size(); ++i)
        if (bags_[i]->pageId == int32_t(wParam)) {
          r = LRESULT(i);
          break;
        }
      break;
    }
    case PWM_VIEWSTEPCANVAS:
      r = OnStepCanvas(wParam, lParam);
      break;
    case PWM_VIEWCLEARVALUE:
      if (auto* out = reinterpret_cast<int32_t*>(lParam)) {
        *out = 0;
        r = 1;
      }
      break;
    case PWM_VIEWUNITS:
      r = GetCurrentUnits();
      break;
    case PWM_VIEWZOOM:
      // A zoom is a double and does not fit the integer result, so it goes out through the pointer
      // and the result just says that it was written.
      if (auto* out = reinterpret_cast<double*>(lParam)) {
        *out = GetCurrentZoom();
        r = 1;
      }
      break;
    case PWM_VIEWDATACOLUMNSHOWN: {
      // Whether the document's data grid shows text in the column; without a data bridge, no.
      auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
      PWDataMgr* mgr = doc ? doc->GetDataMgr() : nullptr;
      auto* grid = mgr && mgr->GetDataBridge() ? dynamic_cast<PWGridCtl*>(mgr->GetGridCtl()) : nullptr;
      // Column 0 answers 1 without looking at the grid; other columns need both a data bridge and
      // a grid.
      r = wParam == 0 ? 1 : grid ? AnswerTextColumn(grid, int(wParam), lParam != 0) : 0;
      break;
    }
    case PWM_CHARTOPTIONS:
      r = OnNavigatorRecord(reinterpret_cast<const void*>(lParam));
      break;
    case PWM_VIEWUSEDDATARECT:
      r = AnswerUsedDataRect(dynamic_cast<CPWDoc*>(GetDocument()), reinterpret_cast<RECT*>(wParam));
      break;
    case PWM_UPDATETEXTCMD:
      r = OnUpdateThroughCanvas(reinterpret_cast<void*>(wParam), lParam);
      break;
    case PWM_APPLYTEXTFORMAT:
      if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->ApplyTextStyle(LPARAM(wParam), reinterpret_cast<void*>(lParam));
      r = 1;
      break;
    case PWM_VIEWCOLOREDITOR: {
      // Values above 2 are refused with the answer 0 and no dialog opens.
      if (wParam > 2) break;
      CColorEditDlg dialog(pwmessages::MainFrameWindow(), GetDocument(), int(wParam), -1);
      const int answer = dialog.DoModal();
      // The current window is looked up again after the dialog, and it is repainted after Cancel
      // as well as after OK.
      if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow())
        pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, false);
      r = answer == IDOK ? 1 : 0;
      break;
    }
    case PWM_CELLMESSAGE:
      r = OnAttachPage(wParam, reinterpret_cast<const void*>(lParam));
      break;
    case PWM_VIEWRULERTEXTMODE:
      // With mode 0 the report in lParam is ignored and the rulers get null, which takes them out
      // of text mode.
      if (rulersShown_) OnRulerTextMode(int(wParam), wParam ? reinterpret_cast<const RulerInfo*>(lParam) : nullptr);
      r = 1;
      break;
    case PWM_VIEWPOINTER:
      r = OnPointerPosition(int(int32_t(wParam)), int(int32_t(lParam)));
      break;
    case PWM_VIEWTRACKRECT:
      r = OnTrackingRect(reinterpret_cast<const void*>(wParam), reinterpret_cast<const void*>(lParam));
      break;
    case WM_MOUSEMOVE:
      // The two halves are read as signed 16-bit numbers: with the mouse captured, a point left of
      // the window arrives as 0xFFF6 and must become -10, not 65526.
      OnMouseMove(UINT(wParam), POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
      r = 0;
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(UINT(wParam), POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
      // The default handling still runs after the rulers have been cleared.
      r = pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
      break;
    default:
      return FALSE;
  }
  if (result) *result = r;
  return TRUE;
}

// --- Names and navigation ---

LRESULT CPWView::OnGetCanvasName(int index, char16_t* buffer) {
  if (IsBackgroundMode()) return background_->GetNthBackgroundName(index, buffer);
  if (index < 0 || index >= GetCanvasCount()) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  tagPWCanvasBag* bag = GetCanvasBag(index);
  if (!bag) return 0;
  if (bag->name.isEmpty()) {
    // The number shown counts from 1, so index 2 puts 3 into the default text. If that name is
    // taken, .1, .2 and so on are appended until one is free.
    const QString base = LoadText(kStrCanvasDefaultName).replace(QStringLiteral("%d"), QString::number(index + 1));
    QString name = base;
    for (int n = 1; FindCanvasByName(name, bag); ++n) name = base + QStringLiteral(".%1").arg(n);
    bag->name = name;
  }
  // A null buffer is allowed: the call then just makes sure that the canvas has a name.
  if (!buffer) return 1;
  const QString copied = bag->name.left(kNameMaxCopied);
  std::memcpy(buffer, copied.utf16(), size_t(copied.size()) * sizeof(char16_t));
  buffer[copied.size()] = 0;
  // Written whatever the name's length, so the caller's buffer must hold at least 255 units even
  // for a short name.
  buffer[kNameMaxCopied] = 0;
  return 1;
}

// A null text counts as an empty name. Storing an empty name is a way back to the default, since
// OnGetCanvasName fills it in at the next request.
LRESULT CPWView::OnRenameCanvas(int index, const char16_t* text) {
  const QString name = text ? QString::fromUtf16(text) : QString();
  if (IsBackgroundMode()) return background_->RenameBackground(index, name);
  if (index < 0 || index >= GetCanvasCount()) return 0;
  tagPWCanvasBag* bag = GetCanvasBag(index);
  if (!bag) return 0;
  if (FindCanvasByName(name, bag)) {
    const QString format = LoadText(kStrCanvasNameTaken);
    // A beep replaces the message when its text cannot be loaded; either way the old name stays
    // and the answer is 0.
    if (format.isEmpty()) pwui::MessageBeep(MB_OK);
    else pwui::MessageBox(m_hWnd, QString(format).replace(QStringLiteral("%s"), name), QString(), MB_OK | MB_ICONERROR);
    return 0;
  }
  // Trailing blanks are dropped before the name is stored, and the shortened name is also what the
  // page entry receives.
  bag->name = WithoutTrailingBlanks(name);
  CDrawingWnd* wnd = bag->window;
  if (const WindowRecord* w = RecordOf(wnd)) {
    PageEntry* entry = nullptr;
    const int16_t pageId = w->pageId;
    // The bag's name belongs to the view; the page entry in the document record needs its own
    // copy, or the two would differ.
    if (Handle doc = DocRecordOfWindow(w); doc && FindPage(doc, pageId, &entry) && entry)
      SetPageEntryName(entry, bag->name);
  }
  if (auto* frame = dynamic_cast<CChildFrame*>(parentFrame_))
    if (CChartToolBar* bar = frame->GetChartToolBarIfAny()) bar->RefreshCanvasList();
  if (CDocument* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  // The navigator is told nothing until it has items of its own.
  return 1;
}

LRESULT CPWView::OnSelectCanvas(int index, LPARAM endBackgroundEdit) {
  // In background mode the index means a background, unless the caller asks to end the editing.
  // Then the mode is left first and the same index is taken as a canvas.
  if (IsBackgroundMode()) {
    if (!endBackgroundEdit) return background_->SelectNthBackground(index);
    background_->EndBackgroundEdit();
  }
  // Tested after background mode has ended, because the index must fit the canvases and not the
  // backgrounds.
  if (index < 0 || index >= GetCanvasCount()) return 0;
  SetCurrentCanvas(short(index));
  ScrollToCanvasTop();
  if (rulersShown_) {
    if (vertRuler_->IsWindow()) pwmessages::InvalidateRect(vertRuler_->m_hWnd, nullptr, true);
    if (horzRuler_->IsWindow()) pwmessages::InvalidateRect(horzRuler_->m_hWnd, nullptr, true);
  }
  return GetCurrentCanvasIndex();
}

LRESULT CPWView::OnStepCanvas(WPARAM next, LPARAM reserved) {
  // A nonzero second argument or a direction other than 0 and 1 is refused.
  if (reserved != 0 || next > 1) return 0;
  const int current = GetCurrentCanvasIndex();
  const int to = next ? current + 1 : current - 1;
  // Stepping does not wrap round: with three canvases and index 2 current, the next would be 3, so
  // the answer is 0 and nothing moves.
  if (to < 0 || to >= GetCanvasCount()) return 0;
  pwmessages::SendMessage(m_hWnd, PWM_SELECTCANVAS, WPARAM(to), 0);
  return 1;
}

// --- Units and the pointer ---

int CPWView::GetCurrentUnits() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  return wnd ? wnd->GetUnits() : kUnitsInches;
}

// Changes the current canvas alone and returns its earlier units, or inches when there is none;
// OnRulersAndGrid sets the other windows itself. The rulers are repainted in either case because
// their scale depends on the units.
int CPWView::SetCurrentUnits(int units, BOOL redraw) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  const int previous = wnd ? wnd->SetUnits(units, redraw) : kUnitsInches;
  for (CPWRuler* ruler : {vertRuler_.get(), horzRuler_.get()})
    if (ruler->IsWindow()) pwmessages::InvalidateRect(ruler->m_hWnd, nullptr, true);
  return previous;
}

void CPWView::OnMouseMove(UINT flags, POINT point) {
  (void)flags;
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd || !wnd->IsWindow()) return;
  // Turns a point of the view into one of the canvas window: x 250 with the window's left edge at
  // 40 becomes 210. Results left of or above the canvas are negative; the receiving case casts
  // back to int32_t to keep the sign.
  const RECT at = wnd->GetWindowRectInParent();
  pwmessages::SendMessage(m_hWnd, PWM_VIEWPOINTER, WPARAM(point.x - at.left), LPARAM(point.y - at.top));
}

void CPWView::OnLButtonUp(UINT flags, POINT point) {
  (void)flags;
  (void)point;
  if (!rulersShown_) return;
  // Null takes away the lines that OnTrackingRect put on the rulers during the drag.
  vertRuler_->SetExtentLines(nullptr, TRUE);
  horzRuler_->SetExtentLines(nullptr, TRUE);
}

// Takes a point in canvas window pixels, moves the ruler marks, and shows the position in the
// status bar. The rulers are served first, so they follow the pointer even when there is no canvas
// to measure it on.
LRESULT CPWView::OnPointerPosition(int x, int y) {
  const POINT scroll = GetScrollPos();
  const int top = GetCanvasTop(GetCurrentCanvasIndex());
  if (rulersShown_) {
    horzRuler_->TrackCursor(x - scroll.x);
    // The canvases are stacked, so the current one's top is added back. With a top of 600, a
    // scroll of 700 and y at 150, the mark goes to 50.
    vertRuler_->TrackCursor(y - (scroll.y - top));
  }
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas) return 0;
  double h = 0, v = 0;
  // Point takes the vertical value first, hence y before x.
  canvas->WindowPointToUnits(Point{int16_t(y), int16_t(x)}, &h, &v);
  const int units = GetCurrentUnits();
  const QString& format = GetPositionFormat(units == kUnitsInches || units == kUnitsPicas);
  if (!format.isEmpty()) {
    // The text is kept in a member, so the pointer sent to the main window stays valid after the
    // call. An empty format leaves the pane unchanged.
    positionText_ = QString::asprintf(format.toUtf8().constData(), h, v).left(kPositionTextMax);
    if (HWND main = pwmessages::MainFrameWindow())
      pwmessages::SendMessage(main, PWM_STATUSPANE, kPositionPane, reinterpret_cast<LPARAM>(positionText_.utf16()));
  }
  return 1;
}

// The editor reports its area in canvas-window pixels and the paragraph's indents in points (in
// bullet mode already in pixels); the rulers take pixels, and the page place of the text's left
// edge, which the canvas measures tab stops from.
void CPWView::OnRulerTextMode(int mode, const RulerInfo* report) {
  RulerParagraphInfo info;
  // info.tabs will point into this vector, so it has to live until both rulers have been called.
  std::vector<RulerTabEntry> tabs;
  if (report) {
    CDrawingWnd* wnd = GetCurrentCanvasWnd();
    CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
    GrafPtr port = canvas ? canvas->GetPort() : nullptr;
    info.rect = RECT{report->left, report->top, report->right, report->bottom};
    const bool bullets = (report->flags & kStyledLevelMode) && !(report->flags & kStyledRichText);
    // LToPix is given points in 24.8 fixed form, so 36 points go in as 9216. In bullet mode the
    // first line and left indents are pixels already and pass through; the right indent below is
    // converted in both modes.
    const auto pixels = [&](int32_t v) { return bullets ? v : int32_t(LToPix(port, v * 256)); };
    info.firstLineOffset = pixels(report->firstLineIndent);
    info.leftIndent = pixels(report->leftIndent);
    info.rightIndent = LToPix(port, report->rightIndent * 256);
    info.flags = report->flags;
    if (report->tabStops)
      for (uint16_t i = 0; i < report->tabCount; ++i)
        tabs.push_back(RulerTabEntry{report->tabStops[i].position, report->tabStops[i].kind, {}});
    info.tabCount = int16_t(tabs.size());
    // Taken after the last push_back, because growing the vector may move its storage.
    info.tabs = tabs.empty() ? nullptr : tabs.data();
    // The same area again in the other rectangle type, whose order is top, left, bottom, right.
    const Rect local{int16_t(report->top), int16_t(report->left), int16_t(report->bottom), int16_t(report->right)};
    LRect page{};
    RectToLRect(port, &local, &page);
    info.pageLeft = page.left;
  }
  vertRuler_->SetTextMode(mode, report ? &info : nullptr);
  horzRuler_->SetTextMode(mode, report ? &info : nullptr);
}

LRESULT CPWView::OnTrackingRect(const void* start, const void* end) {
  // With hidden rulers there is nothing to draw and the answer counts as success; the pointers are
  // not looked at.
  if (!rulersShown_) return 1;
  if (!start || !end) return 0;
  Point a{}, b{};
  // Copied byte by byte, because the message carries untyped addresses.
  std::memcpy(&a, start, sizeof a);
  std::memcpy(&b, end, sizeof b);
  const POINT scroll = GetScrollPos();
  const int dy = scroll.y - GetCanvasTop(GetCurrentCanvasIndex());
  // Same shift as in OnPointerPosition: canvas coordinates become ruler coordinates by taking off
  // the scroll and adding the canvas's top back.
  const RECT rect{a.h - scroll.x, a.v - dy, b.h - scroll.x, b.v - dy};
  vertRuler_->SetExtentLines(&rect, FALSE);
  horzRuler_->SetExtentLines(&rect, FALSE);
  return 1;
}

// --- Requests passed to the canvas window ---

LRESULT CPWView::OnUpdateThroughCanvas(void* cmdUIPointer, LPARAM command) {
  auto* cmdUI = static_cast<CCmdUI*>(cmdUIPointer);
  if (!cmdUI) return 0;
  const bool disabled = BackgroundCommandsLocked();
  int32_t answer = 0;
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // The canvas is not asked while the commands are locked; answer then stays 0 and the command is
  // greyed.
  if (!disabled && wnd) answer = wnd->QuerySelection(reinterpret_cast<void*>(command));
  cmdUI->Enable(answer != 0 && !disabled);
  // A bar button also loses its pressed look.
  if (answer == 0 && !cmdUI->m_pMenu && cmdUI->m_pOther) cmdUI->SetCheck(0);
  return 1;
}

LRESULT CPWView::OnNavigatorRecord(const void* record) {
  if (!pwmessages::MainFrameWindow()) return 1;
  if (!record) return 0;
  const auto* bytes = static_cast<const uint8_t*>(record);
  // The kind is the 32-bit number at offset 0 and the page id the 16-bit number at offset 10, both
  // little-endian.
  const int32_t kind = pwbytes::GetI32LE(bytes);
  const int16_t canvasNumber = pwbytes::GetI16LE(bytes + 10);
  int index = -1;
  for (size_t i = 0; i < bags_.size(); ++i)
    if (const WindowRecord* w = RecordOf(bags_[i]->window); w && w->pageId == canvasNumber) {
      index = int(i);
      break;
    }
  // The page must belong to a canvas window of this view; the match uses the id in the window's
  // record, not the one in the bag.
  if (index < 0) return 0;
  // Kinds 0 to 5 and 7 have an answer; the navigator has no items to answer with yet, and no
  // grid shows a sheet tab for kind 1.
  if (kind < 0 || kind == 6 || kind > 7) return 0;
  return 1;
}

// --- Pages of a document being read ---

void CPWView::SizePageToDocument(CDrawingWnd* wnd) {
  const WindowRecord* w = RecordOf(wnd);
  // The page size of the document: points (24.8) to thousandths of an inch.
  if (Handle docRecord = w ? DocRecordOfWindow(w) : nullptr) {
    // The height is stored before the width. A width of 612 points is kept as 156672, the shift
    // brings back 612, and the result is 8500 thousandths of an inch; 792 gives 11000. The product
    // is formed in 64 bits because a large width times 1000 would overflow 32.
    const int32_t height = pwbytes::GetI32LE(*docRecord + kDocPageLayout + 8) >> 8;
    const int32_t width = pwbytes::GetI32LE(*docRecord + kDocPageLayout + 12) >> 8;
    if (width > 0 && height > 0)
      wnd->SetPageSize(int32_t(int64_t(width) * 1000 / kPagePixelsPerInch),
                       int32_t(int64_t(height) * 1000 / kPagePixelsPerInch), TRUE);
  }
}

// Ties a page of the document to a canvas of this view, adding a canvas if needed. The record
// holds the index, the page id and the flags as three 32-bit numbers. For a canvas page the answer
// is the page id, or -1 on failure; layout and background pages go to the layout document, whose
// answer is returned.
LRESULT CPWView::OnAttachPage(WPARAM makeCurrent, const void* record) {
  if (!record) return -1;
  const auto* bytes = static_cast<const uint8_t*>(record);
  const int32_t index = pwbytes::GetI32LE(bytes);
  const int16_t pageId = int16_t(pwbytes::GetI32LE(bytes + 4));
  const uint32_t flags = pwbytes::GetU32LE(bytes + 8);
  if (index < 0) return -1;
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  if (flags & (kAttachLayoutPage | kAttachBackgroundPage)) {
    CLytDoc* layouts = ChartLayoutDoc(doc, true);
    // Without a layout document the page has nothing to take it.
    if (!layouts) return -1;
    // The drawings are made on a canvas of this view when the layout document has none.
    CDrawingWnd* work = background_ && background_->GetCanvas() ? background_ : GetCurrentCanvasWnd();
    CPWCanvas* canvas = work ? work->GetCanvas() : nullptr;
    // If both flags are set, the page is attached as a layout and the background branch is not
    // reached.
    if (flags & kAttachLayoutPage) return AttachLayoutPage(layouts, pageId, kAttachLayoutPage, canvas);
    const int16_t answer = AttachBackgroundPage(layouts, pageId, kAttachBackgroundPage, canvas);
    if (background_ && background_->GetCanvas()) {
      PageEntry* entry = nullptr;
      Handle current = GetCurrentDocRecord();
      // The page entry is looked up after the attachment and pointed at the background window's
      // port.
      if (current && *current && FindPage(current, pageId, &entry) && entry)
        entry->port = pwbytes::ToSlot(background_->GetCanvas()->GetPort());
    }
    return answer;
  }
  int at = index;
  // An index without a window gets a new canvas. Its place comes from AddCanvas and may differ
  // from the index asked for, so the rest of the method uses at.
  if (!GetCanvasWndAt(index)) {
    at = AddCanvas(TRUE);
    if (at < 0) return -1;
  }
  CDrawingWnd* wnd = GetCanvasBag(at) ? GetCanvasBag(at)->window : nullptr;
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  WindowRecord* w = RecordOf(wnd);
  if (!canvas || !w) return -1;
  // Kept because the bag still carries the old id and is found by it further down, after the
  // record already has the new one.
  const int16_t oldPageId = w->pageId;
  w->pageId = pageId;
  SizePageToDocument(wnd);
  // The record may have moved while the page was sized.
  w = RecordOf(wnd);
  Handle docRecord = DocRecordOfWindow(w);
  PageEntry* entry = nullptr;
  int restoredUnits = -1;
  int16_t savedAcross = 0, savedDown = 0;
  if (w && docRecord && FindPage(docRecord, pageId, &entry) && entry) {
    GrafPtr port = canvas->GetPort();
    // The settings are read from the entry's old window record before the entry is pointed at this
    // one; in the other order they would be lost.
    Handle own = GetPortWindowRecord(port);
    // The settings the page was saved with go to the canvas's own record.
    const uint32_t stored = entry->windowRecord;
    Handle saved = pwbytes::FromSlot<char*>(stored);
    // The stored record is used only if it is another one than the canvas's own, is not marked
    // closed, and is large enough to read as a window record. Otherwise the window data saved with
    // the file, if there is some, takes its place.
    if (saved && saved != own && stored != kClosedWindowRecord && *saved &&
        pwml_GetHandleSize(saved) >= int32_t(sizeof(WindowRecord))) {
      const WindowRecord* s = WindowRecordOf(saved);
      // Both parts of the zoom must be positive; a zero denominator could not be divided by.
      if (s->zoomNumerator > 0 && s->zoomDenominator > 0) {
        w->zoomNumerator = s->zoomNumerator;
        w->zoomDenominator = s->zoomDenominator;
      }
      std::memcpy(reinterpret_cast<uint8_t*>(w) + offsetof(WindowRecord, displayUnit),
                  reinterpret_cast<const uint8_t*>(s) + offsetof(WindowRecord, displayUnit), kRulerSettingsSize);
      restoredUnits = w->displayUnit;
      if (s->resolution > 0) {
        w->resolution = s->resolution;
        w->resolutionV = s->resolutionV;
      }
    } else if (const CPWDoc::SavedPageWindow* file = doc ? doc->SavedPageWindowAt(PagePosition(docRecord, entry)) : nullptr) {
      // A page read from a file: its window comes back with the zoom and the ruler settings it
      // was saved with.
      if (file->zoomNumerator > 0 && file->zoomDenominator > 0) {
        w->zoomNumerator = file->zoomNumerator;
        w->zoomDenominator = file->zoomDenominator;
      }
      // A damaged record keeps the canvas's own units and grid steps.
      if (file->units <= kUnitsCiceros) {
        w->displayUnit = file->units;
        restoredUnits = file->units;
      }
      reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset] = file->rulerFlags;
      // Only noted here; the page count is set after the canvas has its object list and document
      // record.
      savedAcross = file->pagesAcross;
      savedDown = file->pagesDown;
      // The four grid steps are taken together or not at all, so that old and new values do not
      // mix.
      if (file->gridStepH > 0 && file->gridStepV > 0 && file->gridStepHF > 0 && file->gridStepVF > 0) {
        w->gridStepH = file->gridStepH;
        w->gridStepV = file->gridStepV;
        w->gridStepHF = file->gridStepHF;
        w->gridStepVF = file->gridStepVF;
      }
    }
    // From here the page entry and the canvas refer to each other: the entry gets this port and
    // record, and the record gets the entry's lists and its document.
    entry->port = pwbytes::ToSlot(port);
    entry->windowRecord = pwbytes::ToSlot(own);
    // The canvas shows the page's objects, as a page made on a canvas shares them.
    w->objectList = entry->objectList;
    w->selectionRecord = entry->selectionRecord;
    w->docRecord = pwbytes::ToSlot(docRecord);
    w->printRecord = DocRecordOf(docRecord)->printRecord;
    QString name = PageEntryName(*entry);
    // Documents of the English versions name their pages "Page N" by default: shown as the
    // program's own default name of that number.
    static const QRegularExpression englishDefault(QStringLiteral("^Page (\\d{1,4})$"));
    // "Page 12" turns into the default name with the number 12. "Page 12345" has too many digits
    // for the pattern and is kept as it stands.
    if (const QRegularExpressionMatch m = englishDefault.match(name); m.hasMatch())
      name = LoadText(kStrCanvasDefaultName).replace(QStringLiteral("%d"), m.captured(1));
    for (tagPWCanvasBag* bag : bags_)
      if (bag->pageId == oldPageId) {
        bag->pageId = pageId;
        // An entry without a name leaves the bag's present name alone.
        if (!name.isEmpty()) bag->name = name;
        break;
      }
    if (auto* frame = dynamic_cast<CChildFrame*>(parentFrame_))
      if (CChartToolBar* bar = frame->GetChartToolBarIfAny()) bar->RefreshCanvasList();
  }
  // A page read from a file comes back as many pages across and down as it was saved with; set
  // on its record, not as an edit, since opening changes nothing.
  if (savedAcross >= 1 && savedDown >= 1 && savedAcross <= kDrawingWndMaxPages && savedDown <= kDrawingWndMaxPages &&
      (savedAcross > 1 || savedDown > 1)) {
    // Reached when both numbers lie from 1 to the limit and at least one exceeds 1; 2 by 1 is set,
    // while 1 by 1 needs no change.
    SetDocumentPages(canvas->GetPort(), savedAcross, savedDown, false);
    const SIZE page = wnd->GetPageSize();
    wnd->SetPageSize(page.cx, page.cy, FALSE);
  }
  // The window keeps its units beside its record's: a later read of them must find the page's.
  if (restoredUnits >= 0) wnd->SetUnits(restoredUnits, FALSE);
  // A page that is not made current has its window hidden, so that reading several pages does not
  // leave them showing on top of each other.
  if (makeCurrent) SetCurrentCanvas(short(at));
  else if (wnd->IsWindow()) pwmessages::ShowWindow(wnd->m_hWnd, SW_HIDE);
  return pageId;
}
