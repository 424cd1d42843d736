#pragma once
// Taking a QuickDraw picture (PICT, version 1 or 2) apart into drawing objects: one forward pass
// over its opcodes with a small graphic state, line segments merged into polylines, shapes, text
// and bitmap pictures made in page coordinates, the result placed as one object or a group.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// What a picture's opcodes read as: 0 done, 1 not (a damaged or unreadable picture, no memory
// for the reader, or no object made), -108 no room for the result.
inline constexpr int16_t kPictNoRoom = -108;

// The frame mapping of a header record {version, hRes, vRes (16.16), source rect}.
struct PictHeader {
  int32_t version = 0;
  int32_t hRes = 0;
  int32_t vRes = 0;
  Rect source{};
};

struct PictMapping {
  int32_t srcLeft = 0, srcTop = 0, srcWidth = 1, srcHeight = 1;
  int32_t dstLeft = 0, dstTop = 0, dstWidth = 1, dstHeight = 1;
  int32_t vResolution = 72;
  LRect clip{};
};

// Sets the mapping (and its clip, the destination) from the header; 1 with the mapping as it
// was when the header cannot be mapped. destRect nil: one inch into the page at the header's
// resolution, staggered for repeated pastes.
int16_t SetPictFrameMapping(GrafPtr port, const PictHeader& header, const LRect* destRect,
                            PictMapping* mapping);
// Picture point and distance mapping, in 64 bits, saturated to 32.
int32_t PictMapH(const PictMapping& m, int32_t h);
int32_t PictMapV(const PictMapping& m, int32_t v);
int32_t PictMapDH(const PictMapping& m, int32_t dh);
int32_t PictMapDV(const PictMapping& m, int32_t dv);

// The program pattern nearest an 8-byte QuickDraw pattern (2 to 63, 32 when none is nearer than
// half the bits); *inverse set when the colours must be exchanged, untouched when none matched.
int16_t MatchPictPattern(const uint8_t pattern[8], bool* inverse);

// The document colour index of a classic QuickDraw colour constant; other values give black,
// or white when background is asked.
int16_t PictClassicColorIndex(GrafPtr port, int32_t color, bool background);

// Runs the opcodes of the picture's bytes into the object list.
int16_t InterpretPictBytes(GrafPtr port, const uint8_t* bytes, int32_t size, Handle objectList,
                           const LRect* destRect);
int16_t InterpretPict(GrafPtr port, PicHandle picture, Handle objectList, const LRect* destRect);
// The objects of the picture placed in the port's list, selected: one object, or a group of
// them. destRect nil: one inch into the page.
int16_t ConvertPictToObjects(GrafPtr port, PicHandle picture, const LRect* destRect);
