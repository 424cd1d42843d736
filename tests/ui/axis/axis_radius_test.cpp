// The radius axis appearance page in its polar and ternary forms, run modally over set requests
// and worked with real input: the place boxes, the tick styles, the axis length into the frame,
// the lengths held within their unit's limits and the groups Apply flags.
#include "ui/axis/axis_radius.h"

#include <cstring>

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"

namespace {

using P = CAxisRadiusAppearance;

void PutDouble(uint8_t* p, double v) { std::memcpy(p, &v, 8); }
// The grid record recM4 keeps its word at the same offset 32 as the tick records, so the grid
// checks use this helper too.
uint32_t TickFlags(const uint8_t* record) { return pwbytes::GetU32LE(record + 32); }

// A test sets the requests up with Polar or Ternary first and opens the page afterwards with Run,
// because the page loads its controls from them on opening.
class AxisRadiusTest : public pwaxistest::AxisPageModalTest<P> {
 protected:
  void SetUp() override {
    // Primary, secondary and crossing get axes 1, 3 and 5; the same numbers come back in
    // GetTernaryAxis and in the dirt words checked by the last test.
    for (auto [r, axis] : {std::pair{sheet_.GetPrimaryRequest(), 1}, std::pair{sheet_.GetSecondaryRequest(), 3},
                           std::pair{sheet_.GetCrossingRequest(), 5}})
      r->axis = int16_t(axis);
    Polar(1, 0, 360);
  }
  // The angles belong to the crossing axis: its record holds the end at offset 40 and the start at
  // 56. The frame is 50000 by 40000, and setting it afresh lets each case of a loop start from the
  // same size.
  void Polar(int16_t axis, double from, double to) {
    ChartAttrRequest* r = sheet_.GetPrimaryRequest();
    r->axis = axis;
    pwbytes::PutU16LE(r->chartRec, 22);
    r->frame = LRect{1000, 2000, 51000, 42000};
    PutDouble(sheet_.GetCrossingRequest()->axisRec + 40, to);
    PutDouble(sheet_.GetCrossingRequest()->axisRec + 56, from);
    sheet_.SetAxisKind(10);
  }
  // Called after Polar, whose axis numbers and frame it keeps; it replaces only the chart type and
  // the axis kind.
  void Ternary() {
    ChartAttrRequest* r = sheet_.GetPrimaryRequest();
    pwbytes::PutU16LE(r->chartRec, 30);
    pwbytes::PutU16LE(r->rec132, 1);
    sheet_.SetAxisKind(20);
    // Each side's own tick styles, so that a load shows which side it read.
    pwbytes::PutU32LE(sheet_.GetCrossingRequest()->recM5 + 32, 0x6);
    pwbytes::PutU32LE(sheet_.GetPrimaryRequest()->recM5 + 32, 0x5);
    pwbytes::PutU32LE(sheet_.GetSecondaryRequest()->recM5 + 32, 0x7);
  }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
};

TEST_F(AxisRadiusTest, TheAngleBoxesAreOpenOnlyOnAPartialCircle) {
  // The span decides and not the end angle: -90 to 270 is a full 360 degrees and keeps the boxes
  // closed, just as 0 to 360 does.
  const struct { double from, to; bool open; } cases[] = {{0, 360, false}, {0, 180, true}, {-90, 270, false}};
  for (const auto& c : cases) {
    Polar(1, c.from, c.to);
    // 0x10 is the start box and 0x1 the bottom box. Both must show as checked even when the full
    // circle has the start box disabled.
    pwbytes::PutU32LE(Main()->rec74, 0x11);
    Run([&] {
      EXPECT_EQ(Enabled(P::kIdAtStart), c.open) << c.to;
      EXPECT_EQ(Enabled(P::kIdAtEnd), c.open) << c.to;
      EXPECT_TRUE(page_->IsDlgButtonChecked(P::kIdAtStart));
      EXPECT_TRUE(page_->IsDlgButtonChecked(P::kIdAtBottom));
      EXPECT_FALSE(page_->IsDlgButtonChecked(P::kIdAtTop));
      EXPECT_FALSE(W(P::kIdSelector)->isVisible());
      EXPECT_FALSE(W(P::kIdMajorGrid)->isVisible());
      EXPECT_TRUE(page_->IsModified()) << "opening marks the page changed";
    });
  }
}

TEST_F(AxisRadiusTest, ThePlaceBoxesSetTheirBitsOfRecord74) {
  // A quarter circle, so that the start and end boxes can be clicked.
  Polar(1, 0, 90);
  Run([&] {
    // Each click toggles one bit of a word carried on from step to step. Top gives 0x2, right adds
    // 0x8 for 0xA, start 0x10 for 0x1A and end 0x20 for 0x3A. The second click on top takes 0x2
    // away again and leaves 0x38, and then left adds 0x4 and bottom 0x1.
    const struct { int box; uint32_t word; } steps[] = {{P::kIdAtTop, 0x2},  {P::kIdAtRight, 0xA}, {P::kIdAtStart, 0x1A},
                                                       {P::kIdAtEnd, 0x3A}, {P::kIdAtTop, 0x38}, {P::kIdAtLeft, 0x3C},
                                                       {P::kIdAtBottom, 0x3D}};
    for (const auto& s : steps) {
      Click(s.box);
      EXPECT_EQ(pwbytes::GetU32LE(Main()->rec74), s.word) << s.box;
    }
  });
}

TEST_F(AxisRadiusTest, TheStylesSetTheTickFlagsAndTypedTextChangesNothing) {
  pwbytes::PutU32LE(Main()->recM5 + 32, 0x3);
  pwbytes::PutU32LE(Main()->recM6 + 32, 0x2);
  Run([&] {
    auto* major = qobject_cast<QComboBox*>(W(P::kIdMajorStyle));
    auto* minor = qobject_cast<QComboBox*>(W(P::kIdMinorStyle));
    ASSERT_TRUE(major && minor);
    EXPECT_EQ(major->currentIndex(), 2) << "both ways shows 両方";
    EXPECT_EQ(minor->currentIndex(), 1);
    EXPECT_EQ(major->itemText(3), QString::fromUtf8("なし"));
    // The last step goes back to 0x5, so the ticks are on when the text for none is typed below;
    // if that text were taken as a choice, the word would drop to 0.
    const struct { int index; uint32_t flags; } steps[] = {{3, 0}, {0, 0x5}, {1, 0x6}, {2, 0x7}, {0, 0x5}};
    for (const auto& s : steps) {
      Pick(P::kIdMajorStyle, s.index);
      EXPECT_EQ(TickFlags(Main()->recM5), s.flags) << s.index;
    }
    // Text typed into the field and Return: no choice is made.
    major->lineEdit()->setFocus();
    major->lineEdit()->selectAll();
    TypeText(major->lineEdit(), QString::fromUtf8("なし"));
    QTest::keyClick(major->lineEdit(), Qt::Key_Return);
    QTest::keyClick(major->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(TickFlags(Main()->recM5), 0x5u);
    // An editable QComboBox can add typed text as a new entry on Return, so the count has to stay
    // at 4.
    EXPECT_EQ(major->count(), 4);
    EXPECT_EQ(TickFlags(Main()->recM6), 0x2u) << "the minor ticks untouched";
  });
}

TEST_F(AxisRadiusTest, TheAxisLengthSetsTheFrameByTheForm) {
  // Unit 0 counts 18432 to the inch and unit 1 counts 7257 to the centimetre. Two inches are
  // 36864, which puts the moved edge at 2000 + 36864 = 38864 for axis 1 and at 1000 + 36864 =
  // 37864 for axis 3. The polar form moves one edge and the ternary form both, since its two sides
  // keep a fixed ratio.
  const struct {
    bool ternary;
    int16_t axis, units;
    const char* typed;
    LRect frame;
    const char* shown;
  } cases[] = {
      // 10 cm: 72570 high and that height x 0.8660254037844386 wide, truncated.
      {true, 1, 1, "10", {1000, 2000, 73570, 64847}, "10"},
      {false, 1, 0, "2", {1000, 2000, 51000, 38864}, "2"},
      {false, 3, 0, "2", {1000, 2000, 37864, 42000}, "2"},
      // Held within the unit's limits: 100 inches, 253 cm at the most, 0.5 inch at the least.
      {false, 1, 0, "1e12", {1000, 2000, 51000, 2000 + 1843200}, "100"},
      {true, 1, 1, "1e12", {1000, 2000, 1000 + 1836021, 2000 + 1590040}, "253"},
      {false, 3, 0, "-4", {1000, 2000, 1000 + 9216, 42000}, "0.5"},
  };
  for (const auto& c : cases) {
    // Polar puts the starting frame back, so a length set by the case before does not show up in
    // this one.
    Polar(c.axis, 0, 360);
    if (c.ternary) Ternary();
    *sheet_.GetUnits() = c.units;
    Run([&] {
      Type(P::kIdLength, c.typed);
      const LRect f = Main()->frame;
      EXPECT_EQ(f.top, c.frame.top) << c.typed;
      EXPECT_EQ(f.left, c.frame.left) << c.typed;
      EXPECT_EQ(f.bottom, c.frame.bottom) << c.typed;
      EXPECT_EQ(f.right, c.frame.right) << c.typed;
      EXPECT_EQ(Text(P::kIdLength), QString::fromLatin1(c.shown)) << c.typed;
    });
  }
}

TEST_F(AxisRadiusTest, TickLengthsAreShownInTheUnitAndTypedOnesHeldWithinItsLimits) {
  // Unit 2 counts 256 to one and unit 3 counts 3072, so 12 in unit 2 stores 3072. The upper limits
  // of units 0, 2 and 3 are the same length: 100 x 18432 = 600 x 3072 = 1843200. Text that is no
  // number ends at the least value, here 1.
  const struct { int16_t units; const char* typed; int32_t stored; const char* shown; } cases[] = {
      {2, "12", 3072, "12"},           {0, "0.25", 9216, "0.5"},        {0, "1e12", 1843200, "100"},
      {3, "1e12", 600 * 3072, "600"},  {2, "abc", 256, "1"},            {4, "1e300", 1843200, "5.63067E+2"},
  };
  for (const auto& c : cases) {
    *sheet_.GetUnits() = c.units;
    // One inch, a value no case expects, so a length that was not stored at all fails the check.
    pwbytes::PutU32LE(Main()->recM62, 18432);
    Run([&] {
      Type(P::kIdMajorLength, c.typed);
      EXPECT_EQ(pwbytes::GetI32LE(Main()->recM62), c.stored) << c.typed;
      EXPECT_EQ(Text(P::kIdMajorLength).left(14), QString::fromLatin1(c.shown)) << c.typed;
    });
  }
  *sheet_.GetUnits() = 1;
  // The minor length follows the major one, four bytes on. 2560 / 7257 is about 0.353 and is shown
  // as 0.35.
  pwbytes::PutU32LE(Main()->recM62 + 4, 2560);
  Run([&] {
    EXPECT_EQ(Text(P::kIdMinorLength), QStringLiteral("0.35"));
    EXPECT_EQ(Text(P::kIdMinorUnit), QString::fromUtf8("センチ"));
    EXPECT_EQ(pwbytes::GetI16LE(Main()->recM62Head), 1) << "the record's unit follows the document's";
  });
}

TEST_F(AxisRadiusTest, TheArrowsStepTheLengthsWithinTheUnitsLimitsAndStoreThem) {
  // The stored numbers follow from the new text: 1.5 inches x 18432 = 27648, and 0.5 cm x 7257 =
  // 3628.5, which is cut to 3628.
  const struct { int16_t units; const char* from; bool up; const char* to; int32_t stored; } cases[] = {
      {3, "598", true, "600", 600 * 3072}, {3, "3", false, "1", 3072},   {0, "1", true, "1.5", 27648},
      {2, "7199.75", true, "7200", 7200 * 256}, {1, "0.75", false, "0.5", 3628},
  };
  for (const auto& c : cases) {
    *sheet_.GetUnits() = c.units;
    Run([&] {
      // The text is put in by the program and not typed, so the stored length checked below has to
      // come from the arrow's step.
      page_->SetDlgItemText(P::kIdMinorLength, QString::fromLatin1(c.from));
      SpinClick(P::kIdMinorSpin, c.up);
      EXPECT_EQ(Text(P::kIdMinorLength), QString::fromLatin1(c.to)) << c.from;
      EXPECT_EQ(pwbytes::GetI32LE(Main()->recM62 + 4), c.stored) << c.from;
    });
  }
}

TEST_F(AxisRadiusTest, TheTernaryFormEditsTheSideOfTheSharedSelection) {
  Ternary();
  Run([&] {
    EXPECT_TRUE(page_->IsTernaryForm());
    EXPECT_TRUE(W(P::kIdSelector)->isVisible());
    EXPECT_FALSE(W(P::kIdPlaceGroup)->isVisible());
    EXPECT_FALSE(W(P::kIdAtTop)->isVisible());
    EXPECT_TRUE(W(P::kIdMajorGrid)->isVisible());
    EXPECT_EQ(sheet_.GetTernaryAxis(), 1) << "the main side loaded first";
    auto* major = qobject_cast<QComboBox*>(W(P::kIdMajorStyle));
    EXPECT_EQ(major->currentIndex(), 0);
    // The list's order is not the order of the axis numbers: entry 0 is axis 5, entry 1 axis 1 and
    // entry 2 axis 3. The expected styles come from the three different words Ternary wrote, 0x6
    // for entry 1, 0x7 for entry 2 and 0x5 for entry 0.
    const struct { int index; int32_t axis; int style; ChartAttrRequest* edited; } sides[] = {
        {0, 5, 1, sheet_.GetCrossingRequest()}, {2, 3, 2, sheet_.GetSecondaryRequest()},
        {1, 1, 0, sheet_.GetPrimaryRequest()}};
    for (const auto& s : sides) {
      Pick(P::kIdSelector, s.index);
      EXPECT_EQ(sheet_.GetTernaryAxis(), s.axis);
      EXPECT_EQ(major->currentIndex(), s.style) << s.axis;
      Click(P::kIdMinorGrid);
      EXPECT_EQ(TickFlags(s.edited->recM4) & 0x8u, 0x8u) << s.axis;
      // Switching the ticks off changes only the side being edited; the next side must still load
      // its own style.
      Pick(P::kIdMajorStyle, 3);
      EXPECT_EQ(TickFlags(s.edited->recM5), 0u) << s.axis;
    }
    EXPECT_EQ(TickFlags(sheet_.GetCrossingRequest()->recM4) & 0x8u, 0x8u) << "each side keeps its grid";
  });
  // Opened again with the other side shared, the page shows that side.
  sheet_.SetTernaryAxis(3);
  // The first run left this side's ticks at 0, so a new word shows that the page reads the record
  // again when it opens.
  pwbytes::PutU32LE(sheet_.GetSecondaryRequest()->recM5 + 32, 0x6);
  Run([&] {
    EXPECT_EQ(sheet_.GetTernaryAxis(), 3);
    EXPECT_EQ(qobject_cast<QComboBox*>(W(P::kIdSelector))->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(W(P::kIdMajorStyle))->currentIndex(), 1);
  });
}

TEST_F(AxisRadiusTest, ApplyFlagsTheGroupsOfEachForm) {
  // The polar form flags the main axis alone, the ternary form all three sides. The polar word
  // lacks the grid bits 0x30, as that form hides the grid boxes, and has 0x8000 in addition. In
  // the ternary form the main axis has the 0x2F1 of the other sides plus 0x22000.
  const struct { bool ternary; uint32_t main, twin, cross; } cases[] = {{false, 0x2A2C1, 0, 0},
                                                                          {true, 0x222F1, 0x2F1, 0x2F1}};
  for (const auto& c : cases) {
    Polar(1, 0, 360);
    if (c.ternary) Ternary();
    Run([&] {
      // Cleared once the page is open, so the words checked hold only what OnApply adds.
      for (int16_t axis : {1, 3, 5}) *sheet_.GetDirtFlags(axis) = 0;
      page_->OnApply();
      EXPECT_EQ(Dirt(1), c.main);
      EXPECT_EQ(Dirt(3), c.twin);
      EXPECT_EQ(Dirt(5), c.cross);
    });
  }
}

}  // namespace
