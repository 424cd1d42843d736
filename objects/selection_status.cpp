/*
 * Answers what a page's selection is and how large it is, each packed into one 32-bit value.
 * SelectionNotifyValue copies the port's selection record, then hands it to NameValue or
 * SizeValue. SizeValue finds one rectangle, from the page's list, the chart's list or a chart's
 * own sub-list, and PackedSizeInUnits converts its sides to the window's display unit. Nothing
 * here changes the selection.
 */
#include "objects/selection_status.h"

#include <algorithm>
#include <cmath>

#include "model/dirty_units.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kNothing = -1;
constexpr int16_t kSeveral = 255;

// Both words pass through uint16_t, so a negative low word cannot spill its sign into the high
// word: Pack(-1, -1) is 0xFFFFFFFF and Pack(255, 255) is 0x00FF00FF.
int32_t Pack(int16_t high, int16_t low) { return int32_t((uint32_t(uint16_t(high)) << 16) | uint16_t(low)); }

bool IsNamedChartKind(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples;
}

// False for a negative index, a missing record or a free slot, and out is then left as it was.
bool BoundsAt(Handle list, int16_t index, LRect* out) {
  const ObjectRecord* r = index >= 0 ? ObjectRecordAt(list, index) : nullptr;
  if (!r || r->kind == kKindFreeSlot) return false;
  *out = r->bounds;
  return true;
}

// A length in page units as hundredths of the display unit; the pane shows up to 655.35 units.
uint16_t Hundredths(int16_t unit, int32_t length) {
  double units = 0;
  InternalToUnits(unit, double(std::max<int32_t>(length, 0)), &units);
  // 8.5 units give 850, while 700 units would give 70000 and are held at 65535 so that the value
  // fits its half of the packed result.
  return uint16_t(std::clamp(std::lround(units * 100.0), 0L, 65535L));
}

int32_t NameValue(GrafPtr port, const SelectionRecord& s) {
  if (s.severalSelected) return Pack(kSeveral, kSeveral);
  const ObjectRecord* r = s.oneSelected ? ObjectRecordAt(GetPortObjectList(port), s.singleIndex) : nullptr;
  if (!r || r->kind == kKindFreeSlot) return Pack(kNothing, kNothing);
  if (IsNamedChartKind(r->kind)) return Pack(int16_t(r->kind), r->chartPart);
  return Pack(int16_t(r->kind), int16_t(r->kind));
}

int32_t SizeValue(GrafPtr port, const SelectionRecord& s, int32_t flags) {
  Handle list = GetPortObjectList(port);
  // A record that names no chart list means the chart stands in the page's own list.
  Handle chartList = pwbytes::FromSlot<char*>(s.chartList);
  if (!chartList) chartList = list;
  const bool chartCurrent = s.chartId != -1 && s.chartIndex >= 0;
  LRect b{};
  bool found = false;
  if (flags & kNotifySizeOfChart) {
    found = chartCurrent && BoundsAt(chartList, s.chartIndex, &b);
  } else if (flags & kNotifySizeOfObject) {
    found = (s.oneSelected || s.severalSelected) && BoundsAt(list, s.singleIndex, &b);
  } else {
    // The current element: the picked element of the current chart, else all of a selection of
    // several (a chart stays current when more objects join it), else the chart, else the one
    // selected object.
    if (chartCurrent && s.elementIndex >= 0) {
      const ObjectRecord* chart = ObjectRecordAt(chartList, s.chartIndex);
      // elementIndex counts within the chart's sub-list, so it must not be looked up in chartList.
      Handle sub = chart && (chart->flags & kObjHasSubList) ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
      found = sub && BoundsAt(sub, s.elementIndex, &b);
    }
    if (!found && s.severalSelected) found = GetSelectionBounds(port, list, &b, 1, nullptr) >= 0;
    if (!found && chartCurrent) found = BoundsAt(chartList, s.chartIndex, &b);
    if (!found && s.oneSelected) found = GetSelectionBounds(port, list, &b, 1, nullptr) >= 0;
  }
  if (!found) return 0;
  return PackedSizeInUnits(port, b.right - b.left, b.bottom - b.top);
}

}  // namespace

int32_t PackedSizeInUnits(GrafPtr port, int32_t width, int32_t height) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  const int16_t unit = w ? int16_t(w->displayUnit) : int16_t(0);
  // A width of 2 units and a height of 1 give 200 in the low word and 100 in the high word,
  // 0x006400C8.
  return int32_t((uint32_t(Hundredths(unit, height)) << 16) | Hundredths(unit, width));
}

int32_t SelectionNotifyValue(GrafPtr port, int16_t kind, int32_t flags) {
  SelectionRecord s{};
  if (!port || !ReadPortSelection(port, &s)) return kind == kNotifySelectionName ? Pack(kNothing, kNothing) : 0;
  switch (kind) {
    case kNotifySelectionName: return NameValue(port, s);
    case kNotifySelectionSize: return SizeValue(port, s, flags);
    default: return 0;
  }
}
