#pragma once
// The combination-chart state: a chart whose last series are drawn as a second chart type over
// the first. The engine builds the chart twice, the base part and the overlay part; this state
// tells every building step which part it builds, which series and records belong to it and which
// axes it uses. One set for the current chart, made afresh by every build.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int16_t kOverlayRecordId = 108;       // 8 bytes: flags, overlay type, first series
inline constexpr int16_t kOverlayChartRecordId = 117;  // the overlay part's record 1
inline constexpr int32_t kOverlayRecordSize = 8;

inline constexpr uint32_t kOverlaySecondaryValueAxis = 0x1;
inline constexpr uint32_t kOverlaySecondaryCategoryAxis = 0x2;
inline constexpr uint32_t kOverlayFirstFromCount = 0x4;
inline constexpr uint32_t kOverlayInPart = 0x10000;
inline constexpr uint32_t kOverlayRangesPerPart = 0x20000;
inline constexpr uint32_t kOverlayNotAPart = 0x40000;

inline constexpr uint32_t kOverlayChartNoFrame = 0x4000;  // chart flag of record 117

// Run once per build, after the data is gathered; the status of a failing record write.
PWStatus SetupOverlayState();
int16_t GetFirstSeries();
int16_t GetLastSeries();
int16_t GetPartSlotCount();
// The overlay type when the chart has an overlay with at least one series, else 0.
int16_t GetOverlayChartType();
void BeginOverlayPart();
void EndOverlayPart();
bool InOverlayPart();
uint32_t GetOverlayFlags();
int16_t GetOverlayAxis(int16_t axis);
bool IsSecondaryAxisUsed(int16_t axis);
// The secondary axis that carries the values of a data kind in the overlay, 0 when none.
int16_t GetOverlaySecondaryAxis(int16_t kind);
int16_t GetAxisRangeFirstSeries(int16_t kind);
int16_t GetAxisRangeLastSeries(int16_t kind);
int16_t GetPartRecordId(int16_t baseId);
int16_t GetBarSlotCount();
// Exchanges the secondary value and category axis flags, in the state and in record 108.
PWStatus SwapOverlayAxisFlags();
// Drops the shared-scale flag of the axes an overlay of a bar or column type would misplace.
void SetupSecondaryAxesOff();
// Shows the secondary axes 2 and 4 the overlay uses, with their lines, and hides the others
// without tick labels or title.
void UpdateSecondaryAxes();

// The table of the part being built: 2 x (n + 2) doubles, n the larger of the series and point
// counts; nil until made.
Handle GetPartTable();
// The table of the base (false) or overlay (true) part, computing the extents when it is missing.
PWStatus GetPartTableOf(bool overlay, Handle* out);
// Makes (zeroed) and installs the table of the part being built; 4022 without memory.
PWStatus NewPartTable(Handle* out);
void DisposePartTables();
// Back to a chart without an overlay, forgetting the tables without disposing them (the Toolbox
// is being restarted).
void ResetOverlayState();
