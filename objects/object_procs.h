#pragma once
// Object messages: every kind's behaviour is one message procedure over a more general one, the
// chains ending in BaseObjectProc. Records hold the procedure's id (platform/registry), so a
// procedure never survives storage and is reinstalled from the kind.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

using ObjectProc = int16_t (*)(int16_t message, GrafPtr port, void* data);

// The parameter block of object messages; zeroed by its sender. It never leaves memory.
struct ElementData {
  GrafPtr port;
  Handle list;
  ObjectProc proc;
  ObjectRecord* record;  // valid while the list is locked
  int16_t index;
  int16_t word;          // rotation code for 75, answer flag for 55
  int32_t words[7];      // hit tests: the point in words 1-2; rotate: the reference LRect in 3-6
};

// The attribute-change block of messages 57 and 27 (28 fills the block).
struct AttributeChangeBlock {
  int16_t invalidate;
  ObjectRecord* record;
  uint32_t mask;
  uint8_t block[32];  // ObjectAttributes or TextStyle
};

// The reshape block of messages 70, 72, 73, 74 and 125 (125: a resolution in the click's place).
struct ReshapeBlock {
  void* track;  // TrackData
  Handle list;
  int16_t index;
  LPoint click;
};

struct TrackData;
// Maps the record's bounds from the track's previous rectangle onto its tracked one, normalised.
void MapBoundsToTrack(ObjectRecord* r, const TrackData* td);

// The invalidate block of message 132.
struct InvalidateBlock {
  ObjectRecord* record;
  LRect rect;
};

// The freed-heap fill: a procedure slot holding it was never set.
inline constexpr uint32_t kFreedProcFill = 0xFEEEFEEEu;

uint32_t ObjectProcId(ObjectProc proc);          // 0 for nil
ObjectProc ObjectProcById(uint32_t id);          // nil for 0, the freed fill or an unknown id
int16_t CallProcIfValid(ObjectProc proc, int16_t message, GrafPtr port, void* data);
int16_t CallProcIfValid(uint32_t procId, int16_t message, GrafPtr port, void* data);

int16_t BaseObjectProc(int16_t message, GrafPtr port, void* data);

// Kind procedures of the table; the rectangle's is in objects/kinds/box_shapes.cpp, the kinds
// not in the table register theirs.
int16_t RectObjectProc(int16_t message, GrafPtr port, void* data);
int16_t LineObjectProc(int16_t message, GrafPtr port, void* data);
int16_t GroupObjectProc(int16_t message, GrafPtr port, void* data);
int16_t TextElementProc(int16_t message, GrafPtr port, void* data);
// The text layer's handling of text objects, installed at start-up; TextElementProc hands every
// message to it. Nil keeps the font walk of the first run's style only. The previous one.
ObjectProc SetTextElementHandler(ObjectProc handler);
// The chart placeholder's, in objects/kinds/empty_chart.cpp.
int16_t EmptyChartObjectProc(int16_t message, GrafPtr port, void* data);
// The placed bitmap image's (kind 79), in objects/kinds/gdiplus_image.cpp.
int16_t GdiplusImageObjectProc(int16_t message, GrafPtr port, void* data);

// The procedure of a stored kind code; nil for 1, 30, codes outside the table and kinds whose
// procedure is not registered yet. Breaks into the debugger hook for unknown codes while debug
// checks are on.
bool ProcFromCode(int16_t code, ObjectProc* out);
// Installs (or with nil removes) the procedure of a kind of the table; false for other codes.
bool RegisterObjectKindProc(int16_t kind, ObjectProc proc);
void ResetObjectKindProcs();
// The first kind whose procedure it is; -1 for none.
int16_t KindOfProc(ObjectProc proc);
// The text element procedure, or the bullet text's, which hands it every message it does not
// handle itself: the procedures of the objects the text tool edits.
bool IsTextElementFamilyProc(ObjectProc proc);
int16_t GetObjectKindNameID(int16_t kind);

void SetObjectDebugChecks(bool on);
bool GetObjectDebugChecks();

// Sends message to the record's procedure with a fresh ElementData for (list, index).
int16_t SendObjectMessage(GrafPtr port, Handle list, int16_t index, int16_t message);
