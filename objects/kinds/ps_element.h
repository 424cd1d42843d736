#pragma once
// The parameter block of every PostScript operator code, which the object kinds fill and the
// output's operator procedure reads, with the codes and the state bits it carries. It never
// leaves memory, so it holds native pointers.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "platform/win32/fonts.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// ---- operator codes ----
inline constexpr int16_t kPSSetDash = 1000;
inline constexpr int16_t kPSFillGray = 1001;
inline constexpr int16_t kPSPenPattern = 1002;  // stroke gray and dash; 0 without a stroke
inline constexpr int16_t kPSLineJoin = 1003;
inline constexpr int16_t kPSFillColour = 1004;
inline constexpr int16_t kPSColour = 1005;  // the stroke colour
inline constexpr int16_t kPSMiterLimit = 1006;
inline constexpr int16_t kPSLineWidth = 1007;  // 0 for width 0
inline constexpr int16_t kPSMoveTo = 1010;
inline constexpr int16_t kPSLineTo = 1011;
inline constexpr int16_t kPSCurveTo = 1012;
inline constexpr int16_t kPSFill = 1013;
inline constexpr int16_t kPSStroke = 1014;
inline constexpr int16_t kPSFillStroke = 1015;
inline constexpr int16_t kPSNewPath = 1016;
inline constexpr int16_t kPSTextFont = 1017;
inline constexpr int16_t kPSBeginPicture = 1018;
inline constexpr int16_t kPSShowText = 1019;
inline constexpr int16_t kPSEndPicture = 1020;
inline constexpr int16_t kPSPlaceEPS = 1023;
inline constexpr int16_t kPSShowSymbol = 1024;
inline constexpr int16_t kPSShowSmallText = 1025;
inline constexpr int16_t kPSBeginClip = 1026;
inline constexpr int16_t kPSEndClip = 1027;
inline constexpr int16_t kPSUnderline = 1028;
inline constexpr int16_t kPSShowPositioned = 1029;
inline constexpr int16_t kPSTextColour = 1030;
inline constexpr int16_t kPSImage = 1031;
inline constexpr int16_t kPSLineThrough = 1034;

// ---- flags ----
inline constexpr int16_t kPSClosedPath = 0x0001;   // the renderer: "f" and "s" for "F" and "S"
inline constexpr int16_t kPSFillSpot = 0x0002;     // 1004: fill with "fill"
inline constexpr int16_t kPSStrokeSpot = 0x0004;   // 1005: the spot colour right before "stroke"
inline constexpr int16_t kPSFillBlack = 0x0008;    // 1004: the fill overprints
inline constexpr int16_t kPSStrokeBlack = 0x0010;  // 1005: the stroke overprints
inline constexpr int16_t kPSTextSpot = 0x0020;
inline constexpr int16_t kPSTextBlack = 0x0040;

inline constexpr int32_t kPSElementTextSize = 258;
inline constexpr int32_t kPSElementPositions = 256;
inline constexpr int32_t kPSElementTextMax = 255;  // characters a copy takes

// The page-coordinate records are packed; here they are aligned, so that their fields can be
// read by reference.
struct PSElement {
  uint8_t attributes[32];  // ObjectAttributes
  uint8_t textStyle[32];   // TextStyle
  alignas(4) LRect bounds;            // in the output port's coordinates
  int16_t useAltBounds;
  alignas(4) LRect altBounds;
  alignas(4) LPoint point1;
  alignas(4) LPoint point2;
  alignas(4) LPoint point3;
  int32_t operands[6];  // a b c d tx ty in 24.8; 1006 reads the first as a whole number
  int32_t pageHeight;
  char text[kPSElementTextSize];
  int16_t flags;
  Handle epsData;
  int32_t epsOffset;
  uint8_t dashCopy;
  uint8_t dash[7];  // count, then up to six lengths in points
  alignas(4) LRect clipRect;
  int16_t clipFlag;
  int32_t positions[kPSElementPositions];
  int32_t baseline;
  const ObjectRecord* objectRecord;
  GrafPtr port;
  int16_t scaleByZoom;
  uint8_t haveLogFont;
  LOGFONTW logFont;
};

// Copies at most 255 characters of text into the element's text, zero-terminated; the count
// copied. A nil text empties it.
int16_t SetPSElementText(PSElement* element, const char* text);

static_assert(offsetof(PSElement, point1) % 4 == 0 && offsetof(PSElement, clipRect) % 4 == 0 &&
              offsetof(PSElement, bounds) % 4 == 0 && offsetof(PSElement, altBounds) % 4 == 0);
