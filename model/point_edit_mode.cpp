/*
 * Holds the mode in one variable; a rejected value still returns the mode in force.
 */
#include "model/point_edit_mode.h"

namespace {
int16_t gPointEditMode = kPointEditNone;
}

int16_t GetObjectPointEditMode() { return gPointEditMode; }

int16_t SetObjectPointEditMode(int16_t mode) {
  const int16_t old = gPointEditMode;
  if (mode >= kPointEditNone && mode <= kPointEditBezier) gPointEditMode = mode;
  return old;
}
