#pragma once
// The generic defaults of the chart's element records, and the shared default makers the chart
// types use: text formats, axis formats, placements, the default font record 241, the series
// pattern and colour lists 293 and 294 and the depth offset.
#include <cstdint>

#include "core/status.h"

inline constexpr int16_t kDefaultFontRecordId = 241;
inline constexpr PWStatus kStatusChartNoGenericDefault = 4101;  // records 96 and 116
inline constexpr PWStatus kStatusElementNoSize = 4018;

// A 32-byte text style from record 241 (made from the preferences when absent).
void SetDefaultTextFormat(void* style);
// The 40-byte symbol record of series n: the text format, the series colour and the symbol font,
// code, size, style and character set of the preferences' symbol tables.
void SetDefaultSeriesSymbol(void* record, int16_t series);
// True while the symbol font that string 585 names is not installed.
bool SymbolFontMissing();
// ids 3 to 8; member 0 is the chart-wide record; 40 bytes.
void SetDefaultAxisFormat(int16_t id, int16_t member, void* record);
// Record 62: three (member 0) or four words.
void SetDefaultPlacement(int16_t id, int16_t member, void* record);
// Writes record 241 from the preferences' text default.
PWStatus DeclareDefaultFontRecord();
// At chart creation: records 293 then 294, each only when absent.
PWStatus DeclareSeriesColourLists();
// At each build: records 294 then 293, each only when absent.
PWStatus EnsureSeriesColourLists();
// Writes list record 293 or 294 afresh from the current default list.
PWStatus WriteDefaultListRecord(int16_t id);
// Record 71: 10 points up and to the right.
void DefaultDepthOffset(void* record);

struct ObjectRecord;
// Writes a chart object's attributes back into the element record its key names (the groups of
// the mask into an existing record); with thisPartOnly the member record is only made when
// missing. Without trackChanges the writes skip change tracking. A data point's own attributes
// (sub 0 or above, subsub not 0) wait for the part override store: 4009, nothing written.
PWStatus StoreElementAttributes(int16_t chartId, const ObjectRecord* object, uint32_t mask,
                                bool thisPartOnly, bool trackChanges);
