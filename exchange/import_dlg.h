#pragma once
// The picture import's open-file dialog: Qt's own file dialog (not the desktop's) with the
// template 650 beside the file list: the selected picture's preview in an etched frame and its
// description. The importer loads, measures and draws the preview; the dialog decides when and
// where. Installed at start-up as the import dialog runner (InstallImportDialog).
//
// Tests answer it through the modal hook of platform/uisink (name "CImportDlg", template 650, the
// request given) before anything is built, as the plain stand-in's hook was; a hook that answers
// nothing lets the dialog run, and OpenImportDialog then gives it to whoever drives its widgets.
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>

#include "output/import_dialog_runner.h"

class PWWinImport;
class QComboBox;
class QEvent;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

inline constexpr int kImportDlgHelpCommand = 57670;
inline constexpr int kImportDlgHelpTopic = 650;

class CImportDlg {
 public:
  explicit CImportDlg(ImportDialogRequest* request);
  ~CImportDlg();
  CImportDlg(const CImportDlg&) = delete;
  CImportDlg& operator=(const CImportDlg&) = delete;

  // IDOK with the request's path and filter index set, else IDCANCEL.
  int DoModal();

  // The dialog's notifications.
  bool OnInitDialog();
  void OnInitDone();
  void OnSize();
  void OnTypeChange(int32_t newFilterIndex);
  void OnFolderChange();
  void OnFileNameChange();
  int OnBuildPreview();
  int OnPreviewLoaded();
  void OnDestroy();
  void OnHelp();
  bool OnMessage(QEvent* event);  // the posted preview messages; true when taken
  void OnPaint(QWidget* child);   // the template child's paint

  // The dialog's path as it stands: the name field in the current folder; empty for no name.
  QString GetPathName() const;
  int32_t CurrentFilterIndex() const;

  // The live dialog, while DoModal runs.
  PWWinImport* importer() const { return importer_; }
  QFileDialog* fileDialog() const;
  QWidget* templateChild() const { return child_.data(); }
  QWidget* Control(int id) const;
  QLineEdit* FileNameEdit() const;
  QComboBox* TypeCombo() const;
  QPushButton* HelpButton() const { return help_; }
  bool initialised() const { return initialised_; }
  // The preview rectangle in the dialog's client coordinates.
  QRect PreviewRectInDialog() const;

 private:
  void Build();
  void Destroy();
  void RedrawPreview();

  ImportDialogRequest* request_;
  PWWinImport* importer_;
  QPointer<QFileDialog> dialog_;
  QPointer<QWidget> child_;
  QPushButton* help_ = nullptr;
  std::map<int, QWidget*> controls_;
  bool initialised_ = false;
  bool portMade_ = false;
};

// The runner of the import dialog.
int RunCImportDlg(ImportDialogRequest* request);
// Puts the dialog in place of the plain stand-in (start-up).
void InstallImportDialog();
// The dialog open at the moment; none while none runs.
CImportDlg* OpenImportDialog();
