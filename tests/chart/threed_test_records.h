#pragma once
// Records the 3D chart tests store: an axis range, and record 55 as its defaults give it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chart/threed/threed_frame.h"
#include "tests/fakes/chart/chart_harness.h"

namespace pwtest {

// A 216-byte axis record holding only its minimum and maximum.
inline pwfake::RecordBytes AxisRange(double mn, double mx) {
  pwfake::RecordBytes r(216);
  r.F64(40, mx).F64(56, mn);
  return r;
}

inline pwfake::RecordBytes Defaults55() {
  std::vector<uint8_t> b(200, 0);
  ChartRecordRequest request{55, 0, 0, b.data(), 200, 0, 0, 0};
  EXPECT_EQ(Default3DChartRecord(&request), kStatusOK);
  pwfake::RecordBytes r(200);
  r.Bytes(0, b.data(), 200);
  return r;
}

}  // namespace pwtest
