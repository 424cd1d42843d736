#pragma once
// What the desktop shows of the program: its name on windows and boxes that have no title of
// their own, its icon on every window, and Qt's own texts (file dialogs, page set-up, standard
// buttons) in Japanese, as the rest of the interface is; the program's locale is Japanese.
#include <QIcon>
#include <QString>

QString ProgramDisplayName();
// The program's icon, in the sizes the program ships.
QIcon ProgramIcon();
// Sets the name and icon, makes the Japanese locale the default one and loads Qt's Japanese
// texts; true when the texts were found.
bool InstallProgramLook();
// Takes the texts and the locale out again (the tests after one that started the program).
void RemoveProgramLook();

// While one lives, a window's new title is shown as given: the desktop adds no program name to
// it (the main frame's title carries the name already).
class ProgramNameLeftOff {
 public:
  ProgramNameLeftOff();
  ~ProgramNameLeftOff();
  ProgramNameLeftOff(const ProgramNameLeftOff&) = delete;
  ProgramNameLeftOff& operator=(const ProgramNameLeftOff&) = delete;

 private:
  bool named_;
};
