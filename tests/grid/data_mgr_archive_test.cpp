// The data-sheet archive of the data manager over the grid of a data window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/intl_data_mgr.h"
#include "data/data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/file/memfile.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "toolbox/pwml.h"

namespace {

// A document as the archive sees it: its views and whether it has a data window, over a grid.
class TestOwner : public PWDataMgrOwner {
 public:
  Handle GetDocRecord() override { return nullptr; }
  int GetViewCount() override { return views; }
  bool HasDataWindow() override { return dataWindow; }
  // The grid pointer is null until the document has made its grid window, so each call that
  // forwards to the grid tests it first.
  void EnableGridUpdates(bool on) override {
    if (grid) grid->EnableUpdate(on ? TRUE : FALSE);
  }
  // Leaves one sheet, not none. A single AddGridSheet after it therefore gives a document of two
  // sheets.
  void ResetSheets() override {
    if (grid) grid->SetSheetCount(1);
  }
  void AddGridSheet() override {
    if (grid) grid->NewSheet();
  }
  void SelectGridSheet(int sheet, bool redraw) override {
    if (grid) grid->SelectSheet(sheet, redraw ? TRUE : FALSE);
  }
  int GetCurrentSheet() override { return grid ? grid->GetCurrentSheetIndex() : 0; }
  void SetCurrentSheet(int sheet) override {
    if (grid) grid->SelectSheet(sheet, FALSE);
  }
  void RefreshGrid() override {
    if (grid) grid->RefreshGrid(TRUE);
  }

  int views = 1;
  bool dataWindow = false;
  PWGridCtl* grid = nullptr;
};

// One document: its owner, data manager and grid.
struct Document {
  // The order matters: the view count is set before anything can ask for it, the grid is built on
  // the manager, and owner and manager learn of the grid only once its window exists.
  explicit Document(HWND parent, int views = 1) : mgr(&owner) {
    owner.views = views;
    grid = std::make_unique<PWGridCtl>(&mgr);
    EXPECT_TRUE(grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1));
    owner.grid = grid.get();
    mgr.SetGridCtl(grid.get());
  }
  // Each sheet's cells are emptied and its data released while the grid still stands, from the
  // last sheet to the first. The grid then goes before the manager and owner, which it was built
  // on.
  ~Document() {
    for (int i = grid->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid.reset();
  }
  // The cell store of one sheet, for looking at cells without selecting the sheet. The index
  // counts from 0 and must name an existing sheet.
  CPWMem* Mem(int sheet) {
    return static_cast<CPWGridInfo*>(grid->m_GIList[size_t(sheet)])->GetMem();
  }

  // Declared in the order of dependence: the manager is constructed with the owner's address and
  // the grid with the manager's.
  TestOwner owner;
  pwfake::FakeDataMgr mgr;
  std::unique_ptr<PWGridCtl> grid;
};

// Copies the block out, so the result stays valid after the handle is disposed or stored into
// again.
std::vector<uint8_t> Bytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + pwml_GetHandleSize(h));
}

// The caller disposes the handle. Empty input skips the copy, because data() of an empty vector
// may be null.
Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = pwml_NewHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// FNV-1a, so that a fixed archive is checked against its bytes without storing them all here.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  // The byte goes in before the multiplication, which is what makes this the 1a variant. The
  // unsigned product wraps modulo 2^64, and empty input gives the starting value.
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Bytes written by a storing archive.
class Writer {
 public:
  Writer() : ar_(&file_, CArchive::store) {}
  CArchive& ar() { return ar_; }
  // The archive buffers what it is given, so it must be closed before the file's bytes are
  // complete. Nothing can be written through ar() afterwards.
  std::vector<uint8_t> Done() {
    ar_.Close();
    return std::vector<uint8_t>(file_.Data(), file_.Data() + file_.GetLength());
  }

 private:
  // The file is declared before the archive, so it exists when the archive is attached to it and
  // outlives it on destruction.
  CMemFile file_;
  CArchive ar_;
};

class DataMgrArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    // The manager is shared by the process. Dropping it here and in TearDown keeps a decimal
    // separator changed by one test from reaching the next.
    DisposeIntlDataMgr();
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    parent_ = pwmessages::CreateNativeWindow(ws);
    // Records the text of each message box and answers OK, so a read that warns does not wait for
    // a user. The hook captures the fixture, so TearDown must put the previous one back.
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdU16String());
      return IDOK;
    });
  }
  void TearDown() override {
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    pwui::SetMessageBoxHook(previousHook_);
    DisposeIntlDataMgr();
  }
  // The record a cell writes.
  static std::vector<uint8_t> CellRecordBytes(PWWinCell* cell) {
    // A separate archive holds just this cell, so the bytes can be appended to a stream built by
    // hand.
    Writer w;
    cell->Serialize(w.ar());
    return w.Done();
  }

  HWND parent_ = 0;
  std::vector<std::u16string> boxes_;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(DataMgrArchiveTest, AnEmptySheetWithoutADataWindowAgainstHandBuiltBytes) {
  Document doc(parent_, 2);
  Handle h = pwml_NewHandle(0);
  // The second argument chooses the direction: 1 stores the document into the handle, 0 reads the
  // handle into the document.
  ASSERT_EQ(doc.mgr.SerializeToHandle(h, 1), kStatusOK);

  PWWinCell* def = nullptr;
  // Asked for before the expected bytes are built, because the archive is to hold this cell's
  // record even though the sheet has no rows or columns.
  ASSERT_EQ(doc.grid->GetColumnDefaultCell(0, 0, &def), 0);
  Writer w;
  w.ar() << int32_t(1) << int32_t(2) << int32_t(0) << int32_t(1);  // sheets, views, index, sources
  w.ar() << int32_t(1) << int32_t(0) << int32_t(0);                // id, rows, columns
  // A point is a column and then a row, and row -1 stands for the default cell of the column. The
  // count takes 2 bytes, so the part before the record is 7 * 4 + 2 + 2 * 4 = 38 bytes.
  w.ar() << WORD(1) << int32_t(0) << int32_t(-1);                  // one point: (0, -1)
  std::vector<uint8_t> expected = w.Done();
  const std::vector<uint8_t> record = CellRecordBytes(def);
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(Bytes(h), expected);
  pwml_DisposeHandle(h);
}

TEST_F(DataMgrArchiveTest, TwoSheetsRoundTripIntoAnotherDocument) {
  Handle h = pwml_NewHandle(0);
  {
    // The source document lives in its own scope and is gone before the read, so what the second
    // document shows can come only from the handle.
    Document from(parent_, 2);
    from.owner.dataWindow = true;
    ASSERT_EQ(from.grid->NewSheet(), 1);
    from.grid->SelectSheet(0, FALSE);
    // GetGridCell works on the current sheet, which is why a SelectSheet comes before each group
    // of cells. The last one selected, sheet 1, is also the current sheet the reader must restore.
    from.grid->GetGridCell(2, 3)->SetEntryText(u"two three");
    from.grid->GetGridCell(1, 1)->SetEntryText(u"1.25");
    from.grid->SelectSheet(1, FALSE);
    from.grid->GetGridCell(4, 6)->SetEntryText(u"-7");
    PWWinCell* def = nullptr;
    ASSERT_EQ(from.grid->GetColumnDefaultCell(1, 4, &def), 0);
    def->SetTextColor(ColorRefToCellColor(0x00224466));
    ASSERT_EQ(from.mgr.SerializeToHandle(h, 1), kStatusOK);
  }
  Document to(parent_, 1);
  to.owner.dataWindow = true;
  ASSERT_EQ(to.mgr.SerializeToHandle(h, 0), kStatusOK) << "a count of views that differs is read";
  ASSERT_EQ(to.grid->GetSheetCount(), 2);
  EXPECT_EQ(to.grid->GetCurrentSheetIndex(), 1);
  // StoredCell gives null for a place that holds no cell. That lets the check of (2, 3) on sheet 1
  // below show that the cells of sheet 0 did not spill over.
  const PWWinCell* text = to.Mem(0)->StoredCell(2, 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text->GetText()), u"two three");
  ASSERT_NE(to.Mem(0)->StoredCell(1, 1), nullptr);
  // The entry text "1.25" was taken as a number when it was set, so the value is compared and not
  // the text.
  EXPECT_EQ(to.Mem(0)->StoredCell(1, 1)->GetNumber(), 1.25);
  ASSERT_NE(to.Mem(1)->StoredCell(4, 6), nullptr);
  EXPECT_EQ(to.Mem(1)->StoredCell(4, 6)->GetNumber(), -7);
  EXPECT_EQ(to.Mem(1)->StoredCell(2, 3), nullptr);
  PWWinCell* def = nullptr;
  ASSERT_EQ(to.grid->GetColumnDefaultCell(1, 4, &def), 0);
  // The qualified name reaches the base class's getter, which returns the colour as one number.
  // The mask keeps its three colour bytes.
  EXPECT_EQ(def->CUGCell::GetTextColor() & 0xFFFFFF, 0x224466u);
  pwml_DisposeHandle(h);
}

TEST_F(DataMgrArchiveTest, RecordsPastTheMaximaAreReadAndDropped) {
  std::vector<uint8_t> cellA, cellB, cellC;
  {
    Document scratch(parent_);
    PWWinCell* a = scratch.grid->GetGridCell(1, 1);
    a->SetEntryText(u"kept");
    cellA = CellRecordBytes(a);
    // Made at (2, 2) but listed in the stream at column 299, past the 255 columns the reader
    // keeps.
    PWWinCell* b = scratch.grid->GetGridCell(2, 2);
    b->SetEntryText(u"dropped");
    cellB = CellRecordBytes(b);
    PWWinCell* c = scratch.grid->GetGridCell(3, 3);
    c->SetEntryText(u"next");
    cellC = CellRecordBytes(c);
  }
  Writer w;
  // The count of sheets comes once, at the head of the stream. Views, index and sources are
  // repeated for each sheet, so the second writer starts with those three.
  w.ar() << int32_t(2);
  w.ar() << int32_t(1) << int32_t(0) << int32_t(1);  // views, index, sources
  w.ar() << int32_t(1) << int32_t(3) << int32_t(300);
  // Two points, (1, 1) and (299, 2), with column before row. Their cell records follow the whole
  // list in the same order.
  w.ar() << WORD(2) << int32_t(1) << int32_t(1) << int32_t(299) << int32_t(2);
  std::vector<uint8_t> bytes = w.Done();
  bytes.insert(bytes.end(), cellA.begin(), cellA.end());
  // The record of the dropped cell still has to be read to its end, because the second sheet
  // starts at the byte after it.
  bytes.insert(bytes.end(), cellB.begin(), cellB.end());
  Writer w2;
  w2.ar() << int32_t(1) << int32_t(1) << int32_t(1);
  w2.ar() << int32_t(1) << int32_t(4) << int32_t(4);
  w2.ar() << WORD(1) << int32_t(3) << int32_t(3);
  std::vector<uint8_t> second = w2.Done();
  bytes.insert(bytes.end(), second.begin(), second.end());
  bytes.insert(bytes.end(), cellC.begin(), cellC.end());

  Document to(parent_);
  // Starting from 10 columns shows that the 255 found later was set by the read: the 300 of the
  // stream, cut to the maximum.
  to.grid->SetNumberCols(10, FALSE);
  Handle h = HandleOf(bytes);
  // Forgets boxes from the set-up, so the single one expected below belongs to the read.
  boxes_.clear();
  ASSERT_EQ(to.mgr.SerializeToHandle(h, 0), kStatusOK);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].substr(0, 5), u"データ数が");
  EXPECT_EQ(to.grid->GetSheetColumnCount(0), 255);
  ASSERT_NE(to.Mem(0)->StoredCell(1, 1), nullptr);
  EXPECT_EQ(std::u16string(to.Mem(0)->StoredCell(1, 1)->GetText()), u"kept");
  ASSERT_EQ(to.grid->GetSheetCount(), 2);
  ASSERT_NE(to.Mem(1)->StoredCell(3, 3), nullptr);
  // This text arrives intact only if the reader stood at the right byte after the dropped record.
  EXPECT_EQ(std::u16string(to.Mem(1)->StoredCell(3, 3)->GetText()), u"next");
  pwml_DisposeHandle(h);
}

TEST_F(DataMgrArchiveTest, ForeignCountsAreRefusedWithNothingChanged) {
  // One document serves all the cases, so a change left behind by one refused stream would also
  // show in the next.
  Document to(parent_);
  to.grid->GetGridCell(2, 2)->SetEntryText(u"here");
  const auto stream = [](int32_t sheets, int32_t sources, DWORD points) {
    Writer w;
    w.ar() << sheets << int32_t(1) << int32_t(0) << sources;
    // With another count of sources the stream ends after its four leading numbers, so the refusal
    // has to come from the count itself.
    if (sources == 1) {
      w.ar() << int32_t(1) << int32_t(1) << int32_t(1);
      // WriteCount stores a count below 0xFFFF as 2 bytes, and a larger one as 0xFFFF followed by
      // 4 bytes. The count 0x7FFFFFFF is thus well formed, but just one point follows it.
      w.ar().WriteCount(points);
      w.ar() << int32_t(2) << int32_t(2);
    }
    return w.Done();
  };
  const std::vector<uint8_t> cases[] = {stream(65, 1, 1), stream(-1, 1, 1), stream(1, -1, 1),
                                        stream(1, 2, 1), stream(1, 1, 0x7FFFFFFF)};
  for (const std::vector<uint8_t>& bytes : cases) {
    Handle h = HandleOf(bytes);
    EXPECT_THROW(to.mgr.SerializeToHandle(h, 0), CArchiveException);
    EXPECT_EQ(to.grid->GetSheetCount(), 1);
    // The stream's one point is also (2, 2), so a read that began before refusing could disturb
    // this very cell.
    ASSERT_NE(to.Mem(0)->StoredCell(2, 2), nullptr);
    EXPECT_EQ(std::u16string(to.Mem(0)->StoredCell(2, 2)->GetText()), u"here");
    pwml_DisposeHandle(h);
  }
}

// A sheet of plain numbers as a large data sheet holds them, with a locale whose decimal
// separator is a comma, against the bytes the archive has always stored for it.
TEST_F(DataMgrArchiveTest, ASheetOfNumbersKeepsItsBytes) {
  // Both passes store into this handle. The second finds it full, and the equal size shows that
  // storing replaces the old content.
  Handle h = pwml_NewHandle(0);
  for (const char16_t* separator : {u".", u","}) {
    SCOPED_TRACE(std::string(separator[0] == u'.' ? "point" : "comma"));
    auto* intl = static_cast<WinInternationalDataMgr*>(GetIntlDataMgr());
    // Two characters are copied: the separator and its terminating zero.
    std::char_traits<char16_t>::copy(intl->MutableLocaleRecord().decimalSep, separator, 2);
    Document doc(parent_);
    for (int row = 1; row <= 300; ++row)
      for (int col = 1; col <= 10; ++col) {
        // The cells go straight into the store, without passing through the grid's entry of text.
        PWWinCell* cell = doc.Mem(0)->FindOrMakeCell(col, row);
        cell->SetDataType(UGCELLDATA_NUMBER);
        // Mixes signs, sizes and fractions that have no exact binary form. Row 1, column 1 gives
        // 0.5 + 1 + 0.0000001 - 1234.0625 = -1232.5624999, while row 7, column 3 gives 3.5 + 3 =
        // 6.5.
        cell->SetNumber(row * 0.5 + col + (row % 7) * 1e-7 - (col % 3) * 1234.0625);
      }
    ASSERT_EQ(doc.mgr.SerializeToHandle(h, 1), kStatusOK);
    const std::vector<uint8_t> stored = Bytes(h);
    const bool point = separator[0] == u'.';
    EXPECT_EQ(stored.size(), 550130u);
    // The separator reaches the stored bytes: the size is the same for both, but each has its own
    // fingerprint.
    EXPECT_EQ(Fingerprint(stored), point ? 15424648187115241437u : 10105867433906161135u);
  }
  pwml_DisposeHandle(h);
}

// Two sheets holding every kind of cell, their formats, fonts, borders, colours, labels, an
// attached block and column defaults.
void FillVaried(Document& doc) {
  // An ASSERT in a helper returns from the helper alone, which must be void for it. The calling
  // test runs on.
  ASSERT_EQ(doc.grid->NewSheet(), 1);
  for (int sheet = 0; sheet < 2; ++sheet) {
    doc.grid->SelectSheet(sheet, FALSE);
    for (int row = 1; row <= 40; ++row)
      for (int col = 1; col <= 6; ++col) {
        PWWinCell* cell = doc.grid->GetGridCell(col, row);
        // Sheet 1 adds 1000 for each column, so the two sheets differ. Row 1, column 1 holds 0.37
        // on sheet 0 and 1000.37 on sheet 1; row 1, column 2 of sheet 0 holds -12.5.
        const double v = row * (col % 2 ? 0.37 : -12.5) + col * 1000 * sheet;
        switch ((row + col) % 7) {
          case 0: cell->SetEntryText(u"text of a cell"); break;
          // Falls through to be a number as well, with its decimals set first. Row 3, column 5 has
          // the sum 8, remainder 1, and gets 3 decimals.
          case 1: cell->SetDecimals(int16_t(row % 5)); [[fallthrough]];
          case 2:
            cell->SetValueKind(kCellKindNumber);
            cell->SetNumber(v);
            break;
          case 3:
            cell->SetValueKind(kCellKindCurrency);
            cell->SetNumber(v);
            break;
          case 4: cell->SetEntryText(u"2024/03/15"); break;
          case 5:
            cell->SetEntryText(u"12.5");
            cell->SetFontName(u"MS Gothic");
            cell->SetFontSize(int16_t(9 + row % 4));
            cell->SetBorders(int32_t(0xF));
            cell->SetBackColor(ColorRefToCellColor(0x00336699));
            break;
          default:
            cell->SetEntryText(u"=");
            cell->SetLabelText(u"label");
            cell->SetTextColor(ColorRefToCellColor(0x00102030));
            break;
        }
      }
    Handle block = pwml_NewHandle(5);
    // The length is given, so the literal's terminating zero is left out.
    std::memcpy(*block, "\x01\x02\x03\x04\x05", 5);
    doc.grid->GetGridCell(1, 1)->SetAttachedHandle(block, true);
    PWWinCell* def = nullptr;
    ASSERT_EQ(doc.grid->GetColumnDefaultCell(sheet, 3, &def), 0);
    def->SetDecimals(2);
    def->SetTextColor(ColorRefToCellColor(0x00224466));
  }
  // The current sheet is part of the archive, so it has to be fixed for the bytes to be
  // repeatable.
  doc.grid->SelectSheet(0, FALSE);
}

// The fields of a cell that a round trip keeps. A bordered cell read takes pens of the grid, so
// whether it holds pens is left out.
std::u16string CellSummary(const PWWinCell* cell) {
  // A missing cell, a null text ("-") and an empty text must all read differently, or a loss
  // between them would go unseen.
  if (!cell) return u"none";
  const auto text = [](const char16_t* t) { return t ? std::u16string(t) : std::u16string(u"-"); };
  CellColor text_color, back_color;
  cell->GetTextColor(text_color);
  cell->GetBackColor(back_color);
  // to_string prints a double with six decimals, so numbers are compared to that precision. A cell
  // without a block gives -1, which an empty block of size 0 does not.
  const std::string numbers =
      std::to_string(cell->GetNumber()) + " " +
      std::to_string(cell->GetFlags() & ~UGCELL_BORDER_SET) + " " +
      std::to_string(cell->GetValueKind()) + " " + std::to_string(cell->GetNumberFormat()) + " " +
      std::to_string(cell->GetDecimals()) + " " + std::to_string(cell->GetBorders()) + " " +
      std::to_string(cell->GetFontSize()) + " " + std::to_string(cell->GetFontStyle()) + " " +
      std::to_string(CellColorToColorRef(text_color)) + " " +
      std::to_string(CellColorToColorRef(back_color)) + " " +
      std::to_string(cell->GetAttachedHandle() ? pwml_GetHandleSize(cell->GetAttachedHandle())
                                               : -1);
  // The digits, signs and spaces are ASCII, so widening them one by one keeps them correct.
  return text(cell->GetText()) + u"|" + text(cell->GetLabelText()) + u"|" +
         text(cell->GetFontName()) + u"|" + std::u16string(numbers.begin(), numbers.end());
}

TEST_F(DataMgrArchiveTest, AVariedStoreKeepsItsBytesAndRoundTrips) {
  Handle h = pwml_NewHandle(0);
  std::vector<std::u16string> before;
  {
    Document from(parent_);
    FillVaried(from);
    ASSERT_EQ(from.mgr.SerializeToHandle(h, 1), kStatusOK);
    // Rows 0 to 41 and columns 0 to 8 reach beyond the filled 1 to 40 and 1 to 6, so a cell that
    // appears outside the filled area is noticed too.
    for (int sheet = 0; sheet < 2; ++sheet)
      for (int row = 0; row <= 41; ++row)
        for (int col = 0; col <= 8; ++col)
          before.push_back(CellSummary(from.Mem(sheet)->StoredCell(col, row)));
  }
  const std::vector<uint8_t> stored = Bytes(h);
  // The bytes of this store as the archive has always written them.
  EXPECT_EQ(stored.size(), 89202u);
  EXPECT_EQ(Fingerprint(stored), 4932774607063630368u);

  Document to(parent_);
  ASSERT_EQ(to.mgr.SerializeToHandle(h, 0), kStatusOK);
  // Runs through the summaries in the nesting order that collected them: sheet, row, column. A
  // change to one set of loops needs the same change in the other.
  size_t i = 0;
  for (int sheet = 0; sheet < 2; ++sheet)
    for (int row = 0; row <= 41; ++row)
      for (int col = 0; col <= 8; ++col, ++i)
        EXPECT_EQ(CellSummary(to.Mem(sheet)->StoredCell(col, row)), before[i])
            << "sheet " << sheet << " column " << col << " row " << row;
  Handle again = pwml_NewHandle(0);
  ASSERT_EQ(to.mgr.SerializeToHandle(again, 1), kStatusOK);
  const std::vector<uint8_t> restored = Bytes(again);
  EXPECT_EQ(restored.size(), 89202u);
  // The size is that of the first archive but the bytes are not, so the second is held against a
  // fingerprint of its own.
  EXPECT_EQ(Fingerprint(restored), 11884737039273673760u)
      << "what was read stores as it always did";
  pwml_DisposeHandle(again);
  pwml_DisposeHandle(h);
}

}  // namespace
