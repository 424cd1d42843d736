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
#include <functional>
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
// The same band inside limit only, at a cost that follows limit rather than the shape: shape(box)
// gives the shape's pixels inside box, and is asked for the rows of limit widened by w and for
// its columns heightened by h.
QRegion FrameBandWithin(const std::function<QRegion(const QRect&)>& shape, int w, int h,
                        const QRect& limit);
// The pixels of a one-pixel line from a towards b, b itself left out.
std::vector<QPoint> LinePixels(QPoint a, QPoint b);
// The pixels of LinePixels(a, b) that lie inside limit, in order, each with its step from a;
// the work follows the part of the line inside limit, not the line's length.
void LinePixelsWithin(QPoint a, QPoint b, const QRect& limit,
                      const std::function<void(int step, QPoint pixel)>& visit);
// Everything from huge negative to huge positive coordinates.
QRect Unlimited();

}  // namespace pwgdi
