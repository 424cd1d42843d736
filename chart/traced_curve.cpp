/*
 * Fits two parametric cubics, one for h and one for v, through the points of a handle and writes
 * the result to a growable handle as it goes. The coefficient blocks free themselves in a
 * destructor, while the output has to be disposed by hand where a step fails and is trimmed and
 * handed over once the last node is written.
 */
#include "chart/traced_curve.h"

#include <cstring>
#include <vector>

#include "chart/engine/engine_helpers.h"
#include "core/fill_handle.h"
#include "core/page_point_rect.h"
#include "objects/freehand_curve_fit.h"

namespace {

constexpr int32_t kOutputBlock = 400;

// A block of four doubles per node, released however the smoothing ends.
struct Coefficients {
  Ptr block = nullptr;
  ~Coefficients() {
    if (block) pwml_DisposePtr(block);
  }
  const double* Row(int32_t i) const { return reinterpret_cast<const double*>(block) + 4 * i; }
};

// The first derivative at node i. The spline leaves the last node's row unset, so there the
// derivative is the last span's at its end (unit parameter step).
double Derivative(const Coefficients& c, int32_t i, int32_t n) {
  if (i < n - 1) return c.Row(i)[1];
  // With coefficients a, b, c and d the slope at step 1 is b + 2c + 3d, so a last row of 0, 1, 2,
  // 1 gives 8. Row n - 2 needs at least two nodes.
  const double* last = c.Row(n - 2);
  return last[1] + 2 * last[2] + 3 * last[3];
}

}  // namespace

int16_t SmoothTracedPoints(Handle points, Handle* out) {
  if (!out) return paramErr;
  *out = nullptr;
  if (!points || !*points) return paramErr;
  // 1.
  const int32_t n = pwml_GetHandleSize(points) / int32_t(sizeof(LPoint));
  // The upper bound keeps the count within the int16_t that the spline call takes.
  if (n < 1 || n > INT16_MAX) return paramErr;
  std::vector<double> x, y, t;
  try {
    x.resize(size_t(n));
    y.resize(size_t(n));
    t.resize(size_t(n));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  for (int32_t i = 0; i < n; ++i) {
    LPoint p;
    std::memcpy(&p, *points + i * int32_t(sizeof p), sizeof p);
    x[size_t(i)] = p.h;
    y[size_t(i)] = p.v;
    t[size_t(i)] = i;
  }
  FillHandleControl output;
  if (!NewFillHandle(&output, kOutputBlock)) return memFullErr;
  // 2.
  OSErr error = noErr;
  Coefficients cx, cy;
  cx.block = CubicSplineCoefficients(int16_t(n), t.data(), x.data(), &error);
  if (cx.block) cy.block = CubicSplineCoefficients(int16_t(n), t.data(), y.data(), &error);
  if (!cx.block || !cy.block) {
    DisposeFillHandle(&output);
    return error ? error : memFullErr;
  }
  // 3.
  const auto at = [](double h, double v) { return LPoint{int32_t(v), int32_t(h)}; };
  const auto append = [&](LPoint p) { return AppendFillHandle(&output, &p, sizeof p); };
  PWStatus status = 0;
  for (int32_t i = 0; i < n && status == 0; ++i) {
    const double px = x[size_t(i)], py = y[size_t(i)];
    if (i > 0) {
      const double qx = x[size_t(i - 1)], qy = y[size_t(i - 1)];
      // Bezier handles lie a third of the derivative away from their nodes, because the parameter
      // advances by 1 per span. The previous node's outgoing handle comes first, then this node's
      // incoming one.
      status = append(at(qx + Derivative(cx, i - 1, n) / 3, qy + Derivative(cy, i - 1, n) / 3));
      if (status == 0) status = append(at(px - Derivative(cx, i, n) / 3, py - Derivative(cy, i, n) / 3));
    } else {
      status = append(at(px, py));
    }
    if (status == 0) status = append(at(px, py));
    // Three nodes give 2 + 3 + 3 + 1 = 9 points. A single node is written three times and needs no
    // derivative.
    if (status == 0 && i == n - 1) status = append(at(px, py));
  }
  if (status != 0) {
    DisposeFillHandle(&output);
    return int16_t(status);
  }
  // 4.
  *out = TrimFillHandle(&output);
  return 0;
}

void InstallTracedPointsSmoother() { SetTracedPointsSmoother(SmoothTracedPoints); }
