#include "objects/kinds/placed_pdf.h"

#include <QHash>
#include <cstring>
#include <deque>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/pen_colour.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwgdiplus;

namespace {

constexpr double kPageDpi = 96;
constexpr size_t kKeptImages = 16;

// An object is known by its data handle, which it alone owns; the length and a hash of the bytes
// tell a handle made again at the same place from the one the picture was made of.
struct KeptImage {
  uint32_t data = 0;
  int32_t size = 0;
  size_t hash = 0;
  double zoom = 0;
  QImage image;
};
std::deque<KeptImage> gKept;
int32_t gRenders = 0;

bool PaintPlacedPDF(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  d.PlacedPDF("PDF", r, pwbytes::FromSlot<char*>(r->data), int32_t(r->data2));
  return true;
}

// A drawing that could not start answers 0.
int16_t DrawPlacedPDF(GrafPtr port, ObjectRecord* source) {
  if (!source || !port) return 0;
  const int16_t answer = PaintThroughDevice(kObjMsgDraw, port, source, PaintPlacedPDF,
                                            DeviceForm{.withoutEffects = true, .screenAnswersStatus = true});
  return answer == 1 ? int16_t(1) : int16_t(0);
}

}  // namespace

QImage PlacedPDFImage(const ObjectRecord* object, const uint8_t* bytes, int32_t size, double zoom) {
  if (!object || !bytes || size <= 0 || !(zoom > 0)) return QImage();
  const size_t hash = qHashBits(bytes, size_t(size));
  for (auto it = gKept.begin(); it != gKept.end(); ++it)
    if (it->data == object->data && it->size == size && it->hash == hash && it->zoom == zoom) return it->image;
  // The image is made before anything is dropped: the bytes may not be read after a render.
  QImage image;
  ++gRenders;
  if (PictureRenderPDF(bytes, size, kPageDpi * zoom, &image) != 0) image = QImage();
  // One picture per object: another zoom or other bytes replace the one kept.
  for (auto it = gKept.begin(); it != gKept.end();)
    it = it->data == object->data ? gKept.erase(it) : it + 1;
  if (gKept.size() >= kKeptImages) gKept.pop_front();
  gKept.push_back(KeptImage{object->data, size, hash, zoom, image});
  return image;
}

int32_t ResetPlacedPDFImages() {
  gKept.clear();
  const int32_t renders = gRenders;
  gRenders = 0;
  return renders;
}

void DrawPdfPlaceholder(GrafPtr port, const ObjectRecord* object) {
  if (!port || !object) return;
  ObjectRecord self;
  std::memcpy(&self, object, sizeof self);
  if (self.flags & kObjFeedbackFlag) {
    Point local[2];
    GetObjectLocalRect(&self, local);
    const Rect rc{local[0].v, local[0].h, local[1].v, local[1].h};
    SetPatOrPen();
    pwml_PaintRect(&rc);
    pwml_PenNormal();
    return;
  }
  RectObjectProc(kObjMsgDraw, port, &self);
}

int16_t PDFObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawPlacedPDF(port, static_cast<ObjectRecord*>(data));
    case kObjMsgSetAttributes:
    case kObjMsgPostScript:
      return 1;
    case kObjMsgBeginReshape:
      return BeginPictureReshape(port, data);
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}
