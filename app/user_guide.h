#pragma once
// The user's guide, the one help entry of the program: every Help command, Help button and F1
// opens the same file of the program folder at its beginning, whatever topic the caller names.
#include <functional>

void OpenUserGuide(int topic);
// A watcher takes the requests in place of the opening, so tests can see which topic each help
// asks for. Returns the watcher replaced.
std::function<void(int)> SetUserGuideWatcher(std::function<void(int)> watcher);
