#pragma once
// The fills of the value bands (levels) of the contour and density charts: the level table is
// axis 5's tick list in the current chart's tick store (a 16-bit count, then from byte 8
// entries of 16 bytes beginning with the level's value); the colours come from the level colour
// record 232.
//
// A level fill is 32 bytes: the series fill's first 12 bytes, with the two colours as int16s at
// 2 and 4, then the blend: flags (int16 at 8: 1 blend, 2 the first band of its side), two zero
// offsets (int16s at 10 and 12), the band's position (int16 at 14) out of a count (int16 at 16).
#include <cstddef>
#include <cstdint>

#include "core/status.h"

inline constexpr int32_t kLevelFillSize = 32;
inline constexpr int32_t kLevelFillColourA = 2;
inline constexpr int32_t kLevelFillColourB = 4;
inline constexpr int32_t kLevelFillFlags = 8;
inline constexpr int32_t kLevelFillOffsetV = 10;
inline constexpr int32_t kLevelFillOffsetH = 12;
inline constexpr int32_t kLevelFillPosition = 14;
inline constexpr int32_t kLevelFillCount = 16;
inline constexpr int16_t kLevelFillBlend = 0x1;
inline constexpr int16_t kLevelFillFirstBand = 0x2;

inline constexpr int16_t kLevelTableAxis = 5;
inline constexpr int16_t kLevelColourRecordId = 232;
inline constexpr int32_t kLevelColourRecordSize = 32;

#pragma pack(push, 1)
struct LevelColourRecord {
  int32_t flags;  // 1: the bands split at splitValue into a lower and an upper ramp
  int16_t lowerFrom, lowerTo;
  int16_t upperFrom, upperTo;
  uint8_t reserved12[4];
  double splitValue;
  uint8_t reserved24[2];
  int16_t belowColour;  // bands 0 and 1
  int16_t aboveColour;  // bands past the last level
  uint8_t reserved30[2];
};
#pragma pack(pop)
static_assert(sizeof(LevelColourRecord) == kLevelColourRecordSize);
static_assert(offsetof(LevelColourRecord, lowerFrom) == 4 &&
              offsetof(LevelColourRecord, upperFrom) == 8 &&
              offsetof(LevelColourRecord, splitValue) == 16 &&
              offsetof(LevelColourRecord, belowColour) == 26 &&
              offsetof(LevelColourRecord, aboveColour) == 28);
inline constexpr int32_t kLevelSplitOn = 0x1;

void InitLevelFill(void* fill);
// The band of x: the last level at or below it (NearlyEqual counting as at), -1 below the first;
// 1 without a level table.
int16_t FindLevelIndex(double x);
// The level count of the table; -1 without one.
int16_t LevelCount();
// The fill of band `level`. A positive *firstCall restarts the band state (the level count,
// the split band, the first-band notes) and is cleared; a band without an explicit fill in the
// table sets it to -1, which keeps the state. 0 also when there is no level table.
PWStatus GetLevelFill(int16_t kind, void* fill, const LevelColourRecord* colours, int16_t level,
                      int16_t* firstCall, bool init);
// GetLevelFill for a band drawn as a shape: a blend becomes one step of it, from colour A (the
// fill colour) to colour B (the back colour), position + 1 of count + 1 steps, in the shape's
// blend fields (step count at 11, blend flag at 12, step at 13). Left at 8, the blend's flags
// are a gradient kind, and every band paints the whole ramp.
PWStatus GetLevelShapeFill(int16_t kind, void* fill, const LevelColourRecord* colours, int16_t level,
                           int16_t* firstCall, bool init);
// After GetLevelFill (shape false) or GetLevelShapeFill (true): when the band was blended, its
// ramp takes one step more, so that the last band stops a step short of colour B. A ramp that
// ends at the page's colour would otherwise draw its last band invisible on the page.
void StopBlendShortOfItsEnd(void* fill, bool shape);
// Back to a freshly started engine.
void ResetLevelFillState();
