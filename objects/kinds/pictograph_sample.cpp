/*
 * Draws the pictograph dialog's sample by building a temporary object record around the request's
 * drawing and attributes and passing it to the canvas. The dialog's paint puts the sample, or a
 * plain face, between two group frames. The record borrows the drawing's handle, so ownership
 * stays with the request.
 */
#include "objects/kinds/pictograph_sample.h"

#include <cstring>

#include "model/shared_routines.h"
#include "model/canvas.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

// An inner left edge of 10 pixels becomes 2560 in the record's bounds.
constexpr int32_t kUnitsPerPixel = 256;

}  // namespace

RECT PictoSampleInnerRect(const RECT& sample) {
  // Room at the top for the frame's caption.
  return RECT{sample.left + 2, sample.top + 12, sample.right - 2, sample.bottom - 2};
}

int16_t DrawPictoDialogSample(HDC dc, const RECT& sampleRect, const PictoSampleRequest& request) {
  const RECT inner = PictoSampleInnerRect(sampleRect);
  Rect box{};
  pwml_MacSetRect(&box, int16_t(inner.left), int16_t(inner.top), int16_t(inner.right), int16_t(inner.bottom));
  ObjectRecord sample;
  std::memset(&sample, 0, sizeof sample);
  // With this flag the renderer takes the drawing from the record's link and looks up neither a
  // chart picture nor a built-in one.
  sample.flags = kObjAttachedList;
  sample.bounds = LRect{inner.top * kUnitsPerPixel, inner.left * kUnitsPerPixel, inner.bottom * kUnitsPerPixel,
                        inner.right * kUnitsPerPixel};
  if (request.attributes) std::memcpy(sample.attributes, request.attributes, sizeof sample.attributes);
  // The record refers to the request's drawing; it is not copied.
  pwbytes::PutSlot(&sample.link, request.pictograph);
  if (!request.canvas) return 0;
  // The stacked arrangements show two copies, one in each half, so that the stacking shows.
  const uint8_t mode = sample.attributes[8];
  if (mode != 0xB6 && mode != 0xB7) return request.canvas->DrawPictoSample(dc, &sample, &box);
  // A box from 12 to 112 has its middle at 62: the upper copy spans 12 to 62, the lower 63 to 112.
  const auto middle = int16_t(box.top + (box.bottom - box.top) / 2);
  Rect upper = box, lower = box;
  upper.bottom = middle;
  lower.top = int16_t(middle + 1);
  const int16_t first = request.canvas->DrawPictoSample(dc, &sample, &upper);
  const int16_t second = request.canvas->DrawPictoSample(dc, &sample, &lower);
  return first ? first : second;
}

void PaintPictoDialog(HDC dc, const PictoDialogPaint& paint) {
  DrawEtchedGroupFrame(dc, &paint.optionsRect, u"", paint.font);
  if (paint.removePictograph) {
    const HBRUSH face = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &paint.sampleRect, face);
    // The brush is made for this one fill; kept, it would leak a GDI object at each repaint.
    DeleteObject(face);
  } else if (paint.request) {
    DrawPictoDialogSample(dc, paint.sampleRect, *paint.request);
  }
  DrawEtchedGroupFrame(dc, &paint.sampleRect, paint.sampleCaption ? paint.sampleCaption : u"", paint.font);
}
