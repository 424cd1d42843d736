// The general, QC general, control-limit and orientation pages of the 2D options sheet, worked
// with real input while a recording sheet runs modally.
#include "ui/dialogs/two_d_opt_general_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "platform/mfc/dialog_template.h"
#include "tests/ui/dialogs/recording_options_sheet.h"
#include "ui/dialogs/two_d_opt_element_pages.h"
#include "ui/dialogs/two_d_opt_pages.h"

namespace optsheet_test {
namespace {

using G = C2dOptGeneral;
using Q = C2dOptGeneralQC;
using L = C2dOptControlLimits;
using O = C2DOptOrientation;

// Creates each page through its run-time class, the way MFC makes objects by class, and checks
// what was registered against the page and its dialog template.
TEST_F(OptionsSheetTest, EveryPageHasItsTemplateCaptionAndRunTimeClass) {
  const struct {
    const CRuntimeClass* runtimeClass;
    const char* name;
    UINT templateId;
    const char* caption;
  } classes[] = {{RUNTIME_CLASS(C2dOptGeneral), "C2dOptGeneral", 400, "全般"},
                 {RUNTIME_CLASS(C2DOptElement), "C2DOptElement", 401, "要素"},
                 {RUNTIME_CLASS(C2DOptElementPie), "C2DOptElementPie", 405, "要素"},
                 {RUNTIME_CLASS(C2DOptOrientation), "C2DOptOrientation", 407, "方向"},
                 {RUNTIME_CLASS(C2DOptElementLineStep), "C2DOptElementLineStep", 408, "要素"},
                 {RUNTIME_CLASS(C2DOptElementScatter), "C2DOptElementScatter", 410, "要素"},
                 {RUNTIME_CLASS(C2DOptElementStats), "C2DOptElementStats", 411, "要素"},
                 {RUNTIME_CLASS(C2dOptGeneralQC), "C2dOptGeneralQC", 412, "全般"},
                 {RUNTIME_CLASS(C2dOptControlLimits), "C2dOptControlLimits", 414, "管理域"}};
  for (const auto& c : classes) {
    EXPECT_STREQ(c.runtimeClass->m_lpszClassName, c.name);
    // The run-time class names CPropertyPage as its base, so the shared COptionsPageBase does not
    // appear in the MFC class chain. The page is therefore reached with a dynamic_cast below.
    EXPECT_EQ(c.runtimeClass->m_pBaseClass, RUNTIME_CLASS(CPropertyPage)) << c.name;
    // CreateObject returns an object made with new that belongs to the caller; the unique_ptr
    // deletes it at the end of each pass.
    std::unique_ptr<CObject> made(c.runtimeClass->CreateObject());
    auto* page = dynamic_cast<COptionsPageBase*>(made.get());
    ASSERT_NE(page, nullptr) << c.name;
    EXPECT_EQ(page->GetTemplateId(), c.templateId);
    EXPECT_EQ(page->GetCaption(), U(c.caption)) << c.name;
    const DialogTemplate* t = FindDialogTemplate(c.templateId);
    ASSERT_NE(t, nullptr);
    // Every template has the same size, so the pages fill the sheet alike.
    EXPECT_EQ(t->cx, 205);
    EXPECT_EQ(t->cy, 146);
    EXPECT_EQ(page->m_dwDirty, 0u);
  }
}

// Filling the controls from the fields must not look like an edit. Some fields get values before
// the run, so that radios, boxes and a number really have something to load.
TEST_F(OptionsSheetTest, EveryPageOpensWithNothingChanged) {
  C2dOptGeneral general;
  C2dOptGeneralQC qc;
  C2dOptControlLimits limits;
  C2DOptOrientation orientation;
  C2DOptElement element;
  C2DOptElementLineStep lineStep;
  C2DOptElementScatter scatter;
  C2DOptElementPie pie;
  C2DOptElementStats stats;
  general.m_nGridPosition = 1;
  limits.m_bShowControl = 1;
  limits.m_nControlMode = 1;
  limits.m_nWarningMode = 0;
  limits.m_dWarningSigma = 2;
  // The family is given before the run, as the page must know it by the time its window is set up.
  stats.SetStatsFamily(9);
  stats.m_bWhiskerCaps = 1;
  Run({&general, &qc, &limits, &orientation, &element, &lineStep, &scatter, &pie, &stats}, [&] {
    QTabWidget* tabs = Sheet().GetTabControl();
    ASSERT_EQ(tabs->count(), 9);
    for (int i = 0; i < tabs->count(); ++i) {
      // Showing the tab makes the page's window, which is the moment when a page could wrongly
      // mark itself as changed.
      ClickTab(i);
      auto* page = static_cast<COptionsPageBase*>(Sheet().GetPage(i));
      EXPECT_TRUE(page->IsWindowMade()) << i;
      EXPECT_EQ(page->m_dwDirty, 0u) << i;
      EXPECT_FALSE(ApplyEnabled()) << i;
    }
    EXPECT_TRUE(general.IsDlgButtonChecked(G::kIdInFront));
    // A whole number is shown without decimals.
    EXPECT_EQ(Text(limits, L::kWarning.sigma), QStringLiteral("2"));
    EXPECT_TRUE(messages.empty());
  });
  EXPECT_TRUE(Sheet().steps.empty());
}

// For types 59 and 60 the second entry is offered only with 0x2000; 0x80 then selects it, unless
// 0x100 is set as well. Type 58 lists both entries except with 0x2000 alone, which leaves just the
// deviation, and 0x100 with 0x2000 selects the second. Types 57 and 56 have one fixed list each
// here.
TEST_F(OptionsSheetTest, TheQCPlotListFollowsTheChartTypeAndItsFlags) {
  const struct {
    int chartType;
    uint32_t flags;
    std::vector<const char*> entries;
    const char* selected;
    // The kind is the position in the list shown, not a fixed number for a chart: the deviation is
    // 0 when it stands alone and 1 when the range comes before it.
    int plotKind;
  } cases[] = {
      {59, 0, {"P 管理図"}, "P 管理図", 0},
      {59, 0x2000 | 0x80, {"P 管理図", "NP 管理図"}, "NP 管理図", 1},
      {59, 0x2000 | 0x80 | 0x100, {"P 管理図", "NP 管理図"}, "P 管理図", 0},
      {59, 0x2000, {"P 管理図", "NP 管理図"}, "P 管理図", 0},
      {60, 0x2000 | 0x80, {"U 管理図", "C 管理図"}, "C 管理図", 1},
      {60, 0x80, {"U 管理図"}, "U 管理図", 0},
      {58, 0x2000, {"標準偏差 (S)"}, "標準偏差 (S)", 0},
      {58, 0x2000 | 0x4000, {"範囲 (R)", "標準偏差 (S)"}, "範囲 (R)", 0},
      {58, 0, {"範囲 (R)", "標準偏差 (S)"}, "範囲 (R)", 0},
      {58, 0x100 | 0x2000, {"範囲 (R)", "標準偏差 (S)"}, "標準偏差 (S)", 1},
      {58, 0x80 | 0x100, {"範囲 (R)", "標準偏差 (S)"}, "範囲 (R)", 0},
      {57, 0x2000, {"X 管理図"}, "X 管理図", 0},
      {56, 0, {"範囲(R)", "標準偏差(S)"}, "範囲(R)", 0},
  };
  for (const auto& c : cases) {
    // A sheet is made for each case, because the page takes the chart type from its sheet and the
    // flags from its own field.
    MakeSheet(12, c.chartType);
    C2dOptGeneralQC page;
    page.m_nQCFlags = c.flags;
    Run(page, [&] {
      QStringList expected;
      for (const char* e : c.entries) expected << U(e);
      EXPECT_EQ(Entries(page, Q::kIdPlotKind), expected) << c.chartType << " " << c.flags;
      EXPECT_EQ(Item<QComboBox>(page, Q::kIdPlotKind)->currentText(), U(c.selected)) << c.chartType << " " << c.flags;
      EXPECT_EQ(page.m_nPlotKind, c.plotKind) << c.chartType << " " << c.flags;
      // The page settles its own kind while opening, and that must not count as a change by the
      // user.
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_FALSE(ApplyEnabled());
    });
  }
}

TEST_F(OptionsSheetTest, AQCPlotKindPickedAndAppliedReachesTheSheet) {
  MakeSheet(12, 59);
  C2dOptGeneralQC page;
  page.m_nQCFlags = 0x2000;
  Run(page, [&] {
    Pick(page, Q::kIdPlotKind, 1);
    EXPECT_EQ(page.m_nPlotKind, 1);
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    Click(page, Q::kIdExcludeOutside);
    // The bits add up: 0x1 for the plot kind and 0x4 for the exclude box.
    EXPECT_EQ(page.m_dwDirty, 0x5u);
    Shot("qc-general");
    Click(ID_APPLY_NOW);
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
    // Entry 0 was the choice at opening, but Apply has made entry 1 the new baseline, so going
    // back to 0 is a change again.
    Pick(page, Q::kIdPlotKind, 0);
    EXPECT_EQ(page.m_dwDirty, 0x1u);
  });
  // The recording sheet notes the dirty mask in hexadecimal and then the page's values. The last
  // pick was never applied, so there is a single step.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"qc 5: 1 1 0 0"});
}

// The page holds hidden texts for several kinds of chart and puts the pair named by
// m_nPositionTextId on its two radios. Naming the first radio itself gives the same words as the
// bar texts.
TEST_F(OptionsSheetTest, TheGeneralRadioTextsComeFromTheNamedText) {
  const struct {
    int textId;
    const char* behind;
    const char* inFront;
  } cases[] = {{G::kIdBehind, "棒の後ろ(&B)", "棒の手前(&F)"},      {G::kIdBarTexts, "棒の後ろ(&B)", "棒の手前(&F)"},
               {G::kIdLineTexts, "線の後ろ(&B)", "線の手前(&F)"},   {G::kIdCurveTexts, "曲線の後ろ(&B)", "曲線の手前(&F)"},
               {G::kIdSymbolTexts, "記号の後ろ(&B)", "記号の手前(&F)"}, {G::kIdAreaTexts, "面の後ろ(&B)", "面の手前(&F)"}};
  for (const auto& c : cases) {
    C2dOptGeneral page;
    // Set before the run, because the radios get their texts while the page opens.
    page.m_nPositionTextId = c.textId;
    page.m_nGridPosition = 0;
    Run(page, [&] {
      EXPECT_EQ(Text(page, G::kIdBehind), U(c.behind)) << c.textId;
      EXPECT_EQ(Text(page, G::kIdInFront), U(c.inFront)) << c.textId;
      for (int hidden : {G::kIdLineTexts, G::kIdCurveTexts, G::kIdSymbolTexts, G::kIdAreaTexts, G::kIdBarTexts})
        EXPECT_FALSE(Visible(page, hidden)) << hidden;
      // The second radio, clicked, is the grid in front.
      Click(page, G::kIdInFront);
      EXPECT_EQ(page.m_nGridPosition, 1);
      EXPECT_EQ(page.m_dwDirty, 0x10u);
      Click(page, G::kIdBehind);
      // Back at the loaded position the bit goes out again: it says that the value differs from
      // the baseline, not that something was clicked.
      EXPECT_EQ(page.m_dwDirty, 0u);
    });
  }
}

TEST_F(OptionsSheetTest, HidingThePercentBoxMovesTheExcludeBoxOneBoxHigher) {
  QRect shown, moved;
  // The same page is opened with and without the percent box, and the rectangles are copied out
  // while its controls still exist.
  for (bool hide : {false, true}) {
    C2dOptGeneral page;
    page.m_bHidePercent = hide;
    Run(page, [&] {
      EXPECT_EQ(Visible(page, G::kIdPercent), !hide);
      EXPECT_TRUE(Visible(page, G::kIdExcludeOutside));
      (hide ? moved : shown) = Widget(page, G::kIdExcludeOutside)->geometry();
    });
  }
  EXPECT_EQ(moved.size(), shown.size());
  EXPECT_EQ(moved.x(), shown.x());
  // The box moves up by its own height, which closes the gap left by the hidden box, and keeps its
  // size and left edge.
  EXPECT_EQ(moved.y(), shown.y() - shown.height());
}

TEST_F(OptionsSheetTest, InOverlayModeTheGeneralPageShowsOnlyTheDataGroup) {
  // The mode has to be set before the sheet is made, since making the sheet passes it on to the
  // general page's own variable.
  gOverlayOptionsMode = 1;
  MakeSheet(0, 1);
  EXPECT_EQ(gGeneralPageOverlayMode, 1);
  C2dOptGeneral page;
  Run(page, [&] {
    EXPECT_TRUE(Visible(page, G::kIdPercent));
    EXPECT_TRUE(Visible(page, G::kIdExcludeOutside));
    for (int id : {G::kIdTransparent, kIdDataOnly, G::kIdGridGroup, G::kIdBehind, G::kIdInFront})
      EXPECT_FALSE(Visible(page, id)) << id;
  });
  // Dropping the sheet resets both variables. The second page then shows everything again, so the
  // overlay mode does not outlive its sheet.
  DropSheet();
  EXPECT_EQ(gOverlayOptionsMode, 0);
  EXPECT_EQ(gGeneralPageOverlayMode, 0);
  C2dOptGeneral plain;
  Run(plain, [&] {
    for (int id : {G::kIdTransparent, kIdDataOnly, G::kIdGridGroup, G::kIdBehind, G::kIdInFront})
      EXPECT_TRUE(Visible(plain, id)) << id;
  });
}

// Checking the data-only box also checks the transparent box, but on screen only; the field and
// its bit 0x2 follow when the controls are next read.
TEST_F(OptionsSheetTest, TheGeneralDataOnlyBoxChecksTheTransparentBoxOnScreen) {
  C2dOptGeneral page;
  page.m_nGridPosition = 0;
  Run(page, [&] {
    Click(page, kIdDataOnly);
    EXPECT_TRUE(page.IsDlgButtonChecked(G::kIdTransparent));
    EXPECT_EQ(page.m_bTransparent, 0) << "the value follows at the next reading";
    EXPECT_EQ(page.m_dwDirty, 0x100u);
    Click(page, kIdDataOnly);
    EXPECT_TRUE(page.IsDlgButtonChecked(G::kIdTransparent)) << "unchecking leaves it";
    // The second click takes 0x100 away again, and its reading finds the transparent box still
    // checked, which leaves 0x2.
    EXPECT_EQ(page.m_dwDirty, 0x2u);
    // The percent box adds 0x1 to the 0x2 that is left, so the applied step carries the mask 3.
    Click(page, G::kIdPercent);
    Shot("general");
    Click(ID_APPLY_NOW);
  });
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"general 3: 1 0 0 0 1"});
}

// Each group shows either the sigma items or the upper and lower limits, depending on its mode.
// The fields are set before the run, and both modes have values, so the switch has something to
// show.
TEST_F(OptionsSheetTest, AControlLimitGroupShowsItsModeAndFollowsItsShowBox) {
  C2dOptControlLimits page;
  page.m_bShowControl = 1;
  page.m_nControlMode = 0;
  page.m_bShowWarning = 1;
  page.m_nWarningMode = 0;
  page.m_dControlSigma = 3;
  page.m_dControlUpper = 5;
  page.m_dControlLower = -5;
  const L::Group& g = L::kControl;
  Run(page, [&] {
    for (int id : {g.sigmaText, g.sigma, g.sigmaSpin, g.negLower}) EXPECT_TRUE(Visible(page, id)) << id;
    for (int id : {g.upperText, g.upper, g.lowerText, g.lower}) EXPECT_FALSE(Visible(page, id)) << id;
    Click(page, g.specified);
    EXPECT_EQ(page.m_nControlMode, 1);
    // 0x40 stands for the control group's mode alone; showing the other fields marks no limit as
    // changed.
    EXPECT_EQ(page.m_dwDirty, 0x40u);
    for (int id : {g.sigmaText, g.sigma, g.sigmaSpin, g.negLower}) EXPECT_FALSE(Visible(page, id)) << id;
    for (int id : {g.upperText, g.upper, g.lowerText, g.lower}) EXPECT_TRUE(Visible(page, id)) << id;
    EXPECT_EQ(Text(page, g.upper), QStringLiteral("5"));
    // The warning group keeps its own mode.
    EXPECT_TRUE(Visible(page, L::kWarning.sigma));
    EXPECT_FALSE(Visible(page, L::kWarning.upper));
    Click(page, g.show);
    // The show box adds 0x4 to the mode's 0x40.
    EXPECT_EQ(page.m_dwDirty, 0x44u);
    // The sigma items are hidden in this mode but are disabled as well. The show box itself must
    // stay enabled, or the group could not be turned on again.
    for (int id : {g.automatic, g.specified, g.upperText, g.upper, g.lowerText, g.lower, g.sigma, g.sigmaSpin,
                   g.negLower})
      EXPECT_FALSE(page.IsDlgItemEnabled(id)) << id;
    EXPECT_TRUE(page.IsDlgItemEnabled(g.show));
    EXPECT_TRUE(page.IsDlgItemEnabled(L::kWarning.sigma));
    Click(page, g.show);
    EXPECT_TRUE(page.IsDlgItemEnabled(g.upper));
    // Checking the box again clears 0x4, while the mode still differs from the loaded one.
    EXPECT_EQ(page.m_dwDirty, 0x40u);
  });
}

// Every limit has its own bit, which is worked out anew as the text changes: set while the number
// differs from the baseline, cleared when it is equal again.
TEST_F(OptionsSheetTest, ALimitChangedAndChangedBackClearsItsBit) {
  C2dOptControlLimits page;
  page.m_bShowControl = 1;
  page.m_nControlMode = 1;
  page.m_bShowWarning = 1;
  page.m_nWarningMode = 1;
  page.m_dControlUpper = 5;
  // Positive lower limits: a lone minus sign typed first is no number and is refused at once.
  page.m_dControlLower = 1;
  page.m_dWarningUpper = 2.5;
  page.m_dWarningLower = 1.5;
  const struct {
    int id;
    const char* back;
    uint32_t bit;
  } limits[] = {{L::kControl.upper, "5", 0x400},
                {L::kControl.lower, "1", 0x100},
                {L::kWarning.upper, "2.5", 0x800},
                {L::kWarning.lower, "1.5", 0x200}};
  Run(page, [&] {
    // Each pass ends with a mask of 0, so the next one can expect its own bit and nothing else.
    for (const auto& l : limits) {
      Type(page, l.id, "0");
      EXPECT_EQ(page.m_dwDirty, l.bit) << l.id;
      EXPECT_TRUE(ApplyEnabled());
      Type(page, l.id, l.back);
      EXPECT_EQ(page.m_dwDirty, 0u) << l.id;
      EXPECT_FALSE(ApplyEnabled());
    }
    Type(page, L::kWarning.upper, "3.25");
    Click(ID_APPLY_NOW);
    EXPECT_TRUE(messages.empty());
  });
  // Only the warning group's upper limit changed, hence the mask 800, but the step receives the
  // values of both groups, 3.25 among them.
  EXPECT_EQ(Sheet().steps, std::vector<std::string>{"limits 800: 1 1 0 5 1 1 1 0 3.25 1.5"});
}

// The clicks form one sequence, each starting from the value the last one left. The control value
// goes 8, 8.5, 9, stays at 9 and returns to 8; the warning value goes 1, 0.5, stays there and
// returns to 1.
TEST_F(OptionsSheetTest, TheDeviationSpinsStepByAHalfBetweenAHalfAndNine) {
  C2dOptControlLimits page;
  page.m_bShowControl = 1;
  page.m_nControlMode = 0;
  page.m_bShowWarning = 1;
  page.m_nWarningMode = 0;
  page.m_dControlSigma = 8;
  page.m_dWarningSigma = 1;
  Run(page, [&] {
    const struct {
      int spin;
      bool up;
      const char* shown;
      uint32_t bits;
    } clicks[] = {{L::kControl.sigmaSpin, true, "8.5", 0x10},   {L::kControl.sigmaSpin, true, "9", 0x10},
                  {L::kControl.sigmaSpin, true, "9", 0x10},     {L::kControl.sigmaSpin, false, "8.5", 0x10},
                  {L::kControl.sigmaSpin, false, "8", 0},       {L::kWarning.sigmaSpin, false, "0.5", 0x20},
                  {L::kWarning.sigmaSpin, false, "0.5", 0x20},  {L::kWarning.sigmaSpin, true, "1", 0}};
    for (const auto& c : clicks) {
      Spin(page, c.spin, c.up);
      const int field = c.spin == L::kControl.sigmaSpin ? L::kControl.sigma : L::kWarning.sigma;
      EXPECT_EQ(Text(page, field), U(c.shown)) << c.spin << " " << c.shown;
      // The bit is cleared as soon as a spin brings back the loaded value, 8 or 1, and Apply is
      // disabled with it.
      EXPECT_EQ(page.m_dwDirty, c.bits) << c.spin << " " << c.shown;
      EXPECT_EQ(ApplyEnabled(), c.bits != 0);
    }
    Shot("control-limits");
    // A spin recomputes its own bit only: a box changed without its notification stays unnoticed.
    Item<QCheckBox>(page, L::kControl.negLower)->setChecked(true);
    // setChecked on a Qt button emits no clicked signal, so the page has not heard of the changed
    // box. The spin then yields 0x10 alone.
    Spin(page, L::kControl.sigmaSpin, true);
    EXPECT_EQ(page.m_dwDirty, 0x10u);
    EXPECT_TRUE(messages.empty());
  });
}

// Checks the words for the directions and axes. Family 1 speaks of value and category axes, 2 and
// 6 of Y and X, and with the two strings absent the page falls back on English texts.
TEST_F(OptionsSheetTest, TheOrientationPageShowsTheChartsDirections) {
  const struct {
    int loaded;  // the inverse of the chart's swapped state, as the sheet loads it
    int family;
    const char* value;
    const char* category;
    const char* valueAxis;
    const char* categoryAxis;
    bool absent;
  } cases[] = {{0, 1, "横", "縦", "値軸 :", "カテゴリ軸 :", false},
               {1, 1, "縦", "横", "値軸 :", "カテゴリ軸 :", false},
               {1, 2, "縦", "横", "Y軸 :", "X軸 :", false},
               {0, 6, "横", "縦", "Y軸 :", "X軸 :", false},
               {1, 5, "縦", "横", "Y-Axis:", "X-Axis:", true}};
  for (const auto& c : cases) {
    // Set in every pass, with an empty list in the ordinary cases, so each case states which
    // strings it does without.
    pwresources::SetAbsentStrings(c.absent ? QList<int32_t>{4442, 4443} : QList<int32_t>{});
    C2DOptOrientation page;
    page.m_bSwapAxes = c.loaded;
    page.SetFamily(c.family);
    Run(page, [&] {
      // The page inverts the loaded field while opening: 0 becomes 1, which shows the values as
      // horizontal, and 1 becomes 0.
      EXPECT_EQ(page.m_bSwapAxes, c.loaded ? 0 : 1);
      EXPECT_EQ(Text(page, O::kIdValueDirection), U(c.value)) << c.family;
      EXPECT_EQ(Text(page, O::kIdCategoryDirection), U(c.category)) << c.family;
      EXPECT_EQ(Text(page, O::kIdValueAxisText), U(c.valueAxis)) << c.family;
      EXPECT_EQ(Text(page, O::kIdCategoryAxisText), U(c.categoryAxis)) << c.family;
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_FALSE(ApplyEnabled());
      Click(page, O::kIdSwapAxes);
      // The button exchanges the two direction texts, so the value direction now reads as the
      // category direction did.
      EXPECT_EQ(Text(page, O::kIdValueDirection), U(c.category));
      EXPECT_EQ(page.m_dwDirty, 0x1u);
      EXPECT_TRUE(ApplyEnabled());
      Click(page, O::kIdSwapAxes);
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_FALSE(ApplyEnabled());
    });
  }
}

// Runs the same swap once failing and once succeeding. In both cases the step reaches the sheet
// and the page ends unchanged; what differs is the direction shown afterwards and the message.
TEST_F(OptionsSheetTest, AFailedSwapIsReportedAndThePageReturnsToTheChart) {
  for (bool fails : {true, false}) {
    // A fresh sheet per pass starts with an empty list of steps, and the failure flag must be set
    // on it before the page is run.
    MakeSheet(1, 3);
    Sheet().swapFails = fails;
    C2DOptOrientation page;
    page.m_bSwapAxes = 1;  // an unswapped chart
    messages.clear();
    Run(page, [&] {
      Click(page, O::kIdSwapAxes);
      // The direction changes on screen at the click, before Apply has asked the sheet for
      // anything.
      EXPECT_EQ(Text(page, O::kIdValueDirection), QStringLiteral("横"));
      Click(ID_APPLY_NOW);
      EXPECT_EQ(page.m_dwDirty, 0u);
      EXPECT_FALSE(ApplyEnabled());
      // After a failure the field goes back to 0, the chart's real state, and the texts below
      // follow it; after a success it stays at 1.
      EXPECT_EQ(page.m_bSwapAxes, fails ? 0 : 1);
      EXPECT_EQ(Text(page, O::kIdValueDirection), fails ? QStringLiteral("縦") : QStringLiteral("横"));
      EXPECT_EQ(Text(page, O::kIdCategoryDirection), fails ? QStringLiteral("横") : QStringLiteral("縦"));
      // The page's state is the baseline either way: swapping again is a change.
      Click(page, O::kIdSwapAxes);
      EXPECT_EQ(page.m_dwDirty, 0x1u);
    });
    EXPECT_EQ(Sheet().steps, std::vector<std::string>{"orientation 1: 1"});
    if (fails) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], QStringLiteral("このグラフの軸を入れ替え中にエラーが発生しました。"));
      // The low four bits of a message box type select its buttons, so the mask leaves the icon
      // out of the comparison.
      EXPECT_EQ(messageTypes[0] & 0xF, UINT(MB_OK));
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

}  // namespace
}  // namespace optsheet_test
