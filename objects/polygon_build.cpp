#include "objects/polygon_build.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bytes.h"

namespace {
constexpr int32_t kPolygonHeader = 10;  // polySize and polyBBox
std::vector<Point> gPoints;
}  // namespace

void BeginPolygonBuild() { gPoints.clear(); }

void AddPolygonBuildPoint(Point pt) {
  if (gPoints.size() < size_t((INT16_MAX - kPolygonHeader) / 4)) gPoints.push_back(pt);
}

Handle EndPolygonBuild() {
  if (gPoints.empty()) return nullptr;
  const int32_t size = kPolygonHeader + int32_t(gPoints.size()) * 4;
  Handle h = pwml_NewHandle(size);
  if (!h) {
    gPoints.clear();
    return nullptr;
  }
  Rect box{gPoints[0].v, gPoints[0].h, gPoints[0].v, gPoints[0].h};
  for (const Point& p : gPoints) {
    box.top = std::min(box.top, p.v);
    box.left = std::min(box.left, p.h);
    box.bottom = std::max(box.bottom, p.v);
    box.right = std::max(box.right, p.h);
  }
  pwbytes::PutU16LE(*h, uint16_t(size));
  std::memcpy(*h + 2, &box, sizeof(Rect));
  std::memcpy(*h + kPolygonHeader, gPoints.data(), gPoints.size() * sizeof(Point));
  gPoints.clear();
  return h;
}

void DisposePolygonHandle(Handle polygon) {
  if (polygon) pwml_DisposeHandle(polygon);
}

int16_t PolygonPointCount(Handle polygon) {
  if (!polygon || !*polygon || pwml_GetHandleSize(polygon) < kPolygonHeader) return 0;
  const int32_t size = std::min<int32_t>(pwbytes::GetI16LE(*polygon), int32_t(pwml_GetHandleSize(polygon)));
  return size < kPolygonHeader ? int16_t(0) : int16_t((size - kPolygonHeader) / 4);
}

const Point* PolygonPoints(Handle polygon) {
  return PolygonPointCount(polygon) > 0 ? reinterpret_cast<const Point*>(*polygon + kPolygonHeader) : nullptr;
}
