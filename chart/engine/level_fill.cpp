/*
 * Works out the fill of one value band at a time: a plain colour at either end, the level table's
 * own fill where it has one, otherwise a step of the lower or upper colour ramp. GetLevelFill
 * keeps the level count and split in gBands between calls, so a run of bands starts with a
 * positive *firstCall and should not be interleaved with another. StopBlendShortOfItsEnd relies on
 * the note left by the latest fill and has to follow it directly.
 */
#include "chart/engine/level_fill.h"

#include <algorithm>
#include <cstring>

#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/level_table_fill.h"
#include "chart/series_fill.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

using namespace pwbytes;

constexpr int32_t kLevelEntriesOffset = 8;
constexpr int32_t kLevelEntrySize = 16;
constexpr int32_t kShapeBlendSteps = 11, kShapeBlendFlags = 12, kShapeBlendStep = 13;

struct BandState {
  int16_t levelCount = 0;
  // The number of the first level above the lower ramp's bands; 0 without a split, which sends
  // every blended band to the upper ramp.
  int16_t splitBand = 0;
  bool firstBandSeen[2] = {false, false};  // lower and upper side
  bool lastBlended = false;                // the last fill made was a blend
};
BandState gBands;

// The level table's count and its first byte, valid until memory moves; false without a table.
bool LevelTable(int16_t* count, const char** levels) {
  Handle store = CurrentChart().tickStore;
  if (!store || !*store) return false;
  const int32_t offset = KeyedStoreFind(store, 0, kLevelTableAxis);
  if (offset <= 0) return false;
  const int32_t size = KeyedStoreSize(store, 0, kLevelTableAxis);
  // A record of 40 bytes has room for (40 - 8) / 16 = 2 entries, so a stored count of 5 comes back
  // as 2 and a negative one as 0.
  if (size < 2) return false;
  const char* table = *store + offset;
  // Only the entries the record really holds are read.
  const int32_t room = size < kLevelEntriesOffset ? 0 : (size - kLevelEntriesOffset) / kLevelEntrySize;
  *count = int16_t(std::clamp<int32_t>(GetI16LE(table), 0, room));
  *levels = table + kLevelEntriesOffset;
  return true;
}

double Level(const char* levels, int32_t g) { return GetF64LE(levels + g * kLevelEntrySize); }

void SetColours(uint8_t* fill, int16_t a, int16_t b) {
  PutU16LE(fill + kLevelFillColourA, uint16_t(a));
  PutU16LE(fill + kLevelFillColourB, uint16_t(b));
}

}  // namespace

void ResetLevelFillState() { gBands = BandState{}; }

void InitLevelFill(void* fill) {
  uint8_t* f = static_cast<uint8_t*>(fill);
  // The order matters: the defaults go over the zeros, and the bytes and colours set last override
  // the defaults.
  std::memset(f, 0, kLevelFillSize);
  SetDefaultSeriesFill(f, 0);
  f[0] = 3;
  f[1] = 1;
  SetColours(f, 1, 0);
}

int16_t LevelCount() {
  int16_t c = 0;
  const char* levels = nullptr;
  return LevelTable(&c, &levels) ? c : int16_t(-1);
}

int16_t FindLevelIndex(double x) {
  int16_t c = 0;
  const char* levels = nullptr;
  if (!LevelTable(&c, &levels) || c <= 0) return 1;
  // The levels run from the level minimum to the maximum: the first guess interpolates them.
  const double minimum = Level(levels, 0), maximum = Level(levels, c - 1);
  // With a single level this can be 0 / 0, a NaN that TruncToInt32 turns into 0.
  int32_t g = TruncToInt32((c - 1) * (x - minimum) / (maximum - minimum));
  // The guess is exact only for even spacing, so the loops correct it. For levels 1, 10, 100, 1000
  // and x = 50 it is 3 * 49 / 999, cut to 0, and the second loop moves it to 1.
  g = std::clamp<int32_t>(g, 0, c - 1);
  while (g >= 0 && Level(levels, g) > x && !NearlyEqual(x, Level(levels, g))) --g;
  while (g < c - 1 && (Level(levels, g + 1) < x || NearlyEqual(x, Level(levels, g + 1)))) ++g;
  return int16_t(g);
}

PWStatus GetLevelFill(int16_t kind, void* fill, const LevelColourRecord* colours, int16_t level,
                      int16_t* firstCall, bool init) {
  uint8_t* f = static_cast<uint8_t*>(fill);
  // Cleared before any return, so plain colours, table fills and errors all count as not blended.
  gBands.lastBlended = false;
  if (init) InitLevelFill(f);
  LevelColourRecord r;
  std::memcpy(&r, colours, sizeof r);
  if (*firstCall > 0) {
    gBands.firstBandSeen[0] = gBands.firstBandSeen[1] = false;
    const int16_t c = LevelCount();
    // *firstCall stays positive here, so the next call looks for the table again.
    if (c < 0) return kStatusOK;
    gBands.levelCount = c;
    // Levels 0, 10, 20, 30, 40 split at 20 give index 2 and split band 3.
    gBands.splitBand = r.flags & kLevelSplitOn ? int16_t(FindLevelIndex(r.splitValue) + 1) : 0;
    *firstCall = 0;
  }
  const int16_t c = gBands.levelCount, split = gBands.splitBand;
  if (level <= 1) {
    SetColours(f, r.belowColour, r.belowColour);
    return kStatusOK;
  }
  if (level > c) {
    SetColours(f, r.aboveColour, r.aboveColour);
    return kStatusOK;
  }
  // A fill from the table wins; only kStatusNoLevelTableFill leads on to the ramps, and other
  // statuses go back to the caller.
  const PWStatus s = GetLevelTableFill(f, level, kind);
  if (s == kStatusOK) return kStatusOK;
  if (s != kStatusNoLevelTableFill) return s;
  *firstCall = -1;

  const bool lower = (r.flags & kLevelSplitOn) && level - 1 < split;
  int16_t flags = kLevelFillBlend;
  if (!gBands.firstBandSeen[lower ? 0 : 1]) {
    gBands.firstBandSeen[lower ? 0 : 1] = true;
    flags |= kLevelFillFirstBand;
  }
  gBands.lastBlended = true;
  PutU16LE(f + kLevelFillFlags, uint16_t(flags));
  PutU16LE(f + kLevelFillOffsetV, 0);
  PutU16LE(f + kLevelFillOffsetH, 0);
  // With five levels and split band 3, bands 2 and 3 get positions 0 and 1 of count 1 on the lower
  // ramp, and bands 4 and 5 the same on the upper, so each ramp's last band reaches its second
  // colour.
  if (lower) {
    SetColours(f, r.lowerFrom, r.lowerTo);
    PutU16LE(f + kLevelFillPosition, uint16_t(level - 2));
    PutU16LE(f + kLevelFillCount, uint16_t(split - 2));
  } else {
    SetColours(f, r.upperFrom, r.upperTo);
    PutU16LE(f + kLevelFillPosition, uint16_t(level - split - 1));
    PutU16LE(f + kLevelFillCount, uint16_t(c - split - 1));
  }
  return kStatusOK;
}

void StopBlendShortOfItsEnd(void* fill, bool shape) {
  if (!gBands.lastBlended) return;
  uint8_t* f = static_cast<uint8_t*>(fill);
  // The step number stays and only the step count grows, held at 255 to fit its byte.
  if (shape) {
    f[kShapeBlendSteps] = uint8_t(std::min<int32_t>(f[kShapeBlendSteps] + 1, 255));
    return;
  }
  // A last band at position 3 of 3 becomes 3 of 4.
  PutU16LE(f + kLevelFillCount, uint16_t(std::min<int32_t>(GetI16LE(f + kLevelFillCount) + 1, INT16_MAX)));
}

PWStatus GetLevelShapeFill(int16_t kind, void* fill, const LevelColourRecord* colours, int16_t level,
                           int16_t* firstCall, bool init) {
  const PWStatus s = GetLevelFill(kind, fill, colours, level, firstCall, init);
  if (!gBands.lastBlended) return s;
  uint8_t* f = static_cast<uint8_t*>(fill);
  // Read before the clearing below, which wipes bytes 8 to 17 and these two fields with them. The
  // shape's fields at 11 to 13 lie in that range, so they are written last.
  const int16_t position = GetI16LE(f + kLevelFillPosition), count = GetI16LE(f + kLevelFillCount);
  std::memset(f + kLevelFillFlags, 0, size_t(kLevelFillCount + 2 - kLevelFillFlags));
  // Steps count from 1: position 1 of count 1 becomes step 2 of 2.
  f[kShapeBlendSteps] = uint8_t(std::clamp<int32_t>(count + 1, 1, 255));
  f[kShapeBlendFlags] = 1;
  f[kShapeBlendStep] = uint8_t(std::clamp<int32_t>(position + 1, 1, 255));
  return s;
}
