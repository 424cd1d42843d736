// The X-R pair's two sub-charts in the pair's frame: side by side when it is wider than high,
// else one above the other, 20 points apart.
#include <algorithm>
#include <cmath>

#include "chart/axis_record.h"
#include "chart/chart_frame_layout.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_object_info.h"
#include "chart/chart_object_kinds.h"
#include "chart/chart_objects.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/data_params.h"
#include "chart/tick_labels.h"
#include "chart/types/qc_charts.h"
#include "core/current_records.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kHalfGap = 2560;

int32_t Width(const LRect& r) { return r.right - r.left; }
int32_t Height(const LRect& r) { return r.bottom - r.top; }

// Moves each edge of the frame by the distance between that edge of the room and of the bounds.
LRect Fit(const LRect& frame, const LRect& bounds, const LRect& room) {
  return LRect{frame.top + (room.top - bounds.top), frame.left + (room.left - bounds.left),
               frame.bottom + (room.bottom - bounds.bottom), frame.right + (room.right - bounds.right)};
}

constexpr int16_t kCategoryAxis = 3;
constexpr int16_t kAutomaticPlacement = 5;
constexpr uint32_t kChartFlagHorizontal = 0x20;

// A label centred on its category that needs more than one category's share reaches past the
// frame's edge by half its width less the room the frame leaves it there; what reaches beyond
// the room's edge is the overhang, and that side of the frame moves in by it. The labels are
// measured at the frame the fit gave, once: narrowing gives each category less room again, but
// the automatic placement re-places labels that then overlap when the chart is rebuilt.
void NarrowForCategoryLabels(LRect* frame, const LRect& room, const QCCategoryLabels* labels) {
  if (!labels || labels->span <= 0) return;
  const int32_t width = Width(*frame);
  const double share = width / labels->span;
  double left = 0, right = 0;
  for (const QCCategoryLabels::Label& l : labels->labels) {
    if (l.width <= share) continue;
    const double centre = frame->left + l.at * width;
    left = std::max(left, room.left - (centre - l.width / 2.0));
    right = std::max(right, centre + l.width / 2.0 - room.right);
  }
  const int32_t moveLeft = int32_t(std::ceil(left)), moveRight = int32_t(std::ceil(right));
  // A frame the labels would close keeps the fit's width.
  if (moveLeft + moveRight >= width) return;
  frame->left += moveLeft;
  frame->right -= moveRight;
}

LRect FitWithLabels(const LRect& frame, const LRect& bounds, const LRect& room, const QCCategoryLabels* labels) {
  LRect fitted = Fit(frame, bounds, room);
  NarrowForCategoryLabels(&fitted, room, labels);
  return fitted;
}

struct SubChart {
  int16_t index = -1;
  int16_t chartId = 0;
  LRect frame{}, bounds{};
  QCCategoryLabels labels;
};

// The sub-chart's labels, read with it current and the pair's current-chart state kept.
QCCategoryLabels ReadSubChartLabels(Handle list, const SubChart& sub) {
  const ObjectRecord* o = ObjectRecordAt(list, sub.index);
  Handle objects = (o && (o->flags & kObjHasSubList)) ? FromSlot<char*>(o->data) : nullptr;
  if (!objects) return {};
  const CurrentChartState saved = CurrentChart();
  const int16_t savedId = GetCurrentChartId();
  QCCategoryLabels labels;
  if (SetCurrentChart(sub.chartId) == kStatusOK && ReadChartRecord1() == kStatusOK)
    labels = ReadQCCategoryLabels(objects, sub.frame);
  SetCurrentChartId(savedId);
  CurrentChart() = saved;
  return labels;
}

// One sub-chart rebuilt in its new frame into a new list of its own, with the current chart's
// state kept around the nested build.
PWStatus RebuildSubChart(GrafPtr port, Handle list, const SubChart& sub, const LRect& frame, int16_t pairId) {
  const CurrentChartState saved = CurrentChart();
  const int16_t savedId = GetCurrentChartId();
  PWStatus status = ResizeChart(port, sub.chartId, &frame);
  Handle newList = nullptr;
  if (status == kStatusOK && NewChartObjectList(&newList, 1) != 0) status = kStatusChartNoBlock;
  if (status == kStatusOK) {
    ElementData e{};
    ChartEntry entry{};
    e.port = port;
    e.list = newList;
    e.word = sub.chartId;
    SetChartEntryOf(&e, &entry);
    status = ChartBaseObjectProc(kObjMsgRegenerate, port, &e);
    newList = e.list;
    (void)ReleasePointListPool();
  }
  SetCurrentChartId(savedId);
  CurrentChart() = saved;
  if (status != kStatusOK) {
    if (newList) {
      ElementData d{};
      d.port = port;
      d.list = newList;
      ChartObjectProc(kObjMsgDisposeChartMembers, port, &d);
    }
    return status;
  }
  ObjectRecord* o = ObjectRecordAt(list, sub.index);
  Handle oldList = (o->flags & kObjHasSubList) ? FromSlot<char*>(o->data) : nullptr;
  if (oldList && oldList != newList) {
    ElementData d{};
    d.port = port;
    d.list = oldList;
    ChartObjectProc(kObjMsgDisposeChartMembers, port, &d);
  }
  LRect bounds = frame;
  LRect selection{};
  if (GetSelectionBounds(port, newList, &selection, 0, nullptr) >= 0) UnionLRect(&selection, &bounds);
  o = ObjectRecordAt(list, sub.index);
  o->bounds = o->geometry = bounds;
  o->data = ToSlot(newList);
  o->flags |= kObjHasSubList;
  if (PWStatus s = CreateChartObjectInfo(sub.chartId, sub.index, list, newList); s > 0) return s;
  if (ChartObjectInfo* info = GetChartObjectInfoPtr(sub.chartId)) info->masterId = pairId;
  return kStatusOK;
}

}  // namespace

QCCategoryLabels ReadQCCategoryLabels(Handle objectList, const LRect& frame) {
  QCCategoryLabels out;
  if (!objectList || Width(frame) <= 0 || (CurrentChartFlagsWord() & kChartFlagHorizontal)) return out;
  AxisLabelInfo info{};
  if (GetChartRecord(kAxisLabelInfoRecordId, kCategoryAxis, 0, &info, sizeof info) > 0) return out;
  if (info.labelOrientation != kAutomaticPlacement || (info.flags & kLabelTicksHidden)) return out;
  AxisRecord axis{};
  if (!AxisPresent(GetAxisWorkingCopy(kCategoryAxis, &axis))) return out;
  const double span = std::fabs(axis.endValue - axis.startValue);
  if (!(span > 0)) return out;
  for (int16_t i = ObjectListHeaderOf(objectList)->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(objectList, i);
    if (r->kind != kKindFreeSlot && r->elementId == kCategoryLabelRecordId && r->chartId == kCategoryAxis) {
      const double centre = (double(r->bounds.left) + r->bounds.right) / 2;
      out.labels.push_back({(centre - frame.left) / Width(frame), r->bounds.right - r->bounds.left});
    }
    i = r->next;
  }
  if (!out.labels.empty()) out.span = span;
  return out;
}

void LayOutQCPair(const LRect& F, const LRect& f1, const LRect& b1, const LRect& f2, const LRect& b2,
                  bool simple, LRect* n1, LRect* n2, const QCCategoryLabels* l1, const QCCategoryLabels* l2) {
  const bool sideBySide = Height(F) < Width(F);
  if (simple && !sideBySide) {
    const int32_t h = (Height(F) - (b1.bottom - f1.bottom) - (f2.top - b2.top)) / 2;
    *n1 = LRect{F.top, f1.left, F.top + h - kHalfGap, f1.right};
    *n2 = LRect{F.bottom - h + kHalfGap, f2.left, F.bottom, f2.right};
  } else if (simple) {
    const int32_t w = (Width(F) - (b1.right - f1.right) - (f2.left - b2.left)) / 2;
    *n1 = LRect{F.top, F.left, F.bottom, F.left + w - kHalfGap};
    *n2 = LRect{F.top, F.right - w + kHalfGap, F.bottom, F.right};
  } else if (!sideBySide) {
    const int32_t middle = F.top + Height(F) / 2;
    *n1 = FitWithLabels(f1, b1, LRect{F.top, F.left, middle, F.right}, l1);
    *n2 = FitWithLabels(f2, b2, LRect{middle, F.left, F.bottom, F.right}, l2);
    const int32_t t = (Height(*n1) + Height(*n2)) / 2;
    n1->bottom = n1->top + t - kHalfGap;
    n2->top = n2->bottom - t + kHalfGap;
    // Their plot frames line up.
    const int32_t left = std::max(n1->left, n2->left);
    const int32_t width = std::min(Width(*n1), Width(*n2));
    n1->left = n2->left = left;
    n1->right = n2->right = left + width;
  } else {
    const int32_t middle = F.left + Width(F) / 2;
    *n1 = FitWithLabels(f1, b1, LRect{F.top, F.left, F.bottom, middle - kHalfGap}, l1);
    *n2 = FitWithLabels(f2, b2, LRect{F.top, middle + kHalfGap, F.bottom, F.right}, l2);
  }
}

PWStatus ResizeQCChart(GrafPtr port, int16_t resizeFlags) {
  CurrentChartState& cc = CurrentChart();
  Handle list = cc.objectList;
  const ObjectListHeader* header = list ? ObjectListHeaderOf(list) : nullptr;
  if (!header) return 0;
  SubChart subs[2];
  int16_t i = header->head;
  for (SubChart& s : subs) {
    const ObjectRecord* r = i >= 0 ? ObjectRecordAt(list, i) : nullptr;
    if (!r) return 0;
    s.index = i;
    s.chartId = r->chartId;
    s.bounds = r->bounds;
    i = r->next;
  }
  for (SubChart& s : subs) {
    if (s.chartId < 1) return 0;
    ChartObjectInfo info{};
    if (!GetChartObjectInfo(s.chartId, &info)) return 0;
    s.frame = info.frame;
  }
  const LRect F = cc.entry.frame;
  const int16_t pairId = GetCurrentChartId();
  const bool simple = (resizeFlags & kQCResizeSimpleSplit) != 0;
  if (!simple)
    for (SubChart& s : subs) s.labels = ReadSubChartLabels(list, s);
  LRect frames[2];
  LayOutQCPair(F, subs[0].frame, subs[0].bounds, subs[1].frame, subs[1].bounds, simple, &frames[0], &frames[1],
               &subs[0].labels, &subs[1].labels);
  for (int k = 0; k < 2; ++k) {
    // The resize slot reads any answer but 0 as done: a failed rebuild answers 0.
    if (RebuildSubChart(port, list, subs[k], frames[k], pairId) != kStatusOK) return 0;
  }
  return 1;
}
