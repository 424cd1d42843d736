// Cell tables between images, the Mac table to grid cells, the Mac sheets, the tick list.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/translate/record_harness.h"
#include "tests/translate/text_conversions.h"
#include "toolbox/memory.h"
#include "translate/document/formula_converter.h"
#include "translate/records/cell_table_records.h"
#include "translate/records/record_list.h"
#include "translate/records/shared_records.h"
#include "translate/streams/io_mem_manager.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;

// One context shared by the tests here; the translations get its address.
PWIO::TranslationContext gContext;

// One cell for BuildTable. index is the flat position in the table's index, and value1 is used for
// number cells alone.
struct TableCell {
  uint32_t index;
  const char* text;  // none: a number
  double number = 0;
  int16_t value1 = 0;
};

// Packs the kind flags into the header's top byte and the cell's index into the low 24 bits: a
// number at index 3 gets 0x50000003, a text there 0x80000003. An index above 0xFFFFFF would run
// into the flags.
PWIO::InsideCellRecord Record(const TableCell& c) {
  PWIO::InsideCellRecord r;
  if (c.text) {
    r.header = 0x80000000u | c.index;
    std::strncpy(r.text.utf8, c.text, sizeof r.text.utf8 - 1);
  } else {
    r.header = 0x50000000u | c.index;
    std::memcpy(r.number, &c.number, sizeof c.number);
    r.value1 = c.value1;
  }
  return r;
}

// Overwrites a long that was written earlier as a placeholder, then returns to where writing
// stopped. This lets BuildTable fill in sizes and index entries once the positions they hold are
// known.
void PatchAt(pwtest::VectorStream& d, int32_t at, int32_t value) {
  const int32_t back = d.GetPosition();
  d.Seek(at, PWIO::kSeekAbsolute);
  d.WriteLongRaw(value);
  d.Seek(back, PWIO::kSeekAbsolute);
}

// A table in the image's layout, its cells in index order; the header's sizes as the table's
// owner sets them.
Bytes BuildTable(const Image& image, int32_t first, int32_t second,
                 const std::vector<TableCell>& cells, int32_t freeSize, bool listHeader = false) {
  pwtest::VectorStream d(image.Params(1), image.info);
  d.BeginStruct(1);
  // w is where the table header starts, and the offsets stored in the table count from it. The
  // leading word holds the same value: 4 straight after the word, 16 when a list header comes
  // first.
  int32_t w = 4;
  if (listHeader) {
    PWIO::RecordListHeaderRecord h;
    h.length = 16;
    h.kind = PWIO::kRecordListSparse;
    PWIO::RecordListHeader::Write(d, h);
    w = 16;
  } else {
    d.WriteLong(4);
  }
  d.BeginStruct(4);
  const bool mac = image.info.IsMac();
  // The Mac header keeps the two last indexes as shorts ahead of the 1, while the other images
  // write the 1 first and the indexes as longs. With the three sizes that makes 18 header bytes on
  // the Mac and 24 elsewhere.
  if (mac) {
    d.WriteShort(int16_t(first));
    d.WriteShort(int16_t(second));
    d.WriteShort(1);
  } else {
    d.WriteShort(1);
    PWIO::LargePointClass::Write(d, PWIO::LargePointRecord{first, second});
  }
  // Asks for the aligned position before writing, because the first long may be preceded by a gap;
  // the patches at the end must hit the longs themselves. In the common file this is 16, header
  // start 4 plus 12.
  const int32_t sizes = d.AlignedPosition(4);
  for (int i = 0; i < 3; ++i) d.WriteLong(0);
  d.EndStruct();
  // first and second are last indexes, so 1 and 2 give 2 x 3 = 6 entries. They start as 0, the
  // value an empty cell keeps.
  const int32_t n = (first + 1) * (second + 1);
  const int32_t indexAt = d.AlignedPosition(4);
  for (int32_t i = 0; i < n; ++i) d.WriteLong(0);
  const int32_t dataOffset = d.GetPosition() - w;
  // Two bytes ahead of the first record keep it off data offset 0, which in the index means an
  // empty cell. After alignment the first cell lands at offset 2 in the Mac file and at 4 in the
  // common file.
  const uint8_t zeros[2] = {};
  d.WriteBytes(zeros, 2);
  for (const TableCell& c : cells) {
    d.BeginStruct(4);
    // Finds where a record aligned to 4 will start under the image's packing, so that its index
    // entry can be patched in before the record is written. The entry counts from the data area,
    // hence both w and dataOffset are taken off.
    const int32_t q = d.AlignedPosition(4);
    d.EndStruct();
    PatchAt(d, indexAt + int32_t(c.index) * 4, q - w - dataOffset);
    PWIO::tInsideCellClass::Write(d, Record(c));
  }
  // The used size runs from the table header through the padding after the last cell and leaves
  // out the free bytes. The padding is written out as zeros so that the content really reaches
  // that size.
  const int32_t used = d.AlignedPosition(4) - w;
  while (d.GetPosition() < w + used) d.WriteUChar(0);
  // A filler other than zero makes free bytes visible in a byte comparison, should a translation
  // carry them over.
  for (int32_t i = 0; i < freeSize; ++i) d.WriteUChar(0xEE);
  // The three longs hold, in this order, the data offset, the used size and the free size.
  PatchAt(d, sizes, dataOffset);
  PatchAt(d, sizes + 4, used);
  PatchAt(d, sizes + 8, freeSize);
  d.EndStruct();
  return d.Content();
}

// Binds the shared context so that a table translation fits the two-stream callback the harness
// takes.
void MoveTable(PWIO::PWStream& s, PWIO::PWStream& d) { PWIO::TranslateCellTable(s, d, &gContext); }

// Builds the value byte by byte, so neither the host's byte order nor the alignment of at matters.
// The bytes 00 00 01 00 give 256 as big-endian and 65536 as little-endian.
int32_t LongAt(const Bytes& b, size_t at, bool bigEndian = false) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= uint32_t(b[at + size_t(i)]) << (bigEndian ? 8 * (3 - i) : 8 * i);
  return int32_t(v);
}

// The cast back to 16 bits restores the sign: FF FB read as big-endian gives -5.
int16_t ShortAt(const Bytes& b, size_t at, bool bigEndian = false) {
  return int16_t(bigEndian ? b[at] << 8 | b[at + 1] : b[at] | b[at + 1] << 8);
}

class CellTableTest : public pwtest::TextConversions {};

TEST_F(CellTableTest, OneCellTableDropsFreeSpaceAndLeavesTheSourceAfterIt) {
  const Bytes source = BuildTable(pwtest::kCommonFile, 0, 0, {{0, "ab"}}, 3);
  const pwtest::Moved m = pwtest::Translate(source, pwtest::kCommonFile, pwtest::kCommonFile, &MoveTable);
  ASSERT_EQ(m.code, 0);
  // The three free bytes are dropped from the output but still have to be read past, or whatever
  // follows the table would be read from the wrong place.
  EXPECT_EQ(m.consumed, int32_t(source.size()));
  EXPECT_EQ(LongAt(m.bytes, 0), 4);
  EXPECT_EQ(ShortAt(m.bytes, 4), 1);
  // 24 header bytes plus one index entry of 4.
  EXPECT_EQ(LongAt(m.bytes, 4 + 12), 28);                         // data offset
  EXPECT_EQ(LongAt(m.bytes, 4 + 20), 0);                          // free size
  EXPECT_EQ(LongAt(m.bytes, 4 + 24), 4);                          // the cell at data offset 4
  EXPECT_EQ(LongAt(m.bytes, 4 + 16), int32_t(m.bytes.size()) - 4);  // used size
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, BuildTable(pwtest::kCommonFile, 0, 0, {{0, "ab"}}, 0)), "");
}

TEST_F(CellTableTest, LayoutsAndPackings) {
  // Version-5 files are only read: their cells' texts are written in a form of their own, so the
  // tables that go there carry numbers.
  const std::vector<TableCell> cells = {{0, nullptr, -1.0, 0x0001}, {3, nullptr, 2.5, 0x0302}};
  // Two last indexes of 1 make four entries; cells 0 and 3 are filled, so entries 1 and 2 stay
  // empty in between.
  const Bytes pc = BuildTable(pwtest::kCommonFile, 1, 1, cells, 0);
  struct Case {
    const Image* to;
    int32_t firstCell;  // the first cell's data offset
    bool mac;
    bool back;  // PC version-5 files keep their reals their own way
  };
  for (const Case& c :
       {Case{&pwtest::kMacFile, 2, true, true}, Case{&pwtest::kMemoryImage, 4, false, true},
        Case{&pwtest::kPCFile, 4, false, false}}) {
    SCOPED_TRACE(c.to->name);
    const pwtest::Moved there = pwtest::Translate(pc, pwtest::kCommonFile, *c.to, &MoveTable);
    ASSERT_EQ(there.code, 0);
    const size_t header = 4;
    if (c.mac) {
      EXPECT_EQ(ShortAt(there.bytes, header, true), 1);
      EXPECT_EQ(ShortAt(there.bytes, header + 2, true), 1);
      EXPECT_EQ(ShortAt(there.bytes, header + 4, true), 1);
      // The Mac header's 18 bytes plus four index entries; the same sum with a 24-byte header is
      // checked for the other images below.
      EXPECT_EQ(LongAt(there.bytes, header + 6, true), 18 + 16);
      EXPECT_EQ(LongAt(there.bytes, header + 18, true), c.firstCell);
    } else {
      EXPECT_EQ(LongAt(there.bytes, header + 12), 24 + 16);
      EXPECT_EQ(LongAt(there.bytes, header + 24), c.firstCell);
      EXPECT_EQ(LongAt(there.bytes, header + 28), 0);  // empty cells stay 0
    }
    if (!c.back) continue;
    const pwtest::Moved back = pwtest::Translate(there.bytes, *c.to, pwtest::kCommonFile, &MoveTable);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(back.consumed, int32_t(there.bytes.size()));
    EXPECT_EQ(pwtest::DiffBytes(back.bytes, pc), "");
  }
}

TEST_F(CellTableTest, LeadingListHeaderTravels) {
  // With the list header in front, the offset word reads 16 rather than 4. There is no free space,
  // so the output has to match the source byte for byte.
  const Bytes source = BuildTable(pwtest::kCommonFile, 0, 1, {{1, "q"}}, 0, true);
  const pwtest::Moved m = pwtest::Translate(source, pwtest::kCommonFile, pwtest::kCommonFile, &MoveTable);
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, source), "");
}

TEST_F(CellTableTest, DamagedTables) {
  const Bytes good = BuildTable(pwtest::kCommonFile, 1, 1, {{0, "x"}, {3, "y"}}, 0);
  struct Case {
    const char* name;
    // Byte position in the good table of the long that is overwritten.
    size_t at;
    int32_t value;
    int32_t code;
  };
  // The sum is 48: the table starts at 4, its data offset is 24 + 4 x 4 = 40, and the first record
  // sits 4 bytes into the data. The long there is the cell's header, with its own index in the low
  // 24 bits.
  const size_t firstCell = 4 + 40 + 4;  // offset word, data offset, the cell's data offset
  // The four cells have indexes 0 to 3, so 0x80000004 is the first own index out of range.
  // Positions 8 and 12 are the two last indexes, where -2 would mean a count of -1, and 4 + 20 is
  // the free size.
  for (const Case& c : {Case{"offset word 5", 0, 5, kStatusIOCellListOffset},
                        Case{"offset word 0", 0, 0, kStatusIOCellListOffset},
                        Case{"own index at N", firstCell, int32_t(0x80000004), kStatusIOValueIndex},
                        Case{"own index far beyond", firstCell, int32_t(0x80FFFFFF),
                             kStatusIOValueIndex},
                        Case{"last column 0x7FFFFFFF", 8, 0x7FFFFFFF, kStatusIORead},
                        Case{"negative size", 12, -2, kStatusIORead},
                        Case{"free size beyond the end", 4 + 20, 1000, kStatusIORead}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so exactly one long differs from the good table and the
    // status belongs to it.
    Bytes damaged = good;
    std::memcpy(&damaged[c.at], &c.value, 4);
    const pwtest::Moved m = pwtest::Translate(damaged, pwtest::kCommonFile, pwtest::kCommonFile, &MoveTable);
    EXPECT_EQ(m.code, c.code);
  }
}

// Inside a structure, a table that starts off its alignment reads its offset word after a gap:
// the header is then away from where the word says.
TEST_F(CellTableTest, HeaderAwayFromItsOffset) {
  Bytes b = {0x01, 0, 0, 0};
  const Bytes table = BuildTable(pwtest::kCommonFile, 0, 0, {{0, "a"}}, 0);
  b.insert(b.end(), table.begin(), table.end());
  const pwtest::Moved m = pwtest::Translate(b, pwtest::kCommonFile, pwtest::kCommonFile,
                                            [](PWIO::PWStream& s, PWIO::PWStream& d) {
                                              // Reading one byte leaves the stream at 1, and the
                                              // alignment of 4 moves the offset word to 4, where
                                              // the table was put. The header then starts at 8,
                                              // which is 7 bytes from where the translation began,
                                              // while the word says 4.
                                              s.BeginStruct(4);
                                              s.ReadUChar();
                                              PWIO::TranslateCellTable(s, d, &gContext);
                                            });
  EXPECT_EQ(m.code, kStatusIOListEndPosition);
}

// Both sizes at their largest in 40 bytes: the index is never allocated.
TEST_F(CellTableTest, HugeDimensionsInFortyBytes) {
  for (const Image* from : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(from->name);
    pwtest::VectorStream b(from->Params(1), from->info);
    b.WriteLong(4);
    // The Mac sizes come to 0x8000 x 0x8000 = 2^30 entries, an index of 4 GiB. In the other
    // layout, adding 1 to 0x7FFFFFFF already leaves the signed 32-bit range.
    if (from->info.IsMac()) {
      b.WriteShort(0x7FFF);
      b.WriteShort(0x7FFF);
      b.WriteShort(1);
    } else {
      b.WriteShort(1);
      // Fills the gap that brings the following longs to a multiple of 4.
      b.WriteShort(0);
      b.WriteLong(0x7FFFFFFF);
      b.WriteLong(0x7FFFFFFF);
    }
    while (b.GetPosition() < 40) b.WriteUChar(0);
    const pwtest::Moved m = pwtest::Translate(b.Content(), *from, pwtest::kMemoryImage, &MoveTable);
    EXPECT_EQ(m.code, kStatusIORead);
    EXPECT_TRUE(m.bytes.size() < 64);
  }
}

TEST_F(CellTableTest, CutTablesAnswerReadErrors) {
  for (const Image* image : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(image->name);
    // The six free bytes at the end count as part of the table: a source that stops within them is
    // cut short too.
    const Bytes table =
        image->info.IsMac()
            ? BuildTable(*image, 1, 2, {{0, nullptr, 3.0}, {4, nullptr, 1.5}}, 6)
            : BuildTable(*image, 1, 2, {{0, "x"}, {4, nullptr, 1.5}, {5, "yz"}}, 6);
    EXPECT_EQ(pwtest::CutAtEveryLength(table, *image, pwtest::kMemoryImage, &MoveTable),
              std::vector<size_t>{});
  }
}

TEST_F(CellTableTest, ListAdapterTranslatesNonEmptyEntries) {
  const Bytes table = BuildTable(pwtest::kCommonFile, 0, 0, {{0, "a"}}, 0);
  PWIO::CellListAdapter adapter;
  const pwtest::Moved m = pwtest::Translate(
      table, pwtest::kCommonFile, pwtest::kCommonFile, [&](PWIO::PWStream& s, PWIO::PWStream& d) {
        adapter.TranslateItem(s, d, 0, 1, 1, 0, &gContext);
        // This call passes the table's size as its position, with the source already used up. The
        // output must still equal a single table, so the call may write nothing.
        adapter.TranslateItem(s, d, int32_t(table.size()), 1, 1, 0, &gContext);
      });
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, table), "");
}

// ---- Mac cells to grid cells

TEST(MacCellConversion, EachRowOfTheTable) {
  // The first three fields go into the Mac cell, the rest is what the grid cell must hold; number
  // tells whether the value is carried over.
  struct Case {
    const char* name;
    uint32_t flags;
    int16_t value1;
    int16_t dataType;
    uint32_t gridFlags;
    int16_t word9, word15;
    int32_t long8, long11;
    bool number;
  };
  // long8 is value1's high byte with its sign, except for the boolean: 0x1702 gives 0x17 and -5
  // (0xFFFB) gives -1. The low byte turns up in word9 for currency and plain numbers, as 0x0105
  // gives 5. With no low flag bits set, word15 is 2 for a number (0x40) and 1 for a text (0x80).
  const Case cases[] = {
      {"date", 0x21, 0x0302, 4, 0x18018, 0, 1, 3, 0, true},
      {"number with negative value1", 0x40, -5, 4, 0x18018, 0, 2, -1, 0, true},
      {"currency kind 1", 0x40, 0x0105, 5, 0x2018018, 5, 2, 1, 0, true},
      {"currency kind 7", 0x44, 0x1702, 5, 0x2018018, 2, 2, 0x17, 0, true},
      {"boolean", 0x40, 0x0500, 3, 0x18008, 0, 2, 0, 0, true},
      {"plain number", 0x42, 0x0203, 2, 0x2018018, 3, 4, 2, 2, true},
      {"text", 0x84, 0, 1, 0x18009, 0, 2, 0, 0, false},
      {"text without kind", 0x80, 0, 1, 0x18009, 0, 1, 0, 0, false},
      {"alignment only", 0x09, 0, 0, 0x10008, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PWIO::InsideCellRecord cell;
    // The flags are the header's top byte, which leaves the index at 0: 0x21 becomes 0x21000000.
    cell.header = c.flags << 24;
    cell.value1 = c.value1;
    cell.long1 = 0xABC;
    const double v = 6.5;
    // Number and text are both filled in for each case, so a conversion that takes the wrong one,
    // or takes either for the alignment-only cell, shows up in the value and text checks.
    std::memcpy(cell.number, &v, sizeof v);
    std::strcpy(cell.text.utf8, "abc");
    PWIO::WinCellData g;
    PWIO::ConvertMacCell(cell, g);
    EXPECT_EQ(g.dataType, c.dataType);
    EXPECT_EQ(g.flags, c.gridFlags);
    EXPECT_EQ(g.word9, c.word9);
    EXPECT_EQ(g.word15, c.word15);
    EXPECT_EQ(g.long8, c.long8);
    EXPECT_EQ(g.long11, c.long11);
    EXPECT_EQ(g.dataTag, 0xABCu);
    EXPECT_EQ(g.value, c.number ? 6.5 : 0.0);
    EXPECT_EQ(g.text, c.dataType == 1 ? "abc" : "");
  }
}

class MacSheetTest : public pwtest::TextConversions {
 protected:
  void TearDown() override {
    // The converter is a single shared instance that outlives the test. Without this reset,
    // FormatEntry would stay installed and add format cells to the sheets of later tests.
    PWIO::FormulaConverter::Instance().InstallFetch(PWIO::FetchColumnEntryFunctor());
    TextConversions::TearDown();
  }
};

// Gives each of the columns 0 to 2 an entry of its own length and content, so a mix-up of columns
// shows: column 2 yields three bytes of 0x42. From column 3 on there is no entry.
Handle FormatEntry(int32_t column, void*) {
  if (column >= 3) return nullptr;
  Handle h = PWIO::IONewHandle(column + 1);
  std::memset(*h, 0x40 + column, size_t(column + 1));
  return h;
}

// Reads n cells written one after another and requires the last to end exactly at the handle's
// size, so surplus cells or bytes fail here and not just missing ones.
std::vector<PWIO::WinCellData> ReadCells(Handle h, size_t n) {
  std::vector<uint8_t> bytes(*h, *h + PWIO::IOGetHandleSize(h));
  pwtest::VectorStream s(pwtest::kMemoryImage.Params(0), pwtest::kMemoryImage.info, bytes);
  std::vector<PWIO::WinCellData> cells(n);
  for (PWIO::WinCellData& c : cells) PWIO::PWWinCell::Read(s, c);
  EXPECT_EQ(s.GetPosition(), int32_t(bytes.size()));
  return cells;
}

TEST_F(MacSheetTest, FormatCellsComeFirstAndKeysAreColumnRow) {
  PWIO::FormulaConverter::Instance().InstallFetch(PWIO::FetchColumnEntryFunctor(&FormatEntry));
  ConvertFromImage(pwtest::kMacFile);
  // Two rows, three columns; index = row + column x rows.
  const Bytes table = BuildTable(pwtest::kMacFile, 1, 2,
                                 {{1, "r1c0"}, {2, nullptr, 7.0, 0x0203}, {5, "r1c2"}}, 4);
  pwtest::VectorStream s(pwtest::kMacFile.Params(0), pwtest::kMacFile.info, table);
  PWIO::SheetRecord r(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
  PWIO::MacCellTableToGridCells(s, r, &gContext);
  // The four free bytes at the end of the table count as read.
  EXPECT_EQ(s.GetPosition(), int32_t(table.size()));
  EXPECT_EQ(r.rowCount, 2);
  EXPECT_EQ(r.columnCount, 3);
  // Keys are {column, row}, with row -1 for the format cells. The rest go row by row, unlike the
  // source's index order: index 2 is row 0, column 1 and comes first, then index 1 (row 1, column
  // 0) and index 5 (row 1, column 2).
  const std::vector<PWIO::CellKey> keys = {{0, -1}, {1, -1}, {2, -1}, {1, 0}, {0, 1}, {2, 1}};
  EXPECT_EQ(r.keys, keys);
  const std::vector<PWIO::WinCellData> cells = ReadCells(r.GetCells(), keys.size());
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(cells[size_t(j)].flags, PWIO::kCellAttachedData);
    EXPECT_EQ(cells[size_t(j)].data, std::vector<uint8_t>(size_t(j + 1), uint8_t(0x40 + j)));
    EXPECT_EQ(cells[size_t(j)].long22, j);
    EXPECT_EQ(cells[size_t(j)].long23, -1);
  }
  EXPECT_EQ(cells[3].dataType, 2);
  EXPECT_EQ(cells[3].value, 7.0);
  EXPECT_EQ(cells[4].text, "r1c0");
  EXPECT_EQ(cells[5].text, "r1c2");
  for (size_t i = 3; i < keys.size(); ++i) {
    EXPECT_EQ(cells[i].long22, keys[i].column);
    EXPECT_EQ(cells[i].long23, keys[i].row);
  }
}

TEST_F(MacSheetTest, CutMacTablesAnswerReadErrors) {
  ConvertFromImage(pwtest::kMacFile);
  const Bytes table = BuildTable(pwtest::kMacFile, 1, 1, {{0, nullptr, 1.0}, {3, "t"}}, 2);
  EXPECT_EQ(pwtest::CutAtEveryLength(table, pwtest::kMacFile, pwtest::kMemoryImage,
                                     [](PWIO::PWStream& s, PWIO::PWStream&) {
                                       // A new record for each run keeps cells gathered from one
                                       // cut out of the next.
                                       PWIO::SheetRecord r(pwtest::kMemoryImage.Params(1),
                                                           pwtest::kMemoryImage.info);
                                       PWIO::MacCellTableToGridCells(s, r, &gContext);
                                     }),
            std::vector<size_t>{});
}

// size5 carries eight fractional bits: 20 * 256 comes out as a default row height of 20 in the
// sheet test.
PWIO::SheetEntryData MacEntry(uint32_t kinds, const char* name) {
  PWIO::SheetEntryData e{};
  e.kindFlags = kinds;
  std::strcpy(e.name.utf8, name);
  e.size5 = 20 * 256;
  return e;
}

TEST_F(MacSheetTest, DataAndOutlineSheetLoadAsOneSheet) {
  ConvertFromImage(pwtest::kMacFile);
  const Bytes table = BuildTable(pwtest::kMacFile, 0, 0, {{0, "a"}}, 0);
  std::vector<PWIO::MacSheetInput> sheets = {{MacEntry(0x40, "Data"), table},
                                             {MacEntry(0x02, "Outline"), {}}};
  pwtest::VectorStream memory(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
  // This stream stays empty: the sheets reach the translation through SetMacSheets, which together
  // with the count has to be called before translate.
  pwtest::VectorStream mac(pwtest::kMacFile.Params(0), pwtest::kMacFile.info);
  PWIO::SheetDataClass<PWIO::MFileSheetAdapter, PWIO::PMemSheetAdapter> data(memory);
  data.SetSheetCount(2);
  data.SetMacSheets(sheets);
  data.translate(mac, memory, &gContext);
  // Two entries went in; the outline entry, which has no table, adds no sheet.
  EXPECT_EQ(data.GetSheetCount(), 1);
  ASSERT_EQ(data.Sheets().size(), 1u);
  const PWIO::SheetRecord& r = *data.Sheets()[0];
  EXPECT_EQ(r.value1, 1);
  EXPECT_EQ(r.tabName, "Data");
  EXPECT_EQ(r.defaultRowHeight, 20);
  EXPECT_EQ(r.sheetIndex, 0);
  // The memory sheet data reads back as a sheet of its own.
  pwtest::VectorStream back(pwtest::kMemoryImage.Params(0), pwtest::kMemoryImage.info,
                            memory.Content());
  pwtest::VectorStream file(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  PWIO::SheetDataClass<PWIO::PMemSheetAdapter, PWIO::PFileSheetAdapter> again(file);
  EXPECT_EQ(pwtest::CodeOf([&] { again.translate(back, file, &gContext); }), 0);
  EXPECT_EQ(back.GetPosition(), int32_t(memory.Content().size()));
  ASSERT_EQ(again.Sheets().size(), 1u);
  // No format fetch is installed in this test, so there are no row -1 keys and the single cell is
  // the whole list.
  EXPECT_EQ(again.Sheets()[0]->keys, (std::vector<PWIO::CellKey>{{0, 0}}));

  // The entries: only the data sheet, its count written over both counts.
  pwtest::VectorStream entries(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
  // Two placeholder counts at byte positions 0 and 2. Those positions are what {0, 2} hands to
  // WriteMacDataSheetEntries, which puts the real count over both.
  entries.WriteShort(2);
  entries.WriteShort(2);
  std::vector<PWIO::SheetEntryData> all;
  for (const PWIO::MacSheetInput& m : sheets) all.push_back(m.entry);
  EXPECT_EQ(PWIO::WriteMacDataSheetEntries(entries, all, {0, 2}), 1);
  const Bytes written = entries.Content();
  // The two shorts and one entry of 224 bytes.
  EXPECT_EQ(written.size(), 4u + 224u);
  EXPECT_EQ(ShortAt(written, 0), 1);
  EXPECT_EQ(ShortAt(written, 2), 1);
  // Writing the counts moves back to the start, so the stream has to be returned to the end for
  // whatever is written next.
  EXPECT_EQ(entries.GetPosition(), int32_t(written.size()));

  pwtest::VectorStream none(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
  // With an outline entry and no data sheet there is nothing to write, and that is answered with
  // an error instead of a count of 0.
  EXPECT_EQ(pwtest::CodeOf([&] {
              PWIO::WriteMacDataSheetEntries(none, {MacEntry(0x02, "Outline")}, {});
            }),
            kStatusIOSheetHandleCount);
}

// ---- the tick list

TEST(TickList, TenBytesGiveTwoValues) {
  // Ten bytes hold two whole longs, 1 and 256 in big-endian order. The remaining 0xAA 0xBB are too
  // short for a third and stay unread, so 8 bytes are consumed.
  const Bytes in = {0, 0, 0, 1, 0, 0, 1, 0, 0xAA, 0xBB};
  const pwtest::Moved m =
      pwtest::Translate(in, pwtest::kMacFile, pwtest::kCommonFile, [](auto& s, auto& d) {
        PWIO::LCSTickListClass ticks;
        ticks.Translate(s, d, int32_t(10), &gContext);
      });
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, 8);
  EXPECT_EQ(m.bytes, (Bytes{1, 0, 0, 0, 0, 1, 0, 0}));
  // The plain translation moves nothing.
  const pwtest::Moved plain = pwtest::Translate(in, pwtest::kMacFile, pwtest::kCommonFile, [](auto& s, auto& d) {
    PWIO::LCSTickListClass ticks;
    // Goes through the base class to reach the Translate without a length.
    static_cast<PWIO::DataTranslator&>(ticks).Translate(s, d, &gContext);
  });
  EXPECT_EQ(plain.consumed, 0);
}

}  // namespace
