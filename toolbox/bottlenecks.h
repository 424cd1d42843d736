#pragma once
// The bottleneck procedures: every shape and text call ends in one procedure of the current port's
// table (grafProcs), called with a drawing verb. The standard procedures send the port's colours,
// pen, patterns, transfer mode and text settings to the drawing context at each call and draw
// there. A table slot holds the procedure's id (pwregistry::ProcedureId), so a caller installs a
// procedure of its own by registering it and storing the id.
#include "toolbox/fonts.h"
#include "toolbox/quickdraw.h"

// Drawing verbs; a verb above fill draws nothing.
using GrafVerb = int8_t;
inline constexpr GrafVerb kFrame = 0, kPaint = 1, kErase = 2, kInvert = 3, kFill = 4;

#pragma pack(push, 1)
// polySize bytes in all: the 10-byte head, then (polySize - 10) / 4 points.
struct MacPolygon {
  int16_t polySize;
  Rect polyBBox;
  Point polyPoints[1];
};
#pragma pack(pop)
static_assert(sizeof(MacPolygon) == 14 && offsetof(MacPolygon, polyBBox) == 2 &&
              offsetof(MacPolygon, polyPoints) == 10);
using PolyPtr = MacPolygon*;
using PolyHandle = MacPolygon**;

// The procedures a table's slots name.
using QDTextProcPtr = void (*)(int16_t byteCount, const void* textBuf, Point numer, Point denom);
using QDLineProcPtr = void (*)(Point newPt);
using QDRectProcPtr = void (*)(GrafVerb verb, const Rect* r);
using QDRRectProcPtr = void (*)(GrafVerb verb, const Rect* r, int16_t ovalWidth,
                                int16_t ovalHeight);
using QDOvalProcPtr = void (*)(GrafVerb verb, const Rect* r);
using QDArcProcPtr = void (*)(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
using QDPolyProcPtr = void (*)(GrafVerb verb, PolyHandle poly);
using QDRgnProcPtr = void (*)(GrafVerb verb, RgnHandle rgn);
using QDBitsProcPtr = void (*)(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect,
                               int16_t mode, RgnHandle maskRgn);
using QDCommentProcPtr = void (*)(int16_t kind, int16_t dataSize, Handle dataHandle);
using QDTxMeasProcPtr = int16_t (*)(int16_t byteCount, const void* textAddr, Point* numer,
                                    Point* denom, FontInfo* info);
using QDGetPicProcPtr = void (*)(void* dataPtr, int16_t byteCount);
using QDPutPicProcPtr = void (*)(const void* dataPtr, int16_t byteCount);
using QDOpcodeProcPtr = void (*)(const Rect* fromRect, const Rect* toRect, uint16_t opcode,
                                 int16_t version);

// Fill the standard slots (text, line, rect, rounded rect, oval, arc, poly, bits, measure, get
// and put picture); the region, comment, opcode and reserved slots stay as they were.
PWML_API void pwml_SetStdProcs(QDProcs* procs);
PWML_API void pwml_SetStdCProcs(CQDProcs* procs);

// The standard procedures, for a caller's own procedure to end in.
PWML_API void pwml_StdText(int16_t byteCount, const void* textBuf, Point numer, Point denom);
PWML_API void pwml_StdLine(Point newPt);
PWML_API void pwml_StdRect(GrafVerb verb, const Rect* r);
PWML_API void pwml_StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
PWML_API void pwml_StdOval(GrafVerb verb, const Rect* r);
PWML_API void pwml_StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
PWML_API void pwml_StdPoly(GrafVerb verb, PolyHandle poly);
PWML_API void pwml_StdBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect,
                           int16_t mode, RgnHandle maskRgn);
PWML_API int16_t pwml_StdTxMeas(int16_t byteCount, const void* textAddr, Point* numer, Point* denom,
                                FontInfo* info);
PWML_API void pwml_StdGetPic(void* dataPtr, int16_t byteCount);
PWML_API void pwml_StdPutPic(const void* dataPtr, int16_t byteCount);
// Only the media layer draws regions and comments; the opcode procedure never does anything.
PWML_API void pwml_StdRgn(GrafVerb verb, RgnHandle rgn);
PWML_API void pwml_StdComment(int16_t kind, int16_t dataSize, Handle dataHandle);
PWML_API void pwml_StdOpcode(const Rect* fromRect, const Rect* toRect, uint16_t opcode,
                             int16_t version);
