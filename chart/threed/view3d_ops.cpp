/*
 * Supplies the arithmetic behind the 3D charts: 4 by 4 matrix work, depth and facing of points,
 * moves between axis and page units, and category numbering. Many functions read the shared
 * CurrentView3D(), so its matrix, axes and scales have to be set up first. ComputeEyePoint derives
 * the eye from the matrix and Depth3D reads it under perspective, so the eye must be recomputed
 * after the matrix changes. AddProjectedPoint and AddTwoPoints pass page points on to the point
 * pool.
 */
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "chart/threed/view3d.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

void Multiply(const Matrix3D& a, const Matrix3D& b, double (&out)[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.At(r, k) * b.At(k, c);
      out[4 * r + c] = sum;
    }
}

bool Reversed(const AxisRecord& a) { return GetU32LE(reinterpret_cast<const uint8_t*>(&a) + 32) & kAxisReversed; }

double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

void Matrix3DIdentity(Matrix3D* m) {
  Matrix3DZero(m);
  for (int i = 0; i < 4; ++i) m->Set(i, i, 1);
}

void Matrix3DZero(Matrix3D* m) { *m = Matrix3D{}; }

// Replaces m with n times m, so n's transform acts after those already in m. Both operands are
// copied and unpadded first, which lets n be m itself and leaves n's layout alone; m comes back in
// the layout it had.
void Matrix3DPremultiply(Matrix3D* m, const Matrix3D& n) {
  const bool padded = m->layout == 1;
  Matrix3D a = *m, b = n;
  Matrix3DUnpad(&a);
  Matrix3DUnpad(&b);
  double product[16];
  Multiply(b, a, product);
  for (int i = 0; i < 16; ++i) m->Set(i / 4, i % 4, product[i]);
  m->layout = 0;
  if (padded) Matrix3DPad(m);
}

// A padded entry is the 10-byte extended number with a zero word after its first word.
void Matrix3DPad(Matrix3D* m) {
  if (m->layout == 1) return;
  for (auto& slot : m->entries) {
    uint8_t ext[10];
    ExtendedToBytesBE(GetF64LE(slot), ext);
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, ext, 2);
    std::memcpy(slot + 4, ext + 2, 8);
  }
  m->layout = 1;
}

void Matrix3DUnpad(Matrix3D* m) {
  if (m->layout == 0) return;
  for (auto& slot : m->entries) {
    uint8_t ext[10];
    std::memcpy(ext, slot, 2);
    std::memcpy(ext + 2, slot + 4, 8);
    std::memset(slot, 0, sizeof slot);
    PutF64LE(slot, ExtendedFromBytesBE(ext));
  }
  m->layout = 0;
}

// The perspective result is a squared distance and the parallel one a signed matrix row, so values
// serve to order points within one view, not to measure.
double Depth3D(const Point3D& p) {
  const View3D& v = CurrentView3D();
  if (v.perspective) {
    const double dx = p.x - v.eye.x, dy = p.y - v.eye.y, dz = p.z - v.eye.z;
    return dx * dx + dy * dy + dz * dz;
  }
  const Matrix3D& m = v.m;
  return m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3);
}

int16_t Orientation3D(const Point3D& a, const Point3D& b, const Point3D& c, bool viewCoordinates) {
  Point3D p[3] = {a, b, c};
  const View3D& v = CurrentView3D();
  for (Point3D& q : p) {
    if (!viewCoordinates) {
      // The page point is dropped: the call is made for the transformed point it leaves behind,
      // which has to be fetched before the next projection replaces it.
      LPoint ignored{};
      ProjectPoint3D(q, &ignored);
      GetLastTransformed3D(&q);
    }
    if (v.perspective) {
      q.x *= v.distance / q.z;
      q.y *= v.distance / q.z;
    }
  }
  // Twice the signed area of the triangle: (0,0), (1,0), (0,1) gives 1 and returns -1, the
  // opposite turn returns 1, and points in line return 0.
  const double cross = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  return cross < 0 ? 1 : cross > 0 ? -1 : 0;
}

void ComputeEyePoint() {
  View3D& v = CurrentView3D();
  const Matrix3D& m = v.m;
  // The eye is the point that the first three matrix rows send to zero, so A * eye = -t is solved
  // by Cramer's rule. With an identity A and a last column of 1, 2, 3 the eye is (-1, -2, -3). A
  // must be invertible, since d divides each result.
  double a[9], t[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[3 * r + c] = m.At(r, c);
    t[r] = -m.At(r, 3);
  }
  const double d = Det3(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  v.eye.x = Det3(t[0], a[1], a[2], t[1], a[4], a[5], t[2], a[7], a[8]) / d;
  v.eye.y = Det3(a[0], t[0], a[2], a[3], t[1], a[5], a[6], t[2], a[8]) / d;
  v.eye.z = Det3(a[0], a[1], t[0], a[3], a[4], t[1], a[6], a[7], t[2]) / d;
}

Point3D BoxCentre3D() {
  const View3D& v = CurrentView3D();
  return {(AxisMin3D(v.x) + AxisMax3D(v.x)) / 2, (AxisMin3D(v.y) + AxisMax3D(v.y)) / 2,
          (AxisMin3D(v.z) + AxisMax3D(v.z)) / 2};
}

// Equals c + (d - b) / (a - b), so a = 3, b = 1, c = 0, d = 2 gives 0.5. The values a and b must
// differ.
double LineParameter3D(double a, double b, double c, double d) { return (d - (b - (a - b) * c)) / (a - b); }

PWStatus AddProjectedPoint(const Point3D& p) {
  LPoint pt{};
  ProjectPoint3D(p, &pt);
  return AddPointToList(pt) == 0 ? kStatusOK : kStatusOutOfMemory;
}

PWStatus AddTwoPoints(LPoint a, LPoint b) {
  if (AddPointToList(a) != 0) return kStatusOutOfMemory;
  return AddPointToList(b) == 0 ? kStatusOK : kStatusOutOfMemory;
}

const AxisRecord& GetAxisRecord3D(int16_t axisCode) {
  const View3D& v = CurrentView3D();
  return axisCode == 5 ? v.z : axisCode == 3 ? v.x : v.y;
}

namespace {
// Through found, the two converters below can pass lengths with a page code such as -1 through
// unchanged.
double AxisScaleOf(int16_t code, bool* found) {
  const View3D& v = CurrentView3D();
  *found = true;
  if (code == 1 || code == -9 || code == -6) return v.sy;
  if (code == 3 || code == -8 || code == -5) return v.sx;
  if (code == 5 || code == -10 || code == -7) return v.sz;
  *found = false;
  return 1;
}
}  // namespace

double PageToData3D(double length, int16_t axisCode) {
  bool found = false;
  const double s = AxisScaleOf(axisCode, &found);
  return found ? length / s : length;
}

double DataToPage3D(double length, int16_t axisCode) {
  bool found = false;
  const double s = AxisScaleOf(axisCode, &found);
  return found ? length * s : length;
}

void Offset3D(Point3D* p, LPoint* pt, int16_t direction, double amount) {
  switch (direction) {
    case 1: case -6: p->y += amount; break;
    case 3: case -5: p->x += amount; break;
    case 5: case -7: p->z += amount; break;
    case -10: p->z -= amount; break;
    case -9: p->y -= amount; break;
    case -8: p->x -= amount; break;
    case -4: pt->h = TruncToInt32(pt->h + amount); break;
    case -3: pt->h = TruncToInt32(pt->h - amount); break;
    case -2: pt->v = TruncToInt32(pt->v + amount); break;
    case -1: pt->v = TruncToInt32(pt->v - amount); break;
    default: break;
  }
}

void ExtendRectToPoint(LRect* r, LPoint p) {
  if (p.v < r->top) r->top = p.v;
  if (p.v > r->bottom) r->bottom = p.v;
  if (p.h < r->left) r->left = p.h;
  if (p.h > r->right) r->right = p.h;
}

// Bits 0 and 1 belong to x, 2 and 3 to y, 4 and 5 to z; zero means inside, edges included. On a
// reversed axis the comparisons turn round because the minimum is then the larger end. A y beyond
// the maximum sets 2 << 2 = 8.
uint32_t OutCode3D(const Point3D& p) {
  const View3D& v = CurrentView3D();
  const AxisRecord* axes[3] = {&v.x, &v.y, &v.z};
  const double values[3] = {p.x, p.y, p.z};
  uint32_t code = 0;
  for (int i = 0; i < 3; ++i) {
    const double mn = AxisMin3D(*axes[i]), mx = AxisMax3D(*axes[i]);
    const bool rev = Reversed(*axes[i]);
    if (rev ? values[i] > mn : values[i] < mn) code |= 1u << (2 * i);
    if (rev ? values[i] < mx : values[i] > mx) code |= 2u << (2 * i);
  }
  return code;
}

void Add3D(Point3D* out, const Point3D& a, const Point3D& b) { *out = {a.x + b.x, a.y + b.y, a.z + b.z}; }
void Sub3D(Point3D* out, const Point3D& a, const Point3D& b) { *out = {a.x - b.x, a.y - b.y, a.z - b.z}; }

int16_t OppositeEdgeCode(int16_t code) {
  switch (code) {
    case 1: return 2; case 2: return 1; case 3: return 4; case 4: return 3;
    case 5: return 8; case 8: return 5; case 6: return 9; case 9: return 6;
    case 7: return 10; case 10: return 7;
    default: return 0;
  }
}

// Mirrors a 1-based index on a reversed axis: with 5 points, 2 becomes 4, and a second call gives
// 2 back.
int16_t CategoryIndexX(int16_t index) {
  return Reversed(CurrentView3D().x) ? int16_t(CurrentChart().pointCount - index + 1) : index;
}

int16_t CategoryIndexY(int16_t index) {
  return Reversed(CurrentView3D().y) ? int16_t(CurrentChart().seriesCount - index + 1) : index;
}

uint32_t Get3DDrawFlags() {
  uint8_t mask[4] = {};
  return GetChartRecord(kAxisEdgeMaskRecord, 0, 0, mask, sizeof mask) == kStatusOK ? GetU32LE(mask) : 0;
}
