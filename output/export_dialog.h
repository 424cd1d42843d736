#pragma once
// The export file dialog: a save-file dialog (Qt's own, not the desktop's) with the export panel
// of template 648 below the type list: what to export, the resolution, and a summary of what
// will be written. Its handlers keep the exporter's settings in step with the controls.
//
// Tests answer it through the modal hook of platform/uisink (name "CExportDlg", template 648,
// this object given) after the panel is filled and shown: a hook may drive the controls, or set
// path, filterIndex and selectionKind, and answer IDOK or IDCANCEL. Without a hook the dialog runs.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>

class PWWinExport;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The panel's controls and the help command.
inline constexpr int kExportOptionsButton = 285;
inline constexpr int kExportTargetGroup = 491;
inline constexpr int kExportSelectedRadio = 504;
inline constexpr int kExportAllRadio = 509;
inline constexpr int kExportCanvasRadio = 515;
inline constexpr int kExportResolutionGroup = 520;
inline constexpr int kExportResolutionCombo = 524;
inline constexpr int kExportDpiLabel = 305;
inline constexpr int kExportSummaryText = 292;
inline constexpr int kExportHelpCommand = 57670;
inline constexpr int kExportDialogTemplate = 648;
// The combo's notifications the hook takes.
inline constexpr int kExportComboSelected = 1;
inline constexpr int kExportComboFocusLost = 4;

// "%d バイト" up to 1023 bytes, "%d KB" up to 1,023,999, "%0.1f MB" above; empty when a text
// does not load.
QString FormatExportSize(int64_t bytes);

// The user's guide at a topic: installed at start-up by the shell.
using ExportHelpProc = void (*)(int topic);
ExportHelpProc SetExportHelpProc(ExportHelpProc proc);  // returns the one replaced
ExportHelpProc GetExportHelpProc();

class CExportDlg {
 public:
  CExportDlg();
  ~CExportDlg();
  CExportDlg(const CExportDlg&) = delete;
  CExportDlg& operator=(const CExportDlg&) = delete;

  // IDOK with path, filterIndex and selectionKind chosen, else IDCANCEL.
  int DoModal();

  // What the exporter gives before DoModal and reads after it.
  PWWinExport* exporter = nullptr;
  QString title;
  QString filter;  // "name|pattern|...|"
  QString initialFolder;
  int32_t filterIndex = 0;
  int32_t selectionKind = 0;
  QString path;

  // The dialog's notifications, as the file dialog gives them.
  void OnInitDone();
  void OnTypeChange(int32_t newFilterIndex);
  void OnSize();
  void OnHelp();
  // The export hook: a command of the panel's (control id, notification). True when taken.
  bool ExportDlgHook(int control, int notification);

  bool ApplySelectionKind(int control);
  bool ApplyResolutionText(int notification);
  void UpdateExportSummary(int32_t formatId);
  void EnableResolutionControls(bool enable);
  void LayoutExportControls();
  int64_t EstimateExportSize(int32_t formatId);

  // The name's extension chooses the type when it names one of the list's types; otherwise the
  // name takes the type's extension. Run as the dialog accepts; answers the name as it stands.
  QString MatchNameAndType();
  int32_t FormatOfExtension(const QString& extension) const;  // 0 for none
  QString ExtensionOfFormat(int32_t formatId) const;           // the type's first extension

  // The live dialog and its panel, while DoModal runs (none without a QApplication).
  QFileDialog* fileDialog() const;
  QWidget* Control(int id) const;
  QLineEdit* FileNameEdit() const;
  QComboBox* TypeCombo() const;
  QPushButton* HelpButton() const { return help_; }
  bool initialised() const { return initialised_; }

 private:
  void Build();
  void Destroy();
  void SetFileNameExtension(int32_t formatId);
  QString CMYKProfileName() const;

  QPointer<QFileDialog> dialog_;
  QPushButton* help_ = nullptr;
  std::map<int, QWidget*> controls_;
  bool initialised_ = false;
  bool inTypeChange_ = false;
};

// The dialog open at the moment, for the exporter's format switch; none while none runs.
CExportDlg* OpenExportDialog();
