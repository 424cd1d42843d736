/*
 * Runs the sheet page that switches the heads at the two ends of an arrow and sets their height
 * and width, with a live preview. OnInitDialog copies the canvas's window record and opens a port
 * of the page's own on it; DrawPreview then draws sample arrows through that port with
 * ArrowObjectProc. Typed sizes go straight into the attributes obtained from the sheet, while the
 * check boxes stay in m_atEnd and m_atStart. The canvas is told of either only in OnApply. Port
 * and record are released on WM_DESTROY or in the destructor, whichever comes first.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include <QWidget>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/kinds/line_shapes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CObjEditArrows, CPropertyPage)

namespace {

using A = CObjEditArrows;
using pwscreen::GetSysColor;

// In points, for height and width alike; the spins, the typed values and the range message all use
// these limits.
constexpr int kLeastSize = 0, kMostSize = 40;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}

// QRect's right and bottom are the last pixels inside, a RECT's lie one beyond: left 10 and width
// 20 give right() 29 and a RECT right of 30.
RECT RectOf(const QWidget* w) {
  const QRect g = w->geometry();
  return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
// Negative amounts shrink the rectangle, which DrawPreview uses to step inward through its frame.
RECT Grown(RECT r, int dx, int dy) { return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// The preview is not among the items. OnInitDialog derives its place from the height label, the
// two check boxes and the width's unit label, so moving one of those moves or resizes the preview
// too.
void RegisterArrowsTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 130;
  t.caption = T("矢印");
  t.items = {
      Label(A::kIdPlaceLabel, "矢尻の位置 :", 8, 8, 80),
      {DialogItemClass::Button, A::kIdAtEnd, T("終点(&E)"), 14, 40, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {DialogItemClass::Button, A::kIdAtStart, T("始点(&S)"), 14, 66, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      Label(A::kIdHeightLabel, "高さ(&H):", 92, 110, 30),
      {DialogItemClass::Edit, A::kIdHeight, QString(), 122, 108, 26, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, A::kIdHeightSpin, QString(), 148, 108, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(A::kIdHeightUnit, "ポイント", 160, 110, 34),
      Label(A::kIdWidthLabel, "幅(&W):", 200, 110, 24),
      {DialogItemClass::Edit, A::kIdWidth, QString(), 224, 108, 26, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, A::kIdWidthSpin, QString(), 250, 108, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(A::kIdWidthUnit, "ポイント", 262, 110, 34),
  };
  RegisterDialogTemplate(kArrowsPageId, std::move(t));
}

CObjEditArrows::CObjEditArrows() : CObjEditPage(kArrowsPageId) {}

CObjEditArrows::~CObjEditArrows() {
  // The preview goes first: its paint handler calls back into this page and draws through the port
  // released next.
  m_previewWindow.Destroy();
  DestroyPort();
}

CObjEditSheet* CObjEditArrows::Sheet() const { return dynamic_cast<CObjEditSheet*>(GetSheet()); }

void CObjEditArrows::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  // Kept beside the base's state because OnApply tests it to decide whether there is anything to
  // send.
  m_modified = changed;
}

// Returns true at once when the port exists. On failure neither port nor record is left behind, so
// a later call can start afresh.
bool CObjEditArrows::MakePort() {
  if (m_port) return true;
  CObjEditSheet* sheet = Sheet();
  ObjEditCanvasCalls* canvas = sheet ? sheet->GetCanvas() : nullptr;
  GrafPtr canvasPort = canvas ? canvas->GetPort() : nullptr;
  const WindowRecord* source = canvasPort ? WindowRecordOf(GetPortWindowRecord(canvasPort)) : nullptr;
  if (!source || !pwmessages::IsWindow(m_hWnd)) return false;
  m_windowRecord = pwml_NewHandleClear(Size(sizeof(WindowRecord)));
  if (!m_windowRecord) return false;
  // The copy is read again after the allocation: the canvas's record may have moved.
  source = WindowRecordOf(GetPortWindowRecord(canvasPort));
  std::memcpy(*m_windowRecord, source, sizeof(WindowRecord));
  WindowRecord* w = WindowRecordOf(m_windowRecord);
  // The copy brings the canvas's zoom along; 1 over 1 keeps the samples' size independent of it.
  w->zoomNumerator = w->zoomDenominator = 1;
  // The samples are drawn at the preview's own pixels: no scroll, no palette or ruler area.
  w->scrollOrigin = LPoint{0, 0};
  w->paletteSize = w->subViewSize = Point{0, 0};
  w->mapRectsOn = 0;
  // The copied DC belongs to the canvas. DrawPreview sets the preview's own for the length of one
  // paint.
  w->currentDC = 0;
  m_port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(m_hWnd)), nullptr, 2);
  if (!m_port) {
    pwml_DisposeHandle(m_windowRecord);
    m_windowRecord = nullptr;
    return false;
  }
  SetPortWindowRecord(m_port, m_windowRecord);
  return true;
}

void CObjEditArrows::DestroyPort() {
  if (m_port) {
    // The record is detached before the port is destroyed, as it is disposed of separately below.
    // Clearing both members makes a second call do nothing, which matters because WM_DESTROY and
    // the destructor both come here.
    SetPortWindowRecord(m_port, nullptr);
    pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(m_port));
    m_port = nullptr;
  }
  if (m_windowRecord) {
    pwml_DisposeHandle(m_windowRecord);
    m_windowRecord = nullptr;
  }
}

// The sizes are not exchanged here; they travel through GetDlgItemInt and SetDlgItemInt, and
// UpdateData moves just the two checks.
void CObjEditArrows::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdHeightSpin, m_heightSpin);
  DDX_Control(dx, kIdWidthSpin, m_widthSpin);
  DDX_Control(dx, kIdWidth, m_widthEdit);
  DDX_Control(dx, kIdHeight, m_heightEdit);
  DDX_Check(dx, kIdAtEnd, m_atEnd);
  DDX_Check(dx, kIdAtStart, m_atStart);
}

void CObjEditArrows::EnableSizeControls(BOOL enable) {
  for (int id : {kIdHeight, kIdWidth, kIdHeightSpin, kIdWidthSpin, kIdHeightLabel, kIdWidthLabel, kIdHeightUnit,
                 kIdWidthUnit})
    EnableDlgItem(id, enable);
}

BOOL CObjEditArrows::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  CObjEditSheet* sheet = Sheet();
  // Without a canvas there is nothing to copy the window record from: the page cannot be made.
  if (!sheet || !MakePort()) return FALSE;
  // Filling the edits below raises change notices. While this is set, OnSizeChange ignores a value
  // equal to the stored one.
  m_loading = true;
  m_attributes = sheet->GetObjectAttributes();
  m_heightSpin.SetRange32(kLeastSize, kMostSize);
  m_widthSpin.SetRange32(kLeastSize, kMostSize);
  m_heightSpin.SetBuddy(kIdHeight);
  m_widthSpin.SetBuddy(kIdWidth);
  // 2.
  QWidget *height = GetDlgItem(kIdHeightLabel), *end = GetDlgItem(kIdAtEnd), *start = GetDlgItem(kIdAtStart),
          *unit = GetDlgItem(kIdWidthUnit);
  if (height && end && start && unit) {
    const RECT h = RectOf(height), e = RectOf(end), s = RectOf(start), u = RectOf(unit);
    // The preview spans from the height label to the width's unit, 38 pixels above the end row and
    // below the start row. With the end box's top at 60 and the start box's bottom at 120 it runs
    // from 22 to 158.
    m_previewRect = RECT{h.left, e.top - 38, u.right, s.bottom + 38};
    m_endRow = RECT{h.left + 8, e.top, u.right - 8, e.bottom};
    m_startRow = RECT{h.left + 8, s.top, u.right - 8, s.bottom};
  }
  if (!m_previewWindow.Exists()) {
    pwmessages::WindowSpec spec;
    spec.className = QStringLiteral("PWArrowSample");
    spec.style = WS_CHILD | WS_VISIBLE;
    spec.parent = m_hWnd;
    // The handler holds a plain pointer to the page, so the preview window must not outlive it;
    // the destructor sees to that.
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return PreviewProc(this, hwnd, message, wParam, lParam);
    };
    m_previewWindow.Create(spec, WS_CHILD | WS_VISIBLE, 0, m_previewRect, false, GetSafeWidget());
  }
  // 3.
  m_atEnd = (m_arrowFlags & kEndHead) ? 1 : 0;
  m_atStart = (m_arrowFlags & kStartHead) ? 1 : 0;
  // 4. A chart's arrow has its end head and keeps it.
  ObjectAttributes& a = *m_attributes;
  if (m_arrowFlags & kFixedArrow) {
    m_atStart = 0;
    m_atEnd = 1;
    EnableDlgItem(kIdAtEnd, FALSE);
    EnableDlgItem(kIdAtStart, FALSE);
    // For arrows attrWord16 is the height and cornerSize the width. A negative value has no size
    // to show, so a chart's arrow starts at 3 by 5, written into the sheet's attributes
    // themselves.
    if (a.attrWord16 < 0) a.attrWord16 = 3;
    if (a.cornerSize < 0) a.cornerSize = 5;
  }
  // 5.
  m_widthSpin.SetPos32(a.cornerSize);
  m_heightSpin.SetPos32(a.attrWord16);
  SetDlgItemInt(kIdWidth, a.cornerSize);
  SetDlgItemInt(kIdHeight, a.attrWord16);
  // Pushes the checks into the boxes, so it has to follow the steps that settle m_atEnd and
  // m_atStart.
  UpdateData(FALSE);
  EnableSizeControls(m_atEnd || m_atStart);
  m_loading = false;
  // Comes last to clear any mark left by filling the controls.
  SetModified(FALSE);
  return TRUE;
}

void CObjEditArrows::RedrawRows(bool end, bool start, bool now) {
  if (!m_previewWindow.Exists()) return;
  const POINT o{m_previewRect.left, m_previewRect.top};
  for (const auto& [on, row] : {std::pair{end, &m_endRow}, std::pair{start, &m_startRow}}) {
    if (!on) continue;
    // The rows are kept in the page's coordinates and the preview's own are needed, hence the
    // subtracted corner. Growing by 40 exceeds the 38 pixel margin, so what a large head covers
    // above and below the row is repainted too.
    const RECT r = Offset(Grown(*row, 2, 40), -o.x, -o.y);
    pwmessages::InvalidateRect(m_previewWindow.Hwnd(), &r, true);
  }
  // Typing asks for the repaint at once; clicks leave it to the next paint message.
  if (now) pwmessages::UpdateWindow(m_previewWindow.Hwnd());
}

void CObjEditArrows::OnEndClicked(bool end) {
  UpdateData(TRUE);
  // A reference, so that putting the check back below changes the member itself; the other end is
  // just read.
  int& clicked = end ? m_atEnd : m_atStart;
  const int other = end ? m_atStart : m_atEnd;
  if (!clicked && !other) {
    // The last arrowhead stays: this page does not turn an arrow into a line.
    clicked = 1;
    CheckDlgButton(end ? kIdAtEnd : kIdAtStart, TRUE);
    RedrawRows(end, !end, false);
    return;
  }
  SetModified(TRUE);
  // A row shows both heads when both are on, so the other row changes as well if its box is set.
  // Clicking the end box redraws the start row only when the start is checked.
  RedrawRows(end || other, !end || other, false);
  // One head is on by now, so this matters when the page opened with none and its size controls
  // disabled.
  EnableSizeControls(m_atEnd || m_atStart);
}

void CObjEditArrows::OnSizeChange(bool height) {
  // A change notice can arrive before the attributes are fetched or the edits attached.
  if (!m_attributes || !(height ? m_heightEdit : m_widthEdit).IsAttached()) return;
  BOOL ok = FALSE;
  const int value = GetDlgItemInt(height ? kIdHeight : kIdWidth, &ok);
  // An out-of-range or unreadable text is left standing while the user types and the last good
  // size is kept. Typing 45 stores 4 at the first digit and refuses 45; OnSizeKillFocus then
  // reports it and shows 4 again.
  if (!ok || value < kLeastSize || value > kMostSize) return;
  int16_t& size = height ? m_attributes->attrWord16 : m_attributes->cornerSize;
  if (m_loading && size == value) return;
  SetModified(TRUE);
  size = int16_t(value);
  // Both samples share the sizes, so both rows are repainted.
  RedrawRows(true, true, true);
}

void CObjEditArrows::OnSizeKillFocus(bool height) {
  if (!m_attributes) return;
  BOOL ok = FALSE;
  const int value = GetDlgItemInt(height ? kIdHeight : kIdWidth, &ok);
  // Text that is no number gets no message; it is just replaced by the stored size below.
  if (ok && (value < kLeastSize || value > kMostSize)) {
    if (std::optional<QString> format = pwresources::LoadStringResource(int32_t(kSizeMessage))) {
      const QByteArray f = format->toUtf8();
      char buffer[512];
      // The string resource has to take three integers in this order: the value, the least and the
      // most.
      std::snprintf(buffer, sizeof buffer, f.constData(), value, kLeastSize, kMostSize);
      pwui::MessageBox(m_hWnd, QString::fromUtf8(buffer), QString(), MB_OK);
    } else {
      pwui::MessageBeep(MB_OK);
    }
  }
  const int stored = height ? m_attributes->attrWord16 : m_attributes->cornerSize;
  (height ? m_heightSpin : m_widthSpin).SetPos32(stored);
  SetDlgItemInt(height ? kIdHeight : kIdWidth, stored);
}

BOOL CObjEditArrows::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Until OnInitDialog has fetched the attributes, notices go to the base class.
  if (m_attributes) {
    if (code == BN_CLICKED && (id == kIdAtEnd || id == kIdAtStart)) {
      OnEndClicked(id == kIdAtEnd);
      return TRUE;
    }
    if ((id == kIdHeight || id == kIdWidth) && code == EN_CHANGE) {
      OnSizeChange(id == kIdHeight);
      return TRUE;
    }
    if ((id == kIdHeight || id == kIdWidth) && code == EN_KILLFOCUS) {
      OnSizeKillFocus(id == kIdHeight);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CObjEditArrows::OnVScroll(UINT code, UINT pos, int controlId) {
  // A step of a spin shows the new value in its edit, which counts as typed.
  if ((controlId == kIdHeightSpin || controlId == kIdWidthSpin) && m_attributes) {
    OnSizeChange(controlId == kIdHeightSpin);
    return;
  }
  CPropertyPage::OnVScroll(code, pos, controlId);
}

LRESULT CObjEditArrows::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Before the base handles the message, since the port is tied to this page's window.
  if (message == WM_DESTROY) DestroyPort();
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// origin is the page position of the DC's zero point. PreviewProc passes the preview's corner, so
// the frame starts at 0, 0 and the rows are shifted by the same amount.
void CObjEditArrows::DrawPreview(HDC dc, POINT origin) {
  // 1.
  const RECT preview = Offset(m_previewRect, -origin.x, -origin.y);
  pwpalette::Draw3dRect(dc, preview, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  const RECT inner = Grown(preview, -1, -1);
  pwpalette::Draw3dRect(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
  pwpalette::FillSolidRect(dc, Grown(inner, -1, -1), RGB(255, 255, 255));
  // 2.
  if (!m_port || !m_attributes || !m_windowRecord) return;
  std::unique_ptr<pwgdiplus::Graphics> g(pwgdiplus::Graphics::FromHDC(dc));
  if (!g || g->GetLastStatus() != pwgdiplus::Ok) return;
  // From here on there must be no early return: the pushed graphics, ports, clip and drawing
  // globals are all put back at the end.
  PushCurrentGraphics(g.get());
  // A temporary arrow outside any object list, so drawing a sample changes no real object.
  ObjectRecord record{};
  record.kind = kKindArrow;
  auto* r = reinterpret_cast<ObjectAttributes*>(record.attributes);
  // The tracking defaults, then the page's colours and sizes.
  r->fillPattern = 1;
  r->linePattern = 7;
  r->fillColor = 1;
  r->lineColor = 1;
  r->lineWidth = 64;
  const ObjectAttributes& a = *m_attributes;
  // Negative sizes count as 0 in the sample only; the page's attributes keep them.
  r->attrWord16 = a.attrWord16 < 0 ? 0 : a.attrWord16;
  r->cornerSize = a.cornerSize < 0 ? 0 : a.cornerSize;
  // The colour byte is tested as signed, so values from 128 up, such as 255, fall back to 1.
  r->fillColor = int8_t(a.fillColor) < 0 ? 1 : a.fillColor;
  r->lineColor = int8_t(a.lineColor) < 0 ? 1 : a.lineColor;
  r->fillFlags = a.fillFlags;
  // Patterns 2 to 127 are shown as 3; 0, 1 and those from 128 up as 1.
  r->fillPattern = a.fillPattern > 1 && int8_t(a.fillPattern) >= 0 ? 3 : 1;
  r->linePattern = 3;
  WindowRecord* w = WindowRecordOf(m_windowRecord);
  w->currentDC = uint32_t(uintptr_t(dc));
  GrafPtr savedPort = nullptr;
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(m_port);
  // The samples' drawing reads the current canvas's record: the page's copy stands in for it.
  const GrafPtr savedCanvas = SetCurrentCanvasPort(m_port);
  RgnHandle savedClip = pwml_NewRgn();
  if (savedClip) pwml_GetClip(savedClip);
  // A Rect lists top, left, bottom, right, unlike a RECT, so bottom comes before right here.
  const Rect whole{0, 0, int16_t(preview.bottom), int16_t(preview.right)};
  pwml_ClipRect(&whole);
  const LRect savedArea = gDrawingLRect;
  // The drawing places page points through the drawing port: the samples' own.
  const GrafPtr savedDrawingPort = gDrawingPort;
  const Point savedOrigin = gDrawingOrigin;
  gDrawingPort = m_port;
  gDrawingOrigin = Point{0, 0};
  // 3.
  for (const auto& [on, row, flags] :
       {std::tuple{m_atEnd != 0, &m_endRow, uint32_t(kEndHead) | (m_atStart ? uint32_t(kStartHead) : 0)},
        std::tuple{m_atStart != 0, &m_startRow, uint32_t(kStartHead) | (m_atEnd ? uint32_t(kEndHead) : 0)}}) {
    // A row depends on its own box, but its flags carry the other head too: with both boxes set,
    // both samples have two heads.
    if (!on) continue;
    const RECT local = Offset(*row, -origin.x, -origin.y);
    const int16_t middle = int16_t((local.top + local.bottom) / 2);
    // A line without height through the row's middle: a row from 60 to 75 gives 67 for top and
    // bottom.
    const Rect line{middle, int16_t(local.left), middle, int16_t(local.right)};
    LRect l{};
    RectToLRect(m_port, &line, &l);
    record.flags = flags;
    record.geometry = l;
    // The line's rectangle is flat, so its bounds need room for the heads: height 3 and width 5
    // give (5 + 2) * 256 = 1792 above and below.
    const int32_t margin = (std::max<int32_t>(r->attrWord16, r->cornerSize) + 2) * 256;
    record.bounds = LRect{l.top - margin, l.left, l.bottom + margin, l.right};
    gDrawingLRect = record.bounds;
    ArrowObjectProc(kObjMsgDraw, m_port, &record);
  }
  // 4.
  gDrawingLRect = savedArea;
  gDrawingPort = savedDrawingPort;
  gDrawingOrigin = savedOrigin;
  if (savedClip) {
    pwml_SetClip(savedClip);
    pwml_DisposeRgn(savedClip);
  }
  g->Flush();
  // The handle is read again, as the record may have moved while drawing. The DC is cleared
  // because it ends with this paint.
  if ((w = WindowRecordOf(m_windowRecord)) != nullptr) w->currentDC = 0;
  PenNormalAndColors();
  SetCurrentCanvasPort(savedCanvas);
  pwml_MacSetPort(savedPort);
  PopCurrentGraphics();
}

LRESULT CObjEditArrows::PreviewProc(CObjEditArrows* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Reports the background as erased; DrawPreview covers the whole window itself, so erasing
    // first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) page->DrawPreview(dc, POINT{page->m_previewRect.left, page->m_previewRect.top});
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

BOOL CObjEditArrows::OnApply() {
  UpdateData(TRUE);
  if (m_modified && m_attributes) {
    m_arrowFlags = (m_atEnd ? kEndHead : 0) | (m_atStart ? kStartHead : 0);
    CObjEditSheet* sheet = Sheet();
    // In a sheet without undo the canvas is not called; the sizes are already in the sheet's
    // attributes and the ends in m_arrowFlags.
    if (sheet && !sheet->IsNoUndo()) {
      ObjEditCanvasCalls* canvas = sheet->GetCanvas();
      // Leaves m_modified set, so a later apply tries again.
      if (!canvas) return FALSE;
      canvas->ApplyObjectAttributes(0x2000, m_attributes);
      canvas->SetArrowEnds(m_arrowFlags);
    }
    // A second apply without a further change sends nothing.
    m_modified = 0;
  }
  return CPropertyPage::OnApply();
}
