#pragma once
// The combination-chart state as a chart without an overlay answers it, until the overlay parts
// exist: one part, the base part, holding series 1 to N; no secondary axis is used. The part
// tables (the stacked totals of each part) are real: made on demand, zeroed, disposed by the
// build.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

int16_t GetFirstSeries();
int16_t GetLastSeries();
bool InOverlayPart();
bool IsSecondaryAxisUsed(int16_t axis);
void BeginOverlayPart();
void EndOverlayPart();
int16_t GetOverlayAxis(int16_t axis);

// The table of the part being built: 2 x (n + 2) doubles, n the larger of the series and point
// counts; nil until made.
Handle GetPartTable();
// Makes (zeroed) and installs the table of the part being built; 4022 without memory.
PWStatus NewPartTable(Handle* out);
void DisposePartTables();
// Forgets the tables without disposing them (the Toolbox is being restarted).
void ResetOverlayStateSeam();
