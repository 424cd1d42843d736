/*
 * Runs the pass-through PostScript job of a printer, and builds the PostScript that shapes send as
 * picture comments. The job keeps its state in one gJobContext, which goes through the driver's
 * open, font collection, finish and close. The clip texts are written in terms of PW&LEFT, PW&TOP,
 * PW&RIGHT and PW&BOTTOM, so CaptureCornerPositions must have sent those definitions before a clip
 * text is used.
 */
#include "output/ps_printer.h"

#include <cstdio>
#include <cstring>

#include "core/core_vars.h"
#include "core/fill_handle.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "draw/page_coords.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/ps_driver.h"
#include "platform/gdi/gdi.h"
#include "toolbox/drawing.h"
#include "toolbox/pictures.h"
#include "toolbox/regions.h"

int16_t QDToPSPrinter = 0;
int16_t gPicCommentSuppress = 0;

namespace pwoutput {
namespace {

constexpr uint32_t kArcKind = 6;

// One job at a time: a port that is not null marks a context still to be closed.
PSContext gJobContext;
PicCommentProc gPicComment = nullptr;

void PicComment(int16_t kind, int16_t size, Handle data) {
  if (gPicComment) gPicComment(kind, size, data);
  else pwml_PicComment(kind, size, data);
}

// The text's characters in h, then picture comment 192 with it.
void CommentText(Handle h, const char* text) {
  const int32_t n = int32_t(std::strlen(text));
  // The handle holds the characters without their ending zero, since the comment carries the
  // length itself.
  pwml_SetHandleSize(h, n);
  if (pwml_MemError() != 0) return;
  std::memcpy(*h, text, size_t(n));
  PicComment(kPicPostScriptHandle, int16_t(n), h);
}

// The flush pushes the move out of GDI's batch before the PostScript that follows asks for
// currentpoint.
void MoveAndFlush(int16_t h, int16_t v) {
  pwml_MoveTo(h, v);
  GdiFlush();
}

bool Append(FillHandleControl* c, const char* text) {
  return AppendFillHandle(c, text, int32_t(std::strlen(text))) == 0;
}

// Text beyond 159 characters is cut off by snprintf.
template <class... Args>
bool AppendF(FillHandleControl* c, const char* format, Args... args) {
  char line[160];
  std::snprintf(line, sizeof line, format, args...);
  return Append(c, line);
}

// The object's rectangle in port pixels: its width and height.
void PixelSize(GrafPtr port, const ObjectRecord* record, int* w, int* h) {
  Rect r{};
  const LRect geometry = record->geometry;
  LRectToRect(port, &geometry, &r, Point{0, 0});
  *w = r.right - r.left;
  *h = r.bottom - r.top;
}

// Starts the buffer with the common opening; false when it cannot be started.
bool Start(FillHandleControl* c) {
  if (!NewFillHandle(c, kClipTextBlock)) return false;
  // The current matrix stays on PostScript's operand stack until the setmatrix at the end of each
  // builder's text. The gsave is not closed by these texts, so the grestore falls to whoever uses
  // them.
  return Append(c, "gsave\r") && Append(c, "matrix currentmatrix newpath\r");
}

// Afterwards one unit is one port pixel, counted from the top left corner: 0 to w across and 0 to
// h down.
void ScaleLines(FillHandleControl* c, int w, int h) {
  Append(c, "PW&LEFT PW&TOP translate\r");
  AppendF(c, "PW&RIGHT PW&LEFT sub %d div\r", w);
  AppendF(c, "PW&BOTTOM PW&TOP sub %d div scale\r", h);
}

// Frees the buffer on failure; on success the trimmed handle passes to the caller.
Handle Finish(FillHandleControl* c, bool ok) {
  if (!ok) {
    DisposeFillHandle(c);
    return nullptr;
  }
  Handle h = TrimFillHandle(c);
  *c = FillHandleControl{};  // the handle is the caller's now
  return h;
}

}  // namespace

void PSPicComment(int16_t kind) { PicComment(kind, 0, nullptr); }

PicCommentProc SetPSPicCommentProc(PicCommentProc proc) {
  const PicCommentProc old = gPicComment;
  gPicComment = proc;
  return old;
}

// Sets gPassThroughEscape as a side effect, even when the answer is 0; opening a job relies on it.
int16_t IsPostScriptPrinter(HDC dc) {
  if (!dc) return 0;
  // The platform answers as the NT family.
  gPassThroughEscape = kPostScriptPassThrough;
  const int32_t escape = gPassThroughEscape;
  return CallPrinterEscape(dc, kQueryEscapeSupport, 4, &escape, nullptr) != 0 ? 1 : 0;
}

// The context's fields are filled after the driver's open and before the fonts are collected, so
// that the collecting step sees them.
int16_t OpenPrinterPostScriptJob(HDC dc, int16_t grayOutput) {
  GrafPtr port = GetCurrentCanvasPort();
  if (!dc || !port || !IsPostScriptPrinter(dc)) return 0;
  gPassThroughDC = dc;
  // A job opened again without its close gives back what the last one held.
  if (gJobContext.port) PSPrinterDriverProc(kDriverClose, gJobContext.port, &gJobContext);
  gJobContext = PSContext{};
  PSPrinterDriverProc(kDriverOpen, port, &gJobContext);
  gJobContext.toBuffer = 0;
  gJobContext.includeBackgrounds = 1;
  gJobContext.fontSource = 1;
  gJobContext.grayOutput = grayOutput;
  PSPrinterDriverProc(kDriverCollectFonts, port, &gJobContext);
  return 1;
}

// Without an open job it answers 0 and leaves the driver alone. The finish result is kept before
// the close, and clearing the port stops the next open from closing this job again.
int16_t ClosePrinterPostScriptJob() {
  const bool hadDC = gPassThroughDC != 0;
  gPassThroughDC = 0;
  gPassThroughEscape = 0;
  if (!hadDC) return 0;
  const int16_t finished = PSPrinterDriverProc(kDriverFinish, gJobContext.port, &gJobContext);
  PSPrinterDriverProc(kDriverClose, gJobContext.port, &gJobContext);
  gJobContext.port = nullptr;
  return finished != 0 ? 1 : 0;
}

RgnHandle CaptureCornerPositions(const Rect* rect, RgnHandle clip) {
  Handle h = pwml_NewHandle(256);
  GdiFlush();
  RgnHandle saved = SaveClipRgn();
  // Even without a rectangle or memory the saved clip is answered, so the caller can restore it in
  // every case.
  if (!rect || !h) {
    if (h) pwml_DisposeHandle(h);
    return saved;
  }
  const Rect r = *rect;
  CommentText(h, "gsave\r");
  MoveAndFlush(r.left, r.top);
  MoveAndFlush(r.right, r.bottom);
  // currentpoint leaves y on top of x, so the vertical name is defined first. The names outlive
  // the later grestore, because that restores the graphics state and not dictionary entries.
  CommentText(h, "currentpoint /PW&BOTTOM exch def /PW&RIGHT exch def\r");
  MoveAndFlush(r.left, r.top);
  CommentText(h, "currentpoint /PW&TOP exch def /PW&LEFT exch def\r");
  SendPSPicComment("grestore\r");
  CommentText(h, "gsave\r");
  if (clip) pwml_SetClip(clip);
  MoveAndFlush(r.left, r.top);
  SendPSPicComment("grestore\r");
  pwml_DisposeHandle(h);
  return saved;
}

// The handle is made before the begin comment goes out, so a lack of memory cannot leave a begin
// without its end.
void SendPSPicComment(const char* text) {
  if (gPicCommentSuppress == -1 || !text) return;
  const int32_t n = int32_t(std::strlen(text));
  Handle h = pwml_NewHandle(n);
  if (!h) return;
  std::memcpy(*h, text, size_t(n));
  PicComment(kPicPostScriptBegin, 0, nullptr);
  PicComment(kPicPostScriptHandle, int16_t(n), h);
  PicComment(kPicPostScriptEnd, 0, nullptr);
  pwml_DisposeHandle(h);
}

// Draws a unit circle about the rectangle's centre, stretched to its half width and half height.
// Angles count from the top edge towards the right, hence the minus 90: start 0 and sweep 90 give
// "-90 0 arc", from the middle of the top to the middle of the right side. Kinds other than the
// arc get the whole ellipse. The matrix is put back after the path is built, which does not move
// the path.
Handle BuildArcClipPS(GrafPtr, const ObjectRecord* record, int16_t startAngle, int16_t sweep) {
  FillHandleControl c;
  if (!record) return nullptr;
  const uint16_t kind = record->kind;  // read before the buffer moves the record's list
  if (!Start(&c)) return Finish(&c, false);
  bool ok = Append(&c, "PW&LEFT PW&RIGHT add 2 div\r") && Append(&c, "PW&TOP PW&BOTTOM add 2 div translate\r") &&
            Append(&c, "PW&RIGHT PW&LEFT sub 2 div\r") && Append(&c, "PW&BOTTOM PW&TOP sub 2 div scale\r");
  if (kind == kArcKind)
    ok = ok && AppendF(&c, "0 0 moveto 0 0 1 %d %d arc 0 0 lineto closepath\r", startAngle - 90,
                       startAngle - 90 + sweep);
  else
    ok = ok && Append(&c, "0 0 moveto 0 0 1 0 360 arc 0 0 lineto closepath\r");
  ok = ok && Append(&c, "setmatrix eoclip\r");
  return Finish(&c, ok);
}

Handle BuildRoundRectClipPS(GrafPtr port, const ObjectRecord* record) {
  FillHandleControl c;
  if (!record) return nullptr;
  int w = 0, h = 0;
  PixelSize(port, record, &w, &h);
  const auto* attributes = reinterpret_cast<const ObjectAttributes*>(record->attributes);
  int16_t corner;
  std::memcpy(&corner, &attributes->cornerSize, sizeof corner);
  // Half the corner size, in pixels, is the radius of the arcs.
  const int d = int(LToPix(port, corner) / 2);
  if (!Start(&c)) return Finish(&c, false);
  ScaleLines(&c, w, h);
  bool ok = AppendF(&c, "%d %d add 2 div %d moveto\r", 0, w, 0);
  // Each row is a corner and then the point the path heads for next, starting from the middle of
  // the top edge. arcto leaves four numbers on the stack, which the four pops remove.
  const int arcs[4][4] = {{w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}, {0, 0, w, 0}};
  for (const auto& a : arcs)
    ok = ok && AppendF(&c, "%d %d %d %d %d arcto 4 { pop } repeat\r", a[0], a[1], a[2], a[3], d);
  ok = ok && Append(&c, "closepath setmatrix eoclip\r");
  return Finish(&c, ok);
}

// The record is measured before the buffer is allocated, as in the round rectangle.
Handle BuildRectClipPS(GrafPtr port, const ObjectRecord* record) {
  FillHandleControl c;
  if (!record) return nullptr;
  int w = 0, h = 0;
  PixelSize(port, record, &w, &h);
  if (!Start(&c)) return Finish(&c, false);
  ScaleLines(&c, w, h);
  bool ok = AppendF(&c, "%d %d moveto ", 0, 0) && AppendF(&c, "%d %d lineto ", 0, h) &&
            AppendF(&c, "%d %d lineto ", w, h) && AppendF(&c, "%d %d lineto ", w, 0) &&
            Append(&c, "closepath setmatrix eoclip\r");
  return Finish(&c, ok);
}

}  // namespace pwoutput
