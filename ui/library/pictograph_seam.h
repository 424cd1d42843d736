#pragma once
// The pictograph commands a library item can feed, until their own code lands: the port's
// pictograph options, the mode of the current chart's selected element, and applying a list of
// objects as the pictograph of an element, of the current chart or of the selection. Without
// procedures every answer is 0, so no item is taken as a pictograph; a test installs its own.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int32_t kPictographOptionsSize = 32;

struct PictographProcs {
  int16_t (*getOptions)(GrafPtr port, uint8_t options[kPictographOptionsSize], int16_t* flags) = nullptr;
  int16_t (*currentChart)(GrafPtr port, bool* stacked) = nullptr;  // the chart id, -1 for none
  int16_t (*selectionTakesPictograph)(GrafPtr port) = nullptr;
  int16_t (*modeOfSelection)(GrafPtr port, uint8_t options[kPictographOptionsSize], int16_t* mode) = nullptr;
  int16_t (*elementField)(GrafPtr port) = nullptr;  // the selection record's element field
  int16_t (*applyToElement)(GrafPtr port, Handle list, const uint8_t* options, int16_t mode) = nullptr;
  int16_t (*applyToChart)(GrafPtr port, int16_t chartId, Handle list, const uint8_t* options, int16_t mode) = nullptr;
  int16_t (*applyToSelection)(GrafPtr port, Handle list, const uint8_t* options) = nullptr;
};
PictographProcs SetPictographProcs_seam(const PictographProcs& procs);  // the ones replaced
const PictographProcs& GetPictographProcs_seam();
