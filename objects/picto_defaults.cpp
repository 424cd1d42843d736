/*
 * Keeps a table of picture handles by slot number. Storing into or clearing a slot does not
 * dispose the handle it held; of the table's functions only ReleasePictoDefaults frees what the
 * slots hold.
 */
#include "objects/picto_defaults.h"

#include "core/utilities.h"

namespace {
Handle gPictoDefaults[kPictoDefaultSlots] = {};
}  // namespace

void InitPictoDefaults() {
  for (Handle& h : gPictoDefaults) h = nullptr;
}

void ReleasePictoDefaults() {
  for (Handle& h : gPictoDefaults) {
    if (IsValidHandle(h) && *h) DisposePictureHandle(h);
    h = nullptr;
  }
}

Handle GetPictoDefault(int slot) {
  return slot >= 0 && slot < kPictoDefaultSlots ? gPictoDefaults[slot] : nullptr;
}

void SetPictoDefault(int slot, Handle picture) {
  if (slot >= 0 && slot < kPictoDefaultSlots) gPictoDefaults[slot] = picture;
}

// A picture is one handle; killing it disposes the handle.
void DisposePictureHandle(Handle picture) { DisposeHandleChecked(picture); }
