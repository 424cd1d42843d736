#pragma once
// The parameter block the chart and element dialogs fill to read and write groups of a chart's
// settings through the canvas that shows it. It stays in memory, but the dialogs and the canvas
// both address it by these offsets, so they are a fixed contract.
#include <cstdint>

namespace chartreq {

inline constexpr int32_t kRequestSize = 6832;

inline constexpr int32_t kChartId = 0;    // i16
inline constexpr int32_t kIndex = 2;      // i16: series or axis, the sub-id of the indexed groups
inline constexpr int32_t kMask1Low = 8;   // u32
inline constexpr int32_t kMask1High = 12; // u32
inline constexpr int32_t kMask2Low = 16;  // u32
inline constexpr int32_t kMask2High = 20; // u32, no bit used
inline constexpr int32_t kSubIndex2 = 3600;  // i16: sub-id of record -21
inline constexpr int32_t kSubIndex3 = 3752;  // i16: sub-id of -100, -102, -205; sub-sub-id of -110
inline constexpr int32_t kValueAxis = 6392;  // i16: -1 until known

// The value-axis group: record 1, the six axis records, the value-axis record.
inline constexpr int32_t kValueAxisHeader = 4800;
inline constexpr int32_t kValueAxisHeaderSize = 80;
inline constexpr int32_t kValueAxisAxes = 4880;  // axis a lies at kValueAxisAxes + 216 * a, a 1 to 6
inline constexpr int32_t kAxisRecordSize = 216;
inline constexpr int32_t kValueAxisRecord = 6504;
inline constexpr int32_t kValueAxisRecordSize = 328;
inline constexpr int32_t kAxisAbsentWord = 112;  // i16 of an axis place, 0 when the axis is absent

// Inside record 150's copy: bit 0x10 mirrors record 117's flag 0x2000.
inline constexpr int32_t kOverlayLegendWord = 1080;
inline constexpr uint32_t kOverlayLegendBit = 0x10;
inline constexpr uint32_t kOverlayHeaderLegendFlag = 0x2000;

// The data title of a series (odd index only) in the document's data-range store.
inline constexpr int32_t kDataTitle = 836;
inline constexpr int32_t kDataTitleSize = 156;

// The 60-byte format blocks: without bit 0 of the u16 at 52, bit 0 is set and the i16 at 58
// takes the i16 at 34.
inline constexpr int32_t kFormatFlagsWord = 52;
inline constexpr int32_t kFormatSourceWord = 34;
inline constexpr int32_t kFormatTargetWord = 58;

enum class Mask : uint8_t { k1Low, k1High, k2Low };

enum class Sub : uint8_t {
  kZero,       // sub-id 0
  kIndex,      // sub-id = index
  kSubIndex2,  // sub-id = subIndex2
  kSubIndex3,  // sub-id = subIndex3
  kFixed1,     // sub-id 1
  kQuad,       // four records at four places, sub-ids in `subs`
};

enum class Kind : uint8_t {
  kPlain,
  kFrame,       // the chart's frame in the document's chart list
  kDataTitle,   // the series data title
  kOverlayFlag, // record 150 with the overlay legend flag of record 117
  kColours,     // writing it reinstalls the canvas colours
  kNormalised,  // a 60-byte format block
  kZeroedReadOnly,  // zeroed, read, never written
  kReadOnly,    // read, never written
  kValueAxis,   // the value-axis group
};

struct Group {
  Mask mask;
  uint32_t bit;
  int16_t record;
  Sub sub;
  int32_t offset;
  int32_t size;  // of each of the four records of a quadruple group
  Kind kind = Kind::kPlain;
  int16_t subs[4] = {0, 0, 0, 0};
};

inline constexpr int16_t kQuadA[4] = {10, 9, 12, 11};

// The groups in the order they are read and written.
inline constexpr Group kGroups[] = {
    {Mask::k1Low, 0x4000, 1, Sub::kZero, 32, 80},
    {Mask::k1High, 0x10, 117, Sub::kZero, 32, 80},
    {Mask::k1Low, 0x2000, 0, Sub::kZero, 112, 16, Kind::kFrame},
    {Mask::k1Low, 0x1, -2, Sub::kIndex, 128, 216},
    {Mask::k1Low, 0x2, -318, Sub::kIndex, 344, 120},
    {Mask::k1Low, 0x4, 108, Sub::kZero, 464, 8},
    {Mask::k1Low, 0x8, -62, Sub::kIndex, 472, 2},
    {Mask::k1Low, 0x10, -3, Sub::kIndex, 476, 40},
    {Mask::k1Low, 0x20, -4, Sub::kIndex, 516, 40},
    {Mask::k1Low, 0x40, -5, Sub::kIndex, 556, 40},
    {Mask::k1Low, 0x80, -6, Sub::kIndex, 596, 40},
    {Mask::k1Low, 0x200, -62, Sub::kIndex, 636, 16},
    {Mask::k1Low, 0x400, -42, Sub::kIndex, 652, 184},
    {Mask::k1Low, 0x1000, -98, Sub::kIndex, 992, 40},
    {Mask::k1Low, 0x800, 0, Sub::kIndex, kDataTitle, kDataTitleSize, Kind::kDataTitle},
    {Mask::k1Low, 0x8000, 74, Sub::kZero, 1032, 24},
    {Mask::k1Low, 0x10000, 150, Sub::kZero, 1056, 64, Kind::kOverlayFlag},
    {Mask::k1Low, 0x20000, 132, Sub::kZero, 1120, 8},
    {Mask::k1Low, 0x40000, 309, Sub::kZero, 1128, 56},
    {Mask::k1Low, 0x80000, 232, Sub::kZero, 1184, 32, Kind::kColours},
    {Mask::k1High, 0x100, -216, Sub::kFixed1, 1216, 60, Kind::kNormalised},
    {Mask::k1High, 0x200, -217, Sub::kFixed1, 1276, 60, Kind::kNormalised},
    {Mask::k1High, 0x400, -221, Sub::kFixed1, 1336, 60, Kind::kNormalised},
    {Mask::k1Low, 0x100000, 72, Sub::kZero, 1396, 4},
    {Mask::k1Low, 0x200000, 297, Sub::kZero, 1400, 4},
    {Mask::k1High, 0x20, 312, Sub::kZero, 1400, 4},
    {Mask::k1Low, 0x400000, 95, Sub::kZero, 1408, 32},
    {Mask::k1Low, 0x800000, 187, Sub::kZero, 1440, 2},
    {Mask::k1High, 0x40, 299, Sub::kZero, 1440, 2},
    {Mask::k1Low, 0x1000000, 282, Sub::kZero, 1448, 80},
    {Mask::k1Low, 0x2000000, 310, Sub::kZero, 1528, 4},
    {Mask::k1Low, 0x4000000, 316, Sub::kZero, 1536, 208},
    {Mask::k1Low, 0x8000000, 311, Sub::kZero, 1744, 4},
    {Mask::k1Low, 0x10000000, 280, Sub::kZero, 1752, 48},
    {Mask::k1Low, 0x20000000, 149, Sub::kZero, 1800, 40},
    {Mask::k1Low, 0x40000000, 172, Sub::kZero, 1872, 32},
    {Mask::k1Low, 0x80000000, 138, Sub::kZero, 1840, 28},
    {Mask::k1High, 0x1, -100, Sub::kSubIndex3, 3756, 20},
    {Mask::k1High, 0x2, -102, Sub::kSubIndex3, 3776, 1000, Kind::kZeroedReadOnly},
    {Mask::k1High, 0x4, -205, Sub::kSubIndex3, 4776, 24},
    {Mask::k1High, 0x8, 0, Sub::kZero, kValueAxisHeader, 0, Kind::kValueAxis},

    {Mask::k2Low, 0x1, 55, Sub::kZero, 1904, 200},
    {Mask::k2Low, 0x2, -254, Sub::kIndex, 2104, 48},
    {Mask::k2Low, 0x4, -181, Sub::kIndex, 2152, 40},
    {Mask::k2Low, 0x8, -255, Sub::kIndex, 2192, 48},
    {Mask::k2Low, 0x10, -182, Sub::kIndex, 2240, 40},
    // The tick formats are 40-byte records: four of them fill each 160-byte family place.
    {Mask::k2Low, 0x20, -263, Sub::kQuad, 2280, 40, Kind::kPlain, {10, 9, 12, 11}},
    {Mask::k2Low, 0x40, -265, Sub::kQuad, 2280, 40, Kind::kPlain, {6, 5, 8, 7}},
    {Mask::k2Low, 0x80, -267, Sub::kQuad, 2280, 40, Kind::kPlain, {3, 4, 1, 2}},
    {Mask::k2Low, 0x100, -264, Sub::kQuad, 2440, 40, Kind::kPlain, {10, 9, 12, 11}},
    {Mask::k2Low, 0x200, -266, Sub::kQuad, 2440, 40, Kind::kPlain, {6, 5, 8, 7}},
    {Mask::k2Low, 0x400, -268, Sub::kQuad, 2440, 40, Kind::kPlain, {3, 4, 1, 2}},
    {Mask::k2Low, 0x800, 313, Sub::kZero, 24, 4, Kind::kReadOnly},
    {Mask::k2Low, 0x1000, -301, Sub::kQuad, 2600, 180, Kind::kPlain, {10, 9, 12, 11}},
    {Mask::k2Low, 0x2000, -302, Sub::kQuad, 2600, 180, Kind::kPlain, {6, 5, 8, 7}},
    {Mask::k2Low, 0x4000, -303, Sub::kQuad, 2600, 180, Kind::kPlain, {3, 4, 1, 2}},
    {Mask::k2Low, 0x8000, -269, Sub::kQuad, 3320, 52, Kind::kPlain, {10, 9, 12, 11}},
    {Mask::k2Low, 0x10000, -270, Sub::kQuad, 3320, 52, Kind::kPlain, {6, 5, 8, 7}},
    {Mask::k2Low, 0x20000, -271, Sub::kQuad, 3320, 52, Kind::kPlain, {3, 4, 1, 2}},
    {Mask::k2Low, 0x40000, 89, Sub::kZero, 3528, 48},
    {Mask::k2Low, 0x80000, 91, Sub::kZero, 3576, 24},
    {Mask::k2Low, 0x100000, -21, Sub::kSubIndex2, 3604, 40},
    {Mask::k2Low, 0x200000, 90, Sub::kZero, 3648, 24},
    {Mask::k2Low, 0x400000, 92, Sub::kZero, 3672, 8},
    {Mask::k2Low, 0x800000, 127, Sub::kZero, 3680, 72},
};

inline constexpr int kGroupCount = int(sizeof(kGroups) / sizeof(kGroups[0]));

constexpr int32_t GroupExtent(const Group& g) { return g.sub == Sub::kQuad ? 4 * g.size : g.size; }

// Every group inside the block, none over the fixed words, each bit named once per mask.
constexpr bool GroupsFit() {
  for (int i = 0; i < kGroupCount; ++i) {
    const Group& g = kGroups[i];
    if (g.offset < 24 || g.offset + GroupExtent(g) > kRequestSize) return false;
    if (g.kind != Kind::kValueAxis) {
      const int32_t end = g.offset + GroupExtent(g);
      for (int32_t fixed : {kSubIndex2, kSubIndex3, kValueAxis})
        if (g.offset <= fixed && fixed < end) return false;
    }
    for (int j = i + 1; j < kGroupCount; ++j)
      if (kGroups[j].mask == g.mask && kGroups[j].bit == g.bit) return false;
  }
  return true;
}
static_assert(GroupsFit());
static_assert(kGroupCount == 41 + 24);
static_assert(kValueAxisAxes + kAxisRecordSize * 7 == kValueAxis);
static_assert(kValueAxisRecord + kValueAxisRecordSize == kRequestSize);
static_assert(kValueAxisHeader + kValueAxisHeaderSize + kAxisRecordSize == 5096);

// The data request: record 80 and the range records of the series, at these offsets of its block.
inline constexpr int32_t kDataRecord80 = 1804;       // 16 bytes
inline constexpr int32_t kFirstSeriesRange305 = 2200;  // record 307, series 1
inline constexpr int32_t kFirstSeriesRange304 = 2216;  // record 306, series 1
inline constexpr int32_t kSeriesRange305 = 2232;     // -305 (series - 1) of the other series
inline constexpr int32_t kSeriesRange304 = 2248;     // -304 (series - 1)
inline constexpr int32_t kRangeRecordSize = 16;

// The axis auto-scale request: record 1 at 32 (flags at 36) and the axis record at 128.
inline constexpr int32_t kHeaderPlace = 32;
inline constexpr int32_t kAxisPlace = 128;
inline constexpr uint32_t kHeaderAutoScaleFlag = 0x400;
inline constexpr uint32_t kAxisFixedScaleBits = 0xC00;
inline constexpr int32_t kAxisFlagsAt = 32;                                  // in the axis record
inline constexpr int32_t kAxisZeroedValues[2] = {184, 56};                   // doubles set to 0
inline constexpr int32_t kAxisUnitValues[2] = {200, 40};                     // doubles set to 1.0

// The frame request (its own 28-byte block).
inline constexpr int32_t kFrameRequestSize = 28;
inline constexpr int32_t kFrameOverlay = 0;      // record 108, 8 bytes
inline constexpr int32_t kFrameChartType = 8;    // i32
inline constexpr int32_t kFrameValueSide = 12;   // i32
inline constexpr int32_t kFrameCategorySide = 16;  // i32
inline constexpr int32_t kFrameOverlayValues = 20; // i32
inline constexpr int32_t kFrameHeaderFlags = 24;   // u32

}  // namespace chartreq
