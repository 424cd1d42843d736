// The chart harness and the object-list dump that every chart build test stands on.
#include "tests/fakes/chart/chart_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <QByteArray>

#include "chart/chart_type_tables.h"
#include "chart/chart_gather_services.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/types/bar_family.h"
#include "core/cell_record.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "objects/doc_chart_list.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/support/object_dump.h"
#include "tests/support/packed.h"

namespace {

using namespace pwbytes;
using pwfake::ChartHarness;
using pwfake::HarnessChart;
using pwfake::RecordBytes;
using pwtest::DumpObjectList;
using pwtest::ExpectDump;

// A shape of the current chart's list whose points go through the pool, as the chart steps make
// them; its index.
int16_t AddPoolShape(uint16_t kind, std::initializer_list<LPoint> points, LPoint origin = {}) {
  // The shape goes into the current chart's list, so MakeChart must have succeeded before this is
  // called.
  Handle list = CurrentChart().objectList;
  const int16_t i = SetObjectKindAndProc(nullptr, list, kind, 0);
  EXPECT_GE(i, 0);
  // The pool takes one list at a time in a fixed order: open it and keep its offset, add the
  // points, then close it. The close returns the number of points stored, which is checked against
  // the number given.
  const int32_t offset = NewPointList();
  EXPECT_GE(offset, 0);
  for (LPoint p : points) EXPECT_EQ(AddPointToList(p), 0);
  EXPECT_EQ(ClosePointList(), points.size());
  ObjectRecord* r = ObjectRecordAt(list, i);
  // The flag, the offset and the pool handle together tie the object to its points. All three must
  // be in place before ComputePointListBounds, which gets just the list and the index and has to
  // find the points through the record.
  r->flags |= kObjPointPoolLink;
  r->origin = origin;
  PutU32LE(reinterpret_cast<char*>(r) + kPointListOffsetField, uint32_t(offset));
  PutSlot(reinterpret_cast<char*>(r) + kPointListPoolField, CurrentPointListPool());
  ComputePointListBounds(list, i);
  return i;
}

// A chart text object whose text record (id) holds the characters after a block of n bytes.
int16_t AddTextObject(Handle list, int16_t id, const std::u16string& text, uint8_t block = 0) {
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindChartText, 0);
  // The record has a 26-byte head, then the block, then the UTF-16 characters. Eight characters
  // after a 2-byte block give 26 + 2 + 16 = 44 bytes, with the text starting at byte 28.
  std::vector<char> record(size_t(26 + block + 2 * text.size()), 0);
  // The length is counted in UTF-16 units, not bytes.
  PutU16LE(record.data() + 16, uint16_t(text.size()));
  record[24] = char(block);
  for (size_t k = 0; k < text.size(); ++k) PutU16LE(record.data() + 26 + block + 2 * k, text[k]);
  // The text record lives in the list's own store, and the object merely holds its key, written
  // below. Both must use the same id or the text cannot be found.
  Handle store = FromSlot<char*>(ObjectListHeaderOf(list)->store);
  EXPECT_EQ(KeyedStorePut(store, 0, id, record.data(), int32_t(record.size())), kStatusOK);
  PutU16LE(reinterpret_cast<char*>(ObjectRecordAt(list, i)) + kChartTextKeyOffset, uint16_t(id));
  ObjectRecord* r = ObjectRecordAt(list, i);
  // Bounds and geometry are made equal so that the dump has no separate geometry to print.
  r->bounds = r->geometry = {0, 0, 3072, 12800};
  return i;
}

class Harness : public pwfake::ChartHarnessTest {};

TEST_F(Harness, APolylineThroughThePoolDumpsAsOneLine) {
  HarnessChart chart;
  chart.type = 2;
  chart.flags = 0x8;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  EXPECT_EQ(CurrentChart().chartType, 2);
  EXPECT_EQ(GetU32LE(CurrentChart().record1 + 4), 0x8u);
  EXPECT_EQ(CurrentChart().seriesCount, 2);
  EXPECT_EQ(CurrentChart().pointCount, 3);
  // The test gave no frame, so the entry carries the default for a new chart.
  EXPECT_EQ(pwtest::Val(CurrentChart().entry.frame.bottom), kNewChartFrameBottom);

  const int16_t i = AddPoolShape(kKindChartPolyline, {{25600, 0}, {25600, 51200}});
  // These three numbers come out as the key in the dump.
  ASSERT_EQ(SetElementInfo(i, -3, 1, 0), kStatusOK);
  // Both points share the first coordinate, so the bounds have no height: top and bottom are both
  // 25600, and left to right is 0 to 51200. The flag shown is the pool link set by AddPoolShape.
  ExpectDump(DumpObjectList(harness().objectList()),
             "#0 kind=24 key=(-3,1,0) flags=0x00002000 bounds=(25600,0,25600,51200) "
             "points=2:(25600,0) (25600,51200)\n");
}

// Without the fixture: a harness made and gone leaves nothing behind for the next test.
TEST(HarnessLifetime, TheNextTestSeesNoChartPoolOrData) {
  {
    // The inner scope makes the harness's destructor run before the checks below, which look at
    // global state.
    ChartHarness harness;
    HarnessChart chart;
    chart.values = {{1}};
    ASSERT_EQ(harness.MakeChart(chart), kStatusOK);
    AddPoolShape(kKindChartPolygon, {{0, 0}, {256, 256}, {0, 512}});
    ASSERT_EQ(harness.PutTickList(5, {{0}, {10}}), kStatusOK);
    // Pool and cells must exist here, or finding them null after the scope would prove nothing.
    EXPECT_NE(CurrentPointListPool(), nullptr);
    EXPECT_NE(GetGatheredCells(), nullptr);
  }
  EXPECT_EQ(GetCurrentChartId(), -1);
  EXPECT_EQ(CurrentChart().store, nullptr);
  EXPECT_EQ(CurrentChart().objectList, nullptr);
  EXPECT_EQ(CurrentChart().tickStore, nullptr);
  EXPECT_EQ(CurrentPointListPool(), nullptr);
  EXPECT_EQ(GetDocChartList(), nullptr);
  EXPECT_EQ(GetGatheredLayout(), nullptr);
  EXPECT_EQ(GetGatheredCells(), nullptr);
  // The harness supplies type defaults of its own while it lives; once it is gone, the lookup for
  // type 2 must return the program's function again.
  EXPECT_EQ(GetTypeDefaults(2), ColumnChartDefaults) << "the program's own defaults again";
}

TEST_F(Harness, AbsentRecordsReadAsZerosOrTheTestsDefaults) {
  // Registers a 40-byte default for key (-5, 1, 0) with a 16-bit 1 at byte 36 and a 3 at byte 0.
  harness().SetDefault(-5, 1, 0, RecordBytes(40).I16(36, 1).U8(0, 3));
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  uint8_t buffer[40];
  // The fill proves that the read itself zeroes the buffer even though it reports the record as
  // absent.
  std::memset(buffer, 0xAA, sizeof buffer);
  EXPECT_EQ(GetChartRecord(-5, 2, 0, buffer, sizeof buffer), kStatusChartRecordAbsent);
  for (uint8_t b : buffer) EXPECT_EQ(b, 0);
  // A default fills the buffer, but the status is still absent, so a caller can tell defaults from
  // stored data by the status alone.
  EXPECT_EQ(GetChartRecord(-5, 1, 0, buffer, sizeof buffer), kStatusChartRecordAbsent);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(GetI16LE(buffer + 36), 1);

  // A stored record replaces the default whole and is not merged with it: byte 0 reads 0 although
  // the default, and the buffer until now, held 3.
  ASSERT_EQ(harness().PutRecord(-5, 1, 0, RecordBytes(40).I32(32, 0x10).F64(8, 2.5)), kStatusOK);
  EXPECT_EQ(GetChartRecord(-5, 1, 0, buffer, sizeof buffer), kStatusOK);
  EXPECT_EQ(GetU32LE(buffer + 32), 0x10u);
  EXPECT_EQ(GetF64LE(buffer + 8), 2.5);
  EXPECT_EQ(buffer[0], 0);  // the written record, not the defaults
}

TEST_F(Harness, GatheredDataComeFromTheTestsTable) {
  HarnessChart chart;
  chart.seriesCount = 2;
  chart.pointCount = 3;
  // The rows may be uneven: the first series has a gap in the middle and the second has a single
  // value.
  chart.values = {{1.5, NAN, 3}, {-4}};
  chart.categories = {u"一月", u"二月", u"三月", u"四月"};
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  EXPECT_EQ(CurrentChart().pointCount, 4);  // the categories outnumber the points

  uint8_t role[kGatheredRecordSize];
  ASSERT_EQ(ReadGatheredRecord(GetGatheredLayout(), int16_t(kRoleSeriesValues + 2), role), kStatusOK);
  EXPECT_EQ(GetU32LE(role + 4), 3u);
  EXPECT_EQ(GetU32LE(role + 8), 1u);
  EXPECT_EQ(GetU32LE(role + 12), 2u);

  Handle cells = GetGatheredCells();
  ASSERT_NE(cells, nullptr);
  CellRecord cell;
  // The first number is the series counted from 1, with row 0 holding the categories; the second
  // is the point, also from 1. So (1, 1) is 1.5, (2, 1) is -4 and (0, 2) is the second category.
  ASSERT_EQ(GetCell(cells, &cell, 1, 1), kStatusOK);
  EXPECT_EQ(cell.v.number.value, 1.5);
  // A gap still reads with an OK status, so an empty cell is known by its flags and not by a
  // failed read.
  ASSERT_EQ(GetCell(cells, &cell, 1, 2), kStatusOK);
  EXPECT_EQ(cell.flags, 0);  // NaN left the cell empty
  ASSERT_EQ(GetCell(cells, &cell, 2, 1), kStatusOK);
  EXPECT_EQ(cell.v.number.value, -4);
  ASSERT_EQ(GetCell(cells, &cell, 0, 2), kStatusOK);
  EXPECT_EQ(std::u16string(cell.v.text, size_t(cell.TextLength())), u"二月");
}

TEST_F(Harness, TheDumpShowsWhatDiffersFromTheCommonFields) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  Handle list = harness().objectList();
  // A rectangle whose geometry is not its bounds, with an origin.
  const int16_t rect = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
  ObjectRecord* r = ObjectRecordAt(list, rect);
  // The bounds reach 256 beyond the geometry on every side: 1024 becomes 1280 and 2048 becomes
  // 2304. Because the two differ, the dump prints both.
  r->bounds = {-256, -256, 1280, 2304};
  r->geometry = {0, 0, 1024, 2048};
  r->origin = {512, -768};
  r->flags = 0x20;
  // A freed record is no object.
  const int16_t gone = SetObjectKindAndProc(nullptr, list, kKindRect, 0);
  // The object is unlinked from the list before its slot is given up. The dump below runs from #0
  // to #3 with no line for it.
  UnlinkObject(list, gone);
  ReleaseObjectSlot(list, gone);
  // A polygon group of two polygons.
  const int16_t group = SetObjectKindAndProc(nullptr, list, kKindChartPolygonGroup, 0);
  {
    // The sizes add up to 48 bytes: an 8-byte head, then for each polygon an 8-byte head and 8
    // bytes a point. The first has two points starting at byte 16, the second one point at byte
    // 40.
    std::vector<char> bytes(8 + 8 + 16 + 8 + 8, 0);
    PutU32LE(bytes.data(), uint32_t(bytes.size()));
    PutU32LE(bytes.data() + 4, 2);
    PutU16LE(bytes.data() + 8, 2);
    PutU32LE(bytes.data() + 16, 1), PutU32LE(bytes.data() + 20, 2);
    PutU32LE(bytes.data() + 24, 3), PutU32LE(bytes.data() + 28, 4);
    PutU16LE(bytes.data() + 32, 1);
    PutU32LE(bytes.data() + 40, uint32_t(-5)), PutU32LE(bytes.data() + 44, 6);
    // The old pool size becomes the block's offset, so it must be read before the resize.
    const int32_t at = pwml_GetHandleSize(CurrentPointListPool());
    pwml_SetHandleSize(CurrentPointListPool(), at + int32_t(bytes.size()));
    // The handle is dereferenced after the resize because growing the pool may move its memory.
    std::memcpy(*CurrentPointListPool() + at, bytes.data(), bytes.size());
    ObjectRecord* g = ObjectRecordAt(list, group);
    g->flags = kObjPointPoolLink;
    PutU32LE(reinterpret_cast<char*>(g) + kPointListOffsetField, uint32_t(at));
    PutSlot(reinterpret_cast<char*>(g) + kPointListPoolField, CurrentPointListPool());
  }
  // A text with quotes, a line end and a block before its characters.
  const int16_t text = AddTextObject(list, 7, u"売上 \"Q1\"\n", 2);
  SetElementInfo(text, 42, 1, 0);
  // A curve whose list runs past its pool.
  const int16_t bad = SetObjectKindAndProc(nullptr, list, kKindChartCurve, 0);
  // An offset of 1,048,576 lies far past the few bytes in this pool. The dump must notice this
  // before reading and print points=? in place of coordinates.
  PutU32LE(reinterpret_cast<char*>(ObjectRecordAt(list, bad)) + kPointListOffsetField, 1u << 20);
  PutSlot(reinterpret_cast<char*>(ObjectRecordAt(list, bad)) + kPointListPoolField,
          CurrentPointListPool());

  ExpectDump(DumpObjectList(list),
             "#0 kind=5 key=(0,0,0) flags=0x00000020 bounds=(-256,-256,1280,2304) "
             "geom=(0,0,1024,2048) origin=(512,-768)\n"
             "#1 kind=35 key=(0,0,0) flags=0x00002000 bounds=(0,0,0,0) "
             "polygons=2:[2:(1,2) (3,4)] [1:(-5,6)]\n"
             "#2 kind=17 key=(42,1,0) flags=0x00000000 bounds=(0,0,3072,12800) "
             "text=\"売上 \\\"Q1\\\"\\n\"\n"
             "#3 kind=26 key=(0,0,0) flags=0x00000000 bounds=(0,0,0,0) points=?\n");

  // The attributes only when asked: the first 12 bytes.
  ObjectRecord* first = ObjectRecordAt(list, rect);
  // Multiples of 17 give bytes with two equal hex digits, 00, 11, 22 up to bb (11 x 17 = 187), so
  // a misplaced byte shows at once in the output.
  for (int k = 0; k < 12; ++k) first->attributes[k] = uint8_t(k * 17);
  // A single object's line comes back without the line end that the list dump adds.
  EXPECT_EQ(pwtest::DumpObjectLine(list, rect, 0, {true}),
            "#0 kind=5 key=(0,0,0) flags=0x00000020 bounds=(-256,-256,1280,2304) "
            "geom=(0,0,1024,2048) origin=(512,-768) attr=00112233445566778899aabb");
}

TEST_F(Harness, SubListMembersFollowIndentedAndKindsAddTheirData) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  Handle list = harness().objectList();
  Handle members = nullptr;
  // Success is 1 here, unlike the calls that return kStatusOK.
  ASSERT_EQ(NewObjectList(&members), 1);
  const int16_t group = SetObjectKindAndProc(nullptr, list, kKindGroup, 0);
  ObjectRecord* g = ObjectRecordAt(list, group);
  // The flag is what marks the data slot as a list handle, so the two are set together.
  g->flags = kObjHasSubList;
  PutSlot(&g->data, members);
  for (int k = 0; k < 2; ++k) {
    const int16_t m = SetObjectKindAndProc(nullptr, members, kKindLine, 0);
    // Each line gets its own top, 0 and 1, which the function installed below prints as its ends
    // value.
    ObjectRecordAt(members, m)->bounds = ObjectRecordAt(members, m)->geometry = {k, k, 10, 10};
  }
  // An object after the group shows that the outer numbering carries on at #1 once the indented
  // members are done.
  SetObjectKindAndProc(nullptr, list, kKindOval, 0);
  // The function is registered for a kind and not for a list, so it would also affect later tests.
  // That is why the dump is taken into a string and the function removed before anything is
  // compared.
  pwtest::SetDumpKindData(kKindLine, [](Handle l, int16_t i) {
    return " ends=" + std::to_string(ObjectRecordAt(l, i)->bounds.top);
  });
  const std::string dump = DumpObjectList(list);
  pwtest::SetDumpKindData(kKindLine, nullptr);
  ExpectDump(dump,
             "#0 kind=16 key=(0,0,0) flags=0x00000010 bounds=(0,0,0,0)\n"
             "  #0 kind=3 key=(0,0,0) flags=0x00000000 bounds=(0,0,10,10) ends=0\n"
             "  #1 kind=3 key=(0,0,0) flags=0x00000000 bounds=(1,1,10,10) ends=1\n"
             "#1 kind=4 key=(0,0,0) flags=0x00000000 bounds=(0,0,0,0)\n");
}

TEST_F(Harness, ADifferingDumpNamesItsFirstDifferentLine) {
  const std::string expected = "#0 kind=3\n#1 kind=4\n#2 kind=5\n";
  // The two dumps have the same number of lines, so the message must point at the first line that
  // differs, the second. The macro passes when the expected text is part of the failure message.
  EXPECT_NONFATAL_FAILURE(ExpectDump("#0 kind=3\n#1 kind=9\n#2 kind=5\n", expected),
                          "line 2 (3 lines, expected 3)\n  actual:   #1 kind=9\n  expected: #1 kind=4");
  // With the actual dump one line long, its second line does not exist and is reported as the end.
  EXPECT_NONFATAL_FAILURE(ExpectDump("#0 kind=3\n", expected), "actual:   <end>");
}

TEST_F(Harness, BigDumpsAreGoldenFiles) {
  ASSERT_EQ(harness().MakeChart(), kStatusOK);
  // Six triangles side by side, each with its own origin. For k = 1 the points are (256, 0), (256,
  // 2560) and (512, 1280), and the origin is (100, -100).
  for (int k = 0; k < 6; ++k)
    AddPoolShape(kKindChartPolygon, {{256 * k, 0}, {256 * k, 2560}, {256 * (k + 1), 1280}},
                 {k * 100, -k * 100});
  pwtest::ExpectDumpGolden(DumpObjectList(harness().objectList()), "harness_polygons.txt");
  // Skipped while golden files are being updated: the failure expected here is the one that tells
  // the reader to set this very variable.
  if (qgetenv("PW_UPDATE_GOLDEN") != "1")
    EXPECT_NONFATAL_FAILURE(pwtest::ExpectDumpGolden("#0\n", "harness_no_such_golden.txt"),
                            "PW_UPDATE_GOLDEN=1");
}

}  // namespace
