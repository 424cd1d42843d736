/*
 * Maps data points of a 3D chart to page points through one view shared by the whole process.
 * Setup3DChartAxes copies the axes and options into it and derives scales, BuildViewTransform
 * composes and stores the matrix, and only then do the projection calls give page positions for
 * the chart. Preview3DBox and Check3DView run the same composition over substitute boxes: the
 * preview leaves its box in the view, while the check puts the earlier view back.
 */
#include "chart/threed/view3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "core/numeric_helpers.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Projecting a point also writes to it, since the transformed point is kept in last.
View3D gView;

constexpr double kPi = 3.141592653589793;

double Slot(const uint8_t* record, int32_t at) { return GetF64LE(record + at); }
void PutSlotDouble(uint8_t* record, int32_t at, double v) { PutF64LE(record + at, v); }

// Page units per data unit; an empty or non-finite range gives 0, so the box is flat along it.
double AxisScale(int32_t size, const AxisRecord& a) {
  const double width = AxisMax3D(a) - AxisMin3D(a);
  // A reversed axis has a negative width and so a negative scale, which mirrors the box along it:
  // size 20000 over limits 10 to 0 gives -2000.
  if (width == 0 || ClassifyReal(width) != 0) return 0;
  const double s = size / width;
  // The quotient is tested as well, because a tiny width can overflow it: 20000 / 1e-310 is
  // infinite.
  return ClassifyReal(s) == 0 ? s : 0;
}

void Translation(Matrix3D* m, double dx, double dy, double dz) {
  Matrix3DIdentity(m);
  m->Set(0, 3, dx);
  m->Set(1, 3, dy);
  m->Set(2, 3, dz);
}

void Rows(Matrix3D* m, const double (&r)[9]) {
  Matrix3DIdentity(m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m->Set(i, j, r[3 * i + j]);
}

// Treats p as a column vector with an implied fourth component of 1, so column 3 holds the
// translation. Row 3 is not used; the perspective division is left to ProjectPoint3D.
void Transform(const Point3D& p, Point3D* out) {
  const Matrix3D& m = gView.m;
  out->x = m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3);
  out->y = m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3);
  out->z = m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3);
}

// The bits of i choose the limits: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is maximum x,
// minimum y, maximum z.
Point3D Corner(int i) {
  return {i & 1 ? AxisMax3D(gView.x) : AxisMin3D(gView.x), i & 2 ? AxisMax3D(gView.y) : AxisMin3D(gView.y),
          i & 4 ? AxisMax3D(gView.z) : AxisMin3D(gView.z)};
}

int16_t Rotation() { return GetI16LE(gView.options + k3DRotation); }
int16_t Elevation() { return GetI16LE(gView.options + k3DElevation); }

// The quadrant of the rotation: 0 up to 90, 1 up to 180, 2 up to 270, 3 above.
int Quadrant() {
  const int16_t r = Rotation();
  return r <= 90 ? 0 : r <= 180 ? 1 : r <= 270 ? 2 : 3;
}

// The projected page bounds of the eight corners with the perspective switch given.
LRect CornerBounds(bool perspective) {
  // Box3DPageBounds reads the switch from the shared view, so it is changed there for the call and
  // then put back.
  const bool saved = gView.perspective;
  gView.perspective = perspective;
  LRect r{};
  Box3DPageBounds(&r);
  gView.perspective = saved;
  return r;
}

// Each double starts a 16-byte entry but the last takes only 8 bytes, so the point spans 40 bytes:
// the eye at 288 ends at 328, inside the 336 of the record.
void PutPoint3D(uint8_t* at, const Point3D& p) {
  PutF64LE(at, p.x);
  PutF64LE(at + 16, p.y);
  PutF64LE(at + 32, p.z);
}

}  // namespace

// Entries run row by row, so (2, 3) is entry 11. The double fills the first 8 bytes of its 16-byte
// entry, which holds for layout 0 only.
double Matrix3D::At(int r, int c) const { return GetF64LE(entries[4 * r + c]); }
void Matrix3D::Set(int r, int c, double v) { PutF64LE(entries[4 * r + c], v); }

View3D& CurrentView3D() { return gView; }
void ResetView3D() { gView = View3D{}; }

// The maximum lies before the minimum in the record. Preview3DBox and Check3DView write the same
// offsets 40 and 56, so these must change together.
double AxisMax3D(const AxisRecord& a) { return GetF64LE(reinterpret_cast<const uint8_t*>(&a) + 40); }
double AxisMin3D(const AxisRecord& a) { return GetF64LE(reinterpret_cast<const uint8_t*>(&a) + 56); }

bool SwapsBoxAxes(int16_t chartType) {
  return chartType == 16 || chartType == 23 || chartType == 25 || chartType == 29;
}

PWStatus Setup3DChartAxes() {
  // Cleared before the first read, so that a failed set-up does not leave an old transform marked
  // as built.
  gView.built = false;
  AxisRecord a3{}, a1{};
  PWStatus s = GetChartRecord(kAxisRecordId, 3, 0, &a3, sizeof a3);
  if (s > 0) return s;
  s = GetChartRecord(kAxisRecordId, 1, 0, &a1, sizeof a1);
  if (s > 0) return s;
  const bool swap = SwapsBoxAxes(CurrentChart().chartType);
  gView.x = swap ? a1 : a3;
  gView.y = swap ? a3 : a1;
  s = GetChartRecord(kAxisRecordId, 5, 0, &gView.z, sizeof gView.z);
  if (s > 0) return s;
  uint8_t* o = gView.options;
  s = GetChartRecord(55, 0, 0, o, sizeof gView.options);
  if (s > 0) return s;

  for (int32_t at : {k3DBoxSizeX, k3DBoxSizeY, k3DBoxSizeZ})
    if (GetI32LE(o + at) < kMinimumBoxSize) PutU32LE(o + at, uint32_t(kMinimumBoxSize));
  // Comes after the minimum is applied, so Y takes the raised size: an X of 5000 becomes 8575 and
  // Y follows with 8575.
  if (GetU32LE(o + k3DFlags) & k3DYFollowsX) PutU32LE(o + k3DBoxSizeY, GetU32LE(o + k3DBoxSizeX));

  const AxisRecord* axes[3] = {&gView.x, &gView.y, &gView.z};
  for (int i = 0; i < 3; ++i) {
    const double mn = AxisMin3D(*axes[i]), mx = AxisMax3D(*axes[i]);
    // The fraction places the rotation centre between the limits: 0.25 on an axis from 0 to 200
    // gives 50. The base point is instead held within the limits, so 250 becomes 200 there.
    const double f = Slot(o, k3DCentreFractions + k3DSlot * i);
    PutSlotDouble(o, k3DRotationCentre + k3DSlot * i, mn + (mx - mn) * f);
    double base = Slot(o, k3DBasePoint + k3DSlot * i);
    if (base < mn) base = mn;
    if (base > mx) base = mx;
    PutSlotDouble(o, k3DBasePoint + k3DSlot * i, base);
  }
  // The adjusted sizes, centres and base point go back to the record, so that its readers see the
  // values the view uses.
  s = SetChartRecord(55, 0, 0, o, sizeof gView.options);
  if (s > 0) return s;

  // Scales are taken after the sizes are final; otherwise a raised size would not reach the box.
  gView.sx = AxisScale(GetI32LE(o + k3DBoxSizeX), gView.x);
  gView.sy = AxisScale(GetI32LE(o + k3DBoxSizeY), gView.y);
  gView.sz = AxisScale(GetI32LE(o + k3DBoxSizeZ), gView.z);

  AxisRecord* floorAxes[2] = {&gView.x, &gView.y};
  const int32_t sizes[2] = {GetI32LE(o + k3DBoxSizeX), GetI32LE(o + k3DBoxSizeY)};
  for (int i = 0; i < 2; ++i) {
    uint8_t* a = reinterpret_cast<uint8_t*>(floorAxes[i]);
    const uint32_t flags = GetU32LE(a + 32);
    if ((flags & kAxisManyCategories) && !(flags & kAxisLabelKind4)) {
      // With an upper limit of 100 and a size of 10000, 20.48 - 1 truncates to 19; a limit of 4
      // gives a step of 0. The minimum box size keeps the divisor above zero. Only the view's copy
      // of the axis is changed.
      const int32_t step = TruncToInt32(2048.0 * AxisMax3D(*floorAxes[i]) / sizes[i] - 1);
      PutU16LE(a + kAxisTickStepField, uint16_t(step > 0 ? TruncToInt16(step) : 0));
    }
  }
  return kStatusOK;
}

namespace {

// Steps 1 to 11 of the view: the transform, the perspective state, the page offset and the eye.
PWStatus ComposeViewTransform(int32_t* centreV, int32_t* centreH) {
  const uint8_t* o = gView.options;
  const double turn = Rotation() * kPi / 180, tilt = Elevation() * kPi / 180;
  const double ct = CosClean(turn), st = SinClean(turn), ce = CosClean(tilt), se = SinClean(tilt);
  const int16_t perspective = GetI16LE(o + k3DPerspective);
  // 100 or more means a parallel view, which also keeps 100 - perspective above zero in the
  // division below.
  gView.perspective = perspective < 100;
  gView.distance = 0;

  Matrix3D step;
  // The rotation centre moves to the origin first, so that scaling and turning happen around it.
  // Each later step is premultiplied and so acts on the result of those before it; their order
  // cannot be changed freely.
  Translation(&gView.m, -Slot(o, k3DRotationCentre), -Slot(o, k3DRotationCentre + 16),
              -Slot(o, k3DRotationCentre + 32));
  Rows(&step, {gView.sx, 0, 0, 0, gView.sy, 0, 0, 0, gView.sz});
  Matrix3DPremultiply(&gView.m, step);
  // Exchanges y and z: the value axis becomes the vertical one and data y becomes depth.
  Rows(&step, {1, 0, 0, 0, 0, 1, 0, 1, 0});
  Matrix3DPremultiply(&gView.m, step);
  // Turns about the vertical axis: at 90 degrees the point (1, 0, 0) goes to (0, 0, 1).
  Rows(&step, {ct, 0, -st, 0, 1, 0, st, 0, ct});
  Matrix3DPremultiply(&gView.m, step);
  // Tilts about the horizontal axis, mixing height and depth.
  Rows(&step, {1, 0, 0, 0, ce, -se, 0, se, ce});
  Matrix3DPremultiply(&gView.m, step);
  // Page v grows downward, so height is negated. Depth is negated too, which leaves the corner
  // nearest the viewer with the smallest z.
  Rows(&step, {1, 0, 0, 0, -1, 0, 0, 0, -1});
  Matrix3DPremultiply(&gView.m, step);
  // Must be zero while the bounds below are measured, because the final offset is worked out from
  // an unshifted box.
  gView.offsetH = gView.offsetV = 0;

  const double xmin = AxisMin3D(gView.x), xmax = AxisMax3D(gView.x);
  const double ymin = AxisMin3D(gView.y), ymax = AxisMax3D(gView.y);
  const double zmin = AxisMin3D(gView.z), zmax = AxisMax3D(gView.z);
  const bool above = Elevation() >= 0;
  const int q = Quadrant();
  if (gView.perspective) {
    // The nearest corner follows the signs of sine and cosine: at rotation 200 both are negative,
    // so it has minimum x and minimum y. Elevation chooses the top or the bottom.
    Point3D near{q < 2 ? xmax : xmin, q == 0 || q == 3 ? ymax : ymin, above ? zmax : zmin};
    Point3D t;
    Transform(near, &t);
    // Written as a negated test so that a NaN depth is refused as well.
    if (!(-t.z > 0)) return kStatusNoPerspectiveView;
    // The nearer the setting is to 100, the farther the eye: for a corner depth of 3000, 50 gives
    // a distance of 3000 and 75 gives 9000.
    gView.distance = perspective * (-t.z) / (100 - perspective);
    // Puts the nearest corner at z = distance, where the projection factor distance / z is 1;
    // corners farther away have a larger z and shrink.
    Translation(&step, 0, 0, -t.z + gView.distance);
    Matrix3DPremultiply(&gView.m, step);
    const LRect np = CornerBounds(false), p = CornerBounds(true);
    const double rw = double(int64_t(np.right) - np.left) / double(int64_t(p.right) - p.left);
    const double rh = double(int64_t(np.bottom) - np.top) / double(int64_t(p.bottom) - p.top);
    // The smaller ratio brings the perspective box back to the parallel box's size without
    // exceeding it either way: ratios of 1.25 and 1.5 give 1.25.
    const double s = std::min(rw, rh);
    if (!(s > 0) || ClassifyReal(rw) != 0 || ClassifyReal(rh) != 0) return kStatusNoPerspectiveView;
    // Depth keeps the factor 1, so the distance found above still fits the matrix.
    Rows(&step, {s, 0, 0, 0, s, 0, 0, 0, 1});
    Matrix3DPremultiply(&gView.m, step);
  }

  LRect b{};
  Box3DPageBounds(&b);
  const int32_t ch = int32_t((int64_t(b.left) + b.right) / 2);
  const int32_t cv = int32_t((int64_t(b.top) + b.bottom) / 2);
  // Moves the middle of the box to the centre in the options: bounds from -3000 to 5000 have their
  // middle at 1000, so a wanted centre of 40000 gives an offset of 39000.
  gView.offsetH = SaturateToInt32(int64_t(GetI32LE(o + k3DCentreH)) - ch);
  gView.offsetV = SaturateToInt32(int64_t(GetI32LE(o + k3DCentreV)) - cv);

  if (gView.perspective) {
    ComputeEyePoint();
  } else {
    // A parallel view has no real eye, so a point one box length beyond the nearest corner stands
    // for it: limits 0 to 10 give 20 on the maximum side and -10 on the other.
    gView.eye.x = q < 2 ? 2 * xmax - xmin : 2 * xmin - xmax;
    gView.eye.y = q == 0 || q == 3 ? 2 * ymax - ymin : 2 * ymin - ymax;
    gView.eye.z = above ? 2 * zmax - zmin : 2 * zmin - zmax;
  }
  *centreV = cv;
  *centreH = ch;
  return kStatusOK;
}

}  // namespace

PWStatus BuildViewTransform() {
  int32_t cv = 0, ch = 0;
  const PWStatus composed = ComposeViewTransform(&cv, &ch);
  if (composed != kStatusOK) return composed;
  gView.built = true;
  uint8_t record[kTransformRecordSize] = {};
  Matrix3D stored = gView.m;
  // Applied to a copy, so gView.m keeps the layout that later projections read.
  Matrix3DUnpad(&stored);
  std::memcpy(record, &stored, sizeof stored);
  // A distance of 0 in the record marks a parallel view.
  PutF64LE(record + kTransformDistance, gView.perspective ? gView.distance : 0);
  PutU32LE(record + kTransformCentreV, uint32_t(cv));
  PutU32LE(record + kTransformCentreH, uint32_t(ch));
  PutU32LE(record + kTransformConstant, 1);
  PutPoint3D(record + kTransformEye, gView.eye);
  // Later readers take the stored transform for the view: a failed write must stop the build.
  const PWStatus s = SetChartRecord(kTransformRecord, 0, 0, record, sizeof record);
  return s > 0 ? s : kStatusOK;
}

int32_t ProjectPoint3D(const Point3D& p, LPoint* out) {
  Transform(p, &gView.last);
  const Point3D& t = gView.last;
  double h = t.x, v = t.y;
  if (gView.perspective) {
    // With distance 3000, a point transformed to (600, -300, 6000) lands at h 300, v -150 before
    // the page offset.
    h = t.x * gView.distance / t.z;
    v = t.y * gView.distance / t.z;
  }
  // Truncated first and then shifted in 64 bits, so a far-off point stops at the 32-bit limit
  // instead of wrapping. The depth answered is the z before the perspective division.
  out->h = SaturateToInt32(int64_t(TruncToInt32(h)) + gView.offsetH);
  out->v = SaturateToInt32(int64_t(TruncToInt32(v)) + gView.offsetV);
  return TruncToInt32(t.z);
}

int32_t ProjectCoords3D(double x, double y, double z, LPoint* out) { return ProjectPoint3D({x, y, z}, out); }

// Gives the point before perspective division and page offset. Any projection in between replaces
// it, including those of Box3DPageBounds.
void GetLastTransformed3D(Point3D* out) { *out = gView.last; }

void Box3DPageBounds(LRect* out) {
  LPoint pt{};
  // The rectangle starts at a real corner; starting from zeros would pull the page origin into the
  // bounds.
  ProjectPoint3D(Corner(0), &pt);
  *out = {pt.v, pt.h, pt.v, pt.h};
  for (int i = 1; i < 8; ++i) {
    ProjectPoint3D(Corner(i), &pt);
    ExtendRectToPoint(out, pt);
  }
}

PWStatus Preview3DBox(View3DPreview* block) {
  const int32_t w = (int32_t(block->right) - block->left) * 1000;
  const int32_t h = (int32_t(block->bottom) - block->top) * 1000;
  // The shorter frame side divided by 1.7 leaves room around the turned cube: 170 frame units
  // become an edge of 100000.
  const int32_t size = TruncToInt32(std::min(w, h) / 1.7);
  // The chart's axes and options are overwritten from here on, so a chart must be set up again
  // before it is projected.
  gView.built = false;
  uint8_t* o = gView.options;
  std::memset(o, 0, sizeof gView.options);
  for (int32_t at : {k3DBoxSizeX, k3DBoxSizeY, k3DBoxSizeZ}) PutU32LE(o + at, uint32_t(size));
  AxisRecord* axes[3] = {&gView.x, &gView.y, &gView.z};
  for (AxisRecord* a : axes) {
    *a = AxisRecord{};
    PutF64LE(reinterpret_cast<uint8_t*>(a) + 40, 10000);
    PutF64LE(reinterpret_cast<uint8_t*>(a) + 56, 0);
  }
  PutU16LE(o + k3DRotation, uint16_t(block->rotation));
  PutU16LE(o + k3DElevation, uint16_t(block->elevation));
  PutU16LE(o + k3DPerspective, uint16_t(block->perspective));
  PutU32LE(o + k3DFlags, k3DNoWalls);
  PutU32LE(o + k3DCentreV, uint32_t(block->top * 1000 + h / 2));
  PutU32LE(o + k3DCentreH, uint32_t(block->left * 1000 + w / 2));
  for (int i = 0; i < 3; ++i) {
    PutSlotDouble(o, k3DCentreFractions + k3DSlot * i, block->fractions[i]);
    PutSlotDouble(o, k3DRotationCentre + k3DSlot * i, 0 + block->fractions[i] * 10000);
  }
  gView.sx = AxisScale(size, gView.x);
  gView.sy = AxisScale(size, gView.y);
  gView.sz = AxisScale(size, gView.z);
  // The preview's unit box is no chart's view: it leaves the stored transform alone.
  int32_t cv = 0, ch = 0;
  const PWStatus s = ComposeViewTransform(&cv, &ch);
  if (s != kStatusOK) return s;
  const double lo = 0, hi = 10000;
  const Point3D points[9] = {
      {lo, lo, lo}, {hi, lo, lo}, {lo, hi, lo}, {lo, lo, hi}, {hi, hi, hi}, {hi, lo, hi}, {lo, hi, hi},
      {hi, hi, lo},
      {Slot(o, k3DRotationCentre), Slot(o, k3DRotationCentre + 16), Slot(o, k3DRotationCentre + 32)}};
  for (int i = 0; i < 9; ++i) {
    LPoint pt{};
    ProjectPoint3D(points[i], &pt);
    // Back to frame units, with v before h. Indexes 0 to 7 are the corners and 8 is the rotation
    // centre; when the composition fails the block's points are not written.
    block->points[i] = {TruncToInt16(pt.v / 1000), TruncToInt16(pt.h / 1000)};
  }
  return kStatusOK;
}

PWStatus Check3DView(const uint8_t* options) {
  // The whole view is copied because the composition writes matrix, offsets, distance and eye into
  // the shared one.
  const View3D saved = gView;
  uint8_t* o = gView.options;
  std::memcpy(o, options, sizeof gView.options);
  for (int32_t at : {k3DBoxSizeX, k3DBoxSizeY, k3DBoxSizeZ})
    if (GetI32LE(o + at) < kMinimumBoxSize) PutU32LE(o + at, uint32_t(kMinimumBoxSize));
  if (GetU32LE(o + k3DFlags) & k3DYFollowsX) PutU32LE(o + k3DBoxSizeY, GetU32LE(o + k3DBoxSizeX));
  // A box of the chart's page sizes with one page unit per data unit: the chart's own axes scale
  // to the same box, so its transform meets the same depths.
  AxisRecord* axes[3] = {&gView.x, &gView.y, &gView.z};
  double* scales[3] = {&gView.sx, &gView.sy, &gView.sz};
  for (int i = 0; i < 3; ++i) {
    const int32_t size = GetI32LE(o + k3DBoxSizeX + 4 * i);
    *axes[i] = AxisRecord{};
    PutF64LE(reinterpret_cast<uint8_t*>(axes[i]) + 40, size);
    PutF64LE(reinterpret_cast<uint8_t*>(axes[i]) + 56, 0);
    // With the axis running from 0 to size, the scale is 1 and a fraction of 0.5 on a size of
    // 10000 puts the centre at 5000.
    PutSlotDouble(o, k3DRotationCentre + k3DSlot * i, size * Slot(o, k3DCentreFractions + k3DSlot * i));
    *scales[i] = AxisScale(size, *axes[i]);
  }
  int32_t cv = 0, ch = 0;
  const PWStatus s = ComposeViewTransform(&cv, &ch);
  // Restored before the status is looked at, so success and failure alike leave the chart's view
  // in place; an early return above this line would break that.
  gView = saved;
  return s;
}
