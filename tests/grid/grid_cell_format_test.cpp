// The grid's cell formats through the format dialog's stand-in, and the swap and recalculation
// commands over a real document's data bridge.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/current_records.h"
#include "data/data_mgr.h"
#include "data/formula_compiler.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "model/doc_record.h"
#include "platform/messages/queue.h"
#include "platform/messages/creation_hook.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "tests/grid/grid_parts_fixture.h"
#include "tests/support/intl_fixture.h"
#include "toolbox/pwml.h"
#include "ui/dialogs/cell_props_dlg.h"

namespace {

using gridparts::GridPartsTest;

class GridCellFormatTest : public GridPartsTest {
 protected:
  void TearDown() override {
    // A failed assertion can leave a test before it removes its own hook. That hook may hold a
    // reference to a local of the finished test, so it has to be gone before the base class takes
    // its windows down.
    pwmessages::SetWindowCreationHook(nullptr);
    GridPartsTest::TearDown();
  }
  void Put(int col, int32_t row, const char16_t* text) {
    // A failed ASSERT in a void helper returns from the helper alone. The test goes on with the
    // cell unstored, so the first failure reported is the one to read.
    ASSERT_TRUE(grid_->StoreCellText(col, row, text));
  }
  PWWinCell* CellAt(int col, int32_t row) { return grid_->GetGridCell(col, row); }
  void SelectBlock(int l, int32_t t, int r, int32_t b) {
    // SelectRange with TRUE adds a block to those already selected. Without the clear, a second
    // SelectBlock in the same test would format the earlier block as well.
    grid_->ClearSelection();
    grid_->SelectRange(l, t, r, b, TRUE);
  }
  void SelectColumn(int col) { SelectBlock(col, 0, col, GI()->m_numberRows - 1); }
  // Opens the dialog over the selection through the grid's command and answers it.
  CDlgCellProps* OpenDialog() {
    pwmessages::SendMessage(grid_->GetSafeHwnd(), WM_COMMAND, WPARAM(kGridCmdCellFormat), 0);
    // Sending the command runs it at once, while anything it posts waits in the queue. Pumping
    // here lets the dialog settle before a test counts activations or reloads. The result is null
    // when the dialog's window could not be made.
    Pump();
    return grid_->GetFormatDialog();
  }
  // The dialog's Apply: the change bits on the dialog, the format handed to the grid.
  void Apply(const PWCellValue& value, uint32_t bits) {
    CDlgCellProps* dlg = grid_->GetFormatDialog();
    // The change bits live on the dialog, so a test has to call OpenDialog before Apply.
    ASSERT_NE(dlg, nullptr);
    dlg->SetChangeFlags(bits);
    // Zero as the second argument leaves the bits just set on the dialog in force. A nonzero
    // argument replaces them and records no edit, which the font bar's test relies on.
    grid_->ApplySelectionFormat(value, 0);
  }
  static PWCellValue Bold() {
    PWCellValue v;
    v.SetFontStyle(kFontStyleBold);
    return v;
  }
  // This tests the plain bold bit and not the shifted copy that marks bold as undecided, so it
  // suits single cells and not the merged format of a selection.
  static bool IsBold(const PWCellInfo& cell) { return (cell.GetFontStyle() & kFontStyleBold) != 0; }
  int RecordsOfKind(int kind) const {
    int n = 0;
    for (const auto& r : records_) n += r.kind == kind;
    return n;
  }
};

TEST_F(GridCellFormatTest, TheCommandOpensTheDialogOverTheSelectionsFormatOnceAndReusesIt) {
  Put(1, 1, u"7");
  SelectBlock(1, 1, 1, 1);
  CDlgCellProps* dlg = OpenDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindow());
  EXPECT_TRUE(dlg->IsVisible());
  EXPECT_TRUE(dlg->HasFocus());
  EXPECT_EQ(dlg->ActivationCount(), 1) << "a new dialog is activated once";
  EXPECT_EQ(dlg->Title(), u"セルの書式");
  // Activated on first show: the dialog asked the grid for the selection's format.
  EXPECT_GE(dlg->ReloadCount(), 1);
  EXPECT_EQ(dlg->GetSelectionFlags() & 1u, 1u) << "the selection holds cells";
  EXPECT_EQ(dlg->Value().GetValueKind(), kCellKindNumber);
  EXPECT_TRUE(records_.empty()) << "opening records no edit";

  // Hidden with the data window and shown again; a second command reuses the same dialog.
  grid_->ShowFormatDialog(FALSE);
  EXPECT_FALSE(dlg->IsVisible());
  grid_->ShowFormatDialog(TRUE);
  EXPECT_TRUE(dlg->IsVisible());
  // Here the dialog is already hidden when the grid hides it, unlike in the pair of calls above.
  // Showing the data window again must bring back a dialog that the window itself hid, and leave
  // alone one that was closed earlier.
  dlg->ShowWindow(false);
  grid_->ShowFormatDialog(FALSE);
  grid_->ShowFormatDialog(TRUE);
  EXPECT_FALSE(dlg->IsVisible()) << "a dialog the user closed stays closed";
  // The first opening promises at least one reload and no exact number, so the second command is
  // measured as a difference from this count.
  const int reloads = dlg->ReloadCount();
  EXPECT_EQ(OpenDialog(), dlg);
  EXPECT_TRUE(dlg->IsVisible());
  EXPECT_EQ(dlg->ReloadCount(), reloads + 1) << "told that the selection changed";
}

TEST_F(GridCellFormatTest, ADialogThatCannotBeMadeIsTriedAgainNextTime) {
  // The system refuses the dialog's window, as it can when it runs short.
  int refused = 0;
  pwmessages::SetWindowCreationHook([&refused](const pwmessages::WindowSpec& spec) {
    // Letting every other class through keeps the refusal to the dialog: #32770 is the window
    // class of standard Windows dialogs.
    if (spec.className != QLatin1String("#32770")) return true;
    ++refused;
    return false;
  });
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_EQ(refused, 1);
  // With the hook gone the same command must succeed. This shows that a failed creation leaves
  // nothing behind that the grid would take for a usable dialog.
  pwmessages::SetWindowCreationHook(nullptr);
  CDlgCellProps* dlg = OpenDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindow());
  EXPECT_TRUE(dlg->IsVisible());
}

TEST_F(GridCellFormatTest, TheSelectionFormatMessageFillsAValueAndRefusesNone) {
  Put(2, 1, u"abc");
  SelectBlock(2, 1, 2, 1);
  PWWinValueCell value;
  // The address of a local travels in WPARAM. That works because a sent message is finished before
  // the call returns; a posted one could outlive the value. The answer is 1 for a filled value and
  // 0 for a null pointer.
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgGetSelectionFormat,
                                    WPARAM(&value), 0),
            1);
  EXPECT_EQ(value.GetValueKind(), kCellKindText);
  EXPECT_NE(value.GetFlags() & kCellInfoFontName, 0u) << "the sheet's font fills the name";
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgGetSelectionFormat, 0, 0), 0);
}

TEST_F(GridCellFormatTest, LabelCellsInTheSelectionMarkBitTwoUnlessWholeColumnsAreSelected) {
  struct Case {
    const char* name;
    int l;
    int32_t t;
    int r;
    int32_t b;
    bool whole;
    uint32_t bit2;
  };
  // Row 0 and column 0 hold the labels, so a whole column runs from row 0 to this index. The
  // second and fourth cases both start in the label row: stopping at row 3 sets bit 2, and
  // reaching the last row leaves it clear.
  const int32_t last = GI()->m_numberRows - 1;
  const Case cases[] = {
      {"data cells", 1, 1, 2, 3, false, 0},
      {"from the label row", 1, 0, 2, 3, false, 2},
      {"from the label column", 0, 1, 2, 3, false, 2},
      {"whole columns", 1, 0, 2, last, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for each case means a new dialog too, so flags from the case before cannot pass
    // for this one's.
    DestroyGrid();
    grid_ = std::make_unique<gridparts::RecordingGrid>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, kGridHeight},
                                        frame_->Hwnd(), 1));
    SelectBlock(c.l, c.t, c.r, c.b);
    CDlgCellProps* dlg = OpenDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetSelectionFlags() & 2u, c.bit2);
  }
}

TEST_F(GridCellFormatTest, BoldAndPlainCellsLeaveBoldUndecided) {
  Put(1, 1, u"1");
  Put(1, 2, u"2");
  SelectBlock(1, 1, 1, 1);
  OpenDialog();
  Apply(Bold(), 0x100000);
  ASSERT_TRUE(IsBold(*CellAt(1, 1)));
  ASSERT_FALSE(IsBold(*CellAt(1, 2)));
  SelectBlock(1, 1, 1, 2);
  PWWinValueCell value;
  grid_->GetSelectionFormat(&value);
  // One cell of the two is bold, so neither answer holds for both. The merged format reports this
  // with the bold bit moved up by kFontStyleUndecidedShift.
  EXPECT_NE(value.GetFontStyle() & (kFontStyleBold << kFontStyleUndecidedShift), 0);

  // Applying that mixed value's style changes neither cell's weight.
  Apply(value, 0x100000);
  EXPECT_TRUE(IsBold(*CellAt(1, 1)));
  EXPECT_FALSE(IsBold(*CellAt(1, 2)));
}

TEST_F(GridCellFormatTest, AFontChangeOnTwoCellsSharesOneFont) {
  Put(1, 1, u"1");
  Put(2, 1, u"2");
  SelectBlock(1, 1, 2, 1);
  OpenDialog();
  PWCellValue v;
  v.SetFontName(u"Noto Sans CJK JP");
  v.SetFontSize(-20);
  v.SetFontStyle(kFontStyleItalic);
  // Name, size and style go in with one apply, so the two cells must end up with a single new font
  // and the whole change with a single record, not one for each cell or attribute.
  Apply(v, 0x20000 | 0x80000 | 0x100000);
  const int a = CellAt(1, 1)->GetFontId();
  EXPECT_EQ(CellAt(2, 1)->GetFontId(), a);
  // The count is the number of cells holding the font, here the two selected ones. Equal ids alone
  // would not show that both uses were counted.
  EXPECT_EQ(grid_->GetFontUseCount(a), 2);
  LOGFONTW lf;
  CellAt(1, 1)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfFaceName[0], WCHAR(u'N'));
  EXPECT_EQ(RecordsOfKind(9), 1) << "one undoable format edit";
}

TEST_F(GridCellFormatTest, WholeColumnsFormatTheirDefaultCellsForCellsTypedLater) {
  Put(3, 1, u"5");
  SelectColumn(3);
  OpenDialog();
  Apply(Bold(), 0x100000);
  EXPECT_TRUE(IsBold(*CellAt(3, 1)));
  PWWinCell* def = nullptr;
  ASSERT_EQ(grid_->GetColumnDefaultCell(0, 3, &def), UG_SUCCESS);
  EXPECT_TRUE(IsBold(*def));
  // This must come before the text is put into row 40, since that stores the cell. Until then the
  // column's default cell alone carries the format, and the new cell takes its bold from there.
  EXPECT_EQ(grid_->IsCellStored(0, 3, 40), 0) << "cells outside the used part are not made";
  Put(3, 40, u"later");
  EXPECT_TRUE(IsBold(*CellAt(3, 40)));
  EXPECT_FALSE(IsBold(*CellAt(4, 40))) << "the next column keeps its own default";
}

TEST_F(GridCellFormatTest, ALinkedCellTakesTextColourButKeepsItsBackgroundWhileTheGridWrites) {
  Put(1, 1, u"linked");
  Put(2, 1, u"plain");
  // The flag is added to those the cell already has. Column 2 stays unlinked and serves as the
  // comparison: the same apply must change its background.
  CellAt(1, 1)->SetPropertyFlags(CellAt(1, 1)->GetPropertyFlags() | kWinCellLinked);
  CellColor before;
  CellAt(1, 1)->GetBackColor(before);
  SelectBlock(1, 1, 2, 1);
  OpenDialog();
  PWCellValue v;
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is red text and 0x00FF00 a green
  // background. The checks below mask off the top byte, which is not part of the colour.
  v.SetTextColor(ColorRefToCellColor(COLORREF(0x0000FF)));
  v.SetBackColor(ColorRefToCellColor(COLORREF(0x00FF00)));
  Apply(v, 0x10000 | 0x1);
  CellColor text, back, plainBack;
  CellAt(1, 1)->GetTextColor(text);
  CellAt(1, 1)->GetBackColor(back);
  CellAt(2, 1)->GetBackColor(plainBack);
  EXPECT_EQ(CellColorToColorRef(text) & 0xFFFFFF, COLORREF(0x0000FF));
  EXPECT_EQ(CellColorToColorRef(back), CellColorToColorRef(before));
  EXPECT_EQ(CellColorToColorRef(plainBack) & 0xFFFFFF, COLORREF(0x00FF00));
  EXPECT_EQ(GetGridWriteFlag(), 0) << "the write flag is put back";
}

TEST_F(GridCellFormatTest, TheFontBarsChangeRecordsNoEditAndACancelledDialogChangesNothing) {
  Put(1, 1, u"x");
  SelectBlock(1, 1, 1, 1);
  CDlgCellProps* dlg = OpenDialog();
  ASSERT_NE(dlg, nullptr);
  // Cancel: the dialog is closed without an apply.
  dlg->ShowWindow(false);
  EXPECT_FALSE(IsBold(*CellAt(1, 1)));
  EXPECT_TRUE(records_.empty());
  // The dialog is hidden at this point and the change still reaches the cell, so applying a format
  // needs the dialog to exist but not to be visible.
  grid_->ApplySelectionFormat(Bold(), 0x160000);
  EXPECT_TRUE(IsBold(*CellAt(1, 1)));
  EXPECT_TRUE(records_.empty());
  EXPECT_EQ(*dlg->GetChangeFlags(), 0x160000u) << "the flags become the dialog's bits";
}

TEST_F(GridCellFormatTest, TheValueKindChangesWithConversionAndTellsTheFrame) {
  Put(1, 1, u"12.5");
  SelectBlock(1, 1, 1, 1);
  OpenDialog();
  // Storing the text and opening the dialog may already have told the frame something. Emptying
  // the list here ties any notice found below to the apply.
  messages_.clear();
  PWCellValue v;
  v.SetValueKind(kCellKindText);
  Apply(v, 0x80);
  EXPECT_EQ(CellAt(1, 1)->GetValueKind(), kCellKindText);
  EXPECT_EQ(std::u16string(CellAt(1, 1)->GetText()), u"12.5");
  // The frame's notice is looked for after the queue has run, since a posted message is not
  // delivered before that.
  Pump();
  const gridparts::FrameMessage* changed = Last(kGridMsgDataChanged);
  ASSERT_NE(changed, nullptr);
}

TEST_F(GridCellFormatTest, TheClearEditCommandRecordsAndClears) {
  Put(1, 1, u"x");
  SelectBlock(1, 1, 1, 1);
  grid_->DoEditCommand(3);
  EXPECT_EQ(RecordsOfKind(14), 1);
  // Clearing takes the cell out of the store and does not leave an empty one behind. Command 7
  // afterwards adds no record, so the count stays at 1.
  EXPECT_EQ(grid_->IsCellStored(0, 1, 1), 0);
  grid_->DoEditCommand(7);
  EXPECT_EQ(records_.size(), 1u);
}

// ---- the swap and the recalculation over a real document's bridge

class DocumentOwner : public PWDataMgrOwner {
 public:
  // The manager asks its owner for the document through this class. The handle is borrowed: the
  // fixture disposes of it after the manager is gone. The window callbacks do nothing, because
  // these tests have no views to update.
  explicit DocumentOwner(Handle doc) : doc_(doc) {}
  Handle GetDocRecord() override { return doc_; }
  int GetViewCount() override { return 0; }
  bool HasDataWindow() override { return true; }
  void EnableGridUpdates(bool) override {}
  void ResetSheets() override {}
  void AddGridSheet() override {}
  void SelectGridSheet(int, bool) override {}
  int GetCurrentSheet() override { return 0; }
  void SetCurrentSheet(int) override {}
  void RefreshGrid() override {}

 private:
  Handle doc_;
};

class GridSheetCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    // The current document is shared state outside the fixture, so the previous one is kept and
    // put back in TearDown.
    saved_ = SetCurrentDocRecord(doc_);
    owner_ = std::make_unique<DocumentOwner>(doc_);
    mgr_ = std::make_unique<PWDataMgr>(owner_.get());
    bridge_ = dynamic_cast<PWWinDataBridge*>(mgr_->GetDataBridge());
    ASSERT_NE(bridge_, nullptr) << "the start installs the data window's bridge";
    id_ = AddDataSheet(bridge_->ObjectId(), doc_, false);
    SetCurrentSheet(doc_, id_);
    pwmessages::WindowSpec ws;
    ws.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // The grid asks its parent whether a chart uses the sheet. Answering from chartUse_ lets a
      // test pretend there is a chart without building one.
      if (m == kGridMsgQueryChartUse) return chartUse_;
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    parent_ = pwmessages::CreateNativeWindow(ws);
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      asked_.push_back(r.text);
      return answer_;
    });
    grid_ = std::make_unique<PWGridCtl>(mgr_.get());
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
    ASSERT_EQ(grid_->SetSheetData(0, id_, u"データ1", FALSE), 0);
    bridge_->SetGrid(grid_->GetDataGrid());
  }
  void TearDown() override {
    // The bridge holds a pointer into the grid and lives on in the manager, so it is detached
    // first. The grid then goes before the manager it was built on, and the manager before the
    // document.
    bridge_->SetGrid(nullptr);
    for (int i = grid_->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid_->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid_.reset();
    mgr_.reset();
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    pwui::SetMessageBoxHook(previousHook_);
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
    DisposeIntlDataMgr();
  }
  void Put(int col, int32_t row, const char16_t* text) {
    ASSERT_TRUE(grid_->StoreCellText(col, row, text));
  }
  std::u16string TextAt(int col, int32_t row) {
    if (!grid_->IsCellStored(0, col, row)) return u"<none>";
    const char16_t* t = grid_->GetGridCell(col, row)->GetText();
    return t ? t : u"";
  }
  double NumberAt(int col, int32_t row) {
    return grid_->IsCellStored(0, col, row) ? grid_->GetGridCell(col, row)->GetValue() : -1;
  }

  // Formulas read numbers with the locale's parts.
  pwtest::IntlRecords intl_;
  Handle doc_ = nullptr, saved_ = nullptr;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<PWDataMgr> mgr_;
  PWWinDataBridge* bridge_ = nullptr;
  int16_t id_ = 0;
  HWND parent_ = 0;
  std::unique_ptr<PWGridCtl> grid_;
  LRESULT chartUse_ = 0;
  int answer_ = IDOK;
  std::vector<QString> asked_;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(GridSheetCommandsTest, SwappingExchangesRowsAndColumnsOfTheSheet) {
  Put(1, 1, u"a");
  Put(2, 1, u"b");
  Put(3, 1, u"c");
  // The block is three columns by two rows and so not square. The c at column 3, row 1 moves to
  // column 1, row 3, and this d moves to column 2, row 1. Column 3, row 1 ends up unstored because
  // its partner was empty.
  Put(1, 2, u"d");
  grid_->TransposeData();
  EXPECT_TRUE(asked_.empty()) << "no chart uses the sheet, and it is large enough";
  EXPECT_EQ(TextAt(1, 1), u"a");
  EXPECT_EQ(TextAt(1, 2), u"b");
  EXPECT_EQ(TextAt(1, 3), u"c");
  EXPECT_EQ(TextAt(2, 1), u"d");
  EXPECT_EQ(TextAt(3, 1), u"<none>");
}

TEST_F(GridSheetCommandsTest, WithAChartOnTheSheetCancelLeavesItAsItWas) {
  Put(1, 1, u"a");
  Put(2, 1, u"b");
  chartUse_ = 1;
  answer_ = IDCANCEL;
  grid_->TransposeData();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].indexOf(QStringLiteral("グラフにはこのページのデータが使われています")), -1);
  EXPECT_EQ(TextAt(2, 1), u"b");
  EXPECT_EQ(TextAt(1, 2), u"<none>");
  // The same sheet is swapped after the refusal, which shows that cancelling left both the data
  // and the command usable.
  answer_ = IDOK;
  grid_->TransposeData();
  EXPECT_EQ(TextAt(1, 2), u"b");
}

TEST_F(GridSheetCommandsTest, RecalculatingRunsEachColumnsFormulaAgainAndKeepsIt) {
  Put(1, 1, u"1");
  Put(1, 2, u"2");
  Put(1, 3, u"3");
  const char text[] = "A*2";
  // The handle is exactly as long as the text and has no terminating zero, so its size is what
  // bounds the formula.
  Handle h = pwml_NewHandle(int32_t(std::strlen(text)));
  std::memcpy(*h, text, std::strlen(text));
  // The formula's A is grid column 1 and the result goes to column 2, so row 3 gives 3 * 2 = 6.
  ASSERT_EQ(bridge_->CalculateColumnFormula(h, id_, 2, 1), kStatusOK)
      << LastFormulaCompileOutcome().error;
  EXPECT_EQ(NumberAt(2, 3), 6);
  Handle stored = bridge_->GetColumnFormula(0, 2);
  ASSERT_NE(stored, nullptr);

  Put(1, 2, u"10");
  grid_->RecalculateFormulas();
  EXPECT_EQ(NumberAt(2, 1), 2);
  EXPECT_EQ(NumberAt(2, 2), 20);
  EXPECT_EQ(NumberAt(2, 3), 6);
  // Comparing handles and not texts shows that the recalculation did not swap the stored formula
  // for a copy.
  EXPECT_EQ(bridge_->GetColumnFormula(0, 2), stored) << "the column keeps its own formula";
  // One run could succeed and still lose the formula. The second change, 4 * 2 = 8, passes only if
  // the first run left it in place.
  Put(1, 3, u"4");
  grid_->RecalculateFormulas();
  EXPECT_EQ(NumberAt(2, 3), 8) << "and runs it again";
}

}  // namespace
