#pragma once
// Turning a ChartSpec into a chart object on the current canvas page: at once, or
// pending until the placement click gives its frame. Building makes the chart id and entry, the
// settings of the type, the data records from the sheet selection and the chart's sub-list, then
// creates, selects and records the chart object.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "objects/doc_chart_list.h"
#include "toolbox/pwml.h"

// The description of a chart to create, handed between subsystems and stored in spec lists
// as these 144 bytes; bytes not named are carried unchanged.
#pragma pack(push, 1)
struct ChartSpec {
  uint8_t tag;            // 0: 60 when made by InitChartSpec
  uint8_t version;        // 1
  uint8_t options;        // 2: bit 1 refuses the chart after the type's defaults (-4)
  uint8_t family;         // 3
  uint8_t kind;           // 4: 1 plain type, 3 spec list entry, 4 library chart
  uint8_t chartType;      // 5: 1..76
  uint8_t reserved6[2];   // 6
  char16_t itemName[64];  // 8: the library item's name
  int32_t specId;         // 136
  uint8_t reserved140[4]; // 140
};
#pragma pack(pop)
static_assert(sizeof(ChartSpec) == 144);
static_assert(offsetof(ChartSpec, family) == 3 && offsetof(ChartSpec, kind) == 4 &&
              offsetof(ChartSpec, chartType) == 5 && offsetof(ChartSpec, itemName) == 8 &&
              offsetof(ChartSpec, specId) == 136);

inline constexpr uint8_t kChartSpecTag = 60;
inline constexpr uint8_t kChartSpecVersion = 1;
inline constexpr uint8_t kChartSpecPlain = 1;
inline constexpr uint8_t kChartSpecLibrary = 4;
inline constexpr uint8_t kChartSpecRefused = 0x2;
inline constexpr PWStatus kStatusChartSpecRefused = -4;
// A chart whose object could not be made after its objects were built.
inline constexpr PWStatus kStatusChartNotPlaced = -1;

// Generation flags.
inline constexpr int32_t kGenerateNow = 0x1;
inline constexpr int32_t kGenerateWholeSheet = 0x2;
inline constexpr int32_t kGenerateNoSheetShow = 0x8;
inline constexpr int32_t kGenerateAtPendingFrame = 0x10;
inline constexpr int32_t kGenerateRelinkNow = 0x20;

inline constexpr int16_t kChartUndoGenerate = 46;
inline constexpr int16_t kChartOptionsRecordId = 55;
inline constexpr int32_t kChart3DOptionsSize = 200;
inline constexpr int32_t k3DBoxSizeA = 12;
inline constexpr int32_t k3DBoxSizeB = 16;
inline constexpr int32_t k3DHalfHeight = 20;
inline constexpr int32_t k3DCentreV = 24;
inline constexpr int32_t k3DCentreH = 28;

// Family number of chart types 1..76 (index type - 1).
extern const uint8_t kChartFamilyTable[76];

struct PendingChartState {
  int16_t pending = 0;
  ChartSpec spec{};
  LRect frame{};
  Handle options3D = nullptr;
  int16_t flags = 0;
  int16_t lastStatus = 0;
  int16_t placementIndex = -1;
  int16_t chartId = 0;
};
PendingChartState& PendingChart();
// Disposes the options and starts again (tests, and between documents).
void ResetPendingChart();

PWStatus GenerateChart(Handle docRecord, const ChartSpec* spec, int32_t flags, int16_t* outIndex);
// 0, or 4000 for a type outside 1..76 leaving the ChartSpec untouched.
PWStatus InitChartSpec(int16_t chartType, ChartSpec* spec);
void ComputeDefaultChartFrame(GrafPtr port, int16_t chartType, LRect* frame);
PWStatus MakeChart3DOptions(int16_t chartType, const LRect* frame);
void Fit3DOptionsToFrame(const LRect* frame, Handle options);
int32_t BuildChartFromSpec(Handle docRecord, const ChartSpec* spec, int16_t* outIndex);

bool NewChartIdOfDoc(Handle docRecord, int16_t* outId);
// Takes what a chart left behind out of the document: its data block, its entry with its stores
// and its chart object information.
void RemoveChartOfDoc(Handle docRecord, int16_t chartId);
PWStatus AddChartEntryOfDoc(Handle docRecord, int16_t chartId);
PWStatus NewChartForSpec(const ChartSpec* spec, ChartEntry* entry);
void ApplyPendingChartFrame(ChartEntry* entry);
bool SetChartInfoTitle(int16_t chartId, int16_t chartTypeOrZero, const char16_t* text);
// 1 + the new object's index, 0 on failure.
int16_t PlaceChartObject(int16_t chartId, Handle list, int16_t chartType, int16_t variant);

PWStatus SetChartFrameAndOptions(GrafPtr port, int16_t chartType, ChartEntry* entry, bool fromType, bool keepSize,
                                 bool noShrink, const LPoint* centre);
// The new chart id, 0 on failure (nothing of the new id is left behind and the store stays the
// caller's); on success the chart owns the store.
int16_t NewChartWithStore(GrafPtr port, Handle store, int16_t chartType);
