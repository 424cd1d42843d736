/*
 * Checks the conversion between internal lengths and measurement units, then how SetDocDirty
 * spreads a change. The conversions are table driven, with one factor for each unit. The dirty
 * tests share a fixture that ties a document, a recording bridge and a port's window record
 * together. SetDocDirty starts from the current document, tells its bridge, and marks the window
 * of the current canvas port if that window shows the same document.
 */
#include "model/dirty_units.h"

#include <gtest/gtest.h>

#include "core/current_records.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"

namespace {

TEST(MeasurementUnits, InternalToUnits) {
  // Units 0 to 4 divide by 18432, 7257, 256, 3072 and 3273.5; other numbers, such as -1, 5 and 9,
  // use the factor of unit 0. The quotient is then rounded to four places: 1 / 256 = 0.00390625
  // gives 0.004.
  const struct {
    int16_t unit;
    double internal;
    double expected;
  } cases[] = {
      {1, 7257, 1.0},        {9, 18432, 1.0},       {0, 18432, 1.0},   {-1, 9216, 0.5},
      {2, 1, 0.004},         {2, -1, -0.004},       {2, 256, 1.0},     {3, 3072, 1.0},
      {4, 3273.5, 1.0},      {4, 6547, 2.0},        {0, 0, 0.0},       {1, 1000, 0.1378},
      {0, 1, 0.0001},        {5, 18432 * 3, 3.0},
  };
  for (const auto& c : cases) {
    double out = -99;
    InternalToUnits(c.unit, c.internal, &out);
    EXPECT_DOUBLE_EQ(out, c.expected) << c.unit << " " << c.internal;
  }
}

TEST(MeasurementUnits, RoundToTenThousandths) {
  // Rounding goes away from zero, not to the nearest: 0.12341 is 1234.1 ten-thousandths and
  // becomes 1235. An excess as tiny as that of 1.00000000001 is dropped, so noise does not add a
  // step.
  const std::pair<double, double> cases[] = {
      {0.25, 0.25},      {0.00001, 0.0001}, {-0.00001, -0.0001}, {0.0, 0.0},
      {1.00005, 1.0001}, {1.00000000001, 1.0}, {-2.5, -2.5},      {0.12341, 0.1235},
  };
  for (const auto& [x, expected] : cases) EXPECT_DOUBLE_EQ(RoundToTenThousandths(x), expected) << x;
}

TEST(MeasurementUnits, UnitsToInternalAndBack) {
  const struct {
    int16_t unit;
    double length;
    double internal;
  } cases[] = {{4, 1, 3273.5}, {0, 0.5, 9216}, {1, 2, 14514}, {2, 72, 18432}, {3, 6, 18432}, {7, 1, 18432}};
  for (const auto& c : cases) {
    double out = 0;
    UnitsToInternal(c.unit, c.length, &out);
    EXPECT_DOUBLE_EQ(out, c.internal) << c.unit;
    double back = 0;
    InternalToUnits(c.unit, out, &back);
    EXPECT_DOUBLE_EQ(back, c.length) << c.unit;
  }
  // Menu items count from 1, so item n has the factor of unit n - 1.
  const std::pair<int16_t, double> menu[] = {{1, 18432}, {2, 7257}, {3, 256}, {4, 3072}, {5, 3273.5}};
  for (const auto& [index, factor] : menu) {
    const double one = 1.0;
    EXPECT_DOUBLE_EQ(UnitsToInternalFromMenu(index, &one), factor) << index;
  }
}

TEST(MeasurementUnits, RulerConversions) {
  // 1.5 * 7257 = 10885.5 loses its fraction toward zero, which keeps both signs symmetrical.
  EXPECT_EQ(RulerInternalFromUnits(1.5, 1), 10885);
  EXPECT_EQ(RulerInternalFromUnits(-1.5, 1), -10885);
  EXPECT_DOUBLE_EQ(RulerUnitsFromInternal(18432, 0), 1.0);
  const double factors[] = {18432, 7257, 256, 3072, 3273.5};
  for (int16_t i = 0; i < 5; ++i) {
    // Twice each factor is a whole number, even 2 * 3273.5 = 6547, so the cast to int32_t loses
    // nothing.
    EXPECT_DOUBLE_EQ(RulerUnitsFromInternal(int32_t(factors[i] * 2), i), 2.0) << i;
    EXPECT_EQ(RulerInternalFromUnits(2.0, i), int32_t(factors[i] * 2)) << i;
  }
}

class DocDirtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentRecords();
    doc_ = pwfake::NewFakeDocRecord(&bridge_);
    port_ = ports_.NewPort();
    SetCurrentDocRecord(doc_);
    SetCurrentCanvasPort(port_);
    // SetDocDirty marks the window only when this slot names the current document, so the fixture
    // has to link the two.
    Record()->docRecord = pwbytes::ToSlot(doc_);
  }
  void TearDown() override {
    // The current records must let go of the document before its handle is disposed.
    ResetCurrentRecords();
    pwml_DisposeHandle(doc_);
  }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(port_)); }

  pwfake::FakePortLayer ports_;
  pwfake::RecordingDocBridge bridge_;
  Handle doc_ = nullptr;
  GrafPtr port_ = nullptr;
};

TEST_F(DocDirtyTest, SettingMarksTheDocumentTheBridgeAndTheWindow) {
  // A flag set beforehand shows that only the dirty bit changes: 0x40 becomes 0x41.
  SetDocFlags(doc_, 0x40);
  SetDocDirty(1);
  EXPECT_EQ(GetDocFlags(doc_), 0x41u);
  EXPECT_EQ(bridge_.calls, std::vector<std::string>{"SetDirty(1)"});
  EXPECT_EQ(Record()->flags & kWindowChangedFlag, kWindowChangedFlag);
}

TEST_F(DocDirtyTest, ClearingLeavesTheWindowMark) {
  SetDocDirty(1);
  // Drops the call recorded for setting, so the comparison below sees the clearing alone.
  bridge_.calls.clear();
  SetDocDirty(0);
  EXPECT_EQ(GetDocFlags(doc_) & kDocDirtyFlag, 0u);
  EXPECT_EQ(bridge_.calls, std::vector<std::string>{"SetDirty(0)"});
  EXPECT_EQ(Record()->flags & kWindowChangedFlag, kWindowChangedFlag);
}

TEST_F(DocDirtyTest, WindowOfAnotherDocumentIsNotMarked) {
  Handle other = pwml_NewHandleClear(kDocRecordHeaderSize);
  Record()->docRecord = pwbytes::ToSlot(other);
  SetDocDirty(1);
  EXPECT_EQ(Record()->flags & kWindowChangedFlag, 0u);
  EXPECT_EQ(GetDocFlags(doc_) & kDocDirtyFlag, kDocDirtyFlag);
  pwml_DisposeHandle(other);
}

TEST_F(DocDirtyTest, NoCurrentDocumentDoesNothing) {
  SetCurrentDocRecord(nullptr);
  SetDocDirty(1);
  EXPECT_TRUE(bridge_.calls.empty());
  EXPECT_EQ(Record()->flags, 0u);
  // A purged record counts as none too.
  Handle empty = pwml_NewHandle(0);
  pwml_EmptyHandle(empty);
  SetCurrentDocRecord(empty);
  SetDocDirty(1);
  EXPECT_TRUE(bridge_.calls.empty());
  pwml_DisposeHandle(empty);
}

TEST_F(DocDirtyTest, NoCanvasPortStillMarksTheDocument) {
  SetCurrentCanvasPort(nullptr);
  SetDocDirty(1);
  EXPECT_EQ(GetDocFlags(doc_) & kDocDirtyFlag, kDocDirtyFlag);
  // Record() goes through port_ and not through the current port, so the window can still be
  // inspected here.
  EXPECT_EQ(Record()->flags, 0u);
}

}  // namespace
