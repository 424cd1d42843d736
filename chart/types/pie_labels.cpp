/*
 * Makes the text labels of pie slices and applies the user's drag of one. MakePieLabels reads the
 * options once and turns the frame into a geometry; LabelSeries walks the points of a series and
 * adds up the slice angles; MakeOneLabel creates, measures and places one text. They share one
 * LabelContext, whose running start angle ties each label to its slice, so the points have to be
 * visited in order. A drag changes either a part offset or the two offset fields by which
 * MakeOneLabel shifts its rectangle.
 */
#include "chart/types/pie_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/part_overrides.h"
#include "chart/types/pie_chart.h"
#include "core/cell_record.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kValuesRole = 0x1000;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kLabelDistanceAt = 36;

// A read that defaulted the record (-1) is fine; only a failure stops the caller.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, sub, subsub, buffer, length);
  return s > kStatusOK ? s : kStatusOK;
}

int16_t Type() { return CurrentChart().chartType; }

// The work record of one call.
struct LabelContext {
  PieBuildContext* build = nullptr;
  PieLabelGeometry geometry;
  LabelRecord options{};  // record 77
  PieOptions pie{};
  int16_t series = 0;
  int32_t point = 0;
  double value = 0;
  // Radians clockwise from twelve o'clock; start carries over from one point to the next.
  double start = 0, end = 0, mid = 0;
  uint8_t slice[kLabelRecordSize] = {};  // record 70 of the point
};

PWStatus MakeOneLabel(LabelContext* c, const char16_t* text) {
  Handle list = CurrentChart().objectList;
  const bool hidden = c->options.position == kPieLabelsHidden;
  const int16_t index = SetObjectKindAndProc(nullptr, list, hidden ? kKindHiddenChartText : kKindChartText,
                                             ObjectProcId(hidden ? HiddenChartTextObjectProc : ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  // A hidden text keeps its record id field through the tagging: here its own index less one.
  if (hidden) ObjectRecordAt(list, index)->elementId = int16_t(index - 1);
  // The style goes on before the text, because the text's measured rectangle supplies the width
  // and height below. Up to and including the text step, a failure frees the new object.
  if (PWStatus s = ApplyChartTextStyle(index, c->slice, 0)) {
    FreeObjectRecord(list, index);
    return s;
  }
  if (PWStatus s = SetObjectText(list, text, index, 0)) {
    FreeObjectRecord(list, index);
    return s;
  }
  const ObjectRecord* r = ObjectRecordAt(list, index);
  const int32_t width = r->geometry.right - r->geometry.left, height = r->geometry.bottom - r->geometry.top;

  // In these two types a point number alone does not name a slice, so the series becomes the third
  // part of the key; elsewhere that part is 0.
  const bool ringKeyed = Type() == kConcentricPieType || Type() == kMultiplePieType;
  PieTopFace face{};
  if (PWStatus s = Read(int16_t(-kPieSliceRecordId), int16_t(c->point), ringKeyed ? c->series : int16_t(0), &face,
                        sizeof face))
    return s;
  c->geometry.series = c->series;
  const LPoint anchor = ComputePieLabelAnchor(c->geometry, c->mid, face.pullOutDistance);
  const int16_t kind =
      PieLabelElementKind(c->options.orientation, anchor, c->geometry.centreV, c->geometry.centreH);

  LRect element{anchor.v, anchor.h, anchor.v, anchor.h};
  if (c->options.position == kPieLabelsCentred) {
    // The rectangle surrounds the text: with a height of 100000 the top lies 50000 + 128000 =
    // 178000 above the anchor, and the bottom 100000 + 256000 below that top. Taking the far edge
    // from the near one keeps the full size when an odd height is halved.
    element.top = SaturateToInt32(int64_t(anchor.v) - height / 2 - kPieCentredLabelGrowth);
    element.left = SaturateToInt32(int64_t(anchor.h) - width / 2 - kPieCentredLabelGrowth);
    element.bottom = SaturateToInt32(int64_t(element.top) + height + 2 * int64_t(kPieCentredLabelGrowth));
    element.right = SaturateToInt32(int64_t(element.left) + width + 2 * int64_t(kPieCentredLabelGrowth));
  }
  OffsetLRect(&element, GetI32LE(c->slice + kPieLabelOffsetHAt), GetI32LE(c->slice + kPieLabelOffsetVAt));

  // The placement is lent the position it places by: centred on the anchor, or beyond it.
  LabelRecord lent = c->options;
  lent.position = (c->options.position == kPieLabelsCentred || hidden) ? kLabelCentred : kLabelOutsideEnd;
  if (PWStatus s = MakeElementLabel(index, &element, kind, &lent)) return s;
  return SetElementInfo(index, int16_t(-kPieSliceLabelRecordId), int16_t(c->point), ringKeyed ? c->series : int16_t(0));
}

PWStatus LabelSeries(LabelContext* c) {
  DataParam param;
  if (OpenDataParam(&param, kValuesRole, c->series) != kStatusOK) return kStatusOK;
  double total = 0;
  if (PWStatus s = SumAbsoluteValues(kValuesRole, c->series, &total); s > kStatusOK) return s;
  c->start = c->pie.startAngle * kPi / 180.0;
  const int32_t points = CurrentChart().pointCount;
  for (c->point = 1; c->point <= points; ++c->point) {
    if (PWStatus s = CheckUserAbort()) return s;
    CellRecord cell{};
    // A missing or non-finite value takes no angle and no label; the next slice starts where the
    // last one ended.
    if (ReadDataParamValue(&param, c->point, &cell) != kStatusOK || !HasFiniteValue(&cell)) continue;
    c->value = std::fabs(cell.v.number.value);
    // Shares are of the sum of absolute values, hence the fabs above. Values 1 and 3 from start 0
    // give 0 to pi/2 with the middle pi/4, then pi/2 to 2 pi with the middle 5 pi/4. A total of 0
    // cannot divide, so the sweep is then 0.
    c->end = c->start + (total > 0 ? 2 * kPi * c->value / total : 0);
    c->mid = (c->start + c->end) / 2;
    const int16_t sliceKey = Type() == kMultiplePieType ? c->series : int16_t(0);
    if (PWStatus s = Read(int16_t(-kPieSliceLabelRecordId), int16_t(c->point), sliceKey, c->slice, kLabelRecordSize))
      return s;
    std::vector<char16_t> text(size_t(kDataLabelChars + 1), u'\0');
    if (PWStatus s = ComposeDataLabel(c->value, 0, text.data(), c->slice, reinterpret_cast<const uint8_t*>(&c->options),
                                      c->point, c->series, 0, 0))
      return s;
    if (text[0] != 0)
      if (PWStatus s = MakeOneLabel(c, text.data())) return s;
    // Every finite slice moves the angle on, labelled or not, so each label keeps to its slice.
    c->start = c->end;
  }
  return kStatusOK;
}

// Rows: orientations 1 and 3, then 2 and 4; columns: left, same, right, each above, level, below.
constexpr int16_t kElementKinds[2][3][3] = {
    {{1, 1, 1}, {0, -1, 2}, {3, 3, 3}},
    {{0, 1, 2}, {0, -1, 2}, {0, 3, 2}},
};

}  // namespace

// Angles run clockwise from twelve o'clock and page v grows downwards, hence the negated cosine.
// An outside label follows the ellipse of the frame, widened by the distance and the slice's
// pull-out; any other position gets a point in the middle of the slice's ring.
LPoint ComputePieLabelAnchor(const PieLabelGeometry& g, double mid, int32_t pullOut) {
  double radiusH = 0, radiusV = 0;
  if (g.position == kPieLabelsOutside) {
    radiusH = double(g.halfWidth) + g.distance + pullOut;
    radiusV = double(g.halfHeight) + g.distance + pullOut;
  } else {
    const int16_t rings = std::max<int16_t>(g.ringCount, 1);
    // The middle of the ring, counted in ring widths. A hole of 40 percent with series 1 gives 1 -
    // 0.6 / 2 = 0.7, half way between 0.4 and 1. Without a hole series 1 gives 0.5, and a series
    // number above the ring count uses the outermost ring.
    const double ring = g.hole ? g.series - (1 - g.holeSize / 100) / 2 : std::min(g.series, rings) - 0.5;
    // The inner anchor takes the half width both ways.
    radiusH = radiusV = double(TruncToInt32(g.halfWidth * ring / rings + pullOut));
  }
  return LPoint{TruncToInt32(-std::cos(mid) * radiusV + g.centreV), TruncToInt32(radiusH * std::sin(mid) + g.centreH)};
}

int16_t PieLabelElementKind(int16_t orientation, LPoint anchor, int32_t centreV, int32_t centreH) {
  const int row = (orientation == 2 || orientation == 4) ? 1 : 0;
  // Equality is exact, so one unit off the centre already counts as left or right. In the table 0
  // is above, 1 left, 2 below and 3 right: an anchor up and to the right gives 3 under orientation
  // 1, but 0 under orientation 2.
  const int column = anchor.h < centreH ? 0 : (anchor.h == centreH ? 1 : 2);
  const int line = anchor.v < centreV ? 0 : (anchor.v == centreV ? 1 : 2);
  const int16_t kind = kElementKinds[row][column][line];
  // The table's -1 (on the centre) is no kind the placement takes.
  return kind < 0 ? kElementNoDirection : kind;
}

PWStatus MakePieLabels(PieBuildContext* build) {
  LabelContext c;
  c.build = build;
  const LRect& f = build->frame;
  c.geometry.halfHeight = int32_t((int64_t(f.bottom) - f.top) / 2);
  c.geometry.halfWidth = int32_t((int64_t(f.right) - f.left) / 2);
  c.geometry.centreV = int32_t((int64_t(f.top) + f.bottom) / 2);
  c.geometry.centreH = int32_t((int64_t(f.left) + f.right) / 2);
  if (PWStatus s = Read(kPieLabelOptionsRecordId, 0, 0, &c.options, sizeof c.options)) return s;
  UpgradeLabelOrientation(&c.options);
  if (PWStatus s = Read(kPieOptionsRecordId, 0, 0, &c.pie, sizeof c.pie)) return s;
  c.geometry.position = c.options.position;
  c.geometry.distance = GetI32LE(reinterpret_cast<const uint8_t*>(&c.options) + kLabelDistanceAt);
  c.geometry.hole = c.pie.optionFlags & kPieOptionHole;
  c.geometry.holeSize = c.pie.holeSize;
  c.geometry.ringCount = build->ringCount;
  if (c.options.position == kPieLabelsNone) return kStatusOK;

  // Centred labels sit inside their own ring, so concentric pies are labelled from series 1 on. In
  // other cases the build's own range applies.
  const int16_t first =
      (Type() == kConcentricPieType && c.options.position == kPieLabelsCentred) ? int16_t(1) : build->firstSeries;
  for (c.series = first; c.series <= build->lastSeries; ++c.series)
    if (PWStatus s = LabelSeries(&c)) return s;
  return kStatusOK;
}

// The label's three id fields serve as the key. With mode set the shift goes to the part offset of
// that key; otherwise the label record is read, changed and written back, starting from the
// defaults when nothing was stored yet.
PWStatus MovePieLabelBy(const ObjectRecord* label, const ObjectRecord*, int32_t dv, int32_t dh, int16_t mode) {
  if (!label) return kStatusNotFound;
  if (mode) {
    ChartRecordRequest element{};
    element.id = label->elementId;
    element.sub = label->chartId;
    element.subsub = label->chartPart;
    const LPoint offset{dv, dh};
    const PWStatus s = AddPartOffset(&element, &offset);
    return s > kStatusOK ? s : kStatusOK;
  }
  uint8_t record[kLabelRecordSize] = {};
  if (PWStatus s = Read(label->elementId, label->chartId, label->chartPart, record, sizeof record)) return s;
  PutU32LE(record + kPieLabelOffsetHAt, uint32_t(GetI32LE(record + kPieLabelOffsetHAt) + dh));
  PutU32LE(record + kPieLabelOffsetVAt, uint32_t(GetI32LE(record + kPieLabelOffsetVAt) + dv));
  const PWStatus s = SetChartRecord(label->elementId, label->chartId, label->chartPart, record, sizeof record);
  return s > kStatusOK ? s : kStatusOK;
}

// Here dh comes before dv, the reverse of MovePieLabelBy.
void MovePieLabel(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected) {
  (void)MovePieLabelBy(element, element, dv, dh, pointSelected);
}
