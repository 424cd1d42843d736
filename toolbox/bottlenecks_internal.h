#pragma once
// Inside the library: the standard bottleneck procedures, the set-up that sends a port's state to
// the drawing context, and the one cache of drawing objects they share.
#include "platform/win32/types.h"
#include "toolbox/bottlenecks.h"

namespace pwml {

void StdText(int16_t byteCount, const void* textBuf, Point numer, Point denom);
void StdLine(Point newPt);
void StdRect(GrafVerb verb, const Rect* r);
void StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void StdOval(GrafVerb verb, const Rect* r);
void StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
void StdPoly(GrafVerb verb, PolyHandle poly);
void StdBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
             RgnHandle maskRgn);
int16_t StdTxMeas(int16_t byteCount, const void* textAddr, Point* numer, Point* denom,
                  FontInfo* info);
void StdGetPic(void* dataPtr, int16_t byteCount);
void StdPutPic(const void* dataPtr, int16_t byteCount);

// A QDProcs is the head of a CQDProcs, so one filler serves both (null: nothing).
void PWMLFillStdProcs(QDProcs* procs);
inline void PWMLFillStdProcs(CQDProcs* procs) {
  PWMLFillStdProcs(reinterpret_cast<QDProcs*>(procs));
}

// What PWMLSetupPortGDI sends; of the three brushes the first flag set counts.
inline constexpr uint32_t kSetupPenBrush = 0x01, kSetupBackBrush = 0x02, kSetupFillBrush = 0x04,
                          kSetupPen = 0x10, kSetupFont = 0x80;
// Sends the current port's mix mode, pen, brush and font (by flags) to the drawing context; the
// text colour for kSetupFont, the system error code when the pen cannot be made, else 0. The pen,
// brush and font are left for the caller to select.
uint32_t PWMLSetupPortGDI(GrafPtr port, uint32_t flags);
HPEN PWMLCachedPen();
HBRUSH PWMLCachedBrush();
HFONT PWMLCachedFont();

// The mix mode of a transfer mode.
int PWMLMixModeOf(int16_t pnMode);

// Deletes the cached pen, brush, pattern bitmap and font at shutdown.
void PWMLFreeDrawingCache();

}  // namespace pwml
