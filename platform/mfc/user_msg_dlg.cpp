/*
 * Shows a notice with an OK button and a check box, and keeps the box's state in the profile.
 * Construction with a section and key loads the stored choice, DoModal offers it for change, and
 * OK writes it back. DoModal does not consult the choice itself, so whether to show the notice is
 * decided before calling it.
 */
#include "platform/mfc/user_msg_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

HWND TopLevelOf(HWND hwnd) {
  for (HWND parent = hwnd ? pwmessages::GetParent(hwnd) : 0; parent; parent = pwmessages::GetParent(hwnd))
    hwnd = parent;
  return hwnd;
}

QString StringOf(UINT id) {
  return id ? pwresources::LoadStringResource(int32_t(id)).value_or(QString()) : QString();
}

}  // namespace

CUserMsgDlg::CUserMsgDlg(HWND parent, const QString& text, const QString& caption,
                         const QString& section, const QString& key)
    : m_parent(TopLevelOf(parent)), m_text(text), m_caption(caption), m_section(section), m_key(key) {
  ReadChoice();
}

CUserMsgDlg::CUserMsgDlg(HWND parent, UINT textId, UINT captionId, const QString& section,
                         const QString& key)
    : m_parent(parent), m_text(StringOf(textId)), m_caption(StringOf(captionId)), m_section(section), m_key(key) {
  ReadChoice();
}

CUserMsgDlg::CUserMsgDlg(HWND parent) : m_parent(parent) {}

void CUserMsgDlg::ReadChoice() {
  if (!m_section.isEmpty() && !m_key.isEmpty())
    m_bDontShowAgain = pwprofile::GetProfileInt(m_section, m_key, 0);
}

int CUserMsgDlg::DoModal() {
  int answer = IDCANCEL;
  // The hook is asked first and receives this object, so it can set m_bDontShowAgain before the
  // write below. With neither a hook answer nor a QApplication, answer stays IDCANCEL and nothing
  // is stored.
  if (std::optional<int> hooked = pwui::AnswerModal({QStringLiteral("CUserMsgDlg"), kUserMsgDlgTemplate, this})) {
    answer = *hooked == IDOK ? IDOK : IDCANCEL;
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QMessageBox box(QMessageBox::NoIcon, m_caption, m_text, QMessageBox::Ok);
    auto* check = new QCheckBox(QStringLiteral("今後このメッセージを表示しない"));
    check->setChecked(m_bDontShowAgain != 0);
    // The box takes ownership of check, so its state must be read before box goes out of scope.
    box.setCheckBox(check);
    answer = box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    if (answer == IDOK) m_bDontShowAgain = check->isChecked() ? 1 : 0;
  }
  if (answer == IDOK && !m_section.isEmpty() && !m_key.isEmpty())
    pwprofile::WriteProfileInt(m_section, m_key, m_bDontShowAgain ? 1 : 0);
  return answer;
}
