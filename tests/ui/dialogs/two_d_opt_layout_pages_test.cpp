// The spacing, stacking and pie pages of the 2D options sheet, worked with real input while a
// recording sheet runs modally.
#include "ui/dialogs/two_d_opt_layout_pages.h"

#include <QLabel>
#include <QSlider>

#include "tests/ui/dialogs/recording_options_sheet.h"

namespace {

using namespace optsheet_test;
using S = C2DOptSpacing;
using K = C2DOptStacking;
using P = C2DOptPies;
using L = C2DOptPieLayout;

// Giving a kind with one gap must put the category controls on the exact rectangles of the series
// controls and hide the latter. A hidden widget still has its geometry, so the two can be compared
// after the move.
TEST_F(OptionsSheetTest, TheSingleGapKindsShowTheCategoryGroupWhereTheSeriesGroupStands) {
  // The spaces around the third group name are part of the text compared.
  const struct {
    int kind;
    const char* group;
    const char* unit;
  } cases[] = {{9, "ボックス", "%(ボックスの幅に対する割合)"}, {10, "棒", "%(棒の幅に対する割合)"},
               {8, " カテゴリ ", "%(棒の幅に対する割合)"}};
  for (const auto& c : cases) {
    C2DOptSpacing page;
    page.m_nChartKind = c.kind;
    page.m_nCategoryGap = 150;
    Run(page, [&] {
      EXPECT_EQ(Text(page, S::kIdCategoryGroup), U(c.group)) << c.kind;
      EXPECT_EQ(Text(page, S::kIdCategoryUnit), U(c.unit)) << c.kind;
      const int pairs[][2] = {{S::kIdCategoryGroup, S::kIdSeriesGroup},   {S::kIdCategoryNone, S::kIdSeriesNarrow},
                              {S::kIdCategorySlider, S::kIdSeriesSlider}, {S::kIdCategoryWide, S::kIdSeriesWide},
                              {S::kIdCategoryGap, S::kIdSeriesGap},       {S::kIdCategoryUnit, S::kIdSeriesUnit}};
      // The group, both end labels, the slider, the field and the unit are checked as pairs, so a
      // control left at its old place fails with its own id.
      for (const auto& p : pairs) {
        EXPECT_TRUE(Visible(page, p[0])) << c.kind << " " << p[0];
        EXPECT_FALSE(Visible(page, p[1])) << c.kind << " " << p[1];
        EXPECT_EQ(Widget(page, p[0])->geometry(), Widget(page, p[1])->geometry()) << c.kind << " " << p[0];
      }
      EXPECT_EQ(Item<QSlider>(page, S::kIdCategorySlider)->value(), 150);
      EXPECT_FALSE(ApplyEnabled());
    });
  }
  // Other kinds keep both groups and the template's texts.
  C2DOptSpacing bars;
  // A negative gap is legal for the series alone: its slider starts at -100, while the category
  // slider starts at 0.
  bars.m_nSeriesGap = -20;
  Run(bars, [&] {
    for (int id : {S::kIdSeriesGroup, S::kIdSeriesSlider, S::kIdCategoryGroup, S::kIdCategorySlider})
      EXPECT_TRUE(Visible(bars, id)) << id;
    for (int id : {S::kIdBoxTitle, S::kIdBoxUnit, S::kIdBarTitle, S::kIdBarUnit}) EXPECT_FALSE(Visible(bars, id)) << id;
    // This unit opens with a full-width parenthesis and closes with an ASCII one, unlike the units
    // in the cases above. Making them uniform would break the comparison.
    EXPECT_EQ(Text(bars, S::kIdSeriesUnit), U("%（棒の幅に対する割合)"));
    EXPECT_EQ(Text(bars, S::kIdSeriesNarrow), U("狭い"));
    EXPECT_EQ(Text(bars, S::kIdCategoryNone), U("なし"));
    EXPECT_EQ(Item<QSlider>(bars, S::kIdSeriesSlider)->minimum(), -100);
    EXPECT_EQ(Item<QSlider>(bars, S::kIdSeriesSlider)->maximum(), 1000);
    EXPECT_EQ(Item<QSlider>(bars, S::kIdSeriesSlider)->value(), -20);
    EXPECT_EQ(Item<QSlider>(bars, S::kIdCategorySlider)->minimum(), 0);
    Shot("spacing");
  });
}

// The series gap owns bit 0x1 and the category gap bit 0x2, so moving both gives 0x3. A bit here
// records that its gap was touched, not that it still differs from the loaded value.
TEST_F(OptionsSheetTest, AReleasedSliderMovesOnlyItsOwnGap) {
  C2DOptSpacing page;
  page.m_nSeriesGap = 0;
  page.m_nCategoryGap = 100;
  Run(page, [&] {
    SlideTo(page, S::kIdSeriesSlider, 50);
    EXPECT_EQ(Text(page, S::kIdSeriesGap), QStringLiteral("50"));
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    EXPECT_TRUE(ApplyEnabled());
    SlideTo(page, S::kIdCategorySlider, 300);
    EXPECT_EQ(Text(page, S::kIdCategoryGap), QStringLiteral("300"));
    EXPECT_EQ(Text(page, S::kIdSeriesGap), QStringLiteral("50"));
    EXPECT_EQ(page.m_dwDirty, 0x3u);
    // The snapshot's gap typed back moves the slider back and keeps the typed text; the bit stays.
    Type(page, S::kIdSeriesGap, "0");
    EXPECT_EQ(Item<QSlider>(page, S::kIdSeriesSlider)->value(), 0);
    EXPECT_EQ(Text(page, S::kIdSeriesGap), QStringLiteral("0"));
    EXPECT_EQ(page.m_dwDirty, 0x3u);
    // Apply clears both bits at once, including the one whose gap had already returned to 0.
    Click(ID_APPLY_NOW);
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
  });
  // The step still carries bits 3, with the series gap at 0 and the category gap at 300: a gap
  // that was changed and put back is passed on as flagged.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"spacing 3: 0 300 0 300"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsSheetTest, ASignAloneWaitsForItsDigitsAndTheRangesAreKept) {
  C2DOptSpacing page;
  page.m_nSeriesGap = 10;
  page.m_nCategoryGap = 20;
  Run(page, [&] {
    Type(page, S::kIdSeriesGap, "-");
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_TRUE(messages.empty());
    // The key goes straight to the field so that the 5 lands behind the minus sign and completes
    // -5.
    QTest::keyClicks(Item<QLineEdit>(page, S::kIdSeriesGap), QStringLiteral("5"));
    EXPECT_EQ(page.m_nSeriesGap, -5);
    EXPECT_EQ(Item<QSlider>(page, S::kIdSeriesSlider)->value(), -5);
    const struct {
      int field;
      const char* typed;
      const char* range;
    } cases[] = {{S::kIdSeriesGap, "-101", "-100 から 1000"}, {S::kIdCategoryGap, "1001", "0 から 1000"}};
    // A gap past its range is not told at every key: leaving the page tells it once, and the
    // field goes back to the last gap typed in range.
    for (const auto& c : cases) {
      messages.clear();
      Type(page, c.field, c.typed);
      EXPECT_TRUE(messages.empty()) << c.typed;
      // The refusal comes from leaving the page, which is called directly here. The second case
      // needs the first field back in range, because its single message must name the category
      // range.
      EXPECT_FALSE(page.OnKillActive()) << c.typed;
      // The assertion guards messages[0] below; on failure it leaves the lambda, not the whole
      // test.
      ASSERT_EQ(messages.size(), 1u) << c.typed;
      EXPECT_TRUE(messages[0].contains(U(c.range))) << messages[0].toStdString();
    }
    // Every key that gives a number in range is taken: "-101" passes through -1 and -10 before it
    // goes too far, and "1001" through 1, 10 and 100. Hence -10 and 100, not the loaded 10 and 20.
    EXPECT_EQ(page.m_nSeriesGap, -10);
    EXPECT_EQ(page.m_nCategoryGap, 100);
    // Letters are told once too, not at each of them.
    messages.clear();
    Type(page, S::kIdCategoryGap, "abc");
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(page.m_nCategoryGap, 100);
  });
}

// A run with nothing hidden supplies the reference rectangles, and a second run with the box
// hidden is measured against them.
TEST_F(OptionsSheetTest, AHiddenNegativeBoxMovesTheStartPositionUp) {
  C2DOptStacking plain;
  C2DOptStacking page;
  page.m_bHideNegative = 1;
  QRect before[4];
  Run(plain, [&] {
    int i = 0;
    for (int id : {K::kIdStartText, K::kIdStartLine, K::kIdFromZero, K::kIdFromAxis})
      before[i++] = Widget(plain, id)->geometry();
    EXPECT_EQ(Widget(plain, K::kIdStartLine)->height(), 2);
  });
  DropSheet();
  Run(page, [&] {
    EXPECT_FALSE(Visible(page, K::kIdShowNegative));
    // The shift is the distance from the hidden box to the start text. With the box at y 10 and
    // the text at y 30, all four controls would move up by 20, so the first takes the box's place
    // and their spacing is kept.
    const int offset = before[0].y() - Widget(page, K::kIdShowNegative)->y();
    EXPECT_GT(offset, 0);
    int i = 0;
    // The ids must stay in the order of the first loop, because before[] is matched by index
    // alone.
    for (int id : {K::kIdStartText, K::kIdStartLine, K::kIdFromZero, K::kIdFromAxis}) {
      EXPECT_TRUE(Visible(page, id)) << id;
      EXPECT_EQ(Widget(page, id)->geometry(), before[i++].translated(0, -offset)) << id;
    }
  });
  DropSheet();
  // The opposite choice: hiding the start position leaves the box visible.
  C2DOptStacking boxOnly;
  boxOnly.m_bHideStartPosition = 1;
  Run(boxOnly, [&] {
    EXPECT_TRUE(Visible(boxOnly, K::kIdShowNegative));
    for (int id : {K::kIdStartText, K::kIdStartLine, K::kIdFromZero, K::kIdFromAxis})
      EXPECT_FALSE(Visible(boxOnly, id)) << id;
  });
}

// Two things are tracked apart: Apply follows whether the values differ from the loaded ones,
// while the bits gather whatever was touched.
TEST_F(OptionsSheetTest, AStackingClickUndoneLeavesThePageUnmodifiedWithItsBit) {
  C2DOptStacking page;
  page.m_nStartPosition = 0;
  Run(page, [&] {
    Click(page, K::kIdShowNegative);
    EXPECT_TRUE(ApplyEnabled());
    Click(page, K::kIdShowNegative);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    Click(page, K::kIdFromAxis);
    EXPECT_EQ(page.m_dwDirty, 0x3u);
    Click(ID_APPLY_NOW);
    EXPECT_EQ(page.m_dwDirty, 0u);
  });
  // Bits 3 are 0x1 from the box clicked twice, whose value is 0 again, and 0x2 from the start
  // position, now 1.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"stacking 3: 0 1"});
}

// Checking the automatic box forces the count to 2 and the arrangement to rows, and locks their
// controls. The page starts with 3 and the other arrangement so that both have to change.
TEST_F(OptionsSheetTest, AutomaticPiesAreTwoInRowsAndFlagOnlyTheirBox) {
  C2DOptPieLayout page;
  page.m_nCount = 3;
  page.m_nArrangement = 1;
  Run(page, [&] {
    for (int id : {L::kIdCount, L::kIdCountSpin, L::kIdRows, L::kIdColumns}) EXPECT_TRUE(Enabled(page, id)) << id;
    Click(page, L::kIdAutomatic);
    EXPECT_EQ(Text(page, L::kIdCount), QStringLiteral("2"));
    EXPECT_TRUE(Item<QAbstractButton>(page, L::kIdRows)->isChecked());
    for (int id : {L::kIdCount, L::kIdCountSpin, L::kIdRows, L::kIdColumns}) EXPECT_FALSE(Enabled(page, id)) << id;
    // The forced count and arrangement raise no bits of their own while the box is checked.
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    Click(page, L::kIdAutomatic);
    for (int id : {L::kIdCount, L::kIdCountSpin, L::kIdRows, L::kIdColumns}) EXPECT_TRUE(Enabled(page, id)) << id;
    EXPECT_EQ(Text(page, L::kIdCount), QStringLiteral("2"));
    // Unchecking brings the box back to its loaded value and drops 0x1. The count stays 2 instead
    // of returning to 3, so now 0x8 and 0x10 are raised for the forced values.
    EXPECT_EQ(page.m_dwDirty, 0x18u);
    Click(page, L::kIdKeepPieFrame);
    Click(ID_APPLY_NOW);
  });
  // 0x1c is the 0x18 from above plus 0x4 for the keep-frame box; the 2 is the count that the
  // automatic setting left behind.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"pie layout 1c: 0 0 1 2 0"});
}

TEST_F(OptionsSheetTest, RowsToColumnsAndBackKeepsOnlyTheArrangementBit) {
  C2DOptPieLayout page;
  page.m_nCount = 4;
  Run(page, [&] {
    Click(page, L::kIdColumns);
    // Choosing columns raises 0x8 together with the arrangement's 0x10, although the count is
    // still 4.
    EXPECT_EQ(page.m_dwDirty, 0x18u);
    EXPECT_TRUE(ApplyEnabled());
    Click(page, L::kIdRows);
    // Going back to rows drops 0x8 but not 0x10, and Apply turns off because no value differs any
    // more.
    EXPECT_EQ(page.m_dwDirty, 0x10u);
    EXPECT_FALSE(ApplyEnabled());
    Spin(page, L::kIdCountSpin, true);
    EXPECT_EQ(Text(page, L::kIdCount), QStringLiteral("5"));
    // The count going from 4 to 5 brings 0x8 back beside the 0x10 that was left.
    EXPECT_EQ(page.m_dwDirty, 0x18u);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"pie layout 18: 0 0 0 5 0"});
}

TEST_F(OptionsSheetTest, ThePieRotationSliderAndTheLabelButtons) {
  C2DOptPies page;
  page.m_bSeriesLabels = 1;
  page.m_nSizeMode = 1;
  Run(page, [&] {
    EXPECT_EQ(Entries(page, P::kIdSizeMode),
              (QStringList{U("同じ"), U("合計値と半径が比例"), U("合計値と面積が比例")}));
    EXPECT_EQ(page.GetSafeWidget()->font().pointSize(), 10);
    auto* slider = Item<QSlider>(page, P::kIdSlider);
    // A tick at every 72 degrees divides the 720 degrees from -360 to 360 into ten parts.
    EXPECT_EQ(slider->tickInterval(), 72);
    EXPECT_EQ(slider->minimum(), -360);
    SlideTo(page, P::kIdSlider, 144);
    EXPECT_EQ(Text(page, P::kIdRotation), QStringLiteral("144"));
    EXPECT_EQ(page.m_dwDirty, 0x4u);
    EXPECT_TRUE(Enabled(page, P::kIdAbove));
    Click(page, P::kIdSeriesLabels);
    EXPECT_FALSE(Enabled(page, P::kIdAbove));
    EXPECT_FALSE(Enabled(page, P::kIdBelow));
    EXPECT_EQ(page.m_dwDirty, 0x6u);
    // The rotation field answers at the key that leaves the range, unlike the gap fields: 3 and 36
    // pass, and 361 brings the message without leaving the page.
    Type(page, P::kIdRotation, "361");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(U("-360 から 360"))) << messages[0].toStdString();
    Type(page, P::kIdRotation, "270");
    EXPECT_EQ(slider->value(), 270);
    Pick(page, P::kIdSizeMode, 2);
    Click(ID_APPLY_NOW);
  });
  // Bits 7 are 0x1 for the size mode, 0x2 for the labels and 0x4 for the rotation.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"pies 7: 2 0 270 0 0"});
}

TEST_F(OptionsSheetTest, PiesOpenedWithoutLabelsHaveThePositionsOff) {
  C2DOptPies page;
  page.m_nLabelPosition = 1;
  Run(page, [&] {
    EXPECT_FALSE(Enabled(page, P::kIdAbove));
    EXPECT_FALSE(Enabled(page, P::kIdBelow));
    // The labels must be switched on first, since a disabled position button would ignore the
    // click.
    Click(page, P::kIdSeriesLabels);
    Click(page, P::kIdAbove);
    Click(page, P::kIdHideFrames);
    // 0x1a is 0x2 for the labels, 0x8 for the position going from 1 to 0, and 0x10 for the frames.
    EXPECT_EQ(page.m_dwDirty, 0x1au);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"pies 1a: 0 1 0 0 1"});
}

}  // namespace
