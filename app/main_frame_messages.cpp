// The main frame's private messages: what bars, palettes, documents, the font worker and a later
// start ask of the shell, the start-up font loading, and the active document's bridge and canvas.
#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/main_frame_services_seam.h"
#include "app/pw_app.h"
#include "core/color_services.h"
#include "core/commands.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/document.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/sizing_control_bar.h"
#include "platform/mfc/tool_bar.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "text/fonts/font_map.h"
#include "ui/controls/menu_bar.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "ui/library/lib_mgr_bar.h"
#include "document/chart_windows.h"

namespace {

// All 32 lock bits at once. Clearing with this mask drops whatever bits are set, including
// kLockStartupPending, which OnStartupDialog clears by itself.
constexpr uint32_t kAllCommandLocks = 0xFFFFFFFFu;
constexpr UINT kStringLoadingFonts = 948;
constexpr UINT kStringIdlePrompt = 57345;
constexpr int kStringCustomColors = 2119;
constexpr int kStringBasicColors = 2123;
// The palette tools that leave the document's tool alone.
constexpr WPARAM kToolTextTarget = 6;
constexpr WPARAM kToolPicker = 11;
// The canvas's drawing tool while a palette attribute changes.
constexpr int16_t kAttributeTool = 7;
// The spot colours are an inclusive range of 32 indices, 90 to 121. OnPickSpotColor subtracts the
// first to get a slot in the custom table, so index 95 is slot 5.
constexpr int kFirstSpotColor = 90;
constexpr int kLastColor = 121;
constexpr UINT kCommandDataImport = 32866;
constexpr int SW_RESTORE = 9;

// An id with no string gives an empty text, so callers need no check of their own.
QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The canvas's tool code becomes the current tool of its port, as a click with that tool sets it.
void SetCanvasDrawingTool(CPWCanvas* canvas, int16_t tool) {
  // Both lookups can come back empty, for a canvas without a port or a port without a record; the
  // tool then stays as it was.
  GrafPtr port = canvas->GetPort();
  if (!port) return;
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) w->currentTool = tool;
}

// The native window under a screen point: the innermost widget there that stands for a window.
HWND WindowAtScreenPoint(const POINT& point) {
  // Climbs from the innermost widget through its parents, since a plain child widget need not
  // stand for a window itself. Gives 0 when no widget of the program lies under the point.
  for (QWidget* w = QApplication::widgetAt(point.x, point.y); w; w = w->parentWidget())
    if (const HWND hwnd = pwmessages::WindowOfWidget(w)) return hwnd;
  return 0;
}

bool IsLibraryListWindow(HWND hwnd) {
  const QWidget* widget = pwmessages::WindowWidget(hwnd);
  return widget && CLibListCtrl::FromWidget(widget);
}

}  // namespace

// --- The active document and canvas ---

PWWinDocBridge* CMainFrame::GetActiveDocBridge() {
  // Follows the chain from frame to active child, view, document and bridge, and gives null at the
  // first link that is absent. In an embedded run the chain starts at the application's main
  // window instead of this frame, and a main window of another class ends the search.
  CMDIFrameWnd* frame = this;
  const CPWApp* app = GetPWApp();
  if (app && app->IsRunEmbedded()) {
    frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    if (!frame) return nullptr;
  }
  CMDIChildWnd* child = frame->MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  auto* doc = view ? dynamic_cast<CPWDoc*>(view->GetDocument()) : nullptr;
  return doc ? doc->GetDocBridge() : nullptr;
}

// Prefers the drawing window that is current in the active chart view. When any step of that path
// is empty, and in an embedded run, where the path is not tried, the answer comes from
// GetCurrentCanvas and may be null.
CPWCanvas* CMainFrame::GetActiveCanvas() {
  const CPWApp* app = GetPWApp();
  if (!app || !app->IsRunEmbedded()) {
    CMDIChildWnd* child = MDIGetActive();
    if (auto* view = child ? dynamic_cast<PWChartViewWindow*>(child->GetActiveView()) : nullptr)
      if (PWDrawingWindow* wnd = view->GetCurrentDrawingWindow())
        if (CPWCanvas* canvas = wnd->GetCanvas()) return canvas;
  }
  return GetCurrentCanvas();
}

// --- Font loading ---

void CMainFrame::FillFontMap(FontHolderMap& map) { EnumerateFontsIntoMap(map); }

bool CMainFrame::StartFontWorker(FontThreadParameter* request) {
  return StartFontEnumeration(request) != nullptr;
}

// Tries the short way first: an empty map is filled on the spot, and once it holds fonts the
// commands open without a worker. The worker is used when there is no map at all or the fill found
// nothing.
void CMainFrame::StartFontLoading() {
  FontHolderMap* map = nullptr;
  GetFontMap(&map, false);
  if (map && map->empty()) FillFontMap(*map);
  if (map && !map->empty()) {
    UnlockCommands(kAllCommandLocks);
    const CPWApp* app = GetPWApp();
    // An embedded run has its commands opened here but gets no refresh of the bar, canvas or
    // prompt.
    if (!app || !app->IsRunEmbedded()) RefreshFonts(m_hWnd);
    return;
  }
  // The flag and the locks are set before the worker starts, because OnFontsLoaded undoes both and
  // is called directly below when the start fails. Set afterwards, they would stay on.
  fontsLoading_ = TRUE;
  LockCommands(kAllCommandLocks);
  SetMessageText(kStringLoadingFonts);
  // The request is a member because the worker is handed its address and may read it after this
  // function has returned.
  fontRequest_.frame = m_hWnd;
  // A worker that cannot start never answers: the fonts are then built here.
  if (!StartFontWorker(&fontRequest_)) {
    if (map) EnumerateFontsIntoMap(*map);
    OnFontsLoaded(0);
  }
}

// Ends the loading for both routes. wParam carries the worker's map, or 0 when StartFontLoading
// calls it directly and there is nothing to receive. The map is taken in before RefreshFonts, so
// the refresh runs with the new fonts in place.
LRESULT CMainFrame::OnFontsLoaded(WPARAM wParam) {
  CWaitCursor wait;
  UnlockCommands(kAllCommandLocks);
  if (wParam) ReceiveFontMap(reinterpret_cast<void*>(wParam));
  RefreshFonts(m_hWnd);
  return 1;
}

void CMainFrame::RefreshFonts(HWND frame) {
  // An in-place frame keeps a font bar of its own once it exists; any other window has none.
  CTextBar* bar = frame == m_hWnd ? textBar_ : nullptr;
  // Sent, not posted, so the bar has handled the rebuild before the canvas is refreshed.
  if (bar && bar->IsWindow()) pwmessages::SendMessage(bar->m_hWnd, PWM_REBUILDFONTS, 0, 0);
  if (CPWCanvas* canvas = GetCurrentCanvas()) {
    canvas->RefreshAfterActivate();
    if (GetDocReadFlag()) {
      const HWND parent = pwmessages::GetParent(canvas->GetWindowHandle());
      // Posted, so the parent handles it from the message queue, after the loading flag below has
      // been cleared.
      if (parent) pwmessages::PostMessage(parent, PWM_FINISHDOCUMENT, 0, 0);
    }
  }
  // Reached with or without a bar or canvas, so the loading state and its prompt end in each case.
  fontsLoading_ = FALSE;
  SetMessageText(kStringIdlePrompt);
}

// --- Bars ---

LRESULT CMainFrame::OnBarDocked(WPARAM wParam) {
  if (!wParam) return 1;
  auto* bar = reinterpret_cast<CControlBar*>(wParam);
  // The palette is tested before the general tool bar, so a palette that is also a CToolBar has
  // its colour control positioned and is not moved beside a row.
  if (auto* palette = dynamic_cast<CPaletteBar*>(bar)) {
    palette->PositionForeBackCtrl();
  } else if (dynamic_cast<CToolBar*>(bar)) {
    DockBarBesideRow(bar);
    // The dock bars' borders are drawn by the window system's dock areas; only the layout is
    // brought up to date.
    if (bar->m_pDockSite) bar->m_pDockSite->RecalcLayout();
  }
  return 1;
}

LRESULT CMainFrame::OnBarFloating(WPARAM wParam) {
  // A zero wParam needs no test here: both casts turn a null pointer into null, and the message is
  // answered with 1.
  auto* bar = reinterpret_cast<CControlBar*>(wParam);
  if (auto* palette = dynamic_cast<CPaletteBar*>(bar)) palette->PositionForeBackCtrl();
  else if (auto* menuBar = dynamic_cast<CPWMenuBar*>(bar)) menuBar->HideFloatingCloseBox();
  return 1;
}

// Moves a bar that overlaps others on the left or right dock bar to just outside them. It joins
// the rectangles of the visible neighbours into one row, tests the bar against it and docks it
// again if they meet. Floating bars and the top and bottom dock bars are left alone.
void CMainFrame::DockBarBesideRow(CControlBar* bar) {
  if (!bar || bar->IsFloating() || !bar->m_pDockSite) return;
  const UINT dockBar = bar->GetDockBarId();
  if (dockBar != AFX_IDW_DOCKBAR_LEFT && dockBar != AFX_IDW_DOCKBAR_RIGHT) return;
  RECT own{};
  bar->GetWindowRect(&own);
  const bool barIsSizing = dynamic_cast<CSizingControlBar*>(bar) != nullptr;
  bool any = false;
  RECT row{};
  for (CControlBar* other : bar->m_pDockSite->GetControlBars()) {
    if (other == bar || other->GetDockBarId() != dockBar || other->IsFloating() ||
        !other->IsWindowVisible())
      continue;
    // A sizing bar has to clear all its visible neighbours, a plain bar just the sizing ones, so
    // two plain tool bars do not push each other away.
    if (!barIsSizing && !dynamic_cast<CSizingControlBar*>(other)) continue;
    RECT r{};
    other->GetWindowRect(&r);
    // The first neighbour is copied whole; merging it with the zeroed rectangle would pull the
    // row's left and top to 0.
    if (!any) {
      row = r;
      any = true;
    } else {
      row.left = std::min(row.left, r.left);
      row.top = std::min(row.top, r.top);
      row.right = std::max(row.right, r.right);
      row.bottom = std::max(row.bottom, r.bottom);
    }
  }
  if (!any) return;
  // The row is stretched to cover the bar's own height, so for a bar with any height the sideways
  // overlap decides the test below. It also makes row.top the higher of the two tops, which
  // becomes the new top.
  row.top = std::min(row.top, own.top);
  row.bottom = std::max(row.bottom, own.bottom);
  // The comparisons are strict, so bars that merely share an edge do not meet: a bar starting at
  // 60 beside a row ending at 60 stays put.
  const bool meets = own.left < row.right && own.right > row.left && own.top < row.bottom &&
                     own.bottom > row.top;
  if (!meets) return;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  RECT target{};
  // Leaves a gap of 2 on the side towards the middle of the frame. On the left, a row from 0 to 60
  // puts a bar 30 wide at 62 to 92; on the right, a row from 900 to 960 puts it at 868 to 898.
  target.left = dockBar == AFX_IDW_DOCKBAR_LEFT ? row.right + 2 : row.left - width - 2;
  target.top = row.top;
  target.right = target.left + width;
  target.bottom = target.top + height;
  bar->m_pDockSite->DockControlBar(bar, dockBar, &target);
}

LRESULT CMainFrame::OnFloatPalette() {
  if (!paletteBar_ || !paletteBar_->IsWindow()) return 0;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  // The point is 44 in from the right edge and 20 below the top, so a client area 800 wide gives
  // (756, 20). It is converted next because FloatControlBar takes screen coordinates.
  POINT corner{client.right - 44, client.top + 20};
  pwmessages::ClientToScreen(m_hWnd, &corner);
  FloatControlBar(paletteBar_, corner, CBRS_ALIGN_RIGHT);
  return 1;
}

LRESULT CMainFrame::OnPlaceToolBar(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's frames are those of the drawing windows, which come with the views; the tool
  // bar is then docked on the frame the window names.
  auto* window = reinterpret_cast<CWnd*>(wParam);
  if (!window) return 0;
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(window);
  if (!frame) return 0;
  (void)message;
  CPWApp* app = GetPWApp();
  if (!app) return 0;
  // lParam packs two bar slots: the high word names the bar to place, the low word its neighbour.
  // 0x00030001 places the bar of slot 3 beside that of slot 1.
  const int slot = int(HIWORD(DWORD(lParam)));
  const int beside = int(LOWORD(DWORD(lParam)));
  auto* bar = dynamic_cast<CControlBar*>(app->GetFloatingBar(slot));
  auto* besideBar = dynamic_cast<CControlBar*>(app->GetFloatingBar(beside));
  // The neighbour may be null and is passed on as such. An empty slot for the bar itself places
  // nothing, yet the message is still answered with 1.
  if (bar) app->DockFrameToolBar(bar, frame, window, besideBar);
  return 1;
}

// --- The core's windows ---

LRESULT CMainFrame::OnPortAtPoint(WPARAM wParam, LPARAM lParam) {
  auto* portOut = reinterpret_cast<GrafPtr*>(lParam);
  // Cleared before any test, so a point over no window, or over a library list that refuses new
  // items, leaves null with the caller.
  if (portOut) *portOut = nullptr;
  if (!wParam || !portOut) return 0;
  const POINT point = *reinterpret_cast<const POINT*>(wParam);
  const HWND window = WindowAtScreenPoint(point);
  if (!window) return 0;
  if (libraryMgrBar_ && IsLibraryListWindow(window) && libraryMgrBar_->RefusesNewItems()) return 0;
  GrafPtr port = pwml_GetNativeWindowPort(reinterpret_cast<void*>(uintptr_t(window)));
  *portOut = port;
  // The port has already been handed out at this stage: a port without a window record gives the
  // answer 0 with *portOut filled in.
  WindowRecord* record = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (!record) return 0;
  const HDC held = HDC(record->currentDC);
  // The context kept in the record is given back before a fresh one is fetched and stored in its
  // place. A failed release just beeps, and the exchange goes on.
  if (held && !pwmessages::ReleaseDC(window, held)) pwui::MessageBeep(MB_OK);
  // The window's context may have moved the record.
  const HDC fresh = pwmessages::GetDC(window);
  if (WindowRecord* again = WindowRecordOf(GetPortWindowRecord(port))) again->currentDC = uint32_t(fresh);
  return 1;
}

LRESULT CMainFrame::OnNewWindowPort(WPARAM wParam, LPARAM lParam) {
  auto* portOut = reinterpret_cast<GrafPtr*>(lParam);
  // An in-place frame's library bar comes with the in-place frame.
  LibMgrBar* bar = libraryMgrBar_;
  // Unlike OnPortAtPoint, a refusal here leaves *portOut untouched, so the sender must go by the
  // answer. Otherwise wParam's low and high words are passed, in that order, as the two 16-bit
  // arguments.
  if (!bar || bar->RefusesNewItems()) return 0;
  GrafPtr port = bar->NewWindowPort(int16_t(LOWORD(DWORD(wParam))), int16_t(HIWORD(DWORD(wParam))));
  if (portOut) *portOut = port;
  return port ? 1 : 0;
}

// --- Colours ---

LRESULT CMainFrame::OnPaletteRequest(LPARAM lParam) {
  // These tables are static because the request receives bare pointers to them, which must still
  // hold after this function returns.
  static const int kSwatchSizes[3] = {11, 13, 15};
  static QString bankNames[3];
  static bool namesLoaded = false;
  if (!namesLoaded) {
    // Set before the load, so a missing string is not looked up again on each request. Without the
    // custom name the basic one is not loaded either, and both stay empty.
    namesLoaded = true;
    const auto custom = pwresources::LoadStringResource(kStringCustomColors);
    if (custom) {
      bankNames[0] = *custom;
      bankNames[1] = LoadText(kStringBasicColors);
    }
  }
  PWWinDocBridge* bridge = GetActiveDocBridge();
  auto* request = reinterpret_cast<PaletteRequest*>(lParam);
  if (!bridge || !request) return 0;
  const uint32_t* colors = nullptr;
  bridge->GetColorValues(&request->colorCount, &colors);
  // The request borrows the array that the bridge points to; nothing is copied.
  request->colors = colors;
  request->columns = 8;
  request->rows = 2;
  request->swatchSizes = kSwatchSizes;
  request->bankNames = bankNames;
  if (CPWDoc* doc = bridge->GetDocument()) request->document = doc;
  return 1;
}

LRESULT CMainFrame::OnSetDocColor(WPARAM wParam, LPARAM lParam) {
  PWWinDocBridge* bridge = GetActiveDocBridge();
  return bridge ? bridge->SetDocumentColor(int32_t(wParam), COLORREF(lParam)) : 0;
}

LRESULT CMainFrame::OnPickSpotColor(WPARAM wParam, LPARAM lParam) {
  PWWinDocBridge* bridge = GetActiveDocBridge();
  if (!bridge) return 0;
  const int index = int(wParam);
  if (index < kFirstSpotColor || index > kLastColor) return 0;
  Handle record = bridge->GetDocRecord();
  if (!record || !*record) return 0;
  // The record is locked because d points into its block, which could otherwise move. There is no
  // return between here and the unlock at the end; a new early exit would have to unlock too.
  pwml_HLock(record);
  RGBColor colour{};
  {
    // Copied out by offset: the colour manager may allocate.
    const DocRecord* d = reinterpret_cast<const DocRecord*>(*record);
    Handle table = pwbytes::FromSlot<char*>(d->colorTable);
    Handle spots = pwbytes::FromSlot<char*>(d->customColors);
    ColorRecord entry{};
    // The table starts with 2 bytes, then entries of equal size. The size must reach the end of
    // the wanted entry, so index 90 needs room for 91. If it does not, the entry stays zeroed.
    if (table && *table && pwml_GetHandleSize(table) >= 2 + kDocColorEntrySize * (index + 1))
      std::memcpy(&entry, *table + 2 + kDocColorEntrySize * index, sizeof entry);
    const int spot = index - kFirstSpotColor;
    // A custom RGB entry has its value in the second table, as three 16-bit little-endian numbers
    // at offsets 0, 2 and 4. Any other kind, or a custom table that is too short, goes through the
    // colour manager.
    if (entry.kind == kCustomRGBColorFlag && spots && *spots &&
        pwml_GetHandleSize(spots) >= kCustomRGBEntrySize * (spot + 1)) {
      const char* s = *spots + kCustomRGBEntrySize * spot;
      colour = RGBColor{pwbytes::GetU16LE(s), pwbytes::GetU16LE(s + 2), pwbytes::GetU16LE(s + 4)};
    } else {
      try {
        ColorManagerLink manager;
        manager.ToRGBColor(entry, &colour);
      } catch (const CUserException&) {
        // The manager could not be made; its message was shown and the picker starts black.
      }
    }
  }
  LRESULT answer = 0;
  // Zero from the picker means a colour was chosen; any other result leaves the document unchanged
  // and answers 0.
  if (RunSpotColorPicker(&colour) == 0) {
    // Each 16-bit component keeps its high byte: 0xFFFF becomes 255 and 0x8000 becomes 128.
    const COLORREF chosen = RGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
    if (bridge->SetDocumentColor(index, chosen)) {
      // The caller's copy is optional and is written after the document has accepted the colour.
      if (lParam) *reinterpret_cast<COLORREF*>(lParam) = chosen;
      answer = 1;
    }
  }
  pwml_HUnlock(record);
  return answer;
}

LRESULT CMainFrame::OnColorName(WPARAM wParam, LPARAM lParam) {
  auto* text = reinterpret_cast<QString*>(lParam);
  // The name is added to the text the caller passes in, after a space, so "Fill" becomes "Fill
  // Red" for a colour named Red. On a 0 answer the text is unchanged.
  if (!text || int(wParam) < 0 || int(wParam) > kLastColor) return 0;
  PWWinDocBridge* bridge = GetActiveDocBridge();
  if (!bridge) return 0;
  QString name;
  if (!GetDocColorName(bridge->GetDocument(), int(wParam), &name)) return 0;
  // The window system's tool tips wrap long names by themselves: no tip width is set.
  *text += u' ';
  *text += name;
  return 1;
}

LRESULT CMainFrame::OnRecomputeColors() {
  CDocManager* manager = CDocManager::Current();
  if (!manager) return 1;
  // Goes through the documents of each template, not just the active one. Documents of another
  // class, or without a bridge, are passed over.
  for (int t = 0; t < manager->GetDocTemplateCount(); ++t) {
    CDocTemplate* docTemplate = manager->GetDocTemplate(t);
    for (int d = 0; d < docTemplate->GetDocumentCount(); ++d)
      if (auto* doc = dynamic_cast<CPWDoc*>(docTemplate->GetDocument(d)))
        if (PWWinDocBridge* bridge = doc->GetDocBridge()) bridge->RecomputeScreenColors();
  }
  return 1;
}

// --- Tools and drawing attributes ---

LRESULT CMainFrame::OnToolChanged(WPARAM wParam) {
  PWWinDocBridge* bridge = GetActiveDocBridge();
  if (!bridge) return 0;
  // The answer tells whether a document is active, not whether it was notified: the two excepted
  // tools also give 1.
  if (wParam != kToolTextTarget && wParam != kToolPicker) bridge->NotifyToolChange(0);
  return 1;
}

LRESULT CMainFrame::OnSetDrawAttribute(WPARAM wParam, LPARAM lParam) {
  CPWCanvas* canvas = GetActiveCanvas();
  if (!canvas) return 0;
  // The tool changes before the attribute code is looked at, so an unknown code still switches the
  // tool.
  SetCanvasDrawingTool(canvas, kAttributeTool);
  const int32_t value = int32_t(lParam);
  // The codes match those of OnGetDrawAttribute and must be kept in step with it. Codes 5 and 6
  // both concern the fill and differ in the flag passed.
  switch (wParam) {
    case 1: canvas->SetSelectionLineColor(value, false); break;
    // The value is cut to its low byte and read as signed, so 255 arrives as -1.
    case 2: canvas->SetSelectionDashStyle(int8_t(int16_t(value))); break;
    case 3: canvas->SetSelectionLineWidth(int16_t(value)); break;
    case 4: canvas->SetSelectionPattern(value); break;
    case 5: canvas->SetSelectionFillColor(value, true); break;
    case 6: canvas->SetSelectionFillColor(value, false); break;
    default: break;
  }
  return 1;
}

LRESULT CMainFrame::OnGetDrawAttribute(WPARAM wParam, LPARAM lParam) {
  CPWCanvas* canvas = GetActiveCanvas();
  if (!canvas) return 0;
  auto* out = reinterpret_cast<int*>(lParam);
  // Without a place for the value the message still tells whether there is a canvas. An unknown
  // code below likewise answers 1 and leaves *out as it was.
  if (!out) return 1;
  switch (wParam) {
    case 1: *out = canvas->GetSelectionLineColor(true); break;
    case 2: *out = canvas->GetSelectionDashStyle(); break;
    case 3: *out = canvas->GetSelectionLineWidth(); break;
    case 4: *out = canvas->GetSelectionPattern(); break;
    case 5: *out = canvas->GetSelectionFillColor(true); break;
    case 6: *out = canvas->GetSelectionFillColor(false); break;
    default: break;
  }
  return 1;
}

// --- Documents ---

LRESULT CMainFrame::OnShowDataWindow(WPARAM wParam, LPARAM lParam) {
  const auto* link = reinterpret_cast<const InPlaceLink*>(lParam);
  if (!link || !link->document) return 0;
  PWDocFrameWindow* child = link->childFrame;
  if (child && child->IsLiveWindow()) {
    PWDocViewWindow* view = child->GetActiveView();
    const bool sameDocument = view && view->GetDocument() == link->document;
    // Hiding applies whatever the child shows; showing needs its active view to be on the link's
    // document. The answer is 1 even if nothing changed.
    if (wParam == 0 || sameDocument) child->SetDataWindowVisible(wParam != 0);
  }
  return 1;
}

LRESULT CMainFrame::OnOpenRequest(WPARAM wParam) {
  if (QMainWindow* window = GetMainWindow()) {
    // A maximized window is brought back to normal size too, not just a minimized one. A zero
    // wParam brings the window forward and opens nothing.
    if (window->isMinimized() || window->isMaximized()) window->showNormal();
    window->raise();
    window->activateWindow();
  }
  CPWApp* app = GetPWApp();
  if (app && wParam)
    app->OnForwardedCommandLine(QString::fromUtf16(reinterpret_cast<const char16_t*>(wParam)));
  return 1;
}

LRESULT CMainFrame::OnStartupDialog() {
  int choice = 0;
  QString path;
  const int result = RunStartupDialog(m_hWnd, &choice, &path);
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(m_hWnd);
  // Leaving the dialog without OK keeps the startup lock set. After OK it is dropped before any
  // command below is sent.
  if (result != IDOK) return 0;
  UnlockCommands(kLockStartupPending);
  CPWApp* app = GetPWApp();
  switch (choice) {
    case 0:
      // Sent, so the new document's command has been handled before the import is queued; the
      // import is posted and runs after this handler returns.
      pwmessages::SendMessage(m_hWnd, WM_COMMAND, ID_FILE_NEW, 0);
      pwmessages::PostMessage(m_hWnd, WM_COMMAND, kCommandDataImport, 0);
      break;
    case 1: {
      pwmessages::SendMessage(m_hWnd, WM_COMMAND, ID_FILE_NEW, 0);
      PWWinDocBridge* bridge = GetActiveDocBridge();
      CPWDoc* doc = bridge ? bridge->GetDocument() : nullptr;
      if (PWDocFrameWindow* child = doc ? doc->GetChildFrame() : nullptr) {
        // The call toggles, so a data window that is already shown must be skipped or it would be
        // hidden.
        if (!child->IsDataWindowShown()) child->ToggleDataWindow();
        // The person goes on typing into the sheet: a shown window is not made active here by
        // itself, so the sheet's is, and it hears of the focus.
        auto* frame = dynamic_cast<CChildFrame*>(child);
        if (DataWind* data = frame ? frame->GetDataWindow() : nullptr) {
          if (QWidget* window = data->GetWidget()) window->activateWindow();
          if (data->m_hWnd) pwmessages::PostMessage(data->m_hWnd, WM_SETFOCUS, WPARAM(m_hWnd), 0);
        }
      }
      break;
    }
    case 2: {
      pwmessages::SendMessage(m_hWnd, WM_COMMAND, ID_FILE_NEW, 0);
      PWWinDocBridge* bridge = GetActiveDocBridge();
      CPWDoc* doc = bridge ? bridge->GetDocument() : nullptr;
      for (int i = 0; doc && i < doc->GetViewCount(); ++i) {
        // The gallery opens in the first chart view found; the loop stops there so that it does
        // not open once per view.
        if (auto* view = dynamic_cast<PWChartViewWindow*>(doc->GetView(i))) {
          view->OpenChartGallery(1);
          break;
        }
      }
      break;
    }
    case 3: pwmessages::SendMessage(m_hWnd, WM_COMMAND, ID_FILE_NEW, 0); break;
    case 4: {
      // A bare name has no folder: the open dialog finds the file.
      const bool bareName = !path.contains(u'\\') && !path.contains(u'/');
      CDocument* opened = nullptr;
      if (bareName) pwmessages::SendMessage(m_hWnd, WM_COMMAND, ID_FILE_OPEN, 0);
      else if (app) opened = app->OpenDocumentFile(path);
      if (opened && MDIGetActive())
        if (CPWCanvas* canvas = GetActiveCanvas()) canvas->RedrawCanvasRect(nullptr);
      break;
    }
    default: break;
  }
  return 0;
}
