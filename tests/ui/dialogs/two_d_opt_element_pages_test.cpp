// The element pages of the 2D options sheet (plain, line/step, scatter, pie and statistics),
// worked with real input while a recording sheet runs modally.
#include "ui/dialogs/two_d_opt_element_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "tests/ui/dialogs/recording_options_sheet.h"

namespace optsheet_test {
namespace {

using LS = C2DOptElementLineStep;
using SC = C2DOptElementScatter;
using P = C2DOptElementPie;
using S = C2DOptElementStats;

// A recorded step reads as the page's name, the changed bits in hex, then the values at the moment
// of Apply. Here "element 1: 0" means that bit 0x1 was set and the line box ended unchecked. The
// steps are read after Run has returned, so a second, unwanted apply while the sheet closes would
// show up as well.
TEST_F(OptionsSheetTest, ThePlainElementPageSetsItsOneBit) {
  C2DOptElement page;
  page.m_bLine = 1;
  Run(page, [&] {
    EXPECT_EQ(Text(page, C2DOptElement::kIdLine), QStringLiteral("接続線の表示(&S)"));
    EXPECT_TRUE(page.IsDlgButtonChecked(C2DOptElement::kIdLine));
    Click(page, C2DOptElement::kIdLine);
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    Click(ID_APPLY_NOW);
    EXPECT_FALSE(ApplyEnabled());
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"element 1: 0"});
}

TEST_F(OptionsSheetTest, TheConnectingLineBoxEnablesTheGapBoxAndTheFillBoxItsPlace) {
  C2DOptElementLineStep page;
  page.m_bLine = 1;
  page.m_bSymbols = 1;
  page.m_nFillPlace = 0;
  Run(page, [&] {
    EXPECT_TRUE(page.IsDlgItemEnabled(LS::kIdGaps));
    EXPECT_FALSE(page.IsDlgItemEnabled(LS::kIdFillInFront));
    EXPECT_FALSE(page.IsDlgItemEnabled(LS::kIdFillBehind));
    Click(page, LS::kIdLine);
    EXPECT_FALSE(page.IsDlgItemEnabled(LS::kIdGaps));
    EXPECT_EQ(page.m_dwDirty, 0x2u);
    // The second click brings back the loaded value and the mask drops to 0. The bits therefore
    // compare the present state with the loaded one; they do not record that a control was
    // touched.
    Click(page, LS::kIdLine);
    EXPECT_TRUE(page.IsDlgItemEnabled(LS::kIdGaps));
    EXPECT_EQ(page.m_dwDirty, 0u);
    // The order matters: the place buttons can't take a click before fill is on. Each row holds
    // the running total, so 0x1, then +0x10 = 0x11, +0x4 = 0x15, +0x8 = 0x1d.
    const struct {
      int id;
      uint32_t bits;
    } clicks[] = {{LS::kIdFill, 0x1}, {LS::kIdFillBehind, 0x11}, {LS::kIdGaps, 0x15}, {LS::kIdSymbols, 0x1d}};
    for (const auto& c : clicks) {
      Click(page, c.id);
      EXPECT_EQ(page.m_dwDirty, c.bits) << c.id;
    }
    EXPECT_TRUE(page.IsDlgItemEnabled(LS::kIdFillBehind));
    Shot("line-step");
    for (int id : {LS::kIdOpenTicks, LS::kIdSwapTicks, LS::kIdBarStartYAxis, LS::kIdBarStartText})
      EXPECT_FALSE(Visible(page, id)) << id;
    Click(ID_APPLY_NOW);
  });
  // Symbols were loaded as 1 and clicked off, which gives the 0 in second place. The line box is
  // back at its loaded 1, so 0x2 is missing from the mask although its value is still recorded.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"linestep 1d: 1 0 1 1 1 0 0 0 -1"});
}

TEST_F(OptionsSheetTest, TheLineStepModesChooseTheControls) {
  // The first three columns are the page's mode flags and the last four are the groups expected to
  // show. Hiding the line choice takes gaps and fill away too, whereas the no-fill flag removes
  // just the fill group. The last row shows that the bar start controls can appear while the line
  // choice is hidden.
  const struct {
    bool noLineChoice, noFill, showBarStart;
    bool line, gaps, fill, barStart;
  } cases[] = {{false, false, false, true, true, true, false},
               {true, false, false, false, false, false, false},
               {false, true, false, true, true, false, false},
               {true, false, true, false, false, false, true}};
  for (const auto& c : cases) {
    C2DOptElementLineStep page;
    page.m_bNoLineChoice = c.noLineChoice;
    page.m_bNoFill = c.noFill;
    page.m_bShowBarStart = c.showBarStart;
    Run(page, [&] {
      // The flags are set before Run because the page lays out its controls from them when it
      // opens.
      EXPECT_EQ(Visible(page, LS::kIdLine), c.line);
      EXPECT_EQ(Visible(page, LS::kIdGaps), c.gaps);
      for (int id : {LS::kIdFill, LS::kIdFillInFront, LS::kIdFillBehind}) EXPECT_EQ(Visible(page, id), c.fill) << id;
      for (int id : {LS::kIdBarStartText, LS::kIdTickPlaceLine, LS::kIdBarStartYAxis, LS::kIdBarStartXMin})
        EXPECT_EQ(Visible(page, id), c.barStart) << id;
      EXPECT_TRUE(Visible(page, LS::kIdSymbols));
      if (c.noLineChoice) {
        // The symbols box stands where the connecting-line box stood.
        EXPECT_EQ(Widget(page, LS::kIdSymbols)->geometry(), Widget(page, LS::kIdLine)->geometry());
        EXPECT_EQ(Text(page, LS::kIdSymbols), QStringLiteral("記号(&S)"));
      }
      if (c.barStart) {
        // Picking the second bar start must both store 1 in the member and raise its own bit,
        // 0x8000, with nothing else in the mask.
        Click(page, LS::kIdBarStartXMin);
        EXPECT_EQ(page.m_nBarStart, 1);
        EXPECT_EQ(page.m_dwDirty, 0x8000u);
      }
    });
  }
}

// Runs once with the sides loaded unswapped and once swapped, so that the side texts are shown to
// come from the loaded value and not from a fixed starting layout.
TEST_F(OptionsSheetTest, AnOpenCloseChartShowsOnlyTheTicksAndSwapsTheirSides) {
  for (int loadedSwap : {0, 1}) {
    C2DOptElementLineStep page;
    page.m_bOpenCloseTicks = true;
    page.m_bOpenTicks = 1;
    page.m_bSwapTicks = loadedSwap;
    // The line member is set although its box is hidden in this mode; the mask must still be 0
    // after opening.
    page.m_bLine = 1;
    Run(page, [&] {
      for (int id : {LS::kIdOpenTicks, LS::kIdCloseTicks, LS::kIdTickPlaceText, LS::kIdTickPlaceLine, LS::kIdOpenText,
                     LS::kIdOpenSide, LS::kIdCloseText, LS::kIdCloseSide, LS::kIdSwapTicks})
        EXPECT_TRUE(Visible(page, id)) << id;
      // Walking from the line box to the last fill button relies on those control ids being
      // consecutive. An id inserted between them would be tested here as well.
      for (int id = LS::kIdLine; id <= LS::kIdFillBehind; ++id) EXPECT_FALSE(Visible(page, id)) << id;
      Shot("open-close");
      EXPECT_FALSE(Visible(page, LS::kIdBarStartYAxis));
      const QString left = QStringLiteral("左"), right = QStringLiteral("右");
      // Filling in the side texts at opening must not toggle the member or mark the page changed.
      EXPECT_EQ(page.m_bSwapTicks, loadedSwap);
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_EQ(Text(page, LS::kIdOpenSide), loadedSwap ? right : left);
      EXPECT_EQ(Text(page, LS::kIdCloseSide), loadedSwap ? left : right);
      // With 0 loaded, the open side goes from left to right and the mask becomes 0x4000. The next
      // click restores both the text and the mask, and Apply is disabled again.
      Click(page, LS::kIdSwapTicks);
      EXPECT_EQ(Text(page, LS::kIdOpenSide), loadedSwap ? left : right);
      EXPECT_EQ(page.m_dwDirty, 0x4000u);
      Click(page, LS::kIdSwapTicks);
      EXPECT_EQ(Text(page, LS::kIdOpenSide), loadedSwap ? right : left);
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_FALSE(ApplyEnabled());
      // Only the tick bits count in this mode.
      Click(page, LS::kIdCloseTicks);
      EXPECT_EQ(page.m_dwDirty, 0x2000u);
    });
  }
}

TEST_F(OptionsSheetTest, TheScatterPageSetsItsFiveBits) {
  C2DOptElementScatter page;
  Run(page, [&] {
    EXPECT_FALSE(page.IsDlgItemEnabled(SC::kIdGaps));
    // Symbols appear twice on purpose: the first click takes 0x6 to 0xe, and the last takes 0xce
    // back to 0xc6, because that box is again as loaded.
    const struct {
      int id;
      uint32_t bits;
    } clicks[] = {{SC::kIdLine, 0x2}, {SC::kIdGaps, 0x6}, {SC::kIdSymbols, 0xe}, {SC::kIdDropX, 0x4e},
                  {SC::kIdDropY, 0xce}, {SC::kIdSymbols, 0xc6}};
    for (const auto& c : clicks) {
      Click(page, c.id);
      EXPECT_EQ(page.m_dwDirty, c.bits) << c.id;
    }
    EXPECT_TRUE(page.IsDlgItemEnabled(SC::kIdGaps));
    Click(ID_APPLY_NOW);
  });
  // The 0 in third place is the symbols box, which was clicked on and off again; the other four
  // are 1.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"scatter c6: 1 1 0 1 1"});
}

// The limits are enforced while typing. "101" is refused at its last digit, which leaves "10";
// "361" leaves "36" in the same way. The page is loaded as a doughnut because the radius field is
// disabled otherwise.
TEST_F(OptionsSheetTest, APieRadiusOrAngleOutOfRangeIsRefused) {
  C2DOptElementPie page;
  page.m_bDoughnut = 1;
  page.m_nHoleRadius = 50;
  page.m_nAngle = 30;
  Run(page, [&] {
    const struct {
      int field;
      const char* typed;
      const char* range;
      const char* shown;
    } cases[] = {{P::kIdRadius, "101", "0 から 100", "10"}, {P::kIdAngle, "361", "0 から 360", "36"}};
    for (const auto& c : cases) {
      // Cleared for each row, so that the count of one below belongs to this row's typing alone.
      messages.clear();
      Type(page, c.field, c.typed);
      // An assertion and not an expectation, because the next line indexes the first message. On
      // failure it leaves just the lambda; the check after Run is still made.
      ASSERT_EQ(messages.size(), 1u) << c.typed;
      EXPECT_TRUE(messages[0].contains(U(c.range))) << messages[0].toStdString();
      EXPECT_EQ(Text(page, c.field), U(c.shown));
      EXPECT_TRUE(Widget(page, c.field)->hasFocus());
    }
    Type(page, P::kIdRadius, "100");
    Click(ID_APPLY_NOW);
  });
  // Mask c is radius 0x8 plus angle 0x4. The angle is 36, what remained of the refused "361", so a
  // refusal keeps the accepted digits as a real change. The doughnut box was loaded checked and
  // adds no bit.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"pie c: 1 100 0 36 0 -1 0"});
}

// The radius and its spin are usable only while the doughnut box is checked. Bits add up along the
// way: doughnut 0x1, radius 0x8, angle 0x4 and hidden exploded frame 0x40, ending at 0x4d.
TEST_F(OptionsSheetTest, ThePieRadiusFollowsTheHoleBoxAndTheSpinsMoveTheirFields) {
  C2DOptElementPie page;
  page.m_nHoleRadius = 50;
  page.m_nAngle = 359;
  Run(page, [&] {
    EXPECT_FALSE(Visible(page, P::kIdSeriesLabels));
    EXPECT_FALSE(Visible(page, P::kIdPosition));
    EXPECT_EQ(Text(page, P::kIdGroup), QStringLiteral("表示"));
    EXPECT_FALSE(page.IsDlgItemEnabled(P::kIdRadius));
    EXPECT_FALSE(page.IsDlgItemEnabled(P::kIdRadiusSpin));
    Click(page, P::kIdDoughnut);
    EXPECT_TRUE(page.IsDlgItemEnabled(P::kIdRadius));
    Spin(page, P::kIdRadiusSpin, true);
    EXPECT_EQ(Text(page, P::kIdRadius), QStringLiteral("51"));
    EXPECT_EQ(page.m_dwDirty, 0x9u);
    Spin(page, P::kIdAngleSpin, true);
    // The angle starts at 359, so the first step reaches 360 and the second has to stop there
    // instead of passing the limit or wrapping to 0.
    Spin(page, P::kIdAngleSpin, true);
    EXPECT_EQ(Text(page, P::kIdAngle), QStringLiteral("360"));
    EXPECT_EQ(page.m_nAngle, 360u);
    EXPECT_EQ(page.m_dwDirty, 0xdu);
    Click(page, P::kIdHideExplodedFrame);
    EXPECT_EQ(page.m_dwDirty, 0x4du);
    Shot("pie");
  });
}

// In this mode the page swaps the doughnut, radius and percentage controls for the label box and
// its position list. Both of these report through bit 0x10, so whoever reads the mask must take
// the two values together.
TEST_F(OptionsSheetTest, InSeriesLabelModeThePositionFollowsItsBoxAndSharesItsBit) {
  C2DOptElementPie page;
  page.m_bSeriesLabelMode = true;
  page.m_bSeriesLabels = 0;
  page.m_nLabelPosition = 1;
  Run(page, [&] {
    for (int id : {P::kIdSeriesLabels, P::kIdPositionText, P::kIdPosition, P::kIdHideExplodedFrame, P::kIdAngle})
      EXPECT_TRUE(Visible(page, id)) << id;
    for (int id : {P::kIdDoughnut, P::kIdRadiusText, P::kIdRadius, P::kIdRadiusSpin, P::kIdPercentText, P::kIdTotal})
      EXPECT_FALSE(Visible(page, id)) << id;
    EXPECT_EQ(Text(page, P::kIdGroup), QString());
    // The list index is the stored position, so the order of the entries matters: the loaded 1 has
    // to select the second entry.
    EXPECT_EQ(Entries(page, P::kIdPosition), (QStringList{U("右上"), U("右下"), U("左下"), U("左上")}));
    EXPECT_EQ(Item<QComboBox>(page, P::kIdPosition)->currentText(), U("右下"));
    EXPECT_FALSE(page.IsDlgItemEnabled(P::kIdPosition));
    Click(page, P::kIdSeriesLabels);
    EXPECT_TRUE(page.IsDlgItemEnabled(P::kIdPosition));
    Shot("pie-series-labels");
    EXPECT_EQ(page.m_dwDirty, 0x10u);
    // Apply makes the present values the new baseline: labels on, position 1. That is why picking
    // position 1 again further down clears the mask.
    Click(ID_APPLY_NOW);
    // Only the position changes now: the same bit.
    Pick(page, P::kIdPosition, 3);
    EXPECT_EQ(page.m_nLabelPosition, 3);
    EXPECT_EQ(page.m_dwDirty, 0x10u);
    Pick(page, P::kIdPosition, 1);
    EXPECT_EQ(page.m_dwDirty, 0u);
    Pick(page, P::kIdPosition, 2);
    Click(ID_APPLY_NOW);
  });
  // Two applies give two steps with the same mask 10. The fifth value is the label box and the
  // sixth the position, which goes from 1 to 2.
  EXPECT_EQ(Sheet().steps, (std::vector<std::string>{"pie 10: 0 50 0 0 1 1 0", "pie 10: 0 50 0 0 1 2 0"}));
}

TEST_F(OptionsSheetTest, TheFamilyChoosesTheStatisticsControls) {
  // Lists all the controls that any family may show, so that each run also checks that the ones
  // not expected are hidden. A control added to the page needs an entry here, or its visibility
  // goes unchecked.
  const std::vector<int> all = {S::kIdShowText,   S::kIdShowLine,       S::kIdCumulative,    S::kIdLineDirection,
                                S::kIdLineDirectionText, S::kIdBarDirectionText, S::kIdBarDirection, S::kIdSurvivalCurve,
                                S::kIdSymbols,    S::kIdGaps,           S::kIdMeanRefLine,   S::kIdRefLineLabels,
                                S::kIdDataLabels, S::kIdMean,           S::kIdWhiskerCaps,   S::kIdWhiskerWidth,
                                S::kIdWhiskerSpin, S::kIdWhiskerUnits};
  // Each row names a family and the controls it shows. Family 7 has an empty list and stands for a
  // family without controls of its own.
  const struct {
    int family;
    std::vector<int> shown;
  } cases[] = {
      {8, {S::kIdCumulative, S::kIdLineDirectionText, S::kIdLineDirection}},
      {9, {S::kIdShowText, S::kIdShowLine, S::kIdMean, S::kIdWhiskerCaps, S::kIdWhiskerWidth, S::kIdWhiskerSpin,
           S::kIdWhiskerUnits}},
      {10, {S::kIdBarDirectionText, S::kIdBarDirection, S::kIdCumulative, S::kIdLineDirectionText, S::kIdLineDirection}},
      {11, {S::kIdCumulative, S::kIdLineDirectionText, S::kIdLineDirection}},
      {12, {S::kIdSymbols, S::kIdMeanRefLine, S::kIdRefLineLabels, S::kIdDataLabels}},
      {13, {S::kIdShowText, S::kIdShowLine, S::kIdSurvivalCurve, S::kIdSymbols, S::kIdGaps}},
      {7, {}},
  };
  for (const auto& c : cases) {
    C2DOptElementStats page;
    page.SetStatsFamily(c.family);
    QRect survivalPlace;
    Run(page, [&] {
      for (int id : all) {
        const bool expected = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
        EXPECT_EQ(Visible(page, id), expected) << c.family << " " << id;
      }
      // Hiding and moving controls while the page opens must not look like an edit.
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_FALSE(ApplyEnabled());
      // Family 12 hides the survival curve box and puts the symbols box in its place. Family 13
      // shows both, so there they must not share a position.
      if (c.family == 12)
        EXPECT_EQ(Widget(page, S::kIdSymbols)->geometry(), Widget(page, S::kIdSurvivalCurve)->geometry());
      else
        EXPECT_NE(Widget(page, S::kIdSymbols)->geometry(), Widget(page, S::kIdSurvivalCurve)->geometry());
    });
  }
}

// The width is checked when Apply is pressed, not while typing. A bad value is replaced by the
// nearest limit, one message is shown, and the apply is dropped: the page stays changed, the sheet
// stays open and no step is recorded.
TEST_F(OptionsSheetTest, AnOutOfRangeWhiskerWidthRefusesTheApply) {
  const struct {
    int caps;
    const char* typed;  // null: the loaded width stays and another box changes
    double loaded;
    const char* corrected;
    // The limits here are 0.1 and 2. "abc" reads as 0 and so goes to the lower limit, while "nan"
    // goes to the upper one. In the last row the caps are off and the width was loaded out of
    // range: changing an unrelated box still brings the check into play.
    double width;
  } cases[] = {{1, "2.5", 0.5, "2.00", 2},     {1, "0.05", 0.5, "0.10", 0.1}, {1, "abc", 0.5, "0.10", 0.1},
               {1, "nan", 0.5, "2.00", 2},     {0, nullptr, 2.5, "2.00", 2}};
  for (const auto& c : cases) {
    C2DOptElementStats page;
    page.SetStatsFamily(9);
    page.m_bWhiskerCaps = c.caps;
    page.m_dWhiskerWidth = c.loaded;
    messages.clear();
    Run(page, [&] {
      if (c.typed) Type(page, S::kIdWhiskerWidth, c.typed);
      else Click(page, S::kIdMean);
      EXPECT_TRUE(ApplyEnabled());
      Click(ID_APPLY_NOW);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], U("値の範囲を示す横線は、0.100000 ～ 2.000000 に指定してください。"));
      // The mask 0xF0 keeps the icon part of the message box type, so the buttons and other flags
      // don't affect the comparison.
      EXPECT_EQ(messageTypes[0] & 0xF0, UINT(MB_ICONERROR));
      EXPECT_EQ(Text(page, S::kIdWhiskerWidth), U(c.corrected)) << c.loaded;
      EXPECT_EQ(page.m_dWhiskerWidth, c.width);
      // A disabled field cannot hold the focus.
      EXPECT_EQ(Widget(page, S::kIdWhiskerWidth)->hasFocus(), c.caps != 0);
      EXPECT_TRUE(Sheet().GetSafeWidget()->isVisible());
      EXPECT_TRUE(ApplyEnabled());
      EXPECT_NE(page.m_dwDirty, 0u);
    });
    EXPECT_TRUE(Sheet().steps.empty());
  }
}

// 12.25 would be refused in inches, where the limit is 2, but is accepted in centimetres. The
// limits therefore follow the drawing window's units.
TEST_F(OptionsSheetTest, AWhiskerWidthInRangeIsAppliedInTheWindowsUnits) {
  Sheet().drawingWnd.SetUnits(kUnitsCentimetres, FALSE);
  C2DOptElementStats page;
  page.SetStatsFamily(9);
  page.m_bWhiskerCaps = 1;
  page.m_dWhiskerWidth = 0.5;
  Run(page, [&] {
    EXPECT_EQ(Text(page, S::kIdWhiskerUnits), U("センチ"));
    Type(page, S::kIdWhiskerWidth, "12.25");
    EXPECT_EQ(page.m_dwDirty, 0x800u);
    Click(ID_APPLY_NOW);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(ApplyEnabled());
    // 0.5 was the loaded width, but after the apply the page compares with 12.25, so going back to
    // 0.5 is a change. It is never applied, which is why one step is recorded.
    Type(page, S::kIdWhiskerWidth, "0.5");
    EXPECT_EQ(page.m_dwDirty, 0x800u) << "the applied width is the baseline";
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"stats 800: 0 1 12.25"});
}

// Step size and limits depend on the unit. Inches step by 0.1, so 1.85 goes to 1.95 and then stops
// at 2.00 instead of 2.05. Picas step by 4: from 4.00 the next step down would be 0, so it stops
// at 1.00, and the step up from there gives 5.00.
TEST_F(OptionsSheetTest, TheWhiskerSpinStepsAndStopsByTheUnits) {
  const struct {
    int units;
    double loaded;
    std::vector<std::pair<bool, const char*>> clicks;  // up, then the width shown
  } cases[] = {
      {kUnitsInches, 1.85, {{true, "1.95"}, {true, "2.00"}, {true, "2.00"}, {false, "1.90"}}},
      {kUnitsPicas, 12, {{false, "8.00"}, {false, "4.00"}, {false, "1.00"}, {false, "1.00"}, {true, "5.00"}}},
      {kUnitsPoints, 1.5, {{false, "1.00"}, {false, "1.00"}, {true, "1.50"}}},
      {kUnitsCiceros, 561, {{true, "563.07"}, {true, "563.07"}}},
      {kUnitsCentimetres, 252.75, {{true, "253.00"}, {true, "253.00"}, {false, "252.50"}}},
  };
  for (const auto& c : cases) {
    // A new sheet for each row, made before the units are set, because the drawing window that
    // holds them belongs to the sheet.
    MakeSheet(9, 53);
    Sheet().drawingWnd.SetUnits(c.units, FALSE);
    C2DOptElementStats page;
    page.SetStatsFamily(9);
    page.m_bWhiskerCaps = 1;
    page.m_dWhiskerWidth = c.loaded;
    Run(page, [&] {
      for (const auto& [up, shown] : c.clicks) {
        Spin(page, S::kIdWhiskerSpin, up);
        EXPECT_EQ(Text(page, S::kIdWhiskerWidth), U(shown)) << c.units << " " << shown;
        // Stepping back to the loaded width has to clear the bit. The points row gets there: 1.50
        // down to 1.00 and up to 1.50 again.
        EXPECT_EQ(page.m_dwDirty, U(shown) == QString::asprintf("%.2f", c.loaded) ? 0u : 0x800u) << shown;
      }
    });
  }
  // Outside the box charts the spin changes nothing.
  MakeSheet(12, 57);
  C2DOptElementStats qc;
  qc.SetStatsFamily(12);
  qc.m_bWhiskerCaps = 1;
  Run(qc, [&] {
    Spin(qc, S::kIdWhiskerSpin, true);
    EXPECT_EQ(Text(qc, S::kIdWhiskerWidth), QStringLiteral("0.20"));
    EXPECT_EQ(qc.m_dwDirty, 0u);
  });
}

TEST_F(OptionsSheetTest, TheUnitTextFollowsTheDrawingWindow) {
  const struct {
    int units;
    const char* text;
    bool absent;
  } cases[] = {{0, "インチ", false}, {1, "センチ", false},      {2, "ポイント", false}, {3, "パイカ", false},
               {4, "シセロ", false}, {9, "インチ", false},      {1, "Centimeters", true}, {3, "Picas", true}};
  for (const auto& c : cases) {
    MakeSheet(9, 53);
    Sheet().drawingWnd.SetUnits(c.units, FALSE);
    // Set on every round, with an empty list where nothing is absent, so that a string removed for
    // one row does not stay missing in the next.
    pwresources::SetAbsentStrings(c.absent ? QList<int32_t>{3633 + c.units} : QList<int32_t>{});
    C2DOptElementStats page;
    page.SetStatsFamily(9);
    Run(page, [&] { EXPECT_EQ(Text(page, S::kIdWhiskerUnits), U(c.text)) << c.units; });
  }
}

TEST_F(OptionsSheetTest, ABoxChartsPageOpensOnItsSinglePrecisionWidth) {
  C2DOptElementStats page;
  page.SetStatsFamily(9);
  page.m_bMean = 1;
  // The default is the single precision 0.2 widened to double, hence the exact digits. The field
  // shows "0.20", which would read back as a slightly different double, so the empty mask below
  // also shows that this rounding is not taken for an edit.
  EXPECT_EQ(page.m_dWhiskerWidth, 0.20000000298023224);
  C2dOptControlLimits limits;
  limits.m_bShowControl = 1;
  limits.m_nControlMode = 0;
  limits.m_dControlSigma = 3;
  limits.m_bShowWarning = 1;
  limits.m_nWarningMode = 1;
  limits.m_dWarningUpper = 12.5;
  limits.m_dWarningLower = 2.5;
  Run({&page, &limits}, [&] {
    EXPECT_EQ(Text(page, S::kIdWhiskerWidth), QStringLiteral("0.20"));
    EXPECT_EQ(Text(page, S::kIdWhiskerUnits), U("インチ"));
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_FALSE(page.IsDlgItemEnabled(S::kIdWhiskerWidth));
    Click(page, S::kIdWhiskerCaps);
    EXPECT_TRUE(page.IsDlgItemEnabled(S::kIdWhiskerWidth));
    EXPECT_TRUE(page.IsDlgItemEnabled(S::kIdWhiskerSpin));
    EXPECT_EQ(page.m_dwDirty, 0x100u);
    Shot("box-chart-statistics");
    ClickTab(1);
    Shot("control-limit-page");
  });
}

// Bit 0x20 of the chart flags turns the direction entries from left/right to bottom/top. The bar
// direction list follows it for family 10; in the other rows it keeps the left/right entries even
// when the chart is horizontal.
TEST_F(OptionsSheetTest, TheDirectionListsFollowTheOrientationAtEachActivation) {
  const struct {
    int family;
    bool horizontal;
    const char* first;
    const char* second;
    bool barList;
  } cases[] = {{8, true, "下から上", "上から下", false},
               {8, false, "左から右", "右から左", false},
               {10, true, "下から上", "上から下", true},
               {11, true, "下から上", "上から下", false}};
  for (const auto& c : cases) {
    MakeSheet(c.family, 49);
    Sheet().m_dwChartFlags = c.horizontal ? 0x20 : 0;
    C2DOptElementStats page;
    page.SetStatsFamily(c.family);
    page.m_bCumulative = 1;
    page.m_nLineDirection = 1;
    page.m_nBarDirection = 0;
    // A second page gives the sheet another tab, so that the first can be left and activated
    // again.
    C2DOptElement other;
    Run({&page, &other}, [&] {
      const QStringList expected{U(c.first), U(c.second)};
      // The first round checks the opening and the next two a return to the page. Entries must be
      // replaced and not added to, the selection must stay at 1, and the refill must not count as
      // a change.
      for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Entries(page, S::kIdLineDirection), expected) << c.family << " " << round;
        EXPECT_EQ(Item<QComboBox>(page, S::kIdLineDirection)->currentIndex(), 1);
        if (c.barList) EXPECT_EQ(Entries(page, S::kIdBarDirection), expected) << round;
        else EXPECT_EQ(Entries(page, S::kIdBarDirection), (QStringList{U("左から右"), U("右から左")}));
        EXPECT_EQ(page.m_dwDirty, 0u);
        ClickTab(1);
        ClickTab(0);
      }
      Pick(page, S::kIdLineDirection, 0);
      EXPECT_EQ(page.m_dwDirty, 0x400u);
      Click(page, S::kIdCumulative);
      EXPECT_FALSE(page.IsDlgItemEnabled(S::kIdLineDirection));
      // Unchecking cumulative disables the direction list, yet its change still counts: 0x400 plus
      // 0x20 for the cumulative box.
      EXPECT_EQ(page.m_dwDirty, 0x420u);
    });
  }
}

// The data value box counts only while the reference label box is checked. Its bit 0x1 is dropped
// from the mask when the labels go off, although the box keeps its check mark.
TEST_F(OptionsSheetTest, AQCDataValueChangeCountsOnlyWithReferenceLabels) {
  MakeSheet(12, 56);
  C2DOptElementStats page;
  page.SetStatsFamily(12);
  Run(page, [&] {
    EXPECT_FALSE(page.IsDlgItemEnabled(S::kIdDataLabels));
    Click(page, S::kIdRefLineLabels);
    EXPECT_TRUE(page.IsDlgItemEnabled(S::kIdDataLabels));
    EXPECT_EQ(page.m_dwDirty, 0x2u);
    Click(page, S::kIdDataLabels);
    EXPECT_EQ(page.m_dwDirty, 0x3u);
    // The labels off again: the data-value box differs from its baseline, and counts for nothing.
    Click(page, S::kIdRefLineLabels);
    EXPECT_FALSE(page.IsDlgItemEnabled(S::kIdDataLabels));
    EXPECT_TRUE(page.IsDlgButtonChecked(S::kIdDataLabels));
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
    const struct {
      int id;
      uint32_t bit;
    } boxes[] = {{S::kIdSymbols, 0x80}, {S::kIdMeanRefLine, 0x10}};
    for (const auto& b : boxes) {
      Click(page, b.id);
      EXPECT_EQ(page.m_dwDirty, b.bit) << b.id;
      // Clicking a second time restores the loaded state, so the next box is tested with its bit
      // alone.
      Click(page, b.id);
    }
  });
}

TEST_F(OptionsSheetTest, TheWhiskerHelpersReadAndFormatAsTheRunTimeDoes) {
  const struct {
    const char* text;
    // Reading stops at the first character that can't belong to a number, skips leading blanks,
    // and gives 0 when there is no number at all.
    double value;
  } reads[] = {{"2.5", 2.5}, {" 1.25cm", 1.25}, {"abc", 0}, {"", 0}, {"-3", -3}, {"1e1", 10}, {".5x", 0.5}};
  for (const auto& r : reads) EXPECT_EQ(ReadLeadingNumber(U(r.text)), r.value) << r.text;
  EXPECT_EQ(FormatNumbers(U("%2f ～ %2f"), {0.5, 253}), U("0.500000 ～ 253.000000"));
  // One value fills one number field. The doubled percent sign, the %s and the %f left without a
  // value all stay in the text as they were.
  EXPECT_EQ(FormatNumbers(U("%.2f%% %s %f"), {1.0}), U("1.00%% %s %f"));
  EXPECT_EQ(FormatNumbers(U("%8.3f|"), {3.14159}), U("   3.142|"));
  // A unit below the range gets the entry for inches, like an unknown unit above it. The full
  // upper limit for unit 4 is what the spin test shows rounded as 563.07.
  EXPECT_EQ(WhiskerUnitOf(-1).textId, 3633);
  EXPECT_EQ(WhiskerUnitOf(4).highest, 563.0670536123415);
}

}  // namespace
}  // namespace optsheet_test
