/*
 * Checks how port notices are routed, using a table of stub services that log to gSeen. In the
 * rows below, codes that share their low four bits are handled alike, but the receiver gets the
 * whole code, with a value taken from the matching service. Code 5 goes to the canvas centring
 * service instead of the receiver.
 */
#include "core/port_notice.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// What reached the receiver and the canvas, in order: (code, value); the canvas's as (5, -1).
std::vector<std::pair<int, int32_t>> gSeen;

class PortNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    services_.currentObjectKind = [](GrafPtr) -> int32_t { return 42; };
    services_.trackerCentreToCanvas = [](GrafPtr) -> int16_t {
      gSeen.push_back({5, -1});
      return 77;
    };
    // Two different sizes make it visible that the whole code is passed on: cut down to 7, code
    // 0x27 would get 0x00300040.
    services_.packedSize = [](GrafPtr, int16_t code) -> int32_t { return code == 0x27 ? 0x00100020 : 0x00300040; };
    services_.receiver = [](GrafPtr, int16_t code, int32_t value) -> int16_t {
      gSeen.push_back({code, value});
      return 1;
    };
    saved_ = SetPortNoticeServices(&services_);
  }
  // The installed pointer refers to a member of this fixture, so it has to be replaced before the
  // fixture is destroyed.
  void TearDown() override { SetPortNoticeServices(saved_); }

  PortNoticeServices services_{};
  const PortNoticeServices* saved_ = nullptr;
};

TEST_F(PortNoticeTest, OnlyTheHandlersCodesReachItAndTheyTravelWhole) {
  struct Row {
    int16_t code;
    int16_t answer;
    std::vector<std::pair<int, int32_t>> seen;
  };
  // An unhandled code answers with its low four bits, so 0x13 gives 3 and nothing is logged.
  // Handled codes answer with what the service returned: 1 from the receiver, 77 from the canvas.
  const Row rows[] = {
      {3, 3, {}},
      {8, 8, {}},
      {0, 0, {}},
      {0x13, 3, {}},
      {4, 1, {{4, 42}}},
      {5, 77, {{5, -1}}},
      {6, 1, {{6, 0}}},
      {7, 1, {{7, 0x00300040}}},
      {0x17, 1, {{0x17, 0x00300040}}},
      {0x27, 1, {{0x27, 0x00100020}}},
  };
  for (const Row& row : rows) {
    gSeen.clear();
    EXPECT_EQ(SendPortNotice(nullptr, row.code), row.answer) << row.code;
    EXPECT_EQ(gSeen, row.seen) << row.code;
  }
}

TEST_F(PortNoticeTest, TheTrackerCallbacksSendTheirPairsAndAnswerTheCentre) {
  EXPECT_EQ(TrackerNoticesA(nullptr), 77);
  // 39 is 0x27 and 23, below, is 0x17; the size notice goes out before the centring, whose answer
  // is returned.
  EXPECT_EQ(gSeen, (std::vector<std::pair<int, int32_t>>{{39, 0x00100020}, {5, -1}}));
  gSeen.clear();
  EXPECT_EQ(TrackerNoticesB(nullptr), 77);
  EXPECT_EQ(gSeen, (std::vector<std::pair<int, int32_t>>{{23, 0x00300040}, {5, -1}}));
  gSeen.clear();
  EXPECT_EQ(SendAllPortNotices(nullptr), 1);
  EXPECT_EQ(gSeen, (std::vector<std::pair<int, int32_t>>{{4, 42}, {5, -1}, {6, 0}, {7, 0x00300040}}));
}

TEST_F(PortNoticeTest, WithoutServicesTheHandlerAnswersZero) {
  SetPortNoticeServices(nullptr);
  EXPECT_EQ(SendPortNotice(nullptr, 4), 0);
  EXPECT_EQ(SendPortNotice(nullptr, 5), 0);
  EXPECT_EQ(SendPortNotice(nullptr, 3), 3);
  EXPECT_EQ(SendAllPortNotices(nullptr), 1);
}

}  // namespace
