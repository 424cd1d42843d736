#pragma once
// The 3D wireframe chart (type 8): a table of values as a net in the box, drawn as lines along the
// points and along the series, or in the ramps style as one face per cell in depth order,
// optionally coloured by the band of the cell's mean height.
#include <cstdint>
#include <vector>

#include "core/status.h"

struct ChartRecordRequest;

inline constexpr int16_t kWireframeChartType = 8;
inline constexpr int16_t kWireframeOptionsRecord = 92;
inline constexpr int32_t kWireframeOptionsSize = 8;
inline constexpr int16_t kWireframeRamps = 0x4000, kWireframeBandColours = 0x2000;
inline constexpr int16_t kWireframeLineRecord = 63;
inline constexpr int16_t kWireframeCellRecord = -87;
inline constexpr int16_t kWireframeBandRecord = -68;
inline constexpr PWStatus kStatusTooFewForWireframe = 4002;

extern const int16_t kWireframeCarriedParts[];

// One cell of the net: its first corner's point and series.
struct WireframeCell {
  int16_t point, series;
  uint8_t unused[4];
};
static_assert(sizeof(WireframeCell) == 8);

PWStatus Draw3DWireframe();
PWStatus Default3DWireframeRecord(ChartRecordRequest* request);

PWStatus MakeWireframeLines();
PWStatus MakeWireframeRamps();
// The cells in drawing order; false when there is no memory for them.
bool WireframeCellOrder(std::vector<WireframeCell>* cells);
bool CellOrderParallel(std::vector<WireframeCell>* cells);
bool CellOrderPerspective(std::vector<WireframeCell>* cells);
int32_t CompareCellDepth(double earlier, double later);
void SwapCells(std::vector<WireframeCell>* cells, std::vector<double>* depths, int32_t i, int32_t j);
