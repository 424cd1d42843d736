#pragma once
// The curve fit dialog: for one or several series of the selected chart the fitted curve (its
// function, polynomial degree, points, shown digits, direction, range and the origin), with the
// equation the unapplied settings would give. Apply writes each selected series' fit record and
// counts one undo step; Cancel takes the counted steps back. Define opens the custom fit dialog
// for the first selected series.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/mfc/dialog_template.h"
#include "ui/dialogs/cancel_dialog.h"

class PWDrawingWindow;
class CPWCanvas;
class PWDataBridge;
class QListWidget;
class QPlainTextEdit;

// Record -100 of the chart settings, one per series (sub-id the series number).
#pragma pack(push, 1)
struct CurveInfo {
  int16_t kind;           // 0 none, 1 linear, 2 polynomial, 3 exponential, 4 logarithmic, 5 spline, 6 power, 7 custom
  int16_t direction;      // 1 y = F(x), 0 x = F(y)
  int16_t curvePoints;
  int16_t degree;
  int16_t displayDigits;
  uint8_t reserved[2];
  uint32_t flags;         // bit 0: first to last point; bits 1 and 2 belong to the custom fit
  uint32_t originMask;    // all bits set; bit 0 cleared through the origin
};
#pragma pack(pop)
static_assert(sizeof(CurveInfo) == 20);
static_assert(offsetof(CurveInfo, degree) == 6);
static_assert(offsetof(CurveInfo, displayDigits) == 8);
static_assert(offsetof(CurveInfo, flags) == 12);
static_assert(offsetof(CurveInfo, originMask) == 16);

inline constexpr int16_t kCurveKindNone = 0;
inline constexpr int16_t kCurveKindLinear = 1;
inline constexpr int16_t kCurveKindPolynomial = 2;
inline constexpr int16_t kCurveKindExponential = 3;
inline constexpr int16_t kCurveKindLogarithmic = 4;
inline constexpr int16_t kCurveKindSpline = 5;
inline constexpr int16_t kCurveKindPower = 6;
inline constexpr int16_t kCurveKindCustom = 7;

// The function list's positions and the kinds they store.
inline constexpr int kCurveFunctionCount = 8;
inline constexpr int16_t kCurveKindOfPosition[kCurveFunctionCount] = {0, 1, 2, 6, 5, 3, 4, 7};
inline constexpr int kCurvePositionNone = 0, kCurvePositionLinear = 1, kCurvePositionPolynomial = 2,
                     kCurvePositionPower = 3, kCurvePositionSpline = 4, kCurvePositionExponential = 5,
                     kCurvePositionLogarithmic = 6, kCurvePositionCustom = 7;
// A kind outside the table shows as none.
int CurvePositionOfKind(int16_t kind);

inline constexpr UINT kCurveFitTemplate = 367;
inline constexpr int kCurveFitApply = 781, kCurveFitHelp = 783, kCurveFitSeries = 785, kCurveFitFunction = 787,
                     kCurveFitDigits = 789, kCurveFitDigitsSpin = 791, kCurveFitDefine = 793, kCurveFitDirection = 795,
                     kCurveFitRange = 797, kCurveFitPoints = 799, kCurveFitPointsSpin = 801, kCurveFitOrigin = 803,
                     kCurveFitFunctionLabel = 805, kCurveFitDigitsLabel = 809, kCurveFitOptionsBox = 811,
                     kCurveFitDirectionLabel = 813, kCurveFitRangeLabel = 815, kCurveFitPointsLabel = 817,
                     kCurveFitFunctionNames = 824, kCurveFitDegreeLabel = 826, kCurveFitDegree = 828,
                     kCurveFitDegreeSpin = 830, kCurveFitEquation = 861;

// The change mask's bits.
inline constexpr uint32_t kCurveChangeDirection = 0x01, kCurveChangeRange = 0x02, kCurveChangeOrigin = 0x04,
                          kCurveChangePoints = 0x08, kCurveChangeDigits = 0x10, kCurveChangeFunction = 0x20,
                          kCurveChangeSeries = 0x40;

class CDlgCurveFitting : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(CDlgCurveFitting)
  // parent: the window whose top-level frame becomes the dialog's parent; none without one.
  CDlgCurveFitting(int32_t chartType, PWDrawingWindow* drawingWnd, CWnd* parent, PWDataBridge* dataBridge);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;

  void OnApply();
  void OnDefine();
  void OnFunctionChange();
  void OnValueChange();
  void OnSeriesChanged();

  // Writes the controls into a fit record as Apply stores it.
  void ControlsToCurveInfo(CurveInfo* fit) const;

  // For tests and the views: the state the person sees.
  QListWidget* SeriesList() const;
  QPlainTextEdit* EquationEdit() const;
  QString GetEquationText() const { return m_strEquation; }
  uint32_t GetChangeMask() const { return m_dwChanged; }
  const std::vector<int16_t>& GetSelectedSeries() const { return m_selection; }

  int m_nDirection = 0;
  int m_nRange = 0;
  int m_bThroughOrigin = 0;
  int m_nCurvePoints = 25;
  int m_nDisplayDigits = 6;
  int m_nFunction = 0;
  int m_nDegree = 3;

 protected:
  void BuildWindow() override;

 private:
  struct Values {
    int direction, range, origin, points, digits, function, degree;
  };
  Values Current() const;
  void TakeBaseline();
  // Reads the fields without messages: a field that does not hold a number in its range keeps
  // the value last accepted.
  void ReadControlsQuietly();
  void LoadSelection(const std::vector<int16_t>& series);
  void ShowEquation();
  void SetEquation(const QString& text);
  void UpdateChangeBit(uint32_t bit, bool changed);
  std::vector<int16_t> CollectSelection() const;
  bool MakeChartCurrent();
  void FillSeriesList();
  QString LoadText(int32_t id, const char* fallback) const;

  std::vector<int16_t> m_selection;
  Values m_baseline{};
  uint32_t m_dwChanged = 0;
  bool m_bInitialized = false;
  PWDataBridge* m_pDataBridge;
  PWDrawingWindow* m_pDrawingWnd;
  CPWCanvas* m_pCanvas;
  int32_t m_nChartType;
  int16_t m_nChartId = 0;
  QString m_strProfileEntry = QStringLiteral("CurveFit_Dis_Digits");
  QString m_strEquation;
  CSpinButtonCtrl m_spinPoints, m_spinDigits, m_spinDegree;
};
