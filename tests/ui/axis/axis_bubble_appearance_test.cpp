// The bubble axis appearance page of each of its kinds, run modally over set requests and
// worked with real input: what each kind shows, the tick styles and lengths, the drawing flags
// and measure of record 150, the size legend of the vector chart and the groups Apply flags.
#include "ui/axis/axis_bubble_appearance.h"

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"

namespace {

using A = CAxisBubbleAppearance;

// The drawing flags, bit by bit as the tests show them: 0x1 horizontal, 0x2 drawn as sample, 0x8
// centres aligned, 0x10 axis hidden, 0x20 automatic frame.
uint32_t BubbleFlags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->rec150 + 24); }
uint32_t TickFlags(const uint8_t* record) { return pwbytes::GetU32LE(record + 32); }

class AxisBubbleAppearanceTest : public pwaxistest::AxisPageModalTest<A> {
 protected:
  void SetUp() override {
    sheet_.SetAxisKind(16);
    // The dirt flags are kept per axis, so the tests that check Apply have to read those of axis
    // 5.
    Main()->axis = 5;
    pwbytes::PutU16LE(Main()->chartRec, 39);
    pwbytes::PutU16LE(Main()->rec150 + 4, 1);
  }
  // The request belongs to the sheet and not to a run, so what one run stores is still there when
  // the next one opens within the same test.
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
  QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(W(id)); }
  static constexpr int kBubbleOnly[] = {A::kIdStyleGroup, A::kIdAsAxis, A::kIdAsSample, A::kIdAlignCentres,
                                         A::kIdAutoFrame, A::kIdMeasure, A::kIdMeasureLabel};
};

TEST_F(AxisBubbleAppearanceTest, EachKindShowsItsControlsAndIsModifiedOnceShown) {
  // The columns say whether the show box, the controls of the bubble kind and the direction
  // buttons are visible. Kind 33 has no show box and therefore no title to compare.
  const struct { int32_t kind; bool top, bubble, direction; const char* title; } kinds[] = {
      {16, true, true, true, "球軸の表示(&B)"},
      {19, true, false, false, "変動幅軸の表示"},
      {18, true, false, true, "大きさの凡例表示"},
      {33, false, false, false, nullptr}};
  for (const auto& k : kinds) {
    sheet_.SetAxisKind(k.kind);
    Run([&] {
      EXPECT_EQ(W(A::kIdShowAxis)->isVisible(), k.top) << k.kind;
      for (int id : kBubbleOnly) EXPECT_EQ(W(id)->isVisible(), k.bubble) << k.kind << " " << id;
      EXPECT_EQ(W(A::kIdHorizontal)->isVisible(), k.direction) << k.kind;
      EXPECT_TRUE(W(A::kIdMajorStyle)->isVisible());
      EXPECT_TRUE(W(A::kIdMinorLength)->isVisible());
      if (k.title) { EXPECT_EQ(W(A::kIdShowAxis)->property("text").toString(), QString::fromUtf8(k.title)); }
      // No input has been made at this point, so showing the page is enough to mark it modified.
      EXPECT_TRUE(page_->IsModified()) << k.kind;
    });
  }
}

TEST_F(AxisBubbleAppearanceTest, TheMeasureAndTheTickStylesShowTheRecordsAndStoreTheChoice) {
  // The measure is stored from 1, so 2 selects index 1, and the unknown 7 selects nothing. For the
  // ticks the two low bits decide: 1, 2 and 3 give indexes 0, 1 and 2, and neither bit gives index
  // 3, which is why 0x4 alone selects the last entry.
  const struct { int16_t measure; int selected; uint32_t major, minor; int majorIndex, minorIndex; } cases[] = {
      {2, 1, 0x6, 0x3, 1, 2}, {3, 2, 0x5, 0x4, 0, 3}, {7, -1, 0x7, 0x1, 2, 0}};
  for (const auto& c : cases) {
    pwbytes::PutU16LE(Main()->rec150 + 4, uint16_t(c.measure));
    pwbytes::PutU32LE(Main()->recM5 + 32, c.major);
    pwbytes::PutU32LE(Main()->recM6 + 32, c.minor);
    Run([&] {
      EXPECT_EQ(Combo(A::kIdMeasure)->currentIndex(), c.selected) << c.measure;
      EXPECT_EQ(Combo(A::kIdMajorStyle)->currentIndex(), c.majorIndex) << c.major;
      EXPECT_EQ(Combo(A::kIdMinorStyle)->currentIndex(), c.minorIndex) << c.minor;
    });
  }
  Run([&] {
    EXPECT_EQ(Combo(A::kIdMeasure)->itemText(1), QString::fromUtf8("面積"));
    Pick(A::kIdMeasure, 0);
    EXPECT_EQ(pwbytes::GetI16LE(Main()->rec150 + 4), 1);
    // Storing sets 0x4 together with the style bits, so index 0 becomes 0x5, while the last entry
    // clears all of them.
    const struct { int index; uint32_t flags; } steps[] = {{3, 0}, {0, 0x5}, {2, 0x7}, {1, 0x6}};
    for (const auto& s : steps) {
      Pick(A::kIdMinorStyle, s.index);
      EXPECT_EQ(TickFlags(Main()->recM6), s.flags) << s.index;
    }
    // The 0x7 was put there by the last case of the loop above.
    EXPECT_EQ(TickFlags(Main()->recM5), 0x7u) << "the major ticks untouched";
  });
}

TEST_F(AxisBubbleAppearanceTest, TheDrawingFlagsFollowTheButtonsAndTheAxisBoxSwitchesThePage) {
  pwbytes::PutU32LE(Main()->rec150 + 24, 0x2);
  Run([&] {
    EXPECT_TRUE(page_->IsDlgButtonChecked(A::kIdAsSample));
    EXPECT_TRUE(page_->IsDlgButtonChecked(A::kIdVertical));
    EXPECT_TRUE(Enabled(A::kIdAlignCentres));
    Click(A::kIdAsAxis);
    // The two drawing buttons share bit 0x2, and centres can be aligned only while it is set.
    EXPECT_EQ(BubbleFlags(Main()), 0x0u);
    EXPECT_FALSE(Enabled(A::kIdAlignCentres));
    Click(A::kIdAsSample);
    EXPECT_TRUE(Enabled(A::kIdAlignCentres));
    // Each step changes one bit and keeps the rest: 0x2 goes to 0xA, 0x2A, 0x2B, back to 0x2A,
    // then 0x22. Unticking the axis box adds 0x10, since that bit means hidden.
    const struct { int id; uint32_t flags; } steps[] = {
        {A::kIdAlignCentres, 0xA}, {A::kIdAutoFrame, 0x2A}, {A::kIdHorizontal, 0x2B}, {A::kIdVertical, 0x2A},
        {A::kIdAlignCentres, 0x22}, {A::kIdShowAxis, 0x32}};
    for (const auto& s : steps) {
      Click(s.id);
      EXPECT_EQ(BubbleFlags(Main()), s.flags) << s.id;
    }
    for (int id : {A::kIdMajorStyle, A::kIdMinorLength, A::kIdMeasure, A::kIdHorizontal, A::kIdAsAxis})
      EXPECT_FALSE(Enabled(id)) << id;
    // The box itself must stay usable, or a hidden axis could not be shown again.
    EXPECT_TRUE(Enabled(A::kIdShowAxis));
    Click(A::kIdShowAxis);
    EXPECT_EQ(BubbleFlags(Main()), 0x22u);
    EXPECT_TRUE(Enabled(A::kIdMajorStyle));
  });
}

TEST_F(AxisBubbleAppearanceTest, TheVectorChartsBoxIsItsSizeLegendOrNothing) {
  sheet_.SetAxisKind(18);
  // The legend needs both chart type 44 and mode 3. The first two cases each fail one of the
  // conditions.
  const struct { int16_t type, mode; bool usable; } cases[] = {{3, 3, false}, {44, 1, false}, {44, 3, true}};
  for (const auto& c : cases) {
    pwbytes::PutU16LE(Main()->chartRec, uint16_t(c.type));
    pwbytes::PutU16LE(Main()->rec280 + 2, uint16_t(c.mode));
    // The show bit is set in every case, so an unticked box comes from the type or the mode and
    // not from the flag.
    pwbytes::PutU32LE(Main()->rec280 + 4, 0x1);
    Run([&] {
      EXPECT_EQ(bool(page_->IsDlgButtonChecked(A::kIdShowAxis)), c.usable) << c.type << " " << c.mode;
      EXPECT_EQ(Enabled(A::kIdShowAxis), c.usable);
      for (int id : {A::kIdMajorStyle, A::kIdMajorLength, A::kIdMinorSpin, A::kIdHorizontal, A::kIdTickGroup})
        EXPECT_EQ(Enabled(id), c.usable) << id;
      *sheet_.GetDirtFlags(5) = 0;
      if (c.usable) {
        Click(A::kIdShowAxis);
        EXPECT_EQ(pwbytes::GetU32LE(Main()->rec280 + 4), 0u);
        EXPECT_FALSE(Enabled(A::kIdMajorStyle));
      }
      page_->OnApply();
      // The run that could use and click the box has 0x10000000 on top of the groups flagged in
      // the others.
      EXPECT_EQ(Dirt(5), c.usable ? 0x100102C1u : 0x102C1u);
    });
  }
}

TEST_F(AxisBubbleAppearanceTest, TypedLengthsAreStoredInTheUnitAndHeldWithinItsLimits) {
  // The upper limit is one length in any unit: 7200 points and 100 inches are both stored as
  // 1843200. The lower limit is above zero, so -3 in unit 1 becomes 0.5 and is stored as 3628.
  const struct { int16_t units; const char* typed; int32_t stored; const char* shown; } cases[] = {
      {2, "12", 3072, "12"}, {2, "1e9", 7200 * 256, "7200"}, {0, "1e9", 1843200, "100"},
      {1, "-3", 3628, "0.5"}, {3, "2.5", 7680, "2.5"}};
  for (const auto& c : cases) {
    *sheet_.GetUnits() = c.units;
    Run([&] {
      Type(A::kIdMajorLength, c.typed);
      EXPECT_EQ(pwbytes::GetI32LE(Main()->recM62), c.stored) << c.typed;
      EXPECT_EQ(Text(A::kIdMajorLength), QString::fromLatin1(c.shown)) << c.typed;
    });
  }
  // The arrows: picas from 598 stop at 600, points step by a half.
  const struct { int16_t units; const char* from; bool up; const char* to; } steps[] = {
      {3, "598", true, "600"}, {3, "600", true, "600"}, {2, "1", false, "1"}, {2, "3", true, "3.5"}};
  for (const auto& s : steps) {
    *sheet_.GetUnits() = s.units;
    Run([&] {
      page_->SetDlgItemText(A::kIdMinorLength, QString::fromLatin1(s.from));
      SpinClick(A::kIdMinorSpin, s.up);
      EXPECT_EQ(Text(A::kIdMinorLength), QString::fromLatin1(s.to)) << s.from;
      // The minor length is the second 32-bit value of the record, after the major one. A pica
      // counts 3072 and a point 256, so 3.5 points are stored as 896.
      EXPECT_EQ(pwbytes::GetI32LE(Main()->recM62 + 4), int32_t(QString::fromLatin1(s.to).toDouble() *
                                                                   (s.units == 3 ? 3072 : 256)));
    });
  }
}

TEST_F(AxisBubbleAppearanceTest, ApplyFlagsTheBubbleRecordOnlyWhereTheSheetReadIt) {
  // Nothing is edited in these runs, yet Apply flags its groups. Kind 33 lacks only 0x10000, the
  // group of the bubble record.
  const struct { int32_t kind; uint32_t groups; } cases[] = {{16, 0x102C1}, {19, 0x102C1}, {33, 0x2C1}};
  for (const auto& c : cases) {
    sheet_.SetAxisKind(c.kind);
    Run([&] {
      *sheet_.GetDirtFlags(5) = 0;
      page_->OnApply();
      EXPECT_EQ(Dirt(5), c.groups) << c.kind;
    });
  }
}

}  // namespace
