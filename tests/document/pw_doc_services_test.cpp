#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "document/pw_doc.h"
#include "document/serial_mem_file.h"
#include "document/undo_mgr.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "toolbox/memory.h"

namespace {

// An item that is only a number. Its record is a pattern in which byte i holds 0xA0 + i, so a test
// can tell copied bytes from untouched ones; the last one, 0xA0 + 39 = 199, still fits a byte.
class NumberedItem : public CPWCntrItem {
 public:
  explicit NumberedItem(int16_t n) : number(n) {}
  void Place(GrafPtr, int16_t, Handle, int16_t) override {}
  void AttachToPortWindow(GrafPtr) override {}
  void GetRecord(uint8_t record[kOleObjItemSize]) override {
    for (int i = 0; i < kOleObjItemSize; ++i) record[i] = uint8_t(0xA0 + i);
    // Written after the pattern, which would otherwise cover the number.
    pwbytes::PutU16LE(record + kOleObjItemNumber, uint16_t(number));
  }
  int16_t number;
};

// Plays both the grid window and its data manager side, so DataMgrGrid returns the object itself.
// Only sheet selection and SerializeSheet do real work; the other answers are constants.
class SheetGrid : public PWDocGridWindow, public PWDataMgrGrid {
 public:
  bool IsLiveWindow() override { return true; }
  int EnableUpdate(bool) override { return 0; }
  bool SetSheetCount(int) override { return true; }
  void AddSheet() override {}
  int SelectSheet(int index, bool redraw) override {
    // Logs the index and whether a redraw was asked for, so a selection made during a load can be
    // told from a visible one.
    selected.push_back(std::to_string(index) + (redraw ? " redraw" : " quiet"));
    current = index;
    return 1;
  }
  int Redraw() override { return 0; }
  PWDataMgrGrid* DataMgrGrid() override { return this; }
  int GetSheetId(int) override { return 0; }
  int GetCurrentSheetIndex() override { return current; }
  void GetUsedCounts(int, int32_t* rows, int32_t* columns) override { *rows = *columns = 0; }
  PWCellInfo* GetColumnFormulaCell(int, int) override { return nullptr; }
  void SetCellPosition(PWCellInfo*, int, int32_t) override {}
  void AttachDataSource(int, PWDataSheetSource*, bool) override {}
  int GetMaxRows() override { return 0; }
  int GetMaxColumns() override { return 0; }
  int32_t GetSheetRowCount(int) override { return 0; }
  int GetSheetColumnCount(int) override { return 0; }
  void SetRowCount(int, int32_t) override {}
  void SetColumnCount(int, int) override {}
  void SerializeCell(CArchive&, PWCellInfo*) override {}
  void ReadScratchCell(CArchive&, int) override {}
  // Stores a value that contains the sheet index, so sheet 3 gives 0x5EE70003, and keeps what it
  // reads back. The result 2 differs from the 0 a document gives without a grid, which shows that
  // the grid's answer is handed on.
  int SerializeSheet(CArchive& ar, int sheet) override {
    if (ar.IsStoring())
      ar << int32_t(0x5EE70000 + sheet);
    else
      ar >> lastSheetBlock;
    return 2;
  }
  int current = 0;
  int32_t lastSheetBlock = 0;
  std::vector<std::string> selected;
};

class GridFrame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return true; }
  bool IsDataWindowShown() override { return true; }
  bool IsDataWindowVisible() override { return true; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override { return &grid; }
  void DestroyDataWindow() override {}
  SheetGrid grid;
};

class PlainView : public PWDocViewWindow {
 public:
  bool IsLiveWindow() override { return true; }
  int GetCanvasCount() override { return 0; }
  int GetCurrentCanvasIndex() override { return 0; }
  LRESULT SendViewMessage(UINT, WPARAM, LPARAM) override { return 0; }
  void Invalidate(bool) override {}
  PWDocFrameWindow* GetParentFrame() override { return nullptr; }
};

// A bridge that keeps the changed columns it is told of.
class NotingBridge : public PWWinDocBridge {
 public:
  using PWWinDocBridge::PWWinDocBridge;
  PWStatus NoteChangedColumns(int16_t sheet, int16_t first, int16_t last) override {
    noted.push_back({sheet, first, last});
    return 0;
  }
  std::vector<std::vector<int>> noted;
};
class NotingDoc : public CPWDoc {
 public:
  NotingBridge* bridge = nullptr;

 protected:
  // Keeps a pointer so that the test can read the notes; the test does not delete the bridge.
  PWWinDocBridge* MakeDocBridge() override { return bridge = new NotingBridge(this); }
};

class DocumentServices : public ::testing::Test {
 protected:
  void SetUp() override { ResetUndoMgr(); }
  void TearDown() override {
    // The current record is global and would otherwise still point to a document that has been
    // destroyed.
    SetCurrentDocRecord(nullptr);
    ResetUndoMgr();
  }
  // The page setup of a new document's record: height, width, left and top margins and the
  // printable right and bottom edges, in points.
  static void SetPage(CPWDoc& doc, int16_t height, int16_t width, int16_t margin, bool landscape) {
    PageSettings& p = DocRecordOf(doc.GetDocRecord())->pageSettings;
    p.longSide = height;
    p.shortSide = width;
    p.edges[0] = p.edges[1] = margin;
    p.edges[2] = int16_t(width - margin);
    p.edges[3] = int16_t(height - margin);
    p.landscape = landscape ? 1 : 0;
  }
};

// The counter goes up while it is positive and below 0x7FFF. Otherwise it stays as it is and the
// items are searched for the first gap, starting at 2: {1, 2, 4} gives 3 and {3} gives 2. With no
// gap below the highest item, as for {1, 2, 3} or no items, the result is 0.
TEST_F(DocumentServices, ItemNumbersCountUpThenFillTheFirstGap) {
  struct Case {
    int16_t counter;
    std::initializer_list<int16_t> items;
    int16_t next;
    int16_t counterAfter;
  } cases[] = {
      {1, {}, 2, 2},
      {0x7FFE, {}, 0x7FFF, 0x7FFF},
      {0x7FFF, {1, 2, 4}, 3, 0x7FFF},
      {0x7FFF, {1, 2, 3}, 0, 0x7FFF},
      {0x7FFF, {4, 1, 2}, 3, 0x7FFF},  // by number, whatever the order they came in
      {0, {1, 5, 6}, 2, 0},
      {-2, {3}, 2, -2},
      {0x7FFF, {}, 0, 0x7FFF},
  };
  for (const Case& c : cases) {
    CPWDoc doc;
    std::vector<std::unique_ptr<NumberedItem>> items;
    for (int16_t n : c.items) {
      items.push_back(std::make_unique<NumberedItem>(n));
      doc.AddPageItem(n, items.back().get());
    }
    doc.nextItemNumber = c.counter;
    EXPECT_EQ(doc.GetNextItemId(), c.next) << c.counter;
    EXPECT_EQ(doc.nextItemNumber, c.counterAfter) << c.counter;
  }
}

TEST_F(DocumentServices, ItemsAreFoundByNumber) {
  CPWDoc doc;
  // Items on the stack: AddPageItem must only note the pointer, not take ownership.
  NumberedItem three(3), eight(8);
  doc.AddPageItem(3, &three);
  doc.AddPageItem(8, &eight);
  CPWCntrItem* found = nullptr;
  EXPECT_TRUE(doc.FindItemByNumber(8, &found));
  EXPECT_EQ(found, &eight);
  // Found still points to item 8 here, so the null below shows that a miss clears it.
  EXPECT_FALSE(doc.FindItemByNumber(5, &found));
  EXPECT_EQ(found, nullptr);
  uint8_t record[kOleObjItemSize] = {};
  ASSERT_TRUE(doc.GetItemRecord(3, record));
  EXPECT_EQ(pwbytes::GetI16LE(record + kOleObjItemNumber), 3);
  EXPECT_EQ(record[0], 0xA0);
  EXPECT_EQ(record[39], 0xA0 + 39);
  // The filler makes any write visible when item 4 is not found.
  std::memset(record, 0x11, sizeof record);
  EXPECT_FALSE(doc.GetItemRecord(4, record));
  EXPECT_EQ(record[0], 0x11) << "left alone";
}

// Points become thousandths of an inch as value * 1000 / 72, so 612 gives 8500 and a margin of 36
// gives 500. The far margins lie one point further in: 576 - 1 = 575 gives 7986. Landscape swaps
// the two directions in the results.
TEST_F(DocumentServices, PaperAndMarginsInThousandthsOfAnInch) {
  struct Case {
    int16_t height, width, margin;
    bool landscape;
    RECT paper, margins;
  } cases[] = {
      {792, 612, 36, false, {0, 0, 8500, 11000}, {500, 500, 7986, 10486}},
      {792, 612, 36, true, {0, 0, 11000, 8500}, {500, 500, 10486, 7986}},
      // A4 in points: each value truncated toward zero.
      {842, 595, 18, false, {0, 0, 8263, 11694}, {250, 250, 8000, 11430}},
      {842, 595, 0, false, {0, 0, 8263, 11694}, {0, 0, 8250, 11680}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.landscape ? " landscape" : ""));
    CPWDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    SetPage(doc, c.height, c.width, c.margin, c.landscape);
    RECT paper{}, margins{};
    doc.GetPaperRect(paper);
    doc.GetMarginsRect(margins);
    EXPECT_EQ((std::vector<LONG>{paper.left, paper.top, paper.right, paper.bottom}),
              (std::vector<LONG>{c.paper.left, c.paper.top, c.paper.right, c.paper.bottom}));
    EXPECT_EQ((std::vector<LONG>{margins.left, margins.top, margins.right, margins.bottom}),
              (std::vector<LONG>{c.margins.left, c.margins.top, c.margins.right, c.margins.bottom}));
    // Done before this pass's document is destroyed, so the next one does not start with its
    // record as the current one.
    SetCurrentDocRecord(nullptr);
  }
  CPWDoc none;
  // Filled with other values first, so the zero shows that the rectangle is cleared and not just
  // left alone.
  RECT r{1, 2, 3, 4};
  none.GetPaperRect(r);
  EXPECT_EQ(r.right, 0) << "no record";
}

TEST_F(DocumentServices, CustomColourNamesComeFromTheRecord) {
  CPWDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  DocRecord* d = DocRecordOf(doc.GetDocRecord());
  Handle table = pwbytes::FromSlot<char*>(d->colorTable);
  Handle names = pwbytes::FromSlot<char*>(d->customNames);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(names, nullptr);
  ASSERT_GE(pwml_GetHandleSize(table), 2 + 122 * 16);
  // An entry has 16 bytes after a 2-byte head, with the kind in its last two: index 93 is at 2 +
  // 1488 + 14 = 1504. The handle is followed on each call.
  const auto setKind = [&](int index, uint16_t kind) { pwbytes::PutU16LE(*table + 2 + index * 16 + 14, kind); };
  setKind(93, 0xF000);
  setKind(94, 0);
  setKind(10, 0xF000);
  // Index 93 uses name slot 3, so the custom colours start at 90. Clearing the slot first leaves
  // no remains of an older name behind the new one.
  std::memset(*names + 3 * kCustomNameSize, 0, kCustomNameSize);
  std::strcpy(*names + 3 * kCustomNameSize, "\x90\xd4 deep");  // 赤 in code page 932

  struct Case {
    int index;
    BOOL result;
    const char16_t* name;  // what the name holds after, from "before"
  } cases[] = {
      {93, TRUE, u"赤 deep"},
      {94, FALSE, u""},        // not a custom colour: emptied
      {10, FALSE, u"before"},  // a custom kind below the custom range: left
      {122, FALSE, u"before"},
      {-1, FALSE, u"before"},
  };
  for (const Case& c : cases) {
    QString name = QStringLiteral("before");
    EXPECT_EQ(doc.GetCustomColorName(c.index, name), c.result) << c.index;
    EXPECT_EQ(name, QString::fromUtf16(c.name)) << c.index;
  }
  CPWDoc none;
  QString name = QStringLiteral("before");
  EXPECT_FALSE(none.GetCustomColorName(93, name));
  EXPECT_EQ(name, QStringLiteral("before"));
}

TEST_F(DocumentServices, TheViewCountOfALoadMustMatchTheDocumentsViews) {
  CPWDoc doc;
  PlainView one, two;
  doc.AddView(&one);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(doc.SerializeViewCount(ar, 0), 0) << "no grid";
    // Closing flushes the archive's buffer; the file length is only right after that.
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 4u);
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(doc.SerializeViewCount(ar, 0), 0);
  }
  doc.AddView(&two);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  try {
    doc.SerializeViewCount(ar, 0);
    ADD_FAILURE() << "no exception";
  } catch (const CArchiveException& e) {
    // The 4-byte count was there to read in full. This cause is how a count of 1 against two views
    // is reported.
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
  // The views were declared after the document and are destroyed before it, so they are taken out
  // of its list while they still exist.
  doc.RemoveView(&one);
  doc.RemoveView(&two);
}

TEST_F(DocumentServices, TheGridsSheetStateGoesThroughTheArchive) {
  CPWDoc doc;
  GridFrame frame;
  doc.InPlace().childFrame = &frame;
  frame.grid.current = 3;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(doc.SerializeCurrentSheet(ar), 1);
    EXPECT_EQ(doc.SerializeViewCount(ar, 3), 2) << "the grid's answer";
    ar.Close();
  }
  // Moved away from 3, so only the stored index can bring the selection back.
  frame.grid.current = 0;
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(doc.SerializeCurrentSheet(ar), 1);
    EXPECT_EQ(doc.SerializeViewCount(ar, 3), 2);
  }
  // One entry in all: storing selects nothing, and loading selects once without a redraw.
  EXPECT_EQ(frame.grid.selected, std::vector<std::string>{"3 quiet"});
  EXPECT_EQ(frame.grid.lastSheetBlock, 0x5EE70003);
  // The frame is destroyed before the document, which must not keep a pointer to it.
  doc.InPlace().childFrame = nullptr;
}

// Storing writes as many bytes as the file is long but reads them from the current position. From
// position 2 there are four, "cdef", and two zeros fill up the six; from position 6 all six are
// zeros.
TEST_F(DocumentServices, AMemoryFileWritesItsLengthFromItsPosition) {
  CSerialMemFile mem;
  mem.Write("abcdef", 6);
  struct Case {
    ULONGLONG position;
    QByteArray written;
  } cases[] = {{0, "abcdef"}, {2, QByteArray("cdef\0\0", 6)}, {6, QByteArray(6, '\0')}};
  for (const Case& c : cases) {
    mem.Seek(LONGLONG(c.position), CFile::begin);
    CMemFile out;
    {
      CArchive ar(&out, CArchive::store);
      mem.Serialize(ar);
      ar.Close();
    }
    QByteArray bytes(int(out.GetLength()), '\0');
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    EXPECT_EQ(bytes, c.written) << c.position;
  }
  // Loading reads nothing.
  CMemFile in;
  in.Write("xyz", 3);
  in.SeekToBegin();
  CArchive ar(&in, CArchive::load);
  mem.Serialize(ar);
  // Still the six bytes from the start, so loading has neither replaced nor extended the contents.
  EXPECT_EQ(mem.GetLength(), 6u);
  EXPECT_THROW(mem.SetFilePath(nullptr), std::invalid_argument);
  const QString path = QStringLiteral("/tmp/held.pw7");
  mem.SetFilePath(&path);
  EXPECT_EQ(mem.GetFilePath(), path);
}

TEST_F(DocumentServices, ARectangleIsSixteenRawBytes) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // 70000 and -300000 do not fit in 16 bits, so they come back intact only if each side takes 4
    // bytes.
    StoreRect(ar, RECT{-1, 2, 70000, -300000});
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 16u);
  uint8_t bytes[16];
  file.SeekToBegin();
  file.Read(bytes, 16);
  EXPECT_EQ(pwbytes::GetI32LE(bytes), -1);
  EXPECT_EQ(pwbytes::GetI32LE(bytes + 8), 70000);
  file.SeekToBegin();
  RECT back{};
  {
    CArchive ar(&file, CArchive::load);
    LoadRect(ar, back);
    EXPECT_EQ((std::vector<LONG>{back.left, back.top, back.right, back.bottom}),
              (std::vector<LONG>{-1, 2, 70000, -300000}));
    // The first load used up all 16 bytes, so the second meets the end of the file and throws
    // instead of giving a partial rectangle.
    EXPECT_THROW(LoadRect(ar, back), CArchiveException) << "nothing left";
  }
}

TEST_F(DocumentServices, UndoActionsAndChangedColumnsReachTheirOwners) {
  NotingDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.NoteChangedColumns(2, 4, 9);
  ASSERT_NE(doc.bridge, nullptr);
  EXPECT_EQ(doc.bridge->noted, (std::vector<std::vector<int>>{{2, 4, 9}}));

  struct PagelessCanvasAction : CPWCanvasAction {
    using CPWCanvasAction::CPWCanvasAction;
    // Reports that there is no page to show, so these actions do not need a real canvas.
    bool ShowTarget() override { return false; }
  };
  // The canvas number is taken from the name: 40007 belongs to canvas 7 and 40006 to canvas 6.
  ActionFactory previous = SetActionFactory(kActionKindCanvas, [](intptr_t key, const CPWActionParams& params) {
    return std::make_unique<PagelessCanvasAction>(key, params, int16_t(params.nameId - 40000));
  });
  for (int32_t name : {40007, 40006, 40007}) {
    CPWActionParams params;
    params.kind = kActionKindCanvas;
    params.nameId = name;
    EXPECT_TRUE(doc.CreateUndoAction(params));
  }
  CPWActionParams unknown;
  // No factory makes this kind, so the document reports failure and adds nothing.
  unknown.kind = 7;
  EXPECT_FALSE(doc.CreateUndoAction(unknown));
  // Two of the three actions belong to canvas 7. The second call finds none, and the one for
  // canvas 6 remains to be undone.
  EXPECT_EQ(doc.RemoveCanvasActions(7), 2);
  EXPECT_EQ(doc.RemoveCanvasActions(7), 0);
  EXPECT_TRUE(doc.CanUndo()) << "the other canvas's action stays";
  // The factory table outlives the test. Since the factory was replaced only EXPECT checks have
  // run, so a failed one cannot skip this line.
  SetActionFactory(kActionKindCanvas, previous);
}

}  // namespace
