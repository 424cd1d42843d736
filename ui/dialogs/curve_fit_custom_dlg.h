#pragma once
// The custom curve fit dialog: the model of a user-defined fit for one series (its independent
// variable, parameters with start values, constants and formula) and the options of its
// iterative estimate. Estimate compiles and fits it and shows the statistics; the definition can
// be saved to and read from a curve-fit definition file (.wcf). The compiled model and its
// estimate live in the chart's settings; the dialog moves texts and options to and from them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class PWDrawingWindow;
class CPWCanvas;
class PWDataBridge;
class QPlainTextEdit;
struct CustomFitEditData;

// Record -205 of the chart settings, one per series.
#pragma pack(push, 1)
struct CurveDefineOptions {
  uint16_t flags;
  int16_t maxIterations;
  int32_t weightColumn;  // 0-based data sheet column
  double minChiSquare;
  uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(CurveDefineOptions) == 24);
static_assert(offsetof(CurveDefineOptions, weightColumn) == 4);
static_assert(offsetof(CurveDefineOptions, minChiSquare) == 8);

inline constexpr uint16_t kDefineShowAllIterations = 0x01;
inline constexpr uint16_t kDefineWeighting = 0x02;
inline constexpr uint16_t kDefineShowDerivatives = 0x04;
inline constexpr uint16_t kDefineShowParameters = 0x08;
inline constexpr uint16_t kDefineDerivativesByEstimate = 0x10;

inline constexpr UINT kCurveFitCustomTemplate = 370;
inline constexpr int kCustomFitHelp = 863, kCustomFitOpen = 865, kCustomFitSave = 867, kCustomFitVariable = 869,
                     kCustomFitParameters = 871, kCustomFitConstants = 873, kCustomFitFormula = 875,
                     kCustomFitEstimate = 877, kCustomFitReset = 879, kCustomFitIterations = 881,
                     kCustomFitIterationsSpin = 883, kCustomFitChiSquare = 885, kCustomFitChiSquareSpin = 887,
                     kCustomFitWeighting = 889, kCustomFitStatistics = 891, kCustomFitDisplay = 893,
                     kCustomFitDerivatives = 895, kCustomFitDerivativeKind = 2142, kCustomFitShowParameters = 2143;

// The options as the controls show them, and back (only the fields the controls hold change).
struct CurveDefineControls {
  int display = -1;     // 0 every iteration, 1 the last
  int derivatives = 0;
  int derivativeKind = 0;  // 0 by the estimated values, 1 by the parameters
  int showParameters = 0;
  int weighting = -1;   // 0 none, n the data column n - 1
  int maxIterations = 5;
  float minChiSquare = 0.1f;
};
CurveDefineControls CurveDefineOptionsToControls(const CurveDefineOptions& options);
void CurveDefineControlsToOptions(const CurveDefineControls& controls, CurveDefineOptions* options);

class CDlgCurveFittingCustom : public CDialog {
 public:
  DECLARE_DYNAMIC(CDlgCurveFittingCustom)
  CDlgCurveFittingCustom(int32_t chartType, PWDrawingWindow* drawingWnd, CDialog* parent,
                         const std::vector<int16_t>& series, PWDataBridge* dataBridge);
  ~CDlgCurveFittingCustom() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // True when the estimate ran and succeeded.
  bool OnEstimate();
  void OnResetParameters();
  void OnOpen();
  void OnSave();
  void OnDerivatives();
  void OnModelTextChange();

  const CurveDefineOptions& GetOptions() const { return m_options; }

  CurveDefineControls m_controls;
  QString m_strConstants;
  QString m_strFormula;
  QString m_strIndependent;
  QString m_strParameters;
  QString m_strStatistics;

 protected:
  void BuildWindow() override;

 private:
  bool MakeChartCurrent();
  // The block of the custom fit operations made from the texts (the statistics cleared), and
  // the texts taken back from it.
  std::unique_ptr<CustomFitEditData> MakeBlock();
  void TakeTexts(const CustomFitEditData& data);
  void LoadOptionsIntoControls();
  void ShowFileError(const QString& path, bool saving);
  QPlainTextEdit* TextEdit(int id) const;

  PWDrawingWindow* m_pDrawingWnd;
  CPWCanvas* m_pCanvas;
  int32_t m_nChartType;
  std::vector<int16_t> m_series;
  PWDataBridge* m_pDataBridge;
  CurveDefineOptions m_options{};
  int16_t m_nChartId = 0;
  CSpinButtonCtrl m_spinIterations, m_spinChiSquare;
};
