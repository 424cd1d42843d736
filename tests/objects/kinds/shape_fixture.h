#pragma once
// A page drawn onto a QImage at 96 dpi (1 pixel = 192 units) with a five-colour document: 0 black,
// 1 white, 2 red, 3 blue, 4 green; the GDI+ graphics of the image current; a transcript sink.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QColor>

#include "core/utilities.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "objects/kinds/output_record_seam.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "tests/fakes/output/transcript_sink.h"
#include "tests/objects/selection_fixture.h"

namespace pwtest {

inline constexpr uint8_t kBlack = 0, kWhite = 1, kRed = 2, kBlue = 3, kGreen = 4;

// The digest of a port's own pixels (the QuickDraw pen's), width x height from its corner.
inline uint64_t PortPixelsDigest(HDC dc, int width, int height) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) h = (h ^ (GetPixel(dc, x, y) & 0xFFFFFF)) * 1099511628211ull;
  return h;
}

// A case's digest held to the one recorded, its row added to the table of digests drawn now (to
// print when one differs).
inline void ExpectDigest(std::string& table, const char* name, uint64_t got, uint64_t want) {
  char row[128];
  std::snprintf(row, sizeof row, "%s: 0x%016llx\n", name, static_cast<unsigned long long>(got));
  table += row;
  EXPECT_EQ(got, want) << name;
}

// A drawn pixel near the colour asked for: the edges are blended.
inline bool Near(QColor c, QColor want) {
  return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
         std::abs(c.blue() - want.blue()) < 40;
}

class ShapeFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    palette_ = pwml_NewHandleClear(8 + 5 * 8);
    pwbytes::PutU16LE(*palette_ + 6, 4);
    const uint16_t rgb[5][3] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0}, {0, 0, 0xFFFF}, {0, 0xFFFF, 0}};
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c) pwbytes::PutU16LE(*palette_ + 8 + 8 * i + 2 + 2 * c, rgb[i][c]);
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette_);
    Record()->docRecord = pwbytes::ToSlot(doc_);
    graphics_ = new pwgdiplus::Graphics(&image_);
    PushCurrentGraphics(graphics_);
    gDrawingPort = port_;
    savedSwitch_ = SetGdipSwitch(true);
  }
  void TearDown() override {
    SetGdipSwitch(savedSwitch_);
    gDrawingPort = nullptr;
    PopCurrentGraphics();
    delete graphics_;
    Record()->docRecord = 0;
    pwml_DisposeHandle(palette_);
    pwml_DisposeHandle(doc_);
    PageFixture::TearDown();
  }
  // A shape filled solid in `fill` and framed in `line` (width in pixels; 0 none).
  int16_t AddShape(uint16_t kind, ObjectProc proc, LRect bounds, uint8_t fill, uint8_t line, int widthPx) {
    const int16_t i = Add(bounds, kind, proc);
    ObjectAttributes* a = AttributesOf(i);
    std::memset(a, 0, sizeof *a);
    a->fillPattern = fill == kNone ? 1 : 3;
    a->fillColor = fill == kNone ? 0 : fill;
    a->linePattern = line == kNone ? 1 : 3;
    a->lineColor = line == kNone ? 0 : line;
    a->lineWidth = int16_t(widthPx * kPx);
    return i;
  }
  int16_t Draw(int16_t i) {
    ObjectRecord copy = *At(i);
    return CallProcIfValid(copy.proc, 45, port_, &copy);
  }
  int16_t Send(int16_t i, int16_t message, uint32_t page = 7) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    e.proc = ObjectProcById(e.record->proc);
    e.words[0] = int32_t(page);
    return CallProcIfValid(e.proc, message, port_, &e);
  }
  QColor At(int x, int y) const { return image_.pixelColor(x, y); }
  // The shape's point data: (v, h) pairs of 32-bit values.
  void SetPoints(int16_t i, const std::vector<LPoint>& points) {
    Handle h = pwml_NewHandle(Size(points.size() * 8));
    for (size_t k = 0; k < points.size(); ++k) {
      pwbytes::PutU32LE(*h + 8 * k, uint32_t(points[k].v));
      pwbytes::PutU32LE(*h + 8 * k + 4, uint32_t(points[k].h));
    }
    At(i)->data = pwbytes::ToSlot(h);
  }
  using PageFixture::At;

  static constexpr uint8_t kNone = 0xFF;
  Handle doc_ = nullptr;
  Handle palette_ = nullptr;
  pwgdiplus::Graphics* graphics_ = nullptr;
  bool savedSwitch_ = true;
  pwfake::TranscriptSink sink_;
};

// The same page with a point-list pool of its own, for the chart shapes that draw from one.
class PooledShapeFixture : public ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    DisposeHandleChecked(ReleasePointListPool());
    ASSERT_NE(ResetPointListPool(), nullptr);
  }
  void TearDown() override {
    if (Handle pool = ReleasePointListPool()) DisposeHandleChecked(pool);
    ShapeFixture::TearDown();
  }
};

}  // namespace pwtest
