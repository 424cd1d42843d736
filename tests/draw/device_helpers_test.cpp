/*
 * Checks the drawing helpers that work on a Windows device context: the counted held context,
 * printer clip paths, masks and pattern brushes, world blits, arc wedges and icons. Most tests
 * draw through a context laid over a 16 by 16 QImage and then read the pixels back. The held
 * context, mask mode, output flags, printer clip state and escape procedure are global, so the
 * fixture resets them around each test. Printer output is not drawn at all: a recording procedure
 * stands in for the driver, and the tests compare the sequence of escapes it received.
 */
#include "draw/device_helpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using qdtest::AsGraf;

// These are 0xRRGGBB, as At returns them. GDI's RGB() puts red in the low byte, so RGB(255, 0, 0)
// has the same value as kBlue; don't pass these constants to GDI calls.
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

class DeviceHelpers : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
    ResetPrinterClipState();
    image_ = QImage(16, 16, QImage::Format_RGB32);
    image_.fill(QColor::fromRgb(kWhite));
    // The context draws straight into image_, so At sees the result without a copy.
    dc_ = pwgdi::CreateImageDC(&image_);
    ASSERT_NE(dc_, 0u);
  }
  // Counted port holds are released one by one, then a context set directly is cleared. Both come
  // before DeleteDC, so that the global holder never refers to a deleted context.
  void TearDown() override {
    while (GetHeldDCCount() > 0) ReleasePortDC(nullptr);
    ClearHeldDC();
    ResetMaskMode();
    ResetPrinterClipState();
    SetPrinterEscapeProc(nullptr);
    GetOutputFlags() = OutputFlags{};
    DeleteDC(dc_);
    ResetDrawingGlobals();
    QuickDrawTest::TearDown();
  }
  // The mask removes the top byte, which QImage returns as 0xFF for this format.
  uint32_t At(int x, int y) const { return image_.pixel(x, y) & 0xFFFFFF; }

  QImage image_;
  HDC dc_ = 0;
};

TEST_F(DeviceHelpers, TheHeldContextIsCounted) {
  const HWND window = MakeWindow(30, 20);
  GrafPtr port = pwml_CreatePortAssociation(qdtest::WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  // Measured after the window and port exist, so the difference is due to the acquired context
  // alone. Two acquires must add one context, and the second release must give it back.
  const size_t before = pwgdi::LiveWindowDCs();
  const HDC first = AcquirePortDC(port);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(AcquirePortDC(port), first);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), before + 1);
  ReleasePortDC(port);
  EXPECT_EQ(GetHeldDC(), first);  // one hold left
  ReleasePortDC(port);
  EXPECT_EQ(GetHeldDC(), 0u);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), before);

  // Holding a zero context is an error and leaves nothing held, which is why the clear that
  // follows fails as well.
  EXPECT_EQ(SetHeldDC(port, 0), paramErr);
  EXPECT_EQ(ClearHeldDC(), memAdrErr);
  EXPECT_EQ(SetHeldDC(port, dc_), noErr);
  EXPECT_EQ(GetHeldDC(), dc_);
  // Clearing forgets dc_ without deleting it; the fixture still owns it and deletes it in
  // TearDown.
  EXPECT_EQ(ClearHeldDC(), noErr);
  EXPECT_EQ(GetHeldDC(), 0u);
  pwml_DestroyPortAssociation(qdtest::AsColor(port));
}

TEST_F(DeviceHelpers, SaveAndClipBracketsTheHeldContext) {
  SetHeldDC(nullptr, dc_);
  const Rect clip{2, 2, 6, 6};
  EXPECT_GT(SaveAndClipHeldDC(0, &clip), 0);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 16, 16};
  // The fill covers the whole image, so the clip alone decides what changes: (3, 3) lies within 2
  // to 6 and (8, 8) does not. After the restore the same fill reaches (8, 8).
  FillRect(dc_, &all, red);
  EXPECT_EQ(At(3, 3), kRed);
  EXPECT_EQ(At(8, 8), kWhite);
  RestoreHeldDC();
  FillRect(dc_, &all, red);
  EXPECT_EQ(At(8, 8), kRed);
  DeleteObject(red);
}

struct EscapeCall {
  int escape;
  int inSize;
  int16_t mode;
};
std::vector<EscapeCall> gEscapes;
bool gSupportsClip = true;
// Escape 8 asks whether another escape is supported; it is answered from gSupportsClip and not
// recorded, so the counts below cover real clip work. The mode is read just for 4097 and is -1 for
// the others, which keeps it apart from mode 0.
int RecordEscape(HDC, int escape, int inSize, const void* in, void*) {
  if (escape == 8) return gSupportsClip ? 1 : 0;
  const int16_t mode = escape == 4097 && in ? *static_cast<const int16_t*>(in) : -1;
  gEscapes.push_back({escape, inSize, mode});
  return 1;
}

TEST_F(DeviceHelpers, PrinterClipPathsFollowTheEscapes) {
  gEscapes.clear();
  gSupportsClip = true;
  SetPrinterEscapeProc(RecordEscape);
  EXPECT_EQ(BeginPrinterClipPath(dc_), 0);  // not printing: nothing
  EndPrinterClipPath(dc_);                  // no path: nothing
  RestorePrinterClip(dc_);                  // nothing saved: nothing
  EXPECT_TRUE(gEscapes.empty());

  GetOutputFlags().printing = 1;
  // Beginning sends the save (4097, mode 0) and then opens the path (4096). A second begin while
  // recording sends nothing. Ending sends the clip (4097, mode 2) before closing the path (4098)
  // and raises the clip count, and restoring sends mode 1 and lowers it again.
  EXPECT_EQ(BeginPrinterClipPath(dc_), 1);
  EXPECT_EQ(BeginPrinterClipPath(dc_), 0);  // already recording
  ASSERT_EQ(gEscapes.size(), 2u);
  EXPECT_EQ(gEscapes[0].escape, 4097);
  EXPECT_EQ(gEscapes[0].mode, 0);
  EXPECT_EQ(gEscapes[1].escape, 4096);
  EndPrinterClipPath(dc_);
  EXPECT_EQ(GetPrinterClipCount(), 1);
  ASSERT_EQ(gEscapes.size(), 4u);
  EXPECT_EQ(gEscapes[2].mode, 2);
  EXPECT_EQ(gEscapes[3].escape, 4098);
  EXPECT_EQ(gEscapes[3].inSize, 36);
  EndPrinterClipPath(dc_);
  EXPECT_EQ(gEscapes.size(), 4u);
  RestorePrinterClip(dc_);
  EXPECT_EQ(GetPrinterClipCount(), 0);
  ASSERT_EQ(gEscapes.size(), 5u);
  EXPECT_EQ(gEscapes[4].mode, 1);

  gSupportsClip = false;
  EXPECT_EQ(BeginPrinterClipPath(dc_), 0);
  SetPrinterEscapeProc(nullptr);  // our own contexts: no escapes at all
  // Support is switched back on so that the missing procedure is the one reason left for refusing.
  gSupportsClip = true;
  EXPECT_EQ(BeginPrinterClipPath(dc_), 0);
}

// An 8 x 8 mask whose black (clear) bits are the top row and the left column.
std::vector<uint8_t> CornerMask() {
  // A row of eight one-bit pixels is one byte, padded to 4, so the mask has 32 bytes. The high bit
  // is the leftmost pixel, so 0x7F clears column 0.
  std::vector<uint8_t> bits(8 * 4, 0xFF);
  bits[0] = 0x00;
  for (int row = 1; row < 8; ++row) bits[row * 4] = 0x7F;
  return bits;
}

TEST_F(DeviceHelpers, MasksPaintTheirBlackBitsInEveryMode) {
  const auto bits = CornerMask();
  const Rect src{0, 0, 8, 8}, dst{0, 0, 8, 8};
  EXPECT_EQ(DrawMaskInColor(dc_, RGB(255, 0, 0), &src, &dst, bits.data()), 0);  // mode 0
  EXPECT_EQ(At(0, 0), kWhite);
  for (int16_t mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    // Blue is neither the paint colour nor white, so a mode that painted the set bits would show
    // up at (3, 3).
    image_.fill(QColor::fromRgb(kBlue));
    gMaskMode = mode;
    EXPECT_EQ(DrawMaskInColor(dc_, RGB(255, 0, 0), &src, &dst, bits.data()), 1);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(7, 0), kRed);  // the top row is at the top
    EXPECT_EQ(At(0, 7), kRed);
    EXPECT_EQ(At(3, 3), kBlue);  // unset bits keep the destination
    EXPECT_EQ(At(7, 7), kBlue);
  }
  // Stretched to twice the size.
  image_.fill(QColor::fromRgb(kWhite));
  gMaskMode = 1;
  // At twice the size the one-pixel row and column each cover two pixels, so row 1 is red and row
  // 2 stays white.
  const Rect big{0, 0, 16, 16};
  DrawMaskInColor(dc_, RGB(255, 0, 0), &src, &big, bits.data());
  EXPECT_EQ(At(15, 1), kRed);
  EXPECT_EQ(At(15, 2), kWhite);
  EXPECT_EQ(At(1, 15), kRed);
  ResetMaskMode();
  EXPECT_EQ(gMaskMode, 0);
}

TEST_F(DeviceHelpers, WorldsBlitWithTheirRasterOperation) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 4});
  qdtest::FillWorld32(world, 0x00FF00);
  qdtest::SetPixel32(world, 0, 0, kRed);
  const Rect src{0, 0, 4, 4}, dst{2, 2, 6, 6};
  EXPECT_TRUE(BlitGWorldToDC(dc_, 0, 0, &src, &dst, world));
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(5, 5), 0x00FF00u);
  EXPECT_EQ(At(6, 6), kWhite);
  // Drawing red over red with exclusive-or gives 0; the OR that follows turns 0 back into red.
  // Each step depends on the pixels left by the one before.
  EXPECT_TRUE(BlitGWorldToDCInvert(dc_, 0, 0, &src, &dst, world));
  EXPECT_EQ(At(2, 2), 0u);
  EXPECT_TRUE(BlitGWorldToDCPaint(dc_, 0, 0, &src, &dst, world));
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_FALSE(BlitGWorldToDC(dc_, 0, 0, &src, &dst, nullptr));
  pwml_DisposeGWorld(world);
}

TEST_F(DeviceHelpers, PatternBrushesAndMaskBitmaps) {
  // Alternate columns: 0 bits black, 1 bits white.
  std::vector<uint8_t> bits(8 * 4, 0);
  // 0x55 is 01010101 from the left, so even columns are black and odd ones white; column 8 starts
  // the next tile and is black again.
  for (int row = 0; row < 8; ++row) bits[row * 4] = 0x55;
  const HBRUSH brush = MakeDIBPatternBrush(8, 8, bits.data());
  ASSERT_NE(brush, 0u);
  const RECT all{0, 0, 16, 16};
  FillRect(dc_, &all, brush);
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(1, 0), kWhite);
  EXPECT_EQ(At(8, 5), 0u);
  DeleteObject(brush);
  EXPECT_EQ(MakeDIBPatternBrush(0, 8, bits.data()), 0u);

  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 10});
  qdtest::FillWorld32(world, kWhite);
  MaskBitmapRecord* mask = BeginMaskBitmap(AsGraf(world), 2, 2, 8, 8);
  ASSERT_NE(mask, nullptr);
  EXPECT_FALSE(mask->releaseTarget);  // a world has a context of its own
  // Mask coordinates start at the record's corner, so this 3 by 3 block covers world pixels 2 to 4
  // each way, and (5, 5) stays outside it.
  PatBlt(mask->memoryDC, 0, 0, 3, 3, BLACKNESS);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The colour comes from the brush selected into the target context when the mask ends. The old
  // brush goes back before red is deleted, as GDI will not delete a selected object, and before
  // the record holding targetDC is disposed.
  const HGDIOBJ old = SelectObject(mask->targetDC, red);
  EndMaskBitmap(AsGraf(world), mask);
  SelectObject(mask->targetDC, old);
  EXPECT_EQ(qdtest::Pixel32(world, 2, 2), kRed);
  EXPECT_EQ(qdtest::Pixel32(world, 4, 4), kRed);
  EXPECT_EQ(qdtest::Pixel32(world, 5, 5), kWhite);  // white in the mask
  EXPECT_EQ(qdtest::Pixel32(world, 1, 1), kWhite);  // outside the record's rectangle
  DisposeMaskBitmap(mask);
  DeleteObject(red);
  EXPECT_EQ(BeginMaskBitmap(AsGraf(world), 5, 5, 5, 9), nullptr);
  pwml_DisposeGWorld(world);

  Rect r{0, 3, 10, 8};
  AlignBitmapRect(&r);  // whole words at 32 bits a pixel already
  EXPECT_EQ(r.right, 8);
}

TEST_F(DeviceHelpers, ArcWedgesAreTheOvalCutToThePolygon) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 100, 100});
  // The wedge needs a current port: the same call after the port is set to null returns nil.
  pwml_MacSetPort(AsGraf(world));
  const Rect oval{0, 0, 100, 100};
  // The top-right quarter: from the centre right, up the right edge, left to the top middle.
  RgnHandle wedge = MakeArcWedgeRgn(&oval, Point{50, 100}, Point{0, 100}, Point{0, 50});
  ASSERT_NE(wedge, nullptr);
  // Points are v, h. This one is 30 up and 30 right of the centre, about 42 away and so inside the
  // radius of 50. The point (2, 98) is in the same quarter but about 68 away, so the oval cuts it
  // off.
  EXPECT_TRUE(pwml_PtInRgn(Point{20, 80}, wedge));
  EXPECT_FALSE(pwml_PtInRgn(Point{20, 20}, wedge));  // another quarter
  EXPECT_FALSE(pwml_PtInRgn(Point{2, 98}, wedge));   // outside the oval
  EXPECT_FALSE(pwml_PtInRgn(Point{80, 80}, wedge));
  pwml_DisposeRgn(wedge);
  pwml_MacSetPort(nullptr);
  EXPECT_EQ(MakeArcWedgeRgn(&oval, Point{50, 100}, Point{0, 100}, Point{0, 50}), nullptr);
  pwml_DisposeGWorld(world);
}

}  // namespace

TEST_F(DeviceHelpers, PatternBitmapsAreTiledWithThePattern) {
  const HWND window = MakeWindow(30, 20);
  std::vector<uint8_t> bits(8 * 4, 0);
  for (int row = 0; row < 8; ++row) bits[row * 4] = 0x55;  // alternate columns, black first
  const Rect rect{0, 0, 12, 10};  // top, left, bottom, right: 10 wide, 12 high
  MaskBitmapRecord record;
  ASSERT_TRUE(PaintPatternIntoBitmap(window, nullptr, bits.data(), &rect, 8, 8, &record));
  ASSERT_NE(record.memoryDC, 0u);
  ASSERT_TRUE(BitBlt(dc_, 0, 0, 10, 12, record.memoryDC, 0, 0, SRCCOPY));
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(1, 0), kWhite);
  EXPECT_EQ(At(8, 11), 0u);  // the pattern repeats past its 8 pixels
  EXPECT_EQ(At(9, 3), kWhite);
  EXPECT_EQ(At(12, 3), kWhite);  // outside the bitmap: the context is untouched
  // Nothing here deletes the heap copy, so DisposeMaskBitmap must free the record along with its
  // contexts. The copy shares its handles with record, which may not be used afterwards.
  DisposeMaskBitmap(new MaskBitmapRecord(record));

  // No bits, a rectangle of zero height and a pattern of zero width. Each must fail with memoryDC
  // still 0, leaving the caller nothing to dispose.
  struct Bad {
    const void* bits;
    Rect rect;
    int32_t width;
  } cases[] = {{nullptr, rect, 8}, {bits.data(), Rect{0, 0, 0, 10}, 8}, {bits.data(), rect, 0}};
  for (const Bad& c : cases) {
    MaskBitmapRecord out;
    EXPECT_FALSE(PaintPatternIntoBitmap(window, nullptr, c.bits, &c.rect, c.width, 8, &out));
    EXPECT_EQ(out.memoryDC, 0u);
  }
}

TEST_F(DeviceHelpers, HeldRegionClipsRecordAPrinterPath) {
  gEscapes.clear();
  gSupportsClip = true;
  SetPrinterEscapeProc(RecordEscape);
  RgnHandle rgn = pwml_NewRgn();
  const Rect r{2, 2, 6, 6};
  pwml_RectRgn(rgn, &r);

  GetOutputFlags().printing = 1;
  // Without a held context or without a region nothing may be sent, as a save with no matching
  // clip would unbalance the printer's state.
  EXPECT_EQ(ClipHeldDCToRegion(rgn), 0);  // nothing held
  SetHeldDC(nullptr, dc_);
  EXPECT_EQ(ClipHeldDCToRegion(nullptr), 0);
  EXPECT_TRUE(gEscapes.empty());
  EXPECT_EQ(ClipHeldDCToRegion(rgn), 1);
  ASSERT_EQ(gEscapes.size(), 4u);
  EXPECT_EQ(gEscapes[0].mode, 0);  // save, begin path, clip inclusive, end path
  EXPECT_EQ(gEscapes[1].escape, 4096);
  EXPECT_EQ(gEscapes[2].mode, 2);
  EXPECT_EQ(gEscapes[3].escape, 4098);
  EXPECT_EQ(GetPrinterClipCount(), 1);

  GetOutputFlags().printing = 0;  // the screen: no clip path
  EXPECT_EQ(ClipHeldDCToRegion(rgn), 0);
  EXPECT_EQ(gEscapes.size(), 4u);
  pwml_DisposeRgn(rgn);
}

TEST_F(DeviceHelpers, IconBitsGoThroughAOneBitWorld) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(kRed));
  const HDC dc = pwgdi::CreateImageDC(&image);
  // A frame one pixel wide and a diagonal from the top-left corner.
  uint8_t icon[32];
  // The rows are big-endian 16-bit words. Row 3 is 0x8001 with 0x1000 added for the diagonal,
  // 0x9001, stored as 0x90 and 0x01.
  for (int row = 0; row < 16; ++row) {
    uint16_t bits = row == 0 || row == 15 ? 0xFFFF : 0x8001;
    bits |= uint16_t(0x8000 >> row);
    icon[2 * row] = uint8_t(bits >> 8);
    icon[2 * row + 1] = uint8_t(bits);
  }
  // The Toolbox copy: set bits black, clear ones white.
  for (int16_t mode : {srcCopy}) {
    image.fill(QColor::fromRgb(kRed));
    // The icon lands at x 12 to 27 and y 7 to 22. Red differs from both black and white, so a
    // pixel written outside that square, or left unwritten inside it, is noticed.
    DrawIconBits16(dc, icon, mode, Point{7, 12});  // v, h
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const int u = x - 12, v = y - 7;
        const uint32_t rgb = image.pixel(x, y) & 0xFFFFFF;
        if (u < 0 || v < 0 || u >= 16 || v >= 16) {
          ASSERT_EQ(rgb, kRed) << x << "," << y;
        } else {
          // Finds the bit for column u, high bit first: for u = 3, v = 3 it is byte 6, 0x90,
          // shifted right by 4, which gives 1.
          const bool set = (icon[2 * v + u / 8] >> (7 - u % 8)) & 1;
          ASSERT_EQ(rgb, set ? 0u : kWhite) << "mode " << mode << " at " << u << "," << v;
        }
      }
  }
  DeleteDC(dc);
}
