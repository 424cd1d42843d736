// A person's first chart, walked through the program started as pw7 starts, with real input to
// the real windows only: a new document, a typed table with a column formula, charts made from
// the sheet, changed, drawn over, saved and opened again, printed and exported. Each step is
// checked before the next. With PW_ACCEPT_OUT naming a folder, a picture of the screen after each
// step is written there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <poppler-qt6.h>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrinter>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractButton>
#include <QToolBar>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/color_services.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/icm/icm.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/print_dialog.h"
#include "platform/profile/profile.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "tests/app/data_dialogs_live.h"
#include "tests/app/picture_compare.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/app/slice_images.h"
#include "ui/dialogs/axis_titles_dlg.h"
#include "ui/dialogs/formula_dialog.h"
#include "objects/chart_text_record.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/format/palette_bar.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/colour/color_palette.h"
#include "views/drawing_wnd_input.h"
#include "objects/canvas_win.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/win_core_rich_edit.h"
#include "draw/page_coords.h"
#include "core/port_links.h"
#include "platform/messages/queue.h"
#include <QTimer>
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/chart_panels.h"
#include "ui/wizard/chart_column_panel.h"
#include "ui/wizard/chart_axis_panel.h"
#include "ui/wizard/chart_finish.h"
#include <QListWidget>
#include <QDialog>
#include <QCursor>
#include <QLabel>
#include <QComboBox>
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_title_label.h"
#include "ui/axis/axis_value.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル");
constexpr const char* kXTitle = "Quarter";
constexpr const char* kYTitle = "Sales";
constexpr const char* kYTitleChanged = "Revenue";  // the value axis title after step 4
constexpr int8_t kTitleSize = 18;
constexpr UINT kCmdFormatText = 32955;

class AcceptanceWalk : public pwtest::LiveProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    LiveProgramTest::SetUp();
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    qputenv("HOME", oldHome_);
  }

  // Under PW_ACCEPT_OUT, the screen after a step, for a person to look at.
  void Shoot(const char* step) {
    const QString out = qEnvironmentVariable("PW_ACCEPT_OUT");
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(QStringLiteral("%1.png").arg(step)));
  }

  // The newest document's frame, view, data window and grid.
  bool TakeNewestDocument() {
    const int n = DocumentCount();
    doc_ = n ? dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(n - 1)) : nullptr;
    child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
    view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
    data_ = child_ ? child_->GetDataWindow() : nullptr;
    grid_ = data_ ? data_->GetGridCtl() : nullptr;
    return view_ && view_->GetCurrentCanvasWnd() && grid_ && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget();
  }

  QPoint CellCentre(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS) << col << "," << row;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click on the column's first cell, then each text typed and Return, which moves down, as a
  // person fills a column.
  void TypeDownColumn(int col, int32_t row, const std::vector<QString>& texts) {
    QWidget* area = grid_->m_CUGGrid->GetWidget();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, CellCentre(col, row));
    Settle();
    pwtest::PumpUntil([&] { return (grid_->GetCurrentCol()) == (col) && (grid_->GetCurrentRow()) == (row); });
    ASSERT_EQ(grid_->GetCurrentCol(), col);
    ASSERT_EQ(grid_->GetCurrentRow(), row);
    for (const QString& text : texts) {
      QTest::keyClick(area, text.at(0).toLatin1());
      Settle();
      pwtest::PumpUntil([&] { return (grid_->m_editInProgress); });
      ASSERT_TRUE(grid_->m_editInProgress) << text.toStdString();
      QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
      ASSERT_NE(line, nullptr);
      if (text.size() > 1) QTest::keyClicks(line, text.mid(1));
      QTest::keyClick(line, Qt::Key_Return);
      Settle();
      pwtest::PumpUntil([&] { return !(grid_->m_editInProgress); });
      ASSERT_FALSE(grid_->m_editInProgress) << text.toStdString();
    }
  }
  std::optional<double> Number(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return std::nullopt;
    PWWinCell* cell = grid_->GetGridCell(col, row);
    if (!cell) return std::nullopt;
    return cell->GetNumber();
  }
  QString Text(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return QString();
    PWWinCell* cell = grid_->GetGridCell(col, row);
    const char16_t* text = cell ? cell->GetText() : nullptr;
    return text ? QString::fromUtf16(text) : QString();
  }

  // The steps of the walk.
  void StartAndMakeNewDocuments();
  void TypeTheTable();
  void MakeTheCharts();
  void ChangeTheColumnChart();
  void DrawAndUndo();
  void SaveCloseAndReopen();
  void PrintAndExport();
  void CompareTheRenders();
  void WrongInputs();

  bool ChooseIn(const QString& top, const QString& sub, UINT id) { return Choose(top, id, sub); }
  // File > Export > Image with the export dialog worked by keys and the mouse: the type, the
  // whole canvas, the name typed, Save.
  bool ExportThroughTheMenu(int filterIndex, const QString& path) {
    ExportChoices choices;
    choices.wholeCanvas = true;
    return LiveProgramTest::ExportThroughTheMenu(filterIndex, path, choices);
  }
  // The menu's command with the file dialog answered with the path.
  bool ChooseWithFile(UINT id, const QString& path) {
    const bool chosen = LiveProgramTest::ChooseWithFile(kFileMenu, id, path);
    Settle();
    return chosen;
  }
  // What the page and the sheet hold, as the walk checks them after a reopening.
  struct Contents {
    std::vector<QString> cells;
    std::vector<int32_t> chartTypes;
    size_t rectangles = 0;
    bool note = false;
    std::vector<double> columnScale;  // the column chart's value axis: minimum, maximum, step
    bool operator==(const Contents&) const = default;
  };
  Contents Read() {
    Contents c;
    for (int col = 1; col <= 4; ++col)
      for (int32_t row = 0; row <= 4; ++row) {
        const QString text = Text(col, row);
        const std::optional<double> n = row > 0 && col > 1 && text.isEmpty() ? Number(col, row) : std::nullopt;
        c.cells.push_back(n ? QString::number(*n) : text);
      }
    for (int16_t id : ChartIds()) c.chartTypes.push_back(Wnd()->GetCanvas()->GetChartTypeOfChart(id));
    c.rectangles = ObjectsOfKind(5).size();
    const std::vector<int16_t> t = ObjectsOfKind(kKindText);
    c.note = t.size() == 1 && ObjectData(t[0]).contains("Note");
    if (column_ > 0) c.columnScale = ValueScale(column_);
    return c;
  }

  // The chart's value axis as stored: its minimum, maximum and major step.
  std::vector<double> ValueScale(int16_t chart) {
    ChartAttrRequest r;
    r.chartId = chart;
    r.axis = 1;
    r.mask = 0x1;
    r.mask2 = 0;
    if (!Wnd()->GetCanvas()->GetChartAttributes(r.data())) return {};
    double v[3];
    std::memcpy(&v[0], r.axisRec + 56, 8);
    std::memcpy(&v[1], r.axisRec + 40, 8);
    std::memcpy(&v[2], r.axisRec + 72, 8);
    return {v[0], v[1], v[2]};
  }
  // A click on the column chart where the line chart, which lies over it, does not reach: the
  // band above the line chart's top, in the middle; true when it is then the selected chart.
  bool ClickColumnChart() {
    const LRect b = ChartBounds(column_), l = ChartBounds(line_);
    const int32_t v = (b.top + std::min(l.top, b.bottom)) / 2 / 256, h = (b.left + b.right) / 2 / 256;
    ClickPage(Empty());
    ClickPage(AtPoints(v, h));
    return Wnd()->GetCanvas()->GetSelectedChartId() == column_;
  }

  // Step 4's own: the column chart's element objects (the sub-list of its chart object), those
  // selected, and a click on the page at an element's centre.
  Handle ColumnElements() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindChart && r->chartId == column_)
        return pwbytes::FromSlot<char*>(r->data);
    return nullptr;
  }
  struct Element {
    int16_t index, part, sub;
    uint16_t kind;
    LRect bounds;
    uint8_t fill;
    bool selected;
  };
  std::vector<Element> ColumnElementList() {
    std::vector<Element> out;
    Handle sub = ColumnElements();
    const ObjectListHeader* h = ObjectListHeaderOf(sub);
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(sub, i); r && r->kind != kKindFreeSlot)
        out.push_back({i, r->elementId, r->chartId, r->kind, r->bounds,
                       r->attributes[offsetof(ObjectAttributes, fillColor)], (r->flags & 0x1) != 0});
    return out;
  }
  QPoint CentreOf(const LRect& b) { return AtPoints((b.top + b.bottom) / 2 / 256, (b.left + b.right) / 2 / 256); }
  // The title object of the column chart's axis (the engine's number: 1 the value axis, 3 the
  // category axis).
  std::optional<Element> ColumnTitle(int16_t axis) {
    for (const Element& e : ColumnElementList())
      if (e.part == -42 && e.sub == axis) return e;
    return std::nullopt;
  }
  const ObjectRecord* ColumnObject(const Element& e) { return ObjectRecordAt(ColumnElements(), e.index); }
  QString TitleText(const Element& e) {
    // A copy: reading the text allocates, and the list may move.
    const ObjectRecord* at = ColumnObject(e);
    if (!at) return QString();
    const ObjectRecord r = *at;
    Handle text = GetObjectTextMetrics(&r);
    char16_t buffer[80] = {};
    if (text) {
      GetTextString(text, buffer, 80);
      pwml_DisposeHandle(text);
    }
    return QString::fromUtf16(buffer);
  }
  TextStyle TitleStyle(const Element& e) {
    TextStyle style{};
    if (const ObjectRecord* r = ColumnObject(e)) std::memcpy(&style, r->attributes, sizeof style);
    return style;
  }
  void ChangeASeriesColour();
  void ChangeTheTitle();
  void ChangeTheTitleText();
  // After the reopening: the column chart as step 4 left it.
  void ExpectTheColumnChartsChanges();

  QWidget* Page() { return Wnd()->GetWidget(); }
  void ActivateWindowOf(QWidget* widget) { EXPECT_TRUE(pwtest::ActivateWindowOf(widget)); }
  // A point of the page in view that nothing covers.
  QPoint Empty() { return AtPoints(290, 12); }
  // A press and, while the canvas tracks it, the release at the same point.
  void ClickPage(QPoint at) {
    EXPECT_TRUE(LiveProgramTest::ClickPage(at));
    Settle();
  }
  // A press at from; the moves and the release at to arrive while the canvas tracks the drag.
  void DragPage(QPoint from, QPoint to) {
    LiveProgramTest::DragPage(from, to);
    Settle();
  }
  // The tool's button on the tool palette, clicked; the tool is then the palette's.
  void ChooseTool(int tool) {
    ASSERT_TRUE(LiveProgramTest::ChooseTool(tool)) << tool;
    Settle();
  }
  // The objects of the page of a kind, by index.
  std::vector<int16_t> ObjectsOfKind(uint16_t kind) {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kind) out.push_back(i);
    return out;
  }
  // The bounds of all a chart's objects together.
  LRect ChartBounds(int16_t chart) {
    LRect u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot && r->chartId == chart) {
        u.top = std::min(u.top, r->bounds.top);
        u.left = std::min(u.left, r->bounds.left);
        u.bottom = std::max(u.bottom, r->bounds.bottom);
        u.right = std::max(u.right, r->bounds.right);
      }
    return u;
  }
  QByteArray ObjectData(int16_t index) {
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    Handle data = r ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    return data && *data ? QByteArray(*data, pwml_GetHandleSize(data)) : QByteArray();
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }

  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i);
          r && r->kind != kKindFreeSlot && r->chartId > 0 && std::find(ids.begin(), ids.end(), r->chartId) == ids.end())
        ids.push_back(r->chartId);
    return ids;
  }
  QImage PageImage() {
    view_->GetCurrentCanvasWnd()->GetWidget()->repaint();
    return *pwmessages::WindowBackBuffer(view_->GetCurrentCanvasWnd()->m_hWnd);
  }
  // The sheet's block dragged over with the mouse, from its first cell to its last.
  void DragOverCells(int c0, int32_t r0, int c1, int32_t r1) {
    QWidget* area = grid_->m_CUGGrid->GetWidget();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, CellCentre(c0, r0));
    Settle();
    QTest::mouseMove(area, (CellCentre(c0, r0) + CellCentre(c1, r1)) / 2);
    Settle();
    QTest::mouseMove(area, CellCentre(c1, r1));
    Settle();
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, CellCentre(c1, r1));
    Settle();
  }

  QTemporaryDir home_;
  QByteArray oldHome_;
  int16_t column_ = 0, line_ = 0, rect_ = -1, text_ = -1;
  int seriesColour_ = -1;  // the East series' fill colour step 4 gave it
  TextStyle titleStyle_{};  // the value axis title's style step 4 gave it
  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;
};

// 1. An empty HOME; 新規作成 from the menu, then with Ctrl+N: a document window with its page and
// its data window each time.
void AcceptanceWalk::StartAndMakeNewDocuments() {
  ASSERT_TRUE(pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, [this] { Settle(); }));
  ASSERT_NE(Main(), nullptr);
  Main()->ShowWindow(SW_SHOWMAXIMIZED);
  Settle();
  ASSERT_EQ(DocumentCount(), 0) << "the start-up dialog was cancelled";

  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_NEW));
  pwtest::PumpUntil([&] { return DocumentCount() == 1 && TakeNewestDocument() && data_->IsWindowVisible(); });
  ASSERT_EQ(DocumentCount(), 1);
  ASSERT_TRUE(TakeNewestDocument());
  EXPECT_TRUE(view_->GetCurrentCanvasWnd()->GetWidget()->isVisible()) << "the page";
  EXPECT_TRUE(data_->IsWindowVisible()) << "the data window";

  QTest::keyClick(Main()->Window(), Qt::Key_N, Qt::ControlModifier);
  Settle();
  pwtest::PumpUntil([&] { return DocumentCount() == 2 && TakeNewestDocument() && data_->IsWindowVisible(); });
  ASSERT_EQ(DocumentCount(), 2);
  ASSERT_TRUE(TakeNewestDocument());
  EXPECT_TRUE(view_->GetCurrentCanvasWnd()->GetWidget()->isVisible()) << "the page";
  EXPECT_TRUE(data_->IsWindowVisible()) << "the data window";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("1-new-documents");
}

// 2. A title row, the quarters and two columns of numbers typed into the cells; the third column
// a formula over the first two, typed into the formula dialog.
void AcceptanceWalk::TypeTheTable() {
  const std::vector<QString> quarters{"Q1", "Q2", "Q3", "Q4"};
  const std::vector<double> east{12, 18, 15, 21}, west{7, 9, 14, 11};
  auto texts = [](const QString& title, const std::vector<double>& numbers) {
    std::vector<QString> out{title};
    for (double n : numbers) out.push_back(QString::number(n));
    return out;
  };
  std::vector<QString> first{"Quarter"};
  first.insert(first.end(), quarters.begin(), quarters.end());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 0, first));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 0, texts("East", east)));
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(3, 0, texts("West", west)));
  EXPECT_EQ(Text(2, 0), QStringLiteral("East"));
  EXPECT_EQ(Text(3, 0), QStringLiteral("West"));
  for (int32_t row = 1; row <= 4; ++row) {
    EXPECT_EQ(Text(1, row), quarters[row - 1]);
    EXPECT_EQ(Number(2, row), east[row - 1]) << row;
    EXPECT_EQ(Number(3, row), west[row - 1]) << row;
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  // The formula dialog by a double click on column D's heading; the formula typed, then OK.
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CFormulaDialog* dialog = pwtest::ShownFormulaDialog(r);
    if (!dialog) return IDCANCEL;
    ran = true;
    pwtest::PumpUntil([&] { return (dialog->GetTargetColumn()) == (4); });
    EXPECT_EQ(dialog->GetTargetColumn(), 4);
    pwtest::TypeFormulaAndOk(dialog, QStringLiteral("B+C"));
    pwtest::PumpUntil([&] { return (!dialog->GetSafeWidget() || !dialog->GetSafeWidget()->isVisible()); });
    EXPECT_TRUE(!dialog->GetSafeWidget() || !dialog->GetSafeWidget()->isVisible()) << "OK closed it";
    return IDOK;
  };
  QWidget* heading = grid_->m_CUGTopHdg->GetWidget();
  const QPoint at(CellCentre(4, 1).x(), heading->height() / 2);
  QTest::mouseDClick(heading, Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  modal_ = nullptr;
  ASSERT_TRUE(ran) << "the formula dialog did not open";
  for (int32_t row = 1; row <= 4; ++row) EXPECT_EQ(Number(4, row), east[row - 1] + west[row - 1]) << row;
  EXPECT_EQ(QString::fromUtf16(grid_->GetColumnFormulaCell(0, 4)->GetText()), QStringLiteral("B+C"));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("2-table");
}

// 3. The table dragged over with the mouse; a column chart through the gallery, a line chart of
// the same cells through the wizard and each of its panels.
void AcceptanceWalk::MakeTheCharts() {
  QWidget* area = grid_->m_CUGGrid->GetWidget();
  // Back to column A with the arrow key, which scrolls the columns back into view.
  for (int i = 0; i < 10 && grid_->GetCurrentCol() > 1; ++i) {
    QTest::keyClick(area, Qt::Key_Left);
    Settle();
  }
  ASSERT_LE(grid_->m_GI->m_leftCol, 1) << "column A is in view";
  ASSERT_NO_FATAL_FAILURE(DragOverCells(1, 0, 3, 4));
  EXPECT_EQ(grid_->GetSelectedBlockCount(), 1);
  EXPECT_TRUE(grid_->IsSelected(1, 0));
  EXPECT_TRUE(grid_->IsSelected(3, 4));
  EXPECT_FALSE(grid_->IsSelected(4, 4));

  const QImage before = PageImage();
  int32_t chosen = -1;
  int titleDialogs = 0;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CSetAxisTitles")) {
      // The gallery's 軸の表題の設定: the X and Y titles typed, then OK.
      ++titleDialogs;
      auto* d = static_cast<CSetAxisTitles*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
      for (const auto& [id, text] : {std::pair{kAxisTitleXEdit, kXTitle}, std::pair{kAxisTitleYEdit, kYTitle}}) {
        auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItem(id));
        if (!edit) {
          ADD_FAILURE() << "no title field " << id;
          continue;
        }
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
      }
      QTest::mouseClick(qobject_cast<QPushButton*>(d->GetDlgItem(kAxisTitlesOK)), Qt::LeftButton);
      return IDCANCEL;
    }
    if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
    // The gallery shown and the work its showing posted run.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(static_cast<CChartGallery*>(r.dialog)->GetSafeWidget(), 30000));
    pwtest::PumpUntilIdle();
    auto* g = static_cast<CChartGallery*>(r.dialog);
    CChartListCtrl* list = g->List();
    // The second entry of the built-in types is the column chart.
    if (list->count() > 1)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QWidget* name = g->GetDlgItem(kGallerySelectedName);
    EXPECT_EQ(name ? name->property("text").toString() : QString(), QStringLiteral("縦棒グラフ"));
    chosen = g->GetSelectedChartType();
    auto* box = qobject_cast<QAbstractButton*>(g->GetDlgItem(kGallerySetAxisTitles));
    EXPECT_NE(box, nullptr);
    if (box && !box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(box && box->isChecked()) << "軸の表題の設定 ticked";
    QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY));
  modal_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (chosen) == (2); });
  ASSERT_EQ(chosen, 2) << "the column chart";
  const std::vector<int16_t> charts = ChartIds();
  ASSERT_EQ(charts.size(), 1u);
  column_ = charts[0];
  EXPECT_EQ(view_->GetCurrentCanvasWnd()->GetCanvas()->GetChartTypeOfChart(column_), chosen);
  EXPECT_EQ(titleDialogs, 1);
  // The X title under the category axis, the Y title beside the value axis.
  const std::optional<Element> x = ColumnTitle(3), y = ColumnTitle(1);
  ASSERT_TRUE(x && y) << "the column chart's axis titles";
  EXPECT_EQ(TitleText(*x), QString::fromLatin1(kXTitle));
  EXPECT_EQ(TitleText(*y), QString::fromLatin1(kYTitle));
  EXPECT_GT(x->bounds.top, y->bounds.bottom);
  EXPECT_GT(x->bounds.left, y->bounds.right);
  EXPECT_NE(PageImage(), before);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("3a-gallery-chart");

  // The wizard from the menu, with the same cells selected.
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_WIZARD));
  PWChartWizard* wizard = child_->GetChartWizard();
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard->GetDialogWidget()));
  ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->GetStylePanel()->IsLaidOut(); }));
  auto click = [](QListWidget* list, int row) {
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
  auto next = [&](int id = ID_WIZNEXT) {
    QPushButton* b = wizard->GetButton(id);
    ASSERT_TRUE(b && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
    Settle();
  };
  QListWidget* categories = wizard->GetStylePanel()->GetOptionList();
  ASSERT_EQ(categories->item(2)->text(), QStringLiteral("折れ線"));
  ASSERT_NO_FATAL_FAILURE(click(categories, 2));
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetTypePanel());
  ASSERT_NO_FATAL_FAILURE(click(wizard->GetTypePanel()->GetOptionList(), 0));
  const QString lineName = wizard->GetTypePanel()->GetOptionList()->item(0)->text();
  ASSERT_NO_FATAL_FAILURE(next());
  // The columns page took the selected columns: the labels, then the two values.
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetColumnPanel());
  QListWidget* roles = wizard->GetColumnPanel()->GetColumnList();
  ASSERT_GE(roles->count(), 3);
  EXPECT_TRUE(roles->item(0)->text().endsWith(QStringLiteral("列 A  (Quarter)"))) << roles->item(0)->text().toStdString();
  EXPECT_TRUE(roles->item(1)->text().endsWith(QStringLiteral("列 B  (East)"))) << roles->item(1)->text().toStdString();
  EXPECT_TRUE(roles->item(2)->text().endsWith(QStringLiteral("列 C  (West)"))) << roles->item(2)->text().toStdString();
  ASSERT_NO_FATAL_FAILURE(next());
  auto* titles = dynamic_cast<PWWzdChartAxisPanel*>(wizard->GetActivePage());
  ASSERT_NE(titles, nullptr);
  QComboBox* title = titles->GetBox(0);
  ASSERT_TRUE(title && title->lineEdit());
  title->lineEdit()->selectAll();
  QTest::keyClicks(title->lineEdit(), QStringLiteral("Sales by quarter"));
  ASSERT_NO_FATAL_FAILURE(next());
  ASSERT_EQ(wizard->GetActivePage(), wizard->GetOptionsPanel());
  EXPECT_EQ(wizard->GetOptionsPanel()->GetPlaceList()->currentText(), QStringLiteral("現在のキャンバス"));
  const int32_t lineType = wizard->GetResult().chartType;
  Shoot("3b-wizard-last-panel");
  ASSERT_NO_FATAL_FAILURE(next(ID_WIZFINISH));
  ASSERT_TRUE(QTest::qWaitFor([this] {
    Settle();
    return child_->GetChartWizard() == nullptr;
  }));
  // The window manager gives the activation back to the window that had it, the data window (the
  // offscreen platform gives it to none).
  ActivateWindowOf(grid_->m_CUGGrid->GetWidget());
  const std::vector<int16_t> both = ChartIds();
  ASSERT_EQ(both.size(), 2u);
  line_ = both[0] == column_ ? both[1] : both[0];
  CPWCanvas* canvas = view_->GetCurrentCanvasWnd()->GetCanvas();
  EXPECT_EQ(canvas->GetChartTypeOfChart(line_), lineType) << lineName.toStdString();
  char16_t text[256] = {};
  ASSERT_TRUE(canvas->GetChartTitle(line_, text, 256));
  EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("Sales by quarter"));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("3c-wizard-chart");
}

// 4. The column chart changed: the value axis's range and step through the axis sheet, one
// series' colour through the tool palette, then its value axis title's font through the format
// sheet and its text through the axis sheet's title page.
void AcceptanceWalk::ChangeTheColumnChart() {
  QCursor::setPos(Page()->mapToGlobal(Empty()));
  ActivateWindowOf(Page());
  ASSERT_TRUE(ClickColumnChart()) << "the column chart selected";
  const std::vector<double> automatic = ValueScale(column_);
  ASSERT_EQ(automatic.size(), 3u);

  // グラフ › 軸 › the value axis; on its "値" page the automatic ends and step switched off and
  // the numbers typed, then OK.
  const std::vector<double> wanted{4, 28, 4};
  ASSERT_NE(automatic, wanted);
  QImage before = PageImage();
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                      ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                      : nullptr;
    if (!sheet) return IDCANCEL;
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
    Settle();
    auto* page = dynamic_cast<CAxisValue*>(sheet->GetPageOf(AxisPageClass::kValue));
    if (!page) {
      ADD_FAILURE() << "no value page";
      return IDCANCEL;
    }
    EXPECT_EQ(sheet->GetTabControl()->currentIndex(), 0) << "the sheet opens at its value page";
    auto click = [&](int id) {
      QWidget* w = page->GetDlgItem(id);
      ASSERT_NE(w, nullptr) << id;
      QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
    };
    auto type = [&](int id, double value) {
      auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(id));
      ASSERT_NE(edit, nullptr) << id;
      ASSERT_TRUE(edit->isEnabled()) << id;
      QTest::mouseClick(edit, Qt::LeftButton);
      edit->selectAll();
      QTest::keyClicks(edit, QString::number(value));
      QTest::keyClick(edit, Qt::Key_Tab);
    };
    for (int box : {CAxisValue::kIdAutoMinimum, CAxisValue::kIdAutoMaximum, CAxisValue::kIdAutoMajor})
      if (page->IsDlgButtonChecked(box)) click(box);
    type(CAxisValue::kIdMinimum, wanted[0]);
    type(CAxisValue::kIdMaximum, wanted[1]);
    type(CAxisValue::kIdMajor, wanted[2]);
    Shoot("4a-axis-sheet");
    QPushButton* ok = sheet->GetButton(IDOK);
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    else ADD_FAILURE() << "no OK";
    Settle();
    return IDOK;
  };
  ASSERT_TRUE(ChooseIn(QStringLiteral("グラフ"), QStringLiteral("軸"), kCmdValueAxis));
  modal_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (ran) && (ValueScale(column_)) == (wanted); });
  ASSERT_TRUE(ran) << "the axis sheet did not open";
  EXPECT_EQ(ValueScale(column_), wanted);
  EXPECT_NE(PageImage(), before) << "the page shows the new scale";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("4a-axis-range");
  ASSERT_NO_FATAL_FAILURE(ChangeASeriesColour());
  ASSERT_NO_FATAL_FAILURE(ChangeTheTitle());
  ASSERT_NO_FATAL_FAILURE(ChangeTheTitleText());
}

// 4d. The bold title's text: グラフ › 軸 › the value axis again, its 表題とラベル page by its tab,
// the title typed over, OK.
void AcceptanceWalk::ChangeTheTitleText() {
  ASSERT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), column_) << "the column chart still selected";
  const QImage before = PageImage();
  QString shown;
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                      ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                      : nullptr;
    if (!sheet) return IDCANCEL;
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
    Settle();
    QTabBar* tabs = sheet->GetTabControl()->tabBar();
    int at = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QStringLiteral("表題とラベル")) at = i;
    auto* page = dynamic_cast<CAxisTitleLabelPage*>(sheet->GetPageOf(AxisPageClass::kTitleLabel));
    if (at < 0 || !page) {
      ADD_FAILURE() << "no 表題とラベル page";
      return IDCANCEL;
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
    Settle();
    QLineEdit* edit = page->TitleEdit();
    if (!edit || !edit->isEnabled()) {
      ADD_FAILURE() << "no title field to type into";
      return IDCANCEL;
    }
    shown = edit->text();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(kYTitleChanged));
    Shoot("4d-title-page");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
    return IDOK;
  };
  ASSERT_TRUE(ChooseIn(QStringLiteral("グラフ"), QStringLiteral("軸"), kCmdValueAxis));
  modal_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (ran) && (shown) == (QString::fromLatin1(kYTitle)); });
  ASSERT_TRUE(ran) << "the axis sheet did not open";
  EXPECT_EQ(shown, QString::fromLatin1(kYTitle)) << "the page shows the title";
  const std::optional<Element> after = ColumnTitle(1);
  ASSERT_TRUE(after) << "the title is gone";
  EXPECT_EQ(TitleText(*after), QString::fromLatin1(kYTitleChanged));
  const TextStyle style = TitleStyle(*after);
  EXPECT_EQ(std::make_tuple(style.font, style.size, style.face),
            std::make_tuple(titleStyle_.font, titleStyle_.size, titleStyle_.face))
      << "the new text keeps the title's font";
  const std::optional<Element> x = ColumnTitle(3);
  EXPECT_TRUE(x && TitleText(*x) == QString::fromLatin1(kXTitle)) << "the category axis title stays";
  EXPECT_NE(PageImage(), before) << "the page shows the new title";
  EXPECT_EQ(ValueScale(column_), (std::vector<double>{4, 28, 4})) << "the scale step 4a set stays";
  for (const Element& e : ColumnElementList())
    if (e.part == -11 && e.sub == 1) { EXPECT_EQ(e.fill, seriesColour_) << "an East bar after the title's text"; }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("4d-title-text");
}

// 4c. The value axis's title clicked inside the column chart, still selected from 4b; 書式 ›
// テキスト opens the format sheet on it, whose テキスト page makes it bold and larger.
void AcceptanceWalk::ChangeTheTitle() {
  ASSERT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), column_) << "the column chart still selected";
  const std::optional<Element> title = ColumnTitle(1);
  ASSERT_TRUE(title) << "no value axis title";
  const TextStyle before = TitleStyle(*title);
  ASSERT_FALSE(before.face & 0x1) << "not bold yet";
  ASSERT_NE(before.size, kTitleSize);
  ClickPage(CentreOf(title->bounds));
  std::vector<std::pair<int16_t, int16_t>> picked;
  for (const Element& e : ColumnElementList())
    if (e.selected) picked.emplace_back(e.part, e.sub);
  EXPECT_EQ(picked, (std::vector<std::pair<int16_t, int16_t>>{{-42, 1}})) << "the title alone picked";
  Shoot("4c-title-picked");

  const QImage page = PageImage();
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CObjEditSheet")) return IDCANCEL;
    ran = true;
    auto* sheet = static_cast<CObjEditSheet*>(r.dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetDialogWidget()));
    Settle();
    QTabBar* tabs = sheet->GetTabControl()->tabBar();
    int text = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QStringLiteral("テキスト")) text = i;
    if (text < 0) {
      ADD_FAILURE() << "no テキスト page";
      return IDCANCEL;
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(text).center());
    Settle();
    CObjEditFonts& fonts = sheet->m_fontsPage;
    // The style list walked down with the arrow key to 太字.
    auto* style = qobject_cast<QComboBox*>(fonts.GetDlgItem(CObjEditFonts::kIdStyle));
    auto* size = qobject_cast<QComboBox*>(fonts.GetDlgItem(CObjEditFonts::kIdSize));
    if (!style || !size || !size->lineEdit()) {
      ADD_FAILURE() << "no style or size field";
      return IDCANCEL;
    }
    style->setFocus();
    for (int i = 0; i < style->count() && style->currentText() != QStringLiteral("太字"); ++i) QTest::keyClick(style, Qt::Key_Down);
    EXPECT_EQ(style->currentText(), QStringLiteral("太字"));
    // The size typed; leaving the field takes it.
    QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), QString::number(kTitleSize));
    QTest::keyClick(size->lineEdit(), Qt::Key_Tab);
    Settle();
    Shoot("4c-format-sheet");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
    return IDOK;
  };
  ASSERT_TRUE(Choose(QStringLiteral("書式"), kCmdFormatText)) << "書式 › テキスト";
  modal_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (ran); });
  ASSERT_TRUE(ran) << "the format sheet did not open";
  const std::optional<Element> after = ColumnTitle(1);
  ASSERT_TRUE(after) << "the title is gone";
  EXPECT_EQ(TitleText(*after), QString::fromLatin1(kYTitle));
  const TextStyle now = TitleStyle(*after);
  EXPECT_TRUE(now.face & 0x1) << "bold";
  EXPECT_EQ(now.size, kTitleSize);
  EXPECT_EQ(now.font, before.font) << "the face stays";
  EXPECT_NE(PageImage(), page) << "the page shows the bold title";
  // The chart was built again for the title; the series keeps the colour step 4b gave it.
  for (const Element& e : ColumnElementList())
    if (e.part == -11 && e.sub == 1) { EXPECT_EQ(e.fill, seriesColour_) << "an East bar after the title's change"; }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  titleStyle_ = now;
  Shoot("4c-title-font");
}

// 4b. A bar of the first series clicked inside the selected column chart picks the series; the
// fill colour control of the tool palette gives it another colour.
void AcceptanceWalk::ChangeASeriesColour() {
  // The bars of one quarter: the first series' and the second's side by side.
  const std::vector<Element> before = ColumnElementList();
  auto bars = [](const std::vector<Element>& all, int16_t series) {
    std::vector<Element> out;
    for (const Element& e : all)
      if (e.part == -11 && e.sub == series) out.push_back(e);
    return out;
  };
  const std::vector<Element> east = bars(before, 1), west = bars(before, 2);
  ASSERT_EQ(east.size(), 4u);
  ASSERT_EQ(west.size(), 4u);
  ASSERT_NE(east[0].fill, west[0].fill);
  ASSERT_EQ(Wnd()->GetCanvas()->GetCurrentChartId(), column_) << "the column chart is current";

  // The line chart lies over the bars; a click on the part of East's legend swatch that it leaves
  // free (its title stands above its plot, over the swatch's lower part) picks the swatch and
  // every East bar.
  const auto swatch = std::find_if(before.begin(), before.end(), [](const Element& e) { return e.part == -38 && e.sub == 1; });
  ASSERT_NE(swatch, before.end()) << "no legend swatch of East";
  LRect free = swatch->bounds;
  const LRect over = ChartBounds(line_);
  if (over.top < free.bottom && over.bottom > free.top && over.left < free.right && over.right > free.left) {
    if (over.top > free.top) free.bottom = over.top;
    else if (over.left > free.left) free.right = over.left;
    else if (over.bottom < free.bottom) free.top = over.bottom;
    else if (over.right < free.right) free.left = over.right;
    else FAIL() << "the line chart covers the whole swatch";
  }
  ClickPage(CentreOf(free));
  EXPECT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), column_) << "the chart stays selected";
  std::vector<std::pair<int16_t, int16_t>> picked;
  for (const Element& e : ColumnElementList())
    if (e.selected) picked.emplace_back(e.part, e.sub);
  std::sort(picked.begin(), picked.end());
  EXPECT_EQ(picked, (std::vector<std::pair<int16_t, int16_t>>{{-38, 1}, {-11, 1}, {-11, 1}, {-11, 1}, {-11, 1}}));
  Shoot("4b-series-picked");

  ASSERT_FALSE(picked.empty()) << "nothing of the chart picked";

  // The tool palette's fill colour control: a press on its foreground swatch opens the colour
  // palette, a click on a cell chooses.
  CForeBackCtrl* control = Main()->GetPaletteBar()->GetForeBackCtrl();
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->GetWidget() && control->GetWidget()->isVisible());
  CColorPalette& palette = control->Palette();
  constexpr int kCell = 50;
  ASSERT_NE(east[0].fill, kCell);
  const QImage page = PageImage();
  bool chose = false;
  // The middle of the foreground swatch, as the window under the palette bar receives it.
  QWidget* foreWidget = control->GetWidget();
  QWindow* foreWindow = foreWidget->window()->windowHandle();
  const RECT foreSwatch = control->ForeRect();
  const QPoint fore =
      foreWidget->mapTo(foreWidget->window(), QPoint((foreSwatch.left + foreSwatch.right) / 2, (foreSwatch.top + foreSwatch.bottom) / 2));
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!palette.IsTracking() || chose) return;
    chose = true;
    poll.stop();
    QTest::mouseRelease(foreWindow, Qt::LeftButton, {}, fore);
    QTimer::singleShot(10, [&palette] {
      ASSERT_GT(palette.Cells().size(), size_t(kCell));
      const RECT r = palette.Cells()[kCell].rect;
      const pwpalette::FrameInsets in = palette.Window().Insets();
      const QPoint at((r.left + r.right) / 2 + in.left, (r.top + r.bottom) / 2 + in.top);
      QWindow* window = palette.Window().Frame()->windowHandle();
      QTest::mousePress(window, Qt::LeftButton, {}, at);
      QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    });
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&palette] { palette.Cancel(); });
  poll.start();
  guard.start(5000);
  QTest::mousePress(foreWindow, Qt::LeftButton, {}, fore);
  guard.stop();
  poll.stop();
  ASSERT_TRUE(chose) << "the colour palette did not open";
  Settle();
  pwtest::PumpUntil([&] { return (control->ForeIndex()) == (kCell); });
  EXPECT_EQ(control->ForeIndex(), kCell);

  const std::vector<Element> after = ColumnElementList();
  for (const Element& e : bars(after, 1)) EXPECT_EQ(e.fill, kCell) << "an East bar";
  for (const Element& e : bars(after, 2)) EXPECT_EQ(e.fill, west[0].fill) << "a West bar";
  EXPECT_NE(PageImage(), page) << "the page shows the new colour";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  seriesColour_ = kCell;
  Shoot("4b-series-colour");
}

void AcceptanceWalk::ExpectTheColumnChartsChanges() {
  const std::optional<Element> title = ColumnTitle(1);
  ASSERT_TRUE(title) << "the value axis title";
  EXPECT_EQ(TitleText(*title), QString::fromLatin1(kYTitleChanged));
  const TextStyle style = TitleStyle(*title);
  EXPECT_EQ(std::make_tuple(style.font, style.size, style.face), std::make_tuple(titleStyle_.font, titleStyle_.size, titleStyle_.face));
  const std::optional<Element> x = ColumnTitle(3);
  EXPECT_TRUE(x && TitleText(*x) == QString::fromLatin1(kXTitle));
  int east = 0;
  for (const Element& e : ColumnElementList())
    if (e.part == -11 && e.sub == 1) {
      ++east;
      EXPECT_EQ(e.fill, seriesColour_) << "an East bar's colour";
    }
  EXPECT_EQ(east, 4);
}

// 5. A rectangle and a text box drawn with the tools and text typed into the box; the line chart
// selected and moved; the move and the text undone, then redone.
void AcceptanceWalk::DrawAndUndo() {
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  ASSERT_TRUE(ObjectsOfKind(5).empty());
  // The page is the target of the tools again after the data sheet: a click on its empty part,
  // which activates the main window as the window manager does (the offscreen platform's clicks
  // activate nothing).
  QCursor::setPos(Page()->mapToGlobal(Empty()));
  ActivateWindowOf(Page());
  EXPECT_FALSE(Main()->IsTextTargetDataWindow());

  ClickPage(Empty());

  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolRectangle));
  DragPage(AtPoints(300, 30), AtPoints(360, 150));
  const std::vector<int16_t> rects = ObjectsOfKind(5);
  ASSERT_EQ(rects.size(), 1u) << "a rectangle";
  rect_ = rects[0];

  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolText));
  ClickPage(AtPoints(380, 30));
  ASSERT_TRUE(Editor() && Editor()->isVisible()) << "the text editor opened";
  QTest::keyClicks(Editor(), "Note");
  Settle();
  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolSelection));
  ClickPage(Empty());
  EXPECT_FALSE(Editor() && Editor()->isVisible());
  const std::vector<int16_t> texts = ObjectsOfKind(kKindText);
  ASSERT_EQ(texts.size(), 1u);
  text_ = texts[0];
  EXPECT_TRUE(ObjectData(text_).contains("Note"));
  Shoot("5a-drawn");

  // The line chart: a press inside its plot where the column chart is not, and a drag.
  const LRect before = ChartBounds(line_);
  const LRect columnBefore = ChartBounds(column_);
  const QPoint onLine = AtPoints(200, 300);
  ClickPage(onLine);
  EXPECT_EQ(Wnd()->GetCanvas()->GetSelectedChartId(), line_);
  DragPage(onLine, AtPoints(200, 340));
  const LRect moved = ChartBounds(line_);
  EXPECT_EQ(moved.top, before.top);
  EXPECT_NEAR(moved.left - before.left, 40 * 256, 256) << "40 points to the right";
  EXPECT_EQ(ChartBounds(column_).left, columnBefore.left) << "the column chart under it stays";
  Shoot("5b-moved");

  const QString edit = QStringLiteral("編集");
  auto state = [&] {
    const LRect b = ChartBounds(line_);
    const std::vector<int16_t> t = ObjectsOfKind(kKindText);
    return std::make_pair(b.left, t.size() == 1 && ObjectData(t[0]).contains("Note"));
  };
  // Each undo takes the last change back, each redo does it again: the move, then the text.
  const struct {
    UINT command;
    int32_t left;
    bool text;
  } steps[] = {{ID_EDIT_UNDO, before.left, true},
               {ID_EDIT_UNDO, before.left, false},
               {ID_EDIT_REDO, before.left, true},
               {ID_EDIT_REDO, moved.left, true}};
  for (const auto& step : steps) {
    ASSERT_TRUE(Choose(edit, step.command)) << step.command;
    EXPECT_EQ(state(), std::make_pair(step.left, step.text)) << step.command;
  }
  EXPECT_EQ(ObjectsOfKind(5).size(), 1u) << "the rectangle stays";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("5c-redone");
}

// 6. Saved under a name, closed and opened again: everything comes back, and saved again it
// gives the bytes of the first save.
void AcceptanceWalk::SaveCloseAndReopen() {
  const Contents made = Read();
  const LRect lineBounds = ChartBounds(line_);
  const QString first = dir_.filePath(QStringLiteral("first chart.pw7"));
  // A click on the page where nothing lies: a document that is read comes back with nothing
  // selected, so it is saved so.
  ClickPage(Empty());
  for (int16_t i = 0; const ObjectRecord* r = ObjectRecordAt(List(), i); ++i)
    ASSERT_FALSE(r->kind != kKindFreeSlot && (r->flags & kObjSelected)) << "object " << i << " is still selected";
  ASSERT_TRUE(ChooseWithFile(ID_FILE_SAVE_AS, first));
  pwtest::PumpUntil([&] { return (QFileInfo::exists(first)) && !(doc_->IsModified()); });
  ASSERT_TRUE(QFileInfo::exists(first));
  EXPECT_FALSE(doc_->IsModified());
  const int open = DocumentCount();
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  Settle();
  pwtest::PumpUntil([&] { return DocumentCount() == open - 1; });
  ASSERT_EQ(DocumentCount(), open - 1);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  ASSERT_TRUE(ChooseWithFile(ID_FILE_OPEN, first));
  ASSERT_EQ(DocumentCount(), open);
  ASSERT_TRUE(TakeNewestDocument());
  if (!data_->IsWindowVisible()) child_->ShowDataWindow(TRUE);
  Settle();
  const Contents back = Read();
  EXPECT_EQ(back.cells, made.cells);
  EXPECT_EQ(back.chartTypes, made.chartTypes);
  EXPECT_EQ(back.columnScale, made.columnScale) << "the column chart's axis as it was set";
  EXPECT_EQ(back.rectangles, 1u);
  EXPECT_TRUE(back.note);
  EXPECT_EQ(ChartBounds(line_).left, lineBounds.left) << "the moved line chart where it was left";
  ExpectTheColumnChartsChanges();
  Shoot("6-reopened");

  // Saved again as it came back: the same bytes as the first save.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("again")));
  const QString second = dir_.filePath(QStringLiteral("again/first chart.pw7"));
  ASSERT_TRUE(ChooseWithFile(ID_FILE_SAVE_AS, second));
  QFile a(first), b(second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  const QByteArray firstBytes = a.readAll(), secondBytes = b.readAll();
  EXPECT_TRUE(firstBytes == secondBytes) << "the second save differs from the first";

  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// 7. Printed to a PDF file through the print dialog; the page exported to a PDF and an EPS
// through the export dialog.
void AcceptanceWalk::PrintAndExport() {
  // The page is what is printed: a click on it after the data sheet.
  QCursor::setPos(Page()->mapToGlobal(Empty()));
  ActivateWindowOf(Page());
  ClickPage(Empty());
  ASSERT_FALSE(Main()->IsTextTargetDataWindow());
  const QString printed = dir_.filePath(QStringLiteral("printed.pdf"));
  int printDialogs = 0;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CPrintDialog")) return IDOK;
    ++printDialogs;
    QPrinter* printer = static_cast<CPrintDialog*>(r.dialog)->GetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printed);
    return IDOK;
  };
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_PRINT));
  modal_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (printDialogs) == (1) && (QFileInfo::exists(printed)); });
  EXPECT_EQ(printDialogs, 1);
  ASSERT_TRUE(QFileInfo::exists(printed)) << ::testing::PrintToString(boxes_);

  pwprofile::WriteProfileString(QString::fromLatin1(kExportSection), "Export_Path", dir_.path() + u'/');
  for (const auto& [filter, name] : {std::pair{2, "page.pdf"}, std::pair{1, "page.eps"}}) {
    ASSERT_TRUE(ExportThroughTheMenu(filter, QString::fromLatin1(name))) << name;
    ASSERT_TRUE(QFileInfo::exists(dir_.filePath(QString::fromLatin1(name)))) << name << ::testing::PrintToString(boxes_);
  }
  // Every font of the page can be embedded: nothing is said.
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  boxes_.clear();
}

// A system tool's exit code and output; -1 when it is not installed.
int RunTool(const QString& name, const QStringList& args, QString* out) {
  const QString program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) return -1;
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return p.exitCode();
}
// The window's solid colours are looked for in squares 7 pixels across; a render is read 7 x 7.
constexpr int kSolidHalf = 3, kSolidMargin = 4, kRenderRadius = 3;

// The words pdftotext finds in a PDF; empty when it is not installed.
QStringList PdfWords(const QString& pdf) {
  QString text;
  if (RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text) != 0) return {};
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The file of the CMYK profile the program writes its colours in: the colour manager's, by
// default the generic one it installs.
QString CMYKProfileFile() {
  QString name;
  {
    ColorManagerLink manager;
    manager.GetCMYKProfileName(&name);
  }
  if (name.isEmpty()) name = QStringLiteral("Generic CMYK.icc");
  return QFileInfo(name).isAbsolute() ? name : QDir(pwicm::ColorDirectory()).filePath(name);
}

// 8. The three files rendered (Poppler for the PDFs, Ghostscript for the EPS) against the
// window's own image of the page: the page's size, the ink where the window's is, at most 2 % of
// the 4 x 4-averaged pixels apart, the coloured areas within 8 of the window's colours; and the
// charts' axis and legend texts and the text box's text found as text in both PDFs.
void AcceptanceWalk::CompareTheRenders() {
  Page()->repaint();
  QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  ASSERT_NE(back, nullptr);
  ASSERT_GE(back->width(), pwtest::kPageAreaPx.width());
  ASSERT_GE(back->height(), pwtest::kPageAreaPx.height());
  QImage window = back->copy(QRect(QPoint(0, 0), pwtest::kPageAreaPx)).convertToFormat(QImage::Format_RGB32);
  {
    // The page's frame is the window's own: it is not part of the page.
    QPainter p(&window);
    p.setPen(Qt::white);
    p.drawRect(QRect(0, 0, window.width() - 1, window.height() - 1));
  }
  const QString out = qEnvironmentVariable("PW_ACCEPT_OUT");
  if (!out.isEmpty()) window.save(QDir(out).filePath(QStringLiteral("8-window.png")));
  const std::vector<QPoint> coloured = pwtest::SolidColourPoints(window, kSolidHalf, kSolidMargin);
  ASSERT_GT(coloured.size(), 50u) << "the bars and markers";

  auto compare = [&](const QImage& render, const char* what) {
    SCOPED_TRACE(what);
    if (!out.isEmpty()) render.save(QDir(out).filePath(QStringLiteral("8-%1.png").arg(QString::fromLatin1(what))));
    EXPECT_TRUE(pwtest::IsThePageArea(render));
    const pwtest::Likeness likeness = pwtest::ExpectLikeTheWindow(window, render, what);
    EXPECT_LE(likeness.averaged.share(), 0.02) << "the share of averaged pixels apart from the window's";
    int worst = 0;
    QPoint worstAt;
    for (QPoint at : coloured)
      if (const int d = pwtest::ChannelDistance(pwtest::PixelAt(window, at), pwtest::Mean(render, at, kRenderRadius));
          d > worst)
        worst = d, worstAt = at;
    EXPECT_LE(worst, 8) << "at " << worstAt.x() << "," << worstAt.y();
  };
  for (const char* name : {"page.pdf", "printed.pdf"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(dir_.filePath(QString::fromLatin1(name)));
    std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    ASSERT_TRUE(page);
    // A page of one paper prints as one page.
    EXPECT_EQ(document->numPages(), 1);
    compare(page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32), name);
  }

  // The EPS states its colours in the program's CMYK; Ghostscript, told nothing, reads them in
  // its own press profile, which shifts every colour.
  const QString profile = CMYKProfileFile();
  ASSERT_TRUE(QFileInfo(profile).isFile()) << profile.toStdString();
  QString said;
  const QString png = dir_.filePath(QStringLiteral("page-eps.png"));
  const int status = RunTool(QStringLiteral("gs"),
                             {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                              "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4", "-sDefaultCMYKProfile=" + profile,
                              "-sOutputFile=" + png, dir_.filePath(QStringLiteral("page.eps"))},
                             &said);
  ASSERT_EQ(status, 0) << said.toStdString();
  compare(QImage(png).convertToFormat(QImage::Format_RGB32), "page.eps");

  // The charts' texts: the categories, the series in both legends, the column chart's value axis
  // as it was set; and the text box's.
  const Contents made = Read();
  QStringList expected{QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4"),
                       made.cells[1 * 5], made.cells[2 * 5]};
  ASSERT_EQ(made.columnScale.size(), 3u);
  for (double v = made.columnScale[0]; v <= made.columnScale[1] + 1e-9; v += made.columnScale[2])
    expected << QString::number(v);
  // The column chart's axis titles, the bold one among them.
  expected << QString::fromLatin1(kXTitle) << QString::fromLatin1(kYTitleChanged);
  // The line chart's title, typed on the wizard's title step, drawn above its plot.
  expected << QStringLiteral("by") << QStringLiteral("quarter");
  for (const char* name : {"page.pdf", "printed.pdf"}) {
    SCOPED_TRACE(name);
    const QStringList words = PdfWords(dir_.filePath(QString::fromLatin1(name)));
    if (words.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) break;
    for (const QString& word : expected) {
      EXPECT_TRUE(words.contains(word)) << word.toStdString() << " in " << words.join(u' ').toStdString();
      if (word == made.cells[1 * 5] || word == made.cells[2 * 5]) {
        EXPECT_GE(words.count(word), 2) << word.toStdString() << " in both legends";
      }
    }
    EXPECT_TRUE(words.contains(QStringLiteral("Note"))) << words.join(u' ').toStdString();
  }
  if (!out.isEmpty())
    for (const char* name : {"page.pdf", "printed.pdf", "page.eps"}) {
      QFile::remove(QDir(out).filePath(QString::fromLatin1(name)));
      QFile::copy(dir_.filePath(QString::fromLatin1(name)), QDir(out).filePath(QString::fromLatin1(name)));
    }
}

// 9. A text typed where the chart reads numbers, a formula that does not compile and a save into a
// folder that cannot be written: each says so once, loses nothing, and the program goes on.
void AcceptanceWalk::WrongInputs() {
  boxes_.clear();
  if (!data_->IsWindowVisible()) child_->ShowDataWindow(TRUE);
  Settle();
  ActivateWindowOf(grid_->m_CUGGrid->GetWidget());
  QWidget* area = grid_->m_CUGGrid->GetWidget();
  for (int i = 0; i < 10 && grid_->GetCurrentCol() > 1; ++i) {
    QTest::keyClick(area, Qt::Key_Left);
    Settle();
  }
  Contents before = Read();
  const std::vector<int16_t> charts = ChartIds();
  // A text where the chart reads a number: the cell holds it as typed, nothing is said, the rest
  // stays.
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(2, 2, {QStringLiteral("lots")}));
  EXPECT_EQ(Text(2, 2), QStringLiteral("lots"));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Contents now = Read();
  before.cells[1 * 5 + 2] = QStringLiteral("lots");  // column B, row 2
  EXPECT_EQ(now.cells[1 * 5 + 2], QStringLiteral("lots"));
  now.cells[1 * 5 + 2] = before.cells[1 * 5 + 2];
  EXPECT_EQ(now, before);
  EXPECT_EQ(ChartIds(), charts);

  // A formula that does not compile: its message once, the dialog open with the text; Cancel
  // keeps the column's formula and values.
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CFormulaDialog* dialog = pwtest::ShownFormulaDialog(r);
    if (!dialog) return IDCANCEL;
    ran = true;
    pwtest::PumpUntil([&] { return (dialog->GetTargetColumn()) == (4); });
    EXPECT_EQ(dialog->GetTargetColumn(), 4);
    CFormulaRichEdit* box = dialog->GetFormulaBox();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("B+C"));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("B+*C"));
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
    Settle();
    pwtest::PumpUntil([&] { return (dialog->GetSafeWidget() && dialog->GetSafeWidget()->isVisible()) && (box->toPlainText()) == (QStringLiteral("B+*C")); });
    EXPECT_TRUE(dialog->GetSafeWidget() && dialog->GetSafeWidget()->isVisible()) << "the dialog stays";
    EXPECT_EQ(box->toPlainText(), QStringLiteral("B+*C"));
    EXPECT_EQ(boxes_, std::vector<std::string>{"構文エラー\n\n[2822]"});
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDCANCEL)), Qt::LeftButton);
    Settle();
    return IDCANCEL;
  };
  // Column D lies beyond the window's right edge: the arrow key takes the current cell there.
  for (int i = 0; i < 10 && grid_->GetCurrentCol() < 4; ++i) {
    QTest::keyClick(area, Qt::Key_Right);
    Settle();
  }
  ASSERT_EQ(grid_->GetCurrentCol(), 4);
  QWidget* heading = grid_->m_CUGTopHdg->GetWidget();
  QTest::mouseDClick(heading, Qt::LeftButton, Qt::NoModifier, QPoint(CellCentre(4, 1).x(), heading->height() / 2));
  Settle();
  modal_ = nullptr;
  ASSERT_TRUE(ran) << "the formula dialog did not open";
  EXPECT_EQ(QString::fromUtf16(grid_->GetColumnFormulaCell(0, 4)->GetText()), QStringLiteral("B+C"));
  EXPECT_EQ(Read(), now);
  boxes_.clear();

  // A save into a folder that cannot be written: its message once; the document keeps its file,
  // which is untouched.
  const QString locked = ::geteuid() == 0 ? QStringLiteral("/sys") : dir_.filePath(QStringLiteral("locked"));
  if (::geteuid() != 0) {
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  const QString path = doc_->GetPathName();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray savedBytes = saved.readAll();
  saved.close();
  const QString target = locked + QStringLiteral("/first chart.pw7");
  ASSERT_TRUE(ChooseWithFile(ID_FILE_SAVE_AS, target));
  EXPECT_EQ(boxes_, std::vector<std::string>{"文書 " + target.toStdString() + " を保存できませんでした。"});
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(doc_->GetPathName(), path);
  EXPECT_TRUE(doc_->IsModified()) << "the typed text is still to be saved";
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll() == savedBytes);
  saved.close();
  if (::geteuid() != 0) QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // The program goes on: the same document saved where it can be.
  boxes_.clear();
  const QString elsewhere = dir_.filePath(QStringLiteral("after the error.pw7"));
  ASSERT_TRUE(ChooseWithFile(ID_FILE_SAVE_AS, elsewhere));
  pwtest::PumpUntil([&] { return (QFileInfo::exists(elsewhere)) && (boxes_.empty()); });
  EXPECT_TRUE(QFileInfo::exists(elsewhere));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Shoot("9-after-errors");
}

TEST_F(AcceptanceWalk, APersonsFirstChartThroughTheWindows) {
  ASSERT_NO_FATAL_FAILURE(StartAndMakeNewDocuments());
  ASSERT_NO_FATAL_FAILURE(TypeTheTable());
  ASSERT_NO_FATAL_FAILURE(MakeTheCharts());
  ASSERT_NO_FATAL_FAILURE(ChangeTheColumnChart());
  ASSERT_NO_FATAL_FAILURE(DrawAndUndo());
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  ASSERT_NO_FATAL_FAILURE(PrintAndExport());
  ASSERT_NO_FATAL_FAILURE(CompareTheRenders());
  ASSERT_NO_FATAL_FAILURE(WrongInputs());
}

}  // namespace
