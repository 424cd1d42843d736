#pragma once
// A drawing page whose document is the fake chart engine's, with the chart object procedures
// installed: charts are generated (message 0) and placed (46) as the chart generation does.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "chart/chart_engine_services.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/fake_chart_engine.h"
#include "tests/objects/selection_fixture.h"

namespace pwtest {

inline constexpr int32_t P = 256;  // one point

inline LRect Pt(int top, int left, int bottom, int right) {
  return LRect{top * P, left * P, bottom * P, right * P};
}

inline std::string RectText(const LRect& r) {
  auto pt = [](int32_t v) {
    std::ostringstream s;
    if (v % P == 0) s << v / P;
    else s << double(v) / P;
    return s.str();
  };
  return pt(r.top) + "," + pt(r.left) + "," + pt(r.bottom) + "," + pt(r.right);
}

// One line per object in drawing order: kind, element id, chart id, chart part and bounds in
// points.
inline std::string DumpList(Handle list) {
  std::ostringstream out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return "<none>";
  const ObjectRecord* r = ObjectRecordsOf(list);
  for (int16_t i = h->head, n = 0; i >= 0 && n < h->capacity; i = r[i].next, ++n) {
    const ObjectRecord o = r[i];
    out << o.kind << " " << o.elementId << " " << o.chartId << " " << o.chartPart << " "
        << RectText(o.bounds) << "\n";
  }
  return out.str();
}

class ChartPage : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    engine_ = std::make_unique<pwfake::FakeChartEngine>();
    ResetChartObjectSeam();
    ResetChartContext();
    ResetRegeneration();
    InstallChartObjectProcs();
    Record()->docRecord = pwbytes::ToSlot(engine_->doc);
    Record()->pageId = 1;  // the charts placed here stand on page 1
    savedDrawingPort_ = gDrawingPort;
    gDrawingPort = port_;
    gDrawingOrigin = Point{0, 0};
  }
  void TearDown() override {
    gDrawingPort = savedDrawingPort_;
    // The page's charts are deleted while their document lives.
    PageFixture::TearDown();
    ResetChartObjectSeam();
    ResetChartContext();
    ResetRegeneration();
    engine_.reset();
  }

  // Message 0 through the generation entry, then 46; the new object's index.
  int16_t Place(int16_t chartId) {
    ChartEntry entry = engine_->Entry(chartId);
    ElementData e{};
    e.port = port_;
    e.word = chartId;
    SetChartEntryOf(&e, &entry);
    EXPECT_EQ(ChartObjectProc(kObjMsgGenerate, port_, &e), 0);
    ElementData c{};
    c.port = port_;
    c.word = chartId;
    c.list = e.list;
    const int16_t result = ChartBaseObjectProc(kObjMsgCreate, port_, &c);
    EXPECT_GT(result, 0);
    return int16_t(result - 1);
  }

  Handle SubList(int16_t index, Handle list = nullptr) {
    return pwbytes::FromSlot<char*>(At(index, list)->data);
  }
  LRect Frame(int16_t chartId) { return engine_->Entry(chartId).frame; }

  std::unique_ptr<pwfake::FakeChartEngine> engine_;
  GrafPtr savedDrawingPort_ = nullptr;
};

}  // namespace pwtest
