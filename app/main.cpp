// The program: the application object starts the system, shows the main frame and runs the
// event loop until the frame closes.
#include <clocale>

#include <QApplication>

#include "app/program_install.h"
#include "app/program_look.h"
#include "app/pw_app.h"
#include "app/start_report.h"
#include "core/core_vars.h"
#include "platform/mfc/exceptions.h"

namespace {

// Exceptions that leave an event handler reach the application once, as a window procedure's do.
class PWApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (CPWApp* app = GetPWApp()) {
        const MSG none{};
        app->ProcessWndProcException(std::current_exception(), &none);
        return false;
      }
      throw;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Without a display the program runs on the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  PWApplication qtApp(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // PostScript and stored numbers need a decimal point
  InstallProgramLook();
  InstallProgramProcedures();

  BeginStartReport();
  CPWApp app;
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  app.SetCommandLine(arguments);
  if (!app.InitInstance()) {
    const int code = app.StartupExitCode();
    // A start that got as far as the core takes it down again.
    if (GetPWVars()) app.ExitInstance();
    return code;
  }
  app.InstallIdleHook();
  ScheduleStartReport(app);
  qtApp.exec();
  return app.ExitInstance();
}
