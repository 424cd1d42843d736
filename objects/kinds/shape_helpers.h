#pragma once
// Small pieces every shape kind's message handlers share.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"

namespace pwkinds {

inline ObjectAttributes AttributesOf(const ObjectRecord* r) {
  ObjectAttributes a;
  std::memcpy(&a, r->attributes, sizeof a);
  return a;
}

// The record a message names: its own copy when it carries one, else the list's slot.
inline ObjectRecord* ElementRecord(ElementData* e) {
  if (!e) return nullptr;
  if (e->record) return e->record;
  return e->list ? ObjectRecordAt(e->list, e->index) : nullptr;
}

// Neither fill nor frame: the output writes nothing for it.
inline bool NothingToEmit(const ObjectAttributes& a) {
  return a.fillPattern == 1 && a.fillMode == 0 && (a.linePattern == 1 || a.lineWidth == 0);
}

// An operator code that takes one point.
// The element takes the record's attributes, bounds and port for the PostScript and PDF writers.
inline void InitElement(PSElement* el, GrafPtr port, const ObjectRecord* r) {
  std::memcpy(el->attributes, r->attributes, sizeof el->attributes);
  el->bounds = r->bounds;
  el->objectRecord = r;
  el->port = port;
}

inline void Op(int16_t op, PSElement* el, LPoint p) {
  el->point1 = p;
  ShapePSOperator(op, el);
}

// Runs body on a copy of the element's record: what the output does may move the list.
template <class Body>
int16_t OnCopy(ElementData* e, Body body) {
  return OnRecordCopy(e, body);
}

// A point under the rotate message's quarter turns (0 right, 1 left) and flips (2 vertical,
// 3 horizontal) about the centre of ref; other codes leave it.
inline LPoint TurnByCode(LPoint p, const LRect& ref, int16_t code) {
  const double cy = (double(ref.top) + ref.bottom) / 2, cx = (double(ref.left) + ref.right) / 2;
  const double dy = p.v - cy, dx = p.h - cx;
  switch (code) {
    case 0: return LPoint{int32_t(std::lround(cy - dx)), int32_t(std::lround(cx + dy))};
    case 1: return LPoint{int32_t(std::lround(cy + dx)), int32_t(std::lround(cx - dy))};
    case 2: return LPoint{int32_t(std::lround(cy - dy)), p.h};
    case 3: return LPoint{p.v, int32_t(std::lround(cx - dx))};
  }
  return p;
}

}  // namespace pwkinds
