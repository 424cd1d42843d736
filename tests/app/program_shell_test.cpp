// What a person meets of the shell in the started program: the keys the menu texts show, the
// program's name, icon and Japanese Qt texts, and where the main window opens.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/program_look.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/commands.h"
#include "core/current_records.h"
#include "core/preferences.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/menu_shortcuts.h"
#include "platform/mfc/print_dialog.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"
#include "ui/controls/menu_bar.h"
#include "ui/library/chart_notes.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "ui/wizard/chart_wizard.h"
#include "tests/support/wait_until.h"

namespace {

class StartedShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(
        [](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      modals_.push_back(r.name);
      return IDCANCEL;
    });
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
    RemoveProgramLook();
  }

  // A sample document saved under preferences of its own, as another run made it.
  QString MakeFile() {
    const QString path = dir_.filePath("sample.pw7");
    pwtest::SaveSampleAsAnotherRun(path);
    return path;
  }

  // The program started as pw7 starts: with the file, or with nothing on its command line.
  bool Start(const QString& file = QString()) {
    if (!pwtest::StartProgram(app_, dir_.filePath("instance"), file.isEmpty() ? QStringList() : QStringList{file}))
      return false;
    QMainWindow* window = Window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  }

  CMainFrame* Frame() { return app_->GetMainFrame(); }
  QMainWindow* Window() { return Frame()->Window(); }
  int Documents() { return app_->m_pMainDocTemplate ? app_->m_pMainDocTemplate->GetDocumentCount() : 0; }

  // A key pressed on the main window's focus, and the loop run until idle after it.
  void Press(const QKeySequence& key) {
    const QKeyCombination k = key[0];
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Window();
    QTest::keyClick(target, k.key(), k.keyboardModifiers());
    pwtest::PumpUntilIdle();
  }

  // The items of the menu bar's popups that show a key, as a person reads them.
  struct KeyItem {
    QMenu* menu;
    QAction* item;
    QKeySequence key;
  };
  std::vector<KeyItem> KeyItems() {
    std::vector<KeyItem> items;
    std::vector<QMenu*> open;
    for (QAction* top : Frame()->GetMenuBar()->GetMenuBar()->actions())
      if (top->menu()) open.push_back(top->menu());
    while (!open.empty()) {
      QMenu* menu = open.back();
      open.pop_back();
      for (QAction* item : menu->actions()) {
        if (item->menu()) open.push_back(item->menu());
        else if (const QKeySequence key = pwmfc::MenuTextKey(item->text()); !key.isEmpty())
          items.push_back({menu, item, key});
      }
    }
    return items;
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<QString> modals_;
  pwtest::KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;
};

using ProgramKeys = StartedShell;

// Each key a menu text shows chooses that item exactly when the item, as the menu would show it
// now, is enabled. The commands are counted, not run: the main window is taken from the
// application while the keys are pressed, so a chosen item reaches no handler.
TEST_F(ProgramKeys, EveryKeyAMenuTextShowsChoosesItsItemWhenItIsEnabled) {
  ASSERT_TRUE(Start(MakeFile()));
  Window()->setFocus();
  const std::vector<KeyItem> items = KeyItems();
  std::set<QString> shown;
  for (const KeyItem& k : items) shown.insert(k.key.toString(QKeySequence::PortableText));
  for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+Shift+W", "Del", "Ctrl+8"})
    EXPECT_TRUE(shown.count(QString::fromLatin1(key))) << key << " is shown by no item";
  std::set<QString> seen;
  int enabled = 0, disabled = 0;
  for (const KeyItem& k : items) {
    const QString name = k.key.toString(QKeySequence::PortableText);
    if (!seen.insert(name).second) continue;  // a later item showing the key again
    SCOPED_TRACE(k.item->text().toStdString());
    // The menu is brought up to date as the key finds the program, without its main window
    // (an item such as データの更新 needs one).
    CWnd* main = app_->m_pMainWnd;
    app_->m_pMainWnd = nullptr;
    pwmfc::UpdateMenuCommands(k.menu, Frame());
    const bool expected = k.item->isEnabled();
    // The state an earlier showing left on the item must not decide.
    k.item->setEnabled(!expected);
    QSignalSpy chosen(k.item, &QAction::triggered);
    Press(k.key);
    app_->m_pMainWnd = main;
    EXPECT_EQ(chosen.count(), expected ? 1 : 0);
    (expected ? enabled : disabled)++;
  }
  // Both kinds were tried.
  EXPECT_GT(enabled, 1);
  EXPECT_GT(disabled, 0);
  // The help key the idle prompt names reaches the help command.
  EXPECT_EQ(pwmfc::BoundShortcutCommand(Window(), QKeySequence(Qt::Key_F1)), ID_HELP);
  QSignalSpy help(pwmfc::CommandAction(ID_HELP), &QAction::triggered);
  Press(QKeySequence(Qt::Key_F1));
  EXPECT_EQ(help.count(), 1);
}

// The keys run their commands: a new document, the open dialog; a grey item's key does nothing.
TEST_F(ProgramKeys, KeysDoWhatTheirItemsDo) {
  ASSERT_TRUE(Start());
  Window()->setFocus();
  ASSERT_EQ(Documents(), 0);
  // No document: saving is grey, whatever state the action was left in.
  pwmfc::CommandAction(ID_FILE_SAVE)->setEnabled(true);
  QSignalSpy saved(pwmfc::CommandAction(ID_FILE_SAVE), &QAction::triggered);
  Press(QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(saved.count(), 0);
  EXPECT_TRUE(modals_.empty());

  Press(QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(Documents(), 1);
  Press(QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(Documents(), 2);

  // With a document the wizard's item is there, and so is its key.
  QSignalSpy wizard(pwmfc::CommandAction(ID_PW_CHART_WIZARD), &QAction::triggered);
  Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
  EXPECT_EQ(wizard.count(), 1);

  // The open wizard locks the commands: Open's key does nothing until it is cancelled.
  CChildFrame* frame = nullptr;
  for (int i = 0; i < app_->CountDocuments() && !frame; ++i)
    if (auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(i)))
      if (auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame); child && child->GetChartWizard())
        frame = child;
  ASSERT_NE(frame, nullptr);
  modals_.clear();
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_TRUE(modals_.empty());
  QTest::mouseClick(frame->GetChartWizard()->GetButton(IDCANCEL), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([frame] {
    pwtest::PumpUntilIdle();
    return frame->GetChartWizard() == nullptr;
  }));
  Window()->activateWindow();
  Window()->setFocus();
  // The main window is active again, as a person's click on it makes it.
  EXPECT_TRUE(QTest::qWaitForWindowActive(Window()));
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);

  modals_.clear();
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(modals_, std::vector<QString>{QStringLiteral("CFileDialog")});
  EXPECT_EQ(Documents(), 2);
}

// A Qt editor in the frame keeps the keys it edits with, and a page's window the Delete key it
// handles itself; neither chooses the menu item.
TEST_F(ProgramKeys, EditorsAndThePageKeepTheirKeys) {
  ASSERT_TRUE(Start(MakeFile()));
  QSignalSpy undone(pwmfc::CommandAction(ID_EDIT_UNDO), &QAction::triggered);
  QSignalSpy deleted(pwmfc::CommandAction(32890), &QAction::triggered);

  auto* editor = new QLineEdit(Window()->statusBar());
  editor->show();
  editor->setFocus();
  QTest::keyClicks(editor, "abc");
  Press(QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(editor->text(), QString());
  editor->setText("xyz");
  editor->setCursorPosition(0);
  Press(QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(editor->text(), "yz");
  EXPECT_EQ(undone.count(), 0);
  EXPECT_EQ(deleted.count(), 0);
  delete editor;

  auto* doc = pwtest::FirstProgramDocument(*app_);
  ASSERT_NE(doc, nullptr);
  auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  auto* view = dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView());
  ASSERT_NE(view, nullptr);
  CDrawingWnd* page = view->GetCurrentCanvasWnd();
  ASSERT_NE(page, nullptr);
  QWidget* pageWidget = pwmessages::WindowWidget(page->m_hWnd);
  ASSERT_NE(pageWidget, nullptr);
  pageWidget->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), pageWidget);
  QTest::keyClick(pageWidget, Qt::Key_Delete);
  // The key went to the page's window, as its own message.
  MSG msg{};
  EXPECT_TRUE(pwmessages::PeekMessage(&msg, page->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(VK_DELETE));
  pwtest::PumpUntilIdle();
  EXPECT_EQ(deleted.count(), 0);
  // With Ctrl held the page has no use for the key: the undo key is the menu's.
  pwmfc::UpdateMenuCommands(Frame()->GetMenuBar()->GetMenuBar()->actions().value(1)->menu(), Frame());
  const bool undoEnabled = pwmfc::CommandAction(ID_EDIT_UNDO)->isEnabled();
  Press(QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(undone.count(), undoEnabled ? 1 : 0);
}

using ProgramLook = StartedShell;

// As pw7 starts: Qt's own dialogs speak Japanese, untitled boxes carry the program's name, and
// the windows its icon.
TEST_F(ProgramLook, QtTextsAreJapaneseAndWindowsCarryTheProgramsNameAndIcon) {
  ASSERT_TRUE(InstallProgramLook()) << "Qt's Japanese texts are not installed (scripts/setup)";
  ASSERT_TRUE(Start(MakeFile()));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Plotwell 7");

  // The program's icon, not Qt's, on the main window and a document's window.
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48}) EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
  const QImage small = icon.pixmap(QSize(32, 32)).toImage();
  EXPECT_EQ(small.size(), QSize(32, 32));
  EXPECT_EQ(Window()->windowIcon().cacheKey(), icon.cacheKey());
  const QList<QMdiSubWindow*> documentWindows = Window()->findChildren<QMdiSubWindow*>();
  ASSERT_FALSE(documentWindows.isEmpty());
  for (const QMdiSubWindow* w : documentWindows) EXPECT_EQ(w->windowIcon().cacheKey(), icon.cacheKey());

  // The open dialog that Ctrl+O shows, read while it is up.
  pwui::SetModalHook(nullptr);
  QString title;
  QStringList texts;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    title = dialog->windowTitle();
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    dialog->reject();
  });
  Window()->setFocus();
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  ASSERT_FALSE(title.isNull()) << "no file dialog came up";
  // "File &name:" and "Files of type:" are Qt's.
  EXPECT_TRUE(texts.contains(QCoreApplication::translate("QFileDialog", "File &name:"))) << texts.join(u'|').toStdString();
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), "File &name:");
  for (const QString& text : texts) EXPECT_FALSE(text == "Files of type:" || text == "File &name:") << text.toStdString();

  // A message box without a caption of its own.
  pwui::SetMessageBoxHook(nullptr);
  QString boxTitle;
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      boxTitle = box->windowTitle();
      QTest::keyClick(box, Qt::Key_Escape);
    }
  });
  pwui::MessageBox(0, QStringLiteral("テスト"), QString(), MB_OK);
  EXPECT_EQ(boxTitle, "Plotwell 7");
}

// The text a delegate gives an item, read through the delegate's own option filling.
struct DelegateText : QStyledItemDelegate {
  using QStyledItemDelegate::initStyleOption;
};
QString ItemText(QAbstractItemView* view, const QModelIndex& index) {
  auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index));
  if (!delegate) return QString();
  QStyleOptionViewItem option;
  const auto fill = &DelegateText::initStyleOption;
  (delegate->*fill)(&option, index);
  return option.text;
}

// On a desktop of another language the program's locale is Japanese: a comment's dates, the file
// dialog's kinds and dates, and the print dialog's page choice, which Qt's Japanese catalogue
// leaves in English.
TEST_F(ProgramLook, DatesAndTheTextsQtsCatalogueLacksAreJapanese) {
  // An English desktop's locale, which the suite's own Japanese one takes the place of again.
  pwlocale::SetUserDefaultLCID(0x0409);
  struct DesktopScope {
    ~DesktopScope() {
      RemoveProgramLook();
      pwlocale::SetUserDefaultLCID(0x0411);
    }
  } desktop;
  ASSERT_TRUE(InstallProgramLook()) << "Qt's Japanese texts are not installed (scripts/setup)";
  ASSERT_TRUE(Start(MakeFile()));
  EXPECT_EQ(pwlocale::GetUserDefaultLCID(), 0x0411u);
  const QDateTime when(QDate(2027, 1, 2), QTime(21, 7, 41));
  EXPECT_EQ(QLocale().toString(when, QLocale::ShortFormat), "2027/01/02 21:07");
  CChartNotesObject notes;
  notes.m_created = ParseNoteDate(QStringLiteral("2027/01/02 21:07:41"));
  EXPECT_EQ(FormatNoteDate(notes.m_created), "2027/01/02 21:07:41");

  // The open dialog that Ctrl+O shows, read while it is up: a folder's kind, a file's date.
  pwui::SetModalHook(nullptr);
  const QString folder = dir_.filePath(QStringLiteral("フォルダ"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = dir_.filePath(QStringLiteral("old.pw7"));
  const QDateTime stamp(QDate(2026, 12, 24), QTime(9, 30));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  QString kind, date;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->setDirectory(dir_.path());
    auto* view = dialog->findChild<QTreeView*>();
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (view && model) {
      const QModelIndex root = model->index(dir_.path());
      pwtest::WaitUntil([&] { return model->rowCount(root) >= 2; });
      const QModelIndex inFolder = model->index(folder), ofFile = model->index(file);
      kind = model->index(inFolder.row(), 2, root).data().toString();
      date = ItemText(view, model->index(ofFile.row(), 3, root));
    }
    dialog->reject();
  });
  Window()->setFocus();
  Press(QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(kind, "フォルダー");
  EXPECT_EQ(date, "2026/12/24 9:30");

  // The print dialog that Ctrl+P shows: its page-range choice.
  QString pages;
  pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CPrintDialog"))
      if (QPrintDialog* dialog = static_cast<CPrintDialog*>(r.dialog)->GetPrintDialog())
        if (auto* button = dialog->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton")))
          pages = button->text();
    return IDCANCEL;
  });
  QAction* print = pwmfc::CommandAction(ID_FILE_PRINT);
  ASSERT_NE(print, nullptr);
  pwmfc::UpdateMenuCommands(Frame()->GetMenuBar()->GetMenuBar()->actions().value(0)->menu(), Frame());
  ASSERT_TRUE(print->isEnabled());
  print->trigger();
  pwtest::PumpUntilIdle();
  EXPECT_EQ(pages, "ページ指定");
}

using ProgramPlacement = StartedShell;

// A first start (no stored placement) centres the whole window, border included, on the screen.
TEST_F(ProgramPlacement, AFirstStartCentresTheWholeWindowOnTheScreen) {
  ASSERT_TRUE(Start());
  QCoreApplication::processEvents();
  QMainWindow* window = Window();
  ASSERT_FALSE(window->windowHandle()->frameMargins().isNull()) << "the test's window system draws no border";
  const QRect outer = window->frameGeometry();
  const QRect area = window->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
  EXPECT_LE(std::abs((outer.left() - area.left()) - (area.right() - outer.right())), 1);
  EXPECT_LE(std::abs((outer.top() - area.top()) - (area.bottom() - outer.bottom())), 1);
  // Closed and started again, it opens where it was, border and all.
  window->move(outer.topLeft() + QPoint(7, 5));
  QCoreApplication::processEvents();
  const QRect moved = window->frameGeometry();
  pwtest::ExitProgram(app_);
  ASSERT_TRUE(Start());
  QCoreApplication::processEvents();
  EXPECT_EQ(Window()->frameGeometry(), moved);
}

}  // namespace

namespace {

// A window stored maximised opens maximised and, closed again without being restored, keeps the
// rectangle it was stored with rather than one grown by its border.
TEST_F(ProgramPlacement, AMaximisedWindowKeepsItsStoredRectangle) {
  const QString stored = QStringLiteral("3,0,-1,-1,-1,-1,100,700,50,500");
  pwprofile::WriteProfileString("Settings", "PWMainWnd", stored);
  ASSERT_TRUE(Start());
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window()->isMaximized());
  pwtest::ExitProgram(app_);
  EXPECT_EQ(pwprofile::GetProfileString("Settings", "PWMainWnd", QString()).toStdString(), stored.toStdString());
}

}  // namespace

namespace {

// A placement kept on a larger screen opens whole on this screen's free area, its size cut where
// it is too large; one that fits stays where it was.
TEST_F(ProgramPlacement, AStoredPlacementComesBackWholeOnASmallerScreen) {
  ASSERT_TRUE(Start());
  QCoreApplication::processEvents();
  const QRect area = Window()->screen()->availableGeometry();
  pwtest::ExitProgram(app_);
  struct Row {
    const char* what;
    QRect stored;
    bool kept;  // comes back exactly
  } rows[] = {
      {"fits", QRect(area.left() + 20, area.top() + 30, area.width() - 60, area.height() - 100), true},
      {"mostly beyond the right and bottom",
       QRect(area.right() - 300, area.bottom() - 200, area.width() - 60, area.height() - 100), false},
      {"larger than the screen", QRect(area.left() + 300, area.top() + 200, area.width() + 224, area.height() + 120), false},
      {"its title above it", QRect(area.left() - 100, area.top() - 40, area.width() - 60, area.height() - 100), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QRect& r = row.stored;
    pwprofile::WriteProfileString("Settings", "PWMainWnd",
                                  QStringLiteral("1,0,-1,-1,-1,-1,%1,%2,%3,%4")
                                      .arg(r.left()).arg(r.left() + r.width()).arg(r.top()).arg(r.top() + r.height()));
    ASSERT_TRUE(Start());
    QCoreApplication::processEvents();
    const QRect outer = Window()->frameGeometry();
    EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    if (row.kept) EXPECT_EQ(outer, r);
    else EXPECT_EQ(outer.size(), r.size().boundedTo(area.size()));
    pwtest::ExitProgram(app_);
  }
}

}  // namespace
