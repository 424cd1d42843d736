/*
 * Declares four pages of the 2D options sheet and the function that registers their templates. The
 * owner fills the public value members before the window is created, the page edits them through
 * its controls, and the sheet reads them back on apply. Private copies of the loaded values let a
 * page tell a real change from a return to the start.
 */
#pragma once
// The spacing, stacking and pie pages of the 2D options sheet.
#include <cstdint>

#include "ui/dialogs/options_page_base.h"

// These ids link a template to its page: the same constant is used to register the template and is
// passed to the base class by the page's constructor.
inline constexpr UINT kSpacingPageId = 403;
inline constexpr UINT kStackingPageId = 404;
inline constexpr UINT kPieLayoutPageId = 409;
inline constexpr UINT kPiesPageId = 421;

void RegisterTwoDLayoutTemplates();

// Edits two gaps, each through an edit and a slider that must show the same number. The control
// ids have to match between template, exchange and handlers.
class C2DOptSpacing : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptSpacing)
  static constexpr int kIdSeriesGroup = 1845;
  static constexpr int kIdSeriesNarrow = 2178;
  static constexpr int kIdSeriesSlider = 1911;
  static constexpr int kIdSeriesWide = 2179;
  static constexpr int kIdSeriesGap = 1918;
  static constexpr int kIdSeriesUnit = 1848;
  static constexpr int kIdCategoryGroup = 1844;
  static constexpr int kIdCategoryNone = 1841;
  static constexpr int kIdCategorySlider = 1913;
  static constexpr int kIdCategoryWide = 1842;
  static constexpr int kIdCategoryGap = 1915;
  static constexpr int kIdCategoryUnit = 1843;
  static constexpr int kIdBoxTitle = 1846;
  static constexpr int kIdBoxUnit = 1847;
  static constexpr int kIdBarTitle = 1849;
  static constexpr int kIdBarUnit = 1850;
  C2DOptSpacing();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  void OnSliderReleased();
  void OnGapEditChange();

  // The series gap runs from -100 to 1000 and the category gap from 0 to 1000. The slider members
  // are overwritten with the gaps in OnInitDialog, so only the gaps need loading.
  int m_nSeriesGap = 0;
  int m_nCategoryGap = 0;
  int m_nCategorySlider = 0;
  int m_nSeriesSlider = 0;
  // 8, 9 or 10 for the statistical charts that have a single gap; 0 for the others.
  int m_nChartKind = 0;

 protected:
  void TakeBaselines() override;

 private:
  void MarkAndModify();
  int seriesGapBase_ = 0, categoryGapBase_ = 0, categorySliderBase_ = 0, seriesSliderBase_ = 0;
};

class C2DOptStacking : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptStacking)
  static constexpr int kIdShowNegative = 1910;
  static constexpr int kIdStartText = 1888;
  static constexpr int kIdStartLine = 1898;
  static constexpr int kIdFromZero = 1914;
  static constexpr int kIdFromAxis = 1916;
  C2DOptStacking();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnStackingOption();

  int m_bShowNegative = 0;
  // -1 means that neither radio is selected; the baseline starts at the same value.
  int m_nStartPosition = -1;
  // Both hide flags shape the layout in OnInitDialog and must be set before the window exists.
  int m_bHideStartPosition = 0;
  int m_bHideNegative = 0;

 protected:
  void TakeBaselines() override;

 private:
  int showNegativeBase_ = 0, startPositionBase_ = -1;
};

class C2DOptPies : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptPies)
  static constexpr int kIdSizeMode = 1974;
  static constexpr int kIdSeriesLabels = 1975;
  static constexpr int kIdAbove = 1976;
  static constexpr int kIdBelow = 1977;
  static constexpr int kIdSlider = 1978;
  static constexpr int kIdRotation = 1979;
  static constexpr int kIdHideFrames = 2195;
  C2DOptPies();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  void OnPieOption();
  void OnRotationReleased();

  int m_nSizeMode = 0;
  int m_bSeriesLabels = 0;
  int m_nRotation = 0;
  int m_nLabelPosition = 0;
  int m_bHideFrames = 0;

 protected:
  void TakeBaselines() override;

 private:
  // Loaded values in the order size mode, series labels, rotation, label position, hidden frames.
  int base_[5] = {};
};

class C2DOptPieLayout : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptPieLayout)
  static constexpr int kIdAutomatic = 1984;
  static constexpr int kIdKeepChartFrame = 1985;
  static constexpr int kIdKeepPieFrame = 1986;
  static constexpr int kIdCount = 1980;
  static constexpr int kIdCountSpin = 1981;
  static constexpr int kIdRows = 1982;
  static constexpr int kIdColumns = 1983;
  C2DOptPieLayout();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  void OnLayoutOption();

  int m_bAutomatic = 0;
  int m_bKeepChartFrame = 0;
  int m_bKeepPieFrame = 0;
  int m_nCount = 1;
  int m_nArrangement = 0;

 protected:
  void TakeBaselines() override;

 private:
  // False until OnInitDialog has set up the spin; OnLayoutOption does nothing before that.
  bool m_bReady = false;
  // Starts out equal to the defaults of the value members, hence the 1 for the count.
  int base_[5] = {0, 0, 0, 1, 0};
};
