#pragma once
// PostScript sent straight to a printer while a print job runs: the pass-through job, and the
// clip paths that shape objects send as PostScript picture comments. This system has no raw
// PostScript road to a printer, so unless a printer escape procedure is installed no job
// opens and pages print through the device context.
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Raised by the print strategy while a pass-through job is open.
extern int16_t QDToPSPrinter;
// -1: picture comments of PostScript are not sent.
extern int16_t gPicCommentSuppress;

namespace pwoutput {

inline constexpr int16_t kPicPostScriptBegin = 196;  // without save
inline constexpr int16_t kPicPostScriptHandle = 192;
inline constexpr int16_t kPicPostScriptEnd = 191;
inline constexpr int32_t kQueryEscapeSupport = 8;
inline constexpr int32_t kClipTextBlock = 2048;

// 1 when the printer of dc takes PostScript through the pass-through escape.
int16_t IsPostScriptPrinter(HDC dc);
// 1 when the job is open: the emits then go to the printer.
int16_t OpenPrinterPostScriptJob(HDC dc, int16_t grayOutput);
// 1 when a job was open and its finish succeeded.
int16_t ClosePrinterPostScriptJob();

// Defines the corner names PW&LEFT, PW&TOP, PW&RIGHT and PW&BOTTOM for rect and selects clip;
// answers the clip that was in force, which the caller restores.
RgnHandle CaptureCornerPositions(const Rect* rect, RgnHandle clip);
// One PostScript text as picture comments; nothing while gPicCommentSuppress is -1.
void SendPSPicComment(const char* text);

// Clip-path texts over the corner names, the caller's to dispose; nil when out of memory. The
// arc's angles in degrees. The record may lie in a list: it is read before anything allocates.
Handle BuildArcClipPS(GrafPtr port, const ObjectRecord* record, int16_t startAngle, int16_t sweep);
Handle BuildRoundRectClipPS(GrafPtr port, const ObjectRecord* record);
Handle BuildRectClipPS(GrafPtr port, const ObjectRecord* record);

// One picture comment without data, where the picture comments go.
void PSPicComment(int16_t kind);

// Where the picture comments go: pwml_PicComment unless a test installs its own. The previous.
using PicCommentProc = void (*)(int16_t kind, int16_t dataSize, Handle data);
PicCommentProc SetPSPicCommentProc(PicCommentProc proc);

}  // namespace pwoutput
