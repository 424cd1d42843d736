#pragma once
// One registry of live objects behind 32-bit ids: windows, device contexts, GDI objects, movable
// global memory, metafiles and C++ objects whose address a record keeps in a 32-bit field. Ids are
// never reused and never 0, 1, 0xFFFFFFFF or 0xCCCCCCCC. A second table numbers procedures, so
// that a record field can hold a procedure as a 32-bit id.
#include <cstdint>

namespace pwregistry {

enum class Kind : uint16_t {
  None = 0,
  Window,
  DeviceContext,
  Pen,
  Brush,
  Font,
  Bitmap,
  Region,
  Palette,
  GlobalMemory,
  Metafile,
  EnhMetafile,
  Cursor,
  Icon,
  Menu,
  Module,
  Object,  // any other C++ object
};

uint32_t Register(Kind kind, void* object);
// The object of id when it is alive and of that kind, else null.
void* Lookup(uint32_t id, Kind kind);
template <class T>
T* LookupAs(uint32_t id, Kind kind) {
  return static_cast<T*>(Lookup(id, kind));
}
Kind KindOf(uint32_t id);
// Forgets id; the caller owns and deletes the object. False when id was not alive.
bool Unregister(uint32_t id);
// Number of live ids of a kind (all kinds for Kind::None); for leak checks in tests.
uint32_t LiveCount(Kind kind = Kind::None);

using Procedure = void (*)();
// The id of a procedure, the same for the same procedure for the whole run; never 0.
uint32_t ProcedureId(Procedure proc);
template <class F>
uint32_t ProcedureIdOf(F* proc) {
  return ProcedureId(reinterpret_cast<Procedure>(proc));
}
// The procedure of an id, null when unknown.
Procedure ProcedureById(uint32_t id);
template <class F>
F* ProcedureByIdAs(uint32_t id) {
  return reinterpret_cast<F*>(ProcedureById(id));
}

}  // namespace pwregistry
