#include "ui/dialogs/cell_props_dlg_seam.h"

#include "platform/messages/window.h"
#include "platform/win32/messages.h"

namespace {
bool gCreateAnswer = true;
// One activation state for the whole program, as the dialog keeps it.
bool gLastActive = false;
}

CDlgCellProps::CDlgCellProps(const PWCellValue& value, const std::u16string& title,
                             PWGridCtl* grid)
    : value_(value), title_(title), grid_(grid) {}

// A dialog that goes, or is hidden, is no longer the active window.
CDlgCellProps::~CDlgCellProps() {
  if (created_) gLastActive = false;
}

void CDlgCellProps::ShowWindow(bool show) {
  visible_ = created_ && show;
  if (!visible_) gLastActive = false;
}

void CDlgCellProps::SetCreateAnswerForTest(bool answer) { gCreateAnswer = answer; }

bool CDlgCellProps::Create(HWND parent) {
  created_ = gCreateAnswer;
  if (created_) parent_ = parent;
  return created_;
}

void CDlgCellProps::AskGridForFormat() {
  ++reloads_;
  if (parent_) pwmessages::SendMessage(parent_, kGridMsgGetSelectionFormat, WPARAM(&value_), 0);
}

LRESULT CDlgCellProps::SendMessage(UINT message, WPARAM wParam, LPARAM) {
  // The selection changed: the format is gathered afresh into an empty value.
  if (message == kGridMsgGetSelectionFormat) {
    if (!wParam || !visible_) return 0;
    value_.Reset();
    changeFlags_ = 0;
    AskGridForFormat();
    return 1;
  }
  if (message == WM_ACTIVATE) {
    ++activations_;
    const bool active = (wParam & 0xFFFF) != 0;
    if (active && !gLastActive) AskGridForFormat();
    gLastActive = active;
  }
  return 0;
}
