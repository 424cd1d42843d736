#pragma once
// Moving a document record read from a file into the live record of an open document: the
// persistent header fields, the page geometry and paper code, the handles the other blocks filled
// in, and the sheets and charts bound again to the live document's data bridge.
#include <cstdint>

#include "toolbox/mactypes.h"

// keepStoredGeometry: the stored page geometry stands (common-format files); else it is derived
// from the stored print record.
void ApplyStoredDocumentRecord(Handle stored, Handle live, uint8_t keepStoredGeometry);
bool WithinTolerance(int32_t a, int32_t b, int16_t tolerance);
// The chart's data link gets the id of its sheet again.
void RelinkChartSheet(int16_t chartKey, Handle live);

// Windows paper numbers of the sizes the stored geometry is matched against.
inline constexpr int16_t kPaperCustom = 256;
