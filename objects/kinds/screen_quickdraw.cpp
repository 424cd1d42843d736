// The screen device's QuickDraw road, taken when the program's GDI+ road is off by the kinds that
// ask for it: figures, rules, segments, rectangles and rounded rectangles drawn with the QuickDraw
// pen into the current port, in its local pixels.
#include <algorithm>
#include <cstring>

#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/window_record.h"
#include "objects/dashed_outline.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/gradient_fill.h"
#include "objects/kinds/screen_device.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/picto_fill.h"
#include "objects/polygon_build.h"
#include "objects/undo_services.h"

namespace pwkinds {

namespace {

constexpr int16_t kElementEmptyChart = 41;
constexpr int16_t kElementShownFilledWhenDragged = -11;

void PaintBox(bool rounded, const Rect& rc, int16_t corner) {
  if (rounded) pwml_PaintRoundRect(&rc, corner, corner);
  else pwml_PaintRect(&rc);
}

// The region a gradient is clipped to: the rectangle, or the rounded rectangle's outline.
RgnHandle BoxRegion(bool rounded, const Rect& rc, int16_t corner) {
  RgnHandle region = pwml_NewRgn();
  if (!region) return nullptr;
  if (rounded) {
    pwml_OpenRgn();
    pwml_FrameRoundRect(&rc, corner, corner);
    pwml_CloseRgn(region);
  }
  if (!rounded || pwml_EmptyRgn(region)) pwml_RectRgn(region, &rc);
  return region;
}

}  // namespace

// The pen set once for them all; an unseen pattern draws nothing. Unlike a rule's, a segment's
// pen is not centred on it.
void ScreenDevice::QuickDrawSegments() const {
  ObjectAttributes a;
  std::memcpy(&a, record_->attributes, sizeof a);
  if (a.linePattern == 1) return;
  const bool feedback = InFeedback(record_);
  const LineAttributes line{a.linePattern, a.lineColor, a.lineBackColor, 1, a.lineWidth};
  PenSizeFromLineWidth(port_, &line, feedback);
  if (!PenFromLineAttrs(&line, feedback)) return;
  const bool excluded = record_->elementId >= -8 && record_->elementId <= -3;
  const bool dashed = (a.lineStyle & kLineStyleDashMask) && !feedback && !excluded;
  for (const auto& [from, to] : segments_) {
    Point p{}, q{};
    LPtToPt(port_, from, &p, gDrawingOrigin);
    LPtToPt(port_, to, &q, gDrawingOrigin);
    if (dashed) {
      DashedSegmentOutline(port_, record_, p, q);
    } else {
      pwml_MoveTo(p.h, p.v);
      pwml_MacLineTo(q.h, q.v);
    }
  }
  pwml_PenNormal();
}


PaintMode ScreenDevice::BeginQuickDraw(const ObjectRecord* record) {
  KeepCopy(record);
  quickDraw_ = true;
  begun_ = true;
  return PaintMode::FillStroke;
}

// Filled when the fill class takes the solid brush, then framed, with the QuickDraw pen.
void ScreenDevice::QuickDrawFigure(const std::vector<LPoint>& points) const {
  BeginPolygonBuild();
  for (LPoint p : points) {
    Point local{};
    LPtToPt(port_, p, &local, gDrawingOrigin);
    AddPolygonBuildPoint(local);
  }
  Handle poly = EndPolygonBuild();
  if (!poly) return;
  ObjectAttributes a;
  std::memcpy(&a, record_->attributes, sizeof a);
  const bool feedback = InFeedback(record_);
  const FillSpec spec{a.fillPattern, a.fillColor, a.fillBackColor, a.fillMode, 0, 0, 0};
  if (!form_.unfilled && (GetFillDrawKind(&spec, feedback) & 4)) {
    PenFromFillSpec(&spec);
    pwml_PaintPoly(reinterpret_cast<PolyHandle>(poly));
  }
  const LineAttributes line{a.linePattern, a.lineColor, a.lineBackColor, 1, a.lineWidth};
  PenSizeFromLineWidth(port_, &line, feedback);
  if (PenFromLineAttrs(&line, feedback)) pwml_FramePoly(reinterpret_cast<PolyHandle>(poly));
  pwml_PenNormal();
  DisposePolygonHandle(poly);
}

void ScreenDevice::QuickDrawRule(LPoint from, LPoint to) const {
  ObjectAttributes a;
  std::memcpy(&a, record_->attributes, sizeof a);
  const bool feedback = InFeedback(record_);
  const LineAttributes line{a.linePattern, a.lineColor, a.lineBackColor, 1, a.lineWidth};
  PenSizeFromLineWidth(port_, &line, feedback);
  if (!PenFromLineAttrs(&line, feedback)) return;
  if ((a.lineStyle & kLineStyleDashMask) && !feedback) {
    DashedLineOutline(port_, record_, from, to);
  } else {
    // The pen hangs below and right of its point: centred on the line by half its size.
    const int16_t half = int16_t(std::max<int32_t>(1, LToPix(port_, a.lineWidth)) / 2);
    Point p{}, q{};
    LPtToPt(port_, from, &p, gDrawingOrigin);
    LPtToPt(port_, to, &q, gDrawingOrigin);
    pwml_MoveTo(int16_t(p.h - half), int16_t(p.v - half));
    pwml_MacLineTo(int16_t(q.h - half), int16_t(q.v - half));
  }
  pwml_PenNormal();
}

// A rectangle limited to its chart's frame is cut to it, and not drawn at all outside it; the
// frame of a dashed or rounded box lies around its rectangle rather than inside; dragged, the
// placeholder's and a painted box's shape is painted over all, and an unfilled rectangle of
// element -11 is shown filled.
void ScreenDevice::QuickDrawBox(const QuickBox& box) const {
  ObjectRecord* const r = record_;
  const bool rounded = box.rounded;
  const bool feedback = InFeedback(r);
  ObjectAttributes a;
  std::memcpy(&a, r->attributes, sizeof a);
  const LRect keptGeometry = r->geometry;
  r->geometry = box.frame;
  if (!rounded && (r->flags & kObjLimitedToChartFrame)) {
    LRect frame, clipped;
    if (GetInstalledChartFrame(port_, r->chartId, &frame)) {
      if (!SectLRect(&box.frame, &frame, &clipped)) {
        r->geometry = keptGeometry;
        return;
      }
      r->geometry = clipped;
    }
  }
  Point local[2];
  GetObjectLocalRect(r, local);
  Rect rc{local[0].v, local[0].h, local[1].v, local[1].h};
  const LineAttributes line{a.linePattern, a.lineColor, a.lineBackColor, 1, a.lineWidth};
  PenSizeFromLineWidth(port_, &line, feedback);
  if ((a.linePattern > 1 || rounded) && !gRecordingMetafile) {
    const int32_t pw = std::max<int32_t>(1, LToPix(port_, a.lineWidth + (feedback ? 512 : 0)));
    if (pw == 1) {
      rc.right = int16_t(rc.right + 1);
      rc.bottom = int16_t(rc.bottom + 1);
    } else {
      rc.left = int16_t(rc.left - pw / 2);
      rc.top = int16_t(rc.top - pw / 2);
      rc.right = int16_t(rc.right + (pw - pw / 2));
      rc.bottom = int16_t(rc.bottom + (pw - pw / 2));
    }
  }
  const int16_t corner = int16_t(LToPix(port_, box.corner));
  const FillSpec spec{a.fillPattern, a.fillColor, a.fillBackColor, a.fillMode, 0, 0, 0};
  int16_t cls = GetFillDrawKind(&spec, feedback);
  if (feedback && !rounded && r->elementId == kElementShownFilledWhenDragged && a.fillPattern == 1) cls = 2;
  if (cls == 2) SetPatOrPen();
  else if (cls & 4) PenFromFillSpec(&spec);
  if ((cls & 2) || (cls & 4)) PaintBox(rounded, rc, corner);
  if (cls & (8 | 16)) {
    RgnHandle region = BoxRegion(rounded, rc, corner);
    if (cls & 16) {
      DrawPictoFill(port_, r, &rc);
      if (region) pwml_DisposeRgn(region);
    } else {
      const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
      const int32_t zoom = w && w->zoomNumerator > 0 && w->zoomDenominator > 0
                               ? int32_t(uint32_t(uint16_t(w->zoomNumerator)) << 16 | uint16_t(w->zoomDenominator))
                               : 0x10001;
      FillRegionGradient(port_, region, &rc, r->attributes, GetOutputFlags().postScriptPrinter, zoom, r);
    }
  }
  if (PenFromLineAttrs(&line, feedback)) {
    if ((a.lineStyle & kLineStyleDashMask) && !feedback) {
      if (rounded) DashedRoundRectOutline(port_, r);
      else DashedRectOutline(port_, r);
    } else if (rounded) {
      pwml_FrameRoundRect(&rc, corner, corner);
    } else {
      pwml_MacFrameRect(&rc);
    }
  }
  if (feedback && (r->elementId == kElementEmptyChart || (r->flags & kObjPaintedInFeedback))) {
    pwml_PenNormal();
    PaintBox(rounded, rc, corner);
  }
  pwml_PenNormal();
  r->geometry = keptGeometry;
}

}  // namespace pwkinds
