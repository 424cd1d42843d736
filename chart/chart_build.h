#pragma once
// The chart build driver: new charts, the build of a chart's objects in its fixed order of steps,
// the dispatch to the chart type's script or draw operation, the chart's change set (record 131)
// and the data-changed bit that decide how much a rebuild redoes, and the engine's one-time
// set-up.
#include <cstdint>

#include "core/status.h"
#include "objects/doc_chart_list.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kStoreVersionRecordId = 109;
inline constexpr int16_t kStoreVersion = 33;
inline constexpr int16_t kDerivedDataRecordId = 285;
inline constexpr PWStatus kStatusChartUpgradeFailed = 4014;
inline constexpr PWStatus kStatusChartRangeRecordMissing = 4019;
inline constexpr int16_t kSymbolFontNameString = 585;
inline constexpr uint32_t kChartFlagColourDefaults = 0x1000000;
inline constexpr uint16_t kPrefsColourDefaultsBit = 0x800;  // of the word at byte 4

// 4000 for a type outside 1 to 76; else 0 or the first failing status (the store is then
// disposed). The new store stays the current store.
PWStatus NewChart(int16_t chartType, ChartEntry* entry);
// 4003 without the document's data-range store; the range summary of the entry copy is renewed.
PWStatus BuildChart(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* listSlot, int16_t incremental);
// Puts the entry into the chart list and builds with the incremental flag 0; a chart that had no
// entry before is disposed when that fails. 4001 without a chart list.
PWStatus StoreAndBuildChart(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* listSlot);
// The chart's stored entry built with the incremental flag 1; the sign of the id is ignored.
PWStatus RebuildChart(int16_t chartId, GrafPtr port, Handle* listSlot);
// The type's script, or its draw operation when the script is missing or fails.
PWStatus DrawChart(Handle* listSlot);
// The drawing port of the build in progress.
GrafPtr GetChartDrawingPort();

void InitChartEngine();
// The store services of the data layer and the engine's set-up; at program start.
void InstallChartBuildServices();

PWStatus DeclareChartRecord1();
PWStatus CreateDirtyRecord();
// Word 4 bit 0 of record 131 of that store (the record made when absent); the current store
// stays.
void MarkChartStoreDirty(Handle store);
PWStatus SetChartDirtyWord(int16_t chartId, uint32_t value);
PWStatus LoadChangeSet(int16_t incremental);
bool IsRecordChanged(int16_t recordId);
// Word 4 bit 0 of the change set: everything is made again.
bool ChangeSetRebuildsAll();
// A 32-bit word of the engine's copy of the change set; setting the rebuild bit in that copy.
uint32_t ChangeSetWord(int word);
void MarkChangeSetRebuildsAll();
// Empties the engine's copy of the change set and forgets the build's port and flag, as at start.
void ResetChangeSet();
PWStatus ClearChartDirty();
// 1 when the chart's block or its record 1 is absent.
int16_t ChartDataChanged(int16_t chartId);
PWStatus ClearChartDataChanged();
// Copies the objects of the previous build whose record id is in the zero-ended list.
PWStatus ReuseCachedObjects(const int16_t* recordIds);
PWStatus WriteStoreVersion();

// Tests follow the numbered steps of a build (1 to 21) as they run; nil stops it.
using ChartBuildTrace = void (*)(int16_t step);
void SetChartBuildTrace(ChartBuildTrace trace);
// The one-shot flag the next text object made hands to the text layout.
bool TakeFreshBuildTextFlag();
