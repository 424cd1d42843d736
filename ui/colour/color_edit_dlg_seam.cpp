/*
 * Hands each run to the UI sink under the dialog's name with itself attached; the constructor only
 * stores its arguments, and no answer means IDCANCEL.
 */
#include "ui/colour/color_edit_dlg_seam.h"

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

CColorEditDlg::CColorEditDlg(HWND parent, CDocument* doc, int kind, int last)
    : parent_(parent), doc_(doc), kind_(kind), last_(last) {}

int CColorEditDlg::DoModal() {
  (void)parent_;
  (void)doc_;
  (void)last_;
  pwui::ModalRequest request;
  request.name = QStringLiteral("CColorEditDlg");
  request.dialog = this;
  return pwui::AnswerModal(request).value_or(IDCANCEL);
}
