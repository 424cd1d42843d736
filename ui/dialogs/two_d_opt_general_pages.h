/*
 * Declares the 2D sheet's general, quality-control general, control-limit and orientation pages,
 * with their control ids, values and baselines. The public members are meant to be filled before
 * the page opens, since OnInitDialog displays them and takes the baselines from them. After that
 * the change handlers compare the two sets, and OnApply passes the page to the sheet.
 */
#pragma once
// The general, quality-control general, control-limit and orientation pages of the 2D options
// sheet.
#include <cstdint>

#include "ui/dialogs/options_page_base.h"

// The same id goes to RegisterPage and to the page's constructor; it is what ties a page object to
// its template.
inline constexpr UINT kGeneralPageId = 400;
inline constexpr UINT kOrientationPageId = 407;
inline constexpr UINT kGeneralQCPageId = 412;
inline constexpr UINT kControlLimitsPageId = 414;

void RegisterTwoDGeneralTemplates();

class C2dOptGeneral : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2dOptGeneral)
  static constexpr int kIdPercent = 1905;
  static constexpr int kIdExcludeOutside = 1906;
  static constexpr int kIdBehind = 1907;
  static constexpr int kIdInFront = 1908;
  static constexpr int kIdTransparent = 1909;
  static constexpr int kIdGridGroup = 2177;
  // The hidden texts that hold the two radio texts, by what the chart draws.
  static constexpr int kIdLineTexts = 1816;
  static constexpr int kIdCurveTexts = 1837;
  static constexpr int kIdSymbolTexts = 1838;
  static constexpr int kIdAreaTexts = 1839;
  static constexpr int kIdBarTexts = 1840;
  C2dOptGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_bPercent = 0;
  int m_bExcludeOutside = 0;
  int m_bDataOnly = 0;
  // Index of the checked radio button: 0 behind the drawing, 1 in front, -1 none.
  int m_nGridPosition = -1;
  int m_bTransparent = 0;
  bool m_bHidePercent = false;
  // Id of the control whose text holds both radio texts, split by a newline. The default is the
  // first radio button itself, whose template text is the pair for bars; set one of the hidden
  // text ids before the page opens to get other wording.
  int m_nPositionTextId = kIdBehind;

 protected:
  void TakeBaselines() override;

 private:
  int base_[5] = {0, 0, 0, -1, 0};
};

class C2dOptGeneralQC : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2dOptGeneralQC)
  static constexpr int kIdPlotText = 2187;
  static constexpr int kIdPlotKind = 1836;
  // Same numbers as on the general page; the two never clash because each page looks up its own
  // controls.
  static constexpr int kIdExcludeOutside = 1906;
  static constexpr int kIdTransparent = 1909;
  C2dOptGeneralQC();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_nPlotKind = 0;
  int m_bExcludeOutside = 0;
  int m_bTransparent = 0;
  int m_bDataOnly = 0;
  // Read once, by FillPlotKinds while the page opens; setting it later does not change the list.
  uint32_t m_nQCFlags = 0;

 protected:
  void TakeBaselines() override;

 private:
  void FillPlotKinds();
  // Order: plot kind, exclude, transparent, data-only. It differs from the general page, where
  // data-only comes before transparent.
  int base_[4] = {};
};

class C2dOptControlLimits : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2dOptControlLimits)
  // One group of controls: the control limits or the warning limits.
  struct Group {
    // The initializers below are positional, so the order of these fields is part of their
    // meaning.
    int show, automatic, specified, sigmaText, sigma, sigmaSpin, negLower, upperText, upper, lowerText, lower;
  };
  // Not in numeric order throughout: upperText is 1864 and upper 1863. The ids of the two groups
  // are interleaved, so one group's cannot be computed from the other's.
  static constexpr Group kControl{1851, 1853, 1854, 1871, 1855, 1856, 1857, 1864, 1863, 1869, 1865};
  static constexpr Group kWarning{1852, 1861, 1862, 1872, 1858, 1859, 1860, 1866, 1867, 1870, 1868};
  static constexpr double kSigmaStep = 0.5;
  static constexpr double kSigmaLowest = 0.5;
  // The bounds and the step apply to the arrows; a typed value is read without being held to them.
  static constexpr double kSigmaHighest = 9;
  C2dOptControlLimits();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnValueChanged();

  int m_bShowControl = 0;
  int m_bShowWarning = 0;
  // 0 is automatic, with a sigma factor; 1 is specified, with upper and lower values. -1 is laid
  // out like specified.
  int m_nControlMode = -1;
  int m_nWarningMode = -1;
  double m_dControlSigma = 0;
  double m_dWarningSigma = 0;
  int m_bNegLowerControl = 0;
  int m_bNegLowerWarning = 0;
  double m_dControlUpper = 0;
  double m_dWarningUpper = 0;
  double m_dControlLower = 0;
  double m_dWarningLower = 0;

 protected:
  void TakeBaselines() override;

 private:
  void ShowGroup(const Group& g, int show, int mode);
  // One baseline for each value above; a new value needs its own here, a line in TakeBaselines and
  // a bit in OnValueChanged.
  int showControlBase_ = 0, showWarningBase_ = 0, controlModeBase_ = -1, warningModeBase_ = -1;
  double controlSigmaBase_ = 0, warningSigmaBase_ = 0;
  int negLowerControlBase_ = 0, negLowerWarningBase_ = 0;
  double controlUpperBase_ = 0, warningUpperBase_ = 0, controlLowerBase_ = 0, warningLowerBase_ = 0;
};

class C2DOptOrientation : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptOrientation)
  static constexpr int kIdSwapAxes = 1891;
  static constexpr int kIdValueAxisText = 2185;
  static constexpr int kIdCategoryAxisText = 2186;
  static constexpr int kIdValueDirection = 1889;
  static constexpr int kIdCategoryDirection = 1890;
  C2DOptOrientation();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSwapAxes();

  // Before the page opens this holds the inverse of the chart's state; OnInitDialog flips it, and
  // from then on it is the state shown.
  int m_bSwapAxes = 0;

 protected:
  // OnInitDialog sets the baseline by hand before its first swap, and this then stores the same
  // value again.
  void TakeBaselines() override { swapAxesBase_ = m_bSwapAxes; }

 private:
  int swapAxesBase_ = 0;
};
