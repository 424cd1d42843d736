#pragma once
// The question the style-set reader asks when a layout or background it reads has the name of
// one of the document: add it under another name (6), replace the existing one (7) or stop
// (IDCANCEL, also the close box and Escape).
#include <QString>

#include "platform/mfc/dialog.h"

inline constexpr UINT kLytAddReplaceTemplate = 3997;
inline constexpr int kLytAddReplaceAdd = 6;
inline constexpr int kLytAddReplaceReplace = 7;

class CLytAddReplace : public CDialog {
 public:
  explicit CLytAddReplace(CWnd* parent = nullptr);

  void DoDataExchange(CDataExchange* dx) override;
  void OnCancel() override;
  // The two texts wrap within their boxes, as the system's static texts do.
  BOOL OnInitDialog() override;
  // The two answers end the dialog with their own ids.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  static void RegisterTemplate();
};

// The reader's chooser: runs the question over the main window.
int AskLytAddReplace(const QString& name);
// Start-up: the question answers the style-set reader's name conflicts.
void InstallLytAddReplace();
