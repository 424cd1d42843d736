#include "objects/kinds/placed_pdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstring>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "model/window_record.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwgdiplus;

namespace {

// Named for the process: two instances drawing at once must not share the files.
QString TempFile(const char* suffix) {
  return QDir::temp().filePath(QStringLiteral("pw7-%1-temp.%2").arg(QCoreApplication::applicationPid()).arg(suffix));
}

bool WriteBytes(const QString& path, const char* bytes, qint64 size) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool written = f.write(bytes, size) == size;
  f.close();
  return written;
}

int16_t DrawPlacedPDF(GrafPtr port, ObjectRecord* source) {
  if (!source || !port) return 0;
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle data = pwbytes::FromSlot<char*>(self.data);
  if (!w || !w->currentDC || !IsValidHandle(data) || (self.flags & kObjFeedbackFlag)) {
    DrawPDFObjectFallback(port, &self);
    return 1;
  }
  const int32_t size = int32_t(pwml_GetHandleSize(data));
  const int32_t from = int32_t(self.data2);
  const QString pdf = PlacedPDFTempPath(), image = PlacedPDFImagePath();
  if (from < 0 || from >= size || !WriteBytes(pdf, *data + from, size - from)) {
    QFile::remove(pdf);
    return 1;
  }
  if (PictureRasterisePDF(pdf.toUtf8().constData(), image.toUtf8().constData()) != 0) {
    QFile::remove(pdf);
    return 1;
  }
  Graphics* g = gCurrentGraphics;
  if (!g || g->GetLastStatus() != Ok) {
    // Nothing is left behind for a drawing that could not start.
    QFile::remove(image);
    QFile::remove(pdf);
    return 0;
  }
  const GraphicsState state = g->Save();
  g->SetSmoothingMode(SmoothingModeAntiAlias);
  g->SetCompositingQuality(CompositingQualityHighQuality);
  RectF rf;
  GetObjectRectF(&self, &rf);
  g->TranslateTransform(rf.X, rf.Y, MatrixOrderAppend);
  if (w->zoomNumerator > 0 && w->zoomDenominator > 0) {
    const float zoom = float(w->zoomNumerator) / float(w->zoomDenominator);
    g->ScaleTransform(zoom, zoom, MatrixOrderPrepend);
  }
  const QImage raster(image);
  if (!raster.isNull()) {
    // At its own size and resolution: pixels of the image's dots per inch in the 96 of the world.
    const double dpiX = raster.dotsPerMeterX() > 0 ? raster.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = raster.dotsPerMeterY() > 0 ? raster.dotsPerMeterY() * 0.0254 : 96;
    g->DrawImage(raster, 0, 0, float(raster.width() * 96 / dpiX), float(raster.height() * 96 / dpiY));
  }
  QFile::remove(image);
  g->Restore(state);
  QFile::remove(pdf);
  return 1;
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
