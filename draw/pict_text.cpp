/*
 * Holds one set of text callbacks, copied whole when installed; its pointers start out null.
 */
#include "draw/pict_text.h"

namespace {
PictTextServices gServices;
}  // namespace

PictTextServices SetPictTextServices(const PictTextServices& services) {
  const PictTextServices previous = gServices;
  gServices = services;
  return previous;
}

const PictTextServices& GetPictTextServices() { return gServices; }
