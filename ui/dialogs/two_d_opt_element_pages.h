/*
 * Declares the sheet pages that edit how a 2D chart's elements are drawn, with the number helpers
 * for the whisker-cap width. Public members hold a page's current values and private baselines
 * hold what they are compared with; both start from the same defaults, so a page nobody has loaded
 * or touched shows no difference. DoDataExchange carries values between members and controls,
 * OnCommand receives the control events, OnInitDialog prepares the page and OnApply hands the edit
 * over. TakeBaselines moves the point of comparison to the current values.
 */
#pragma once
// The element pages of the 2D options sheet: the plain, line/step, scatter, pie and statistics
// element pages.
#include <cstdint>
#include <initializer_list>

#include <QString>

#include "ui/dialogs/options_page_base.h"

// Page ids share one number range with the general pages (400, 407, 412 and 414), so a new page
// needs a number that is free in both headers.
inline constexpr UINT kElementPageId = 401;
inline constexpr UINT kPieElementPageId = 405;
inline constexpr UINT kLineStepPageId = 408;
inline constexpr UINT kScatterPageId = 410;
inline constexpr UINT kStatsPageId = 411;

void RegisterTwoDElementTemplates();

class C2DOptElement : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptElement)
  static constexpr int kIdLine = 1917;
  C2DOptElement();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_bLine = 0;

 protected:
  // From here on the current value counts as unchanged: taken with m_bLine at 1, a later 1 is no
  // change and a later 0 is one.
  void TakeBaselines() override { lineBase_ = m_bLine; }

 private:
  int lineBase_ = 0;
};

class C2DOptElementLineStep : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptElementLineStep)
  static constexpr int kIdLine = 1892;
  static constexpr int kIdSymbols = 1893;
  static constexpr int kIdGaps = 1894;
  static constexpr int kIdFill = 1895;
  static constexpr int kIdFillInFront = 1896;
  static constexpr int kIdFillBehind = 1897;
  static constexpr int kIdOpenTicks = 1804;
  static constexpr int kIdCloseTicks = 1805;
  static constexpr int kIdSwapTicks = 1806;
  static constexpr int kIdTickPlaceText = 1807;
  static constexpr int kIdTickPlaceLine = 1808;
  static constexpr int kIdOpenText = 1809;
  static constexpr int kIdOpenSide = 1810;
  static constexpr int kIdCloseText = 1811;
  static constexpr int kIdCloseSide = 1812;
  static constexpr int kIdBarStartText = 1813;
  static constexpr int kIdBarStartYAxis = 1814;
  static constexpr int kIdBarStartXMin = 1815;
  C2DOptElementLineStep();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();
  void OnFill();
  void OnLine();
  void OnSwapTicks();

  int m_bLine = 0;
  int m_bSymbols = 0;
  int m_bGaps = 0;
  int m_bFill = 0;
  // -1 keeps "nothing chosen" apart from 0, the first choice; m_nBarStart starts the same way.
  int m_nFillPlace = -1;
  int m_bOpenTicks = 0;
  int m_bCloseTicks = 0;
  int m_bSwapTicks = 0;
  int m_nBarStart = -1;
  bool m_bNoLineChoice = false;
  bool m_bNoFill = false;
  bool m_bOpenCloseTicks = false;
  bool m_bShowBarStart = false;

 protected:
  void TakeBaselines() override;

 private:
  // Nine slots for the nine int values above, in their order of declaration. The two -1 entries,
  // slots 4 and 8, match the defaults of m_nFillPlace and m_nBarStart; a value added in between
  // shifts them.
  int base_[9] = {0, 0, 0, 0, -1, 0, 0, 0, -1};
};

class C2DOptElementScatter : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptElementScatter)
  static constexpr int kIdLine = 1892;
  // The line, symbols and gaps ids equal those of the line/step page. That works because a control
  // id is looked up within its own page, so it has to be unique there and not across the sheet.
  static constexpr int kIdSymbols = 1893;
  static constexpr int kIdGaps = 1894;
  static constexpr int kIdDropX = 1800;
  static constexpr int kIdDropY = 1801;
  C2DOptElementScatter();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_bLine = 0;
  // Gaps come before symbols here, the reverse of the line/step page, so a position in one page's
  // list of values does not carry over to the other.
  int m_bGaps = 0;
  int m_bSymbols = 0;
  int m_bDropX = 0;
  int m_bDropY = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base_[5] = {};
};

class C2DOptElementPie : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptElementPie)
  static constexpr int kIdGroup = 1700;
  static constexpr int kIdDoughnut = 1899;
  static constexpr int kIdRadiusText = 1702;
  static constexpr int kIdRadius = 1900;
  static constexpr int kIdRadiusSpin = 1901;
  static constexpr int kIdPercentText = 1703;
  static constexpr int kIdTotal = 1902;
  static constexpr int kIdAngle = 1903;
  static constexpr int kIdAngleSpin = 1904;
  static constexpr int kIdSeriesLabels = 1802;
  static constexpr int kIdPositionText = 1701;
  static constexpr int kIdPosition = 1803;
  static constexpr int kIdHideExplodedFrame = 2196;
  // Both bounds are unsigned like the values they limit. A step down from 0 would wrap to
  // 4294967295 instead of going negative, so the lower end has to be checked before subtracting.
  static constexpr uint32_t kMaxRadius = 100;
  static constexpr uint32_t kMaxAngle = 360;
  C2DOptElementPie();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  void OnValueChanged();

  int m_bDoughnut = 0;
  // The default of 50 is repeated in holeRadiusBase_; changing one without the other makes a fresh
  // page look edited.
  uint32_t m_nHoleRadius = 50;
  int m_bTotal = 0;
  uint32_t m_nAngle = 0;
  int m_bSeriesLabels = 0;
  // -1 means no position chosen, and labelPositionBase_ starts at the same value.
  int m_nLabelPosition = -1;
  int m_bHideExplodedFrame = 0;
  bool m_bSeriesLabelMode = false;

 protected:
  void TakeBaselines() override;

 private:
  bool m_bReady = false;
  int doughnutBase_ = 0;
  uint32_t holeRadiusBase_ = 50;
  int totalBase_ = 0;
  uint32_t angleBase_ = 0;
  int seriesLabelsBase_ = 0;
  int labelPositionBase_ = -1;
  int hideExplodedFrameBase_ = 0;
};

// The whisker-cap width's step and bounds in one measurement unit.
struct WhiskerUnit {
  int textId;
  // A plain pointer that the struct does not own: the text must outlive the entry, as a string
  // literal does.
  const char* fallback;
  // All three are in the entry's own unit, so a width has to be converted to that unit before it
  // is stepped or compared with the bounds.
  double step, lowest, highest;
};
// Units outside 0 to 4 count as inches.
const WhiskerUnit& WhiskerUnitOf(int units);
// The leading number of a text as the run time's wide-string conversion reads it; 0 when there
// is none.
double ReadLeadingNumber(const QString& text);
// The text with each "%f" conversion (a width and a precision allowed) replaced by the next
// number; other text stays as it is.
QString FormatNumbers(const QString& format, std::initializer_list<double> numbers);

// Besides its on/off values this page edits a width that exists twice: as a number in
// m_dWhiskerWidth and as field text in m_strWhiskerWidth. The two have to be kept in step.
class C2DOptElementStats : public COptionsPageBase {
 public:
  DECLARE_OPTIONS_PAGE(C2DOptElementStats)
  static constexpr int kIdShowText = 1823;
  static constexpr int kIdShowLine = 1835;
  static constexpr int kIdCumulative = 1818;
  static constexpr int kIdLineDirection = 1819;
  static constexpr int kIdLineDirectionText = 1820;
  static constexpr int kIdBarDirectionText = 1821;
  static constexpr int kIdBarDirection = 1822;
  static constexpr int kIdSurvivalCurve = 1824;
  static constexpr int kIdSymbols = 1825;
  static constexpr int kIdGaps = 1826;
  static constexpr int kIdMeanRefLine = 1827;
  static constexpr int kIdRefLineLabels = 1828;
  static constexpr int kIdDataLabels = 1829;
  static constexpr int kIdMean = 1830;
  static constexpr int kIdWhiskerCaps = 1831;
  static constexpr int kIdWhiskerWidth = 1832;
  static constexpr int kIdWhiskerSpin = 1833;
  static constexpr int kIdWhiskerUnits = 1834;
  C2DOptElementStats();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnValueChanged();
  // Stores the number and touches no control, so a page already on screen does not change through
  // this call alone.
  void SetStatsFamily(int32_t family) { m_nStatsFamily = family; }

  int m_bCumulative = 0;
  int m_nLineDirection = 0;
  // The one int here that starts at -1, "no direction chosen"; base_[2] starts at -1 to match.
  int m_nBarDirection = -1;
  int m_bSurvivalCurve = 0;
  int m_bSymbols = 0;
  int m_bGaps = 0;
  int m_bMeanRefLine = 0;
  int m_bRefLineLabels = 0;
  int m_bDataLabels = 0;
  int m_bMean = 0;
  int m_bWhiskerCaps = 0;
  // In the units of the sheet's drawing window.
  double m_dWhiskerWidth = double(0.2f);
  QString m_strWhiskerWidth;
  int32_t m_nStatsFamily = 0;

 protected:
  void TakeBaselines() override;

 private:
  int Units() const;
  // The width as its field shows it and reads it back: a loaded width of more than two decimals
  // (0.2 in single precision among them) is no change until the user makes one.
  static double ShownWidth(double width);
  bool m_bReady = false;
  // Eleven slots for the eleven int values in their order of declaration; the width is a double
  // and has its own baseline below.
  int base_[11] = {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0};
  // Written through 0.2f on purpose of equality with m_dWhiskerWidth: as a double it is about
  // 0.200000003, which does not compare equal to a plain 0.2.
  double whiskerWidthBase_ = double(0.2f);
};
