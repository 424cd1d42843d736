#pragma once
// The shape page with the picture kinds' services replaced by a recorder that writes into the
// transcript, and small raster pictures made byte by byte.
#include <QByteArray>
#include <QColor>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "core/screen_dpi.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/kinds/placed_pdf.h"
#include "tests/objects/kinds/shape_fixture.h"

namespace pwtest {

struct PictureServiceLog {
  std::vector<std::string>* lines = nullptr;
  bool writerActive = false;
  int cancelAfterRows = -1;  // rows of image data before the job counts as cancelled
  int rows = 0;
  std::vector<uint8_t> jpeg;
  float place[4] = {};
  int32_t rasteriseAnswer = -1;
  std::string rasterisedFrom;  // the bytes the page renderer was given last
  double renderedDpi = 0;
  // The page's picture at a resolution (dots per inch).
  std::function<QImage(double dpi)> makeRaster;
};

inline PictureServiceLog& PictureLog() {
  static PictureServiceLog log;
  return log;
}

class PictureFixture : public ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    // A temporary folder of the test's own, which nothing else writes to meanwhile.
    savedTmp_ = qgetenv("TMPDIR");
    ASSERT_TRUE(tmp_.isValid());
    qputenv("TMPDIR", tmp_.path().toUtf8());
    SetScreenDpiX(96);
    PictureLog() = PictureServiceLog{};
    PictureLog().lines = &sink_.lines;
    PictureKindServices s = GetPictureKindServices();
    s.psWriterActive = [] { return PictureLog().writerActive; };
    s.setPSPassThrough = [](int16_t flag) { PictureLog().lines->push_back("PassThrough " + std::to_string(flag)); };
    s.psCancelled = [] {
      PictureLog().rows++;
      return PictureLog().cancelAfterRows >= 0 && PictureLog().rows > PictureLog().cancelAfterRows;
    };
    s.psEmitLValues = [](const int32_t* v, int n) {
      std::string line = "LValues";
      for (int i = 0; i < n; ++i) line += " " + std::to_string(v[i]);
      PictureLog().lines->push_back(line);
    };
    s.pdfDrawJpegImage = [](uint32_t, const uint8_t* bytes, uint32_t size, float x, float y, float w, float h) {
      PictureServiceLog& log = PictureLog();
      log.jpeg.assign(bytes, bytes + size);
      log.place[0] = x, log.place[1] = y, log.place[2] = w, log.place[3] = h;
      log.lines->push_back("DrawJpegImage");
      return int16_t(0);
    };
    s.staggerPasteRect = [](GrafPtr, LRect*, int16_t) { return int16_t(1); };
    s.renderPDF = [](const uint8_t* bytes, int32_t size, double dpi, QImage* out) {
      PictureServiceLog& log = PictureLog();
      log.rasterisedFrom.assign(reinterpret_cast<const char*>(bytes), size_t(size));
      log.renderedDpi = dpi;
      if (log.rasteriseAnswer == 0 && log.makeRaster) *out = log.makeRaster(dpi);
      return log.rasteriseAnswer;
    };
    ResetPlacedPDFImages();
    saved_ = SetPictureKindServices(s);
  }
  void TearDown() override {
    SetPictureKindServices(saved_);
    ResetPlacedPDFImages();
    SetPlaceholderFillIndex(-1);
    SetScreenDpiX(0);
    if (savedTmp_.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmp_);
    ShapeFixture::TearDown();
  }
  QTemporaryDir tmp_;
  QByteArray savedTmp_;

  // A raster picture of the frame's size whose pixel colours the function gives.
  static PicHandle MakePicture(Rect frame, const std::function<QColor(int x, int y)>& colour) {
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QColor c = colour(x, y);
        uint8_t* p = pixels.data() + (size_t(y) * w + x) * 4;
        p[0] = uint8_t(c.blue());
        p[1] = uint8_t(c.green());
        p[2] = uint8_t(c.red());
        p[3] = 0xFF;
      }
    return reinterpret_cast<PicHandle>(PWML_RasterPicture(&frame, pixels.data(), size_t(w) * 4));
  }
  // Left half red, right half blue.
  static PicHandle Halves(int w, int h) {
    return MakePicture(Rect{0, 0, int16_t(h), int16_t(w)},
                       [w](int x, int) { return x < w / 2 ? QColor(Qt::red) : QColor(Qt::blue); });
  }
  // A kind 13 object of the picture at the bounds, its data the picture.
  int16_t AddPicture(LRect bounds, PicHandle picture) {
    const int16_t i = Add(bounds, kKindImage, PictureObjectProc, nullptr, 1);
    ObjectRecord* r = At(i);
    r->data = pwbytes::ToSlot(reinterpret_cast<Handle>(picture));
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->linePattern = 1;
    a->lineWidth = 0;
    return i;
  }

  PictureKindServices saved_;
};

}  // namespace pwtest
