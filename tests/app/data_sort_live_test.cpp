// The program started as pw7 starts with the sample document and its data window: a person drags
// over a block of the sheet, opens Sort from the Data menu, picks the key column and the order in
// the dialog with the mouse and the keys, applies and closes with OK; the rows below the titles
// come back sorted, once, and the edit menu's Undo gives the sheet back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStyleHints>

#include "core/user_guide.h"
#include "core/commands.h"
#include "data/data_bridge_ops.h"
#include "model/data_link.h"
#include "grid/data_grid.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "platform/messages/dispatch.h"
#include "tests/app/data_dialogs_live.h"
#include "tests/app/started_program_menus.h"
#include "ui/dialogs/data_sort_dlg.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kData = QStringLiteral("データ");
const QString kEdit = QStringLiteral("編集");
constexpr int kFirstCol = 3;  // C
constexpr int kLastCol = 5;   // E
constexpr int32_t kLastRow = 4;

class DataSortLive : public StartedProgramMenus {
 protected:
  bool Start() {
    if (!StartWithSample()) return false;
    child_->ShowDataWindow(TRUE);
    WaitFor([this] { return child_->GetDataWindow() && child_->GetDataWindow()->IsWindowVisible(); });
    Settle();
    DataWind* data = child_->GetDataWindow();
    grid_ = data ? data->GetGridCtl() : nullptr;
    if (data) {
      // Room for the block, so that the drag never scrolls the sheet.
      RECT r{};
      data->GetWindowRect(&r);
      r.right = r.left + 820;
      r.bottom = r.top + 420;
      data->MoveWindow(r);
      Settle();
    }
    return grid_ && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget();
  }
  QWidget* CellsWidget() { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Put(int col, int32_t row, const std::u16string& text) {
    PWDataGrid* data = grid_->GetDataGrid();
    ASSERT_EQ(data->WriteTypedText(grid_->GetCurrentSheetIndex(), col, row, text.c_str(), int32_t(text.size())), 0);
  }
  // The block's texts, row by row.
  std::vector<std::u16string> Block() {
    std::vector<std::u16string> out;
    for (int32_t row = 0; row <= kLastRow; ++row)
      for (int col = kFirstCol; col <= kLastCol; ++col) {
        CUGCell cell;
        grid_->GetCell(col, row, &cell);
        out.push_back(cell.GetText());
      }
    return out;
  }
  // A drag over columns C to E from the row to the last row, as a person selects the block.
  void DragBlock(int32_t firstRow) {
    grid_->SetLeftCol(0);
    grid_->SetTopRow(0);
    Settle();
    QTest::mousePress(CellsWidget(), Qt::LeftButton, Qt::NoModifier, CellPoint(kFirstCol, firstRow));
    Settle();
    QTest::mouseMove(CellsWidget(), CellPoint(kFirstCol + 1, 2));
    Settle();
    QTest::mouseMove(CellsWidget(), CellPoint(kLastCol, kLastRow));
    Settle();
    QTest::mouseRelease(CellsWidget(), Qt::LeftButton, Qt::NoModifier, CellPoint(kLastCol, kLastRow));
    Settle();
    pwtest::PumpUntil([&] { return (grid_->IsSelected(kFirstCol, firstRow)) && (grid_->IsSelected(kLastCol, kLastRow)); });
    ASSERT_TRUE(grid_->IsSelected(kFirstCol, firstRow));
    ASSERT_TRUE(grid_->IsSelected(kLastCol, kLastRow));
  }
  static void Click(CDialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
    ASSERT_TRUE(b) << id;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
  }
  static QStringList Entries(CDialog& d, int id) {
    QStringList out;
    if (auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id)))
      for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }

  PWGridCtl* grid_ = nullptr;
};

TEST_F(DataSortLive, APersonSortsTheSelectedRowsByTheChosenColumnOnce) {
  ASSERT_TRUE(Start());
  // Titles in row 0, then four rows to sort by the middle column.
  const std::u16string cells[kLastRow + 1][3] = {{u"甲", u"乙", u"丙"},
                                                 {u"1", u"30", u"a"},
                                                 {u"2", u"10", u"b"},
                                                 {u"3", u"40", u"c"},
                                                 {u"4", u"20", u"d"}};
  for (int32_t r = 0; r <= kLastRow; ++r)
    for (int c = 0; c < 3; ++c) ASSERT_NO_FATAL_FAILURE(Put(kFirstCol + c, r, cells[r][c]));
  grid_->SetLeftCol(0);
  grid_->SetTopRow(0);
  grid_->RefreshGrid(FALSE);
  Settle();
  const std::vector<std::u16string> before = Block();

  // The drag from C0 to E4 selects the block, titles included.
  ASSERT_NO_FATAL_FAILURE(DragBlock(0));

  bool ran = false;
  QStringList firstEntries;
  bool secondOnAtStart = false, thirdOnAtStart = true, applyOnAtStart = true;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CDataSortDlg* shown = pwtest::ShownSortDialog(r);
    if (!shown) return IDCANCEL;
    ran = true;
    auto& d = *shown;
    firstEntries = Entries(d, kSortKey1);
    applyOnAtStart = d.IsDlgItemEnabled(kSortApply);
    secondOnAtStart = d.IsDlgItemEnabled(kSortKey2);
    thirdOnAtStart = d.IsDlgItemEnabled(kSortKey3);
    // The first key moves from C to D with the keys, as a person picks it.
    QComboBox* combo = pwtest::MoveFirstSortKeyOn(d);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(d.IsDlgItemEnabled(kSortKey2)) << "a first key opens the second";
    EXPECT_FALSE(d.IsDlgItemEnabled(kSortKey3)) << "the second key is on <なし>";
    Click(d, kSortDescending1);
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      d.GetSafeWidget()->grab().save(dir + QStringLiteral("/data_sort_dialog.png"));
      QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/data_sort_screen.png"));
    }
    Click(d, kSortApply);
    EXPECT_FALSE(d.IsDlgItemEnabled(kSortApply)) << "the sort went through";
    Click(d, IDOK);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kData, ID_PW_DATA_SORT));
  Settle();
  modal_ = nullptr;
  ASSERT_TRUE(ran);
  EXPECT_EQ(firstEntries, (QStringList{QStringLiteral("<なし>"), QStringLiteral("甲"), QStringLiteral("乙"),
                                       QStringLiteral("丙")}));
  EXPECT_FALSE(applyOnAtStart);
  EXPECT_TRUE(secondOnAtStart) << "the first key starts on C";
  EXPECT_FALSE(thirdOnAtStart) << "the second key starts on <なし>";

  // Rows 1 to 4 by 乙, largest first; the titles stay in row 0.
  const std::vector<std::u16string> sorted = {u"甲", u"乙", u"丙", u"3", u"40", u"c", u"1", u"30", u"a",
                                              u"4", u"20", u"d", u"2", u"10", u"b"};
  EXPECT_EQ(Block(), sorted);

  // One sort is one step back: a second sort by OK would leave the sorted rows after Undo.
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO)) << "the sort is offered for undo";
  Settle();
  pwtest::PumpUntil([&] { return (Block()) == (before); });
  EXPECT_EQ(Block(), before);
}

// The keys' enabling as a person changes the combos with the keys: a first key opens the second
// key, a second key the third; "<なし>" closes what follows. A sort the bridge refuses leaves
// Apply on but sorts nothing again until a control changes.
TEST_F(DataSortLive, TheKeysOpenInTurnAndARefusedSortIsNotRepeated) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(DragBlock(1));
  struct Row {
    int key1, key2;
    bool second, third;
  };
  const Row rows[] = {{0, 0, false, false}, {1, 0, true, false}, {1, 2, true, true}, {0, 2, false, false}};
  std::vector<std::pair<bool, bool>> seen;
  int sorts = 0;
  bool applyAfterRefusal = false, pendingAfterRefusal = true;
  static int* gSorts = nullptr;
  gSorts = &sorts;
  const DataBridgeServices refusing{
      [](int16_t, const CellRect&, const int16_t[3], const int16_t[3]) {
        ++*gSorts;
        return false;
      },
      nullptr};
  SetDataBridgeServices(&refusing);
  std::vector<int> topics;
  auto oldWatcher = SetUserGuideOpener([&](int topic) { topics.push_back(topic); });
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CDataSortDlg* shown = pwtest::ShownSortDialog(r);
    if (!shown) return IDCANCEL;
    auto& d = *shown;
    auto choose = [&](int id, int index) {
      auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
      if (!combo->isEnabled()) return;
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_Home);
      for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    };
    for (const Row& row : rows) {
      choose(kSortKey1, 1);
      choose(kSortKey2, row.key2);
      choose(kSortKey1, row.key1);
      seen.push_back({d.IsDlgItemEnabled(kSortKey2) && d.IsDlgItemEnabled(kSortAscending2),
                      d.IsDlgItemEnabled(kSortKey3) && d.IsDlgItemEnabled(kSortDescending3)});
    }
    Click(d, kSortHelp);
    choose(kSortKey1, 1);
    Click(d, kSortApply);
    applyAfterRefusal = d.IsDlgItemEnabled(kSortApply);
    pendingAfterRefusal = d.IsApplyPending() != 0;
    Click(d, kSortApply);
    Click(d, IDOK);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kData, ID_PW_DATA_SORT));
  modal_ = nullptr;
  InstallDataBridgeServices();
  SetUserGuideOpener(oldWatcher);
  EXPECT_EQ(topics, std::vector<int>{358}) << "Help opens the user's guide at the dialog's topic";
  ASSERT_EQ(seen.size(), std::size(rows));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, rows[i].second) << i;
    EXPECT_EQ(seen[i].second, rows[i].third) << i;
  }
  EXPECT_TRUE(applyAfterRefusal);
  EXPECT_FALSE(pendingAfterRefusal);
  EXPECT_EQ(sorts, 1) << "neither Apply nor OK sorts again without a change";
}


// The block selected in the data window, then a click on the page: the document window's Data
// menu still offers Sort, and its dialog sorts the selected rows by the first key.
TEST_F(DataSortLive, SortFromTheDataMenuWhileThePageHasTheFocus) {
  ASSERT_TRUE(Start());
  const char16_t* keys[] = {u"2", u"4", u"1", u"3"};
  for (int32_t r = 1; r <= kLastRow; ++r) {
    ASSERT_NO_FATAL_FAILURE(Put(kFirstCol, r, keys[r - 1]));
    ASSERT_NO_FATAL_FAILURE(Put(kFirstCol + 1, r, QString::number(r * 10).toStdU16String()));
  }
  grid_->RefreshGrid(FALSE);
  Settle();
  ASSERT_NO_FATAL_FAILURE(DragBlock(1));
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Settle();
  EXPECT_TRUE(StateOf(kData, ID_PW_DATA_SORT).enabled);
  if (const QString shot = qEnvironmentVariable("PW_SORT_MENU_SHOT"); !shot.isEmpty()) {
    OpenMenu(kData);
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    CloseMenus();
  }
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CDataSortDlg* d = pwtest::ShownSortDialog(r);
    if (!d) return IDCANCEL;
    ran = true;
    // The first key to D and back to C with the keys: a choice made, so OK sorts.
    QTest::keyClick(pwtest::MoveFirstSortKeyOn(*d), Qt::Key_Up);
    Click(*d, IDOK);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kData, ID_PW_DATA_SORT));
  modal_ = nullptr;
  EXPECT_TRUE(ran);
  std::vector<std::u16string> sorted;
  for (int32_t r = 1; r <= kLastRow; ++r) {
    CUGCell cell;
    grid_->GetCell(kFirstCol, r, &cell);
    sorted.push_back(cell.GetText());
  }
  EXPECT_EQ(sorted, (std::vector<std::u16string>{u"1", u"2", u"3", u"4"}));
  CUGCell beside;
  grid_->GetCell(kFirstCol + 1, 1, &beside);
  EXPECT_EQ(beside.GetText(), u"30") << "whole rows move";
}

}  // namespace
