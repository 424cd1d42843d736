/*
 * Answers an import request by writing the chosen path and type back into the caller's
 * ImportDialogRequest. A request goes to the function held in gRunner when one is set, otherwise
 * to RunImportFileDialog. That form asks the modal hook first and opens a QFileDialog only when
 * the hook gives no answer.
 */
#include "output/import_dialog_runner.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <optional>

#include "output/eps_pdf_export.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

namespace {
ImportDialogRunner gRunner = nullptr;
}  // namespace

ImportDialogRunner SetImportDialogRunner(ImportDialogRunner runner) {
  const ImportDialogRunner old = gRunner;
  gRunner = runner;
  return old;
}

int RunImportDialog(ImportDialogRequest* request) {
  return gRunner ? gRunner(request) : RunImportFileDialog(request);
}

int RunImportFileDialog(ImportDialogRequest* request) {
  if (!request) return IDCANCEL;
  if (const std::optional<int> answer =
          pwui::AnswerModal({QStringLiteral("CImportDlg"), request->templateId, request})) {
    // The hook writes into the request itself, so an IDOK that left path empty counts as a cancel.
    return *answer == IDOK && !request->path.isEmpty() ? IDOK : IDCANCEL;
  }
  // A widget dialog needs a QApplication; under a plain QCoreApplication, or with none, the
  // request is cancelled.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
  QFileDialog dialog(pwmessages::WindowWidget(pwoutput::ExportMainWindow()), request->title,
                     FileDialogStartFolder(request->initialFolder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  QStringList names;
  for (const CFileFilter& f : ParseFilterString(request->filter)) {
    // A name that already shows its pattern is rewritten in place, others get it appended: "TIFF
    // (*.tif;*.tiff)" becomes "TIFF (*.tif *.tiff)".
    QString name = f.name;
    // Qt reads a pattern list separated by blanks.
    const QString blanks = QString(f.pattern).replace(u';', u' ');
    if (name.contains(f.pattern)) name.replace(f.pattern, blanks);
    else name += QStringLiteral(" (") + blanks + u')';
    names << name;
  }
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
    if (request->filterIndex >= 1 && request->filterIndex <= names.size())
      dialog.selectNameFilter(names[request->filterIndex - 1]);
  }
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  request->path = dialog.selectedFiles().front();
  // A selected filter not found in names gives -1 and leaves the request's filterIndex as it was.
  const qsizetype index = names.indexOf(dialog.selectedNameFilter());
  if (index >= 0) request->filterIndex = int32_t(index) + 1;
  return request->path.isEmpty() ? IDCANCEL : IDOK;
}

