/*
 * Checks how QuickDraw drawing in a canvas's port is carried to a GDI device context.
 * DrawCanvasToHDC lends the canvas a port, the test's own drawing runs in it, and the result is
 * read either as a list of recorded GDI calls or as pixels of an image. Further tests call the
 * layers below directly: the cache that turns port state into pens, brushes and fonts, the arc and
 * zoom geometry, and the clip functions. The draw context, offsets and mode flags are globals, so
 * the fixtures set them before a test and clear them after it. QuickDraw rectangles are written
 * top, left, bottom, right, while GDI boxes are left, top, right, bottom.
 */
#include "objects/hdc_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/device_helpers.h"
#include "draw/gdi_draw_cache.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "core/window_record.h"
#include "draw/draw_overrides.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

using qdtest::AsColor;

// A canvas whose draw-into-port runs what the test gives it in the lent port.
class DrawingCanvas : public pwfake::RecordingCanvas {
 public:
  // Set by the test and run once per pass; when empty, the pass draws nothing but still counts.
  std::function<void(CGrafPtr)> draw;
  int32_t passes = 0;
  LRect area{};
  int32_t DrawIntoPort(CGrafPtr port, const LRect* pageArea, int32_t, int32_t, int32_t) override {
    ++passes;
    // The page area is read without a null check, so a pass must supply one even when the test
    // gave DrawCanvasToHDC a null area.
    area = *pageArea;
    GrafPtr saved = nullptr;
    pwml_GetPort(&saved);
    // The lent port is current only while the test draws. The former port is put back so that a
    // pass leaves the caller's current port as it was.
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(port));
    if (draw) draw(port);
    pwml_MacSetPort(saved);
    return 0;
  }
};

bool SamePatternBytes(const Pattern& a, const Pattern& b) {
  return std::memcmp(a.pat, b.pat, 8) == 0;
}

std::string Hex(uint32_t v) {
  // Six digits is a minimum, not a limit: a colour with a high byte, such as 0x020000FF, prints as
  // "20000ff".
  char text[16];
  std::snprintf(text, sizeof text, "%06x", v);
  return text;
}
std::string Box(int l, int t, int r, int b) {
  return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
         std::to_string(b);
}

// What a pen or brush selected into the context is.
std::string Describe(HGDIOBJ object) {
  // Stock objects are looked for first, because their object type alone would report them as
  // ordinary pens or brushes. Index 0 is the white brush and 7 the black pen, the two a new
  // context starts with.
  for (int i = 0; i <= 20; ++i)
    if (object == GetStockObject(i)) {
      if (i == NULL_PEN) return "null pen";
      if (i == NULL_BRUSH) return "null brush";
      return "stock " + std::to_string(i);
    }
  switch (GetObjectType(object)) {
    case OBJ_EXTPEN: {
      EXTLOGPEN pen{};
      GetObject(object, sizeof pen, &pen);
      // The style is printed whole: 012006 joins the geometric (10000), mitred join (2000) and
      // inside-frame (6) bits.
      return "pen " + Hex(pen.elpPenStyle) + " w" + std::to_string(pen.elpWidth) +
             (pen.elpBrushStyle == BS_PATTERN ? " pattern" : " solid " + Hex(pen.elpColor));
    }
    case OBJ_BRUSH: {
      LOGBRUSH brush{};
      GetObject(object, sizeof brush, &brush);
      return brush.lbStyle == BS_PATTERN ? "brush pattern" : "brush solid " + Hex(brush.lbColor);
    }
    case OBJ_FONT:
      return "font";
    default:
      return "object";
  }
}

// The dark pixels of the top-left width x height of a context's bitmap, one row a line.
std::string DarkPixels(HDC dc, int width, int height) {
  // Reads the bitmap selected into the context at the time of the call, so it must run while that
  // bitmap is still there.
  const QImage image = pwgdi::BitmapToImage(HBITMAP(GetCurrentObject(dc, OBJ_BITMAP)));
  std::string rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

// Turns the GDI calls of interest into one line of text each, so that a test can compare a whole
// sequence; other calls are dropped. The pointers lead to strings owned by the fixture, which
// therefore has to outlive the context that holds this recorder.
struct Log : pwgdi::DCRecorder {
  std::vector<std::string>* lines = nullptr;
  std::string* stretched = nullptr;
  std::u16string* text = nullptr;
  void Record(HDC, pwgdi::GdiCall call, const int32_t* a, int, const void* data,
              size_t) override {
    using pwgdi::GdiCall;
    switch (call) {
      case GdiCall::SelectObject:
        // The object is described at once, since the handle may be deleted before the test looks
        // at the lines.
        lines->push_back("select " + Describe(HGDIOBJ(uint32_t(a[0]))));
        break;
      case GdiCall::SaveDC:
        lines->push_back("save");
        break;
      case GdiCall::RestoreDC:
        lines->push_back("restore");
        break;
      case GdiCall::SelectClipRgn: {
        RECT box{};
        // A region's handle says nothing to a test, so its bounding box is written; the number
        // before it is the combine mode, 1 being RGN_AND.
        GetRgnBox(HRGN(uint32_t(a[0])), &box);
        lines->push_back("clip " + std::to_string(a[1]) + " " +
                         Box(box.left, box.top, box.right, box.bottom));
        break;
      }
      case GdiCall::Rectangle:
        lines->push_back("rectangle " + Box(a[0], a[1], a[2], a[3]));
        break;
      case GdiCall::Ellipse:
        lines->push_back("ellipse " + Box(a[0], a[1], a[2], a[3]));
        break;
      case GdiCall::Pie:
        lines->push_back("pie " + Box(a[0], a[1], a[2], a[3]) + " " + Box(a[4], a[5], a[6], a[7]));
        break;
      case GdiCall::StretchBlt:
        // Unlike the other boxes, these hold x, y, width and height. The last number is the raster
        // operation; cc0020 is SRCCOPY.
        lines->push_back("stretch " + Box(a[0], a[1], a[2], a[3]) + " from " +
                         Box(a[5], a[6], a[7], a[8]) + " " + Hex(uint32_t(a[9])));
        // The source pixels are copied out now, because the source context belongs to the drawing
        // code and need not survive the pass.
        if (stretched) *stretched = DarkPixels(HDC(uint32_t(a[4])), a[7], a[8]);
        break;
      case GdiCall::ExtTextOut:
        // The recorded data is UTF-16 with its length in characters in a[7]; no terminator is
        // relied on.
        if (text) text->assign(static_cast<const char16_t*>(data), size_t(a[7]));
        break;
      default:
        break;
    }
  }
};

class HDCDrawing : public qdtest::QuickDrawTest {
 protected:
  // The Toolbox has to run before any window, port or handle is made. The globals and the GDI
  // cache are cleared next, so that nothing kept by an earlier test is taken for a match.
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
    ReleaseDrawGdiCache();
    gPenHasPattern = 0;
    gObjectTextDrawing = 0;
    window_ = MakeWindow(300, 200);
    port_ = pwml_CreatePortAssociation(qdtest::WindowArg(window_), nullptr, 2);
    ASSERT_NE(port_, nullptr);
    record_ = pwml_NewHandleClear(sizeof(WindowRecord));
    ASSERT_NE(record_, nullptr);
    // The record starts as zeros, and a zoom of 0 over 0 has no quotient, so 1 over 1 is set.
    rec().zoomNumerator = rec().zoomDenominator = 1;
    rec().resolution = 72;
    SetPortWindowRecord(port_, record_);
    canvas_.window = window_;
    canvas_.port = port_;
  }
  // Contexts go first, while the strings their recorders write to still exist. The Toolbox objects
  // go before the base class ends the Toolbox, and the current port is cleared before the port
  // itself is destroyed.
  void TearDown() override {
    for (HDC dc : contexts_) DeleteDC(dc);
    ReleaseDrawGdiCache();
    // The table lives in the Toolbox heap, which the next test starts afresh.
    if (gPatternTable) pwml_DisposeHandle(gPatternTable);
    gPatternTable = nullptr;
    gPenHasPattern = 0;
    pwml_MacSetPort(nullptr);
    pwml_DestroyPortAssociation(AsColor(port_));
    pwml_DisposeHandle(record_);
    ResetDrawingGlobals();
    QuickDrawTest::TearDown();
  }
  // Follows the handle anew on each call, since a handle's block may move; do not hold the
  // reference across calls that allocate.
  WindowRecord& rec() { return *WindowRecordOf(record_); }
  // The context takes over the recorder; the fixture keeps the handle and deletes it in TearDown.
  HDC Recording() {
    auto log = std::make_unique<Log>();
    log->lines = &lines_;
    log->stretched = &stretched_;
    log->text = &text_;
    const HDC dc = pwgdi::CreateRecordingDC(std::move(log));
    contexts_.push_back(dc);
    return dc;
  }
  // Draws straight into the caller's image, which has to stay alive as long as the context is
  // used.
  HDC Memory(QImage* image) {
    const HDC dc = pwgdi::CreateImageDC(image);
    contexts_.push_back(dc);
    return dc;
  }

  HWND window_ = 0;
  GrafPtr port_ = nullptr;
  Handle record_ = nullptr;
  DrawingCanvas canvas_;
  std::vector<HDC> contexts_;
  std::vector<std::string> lines_;
  std::string stretched_;
  std::u16string text_;
};

const RGBColor kRed{0xFFFF, 0, 0}, kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// Follows four shapes through one metafile pass and compares the complete list of calls, so an
// extra selection or a changed order fails as well. After each shape the context's own brush and
// pen are selected again.
TEST_F(HDCDrawing, ShapesAndAPatternReachTheRecordingAsPensBrushesClipsAndAStretchedPattern) {
  LoadPatternTable();
  Pattern five{};
  GetPatternByIndex(5, &five);
  const Rect frame{10, 20, 30, 60}, oval{40, 20, 60, 50}, arc{0, 100, 40, 140},
      patterned{50, 100, 66, 120};
  canvas_.draw = [&](CGrafPtr) {
    pwml_RGBForeColor(&kRed);
    pwml_PenSize(2, 3);
    pwml_MacFrameRect(&frame);
    pwml_PaintOval(&oval);
    pwml_PaintArc(&arc, 0, 90);
    pwml_RGBForeColor(&kBlack);
    pwml_RGBBackColor(&kWhite);
    SetPenPatternByIndex(5);
    pwml_PaintRect(&patterned);
  };
  gRecordingMetafile = 1;
  const HDC dc = Recording();
  const Rect area{0, 0, 200, 300};
  ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, &area, 1, 0), 0);
  ASSERT_EQ(canvas_.passes, 1);

  // The leading 2 is the high byte that PALETTERGB puts on a colour; the red channel is the lowest
  // byte.
  const std::string red = "20000ff";
  const std::vector<std::string> expected = {
      // The frame: a geometric inside-frame pen as wide as the larger pen side.
      "select pen 012006 w3 solid " + red, "select null brush", "rectangle 20,10,61,31",
      "select stock 0", "select stock 7",
      // The painted oval and arc: the brush, no pen; the arc a pie while recording.
      "select null pen", "select brush solid " + red, "ellipse 20,40,51,61", "select stock 0",
      "select stock 7", "select null pen", "select brush solid " + red,
      "pie 100,0,141,41 140,20,120,0", "select stock 0", "select stock 7",
      // The pattern: painted at unit scale in the pattern world, clipped and stretched.
      "select null pen", "select brush pattern", "save", "clip 1 101,51,121,67",
      "stretch 100,50,21,17 from 0,0,20,16 cc0020", "restore", "select stock 0",
      "select stock 7"};
  // Boxes are one larger at the right and bottom than the QuickDraw rectangle: the frame 10, 20,
  // 30, 60 becomes 20,10,61,31. The pie runs from three o'clock (140, 20) to twelve (120, 0),
  // because GDI goes counterclockwise by default, which covers the clockwise quarter asked for.
  EXPECT_EQ(lines_, expected);

  std::string pattern;
  for (int y = 0; y < 16; ++y) {
    // The top bit of a pattern byte is its leftmost pixel, and the 8 by 8 pattern repeats over the
    // 20 by 16 world, starting at the world's corner.
    for (int x = 0; x < 20; ++x) pattern += (five.pat[y % 8] >> (7 - x % 8)) & 1 ? '#' : '.';
    pattern += '\n';
  }
  EXPECT_EQ(stretched_, pattern);
  // The pass leaves the port copy's target behind it cleared.
  EXPECT_EQ(GetDrawHDC(), HDC(0));
  EXPECT_EQ(GetDrawPort(), nullptr);
  EXPECT_EQ(GetHeldDC(), HDC(0));
}


// One shape is drawn under six settings. The first two rows stretch a pattern; each of the others
// changes a setting that sends the same shape down the plain rectangle path.
TEST_F(HDCDrawing, ThePatternPathNeedsARecordingNoObjectTextAndNoReduction) {
  LoadPatternTable();
  struct Row {
    int16_t numerator, denominator, recording, thumbnail, objectText, penPattern;
    const char* drawn;
  };
  const Row rows[] = {
      {2, 1, 1, 0, 0, 5, "stretch 20,10,21,21 from 0,0,10,10 cc0020"},
      {1, 1, 0, 1, 0, 5, "stretch 21,11,19,19 from 0,0,18,18 cc0020"},
      {1, 1, 0, 0, 0, 5, "rectangle 21,11,40,30"},  // neither metafile nor thumbnail
      {1, 2, 1, 0, 0, 5, "rectangle 21,11,40,30"},  // a reduction
      {1, 1, 1, 0, 1, 5, "rectangle 21,11,40,30"},  // a text object's own drawing
      {1, 1, 1, 0, 0, 3, "rectangle 21,11,40,30"},  // pattern 3 is solid
  };
  // At zoom 2 the shape is widened to 10, 20, 30, 40, which is 10 by 10 units, so 10 by 10 pixels
  // are stretched to 20 + 1 each way. At zoom 1 nothing is widened: 18 by 18 go to 19 by 19.
  const Rect shape{11, 21, 29, 39};
  for (const Row& row : rows) {
    rec().zoomNumerator = row.numerator;
    rec().zoomDenominator = row.denominator;
    gRecordingMetafile = row.recording;
    gThumbnailDrawing = row.thumbnail;
    gObjectTextDrawing = row.objectText;
    canvas_.draw = [&](CGrafPtr) {
      SetPenPatternByIndex(row.penPattern);
      pwml_PaintRect(&shape);
    };
    lines_.clear();
    const HDC dc = Recording();
    ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
    bool found = false;
    // Only the one telling line is looked for, since pen, brush and clip lines surround it and
    // differ between the two paths.
    for (const std::string& line : lines_) found = found || line == row.drawn;
    EXPECT_TRUE(found) << row.drawn << "\n" << testing::PrintToString(lines_);
  }
  gObjectTextDrawing = 0;
}

// The comparison includes alpha; qRgb sets it to 255, as an RGB32 image reports for its pixels.
bool IsRed(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 0, 0); }

// The same shapes as pixels. With a null pen GDI's Rectangle fills one pixel less to the right and
// bottom, which makes up for the box being one larger: left 10, right 30 covers columns 10 to 29.
TEST_F(HDCDrawing, SolidShapesCoverTheirPixelsOnAMemoryContext) {
  QImage image(200, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  const HDC dc = Memory(&image);
  const Rect painted{10, 10, 20, 30}, oval{40, 10, 80, 50}, arc{10, 100, 50, 140};
  canvas_.draw = [&](CGrafPtr) {
    pwml_RGBForeColor(&kRed);
    pwml_PaintRect(&painted);
    pwml_PaintOval(&oval);
    pwml_PaintArc(&arc, 0, 90);
  };
  ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
  // The painted rectangle covers its left and top edges up to one short of right and bottom.
  EXPECT_TRUE(IsRed(image, 10, 10));
  EXPECT_TRUE(IsRed(image, 29, 19));
  EXPECT_FALSE(IsRed(image, 30, 19));
  EXPECT_FALSE(IsRed(image, 29, 20));
  EXPECT_FALSE(IsRed(image, 9, 10));
  // The oval: its centre, not its box's corner.
  EXPECT_TRUE(IsRed(image, 30, 60));
  EXPECT_FALSE(IsRed(image, 11, 41));
  // Off a metafile or thumbnail a painted arc is an outline with no pen: nothing.
  for (int y = 10; y < 50; ++y)
    for (int x = 100; x < 141; ++x) ASSERT_FALSE(IsRed(image, x, y)) << x << "," << y;

  // In a thumbnail it is the pie of the quarter from twelve to three o'clock.
  gThumbnailDrawing = 1;
  // The image is not cleared in between, but the loop above has shown the arc's box to hold no
  // red, so red found there now comes from this pass.
  ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
  EXPECT_TRUE(IsRed(image, 130, 20));
  // The arc's centre is (120, 30). The three points lie up right, up left and down right of it, so
  // just the first falls in the quarter.
  EXPECT_FALSE(IsRed(image, 110, 20));
  EXPECT_FALSE(IsRed(image, 130, 40));
}

// Calls the text procedure found in the lent port's own table, so what is tested is the hook that
// a pass installs for text.
TEST_F(HDCDrawing, TextDrawsTheCharactersOfItsCodePageBytes) {
  const HDC dc = Recording();
  Point where{0, 0};
  canvas_.draw = [&](CGrafPtr port) {
    pwml_TextFont(1);
    pwml_TextSize(12);
    pwml_MoveTo(15, 40);
    const auto* procs = pwbytes::FromSlot<const CQDProcs>(port->grafProcs);
    const auto text = pwregistry::ProcedureByIdAs<std::remove_pointer_t<QDTextProcPtr>>(
        procs->textProc);
    // Two bytes of one character, then a one-byte character: three bytes, two characters.
    const char bytes[] = "\x82\xa0" "A" "\xff\xff\xff\xff";
    // The two points are the horizontal and vertical scale as fractions, here 1 over 1.
    text(3, bytes, Point{1, 1}, Point{1, 1});
    where = port->pnLoc;
  };
  ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
  EXPECT_EQ(text_, std::u16string(u"\u3042A"));
  EXPECT_EQ(where.h, 15);  // the pen does not move
  EXPECT_EQ(where.v, 40);
  // The font of 12 points at the screen's 96 dpi.
  EXPECT_EQ(GetDrawGdiCache().fontLog.lfHeight, -16);
}

// An empty area is a success that does nothing; a canvas that is null, has a foreign port or has
// no window is refused with -155. No case may draw or leave a bitmap behind.
TEST_F(HDCDrawing, StatusesOfAPass) {
  const HDC dc = Recording();
  // A first pass makes what the drawing layer keeps for the whole run.
  ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
  canvas_.passes = 0;
  // A canvas may start the core again (the fixture restarts the Toolbox after its own canvas is
  // made), and the screen world it then makes stays for the run: make them before counting.
  DrawingCanvas foreign;
  DrawingCanvas windowless;
  const uint32_t bitmapsBefore = pwregistry::LiveCount(pwregistry::Kind::Bitmap);
  // Left and right are both 50, so the area has a height but no width.
  const Rect empty{0, 50, 100, 50};
  // Values that no pass would produce, so a content rectangle that was written to is noticed.
  rec().contentRect = Rect{1, 2, 3, 4};
  EXPECT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, &empty, 1, 0), 0);
  EXPECT_TRUE(qdtest::Same(rec().contentRect, Rect{1, 2, 3, 4}));  // before any world
  EXPECT_EQ(DrawCanvasToHDC(nullptr, dc, dc, nullptr, 1, 0), -155);
  foreign.window = window_;
  // An offscreen world's port is valid in itself but is not the port of the window named beside
  // it.
  GWorldPtr other = NewWorld(32, Rect{0, 0, 10, 10});
  foreign.port = reinterpret_cast<GrafPtr>(other);
  EXPECT_EQ(DrawCanvasToHDC(&foreign, dc, dc, nullptr, 1, 0), -155);
  pwml_DisposeGWorld(other);
  // Has the right port but no window set.
  windowless.port = port_;
  EXPECT_EQ(DrawCanvasToHDC(&windowless, dc, dc, nullptr, 1, 0), -155);
  EXPECT_EQ(canvas_.passes + foreign.passes + windowless.passes, 0);
  EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Bitmap), bitmapsBefore);
}

// Forces each allocation in a pass to fail in turn and checks that the counts of bitmaps and
// contexts return to their starting values every time.
TEST_F(HDCDrawing, AFailedPortCopyOrPatternWorldLeavesNoWorldBehind) {
  const HDC dc = Recording();
  // One good pass first, so that objects kept for the whole run are not counted as leaks.
  ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
  canvas_.passes = 0;
  const uint32_t bitmapsBefore = pwregistry::LiveCount(pwregistry::Kind::Bitmap);
  const uint32_t contextsBefore = pwregistry::LiveCount(pwregistry::Kind::DeviceContext);
  // Take every handle the Memory Manager has, then give back one at a time until a pass runs:
  // one fewer leaves the worlds made and the copy short; two fewer the pattern world short.
  std::vector<Handle> taken;
  while (Handle h = pwml_NewHandle(0)) taken.push_back(h);
  std::vector<int16_t> statuses;
  while (!taken.empty()) {
    pwml_DisposeHandle(taken.back());
    taken.pop_back();
    // One status per handle given back; the loop ends at the first pass that succeeds, so the last
    // entry is 0.
    statuses.push_back(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0));
    EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::Bitmap), bitmapsBefore);
    EXPECT_EQ(pwregistry::LiveCount(pwregistry::Kind::DeviceContext), contextsBefore);
    if (statuses.back() == 0) break;
  }
  // The rest is given back before the assertions, as a failing ASSERT returns at once and would
  // leave the heap used up for TearDown.
  for (Handle h : taken) pwml_DisposeHandle(h);
  ASSERT_GE(statuses.size(), 3u);
  // -108 is the Memory Manager's memFullErr. Counting from the end, the successful pass is last,
  // the one a single handle short is before it, and the one two short before that.
  EXPECT_EQ(statuses[statuses.size() - 2], -108);
  EXPECT_NE(statuses[statuses.size() - 3], 0);
  // The failed passes gave up before the canvas was asked to draw.
  EXPECT_EQ(canvas_.passes, 1);
}

// The factor is a whole-number quotient, while the image rectangle keeps the fraction: 3 over 2
// gives factor 1 but 50 * 3 / 2 = 75 by 80 * 3 / 2 = 120. Any reduction, such as 1 over 2, has
// factor 0.
TEST_F(HDCDrawing, ZoomGivesTheFactorAndTheImageRectangle) {
  struct Row {
    int16_t numerator, denominator;
    int32_t factor;
    int16_t height, width;
  };
  const Row rows[] = {{1, 1, 1, 50, 80},   {100, 100, 1, 50, 80}, {1, 2, 0, 25, 40},
                      {50, 100, 0, 25, 40}, {2, 1, 2, 100, 160},  {3, 2, 1, 75, 120}};
  const HDC dc = Recording();
  // 50 high and 80 wide. The expected rectangles start at 0, 0, so the area's own position is
  // dropped.
  const Rect area{10, 20, 60, 100};
  for (const Row& row : rows) {
    rec().zoomNumerator = row.numerator;
    rec().zoomDenominator = row.denominator;
    ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, &area, 1, 0), 0) << row.numerator;
    EXPECT_EQ(GetDrawZoomFactor(), row.factor) << row.numerator << "/" << row.denominator;
    EXPECT_TRUE(qdtest::Same(rec().contentRect, Rect{0, 0, row.height, row.width}))
        << row.numerator << "/" << row.denominator;
  }
  EXPECT_EQ(GetDrawWorldDepth(), 1);
  EXPECT_EQ(GetDrawScreenResolution(), 96);
}

// The same picture call is made in a plain pass, in a thumbnail pass and outside a pass; it may
// leave a mark in the second alone.
TEST_F(HDCDrawing, PicturesReachTheDrawContextOnlyInAThumbnailOrMetafilePass) {
  const Rect frame{0, 0, 4, 4};
  std::vector<uint8_t> pixels(4 * 4 * 4);
  // Four bytes a pixel, with red in the third; a row of four pixels is the 16 bytes passed below.
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 2] = 0xFF;
  const auto picture = reinterpret_cast<PicHandle>(PWML_RasterPicture(&frame, pixels.data(), 16));
  ASSERT_NE(picture, nullptr);
  QImage image(100, 60, QImage::Format_RGB32);
  const HDC dc = Memory(&image);
  const Rect where{10, 20, 30, 50};
  canvas_.draw = [&](CGrafPtr) { DrawPictureToDrawHDC(picture, &where); };
  for (int16_t thumbnail : {0, 1}) {
    // The image is made white for each pass, so that a mark comes from that pass. The picture's
    // place spans columns 20 to 49, so 35 is inside and 55 outside.
    image.fill(Qt::white);
    gThumbnailDrawing = thumbnail;
    ASSERT_EQ(DrawCanvasToHDC(&canvas_, dc, dc, nullptr, 1, 0), 0);
    // Without pattern fills the lent port's world is one bit deep: red comes out dark.
    EXPECT_EQ(qGray(image.pixel(35, 20)) < 128, thumbnail == 1) << thumbnail;
    EXPECT_EQ(image.pixel(55, 20), qRgb(255, 255, 255));
  }
  // Outside a pass there is no draw context.
  image.fill(Qt::white);
  DrawPictureToDrawHDC(picture, &where);
  EXPECT_EQ(image.pixel(35, 20), qRgb(255, 255, 255));
  pwml_KillPicture(picture);
}

// --- The cache ---

class HDCPrepare : public HDCDrawing {
 protected:
  // Sets up by hand what a pass would: a draw context and a current port, here a small 32-bit
  // world with red on white. The tests can then call PrepareHDCFromPort directly and look at the
  // cache.
  void SetUp() override {
    HDCDrawing::SetUp();
    world_ = NewWorld(32, Rect{0, 0, 20, 20});
    ASSERT_NE(world_, nullptr);
    dc_ = Recording();
    SetDrawHDC(dc_);
    pwml_SetGWorld(world_, nullptr);
    pwml_RGBForeColor(&kRed);
    pwml_RGBBackColor(&kWhite);
  }
  // The draw context is cleared before the base class deletes it, and the world stops being
  // current before it is disposed of.
  void TearDown() override {
    SetDrawHDC(0);
    pwml_SetGWorld(nullptr, nullptr);
    pwml_DisposeGWorld(world_);
    HDCDrawing::TearDown();
  }
  GWorldPtr world_ = nullptr;
  HDC dc_ = 0;
};

// A pattern with no bits set becomes a solid pen in the back colour, one with all bits set a solid
// pen in the fore colour, and a mixed one a pattern pen. The width is the larger pen side, 4 of 4
// by 2.
TEST_F(HDCPrepare, PenPatternsGiveSolidOrPatternPens) {
  struct Row {
    uint8_t byte0, byte1;
    bool patterned;
    COLORREF colour;
  };
  const COLORREF red = 0x020000FF, white = 0x02FFFFFF;
  const Row rows[] = {{0x00, 0x00, false, white}, {0xFF, 0xFF, false, red},
                      {0xAA, 0x55, true, 0}, {0xFF, 0x00, true, 0}};
  for (const Row& row : rows) {
    Pattern p;
    // Even rows take byte0 and odd rows byte1, so AA with 55 is a checkerboard and FF with 00
    // makes stripes.
    for (int i = 0; i < 8; ++i) p.pat[i] = i % 2 ? row.byte1 : row.byte0;
    pwml_PenPat(&p);
    pwml_PenSize(4, 2);
    ASSERT_EQ(PrepareHDCFromPort(world_, kPreparePen), 0u);
    EXPECT_EQ(Describe(GetDrawGdiCache().pen),
              row.patterned ? "pen 012006 w4 pattern" : "pen 012006 w4 solid " + Hex(row.colour))
        << int(row.byte0);
    if (row.patterned) {
      // The device's 0 bits are the back colour, its 1 bits the fore colour.
      EXPECT_EQ(GetTextColor(dc_), white);
      EXPECT_EQ(GetBkColor(dc_), red);
      EXPECT_TRUE(SamePatternBytes(GetDrawGdiCache().bitmapPattern, p));
    }
  }
  // The same state keeps the pen; another pen width makes a new one.
  const HPEN kept = GetDrawGdiCache().pen;
  PrepareHDCFromPort(world_, kPreparePen);
  EXPECT_EQ(GetDrawGdiCache().pen, kept);
  pwml_PenSize(5, 1);
  PrepareHDCFromPort(world_, kPreparePen);
  EXPECT_NE(GetDrawGdiCache().pen, kept);
  // The handle names no object any more: the replaced pen has been deleted, not just dropped.
  EXPECT_EQ(GetObjectType(HGDIOBJ(kept)), 0u);
}

// The flag chooses whether the pen, back or fill pattern of the port makes the brush. An equal
// result keeps the cached handle, and a different one deletes the old brush.
TEST_F(HDCPrepare, EqualBrushesAreReusedAndTheVerbPicksThePattern) {
  PrepareHDCFromPort(world_, kPreparePenBrush);
  const HBRUSH first = GetDrawGdiCache().brush;
  EXPECT_EQ(Describe(first), "brush solid 20000ff");
  PrepareHDCFromPort(world_, kPreparePenBrush);
  EXPECT_EQ(GetDrawGdiCache().brush, first);
  // The back pattern all zeros: solid in the back colour; a fill pattern: a pattern brush.
  qdtest::PixPatAt(world_->bkPixPat)->pat1Data = Pattern{};
  PrepareHDCFromPort(world_, kPrepareBackBrush);
  EXPECT_EQ(Describe(GetDrawGdiCache().brush), "brush solid 2ffffff");
  EXPECT_EQ(GetObjectType(HGDIOBJ(first)), 0u);
  qdtest::PixPatAt(world_->fillPixPat)->pat1Data = Pattern{{0x81, 0, 0, 0, 0, 0, 0, 0x81}};
  // With both flags given the back pattern wins over the fill pattern, which alone would give a
  // pattern brush, as the next call shows.
  PrepareHDCFromPort(world_, kPrepareFillBrush | kPrepareBackBrush);  // the first set counts
  EXPECT_EQ(Describe(GetDrawGdiCache().brush), "brush solid 2ffffff");
  PrepareHDCFromPort(world_, kPrepareFillBrush);
  EXPECT_EQ(Describe(GetDrawGdiCache().brush), "brush pattern");
  EXPECT_EQ(GetTextColor(dc_), COLORREF(0x02FFFFFF));
  EXPECT_EQ(GetBkColor(dc_), COLORREF(0x020000FF));
}

// QuickDraw's face bits are 1 for bold and 4 for underline. Bold becomes weight 700, and adding
// the underline makes a new font that keeps the weight.
TEST_F(HDCPrepare, OneFontForEqualTextSettingsAndANewOneForUnderline) {
  pwml_TextFont(1);
  pwml_TextSize(10);
  pwml_TextFace(1);
  PrepareHDCFromPort(world_, kPrepareFont);
  const HFONT font = GetDrawGdiCache().font;
  ASSERT_NE(font, HFONT(0));
  EXPECT_EQ(GetDrawGdiCache().fontLog.lfWeight, 700);
  EXPECT_EQ(GetDrawGdiCache().textColor, COLORREF(0x020000FF));
  PrepareHDCFromPort(world_, kPrepareFont);
  EXPECT_EQ(GetDrawGdiCache().font, font);
  pwml_TextFace(1 | 4);
  PrepareHDCFromPort(world_, kPrepareFont);
  EXPECT_NE(GetDrawGdiCache().font, font);
  EXPECT_EQ(GetDrawGdiCache().fontLog.lfUnderline, 1);
  EXPECT_EQ(GetDrawGdiCache().fontLog.lfWeight, 700);
  // A number that names no font keeps the font.
  const HFONT underlined = GetDrawGdiCache().font;
  pwml_TextFont(30000);
  PrepareHDCFromPort(world_, kPrepareFont);
  EXPECT_EQ(GetDrawGdiCache().font, underlined);
}

// Compares registry counts before and after, so each object the cache makes has to be deleted, not
// merely forgotten.
TEST_F(HDCPrepare, ReleaseLeavesNothingInTheRegistry) {
  const auto live = [] {
    using pwregistry::Kind;
    using pwregistry::LiveCount;
    return LiveCount(Kind::Pen) + LiveCount(Kind::Brush) + LiveCount(Kind::Bitmap) +
           LiveCount(Kind::Font);
  };
  const uint32_t before = live();
  Pattern p;
  // Gives the rows 11, 22, 44 and 88, a mixed pattern, so that both pen and brush need a bitmap.
  for (int i = 0; i < 8; ++i) p.pat[i] = uint8_t(0x11 << (i % 4));
  pwml_PenPat(&p);
  pwml_TextFont(1);
  PrepareHDCFromPort(world_, kPreparePen | kPreparePenBrush | kPrepareFont);
  // Pen and brush come from the same pattern and share one bitmap, hence four objects and not
  // five.
  EXPECT_EQ(live(), before + 4);  // pen, brush, pattern bitmap, font
  ReleaseDrawGdiCache();
  EXPECT_EQ(live(), before);
  EXPECT_EQ(GetDrawGdiCache().pen, HPEN(0));
  EXPECT_EQ(GetDrawGdiCache().font, HFONT(0));
}

// With no draw context nothing is made and the result is 0. The clip, save and restore calls have
// no result to check; the test is that they return.
TEST_F(HDCPrepare, NothingWithoutADrawContext) {
  SetDrawHDC(0);
  EXPECT_EQ(PrepareHDCFromPort(world_, kPreparePen | kPreparePenBrush | kPrepareFont), 0u);
  EXPECT_EQ(GetDrawGdiCache().pen, HPEN(0));
  EXPECT_EQ(GetDrawGdiCache().brush, HBRUSH(0));
  const Rect r{0, 0, 10, 10};
  ClipDCToRect(0, &r);
  ClipDrawDCToOval(&r);
  SaveDrawDC(0);
  RestoreDrawDC(0);
}

// --- Geometry ---

TEST(ArcEndPoints, RunFromTheDevicesStartToItsEnd) {
  // Angles are in degrees clockwise from twelve o'clock, and a negative arc runs counterclockwise.
  // GDI goes counterclockwise from the first point to the second, so a clockwise arc has its ends
  // exchanged: 0 and 90 give three o'clock first and twelve second.
  struct Row {
    int16_t start, arc;
    POINT first, second;
  };
  const Rect box{0, 0, 100, 100};  // half sides 50
  const Row rows[] = {
      {0, 90, {100, 50}, {50, 0}},    // twelve o'clock clockwise to three
      {0, -90, {50, 0}, {0, 50}},     // twelve o'clock back to nine
      {90, 90, {50, 100}, {100, 50}}, // three to six
      {0, 360, {50, 0}, {50, 0}},
      {0, 0, {50, 0}, {50, 0}},
      {-90, 180, {100, 50}, {0, 50}},
  };
  for (const Row& row : rows) {
    POINT first{}, second{};
    ArcEndPoints(&box, row.start, row.arc, &first, &second);
    EXPECT_EQ(first.x, row.first.x) << row.start << " " << row.arc;
    EXPECT_EQ(first.y, row.first.y) << row.start << " " << row.arc;
    EXPECT_EQ(second.x, row.second.x) << row.start << " " << row.arc;
    EXPECT_EQ(second.y, row.second.y) << row.start << " " << row.arc;
  }
}

// Top and left are rounded down and right and bottom up, so the result covers the whole shape; the
// second rectangle is the first times the zoom.
TEST(AlignRectToZoom, WidensToWholeUnits) {
  struct Row {
    Rect shape;
    int32_t zoom;
    Rect unit, dest;
  };
  const Row rows[] = {{{10, 20, 30, 40}, 1, {10, 20, 30, 40}, {10, 20, 30, 40}},
                      {{11, 21, 29, 39}, 2, {5, 10, 15, 20}, {10, 20, 30, 40}},
                      {{-3, -5, 7, 9}, 4, {-1, -2, 2, 3}, {-4, -8, 8, 12}}};
  for (const Row& row : rows) {
    Rect unit{}, dest{};
    AlignRectToZoom(&row.shape, row.zoom, &unit, &dest);
    EXPECT_TRUE(qdtest::Same(unit, row.unit)) << row.zoom;
    EXPECT_TRUE(qdtest::Same(dest, row.dest)) << row.zoom;
  }
}

class HDCClips : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    image_ = QImage(120, 120, QImage::Format_RGB32);
    image_.fill(Qt::white);
    dc_ = pwgdi::CreateImageDC(&image_);
    SetDrawHDC(dc_);
  }
  // The offsets are global like the draw context, so both are reset for the tests that follow.
  void TearDown() override {
    SetDrawHDC(0);
    SetDrawOffsets(&kNoOffset);
    DeleteDC(dc_);
    QuickDrawTest::TearDown();
  }
  // Black everywhere the clip lets through.
  void FillThroughClip(const std::function<void()>& clip) {
    image_.fill(Qt::white);
    // A context's clip can only be narrowed by further clips, so each one is set between a save
    // and a restore; otherwise the next shape would be cut by the last.
    SaveDrawDC(dc_);
    clip();
    const RECT all{0, 0, 120, 120};
    FillRect(dc_, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    RestoreDrawDC(dc_);
  }
  bool Black(int x, int y) const { return qGray(image_.pixel(x, y)) < 128; }
  static constexpr Point kNoOffset{0, 0};
  QImage image_;
  HDC dc_ = 0;
};

// Each row names one point and tells whether the wedge should let it through. Arcs beyond 180
// degrees get their own rows because such a wedge is no longer convex.
TEST_F(HDCClips, ArcWedgesOfAtMostAndAbove180Degrees) {
  struct Row {
    int16_t start, arc;
    int x, y;
    bool inside;
  };
  const Rect oval{0, 0, 100, 100};  // centre 50, 50
  // Points near an edge check the angle itself. For 0 and 200, the point (40, 90) is 10 left of
  // and 40 below the centre, about 194 degrees, so inside, while (25, 75) at 225 is outside. An
  // arc of 360 or more in either direction is the whole oval, and an arc of 0 lets nothing
  // through.
  const Row rows[] = {
      {0, 90, 75, 25, true},    {0, 90, 25, 25, false},  {0, 90, 75, 75, false},
      {0, -90, 25, 25, true},   {0, -90, 75, 25, false}, {0, 180, 75, 75, true},
      {0, 180, 25, 75, false},  {0, 200, 40, 90, true},  {0, 200, 25, 75, false},
      {0, 200, 75, 25, true},   {0, 270, 25, 75, true},  {0, 270, 25, 25, false},
      {0, 360, 25, 25, true},   {0, 360, 75, 75, true},  {0, 360, 3, 3, false},
      {0, 450, 25, 75, true},   {0, -720, 25, 75, true},
      {0, 0, 75, 25, false},    {0, 0, 50, 20, false},   {90, -200, 75, 25, true},
      {90, -200, 25, 25, true}, {90, -200, 60, 90, false}, {90, -200, 15, 55, true},
  };
  for (const Row& row : rows) {
    FillThroughClip([&] { ClipDrawDCToArc(&oval, row.start, row.arc); });
    EXPECT_EQ(Black(row.x, row.y), row.inside)
        << row.start << " " << row.arc << " at " << row.x << "," << row.y;
  }
}

TEST_F(HDCClips, ShapeClipsTakeTheDrawOffsets) {
  const Point offset{5, 10};  // v, h
  SetDrawOffsets(&offset);
  // The edges become left 10 + 10 = 20, top 10 + 5 = 15, right 40 + 10 + 1 = 51 and bottom 30 + 5
  // + 1 = 36, the last two exclusive.
  const Rect r{10, 10, 30, 40};
  FillThroughClip([&] { ClipDCToRect(dc_, &r); });
  // Offset by the draw offsets, right and bottom widened by one.
  EXPECT_TRUE(Black(20, 15));
  EXPECT_TRUE(Black(50, 35));
  EXPECT_FALSE(Black(51, 35));
  EXPECT_FALSE(Black(19, 15));
  EXPECT_FALSE(Black(20, 14));
  FillThroughClip([&] { ClipDrawDCToOval(&r); });
  EXPECT_TRUE(Black(35, 25));
  EXPECT_FALSE(Black(21, 16));
  // A polygon is a size word, a bounding box of four words and then the points: 10 bytes and three
  // points of 4 bytes, 22 in all. The box is left at zero.
  Handle poly = pwml_NewHandleClear(10 + 3 * 4);
  int16_t* words = reinterpret_cast<int16_t*>(*poly);
  words[0] = 22;
  const int16_t points[6] = {10, 10, 10, 50, 50, 10};  // v, h pairs: a right triangle
  std::memcpy(*poly + 10, points, sizeof points);
  FillThroughClip([&] { ClipDrawDCToPolygon(reinterpret_cast<PolyHandle>(poly)); });
  // After the offsets the corners are (20, 15), (60, 15) and (20, 55). The slanted side holds the
  // points whose x and y add up to 75, so (25, 20) is inside and (55, 50) beyond it.
  EXPECT_TRUE(Black(25, 20));
  EXPECT_FALSE(Black(55, 50));
  pwml_DisposeHandle(poly);
}

}  // namespace
