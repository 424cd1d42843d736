/*
 * Shows a font's characters in a grid of cells and on the face of a button. The palette keeps the
 * whole grid in cache_, which painting copies and then frames; a change of font, drawing mode or
 * layout rebuilds it or sets cacheInvalid_ so that the next paint does. RebuildCache sends
 * PWM_DRAWSYMBOLGRID to the owner and fills the grid cell by cell when the answer is 0. The button
 * relays such messages to its own parent and asks it with PWM_DRAWSYMBOL for its face. Callers
 * deal in character codes and the cells in indices, kSymbolFirstCode apart.
 */
#include "ui/format/symbol_palette.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/pen_colour.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/fonts.h"
#include "toolbox/ports.h"
#include "ui/controls/tab_ctl.h"

namespace {

using namespace pwpalette;

constexpr UINT kIlcColor4 = 0x4;

const std::vector<UINT> kSymbolGroups{0x100E0};
const std::vector<UINT> kNoTips(size_t(kSymbolCellCount), 0);

RECT Deflated(RECT r, int l, int t, int rr, int b) { return RECT{r.left + l, r.top + t, r.right - rr, r.bottom - b}; }
RECT Deflated(RECT r, int d) { return Deflated(r, d, d, d, d); }
RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A one-pixel square on the rectangle.
void Square(HDC dc, const RECT& r, COLORREF colour) { Draw3dRect(dc, r, colour, colour); }

// bitmap copied from its origin into rect of dc.
void CopyBitmap(HDC dc, HBITMAP bitmap, const RECT& rect) {
  // The bitmap must not be selected into another context at this point, as GDI lets it sit in only
  // one at a time.
  const HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, rect.left, rect.top, Width(rect), Height(rect), memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

CImageList* gSymbolArrows = nullptr;  // made by the first button, kept for the run

void MakeSymbolArrows() {
  if (gSymbolArrows) return;
  gSymbolArrows = new CImageList;
  gSymbolArrows->Create(8, 4, kIlcColor4 | ILC_MASK, 3, 2);
  // Pixels of this grey become the mask, so the background shows through them.
  gSymbolArrows->Add(pwresources::LoadBitmapResource(int32_t(kSymbolArrowBitmap)), qRgb(192, 192, 192));
}


}  // namespace

// background is not carried over; SymbolBackground gives its colour separately. charSetWord lands
// in metricsFont, and size is cut to a byte.
SymbolSample ToSymbolSample(const SymbolSampleRequest& r) {
  SymbolSample s{};
  s.font = r.font;
  s.size = uint8_t(r.size);
  s.colour = r.colour;
  s.symbol = r.symbol;
  s.flags = r.flags;
  s.metricsFont = r.charSetWord;
  s.bitmap = r.bitmap;
  s.count = r.count;
  s.columns = r.columns;
  s.cell = r.cell;
  return s;
}

COLORREF SymbolBackground(const SymbolSampleRequest& r) { return r.background == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

// ---- the palette ----

CSymbolPalette::CSymbolPalette(int font, int) : fontNumber_(int16_t(font)) {}

CSymbolPalette::~CSymbolPalette() {
  // Destroying the window here, while the object is still a CSymbolPalette, lets its own
  // WM_DESTROY handling run. The rest serves a palette without a window, since BuildItems makes
  // the cell bitmap without one.
  DestroyWindow();
  ReleaseBitmaps();
  if (port_) pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port_));
  port_ = nullptr;
}

// The zeroed handles make a second call harmless and tell BuildItems and RebuildCache to create
// the bitmaps again.
void CSymbolPalette::ReleaseBitmaps() {
  if (cellBitmap_) DeleteObject(cellBitmap_);
  if (cache_) DeleteObject(cache_);
  cellBitmap_ = cache_ = 0;
}

void CSymbolPalette::BuildItems(int mode) {
  SetBuildMode(mode);
  PaletteLayout layout;
  layout.count = kSymbolCellCount;
  layout.columns = kSymbolColumns;
  layout.cellSize = SIZE{16, 16};
  layout.boundaries = &kSymbolGroups;
  layout.tipIds = &kNoTips;
  Layout(layout);
  // Kept across rebuilds until ReleaseBitmaps. A failure throws before the title and the cache
  // flag are set; the button's constructor reports it and throws it on.
  if (!cellBitmap_) {
    cellBitmap_ = CreateCompatibleBitmap(pwgdi::ScreenDC(), 16, 16);
    if (!cellBitmap_) AfxThrowResourceException();
  }
  if (std::optional<QString> title = pwresources::LoadStringResource(int32_t(kSymbolPaletteTitle))) SetTitle(*title);
  cacheInvalid_ = TRUE;
}

int CSymbolPalette::TrackPopup(CWnd* owner, POINT* at, int* code) {
  // Codes below the first one open on cell 0. The caller's code is replaced only when neither the
  // result nor the index is negative; otherwise it keeps the value it came with.
  int index = std::max(*code - kSymbolFirstCode, 0);
  const int r = CPaletteMenu::TrackPopup(owner, at, &index);
  if (r >= 0 && index >= 0) *code = index + kSymbolFirstCode;
  return r;
}

void CSymbolPalette::SetSymbolSet(int font, int charSetWord) {
  // Both sides are compared at the 16 bits they are stored in, or a larger number would look like
  // a change on every call. An unchanged set costs no rebuild, so DropDown can call this each
  // time.
  if (int16_t(font) == fontNumber_ && int16_t(charSetWord) == charSetWord_) return;
  fontNumber_ = int16_t(font);
  charSetWord_ = int16_t(charSetWord);
  CWnd owner;
  owner.m_hWnd = GetOwner();
  RebuildCacheFor(&owner);
}

BOOL CSymbolPalette::SetOwnerDrawn(CWnd* owner, BOOL flag) {
  const BOOL previous = ownerDrawn_;
  ownerDrawn_ = flag ? TRUE : FALSE;
  if (ownerDrawn_ != previous) {
    // Without a window RebuildCacheFor could only mark the cache; with one the grid is drawn in
    // the new mode right away.
    if (!IsWindow()) Create(QString(), QString(), 0, GetPaletteRect(), pwmessages::MainFrameWindow(), 0);
    RebuildCacheFor(owner);
  }
  return previous;
}

// Rebuilds at once when the window and its contexts are there, else leaves the work to the next
// paint through cacheInvalid_. The owner is set before RebuildCache, which sends its message to
// GetOwner.
void CSymbolPalette::RebuildCacheFor(CWnd* owner) {
  if (!IsWindow()) {
    cacheInvalid_ = TRUE;
    return;
  }
  const HDC client = pwmessages::GetDC(m_hWnd);
  const HDC memory = client ? CreateCompatibleDC(client) : 0;
  if (memory) {
    if (owner && owner->m_hWnd) SetOwner(owner->m_hWnd);
    RECT r{};
    pwmessages::GetClientRect(m_hWnd, &r);
    RebuildCache(client, memory, r);
    DeleteDC(memory);
  } else {
    cacheInvalid_ = TRUE;
  }
  if (client) pwmessages::ReleaseDC(m_hWnd, client);
}

// The first cell moved to 0,0, so right and bottom double as width and height; GridRect relies on
// that.
RECT CSymbolPalette::CellAtOrigin() const {
  if (Items().empty()) return RECT{0, 0, 0, 0};
  const RECT& c = Items()[0].rect;
  return RECT{0, 0, Width(c), Height(c)};
}

RECT CSymbolPalette::GridRect() const {
  const RECT cell = CellAtOrigin();
  // The height is a cell's height times the number of rows, count over columns, with the cells
  // taken to touch each other.
  return RECT{0, 0, kSymbolColumns * cell.right, cell.bottom * kSymbolCellCount / kSymbolColumns};
}

SymbolSampleRequest CSymbolPalette::Request(int16_t code) const {
  SymbolSampleRequest r{};
  r.font = fontNumber_;
  r.size = int8_t(textSize_);
  r.colour = 1;
  r.symbol = code;
  r.flags = ownerDrawn_ ? kSymbolDrawAsPlotSymbol : 0;
  r.background = 0;
  r.charSetWord = charSetWord_;
  return r;
}

void CSymbolPalette::RebuildCache(HDC target, HDC memory, const RECT& client) {
  ++cacheBuilds_;
  // 1.
  SymbolSampleRequest request = Request(kSymbolFirstCode);
  request.count = kSymbolCellCount;
  request.columns = kSymbolColumns;
  request.cell = CellAtOrigin();
  // 2.
  RECT grid = GridRect();
  // 3.
  if (!cache_) {
    // Later rebuilds reuse the bitmap at this size. When it cannot be made, the function leaves
    // before cacheInvalid_ is cleared, so a cache marked out of date stays marked for the next
    // paint.
    cache_ = CreateCompatibleBitmap(target, Width(grid), Height(grid));
    if (!cache_) return;
  }
  // 4.
  request.bitmap = cache_;
  // The bitmap is selected only for the white fill and is out of memory again before the request
  // goes off, so that the owner can select it into a context of its own.
  const HGDIOBJ old = SelectObject(memory, cache_);
  FillSolidRect(memory, client, RGB(255, 255, 255));
  SelectObject(memory, old);
  // 5.
  const HWND owner = GetOwner();
  const LRESULT drawn = pwmessages::IsWindow(owner)
                            ? pwmessages::SendMessage(owner, PWM_DRAWSYMBOLGRID, WPARAM(&request), LPARAM(&grid))
                            : 0;
  if (drawn == 0) {
    const HGDIOBJ kept = SelectObject(memory, cache_);
    FillSolidRect(memory, grid, RGB(255, 255, 255));
    // Makes DrawFontCharacter write into memory when it has a font; its other way draws through
    // port_, which belongs to the window, not to the cache.
    drawingCache_ = TRUE;
    const RECT& first = Items()[0].rect;
    // Moves the cells so that the first starts at 0,0, then takes off the pixel where DrawItem
    // puts its frame. With the first cell at 2,3, a cell from 20,3 to 38,21 becomes 18,0 to 36,18
    // and is drawn in 19,1 to 35,17.
    for (int i = 0; i < GetItemCount(); ++i)
      DrawCell(memory, i, Deflated(Offset(Items()[size_t(i)].rect, -first.left, -first.top), 1));
    drawingCache_ = FALSE;
    SelectObject(memory, kept);
  }
  // 6.
  cacheInvalid_ = FALSE;
}

void CSymbolPalette::DrawCell(HDC dc, int index, const RECT& rect) {
  const int code = index + kSymbolFirstCode;
  // 1.
  if (ownerDrawn_) {
    // The owner draws into the one cell bitmap shared by the cells, and rect gets a copy only on a
    // non-zero answer. Otherwise the cell stays as it was; there is no fall back to the font
    // character.
    SymbolSampleRequest request = Request(int16_t(code));
    request.flags = kSymbolDrawAsPlotSymbol;
    request.bitmap = cellBitmap_;
    RECT target = rect;
    const HWND owner = GetOwner();
    if (pwmessages::IsWindow(owner) &&
        pwmessages::SendMessage(owner, PWM_DRAWSYMBOL, WPARAM(&request), LPARAM(&target)) != 0)
      CopyBitmap(dc, cellBitmap_, rect);
    return;
  }
  // 2.
  DrawFontCharacter(dc, code, rect);
}

// Measures one character and centres it in rect. The current port is shared state: it is saved
// first and restored last, after the font and pen have been reset.
void CSymbolPalette::DrawFontCharacter(HDC dc, int code, const RECT& rect) {
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  if (port_) pwml_MacSetPort(port_);
  pwml_TextFont(fontNumber_);
  pwml_TextSize(int16_t(textSize_));
  // The Toolbox answers fixed metrics without a drawing host: the character is measured in the
  // port's font, as the text layer does.
  const HFONT font = HFONT(uintptr_t(pwml_GetPortHFONT(port_)));
  const char16_t ch = char16_t(code);
  int width = pwml_CharWidth(int16_t(code)), ascent = 0, lineHeight = 0;
  if (font && dc) {
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(&ch), 1, &extent);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, oldFont);
    width = extent.cx;
    ascent = tm.tmAscent;
    lineHeight = tm.tmAscent + tm.tmDescent;
  } else {
    FontInfo info{};
    pwml_GetFontInfo(&info);
    ascent = info.ascent;
    lineHeight = info.ascent + info.descent;
  }
  if (width != 0) {
    // y is the baseline. In a cell from 19,1 to 35,17, a character 8 wide with ascent 12 and
    // descent 3 starts at 19 + 4 = 23, on the baseline 1 + (16 - 15) / 2 + 12 = 13. A character of
    // no width is skipped and its cell not erased.
    const int x = rect.left + (Width(rect) - width) / 2;
    const int y = rect.top + (Height(rect) - lineHeight) / 2 + ascent;
    if (drawingCache_ && font && dc) {
      FillSolidRect(dc, rect, RGB(255, 255, 255));
      const HGDIOBJ oldFont = SelectObject(dc, font);
      const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      // With the default top alignment the character would sit lower by its ascent.
      const UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
      TextOutW(dc, x, y, reinterpret_cast<const WCHAR*>(&ch), 1);
      SetTextAlign(dc, oldAlign);
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldText);
      SelectObject(dc, oldFont);
    } else if (port_) {
      const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
      pwml_RGBForeColor(&black);
      pwml_RGBBackColor(&white);
      const Rect r{int16_t(rect.top), int16_t(rect.left), int16_t(rect.bottom), int16_t(rect.right)};
      pwml_EraseRect(&r);
      pwml_MoveTo(int16_t(x), int16_t(y));
      pwml_DrawChar(int16_t(code));
    }
  }
  // The font fetched from the port is deleted on each call; by now it is no longer selected into
  // dc.
  if (font) DeleteObject(font);
  pwml_TextFont(0);
  PenNormalAndColors();
  pwml_MacSetPort(saved);
}

// Moves the frame from cell previous to cell index; -1 for either leaves out that half. White
// removes an old frame, but the selected cell gets its shadow square back while pendingSelection_
// still names it.
void CSymbolPalette::DrawItem(HDC dc, int previous, int index, int frameMode) {
  using pwscreen::GetSysColor;
  if (index < -1 || index >= GetItemCount() || !dc) return;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  if (previous >= 0 && previous < GetItemCount()) {
    const bool keptSelection = previous == selected_ && pendingSelection_ == selected_;
    Square(dc, Items()[size_t(previous)].rect, keptSelection ? shadow : RGB(255, 255, 255));
  }
  if (index < 0) return;
  const RECT& r = Items()[size_t(index)].rect;
  switch (frameMode) {
    case 1: Square(dc, r, shadow); break;
    case 2: Square(dc, r, RGB(0, 0, 0)); break;
    case 3: {
      // Two nested lines with shadow and light swapped make a groove.
      const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
      Draw3dRect(dc, r, shadow, light);
      Draw3dRect(dc, Deflated(r, 1), light, shadow);
      break;
    }
    default: break;
  }
}

void CSymbolPalette::OnPaintSymbols() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    if (cacheInvalid_) {
      if (const HDC memory = CreateCompatibleDC(dc)) {
        RECT client{};
        pwmessages::GetClientRect(m_hWnd, &client);
        RebuildCache(dc, memory, client);
        DeleteDC(memory);
      }
    }
    // cache_ is still 0 when the rebuild could not create it; then only the selection's frame is
    // drawn.
    if (cache_ && !Items().empty()) {
      const RECT grid = GridRect();
      const RECT& first = Items()[0].rect;
      // The cache begins at the first cell, not at the client's corner. The frame has to follow
      // the copy, which would wipe it out.
      CopyBitmap(dc, cache_, Offset(grid, first.left, first.top));
    }
    DrawItem(dc, -1, selected_, 1);
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

LRESULT CSymbolPalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT r = CPaletteMenu::WindowProc(message, wParam, lParam);
      if (!port_) port_ = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(m_hWnd)), nullptr, 2);
      // An answer of -1 to WM_CREATE makes the creation of the window fail, so no palette window
      // stays up without a port.
      return port_ ? r : -1;
    }
    case WM_DESTROY:
      if (port_) pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port_));
      port_ = nullptr;
      ReleaseBitmaps();
      // The cell bitmap comes back with the next build; the cache at the next paint.
      cacheInvalid_ = TRUE;
      return CPaletteMenu::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT client{};
      pwmessages::GetClientRect(m_hWnd, &client);
      if (HDC dc = HDC(wParam)) FillSolidRect(dc, client, RGB(255, 255, 255));
      return TRUE;
    }
    case WM_PAINT: OnPaintSymbols(); return 0;
    default: return CPaletteMenu::WindowProc(message, wParam, lParam);
  }
}

// ---- the button ----

const CImageList& CSymbolButton::SymbolArrowImages() {
  MakeSymbolArrows();
  return *gSymbolArrows;
}

CSymbolButton::CSymbolButton() {
  selection_ = 0;
  MakeSymbolArrows();
  try {
    symbolPalette_ = new CSymbolPalette(fontNumber_, charSetWord_);
    symbolPalette_->BuildItems(0);
  } catch (const CException& e) {
    // Reported here and thrown on, so the caller does not get a button without a palette.
    pwtabs::ReportClassLibraryError(e, 0);
    throw;
  }
}

CSymbolButton::~CSymbolButton() {
  OnDestroyButton();
  DestroyWindow();
}

// Can run twice, from the destructor and from WM_DESTROY, so each handle and pointer is cleared as
// it goes. Methods called afterwards find symbolPalette_ null and test for it.
void CSymbolButton::OnDestroyButton() {
  if (faceBitmap_) DeleteObject(faceBitmap_);
  faceBitmap_ = 0;
  if (symbolPalette_) {
    symbolPalette_->DestroyWindow();
    delete symbolPalette_;
    symbolPalette_ = nullptr;
  }
  palette_ = nullptr;
}

// -1 is accepted and leaves the face empty. A code out of range changes nothing, and the answer is
// the current code in either case, so the caller cannot tell from it.
int CSymbolButton::SetSelection(int code) {
  const int previous = selection_;
  if (code < -1 || code > 255) return previous;
  selection_ = code;
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return previous;
}

// The face is drawn from the button's own copies and the pop-up from the palette's, so both are
// set.
void CSymbolButton::SetSymbolFont(int font, int charSetWord) {
  fontNumber_ = int16_t(font);
  charSetWord_ = int16_t(charSetWord);
  if (symbolPalette_) symbolPalette_->SetSymbolSet(font, charSetWord);
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// The button goes along as owner, so the palette's drawing messages arrive in this WindowProc.
BOOL CSymbolButton::SetBuiltIn(BOOL on) { return symbolPalette_ ? symbolPalette_->SetOwnerDrawn(this, on) : 0; }

// The palette's constructor ignores the character set word it is given, so the pair is handed over
// here before the pop-up opens.
BOOL CSymbolButton::DropDown(int mouseButton) {
  // 1.
  if (!symbolPalette_) return FALSE;
  // 2.
  symbolPalette_->SetSymbolSet(fontNumber_, charSetWord_);
  // 3. to 8.: the palette button's drop-down; the palette turns codes into cells and back.
  return CPaletteButton::DropDown(mouseButton);
}

void CSymbolButton::MakeFace() {
  // The face's place and bitmap are worked out at the first paint and kept until OnDestroyButton.
  if (faceBitmap_) return;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  // The wide right margin is for the arrow. With a frame of its own and a client of 40 by 20, the
  // face is 4,3 to 26,17 and the bitmap, one pixel in on each side, 20 by 12.
  if (OwnFrame() != 0)
    faceRect_ = Deflated(client, 4, 3, 14, 3);
  else if (Window().ExStyle() & kWsExDlgModalFrame)
    faceRect_ = Deflated(client, 2, 2, 10, 2);
  else
    faceRect_ = Deflated(client, 2, 2, 12, 2);
  const RECT inner = Deflated(faceRect_, 1);
  faceBitmap_ = CreateCompatibleBitmap(pwgdi::ScreenDC(), std::max(Width(inner), 1), std::max(Height(inner), 1));
  if (!faceBitmap_) AfxThrowResourceException();
}

// The parent draws into faceBitmap_, which is copied only on a non-zero answer; otherwise the
// white box from OnPaintButton remains.
void CSymbolButton::DrawFace(HDC dc, const RECT& r) {
  SymbolSampleRequest request{};
  request.font = fontNumber_;
  request.size = 10;
  request.colour = 1;
  request.symbol = int16_t(selection_);
  request.flags = symbolPalette_ && symbolPalette_->IsOwnerDrawn() ? kSymbolDrawAsPlotSymbol : 0;
  request.background = 0;
  request.charSetWord = charSetWord_;
  request.bitmap = faceBitmap_;
  RECT target = r;
  const HWND parent = pwmessages::GetParent(m_hWnd);
  if (pwmessages::IsWindow(parent) &&
      pwmessages::SendMessage(parent, PWM_DRAWSYMBOL, WPARAM(&request), LPARAM(&target)) != 0)
    CopyBitmap(dc, faceBitmap_, r);
}

void CSymbolButton::OnPaintButton() {
  using pwscreen::GetSysColor;
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    MakeFace();
    auto box = [&](COLORREF fill, COLORREF line) {
      HBRUSH brush = CreateSolidBrush(fill);
      HPEN pen = CreatePen(PS_SOLID, 1, line);
      const HGDIOBJ oldBrush = SelectObject(dc, brush);
      const HGDIOBJ oldPen = SelectObject(dc, pen);
      Rectangle(dc, faceRect_.left, faceRect_.top, faceRect_.right, faceRect_.bottom);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      DeleteObject(brush);
    };
    // 1.
    box(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
    // 2.
    if (IsWindowEnabled()) {
      // Covers the first box, which is all a disabled button shows.
      box(RGB(255, 255, 255), IsFocused() ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
      const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      const RECT r = Deflated(faceRect_, 1);
      // Image 1 is used while the pop-up is down, else image 0. In the 40 by 20 client with its
      // own frame, r is 5,4 to 25,16, so the arrow starts at 28,8 and spans 28 to 36, the column
      // OnEraseArrowColumn clears.
      DrawListImage(dc, SymbolArrowImages(), Dropped(), POINT{r.right + 3, r.top + Height(r) / 2 - 2});
      SetBkColor(dc, oldBk);
      // 3. The face shows the symbol at its own size, whatever the canvas's zoom.
      CPWCanvas* canvas = GetCurrentCanvas();
      if (selection_ >= 0 && canvas) {
        const Handle record = GetPortWindowRecord(canvas->GetPort());
        int16_t numerator = 1, denominator = 1;
        if (record && *record) {
          auto* w = reinterpret_cast<WindowRecord*>(*record);
          numerator = w->zoomNumerator;
          denominator = w->zoomDenominator;
          w->zoomNumerator = w->zoomDenominator = 1;
        }
        DrawFace(dc, r);
        // The record is reached through its handle again because its block may have moved while
        // the parent was drawing, which would leave the earlier pointer stale.
        if (record && *record) {
          auto* w = reinterpret_cast<WindowRecord*>(*record);
          w->zoomNumerator = numerator;
          w->zoomDenominator = denominator;
        }
      }
    }
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

// Clears just the strip under the arrow, since OnPaintButton fills the face itself. TRUE tells the
// system that the erasing is done.
BOOL CSymbolButton::OnEraseArrowColumn(HDC dc) {
  if (!dc) return TRUE;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  RECT column = client;
  if (OwnFrame() != 0) {
    column.left = client.right - 12;
    column.right = client.right - 4;
  } else {
    const int extra = (Window().ExStyle() & kWsExDlgModalFrame) ? 1 : 0;
    column.left = client.right - 10 + extra;
    column.right = client.right - 2 + extra;
  }
  column.top += 2;
  column.bottom -= 2;
  FillSolidRect(dc, column, pwscreen::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CSymbolButton::OnNcPaintButton() {
  // A disabled button of its own frame is drawn in shadow only; every other state as the
  // palette button draws it.
  if (IsWindowEnabled() || OwnFrame() != 1) {
    // Called on the base class by name; through the virtual WindowProc the message would come
    // straight back here.
    CPaletteButton::WindowProc(WM_NCPAINT, 0, 0);
    return;
  }
  using pwscreen::GetSysColor;
  HDC dc = Window().GetWindowDC();
  if (!dc) return;
  const FrameInsets in = Window().Insets();
  const RECT& f = FrameRect();
  // Shifts the frame from client to window coordinates, so the left and top insets move both
  // corners.
  const RECT r{f.left + in.left, f.top + in.top, f.right + in.left, f.bottom + in.top};
  Draw3dRect(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  Draw3dRect(dc, Deflated(r, 1), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  Window().ReleaseWindowDC(dc);
}

LRESULT CSymbolButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // The base class goes first, while the palette still exists; OnDestroyButton then deletes
      // it.
      CPaletteButton::WindowProc(message, wParam, lParam);
      OnDestroyButton();
      return 0;
    case WM_PAINT: OnPaintButton(); return 0;
    case WM_ERASEBKGND: return OnEraseArrowColumn(HDC(wParam));
    case WM_NCPAINT: OnNcPaintButton(); return 0;
    case PWM_DRAWSYMBOL:
    case PWM_DRAWSYMBOLGRID: {
      // The parent's answer goes back to the palette unchanged. Without a parent the 0 makes it
      // draw the grid cell by cell.
      const HWND parent = pwmessages::GetParent(m_hWnd);
      return pwmessages::IsWindow(parent) ? pwmessages::SendMessage(parent, message, wParam, lParam) : 0;
    }
    default: return CPaletteButton::WindowProc(message, wParam, lParam);
  }
}
