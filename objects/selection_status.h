#pragma once
// The values the document's status panes are told for a page's selection: what is selected (the
// object's kind, or a chart's kind and type) and how large it is in the window's units.
#include <cstdint>

#include "toolbox/pwml.h"

// Notification kinds the selection answers.
inline constexpr int16_t kNotifySelectionName = 4;
inline constexpr int16_t kNotifySelectionSize = 7;
// Size flags: the current chart, the current object; neither means the current element.
inline constexpr int32_t kNotifySizeOfChart = 0x10;
inline constexpr int32_t kNotifySizeOfObject = 0x20;

// Kind 4: high word and low word -1 with nothing selected, 255 and 255 with several, a chart's
// kind and chart type, else the one object's kind twice. Kind 7: width in the low word and
// height in the high word, each in the port window's display units times 100 (0 with nothing to
// measure). Other kinds answer 0.
int32_t SelectionNotifyValue(GrafPtr port, int16_t kind, int32_t flags);

// A width and height in page units packed as kind 7 packs them, in the port window's display
// units.
int32_t PackedSizeInUnits(GrafPtr port, int32_t width, int32_t height);
