// The polar and spider pages of the 2D options sheet, worked with real input while a recording
// sheet runs modally.
#include "ui/dialogs/two_d_opt_polar_pages.h"

#include <QSlider>

#include "tests/ui/dialogs/recording_options_sheet.h"

namespace {

using namespace optsheet_test;
using G = C2DOptSpiderGeneral;
using E = C2DOptSpiderElements;
using K = C2dOptSpiderCatGroups;

// Checks that a page's dirty mask is measured against the values it was loaded with, so undoing a
// change clears its bit again, and that Apply hands over the mask together with the page's values.
// Start values go into the page's fields before Run, and the controls are then worked inside the
// callback. The sheet records an applied page as text, read after Run: the page name, the mask in
// hex, then the values.
TEST_F(OptionsSheetTest, TheLabelIntervalSpinStopsAtItsEnds) {
  C2DOptSpiderGeneral page;
  page.m_nLabelInterval = 32766;
  Run(page, [&] {
    const struct {
      bool up;
      const char* shown;
    } steps[] = {{true, "32767"}, {true, "32767"}, {false, "32766"}};
    for (const auto& s : steps) {
      Spin(page, G::kIdIntervalSpin, s.up);
      EXPECT_EQ(Text(page, G::kIdInterval), QStringLiteral("%1").arg(s.shown));
    }
    // Up, up, down ends on the loaded 32766 because the second up stopped at 32767; with the value
    // back where it began, no bit is set.
    EXPECT_EQ(page.m_dwDirty, 0u);
    Type(page, G::kIdInterval, "2");
    Spin(page, G::kIdIntervalSpin, false);
    Spin(page, G::kIdIntervalSpin, false);
    // From 2 the first step gives 1 and the second stays there. Running into an end brings no
    // message, unlike typing a value outside the range.
    EXPECT_EQ(Text(page, G::kIdInterval), QStringLiteral("1"));
    EXPECT_EQ(page.m_dwDirty, 0x8u);
    EXPECT_TRUE(messages.empty());
  });
}

TEST_F(OptionsSheetTest, TheSpiderDirectionFollowsTheSlider) {
  C2DOptSpiderGeneral page;
  Run(page, [&] {
    auto* slider = Item<QSlider>(page, G::kIdSlider);
    EXPECT_EQ(slider->tickInterval(), 72);
    SlideTo(page, G::kIdSlider, -144);
    EXPECT_EQ(Text(page, G::kIdDirection), QStringLiteral("-144"));
    EXPECT_EQ(page.m_dwDirty, 0x4u);
    // Text and slider follow each other both ways: the slide above wrote the text, and typing here
    // has to move the slider.
    Type(page, G::kIdDirection, "300");
    EXPECT_EQ(slider->value(), 300);
    Click(page, G::kIdMinorGrid);
    Click(ID_APPLY_NOW);
    // Typed after Apply, so the recorded step still holds 300; the refused 3601 adds a message but
    // no second step.
    Type(page, G::kIdDirection, "3601");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(U("-360 から 360"))) << messages[0].toStdString();
  });
  // The mask 6 is 0x4 for the direction plus 0x2 for the minor grid.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"spider general 6: 0 1 300 3"});
}

TEST_F(OptionsSheetTest, TheSeparatorStepsFromZeroToOneMoreThanTheInterval) {
  C2dOptSpiderCatGroups page;
  page.m_bArrows = 1;
  page.m_nSeparatorLength = 1;
  Run(page, [&] {
    Spin(page, K::kIdLengthSpin, false);
    Spin(page, K::kIdLengthSpin, false);
    EXPECT_EQ(Text(page, K::kIdLength), QStringLiteral("0"));
    // 32767 steps up to 32768 and stays there, one past the end of the label interval's spin.
    Type(page, K::kIdLength, "32767");
    Spin(page, K::kIdLengthSpin, true);
    Spin(page, K::kIdLengthSpin, true);
    EXPECT_EQ(Text(page, K::kIdLength), QStringLiteral("32768"));
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    Click(page, K::kIdArrows);
    EXPECT_FALSE(Enabled(page, K::kIdLength));
    EXPECT_FALSE(Enabled(page, K::kIdLengthSpin));
    Click(ID_APPLY_NOW);
  });
  // Switching the arrows off disables the length but drops neither its bit nor its value: 0x1 |
  // 0x2 gives 3, stored with 32768.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"spider groups 3: 32768 0"});
  DropSheet();
  // A fresh page has the arrows off, so the length has to be disabled as soon as the page is
  // shown, before the first click.
  C2dOptSpiderCatGroups off;
  Run(off, [&] {
    EXPECT_FALSE(Enabled(off, K::kIdLength));
    EXPECT_FALSE(Enabled(off, K::kIdLengthSpin));
    Click(off, K::kIdArrows);
    EXPECT_TRUE(Enabled(off, K::kIdLength));
    EXPECT_TRUE(Enabled(off, K::kIdLengthSpin));
  });
}

TEST_F(OptionsSheetTest, OutlineOffDisablesTheGapBoxWhoseValueStillCounts) {
  C2DOptSpiderElements page;
  page.m_bOutline = 1;
  Run(page, [&] {
    EXPECT_TRUE(Enabled(page, E::kIdGaps));
    Click(page, E::kIdGaps);
    Click(page, E::kIdOutline);
    EXPECT_FALSE(Enabled(page, E::kIdGaps));
    EXPECT_EQ(page.m_dwDirty, 0x18u);
    // The outline has to come back on first, since a disabled gap box takes no click. Its own bit
    // 0x10 goes, and the gap bit 0x8 remains.
    Click(page, E::kIdOutline);
    EXPECT_EQ(page.m_dwDirty, 0x8u);
    Click(page, E::kIdGaps);
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
    for (int id : {E::kIdSymbols, E::kIdFill, E::kIdAxisRange, E::kIdSeparators}) Click(page, id);
    Click(ID_APPLY_NOW);
  });
  // The mask is 0x27: one bit for each of the four boxes just clicked, without 0x8 and 0x10, which
  // were undone above.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"spider elements 27: 1 1 1 0 1 1"});
}

TEST_F(OptionsSheetTest, APolarBoxClickedTwiceLeavesThePageUnmodified) {
  const int boxes[][2] = {{C2dOptPolarGeneral::kIdExcludeOutside, 0x1},
                          {C2dOptPolarGeneral::kIdConnect, 0x2},
                          {C2dOptPolarGeneral::kIdGaps, 0x4},
                          {C2dOptPolarGeneral::kIdSymbols, 0x8}};
  C2dOptPolarGeneral page;
  // Connect starts on, so its two clicks go off and on while the other boxes go on and off; both
  // directions are covered.
  page.m_bConnect = 1;
  Run(page, [&] {
    for (const auto& b : boxes) {
      Click(page, b[0]);
      EXPECT_EQ(page.m_dwDirty, uint32_t(b[1])) << b[0];
      EXPECT_TRUE(ApplyEnabled());
      Click(page, b[0]);
      EXPECT_EQ(page.m_dwDirty, 0u) << b[0];
      EXPECT_FALSE(ApplyEnabled());
    }
    Click(page, C2dOptPolarGeneral::kIdConnect);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"polar 2: 0 0 0 0"});
}

TEST_F(OptionsSheetTest, TheSpiderAxisPageFlagsEachSetting) {
  C2DOptSpiderAxis page;
  Run(page, [&] {
    // The masks are running totals, so each row adds one bit to the row before and the order of
    // the rows matters.
    const int clicks[][2] = {{C2DOptSpiderAxis::kIdLimits, 0x1},
                             {C2DOptSpiderAxis::kIdAxisLines, 0x3},
                             {C2DOptSpiderAxis::kIdSameScale, 0x7},
                             {C2DOptSpiderAxis::kIdCounterClockwise, 0xf}};
    for (const auto& c : clicks) {
      Click(page, c[0]);
      EXPECT_EQ(page.m_dwDirty, uint32_t(c[1])) << c[0];
    }
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"spider axis f: 1 1 1 1"});
}

}  // namespace
