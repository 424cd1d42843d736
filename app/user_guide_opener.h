#pragma once
// The shell's opening of the user's guide: the PDF of the program folder through the desktop's
// viewer, or a message naming it.
void OpenProgramUserGuide(int topic);
// Installs it as the guide's opener.
void InstallUserGuideOpener();
