// The grid's layout record of a sheet, and a whole document saved and loaded through the data
// manager's own archive as the sheet callback.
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
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "tests/translate/document_samples.h"
#include "tests/translate/text_conversions.h"
#include "toolbox/pwml.h"
#include "translate/document/document_bytes.h"
#include "translate/streams/io_mem_manager.h"

namespace {

// Answers the data manager's owner calls by passing the sheet operations straight on to the grid.
// The pointer is null until Document's constructor fills it, so none of the forwarding calls may
// come before that.
class Owner : public PWDataMgrOwner {
 public:
  Handle GetDocRecord() override { return nullptr; }
  int GetViewCount() override { return 1; }
  bool HasDataWindow() override { return true; }
  void EnableGridUpdates(bool on) override { grid->EnableUpdate(on ? TRUE : FALSE); }
  void ResetSheets() override { grid->SetSheetCount(1); }
  void AddGridSheet() override { grid->NewSheet(); }
  void SelectGridSheet(int sheet, bool redraw) override {
    grid->SelectSheet(sheet, redraw ? TRUE : FALSE);
  }
  int GetCurrentSheet() override { return grid->GetCurrentSheetIndex(); }
  void SetCurrentSheet(int sheet) override { grid->SelectSheet(sheet, FALSE); }
  void RefreshGrid() override { grid->RefreshGrid(TRUE); }

  PWGridCtl* grid = nullptr;
};

// A document with a data window: its owner, data manager and grid.
struct Document {
  // The three objects refer to one another and are joined in steps: the manager takes the owner's
  // address, the grid takes the manager's, and only once the window has been created do the owner
  // and the manager learn of the grid. The members are declared in that same order, so each
  // address handed on belongs to an object that already exists.
  explicit Document(HWND parent) : mgr(&owner) {
    grid = std::make_unique<PWGridCtl>(&mgr);
    EXPECT_TRUE(grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1));
    owner.grid = grid.get();
    mgr.SetGridCtl(grid.get());
  }
  // The cells are emptied and the sheets' data released while the grid is still alive, because
  // cells hold shares of the grid's fonts and pens. The walk runs from the last sheet to the
  // first, so a release that shortens the manager's sheet list leaves the lower indices as they
  // were.
  ~Document() {
    for (int i = grid->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid.reset();
  }
  CUGGridInfo* Info(int sheet) { return grid->m_GIList[size_t(sheet)]; }
  CPWMem* Mem(int sheet) { return static_cast<CPWGridInfo*>(Info(sheet))->GetMem(); }
  std::vector<uint8_t> Archive() {
    Handle h = pwml_NewHandle(0);
    EXPECT_EQ(mgr.SerializeToHandle(h, 1), kStatusOK);
    // The handle starts at 0 bytes, so its size is asked for after serializing, and the bytes are
    // copied out before it is disposed of.
    std::vector<uint8_t> bytes(*h, *h + pwml_GetHandleSize(h));
    pwml_DisposeHandle(h);
    return bytes;
  }

  Owner owner;
  pwfake::FakeDataMgr mgr;
  std::unique_ptr<PWGridCtl> grid;
};

std::vector<uint8_t> RecordOf(PWGridCtl& grid, int sheet) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_EQ(grid.SerializeSheet(ar, sheet), 1);
  // Close comes before the bytes are read, because an archive buffers its output and the file
  // could otherwise be short.
  ar.Close();
  return std::vector<uint8_t>(file.Data(), file.Data() + file.GetLength());
}

void ReadRecord(PWGridCtl& grid, int sheet, const std::vector<uint8_t>& bytes) {
  CMemFile file;
  file.Write(bytes.data(), UINT(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  EXPECT_EQ(grid.SerializeSheet(ar, sheet), 1);
  ar.Close();
}

// The fields of a record, read back field by field as a reader of the file would.
struct Fields {
  std::u16string name;
  int32_t columns = 0, rows = 0, currentCol = 0, currentRow = 0, left = 0, top = 0;
  int32_t length = 0;
  size_t lengthAt = 0;
  int32_t headingRows = 0, heading1 = 0, heading2 = 0, headingCols = 0, width1 = 0, width2 = 0;
  int32_t changedColumns = 0;
};

// Reads the leading fields and stops at the number of changed columns, without touching what lies
// behind it. A test that needs the end of a record has to take it from the raw bytes.
Fields Parse(const std::vector<uint8_t>& bytes) {
  CMemFile file;
  file.Write(bytes.data(), UINT(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  Fields f;
  f.name = ar.ReadCountedU16String();
  ar >> f.columns >> f.rows >> f.currentCol >> f.currentRow >> f.left >> f.top;
  // The name's own bytes, as an archive writes it alone, and six numbers.
  CMemFile nameFile;
  CArchive nameAr(&nameFile, CArchive::store);
  nameAr.WriteCountedString(QStringView(f.name));
  nameAr.Close();
  // The name has no fixed size, hence the measured byte count. The six numbers take 4 bytes each,
  // so with a name of 12 bytes the length field would start at byte 36.
  f.lengthAt = size_t(nameFile.GetLength()) + 24;
  ar >> f.length >> f.headingRows >> f.heading1 >> f.heading2 >> f.headingCols >> f.width1 >>
      f.width2 >> f.changedColumns;
  ar.Close();
  return f;
}

class SheetRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    parent_ = pwmessages::CreateNativeWindow(ws);
    // Message boxes are answered with IDOK at once, as nobody is there to close them; the previous
    // hook is kept for TearDown to put back.
    previousHook_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
  }
  void TearDown() override {
    // Documents are locals of the test bodies, so they are gone before their parent window is
    // destroyed here. The queue is reset afterwards, which also clears whatever the destruction
    // may have posted.
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    pwui::SetMessageBoxHook(previousHook_);
    DisposeIntlDataMgr();
  }

  HWND parent_ = 0;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(SheetRecordTest, AFreshSheetWritesItsSizesAndNoChangedColumnsOrRows) {
  Document doc(parent_);
  CUGGridInfo* gi = doc.Info(0);
  const std::vector<uint8_t> bytes = RecordOf(*doc.grid, 0);
  const Fields f = Parse(bytes);
  std::u16string name;
  doc.grid->GetSheetName(0, &name);
  EXPECT_EQ(f.name, name);
  EXPECT_EQ(f.columns, gi->m_numberCols);
  EXPECT_EQ(f.rows, gi->m_numberRows);
  // The record counts the current cell from 1 and the grid from 0, so column 0 is written as 1.
  EXPECT_EQ(f.currentCol, gi->m_currentCol + 1);
  EXPECT_EQ(f.currentRow, gi->m_currentRow + 1);
  EXPECT_EQ(f.length, int32_t(bytes.size() - f.lengthAt))
      << "the length runs from its own first byte to the end of the record";
  EXPECT_EQ(f.headingRows, 1);
  EXPECT_EQ(f.heading1, gi->m_topHdgHeight);
  EXPECT_EQ(f.heading2, 0);
  EXPECT_EQ(f.width1, gi->m_sideHdgWidth);
  EXPECT_EQ(f.changedColumns, 0);
  // Default row height and no changed rows close the record.
  ASSERT_GE(bytes.size(), 8u);
  // With a row count of 0 nothing follows it, so the last 8 bytes are the default height and then
  // that count. A sheet with changed rows would not allow these fixed offsets.
  EXPECT_EQ(int32_t(pwbytes::GetU32LE(&bytes[bytes.size() - 8])), gi->m_defRowHeight);
  EXPECT_EQ(pwbytes::GetU32LE(&bytes[bytes.size() - 4]), 0u);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_EQ(doc.grid->SerializeSheet(ar, 5), 0) << "a sheet the grid does not have";
  ar.Close();
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(SheetRecordTest, ChangedColumnsRowsAndHeadingsRoundTripIntoASheetThatIsNotCurrent) {
  // Declared outside the block so that the bytes outlive the source document, which is destroyed
  // before the target is made. Nothing but the record can then carry the values across.
  std::vector<uint8_t> bytes;
  int32_t length = 0;
  {
    Document from(parent_);
    ASSERT_EQ(from.grid->NewSheet(), 1);
    from.grid->SelectSheet(1, FALSE);
    ASSERT_EQ(from.grid->SetSheetData(1, 2, u"売上", FALSE), 0);
    from.grid->SetColWidth(3, 150);
    from.grid->SetRowHeight(5, 44);
    from.grid->SetTH_Height(30);
    // Column 4 keeps its width and gets only a text colour in its default cell, which is enough to
    // have it written as a changed column beside column 3.
    PWWinCell* def = nullptr;
    ASSERT_EQ(from.grid->GetColumnDefaultCell(1, 4, &def), 0);
    def->SetTextColor(ColorRefToCellColor(0x00112233));
    bytes = RecordOf(*from.grid, 1);
    const Fields f = Parse(bytes);
    EXPECT_EQ(f.name, u"売上");
    EXPECT_EQ(f.heading1, 30);
    EXPECT_EQ(f.changedColumns, 2) << "the wider column and the coloured one";
    length = f.length;
  }
  EXPECT_EQ(length, int32_t(bytes.size() - Parse(bytes).lengthAt));

  Document to(parent_);
  ASSERT_EQ(to.grid->NewSheet(), 1);
  to.grid->SelectSheet(0, FALSE);
  const int32_t topBefore = to.Info(0)->m_topRow;
  ReadRecord(*to.grid, 1, bytes);
  EXPECT_EQ(to.grid->GetCurrentSheetIndex(), 0) << "the former current sheet stays current";
  EXPECT_EQ(to.Info(0)->m_topRow, topBefore);
  EXPECT_EQ(to.grid->IsReady(), 1);
  std::u16string name;
  to.grid->GetSheetName(1, &name);
  EXPECT_EQ(name, u"売上");
  CUGGridInfo* gi = to.Info(1);
  EXPECT_EQ(gi->m_colInfo[3].width, 150);
  EXPECT_EQ(gi->RowHeight(5), 44);
  EXPECT_EQ(gi->RowHeight(6), gi->m_defRowHeight);
  EXPECT_EQ(gi->m_topHdgHeight, 30);
  PWWinCell* def = nullptr;
  ASSERT_EQ(to.grid->GetColumnDefaultCell(1, 4, &def), 0);
  EXPECT_EQ(def->CUGCell::GetTextColor() & 0xFFFFFF, 0x112233u);
  // Written again, the sheet gives the same record.
  EXPECT_EQ(RecordOf(*to.grid, 1), bytes);
}

// The current cell a record was written with is the sheet's current cell after reading it, in
// the current sheet and in another, so that the sheet writes the record it was read from; a
// cell beyond the sheet's counts is taken back inside.
TEST_F(SheetRecordTest, TheCurrentCellComesBackWithItsSheet) {
  struct Case {
    const char* name;
    int sheet;
    int col;
    int32_t row;
  };
  const Case cases[] = {{"the current sheet", 0, 3, 4}, {"another sheet", 1, 2, 6}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    {
      Document from(parent_);
      ASSERT_EQ(from.grid->NewSheet(), 1);
      from.grid->SelectSheet(c.sheet, FALSE);
      ASSERT_EQ(from.grid->GotoCell(c.col, c.row), UG_SUCCESS) << c.name;
      // Sheet 0 is made current again before the record is written, so in the second case the
      // current cell has to come from the sheet's own information. There cell (2, 6) is stored as
      // 3 and 7.
      from.grid->SelectSheet(0, FALSE);
      bytes = RecordOf(*from.grid, c.sheet);
      EXPECT_EQ(Parse(bytes).currentCol, c.col + 1) << c.name;
      EXPECT_EQ(Parse(bytes).currentRow, c.row + 1) << c.name;
    }
    Document to(parent_);
    ASSERT_EQ(to.grid->NewSheet(), 1);
    to.grid->SelectSheet(0, FALSE);
    ReadRecord(*to.grid, c.sheet, bytes);
    EXPECT_EQ(to.grid->GetCurrentSheetIndex(), 0) << c.name;
    EXPECT_EQ(to.Info(c.sheet)->m_currentCol, c.col) << c.name;
    EXPECT_EQ(to.Info(c.sheet)->m_currentRow, c.row) << c.name;
    EXPECT_EQ(RecordOf(*to.grid, c.sheet), bytes) << c.name;
  }
  Document doc(parent_);
  std::vector<uint8_t> bytes = RecordOf(*doc.grid, 0);
  const Fields f = Parse(bytes);
  // Counting back from the length field in steps of 4 bytes, the top row is at -4, the left column
  // at -8, the current row at -12 and the current column at -16.
  const size_t at = f.lengthAt - 16;  // the current cell, before the view's corner
  // Counted from 1, this value stands for column index f.columns + 39, and it must come back as
  // the last column, f.columns - 1.
  pwbytes::PutU32LE(&bytes[at], uint32_t(f.columns + 40));
  // A stored 0 would mean row -1, and it must come back as row 0.
  pwbytes::PutU32LE(&bytes[at + 4], 0);
  ReadRecord(*doc.grid, 0, bytes);
  EXPECT_EQ(doc.Info(0)->m_currentCol, f.columns - 1);
  EXPECT_EQ(doc.Info(0)->m_currentRow, 0);
}

TEST_F(SheetRecordTest, ACutRecordThrowsTheArchivesEndOfFileAndLeavesTheGridReadyOnItsFormerSheet) {
  Document from(parent_);
  from.grid->SetColWidth(2, 99);
  from.grid->SetRowHeight(4, 40);
  const std::vector<uint8_t> whole = RecordOf(*from.grid, 0);
  // Read into the current sheet and into one that is not: every cut throws, and the grid is
  // ready again on the sheet that was current, where it was scrolled.
  for (const int target : {0, 1}) {
    // One document serves all the cuts for a target, so each failed read starts from the state the
    // previous one left. Damage would add up and show in a later pass.
    Document to(parent_);
    ASSERT_EQ(to.grid->NewSheet(), 1);
    to.grid->SelectSheet(0, FALSE);
    to.grid->SetTopRow(7);
    to.grid->SetLeftCol(3);
    const int32_t top = to.Info(0)->m_topRow, left = to.Info(0)->m_leftCol;
    // The cuts go from 0 bytes to one short of the whole; the complete record is left out because
    // it would load without throwing.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "sheet " << target << ", " << cut << " bytes");
      CMemFile file;
      if (cut) file.Write(whole.data(), UINT(cut));
      file.SeekToBegin();
      CArchive ar(&file, CArchive::load);
      EXPECT_THROW(to.grid->SerializeSheet(ar, target), CArchiveException);
      EXPECT_EQ(to.grid->IsReady(), 1);
      EXPECT_EQ(to.grid->GetCurrentSheetIndex(), 0);
      EXPECT_EQ(to.Info(0)->m_topRow, top);
      EXPECT_EQ(to.Info(0)->m_leftCol, left);
    }
  }
}

// ---- whole documents

class SheetCallbackDocumentTest : public SheetRecordTest {
 protected:
  void SetUp() override {
    SheetRecordTest::SetUp();
    conversions_.SetUp();
  }
  void TearDown() override {
    PWIO::IOMemManager().DisposeAll();
    conversions_.TearDown();
    SheetRecordTest::TearDown();
  }

 private:
  // TextConversions is itself a test fixture that needs a TestBody; the empty one allows an object
  // of it to be a member. The test runner does not drive that object, so the outer fixture calls
  // its SetUp and TearDown by hand.
  struct Conversions : pwtest::TextConversions {
    void TestBody() override {}
  } conversions_;
};

TEST_F(SheetCallbackDocumentTest, TwoSheetsSavedAsVersion700And600ThroughTheDataManagerLoadBack) {
  for (const bool as600 : {false, true}) {
    SCOPED_TRACE(as600 ? "version 600" : "version 700");
    Document from(parent_);
    ASSERT_EQ(from.grid->NewSheet(), 1);
    from.grid->SelectSheet(0, FALSE);
    // GetGridCell works on the selected sheet, so the cells are filled right after each
    // SelectSheet.
    from.grid->GetGridCell(2, 3)->SetEntryText(u"二 三");
    from.grid->GetGridCell(1, 1)->SetEntryText(u"1.25");
    from.grid->SetColWidth(2, 120);
    from.grid->SelectSheet(1, FALSE);
    from.grid->GetGridCell(4, 6)->SetEntryText(u"-7");
    from.grid->SetRowHeight(6, 40);
    const std::vector<uint8_t> archive = from.Archive();

    // The sample supplies the document itself, while the sheets come from the grid through the
    // callback bound to from.mgr. On loading, the callback bound to to.mgr puts them into the
    // other grid.
    Handle source = pwtest::document::SampleDocument();
    PWIO::KeptDocumentBytes kept;
    std::vector<uint8_t> file;
    ASSERT_EQ(PWIO::SaveDocumentBytes(source, as600, PWIO::SheetDataCallback(&from.mgr), kept, file),
              0);

    Document to(parent_);
    PWIO::DocumentBytesResult loaded = PWIO::LoadDocumentBytes(file, PWIO::SheetDataCallback(&to.mgr));
    ASSERT_EQ(loaded.status, 0);
    // NewSheet was not called on the target, so its second sheet has to come out of the file.
    ASSERT_EQ(to.grid->GetSheetCount(), 2);
    ASSERT_NE(to.Mem(0)->StoredCell(2, 3), nullptr);
    EXPECT_EQ(std::u16string(to.Mem(0)->StoredCell(2, 3)->GetText()), u"二 三");
    ASSERT_NE(to.Mem(1)->StoredCell(4, 6), nullptr);
    EXPECT_EQ(to.Mem(1)->StoredCell(4, 6)->GetNumber(), -7);
    EXPECT_EQ(to.Info(0)->m_colInfo[2].width, 120);
    EXPECT_EQ(to.Info(1)->RowHeight(6), 40);
    EXPECT_EQ(to.Archive(), archive) << "the loaded sheets archive as the saved ones did";
    PWIO::IOMemManager().DisposeAll();
    pwtest::document::DisposeSamples();
  }
}

}  // namespace
