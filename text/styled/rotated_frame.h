#pragma once
// Text frames turned by any angle, as the text procedure and the output keep them: the record in
// an object's stored text built, read back and written, the outline of the turned frame, the
// frame block of the text output, and the text procedure's handling of moves, drags, reshapes
// and resizes of text objects.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "text/styled/object_text.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct TrackData;

// The angle argument of SetRotatedFrame that keeps the stored angle.
inline constexpr int32_t kKeepStoredAngle = 0x8000;
// The object's rotation flags the record parks while the text is edited.
inline constexpr uint32_t kParkedRotationFlags = 0x2 | 0x40 | 0x40000 | 0x80000;

// The frame of a turned text as the PostScript and PDF text output reads it.
struct RotatedOutputFrame {
  LRect bounds;
  LPoint topLeft;
  LPoint topRight;
  LPoint bottomLeft;
  int32_t width;
  int32_t height;
  int32_t closing;  // cleared
};

bool InRotatedFrameMode(const ObjectRecord* object);

// The record kept in the object's stored text (its flattened data handle); false when there is
// none or the text does not hold one whole.
bool StoredRotatedFrameOf(const ObjectRecord* object, RotatedFrameRecord* out);
// Writes the record into the object's stored text: in place when the text has room for it, else
// the text is rebuilt with it and replaces the data handle. False (nothing changed) on failure.
bool WriteStoredRotatedFrame(GrafPtr port, ObjectRecord* object, const RotatedFrameRecord& frame);

// Builds or rebuilds the object's record for the frame and the angle (kKeepStoredAngle keeps the
// stored one). Without a frame the stored frame and centre are mapped from the stored bounds onto
// the object's bounds. Without a record the stored text's record is used and written back into
// it. False when the stored text cannot be read or written.
bool SetRotatedFrame(GrafPtr port, ObjectRecord* object, const LRect* frame, int32_t angle,
                     RotatedFrameRecord* record);

// A new handle of the five corner points (the first again at the end); it becomes the data
// handle of elementCopy, a copy of the object whose reference point is cleared. While no corner
// is dragged the points are mapped from the stored bounds onto the copy's geometry. Nil (and the
// copy untouched) without a stored record or memory.
Handle FrameCornersPolygon(const ObjectRecord* object, ObjectRecord* elementCopy);
// Draws the turned frame's outline through the polygon procedure, in the object's attributes
// without rotation or gradient; 1, or 0 when there is nothing to draw.
int16_t DrawRotatedFrameOutline(GrafPtr port, const ObjectRecord* object);

void RotatedFrameForOutput(const RotatedFrameRecord* record, RotatedOutputFrame* frameBlock);

// The text procedure's messages 70 (move), 72 (set up a drag), 53 (a step of the drag: a dragged
// corner of a turned frame), 73 (resize to the dragged copy) and 74 (map from the track's old
// rectangle to its new one).
int16_t MoveTextObject(GrafPtr port, ReshapeBlock* block);
int16_t BeginTextObjectTrack(GrafPtr port, ReshapeBlock* block);
int16_t TrackTextObjectStep(GrafPtr port, TrackData* td);
int16_t ResizeTextObject(GrafPtr port, ReshapeBlock* block, bool map);

// Ending an edit of a turned text: before the text is closed, a frame turned by other than a
// quarter gets its unturned frame back and a record made only for a quarter turn is dropped;
// what the open record parked is returned (false when it has no record). After closing, the
// parked rotation flags come back and the record, the bounds and the geometry are rebuilt.
bool TakeParkedFrame(ObjectRecord* object, Handle open, RotatedFrameRecord* parked);
void RestoreParkedFrame(GrafPtr port, ObjectRecord* object, const RotatedFrameRecord& parked);

// Installs what the rectangle procedure asks of text rectangles.
void InstallRotatedFrameServices();
