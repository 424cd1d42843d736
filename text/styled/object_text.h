#pragma once
// The text of a text object: opened from its flattened form onto the page and closed back, and
// the record of a frame turned by any angle, kept as the text's extra data and stored with it.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint32_t kRotatedFrameNoText = 0x1;
inline constexpr uint32_t kRotatedFrameParkedFlags = 0x4;
inline constexpr int32_t kSmallestFrameSide = 2048;
inline constexpr int32_t kCornerReach = 768;

#pragma pack(push, 1)
// Little-endian in documents; read and written through the byte helpers.
struct RotatedFrameRecord {
  LRect frame;            // 0: the unturned frame
  int16_t angle;          // 16: degrees
  int16_t draggedCorner;  // 18: 0-3 (TL, TR, BR, BL), -1 none
  uint32_t flags;         // 20
  double sine;            // 24
  uint8_t reserved32[8];  // 32
  double cosine;          // 40
  uint8_t reserved48[4];  // 48
  LRect bounds;           // 52: of the turned corners
  LPoint corners[4];      // 68: TL, TR, BR, BL turned about the centre
  LPoint centre;          // 100: (0, 0) is the frame's centre
  int32_t width;          // 108
  int32_t height;         // 112
  uint8_t reserved116[4];  // 116
};
#pragma pack(pop)
static_assert(sizeof(RotatedFrameRecord) == 120);
static_assert(offsetof(RotatedFrameRecord, angle) == 16 && offsetof(RotatedFrameRecord, flags) == 20 &&
              offsetof(RotatedFrameRecord, sine) == 24 && offsetof(RotatedFrameRecord, cosine) == 40 &&
              offsetof(RotatedFrameRecord, bounds) == 52 && offsetof(RotatedFrameRecord, corners) == 68 &&
              offsetof(RotatedFrameRecord, centre) == 100 && offsetof(RotatedFrameRecord, width) == 108 &&
              offsetof(RotatedFrameRecord, height) == 112);

// The record as bytes and back (the handle may sit at any alignment).
RotatedFrameRecord ReadRotatedFrame(const uint8_t bytes[120]);
void WriteRotatedFrame(const RotatedFrameRecord& record, uint8_t bytes[120]);

// Fills the record for the frame and the angle; returns it.
RotatedFrameRecord* ComputeRotatedFrame(const LRect& frame, int16_t angle, RotatedFrameRecord* record);
// Maps the frame and centre of the record in the handle from one rectangle to another and
// recomputes it with its angle; false when the handle holds no record.
bool MapRotatedFrame(Handle recordHandle, const LRect& from, const LRect& to);
// The corner nearest the point within kCornerReach on both axes (the first of equal ones), -1
// when none is.
int32_t NearestCorner(LPoint point, const LPoint* corners, int32_t count);
// The unturned frame of a reshape: the dragged corner moved to the point turned back, the frame
// normalised and kept at least kSmallestFrameSide on each side.
LRect ReshapedFrame(const RotatedFrameRecord& record, LPoint mouse);

// A new record of the object's text, placed where the object is on the page when place is set;
// nil on failure.
Handle OpenObjectText(GrafPtr port, const ObjectRecord* object, bool place);
// A new flattened handle of the record, moved back into frame-relative coordinates and with its
// selection cleared; the record is disposed. Nil when memory fails (the record is disposed too).
Handle CloseStyledText(Handle record, LPoint frameTopLeft, int32_t inset);
