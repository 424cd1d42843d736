#pragma once
// The overlay state of one chart as the canvas hands it to the dialogs: the overlay record's
// values with the two secondary-axis boxes and the legends' separation spelled out.
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kOverlaySecondaryValueAxis = 0x1;
inline constexpr uint32_t kOverlaySecondaryCategoryAxis = 0x2;
inline constexpr uint32_t kOverlayAutomaticFirstSeries = 0x4;
inline constexpr uint32_t kOverlaySeparateLegends = 0x8;

struct OverlaySettings {
  uint32_t flags;
  int16_t overlayType;  // 0: no overlay
  int16_t firstSeries;  // 1-based
  int16_t baseType;
  int32_t valueAxisBox;
  int32_t categoryAxisBox;
  int32_t separateLegends;
  uint32_t chartFlags;
};
static_assert(sizeof(OverlaySettings) == 28 && offsetof(OverlaySettings, valueAxisBox) == 12);
