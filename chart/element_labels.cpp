/*
 * Places chart text objects against the rectangle of the element they label, and builds the axis
 * and chart titles by the same route. Work goes through indexes into the current chart's object
 * list: a label's text is rebuilt to get its size, a table (codes up to 100) or a free-angle
 * calculation then writes geometry, origin, justification and flags into the object record, and
 * the bounds are derived last. A label that leaves its element is restored and placed once more,
 * outside the end. Titles first create their object, then treat the plot frame, grown by
 * neighbouring objects, as the element; tick labels and axis parts must therefore already be in
 * the list. The remaining helpers restack tagged objects and compute the room for bar labels.
 */
#include "chart/element_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/engine_helpers.h"
#include "chart/label_placement.h"
#include "core/keyed_store.h"
#include "core/numeric_helpers.h"
#include "draw/page_coords.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t M = kLabelMargin;
// Side of the square given to a label whose element has no direction; with 256 units to the point
// this is 4 points.
constexpr int32_t kNoDirectionBox = 1024;
constexpr int32_t kFreeAngleReach = 10240;  // 40 points
// Taken off the bar width before it is offered to a label, 4 points in all.
constexpr int32_t kBarLabelSlack = 1024;

Handle Objects() { return CurrentChart().objectList; }

ObjectRecord* Object(int16_t index) { return ObjectRecordAt(Objects(), index); }

// Valid for upright text, where geometry is a plain rectangle. The copy is normalized, so bounds
// stay ordered even if geometry has swapped corners; geometry itself is left alone.
void ResetBoundsFromGeometry(int16_t index) {
  if (ObjectRecord* r = Object(index)) {
    r->bounds = r->geometry;
    NormalizeLRect(&r->bounds);
  }
}

// The geometry and origin the placement table writes, and the justification it chooses.
struct Placed {
  // For turned text the geometry is no rectangle but a line along the text's top edge: (top, left)
  // is where reading starts, (bottom, right) where it ends, so one pair of coordinates is equal
  // and the other may run backwards. (ov, oh) is the start of the text's bottom edge. Sorting
  // these corners would lose the reading direction. For upright text ov and oh keep the values
  // they came in with.
  int32_t top, left, bottom, right, ov, oh;
  uint8_t j = 0;
};

// The placement tables: across the element (the `across` column), then along it by position.
// Returns false for codes the kind leaves where they are.
bool PlaceByTable(const LRect& e, int16_t kind, int16_t code, int8_t pos, int32_t w, int32_t h,
                  int32_t a, Placed* p) {
  // w is the length of the text and h its height whatever the orientation, so codes 2 and 4 lay w
  // along v and h along h. The value a is the baseline offset, or 0. Where it enters a centring
  // formula it moves the box half of a off the middle: with cy = 10000, h = 1000 and a = 200,
  // upright text beside a left end runs from 9600 to 10600.
  const int32_t T = e.top, L = e.left, B = e.bottom, R = e.right;
  const int32_t cx = (L + R) / 2, cy = (T + B) / 2;
  // Anything but the three named positions becomes 0, the base, and that includes
  // kLabelNoSecondPass.
  const int which = pos == kLabelOutsideEnd ? 5 : pos == kLabelInsideEnd ? 4 : pos == kLabelCentred ? 3 : 0;
  // Orientation, position and text size play no part here; the box is a fixed square on the
  // element's middle.
  if (kind == kElementNoDirection) {
    p->top = cy - kNoDirectionBox / 2;
    p->bottom = p->top + kNoDirectionBox;
    p->left = (L + R - kNoDirectionBox) / 2;
    p->right = p->left + kNoDirectionBox;
    p->j = 1;
    return true;
  }
  // Codes above 100 are handled before this table and 5 has been turned into 1, so this catches 0,
  // negatives and 6 to 100. A top end leaves such a label untouched; the other ends treat it as
  // reading downwards.
  if (code < 1 || code > 4) {
    if (kind == kElementEndTop) return false;
    code = 2;
  }
  switch (kind) {
    // In the outside-end rows of all four kinds, justification 1 means the text starts at the edge
    // next to the element, 4 that it ends there, and 2 that it is centred along the element's
    // side. Each row sets a single bit, since j starts at 0.
    case kElementEndTop:
      switch (code) {
        case 1:
          p->left = cx - w / 2, p->right = p->left + w, p->j |= 2;
          if (which == 5) p->bottom = T - M, p->top = p->bottom - h;
          else if (which == 4) p->top = T + M, p->bottom = p->top + h;
          else if (which == 3) p->top = cy - (h - a) / 2, p->bottom = p->top + h;
          else p->bottom = B - M, p->top = p->bottom - h;
          break;
        // Example, outside the end: T = 20000, cx = 10000, w = 4000, h = 1000, a = 0. The line
        // stands at 10500 and runs from 15488 down to 19488, 512 short of the element; the origin
        // is (15488, 9500). The resulting bounds are 4000 tall and 1000 wide.
        case 2:
          p->right = p->left = cx + (h - a) / 2, p->oh = p->left - h;
          if (which == 5) p->bottom = T - M, p->top = p->bottom - w, p->j |= 4;
          else if (which == 4) p->top = T + M, p->bottom = p->top + w, p->j |= 1;
          else if (which == 3) p->top = (T + B - w) / 2, p->bottom = p->top + w, p->j |= 2;
          else p->bottom = B - M, p->top = p->bottom - w, p->j |= 4;
          p->ov = p->top;
          break;
        // Upside down: left lies w to the right of right, because reading starts there, and ov
        // lies h above the line, because the text's top edge faces down the page.
        case 3:
          p->right = cx - w / 2, p->left = p->right + w, p->oh = p->left, p->j |= 2;
          if (which == 5) p->bottom = p->top = T - M, p->ov = p->top - h;
          else if (which == 4) p->ov = T + M, p->top = p->bottom = p->ov + h;
          else if (which == 3) p->ov = cy - (h + a) / 2, p->top = p->bottom = p->ov + h;
          else p->bottom = p->top = B - M, p->ov = p->top - h;
          break;
        case 4:
          p->right = p->left = cx - (h - a) / 2, p->oh = p->left + h;
          if (which == 5) p->top = T - M, p->bottom = p->top - w, p->j |= 1;
          else if (which == 4) p->bottom = T + M, p->top = p->bottom + w, p->j |= 4;
          else if (which == 3) p->bottom = (T + B - w) / 2, p->top = p->bottom + w, p->j |= 2;
          else p->top = B - M, p->bottom = p->top - w, p->j |= 1;
          p->ov = p->top;
          break;
      }
      return true;
    // For a left or right end the element runs horizontally, so the centring across it is vertical
    // and the position is chosen along h. Now it is codes 1 and 3 whose justification follows the
    // position, while 2 and 4 are centred.
    case kElementEndLeft:
      switch (code) {
        case 1:
          p->top = cy - (h - a) / 2, p->bottom = p->top + h;
          if (which == 5) p->right = L - M, p->left = p->right - w, p->j |= 4;
          else if (which == 4) p->left = L + M, p->right = p->left + w, p->j |= 1;
          else if (which == 3) p->left = (L + R - w) / 2, p->right = p->left + w, p->j |= 2;
          else p->right = R - M, p->left = p->right - w, p->j |= 1;
          break;
        case 4:
          p->top = (T + B + w) / 2, p->bottom = p->top - w, p->ov = p->top, p->j |= 2;
          if (which == 5) p->oh = L - M, p->right = p->left = p->oh - h;
          else if (which == 4) p->left = p->right = L + M, p->oh = p->left + h;
          else if (which == 3) p->left = p->right = cx + a - h, p->oh = p->left + h;
          else p->oh = R - M, p->left = p->right = p->oh - h;
          break;
        case 3:
          p->top = p->bottom = (T + B + h - a) / 2, p->ov = p->top - h;
          if (which == 5) p->left = L - M, p->right = p->left - w, p->oh = p->left, p->j |= 1;
          else if (which == 4) p->right = L + M, p->left = p->right + w, p->oh = p->left, p->j |= 4;
          else if (which == 3) p->left = (L + R + w) / 2, p->right = p->left - w, p->oh = p->left, p->j |= 2;
          else p->left = R - M, p->right = p->left - w, p->oh = p->left, p->j |= 1;
          break;
        case 2:
          p->bottom = (T + B + w) / 2, p->top = p->bottom - w, p->ov = p->top, p->j |= 2;
          if (which == 5) p->left = p->right = L - M, p->oh = p->left - h;
          else if (which == 4) p->oh = L + M, p->left = p->right = p->oh + h;
          else if (which == 3) p->oh = (L + R - h - a) / 2, p->left = p->right = p->oh + h;
          else p->left = p->right = R - M, p->oh = p->left - h;
          break;
      }
      return true;
    // Mirror of the top end: outside is B + M and grows down the page, and the base is at T + M.
    case kElementEndBottom:
      switch (code) {
        case 1:
          // Always centred, whatever the justification so far.
          p->left = cx - w / 2, p->right = p->left + w, p->j = 2;
          if (which == 5) p->top = B + M, p->bottom = p->top + h;
          else if (which == 4) p->bottom = B - M, p->top = p->bottom - h;
          else if (which == 3) p->top = cy - h / 2, p->bottom = p->top + h;
          else p->top = T + M, p->bottom = p->top + h;
          break;
        case 4:
          p->right = p->left = cx - (h - a) / 2, p->oh = p->left + h;
          if (which == 5) p->bottom = B + M, p->top = p->bottom + w, p->j |= 4;
          else if (which == 4) p->top = B - M, p->bottom = p->top - w, p->j |= 1;
          else if (which == 3) p->bottom = (T + B - w) / 2, p->top = p->bottom + w, p->j |= 2;
          else p->bottom = T + M, p->top = p->bottom + w, p->j |= 4;
          p->ov = p->top;
          break;
        case 3:
          p->right = cx - w / 2, p->left = p->right + w, p->oh = p->left, p->j |= 2;
          if (which == 5) p->ov = B + M, p->top = p->bottom = p->ov + h;
          else if (which == 4) p->top = p->bottom = B - M, p->ov = p->top - h;
          else if (which == 3) p->ov = cy - (h + a) / 2, p->top = p->bottom = p->ov + h;
          else p->ov = T + M, p->top = p->bottom = p->ov + h;
          break;
        case 2:
          p->right = p->left = cx + (h - a) / 2, p->oh = p->left - h;
          if (which == 5) p->top = B + M, p->bottom = p->top + w, p->j |= 1;
          else if (which == 4) p->bottom = B - M, p->top = p->bottom - w, p->j |= 4;
          else if (which == 3) p->top = (T + B - w) / 2, p->bottom = p->top + w, p->j |= 2;
          else p->top = T + M, p->bottom = p->top + w, p->j |= 1;
          p->ov = p->top;
          break;
      }
      return true;
    // Mirror of the left end: outside is R + M and grows to the right, and the base is at L + M.
    case kElementEndRight:
      switch (code) {
        case 1:
          p->top = cy - (h - a) / 2, p->bottom = p->top + h;
          if (which == 5) p->left = R + M, p->right = p->left + w, p->j |= 1;
          else if (which == 4) p->right = R - M, p->left = p->right - w, p->j |= 4;
          else if (which == 3) p->left = (L + R - w) / 2, p->right = p->left + w, p->j |= 2;
          else p->left = L + M, p->right = p->left + w, p->j |= 1;
          break;
        case 4:
          p->top = (T + B + w) / 2, p->bottom = p->top - w, p->ov = p->top, p->j |= 2;
          if (which == 5) p->left = p->right = R + M, p->oh = p->left + h;
          else if (which == 4) p->oh = R - M, p->left = p->right = p->oh - h;
          else if (which == 3) p->left = p->right = cx + a - h, p->oh = p->left + h;
          else p->left = p->right = L + M, p->oh = p->left + h;
          break;
        case 3:
          p->top = p->bottom = (T + B + h - a) / 2, p->ov = p->top - h;
          if (which == 5) p->right = R + M, p->left = p->right + w, p->oh = p->left, p->j |= 4;
          else if (which == 4) p->left = R - M, p->right = p->left - w, p->oh = p->left, p->j |= 1;
          else if (which == 3) p->left = (L + R + w) / 2, p->right = p->left - w, p->oh = p->left, p->j |= 2;
          else p->right = L + M, p->left = p->right + w, p->oh = p->left, p->j |= 4;
          break;
        case 2:
          p->bottom = (T + B + w) / 2, p->top = p->bottom - w, p->ov = p->top, p->j |= 2;
          if (which == 5) p->oh = R + M, p->left = p->right = p->oh + h;
          else if (which == 4) p->left = p->right = R - M, p->oh = p->left - h;
          else if (which == 3) p->oh = (L + R - h - a) / 2, p->left = p->right = p->oh + h;
          else p->oh = L + M, p->left = p->right = p->oh + h;
          break;
      }
      return true;
    default:
      return false;
  }
}

// Chart types whose labels stay where they were placed, even when they stick out, because
// LabelOutsideElement answers 0 for them.
bool IsStackedLabelType(int16_t type) { return type == 17 || type == 18 || type == 72 || type == 73; }

// The element's end edge as two points.
void ElementEndEdge(const LRect* e, int16_t kind, LPoint* from, LPoint* to) {
  switch (kind) {
    case kElementEndLeft: *from = {e->top, e->left}, *to = {e->bottom, e->left}; break;
    case kElementEndBottom: *from = {e->bottom, e->left}, *to = {e->bottom, e->right}; break;
    case kElementEndRight: *from = {e->top, e->right}, *to = {e->bottom, e->right}; break;
    // Any other kind, kElementNoDirection included, counts as ending at the top.
    default: *from = {e->top, e->left}, *to = {e->top, e->right}; break;
  }
}

}  // namespace

// ---- element labels ----

PWStatus GetObjectLabelRecord(int16_t index, void* record24) {
  const ObjectRecord* r = Object(index);
  if (!r) return kStatusNotFound;
  // A text may belong to another list than the one its object is in. The owner's store is used
  // when there is one, otherwise the current chart's own.
  Handle owner = ChartTextOwnerList(r);
  if (!owner) owner = Objects();
  const ObjectListHeader* header = ObjectListHeaderOf(owner);
  Handle store = header ? FromSlot<char*>(header->store) : nullptr;
  if (!store) return kStatusNotFound;
  return KeyedStoreGet(store, 0, ChartTextId(r), record24, kLabelTextRecordSize);
}

PWStatus RebuildLabelText(int16_t index) {
  (void)RebuildObjectText(Objects(), index, 0);
  return kStatusOK;
}

int16_t LabelOutsideElement(const LRect* element, const LRect* bounds) {
  if (IsStackedLabelType(CurrentChart().chartType)) return 0;
  // The comparisons are strict, so a label that exactly touches an edge still counts as inside.
  return bounds->top < element->top || bounds->left < element->left || bounds->bottom > element->bottom ||
                 bounds->right > element->right
             ? 1
             : 0;
}

void SetLabelBoundsFromCorners(int16_t index) {
  ObjectRecord* r = Object(index);
  if (!r) return;
  // Starts as an empty rectangle on the first corner and grows to take in the other two points, so
  // swapped corners do no harm. For turned text those three points span the whole box, which is
  // why placement must have written both geometry and origin before this runs.
  LRect b{r->geometry.top, r->geometry.left, r->geometry.top, r->geometry.left};
  UnionLPt(r->geometry.bottom, r->geometry.right, &b);
  UnionLPt(r->origin.v, r->origin.h, &b);
  r->bounds = b;
}

void UpgradeLabelOrientation(LabelRecord* label) {
  // The flag makes this a one-time step: a second call leaves the orientation alone. A record
  // filled in by hand must set the flag, or its orientation is replaced by oldOrientation.
  if (label->flags & kLabelOrientationValid) return;
  label->flags = int16_t(label->flags | kLabelOrientationValid);
  label->orientation = label->oldOrientation;
}

PWStatus MakeElementLabel(int16_t index, const LRect* element, int16_t kind, const LabelRecord* given) {
  uint8_t text[kLabelTextRecordSize] = {};
  // Read before anything is changed, so a missing text record returns with the object as it was.
  if (PWStatus s = GetObjectLabelRecord(index, text)) return s;
  LabelRecord label = *given;
  UpgradeLabelOrientation(&label);
  const int32_t a = label.textFormat[kLabelTextOffsetSwitchAt] == 1 ? GetI32LE(text + kTextRecordBaseline) : 0;
  // Must come before the record is read below: the placement takes the text's width and height
  // from the geometry as it stands after the rebuild.
  RebuildLabelText(index);

  ObjectRecord* r = Object(index);
  if (!r) return kStatusNotFound;
  // Taken before rotation, flags and geometry are touched, so that the retry below can undo the
  // first placement completely.
  const ObjectRecord kept = *r;
  if (label.orientation == 5) label.orientation = 1;
  const int16_t code = label.orientation;
  r->rotation = uint16_t(code);

  if (code > kFreeAngleBase) {
    if (PWStatus s = PlaceRotatedLabel(index, element, kind, code, a)) return s;
  } else {
    // Right and bottom serve as width and height, which holds only while the geometry still starts
    // at 0, 0; once placed, they are page coordinates.
    const int32_t w = r->geometry.right, h = r->geometry.bottom;
    Placed p{r->geometry.top, r->geometry.left, r->geometry.bottom, r->geometry.right, r->origin.v, r->origin.h};
    // When the table declines, geometry, origin, justification and flags stay as they were, and
    // only the bounds are recomputed.
    const bool placed = PlaceByTable(*element, kind, code, label.position, w, h, a, &p);
    if (placed) {
      r->geometry = {p.top, p.left, p.bottom, p.right};
      r->origin = {p.ov, p.oh};
      r->attributes[kLabelJustificationAt] = p.j;
      if (kind == kElementEndTop && code == 1) r->rotation = 4;
      if (code >= 2 && code <= 4 && kind != kElementNoDirection) r->flags |= kLabelTurnedFlags;
    }
    // Upright text takes its bounds from geometry alone, as the table does not set its origin;
    // including that point could stretch the bounds.
    if (code == 1) ResetBoundsFromGeometry(index);
    else SetLabelBoundsFromCorners(index);
  }

  r = Object(index);
  // Example: an element from 10000 to 12000 and an upright label 3000 high at the inside end of a
  // top end. It would run from 10512 to 13512, past the bottom, so it is placed again from 6488 to
  // 9488. The second pass has position kLabelOutsideEnd and fails this test, so the recursion is
  // one level deep. kLabelNoSecondPass keeps a label at the base even if it sticks out.
  if (label.position != kLabelOutsideEnd && label.position != kLabelNoSecondPass && r &&
      LabelOutsideElement(element, &r->bounds)) {
    *r = kept;
    LabelRecord outside = *given;
    outside.position = kLabelOutsideEnd;
    return MakeElementLabel(index, element, kind, &outside);
  }
  return kStatusOK;
}

// ---- free angles ----

double SnapBelowMillionth(double x) { return std::fabs(x) < 1e-6 ? 0.0 : x; }

// The side opposite ElementEndEdge for the same kind; the two switches must stay paired, as the
// line between their middles gives the element's direction.
void ElementBaseEdge(const LRect* e, int16_t kind, LPoint* from, LPoint* to) {
  switch (kind) {
    case kElementEndLeft: *from = {e->top, e->right}, *to = {e->bottom, e->right}; break;
    case kElementEndBottom: *from = {e->top, e->left}, *to = {e->top, e->right}; break;
    case kElementEndRight: *from = {e->top, e->left}, *to = {e->bottom, e->left}; break;
    default: *from = {e->bottom, e->left}, *to = {e->bottom, e->right}; break;
  }
}

void ElementAxisPoints(const LRect* e, int16_t kind, LPoint* baseMiddle, LPoint* endMiddle) {
  LPoint a{}, b{};
  ElementBaseEdge(e, kind, &a, &b);
  *baseMiddle = {(a.v + b.v) / 2, (a.h + b.h) / 2};
  ElementEndEdge(e, kind, &a, &b);
  *endMiddle = {(a.v + b.v) / 2, (a.h + b.h) / 2};
}

LPoint LabelOffsetForAngle(const LRect* e, int16_t kind, int32_t w, int32_t h, double degrees) {
  const double theta = degrees * M_PI / 180.0;
  // Reading direction and the height direction of the turned box, page v growing downwards.
  const double uh = SnapBelowMillionth(CosClean(theta)), uv = SnapBelowMillionth(-SinClean(theta));
  const double nh = SnapBelowMillionth(SinClean(theta)), nv = SnapBelowMillionth(CosClean(theta));
  LPoint base{}, end{};
  ElementAxisPoints(e, kind, &base, &end);
  // Away from the element: from the base middle through the end middle.
  double oh = 0, ov = 0;
  switch (kind) {
    case kElementEndLeft: oh = -1; break;
    case kElementEndBottom: ov = 1; break;
    case kElementEndRight: oh = 1; break;
    default: ov = -1; break;
  }
  // Half the extent of the turned box measured along the outward direction, plus the margin. For a
  // top end with w = 4000 and h = 1000, 0 degrees gives 500 + 512 = 1012 and 90 degrees gives 2000
  // + 512 = 2512.
  const double reach = std::fabs(uh * oh + uv * ov) * w / 2.0 + std::fabs(nh * oh + nv * ov) * h / 2.0 + M;
  const double candidates[2][2] = {{ov * reach, oh * reach}, {-ov * reach, -oh * reach}};
  int best = 0;
  double bestDistance = -1;
  // Picks the side that takes the label farther from the base. Normally that is the first
  // candidate. If the rectangle has top and bottom swapped, say top 5000 and bottom 3000, a reach
  // of 1012 upwards ends 988 from the base but downwards 3012, so the second wins. An element of
  // no length ties, and the strict comparison keeps the first.
  for (int i = 0; i < 2; ++i) {
    const double dv = end.v + candidates[i][0] - base.v, dh = end.h + candidates[i][1] - base.h;
    const double d = dv * dv + dh * dh;
    if (d > bestDistance) bestDistance = d, best = i;
  }
  return {TruncToInt32(candidates[best][0]), TruncToInt32(candidates[best][1])};
}

void ExtendSegment(LPoint start, LPoint* end, int32_t d) {
  // Works in whole points to keep the squares small, and caps the sum at what the 32-bit root
  // accepts. A segment of less than a point in both directions gives length 0 and is left alone,
  // which also avoids dividing by zero. Example: 768 by 1024 units is 3 by 4 points, length 5, so
  // d = 500 adds 300 and 400. A negative d shortens the segment.
  const int32_t dv = (end->v - start.v) / 256, dh = (end->h - start.h) / 256;
  const int64_t square = int64_t(dv) * dv + int64_t(dh) * dh;
  const int32_t length = IntSqrt(square > INT32_MAX ? INT32_MAX : int32_t(square));
  if (length == 0) return;
  end->v += TruncToInt32(double(dv) * d / length);
  end->h += TruncToInt32(double(dh) * d / length);
}

PWStatus PlaceRotatedLabel(int16_t index, const LRect* element, int16_t kind, int16_t code, int32_t a) {
  ObjectRecord* r = Object(index);
  if (!r) return kStatusNotFound;
  r->flags |= kLabelFreeAngleFlag;
  // As in MakeElementLabel, the geometry must still be the freshly rebuilt one for these to be the
  // width and height.
  const int32_t w = r->geometry.right, h = r->geometry.bottom;
  const double degrees = code - kFreeAngleBase;
  LPoint base{}, end{};
  ElementAxisPoints(element, kind, &base, &end);
  const LPoint offset = LabelOffsetForAngle(element, kind, w, h - a, degrees);
  // The middle of the turned box, beside the end edge.
  const LPoint start{end.v + offset.v, end.h + offset.h};
  const double theta = degrees * M_PI / 180.0;
  // A second point 40 points on in the reading direction. Page v grows downwards, hence the minus
  // on the sine: at 90 degrees the point lies 10240 above the start, so the text reads upwards.
  const LPoint toward{start.v - TruncToInt32(SinClean(theta) * kFreeAngleReach),
                      start.h + TruncToInt32(CosClean(theta) * kFreeAngleReach)};
  if (PWStatus s = PlaceLabelAlongLine(index, start, toward, -w / 2, 0)) return s;
  return kStatusOK;
}

// ---- drawing order ----

PWStatus BringTaggedObjectsToFront(int16_t recordId) {
  Handle list = Objects();
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return kStatusNotFound;
  const int32_t id = std::abs(int32_t(recordId));
  // Moved objects land at the tail, where the walk would meet them again without end; the count
  // limits it to one step per original object.
  int32_t steps = header->count;
  for (int16_t i = header->head; i >= 0 && steps-- > 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    // Read before the object is unlinked, since moving it changes its links.
    const int16_t next = r->next;
    // Fetched afresh for each object because each move makes a new tail. Inserting after the
    // latest one keeps the tagged objects in order: A1 B A2 C becomes B C A1 A2. An object that is
    // already the tail is skipped, as it cannot be inserted after itself.
    const int16_t tail = ObjectListHeaderOf(list)->tail;
    if (std::abs(int32_t(r->elementId)) == id && i != tail) {
      UnlinkObject(list, i);
      InsertObjectAfter(list, i, tail);
    }
    i = next;
  }
  return kStatusOK;
}

// The mirror of BringTaggedObjectsToFront: walking from the tail and inserting before the current
// head also keeps the tagged objects in their order, so A1 B A2 becomes A1 A2 B.
PWStatus SendTaggedObjectsToBack(int16_t recordId) {
  Handle list = Objects();
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return kStatusNotFound;
  const int32_t id = std::abs(int32_t(recordId));
  int32_t steps = header->count;
  for (int16_t i = header->tail; i >= 0 && steps-- > 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    const int16_t prev = r->prev;
    const int16_t head = ObjectListHeaderOf(list)->head;
    if (std::abs(int32_t(r->elementId)) == id && i != head) {
      UnlinkObject(list, i);
      InsertObjectBefore(list, i, head);
    }
    i = prev;
  }
  return kStatusOK;
}

// ---- bar labels ----

void BarLabelRoom(BarLabelContext* c) {
  // The plain case measures the bar by mapping its two positions through the axis; the others use
  // the axis coordinates already in the context, or give no room at all for a label outside the
  // end.
  const bool plain = (c->firstSelector == 0 || c->firstSelector == 2) &&
                     (c->secondSelector == 1 || c->secondSelector == 3);
  const bool outside = c->labelPosition == kLabelOutsideEnd;
  int64_t width = 0;
  if (plain) {
    int32_t p0 = 0, p1 = 0;
    // Without an axis both positions stay 0, and the room ends up as 0.
    if (c->axis) {
      ValueToCoordinate(c->barPosition[0] / 65536.0, &p0, c->axis);
      ValueToCoordinate(c->barPosition[1] / 65536.0, &p1, c->axis);
    }
    width = std::llabs(int64_t(p1) - p0);
    // Outside the end the label may also use the gap, as a percentage of the bar. With a bar of
    // 6000 and sizing 50 the width is 9000, and the room 7976 after the slack. The 64-bit product
    // cannot overflow here.
    if (outside) width = width * (int64_t(c->sizing[0]) + 100) / 100;
  } else if (outside) {
    c->labelRoom = 0;
    return;
  } else {
    width = std::llabs(int64_t(c->axisCoordinate[1]) - c->axisCoordinate[0]);
  }
  c->labelRoom = width > kBarLabelSlack ? SaturateToInt32(width - kBarLabelSlack) : 0;
}

// ---- axis titles ----

int16_t TickLabelFormatId(uint32_t axisFlags) {
  // Tested first, so this bit wins when both are set.
  if (axisFlags & kAxisLabelKind4) return -44;
  if (axisFlags & kAxisLabelKind8) return -69;
  return -43;
}

PWStatus MakeAxisTitles() {
  for (int16_t axis = 1; axis <= 4; ++axis) {
    AxisLabelInfo info{};
    // Positive statuses are errors and end the loop; zero and negative ones let it go on.
    if (PWStatus s = GetChartRecord(kAxisLabelInfoRecordId, axis, 0, &info, sizeof info); s > 0) return s;
    if (info.flags & kLabelTitleHidden) continue;
    AxisRecord record{};
    const PWStatus read = GetChartRecord(kAxisRecordId, axis, 0, &record, sizeof record);
    if (read > 0) return read;
    // An axis that has no record gets no title, and the remaining axes are still tried.
    if (read == kStatusChartRecordAbsent) continue;
    if (PWStatus s = MakeAxisTitle(TickLabelFormatId(record.flags), &record, axis, &info)) return s;
  }
  return kStatusOK;
}

PWStatus MakeChartTitle() {
  // Only a chart given a title has the record: a read of an absent one would make it.
  Handle store = CurrentChart().store;
  const int32_t family = store ? KeyedStoreFind(store, 0, kAxisTitleRecordId) : 0;
  if (!family || !KeyedStoreFind(store, family, kChartTitleSub)) return kStatusOK;
  AxisTitleRecord title{};
  const PWStatus read = GetChartRecord(kAxisTitleRecordId, kChartTitleSub, 0, &title, sizeof title);
  if (read > 0) return read;
  if (read == kStatusChartRecordAbsent || title.text[0] == 0) return kStatusOK;
  // A record of its own text format keeps it; one never formatted takes the axis titles' face,
  // larger and bold, as a chart's heading.
  auto* format = reinterpret_cast<TextStyle*>(title.textFormat);
  // The format points into the local title record, so the changes below reach the new object
  // without being written to the store here. The size is at least 14: a borrowed 12 becomes 16, a
  // borrowed 8 becomes 14.
  if (format->size <= 0) {
    AxisTitleRecord axis{};
    if (GetChartRecord(kAxisTitleRecordId, 1, 0, &axis, sizeof axis) <= 0) std::memcpy(title.textFormat, axis.textFormat, 32);
    if (format->size <= 0) *format = TextStyle{};
    format->size = int8_t(std::max<int>(format->size, 10) + 4);
    format->face |= 0x1;
    if (format->color == 0) format->color = 1;
  }
  format->align = 0;
  title.textFormat[kLabelJustificationAt] = 0;
  AxisLabelInfo info{};
  info.titleOrientation = 1;
  int16_t index = -1;
  if (PWStatus s = CreateAxisTitleObject(&title, kChartTitleSub, &info, &index)) return s;
  LabelRecord label{};
  TitleLabelRecord(&title, 3, &info, &label);
  // The heading stays upright.
  label.orientation = 1;
  // Centred above the plot frame, clear of whatever the build put above it (top tick labels).
  LRect extent = CurrentChart().entry.frame;
  if (const ObjectListHeader* header = ObjectListHeaderOf(Objects()))
    for (int16_t i = header->head, n = 0; i >= 0 && n < header->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(Objects(), i);
      if (!r) break;
      // Counts objects that overlap the frame sideways and reach to within 2 points of its top,
      // and raises the top to theirs. With the frame at 20000 and a tick label from 18500 to
      // 19700, the top becomes 18500 and the title's bottom 17988. The title's own object is left
      // out, since it has not been placed yet.
      if (i != index && r->bounds.bottom > extent.top - 2 * 256 && r->bounds.top < extent.top &&
          r->bounds.right > extent.left && r->bounds.left < extent.right)
        extent.top = std::min(extent.top, r->bounds.top);
      i = r->next;
    }
  if (PWStatus s = MakeElementLabel(index, &extent, kElementEndTop, &label)) return s;
  ObjectRecord* r = Object(index);
  if (!r) return kStatusNotFound;
  const LPoint by = title.offset;
  // Geometry, bounds and origin have to move by the same amount, or the text would part from its
  // bounds and a turned label from its third corner.
  OffsetLRect(&r->geometry, by.h, by.v);
  OffsetLRect(&r->bounds, by.h, by.v);
  r->origin.v += by.v;
  r->origin.h += by.h;
  return kStatusOK;
}

bool AxisTitleOpposite(const AxisRecord* axis, const AxisLabelInfo* info) {
  // With this flag the axis record decides the side and the title's own side bit is ignored.
  if (info->flags & kTitleSideFromAxis) return (axis->flags & kAxisTitleSideFlag) != 0;
  return (info->flags & kTitleOppositeSide) != 0;
}

int16_t AxisTitleSide(int16_t axisIndex, bool opposite) {
  // Axes 3 and 4 carry their titles below or above the frame, the others to the left or right.
  if (axisIndex == 3 || axisIndex == 4) return opposite ? kElementEndTop : kElementEndBottom;
  return opposite ? kElementEndRight : kElementEndLeft;
}

bool FindAxisExtent(int16_t axisIndex, int16_t tickLabelId, LRect* extent) {
  *extent = CurrentChart().entry.frame;
  Handle list = Objects();
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  // The extent is already the plot frame at this point, so callers can use it even when the answer
  // is false.
  if (!header) return false;
  // The axis's own parts first, then its tick labels.
  for (int16_t i = header->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    // For these objects the chartId field is compared with the axis number, which is how parts of
    // one axis are told from those of another.
    if ((r->elementId == -5 || r->elementId == -6) && r->chartId == axisIndex) UnionLRect(&r->bounds, extent);
    i = r->next;
  }
  bool found = false;
  for (int16_t i = header->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    if (r->elementId == tickLabelId && r->chartId == axisIndex) {
      UnionLRect(&r->bounds, extent);
      found = true;
    }
    i = r->next;
  }
  return found;
}

PWStatus ApplyChartTextStyle(int16_t index, const void* textFormat32, uint8_t justification) {
  ObjectRecord* r = Object(index);
  // Bytes 8, 12 and, when set, 30 are taken from the object before the copy goes back, so styling
  // it does not cut it off from its text.
  if (!r) return kStatusNotFound;
  uint8_t format[32];
  std::memcpy(format, textFormat32, sizeof format);
  // The object's text key and its owning list stay; a style key of its own stays when set.
  std::memcpy(format + 8, r->attributes + 8, 2);
  std::memcpy(format + 12, r->attributes + 12, 4);
  if (GetI16LE(r->attributes + 30) != 0) std::memcpy(format + 30, r->attributes + 30, 2);
  std::memcpy(r->attributes, format, sizeof format);
  r->flags |= kObjHasText;
  r->attributes[kLabelJustificationAt] = justification;
  return kStatusOK;
}

PWStatus CreateAxisTitleObject(const AxisTitleRecord* title, int16_t axisIndex, const AxisLabelInfo* info,
                               int16_t* index) {
  Handle list = Objects();
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (i < 0) return kStatusChartNoBlock;
  // Overwrites the key and owner bytes too, so it has to happen before the text is set.
  std::memcpy(ObjectRecordAt(list, i)->attributes, title->textFormat, 32);
  // One character longer than the record's field: a title that fills all 64 still ends in a zero.
  char16_t text[65] = {};
  std::memcpy(text, title->text, sizeof title->text);
  if (PWStatus s = SetObjectText(list, text, i, uint16_t(info->titleOrientation))) {
    // A failed title leaves no empty object in the list, and the caller's index is not written.
    FreeObjectRecord(list, i);
    return s;
  }
  ResetBoundsFromGeometry(i);
  SetElementInfo(i, kAxisTitleRecordId, axisIndex, 0);
  // Applied again now that the object has its text; this time the object's own key and owner are
  // kept.
  ApplyChartTextStyle(i, title->textFormat, title->textFormat[kLabelJustificationAt]);
  *index = i;
  return kStatusOK;
}

void TitleLabelRecord(const AxisTitleRecord* title, int16_t axisIndex, const AxisLabelInfo* info, LabelRecord* out) {
  *out = LabelRecord{};
  std::memcpy(out->textFormat, title->textFormat, sizeof out->textFormat);
  // Titles go outside the end from the start, so MakeElementLabel never gives them a second pass.
  out->position = kLabelOutsideEnd;
  int16_t orientation = info->titleOrientation;
  // Code 5 lets the axis choose: titles of axes 1 and 2 read upwards, the others are upright.
  if (orientation == 5) orientation = axisIndex <= 2 ? 4 : 1;
  out->orientation = orientation;
  // Without this flag UpgradeLabelOrientation would replace the orientation just set with the zero
  // in oldOrientation.
  out->flags = kLabelOrientationValid;
}

PWStatus MakeAxisTitle(int16_t tickLabelId, const AxisRecord* axis, int16_t axisIndex, const AxisLabelInfo* info) {
  AxisTitleRecord title{};
  if (PWStatus s = GetChartRecord(kAxisTitleRecordId, axisIndex, 0, &title, sizeof title); s > 0) return s;
  // An empty title creates no object.
  if (title.text[0] == 0) return kStatusOK;
  const int16_t side = AxisTitleSide(axisIndex, AxisTitleOpposite(axis, info));
  LRect extent{};
  (void)FindAxisExtent(axisIndex, tickLabelId, &extent);
  int16_t index = -1;
  if (PWStatus s = CreateAxisTitleObject(&title, axisIndex, info, &index)) return s;
  LabelRecord label{};
  TitleLabelRecord(&title, axisIndex, info, &label);
  if (PWStatus s = MakeElementLabel(index, &extent, side, &label)) return s;
  ObjectRecord* r = Object(index);
  if (!r) return kStatusNotFound;
  // Placement has just written the table's justification, so a title with its own has to put it
  // back afterwards; 0 keeps the table's choice.
  if (title.textFormat[kLabelJustificationAt] != 0)
    r->attributes[kLabelJustificationAt] = title.textFormat[kLabelJustificationAt];
  // The stored offset is relative to the automatic position, so it is added after placement, to
  // all three sets of coordinates alike.
  const LPoint by = title.offset;
  OffsetLRect(&r->geometry, by.h, by.v);
  OffsetLRect(&r->bounds, by.h, by.v);
  r->origin.v += by.v;
  r->origin.h += by.h;
  return kStatusOK;
}
