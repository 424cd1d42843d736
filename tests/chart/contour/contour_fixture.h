#pragma once
// A current chart for the contour engine: its axes, its level list and its data as a grid of
// series or as scattered x, y, z points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/contour/contour_control.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/surface_mesh.h"
#include "tests/fakes/chart/chart_harness.h"
#include "toolbox/pwml.h"

namespace pwcontour_test {

struct XYZ {
  double x, y, z;
};

class ContourTest : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    std::memset(&control_, 0, sizeof control_);
  }
  void TearDown() override {
    DisposeSurfaceControl(&control_);
    SetMeshDisplayMode(false);
    ChartHarnessTest::TearDown();
  }

  void Axis(int16_t axis, double minimum, double maximum, uint32_t flags = 0) {
    pwfake::RecordBytes r(216);
    r.U32(32, flags).F64(40, maximum).F64(56, minimum).F64(120, 100).F64(136, 0);
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0, r), kStatusOK);
  }
  void Levels(const std::vector<double>& values) {
    std::vector<pwfake::HarnessTick> ticks;
    for (double v : values) ticks.push_back({v});
    ASSERT_EQ(harness().PutTickList(kContourLevelAxis, ticks), kStatusOK);
  }
  // values[s][p]: point p of series s; NaN leaves the cell empty.
  void Grid(const std::vector<std::vector<double>>& values, uint32_t flags = 0, int16_t type = 24) {
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = type;
    c.flags = flags;
    c.seriesCount = int16_t(values.size());
    c.pointCount = int16_t(values.empty() ? 0 : values[0].size());
    c.values = values;
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
    Axis(3, 0, 10);
    Axis(1, 0, 10);
    Axis(5, 0, 10);
    Levels({0, 5, 10});
    ASSERT_EQ(InitContourControl(&control_), kStatusOK);
  }
  // In series of at most 16384 points (the point count is 16-bit).
  void Scatter(const std::vector<XYZ> &points, double range = 10) {
    const int32_t n = int32_t(points.size()), S = std::max(1, (n + 16383) / 16384), P = (n + S - 1) / S;
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = 32;
    c.seriesCount = int16_t(S);
    c.pointCount = int16_t(P);
    ASSERT_EQ(harness().MakeChart(c), kStatusOK);
    for (int32_t s = 1; s <= S; ++s) {
      const int32_t count = std::min(P, n - (s - 1) * P);
      ASSERT_EQ(harness().PutRole(int16_t(0x1000 + s), 0, count, 1, s), kStatusOK);
      ASSERT_EQ(harness().PutRole(int16_t(0x1300 + s), 0, count, 1, S + s), kStatusOK);
      ASSERT_EQ(harness().PutRole(int16_t(0x1600 + s), 0, count, 1, 2 * S + s), kStatusOK);
    }
    // The last points first, so that the cell table grows once.
    for (int32_t k = n; k-- > 0;) {
      const int32_t s = k / P + 1, column = k % P + 1;
      ASSERT_EQ(harness().PutNumberCell(s, column, points[size_t(k)].x), kStatusOK);
      ASSERT_EQ(harness().PutNumberCell(S + s, column, points[size_t(k)].y), kStatusOK);
      ASSERT_EQ(harness().PutNumberCell(2 * S + s, column, points[size_t(k)].z), kStatusOK);
    }
    Axis(3, 0, range);
    Axis(1, 0, range);
    Axis(5, 0, range);
    Levels({0, 5, 10});
    ASSERT_EQ(InitContourControl(&control_), kStatusOK);
  }

  const ContourVertex& V(int32_t k) const { return ContourVertices(&control_)[k]; }
  const ContourEdge& E(int32_t k) const { return ContourEdges(&control_)[k]; }
  int32_t EdgeCount() const { return ContourEdgeCount(&control_); }
  bool HasEdge(int32_t a, int32_t b) { return FindMeshEdge(&control_, a, b) >= 0; }

  ContourControl control_;
  int16_t chartId_ = 0;  // a new chart for every data set
};

}  // namespace pwcontour_test
