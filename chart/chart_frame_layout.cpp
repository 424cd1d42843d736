/*
 * Places a chart's plot frame and the boxes around it: boxes 1 and 2 are the legends, box 3 the
 * key that some types have. The box accessors and record readers work on the current chart, so
 * callers make the chart current first. ResizeChartObject turns a change of the object's bounds
 * into a new frame and scales the boxes with it, while TrackPlotFrame lets the mouse change the
 * frame and keeps the boxes' gaps. Both save the frame and boxes, store the new ones, regenerate
 * the chart, and put the saved ones back when that fails.
 */
#include "chart/chart_frame_layout.h"

#include <algorithm>
#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_object_kinds.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_mapping.h"
#include "chart/size_key.h"
#include "chart/types/multiple_pie.h"
#include "chart/types/multiple_pie_tracking.h"
#include "chart/types/stock_key.h"
#include "chart/types/size_key_tracking.h"
#include "chart/types/table_chart.h"
#include "core/alerts.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/point_list.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kTypeHorizontalBar = 1;
constexpr int16_t kTypePie = 11;
constexpr int16_t kTypeSchedule = 21;
constexpr int16_t kTypeMultiplePie = 38;
constexpr int16_t kTypeSphere = 39;
constexpr int16_t kTypeTable = 40;
constexpr int16_t kTypeVector = 43;
constexpr int16_t kTypeVectorField = 44;
constexpr int16_t kTypeTableB = 47;
constexpr int16_t kTypeVectorMultiples = 50;
constexpr int16_t kTypeStackedBar = 17;
constexpr int16_t kTypeStackedBar3 = 73;

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kObjOwnTextBox = 0x40;

constexpr int16_t kLabelInfoRecord = -98;
constexpr int16_t kLabelModeRotatedFit = 5;
constexpr uint32_t kLabelInfoFromAxis = 0x4;
constexpr uint32_t kLabelInfoFar = 0x1;

constexpr int16_t kSizeKeyRecord = 150;
constexpr int32_t kSizeKeyBoxAt = 32;
constexpr int16_t kPriceBarKeyRecord = 282;
constexpr int32_t kPriceBarKeySize = 80;
constexpr int32_t kPriceBarKeyBoxAt = 4;
constexpr int16_t kVectorOptionsRecord = 280;
constexpr int32_t kVectorOptionsSize = 48;

// StoreLegendRect accepts either code of a pair and treats the two alike.
constexpr int16_t kCodeSizeKeyA = 237, kCodeSizeKeyB = 238;
constexpr int16_t kCodePriceBarKeyA = 286, kCodePriceBarKeyB = 287;

// There is one save area for the process, so a second save before the restore overwrites the
// first.
struct SavedBoxes {
  uint16_t saved = 0;  // bit 0 box 1, bit 1 box 2, bit 2 box 3
  LRect frame{};
  bool hasFrame = false;
  LRect box[3]{};
};
SavedBoxes gSaved;

int32_t Width(const LRect& r) { return r.right - r.left; }
int32_t Height(const LRect& r) { return r.bottom - r.top; }

// Both readers look at the copy of record 1 in the current-chart state, so they answer for
// whichever chart is current.
int16_t Record1Type() { return GetI16LE(CurrentChart().record1); }
uint32_t Record1Flags() { return GetU32LE(CurrentChart().record1 + 4); }

// A port without a window record gives nil, which the callers here pass on to mean the current
// document.
Handle DocOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w ? FromSlot<char*>(w->docRecord) : nullptr;
}

// SetChartFrame wants the chart current first; the document may be nil (current).
bool MakeCurrent(Handle doc, int16_t chartId) {
  if (doc) return SetCurrentChartOfCanvas(doc, chartId) == kStatusOK;
  return SetCurrentChart(chartId) == kStatusOK;
}

// Scaled as the extended arithmetic of the original did: one product, truncated toward zero.
int32_t ScaleOffset(int32_t offset, int32_t newSide, int32_t oldSide) {
  if (oldSide == 0) return offset;  // a frame of no side: the box keeps its offset from that edge
  // The product is formed in long double, so it cannot overflow 32 bits. An offset of 50 on a side
  // growing from 200 to 300 becomes 75.
  return int32_t(static_cast<long double>(offset) * newSide / oldSide);
}

int16_t SendRegenerate(GrafPtr port, Handle list, int16_t index, int16_t chartId) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  // The pointer is taken again once the list is locked, since e.record must stay valid while the
  // proc runs; the first lookup just tests the index.
  r = ObjectRecordAt(list, index);
  ElementData e{};
  e.port = port;
  e.list = list;
  e.proc = ObjectProcById(r->proc);
  e.record = r;
  e.index = index;
  e.word = chartId;
  const int16_t result = CallProcIfValid(e.proc, kObjMsgSelectElement, port, &e);
  // Putting the old state back, instead of unlocking, preserves a lock the caller already held.
  pwml_HSetState(list, state);
  return result;
}

bool InList(std::initializer_list<int16_t> types, int16_t type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

// ---- label fit ----

bool GetLabelAxisForType(int16_t chartType, int16_t* labelId, int16_t* axis, bool* square) {
  *labelId = 0;
  *axis = 0;
  *square = InList({11, 19, 22, 30, 41, 42}, chartType);
  const int16_t t = chartType;
  const bool hasLabels = (t >= 1 && t <= 4) || t == 9 || t == 10 || t == 13 || t == 14 || t == 17 || t == 18 ||
                         t == 20 || t == 24 || (t >= 26 && t <= 28) || t == 32 || t == 33 || t == 36 || t == 39 ||
                         (t >= 43 && t <= 76);
  // The square types all leave here, so a caller can get square true together with a false result.
  if (!hasLabels) return false;
  *axis = 3;
  AxisRecord a{};
  // A zero or negative status counts as a usable record, a positive one as a failure. A failed
  // read leaves the flags 0 and so gives label id 43; when both kind bits are set, kind 4 wins.
  const uint32_t flags = GetChartRecord(kAxisRecordId, 3, 0, &a, sizeof a) <= 0 ? a.flags : 0;
  *labelId = (flags & kAxisLabelKind4) ? 44 : (flags & kAxisLabelKind8) ? 69 : 43;
  return true;
}

// Counts the objects whose element id is labelId or its negative and gathers their extents in one
// walk. The output rectangles and first are written when the first match is found, so with a
// result of 0 they keep the caller's values.
int16_t MeasureLabelObjects(GrafPtr, Handle chartObjects, LRect* united, int16_t labelId, LRect* tallest,
                            LRect* widest, int16_t* first) {
  int16_t count = 0;
  const ObjectListHeader* h = ObjectListHeaderOf(chartObjects);
  if (!h) return 0;
  // The capacity limits the number of steps, so a chain that loops back on itself still ends.
  for (int16_t i = h->head, n = 0; i >= 0 && n < h->capacity; ++n) {
    const ObjectRecord* o = ObjectRecordAt(chartObjects, i);
    if (o->elementId == labelId || o->elementId == -labelId) {
      const LRect b = o->bounds;
      if (count == 0) {
        *united = *tallest = *widest = b;
        *first = i;
      } else {
        UnionLRect(&b, united);
        // On a tie the earlier label stays.
        if (Height(b) > Height(*tallest)) *tallest = b;
        if (Width(b) > Width(*widest)) *widest = b;
      }
      ++count;
    }
    i = o->next;
  }
  return count;
}

// ---- the part being built ----

bool IsHorizontalChart() {
  const int16_t type = Record1Type();
  return type == kTypeHorizontalBar || type == kTypeStackedBar || type == kTypeStackedBar3 ||
         (Record1Flags() & kChartFlagHorizontal);
}

// Answers from the current chart's type and the flags in that type's key record. A record that
// does not read with exactly kStatusOK means no box, unlike the legend reads, which let a negative
// status through.
bool HasSpecialBox() {
  const int16_t type = Record1Type();
  if (InList({45, 46, 74}, type)) {
    uint8_t r[kPriceBarKeySize] = {};
    return GetChartRecord(kPriceBarKeyRecord, 0, 0, r, sizeof r) == kStatusOK && (GetU32LE(r) & 0x4);
  }
  if (type == kTypeSphere) {
    uint8_t r[kSizeKeyRecordSize] = {};
    // Here the set bit hides the box, the reverse of bit 0x4 in the price bar record above.
    return GetChartRecord(kSizeKeyRecord, 0, 0, r, sizeof r) == kStatusOK && !(GetU32LE(r + 24) & 0x10);
  }
  if (type == kTypeVectorField || type == kTypeVectorMultiples) {
    uint8_t r[kVectorOptionsSize] = {};
    return GetChartRecord(kVectorOptionsRecord, 0, 0, r, sizeof r) == kStatusOK && GetU16LE(r + 2) == 3 &&
           (GetU32LE(r + 4) & 0x1);
  }
  return false;
}

// ---- box accessors ----

bool IsLegendRecordStale(const LRect* reference, const LegendRecord* legend) {
  // The limits are the reference frame widened on each side by three times its longer side. A
  // frame of height 100 and width 200 at the origin accepts vertical values from -600 to 700 and
  // horizontal ones from -600 to 800. The sums are 64-bit so that extreme coordinates do not wrap
  // and pass the test.
  const int64_t m = std::max<int64_t>(int64_t(reference->right) - reference->left,
                                      int64_t(reference->bottom) - reference->top);
  const int64_t top = reference->top - 3 * m, left = reference->left - 3 * m;
  const int64_t bottom = reference->bottom + 3 * m, right = reference->right + 3 * m;
  auto outside = [&](int64_t v, int64_t h) { return v < top || v > bottom || h < left || h > right; };
  return outside(legend->offsetV, legend->offsetH) || outside(legend->bounds.top, legend->bounds.left) ||
         outside(legend->bounds.bottom, legend->bounds.right);
}

// Refills the caller's legend copy from the built legend object of the chart named by the port's
// selection record; nothing is stored in the chart. If the port, the selection, the chart object
// or a matching element is missing, the legend stays as it was passed in.
void MeasureLegendFromObjects(LegendRecord* legend, int16_t elementId) {
  GrafPtr port = GetCurrentCanvasPort();
  Handle selection = port ? GetPortSelectionRecord(port) : nullptr;
  if (!selection || !*selection) return;
  const SelectionRecord* sel = reinterpret_cast<const SelectionRecord*>(*selection);
  Handle list = FromSlot<char*>(sel->chartList);
  const int16_t index = sel->chartIndex;
  // A selection without a chart list of its own has its index looked up in the port's object list.
  if (!list) list = GetPortObjectList(port);
  const ObjectRecord* chart = index >= 0 ? ObjectRecordAt(list, index) : nullptr;
  if (!chart || !(chart->flags & kObjHasSubList)) return;
  Handle objects = FromSlot<char*>(chart->data);
  const ObjectListHeader* h = ObjectListHeaderOf(objects);
  if (!h) return;
  const LRect frame = CurrentChart().entry.frame;
  for (int16_t i = h->head, n = 0; i >= 0 && n < h->capacity; ++n) {
    const ObjectRecord* o = ObjectRecordAt(objects, i);
    if (o->elementId == elementId || o->elementId == -elementId) {
      legend->bounds = o->bounds;
      // Offsets are relative to the current chart's frame, the same reference StoreLegendRect
      // uses.
      legend->offsetV = o->bounds.top - frame.top;
      legend->offsetH = o->bounds.left - frame.left;
      legend->height = Height(o->bounds);
      legend->width = Width(o->bounds);
      return;
    }
    i = o->next;
  }
}

// Reads a box of the current chart. Boxes 1 and 2 come from the legend records and box 3 from the
// key record of the chart's type; a type without a key, or another box number, gives 1.
PWStatus GetChartBoxRect(LRect* rect, int16_t box) {
  if (box == 1 || box == 2) {
    LegendRecord legend{};
    const int16_t id = box == 1 ? kLegendRecordId : kOverlayLegendRecordId;
    if (PWStatus s = GetChartRecord(id, 0, 0, &legend, sizeof legend)) return s;
    // Implausible stored values are replaced by measuring the drawn object. This is done for box
    // 1; box 2 is returned as stored.
    if (box == 1 && IsLegendRecordStale(&CurrentChart().entry.frame, &legend))
      MeasureLegendFromObjects(&legend, kLegendBoxRecordId);
    *rect = legend.bounds;
    return kStatusOK;
  }
  if (box != 3) return 1;
  const int16_t type = Record1Type();
  if (type == kTypeSphere || type == kTypeVectorField || type == kTypeVectorMultiples) {
    uint8_t r[kSizeKeyRecordSize];
    if (PWStatus s = GetChartRecord(kSizeKeyRecord, 0, 0, r, sizeof r)) return s;
    std::memcpy(rect, r + kSizeKeyBoxAt, sizeof *rect);
    return kStatusOK;
  }
  if (type == 45 || type == 46) {
    uint8_t r[kPriceBarKeySize];
    if (PWStatus s = GetChartRecord(kPriceBarKeyRecord, 0, 0, r, sizeof r)) return s;
    std::memcpy(rect, r + kPriceBarKeyBoxAt, sizeof *rect);
    return kStatusOK;
  }
  return 1;
}

PWStatus SetChartBoxRect(const LRect* rect, int16_t box) {
  const int16_t chartId = GetCurrentChartId();
  // With userChange false the legend keeps its automatic size and place flags.
  if (box == 1) return StoreLegendRect(chartId, rect, kLegendBoxRecordId, false, rect);
  if (box == 2) return StoreLegendRect(chartId, rect, kOverlayLegendBoxRecordId, false, rect);
  if (box != 3) return 1;
  const int16_t type = Record1Type();
  if (type == kTypeSphere || type == kTypeVectorField || type == kTypeVectorMultiples)
    return SetBubbleKeyRect(nullptr, rect, false);
  if (type == 45 || type == 46) return UpdateStockKeyPosition(nullptr, rect, 0);
  return 1;
}

// The engine's earlier names of the accessors.
PWStatus GetChartPartRect(LRect* out, int16_t part) { return GetChartBoxRect(out, part); }
PWStatus SetChartPartRect(const LRect* rect, int16_t part) { return SetChartBoxRect(rect, part); }

// Stores a rectangle in the record that belongs to the code; key codes are handed to the key's own
// function and unknown codes are accepted without effect. The chart with chartId is left current
// afterwards.
PWStatus StoreLegendRect(int16_t chartId, const LRect* rect, int16_t code, bool userChange, const LRect* previousRect) {
  if (!rect) return kStatusOK;
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  int16_t id = 0;
  switch (code) {
    case kLegendBoxRecordId: id = kLegendRecordId; break;
    case kOverlayLegendBoxRecordId: id = kOverlayLegendRecordId; break;
    case kCodeSizeKeyA:
    case kCodeSizeKeyB: return SetBubbleKeyRect(previousRect, rect, userChange);
    case kCodePriceBarKeyA:
    case kCodePriceBarKeyB: return UpdateStockKeyPosition(previousRect, rect, userChange ? 1 : 0);
    default: return kStatusOK;
  }
  LegendRecord legend{};
  const PWStatus read = GetChartRecord(id, 0, 0, &legend, sizeof legend);
  // An absent record is no legend the user sees: nothing to place.
  if (read == kStatusChartNoGenericDefault || read == kStatusChartRecordAbsent) return kStatusOK;
  if (read > 0) return read;
  // The legends keep their offsets from the plot frame, in 3D charts too.
  const LRect frame = CurrentChart().entry.frame;
  const LPoint reference{frame.top, frame.left};
  const int32_t height = Height(*rect), width = Width(*rect);
  if (userChange) {
    // A user's change takes the legend off automatic layout. A size that differs from the stored
    // one ends automatic sizing, and a moved origin, or no previous rectangle to compare with,
    // ends automatic placing.
    if (width != legend.width || height != legend.height) legend.flags &= ~kLegendAutoSize;
    if (!previousRect || rect->top != previousRect->top || rect->left != previousRect->left)
      legend.flags &= ~kLegendAutoPlace;
  }
  // These writes follow the tests above, which need the old width and height still in the record.
  // With the frame's top at 100, a legend at 130 is stored with offsetV 30.
  legend.offsetV = rect->top - reference.v;
  legend.offsetH = rect->left - reference.h;
  legend.height = height;
  legend.width = width;
  legend.bounds = LRect{reference.v + legend.offsetV, reference.h + legend.offsetH,
                        reference.v + legend.offsetV + height, reference.h + legend.offsetH + width};
  const PWStatus s = SetChartRecord(id, 0, 0, &legend, sizeof legend);
  // A zero or negative status of the write is reported as success.
  return s > 0 ? s : kStatusOK;
}

// ---- moving boxes with the frame ----

void MoveBoxWithFrame(LRect* box, const LRect* oldFrame, const LRect* newFrame) {
  // The box keeps its size and only its position changes. A box beside the frame keeps its gap to
  // that side, one above or below keeps its gap to that edge, and an overlapping one follows its
  // centre. The sides are tested first, so a box off a corner counts as beside the frame.
  const LRect b = *box, o = *oldFrame, n = *newFrame;
  const int32_t w = Width(b), h = Height(b);
  LRect r = b;
  // Beside the frame the top edge is scaled: a box 40 below the top of a frame growing from 100 to
  // 150 high ends 60 below it. Above or below the frame it is the box's centre that is scaled.
  auto vertical = [&] { r.top = n.top + ScaleOffset(b.top - o.top, Height(n), Height(o)); };
  auto horizontal = [&] {
    const int32_t centreH = (b.left + b.right) / 2;
    r.left = n.left + ScaleOffset(centreH - o.left, Width(n), Width(o)) - w / 2;
  };
  if (b.left >= o.right) {
    // With the frame's right edge going from 200 to 300, a box starting at 220 starts at 320.
    r.left = n.right + (b.left - o.right);
    vertical();
  } else if (o.left >= b.right) {
    // The bracket is the gap as a zero or negative number. With the frame's left going from 100 to
    // 80, a box from 60 to 90 moves to 40 to 70, still 10 away.
    r.left = n.left + (b.right - o.left) - w;
    vertical();
  } else if (b.top >= o.bottom) {
    r.top = n.bottom + (b.top - o.bottom);
    horizontal();
  } else if (o.top >= b.bottom) {
    r.top = n.top + (b.bottom - o.top) - h;
    horizontal();
  } else {
    LPoint c{(b.top + b.bottom) / 2, (b.left + b.right) / 2};
    // A frame of no side would send the centre nowhere: it keeps its offset instead.
    if (Height(o) != 0 && Width(o) != 0) {
      MapLPt(&c, &o, &n);
    } else {
      c.v = n.top + ScaleOffset(c.v - o.top, Height(n), Height(o));
      c.h = n.left + ScaleOffset(c.h - o.left, Width(n), Width(o));
    }
    r.left = c.h - w / 2;
    r.top = c.v - h / 2;
  }
  r.right = r.left + w;
  r.bottom = r.top + h;
  *box = r;
}

// Shifts the box by as much as the frame edge it lies beyond has moved, with no scaling. The two
// axes are handled apart, so a box off a corner can move on both. A box that touches or overlaps
// the frame on an axis stays put there. With the right edge going from 200 to 250, a box at 210
// goes to 260.
void KeepBoxGap(LRect* box, const LRect* oldFrame, const LRect* newFrame) {
  const LRect b = *box, o = *oldFrame, n = *newFrame;
  const int32_t dh = o.right < b.left ? n.right - o.right : b.right < o.left ? n.left - o.left : 0;
  const int32_t dv = o.bottom < b.top ? n.bottom - o.bottom : b.bottom < o.top ? n.top - o.top : 0;
  OffsetLRect(box, dh, dv);
}

PWStatus MoveLegendWithFrame(int16_t chartId, const LRect* oldFrame, const LRect* newFrame, int16_t recordId) {
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  LegendRecord legend{};
  // An unreadable legend is not an error for the resize; there is nothing to move.
  if (GetChartRecord(recordId, 0, 0, &legend, sizeof legend) > 0) return kStatusOK;
  // The old place is rebuilt from the offsets and the old frame, not taken from the stored bounds.
  // That is why the caller must pass the frame from before the change.
  LRect box{oldFrame->top + legend.offsetV, oldFrame->left + legend.offsetH, 0, 0};
  box.bottom = box.top + legend.height;
  box.right = box.left + legend.width;
  MoveBoxWithFrame(&box, oldFrame, newFrame);
  const int16_t code = recordId == kLegendRecordId ? kLegendBoxRecordId : kOverlayLegendBoxRecordId;
  // Neither automatic flag is cleared by this call: the size is the record's own, and the box is
  // passed as its own previous rectangle.
  return StoreLegendRect(chartId, &box, code, !(legend.flags & kLegendAutoPlace), &box);
}

// Moves the key box and both legends. The new frame must already be stored, because
// StoreLegendRect computes the offsets from the current chart's frame. A chart without box 3 goes
// straight on to its legends.
PWStatus MoveChartBoxesOnResize(int16_t chartId, const LRect* oldFrame, const LRect* newFrame) {
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  LRect box{};
  if (GetChartBoxRect(&box, 3) == kStatusOK) {
    MoveBoxWithFrame(&box, oldFrame, newFrame);
    SetChartBoxRect(&box, 3);
  }
  if (PWStatus s = MoveLegendWithFrame(chartId, oldFrame, newFrame, kLegendRecordId)) return s;
  return MoveLegendWithFrame(chartId, oldFrame, newFrame, kOverlayLegendRecordId);
}

bool StoreChartFrame(Handle doc, int16_t chartId, const LRect* frame) {
  if (!MakeCurrent(doc, chartId)) return false;
  return SetCurrentChartFrame(frame) == kStatusOK;
}

PWStatus ResizeChart(GrafPtr port, int16_t chartId, const LRect* newFrame) {
  if (PWStatus s = SetCurrentChart(chartId)) return s;
  if (PWStatus s = ReadChartRecord1()) return s;
  const int16_t type = Record1Type();
  LRect oldFrame{};
  // The old frame has to be read before the next step overwrites it, since the scaling below needs
  // both.
  if (PWStatus s = GetChartFrame(DocOf(port), chartId, &oldFrame)) return s;
  StoreChartFrame(DocOf(port), chartId, newFrame);
  // These types also hold sizes of their own, pies or table rows and columns, that must follow the
  // frame.
  if (type == kTypeMultiplePie) ScalePieSize(oldFrame, *newFrame);
  else if (type == kTypeTable || type == kTypeTableB) ScaleTableRowsAndColumns(&oldFrame, newFrame);
  return MoveChartBoxesOnResize(chartId, &oldFrame, newFrame);
}

// ---- stacking below a tall chart ----

void RestackBoxesBelowChart(int16_t chartId, const LRect* oldBounds, const LRect*, const LRect* oldFrame,
                            LRect* frame) {
  // Moves the boxes into rows under a frame that is higher than wide and adjusts the frame to
  // match. Any other frame is left alone.
  if (Width(*frame) >= Height(*frame)) return;
  if (SetCurrentChart(chartId) != kStatusOK) return;
  // For each box, 0 means absent, 1 placed by hand and 2 free to be moved. The key has no such
  // flag, so it counts as free when it lies to the right of the old frame.
  int state[3] = {};
  LegendRecord legend[2]{};
  for (int b = 0; b < 2; ++b) {
    const int16_t id = b == 0 ? kLegendRecordId : kOverlayLegendRecordId;
    if (GetChartRecord(id, 0, 0, &legend[b], sizeof legend[b]) <= 0)
      state[b] = (legend[b].flags & kLegendAutoPlace) ? 2 : 1;
  }
  LRect key{};
  if (HasSpecialBox() && GetChartBoxRect(&key, 3) == kStatusOK) state[2] = oldFrame->right < key.left ? 2 : 1;
  // A single box placed by hand stops the whole rearrangement.
  if (state[0] == 1 || state[1] == 1 || state[2] == 1) return;
  if (!state[0] && !state[1] && !state[2]) return;

  // The widest box sets the width the frame gains, and total collects the height of the stacked
  // rows.
  int32_t extra = 0, total = 0;
  for (int b = 0; b < 2; ++b)
    if (state[b]) extra = std::max(extra, legend[b].width + kBoxStackExtra);
  if (state[2]) extra = std::max(extra, Width(key) + kBoxStackExtra);

  for (int b = 0; b < 2; ++b) {
    if (!state[b]) continue;
    const LegendRecord& l = legend[b];
    const int32_t entries = int32_t(l.lastEntry) - l.firstEntry + 1;
    // Entry numbers and widths come from a stored record: one that cannot be re-flowed stays put.
    if (entries < 1 || l.width <= 0) continue;
    const int32_t entryHeight = l.height / entries;
    const int32_t rowWidth = Width(*frame) + extra;
    // The legend is laid out in as many columns as fit, at least one, and the rows are rounded up.
    // A row width of 300 and a legend width of 90 give 3 columns, so 7 entries need (7 - 1 + 3) /
    // 3 = 3 rows.
    const int32_t columns = std::max<int32_t>(1, rowWidth / l.width);
    const int32_t rows = (entries - 1 + columns) / columns;
    LRect box{};
    // The row is centred on the old frame, so it sticks out equally on both sides when it is
    // wider.
    box.left = oldFrame->left + (Width(*oldFrame) - rowWidth) / 2;
    box.right = box.left + rowWidth;
    box.top = oldBounds->bottom + (b == 0 ? 0 : total) + kBoxStackGap;
    box.bottom = box.top + rows * entryHeight;
    total += kBoxStackGap + rows * entryHeight;
    const LRect previous = l.bounds;
    // Stored as a user's change, so a legend that really moves loses its automatic placing. A
    // later call then finds it in state 1 and leaves the arrangement as it is.
    StoreLegendRect(chartId, &box, b == 0 ? kLegendBoxRecordId : kOverlayLegendBoxRecordId, true, &previous);
  }
  if (state[2]) {
    const int32_t w = Width(key), h = Height(key);
    LRect box{oldBounds->bottom + total + kBoxStackGap, frame->left, 0, 0};
    box.right = box.left + w;
    box.bottom = box.top + h;
    total += kBoxStackGap + h;
    SetChartBoxRect(&box, 3);
  }
  // The frame takes over the width set aside for the boxes and gives up the height of the rows
  // below it.
  frame->right += extra;
  frame->bottom -= total;
}

// ---- the save area ----

int16_t SaveChartBoxes(GrafPtr port, int16_t chartId) {
  gSaved = SavedBoxes{};
  if (SetCurrentChart(chartId) == kStatusOK)
    for (int16_t box = 1; box <= 3; ++box)
      if (GetChartBoxRect(&gSaved.box[box - 1], box) == kStatusOK) gSaved.saved |= uint16_t(1u << (box - 1));
  // The frame is looked up by id in the chart list, apart from the boxes, so it can be kept even
  // when no box was.
  gSaved.hasFrame = GetChartFrame(DocOf(port), chartId, &gSaved.frame) == kStatusOK;
  return 1;
}

int16_t RestoreChartBoxes(GrafPtr port, int16_t chartId) {
  // The frame goes back before the boxes. Legend offsets are computed from the current frame, so
  // the other order would store them relative to the frame being undone.
  if (gSaved.hasFrame) StoreChartFrame(DocOf(port), chartId, &gSaved.frame);
  if (SetCurrentChart(chartId) == kStatusOK)
    for (int16_t box = 1; box <= 3; ++box)
      if (gSaved.saved & (1u << (box - 1))) SetChartBoxRect(&gSaved.box[box - 1], box);
  gSaved.saved = 0;
  return 1;
}

void ResetChartFrameLayout() { gSaved = SavedBoxes{}; }

// Kept by the chart objects under their own names.
void SaveChartFrames(GrafPtr port, int16_t chartId) { SaveChartBoxes(port, chartId); }
void RestoreChartFrames(GrafPtr port, int16_t chartId) { RestoreChartBoxes(port, chartId); }

// ---- resizing the chart object ----

PWStatus ResizeChartObject(GrafPtr port, Handle objectList, int16_t index, const LRect* newBounds) {
  const ObjectRecord* at = ObjectRecordAt(objectList, index);
  if (!at || !newBounds) return 0;
  // The record is copied because the list may change or move during the work below, which would
  // leave the pointer dangling.
  const ObjectRecord object = *at;
  const int16_t chartId = object.chartId;
  Handle chartObjects = (object.flags & kObjHasSubList) ? FromSlot<char*>(object.data) : nullptr;
  const bool linked = (object.flags & kObjLinkedToChart) != 0;
  if (SetCurrentChart(chartId) != kStatusOK || ReadChartRecord1() != kStatusOK) return 0;
  const int16_t type = Record1Type();

  if (ChartTypeResize resize = GetChartTypeResize(type)) {
    // A type with its own resize operation takes the new bounds as its frame, in the current-chart
    // state, and skips the frame arithmetic below.
    CurrentChart().entry.frame = *newBounds;
    CurrentChart().objectList = chartObjects;
    const PWStatus result = resize(port, index);
    UpdateChartObjectBounds(port, objectList, index);
    return result;
  }

  LRect oldBounds = object.bounds;
  if (linked) {
    ChartObjectLocation found{};
    if (FindChartObjectById(port, object.elementId, &found) && found.found) {
      if (const ObjectRecord* other = ObjectRecordAt(FromSlot<char*>(found.list), found.index)) {
        const LRect b = other->bounds;
        // A linked chart is measured together with its partner, so the new bounds are compared
        // with the extent of the pair.
        UnionLRect(&b, &oldBounds);
      }
    }
  }
  if (EqualLRect(newBounds, &oldBounds)) return 1;

  const bool flat = object.kind == kKindChart || object.kind == kKindChartMultiples;
  // For the other kinds the new bounds stand in for the frame, which serves the checks below but
  // is not handed to Resize3DChartObject.
  LRect oldFrame = *newBounds;
  if (flat && GetChartFrame(DocOf(port), chartId, &oldFrame) != kStatusOK) return 0;
  // Each frame edge moves as far as the matching edge of the bounds, so the space taken by labels
  // and titles around the frame stays the same. If the bounds' right edge goes from 300 to 400, a
  // frame edge at 280 goes to 380.
  LRect newFrame{oldFrame.top + (newBounds->top - oldBounds.top), oldFrame.left + (newBounds->left - oldBounds.left),
                 oldFrame.bottom + (newBounds->bottom - oldBounds.bottom),
                 oldFrame.right + (newBounds->right - oldBounds.right)};
  // Shrinking the bounds by more than the frame's own side would turn the frame inside out: a
  // frame 40 wide cannot lose 50. A side of exactly zero still passes.
  if (newFrame.right < newFrame.left || newFrame.top > newFrame.bottom) {
    ErrorAlert(kAlertFrameRefused);
    return 0;
  }

  int16_t labelId = 0, labelAxis = 0;
  bool square = false;
  const bool hasLabels = GetLabelAxisForType(type, &labelId, &labelAxis, &square);
  if (flat && hasLabels && chartObjects) {
    LRect united{}, tallest{}, widest{};
    int16_t first = -1;
    const int16_t count = MeasureLabelObjects(port, chartObjects, &united, labelId, &tallest, &widest, &first);
    AxisLabelInfo info{};
    // The count is tested first because the rectangles are unset and the division below is
    // undefined without a label.
    if (count > 0 && GetChartRecord(kLabelInfoRecord, labelAxis, 0, &info, sizeof info) <= 0 &&
        info.labelOrientation == kLabelModeRotatedFit) {
      const int32_t room = Width(newFrame) / count;
      bool far = false;
      if (info.flags & kLabelInfoFromAxis) {
        AxisRecord axis{}, crossing{};
        int16_t crossingId = 0;
        GetAxisWorkingCopy(labelAxis, &axis);
        const double cross = GetAxisCrossing(labelAxis, false, nullptr, nullptr, &crossingId, &crossing);
        // Whether the labels are on the far side decides which frame edge gives way: the top for
        // far labels, the bottom otherwise.
        far = LabelsOnFarSide(&axis, &info, &crossing, labelAxis, cross);
      } else if (info.flags & kLabelInfoFar) {
        far = true;
      }
      const ObjectRecord* firstLabel = ObjectRecordAt(chartObjects, first);
      const bool ownBox = firstLabel && (firstLabel->flags & kObjOwnTextBox);
      if (!ownBox && room < Height(tallest)) {
        // Labels that no longer fit their share of the width need more height, which the frame
        // gives up. A widest label of 60 by 12 costs 48.
        const int32_t d = Width(widest) - Height(widest);
        if (far) {
          newFrame.top += d;
        } else {
          newFrame.bottom -= d;
          // The old bounds grow with it, since RestackBoxesBelowChart places its rows from their
          // bottom edge.
          oldBounds.bottom += d;
        }
      } else if (ownBox && room > Width(widest)) {
        // The opposite case: labels in their own text boxes that have enough width again give
        // height back. A tallest label 12 wide and 60 high returns 48.
        const int32_t d = Height(tallest) - Width(tallest);
        if (far) {
          newFrame.top -= d;
        } else {
          newFrame.bottom += d;
          oldBounds.bottom -= d;
        }
      }
    }
  }

  // The chart is made current before IsHorizontalChart reads its record 1. A linked chart is
  // rearranged when it is horizontal, an unlinked one in either direction.
  if (SetCurrentChart(chartId) == kStatusOK && !(linked && !IsHorizontalChart()))
    RestackBoxesBelowChart(chartId, &oldBounds, newBounds, &oldFrame, &newFrame);

  // Trimming comes last because the steps above can change either side. The longer side loses half
  // the difference at each end, so 300 by 200 becomes 200 by 200; an odd difference leaves it one
  // unit longer.
  if (square) {
    const int32_t w = Width(newFrame), h = Height(newFrame);
    if (w > h) {
      newFrame.left += (w - h) / 2;
      newFrame.right -= (w - h) / 2;
    } else if (h > w) {
      newFrame.top += (h - w) / 2;
      newFrame.bottom -= (h - w) / 2;
    }
  }

  if (flat) {
    SetCurrentChartId(-1);
    // The save has to come before ResizeChart, which overwrites the frame and boxes that a failed
    // rebuild must get back.
    SaveChartBoxes(port, chartId);
    ResizeChart(port, chartId, &newFrame);
    const bool rebuilt = RegenerateChartNow(port, chartId, false);
    if (!rebuilt) {
      RestoreChartBoxes(port, chartId);
      return 0;
    }
    // The linked partner is regenerated too, by its chart id in the element id field, but not for
    // type 40.
    if (linked && type != kTypeTable) {
      const int16_t linkedId = object.elementId;
      ElementData e{};
      e.port = port;
      e.word = linkedId;
      ChartBaseObjectProc(kObjMsgSelectElement, port, &e);
    }
    return 1;
  }
  // This path works from the old and new bounds and lets the callee place the chart.
  Resize3DChartObject(port, objectList, index, &oldBounds, newBounds);
  RegenerateChartNow(port, chartId, false);
  return 1;
}

// ---- dragging the plot frame ----

void MovePlotFrame(GrafPtr port, int16_t chartId, const LRect* oldRect, const LRect* newRect, bool fromTracker,
                   LRect* frame, LRect* oldFrame) {
  if (SetCurrentChart(chartId) != kStatusOK) return;
  LRect f{};
  // The output rectangles are written after this point, so on an early return they keep what the
  // caller put in them.
  if (GetChartFrame(DocOf(port), chartId, &f) != kStatusOK) return;
  *frame = *oldFrame = f;
  // The stored frame is mapped and not replaced, so oldRect may be another rectangle than the
  // frame. When the two are equal the result is newRect.
  MapLRect(frame, oldRect, newRect);
  StoreChartFrame(DocOf(port), chartId, frame);
  MarkChartDirtyByID(chartId);
  const int16_t type = Record1Type();
  if (type == kTypeMultiplePie) {
    // A mouse drag clears the pie's fit flag, while a change from elsewhere scales the pies.
    if (!fromTracker) ScalePieSize(*oldRect, *newRect);
    else ClearPieFitFlag();
  } else if (type == kTypeTable || type == kTypeTableB) {
    ScaleTableRowsAndColumns(oldRect, newRect);
  }
}

// Shifts each box that exists by the movement of the frame edge it lies beyond. The new frame must
// be stored first, as MovePlotFrame does, because the legend offsets are taken from it.
void MoveBoxesWithPlotFrame(int16_t chartId, const LRect* oldFrame, const LRect* newFrame) {
  if (SetCurrentChart(chartId) != kStatusOK) return;
  for (int16_t box = 1; box <= 3; ++box) {
    LRect r{};
    if (GetChartBoxRect(&r, box) != kStatusOK) continue;
    KeepBoxGap(&r, oldFrame, newFrame);
    SetChartBoxRect(&r, box);
  }
}

int16_t ApplyPlotFrame(GrafPtr port, int16_t chartId, const LRect* oldRect, const LRect* newRect, bool fromTracker) {
  // Both start as zero, so if MovePlotFrame gives up early the boxes see two equal frames and do
  // not move.
  LRect frame{}, oldFrame{};
  MovePlotFrame(port, chartId, oldRect, newRect, fromTracker, &frame, &oldFrame);
  MoveBoxesWithPlotFrame(chartId, &oldFrame, &frame);
  return 1;
}

// Starts a drag when the click is near a handle. The result is 1 when the click is left to the
// caller and 0 when it was dealt with here.
int16_t TrackPlotFrame(GrafPtr port, Handle objectList, int16_t index, LPoint where) {
  if (!objectList || index < 0) return 1;
  const ObjectRecord* at = ObjectRecordAt(objectList, index);
  if (!at) return 1;
  const ObjectRecord object = *at;
  // For a chart object chartPart holds the chart type, so the refusals below need no current
  // chart.
  const int16_t chartId = object.chartId, type = object.chartPart;
  Handle chartObjects = (object.flags & kObjHasSubList) ? FromSlot<char*>(object.data) : nullptr;
  if (type == 37 || type == 31 || type == kTypeTable || type == kTypeTableB) return 1;
  if (type == kTypeMultiplePie) {
    const int16_t i = FindMultiplePieFrameObject(port, chartObjects);
    if (const ObjectRecord* o = i >= 0 ? ObjectRecordAt(chartObjects, i) : nullptr) {
      const LRect b = o->bounds;
      if (IsPointNearPoint(port, where, LPoint{b.top, b.left}) || IsPointNearPoint(port, where, LPoint{b.bottom, b.right}))
        TrackMultiplePieFrame(port, objectList, index, where);
    }
    // Clicks on these types count as handled even when they miss both corners.
    return 0;
  }
  if (type == kTypeSphere || type == kTypeVectorField) {
    if (SetCurrentChart(chartId) == kStatusOK) {
      const int16_t i = FindSizeKeyObject(port, chartObjects);
      if (const ObjectRecord* o = i >= 0 ? ObjectRecordAt(chartObjects, i) : nullptr) {
        const LRect g = o->geometry;
        // These types are reshaped by the lower right corner of their key, not by the plot frame.
        if (IsPointNearPoint(port, where, LPoint{g.bottom, g.right})) TrackKeyBox(port, objectList, index, where);
      }
    }
    return 0;
  }

  // Saved before tracking, so that a failed regeneration after the drag can be undone.
  SaveChartBoxes(port, chartId);
  LRect frame{};
  if (GetChartFrame(DocOf(port), chartId, &frame) != kStatusOK) return 1;
  const bool atTopLeft = IsPointNearPoint(port, where, LPoint{frame.top, frame.left});
  const bool atBottomRight = IsPointNearPoint(port, where, LPoint{frame.bottom, frame.right});
  if (!atTopLeft && !atBottomRight) return 1;

  TrackData td;
  InitTrackData(&td);
  const int16_t keys = GetModifierKeys();
  LPoint start = where;
  // The option key turns off the grid for the starting point here and, through noSnap, for the
  // drag itself.
  if (!(keys & kModifierOption)) SnapPointToGrid(port, &start);
  td.anchor = start;
  td.noSnap = (keys & kModifierOption) ? 1 : 0;
  bool constrained = (keys & kModifierShift) != 0;
  // A schedule is dragged as a line, by the end that was clicked. If the frame is so small that
  // the click is near both ends, the top left one wins.
  if (type == kTypeSchedule) {
    td.element.kind = kKindLine;
    td.element.proc = ObjectProcId(LineObjectProc);
    td.axisState = 3;
    td.corner = atTopLeft ? 4 : 5;
  } else {
    td.element.kind = kKindRect;
    td.element.proc = ObjectProcId(RectObjectProc);
    // The half of the frame that was clicked picks the corner: between 100 and 200, a click at 180
    // gives 3 and one at 120 gives 0.
    td.corner = where.v > (frame.top + frame.bottom) / 2 ? 3 : 0;
    if (type == kTypeVector || type == kTypeVectorMultiples) {
      // A bit in the options of these types forces fixed proportions, as if shift were held.
      uint8_t options[kVectorOptionsSize] = {};
      if (SetCurrentChart(chartId) == kStatusOK &&
          GetChartRecord(kVectorOptionsRecord, 0, 0, options, sizeof options) <= 0 && (GetU32LE(options + 4) & 0x4))
        constrained = true;
    }
  }
  // The frame keeps its proportions: the frame itself is the constraint rectangle.
  if (constrained) td.proportional = 1;
  td.element.geometry = td.element.bounds = frame;
  td.trackedRect = td.previousRect = frame;

  if (TrackShape(port, &td)) {
    LRect newFrame = td.trackedRect;
    // Normalizing would swap the ends of a schedule's line when it is dragged past itself, so that
    // type keeps its rectangle as tracked.
    if (type != kTypeSchedule) NormalizeLRect(&newFrame);
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) w->currentTool = kPlotFrameTool;
    // The settings are copied before the frame changes them; the copy is dropped below whether or
    // not the drag succeeded.
    CacheChartSettingsCopy(chartId);
    ApplyPlotFrame(port, chartId, &frame, &newFrame, true);
    // A zero result means the rebuild failed, and the frame and boxes go back to those saved
    // before the drag.
    if (!SendRegenerate(port, objectList, index, chartId)) {
      ClearToolTracking(port);
      RestoreChartBoxes(port, chartId);
    } else if ((object.flags & kObjLinkedToChart) && type != kTypeTable) {
      // The linked partner follows once this chart has been regenerated.
      SendRegenerate(port, objectList, index, object.elementId);
    }
  }
  ClearChartSettingsCopy();
  return 0;
}

int16_t TrackPlotFrameHandle(GrafPtr port, Handle list, int16_t index, LPoint click) {
  return TrackPlotFrame(port, list, index, click);
}
