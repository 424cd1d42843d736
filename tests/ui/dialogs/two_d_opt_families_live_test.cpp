// The contour to ternary families of the 2D options sheet on a real chart's settings store: the
// records read into the pages, one change, the step, and the bytes read back with all others kept;
// and the table family over the table chart's own request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_settings_store.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/table_attr_request.h"
#include "objects/object_list.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_polar_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"
#include "ui/dialogs/two_d_opt_table_pages.h"
#include "ui/dialogs/two_d_opt_xy_pages.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Copies the bytes into a vector, because EXPECT_EQ on two array members would compare their
// addresses; two vectors are compared by content and printed byte by byte on a mismatch.
Bytes Of(const uint8_t* p, size_t n) { return Bytes(p, p + n); }

// Opens a sample document, finds its first chart and lets a test go both ways round the sheet.
// Read, Write and ReadTable use the canvas's attribute requests directly, while a C2DOptSheet
// built on chartId_ loads its pages from the same chart and stores them through its Apply methods.
// A test compares the two views. Message boxes are counted in messages_ rather than shown by this
// fixture.
class TwoDOptFamiliesLive : public pwframetest::LivePageTest {
 protected:
  // firstType_ is read here, so a derived fixture has to set it in its constructor. The profile
  // section is deleted here and again in TearDown, so that nothing kept there passes from one test
  // to the next.
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    pwprofile::DeleteProfileSection(QStringLiteral("2D Charts Options Dialogs"));
    pwtest::SampleOptions options;
    options.firstChartType = firstType_;
    ASSERT_TRUE(OpenSample(options));
    Settle();
    chartId_ = FirstChartId();
    ASSERT_GT(chartId_, 0);
    messages_ = 0;
    // The hook counts the box and hands it on to the hook that was installed before, or answers
    // IDOK when there was none. previousHook_ is read at the time of the call, when the assignment
    // on this line is long done.
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& request) {
      ++messages_;
      return previousHook_ ? previousHook_(request) : IDOK;
    });
  }
  // The message hook captures this and must be gone before the fixture is destroyed. The modal
  // hook and the overlay mode are process-wide too, so they are reset here even when a test ended
  // early.
  void TearDown() override {
    pwui::SetMessageBoxHook(previousHook_);
    pwui::SetModalHook(nullptr);
    gOverlayOptionsMode = 0;
    pwprofile::DeleteProfileSection(QStringLiteral("2D Charts Options Dialogs"));
    pwframetest::LivePageTest::TearDown();
  }
  // Finds the chart by place: the chart object whose frame has the top and left of the sample
  // layout's bar frame, whatever chart type was put there. Returns 0 when none matches, which the
  // ASSERT_GT in SetUp turns into a failure.
  int16_t FirstChartId() {
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    // The list is linked by index, and a negative index ends it. With no header i starts at -1, so
    // h->capacity is never reached; counting up to the capacity also ends the walk should the
    // links form a loop.
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      // The record is taken by value, so r.next stays valid whatever GetChartFrame does with the
      // list's memory.
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  // The chart chosen with a click, as the chart-options command finds it: the swap works on the
  // canvas's current chart.
  void SelectChart() {
    // The click lands 20 * 256 units inside the frame's top left corner, in the same units as the
    // frame itself.
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      At(LPoint{frame.top + 20 * 256, frame.left + 20 * 256}));
    Settle();
    // The slot holds a handle, so it takes two steps to reach the record: sel is the handle and
    // *sel the bytes. Both are checked before use.
    Handle sel = pwbytes::FromSlot<char*>(Record()->selectionRecord);
    ASSERT_TRUE(sel && *sel);
    auto* s = reinterpret_cast<SelectionRecord*>(*sel);
    ASSERT_EQ(s->oneSelected, 1);
    // The selection is made to name the chart under test, whatever id the click left there.
    s->chartId = chartId_;
  }
  // The two masks choose which groups of the request are filled. The chart id and masks stay in
  // the returned request, so a test can change some bytes and pass it on to Write.
  ChartAttrRequest Read(ChartAttrGroups groups) {
    ChartAttrRequest r;
    r.chartId = chartId_;
    r.axis = 0;
    r.mask = groups.mask;
    r.mask2 = groups.mask2;
    Canvas()->GetChartAttributes(r.data());
    return r;
  }
  // Takes the request by value, so setting the masks leaves the caller's copy alone. Passing the
  // groups that were read keeps the write from storing records that were never filled.
  void Write(ChartAttrRequest r, ChartAttrGroups groups) {
    r.mask = groups.mask;
    r.mask2 = groups.mask2;
    ASSERT_EQ(Canvas()->SetChartAttributes(r.data(), true), 1);
  }
  // EXPECT is used because ASSERT needs a function returning void. After a failed read the caller
  // gets the request as far as it was filled, and the test is already marked as failed.
  TableAttrRequest ReadTable() {
    TableAttrRequest t{};
    t.chartId = chartId_;
    EXPECT_EQ(Canvas()->GetTableAttributes(&t), 1);
    return t;
  }
  // Runs the sheet modally while work drives it; Cancel ends it unless work did.
  void Run(C2DOptSheet& sheet, const std::function<void()>& work) {
    bool ran = false;
    // The hook runs inside DoModal and answers for this sheet alone; nullopt leaves any other
    // dialog to its usual handling. An ASSERT failing in work returns from work only, so the sheet
    // is still cancelled and does not wait for a user.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetSafeWidget()));
      work();
      return IDCANCEL;
    });
    sheet.DoModal();
    // The hook refers to locals of this function and has to be removed before it returns. The
    // check of ran then catches a DoModal that ended without ever offering the sheet to the hook.
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
    Settle();
  }
  void Press(C2DOptSheet& sheet, int id) {
    QPushButton* b = sheet.GetButton(id);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickTab(C2DOptSheet& sheet, int index) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  // Finds a tab by its caption, so a test does not depend on the order of the pages. Returns -1
  // when no tab has that text.
  int TabOf(C2DOptSheet& sheet, const QString& text) {
    for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
      if (sheet.GetTabControl()->tabText(i) == text) return i;
    return -1;
  }

  int16_t firstType_ = pwtest::kSampleBarType;
  int16_t chartId_ = 0;
  int messages_ = 0;
  pwui::MessageBoxHook previousHook_;
};

// The groups of every family here: the chart record, the contour record (second set), vectors,
// pies with the pie record, time line, spider, ternary.
const ChartAttrGroups kGroups{ChartGroup(14) | ChartGroup(28) | ChartGroup(31) | ChartGroup(22) | ChartGroup(29) |
                                  ChartGroup(30) | ChartGroup(17),
                              ChartGroup(23)};

// Drives ten single changes through one loop. The family and type go to the sheet alone; the chart
// itself remains the sample's bar chart, whose store takes the records of these families as well.
// A row stays in the chart for the next one, so a seed must set every field its row relies on.
TEST_F(TwoDOptFamiliesLive, EachStepWritesItsFieldsAndNothingElse) {
  struct Row {
    const char* name;
    int32_t family, type;
    // seed puts the starting bytes into the request, and expect later applies to the reread
    // request just the bytes the step should have changed.
    std::function<void(ChartAttrRequest&)> seed;
    std::function<BOOL(C2DOptSheet&)> change;  // checks the loaded value, changes it, runs the step
    std::function<void(ChartAttrRequest&)> expect;
  };
  using pwbytes::PutU16LE;
  using pwbytes::PutU32LE;
  using pwbytes::PutU64LE;
  const Row rows[] = {
      {"contour labels off", 14, 24,
       [](ChartAttrRequest& r) {
         // The rotation is stored one higher than the page's index: 2 loads as 1, and 0, which
         // stands for no rotation, loads as -1 in the next row.
         PutU32LE(r.rec127, 0x1);
         PutU16LE(r.rec127 + 66, 2);
       },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pContourAppearance->m_bContourLabels, 1);
         EXPECT_EQ(s.m_pContourAppearance->m_nLabelRotation, 1);
         s.m_pContourAppearance->m_bContourLabels = 0;
         // Only the label bit is marked, yet the expected record has the rotation cleared too:
         // turning the labels off stores 0 in both places.
         s.m_pContourAppearance->m_dwDirty = 0x2;
         return s.ApplyContourAppearance(*s.m_pContourAppearance);
       },
       [](ChartAttrRequest& r) {
         PutU32LE(r.rec127, 0);
         PutU16LE(r.rec127 + 66, 0);
       }},
      {"contour labels on again", 14, 24,
       [](ChartAttrRequest& r) {
         PutU32LE(r.rec127, 0);
         PutU16LE(r.rec127 + 66, 0);
       },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pContourAppearance->m_nLabelRotation, -1);
         s.m_pContourAppearance->m_bContourLabels = 1;
         s.m_pContourAppearance->m_nLabelRotation = 0;
         // Here both bits are marked, and index 0 is stored as 1, which keeps it apart from the 0
         // of labels that are off.
         s.m_pContourAppearance->m_dwDirty = 0x2 | 0x4;
         return s.ApplyContourAppearance(*s.m_pContourAppearance);
       },
       [](ChartAttrRequest& r) {
         PutU32LE(r.rec127, 1);
         PutU16LE(r.rec127 + 66, 1);
       }},
      {"vector angle", 17, 44,
       [](ChartAttrRequest& r) {
         // The method is also stored one higher, so 3 loads as 2. The angle is a double kept as
         // raw bits: 45.0 here and 90.0 in the expected record.
         PutU16LE(r.rec280 + 2, 3);
         PutU64LE(r.rec280 + 16, 0x4046800000000000ull);  // 45.0
       },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pXYVector->m_nMethod, 2);
         EXPECT_EQ(s.m_pXYVector->m_nAngle, 45);
         s.m_pXYVector->m_nAngle = 90;
         s.m_pXYVector->m_dwDirty = 0x4;
         return s.ApplyXYVector(*s.m_pXYVector);
       },
       [](ChartAttrRequest& r) { PutU64LE(r.rec280 + 16, 0x4056800000000000ull); }},
      {"vector increments store the method only", 17, 44,
       [](ChartAttrRequest& r) {
         PutU16LE(r.rec280, 1);
         PutU16LE(r.rec280 + 2, 3);
         PutU32LE(r.rec280 + 4, 0x2);
         PutU64LE(r.rec280 + 16, 0x4046800000000000ull);
       },
       [](C2DOptSheet& s) {
         C2DOptXYVector& p = *s.m_pXYVector;
         EXPECT_EQ(p.m_nDirection, 0);
         p.m_nMethod = 1;
         p.m_nCentre = 2;
         p.m_bPercent = 1;
         p.m_nAngle = 90;
         p.m_nDirection = 1;
         // Five bits are marked and five fields changed, but with method 1 the step may store
         // nothing except the method, as 2. The angle has to stay 45.0 although the page says 90.
         p.m_dwDirty = 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
         return s.ApplyXYVector(p);
       },
       [](ChartAttrRequest& r) { PutU16LE(r.rec280 + 2, 2); }},
      {"pie series labels off", 19, 38, [](ChartAttrRequest& r) { PutU16LE(r.rec138 + 24, 1); },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pPies->m_bSeriesLabels, 1);
         EXPECT_EQ(s.m_pPies->m_nLabelPosition, 0);
         s.m_pPies->m_bSeriesLabels = 0;
         // One stored number holds both the box and the position: 1 loads as labels on at position
         // 0, and 3 is written when they are turned off.
         s.m_pPies->m_dwDirty = 0x2;
         return s.ApplyPies(*s.m_pPies);
       },
       [](ChartAttrRequest& r) { PutU16LE(r.rec138 + 24, 3); }},
      {"pies by rows", 19, 38, [](ChartAttrRequest& r) { PutU16LE(r.rec138, 0x1); },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pPieLayout->m_nArrangement, 0);
         s.m_pPieLayout->m_nArrangement = 1;
         s.m_pPieLayout->m_bAutomatic = 1;
         // The two changes meet in one flag word: 0x1 is cleared and 0x8 is set, giving 0x8.
         s.m_pPieLayout->m_dwDirty = 0x10 | 0x1;
         return s.ApplyPieLayout(*s.m_pPieLayout);
       },
       [](ChartAttrRequest& r) { PutU16LE(r.rec138, 0x8); }},
      {"time line labels placed", 21, 21, [](ChartAttrRequest& r) { PutU32LE(r.rec149 + 36, 0); },
       [](C2DOptSheet& s) {
         EXPECT_EQ(s.m_pTimeLine->m_bAutoLabels, 0);
         s.m_pTimeLine->m_bAutoLabels = 1;
         s.m_pTimeLine->m_nDirection = 1;
         // The direction is set but its bit 0x2 is not marked, so the axes must not be swapped.
         // The label flags go from 0 to 0x5 while the chart record has to stay as it was read.
         s.m_pTimeLine->m_dwDirty = 0x1;
         return s.ApplyTimeLine(*s.m_pTimeLine);
       },
       [](ChartAttrRequest& r) { PutU32LE(r.rec149 + 36, 0x5); }},
      {"spider interval", 23, 41, [](ChartAttrRequest& r) { PutU32LE(r.rec172 + 24, 0x500); },
       [](C2DOptSheet& s) {
         // The interval sits above the low byte: 0x500 is 5 << 8, and 10 is stored as 0xA00.
         EXPECT_EQ(s.m_pSpiderGeneral->m_nLabelInterval, 5);
         s.m_pSpiderGeneral->m_nLabelInterval = 10;
         s.m_pSpiderGeneral->m_dwDirty = 0x8;
         return s.ApplySpiderGeneral(*s.m_pSpiderGeneral);
       },
       [](ChartAttrRequest& r) { PutU32LE(r.rec172 + 24, 0xA00); }},
      {"spider fill off", 23, 41, [](ChartAttrRequest& r) { PutU16LE(r.rec172, 0); },
       [](C2DOptSheet& s) {
         // The flag is the inverse of the box: a clear 0x40 loads as filled, and unchecking the
         // box sets it.
         EXPECT_EQ(s.m_pSpiderElements->m_bFill, 1);
         s.m_pSpiderElements->m_bFill = 0;
         s.m_pSpiderElements->m_dwDirty = 0x4;
         return s.ApplySpiderElements(*s.m_pSpiderElements);
       },
       [](ChartAttrRequest& r) { PutU16LE(r.rec172, 0x40); }},
      {"ternary labels along the axes", 24, 30, [](ChartAttrRequest& r) { PutU32LE(r.rec132 + 4, 0x10); },
       [](C2DOptSheet& s) {
         // This flag is inverse as well: 0x10 loads as an unchecked box, and checking it clears
         // the bit.
         EXPECT_EQ(s.m_pTernaryGeneral->m_bAxisAngleLabels, 0);
         s.m_pTernaryGeneral->m_bAxisAngleLabels = 1;
         s.m_pTernaryGeneral->m_dwDirty = 0x4;
         return s.ApplyTernaryGeneral(*s.m_pTernaryGeneral);
       },
       [](ChartAttrRequest& r) { PutU32LE(r.rec132 + 4, 0); }},
  };
  for (const Row& row : rows) {
    ChartAttrRequest seeded = Read(kGroups);
    row.seed(seeded);
    Write(seeded, kGroups);
    // Read back after the write instead of reusing seeded, so that anything the store itself
    // adjusts while taking the seed is not blamed on the step.
    ChartAttrRequest want = Read(kGroups);
    {
      // The sheet is never run: its constructor fills the pages, and change works on their fields
      // and calls the step itself. The inner block destroys the sheet before the result is read.
      C2DOptSheet sheet(row.family, Wnd(), QStringLiteral("グラフ"), row.type, chartId_, 0);
      EXPECT_TRUE(row.change(sheet)) << row.name;
    }
    row.expect(want);
    const ChartAttrRequest after = Read(kGroups);
    // Records of the other families are compared in each row too, so a step that touches a
    // neighbour's record fails even when its own bytes are right.
    EXPECT_EQ(Of(after.chartRec, 80), Of(want.chartRec, 80)) << row.name;
    EXPECT_EQ(Of(after.rec127, 72), Of(want.rec127, 72)) << row.name;
    EXPECT_EQ(Of(after.rec280, 48), Of(want.rec280, 48)) << row.name;
    EXPECT_EQ(Of(after.rec138, 28), Of(want.rec138, 28)) << row.name;
    EXPECT_EQ(Of(after.rec95, 32), Of(want.rec95, 32)) << row.name;
    EXPECT_EQ(Of(after.rec149, 40), Of(want.rec149, 40)) << row.name;
    EXPECT_EQ(Of(after.rec172, 32), Of(want.rec172, 32)) << row.name;
    EXPECT_EQ(Of(after.rec132, 8), Of(want.rec132, 8)) << row.name;
  }
}

// A length stored from a whole percentage shows that percentage at the next opening.
TEST_F(TwoDOptFamiliesLive, AVectorLengthReadsBackAsTyped) {
  // 29 and 57 are awkward on purpose: in doubles 29 / 100.0 * 100 comes out just below 29 and
  // would be cut to 28, and 57 to 56, unless the reading rounds. 100 is the plain case.
  for (int percent : {29, 57, 100}) {
    {
      C2DOptSheet sheet(17, Wnd(), QStringLiteral("グラフ"), 42, chartId_, 0);
      ASSERT_NE(sheet.m_pGridVector, nullptr);
      sheet.m_pGridVector->m_nLength = percent;
      sheet.m_pGridVector->m_dwDirty = 0x1;
      ASSERT_TRUE(sheet.ApplyGridVector(*sheet.m_pGridVector));
    }
    // A second sheet has to load the length from the chart again; the first one's page would
    // merely show what was put into it.
    C2DOptSheet again(17, Wnd(), QStringLiteral("グラフ"), 42, chartId_, 0);
    EXPECT_EQ(again.m_pGridVector->m_nLength, percent);
  }
}

// The axes cannot be swapped: the chart record stays, nothing else of the step is written, the
// failure is shown and the page shows the chart's state again.
TEST_F(TwoDOptFamiliesLive, AFailedSwapWritesNothingAndShowsTheOldState) {
  SelectChart();
  // Stores the groups once unchanged, so that before and after are both taken from records that
  // have been through a write.
  Write(Read(kGroups), kGroups);
  const ChartAttrRequest before = Read(kGroups);
  // Bit 0x20 of the 32-bit word at offset 4 of the chart record marks swapped axes. The test reads
  // it and asks for the opposite, so it holds for either starting state.
  const bool wasSwapped = pwbytes::GetU32LE(before.chartRec + 4) & 0x20;
  // A copy of the services with one entry replaced; everything else still works as installed. The
  // copy is a local, so the former pointer must be put back before the test returns.
  ChartRequestServices failing = GetChartRequestServices();
  const ChartRequestServices* installed = &GetChartRequestServices();
  failing.swapAxisRecords = [] { return PWStatus(4022); };
  SetChartRequestServices(&failing);
  // The start values are ones the checks below would reject, so a step that did not run cannot
  // pass.
  BOOL bubble = TRUE, timeLine = TRUE;
  int shownBubble = -1, shownDirection = -1;
  {
    C2DOptSheet sheet(22, Wnd(), QStringLiteral("バブル"), 39, chartId_, 0);
    sheet.m_pBubble->m_bSwapAxes = wasSwapped ? 0 : 1;
    // A second, harmless change is marked beside the swap. It must be held back when the swap
    // fails, which the comparison of the chart records shows.
    sheet.m_pBubble->m_bExcludeOutside = !sheet.m_pBubble->m_bExcludeOutside;
    sheet.m_pBubble->m_dwDirty = 0x1 | 0x2;
    bubble = sheet.ApplyBubble(*sheet.m_pBubble);
    shownBubble = sheet.m_pBubble->m_bSwapAxes;
  }
  {
    C2DOptSheet sheet(21, Wnd(), QStringLiteral("タイムライン"), 21, chartId_, 0);
    sheet.m_pTimeLine->m_nDirection = wasSwapped ? 0 : 1;
    sheet.m_pTimeLine->m_bAutoLabels = 1;
    sheet.m_pTimeLine->m_dwDirty = 0x1 | 0x2;
    timeLine = sheet.ApplyTimeLine(*sheet.m_pTimeLine);
    shownDirection = sheet.m_pTimeLine->m_nDirection;
  }
  // The services are restored before the first check, and the results wait in locals until then,
  // so no check runs with the failing entry still installed.
  SetChartRequestServices(installed);
  EXPECT_FALSE(bubble);
  EXPECT_FALSE(timeLine);
  EXPECT_EQ(shownBubble, wasSwapped ? 1 : 0);
  EXPECT_EQ(shownDirection, wasSwapped ? 1 : 0);
  // One message for each of the two failed steps.
  EXPECT_EQ(messages_, 2);
  const ChartAttrRequest after = Read(kGroups);
  EXPECT_EQ(Of(after.chartRec, 80), Of(before.chartRec, 80));
  EXPECT_EQ(Of(after.rec149, 40), Of(before.rec149, 40));
}

// The counterpart with a working swap: both marked changes must reach the chart record, and no
// message may appear.
TEST_F(TwoDOptFamiliesLive, ASuccessfulSwapStoresTheFlagWithTheOtherChanges) {
  SelectChart();
  const uint32_t was = pwbytes::GetU32LE(Read(kGroups).chartRec + 4);
  {
    C2DOptSheet sheet(22, Wnd(), QStringLiteral("バブル"), 39, chartId_, 0);
    EXPECT_EQ(sheet.m_pBubble->m_bSwapAxes, (was & 0x20) ? 1 : 0);
    sheet.m_pBubble->m_bSwapAxes = (was & 0x20) ? 0 : 1;
    sheet.m_pBubble->m_bExcludeOutside = 1;
    sheet.m_pBubble->m_dwDirty = 0x1 | 0x2;
    EXPECT_TRUE(sheet.ApplyBubble(*sheet.m_pBubble));
  }
  // The swap flips 0x20 and the exclude box sets 0x100000, so a word of 0 would become 0x100020.
  // Comparing the whole word shows that the other flags survive.
  EXPECT_EQ(pwbytes::GetU32LE(Read(kGroups).chartRec + 4), (was ^ 0x20u) | 0x100000u);
  EXPECT_EQ(messages_, 0);
}

class TwoDOptTableLive : public TwoDOptFamiliesLive {
 protected:
  // Set in the constructor, since the base SetUp opens the sample with this type before any test
  // body runs.
  TwoDOptTableLive() { firstType_ = 40; }
  void Store(TableAttrRequest t) { ASSERT_EQ(Canvas()->SetTableAttributes(&t, true), 1); }
  // The table with its sizes kept as stored (no fitting to the contents) and these common sizes.
  void Seed(uint16_t order, int32_t rowHeight, int32_t columnWidth) {
    // Starts from the stored table, so the fields not named here keep their values. The order word
    // at offset 6 is 0x20 for a transposed table. A format is four numbers, the size first and
    // then two insets, in 256ths of the unit the pages show: 12 * 256 appears as 12.
    TableAttrRequest t = ReadTable();
    pwbytes::PutU16LE(t.table, uint16_t(pwbytes::GetU16LE(t.table) | 0x3000));
    pwbytes::PutU16LE(t.table + 6, order);
    const int32_t rows[4] = {rowHeight, 1536, 1536, 0}, columns[4] = {columnWidth, 1536, 1536, 0};
    std::memcpy(t.rowFormat, rows, sizeof rows);
    std::memcpy(t.columnFormat, columns, sizeof columns);
    Store(t);
  }
  // A size record as the store has it.
  Bytes Band(int16_t id, int16_t sub) {
    // A result above 0 counts as a failure here. In these tests -304 with 1 is a row, -305 with 1
    // a column, and 306 with 0 the header row.
    ReadTable();  // makes the table the current chart
    uint8_t b[16] = {};
    EXPECT_LE(GetChartRecord(id, sub, 0, b, sizeof b), 0);
    return Of(b, 16);
  }
  // Reads the record, replaces its first four bytes and writes it back, so the insets behind the
  // size stay as they are.
  void PutBand(int16_t id, int16_t sub, int32_t size) {
    ReadTable();
    uint8_t b[16] = {};
    GetChartRecord(id, sub, 0, b, sizeof b);
    pwbytes::PutU32LE(b, uint32_t(size));
    ASSERT_LE(SetChartRecord(id, sub, 0, b, sizeof b), 0);
  }
};

// A transposed table opens with the exchanged labels; the button turns it back and, pressed again
// after Apply, transposed again.
TEST_F(TwoDOptTableLive, TheTransposedStateLoadsAndIsWrittenBothWays) {
  Seed(0x20, 12 * 256, 60 * 256);
  ASSERT_EQ(pwbytes::GetU16LE(ReadTable().table + 6), 0x20);
  C2DOptSheet sheet(16, Wnd(), QStringLiteral("表"), 40, chartId_, 0);
  ASSERT_NE(sheet.m_pTableLayout, nullptr);
  EXPECT_TRUE(sheet.m_pTableLayout->m_bTransposed);
  Run(sheet, [&] {
    const int tab = TabOf(sheet, QStringLiteral("レイアウト"));
    ASSERT_GE(tab, 0);
    // The page's window is made when its tab is first shown, so the tab is clicked before any of
    // its items is looked up.
    ClickTab(sheet, tab);
    C2DOptTableLayout& page = *sheet.m_pTableLayout;
    EXPECT_EQ(page.GetDlgItemText(C2DOptTableLayout::kIdRowSource), QStringLiteral("データの列"));
    QTest::mouseClick(page.GetDlgItem(C2DOptTableLayout::kIdSwap), Qt::LeftButton);
    EXPECT_EQ(page.GetDlgItemText(C2DOptTableLayout::kIdRowSource), QStringLiteral("データの行"));
    Press(sheet, ID_APPLY_NOW);
    // Read while the sheet is still open: Apply itself must have written the order, not the
    // closing of the sheet.
    EXPECT_EQ(pwbytes::GetU16LE(ReadTable().table + 6), 0x00);
    QTest::mouseClick(page.GetDlgItem(C2DOptTableLayout::kIdSwap), Qt::LeftButton);
    Press(sheet, ID_APPLY_NOW);
    // Transposed anew (the draw has taken the one-time request for the table's own formats).
    EXPECT_EQ(pwbytes::GetU16LE(ReadTable().table + 6), 0x20);
  });
}

// An inset goes back into the band it was read from, so an Apply moves only the one changed.
TEST_F(TwoDOptTableLive, AnInsetStaysWithItsBand) {
  Seed(0, 12 * 256, 60 * 256);
  const TableAttrRequest before = ReadTable();
  ASSERT_EQ(before.columnFormat[1], 1536);
  {
    C2DOptSheet sheet(16, Wnd(), QStringLiteral("表"), 40, chartId_, 0);
    ASSERT_NE(sheet.m_pTableCells, nullptr);
    // The stored inset of 1536 shows as margin 0, so the page counts margins from that base and
    // not from 0.
    EXPECT_EQ(sheet.m_pTableCells->m_nHorizontalMargin, 0);
    EXPECT_EQ(sheet.m_pTableCells->m_nVerticalMargin, 0);
    EXPECT_EQ(sheet.m_pTableCells->m_nCellHeight, 12);
    EXPECT_EQ(sheet.m_pTableCells->m_nCellWidth, 60);
    sheet.m_pTableCells->m_nHorizontalMargin = 2;
    sheet.m_pTableCells->m_dwDirty = 0x4;
    ASSERT_TRUE(sheet.ApplyTableCells(*sheet.m_pTableCells));
  }
  const TableAttrRequest after = ReadTable();
  EXPECT_EQ(after.columnFormat[1], 2 * 256 + 1536);
  // The whole column record in little-endian bytes: 0x3C00 is the width 60 * 256, 0x0800 the
  // changed inset 2 * 256 + 1536, and 0x0600 the other inset, still 1536.
  EXPECT_EQ(Band(-305, 1), (Bytes{0x00, 0x3C, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0x06, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Of(reinterpret_cast<const uint8_t*>(after.rowFormat), 16),
            Of(reinterpret_cast<const uint8_t*>(before.rowFormat), 16));
  C2DOptSheet again(16, Wnd(), QStringLiteral("表"), 40, chartId_, 0);
  EXPECT_EQ(again.m_pTableCells->m_nHorizontalMargin, 2);
  EXPECT_EQ(again.m_pTableCells->m_nVerticalMargin, 0);
}

// Rows of different heights show height 0, and an Apply with 0 leaves every row as it was.
TEST_F(TwoDOptTableLive, RowsOfDifferentHeightsAreLeftAlone) {
  Seed(0, 12 * 256, 60 * 256);
  PutBand(-304, 1, 14 * 256);
  // One row of 14 among rows of 12 leaves no common height, and the request reports that as 0.
  EXPECT_EQ(ReadTable().rowFormat[0], 0);
  const Bytes row1 = Band(-304, 1);
  {
    C2DOptSheet sheet(16, Wnd(), QStringLiteral("表"), 40, chartId_, 0);
    EXPECT_EQ(sheet.m_pTableCells->m_nCellHeight, 0);
    sheet.m_pTableCells->m_nCellWidth = 50;
    // The height bit is marked although the height is still 0, so the step has to take 0 as
    // leaving the rows alone rather than as a size to store.
    sheet.m_pTableCells->m_dwDirty = 0x1 | 0x2;
    ASSERT_TRUE(sheet.ApplyTableCells(*sheet.m_pTableCells));
  }
  EXPECT_EQ(Band(-304, 1), row1);
  const TableAttrRequest after = ReadTable();
  EXPECT_EQ(after.rowFormat[0], 0);
  EXPECT_EQ(after.columnFormat[0], 50 * 256);
}

// The header row's own size does not make the other rows differ; a stored common size reaches the
// header too.
TEST_F(TwoDOptTableLive, TheHeaderBandIsNotComparedWithTheOthers) {
  Seed(0, 12 * 256, 60 * 256);
  ASSERT_EQ(ReadTable().hasHeaderRow, 1) << "the sample's table shows its categories in a header row";
  PutBand(306, 0, 20 * 256);
  // The header is now 20 high and the other rows 12, yet the common height is still 12 and not the
  // 0 of differing rows.
  EXPECT_EQ(ReadTable().rowFormat[0], 12 * 256);
  {
    C2DOptSheet sheet(16, Wnd(), QStringLiteral("表"), 40, chartId_, 0);
    EXPECT_EQ(sheet.m_pTableCells->m_nCellHeight, 12);
    sheet.m_pTableCells->m_nCellHeight = 16;
    sheet.m_pTableCells->m_dwDirty = 0x1;
    ASSERT_TRUE(sheet.ApplyTableCells(*sheet.m_pTableCells));
  }
  // Both the header and an ordinary row are read from the store, as the common height alone would
  // not show whether the header had been reached.
  EXPECT_EQ(pwbytes::GetU32LE(Band(306, 0).data()), 16u * 256);
  EXPECT_EQ(pwbytes::GetU32LE(Band(-304, 1).data()), 16u * 256);
}

TEST_F(TwoDOptTableLive, TheElementsPageReadsAndWritesTheTableFlags) {
  Seed(0, 12 * 256, 60 * 256);
  TableAttrRequest t = ReadTable();
  // Column header shown with its rule, vertical rules on.
  pwbytes::PutU16LE(t.table, uint16_t((pwbytes::GetU16LE(t.table) | 0x2 | 0x200 | 0x40) & ~0x8u));
  Store(t);
  // Taken from the store after the write, so the final check needs only to remove the expected
  // bits from it and covers the rest of the word.
  const uint16_t was = pwbytes::GetU16LE(ReadTable().table);
  {
    C2DOptSheet sheet(16, Wnd(), QStringLiteral("表"), 40, chartId_, 0);
    C2DOptTableElements& p = *sheet.m_pTableElements;
    EXPECT_EQ(p.m_bColumnHeader, 1);
    // The rule box loads as 1 from a clear 0x8, so that flag is the inverse of its box.
    EXPECT_EQ(p.m_bColumnHeaderRule, 1);
    EXPECT_EQ(p.m_bVerticalRules, 1);
    p.m_bColumnHeader = 0;
    p.m_bVerticalRules = 0;
    p.m_dwDirty = 0x1 | 0x8;
    ASSERT_TRUE(sheet.ApplyTableElements(p));
  }
  // Header off takes its kept state with it; the rule box, still on, keeps 0x8 clear.
  EXPECT_EQ(pwbytes::GetU16LE(ReadTable().table), uint16_t(was & ~(0x2u | 0x200u | 0x40u)));
}

}  // namespace
