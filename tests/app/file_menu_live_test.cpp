// The File menu of the program started as pw7 starts, chosen with the mouse on the real menu bar:
// Close takes the document and its windows away, Save As renames the windows, the recent files
// list what was opened and saved and open again, Exit ends the program as the close box does, and
// documents nobody changed are never written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/data_wind.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"

namespace {

using Titles = std::vector<std::string>;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What tells a rewrite of the same bytes: the file's inode and its change time to the nanosecond.
struct FileStamp {
  ino_t inode = 0;
  timespec changed{};
  bool operator==(const FileStamp& o) const {
    return inode == o.inode && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};
FileStamp StampOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {info.st_ino, info.st_ctim};
}

class FileMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_, &boxAnswer_));
    // The file dialogs are answered with the name the test gives; none given cancels.
    oldModalHook_ = pwui::SetModalHook(pwtest::AnswerFileDialogs(&dialogs_, &answer_));
  }
  void TearDown() override {
    Exit();
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The sample document saved under preferences of its own, as another run made it.
  void MakeFile(const QString& path) {
    pwtest::SaveSampleAsAnotherRun(path);
  }

  // The program started with the file on its command line (none: a plain start), after the
  // loop's first turns; the start's own notices are not the test's.
  bool Start(const QString& file) {
    const bool started = file.isEmpty() ? pwtest::StartProgram(app_, Path("instance"), {}, [this] { Pump(); })
                                        : pwtest::StartProgramWithFile(app_, Path("instance"), file);
    boxes_.clear();
    dialogs_.clear();
    return started;
  }
  void Exit() { pwtest::ExitProgram(app_); }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }

  CMainFrame* Main() const { return app_ ? app_->GetMainFrame() : nullptr; }
  bool MainFrameLives() const { return app_ && Main() && pwmessages::IsWindow(Main()->m_hWnd); }
  QMdiArea* Area() const { return Main() ? Main()->GetMdiArea() : nullptr; }
  int Documents() const { return app_->CountDocuments(); }
  CPWDoc* Document(int i) const { return dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(i)); }
  CChildFrame* FrameOf(CPWDoc* doc) const {
    return doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
  }
  // The titles of the MDI area's sub windows, which the Window menu lists.
  std::vector<std::string> SubWindowTitles() const {
    std::vector<std::string> titles;
    if (QMdiArea* area = Area())
      for (QMdiSubWindow* sub : area->subWindowList()) titles.push_back(sub->windowTitle().toStdString());
    return titles;
  }

  // The top-level menu whose title starts with the text, opened with a click on the menu bar:
  // its items are updated as a person sees them.
  QMenu* OpenMenu(const QString& title) {
    QMenuBar* bar = app_->GetMainMenuBar();
    if (!bar) return nullptr;
    for (QAction* top : bar->actions()) {
      if (!top->menu() || !top->text().startsWith(title)) continue;
      if (!bar->isVisible()) return nullptr;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
      return top->menu()->isVisible() ? top->menu() : nullptr;
    }
    return nullptr;
  }
  QAction* ItemOf(QMenu* menu, UINT id) {
    if (menu)
      for (QAction* item : menu->actions())
        if (pwmfc::CommandId(item) == id) return item;
    return nullptr;
  }
  void CloseMenu(QMenu* menu) {
    if (menu && menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
    Pump();
  }
  // Opens ファイル and clicks the item of the command, then lets the loop run; false when the
  // item is missing or grey (the menu is closed again).
  bool ChooseFileItem(UINT id) {
    QMenu* menu = OpenMenu(QStringLiteral("ファイル"));
    QAction* item = ItemOf(menu, id);
    if (!item || !item->isEnabled()) {
      CloseMenu(menu);
      return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Pump();
    return true;
  }
  // The recent-file items of the File menu as it shows them, with whether each is enabled.
  std::vector<std::pair<QString, bool>> RecentItems() {
    std::vector<std::pair<QString, bool>> items;
    QMenu* menu = OpenMenu(QStringLiteral("ファイル"));
    if (!menu) return items;
    for (QAction* item : menu->actions()) {
      const UINT id = pwmfc::CommandId(item);
      if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) items.emplace_back(item->text(), item->isEnabled());
    }
    CloseMenu(menu);
    return items;
  }
  // ウィンドウ's item of the sub window with the title, clicked; false when there is none.
  bool ChooseWindow(const QString& title) {
    QMenu* menu = OpenMenu(QStringLiteral("ウィンドウ"));
    if (!menu) return false;
    for (QAction* item : menu->actions()) {
      if (!item->text().endsWith(QStringLiteral(" ") + title)) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      Pump();
      return true;
    }
    CloseMenu(menu);
    return false;
  }
  std::string MainTitle() const { return Main() ? Main()->GetWindowText().toStdString() : std::string(); }
  // A file of the sample, opened with File › Open.
  bool OpenWithMenu(const QString& path) {
    answer_ = path;
    const int before = Documents();
    const bool chosen = ChooseFileItem(ID_FILE_OPEN);
    answer_.reset();
    return chosen && Documents() == before + 1;
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<std::string> boxes_;
  std::vector<std::string> dialogs_;
  std::optional<QString> answer_;
  std::optional<int> boxAnswer_;
  pwtest::KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;
};

TEST_F(FileMenu, CloseTakesTheDocumentAndItsWindowsAway) {
  const QString first = Path("first.pw7"), second = Path("second.pw7");
  MakeFile(first);
  MakeFile(second);
  ASSERT_TRUE(Start(first));
  ASSERT_TRUE(OpenWithMenu(second));
  ASSERT_EQ(Documents(), 2);
  EXPECT_EQ(SubWindowTitles(), (Titles{"first", "second"}));
  CPWDoc* doc = Document(1);
  CChildFrame* frame = FrameOf(doc);
  ASSERT_NE(frame, nullptr);
  const HWND frameHwnd = frame->m_hWnd;
  ASSERT_NE(frame->GetDataWindow(), nullptr);

  // The active one closes: its frame, its sub window in the window list and its data window go;
  // the other document stays as it was.
  ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(Documents(), 1);
  EXPECT_EQ(Document(0)->GetPathName(), first);
  EXPECT_FALSE(pwmessages::IsWindow(frameHwnd));
  EXPECT_EQ(SubWindowTitles(), (Titles{"first"}));
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    EXPECT_FALSE(top->windowTitle().contains("second")) << top->windowTitle().toStdString();
  }

  // Then the last one: nothing is left to close.
  ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
  EXPECT_EQ(Documents(), 0);
  EXPECT_EQ(SubWindowTitles(), (Titles{}));
  EXPECT_FALSE(ChooseFileItem(ID_FILE_CLOSE));
  EXPECT_TRUE(MainFrameLives());
}

TEST_F(FileMenu, CloseOfAChangedDocumentAsksFirst) {
  const QString file = Path("sample.pw7");
  MakeFile(file);
  const QByteArray before = ReadAll(file);
  struct Case {
    const char* what;
    int answer;
    bool closes;
  };
  const Case cases[] = {{"cancel", IDCANCEL, false}, {"no", IDNO, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start(file));
    ASSERT_EQ(Documents(), 1);
    Document(0)->SetModifiedFlag(TRUE);
    boxAnswer_ = c.answer;
    ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
    boxAnswer_.reset();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(Documents(), c.closes ? 0 : 1);
    EXPECT_EQ(SubWindowTitles().size(), c.closes ? 0 : 1);
    EXPECT_EQ(ReadAll(file), before);
    if (!c.closes) Document(0)->SetModifiedFlag(FALSE);
    Exit();
  }
}

TEST_F(FileMenu, SaveAsShowsTheNewNameInTheWindows) {
  const QString file = Path("sample.pw7");
  MakeFile(file);
  ASSERT_TRUE(Start(file));
  CPWDoc* doc = Document(0);
  CChildFrame* frame = FrameOf(doc);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetDataWindow(), nullptr);
  EXPECT_EQ(SubWindowTitles(), (Titles{"sample"}));
  EXPECT_TRUE(frame->GetDataWindow()->GetWindowText().endsWith("sample"));

  answer_ = Path("renamed.pw7");
  ASSERT_TRUE(ChooseFileItem(ID_FILE_SAVE_AS));
  EXPECT_EQ(dialogs_, std::vector<std::string>{"CFileDialog"});
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(doc->GetPathName(), Path("renamed.pw7"));
  EXPECT_EQ(SubWindowTitles(), (Titles{"renamed"}));
  EXPECT_EQ(frame->GetWindowText().toStdString(), "renamed");
  const QString caption = frame->GetDataWindow()->GetWindowText();
  EXPECT_TRUE(caption.endsWith("renamed")) << caption.toStdString();
  EXPECT_FALSE(caption.contains("sample")) << caption.toStdString();
}

TEST_F(FileMenu, TheMainFrameTitleFollowsTheActiveDocument) {
  const QString first = Path("first.pw7"), second = Path("second.pw7");
  MakeFile(first);
  MakeFile(second);
  ASSERT_TRUE(Start(first));
  EXPECT_EQ(MainTitle(), "Plotwell 7 - first");
  ASSERT_TRUE(OpenWithMenu(second));
  EXPECT_EQ(MainTitle(), "Plotwell 7 - second");
  ASSERT_TRUE(ChooseWindow("first"));
  EXPECT_EQ(MainTitle(), "Plotwell 7 - first");

  // Save As of the active one renames it in the main frame's title too.
  answer_ = Path("renamed.pw7");
  ASSERT_TRUE(ChooseFileItem(ID_FILE_SAVE_AS));
  answer_.reset();
  EXPECT_EQ(MainTitle(), "Plotwell 7 - renamed");

  // Closing the active one brings the other's title; closing the last leaves the program's name.
  ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
  EXPECT_EQ(MainTitle(), "Plotwell 7 - second");
  ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
  ASSERT_EQ(Documents(), 0);
  EXPECT_EQ(MainTitle(), "Plotwell 7");

  // A new document after that is named again.
  ASSERT_TRUE(ChooseFileItem(ID_FILE_NEW));
  ASSERT_EQ(Documents(), 1);
  const std::string title = Document(0)->GetTitle().toStdString();
  EXPECT_EQ(MainTitle(), "Plotwell 7 - " + title);

  // Maximised with a double click on its caption, the child leaves the program's name alone
  // (its own caption still names it); restored, the document's name comes back.
  QMdiSubWindow* sub = FrameOf(Document(0))->GetSubWindow();
  ASSERT_NE(sub, nullptr);
  ASSERT_FALSE(sub->isMaximized());
  // The pointer comes onto the caption as a move the window sees: QTest's move only sets the
  // cursor, which the offscreen platform passes on to no window, so the caption's hover would be
  // whatever an earlier test left.
  const QPoint caption(sub->width() / 2, 6);
  QMouseEvent hover(QEvent::MouseMove, caption, sub->mapToGlobal(caption), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(sub, &hover);
  QTest::mouseDClick(sub, Qt::LeftButton, {}, caption);
  ASSERT_TRUE(pwtest::PumpUntil([sub] { return sub->isMaximized(); }));
  Pump();
  EXPECT_EQ(MainTitle(), "Plotwell 7");
  // A maximised sub window does not move, so its caption's double click does nothing: its
  // restore button then.
  QStyleOptionTitleBar bar;
  bar.initFrom(sub);
  bar.titleBarState = sub->windowState();
  bar.titleBarFlags = sub->windowFlags();
  bar.subControls = QStyle::SC_All;
  bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
  const QPoint restore =
      sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarNormalButton, sub).center();
  QTest::mouseMove(sub, restore);
  QTest::mouseClick(sub, Qt::LeftButton, {}, restore);
  ASSERT_TRUE(pwtest::PumpUntil([sub] { return !sub->isMaximized(); }));
  Pump();
  EXPECT_EQ(MainTitle(), "Plotwell 7 - " + title);
}

TEST_F(FileMenu, ExitEndsTheProgramAsTheCloseBoxDoes) {
  const QString file = Path("sample.pw7");
  MakeFile(file);
  // Unchanged, the program ends at once; changed, it asks, and Cancel keeps it running with the
  // document as it was.
  struct Case {
    const char* what;
    bool change;
    std::optional<int> answer;
    bool ends;
    size_t boxes;
  };
  const Case cases[] = {{"unchanged", false, std::nullopt, true, 0},
                        {"changed, cancelled", true, IDCANCEL, false, 1},
                        {"changed, not saved", true, IDNO, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = ReadAll(file);
    ASSERT_TRUE(Start(file));
    if (c.change) Document(0)->SetModifiedFlag(TRUE);
    boxAnswer_ = c.answer;
    ASSERT_TRUE(ChooseFileItem(ID_APP_EXIT));
    boxAnswer_.reset();
    EXPECT_EQ(boxes_.size(), c.boxes);
    EXPECT_EQ(MainFrameLives(), !c.ends);
    EXPECT_EQ(ReadAll(file), before);
    if (c.ends) {
      // What the close box's close writes: the frame's placement.
      EXPECT_FALSE(pwprofile::GetProfileString("Settings", "PWMainWnd").isEmpty());
    } else {
      EXPECT_EQ(Documents(), 1);
      Document(0)->SetModifiedFlag(FALSE);
    }
    Exit();
    pwtest::DeleteProgramProfileSections();
  }
}

TEST_F(FileMenu, RecentFilesListWhatWasOpenedAndSavedAndOpenIt) {
  const QString first = Path("first.pw7"), second = Path("second.pw7");
  MakeFile(first);
  MakeFile(second);
  ASSERT_TRUE(Start(QString()));
  // Nothing opened yet: the one grey item.
  auto items = RecentItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].second);

  Exit();
  ASSERT_TRUE(Start(first));
  ASSERT_TRUE(OpenWithMenu(second));
  items = RecentItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].first.startsWith("&1 ") && items[0].first.endsWith("second.pw7")) << items[0].first.toStdString();
  EXPECT_TRUE(items[1].first.startsWith("&2 ") && items[1].first.endsWith("first.pw7")) << items[1].first.toStdString();
  EXPECT_TRUE(items[0].second && items[1].second);

  // A Save As puts the new name first.
  answer_ = Path("third.pw7");
  ASSERT_TRUE(ChooseFileItem(ID_FILE_SAVE_AS));
  answer_.reset();
  items = RecentItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].first.endsWith("third.pw7")) << items[0].first.toStdString();

  // A closed document opens again from its item.
  ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
  ASSERT_EQ(Documents(), 1);
  ASSERT_TRUE(ChooseFileItem(ID_FILE_MRU_FILE1));
  ASSERT_EQ(Documents(), 2);
  EXPECT_EQ(Document(1)->GetPathName(), Path("third.pw7"));
  EXPECT_EQ(SubWindowTitles(), (Titles{"first", "third"}));

  // The list outlives the run: the next start shows it.
  Exit();
  EXPECT_EQ(pwprofile::GetProfileString("Recent File List", "File1"), Path("third.pw7"));
  ASSERT_TRUE(Start(QString()));
  items = RecentItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[2].first.endsWith("first.pw7")) << items[2].first.toStdString();

  // An item whose file has gone says so once and leaves the list.
  ASSERT_TRUE(QFile::remove(second));
  ASSERT_TRUE(ChooseFileItem(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(Documents(), 0);
  EXPECT_EQ(boxes_.size(), 1u);
  items = RecentItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].first.endsWith("third.pw7")) << items[0].first.toStdString();
  EXPECT_TRUE(items[1].first.startsWith("&2 ") && items[1].first.endsWith("first.pw7")) << items[1].first.toStdString();
}

TEST_F(FileMenu, DocumentsNobodyChangedAreNotWrittenAtExit) {
  const QString first = Path("first.pw7"), second = Path("second.pw7");
  MakeFile(first);
  MakeFile(second);
  const QByteArray bytes[2] = {ReadAll(first), ReadAll(second)};
  const FileStamp stamps[2] = {StampOf(first), StampOf(second)};
  ASSERT_NE(stamps[0].inode, ino_t(0));
  ASSERT_TRUE(Start(first));
  ASSERT_TRUE(OpenWithMenu(second));
  // Closing one with the menu, then the program with its close box.
  ASSERT_TRUE(ChooseFileItem(ID_FILE_CLOSE));
  Exit();
  // Nothing asked to save them either.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(ReadAll(first), bytes[0]);
  EXPECT_EQ(ReadAll(second), bytes[1]);
  EXPECT_TRUE(StampOf(first) == stamps[0]);
  EXPECT_TRUE(StampOf(second) == stamps[1]);
  EXPECT_EQ(QDir(dir_.path()).entryList({"*_bak*"}), QStringList());
}

}  // namespace
