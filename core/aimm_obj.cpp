/*
 * Implements an inert object: its hook answers 0 and its filter request 1.
 */
#include "core/aimm_obj.h"

AIMMObj::AIMMObj() = default;

AIMMObj::~AIMMObj() = default;

int32_t AIMMObj::WindowMessageHook() { return 0; }

int32_t AIMMObj::FilterClientWindows(uint32_t window, int32_t enable) {
  (void)window, (void)enable;
  return 1;
}
