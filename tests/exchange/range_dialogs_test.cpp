// The import and export range dialogs, run modally offscreen and worked with real input while
// they run (the modal hook is called with the dialog shown), and the filters' runs through them.
#include "exchange/dx_range_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/dx_base_filter.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/dx_text_filter.h"
#include "exchange/range_dialogs.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "tests/support/wait_until.h"

namespace {

// Profile sections the tests look in for the dialogs' stored choices. SetUp deletes both, so an
// entry found after a run was written by that test.
const QString kImport = QStringLiteral("Import Data Defaults");
const QString kExport = QStringLiteral("Export Data Defaults");

// Stands in for a sheet: it holds no cells, answers success to writes, and keeps the texts put and
// the number of sheets asked for, so a test can compare them with the range chosen in the dialog.
class SheetlessJunction : public DX_Junction {
 public:
  // The mode has to be interactive: a test's work runs only from the modal hook, that is, only
  // when the filter opens its dialog.
  SheetlessJunction() : DX_Junction(kDXModeInteractive) {}
  // A sheet of that many data rows.
  explicit SheetlessJunction(int32_t rows) : SheetlessJunction() { m_maxRows = rows; }
  // Typed cells are accepted but not recorded; only PutCellText fills puts, so the counts below
  // are counts of texts.
  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override { return 1; }
  int PutCellText(int32_t row, int32_t column, const char* text) override {
    puts.push_back({row, column, text});
    return 1;
  }
  // Answers the running count, so the first sheet added gives 1 and never 0.
  int AddSheet() override { return ++sheetsAdded; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
  void GetCurrentCell(POINT* out) override { *out = current; }
  void GetSelection(RECT* out) override { *out = selection; }
  // An extent of 0 by 0 with a success answer: the sheet exists and is empty.
  int GetUsedExtent(int32_t* rows, int32_t* columns) override {
    *rows = 0;
    *columns = 0;
    return 1;
  }

  struct Put {
    int32_t row, column;
    std::string text;
  };
  // In the order of arrival, with zero-based rows and columns; puts[0] is the import's top left
  // cell.
  std::vector<Put> puts;
  // x is the column and y the row, both from 0: {1, 2} is the cell the dialogs write as B:3.
  POINT current{1, 2};
  RECT selection{1, 1, 2, 3};
  int sheetsAdded = 0;
};

// Runs a dialog without a person. A test leaves its steps in work_ and starts the dialog; the
// modal hook sets dialog_, activates the window and calls work_, whose clicks and keys end the
// dialog. The helpers that find controls go through dialog_, so they work only inside work_; what
// must be checked later is copied to locals there.
class RangeDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwprofile::DeleteProfileSection(kImport);
    pwprofile::DeleteProfileSection(kExport);
    dir_ = pwtest::TempRoot() + "/range_dialogs";
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    // Messages are recorded and answered with OK at once, so a refusal inside a running dialog
    // does not wait for anybody.
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
    // Called in place of a modal wait, with the dialog already shown.
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      dialog_ = static_cast<CDialog*>(r.dialog);
      QWidget* w = dialog_->GetSafeWidget();
      // QApplication::focusWidget() needs an active window, and LeaveField and Focus use it, so
      // the work starts only once activation has arrived.
      w->activateWindow();
      QApplication::setActiveWindow(w);
      EXPECT_TRUE(pwtest::WaitUntil([&] { return w->isActiveWindow(); })) << "the dialog is active";
      if (work_) work_();
      // A helper called after the run then meets null and not a dialog that may be gone.
      dialog_ = nullptr;
      return IDCANCEL;  // stands only when the work did not end the dialog
    });
    oldSound_ = pwui::SetSoundHook([this](const pwui::SoundRequest&) {
      ++beeps_;
      return true;
    });
    // Comes after the hooks are set: a fatal failure here skips the test body, but TearDown still
    // runs and puts back the hooks saved above.
    ASSERT_TRUE(DXRangeDialogRunnersInstalled());  // by the program's start
  }
  void TearDown() override {
    // The hooks capture this fixture, so they must be replaced before it is destroyed.
    pwui::SetMessageBoxHook(oldBox_);
    pwui::SetModalHook(oldModal_);
    pwui::SetSoundHook(oldSound_);
    QDir(dir_).removeRecursively();
  }

  // Writes the file a test imports and returns its path. The QFile closes as the function returns,
  // so the bytes are on disk before the caller opens them. The default name matters: the dialog's
  // intro text is expected to show it.
  std::u16string File(const QByteArray& bytes, const QString& name = QStringLiteral("売上.csv")) {
    const QString path = dir_ + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path.toStdU16String();
  }

  // Gives null when the control is missing or is not a W. Callers use the result unchecked, so the
  // id and type must match the dialog's.
  template <typename W = QWidget>
  W* Item(int id) {
    return qobject_cast<W*>(dialog_->GetDlgItem(id));
  }
  QLineEdit* Edit(int id) { return Item<QLineEdit>(id); }
  // Radio buttons and check boxes take a click on their mark or text, not on empty space.
  void Click(int id) {
    QWidget* w = Item(id);
    const bool marked = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
    // Six pixels from the left edge at half height falls on the mark; other controls are hit in
    // their centre.
    QTest::mouseClick(w, Qt::LeftButton, {}, marked ? QPoint(6, w->height() / 2) : w->rect().center());
  }
  // Replaces the field's text, since the keys overwrite the selection. With an empty text no key
  // is sent: the old text only stays selected, and a Backspace must follow to clear it.
  void Type(int id, const QString& text) {
    QLineEdit* edit = Edit(id);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Tab out of the focused control, as a person leaves a field.
  void LeaveField() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The field's check on leaving may take the focus back: no state tells, so what the key posted runs.
    EXPECT_TRUE(pwtest::RunPosted());
  }
  bool Checked(int id) { return Item<QAbstractButton>(id)->isChecked(); }
  bool Enabled(int id) { return Item(id)->isEnabled(); }
  QWidget* Focus() { return QApplication::focusWidget(); }
  // Moves one entry per key press until the list stands on index, so index must be an entry of the
  // list. When it already stands there no key is sent and the dialog sees no change.
  void ChooseDelimiter(int index) {
    auto* list = Item<QComboBox>(kIdRangeSheetList);
    list->setFocus(Qt::MouseFocusReason);
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
  }

  // A text import through the dialog, with the work done while it runs.
  int32_t ImportText(SheetlessJunction* j, const QByteArray& bytes, std::function<void()> work,
                     DX_TextFilter* filter) {
    // Has to be stored first, because the hook calls it from within OpenForImport.
    work_ = std::move(work);
    return filter->OpenForImport(kDXFileTypeDelimited, j, File(bytes).c_str(), 0, 0);
  }

  QString dir_;
  // Set only while the modal hook runs; not owned.
  CDialog* dialog_ = nullptr;
  std::function<void()> work_;
  // Grows over all runs of a test, so tests with several runs clear it before each.
  std::vector<QString> boxes_;
  int beeps_ = 0;
  pwui::MessageBoxHook oldBox_;
  pwui::ModalHook oldModal_;
  pwui::SoundHook oldSound_;
};

TEST_F(RangeDialogsTest, ImportDialogShowsTheFileAndTheMeasuredSource) {
  SheetlessJunction j;
  DX_TextFilter filter;
  QString intro, caption, start, end, sheetLabel;
  bool wholeChecked = false, sourceEditsEnabled = true, delimiterVisible = false;
  const int32_t rc = ImportText(&j, "a,b,c\n1,2,3\n4,5,6\n", [&] {
    caption = dialog_->GetSafeWidget()->windowTitle();
    intro = Item<QLabel>(kIdRangeIntro)->text();
    start = Edit(kIdRangeStart)->text();
    end = Edit(kIdRangeEnd)->text();
    sheetLabel = Item<QLabel>(kIdRangeSheetLabel)->text();
    wholeChecked = Checked(kIdRangeWhole);
    sourceEditsEnabled = Enabled(kIdRangeStart);
    delimiterVisible = Item(kIdRangeDelimiter)->isVisibleTo(dialog_->GetSafeWidget());
    QWidget* w = dialog_->GetSafeWidget();
    // Saves a picture of the dialog only when PW_SHOT_DIR is set; the checks do not depend on it.
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
      w->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/import_range.png");
    Click(kIdRangeCancel);
  }, &filter);
  EXPECT_EQ(rc, -18);
  EXPECT_EQ(caption, QStringLiteral("インポートする範囲の選択"));
  EXPECT_EQ(intro, QStringLiteral("売上.csv ファイルをインポートします。ソースとインポート先を指定してください。"));
  EXPECT_EQ(start, QStringLiteral("A:1"));
  // Three lines of three fields measure as columns A to C and rows 1 to 3.
  EXPECT_EQ(end, QStringLiteral("C:3"));
  EXPECT_EQ(sheetLabel, QStringLiteral("テキストファイル形式"));
  EXPECT_TRUE(wholeChecked);
  EXPECT_FALSE(sourceEditsEnabled);
  EXPECT_TRUE(delimiterVisible);
  EXPECT_TRUE(j.puts.empty());
  // Cancel writes nothing.
  EXPECT_FALSE(pwprofile::HasProfileEntry(kImport, QStringLiteral("Text Delimiter")));
}

TEST_F(RangeDialogsTest, TabChoiceIsStoredAndShownAsBackslashT) {
  SheetlessJunction j;
  DX_TextFilter filter;
  ASSERT_EQ(ImportText(&j, "1\t2\n3\t4\n", [&] {
              // The detected tab is shown as backslash-t.
              EXPECT_EQ(Item<QComboBox>(kIdRangeSheetList)->currentIndex(), 1);
              EXPECT_EQ(Edit(kIdRangeDelimiter)->text(), QStringLiteral("\\t"));
              // The tab is already chosen, so choosing 1 alone would press no key; going to 0 and
              // back makes the dialog measure again, and the end must still be B:2.
              ChooseDelimiter(0);
              ChooseDelimiter(1);
              EXPECT_EQ(Edit(kIdRangeEnd)->text(), QStringLiteral("B:2"));
              Click(kIdRangeOK);
            }, &filter),
            0);
  // The delimiter is stored as its character code, 9 for a tab; the default 0 would show a missing
  // entry.
  EXPECT_EQ(pwprofile::GetProfileInt(kImport, QStringLiteral("Text Delimiter"), 0), 9);
  EXPECT_EQ(filter.delimiter, u'\t');
  EXPECT_EQ(j.puts.size(), 4u);
  // A comma file chosen as tab-separated is read as one column.
  SheetlessJunction k;
  DX_TextFilter second;
  ASSERT_EQ(ImportText(&k, "1,2\n", [&] {
              ChooseDelimiter(1);
              EXPECT_EQ(Edit(kIdRangeEnd)->text(), QStringLiteral("A:1"));
              Click(kIdRangeOK);
            }, &second),
            0);
  ASSERT_EQ(k.puts.size(), 1u);
  EXPECT_EQ(k.puts[0].text, "1,2");
}

TEST_F(RangeDialogsTest, OtherPutsAFocusedQuestionMarkAndTheTypedDelimiterMeasures) {
  SheetlessJunction j;
  DX_TextFilter filter;
  ASSERT_EQ(ImportText(&j, "1;2;3\n", [&] {
              ChooseDelimiter(2);
              EXPECT_EQ(Edit(kIdRangeDelimiter)->text(), QStringLiteral("?"));
              EXPECT_EQ(Focus(), Edit(kIdRangeDelimiter));
              EXPECT_TRUE(Enabled(kIdRangeDelimiter));
              // Typed without selecting anything first: the end becomes C:1 only if the dialog
              // lets the first key replace its question mark.
              QTest::keyClicks(Edit(kIdRangeDelimiter), QStringLiteral(";"));
              LeaveField();
              EXPECT_EQ(Edit(kIdRangeEnd)->text(), QStringLiteral("C:1"));
              // An emptied delimiter beeps and keeps the focus.
              Type(kIdRangeDelimiter, QString());
              QTest::keyClick(Edit(kIdRangeDelimiter), Qt::Key_Backspace);
              LeaveField();
              EXPECT_EQ(beeps_, 1);
              EXPECT_EQ(Focus(), Edit(kIdRangeDelimiter));
              QTest::keyClicks(Edit(kIdRangeDelimiter), QStringLiteral(";"));
              Click(kIdRangeOK);
            }, &filter),
            0);
  EXPECT_EQ(filter.delimiter, u';');
  EXPECT_EQ(pwprofile::GetProfileInt(kImport, QStringLiteral("Text Delimiter"), 0), int(';'));
  EXPECT_EQ(j.puts.size(), 3u);
}

// Each pair is reversed on one axis only: B:3 to B:2 in its rows, C:2 to A:4 in its columns
// although its rows are in order. Either alone must be refused.
TEST_F(RangeDialogsTest, ReversedAndBadReferencesAreRefused) {
  const struct {
    const char* start;
    const char* end;
  } reversed[] = {{"B:3", "B:2"}, {"C:2", "A:4"}};
  for (const auto& c : reversed) {
    SheetlessJunction j;
    DX_TextFilter filter;
    boxes_.clear();
    ImportText(&j, "1,2,3\n4,5,6\n7,8,9\n", [&] {
      Click(kIdRangeCells);
      EXPECT_TRUE(Enabled(kIdRangeStart));
      Type(kIdRangeStart, QString::fromLatin1(c.start));
      Type(kIdRangeEnd, QString::fromLatin1(c.end));
      Click(kIdRangeOK);
      EXPECT_NE(dialog_->GetSafeWidget(), nullptr);  // still open
      // A refused OK leaves the dialog running, so the work ends it itself. The single box
      // expected below also shows that Cancel does not check the range again.
      Click(kIdRangeCancel);
    }, &filter);
    ASSERT_EQ(boxes_.size(), 1u) << c.start;
    EXPECT_EQ(boxes_[0], QStringLiteral("指定した範囲が正しくありません。終了セルは開始セルより後でなければなりません。"));
  }
  // A reference that names no cell: 950, the focus back on it with its text selected.
  SheetlessJunction j;
  DX_TextFilter filter;
  boxes_.clear();
  ImportText(&j, "1\n", [&] {
    Click(kIdRangeCells);
    Type(kIdRangeStart, QStringLiteral("?!"));
    LeaveField();
    EXPECT_EQ(Focus(), Edit(kIdRangeStart));
    EXPECT_EQ(Edit(kIdRangeStart)->selectedText(), QStringLiteral("?!"));
    Click(kIdRangeCancel);
  }, &filter);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], QStringLiteral("行と列の指定が無効です。"));
}

// The dialog cuts the range it shows to the sheet's last row: a file longer than the sheet is
// read to that row and the rest is told as dropped, not dropped unsaid; a range a person
// narrows inside the sheet drops nothing unasked and tells nothing.
TEST_F(RangeDialogsTest, AFileLongerThanTheSheetIsCutInTheDialogAndTheCutIsTold) {
  QByteArray csv;
  // Thirty rows of two fields would measure as B:30; the junction's 10 rows make the dialog show
  // B:10.
  for (int r = 1; r <= 30; ++r) csv += QByteArray::number(r) + ",x\n";
  const struct {
    const char* name;
    QString end;  // typed as the source's end; empty: the range as the dialog shows it
    bool told;
  } cases[] = {{"the whole file", QString(), true}, {"rows 1 to 5", QStringLiteral("B:5"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetlessJunction j(10);
    DX_TextFilter filter;
    boxes_.clear();
    QString shownEnd;
    ASSERT_EQ(ImportText(&j, csv, [&] {
                shownEnd = Edit(kIdRangeEnd)->text();
                if (!c.end.isEmpty()) {
                  Click(kIdRangeCells);
                  Type(kIdRangeEnd, c.end);
                }
                Click(kIdRangeOK);
              }, &filter),
              0);
    EXPECT_EQ(shownEnd, QStringLiteral("B:10"));
    int lastRow = -1;
    for (const auto& put : j.puts) lastRow = std::max(lastRow, put.row);
    // Rows are put from 0, so a range ending in row 10 ends at 9 and B:5 ends at 4. A lastRow
    // still at -1 would mean nothing was put.
    EXPECT_EQ(lastRow, c.told ? 9 : 4);
    ASSERT_EQ(boxes_.size(), c.told ? 1u : 0u);
    if (c.told) EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("データ数が処理できる範囲を超えています。")));
  }
}

TEST_F(RangeDialogsTest, TargetChoicesAndTheNewSheetOption) {
  SheetlessJunction j;
  // Row -1 is no data cell, so the dialog must fall back to A:1 and grey the current cell choice.
  j.current = POINT{3, -1};  // the heading row
  DX_TextFilter filter;
  ASSERT_EQ(ImportText(&j, "1,2\n", [&] {
              EXPECT_TRUE(Checked(kIdRangeAtA1));
              EXPECT_FALSE(Enabled(kIdRangeCurrentCell));
              EXPECT_FALSE(Enabled(kIdRangeGivenCell));
              Click(kIdRangeInsert);
              EXPECT_TRUE(Checked(kIdRangeInsert));
              // A new sheet rules out inserting: ticking this must both clear and grey the insert
              // box ticked just before.
              Click(kIdRangeAddSheet);
              EXPECT_FALSE(Checked(kIdRangeInsert));
              EXPECT_FALSE(Enabled(kIdRangeInsert));
              Click(kIdRangeAtGiven);
              EXPECT_TRUE(Checked(kIdRangeAtGiven));
              EXPECT_TRUE(Enabled(kIdRangeGivenCell));
              Type(kIdRangeGivenCell, QStringLiteral("C:5"));
              Click(kIdRangeOK);
            }, &filter),
            0);
  EXPECT_EQ(j.sheetsAdded, 1);
  // C:5 is row 4 and column 2 counted from 0, and the first text put lands there.
  EXPECT_EQ(filter.startRow, 4);
  EXPECT_EQ(filter.startColumn, 2);
  EXPECT_EQ(filter.insertMode, 0);
  EXPECT_EQ(pwprofile::GetProfileInt(kImport, QStringLiteral("Import Location"), -1), 2);
  EXPECT_EQ(pwprofile::GetProfileInt(kImport, QStringLiteral("Add Sheet"), -1), 1);
  // The default of -1 tells a stored 0 from an entry that was never written.
  EXPECT_EQ(pwprofile::GetProfileInt(kImport, QStringLiteral("Insert Mode"), -1), 0);
  EXPECT_EQ(pwprofile::GetProfileInt(kImport, QStringLiteral("Import Range"), -1), 0);
  ASSERT_FALSE(j.puts.empty());
  EXPECT_EQ(j.puts[0].row, 4);
  EXPECT_EQ(j.puts[0].column, 2);
}

TEST_F(RangeDialogsTest, FieldNameFormatsCheckTheLabelsBox) {
  // A format whose first record holds field names, run on the dialog directly.
  RangeSettings s;
  s.fileType = kDXFileTypeOexFields5;
  s.path = u"/data/table.dbf";
  s.currentCell = POINT{0, 0};
  // The dialog works on s through the pointer, so s must outlive it, and the choice is read from s
  // after OK.
  CDXImportRangeDialog dialog(&s, DXCellLimits{32000, 255});
  QString labels;
  bool checked = false, listEnabled = true, delimiterShown = true;
  work_ = [&] {
    labels = Item<QAbstractButton>(kIdRangeLabels)->text();
    checked = Checked(kIdRangeLabels);
    listEnabled = Enabled(kIdRangeSheetList);
    delimiterShown = Item(kIdRangeDelimiter)->isVisibleTo(dialog_->GetSafeWidget());
    Click(kIdRangeOK);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(labels, QStringLiteral("フィールド名を列ラベルにする"));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(listEnabled);
  EXPECT_FALSE(delimiterShown);
  EXPECT_EQ(s.firstRowAsLabels, 1);
}

TEST_F(RangeDialogsTest, ExportDialogTypesRangesAndKeys) {
  RangeSettings s;
  s.fileType = kDXFileTypeDelimited;
  s.path = u"/tmp/出力.csv";
  // Columns 1 to 2 and rows 1 to 3 from 0, shown in the dialog as B:2 and C:4.
  s.selection = RECT{1, 1, 2, 3};
  s.range = RECT{0, 0, 4, 9};
  // Going in, 1 means the option is offered; coming out, it means the box was ticked. The box
  // starts clear here, so one click gives 1 again.
  s.includeColumnLabels = 1;
  s.includeRowLabels = 1;
  // Selected cells: the selection's corners; a reversed range of cells is refused on either axis.
  {
    CDXExportRangeDialog dialog(&s, DXCellLimits{32000, 255});
    work_ = [&] {
      EXPECT_EQ(dialog_->GetSafeWidget()->windowTitle(), QStringLiteral("エクスポートする範囲の選択"));
      EXPECT_TRUE(Item<QLabel>(kIdExportIntro)->text().contains(QStringLiteral("出力.csv ファイルに")));
      EXPECT_TRUE(Checked(kIdExportWhole));
      EXPECT_FALSE(Enabled(kIdRangeStart));
      EXPECT_FALSE(Enabled(kIdExportSelectionStart));
      EXPECT_EQ(Edit(kIdExportSelectionStart)->text(), QStringLiteral("B:2"));
      EXPECT_EQ(Edit(kIdExportSelectionEnd)->text(), QStringLiteral("C:4"));
      EXPECT_EQ(Edit(kIdExportDelimiter)->text(), QStringLiteral(","));
      Click(kIdExportCells);
      EXPECT_TRUE(Enabled(kIdRangeStart));
      Type(kIdRangeStart, QStringLiteral("C:2"));
      Type(kIdRangeEnd, QStringLiteral("A:5"));
      Click(kIdRangeOK);
      EXPECT_EQ(boxes_.size(), 1u);
      // Only the end is typed again; the start C:2 must have survived the refusal.
      Type(kIdRangeEnd, QStringLiteral("D:5"));
      Type(kIdExportDelimiter, QStringLiteral("\\t"));
      Click(kIdExportColumnLabels);
      Click(kIdRangeOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  // C:2 to D:5 counted from 0: columns 2 to 3, rows 1 to 4.
  EXPECT_EQ(s.range.left, 2);
  EXPECT_EQ(s.range.top, 1);
  EXPECT_EQ(s.range.right, 3);
  EXPECT_EQ(s.range.bottom, 4);
  EXPECT_EQ(s.wholeSheet, 0);
  EXPECT_EQ(s.delimiter, u'\t');
  EXPECT_EQ(s.includeColumnLabels, 1);
  EXPECT_EQ(pwprofile::GetProfileInt(kExport, QStringLiteral("Export Type"), -1), 2);
  EXPECT_EQ(pwprofile::GetProfileInt(kExport, QStringLiteral("Text Delimiter"), -1), 9);
  EXPECT_EQ(pwprofile::GetProfileInt(kExport, QStringLiteral("Column Labels"), -1), 1);
  // The next run starts from the remembered choices; options not offered stay greyed.
  s.includeRowLabels = 0;
  {
    CDXExportRangeDialog dialog(&s, DXCellLimits{32000, 255});
    work_ = [&] {
      EXPECT_TRUE(Checked(kIdExportCells));
      EXPECT_EQ(Edit(kIdExportDelimiter)->text(), QStringLiteral("\\t"));
      EXPECT_TRUE(Checked(kIdExportColumnLabels));
      EXPECT_FALSE(Enabled(kIdExportRowLabels));
      Click(kIdExportWhole);
      Click(kIdRangeOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(s.wholeSheet, 1);
  // The whole sheet starts at column 0 again but keeps the right edge it was handed, which is now
  // 3 from the first run and no longer the 4 set at the top.
  EXPECT_EQ(s.range.left, 0);
  EXPECT_EQ(s.range.right, 3);
}

}  // namespace
