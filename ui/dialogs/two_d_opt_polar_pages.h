/*
 * Declares the five property pages for polar and spider charts, all built on one pattern: public
 * m_ members hold the options being edited, DoDataExchange carries them between the controls and
 * the object, and base_ has one slot for each of those options. The options sheet creates the
 * polar page alone for family 20 and the four spider pages together for family 23. It tells the
 * pages apart by class and uses their template numbers to remember which one was open.
 */
#pragma once
// The polar and spider pages of the 2D options sheet.
#include <cstdint>

#include "ui/dialogs/options_page_base.h"

// These five numbers have to agree with the ones TemplateOf returns in the sheet. OK writes the
// active page's number to the profile and the next sheet looks for it, so a renumbered page would
// no longer be found from a stored value.
inline constexpr UINT kPolarGeneralPageId = 422;
inline constexpr UINT kSpiderGeneralPageId = 413;
inline constexpr UINT kSpiderElementsPageId = 423;
inline constexpr UINT kSpiderAxisPageId = 415;
inline constexpr UINT kSpiderCatGroupsPageId = 416;

void RegisterTwoDPolarTemplates();

class C2dOptPolarGeneral : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2dOptPolarGeneral)
  static constexpr int kIdExcludeOutside = 1991;
  static constexpr int kIdConnect = 1987;
  static constexpr int kIdGaps = 1990;
  static constexpr int kIdSymbols = 1988;
  C2dOptPolarGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPolarOption();

  int m_bExcludeOutside = 0;
  int m_bConnect = 0;
  int m_bGaps = 0;
  int m_bSymbols = 0;

 protected:
  void TakeBaselines() override;

 private:
  bool m_bReady = false;
  // Four slots for the four options above, starting at zero as they do.
  int base_[4] = {};
};

class C2DOptSpiderGeneral : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptSpiderGeneral)
  static constexpr int kIdSlider = 659;
  static constexpr int kIdDirection = 661;
  static constexpr int kIdMajorGrid = 1998;
  static constexpr int kIdMinorGrid = 1999;
  static constexpr int kIdInterval = 655;
  static constexpr int kIdIntervalSpin = 657;
  static constexpr int kMaxInterval = 32767;
  C2DOptSpiderGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  void OnSpiderGeneralOption();
  void OnDirectionReleased();
  void OnLabelIntervalSpin(bool up);

  int m_bMajorGrid = 0;
  int m_bMinorGrid = 0;
  int m_nDirection = 0;
  int m_nLabelInterval = 3;

 protected:
  void TakeBaselines() override;

 private:
  bool m_bReady = false;
  // The slots start with the same values as the four options in their order of declaration, so the
  // last one is 3 like m_nLabelInterval. A new default for an option needs the same change here,
  // or page and baseline start out different.
  int base_[4] = {0, 0, 0, 3};
};

class C2DOptSpiderElements : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptSpiderElements)
  static constexpr int kIdAxisRange = 679;
  static constexpr int kIdSeparators = 665;
  static constexpr int kIdFill = 670;
  static constexpr int kIdGaps = 2013;
  static constexpr int kIdOutline = 675;
  static constexpr int kIdSymbols = 663;
  C2DOptSpiderElements();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSpiderElementOption();

  int m_bAxisRange = 0;
  int m_bSeparators = 0;
  int m_bFill = 0;
  int m_bGaps = 0;
  int m_bOutline = 0;
  int m_bSymbols = 0;

 protected:
  void TakeBaselines() override;

 private:
  // One slot per option above; a seventh option would need a larger array.
  int base_[6] = {};
};

class C2DOptSpiderAxis : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptSpiderAxis)
  static constexpr int kIdLimits = 668;
  static constexpr int kIdAxisLines = 672;
  static constexpr int kIdSameScale = 2014;
  static constexpr int kIdClockwise = 677;
  static constexpr int kIdCounterClockwise = 681;
  C2DOptSpiderAxis();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSpiderAxisOption();

  int m_bLimits = 0;
  int m_bAxisLines = 0;
  int m_bSameScale = 0;
  int m_nOrder = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base_[4] = {};
};

class C2dOptSpiderCatGroups : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2dOptSpiderCatGroups)
  static constexpr int kIdArrows = 2015;
  static constexpr int kIdLengthText = 2018;
  static constexpr int kIdLength = 2016;
  static constexpr int kIdLengthSpin = 2017;
  static constexpr int kIdPoints = 2019;
  static constexpr int kMaxLength = 32768;
  C2dOptSpiderCatGroups();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnCatGroupOption();
  void OnSeparatorSpin(bool up);

  int m_nSeparatorLength = 3;
  int m_bArrows = 0;

 protected:
  void TakeBaselines() override;

 private:
  // The separator length comes first, hence the 3, and the arrows switch second.
  int base_[2] = {3, 0};
};
