// The table chart pages of the 2D options sheet, worked with real input while a recording sheet
// runs modally.
#include "ui/dialogs/two_d_opt_table_pages.h"

#include "platform/mfc/dialog_template.h"
#include "tests/ui/dialogs/recording_options_sheet.h"

namespace {

using namespace optsheet_test;
using L = C2DOptTableLayout;
using E = C2DOptTableElements;
using K = C2DOptTableCells;

// Dirty bits are worked out against the values the page opened with: 0x1 for exchanged sources,
// 0x2 for descending rows and 0x4 for descending columns.
TEST_F(OptionsSheetTest, TheSwapButtonExchangesTheSourcesAndTwiceClearsItsBit) {
  C2DOptTableLayout page;
  Run(page, [&] {
    EXPECT_EQ(Text(page, L::kIdRowSource), U("データの行"));
    Click(page, L::kIdSwap);
    EXPECT_EQ(Text(page, L::kIdRowSource), U("データの列"));
    EXPECT_EQ(Text(page, L::kIdColumnSource), U("データの行"));
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    // The second swap brings the opening order back, so the bit goes away instead of staying set,
    // and with no bit left Apply is disabled again.
    Click(page, L::kIdSwap);
    EXPECT_EQ(Text(page, L::kIdRowSource), U("データの行"));
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
    Click(page, L::kIdRowsDescending);
    EXPECT_EQ(page.m_dwDirty, 0x2u);
    Click(page, L::kIdColumnsDescending);
    EXPECT_EQ(page.m_dwDirty, 0x6u);
    // This third swap leaves the sources exchanged, so 0x1 joins the pending 0x6. The recorded
    // step starts with that word, 7, followed by the three values.
    Click(page, L::kIdSwap);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"table layout 7: 1 1 1"});
  DropSheet();
  C2DOptTableLayout transposed;
  transposed.m_bTransposed = true;
  Run(transposed, [&] {
    EXPECT_EQ(Text(transposed, L::kIdRowSource), U("データの列"));
    EXPECT_EQ(Text(transposed, L::kIdColumnSource), U("データの行"));
    EXPECT_FALSE(ApplyEnabled());
  });
}

TEST_F(OptionsSheetTest, RulesTurnedOnOverBareHeadersCheckTheHeadersRuleBox) {
  C2DOptTableElements page;
  Run(page, [&] {
    EXPECT_FALSE(Enabled(page, E::kIdColumnHeaderRule));
    EXPECT_FALSE(Enabled(page, E::kIdRowHeaderRule));
    // One click sets two bits, 0x9, since checking the header rule along with the vertical rules
    // is a change of its own. The box stays disabled until the column header is on as well.
    Click(page, E::kIdVerticalRules);
    EXPECT_TRUE(page.IsDlgButtonChecked(E::kIdColumnHeaderRule));
    EXPECT_FALSE(Enabled(page, E::kIdColumnHeaderRule));
    EXPECT_EQ(page.m_dwDirty, 0x9u);
    Click(page, E::kIdColumnHeader);
    EXPECT_TRUE(Enabled(page, E::kIdColumnHeaderRule));
    Click(page, E::kIdHorizontalRules);
    EXPECT_TRUE(page.IsDlgButtonChecked(E::kIdRowHeaderRule));
    EXPECT_EQ(page.m_dwDirty, 0xfu);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"table elements f: 1 1 1 0 1 1"});
}

// Disabling the row rule must not clear it. The first click sets 0x4 alone, and the second can
// bring the page back to its opening state because the rule's value was kept.
TEST_F(OptionsSheetTest, HorizontalRulesOffDisableTheRowRuleAndKeepItsValue) {
  C2DOptTableElements page;
  page.m_bRowHeader = 1;
  page.m_bRowHeaderRule = 1;
  page.m_bHorizontalRules = 1;
  Run(page, [&] {
    EXPECT_TRUE(Enabled(page, E::kIdRowHeaderRule));
    Click(page, E::kIdHorizontalRules);
    EXPECT_FALSE(Enabled(page, E::kIdRowHeaderRule));
    EXPECT_TRUE(page.IsDlgButtonChecked(E::kIdRowHeaderRule));
    EXPECT_EQ(page.m_dwDirty, 0x4u);
    Click(page, E::kIdHorizontalRules);
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
  });
}

TEST_F(OptionsSheetTest, TheCellSpinsStepAndStopAtTheirEnds) {
  C2DOptTableCells page;
  page.m_nCellHeight = 20;
  page.m_nHorizontalMargin = -5;
  page.m_nVerticalMargin = 16382;
  Run(page, [&] {
    EXPECT_FALSE(ApplyEnabled());
    // Both margins start one step from an end, so the second identical step has nowhere to go: -5
    // becomes -6 and stays, 16382 becomes 16383 and stays. Three fields end up changed, which
    // gives the three bits of 0xd.
    const struct {
      int spin, field;
      bool up;
      const char* shown;
    } steps[] = {{K::kIdHorizontalMarginSpin, K::kIdHorizontalMargin, false, "-6"},
                 {K::kIdHorizontalMarginSpin, K::kIdHorizontalMargin, false, "-6"},
                 {K::kIdVerticalMarginSpin, K::kIdVerticalMargin, true, "16383"},
                 {K::kIdVerticalMarginSpin, K::kIdVerticalMargin, true, "16383"},
                 {K::kIdHeightSpin, K::kIdHeight, true, "21"}};
    for (const auto& s : steps) {
      Spin(page, s.spin, s.up);
      EXPECT_EQ(Text(page, s.field), U(s.shown)) << s.spin;
    }
    EXPECT_EQ(page.m_dwDirty, 0xdu);
    EXPECT_TRUE(messages.empty());
    CSpinButtonCtrl spin;
    spin.Attach(&page, K::kIdWidthSpin);
    ASSERT_EQ(spin.GetAccel().size(), 1u);
    EXPECT_EQ(spin.GetAccel()[0].nSec, 1u);
    EXPECT_EQ(spin.GetAccel()[0].nInc, 5u);
    spin.Attach(&page, K::kIdVerticalMarginSpin);
    EXPECT_EQ(spin.GetAccel()[0].nInc, 1u);
    // The keys arrive one by one, so 4000 is accepted before the fifth digit makes 40000, above
    // 32767. That digit brings the single message, and 4000 is what the later Apply records.
    Type(page, K::kIdHeight, "40000");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(U("0 から 32767"))) << messages[0].toStdString();
    Type(page, K::kIdWidth, "12");
    Click(page, K::kIdAutoSize);
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"table cells 1f: 4000 1 -6 16383 12"});
}

TEST_F(OptionsSheetTest, TheDefaultButtonEnablesApplyAndChangesNoValue) {
  C2DOptTableCells page;
  page.m_nCellHeight = 14;
  page.m_nCellWidth = 50;
  Run(page, [&] {
    // Apply is enabled here with no dirty bit set, so its state cannot be worked out from the
    // dirty word alone.
    Click(page, K::kIdDefault);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(Text(page, K::kIdHeight), QStringLiteral("14"));
    EXPECT_EQ(Text(page, K::kIdWidth), QStringLiteral("50"));
    EXPECT_EQ(page.m_dwDirty, 0u);
    Click(ID_APPLY_NOW);
    EXPECT_FALSE(ApplyEnabled());
  });
  // Nothing differs, so the sheet's step has nothing to write.
  EXPECT_TRUE(Sheet().steps.empty());
}

}  // namespace
