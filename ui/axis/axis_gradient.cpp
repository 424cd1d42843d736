/*
 * Edits the colour gradient record in the sheet's primary request and previews its two gradients.
 * Opening the page copies the record's colour indexes into the buttons and two 32-byte fill
 * blocks; a picked colour then goes to the record and the matching block, and invalidating the
 * backdrop window makes its WM_PAINT draw the change. Painting needs the page's own port, which
 * needs the backdrop and a current canvas, so the backdrop is created before the port and
 * destroyed after it. Edits land in the request at once, and applying the page adds the dirty bits
 * for its axis.
 */
#include "ui/axis/axis_gradient.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QWidget>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "draw/window_palette.h"
#include "objects/gdiplus_objects.h"
#include "model/canvas.h"
#include "objects/canvas_services.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/kinds/region_fill.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/dialog_template.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "toolbox/ports.h"
#include "toolbox/regions.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"
#include "ui/colour/page_port.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CAxisColorGradient, CAxisPage)

namespace {

using C = CAxisColorGradient;
using pwscreen::GetSysColor;

QString T(const char* text) { return QString::fromUtf8(text); }

constexpr uint32_t kSecondPresent = 0x1;
constexpr uint32_t kGroups = 0x80001;
constexpr int32_t kZoomOne = 0x00010001;
constexpr UINT kVkSpace = 0x20;
// The buttons, their places in dialog units and what each edits.
struct ButtonPlace {
  int id;
  QRect at;
  int recordAt;
  // previewAt is a byte position in that preview's block: 2 for the start colour, 4 for the end,
  // each followed by a twin byte.
  int preview, previewAt;  // 0 for none
};
constexpr int kButtonCount = 6;
const ButtonPlace kButtons[kButtonCount] = {
    {C::kIdHighest, QRect(100, 20, 40, 14), C::kAtHighest, 1, 4},
    {C::kIdLowest, QRect(100, 76, 40, 14), C::kAtLowest, 1, 2},
    {C::kIdAbove, QRect(60, 120, 40, 14), C::kAtAbove, 0, 0},
    {C::kIdBelow, QRect(60, 140, 40, 14), C::kAtBelow, 0, 0},
    {C::kIdSecondLowest, QRect(204, 82, 40, 14), C::kAtSecondLowest, 2, 2},
    {C::kIdBoundary, QRect(204, 34, 40, 14), C::kAtBoundary, 2, 4},
};
// The Alt letters of the colour labels and their buttons.
constexpr std::pair<Qt::Key, int> kLetters[] = {{Qt::Key_X, C::kIdHighest}, {Qt::Key_M, C::kIdLowest},
                                                {Qt::Key_U, C::kIdAbove},   {Qt::Key_L, C::kIdBelow},
                                                {Qt::Key_S, C::kIdBoundary}, {Qt::Key_N, C::kIdSecondLowest}};

int SlotOf(int id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kButtons[i].id == id) return i;
  return -1;
}

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, 0};
}
DialogItem Box(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}

// A preview block: the gradient between two colour indexes as the object fill renderer takes it.
void SetUpBlock(uint8_t block[32], uint16_t start, uint16_t end) {
  std::memset(block, 0, 32);
  block[0] = block[1] = 3;
  // Indexes are narrowed to a byte and stored twice. An index of -1 becomes 255, which
  // DrawGradientPreview replaces by 0 in its own copy.
  block[2] = block[3] = uint8_t(start);
  block[4] = block[5] = uint8_t(end);
  pwbytes::PutU16LE(block + 6, 256);
  block[8] = 0x81;
  block[10] = 7;
  block[11] = 40;
}

RECT RectOf(const QWidget* w) {
  const QRect g = w->geometry();
  // QRect::right() is the last column inside, while RECT's right is one past it: a box at 10 with
  // width 40 has right() 49 and needs 50.
  return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

}  // namespace

void CAxisColorGradient::RegisterTemplate() {
  DialogTemplate t;
  // OnInitDialog sizes the backdrop from the same 300 by 170 units, so both places must agree. The
  // six colour buttons are not listed here because that method creates them as windows of their
  // own.
  t.cx = 300;
  t.cy = 170;
  t.caption = T("グラデーションの色");
  t.items = {
      Box(C::kIdFirstFrame, " 第1グラデーション ", 6, 4, 142, 100),
      Box(C::kIdFirstPreview, "", 12, 14, 40, 84),
      Label(C::kIdHighestLabel, "最大(&X):", 58, 23, 40),
      Label(C::kIdLowestLabel, "最小(&M):", 58, 79, 40),
      Box(C::kIdOutsideGroup, " 値域外の色 ", 6, 108, 142, 56),
      Label(C::kIdAboveLabel, "高(&U):", 14, 123, 40),
      Label(C::kIdBelowLabel, "低(&L):", 14, 143, 40),
      Box(C::kIdSecondFrame, "", 152, 4, 142, 160),
      {DialogItemClass::Button, C::kIdSecond, T("第2グラデーションの追加"), 158, 4, 120, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      Box(C::kIdSecondPreview, "", 158, 14, 40, 84),
      Label(C::kIdBoundaryLabel, "第1グラデーションとの境界(&S):", 204, 16, 86, 18),
      Label(C::kIdSecondLowestLabel, "最小(&N):", 204, 72, 60),
      Label(C::kIdValueLabel, "値(&V):", 160, 112, 36),
      {DialogItemClass::Edit, C::kIdValue, QString(), 200, 110, 70, 12, WS_TABSTOP},
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
UINT Template() {
  // Evaluated as the base constructor's argument, so the template is registered by the time the
  // base class receives its id.
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisColorGradient::CAxisColorGradient() : CAxisPage(Template()) {}

CAxisColorGradient::~CAxisColorGradient() {
  // The port goes before the window it draws on.
  DestroyPort();
  m_backdrop.Destroy();
  for (CColorButton& b : m_buttons) b.DestroyWindow();
}

CColorButton& CAxisColorGradient::Button(int id) {
  // An unknown id yields the first button instead of an invalid index, so callers must pass one of
  // the six ids.
  const int slot = SlotOf(id);
  return m_buttons[slot < 0 ? 0 : slot];
}

void CAxisColorGradient::MakePort() {
  // The port draws on the window the previews are painted on, beneath the page's controls.
  const HWND window = m_backdrop.Hwnd();
  if (m_port || !window) return;
  // The page draws with the colours of the current canvas's document, through its record.
  CPWCanvas* canvas = GetCurrentCanvas();
  GrafPtr canvasPort = canvas ? canvas->GetPort() : nullptr;
  // Without a canvas port m_port stays null; DrawGradientPreview then returns early and the rest
  // of the page still works.
  if (!canvasPort) return;
  m_port = pageport::MakePort(window, canvasPort);
}

void CAxisColorGradient::DestroyPort() {
  pageport::DestroyPort(&m_port, &m_palette, &m_gdiPalette);
}

BOOL CAxisColorGradient::OnInitDialog() {
  // 1.
  CAxisPage::OnInitDialog();
  QWidget* page = GetSafeWidget();
  // This order fixes the indexes of m_frames: 0 and 1 are the outer frames, 2 and 3 the preview
  // boxes. The painting and invalidating code relies on it.
  const int frameIds[4] = {kIdFirstFrame, kIdSecondFrame, kIdFirstPreview, kIdSecondPreview};
  for (int i = 0; i < 4; ++i)
    if (QWidget* box = GetDlgItem(frameIds[i])) {
      // The template's boxes serve as position holders: their geometry is kept, and PaintBackdrop
      // draws the frames in their place.
      m_frames[i] = RectOf(box);
      box->hide();
    }
  m_previews[0] = RECT{m_frames[2].left + 3, m_frames[2].top + 7, m_frames[2].right - 1, m_frames[2].bottom};
  m_previews[1] = RECT{m_frames[3].left + 3, m_frames[3].top + 7, m_frames[3].right - 4, m_frames[3].bottom - 2};
  // The frames and previews are painted on a window of the page's size beneath its controls.
  if (!m_backdrop.Exists() && page) {
    pwmessages::WindowSpec desc;
    desc.className = QStringLiteral("PWGradientBackdrop");
    desc.style = WS_CHILD | WS_VISIBLE;
    desc.parent = m_hWnd;
    desc.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return BackdropProc(this, hwnd, message, wParam, lParam);
    };
    const QRect whole = MapDialogRect(QRect(0, 0, 300, 170));
    m_backdrop.Create(desc, WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, whole.width(), whole.height()}, false, page);
    // Lowered beneath its siblings, or it would cover the page's controls.
    if (QWidget* frame = m_backdrop.Frame()) frame->lower();
  }
  MakePort();
  for (int i = 0; i < kButtonCount; ++i)
    if (!m_buttons[i].Window().Exists()) {
      const QRect at = MapDialogRect(kButtons[i].at);
      m_buttons[i].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, RECT{at.left(), at.top(), at.right() + 1, at.bottom() + 1},
                          m_hWnd, UINT(kButtons[i].id), page);
    }
  // The colour labels' letters open their buttons, which the template does not hold: the labels
  // give up the mnemonic the template's next control would take.
  for (int id : {kIdHighestLabel, kIdLowestLabel, kIdAboveLabel, kIdBelowLabel, kIdBoundaryLabel, kIdSecondLowestLabel})
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id))) {
      label->setBuddy(nullptr);
      label->setWordWrap(true);
    }
  // The shortcuts are added once. Two with the same key would be ambiguous in Qt, and neither
  // would emit activated.
  if (page && page->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
    for (const auto& [key, id] : kLetters) {
      auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), page);
      const int button = id;
      QObject::connect(shortcut, &QShortcut::activated, page, [this, button] { OpenButton(button); });
    }
  CAxisDialogPropSheet* sheet = AxisSheet();
  // With no sheet m_pMain stays null, and the handlers that edit the record return early on that.
  if (!sheet) return TRUE;
  // 2.
  m_pMain = sheet->GetPrimaryRequest();
  const uint8_t* g = m_pMain->rec232;
  for (int i = 0; i < kButtonCount; ++i) m_buttons[i].SetColorIndex(pwbytes::GetI16LE(g + kButtons[i].recordAt));
  // 3.
  SetUpBlock(m_blocks[0], pwbytes::GetU16LE(g + kAtLowest), pwbytes::GetU16LE(g + kAtHighest));
  SetUpBlock(m_blocks[1], pwbytes::GetU16LE(g + kAtSecondLowest), pwbytes::GetU16LE(g + kAtBoundary));
  // 4.
  const bool second = pwbytes::GetU32LE(g + kAtFlags) & kSecondPresent;
  CheckDlgButton(kIdSecond, second ? TRUE : FALSE);
  EnableSecondGradient(second);
  // 5.
  double value;
  std::memcpy(&value, g + kAtValue, 8);
  SetDlgItemText(kIdValue, pwaxis::FormatSignificantDecimals(value));
  // 6.
  BuildPalettes();
  // Filling the value's edit marks the page changed, as it always has.
  SetModified(TRUE);
  return TRUE;
}

// Palettes matter on indexed screens; on others this returns at once. The blocks must be filled
// before the call, as the toolbox palette is built from the first one.
void CAxisColorGradient::BuildPalettes() {
  if (!m_port || !pwscreen::Screen().Indexed()) return;
  // The palette work draws on the page's own context for its duration.
  HDC dc = pwmessages::GetDC(m_hWnd);
  std::unique_ptr<pwgdiplus::Graphics> g(dc ? pwgdiplus::Graphics::FromHDC(dc) : nullptr);
  if (g) PushCurrentGraphics(g.get());
  pageport::SetWindowPalette(m_port, reinterpret_cast<const ObjectAttributes*>(m_blocks[0]), &m_palette);
  MakeGdiPalette();
  if (m_gdiPalette && dc) {
    const HPALETTE old = SelectPalette(dc, m_gdiPalette, FALSE);
    RealizePalette(dc);
    // Puts the earlier palette back before the context is released, so m_gdiPalette is no longer
    // selected there and can be deleted later.
    SelectPalette(dc, old, TRUE);
    RealizePalette(dc);
  }
  if (g) PopCurrentGraphics();
  if (dc) pwmessages::ReleaseDC(m_hWnd, dc);
}

void CAxisColorGradient::MakeGdiPalette() {
  // The old palette is freed before the test below, so the field ends at 0 when no new one can be
  // made.
  if (m_gdiPalette) {
    DeleteObject(m_gdiPalette);
    m_gdiPalette = 0;
  }
  if (!m_port || !pwscreen::Screen().Indexed()) return;
  m_gdiPalette = pageport::MakeGdiPalette(m_port);
}

void CAxisColorGradient::EnableSecondGradient(BOOL enable) {
  for (int id : {kIdValueLabel, kIdSecondLowestLabel, kIdBoundaryLabel, kIdValue}) EnableDlgItem(id, enable);
  for (int id : {kIdBoundary, kIdSecondLowest}) {
    CColorButton& b = Button(id);
    b.SetSwatchWhenDisabled(enable);
    b.EnableWindow(enable);
    // Enabling reloads the colour from the record. Disabling has no colour to set, so an existing
    // button is redrawn at once to show its new state.
    if (enable && m_pMain)
      b.SetColorIndex(pwbytes::GetI16LE(m_pMain->rec232 + (id == kIdBoundary ? kAtBoundary : kAtSecondLowest)));
    else if (b.Window().Exists())
      b.Window().Redraw(pwpalette::kRdwInvalidate | pwpalette::kRdwErase | pwpalette::kRdwFrame | pwpalette::kRdwUpdateNow);
  }
}

// ---- Painting ----

LRESULT CAxisColorGradient::BackdropProc(CAxisColorGradient* page, HWND hwnd, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  switch (message) {
    // Reports the background as erased because PaintBackdrop fills the whole client area; a
    // separate erase would add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) page->PaintBackdrop(dc);
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void CAxisColorGradient::PaintBackdrop(HDC dc) {
  RECT client{};
  pwmessages::GetClientRect(m_backdrop.Hwnd(), &client);
  pwpalette::FillSolidRect(dc, client, GetSysColor(COLOR_BTNFACE));
  // The hidden group box still holds the caption text. The other three frames are drawn without
  // one.
  const QString caption = GetDlgItemText(kIdFirstFrame);
  DrawEtchedGroupFrame(dc, &m_frames[0], reinterpret_cast<const char16_t*>(caption.utf16()), 0);
  for (int i = 1; i < 4; ++i) DrawEtchedGroupFrame(dc, &m_frames[i], nullptr, 0);
  DrawGradientPreview(1, dc);
  // An unchecked second gradient leaves plain background in its frame; its block keeps the colours
  // for when it is checked again.
  if (IsDlgButtonChecked(kIdSecond)) DrawGradientPreview(2, dc);
}

void CAxisColorGradient::DrawGradientPreview(int preview, HDC dc) {
  if (!m_port || !dc) return;
  const RECT& r = m_previews[preview == 2 ? 1 : 0];
  Handle record = GetPortWindowRecord(m_port);
  WindowRecord* w = WindowRecordOf(record);
  if (!w) return;
  std::unique_ptr<pwgdiplus::Graphics> g(pwgdiplus::Graphics::FromHDC(dc));
  if (!g || g->GetLastStatus() != pwgdiplus::Ok) return;
  PushCurrentGraphics(g.get());
  const uint32_t savedDC = w->currentDC;
  // The port's record points at the paint context for this drawing and gets its earlier value back
  // below, so no early return may come between the two.
  w->currentDC = uint32_t(uintptr_t(dc));
  // 1.
  const Rect box{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
  GrafPtr savedPort = nullptr;
  // The current port and canvas port are shared state outside this page, so both are saved here
  // and put back after the fill.
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(m_port);
  const GrafPtr savedCanvas = SetCurrentCanvasPort(m_port);
  RgnHandle region = pwml_NewRgn();
  if (region) {
    pwml_RectRgn(region, &box);
    // 2. Colours beyond the renderer's bytes show as colour 0.
    uint8_t block[32];
    // A local copy, so replacing high indexes does not reach m_blocks, which PreviewBlock hands
    // out.
    std::memcpy(block, m_blocks[preview == 2 ? 1 : 0], 32);
    for (int at : {2, 4})
      if (block[at] >= 128) block[at] = 0;
    // 3.
    FillRegionWithAttributes(m_port, region, Point{box.top, box.left}, Point{box.bottom, box.right}, block,
                             int16_t(preview == 2 ? 1 : 0), kZoomOne, nullptr);
  }
  // 4.
  pwml_PenNormal();
  SetCurrentCanvasPort(savedCanvas);
  pwml_MacSetPort(savedPort);
  g->Flush();
  // The record is looked up through its handle again instead of reusing w, and a null result skips
  // the restore.
  if ((w = WindowRecordOf(record)) != nullptr) w->currentDC = savedDC;
  PopCurrentGraphics();
}

void CAxisColorGradient::InvalidatePreviews() {
  if (!m_backdrop.Exists()) return;
  for (const RECT& r : {m_frames[2], m_frames[3]}) pwmessages::InvalidateRect(m_backdrop.Hwnd(), &r, true);
}

// ---- Handlers ----

int32_t CAxisColorGradient::ColorIndexOf(uint32_t rgb) {
  CAxisDialogPropSheet* sheet = AxisSheet();
  PWChartViewWindow* view = sheet ? sheet->GetView() : nullptr;
  PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  return FindCanvasColorIndex(canvas, &rgb);
}

LRESULT CAxisColorGradient::OnColorPicked(const COLORREF* colour, int id) {
  const int slot = SlotOf(id);
  if (!m_pMain || !colour || slot < 0) return 1;
  // 1.
  const int32_t index = ColorIndexOf(uint32_t(*colour) & 0xFFFFFF);
  // 2.
  const ButtonPlace& p = kButtons[slot];
  // A colour that is not found has index -1, stored as 0xFFFF and turned back into -1 by the
  // signed read in EnableSecondGradient.
  pwbytes::PutU16LE(m_pMain->rec232 + p.recordAt, uint16_t(int16_t(index)));
  if (p.preview) {
    // For the boundary button preview is 2 and previewAt is 4, so bytes 4 and 5 of m_blocks[1]
    // change along with offset 10 of the record. The buttons for colours outside the range have
    // preview 0 and change no block.
    uint8_t* block = m_blocks[p.preview - 1];
    block[p.previewAt] = block[p.previewAt + 1] = uint8_t(index);
  }
  // 3.
  SetModified(TRUE);
  // 4.
  if (id == kIdHighest || id == kIdLowest)
    pageport::RefreshWindowPalette(m_port, reinterpret_cast<const ObjectAttributes*>(m_blocks[0]), &m_palette);
  // The palette is built from the first block, so a second-gradient colour leaves it alone and
  // needs just this repaint.
  if (p.preview) InvalidatePreviews();
  return 1;
}

void CAxisColorGradient::OnSecond() {
  if (!m_pMain) return;
  const bool on = IsDlgButtonChecked(kIdSecond);
  const uint32_t flags = pwbytes::GetU32LE(m_pMain->rec232 + kAtFlags);
  // The other flag bits survive: 0x6 becomes 0x7 when checked and 0x6 again when unchecked.
  const uint32_t now = on ? flags | kSecondPresent : flags & ~kSecondPresent;
  pwbytes::PutU32LE(m_pMain->rec232 + kAtFlags, now);
  EnableSecondGradient(on);
  if (now != flags) SetModified(TRUE);
  if (m_backdrop.Exists()) pwmessages::InvalidateRect(m_backdrop.Hwnd(), &m_frames[3], true);
}

void CAxisColorGradient::CommitValue() {
  if (!m_pMain) return;
  const double v = pwaxis::ParseFieldNumber(GetDlgItemText(kIdValue));
  // Text without a leading number stores 0, and the field then shows what was stored.
  std::memcpy(m_pMain->rec232 + kAtValue, &v, 8);
  SetDlgItemText(kIdValue, pwaxis::FormatSignificantDecimals(v));
}

void CAxisColorGradient::OpenButton(int id) {
  CColorButton& b = Button(id);
  QWidget* w = b.GetWidget();
  // The second gradient's letters do nothing while its buttons are disabled, and no letter acts
  // while the page is hidden.
  if (!w || !b.IsWindowEnabled() || !GetSafeWidget() || !GetSafeWidget()->isVisible()) return;
  w->setFocus(Qt::ShortcutFocusReason);
  // Sends the button a space key press, so the letter opens it the way the keyboard does.
  pwmessages::SendMessage(b.m_hWnd, WM_KEYDOWN, WPARAM(kVkSpace), 0);
}

BOOL CAxisColorGradient::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kIdSecond && code == BN_CLICKED) {
    OnSecond();
    return TRUE;
  }
  if (id == kIdValue) {
    // Typing marks the page changed; the number reaches the record when the field loses focus.
    if (code == EN_CHANGE) SetModified(TRUE);
    else if (code == EN_KILLFOCUS) CommitValue();
    return TRUE;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

LRESULT CAxisColorGradient::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam carries a pointer to the colour and lParam the button's id. The pointer is read during
  // the call and not kept.
  if (message == WM_COLOR_CHOICE) return OnColorPicked(reinterpret_cast<const COLORREF*>(wParam), int(lParam));
  // The port goes while its window still exists, before the base class sees WM_DESTROY.
  if (message == WM_DESTROY) DestroyPort();
  return CAxisPage::WindowProc(message, wParam, lParam);
}

BOOL CAxisColorGradient::OnApply() {
  // The edited values are already in the request, so applying adds the group bits for its axis,
  // keeping bits already set, before the base class runs.
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) *sheet->GetDirtFlags(m_pMain->axis) |= kGroups;
  return CAxisPage::OnApply();
}
