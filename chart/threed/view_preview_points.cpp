/*
 * Copies plain arrays into a View3DPreview, has Preview3DBox project the box, and copies nine
 * points back as v, h pairs. If the projection fails, its status is returned and points stays
 * untouched.
 */
#include "chart/threed/view_preview_points.h"

#include "chart/threed/view3d.h"

PWStatus ProjectViewPreviewPoints(const int16_t frame[4], const double fractions[3], const int16_t view[3],
                                  int16_t points[18]) {
  View3DPreview preview;
  preview.top = frame[0];
  preview.left = frame[1];
  preview.bottom = frame[2];
  preview.right = frame[3];
  for (int i = 0; i < 3; ++i) preview.fractions[i] = fractions[i];
  preview.perspective = view[0];
  preview.rotation = view[1];
  preview.elevation = view[2];
  if (PWStatus s = Preview3DBox(&preview)) return s;
  for (int i = 0; i < 9; ++i) {
    points[2 * i] = preview.points[i].v;
    points[2 * i + 1] = preview.points[i].h;
  }
  return kStatusOK;
}
