/*
 * Makes, places and drags the tick labels and titles of a 3D chart's axes. In the first mode a
 * text lies in a plane of the box: its object is made flat, measured, turned, shifted clear of the
 * edge and then projected corner by corner. The second mode keeps texts flat on the page and moves
 * the axis title outward past the labels it meets, through one process-wide pending title. Label
 * placement stores the plane it used, and a later drag reads that to turn page movement back into
 * offsets along the tick and the axis. Both modes work on the object list of the current chart.
 */
#include "chart/threed/threed_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "core/cell_record.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/tick_looper.h"
#include "chart/label_placement.h"
#include "chart/part_overrides.h"
#include "chart/tick_labels.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/line_shapes.h"
#include "objects/text_object.h"
#include "platform/locale/locale.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Long enough that the projected change in position or depth has a clear sign.
constexpr double kProbe = 18432;  // page units a direction is tried over
constexpr uint32_t kTextFlags = 0x420;
constexpr int32_t kTickLengthAt = 36;  // of the edge's tick record
constexpr int32_t kLabelStepAt = 146, kTickStepAt = 162, kFirstSkipAt = 164;

struct Vec {
  int x, y, z;
};

// Codes 5 to 7 are the positive X, Y and Z directions, and adding 3 gives the opposite one.
// Another code gives the zero vector, which turns any cross product into 0, the code for no
// direction.
Vec Unit(int16_t d) {
  switch (d) {
    case 5: return {1, 0, 0};
    case 6: return {0, 1, 0};
    case 7: return {0, 0, 1};
    case 8: return {-1, 0, 0};
    case 9: return {0, -1, 0};
    case 10: return {0, 0, -1};
    default: return {0, 0, 0};
  }
}

int16_t FromUnit(Vec v) {
  for (int16_t d = 5; d <= 10; ++d) {
    const Vec u = Unit(d);
    if (u.x == v.x && u.y == v.y && u.z == v.z) return d;
  }
  return 0;
}

// The point moved by a page length along a box direction (turned into that axis's data units).
Point3D Moved(Point3D p, int16_t direction, double pageLength) {
  LPoint ignored{};
  Offset3D(&p, &ignored, int16_t(-direction), PageToData3D(pageLength, int16_t(-direction)));
  return p;
}

LPoint Project(const Point3D& p) {
  LPoint out{};
  ProjectPoint3D(p, &out);
  return out;
}

double ViewDepth(const Point3D& p) {
  LPoint ignored{};
  // GetLastTransformed3D returns the point of the latest projection, so no other projection may
  // come between these calls.
  ProjectPoint3D(p, &ignored);
  Point3D t;
  GetLastTransformed3D(&t);
  return t.z;
}

// Returns a reference, so callers can set or add to the coordinate of an axis given by its number.
double& Along(Point3D& p, int16_t axis) { return axis == 3 ? p.x : axis == 1 ? p.y : p.z; }

Handle Objects() { return CurrentChart().objectList; }

// A chart text object with the format and text; -1 (nothing kept) when it cannot be had.
int16_t NewText(const uint8_t* format, const char16_t* text, ChartPartKey key, PWStatus* status) {
  Handle list = Objects();
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) {
    *status = kStatusOutOfMemory;
    return -1;
  }
  // The format goes in before the text, so that it is in the attributes when SetObjectText runs.
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, 32);
  if (PWStatus s = SetObjectText(list, text, index, 0)) {
    // From here on a failure has to free the object, otherwise an empty text would stay in the
    // chart's list.
    FreeObjectRecord(list, index);
    *status = s;
    return -1;
  }
  if (PWStatus s = SetElementInfo(index, key.id, key.sub, key.subsub)) {
    FreeObjectRecord(Objects(), index);
    *status = s;
    return -1;
  }
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  r->flags |= kTextFlags;
  // A justification of 0 means none was chosen, and 2 takes its place.
  if (r->attributes[kLabelJustificationAt] == 0) r->attributes[kLabelJustificationAt] = 2;
  *status = kStatusOK;
  return index;
}

int32_t WidthOf(int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(Objects(), index);
  return r ? r->geometry.right - r->geometry.left : 0;
}
int32_t HeightOf(int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(Objects(), index);
  return r ? r->geometry.bottom - r->geometry.top : 0;
}

// The turned box goes off the edge and into the plane of the pair at the anchor.
PWStatus PlaceText(int16_t index, int16_t rotation, LabelPair pair, const Point3D& anchor) {
  uint8_t text[kLabelTextRecordSize] = {};
  const int32_t height = HeightOf(index);
  int32_t ascent = height;
  // Without a label record the full height stands in for the ascent; the clamp keeps the value
  // within the text box.
  if (GetObjectLabelRecord(index, text) == kStatusOK) ascent = std::clamp(GetI32LE(text + 12), 0, height);
  const double r = rotation * M_PI / 180;
  // In the flat plane the edge is the vertical line through h 0 and the tick points to greater h.
  // An unturned text 3000 wide therefore gets a shift of 1500, which puts its near side on the
  // edge.
  const LabelShiftBlock block{{1024, 0}, {-1024, 0}, std::sin(r), std::cos(r), {0, 0}, {0, 1024}, ascent,
                              WidthOf(index)};
  if (PWStatus s = SetTextDirection(index, rotation, ComputeLabelShift(block))) return s;
  // Comes last, because it reads the flat corners set by the turn and replaces them with projected
  // ones.
  MapTextCorners3D(index, pair, anchor);
  return kStatusOK;
}

// Orientation and rotation of an edge's texts from their record; 2702 when the plane faces no
// box axis.
struct Frame {
  LabelPair pair;
  int16_t angle = 0, rotation = 0;
};

Frame OrientTexts(const uint8_t* record, int16_t axis, const Point3D& start, int16_t direction, bool* fits,
                  bool title) {
  Frame f;
  const uint32_t flags = GetU32LE(record + kLabelFlagsAt);
  if (flags & (kLabelsChooseOrientation | kLabelsEvenOrientation | kLabelsOddOrientation)) {
    f.pair = ChooseLabelOrientation(axis, start, direction, flags, &f.angle);
    // Text turned across the tick counts as fitting, which stops ChooseTextRotation from avoiding
    // the sideways turns.
    if (f.angle == 90 || f.angle == 270) *fits = true;
  } else {
    f.angle = GetI16LE(record + kLabelAngleAt);
    f.pair = {direction, AxisDirection(axis)};
    // One quarter turn for every started 90 degrees.
    for (int turns = (f.angle + 89) / 90; turns > 0; --turns) f.pair.up = CrossDirection(f.pair.read, f.pair.up);
  }
  if (flags & kLabelsAutoRotation) {
    f.rotation = ChooseTextRotation(f.pair, start, *fits, title);
  } else {
    f.rotation = GetI16LE(record + kLabelBoxRotationAt);
    // These two orientations turn the up direction over, so the stored rotation is turned by half
    // as well: 90 becomes 270.
    if (f.angle == 180 || f.angle == 270) f.rotation = int16_t((f.rotation + 180) % 360);
  }
  return f;
}

PWStatus StoreDragInfo(int16_t record, int16_t edge, const Frame& f, const Point3D& start, int16_t direction,
                       bool labels) {
  const int16_t normal = DirectionAxis(CrossDirection(f.pair.read, f.pair.up));
  // Reading and up directions that are parallel or not box directions have no normal, and then
  // there is no plane a drag could use.
  if (!normal) return kStatusLabelPlaneNotBoxAxis;
  uint8_t info[kLabelDragInfoSize] = {};
  PutU32LE(info, labels && (f.angle == 90 || f.angle == 270) ? kLabelsAcross : 0);
  Point3D p = start;
  // The plane is kept as one coordinate along its normal. Drag3DAxisText reads it back from 8 and
  // the tick direction from 22.
  PutF64LE(info + 8, Along(p, normal));
  PutU16LE(info + 18, uint16_t(f.pair.read));
  PutU16LE(info + 20, uint16_t(f.pair.up));
  PutU16LE(info + 22, uint16_t(direction));
  const PWStatus s = SetChartRecord(record, edge, 0, info, sizeof info);
  return s > 0 ? s : kStatusOK;
}

PWStatus ReadRecord(int16_t id, int16_t sub, int16_t subsub, uint8_t* out, int32_t length, bool* missing = nullptr) {
  // The buffer is zeroed first and a status of -1 is passed off as success. Callers that must tell
  // a default from a stored record use the missing flag.
  std::memset(out, 0, size_t(length));
  const PWStatus s = GetChartRecord(id, sub, subsub, out, length);
  if (missing) *missing = s == -1;
  return s > 0 ? s : kStatusOK;
}

}  // namespace

int16_t CrossDirection(int16_t a, int16_t b) {
  const Vec u = Unit(a), v = Unit(b);
  // The product is taken as b x a, so CrossDirection(5, 6) is 10, not 7. Repeated with the same
  // first direction it steps through quarter turns: from 6 to 10, 9, 7 and back to 6. Parallel
  // directions give 0.
  return FromUnit({v.y * u.z - v.z * u.y, v.z * u.x - v.x * u.z, v.x * u.y - v.y * u.x});
}

int16_t DirectionAxis(int16_t direction) {
  switch (direction) {
    case 5: case 8: return 3;
    case 6: case 9: return 1;
    case 7: case 10: return 5;
    default: return 0;
  }
}

int16_t AxisDirection(int16_t axis) { return axis == 1 ? 6 : axis == 3 ? 5 : axis == 5 ? 7 : 0; }

double NormalDepthChange(LabelPair pair, const Point3D& point) {
  // The normal is as CrossDirection orders it, so exchanging read and up changes the sign. A
  // positive result means that the normal leads to greater view depth.
  return ViewDepth(Moved(point, CrossDirection(pair.read, pair.up), kProbe)) - ViewDepth(point);
}

LabelPair ChooseLabelOrientation(int16_t axis, const Point3D& point, int16_t tickDirection, uint32_t flags,
                                 int16_t* angle) {
  LabelPair pairs[4];
  double z[4];
  int16_t up = AxisDirection(axis);
  // Tries the four planes that contain the tick direction, turning up by a quarter each time.
  // Pairs k and k + 2 lie in the same plane with opposite normals.
  for (int k = 0; k < 4; ++k) {
    pairs[k] = {tickDirection, up};
    z[k] = NormalDepthChange(pairs[k], point);
    up = CrossDirection(tickDirection, up);
  }
  // Of each opposite pair the one with the smaller depth change wins. With changes of 300, -500,
  // -300 and 500, even is 2 and odd is 1; with neither flag set, the smaller value, -500, decides
  // for 1 and an angle of 90.
  const int even = z[2] > z[0] ? 0 : 2, odd = z[3] > z[1] ? 1 : 3;
  int k;
  if (flags & kLabelsEvenOrientation) k = even;
  else if (flags & kLabelsOddOrientation) k = odd;
  else k = z[odd] > z[even] ? even : odd;
  *angle = int16_t(k * 90);
  return pairs[k];
}

int16_t ChooseTextRotation(LabelPair pair, const Point3D& point, bool fits, bool title) {
  const int16_t r = pair.read, u = pair.up;
  // Entry i is the pair after i quarter turns within its plane, so the index times 90 is the
  // rotation.
  const LabelPair turns[4] = {{r, u}, {OppositeEdgeCode(u), r}, {OppositeEdgeCode(r), OppositeEdgeCode(u)},
                              {u, OppositeEdgeCode(r)}};
  const LPoint at = Project(point);
  int found[2], n = 0;
  LPoint read[4];
  for (int i = 0; i < 4 && n < 2; ++i) {
    const LPoint a = Project(Moved(point, turns[i].read, kProbe)), b = Project(Moved(point, turns[i].up, kProbe));
    read[i] = {a.v - at.v, a.h - at.h};
    // Page v grows downward, so a negative change means that the text's up direction also points
    // up on the page. The search stops at the second such turn.
    if (b.v - at.v < 0) found[n++] = i;
  }
  // With the plane seen so that no turn points up, the text is left unturned.
  if (n == 0) return 0;
  if (n == 1) return int16_t(found[0] * 90);
  const int i1 = found[0], i2 = found[1];
  auto sideways = [](int i) { return i == 1 || i == 3; };
  int pick;
  // A title takes a sideways turn where one of the two is sideways, so that it runs along the
  // axis. Labels prefer the turn whose reading direction moves less up or down the page, but a
  // sideways one gives way to the other when the labels do not fit.
  if (title) pick = sideways(i1) ? i1 : i2;
  else if (std::abs(read[i1].v) < std::abs(read[i2].v)) pick = !fits && sideways(i1) ? i2 : i1;
  else pick = !fits && sideways(i2) ? i1 : i2;
  return int16_t(pick * 90);
}

// The text's reading direction in (v, h) is (sine, cosine); its up direction (-cosine, sine) turned
// back, so the turned w x h box centred at c reaches |w/2 (read . n)| + |h/2 (up . n)| along a unit
// normal n of the line. The centre moves from the tick start along the tick until that reach
// equals its distance from the line.
LPoint ComputeLabelShift(const LabelShiftBlock& b) {
  double lv = double(b.lineEnd.v) - b.lineStart.v, lh = double(b.lineEnd.h) - b.lineStart.h;
  const double tv = double(b.tickEnd.v) - b.tickStart.v, th = double(b.tickEnd.h) - b.tickStart.h;
  const double ll = std::hypot(lv, lh), tl = std::hypot(tv, th);
  // A line or tick without length has no direction, so the text stays at the tick start.
  if (ll == 0 || tl == 0) return b.tickStart;
  // The normal on the tick's side.
  double nv = -lh / ll, nh = lv / ll;
  double across = tv * nv + th * nh;
  // Turns the normal to the side the tick points to. The distances below are then positive on the
  // side where the text goes.
  if (across < 0) nv = -nv, nh = -nh, across = -across;
  const double reach = std::abs(b.width / 2.0 * (b.sine * nv + b.cosine * nh)) +
                       std::abs(b.height / 2.0 * (-b.cosine * nv + b.sine * nh));
  // The tick start's own distance from the line counts towards the reach.
  const double from = (double(b.tickStart.v) - b.lineStart.v) * nv + (double(b.tickStart.h) - b.lineStart.h) * nh;
  const double need = reach - from;
  // A tick parallel to the line never gets away from it, so the text moves along the normal
  // instead. This also avoids a division by almost zero.
  if (across < 1e-9 * tl) return {TruncToInt32(b.tickStart.v + need * nv), TruncToInt32(b.tickStart.h + need * nh)};
  // Converts a distance across the line into one along the tick. For a tick at 45 degrees, 700
  // needed across becomes about 990 along it.
  const double s = need / (across / tl);
  return {TruncToInt32(b.tickStart.v + s * tv / tl), TruncToInt32(b.tickStart.h + s * th / tl)};
}

PWStatus SetTextDirection(int16_t index, int16_t rotation, LPoint shift) {
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return kStatusNotFound;
  r->flags |= kObjFreeTransform;
  const int32_t width = r->geometry.right - r->geometry.left;
  const double a = rotation * M_PI / 180;
  const LPoint to{TruncToInt32(shift.v + 10240 * std::sin(a)), TruncToInt32(shift.h + 10240 * std::cos(a))};
  // 0 is passed for a direction to the right or straight up, 180 for one to the left or straight
  // down. Rotation 90 runs down the page and gives 180, 270 runs up and gives 0.
  const int32_t flip = (to.v < shift.v && to.h == shift.h) || shift.h < to.h ? 0 : 180;
  // Half the width backward from the shift point puts the middle of the text there.
  return PlaceLabelAlongLine(index, shift, to, -width / 2, flip);
}

bool MapTextCorner3D(LPoint corner, LabelPair pair, const Point3D& anchor, LPoint* out) {
  Point3D p = Moved(anchor, pair.read, corner.h);
  // The corner's v grows downward, so it is measured against the up direction.
  p = Moved(p, OppositeEdgeCode(pair.up), corner.v);
  ProjectPoint3D(p, out);
  if (!CurrentView3D().perspective) return true;
  Point3D t;
  GetLastTransformed3D(&t);
  // In perspective, a point at or behind the eye has no usable projection.
  return t.z > 0;
}

void MapTextCorners3D(int16_t index, LabelPair pair, const Point3D& anchor) {
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return;
  // A turned box is held as three corners: p1 to p3 runs along the text and p1 to p2 across it.
  // The fourth follows from the parallelogram.
  const LPoint p1{r->geometry.top, r->geometry.left}, p2{r->geometry.bottom, r->geometry.right}, p3 = r->origin;
  const LPoint p4{p3.v + p2.v - p1.v, p3.h + p2.h - p1.h};
  LPoint m[4];
  bool behind = false;
  const LPoint corners[4] = {p1, p2, p3, p4};
  for (int k = 0; k < 4; ++k) behind |= !MapTextCorner3D(corners[k], pair, anchor, &m[k]);
  // One corner behind the eye is enough to collapse the text to a single point, so no stretched
  // shape is drawn.
  if (behind) m[1] = m[2] = m[3] = m[0];
  r = ObjectRecordAt(Objects(), index);
  r->geometry = {m[0].v, m[0].h, m[1].v, m[1].h};
  r->origin = m[2];
  LRect bounds{m[0].v, m[0].h, m[0].v, m[0].h};
  // The bounds need all four corners, because after projection the extreme ones can be any of
  // them.
  for (const LPoint& q : m) ExtendRectToPoint(&bounds, q);
  r->bounds = bounds;
}

// Finds the point of a box plane that projects to a page point: the coordinate along the axis is
// given and the other two are solved from the two projection equations. Returns 1 when it was
// found, 0 for an unknown axis or a plane without a unique answer.
int16_t UnprojectToPlane(LPoint page, const uint8_t* transform, Point3D* out, int16_t axis, double value) {
  if (axis != 1 && axis != 3 && axis != 5) return 0;
  Matrix3D m;
  std::memcpy(&m, transform, sizeof m);
  const double d = GetF64LE(transform + kTransformDistance);
  // Rows h and v of the projection as a x + b y + c z + k = 0.
  double row[2][4];
  for (int i = 0; i < 2; ++i) {
    const double target = i == 0 ? page.h : page.v;
    for (int c = 0; c < 4; ++c) {
      const double own = m.At(i, c), depth = m.At(2, c);
      // In perspective the page position is d * own / depth. Multiplying by depth makes the
      // equation linear: d * own - target * depth = 0. Distance 0 stands for a parallel view,
      // where own equals the target.
      row[i][c] = d != 0 ? d * own - target * depth : own;
    }
    if (d == 0) row[i][3] -= target;
  }
  const int fixed = axis == 3 ? 0 : axis == 1 ? 1 : 2;
  int free[2], n = 0;
  for (int c = 0; c < 3; ++c)
    if (c != fixed) free[n++] = c;
  const double r0 = -(row[0][3] + row[0][fixed] * value), r1 = -(row[1][3] + row[1][fixed] * value);
  const double det = row[0][free[0]] * row[1][free[1]] - row[0][free[1]] * row[1][free[0]];
  // The determinant is 0 when the plane is seen edge-on, since a page point then matches a whole
  // line of it or nothing.
  if (det == 0 || !std::isfinite(det)) return 0;
  double coords[3];
  coords[fixed] = value;
  coords[free[0]] = (r0 * row[1][free[1]] - row[0][free[1]] * r1) / det;
  coords[free[1]] = (row[0][free[0]] * r1 - r0 * row[1][free[0]]) / det;
  *out = {coords[0], coords[1], coords[2]};
  return 1;
}

PWStatus Make3DTickLabels(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                          int16_t direction, int16_t) {
  const int16_t id = labelKey.id, edge = labelKey.sub;
  uint8_t format[kAxisLabelFormatSize];
  bool missing = false;
  if (PWStatus s = ReadRecord(id, edge, 0, format, sizeof format, &missing)) return s;
  AxisRecord axisRecord = GetAxisRecord3D(axis);
  const uint8_t* a = reinterpret_cast<const uint8_t*>(&axisRecord);
  const uint32_t axisFlags = GetU32LE(a + 32);
  const bool numeric = axisFlags & kAxisValue;
  // Default labels of a value axis take over the number format of the data, and the result is
  // stored so that the reads for single labels below can find it.
  if (missing && GetU16LE(format + 6) == 0 && numeric) {
    TickLabelFormat data{};
    GetAxisDataFormat(&data, &axisRecord, axis);
    std::memcpy(format + 6, data.style + 6, 2);
    const PWStatus s = SetChartRecord(id, edge, 0, format, sizeof format);
    if (s > 0) return s;
  }
  // Value axes and categories placed on ticks are labelled at major ticks, other axes at minor
  // ones.
  const bool valueAxis = numeric || (axisFlags & kAxisCategoriesOnTicks);
  const int16_t tickStep = GetI16LE(a + kTickStepAt), labelStep = GetI16LE(a + kLabelStepAt);
  TickListLooper looper;
  if (PWStatus s = StartTickList(&looper, valueAxis ? kTickLoopMajor : kTickLoopMinor, axis, tickStep,
                                 GetI16LE(a + kFirstSkipAt), labelStep))
    return s;
  const int32_t tickLength = majorRecord ? GetI32LE(majorRecord + kTickLengthAt) : 0;
  const uint32_t flags = GetU32LE(format + kLabelFlagsAt);
  int32_t widest = 0, tallest = 0;
  int16_t rotation = 0;
  if (flags & kLabelsShown) {
    const double gap = PageToData3D(tickLength + 1024.0, int16_t(-direction));
    const double spacing = axisRecord.majorStep;
    // A fifth of a step stays free between labels. With a step of 10 and every tick labelled, the
    // span is 8 data units, or 16 when one tick is skipped between labels.
    double span = labelStep * spacing - 0.2 * spacing;
    if (tickStep > 0) span *= tickStep + 1;
    const int32_t room = TruncToInt32(DataToPage3D(span, axis) - 1024);
    DataParam names{};
    bool named = numeric;
    // When the names cannot be opened no labels are made, but the title still is.
    if (!numeric) named = OpenDataParam(&names, (axisFlags & kAxisSeries) ? 0x4000 : 0x2000, 0) == kStatusOK;
    struct Made {
      int16_t index, tick;
    };
    std::vector<Made> made;
    bool fits = true;
    TickListEntry entry{};
    // First of two passes: all texts are made and measured before any is placed, because the
    // common rotation depends on whether each one fits.
    for (int16_t at; named && (at = NextTick(&looper, &entry)) >= 0;) {
      // Label numbers start at 1; part 0 is the record of the whole edge.
      const int16_t tick = int16_t(at + 1);
      uint8_t own[kAxisLabelFormatSize];
      if (PWStatus s = ReadRecord(id, edge, tick, own, sizeof own)) return s;
      CellRecord cell;
      double value = entry.value;
      if (PWStatus s = MakeTickLabelText(&cell, GetU16LE(own + 6), &value, &axisRecord, numeric ? nullptr : &names,
                                         GetI32LE(own + 20), GetI32LE(own + 10)))
        return s;
      if (cell.flags == 0 || !(cell.flags & kCellText)) continue;
      char16_t text[kCellTextMax + 1] = {};
      std::memcpy(text, cell.v.text, size_t(cell.TextLength()) * sizeof(char16_t));
      PWStatus status = kStatusOK;
      const int16_t index = NewText(own, text, ChartPartKey{id, edge, tick}, &status);
      if (index < 0) return status;
      // A single label that is too wide changes the outcome for the whole edge.
      if (WidthOf(index) >= room) fits = false;
      widest = std::max(widest, WidthOf(index));
      tallest = std::max(tallest, HeightOf(index));
      made.push_back({index, tick});
    }
    // The first pass has used up the looper, and the second looks its entries up by index.
    RestartTickList(&looper);
    if (!made.empty()) {
      const Frame f = OrientTexts(format, axis, start, direction, &fits, false);
      rotation = f.rotation;
      if (PWStatus s = StoreDragInfo(kLabelDragInfoRecord, edge, f, start, direction, true)) return s;
      for (const Made& m : made) {
        uint8_t own[kAxisLabelFormatSize];
        if (PWStatus s = ReadRecord(id, edge, m.tick, own, sizeof own)) return s;
        // Turned by 90 or 270, the text's width runs along the axis, so a text that is too long is
        // rebuilt to the room between ticks.
        if ((rotation == 90 || rotation == 270) && WidthOf(m.index) > room)
          if (PWStatus s = RebuildObjectText(Objects(), m.index, room)) return s;
        TickListEntry e{};
        TickEntryAt(&looper, &e, int16_t(m.tick - 1));
        Point3D tickEnd = start;
        // The tick value is added to the coordinate start already has, so start is the zero point
        // along the axis and not the first tick.
        Along(tickEnd, axis) += e.value;
        LPoint ignored{};
        Offset3D(&tickEnd, &ignored, int16_t(-direction), gap);
        // The label's own offsets are page lengths, applied after the gap: first along the tick,
        // then converted to data units along the axis.
        tickEnd = Moved(tickEnd, direction, GetI32LE(own + kLabelAlongTickAt));
        Along(tickEnd, axis) += PageToData3D(GetI32LE(own + kLabelAlongAxisAt), axis);
        if (PWStatus s = PlaceText(m.index, rotation, f.pair, tickEnd)) return s;
      }
    }
  }
  Point3D mid = start;
  Along(mid, axis) = (AxisMax3D(axisRecord) + AxisMin3D(axisRecord)) / 2;
  const double r = rotation * M_PI / 180;
  // Reserves room for the largest label as turned. With a tick of 2000, a width of 3000 and no
  // rotation the title starts 7048 out; with labels hidden the last two terms are 0 and it starts
  // at 4048.
  const int32_t offset = tickLength + 2048 + std::abs(TruncToInt32(widest * std::cos(r))) +
                         std::abs(TruncToInt32(tallest * std::sin(r)));
  return Make3DAxisTitle(axis, labelKey, mid, offset, direction);
}

PWStatus Make3DAxisTitle(int16_t axis, ChartPartKey labelKey, const Point3D& mid, int32_t offset, int16_t direction) {
  const int16_t id = axis == 3 ? 301 : axis == 1 ? 302 : 303, edge = labelKey.sub;
  uint8_t title[kAxisTitleFormatSize];
  if (PWStatus s = ReadRecord(int16_t(-id), edge, 0, title, sizeof title)) return s;
  char16_t text[kAxisTitleChars + 1] = {};
  // The extra element of the buffer stays 0, so a title that fills all its characters still ends
  // properly.
  for (int k = 0; k < kAxisTitleChars; ++k) {
    text[k] = char16_t(GetU16LE(title + kAxisTitleTextAt + 2 * k));
    if (!text[k]) break;
  }
  // An empty or hidden title is a success that leaves no object behind.
  if (!text[0] || !(GetU32LE(title + kLabelFlagsAt) & kLabelsShown)) return kStatusOK;
  const double length = PageToData3D(offset + 1024.0, int16_t(-direction));
  PWStatus status = kStatusOK;
  const int16_t index = NewText(title, text, ChartPartKey{int16_t(-id), edge, 0}, &status);
  if (index < 0) return status;
  bool fits = true;
  const Frame f = OrientTexts(title, axis, mid, direction, &fits, true);
  // The drag record is written before the user's offsets are added, so it describes the plane and
  // not the moved position.
  if (PWStatus s = StoreDragInfo(kTitleDragInfoRecord, edge, f, mid, direction, false)) return s;
  Point3D anchor = mid;
  LPoint ignored{};
  Offset3D(&anchor, &ignored, int16_t(-direction), length);
  anchor = Moved(anchor, direction, GetI32LE(title + kLabelAlongTickAt));
  Along(anchor, axis) += PageToData3D(GetI32LE(title + kLabelAlongAxisAt), axis);
  return PlaceText(index, f.rotation, f.pair, anchor);
}

// ---- page-direction mode ----

namespace {

constexpr uint32_t kPageTextFlags = 0x20 | 0x420;
constexpr uint32_t kTurnedBoxFlags = 0x42;
constexpr int32_t kTitleMargin = 5120, kLabelSlack = 3;
constexpr int32_t kLocaleAt = 20;  // of the text format

struct TitlePushState {
  int16_t index = -1;
  LRect bounds{};
  int16_t direction = 0;
  int32_t dv = 0, dh = 0;
  int32_t offsetV = 0, offsetH = 0;
};
TitlePushState gTitle;

LRect Grown(LRect r, int32_t by) { return {r.top - by, r.left - by, r.bottom + by, r.right + by}; }
LRect MovedBy(LRect r, int32_t dv, int32_t dh) { return {r.top + dv, r.left + dh, r.bottom + dv, r.right + dh}; }
bool Meet(const LRect& a, const LRect& b) {
  // Boxes that only touch along a side do not meet.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A page text object with the format, text, rotation and the user's locale; -1 and the status
// when none can be had.
int16_t NewPageText(const uint8_t* format, const char16_t* text, int16_t rotation, int16_t direction,
                    PWStatus* status) {
  Handle list = Objects();
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) {
    *status = kStatusOutOfMemory;
    return -1;
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, format, 32);
  PutU32LE(r->attributes + kLocaleAt, uint32_t(pwlocale::GetUserDefaultLCID()));
  // Brings the angle into 0 to 359, negative input included: -90 becomes 270.
  if (PWStatus s = SetObjectText(list, text, index, uint16_t((rotation % 360 + 360) % 360))) {
    FreeObjectRecord(list, index);
    *status = s;
    return -1;
  }
  r = ObjectRecordAt(Objects(), index);
  r->flags |= kPageTextFlags;
  if (r->attributes[kLabelJustificationAt] == 0) r->attributes[kLabelJustificationAt] = PageTextAlignment(direction, rotation);
  *status = kStatusOK;
  return index;
}

int32_t AscentOf(int16_t index) {
  // The object's data2 supplies the ascent here, limited to the height of the text box.
  const ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return 0;
  const int32_t height = r->geometry.bottom - r->geometry.top;
  return std::clamp(int32_t(r->data2), 0, height);
}

LPoint ProjectAlong(const Point3D& start, int16_t axis, double value) {
  Point3D p = start;
  Along(p, axis) += value;
  return Project(p);
}

LPoint PageMoved(LPoint p, int16_t direction, int32_t length) {
  Point3D ignored{};
  Offset3D(&ignored, &p, int16_t(-direction), length);
  return p;
}

}  // namespace

// Selects the justification from the side the text lies on (1 above, 2 below, 3 left, 4 right) and
// its rotation. Above and below matter just for texts turned near 90 or 270, left and right for
// those near 0 or 180; the rest get 2. A half turn exchanges 1 and 4, because the start of the
// text changes ends.
uint8_t PageTextAlignment(int16_t d, int16_t rotation) {
  const int r = (rotation % 360 + 360) % 360;
  switch (d) {
    case 1:
      if (r > 225 && r < 315) return 1;
      if (r > 45 && r < 135) return 4;
      break;
    case 2:
      if (r > 225 && r < 315) return 4;
      if (r > 45 && r < 135) return 1;
      break;
    case 3:
      if (r > 135 && r < 225) return 1;
      if (r >= 315 || r <= 45) return 4;
      break;
    case 4:
      if (r >= 315 || r <= 45) return 1;
      if (r > 135 && r < 225) return 4;
      break;
    default: break;
  }
  return 2;
}

int16_t PendingTitleObject() { return gTitle.index; }
LPoint PendingTitlePush() { return {gTitle.dv, gTitle.dh}; }

void PushTitleAway(const LRect* label) {
  if (gTitle.index < 0) return;
  // A null label takes back the push collected so far, but the title stays pending.
  if (!label) {
    gTitle.dv = gTitle.dh = 0;
    return;
  }
  const LRect t = MovedBy(gTitle.bounds, gTitle.dv, gTitle.dh);
  if (!Meet(t, *label)) return;
  switch (gTitle.direction) {
    // The push ends with the two boxes touching. For a title above, with its bottom at 500 and a
    // label top at 450, dv falls by 50. As the boxes met, the change always leads away from the
    // axis.
    case 1: gTitle.dv += label->top - t.bottom; break;
    case 2: gTitle.dv += label->bottom - t.top; break;
    case 3: gTitle.dh += label->left - t.right; break;
    case 4: gTitle.dh += label->right - t.left; break;
    default: break;
  }
}

void ApplyTitlePush() {
  if (gTitle.index < 0) return;
  ObjectRecord* r = ObjectRecordAt(Objects(), gTitle.index);
  // Once only: the title is no longer pending.
  const TitlePushState t = gTitle;
  gTitle.index = -1;
  if (!r) return;
  // The user's own offset is added to the push only here, so it has no influence on which labels
  // the title is moved away from.
  const int32_t dv = t.dv + t.offsetV, dh = t.dh + t.offsetH;
  r->bounds = MovedBy(r->bounds, dv, dh);
  r->geometry = MovedBy(r->geometry, dv, dh);
  if (r->flags & kObjFreeTransform) r->origin = {r->origin.v + dv, r->origin.h + dh};
}

PWStatus PlaceRotatedText(int16_t index, int16_t rotation, LPoint anchor) {
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return kStatusNotFound;
  const int32_t w = r->geometry.right - r->geometry.left, h = r->geometry.bottom - r->geometry.top;
  // Half the ascent, not half the height, is put on the anchor, so the line of letters is centred
  // on it.
  const int32_t f = AscentOf(index) / 2;
  const int32_t v = anchor.v, x = anchor.h;
  const int r360 = (rotation % 360 + 360) % 360;
  LPoint p1{}, p2{}, p3{};
  switch (r360) {
    case 0:
      r->geometry = MovedBy(r->geometry, v - f - r->geometry.top, x - w / 2 - r->geometry.left);
      ResetObjectBounds(Objects(), index);
      return kStatusOK;
    case 90:
      // At 90 the text reads down the page: with a width of 400, p1 is 200 above the anchor and p3
      // 200 below it. At 270 the two change places.
      p1 = {v - w / 2, x + f}, p3 = {v + w / 2, x + f}, p2 = {v - w / 2, x + f - h};
      break;
    case 180:
      p1 = {v + f, x + w / 2}, p3 = {v + f, x - w / 2}, p2 = {v + f - h, x + w / 2};
      break;
    case 270:
      p1 = {v + w / 2, x - f}, p3 = {v - w / 2, x - f}, p2 = {v + w / 2, x - f + h};
      break;
    default:
      // Other angles go through the general path, which sets the flag for a freely turned box
      // itself.
      return SetTextDirection(index, rotation, anchor);
  }
  r->geometry = {p1.v, p1.h, p2.v, p2.h};
  r->origin = p3;
  const LPoint p4{p3.v + p2.v - p1.v, p3.h + p2.h - p1.h};
  LRect bounds{p1.v, p1.h, p1.v, p1.h};
  // A turned box can extend either way from p1, so the bounds are built up from all its corners.
  for (const LPoint& q : {p2, p3, p4}) ExtendRectToPoint(&bounds, q);
  r->bounds = bounds;
  r->flags |= kTurnedBoxFlags;
  return kStatusOK;
}

PWStatus Make3DPageAxisTitle(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                             int16_t direction) {
  // Clears the pending title first, so an edge without a title cannot push that of an earlier
  // edge.
  gTitle = TitlePushState{};
  const int16_t id = axis == 3 ? 301 : axis == 1 ? 302 : 303, edge = labelKey.sub;
  uint8_t title[kAxisTitleFormatSize];
  if (PWStatus s = ReadRecord(int16_t(-id), edge, 0, title, sizeof title)) return s;
  char16_t text[kAxisTitleChars + 1] = {};
  for (int k = 0; k < kAxisTitleChars; ++k) {
    text[k] = char16_t(GetU16LE(title + kAxisTitleTextAt + 2 * k));
    if (!text[k]) break;
  }
  if (!text[0] || !(GetU32LE(title + kLabelFlagsAt) & kLabelsShown)) return kStatusOK;
  const int32_t tickLength = majorRecord ? GetI32LE(majorRecord + kTickLengthAt) : 0;
  const AxisRecord& axisRecord = GetAxisRecord3D(axis);
  Point3D mid = start;
  Along(mid, axis) = (AxisMax3D(axisRecord) + AxisMin3D(axisRecord)) / 2;
  // The title starts five tick lengths out from the middle of the axis; the labels made later push
  // it further when they meet it.
  const LPoint anchor = PageMoved(Project(mid), direction, 5 * tickLength);
  const int16_t rotation = GetI16LE(title + kLabelPageRotationAt);
  PWStatus status = kStatusOK;
  const int16_t index = NewPageText(title, text, rotation, direction, &status);
  if (index < 0) return status;
  if (PWStatus s = PlaceRotatedText(index, rotation, anchor)) return s;
  if (PWStatus s = SetElementInfo(index, int16_t(-id), edge, 0)) return s;
  gTitle.index = index;
  // The margin belongs to the box tested against labels, not to the object, so a pushed title ends
  // up at least that far from them.
  gTitle.bounds = Grown(ObjectRecordAt(Objects(), index)->bounds, kTitleMargin);
  gTitle.direction = direction;
  gTitle.offsetV = GetI32LE(title + kLabelPageOffsetVAt);
  gTitle.offsetH = GetI32LE(title + kLabelPageOffsetHAt);
  return kStatusOK;
}

PWStatus Make3DPageTickLabels(int16_t axis, ChartPartKey labelKey, const uint8_t* majorRecord, const Point3D& start,
                              int16_t direction, int32_t retry) {
  // 1
  const int32_t tickLength = majorRecord ? GetI32LE(majorRecord + kTickLengthAt) : 0;
  // On a retry the title already exists and is still pending, so it must not be made again.
  if (!(retry & kPageKeepTitle))
    if (PWStatus s = Make3DPageAxisTitle(axis, labelKey, majorRecord, start, direction)) return s;
  // 2
  const int16_t id = labelKey.id, edge = labelKey.sub;
  uint8_t format[kAxisLabelFormatSize];
  if (PWStatus s = ReadRecord(id, edge, 0, format, sizeof format)) return s;
  const uint32_t flags = GetU32LE(format + kLabelFlagsAt);
  if (!(flags & kLabelsShown)) {
    // Without labels nothing pushes the title, but it still has to receive its own offset and stop
    // being pending.
    ApplyTitlePush();
    return kStatusOK;
  }
  // 3
  int16_t rotation = GetI16LE(format + kLabelPageRotationAt);
  // Crowded labels are turned only if they are unturned and lie above or below the axis. The retry
  // bit makes this false on the second run, so the function calls itself at most once.
  const bool autoTurn = (flags & kLabelsTurnWhenCrowded) && rotation == 0 && !(retry & kPageKeepTitle) &&
                        (direction == 1 || direction == 2);
  if (retry & kPageTurnLabels) rotation = 90;
  // 4
  AxisRecord axisRecord = GetAxisRecord3D(axis);
  const uint8_t* a = reinterpret_cast<const uint8_t*>(&axisRecord);
  const uint32_t axisFlags = GetU32LE(a + 32);
  const bool numeric = axisFlags & kAxisValue;
  const bool valueAxis = numeric || (axisFlags & kAxisCategoriesOnTicks);
  TickListLooper looper;
  if (PWStatus s = StartTickList(&looper, valueAxis ? kTickLoopMajor : kTickLoopMinor, axis,
                                 GetI16LE(a + kTickStepAt), GetI16LE(a + kFirstSkipAt), GetI16LE(a + kLabelStepAt)))
    return s;
  DataParam names{};
  if (!numeric && OpenDataParam(&names, (axisFlags & kAxisSeries) ? 0x4000 : 0x2000, 0) != kStatusOK)
    return kStatusOK;
  // 5
  const int32_t gapLength = tickLength + 512;
  TickListEntry first{}, last{};
  FirstTick(&looper, &first);
  LastTick(&looper, &last);
  // The axis line on the page is taken from the first to the last tick and is the same for each
  // label.
  const LPoint lineStart = ProjectAlong(start, axis, first.value), lineEnd = ProjectAlong(start, axis, last.value);
  const double radians = rotation * M_PI / 180;
  const double sine = std::sin(radians), cosine = std::cos(radians);
  const int32_t offsetV = GetI32LE(format + kLabelPageOffsetVAt), offsetH = GetI32LE(format + kLabelPageOffsetHAt);
  // 6 to 9
  std::vector<int16_t> made;
  int16_t firstTextId = 0;
  LRect previous{};
  TickListEntry entry{};
  for (int16_t at; (at = NextTick(&looper, &entry)) >= 0;) {
    const int16_t tick = int16_t(at + 1);
    const LPoint tickStart = ProjectAlong(start, axis, entry.value);
    const LPoint tickEnd = PageMoved(tickStart, direction, gapLength);
    uint8_t own[kAxisLabelFormatSize];
    if (PWStatus s = ReadRecord(id, edge, tick, own, sizeof own)) return s;
    CellRecord cell;
    double value = entry.value;
    if (PWStatus s = MakeTickLabelText(&cell, GetU16LE(own + 6), &value, &axisRecord, numeric ? nullptr : &names,
                                       GetI32LE(own + 20), GetI32LE(own + 10)))
      return s;
    if (cell.flags == 0 || !(cell.flags & kCellText) || cell.TextLength() == 0) continue;
    char16_t text[kCellTextMax + 1] = {};
    std::memcpy(text, cell.v.text, size_t(cell.TextLength()) * sizeof(char16_t));
    PWStatus status = kStatusOK;
    const int16_t index = NewPageText(own, text, rotation, direction, &status);
    if (index < 0) return status;
    // Remembered so that the text numbering can go back if the labels are thrown away.
    if (made.empty()) firstTextId = ChartTextId(ObjectRecordAt(Objects(), index));
    made.push_back(index);
    // 8: the box clears the line moved out to the tick's end.
    const LPoint move{tickEnd.v - tickStart.v, tickEnd.h - tickStart.h};
    // Line and tick are both moved out by the gap, so the text clears the tick's end and not just
    // the axis.
    const LabelShiftBlock block{{lineStart.v + move.v, lineStart.h + move.h},
                                {lineEnd.v + move.v, lineEnd.h + move.h},
                                sine,
                                cosine,
                                tickEnd,
                                {tickEnd.v + move.v, tickEnd.h + move.h},
                                AscentOf(index),
                                WidthOf(index)};
    LPoint anchor = ComputeLabelShift(block);
    anchor = {anchor.v + offsetV, anchor.h + offsetH};
    if (PWStatus s = PlaceRotatedText(index, rotation, anchor)) return s;
    if (PWStatus s = SetElementInfo(index, id, edge, tick)) return s;
    // 9
    const ObjectRecord* r = ObjectRecordAt(Objects(), index);
    // The title is tested against the geometry, the neighbouring label against the bounds grown by
    // 3 on each side.
    const LRect geometry = r->geometry, drawn = Grown(r->bounds, kLabelSlack);
    PushTitleAway(&geometry);
    // The first label has no predecessor, hence the size test. On a collision all labels so far
    // are freed, their text ids are given back and the push they caused is dropped, then the edge
    // is made again at 90 degrees.
    if (autoTurn && made.size() > 1 && Meet(drawn, previous)) {
      for (int16_t m : made) FreeObjectRecord(Objects(), m);
      SetNextTextId(int16_t(firstTextId - 1));
      PushTitleAway(nullptr);
      return Make3DPageTickLabels(axis, labelKey, majorRecord, start, direction,
                                  retry | kPageKeepTitle | kPageTurnLabels);
    }
    previous = drawn;
  }
  // 10
  ApplyTitlePush();
  return kStatusOK;
}

void RadialLabelShift(LPoint a, LPoint b, int16_t side, LPoint* ratio, LPoint* gap) {
  const double dh = double(a.h) - b.h, dv = double(a.v) - b.v;
  // A vertical direction divides by zero: the angle is infinite and clamps to a quarter turn.
  const double e = std::clamp(std::atan(dh / dv), -M_PI / 4, M_PI / 4);
  const double g = std::clamp(std::atan(dv / dh), -M_PI / 4, M_PI / 4);
  // A percentage of the box: 50 when the direction is upright, falling to 35 or rising to 64 as it
  // leans 45 degrees to one side or the other. The value for the other axis below works the same
  // way.
  const int32_t bb = e < 0 ? TruncToInt32(100 - 50 * std::cos(-e)) : TruncToInt32(50 * std::cos(e));
  const int32_t aa = g < 0 ? TruncToInt32(100 - 50 * std::cos(-g)) : TruncToInt32(50 * std::cos(g));
  *ratio = {0, 0};
  *gap = {0, 0};
  // Shifts the text a little further along the side once the direction leans clearly; from 40 to
  // 60 it stays centred.
  const int32_t nudge = bb < 40 ? 256 : bb <= 60 ? 0 : -256;
  switch (side) {
    case 1: case 7:  // left
      *ratio = {-aa, -100};
      *gap = {0, -512};
      break;
    case 2: case 10:  // right
      *ratio = {aa - 100, 0};
      *gap = {0, 512};
      break;
    case 3: case 6: case 8:  // top
      *ratio = {-100, -bb};
      *gap = {-512, nudge};
      break;
    case 4: case 5: case 9:  // bottom
      *ratio = {0, bb - 100};
      *gap = {512, -nudge};
      break;
    default: break;
  }
}

PWStatus PlaceTurnedText(int16_t index, int16_t turn, LPoint gap, LPoint ratio, LPoint anchor) {
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return kStatusNotFound;
  const int32_t w = r->geometry.right - r->geometry.left, h = r->geometry.bottom - r->geometry.top;
  // The extent on the page: turn 3 keeps width and height, the other turns exchange them.
  const int32_t ev = turn == 3 ? h : w, eh = turn == 3 ? w : h;
  // The ratio is in hundredths of the box. With -100 vertically and -50 horizontally the box lies
  // wholly above the anchor and centred on it, and the gap is added on top.
  const LPoint base{anchor.v + gap.v + ev * ratio.v / 100, anchor.h + gap.h + eh * ratio.h / 100};
  LPoint p1{}, p2{}, p3{};
  // Turn 2 reads down the page, turn 3 right to left and upside down, any other value up the page.
  if (turn == 2) p1 = {0, h}, p3 = {w, h}, p2 = {0, 0};
  else if (turn == 3) p1 = {h, w}, p3 = {h, 0}, p2 = {0, w};
  else p1 = {w, 0}, p3 = {0, 0}, p2 = {w, h};
  r->geometry = {base.v + p1.v, base.h + p1.h, base.v + p2.v, base.h + p2.h};
  r->origin = {base.v + p3.v, base.h + p3.h};
  r->bounds = {base.v, base.h, base.v + ev + 256, base.h + eh + 256};
  r->flags |= kTurnedBoxFlags;
  return kStatusOK;
}

// Turns a page drag of a label or title into stored offsets along the tick and along the axis.
// Returns 1 when something was stored and 0 for other objects or on a failure, with no offset
// stored.
int16_t Drag3DAxisText(const ObjectRecord* object, LPoint start, LPoint end, int16_t perLabel) {
  if (!object) return 0;
  const int16_t id = object->elementId, edge = object->chartId, tick = object->chartPart;
  const int16_t absId = id < 0 ? int16_t(-id) : id;
  const bool label = absId >= 269 && absId <= 271, title = absId >= 301 && absId <= 303;
  if (!label && !title) return 0;
  // The process-wide view may hold another chart's build or the dialog's preview: this chart's
  // view is built again before the points are read against it.
  uint8_t transform[kTransformRecordSize];
  if (GetChartRecord(kTransformRecord, 0, 0, transform, sizeof transform) != kStatusOK) return 0;
  if (Setup3DChartAxes() != kStatusOK || BuildViewTransform() != kStatusOK) return 0;
  // Read again because the view has just been rebuilt; both points have to be unprojected with the
  // new transform.
  if (GetChartRecord(kTransformRecord, 0, 0, transform, sizeof transform) != kStatusOK) return 0;
  uint8_t info[kLabelDragInfoSize];
  if (GetChartRecord(label ? kLabelDragInfoRecord : kTitleDragInfoRecord, edge, 0, info, sizeof info) != kStatusOK)
    return 0;
  const View3D& v = CurrentView3D();
  const int16_t r = GetI16LE(info + 22);
  // The axis direction follows from the kind of text: 269 and 301 run along X, 270 and 302 along
  // Y, the rest along Z.
  const int16_t a = (absId == 269 || absId == 301) ? 5 : (absId == 270 || absId == 302) ? 6 : 7;
  const int16_t n = DirectionAxis(CrossDirection(r, a));
  const double plane = GetF64LE(info + 8);
  Point3D p0{}, p1{};
  // The view's page offset is taken off first, because the transform works without it. Both points
  // use the same plane, so their difference is a movement within it.
  if (!UnprojectToPlane({start.v - v.offsetV, start.h - v.offsetH}, transform, &p0, n, plane) ||
      !UnprojectToPlane({end.v - v.offsetV, end.h - v.offsetH}, transform, &p1, n, plane))
    return 0;
  const double diff[3] = {DataToPage3D(p1.x - p0.x, 3), DataToPage3D(p1.y - p0.y, 1), DataToPage3D(p1.z - p0.z, 5)};
  auto component = [&](int16_t direction) {
    const int16_t axis = DirectionAxis(direction);
    const double d = diff[axis == 3 ? 0 : axis == 1 ? 1 : 2];
    // Directions 8 to 10 point to lower values, so a movement towards higher ones counts as
    // negative there.
    return TruncToInt32(direction >= 8 ? -d : d);
  };
  int32_t alongTick = component(r), alongAxis = component(a);
  if (v.perspective) {
    // In a perspective view half the movement is stored: a drag worth 1000 changes the offset by
    // 500.
    alongTick /= 2;
    alongAxis /= 2;
  }
  const int32_t size = title ? kAxisTitleFormatSize : kAxisLabelFormatSize;
  uint8_t record[kAxisTitleFormatSize] = {};
  // A single label is moved through a part offset, with the axis share in v and the tick share in
  // h. Titles ignore the switch and always change their edge's record.
  if (label && perLabel) {
    if (GetChartRecord(id, edge, tick, record, size) > 0) return 0;
    ChartRecordRequest element{};
    element.id = id;
    element.sub = edge;
    element.subsub = tick;
    element.buffer = record;
    element.length = size;
    const LPoint offset{alongAxis, alongTick};
    return AddPartOffset(&element, &offset) == kStatusOK ? 1 : 0;
  }
  if (GetChartRecord(id, edge, 0, record, size) > 0) return 0;
  // Added to the stored offset, so successive drags build up.
  PutU32LE(record + kLabelAlongTickAt, uint32_t(GetI32LE(record + kLabelAlongTickAt) + alongTick));
  PutU32LE(record + kLabelAlongAxisAt, uint32_t(GetI32LE(record + kLabelAlongAxisAt) + alongAxis));
  return SetChartRecord(id, edge, 0, record, size) == kStatusOK ? 1 : 0;
}

void Move3DChartPart(const ObjectRecord* element, LPoint offset, LRect* out, int16_t pointSelected) {
  // The rectangle is always returned empty, whether or not the drag stores anything.
  if (out) *out = LRect{};
  if (!element) return;
  // The drag starts at the text's centre.
  const LPoint start{int32_t((int64_t(element->bounds.top) + element->bounds.bottom) / 2),
                     int32_t((int64_t(element->bounds.left) + element->bounds.right) / 2)};
  // Just the distance between the two points matters for the offsets, but in perspective it
  // depends on where they lie, hence the start at the text itself.
  Drag3DAxisText(element, start, {start.v + offset.v, start.h + offset.h}, pointSelected);
}
