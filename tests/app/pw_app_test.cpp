// The application object's commands and services: the command locks, the unit conversion, office
// documents by class id, and the recent-file list with its menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/command_locks.h"
#include "document/pw_doc_template.h"
#include "platform/input/input.h"
#include "platform/mfc/document.h"
#include "platform/profile/classes_root.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "platform/locale/locale.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/profile/profile.h"

namespace {

// An application whose documents never open, counting the tries.
class TestApp : public CPWApp {
 public:
  CDocument* OpenDocumentFile(const QString& path) override {
    tried.push_back(path);
    return nullptr;
  }
  std::vector<QString> tried;
};

struct UpdateState : CCmdUI {
  std::optional<bool> enabled;
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = TRUE;
  }
};

std::optional<bool> EnabledFor(CCmdTarget& target, UINT id) {
  UpdateState state;
  state.m_nID = id;
  state.DoUpdate(&target, TRUE);
  return state.enabled;
}

TEST(CommandLocks, MaskDecidesNewAndOpen) {
  TestApp app;
  struct Case {
    uint32_t mask;
    bool embedded, newEnabled, openEnabled;
  } cases[] = {
      {0, false, true, true},
      {0x01, false, true, false},
      {0xFF, false, true, false},
      {0x10000000, false, true, true},
      {0x10000080, false, false, false},
      {0xFFFFFFFF, false, false, false},
      {0x0000FF00, false, true, true},
      {0, true, false, false},
  };
  for (const Case& c : cases) {
    UnlockCommands(0xFFFFFFFF);
    EXPECT_EQ(LockCommands(c.mask), c.mask);
    app.m_bEmbedded = c.embedded;
    EXPECT_EQ(EnabledFor(app, ID_FILE_NEW), c.newEnabled) << std::hex << c.mask;
    EXPECT_EQ(EnabledFor(app, ID_FILE_OPEN), c.openEnabled) << std::hex << c.mask;
  }
  UnlockCommands(0xFFFFFFFF);
  EXPECT_EQ(LockCommands(0x10), 0x10u);
  EXPECT_EQ(LockCommands(0x1000), 0x1010u);
  UnlockCommands(0x10);
  EXPECT_EQ(GetDisabledUIFeatures(), 0x1000u);
  UnlockCommands(0xFFFFFFFF);

  EXPECT_TRUE(SetToolsEnabled(TRUE));
  EXPECT_TRUE(AreToolsEnabled());
  EXPECT_FALSE(SetToolsEnabled(FALSE));
  EXPECT_FALSE(AreToolsEnabled());
}

TEST(ApplicationCommands, LanguageLimitedCommandFollowsTheUsersLanguage) {
  pwlocale::SetUserDefaultLCID(0x0411);  // Japanese: primary language 17, in the list
  {
    TestApp app;
    EXPECT_EQ(EnabledFor(app, ID_PW_LANGUAGE_LIMITED), false);
    // Worked out once: a later change of language does not reach this run.
    pwlocale::SetUserDefaultLCID(0x0409);
    EXPECT_EQ(EnabledFor(app, ID_PW_LANGUAGE_LIMITED), false);
  }
  TestApp english;
  EXPECT_EQ(EnabledFor(english, ID_PW_LANGUAGE_LIMITED), true);
  pwlocale::SetUserDefaultLCID(0);
}

TEST(ApplicationServices, ConvertFromThousandths) {
  EXPECT_DOUBLE_EQ(CPWApp::ConvertFromThousandths(1000, 0), 1.0);
  EXPECT_NEAR(CPWApp::ConvertFromThousandths(1000, 1), 2.5398925, 1e-7);
  EXPECT_DOUBLE_EQ(CPWApp::ConvertFromThousandths(1000, 2), 72.0);
  EXPECT_DOUBLE_EQ(CPWApp::ConvertFromThousandths(1000, 3), 6.0);
  EXPECT_NEAR(CPWApp::ConvertFromThousandths(1000, 4), 5.6306705, 1e-7);
  EXPECT_EQ(CPWApp::ConvertFromThousandths(1000, 5), 0.0);
  EXPECT_EQ(CPWApp::ConvertFromThousandths(1000, -1), 0.0);
  // No rounding: a thousandth of an inch in points.
  EXPECT_DOUBLE_EQ(CPWApp::ConvertFromThousandths(1, 2), 0.072);
}

// Through internal units, by each unit's divisor; 8.5 inches of paper in each unit.
TEST(ApplicationServices, ThousandthsToUnits) {
  struct Case {
    int units;
    double expected;
  };
  const Case cases[] = {{0, 8.5}, {1, 8500 * 18.432 / 7257}, {2, 612.0}, {3, 51.0}, {4, 8500 * 18.432 / 3273.5}, {5, 0},
                        {-1, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CPWApp::ThousandthsToUnits(8500, c.units), c.expected) << c.units;
}

TEST(ApplicationServices, OfficeDocumentKinds) {
  struct Case {
    const char* id;
    int kind;
  } cases[] = {
      {"{00020906-0000-0000-C000-000000000046}", 1},
      {"{00020820-0000-0000-c000-000000000046}", 2},
      {"{64818D10-4F9B-11CF-86EA-00AA00B929E8}", 3},
      {"{00020907-0000-0000-C000-000000000046}", 0},
      {"{00000000-0000-0000-0000-000000000000}", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OfficeDocumentKind(QUuid(c.id)).Kind(), c.kind) << c.id;
}

// A File menu as the main frame makes it: Open, the first recent file, the separator, Exit.
struct FileMenu {
  QMenuBar bar;
  QMenu* file = bar.addMenu("ファイル(&F)");
  FileMenu() {
    file->addAction(pwmfc::CommandAction(ID_FILE_OPEN));
    pwmfc::CommandAction(ID_FILE_MRU_FILE1)->setText("最近使ったファイル");
    file->addAction(pwmfc::CommandAction(ID_FILE_MRU_FILE1));
    file->addSeparator();
    file->addAction(pwmfc::CommandAction(ID_APP_EXIT));
  }
  // The texts of the items between Open and the separator.
  QStringList RecentItems() const {
    QStringList texts;
    const QList<QAction*> items = file->actions();
    for (int i = 1; i < items.size() && !items[i]->isSeparator(); ++i) texts << items[i]->text();
    return texts;
  }
};

void SeedRecentFiles(int count) {
  pwprofile::DeleteProfileSection("Recent File List");
  for (int i = 1; i <= count; ++i)
    pwprofile::WriteProfileString("Recent File List", QString("File%1").arg(i),
                                  QString("/docs/chart%1.pw7").arg(i));
}

TEST(RecentFiles, MenuIsRebuiltAsTheFileMenuShows) {
  SeedRecentFiles(3);
  TestApp app;
  CMDIFrameWnd main;
  app.m_pMainWnd = &main;
  app.LoadStdProfileSettings(5);
  FileMenu menu;
  pwmfc::ConnectMenuUpdates(menu.file, &main);
  Q_EMIT menu.file->aboutToShow();
  EXPECT_EQ(menu.RecentItems(), (QStringList{"&1 /docs/chart1.pw7", "&2 /docs/chart2.pw7",
                                             "&3 /docs/chart3.pw7"}));
  EXPECT_TRUE(pwmfc::CommandAction(ID_FILE_MRU_FILE1 + 2)->isEnabled());
  EXPECT_TRUE(pwmfc::CommandAction(ID_FILE_OPEN)->isEnabled());

  // Opening a recent file that is gone removes its entry.
  pwmfc::CommandAction(ID_FILE_MRU_FILE1 + 1)->trigger();
  EXPECT_EQ(app.tried, std::vector<QString>{"/docs/chart2.pw7"});
  Q_EMIT menu.file->aboutToShow();
  EXPECT_EQ(menu.RecentItems(), (QStringList{"&1 /docs/chart1.pw7", "&2 /docs/chart3.pw7"}));

  // The list goes back to the profile.
  app.SaveStdProfileSettings();
  EXPECT_EQ(pwprofile::ProfileEntries("Recent File List"), (QStringList{"File1", "File2"}));
  EXPECT_EQ(pwprofile::GetProfileString("Recent File List", "File2"), "/docs/chart3.pw7");
}

TEST(RecentFiles, EmptyListShowsTheOriginalItemDisabled) {
  SeedRecentFiles(0);
  TestApp app;
  CMDIFrameWnd main;
  app.m_pMainWnd = &main;
  app.LoadStdProfileSettings(4);
  FileMenu menu;
  pwmfc::UpdateMenuCommands(menu.file, &main);
  EXPECT_EQ(menu.RecentItems(), QStringList{"最近使ったファイル"});
  EXPECT_FALSE(pwmfc::CommandAction(ID_FILE_MRU_FILE1)->isEnabled());
}

TEST(RecentFiles, LoweringAndRaisingTheCount) {
  SeedRecentFiles(5);
  TestApp app;
  CMDIFrameWnd main;
  app.m_pMainWnd = &main;
  app.LoadStdProfileSettings(5);
  FileMenu menu;
  app.SetMainMenuBar(&menu.bar);
  pwmfc::ConnectMenuUpdates(menu.file, &main);
  Q_EMIT menu.file->aboutToShow();
  ASSERT_EQ(menu.RecentItems().size(), 5);

  // Lowered: the items go at once, the separator stays.
  app.SetRecentFileCount(2);
  EXPECT_EQ(menu.RecentItems(), (QStringList{"&1 /docs/chart1.pw7", "&2 /docs/chart2.pw7"}));
  EXPECT_TRUE(menu.file->actions()[3]->isSeparator());
  ASSERT_TRUE(app.m_pRecentFileList);
  EXPECT_EQ(app.m_pRecentFileList->GetSize(), 2);

  // Raised again: the two names stay and no empty items appear.
  app.SetRecentFileCount(5);
  EXPECT_EQ(app.m_pRecentFileList->GetSize(), 5);
  Q_EMIT menu.file->aboutToShow();
  EXPECT_EQ(menu.RecentItems(), (QStringList{"&1 /docs/chart1.pw7", "&2 /docs/chart2.pw7"}));

  // None: the list goes and only the separator is left before Exit.
  app.SetRecentFileCount(0);
  EXPECT_FALSE(app.m_pRecentFileList);
  EXPECT_TRUE(menu.RecentItems().isEmpty());
  EXPECT_EQ(menu.file->actions().size(), 3);
}

TEST(RecentFiles, DisplayNamesAreShortened) {
  EXPECT_EQ(AbbreviateFileName("/a/b.pw7", 30), "/a/b.pw7");
  const QString longPath = "/home/user/documents/charts/2026/quarterly/sales.pw7";
  const QString shortName = AbbreviateFileName(longPath, 30);
  EXPECT_LE(shortName.size(), 30);
  EXPECT_TRUE(shortName.endsWith("/sales.pw7")) << shortName.toStdString();
  EXPECT_TRUE(shortName.startsWith("/home/...")) << shortName.toStdString();
  // The name is kept whole even when it alone is too long.
  EXPECT_EQ(AbbreviateFileName("/x/" + QString(40, 'n') + ".pw7", 30), QString(40, 'n') + ".pw7");
}

// A template that records how File New asked it and answers as told.
class RecordingTemplate : public CPWDocTemplate {
 public:
  BOOL NewFromDocumentTemplate(BOOL plain) override {
    asked.push_back(plain != FALSE);
    return answer;
  }
  std::vector<bool> asked;
  BOOL answer = TRUE;
};

// A manager that records the plain new document and the open type of each open.
class RecordingManager : public CDocManagerEx {
 public:
  void OnFileNew() override { ++plainNew; }
  CDocument* OpenDocumentFile(const QString& path) override {
    opens.push_back({path, m_nOpenType});
    return nullptr;
  }
  int plainNew = 0;
  std::vector<std::pair<QString, int>> opens;
};

// A view that notes the end of background editing.
class BackgroundView : public CView {
 public:
  int ended = 0;
  void OnEndBackground() { ++ended; }

 protected:
  const CommandMap* GetCommandMap() const override {
    static const CommandMap map = [] {
      CommandMap m;
      m.OnCommand(ID_PW_END_BACKGROUND_EDIT, &BackgroundView::OnEndBackground);
      return m;
    }();
    return &map;
  }
};

TEST(ApplicationCommands, NewPassesTheShiftStateToTheTemplate) {
  pwinput::ScriptedInputSource keys;
  pwinput::InstallSource(&keys);
  CPWApp app;
  RecordingManager manager;
  auto* main = new RecordingTemplate;
  manager.AddDocTemplate(main);
  app.m_pMainDocTemplate = main;
  CMDIFrameWnd frame;
  CMDIChildWnd child(&frame);
  BackgroundView view;
  child.SetActiveView(&view);
  frame.MDIActivate(&child);
  app.m_pMainWnd = &frame;

  frame.OnCommand(ID_FILE_NEW, 0);
  keys.Press(VK_SHIFT);
  frame.OnCommand(ID_FILE_NEW, 0);
  EXPECT_EQ(main->asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(view.ended, 2);  // the active child's view leaves background editing first
  EXPECT_EQ(manager.plainNew, 0);

  // A template that makes nothing leaves it to the class library's plain new document.
  main->answer = FALSE;
  frame.OnCommand(ID_FILE_NEW, 0);
  EXPECT_EQ(manager.plainNew, 1);

  // Embedded, New does nothing.
  app.m_bEmbedded = TRUE;
  frame.OnCommand(ID_FILE_NEW, 0);
  EXPECT_EQ(main->asked.size(), 3u);
  pwinput::InstallSource(nullptr);
}

TEST(ApplicationCommands, PrintSetupAsksThePageDialog) {
  CPWApp app;
  CMDIFrameWnd frame;
  app.m_pMainWnd = &frame;
  pwui::RecordingSink sink;
  EXPECT_TRUE(frame.OnCommand(ID_FILE_PRINT_SETUP, 0));
  ASSERT_EQ(sink.modals.size(), 1u);
  EXPECT_EQ(sink.modals[0].name, "CPrintDialog");
  // Cancelled: the page stays as it was.
  EXPECT_FALSE(app.m_pageLayout.isValid());
  // About and help are handled (their windows come later).
  EXPECT_TRUE(frame.OnCommand(ID_APP_ABOUT, 0));
  EXPECT_TRUE(frame.OnCommand(ID_HELP, 0));
}

TEST(ApplicationCommands, RecentFilesOpenWithTheirOwnOpenType) {
  SeedRecentFiles(2);
  CPWApp app;
  RecordingManager manager;
  CMDIFrameWnd frame;
  app.m_pMainWnd = &frame;
  app.LoadStdProfileSettings(4);
  EXPECT_TRUE(frame.OnCommand(ID_FILE_MRU_FILE1 + 1, 0));
  ASSERT_EQ(manager.opens.size(), 1u);
  EXPECT_EQ(manager.opens[0], (std::pair<QString, int>{"/docs/chart2.pw7", 6}));
  // Not opened: the entry is gone.
  EXPECT_EQ(app.m_pRecentFileList->operator[](1), QString());
}

TEST(ApplicationServices, CountDocumentsOfTheMainTemplate) {
  CPWApp app;
  EXPECT_EQ(app.CountDocuments(), 0);
  RecordingTemplate main;
  app.m_pMainDocTemplate = &main;
  CDocument a, b;
  main.AddDocument(&a);
  main.AddDocument(&b);
  EXPECT_EQ(app.CountDocuments(), 2);
  main.RemoveDocument(&b);
  EXPECT_EQ(app.CountDocuments(), 1);
  main.RemoveDocument(&a);
}

TEST(ApplicationServices, ReadRegistryStringFromTheClassesRoot) {
  pwprofile::SetClassesRootString("PW7.Document\\shell\\open\\command", "pw7 \"%1\"");
  pwprofile::SetClassesRootString("PW7.Document", "named", "FriendlyTypeName");
  QString value;
  EXPECT_TRUE(CPWApp::ReadRegistryString(RegistryRoot::ClassesRoot, "PW7.Document\\shell\\open\\command", value));
  EXPECT_EQ(value, "pw7 \"%1\"");
  value = "FriendlyTypeName";
  EXPECT_TRUE(CPWApp::ReadRegistryString(RegistryRoot::ClassesRoot, "PW7.Document", value));
  EXPECT_EQ(value, "named");
  // Missing keys, values and other roots leave the value as it was.
  value = "kept";
  EXPECT_FALSE(CPWApp::ReadRegistryString(RegistryRoot::ClassesRoot, "PW7.Missing", value));
  EXPECT_FALSE(CPWApp::ReadRegistryString(RegistryRoot::Other, "PW7.Document", value));
  EXPECT_EQ(value, "kept");
  // A long value is cut to 999 bytes without splitting a character.
  pwprofile::SetClassesRootString("PW7.Long", QString(400, QChar(0x6587)));
  value.clear();
  EXPECT_TRUE(CPWApp::ReadRegistryString(RegistryRoot::ClassesRoot, "PW7.Long", value));
  EXPECT_EQ(value, QString(333, QChar(0x6587)));
}

}  // namespace
