#include <utility>

#include "views/drawing_wnd.h"
#include "views/show_values_window.h"
#include "views/drawing_wnd_item_host.h"
#include "views/drawing_wnd_chart_menu.h"

#include "document/canvas_action.h"
#include "document/pw_doc.h"
#include "objects/object_undo.h"
#include "objects/undo_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include <QPainter>
#include <QTimer>
#include <QTransform>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/main_frame_services_seam.h"
#include "core/core_vars.h"
#include "core/long_step.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "ui/format/obj_edit_sheet.h"
#include "model/current_graphics.h"
#include "core/document_bridge.h"
#include "model/selection_drawing.h"
#include "core/window_record.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "platform/win32/richedit.h"
#include "toolbox/pwml.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

IMPLEMENT_DYNAMIC(CDrawingWnd, CWnd)

namespace {

// The ruler-and-grid block of the preferences: unit, flags, spacing as a double at +16.
constexpr int kRulerPrefsSize = 48;
constexpr uint8_t kPrefsGridBits = 0x06;
constexpr uint8_t kPrefsSnapBits = 0x18;
constexpr double kInternalPerInch = 18432.0;
constexpr int kStandardDpi = 72;
// The largest grid the fit counts to: one past what SetPageGrid accepts.
constexpr int kFitCountLimit = kDrawingWndMaxPages + 1;

// A series' entry for the symbol dialog, and the symbol record's flag byte it is read from.
constexpr int kSeriesEntrySize = 20;
constexpr int kSeriesFlagsAt = 24;

// Character style requests of the canvas.
constexpr DWORD kStyleEffectsMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT;
constexpr uint32_t kStyleRequest = 0x40000000;
constexpr uint32_t kStyleRequestScriptOnly = 0x40040000;
constexpr uint32_t kStyleBold = 0x800;
constexpr uint32_t kStyleItalic = 0x1000;
constexpr uint32_t kStyleUnderline = 0x2000;
constexpr uint32_t kStyleStrikeOut = 0x20000;
constexpr uint32_t kValueBold = 1;
constexpr uint32_t kValueItalic = 2;
constexpr uint32_t kValueUnderline = 4;
constexpr uint32_t kValueStrikeOut = 64;
constexpr uint8_t kDefaultCharSet = 1;

// The keys the in-place editor handles itself: page up, page down, end, home, the four arrows.
constexpr WPARAM kFirstEditorKey = 33;
constexpr WPARAM kLastEditorKey = 40;

pwgdiplus::Graphics* gSurfaceOfPaint = nullptr;
CDrawingWnd::FailureQuery gFailureQuery = nullptr;

WindowRecord* RecordOfCanvas(CPWCanvas* canvas) {
  if (!canvas || !canvas->GetPort()) return nullptr;
  return WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
}

Handle ObjectListOf(CPWCanvas* canvas) {
  const WindowRecord* w = RecordOfCanvas(canvas);
  return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
}

QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

int16_t ClampToToolbox(LONG v) { return int16_t(std::clamp<LONG>(v, -32768, 32767)); }

}  // namespace

// ---- shared state ----

void PushDrawingSurface(HDC dc) {
  PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc));
  gSurfaceOfPaint = gCurrentGraphics;
}

void PopDrawingSurface() {
  if (gCurrentGraphics) {
    gCurrentGraphics->Flush();
    delete gCurrentGraphics;
    gCurrentGraphics = nullptr;
  }
  gSurfaceOfPaint = PopCurrentGraphics();
}

bool IsThreeDChartType(int32_t type) {
  switch (type) {
    case 5: case 6: case 7: case 8: case 16: case 23: case 25: case 29: case 34: case 35:
      return true;
    default:
      return false;
  }
}

void CDrawingWnd::SetFailureQuery(FailureQuery query) { gFailureQuery = query; }

// ---- the window ----

CDrawingWnd::CDrawingWnd() = default;

CDrawingWnd::~CDrawingWnd() {
  DestroyWindow();
  DestroyCanvas();
  DropPicture();
  DropStandIn();
}

BOOL CDrawingWnd::Create(HWND parent, DWORD style, const RECT& rect, UINT id, CPWDoc* doc) {
  (void)id;
  if (IsWindow() || !pwmessages::IsWindow(parent) || !pwmessages::WindowWidget(parent)) return FALSE;
  document_ = doc;
  // A failed registration leaves the class unregistered: the next creation tries again.
  if (!pwmessages::IsWindowClassRegistered(kDrawingWndClass))
    pwmessages::RegisterWindowClass(kDrawingWndClass, pwmessages::DefWindowProc);
  pwmessages::WindowSpec spec;
  spec.className = kDrawingWndClass;
  spec.style = style;
  spec.parent = parent;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = std::max<LONG>(0, rect.right - rect.left);
  spec.height = std::max<LONG>(0, rect.bottom - rect.top);
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CREATE) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  if (!widget->Hwnd()) {
    delete widget;
    m_hWnd = 0;
    return FALSE;
  }
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  pwmessages::SetInvalidateObserver(m_hWnd, [this](const QRegion& area) {
    if (!showingOnly_) pictureHolds_ -= area;
  });
  // The window shows its own menus on a right button release; the view's must not follow.
  widget->setContextMenuPolicy(Qt::PreventContextMenu);
  InstallDropTarget();
  ItemHostOfDrawingWnd(this);
  return TRUE;
}

BOOL CDrawingWnd::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CDrawingWnd::DestroyWindow() {
  DetachItemHost(this);
  if (IsWindow()) pwmessages::SetInvalidateObserver(m_hWnd, nullptr);
  DropPicture();
  DropStandIn();
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  widget_ = nullptr;
  // A top-level window of its own: it goes with the drawing window.
  delete std::exchange(showValuesWnd_, nullptr);
}

QWidget* CDrawingWnd::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

CPWView* CDrawingWnd::GetParentView() const {
  return IsWindow() ? CPWView::FromHandle(pwmessages::GetParent(m_hWnd)) : nullptr;
}

PWChartViewWindow* CDrawingWnd::GetParentChartView() const { return GetParentView(); }

HWND CDrawingWnd::GetParentFrameHwnd() const {
  CPWView* view = GetParentView();
  if (!view) return 0;
  if (PWDocFrameWindow* frame = view->GetParentFrame()) if (HWND hwnd = frame->GetSafeHwnd()) return hwnd;
  return view->GetOwnerHwnd();
}

LRESULT CDrawingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT r; DrawingWndInputMessage(this, message, wParam, lParam, &r)) return r;
  switch (message) {
    case PWM_CELLMESSAGE: return GetParentView() ? GetParentView()->SendViewMessage(message, wParam, lParam) : -1;
    case WM_CREATE:
      return OnCreate();
    case WM_DESTROY:
      DetachItemHost(this);
      DestroyCanvas();
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 0;  // the paint covers the page
    case WM_SHOWWINDOW:
      OnShowWindow(BOOL(wParam));
      return 0;
    case WM_SIZE: {
      const LRESULT r = pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
      OnSize();
      return r;
    }
    case WM_ACTIVATE:
      OnActivate(UINT(wParam));
      return 0;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_DISPLAYCHANGE:
      if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
      return 1;
    case WM_QUERYNEWPALETTE:
      RealizeCanvasPalette(TRUE);
      return 1;
    case WM_PALETTECHANGED:
      return OnPaletteChanged(HWND(wParam));
    case WM_NOTIFY:
      return OnNotify(wParam, lParam);
    case WM_CONTEXTMENU:
      OnContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONUP: {
      // The system's default answer to a right button release is the context menu request.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      pwmessages::ClientToScreen(m_hWnd, &at);
      pwmessages::SendMessage(m_hWnd, WM_CONTEXTMENU, WPARAM(m_hWnd), MAKELPARAM(WORD(at.x), WORD(at.y)));
      return 0;
    }
    case WM_COMMAND:
      if (lParam == 0 && OnCommandId(LOWORD(wParam))) return 0;
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
    case PWM_WINDOWCOMMAND2:
      return OnOfferUndoRecord(reinterpret_cast<GrafPtr>(wParam), reinterpret_cast<Handle>(lParam));
    case PWM_WITHDRAWUNDO:
      return OnWithdrawUndoRecord(reinterpret_cast<Handle>(lParam));
    case PWM_ISNEWESTUNDO:
      return document_ && document_->IsNewestUndoAction(reinterpret_cast<Handle>(lParam)) ? 1 : 0;
    case PWM_WINDOWREQUEST:
      return OnElementEditRequest(wParam, reinterpret_cast<CDRS*>(lParam));
    case PWM_CHARTOPTIONS:
      return OnChartOptions(reinterpret_cast<ChartOptionsRequest*>(lParam));
    case PWM_SHOWCOORDINATES:
      return OnChartTypeName(wParam, reinterpret_cast<char16_t*>(lParam));
    default:
      if (message >= PWM_DATAREQUEST_FIRST && message <= PWM_DATAREQUEST_LAST)
        return OnItemRequest(message, wParam, lParam);
      if (LRESULT answer = 0; OnCanvasWindowMessage(message, wParam, lParam, &answer)) return answer;
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}

int CDrawingWnd::OnCreate() {
  if (!canvas_) {
    try {
      canvas_ = new CPWCanvasWin(m_hWnd);
      canvas_->SetDrawMode(0);
      canvas_->SetZoom(zoom_);
    } catch (const CException& e) {
      pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
      return -1;
    } catch (...) {
      pwui::MessageBox(m_hWnd, QStringLiteral("Unknown error allocating PWCanvas"), QString(), MB_OK);
      throw;
    }
  }
  ApplyRulerPrefs();
  RECT paper{};
  GetDocPaperRect(document_, &paper);
  if (IsEmpty(paper)) {
    canvas_->MakeCurrent(0);
    if (CMainFrame* frame = GetMainFrameWindow()) frame->UpdatePageSetupDefaults(FALSE);
    GetDocPaperRect(document_, &paper);
  }
  // Without a paper the page keeps the size it has.
  if (!IsEmpty(paper)) {
    RECT margins{};
    GetDocMarginsRect(document_, &margins);
    pageSize_ = SIZE{(paper.right - paper.left) - margins.left - margins.right,
                     (paper.bottom - paper.top) - margins.top - margins.bottom};
  }
  SetPageSize(pageSize_.cx, pageSize_.cy, !GetCanvasReadFlag());
  return 0;
}

// ---- 1 to 20 ----

void CDrawingWnd::DestroyCanvas() {
  if (!canvas_) return;
  CPWCanvas* canvas = canvas_;
  canvas_ = nullptr;
  try {
    delete canvas;
  } catch (...) {
  }
}

void CDrawingWnd::ApplyRulerPrefs() {
  uint8_t prefs[kRulerPrefsSize] = {};
  if (!GetRulerPrefs(prefs)) return;
  SetUnits(prefs[0], FALSE);
  double internal = 0;
  std::memcpy(&internal, prefs + 16, sizeof internal);
  double spacing = 0;
  InternalToUnits(int16_t(prefs[0]), internal, &spacing);
  SetGridSpacing(spacing, FALSE);
  SetGridShown((prefs[1] & kPrefsGridBits) != 0, FALSE);
  SetSnapToGrid((prefs[1] & kPrefsSnapBits) != 0, FALSE);
}


int32_t CDrawingWnd::ReorderSelection(int32_t how) {
  if (!IsCanvasValid(canvas_) || how < 0 || how > 3) return 0;
  canvas_->ArrangeSelection(int16_t(how));
  return 1;
}

int32_t CDrawingWnd::GroupSelection() {
  if (!IsCanvasValid(canvas_)) return 0;
  canvas_->GroupSelection();
  return 1;
}

int32_t CDrawingWnd::UngroupSelection() {
  if (!IsCanvasValid(canvas_)) return 0;
  canvas_->UngroupSelectedGroups();
  return 1;
}

int32_t CDrawingWnd::AlignSelection(int32_t mask) {
  if (!IsCanvasValid(canvas_)) return 0;
  canvas_->AlignSelection(int16_t(mask));
  return 1;
}

int32_t CDrawingWnd::FlipSelection(BOOL vertical) {
  if (!IsCanvasValid(canvas_)) return 0;
  canvas_->FlipSelection(vertical != 0);
  return 1;
}

int32_t CDrawingWnd::RotateSelection(int32_t angle, BOOL clockwise) {
  if (!IsCanvasValid(canvas_)) return 0;
  canvas_->RotateSelectionBy(int16_t(angle), clockwise != 0);
  return 1;
}

BOOL CDrawingWnd::CanTransformSelection(BOOL rotate) {
  if (!IsCanvasValid(canvas_)) return FALSE;
  if (rotate) {
    int16_t cannotRotate = 0;
    if (!canvas_->HasSelection()) return FALSE;
    GatherSelectionAttributes(canvas_->GetPort(), ObjectListOf(canvas_), 1, nullptr, nullptr, nullptr, 0,
                              &cannotRotate);
    return cannotRotate ? FALSE : TRUE;
  }
  if (!canvas_->HasSelection() || canvas_->GetCurrentChartType(false) != 0) return FALSE;
  return canvas_->IsCurrentElementPicture() || canvas_->IsCurrentElementOLE() ? FALSE : TRUE;
}

BOOL CDrawingWnd::CanReshapeSelection() {
  return IsCanvasValid(canvas_) && canvas_->CanReshapeCurrentObject() ? TRUE : FALSE;
}

int32_t CDrawingWnd::ReshapeSelection() {
  return IsCanvasValid(canvas_) && canvas_->BeginReshapeCurrentObject() ? 1 : 0;
}

int32_t CDrawingWnd::UpdateChartData() {
  if (!IsCanvasValid(canvas_) || canvas_->GetCurrentChartType(true) == 0) return 0;
  return canvas_->RegenerateChart(0, true, 0) ? 1 : 0;
}

int32_t CDrawingWnd::PropertiesCommand(BOOL copy) {
  if (!canvas_ || !canvas_->HasSelection()) return 0;
  canvas_->CopyOrApplyObjectFormat(copy ? 1 : 0);
  if (copy) PlayCachedSound303();  // the pick sound
  return 1;
}

int32_t CDrawingWnd::ShadowCommand() {
  if (!canvas_) return 0;
  canvas_->ApplyShadowToSelection();
  return 1;
}

int32_t CDrawingWnd::GradientCommand() {
  if (!canvas_) return 0;
  canvas_->ApplyFillToSelection();
  return 1;
}

// ---- 21 to 47: the object-editing operations come with their own work ----

int32_t CDrawingWnd::GetDefaultObjectAttributes(void* fill, void* line) {
  if (!canvas_ || !fill || !line) return 0;
  canvas_->GetDefaultAttributes(static_cast<ObjectAttributes*>(fill), static_cast<TextStyle*>(line));
  return 1;
}
int32_t CDrawingWnd::SetDefaultObjectAttributes(const void* fill, const void* line) {
  if (!canvas_ || !fill || !line) return 0;
  canvas_->SetDefaultAttributes(static_cast<const ObjectAttributes*>(fill), static_cast<const TextStyle*>(line));
  return 1;
}
// The canvas's current chart rebuilt (TRUE) or its pending tracking dropped (FALSE), the
// selection shown again either way.
int32_t CDrawingWnd::SelectCurrentChart(BOOL select) {
  if (!canvas_) return 0;
  canvas_->RegenerateOrForget(0, select != 0);
  return 1;
}
// The 3D view dialog's preview block, its nine points projected in place.
int32_t CDrawingWnd::ApplyChartPosition(void* record) {
  return canvas_ && record && canvas_->Compute3DProjection(record) ? 1 : 0;
}
BOOL CDrawingWnd::IsLineFamilyChart() { return IsChartSelected() && canvas_->CurrentChartUsesSymbols() ? TRUE : FALSE; }
BOOL CDrawingWnd::IsSeriesChart() { return IsChartSelected() && canvas_->CanShowChartValues() ? TRUE : FALSE; }
int32_t CDrawingWnd::GetChartType(int32_t flag) {
  return IsCanvasValid(canvas_) ? canvas_->GetCurrentChartType(flag != 0) : 0;
}
int32_t CDrawingWnd::GetCurrentSeries() { return canvas_ ? canvas_->GetEngineSeriesCount() : 0; }

// The symbol dialog's working copies, one 20-byte entry per series from the series' symbol record.
int32_t CDrawingWnd::GetSeriesEntries(int32_t chart, void* entries, int32_t first, int32_t count) {
  if (!canvas_ || !entries) return 0;
  auto* out = static_cast<uint8_t*>(entries);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t r[40];
    if (!canvas_->GetSeriesRecord(chart, r, first + i)) return 0;
    uint8_t* e = out + kSeriesEntrySize * i;
    std::memset(e, 0, kSeriesEntrySize);
    const uint8_t flags = r[kSeriesFlagsAt];
    pwbytes::PutU16LE(e + 0, pwbytes::GetU16LE(r + 0));             // font
    pwbytes::PutU16LE(e + 4, uint16_t(int16_t(int8_t(r[2]))));      // size
    pwbytes::PutU16LE(e + 6, pwbytes::GetU16LE(r + 8));             // symbol
    e[8] = r[5];                                                    // colour
    pwbytes::PutU16LE(e + 10, uint16_t((flags & 0x04) ? int16_t((flags >> 3) & 1) : int16_t(-1)));
    pwbytes::PutU16LE(e + 12, pwbytes::GetU16LE(r + 30));           // charset and pitch
    e[14] = r[26];                                                  // the picture and its two bytes
    e[16] = r[27];
    e[17] = r[28];
    pwbytes::PutU16LE(e + 18, pwbytes::GetU16LE(r + kSeriesFlagsAt));
  }
  return 1;
}

int32_t CDrawingWnd::GetSeriesStyle(int32_t series, void* record, int32_t size) {
  return canvas_ && record && canvas_->ApplyToCurrentChart(int16_t(series), record, int16_t(size)) ? 1 : 0;
}
int32_t CDrawingWnd::GetSeriesKind(int32_t series, int32_t index, void* out) {
  return canvas_ && out && canvas_->GetSeriesKind(series, index, static_cast<int16_t*>(out)) ? 1 : 0;
}
// The legend's settings of the selected chart (and of its overlay) in one block.
int32_t CDrawingWnd::GetChartStyle(void* record) {
  return canvas_ && record && canvas_->GetLegendOptions(record) ? 1 : 0;
}
// The block back, the chart rebuilt: 0 when stored, else the chart engine's status.
int32_t CDrawingWnd::SetChartStyle(const void* record) {
  return canvas_ && record ? canvas_->SetLegendOptions(record) : 0;
}
int32_t CDrawingWnd::HiliteCurrentChart(BOOL on) { return EndLegendEdit(nullptr, on); }
int32_t CDrawingWnd::EndLegendEdit(const void* legend, BOOL regenerate) {
  if (!canvas_) return 0;
  canvas_->EndLegendEdit(legend, regenerate != 0);
  return 1;
}

int32_t CDrawingWnd::SetAxisTitles(const QString* titles) {
  if (!IsCanvasValid(canvas_) || !titles) return 0;
  // The X, Y and Z titles typed, as the title block carries them.
  constexpr int kEntry = 528, kAxisAt = 520;
  std::vector<uint8_t> block(4 + 3 * kEntry, 0);
  for (int i = 0; i < 3; ++i) {
    uint8_t* e = block.data() + 4 + kEntry * i;
    const int n = std::min<int>(int(titles[i].size()), 255);
    std::memcpy(e, titles[i].utf16(), size_t(n) * 2);
    pwbytes::PutU16LE(e + kAxisAt, uint16_t(2 * i + 1));
  }
  return canvas_->SetPendingAxisTitles(block.data());
}

int32_t CDrawingWnd::SetPendingAxisTitles(const void* block) {
  return IsCanvasValid(canvas_) && block ? canvas_->SetPendingAxisTitles(block) : 0;
}

// A chart attribute request: the groups its masks name, read from or written to its chart.
int32_t CDrawingWnd::GetChartState(void* record) {
  return canvas_ && record ? canvas_->GetChartAttributes(record) : 0;
}
int32_t CDrawingWnd::SetChartState(const void* record, int32_t regenerate) {
  // The canvas takes a writable block; the request is only read from while it is stored.
  return canvas_ && record ? canvas_->SetChartAttributes(const_cast<void*>(record), regenerate != 0) : 0;
}
// The chart's data request: its table record and the series' range records.
int32_t CDrawingWnd::GetValueLabels(void* record) {
  return canvas_ && record ? canvas_->GetChartDataRequest(record) : 0;
}
int32_t CDrawingWnd::SetValueLabels(const void* record, int32_t) {
  return canvas_ && record ? canvas_->SetChartDataRequest(const_cast<void*>(record)) : 0;
}

BOOL CDrawingWnd::GetChartSettingsRecord(int16_t recordId, void* out60) {
  return canvas_ && canvas_->GetValueLabelSettings(recordId, out60) ? TRUE : FALSE;
}
BOOL CDrawingWnd::SetChartLabelRecord(int16_t chartId, int16_t recordId, const void* in60) {
  return canvas_ && canvas_->SetValueLabels(chartId, recordId, in60) ? TRUE : FALSE;
}

// ---- 48 to 58: page, grid and zoom ----

void CDrawingWnd::SetPageSize(int32_t width, int32_t height, BOOL fit) {
  if (!IsCanvasValid(canvas_)) {
    pageSize_ = SIZE{width, height};
    return;
  }
  pageSize_ = SIZE{width, height};
  SIZE grid = GetPageGrid();
  const DrawingWndUnitsSize page = GetPageSizeInUnits();
  if (fit) {
    double right = 0, bottom = 0;
    if (GetObjectsExtentInUnits(&right, &bottom)) {
      // A page of no width or height (margins as wide as the paper) never covers the objects.
      if (page.width > 0)
        while (grid.cx < kFitCountLimit && grid.cx * page.width < right) ++grid.cx;
      if (page.height > 0)
        while (grid.cy < kFitCountLimit && grid.cy * page.height < bottom) ++grid.cy;
    }
  }
  SetPageGrid(grid.cx, grid.cy);
  const SIZE pixels = GetPagePixelSize();
  grid = GetPageGrid();
  if (IsWindow()) {
    const RECT at = GetWindowRectInParent();
    pwmessages::MoveWindow(m_hWnd, at.left, at.top, grid.cx * pixels.cx + kDrawingWndShadow,
                           grid.cy * pixels.cy + kDrawingWndShadow, true);
  }
  if (fit && IsCanvasValid(canvas_)) {
    Point extent{};
    extent.v = ClampToToolbox(pixels.cy);
    extent.h = ClampToToolbox(pixels.cx);
    canvas_->SetPageSize(extent);
  }
}

SIZE CDrawingWnd::GetExtent(BOOL inPixels) {
  if (inPixels) return GetPagePixelSize();
  const HDC screen = pwmessages::GetDC(0);
  const int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) pwmessages::ReleaseDC(0, screen);
  return SIZE{LONG(int64_t(pageSize_.cx) * dpiX / 1000), LONG(int64_t(pageSize_.cy) * dpiY / 1000)};
}

DrawingWndUnitsSize CDrawingWnd::GetPageSizeInUnits() {
  DrawingWndUnitsSize out;
  InternalToUnits(int16_t(units_), pageSize_.cx * kInternalPerInch / 1000, &out.width);
  InternalToUnits(int16_t(units_), pageSize_.cy * kInternalPerInch / 1000, &out.height);
  return out;
}

SIZE CDrawingWnd::GetTotalSize() {
  const SIZE grid = GetPageGrid();
  return SIZE{grid.cx * pageSize_.cx, grid.cy * pageSize_.cy};
}

void CDrawingWnd::ClipToPage(const RECT& window, Rect& out) {
  RECT client{};
  if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
  out.top = ClampToToolbox(window.top);
  out.left = ClampToToolbox(window.left);
  out.bottom = ClampToToolbox(std::min<LONG>(window.bottom, client.bottom - kDrawingWndShadow));
  out.right = ClampToToolbox(std::min<LONG>(window.right, client.right - kDrawingWndShadow));
}

SIZE CDrawingWnd::GetPagePixelSize() {
  // Page units to pixels as the core maps them (screen resolution, the record's zoom ratio), so
  // that the window is as large as the page the canvas draws.
  // Multiplied before dividing, so that whole points stay whole: 11000 x 18.432 truncates to a
  // unit short of 792 points, a pixel short of the page.
  const int32_t width = int32_t(std::clamp(pageSize_.cx * kInternalPerInch / 1000, -2.0e9, 2.0e9));
  const int32_t height = int32_t(std::clamp(pageSize_.cy * kInternalPerInch / 1000, -2.0e9, 2.0e9));
  if (canvas_ && RecordOfCanvas(canvas_)) {
    GrafPtr port = canvas_->GetPort();
    return SIZE{LToPix(port, width), LToPix(port, height)};
  }
  const HDC screen = pwmessages::GetDC(0);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kStandardDpi;
  if (screen) pwmessages::ReleaseDC(0, screen);
  const double scale = dpi * zoom_ / 1000.0;
  return SIZE{LONG(std::lround(pageSize_.cx * scale)), LONG(std::lround(pageSize_.cy * scale))};
}

SIZE CDrawingWnd::GetPageGrid() {
  if (!IsCanvasValid(canvas_)) return SIZE{std::max<LONG>(1, grid_.cx), std::max<LONG>(1, grid_.cy)};
  int16_t down = 1, across = 1;
  canvas_->GetPageGrid(&down, &across);
  return SIZE{std::max<LONG>(1, across), std::max<LONG>(1, down)};
}

SIZE CDrawingWnd::SetPageGrid(int columns, int rows) {
  const SIZE before = GetPageGrid();
  if (!IsCanvasValid(canvas_)) return before;
  if (columns < 1 || columns > kDrawingWndMaxPages || rows < 1 || rows > kDrawingWndMaxPages) return before;
  if (columns == before.cx && rows == before.cy) return before;
  if (CPWView* view = GetParentView()) view->ScrollToCanvasTop();
  const SIZE pixels = GetPagePixelSize();
  const RECT at = GetWindowRectInParent();
  pwmessages::MoveWindow(m_hWnd, at.left, at.top, columns * pixels.cx + kDrawingWndShadow,
                         rows * pixels.cy + kDrawingWndShadow, true);
  canvas_->SetPageGrid(int16_t(rows), int16_t(columns));
  grid_ = SIZE{columns, rows};
  if (document_) document_->UpdateAllViews(nullptr, 0, nullptr);
  return before;
}

void CDrawingWnd::SetOrigin(POINT) {
  // The canvas's origin operation does nothing.
}

int CDrawingWnd::SetZoom(double zoom) {
  const double previous = zoom_;
  zoom_ = std::clamp(zoom, kDrawingWndMinZoom, kDrawingWndMaxZoom);
  // The page's picture is of the old zoom: scaled, it stands in while the new one is drawn.
  if (previous > 0 && zoom_ != previous && pageDrawMs_ >= kStandInAfterDrawMs) MakeStandIn(zoom_ / previous);
  DropPicture();
  ApplyZoom(zoom_);
  // Every pixel of the window is of the old zoom: the window is drawn again whole, as the class
  // library's windows are when their size changes (a move alone redraws only what it uncovers).
  if (zoom_ != previous && IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return 1;
}

void CDrawingWnd::ApplyZoom(double zoom) {
  if (!canvas_) return;
  int16_t savedNumerator = 0, savedDenominator = 0;
  bool saved = false;
  if (WindowRecord* w = RecordOfCanvas(canvas_)) {
    savedNumerator = w->zoomNumerator;
    savedDenominator = w->zoomDenominator;
    w->zoomNumerator = int16_t(std::lround(zoom * 100));
    w->zoomDenominator = 100;
    saved = true;
  }
  SetPageSize(pageSize_.cx, pageSize_.cy, FALSE);
  if (saved)
    if (WindowRecord* w = RecordOfCanvas(canvas_)) {
      w->zoomNumerator = savedNumerator;
      w->zoomDenominator = savedDenominator;
    }
  if (canvas_) canvas_->SetZoom(zoom);
}

// ---- 59 to 68: units, grid, coordinates ----

int CDrawingWnd::SetUnits(int units, BOOL redraw) {
  const int previous = units_;
  units_ = units;
  if (canvas_ && units >= kUnitsInches && units <= kUnitsCiceros)
    canvas_->SetDisplayUnits(int16_t(units), redraw ? 1 : 0);
  return previous;
}

BOOL CDrawingWnd::SetGridSpacing(double value, BOOL redraw) {
  if (!canvas_) return FALSE;
  return canvas_->SetGridSpacing(value, redraw ? 1 : 0) ? TRUE : FALSE;
}

double CDrawingWnd::GetGridSpacing() { return canvas_ ? canvas_->GetGridSpacing() : 1.0; }

BOOL CDrawingWnd::SetGridShown(BOOL on, BOOL redraw) {
  if (!canvas_) return FALSE;
  const BOOL old = canvas_->ShowGrid(on ? 1 : 0, redraw ? 1 : 0) != 0;
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return old;
}

BOOL CDrawingWnd::IsGridShown() { return canvas_ && canvas_->IsGridShown() ? TRUE : FALSE; }

BOOL CDrawingWnd::SetSnapToGrid(BOOL on, BOOL redraw) {
  if (!canvas_) return FALSE;
  const BOOL old = canvas_->SetSnapToGrid(on ? 1 : 0, redraw ? 1 : 0) != 0;
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return old;
}

BOOL CDrawingWnd::IsSnapToGrid() { return canvas_ && canvas_->IsSnapToGrid() ? TRUE : FALSE; }

BOOL CDrawingWnd::PageToWindow(const LPoint& point, POINT* out) {
  if (!canvas_ || !out || !canvas_->GetPort()) return FALSE;
  // The point comes in the other order: h first.
  const LPoint page{point.h, point.v};
  Point local{};
  LPtToPt(canvas_->GetPort(), page, &local, Point{0, 0});
  *out = POINT{local.h, local.v};
  return TRUE;
}

int32_t CDrawingWnd::QuerySelection(void* a) {
  return canvas_ ? canvas_->QuerySelection(int32_t(reinterpret_cast<intptr_t>(a))) : 0;
}

// ---- 69 to 72: text attributes ----

namespace {

// A change from the text bar to the selected texts is one undo step of the page, kept as the
// format sheet keeps its text changes; the open editor keeps its own history.
void PrepareTextBarUndo(CPWCanvas* canvas) {
  if (!canvas || !canvas->GetPort()) return;
  if (auto* win = dynamic_cast<CPWCanvasWin*>(canvas); win && win->IsTextEditorShown()) return;
  if (!canvas->HasSelection()) return;
  PrepareObjectUndo(canvas->GetPort(), kObjEditUndoText);
}

}  // namespace

int32_t CDrawingWnd::ApplyTextStyle(LPARAM selector, void* record) {
  if (LOWORD(uintptr_t(selector)))
    return ApplyParagraphAlignment(static_cast<const DrawingWndParagraphRequest*>(record));
  return ApplyCharacterStyle(static_cast<const CHARFORMAT2W*>(record), int32_t(HIWORD(uintptr_t(selector))));
}

int32_t CDrawingWnd::ApplyCharacterStyle(const CHARFORMAT2W* format, int32_t colourIndex) {
  if (!canvas_ || !format) return 0;
  canvas_->SetDrawingTool(kTextAttributeTool);
  const DWORD mask = format->dwMask;
  if (mask & (CFM_FACE | CFM_SIZE | kStyleEffectsMask | CFM_COLOR | kCharFormatCookieColour))
    PrepareTextBarUndo(canvas_);
  if (mask & CFM_FACE) {
    char16_t face[LF_FACESIZE + 1] = {};
    std::memcpy(face, format->szFaceName, sizeof format->szFaceName);
    if (mask & CFM_CHARSET)
      canvas_->SetSelectionFont(face, format->bCharSet, format->bPitchAndFamily);
    else
      canvas_->SetSelectionFont(face, kDefaultCharSet, 0);
  }
  if (mask & CFM_SIZE) canvas_->SetSelectionTextSize(std::abs(format->yHeight / 20));
  if (mask & kStyleEffectsMask) {
    uint32_t request = kStyleRequest;
    uint32_t values = 0;
    const DWORD effects = format->dwEffects;
    if (mask & CFM_BOLD) request |= kStyleBold;
    if (mask & CFM_ITALIC) request |= kStyleItalic;
    if (mask & CFM_UNDERLINE) request |= kStyleUnderline;
    if (mask & CFM_STRIKEOUT) request |= kStyleStrikeOut;
    if (effects & CFE_BOLD) values |= kValueBold;
    if (effects & CFE_ITALIC) values |= kValueItalic;
    if (effects & CFE_UNDERLINE) values |= kValueUnderline;
    if (effects & CFE_STRIKEOUT) values |= kValueStrikeOut;
    int32_t third = 0;
    if (!(mask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT))) {
      request = kStyleRequestScriptOnly;
      third = int32_t(request);
    }
    canvas_->SetSelectionTextFace(int32_t(request), uint8_t((mask & CFM_SUBSCRIPT) | values), third);
  }
  if (mask & CFM_COLOR) canvas_->SetSelectionTextColor(colourIndex & 0xFF);
  if (mask & kCharFormatCookieColour) {
    uint8_t b[4];
    std::memcpy(b, reinterpret_cast<const uint8_t*>(format) + kCharFormatCookieOffset, sizeof b);
    canvas_->SetTextColor(b[2], b[0], b[1], b[3]);
  }
  return 1;
}

int32_t CDrawingWnd::ApplyParagraphAlignment(const DrawingWndParagraphRequest* request) {
  if (!canvas_ || !request) return 0;
  canvas_->SetDrawingTool(kTextAttributeTool);
  if (!(request->dwMask & PFM_ALIGNMENT)) return 1;
  PrepareTextBarUndo(canvas_);
  int32_t code = 0;
  switch (request->wAlignment) {
    case 1: code = 1; break;
    case 2: code = 4; break;
    case 3: code = 2; break;
    case 4: code = 128; break;
    default: code = 0; break;
  }
  canvas_->SetSelectionTextAlignment(code);
  return 1;
}

int32_t CDrawingWnd::InsertTextBox(const int16_t* words) {
  if (!words || !IsCanvasValid(canvas_)) return 0;
  return canvas_->InsertTextBox(Point{words[2], words[0]});
}

// ---- 73 to 79: items and drops ----

BOOL CDrawingWnd::IsActiveItem(COleClientItem* item) { return item == activeItem_ ? TRUE : FALSE; }
void CDrawingWnd::UpdateInPlaceRects(CPWDoc*) {
  // No item is ever active in place on Linux.
}

// ---- helpers ----

bool CDrawingWnd::GetObjectsExtentInUnits(double* right, double* bottom) {
  if (!IsCanvasValid(canvas_) || !right || !bottom) return false;
  Handle list = ObjectListOf(canvas_);
  if (!list) return false;
  LRect bounds{};
  if (GetSelectionBounds(canvas_->GetPort(), list, &bounds, 0, nullptr) < 0) return false;  // -1: no objects
  InternalToUnits(int16_t(units_), double(bounds.right), right);
  InternalToUnits(int16_t(units_), double(bounds.bottom), bottom);
  return true;
}

int CDrawingWnd::RealizeCanvasPalette(BOOL) {
  // A true-colour screen realises no palette: no entries change.
  return 0;
}

RECT CDrawingWnd::GetWindowRectInParent() const {
  RECT out{};
  if (!IsWindow()) return out;
  POINT origin{0, 0};
  pwmessages::ClientToScreen(m_hWnd, &origin);
  if (HWND parent = pwmessages::GetParent(m_hWnd)) pwmessages::ScreenToClient(parent, &origin);
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// ---- paint ----

void CDrawingWnd::InvalidateShown(const RECT* rect) {
  if (!IsWindow()) return;
  showingOnly_ = true;
  pwmessages::InvalidateRect(m_hWnd, rect, true);
  showingOnly_ = false;
}

void CDrawingWnd::DropPicture() {
  if (pictureDC_) DeleteDC(pictureDC_);
  pictureDC_ = 0;
  picture_ = QImage();
  pictureHolds_ = QRegion();
  pictureDrawn_ = QRegion();
}

namespace {

// A picture larger than this is not kept: the page is drawn straight into the window then.
constexpr int64_t kPictureBytesLimit = int64_t(160) << 20;

}  // namespace

double CDrawingWnd::ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void CDrawingWnd::DropStandIn() {
  if (standInDC_) DeleteDC(standInDC_);
  standInDC_ = 0;
  standIn_ = QImage();
}

void CDrawingWnd::MakeStandIn(double ratio) {
  // Zoomed again before the drawing came: the stand-in shown is the picture to scale.
  const bool fromPicture = pictureDC_ && !pictureDrawn_.isEmpty();
  const QImage& old = fromPicture ? picture_ : standIn_;
  const QRegion held = fromPicture ? pictureDrawn_ : QRegion(standIn_.rect());
  if (old.isNull() || held.isEmpty() || !(ratio > 0)) {
    DropStandIn();
    return;
  }
  const int w = int(std::lround(old.width() * ratio)), h = int(std::lround(old.height() * ratio));
  if (w <= 0 || h <= 0 || int64_t(w) * h * 4 > kPictureBytesLimit) {
    DropStandIn();
    return;
  }
  QImage scaled(w, h, QImage::Format_RGB32);
  scaled.fill(Qt::white);
  {
    QPainter p(&scaled);
    p.setClipRegion(QTransform::fromScale(ratio, ratio).map(held));
    // A quick copy: it shows for the moment the page takes to draw.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, w, h), old);
  }
  DropStandIn();
  standIn_ = std::move(scaled);
  standInDC_ = pwgdi::CreateImageDC(&standIn_);
  if (!standInDC_) DropStandIn();
}

void CDrawingWnd::DrawAfterStandIn() {
  drawAfterStandIn_ = false;
  if (standIn_.isNull() || !IsWindow()) return;
  // The stand-in's paint reaches the screen before the drawing holds the thread.
  if (widget_ && widget_->isVisible() && !pwmessages::GetUpdateRect(m_hWnd, nullptr)) widget_->repaint();
  DropStandIn();
  // The picture holds nothing: the whole window is drawn at the next paint, at once here.
  InvalidateShown(nullptr);
  pwmessages::UpdateWindow(m_hWnd);
}

namespace {

// Draws the canvas's page in area on dc, with dc as the drawing surface; the window record's
// context is the caller's again afterwards.
void DrawCanvasArea(CPWCanvas* canvas, HDC dc, const Rect& area) {
  const WindowRecord* before = RecordOfCanvas(canvas);
  const uint32_t heldDC = before ? before->currentDC : 0;
  PushDrawingSurface(dc);
  canvas->PaintBackground(dc, &area);
  PopDrawingSurface();
  if (WindowRecord* w = RecordOfCanvas(canvas)) w->currentDC = heldDC;
}

}  // namespace

void CDrawingWnd::PaintPage(HDC dc, const Rect& area) {
  if (pwlongstep::InWindowProcs()) {
    // A paint let through by a long step's window cannot draw the objects in the middle of the
    // step's own walk of them: what the picture holds is shown, the rest asked for again after.
    const QRect wanted(area.left, area.top, area.right - area.left, area.bottom - area.top);
    const QRegion held = pictureDC_ ? pictureHolds_ & wanted : QRegion();
    for (const QRect& r : held)
      BitBlt(dc, r.left(), r.top(), r.width(), r.height(), pictureDC_, r.left(), r.top(), SRCCOPY);
    if (const QRegion missing = QRegion(wanted) - held; !missing.isEmpty())
      pwlongstep::AtStepEnd([hwnd = m_hWnd, missing] { pwmessages::InvalidateRegion(hwnd, missing, true); });
    return;
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  const SIZE size{client.right, client.bottom};
  if (size.cx <= 0 || size.cy <= 0 || int64_t(size.cx) * size.cy * 4 > kPictureBytesLimit) {
    DropPicture();
    DrawCanvasArea(canvas_, dc, area);
    return;
  }
  if (!pictureDC_ || picture_.width() != size.cx || picture_.height() != size.cy) {
    DropPicture();
    // The window's own buffer's format: the page drawn in the picture is the page drawn in the
    // window, pixel for pixel.
    picture_ = QImage(int(size.cx), int(size.cy), QImage::Format_RGB32);
    pictureDC_ = picture_.isNull() ? HDC(0) : pwgdi::CreateImageDC(&picture_);
    if (!pictureDC_) {
      DropPicture();
      DrawCanvasArea(canvas_, dc, area);
      return;
    }
  }
  const QRect wanted(area.left, area.top, area.right - area.left, area.bottom - area.top);
  if (wanted.isEmpty()) return;
  if (standInDC_ && !(QRegion(wanted) - pictureHolds_).isEmpty()) {
    // The old picture scaled stands in now; the page is drawn once this paint is shown.
    PatBlt(dc, wanted.left(), wanted.top(), wanted.width(), wanted.height(), WHITENESS);
    const QRect from = wanted & standIn_.rect();
    if (!from.isEmpty())
      BitBlt(dc, from.left(), from.top(), from.width(), from.height(), standInDC_, from.left(), from.top(), SRCCOPY);
    if (!drawAfterStandIn_ && widget_) {
      drawAfterStandIn_ = true;
      QTimer::singleShot(0, widget_, [this] { DrawAfterStandIn(); });
    }
    return;
  }
  if (!(QRegion(wanted) - pictureHolds_).isEmpty()) {
    // All the picture lacks, in one drawing: the page's objects are walked whole whatever the
    // area, so the part out of sight costs little more now, and a later scroll only copies.
    Rect page{};
    ClipToPage(client, page);
    const QRegion pageArea(page.left, page.top, page.right - page.left, page.bottom - page.top);
    const QRect box = ((pageArea - pictureHolds_) | (QRegion(wanted) - pictureHolds_)).boundingRect();
    const Rect drawn{int16_t(box.top()), int16_t(box.left()), int16_t(box.bottom() + 1), int16_t(box.right() + 1)};
    const HRGN clip = CreateRectRgn(drawn.left, drawn.top, drawn.right, drawn.bottom);
    SelectClipRgn(pictureDC_, clip);
    DeleteObject(clip);
    // White under the page as a new window's buffer is: a canvas may leave parts undrawn.
    PatBlt(pictureDC_, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, WHITENESS);
    const double start = ThreadCpuMs();
    DrawCanvasArea(canvas_, pictureDC_, drawn);
    if (QRegion(box).contains(pageArea.boundingRect())) pageDrawMs_ = ThreadCpuMs() - start;
    SelectClipRgn(pictureDC_, 0);
    pictureHolds_ |= box;
    pictureDrawn_ |= box;
  }
  BitBlt(dc, wanted.left(), wanted.top(), wanted.width(), wanted.height(), pictureDC_, wanted.left(), wanted.top(),
         SRCCOPY);
}

void CDrawingWnd::OnPaint() {
  PAINTSTRUCT ps{};
  const HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (canvas_) {
    if (GetCurrentCanvas() != canvas_) {
      pwmessages::EndPaint(m_hWnd, &ps);
      return;
    }
    RECT update = ps.rcPaint;
    if (!IsEmpty(pendingUpdate_)) update = pendingUpdate_;
    pendingUpdate_ = RECT{};
    Rect area{};
    ClipToPage(update, area);
    if (CPWView* view = GetParentView(); view && view->IsWindow()) {
      if (pwmessages::SendMessage(view->m_hWnd, PWM_VIEWRULERSSHOWN, 0, 0)) {
        const POINT scroll = view->GetScrollPos();
        area.top = std::max<int16_t>(area.top, ClampToToolbox(scroll.y));
        area.left = std::max<int16_t>(area.left, ClampToToolbox(scroll.x));
      }
    }
    if (dc) {
      const HRGN clip = CreateRectRgn(area.left, area.top, area.right, area.bottom);
      SelectClipRgn(dc, clip);
      DeleteObject(clip);
      // The canvas leaves the paint's context in its window record, which EndPaint releases: a
      // drag tracked later would draw its outline there.
      if (GetCanvasPaintSwitch()) PaintPage(dc, area);
      if (SelectionMarksAllowed() && IsCanvasValid(canvas_)) {
        // The marks of the objects in the painted area, on the paint context.
        GrafPtr port = canvas_->GetPort();
        uint32_t savedDC = 0;
        Rect savedContent{};
        if (WindowRecord* w = RecordOfCanvas(canvas_)) {
          savedDC = w->currentDC;
          savedContent = w->contentRect;
          w->currentDC = dc;
          w->contentRect = area;
        }
        HiliteSelectedObjects(port, ObjectListOf(canvas_));
        if (WindowRecord* w = RecordOfCanvas(canvas_)) {
          w->currentDC = savedDC;
          w->contentRect = savedContent;
        }
      }
    }
  }
  if (dc) DrawPageFrame(dc);
  pwmessages::EndPaint(m_hWnd, &ps);
}

void CDrawingWnd::DrawPageFrame(HDC dc) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  RECT frame = client;
  frame.right -= kDrawingWndShadow - 1;
  frame.bottom -= kDrawingWndShadow - 1;
  const HRGN whole = CreateRectRgn(client.left, client.top, client.right, client.bottom);
  SelectClipRgn(dc, whole);
  DeleteObject(whole);
  // The frame's inside is the page's: only its outline is drawn.
  ExcludeClipRect(dc, frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
  Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
  static const HPEN black = CreatePen(PS_SOLID, 0, PALETTEINDEX(0));
  const HGDIOBJ oldPen = SelectObject(dc, black);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int i = 0; i < kDrawingWndShadow; ++i) {
    MoveToEx(dc, frame.right + i, frame.top + kDrawingWndShadow, nullptr);
    LineTo(dc, frame.right + i, frame.bottom + i + 1);
    MoveToEx(dc, frame.left + kDrawingWndShadow, frame.bottom + i, nullptr);
    LineTo(dc, frame.right + i, frame.bottom + i);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// ---- other messages ----

void CDrawingWnd::OnShowWindow(BOOL show) {
  if (canvas_) {
    if (!show) {
      canvas_->CloseEmptyTextOfCanvas();
    } else if (canvas_->GetDrawMode() == 1 && GetCurrentCanvas() == canvas_) {
      RECT client{};
      pwmessages::GetClientRect(m_hWnd, &client);
      Rect page{};
      ClipToPage(client, page);
      canvas_->RedrawCanvasRect(&page);
    }
  }
}

void CDrawingWnd::OnSize() {
  // The port's visible area follows the window only when asked: a page grown by a zoom would
  // otherwise draw nothing beyond its old size.
  if (canvas_ && canvas_->GetPort()) pwml_UpdatePort(canvas_->GetPort());
  UpdateInPlaceRects(document_);
}

void CDrawingWnd::OnActivate(UINT state) {
  if (!canvas_ || (gFailureQuery && gFailureQuery())) return;
  if (LOWORD(state) != WA_INACTIVE) {
    canvas_->RefreshAfterActivate();
    // The drawing tools of the main frame's palette bar serve this page now, unless the text
    // goes to a data window.
    CMainFrame* frame = GetMainFrameWindow();
    if (CPaletteBar* bar = frame ? frame->GetPaletteBar() : nullptr; bar && bar->IsWindow()) {
      SetToolsEnabled(TRUE);
      if (frame->IsTextTargetDataWindow())
        SetToolsEnabled(FALSE);
      else
        bar->SyncFloatingState(1);
    }
  } else if (canvas_->GetPort()) {
    DeselectAllObjects(canvas_->GetPort(), ObjectListOf(canvas_));
  }
}

void CDrawingWnd::OnSetFocus() {
  if (!canvas_) return;
  if (canvas_->FocusTextEditor()) return;
  const Handle doc = GetCanvasDocRecord(canvas_);
  RealizeCanvasPalette(doc && doc == GetCurrentDocRecord() ? TRUE : FALSE);
}

LRESULT CDrawingWnd::OnNotify(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kTextEditorId) {
    if (header->code == EN_MSGFILTER) {
      const auto* filter = reinterpret_cast<const MSGFILTER*>(lParam);
      if ((filter->wParam >= kFirstEditorKey && filter->wParam <= kLastEditorKey) ||
          (filter->msg == WM_KEYDOWN && filter->wParam == WPARAM(VK_BACK)))
        return 0;
    }
    if (header->code == EN_REQUESTRESIZE) {
      if (auto* canvas = dynamic_cast<CPWCanvasWin*>(canvas_))
        canvas->ResizeTextEditor(reinterpret_cast<const REQRESIZE*>(lParam));
      return 0;
    }
  }
  return pwmessages::DefWindowProc(m_hWnd, WM_NOTIFY, wParam, lParam);
}

namespace {
constexpr uint16_t kUndoTextPaste = 40002;
constexpr uint16_t kUndoTextDuplicate = 40053;  // ours: the table names no duplicate
}  // namespace

LRESULT CDrawingWnd::OnOfferUndoRecord(GrafPtr port, Handle record) {
  // Only the object engine's records become page actions; the code after the port names the text.
  if (!document_ || !IsObjectUndoRecord(record)) return 0;
  ActionRequest request;
  request.kind = kActionKindCanvas;
  request.textId = UndoActionTextId(UndoRecordOf(record)->action);
  // The duplicate is made as a paste, but a person asked for a duplicate.
  if (duplicating_ && request.textId == kUndoTextPaste) request.textId = kUndoTextDuplicate;
  request.port = port;
  request.undoRecord = record;
  return document_->RecordUndoAction(request) ? 1 : 0;
}

LRESULT CDrawingWnd::OnWithdrawUndoRecord(Handle record) {
  return document_ && document_->WithdrawUndoAction(record) ? 1 : 0;
}

LRESULT CDrawingWnd::OnPaletteChanged(HWND sender) {
  if (!IsWindow() || sender == m_hWnd || !pwmessages::IsWindowVisible(m_hWnd)) return 0;
  if (RealizeCanvasPalette(FALSE) > 0) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return 0;
}

LRESULT CDrawingWnd::OnChartOptions(ChartOptionsRequest* record) {
  if (!record) return 0;
  if (record->title[0] == 0) {
    // A type far out of range names nothing (and must not overflow the string id).
    const int64_t id = int64_t(kChartTypeNameBase) + record->value;
    const QString name = id >= 0 && id <= INT32_MAX ? LoadText(int(id)).left(255) : QString();
    std::memcpy(record->title, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    record->title[name.size()] = 0;
    record->titleChanged = 0;
  }
  CPWView* view = GetParentView();
  if (!view || !view->IsWindow()) return 0;
  return pwmessages::SendMessage(view->m_hWnd, PWM_CHARTOPTIONS, 0, LPARAM(record));
}

LRESULT CDrawingWnd::OnChartTypeName(WPARAM wParam, char16_t* buffer) {
  const int length = HIWORD(wParam);
  // The coordinate display sends a packed point and no buffer: nothing to write.
  if (!buffer || length <= 0) return 0;
  const auto name = pwresources::LoadStringResource(kChartTypeNameBase + int16_t(LOWORD(wParam)));
  if (!name) return 0;
  const int copied = std::min<int>(int(name->size()), length - 1);
  std::memcpy(buffer, name->utf16(), size_t(copied) * sizeof(char16_t));
  buffer[length - 1] = 0;
  if (copied < length - 1) buffer[copied] = 0;
  return 1;
}

BOOL CDrawingWnd::OnCommandId(UINT id) {
  switch (id) {
    case kCmdExportCanvasImage:
      if (canvas_) canvas_->ExportCanvas();
      return TRUE;
    case kCmdImportImage:
      if (canvas_) {
        if (canvas_->GetPort()) DeselectAllObjects(canvas_->GetPort(), ObjectListOf(canvas_));
        canvas_->ImportIntoCanvas();
      }
      return TRUE;
    case kCmdSelectAll:
      if (canvas_) canvas_->SelectAllObjects();
      return TRUE;
    case kCmdChartNotes:
      OnChartNotes();
      return TRUE;
    case kCmdChartOptions:
      OpenChartOptions(FALSE);
      return TRUE;
    case kCmdCurveFit:
      OpenCurveFit();
      return TRUE;
    case kCmdEquationEditor:
      // There is no equation editor on this system to bring forward or start.
      return TRUE;
    default:
      return FALSE;
  }
}

SIZE CDrawingWnd::GetPagesAcrossDown() const {
  const WindowRecord* w = RecordOfCanvas(canvas_);
  if (!w) return SIZE{1, 1};
  return SIZE{std::max<LONG>(w->pagesAcross, 1), std::max<LONG>(w->pagesDown, 1)};
}

SIZE CDrawingWnd::SetPagesAcrossDown(int across, int down) {
  SetPageGrid(across, down);
  return GetPagesAcrossDown();
}

DrawingWndUnitsSize CDrawingWnd::GetSinglePageSize() const {
  return DrawingWndUnitsSize{UnitsToDisplay(pageSize_.cx * kInternalPerInch / 1000),
                             UnitsToDisplay(pageSize_.cy * kInternalPerInch / 1000)};
}

SIZE CDrawingWnd::GetDocumentSize() const {
  int across = 1, down = 1;
  if (const WindowRecord* w = RecordOfCanvas(canvas_)) {
    across = std::max<int>(w->pagesAcross, 1);
    down = std::max<int>(w->pagesDown, 1);
  }
  return SIZE{pageSize_.cx * across, pageSize_.cy * down};
}
