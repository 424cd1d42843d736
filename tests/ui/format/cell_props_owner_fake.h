#pragma once
// An owner for the cell properties panels: a window that answers for its cell value, keeps the
// change word, the Apply state, the keys passed on and the refresh switch, with a real sample.
#include <memory>
#include <vector>

#include "data/cell_info.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "ui/controls/pw_rich_edit.h"
#include "ui/format/cell_appearance.h"

namespace pwtest {

class FakePanelOwner : public CellPropsPanelOwner {
 public:
  FakePanelOwner() {
    pwmessages::WindowSpec spec;
    spec.width = 600;
    spec.height = 420;
    spec.style = WS_VISIBLE;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_GET_CELL_VALUE && lParam) {
        ++asked;
        if (!answers) return 0;
        *reinterpret_cast<PWCellInfo**>(lParam) = &value;
        return 1;
      }
      if (message == WM_KEYDOWN) keys.push_back(int(wParam));
      if (message == 34869) ++notices;
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    wnd.m_hWnd = widget_->Hwnd();
  }
  // The sample along the bottom of the window.
  void MakeSample() { sample_.Create(WS_CHILD | WS_VISIBLE, RECT{10, 320, 300, 400}, &wnd, 0); }

  HWND GetOwnerWindow() const override { return wnd.m_hWnd; }
  uint32_t* GetChangeFlags() override { return &changes; }
  void EnableApply(BOOL enable) override {
    applyEnabled = enable;
    ++applyCalls;
  }
  uint8_t GetSelectionFlags() const override { return selection; }
  PWRichEdit* GetSampleWindow() override { return pwmessages::IsWindow(sample_.m_hWnd) ? &sample_ : nullptr; }
  void EnableActivateRefresh(BOOL enable) override { refreshSwitches.push_back(enable); }
  BOOL IsApplyEnabled() const override { return applyEnabled; }
  QWidget* Widget() const { return widget_.get(); }

  CWnd wnd;
  PWCellValue value;
  uint32_t changes = 0;
  BOOL applyEnabled = FALSE;
  int applyCalls = 0;
  uint8_t selection = 1;
  bool answers = true;
  int asked = 0;
  int notices = 0;
  std::vector<int> keys;
  std::vector<BOOL> refreshSwitches;

 private:
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
  PWRichEdit sample_;
};

}  // namespace pwtest
