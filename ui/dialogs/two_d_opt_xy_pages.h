/*
 * Declares four COptionsPageBase pages that share one shape: control ids as class constants,
 * public ints holding the page's values, and a private base_ array with one slot for each of those
 * values. The base class reaches a page through its overrides for data exchange, initialisation,
 * commands, Apply and baselines. Because base_ is sized by hand, a page that gains a value needs a
 * longer array too. The page ids are inline constexpr, so several sources can include the header
 * and still share one definition.
 */
#pragma once
// The ternary, time-line and XY pages of the 2D options sheet.
#include <cstdint>

#include "ui/dialogs/options_page_base.h"

inline constexpr UINT kTernaryGeneralPageId = 417;
inline constexpr UINT kTimeLinePageId = 429;
inline constexpr UINT kXYGeneralPageId = 431;
inline constexpr UINT kXYVectorPageId = 432;

void RegisterTwoDXYTemplates();

class C2DOptTernaryGeneral : public COptionsPageBase {
 public:
  // Ids are kept inside their class because the pages reuse names with different numbers:
  // kIdTransparent is 2021 here and 1944 in C2DOptXYGeneral.
  DECLARE_OPTIONS_PAGE(C2DOptTernaryGeneral)
  static constexpr int kIdTransparent = 2021;
  static constexpr int kIdReferenceLines = 2020;
  static constexpr int kIdAxisAngleLabels = 649;
  C2DOptTernaryGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTernaryOption();

  // Held as int rather than bool, the type through which MFC's DDX_Check exchanges a check box;
  // each starts at 0.
  int m_bTransparent = 0;
  int m_bReferenceLines = 0;
  // Unlike its three neighbours, this value has no control id constant in the class.
  int m_bDataOnly = 0;
  int m_bAxisAngleLabels = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base_[4] = {};
};

class C2DOptTimeLine : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptTimeLine)
  static constexpr int kIdAutoLabels = 1994;
  static constexpr int kIdHorizontal = 1992;
  static constexpr int kIdVertical = 1993;
  C2DOptTimeLine();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimeLineOption();

  int m_bAutoLabels = 0;
  int m_nDirection = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base_[2] = {};
};

class C2DOptXYGeneral : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptXYGeneral)
  static constexpr int kIdTransparent = 1944;
  static constexpr int kIdExcludeOutside = 1943;
  C2DOptXYGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnXYOption();

  int m_bTransparent = 0;
  int m_bExcludeOutside = 0;
  int m_bDataOnly = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base_[3] = {};
};

class C2DOptXYVector : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptXYVector)
  static constexpr int kIdMethod = 1945;
  static constexpr int kIdDirectionGroup = 584;
  static constexpr int kIdCentreText = 1952;
  static constexpr int kIdCentre = 1947;
  static constexpr int kIdRotationText = 1953;
  static constexpr int kIdSlider = 1948;
  static constexpr int kIdAngleText = 1954;
  static constexpr int kIdAngle = 1949;
  static constexpr int kIdLowEnd = 1956;
  static constexpr int kIdHighEnd = 1955;
  static constexpr int kIdIncreaseText = 1957;
  static constexpr int kIdClockwise = 1950;
  static constexpr int kIdCounterClockwise = 1951;
  static constexpr int kIdPercent = 1946;
  // The position method whose direction group is shown.
  static constexpr int kRadiusAndAngle = 2;
  C2DOptXYVector();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The only page of the four that overrides scrolling, as it is the only one with a slider id.
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  void OnVectorOption();
  void OnVectorAngleReleased();

  int m_nMethod = 0;
  int m_nCentre = 0;
  int m_bPercent = 0;
  int m_nAngle = 0;
  int m_nDirection = 0;

 protected:
  void TakeBaselines() override;

 private:
  void EnableDirection();
  int base_[5] = {};
};
