#pragma once
// What the 3D area, ribbon, scatter and wireframe charts share: a part's format read, a series'
// values, the value limits of the view, the base height and the walk over the value axis's grid
// ticks whose formats ask for lines.
#include <cstdint>
#include <type_traits>

#include "chart/engine/data_params.h"
#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/status.h"

inline constexpr int32_t kPartFormatSize = 36;
inline constexpr int32_t kGridFormatSize = 40;
inline constexpr int16_t kMajorGridRecord = -181, kMinorGridRecord = -182;
inline constexpr uint32_t kGridLinesFlag = 0x100;  // in the flags word at 32 of a grid format
inline constexpr uint8_t kCellNumberFlag = 0x40;

// A positive status fails; the defaults (-1) are a success.
PWStatus Read3DFormat(int16_t id, int16_t sub, int16_t subsub, uint8_t* out, int32_t length);
bool Clips3D();
// The value axis's lower and upper limit, whichever way it runs.
double ZLow3D();
double ZHigh3D();
double Clamp3D(double z);
// The Z of the view's base point (record 55).
double BaseZ3D();

// One series' values (role 0x1000) against the value axis of the view.
struct SeriesValues3D {
  PlotParam param{};
  bool open = false;
  PWStatus status = kStatusOK;
  explicit SeriesValues3D(int16_t series, int16_t role = 0x1000, const AxisRecord* axis = nullptr);
  // Present when the read succeeds and the cell holds a number (with anyFlags, any cell).
  bool Read(int16_t point, double* value, bool anyFlags = false);
};

// For every tick entry of the value axis within [lo, hi] (all entries when !limited) whose major
// or minor grid format asks for lines: the format (fill pattern 1 when noFill) and the key
// (-181 or -182, 5, n) with n counted from 1. A positive status of a read or of `line` ends it.
using GridTickProc = PWStatus (*)(void* context, double v, const uint8_t* format, ChartPartKey key);
PWStatus WalkGridTicks(double lo, double hi, bool limited, bool noFill, GridTickProc line, void* context);
template <class F>
PWStatus WalkGridTicks(double lo, double hi, bool limited, bool noFill, F&& f) {
  return WalkGridTicks(lo, hi, limited, noFill,
                       [](void* c, double v, const uint8_t* format, ChartPartKey key) {
                         return (*static_cast<std::remove_reference_t<F>*>(c))(v, format, key);
                       },
                       &f);
}

// Whether a rebuild must make the type's objects: the rebuild bit, no previous list, or one of
// the zero-ended records changed.
bool PartsRebuild3D(const int16_t* records);
