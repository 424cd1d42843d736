#pragma once
// Lines (kind 3) and arrows (kind 29): a straight segment whose geometry rectangle holds its two
// ends unnormalised (top-left the start, bottom-right the end), an arrow with a head at either or
// both ends; drawn to the screen, PostScript and PDF. Also the bounds functions lines share with
// other kinds. LineObjectProc itself is declared with the kind table in objects/object_procs.h.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint32_t kObjArrowAtStart = 0x40000;
inline constexpr uint32_t kObjArrowAtEnd = 0x80000;
// A line of this element draws neither end handles nor the lock image.
inline constexpr int16_t kElementLineWithoutHandles = -228;
// A new arrow's head, in whole points.
inline constexpr int16_t kNewArrowHalfWidth = 4;
inline constexpr int16_t kNewArrowLength = 8;

int16_t ArrowObjectProc(int16_t message, GrafPtr port, void* data);

// One arrowhead: the closed figure wing 1, wing 2, tip, wing 1; the line ends at the base.
struct ArrowHead {
  LPoint wing1;
  LPoint wing2;
  LPoint tip;
  LPoint base;
};
// The head at tip of a line from other; length and halfWidth in page units. False for a line of
// length 0, which has no direction.
bool MakeArrowHead(LPoint tip, LPoint other, int32_t length, int32_t halfWidth, ArrowHead* out);
// The arrowhead fields of an attribute block, in whole points: bytes 16-17 the length, 18-19 the
// half-width.
int16_t ArrowLengthOf(const uint8_t attributes[32]);
int16_t ArrowHalfWidthOf(const uint8_t attributes[32]);

// The drawn bounds become the normalised geometry; answers them.
LRect ResetObjectBounds(Handle list, int16_t index);
// The drawn bounds from the ends; an arrow's grown on every side by its line width and its larger
// arrowhead field.
void ComputeLineBounds(ObjectRecord* record);
void UpdateLineBounds(Handle list, int16_t index);
