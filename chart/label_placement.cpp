/*
 * Turns a chart text object around a pivot on its own box, then moves that pivot to an anchor a
 * given distance along a line. PlaceLabelAlongLine picks the half turn, PlaceLabelAtAngle derives
 * sine and cosine from the line, and PlaceLabelInDirection changes the record in the current
 * chart's object list. The record's geometry goes in as the upright box and comes out as the
 * turned top edge, so the box has to be rebuilt before the same label is placed again.
 */
#include "chart/label_placement.h"

#include <algorithm>
#include <cmath>

#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/engine_helpers.h"
#include "draw/page_coords.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr uint16_t kRotationAlongLine = 5;
}  // namespace

LPoint RotatePointAbout(LPoint p, LPoint pivot, double sine, double cosine) {
  const double dh = double(p.h) - pivot.h, dv = double(p.v) - pivot.v;
  // Points hold v before h and v grows downward: with sine 1 and cosine 0 a point 10 to the right
  // of the pivot ends 10 below it.
  return {TruncToInt32(dh * sine + dv * cosine + pivot.v), TruncToInt32(dh * cosine - dv * sine + pivot.h)};
}

PWStatus PlaceLabelAlongLine(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle) {
  const bool reads = toward.h > from.h || (toward.h == from.h && toward.v < from.v);
  return PlaceLabelAtAngle(index, from, toward, distance, angle, reads ? 0 : 180);
}

PWStatus PlaceLabelAtAngle(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle,
                           int32_t flip) {
  const double dv = double(toward.v) - from.v, dh = double(toward.h) - from.h;
  const double len = std::sqrt(dv * dv + dh * dh);
  double sine = 0, cosine = 1;
  // A line of no length has no direction: the label reads upright at the from point.
  if (len > 0) {
    // A leftward line is negated so that the text stays readable: from h 0 toward h -100 gives
    // cosine 1, not -1.
    const bool forward = (toward.h == from.h && toward.v < from.v) || from.h < toward.h;
    sine = (forward ? dv : -dv) / len;
    cosine = (forward ? dh : -dh) / len;
  }
  return PlaceLabelInDirection(index, from, toward, distance, angle, flip, sine, cosine);
}

PWStatus PlaceLabelInDirection(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle,
                               int32_t flip, double sine, double cosine) {
  uint8_t text[kLabelTextRecordSize] = {};
  if (PWStatus s = GetObjectLabelRecord(index, text)) return s;
  const int32_t b = pwbytes::GetI32LE(text + kTextRecordBaseline);
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  if (!r) return kStatusNotFound;
  const double dv = double(toward.v) - from.v, dh = double(toward.h) - from.h;
  const double len = std::sqrt(dv * dv + dh * dh);

  int32_t t = flip + angle;
  if (t >= 360) t -= 360;
  const LRect g = r->geometry;
  LPoint pivot{2 * ((g.bottom - b) / 3), g.left};
  if (t == 180) pivot.h = g.right;
  else if (t == 90) pivot = {g.bottom, g.right / 2};
  else if (t == 270) pivot = {g.top, g.right / 2};

  const int32_t turn = ((angle % 360) + 360) % 360;
  if (turn == 90) {
    const double s = sine;
    sine = cosine, cosine = -s;
  } else if (turn == 180) {
    sine = -sine, cosine = -cosine;
  } else if (turn == 270) {
    const double s = sine;
    sine = -cosine, cosine = s;
  }

  LPoint corners[4] = {{g.top, g.left}, {g.top, g.right}, {g.bottom, g.left}, {g.bottom, g.right}};
  for (LPoint& c : corners) c = RotatePointAbout(c, pivot, sine, cosine);

  if (r->rotation == kRotationAlongLine) {
    // Rounding can push the sine just past 1, where asin yields no number.
    const int32_t degrees = TruncToInt32(std::asin(std::clamp(sine, -1.0, 1.0)) * kDegreesPerRadian);
    // Stored as degrees plus 100, or plus 460 when negative: 30 gives 130, -30 gives 430.
    r->rotation = uint16_t(degrees < 0 ? degrees + 460 : degrees + 100);
  }

  LPoint anchor = from;
  if (len > 0) anchor = {TruncToInt32(from.v + dv * (distance / len)), TruncToInt32(from.h + dh * (distance / len))};
  const int32_t mv = anchor.v - pivot.v, mh = anchor.h - pivot.h;
  LRect bounds{corners[0].v + mv, corners[0].h + mh, corners[0].v + mv, corners[0].h + mh};
  for (LPoint& c : corners) {
    c.v += mv, c.h += mh;
    UnionLPt(c.v, c.h, &bounds);
  }
  r->bounds = bounds;
  // Two points rather than a box: the turned top left and top right corners.
  r->geometry = {corners[0].v, corners[0].h, corners[1].v, corners[1].h};
  r->origin = corners[2];
  return kStatusOK;
}
