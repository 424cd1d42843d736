#include "objects/kinds/placed_pdf.h"

#include <QCoreApplication>
#include <QDir>
#include <cstring>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/pen_colour.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/picture.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwgdiplus;

namespace {

// Named for the process: two instances drawing at once must not share the files.
QString TempFile(const char* suffix) {
  return QDir::temp().filePath(QStringLiteral("pw7-%1-temp.%2").arg(QCoreApplication::applicationPid()).arg(suffix));
}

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

QString PlacedPDFTempPath() { return TempFile("pdf"); }

QString PlacedPDFImagePath() { return TempFile("tif"); }

void DrawPDFObjectFallback(GrafPtr port, const ObjectRecord* object) {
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
