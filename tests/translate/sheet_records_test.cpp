// Sheet entries, the sheet data (the data manager's archive in memory) and grid cells with the
// version-7 share table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QString>

#include "model/doc_record.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_tables.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/sheet_records.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;

// The same kind of file as kCommonFile but in version 6, so that both cell forms, without and with
// the share table, are exercised.
const Image kCommonFile6{"common file 6", 1, 1, 4, PWIO::VPRInfo(6, -1, 0)};

// ---- the memory sheet data, written as the data manager's archive writes it

struct CellSpec {
  // Bits 0x10000 and 0x8000000 steer PutCell: the first adds locale and a length, the second puts
  // the attached bytes behind that length.
  uint32_t flags = 0x8009;
  QString text, mask, label;
  int16_t dataType = 2;
  int32_t readOnly = 0, format = 0;
  int16_t decimals = -1;
  int32_t cellType = 0, param = 0;
  DWORD colours[4] = {0, 0xFFFFFF, 0, 0xFFFFFF};
  int16_t border = 0;
  WORD high = 0xF000;
  DWORD sides[4] = {0xDCDCDC, 0xDCDCDC, 0xDCDCDC, 0xDCDCDC};
  int16_t alignment = 10, joinOrigin = 0;
  int32_t joinCol = 0, joinRow = 0;
  int32_t font[5] = {-12, 0, 0, 0, 400};
  BYTE fontBytes[8] = {0, 0, 0, 128, 0, 0, 0, 0};
  QString face = QStringLiteral("Arial");
  int32_t locale = 0x411;
  // Reaches the archive only when both flag bits are set; setting the bytes alone changes nothing.
  QByteArray attached;
  int32_t col = 0, row = 0;
  double value = 0;
};

// The C++ type of each inserted value fixes its width in the archive, so changing a member's type
// in CellSpec shifts every byte after it. Order matters just as much, because nothing in the
// stream names the fields.
void PutCell(CArchive& ar, const CellSpec& c) {
  ar << WORD(1) << DWORD(c.flags) << c.text << c.mask << c.label << c.dataType << c.readOnly
     << c.format << c.decimals << c.cellType << c.param;
  for (DWORD v : c.colours) ar << v;
  ar << c.border << c.high;
  for (DWORD v : c.sides) ar << v;
  ar << c.alignment << c.joinOrigin << c.joinCol << c.joinRow;
  for (int32_t v : c.font) ar << v;
  for (BYTE b : c.fontBytes) ar << b;
  ar << c.face;
  // Flags 0x8019 write nothing here. With 0x10000 added come the locale and a length of 0; with
  // 0x8000000 added as well, the locale, the length and the bytes. Bit 0x8000000 without 0x10000
  // writes nothing.
  if (c.flags & 0x10000) {
    ar << c.locale;
    if (c.flags & 0x8000000) {
      ar << DWORD(c.attached.size());
      // Write puts out raw bytes with no count of its own, which is why the size goes first.
      ar.Write(c.attached.constData(), UINT(c.attached.size()));
    } else {
      ar << DWORD(0);
    }
  }
  ar << c.col << c.row << c.value;
}

struct SheetSpec {
  QString tab = QStringLiteral("Data 1");
  std::vector<CellSpec> columns;  // column format cells
  std::vector<CellSpec> cells;
};

// The constants are sample values that only have to survive the round trip, but their number and
// widths are fixed: CellCountWidthInFiles and HugeCountsEndInReadErrors compute file offsets from
// them.
void PutSheet(CArchive& ar, const SheetSpec& s, int32_t index) {
  ar << int32_t(1) << s.tab << int32_t(255) << int32_t(32000) << int32_t(1) << int32_t(1);
  // With the four values after the tab name these nine make the 13 i32 that the offset sums below
  // count on.
  for (int32_t v : {1, 1, 38545, 1, 18, 0, 1, 40, 0}) ar << v;
  ar << int32_t(s.columns.size());
  for (size_t i = 0; i < s.columns.size(); ++i) {
    // Columns are numbered from 1, and the number stands both before and after the column's format
    // cell.
    ar << int32_t(i + 1) << int32_t(64 + i) << int32_t(0);
    PutCell(ar, s.columns[i]);
    ar << int32_t(i + 1);
  }
  // Default height 18, then a count of 2 and two pairs, row 3 with 30 and row 7 with 40.
  ar << int32_t(18) << int32_t(2) << int32_t(3) << int32_t(30) << int32_t(7) << int32_t(40);
  ar << index << int32_t(1) << int32_t(77) << int32_t(10) << int32_t(5);
  ar.WriteCount(DWORD(s.cells.size()));
  // The positions of all cells come first, then the cells in the same order. PutCell ends with
  // column and row too, so each position is in the archive twice and both loops must run over the
  // same list.
  for (const CellSpec& c : s.cells) ar << c.col << c.row;
  for (const CellSpec& c : s.cells) PutCell(ar, c);
}

Bytes Archive(const std::vector<SheetSpec>& sheets, int32_t current) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << int32_t(sheets.size());
    for (size_t i = 0; i < sheets.size(); ++i) PutSheet(ar, sheets[i], int32_t(i));
    ar << current;
    // The archive buffers its output, so it has to be closed before the file's bytes and length
    // are taken below.
    ar.Close();
  }
  // Copied out, because the memory file and its buffer end with this function.
  return Bytes(file.Data(), file.Data() + file.GetLength());
}

CellSpec Number(int32_t col, int32_t row, double value, int32_t format = 0) {
  CellSpec c;
  c.col = col;
  c.row = row;
  c.value = value;
  c.format = format;
  // Numbers differ from Text cells in the flags (0x8019 against 0x8009), in dataType, which stays
  // at its default 2, and in the alignment.
  c.flags = 0x8019;
  c.text = QString::number(value);
  return c;
}

CellSpec Text(int32_t col, int32_t row, const QString& text) {
  CellSpec c;
  c.col = col;
  c.row = row;
  c.text = text;
  c.dataType = 1;
  c.flags = 0x8009;
  c.alignment = 8;
  return c;
}

// Fills rows of 200 cells, so no two share a position: i = 450 lands in column 51, row 2. The
// format value cycles through 0 to formats - 1, which bounds the number of different cell formats;
// formats must not be 0.
std::vector<CellSpec> ManyCells(int32_t n, int32_t formats) {
  std::vector<CellSpec> cells;
  cells.reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) cells.push_back(Number(1 + i % 200, i / 200, i, i % formats));
  return cells;
}

PWIO::TranslationContext gContext;

// The source alone picks the adapters, the first one for reading and the second for writing. A
// source that is not memory is taken to be a file bound for memory, so this call does not serve a
// move from file to file.
void MoveSheetData(PWIO::PWStream& s, PWIO::PWStream& d) {
  if (s.GetVPRInfo().IsMemory()) {
    PWIO::SheetDataClass<PWIO::PMemSheetAdapter, PWIO::PFileSheetAdapter> data(d);
    data.translate(s, d, &gContext);
  } else {
    PWIO::SheetDataClass<PWIO::PFileSheetAdapter, PWIO::PMemSheetAdapter> data(d);
    data.translate(s, d, &gContext);
  }
}

class SheetDataTest : public pwtest::TextConversions {};

// The first sheet gathers the special cells: a formula at row -1, equal and differing formats,
// attached data with and without bytes, non-ASCII and long texts. The second supplies sheer
// numbers, so the caller can choose the width of its cell count.
std::vector<SheetSpec> TwoSheets(int32_t secondCells) {
  SheetSpec first;
  first.tab = QStringLiteral("数値");
  first.columns = {Number(1, 0, 0, 0x0302), Text(2, 0, QString())};
  CellSpec formula = Text(1, -1, QStringLiteral("=A*2"));
  CellSpec attached = Number(2, 3, 4.25);
  attached.flags |= 0x10000 | 0x8000000;
  // The explicit size of 5 keeps the zero byte inside the data; taken as a C string it would end
  // after three bytes.
  attached.attached = QByteArray("\x01\x02\x03\x00\x05", 5);
  CellSpec emptyData = Text(3, 3, QStringLiteral("x"));
  emptyData.flags |= 0x10000;  // extra data, no handle: the tag and a length of 0
  // Position, text and value differ from the cell at (1, 1), but the format does not, so a
  // version-7 file can store this one in short form.
  CellSpec sameAsFirst = Number(1, 2, 2.5);
  CellSpec otherMask = Number(1, 3, 3.5);
  otherMask.mask = QStringLiteral("##");
  // Texts of any length travel whole.
  CellSpec longText = Text(4, 4, QString(300, QChar(0x8868)));
  // 300 characters of U+8868 take 900 bytes in UTF-8, and the label has 700, so neither length
  // would fit in a single byte.
  longText.label = QString(700, QChar('L'));
  first.cells = {formula, Number(1, 1, 1.5), sameAsFirst, otherMask, attached, emptyData,
                 Text(2, 1, QStringLiteral("ラベル")), longText};
  SheetSpec second;
  second.tab = QStringLiteral("Data 2");
  // Seven formats over tens of thousands of cells leave nearly all of them sharing an entry.
  second.cells = ManyCells(secondCells, 7);
  return {first, second};
}

TEST_F(SheetDataTest, DataManagerArchiveThroughCommonFilesIsByteIdentical) {
  struct Case {
    const Image* file;
    int32_t secondCells;
  };
  // 0x7FFF and 0x8000 lie on either side of the point where a file's cell count grows from 2 to 6
  // bytes.
  for (const Case& c : {Case{&pwtest::kCommonFile, 0x7FFF}, Case{&pwtest::kCommonFile, 0x8000},
                        Case{&kCommonFile6, 0x7FFF}, Case{&kCommonFile6, 0x8000}}) {
    SCOPED_TRACE(std::string(c.file->name) + " " + std::to_string(c.secondCells));
    const Bytes memory = Archive(TwoSheets(c.secondCells), 1);
    const pwtest::RoundTripResult r = pwtest::RoundTrip(memory, *c.file, &MoveSheetData);
    ASSERT_EQ(r.toFile.code, 0);
    ASSERT_EQ(r.back.code, 0);
    // Consuming the whole archive shows that the reader did not stop early, for example ahead of
    // the current-sheet number at the end.
    EXPECT_EQ(r.toFile.consumed, int32_t(memory.size()));
    EXPECT_EQ(pwtest::DiffBytes(r.back.bytes, memory), "");
    // Shared formats make the version-7 file the smaller.
    if (c.file == &pwtest::kCommonFile) {
      EXPECT_LT(r.toFile.bytes.size(), memory.size() / 2);
    }
  }
}

// The cell count of a file: 2 bytes below 0x8000, else 0xFFFF and 4 bytes.
TEST_F(SheetDataTest, CellCountWidthInFiles) {
  for (int32_t n : {0x7FFF, 0x8000}) {
    SheetSpec s;
    s.cells = ManyCells(n, 1);
    const Bytes memory = Archive({s}, 0);
    const pwtest::Moved file =
        pwtest::TranslateStored(memory, pwtest::kMemoryImage, pwtest::kCommonFile, &MoveSheetData);
    ASSERT_EQ(file.code, 0);
    // count i32, value1, tab "Data 1" (6 characters and its 0), 4 + 9 i32, 0 columns,
    // default height, 2 row heights, sheet index, data source: the count at 120.
    const size_t at = 4 + 4 + 7 + 4 * 13 + 4 + 4 + 4 + 16 + 4 + 16;
    // The sum comes to 115, with 7 bytes for the tab name and its 0. The check covers the 0xFFFF
    // mark and the four count bytes, so the reads below stay inside the vector.
    ASSERT_GT(file.bytes.size(), at + 6);
    const uint16_t first = uint16_t(file.bytes[at] | file.bytes[at + 1] << 8);
    if (n < 0x8000) {
      EXPECT_EQ(first, n);
    } else {
      EXPECT_EQ(first, 0xFFFF);
      uint32_t count = 0;
      // Copies the bytes as they stand, which gives the stored little-endian count on a
      // little-endian host.
      std::memcpy(&count, &file.bytes[at + 2], 4);
      EXPECT_EQ(count, uint32_t(n));
    }
  }
}

TEST_F(SheetDataTest, EverySheetStartsAnEmptyShareTable) {
  SheetSpec a, b;
  CellSpec marked = Number(1, 1, 1);
  // An unusual flags value serves as a marker to search for in the file bytes.
  marked.flags = 0x00ABCD19;
  a.cells = {marked};
  b.cells = {marked};
  const Bytes memory = Archive({a, b}, 0);
  const pwtest::Moved file =
      pwtest::TranslateStored(memory, pwtest::kMemoryImage, pwtest::kCommonFile, &MoveSheetData);
  ASSERT_EQ(file.code, 0);
  // The start of a cell written in full: share index -1, the 16-bit 1 that opens a cell, then
  // flags 0x00ABCD19 in little-endian order.
  const uint8_t full[] = {0xFF, 0xFF, 0x01, 0x00, 0x19, 0xCD, 0xAB, 0x00};
  int found = 0;
  // Adding to i, not subtracting from the size, keeps the unsigned comparison right even if the
  // file were shorter than the pattern.
  for (size_t i = 0; i + sizeof full <= file.bytes.size(); ++i)
    if (std::memcmp(&file.bytes[i], full, sizeof full) == 0) ++found;
  // One full cell per sheet. Were the table kept from sheet to sheet, the second cell would carry
  // index 0 and the pattern would turn up once.
  EXPECT_EQ(found, 2);
}

TEST_F(SheetDataTest, CutSheetDataAnswersReadErrors) {
  // Only the first sheet is used, as it holds the special cells; it is also small, which matters
  // because the stream is cut at every length.
  SheetSpec s = TwoSheets(3)[0];
  const Bytes memory = Archive({s}, 0);
  for (const Image* file : {&pwtest::kCommonFile, &kCommonFile6}) {
    SCOPED_TRACE(file->name);
    const pwtest::Moved stored =
        pwtest::TranslateStored(memory, pwtest::kMemoryImage, *file, &MoveSheetData);
    ASSERT_EQ(stored.code, 0);
    // The helper answers a list of cut lengths, and the empty list expected here means that none
    // of them misbehaved.
    EXPECT_EQ(pwtest::CutAtEveryLength(stored.bytes, *file, pwtest::kMemoryImage, &MoveSheetData),
              std::vector<size_t>{});
  }
  EXPECT_EQ(pwtest::CutAtEveryLength(memory, pwtest::kMemoryImage, pwtest::kCommonFile,
                                     &MoveSheetData),
            std::vector<size_t>{});
}

// Counts and lengths beyond the bytes left are refused before anything is allocated.
TEST_F(SheetDataTest, HugeCountsEndInReadErrors) {
  const Bytes memory = Archive({TwoSheets(1)[0]}, 0);
  const pwtest::Moved stored =
      pwtest::TranslateStored(memory, pwtest::kMemoryImage, pwtest::kCommonFile, &MoveSheetData);
  ASSERT_EQ(stored.code, 0);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  // The sheet count at 0; the column count after value1, the tab name and 13 i32.
  const size_t tab = 4 + 4 + std::strlen("数値") + 1;
  // Column count: the tab name starts at 8 and takes 6 bytes of UTF-8 and a 0, so tab is 15 and
  // the count sits at 15 + 52 = 67. 0xFFFFFFFF is -1 when read as a signed count.
  for (const Case& c : {Case{"sheets", 0, 0x7FFFFFFF}, Case{"negative sheets", 0, 0xFFFFFFFF},
                        Case{"columns", tab + 52, 0x7FFFFFFF}}) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case, so that one damaged count does not hide the next.
    Bytes damaged = stored.bytes;
    std::memcpy(&damaged[c.at], &c.value, 4);
    const pwtest::Moved m =
        pwtest::Translate(damaged, pwtest::kCommonFile, pwtest::kMemoryImage, &MoveSheetData);
    EXPECT_TRUE(m.code == kStatusIORead || m.code == kStatusIOEndOfFile) << m.code;
  }
}

// ---- cells and the share table

class SharedCellTest : public pwtest::TextConversions {
 protected:
  void SetUp() override {
    TextConversions::SetUp();
    // The share table outlives the streams and the tests, so entries left by an earlier test would
    // shift every index expected here.
    PWIO::EmptyCellShareTable();
  }
};

// long7 belongs to the format, while text and value do not: Cell(1) and Cell(2) need separate
// table entries, whereas Cell(5, "a") and Cell(5, "bb") share one.
PWIO::WinCellData Cell(int32_t long7, const char* text = "t") {
  PWIO::WinCellData c;
  c.version = 1;
  c.flags = 0x8019;
  c.text = text;
  c.text2 = "m";
  c.text3 = "l";
  c.dataType = 2;
  c.long7 = long7;
  c.faceName = "Arial";
  c.value = 1.25;
  return c;
}

TEST_F(SharedCellTest, SecondEqualFormatIsShortAndTextTwoCounts) {
  pwtest::VectorStream d(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  const PWIO::WinCellData a = Cell(5, "a");
  PWIO::WinCellData b = Cell(5, "bb");
  b.value = 9;
  PWIO::WinCellData c = Cell(5, "c");
  c.text2 = "other";
  std::vector<int32_t> starts;
  // The casts give all three pointers one type; a braced list in a range-for does not compile with
  // a mix of const and non-const pointers.
  for (const PWIO::WinCellData* cell : {&a, const_cast<const PWIO::WinCellData*>(&b), const_cast<const PWIO::WinCellData*>(&c)}) {
    starts.push_back(d.GetPosition());
    PWIO::PWWinCell::Write(d, *cell);
  }
  const Bytes bytes = d.Content();
  // A version-7 cell opens with a 16-bit little-endian share index: -1 for a cell written in full,
  // otherwise the number of the table entry whose format it takes.
  auto indexAt = [&](int32_t at) { return int16_t(bytes[size_t(at)] | bytes[size_t(at) + 1] << 8); };
  EXPECT_EQ(indexAt(starts[0]), -1);
  EXPECT_EQ(indexAt(starts[1]), 0);
  // The different text2 makes this another format, so it is written in full although long7 is
  // equal.
  EXPECT_EQ(indexAt(starts[2]), -1);
  // The second cell is the shorter one even though its text is a character longer.
  EXPECT_LT(starts[2] - starts[1], starts[1] - starts[0]);

  // Reading builds the table again from the full cells as they come, so it must start as empty as
  // writing did, or the stored indexes would point at other entries.
  PWIO::EmptyCellShareTable();
  pwtest::VectorStream s(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, bytes);
  for (const PWIO::WinCellData* expected : {&a, const_cast<const PWIO::WinCellData*>(&b), const_cast<const PWIO::WinCellData*>(&c)}) {
    PWIO::WinCellData got;
    PWIO::PWWinCell::Read(s, got);
    EXPECT_EQ(got.text, expected->text);
    EXPECT_EQ(got.text2, expected->text2);
    EXPECT_EQ(got.text3, expected->text3);
    EXPECT_EQ(got.value, expected->value);
    EXPECT_TRUE(PWIO::SameCellFormat(got, *expected));
  }
  EXPECT_EQ(s.GetPosition(), int32_t(bytes.size()));
}

TEST_F(SharedCellTest, IndexBeyondTheTableIsDamage) {
  struct Case {
    const char* name;
    int fullCells;
    int16_t index;
  };
  // Valid indexes run from 0 to the number of entries - 1, so with two entries 2 is the first one
  // refused. -1 marks a full cell, which leaves -3 as a negative index with no meaning.
  for (const Case& c : {Case{"5 with 2 entries", 2, 5}, Case{"2 with 2 entries", 2, 2},
                        Case{"0 with an empty table", 0, 0}, Case{"-3", 1, -3}}) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not once per case, so the loop has to empty the table itself.
    PWIO::EmptyCellShareTable();
    pwtest::VectorStream d(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
    for (int i = 0; i < c.fullCells; ++i) PWIO::PWWinCell::Write(d, Cell(i));
    Bytes bytes = d.Content();
    // Marks where the extra cell will start, which is where its index gets overwritten.
    const size_t full = bytes.size();
    PWIO::PWWinCell::Write(d, Cell(0));  // short form of entry 0 (when there is one)
    bytes = d.Content();
    if (c.fullCells == 0) {
      // A full cell turned into a short one by its index alone.
      bytes[0] = uint8_t(c.index);
      bytes[1] = uint8_t(uint16_t(c.index) >> 8);
    } else {
      bytes[full] = uint8_t(c.index);
      bytes[full + 1] = uint8_t(uint16_t(c.index) >> 8);
    }
    PWIO::EmptyCellShareTable();
    pwtest::VectorStream s(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, bytes);
    const int32_t code = pwtest::CodeOf([&] {
      // Reads one cell more than fullCells: the intact full ones fill the table, then the damaged
      // one has to fail.
      for (int i = 0; i <= c.fullCells; ++i) {
        PWIO::WinCellData got;
        PWIO::PWWinCell::Read(s, got);
      }
    });
    EXPECT_EQ(code, kStatusIOValueIndex);
  }
}

TEST_F(SharedCellTest, TableStopsAt32767Entries) {
  pwtest::VectorStream d(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  // One more distinct format than the table can take: Cell(0) to Cell(32766) get entries,
  // Cell(32767) finds the table full.
  constexpr int32_t kCells = 32768;
  for (int32_t i = 0; i < kCells; ++i) PWIO::PWWinCell::Write(d, Cell(i));
  // The last distinct format comes again: it has no entry, so it is written in full again.
  PWIO::PWWinCell::Write(d, Cell(kCells - 1));
  // A full table still serves the entries it has, so this cell goes out in short form with index
  // 7.
  PWIO::PWWinCell::Write(d, Cell(7));
  // The argument picks the table: false is the one filled by writing, true the one filled by
  // reading.
  EXPECT_EQ(PWIO::CellShareTableSize(false), PWIO::kShareTableLimit);
  const Bytes bytes = d.Content();
  PWIO::EmptyCellShareTable();
  pwtest::VectorStream s(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, bytes);
  for (int32_t i = 0; i < kCells + 2; ++i) {
    PWIO::WinCellData got;
    PWIO::PWWinCell::Read(s, got);
    // The two extra cells follow the run: i = 32768 repeats format 32767, and i = 32769 repeats
    // format 7.
    const int32_t expected = i < kCells ? i : i == kCells ? kCells - 1 : 7;
    ASSERT_EQ(got.long7, expected) << i;
    if (i == kCells) {
      EXPECT_EQ(got.shareIndex, -1);
    }
    if (i == kCells + 1) {
      EXPECT_EQ(got.shareIndex, 7);
    }
  }
  // Reading has to stop adding entries at the same limit as writing, or the indexes of the two
  // sides would drift apart.
  EXPECT_EQ(PWIO::CellShareTableSize(true), PWIO::kShareTableLimit);
  EXPECT_EQ(s.GetPosition(), int32_t(bytes.size()));
}

TEST_F(SharedCellTest, AttachedDataLengths) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    size_t tail;  // bytes after the face name
  };
  // The tail is the tag, the length, the data, column, row and the 8-byte value: 24 bytes without
  // data, 27 with three.
  for (const Case& c : {Case{"none", {}, 4 + 4 + 4 + 4 + 8}, Case{"three bytes", {1, 2, 3}, 4 + 4 + 3 + 4 + 4 + 8}}) {
    SCOPED_TRACE(c.name);
    PWIO::WinCellData cell = Cell(1);
    cell.flags |= PWIO::kCellAttachedData;
    cell.dataTag = 0x411;
    cell.data = c.data;
    // The length is a field of its own beside the vector, so the two have to be set together.
    cell.dataLength = int32_t(c.data.size());
    pwtest::VectorStream d(kCommonFile6.Params(1), kCommonFile6.info);
    PWIO::PWWinCell::Write(d, cell);
    pwtest::VectorStream s(kCommonFile6.Params(0), kCommonFile6.info, d.Content());
    PWIO::WinCellData got;
    PWIO::PWWinCell::Read(s, got);
    EXPECT_EQ(got.data, c.data);
    EXPECT_EQ(got.dataTag, 0x411u);
    // A length beyond the bytes left is refused before it is allocated.
    Bytes damaged = d.Content();
    // Stepping back over the tail and then past the 4-byte tag reaches the length: 20 bytes from
    // the end without data, 23 with three bytes.
    const size_t lengthAt = damaged.size() - c.tail + 4;
    // Positive as a signed value, so a test for negative lengths alone would let it through.
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(&damaged[lengthAt], &huge, 4);
    pwtest::VectorStream bad(kCommonFile6.Params(0), kCommonFile6.info, damaged);
    EXPECT_EQ(pwtest::CodeOf([&] { PWIO::PWWinCell::Read(bad, got); }), kStatusIORead);
  }
}

// ---- sheet entries

// Version-5 files are never written by the program: their leg carries an ASCII name.
SheetEntry SampleEntry(const char16_t* name = u"表1") {
  SheetEntry e;
  auto* p = reinterpret_cast<uint8_t*>(&e);
  // Neighbouring bytes differ (3, 10, 17, ...), so a field read a little off its place gives a
  // wrong value. The members with fixed contents are set afterwards, over the pattern.
  for (size_t i = 0; i < sizeof e; ++i) p[i] = uint8_t(i * 7 + 3);
  e.nameLength = 2;
  std::memset(e.name, 0, sizeof e.name);
  // Four bytes are two UTF-16 units, matching nameLength, so the name passed in must have two
  // units.
  std::memcpy(e.name, name, 4);
  // The round trip compares whole entries, so the gap has to hold the value that writing to memory
  // puts there.
  e.reserved130 = int16_t(0xFBFB);  // the gap before the kind flags
  e.headerFooter = 0;
  return e;
}

Bytes EntryBytes(const SheetEntry& e) {
  const auto* p = reinterpret_cast<const uint8_t*>(&e);
  return Bytes(p, p + sizeof e);
}

template <class T>
T At(const Bytes& b, size_t offset) {
  // Copying with memcpy allows any offset, aligned or not; the caller must keep offset + sizeof(T)
  // within the vector.
  T v;
  std::memcpy(&v, &b[offset], sizeof v);
  return v;
}

class SheetEntryTest : public pwtest::TextConversions {};

// Compares the record read from memory with the struct's members, or with raw offsets from 166 on
// where no member is used. A changed offset in either the struct or the reader shows up here.
TEST_F(SheetEntryTest, MemoryFieldsSitAtTheirOffsets) {
  const SheetEntry e = SampleEntry();
  const Bytes memory = EntryBytes(e);
  pwtest::VectorStream s(pwtest::kMemoryImage.Params(0), pwtest::kMemoryImage.info, memory);
  PWIO::SheetEntryData r{};
  PWIO::SheetEntryRecord::Read(s, r);
  EXPECT_EQ(s.GetPosition(), kSheetEntrySize);
  EXPECT_STREQ(r.name.utf8, "表1");
  EXPECT_EQ(r.sheetId, e.sheetId);
  EXPECT_EQ(r.kindFlags, uint32_t(e.sheetFlags));
  EXPECT_EQ(r.size5, e.rowHeight);
  // The record and the struct differ in signedness here, so the cast makes both sides compare as
  // the same unsigned bits.
  EXPECT_EQ(uint32_t(r.linkValue), e.dataLink);
  EXPECT_EQ(r.point7.v, e.scrollOrigin[0]);
  EXPECT_EQ(r.point7.h, e.scrollOrigin[1]);
  EXPECT_EQ(r.value8, e.fontNumber);
  EXPECT_EQ(r.flag9, e.fontSize);
  EXPECT_EQ(r.flag10, e.fontFace);
  EXPECT_EQ(uint8_t(r.byte11), e.reserved156);
  EXPECT_EQ(r.flag12, e.byte157);
  EXPECT_EQ(r.rect13.top, e.ascent);
  EXPECT_EQ(r.rect13.left, e.descent);
  EXPECT_EQ(r.rect13.bottom, e.reserved162);
  EXPECT_EQ(r.rect13.right, e.leading);
  EXPECT_EQ(r.value14, At<int16_t>(memory, 166));
  EXPECT_EQ(r.point15.v, At<int32_t>(memory, 168));
  EXPECT_EQ(r.point15.h, At<int32_t>(memory, 172));
  EXPECT_EQ(r.rect16.top, e.firstSelection[0]);
  EXPECT_EQ(r.rect16.right, e.firstSelection[3]);
  EXPECT_EQ(uint32_t(r.rangeValue), e.sheetData);
  EXPECT_EQ(r.rect18.top, At<int32_t>(memory, 196));
  EXPECT_EQ(r.rect18.right, At<int32_t>(memory, 208));
  EXPECT_EQ(r.value19, At<int16_t>(memory, 212));
  EXPECT_EQ(r.value20, At<int16_t>(memory, 214));
  EXPECT_EQ(r.handleSlot, 0u);
  EXPECT_EQ(r.byte22, At<int8_t>(memory, 220));
  EXPECT_EQ(r.byte23, At<int8_t>(memory, 221));
  EXPECT_EQ(r.value24, At<int16_t>(memory, 222));
  // Memory holds no column positions: each is 80 points from the last.
  for (int i : {0, 1, 256}) EXPECT_EQ(r.columnPositions[i], i * 20480);
}

TEST_F(SheetEntryTest, MemoryThroughFilesAndBack) {
  for (const Image* file : {&pwtest::kCommonFile, &pwtest::kPCFile}) {
    SCOPED_TRACE(file->name);
    SheetEntry e = SampleEntry(file == &pwtest::kPCFile ? u"S1" : u"表1");
    e.headerFooter = 0x12345678;  // never travels
    const Bytes memory = EntryBytes(e);
    SheetEntry expected = e;
    // The slot was filled with 0x12345678 above and has to come back as 0.
    expected.headerFooter = 0;
    // The sheet's data link and range handles name nothing in a file: written as 0.
    expected.dataLink = 0;
    expected.sheetData = 0;
    ConvertFromImage(*file);
    const pwtest::RoundTripResult r =
        pwtest::RoundTrip(memory, *file, pwtest::ByClass<PWIO::SheetEntryRecord>());
    ASSERT_EQ(r.toFile.code, 0);
    ASSERT_EQ(r.back.code, 0);
    EXPECT_EQ(pwtest::DiffBytes(r.back.bytes, EntryBytes(expected)), "");
    if (file == &pwtest::kCommonFile) {
      // The name's UTF-8 and its 0, the id, the gap, the kind flags, then the positions.
      const size_t positions = std::strlen("表1") + 1 + 2 + 1 + 4;
      // The name takes 4 bytes of UTF-8 and a 0, so with id, gap and flags the positions start at
      // 12. Entry 2 is then at byte 20 and holds 40960.
      for (int i : {0, 1, 2, 256})
        EXPECT_EQ(At<int32_t>(r.toFile.bytes, positions + size_t(i) * 4), i * 20480) << i;
    }
  }
}

// A PC version-5 entry has no column positions: loaded, column i starts at i x 20480.
TEST_F(SheetEntryTest, PCFileEntryTakesTheFixedColumnPositions) {
  const Bytes memory = EntryBytes(SampleEntry(u"S1"));
  ConvertFromImage(pwtest::kPCFile);
  const pwtest::Moved pc = pwtest::TranslateStored(memory, pwtest::kMemoryImage, pwtest::kPCFile,
                                                   pwtest::ByClass<PWIO::SheetEntryRecord>());
  ASSERT_EQ(pc.code, 0);
  pwtest::VectorStream s(pwtest::kPCFile.Params(0), pwtest::kPCFile.info, pc.bytes);
  PWIO::SheetEntryData r{};
  PWIO::SheetEntryRecord::Read(s, r);
  // The whole file is consumed, so the positions checked below were computed by the reader and not
  // taken from stored bytes.
  EXPECT_EQ(s.GetPosition(), int32_t(pc.bytes.size()));
  EXPECT_STREQ(r.name.utf8, "S1");
  for (int i : {0, 1, 100, 256}) EXPECT_EQ(r.columnPositions[i], i * 20480) << i;
  // The PC file's name field is 64 bytes wide.
  EXPECT_EQ(pc.bytes[0], 2);
  // Apart from the name field, 128 bytes in memory and 64 in the PC file, the two forms have the
  // same length.
  EXPECT_EQ(pc.bytes.size(), memory.size() - 128 + 64);
}

TEST_F(SheetEntryTest, CutEntriesAnswerReadErrors) {
  const Bytes memory = EntryBytes(SampleEntry());
  for (const Image* file : {&pwtest::kCommonFile, &pwtest::kPCFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(file->name);
    const pwtest::Moved stored = pwtest::TranslateStored(
        memory, pwtest::kMemoryImage, *file, pwtest::ByClass<PWIO::SheetEntryRecord>());
    ASSERT_EQ(stored.code, 0);
    // The cut bytes are read in the file's own form and written to memory, so this exercises the
    // reader of each of the three file kinds.
    EXPECT_EQ(pwtest::CutAtEveryLength(stored.bytes, *file, pwtest::kMemoryImage,
                                       pwtest::ByClass<PWIO::SheetEntryRecord>()),
              std::vector<size_t>{});
  }
}

}  // namespace
