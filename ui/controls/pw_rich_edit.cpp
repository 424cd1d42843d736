/*
 * Shows one cell format as a still sample inside a rich edit control, and converts between cell
 * formats and character formats. Create puts an event filter on the control's viewport, which lets
 * the control paint itself until ShowCellFormatSample has stored a format. From then on paint
 * events go to Paint, which takes text and background from the control and borders through the
 * stored pointer, so the format must stay alive while it is the sample.
 */
#include "ui/controls/pw_rich_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPen>
#include <QTextDocument>
#include <QWidget>

#include "core/pwmessages.h"
#include "data/cell_color.h"
#include "data/cell_info.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/dialog_template.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/win32/muldiv.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/colour/color_tables.h"

IMPLEMENT_DYNAMIC(PWRichEdit, CWnd)

namespace {

constexpr COLORREF kPaletteRelative = 0x2000000;
constexpr COLORREF kDefaultBorderColour = 0xDCDCDC;
constexpr LONG kSideIndentTwips = 60;
constexpr int kBorderInset = 2;

// Runs parallel to kStyleMasks: entry i here marks attribute i as undecided, entry i there is its
// on bit in the cell style as well as in dwMask and dwEffects. Keep both in the same order.
constexpr uint32_t kCellStyleMixed[4] = {0x100, 0x200, 0x400, 0x800};
constexpr DWORD kStyleMasks[4] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT};

int DpiY(HDC dc) {
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : 96;
}

// One border line as data for Paint: the bits to test in the format's border value, the key to ask
// its colour with, and the edges its two end points lie on.
struct Side {
  uint32_t hidden;
  uint32_t colourKey;
  uint32_t dash, dot, width2, width3;
  int x1, y1, x2, y2;  // 0 the near edge, 1 the far edge
};

// Top, right, left, bottom.
constexpr Side kSides[4] = {
    {0x20000000 | 0x02000000, 0x220222, 0x200000, 0x20000, 0x20, 0x200, 0, 0, 1, 0},
    {0x40000000 | 0x04000000, 0x440444, 0x400000, 0x40000, 0x40, 0x400, 1, 0, 1, 1},
    {0x10000000 | 0x01000000, 0x110111, 0x100000, 0x10000, 0x10, 0x100, 0, 0, 0, 1},
    {0x80000000 | 0x08000000, 0x880888, 0x800000, 0x80000, 0x80, 0x800, 0, 1, 1, 1},
};

QColor ColourOf(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

// Paints the sample in place of the control's own painting.
class PWRichEditPainter : public QObject {
 public:
  PWRichEditPainter(PWRichEdit* owner, QWidget* viewport) : QObject(viewport), owner_(owner), viewport_(viewport) {
    viewport->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false leaves the event to the control; true swallows it, so the control does not
    // paint over the sample.
    if (watched != viewport_ || event->type() != QEvent::Paint || !owner_->cellFormat_) return false;
    owner_->Paint(viewport_);
    return true;
  }

 private:
  PWRichEdit* owner_;
  QWidget* viewport_;
};

PWRichEdit::PWRichEdit() = default;

PWRichEdit::~PWRichEdit() {
  if (palette_) DeleteObject(palette_);
  // The widget goes later: a paint before then must not reach this object through the painter.
  delete painter_;
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) {
    if (QWidget* widget = pwmessages::WindowWidget(m_hWnd)) widget->deleteLater();
  }
}

QWidget* PWRichEdit::GetWidget() const { return m_hWnd ? pwmessages::WindowWidget(m_hWnd) : nullptr; }

BOOL PWRichEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!parent || !parent->m_hWnd) return FALSE;
  if (id == 0) id = kPWRichEditDefaultId;
  // Our one control class answers both names; the older name only without the 2.0 control.
  className_ = WinCoreRichEdit::LoadRichEdit20() ? QStringLiteral("RichEdit20W") : QStringLiteral("RICHEDIT");
  const HWND hwnd = pwrichedit::CreateRichEditWindow(className_, style, rect, parent->m_hWnd, id);
  if (!hwnd) return FALSE;
  m_hWnd = hwnd;
  pwrichedit::RichEditControl* control = pwrichedit::RichEditOf(hwnd);
  control->setFrameShape(QFrame::NoFrame);
  control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  painter_ = new PWRichEditPainter(this, control->viewport());
  // Made without a tab stop, Tab passes it by; a read-only sample takes no focus at all, since it
  // would give it away to nothing and leave the dialog without a focused control.
  if (style & ES_READONLY) control->setFocusPolicy(Qt::NoFocus);
  else if (!(style & WS_TABSTOP)) control->setFocusPolicy(Qt::ClickFocus);
  // A sample made read-only later gives the focus away again.
  pwmessages::WindowProc old = pwmessages::SetWindowProc(hwnd, nullptr);
  // The former procedure runs first, so the control finishes taking the focus before it is told to
  // drop it. The style is read at each message, which is how a later change to read-only is
  // noticed.
  pwmessages::SetWindowProc(hwnd, [old](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    const LRESULT result = old ? old(w, message, wParam, lParam) : pwmessages::DefWindowProc(w, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
      pwrichedit::RichEditControl* c = pwrichedit::RichEditOf(w);
      if (c && (c->Style() & ES_READONLY)) c->clearFocus();
    }
    return result;
  });
  // The main window's colour set gives the palette (only palette screens get one).
  const HWND main = pwmessages::MainFrameWindow();
  PaletteRequest request;
  if (main && pwmessages::IsWindow(main) &&
      pwmessages::SendMessage(main, WM_GET_COLOR_SET, 0, reinterpret_cast<LPARAM>(&request)) && request.colors)
    palette_ = CreatePaletteFromColors(request.colorCount, request.colors);
  return TRUE;
}

void PWRichEdit::SetBackgroundColor(COLORREF colour) {
  background_ = (colour & 0xFFFFFF) | kPaletteRelative;
  if (m_hWnd) pwmessages::SendMessage(m_hWnd, EM_SETBKGNDCOLOR, 0, LPARAM(background_));
}

// Order matters: the default character format goes in before the text, so that the text takes it
// on, and the paragraph format after it, on the selected text. A null format or a missing window
// leaves the previous sample in place.
void PWRichEdit::ShowCellFormatSample(const PWCellInfo* f) {
  if (!f || !m_hWnd) return;
  CHARFORMAT2W cf{};
  CharFormatFromCellInfo(m_hWnd, f, &cf);
  // 1.
  cellFormat_ = f;
  // Holds back drawing while the control is half set up. The matching TRUE below must be reached,
  // so add no early return between them.
  pwmessages::SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
  // 2.
  pwmessages::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  // 3.
  pwmessages::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
  const char16_t* text = f->GetText();
  pwmessages::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u""));
  // EM_SETPARAFORMAT acts on the paragraphs in the selection, so the new text has to be selected
  // again.
  pwmessages::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
  // 4.
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof(PARAFORMAT2);
  pf.dwMask = PFM_ALIGNMENT;
  // 5.
  RECT client{};
  if (QWidget* w = GetWidget()) client = RECT{0, 0, w->width(), w->height()};
  const HDC dc = pwmessages::GetDC(m_hWnd);
  const int dpi = DpiY(dc);
  int leading = 0;
  const int h = FontHeightFromCharFormat(dc, &cf, &leading);
  if (dc) pwmessages::ReleaseDC(m_hWnd, dc);
  // Height left for text, in twips, after 8 pixels of margin: 40 pixels at 96 dpi leave 32, which
  // is 24 points or 480 twips.
  const LONG available = std::abs(MulDiv(client.bottom - client.top - 8, 72, dpi) * 20);
  const LONG fontTwips = std::abs(MulDiv(f->GetFontSize(), 72, dpi) * 20);
  // 6.
  const uint16_t alignment = f->GetAlignment();
  // The vertical bits are tried in the order 0x8, 0x10, 0x20 and the first one set wins; with
  // none, no space is added.
  if (alignment & 0x8) {
    pf.dwMask |= PFM_SPACEBEFORE;
    pf.dySpaceBefore = h > 19 ? 0 : 40;
  } else if (alignment & 0x10) {
    pf.dwMask |= PFM_SPACEBEFORE;
    // Splits the free height, counting 0.67 of the font size as the text: with 480 available and a
    // 12 pixel font (180 twips), (480 - 120.6) / 2 gives 179.
    pf.dySpaceBefore = LONG((available - 0.67 * fontTwips) / 2);
    if (h > 60) pf.dySpaceBefore -= cf.yHeight / 8;
  } else if (alignment & 0x20) {
    pf.dwMask |= PFM_SPACEBEFORE;
    pf.dySpaceBefore = LONG(available - 0.67 * fontTwips);
  }
  // 7.
  if (alignment & 0x1) {
    pf.wAlignment = PFA_LEFT;
    pf.dwMask |= PFM_STARTINDENT;
    // 60 twips are 3 points, or 4 pixels at 96 dpi, which keeps the text off the border line at 2
    // pixels.
    pf.dxStartIndent = kSideIndentTwips;
  } else if (alignment & 0x2) {
    pf.wAlignment = PFA_CENTER;
  } else if (alignment & 0x4) {
    pf.wAlignment = PFA_RIGHT;
    pf.dwMask |= PFM_RIGHTINDENT;
    pf.dxRightIndent = kSideIndentTwips;
  }
  // 8.
  pwmessages::SendMessage(m_hWnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  sampleParaFormat_ = pf;
  pwmessages::SendMessage(m_hWnd, EM_SETSEL, 0, 0);
  // 9.
  if (f->GetFlags() & kCellInfoBackColor) {
    CellColor fill{};
    f->GetBackColor(fill);
    SetBackgroundColor(CellColorToColorRef(fill));
  }
  // 10.
  pwmessages::SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
  if (QWidget* w = GetWidget()) w->repaint();
}

// Runs from the event filter during a paint event of the viewport, which is when Qt allows a
// QPainter on it. Each layer covers the one before: fill, text, borders.
void PWRichEdit::Paint(QWidget* viewport) {
  pwrichedit::RichEditControl* control = pwrichedit::RichEditOf(m_hWnd);
  if (!control || !cellFormat_) return;
  // 1. The whole client area each time.
  const QRect client = viewport->rect();
  QPainter p(viewport);
  p.setClipRect(client);
  p.fillRect(client, ColourOf(control->Background()));
  // 2. The text, laid out over the client rectangle.
  QTextDocument* document = control->document();
  // Setting the width lays the document out again even when it is the same, and the control
  // answers a new layout with another paint: set it only when it differs, or the sample paints
  // without end while it is shown.
  if (document->textWidth() != qreal(client.width())) document->setTextWidth(client.width());
  document->drawContents(&p, QRectF(client));
  // 3. The borders.
  const PWCellInfo* f = cellFormat_;
  const uint32_t flags = f->GetFlags();
  // A format without border data gives b = 0: no side is hidden, so all four are drawn thin and
  // solid.
  const uint32_t b = (flags & kCellInfoBorders) ? uint32_t(f->GetBorders()) : 0;
  const bool colours = (flags & kCellInfoBorderColors) != 0;
  // QRect::right() is the last pixel inside, so a client 100 pixels wide gives 99 + 1 = 100 and
  // puts the far line at x = 98.
  const int right = client.right() + 1, bottom = client.bottom() + 1;
  for (const Side& side : kSides) {
    if (b & side.hidden) continue;
    COLORREF colour = kDefaultBorderColour;
    Qt::PenStyle style = Qt::SolidLine;
    int width = 1;
    if (colours) {
      CellColor c{};
      f->GetBorderColor(c, int32_t(side.colourKey));
      colour = CellColorToColorRef(c);
      style = (b & side.dash) ? Qt::DashLine : (b & side.dot) ? Qt::DotLine : Qt::SolidLine;
      width = (b & side.width2) ? 2 : (b & side.width3) ? 3 : 1;
    }
    QPen pen(ColourOf(colour), width, style, Qt::FlatCap);
    p.setPen(pen);
    // 4. Two pixels inside the client rectangle.
    const int x1 = side.x1 ? right - kBorderInset : kBorderInset, y1 = side.y1 ? bottom - kBorderInset : kBorderInset;
    const int x2 = side.x2 ? right - kBorderInset : kBorderInset, y2 = side.y2 ? bottom - kBorderInset : kBorderInset;
    p.drawLine(x1, y1, x2, y2);
  }
}

// Starts from a cleared structure with cbSize set, so a null format still gives a usable one whose
// empty mask changes nothing when applied.
void CharFormatFromCellInfo(HWND window, const PWCellInfo* f, CHARFORMAT2W* out) {
  if (!out) return;
  // 1.
  *out = CHARFORMAT2W{};
  out->cbSize = sizeof(CHARFORMAT2W);
  if (!f) return;
  const uint32_t flags = f->GetFlags();
  // 2.
  if (flags & kCellInfoTextColor) {
    CellColor c{};
    f->GetTextColor(c);
    out->crTextColor = CellColorToColorRef(c) | kPaletteRelative;
    out->dwMask |= CFM_COLOR;
  }
  // 3.
  if (flags & kCellInfoFontSize) {
    const HDC dc = pwmessages::GetDC(window);
    out->yHeight = FontHeightToTwips(dc, f->GetFontSize(), f->GetFontStyle(), f->GetFontName());
    if (dc) pwmessages::ReleaseDC(window, dc);
    out->dwMask |= CFM_SIZE;
  }
  // 4.
  const char16_t* name = (flags & kCellInfoFontName) ? f->GetFontName() : nullptr;
  // The undecided name is recognised by its address, not by its characters, so a copy of that
  // string would count as a real face.
  if (name && name != CellUndecidedFontName()) {
    for (int i = 0; i < LF_FACESIZE - 1 && name[i]; ++i) out->szFaceName[i] = name[i];
    out->dwMask |= CFM_FACE;
  }
  // 5.
  if (!(flags & kCellInfoFontStyle)) return;
  const uint32_t style = uint32_t(f->GetFontStyle());
  for (int i = 0; i < 4; ++i) {
    // A mixed attribute stays out of the mask. Style 0x201 turns bold on, leaves italic undecided,
    // and turns underline and strikeout off by naming them in the mask without an effect bit.
    if (style & kCellStyleMixed[i]) continue;
    out->dwMask |= kStyleMasks[i];
    if (style & kStyleMasks[i]) out->dwEffects |= kStyleMasks[i];
  }
  out->bCharSet = BYTE(style >> 16);
  out->dwMask |= CFM_CHARSET;
}

// Reverse of CharFormatFromCellInfo. The style is written whatever the mask holds, so an empty
// mask stores 0xF00, all four mixed; size, face and colour keep their old values when the mask
// lacks them.
void CellInfoFromCharFormat(HWND window, const CHARFORMAT2W* format, PWCellInfo* cellFormat) {
  if (!format || !cellFormat) return;
  // 1.
  uint32_t style = 0;
  for (int i = 0; i < 4; ++i) {
    if (format->dwMask & kStyleMasks[i])
      style |= format->dwEffects & kStyleMasks[i];
    else
      style |= kCellStyleMixed[i];
  }
  if (format->dwMask & CFM_CHARSET) style |= uint32_t(format->bCharSet) << 16;
  cellFormat->SetFontStyle(int32_t(style));
  // 2.
  if ((format->dwMask & CFM_SIZE) && window && pwmessages::IsWindow(window)) {
    const HDC dc = pwmessages::GetDC(window);
    cellFormat->SetFontSize(int16_t(dc ? FontHeightFromCharFormat(dc, format, nullptr) : 0));
    if (dc) pwmessages::ReleaseDC(window, dc);
  }
  // 3.
  if (format->dwMask & CFM_FACE) {
    char16_t face[LF_FACESIZE] = {};
    std::copy(std::begin(format->szFaceName), std::end(format->szFaceName), face);
    // A source array filled to the end has no terminator, so the last place is forced to zero.
    face[LF_FACESIZE - 1] = u'\0';
    cellFormat->SetFontName(face);
  }
  if (format->dwMask & CFM_COLOR) cellFormat->SetTextColor(ColorRefToCellColor(format->crTextColor));
}

// Goes through whole points: 13 pixels at 96 dpi are 9.75, rounded to 10 points, or 200 twips.
LONG FontHeightToTwips(HDC dc, int pixels, int32_t, const char16_t*) { return LONG(MulDiv(pixels, 72, DpiY(dc)) * 20); }

int FontHeightFromCharFormat(HDC dc, const CHARFORMAT2W* format, int* internalLeading) {
  if (!format) return 0;
  const int dpi = DpiY(dc);
  // The way back from twips: 200 / 20 is 10 points, 13.3 pixels at 96 dpi, rounded to 13.
  const int height = MulDiv(format->yHeight / 20, dpi, 72);
  if (!internalLeading) return height;
  *internalLeading = 0;
  LOGFONTW lf{};
  // A negative lfHeight asks for the character height without internal leading; a positive one
  // would mean the whole cell.
  lf.lfHeight = -height;
  lf.lfWeight = (format->dwMask & CFM_BOLD) && (format->dwEffects & CFE_BOLD) ? 700 : 400;
  lf.lfItalic = (format->dwMask & CFM_ITALIC) && (format->dwEffects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (format->dwMask & CFM_UNDERLINE) && (format->dwEffects & CFE_UNDERLINE) ? 1 : 0;
  lf.lfCharSet = (format->dwMask & CFM_CHARSET) ? format->bCharSet : DEFAULT_CHARSET;
  std::copy(std::begin(format->szFaceName), std::end(format->szFaceName), lf.lfFaceName);
  lf.lfFaceName[LF_FACESIZE - 1] = u'\0';
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  if (!font) return height;
  if (dc) {
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) *internalLeading = tm.tmInternalLeading;
    SelectObject(dc, old);
  } else {
    TEXTMETRICW tm{};
    if (pwfonts::GetFontTextMetrics(font, &tm)) *internalLeading = tm.tmInternalLeading;
  }
  pwfonts::DeleteFont(font);
  return height;
}
