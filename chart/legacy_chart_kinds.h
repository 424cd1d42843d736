#pragma once
// Charts of three kinds that later versions replaced (12, 13 and 15) become charts of their
// successors (35, 36 and 40) when a document has been read.
#include <cstdint>

int16_t LegacyChartKindSuccessor(int16_t kind);  // 0 for a kind that stays

// Every chart object of every page of the current document, groups searched, with the current
// canvas port as the port; the current port is kept. A chart whose new settings cannot be made
// or whose entry cannot be read stays as it is. Returns 1.
int32_t ConvertLegacyChartKinds();
