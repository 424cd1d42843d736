/*
 * Sets up a chart on the harness sheet, stores fit settings for a series and reads back what the
 * fit step leaves in the object list and chart records. A test calls MakeChart or MakeXY, then
 * Fit, then Build, which scales the axes before it fits. Curves, Equation and Stored read the
 * results from that shared state.
 */
#pragma once
// A line chart on the harness with the Japanese locale and the engine strings, the curve-fit
// settings of its series written field by field, and the fitted curves it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/types/series_curve_fits.h"
#include "core/current_records.h"
#include "core/intl.h"
#include "core/intl_data_mgr.h"
#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/locale/locale.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/chart/line_chart_fixture.h"
#include "tests/fakes/model/recording_canvas.h"
#include "text/formats/display_formats.h"

namespace pwtest {

using pwfake::RecordBytes;

// Tests name just the fields they change, as in {.kind = kFitCustom}; designated initialisers must
// follow the order here.
struct FitSetup {
  int16_t kind = kFitLinear;
  uint32_t flags = kFitSpanData;
  int16_t samples = 25;
  int16_t order = 3;
  int16_t decimals = 10;
  int16_t direction = 1;
  int32_t intercept = -1;
};

// The page points of a dump line, in order.
inline std::vector<LPoint> PointsOf(const std::string& line) {
  std::vector<LPoint> out;
  std::string rest = DumpPoints(line);
  // Without a colon find gives npos, and npos + 1 wraps to 0, so the whole text is read.
  const size_t colon = rest.find(':');
  std::istringstream in(rest.substr(colon + 1));
  char c;
  // For (10,20) the five reads take the bracket, v = 10, the comma, h = 20 and the closing
  // bracket; a half-read point is not added.
  LPoint p;
  while (in >> c >> p.v >> c >> p.h >> c) out.push_back(p);
  return out;
}

class SeriesFitTest : public pwtest::LineChartTest {
 protected:
  void SetUp() override {
    LineChartTest::SetUp();
    pwlocale::SetUserDefaultLCID(0x0411);
    ASSERT_EQ(SetupCoreIntlStructures(), 1);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
  }
  void TearDown() override {
    // The document points at bridge_, so the pointer is cleared before the harness and then the
    // member go away.
    SetDocRecordBridge(harness().doc(), nullptr);
    DisposeIntlDataMgr();
    DisposeIntlStructures();
    LineChartTest::TearDown();
  }
  void MakeChart(uint32_t flags = kChartFlagLines,
                 std::vector<std::vector<double>> values = {{1, 1, 2}, {3, 2, 4}}, int16_t type = 3) {
    Make(flags, values, type);
    SetDocRecordBridge(harness().doc(), &bridge_);
  }
  // Series of an XY chart: x in rows 1 and 2 of the sheet, y in rows 3 and 4.
  void MakeXY(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& y,
              uint32_t flags = 0x30088) {
    MakeChart(flags, x, 26);
    for (size_t s = 0; s < y.size(); ++s) {
      // The y rows follow the x rows: with two x series, s = 0 gives row 3.
      const int32_t row = int32_t(x.size() + s + 1);
      for (size_t p = 0; p < y[s].size(); ++p) harness().sheet().PutNumber(row, int32_t(p + 1), y[s][p]);
      ASSERT_EQ(harness().PutRangeList(int16_t(0x1301 + s), {{0, {row, 1, row, int32_t(y[s].size())}}}),
                kStatusOK);
    }
    ASSERT_EQ(harness().Gather(), kStatusOK);
    Put(kAxisRecordId, 3, AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  }
  void Fit(int16_t series, const FitSetup& f) {
    // The offsets must agree with FitSettings, which Stored reads back whole.
    Put(kFitSettingsRecord, series,
        RecordBytes(20).I16(0, f.kind).I16(2, f.direction).I16(4, f.samples).I16(6, f.order)
            .I16(8, f.decimals).U32(12, f.flags).I32(16, f.intercept));
  }
  PWStatus Build() {
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the fits run even
    // when scaling fails.
    EXPECT_EQ(ScaleAxes(), kStatusOK);
    return MakeCurveFits();
  }
  std::vector<std::string> Curves() { return KeyedDumpLines(harness().objectList(), kFitCurveStyleRecord); }
  static std::string Equation(int16_t series) {
    Handle h = GetChartRecordHandle(kFitEquationRecord, series);
    if (!h) return "<none>";
    // The handle is disposed of here, so its text is copied out first; the cut below leaves text
    // without a NUL whole.
    std::string text(*h, size_t(pwml_GetHandleSize(h)));
    pwml_DisposeHandle(h);
    return text.substr(0, text.find('\0'));
  }
  static FitSettings Stored(int16_t series) {
    FitSettings s{};
    GetChartRecord(kFitSettingsRecord, series, 0, &s, sizeof s);
    return s;
  }
  // The data-changed bit of the chart's range list head, set or cleared in place.
  static void SetDataChanged(bool changed) {
    Handle store = GetDocSettingsStore();
    ASSERT_NE(store, nullptr);
    // The chart's block is keyed by its negated id and entry 1 is sought inside it; 0 at either
    // step means not found.
    const int32_t block = KeyedStoreFind(store, 0, int16_t(-GetCurrentChartId()));
    const int32_t at = block ? KeyedStoreFind(store, block, 1) : 0;
    ASSERT_NE(at, 0);
    uint8_t* word = reinterpret_cast<uint8_t*>(*store + block + at + 2);
    // The other bits of the word survive: 0x0006 becomes 0x0007 when set.
    pwbytes::PutU16LE(word, uint16_t((pwbytes::GetU16LE(word) & ~1u) | (changed ? 1u : 0u)));
  }
  static std::string Ansi(const char* utf8) {
    const QByteArray b = pwcodepage::FromUnicode(pwcodepage::GetACP(), QString::fromUtf8(utf8));
    return std::string(b.constData(), size_t(b.size()));
  }
  // The page coordinates of a category chart's value on axis 1 and of a category position.
  static double PageV(double value) { return 51200 - value * 5120; }
  // Category 1 lies at 25600, a third of the 76800 width.
  static double PageH(double category) { return category * 25600; }

  pwfake::RecordingDocBridge bridge_;
};

}  // namespace pwtest
