/*
 * Runs the grid control in a real child window under a scripted parent and checks what it builds,
 * sends and stores. The parent's window procedure plays the document: it can supply the default
 * cell format, and it records each text sent to the formula bar. Tests call Make first, then act
 * through the control and look at its state, the recorded texts or the posted messages. Teardown
 * has to empty the sheets and release the control before the parent window is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/intl_data_mgr.h"
#include "data/cell_color.h"
#include "grid/data_grid.h"
#include "tests/fakes/grid/fake_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/fonts/fonts.h"
#include "platform/input/input.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"

namespace {

// A parent that answers the default cell format when told to, records the formula bar texts and
// the commands it is sent, and the grid made under it.
class GridWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    // An international data manager left by an earlier test could still carry that test's
    // settings, so it is dropped once the locale is set.
    DisposeIntlDataMgr();
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.width = 500;
    ws.height = 400;
    ws.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // The answer is written into the value that the sender passes by pointer. With
      // answerDefaults_ off the message falls through to the default procedure, so the grid has to
      // use its own defaults.
      if (m == kGridMsgGetCellDefaults && answerDefaults_) {
        auto* value = reinterpret_cast<PWCellValue*>(l);
        value->SetFontName(u"Arial");
        value->SetFontSize(12);
        value->SetFontStyle(0x1 | 0x2 | (128 << 16));
        value->SetTextColor(ColorRefToCellColor(0x00336699));
        return 1;
      }
      if (m == kGridMsgShowEntryText) {
        // The text is copied during the call, as the pointer need not outlive it. A null pointer
        // is kept apart from an empty string by recording a marker.
        shown_.push_back(w ? std::u16string(reinterpret_cast<const char16_t*>(w)) : u"<nil>");
        fonts_.push_back(l != 0);
        return 1;
      }
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    parent_ = pwmessages::CreateNativeWindow(ws);
    ASSERT_NE(parent_, HWND(0));
    // Message boxes are answered with OK at once, so no test waits for a user.
    previousHook_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
  }
  void TearDown() override {
    // A test that fails before Make leaves no grid, and the rest of the teardown must still run.
    if (grid_) {
      for (int i = grid_->GetSheetCount() - 1; i >= 0; --i) {
        auto* gi = static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)]);
        // The cells are emptied and the sheet data released while the control exists, because the
        // list that leads to them belongs to it.
        if (CPWMem* mem = gi->GetMem()) mem->Empty();
        gi->ReleaseSheetData();
      }
      grid_.reset();
    }
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    pwui::SetMessageBoxHook(previousHook_);
    // The accelerator test installs a source that lives on its own stack, so the pointer must not
    // stay installed after the test.
    pwinput::InstallSource(nullptr);
    DisposeIntlDataMgr();
  }
  // Kept apart from SetUp so that a test can set answerDefaults_ before the control asks for its
  // defaults.
  void Make() {
    grid_ = std::make_unique<PWGridCtl>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
  }
  // Takes every queued message off the queue and returns it, paint messages excepted. A test can
  // call it once just to throw away earlier messages, then again to see what one action posted.
  std::vector<MSG> DrainPosted() {
    std::vector<MSG> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      // Painting stays queued until the window is validated.
      if (msg.message == WM_PAINT)
        pwmessages::ValidateRect(msg.hwnd, nullptr);
      else
        out.push_back(msg);
    }
    return out;
  }
  CPWMem* Mem(int sheet = 0) { return static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(sheet)])->GetMem(); }

  pwfake::FakeDataMgr mgr_;
  HWND parent_ = 0;
  std::unique_ptr<PWGridCtl> grid_;
  bool answerDefaults_ = false;
  std::vector<std::u16string> shown_;
  std::vector<bool> fonts_;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(GridWindowTest, ConstructionDefaultsAndOnePaletteRequest) {
  Make();
  EXPECT_EQ(grid_->GetSheetCount(), 1);
  std::u16string name;
  EXPECT_EQ(grid_->GetSheetName(0, &name), 0);
  EXPECT_EQ(name, u"データ 1");
  EXPECT_EQ(grid_->GetSheetRowCount(0), 500);
  EXPECT_EQ(grid_->GetSheetColumnCount(0), 255);
  const CUGGridInfo* gi = grid_->m_GI;
  EXPECT_EQ(gi->m_defRowHeight, 18);
  EXPECT_EQ(gi->m_defColWidth, 68);
  EXPECT_EQ(gi->m_topHdgHeight, 18);
  EXPECT_EQ(gi->m_sideHdgWidth, 40);
  EXPECT_EQ(gi->m_tabWidth, 200);
  EXPECT_EQ(gi->m_numLockCols, 1);
  EXPECT_EQ(gi->m_numLockRows, 1);
  EXPECT_EQ(gi->m_currentCol, 1);
  EXPECT_EQ(gi->m_currentRow, 1);
  EXPECT_EQ(gi->m_multiSelectFlag, 1);
  EXPECT_EQ(grid_->IsReady(), 1);
  EXPECT_TRUE(grid_->m_useVScrollHints && grid_->m_useHScrollHints && !grid_->m_useHints);
  // The limit counts the label row as well, so the last usable row index is 32000.
  EXPECT_EQ(grid_->GetMaxRows(), 32001) << "32,000 data rows below the label row";
  EXPECT_EQ(grid_->GetMaxColumns(), 255);
  EXPECT_EQ(grid_->GetDefaultTextColor().rest[3], -1) << "the seventh word";
  EXPECT_EQ(grid_->GetDefaultTextColor().red, 0);
  EXPECT_NE(grid_->GetCellCursor(), HCURSOR(0));
  EXPECT_EQ(grid_->m_arrowCursor, grid_->GetCellCursor());
  EXPECT_EQ(PWGridCtl::GetLabelText(), u"ラベル");
  ASSERT_NE(grid_->m_menu, nullptr);
  ASSERT_NE(grid_->m_menu->FindMenuItem(kGridCmdCopy), nullptr);
  EXPECT_EQ(grid_->m_menu->FindMenuItem(kGridCmdCopy)->text, u"コピー\tCtrl+C");

  // Every column's default cell is a program cell of its sheet and column.
  PWWinCell* def = nullptr;
  ASSERT_EQ(grid_->GetColumnDefaultCell(0, 254, &def), 0);
  EXPECT_EQ(def->GetColumn(), 254);
  EXPECT_EQ(def->GetGridInfo(), gi);
  // The sheet starts with 255 columns, so index 254 is the last with a default cell and 255 is
  // refused with status 1, as is a sheet index that does not exist.
  EXPECT_EQ(grid_->GetColumnDefaultCell(0, 255, &def), 1);
  EXPECT_EQ(grid_->GetColumnDefaultCell(0x8000, 1, &def), 1);

  int palettes = 0;
  // The request is posted rather than sent, so it is still waiting in the queue here; the window
  // handle is checked to count only the grid's own.
  for (const MSG& m : DrainPosted())
    if (m.message == kGridMsgPalette && m.hwnd == grid_->GetSafeHwnd()) ++palettes;
  EXPECT_EQ(palettes, 1);
  // Without a main window answering for colours the grid keeps no palette.
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgPalette, 0, 0), 0);
  EXPECT_EQ(grid_->GetPalette(), HPALETTE(0));
}

TEST_F(GridWindowTest, TheDocumentsDefaultFormatGivesTheFontAndTextColour) {
  // This must come before Make, since the format is asked for while the grid is being made.
  answerDefaults_ = true;
  Make();
  const LOGFONTW& lf = grid_->GetFontLog();
  // The style sent by the parent was 0x1 | 0x2 | (128 << 16): the low bits come out as weight 700
  // and italic, the upper word as character set 128, and underline stays off.
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfCharSet, 128);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_NE(grid_->GetFontHandle(), HFONT(0));
  // The colour went in as 0x00336699 and comes back with 2 in its top byte, the COLORREF mark for
  // a palette-relative RGB. The sheet default below is compared by its low 24 bits only.
  EXPECT_EQ(CellColorToColorRef(grid_->GetDefaultTextColor()), 0x02336699u);
  EXPECT_EQ(grid_->m_GI->m_gridDefaults->GetTextColor() & 0xFFFFFF, 0x336699u);

  // The locale's data font is the default cell's font, a counted share of the grid's list.
  const HFONT cellFont = grid_->m_GI->m_gridDefaults->GetFont();
  ASSERT_NE(cellFont, HFONT(0));
  LOGFONTW localeFont{};
  GetIntlDataMgr()->GetUIFontSpec(&localeFont, 2);
  LOGFONTW got{};
  ASSERT_TRUE(pwfonts::GetFontLogFont(cellFont, &got));
  EXPECT_EQ(std::u16string(got.lfFaceName), std::u16string(localeFont.lfFaceName));
}

TEST_F(GridWindowTest, FormulaBarShowsNumbersWithoutTrailingZeros) {
  Make();
  struct Case {
    const char16_t* typed;
    const char16_t* shown;
  } const cases[] = {
      {u"2.5", u"2.5"}, {u"3", u"3"}, {u"-0.125", u"-0.125"}, {u"abc", u"abc"}, {u"1000", u"1000"},
  };
  for (const Case& c : cases) {
    PWWinCell* cell = grid_->GetGridCell(2, 3);
    ASSERT_NE(cell, nullptr);
    cell->SetEntryText(c.typed);
    // Moving away first makes the later GotoCell a real cell change, and the lists are cleared in
    // between so that just its one message is counted.
    grid_->GotoCell(1, 1);
    shown_.clear();
    fonts_.clear();
    grid_->GotoCell(2, 3);
    ASSERT_EQ(shown_.size(), 1u) << std::string(QString::fromStdU16String(c.typed).toUtf8());
    EXPECT_EQ(shown_[0], c.shown);
    EXPECT_TRUE(fonts_[0]) << "the sheet's default font goes with it";
  }
  // A digit count of 0 does not round 2.5 to a whole number, while 14 cuts one third after
  // fourteen decimals.
  EXPECT_EQ(PWGridCtl::FormulaBarNumberText(2.5, 0, 0x0411), u"2.5");
  EXPECT_EQ(PWGridCtl::FormulaBarNumberText(1.0 / 3, 14, 0x0411), u"0.33333333333333");

  // A cell that holds nothing shows an empty text; a heading position shows nothing.
  shown_.clear();
  grid_->GotoCell(4, 4);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], u"");
  shown_.clear();
  grid_->OnCellChange(4, -1, 4, 2);
  EXPECT_TRUE(shown_.empty());

  // The editor's text goes to the formula bar for the cell its message names.
  pwmessages::WindowSpec es;
  es.width = 60;
  es.height = 20;
  es.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  // The editor's text is passed on as typed: 12.50 keeps its last zero, which a stored number
  // would lose in the formula bar.
  es.title = QStringLiteral("12.50");
  const HWND edit = pwmessages::CreateNativeWindow(es);
  ASSERT_NE(edit, HWND(0));
  shown_.clear();
  EXPECT_EQ(grid_->SendEditTextChanged(2, 3, edit), 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], u"12.50");
  shown_.clear();
  // The packed position holds 2 in the high word and 3 in the low word, the same cell as in the
  // direct call. The message still returns 1 when there is no editor window to read.
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgEditChanged, 0, 0x00020003), 1);
  EXPECT_TRUE(shown_.empty()) << "no editor window";
  pwmessages::DestroyWindow(edit);
  Mem()->Empty();
}

TEST_F(GridWindowTest, SheetSizesGrowAndNeverShrink) {
  Make();
  struct Case {
    int cols;
    int result;
    int after;
  } const columnCases[] = {{-1, 1, 255}, {10, 0, 255}, {400, 0, 255}};
  // A result of 0 does not mean the count was taken over: 10 is ignored because the sheet already
  // has 255 columns, and 400 stops at the limit of 255. Only the negative count is refused.
  for (const Case& c : columnCases) {
    EXPECT_EQ(grid_->SetSheetColumnCount(c.cols, FALSE, 0), c.result) << c.cols;
    EXPECT_EQ(grid_->GetSheetColumnCount(0), c.after) << c.cols;
  }
  EXPECT_EQ(grid_->SetSheetRowCount(-3, FALSE, -1), 1);
  // A request this large switches the sheet to one common row height and drops the list of single
  // heights. Going back to 600 rows lowers the count but does not bring the list back.
  EXPECT_EQ(grid_->SetSheetRowCount(64001, FALSE, -1), 0);
  EXPECT_TRUE(grid_->m_GI->m_uniformRowHeightFlag);
  EXPECT_TRUE(grid_->m_GI->m_rowHeights.empty());
  EXPECT_EQ(grid_->SetSheetRowCount(600, FALSE, -1), 0);
  EXPECT_TRUE(grid_->m_GI->m_uniformRowHeightFlag) << "for good";
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 600);

  // Another sheet is sized without becoming current.
  ASSERT_EQ(grid_->NewSheet(), 1);
  grid_->SelectSheet(0, FALSE);
  EXPECT_EQ(grid_->SetSheetRowCount(700, FALSE, 1), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(1), 700);
  // The common row height belongs to the first sheet alone; the new sheet keeps one height for
  // each of its 700 rows, and the added rows get the default of 18.
  EXPECT_EQ(grid_->m_GIList[1]->m_rowHeights.size(), 700u);
  EXPECT_EQ(grid_->m_GIList[1]->m_rowHeights.back(), 18);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);

  // A shrunk row count pulls the current row back to the last row.
  grid_->GotoCell(3, 400);
  // With 50 rows the last index is 49, so a current row of 400 would point past the end if it were
  // not moved.
  EXPECT_EQ(grid_->SetSheetRowCount(50, FALSE, 0), 0);
  EXPECT_EQ(grid_->GetCurrentRow(), 49);
}

// A cell asked for far below the sheet's end grows the sheet row by row: the row under a cell
// with a value takes its format (without the value, so the row after it has nothing to take),
// and rows with nothing above make no cells.
TEST_F(GridWindowTest, AFarCellGrowsTheSheetAndCarriesFormatsDownOnlyUnderValues) {
  Make();
  // The sheet starts with 500 rows, so last is 499. Asking for row 1199 makes the count 1200, and
  // the first added row, 500, is the one that can take a format from row 499.
  const int32_t last = grid_->GetSheetRowCount(-1) - 1;
  PWWinCell* above = grid_->GetGridCell(2, last);
  ASSERT_NE(above, nullptr);
  above->SetEntryText(u"42");
  above->CUGCell::SetTextColor(0x00123456);
  grid_->GetGridCell(4, last - 1)->SetEntryText(u"7");  // not in the last row: nothing to carry

  ASSERT_NE(grid_->GetGridCell(5, last + 700), nullptr);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), last + 701);
  const PWWinCell* made = Mem()->StoredCell(2, last + 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->CUGCell::GetTextColor() & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(Mem()->StoredCell(4, last), nullptr);
  // Row 500 received a format without a value, so the copying ends there, and rows 501 to 1198
  // must stay without cells in the columns used.
  for (int32_t row = last + 2; row < last + 700; ++row)
    for (int col : {2, 4, 5}) EXPECT_EQ(Mem()->StoredCell(col, row), nullptr) << col << "," << row;
  EXPECT_TRUE(Mem()->HasColumnNode(5, last + 700));
  Mem()->Empty();

  // An empty sheet grown to its far end makes the one cell asked for.
  const int32_t end = grid_->GetSheetRowCount(-1) + 5000;
  ASSERT_NE(grid_->GetGridCell(1, end), nullptr);
  EXPECT_EQ(Mem()->StoredCell(1, end - 1), nullptr);
  EXPECT_NE(Mem()->StoredCell(1, end), nullptr);
  Mem()->Empty();
}

TEST_F(GridWindowTest, NewRowsAndColumnsTakeFormatsNotValues) {
  Make();
  PWWinCell* above = grid_->GetGridCell(2, 5);
  ASSERT_NE(above, nullptr);
  above->SetEntryText(u"42");
  above->CUGCell::SetTextColor(0x00123456);
  above->SetBorderStyle(int32_t(0x70000008));
  above->SetBorderColor(ColorRefToCellColor(0x00FF0000), int32_t(0x70000008));
  grid_->GetGridCell(4, 5)->CUGCell::SetTextColor(0x00654321);  // a format but no value

  // The new row 6 looks at row 5 just above it. Column 2 has a value there, so its text colour and
  // border are copied; column 4 has a format only, so no cell is made.
  ASSERT_EQ(grid_->InsertSheetRow(6, FALSE, -1), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 501);
  const PWWinCell* made = Mem()->StoredCell(2, 6);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->CUGCell::GetTextColor() & 0xFFFFFF, 0x123456u);
  // Text and data type are left out of the copy; otherwise the new row would show 42 a second
  // time.
  EXPECT_FALSE(made->IsPropertySet(UGCELL_TEXT_SET)) << "the value stays above";
  EXPECT_FALSE(made->IsPropertySet(UGCELL_DATATYPE_SET));
  CellColor border;
  made->GetBorderColor(border, int32_t(0x70000008));
  EXPECT_EQ(CellColorToColorRef(border) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Mem()->StoredCell(4, 6), nullptr) << "no value above, nothing copied";
  EXPECT_EQ(grid_->GetGridPenCount(), 1) << "one pen shared by both cells";

  // A row at or before the first data row gets nothing.
  grid_->GetGridCell(3, 0)->SetEntryText(u"7");
  ASSERT_EQ(grid_->InsertSheetRow(1, FALSE, -1), 0);
  EXPECT_EQ(Mem()->StoredCell(3, 1), nullptr);

  // A new column between others takes the default cell of the one before it.
  grid_->SetNumberCols(10, FALSE);
  PWWinCell* def = nullptr;
  ASSERT_EQ(grid_->GetColumnDefaultCell(0, 3, &def), 0);
  def->SetTextColor(ColorRefToCellColor(0x00ABCDEF));
  ASSERT_EQ(grid_->InsertSheetColumn(4, FALSE, -1), 0);
  ASSERT_EQ(grid_->GetColumnDefaultCell(0, 4, &def), 0);
  EXPECT_EQ(def->CUGCell::GetTextColor() & 0xFFFFFF, 0xABCDEFu);
  // The format comes from column 3, but the cell must carry its own column number, so a plain copy
  // that kept 3 would be wrong.
  EXPECT_EQ(def->GetColumn(), 4);
  EXPECT_EQ(grid_->m_GI->m_colInfo[4].colTranslation, 4);
  Mem()->Empty();
}

TEST_F(GridWindowTest, AppendingDeletingAndColumnGrowth) {
  Make();
  grid_->SetNumberCols(10, FALSE);
  // An empty store has no columns to insert before.
  EXPECT_EQ(grid_->AppendColumns(3, FALSE, -1), 1);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 10);
  grid_->GetGridCell(1, 1)->SetEntryText(u"x");
  // Asking for 3 columns inserts 3 + 1, taking the sheet from 10 to 14. Asking for 0 inserts none,
  // so the extra column comes only with a positive count.
  EXPECT_EQ(grid_->AppendColumns(3, FALSE, -1), 0);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 14) << "count + 1 insertions";
  EXPECT_EQ(grid_->AppendColumns(0, FALSE, -1), 0);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 14);

  // A cell past the last column grows the sheet to it.
  ASSERT_NE(grid_->GetGridCell(20, 3), nullptr);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 21);
  EXPECT_EQ(grid_->GetGridCell(256, 3), nullptr);
  // The column is out of reach, so the request must fail without growing the rows: 600 would fit,
  // yet the count stays at 500.
  EXPECT_EQ(grid_->GetGridCell(300, 600), nullptr) << "past both ends";
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 500);

  grid_->GetGridCell(2, 7)->SetEntryText(u"seven");
  grid_->GetGridCell(2, 8)->SetEntryText(u"eight");
  // Deleting moves later cells down by one index: "eight" goes from row 8 to row 7, and deleting
  // column 1 then takes it from column 2 to column 1.
  EXPECT_EQ(grid_->DeleteSheetRow(7, FALSE), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 499);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(2, 7)->GetText()), u"eight");
  EXPECT_EQ(grid_->DeleteSheetColumn(1, FALSE), 0);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 20);
  EXPECT_EQ(std::u16string(grid_->GetGridCell(1, 7)->GetText()), u"eight");
  EXPECT_EQ(grid_->DeleteSheetRow(5000, FALSE), 1);

  EXPECT_EQ(grid_->AppendSheetRow(FALSE, -1), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 500);
  EXPECT_EQ(grid_->AppendSheetColumn(FALSE, -1), 0);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 21);
  Mem()->Empty();
}

TEST_F(GridWindowTest, AcceleratorsSendTheEditCommands) {
  Make();
  std::vector<WPARAM> commands;
  // The replacement notes each command and hands every message on to the control, so its normal
  // handling stays. It refers to the local commands list, so the old procedure is put back before
  // the test ends.
  pwmessages::WindowProc old = pwmessages::SetWindowProc(
      grid_->GetSafeHwnd(), [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND) commands.push_back(w);
        return grid_->WindowProc(m, w, l);
      });
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  MSG key{grid_->GetSafeHwnd(), WM_KEYDOWN, 'C', 0, 0, {0, 0}};
  EXPECT_FALSE(grid_->PreTranslateMessage(&key)) << "without Ctrl";
  input.Press(VK_CONTROL);
  struct Case {
    WPARAM key;
    BOOL handled;
  } const cases[] = {{'C', TRUE}, {'X', TRUE}, {'V', TRUE}, {'A', FALSE}};
  for (const Case& c : cases) {
    key.wParam = c.key;
    EXPECT_EQ(grid_->PreTranslateMessage(&key), c.handled) << char(c.key);
  }
  // The commands are already here without emptying the queue, so they were sent directly. The
  // order follows the keys, and 'A' added nothing.
  EXPECT_EQ(commands, (std::vector<WPARAM>{kGridCmdCopy, kGridCmdCut, kGridCmdPaste}));
  MSG click{grid_->GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(grid_->PreTranslateMessage(&click));
  pwmessages::SetWindowProc(grid_->GetSafeHwnd(), old);
}

TEST_F(GridWindowTest, RedrawLockCountsAndTheRefreshEndsIt) {
  Make();
  grid_->LockRedraw(FALSE, FALSE);
  // FALSE takes the depth down by one and TRUE brings it up: 0 - 1 - 1 + 1 = -1. The depth is read
  // without an object, so it is shared by all grids, and a test that left it below 0 would affect
  // later ones.
  grid_->LockRedraw(FALSE, FALSE);
  grid_->LockRedraw(TRUE, FALSE);
  EXPECT_EQ(PWGridCtl::GetRedrawLockDepth(), -1) << "two locks and one unlock leave it locked";
  grid_->RefreshGrid(FALSE);
  EXPECT_EQ(PWGridCtl::GetRedrawLockDepth(), 0);
}

TEST_F(GridWindowTest, ClearingARangeFreesItsCellsAndTellsTheParent) {
  Make();
  grid_->GetGridCell(2, 2)->SetEntryText(u"1");
  grid_->GetGridCell(3, 4)->SetEntryText(u"2");
  // Messages posted while the cells were filled are dropped, so that the count below covers the
  // clearing alone.
  DrainPosted();
  struct Case {
    RECT rect;
    int result;
  } const refused[] = {{{3, 2, 2, 4}, 0}, {{2, 4, 3, 2}, 0}, {{-1, 2, 3, 4}, 0}};
  // Reversed columns, reversed rows and a negative left edge each return 0, as does a sheet that
  // does not exist; the stored cells are left for the valid call to clear.
  for (const Case& c : refused) EXPECT_EQ(grid_->ClearCellRange(0, c.rect, TRUE, FALSE), c.result);
  EXPECT_EQ(grid_->ClearCellRange(5, RECT{2, 2, 3, 4}, TRUE, FALSE), 0);
  EXPECT_EQ(grid_->ClearCellRange(0, RECT{2, 2, 3, 4}, TRUE, FALSE), 1);
  EXPECT_EQ(grid_->IsCellStored(0, 2, 2), 0);
  EXPECT_EQ(grid_->IsCellStored(0, 3, 4), 0);
  int changed = 0;
  for (const MSG& m : DrainPosted())
    if (m.message == kGridMsgDataChanged) {
      ++changed;
      // One message stands for the whole range, not one for each cell. The high word holds the
      // right column, 3, and the low word holds 2, which here is both the left column and the top
      // row.
      EXPECT_EQ(m.lParam, 0x00030002);
    }
  EXPECT_EQ(changed, 1);
}

TEST_F(GridWindowTest, DestroyingTheWindowEndsTheGridWindow) {
  Make();
  EXPECT_TRUE(grid_->IsGridWindow());
  EXPECT_TRUE(grid_->GetDataGrid()->IsGridWindow());
  // The window is destroyed while the control object lives on, so both the control and its data
  // grid have to notice it themselves.
  pwmessages::DestroyWindow(grid_->GetSafeHwnd());
  EXPECT_FALSE(grid_->IsGridWindow());
  EXPECT_FALSE(grid_->GetDataGrid()->IsGridWindow());
}

}  // namespace
