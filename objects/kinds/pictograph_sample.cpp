#include "objects/kinds/pictograph_sample.h"

#include <cstring>

#include "core/shared_routines.h"
#include "model/canvas.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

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
  sample.flags = kObjAttachedList;
  sample.bounds = LRect{inner.top * kUnitsPerPixel, inner.left * kUnitsPerPixel, inner.bottom * kUnitsPerPixel,
                        inner.right * kUnitsPerPixel};
  if (request.attributes) std::memcpy(sample.attributes, request.attributes, sizeof sample.attributes);
  // The record refers to the request's drawing; it is not copied.
  pwbytes::PutSlot(&sample.link, request.pictograph);
  // The per-interval modes are drawn once over the whole sample: the canvas lays the pictograph
  // out in the rectangle it is given either way.
  return request.canvas ? request.canvas->DrawPictoSample(dc, &sample, &box) : int16_t(0);
}

void PaintPictoDialog(HDC dc, const PictoDialogPaint& paint) {
  DrawEtchedGroupFrame(dc, &paint.optionsRect, u"", paint.font);
  if (paint.removePictograph) {
    const HBRUSH face = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &paint.sampleRect, face);
    DeleteObject(face);
  } else if (paint.request) {
    DrawPictoDialogSample(dc, paint.sampleRect, *paint.request);
  }
  DrawEtchedGroupFrame(dc, &paint.sampleRect, paint.sampleCaption ? paint.sampleCaption : u"", paint.font);
}
