/*
 * Lays out centred rows of text buttons inside one window, paints them, follows the mouse over
 * them and tells the owner window which one was clicked. SetButtons measures the client area at
 * the moment it is called, so Create has to come first; drawing, hit testing and tips then read
 * the button records it made. WindowProc passes messages to the handlers, the mouse handlers
 * change a record's state and redraw that button at once, and a completed click is sent to the
 * owner as WM_PWPANELBUTTON. Tips take a separate path, through a Qt event filter that is
 * installed only when the panel is created on a parent widget.
 */
#include "ui/controls/button_panel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"

namespace {

bool gClassRegistered = false;

void RegisterPanelClass() {
  // Both the constructor and Create come through here; the flag makes later calls do nothing.
  if (gClassRegistered) return;
  // The windows of the class bring their own procedure; the class only has to be known.
  pwmessages::RegisterWindowClass(CButtonPanel::kClassName,
                                  [](HWND hwnd, UINT m, WPARAM w, LPARAM l) {
                                    return pwmessages::DefWindowProc(hwnd, m, w, l);
                                  });
  gClassRegistered = true;
}

// The right and bottom edges lie outside: a rectangle from 10 to 20 holds 10 but not 20, so two
// that touch never share a point.
bool PtIn(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void FillSolid(HDC dc, int x, int y, int cx, int cy, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  // A negative cx or cy puts the far edge before the near one: x 50 with cx -1 gives left 50 and
  // right 49. Draw3dRect uses this for its right and bottom strips.
  RECT r{x, y, x + cx, y + cy};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The class library's 3D frame: top and left in one colour, bottom and right in the other.
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  const int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
  // The top and left strips stop one pixel short, which leaves the top-right and bottom-left
  // corners to the other colour.
  FillSolid(dc, x, y, cx - 1, 1, topLeft);
  FillSolid(dc, x, y, 1, cy - 1, topLeft);
  FillSolid(dc, x + cx, y, -1, cy, bottomRight);
  FillSolid(dc, x, y + cy, cx, -1, bottomRight);
}

RECT Inflated(RECT r, int d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// Carries Qt's tool-tip request to the panel, and the panel's tip back to Qt.
class PanelTipFilter : public QObject {
 public:
  // The filter belongs to its QObject parent and is deleted with it; the panel is only borrowed
  // and must be alive when a tip event arrives.
  PanelTipFilter(CButtonPanel* panel, QObject* parent) : QObject(parent), panel_(panel) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const POINT pt{help->pos().x(), help->pos().y()};
    TOOLINFOW info{};
    info.cbSize = sizeof(TOOLINFOW);
    NMTTDISPINFOW disp{};
    disp.hdr.code = TTN_NEEDTEXTW;
    LRESULT filled = 0;
    if (panel_->OnToolHitTest(pt, &info) >= 0) {
      disp.hdr.hwndFrom = panel_->m_hWnd;
      disp.hdr.idFrom = info.uId;
      disp.uFlags = info.uFlags;
      filled = panel_->OnNeedText(&disp, pt);
    } else if (HWND owner = panel_->GetOwner()) {
      // Between the buttons the owner speaks for the panel as a whole.
      disp.hdr.hwndFrom = panel_->m_hWnd;
      disp.hdr.idFrom = uintptr_t(panel_->m_hWnd);
      disp.uFlags = TTF_IDISHWND;
      filled = pwmessages::SendMessage(owner, WM_NOTIFY, panel_->GetControlId(),
                                       reinterpret_cast<LPARAM>(&disp));
    }
    // A zero reply means no tip, whatever the structure holds. Otherwise the text is taken from
    // lpszText, or from the built-in buffer if that pointer is null.
    const QString text = filled ? QString::fromUtf16(disp.lpszText ? disp.lpszText : disp.szText)
                                : QString();
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
    // The event ends here even with no text, so the widget's own tool-tip handling does not run.
    return true;
  }

 private:
  CButtonPanel* panel_;
};

}  // namespace

QString PanelButtonLabel(const QString& text) {
  const qsizetype lf = text.indexOf(u'\n');
  return lf < 0 ? text : text.left(lf);
}

QString PanelButtonTip(const QString& text) {
  const qsizetype lf = text.indexOf(u'\n');
  return lf < 0 ? QString() : text.mid(lf + 1);
}

bool CButtonPanel::IsClassRegistered() { return gClassRegistered; }

CButtonPanel::CButtonPanel() { RegisterPanelClass(); }

// The window may already be gone, since a Qt parent deletes its child widgets, so it is checked
// before anything is taken down.
CButtonPanel::~CButtonPanel() {
  RemoveAllButtons();
  if (pwmessages::IsWindow(m_hWnd)) {
    QWidget* widget = pwmessages::WindowWidget(m_hWnd);
    // The procedure captures this panel, so it is detached first; messages sent while the window
    // is being destroyed must not reach a panel in its destructor.
    pwmessages::SetWindowProc(m_hWnd, nullptr);
    if (widget)
      delete widget;
    else
      pwmessages::DestroyWindow(m_hWnd);
  }
}

BOOL CButtonPanel::Create(DWORD style, const RECT& rect, HWND owner, UINT id,
                          QWidget* parentWidget) {
  RegisterPanelClass();
  owner_ = owner;
  id_ = id;
  pwmessages::WindowSpec spec;
  spec.className = kClassName;
  spec.style = style;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = rect.right - rect.left;
  spec.height = rect.bottom - rect.top;
  spec.parent = owner;
  // The lambda holds a bare pointer to this panel, so the panel must stay at its address for as
  // long as the window uses the procedure.
  spec.proc = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
  };
  if (parentWidget) {
    auto* widget = new pwmessages::NativeWindowWidget(spec, parentWidget);
    m_hWnd = widget->Hwnd();
    if (!m_hWnd) {
      delete widget;
      return FALSE;
    }
    // Parented to the widget, so the filter needs no deletion of its own.
    widget->installEventFilter(new PanelTipFilter(this, widget));
  } else {
    m_hWnd = pwmessages::CreateNativeWindow(spec);
  }
  return m_hWnd != 0;
}

QWidget* CButtonPanel::GetWidget() const {
  return pwmessages::IsWindow(m_hWnd) ? pwmessages::WindowWidget(m_hWnd) : nullptr;
}

const tagPanelButtonInfo* CButtonPanel::GetButton(int index) const {
  return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

// The records are owned through raw pointers in buttons_. The hot and pressed indices point into
// that vector, so they are reset along with it; a stale one would make the mouse handlers read
// past its end.
void CButtonPanel::RemoveAllButtons() {
  for (tagPanelButtonInfo* info : buttons_) delete info;
  buttons_.clear();
  buttonCount_ = rowCount_ = 0;
  hotIndex_ = pressedIndex_ = -1;
}

void CButtonPanel::SetPanelFont(HFONT font) { font_ = font; }

// Replaces the whole set of buttons. The layout must not be null, stringIds needs count entries,
// and rowEnds, when given, needs one entry per row. Rectangles are fixed here from the current
// client size.
int CButtonPanel::SetButtons(ButtonPanelLayout* layout) {
  // 1.
  RemoveAllButtons();
  RECT client{0, 0, 0, 0};
  pwmessages::GetClientRect(m_hWnd, &client);
  buttonCount_ = layout->count;
  rowCount_ = layout->rows;
  // 2.
  SetPanelFont(layout->font ? layout->font : HFONT(GetStockObject(DEFAULT_GUI_FONT)));
  // 3.
  std::vector<int> madeEnds;
  // Row ends are running totals, not row lengths: rows of 3, 4 and 2 buttons are given as 3, 7, 9.
  const int* rowEnds = layout->rowEnds;
  if (!rowEnds) {
    madeEnds.resize(size_t(std::max(layout->rows, 0)));
    // Whole-number division: 7 buttons in 2 rows give the ends 3 and 6, and the seventh button is
    // left over for a further row. With no rows the loop does not run, so nothing is divided by
    // zero.
    for (int j = 0; j < layout->rows; ++j) madeEnds[size_t(j)] = (j + 1) * (layout->count / layout->rows);
    rowEnds = madeEnds.data();
  }
  // 4.
  buttons_.assign(size_t(std::max(layout->count, 0)), nullptr);
  const int w = layout->buttonRect.right - layout->buttonRect.left;
  const int h = layout->buttonRect.bottom - layout->buttonRect.top;
  const int clientW = client.right - client.left, clientH = client.bottom - client.top;
  // 5.
  int x = layout->rows > 0 ? (clientW - (w + kGap) * rowEnds[0]) / 2 : 0;
  // Centring counts a gap after the last button and the last row too, so a row starts half a gap
  // left of true centre and the block half a gap above it.
  const int y = (clientH - (h + kGap) * layout->rows) / 2;
  RECT current{x, y, x + w, y + h};
  // 6. Row ends are read only while j names a row: past the last one the buttons go on in a row
  // of their own, as the even rows of a count that does not divide leave over.
  int j = 0;
  for (int k = 0; k < layout->count; ++k) {
    auto* info = new tagPanelButtonInfo{current, QString(), layout->stringIds[k], 0};
    // A missing string leaves the button blank, but it still has its rectangle and can be clicked.
    info->text = pwresources::LoadStringResource(int32_t(layout->stringIds[k])).value_or(QString());
    buttons_[size_t(k)] = info;
    if (j < layout->rows && k + 1 == rowEnds[j]) {
      // The length of the next row, needed to centre it. After the last given end it is whatever
      // remains: with 7 buttons and ends 3 and 6, the step after the sixth button gives 7 - 6 = 1.
      const int n = j == layout->rows - 1 ? layout->count - rowEnds[j] : rowEnds[j + 1] - rowEnds[j];
      x = (clientW - (w + kGap) * n) / 2;
      current = RECT{x, current.top + h + kGap, x + w, current.bottom + h + kGap};
      ++j;
    } else {
      current.left += w + kGap;
      current.right += w + kGap;
    }
  }
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  // 7.
  return 1;
}

// Only the button's own rectangle counts; the frame drawn up to two pixels outside it does not
// react to the mouse.
int CButtonPanel::HitTest(const POINT* point) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] && PtIn(buttons_[i]->rect, *point)) return int(i);
  return -1;
}

void CButtonPanel::DrawButton(HDC dc, int index) {
  const tagPanelButtonInfo* info = GetButton(index);
  if (!info) return;
  // Logged before the test for a device context, so a draw that has nowhere to paint is still
  // recorded.
  drawLog_.emplace_back(index, info->state);
  if (!dc) return;
  using pwscreen::GetSysColor;
  struct Frame {
    int outerTL, outerBR, innerTL, innerBR;
  };
  // Indexed by state: 0 raised, 1 pressed with the inner colours swapped, 2 hot with both rings
  // drawn. States 0 and 1 paint the outer ring in the menu colour, which covers the ring left by
  // the hot state.
  static constexpr Frame kFrames[3] = {
      {COLOR_MENU, COLOR_MENU, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW},
      {COLOR_MENU, COLOR_MENU, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT},
      {COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
  };
  const Frame& f = kFrames[std::clamp(info->state, 0, 2)];
  // 1.
  Draw3dRect(dc, Inflated(info->rect, 2), GetSysColor(f.outerTL), GetSysColor(f.outerBR));
  Draw3dRect(dc, Inflated(info->rect, 1), GetSysColor(f.innerTL), GetSysColor(f.innerBR));
  // 2.
  const std::u16string label = PanelButtonLabel(info->text).toStdU16String();
  // 3.
  const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
  // With no panel font, oldFont stays 0 and the font already in the context is used and left
  // alone.
  HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : 0;
  SIZE extent{0, 0};
  GetTextExtentPoint32W(dc, label.c_str(), int(label.size()), &extent);
  const RECT& r = info->rect;
  const int x = r.left + ((r.right - r.left) - extent.cx) / 2 - 1;
  const int y = r.top + ((r.bottom - r.top) - extent.cy) / 2 - 1;
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &r, label.c_str(), UINT(label.size()), nullptr);
  if (oldFont) SelectObject(dc, oldFont);
  SetTextAlign(dc, oldAlign);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
}

void CButtonPanel::Redraw(int index) {
  HDC dc = pwmessages::GetDC(m_hWnd);
  DrawButton(dc, index);
  if (dc) pwmessages::ReleaseDC(m_hWnd, dc);
}

void CButtonPanel::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    RECT client{};
    pwmessages::GetClientRect(m_hWnd, &client);
    HBRUSH face = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &client, face);
    DeleteObject(face);
  }
  for (int i = 0; i < int(buttons_.size()); ++i) DrawButton(dc, i);
  pwmessages::EndPaint(m_hWnd, &ps);
}

// A press between the buttons changes nothing, so the release that follows finds no pressed button
// and is ignored.
void CButtonPanel::OnLButtonDown(POINT pt) {
  const int i = HitTest(&pt);
  if (i < 0) return;
  buttons_[size_t(i)]->state = 1;
  Redraw(i);
  pressedIndex_ = i;
}

// The click counts only if the pointer is released over the button that was pressed; released
// elsewhere, the button is just redrawn as raised.
void CButtonPanel::OnLButtonUp(POINT pt) {
  if (pressedIndex_ < 0) return;
  tagPanelButtonInfo* info = buttons_[size_t(pressedIndex_)];
  info->state = 0;
  Redraw(pressedIndex_);
  const int pressed = pressedIndex_;
  // Cleared before the owner is told, because SendMessage runs the owner's handler at once and it
  // may call back into the panel, for instance to set new buttons.
  pressedIndex_ = -1;
  if (PtIn(info->rect, pt) && owner_)
    pwmessages::SendMessage(owner_, WM_PWPANELBUTTON, WPARAM(pressed), LPARAM(info->id));
}

void CButtonPanel::OnMouseMove(POINT pt) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (PtIn(client, pt)) {
    if (!captured_) {
      // The widget layer keeps the pointer on the panel while a button is held; the capture is
      // the panel's own note of having the mouse, as the window it came from is.
      previousCapture_ = owner_;
      captured_ = true;
      if (QWidget* w = GetWidget()) w->setMouseTracking(true);
    }
    const int i = HitTest(&pt);
    // The pointer is in a gap. Once hotIndex_ is -1 it equals i, and the next block is skipped.
    if (i < 0 && hotIndex_ >= 0) {
      buttons_[size_t(hotIndex_)]->state = 0;
      Redraw(hotIndex_);
      hotIndex_ = -1;
    }
    // Moves within the same button redraw nothing, which also lets a pressed button keep its
    // pressed look until the pointer leaves it.
    if (i != hotIndex_) {
      if (hotIndex_ >= 0) {
        buttons_[size_t(hotIndex_)]->state = 0;
        Redraw(hotIndex_);
      }
      hotIndex_ = i;
      if (i >= 0) {
        buttons_[size_t(i)]->state = 2;
        Redraw(i);
      }
    }
  } else {
    // The pointer has left the client area. pressedIndex_ is kept, so a later release still
    // restores that button.
    if (hotIndex_ >= 0) {
      buttons_[size_t(hotIndex_)]->state = 0;
      Redraw(hotIndex_);
    }
    hotIndex_ = -1;
    captured_ = false;
    previousCapture_ = 0;
  }
}

// Reports the panel's control ID for whichever button is hit, and the window handle as the tool's
// ID. The button itself is not named, so OnNeedText has to hit test the point again.
intptr_t CButtonPanel::OnToolHitTest(POINT point, TOOLINFOW* info) const {
  if (HitTest(&point) < 0) return -1;
  if (info && info->cbSize >= kToolInfoLeastSize) {
    info->hwnd = m_hWnd;
    info->uId = uintptr_t(m_hWnd);
    info->uFlags |= TTF_IDISHWND | kToolNotAButton;
    info->lpszText = LPSTR_TEXTCALLBACKW;
  }
  return intptr_t(id_);
}

LRESULT CButtonPanel::OnNeedText(NMTTDISPINFOW* info, POINT cursor) {
  if (!(info->uFlags & TTF_IDISHWND) || info->hdr.idFrom != uintptr_t(m_hWnd)) return 0;
  // HitTest's -1 can be passed straight on, as GetButton answers null for an index out of range.
  const tagPanelButtonInfo* button = GetButton(HitTest(&cursor));
  if (!button) return 0;
  const qsizetype lf = button->text.indexOf(u'\n');
  if (lf < 0) return 0;
  // szText holds 80 characters, so cutting the tip at 79 leaves room for the closing zero from the
  // fill below.
  const QString tip = button->text.mid(lf + 1).left(79);
  std::fill(std::begin(info->szText), std::end(info->szText), u'\0');
  std::copy_n(reinterpret_cast<const char16_t*>(tip.utf16()), tip.size(), info->szText);
  info->lpszText = info->szText;
  info->hinst = 0;
  return 1;
}

LRESULT CButtonPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Unpacked for every message, but it is a position only for the mouse messages that use it.
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    // Claims the erasing as done, because OnPaint fills the client area itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(pt);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(pt);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(pt);
      return 0;
    default:
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}
