/*
 * Drives the PDF painter against a real libharu page and compares the operators it appends to the
 * content stream with expected text. The fixture fills three colour entries and opens the job. The
 * tests then pass object records, paths or comments to the painter and read the stream back
 * through `Ops()` or `Content()`. Because a test adds to one growing stream, several of them note
 * the operator count first and compare only what follows. After a test that passed, teardown
 * writes the file, has qpdf check it where installed and renders it with Poppler.
 */
#include "output/pdf_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/screen_dpi.h"
#include "objects/color_override.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/shape_output.h"
#include "platform/uisink/uisink.h"
#include "tests/output/pdf_job_fixture.h"

namespace {

using namespace pwoutput;
using Lines = std::vector<std::string>;

// Indices into the document's colour table. They stay clear of index 1, which the colour override
// replaces.
constexpr int kRed = 10, kBlue = 11, kGrey = 12;

class PdfPainter : public pwtest::PdfJobFixture {
 protected:
  // The colours go into the table that the base class allocates, so its `SetUp` runs first.
  // Components run from 0 to 10000, so 5000 comes out as 0.5. At 96 dpi a pixel is 72/96 = 0.75
  // point, the factor behind the expected lengths and coordinates.
  void SetUp() override {
    PdfJobFixture::SetUp();
    SetColour(kRed, 10000, 0, 0);
    SetColour(kBlue, 0, 0, 10000);
    SetColour(kGrey, 5000, 5000, 5000);
    Begin();
    SetScreenDpiX(96);
  }
  // The file is written before the base teardown, which closes the job and frees the colour table.
  // A failed test skips this part; that also covers a failed `Begin()`, after which there may be
  // no document to write.
  void TearDown() override {
    // Whatever a test painted still makes a sound file.
    if (!HasFailure() && !IsSkipped()) {
      // libharu keeps an error until it is reset, and a leftover one would make the later calls
      // for writing fail too.
      HPDF_ResetError(Doc());
      EXPECT_EQ(Write(), 1);
      ExpectQpdfCheckPasses();
      EXPECT_FALSE(Render().isNull());
    }
    SetScreenDpiX(0);
    // The override is a global: left set, it would recolour index 1 in later tests.
    gColorOverrideIndex = -1;
    PdfJobFixture::TearDown();
  }
  // Fill and background colours differ on purpose, so the operator shows which one the painter
  // chose: blue for `fillColor`, red for `fillBackColor`. Line widths are in 1/256 pixel, so 256
  // becomes 0.75 point.
  ObjectRecord Object(int16_t width, uint8_t linePattern, uint8_t fillPattern, uint8_t dash = 0) {
    ObjectRecord r{};
    r.kind = kKindRect;
    ObjectAttributes a{};
    a.lineWidth = width;
    a.linePattern = linePattern;
    a.fillPattern = fillPattern;
    a.lineColor = kRed;
    a.fillColor = kBlue;
    a.fillBackColor = kRed;
    a.lineStyle = dash;
    std::memcpy(r.attributes, &a, sizeof a);
    return r;
  }
  // The pattern table's tint patterns run from dark to light; the one of tint 17 is the middle.
  static uint8_t Tint17() {
    for (int16_t p = 34; p <= 64; ++p)
      if (GetPatternTintIndex(p) == 17) return uint8_t(p);
    // Pattern 0 stands for "none found"; the colour test asserts against it before using its
    // cases.
    return 0;
  }
  // Gives access to the record's own attribute bytes, so a change made through it is what the
  // painter reads next.
  ObjectAttributes& A(ObjectRecord& r) { return *reinterpret_cast<ObjectAttributes*>(r.attributes); }
};

TEST_F(PdfPainter, GraphicsStateWritesWidthStrokeDashAndFillAsTheAttributesAsk) {
  struct Case {
    const char* what;
    int16_t width;
    uint8_t line, fill, dash;
    int16_t paint;
    Lines ops;
  };
  // The paint type is 1000 for neither, 1001 for fill, 1002 for stroke and 1003 for both. In the
  // dash byte the low four bits pick the dash, 0x10 doubles it, 0x20 halves it and 0x40 asks for
  // round caps. So 0x61 is dash 1, halved, with round caps. A width of zero or less drops the
  // stroke whatever the line pattern, while line pattern 1 still writes the width but leaves the
  // type at 1000.
  const std::vector<Case> cases = {
      {"width 0: no stroke set up", 0, 3, 1, 0x12, 1000, {}},
      {"width 0 with a fill", 0, 3, 3, 0, 1001, {"0 0 1 rg"}},
      {"negative width", -256, 3, 1, 0, 1000, {}},
      {"no line pattern: the width only", 256, 1, 1, 0, 1000, {"0.75 w"}},
      {"solid", 256, 3, 1, 0, 1002, {"0.75 w", "1 0 0 RG", "[] 0 d"}},
      {"index 2 doubled, butt caps", 512, 3, 1, 0x12, 1002, {"1.5 w", "1 0 0 RG", "[36 12 36 12 36 12] 0 d", "0 J"}},
      {"index 1 halved, round caps", 128, 3, 1, 0x61, 1002, {"0.375 w", "1 0 0 RG", "[2.8125 1.875] 0 d", "1 J"}},
      {"index 6 halved: its half lengths kept", 256, 3, 1, 0x26, 1002, {"0.75 w", "1 0 0 RG", "[0.375 0.75] 0 d", "0 J"}},
      {"both doubled and halved", 256, 3, 1, 0x35, 1002, {"0.75 w", "1 0 0 RG", "[3 6] 0 d", "0 J"}},
      {"stroke and fill", 256, 3, 2, 0, 1003, {"0.75 w", "1 0 0 RG", "[] 0 d", "1 0 0 rg"}},
  };
  for (const Case& c : cases) {
    const size_t before = Ops().size();
    ObjectRecord r = Object(c.width, c.line, c.fill, c.dash);
    // Starts at a value that is no paint type, so a call that leaves it unset fails the
    // comparison.
    int16_t paint = -1;
    EXPECT_EQ(PdfSetGraphicsState(Page(), &r, &paint, 0), 0) << c.what;
    EXPECT_EQ(paint, c.paint) << c.what;
    const Lines all = Ops();
    EXPECT_EQ(Lines(all.begin() + long(before), all.end()), c.ops) << c.what;
  }
  EXPECT_EQ(HPDF_GetError(Doc()), HPDF_OK) << "libharu took every call";
}

TEST_F(PdfPainter, FillColoursOfPatternsTintsBlendsAndOverrides) {
  struct Case {
    const char* what;
    uint16_t kind;
    uint8_t pattern, fill, back, flags, steps, step, byte10;
    int16_t override;
    std::string op;
  };
  // A tint t mixes in (t - 1)/32 of the fill colour and takes the rest from the background. Tint
  // 17 gives 16/32, an even mix; tint 26 gives 25/32 = 0.78125 blue and 7/32 = 0.21875 red.
  const std::vector<Case> cases = {
      {"pattern 2: the background", kKindRect, 2, kBlue, kRed, 0, 0, 0, 0, -1, "1 0 0 rg"},
      {"pattern 3: the fill colour", kKindRect, 3, kBlue, kRed, 0, 0, 0, 0, -1, "0 0 1 rg"},
      {"the tint 17 pattern: half and half", kKindRect, Tint17(), kBlue, kRed, 0, 0, 0, 0, -1, "0.5 0 0.5 rg"},
      {"pattern 40 (tint 26): 25/32 of the fill colour", kKindRect, 40, kBlue, kRed, 0, 0, 0, 0, -1, "0.21875 0 0.78125 rg"},
      {"a plain pattern: the fill colour", kKindRect, 10, kBlue, kRed, 0, 0, 0, 0, -1, "0 0 1 rg"},
      {"a pattern past 64: the fill colour", kKindRect, 99, kBlue, kRed, 0, 0, 0, 0, -1, "0 0 1 rg"},
      {"blend step 1 of 4: the fill colour", kKindRect, 3, kBlue, kRed, 1, 4, 1, 0, -1, "0 0 1 rg"},
      {"blend step 2 of 4", kKindRect, 3, kBlue, kRed, 1, 4, 2, 0, -1, "0.5 0 0.5 rg"},
      {"blend flag without steps: a plain fill", kKindRect, 3, kBlue, kRed, 1, 0, 2, 0, -1, "0 0 1 rg"},
      {"index past the colour list: black", kKindRect, 3, 200, kRed, 0, 0, 0, 0, -1, "0 0 0 rg"},
      {"the override takes colour 1", kKindRect, 3, 1, kRed, 0, 0, 0, 0, kGrey, "0.5 0.5 0.5 rg"},
      {"chart text: byte 10 for every pattern", kKindChartText, 2, kBlue, kRed, 0, 0, 0, kGrey, -1, "0.5 0.5 0.5 rg"},
      {"chart text tint: byte 10", kKindChartText, Tint17(), kBlue, kRed, 0, 0, 0, kGrey, -1, "0.5 0.5 0.5 rg"},
  };
  ASSERT_NE(Tint17(), 0);
  ASSERT_EQ(GetPatternTintIndex(40), 26);
  for (const Case& c : cases) {
    gColorOverrideIndex = c.override;
    // Width 0 and line pattern 1 leave the stroke out of it; the fields set below decide the fill.
    ObjectRecord r = Object(0, 1, c.pattern);
    r.kind = c.kind;
    A(r).fillColor = c.fill;
    A(r).fillBackColor = c.back;
    A(r).fillFlags = c.flags;
    A(r).fillParam2 = c.steps;
    A(r).fillParam3 = c.step;
    A(r).fillParam1 = c.byte10;
    EXPECT_TRUE(PdfSetFill(Page(), &r, 0)) << c.what;
    EXPECT_EQ(Ops().back(), c.op) << c.what;
  }
  // Fill pattern 1 means no fill: the result is false and the stream must not grow.
  const size_t before = Ops().size();
  ObjectRecord none = Object(0, 1, 1);
  EXPECT_FALSE(PdfSetFill(Page(), &none, 0));
  EXPECT_EQ(Ops().size(), before) << "no fill writes nothing";
}

TEST_F(PdfPainter, TheStrokeColourTakesTheOverrideForColourOne) {
  ObjectRecord r = Object(256, 3, 1);
  A(r).lineColor = 1;
  // Only colour index 1 gives way to the override, and -1 switches it off.
  gColorOverrideIndex = kBlue;
  EXPECT_EQ(PdfSetStrokeColor(Page(), &r), 0);
  EXPECT_EQ(Ops().back(), "0 0 1 RG");
  gColorOverrideIndex = -1;
  A(r).lineColor = kRed;
  PdfSetStrokeColor(Page(), &r);
  EXPECT_EQ(Ops().back(), "1 0 0 RG");
}

TEST_F(PdfPainter, PathsAreScaledToPointsAndEachFigureStartsWithAMoveOnly) {
  pwgdiplus::GraphicsPath open;
  // The points are pixels: {96, 48} times 0.75 gives "72 36 m".
  const pwgdiplus::PointF first[] = {{96, 48}, {192, 48}, {192, 96}};
  const pwgdiplus::PointF second[] = {{0, 96}, {96, 192}};
  open.AddLines(first, 3);
  open.StartFigure();
  open.AddLines(second, 2);
  EXPECT_EQ(PdfGraphicsPaint(Page(), &open, 1002, false), 0);
  // `StartFigure` must yield a second "m" in the same path, with a single "S" at the end stroking
  // both figures.
  EXPECT_EQ(Ops(), (Lines{"72 36 m", "144 36 l", "144 72 l", "0 72 m", "72 144 l", "S"}))
      << "no line back to the open figure's start";

  const size_t before = Ops().size();
  pwgdiplus::GraphicsPath closed;
  closed.AddLines(first, 3);
  closed.CloseFigure();
  EXPECT_EQ(PdfGraphicsPaint(Page(), &closed, 1003, true), 0);
  const Lines all = Ops();
  EXPECT_EQ(Lines(all.begin() + long(before), all.end()),
            (Lines{"72 36 m", "144 36 l", "144 72 l", "72 36 l", "h", "B"}))
      << "a closing line returns to the start, then the path closes";
}

TEST_F(PdfPainter, CurvesPaintTypesAndPathOnly) {
  struct Case {
    int16_t paint;
    std::string last;
  };
  for (const Case& c : std::vector<Case>{{1001, "f"}, {1002, "S"}, {1003, "B"}}) {
    pwgdiplus::GraphicsPath path;
    path.AddBezier({0, 0}, {96, 0}, {96, 96}, {0, 96});
    EXPECT_EQ(PdfGraphicsPaint(Page(), &path, c.paint, false), 0);
    const Lines ops = Ops();
    ASSERT_GE(ops.size(), 3u);
    // The curve stands just before the painting operator; its start point went into the "m" ahead
    // of it.
    EXPECT_EQ(ops[ops.size() - 2], "72 0 72 72 0 72 c");
    EXPECT_EQ(ops.back(), c.last);
  }
  const size_t before = Ops().size();
  pwgdiplus::GraphicsPath clip;
  clip.AddRectangle(pwgdiplus::RectF(0, 0, 96, 96));
  EXPECT_EQ(PdfGraphicsPaint(Page(), &clip, 1000, true), 0);
  const Lines all = Ops();
  EXPECT_EQ(Lines(all.begin() + long(before), all.end()), (Lines{"0 0 m", "72 0 l", "72 72 l", "0 72 l", "0 0 l", "h"}))
      << "path only, open for a clip";
  // In PDF a clip operator takes effect with the operator that ends the path, so type 1000 has to
  // leave the path open for the caller.
  EXPECT_EQ(HPDF_Page_Clip(Page()), HPDF_OK) << "the caller may clip with it";
  // Ends the path without painting it and brings the page back to the state in which other drawing
  // calls are allowed.
  HPDF_Page_EndPath(Page());

  const size_t count = Ops().size();
  pwgdiplus::GraphicsPath empty;
  // An empty or null path counts as success and writes nothing, not even the painting operator.
  EXPECT_EQ(PdfGraphicsPaint(Page(), &empty, 1003, true), 0);
  EXPECT_EQ(PdfGraphicsPaint(Page(), nullptr, 1003, true), 0);
  EXPECT_EQ(Ops().size(), count);
}

TEST_F(PdfPainter, APaintingOperatorRefusedByLibharuIsShownAndReturned) {
  pwui::RecordingSink sink;
  // Inside a text object libharu refuses path operators, which forces the failure.
  HPDF_Page_BeginText(Page());
  pwgdiplus::GraphicsPath path;
  path.AddRectangle(pwgdiplus::RectF(0, 0, 96, 96));
  EXPECT_NE(PdfGraphicsPaint(Page(), &path, 1001, false), 0);
  // One refused paint shows one message box, not one for every operator of the path.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, QStringLiteral("PdfGraphicsPaint - bad gmode"));
  EXPECT_TRUE(sink.boxes[0].caption.isNull());
  EXPECT_EQ(sink.boxes[0].type, UINT(MB_ICONERROR));
  // Clears the error raised on purpose here.
  HPDF_ResetError(Doc());
}

TEST_F(PdfPainter, CommentsGoStraightIntoTheContentStream) {
  EXPECT_EQ(PdfEmitComment(Page(), "Rect"), 0);
  // Looks at the raw stream, since `Ops()` drops the line end. Without the "\r" the operators that
  // follow would become part of the comment.
  EXPECT_NE(Content().find("% Rect\r"), std::string::npos);
  const std::string longText(400, 'x');
  EXPECT_EQ(PdfEmitComment(Page(), longText.c_str()), 0);
  const std::string content = Content();
  const size_t at = content.find("% xxx");
  ASSERT_NE(at, std::string::npos);
  const size_t end = content.find('\r', at);
  ASSERT_NE(end, std::string::npos) << "a cut comment still ends its line";
  // The 400 characters are cut to 256, and the leading "% " adds 2.
  EXPECT_EQ(end - at, 258u);
}

TEST_F(PdfPainter, ColourListAndTextBlendSteps) {
  float rgb[3];
  GetColorListRGB(kGrey, rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.5f);
  for (int16_t outside : {int16_t(-1), int16_t(kMinColorCount), int16_t(255)}) {
    // Filled with 9 so that black has to be written by the call and cannot be left over.
    rgb[0] = rgb[1] = rgb[2] = 9;
    GetColorListRGB(outside, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f) << "index " << outside << " is black";
  }
  struct Case {
    uint8_t steps, step;
    float red, blue;
  };
  // From blue to red: steps = byte 29 - 1 (0 gives 255), k = byte 10 - 1.
  for (const Case& c : std::vector<Case>{{5, 1, 0, 1}, {5, 3, 0.5f, 0.5f}, {5, 5, 1, 0}, {1, 2, 1, 0}, {0, 2, 10000 / 255 / 10000.0f, 1 - 10000 / 255 / 10000.0f}}) {
    // With byte 29 at 5 and byte 10 at 3, k/steps is 2/4, half way. At 1 there are zero steps, and
    // the result is plain red instead of a division by zero. At 0 there are 255 steps, and the
    // step is a whole number: 10000 / 255 gives 39, so red is 0.0039.
    ObjectRecord r{};
    r.attributes[5] = kBlue;
    r.attributes[25] = kRed;
    r.attributes[29] = c.steps;
    r.attributes[10] = c.step;
    GetBlendStepColor(&r, rgb);
    EXPECT_NEAR(rgb[0], c.red, 1e-6) << int(c.steps) << " " << int(c.step);
    EXPECT_NEAR(rgb[2], c.blue, 1e-6) << int(c.steps) << " " << int(c.step);
  }
}

TEST_F(PdfPainter, TheObjectKindsReachThePainterThroughTheContextId) {
  // With no output sink set, the calls by id have to find the page through the context that
  // `Begin()` registered under `id_`.
  ASSERT_EQ(GetOutputSink(), nullptr);
  ObjectRecord r = Object(256, 3, 3);
  int16_t paint = 0;
  EXPECT_EQ(pwoutput::PdfSetGraphicsState(id_, &r, &paint), 0);
  EXPECT_EQ(paint, 1003);
  pwoutput::PdfEmitComment(id_, "Oval");
  EXPECT_EQ(Ops().back(), "% Oval");
  // Reset to 0 so that the 1000 expected below must come from the call: an unknown id still
  // reports "paint nothing" to its caller.
  paint = 0;
  EXPECT_EQ(pwoutput::PdfSetGraphicsState(12345, &r, &paint), 0);
  EXPECT_EQ(paint, 1000) << "an id that is not the job's context writes nothing";
}

}  // namespace
