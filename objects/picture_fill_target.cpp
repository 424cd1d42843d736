/*
 * Walks the port's object list to the first selected object whose kind takes a fill, copies out
 * its attributes when asked, and ends the loop whether or not one was found.
 */
#include "objects/picture_fill_target.h"

#include <cstring>

#include "objects/object_attributes.h"
#include "objects/object_list.h"

namespace {

constexpr uint32_t kSkipLocked = 0x80;

bool TakesFill(uint16_t kind) {
  switch (kind) {
    case kKindBezier: case kKindOval: case kKindRect: case kKindArc: case kKindRoundRect:
    case kKindPolygon: case kKindFreehand: case kKindText: case kKindBulletText:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CanTakePictureFill(GrafPtr port, ObjectAttributes* attributes) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, kSkipLocked)) return false;
  bool found = false;
  do {
    const ObjectRecord* r = loop.record();
    // In a do-while, continue goes to the condition, so a skipped object still advances the loop.
    if (!(r->flags & kObjSelected) || !TakesFill(r->kind)) continue;
    if (attributes) std::memcpy(attributes, r->attributes, sizeof(ObjectAttributes));
    found = true;
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}
