/*
 * Checks how a picture is drawn with its colours matched from one profile to another, by acting as
 * the drawer that DrawMatchedPicture calls. Each test puts a lambda in gDraw; DrawThroughProcs
 * runs it with the current port and the drawing procedures installed there, and the lambda calls
 * these procedures as a playing picture would. MatchedTranslationCount, read before and after,
 * tells how many colours were converted. Counts are compared as differences, because the counter
 * is not reset between tests. The last test installs no drawer and goes through the real picture
 * playback.
 */
#include "ui/colour/matched_picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/icm/icc_generator.h"
#include "platform/registry/registry.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

// What the test drawers do inside a run, through the port's own procedures.
std::function<void(CGrafPtr port, const CQDProcs* procs)> gDraw;
// Counts drawer runs, so a test can tell a refused picture from one that was drawn without
// matching.
int gDrawn = 0;

// Ignores the picture and its rectangle: what is drawn comes from gDraw. The port is asked for at
// call time, so the lambda sees the procedures in force during the run and not those from before
// it.
void DrawThroughProcs(PicHandle, const Rect*) {
  ++gDrawn;
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  pwml_GetGWorld(&port, &device);
  if (gDraw) gDraw(port, pwbytes::FromSlot<CQDProcs>(port->grafProcs));
}

// The procedure record holds 32-bit ids, not pointers; the registry turns an id back into a
// function. The caller must name the exact signature, as nothing here checks it.
template <class F>
F* Proc(uint32_t id) {
  return pwregistry::ProcedureByIdAs<F>(id);
}

bool Same(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class MatchedPicture : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    rgb_ = Profile("sRGB.icc", pwicm::MakeStandardRGBProfile());
    cmyk_ = Profile("cmyk.icc", pwicm::MakeGenericCMYKProfile());
    ASSERT_NE(rgb_, nullptr);
    ASSERT_NE(cmyk_, nullptr);
    const Rect bounds{0, 0, 6, 6};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    // The world is made current in two places, for QuickDraw and for the colour code. TearDown
    // clears both before the world is disposed of, so neither is left pointing at a freed port.
    pwml_SetGWorld(world_, nullptr);
    SetCurrentColorPort(reinterpret_cast<CGrafPtr>(world_));
    // Sixteen bytes that are not a real picture. That is enough because DrawThroughProcs never
    // looks at them.
    picture_ = pwml_NewHandle(16);
    gDrawn = 0;
    gDraw = nullptr;
  }
  void TearDown() override {
    SetMatchedPictureDrawer(nullptr);
    SetCurrentColorPort(nullptr);
    gDraw = nullptr;
    pwml_DisposeHandle(picture_);
    pwml_SetGWorld(nullptr, nullptr);
    pwml_DisposeGWorld(world_);
    pwicm::CloseProfile(rgb_);
    pwicm::CloseProfile(cmyk_);
    // Runs after each test: a transform still alive here was not released by DrawMatchedPicture.
    EXPECT_EQ(pwicm::LiveColorTransforms(), 0);
    QuickDrawTest::TearDown();
  }
  // The file is closed before it is opened as a profile, so that all its bytes are on disk. Null
  // on failure, which SetUp turns into a failed assertion.
  pwicm::HPROFILE Profile(const char* name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return nullptr;
    file.write(bytes);
    file.close();
    return pwicm::OpenProfileFile(file.fileName());
  }
  CGrafPtr Port() { return reinterpret_cast<CGrafPtr>(world_); }

  QTemporaryDir dir_;
  pwicm::HPROFILE rgb_ = nullptr, cmyk_ = nullptr;
  GWorldPtr world_ = nullptr;
  Handle picture_ = nullptr;
  const Rect rect_{0, 0, 6, 6};
};

TEST_F(MatchedPicture, ANullProfileDrawsNothingAndLeavesThePort) {
  SetMatchedPictureDrawer(DrawThroughProcs);
  // A copy of the whole port, compared byte by byte below, so a changed colour, pattern or
  // procedure slot would show.
  const CGrafPort before = *Port();
  // Filled with 7 to show that the counters are set to 0 even when the call is refused. The second
  // call passes null for both, which is allowed.
  uint32_t ticks = 7, pixels = 7;
  EXPECT_EQ(DrawMatchedPicture(picture_, rgb_, nullptr, &rect_, &ticks, &pixels), -50);
  EXPECT_EQ(DrawMatchedPicture(picture_, nullptr, rgb_, &rect_, nullptr, nullptr), -50);
  EXPECT_EQ(gDrawn, 0);
  EXPECT_EQ(std::memcmp(&before, Port(), sizeof before), 0);
  EXPECT_EQ(ticks, 0u);
  EXPECT_EQ(pixels, 0u);
}

TEST_F(MatchedPicture, WithoutATransformThePictureIsDrawnUnmatched) {
  SetMatchedPictureDrawer(DrawThroughProcs);
  const RGBColor red{0xFFFF, 0, 0};
  pwml_RGBForeColor(&red);
  RGBColor seen{};
  gDraw = [&](CGrafPtr port, const CQDProcs* procs) {
    Proc<void(int16_t, const void*, Point, Point)>(procs->textProc)(1, "A", Point{1, 1}, Point{1, 1});
    seen = port->rgbFgColor;
  };
  const int32_t translated = MatchedTranslationCount();
  uint32_t pixels = 9;
  // From RGB to CMYK there is no transform here. The picture is still drawn once, in its own
  // colours, and the status 5 tells the caller that it was not matched.
  EXPECT_EQ(DrawMatchedPicture(picture_, rgb_, cmyk_, &rect_, nullptr, &pixels), 5);
  EXPECT_EQ(gDrawn, 1);
  EXPECT_EQ(MatchedTranslationCount(), translated);
  EXPECT_TRUE(Same(seen, red));
  EXPECT_EQ(pixels, 0u) << "counters are 0 unless the status is";
}

TEST_F(MatchedPicture, TheSameForegroundTwiceTranslatesOnce) {
  SetMatchedPictureDrawer(DrawThroughProcs);
  const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  pwml_RGBForeColor(&red);
  const uint32_t procsBefore = Port()->grafProcs;
  std::vector<int32_t> counts;
  gDraw = [&](CGrafPtr port, const CQDProcs* procs) {
    auto* text = Proc<void(int16_t, const void*, Point, Point)>(procs->textProc);
    for (int i = 0; i < 2; ++i) {
      text(1, "A", Point{1, 1}, Point{1, 1});
      counts.push_back(MatchedTranslationCount());
      EXPECT_TRUE(Same(port->rgbFgColor, red)) << "put back after each call";
    }
    // Only the foreground changes, so the cached background still holds and the count grows by
    // one, not two.
    pwml_RGBForeColor(&blue);
    text(1, "B", Point{1, 1}, Point{1, 1});
    counts.push_back(MatchedTranslationCount());
  };
  const int32_t start = MatchedTranslationCount();
  uint32_t ticks = 9, pixels = 9;
  // Source and destination are the same profile, yet colours still go through a transform and are
  // counted.
  EXPECT_EQ(DrawMatchedPicture(picture_, rgb_, rgb_, &rect_, &ticks, &pixels), 0);
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0] - start, 2) << "the foreground and the background, forced at the start";
  EXPECT_EQ(counts[1], counts[0]) << "the second drawing takes the cached colours";
  EXPECT_EQ(counts[2], counts[1] + 1) << "a new foreground is translated";
  EXPECT_EQ(Port()->grafProcs, procsBefore);
  EXPECT_EQ(pixels, 0u);
}

TEST_F(MatchedPicture, InvertingChangesNoColourOrPattern) {
  SetMatchedPictureDrawer(DrawThroughProcs);
  std::vector<int32_t> counts;
  gDraw = [&](CGrafPtr, const CQDProcs* procs) {
    auto* rect = Proc<void(GrafVerb, const Rect*)>(procs->rectProc);
    const Rect r{1, 1, 3, 3};
    // Taken inside the run, so it shows that conversion waits for the first call that needs
    // colours: inverting adds 0, and painting then adds the foreground and the background. Both
    // pushed values are measured from this one start.
    const int32_t start = MatchedTranslationCount();
    rect(kInvert, &r);
    counts.push_back(MatchedTranslationCount() - start);
    rect(kPaint, &r);  // the pen pattern is an old two-colour one: both colours are matched
    counts.push_back(MatchedTranslationCount() - start);
  };
  EXPECT_EQ(DrawMatchedPicture(picture_, rgb_, rgb_, &rect_, nullptr, nullptr), 0);
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 2}));
}

TEST_F(MatchedPicture, PixelMapsAreDrawnUnchangedAndTheirAreasSummed) {
  SetMatchedPictureDrawer(DrawThroughProcs);
  const Rect bounds{0, 0, 10, 10};
  GWorldPtr source = nullptr;
  ASSERT_EQ(pwml_QTNewGWorld(&source, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  qdtest::FillWorld32(reinterpret_cast<CGrafPtr>(source), 0x123456);
  PixMapHandle pm = pwml_GetGWorldPixMap(source);
  int32_t translated = 0;
  gDraw = [&](CGrafPtr, const CQDProcs* procs) {
    auto* bits = Proc<void(const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle)>(procs->bitsProc);
    // Rectangles are top, left, bottom, right. The first source is 5 by 10 and is squeezed into 5
    // by 6, so a sum of 50 + 12 shows that source areas are counted, not the 30 + 12 of the
    // destinations.
    const Rect a{0, 0, 5, 10}, b{2, 2, 5, 6}, toA{0, 0, 5, 6}, toB{0, 0, 3, 4};
    const int32_t start = MatchedTranslationCount();
    bits(reinterpret_cast<const BitMap*>(*pm), &a, &toA, 0, nullptr);
    bits(reinterpret_cast<const BitMap*>(*pm), &b, &toB, 0, nullptr);
    translated = MatchedTranslationCount() - start;
  };
  uint32_t pixels = 0;
  EXPECT_EQ(DrawMatchedPicture(picture_, rgb_, rgb_, &rect_, nullptr, &pixels), 0);
  EXPECT_EQ(pixels, 5u * 10u + 3u * 4u);
  EXPECT_EQ(translated, 0) << "no colour of the port is matched for a pixel map";
  pwml_DisposeGWorld(source);
}

TEST_F(MatchedPicture, ARasterPictureDrawsUnchangedThroughTheEmulation) {
  uint8_t pixels[4 * 4];
  // Four pixels in two rows of 8 bytes, told apart by the last byte: the pixel at (1, 1) has index
  // 3 and reads 0x80 + 3 = 0x83. The alpha byte is left out when read back.
  for (int i = 0; i < 4; ++i) pwbytes::PutU32LE(pixels + 4 * i, 0xFF204080u + uint32_t(i));
  const Rect frame{0, 0, 2, 2};
  Handle picture = PWML_RasterPicture(&frame, pixels, 8);
  EXPECT_EQ(DrawMatchedPicture(picture, rgb_, rgb_, &frame, nullptr, nullptr), 0);
  EXPECT_EQ(qdtest::Pixel32(Port(), 0, 0), 0x204080u);
  EXPECT_EQ(qdtest::Pixel32(Port(), 1, 1), 0x204083u);
  pwml_DisposeHandle(picture);
}

}  // namespace
