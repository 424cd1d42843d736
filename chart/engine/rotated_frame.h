#pragma once
// The frame of an object that may be rotated or skewed (text objects above all): its four
// corners, and the mapping of a text line onto it (direction vectors and drawing origin).
#include <cstdint>

#include "core/page_point_rect.h"

inline constexpr int16_t kFrameKindPlain = 2;
inline constexpr uint8_t kFrameGrowHorizontal = 0x1;
inline constexpr uint8_t kFrameGrowVertical = 0x2;
inline constexpr int32_t kFrameGrowMargin = 512;  // 2 points
inline constexpr uint32_t kObjRotatedFrame = 0x40;

// In memory only. Points in 1/256 point; the vectors and the origin are (horizontal, vertical).
struct RotatedFrame {
  LRect bounds{};
  LPoint corner{};
  LPoint baseEnd{};       // the end of the text's base line
  LPoint characterEnd{};  // the end of the upward edge
  int16_t kind = 0;
  uint8_t growFlags = 0;
  bool ofObject = false;     // the frame belongs to an object
  uint32_t objectFlags = 0;  // that object's flags
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  int32_t baseLineOffset = 0;
  // Outputs.
  LPoint corners[4]{};
  int32_t baseVector[2]{};
  int32_t upVector[2]{};
  int32_t origin[2]{};
};

int16_t FrameCorners(RotatedFrame* frame);
int16_t TextFrameMapping(RotatedFrame* frame);
