#pragma once
// Symbolic partial derivatives of a user-defined fit's model: the model's code becomes a tree,
// each derivative is built node by node, simplified, turned back into runnable code and kept as
// a chart settings record of the series.
#include <cstdint>

#include "core/fill_handle.h"
#include "core/status.h"
#include "data/formula_code.h"
#include "toolbox/pwml.h"

// Records of a user-defined fit.
inline constexpr int16_t kCustomModelCodeRecord = -206;
inline constexpr int16_t kCustomDerivativeCodeRecord = -212;

// Kinds of the name table's entries.
inline constexpr int16_t kCustomNameDependent = 1;
inline constexpr int16_t kCustomNameIndependent = 2;
inline constexpr int16_t kCustomNameParameter = 3;
inline constexpr int16_t kCustomNameConstant = 4;
inline constexpr int16_t kCustomNameTableEnd = 111;

struct FitContext;

// The work of one user-defined fit. Never leaves memory.
struct CustomFitWork {
  Handle nameTable = nullptr;  // FormulaIdent records, ending with an entry of kind 111
  int16_t series = 0;          // the series whose records hold the model and its derivatives
  FillHandleControl trees;     // the tree being built
  bool logarithmUsed = false;  // the general power rule brought in Ln of a base
  bool squareRootUsed = false; // asin or acos brought in the square root of 1 - u^2
  // Set by the fit; the derivatives read none of them.
  FitContext* context = nullptr;  // its equation-text builder collects the report and the texts
  uint8_t header[24] = {};        // record -205
  Handle modelCode = nullptr;
  Handle constantCode = nullptr;
  Handle parameterCode = nullptr;
  Handle variableName = nullptr;
  int32_t entryCount = 0;
  int16_t dependent = -1;
  int16_t independent = -1;
  int16_t decimals = 0;
  int16_t dataSheet = 0;
  double rSquared = 0;
};

// The derivative code of the model for every name of kind 3 or 2, stored as records -212; 4027
// no model tree or derivative, 4028 no code, 4029 not stored, 4030 not simplified, 4032 a name
// under a function that has no derivative rule.
PWStatus DeriveCustomModel(CustomFitWork* work);
// Non-zero when a name reference lies under a function without a derivative rule.
int16_t CheckDifferentiable(CustomFitWork* work, Handle tree);
// New trimmed trees, or nil.
Handle DeriveTree(CustomFitWork* work, Handle tree, int16_t nameIndex);
Handle SimplifyTree(CustomFitWork* work, Handle tree);
// Offsets in the work's tree buffer, or -1.
int32_t DeriveNode(CustomFitWork* work, Handle tree, int16_t nameIndex, int32_t node);
int32_t SimplifyNode(CustomFitWork* work, Handle tree, int32_t node);
// Stores the code as record -212 (sub-id minus the series, sub-sub-id the name index + 1).
PWStatus StoreDerivativeCode(int16_t series, int16_t nameIndex, FormulaCode code);
