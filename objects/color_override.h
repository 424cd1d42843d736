#pragma once
// The colour that stands in for colour index 1 of lines and fills while text effects are drawn
// (the text colour then); -1 when unset.
#include <cstdint>

extern int16_t gColorOverrideIndex;

// Index 1 replaced by the override when one is set; any other index as it is.
inline int16_t OverriddenColorIndex(int16_t index) {
  return index == 1 && gColorOverrideIndex >= 0 ? gColorOverrideIndex : index;
}
