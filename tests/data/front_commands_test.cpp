/*
 * Exercises the menu-level data commands that act on whatever the front window shows: adding
 * sheets, regenerating charts, asking what kind of window is in front, pasting clipboard text as
 * cells and rerunning column formulas. Most of these commands take no document argument; they
 * start from the current canvas port, follow its window record to a document and answer 0 or 1.
 * The fixtures therefore build that chain from port to window record to document, and the tests
 * cut it at one link or another. The current port, current document, scrap and formula function
 * table are shared by the whole process, so each fixture sets up what it uses and puts it back or
 * clears it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QClipboard>
#include <QGuiApplication>

#include "core/current_records.h"
#include "core/port_links.h"
#include "data/cell_table.h"
#include "data/changed_ranges.h"
#include "data/column_formulas.h"
#include "data/entry_text.h"
#include "data/formula_compiler.h"
#include "data/formula_functions.h"
#include "data/range_commands.h"
#include "model/doc_record.h"
#include "objects/private_scrap.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/messages/window.h"
#include "tests/fakes/chart/fake_chart_engine.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/fakes/model/fake_front_window.h"
#include "tests/support/intl_fixture.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"
#include "toolbox/pwml.h"

namespace {

// A document record with one data sheet, shown by the current canvas port.
class FrontCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same document is reachable in two ways, as the current document record and through the
    // port's window record. The commands below are expected to use the second way, which is why
    // both are set and later made to differ.
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    savedDoc_ = SetCurrentDocRecord(doc_);
    ASSERT_GE(AddSheet(nullptr, doc_, 0), 0);
    port_ = ports_.NewPort();
    Window()->docRecord = pwbytes::ToSlot(doc_);
    savedPort_ = SetCurrentCanvasPort(port_);
  }
  void TearDown() override {
    // The port goes back first, so the current port no longer leads to the document while it is
    // being disposed.
    SetCurrentCanvasPort(savedPort_);
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(savedDoc_);
  }
  WindowRecord* Window() const { return WindowRecordOf(GetPortWindowRecord(port_)); }
  DocRecord* Doc() const { return DocRecordOf(doc_); }
  ::SheetEntry* Sheet(int16_t index) const { return SheetEntriesOf(doc_) + index; }

  pwfake::FakePortLayer ports_;
  pwfake::FakeFrontWindow front_;
  Handle doc_ = nullptr, savedDoc_ = nullptr;
  GrafPtr port_ = nullptr, savedPort_ = nullptr;
};

TEST_F(FrontCommands, AddedSheetsTakeTheKindAsked) {
  const struct {
    const char* name;
    bool frontNumbered;
    int16_t (*add)();
    bool numbered;
  } cases[] = {
      {"same kind as a data sheet", false, [] { return AddFrontSheet(true); }, false},
      {"same kind as a numbered sheet", true, [] { return AddFrontSheet(true); }, true},
      {"a data sheet beside a numbered one", true, [] { return AddFrontSheet(false); }, false},
      {"always numbered", false, AddFrontSheetOfKind1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The four cases run on one document, so its sheets pile up from one to five. The dirty flag
    // and the display log are emptied before each add, so that what is found afterwards comes from
    // that add alone.
    Doc()->docFlags = 0;
    front_.sheetDisplaysUpdated.clear();
    ::SheetEntry* current = GetCurrentSheet(doc_);
    current->sheetFlags = c.frontNumbered ? kSheetNumbered : kSheetSeriesInColumns;
    // The count before the add is also the index of the new entry, since a sheet is appended: with
    // one sheet present the new one is entry 1.
    const int16_t count = Doc()->sheetCount;
    ASSERT_EQ(c.add(), 1);
    ASSERT_EQ(Doc()->sheetCount, count + 1);
    // Masked down to the kind bits, so other flags a new sheet may carry do not matter. A data
    // sheet has 0 there.
    const int32_t kind = Sheet(count)->sheetFlags & kSheetKindBits;
    EXPECT_EQ(kind, c.numbered ? kSheetNumbered : 0);
    EXPECT_EQ(Doc()->docFlags & int32_t(kDocDirtyFlag), int32_t(kDocDirtyFlag));
    EXPECT_EQ(front_.sheetDisplaysUpdated, std::vector<GrafPtr>{port_});
    EXPECT_EQ(GetCurrentDocRecord(), doc_);
  }
}

TEST_F(FrontCommands, NoSheetIsAddedWithoutAFrontDocument) {
  Handle other = NewDocRecord();
  SetCurrentDocRecord(other);
  // The sheet goes to the port's document, not to the current one.
  ASSERT_EQ(AddFrontSheet(false), 1);
  EXPECT_EQ(Doc()->sheetCount, 2);
  EXPECT_EQ(DocRecordOf(other)->sheetCount, 0);
  EXPECT_EQ(GetCurrentDocRecord(), other);
  EXPECT_EQ(DocRecordOf(other)->docFlags, 0) << "only the front document is dirty";
  SetCurrentDocRecord(doc_);
  DisposeDocRecord(other, 1, 0);

  // The document is still current here, but the window no longer names it, so both commands must
  // answer 0.
  Window()->docRecord = 0;
  EXPECT_EQ(AddFrontSheet(false), 0);
  EXPECT_EQ(AddFrontSheetOfKind1(), 0);
  Window()->docRecord = pwbytes::ToSlot(doc_);
  SetCurrentCanvasPort(nullptr);
  EXPECT_EQ(AddFrontSheet(true), 0);
  // Still the two sheets and the single display update of the one add that worked; the three
  // refused calls left no trace.
  EXPECT_EQ(Doc()->sheetCount, 2);
  EXPECT_TRUE(front_.sheetDisplaysUpdated.size() == 1);
}

TEST_F(FrontCommands, ChartRegenerationGoesToTheDriver) {
  pwfake::RegenerationLog log;
  // Both regeneration commands answer 1 whether or not there was anything to do, so the log is
  // what tells whether the driver was reached.
  EXPECT_EQ(RegenerateFrontCharts(), 1);
  EXPECT_EQ(log.allCharts, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_EQ(log.answers, std::vector<bool>{true}) << "a document without charts regenerates nothing";
  EXPECT_EQ(RegenerateFrontWindowChart(), 1);
  EXPECT_EQ(log.selectedCharts, std::vector<GrafPtr>{port_});
  SetCurrentCanvasPort(nullptr);
  EXPECT_EQ(RegenerateFrontWindowChart(), 1);
  EXPECT_EQ(log.selectedCharts.size(), 1u) << "no window, no chart";
}

TEST_F(FrontCommands, FrontWindowTests) {
  // A page window.
  EXPECT_EQ(FrontDocumentHasSheets(), 1);
  EXPECT_EQ(FrontWindowKindIs(0), 1);
  EXPECT_EQ(FrontWindowShowsDataSheet(), 0);

  // The document's sheet window: a data sheet there reports the other-window kind, as the
  // document model answers for every sheet port.
  Doc()->sheetWindowRecord = pwbytes::ToSlot(GetPortWindowRecord(port_));
  GetCurrentSheet(doc_)->firstSelection[0] = 0;
  // Indexes 0 and 2 take the first and the last row, a selection of full height.
  // FrontSheetSelectionIsColumn still answers 0 while the window reports kind 4.
  GetCurrentSheet(doc_)->firstSelection[2] = kSheetLastRow;
  EXPECT_EQ(FrontWindowKindIs(4), 1);
  EXPECT_EQ(FrontWindowKindIs(0), 0);
  EXPECT_EQ(FrontWindowShowsDataSheet(), 0);
  EXPECT_EQ(FrontSheetSelectionIsColumn(), 0);
  GetCurrentSheet(doc_)->sheetFlags = kSheetNumbered;
  // With the numbered flag set and the sheet shown again, the same window moves from kind 4 to
  // kind 3.
  ASSERT_EQ(ShowSheetInPort(port_, doc_, GetCurrentSheet(doc_)->sheetId), 1);
  EXPECT_EQ(FrontWindowKindIs(3), 1);
  EXPECT_EQ(FrontWindowKindIs(4), 0);

  // No sheets, no document, no port.
  Doc()->sheetCount = 0;
  EXPECT_EQ(FrontDocumentHasSheets(), 0);
  // The count is put back before the document is unhooked, so the next 0 is owed to the missing
  // document and not to the missing sheets.
  Doc()->sheetCount = 1;
  Window()->docRecord = 0;
  EXPECT_EQ(FrontDocumentHasSheets(), 0);
  SetCurrentCanvasPort(nullptr);
  // Without a port no kind matches, not even 0, which the page window answered at the start. The
  // range runs past both ends of the kinds tested above.
  for (int16_t kind = -1; kind <= 7; ++kind) EXPECT_EQ(FrontWindowKindIs(kind), 0) << kind;
  EXPECT_EQ(FrontWindowShowsDataSheet(), 0);
  EXPECT_EQ(FrontSheetSelectionIsColumn(), 0);
  // Window() works from port_ and not from the current port, so the record can be mended while no
  // port is current.
  Window()->docRecord = pwbytes::ToSlot(doc_);
}

// Runs without a fixture: these commands need no document, port or scrap. The last three return
// nothing, so the test only asks that they come back.
TEST(IdleDataCommands, AnswerTheirFixedValues) {
  for (auto command : {DataCommandAnswer0_1, DataCommandAnswer0_2, DataCommandAnswer0_3,
                       DataCommandAnswer0_4, DataCommandAnswer0_5, DataCommandAnswer0_6,
                       DataCommandAnswer0_7, DataCommandAnswer0_8, DataCommandAnswer0_9,
                       DataCommandAnswer0_10})
    EXPECT_EQ(command(), 0);
  for (auto command : {DataCommandAnswer1_1, DataCommandAnswer1_2, DataCommandAnswer1_3,
                       DataCommandAnswer1_4, DataCommandAnswer1_5, DataCommandAnswer1_6})
    EXPECT_EQ(command(), 1);
  DataCommandNoAnswer1();
  DataCommandNoAnswer2();
  DataCommandNoAnswer3();
}

// The clipboard's text pasted as data, with the entry parsing of the Japanese locale.
class PasteAsData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    // Success is reported differently here: the scanner above answers 0, the two word set-ups 1.
    EXPECT_EQ(SetUpEntryLocaleWords(), 1);
    EXPECT_EQ(SetUpDateWords(), 1);
    ClearScrap();
  }
  void TearDown() override {
    ClearScrap();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }
  // The byte count is the array's own size, so a zero byte appended by the caller is part of the
  // scrap. A failed ASSERT leaves only this helper, not the test that called it.
  static void PutText(const QByteArray& bytes) {
    ASSERT_EQ(pwml_PutScrap(int32_t(bytes.size()), kScrapTypeText, bytes.constData()), 0);
  }
  static CellRecord ScrapCell(int32_t row, int32_t column) {
    CellRecord cell;
    EXPECT_EQ(GetCell(GetPrivateScrap().handle, &cell, row, column), kStatusOK);
    return cell;
  }
  static std::u16string ScrapText(int32_t row, int32_t column) {
    // The text member is read only when the flags say text; a number gives a marker string
    // instead, which fails the comparison. The length comes from the record, so no terminator is
    // relied on.
    const CellRecord c = ScrapCell(row, column);
    return c.flags == kCellText ? std::u16string(c.v.text, size_t(c.TextLength())) : u"<not text>";
  }
  static bool ClipboardHasText() {
    Handle h = pwml_NewHandle(0);
    const bool has = pwml_GetScrap(h, kScrapTypeText, nullptr) > 0;
    pwml_DisposeHandle(h);
    return has;
  }

  // Built before SetUp and destroyed after TearDown, so the records exist for as long as the
  // number parts and locale words are in use.
  pwtest::IntlRecords intl_;
};

TEST_F(PasteAsData, SystemTextBecomesThePrivateScrap) {
  PutText(pwcodepage::FromUnicode(932, u"名前\t値\r\n温度\t21.5\r\n") + '\0');
  PWStatus status = -1;
  ASSERT_EQ(PasteTextAsData(&status), 1);
  EXPECT_EQ(status, kStatusOK);
  const PrivateScrap& scrap = GetPrivateScrap();
  EXPECT_EQ(scrap.kind, kPrivateScrapCellTable);
  ASSERT_NE(scrap.handle, nullptr);
  int32_t rows = -1, columns = -1;
  GetCellTableSize(scrap.handle, &rows, &columns);
  // The size is given as the last row and column index, not as counts: 1 and 1 stand for the two
  // by two cells read below. The final line end and the zero byte add no third row.
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(ScrapText(0, 0), u"名前");
  EXPECT_EQ(ScrapText(1, 0), u"温度");
  EXPECT_EQ(ScrapCell(1, 1).v.number.value, 21.5);
  EXPECT_FALSE(ClipboardHasText()) << "the clipboard is emptied";
}

TEST_F(PasteAsData, UnicodeTextOfOtherProgramsWithLineFeeds) {
  // Text another program put on the clipboard as UTF-16 arrives in the system code page; what it
  // cannot map becomes the code page's default character.
  QGuiApplication::clipboard()->setText(QStringLiteral("データ\t2024/1/5\n\U0001F600\t3"));
  // The status argument may be left out. A bare line feed ends a row just as the carriage return
  // and line feed pair did above, which puts the 3 at row 1, column 1.
  ASSERT_EQ(PasteTextAsData(), 1);
  EXPECT_EQ(ScrapText(0, 0), u"データ");
  EXPECT_EQ(ScrapCell(0, 1).v.number.format, 0x8100);
  EXPECT_EQ(ScrapCell(1, 1).v.number.value, 3);
  EXPECT_EQ(ScrapCell(1, 0).flags, kCellText) << "an unmappable character is replaced, not fatal";
}

TEST_F(PasteAsData, FailuresKeepTheScrapAndTheClipboard) {
  // A private scrap held before stays when the paste fails.
  Handle held = pwml_NewHandle(4);
  // Kind 3 and this handle are the marks to look for at the end, after three different failures.
  SetPrivateScrap(3, held, nullptr);

  PWStatus status = -1;
  ASSERT_EQ(pwml_ZeroScrap(), 0);
  EXPECT_EQ(PasteTextAsData(&status), 0);
  EXPECT_EQ(status, kStatusNoScrapText);

  // The first cell fits and the second, 200 characters long, does not. One cell over the limit
  // fails the whole paste, and the clipboard keeps its text, which a successful paste would have
  // emptied.
  PutText(QByteArray("short\t") + QByteArray(200, 'x') + '\0');
  EXPECT_EQ(PasteTextAsData(&status), 0);
  EXPECT_EQ(status, kStatusCellTextTooLong);
  EXPECT_TRUE(ClipboardHasText());

  // Few bytes but a huge table: 6000 tabs push the x to column 6000, and 3000 returns push the y
  // to row 3000. The two filled cells would need 3001 by 6001 cells, about 18 million.
  QByteArray wide(6000, '\t');
  wide += "x" + QByteArray(3000, '\r') + "y";
  PutText(wide);
  EXPECT_EQ(PasteTextAsData(&status), 0);
  EXPECT_EQ(status, kStatusCellBadDimensions);

  EXPECT_EQ(GetPrivateScrap().kind, 3);
  EXPECT_EQ(GetPrivateScrap().handle, held);
}

// The front sheet's column formulas run again and the front window's page is redrawn.
class RecalculateFront : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    ASSERT_EQ(InitDataChangeList(), kStatusOK);
    // InstallFormulaFunctions writes into a table shared by the process, so the 256 entries are
    // kept for TearDown. The counter is an int because a uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
    InstallFormulaFunctions();
    savedPort_ = GetCurrentCanvasPort();
  }
  // Runs even when a test stops at an ASSERT, so the current port is restored although the
  // clean-up at the end of that test was skipped.
  void TearDown() override {
    SetCurrentCanvasPort(savedPort_);
    for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
    DisposeDataChangeList();
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }
  static FormulaCode Compile(const std::string& text) {
    // The handle holds exactly the characters of the formula with no terminating zero; its size is
    // the length.
    Handle h = pwml_NewHandle(int32_t(text.size()));
    std::memcpy(*h, text.data(), text.size());
    FormulaCode code = CompileFormula(h, nullptr, kFormulaExpressionMode);
    pwml_DisposeHandle(h);
    return code;
  }

  pwtest::IntlRecords intl_;
  pwfake::FormulaMessages messages_;
  // Must stand before document_, which is given its address: members are built in the order they
  // are declared.
  pwfake::FakeSheet sheet_{1};
  pwfake::FakeDocument document_{{&sheet_}};
  FormulaFunctionProc saved_[256] = {};
  GrafPtr savedPort_ = nullptr;
};

TEST_F(RecalculateFront, RunsTheFormulasAndInvalidatesThePageArea) {
  // Column 1, the A of the formula, gets 1, 2, 3, so column 2 must come out as 2, 4, 6.
  for (int32_t row = 1; row <= 3; ++row) sheet_.PutNumber(row, 1, row);
  ASSERT_EQ(SetColumnFormula(sheet_.id(), 2, Compile("A*2")), kStatusOK);

  pwmessages::WindowSpec spec;
  spec.width = 80;
  spec.height = 60;
  spec.proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) { return pwmessages::DefWindowProc(h, m, wp, lp); };
  const HWND window = pwmessages::CreateNativeWindow(spec);
  ASSERT_NE(window, 0u);
  GrafPtr port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(window)), nullptr, 2);
  ASSERT_NE(port, nullptr);
  Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  WindowRecordOf(record)->subViewRect = Rect{10, 20, 30, 50};
  SetPortWindowRecord(port, record);
  SetCurrentCanvasPort(port);
  // Empties the update region, so that what is found in it later was invalidated by the command
  // and not by the window's creation.
  pwmessages::ValidateRect(window, nullptr);

  EXPECT_EQ(RecalculateFrontSheet(), 1);
  for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(sheet_.NumberAt(row, 2), 2.0 * row) << row;
  // The Rect is written top, left, bottom, right and QRect takes x, y, width, height: {10, 20, 30,
  // 50} becomes x 20, y 10, width 50 - 20 = 30, height 30 - 10 = 20.
  EXPECT_EQ(pwmessages::UpdateRegion(window).boundingRect(), QRect(20, 10, 30, 20));

  SetCurrentCanvasPort(nullptr);
  sheet_.PutNumber(1, 1, 10);
  EXPECT_EQ(RecalculateFrontSheet(), 1) << "without a front window only the sheet is recalculated";
  EXPECT_EQ(sheet_.NumberAt(1, 2), 20);

  // The port lets go of the record before the record is disposed, and the association goes before
  // the window it was made for.
  SetPortWindowRecord(port, nullptr);
  pwml_DisposeHandle(record);
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
  pwmessages::DestroyWindow(window);
}

}  // namespace
