// The chart part of a fresh preferences record.
#include "chart/new_chart_prefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "toolbox/pwml.h"

namespace {

using namespace pwbytes;

class NewChartPrefs : public pwfake::ChartHarnessTest {
 protected:
  // The records made here replace none of the suite's.
  void SetUp() override {
    pwfake::ChartHarnessTest::SetUp();
    saved_ = SetPrefsHandle(nullptr);
  }
  void TearDown() override {
    Handle prefs = SetPrefsHandle(saved_);
    if (prefs) pwml_DisposeHandle(prefs);
    pwfake::ChartHarnessTest::TearDown();
  }
  Handle saved_ = nullptr;
  // A fresh record with the defaults' flags, or with the alternate-colours flag cleared.
  static const char* Fresh(bool alternate) {
    Preferences::InitPrefs(1);
    Handle prefs = GetPrefsHandle();
    if (!alternate) {
      PutU32LE(*prefs + 4, GetU32LE(*prefs + 4) & ~0x800u);
      EXPECT_EQ(Preferences::InitPW50ChartPrefs(prefs), 1);
    }
    return *prefs;
  }
};

TEST_F(NewChartPrefs, AFreshRecordHoldsTheTypeTwoAxisFormatsAndPlacement) {
  // A chart of another type is current: the record is made as for type 2 and the chart stays.
  pwfake::HarnessChart chart;
  chart.type = 5;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  Handle store = CurrentChart().store;
  const uint32_t flags = GetU32LE(CurrentChart().record1 + 4);

  const char* p = Fresh(true);
  ASSERT_NE(GetU32LE(p + 4) & 0x800u, 0u);  // the defaults ask for the alternate colours
  EXPECT_EQ((std::vector<uint32_t>{GetU32LE(p + 624), GetU32LE(p + 628), GetU32LE(p + 632),
                                   GetU32LE(p + 636)}),
            (std::vector<uint32_t>{1536, 768, 1024, 0}));
  struct Format {
    int32_t at;
    uint32_t word32;
    int16_t word6;
    uint8_t byte1, byte9;
  };
  // Records -3, -4, -5 and -6, member 0, in that order; every one with the series 0 fill in the
  // alternate colour.
  for (const Format f : {Format{464, 8, 128, 3, 0}, Format{504, 0, 64, 3, 6}, Format{544, 1, 128, 3, 0},
                         Format{584, 1, 64, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << "at " << f.at);
    EXPECT_EQ(GetU32LE(p + f.at + 32), f.word32);
    EXPECT_EQ(GetI16LE(p + f.at + 6), f.word6);
    EXPECT_EQ(uint8_t(p[f.at + 1]), f.byte1);
    EXPECT_EQ(uint8_t(p[f.at + 9]), f.byte9);
    EXPECT_EQ(GetI16LE(p + f.at + 36), 1);
    EXPECT_EQ(uint8_t(p[f.at + 0]), 3);  // pattern entry 1
    EXPECT_EQ(uint8_t(p[f.at + 3]), 112);
  }
  EXPECT_EQ(CurrentChart().chartType, 5);
  EXPECT_EQ(CurrentChart().store, store);
  EXPECT_EQ(GetU32LE(CurrentChart().record1 + 4), flags);

  // Without the flag the plain colour of series 0.
  p = Fresh(false);
  for (int32_t at : {464, 504, 544, 584}) EXPECT_EQ(uint8_t(p[at + 3]), 1) << at;
}

TEST_F(NewChartPrefs, AFailingReaderFailsTheChartPart) {
  const NewChartPrefsReader installed =
      SetNewChartPrefsReader([](uint32_t, uint8_t*) { return false; });
  Handle prefs = pwml_NewHandleClear(kPrefsRecordSize);
  SetPrefsHandle(prefs);
  EXPECT_EQ(Preferences::InitPW50ChartPrefs(prefs), 0);
  EXPECT_EQ(GetI16LE(*prefs + 258), 0);  // stopped before the rest
  SetNewChartPrefsReader(nullptr);
  EXPECT_EQ(Preferences::InitPW50ChartPrefs(prefs), 1);  // without a reader the part stays clear
  EXPECT_EQ(GetU32LE(*prefs + 624), 0u);
  EXPECT_EQ(GetI16LE(*prefs + 258), 96);
  SetNewChartPrefsReader(installed);
}

TEST_F(NewChartPrefs, AFailedReadKeepsWhatWasReadBeforeIt) {
  // The first two axis formats were read, then a read failed.
  const NewChartPrefsReader installed = SetNewChartPrefsReader([](uint32_t, uint8_t* part) {
    std::memset(part, 0x5A, 80);
    return false;
  });
  Handle prefs = pwml_NewHandleClear(kPrefsRecordSize);
  SetPrefsHandle(prefs);
  EXPECT_EQ(Preferences::InitPW50ChartPrefs(prefs), 0);
  for (int32_t at : {464, 543}) EXPECT_EQ(uint8_t((*prefs)[at]), 0x5A) << at;
  for (int32_t at : {544, 639}) EXPECT_EQ(uint8_t((*prefs)[at]), 0) << at;
  EXPECT_EQ(GetI16LE(*prefs + 258), 0);
  SetNewChartPrefsReader(installed);
}

}  // namespace
