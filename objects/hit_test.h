#pragma once
// Which object of a page lies under a point: the finding loops, the path hit test that answers
// the hit-test message by default, the selection handles drawn in exclusive-or and rotated with
// their object, and the rotation arithmetic the handles, rotated bounds and the rotate message
// share.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Answers of the hit-test message.
inline constexpr int16_t kHitNone = 0;
inline constexpr int16_t kHitOutline = 1;
inline constexpr int16_t kHitInterior = 2;
inline constexpr int16_t kHitFirstPoint = 3;  // 3 + n: the n-th point
inline constexpr int16_t kHitAnyHandle = 7;
// Flag of a record whose handles all answer kHitAnyHandle.
inline constexpr uint32_t kObjAllHandlesSeven = 0x10000;
// Flag of a record while its path is made for a hit test.
inline constexpr uint32_t kObjPathForHit = 0x100000;

// The path block of the make-path message.
struct PathBlock {
  ObjectRecord* record;
  pwgdiplus::GraphicsPath* path;  // out: the caller deletes it
  int16_t flag;                   // 1: the corner at 0,0
};

// The point of a hit test travels in ElementData words 1 (v) and 2 (h).
inline void SetElementPoint(ElementData* e, LPoint p) {
  e->words[1] = p.v;
  e->words[2] = p.h;
}
inline LPoint ElementPoint(const ElementData* e) { return LPoint{e->words[1], e->words[2]}; }

int16_t FindObjectAt(GrafPtr port, Handle list, LPoint pt);
int16_t FindSelectedHandleAt(GrafPtr port, Handle list, LPoint pt);
int16_t HitTestFind(GrafPtr port, ElementData* e);
int16_t HitTestHandles(GrafPtr port, ElementData* e);
int16_t HitTestObjectPath(GrafPtr port, ElementData* e);
pwgdiplus::GraphicsPath* GetObjectPath(GrafPtr port, ObjectRecord* record);
int16_t HitTestPathPoints(const pwgdiplus::GraphicsPath* path, Point pt, uint8_t allSeven);
int16_t HitTestBoundsHandles(GrafPtr port, ObjectRecord* record, Point pt);
// The default of the make-path message: the geometry rectangle in device units.
int16_t MakeDefaultObjectPath(GrafPtr port, PathBlock* block);

// ---- handles, on the port being drawn ----
void DrawHandleAtLPt(LPoint pt, int16_t style);
void DrawLineEndHandles(const LRect* r, int16_t style);
void DrawObjectHandles(const LRect* r, int16_t style, const ObjectRecord* record);
void DrawSegmentMidHandles(Handle segments, int32_t dv, int32_t dh, int16_t style);
void DrawPointHandles(Handle points, int32_t dv, int32_t dh, int16_t unused, int16_t everyThird,
                      int16_t midpoints, const ObjectRecord* record);

// ---- rotation ----
void RotateBoundsRect(const LRect* in, LRect* out, uint16_t code);
void RotatedRectBounds(LRect* r, int16_t angle);
void RotateLPointAbout(LPoint* p, LPoint c, double sine, double cosine, int16_t angle);
LPoint* RotatePoint(LPoint* p, LPoint c, double sine, double cosine, int16_t angle);
bool GetObjectPathBounds(GrafPtr port, ObjectRecord* record, LRect* out);
void PlaceCornerAfterTurn(LPoint* p, LPoint c, const LRect* r, int16_t code);
int16_t KeepAnchorOnRotate(const LRect* oldRect, LRect* newRect, int16_t angle, int16_t anchor);
// The process-wide rotation centre; (0, 0) is unset.
LPoint GetRotationCentre();
void SetRotationCentre(LPoint c);
