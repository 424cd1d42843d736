/*
 * Keeps one replaceable opener in a function-local static, built on first use; without one,
 * opening does nothing.
 */
#include "core/user_guide.h"

#include <utility>

namespace {
std::function<void(int)>& Opener() {
  static std::function<void(int)> opener;
  return opener;
}
}  // namespace

void OpenUserGuide(int topic) {
  if (Opener()) Opener()(topic);
}

std::function<void(int)> SetUserGuideOpener(std::function<void(int)> opener) {
  return std::exchange(Opener(), std::move(opener));
}
