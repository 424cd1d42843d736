#pragma once
// Colour tables for the ports of pages on screens of 256 colours (the document's scheme, the
// standard colours, the shades of the page's gradient and blend fills, the button colours) and
// the logical palettes the colour controls select before painting swatches.
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

struct ObjectAttributes;

inline constexpr int16_t kStandardColorsTable = 304;
inline constexpr int16_t kPortSchemeCount = 122;
inline constexpr int16_t kPortTableRoom = 234;
inline constexpr int kPortPairs = 16;
// The preference flag that enables page tables.
inline constexpr uint32_t kPrefsPageColorTables = 0x80;

// The working record of one build.
struct PortColorTableBuilder {
  uint8_t pairs[kPortPairs][2] = {};
  uint8_t weights[kPortPairs] = {};
  int16_t pairCount = 0;
  Handle table = nullptr;
  int16_t entryCount = 0;
  GrafPtr port = nullptr;
  int16_t schemeCount = 0;
};

enum class PairWeighting { kOrdinary, kFull };

int16_t BuildPortColorTable(GrafPtr port, CTabHandle* outTable);
void CollectListColors(PortColorTableBuilder* builder, Handle list);
void AddGradientPair(PortColorTableBuilder* builder, const ObjectAttributes* attributes, PairWeighting weighting);
void CollectChartColors(PortColorTableBuilder* builder, int16_t chartId);
void FillPortColorTable(PortColorTableBuilder* builder, CTabHandle* outTable);
void AddGradientRamp(PortColorTableBuilder* builder, const uint8_t pair[2], int16_t steps);

// Logical palettes of 234 entries, only on 8-bit screens; the caller deletes them.
HPALETTE CreatePaletteFromColors(int count, const COLORREF* colors);
HPALETTE CreatePaletteFromColorArray(int count, const COLORREF* colors);

// Puts BuildPortColorTable behind the core's entry.
void InstallPortColorTableBuilder();
