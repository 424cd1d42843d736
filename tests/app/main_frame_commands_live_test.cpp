// The main frame's commands in the program started as pw7 starts: the shell's result codes, files
// dropped on the window, tiling and cascading with the data windows, the undo and redo tips, and
// the preferences sheet worked with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>
#include <QtTest>

#include "core/command_locks.h"
#include "app/pref_sheet.h"
#include "app/shell_launcher.h"
#include "core/user_guide.h"
#include "app/update_checker.h"
#include "platform/resources/string_table.h"
#include "document/undo_mgr.h"
#include "grid/data_wind.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/status_bar.h"
#include "platform/mfc/tool_bar.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "ui/layout/layout_window.h"

#include <QScreen>
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kWindow = QStringLiteral("ウィンドウ");
const QString kHelp = QStringLiteral("ヘルプ");
const QString kEdit = QStringLiteral("編集");

class FrameCommandsLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    oldLauncher_ = SetShellLauncher([this](const QString& target) {
      launched_.push_back(target);
      return launchAnswer_;
    });
    oldSound_ = pwui::SetSoundHook([this](const pwui::SoundRequest& r) {
      beeps_.push_back(r.beepType);
      return true;
    });
  }
  void TearDown() override {
    StartedProgramMenus::TearDown();
    pwui::SetSoundHook(oldSound_);
    SetShellLauncher(oldLauncher_);
  }
  int Documents() const { return app_->CountDocuments(); }
  CChildFrame* FrameOf(int i) const {
    auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(i));
    return doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
  }
  bool OpenNewDocuments(int total) {
    while (Documents() < total)
      if (!app_->m_pMainDocTemplate->OpenDocumentFile(nullptr, TRUE)) return false;
    Settle();
    return Documents() == total;
  }
  // Files dropped on the main window as a file manager drops them.
  void Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QWidget* window = Main()->Window();
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    Settle();
  }
  static RECT DataRect(CChildFrame* child) {
    RECT r{};
    child->GetDataWindow()->GetWindowRect(&r);
    return r;
  }

  std::vector<QString> launched_;
  int launchAnswer_ = kShellSuccess;
  std::vector<UINT> beeps_;
  ShellLauncher oldLauncher_;
  pwui::SoundHook oldSound_;
};

// Each shell result code has its message; the web pages go to the shell with their addresses,
// and only a failure is reported.
TEST_F(FrameCommandsLive, ShellResultsAreReportedByTheirCodes) {
  ASSERT_TRUE(StartWithSample());
  const struct {
    int code;
    const char* text;
  } codes[] = {{2, "指定されたファイルが見つかりません。"},
               {3, "指定されたパスが見つかりません。"},
               {5, "オペレーティングシステムによって、指定されたファイルへのアクセスが拒否されました。"},
               {8, "メモリ不足のため、処理を完了できません。"},
               {11, ".exeファイルが無効です(Win32(R).exeファイルでないか、.exeイメージにエラーがあります)"},
               {26, "共有違反です。"},
               {27, "ファイル名の関連付けが不完全か無効です。"},
               {28, "タイムアウトになったため、DDEトランザクションを完了できません。"},
               {29, "DDEトランザクションを実行できません。"},
               {30, "別のDDEトランザクションを処理中のため、このDDEトランザクションを完了できません。"},
               {31, "指定したファイル拡張子に関連付けられたアプリケーションがありません。"},
               {32, "指定されたDLLが見つかりません。"},
               {0, "オペレーティングシステムのメモリまたはリソースが不足しています。"},
               {7, "オペレーティングシステムのメモリまたはリソースが不足しています。"}};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.code);
    boxes_.clear();
    Main()->ReportShellError(c.code);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], c.text);
  }
  boxes_.clear();
  ASSERT_TRUE(Choose(kHelp, 33027));
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_TRUE(launched_[0].startsWith(QStringLiteral("https://"))) << launched_[0].toStdString();
  EXPECT_TRUE(boxes_.empty());
  launchAnswer_ = kShellNoAssociation;
  ASSERT_TRUE(Choose(kHelp, 33078));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "指定したファイル拡張子に関連付けられたアプリケーションがありません。");
  // Both manuals answer one message for any failure.
  boxes_.clear();
  launchAnswer_ = kShellFileNotFound;
  ASSERT_TRUE(Choose(kHelp, 34800));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("グラフガイドを開くことができません"), std::string::npos);
  EXPECT_TRUE(launched_.back().endsWith(QStringLiteral("/Plotwell 7 のグラフガイドを開く.pdf")));
  // The tutorial is there only with its file; the update check runs once per choice and, with
  // no update server in our tables, says once that none is set.
  EXPECT_EQ(StateOf(kHelp, 33025).enabled, QFile::exists(QDir(CMainFrame::GetProgramFolder()).filePath("PWTut.chm")));
  boxes_.clear();
  ASSERT_TRUE(Choose(kHelp, 33080));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), pwresources::LoadStringResource(kStrNoUpdateServer).value_or("-"));
}

// The chart bar's library button drops down menu 327, its two commands with the images of
// bitmap 275.
TEST_F(FrameCommandsLive, TheLibraryButtonDropsDownItsMenuWithImages) {
  ASSERT_TRUE(StartWithSample());
  CFlatToolBar* chart = app_->GetFloatingBar(1);
  ASSERT_NE(chart, nullptr);
  QMenu* menu = chart->GetDropDownMenu(32837);
  ASSERT_NE(menu, nullptr);
  std::vector<UINT> ids;
  for (QAction* action : menu->actions()) {
    ids.push_back(pwmfc::CommandId(action));
    EXPECT_FALSE(action->icon().isNull()) << ids.back();
  }
  EXPECT_EQ(ids, (std::vector<UINT>{32931, 32837}));

  // Dropped down by a click on the button's arrow, the items take their names from their command
  // strings and their states from the frame.
  QToolBar* bar = chart->GetToolBar();
  QAction* libraryButton = nullptr;
  for (QAction* action : bar->actions())
    if (pwmfc::CommandId(action) == 32837) libraryButton = action;
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(libraryButton));
  ASSERT_NE(button, nullptr);
  QStringList texts;
  std::vector<bool> enabled;
  QTimer::singleShot(0, menu, [&] {
    for (QAction* action : menu->actions()) {
      texts << action->text();
      enabled.push_back(action->isEnabled());
    }
    menu->close();
  });
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
  Settle();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("新規ライブラリ(&N)..."), QStringLiteral("ライブラリを開く(&O)...")}));
  const QString chartMenu = QStringLiteral("グラフ"), library = QStringLiteral("ライブラリ");
  ASSERT_TRUE(StateOf(chartMenu, 32931, library).present);
  EXPECT_EQ(enabled, (std::vector<bool>{StateOf(chartMenu, 32931, library).enabled, StateOf(chartMenu, 32837, library).enabled}));
}

// Every help entry of the frame opens the user's guide of the program folder; without the file
// the message names it, bare.
TEST_F(FrameCommandsLive, HelpOpensTheUsersGuideOfTheProgramFolder) {
  ASSERT_TRUE(StartWithSample());
  struct FolderScope {
    QString before = CMainFrame::GetProgramFolder();
    ~FolderScope() { CMainFrame::SetProgramFolder_seam(before); }
  } scope;
  CMainFrame::SetProgramFolder_seam(dir_.path());
  const QString guide = dir_.filePath(QStringLiteral("Plotwell 7 のユーザーズガイドを開く.pdf"));
  boxes_.clear();
  ASSERT_TRUE(Choose(kHelp, 57667));
  EXPECT_TRUE(launched_.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "ファイル Plotwell 7 のユーザーズガイドを開く.pdf が見つかりません。");

  {
    QFile f(guide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  boxes_.clear();
  ASSERT_TRUE(Choose(kHelp, 57667));
  // The keys as a person presses them on the page.
  QWidget* page = QApplication::focusWidget() ? QApplication::focusWidget() : Main()->Window();
  page->activateWindow();
  page->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page->window(), pwtest::kLiveDeadlineMs));
  QTest::keyClick(page, Qt::Key_F1);
  WaitFor([&] { return launched_.size() >= 2; });
  Settle();
  EXPECT_EQ(launched_, (std::vector<QString>{guide, guide}));
  EXPECT_TRUE(boxes_.empty());

  // Shift+F1 asks for the next click's help; Escape leaves without any help opened.
  QTest::keyClick(page, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(WaitFor([] { return QWhatsThis::inWhatsThisMode(); }));
  Settle();
  QWhatsThis::leaveWhatsThisMode();
  EXPECT_EQ(launched_.size(), 2u);
}

// With nothing on the machine that opens PDF files, F1 and the Help menu say so and name the
// guide's path, where the person can open it some other way.
TEST_F(FrameCommandsLive, WithNoPdfViewerHelpSaysSoAndNamesTheGuide) {
  ASSERT_TRUE(StartWithSample());
  struct FolderScope {
    QString before = CMainFrame::GetProgramFolder();
    ~FolderScope() { CMainFrame::SetProgramFolder_seam(before); }
  } scope;
  CMainFrame::SetProgramFolder_seam(dir_.path());
  const QString guide = dir_.filePath(QStringLiteral("Plotwell 7 のユーザーズガイドを開く.pdf"));
  {
    QFile f(guide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  launchAnswer_ = kShellNoAssociation;
  const std::string expected =
      ("ユーザーズガイドを開くことができません。PDFファイルを表示するアプリケーションが見つかりません。\n\n"
       "ユーザーズガイドの場所 : " + guide).toStdString();
  boxes_.clear();
  ASSERT_TRUE(Choose(kHelp, 57667));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], expected);
  QWidget* page = QApplication::focusWidget() ? QApplication::focusWidget() : Main()->Window();
  page->activateWindow();
  page->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page->window(), pwtest::kLiveDeadlineMs));
  QTest::keyClick(page, Qt::Key_F1);
  ASSERT_TRUE(WaitFor([this] { return boxes_.size() >= 2; }));
  Settle();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1], expected);
  EXPECT_EQ(launched_, (std::vector<QString>{guide, guide}));
}

// A dropped chart document opens whatever the case of its extension; any other file beeps; of
// several files only the first is looked at.
TEST_F(FrameCommandsLive, DroppedFilesOpenOnlyChartDocumentsAndOnlyTheFirst) {
  ASSERT_TRUE(StartWithSample());
  const QString document = dir_.filePath(QStringLiteral("A.PW7"));
  const QString second = dir_.filePath(QStringLiteral("b.pw7"));
  ASSERT_TRUE(QFile::copy(dir_.filePath(QStringLiteral("sample.pw7")), document));
  ASSERT_TRUE(QFile::copy(dir_.filePath(QStringLiteral("sample.pw7")), second));
  const QString text = dir_.filePath(QStringLiteral("a.txt"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\t2\n");
  }
  const struct {
    const char* what;
    QStringList paths;
    int opened;
    size_t beeps;
  } cases[] = {{"a text file", {text}, 0, 1},
               {"a text file first", {text, document, second}, 0, 1},
               {"a document in capitals", {document, text}, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    beeps_.clear();
    const int before = Documents();
    Drop(c.paths);
    EXPECT_EQ(Documents(), before + c.opened);
    EXPECT_EQ(beeps_.size(), c.beeps);
  }
}

// Tiling with ten documents tiles them; with eleven it says there are too many and leaves the
// windows where they were.
TEST_F(FrameCommandsLive, TilingStopsAtTenDocuments) {
  ASSERT_TRUE(StartWithSample());
  QMdiArea* area = Main()->GetMdiArea();
  // 並べて表示 stacks two windows one above the other, 左右に並べて表示 puts them side by side.
  ASSERT_TRUE(OpenNewDocuments(2));
  const QSize space2 = area->viewport()->size();
  const struct {
    UINT id;
    QPoint second;
  } layouts[] = {{57651, QPoint(0, space2.height() / 2)}, {57652, QPoint(space2.width() / 2, 0)}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.id);
    ASSERT_TRUE(Choose(kWindow, l.id));
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(subs[1]->pos(), l.second);
  }
  ASSERT_TRUE(OpenNewDocuments(10));
  ASSERT_TRUE(Choose(kWindow, 57651));
  EXPECT_TRUE(boxes_.empty());
  const QRect space = area->viewport()->rect();
  for (QMdiSubWindow* sub : area->subWindowList()) {
    EXPECT_TRUE(space.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
    for (QMdiSubWindow* other : area->subWindowList())
      if (other != sub) {
        EXPECT_FALSE(sub->geometry().intersects(other->geometry()));
      }
  }
  ASSERT_TRUE(OpenNewDocuments(11));
  std::vector<QRect> before;
  for (QMdiSubWindow* sub : area->subWindowList()) before.push_back(sub->geometry());
  ASSERT_TRUE(Choose(kWindow, 57652));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "開いている文書が多すぎるため、指定されたコマンドを実行できません。");
  std::vector<QRect> after;
  for (QMdiSubWindow* sub : area->subWindowList()) after.push_back(sub->geometry());
  EXPECT_EQ(after, before);
}

// Tiled, a child with its data window shown keeps 66 % of its width and the data window takes
// the rest from one pixel further right; cascaded, the data windows step 22 pixels.
TEST_F(FrameCommandsLive, DataWindowsGoBesideTiledChildrenAndStepInACascade) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(OpenNewDocuments(2));
  for (int i = 0; i < 2; ++i) {
    // The document bar's data button.
    if (!FrameOf(i)->IsDataShown()) pwmessages::SendMessage(FrameOf(i)->m_hWnd, WM_COMMAND, kCommandToggleData, 0);
    ASSERT_TRUE(WaitFor([&] { return FrameOf(i)->IsDataShown(); }));
    Settle();
  }
  QMdiArea* area = Main()->GetMdiArea();
  ASSERT_TRUE(Choose(kWindow, 57652));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    QMdiSubWindow* sub = FrameOf(i)->GetSubWindow();
    const int tileWidth = area->viewport()->width() / 2;
    EXPECT_EQ(sub->width(), int(tileWidth * 0.66));
    const RECT data = DataRect(FrameOf(i));
    const QPoint expected = area->viewport()->mapToGlobal(QPoint(sub->x() + sub->width() + 1, sub->y()));
    EXPECT_EQ(data.left, expected.x());
    EXPECT_EQ(data.top, expected.y());
    EXPECT_EQ(data.bottom - data.top, sub->height());
    EXPECT_EQ(data.right - data.left, tileWidth - sub->width() - 1);
  }
  ASSERT_TRUE(Choose(kWindow, 57650));
  const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
  std::vector<RECT> rects;
  QRect first;
  for (QMdiSubWindow* sub : order)
    for (int i = 0; i < 2; ++i)
      if (FrameOf(i)->GetSubWindow() == sub) {
        if (rects.empty()) first = QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        rects.push_back(DataRect(FrameOf(i)));
      }
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].left, first.left() + 22);
  EXPECT_EQ(rects[0].top, first.top() + 22);
  EXPECT_EQ(rects[1].left, rects[0].left + 22);
  EXPECT_EQ(rects[1].top, rects[0].top + 22);
}

// A command reaches the text target's window first, which takes it from the active window; the
// status bar's toggle never goes there.
TEST_F(FrameCommandsLive, CommandsGoToTheTextTargetFirstButNeverTheStatusBarToggle) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(OpenNewDocuments(2));
  CChildFrame* target = FrameOf(0);
  ASSERT_NE(static_cast<CMDIChildWnd*>(target), Main()->MDIGetActive());
  std::vector<UINT> heard;
  pwmessages::WindowProc original = pwmessages::SetWindowProc(target->m_hWnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) heard.push_back(LOWORD(w));
    return original(h, m, w, l);
  });
  Main()->SetTextTarget(target);
  auto* targetView = dynamic_cast<CPWView*>(target->CFrameWnd::GetActiveView());
  auto* activeView = dynamic_cast<CPWView*>(FrameOf(1)->CFrameWnd::GetActiveView());
  ASSERT_TRUE(targetView && activeView);
  const double activeZoom = activeView->GetCurrentZoom();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), 32936, QStringLiteral("ズーム")));
  EXPECT_NEAR(targetView->GetCurrentZoom(), 0.33, 1e-9) << "the target's view zoomed";
  EXPECT_DOUBLE_EQ(activeView->GetCurrentZoom(), activeZoom);
  heard.clear();
  CStatusBar* status = Main()->GetStatusBar();
  const BOOL shown = status->IsWindowVisible();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), 32847));
  EXPECT_NE(status->IsWindowVisible(), shown);
  Main()->OnCommand(59393, 0);
  EXPECT_TRUE(std::find(heard.begin(), heard.end(), 59393u) == heard.end());
  pwmessages::SetWindowProc(target->m_hWnd, original);
  Main()->SetTextTarget(nullptr);
}

// The preferences stay available while only the lowest byte of the lock mask is set; with the
// third byte and the start-up dialog's bit as well they are grey.
TEST_F(FrameCommandsLive, PreferencesGreyOnlyWithTheStartupLocks) {
  ASSERT_TRUE(StartWithSample());
  const uint32_t before = GetDisabledUIFeatures();
  UnlockCommands(0xFFFFFFFFu);
  const struct {
    uint32_t mask;
    bool enabled;
  } cases[] = {{0x000000FFu, true}, {0x00FF00FFu, true}, {0x10FF0000u, true}, {0x10FF00FFu, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    LockCommands(c.mask);
    EXPECT_EQ(StateOf(kEdit, 32918).enabled, c.enabled);
    UnlockCommands(0xFFFFFFFFu);
  }
  LockCommands(before);
}

// 表示 › レイアウト shows the layout window when hidden and hides it when shown, ticked while it
// shows; a window off the desktop comes back centred.
TEST_F(FrameCommandsLive, TheLayoutItemTogglesTheLayoutWindow) {
  ASSERT_TRUE(StartWithSample());
  const QString view = QStringLiteral("表示");
  EXPECT_FALSE(StateOf(view, 33050).checked);
  // The first choice makes the layout window of the blank layout document and shows it.
  ASSERT_TRUE(Choose(view, 33050));
  CLayoutWindow* made = GetLayoutWindow();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Widget()->isVisible());
  EXPECT_TRUE(StateOf(view, 33050).checked);
  ASSERT_TRUE(Choose(view, 33050));
  EXPECT_FALSE(made->Widget()->isVisible());
  // A window left off every screen comes back onto one when shown.
  made->Widget()->resize(200, 150);
  made->Widget()->move(-5000, -5000);
  ASSERT_TRUE(Choose(view, 33050));
  EXPECT_TRUE(made->Widget()->isVisible());
  EXPECT_TRUE(made->Widget()->screen()->virtualGeometry().contains(made->Widget()->frameGeometry()));
  EXPECT_TRUE(StateOf(view, 33050).checked);
  ASSERT_TRUE(Choose(view, 33050));
  EXPECT_FALSE(made->Widget()->isVisible());
  EXPECT_EQ(GetLayoutWindow(), made);
}

// An action of no consequence with a name, for the tips.
class NamedAction : public CPWAction {
 public:
  using CPWAction::CPWAction;
  QString GetMenuText() const override { return QStringLiteral("移動"); }
  void Undo() override {}
  void Redo() override {}
};

// The undo and redo tips: with an action its name follows the tip; without one the undo
// manager's text replaces it; the tip is cut to 79 characters.
TEST_F(FrameCommandsLive, TheUndoAndRedoTipsNameTheAction) {
  ASSERT_TRUE(StartWithSample());
  const ActionFactory previous = SetActionFactory(kActionKindCanvas, [](intptr_t key, const CPWActionParams& p) {
    return std::unique_ptr<CPWAction>(std::make_unique<NamedAction>(key, p));
  });
  EXPECT_EQ(Main()->CompleteUndoTip(57644, QStringLiteral("やり直し")), QStringLiteral("繰り返せません"));
  CPWActionParams params;
  params.nameId = 40001;
  ASSERT_TRUE(doc_->CreateUndoAction(params));
  EXPECT_EQ(Main()->CompleteUndoTip(57643, QStringLiteral("元に戻す")), QStringLiteral("元に戻す 移動"));
  EXPECT_EQ(Main()->CompleteUndoTip(57644, QStringLiteral("やり直し")), QStringLiteral("繰り返せません"));
  doc_->Undo(1);
  EXPECT_EQ(Main()->CompleteUndoTip(57644, QStringLiteral("やり直し")), QStringLiteral("やり直し 移動"));
  EXPECT_EQ(Main()->CompleteUndoTip(57644, QString(100, u'x')).size(), 79);
  EXPECT_EQ(Main()->CompleteUndoTip(57634, QStringLiteral("コピー")), QStringLiteral("コピー")) << "not an undo tip";
  // The undo button of the standard bar shows the completed tip.
  QToolButton* undo = nullptr;
  for (QToolBar* bar : Main()->Window()->findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (pwmfc::CommandId(action) == 57643 && bar->widgetForAction(action))
        undo = qobject_cast<QToolButton*>(bar->widgetForAction(action));
  ASSERT_NE(undo, nullptr);
  doc_->CreateUndoAction(params);
  QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), undo->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(undo, &help);
  EXPECT_TRUE(QToolTip::text().endsWith(QStringLiteral(" 移動"))) << QToolTip::text().toStdString();
  QToolTip::hideText();
  SetActionFactory(kActionKindCanvas, previous);
}

// The preferences sheet of 編集 › 基本設定, worked while it runs.
class PreferencesLive : public FrameCommandsLive {
 protected:
  void SetUp() override {
    FrameCommandsLive::SetUp();
    oldWatcher_ = SetUserGuideOpener([this](int topic) { topics_.push_back(topic); });
  }
  void TearDown() override {
    SetUserGuideOpener(oldWatcher_);
    FrameCommandsLive::TearDown();
  }
  void RunSheet(const std::function<void(CPrefSheet*)>& work) {
    modal_ = [work](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
      work(static_cast<CPrefSheet*>(r.dialog));
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, 32918));
    modal_ = nullptr;
  }
  static void ClickTab(CPrefSheet* sheet, int index) {
    QTest::mouseClick(sheet->GetTabStrip()->TabButton(index), Qt::LeftButton);
  }
  static QString ActiveCaption(CPrefSheet* sheet) {
    return sheet->GetTabControl()->tabText(sheet->GetTabControl()->currentIndex());
  }
  static int LastPanel() { return pwprofile::GetProfileInt("Preferences", "Last Panel", -1); }

  std::vector<int> topics_;
  std::function<void(int)> oldWatcher_;
};

// The first opening shows 全般; OK on ライブラリ stores 4 and the next opening starts there; Cancel
// stores nothing; F1 asks the user's guide for the active page's template.
TEST_F(PreferencesLive, TheSheetRemembersThePageClosedWithOkAndHelpsPerPage) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_EQ(LastPanel(), -1);
  QStringList tabs;
  QString first;
  RunSheet([&](CPrefSheet* sheet) {
    for (int i = 0; i < sheet->GetTabControl()->count(); ++i) tabs << sheet->GetTabControl()->tabText(i);
    first = ActiveCaption(sheet);
    ClickTab(sheet, 4);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(tabs, (QStringList{"全般", "グラフ", " データ ", "プロファイル", "ライブラリ", "描画ツールボックス", "アップデート"}));
  EXPECT_EQ(first, QStringLiteral("全般"));
  EXPECT_EQ(LastPanel(), 4);

  QString reopened;
  RunSheet([&](CPrefSheet* sheet) {
    reopened = ActiveCaption(sheet);
    ClickTab(sheet, 1);
    QTest::keyClick(sheet->GetSafeWidget(), Qt::Key_F1);
    ClickTab(sheet, 6);
    QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(reopened, QStringLiteral("ライブラリ"));
  EXPECT_EQ(topics_, std::vector<int>{4179});
  EXPECT_EQ(LastPanel(), 4) << "Cancel stores nothing";
}

// The tabs do not fit in one row: they wrap into rows, every tab whole, the selected tab's row
// next to the page.
TEST_F(PreferencesLive, TheTabsWrapIntoRowsWithNoneCutOff) {
  ASSERT_TRUE(StartWithSample());
  int rows = 0;
  bool whole = true, besidePage = false;
  RunSheet([&](CPrefSheet* sheet) {
    StackedTabStrip* strip = sheet->GetTabStrip();
    rows = strip->RowCount();
    for (int i = 0; i < 7; ++i) {
      QToolButton* b = strip->TabButton(i);
      whole = whole && b->isVisible() && strip->rect().contains(b->geometry()) &&
              b->width() >= b->fontMetrics().horizontalAdvance(b->text());
    }
    ClickTab(sheet, 5);
    besidePage = strip->TabButton(5)->geometry().bottom() == strip->height() - 1;
  });
  EXPECT_GE(rows, 2);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(besidePage);
}

}  // namespace
