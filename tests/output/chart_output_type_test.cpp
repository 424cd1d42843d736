// The chart type that a chart's PostScript output leaves current for its objects: their texts
// read it for their colour.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "objects/object_list.h"
#include "output/ps_driver.h"
#include "output/ps_text_operators.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

std::vector<int16_t> gTypesSeen;

int16_t RecordingElement(int16_t message, GrafPtr, void*) {
  // Other messages are answered but not recorded, so the list holds one type for each PostScript
  // request an object received.
  if (message == kObjMsgPostScript) gTypesSeen.push_back(pwoutput::CurrentOutputChartType());
  return 1;
}

class ChartOutputType : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    ASSERT_EQ(pwoutput::PSOutputProc(pwoutput::kDriverOpen, port_, &context_), 1);
    context_.toBuffer = 1;
    gTypesSeen.clear();
  }
  void TearDown() override {
    pwoutput::PSOutputProc(pwoutput::kDriverClose, port_, &context_);
    // The operator procedure and the port are globals. They are cleared so that nothing keeps
    // using this fixture's port once it has been torn down.
    pwoutput::gPSOperatorProc = nullptr;
    pwoutput::gPSPort = nullptr;
    ChartPage::TearDown();
  }
  // Message 59 to the chart object, its objects answering with what they see.
  int16_t EmitChart(int16_t index) {
    Handle sub = SubList(index);
    const ObjectListHeader* h = ObjectListHeaderOf(sub);
    EXPECT_NE(h, nullptr);
    // Follows the links from the head until a negative index. Counting up to the capacity ends the
    // walk even if the links form a loop. Each object gets the recording procedure in place of its
    // own.
    for (int16_t k = h ? h->head : -1, n = 0; k >= 0 && n < h->capacity; k = ObjectRecordsOf(sub)[k].next, ++n)
      ObjectRecordsOf(sub)[k].proc = ObjectProcId(RecordingElement);
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = index;
    e.record = At(index);
    return CallProcIfValid(At(index)->proc, kObjMsgPostScript, port_, &e);
  }
  pwoutput::PSContext context_;
};

TEST_F(ChartOutputType, EachChartsObjectsSeeItsOwnTypeAndTheCurrentOneComesBack) {
  engine_->AddChart(1, 75, 0, Pt(100, 100, 300, 400));
  engine_->AddChart(2, 3, 0, Pt(400, 100, 600, 400));
  const int16_t first = Place(1);
  const int16_t second = Place(2);
  // Makes the second chart, of type 3, current. The first chart's objects can then see 75 only if
  // the output switches the type for them.
  ASSERT_EQ(SetCurrentChart(2), kStatusOK);
  ASSERT_EQ(CurrentChart().chartType, 3);
  EXPECT_EQ(EmitChart(first), 1);
  // Without this check the loop below would pass even if no object had been asked.
  ASSERT_FALSE(gTypesSeen.empty());
  for (int16_t seen : gTypesSeen) EXPECT_EQ(seen, 75);
  EXPECT_EQ(pwoutput::CurrentOutputChartType(), 3) << "the chart current before the output";
  gTypesSeen.clear();
  EXPECT_EQ(EmitChart(second), 1);
  ASSERT_FALSE(gTypesSeen.empty());
  for (int16_t seen : gTypesSeen) EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace pwtest
