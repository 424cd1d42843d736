#pragma once
// Shell services whose own issues come later: the user's guide and the style-set
// prompt of new documents. Each does nothing until its owner builds it.
#include <functional>

// Opens the user's guide at a topic. Until the guide's own opening lands the topic only goes to
// the watcher, when one is set.
void OpenUserGuide(int topic);
// Returns the watcher replaced.
std::function<void(int)> SetUserGuideWatcher(std::function<void(int)> watcher);
// The style-set command that new documents offer when the preference asks for it.
void OnOpenStyleSet();
