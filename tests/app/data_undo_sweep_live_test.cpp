// The program started as pw7 starts with the sample document, whose page charts a block of its
// sheet, and its data window shown; the sheet gets a typed text and a column formula, as a
// person gives them. Then, row by row, an edit a person makes with the mouse, the keys and the
// menus: each changes the sheet, and 編集 › 元に戻す gives back exactly the cells (values,
// formulas, formats), the cells' picture and the page's picture from before, やり直し the ones
// after, with the two items enabled and named as the history stands. The commands that keep no step leave the
// history as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include "core/commands.h"
#include "core/core_vars.h"
#include "chart/chart_regeneration.h"
#include "data/cell_info.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/bytes.h"
#include "platform/mfc/file_dialog.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/edit_tool_bar.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/dialogs/data_sort_dlg.h"
#include "ui/dialogs/formula_dialog.h"

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kData = QStringLiteral("データ");
const QString kInsert = QStringLiteral("挿入");
const QString kDelete = QStringLiteral("削除");

// The part of the sheet the rows work in, with room around it: every cell a row changes lies in it.
constexpr int kLastDumpCol = 12;
constexpr int32_t kLastDumpRow = 14;
constexpr int32_t kEndRows = 8;
// A cell no row uses, clicked to take the selection away before a block is dragged.
constexpr int kAsideCol = 9;
constexpr int32_t kAsideRow = 12;
// Where the sheet's text and formula go: beside the charted block (columns 0 to 4, rows 0 to 2).
constexpr int kFormulaCol = 6;  // F = A + B
constexpr int kNoteCol = 7;
constexpr int32_t kNoteRow = 4;

std::string Hex(const char* p, long n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (long i = 0; i < n; ++i) {
    out += digits[(uint8_t(p[i]) >> 4) & 15];
    out += digits[uint8_t(p[i]) & 15];
  }
  return out;
}

std::string Utf8(const char16_t* text) { return text ? QString::fromUtf16(text).toStdString() : std::string(); }

std::string ColorText(const CellColor& c) {
  return std::to_string(c.red) + "/" + std::to_string(c.green) + "/" + std::to_string(c.blue);
}

// What a cell holds, every attribute its set flags say it has, whether or not a text shows it:
// a saved file and the next text typed into the cell take them all. A column's heading cell
// with its formula. Without formats (an edit through the core's cell records, which set a
// cell's format afresh), a cell's text and value alone.
std::string CellDump(const PWWinCell& cell, bool heading, bool formats) {
  const uint32_t flags = cell.GetFlags();
  std::string out;
  const auto put = [&](const char* name, const std::string& value) { out += std::string(" ") + name + "=" + value; };
  const std::string text = Utf8(cell.GetText());
  if (!formats) {
    if (!text.empty()) put("text", text);
    if (!heading && !text.empty() && cell.GetValueKind() != kCellKindText) put("value", std::to_string(cell.GetValue()));
    if (heading)
      if (Handle formula = cell.GetDataHandle()) put("formula", Hex(*formula, pwml_GetHandleSize(formula)));
    return out;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", flags & ~kWinCellLinked);
  put("flags", hex);
  if (!text.empty()) put("text", text);
  if (flags & kCellInfoValueKind) put("kind", std::to_string(cell.GetValueKind()));
  if (cell.GetValue() != 0) put("value", std::to_string(cell.GetValue()));
  if (flags & kCellInfoLabel) put("label", Utf8(cell.GetLabelText()));
  if (flags & kCellInfoNumberFormat) put("format", std::to_string(cell.GetNumberFormat()));
  if (flags & kCellInfoDecimals) put("decimals", std::to_string(cell.GetDecimals()));
  if (flags & kCellInfoAlignment) put("align", std::to_string(cell.GetAlignment()));
  if (flags & kCellInfoTextColor) {
    CellColor c;
    cell.GetTextColor(c);
    put("ink", ColorText(c));
  }
  if (flags & kCellInfoBackColor) {
    CellColor c;
    cell.GetBackColor(c);
    put("back", ColorText(c));
  }
  if (flags & kCellInfoBorders) put("borders", std::to_string(cell.GetBorders()));
  if (flags & kCellInfoFontName) put("font", Utf8(cell.GetFontName()));
  if (flags & kCellInfoFontSize) put("size", std::to_string(cell.GetFontSize()));
  if (flags & kCellInfoFontStyle) put("style", std::to_string(cell.GetFontStyle()));
  if (flags & kCellInfoLocale) put("locale", std::to_string(cell.GetLocale()));
  if (heading)
    if (Handle formula = cell.GetDataHandle()) put("formula", Hex(*formula, pwml_GetHandleSize(formula)));
  return out;
}

// The sheet as a person meets it: each cell that holds something, each column's formula and
// format, and the sheet's columns.
struct SheetState {
  std::vector<std::string> lines;
  bool operator==(const SheetState& o) const { return lines == o.lines; }
  bool operator!=(const SheetState& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const SheetState& s) {
  for (const std::string& line : s.lines) os << "\n  " << line;
  return os;
}

class DataUndoSweepLive;

// A row of the sweep: what is done first (not checked), the edit, the undo item's name after
// it, and whether the page's charts draw from the cells it changes.
struct SweepRow {
  const char* name;
  std::function<void(DataUndoSweepLive&)> prepare;
  std::function<void(DataUndoSweepLive&)> edit;
  const char16_t* action;
  bool chartChanges;
  // The edit goes through the core's cell records, which keep a cell's text and value but set
  // its format afresh: the cells are compared by what they hold and how the window shows them.
  bool throughCore = false;
  // Why the file saved after the undo differs from the one saved before the edit, when the
  // history keeps too little to give it back byte for byte.
  const char* fileDiffers = nullptr;
  // Done after the picture of the cells before the edit is taken, before the sheet is: the way to
  // the place of the edit, which can grow the sheet as a person scrolls it.
  std::function<void(DataUndoSweepLive&)> reach = {};
};

void PrintTo(const SweepRow& row, std::ostream* os) { *os << row.name; }

class DataUndoSweepLive : public pwtest::StartedProgramMenus {
 public:
  void TearDown() override {
    PWGridCtl::SetMenuTracker(nullptr);
    if (Handle prefs = GetPrefsHandle(); prefs && prefsKept_) pwbytes::PutU32LE(*prefs + 4, savedPrefsFlags_);
    StartedProgramMenus::TearDown();
  }

  // The sample, its data window large enough for every block below, charts following the sheet
  // on their own as the preference asks; then a note typed beside the block and column F given
  // the formula A+B, and the charts built again from the sheet.
  bool Start() {
    if (!StartWithSample()) return false;
    Handle prefs = GetPrefsHandle();
    if (!prefs || pwml_GetHandleSize(prefs) < 8) return false;
    savedPrefsFlags_ = pwbytes::GetU32LE(*prefs + 4);
    prefsKept_ = true;
    pwbytes::PutU32LE(*prefs + 4, savedPrefsFlags_ | kPrefsAutoChartUpdates);
    child_->ShowDataWindow(TRUE);
    WaitFor([this] { return child_->GetDataWindow() && child_->GetDataWindow()->IsWindowVisible(); });
    Settle();
    data_ = child_->GetDataWindow();
    grid_ = data_ ? data_->GetGridCtl() : nullptr;
    if (!grid_ || !grid_->m_CUGGrid || !grid_->m_CUGTopHdg || !grid_->m_CUGSideHdg) return false;
    // On the smallest screen the tests run on (800 x 600), which the window keeps to.
    RECT r{};
    data_->GetWindowRect(&r);
    r.top = std::min<LONG>(r.top, 140);
    r = RECT{0, r.top, 780, r.top + 440};
    data_->MoveWindow(r);
    Settle();
    grid_->SetLeftCol(0);
    grid_->SetTopRow(0);
    Settle();
    return true;
  }
  void PrepareSheet() {
    ASSERT_NO_FATAL_FAILURE(Type(kNoteCol, kNoteRow, "note"));
    ASSERT_NO_FATAL_FAILURE(EnterFormula(kFormulaCol, "A+B"));
    ASSERT_EQ(Number(kFormulaCol, 1), 95.0) << "40 + 55";
    // The charts as the program draws them from the sheet: the sample was made by another run,
    // whose fills and hand-made titles a chart built again does not keep. Q1's Sales changed and
    // changed back rebuilds every chart of the page.
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "41"));
    ChartsFollow();
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "40"));
    ChartsFollow();
  }

  // The charts rebuilt after a save draw their texts in another face than before it: the pages
  // compared are drawn after a save and a rebuild.
  void RebuildAfterASave() {
    SavedBytes("first");
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "41"));
    ChartsFollow();
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "40"));
    ChartsFollow();
  }

  // ---- The sheet and the page.

  QWidget* Cells() const { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS) << col << "," << row;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  int Sheet() const { return grid_->GetCurrentSheetIndex(); }
  std::optional<double> Number(int col, int32_t row) {
    if (!grid_->IsCellStored(Sheet(), col, row)) return std::nullopt;
    PWWinCell* cell = grid_->GetGridCell(col, row);
    return cell ? std::optional<double>(cell->GetNumber()) : std::nullopt;
  }
  // The whole sheet a person or a saved file meets: its row and column counts, the widths and
  // heights, each column's heading cell, and each cell of the part looked at that is stored,
  // with all it holds.
  SheetState State(bool formats = true) {
    SheetState s;
    SIZE used{};
    grid_->GetDataExtent(&used, TRUE, -1);
    const int32_t rows = grid_->GetSheetRowCount(-1);
    // The first rows and the last ones, where a paste at the sheet's end lands.
    std::vector<int32_t> looked;
    for (int32_t row = 0; row <= kLastDumpRow; ++row) looked.push_back(row);
    for (int32_t row = std::max(kLastDumpRow + 1, rows - kEndRows); row < rows; ++row) looked.push_back(row);
    EXPECT_LE(used.cx, kLastDumpCol) << "the used area lies inside the part looked at";
    EXPECT_TRUE(used.cy <= kLastDumpRow || used.cy >= rows - kEndRows) << used.cy << " of " << rows;
    s.lines.push_back("columns " + std::to_string(grid_->GetSheetColumnCount(-1)) + " rows " + std::to_string(rows));
    std::string widths = "widths";
    for (int col = -1; col <= kLastDumpCol; ++col) {
      int w = 0;
      grid_->GetColWidth(col, &w);
      widths += " " + std::to_string(w);
    }
    s.lines.push_back(widths);
    std::string heights = "heights";
    for (int32_t row = -1; row <= kLastDumpRow; ++row) {
      int h = 0;
      grid_->GetRowHeight(row, &h);
      heights += " " + std::to_string(h);
    }
    s.lines.push_back(heights);
    for (int col = 0; col <= kLastDumpCol; ++col) {
      PWWinCell* heading = nullptr;
      if (grid_->GetColumnDefaultCell(Sheet(), col, &heading) == UG_SUCCESS && heading)
        if (const std::string d = CellDump(*heading, true, formats); !d.empty())
          s.lines.push_back("column " + std::to_string(col) + ":" + d);
      for (int32_t row : looked) {
        if (!grid_->IsCellStored(Sheet(), col, row)) continue;
        PWWinCell* cell = grid_->GetGridCell(col, row);
        const std::string d = cell ? CellDump(*cell, false, formats) : std::string(" none");
        // Through the core's records every cell of the block is written, the empty ones too.
        if (!formats && d.empty()) continue;
        s.lines.push_back(std::to_string(col) + "," + std::to_string(row) + " stored:" + d);
      }
    }
    return s;
  }
  // The current cell and the selected blocks; a block of the current cell alone shows as the
  // current cell does.
  std::string Selection() {
    const int col = grid_->GetCurrentCol();
    const int32_t row = grid_->GetCurrentRow();
    std::string out = "current " + std::to_string(col) + "," + std::to_string(row);
    int c1 = 0, c2 = 0;
    int32_t r1 = 0, r2 = 0;
    for (int rc = grid_->EnumFirstBlock(&c1, &r1, &c2, &r2); rc == UG_SUCCESS;
         rc = grid_->EnumNextBlock(&c1, &r1, &c2, &r2))
      if (!(c1 == col && c2 == col && r1 == row && r2 == row))
        out += " block " + std::to_string(c1) + "," + std::to_string(r1) + "-" + std::to_string(c2) + "," +
             std::to_string(r2);
    return out;
  }
  // The charts brought up to the sheet, as the data window's one-second update does.
  void ChartsFollow() {
    Settle();
    WaitFor([this] { return !data_->IsChangeTimerRunning(); });
    Settle();
  }
  // The cells as the window shows them from the sheet's first row (Ctrl+Home), the current cell
  // put aside.
  QImage CellsPicture() {
    QTest::keyClick(Cells(), Qt::Key_Home, Qt::ControlModifier);
    Settle();
    ClickCell(kAsideCol, kAsideRow);
    Settle();
    return Cells()->grab().toImage();
  }
  QImage Page() {
    ChartsFollow();
    return PageAreaImage();
  }

  // ---- The undo and redo items, as the edit menu shows them when opened.

  struct Item {
    QString text;
    bool enabled = false;
    bool operator==(const Item& o) const { return text == o.text && enabled == o.enabled; }
    friend void PrintTo(const Item& i, std::ostream* os) {
      *os << '"' << i.text.toStdString() << '"' << (i.enabled ? " enabled" : " grey");
    }
  };
  Item EditItem(UINT id) {
    QMenu* menu = OpenMenu(kEdit);
    QAction* action = ItemOf(menu, id);
    Item item;
    if (action) item = {action->text(), action->isEnabled()};
    CloseMenus();
    return item;
  }
  static QString Named(const char* verb, const char16_t* action) {
    return QString::fromUtf8(verb) + u' ' + QString::fromUtf16(action);
  }

  // ---- A person's steps.

  // A click on the cell, the text typed and Return.
  void Type(int col, int32_t row, const char* text) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return grid_->GetCurrentCol() == col && grid_->GetCurrentRow() == row; }));
    QTest::keyClick(Cells(), text[0]);
    ASSERT_TRUE(WaitFor([&] { return grid_->m_editInProgress != 0; })) << text;
    QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
    ASSERT_NE(line, nullptr);
    for (const char* c = text + 1; *c; ++c) QTest::keyClick(line, *c);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
  }
  void ClickCell(int col, int32_t row) {
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return grid_->GetCurrentCol() == col && grid_->GetCurrentRow() == row; }));
  }
  // A drag from one cell to the other, after a click aside so that the press starts a selection
  // rather than a move of the one before.
  void DragBlock(int col1, int32_t row1, int col2, int32_t row2) {
    ASSERT_NO_FATAL_FAILURE(ClickCell(kAsideCol, kAsideRow));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);  // no double click
    QTest::mousePress(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col1, row1), NoDoubleClick());
    Settle();
    QTest::mouseMove(Cells(), (CellPoint(col1, row1) + CellPoint(col2, row2)) / 2);
    Settle();
    QTest::mouseMove(Cells(), CellPoint(col2, row2));
    Settle();
    QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(col2, row2));
    Settle();
    ASSERT_TRUE(WaitFor([&] {
      return grid_->IsSelected(col1, row1) && grid_->IsSelected(col2, row2) && grid_->GetSelectedBlockCount() == 1;
    })) << grid_->IsSelected(col1, row1) << grid_->IsSelected(col2, row2) << " blocks " << grid_->GetSelectedBlockCount()
        << " current " << grid_->GetCurrentCol() << "," << grid_->GetCurrentRow();
  }
  // A further block dragged with Ctrl held, beside the ones selected.
  void AddBlock(int col1, int32_t row1, int col2, int32_t row2) {
    const int blocks = grid_->GetSelectedBlockCount();
    QTest::mousePress(Cells(), Qt::LeftButton, Qt::ControlModifier, CellPoint(col1, row1), NoDoubleClick());
    Settle();
    QTest::mouseMove(Cells(), CellPoint(col2, row2));
    Settle();
    QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::ControlModifier, CellPoint(col2, row2));
    Settle();
    ASSERT_TRUE(WaitFor([&] {
      return grid_->IsSelected(col1, row1) && grid_->IsSelected(col2, row2) && grid_->GetSelectedBlockCount() > blocks;
    })) << Selection();
  }
  // The delay of a press that no click before makes a double click of: the input's time stamps
  // move by the delays given, not by the time waited.
  static int NoDoubleClick() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50; }
  // A click on a column's heading, or a drag over the headings of a run of columns.
  void SelectColumns(int first, int last) {
    QWidget* top = grid_->m_CUGTopHdg->GetWidget();
    const auto at = [&](int col) { return QPoint(CellPoint(col, 1).x(), grid_->m_GI->m_topHdgHeight / 2); };
    QTest::qWait(NoDoubleClick());
    ASSERT_TRUE(pwtest::DragUntilReleased(top, at(first), {(at(first) + at(last)) / 2, at(last)}));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return grid_->IsWholeColumnSelected(first) && grid_->IsWholeColumnSelected(last); }))
        << Selection() << " left column " << grid_->m_GI->m_leftCol;
  }
  void SelectRows(int32_t first, int32_t last) {
    QWidget* side = grid_->m_CUGSideHdg->GetWidget();
    const auto at = [&](int32_t row) { return QPoint(grid_->m_GI->m_sideHdgWidth / 2, CellPoint(1, row).y()); };
    QTest::qWait(NoDoubleClick());
    ASSERT_TRUE(pwtest::DragUntilReleased(side, at(first), {(at(first) + at(last)) / 2, at(last)}));
    Settle();
    ASSERT_TRUE(WaitFor([&] { return grid_->IsWholeRowSelected(first) && grid_->IsWholeRowSelected(last); }))
        << Selection();
  }
  // The right-button menu on the cell, its item of the command chosen (the menu's run is the
  // grid's own, which the tracker stands in for).
  void ChooseFromCellMenu(int col, int32_t row, UINT command) {
    bool offered = false;
    PWGridCtl::SetMenuTracker([&](QMenu* menu, QPoint) -> UINT {
      for (QAction* a : menu->actions())
        if (a->data().toUInt() == command && a->isEnabled()) offered = true;
      return offered ? command : 0;
    });
    QTest::mouseClick(Cells(), Qt::RightButton, Qt::NoModifier, CellPoint(col, row));
    Settle();
    PWGridCtl::SetMenuTracker(nullptr);
    ASSERT_TRUE(offered) << "the menu has no enabled item of " << command;
  }
  // A key as the window system delivers it, so that the program's shortcuts see it first.
  void WindowKey(Qt::Key key, Qt::KeyboardModifiers mods) {
    QWindow* window = Cells()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, mods);
    Settle();
  }
  // データ › 挿入 › 数式 for the column, the formula typed into the dialog, OK.
  void EnterFormula(int col, const char* formula) {
    ASSERT_NO_FATAL_FAILURE(ClickCell(col, 1));
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* dialog = r.name == QLatin1String("CFormulaDialog") ? static_cast<CFormulaDialog*>(r.dialog) : nullptr;
      if (!dialog) return IDCANCEL;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
      Settle();
      CFormulaRichEdit* box = dialog->GetFormulaBox();
      box->setFocus();
      QTest::keyClicks(box, QString::fromLatin1(formula));
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
      Settle();
      return IDOK;
    };
    const bool chosen = Choose(kData, ID_PW_DATA_FORMULA, kInsert);
    modal_ = nullptr;
    ASSERT_TRUE(chosen && ran) << "the formula dialog did not open";
  }
  // The sort dialog on the selected block, its first key moved one column on with the keys, OK.
  void SortByNextColumn() {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(kDataSortTemplate)) return IDCANCEL;
      ran = true;
      auto& d = *static_cast<CDataSortDlg*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d.GetSafeWidget()));
      auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(kSortKey1));
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_Down);
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d.GetDlgItem(IDOK)), Qt::LeftButton);
      return IDCANCEL;
    };
    const bool chosen = Choose(kData, ID_PW_DATA_SORT);
    modal_ = nullptr;
    ASSERT_TRUE(chosen && ran) << "the sort dialog did not open";
  }
  // データ › セルの書式 for the selection: underlined on the text tab, OK.
  void UnderlineInTheFormatDialog() {
    ASSERT_TRUE(Choose(kData, ID_PW_DATA_CELL_FORMAT));
    CDlgCellProps* dlg = grid_->GetFormatDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(WaitFor([dlg] { return dlg->GetSafeWidget() && dlg->GetSafeWidget()->isVisible(); }));
    PWTabCtl3D* strip = dlg->Tabs().GetStrip3D();
    RECT r{};
    ASSERT_TRUE(strip->GetTabRect(1, &r));
    QTest::mouseClick(pwmessages::WindowWidget(strip->m_hWnd), Qt::LeftButton, {},
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle();
    QWidget* underline = dlg->TextPage().GetDlgItem(CCPFont::kIdUnderline);
    ASSERT_TRUE(underline && underline->isVisible());
    QTest::mouseClick(underline, Qt::LeftButton, {}, QPoint(6, underline->height() / 2));
    Settle();
    QWidget* ok = dlg->GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(dlg->GetSafeWidget()->isVisible());
  }
  // The data tool bar's entry field for the cell: the text typed over what it shows, Return.
  void TypeInTheEntryField(int col, int32_t row, const QString& text) {
    ASSERT_NO_FATAL_FAILURE(ClickCell(col, row));
    CMBCSEdit* field = data_->GetToolBar().GetEntryField();
    ASSERT_TRUE(field && field->isVisible());
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
  }
  // The sheet now holds what it held; where not, the lines that differ are told.
  ::testing::AssertionResult StateIs(const SheetState& expected, const char* when, bool formats = true) {
    const SheetState now = State(formats);
    if (now == expected) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "the sheet " << when << " differs;";
    for (const std::string& line : expected.lines)
      if (std::find(now.lines.begin(), now.lines.end(), line) == now.lines.end()) failure << "\n  lost: " << line;
    for (const std::string& line : now.lines)
      if (std::find(expected.lines.begin(), expected.lines.end(), line) == expected.lines.end())
        failure << "\n  gained: " << line;
    return failure;
  }
  // The page drawn now matches the picture; where it does not, the differing area is told (and
  // both pictures kept when a folder for pictures is given).
  ::testing::AssertionResult PageIs(const QImage& expected, const char* when) {
    const QImage now = Page();
    if (now == expected) return ::testing::AssertionSuccess();
    QRect differs;
    if (now.size() == expected.size())
      for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
          if (now.pixel(x, y) != expected.pixel(x, y)) differs |= QRect(x, y, 1, 1);
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      now.save(dir + QStringLiteral("/page_%1_now.png").arg(QString::fromLatin1(when)));
      expected.save(dir + QStringLiteral("/page_%1_expected.png").arg(QString::fromLatin1(when)));
    }
    return ::testing::AssertionFailure() << "the page " << when << " differs from the picture over (" << differs.x()
                                         << "," << differs.y() << ") " << differs.width() << " x "
                                         << differs.height();
  }
  // The document saved as it stands into a file of its own, as its bytes.
  QByteArray SavedBytes(const char* name) {
    // One file name in a folder of each save's own: the document takes the name as its title.
    QDir(dir_.path()).mkpath(QString::fromLatin1(name));
    const QString path = dir_.filePath(QString::fromLatin1(name) + QStringLiteral("/sheet.pw7"));
    EXPECT_TRUE(doc_->OnSaveDocument(&path)) << name;
    Settle();
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      QFile::remove(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".pw7"));
      QFile::copy(path, dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".pw7"));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static ::testing::AssertionResult BytesAre(const QByteArray& expected, const QByteArray& now, const char* when) {
    if (!expected.isEmpty() && now == expected) return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < now.size() && at < expected.size() && now[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << "the file " << when << " differs from the one saved before the edit at byte "
                                         << at << " (" << now.size() << " bytes, " << expected.size() << " before)";
  }
  void Shot(const QString& name) {
    const QString dir = qEnvironmentVariable("PW_SHOT_DIR");
    if (dir.isEmpty()) return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u'/' + name + QStringLiteral(".png"));
  }

  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;

 private:
  uint32_t savedPrefsFlags_ = 0;
  bool prefsKept_ = false;
};

using Sweep = DataUndoSweepLive;

const SweepRow kRows[] = {
    {"a number typed over a charted one", {}, [](Sweep& t) { t.Type(1, 1, "90"); }, u"セルテキストの変更", true},
    {"a text typed over a category", {}, [](Sweep& t) { t.Type(2, 0, "Jan"); }, u"セルテキストの変更", true},
    {"a number typed past the used area", {}, [](Sweep& t) { t.Type(9, 6, "7"); }, u"セルテキストの変更", false},
    {"a number typed into the entry field", {},
     [](Sweep& t) { t.TypeInTheEntryField(3, 2, QStringLiteral("12")); }, u"セルテキストの変更", true},
    {"a block cleared with Delete", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;  // the cells are charted
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア", true},
    {"a block with the formula's cells cleared from the edit menu", {},
     [](Sweep& t) {
       t.DragBlock(3, 1, kFormulaCol, 2);
       t.boxAnswer_ = IDYES;
       ASSERT_TRUE(t.Choose(kEdit, ID_PW_DELETE));
     },
     u"セルのクリア", true},
    {"a block cleared from the right-button menu", {},
     [](Sweep& t) {
       t.DragBlock(2, 0, 3, 1);
       t.boxAnswer_ = IDYES;
       t.ChooseFromCellMenu(3, 1, kGridCmdClear);
     },
     u"セルのクリア", true},
    {"a block cut from the edit menu", {},
     [](Sweep& t) {
       t.DragBlock(3, 2, 4, 2);
       t.boxAnswer_ = IDYES;
       ASSERT_TRUE(t.Choose(kEdit, ID_EDIT_CUT));
     },
     u"セルの切り取り", true},
    {"a block cut with Ctrl+X", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;
       t.WindowKey(Qt::Key_X, Qt::ControlModifier);
     },
     u"セルの切り取り", true},
    {"the cut cells pasted aside with Ctrl+V",
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.boxAnswer_ = IDYES;
       t.WindowKey(Qt::Key_X, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.ClickCell(8, 8);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", false},
    {"a copied block pasted over a block from the edit menu",
     [](Sweep& t) {
       t.DragBlock(3, 1, 4, 2);
       t.WindowKey(Qt::Key_C, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       ASSERT_TRUE(t.Choose(kEdit, ID_EDIT_PASTE));
     },
     u"セルの貼り付け", true},
    {"a text copied in another program pasted with Ctrl+V",
     [](Sweep&) { QGuiApplication::clipboard()->setText(QStringLiteral("11\t12\n13\t14")); },
     [](Sweep& t) {
       t.ClickCell(2, 1);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", true},
    {"the sample block filled in with Ctrl+Shift+Space", {},
     [](Sweep& t) {
       t.ClickCell(1, 1);
       QTest::keyClick(t.Cells(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
       t.Settle();
     },
     u"セルの貼り付け", true},
    {"a row inserted from the data menu", {},
     [](Sweep& t) {
       t.SelectRows(2, 2);
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_INSERT_ROWS, kInsert));
     },
     u"行の挿入", true},
    {"two columns inserted from the data menu", {},
     [](Sweep& t) {
       t.SelectColumns(2, 3);
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_INSERT_COLUMNS, kInsert));
     },
     u"列の挿入", true, false,
     // The full sheet drops its last two columns for the new ones, and the step keeps nothing of
     // them: the undo refills the sheet with columns whose headings are made anew.
     "the refilled last columns"},
    {"a row deleted from the data menu", {},
     [](Sweep& t) {
       t.SelectRows(1, 1);
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_DELETE_ROWS, kDelete));
     },
     u"行の削除", true},
    {"two columns deleted from the data menu", {},
     [](Sweep& t) {
       t.SelectColumns(2, 3);
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_DELETE_COLUMNS, kDelete));
     },
     u"列の削除", true},
    {"the series rows sorted by Q1", {},
     [](Sweep& t) {
       t.DragBlock(0, 1, kFormulaCol, 2);
       t.SortByNextColumn();
     },
     u"データの並べ替え", true},
    {"a block underlined in the cell format dialog", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 2, 2);
       t.UnderlineInTheFormatDialog();
     },
     u"セルの書式", false},
    {"two blocks selected with Ctrl cleared with Delete", {},
     [](Sweep& t) {
       t.DragBlock(1, 1, 1, 2);
       t.AddBlock(3, 1, 4, 2);
       t.boxAnswer_ = IDYES;
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア", true},
    {"a whole column cleared with Delete", {},
     [](Sweep& t) {
       t.SelectColumns(2, 2);
       t.boxAnswer_ = IDYES;
       QTest::keyClick(t.Cells(), Qt::Key_Delete);
       t.Settle();
     },
     u"セルのクリア", true},
    {"a whole row underlined in the cell format dialog", {},
     [](Sweep& t) {
       t.SelectRows(2, 2);
       t.UnderlineInTheFormatDialog();
     },
     u"セルの書式", false},
    {"a text pasted past the sheet's last row",
     [](Sweep&) {
       QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n5\t6"));
     },
     [](Sweep& t) { t.WindowKey(Qt::Key_V, Qt::ControlModifier); }, u"セルの貼り付け", false, false,
     // Only in the current cell and the first row shown, which the file keeps: the one before the
     // edit is saved with the last row current.
     "the current cell saved",
     // The last row, Ctrl+End, which grows the sheet by one.
     [](Sweep& t) {
       QTest::keyClick(t.Cells(), Qt::Key_End, Qt::ControlModifier);
       t.Settle();
     }},
    {"one cell copied and pasted down a column",
     [](Sweep& t) {
       t.ClickCell(3, 1);
       t.WindowKey(Qt::Key_C, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.DragBlock(3, 2, 3, 6);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", true},
    {"one cell copied and pasted across a row",
     [](Sweep& t) {
       t.ClickCell(1, 2);
       t.WindowKey(Qt::Key_C, Qt::ControlModifier);
     },
     [](Sweep& t) {
       t.DragBlock(2, 2, 5, 2);
       t.WindowKey(Qt::Key_V, Qt::ControlModifier);
     },
     u"セルの貼り付け", true},
    {"a file imported over the charted block from the data menu", {},
     [](Sweep& t) {
       const QString csv = t.dir_.filePath(QStringLiteral("over.csv"));
       QFile f(csv);
       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("\xE6\x96\xB0,\xE5\x88\x97,x\n5,6,7\n8,9,10\n11,12,13\n");
       f.close();
       t.modal_ = [csv](const pwui::ModalRequest& r) -> std::optional<int> {
         if (r.name == QLatin1String("CFileDialog")) static_cast<CFileDialog*>(r.dialog)->m_fileName = csv;
         return IDOK;  // the range dialog as it opens: the whole file at A:1, its first line the headings
       };
       t.boxAnswer_ = IDYES;  // the cells are charted
       const bool chosen = t.Choose(kData, ID_PW_DATA_IMPORT);
       t.modal_ = nullptr;
       ASSERT_TRUE(chosen);
       t.Settle();
     },
     u"セルの貼り付け", true},
    {"a column formula entered in the formula dialog", {},
     [](Sweep& t) { t.EnterFormula(kNoteCol + 1, "A*2"); }, u"数式の編集", false},
    {"the rows and columns swapped", {},
     [](Sweep& t) {
       t.boxAnswer_ = IDOK;
       ASSERT_TRUE(t.Choose(kData, ID_PW_DATA_TRANSPOSE));
     },
     u"データの入れ替え", true, true},
};

class DataUndoSweepRows : public DataUndoSweepLive, public ::testing::WithParamInterface<SweepRow> {};

TEST_P(DataUndoSweepRows, UndoGivesTheCellsAndTheChartsBackAndRedoTheEdit) {
  const SweepRow& row = GetParam();
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  if (row.prepare) {
    ASSERT_NO_FATAL_FAILURE(row.prepare(*this));
  }
  const bool formats = !row.throughCore;
  // A save clears the history, so the file is written before the edit and after its last undo.
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  const QImage cellsBefore = CellsPicture();
  if (row.reach) {
    ASSERT_NO_FATAL_FAILURE(row.reach(*this));
  }
  const SheetState before = State(formats);
  const QByteArray savedBefore = SavedBytes("before");
  const QImage pageBefore = Page();
  ASSERT_FALSE(pageBefore.isNull());
  const Item undoBefore = EditItem(ID_EDIT_UNDO);
  const Item redoBefore = EditItem(ID_EDIT_REDO);

  ASSERT_NO_FATAL_FAILURE(row.edit(*this));
  boxAnswer_.reset();
  const QImage cellsAfter = CellsPicture();
  const SheetState after = State(formats);
  const QImage pageAfter = Page();
  ASSERT_NE(after, before) << "the edit changed nothing";
  EXPECT_EQ(pageAfter != pageBefore, row.chartChanges) << "the charts drawn from the cells";
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{Named("元に戻す", row.action), true}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));

  // The swap of rows and columns is undone by swapping again, which clears the selection as the
  // command does.
  const bool keepsSelection = !row.throughCore;
  std::string selection = Selection();
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  if (keepsSelection) EXPECT_EQ(Selection(), selection) << "the undo keeps the selection";
  if (const QImage shown = CellsPicture(); shown != cellsBefore) {
    ADD_FAILURE() << "the cells shown differ from before the edit; the view starts at column "
                  << grid_->m_GI->m_leftCol;
    if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
      shown.save(dir + QStringLiteral("/cells_undone.png"));
      cellsBefore.save(dir + QStringLiteral("/cells_before.png"));
    }
  }
  EXPECT_TRUE(StateIs(before, "undone", formats));
  EXPECT_TRUE(PageIs(pageBefore, "undone")) << "the charts drawn as before the edit";
  if (std::string(row.name) == "a block cleared with Delete") Shot(QStringLiteral("data_undo_sweep_undone"));
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), undoBefore);
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{Named("繰り返し", row.action), true}));

  selection = Selection();
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
  if (keepsSelection) EXPECT_EQ(Selection(), selection) << "the redo keeps the selection";
  EXPECT_TRUE(CellsPicture() == cellsAfter) << "the cells shown as after the edit";
  EXPECT_TRUE(StateIs(after, "redone", formats));
  EXPECT_TRUE(PageIs(pageAfter, "redone")) << "the charts drawn as after the edit";
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{Named("元に戻す", row.action), true}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), redoBefore);

  // The same step undoes again after its redo.
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  CellsPicture();
  EXPECT_TRUE(StateIs(before, "undone again", formats));
  EXPECT_TRUE(PageIs(pageBefore, "undone_again"));
  if (!row.throughCore && !row.fileDiffers)
    EXPECT_TRUE(BytesAre(savedBefore, SavedBytes("undone"), "saved after the undo"));
}

std::string RowName(const ::testing::TestParamInfo<SweepRow>& info) {
  std::string out;
  bool upper = true;
  for (const char* c = info.param.name; *c; ++c) {
    if (std::isalnum(uint8_t(*c))) {
      out += upper ? char(std::toupper(uint8_t(*c))) : *c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Edits, DataUndoSweepRows, ::testing::ValuesIn(kRows), RowName);

// The commands of the data window that record no step leave the undo and redo items as they
// were; a fresh document has neither.
TEST_F(DataUndoSweepLive, CommandsThatKeepNoStepLeaveTheHistoryAlone) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 1));
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  // B1 changed after the formula ran: the recalculation below changes F1.
  ASSERT_NO_FATAL_FAILURE(Type(2, 1, "60"));
  const struct {
    const char* name;
    std::function<void()> command;
  } commands[] = {
      {"a block copied", [&] {
         DragBlock(1, 1, 2, 2);
         WindowKey(Qt::Key_C, Qt::ControlModifier);
       }},
      {"charts updated", [&] { ASSERT_TRUE(Choose(kData, ID_PW_DATA_UPDATE_CHARTS)); }},
      {"formulas recalculated", [&] {
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_RECALCULATE));
         EXPECT_EQ(Number(kFormulaCol, 1), 100.0) << "the recalculation ran: 40 + 60";
       }},
      {"a sheet inserted", [&] { ASSERT_TRUE(Choose(kData, ID_PW_DATA_NEW_SHEET, kInsert)); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    const Item undo = EditItem(ID_EDIT_UNDO);
    const Item redo = EditItem(ID_EDIT_REDO);
    ASSERT_NO_FATAL_FAILURE(c.command());
    ChartsFollow();
    EXPECT_EQ(EditItem(ID_EDIT_UNDO), undo);
    EXPECT_EQ(EditItem(ID_EDIT_REDO), redo);
  }
}

// A save clears the history: the edit made after it undoes to the file as it was saved, and no
// step from before the save is left; a save while a step stands undone takes its redo away.
TEST_F(DataUndoSweepLive, UndoAfterASaveGivesBackTheSavedFileAndNoEarlierStep) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  EXPECT_TRUE(EditItem(ID_EDIT_UNDO).enabled) << "the sheet's preparation made steps";
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  CellsPicture();
  const SheetState saved = State();
  const QByteArray savedFile = SavedBytes("saved");
  const QImage page = Page();
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));

  ASSERT_NO_FATAL_FAILURE(Type(1, 1, "90"));
  CellsPicture();
  const SheetState edited = State();
  ASSERT_NE(edited, saved);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  CellsPicture();
  EXPECT_TRUE(StateIs(saved, "undone after the save"));
  EXPECT_TRUE(PageIs(page, "undone_after_save"));
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{Named("繰り返し", u"セルテキストの変更"), true}));
  EXPECT_TRUE(BytesAre(savedFile, SavedBytes("undone"), "saved after the undo"));
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));
  EXPECT_TRUE(StateIs(saved, "saved again"));
}

// Edits of every kind one after the other, undone one by one to the start, each undo giving the
// sheet of the step before, and redone one by one to the end.
TEST_F(DataUndoSweepLive, AChainUndoneToTheStartAndRedoneToTheEnd) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PrepareSheet());
  ASSERT_NO_FATAL_FAILURE(RebuildAfterASave());
  CellsPicture();
  const QByteArray savedFile = SavedBytes("start");
  const QImage page = Page();
  const struct {
    const char* name;
    std::function<void()> edit;
  } chain[] = {
      {"typed", [&] { Type(3, 2, "77"); }},
      {"cleared", [&] {
         DragBlock(1, 1, 2, 2);
         boxAnswer_ = IDYES;
         QTest::keyClick(Cells(), Qt::Key_Delete);
         Settle();
       }},
      {"row inserted", [&] {
         SelectRows(2, 2);
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_INSERT_ROWS, kInsert));
       }},
      {"pasted", [&] {
         QGuiApplication::clipboard()->setText(QStringLiteral("5\t6\n7\t8"));
         ClickCell(1, 4);
         WindowKey(Qt::Key_V, Qt::ControlModifier);
       }},
      {"formula", [&] { EnterFormula(kNoteCol + 1, "A*2"); }},
      {"columns deleted", [&] {
         SelectColumns(2, 3);
         boxAnswer_ = IDOK;
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_DELETE_COLUMNS, kDelete));
       }},
      {"row deleted", [&] {
         SelectRows(1, 1);
         boxAnswer_ = IDOK;
         ASSERT_TRUE(Choose(kData, ID_PW_DATA_DELETE_ROWS, kDelete));
       }},
  };
  std::vector<SheetState> states;
  CellsPicture();
  states.push_back(State());
  for (const auto& step : chain) {
    SCOPED_TRACE(step.name);
    ASSERT_NO_FATAL_FAILURE(step.edit());
    boxAnswer_.reset();
    CellsPicture();
    states.push_back(State());
    ASSERT_NE(states.back(), states[states.size() - 2]) << "the edit changed nothing";
  }
  for (size_t i = std::size(chain); i > 0; --i) {
    SCOPED_TRACE(chain[i - 1].name);
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
    CellsPicture();
    EXPECT_TRUE(StateIs(states[i - 1], "undone"));
  }
  EXPECT_EQ(EditItem(ID_EDIT_UNDO), (Item{QStringLiteral("元に戻せません"), false}));
  for (size_t i = 0; i < std::size(chain); ++i) {
    SCOPED_TRACE(chain[i].name);
    ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
    CellsPicture();
    EXPECT_TRUE(StateIs(states[i + 1], "redone"));
  }
  EXPECT_EQ(EditItem(ID_EDIT_REDO), (Item{QStringLiteral("繰り返せません"), false}));
  for (size_t i = std::size(chain); i > 0; --i) ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  CellsPicture();
  EXPECT_TRUE(StateIs(states.front(), "undone to the start again"));
  EXPECT_TRUE(PageIs(page, "chain_undone"));
  EXPECT_TRUE(BytesAre(savedFile, SavedBytes("undone"), "saved at the start again"));
}

}  // namespace
