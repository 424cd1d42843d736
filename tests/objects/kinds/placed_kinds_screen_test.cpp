// The screen pixels of the placed kinds (EPS files, metafiles and placed PDF pages) in every way
// they are drawn, kept as digests of the drawn page: a change of road must draw every pixel as
// before.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/epsf.h"
#include "objects/kinds/metafile_object.h"
#include "objects/kinds/placed_pdf.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/mapmodes.h"
#include "tests/objects/kinds/picture_fixture.h"

namespace {

using pwtest::PictureLog;
using pwtest::Px;

// Each value but kPlain is a bit of its own, so a case can join them, as kFeedback | kMoved does;
// DrawnDigest tests them one by one.
enum Variant : uint32_t {
  kPlain = 0,
  kFeedback = 1 << 0,  // dragged
  kMoved = 1 << 1,     // drawn from a moved drawing origin
  kZoomed = 1 << 2,    // the window at 2:1
  kNoDC = 1 << 3,      // the window has no device context
};

// Gives a new handle holding a copy of the bytes, so the string may go away afterwards; when no
// handle can be made the null goes on to the caller.
Handle BytesHandle(const std::string& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (h) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Red, green and blue bands of a 100 x 60 picture, so that scaling and clipping show.
void DrawBands(HDC dc) {
  // With the null pen no outline is drawn, and Rectangle then fills one pixel less in width and
  // height.
  const HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  for (int k = 0; k < 3; ++k) {
    const HBRUSH b = CreateSolidBrush(colours[k]);
    const HGDIOBJ old = SelectObject(dc, b);
    // The 34 and 61 make up for the pixel lost with the null pen: each band is 33 wide and 60
    // high, at 0 to 32, 33 to 65 and 66 to 98.
    Rectangle(dc, k * 33, 0, k * 33 + 34, 61);
    // The old brush goes back first, because GDI does not delete a brush that is still selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(b);
  }
  SelectObject(dc, pen);
}

std::string EnhancedBytes() {
  const RECT frame{0, 0, 2646, 1588};  // 100 x 60 pixels at 96 dpi, in 0.01 mm
  const HDC dc = CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, &frame, nullptr);
  DrawBands(dc);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The first call, without a buffer, only returns the size; the second fills the string. The
  // bytes are then a copy, so the metafile can be deleted.
  std::string bytes(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  GetEnhMetaFileBits(emf, UINT(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()));
  DeleteEnhMetaFile(emf);
  return bytes;
}

std::string WindowsBytes() {
  const HDC dc = CreateMetaFileW(nullptr);
  // A Windows metafile has no frame of its own, so the 100 x 60 extent is recorded in it for the
  // player to scale. The mode comes before the extent, which the fixed mapping modes ignore.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 100, 60, nullptr);
  DrawBands(dc);
  const HMETAFILE mf = CloseMetaFile(dc);
  std::string bytes(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
  GetMetaFileBitsEx(mf, UINT(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()));
  DeleteMetaFile(mf);
  return bytes;
}

// The box runs from 10 to 82 and from 20 to 56, so it is 72 x 36 points, and the red rectangle
// fills it exactly.
const std::string kSquare =
    "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 10 20 82 56\r%%EndComments\r1 0 0 setrgbcolor 10 20 72 36 rectfill\r";

// The rasteriser's stand-in: a 40 x 20 image, red on the left, blue on the right, at 96 dpi.
QImage MakeHalves(double) {
  // The resolution asked is ignored, so the same 40 x 20 pixels come back for a zoomed page too.
  QImage image(40, 20, QImage::Format_RGB32);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 20; ++y) image.setPixelColor(x, y, x < 20 ? QColor(Qt::red) : QColor(Qt::blue));
  // 96 dots an inch are 96 / 0.0254 = 3779.5 dots a metre, rounded up.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

// The three EPS kinds differ in their preview: none, an enhanced metafile or a QuickDraw picture.
// PDFNoData is a placed PDF whose record is given no bytes.
enum class Placed { EPS, EPSMetafile, EPSPicture, EMF, WMF, PDF, PDFNoData };

struct Case {
  const char* name;
  Placed kind;
  LRect bounds;
  uint32_t variant;
  uint64_t digest;
};

class PlacedKindsOnScreen : public pwtest::PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    // Listed before anything is drawn, so that the comparison at the end of the test is not upset
    // by files that were there already.
    tempFiles_ = QDir::temp().entryList(QDir::Files);
    PictureLog().makeRaster = MakeHalves;
    PictureLog().rasteriseAnswer = 0;
  }
  QStringList tempFiles_;
  static uint64_t Digest(const QImage& image) {
    // Each byte is xored in and then multiplied by the FNV prime, so the order of the bytes counts
    // as well as their values. Changing the start value or the step would change the digests in
    // the table.
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y) {
      const uchar* line = image.constScanLine(y);
      // Four bytes are read for each pixel, so the image must have a 32-bit format; with a
      // narrower one the loop would run past the line.
      for (int x = 0; x < image.width() * 4; ++x) h = (h ^ line[x]) * 1099511628211ull;
    }
    return h;
  }
  // Puts the case's object on the list and returns its index, or -1 when it could not be made. EPS
  // files and metafiles go through their own constructors; a PDF's record is filled in by hand.
  int16_t Build(const Case& c) {
    switch (c.kind) {
      case Placed::EPS:
      case Placed::EPSMetafile:
      case Placed::EPSPicture: {
        Handle preview = nullptr;
        int16_t previewKind = 0;
        if (c.kind == Placed::EPSMetafile) {
          preview = BytesHandle(EnhancedBytes());
          previewKind = kPreviewKindMetafile;
        } else if (c.kind == Placed::EPSPicture) {
          // The rectangle is top, left, bottom, right: 6 high and 12 wide. Columns 0 to 3 are
          // black, the rest blue in rows 0 to 2 and red below, so a flipped or shifted picture
          // shows.
          preview = reinterpret_cast<Handle>(MakePicture(Rect{0, 0, 6, 12}, [](int x, int y) {
            return x < 4 ? QColor(Qt::black) : (y < 3 ? QColor(Qt::blue) : QColor(Qt::red));
          }));
        }
        if (!NewEPSFObject(port_, BytesHandle(kSquare), preview, previewKind)) return -1;
        // The constructor's result is only tested for success, so the index is taken from the
        // list's tail.
        const int16_t i = ObjectListHeaderOf(list_)->tail;
        At(i)->bounds = c.bounds;
        // The mask keeps the metafile preview bit and clears every other flag, not just the
        // selection.
        At(i)->flags &= kObjMetafilePreview;  // not selected
        return i;
      }
      case Placed::EMF:
      case Placed::WMF: {
        const Rect pixels{0, 0, 60, 100};
        const bool enhanced = c.kind == Placed::EMF;
        const int16_t made = NewMetafileObject(port_, BytesHandle(enhanced ? EnhancedBytes() : WindowsBytes()),
                                               &pixels, enhanced);
        if (made <= 0) return -1;
        // The constructor answers with the index plus one: 1 is object 0, and zero or less is a
        // failure.
        const int16_t i = int16_t(made - 1);
        At(i)->bounds = At(i)->geometry = c.bounds;
        return i;
      }
      case Placed::PDF:
      case Placed::PDFNoData: {
        const int16_t i = Add(c.bounds, kKindPlacedPDF, PDFObjectProc, nullptr, 3);
        AttributesOf(i)->fillColor = pwtest::kGreen;
        if (c.kind == Placed::PDF) {
          At(i)->data = pwbytes::ToSlot(BytesHandle("PREVIEW%PDF-1.4 body"));
          // The length of "PREVIEW": the PDF itself begins at byte 7 of the data.
          At(i)->data2 = 7;
        }
        return i;
      }
    }
    return -1;
  }
  // Drawn the way the variant asks, onto the page or, dragged, also into a world standing for the
  // window's QuickDraw pixels; the digest of both.
  uint64_t DrawnDigest(int16_t i, uint32_t v) {
    if (v & kFeedback) At(i)->flags |= kObjFeedbackFlag;
    if (v & kMoved) gDrawingOrigin = Point{-23, 17};
    // The comma keeps both assignments under the one if; as two statements the second would run
    // for every case.
    if (v & kZoomed) Record()->zoomNumerator = 2, Record()->zoomDenominator = 1;
    const uint32_t dc = Record()->currentDC;
    if (v & kNoDC) Record()->currentDC = 0;
    GWorldPtr world = nullptr;
    const Rect area{0, 0, 300, 400};
    if (v & kFeedback) {
      EXPECT_EQ(pwml_QTNewGWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
      pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
      // Erased so that pixels the object does not touch have a known value in the digest.
      pwml_EraseRect(&area);
    }
    EXPECT_EQ(Draw(i), 1);
    // Context, zoom and origin are put back before the next case is built. The checks above are
    // EXPECTs, which do not leave the function, so a failed draw still gets here.
    Record()->currentDC = dc;
    Record()->zoomNumerator = Record()->zoomDenominator = 1;
    gDrawingOrigin = Point{0, 0};
    uint64_t h = Digest(image_);
    // A dragged object's digest goes on from the page's with the world's pixels, row by row, so a
    // change in either shows.
    if (world) {
      const HDC worldDC = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) h = (h ^ (GetPixel(worldDC, x, y) & 0xFFFFFF)) * 1099511628211ull;
      // The fixture's port is made current again before the world goes, so the current port is
      // never a disposed one.
      pwml_MacSetPort(port_);
      pwml_DisposeGWorld(world);
    }
    return h;
  }
};

TEST_F(PlacedKindsOnScreen, EveryPlacedKindDrawsThePixelsItDrewBefore) {
  // Edges are top, left, bottom, right. own is 60 high and 100 wide, the metafiles' own size; box
  // is 100 by 200, so it stretches them unevenly; off reaches down to 340 and across to 530.
  const LRect box = Px(50, 50, 150, 250), off = Px(240, 330, 340, 530), own = Px(40, 60, 100, 160);
  // The blank page (0x87e4...) where a placed PDF has no context to draw on; without one an EPS
  // file shows its placeholder on the current graphics.
  const Case cases[] = {
      {"eps placeholder", Placed::EPS, box, kPlain, 0x3264df35477ca0f8},
      {"eps placeholder moved", Placed::EPS, box, kMoved, 0x747464d4c7825cc0},
      {"eps placeholder off the page", Placed::EPS, off, kPlain, 0x5043f287a2475899},
      {"eps placeholder without dc", Placed::EPS, box, kNoDC, 0x3264df35477ca0f8},
      {"eps metafile preview", Placed::EPSMetafile, box, kPlain, 0x310f8d65e7a5539d},
      {"eps metafile preview moved", Placed::EPSMetafile, box, kMoved, 0x7944f4cf9d51213d},
      {"eps metafile preview without dc", Placed::EPSMetafile, box, kNoDC, 0x3264df35477ca0f8},
      {"eps picture preview", Placed::EPSPicture, box, kPlain, 0x563bd21c115708db},
      {"eps picture preview moved", Placed::EPSPicture, box, kMoved, 0xef242b83a14c2d5b},
      {"eps dragged", Placed::EPS, box, kFeedback, 0x27ade3ece7eb9983},
      {"eps dragged moved", Placed::EPSPicture, box, kFeedback | kMoved, 0x9b91ad436b7e1783},
      {"emf own size", Placed::EMF, own, kPlain, 0x545d374178f0e903},
      {"emf scaled", Placed::EMF, box, kPlain, 0x310f8d65e7a5539d},
      {"emf off the page", Placed::EMF, off, kPlain, 0x678e7b2f17bdea73},
      {"emf moved", Placed::EMF, box, kMoved, 0x7944f4cf9d51213d},
      {"emf zoomed", Placed::EMF, own, kZoomed, 0xa7f9fffee72bf585},
      {"emf dragged", Placed::EMF, box, kFeedback, 0x73725510e8aecddd},
      {"wmf own size", Placed::WMF, own, kPlain, 0x545d374178f0e903},
      {"wmf scaled", Placed::WMF, box, kPlain, 0x310f8d65e7a5539d},
      {"wmf off the page", Placed::WMF, off, kPlain, 0x678e7b2f17bdea73},
      {"wmf moved", Placed::WMF, box, kMoved, 0x7944f4cf9d51213d},
      {"pdf page", Placed::PDF, box, kPlain, 0x0a3990fbac3336ad},
      {"pdf page zoomed", Placed::PDF, Px(25, 25, 75, 125), kZoomed, 0xd394c6147dee3ea9},
      {"pdf page moved", Placed::PDF, box, kMoved, 0x116edfd53fe8c70d},
      {"pdf page off the page", Placed::PDF, off, kPlain, 0x0a7e9e40e96dffad},
      {"pdf page without dc", Placed::PDF, box, kNoDC, 0x87e463aaa6e5c283},
      {"pdf without data", Placed::PDFNoData, box, kPlain, 0x6d050ae1ad699193},
      {"pdf without data moved", Placed::PDFNoData, box, kMoved, 0xde3ebacaa2448313},
      {"pdf dragged", Placed::PDF, box, kFeedback, 0x13c23826556acde3},
      {"pdf dragged moved", Placed::PDF, box, kFeedback | kMoved, 0x1d6678a26167ca63},
  };
  std::string table;
  for (const Case& c : cases) {
    // All cases share one page, so what the last one drew must go first.
    image_.fill(Qt::white);
    const int16_t i = Build(c);
    ASSERT_GE(i, 0) << c.name;
    const uint64_t got = DrawnDigest(i, c.variant);
    char row[96];
    // Sixteen digits with leading zeros, as in the table above, so a row can be compared with its
    // case directly.
    std::snprintf(row, sizeof row, "%s: 0x%016" PRIx64 "\n", c.name, got);
    table += row;
    EXPECT_EQ(got, c.digest) << c.name;
    DeleteObjectAt(port_, list_, i, 0);
  }
  // The digests drawn now, to read what changed.
  if (HasFailure()) std::printf("%s", table.c_str());
  EXPECT_EQ(QDir::temp().entryList(QDir::Files), tempFiles_) << "nothing was written to the temporary folder";
}

}  // namespace
