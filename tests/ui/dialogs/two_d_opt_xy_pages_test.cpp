// The ternary, time-line and XY pages of the 2D options sheet, worked with real input while a
// recording sheet runs modally.
#include "ui/dialogs/two_d_opt_xy_pages.h"

#include <QCheckBox>
#include <QSlider>

#include "tests/ui/dialogs/recording_options_sheet.h"
#include "ui/dialogs/two_d_opt_pages.h"

namespace {

using namespace optsheet_test;
using V = C2DOptXYVector;

// A mixed check box also reads as checked here, since only zero counts as off.
bool Checked(CDialog& page, int id) { return page.IsDlgButtonChecked(id) != 0; }

TEST_F(OptionsSheetTest, DataOnlyOverAnOpaqueChartChecksTheTransparentBoxOnScreen) {
  C2DOptXYGeneral xy;
  Run(xy, [&] {
    // Turning data only on over an opaque chart checks the transparent box on screen only: the
    // member is still 0 and the word is 0x100. The second click reads the controls again, so data
    // only drops out and transparent, now 1, leaves 0x1.
    Click(xy, kIdDataOnly);
    EXPECT_TRUE(Checked(xy, C2DOptXYGeneral::kIdTransparent));
    EXPECT_EQ(xy.m_bTransparent, 0);
    EXPECT_EQ(xy.m_dwDirty, 0x100u);
    Click(xy, kIdDataOnly);
    EXPECT_TRUE(Checked(xy, C2DOptXYGeneral::kIdTransparent));
    EXPECT_EQ(xy.m_dwDirty, 0x1u);
    Click(xy, C2DOptXYGeneral::kIdExcludeOutside);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"xy 3: 1 1 0"});
  DropSheet();
  C2DOptTernaryGeneral ternary;
  Run(ternary, [&] {
    Click(ternary, kIdDataOnly);
    EXPECT_TRUE(Checked(ternary, C2DOptTernaryGeneral::kIdTransparent));
    Click(ternary, C2DOptTernaryGeneral::kIdAxisAngleLabels);
    Click(ternary, C2DOptTernaryGeneral::kIdReferenceLines);
    // 0x107 is 0x100 for data only plus three low bits, one of them from the transparent box that
    // was never clicked.
    Click(ID_APPLY_NOW);
  });
  // The transparent value followed at the next reading of the controls.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"ternary 107: 1 1 1 1"});
}

TEST_F(OptionsSheetTest, DataOnlyOverATransparentChartLeavesTheBox) {
  C2DOptXYGeneral xy;
  xy.m_bTransparent = 1;
  xy.m_bDataOnly = 1;
  Run(xy, [&] {
    // Both values are on at opening. The rule looks at the opening value of data only, so
    // switching it off and on again does not undo the user's clearing of the transparent box, and
    // 0x1 is the only bit left.
    Click(xy, kIdDataOnly);
    Click(xy, C2DOptXYGeneral::kIdTransparent);
    Click(xy, kIdDataOnly);
    // Data only was on in the snapshot: the rule does not check the box again.
    EXPECT_FALSE(Checked(xy, C2DOptXYGeneral::kIdTransparent));
    EXPECT_EQ(xy.m_dwDirty, 0x1u);
  });
}

TEST_F(OptionsSheetTest, TheDirectionGroupIsOnExactlyForRadiusAndAngle) {
  const int group[] = {V::kIdDirectionGroup, V::kIdCentreText, V::kIdCentre,          V::kIdRotationText, V::kIdSlider,
                       V::kIdAngleText,      V::kIdAngle,      V::kIdLowEnd,          V::kIdHighEnd,      V::kIdIncreaseText,
                       V::kIdClockwise,      V::kIdCounterClockwise, V::kIdPercent};
  C2DOptXYVector page;
  Run(page, [&] {
    EXPECT_EQ(Entries(page, V::kIdMethod), (QStringList{U("増分"), U("XY座標"), U("半径と角度")}));
    EXPECT_EQ(Entries(page, V::kIdCentre), (QStringList{U("先頭"), U("中央"), U("末端")}));
    for (int id : group) EXPECT_FALSE(Enabled(page, id)) << id;
    Pick(page, V::kIdMethod, 2);
    for (int id : group) EXPECT_TRUE(Enabled(page, id)) << id;
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    Pick(page, V::kIdMethod, 1);
    for (int id : group) EXPECT_FALSE(Enabled(page, id)) << id;
    Pick(page, V::kIdMethod, 0);
    for (int id : group) EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
  });
  DropSheet();
  C2DOptXYVector opened;
  opened.m_nMethod = 2;
  opened.m_nAngle = -30;
  // Filling the page with method 2 must enable the group without a pick, and setting the slider to
  // -30 must not count as a user's change.
  Run(opened, [&] {
    for (int id : group) EXPECT_TRUE(Enabled(opened, id)) << id;
    EXPECT_EQ(Item<QSlider>(opened, V::kIdSlider)->value(), -30);
    EXPECT_FALSE(ApplyEnabled());
  });
}

TEST_F(OptionsSheetTest, TheVectorAngleTakesAnyWholeNumberAndFollowsTheSlider) {
  C2DOptXYVector page;
  page.m_nMethod = 2;
  Run(page, [&] {
    auto* slider = Item<QSlider>(page, V::kIdSlider);
    EXPECT_EQ(slider->tickInterval(), 72);
    // The field is not held to the slider's range: 500 stays in the member while the slider stops
    // at 360, and that stop must not be written back.
    Type(page, V::kIdAngle, "500");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(page.m_nAngle, 500);
    EXPECT_EQ(page.m_dwDirty, 0x4u);
    EXPECT_EQ(slider->value(), 360);
    SlideTo(page, V::kIdSlider, 72);
    EXPECT_EQ(Text(page, V::kIdAngle), QStringLiteral("72"));
    Pick(page, V::kIdCentre, 2);
    Click(page, V::kIdCounterClockwise);
    Click(page, V::kIdPercent);
    // The method was already 2 at opening, so 0x1 is absent; 0x1e is the angle's 0x4 and three
    // bits for centre, direction and percent.
    EXPECT_EQ(page.m_dwDirty, 0x1eu);
    Shot("vector");
    Click(ID_APPLY_NOW);
    Type(page, V::kIdAngle, "x");
    EXPECT_EQ(messages.size(), 1u);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"vector 1e: 2 2 1 72 1"});
}

TEST_F(OptionsSheetTest, TheTimeLineFlagsADirectionOnlyWhenItIsNew) {
  C2DOptTimeLine page;
  page.m_nDirection = 1;
  Run(page, [&] {
    // Direction 1 is vertical, so this click picks the value already there and sets nothing.
    Click(page, C2DOptTimeLine::kIdVertical);
    EXPECT_EQ(page.m_dwDirty, 0u);
    Click(page, C2DOptTimeLine::kIdHorizontal);
    EXPECT_EQ(page.m_dwDirty, 0x2u);
    Click(page, C2DOptTimeLine::kIdAutoLabels);
    EXPECT_EQ(page.m_dwDirty, 0x3u);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"time line 3: 1 0"});
}

}  // namespace
