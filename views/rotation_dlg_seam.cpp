/*
 * Runs the rotation dialog without a window: DoModal returns the modal hook's answer, or IDCANCEL.
 */
#include "views/rotation_dlg_seam.h"

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

int CRotationDialog::DoModal() {
  pwui::ModalRequest request;
  request.name = QStringLiteral("CRotationDialog");
  request.dialog = this;
  if (const auto answer = pwui::AnswerModal(request)) return *answer;
  return IDCANCEL;
}
