#pragma once
// The program run as main() runs it with a file on its command line, for the tests that start it
// inside a ProgramStartScope: the start, the loop's turns, and the exit through the close box.
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include "app/pw_app.h"
#include "core/core_vars.h"
#include "document/pw_doc.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "tests/support/sample_document.h"
#include "tests/support/wait_until.h"

namespace pwtest {

// The loop's turns: the posted messages, then the frames' deferred deletions.
inline void PumpProgramLoop() {
  MSG msg{};
  for (int i = 0; i < 1000 && pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i)
    pwmessages::DispatchMessage(&msg);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The start-up with {file} as the arguments, then the loop's first turns; false when the start
// failed (the app is kept, for Exit to undo what it did set).
inline bool StartProgramWithFile(std::unique_ptr<CPWApp>& app, const QString& instanceName, const QString& file) {
  app = std::make_unique<CPWApp>();
  app->SetInstanceName(instanceName);
  app->SetCommandLine({file});
  if (!app->InitInstance()) return false;
  PumpProgramLoop();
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

// The main frame closed as its close box closes it, then the exit; nothing when not started.
inline void ExitProgram(std::unique_ptr<CPWApp>& app) {
  if (!app) return;
  if (app->m_pMainWnd && pwmessages::IsWindow(app->m_pMainWnd->m_hWnd)) {
    pwmessages::SendMessage(app->m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
    PumpProgramLoop();
  }
  if (GetPWVars()) app->ExitInstance();
  app.reset();
}

}  // namespace pwtest
