#pragma once
// Small pieces every shape kind's message handlers share.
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

}  // namespace pwkinds
