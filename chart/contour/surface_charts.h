#pragma once
// The four 3D surface chart types: a value surface inside the 3D box over a grid of series (34
// line surface, 35 filled surface) or over scattered XYZ points (25 and 29). Each draw sets up
// the box, builds or carries over the surface with its walls and plane contours, and finishes
// the box; the defaults fall back to the shared 3D defaults.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "core/status.h"

inline constexpr int16_t kChartTypeSurface = 34;
inline constexpr int16_t kChartTypeFilledSurface = 35;
inline constexpr int16_t kChartTypeXYZSurface = 25;
inline constexpr int16_t kChartTypeXYZFilledSurface = 29;

// The record ids (as the objects' keys hold them) a restyling build copies over unchanged.
extern const int16_t kLineSurfaceCarriedParts[];
extern const int16_t kFilledSurfaceCarriedParts[];

PWStatus Draw3DSurface();
PWStatus Draw3DFilledSurface();
PWStatus Draw3DXYZSurface();
PWStatus Draw3DXYZFilledSurface();

PWStatus BuildGridSurface();
PWStatus BuildGridFilledSurface();
PWStatus BuildXYZSurface();
PWStatus BuildXYZFilledSurface();

PWStatus Defaults3DSurface(ChartRecordRequest* request);
PWStatus Defaults3DFilledSurface(ChartRecordRequest* request);
PWStatus Defaults3DXYZSurface(ChartRecordRequest* request);
PWStatus Defaults3DXYZFilledSurface(ChartRecordRequest* request);
PWStatus SurfaceDefaults(ChartRecordRequest* request);
PWStatus XYZSurfaceDefaults(ChartRecordRequest* request);
