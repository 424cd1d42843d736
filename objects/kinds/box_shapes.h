#pragma once
// The box-shaped kinds: rectangles (kind 5), ovals (kind 4) and rounded rectangles (kind 7),
// each painted once through the page device for the screen (45), PostScript (59) and PDF (127),
// with the path of message 130 that trackers and hit tests share.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct TrackData;

inline constexpr uint32_t kObjFeedbackFlag = 0x4000;
inline constexpr uint32_t kObjLimitedToChartFrame = 0x200000;
inline constexpr uint32_t kObjPaintedInFeedback = 0x1000000;
inline constexpr uint32_t kObjPointEditing = 0x10000;
inline constexpr int16_t kNewRoundRectCorner = 8192;  // 32 points

int16_t OvalObjectProc(int16_t message, GrafPtr port, void* data);
int16_t RoundRectObjectProc(int16_t message, GrafPtr port, void* data);
// The reshape's tracker procedure: 53 follows the mouse's vertical movement into the corner size.
int16_t RoundRectTrackProc(int16_t message, GrafPtr port, void* data);

// An object drawn by the rectangle procedure that carries text (a flattened styled text in its
// data handle), as the text layer sees it: its text rectangle (page units) and
// the angle and flag word of its turned-frame record when it has one.
struct TextRectangleInfo {
  LRect textRect{};
  bool hasFrameRecord = false;
  int16_t angle = 0;
  uint32_t frameFlags = 0;  // bit 0 keeps the PDF outline plain
};
// False when the object carries no text that opens. The text layer installs it at start-up;
// without it every rectangle is a plain one. Returns the procedure replaced.
using TextRectangleProc = bool (*)(GrafPtr port, const ObjectRecord* object, TextRectangleInfo* out);
TextRectangleProc SetTextRectangleProc(TextRectangleProc proc);

// The fill class bits of the attributes (1 nothing, 2 feedback, 4 pattern, 8 gradient, 16
// pictograph).
int16_t BoxFillClass(const uint8_t attributes[32], bool feedback);
bool InFeedback(const ObjectRecord* record);

// Paths of the geometry in the port's device units, at the origin when asked; nil without a
// record. The caller deletes them.
pwgdiplus::GraphicsPath* NewRectPath(GrafPtr port, const ObjectRecord* record, bool atOrigin);
pwgdiplus::GraphicsPath* NewOvalPath(GrafPtr port, const ObjectRecord* record, bool atOrigin);
pwgdiplus::GraphicsPath* NewRoundRectPath(GrafPtr port, const ObjectRecord* record, bool atOrigin);
// The corner size in device pixels: page units times screen dpi over the window's resolution,
// times its zoom (unless 1:1 or 100:100), over 256.
double RoundRectCornerPixels(GrafPtr port, int16_t cornerSize);
// The rounded rectangle's closed figure in pixels, its corners d pixels across.
void AddRoundRectFigure(pwgdiplus::GraphicsPath* path, const pwgdiplus::RectF& rf, float d);
// The PostScript corner: halved to the smaller side when a side is shorter than it.
int32_t LimitedRoundRectCorner(const LRect& geometry, int32_t corner);
