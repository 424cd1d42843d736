#include "views/show_values_fill.h"

#include <cstdlib>
#include <cstring>

#include "chart/chart_text_object.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/chart_text_record.h"
#include "objects/hit_test.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/text_gdip.h"
#include "platform/bytes.h"

namespace {

static_assert(sizeof(ShowValuesRequest) == sizeof(TextOutlineCollector));

// The label last answered: its address names it, the copy is what is drawn.
struct HoveredLabel {
  const void* identity = nullptr;
  ObjectRecord record{};
};

HoveredLabel& Hovered() {
  static HoveredLabel label;
  return label;
}

bool IsChartKind(uint16_t kind) { return kind == kKindChart || kind == kKindChart3D; }

LPoint CentreOf(const LRect& r) { return LPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2}; }

// The hidden label of the part's series whose centre lies on the part: the one of the part's
// point, else the one nearest the mouse (a series drawn as one object has no point of its own).
int16_t LabelOfPart(GrafPtr port, Handle sub, const ObjectRecord& part, LPoint mouse) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, sub, &loop, 1, 0)) return -1;
  int16_t found = -1;
  bool exact = false;
  int64_t nearest = 0;
  do {
    const ObjectRecord* r = loop.record();
    if (r->kind != kKindHiddenChartText || r->chartId != part.chartId) continue;
    const LPoint c = CentreOf(r->geometry);
    if (!LPtInLRect(&part.bounds, c)) continue;
    if (r->chartPart == part.chartPart) {
      found = loop.index;
      exact = true;
      continue;
    }
    const int64_t dv = c.v - mouse.v, dh = c.h - mouse.h;
    const int64_t distance = dv * dv + dh * dh;
    if (found < 0 || distance < nearest) found = loop.index, nearest = distance;
  } while (!exact && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

}  // namespace

void* ChartValueLabelAt(GrafPtr port, LPoint page) {
  Handle list = port ? GetPortObjectList(port) : nullptr;
  if (!list) return nullptr;
  const int16_t chart = FindObjectAt(port, list, page);
  const ObjectRecord* c = chart >= 0 ? ObjectRecordAt(list, chart) : nullptr;
  if (!c || !IsChartKind(c->kind) || !(c->flags & kObjHasSubList)) return nullptr;
  Handle sub = pwbytes::FromSlot<char*>(c->data);
  const int16_t index = sub ? FindObjectAt(port, sub, page) : int16_t(-1);
  const ObjectRecord* found = index >= 0 ? ObjectRecordAt(sub, index) : nullptr;
  if (!found || found->kind == kKindHiddenChartText) return nullptr;
  const ObjectRecord part = *found;
  const int16_t label = LabelOfPart(port, sub, part, page);
  const ObjectRecord* r = label >= 0 ? ObjectRecordAt(sub, label) : nullptr;
  if (!r) return nullptr;
  Hovered().identity = r;
  std::memcpy(&Hovered().record, r, sizeof(ObjectRecord));
  return const_cast<ObjectRecord*>(r);
}

bool FillShowValuesRequest(GrafPtr port, ShowValuesRequest* request) {
  if (!request || !request->element || !request->path) return false;
  // The label's list may have moved since the hover test: its copy is drawn.
  ObjectRecord label;
  const void* source = request->element == Hovered().identity ? &Hovered().record : request->element;
  std::memcpy(&label, source, sizeof label);
  TextOutlineCollector collector{&label, request->path, nullptr};
  const int16_t answer = CallProcIfValid(HiddenChartTextObjectProc, kObjMsgDrawToDevice, port, &collector);
  request->brush = collector.brush;
  return answer != 0 && request->brush;
}
