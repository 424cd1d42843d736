/*
 * Keeps one replaceable builder pointer and forwards conversions to it, answering nil while none
 * is installed or the record is nil.
 */
#include "data/transform_code_seam.h"

namespace {
TransformCodeBuilder gBuilder = nullptr;
}  // namespace

void SetTransformCodeBuilder(TransformCodeBuilder builder) { gBuilder = builder; }
bool TransformCodeBuilderInstalled() { return gBuilder != nullptr; }

FormulaCode BuildTransformCode(Handle transformRecord, int16_t sheetId) {
  if (!gBuilder || !transformRecord) return nullptr;
  return gBuilder(transformRecord, sheetId);
}
