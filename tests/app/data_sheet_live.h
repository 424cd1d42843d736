#pragma once
// The sample document started as pw7 starts, its data window shown and placed: a person's steps
// on its cells (clicks, drags, keys, menus, dialogs) and the sheet, its pictures and the page's
// charts as they stand, to compare before and after an edit, its undo and its redo.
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
#include "tests/app/data_dialogs_live.h"
#include "tests/app/data_window_live.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/edit_tool_bar.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/dialogs/data_sort_dlg.h"
#include "ui/dialogs/formula_dialog.h"

namespace pwtest::sheet {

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

inline std::string Hex(const char* p, long n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (long i = 0; i < n; ++i) {
    out += digits[(uint8_t(p[i]) >> 4) & 15];
    out += digits[uint8_t(p[i]) & 15];
  }
  return out;
}

// A row's name as a test's name: its words run together, each begun in capitals.
inline std::string TestName(const char* words) {
  std::string out;
  bool upper = true;
  for (const char* c = words; *c; ++c) {
    if (std::isalnum(uint8_t(*c))) {
      out += upper ? char(std::toupper(uint8_t(*c))) : *c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

inline std::string Utf8(const char16_t* text) { return text ? QString::fromUtf16(text).toStdString() : std::string(); }

inline std::string ColorText(const CellColor& c) {
  return std::to_string(c.red) + "/" + std::to_string(c.green) + "/" + std::to_string(c.blue);
}

// What a cell holds, every attribute its set flags say it has, whether or not a text shows it:
// a saved file and the next text typed into the cell take them all. A column's heading cell
// with its formula. Without formats (an edit through the core's cell records, which set a
// cell's format afresh), a cell's text and value alone.
inline std::string CellDump(const PWWinCell& cell, bool heading, bool formats) {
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

inline std::ostream& operator<<(std::ostream& os, const SheetState& s) {
  for (const std::string& line : s.lines) os << "\n  " << line;
  return os;
}

class DataSheetLive : public DataWindowLive {
 public:
  void TearDown() override {
    PWGridCtl::SetMenuTracker(nullptr);
    DataWindowLive::TearDown();
  }

  // The sample, its data window large enough for every block below, charts following the sheet
  // on their own as the preference asks; then a note typed beside the block and column F given
  // the formula A+B, and the charts built again from the sheet.
  bool Start() {
    if (!StartWithSample() || !ChartsFollowTheSheet()) return false;
    ShowDataWindow();
    if (!grid_ || !grid_->m_CUGGrid || !grid_->m_CUGTopHdg || !grid_->m_CUGSideHdg) return false;
    PlaceDataWindow();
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
    EXPECT_LE(used.cx, lastDumpCol_) << "the used area lies inside the part looked at";
    EXPECT_TRUE(used.cy <= kLastDumpRow || used.cy >= rows - kEndRows) << used.cy << " of " << rows;
    s.lines.push_back("columns " + std::to_string(grid_->GetSheetColumnCount(-1)) + " rows " + std::to_string(rows));
    std::string widths = "widths";
    for (int col = -1; col <= lastDumpCol_; ++col) {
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
    for (int col = 0; col <= lastDumpCol_; ++col) {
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
  // The cells as the window shows them from the sheet's first row (Ctrl+Home), the current cell
  // put aside.
  QImage CellsPicture() {
    QTest::keyClick(Cells(), Qt::Key_Home, Qt::ControlModifier);
    Settle();
    ClickCell(kAsideCol, kAsideRow);
    Settle();
    return Cells()->grab().toImage();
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
      CFormulaDialog* dialog = ShownFormulaDialog(r);
      if (!dialog) return IDCANCEL;
      ran = true;
      TypeFormulaAndOk(dialog, QString::fromLatin1(formula));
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
      CDataSortDlg* d = ShownSortDialog(r);
      if (!d) return IDCANCEL;
      ran = true;
      MoveFirstSortKeyOn(*d);
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(IDOK)), Qt::LeftButton);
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

  // The last column of the part looked at; a paste out to the sheet's last column looks further.
  int lastDumpCol_ = kLastDumpCol;
};

}  // namespace pwtest::sheet
