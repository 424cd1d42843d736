/*
 * Draws a pop-up of pattern swatches and the button that opens it, filling both through
 * FillRectWithPatternGdip. Cells count from 0 and patterns from 1, so TrackPopup and DrawCell
 * shift by one between them. Palette and button each hold a port tied to their window, made after
 * the base class has handled WM_CREATE and given back at WM_DESTROY or else in the destructor. The
 * button's colours, alpha and selection are plain state read by the next DrawFace, so a change to
 * them ends in Invalidate.
 */
#include "ui/format/pattern_palette.h"

#include <vector>

#include "objects/gdiplus_objects.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "toolbox/ports.h"

namespace {

const std::vector<UINT> kPatternGroups{1, 0x10002, 3, 0, 0x1003E};

// One tip id for each of the 63 cells, 0 past the first three. It is static because BuildItems
// hands its address to the layout.
const std::vector<UINT>& PatternTips() {
  static const std::vector<UINT> tips = [] {
    std::vector<UINT> t(63, 0);
    t[0] = 4250;
    t[1] = 4258;
    t[2] = 4266;
    return t;
  }();
  return tips;
}

GrafPtr PortOfWindow(HWND hwnd) {
  return hwnd ? pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(hwnd)), nullptr, 2) : nullptr;
}

// Clears the caller's pointer, so the destructor does nothing once WM_DESTROY has been here.
void DisposePort(GrafPtr* port) {
  if (!*port) return;
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(*port));
  *port = nullptr;
}

}  // namespace

void DrawPaletteTextCell(CPaletteMenu& palette, HDC dc, const RECT& inner, const QString& tip) {
  if (!dc) return;
  const qsizetype feed = tip.indexOf(QLatin1Char('\n'));
  const std::u16string label = (feed < 0 ? tip : tip.left(feed)).toStdU16String();
  const HGDIOBJ oldFont = SelectObject(dc, palette.GetPaletteFont());
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(label.c_str()), int(label.size()), &size);
  // Half the spare room goes on each side: a label 30 wide in a cell 40 wide starts 5 in.
  const int x = inner.left + (inner.right - inner.left - size.cx) / 2;
  const int y = inner.top + (inner.bottom - inner.top - size.cy) / 2;
  TextOutW(dc, x, y, reinterpret_cast<const WCHAR*>(label.c_str()), int(label.size()));
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
  SelectObject(dc, oldFont);
}

CPatternPalette::~CPatternPalette() { DisposePort(&port_); }

void CPatternPalette::BuildItems(int mode) {
  SetBuildMode(mode);
  PaletteLayout layout;
  layout.count = patternCount_;
  layout.columns = 6;
  layout.cellSize = SIZE{20, 20};
  layout.boundaries = &kPatternGroups;
  layout.tipIds = &PatternTips();
  Layout(layout);
  if (std::optional<QString> title = pwresources::LoadStringResource(int32_t(kPatternPaletteTitle))) SetTitle(*title);
}

int CPatternPalette::TrackPopup(CWnd* owner, POINT* at, int* selection) {
  // Pattern 5 opens on cell 4. 0 becomes cell -1, and a -1 coming back turns into 0 again.
  int cell = *selection - 1;
  const int result = CPaletteMenu::TrackPopup(owner, at, &cell);
  *selection = cell + 1;
  return result;
}

void CPatternPalette::DrawCell(HDC dc, int index, const RECT& inner) {
  if (index < 0 || size_t(index) >= Items().size()) return;
  if (index < firstPatternCell_) {
    DrawPaletteTextCell(*this, dc, inner, Items()[size_t(index)].tip);
    return;
  }
  const RECT swatch{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  const Rect r{int16_t(swatch.top), int16_t(swatch.left), int16_t(swatch.bottom), int16_t(swatch.right)};
  // Cell 3 takes pattern 4. The fill is not given dc, so it comes ahead of the test for it.
  pwdraw::FillRectWithPatternGdip(nullptr, nullptr, int16_t(index + 1), &r, 0, 1, 255);
  if (!dc) return;
  using pwscreen::GetSysColor;
  if (index == selected_) {
    // The dark line covers the swatch's outermost pixels and leaves the one-pixel ring around it
    // for the sunken edge.
    pwpalette::Draw3dRect(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    pwpalette::Draw3dRect(dc, swatch, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
  } else {
    pwpalette::Draw3dRect(dc, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
  }
}

LRESULT CPatternPalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const LRESULT r = CPaletteMenu::WindowProc(message, wParam, lParam);
    if (!port_) port_ = PortOfWindow(m_hWnd);
    return r;
  }
  // The port goes before the base class handles the message, while its window still exists.
  if (message == WM_DESTROY) DisposePort(&port_);
  return CPaletteMenu::WindowProc(message, wParam, lParam);
}

CPatternButton::~CPatternButton() { DisposePort(&port_); }

void CPatternButton::MakePort() {
  if (!port_) port_ = PortOfWindow(m_hWnd);
}

void CPatternButton::Invalidate() {
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void CPatternButton::DrawFace(HDC, const RECT& face) {
  MakePort();
  const Rect r{int16_t(face.top), int16_t(face.left), int16_t(face.bottom), int16_t(face.right)};
  pwdraw::FillRectWithPatternGdip(nullptr, nullptr, int16_t(GetSelection()), &r, foreColor_, backColor_, alpha_);
}

int CPatternButton::SetSelection(int pattern) {
  // The palette is built first because its item count is the upper bound: with 63 cells, 63 is
  // kept while 64 and -1 become 0.
  EnsurePaletteBuilt();
  const int previous = selection_;
  selection_ = (pattern < 0 || pattern > palette_.GetItemCount()) ? 0 : pattern;
  Invalidate();
  return previous;
}

void CPatternButton::SetPatternColor(int colourIndex, BOOL foreground) {
  (foreground ? foreColor_ : backColor_) = colourIndex;
  Invalidate();
}

void CPatternButton::SetPatternTransparency(int percent) {
  // 0 percent gives 255, 50 gives 50 * 255 / 100 = 127 and 100 gives 0.
  const uint8_t alpha = uint8_t((100 - (percent & 0xFF)) * 255 / 100);
  if (alpha == alpha_) return;
  alpha_ = alpha;
  Invalidate();
}

LRESULT CPatternButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const LRESULT r = CPaletteButton::WindowProc(message, wParam, lParam);
    MakePort();
    return r;
  }
  if (message == WM_DESTROY) DisposePort(&port_);
  return CPaletteButton::WindowProc(message, wParam, lParam);
}
