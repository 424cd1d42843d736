#pragma once
// The symbol of one series of a chart as the symbol dialog reads and writes it: its settings
// record -21 (or -64, -65 for the high and low symbols of high-low and range charts), sub-id the
// series number, of the canvas's current chart.
#include <cstddef>
#include <cstdint>

class CPWCanvas;

inline constexpr uint8_t kSymbolFlagBuiltIn = 0x04;
inline constexpr uint8_t kSymbolFlagPicture = 0x08;

#pragma pack(push, 1)
struct SymbolFormat {
  int16_t font;            // 0
  uint8_t size;            // 2: points, the low byte of the size word
  uint8_t sizeHigh;        // 3
  uint8_t reserved4;       // 4
  uint8_t colour;          // 5: colour index
  uint8_t reserved6[2];    // 6
  int16_t symbol;          // 8: -1 none
  uint8_t reserved10[14];  // 10
  uint8_t flags;           // 24: kSymbolFlagBuiltIn, kSymbolFlagPicture
  uint8_t reserved25;      // 25
  uint8_t picture;         // 26: entry of the chart's picture list, 0 none
  uint8_t pictureByte2;    // 27
  uint8_t pictureByte1;    // 28
  uint8_t reserved29;      // 29
  int16_t charSetWord;     // 30: pitch and family high, character set low
  uint8_t reserved32[8];   // 32
};
#pragma pack(pop)
static_assert(sizeof(SymbolFormat) == 40);
static_assert(offsetof(SymbolFormat, colour) == 5 && offsetof(SymbolFormat, symbol) == 8 &&
              offsetof(SymbolFormat, flags) == 24 && offsetof(SymbolFormat, picture) == 26 &&
              offsetof(SymbolFormat, pictureByte2) == 27 && offsetof(SymbolFormat, pictureByte1) == 28 &&
              offsetof(SymbolFormat, charSetWord) == 30);

// Makes the chart current on the canvas's document; false when it cannot be.
bool MakeSymbolChartCurrent(CPWCanvas* canvas, int16_t chartId);
// Record -(element type), sub-id index + 1, of the canvas's current chart into out: non-zero when
// it was read (a defaulted record counts as read).
int32_t GetSeriesSymbol(CPWCanvas* canvas, int16_t elementType, SymbolFormat* out, int16_t index);
// Reads that record, overwrites font, size, colour, symbol, flags, the picture's three bytes and
// the character-set word with those of symbol, and writes it back: non-zero when written.
int32_t SetSeriesSymbol(CPWCanvas* canvas, const SymbolFormat* symbol, int16_t elementType, int16_t index);
// Regenerates the chart of the canvas's selection; false when it was not.
bool RegenerateSymbolChart(CPWCanvas* canvas);
