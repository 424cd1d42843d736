/*
 * Places the axis labels of the current chart again, in two passes over the label kinds. The first
 * pass looks at axes 3, 4 and 5 and moves automatic labels only where neighbours overlap; the
 * second applies the fixed modes of axes 1 to 4. Both hand the work to PlaceKind, which walks the
 * chart's object list, gets the band beside each label from LabelReference and passes it to
 * MakeElementLabel. The first non-zero status from placing a label ends the run, and labels placed
 * before it stay as they are.
 */
#include "chart/axis_label_placement.h"

#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/data_params.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"

namespace {

// PlaceAxisLabels takes positions in this table, so the order is part of its interface and must
// match the list in the header.
constexpr int16_t kKinds[kLabelKindCount] = {-43, -44, -69, -130, -242, -317};
constexpr int16_t kAxis5Kind = -242;
constexpr int16_t kAxis1ModeKind = -130;
constexpr int16_t kFarPairKind = -317;
constexpr uint32_t kChartFlagHorizontal = 0x20;

Handle Objects() { return CurrentChart().objectList; }

struct AxisState {
  AxisLabelInfo info{};
  AxisRecord axis{};
};

// An absent axis is no error: it only sets *exists to false. On a failed axis read *exists is not
// written, so callers set it beforehand. An absent label record also counts as success.
PWStatus ReadAxisState(int16_t axisId, AxisState* out, bool* exists) {
  const PWStatus a = GetAxisWorkingCopy(axisId, &out->axis);
  if (a > 0) return a;
  *exists = a != kStatusChartRecordAbsent;
  const PWStatus i = GetChartRecord(kAxisLabelInfoRecordId, axisId, 0, &out->info, sizeof out->info);
  return i > 0 ? i : kStatusOK;
}

int16_t Axis1Mode() {
  AxisLabelInfo info{};
  (void)GetChartRecord(kAxisLabelInfoRecordId, 1, 0, &info, sizeof info);
  return info.labelOrientation;
}

// Kind -130 matches whatever axis its object carries, so a caller that loops over axes meets the
// same objects on each of them.
bool Matches(const ObjectRecord* r, int16_t kind, int16_t axisId) {
  if (r->elementId != kind) return false;
  return kind == kAxis1ModeKind || r->chartId == axisId;
}

// Places every object of the kind on the axis by the mode.
PWStatus PlaceKind(int16_t kind, int16_t axisId, const AxisState& state, int16_t mode) {
  const LRect frame = CurrentChart().entry.frame;
  Handle list = Objects();
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    // MakeElementLabel works on this same list, so the next index and the bounds are copied out
    // before the call and the handle is fetched again after it. The record pointer r must not be
    // used past that call.
    const int16_t next = r->next;
    if (r->kind != kKindFreeSlot && Matches(r, kind, axisId)) {
      const bool far = kind == kAxis1ModeKind || kind == kFarPairKind ||
                       LabelsOnFarSide(&state.axis, &state.info, &state.axis, axisId, 0);
      LRect reference{};
      int16_t side = 0;
      const LRect bounds = r->bounds;
      LabelReference(&bounds, &frame, axisId, far, &reference, &side);
      // The text format comes from the object itself; what is not set here stays zero. The flag
      // goes with the orientation and marks it as valid.
      LabelRecord label{};
      std::memcpy(label.textFormat, r->attributes, sizeof label.textFormat);
      label.position = kLabelOutsideEnd;
      label.orientation = mode;
      label.flags = kLabelOrientationValid;
      if (PWStatus s = MakeElementLabel(i, &reference, side, &label)) return s;
      list = Objects();
    }
    i = next;
  }
  return kStatusOK;
}

// Whether two successive objects of the kind on the axis overlap, each widened by the slack.
bool AnyOverlap(int16_t kind, int16_t axisId) {
  Handle list = Objects();
  bool first = true;
  LRect previous{};
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->kind == kKindFreeSlot || !Matches(r, kind, axisId)) continue;
    // Both neighbours are widened, so labels less than 2,048 units apart count as overlapping.
    // With one ending at 10,000 and the next starting at 11,500, the widened edges are 11,024 and
    // 10,476. Heights are not widened.
    LRect widened = r->bounds;
    widened.left -= kOverlapSlack;
    widened.right += kOverlapSlack;
    // The first match has no neighbour yet and previous is still a zero rectangle, so it is not
    // compared. A kind with one label or none never overlaps.
    if (!first && LRectsIntersect(&widened, &previous)) return true;
    previous = widened;
    first = false;
  }
  return false;
}

}  // namespace

void LabelReference(const LRect* label, const LRect* frame, int16_t axis, bool firstOfPair, LRect* reference,
                    int16_t* side) {
  // LRect is filled in the order top, left, bottom, right. On axes 3 and 4 the band keeps the
  // label's width and spans the gap above or below the frame; on the others it keeps the label's
  // height and spans the gap to the right or left.
  if (axis == 3 || axis == 4) {
    if (firstOfPair) {
      *reference = {label->bottom + kLabelMargin, label->left, frame->top, label->right};
      *side = kElementEndTop;
    } else {
      *reference = {frame->bottom, label->left, label->top - kLabelMargin, label->right};
      *side = kElementEndBottom;
    }
  } else {
    if (firstOfPair) {
      *reference = {label->top, frame->right, label->bottom, label->left - kLabelMargin};
      *side = kElementEndRight;
    } else {
      *reference = {label->top, label->right + kLabelMargin, label->bottom, frame->left};
      *side = kElementEndLeft;
    }
  }
}

PWStatus PlaceAxisLabels(int16_t first, int16_t last) {
  // Positions outside the table are cut to it, so -1 to 99 means all six kinds. If first ends up
  // above last, neither pass places anything.
  if (first < 0) first = 0;
  if (last >= kLabelKindCount) last = kLabelKindCount - 1;
  const int16_t type = CurrentChart().chartType;
  const bool withAxis5 = type == 39 || type == 44 || type == 50;
  const bool horizontal = CurrentChartFlagsWord() & kChartFlagHorizontal;

  for (int16_t axisId : {int16_t(3), int16_t(4), int16_t(5)}) {
    if (axisId == 5 && !withAxis5) continue;
    AxisState state;
    bool exists = false;
    if (PWStatus s = ReadAxisState(axisId, &state, &exists)) return s;
    for (int16_t k = first; k <= last; ++k) {
      const int16_t kind = kKinds[k];
      // Ties kind -242 and axis 5 to each other: the kind is skipped on axes 3 and 4, and axis 5
      // skips the other kinds.
      if ((kind == kAxis5Kind) != (axisId == 5)) continue;
      int16_t mode = state.info.labelOrientation;
      if (kind == kAxis1ModeKind) {
        // These objects match on any axis, so handling them on axis 3 alone keeps this pass from
        // going over them twice. Their mode is that of axis 1.
        if (axisId == 4 || horizontal) continue;
        mode = Axis1Mode();
      }
      // The mode is tested first, so the list is walked for overlaps only when the labels are
      // automatic.
      if (mode != kPlacementAutomatic || !AnyOverlap(kind, axisId)) continue;
      if (PWStatus s = PlaceKind(kind, axisId, state, kPlacementOverlapping)) return s;
    }
  }

  for (int16_t axisId = 1; axisId <= 4; ++axisId) {
    AxisState state;
    bool exists = false;
    if (PWStatus s = ReadAxisState(axisId, &state, &exists)) return s;
    if (!exists) continue;
    for (int16_t k = first; k <= last; ++k) {
      const int16_t kind = kKinds[k];
      if (kind == kAxis5Kind) continue;
      const int16_t mode = state.info.labelOrientation;
      if (mode == kPlacementAutomatic || mode == kPlacementAsMade) continue;
      if (PWStatus s = PlaceKind(kind, axisId, state, mode)) return s;
    }
  }
  return kStatusOK;
}
