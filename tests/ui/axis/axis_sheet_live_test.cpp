// The axis sheet over the sample's first chart in its page window: the requests it reads for
// each kind, its page sets and start pages, and what Apply and OK write to the real settings
// store, with a refusing store and in the deferred form.
#include "ui/axis/axis_sheet.h"

#include <gtest/gtest.h>

#include "tests/ui/axis/axis_probe_page.h"
#include "tests/ui/axis/axis_sheet_live_fixture.h"
#include "ui/axis/axis_appearance.h"

namespace {

using pwaxistest::AxisSheetLive;
using pwaxistest::ProbePage;
using pwaxistest::StoreLog;
using pwaxistest::U;

TEST_F(AxisSheetLive, EachKindReadsItsAxesWithItsGroupsAndBuildsItsPages) {
  Open(1);
  view_->SetCurrentUnits(1, FALSE);
  const struct {
    int32_t kind;
    int16_t axis;
    int16_t axes[4];
    uint64_t masks[4];
    uint64_t mask2;
    QStringList tabs;
  } cases[] = {
      {1, 1, {1, 2, 3, 4}, {0x17FFF, 0x17FFB, 0x7FFF, 0x7FFB}, 0, {U("値"), U("軸ブレーク"), U("表題とラベル"), U("外観")}},
      {1, 2, {1, 2, 3, 4}, {0x17FFF, 0x17FFB, 0x7FFF, 0x7FFB}, 0, {U("値"), U("軸ブレーク"), U("表題とラベル"), U("外観")}},
      {2, 3, {3, 4, 1, 2}, {0x17FFF, 0x17FFB, 0x7FFF, 0x7FFB}, 0, {U("カテゴリ"), U("表題とラベル"), U("外観")}},
      {20, 4, {1, 3, 5, 6}, {0x37FFF, 0x37FFB, 0x7FFF, 0x7FFB}, 0, {U("値"), U("外観"), U("表題とラベル")}},
      {10, 1, {1, 2, 1, 2}, {0x1FFFF, 0x1FFFB, 0xFFFF, 0x7FFB}, 0, {U("値"), U("外観")}},
      {6, 5, {5, 6, 0, 0}, {0x17FFF, 0x17FFB, 0, 0}, 0, {U("値"), U("軸ブレーク"), U("表題とラベル"), U("外観")}},
      {33, 4, {4, 0, 0, 0}, {0x700000002C1ull, 0x17FFB, 0, 0}, 0, {U("値"), U("ラベル"), U("外観")}},
      {24, 3, {3, 1, 0, 0}, {0x4C01, 0x4C01, 0, 0}, 0x24C9F, {U("値"), U("値の外観"), U("表題とラベル")}},
      {25, 5, {5, 1, 0, 0}, {0x4C01, 0x4C01, 0, 0}, 0x993F, {U("カテゴリ"), U("カテゴリ軸の概観"), U("表題とラベル")}},
      {32, 1, {1, 2, 0, 0}, {0x20017FFF, 0x20017FFB, 0, 0}, 0, {U("外観"), U("表題とラベル")}},
      {21, 1, {1, 2, 3, 4}, {0x57FFF, 0x57FFB, 0x7FFF, 0x7FFB}, 0,
       {U("カテゴリ"), U("表題とラベル"), U("外観"), U("区間")}},
  };
  for (const auto& c : cases) {
    CAxisDialogPropSheet sheet(c.kind, chartId_, c.axis, AxisSheetCaption(c.kind), view_, 0);
    ChartAttrRequest* r[4] = {sheet.GetPrimaryRequest(), sheet.GetSecondaryRequest(), sheet.GetCrossingRequest(),
                              sheet.GetCrossingSecondaryRequest()};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r[i]->axis, c.axes[i]) << c.kind << " request " << i;
      EXPECT_EQ(r[i]->mask, c.masks[i]) << c.kind << " request " << i;
      EXPECT_EQ(r[i]->chartId, c.axes[i] || i < 2 ? chartId_ : 0) << c.kind << " request " << i;
    }
    EXPECT_EQ(r[0]->mask2, c.mask2) << c.kind;
    EXPECT_EQ(r[1]->mask2, 0u) << c.kind;
    EXPECT_EQ(Tabs(sheet), c.tabs) << c.kind;
    EXPECT_EQ(*sheet.GetUnits(), 1) << "the drawing window's units";
    EXPECT_TRUE(sheet.IsPrimaryAxisSelected());
    EXPECT_EQ(sheet.GetChartFamily(), 0);
    for (int16_t a = 1; a <= 100; ++a) EXPECT_EQ(*sheet.GetDirtFlags(a), 0u);
  }
  // The requests hold the chart's records, as a fresh read gives them.
  CAxisDialogPropSheet sheet(1, chartId_, 1, 3936, view_, 0);
  const ChartAttrRequest stored = Read(1, 0x4001);
  EXPECT_EQ(std::memcmp(sheet.GetPrimaryRequest()->axisRec, stored.axisRec, 216), 0);
  EXPECT_EQ(pwbytes::GetI16LE(sheet.GetPrimaryRequest()->chartRec), 1);
}

TEST_F(AxisSheetLive, AQualityControlChartHasNoBreakPage) {
  Open(1);
  // The sample cannot build a control chart; its chart record says it is one.
  ChartAttrRequest header = Read(0, 0x4000);
  pwbytes::PutU16LE(header.chartRec, 57);
  ASSERT_EQ(Wnd()->GetCanvas()->SetChartAttributes(header.data(), false), 1);
  CAxisDialogPropSheet sheet(1, chartId_, 1, 3936, view_, 0);
  EXPECT_EQ(sheet.GetChartFamily(), 200);
  EXPECT_EQ(Tabs(sheet), (QStringList{U("値"), U("表題とラベル"), U("外観")}));
}

TEST_F(AxisSheetLive, TheStartPageComesFromTheCallerOrTheProfileWhenTheKindsGroupAllowsIt) {
  Open(1);
  const struct {
    int32_t kind;
    int32_t startPage;
    int lastPanel;
    int index;
  } cases[] = {
      {2, 0, 216, 0},  // the break page needs a value group: the first page, "カテゴリ"
      {2, 0, 315, 0},  {2, 0, 211, 2}, {2, 0, 310, 1}, {2, 0, 999, 0},
      {1, 0, 216, 1},  {1, 0, 315, 0}, {1, 0, 211, 3}, {1, 0, 0, 0},
      {1, 5, 216, 2},  // a start page outranks the profile
      {1, 2, 0, 0},    {1, 4, 0, 1},   {1, 10, 0, 0},  {1, 15, 0, 0}, {2, 3, 0, 2},
      {21, 11, 0, 3},  {22, 12, 0, 0},  // no group: the gradient page is not chosen
      {24, 13, 0, 1},  {25, 13, 0, 1},  {24, 0, 349, 1}, {25, 0, 349, 1},
  };
  for (const auto& c : cases) {
    pwprofile::WriteProfileInt(QString::fromLatin1(kAxisEditingSection), QString::fromLatin1(kAxisLastPanelEntry),
                               c.lastPanel);
    CAxisDialogPropSheet sheet(c.kind, chartId_, 1, AxisSheetCaption(c.kind), view_, c.startPage);
    EXPECT_EQ(sheet.GetActiveIndex(), c.index) << c.kind << " " << c.startPage << " " << c.lastPanel;
  }
  pwprofile::WriteProfileInt(QString::fromLatin1(kAxisEditingSection), QString::fromLatin1(kAxisLastPanelEntry), 216);
  CAxisDialogPropSheet sheet(2, chartId_, 3, 3937, view_, 0);
  EXPECT_EQ(sheet.GetActivePage()->GetCaption(), U("カテゴリ"));
  EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), 315u);
}

TEST_F(AxisSheetLive, ApplyStoresOnlyTheFlaggedGroupsAndTheLastWriteRegenerates) {
  Open(2);  // the column chart: axis 1 is its value axis
  const double twinMinimum = Minimum(2);
  CAxisDialogPropSheet sheet(1, chartId_, 1, 3936, view_, 4);
  ProbePage probe;
  sheet.AddPage(&probe);
  // Opened on the probe: no real page is shown, so none adds its own groups to the writes.
  sheet.SetActivePage(&probe);
  Wrap();
  Run(sheet, [&] {
    EXPECT_EQ(sheet.GetSafeWidget()->windowTitle(), U("値軸"));
    ClickTab(sheet, 4);
    Type(probe, ProbePage::kIdMinimum, "10");
    Press(sheet, ID_APPLY_NOW);
    // The main request alone had a flag: its record, then the regeneration after the last write.
    EXPECT_EQ(log_.writes, (std::vector<std::pair<int16_t, int16_t>>{{-2, 1}}));
    EXPECT_EQ(log_.regenerations, (std::vector<size_t>{1}));
    EXPECT_EQ(Minimum(1), 10.0);
    EXPECT_EQ(Minimum(2), twinMinimum);
    EXPECT_EQ(*sheet.GetDirtFlags(1), 0u);
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    EXPECT_EQ(sheet.GetAppliedCount(), 1);
    // A second Apply writes what changed since the first only: the twin's length.
    log_ = StoreLog{};
    Type(probe, ProbePage::kIdTwinLength, "5000");
    Press(sheet, ID_APPLY_NOW);
    EXPECT_EQ(log_.writes, (std::vector<std::pair<int16_t, int16_t>>{{-62, 2}}));
    EXPECT_EQ(log_.regenerations, (std::vector<size_t>{1}));
    EXPECT_EQ(pwbytes::GetI32LE(Read(2, 0x200).recM62), 5000);
    EXPECT_EQ(Minimum(1), 10.0);
    EXPECT_EQ(sheet.GetAppliedCount(), 2);
    // OK with nothing modified writes nothing and keeps the page shown.
    log_ = StoreLog{};
    ClickTab(sheet, 0);
    Press(sheet, IDOK);
    EXPECT_TRUE(log_.writes.empty());
    EXPECT_TRUE(log_.regenerations.empty());
  });
  EXPECT_EQ(pwprofile::GetProfileInt(QString::fromLatin1(kAxisEditingSection), QString::fromLatin1(kAxisLastPanelEntry), -1),
            309);
  sheet.RemovePage(4);
}

TEST_F(AxisSheetLive, TheTwinIsWrittenLastWithTheRegenerationForASpecialAxisClass) {
  Open(2);  // the column chart: axis 1 is its value axis
  CAxisDialogPropSheet sheet(1, chartId_, 1, 3936, view_, 4);
  pwbytes::PutU32LE(sheet.GetPrimaryRequest()->axisRec + 32,
                    pwbytes::GetU32LE(sheet.GetPrimaryRequest()->axisRec + 32) | 0x100000);
  ProbePage probe;
  sheet.AddPage(&probe);
  // Opened on the probe: no real page is shown, so none adds its own groups to the writes.
  sheet.SetActivePage(&probe);
  Wrap();
  Run(sheet, [&] {
    ClickTab(sheet, 4);
    Type(probe, ProbePage::kIdMinimum, "20");
    Type(probe, ProbePage::kIdTwinLength, "3000");
    *sheet.GetDirtFlags(3) |= 0x1;  // a cross axis's flag is not written when the twin is last
    Press(sheet, ID_APPLY_NOW);
    EXPECT_EQ(log_.writes, (std::vector<std::pair<int16_t, int16_t>>{{-2, 1}, {-62, 2}}));
    EXPECT_EQ(log_.regenerations, (std::vector<size_t>{2}));
    EXPECT_EQ(*sheet.GetDirtFlags(3), 0u) << "a successful write clears every flag";
  });
  sheet.RemovePage(4);
}

TEST_F(AxisSheetLive, ARefusingStoreKeepsTheFlagsAndApplySoOkWritesThem) {
  Open(2);  // the column chart: axis 1 is its value axis
  CAxisDialogPropSheet sheet(1, chartId_, 1, 3936, view_, 4);
  ProbePage probe;
  sheet.AddPage(&probe);
  // Opened on the probe: no real page is shown, so none adds its own groups to the writes.
  sheet.SetActivePage(&probe);
  Wrap();
  pwui::RecordingSink sink;
  const intptr_t result = Run(sheet, [&] {
    ClickTab(sheet, 4);
    Type(probe, ProbePage::kIdMinimum, "10");
    log_.refuse = true;
    Press(sheet, ID_APPLY_NOW);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, U("軸の一般エラーが発生しました。"));
    EXPECT_EQ(*sheet.GetDirtFlags(1), 0x1u);
    EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    EXPECT_NE(Minimum(1), 10.0);
    log_.refuse = false;
    Press(sheet, IDOK);
    EXPECT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(log_.writes, (std::vector<std::pair<int16_t, int16_t>>{{-2, 1}}));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Minimum(1), 10.0);
  sheet.RemovePage(4);
}

TEST_F(AxisSheetLive, TheDeferredFormEditsTheCallersTickDefaultsOnTheAppearancePageAlone) {
  Open(1);
  uint8_t block[kTickDefaultsSize];
  for (int i = 0; i < kTickDefaultsSize; ++i) block[i] = uint8_t(i);
  pwbytes::PutU32LE(block + 160, 18432 / 4);
  pwbytes::PutU32LE(block + 164, 18432 / 8);
  uint8_t want[kTickDefaultsSize];
  std::memcpy(want, block, sizeof want);
  pwbytes::PutU32LE(want + 160, 9216);
  CAxisDialogPropSheet sheet(1, 3936, nullptr, block);
  EXPECT_TRUE(sheet.IsDeferred());
  EXPECT_EQ(std::memcmp(sheet.GetPrimaryRequest()->recM3, block, 40), 0);
  EXPECT_EQ(std::memcmp(sheet.GetPrimaryRequest()->recM6, block + 120, 40), 0);
  EXPECT_EQ(std::memcmp(sheet.GetPrimaryRequest()->recM62, block + 160, 16), 0);
  Wrap();
  const intptr_t result = Run(sheet, [&] {
    EXPECT_EQ(Tabs(sheet), QStringList{U("外観")});
    EXPECT_EQ(sheet.GetButton(IDOK)->text(), U("続行"));
    EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isHidden());
    EXPECT_FALSE(sheet.GetButton(IDCANCEL)->isHidden());
    EXPECT_LT(sheet.GetButton(IDOK)->x(), sheet.GetButton(IDCANCEL)->x());
    auto* page = dynamic_cast<CAxisAppearance*>(sheet.GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(CAxisAppearance::kIdMajor), QStringLiteral("0.25"));
    Type(*page, CAxisAppearance::kIdMajor, "0.5");
    Shot(sheet, "axis_sheet_deferred");
    Press(sheet, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(std::memcmp(block, want, sizeof want), 0);
  EXPECT_TRUE(log_.writes.empty());
  EXPECT_TRUE(log_.regenerations.empty());
}

TEST_F(AxisSheetLive, TheSheetShowsItsTabs) {
  Open(1);
  CAxisDialogPropSheet sheet(1, chartId_, 1, 3936, view_, 3);
  Run(sheet, [&] {
    QTabWidget* tabs = sheet.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), U("外観"));
    EXPECT_EQ(tabs->currentIndex(), 3);
    Shot(sheet, "axis_sheet");
  });
}

}  // namespace
