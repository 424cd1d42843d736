// Every way a person closes work with unsaved changes, in the program started as pw7 starts, with
// real input: a rectangle drawn, a cell typed in the sheet, a text still being edited on the page,
// a chart changed through its options dialog, a page added, a document never saved; closed with the
// page window's close box, ファイル › 閉じる, the sheet's close box and then the page's (the
// document's last window), ファイル › アプリケーションの終了, or the main window's close with two
// documents open; the question answered in the real message box with はい, いいえ or キャンセル (a
// never-saved document then answered in the real save dialog). Saved, the change is in the file
// when the program opens it again; not saved, the file is as it was; cancelled, every window stays
// with the change and the program takes input. Unchanged, nothing asks. With PW_CLOSING_SHOTS
// naming a folder, the screen with each question is kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/command_locks.h"
#include "core/commands.h"
#include "core/utilities.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/property_sheet.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_program_fixture.h"
#include "text/editor/win_core_rich_edit.h"
#include "toolbox/memory.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル");
constexpr UINT kCmdChartOptions = 32841;
constexpr UINT kCmdNewCanvas = 32870;
constexpr UINT kApply = 12321;
const char kTyped[] = "Kept42";
const char16_t kCellText[] = u"4242";
constexpr int kCellCol = 2;
constexpr int32_t kCellRow = 6;

enum class Change { None, Drawn, Cell, EditingText, ChartDialog, Page, NeverSaved };
enum class Close { CloseBox, FileClose, LastWindow, Exit, MainCloseTwo };
enum class Answer { Yes, No, Cancel };

struct Row {
  const char* name;
  Change change;
  Close close;
  Answer answer;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const Row kRows[] = {
    {"DrawnCloseBoxYes", Change::Drawn, Close::CloseBox, Answer::Yes},
    {"DrawnFileCloseNo", Change::Drawn, Close::FileClose, Answer::No},
    {"DrawnExitCancel", Change::Drawn, Close::Exit, Answer::Cancel},
    {"DrawnTwoDocumentsYes", Change::Drawn, Close::MainCloseTwo, Answer::Yes},
    {"DrawnTwoDocumentsCancel", Change::Drawn, Close::MainCloseTwo, Answer::Cancel},
    {"CellFileCloseYes", Change::Cell, Close::FileClose, Answer::Yes},
    {"CellCloseBoxCancel", Change::Cell, Close::CloseBox, Answer::Cancel},
    {"CellTwoDocumentsNo", Change::Cell, Close::MainCloseTwo, Answer::No},
    {"CellExitYes", Change::Cell, Close::Exit, Answer::Yes},
    {"EditingTextCloseBoxYes", Change::EditingText, Close::CloseBox, Answer::Yes},
    {"EditingTextFileCloseCancel", Change::EditingText, Close::FileClose, Answer::Cancel},
    {"EditingTextFileCloseYes", Change::EditingText, Close::FileClose, Answer::Yes},
    {"EditingTextExitYes", Change::EditingText, Close::Exit, Answer::Yes},
    {"EditingTextLastWindowNo", Change::EditingText, Close::LastWindow, Answer::No},
    {"ChartDialogFileCloseYes", Change::ChartDialog, Close::FileClose, Answer::Yes},
    {"ChartDialogExitNo", Change::ChartDialog, Close::Exit, Answer::No},
    {"ChartDialogCloseBoxCancel", Change::ChartDialog, Close::CloseBox, Answer::Cancel},
    {"PageLastWindowYes", Change::Page, Close::LastWindow, Answer::Yes},
    {"PageCloseBoxCancel", Change::Page, Close::CloseBox, Answer::Cancel},
    {"PageTwoDocumentsYes", Change::Page, Close::MainCloseTwo, Answer::Yes},
    {"NeverSavedFileCloseYes", Change::NeverSaved, Close::FileClose, Answer::Yes},
    {"NeverSavedCloseBoxNo", Change::NeverSaved, Close::CloseBox, Answer::No},
    {"NeverSavedExitYes", Change::NeverSaved, Close::Exit, Answer::Yes},
    {"NeverSavedTwoDocumentsYes", Change::NeverSaved, Close::MainCloseTwo, Answer::Yes},
    {"NeverSavedTwoDocumentsCancel", Change::NeverSaved, Close::MainCloseTwo, Answer::Cancel},
    {"UnchangedCloseBox", Change::None, Close::CloseBox, Answer::Yes},
    {"UnchangedFileClose", Change::None, Close::FileClose, Answer::Yes},
    {"UnchangedLastWindow", Change::None, Close::LastWindow, Answer::Yes},
    {"UnchangedExit", Change::None, Close::Exit, Answer::Yes},
    {"UnchangedTwoDocuments", Change::None, Close::MainCloseTwo, Answer::Yes},
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ButtonTextOf(Answer a) {
  return a == Answer::Yes ? QStringLiteral("はい") : a == Answer::No ? QStringLiteral("いいえ") : QStringLiteral("キャンセル");
}

class ClosingSweep : public ::testing::TestWithParam<Row>, public pwtest::LiveProgram {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The message boxes are the real ones, answered by clicks on their buttons.
    BeginAround(kAnswerDialogs | kKeepProcessState);
    oldBoxHook_ = pwui::SetMessageBoxHook({});
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CFileDialog")) return std::nullopt;  // the real dialog runs
      if (dialogWork_) return dialogWork_(r);
      return IDCANCEL;
    };
    connect_ = QObject::connect(&poll_, &QTimer::timeout, [this] { AnswerWhatIsShown(); });
    poll_.start(30);
  }
  void TearDown() override {
    // What is left asks no more: its changes are not saved.
    answer_ = Answer::No;
    ResetDrawingWndInputState();
    EndAround();
    pwui::SetMessageBoxHook(oldBoxHook_);
    poll_.stop();
    QObject::disconnect(connect_);
  }

  // ---- The answers, clicked in the windows the program shows.

  void AnswerWhatIsShown() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->property("pwAnswered").toBool()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (!box->isVisible()) return;
      modal->setProperty("pwAnswered", true);
      prompts_.push_back(box->text());
      if (const QString out = qEnvironmentVariable("PW_CLOSING_SHOTS"); !out.isEmpty() && QDir().mkpath(out)) {
        QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(out).filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(GetParam().name)).arg(prompts_.size())));
      }
      const bool asksToSave = box->text().contains(QStringLiteral("への変更を保存しますか"));
      for (QAbstractButton* b : box->buttons())
        if (asksToSave ? b->text().startsWith(ButtonTextOf(answer_)) : box->escapeButton() == b) {
          QTest::mouseClick(b, Qt::LeftButton);
          return;
        }
      ADD_FAILURE() << "no button to answer " << box->text().toStdString();
      box->reject();
      return;
    }
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      if (!files->isVisible()) return;
      modal->setProperty("pwAnswered", true);
      ++saveDialogs_;
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (savePath_.isEmpty() || !name) {
        ADD_FAILURE() << "a file dialog nobody expected";
        files->reject();
        return;
      }
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, savePath_);
      if (name->text() != savePath_) name->setText(savePath_);
      auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
      if (save) QTest::mouseClick(save, Qt::LeftButton);
      else QTest::keyClick(name, Qt::Key_Return);
      // Busy with its file list, Qt's dialog may not take the click: the name is given directly.
      if (files->isVisible()) {
        files->selectFile(savePath_);
        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
      }
    }
  }

  // ---- The start.

  QString SamplePath() const { return dir_.filePath(QStringLiteral("sample.pw7")); }
  QString OtherPath() const { return dir_.filePath(QStringLiteral("other.pw7")); }
  QString NewPath() const { return dir_.filePath(QStringLiteral("new work.pw7")); }

  bool StartOn(bool newDocument) {
    if (newDocument) {
      if (!StartProgramWith()) return false;
      if (!NewDocumentWithButton()) return false;
    } else {
      if (!StartWithSampleFile()) return false;
    }
    Settle();
    return true;
  }
  // The page the target of the tools, as a person makes it: the main window over the page's
  // empty part activated.
  bool FocusPage() {
    QCursor::setPos(Wnd()->GetWidget()->mapToGlobal(QPoint(8, 8)));
    pwtest::ActivateWindowOf(Wnd()->GetWidget());
    return WaitFor([&] { return !Main()->IsTextTargetDataWindow() && AreToolsEnabled(); });
  }
  // A point of the page window, as a fraction of what it shows.
  QPoint Shown(double x, double y) {
    QWidget* w = Wnd()->GetWidget();
    return QPoint(int(w->width() * x), int(w->height() * y));
  }

  // ---- The changes, and what tells them.

  int KindCount(uint16_t kind) {
    int n = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kind) ++n;
    return n;
  }
  // The texts on the page that hold the typed word.
  int TypedTexts() {
    int n = 0;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || r->kind != kKindText) continue;
      Handle data = pwbytes::FromSlot<char*>(r->data);
      if (data && *data && QByteArray(*data, pwml_GetHandleSize(data)).contains(kTyped)) ++n;
    }
    return n;
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  std::u16string CellText() {
    PWGridCtl* grid = child_ ? child_->GetDataGrid() : nullptr;
    if (!grid || !grid->IsCellStored(grid->GetCurrentSheetIndex(), kCellCol, kCellRow)) return u"";
    return grid->GetGridCell(kCellCol, kCellRow)->CUGCell::GetText();
  }
  // The width of the first bar of the first column chart.
  int32_t BarWidth() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || r->kind != kKindChart || r->chartId <= 0 || Canvas()->GetChartTypeOfChart(r->chartId) != pwtest::kSampleBarType)
        continue;
      Handle sub = pwbytes::FromSlot<char*>(r->data);
      int32_t width = 0, left = INT32_MAX;
      const ObjectListHeader* sh = IsValidHandle(sub) ? ObjectListHeaderOf(sub) : nullptr;
      for (int16_t k = 0; sh && k < sh->capacity; ++k)
        if (const ObjectRecord* b = ObjectRecordAt(sub, k);
            b && b->kind != kKindFreeSlot && b->elementId == -11 && b->chartId == 1 && b->bounds.left < left)
          left = b->bounds.left, width = b->bounds.right - b->bounds.left;
      return width;
    }
    return 0;
  }
  // What the row's change is measured by in the document taken (the text being edited counts
  // when its editor shows the word).
  int Measure(Change c) {
    switch (c) {
      case Change::Drawn:
      case Change::NeverSaved:
      case Change::None:
        return KindCount(kKindRect);
      case Change::Cell:
        return CellText() == kCellText;
      case Change::EditingText:
        return TypedTexts() + (Editing() && Editor()->toPlainText().contains(QLatin1String(kTyped)));
      case Change::ChartDialog:
        return BarWidth();
      case Change::Page:
        return view_->GetCanvasCount();
    }
    return 0;
  }

  void Draw() {
    ASSERT_TRUE(FocusPage());
    ASSERT_TRUE(ChooseTool(kToolRectangle));
    const int before = KindCount(kKindRect);
    const QPoint from = Shown(0.05, 0.08), to = Shown(0.15, 0.2);
    ASSERT_TRUE(DragPage(from, to));
    ASSERT_TRUE(WaitFor([&] { return KindCount(kKindRect) == before + 1; })) << "a rectangle drawn";
    ASSERT_TRUE(ChooseTool(kToolSelection));
  }
  void TypeCell() {
    child_->ShowDataWindow(TRUE);
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    QWidget* cells = grid->m_CUGGrid ? grid->m_CUGGrid->GetWidget() : nullptr;
    ASSERT_TRUE(cells != nullptr && WaitFor([&] { return cells->isVisible(); }));
    Settle();
    RECT r{};
    ASSERT_EQ(grid->GetCellRect(kCellCol, kCellRow, &r), UG_SUCCESS);
    QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle();
    QWindow* window = cells->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const char16_t ch : std::u16string(kCellText)) QTest::keyClick(window, Qt::Key(Qt::Key_0 + (ch - u'0')));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return CellText() == kCellText; })) << "the cell typed";
  }
  void TypeText() {
    ASSERT_TRUE(FocusPage());
    ASSERT_TRUE(ChooseTool(kToolText));
    ASSERT_TRUE(ClickPage(Shown(0.1, 0.1)));
    ASSERT_TRUE(WaitFor([&] { return Editing() && QApplication::focusWidget() == Editor(); })) << "the editor opened";
    QTest::keyClicks(Editor(), QLatin1String(kTyped));
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(QLatin1String(kTyped)); }));
  }
  // グラフ › オプション on the column chart: a category gap of 300 typed on 間隔, OK.
  void ChangeChart() {
    ASSERT_TRUE(FocusPage());
    ASSERT_GT(ClickChartOfType(pwtest::kSampleBarType), 0);
    bool ran = false;
    dialogWork_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = dynamic_cast<CPropertySheet*>(static_cast<CDialog*>(r.dialog));
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      QTabBar* bar = sheet->GetTabControl()->tabBar();
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i).startsWith(QStringLiteral("間隔"))) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      QApplication::processEvents();
      auto* page = dynamic_cast<CDialog*>(sheet->GetActivePage());
      auto* edit = page ? qobject_cast<QLineEdit*>(page->GetDlgItem(C2DOptSpacing::kIdCategoryGap)) : nullptr;
      if (!edit) return IDCANCEL;
      QTest::mouseClick(edit, Qt::LeftButton);
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("300"));
      QTest::keyClick(edit, Qt::Key_Tab);
      QApplication::processEvents();
      ran = true;
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      return IDOK;
    };
    const int32_t before = BarWidth();
    const bool chosen = Choose(QStringLiteral("グラフ"), kCmdChartOptions);
    dialogWork_ = nullptr;
    ASSERT_TRUE(chosen && ran) << "グラフ › オプション";
    ASSERT_TRUE(WaitFor([&] { return BarWidth() != before; })) << "the bars narrowed";
  }
  void AddPage() {
    ASSERT_TRUE(FocusPage());
    const int before = view_->GetCanvasCount();
    ASSERT_TRUE(Choose(QStringLiteral("挿入"), kCmdNewCanvas)) << "挿入 › キャンバス";
    ASSERT_TRUE(WaitFor([&] { return view_->GetCanvasCount() == before + 1; }));
  }
  void MakeChange(Change c) {
    switch (c) {
      case Change::None:
        return;
      case Change::Drawn:
      case Change::NeverSaved:
        return Draw();
      case Change::Cell:
        return TypeCell();
      case Change::EditingText:
        return TypeText();
      case Change::ChartDialog:
        return ChangeChart();
      case Change::Page:
        return AddPage();
    }
  }

  // ---- The ways of closing.

  QPoint CloseBoxPoint(QMdiSubWindow* sub) {
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.titleBarState = sub->windowState();
    bar.titleBarFlags = sub->windowFlags();
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).center();
  }
  void ClickCloseBox(QMdiSubWindow* sub) {
    const QPoint close = CloseBoxPoint(sub);
    QTest::mouseMove(sub, close);
    // A click where the row before clicked must not make a double click with it (which the title
    // bar takes as a maximise): the press comes later than a double click's interval by the
    // events' own clock.
    QTest::mouseClick(sub, Qt::LeftButton, {}, close, QApplication::doubleClickInterval() + 50);
    Settle();
  }
  void CloseTheWay(Close how) {
    switch (how) {
      case Close::CloseBox:
        // The click activates the main window first, as the window manager does.
        if (!Editing()) pwtest::ActivateWindowOf(child_->GetSubWindow());
        return ClickCloseBox(child_->GetSubWindow());
      case Close::FileClose:
        ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE)) << "閉じる";
        return;
      case Close::LastWindow: {
        // The document's one view is its page window; its sheet, shown and active, is no view
        // of its own and goes with it.
        ASSERT_TRUE(FocusPage());
        child_->ShowDataWindow(TRUE);
        DataWind* data = child_->GetDataWindow();
        ASSERT_TRUE(data && WaitFor([&] { return data->IsWindowVisible(); }));
        QWidget* sheet = data->GetWidget();
        sheet->activateWindow();
        Settle();
        sheet_ = sheet;
        // The click on the page's close box activates the main window, as the window manager
        // does (the offscreen platform's clicks activate nothing).
        QMdiSubWindow* page = child_->GetSubWindow();
        pwtest::ActivateWindowOf(page);
        return ClickCloseBox(page);
      }
      case Close::Exit:
        ASSERT_TRUE(Choose(kFileMenu, ID_APP_EXIT)) << "アプリケーションの終了";
        return;
      case Close::MainCloseTwo:
        Main()->Window()->close();
        Settle();
        return;
    }
  }
  bool TakeThis(CPWDoc* doc) {
    for (int i = 0; i < DocumentCount(); ++i)
      if (app_->m_pMainDocTemplate->GetDocument(i) == doc) return TakeDocument(i);
    return false;
  }
  bool ClosesProgram(Close how) const { return how == Close::Exit || how == Close::MainCloseTwo; }
  bool MainFrameLives() const { return app_ && Main() && pwmessages::IsWindow(Main()->m_hWnd); }

  // The document of the path in a fresh start of the program, its row's measure.
  int MeasureReopened(const QString& path, Change c) {
    const size_t asked = prompts_.size();
    pwtest::ExitProgram(app_);
    EXPECT_EQ(prompts_.size(), asked) << "the program's end asks nothing more";
    prompts_.clear();
    EXPECT_TRUE(pwtest::StartProgramWithFile(app_, InstanceName(), path));
    frame_ = Main();
    WaitFor([this] { return TakeDocument(0) && Wnd()->GetWidget()->isVisible(); });
    Settle();
    EXPECT_TRUE(prompts_.empty()) << prompts_.front().toStdString();
    if (!TakeDocument(0)) return -1;
    if (c == Change::Cell) child_->ShowDataWindow(TRUE);
    if (c == Change::ChartDialog && !(FocusPage() && ClickChartOfType(pwtest::kSampleBarType) > 0)) return -1;
    return Measure(c);
  }

  QTimer poll_;
  QMetaObject::Connection connect_;
  Answer answer_ = Answer::No;
  QString savePath_;
  std::vector<QString> prompts_;
  int saveDialogs_ = 0;
  int documents_ = 0;
  QPointer<QWidget> sheet_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> dialogWork_;
};

TEST_P(ClosingSweep, NothingIsLost) {
  const Row& row = GetParam();
  const bool fresh = row.change == Change::NeverSaved;
  const bool changed = row.change != Change::None;
  // The other document's file is made before the start, as another run made it.
  if (row.close == Close::MainCloseTwo) pwtest::SaveSampleAsAnotherRun(OtherPath());
  const QByteArray otherBefore = ReadAll(OtherPath());
  ASSERT_TRUE(StartOn(fresh));
  CPWDoc* doc = doc_;
  const QString title = doc->GetTitle();
  const QString path = fresh ? NewPath() : SamplePath();
  const QByteArray before = ReadAll(SamplePath());
  // The chart's bars are there once the page is drawn and the chart clicked.
  if (row.change == Change::ChartDialog) { ASSERT_TRUE(FocusPage() && ClickChartOfType(pwtest::kSampleBarType) > 0); }
  const int measuredBefore = Measure(row.change);
  ASSERT_NO_FATAL_FAILURE(MakeChange(row.change));
  const int measuredChanged = Measure(row.change);
  if (changed) { ASSERT_NE(measuredChanged, measuredBefore); }

  // With two documents, the other is opened from its file and changed too (a rectangle), unless
  // the row is of no change.
  if (row.close == Close::MainCloseTwo) {
    const int open = DocumentCount();
    const auto keep = modal_;
    const bool opened = ChooseWithFile(kFileMenu, ID_FILE_OPEN, OtherPath());
    modal_ = keep;
    ASSERT_TRUE(opened) << "開く";
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == open + 1 && TakeDocument(open) && Wnd()->GetWidget()->isVisible(); }));
    Settle();
    EXPECT_EQ(doc->IsModified(), changed) << "opening another document changes none";
    if (changed) { ASSERT_NO_FATAL_FAILURE(Draw()); }
    ASSERT_TRUE(TakeThis(doc));
  }
  documents_ = DocumentCount();
  const bool editingBefore = Editing();
  const QPointer<QWidget> page = Wnd()->GetWidget();
  const QPointer<QMdiSubWindow> sub = child_->GetSubWindow();
  ASSERT_TRUE(sub);
  prompts_.clear();
  saveDialogs_ = 0;
  answer_ = row.answer;
  savePath_ = fresh && row.answer == Answer::Yes ? path : QString();
  ASSERT_NO_FATAL_FAILURE(CloseTheWay(row.close));
  WaitFor([&] { return row.answer == Answer::Cancel || !sub; });
  Settle();

  // The question, in Japanese with the document's name, once for each changed document.
  const size_t asked = !changed ? 0 : row.close == Close::MainCloseTwo && row.answer != Answer::Cancel ? 2 : 1;
  ASSERT_EQ(prompts_.size(), asked) << ::testing::PrintToString([&] {
    std::vector<std::string> t;
    for (const QString& p : prompts_) t.push_back(p.toStdString());
    return t;
  }());
  const QString name = fresh ? title : QFileInfo(path).fileName();
  if (changed) { EXPECT_EQ(prompts_.front(), name + QStringLiteral(" への変更を保存しますか?")); }
  if (asked == 2) { EXPECT_EQ(prompts_[1], QStringLiteral("other.pw7 への変更を保存しますか?")); }
  EXPECT_EQ(saveDialogs_, fresh && row.answer == Answer::Yes ? 1 : 0) << "the save dialog";

  if (row.answer == Answer::Cancel && changed) {
    // Every window stays, the change with it, and the program takes input.
    ASSERT_TRUE(MainFrameLives());
    EXPECT_EQ(DocumentCount(), documents_);
    ASSERT_TRUE(sub && page && sub->isVisible()) << "the page's window stays";
    ASSERT_TRUE(TakeThis(doc));
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(Measure(row.change), measuredChanged) << "the change is still there";
    if (editingBefore) {
      EXPECT_TRUE(Editing()) << "the text is still being edited";
      if (Editing()) {
        QTest::keyClicks(Editor(), QStringLiteral("x"));
        EXPECT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(QLatin1String("Kept42x")); }))
            << "the text takes keys";
      }
    } else {
      EXPECT_TRUE(FocusPage());
      EXPECT_TRUE(ChooseTool(kToolOval)) << "the tools take clicks";
      EXPECT_TRUE(ChooseTool(kToolSelection));
    }
    EXPECT_TRUE(ReadAll(SamplePath()) == before) << "nothing written";
    return;
  }

  // The document is gone: its window, or the whole program.
  EXPECT_FALSE(sub) << "the page's window is gone";
  if (row.close == Close::LastWindow) { EXPECT_TRUE(!sheet_ || !sheet_->isVisible()) << "the sheet went with it"; }
  if (ClosesProgram(row.close)) EXPECT_FALSE(MainFrameLives()) << "the program ended";
  else EXPECT_EQ(DocumentCount(), documents_ - 1);

  if (!changed || row.answer == Answer::No) {
    EXPECT_TRUE(ReadAll(SamplePath()) == before) << "the file is as it was";
    if (fresh) { EXPECT_FALSE(QFileInfo::exists(path)); }
    if (row.close == Close::MainCloseTwo) { EXPECT_TRUE(ReadAll(OtherPath()) == otherBefore); }
    if (!changed || fresh) return;
    EXPECT_EQ(MeasureReopened(path, row.change), measuredBefore);
    return;
  }
  // Saved: the change is in the file, and the program opening it again shows it.
  ASSERT_TRUE(QFileInfo::exists(path));
  if (!fresh) { EXPECT_FALSE(ReadAll(path) == before) << "the file was written"; }
  if (row.close == Close::MainCloseTwo) { EXPECT_FALSE(ReadAll(OtherPath()) == otherBefore) << "the other was written"; }
  EXPECT_EQ(MeasureReopened(path, row.change), row.change == Change::EditingText ? 1 : measuredChanged);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosingSweep, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
