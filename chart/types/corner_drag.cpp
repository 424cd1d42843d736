/*
 * Takes the absolute element id to choose between the pie size and the size key.
 */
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
    // Only the pie frame is normalized; the size key gets the corners as dragged, because its
    // rectangle may stand for a line with a direction.
    NormalizeLRect(&r);
    return SetPieSizeFromRect(r);
  }
  if (part != kSizeKeySamplePart || element->chartId != subId) return kStatusNotFound;
  return SetSizeKeyFromDrag(element->kind == kKindLine, element->geometry, r);
}
