#pragma once
// The geometry every three-dimensional chart shares: the 3D options record (55), the view of the
// chart being built, the transform composed from the viewing angles, box sizes and perspective,
// the projection of a data point to the page, the stored transform (record 214), the preview of
// the 3D view dialog, and the small point and vector operations of the 3D chart types.
#include <cstdint>

#include "chart/axis_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

inline constexpr PWStatus kStatusNoPerspectiveView = 2701;

// ---- record 55, the 3D options (doubles in 16-byte entries) ----
inline constexpr int32_t k3DRotation = 0;
inline constexpr int32_t k3DElevation = 2;
inline constexpr int32_t k3DPerspective = 4;
inline constexpr int32_t k3DFlags = 8;
inline constexpr int32_t k3DBoxSizeX = 12;
inline constexpr int32_t k3DBoxSizeY = 16;
inline constexpr int32_t k3DBoxSizeZ = 20;
inline constexpr int32_t k3DCentreV = 24;
inline constexpr int32_t k3DCentreH = 28;
inline constexpr int32_t k3DBasePoint = 32;        // x, y, z at 32, 48, 64
inline constexpr int32_t k3DRotationCentre = 80;   // 80, 96, 112
inline constexpr int32_t k3DCentreFractions = 128; // 128, 144, 160
inline constexpr int32_t k3DThicknesses = 176;     // floor, X-min, Y-min, top, X-max, Y-max
inline constexpr int32_t k3DSlot = 16;
inline constexpr int32_t kMinimumBoxSize = 8575;

inline constexpr uint32_t k3DWallXMin = 0x2;
inline constexpr uint32_t k3DWallYMin = 0x4;
inline constexpr uint32_t k3DFloor = 0x8;
inline constexpr uint32_t k3DNoWalls = 0x10;
inline constexpr uint32_t k3DPageLabels = 0x20;
inline constexpr uint32_t k3DPreferenceLabels = 0x40;
inline constexpr uint32_t k3DYFollowsX = 0x100;
inline constexpr uint32_t k3DWallYMax = 0x800;
inline constexpr uint32_t k3DTop = 0x1000;
inline constexpr uint32_t k3DWallXMax = 0x2000;

// ---- record 214, the stored transform ----
inline constexpr int16_t kTransformRecord = 214;
inline constexpr int32_t kTransformRecordSize = 336;
inline constexpr int32_t kTransformDistance = 264;
inline constexpr int32_t kTransformCentreV = 272;
inline constexpr int32_t kTransformCentreH = 276;
inline constexpr int32_t kTransformConstant = 280;
inline constexpr int32_t kTransformEye = 288;

inline constexpr uint32_t kAxisManyCategories = 0x800000;
inline constexpr int32_t kAxisTickStepField = 162;

struct Point3D {
  double x = 0, y = 0, z = 0;
};

// A layout flag, six unused bytes, then 16 entries row by row in 16-byte entries: flag 0 plain
// doubles, flag 1 padded 12-byte extended numbers.
struct Matrix3D {
  int16_t layout = 0;
  uint8_t unused[6] = {};
  uint8_t entries[16][16] = {};
  double At(int r, int c) const;
  void Set(int r, int c, double v);
};
static_assert(sizeof(Matrix3D) == 264);

struct View3D {
  AxisRecord x{}, y{}, z{};
  uint8_t options[200] = {};
  double sx = 0, sy = 0, sz = 0;
  Matrix3D m{};
  bool perspective = false;
  double distance = 0;
  int32_t offsetH = 0, offsetV = 0;
  Point3D eye{};
  Point3D last{};
  // Set by a built transform, cleared by a new set-up and by the dialog's preview box.
  bool built = false;
};

// The one view of the process; only the chart being built uses it.
View3D& CurrentView3D();
void ResetView3D();

// Axis limits of the view copies.
double AxisMax3D(const AxisRecord& a);
double AxisMin3D(const AxisRecord& a);
// Whether the chart type puts the X box along axis 1 (the XYZ types).
bool SwapsBoxAxes(int16_t chartType);

PWStatus Setup3DChartAxes();
PWStatus BuildViewTransform();
int32_t ProjectPoint3D(const Point3D& p, LPoint* out);
int32_t ProjectCoords3D(double x, double y, double z, LPoint* out);
void GetLastTransformed3D(Point3D* out);
void Box3DPageBounds(LRect* out);

// The block of the 3D view dialog: frame, fractions, angles, and the nine points filled in.
struct View3DPreview {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  double fractions[3] = {0.5, 0.5, 0.5};
  int16_t perspective = 100, rotation = 0, elevation = 0;
  Point points[9] = {};
};
PWStatus Preview3DBox(View3DPreview* block);
// Whether a chart would be viewed as record 55 tells (its angles, perspective, box sizes and
// centre fractions): 0, or 2701 when the perspective cannot be built, as when the rotation centre
// lies at the box's nearest corner. The chart's view is left as it was.
PWStatus Check3DView(const uint8_t* options);

// ---- matrices ----
void Matrix3DIdentity(Matrix3D* m);
void Matrix3DZero(Matrix3D* m);
void Matrix3DPremultiply(Matrix3D* m, const Matrix3D& n);
void Matrix3DPad(Matrix3D* m);
void Matrix3DUnpad(Matrix3D* m);

// ---- small operations ----
double Depth3D(const Point3D& p);
int16_t Orientation3D(const Point3D& a, const Point3D& b, const Point3D& c, bool viewCoordinates);
void ComputeEyePoint();
Point3D BoxCentre3D();
double LineParameter3D(double a, double b, double c, double d);
PWStatus AddProjectedPoint(const Point3D& p);
PWStatus AddTwoPoints(LPoint a, LPoint b);
const AxisRecord& GetAxisRecord3D(int16_t axisCode);
double PageToData3D(double length, int16_t axisCode);
double DataToPage3D(double length, int16_t axisCode);
void Offset3D(Point3D* p, LPoint* pt, int16_t direction, double amount);
void ExtendRectToPoint(LRect* r, LPoint p);
uint32_t OutCode3D(const Point3D& p);
void Add3D(Point3D* out, const Point3D& a, const Point3D& b);
void Sub3D(Point3D* out, const Point3D& a, const Point3D& b);
int16_t OppositeEdgeCode(int16_t code);
int16_t CategoryIndexX(int16_t index);
int16_t CategoryIndexY(int16_t index);
inline constexpr int16_t kAxisEdgeMaskRecord = 313;
uint32_t Get3DDrawFlags();
