#pragma once
// Axis records and a chart on the bench for the axis, tick-list and grid tests.
#include <cstdint>

#include "chart/axis_record.h"
#include "tests/fakes/chart/chart_harness.h"

namespace pwtest {

struct AxisSpec {
  double start = 0;
  double end = 10;
  double step = 1;
  int16_t minors = 0;
  uint32_t flags = 0;
  int16_t inUse = 1;
  int16_t breaks = 0;
  int16_t skipFirst = 0;
  int16_t skipBetween = 0;
  double originEnd = 0;
};

inline pwfake::RecordBytes AxisBytes(const AxisSpec& a) {
  pwfake::RecordBytes r(216);
  r.U32(32, a.flags).F64(40, a.end).F64(56, a.start).F64(72, a.step).I16(82, a.minors);
  r.F64(88, a.originEnd).I16(112, a.inUse).I16(162, a.skipBetween).I16(164, a.skipFirst);
  r.I16(172, a.breaks);
  return r;
}

struct BreakSpec {
  double lower = 40;
  double upper = 80;
  double position = 0.5;
  int32_t gap = 1024;
  uint32_t flags = 0;
  double upperStep = 0;
  int16_t upperMinors = 0;
};

inline pwfake::RecordBytes BreakBytes(const BreakSpec& b) {
  pwfake::RecordBytes r(120);
  r.U32(32, b.flags).F64(40, b.lower).F64(56, b.upper).F64(72, b.upperStep).I16(82, b.upperMinors);
  r.F64(88, b.position).I32(100, b.gap);
  return r;
}

}  // namespace pwtest
