#pragma once
// The symbol series object (kind 53): one object for all plot symbols of a chart series and
// value. Its data handle lists the points: a 4-byte flags word, then 20-byte entries, each the
// entry flags (i16; 1 selected), the part key (record id, series, point), four spare bytes and
// the symbol's centre (v, h; i32). The chart builder fills it in three calls: start, one entry a
// point, finish. Each point is drawn by handing a temporary symbol record to the symbol kind.
#include <cstdint>
#include <vector>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint16_t kKindSymbolSeries = 53;
inline constexpr int32_t kSymbolSeriesHeaderSize = 4;
inline constexpr int32_t kSymbolEntrySize = 20;
inline constexpr int32_t kSymbolEntryIdAt = 2;
inline constexpr int32_t kSymbolEntrySeriesAt = 4;
inline constexpr int32_t kSymbolEntryPointAt = 6;
inline constexpr int32_t kSymbolEntryVAt = 12;
inline constexpr int32_t kSymbolEntryHAt = 16;
inline constexpr uint32_t kSymbolSeriesObjectFlags = 0x20 | 0x10000000;
// Flags word of the list.
inline constexpr uint32_t kSymbolSeriesShadow = 0x1;       // the symbols have a text shadow
inline constexpr uint32_t kSymbolSeriesOwnSettings = 0x2;  // a point's style differs from the first

// The list being filled; in memory only.
struct SymbolEntryList {
  Handle entries = nullptr;  // also the object's data handle from the start
  int32_t capacity = 0;      // entries the block holds
  int32_t count = 0;
  int16_t object = -1;
  uint8_t firstStyle[32] = {};
  LRect extent{};  // the union of the origins
};

// The symbol kind (31): one character of a symbol font centred on the record's origin.
int16_t SymbolObjectProc(int16_t message, GrafPtr port, void* data);
// The character a symbol of the font shows on the screen for its code (the low byte): the
// program's own symbol font draws nothing for 112 and above.
char16_t ShownSymbolCharacter(int16_t font, uint16_t character);
int16_t SymbolSeriesObjectProc(int16_t message, GrafPtr port, void* data);

// A series' point list read out: the flags word and each entry's key, flags and position.
struct SymbolEntry {
  int16_t flags;
  int16_t id, series, point;
  LPoint position;
};
uint32_t ReadSymbolEntries(Handle points, std::vector<SymbolEntry>* out);

// The symbol's measured width and height in page units (and, with a port, in its pixels);
// answers the symbol character's low byte.
int16_t MeasureSymbol(const ObjectRecord* record, GrafPtr port, LPoint* size, Point* pixels);

// The font of a symbol as the document font table being applied names it: false when the table
// lacks the font. Installed by the chart layer; without it fonts stay as they are.
using SymbolFontMapper = bool (*)(int16_t font, int16_t* mapped, int16_t* word);
SymbolFontMapper SetSymbolFontMapper(SymbolFontMapper mapper);

// Where a point's symbol goes: 0 with the origin, 1 to leave the point out, else a failure.
using SymbolPlacer = PWStatus (*)(void* context, LPoint* origin);

// A kind-53 object at the end of the list with the symbol attributes and key (id, series, 0)
// and room for pointCount entries; 4022 when the object or its block cannot be had (nothing is
// left behind).
PWStatus BeginFastSymbols(Handle list, const uint8_t* attributes32, int16_t id, int16_t series,
                           int32_t pointCount, SymbolEntryList* entries);
// The point's attributes go into the object, the placer gives its origin, the symbol's bounds
// are computed and the entry (id, series, point; origin) appended. A skipped point adds nothing.
PWStatus AddFastSymbol(Handle list, SymbolEntryList* entries, const uint8_t* attributes32, int16_t id,
                        int16_t series, int16_t point, SymbolPlacer place, void* context);
// With entries the block is trimmed and the object's bounds become the union of the origins
// grown by the symbol size; without any the object goes.
PWStatus EndFastSymbols(Handle list, SymbolEntryList* entries);

// Half the side of a symbol of that style in page units at the screen's resolution.
int32_t SymbolHalfSize(const uint8_t* style32);
// The bounds of a symbol object around its origin, one point more at the top and the right.
void ComputeSymbolBounds(Handle list, int16_t index);
