#pragma once
// The request through which the chart dialogs read and write groups of one chart's settings: the
// canvas's 6832-byte block, with the dialogs' names on its places. A block means something only
// after its group was read. Apply is the one road every sheet takes to store what it changed.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "model/chart_attribute_request.h"
#include "core/page_point_rect.h"

class CPWCanvas;

struct ChartAttrRequest {
  ChartAttrRequest();

  void* data() { return this; }

  int16_t chartId;
  int16_t axis;  // 1 to 6, the sub-id of the axis groups
  uint8_t pad4[4];
  uint64_t mask;   // groups, bits 0 to 42
  uint64_t mask2;  // groups of the second set, bits 0 to 23
  uint8_t rec313[4];
  uint8_t pad28[4];
  uint8_t chartRec[80];  // record 1, or the overlay part's 117; bytes 4 to 7 the flags word
  LRect frame;
  uint8_t axisRec[216];
  uint8_t recM318[120];
  uint8_t rec108[8];
  uint8_t recM62Head[2];
  uint8_t pad474[2];
  uint8_t recM3[40];
  uint8_t recM4[40];
  uint8_t recM5[40];
  uint8_t recM6[40];
  uint8_t recM62[16];
  uint8_t recM42[184];
  uint8_t axisDocBlock[156];
  uint8_t recM98[40];
  uint8_t rec74[24];
  uint8_t rec150[64];
  uint8_t rec132[8];
  uint8_t rec309[56];
  uint8_t rec232[32];
  uint8_t recM216[60];
  uint8_t recM217[60];
  uint8_t recM221[60];
  uint8_t rec72[4];
  uint8_t rec297[4];  // or the overlay part's 312
  uint8_t pad1404[4];
  uint8_t rec95[32];
  uint8_t rec187[2];  // or the overlay part's 299
  uint8_t pad1442[6];
  uint8_t rec282[80];
  uint8_t rec310[4];
  uint8_t pad1532[4];
  uint8_t rec316[208];
  uint8_t rec311[4];
  uint8_t pad1748[4];
  uint8_t rec280[48];
  uint8_t rec149[40];
  uint8_t rec138[28];
  uint8_t pad1868[4];
  uint8_t rec172[32];
  uint8_t rec55[200];
  uint8_t recM254[48];
  uint8_t recM181[40];
  uint8_t recM255[48];
  uint8_t recM182[40];
  // Tick formats: four 40-byte records each (the canvas's reading of these places).
  uint8_t quadA[4][40];
  uint8_t quadB[4][40];
  uint8_t quadC[4][180];
  uint8_t quadD[4][52];
  uint8_t rec89[48];
  uint8_t rec91[24];
  int16_t subM21;
  uint8_t pad3602[2];
  uint8_t recM21[40];
  uint8_t pad3644[4];
  uint8_t rec90[24];
  uint8_t rec92[8];
  uint8_t rec127[72];
  int16_t series;  // -1 unset
  uint8_t pad3754[2];
  uint8_t curveInfo[20];
  uint8_t equationText[1000];
  uint8_t recM205[24];
  uint8_t errorBarChartRec[80];
  uint8_t errorBarAxisRecs[7][216];  // entry a is axis a; 0 unused
  int16_t errorBarAxis;              // -1 until settled
  uint8_t pad6394[110];
  uint8_t errorBars[328];
};

static_assert(sizeof(ChartAttrRequest) == chartreq::kRequestSize);
static_assert(offsetof(ChartAttrRequest, chartId) == chartreq::kChartId &&
              offsetof(ChartAttrRequest, axis) == chartreq::kIndex &&
              offsetof(ChartAttrRequest, mask) == chartreq::kMask1Low &&
              offsetof(ChartAttrRequest, mask2) == chartreq::kMask2Low &&
              offsetof(ChartAttrRequest, subM21) == chartreq::kSubIndex2 &&
              offsetof(ChartAttrRequest, series) == chartreq::kSubIndex3 &&
              offsetof(ChartAttrRequest, errorBarAxis) == chartreq::kValueAxis &&
              offsetof(ChartAttrRequest, errorBarChartRec) == chartreq::kValueAxisHeader &&
              offsetof(ChartAttrRequest, errorBarAxisRecs) == chartreq::kValueAxisAxes &&
              offsetof(ChartAttrRequest, errorBars) == chartreq::kValueAxisRecord &&
              offsetof(ChartAttrRequest, axisDocBlock) == chartreq::kDataTitle);

// The two masks of a set of groups: bit n of the first mask is group n, of the second group n too.
struct ChartAttrGroups {
  uint64_t mask = 0;
  uint64_t mask2 = 0;
};

// The bit of a group of the first set and of the second.
constexpr uint64_t ChartGroup(int n) { return uint64_t(1) << n; }

// One Apply: the request is set to exactly the edited groups, read, changed, written with the
// regenerate flag 1, and its load mask put back. The write's answer: 0 when a group failed or
// when the chart cannot be made current (then nothing is read or stored); without a canvas 0 and
// nothing is done.
int16_t ApplyChartAttributes(CPWCanvas* canvas, ChartAttrRequest& request, ChartAttrGroups edited,
                             const std::function<void(ChartAttrRequest&)>& change, ChartAttrGroups load);
