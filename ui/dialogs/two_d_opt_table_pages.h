/*
 * Declares three option pages for table charts and the function that registers their templates.
 * The public value members are both input and output: what they hold when the dialog starts is
 * shown and becomes the baseline, and OnApply passes the page on with the edited values. The
 * private baseline fields serve only to tell whether something differs. Control ids run from 1920
 * to 1942 without overlap between the pages.
 */
#pragma once
// The table chart pages of the 2D options sheet.
#include <cstdint>

#include "ui/dialogs/options_page_base.h"

// Each id is used twice, for registering the template and in the page's constructor, and ties the
// two together.
inline constexpr UINT kTableLayoutPageId = 402;
inline constexpr UINT kTableCellsPageId = 424;
inline constexpr UINT kTableElementsPageId = 425;

void RegisterTwoDTableTemplates();

class C2DOptTableLayout : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptTableLayout)
  static constexpr int kIdRowSource = 1931;
  static constexpr int kIdColumnSource = 1932;
  static constexpr int kIdSwap = 1926;
  static constexpr int kIdRowsAscending = 1927;
  static constexpr int kIdRowsDescending = 1928;
  static constexpr int kIdColumnsAscending = 1929;
  static constexpr int kIdColumnsDescending = 1930;
  C2DOptTableLayout();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSwapRowsColumns();
  void OnTableOrder();

  // False shows data rows as rows; true exchanges the sources of rows and columns.
  bool m_bTransposed = false;
  // Radio indexes: 0 ascending, 1 descending.
  int m_nColumnOrder = 0;
  int m_nRowOrder = 0;
  // The sheet's sort-enable value, kept for its step; no control shows it.
  int m_nSortEnable = 0;

 protected:
  // Makes the current values the unchanged state; it leaves the dirty mask alone, which
  // OnInitDialog clears separately.
  void TakeBaselines() override;

 private:
  void ShowSources();
  bool transposedBase_ = false;
  int columnOrderBase_ = 0, rowOrderBase_ = 0;
};

class C2DOptTableElements : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptTableElements)
  static constexpr int kIdRowHeader = 1920;
  static constexpr int kIdRowHeaderRule = 1921;
  static constexpr int kIdColumnHeader = 1922;
  static constexpr int kIdColumnHeaderRule = 1923;
  static constexpr int kIdHorizontalRules = 1924;
  static constexpr int kIdVerticalRules = 1925;
  C2DOptTableElements();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTableElementOption();

  // Check box states, kept as int because DDX_Check exchanges an int.
  int m_bColumnHeaderRule = 0;
  int m_bColumnHeader = 0;
  int m_bHorizontalRules = 0;
  int m_bRowHeader = 0;
  int m_bRowHeaderRule = 0;
  int m_bVerticalRules = 0;

 protected:
  void TakeBaselines() override;

 private:
  void EnableRules();
  // Filled by TakeBaselines in the order of the members above; the comparisons address it by
  // index.
  int base_[6] = {};
};

class C2DOptTableCells : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptTableCells)
  static constexpr int kIdHeight = 1933;
  static constexpr int kIdHeightSpin = 1934;
  static constexpr int kIdWidth = 1935;
  static constexpr int kIdWidthSpin = 1936;
  static constexpr int kIdHorizontalMargin = 1937;
  static constexpr int kIdHorizontalMarginSpin = 1938;
  static constexpr int kIdVerticalMargin = 1939;
  static constexpr int kIdVerticalMarginSpin = 1940;
  static constexpr int kIdAutoSize = 1941;
  static constexpr int kIdDefault = 1942;
  C2DOptTableCells();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  void OnCellOption();
  void OnCellEditChange();
  void OnCellDefault();

  int m_nCellHeight = 0;
  int m_bAutoSize = 0;
  int m_nHorizontalMargin = 0;
  int m_nVerticalMargin = 0;
  int m_nCellWidth = 0;

 protected:
  void TakeBaselines() override;

 private:
  // Becomes TRUE at the end of OnInitDialog; until then edit and spin notices are dropped.
  BOOL m_bReady = FALSE;
  // Height, auto size, horizontal margin, vertical margin, width.
  int base_[5] = {};
};
