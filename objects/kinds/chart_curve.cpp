#include "objects/kinds/chart_curve.h"

#include <cstring>

#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/point_list.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"

namespace {

using pwkinds::ElementRecord;

Handle PoolOf(const ObjectRecord* r) {
  return pwbytes::GetSlotPtr<char*>(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField);
}

// The points are lent to a copy of the record, so that neither the list nor a pointer into it has
// to stay put while the shared buffer is sized. Nothing lent: `unlent` is the answer.
int16_t Lend(int16_t message, GrafPtr port, void* data, int16_t unlent) {
  // A shadow or inline pass of the curve sent back here already holds the lent points: lending
  // again would release the buffer the outer pass still draws from.
  const ObjectRecord* passed =
      message == kObjMsgDraw ? static_cast<const ObjectRecord*>(data) : ElementRecord(static_cast<ElementData*>(data));
  if (passed && passed->data && pwbytes::FromSlot<char*>(passed->data) == GetSharedPointBuffer())
    return BezierObjectProc(message, port, data);
  if (message == kObjMsgDraw) {
    const auto* source = static_cast<const ObjectRecord*>(data);
    if (!source) return unlent;
    ObjectRecord copy;
    std::memcpy(&copy, source, sizeof copy);
    int16_t result = unlent;
    if (LoadPolygonPoints(PoolOf(&copy), &copy) == 1) {
      BezierObjectProc(message, port, &copy);
      result = 1;
    }
    ReleasePolygonPoints(&copy);
    return result;
  }
  auto* e = static_cast<ElementData*>(data);
  const ObjectRecord* source = ElementRecord(e);
  if (!source) return unlent;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof copy);
  int16_t result = unlent;
  if (LoadPolygonPoints(PoolOf(&copy), &copy) == 1) {
    ObjectRecord* const kept = e->record;
    e->record = &copy;
    const int16_t answer = BezierObjectProc(message, port, e);
    e->record = kept;
    result = message == kObjMsgHitTest ? answer : int16_t(1);
  }
  ReleasePolygonPoints(&copy);
  return result;
}

// The handles of a curve framed by its chart stay inside the chart's frame.
int16_t DrawHandles(GrafPtr port, ElementData* e) {
  const ObjectRecord* source = ElementRecord(e);
  if (!source) return 1;
  // Copied before the regions are made, which may move the list.
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  const ObjectRecord* const r = &self;
  ObjectRecord* const kept = e->record;
  e->record = &self;
  const bool clipped = (r->flags & kObjBezierClipped) != 0;
  RgnHandle saved = nullptr;
  LRect frame{};
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  if (clipped && port && GetInstalledChartFrame(port, r->chartId, &frame)) {
    pwml_MacSetPort(port);
    saved = pwml_NewRgn();
    if (saved) {
      pwml_GetClip(saved);
      Rect local{};
      LRectToRect(port, &frame, &local, gDrawingOrigin);
      RgnHandle area = pwml_NewRgn();
      if (area) {
        pwml_RectRgn(area, &local);
        pwml_SectRgn(area, saved, area);
        pwml_SetClip(area);
        pwml_DisposeRgn(area);
      }
    }
  }
  Lend(kObjMsgHilite, port, e, 1);
  if (saved) {
    pwml_SetClip(saved);
    pwml_DisposeRgn(saved);
  }
  pwml_MacSetPort(before);
  e->record = kept;
  return 1;
}

}  // namespace

int16_t ChartCurveObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return Lend(message, port, data, 1);
    case kObjMsgHitTest:
      return Lend(message, port, data, 0);
    case kObjMsgHilite:
      return DrawHandles(port, static_cast<ElementData*>(data));
    default:
      return BezierObjectProc(message, port, data);
  }
}
