// The charts of the three replaced kinds become charts of their successors when a document has
// been read: the kind of the object, new settings under the same id, the frame or the 3D options
// carried over, the old settings gone and the chart flagged for regeneration.
#include "chart/legacy_chart_kinds.h"

#include <gtest/gtest.h>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "core/current_records.h"
#include "core/doc_record_layout.h"
#include "core/keyed_store.h"
#include "objects/canvas_engine_services.h"
#include "objects/object_procs.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

class LegacyChartKinds : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    Handle pages = pwml_NewHandleClear(kPageEntrySize);
    ASSERT_NE(pages, nullptr);
    reinterpret_cast<PageEntry*>(*pages)->objectList = ToSlot(list_);
    DocRecordOf(engine_->doc)->pageList = ToSlot(pages);
    DocRecordOf(engine_->doc)->pageCount = 1;
    SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    SetCurrentCanvasPort(nullptr);
    Handle pages = FromSlot<char*>(DocRecordOf(engine_->doc)->pageList);
    DocRecordOf(engine_->doc)->pageList = 0;
    DocRecordOf(engine_->doc)->pageCount = 0;
    pwml_DisposeHandle(pages);
    ChartPage::TearDown();
  }
  // A chart of the kind with its entry (unless told not to) and its object in the list; the
  // data block's regeneration bit is cleared.
  int16_t AddChartObject(int16_t chartId, int16_t kind, LRect frame, uint32_t flags = 0, Handle list = nullptr,
                         bool withEntry = true) {
    if (withEntry) {
      engine_->AddChart(chartId, kind, flags, frame);
      uint8_t data1[16] = {};
      PutU16LE(data1, 1);
      KeyedStorePut(engine_->settingsStore, KeyedStoreFind(engine_->settingsStore, 0, int16_t(-chartId)), 1, data1,
                    sizeof data1);
    }
    const int16_t i = Add(Pt(0, 0, 100, 100), kKindChart, ChartBaseObjectProc, list);
    At(i, list)->chartId = chartId;
    At(i, list)->chartPart = kind;
    return i;
  }
  int16_t GroupOf(Handle members) {
    const int16_t g = SetObjectKindAndProc(port_, list_, kKindGroup, ObjectProcId(GroupObjectProc));
    At(g)->flags |= kObjHasSubList;
    At(g)->data = ToSlot(members);
    return g;
  }
  void PutOptions(int16_t chartId, int32_t boxSize) {
    ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
    uint8_t options[kChartOptionsSize] = {};
    PutU32LE(options + kBoxSizeAxis3, uint32_t(boxSize));
    ASSERT_LE(SetChartRecord(kChartOptionsRecord, 0, 0, options, sizeof options), 0);
  }
  int32_t BoxSize(int16_t chartId) {
    uint8_t options[kChartOptionsSize] = {};
    EXPECT_EQ(GetChartOptions(chartId, options), kStatusOK);
    return GetI32LE(options + kBoxSizeAxis3);
  }
  int16_t StoredType(int16_t chartId) {
    uint8_t record1[kChartRecord1Size] = {};
    KeyedStoreGet(FromSlot<char*>(engine_->Entry(chartId).store), 0, 1, record1, sizeof record1);
    return GetI16LE(record1);
  }
};

TEST_F(LegacyChartKinds, TheThreeKindsBecomeTheirSuccessorsAndOthersStay) {
  const struct {
    int16_t kind;
    int16_t successor;
  } cases[] = {{12, 35}, {13, 36}, {15, 40}, {14, 0}, {11, 0}, {16, 0}, {35, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(LegacyChartKindSuccessor(c.kind), c.successor) << c.kind;
}

TEST_F(LegacyChartKinds, AChartInAGroupGetsNewSettingsWithItsFrameAndAKindFourteenIsLeftAlone) {
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  const LRect frame13 = Pt(40, 50, 240, 350), frame15 = Pt(10, 20, 110, 220);
  const int16_t inGroup = AddChartObject(1, 13, frame13, 0, members);
  GroupOf(members);
  const int16_t on = AddChartObject(2, 15, frame15);
  const int16_t kept = AddChartObject(3, 14, Pt(0, 0, 50, 50));
  Handle old1 = FromSlot<char*>(engine_->Entry(1).store), old3 = FromSlot<char*>(engine_->Entry(3).store);
  const int32_t handles = pwml_AllocatedHandleCount();
  GrafPtr before = port_;
  pwml_MacSetPort(before);

  EXPECT_EQ(ConvertLegacyChartKinds(), 1);
  EXPECT_EQ(At(inGroup, members)->chartPart, 36);
  EXPECT_EQ(At(on)->chartPart, 40);
  EXPECT_EQ(At(kept)->chartPart, 14);
  EXPECT_NE(FromSlot<char*>(engine_->Entry(1).store), old1);
  EXPECT_EQ(StoredType(1), 36);
  EXPECT_EQ(StoredType(2), 40);
  EXPECT_EQ(FromSlot<char*>(engine_->Entry(3).store), old3);
  // The frame is carried over into the new entry.
  EXPECT_EQ(RectText(Frame(1)), RectText(frame13));
  EXPECT_EQ(RectText(Frame(2)), RectText(frame15));
  EXPECT_TRUE(engine_->DataChanged(1));
  EXPECT_TRUE(engine_->DataChanged(2));
  EXPECT_FALSE(engine_->DataChanged(3));
  // A new store stands for each old one.
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  GrafPtr now = nullptr;
  pwml_GetPort(&now);
  EXPECT_EQ(now, before);
}

TEST_F(LegacyChartKinds, AKindTwelveKeepsItsOptionsRecordAndTakesTheNewFrame) {
  engine_->typeFlags[35] = kChartFlagThreeD;
  AddChartObject(4, 12, Pt(40, 50, 240, 350), kChartFlagThreeD);
  PutOptions(4, 7777);
  EXPECT_EQ(ConvertLegacyChartKinds(), 1);
  EXPECT_EQ(StoredType(4), 35);
  EXPECT_EQ(BoxSize(4), 7777);
  // The new settings' frame, not the old one.
  EXPECT_EQ(RectText(Frame(4)), RectText(LRect{12800, 12800, 76800, 76800}));
}

TEST_F(LegacyChartKinds, AChartWithoutAnEntryStaysAndLeavesNothingBehind) {
  const int16_t lost = AddChartObject(5, 13, Pt(0, 0, 50, 50), 0, nullptr, false);
  const int32_t handles = pwml_AllocatedHandleCount();
  EXPECT_EQ(ConvertLegacyChartKinds(), 1);
  EXPECT_EQ(At(lost)->chartPart, 13);
  EXPECT_FALSE(engine_->HasEntry(5));
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
}

// Reading a document runs the conversion through what the chart objects install.
TEST_F(LegacyChartKinds, TheChartObjectsInstallTheConversionOfADocumentRead) {
  EXPECT_TRUE(LegacyChartKindConverterInstalled());
  const int16_t i = AddChartObject(6, 13, Pt(0, 0, 50, 50));
  ConvertChartsAfterRead();
  EXPECT_EQ(At(i)->chartPart, 36);
}

}  // namespace
}  // namespace pwtest
