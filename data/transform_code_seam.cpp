#include "data/transform_code_seam.h"

namespace {
TransformCodeBuilder gBuilder = nullptr;
}  // namespace

void SetTransformCodeBuilder(TransformCodeBuilder builder) { gBuilder = builder; }

FormulaCode BuildTransformCode(Handle transformRecord, int16_t sheetId) {
  if (!gBuilder || !transformRecord) return nullptr;
  return gBuilder(transformRecord, sheetId);
}
