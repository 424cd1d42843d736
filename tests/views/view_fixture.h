#pragma once
// What the view tests share: the window a view is made in, and a frame whose background-editing
// flag a test sets.
#include <memory>

#include "document/doc_windows.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"

namespace pwtest {

// A shown top-level window of that size with the default procedure, the parent of a view.
inline std::unique_ptr<pwmessages::NativeWindowWidget> NewViewHost(int width, int height) {
  pwmessages::WindowSpec spec;
  spec.width = width;
  spec.height = height;
  spec.proc = pwmessages::DefWindowProc;
  auto host = std::make_unique<pwmessages::NativeWindowWidget>(spec);
  host->show();
  return host;
}

class FakeFrame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return false; }
  bool IsDataWindowShown() override { return false; }
  bool IsDataWindowVisible() override { return false; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override { return nullptr; }
  void DestroyDataWindow() override {}
  bool backgroundMode = false;
};

// The view's background-flag query for a FakeFrame.
inline BOOL FakeFrameFlag(PWDocFrameWindow* frame) {
  auto* fake = dynamic_cast<FakeFrame*>(frame);
  return fake && fake->backgroundMode;
}

}  // namespace pwtest
