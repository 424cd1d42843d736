// The chart wizard of the program started as pw7 starts, over the options file the program
// installs (the data folder's PWWzds.wzp) and the program's own strings and pictures: a person
// walks category, type, data columns picked in the data sheet, titles and place, and Finish
// makes the chart.
#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "model/canvas.h"
#include "platform/file/data_folder.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "ui/wizard/wizard_axis_titles.h"
#include "ui/wizard/chart_axis_panel.h"
#include "ui/wizard/chart_column_panel.h"
#include "ui/wizard/chart_finish.h"
#include "ui/wizard/chart_panels.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/text_column.h"
#include "ui/wizard/wzd_data_source.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

// Texts in the failure messages as they read.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class InstalledChartWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::exists(QDir(pwfile::DataFolder()).filePath(QStringLiteral("PWWzds.wzp")))) << pwfile::DataFolder().toStdString();
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_));
    pwprofile::DeleteProfileSection(QStringLiteral("Chart Gallery"));
    for (UINT panel : {818u, 819u, 820u, 821u, 822u}) pwprofile::DeleteProfileSection(OptionsManager::SectionOf(panel));
    const QString file = dir_.filePath("sample.pw7");
    pwtest::SaveSampleAsAnotherRun(file);
    ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath("instance"), file));
    frame_ = dynamic_cast<CChildFrame*>(pwtest::FirstProgramDocument(*app_)->GetInPlaceLink().childFrame);
    ASSERT_NE(frame_, nullptr);
    view_ = dynamic_cast<CPWView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }

  // The data sheet shown, its first columns written as a person types them.
  PWGridCtl* Sheet(const std::vector<std::vector<QString>>& columns) {
    if (!frame_->IsDataShown()) frame_->OnToggleDataWindow();
    PWGridCtl* grid = frame_->GetDataGrid();
    if (!grid) return nullptr;
    // The data window made wide enough to show the columns used whole, as a person makes it.
    if (grid->m_CUGGrid && grid->m_CUGGrid->GetWidget()) {
      QWidget* window = grid->m_CUGGrid->GetWidget()->window();
      window->resize(640, 360);
      Pump();
    }
    for (size_t c = 0; c < columns.size(); ++c)
      for (size_t r = 0; r < columns[c].size(); ++r)
        grid->SetCellText(int(c + 1), int32_t(r + 1), reinterpret_cast<const char16_t*>(columns[c][r].utf16()), 0);
    return grid;
  }
  PWChartWizard* Command() {
    pwmessages::SendMessage(frame_->m_hWnd, WM_COMMAND, kCommandChartWizard, 0);
    PWChartWizard* wizard = frame_->GetChartWizard();
    if (!wizard) return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard->GetDialogWidget()));
    EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->GetStylePanel()->IsLaidOut(); }));
    // The wizard at the top of the screen and the data sheet below it, so that the sheet's
    // cells take the clicks.
    QDialog* dialog = wizard->GetDialogWidget();
    dialog->move(0, 0);
    if (PWGridCtl* grid = frame_->GetDataGrid(); grid && grid->m_CUGGrid && grid->m_CUGGrid->GetWidget()) {
      QWidget* sheet = grid->m_CUGGrid->GetWidget()->window();
      sheet->move(0, dialog->frameGeometry().bottom() + 10);
      Pump();
    }
    return wizard;
  }
  static void Press(PWChartWizard* wizard, int id) {
    QPushButton* b = wizard->GetButton(id);
    ASSERT_TRUE(b && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void ClickText(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  }
  static void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // Category and type by their texts, then on to the data page.
  PWWzdColumnPanel* ToColumns(PWChartWizard* wizard, const QString& category, const QString& type) {
    ClickText(wizard->GetStylePanel()->GetOptionList(), category);
    Press(wizard, ID_WIZNEXT);
    EXPECT_EQ(wizard->GetActivePage(), wizard->GetTypePanel());
    ClickText(wizard->GetTypePanel()->GetOptionList(), type);
    Press(wizard, ID_WIZNEXT);
    auto* columns = dynamic_cast<PWWzdColumnPanel*>(wizard->GetActivePage());
    EXPECT_NE(columns, nullptr);
    if (columns) { EXPECT_TRUE(QTest::qWaitFor([columns] { return columns->IsLaidOut(); })); }
    return columns;
  }
  // The middle of a cell, where the grid's own hit test puts it.
  QPoint CellPoint(int col, int32_t row) {
    PWGridCtl* grid = frame_->GetDataGrid();
    RECT r{};
    if (grid->GetCellRect(col, row, &r) != 0) ADD_FAILURE() << "no cell " << col << ", " << row;
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    int c = -1;
    int32_t hit = -1;
    EXPECT_EQ(grid->GetCellFromPoint(at.x(), at.y(), &c, &hit), 0);
    EXPECT_EQ(c, col);
    EXPECT_EQ(hit, row);
    return at;
  }
  // A person drags down the cells of a column; the page takes the column at the release.
  void DragColumn(int col, int32_t first, int32_t last) {
    PWGridCtl* grid = frame_->GetDataGrid();
    QWidget* cells = grid->m_CUGGrid->GetWidget();
    // The sheet scrolled back to its first column, as a person does to see it; a press on a
    // column cut by the edge scrolls it into view, so the release is found after the press.
    grid->SetLeftCol(1);
    QTest::mousePress(cells, Qt::LeftButton, {}, CellPoint(col, first));
    const QPoint to = CellPoint(col, last);
    QTest::mouseMove(cells, to);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, to);
    for (int i = 0; i < 5; ++i) Pump();
  }
  // The lines with their tabs shown as "|" and each column's name as its letter.
  QStringList Lines(QListWidget* list) {
    PWDataSource source(frame_->GetDataGrid(), 0);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
      QString line = list->item(i)->text().replace(QRegularExpression("\t+"), "|");
      for (int col = 1; col <= 5; ++col) {
        QString name;
        source.GetColumnName(col, name);
        if (line.endsWith(name)) line = line.left(line.size() - name.size()) + QChar(u'A' + col - 1);
      }
      lines << line;
    }
    return lines;
  }
  void Shoot(const char* variable) {
    if (const QString shot = qEnvironmentVariable(variable); !shot.isEmpty()) {
      QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    }
  }

  QTemporaryDir dir_;
  pwtest::ProgramStartScope scope_;
  pwtest::KeptProcessState kept_;
  std::unique_ptr<CPWApp> app_;
  CChildFrame* frame_ = nullptr;
  CPWView* view_ = nullptr;
  std::vector<std::string> boxes_;
  pwui::MessageBoxHook oldBoxHook_;
};

QString ChartTitle(CPWCanvas* canvas, int16_t chart) {
  char16_t text[256] = {};
  if (!canvas->GetChartTitle(chart, text, 256)) return QStringLiteral("<none>");
  return QString::fromUtf16(text);
}

std::vector<int16_t> ChartIds(CPWCanvas* canvas) {
  std::vector<int16_t> ids;
  for (int16_t id = 1; id < 64; ++id)
    if (ChartTitle(canvas, id) != QStringLiteral("<none>")) ids.push_back(id);
  return ids;
}

TEST_F(InstalledChartWizard, APersonMakesAColumnChartFromTwoColumnsOfTheSheet) {
  PWGridCtl* grid = Sheet({{"1", "2", "3"}, {"10", "20", "30"}});
  ASSERT_NE(grid, nullptr);
  grid->ClearSelection();
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetStylePanel()->GetOptionList()->count(), 14);
  PWWzdColumnPanel* columns = ToColumns(wizard, QStringLiteral("横棒/縦棒"), QStringLiteral("縦棒グラフ"));
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(wizard->GetResult().chartType, 2);
  QListWidget* roles = columns->GetColumnList();
  EXPECT_FALSE(wizard->GetButton(ID_WIZNEXT)->isEnabled());
  EXPECT_FALSE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  EXPECT_EQ(qobject_cast<QLabel*>(columns->GetDlgItem(kChartRoleCaptionId))->text(), QStringLiteral("選択した列"));
  EXPECT_FALSE(columns->GetDlgItem(kChartColumnChooserId)->isVisible());
  EXPECT_TRUE(roles->isVisible());

  DragColumn(1, 1, 3);
  DragColumn(2, 1, 3);
  EXPECT_EQ(Lines(roles), (QStringList{"値 (1): |A", "値 (2): |B", "値 (3):"}));
  EXPECT_TRUE(wizard->GetButton(ID_WIZNEXT)->isEnabled());
  EXPECT_TRUE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  EXPECT_EQ(columns->GetTextColumnAnswer(), 0);
  // The band shows the role's prompt.
  ASSERT_TRUE(QTest::qWaitFor([columns] { return columns->GetCaptionStatic() && !columns->GetCaptionStatic()->text().isEmpty(); }));
  EXPECT_EQ(columns->GetCaptionStatic()->text(), QStringLiteral("ワークシート内の、系列の値の入った列をクリックして選択してください。"));
  // The column names stand at the list's one tab stop.
  EXPECT_EQ(static_cast<PWRoleList*>(roles)->GetTabStop(), (roles->viewport()->width() / 2) * 4 / DialogBaseUnits().width() + 3);
  Shoot("PW_COLUMNS_SHOT");

  Press(wizard, ID_WIZNEXT);
  auto* titles = dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage());
  ASSERT_NE(titles, nullptr);
  EXPECT_EQ(titles->GetBox(0)->currentText(), QStringLiteral("縦棒グラフ"));
  ASSERT_TRUE(QTest::qWaitFor([titles] { return titles->GetCaptionStatic() && !titles->GetCaptionStatic()->text().isEmpty(); }));
  EXPECT_TRUE(titles->GetCaptionStatic()->text().startsWith(QStringLiteral("グラフの表題と")));
  const char* typed[3] = {"Sales by month", "Months", "Sales"};
  for (int i = 0; i < 3; ++i) {
    titles->GetBox(i)->lineEdit()->selectAll();
    QTest::keyClicks(titles->GetBox(i)->lineEdit(), QString::fromLatin1(typed[i]));
  }
  Shoot("PW_TITLES_SHOT");
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetOptionsPanel());
  QComboBox* places = wizard->GetOptionsPanel()->GetPlaceList();
  ASSERT_EQ(places->currentText(), QStringLiteral("現在のキャンバス"));
  ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->GetOptionsPanel()->IsLaidOut(); }));
  EXPECT_EQ(places->height(), places->sizeHint().height());
  EXPECT_GE(places->x(), wizard->GetOptionsPanel()->GetControlArea().left());

  CPWCanvas* canvas = view_->GetCurrentCanvasWnd(FALSE)->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const std::vector<int16_t> before = ChartIds(canvas);
  Press(wizard, ID_WIZFINISH);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);
  EXPECT_TRUE(boxes_.empty());
  const std::vector<int16_t> after = ChartIds(canvas);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(ChartTitle(canvas, after.back()), QStringLiteral("Sales by month"));
  EXPECT_EQ(canvas->GetChartTypeOfChart(after.back()), 2);
  const PWDrawingWindow* titled = nullptr;
  const AxisTitleBlock* pending = GetPendingAxisTitles(&titled);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(QString::fromUtf16(pending->entries[0].text), QStringLiteral("Months"));
  EXPECT_EQ(QString::fromUtf16(pending->entries[1].text), QStringLiteral("Sales"));
  PWDataSource source(grid, grid->GetSafeHwnd());
  RECT block{};
  ASSERT_TRUE(source.GetFirstSelection(&block));
  EXPECT_EQ((std::vector<long>{block.left, block.top, block.right, block.bottom}), (std::vector<long>{1, 1, 1, 3}));
  ASSERT_TRUE(source.GetNextSelection(&block));
  EXPECT_EQ((std::vector<long>{block.left, block.top, block.right, block.bottom}), (std::vector<long>{2, 1, 2, 3}));
  if (!qEnvironmentVariable("PW_CHART_SHOT").isEmpty()) {
    grid->m_CUGGrid->GetWidget()->window()->move(400, 600);
    frame_->ShowWindow(SW_SHOWMAXIMIZED);
    Shoot("PW_CHART_SHOT");
  }
}

TEST_F(InstalledChartWizard, AColumnOfTextPutsTheLabelsFirstUnlessTheTypeTakesNone) {
  PWGridCtl* grid = Sheet({{"北", "南", "東"}, {"10", "20", "30"}, {"5", "6", "7"}});
  ASSERT_NE(grid, nullptr);
  // The answer the view gives: over the selected rows, or the whole column with its empty rows.
  grid->ClearSelection();
  grid->SelectRange(1, 1, 1, 3, FALSE);
  struct Case {
    PWGridCtl* grid;
    int column;
    bool limit;
    int answer;
  };
  for (const Case& c : {Case{grid, 0, false, 1}, Case{nullptr, 0, true, 1}, Case{nullptr, 1, true, 0},
                        Case{grid, 1, true, 1}, Case{grid, 2, true, 0}, Case{grid, 1, false, 0}})
    EXPECT_EQ(AnswerTextColumn(c.grid, c.column, c.limit), c.answer) << c.column << c.limit;
  grid->ClearSelection();
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  PWWzdColumnPanel* columns = ToColumns(wizard, QStringLiteral("横棒/縦棒"), QStringLiteral("縦棒グラフ"));
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns->GetLabelsCheck(), 1);
  QListWidget* roles = columns->GetColumnList();
  auto* finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_NE(finish, nullptr);

  // The text column goes to a labels line put first, the selection assigned again.
  DragColumn(1, 1, 3);
  EXPECT_EQ(columns->GetTextColumnAnswer(), 1);
  EXPECT_EQ(Lines(roles), (QStringList{"ラベル(1): |A", "値 (1):"}));
  EXPECT_EQ(finish->GetRoles().front(), (PWWzdChartFinish::Role{0, 1, 1, 3}));
  DragColumn(2, 1, 3);
  EXPECT_EQ(Lines(roles), (QStringList{"ラベル(1): |A", "値 (1): |B", "値 (2):"}));
  EXPECT_TRUE(wizard->GetButton(ID_WIZFINISH)->isEnabled());

  // A numeric column given to the first line takes the labels out again.
  ClickRow(roles, 0);
  EXPECT_EQ(columns->GetCurrentSlot(), 0);
  DragColumn(3, 1, 3);
  EXPECT_EQ(columns->GetTextColumnAnswer(), 0);
  EXPECT_EQ(Lines(roles), (QStringList{"値 (1): |C", "値 (2):"}));

  // A type without labels never gets them.
  Press(wizard, ID_WIZBACK);
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetTypePanel());
  ClickText(wizard->GetTypePanel()->GetOptionList(), QStringLiteral("XY縦棒グラフ"));
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(wizard->GetActivePage(), columns);
  EXPECT_EQ(columns->GetLabelsCheck(), 0);
  ClickRow(roles, 0);
  DragColumn(1, 1, 3);
  EXPECT_EQ(Lines(roles).front(), QStringLiteral("X (1): |A"));
  EXPECT_TRUE(wizard->IsTextColumn(1, TRUE));
  Press(wizard, IDCANCEL);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);
}

TEST_F(InstalledChartWizard, FilledRolesShowTheirPictureAndADoubleClickStartsAgainFromALine) {
  PWGridCtl* grid = Sheet({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
  ASSERT_NE(grid, nullptr);
  grid->ClearSelection();
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  PWWzdColumnPanel* columns = ToColumns(wizard, QStringLiteral("立体散布図"), QStringLiteral("立体散布図"));
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(wizard->GetResult().chartType, 16);
  QListWidget* roles = columns->GetColumnList();
  for (int col = 1; col <= 3; ++col) DragColumn(col, 1, 3);
  EXPECT_EQ(Lines(roles), (QStringList{"X (1): |A", "Y (1): |B", "Z (1): |C", "X (2):"}));
  Press(wizard, ID_WIZNEXT);
  auto* titles = dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage());
  ASSERT_NE(titles, nullptr);
  EXPECT_TRUE(titles->GetBox(3)->isEnabled());
  Press(wizard, ID_WIZNEXT);  // the titles reach the finish action
  auto* finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_EQ(finish->GetTitles().size(), 4u);
  Press(wizard, ID_WIZBACK);
  Press(wizard, ID_WIZBACK);
  ASSERT_EQ(wizard->GetActivePage(), columns);
  // Every slot filled on entry: the page's own picture and all three buttons.
  EXPECT_EQ(columns->GetPictureID(), kRolesAssignedPicture);
  EXPECT_TRUE(wizard->GetButton(ID_WIZNEXT)->isEnabled());
  EXPECT_TRUE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  Shoot("PW_FILLED_SHOT");

  // A double click on the third line clears it and the lines after it.
  const QPoint third = roles->visualItemRect(roles->item(2)).center();
  QTest::mouseClick(roles->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(roles->viewport(), Qt::LeftButton, {}, third);
  EXPECT_EQ(Lines(roles), (QStringList{"X (1): |A", "Y (1): |B", "Z (1):"}));
  EXPECT_TRUE(wizard->GetButton(ID_WIZBACK)->isEnabled());
  EXPECT_FALSE(wizard->GetButton(ID_WIZNEXT)->isEnabled());
  EXPECT_FALSE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  EXPECT_EQ(finish->GetRoleCount(), 2);
  EXPECT_EQ(finish->GetTitles().size(), 2u);
  DragColumn(3, 1, 3);
  EXPECT_TRUE(wizard->GetButton(ID_WIZFINISH)->isEnabled());
  Press(wizard, IDCANCEL);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
}

}  // namespace
