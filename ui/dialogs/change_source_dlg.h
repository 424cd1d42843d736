#pragma once
// The file dialog in which the user points a link of data-sheet cells to another source file when
// the stored link cannot be opened: it proposes the old link's file and item and, when the new
// file and item can be linked, replaces the caller's moniker. Binding is a Windows service, so
// here every choice ends with the retry question; nothing chosen is ever opened or started.
#include <memory>

#include <QString>

#include "platform/mfc/file_dialog.h"
#include "platform/ole/link_moniker.h"

class CWnd;
class QLineEdit;

inline constexpr UINT kChangeSourceTemplate = 3491;
inline constexpr int kChangeSourceItemEdit = 2181;
inline constexpr int kChangeSourceItemLabel = 2182;

class CPWChangeSourceDialog : public CFileDialog {
 public:
  // The longest display name a new link may have, in characters.
  static constexpr int kMaxDisplayName = 1023;

  // Not ready without a moniker or with one that gives no file part.
  CPWChangeSourceDialog(CWnd* parent, std::unique_ptr<pwole::LinkMoniker>* moniker);

  // IDOK only when the caller's moniker now holds the new link.
  int DoModal() override;

  bool IsReady() const { return m_ready; }
  bool IsLinked() const { return m_linked; }
  const QString& FileText() const { return m_file; }
  const QString& ItemText() const { return m_item; }
  const QString& DirectoryText() const { return m_directory; }
  // The item a hook's answer links with (the edit's text when the dialog runs).
  void SetItemText(const QString& item) { m_item = item; }

 protected:
  void OnInitDone() override;
  BOOL OnFileNameOK() override;

 private:
  std::unique_ptr<pwole::LinkMoniker>* m_moniker = nullptr;  // the caller's, not owned
  QString m_filter;
  QString m_titleText;
  bool m_initialised = false;
  bool m_ready = false;
  bool m_linked = false;
  QString m_file;
  QString m_item;
  QString m_directory;
  CWnd* m_parent = nullptr;
  QLineEdit* m_itemEdit = nullptr;  // owned by the running dialog
};
