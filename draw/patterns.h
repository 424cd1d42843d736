#pragma once
// The program's fill patterns and dash styles: the process-wide tables built once from the
// PATTERN_TABLE and DASHES_TABLE resources, and the pattern calls of the drawing code.
#include <cstdint>

#include "core/core_startup.h"  // gPatternTable, gDashTable: disposed by the core teardown
#include "toolbox/pwml.h"

// gPatternTable: 64 entries of 10 bytes: 8 pattern bytes, a tint byte, 0; pattern n in entry n - 1.
inline constexpr int32_t kPatternTableSize = 1280;
inline constexpr int32_t kPatternEntrySize = 10;
// Non-zero while the pen pattern last set by SetPenPatternByIndex is a two-colour pattern.
extern int16_t gPenHasPattern;
// gDashTable: the DASHES_TABLE 503 bytes: a 16-bit count, then 7-byte entries (count, six lengths).

// Once per Toolbox start (nothing when the table exists): entries 1 to 33 from PATTERN_TABLE 383, 34 to 63
// from patterns 2 to 31 of PATTERN_TABLE 399; a missing resource leaves its entries zero.
void LoadPatternTable();
// Once per Toolbox start; false when the resource is missing or memory runs out.
bool LoadDashTable();

// Pattern n (1 to 64); any other number, or no table, gives pattern 3 (solid).
void GetPatternByIndex(int16_t n, Pattern* out);
// Makes pattern n the current port's pen pattern; true when n is above 1.
int16_t SetPenPatternByIndex(int16_t n);
// 33 less the tint byte for patterns 34 to 64 that have one, else 0.
int16_t GetPatternTintIndex(int16_t n);
// The share of the foreground colour in a tint (t from GetPatternTintIndex): tints run from
// nearly solid (pattern 34, tint 32) to nearly none (pattern 63, tint 3), as the screen's hatches
// of those patterns do, so an export paints a tint as dark as the window shows it.
inline double TintInk(int16_t t) { return (t - 1) / 32.0; }
