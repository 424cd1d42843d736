#pragma once
// Which device pixels a shape covers. Every shape ends as a QRegion of whole pixels, so that pens,
// brushes, clipping, paths and region objects all agree on coverage.
//
// Two views of the same grid:
// - Boxes (rectangles, ellipses, rounded rectangles) are continuous boxes [l, r) x [t, b): a
//   pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) lies inside. So a box
//   (l, t, r, b) covers the columns l .. r - 1 and rows t .. b - 1.
// - Polygons and stroked outlines have their vertices on pixel centres: a pixel (x, y) belongs
//   when the point (x, y), nudged a hair right and down, lies inside. A vertex exactly on a left or
//   top edge is therefore in, on a right or bottom edge out, and the polygon (l, t) (r, t) (r, b)
//   (l, b) covers the same pixels as the box (l, t, r, b).
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <vector>

namespace pwgdi {

// A box with elliptical corners of radii rx, ry (an ellipse when they are half the box). Only the
// rows and columns inside `limit` are produced.
QRegion RoundBoxRegion(double l, double t, double r, double b, double rx, double ry,
                       const QRect& limit);
QRegion PolygonRegion(const std::vector<QPolygonF>& polygons, bool winding, const QRect& limit);
// Pixels within w columns or h rows of the outside of the region: the band a pen of that size
// draws just inside the edge of a shape.
QRegion FrameBand(const QRegion& region, int w, int h);
// The pixels of a one-pixel line from a towards b, b itself left out.
std::vector<QPoint> LinePixels(QPoint a, QPoint b);
// Everything from huge negative to huge positive coordinates.
QRect Unlimited();

}  // namespace pwgdi
