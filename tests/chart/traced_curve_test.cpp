#include "chart/traced_curve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/page_point_rect.h"
#include "objects/freehand_curve_fit.h"

namespace {

Handle PointsHandle(const std::vector<LPoint>& p) {
  Handle h = pwml_NewHandle(Size(p.size() * sizeof(LPoint)));
  if (!p.empty()) std::memcpy(*h, p.data(), p.size() * sizeof(LPoint));
  return h;
}

std::vector<LPoint> Smoothed(const std::vector<LPoint>& p, int16_t* status) {
  Handle in = PointsHandle(p);
  Handle out = nullptr;
  *status = SmoothTracedPoints(in, &out);
  pwml_DisposeHandle(in);
  std::vector<LPoint> r;
  if (out) {
    r.resize(size_t(pwml_GetHandleSize(out)) / sizeof(LPoint));
    std::memcpy(r.data(), *out, r.size() * sizeof(LPoint));
    pwml_DisposeHandle(out);
  }
  return r;
}

std::vector<int32_t> Hs(const std::vector<LPoint>& p) {
  std::vector<int32_t> h;
  for (const LPoint& q : p) h.push_back(q.h);
  return h;
}

TEST(SmoothTracedPoints, GivesEachNodeItsIncomingAndOutgoingHandle) {
  const struct {
    const char* what;
    std::vector<LPoint> in;
    std::vector<int32_t> h;
    std::vector<int32_t> v;
  } cases[] = {
      // The last node's derivative is the last span's own (300), so its handle lies a third back.
      {"two points", {{0, 0}, {0, 300}}, {0, 0, 100, 200, 300, 300}, {0, 0, 0, 0, 0, 0}},
      // Collinear, evenly spaced: every handle on the line at a third of the step.
      {"collinear even",
       {{0, 0}, {30, 60}, {60, 120}, {90, 180}},
       {0, 0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 180},
       {0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 90}},
      {"one point", {{7, -5}}, {-5, -5, -5}, {7, 7, 7}},
      // Truncation is toward zero on both sides of it.
      {"negative", {{0, 0}, {0, -300}}, {0, 0, -100, -200, -300, -300}, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t status = -1;
    const std::vector<LPoint> out = Smoothed(c.in, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Hs(out), c.h);
    std::vector<int32_t> v;
    for (const LPoint& q : out) v.push_back(q.v);
    EXPECT_EQ(v, c.v);
  }
}

TEST(SmoothTracedPoints, UnevenPointsStillStepTheParameterByOne) {
  // The natural spline through 0, 100, 400 over t = 0, 1, 2 has the derivative 200 at its middle
  // node, whatever the points' spacing.
  int16_t status = -1;
  const std::vector<LPoint> out = Smoothed({{0, 0}, {0, 100}, {0, 400}}, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[4].h, 100);
  EXPECT_EQ(out[3].h, 33);  // 100 - 66.7
  EXPECT_EQ(out[5].h, 166);
}

TEST(SmoothTracedPoints, NoPointsGiveAStatusAndNothing) {
  Handle empty = pwml_NewHandle(0);
  Handle out = reinterpret_cast<Handle>(1);
  EXPECT_NE(SmoothTracedPoints(empty, &out), 0);
  EXPECT_EQ(out, nullptr);
  pwml_DisposeHandle(empty);
}

TEST(SmoothTracedPoints, TheFreehandFitAnswersThroughItOnceInstalled) {
  const TracedPointsSmoother before = SetTracedPointsSmoother(nullptr);
  Handle in = PointsHandle({{0, 0}, {0, 300}});
  Handle out = nullptr;
  // The stand-in: handles at a third towards the neighbours, 200 before the end.
  ASSERT_EQ(FitBezierThroughPoints(in, &out), 0);
  pwml_DisposeHandle(out);
  InstallTracedPointsSmoother();
  ASSERT_EQ(FitBezierThroughPoints(in, &out), 0);
  ASSERT_EQ(pwml_GetHandleSize(out), 6 * Size(sizeof(LPoint)));
  EXPECT_EQ(reinterpret_cast<LPoint*>(*out)[2].h, 100);
  pwml_DisposeHandle(out);
  pwml_DisposeHandle(in);
  SetTracedPointsSmoother(before);
}

}  // namespace
