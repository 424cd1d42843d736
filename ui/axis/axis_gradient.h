#pragma once
// The "グラデーションの色" page of charts that show values by colour: the colours of the lowest
// and highest value of the first gradient, an optional second gradient above it (its lowest
// colour, the colour at the boundary and the boundary's value), the colours below and above the
// range, and a preview of each gradient drawn by the object fill renderer through the page's own
// drawing port.
#include <cstdint>

#include <QImage>

#include "platform/gdi/gdi_types.h"
#include "toolbox/palettes.h"
#include "toolbox/pwml.h"
#include "ui/axis/axis_page.h"
#include "ui/colour/color_button.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/format/palette_window.h"

class CAxisColorGradient : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisColorGradient)
  static constexpr UINT kTemplateId = 217;
  enum : int {
    kIdFirstFrame = 1562, kIdFirstPreview = 1604, kIdHighestLabel = 1574, kIdHighest = 1565, kIdLowestLabel = 1575,
    kIdLowest = 1566, kIdOutsideGroup = 1564, kIdAboveLabel = 1576, kIdAbove = 1567, kIdBelowLabel = 1577,
    kIdBelow = 1568, kIdSecondFrame = 1563, kIdSecond = 1561, kIdSecondPreview = 1605, kIdBoundaryLabel = 1573,
    kIdBoundary = 1570, kIdSecondLowestLabel = 1328, kIdSecondLowest = 1569, kIdValueLabel = 1572, kIdValue = 1571,
  };
  // The colour gradient record's places.
  enum : int {
    kAtFlags = 0, kAtLowest = 4, kAtHighest = 6, kAtSecondLowest = 8, kAtBoundary = 10, kAtValue = 16,
    kAtBelow = 26, kAtAbove = 28,
  };

  CAxisColorGradient();
  ~CAxisColorGradient() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void EnableSecondGradient(BOOL enable);
  // Fills preview 1 or 2 on the context of the page's backdrop.
  void DrawGradientPreview(int preview, HDC dc);
  void MakeGdiPalette();

  CColorButton& Button(int id);
  const uint8_t* PreviewBlock(int preview) const { return m_blocks[preview == 2 ? 1 : 0]; }
  RECT PreviewRect(int preview) const { return m_previews[preview == 2 ? 1 : 0]; }
  GrafPtr Port() const { return m_port; }
  PaletteHandle ToolboxPalette() const { return m_palette; }
  HPALETTE GdiPalette() const { return m_gdiPalette; }
  // What the page shows behind its controls: frames and previews.
  QImage BackdropImage() const { return m_backdrop.WindowImage(); }

  static void RegisterTemplate();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The index of a colour in the colour table of the canvas of the sheet's view (-1 for none).
  virtual int32_t ColorIndexOf(uint32_t rgb);

 private:
  static LRESULT BackdropProc(CAxisColorGradient* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void MakePort();
  void DestroyPort();
  void BuildPalettes();
  void PaintBackdrop(HDC dc);
  LRESULT OnColorPicked(const COLORREF* colour, int id);
  void OnSecond();
  void CommitValue();
  void InvalidatePreviews();
  void OpenButton(int id);

  ChartAttrRequest* m_pMain = nullptr;
  GrafPtr m_port = nullptr;
  PaletteHandle m_palette = nullptr;
  HPALETTE m_gdiPalette = 0;
  RECT m_frames[4] = {};  // 1562, 1563, 1604, 1605
  RECT m_previews[2] = {};
  uint8_t m_blocks[2][32] = {};
  CColorButton m_buttons[6];
  pwpalette::FramedWindow m_backdrop;
};
