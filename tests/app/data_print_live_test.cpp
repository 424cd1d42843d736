// Printing the data sheets from the program started as pw7 starts: numbers typed into two sheets
// of a new document's data window, ファイル › 印刷 chosen on the menu bar with the data window in
// front, the data print dialog answered with a click on what to print and on OK, to the PDF file
// a machine without printers prints to; the file read back with Poppler's tools.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_tab.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/print_dialog.h"
#include "platform/uisink/uisink.h"
#include "tests/app/new_document_start.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/controls/check_combo.h"
#include "views/print_dialogs.h"

namespace {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
  for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

QStringList PdfPageWords(const QString& pdf, int page) {
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                            QStringLiteral("-l"), QString::number(page), pdf,
                                                            QStringLiteral("-")});
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QImage PdfPage(const QString& pdf, int page, const QString& stem) {
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                       QString::number(page), QStringLiteral("-l"), QString::number(page),
                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  return QImage(stem + QStringLiteral(".png"));
}

bool Dark(QRgb c) { return qGray(c) < 0x60; }

QRect DarkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Dark(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

class DataPrintLiveTest : public pwtest::NewDocumentDataLive {
 protected:
  void SetUp() override {
    NewDocumentDataLive::SetUp();
    pdf_ = dir_.filePath(QStringLiteral("sheets.pdf"));
    pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdString());
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrintDialog")) return IDCANCEL;
      auto* dialog = static_cast<CPrintDialog*>(r.dialog);
      ++dialogs_;
      templateShown_ = dialog->m_pd.lpPrintTemplateName;
      // The file that the system's dialog would name for its PDF printer.
      QPrinter* printer = dialog->GetPrinter();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf_);
      printer->setResolution(300);
      QWidget* widget = dialog->GetDialogWidget();
      widget->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
      // The PDF printer's file, typed into the dialog's file field as a person names it.
      if (auto* file = widget->findChild<QLineEdit*>(QStringLiteral("filename")); file && file->isVisible()) {
        QTest::mouseClick(file, Qt::LeftButton);
        QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(file, pdf_);
      }
      ChooseOptionsTab(dialog);
      QWidget* radio = dialog->GetDlgItem(radio_);
      EXPECT_NE(radio, nullptr);
      if (radio) QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
      radioText_ = radio ? static_cast<QRadioButton*>(radio)->text() : QString();
      Shot(QStringLiteral("dialog-%1.png").arg(radio_));
      auto* box = widget->findChild<QDialogButtonBox*>();
      EXPECT_NE(box, nullptr);
      if (box) QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
      const bool printed = !widget->isVisible();
      if (!printed) widget->hide();
      return printed ? IDOK : IDCANCEL;
    });
  }
  void TearDown() override {
    NewDocumentDataLive::TearDown();
    pwui::SetModalHook(oldModalHook_);
  }
  bool StartWithNewDocument() {
    const bool started = StartNewDocumentData();
    frame_ = app_ ? pwtest::ProgramMainFrame(*app_) : nullptr;
    return started && frame_ && grid_->m_CUGGrid && grid_->m_CUGGrid->GetWidget();
  }
  // Under a display, PW_DATA_PRINT_SHOTS names a folder for pictures of the dialog and the pages.
  static QString ShotDir() { return qEnvironmentVariable("PW_DATA_PRINT_SHOTS"); }
  static void Shot(const QString& name) {
    if (ShotDir().isEmpty()) return;
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(ShotDir()).filePath(name));
  }
  static void ChooseOptionsTab(CPrintDialog* dialog) {
    QWidget* radio = dialog->GetDlgItem(kPrintAllRadio);
    ASSERT_NE(radio, nullptr);
    for (QWidget* w = radio->parentWidget(); w; w = w->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        const int index = tabs->indexOf(radio->parentWidget());
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        return;
      }
  }

  // A click on the cell, then the keys typed and Return.
  void TypeInto(int col, int32_t row, const char* keys) {
    QWidget* area = grid_->m_CUGGrid->GetWidget();
    RECT r{};
    ASSERT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS) << col << "," << row;
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle();
    pwtest::PumpUntil([&] { return (grid_->GetCurrentCol()) == (col) && (grid_->GetCurrentRow()) == (row); });
    ASSERT_EQ(grid_->GetCurrentCol(), col);
    ASSERT_EQ(grid_->GetCurrentRow(), row);
    TypeHere(keys);
  }
  void TypeHere(const char* keys) {
    QWidget* area = grid_->m_CUGGrid->GetWidget();
    QTest::keyClick(area, keys[0]);
    Settle();
    pwtest::PumpUntil([&] { return (grid_->m_editInProgress); });
    ASSERT_TRUE(grid_->m_editInProgress);
    QLineEdit* line = grid_->m_CUGEdit->GetLineEdit();
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, keys + 1);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
  }
  // The arrow key pressed count times in the cell area.
  void Press(Qt::Key key, int count) {
    QWidget* area = grid_->m_CUGGrid->GetWidget();
    for (int i = 0; i < count; ++i) QTest::keyClick(area, key);
    Settle();
  }
  void ClickTab(int sheet) {
    auto* tab = dynamic_cast<CPWTab*>(grid_->m_CUGTab);
    ASSERT_NE(tab, nullptr);
    RECT r{};
    ASSERT_EQ(tab->GetTabRect(sheet, &r), 1);
    QTest::mouseClick(tab->GetWidget(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle();
    pwtest::PumpUntil([&] { return (grid_->GetCurrentSheetIndex()) == (sheet); });
    ASSERT_EQ(grid_->GetCurrentSheetIndex(), sheet);
  }
  // The item of a command on the menu bar, opened with clicks: its top menu, then the submenu
  // that holds it.
  bool ChooseMenuItem(const QString& title, UINT id) {
    QMenuBar* bar = app_->GetMainMenuBar();
    if (!bar || !bar->isVisible()) return false;
    for (QAction* top : bar->actions()) {
      if (!top->menu() || !top->text().startsWith(title)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
      QMenu* menu = top->menu();
      if (!menu->isVisible()) return false;
      std::function<bool(QMenu*)> choose = [&](QMenu* m) {
        for (QAction* item : m->actions()) {
          if (pwmfc::CommandId(item) == id && item->isEnabled()) {
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(item).center());
            return true;
          }
          if (item->menu() && item->isEnabled()) {
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(item).center());
            EXPECT_TRUE(QTest::qWaitFor([&] { return item->menu()->isVisible(); }, 30000));
            if (item->menu()->isVisible() && choose(item->menu())) return true;
          }
        }
        return false;
      };
      const bool chosen = choose(menu);
      if (!chosen && menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
      Settle();
      return chosen;
    }
    return false;
  }
  // The data window in front: a click on its grid, as a person brings it forward.
  void BringDataWindowForward() {
    QWidget* area = grid_->m_CUGGrid->GetWidget();
    area->window()->activateWindow();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, 5));
    Settle();
  }

  QString pdf_;
  CMainFrame* frame_ = nullptr;
  pwui::ModalHook oldModalHook_;
  std::vector<std::string> boxes_;
  int dialogs_ = 0;
  int templateShown_ = 0;
  int radio_ = kPrintAllRadio;
  QString radioText_;
};

TEST_F(DataPrintLiveTest, TwoTypedSheetsPrintToAPdfFileAllOfThemOrTheCurrentOne) {
  ASSERT_TRUE(StartWithNewDocument());
  // The first sheet: two numbers at its top, one eleven columns and sixty rows on, so that it
  // takes two pages down and two across.
  TypeInto(1, 1, "811");
  TypeHere("812");
  Press(Qt::Key_Right, 9);
  Press(Qt::Key_Down, 58);
  ASSERT_EQ(grid_->GetCurrentCol(), 10);
  ASSERT_EQ(grid_->GetCurrentRow(), 61);
  TypeHere("9999");
  // The second sheet, made with the sheet command of the menu bar: three numbers.
  BringDataWindowForward();
  ASSERT_TRUE(ChooseMenuItem(QStringLiteral("データ"), ID_PW_DATA_NEW_SHEET));
  ASSERT_EQ(grid_->GetSheetCount(), 2);
  ClickTab(1);
  TypeInto(1, 1, "721");
  TypeHere("722");
  TypeHere("723");
  ClickTab(0);

  // All sheets.
  BringDataWindowForward();
  ASSERT_TRUE(frame_->IsTextTargetDataWindow()) << "the data window is in front";
  boxes_.clear();
  radio_ = kPrintAllRadio;
  ASSERT_TRUE(ChooseMenuItem(QStringLiteral("ファイル"), ID_FILE_PRINT));
  Settle();
  pwtest::PumpUntil([&] { return (dialogs_) == (1) && (templateShown_) == (kPrintDataTemplate) && (radioText_) == ("すべて(&A)"); });
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(templateShown_, kPrintDataTemplate) << "the data print dialog";
  EXPECT_EQ(radioText_, "すべて(&A)");
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  ASSERT_TRUE(QFileInfo::exists(pdf_));
  ASSERT_EQ(PdfPages(pdf_), 5);
  // Down the first sheet's rows first, then across; then the second sheet.
  struct Page {
    int page;
    std::vector<const char*> shows, lacks;
  } pages[] = {
      {1, {"811", "812", "A", "B", "1", "2"}, {"9999", "721", "J"}},
      {2, {"A", "B", "60"}, {"811", "9999", "J"}},
      {3, {"J", "1", "2"}, {"811", "9999", "A"}},
      {4, {"9999", "J", "61"}, {"811", "A"}},
      {5, {"721", "722", "723", "A", "3"}, {"811", "9999"}},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.page);
    const QStringList words = PdfPageWords(pdf_, p.page);
    for (const char* w : p.shows) EXPECT_TRUE(words.contains(QLatin1String(w))) << w << " in " << words.join(' ').toStdString();
    for (const char* w : p.lacks) EXPECT_FALSE(words.contains(QLatin1String(w))) << w << " in " << words.join(' ').toStdString();
  }

  // The first page as Poppler draws it: the headings and cells start 15 millimetres inside the
  // printable corner, framed in black lines.
  const QImage page = PdfPage(pdf_, 1, dir_.filePath(QStringLiteral("page1")));
  ASSERT_FALSE(page.isNull());
  if (!ShotDir().isEmpty()) page.save(QDir(ShotDir()).filePath(QStringLiteral("page1.png")));
  const RECT minimum = app_->GetMinMargins();
  const double mm15 = 15 / 25.4 * 300;
  const QRect box = DarkBox(page);
  EXPECT_NEAR(box.left(), minimum.left * 300 / 1000.0 + mm15, 4);
  EXPECT_NEAR(box.top(), minimum.top * 300 / 1000.0 + mm15, 4);
  // The frame: a black line along the top of the headings and down the side heading's left.
  int topLine = 0, leftLine = 0;
  for (int x = box.left(); x < box.right(); ++x) topLine += Dark(page.pixel(x, box.top()));
  for (int y = box.top(); y < box.bottom(); ++y) leftLine += Dark(page.pixel(box.left(), y));
  EXPECT_GT(topLine, box.width() * 9 / 10);
  EXPECT_GT(leftLine, box.height() * 9 / 10);
  // The cells' own grey grid lines beside the frame lines.
  int grey = 0;
  for (int x = box.left(); x < box.right(); ++x)
    for (int y = box.top(); y < box.top() + 200; ++y) {
      const QRgb c = page.pixel(x, y);
      grey += qGray(c) > 0xC8 && qGray(c) < 0xF0 && qRed(c) == qBlue(c);
    }
  EXPECT_GT(grey, 100);

  // The current sheet only.
  QFile::remove(pdf_);
  ClickTab(1);
  BringDataWindowForward();
  radio_ = kPrintSelectionRadio;
  ASSERT_TRUE(ChooseMenuItem(QStringLiteral("ファイル"), ID_FILE_PRINT));
  Settle();
  pwtest::PumpUntil([&] { return (dialogs_) == (2) && (radioText_) == ("現在のシート(&U)"); });
  EXPECT_EQ(dialogs_, 2);
  EXPECT_EQ(radioText_, "現在のシート(&U)");
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  ASSERT_TRUE(QFileInfo::exists(pdf_));
  EXPECT_EQ(PdfPages(pdf_), 1);
  const QStringList words = PdfPageWords(pdf_, 1);
  for (const char* w : {"721", "722", "723", "A"}) EXPECT_TRUE(words.contains(QLatin1String(w))) << w;
  EXPECT_FALSE(words.contains(QLatin1String("811")));
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 1) << "the job leaves the current sheet as it was";
}

}  // namespace
