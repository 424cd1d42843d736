#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/program_install.h"
#include "data/changed_ranges.h"
#include "data/column_formulas.h"
#include "objects/point_list.h"
#include "platform/locale/locale.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "text/fonts/font_manager.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

namespace pwtest {
QTemporaryDir* gTempRoot = nullptr;

QString TempRoot() { return gTempRoot ? gTempRoot->path() : QString(); }

void RestartToolbox() {
  // The font manager's width tables, the text engine's static work context, the list of changed
  // cell ranges and the polygons' shared point buffer hold blocks of the old heap; a change left
  // in the list would flag the next test's charts as changed, and the buffer would be written
  // where the new heap has other blocks.
  DisposeFontTables();
  DisposeTextContext();
  DisposeDataChangeList();
  if (Handle points = GetSharedPointBuffer(); points && pwml_IsHandleValid(points)) DisposeSharedPointBuffer();
  pwml_Terminate();
  // What lived in the old heap is gone with it.
  ForgetCanonicalWords();
  if (pwml_Initialize(1) != 0) std::abort();
}

}  // namespace pwtest

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The fonts of the set-up script's packages and no other, also when a binary is run by hand;
  // ctest and the scripts give the same file. A caller's own choice stays, and the suite's font
  // test says it is not the project's.
  if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE")) qputenv("FONTCONFIG_FILE", PW_TEST_FONTCONFIG_FILE);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  QTemporaryDir root;
  if (!root.isValid()) return 2;
  pwtest::gTempRoot = &root;
  qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (root.path() + "/data").toUtf8());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path() + "/config");
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, root.path() + "/system");
  pwlocale::SetUserDefaultLCID(0x0411);

  // No dialog may block a headless run: boxes get their default button, modal dialogs cancel,
  // sounds are silent. A test that looks at them installs its own recording sink.
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  pwui::SetModalHook([](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; });
  pwui::SetSoundHook([](const pwui::SoundRequest&) { return true; });

  // Every suite starts the way the program starts; a test that needs a fake or a least form
  // installs it on top, in the test.
  InstallProgramProcedures();

  // The sanitized runs repeat the suite with every unlocked block moving at every allocation.
  if (qgetenv("PW_HEAP_SCRAMBLE") == "1") PWML_SetHeapScramble(true);
  if (pwml_Initialize(1) != 0) return 3;
  const int result = RUN_ALL_TESTS();
  DisposeFontTables();
  pwml_Terminate();
  pwtest::gTempRoot = nullptr;
  return result;
}
