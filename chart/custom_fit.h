#pragma once
// The user-defined fit: a model written as formulas, its parameters adjusted by
// Levenberg-Marquardt iteration with the model and its symbolic derivatives run by the formula
// interpreter over all points at once.
#include <cstddef>
#include <cstdint>

#include "chart/fit_derivatives.h"
#include "core/numeric_helpers.h"
#include "core/status.h"
#include "toolbox/pwml.h"

struct FitContext;

// Records of a user-defined fit; sub-id the series.
inline constexpr int16_t kCustomFitHeaderRecord = -205;
inline constexpr int16_t kCustomFitReportRecord = -207;
inline constexpr int16_t kCustomVariableNameRecord = -208;
inline constexpr int16_t kCustomParameterCodeRecord = -209;
inline constexpr int16_t kCustomConstantCodeRecord = -210;
inline constexpr int16_t kCustomNameTableRecord = -211;
inline constexpr int16_t kCustomFitSnapshotRecord = -213;
inline constexpr int16_t kCustomSavedEquationRecord = -246;

#pragma pack(push, 1)
struct CustomFitHeader {
  uint16_t flags;
  int16_t maxIterations;   // 0 runs no step
  int32_t weightColumn;    // 0-based data column of the points' standard deviations
  double minChiSquare;
  uint8_t reserved16[8];
};
#pragma pack(pop)
static_assert(sizeof(CustomFitHeader) == 24);
static_assert(offsetof(CustomFitHeader, weightColumn) == 4);
static_assert(offsetof(CustomFitHeader, minChiSquare) == 8);

inline constexpr uint16_t kCustomReportEveryIteration = 0x1;
inline constexpr uint16_t kCustomWeighted = 0x2;
inline constexpr uint16_t kCustomReportDerivatives = 0x4;
inline constexpr uint16_t kCustomReportTried = 0x8;
inline constexpr uint16_t kCustomDerivativeValues = 0x10;

inline constexpr double kCustomChiSquareFailed = 1.7e308;

// The fit's state between steps. Never leaves memory.
struct LMState {
  int16_t* fitted = nullptr;  // name indices of the fitted parameters
  int16_t nfit = 0;
  int32_t n = 0;
  MatrixRecord solution;   // nfit x 1
  MatrixRecord system;     // nfit x (nfit + 1); after a trial its curvature
  MatrixRecord curvature;  // nfit x nfit
  MatrixRecord derivative; // nfit x n
  double* gradient = nullptr;
  double* step = nullptr;  // after a trial its gradient
  double* x = nullptr;
  double* y = nullptr;
  double* model = nullptr;
  double* sigma = nullptr;
  Handle xColumn = nullptr;  // the independent variable's value table
  double chiSquare = -1.0;
  double bestChiSquare = kCustomChiSquareFailed;
  double lambda = -1.0;
  Handle trial = nullptr;  // shares every value table with the working table
  int16_t series = 0;
  double trialRSquared = 0;
  double bestRSquared = 0;
  int16_t iteration = 0;
  bool firstStepDone = false;
};

PWStatus CustomFit(FitContext* context);
void CustomEvaluate(FitContext* context, double* x, double* y, int16_t index);
int16_t CustomSlope(FitContext* context, double x, double* slope);

PWStatus RunLevenbergMarquardt(CustomFitWork* work, int32_t n, const double* x, const double* y);
PWStatus SetUpLMState(CustomFitWork* work, LMState* state, int32_t n, const double* x,
                      const double* y);
void DisposeLMState(CustomFitWork* work, LMState* state);
PWStatus LMStep(CustomFitWork* work, LMState* state);
// Fills the lower and upper triangles of curvature (nfit x nfit, or the first nfit columns of a
// wider matrix), the gradient, chi-square and R² for the parameter values of table.
PWStatus LMCoefficients(CustomFitWork* work, LMState* state, Handle table, MatrixRecord* curvature,
                        double* gradient, double* chiSquare, double* rSquared);
// From the model values of the points; 4038 when none is a finite number.
PWStatus CustomRSquared(const LMState* state, double* rSquared);
PWStatus AppendFitReport(CustomFitWork* work, LMState* state);
PWStatus CustomFitTexts(CustomFitWork* work);

// The stored name table with its columns released and the constants computed, or nil. Sheet -1
// is the sheet of the current chart's first data range.
Handle EvaluateCustomConstants(int16_t series, int16_t dataSheet);
Handle BuildCustomFitSnapshot(int16_t series);
PWStatus StoreCustomFitSnapshot(int16_t series);
// Disposes of the tables of column entries, clears their handles and bits, stores it as -211.
PWStatus StoreCustomNameTable(Handle table, int16_t series);
// 4026 to 4043 show their message and answer 0; anything else is answered as it is.
PWStatus ReportCustomFitError(PWStatus status);
