// The time-line ticks page over a set request, worked with real input: the segment lengths in
// whole points held within 0 to 50, the side of the axis, the captions of a vertical axis, the
// four sample layouts and the groups Apply flags.
#include "ui/axis/axis_timeline.h"

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"

namespace {

using P = CAxisTimeLineTicks;

// The tests work directly on the main request's rec149: the three segment lengths lie at bytes 0,
// 4 and 8 in 1/256 point, and the flags at byte 36. Flag 0x1 makes the side choice visible and 0x2
// puts the ticks above the axis, or left of a vertical one.
class AxisTimeLineTest : public pwaxistest::AxisPageModalTest<P> {
 protected:
  void SetUp() override {
    sheet_.SetAxisKind(32);
    Main()->axis = 3;
    // Lengths of 4, 6 and 8 points, stored as 1024, 1536 and 2048; three different values show up
    // a mix-up between the fields.
    Put(0, 4 * 256), Put(4, 6 * 256), Put(8, 8 * 256);
    Put(36, 0x1);
  }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
  void Put(int at, int32_t v) { pwbytes::PutU32LE(Main()->rec149 + at, uint32_t(v)); }
  int32_t Get(int at) { return pwbytes::GetI32LE(Main()->rec149 + at); }
};

// Fractions are cut off, not rounded: 7.9 becomes 7 and is stored as 7 * 256 = 1792. 1e9 is held
// at 50, and a negative number or plain text gives 0. The rows share one open page, so each starts
// from what the earlier ones left.
TEST_F(AxisTimeLineTest, TypedLengthsAreStoredAsWholePointsWithinTheArrowsRange) {
  const struct { int edit, at; const char* typed; int32_t stored; const char* shown; } cases[] = {
      {P::kIdAxisSide, 0, "10", 2560, "10"}, {P::kIdMiddle, 4, "5", 1280, "5"},  {P::kIdLabelSide, 8, "12", 3072, "12"},
      {P::kIdMiddle, 4, "7.9", 1792, "7"},   {P::kIdAxisSide, 0, "1e9", 12800, "50"},
      {P::kIdLabelSide, 8, "-3", 0, "0"},    {P::kIdAxisSide, 0, "abc", 0, "0"}};
  Run([&] {
    EXPECT_EQ(Text(P::kIdAxisSide), QStringLiteral("4"));
    EXPECT_EQ(Text(P::kIdMiddle), QStringLiteral("6"));
    EXPECT_EQ(Text(P::kIdLabelSide), QStringLiteral("8"));
    EXPECT_TRUE(page_->IsModified()) << "modified once shown";
    for (const auto& c : cases) {
      Type(c.edit, c.typed);
      EXPECT_EQ(Get(c.at), c.stored) << c.typed;
      EXPECT_EQ(Text(c.edit), QString::fromLatin1(c.shown)) << c.typed;
    }
  });
}

TEST_F(AxisTimeLineTest, TheArrowsStepWithinZeroToFiftyAndRedrawTheSample) {
  // One step below the upper end, so the first click reaches 50 and the second must change
  // nothing.
  Put(4, 49 * 256);
  Run([&] {
    const TimeLineSample before = page_->Sample();
    SpinClick(P::kIdMiddleSpin, true);
    EXPECT_EQ(Get(4), 50 * 256);
    EXPECT_EQ(Text(P::kIdMiddle), QStringLiteral("50"));
    EXPECT_NE(page_->Sample(), before) << "the sample follows the length";
    SpinClick(P::kIdMiddleSpin, true);
    EXPECT_EQ(Get(4), 50 * 256);
    // Starts the other field at the lower end: a step down must leave 0, and the next step up
    // stores one point, 256.
    page_->SetDlgItemText(P::kIdAxisSide, QStringLiteral("0"));
    SpinClick(P::kIdAxisSideSpin, false);
    EXPECT_EQ(Get(0), 0);
    SpinClick(P::kIdAxisSideSpin, true);
    EXPECT_EQ(Get(0), 256);
  });
}

TEST_F(AxisTimeLineTest, TheSideChoiceCaptionsAndLayoutFollowTheRecordAndTheChart) {
  const struct { uint32_t flags, chart; bool shown; const char* above; bool checkedAbove; } cases[] = {
      {0x0, 0, false, "軸の上(&V)", false}, {0x3, 0, true, "軸の上(&V)", true}, {0x1, 0x20, true, "左", false}};
  for (const auto& c : cases) {
    // The record is filled before Run opens the page, because the captions and the checked side
    // are compared as the page first shows them.
    Put(36, int32_t(c.flags));
    pwbytes::PutU32LE(Main()->chartRec + 4, c.chart);
    Run([&] {
      EXPECT_EQ(W(P::kIdAbove)->isVisible(), c.shown) << c.flags;
      EXPECT_EQ(W(P::kIdPlaceLabel)->isVisible(), c.shown);
      EXPECT_EQ(W(P::kIdAbove)->property("text").toString(), QString::fromUtf8(c.above));
      EXPECT_EQ(bool(page_->IsDlgButtonChecked(P::kIdAbove)), c.checkedAbove);
      const RECT box = page_->SampleBox();
      // Bit 0x20 of the chart flags stands for a vertical axis, where the above and below choices
      // mean left and right. In the first row the choice is hidden, but the sample is still drawn
      // below.
      const bool vertical = c.chart & 0x20;
      const TimeLineSample want = vertical ? (c.checkedAbove ? P::LayoutLeft(box, 4, 6, 8) : P::LayoutRight(box, 4, 6, 8))
                                           : (c.checkedAbove ? P::LayoutAbove(box, 4, 6, 8) : P::LayoutBelow(box, 4, 6, 8));
      EXPECT_EQ(page_->Sample(), want) << "the stored side is drawn";
    });
  }
  Put(36, 0x3);
  pwbytes::PutU32LE(Main()->chartRec + 4, 0);
  Run([&] {
    Click(P::kIdBelow);
    // Only 0x2 follows the click; 0x1 has to survive, or the choice itself would be hidden the
    // next time.
    EXPECT_EQ(Get(36), 0x1);
    EXPECT_EQ(page_->Sample(), P::LayoutBelow(page_->SampleBox(), 4, 6, 8));
    Click(P::kIdAbove);
    EXPECT_EQ(Get(36), 0x3);
    EXPECT_EQ(page_->Sample(), P::LayoutAbove(page_->SampleBox(), 4, 6, 8));
    *sheet_.GetDirtFlags(3) = 0;
    // The flags were cleared just before, so what is read next comes from OnApply alone. Index 3
    // is the axis given in SetUp.
    page_->OnApply();
    EXPECT_EQ(Dirt(3), 0x20000001u);
  });
}

// Each outer leader runs a, then b while it shifts 15 sideways, then c; the middle one runs
// straight over s = 4 + 6 + 8. Below, y goes 64, 68, 74, 82 while x moves from 125 to 140. The
// starts are not mirror images: above begins two units from its axis line (238 against 240), the
// others one.
TEST(AxisTimeLineLayouts, EachPlacementPutsTheAxisAndTheLeadersByItsRule) {
  const RECT box{100, 50, 300, 250};  // centre (200, 150)
  const int a = 4, b = 6, c = 8;       // s = 18
  const struct { const char* name; TimeLineSample got, want; } rows[] = {
      {"below", P::LayoutBelow(box, a, b, c),
       {{110, 65}, {290, 65}, {{125, 64}, {125, 68}, {140, 74}, {140, 82}}, {{200, 64}, {200, 82}},
        {{275, 64}, {275, 68}, {260, 74}, {260, 82}}}},
      {"above", P::LayoutAbove(box, a, b, c),
       {{110, 240}, {290, 240}, {{125, 238}, {125, 234}, {140, 228}, {140, 220}}, {{200, 238}, {200, 220}},
        {{275, 238}, {275, 234}, {260, 228}, {260, 220}}}},
      {"right", P::LayoutRight(box, a, b, c),
       {{110, 60}, {110, 240}, {{111, 75}, {115, 75}, {121, 90}, {129, 90}}, {{111, 150}, {129, 150}},
        {{111, 225}, {115, 225}, {121, 210}, {129, 210}}}},
      {"left", P::LayoutLeft(box, a, b, c),
       {{290, 60}, {290, 240}, {{289, 75}, {285, 75}, {279, 90}, {271, 90}}, {{289, 150}, {271, 150}},
        {{289, 225}, {285, 225}, {279, 210}, {271, 210}}}},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

}  // namespace
