#pragma once
// A notice with a "do not show this message again" check box whose state is kept as an integer
// in the profile under a section and key the caller names. The caller asks GetDontShowAgain
// and runs the dialog only when it is false. Tests answer it through the modal hook of
// platform/uisink (name "CUserMsgDlg", template 444, the dialog given): the hook may tick
// m_bDontShowAgain and answers IDOK or IDCANCEL.
#include <QString>

#include "platform/win32/types.h"

inline constexpr int kUserMsgDlgTemplate = 444;

class CUserMsgDlg {
 public:
  // The parent is the top-level window of the one given; the choice is read from the profile
  // when both section and key are given.
  CUserMsgDlg(HWND parent, const QString& text, const QString& caption, const QString& section,
              const QString& key);
  // The parent as given; non-zero ids load the text and caption from the string table.
  CUserMsgDlg(HWND parent, UINT textId, UINT captionId, const QString& section, const QString& key);
  explicit CUserMsgDlg(HWND parent);

  BOOL GetDontShowAgain() const { return m_bDontShowAgain; }
  // IDOK stores the check box (with a section and key); IDCANCEL stores nothing.
  int DoModal();

  HWND m_parent = 0;
  BOOL m_bDontShowAgain = FALSE;
  QString m_text;
  QString m_caption;
  QString m_section;
  QString m_key;

 private:
  void ReadChoice();
};
