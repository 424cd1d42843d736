/*
 * Returns success without reading its arguments or making any object.
 */
#include "chart/threed/threed_labels_seam.h"

PWStatus Make3DPageTickLabels(int16_t, ChartPartKey, const uint8_t*, const Point3D&, int16_t, int16_t) {
  return kStatusOK;
}
