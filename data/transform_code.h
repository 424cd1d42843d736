#pragma once
// Column formulas kept as transform records: a small fixed record naming one of 28 column
// transformations, turned into the same FormulaCode the compiler writes for the equivalent text.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "data/formula_code.h"
#include "toolbox/pwml.h"

// Fields of a transform record, by byte offset (little-endian; the record is stored).
inline constexpr int32_t kTransformFlags = 0;
inline constexpr int32_t kTransformKind = 2;
inline constexpr int32_t kTransformSheet = 16;        // column operand: int16 sheet id
inline constexpr int32_t kTransformColumn = 20;       // column operand: int32 column
inline constexpr int32_t kTransformConstant = 32;     // kinds 12, 13, 22
inline constexpr int32_t kTransformSheet2 = 28;       // kind 20
inline constexpr int32_t kTransformColumn2 = 32;      // kind 20
inline constexpr int32_t kTransformThirdFlag = 30;    // kind 1
inline constexpr int32_t kTransformThird = 32;        // kind 1
inline constexpr int32_t kTransformCondition1 = 40;   // kind 1: int16 type, double value at +8
inline constexpr int32_t kTransformCondition2 = 56;
inline constexpr int32_t kTransformChainFlag = 16;    // kinds 14 to 17
inline constexpr int32_t kTransformChainConstant = 24;
inline constexpr int32_t kTransformEntryCount = 32;   // kinds 14 to 17 and 23 to 28
inline constexpr int32_t kTransformEntries = 36;
inline constexpr int32_t kTransformEntrySize = 12;    // int16 sheet at 0, int32 column at 4
inline constexpr int32_t kTransformFillStart = 16;    // kinds 18 and 19
inline constexpr int32_t kTransformFillStep = 24;
inline constexpr int32_t kTransformFillCount = 32;
inline constexpr int32_t kTransformFillUnit = 34;

inline constexpr uint16_t kTransformFlagOr = 0x0008;     // kind 1: conditions joined by "or"
inline constexpr uint16_t kTransformFlagRight = 0x0010;  // kind 20: bins closed on the right

// A new code handle owned by the caller, or nil when the build failed; status (or nil)
// receives 0, 2000, or 2899 for a time unit or condition type that has no word. The record is
// left unchanged.
FormulaCode BuildTransformCode(Handle record, int16_t ownSheetId, PWStatus* status = nullptr);
