#pragma once
// The file dialogs of the style-set commands: the open dialog with its panel that chooses the
// parts of a style set to read, and the save dialog. Both are Qt's own file dialog (the panel sits
// among its controls) and keep their folder and filter in section "Layout Window" of the profile.
// Tests answer them through the modal hook under the name "CFileDialog", as any file dialog; a
// hook that answers nothing lets the dialog run, and COpenLayoutDlg::Running gives it to whoever
// drives its widgets.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/mfc/file_dialog.h"

class CWnd;
class QPushButton;
class QWidget;

inline constexpr UINT kLayoutPanelTemplate = 4053;
inline constexpr int kLayoutPanelPrompt = 2243;
inline constexpr int kLayoutPanelLayouts = 2248;
inline constexpr int kLayoutPanelBackgrounds = 2276;
inline constexpr int kLayoutPanelColours = 2280;

// The folder the style-set dialogs open in first: the data folder's "レイアウト" (string 4228;
// "Layouts" when the string cannot be had).
QString GetLayoutsFolder();

class COpenLayoutDlg : public CFileDialog {
 public:
  COpenLayoutDlg(DWORD flags, std::vector<CFileFilter> filters, CWnd* parent);
  ~COpenLayoutDlg() override;

  // The filter index to start with; also the initial folder and the parts to read.
  int LoadProfile();
  // After a read: the filter index, the chosen file's folder with its final separator, the parts.
  void SaveProfile(int filterIndex);

  int DoModal() override;
  // The dialog being run; null while none runs.
  static COpenLayoutDlg* Running();
  QFileDialog* FileDialog() const { return m_pDialog; }
  QWidget* Panel() const;
  QWidget* PanelItem(int id) const;
  QPushButton* OkButton() const;

  // The panel's own notifications.
  BOOL OnInitDialog();
  void OnCheckBox(int id);
  void OnDestroy();

  // Bits 1 layouts, 2 backgrounds, 4 colour palette.
  uint32_t selectionFlags = 7;
  QString initialFolder;

 protected:
  void OnInitDone() override;
  // Nothing to read is no choice: the dialog stays open.
  BOOL OnFileNameOK() override;

 private:
  class LayoutPanel;
  void UpdateOkButton();

  CWnd* parent_;
  std::unique_ptr<LayoutPanel> panel_;
};

class CSaveLayoutDlg : public CFileDialog {
 public:
  CSaveLayoutDlg(DWORD flags, std::vector<CFileFilter> filters, CWnd* parent);

  int LoadProfile();
  // After a save: the filter index and the saved file's folder with its final separator.
  void SaveProfile(int filterIndex);

  QString initialFolder;

 protected:
  void OnInitDone() override;

 private:
  CWnd* parent_;
};
