/*
 * Shows and picks a line dash kept in one byte, style in the low four bits and flags in the high
 * four. Pop-up cells know only the style, so TrackPopup strips the flags and puts them back, while
 * the button splits the byte in SetSelection and rejoins it in DropDown. DrawDashSample paints
 * both the cells and the button's face.
 */
#include "ui/format/dash_style_palette.h"

#include <memory>
#include <vector>

#include "core/core_vars.h"
#include "objects/gdiplus_objects.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdiplus/gdiplus.h"
#include "model/current_graphics.h"
#include "platform/resources/string_table.h"
#include "ui/format/pattern_palette.h"

namespace {

// The low word of the last entry equals the cell count of its mode, 16 in 0x10010 and 17 in
// 0x10011, so these lists change together with layout.count.
const std::vector<UINT> kPlainGroups{0x10010};
const std::vector<UINT> kOtherGroups{16, 0x10011};
const std::vector<UINT>& OtherTips() {
  static const std::vector<UINT> tips = [] {
    // Zero for the sixteen styles; the entry at 16 is also the cell's caption, since DrawCell
    // writes that item's tip text.
    std::vector<UINT> t(17, 0);
    t[16] = kDashOtherTip;
    return t;
  }();
  return tips;
}

}  // namespace

void CDashStylePalette::BuildItems(int mode) {
  SetBuildMode(mode);
  PaletteLayout layout;
  layout.count = mode == 0 ? 16 : 17;
  layout.columns = 2;
  layout.cellSize = SIZE{80, 20};
  layout.boundaries = mode == 0 ? &kPlainGroups : &kOtherGroups;
  layout.tipIds = mode == 0 ? nullptr : &OtherTips();
  Layout(layout);
  if (std::optional<QString> title = pwresources::LoadStringResource(int32_t(kDashPaletteTitle))) SetTitle(*title);
}

int CDashStylePalette::TrackPopup(CWnd* owner, POINT* at, int* selection) {
  // Tested before masking, which would turn -1 into 0xFF. With 0x25 the pop-up gets 5 while 0x20
  // is held back; choosing 9 gives 0x29, the other cell 0x20.
  int value = *selection == -1 ? -1 : (*selection & 0xFF);
  int flags = 0;
  if (value != -1) {
    flags = value & 0xF0;
    value &= 0xF;
  }
  const int result = CPaletteMenu::TrackPopup(owner, at, &value);
  if (result == otherCell_) value = 0;
  if (value != -1) value |= flags;
  *selection = value;
  return result;
}

void CDashStylePalette::DrawCell(HDC dc, int index, const RECT& inner) {
  if (index == otherCell_ && size_t(index) < Items().size()) {
    DrawPaletteTextCell(*this, dc, inner, Items()[size_t(index)].tip);
    return;
  }
  DrawDashSample(dc, index, inner);
}

void CDashStylePalette::DrawDashSample(HDC dc, int value, const RECT& rect) {
  const GrafPtr canvas = GetCurrentCanvasPort();
  if (!canvas || !dc) return;
  const CTabHandle table = pwdraw::GetDocColorTableForPort(canvas);
  if (!table) return;
  // Inside the palette's and the button's painting the surface over this context is already
  // current, and a second one on the same context cannot draw.
  std::unique_ptr<pwgdiplus::Graphics> local;
  pwgdiplus::Graphics* g = gCurrentGraphics;
  if (!g) {
    local.reset(pwgdiplus::Graphics::FromHDC(dc));
    g = local.get();
  }
  if (g->GetLastStatus() != pwgdiplus::Ok) return;
  // The surface may be the shared current one, so its modes are put back at the end even when no
  // pen was made.
  const pwgdiplus::SmoothingMode oldSmoothing = g->GetSmoothingMode();
  const pwgdiplus::CompositingQuality oldQuality = g->GetCompositingQuality();
  g->SetSmoothingMode(pwgdiplus::SmoothingModeAntiAlias);
  g->SetCompositingQuality(pwgdiplus::CompositingQualityHighQuality);
  pwgdiplus::GraphicsPath path;
  const float m = float(rect.top + rect.bottom) / 2.0f;
  path.AddLine(float(rect.left + 6), m, float(rect.right - 8), m);
  ObjectRecord blank{};
  auto* a = reinterpret_cast<ObjectAttributes*>(blank.attributes);
  a->linePattern = 3;
  a->lineColor = 1;
  a->lineBackColor = 0;
  a->lineWidth = 256;
  a->lineStyle = uint8_t(value);
  std::unique_ptr<pwgdiplus::Pen> pen(pwdraw::NewLineGdipPen(table, &blank, 1.0f, 0));
  if (pen) g->DrawPath(pen.get(), &path);
  g->SetSmoothingMode(oldSmoothing);
  g->SetCompositingQuality(oldQuality);
}

int CDashStyleButton::SetSelection(int value) {
  const int previous = CPaletteButton::SetSelection(value & 0xF);
  dashValue_ = value;
  return previous;
}

BOOL CDashStyleButton::DropDown(int mouseButton) {
  const BOOL result = CPaletteButton::DropDown(mouseButton);
  // The base was given the style alone, so the flags come from the old value: 0x43 with style 7
  // chosen becomes 0x47.
  dashValue_ = (dashValue_ & ~0xF) | selection_;
  return result;
}

void CDashStyleButton::DrawFace(HDC dc, const RECT& face) {
  pwpalette::FillSolidRect(dc, face, RGB(255, 255, 255));
  const RECT sample{face.left + 1, face.top + 2, face.right - 1, face.bottom - 1};
  palette_.DrawDashSample(dc, dashValue_, sample);
}
