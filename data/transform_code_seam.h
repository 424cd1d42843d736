#pragma once
// Column formulas kept as transform records are turned into formula code by the transform
// conversion, which installs its builder here. Until it does, a transform record gives no code,
// and recalculation skips its column.
#include <cstdint>

#include "data/formula_code.h"

using TransformCodeBuilder = FormulaCode (*)(Handle transformRecord, int16_t sheetId);

void SetTransformCodeBuilder(TransformCodeBuilder builder);
bool TransformCodeBuilderInstalled();  // false while the least form stands

// New code owned by the caller, or nil when the record cannot be converted.
FormulaCode BuildTransformCode(Handle transformRecord, int16_t sheetId);
