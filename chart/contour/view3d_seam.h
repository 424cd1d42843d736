#pragma once
// What the contour engine needs of the 3D view until the view and projection exist: the axes of
// the current X, Y and Z slots, the projection of a point, the turn of three points and the
// out-code of a point against the box. A view installs its own procedures; without them the
// axes are 3 (X), 1 (Y) and 5 (Z), the projection is the top view through the X and Y axes, the
// turn is that of the x, y plane, and the out-code tests x and y against the axis ranges.
#include <cstdint>

#include "chart/axis_record.h"
#include "model/page_coords.h"

struct View3DSeamProcs {
  void (*projectPoint3D)(const double position[3], LPoint* page) = nullptr;
  double (*orientation3D)(const double a[3], const double b[3], const double c[3]) = nullptr;
  int16_t (*outCode3D)(const double position[3]) = nullptr;
  int16_t (*currentAxis)(int16_t slot) = nullptr;  // slot 0 X, 1 Y, 2 Z
};
void InstallView3DSeam(const View3DSeamProcs& procs);

inline constexpr int16_t kContourSlotX = 0;
inline constexpr int16_t kContourSlotY = 1;
inline constexpr int16_t kContourSlotZ = 2;

int16_t ContourAxisNumber(int16_t slot);
// The working copy of the axis of a slot; a positive status is a failure.
PWStatus ReadContourAxis(int16_t slot, AxisRecord* record);
void ProjectPoint3D(const double position[3], LPoint* page);
double Orientation3D(const double a[3], const double b[3], const double c[3]);
// Bits 0x1 x below, 0x2 x above, 0x4 y below, 0x8 y above the box.
int16_t OutCode3D(const double position[3]);
