// The stock chart key: shown only under its option, sized to its contents until the user sizes
// it, its frame, sample and labels tagged with the labels in front, the corner and size a user's
// change marks, and the four label texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/types/stock_charts.h"
#include "chart/types/stock_key.h"
#include "core/bridges.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

constexpr uint32_t kHorizontal = 0x20;
constexpr LPoint kAnchor{30000, 2000};

class StockKey : public pwfake::ChartHarnessTest {
 protected:
  void Make(int16_t type, uint32_t options, uint32_t flags = 0x4000) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = flags;
    chart.frame = {1024, 1024, 25600, 25600};
    chart.seriesCount = 1;
    chart.pointCount = 2;
    chart.values = {{1, 2}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kWhiskerOptionsRecordId, 0, 0,
                                  RecordBytes(kWhiskerOptionsSize)
                                      .U32(0, options)
                                      .I32(36, 4608)
                                      .I32(40, 4608)
                                      .I32(44, 12288)
                                      .I32(48, 12288)
                                      .F64(56, 0.25)),
              kStatusOK);
  }
  std::vector<uint8_t> Options() {
    std::vector<uint8_t> o(kWhiskerOptionsSize);
    EXPECT_LE(GetChartRecord(kWhiskerOptionsRecordId, 0, 0, o.data(), kWhiskerOptionsSize), 0);
    return o;
  }
  LRect StoredRect() {
    const std::vector<uint8_t> o = Options();
    return {GetI32LE(&o[4]), GetI32LE(&o[8]), GetI32LE(&o[12]), GetI32LE(&o[16])};
  }
  int16_t Count() {
    int16_t n = 0;
    Handle list = harness().objectList();
    for (int16_t i = 0; ObjectRecordAt(list, i); ++i)
      if (ObjectRecordAt(list, i)->kind != kKindFreeSlot) ++n;
    return n;
  }
  // The live objects' keys in drawing order.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    const std::string dump = pwtest::DumpObjectList(harness().objectList());
    for (size_t at = dump.find("key=("); at != std::string::npos; at = dump.find("key=(", at + 1))
      keys.push_back(dump.substr(at + 4, dump.find(')', at) - at - 3));
    return keys;
  }
  LRect Geometry(const std::string& key) {
    Handle list = harness().objectList();
    for (int16_t i = 0; ObjectRecordAt(list, i); ++i) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->kind == kKindFreeSlot) continue;
      const std::string k = "(" + std::to_string(r->elementId) + "," + std::to_string(r->chartId) + "," +
                            std::to_string(r->chartPart) + ")";
      if (k == key) return r->geometry;
    }
    ADD_FAILURE() << "no object " << key;
    return {};
  }
  int16_t lastId_ = 0;
  // The next build starts from an empty list, as a chart build does.
  void Rebuild() {
    Handle list = harness().objectList();
    for (int16_t i = 0; ObjectRecordAt(list, i); ++i)
      if (ObjectRecordAt(list, i)->kind != kKindFreeSlot) FreeObjectRecord(list, i);
  }
};

TEST_F(StockKey, WithoutItsOptionThereIsNoKey) {
  for (int16_t type : {kStockChartType, kCandlestickChartType, kVolumeStockChartType}) {
    Make(type, 0);
    const int16_t before = Count();
    EXPECT_EQ(MakeStockKey(kAnchor, 1), kStatusOK) << type;
    EXPECT_EQ(Count(), before) << type;
    EXPECT_EQ(StockCandleMode(), 0);
  }
}

TEST_F(StockKey, TheFourLabelTextsLoad) {
  const struct {
    int32_t id;
    std::u16string text;
  } cases[] = {{kStockKeyOpenString, u"始値"},
               {kStockKeyCloseString, u"終値"},
               {kStockKeyIncreaseString, u"陽線"},
               {kStockKeyDecreaseString, u"陰線"}};
  for (const auto& c : cases) {
    char16_t text[32] = {};
    const int32_t n = GetWinString(c.id, text, 31);
    EXPECT_EQ(std::u16string(text, size_t(std::max(n, 0))), c.text) << c.id;
  }
}

// Each row: the type and flags, the frame record, the label record, the sample's records.
TEST_F(StockKey, TheDumpHoldsFrameSampleAndTwoTaggedLabelsInFront) {
  const struct {
    int16_t type;
    uint32_t flags;
    std::vector<std::string> keys;
  } cases[] = {
      {kCandlestickChartType, 0, {"(-287,1,0)", "(-289,1,0)", "(-290,1,0)", "(-291,1,1)", "(-291,1,2)"}},
      {kStockChartType, 0, {"(-286,1,0)", "(-288,1,0)", "(-292,1,1)", "(-292,1,2)"}},
      {kVolumeStockChartType, kHorizontal, {"(-286,1,0)", "(-288,1,0)", "(-292,1,1)", "(-292,1,2)"}},
  };
  for (const auto& c : cases) {
    Make(c.type, kStockKeyShown, 0x4000 | c.flags);
    ASSERT_EQ(MakeStockKey(kAnchor, 1), kStatusOK) << c.type;
    EXPECT_EQ(Keys(), c.keys) << c.type;
    EXPECT_EQ(StockCandleMode(), 0);
    // The labels lie inside the frame.
    const LRect frame = Geometry(c.keys[0]);
    for (const std::string& label : {c.keys[c.keys.size() - 2], c.keys.back()}) {
      const LRect r = Geometry(label);
      EXPECT_TRUE(r.top >= frame.top && r.left >= frame.left && r.bottom <= frame.bottom && r.right <= frame.right)
          << c.type << " " << label;
    }
  }
}

TEST_F(StockKey, AKeyNeverSizedHasItsMinimumSizeAtEveryBuild) {
  const struct {
    int16_t type;
    uint32_t flags;
  } cases[] = {{kCandlestickChartType, 0}, {kStockChartType, 0}, {kStockChartType, kHorizontal}};
  for (const auto& c : cases) {
    Make(c.type, kStockKeyShown, 0x4000 | c.flags);
    const int16_t labelId = c.type == kCandlestickChartType ? -291 : -292;
    for (int build = 0; build < 2; ++build) {
      Rebuild();
      ASSERT_EQ(MakeStockKey(kAnchor, 1), kStatusOK);
      const LRect l1 = Geometry("(" + std::to_string(labelId) + ",1,1)");
      const LRect l2 = Geometry("(" + std::to_string(labelId) + ",1,2)");
      const int32_t h1 = l1.bottom - l1.top, w1 = l1.right - l1.left, h2 = l2.bottom - l2.top,
                    w2 = l2.right - l2.left;
      int32_t height, width;
      if (c.type == kCandlestickChartType) {
        height = std::max(2 * 4608 + 4608, h1 + h2 + 4608);
        width = std::max(w1, w2) + 4608 + 4608;
      } else if (!c.flags) {
        height = std::max(h1 + h2 + 4608, 12288 + 3072);
        width = std::max(w1, w2) + 12288 + 4608;
      } else {
        height = 12288 + std::max(h1, h2) + 4608;
        width = std::max(12288 + 3072, w1 + w2 + 4608);
      }
      const LRect key = StoredRect();
      EXPECT_EQ(key.bottom - key.top, height) << c.type << " build " << build;
      EXPECT_EQ(key.right - key.left, width) << c.type << " build " << build;
      EXPECT_EQ(key.top, kAnchor.v);
      EXPECT_EQ(key.left, kAnchor.h);
      const std::vector<uint8_t> o = Options();
      EXPECT_EQ(GetI32LE(&o[28]), height);
      EXPECT_EQ(GetI32LE(&o[32]), width);
      EXPECT_EQ(GetU32LE(&o[0]) & (kStockKeySized | kStockKeyMoved), 0u);
    }
  }
}

TEST_F(StockKey, TheUprightWhiskerSampleHasItsTicksOnEachSide) {
  Make(kStockChartType, kStockKeyShown);
  ASSERT_EQ(MakeStockKey(kAnchor, 1), kStatusOK);
  const std::string dump = pwtest::DumpObjectList(harness().objectList());
  const size_t at = dump.find("key=(-288,1,0)");
  ASSERT_NE(at, std::string::npos);
  const LRect key = StoredRect();
  const int32_t height = key.bottom - key.top, width = key.right - key.left;
  // Gap V = (H - 12288) / 2 above the sample, gap X = (W - 12288 - widest label) / 3 left of it.
  const LRect l1 = Geometry("(-292,1,1)"), l2 = Geometry("(-292,1,2)");
  const int32_t widest = std::max(l1.right - l1.left, l2.right - l2.left);
  const int32_t top = key.top + (height - 12288) / 2, left = key.left + (width - 12288 - widest) / 3;
  const int32_t cx = left + 6144, t = 3072;
  auto p = [](int32_t v, int32_t h) { return "(" + std::to_string(v) + "," + std::to_string(h) + ")"; };
  const std::string points = "points=6:" + p(top, cx) + " " + p(top + 12288, cx) + " " + p(top + 1536, cx) + " " +
                             p(top + 1536, cx - t) + " " + p(top + 12288 - 1536, cx) + " " +
                             p(top + 12288 - 1536, cx + t);
  const std::string line = dump.substr(at, dump.find('\n', at) - at);
  EXPECT_NE(line.find(points), std::string::npos) << line << "\n" << points;
}

TEST_F(StockKey, UserChangesMarkSizeAndCorner) {
  const struct {
    LRect to;
    uint32_t marks;
  } cases[] = {
      {{31000, 3000, 31000 + 100, 3000 + 200}, kStockKeyMoved},
      {{30000, 2000, 30000 + 500, 2000 + 200}, kStockKeySized},
      {{30500, 2000, 30500 + 500, 2000 + 200}, kStockKeySized | kStockKeyMoved},
      {{30000, 2000, 30000 + 100, 2000 + 200}, 0},
  };
  for (const auto& c : cases) {
    Make(kStockChartType, kStockKeyShown);
    std::vector<uint8_t> o = Options();
    const LRect old{30000, 2000, 30100, 2200};
    PutU32LE(&o[4], uint32_t(old.top));
    PutU32LE(&o[8], uint32_t(old.left));
    PutU32LE(&o[12], uint32_t(old.bottom));
    PutU32LE(&o[16], uint32_t(old.right));
    PutU32LE(&o[28], 100);
    PutU32LE(&o[32], 200);
    ASSERT_EQ(SetChartRecord(kWhiskerOptionsRecordId, 0, 0, o.data(), kWhiskerOptionsSize), kStatusOK);
    ASSERT_EQ(UpdateStockKeyPosition(&old, &c.to, 1), kStatusOK);
    o = Options();
    EXPECT_EQ(GetU32LE(&o[0]), kStockKeyShown | c.marks) << c.to.top;
    EXPECT_EQ(StoredRect().top, c.to.top);
    EXPECT_EQ(StoredRect().right, c.to.right);
    EXPECT_EQ(GetI32LE(&o[20]), c.to.top - 1024);
    EXPECT_EQ(GetI32LE(&o[24]), c.to.left - 1024);
    // Not by the user: nothing is marked.
    ASSERT_EQ(UpdateStockKeyPosition(&old, &c.to, 0), kStatusOK);
  }
}

TEST_F(StockKey, AMovedKeyKeepsItsOffsetFromThePlotFrame) {
  Make(kStockChartType, kStockKeyShown | kStockKeyPlaced | kStockKeyMoved);
  std::vector<uint8_t> o = Options();
  PutU32LE(&o[20], 5000);
  PutU32LE(&o[24], 6000);
  ASSERT_EQ(SetChartRecord(kWhiskerOptionsRecordId, 0, 0, o.data(), kWhiskerOptionsSize), kStatusOK);
  for (int16_t keep : {0, 1}) {
    Rebuild();
    ASSERT_EQ(MakeStockKey(kAnchor, keep), kStatusOK);
    EXPECT_EQ(StoredRect().top, 1024 + 5000) << keep;
    EXPECT_EQ(StoredRect().left, 1024 + 6000) << keep;
  }
  // Neither moved nor kept: the key follows the anchor.
  Make(kStockChartType, kStockKeyShown | kStockKeyPlaced);
  ASSERT_EQ(MakeStockKey(kAnchor, 0), kStatusOK);
  EXPECT_EQ(StoredRect().top, kAnchor.v);
  EXPECT_EQ(GetI32LE(&Options()[20]), kAnchor.v - 1024);
}

}  // namespace
