// A document with a column chart on a page, saved and loaded. Its own binary: the chart harness
// restarts the Toolbox, which documents made earlier in the same process would not survive.
#include <gtest/gtest.h>

#include <string>

#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_build.h"
#include "chart/chart_script_run.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/grid_lines.h"
#include "chart/gathered_data.h"
#include "chart/types/bar_family.h"
#include "core/keyed_store.h"
#include "document/doc_storage.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"
#include "tests/document/doc_fixture.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/object_dump.h"

namespace {

using namespace pwdoctest;

class DocChartPage : public DocumentFixture {};

// A column chart built by the chart engine: "S1": 1, 1, 2 and "S2": 3, 2, 4 over Jan to Mar, the
// value axis 0 to 10, grid lines and tick marks. Its object list, taken from the harness.
Handle BuildColumnChart(pwfake::ChartHarness& harness) {
  using pwfake::RecordBytes;
  // Failures return null or are recorded with EXPECT, because gtest's ASSERT macros need a
  // function returning void. The caller asserts on the handle.
  pwfake::HarnessChart chart;
  chart.id = 1;
  chart.type = 2;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  chart.frame = {0, 0, 51200, 76800};
  chart.values = {{1, 1, 2}, {3, 2, 4}};
  chart.categories = {u"Jan", u"Feb", u"Mar"};
  if (harness.MakeChart(chart) != kStatusOK) return nullptr;
  SetTypeDefaults(2, ColumnChartDefaults);
  auto put = [&](int16_t id, int16_t sub, const RecordBytes& r) {
    EXPECT_EQ(harness.PutRecord(id, sub, 0, r), kStatusOK);
  };
  put(kStoreVersionRecordId, 0, RecordBytes(2).I16(0, kStoreVersion));
  // The names are given as a range from (1, 0) to (2, 0), the two cells filled next. Records and
  // cells all have to be in place before Gather reads the chart's data.
  EXPECT_EQ(harness.PutRangeList(kListNames, {{0, {1, 0, 2, 0}}}), kStatusOK);
  harness.sheet().PutText(1, 0, u"S1");
  harness.sheet().PutText(2, 0, u"S2");
  for (int16_t series = 1; series <= 3; ++series) put(-46, series, RecordBytes(48).U8(2, 12));
  put(kAxisRecordId, 1,
      pwtest::AxisBytes({.start = 0, .end = 10, .step = 2, .flags = kAxisValue}));
  put(kBarSpacingRecordId, 0, RecordBytes(4).I16(0, 0).I16(2, 200));
  put(-3, 1, RecordBytes(40).U32(32, kGridTickGridOn).I16(36, 1));
  for (int16_t axis : {1, 3}) {
    put(-5, axis, RecordBytes(40).U32(32, kGridTickFirstSide).I16(36, 1));
    put(kTickLengthRecordId, axis, RecordBytes(16).I32(0, 1024));
  }
  EXPECT_EQ(DeclareTypeScriptRecords(2, false), kStatusOK);
  EXPECT_EQ(harness.Gather(), kStatusOK);
  ChartEntry entry{};
  EXPECT_EQ(KeyedStoreGet(GetDocChartList(), 0, 1, &entry, sizeof entry), kStatusOK);
  // BuildChart takes the address of the handle and may replace it, so the local copy is the one to
  // return.
  Handle list = CurrentChart().objectList;
  if (BuildChart(1, harness.port(), &entry, &list, 0) != kStatusOK) return nullptr;
  // The list is the page's from now on.
  CurrentChart().objectList = nullptr;
  return list;
}

TEST_F(DocChartPage, AColumnChartOnAPageComesBackWithTheSameObjects) {
  // Has to come before any SheetDocument, since the harness restarts the Toolbox. Declared in the
  // outer scope, it also outlives the documents below.
  pwfake::ChartHarness harness;
  Handle chart = BuildColumnChart(harness);
  ASSERT_NE(chart, nullptr);
  const std::string dump = pwtest::DumpObjectList(chart);
  // One known object must be in the dump; otherwise two empty lists would compare equal and the
  // test would prove nothing.
  ASSERT_NE(dump.find("kind=5 key=(-11,2,3)"), std::string::npos) << dump;
  SetCurrentDocRecord(nullptr);
  {
    SheetDocument from(parent_);
    FillSheets(from);
    Handle record = from.doc.GetDocRecord();
    const int16_t page = AppendPageEntry(record);
    ASSERT_GE(page, 0);
    // Record fields hold 32-bit slots, not pointers, so handles pass through ToSlot and FromSlot.
    // The entry address is worked out from *pages for each write, because a handle's block may
    // move.
    Handle pages = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(*record + kDocPageList));
    // From here the page refers to the list, and the test does not dispose of it itself. The chart
    // variable is kept only to compare handles later.
    pwbytes::PutU32LE(*pages + page * kPageEntrySize + kPageObjectList, pwbytes::ToSlot(chart));
    pwbytes::PutU16LE(*pages + page * kPageEntrySize + kPageId, 1);
    // Both versions are written from the same document, so the second pass also relies on the
    // first save having left it unchanged.
    for (const bool version6 : {false, true}) {
      SCOPED_TRACE(version6 ? "version 600" : "version 700");
      const QString path = dir.filePath(version6 ? "chart.pw6" : "chart.pw7");
      from.doc.saveAsVersion6 = version6;
      SaveDocumentFile(from.doc, path);
      const QByteArray contents = ContentsOf(path);
      // The version is a little-endian 32-bit number at byte 8 of the file. Checking it proves
      // that the flag, and not just the file name, changed the format.
      EXPECT_EQ(pwbytes::GetU32LE(contents.constData() + 8), version6 ? 600u : 700u);
      // A save that altered the document, or wrote something that varies from run to run such as a
      // handle value, would show up as different bytes here.
      SaveDocumentFile(from.doc, path);
      EXPECT_EQ(ContentsOf(path), contents) << "saved twice, the same bytes";

      SheetDocument to(parent_);
      LoadDocumentFile(to.doc, path);
      Handle loaded = to.doc.GetDocRecord();
      // The page was appended last, so its index plus one is the full count, for example index 0
      // and count 1.
      ASSERT_EQ(pwbytes::GetI16LE(*loaded + kDocPageCount), page + 1);
      Handle loadedPages = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(*loaded + kDocPageList));
      ASSERT_NE(loadedPages, nullptr);
      Handle list = pwbytes::FromSlot<char*>(
          pwbytes::GetU32LE(*loadedPages + page * kPageEntrySize + kPageObjectList));
      ASSERT_NE(list, nullptr);
      // A different handle shows that the dump below describes a list rebuilt from the file, not
      // the original one.
      EXPECT_NE(list, chart);
      EXPECT_EQ(pwtest::DumpObjectList(list), dump);
      // Asserted first, so that a missing sheet is reported as a count before the archives are
      // compared.
      ASSERT_EQ(to.grid->GetSheetCount(), from.grid->GetSheetCount());
      EXPECT_EQ(SheetArchive(to.doc), SheetArchive(from.doc));
    }
    // Done while the document still exists, so the global current record does not go on naming one
    // that has been destroyed.
    SetCurrentDocRecord(nullptr);
  }
}

}  // namespace
