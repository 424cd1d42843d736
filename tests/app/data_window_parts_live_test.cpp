// The program started as pw7 starts with a sample document and its data window shown: the bars,
// grid and panes of the window, the changed-cell timer on a scripted clock, the commands' enable
// rules and the edit routing, the linked ranges, the text-target scheme, and a file imported and
// exported through the Data menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "core/command_locks.h"
#include "core/commands.h"
#include "data/cell_info.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_multi_select.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clock/clock.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/timers.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/file_dialog.h"
#include "platform/win32/messages.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/text_bar.h"

namespace {

// What an update handler decided.
struct ProbeUI : CCmdUI {
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    decided = true;
  }
  void SetCheck(int check) override { checked = check; }
  bool enabled = false;
  bool decided = false;
  int checked = -1;
};

std::vector<std::pair<CPWDoc*, int>>* gChartUpdates = nullptr;

void CountChartUpdate(CPWDoc* doc, int16_t sheet, bool) {
  if (gChartUpdates) gChartUpdates->push_back({doc, sheet});
}

class DataWindowPartsLiveTest : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    if (!child_->IsDataShown()) child_->OnToggleDataWindow();
    Settle();
    data_ = child_->GetDataWindow();
    ASSERT_NE(data_, nullptr);
    grid_ = data_->GetGrid();
    ASSERT_NE(grid_, nullptr);
  }
  void TearDown() override {
    pwclock::InstallClock(nullptr);
    SetDataWindProcs({});
    gChartUpdates = nullptr;
    StartedProgramMenus::TearDown();
  }
  ProbeUI Update(UINT id) {
    ProbeUI ui;
    ui.m_nID = id;
    data_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  void Command(UINT id) {
    pwmessages::SendMessage(data_->m_hWnd, WM_COMMAND, WPARAM(id), 0);
    Settle();
  }
  // The data window takes the text commands, as activating it makes it.
  void MakeTextTarget() {
    data_->GetWidget()->activateWindow();
    Settle();
    if (!Main()->IsTextTargetDataWindow()) data_->OnNcActivate(TRUE);
  }
  QWidget* Cells() const { return grid_->m_CUGGrid->GetWidget(); }
  // The clipboard's text as the program reads it.
  static QString ClipboardText() {
    if (!pwclipboard::OpenClipboard(0)) return QString();
    const HANDLE32 h = pwclipboard::GetClipboardData(CF_UNICODETEXT);
    const QByteArray bytes = h ? pwglobalmem::GlobalBytes(h) : QByteArray();
    pwclipboard::CloseClipboard();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()));
  }
  int SheetId() const { return grid_->GetSheetId(grid_->GetCurrentSheetIndex()); }

  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;
};

TEST_F(DataWindowPartsLiveTest, BarGridAndPanesAndTheCellPane) {
  QWidget* window = data_->GetWidget();
  auto* bar = window->findChild<QToolBar*>(QStringLiteral("DataToolBar"));
  auto* status = window->findChild<QStatusBar*>(QStringLiteral("DataStatusBar"));
  ASSERT_TRUE(bar && status);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(Cells()->isVisible());
  EXPECT_EQ(data_->GetStatusBar().PaneCount(), 4);
  EXPECT_NE(data_->GetToolBar().GetEntryField(), nullptr);
  EXPECT_TRUE(data_->GetToolBar().GetEntryField()->isVisible());
  // The bar above the cells, the status bar below them.
  const QRect cells(Cells()->mapTo(window, QPoint(0, 0)), Cells()->size());
  EXPECT_LE(bar->geometry().bottom(), cells.top());
  EXPECT_GE(status->geometry().top(), cells.bottom());
  // The smallest window: 150 wide, the bars and 75 high.
  const SIZE least = data_->GetMinTrackSize();
  EXPECT_EQ(least.cx, 150);
  EXPECT_EQ(least.cy, data_->GetToolBar().Height() + data_->GetStatusBar().Height() + 75);
  // The window manager holds the user's sizing to it.
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_EQ(window->windowHandle()->minimumSize(), QSize(150, int(least.cy)));

  // The cell pane names the current cell.
  grid_->GotoSheetCell(3, 12, -1);
  Settle();
  pwmessages::SendMessage(data_->m_hWnd, kGridMsgUpdateCellPane, 0, 0);
  EXPECT_EQ(data_->GetStatusBar().GetPaneText(0), QStringLiteral("セル [C:12]"));
  EXPECT_EQ(data_->GetMessageString(kDataCellPaneId), QStringLiteral("セル [C:12]"));
}

TEST_F(DataWindowPartsLiveTest, ChartsOfChangedSheetsAreUpdatedOnceASecondInFirstChangeOrder) {
  pwclock::ScriptedClock clock(10000);
  pwclock::InstallClock(&clock);
  std::vector<std::pair<CPWDoc*, int>> updates;
  gChartUpdates = &updates;
  SetDataWindProcs({&CountChartUpdate});
  const auto changed = [&](int sheet, int flag) {
    pwmessages::SendMessage(data_->m_hWnd, kGridMsgDataChanged, WPARAM((uint32_t(sheet) << 16) | uint16_t(flag)),
                            LPARAM((2u << 16) | 1u));
  };
  const auto tick = [&] {
    pwmessages::FireTimerNow(data_->m_hWnd, kDataChangeTimer);
    Settle();
  };

  // A changed-cell message without a change marks the document modified and starts nothing.
  doc_->SetModifiedFlag(FALSE);
  changed(SheetId(), 0);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_FALSE(data_->IsChangeTimerRunning());

  // Ten edits of one sheet within the second: one update of its charts.
  for (int i = 0; i < 10; ++i) {
    changed(SheetId(), 1);
    clock.Advance(50);
  }
  EXPECT_TRUE(data_->IsChangeTimerRunning());
  tick();
  EXPECT_TRUE(updates.empty()) << "half a second has passed";
  clock.Advance(500);
  tick();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0], std::make_pair(doc_, SheetId()));
  EXPECT_FALSE(data_->IsChangeTimerRunning());

  // Two sheets: each once, the one changed first first.
  updates.clear();
  changed(7, 1);
  changed(SheetId(), 1);
  changed(7, 1);
  clock.Advance(1000);
  tick();
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].second, 7);
  EXPECT_EQ(updates[1].second, SheetId());
}

TEST_F(DataWindowPartsLiveTest, MovingTheCurrentCell) {
  struct Case {
    const char* what;
    int col, row, direction;
    int endCol, endRow;
  } cases[] = {
      {"left from column 1", 0, 4, 1, 0, 4},
      {"up from row 1", 3, 0, 3, 3, 0},
      {"left", 3, 4, 1, 2, 4},
      {"down", 3, 4, 4, 3, 5},
  };
  for (const Case& c : cases) {
    grid_->GotoSheetCell(c.col, c.row, -1);
    doc_->SetModifiedFlag(FALSE);
    EXPECT_EQ(pwmessages::SendMessage(data_->m_hWnd, kGridMsgMoveCurrentCell, 0, c.direction), 1) << c.what;
    POINT at{};
    grid_->GetCurrentCell(&at, -1);
    EXPECT_EQ(at.x - 1, c.endCol) << c.what;
    EXPECT_EQ(at.y - 1, c.endRow) << c.what;
    EXPECT_TRUE(doc_->IsModified()) << c.what;
  }
}

TEST_F(DataWindowPartsLiveTest, TheCurrentCellsFormatIsShownInTheTextBar) {
  MakeTextTarget();
  ASSERT_TRUE(Main()->IsTextTargetDataWindow());
  CTextBar* bar = Main()->GetTextBar();
  ASSERT_TRUE(bar && bar->IsWindow() && bar->GetFontSizeList());
  PWCellValue cell;
  cell.SetFontSize(32);                   // pixels: 24 points
  cell.SetFontStyle(0x1 | 0x200 | 0x4);   // bold, italic mixed, underline
  EXPECT_EQ(pwmessages::SendMessage(data_->m_hWnd, PWM_DATA_SHOWCELLFORMAT, 0, reinterpret_cast<LPARAM>(&cell)), 1);
  EXPECT_EQ(bar->GetFontSizeList()->currentText(), "24");
  EXPECT_EQ(bar->GetCharFormat().yHeight, 480);
  auto checked = [bar](UINT id) { return bar->GetButtonAction(bar->CommandToIndex(id))->isChecked(); };
  EXPECT_TRUE(checked(32899));
  EXPECT_FALSE(checked(32902));
  EXPECT_TRUE(checked(32903));
  EXPECT_EQ(bar->GetCharFormat().dwMask & CFM_ITALIC, 0u) << "mixed italic is left out";
}

TEST_F(DataWindowPartsLiveTest, TheCommandsEnableRules) {
  MakeTextTarget();
  ASSERT_TRUE(Main()->IsTextTargetDataWindow());

  // New Sheet up to 63 sheets, Delete Sheet from 2.
  while (grid_->GetSheetCount() > 1) grid_->RemoveSheet(grid_->GetSheetCount() - 1);
  EXPECT_FALSE(Update(ID_PW_DATA_DELETE_SHEET).enabled);
  EXPECT_TRUE(Update(ID_PW_DATA_NEW_SHEET).enabled);
  Command(ID_PW_DATA_NEW_SHEET);
  EXPECT_EQ(grid_->GetSheetCount(), 2);
  EXPECT_TRUE(Update(ID_PW_DATA_DELETE_SHEET).enabled);
  while (grid_->GetSheetCount() < 63) grid_->NewSheet();
  EXPECT_TRUE(Update(ID_PW_DATA_NEW_SHEET).enabled);
  grid_->NewSheet();
  ASSERT_EQ(grid_->GetSheetCount(), 64);
  EXPECT_FALSE(Update(ID_PW_DATA_NEW_SHEET).enabled);
  while (grid_->GetSheetCount() > 1) grid_->RemoveSheet(grid_->GetSheetCount() - 1);
  grid_->SelectSheet(0, TRUE);
  Settle();

  // Delete Rows from the second row, Delete Columns from the second column.
  grid_->GotoSheetCell(3, 0, -1);
  EXPECT_FALSE(Update(ID_PW_DATA_DELETE_ROWS).enabled);
  EXPECT_TRUE(Update(ID_PW_DATA_DELETE_COLUMNS).enabled);
  grid_->GotoSheetCell(0, 3, -1);
  EXPECT_TRUE(Update(ID_PW_DATA_DELETE_ROWS).enabled);
  EXPECT_FALSE(Update(ID_PW_DATA_DELETE_COLUMNS).enabled);

  // Sort wants two rows in the selection.
  CUGMultiSelect* select = grid_->m_GI->m_multiSelect;
  select->ClearAll();
  select->StartBlock(1, 1);
  select->EndBlock(3, 1);
  EXPECT_FALSE(Update(ID_PW_DATA_SORT).enabled);
  select->EndBlock(3, 2);
  EXPECT_TRUE(Update(ID_PW_DATA_SORT).enabled);
  select->ClearAll();

  // Export wants data in the sheet.
  EXPECT_TRUE(Update(ID_PW_DATA_EXPORT).enabled) << "the sample's sheet has data";
  grid_->NewSheet();
  Settle();
  EXPECT_FALSE(Update(ID_PW_DATA_EXPORT).enabled) << "a new sheet has none";

  // Freeze keeps the columns and rows before the current cell; the second one lets them go.
  grid_->GotoCell(2, 3);
  int state = -1;
  Command(ID_PW_DATA_FREEZE);
  grid_->GetFreezeState(&state);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(grid_->m_GI->m_numLockCols, 2);
  EXPECT_EQ(grid_->m_GI->m_numLockRows, 3);
  Command(ID_PW_DATA_FREEZE);
  grid_->GetFreezeState(&state);
  EXPECT_EQ(state, 0);

  // The text-target commands are off once the chart frame takes the text.
  Main()->SetTextTarget(child_);
  EXPECT_FALSE(Update(ID_PW_DATA_NEW_SHEET).enabled);
  EXPECT_FALSE(Update(ID_PW_DATA_UPDATE_CHARTS).enabled);
  EXPECT_TRUE(Update(ID_PW_DATA_IMPORT).enabled);
}

TEST_F(DataWindowPartsLiveTest, CompositionSentToTheWindowReachesTheCellBeingEdited) {
  grid_->GotoCell(1, 1);
  ASSERT_EQ(grid_->StartEdit(), 0);
  const HWND edit = grid_->m_editCtrl;
  ASSERT_TRUE(pwmessages::IsWindow(edit));
  std::vector<UINT> reached;
  pwmessages::WindowProc old;
  old = pwmessages::SetWindowProc(edit, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_IME_STARTCOMPOSITION || m == WM_IME_COMPOSITION) reached.push_back(m);
    return old(h, m, w, l);
  });
  pwmessages::SendMessage(data_->m_hWnd, WM_IME_STARTCOMPOSITION, 0, 0);
  pwmessages::SendMessage(data_->m_hWnd, WM_IME_COMPOSITION, 0x30, 0x800);
  pwmessages::SetWindowProc(edit, old);
  EXPECT_EQ(reached, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
}

TEST_F(DataWindowPartsLiveTest, EditCommandsActOnTheFocusedEntryFieldElseOnTheCells) {
  MakeTextTarget();
  QLineEdit* entry = data_->GetToolBar().GetEntryField();
  ASSERT_NE(entry, nullptr);
  data_->GetWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(data_->GetWidget()));
  QTest::mouseClick(entry, Qt::LeftButton);
  Settle();
  pwtest::PumpUntil([&] { return (QApplication::focusWidget()) == (entry); });
  ASSERT_EQ(QApplication::focusWidget(), entry) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  entry->setText(QStringLiteral("typed"));
  entry->selectAll();
  Command(ID_EDIT_CUT);
  EXPECT_TRUE(entry->text().isEmpty());
  EXPECT_EQ(ClipboardText(), QStringLiteral("typed"));
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(entry->text(), QStringLiteral("typed"));

  // With the cells focused the grid copies the current cell.
  Cells()->setFocus();
  Settle();
  grid_->GotoSheetCell(1, 1, -1);
  grid_->ClearSelection();
  grid_->SelectRange(1, 1, 1, 1, TRUE);
  ASSERT_TRUE(grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 1, 1));
  const QString cell = QString::fromStdU16String(grid_->GetGridCell(1, 1)->CUGCell::GetText());
  Command(ID_EDIT_COPY);
  EXPECT_EQ(ClipboardText().trimmed(), cell);
  EXPECT_EQ(entry->text(), QStringLiteral("typed")) << "the entry field is left alone";
}

TEST_F(DataWindowPartsLiveTest, AlwaysOpenTurnedOffWhileTheFrameIsInactiveHidesTheWindow) {
  ASSERT_TRUE(data_->IsWindowVisible());
  Command(ID_PW_DATA_ALWAYS_OPEN);
  EXPECT_TRUE(data_->IsAlwaysOpen());
  EXPECT_TRUE(data_->IsWindowVisible());
  // Another document's frame becomes the active one.
  pwmessages::SendMessage(Main()->m_hWnd, WM_COMMAND, ID_FILE_NEW, 0);
  Settle();
  pwtest::PumpUntil([&] { return (Main()->GetActiveFrame()) != (child_); });
  ASSERT_NE(Main()->GetActiveFrame(), child_);
  data_->ShowWindow(SW_SHOWNA);
  Command(ID_PW_DATA_ALWAYS_OPEN);
  EXPECT_FALSE(data_->IsAlwaysOpen());
  EXPECT_FALSE(data_->IsWindowVisible());
  EXPECT_FALSE(child_->IsDataShown());
}

TEST_F(DataWindowPartsLiveTest, TheCloseBoxHidesTheWindowAndTheCloseMessageDestroysIt) {
  ASSERT_TRUE(child_->IsDataShown());
  data_->GetWidget()->close();
  Settle();
  pwtest::PumpUntil([&] { return (data_->IsWindow()) && !(data_->IsWindowVisible()) && !(child_->IsDataShown()); });
  EXPECT_TRUE(data_->IsWindow());
  EXPECT_FALSE(data_->IsWindowVisible());
  EXPECT_FALSE(child_->IsDataShown());
  child_->OnToggleDataWindow();
  Settle();
  pwtest::PumpUntil([&] { return (data_->IsWindowVisible()); });
  ASSERT_TRUE(data_->IsWindowVisible());
  pwmessages::SendMessage(data_->m_hWnd, WM_CLOSE, 0, 0);
  Settle();
  pwtest::PumpUntil([&] { return !(data_->IsWindow()) && (data_->GetGrid()) == (nullptr) && !(child_->IsDataShown()); });
  EXPECT_FALSE(data_->IsWindow());
  EXPECT_EQ(data_->GetGrid(), nullptr);
  EXPECT_FALSE(child_->IsDataShown());
  // The frame makes a new one when its data is shown again.
  child_->OnToggleDataWindow();
  Settle();
  pwtest::PumpUntil([&] { return (data_->IsWindow()) && (data_->IsWindowVisible()); });
  EXPECT_TRUE(data_->IsWindow());
  EXPECT_TRUE(data_->IsWindowVisible());
}

TEST_F(DataWindowPartsLiveTest, LinkedRanges) {
  CPWGridCntrItem* old = data_->NewEmbeddedItem();
  CPWGridCntrItem* fresh = data_->NewEmbeddedItem();
  ASSERT_TRUE(old && fresh);
  EXPECT_EQ(old->objInfo.itemId, 2);
  EXPECT_EQ(old->objInfo.pageNumber, SheetId());
  old->cellRange = RECT{0, 0, 2, 4};

  // The Links menu's caption of a link to "Book1!R1C1:R5C3".
  static const uint8_t kFileMoniker[16] = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  const QByteArray name("Book1!R1C1:R5C3");
  QByteArray moniker(reinterpret_cast<const char*>(kFileMoniker), 16);
  moniker.append(2, '\0');
  const uint32_t length = uint32_t(name.size() + 1);
  moniker.append(reinterpret_cast<const char*>(&length), 4);
  moniker.append(name).append('\0');
  old->monikerBytes = moniker;
  old->monikerPresent = true;
  EXPECT_EQ(data_->LinkMenuCaption(old), QStringLiteral("A1:C5 -> Book1"));
  QMenu links;
  EXPECT_EQ(data_->AppendLinkMenus(&links), 2);
  ASSERT_EQ(links.actions().size(), 2);
  EXPECT_EQ(links.actions()[0]->text(), QStringLiteral("A1:C5 -> Book1"));
  QMenu* first = links.actions()[0]->menu();
  ASSERT_TRUE(first && first->actions().size() == 2);
  EXPECT_EQ(pwmfc::CommandId(first->actions()[0]), 26002u);
  EXPECT_EQ(pwmfc::CommandId(first->actions()[1]), 27002u);

  // A new range whose right edge touches the old one: Cancel removes the new link.
  old->cellRange = RECT{3, 0, 5, 4};
  RECT range{0, 0, 2, 4};
  LinkAreaRequest place{0, SheetId(), nullptr, fresh};
  boxAnswer_ = IDCANCEL;
  EXPECT_EQ(pwmessages::SendMessage(data_->m_hWnd, PWM_LINKAREA, WPARAM(&range), LPARAM(&place)), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  Settle();
  pwtest::PumpUntil([&] { return (data_->FindItemById(3)) == (nullptr) && (data_->FindItemById(2)) == (old); });
  EXPECT_EQ(data_->FindItemById(3), nullptr);
  EXPECT_EQ(data_->FindItemById(2), old);

  // With OK the old link is broken, undoably, and its id is free again.
  fresh = data_->NewEmbeddedItem();
  ASSERT_EQ(fresh->objInfo.itemId, 3);
  boxAnswer_ = IDOK;
  place = LinkAreaRequest{0, SheetId(), nullptr, fresh};
  pwmessages::SendMessage(data_->m_hWnd, PWM_LINKAREA, WPARAM(&range), LPARAM(&place));
  Settle();
  pwtest::PumpUntil([&] { return (data_->FindItemById(2)) == (nullptr) && (data_->FindItemById(3)) == (fresh) && (doc_->CanUndo()) && (data_->NextFreeLinkId()) == (2); });
  EXPECT_EQ(data_->FindItemById(2), nullptr);
  EXPECT_EQ(data_->FindItemById(3), fresh);
  EXPECT_TRUE(doc_->CanUndo()) << "breaking the link is an undoable action";
  EXPECT_EQ(data_->NextFreeLinkId(), 2);
}

// A link broken from the Links menu takes its marks off the cells; undone, the link is back (its
// marks come again with its refresh, which a frozen link on this system does not run, so the test
// marks them as the refresh would); redone, the cells lose the marks again.
TEST_F(DataWindowPartsLiveTest, ABreakOfALinkRedoneTakesTheMarksOffItsCellsAgain) {
  CPWGridCntrItem* item = data_->NewEmbeddedItem();
  ASSERT_NE(item, nullptr);
  const int id = item->objInfo.itemId;
  const RECT range{0, 0, 1, 2};
  item->cellRange = range;
  const int sheet = grid_->GetCurrentSheetIndex();
  const auto marked = [&] {
    int count = 0;
    for (int32_t row = range.top; row <= range.bottom; ++row)
      for (int col = range.left; col <= range.right; ++col) {
        PWWinCell* cell = nullptr;
        if (grid_->GetSheetGridCell(sheet, col + FirstDataColumn, row + FirstDataRow, &cell) && cell &&
            (cell->GetPropertyFlags() & kWinCellLinked))
          ++count;
      }
    return count;
  };
  grid_->MarkLinkedCells(range, sheet, FALSE);
  ASSERT_EQ(marked(), 6);
  pwmessages::SendMessage(view_->m_hWnd, WM_COMMAND, WPARAM(kBreakLinkCommandBase + id), 0);
  Settle();
  pwtest::PumpUntil([&] { return (data_->FindItemById(id)) == (nullptr) && (marked()) == (0) && (doc_->CanUndo()); });
  EXPECT_EQ(data_->FindItemById(id), nullptr) << "the link is broken";
  EXPECT_EQ(marked(), 0);
  ASSERT_TRUE(doc_->CanUndo());
  pwmessages::SendMessage(view_->m_hWnd, WM_COMMAND, WPARAM(ID_EDIT_UNDO), 0);
  Settle();
  pwtest::PumpUntil([&] { return (data_->FindItemById(id)) == (item); });
  ASSERT_EQ(data_->FindItemById(id), item) << "undone, the link is back";
  grid_->MarkLinkedCells(range, sheet, FALSE);
  ASSERT_EQ(marked(), 6);
  pwmessages::SendMessage(view_->m_hWnd, WM_COMMAND, WPARAM(ID_EDIT_REDO), 0);
  Settle();
  pwtest::PumpUntil([&] { return (marked()) == (0); });
  EXPECT_EQ(marked(), 0) << "redone, the cells show no link";
}

TEST_F(DataWindowPartsLiveTest, TheTextTargetFollowsTheWindowsActivation) {
  // Activating the data window makes it the text target, with the drawing tools off.
  data_->GetWidget()->activateWindow();
  Settle();
  pwtest::PumpUntil([&] { return (Main()->IsTextTargetDataWindow()) && !(AreToolsEnabled()); });
  EXPECT_TRUE(Main()->IsTextTargetDataWindow());
  EXPECT_FALSE(AreToolsEnabled());

  // Pressing a bar of the main window keeps it the target.
  QToolBar* bar = nullptr;
  for (QToolBar* b : Main()->Window()->findChildren<QToolBar*>())
    if (b->isVisible() && b->width() > 20) bar = b;
  ASSERT_NE(bar, nullptr);
  QWidget* pressed = bar->childAt(QPoint(bar->width() / 2, bar->height() / 2));
  data_->OnNcActivate(FALSE, pressed ? pressed : bar);
  EXPECT_TRUE(Main()->IsTextTargetDataWindow());

  // Activating the chart window gives the target back.
  QCursor::setPos(QPoint(2000, 2000));
  Main()->Window()->activateWindow();
  Settle();
  pwtest::PumpUntil([&] { return !(Main()->IsTextTargetDataWindow()) && (Main()->GetTextTarget()) == (child_) && (AreToolsEnabled()); });
  EXPECT_FALSE(Main()->IsTextTargetDataWindow());
  EXPECT_EQ(Main()->GetTextTarget(), child_);
  EXPECT_TRUE(AreToolsEnabled());
}

TEST_F(DataWindowPartsLiveTest, AFileIsImportedAndExportedThroughTheDataMenu) {
  const QString csv = dir_.filePath(QStringLiteral("points.csv"));
  {
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x,y\n1,10\n2,20\n3,30\n");
  }
  const QString out = dir_.filePath(QStringLiteral("out.csv"));
  std::vector<int> ranges;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog")) {
      auto* dialog = static_cast<CFileDialog*>(r.dialog);
      dialog->m_fileName = dialog->m_bOpenFileDialog ? csv : out;
      return IDOK;
    }
    ranges.push_back(r.resourceId);
    return IDOK;
  };
  grid_->NewSheet();
  Settle();
  MakeTextTarget();
  ASSERT_TRUE(Main()->IsTextTargetDataWindow());
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  // The first line gives the labels, the others the cells from the first data row.
  ASSERT_TRUE(grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 1, 1));
  EXPECT_EQ(grid_->GetGridCell(1, 1)->GetNumber(), 1.0);
  EXPECT_EQ(grid_->GetGridCell(2, 3)->GetNumber(), 30.0);
  EXPECT_TRUE(Main()->IsTextTargetDataWindow()) << "the window is active again after the dialogs";

  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_EXPORT));
  Settle();
  QFile written(out);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.contains("30")) << bytes.constData();
}

// A file that fills the sheet: a heading line over 32,000 rows of ISO dates and long fractions.
// Every row arrives, the last among them, the dates as dates, and nothing is said of a limit.
TEST_F(DataWindowPartsLiveTest, AFullSheetOfIsoDatesAndLongFractionsArrivesWholeThroughTheDataMenu) {
  constexpr int kRows = 32000;
  auto fraction = [](int r) { return (r + 1) / 7.0; };
  const QString csv = dir_.filePath(QStringLiteral("full.csv"));
  {
    QByteArray bytes("picked,seventh\r\n");
    for (int r = 0; r < kRows; ++r)
      bytes += (r % 2 ? "1999-12-31," : "2024-03-15,") + QByteArray::number(fraction(r), 'g', 17) + "\r\n";
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog"))
      static_cast<CFileDialog*>(r.dialog)->m_fileName = csv;
    return IDOK;  // the range dialog as it opens: the whole file at A:1
  };
  grid_->NewSheet();
  Settle();
  MakeTextTarget();
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  pwtest::PumpUntil([&] { return (boxes_.empty()) && (grid_->GetNumberRows()) == (kRows + 1); });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(grid_->GetNumberRows(), kRows + 1) << "the label row and 32,000 data rows";
  const double days[2] = {(45366.0 - 1462) * 86400, (36525.0 - 1462) * 86400};
  int wrong = 0;
  for (int r = 0; r < kRows; ++r) {
    PWWinCell* date = grid_->GetGridCell(1, r + 1);
    PWWinCell* seventh = grid_->GetGridCell(2, r + 1);
    const bool right = date && seventh && date->GetValueKind() == 32 && date->GetNumber() == days[r % 2] &&
                       seventh->GetValueKind() == 64 && seventh->GetNumber() == fraction(r);
    if (!right && ++wrong <= 3) ADD_FAILURE() << "data row " << r;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

namespace {

// A file of random bytes named .csv is refused with the message, before the range dialog, and
// the sheet stays as it was; a spreadsheet's "Unicode text" (UTF-16 with its mark, tabs, CR LF)
// arrives whole, its headings and its cells as written.
TEST_F(DataWindowPartsLiveTest, RandomBytesAreRefusedAndUnicodeTextArrivesThroughTheDataMenu) {
  const QString noise = dir_.filePath(QStringLiteral("noise.csv"));
  const QString unicode = dir_.filePath(QStringLiteral("unicode.txt"));
  {
    QByteArray bytes;
    uint32_t seed = 99;
    for (int i = 0; i < 8192; ++i) {
      seed = seed * 1664525u + 1013904223u;
      bytes.append(char(seed >> 24));
    }
    QFile f(noise);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QByteArray wide("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("地点\t時刻\t気温\r\n東京\t09:30\t12.5\r\n"))
      wide.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QFile u(unicode);
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    u.write(wide);
  }
  QString chosen = noise;
  std::vector<int> ranges;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog")) {
      static_cast<CFileDialog*>(r.dialog)->m_fileName = chosen;
      return IDOK;
    }
    ranges.push_back(r.resourceId);
    return IDOK;
  };
  grid_->NewSheet();
  Settle();
  MakeTextTarget();
  const int sheets = grid_->GetSheetCount();
  const int sheet = grid_->GetCurrentSheetIndex();
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  pwtest::PumpUntil([&] { return (boxes_.size()) == (1u); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]),
            QStringLiteral("このファイルはテキスト形式ではないため、インポートできません。"));
  EXPECT_TRUE(ranges.empty()) << "no range dialog for a file that is no text";
  EXPECT_EQ(grid_->GetSheetCount(), sheets);
  EXPECT_FALSE(grid_->IsCellStored(sheet, 1, 1));
  EXPECT_FALSE(grid_->IsCellStored(sheet, 1, 0));

  boxes_.clear();
  chosen = unicode;
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  pwtest::PumpUntil([&] { return (boxes_.empty()) && (ranges.size()) == (1u); });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(ranges.size(), 1u);
  std::u16string heading;
  ASSERT_EQ(grid_->GetColumnTitle(1, &heading), 1);
  EXPECT_EQ(heading, u"地点");
  ASSERT_EQ(grid_->GetColumnTitle(3, &heading), 1);
  EXPECT_EQ(heading, u"気温");
  ASSERT_TRUE(grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 1, 1));
  EXPECT_EQ(std::u16string(grid_->GetGridCell(1, 1)->GetText()), u"東京");
  EXPECT_EQ(grid_->GetGridCell(2, 1)->GetNumber(), 34200.0) << "09:30 on the sheet's first day";
  EXPECT_EQ(grid_->GetGridCell(3, 1)->GetNumber(), 12.5);
}

// Through the data menu, files that fail while they are read: one whose reads fail, one that goes
// bad or goes away while the range dialog is up, one with a zero byte far into it. Each is told,
// leaves the cells and the undo list as the good import before it left them, and the undo of
// that import, one step, gives back the empty sheet; a good import works after them.
TEST_F(DataWindowPartsLiveTest, FilesThatFailWhileReadAreToldAndTheSheetAndItsUndoStay) {
  const QString good = dir_.filePath(QStringLiteral("good.csv"));
  const QString bad = dir_.filePath(QStringLiteral("bad.csv"));
  const QByteArray goodBytes("x,y\n1,10\n2,20\n3,30\n");
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  ASSERT_TRUE(write(good, goodBytes));
  QString chosen = good;
  std::function<void()> inDialog;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog")) {
      static_cast<CFileDialog*>(r.dialog)->m_fileName = chosen;
      return IDOK;
    }
    if (inDialog) inDialog();
    return IDOK;
  };
  grid_->NewSheet();
  Settle();
  MakeTextTarget();
  const int sheet = grid_->GetCurrentSheetIndex();
  const auto steps = [&] { return doc_->GetUndoManager()->GetActionCount(reinterpret_cast<intptr_t>(doc_), kUndoStack); };
  const int32_t stepsBefore = steps();
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  ASSERT_TRUE(grid_->IsCellStored(sheet, 2, 3));
  ASSERT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(steps(), stepsBefore + 1) << "the import is one step of the undo list";
  EXPECT_EQ(doc_->GetUndoTipText(TRUE), QStringLiteral("セルの貼り付け"));
  const int32_t rows = grid_->GetNumberRows();

  QByteArray zeroLate;
  while (zeroLate.size() <= 70000) zeroLate += "7,70\n";
  zeroLate += QByteArray("8,\0\n", 5);
  const auto unreadable = [&] {
    QFile::remove(bad);
    QFile::link(QStringLiteral("/proc/self/mem"), bad);
  };
  const struct {
    const char* name;
    QByteArray bytes;
    std::function<void()> before;
    std::function<void()> inDialog;
    QString told;
  } cases[] = {
      {"reads that fail from the first byte", goodBytes, unreadable, {},
       QStringLiteral("データファイルを読み込めませんでした (エラー -13)。")},
      {"reads that fail once the range dialog has closed", goodBytes, {}, unreadable,
       QStringLiteral("データファイルを読み込めませんでした (エラー -14)。")},
      {"gone once the range dialog has closed", goodBytes, {}, [&] { QFile::remove(bad); },
       QStringLiteral("データファイルを読み込めませんでした (エラー -11)。")},
      {"a zero byte far into the file", zeroLate, {}, {},
       QStringLiteral("このファイルはテキスト形式ではないため、インポートできません。")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(write(bad, row.bytes));
    if (row.before) row.before();
    chosen = bad;
    inDialog = row.inDialog;
    boxes_.clear();
    ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
    Settle();
    pwtest::PumpUntil([&] { return !boxes_.empty(); });
    ASSERT_EQ(boxes_.size(), 1u) << ::testing::PrintToString(boxes_);
    EXPECT_EQ(QString::fromStdString(boxes_[0]), row.told);
    EXPECT_EQ(grid_->GetGridCell(2, 3)->GetNumber(), 30.0);
    EXPECT_FALSE(grid_->IsCellStored(sheet, 3, 1)) << "nothing of the bad file";
    EXPECT_EQ(grid_->GetNumberRows(), rows);
    EXPECT_EQ(steps(), stepsBefore + 1) << "no step for an import that failed";
  }
  inDialog = nullptr;
  boxes_.clear();
  // An empty file, which the range dialog finds no cells in, changes nothing and adds no step.
  ASSERT_TRUE(write(bad, QByteArray()));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  EXPECT_EQ(grid_->GetGridCell(2, 3)->GetNumber(), 30.0);
  EXPECT_EQ(steps(), stepsBefore + 1);
  boxes_.clear();

  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  Settle();
  pwtest::PumpUntil([&] { return !grid_->IsCellStored(sheet, 2, 3); });
  EXPECT_FALSE(grid_->IsCellStored(sheet, 1, 1));
  EXPECT_FALSE(grid_->IsCellStored(sheet, 2, 3));
  EXPECT_EQ(steps(), stepsBefore) << "one step for the one import";

  chosen = good;
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  pwtest::PumpUntil([&] { return grid_->IsCellStored(sheet, 2, 3); });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(grid_->GetGridCell(2, 3)->GetNumber(), 30.0);

  // A text of a Western code page arrives, with the word that some of its characters became "?".
  ASSERT_TRUE(write(bad, QByteArray("x,y\n1,caf\xE9\n")));
  chosen = bad;
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  pwtest::PumpUntil([&] { return !boxes_.empty(); });
  ASSERT_EQ(boxes_.size(), 1u) << ::testing::PrintToString(boxes_);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), QStringLiteral("変換できない文字を「?」に置き換えて読み込みました。"));
  ASSERT_TRUE(grid_->IsCellStored(sheet, 2, 1));
  EXPECT_EQ(std::u16string(grid_->GetGridCell(2, 1)->GetText()).substr(0, 3), u"caf");
}

TEST_F(DataWindowPartsLiveTest, AWorkbookIsImportedThroughTheDataMenuByTheJavaConverter) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no Java VM under the address sanitizer: LeakSanitizer stops at the exit of a process that made one";
#endif
  const QString book = QStringLiteral(PW_TEST_WORKBOOK_DIR "/book.xlsx");
  std::vector<int> ranges;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog")) {
      static_cast<CFileDialog*>(r.dialog)->m_fileName = book;
      return IDOK;
    }
    ranges.push_back(r.resourceId);
    return IDOK;
  };
  grid_->NewSheet();
  Settle();
  MakeTextTarget();
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  Settle();
  pwtest::PumpUntil([&] { return (ranges.size()) == (1u); });
  EXPECT_EQ(ranges.size(), 1u) << "the range dialog, offering the workbook's sheets";
  // The first sheet's first row gives the labels, the others the cells from the first data row.
  ASSERT_TRUE(grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 2, 1));
  EXPECT_EQ(grid_->GetGridCell(2, 1)->GetNumber(), 1.5);
  EXPECT_EQ(grid_->GetGridCell(2, 2)->GetNumber(), 3.0) << "the formula's cached result";
  EXPECT_TRUE(Main()->IsTextTargetDataWindow()) << "the window is active again after the dialogs";
}

}  // namespace
