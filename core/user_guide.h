#pragma once
// The user's guide, the one help entry of the program: every Help command, Help button and F1
// opens the same file of the program folder at its beginning, whatever topic the caller names.
// The opening belongs to the program's shell, which installs it at start-up.
#include <functional>

void OpenUserGuide(int topic);
// The procedure that opens the guide; nothing opens before one is installed. Returns the one
// replaced.
std::function<void(int)> SetUserGuideOpener(std::function<void(int)> opener);
