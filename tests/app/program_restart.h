#pragma once
// The program ended as a person ends it, for the live tests that start it again over what a
// session left behind in the profile.
#include <QString>

#include "core/commands.h"
#include "platform/messages/window.h"
#include "tests/app/live_program_fixture.h"

namespace pwtest {

// ファイル › 終了 chosen, the main window waited for until it is gone, the program exited and the
// fixture's pointers into it dropped, ready for the next start. False when the item was not chosen.
inline bool EndWithExitCommand(LiveProgram& program) {
  if (!program.Choose(QStringLiteral("ファイル"), ID_APP_EXIT)) return false;
  program.WaitFor([&program] { return !program.Main() || !pwmessages::IsWindow(program.Main()->m_hWnd); });
  ExitProgram(program.app_);
  program.frame_ = nullptr;
  program.doc_ = nullptr;
  program.child_ = nullptr;
  program.view_ = nullptr;
  return true;
}

}  // namespace pwtest
