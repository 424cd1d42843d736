#include "chart/types/corner_drag.h"

#include <cstdlib>

#include "chart/types/multiple_pie.h"
#include "chart/types/size_key_ops.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"

namespace {
constexpr int16_t kSizeKeySamplePart = 236;
}  // namespace

PWStatus CommitCornerDrag(const ObjectRecord* element, const LRect* rect, int16_t subId) {
  if (!element || !rect) return kStatusNotFound;
  const int16_t part = int16_t(std::abs(element->elementId));
  LRect r = *rect;
  if (part == kPieFrameRecordId) {
    NormalizeLRect(&r);
    return SetPieSizeFromRect(r);
  }
  if (part != kSizeKeySamplePart || element->chartId != subId) return kStatusNotFound;
  if (element->kind == kKindLine) {
    // The line keeps its direction and its start; only its length follows the mouse.
    const LRect g = element->geometry;
    if (g.top == g.bottom) {
      r.top = r.bottom = g.top;
      r.left = g.left;
      if (r.right < r.left) r.right = r.left;
    } else {
      r.left = r.right = g.left;
      r.top = g.top;
      if (r.bottom < r.top) r.bottom = r.top;
    }
    return SetSizeKeyLine(r);
  }
  NormalizeLRect(&r);
  return SetSizeKeyLengthFromBox(r);
}
