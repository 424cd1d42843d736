#pragma once
// The program run as main() runs it, for the tests that start it inside a ProgramStartScope: the
// start (every live test's, with its arguments), the loop run until idle, a new document through
// the frame's New button, and the exit through the close box.
#include <functional>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolBar>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "document/pw_doc.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/doc_template.h"
#include "tests/support/sample_document.h"
#include "tests/support/wait_until.h"
#include "views/pw_view.h"

namespace pwtest {

// The start-up with these arguments, then settle (until the loop is idle unless told); false when
// the start failed, settle then not run (the app is kept, for Exit to undo what it did set).
inline bool StartProgram(std::unique_ptr<CPWApp>& app, const QString& instanceName, const QStringList& arguments = {},
                         const std::function<void()>& settle = [] { PumpUntilIdle(); }) {
  app = std::make_unique<CPWApp>();
  app->SetInstanceName(instanceName);
  app->SetCommandLine(arguments);
  if (!app->InitInstance()) return false;
  if (settle) settle();
  return true;
}

// The start-up with {file} as the arguments, then the loop's first turns.
inline bool StartProgramWithFile(std::unique_ptr<CPWApp>& app, const QString& instanceName, const QString& file) {
  return StartProgram(app, instanceName, {file});
}

inline CMainFrame* ProgramMainFrame(CPWApp& app) { return dynamic_cast<CMainFrame*>(app.m_pMainWnd); }

// The main frame's first tool bar button of the command, or nil.
inline QWidget* FrameToolBarButton(CMainFrame* frame, UINT command) {
  if (!frame || !frame->Window()) return nullptr;
  for (QToolBar* bar : frame->Window()->findChildren<QToolBar*>())
    for (QAction* action : bar->actions())
      if (pwmfc::CommandId(action) == command) return bar->widgetForAction(action);
  return nullptr;
}

// The frame's New button clicked, then settle; false when the frame has no such button.
inline bool ClickNewButton(CPWApp& app, const std::function<void()>& settle) {
  QWidget* button = FrameToolBarButton(ProgramMainFrame(app), ID_FILE_NEW);
  if (!button) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  return true;
}

// The sample with its column chart alone (no line or pie chart) saved in folder, then the start
// with it as pw7 opens a file; false when either failed.
inline bool StartProgramWithColumnSample(std::unique_ptr<CPWApp>& app, const QString& folder) {
  const QString path = folder + QStringLiteral("/sample.pw7");
  {
    SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    SampleDocument sample;
    if (!MakeSampleDocument(sample, options) || !SaveSampleDocument(sample, path)) return false;
  }
  SetCurrentDocRecord(nullptr);
  return StartProgramWithFile(app, folder + QStringLiteral("/instance"), path);
}

// The document the start opened, if any.
inline CPWDoc* FirstProgramDocument(CPWApp& app) {
  return dynamic_cast<CPWDoc*>(app.m_pMainDocTemplate->GetDocument(0));
}

// A document's child frame, and the view active in it; nil for nil.
inline CChildFrame* DocumentChildFrame(CPWDoc* doc) {
  return doc ? dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame) : nullptr;
}
inline CPWView* DocumentView(CPWDoc* doc) {
  CChildFrame* child = DocumentChildFrame(doc);
  return child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
}

// The main frame closed as its close box closes it, then the exit; nothing when not started.
inline void ExitProgram(std::unique_ptr<CPWApp>& app) {
  if (!app) return;
  if (app->m_pMainWnd && pwmessages::IsWindow(app->m_pMainWnd->m_hWnd)) {
    pwmessages::SendMessage(app->m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
    PumpUntilIdle();
  }
  // A close the test's answers refused keeps its documents: they go unsaved, as a killed run's
  // would, so that none is left holding its file's lock for the next start in this process.
  if (app->m_pMainWnd && pwmessages::IsWindow(app->m_pMainWnd->m_hWnd))
    if (CDocManager* manager = CDocManager::Current()) {
      manager->CloseAllDocuments(FALSE);
      PumpUntilIdle();
    }
  if (GetPWVars()) app->ExitInstance();
  app.reset();
}

}  // namespace pwtest
