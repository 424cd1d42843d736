/*
 * Declares five pages that share one shape: each derives from COptionsPageBase, names its controls
 * by id and overrides the hooks for data exchange, start-up, commands and apply. The public
 * members carry the values being edited, so code outside a page can fill and read them. The
 * private base members give each of those values a second slot, which TakeBaselines is there to
 * fill, so an edited value can be compared with its starting one. Pages with spins or a slider
 * also override the notify or scroll hooks.
 */
#pragma once
// The bubble, contour and grid pages of the 2D options sheet.
#include <cstdint>

#include "ui/dialogs/options_page_base.h"

inline constexpr UINT kBubblePageId = 420;
inline constexpr UINT kContourGeneralPageId = 418;
inline constexpr UINT kContourAppearancePageId = 419;
inline constexpr UINT kGridGeneralPageId = 430;
inline constexpr UINT kGridVectorPageId = 406;

// Control ids shared by several pages.
inline constexpr int kIdDataOnly = 2313;

// The page templates; made once, on the first page's construction.
void RegisterTwoDOptionsTemplates();

class C2DOptBubble : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptBubble)
  static constexpr int kIdSwapAxes = 1995;
  static constexpr int kIdExcludeOutside = 1989;
  static constexpr int kIdValueDirection = 1997;
  static constexpr int kIdCategoryDirection = 1996;
  C2DOptBubble();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSwapAxes();
  void OnValueChanged();

  // Check values are int rather than bool because DDX_Check binds to an int reference.
  int m_bSwapAxes = 0;
  int m_bExcludeOutside = 0;

 protected:
  void TakeBaselines() override;

 private:
  int swapAxesBase_ = 0;
  int excludeOutsideBase_ = 0;
};

class C2DOptContourGeneral : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptContourGeneral)
  static constexpr int kIdSquareGrid = 1874;
  static constexpr int kIdTransparent = 1873;
  static constexpr int kIdExcludeOutside = 1875;
  static constexpr int kIdTriangles = 1876;
  static constexpr int kIdShowSymbols = 1877;
  static constexpr int kIdElementGroup = 1919;
  C2DOptContourGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();
  // Only stores the flag. No control is touched here, so a call has no visible effect by itself.
  void SetShowElementOptions(bool show) { m_bShowElementOptions = show; }

  int m_bSquareGrid = 0;
  int m_bTransparent = 0;
  int m_bExcludeOutside = 0;
  int m_bTriangles = 0;
  int m_bShowSymbols = 0;
  int m_bDataOnly = 0;
  bool m_bShowElementOptions = false;

 protected:
  void TakeBaselines() override;

 private:
  // One slot for each int value above, six in all; m_bShowElementOptions has no slot, so it is not
  // an edited value.
  int base_[6] = {};
};

class C2DOptContourAppearance : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptContourAppearance)
  static constexpr int kIdLabels = 1879;
  static constexpr int kIdRotationText = 1738;
  static constexpr int kIdRotation = 1880;
  static constexpr int kIdSpacingText = 1739;
  static constexpr int kIdSpacing = 1881;
  static constexpr int kIdSpacingSpin = 1882;
  static constexpr int kIdDepressionTicks = 1883;
  static constexpr int kIdTickLengthText = 1719;
  static constexpr int kIdTickLength = 1884;
  static constexpr int kIdTickLengthSpin = 1885;
  static constexpr int kIdTickIntervalText = 1720;
  static constexpr int kIdTickInterval = 1886;
  static constexpr int kIdTickIntervalSpin = 1887;
  static constexpr int kMaxTickLength = 50;
  // An eighth is exact in binary floating point, so repeated steps do not drift: eight steps from
  // 0 give exactly 1.0.
  static constexpr double kTickIntervalStep = 0.125;
  C2DOptContourAppearance();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnValueChanged();

  int m_bContourLabels = 0;
  // Starts at -1, outside the valid indexes, because 0 would already name the first choice.
  // rotationBase_ starts the same way, so the pair is equal from construction.
  int m_nLabelRotation = -1;
  int m_nLabelSpacing = 0;
  int m_bDepressionTicks = 0;
  int m_nTickLength = 0;
  double m_dTickInterval = 0;

 protected:
  void TakeBaselines() override;

 private:
  int labelsBase_ = 0;
  int rotationBase_ = -1;
  int spacingBase_ = 0;
  int depressionBase_ = 0;
  int tickLengthBase_ = 0;
  // Must stay a double like the value it mirrors; an int would cut an interval of 0.125 down to 0.
  double tickIntervalBase_ = 0;
};

class C2DOptGridGeneral : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptGridGeneral)
  static constexpr int kIdTransparent = 1959;
  static constexpr int kIdSquareGrid = 1958;
  C2DOptGridGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_bTransparent = 0;
  int m_bSquareGrid = 0;
  int m_bDataOnly = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base_[3] = {};
};

class C2DOptGridVector : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptGridVector)
  static constexpr int kIdLength = 1960;
  static constexpr int kIdLengthSpin = 1961;
  static constexpr int kIdPivot = 1963;
  static constexpr int kIdAngle = 1968;
  static constexpr int kIdSlider = 1965;
  static constexpr int kIdClockwise = 1972;
  static constexpr int kIdCounterClockwise = 1973;
  C2DOptGridVector();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Of the pages declared here, this is the only one that takes scroll messages.
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  void OnValueChanged();

  int m_nLength = 0;
  int m_nPivot = -1;
  int m_nAngle = 0;
  int m_nDirection = 0;

 protected:
  void TakeBaselines() override;

 private:
  bool m_bReady = false;
  // Slots for length, pivot, angle and direction. The starting values repeat the member defaults,
  // including -1 for the pivot, so an untouched page shows no difference. Change a default above
  // and its slot here together.
  int base_[4] = {0, -1, 0, 0};
};
