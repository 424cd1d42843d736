#pragma once
// The import file dialog as the graphics importer reaches it: the import dialog with its preview,
// installed at start-up as a runner, takes the request; without one the plain form
// asks the modal hook of platform/uisink (name "CImportDlg", the template id, the request given)
// and otherwise runs Qt's open-file dialog (not the desktop's) with the request's type list.
#include <QString>
#include <cstdint>

class PWWinImport;

inline constexpr int kImportDialogTemplate = 650;

// What the import dialog is given and answers. The dialog may call back into the importer for its
// preview (the importer's current file and preview members).
struct ImportDialogRequest {
  PWWinImport* importer = nullptr;
  QString title;
  QString filter;  // "name|pattern|...|"
  QString initialFolder;
  int32_t filterIndex = 1;  // 1-based; the dialog's choice on IDOK
  uint32_t flags = 0;       // the OFN_ flags of the open-file record
  int templateId = kImportDialogTemplate;
  QString path;             // on IDOK the chosen file
};

// IDOK with path and filterIndex set, else IDCANCEL.
using ImportDialogRunner = int (*)(ImportDialogRequest* request);
// Returns the runner replaced; nil puts the plain form back.
ImportDialogRunner SetImportDialogRunner(ImportDialogRunner runner);
// The installed runner's answer, or the plain form's.
int RunImportDialog(ImportDialogRequest* request);
// The plain form.
int RunImportFileDialog(ImportDialogRequest* request);
