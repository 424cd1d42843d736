#include "app/shell_seam.h"

#include <utility>

namespace {
std::function<void(int)>& Watcher() {
  static std::function<void(int)> watcher;
  return watcher;
}
}  // namespace

void OpenUserGuide(int topic) {
  if (Watcher()) Watcher()(topic);
}
std::function<void(int)> SetUserGuideWatcher(std::function<void(int)> watcher) {
  return std::exchange(Watcher(), std::move(watcher));
}
void OnOpenStyleSet() {}
