#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_vars.h"
#include "objects/chart_utilities.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"

namespace {

TEST(ChartUtilities, OnlyTheFourStatusCodesReachTheBridge) {
  pwfake::RecordingDocBridge bridge;
  Handle doc = pwfake::NewFakeDocRecord(&bridge);
  const Handle saved = SetCurrentDocRecord(doc);
  const std::pair<int16_t, int16_t> rows[] = {{0, 0}, {3, 0}, {4, 4}, {-1, -1}};
  for (auto [code, answer] : rows) EXPECT_EQ(NotifyDocumentBridge(code), answer) << code;
  EXPECT_EQ(bridge.calls, (std::vector<std::string>{"Notify(0,0)", "Notify(3,0)"}));
  SetCurrentDocRecord(saved);
  pwml_DisposeHandle(doc);
  EXPECT_EQ(NotifyDocumentBridge(2), 0);

  int16_t count = 9;
  EXPECT_EQ(EmptyValueVector(&count), 0);
  EXPECT_EQ(count, 0);
}

}  // namespace
