// Writes the built-in pictographs the program compiles in (resources/PICTOS/<id>) and the list
// naming them (resources/gen/builtin_pictographs.txt).
//     build/resources/pw7_builtin_pictographs resources/PICTOS resources/gen/builtin_pictographs.txt
#include <clocale>
#include <cstdio>

#include <QApplication>

#include "app/program_install.h"
#include "core/core_startup.h"
#include "objects/core_init.h"
#include "platform/mfc/exceptions.h"
#include "resources/gen/builtin_pictographs.h"
#include "toolbox/pwml.h"

// Starts the Toolbox emulation and the core without a display, has WriteBuiltinPictographs fill
// the folder and the optional list, then shuts both down again, also after a failure. The exit
// code is 2 for wrong arguments, 1 for a failed start or write and 0 for success.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER [LIST]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // QApplication takes the locale from the environment on Unix, so the decimal point is set back
  // only after it is built.
  std::setlocale(LC_NUMERIC, "C");
  try {
    CPWQTML::Initialize();
  } catch (const CUserException&) {
    std::fprintf(stderr, "%s: the Toolbox emulation did not start\n", argv[0]);
    return 1;
  }
  InstallProgramProcedures();
  bool ok = CPWQTML::PWCoreInit() == kStatusOK;
  if (ok)
    ok = WriteBuiltinPictographs(QString::fromLocal8Bit(argv[1]), argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
  PWCoreExit();
  ToolboxShutdown();
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
  return ok ? 0 : 1;
}
