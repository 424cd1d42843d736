// The 3D options sheet on the sample's 3D column chart in its page window: records written into
// the real settings store, read into the pages by the sheet, one change made with real clicks and
// typing, Apply, and the record bytes read back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_engine_services.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/three_d_opt_sheet.h"

namespace {

// Checks the sheet against stored bytes, not against its own members. SetUp opens a sample
// document and puts a table of store procedures in place in which two entries can be bent: writing
// a record can be refused, and the series count can be fixed. A test writes a known record with
// Write, builds a sheet, which reads the chart in its constructor, drives it inside Run and
// compares what Read returns afterwards. The sheet must therefore be constructed after the records
// are written.
constexpr int16_t k3DColumnType = 5;
const QString kSection = QStringLiteral("3D Charts Options Dialogs");

// The store's procedures as the test bends them: refused writes and a series count of its own.
ChartRequestServices gReal;
// While set, writes fail before they reach the store, so the record stays as it was.
bool gRefuse = false;
// A negative value means the chart's real count; 0 is a count of its own.
int16_t gSeriesCount = -1;
PWStatus BentSet(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  if (gRefuse) return kStatusNotFound;
  return gReal.setChartRecord(id, sub, subsub, buffer, length);
}
int16_t BentSeriesCount() { return gSeriesCount >= 0 ? gSeriesCount : gReal.getEngineSeriesCount(); }

class ThreeDOptSheetLive : public pwframetest::LivePageTest {
 protected:
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    // A page remembered by an earlier run would otherwise decide which page opens.
    pwprofile::DeleteProfileSection(kSection);
    pwtest::SampleOptions options;
    options.firstChartType = k3DColumnType;
    ASSERT_TRUE(OpenSample(options));
    Settle();
    chartId_ = FirstChartId();
    ASSERT_GT(chartId_, 0);
    // Copied before the bent table is installed. Taken afterwards, gReal would hold BentSet, which
    // would then call itself without end.
    gReal = GetChartRequestServices();
    // The table is installed by its address and must outlive SetUp, hence static. It is filled
    // anew for each test.
    static ChartRequestServices bent;
    bent = gReal;
    bent.setChartRecord = BentSet;
    bent.getEngineSeriesCount = BentSeriesCount;
    SetChartRequestServices(&bent);
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    pwui::SetMessageBoxHook(oldBoxHook_);
    // Puts the real procedures back, so the next SetUp copies those and not the bent ones.
    SetChartRequestServices(&gReal);
    // These are globals and would carry over into the next test.
    gRefuse = false;
    gSeriesCount = -1;
    pwprofile::DeleteProfileSection(kSection);
    pwframetest::LivePageTest::TearDown();
  }
  // The sample's first chart, its 3D column chart.
  int16_t FirstChartId() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    // Asking a chart's type may move the list: only copies are kept across it.
    const int16_t head = h ? h->head : -1, capacity = h ? h->capacity : 0;
    // The step count ends the walk even if the links formed a ring. With no matching chart the
    // result is 0, which SetUp rejects.
    for (int16_t i = head, n = 0; i >= 0 && n < capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      if ((r.kind == kKindChart || r.kind == kKindChart3D) && r.chartId > 0 &&
          Wnd()->GetCanvas()->GetChartTypeOfChart(r.chartId) == k3DColumnType)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  ChartAttrRequest Read(uint64_t mask2, int16_t series = 0) {
    ChartAttrRequest r;
    // Groups that are not asked for read as zero instead of leftover memory. The cast to void
    // pointer tells the compiler that clearing the object bytewise is meant.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.chartId = chartId_;
    r.mask = C3DOptionsSheet::GetChartGroupMask();
    r.mask2 = mask2;
    // Series count from 1; 0 is used for the groups that belong to the whole chart.
    r.subM21 = series;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  // The groups read, changed by edit and stored.
  void Write(uint64_t mask2, const std::function<void(ChartAttrRequest&)>& edit, int16_t series = 0) {
    ChartAttrRequest r = Read(mask2, series);
    edit(r);
    // Read also asked for the chart group. Clearing its mask stores the groups in mask2 and
    // nothing else.
    r.mask = 0;
    r.mask2 = mask2;
    ASSERT_EQ(Wnd()->GetCanvas()->SetChartAttributes(r.data(), true), 1);
  }
  // Runs the sheet modally while work drives it; Cancel ends it unless work did.
  void Run(C3DOptionsSheet& sheet, const std::function<void()>& work) {
    sheet_ = &sheet;
    bool ran = false;
    // The hook refers to locals of this call and is removed as soon as DoModal returns.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetSafeWidget()));
      work();
      // Returning the answer ends the sheet without a click on Cancel; changes not applied by then
      // are dropped.
      return IDCANCEL;
    });
    sheet.DoModal();
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
    Settle();
  }
  // The person's input, which the table rows use.
 public:
  void Press(int id) {
    QPushButton* b = sheet_->GetButton(id);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickTab(int index) {
    QTabBar* bar = sheet_->GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  void Click(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void Type(CDialog& page, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Pick(CDialog& page, int id, int index) {
    QWidget* list = page.GetDlgItem(id);
    ASSERT_NE(list, nullptr) << id;
    // Starting from Home makes index independent of the plane shown before.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  }

 protected:
  bool ApplyEnabled() { return sheet_->GetButton(ID_APPLY_NOW)->isEnabled(); }
  // Copies the block, so it can be kept and compared after the request is gone.
  static std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

  int16_t chartId_ = 0;
  C3DOptionsSheet* sheet_ = nullptr;
  std::vector<QString> boxes_;

 private:
  pwui::MessageBoxHook oldBoxHook_;
};

// Where a row's record lives in the request.
struct Place {
  uint64_t group;
  // A function and not a member pointer, because the record arrays differ in size and each would
  // need its own pointer type. The result points into the request passed in and lives as long as
  // it does.
  uint8_t* (*block)(ChartAttrRequest&);
  size_t size;
};
uint8_t* Rec55(ChartAttrRequest& r) { return r.rec55; }
uint8_t* Rec89(ChartAttrRequest& r) { return r.rec89; }
uint8_t* Rec91(ChartAttrRequest& r) { return r.rec91; }
uint8_t* Rec92(ChartAttrRequest& r) { return r.rec92; }
uint8_t* Rec127(ChartAttrRequest& r) { return r.rec127; }
uint8_t* RecM21(ChartAttrRequest& r) { return r.recM21; }

TEST_F(ThreeDOptSheetLive, OneChangeAppliedWritesItsBytesAndKeepsAllOthers) {
  using Bytes8 = std::vector<uint8_t>;
  // A row loads bytes at one offset, makes one change and names the bytes that may differ. The 3D
  // row goes from 0x08 to 0x68: both flat flags are added and the 0x08 stays. A width of 50
  // percent is the double 0.5, and 80 becomes 0.8. Thicknesses are points times 256, so 12 is
  // 0x0C00. East is the fifth of the four-byte entries from 176, at 176 + 4 * 4 = 192.
  const struct Row {
    const char* name;
    int32_t kind, type;
    Place place;
    int at;
    Bytes8 loaded;
    std::function<void(C3DOptionsSheet&, ThreeDOptSheetLive&)> change;
    int writeAt;
    Bytes8 written;
    int series;
  } rows[] = {
      {"3D off", 0, 5, {0x1, Rec55, 200}, 8, {0x08, 0, 0, 0},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) { t.Click(s.m_general, C3DGeneral::kId3D); }, 8,
       {0x68, 0, 0, 0}, 0},
      {"series width", 0, 5, {0x40000, Rec89, 48}, 24, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) {
         t.ClickTab(2);
         t.Type(s.m_appearance, C3DAppearance::kIdSeriesWidth, "80");
       },
       24, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xE9, 0x3F}, 0},
      {"cylinder", 0, 5, {0x40000, Rec89, 48}, 34, {0, 0},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) {
         t.ClickTab(2);
         t.Click(s.m_appearance, C3DAppearance::kIdCylinder);
       },
       34, {3, 0}, 0},
      {"ribbon width", 1, 7, {0x80000, Rec91, 24}, 4, {0x00, 0x0A, 0, 0},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) {
         t.ClickTab(2);
         t.Type(s.m_size, C3DSize::kIdWidth, "12");
       },
       4, {0x00, 0x0C, 0, 0}, 0},
      {"wireframe fill off", 5, 8, {0x400000, Rec92, 8}, 0, {0x00, 0x40},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) { t.Click(s.m_general, C3DGeneral::kIdFillWireframe); }, 0,
       {0, 0}, 0},
      {"project lines", 6, 25, {0x800000, Rec127, 72}, 0, {0x20, 0, 0, 0},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) {
         t.ClickTab(2);
         t.Click(s.m_appearanceXYZ, C3DAppearanceXYZ::kIdProjectLines);
       },
       0, {0x40, 0, 0, 0}, 0},
      {"east plane 12", 0, 5, {0x1, Rec55, 200}, 176,
       {0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) {
         t.ClickTab(1);
         t.Click(s.m_grids, C3DGrids::kIdOnePlane);
         t.Pick(s.m_grids, C3DGrids::kIdPlane, 4);
         t.Type(s.m_grids, C3DGrids::kIdThickness, "12");
       },
       192, {0, 0x0C, 0, 0}, 0},
      {"no drop lines", 2, 16, {0x100000, RecM21, 40}, 38, {0x04, 0},
       [](C3DOptionsSheet& s, ThreeDOptSheetLive& t) {
         t.ClickTab(2);
         t.Click(s.m_elements, C3DElements::kIdDropNone);
       },
       38, {0, 0}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gSeriesCount = int16_t(row.series);
    // A row with series runs over 1 to 5 and the others once, with series 0.
    const int first = row.series ? 1 : 0, last = row.series ? row.series : 0;
    std::vector<Bytes8> before;
    for (int n = first; n <= last; ++n) {
      Write(row.place.group, [&](ChartAttrRequest& r) { std::memcpy(row.place.block(r) + row.at, row.loaded.data(), row.loaded.size()); },
            int16_t(n));
      // Reads back what the store kept instead of trusting the bytes sent, so the comparison below
      // starts from the store's own version.
      ChartAttrRequest r = Read(row.place.group, int16_t(n));
      before.push_back(Bytes(row.place.block(r), row.place.size));
    }
    C3DOptionsSheet sheet(row.kind, Wnd(), QStringLiteral("オプション"), row.type, chartId_, 0);
    Run(sheet, [&] {
      row.change(sheet, *this);
      Press(ID_APPLY_NOW);
      EXPECT_EQ(sheet.GetAppliedCount(), 1);
      EXPECT_FALSE(ApplyEnabled());
    });
    for (int n = first; n <= last; ++n) {
      ChartAttrRequest r = Read(row.place.group, int16_t(n));
      // Everything outside the written bytes must equal the earlier state, which catches a sheet
      // that rebuilds a record instead of editing it. With series the same must hold for each of
      // the five.
      Bytes8 want = before[size_t(n - first)];
      std::memcpy(want.data() + row.writeAt, row.written.data(), row.written.size());
      EXPECT_EQ(Bytes(row.place.block(r), row.place.size), want) << "series " << n;
    }
  }
}

TEST_F(ThreeDOptSheetLive, TheRecordsOpenAsThePagesShowThem) {
  // 3D display is off only with both flat-display flags.
  for (auto [flags, shown] : {std::pair{0x20u, 1}, std::pair{0x40u, 1}, std::pair{0x60u, 0}, std::pair{0x0u, 1}}) {
    Write(0x1, [&](ChartAttrRequest& r) { pwbytes::PutU32LE(r.rec55 + 8, flags); });
    C3DOptionsSheet sheet(0, Wnd(), QStringLiteral("オプション"), k3DColumnType, chartId_, 0);
    // Checked straight after construction: the constructor has already read the chart.
    EXPECT_EQ(sheet.m_general.m_b3D, shown) << flags;
  }
  // North 3 points and the rest 2: one plane only, showing west's 2.
  Write(0x1, [](ChartAttrRequest& r) {
    // The record's order is not the page's. North's entry is the third here, at 184, and appears
    // as entry 1 in the page's array below.
    for (int at : {176, 180, 184, 188, 192, 196}) pwbytes::PutU32LE(r.rec55 + at, at == 184 ? 3 * 256 : 2 * 256);
  });
  {
    C3DOptionsSheet sheet(0, Wnd(), QStringLiteral("オプション"), k3DColumnType, chartId_, 0);
    EXPECT_EQ(sheet.m_grids.m_nThicknessMode, 1);
    EXPECT_EQ(sheet.m_grids.m_nPlane, 0);
    EXPECT_EQ(sheet.m_grids.m_nThickness, 2);
    EXPECT_EQ(std::vector<int>(sheet.m_grids.m_anPlaneThickness, sheet.m_grids.m_anPlaneThickness + 6),
              (std::vector<int>{2, 3, 2, 2, 2, 2}));
  }
  Write(0x1, [](ChartAttrRequest& r) {
    // 612 / 256 is about 2.39 and shows as 2. With six equal entries the page opens in the mode
    // for all planes.
    for (int at : {176, 180, 184, 188, 192, 196}) pwbytes::PutU32LE(r.rec55 + at, 2 * 256 + 100);
  });
  {
    C3DOptionsSheet sheet(0, Wnd(), QStringLiteral("オプション"), k3DColumnType, chartId_, 0);
    EXPECT_EQ(sheet.m_grids.m_nThicknessMode, 0);
    EXPECT_EQ(sheet.m_grids.m_nThickness, 2) << "points truncated";
  }
  // Series 1 with drop lines to XY and series 2 without: the page shows series 1.
  Write(0x100000, [](ChartAttrRequest& r) { pwbytes::PutU16LE(r.recM21 + 38, 0x4); }, 1);
  // Series 2 differs on purpose; if the last series won, the page would not show 0.
  Write(0x100000, [](ChartAttrRequest& r) { pwbytes::PutU16LE(r.recM21 + 38, 0x0); }, 2);
  C3DOptionsSheet scatter(2, Wnd(), QStringLiteral("オプション"), 16, chartId_, 0);
  EXPECT_EQ(scatter.m_elements.m_nDropLines, 0);
  // The symbol planes of the pairs.
  const struct {
    int16_t a, b;
    int shown;
  } pairs[] = {{5, 9, 0}, {5, 7, 1}, {9, 7, 2}, {3, 6, 2}, {0, 0, 0}};
  for (const auto& p : pairs) {
    Write(0x100000, [&](ChartAttrRequest& r) {
      pwbytes::PutU16LE(r.recM21 + 34, uint16_t(p.a));
      pwbytes::PutU16LE(r.recM21 + 36, uint16_t(p.b));
    }, 1);
    C3DOptionsSheet sheet(2, Wnd(), QStringLiteral("オプション"), 16, chartId_, 0);
    EXPECT_EQ(sheet.m_elements.m_nSymbolPlane, p.shown) << p.a << "," << p.b;
  }
}

TEST_F(ThreeDOptSheetLive, AnAppliedSymbolPlaneReachesEverySeriesAndOpensAgain) {
  gSeriesCount = 3;
  {
    C3DOptionsSheet sheet(2, Wnd(), QStringLiteral("オプション"), 16, chartId_, 0);
    Run(sheet, [&] {
      ClickTab(2);
      Click(sheet.m_elements, C3DElements::kIdFaceXZ);
      // OK applies the change and closes the sheet in one step.
      Press(IDOK);
    });
  }
  // The page shows series 1 alone, so the others have to be read from the store.
  for (int16_t n = 1; n <= 3; ++n) {
    const ChartAttrRequest r = Read(0x100000, n);
    EXPECT_EQ(pwbytes::GetI16LE(r.recM21 + 34), 9) << n;
    EXPECT_EQ(pwbytes::GetI16LE(r.recM21 + 36), 7) << n;
  }
  // A new sheet has nothing but the stored records to go by, so this closes the circle from click
  // to store and back.
  C3DOptionsSheet again(2, Wnd(), QStringLiteral("オプション"), 16, chartId_, 0);
  EXPECT_EQ(again.m_elements.m_nSymbolPlane, 2);
}

TEST_F(ThreeDOptSheetLive, TheRememberedPageOpensWhenTheSheetHasIt) {
  const struct {
    int remembered;
    int32_t kind;
    int active;
  } rows[] = {{359, 0, 0}, {353, 0, 1}, {350, 0, 2}, {359, 4, 2}, {360, 7, 2}, {357, 3, 0}, {0, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.remembered);
    pwprofile::WriteProfileInt(kSection, QStringLiteral("Active Page"), row.remembered);
    C3DOptionsSheet sheet(row.kind, Wnd(), QStringLiteral("オプション"), k3DColumnType, chartId_, 0);
    Run(sheet, [&] { EXPECT_EQ(sheet.GetActiveIndex(), row.active); });
  }
}

TEST_F(ThreeDOptSheetLive, OKWithNothingChangedStoresNothingAndRemembersThePage) {
  const ChartAttrRequest before = Read(0x40001);
  C3DOptionsSheet sheet(0, Wnd(), QStringLiteral("オプション"), k3DColumnType, chartId_, 0);
  intptr_t result = 0;
  sheet_ = &sheet;
  // Done by hand because Run drops the result of DoModal, which this test needs.
  pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.dialog != &sheet) return std::nullopt;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetSafeWidget()));
    ClickTab(1);
    Press(IDOK);
    // OK has already ended the sheet by now, so its result stands and this answer is not used.
    return IDCANCEL;
  });
  result = sheet.DoModal();
  pwui::SetModalHook(nullptr);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(sheet.GetAppliedCount(), 0) << "no step recorded";
  // 353 is the grids page, the tab clicked before OK.
  EXPECT_EQ(pwprofile::GetProfileInt(kSection, QStringLiteral("Active Page"), 0), 353);
  const ChartAttrRequest after = Read(0x40001);
  EXPECT_EQ(Bytes(after.rec55, 200), Bytes(before.rec55, 200));
  EXPECT_EQ(Bytes(after.rec89, 48), Bytes(before.rec89, 48));
}

TEST_F(ThreeDOptSheetLive, ARefusedStoreKeepsTheChangeForTheNextApply) {
  Write(0x1, [](ChartAttrRequest& r) { pwbytes::PutU32LE(r.rec55 + 8, 0x8); });
  C3DOptionsSheet sheet(0, Wnd(), QStringLiteral("オプション"), k3DColumnType, chartId_, 0);
  Run(sheet, [&] {
    Click(sheet.m_general, C3DGeneral::kId3D);
    // Switched on after the sheet has loaded, so what fails is the write made by Apply.
    gRefuse = true;
    Press(ID_APPLY_NOW);
    EXPECT_EQ(boxes_.size(), 1u) << "the failure is shown";
    EXPECT_EQ(sheet.m_general.GetDirty(), 0x1u);
    EXPECT_TRUE(ApplyEnabled());
    // Read from the store while the sheet is still open, with the change pending in the page.
    EXPECT_EQ(pwbytes::GetU32LE(Read(0x1).rec55 + 8), 0x8u) << "the chart as it was";
    gRefuse = false;
    Press(IDOK);
  });
  // The retry by OK adds 0x60 to the 0x08 that was there.
  EXPECT_EQ(pwbytes::GetU32LE(Read(0x1).rec55 + 8), 0x68u);
}

}  // namespace
