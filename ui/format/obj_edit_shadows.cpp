/*
 * Runs a property page that edits an object's shadow: its style, two colours, pattern and offset,
 * with a preview that can be dragged. The page works directly on the attribute block it gets from
 * the sheet, so the controls, the drag code and the painting share one set of values through
 * m_attributes. The chosen style is also held in m_shadowStyle, which decides what is enabled and
 * how the preview is drawn. OnInitDialog builds the child windows and fills them in; until it has
 * set m_attributes, the command and mouse handlers do nothing of their own. User changes mark the
 * page modified and repaint the preview, and OnApply later hands the block to the canvas with a
 * mask of the fields to take.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "objects/gdiplus_objects.h"
#include "model/current_graphics.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "toolbox/ports.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CObjEditShadows, CPropertyPage)

namespace {

using S = CObjEditShadows;
using pwscreen::GetSysColor;

// These limits are shared by the spins, the check on typed numbers and the clamp while dragging.
// They must fit the int8_t fields the offsets are stored in.
constexpr int kLeastOffset = -15, kMostOffset = 15;
constexpr int kSolidPattern = 3;

// The captions are UTF-8 literals, so they go through fromUtf8 to reach Qt intact.
QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8, DWORD style = SS_LEFT) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, style};
}

// Where the pickers sit, in dialog units: they are windows of their own, made with the page.
constexpr QRect kForeAt{74, 51, 64, 14}, kBackAt{74, 67, 64, 14}, kPatternAt{74, 83, 64, 14};

RECT PixelRect(const QRect& units) {
  // QRect::right() is left + width - 1, while a RECT's right edge is exclusive, hence the + 1:
  // left 10 and width 64 give right() 73 and a RECT right of 74.
  const QRect r = MapDialogRect(units);
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Gives the geometry relative to the widget's parent, with the same exclusive right and bottom
// edges as PixelRect.
RECT RectOf(const QWidget* w) {
  const QRect g = w->geometry();
  return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

// An attribute byte with its top bit set means the value is mixed: 127 is a real value, while 255
// reads as -1 and is mixed. Test it before using the byte as an index.
bool IsMixed(uint8_t byte) { return int8_t(byte) < 0; }
// Right and bottom edges are outside, so a point at x == right does not hit.
bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
// Moves each edge outwards; negative amounts shrink the rectangle, which callers use for insets.
RECT Grown(RECT r, int dx, int dy) { return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

// The string resource is used as a printf format, so it must consume no more than three ints, in
// the order a, b, c. Text beyond 511 bytes is cut off. If the resource is missing, a beep takes
// the place of the message.
void MessageWithNumbers(HWND owner, UINT id, int a, int b, int c) {
  const std::optional<QString> format = pwresources::LoadStringResource(int32_t(id));
  if (!format) {
    pwui::MessageBeep(MB_OK);
    return;
  }
  const QByteArray f = format->toUtf8();
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, f.constData(), a, b, c);
  pwui::MessageBox(owner, QString::fromUtf8(buffer), QString(), MB_OK);
}

void FillPattern(CTabHandle table, int pattern, const RECT& r, int fore, int back) {
  // DrawPreview relies on this test: it passes bands that can be empty, for example when the
  // offset is zero.
  if (r.right <= r.left || r.bottom <= r.top) return;
  // This Rect is ordered top, left, bottom, right, unlike RECT, and its fields are 16 bits wide.
  const Rect q{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
  pwdraw::FillRectWithPatternGdip(table, nullptr, int16_t(pattern), &q, fore, back, 255);
}

}  // namespace

void RegisterShadowsTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 130;
  t.caption = T("影");
  // WS_GROUP on the first radio button and again on the horizontal edit bounds the three radios as
  // one group, so checking one clears the other two.
  t.items = {
      {DialogItemClass::Button, S::kIdNone, T("なし(&N)"), 8, 6, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {DialogItemClass::Button, S::kIdOutside, T("外側(&D)"), 8, 19, 80, 10, BS_AUTORADIOBUTTON},
      {DialogItemClass::Button, S::kIdInset, T("切り込み(&W)"), 8, 32, 80, 10, BS_AUTORADIOBUTTON},
      Label(S::kIdForeLabel, "前景色(&F):", 8, 54, 64),
      Label(S::kIdBackLabel, "背景色(&B):", 8, 70, 64),
      Label(S::kIdPatternLabel, "塗りのスタイル(&S):", 8, 86, 64),
      Label(S::kIdHorzLabel, "横(&H):", 8, 104, 24),
      {DialogItemClass::Edit, S::kIdHorz, QString(), 34, 102, 28, 12, WS_TABSTOP | WS_GROUP},
      {DialogItemClass::UpDown, S::kIdHorzSpin, QString(), 62, 102, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(S::kIdHorzUnit, "ポイント", 76, 104, 40),
      Label(S::kIdVertLabel, "縦(&V):", 8, 118, 24),
      {DialogItemClass::Edit, S::kIdVert, QString(), 34, 116, 28, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, S::kIdVertSpin, QString(), 62, 116, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(S::kIdVertUnit, "ポイント", 76, 118, 40),
      Label(S::kIdHint, "白い四角形をドラッグして影の位置を決めてください。", 146, 4, 150, 50, SS_CENTER),
      {DialogItemClass::Button, S::kIdPreviewFrame, QString(), 150, 46, 144, 80, BS_GROUPBOX},
  };
  // The id must match the one the constructor gives CObjEditPage, since it ties the page to this
  // template.
  RegisterDialogTemplate(kShadowsPageId, std::move(t));
}

CObjEditShadows::CObjEditShadows() : CObjEditPage(kShadowsPageId) {}

CObjEditShadows::~CObjEditShadows() {
  // The preview's window procedure holds a raw pointer to this page, so its window goes first,
  // while the members it uses are still alive.
  m_previewWindow.Destroy();
  m_patternButton.DestroyWindow();
  m_foreColorButton.DestroyWindow();
  m_backColorButton.DestroyWindow();
  DestroyPort();
}

// Gives null when the page sits in some other kind of sheet; callers test for that.
CObjEditSheet* CObjEditShadows::Sheet() const { return dynamic_cast<CObjEditSheet*>(GetSheet()); }

void CObjEditShadows::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  // Keeps a copy of the flag on the page, because OnApply decides by it whether there is anything
  // to send.
  m_modified = changed;
}

void CObjEditShadows::MakePort() {
  // Does nothing when a port exists or the page has no window yet, so it can be called again
  // without making a second association.
  if (m_port || !pwmessages::IsWindow(m_hWnd)) return;
  m_port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(m_hWnd)), nullptr, 2);
  // The canvas's record, shared: the preview takes the colours of the canvas's document.
  CObjEditSheet* sheet = Sheet();
  ObjEditCanvasCalls* canvas = sheet ? sheet->GetCanvas() : nullptr;
  GrafPtr canvasPort = canvas ? canvas->GetPort() : nullptr;
  if (m_port && canvasPort) SetPortWindowRecord(m_port, GetPortWindowRecord(canvasPort));
}

void CObjEditShadows::DestroyPort() {
  // Runs from WM_DESTROY and again from the destructor; the null test makes the second call
  // harmless.
  if (!m_port) return;
  // The record belongs to the canvas: it is let go, never disposed.
  SetPortWindowRecord(m_port, nullptr);
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(m_port));
  m_port = nullptr;
}

void CObjEditShadows::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdVertSpin, m_vertSpin);
  DDX_Control(dx, kIdHorzSpin, m_horzSpin);
  DDX_Control(dx, kIdVert, m_vertEdit);
  DDX_Control(dx, kIdHorz, m_horzEdit);
  // When saving, the checked radio becomes style 0 (none), 1 (outside) or 2 (inset). If no radio
  // is checked, the earlier style stays.
  if (dx->m_bSaveAndValidate) {
    const int checked = GetCheckedRadioButton(kIdNone, kIdInset);
    if (checked) m_shadowStyle = checked == kIdNone ? 0 : checked == kIdOutside ? 1 : 2;
  } else {
    CheckRadioButton(kIdNone, kIdInset, m_shadowStyle == 1 ? kIdOutside : m_shadowStyle == 2 ? kIdInset : kIdNone);
  }
}

BOOL CObjEditShadows::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  CObjEditSheet* sheet = Sheet();
  if (!sheet) return FALSE;
  // While this is set, OnOffsetChange ignores notifications that merely repeat the stored offset,
  // so filling in the edits does not count as a user change.
  m_loading = true;
  MakePort();
  QWidget* page = GetSafeWidget();
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  // The Exists tests keep a repeated initialisation from creating the pickers twice.
  if (!m_foreColorButton.Window().Exists()) m_foreColorButton.Create(child, 0, PixelRect(kForeAt), m_hWnd, kIdForeColor, page);
  if (!m_backColorButton.Window().Exists()) m_backColorButton.Create(child, 0, PixelRect(kBackAt), m_hWnd, kIdBackColor, page);
  if (!m_patternButton.Window().Exists())
    m_patternButton.Create(child, 0, PixelRect(kPatternAt), m_hWnd, kIdPatternButton, page);
  m_vertSpin.SetRange32(kLeastOffset, kMostOffset);
  m_horzSpin.SetRange32(kLeastOffset, kMostOffset);
  m_vertSpin.SetBuddy(kIdVert);
  m_horzSpin.SetBuddy(kIdHorz);
  // This is the block the page edits from here on, and a non-null pointer also switches on the
  // handlers that test m_attributes.
  m_attributes = sheet->GetObjectAttributes();
  m_colorSet = ColorSetInfo{};
  std::vector<UINT> separators;
  std::vector<QString> titles;
  AskMainWindowColorSet(&m_colorSet, &separators, &titles);
  // 2.
  if (QWidget* frame = GetDlgItem(kIdPreviewFrame)) {
    m_frameRect = RectOf(frame);
    m_previewRect = RECT{m_frameRect.left + 16, m_frameRect.top + 22, m_frameRect.right - 14, m_frameRect.bottom - 15};
    // The margin of 15 equals the largest offset, so the moved square just stays inside the
    // preview. With the preview's left at 116 the square starts at 131, and an offset of 15 draws
    // it at 116.
    m_squareRect = Grown(m_previewRect, -15, -15);
    // The template's group box serves just to give the position; the QFrame made below is what
    // shows.
    frame->hide();
  }
  if (QWidget* hint = GetDlgItem(kIdHint)) {
    // Keeps the hint's original place, because EnableShadowControls moves the label and works out
    // each new position from this rectangle.
    m_hintRect = RectOf(hint);
    if (auto* label = qobject_cast<QLabel*>(hint)) {
      label->setWordWrap(true);
    }
  }
  // The frame is a widget of its own under the preview's window, which covers the preview alone;
  // its top line keeps below the hint, which reaches into the frame's top.
  if (!m_frame) {
    m_frame = new QFrame(page);
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    const int top = m_previewRect.top - 8;
    m_frame->setGeometry(m_frameRect.left, top, m_frameRect.right - m_frameRect.left, m_frameRect.bottom - top);
    m_frame->lower();
    m_frame->show();
  }
  // The window is two pixels larger than the preview on each side, leaving room for the two edge
  // rings that DrawPreview paints last.
  const RECT around = Grown(m_previewRect, 2, 2);
  // Top left of the preview window in page coordinates. Painting subtracts it and mouse handling
  // adds it, so the stored rectangles can stay in page coordinates.
  m_previewOrigin = POINT{around.left, around.top};
  if (!m_previewWindow.Exists()) {
    pwmessages::WindowSpec spec;
    spec.className = QStringLiteral("PWShadowSample");
    spec.style = WS_CHILD | WS_VISIBLE;
    spec.parent = m_hWnd;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return PreviewProc(this, hwnd, message, wParam, lParam);
    };
    m_previewWindow.Create(spec, WS_CHILD | WS_VISIBLE, 0, around, false, page);
  }
  // 3.
  ObjectAttributes& a = *m_attributes;
  m_foreColorButton.SetSwatchWhenDisabled(FALSE);
  m_backColorButton.SetSwatchWhenDisabled(FALSE);
  m_shadowStyle = a.shadowOn;
  // A mixed colour is passed to the colour button as index -1, but to the pattern button below as
  // index 0.
  m_foreColorButton.SetColorIndex(IsMixed(a.shadowColor) ? -1 : a.shadowColor);
  m_backColorButton.SetColorIndex(IsMixed(a.shadowBackColor) ? -1 : a.shadowBackColor);
  m_patternButton.SetSelection(a.shadowPattern);
  m_patternButton.SetPatternColor(IsMixed(a.shadowColor) ? 0 : a.shadowColor, TRUE);
  m_patternButton.SetPatternColor(IsMixed(a.shadowBackColor) ? 0 : a.shadowBackColor, FALSE);
  // 4.
  m_vertSpin.SetPos32(a.shadowDy);
  m_horzSpin.SetPos32(a.shadowDx);
  SetDlgItemInt(kIdVert, a.shadowDy);
  SetDlgItemInt(kIdHorz, a.shadowDx);
  // 5. A style the radios do not know shows as none.
  if (m_shadowStyle < 0 || m_shadowStyle > 2) m_shadowStyle = 0;
  UpdateData(FALSE);
  EnableShadowControls();
  m_loading = false;
  // Comes after the controls are filled, so a modified mark raised on the way does not survive.
  SetModified(FALSE);
  return TRUE;
}

// Brings the page into line with m_shadowStyle. The offset controls work for the outside style
// alone, while colours, pattern and frame work for both outside and inset. It also rewrites and
// moves the hint, then repaints.
void CObjEditShadows::EnableShadowControls() {
  const BOOL outside = m_shadowStyle == 1;
  for (int id : {kIdHorz, kIdVert, kIdHorzSpin, kIdVertSpin, kIdHorzLabel, kIdVertLabel, kIdHorzUnit, kIdVertUnit})
    EnableDlgItem(id, outside);
  const BOOL any = m_shadowStyle != 0;
  for (int id : {kIdForeLabel, kIdBackLabel, kIdPatternLabel, kIdPreviewFrame, kIdHint}) EnableDlgItem(id, any);
  if (m_frame) m_frame->setEnabled(any);
  m_foreColorButton.EnableWindow(any);
  m_backColorButton.EnableWindow(any);
  m_patternButton.EnableWindow(any);
  if (auto* hint = qobject_cast<QLabel*>(GetDlgItem(kIdHint))) {
    const bool large = DialogBaseUnits().height() > 18;
    RECT r = m_hintRect;
    if (m_shadowStyle == 2) {
      hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      hint->setText(pwresources::LoadStringResource(int32_t(kInsetHint)).value_or(QString()));
      // The inset hint starts higher and further left than the others. With the frame's top at 100
      // it begins at 52 when dialog units are large, otherwise at 60.
      r.top = m_frameRect.top - 48 + (large ? 0 : 8);
      r.left = m_frameRect.left - 20;
    } else {
      if (m_shadowStyle == 1) {
        hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        hint->setText(pwresources::LoadStringResource(int32_t(kOutsideHint)).value_or(QString()));
      } else {
        hint->setText(QString());
      }
      // With the frame's top at 100 this gives 66 when dialog units are large and 72 otherwise.
      r.top = m_frameRect.top - 34 + (large ? 0 : 6);
      r.left = m_frameRect.left;
    }
    // The corner that moves is the top left; the bottom right stays.
    hint->setGeometry(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    hint->update();
  }
  for (CWnd* w : std::initializer_list<CWnd*>{&m_foreColorButton, &m_backColorButton, &m_patternButton})
    if (pwmessages::IsWindow(w->m_hWnd)) pwmessages::UpdateWindow(w->m_hWnd);
  RedrawPreview(true);
}

void CObjEditShadows::SwapShadowColors() {
  ObjectAttributes& a = *m_attributes;
  // The raw bytes are exchanged, so a mixed mark moves along with its colour. The buttons are then
  // refreshed, as they keep their own copies.
  std::swap(a.shadowColor, a.shadowBackColor);
  m_foreColorButton.SetColorIndex(IsMixed(a.shadowColor) ? -1 : a.shadowColor);
  m_backColorButton.SetColorIndex(IsMixed(a.shadowBackColor) ? -1 : a.shadowBackColor);
  m_patternButton.SetPatternColor(IsMixed(a.shadowColor) ? 0 : a.shadowColor, TRUE);
  m_patternButton.SetPatternColor(IsMixed(a.shadowBackColor) ? 0 : a.shadowBackColor, FALSE);
}

void CObjEditShadows::OnStyle(int style) {
  // Must be read before UpdateData, which overwrites m_shadowStyle from the radio that was just
  // checked.
  const int previous = m_shadowStyle;
  UpdateData(TRUE);
  m_shadowStyle = style;
  m_attributes->shadowOn = uint8_t(style);
  SetModified(TRUE);
  // The colours change places when the style enters or leaves inset: 1 to 2 and 2 to 0 swap, 0 to
  // 1 and 2 to 2 do not. Going to inset and back therefore restores the original pair.
  if ((previous == 2) != (style == 2)) SwapShadowColors();
  EnableShadowControls();
}

void CObjEditShadows::OnOffsetChange(bool horizontal) {
  // Notifications can arrive before DoDataExchange has attached the edits; those are dropped.
  if (!m_attributes || !(horizontal ? m_horzEdit : m_vertEdit).IsAttached()) return;
  BOOL ok = FALSE;
  const int value = GetDlgItemInt(horizontal ? kIdHorz : kIdVert, &ok);
  // Text that does not parse or is out of range leaves the stored offset alone and raises no
  // message, so the user can finish typing. OnOffsetKillFocus deals with what remains.
  if (!ok || value < kLeastOffset || value > kMostOffset) return;
  int8_t& offset = horizontal ? m_attributes->shadowDx : m_attributes->shadowDy;
  if (m_loading && offset == value) return;
  offset = int8_t(value);
  SetModified(TRUE);
  RedrawPreview(true);
}

// Puts the last accepted offset back when an edit loses focus. Typing 20 into an emptied field
// stores 2 at the first digit and ignores 20; on leaving, the message gets 20, -15 and 15, and the
// field returns to 2. Text that is not a number is replaced without a message.
void CObjEditShadows::OnOffsetKillFocus(bool horizontal) {
  if (!m_attributes) return;
  BOOL ok = FALSE;
  const int value = GetDlgItemInt(horizontal ? kIdHorz : kIdVert, &ok);
  if (ok && (value < kLeastOffset || value > kMostOffset)) MessageWithNumbers(m_hWnd, kOffsetMessage, value, kLeastOffset, kMostOffset);
  const int stored = horizontal ? m_attributes->shadowDx : m_attributes->shadowDy;
  (horizontal ? m_horzSpin : m_vertSpin).SetPos32(stored);
  SetDlgItemInt(horizontal ? kIdHorz : kIdVert, stored);
}

void CObjEditShadows::OnVScroll(UINT code, UINT pos, int controlId) {
  // A step of a spin: the edit shows the new value, which counts as typed.
  if ((controlId == kIdHorzSpin || controlId == kIdVertSpin) && m_attributes) {
    // The position argument is not used: the value is read back from the edit, so spinning and
    // typing share the same checks.
    OnOffsetChange(controlId == kIdHorzSpin);
    return;
  }
  CPropertyPage::OnVScroll(code, pos, controlId);
}

BOOL CObjEditShadows::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Before OnInitDialog has set the attributes, notifications go straight to the base class.
  if (m_attributes) {
    if (code == BN_CLICKED && (id == kIdNone || id == kIdOutside || id == kIdInset)) {
      OnStyle(id == kIdNone ? 0 : id == kIdOutside ? 1 : 2);
      return TRUE;
    }
    if ((id == kIdHorz || id == kIdVert) && code == EN_CHANGE) {
      OnOffsetChange(id == kIdHorz);
      return TRUE;
    }
    if ((id == kIdHorz || id == kIdVert) && code == EN_KILLFOCUS) {
      OnOffsetKillFocus(id == kIdHorz);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The message carries the button's id, and the new index is read from that button. An index of -1
// is stored as 255, which IsMixed recognises. The pattern button gets the colour too, so its
// samples match.
LRESULT CObjEditShadows::OnColorChoice(LPARAM id) {
  if (int(id) == kIdForeColor) {
    SetModified(TRUE);
    m_attributes->shadowColor = uint8_t(m_foreColorButton.GetColorIndex());
    m_patternButton.SetPatternColor(m_foreColorButton.GetColorIndex(), TRUE);
  } else if (int(id) == kIdBackColor) {
    SetModified(TRUE);
    m_attributes->shadowBackColor = uint8_t(m_backColorButton.GetColorIndex());
    m_patternButton.SetPatternColor(m_backColorButton.GetColorIndex(), FALSE);
  }
  RedrawPreview(true);
  return 1;
}

LRESULT CObjEditShadows::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_attributes) {
    if (message == WM_COLOR_CHOICE) return OnColorChoice(lParam);
    if (message == WM_PALETTE_CHOICE && int(lParam) == kIdPatternButton) {
      // Picking the current pattern again repaints but does not mark the page modified.
      if (int(wParam) != m_attributes->shadowPattern) {
        SetModified(TRUE);
        m_attributes->shadowPattern = uint8_t(wParam);
      }
      RedrawPreview(true);
      return 1;
    }
  }
  if (message == WM_DESTROY) {
    // Ends a drag in progress, so the mouse capture is not left behind when the page goes away.
    if (m_dragging) OnLButtonUp();
    DestroyPort();
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CObjEditShadows::RedrawPreview(bool now) {
  if (!m_previewWindow.Exists()) return;
  // No background erase is requested, because DrawPreview covers the whole window itself.
  pwmessages::InvalidateRect(m_previewWindow.Hwnd(), nullptr, false);
  // UpdateWindow paints at once rather than when the queue is idle, which keeps the preview in
  // step with a drag.
  if (now) pwmessages::UpdateWindow(m_previewWindow.Hwnd());
}

void CObjEditShadows::OnLButtonDown(POINT pt) {
  // The point is in page coordinates. A press on the two-pixel edge around the preview starts no
  // drag.
  if (!m_attributes || !PtInRect(m_previewRect, pt)) return;
  // With the capture held, moves and the button release still reach the preview when the mouse
  // leaves it.
  pwpalette::SetCapture(m_previewWindow.Hwnd());
  m_dragging = 1;
  m_lastMouse = pt;
}

// Turns mouse movement since the last event into offsets. The sign is reversed because the square
// is drawn at minus the offset: with shadowDx 5, moving right by 3 gives 2, and the square moves
// from -5 to -2.
void CObjEditShadows::OnMouseMove(POINT pt) {
  if (!m_dragging || !m_attributes) return;
  ObjectAttributes& a = *m_attributes;
  // One pixel is one point; the square follows the mouse, the shadow stays.
  const int h = std::clamp(a.shadowDx + (m_lastMouse.x - pt.x), kLeastOffset, kMostOffset);
  const int v = std::clamp(a.shadowDy + (m_lastMouse.y - pt.y), kLeastOffset, kMostOffset);
  if (h == a.shadowDx && v == a.shadowDy) {
    // The mouse position is taken even when the offset is held at a limit, so the square moves as
    // soon as the mouse turns back.
    m_lastMouse = pt;
    return;
  }
  // Stored before the controls are updated, so a change notification they raise finds the new
  // offsets already in place.
  a.shadowDx = int8_t(h);
  a.shadowDy = int8_t(v);
  m_horzSpin.SetPos32(h);
  m_vertSpin.SetPos32(v);
  SetDlgItemInt(kIdHorz, h);
  SetDlgItemInt(kIdVert, v);
  SetModified(TRUE);
  RedrawPreview(true);
  m_lastMouse = pt;
}

void CObjEditShadows::OnLButtonUp() {
  // Without a drag there is no capture of this page's to release.
  if (!m_dragging) return;
  pwpalette::ReleaseCapture();
  m_dragging = 0;
}

void CObjEditShadows::DrawPreview(HDC dc) {
  const POINT o = m_previewOrigin;
  // Shifts page coordinates to the window's own: a preview left of 116 with the origin at 114
  // becomes 2, just inside the edge rings.
  const RECT preview = Offset(m_previewRect, -o.x, -o.y);
  const RECT square = Offset(m_squareRect, -o.x, -o.y);
  // 1. The etched frame is the frame widget's.
  pwpalette::FillSolidRect(dc, Grown(preview, 2, 2), GetSysColor(COLOR_BTNFACE));
  // 2.
  if (m_port && m_attributes) {
    const ObjectAttributes& a = *m_attributes;
    std::unique_ptr<pwgdiplus::Graphics> g(pwgdiplus::Graphics::FromHDC(dc));
    if (g && g->GetLastStatus() == pwgdiplus::Ok) {
      // The graphics object is made current for the pattern fills. It must be popped before g goes
      // out of scope, or a dead object would remain current.
      PushCurrentGraphics(g.get());
      const CTabHandle table = pwdraw::GetDocColorTableForPort(m_port);
      const int pattern = a.shadowPattern, fore = a.shadowColor, back = a.shadowBackColor;
      if (m_shadowStyle == 1) {
        // This is the white square the user drags; the unmoved rectangle is the shadow's place.
        const RECT moved = Offset(square, -a.shadowDx, -a.shadowDy);
        if (pattern > 1 && !IsMixed(a.shadowPattern)) {
          // What of the shadow the square leaves uncovered: a full-width band and a full-height one.
          RECT across = square, down = square;
          // Take a square of (20,20)-(80,60) with offsets 5 and -4: moved is (15,24)-(75,64), so
          // across becomes (20,20)-(80,24) and down (75,20)-(80,60). With zero offsets both bands
          // come out empty and FillPattern skips them.
          if (moved.top > square.top) across.bottom = std::min(moved.top, square.bottom);
          else across.top = std::max(moved.bottom, square.top);
          if (moved.left > square.left) down.right = std::min(moved.left, square.right);
          else down.left = std::max(moved.right, square.left);
          FillPattern(table, pattern, across, fore, back);
          FillPattern(table, pattern, down, fore, back);
        }
        FillPattern(table, kSolidPattern, moved, 0, 0);
      } else if (m_shadowStyle == 2) {
        // The inset sample is a bar 20 pixels high across the middle. For a middle of 40 it spans
        // 30 to 50, and the pattern inside it spans 36 to 44.
        const int middle = (preview.top + preview.bottom) / 2;
        const RECT bar{preview.left, middle - 10, preview.right, middle + 10};
        FillPattern(table, kSolidPattern, bar, 1, 1);
        if (pattern > 1 && !IsMixed(a.shadowPattern)) FillPattern(table, pattern, Grown(bar, -10, -6), fore, back);
      }
      // Finishes the queued GDI+ drawing before the edges below are drawn on the same device
      // context by other calls.
      g->Flush();
      PopCurrentGraphics();
    }
  }
  // 3.
  RECT edge = Grown(preview, 1, 1);
  pwpalette::Draw3dRect(dc, edge, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  edge = Grown(edge, 1, 1);
  pwpalette::Draw3dRect(dc, edge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
}

LRESULT CObjEditShadows::PreviewProc(CObjEditShadows* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto pagePoint = [&] {
    // The halves of lParam are read as signed, because a captured mouse can be left of or above
    // the window: 65533 means -3, not a far right position.
    return POINT{int16_t(LOWORD(lParam)) + page->m_previewOrigin.x, int16_t(HIWORD(lParam)) + page->m_previewOrigin.y};
  };
  switch (message) {
    // Reports the background as erased, which avoids flicker before WM_PAINT fills the window.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) page->DrawPreview(dc);
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: page->OnLButtonDown(pagePoint()); return 0;
    case WM_MOUSEMOVE: page->OnMouseMove(pagePoint()); return 0;
    case WM_LBUTTONUP: page->OnLButtonUp(); return 0;
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Handles Alt+B and Alt+F for the colour buttons, which are windows created outside the dialog
// template.
BOOL CObjEditShadows::PreTranslateMessage(MSG* msg) {
  const bool alt = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
  if (msg->message == WM_KEYDOWN && alt && m_attributes) {
    const int key = int(msg->wParam);
    CColorButton* button = key == 'B' || key == 'b' ? &m_backColorButton
                           : key == 'F' || key == 'f' ? &m_foreColorButton
                                                      : nullptr;
    if (button) {
      if (button->IsWindowEnabled() && button->GetWidget() && pwmessages::IsWindow(button->m_hWnd)) {
        button->GetWidget()->setFocus(Qt::ShortcutFocusReason);
        // 0x20 is the space key, sent so that the button acts as if pressed from the keyboard.
        pwmessages::SendMessage(button->m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
      }
      // The key is consumed even if the button is disabled, so it does not travel on to other
      // handling.
      return TRUE;
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CObjEditShadows::OnApply() {
  if (m_modified && m_attributes) {
    CObjEditSheet* sheet = Sheet();
    if (sheet && !sheet->IsNoUndo()) {
      ObjEditCanvasCalls* canvas = sheet->GetCanvas();
      // Without a canvas the apply fails and m_modified stays set, so the changes remain pending.
      if (!canvas) return FALSE;
      const ObjectAttributes& a = *m_attributes;
      uint32_t mask = 0x400;
      // Mixed fields are left out of the mask. With a mixed foreground, background 3 and pattern 5
      // the mask is 0x400 | 0x100 | 0x200 = 0x700.
      if (!IsMixed(a.shadowColor)) mask |= 0x80;
      if (!IsMixed(a.shadowBackColor)) mask |= 0x100;
      if (!IsMixed(a.shadowPattern)) mask |= 0x200;
      canvas->ApplyObjectAttributes(mask, m_attributes);
    }
    // Also cleared when the sheet is missing or IsNoUndo holds; in those cases nothing is sent to
    // the canvas from here.
    m_modified = 0;
  }
  return CPropertyPage::OnApply();
}
