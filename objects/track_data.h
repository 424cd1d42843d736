#pragma once
// The record of one mouse-tracking loop, a local of every caller and handed to the object
// procedures with their messages, so its fields keep their places: the 32-bit layout with each
// field on its natural boundary (360 bytes). Routines are procedure ids, handles and pointers
// 32-bit slots.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_list.h"

#pragma pack(push, 1)
struct TrackData {
  uint8_t corner;        // 0: the corner of trackedRect that follows the mouse
  uint8_t creating;      // 1
  uint8_t moving;        // 2: the whole rectangle follows the mouse
  uint8_t noSnap;        // 3
  uint8_t square;        // 4
  uint8_t proportional;  // 5
  uint8_t axisState;     // 6
  uint8_t noAxisLock;    // 7
  int16_t option;        // 8
  uint8_t pad10[2];
  ObjectRecord element;        // 12: the object being drawn, reshaped or dragged
  ObjectRecord recordAtStart;  // 144
  LPoint anchor;               // 276
  LPoint current;              // 284
  LRect previousRect;          // 292
  LRect trackedRect;           // 308
  uint32_t dataAtStart;        // 324: handle slot
  uint32_t kindData;           // 328: pointer slot
  uint32_t afterStep;          // 332: procedure ids
  uint32_t leaveTest;          // 336
  uint32_t leaveHandler;       // 340
  uint8_t drawAtStart;         // 344
  uint8_t keepFeedback;        // 345
  uint8_t pad346[2];
  LPoint startPoint;  // 348
  uint32_t feedback;  // 356: procedure id
};
#pragma pack(pop)
static_assert(sizeof(TrackData) == 360);
static_assert(offsetof(TrackData, option) == 8 && offsetof(TrackData, element) == 12 &&
              offsetof(TrackData, recordAtStart) == 144 && offsetof(TrackData, anchor) == 276 &&
              offsetof(TrackData, current) == 284 && offsetof(TrackData, previousRect) == 292 &&
              offsetof(TrackData, trackedRect) == 308 && offsetof(TrackData, dataAtStart) == 324 &&
              offsetof(TrackData, afterStep) == 332 && offsetof(TrackData, drawAtStart) == 344 &&
              offsetof(TrackData, startPoint) == 348 && offsetof(TrackData, feedback) == 356);

// Clears the record and gives its element the default graphic attributes.
void InitTrackData(TrackData* data);
