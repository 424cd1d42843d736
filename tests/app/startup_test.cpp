// Start-up and exit of the application object: the steps in order, the start-up failures and
// their messages, the command line, the recent-file count, the main window's placement, the
// hand-over of a later start's file, exceptions that leave a handler, and the teardown.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMargins>
#include <QMdiArea>
#include <QWindow>

#include "chart/series_fill.h"
#include "app/child_frame.h"
#include "app/command_line.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "app/single_instance.h"
#include "core/core_startup.h"
#include "objects/core_init.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "core/document_bridge.h"
#include "document/doc_windows.h"
#include "exchange/app_progress_window.h"
#include "output/progress_window_maker.h"
#include "platform/messages/queue.h"
#include "platform/mfc/doc_template.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/support/sample_document.h"
#include "tests/support/test_support.h"

namespace {

// Calls the application object's InitInstance and ExitInstance directly and checks what a start
// leaves behind, with failures forced through the overrides of TestApp. StartupTest collects the
// debug log and the message boxes, and Steps() cuts the log down to the start's steps, so a test
// can check their order or the last one reached. The command line and window placement parsers are
// tested without a program. The hand-over tests fork a process that plays the other instance over
// a unix socket. The core's variables belong to the process, so one application exits before the
// next one starts.
constexpr UINT kThrowingCommand = 40999;
// Answered by TestApp with a user exception, the kind that stands for a cancel and shows no box.
constexpr UINT kCancelledCommand = 40998;

// The real application object with switches that make one step of the start fail. Font loading is
// counted instead of done, and forwarded command lines are kept instead of acted on.
class TestApp : public CPWApp {
 public:
  // When set, StartCore returns this value and the real core start is not run; when empty, the
  // real one runs.
  std::optional<PWStatus> coreStatus;
  bool toolboxFails = false;
  bool frameCancelled = false;
  int fontStarts = 0;
  std::vector<QString> forwarded;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override {
    // Thrown for CN_COMMAND alone, so other notifications for the same id, such as update queries,
    // still reach CPWApp.
    if (nCode == CN_COMMAND && nID == kThrowingCommand) throw std::runtime_error("disk on fire");
    if (nCode == CN_COMMAND && nID == kCancelledCommand) AfxThrowUserException();
    return CPWApp::OnCmdMsg(nID, nCode, pExtra, info);
  }
  // CPWApp's handler is not called, so a forwarded line opens nothing here.
  void OnForwardedCommandLine(const QString& line) override { forwarded.push_back(line); }

 protected:
  int32_t StartToolbox() override {
    // Thrown before the base is called, so a failing toolbox start has done none of its work.
    if (toolboxFails) AfxThrowUserException();
    return CPWApp::StartToolbox();
  }
  PWStatus StartCore() override { return coreStatus ? *coreStatus : CPWApp::StartCore(); }
  CMainFrame* MakeMainFrame() override {
    if (frameCancelled) AfxThrowUserException();
    return CPWApp::MakeMainFrame();
  }
  // The base is not called: the test sees that loading was asked for, without the loading itself.
  void StartFontLoading() override { ++fontStarts; }
};

// A missing string comes back empty, so two missing texts would compare equal; the tests that rely
// on a text also check that it has content.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// Raised for each test, so that no test finds the socket of one before it.
int gNameCounter = 0;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this fixture's address, so TearDown has to take it out before the fixture
    // goes.
    pwcore::SetDebugLogSink([this](const char* text) { log_.emplace_back(text); });
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    // The instance name is a file path, such as PW7-test-1 under the temporary folder for the
    // first test; the hand-over tests bind their sockets at it.
    name_ = pwtest::TempRoot() + QStringLiteral("/PW7-test-%1").arg(++gNameCounter);
    // Made but not started, so a test can set the switches or the command line before
    // InitInstance.
    app_ = std::make_unique<TestApp>();
    app_->SetInstanceName(name_);
  }
  void TearDown() override {
    // Non-null variables mean the core is still up; after a test that exited by itself they are
    // null and the exit is not run twice. A test that resets app_ must therefore leave them null.
    if (GetPWVars()) app_->ExitInstance();
    app_.reset();
    // Taken out after the application is gone, so lines logged by the exit still have somewhere to
    // go.
    pwcore::SetDebugLogSink(nullptr);
    pwui::SetMessageBoxHook(oldBoxHook_);
    // start_ undoes the rest of what the start left.
  }

  // The start-up lines of the log without their common beginning ("" for the first).
  std::vector<std::string> Steps() const {
    static const std::string kFirst = "CPWApp::InitInstance()\n";
    static const std::string kPrefix = "CPWApp::InitInstance() : ";
    std::vector<std::string> steps;
    // Takes the text between the prefix and the line's end: "CPWApp::InitInstance() :
    // succeeded.\n" becomes "succeeded.". Lines of other functions are skipped, and the opening
    // line, which lacks the colon, becomes an empty entry.
    for (const std::string& line : log_) {
      if (line == kFirst) steps.emplace_back();
      else if (line.rfind(kPrefix, 0) == 0)
        steps.push_back(line.substr(kPrefix.size(), line.size() - kPrefix.size() - 1));
    }
    return steps;
  }

  // Declared first and so destroyed last, after the application and the collected log.
  pwtest::ProgramStartScope start_;
  std::unique_ptr<TestApp> app_;
  QString name_;
  // Grows over all the starts of a test; a loop over several starts clears it when it checks the
  // steps of each.
  std::vector<std::string> log_;
  std::vector<pwui::MessageBoxRequest> boxes_;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(StartupTest, AStartRunsItsStepsInOrderAndShowsTheMainWindow) {
  // Set to 0 first, so that the 1 found afterwards must come from the start.
  SetSeriesFillPreference(0);
  ASSERT_TRUE(app_->InitInstance());
  // The program's preferences tell series apart by colour alone: new charts fill them solidly.
  EXPECT_EQ(GetSeriesFillPreference(), 1);
  // The preference belongs to the process and would otherwise reach the tests that follow.
  SetSeriesFillPreference(0);
  // The whole list is compared, so a step added to, dropped from or moved within InitInstance has
  // to be changed here too.
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "", "No OLE library to start.", "CPWQTML::Initialize succeeded.",
                         "CPWQTML::PWCoreInit succeeded.", "m_pDocManager created.",
                         "m_pMainDocTemplate created.", "AddLayoutDocTemplates succeeded.",
                         "No splash window made.", "pMainFrame->LoadFrame succeeded.",
                         "Registering stuff worked.", "AdjustLytDocRegSettings succeeded.",
                         "Disabled all UI features.", "Progress window created.",
                         "Background worker thread for fonts started.",
                         "After GetProfileInt for bShowStartupDialog.",
                         "bShowStartupDialog = True.", "Not doing ProcessShellCommand.",
                         "Before ShowWindow.", "Before UpdateWindow.", "Past previous error.",
                         "MainWindow updated and shown.", "succeeded."}));
  EXPECT_TRUE(boxes_.empty());
  CMainFrame* frame = app_->GetMainFrame();
  // Asserted because the checks below read through the frame.
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(app_->m_pMainWnd, frame);
  EXPECT_EQ(frame->Window()->windowTitle(), QStringLiteral("Plotwell 7"));
  EXPECT_TRUE(frame->Window()->isVisible());
  EXPECT_EQ(pwmessages::MainFrameWindow(), frame->m_hWnd);
  EXPECT_EQ(DocShell().mainWindow(), frame->m_hWnd);
  // Made hidden, and the one the data exchange gets.
  ASSERT_NE(app_->GetProgressWindow(), nullptr);
  EXPECT_FALSE(app_->GetProgressWindow()->shown());
  EXPECT_EQ(GetAppProgressWindow(), app_->GetProgressWindow());
  // Every command waits for the fonts, which are being loaded.
  EXPECT_EQ(GetDisabledUIFeatures(), 0xFFFFFFFFu);
  // Asked for once. As TestApp loads nothing, no finished loading can lift the disabled state
  // checked above.
  EXPECT_EQ(app_->fontStarts, 1);
  // No file was named: the start-up dialog is asked for, no document made.
  MSG msg{};
  // The request is found as a posted message, so the dialog has not run yet; PM_REMOVE takes it
  // out, and no later turn of the loop opens it.
  EXPECT_TRUE(pwmessages::PeekMessage(&msg, frame->m_hWnd, PWM_STARTUPDIALOG, PWM_STARTUPDIALOG,
                                      PM_REMOVE));
  EXPECT_EQ(app_->CountDocuments(), 0);
  ASSERT_NE(app_->GetSingleInstance(), nullptr);
  EXPECT_TRUE(app_->GetSingleInstance()->IsListening());
  // False tells the loop that no idle work is left.
  EXPECT_FALSE(app_->OnIdle(0));
}

TEST_F(StartupTest, FailedStartsShowTheirMessageAndEnd) {
  // One forced failure for each row, with the message it must show and the last step it must log.
  // In the first row the toolbox fails before the core is reached, so its status plays no part.
  struct Case {
    bool toolboxFails;
    PWStatus status;
    int stringId;
    const char* lastStep;
  } cases[] = {
      {true, kStatusOK, 3861, "CPWQTML::Initialize failed."},
      {false, kStatusCoreInitUserException, 3861, "CPWQTML::PWCoreInit failed."},
      {false, kStatusCoreInitMemory, 3862, "CPWQTML::PWCoreInit failed."},
      {false, kStatusCoreInitSKey, 3865, "CPWQTML::PWCoreInit failed."},
      {false, kStatusCoreInitUnknown, 3863, "CPWQTML::PWCoreInit failed."},
  };
  for (const Case& c : cases) {
    // An application of its own for each row; the fixture's app_ is not started in this test.
    TestApp app;
    app.SetInstanceName(name_);
    app.toolboxFails = c.toolboxFails;
    app.coreStatus = c.status;
    // Log and boxes still hold the previous row's entries, which would spoil the count and the
    // last step.
    log_.clear();
    boxes_.clear();
    EXPECT_FALSE(app.InitInstance()) << c.stringId;
    // 1 marks a failed start; a hand-over or a registration also returns false from InitInstance
    // but ends with 0.
    EXPECT_EQ(app.StartupExitCode(), 1);
    ASSERT_EQ(boxes_.size(), 1u) << c.stringId;
    EXPECT_EQ(boxes_[0].text, Text(c.stringId));
    // Without this a missing string would pass, as both sides of the comparison would be empty.
    EXPECT_FALSE(boxes_[0].text.isEmpty());
    ASSERT_FALSE(Steps().empty());
    EXPECT_EQ(Steps().back(), c.lastStep);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
  }
}

// A change of the preference flags after the start reaches the series fill of new charts at
// once, and a later start's flags are its own again.
TEST_F(StartupTest, APreferenceFlagsChangeRefreshesTheSeriesFill) {
  // Kept because the series fill outlives the application; it is put back after the exit.
  const int16_t kept = GetSeriesFillPreference();
  ASSERT_TRUE(app_->InitInstance());
  uint32_t flags = 0, a = 0, b = 0;
  ASSERT_EQ(GetPrefsFlags(&flags, &a, &b), 1);
  // Clears the two bits 0x1000 and 0x40 that decide the fill and keeps the rest, so each row
  // changes nothing else.
  const uint32_t others = flags & ~0x1040u;
  // The bit 0x40 alone gives 2 and 0x1000 alone gives 1. With both set, 0x1040, the result is 2,
  // so 0x40 wins; with neither it is 0.
  struct Case {
    uint32_t bits;
    int16_t preference;
  } cases[] = {{0x40, 2}, {0x1000, 1}, {0x1040, 2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    ASSERT_EQ(SetPrefsFlags(others | c.bits, a, b), 1);
    EXPECT_EQ(GetSeriesFillPreference(), c.preference);
    // A second series: 1 fills it with pattern 3, 2 colours it with colour 1.
    uint8_t attributes[32] = {};
    // Index 1 is the second series, as the count starts at 0.
    SetDefaultSeriesFill(attributes, 1);
    if (c.preference == 1) {
      EXPECT_EQ(attributes[0], 3);
    } else if (c.preference == 2) {
      // The colour is a 16-bit word stored low byte first in bytes 2 and 3; 0x0101 means that both
      // are 1.
      EXPECT_EQ(attributes[2] + attributes[3] * 256, 0x0101);
    }
    // The other words are stored as given.
    uint32_t f = 0, a2 = 0, b2 = 0;
    ASSERT_EQ(GetPrefsFlags(&f, &a2, &b2), 1);
    // The setter must change the fill without altering the flags or the two words passed with
    // them.
    EXPECT_EQ(f, others | c.bits);
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
  }
  EXPECT_EQ(app_->ExitInstance(), 0);
  // After the exit, so that nothing the exit does to the preference is left over.
  SetSeriesFillPreference(kept);
}

TEST_F(StartupTest, ACancelledFrameEndsStartUpButNotALaterOperation) {
  app_->frameCancelled = true;
  EXPECT_FALSE(app_->InitInstance());
  const std::vector<std::string> steps = Steps();
  // The range below begins three from the end and would start before the vector if there were
  // fewer steps.
  ASSERT_GE(steps.size(), 3u);
  // The exception is caught at the frame step; the missing main window and then the shutdown flag
  // end the start, in that order.
  EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
            (std::vector<std::string>{"pMainFrame->LoadFrame failed.",
                                      "m_pMainWnd was NULL, aborting!",
                                      "m_bDocShutdown was TRUE, aborting!"}));
  EXPECT_TRUE(boxes_.empty());  // a user exception is silent

  // After start-up a cancelled command is silent and leaves the flag alone.
  TestApp later;
  later.SetInstanceName(name_ + "-later");
  // The first application has to exit and go before the other one starts, since they share the
  // process's core variables. With app_ null, TearDown relies on the exit at the end of this test.
  app_->ExitInstance();
  app_.reset();
  ASSERT_TRUE(later.InitInstance());
  // A command whose handler was cancelled still counts as handled.
  EXPECT_TRUE(later.m_pMainWnd->OnCommand(kCancelledCommand, 0));
  // The same kind of exception that ended the start above leaves the flag alone once the program
  // is running.
  EXPECT_FALSE(later.m_bDocShutdown);
  EXPECT_TRUE(boxes_.empty());
  later.ExitInstance();
}

TEST_F(StartupTest, ExceptionsLeavingAHandlerAreReportedOnce) {
  ASSERT_TRUE(app_->InitInstance());
  // A command handler that throws: one box with the error's text, the command counts as handled.
  EXPECT_TRUE(app_->m_pMainWnd->OnCommand(kThrowingCommand, 0));
  ASSERT_EQ(boxes_.size(), 1u);
  // The text is string 3499 with its %s replaced by what the exception says of itself.
  EXPECT_EQ(boxes_[0].text, Text(3499).replace(QStringLiteral("%s"), QStringLiteral("disk on fire")));
  EXPECT_EQ(boxes_[0].type & MB_ICONERROR, MB_ICONERROR);

  // The result follows the message: TRUE for WM_COMMAND, FALSE for WM_PAINT, whatever was thrown.
  // The box follows the error: a user exception shows none, a memory exception shows string 3498
  // inside 3499, and a standard exception its own text.
  struct Case {
    UINT message;
    std::exception_ptr error;
    LRESULT result;
    std::optional<QString> shown;
  } cases[] = {
      {WM_COMMAND, std::make_exception_ptr(CUserException()), TRUE, std::nullopt},
      {WM_PAINT, std::make_exception_ptr(CUserException()), FALSE, std::nullopt},
      {WM_PAINT, std::make_exception_ptr(CMemoryException()), FALSE,
       Text(3499).replace(QStringLiteral("%s"), Text(3498))},
      {WM_COMMAND, std::make_exception_ptr(std::logic_error("bad state")), TRUE,
       Text(3499).replace(QStringLiteral("%s"), QStringLiteral("bad state"))},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    MSG msg{};
    msg.message = c.message;
    EXPECT_EQ(app_->ProcessWndProcException(c.error, &msg), c.result);
    // The count comes first, so boxes_[0] is read just when a box was shown.
    ASSERT_EQ(boxes_.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(boxes_[0].text, *c.shown);
    }
  }
  EXPECT_FALSE(app_->m_bDocShutdown);
  // If the string had no %s, the replacements above would change nothing and the comparisons would
  // still hold, so its presence is checked here.
  EXPECT_TRUE(Text(3499).contains(QStringLiteral("%s")));
  EXPECT_FALSE(Text(3498).isEmpty());
}

TEST_F(StartupTest, RecentFileCountComesFromThePreferences) {
  // Counts from 1 to 10 are kept. A missing entry, 0, 11 and -3 all give the default of 5.
  const std::optional<int> stored[] = {std::nullopt, 0, 11, -3, 1, 7, 10};
  const int expected[] = {5, 5, 5, 5, 1, 7, 10};
  for (size_t i = 0; i < std::size(stored); ++i) {
    TestApp app;
    app.SetInstanceName(name_);
    // Removes what the previous row wrote, so that the first row really starts without an entry.
    pwprofile::DeleteProfileEntry("Preferences", "Recent File List Entries");
    if (stored[i]) pwprofile::WriteProfileInt("Preferences", "Recent File List Entries", *stored[i]);
    // The count is read during the start, so each stored value needs a start and an exit of its
    // own.
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    EXPECT_EQ(app.m_pRecentFileList->GetSize(), expected[i]) << i;
    app.ExitInstance();
  }
}

TEST_F(StartupTest, ExitWritesThePreferencesAlsoWithoutAProgressWindow) {
  // A maker that returns no window: the start has to succeed without one, and so has the exit.
  SetProgressWindowMaker([](HWND) -> CProgressWindow* { return nullptr; });
  ASSERT_TRUE(app_->InitInstance());
  SetProgressWindowMaker(nullptr);
  EXPECT_EQ(app_->GetProgressWindow(), nullptr);
  EXPECT_EQ(GetAppProgressWindow(), nullptr);
  // The entry is deleted while the program runs, so finding it again afterwards proves that the
  // exit wrote it.
  pwprofile::DeleteProfileEntry("Preferences", "Pref_Data");
  EXPECT_EQ(app_->ExitInstance(), 0);
  QByteArray stored;
  ASSERT_TRUE(pwprofile::GetProfileBinary("Preferences", "Pref_Data", &stored));
  EXPECT_EQ(stored.size(), 872);
  // The exit has taken the variables down, which also keeps TearDown from exiting again.
  EXPECT_EQ(GetPWVars(), nullptr);
}

// Needs no fixture: the parser fills a plain structure and touches no application.
TEST(CommandLine, SwitchesAndFiles) {
  using C = CCommandLineInfo;
  // A switch may begin with - or /. With no arguments the command is FileNew, with a bare path
  // FileOpen, and the embedding and automation switches set their flag and leave FileNothing.
  struct Case {
    QStringList arguments;
    C::ShellCommand command;
    QString file;
    bool embedded;
    bool automated;
  } cases[] = {
      {{}, C::FileNew, {}, false, false},
      {{"/home/u/a.pw7"}, C::FileOpen, "/home/u/a.pw7", false, false},
      {{"-Embedding"}, C::FileNothing, {}, true, false},
      {{"/AUTOMATION"}, C::FileNothing, {}, false, true},
      {{"/Register"}, C::AppRegister, {}, false, false},
      {{"/unregserver"}, C::AppUnregister, {}, false, false},
      {{"/dde"}, C::FileDDE, {}, false, false},
      {{"/p", "b.pw7"}, C::FilePrint, "b.pw7", false, false},
      {{"/pt", "b.pw7", "Printer", "Driver", "Port"}, C::FilePrintTo, "b.pw7", false, false},
      // A path that begins like a switch is still a path.
      {{"/pdfs/c.pw7"}, C::FileOpen, "/pdfs/c.pw7", false, false},
  };
  for (const Case& c : cases) {
    // A fresh structure for each row, so that no flag or file name is carried over.
    C info;
    ParseCommandLine(c.arguments, info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
  }
  C printTo;
  // The words after /pt are taken in order: the file, the printer, the driver and the port.
  ParseCommandLine({"/pt", "b.pw7", "Printer", "Driver", "Port"}, printTo);
  EXPECT_EQ(printTo.m_strPrinterName, "Printer");
  EXPECT_EQ(printTo.m_strPortName, "Port");
  // A later start hands over the absolute path.
  EXPECT_EQ(ForwardedCommandLine({"/abs/x.pw7"}), "/abs/x.pw7");
  // The receiving instance may run in another folder, so a relative name is made absolute before
  // it is sent.
  EXPECT_TRUE(ForwardedCommandLine({"x.pw7"}).startsWith('/'));
}

TEST_F(StartupTest, SwitchesThatNeedAnOleServerStartPlainlyAndRegistrationEnds) {
  app_->SetCommandLine({"/Embedding"});
  ASSERT_TRUE(app_->InitInstance());
  // The parser does set its embedded flag for this switch; the application starts as a plain
  // program all the same.
  EXPECT_FALSE(app_->IsRunEmbedded());
  EXPECT_TRUE(app_->GetMainFrame()->Window()->isVisible());
  ASSERT_NE(app_->m_pRecentFileList, nullptr);
  // Ends this program before the loop below starts others in the same process.
  app_->ExitInstance();

  for (const char* sw : {"/Register", "/Unregister"}) {
    TestApp app;
    app.SetInstanceName(name_ + "-reg");
    app.SetCommandLine({QString::fromLatin1(sw)});
    // False with an exit code of 0: the program has nothing more to do, which is not a failure.
    EXPECT_FALSE(app.InitInstance()) << sw;
    EXPECT_EQ(app.StartupExitCode(), 0) << sw;
    app.ExitInstance();
  }
}

TEST_F(StartupTest, AFileOnTheCommandLineOpensInAShownWindowWithoutTheStartupDialog) {
  const QString path = pwtest::TempRoot() + QStringLiteral("/opened.pw7");
  {
    // Made under preferences of its own, as another run of the program made it.
    Handle saved = SetPrefsHandle(nullptr);
    // Runs with the preferences handle just set to null, so new preferences are set up and the
    // application's own stay untouched in saved.
    Preferences::InitPrefs(1);
    {
      // The inner block ends the sample while the preferences it was made under are still in
      // place.
      pwtest::SampleDocument made;
      pwtest::SampleOptions options;
      options.lineChart = options.pieChart = options.titles = false;
      ASSERT_TRUE(pwtest::MakeSampleDocument(made, options));
      ASSERT_TRUE(pwtest::SaveSampleDocument(made, path));
    }
    // The temporary preferences are freed once the old ones are back. The comparison with saved
    // keeps a handle that is in use again from being disposed of.
    if (Handle current = SetPrefsHandle(saved); current && current != saved) pwml_DisposeHandle(current);
    SetCurrentDocRecord(nullptr);
  }
  app_->SetCommandLine({path});
  ASSERT_TRUE(app_->InitInstance());
  const std::vector<std::string> steps = Steps();
  // This step is logged when the start carries out the command line; a start without a file logs
  // that it does not.
  EXPECT_NE(std::find(steps.begin(), steps.end(), "Before ProcessShellCommand."), steps.end());
  EXPECT_EQ(app_->CountDocuments(), 1);
  CMainFrame* frame = app_->GetMainFrame();
  EXPECT_TRUE(frame->Window()->isVisible());
  ASSERT_NE(frame->GetMdiArea(), nullptr);
  EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 1);
  auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(frame->MDIGetActive(), child);
  MSG msg{};
  // The opposite of a start without a file: no request for the start-up dialog may be waiting.
  EXPECT_FALSE(pwmessages::PeekMessage(&msg, frame->m_hWnd, PWM_STARTUPDIALOG, PWM_STARTUPDIALOG, PM_REMOVE));
  // The close box closes the document with the frame.
  pwmessages::SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
  // Lets the loop finish what the close left pending before the documents are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(app_->CountDocuments(), 0);
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(StartupTest, AFileOnTheCommandLineThatCannotBeOpenedEndsTheStartWithItsMessage) {
  const QString folder = pwtest::TempRoot() + QStringLiteral("/unopenable");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString missing = folder + QStringLiteral("/missing.pw7");
  const QString garbage = folder + QStringLiteral("/garbage.pw7");
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text, so the file opens for reading but holds no document.
    f.write("not a document at all");
  }
  // Each says once that the file could not be opened.
  struct Case {
    QString path;
    bool notADocument;
  } cases[] = {{missing, false}, {garbage, true}, {folder, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    TestApp app;
    app.SetInstanceName(name_ + "-open");
    app.SetCommandLine({c.path});
    log_.clear();
    boxes_.clear();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.StartupExitCode(), 1);
    ASSERT_FALSE(Steps().empty());
    // The start gets as far as the command and fails there, so the main frame already exists.
    EXPECT_EQ(Steps().back(), "ProcessShellCommand failed.");
    ASSERT_EQ(boxes_.size(), 1u);
    // The message names the path that was tried in place of its %1.
    EXPECT_EQ(boxes_[0].text, AfxFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC).replace("%1", c.path));
    EXPECT_EQ(app.CountDocuments(), 0);
    // The frame made for the document goes with it.
    ASSERT_NE(app.GetMainFrame(), nullptr);
    EXPECT_EQ(app.GetMainFrame()->MDIGetActive(), nullptr);
    ASSERT_NE(app.GetMainFrame()->GetMdiArea(), nullptr);
    // A failed opening must leave no empty child window in the frame.
    EXPECT_TRUE(app.GetMainFrame()->GetMdiArea()->subWindowList().isEmpty());
    // As the program then ends.
    app.ExitInstance();
    // Checked in each round, because the next start needs the core to be down.
    EXPECT_EQ(GetPWVars(), nullptr);
  }
}

// A file read and found to hold no document, a document that does not translate, and a storage
// with no document stream in it all get the load's own report and nothing more.
TEST_F(StartupTest, AFileThatIsNoDocumentIsToldOnceAndOpensNothing) {
  const QString folder = pwtest::TempRoot() + QStringLiteral("/nodocument");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString saved = folder + QStringLiteral("/saved.pw7");
  {
    // The sample is saved under separate preferences, and the previous ones are set again before
    // any start.
    Handle keptPrefs = SetPrefsHandle(nullptr);
    Preferences::InitPrefs(1);
    {
      pwtest::SampleDocument made;
      pwtest::SampleOptions options;
      options.lineChart = options.pieChart = options.titles = false;
      ASSERT_TRUE(pwtest::MakeSampleDocument(made, options));
      ASSERT_TRUE(pwtest::SaveSampleDocument(made, saved));
    }
    if (Handle current = SetPrefsHandle(keptPrefs); current && current != keptPrefs)
      pwml_DisposeHandle(current);
    SetCurrentDocRecord(nullptr);
  }
  QByteArray contents;
  {
    auto file = pwstorage::CompoundFile::Open(saved, pwstorage::CompoundFile::kRead);
    const QByteArray* stream = file->Root().FindStream(QString::fromLatin1(pwstorage::kDocumentStreamName));
    ASSERT_NE(stream, nullptr);
    // The document's bytes are copied out of the storage, because the stream belongs to the file
    // object, which ends with this block.
    contents = *stream;
  }
  // Ensures that the half taken below is at least 200 bytes long, so the cut file is more than a
  // stub.
  ASSERT_GT(contents.size(), 400);
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True when the file opened and all the bytes were taken; the file is closed as f goes out of
    // scope.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  const QString text = folder + QStringLiteral("/notes.pw7");
  const QString other = folder + QStringLiteral("/notes.txt");
  const QString cut = folder + QStringLiteral("/cut.pw7");
  const QString empty = folder + QStringLiteral("/nostream.pw7");
  ASSERT_TRUE(write(text, "not a document at all"));
  ASSERT_TRUE(write(other, "neither is this one"));
  // The document's own bytes, cut off after its header and first blocks.
  ASSERT_TRUE(write(cut, contents.left(contents.size() / 2)));
  {
    auto file = pwstorage::CompoundFile::Open(empty, pwstorage::CompoundFile::kCreate);
    // A well-formed storage whose stream has another name, so the lookup of the document fails and
    // not the opening of the container.
    file->Root().CreateStream(QStringLiteral("Other")) = QByteArray("something else");
    file->Commit();
  }
  for (const QString& path : {text, other, cut, empty}) {
    SCOPED_TRACE(path.toStdString());
    // Read before the start, to be compared with the file's contents after the exit.
    const QByteArray before = [&] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TestApp app;
    app.SetInstanceName(name_ + "-nodoc");
    app.SetCommandLine({path});
    boxes_.clear();
    EXPECT_FALSE(app.InitInstance());
    // A single box: the load's report must not be followed by a second one from the start.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, AfxFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC).replace("%1", path));
    EXPECT_EQ(app.CountDocuments(), 0);
    app.ExitInstance();
    EXPECT_EQ(GetPWVars(), nullptr);
    // Nothing was written over the file that was tried.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
  }
}

TEST(MainWindowPlacement, OnlyTenNumbersMeetingTheScreenAreApplied) {
  // The last four numbers are the rectangle. The row with 0,10,0,10 is accepted although just a
  // corner of the screen is covered, while rows wholly to the right, left or above are refused.
  struct Case {
    const char* text;
    bool applied;
  } cases[] = {
      {"1,0,-1,-1,-1,-1,100,900,50,700", true},
      {"3,2,-1,-1,-8,-8,0,10,0,10", true},
      {"1,0,-1,-1,-1,-1,100,900,50", false},          // nine
      {"1,0,-1,-1,-1,-1,100,900,50,700,4", false},    // eleven
      {"1,0,a,-1,-1,-1,100,900,50,700", false},       // text
      {"", false},
      {"1,0,-1,-1,-1,-1,5000,5800,50,700", false},    // right of the screen
      {"1,0,-1,-1,-1,-1,-900,-100,50,700", false},    // left of it
      {"1,0,-1,-1,-1,-1,100,900,-700,-50", false},    // above it
  };
  for (const Case& c : cases) {
    const auto p = ParseMainWindowPlacement(QString::fromLatin1(c.text));
    // Both conditions count: the text has to parse, and the rectangle has to touch the screen.
    // Testing has_value first keeps an empty result from being read.
    EXPECT_EQ(p.has_value() && PlacementMeetsPrimaryScreen(p->normal), c.applied) << c.text;
  }
  const auto p = ParseMainWindowPlacement("3,2,-1,-2,-8,-9,100,900,50,700");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->showCmd, 3);
  EXPECT_EQ(p->minPosition.y, -2);
  EXPECT_EQ(p->maxPosition.x, -8);
  // The text gives left, right, top, bottom, so 100,900,50,700 becomes left 100, top 50, right
  // 900, bottom 700.
  EXPECT_EQ((std::vector<int>{p->normal.left, p->normal.top, p->normal.right, p->normal.bottom}),
            (std::vector<int>{100, 50, 900, 700}));
  // Formatting gives back the same text, so a placement survives being read and written again.
  EXPECT_EQ(FormatMainWindowPlacement(*p), "3,2,-1,-2,-8,-9,100,900,50,700");
}

TEST_F(StartupTest, TheWindowOpensWhereItWasClosed) {
  // Left 120, right 820, top 40 and bottom 640 make an outer rectangle 700 wide and 600 high.
  pwprofile::WriteProfileString("Settings", "PWMainWnd", "1,0,-1,-1,-1,-1,120,820,40,640");
  ASSERT_TRUE(app_->InitInstance());
  QMainWindow* window = app_->GetMainFrame()->Window();
  // The placement is the outer rectangle, border and title bar included; the border is known
  // once the shown window has been framed.
  QCoreApplication::processEvents();
  const QMargins border = window->windowHandle()->frameMargins();
  ASSERT_FALSE(border.isNull()) << "the test's window system draws no border";
  EXPECT_EQ(window->frameGeometry(), QRect(120, 40, 700, 600));
  // What is left for the contents is the outer rectangle less the border on each side.
  EXPECT_EQ(window->geometry(), QRect(120, 40, 700, 600).marginsRemoved(border));
  window->setGeometry(60, 30, 900, 600);
  // setGeometry places the inside of the window, so the border is added to get the rectangle that
  // will be stored.
  const QRect outer = QRect(60, 30, 900, 600).marginsAdded(border);
  // Closing the window keeps its place.
  window->close();
  EXPECT_FALSE(window->isVisible());
  // Right and bottom are written as left plus width and top plus height, because QRect's own
  // right() and bottom() are one less.
  EXPECT_EQ(pwprofile::GetProfileString("Settings", "PWMainWnd", QString()),
            QStringLiteral("1,0,-1,-1,-1,-1,%1,%2,%3,%4")
                .arg(outer.left())
                .arg(outer.left() + outer.width())
                .arg(outer.top())
                .arg(outer.top() + outer.height()));
  app_->ExitInstance();

  TestApp again;
  again.SetInstanceName(name_ + "-again");
  // A place far to the right of the screen, which the next start must ignore.
  pwprofile::WriteProfileString("Settings", "PWMainWnd", "1,0,-1,-1,-1,-1,9000,9700,40,640");
  ASSERT_TRUE(again.InitInstance());
  EXPECT_NE(again.GetMainFrame()->Window()->geometry().left(), 9000);
  EXPECT_TRUE(again.GetMainFrame()->Window()->isVisible());
  again.ExitInstance();
}

// A unix socket bound at path; listening when asked.
int BoundSocket(const QString& path, bool listening) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The socket address takes bytes, so the name is converted as it is for files, and both sides
  // reach the same path.
  const QByteArray bytes = QFile::encodeName(path);
  std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
  ::unlink(bytes.constData());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  // Without listen the file exists but a connection to it is refused, which is how a dead
  // instance's socket looks.
  if (listening && listen(fd, 4) != 0) return -1;
  return fd;
}

// Reads n bytes within two seconds.
bool ReadAll(int fd, char* out, size_t n) {
  // A read may return fewer bytes than asked for, so the count is kept and the rest read in
  // further rounds.
  size_t got = 0;
  while (got < n) {
    pollfd p{fd, POLLIN, 0};
    // The limit runs anew for each wait; zero means that it passed and a negative value an error.
    if (poll(&p, 1, 2000) <= 0) return false;
    const ssize_t r = read(fd, out + got, n - got);
    // Zero means that the other side closed before all the bytes came.
    if (r <= 0) return false;
    got += size_t(r);
  }
  return true;
}

// A running first instance in another process: takes one line, answers when asked, and exits
// 0 when the line was expected.
pid_t FirstInstanceProcess(const QString& path, const QByteArray& expected, bool answers) {
  // Bound and listening before the fork, so the start under test can connect at once, even if the
  // child has not run yet.
  const int fd = BoundSocket(path, true);
  if (fd < 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const int c = accept(fd, nullptr, nullptr);
    char length[4];
    bool ok = c >= 0 && ReadAll(c, length, 4);
    uint32_t n = 0;
    // The line is preceded by its length, four bytes in the machine's own order: 11 for
    // "/docs/x.pw7". If the length was not read, n stays 0.
    if (ok) std::memcpy(&n, length, 4);
    std::string line(n, '\0');
    ok = ok && ReadAll(c, line.data(), n) && line == expected.toStdString();
    // The single byte A tells the later start that its line was taken. The silent variant instead
    // holds the connection open for 1.5 seconds, longer than the 500 ms its test lets Forward
    // wait.
    if (answers) (void)!write(c, "A", 1);
    else usleep(1500 * 1000);
    // _exit leaves without the exit handlers and stream flushing of the test program, of which
    // this child is a copy.
    _exit(ok ? 0 : 3);
  }
  // The parent gives up its copy, so the child alone keeps the socket alive and its end closes it.
  close(fd);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 for a child ended by a signal, which differs from both 0 and 3.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StartupTest, ALaterStartWithAFileHandsItOverAndEnds) {
  const pid_t first = FirstInstanceProcess(name_, "/docs/x.pw7", true);
  ASSERT_GT(first, 0);
  app_->SetCommandLine({"/docs/x.pw7"});
  EXPECT_FALSE(app_->InitInstance());
  // Handing the file over is a success, so the exit code is 0 although InitInstance returned
  // false.
  EXPECT_EQ(app_->StartupExitCode(), 0);
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
  // No line at all: the hand-over is done before the first step of the start is logged.
  EXPECT_TRUE(Steps().empty());
  // The child exits with 0 when the line it got equals the expected one.
  EXPECT_EQ(Wait(first), 0);
  EXPECT_EQ(GetPWVars(), nullptr);
}

TEST_F(StartupTest, AFirstInstanceThatDoesNotAnswerIsReplaced) {
  // It takes the line but never acknowledges it: the later start becomes the first.
  const pid_t silent = FirstInstanceProcess(name_, "/docs/y.pw7", false);
  ASSERT_GT(silent, 0);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(SingleInstance::Forward(name_, "/docs/y.pw7", 500));
  EXPECT_LT(clock.elapsed(), 10000) << "the wait has an end of its own";
  // The line did arrive; what was missing was the answer.
  EXPECT_EQ(Wait(silent), 0);
  // The child does not remove the socket's file, so it is Forward that clears it away after the
  // failed hand-over.
  EXPECT_FALSE(QFile::exists(name_));

  // A socket left by an instance that was killed: nobody answers, the start becomes the first.
  const int stale = BoundSocket(name_, false);
  ASSERT_GE(stale, 0);
  // Closing the descriptor leaves the file in place, as the next check confirms.
  close(stale);
  ASSERT_TRUE(QFile::exists(name_));
  app_->SetCommandLine({"/docs/z.pw7"});
  EXPECT_FALSE(app_->InitInstance());  // the file does not exist, but the start was its own
  // Steps were logged, so the start went on by itself instead of ending as a hand-over.
  EXPECT_FALSE(Steps().empty());
}

TEST_F(StartupTest, TheFirstInstanceGetsTheLineAsItsOwnString) {
  // The roles are turned round: here the listening instance is in this process and the forked
  // children are the later starts.
  SingleInstance first;
  ASSERT_TRUE(first.Listen(name_));
  pwmessages::WindowSpec spec;
  std::vector<QString> opened;
  spec.proc = [&opened](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != PWM_OPENFILE) return 0;
    // wParam carries the address of a UTF-16 string ending in a null, which is copied into opened
    // while the message is handled.
    opened.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(wParam)));
    return 1;
  };
  const HWND target = pwmessages::CreateNativeWindow(spec);
  // Set before the first child is started, so that both lines reach this window.
  first.SetTarget(target);

  const std::string lines[] = {"/docs/first.pw7", "/docs/second.pw7"};
  for (const std::string& line : lines) {
    const pid_t later = fork();
    if (later == 0) {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray path = QFile::encodeName(name_);
      std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
      bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      const uint32_t n = uint32_t(line.size());
      // The same form that the first instance reads: four bytes of length, then the line without
      // an ending.
      ok = ok && write(fd, &n, 4) == 4 && write(fd, line.data(), n) == ssize_t(n);
      char answer = 0;
      ok = ok && ReadAll(fd, &answer, 1) && answer == 'A';
      _exit(ok ? 0 : 3);
    }
    ASSERT_GT(later, 0);
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    // The answer comes from this process's own loop. A blocking wait would hang, with the child
    // waiting for its A and the parent for the child, so the child is polled while events run, for
    // five seconds at most.
    while (waitpid(later, &status, WNOHANG) == 0 && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(first.Received().size(), 2u);
  // Each line arrives whole, once and in the order sent.
  EXPECT_EQ(opened, (std::vector<QString>{"/docs/first.pw7", "/docs/second.pw7"}));
  // A start without a file while this one runs goes on alone, without the socket.
  ASSERT_TRUE(app_->InitInstance());
  // The name is already being listened on, so this start gets no instance object of its own.
  EXPECT_EQ(app_->GetSingleInstance(), nullptr);
  // The socket of the running instance must not be taken over or closed by the start that found it
  // in use.
  EXPECT_TRUE(first.IsListening());
  pwmessages::DestroyWindow(target);
}

}  // namespace
