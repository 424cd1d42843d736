/*
 * Clears the list, if given, and answers kStatusOutOfMemory for every axis.
 */
#include "chart/engine/date_tick_list_seam.h"

PWStatus BuildDateTickList(const AxisRecord*, Handle* list) {
  if (list) *list = nullptr;
  return kStatusOutOfMemory;
}
