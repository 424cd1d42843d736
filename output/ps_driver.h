#pragma once
// The PostScript output driver: the context of one output job, the driver procedures and their
// base operations, the object walks of a page, the emit primitives through which all PostScript
// text leaves the system (to the job's buffer or to a printer through the pass-through escape),
// the paint set-up of a shape and the locale-independent number formatting. One job at a time,
// on the main thread.
#include <cstdint>
#include <string>

#include "core/fill_handle.h"
#include "core/page_point_rect.h"
#include "objects/kinds/ps_element.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// Exported by name and left at 0; nothing reads them.
extern int16_t psOffsetX;
extern int16_t psOffsetY;

namespace pwoutput {

// One output job, in memory only.
struct PSContext {
  GrafPtr port = nullptr;
  int16_t toBuffer = 0;  // 1: the emits append to outputBuffer; 0: they go to the printer
  int16_t message = 0;   // 45, 59 or 127
  int16_t selectedOnly = 0;
  Rect areaRect{};  // port pixels
  int32_t pageHeight = 0;
  int32_t pageWidth = 0;
  alignas(4) LRect areaLRect{};
  alignas(4) LPoint pageOrigin{};
  alignas(4) LRect pageLRect{};
  FillHandleControl outputBuffer;
  int16_t status = 0;  // the job's first error
  void* fileControl = nullptr;
  Handle preview = nullptr;  // a picture, killed at close
  Handle psFontHandle = nullptr;
  int16_t grayOutput = 0;
  int16_t includeBackgrounds = 0;
  Handle fontList = nullptr;  // 8-byte entries
  int16_t fontSource = 0;     // below 0: the fonts of the output's objects
  void* pdfDoc = nullptr;
  void* pdfPage = nullptr;
  // When set, the emits hand the buffer to it each time it holds kOutputWriteThroughBound bytes
  // or more; it writes them out and empties the buffer, so that no job is held whole in memory.
  void (*writeThrough)(PSContext* context) = nullptr;
  void* writeThroughState = nullptr;  // the writer's own, released by the driver that set it
};

using DriverProc = int16_t (*)(int16_t operation, GrafPtr port, PSContext* context);
using PSOperatorProcPtr = int16_t (*)(int16_t code, PSElement* element);

inline constexpr int16_t kDriverOpen = 0;
inline constexpr int16_t kDriverBeginDocument = 1;
inline constexpr int16_t kDriverBeginPage = 2;
inline constexpr int16_t kDriverDrawPage = 3;
inline constexpr int16_t kDriverFinish = 5;
inline constexpr int16_t kDriverClose = 6;
inline constexpr int16_t kDriverWrite = 7;
inline constexpr int16_t kDriverCollectFonts = 8;

inline constexpr int32_t kOutputBufferBlock = 1024;
inline constexpr int32_t kOutputWriteThroughBound = 256 * 1024;
inline constexpr int32_t kPassThroughChunk = 10000;
inline constexpr int32_t kPostScriptPassThrough = 4115;

extern PSContext* gPSContext;
extern GrafPtr gPSPort;
extern PSOperatorProcPtr gPSOperatorProc;
extern int32_t gPassThroughEscape;
extern HDC gPassThroughDC;
// Every character of PostScript strings as an octal escape when set; the system information
// record keeps no such word here, so it lives with the output. Nothing sets it but tests.
extern int16_t gPSEscapeAll;

// ---- drivers ----
int16_t PSOutputProc(int16_t operation, GrafPtr port, PSContext* context);
int16_t PictureDriverProc(int16_t operation, GrafPtr port, PSContext* context);
int16_t PrinterPageDriverProc(int16_t operation, GrafPtr port, PSContext* context);
int16_t PSPrinterDriverProc(int16_t operation, GrafPtr port, PSContext* context);

// ---- object walks: 1 when at least one object was sent. The first object whose writing failed
// (the status it noted, see objects/kinds/write_status.h) ends the walk: its status becomes the
// job's error unless one came before, and the walk answers 0. ----
int16_t SendToObjectsInRect(GrafPtr port, const LRect* rect, Handle list, int16_t message, int16_t selectedOnly,
                            int16_t backgrounds);
int16_t SendPSToObjectsInRect(GrafPtr port, const LRect* rect, Handle list, int16_t selectedOnly,
                              int16_t backgrounds);
int16_t SendPDFToObjectsInRect(GrafPtr port, PSContext* context, Handle list, int16_t selectedOnly,
                               int16_t backgrounds);
int16_t AnyObjectInRect(GrafPtr port, const LRect* rect, Handle list, int16_t selectedOnly);
// While one is set, the walks send nothing more once the object at (list, index) has been sent:
// the page drawn up to that object. Returns the one replaced.
struct WalkStop {
  Handle list = nullptr;
  int16_t index = -1;
  bool passed = false;
};
WalkStop* SetWalkStop(WalkStop* stop);

// ---- emits: each answers its own status; the context keeps the job's first error ----
int16_t PSEmit(const char* text);
int16_t PSEmitBytes(const void* bytes, int32_t count);
void PSEmitHandle(Handle h);
void PSEmitComment(const char* text);
// While one lives, the emits into the output buffer gather in memory and go into it at once when
// the last ends, the same bytes in the same order: an object's many short lines cost one append.
// A gathered emit answers 0; a failed append is the job's error when they go in.
struct PSEmitGathering {
  PSEmitGathering();
  ~PSEmitGathering();
  PSEmitGathering(const PSEmitGathering&) = delete;
  PSEmitGathering& operator=(const PSEmitGathering&) = delete;
};
int32_t SendPassThrough(const void* block, int16_t count);

// ---- renderers ----
void InitPSElement(PSElement* element);
int16_t ChoosePaintOperator(PSElement* element, int16_t fill);
void EmitArcCurves(PSElement* element, const LRect* bounds, int32_t startAngle, int32_t sweep);

// ---- numbers and strings ----
// One "%[width][.precision]f" of the format (the rest copied) in the C locale, into a shared
// buffer of 128 characters that the next call overwrites.
const char* FormatWithUSLocale(const char* format, double value);
void PSFormatReal(const double* value, char* text);  // appends
void PSFormatLValue(int32_t value, char* text);      // appends
std::string PSReal(double value);
std::string PSLValue(int32_t value);
// target holds four bytes per source byte and one more; the end of the text when trim is set,
// else nil.
char* PSEscapeString(const char* source, char* target, int16_t mapFlag, int16_t trim);

}  // namespace pwoutput
