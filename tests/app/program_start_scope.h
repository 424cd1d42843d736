#pragma once
// What a test that runs the program's own start needs around it: the test's Toolbox counted as
// started, a font manager whose exit keeps the fonts for the tests after this one, a profile
// without the program's sections, and the start-up dialog answered Cancel (a test of the dialog
// puts the program's own back); undone with the records, commands and messages a start leaves.
#include <QString>

#include "core/command_locks.h"
#include "app/main_frame_services_seam.h"
#include "core/core_startup.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "document/doc_windows.h"
#include "platform/messages/queue.h"
#include "platform/profile/profile.h"
#include "platform/win32/dialogs.h"

namespace pwtest {

inline void DeleteProgramProfileSections() {
  // The layout window's place and whether it was open: left by one test, the next start opens it
  // over the frame, where the offscreen platform gives it the frame's mouse.
  for (const char* section :
       {"Preferences", "Settings", "Recent File List", "Software Updates", "Control Bars", "Layout Window"})
    pwprofile::DeleteProfileSection(QString::fromLatin1(section));
}

class ProgramStartScope {
 public:
  ProgramStartScope() : fontOps_(GetFontManagerOps()) {
    pwcore::SetToolboxStartCount(0);
    pwcore::SetToolboxStarter([] { return int16_t(0); });
    FontManagerOps ops = fontOps_;
    ops.cleanUp = [] {};
    SetFontManagerOps(ops);
    DeleteProgramProfileSections();
    startupDialog_ = GetStartupDialogRunner();
    SetStartupDialogRunner([](HWND, int*, QString*) { return IDCANCEL; });
  }
  ~ProgramStartScope() {
    SetStartupDialogRunner(startupDialog_);
    pwcore::SetToolboxStarter(nullptr);
    pwcore::SetToolboxStartCount(0);
    SetFontManagerOps(fontOps_);
    SetDocShellSeam(nullptr);
    UnlockCommands(0xFFFFFFFFu);
    ResetCurrentRecords();
    pwmessages::ResetThreadQueue();
    DeleteProgramProfileSections();
  }
  // For a test of the start-up dialog itself: the program's own dialog runs again.
  void UseProgramStartupDialog() { SetStartupDialogRunner(startupDialog_); }
  ProgramStartScope(const ProgramStartScope&) = delete;
  ProgramStartScope& operator=(const ProgramStartScope&) = delete;

 private:
  FontManagerOps fontOps_;
  StartupDialogRunner startupDialog_;
};

}  // namespace pwtest
