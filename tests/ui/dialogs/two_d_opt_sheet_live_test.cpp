// The 2D options sheet on the sample's column chart in its page window: the family's pages built
// by the sheet, loaded from the real settings store, worked with real clicks and typing, and the
// record bytes read back after Apply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "chart/chart_engine_services.h"
#include "model/dirty_units.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "model/canvas.h"
#include "platform/messages/window.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/two_d_opt_element_pages.h"
#include "ui/dialogs/two_d_opt_general_pages.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"

namespace {

// Seeds the chart's stored records, opens a C2DOptSheet on them and compares the bytes it leaves
// behind. The fixture finds the column chart in the sample and reads its records through the
// canvas, where a group mask picks the records that travel. A sheet loads its pages in its
// constructor, so their fields can be checked at once; a test then either runs the sheet modally
// and clicks, or sets a field and its dirty bit and calls an Apply method directly. The modal
// hook, the overlay mode and the saved dialog settings outlive a sheet, so they are reset around
// each test.
class TwoDOptSheetLive : public pwframetest::LivePageTest {
 protected:
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    // A page remembered by an earlier run would decide which tab a sheet opens on, so the section
    // is emptied before a sheet is built.
    pwprofile::DeleteProfileSection(QStringLiteral("2D Charts Options Dialogs"));
    ASSERT_TRUE(OpenSample(pwtest::SampleOptions{}));
    Settle();
    chartId_ = BarChartId();
    // BarChartId answers 0 when it finds no chart; stopping here keeps the tests from working on
    // an id that names nothing.
    ASSERT_GT(chartId_, 0);
  }
  void TearDown() override {
    // The hook, the mode and the settings are shared by the whole process; left set, they would
    // carry over into the next test.
    pwui::SetModalHook(nullptr);
    gOverlayOptionsMode = 0;
    pwprofile::DeleteProfileSection(QStringLiteral("2D Charts Options Dialogs"));
    pwframetest::LivePageTest::TearDown();
  }
  int16_t BarChartId() {
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    // A missing list gives -1 and the loop does not start. Counting the visited records against
    // the capacity ends the walk even if the links form a ring.
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      // The record is copied, so r.next below comes from the copy even if the list's storage
      // should move during GetChartFrame.
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      // The chart is known by the top left corner of its frame, as the sample layout places it;
      // the size is not compared.
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  ChartAttrRequest Read(ChartAttrGroups groups) {
    ChartAttrRequest r;
    r.chartId = chartId_;
    r.axis = 0;
    r.mask = groups.mask;
    r.mask2 = groups.mask2;
    // Besides filling the records, this makes the chart the engine's current one, which the grid
    // test depends on.
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  // The option bits are a little-endian 32-bit word at offset 4 of the chart record, after the
  // 16-bit type at offset 0. Each call reads the record again, so it shows what is stored and not
  // what a page holds.
  uint32_t Flags() { return pwbytes::GetU32LE(Read({ChartGroup(14), 0}).chartRec + 4); }
  // Record 1 with the axis record and the break record of one axis.
  ChartAttrRequest ReadAxis(int16_t axis) {
    ChartAttrRequest r;
    r.chartId = chartId_;
    r.axis = axis;
    // Group 0 fills axisRec and group 14 chartRec; group 1 adds the breaks in recM318.
    r.mask = ChartGroup(0) | ChartGroup(1) | ChartGroup(14);
    r.mask2 = 0;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  // The chart chosen with a click, as the chart-options command finds it: its id in the selection
  // (choosing one of its elements puts it there, which the page window does not do yet).
  void SelectChart() {
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    // The point lies 20 * 256 = 5120 units in from the frame's top and left, so the click falls
    // inside the chart and not on its edge. LPoint takes the vertical value first.
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      At(LPoint{frame.top + 20 * 256, frame.left + 20 * 256}));
    Settle();
    Handle sel = pwbytes::FromSlot<char*>(Record()->selectionRecord);
    ASSERT_TRUE(sel && *sel);
    auto* s = reinterpret_cast<SelectionRecord*>(*sel);
    // The id is written only once the selection is known to be this single chart; otherwise the
    // selection record would name one object and carry the chart id of another.
    ASSERT_EQ(s->oneSelected, 1);
    ASSERT_EQ(ObjectRecordAt(List(), s->singleIndex)->chartId, chartId_);
    s->chartId = chartId_;
  }
  static std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }
  // The regeneration after a store computes the axis's step, minor total and scale anew.
  static void TakeComputedScale(uint8_t* want, const uint8_t* stored) {
    // Each pair is an offset and a length. Copying the stored bytes into the expected record takes
    // these three fields out of the comparison, so a caller checks everything but them.
    for (auto [at, n] : {std::pair{72, 8}, std::pair{98, 2}, std::pair{120, 8}}) std::memcpy(want + at, stored + at, n);
  }
  // Runs the sheet modally while work drives it; Cancel ends it unless work did.
  void Run(C2DOptSheet& sheet, const std::function<void()>& work) {
    // Shows that the hook was reached. Without it, a DoModal that returned early would skip every
    // expectation in work and the test would still pass.
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // Another dialog opened while the sheet runs also comes through this hook; it gets no answer
      // here, so work runs for the sheet alone.
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      // Clicks and key presses need a window that is really shown, so work waits for it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetSafeWidget()));
      work();
      return IDCANCEL;
    });
    sheet.DoModal();
    // The hook refers to locals of this call and has to be gone before they are.
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
    Settle();
  }
  void Press(C2DOptSheet& sheet, int id) {
    QPushButton* b = sheet.GetButton(id);
    // A failed ASSERT leaves just this helper; the calling test records the failure and goes on.
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickTab(C2DOptSheet& sheet, int index) {
    // A click on the tab itself, so the page changes the way it does for a user. The index counts
    // the tabs this sheet has, which differ by family, type and overlay mode.
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  void ClickBox(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // Aimed at the left end, where a check box or radio button has its indicator; the middle of a
    // wide control can lie beyond its text and miss.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  QStringList Tabs(C2DOptSheet& sheet) {
    QStringList out;
    for (int i = 0; i < sheet.GetTabControl()->count(); ++i) out << sheet.GetTabControl()->tabText(i);
    return out;
  }

  // Zero until SetUp has found the chart; Read and the sheets take the chart from here.
  int16_t chartId_ = 0;
};

TEST_F(TwoDOptSheetLive, ShowDataOnlyMakesTheBackgroundTransparentAndStoresOneStep) {
  ChartAttrRequest before = Read({ChartGroup(14), 0});
  const int16_t type = pwbytes::GetI16LE(before.chartRec);
  // Opaque background, data only off: the two bits the box changes.
  pwbytes::PutU32LE(before.chartRec + 4, (pwbytes::GetU32LE(before.chartRec + 4) | 0x8) & ~0x4000u);
  // Limits the store to the chart record, the one record changed here.
  before.mask = ChartGroup(14);
  ASSERT_EQ(Wnd()->GetCanvas()->SetChartAttributes(before.data(), true), 1);
  // Read back after the store, so the comparison starts from what was really kept and not from
  // what was asked for.
  before = Read({ChartGroup(14), 0});

  C2DOptSheet sheet(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  ASSERT_NE(sheet.m_pGeneral, nullptr);
  EXPECT_EQ(sheet.m_pGeneral->m_bTransparent, 0);
  EXPECT_EQ(sheet.m_pGeneral->m_bDataOnly, 0);
  Run(sheet, [&] {
    EXPECT_EQ(sheet.GetSafeWidget()->windowTitle(), QStringLiteral("縦棒 オプション"));
    EXPECT_EQ(Tabs(sheet), (QStringList{"全般", "要素", "間隔"}));
    // A picture of the running sheet when PW_SHOT_DIR names a folder.
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
      sheet.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/two_d_opt_sheet.png");
    ClickBox(*sheet.m_pGeneral, kIdDataOnly);
    Press(sheet, ID_APPLY_NOW);
    EXPECT_EQ(sheet.GetAppliedCount(), 1);
    const uint32_t was = pwbytes::GetU32LE(before.chartRec + 4);
    // Both bits move in one step: data only sets 0x4000 and clears the opaque bit 0x8, though the
    // box clicked names just the first.
    EXPECT_EQ(Flags(), (was | 0x4000) & ~0x8u);
    // Nothing changed since: OK stores no further step.
    Press(sheet, IDOK);
    EXPECT_EQ(sheet.GetAppliedCount(), 1);
  });
}

TEST_F(TwoDOptSheetLive, AppliedChangesLandInTheRecordsWithAllOtherBytesKept) {
  ChartAttrRequest before = Read({ChartGroup(14) | ChartGroup(20), 0});
  const int16_t type = pwbytes::GetI16LE(before.chartRec);
  pwbytes::PutU32LE(before.chartRec + 4, (pwbytes::GetU32LE(before.chartRec + 4) | 0x8) & ~0x4000u);
  // Two little-endian 16-bit values: 0x0014 is the series gap 20 and 0x0096 the category gap 150.
  const uint8_t spacing[4] = {0x14, 0x00, 0x96, 0x00};
  std::memcpy(before.rec72, spacing, 4);
  before.mask = ChartGroup(14) | ChartGroup(20);
  ASSERT_EQ(Wnd()->GetCanvas()->SetChartAttributes(before.data(), true), 1);
  before = Read({ChartGroup(14) | ChartGroup(20), 0});

  C2DOptSheet sheet(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  ASSERT_NE(sheet.m_pSpacing, nullptr);
  EXPECT_EQ(sheet.m_pSpacing->m_nSeriesGap, 20);
  EXPECT_EQ(sheet.m_pSpacing->m_nCategoryGap, 150);
  Run(sheet, [&] {
    // Changes are left on two pages before OK, which has to store the page that is no longer in
    // front as well as the current one.
    ClickBox(*sheet.m_pGeneral, kIdDataOnly);
    ClickTab(sheet, 2);
    auto* edit = qobject_cast<QLineEdit*>(sheet.m_pSpacing->GetDlgItem(C2DOptSpacing::kIdSeriesGap));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting the text makes the typed 50 replace the loaded 20 instead of being added to its
    // digits.
    edit->selectAll();
    QTest::keyClicks(edit, "50");
    Press(sheet, IDOK);
  });
  const ChartAttrRequest after = Read({ChartGroup(14) | ChartGroup(20), 0});
  // The series gap is now 0x0032 = 50; the category gap shares the record and has to keep its 150.
  const uint8_t wantSpacing[4] = {0x32, 0x00, 0x96, 0x00};
  EXPECT_EQ(std::memcmp(after.rec72, wantSpacing, 4), 0);
  // Data only on, the background made transparent; every other byte of the chart record kept.
  ChartAttrRequest want = before;
  pwbytes::PutU32LE(want.chartRec + 4, (pwbytes::GetU32LE(before.chartRec + 4) | 0x4000) & ~0x8u);
  EXPECT_EQ(std::vector<uint8_t>(after.chartRec, after.chartRec + 80),
            std::vector<uint8_t>(want.chartRec, want.chartRec + 80));
}

TEST_F(TwoDOptSheetLive, FamiliesBuildTheirPagesInOrderWithTheOverlayModeDroppingSome) {
  const struct {
    int32_t family, type;
    bool overlay;
    QStringList tabs;
  } cases[] = {
      {0, 1, false, {"全般", "要素", "間隔"}},
      {0, 17, false, {"全般", "要素", "間隔", "積み重ね"}},
      {0, 17, true, {"全般", "要素", "積み重ね"}},
      {1, 3, false, {"全般", "要素", "方向"}},
      {1, 3, true, {"全般", "要素"}},
      {1, 46, false, {"全般", "間隔", "方向"}},
      {4, 11, false, {"要素"}},
      {12, 57, false, {"全般", "要素", "方向", "管理域"}},
      {25, 1, false, {}},
  };
  for (const auto& c : cases) {
    // Set anew for each case before the constructor, because the pages are chosen there. In family
    // 0 type 17 adds the stacking page, and the overlay mode drops the spacing page but keeps
    // stacking.
    gOverlayOptionsMode = c.overlay;
    C2DOptSheet sheet(c.family, Wnd(), QStringLiteral("グラフ"), c.type, chartId_, 0);
    // The constructor passes the mode on to the general page through this second global.
    EXPECT_EQ(gGeneralPageOverlayMode, int(c.overlay));
    QStringList tabs;
    // The pages are there without running the sheet, so order and captions can be read straight
    // from it.
    for (int i = 0; i < sheet.GetPageCount(); ++i) tabs << sheet.GetPage(i)->GetCaption();
    EXPECT_EQ(tabs, c.tabs) << c.family << " " << c.type << " " << c.overlay;
  }
  EXPECT_EQ(gOverlayOptionsMode, 0);
}

TEST_F(TwoDOptSheetLive, OkRemembersTheActivePageForTheNextSheetThatHasIt) {
  auto open = [&](int32_t family, int32_t type, const std::function<void(C2DOptSheet&)>& work) {
    C2DOptSheet sheet(family, Wnd(), QStringLiteral("グラフ"), type, chartId_, 0);
    Run(sheet, [&] { work(sheet); });
  };
  // Starts at a value no tab can have, so a callback that did not run cannot pass for tab 0.
  int active = -1;
  open(0, 17, [&](C2DOptSheet& s) {
    ClickTab(s, 3);
    Press(s, IDOK);
  });
  // The setting holds the page's own id, 404, and not its tab index 3, so it still finds the page
  // in a sheet whose tabs are arranged differently.
  EXPECT_EQ(pwprofile::GetProfileInt("2D Charts Options Dialogs", "Active Page", 0), 404);
  // This sheet has no stacking page and falls back to its first tab. It is cancelled, which must
  // leave the stored 404 alone; the third sheet proves that by opening on tab 3.
  open(1, 3, [&](C2DOptSheet& s) {
    active = s.GetTabControl()->currentIndex();
    Press(s, IDCANCEL);
  });
  EXPECT_EQ(active, 0);
  open(0, 17, [&](C2DOptSheet& s) {
    active = s.GetTabControl()->currentIndex();
    Press(s, IDCANCEL);
  });
  EXPECT_EQ(active, 3);
}

TEST_F(TwoDOptSheetLive, TheChartTypeTableNamesTheFamily) {
  const struct {
    int32_t type, family;
  } cases[] = {{1, 0}, {73, 0}, {62, 1}, {76, 2}, {4, 3}, {11, 4}, {19, 7}, {53, 9}, {58, 12},
               {61, 13}, {33, 14}, {47, 16}, {44, 17}, {38, 19}, {41, 23}, {42, 24}, {5, -1}, {67, -1}, {77, -1}};
  // A static lookup that needs no sheet. Several types can share a family, as 1 and 73 do, and a
  // type without one answers -1.
  for (const auto& c : cases) EXPECT_EQ(C2DOptSheet::FamilyOfChartType(c.type), c.family) << c.type;
}

}  // namespace

namespace {

// Each row: the stored bytes it starts from, what the sheet loads, one change through the page's
// step, and the bytes after; the records compared whole, so every other byte must stay.
TEST_F(TwoDOptSheetLive, EachStepWritesItsFieldsAndNothingElse) {
  // One mask covers the records of all the rows, so a row that changes one record also proves that
  // the other four stay as they were.
  const ChartAttrGroups groups{ChartGroup(14) | ChartGroup(21) | ChartGroup(22) | ChartGroup(24) | ChartGroup(26), 0};
  // For a row, seed runs first and is stored, change then works on a sheet that has loaded those
  // bytes, and expect edits a copy read before the change.
  struct Row {
    const char* name;
    int32_t family, type;
    std::function<void(ChartAttrRequest&)> seed;
    std::function<BOOL(C2DOptSheet&)> change;  // checks the loaded value, changes it, runs the step
    std::function<void(ChartAttrRequest&)> expect;
  };
  auto flags = [](ChartAttrRequest& r) { return pwbytes::GetU32LE(r.chartRec + 4); };
  auto setFlags = [](ChartAttrRequest& r, uint32_t v) { pwbytes::PutU32LE(r.chartRec + 4, v); };
  const Row rows[] = {
      {"line off", 1, 3, [&](ChartAttrRequest& r) { setFlags(r, flags(r) | 0x1000 | 0x80000); },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pLineStep->m_bLine, 1);
         s.m_pLineStep->m_bLine = 0;
         s.m_pLineStep->m_bGaps = 1;  // changed too, but lines are off: the flag stays
         // Setting a field from code marks nothing, so the bits are set by hand; the Apply step
         // goes by them. Bit 0x80000 was seeded on and has to survive although 0x4 is set.
         s.m_pLineStep->m_dwDirty = 0x2 | 0x4;
         return s.ApplyLineStep(*s.m_pLineStep);
       },
       [&](ChartAttrRequest& r) { setFlags(r, flags(r) & ~0x1000u); }},
      {"bar start", 1, 62, [](ChartAttrRequest& r) { pwbytes::PutU32LE(r.rec297, 0x10); },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pLineStep->m_nBarStart, 1);
         s.m_pLineStep->m_nBarStart = 0;
         s.m_pLineStep->m_dwDirty = 0x8000;
         return s.ApplyLineStep(*s.m_pLineStep);
       },
       [](ChartAttrRequest& r) { pwbytes::PutU32LE(r.rec297, 0); }},
      {"pie angle", 4, 11,
       [](ChartAttrRequest& r) {
         pwbytes::PutU64LE(r.rec95, 0x4056800000000000ull);       // 90.0
         // The page shows whole numbers, so 72.9 loads as 72, cut off and not rounded. The radius
         // is not marked changed, so 72.9 has to stay in the record; writing the shown value back
         // would turn it into 72.
         const double radius = 72.9;
         std::memcpy(r.rec95 + 16, &radius, 8);
       },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pPie->m_nAngle, 90u);
         EXPECT_EQ(s.m_pPie->m_nHoleRadius, 72u);
         // Only the angle's bit is set. The double at offset 0 goes from 90.0 to 45.0, and the
         // rest of the record is expected unchanged.
         s.m_pPie->m_nAngle = 45;
         s.m_pPie->m_dwDirty = 0x4;
         return s.ApplyPie(*s.m_pPie);
       },
       [](ChartAttrRequest& r) { pwbytes::PutU64LE(r.rec95, 0x4046800000000000ull); }},
      {"whisker width", 9, 53,
       [](ChartAttrRequest& r) {
         pwbytes::PutU32LE(r.rec282, pwbytes::GetU32LE(r.rec282) | 0x100);
         // 0x1200 is 4608, a quarter inch in stored units.
         pwbytes::PutU32LE(r.rec282 + 68, 0x1200);
       },
       [](C2DOptSheet& s) {
         // A quarter inch, in the window's units.
         double shown = 0;
         InternalToUnits(int16_t(s.GetCanvasUnits()), 4608, &shown);
         EXPECT_DOUBLE_EQ(s.m_pStats->m_dWhiskerWidth, shown);
         EXPECT_EQ(s.m_pStats->m_bWhiskerCaps, 1);
         // Doubling the shown width has to come back as 0x2400 = 9216, so converting to the
         // window's units and back must lose nothing.
         s.m_pStats->m_dWhiskerWidth = 2 * shown;
         s.m_pStats->m_dwDirty = 0x800;
         return s.ApplyStats(*s.m_pStats);
       },
       [](ChartAttrRequest& r) { pwbytes::PutU32LE(r.rec282 + 68, 0x2400); }},
      {"qc labels off", 12, 57,
       [](ChartAttrRequest& r) {
         pwbytes::PutU32LE(r.rec316, 0x400);
         // Five blocks of 40 bytes follow the first word, so their flag words lie at offsets 4,
         // 44, 84, 124 and 164. One box stands for all of them.
         for (int b = 0; b < 5; ++b) pwbytes::PutU32LE(r.rec316 + 4 + 40 * b, 0x8);
       },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pStats->m_bRefLineLabels, 1);
         s.m_pStats->m_bRefLineLabels = 0;
         s.m_pStats->m_dwDirty = 0x1;
         return s.ApplyStats(*s.m_pStats);
       },
       [&](ChartAttrRequest& r) {
         // Switching the labels off clears the record's first word and all five block words, and
         // also sets 0x2000 in the chart's flags, so the step writes two records.
         pwbytes::PutU32LE(r.rec316, 0);
         for (int b = 0; b < 5; ++b) pwbytes::PutU32LE(r.rec316 + 4 + 40 * b, 0);
         setFlags(r, flags(r) | 0x2000);
       }},
  };
  for (const Row& row : rows) {
    ChartAttrRequest seeded = Read(groups);
    row.seed(seeded);
    seeded.mask = groups.mask;
    ASSERT_EQ(Wnd()->GetCanvas()->SetChartAttributes(seeded.data(), true), 1) << row.name;
    // Taken after the seed is stored and before the sheet exists, so whatever the store itself
    // computes is already in the expected bytes.
    ChartAttrRequest want = Read(groups);
    {
      C2DOptSheet sheet(row.family, Wnd(), QStringLiteral("グラフ"), row.type, chartId_, 0);
      EXPECT_TRUE(row.change(sheet)) << row.name;
    }
    row.expect(want);
    const ChartAttrRequest after = Read(groups);
    // Whole records are compared, 80, 4, 32, 80 and 208 bytes; the row's name tells which case
    // failed.
    EXPECT_EQ(std::vector<uint8_t>(after.chartRec, after.chartRec + 80), std::vector<uint8_t>(want.chartRec, want.chartRec + 80)) << row.name;
    EXPECT_EQ(std::vector<uint8_t>(after.rec297, after.rec297 + 4), std::vector<uint8_t>(want.rec297, want.rec297 + 4)) << row.name;
    EXPECT_EQ(std::vector<uint8_t>(after.rec95, after.rec95 + 32), std::vector<uint8_t>(want.rec95, want.rec95 + 32)) << row.name;
    EXPECT_EQ(std::vector<uint8_t>(after.rec282, after.rec282 + 80), std::vector<uint8_t>(want.rec282, want.rec282 + 80)) << row.name;
    EXPECT_EQ(std::vector<uint8_t>(after.rec316, after.rec316 + 208), std::vector<uint8_t>(want.rec316, want.rec316 + 208)) << row.name;
  }
}

// Stacking from zero again when negative values go off: the flags and the axis record's word are
// one step, the axis group stored with the flags group; the step answers what the store did.
TEST_F(TwoDOptSheetLive, NegativeValuesOffStoresTheFlagsWithTheAxisWordAndAnswersTheStore) {
  ChartAttrRequest seeded = Read({ChartGroup(14), 0});
  // Negative values on and the other bit off, so the step has to change both: 0x200000 goes and
  // 0x2000000 comes.
  pwbytes::PutU32LE(seeded.chartRec + 4, (pwbytes::GetU32LE(seeded.chartRec + 4) | 0x200000) & ~0x2000000u);
  seeded.mask = ChartGroup(14);
  ASSERT_EQ(Wnd()->GetCanvas()->SetChartAttributes(seeded.data(), true), 1);
  const ChartAttrRequest before = Read({ChartGroup(0) | ChartGroup(14), 0});
  BOOL answer = FALSE;
  {
    // Type 17 is passed because it brings the stacking page in family 0; the chart itself keeps
    // its own type.
    C2DOptSheet sheet(0, Wnd(), QStringLiteral("グラフ"), 17, chartId_, 0);
    ASSERT_NE(sheet.m_pStacking, nullptr);
    EXPECT_EQ(sheet.m_pStacking->m_bShowNegative, 1);
    EXPECT_EQ(sheet.m_pStacking->m_nStartPosition, 1);
    sheet.m_pStacking->m_bShowNegative = 0;
    sheet.m_pStacking->m_dwDirty = 0x1;
    answer = sheet.ApplyStacking(*sheet.m_pStacking);
  }
  const ChartAttrRequest after = Read({ChartGroup(0) | ChartGroup(14), 0});
  const uint32_t was = pwbytes::GetU32LE(before.chartRec + 4);
  EXPECT_EQ(pwbytes::GetU32LE(after.chartRec + 4), (was & ~0x200000u) | 0x2000000);
  const bool axisStored = (pwbytes::GetU32LE(after.axisRec + 32) & 0x400) != 0;
  // The answer is not a fixed value: it has to be TRUE just when bit 0x400 of the axis word is set
  // before or after the step.
  EXPECT_EQ(answer == TRUE, axisStored || (pwbytes::GetU32LE(before.axisRec + 32) & 0x400));
}

TEST_F(TwoDOptSheetLive, LoadMasksFollowTheFamilyAndTheOverlayModeMovesTheChartGroups) {
  // Joins group numbers into one mask, so a row can list the groups it expects.
  auto of = [](std::initializer_list<int> groups) {
    uint64_t m = 0;
    for (int g : groups) m |= ChartGroup(g);
    return m;
  };
  // The sheet takes the family as given and does not derive it from the type: 53 runs under family
  // 1 here, though the type table puts it in family 9. With the overlay mode on, family 1 loads
  // group 36 in place of 14 and 37 in place of 21.
  const struct {
    int32_t family, type;
    bool overlay;
    uint64_t mask, mask2;
  } cases[] = {
      {0, 1, false, of({0, 14, 20}), 0},        {0, 1, true, of({0, 36, 20}), 0},
      {1, 3, false, of({0, 14, 20, 21}), 0},    {1, 3, true, of({0, 36, 20, 37}), 0},
      {1, 53, false, of({0, 14, 20, 21, 24}), 0}, {2, 9, true, of({0, 36, 37, 38}), 0},
      {4, 11, false, of({22}), 0},              {10, 54, false, of({0, 14, 20, 25, 27}), 0},
      {12, 57, false, of({0, 12, 14, 26}), 0},  {14, 24, false, of({14}), ChartGroup(23)},
      {16, 40, false, 0, 0},                    {19, 38, false, of({22, 31}), 0},
  };
  for (const auto& c : cases) {
    gOverlayOptionsMode = c.overlay;
    C2DOptSheet sheet(c.family, Wnd(), QStringLiteral("グラフ"), c.type, chartId_, 0);
    // Set again after the constructor, so that GetLoadMask works under the case's mode whatever
    // the constructor left in the global.
    gOverlayOptionsMode = c.overlay;
    const ChartAttrGroups load = sheet.GetLoadMask();
    EXPECT_EQ(load.mask, c.mask) << c.family << " " << c.type << " " << c.overlay;
    EXPECT_EQ(load.mask2, c.mask2) << c.family << " " << c.type;
    // The mask in the sheet's request is the one the constructor loaded with, so the actual load
    // is checked as well as the calculation.
    EXPECT_EQ(sheet.m_request.mask, c.mask) << "as loaded: " << c.family << " " << c.type;
  }
}

// Swapping the axes stores the flag only when the chart could be rebuilt swapped; otherwise the
// stored flags stay and the page shows the chart's state again.
TEST_F(TwoDOptSheetLive, SwappingTheAxesStoresTheFlagOnlyWithASuccessfulSwap) {
  // The swap looks for its chart in the selection, so the chart has to be chosen before the
  // sheet's step runs.
  SelectChart();
  const uint32_t was = Flags();
  BOOL answer = FALSE;
  int shown = -1;
  {
    C2DOptSheet sheet(3, Wnd(), QStringLiteral("グラフ"), 4, chartId_, 0);
    ASSERT_NE(sheet.m_pOrientation, nullptr);
    // The box is the reverse of the flag: with 0x20 set it shows 0, without it 1. Turning the box
    // over therefore flips the bit, which the XOR below expects.
    EXPECT_EQ(sheet.m_pOrientation->m_bSwapAxes, (was & 0x20) ? 0 : 1);
    sheet.m_pOrientation->m_bSwapAxes = (was & 0x20) ? 1 : 0;
    sheet.m_pOrientation->m_dwDirty = 0x1;
    answer = sheet.ApplyOrientation(*sheet.m_pOrientation);
    // Copied out here because the page goes away with the sheet at the end of the block.
    shown = sheet.m_pOrientation->m_bSwapAxes;
    RecordProperty("swapped", answer ? "yes" : "no");
  }
  // The sample's store has the memory for the swapped copy: the swap's 0 is its success.
  EXPECT_TRUE(answer);
  if (answer) {
    EXPECT_EQ(Flags(), was ^ 0x20u);
  } else {
    EXPECT_EQ(Flags(), was);
    EXPECT_EQ(shown, (was & 0x20) ? 0 : 1);
  }
}

// Percent plotting on the bar chart rescales its value axis to 0..1 and drops a break that falls
// outside; on the types without such an axis the box stores nothing.
TEST_F(TwoDOptSheetLive, PercentPlottingRescalesTheValueAxisOfABarChartOnly) {
  CPWCanvas* canvas = Wnd()->GetCanvas();
  ChartAttrRequest start = Read({ChartGroup(14), 0});
  const int16_t type = pwbytes::GetI16LE(start.chartRec);
  // The axis id comes from the chart record just read; the later reads and stores name the value
  // axis by it.
  const int16_t axis = canvas->GetChartXYAxis(start.chartRec, 0);
  ASSERT_GT(axis, 0);
  // Percent off, fixed scale, one break at 5 to 10 that a 0..1 range cannot hold.
  ChartAttrRequest setup = ReadAxis(axis);
  pwbytes::PutU32LE(setup.chartRec + 4, pwbytes::GetU32LE(setup.chartRec + 4) & ~0x400u);
  pwbytes::PutU32LE(setup.axisRec + 32, pwbytes::GetU32LE(setup.axisRec + 32) | 0xC00);
  // Offset 40 holds the upper end of the axis range and 56 the lower; percent plotting later puts
  // 1.0 and 0.0 there.
  pwbytes::PutF64LE(setup.axisRec + 40, 100.0);
  pwbytes::PutF64LE(setup.axisRec + 56, 0.0);
  // The number of breaks sits in the axis record, while their limits, 5 and 10 here, sit in
  // recM318.
  pwbytes::PutU16LE(setup.axisRec + 172, 1);
  pwbytes::PutF64LE(setup.recM318 + 40, 5.0);
  pwbytes::PutF64LE(setup.recM318 + 56, 10.0);
  setup.mask = ChartGroup(0) | ChartGroup(1) | ChartGroup(14);
  ASSERT_EQ(canvas->SetChartAttributes(setup.data(), true), 1);
  const ChartAttrRequest before = ReadAxis(axis);

  // A type without a rescalable value axis: the box changes nothing.
  {
    C2DOptSheet sheet(0, Wnd(), QStringLiteral("グラフ"), 27, chartId_, 0);
    Run(sheet, [&] {
      ClickBox(*sheet.m_pGeneral, C2dOptGeneral::kIdPercent);
      Press(sheet, ID_APPLY_NOW);
      // Apply counts the page as done even though nothing was stored: the bit is cleared and the
      // button goes off.
      EXPECT_EQ(sheet.m_pGeneral->m_dwDirty, 0u);
      EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
    });
    const ChartAttrRequest after = ReadAxis(axis);
    EXPECT_EQ(Bytes(after.chartRec, 80), Bytes(before.chartRec, 80));
    EXPECT_EQ(Bytes(after.axisRec, 216), Bytes(before.axisRec, 216));
  }

  C2DOptSheet sheet(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  EXPECT_EQ(sheet.m_pGeneral->m_bPercent, 0);
  // The sheet keeps the loaded percent state beside the page's own field, which changes with the
  // click.
  EXPECT_EQ(sheet.m_bPercentAtLoad, 0);
  Run(sheet, [&] {
    EXPECT_TRUE(sheet.m_pGeneral->GetDlgItem(C2dOptGeneral::kIdPercent)->isVisible());
    ClickBox(*sheet.m_pGeneral, C2dOptGeneral::kIdPercent);
    Press(sheet, IDOK);
  });
  const ChartAttrRequest after = ReadAxis(axis);
  ChartAttrRequest want = before;
  pwbytes::PutU32LE(want.chartRec + 4, pwbytes::GetU32LE(before.chartRec + 4) | 0x400);
  // Switching percent on clears both 0xC00 bits while it writes the new range.
  pwbytes::PutU32LE(want.axisRec + 32, pwbytes::GetU32LE(before.axisRec + 32) & ~0xC00u);
  // The range is held twice: the lower end at 56 and 184, the upper at 40 and 200. Both copies
  // have to change together.
  for (int at : {56, 184}) pwbytes::PutF64LE(want.axisRec + at, 0.0);
  for (int at : {40, 200}) pwbytes::PutF64LE(want.axisRec + at, 1.0);
  // The break from 5 to 10 lies outside 0..1, so the count falls to 0. Its limits stay in recM318,
  // which is expected unchanged below.
  pwbytes::PutU16LE(want.axisRec + 172, 0);
  TakeComputedScale(want.axisRec, after.axisRec);
  EXPECT_EQ(Bytes(after.chartRec, 80), Bytes(want.chartRec, 80));
  EXPECT_EQ(Bytes(after.axisRec, 216), Bytes(want.axisRec, 216));
  EXPECT_EQ(Bytes(after.recM318, 120), Bytes(before.recM318, 120));

  // Loaded again it shows on; off hands the range back to the engine, which scales it from the data.
  C2DOptSheet again(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  EXPECT_EQ(again.m_pGeneral->m_bPercent, 1);
  Run(again, [&] {
    ClickBox(*again.m_pGeneral, C2dOptGeneral::kIdPercent);
    Press(again, IDOK);
  });
  const ChartAttrRequest off = ReadAxis(axis);
  pwbytes::PutU32LE(want.chartRec + 4, pwbytes::GetU32LE(want.chartRec + 4) & ~0x400u);
  pwbytes::PutU32LE(want.axisRec + 32, pwbytes::GetU32LE(want.axisRec + 32) | 0xC00);
  TakeComputedScale(want.axisRec, off.axisRec);
  // Shows that the engine really scaled the axis from the data. The next line accepts whatever
  // range was stored, so a leftover 0..1 would pass without this check.
  EXPECT_GT(pwbytes::GetF64LE(off.axisRec + 40), 1.0);
  for (int at : {40, 56, 184, 200}) std::memcpy(want.axisRec + at, off.axisRec + at, 8);
  EXPECT_EQ(Bytes(off.chartRec, 80), Bytes(want.chartRec, 80));
  EXPECT_EQ(Bytes(off.axisRec, 216), Bytes(want.axisRec, 216));
}

// The grid radio shows where the grid step stands in the type's script and moves it there.
TEST_F(TwoDOptSheetLive, TheGridPlaceIsReadFromAndMovedInTheTypesScript) {
  CPWCanvas* canvas = Wnd()->GetCanvas();
  const int16_t type = pwbytes::GetI16LE(Read({ChartGroup(14), 0}).chartRec);
  // The read made the chart the engine's current one, whose script is asked.
  const uint32_t flags = Flags();
  // Asked after the read above, because the answer comes from the script of the engine's current
  // chart.
  const int16_t was = canvas->IsGridInFront(type);
  {
    C2DOptSheet sheet(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
    EXPECT_EQ(sheet.m_pGeneral->m_nGridPosition, was);
    Run(sheet, [&] {
      // Clicks whichever radio button is not chosen, so the page really changes whatever place the
      // sample starts with.
      ClickBox(*sheet.m_pGeneral, was ? C2dOptGeneral::kIdBehind : C2dOptGeneral::kIdInFront);
      EXPECT_EQ(sheet.m_pGeneral->m_dwDirty, 0x10u);
      Press(sheet, ID_APPLY_NOW);
      EXPECT_EQ(sheet.m_pGeneral->m_dwDirty, 0u);
      Press(sheet, IDOK);
    });
  }
  // The grid's place lives in the script, so the flag word must not move. This read also makes the
  // chart current again for the question that follows.
  EXPECT_EQ(Flags(), flags);
  EXPECT_EQ(canvas->IsGridInFront(type), was ? 0 : 1);
  C2DOptSheet again(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  EXPECT_EQ(again.m_pGeneral->m_nGridPosition, was ? 0 : 1);
}

// A store that fails is shown with its status; the page keeps its changes and Apply stays on.
TEST_F(TwoDOptSheetLive, AFailedStoreIsShownWithItsStatusAndLeavesThePageChanged) {
  const uint32_t flags = Flags();
  const int16_t type = pwbytes::GetI16LE(Read({ChartGroup(14), 0}).chartRec);
  QStringList boxes;
  // Collects the text and answers at once, so the message box cannot hold up the test.
  pwui::MessageBoxHook old = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes << r.text;
    return IDOK;
  });
  C2DOptSheet sheet(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  // The chart is gone by the time the page is applied.
  sheet.m_request.chartId = 32000;
  Run(sheet, [&] {
    ClickBox(*sheet.m_pGeneral, kIdDataOnly);
    Press(sheet, ID_APPLY_NOW);
    EXPECT_NE(sheet.m_pGeneral->m_dwDirty & 0x100, 0u);
    EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
  });
  // The hook writes to a local list and is put back before the ASSERT below, which could leave the
  // test early.
  pwui::SetMessageBoxHook(old);
  // The status belongs to the latest canvas call, so it is taken before Flags() makes another one.
  const int16_t status = CPWCanvas::GetChartAttributesStatus();
  EXPECT_GT(status, 0);
  // One box and no more: Run ends the sheet with Cancel, which does not try the store again.
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("[%1]").arg(status))) << boxes[0].toStdString();
  EXPECT_EQ(Flags(), flags);
}

// An activation of the sheet's window brings the focus back into the sheet.
TEST_F(TwoDOptSheetLive, ActivationGivesTheSheetTheFocus) {
  const int16_t type = pwbytes::GetI16LE(Read({ChartGroup(14), 0}).chartRec);
  C2DOptSheet sheet(0, Wnd(), QStringLiteral("縦棒 オプション"), type, chartId_, 0);
  Run(sheet, [&] {
    QWidget* w = sheet.GetSafeWidget();
    // With the focus already inside the sheet the check would pass without the activation doing
    // anything, so it is taken away first.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    // Sent straight to the window, so the result does not depend on whether the desktop would
    // activate it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == w || w->isAncestorOf(focused));
    // Cleared again so that the application's activation message has to bring the focus back by
    // itself.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    pwmessages::SendMessage(sheet.m_hWnd, WM_ACTIVATEAPP, 1, 0);
    focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == w || w->isAncestorOf(focused));
  });
}

}  // namespace
