/*
 * Draws styled text into a port 300 pixels wide and 120 high and judges the result by reading the
 * pixels back. The fixture gives the port a window record whose procedure logs messages, and a
 * four-entry colour table, so that each run can be found by its own colour. A test builds a record
 * laid out without drawing, writes run fields, flags or the selection straight into it, wipes the
 * port to white, draws, then measures ink or compares snapshots. The wipe has to come before the
 * drawing, since any pixel that is not white counts as ink.
 */
#include "text/styled/styled_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/text/layout_fixture.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using layouttest::Rec;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;
// The order here is the colour index that runs use: 0 white, 1 black, 2 red, 3 blue. Each entry
// matches one of the packed constants above, so a run given index 3 is looked for as kBlue.
const RGBColor kColours[] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}, {0xFFFF, 0, 0}, {0, 0, 0xFFFF}};
CTabHandle gTable = nullptr;
CTabHandle TableProvider(GrafPtr) { return gTable; }

// Calls of the text window message, and whether the port had been drawn on at the time.
struct WindowLog {
  int calls = 0;
  bool drawnBefore = false;
  const CGrafPort* world = nullptr;
};
WindowLog gLog;

bool AnyInk(const CGrafPort* world) {
  for (int y = 0; y < world->portRect.bottom; ++y)
    for (int x = 0; x < world->portRect.right; ++x)
      if (qdtest::Pixel32(world, x, y) != kWhite) return true;
  return false;
}

// The port is scanned at the moment the message arrives, and drawnBefore stays set until a test
// resets it, so a single late message is enough to fail. With a null world the call is only
// counted.
int32_t LogWindow(int16_t message, GrafPtr, void*) {
  if (message == kTextWindowMessage) {
    ++gLog.calls;
    if (gLog.world && AnyInk(gLog.world)) gLog.drawnBefore = true;
  }
  return 0;
}

// Inclusive pixel bounds. The start values lie beyond the port on the far side, so the first
// matching pixel sets all four edges; a right edge still at -1 means that nothing matched.
struct Box {
  int left = 10000, top = 10000, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

class StyledDrawTest : public layouttest::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    port_ = NewPort(Rect{0, 0, 120, 300});
    WindowRecord* w = AttachWindowRecord(port_);
    w->subViewRect = w->contentRect = Rect{0, 0, 120, 300};
    w->windowProc = WindowProcId(LogWindow);
    pwml_MacSetPort(port_);
    // Eight bytes of header and four entries of eight bytes. ctSize below holds the last index, 3,
    // not the count.
    gTable = reinterpret_cast<CTabHandle>(pwml_NewHandleClear(8 + 8 * 4));
    (*gTable)->ctSize = 3;
    for (int16_t i = 0; i < 4; ++i) (*gTable)->ctTable[i] = ColorSpec{i, kColours[i]};
    previousTable_ = SetDocColorTableProvider(TableProvider);
    gLog = WindowLog{};
    gLog.world = World();
  }
  // The scripted input and clock are locals of the tests and are gone by now, so they are
  // uninstalled first. The colour provider is put back before the table it returns is disposed.
  void TearDown() override {
    pwinput::InstallSource(nullptr);
    pwclock::InstallClock(nullptr);
    SetDocColorTableProvider(previousTable_);
    pwml_DisposeHandle(reinterpret_cast<Handle>(gTable));
    gTable = nullptr;
    gLog = WindowLog{};
    LayoutTest::TearDown();
  }
  const CGrafPort* World() const { return reinterpret_cast<const CGrafPort*>(port_); }
  void Clear() { qdtest::FillWorld32(World(), kWhite); }
  // A record 200 points wide laid out without drawing; flags added afterwards.
  Handle MakeText(const std::string& text, std::vector<layouttest::RunSpec> runs = {{0}}) {
    // The width is in 256ths of a point: 200 points are about 266 pixels at 96 dpi, which fits the
    // 300-pixel port.
    Handle h = Make(text, 200 * 256, runs, kStyledNoDraw);
    Rec(h).flags &= uint16_t(~kStyledNoDraw);
    return h;
  }
  StyleRun& Run(Handle h, int n) { return reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs))[n]; }
  // Only exact matches count, so a blended edge pixel belongs to no colour.
  Box InkOf(uint32_t colour) const {
    Box b;
    for (int y = 0; y < World()->portRect.bottom; ++y)
      for (int x = 0; x < World()->portRect.right; ++x)
        if (qdtest::Pixel32(World(), x, y) == colour) {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> all;
    for (int y = 0; y < World()->portRect.bottom; ++y)
      for (int x = 0; x < World()->portRect.right; ++x) all.push_back(qdtest::Pixel32(World(), x, y));
    return all;
  }

  DocColorTableProvider previousTable_ = nullptr;
};

TEST_F(StyledDrawTest, ShadowGoesFirstOnePointDownRightAndDoesNotPushTheNextRun) {
  // Two runs in one segment; the first one shadowed in red, the second blue.
  int plainStart = -1;
  // The plain pass has to run first: it records where the blue run starts, and the shadowed pass
  // compares with that.
  for (bool shadow : {false, true}) {
    Handle h = MakeText("HHHH", {{0}, {2}});
    for (int n : {0, 1}) Run(h, n).colorIndex = n == 0 ? 1 : 3;
    Run(h, 0).shadowOn = shadow;
    Run(h, 0).shadowDx = Run(h, 0).shadowDy = 1;
    Run(h, 0).shadowColorIndex = 2;
    Clear();
    DrawStyledText(h, nullptr);
    const Box text = InkOf(kBlack), next = InkOf(kBlue);
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(next.empty());
    if (!shadow) {
      plainStart = next.left;
      EXPECT_TRUE(InkOf(kRed).empty());
      continue;
    }
    const Box shade = InkOf(kRed);
    ASSERT_FALSE(shade.empty());
    // One point is 4/3 pixels at 96 dpi; the text is drawn over its shadow.
    EXPECT_EQ(shade.right - text.right, 1);
    EXPECT_EQ(shade.bottom - text.bottom, 1);
    EXPECT_EQ(shade.top - text.top, 1);
    EXPECT_EQ(next.left, plainStart);
  }
}

TEST_F(StyledDrawTest, SegmentAfterATabStartsAtTheTabStop) {
  Handle h = MakeText("A\tB", {{0}, {2}});
  Run(h, 1).colorIndex = 3;
  Clear();
  DrawStyledText(h, nullptr);
  // The default stop: half an inch, 48 pixels at 96 dpi.
  const Box b = InkOf(kBlue);
  ASSERT_FALSE(b.empty());
  // The two pixels of slack allow for the blank at the left of the glyph.
  EXPECT_GE(b.left, 48);
  EXPECT_LE(b.left, 50);
}

TEST_F(StyledDrawTest, LinesFarBelowTheBoxAreNotDrawn) {
  const auto lines = [&](int32_t boxBottom) {
    Handle h = MakeText("A\rB\r", {{0}, {2}});
    Run(h, 1).colorIndex = 3;
    const auto l = layouttest::LinesOf(h);
    // The second line's baseline less a point and a half, from the top.
    const int32_t limit = l[0].height + l[1].ascent - 384;
    // The limit itself is still too short: with the box bottom there the second line is left out,
    // and one unit (1/256 point) more brings it in.
    Rec(h).boxRect.bottom = limit + boxBottom;
    Clear();
    DrawStyledText(h, nullptr);
    return !InkOf(kBlue).empty();
  };
  EXPECT_FALSE(lines(0));
  EXPECT_TRUE(lines(1));
}

TEST_F(StyledDrawTest, HiddenTextDrawsOnlyWhileCtrlIsHeld) {
  pwinput::ScriptedInputSource keys;
  pwinput::InstallSource(&keys);
  Handle h = MakeText("HH");
  Rec(h).flags |= kStyledNoDraw;
  Clear();
  DrawStyledText(h, nullptr);
  EXPECT_FALSE(AnyInk(World()));
  keys.Press(VK_CONTROL);
  DrawStyledText(h, nullptr);
  EXPECT_TRUE(AnyInk(World()));
}

TEST_F(StyledDrawTest, WindowIsToldBeforeAnyPixelChanges) {
  Handle h = MakeText("HH");
  for (bool update : {false, true}) {
    Clear();
    // Fields are reset one by one because replacing the whole log would also drop the world that
    // LogWindow scans.
    gLog.calls = 0;
    gLog.drawnBefore = false;
    if (update)
      UpdateStyledText(h, nullptr);
    else
      DrawStyledText(h, nullptr);
    EXPECT_TRUE(AnyInk(World())) << update;
    EXPECT_GE(gLog.calls, 1) << update;
    EXPECT_FALSE(gLog.drawnBefore) << update;
  }
}

TEST_F(StyledDrawTest, CaretIsOnePixelWideAndBlinksOnlyForAnEmptySelection) {
  pwclock::ScriptedClock clock(10000);
  pwclock::InstallClock(&clock);
  Handle h = MakeText("HHHH");
  Rec(h).selStart = Rec(h).selEnd = 2;
  // The clock starts at 10000, so a last blink at 0 is long past and the first BlinkCaret acts at
  // once.
  Rec(h).caretTick = 0;
  Clear();
  const std::vector<uint32_t> before = Pixels();
  BlinkCaret(h);
  EXPECT_TRUE(Rec(h).highlightOn);
  const Box caret = InkOf(kBlack);
  ASSERT_FALSE(caret.empty());
  EXPECT_EQ(caret.left, caret.right);
  EXPECT_GT(caret.bottom, caret.top);
  BlinkCaret(h);  // the caret time has not passed
  EXPECT_TRUE(Rec(h).highlightOn);
  clock.Advance(clock.CaretBlinkTime());
  BlinkCaret(h);
  EXPECT_FALSE(Rec(h).highlightOn);
  // The second blink must bring back every pixel, not just clear the flag.
  EXPECT_EQ(Pixels(), before);

  Rec(h).selEnd = 3;
  clock.Advance(clock.CaretBlinkTime());
  BlinkCaret(h);
  EXPECT_FALSE(Rec(h).highlightOn);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(StyledDrawTest, SelectionOverThreeLinesAndInvertingTwiceRestores) {
  Handle h = MakeText("aaaa\rbbbb\rcccc\r");
  Rec(h).selStart = 2;
  // Lines start at 0, 5 and 10, so 2 to 12 runs from the middle of the first line, over all of the
  // second, to the middle of the third.
  Rec(h).selEnd = 12;
  StyledTextContext* c = AcquireTextContext();
  BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
  ASSERT_TRUE(VisibleLinesOfPort(c));
  SelectionRegion(c);
  TextPosition p, q;
  OffsetToLPoint(c, 2, &p);
  OffsetToLPoint(c, 12, &q);
  Point at{}, end{};
  // One point (256) is added to the top so that the probe falls inside the line and not on its
  // edge.
  LPtToPt(port_, LPoint{p.rect.top + 256, p.rect.left}, &at, Point{0, 0});
  LPtToPt(port_, LPoint{q.rect.top + 256, q.rect.left}, &end, Point{0, 0});
  const RgnHandle rgn = c->newHighlight;
  const auto in = [&](int h, int v) { return bool(pwml_PtInRgn(Point{int16_t(v), int16_t(h)}, rgn)); };
  const int right = 200 * 4 / 3 - 2;
  const int middle = (at.v + end.v) / 2;
  EXPECT_FALSE(in(at.h - 2, at.v));  // the start of the first line
  EXPECT_TRUE(in(at.h + 1, at.v));
  EXPECT_TRUE(in(right, at.v));
  EXPECT_TRUE(in(1, middle));  // all of the second
  EXPECT_TRUE(in(right, middle));
  EXPECT_TRUE(in(1, end.v));  // the start of the third
  EXPECT_FALSE(in(end.h + 1, end.v));
  ReleaseTextContext(c);

  Clear();
  const std::vector<uint32_t> before = Pixels();
  for (int i = 0; i < 2; ++i) {
    StyledTextContext* k = AcquireTextContext();
    BlockCopy(*h, &k->record, sizeof(StyledTextRecord));
    HighlightSelection(k, true);
    ReleaseTextContext(k);
    // The first pass must change the port and the second must undo it exactly.
    EXPECT_EQ(Pixels() == before, i == 1);
  }
}

}  // namespace
