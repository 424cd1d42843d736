/*
 * Derives the corners and bounds of a frame turned by any angle, and opens an object's flattened
 * text as a record and closes it again. ComputeRotatedFrame turns the corners with RotatePoint;
 * MapRotatedFrame runs it on a mapped frame, and ReshapedFrame undoes the same turn to find the
 * frame a dragged corner asks for. OpenObjectText and CloseStyledText are a pair: what the first
 * adds to the text's rectangles when placing them, the second takes off, so both need the same
 * frame corner and inset.
 */
#include "text/styled/object_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/numeric_helpers.h"
#include "core/utilities.h"
#include "objects/element_text_rect.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/rotate_point.h"
#include "text/styled/styled_text.h"

namespace {

// Element ids whose text, when opened without placing, takes its right edge from the width of the
// object's bounds instead of the stored one.
constexpr int16_t kChartTextElements[] = {169, -163, -166, -233};

LRect Normalised(LRect r) {
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

}  // namespace

RotatedFrameRecord ReadRotatedFrame(const uint8_t bytes[120]) {
  RotatedFrameRecord r;
  std::memcpy(&r, bytes, sizeof r);
  return r;
}

void WriteRotatedFrame(const RotatedFrameRecord& record, uint8_t bytes[120]) {
  std::memcpy(bytes, &record, sizeof record);
}

// Works on a copy of the record, so the flags, the dragged corner and a centre already set carry
// over into the result.
RotatedFrameRecord* ComputeRotatedFrame(const LRect& frame, int16_t angle, RotatedFrameRecord* record) {
  if (!record) return record;
  RotatedFrameRecord r = *record;
  // No angle has both sine and cosine zero, so that pair marks a record not yet computed.
  if (angle != r.angle || (r.sine == 0 && r.cosine == 0)) {
    const double radians = double(angle) * M_PI / 180.0;
    r.sine = SinClean(radians);
    r.cosine = CosClean(radians);
  }
  // Once filled, the centre stays through later calls, so whoever moves the frame must move the
  // centre too. A frame from (0, 0) to bottom 4000, right 8000 gets v 2000, h 4000.
  if (r.centre.v == 0 && r.centre.h == 0)
    r.centre = LPoint{(frame.bottom - frame.top) / 2 + frame.top, (frame.right - frame.left) / 2 + frame.left};
  const LPoint corners[4] = {{frame.top, frame.left},
                             {frame.top, frame.right},
                             {frame.bottom, frame.right},
                             {frame.bottom, frame.left}};
  // Starts inside out, so the first turned corner sets all four sides.
  LRect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int i = 0; i < 4; ++i) {
    LPoint p = corners[i];
    // The angle 0 makes RotatePoint use the sine and cosine passed in.
    RotatePoint(&p, r.centre, r.sine, r.cosine, 0);
    r.corners[i] = p;
    bounds.top = std::min(bounds.top, p.v);
    bounds.left = std::min(bounds.left, p.h);
    bounds.bottom = std::max(bounds.bottom, p.v);
    bounds.right = std::max(bounds.right, p.h);
  }
  r.frame = frame;
  r.angle = angle;
  r.bounds = bounds;
  r.width = frame.right - frame.left;
  r.height = frame.bottom - frame.top;
  *record = r;
  return record;
}

bool MapRotatedFrame(Handle recordHandle, const LRect& from, const LRect& to) {
  if (!IsValidHandle(recordHandle) || pwml_GetHandleSize(recordHandle) < int32_t(sizeof(RotatedFrameRecord)))
    return false;
  RotatedFrameRecord r = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*recordHandle));
  LRect frame = r.frame;
  MapLRect(&frame, &from, &to);
  MapLPt(&r.centre, &from, &to);
  ComputeRotatedFrame(frame, r.angle, &r);
  WriteRotatedFrame(r, reinterpret_cast<uint8_t*>(*recordHandle));
  return true;
}

int32_t NearestCorner(LPoint point, const LPoint* corners, int32_t count) {
  if (!corners) return -1;
  int32_t best = -1;
  int64_t bestDistance = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Widened before subtracting, as the difference of two 32-bit coordinates can overflow 32
    // bits.
    const int64_t dh = int64_t(corners[i].h) - point.h, dv = int64_t(corners[i].v) - point.v;
    if (std::llabs(dh) > kCornerReach || std::llabs(dv) > kCornerReach) continue;
    const int64_t d = dh * dh + dv * dv;
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

LRect ReshapedFrame(const RotatedFrameRecord& record, LPoint mouse) {
  LPoint p = mouse;
  // The negated sine turns the mouse back, so it can be compared with the unturned frame's sides.
  RotatePoint(&p, record.centre, -record.sine, record.cosine, 0);
  LRect f = record.frame;
  const int16_t corner = record.draggedCorner;
  if (corner == 2 || corner == 3) f.bottom = p.v;
  if (corner == 1 || corner == 2) f.right = p.h;
  if (corner == 0 || corner == 1) f.top = p.v;
  if (corner == 0 || corner == 3) f.left = p.h;
  f = Normalised(f);
  // The side that moved is the one held back.
  if (f.bottom - f.top < kSmallestFrameSide) {
    if (corner == 0 || corner == 1)
      f.top = f.bottom - kSmallestFrameSide;
    else
      f.bottom = f.top + kSmallestFrameSide;
  }
  // With left 0 and right 10000, corner 2 dragged to h 500 gives right 2048, and corner 0 dragged
  // to h 9500 gives left 7952.
  if (f.right - f.left < kSmallestFrameSide) {
    if (corner == 0 || corner == 3)
      f.left = f.right - kSmallestFrameSide;
    else
      f.right = f.left + kSmallestFrameSide;
  }
  return f;
}

Handle OpenObjectText(GrafPtr port, const ObjectRecord* object, bool place) {
  if (!object) return nullptr;
  LRect rect = object->bounds;
  if (place) GetElementTextRect(object, &rect);
  // What is needed of the object is read before the text is unflattened, as that allocates and may
  // move a list the object lies in.
  const int16_t elementId = object->elementId;
  const int32_t inset = object->origin.v;
  Handle data = pwbytes::FromSlot<char*>(object->data);
  if (!IsValidHandle(data)) return nullptr;
  Handle record = UnflattenStyledText(port, data);
  if (!record) return nullptr;
  StyledTextRecord* r = RecordOf(record);
  if (place) {
    rect.top += inset;
    OffsetLRect(&r->boxRect, rect.left, rect.top);
    OffsetLRect(&r->textRect, rect.left, rect.top);
    if (elementId != 0) r->boxRect.right = r->textRect.right = rect.right;
  } else if (std::find(std::begin(kChartTextElements), std::end(kChartTextElements), elementId) !=
             std::end(kChartTextElements)) {
    // An unplaced text stays relative to its frame, so its right edge is a width, not a page
    // coordinate.
    r->boxRect.right = r->textRect.right = rect.right - rect.left;
  }
  return record;
}

Handle CloseStyledText(Handle record, LPoint frameTopLeft, int32_t inset) {
  if (!IsValidHandle(record)) return nullptr;
  StyledTextRecord* r = RecordOf(record);
  // With a frame top of 1000 and an inset of 200, OpenObjectText moved the text down by 1200, and
  // the same 1200 comes off here.
  OffsetLRect(&r->boxRect, -frameTopLeft.h, -(frameTopLeft.v + inset));
  OffsetLRect(&r->textRect, -frameTopLeft.h, -(frameTopLeft.v + inset));
  r->highlightOn = r->caretRectValid = 0;
  r->selStart = r->selEnd = 0;
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  return flat;
}
