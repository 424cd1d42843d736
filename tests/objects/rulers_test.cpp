// The rulers of a drawing window: each unit's divisions, switching them, and painting them.
#include "objects/rulers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/objects/selection_fixture.h"
#include "toolbox/drawing.h"
#include "toolbox/gworld.h"
#include "toolbox/ports.h"

namespace {

// A tick table ends at the entry of kind 0. The kinds become one digit each, so a whole table
// compares as a short string.
std::string Kinds(const RulerTick* t) {
  std::string s;
  for (int i = 0; t[i].kind; ++i) s += char('0' + t[i].kind);
  return s;
}
std::string Spacings(const RulerTick* t) {
  std::string s;
  for (int i = 0; t[i].kind; ++i) s += (i ? " " : "") + std::to_string(t[i].spacing);
  return s;
}

// The spacings do not change with the resolution, but the label step does. Unit 0 has 8 x 2304 =
// 18432 at 72, and at 96 the step is 18432 x 96 / 72 = 24576. A resolution of 0 gives the same
// step as 72.
TEST(RulerUnits, StepsAndTablesPerUnitAndResolution) {
  const struct {
    uint8_t unit;
    int16_t resolution;
    int32_t step;
    int16_t factor;
    const char* kinds;
    const char* spacings;
  } cases[] = {
      {0, 0, 18432, 1, "14342434", "2304 2304 2304 2304 2304 2304 2304 2304"},
      {0, 72, 18432, 1, "14342434", "2304 2304 2304 2304 2304 2304 2304 2304"},
      {0, 96, 24576, 1, "14342434", "2304 2304 2304 2304 2304 2304 2304 2304"},
      {1, 0, 7257, 1, "13333", "1451 1452 1451 1452 1451"},
      {1, 96, 9676, 1, "13333", "1451 1452 1451 1452 1451"},
      {2, 72, 18432, 72, "133233", "3072 3072 3072 3072 3072 3072"},
      {2, 96, 24576, 72, "133233", "3072 3072 3072 3072 3072 3072"},
      {3, 0, 110592, 6, "133233", "3072 3072 3072 3072 3072 3072"},
      {3, 96, 147456, 6, "133233", "3072 3072 3072 3072 3072 3072"},
      {4, 72, 19644, 6, "133233", "3273 3274 3273 3274 3273 3274"},
      {4, 96, 26190, 6, "133233", "3273 3274 3273 3274 3273 3274"},
  };
  for (const auto& c : cases) {
    const RulerUnit u = RulerUnitOf(c.unit, c.resolution);
    EXPECT_EQ(u.labelStep, c.step) << int(c.unit) << " at " << c.resolution;
    EXPECT_EQ(u.labelFactor, c.factor) << int(c.unit);
    // The helpers below read the table until its end mark, so a null pointer must stop the test
    // here.
    ASSERT_NE(u.ticks, nullptr);
    EXPECT_EQ(Kinds(u.ticks), c.kinds) << int(c.unit);
    EXPECT_EQ(Spacings(u.ticks), c.spacings) << int(c.unit);
  }
}

int gMessage14 = 0;
// Counts the redraw message and answers 0 to whatever else the window is sent.
int32_t CountingWindow(int16_t message, GrafPtr, void*) {
  if (message == 14) ++gMessage14;
  return 0;
}

// Gives the rulers an offscreen world to paint into and makes it the current port, while port_
// still supplies the window record.
class Rulers : public pwtest::PageFixture {
 protected:
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(Record()); }
  void SetUp() override {
    PageFixture::SetUp();
    const Rect area{0, 0, 300, 400};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, 32, &area, nullptr, nullptr, 0), 0);
    pwml_MacSetPort(reinterpret_cast<GrafPtr>(world_));
    // Ink means not white, so the world has to start out white.
    pwml_EraseRect(&area);
  }
  void TearDown() override {
    // The page's port becomes current again before the world goes, so that the current port does
    // not point at a disposed one.
    pwml_MacSetPort(port_);
    pwml_DisposeGWorld(world_);
    PageFixture::TearDown();
  }
  // The current port's own pixels, where the QuickDraw pen draws.
  bool Ink(int x, int y) {
    const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world_))));
    // The mask leaves the three colour bytes to compare with white.
    return (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  }
  GWorldPtr world_ = nullptr;
};

TEST_F(Rulers, HidingWithoutRedrawChangesOnlyTheSizePair) {
  ShowRulers(port_, 1, 0);
  EXPECT_EQ(Record()->subViewSize.v, 17);
  EXPECT_EQ(Record()->subViewSize.h, 17);
  // A byte copy of the whole record catches a change to any field, including ones this test does
  // not name.
  std::vector<uint8_t> before(Bytes(), Bytes() + sizeof(WindowRecord));
  ShowRulers(port_, 0, 0);
  std::vector<uint8_t> after(Bytes(), Bytes() + sizeof(WindowRecord));
  for (size_t i = 0; i < before.size(); ++i) {
    // The pair is two 16-bit values, hence 4 bytes.
    const bool pair = i >= offsetof(WindowRecord, subViewSize) && i < offsetof(WindowRecord, subViewSize) + 4;
    if (!pair) { EXPECT_EQ(before[i], after[i]) << "byte " << i; }
  }
  EXPECT_EQ(Record()->subViewSize.v, 0);
  EXPECT_EQ(Record()->subViewSize.h, 0);
}

TEST_F(Rulers, RedrawSendsTheWindowMessage) {
  Record()->windowProc = WindowProcId(CountingWindow);
  gMessage14 = 0;
  ShowRulers(port_, 1, 1);
  EXPECT_EQ(gMessage14, 1);
  // The last argument asks for the redraw; with 0 the count stays where it was.
  ShowRulers(port_, 0, 0);
  EXPECT_EQ(gMessage14, 1);
}

TEST_F(Rulers, InchRulerTicksEveryHalfInchWithLabels) {
  WindowRecord* w = Record();
  // The content starts at 17, which leaves a strip 17 pixels wide along the top and the left for
  // the rulers.
  w->contentRect = Rect{17, 17, 300, 400};
  w->subViewSize = Point{17, 17};
  Bytes()[offsetof(WindowRecord, displayUnit)] = 0;
  // The byte after the unit holds flags, and 0x01 shows the rulers.
  Bytes()[offsetof(WindowRecord, displayUnit) + 1] = 0x01;
  DrawRulers(port_);
  // Both drawing flags must be back at 0 once painting has finished.
  EXPECT_EQ(gDrawingRulers, 0);
  EXPECT_EQ(gRulerPortDrawing, 0);
  // Row 10 of the top ruler crosses the labelled and half divisions (16 and 8 pixels long) only.
  std::vector<int> columns;
  for (int x = 17; x < 400; ++x)
    if (Ink(x, 10)) columns.push_back(x);
  ASSERT_FALSE(columns.empty());
  // At 96 pixels to the inch a half inch is 48, so marks at 17, 65 and 113 pass while one at 41
  // would be a shorter division.
  for (size_t i = 1; i < columns.size(); ++i) EXPECT_EQ((columns[i] - columns[0]) % 48, 0) << columns[i];
  // The page's origin stands at the content's corner: the labelled divisions fall on whole inches.
  EXPECT_EQ((columns[0] - 17) % 96, 0);
  // A label is drawn just right of each labelled division, in the upper half.
  int labelInk = 0;
  // Starts 2 pixels to the right of the division, so its own line is not counted as label ink.
  for (int x = columns[0] + 2; x < columns[0] + 12; ++x)
    for (int y = 0; y < 9; ++y) labelInk += Ink(x, y);
  EXPECT_GT(labelInk, 0);
  // The left ruler too.
  int leftInk = 0;
  for (int y = 17; y < 300; ++y) leftInk += Ink(10, y);
  EXPECT_GT(leftInk, 0);
  // A look at the painted rulers: the path comes from whoever runs the test.
  if (const char* shot = std::getenv("PW_RULER_SHOT")) {
    QImage image(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, Ink(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
    image.save(QString::fromLocal8Bit(shot));
  }
}

TEST_F(Rulers, NothingWhenNoRulerIsShown) {
  WindowRecord* w = Record();
  w->contentRect = Rect{17, 17, 300, 400};
  w->subViewSize = Point{17, 17};
  Bytes()[offsetof(WindowRecord, displayUnit) + 1] = 0x18;  // the snap bits alone
  DrawRulers(port_);
  int ink = 0;
  // The same row crosses the long divisions when the rulers are shown, so no ink here means that
  // the top ruler was not painted.
  for (int x = 0; x < 400; ++x) ink += Ink(x, 10);
  EXPECT_EQ(ink, 0);
}

}  // namespace
