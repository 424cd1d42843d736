/*
 * Answers which progress window the exchange code uses: a replacement if one was set, else the
 * application's, else one made on demand and owned here. A replacement of null still counts as
 * set.
 */
#include "exchange/app_progress_window.h"

#include <memory>

#include "app/pw_app.h"
#include "platform/messages/window.h"

namespace {

struct AppProgress {
  std::unique_ptr<CProgressWindow> kept;
  bool replaced = false;
  CProgressWindow* replacement = nullptr;
};

AppProgress& State() {
  static AppProgress state;
  return state;
}

}  // namespace

CProgressWindow* GetAppProgressWindow() {
  AppProgress& s = State();
  if (s.replaced) return s.replacement;
  // The application's own window, made at start-up (null when it could not be made).
  if (CPWApp* app = GetPWApp()) return app->GetProgressWindow();
  // A failed attempt leaves kept empty, so the next request tries again.
  if (!s.kept) {
    try {
      s.kept.reset(MakeProgressWindow(pwmessages::MainFrameWindow()));
    } catch (...) {
      s.kept.reset();
    }
  }
  return s.kept.get();
}

void SetAppProgressWindow(CProgressWindow* window) {
  State().replaced = true;
  State().replacement = window;
}

void ResetAppProgressWindow() {
  State().replaced = false;
  State().replacement = nullptr;
}
