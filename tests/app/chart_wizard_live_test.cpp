// The chart wizard of the program started as pw7 starts, opened with the chart frame's wizard
// command on a document of three canvases and walked with the mouse and the keyboard: the
// category and type pages, the target page and its remembered place, the data source over the
// real grid, and a column page that takes the columns a person selects in the data sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <QBuffer>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>

#include "chart/chart_data_ranges.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "model/chart_request_services.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "objects/doc_chart_list.h"
#include "app/child_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "platform/file/data_folder.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/ui/wizard/chart_options_fixture.h"
#include "ui/wizard/wizard_axis_titles.h"
#include "ui/wizard/chart_axis_panel.h"
#include "ui/wizard/chart_finish.h"
#include "ui/wizard/chart_panels.h"
#include "model/canvas.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/column_pick_panel.h"
#include "ui/wizard/options_manager.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

namespace {

constexpr UINT kRolePanel = 905;
constexpr uint32_t kCategoryPicture = 40700;

// The band's picture of a category: three blue bars on white in a frame of 104 by 144.
QByteArray CategoryPicture() {
  QImage image(104, 144, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.drawRect(0, 0, 103, 143);
  p.fillRect(16, 80, 18, 50, QColor(40, 80, 200));
  p.fillRect(43, 40, 18, 90, QColor(40, 80, 200));
  p.fillRect(70, 60, 18, 70, QColor(40, 80, 200));
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

class ChartWizardLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_));
    pwprofile::DeleteProfileSection(QStringLiteral("Chart Gallery"));
    for (UINT panel : {818u, 820u, 821u, 822u}) pwprofile::DeleteProfileSection(OptionsManager::SectionOf(panel));
    const QString file = dir_.filePath("sample.pw7");
    pwtest::SaveSampleAsAnotherRun(file);
    ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath("instance"), file));
    // The options file the opener reads from the data folder.
    oldDataFolder_ = pwfile::DataFolder();
    pwfile::SetDataFolder(dir_.path());
    ASSERT_TRUE(pwwzdtest::WritePackage(dir_.filePath("PWWzds.wzp"), 3, kCategoryPicture));
    pwresources::SetStringHook(pwwzdtest::ChartText);
    pwresources::SetResourceHook([](const QString& type, int32_t number) -> std::optional<QByteArray> {
      if (type != QLatin1String("BITMAP") || number != int32_t(kCategoryPicture)) return std::nullopt;
      return CategoryPicture();
    });
    frame_ = dynamic_cast<CChildFrame*>(pwtest::FirstProgramDocument(*app_)->GetInPlaceLink().childFrame);
    ASSERT_NE(frame_, nullptr);
    view_ = dynamic_cast<CPWView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
    while (pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWCANVASCOUNT, 0, 0) < 3)
      pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWADDCANVAS, 0, 0);
  }
  void TearDown() override {
    pwresources::SetStringHook(nullptr);
    pwresources::SetResourceHook(nullptr);
    pwfile::SetDataFolder(oldDataFolder_);
    pwtest::ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }
  QString CanvasName(int i) {
    char16_t name[256] = {};
    pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(name));
    return QString::fromUtf16(name);
  }
  // The wizard command as the menu gives it to the frame.
  PWChartWizard* Command() {
    pwmessages::SendMessage(frame_->m_hWnd, WM_COMMAND, kCommandChartWizard, 0);
    PWChartWizard* wizard = frame_->GetChartWizard();
    if (!wizard) return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard->GetDialogWidget()));
    EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->GetStylePanel()->IsLaidOut(); }));
    return wizard;
  }
  void CloseWizard() {
    if (PWChartWizard* wizard = frame_->GetChartWizard()) {
      Press(wizard, IDCANCEL);
      EXPECT_TRUE(QTest::qWaitFor([this] {
        Pump();
        return frame_->GetChartWizard() == nullptr;
      }));
    }
  }
  static void Press(PWChartWizard* wizard, int id) {
    QPushButton* b = wizard->GetButton(id);
    ASSERT_TRUE(b && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // To the target page by the mouse.
  PWWzdChartOptionsPanel* ToTarget(PWChartWizard* wizard) {
    ClickRow(wizard->GetStylePanel()->GetOptionList(), 0);
    Press(wizard, ID_WIZNEXT);
    Press(wizard, ID_WIZNEXT);  // the titles
    Press(wizard, ID_WIZNEXT);
    EXPECT_EQ(wizard->GetActivePage(), wizard->GetOptionsPanel());
    return wizard->GetOptionsPanel();
  }
  // The place list moved with the arrow keys, as it drops down with them.
  static void ChoosePlace(QComboBox* places, int index) {
    places->setFocus();
    while (places->currentIndex() > index) QTest::keyClick(places, Qt::Key_Up);
    while (places->currentIndex() < index) QTest::keyClick(places, Qt::Key_Down);
  }

  QTemporaryDir dir_;
  pwtest::ProgramStartScope scope_;
  pwtest::KeptProcessState kept_;
  std::unique_ptr<CPWApp> app_;
  CChildFrame* frame_ = nullptr;
  CPWView* view_ = nullptr;
  QString oldDataFolder_;
  std::vector<std::string> boxes_;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(ChartWizardLive, TheFramesCommandOpensOneWizardOnItsCategoryPage) {
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(boxes_.empty());
  // A second command shows the open wizard. The wizard has locked the commands, so the menu
  // gives it no more; the frame's handler still answers.
  wizard->GetDialogWidget()->hide();
  frame_->OnChartWizard();
  EXPECT_EQ(frame_->GetChartWizard(), wizard);
  EXPECT_TRUE(wizard->GetDialogWidget()->isVisible());
  EXPECT_EQ(wizard->GetActivePage(), wizard->GetStylePanel());
  EXPECT_EQ(wizard->GetStylePanel()->GetOptionList()->count(), 3);
  EXPECT_EQ(wizard->GetDialogWidget()->windowTitle(), QStringLiteral("グラフウィザード"));
  PWWzdChartStylePanel* style = wizard->GetStylePanel();
  ASSERT_TRUE(QTest::qWaitFor([style] { return style->GetCaptionStatic() && !style->GetCaptionStatic()->text().isEmpty(); }));
  EXPECT_EQ(style->GetPictureID(), kCategoryPicture);
  // Under a display, PW_WIZARD_SHOT names a file for a picture of the whole screen.
  if (const QString shot = qEnvironmentVariable("PW_WIZARD_SHOT"); !shot.isEmpty()) {
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
  // A double click on a category goes on to its types.
  QListWidget* list = wizard->GetStylePanel()->GetOptionList();
  const QPoint at = list->visualItemRect(list->item(1)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->GetActivePage() == wizard->GetTypePanel(); }));
  EXPECT_EQ(wizard->GetTypePanel()->GetOptionList()->item(0)->text(), QStringLiteral("形式 201"));
  CloseWizard();
  EXPECT_EQ(GetDisabledUIFeatures() & 0xFF, 0u);
}

TEST_F(ChartWizardLive, TheTargetPageOffersTheCanvasesAndTheNextRunStartsWhereItWasLeft) {
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetResult().targetCanvas, -1);
  QComboBox* places = ToTarget(wizard)->GetPlaceList();
  ASSERT_EQ(places->count(), 5);
  EXPECT_EQ(places->currentIndex(), 0);
  EXPECT_EQ(places->itemText(4), CanvasName(2));
  ChoosePlace(places, 4);
  Press(wizard, ID_WIZBACK);
  EXPECT_EQ(wizard->GetResult().targetCanvas, 2);
  EXPECT_EQ(wizard->GetResult().autoPlot, 1);
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("Chart Gallery"), QStringLiteral("Wzd Target Slide"), QString()),
            CanvasName(2));
  CloseWizard();

  // The next run starts on the third canvas; a new canvas is stored as -2 and kept.
  wizard = Command();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetResult().targetCanvas, 2);
  EXPECT_EQ(wizard->GetResult().autoPlot, 0);
  places = ToTarget(wizard)->GetPlaceList();
  EXPECT_EQ(places->currentIndex(), 4);
  ChoosePlace(places, 1);
  EXPECT_EQ(places->currentText(), QStringLiteral("新規キャンバス"));
  Press(wizard, ID_WIZBACK);
  EXPECT_EQ(wizard->GetResult().targetCanvas, -2);
  CloseWizard();
  wizard = Command();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetResult().targetCanvas, -2);
  CloseWizard();

  // A name no canvas bears any longer falls back to the current canvas.
  pwprofile::WriteProfileString(QStringLiteral("Chart Gallery"), QStringLiteral("Wzd Target Slide"),
                                QStringLiteral("なくなったキャンバス"));
  wizard = Command();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->GetResult().targetCanvas, -1);
  EXPECT_EQ(ToTarget(wizard)->GetPlaceList()->currentIndex(), 0);
  EXPECT_EQ(TargetOfName(view_->m_hWnd, CanvasName(2)), 2);
  EXPECT_EQ(TargetOfName(view_->m_hWnd, QStringLiteral("なし")), -1);
  // Column 0 is the labels' column, which the view answers as text.
  EXPECT_EQ(wizard->IsTextColumn(0, FALSE), 1);
  // The tip on the target page stores the place first.
  QString tip;
  wizard->GetFinishTipText(tip);
  EXPECT_TRUE(tip.contains(QStringLiteral("自動プロット : はい\n"))) << tip.toStdString();
  EXPECT_TRUE(tip.endsWith(QStringLiteral("プロットする場所 : 現在のキャンバス"))) << tip.toStdString();
  CloseWizard();
}

TEST_F(ChartWizardLive, ClosingTheDocumentTakesItsOpenWizardAlong) {
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  QPointer<QDialog> dialog = wizard->GetDialogWidget();
  EXPECT_EQ(GetDisabledUIFeatures(), 0xFFFFFFFFu);
  pwmessages::SendMessage(frame_->m_hWnd, WM_CLOSE, 0, 0);
  Pump();
  frame_ = nullptr;
  EXPECT_EQ(app_->CountDocuments(), 0);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(GetDisabledUIFeatures() & 0xFF, 0u);
}

// A column page over the frame's grid, in a sheet of its own.
class GridRolePanel : public WzdBaseColumnPickPanel {
 public:
  using WzdBaseColumnPickPanel::WzdBaseColumnPickPanel;
  UINT GetPanelID() override { return kRolePanel; }
  QListWidget* GetColumnList() override { return list_.data(); }
  int GetRoleCount() override {
    std::vector<OptionLocus*>* options = GetOptions();
    return options ? int(options->size()) : 0;
  }
  void OnRolesAssigned() override {}
  void OnSlotChanged() override {}
  BOOL OnInitDialog() override {
    WzdBaseColumnPickPanel::OnInitDialog();
    list_ = new QListWidget(GetSafeWidget());
    list_->setGeometry(200, 10, 300, 150);
    list_->show();
    return TRUE;
  }
  QPointer<QListWidget> list_;
};

class GridRoleWizard : public WzdBaseWizardSheet {
 public:
  GridRoleWizard(const WzdLaunchInfo& info, WzdBaseDataSource* source) : WzdBaseWizardSheet(info), panel(kRolePanel, source) {
    CreateWizard();
  }
  void AddPanels() override { AddPage(&panel); }
  BOOL OnFinish() override { return TRUE; }
  GridRolePanel panel;
};

TEST_F(ChartWizardLive, AReleaseOverTheGridOutsideTheWizardTakesTheSelectedColumns) {
  pwmessages::SendMessage(frame_->m_hWnd, WM_COMMAND, kCommandChartWizard, 0);
  CloseWizard();  // the command showed the data window
  PWGridCtl* grid = frame_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  PWDataSource source(grid, grid->GetSafeHwnd());
  ASSERT_EQ(grid->SetHeadingText(1, -1, u"Sales"), 0);
  QString name;
  ASSERT_TRUE(source.GetColumnName(2, name));
  EXPECT_EQ(name, QStringLiteral("列 B  (Sales)"));
  ASSERT_TRUE(source.GetColumnName(0, name));
  EXPECT_EQ(name, QString::fromStdU16String(PWGridCtl::GetLabelText()));

  // Roles: X once, then Y repeating.
  pwwzdtest::WzdBytes b;
  b.U32(1).U32(kRolePanel).U32(2);
  b.Option(1, "r0", 40501, 0, 0, 0, 1, {}).Option(2, "r1", 40502, 0, 0, 0, 0, {});
  const QString path = dir_.filePath("roles.wzd");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b.Data());
  f.close();
  RegisterDialogTemplate(kRolePanel, DialogTemplate{300, 120, {}, {}});
  grid->ClearSelection();
  WzdLaunchInfo info;
  WzdLaunchInfo::SetText(info.optionsStream, path);
  auto* finish = new PWWzdChartFinish(&source);
  info.finish = finish;
  auto wizard = std::make_unique<GridRoleWizard>(info, &source);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard->GetDialogWidget()));
  EXPECT_TRUE(WzdBaseColumnPickPanel::IsClickWatchInstalled());
  EXPECT_EQ(WzdBaseColumnPickPanel::GetWatchingPanel(), &wizard->panel);

  QWidget* cells = grid->m_CUGGrid->GetWidget();
  ASSERT_NE(cells, nullptr);
  // A point of the cell area that the grid's own hit test puts on the cell.
  auto centre = [grid, cells](int col, int row) {
    for (int y = 1; y < cells->height(); y += 2)
      for (int x = 1; x < cells->width(); x += 2) {
        int c = -1;
        int32_t r = -1;
        if (grid->GetCellFromPoint(x, y, &c, &r) == 0 && c == col && r == row) return QPoint(x + 4, y + 4);
      }
    ADD_FAILURE() << "no point on " << col << ", " << row;
    return QPoint();
  };
  QDialog* dialog = wizard->GetDialogWidget();
  const QPoint from = centre(2, 1), to = centre(3, 4);
  // The wizard over the cells: the release is the wizard's, nothing is posted.
  dialog->move(cells->mapToGlobal(to) - QPoint(20, 20));
  ASSERT_TRUE(dialog->frameGeometry().contains(cells->mapToGlobal(to)));
  QTest::mousePress(cells, Qt::LeftButton, {}, from);
  QTest::mouseMove(cells, to);
  QTest::mouseRelease(cells, Qt::LeftButton, {}, to);
  Pump();
  pwtest::PumpUntil([&] { return (finish->GetRoles().empty()) && (wizard->panel.GetCurrentSlot()) == (-1); });
  EXPECT_TRUE(finish->GetRoles().empty());
  EXPECT_EQ(wizard->panel.GetCurrentSlot(), -1);

  // Away from the cells, a drag over two columns fills two slots with the rows dragged over.
  dialog->move(cells->mapToGlobal(QPoint(cells->width() + 40, 0)));
  if (dialog->frameGeometry().contains(cells->mapToGlobal(to))) dialog->move(0, cells->mapToGlobal(to).y() + 60);
  QTest::mousePress(cells, Qt::LeftButton, {}, from);
  QTest::mouseMove(cells, to);
  QTest::mouseRelease(cells, Qt::LeftButton, {}, to);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    Pump();
    return !finish->GetRoles().empty();
  }));
  // The roles are the columns of the block the grid made of the drag.
  RECT block{};
  ASSERT_TRUE(source.GetFirstSelection(&block));
  EXPECT_EQ(block.right - block.left, 1);
  EXPECT_EQ(block.bottom - block.top, 3);
  EXPECT_EQ(finish->GetRoles(), (std::vector<PWWzdChartFinish::Role>{{0, int(block.left), int(block.top), int(block.bottom)},
                                                                     {1, int(block.right), int(block.top), int(block.bottom)}}));
  ASSERT_TRUE(source.GetColumnName(int(block.right), name));
  EXPECT_TRUE(wizard->panel.GetColumnList()->item(1)->text().endsWith(name));

  // Leaving the page takes the watch away.
  wizard->panel.OnKillActive();
  EXPECT_FALSE(WzdBaseColumnPickPanel::IsClickWatchInstalled());
  const size_t roles = finish->GetRoles().size();
  const int slot = wizard->panel.GetCurrentSlot();
  QTest::mousePress(cells, Qt::LeftButton, {}, from);
  QTest::mouseRelease(cells, Qt::LeftButton, {}, from);
  Pump();
  pwtest::PumpUntil([&] { return (finish->GetRoles().size()) == (roles) && (wizard->panel.GetCurrentSlot()) == (slot); });
  EXPECT_EQ(finish->GetRoles().size(), roles);
  EXPECT_EQ(wizard->panel.GetCurrentSlot(), slot);
  wizard.reset();
  delete finish;
}

// The title a canvas's chart bears; "<none>" when the canvas has no such chart.
QString ChartTitle(CPWCanvas* canvas, int16_t chart) {
  char16_t text[256] = {};
  if (!canvas->GetChartTitle(chart, text, 256)) return QStringLiteral("<none>");
  return QString::fromUtf16(text);
}

// The ids of the charts of a canvas, by asking each id in turn.
std::vector<int16_t> ChartIds(CPWCanvas* canvas) {
  std::vector<int16_t> ids;
  for (int16_t id = 1; id < 64; ++id)
    if (ChartTitle(canvas, id) != QStringLiteral("<none>")) ids.push_back(id);
  return ids;
}

// Columns chosen by their headings reach the finish as roles of whole columns, every row of the
// sheet; the chart takes the rows that hold data, as the same cells chosen by hand do.
TEST_F(ChartWizardLive, RolesOfWholeColumnsChartTheRowsThatHoldData) {
  pwmessages::SendMessage(frame_->m_hWnd, WM_COMMAND, kCommandChartWizard, 0);
  CloseWizard();  // the command showed the data window
  PWGridCtl* grid = frame_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  constexpr int32_t kRows = 3;
  for (int32_t row = 1; row <= kRows; ++row) {
    grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row).utf16()), 0);
    grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 10).utf16()), 0);
  }
  const int32_t lastRow = grid->GetNumberRows() - 1;
  ASSERT_GT(lastRow, kRows);
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  ClickRow(wizard->GetStylePanel()->GetOptionList(), 0);
  Press(wizard, ID_WIZNEXT);
  Press(wizard, ID_WIZNEXT);
  Press(wizard, ID_WIZNEXT);
  auto* finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_NE(finish, nullptr);
  finish->SetRole(0, 1, 0, lastRow);
  finish->SetRole(1, 2, 0, lastRow);
  wizard->GetResult().chartType = 2;
  CPWCanvas* canvas = view_->GetCurrentCanvasWnd(FALSE)->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const std::vector<int16_t> before = ChartIds(canvas);
  Press(wizard, ID_WIZFINISH);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
  const std::vector<int16_t> after = ChartIds(canvas);
  ASSERT_EQ(after.size(), before.size() + 1);
  // The series' cells end at the last row that holds data, whichever way the sheet runs them.
  int32_t lowest = -1, series = 0;
  for (int16_t s = 1; s <= 600; ++s) {
    Handle record = GetSeriesRangeRecord(after.back(), GetDocSettingsStore(), int16_t(0x1000 + s));
    if (!record) break;
    ASSERT_GE(pwml_GetHandleSize(record), 32);
    lowest = std::max(lowest, pwbytes::GetI32LE(*record + 24));
    ++series;
    pwml_DisposeHandle(record);
  }
  EXPECT_EQ(lowest, kRows);
  EXPECT_LE(series, kRows);
}

TEST_F(ChartWizardLive, FinishSelectsTheRolesAndBuildsOneTitledChartOnTheCurrentCanvas) {
  pwmessages::SendMessage(frame_->m_hWnd, WM_COMMAND, kCommandChartWizard, 0);
  CloseWizard();  // the command showed the data window
  PWGridCtl* grid = frame_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  for (int32_t row = 1; row <= 3; ++row) {
    grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row).utf16()), 0);
    grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 10).utf16()), 0);
  }
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  ClickRow(wizard->GetStylePanel()->GetOptionList(), 0);
  Press(wizard, ID_WIZNEXT);
  Press(wizard, ID_WIZNEXT);
  auto* titles = dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage());
  ASSERT_NE(titles, nullptr);
  // The titles typed over the defaults.
  const char* typed[3] = {"Weights", "Months", "Sales"};
  for (int i = 0; i < 3; ++i) {
    QComboBox* box = titles->GetBox(i);
    ASSERT_TRUE(box && box->lineEdit());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QString::fromLatin1(typed[i]));
  }
  EXPECT_FALSE(titles->GetBox(3)->isEnabled());
  // Under a display, PW_TITLES_SHOT and PW_CHART_SHOT name files for pictures of the screen.
  auto shoot = [](const char* variable) {
    if (const QString shot = qEnvironmentVariable(variable); !shot.isEmpty()) {
      QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    }
  };
  shoot("PW_TITLES_SHOT");
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetOptionsPanel());
  auto* finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->GetTitles(), (std::vector<QString>{"Weights", "Months", "Sales", ""}));
  // What the column page hands the action.
  finish->SetRole(0, 1, 1, 3);
  finish->SetRole(1, 2, 1, 3);
  wizard->GetResult().chartType = 2;
  const int canvasIndex = view_->GetCurrentCanvasIndex();
  CPWCanvas* canvas = view_->GetCurrentCanvasWnd(FALSE)->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const std::vector<int16_t> before = ChartIds(canvas);
  Press(wizard, ID_WIZFINISH);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
  EXPECT_EQ(GetDisabledUIFeatures() & 0xFF, 0u);
  EXPECT_EQ(pwprofile::GetProfileString(OptionsManager::SectionOf(822), QStringLiteral("MRUXAxis 1"), QString()),
            QStringLiteral("Months"));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), canvasIndex);
  const std::vector<int16_t> after = ChartIds(canvas);
  ASSERT_EQ(after.size(), before.size() + 1);
  const int16_t chart = after.back();
  EXPECT_EQ(ChartTitle(canvas, chart), QStringLiteral("Weights"));
  // The axis titles went to the drawing window before the chart was made.
  const PWDrawingWindow* titledWnd = nullptr;
  const AxisTitleBlock* pending = GetPendingAxisTitles(&titledWnd);
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(titledWnd, view_->GetCurrentCanvasWnd(FALSE));
  EXPECT_EQ(QString::fromUtf16(pending->entries[0].text), QStringLiteral("Months"));
  EXPECT_EQ(QString::fromUtf16(pending->entries[1].text), QStringLiteral("Sales"));
  EXPECT_EQ(pending->entries[2].text[0], 0);
  if (!qEnvironmentVariable("PW_CHART_SHOT").isEmpty()) {
    frame_->ShowWindow(SW_SHOWMAXIMIZED);
    shoot("PW_CHART_SHOT");
  }
  PWDataSource source(grid, grid->GetSafeHwnd());
  RECT block{};
  ASSERT_TRUE(source.GetFirstSelection(&block));
  EXPECT_EQ(block.left, 1);
  EXPECT_EQ(block.right, 1);
  EXPECT_EQ(block.top, 1);
  EXPECT_EQ(block.bottom, 3);
  ASSERT_TRUE(source.GetNextSelection(&block));
  EXPECT_EQ(block.left, 2);
  EXPECT_EQ(block.right, 2);

  // A build the canvas refuses (1005, a status and no chart id) retitles nothing.
  wizard = Command();
  ASSERT_NE(wizard, nullptr);
  ToTarget(wizard);
  finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_NE(finish, nullptr);
  finish->SetRole(0, 1, 1, 3);
  finish->SetTitle(0, "Other");
  wizard->GetResult().chartType = 99;
  ASSERT_EQ(finish->GetTitles().front(), QStringLiteral("Other"));
  Press(wizard, ID_WIZFINISH);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
  EXPECT_EQ(ChartIds(canvas), after);
  for (int16_t id : after) EXPECT_NE(ChartTitle(canvas, id), QStringLiteral("Other")) << id;
  EXPECT_EQ(ChartTitle(canvas, chart), QStringLiteral("Weights"));
  EXPECT_EQ(GetDisabledUIFeatures() & 0xFF, 0u);
}

}  // namespace

namespace {

// The chart's title object (a chart text of the title record's sub 7) in the chart's list.
struct DrawnTitle {
  QString text;
  LRect bounds{};
};
std::optional<DrawnTitle> ChartTitleObject(CPWCanvas* canvas, int16_t chart) {
  GrafPtr port = canvas->GetPort();
  Handle list = port ? GetPortObjectList(port) : nullptr;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = 0; h && i < h->capacity; ++i) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r || r->kind != kKindChart || r->chartId != chart) continue;
    Handle sub = pwbytes::FromSlot<char*>(r->data);
    for (int16_t k = 0; sub && k < ObjectListHeaderOf(sub)->capacity; ++k) {
      const ObjectRecord* at = ObjectRecordAt(sub, k);
      if (at->kind != kKindChartText || at->elementId != -42 || at->chartId != 7) continue;
      const ObjectRecord copy = *at;  // reading the text allocates
      Handle text = GetObjectTextMetrics(&copy);
      char16_t buffer[80] = {};
      if (text) {
        GetTextString(text, buffer, 80);
        pwml_DisposeHandle(text);
      }
      return DrawnTitle{QString::fromUtf16(buffer), copy.bounds};
    }
  }
  return std::nullopt;
}

// The title typed on the wizard's title step is the chart's name and is drawn as its title:
// centred above the plot frame, moved with the chart's frame, and kept by the saved document.
TEST_F(ChartWizardLive, TheTypedTitleIsDrawnCentredAboveThePlotFrameAndSaved) {
  pwmessages::SendMessage(frame_->m_hWnd, WM_COMMAND, kCommandChartWizard, 0);
  CloseWizard();  // the command showed the data window
  PWGridCtl* grid = frame_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  for (int32_t row = 1; row <= 3; ++row) {
    grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row).utf16()), 0);
    grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 10).utf16()), 0);
  }
  PWChartWizard* wizard = Command();
  ASSERT_NE(wizard, nullptr);
  ClickRow(wizard->GetStylePanel()->GetOptionList(), 0);
  Press(wizard, ID_WIZNEXT);
  Press(wizard, ID_WIZNEXT);
  auto* titles = dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage());
  ASSERT_NE(titles, nullptr);
  QComboBox* box = titles->GetBox(0);
  ASSERT_TRUE(box && box->lineEdit());
  QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("Sales 2024"));
  Press(wizard, ID_WIZNEXT);
  auto* finish = dynamic_cast<PWWzdChartFinish*>(wizard->GetFinishAction());
  ASSERT_NE(finish, nullptr);
  finish->SetRole(0, 1, 1, 3);
  finish->SetRole(1, 2, 1, 3);
  wizard->GetResult().chartType = 2;
  CPWCanvas* canvas = view_->GetCurrentCanvasWnd(FALSE)->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const std::vector<int16_t> before = ChartIds(canvas);
  Press(wizard, ID_WIZFINISH);
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Pump();
    return frame_->GetChartWizard() == nullptr;
  }));
  const std::vector<int16_t> after = ChartIds(canvas);
  ASSERT_EQ(after.size(), before.size() + 1);
  const int16_t chart = after.back();
  EXPECT_EQ(ChartTitle(canvas, chart), QStringLiteral("Sales 2024")) << "the chart's name";
  const std::optional<DrawnTitle> title = ChartTitleObject(canvas, chart);
  ASSERT_TRUE(title) << "the title is drawn";
  EXPECT_EQ(title->text, QStringLiteral("Sales 2024"));
  LRect plot{};
  ASSERT_EQ(GetChartFrame(nullptr, chart, &plot), kStatusOK);
  EXPECT_LE(title->bounds.bottom, plot.top) << "above the plot frame";
  const int32_t middle = (title->bounds.left + title->bounds.right) / 2, plotMiddle = (plot.left + plot.right) / 2;
  EXPECT_NEAR(middle / 256.0, plotMiddle / 256.0, 2.0) << "centred over it";
  if (!qEnvironmentVariable("PW_CHART_SHOT").isEmpty()) {
    frame_->ShowWindow(SW_SHOWMAXIMIZED);
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("PW_CHART_SHOT"));
  }

  // The chart's frame moved and widened: the title follows, centred again.
  LRect moved = plot;
  OffsetLRect(&moved, 40 * 256, 30 * 256);
  moved.right += 60 * 256;
  ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chart), 0);
  ASSERT_EQ(SetChartFrame(GetDocChartList(), chart, &moved), kStatusOK);
  ASSERT_TRUE(RegenerateChartNow(canvas->GetPort(), chart, false));
  Pump();
  LRect plotNow{};
  ASSERT_EQ(GetChartFrame(nullptr, chart, &plotNow), kStatusOK);
  const std::optional<DrawnTitle> followed = ChartTitleObject(canvas, chart);
  ASSERT_TRUE(followed);
  EXPECT_LE(followed->bounds.bottom, plotNow.top);
  EXPECT_NEAR((followed->bounds.left + followed->bounds.right) / 2 / 256.0, (plotNow.left + plotNow.right) / 2 / 256.0, 2.0);
  EXPECT_EQ(ChartTitle(canvas, chart), QStringLiteral("Sales 2024")) << "the name holds through a rebuild";
  // A value typed into the sheet: the chart is built again from it and keeps its name.
  grid->SetCellText(2, 2, u"35", 0);
  Pump();
  ASSERT_TRUE(RegenerateChartNow(canvas->GetPort(), chart, false));
  Pump();
  pwtest::PumpUntil([&] { return (ChartTitle(canvas, chart)) == (QStringLiteral("Sales 2024")) && (ChartTitleObject(canvas, chart)) && (ChartTitleObject(canvas, chart)->text) == (QStringLiteral("Sales 2024")); });
  EXPECT_EQ(ChartTitle(canvas, chart), QStringLiteral("Sales 2024")) << "the name holds through a data change";
  ASSERT_TRUE(ChartTitleObject(canvas, chart));
  EXPECT_EQ(ChartTitleObject(canvas, chart)->text, QStringLiteral("Sales 2024"));

  // Saved and read again: the title is still drawn.
  const QString saved = dir_.filePath(QStringLiteral("titled.pw7"));
  const int canvasIndex = view_->GetCurrentCanvasIndex();
  ASSERT_TRUE(pwtest::FirstProgramDocument(*app_)->OnSaveDocument(&saved));
  frame_ = nullptr;
  view_ = nullptr;
  pwtest::ExitProgram(app_);
  ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance2")), saved));
  Pump();
  CPWDoc* reopened = pwtest::FirstProgramDocument(*app_);
  ASSERT_NE(reopened, nullptr);
  auto* child = dynamic_cast<CChildFrame*>(reopened->GetInPlaceLink().childFrame);
  auto* view = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
  ASSERT_TRUE(view && view->GetCurrentCanvasWnd(FALSE));
  pwmessages::SendMessage(view->m_hWnd, PWM_SELECTCANVAS, WPARAM(canvasIndex), 0);
  Pump();
  pwtest::PumpUntil([&] { return (view->GetCurrentCanvasIndex()) == (canvasIndex); });
  ASSERT_EQ(view->GetCurrentCanvasIndex(), canvasIndex);
  const std::optional<DrawnTitle> kept = ChartTitleObject(view->GetCurrentCanvasWnd(FALSE)->GetCanvas(), chart);
  ASSERT_TRUE(kept) << "the saved chart has its title";
  EXPECT_EQ(kept->text, QStringLiteral("Sales 2024"));
  EXPECT_EQ(ChartTitle(view->GetCurrentCanvasWnd(FALSE)->GetCanvas(), chart), QStringLiteral("Sales 2024"))
      << "the saved chart keeps its name";
}

}  // namespace
