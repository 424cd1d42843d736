/*
 * Presents a newer release in a dialog whose template is built in code. OnInitDialog swaps the
 * template's single-line edit for a multi-line box, DoDataExchange fills in the texts, and
 * OnCommand serves the three buttons. All three end the dialog with IDOK, so the result does not
 * tell them apart; the choice to ignore a release shows only in the profile.
 */
#include "app/new_version_dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "app/main_frame.h"
#include "app/update_checker.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/win_app.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CNewVersionAvailableDialog, CDialog)

namespace {

constexpr int kFrameId = -1;

void RegisterTemplate() {
  // Each constructor call comes through here, so a template that is already registered is kept.
  if (FindDialogTemplate(kNewVersionTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  // In dialog units, 7 + 466 = 473 leaves a margin of 7 at the right; the last button ends there
  // too, at 413 + 60.
  t.cx = 480;
  t.cy = 178;
  t.caption = QStringLiteral("Plotwell の新しいバージョンがご利用可能です。");
  t.items = {
      {C::Static, kNewVersionHeading, QString(), 7, 7, 307, 10, SS_LEFT},
      {C::Static, kNewVersionIntroduction, QString(), 7, 20, 466, 16, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("詳細"), 7, 40, 22, 8, SS_LEFT},
      {C::Edit, kNewVersionDetails, QString(), 7, 52, 466, 93, WS_TABSTOP},
      {C::Button, kNewVersionIgnore, QStringLiteral("このバージョンを無視"), 200, 157, 101, 14, WS_TABSTOP},
      {C::Button, kNewVersionRemindLater, QStringLiteral("後で通知"), 319, 157, 75, 14, WS_TABSTOP},
      {C::Button, kNewVersionMoreInfo, QStringLiteral("詳細な情報"), 413, 157, 60, 14,
       BS_DEFPUSHBUTTON | WS_TABSTOP},
  };
  RegisterDialogTemplate(kNewVersionTemplate, std::move(t));
}

}  // namespace

CNewVersionAvailableDialog::CNewVersionAvailableDialog(const QString& heading, const QString& introduction,
                                                       const QString& details, int32_t latestRelease,
                                                       const QString& latestVersion)
    : CDialog(kNewVersionTemplate, nullptr),
      m_heading(heading),
      m_introduction(introduction),
      m_details(details),
      m_latestRelease(latestRelease),
      m_latestVersion(latestVersion) {
  RegisterTemplate();
}

BOOL CNewVersionAvailableDialog::OnInitDialog() {
  // The box has to exist before CDialog::OnInitDialog, which fills the controls through
  // DoDataExchange; that skips the details while m_detailsBox is null. The hidden edit supplies
  // the parent and the position.
  if (auto* line = qobject_cast<QLineEdit*>(GetDlgItem(kNewVersionDetails)); line && !m_detailsBox) {
    m_detailsBox = new QPlainTextEdit(line->parentWidget());
    m_detailsBox->setObjectName(QStringLiteral("newVersionDetails"));
    m_detailsBox->setReadOnly(true);
    m_detailsBox->setGeometry(line->geometry());
    m_detailsBox->show();
    line->hide();
  }
  return CDialog::OnInitDialog();
}

void CNewVersionAvailableDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNewVersionHeading, m_heading);
  DDX_Text(dx, kNewVersionIntroduction, m_introduction);
  // The details only go in: the box is read-only.
  if (m_detailsBox && !dx->m_bSaveAndValidate) {
    // Line ends are changed in a copy, so GetDetails still returns the text as it was given.
    QString shown = m_details;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_detailsBox->setPlainText(shown);
  }
}

BOOL CNewVersionAvailableDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kNewVersionMoreInfo: {
      // An empty page address (as in our tables) opens nothing.
      const QString page = pwresources::LoadStringResource(kStrDownloadPage).value_or(QString());
      // The dialog closes even when no page is opened, as when the main window is not a
      // CMainFrame.
      if (!page.isEmpty())
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->OpenWebPage(page);
      EndDialog(IDOK);
      return TRUE;
    }
    case kNewVersionRemindLater: EndDialog(IDOK); return TRUE;
    // The only button that writes to the profile: the release number and its version name are
    // stored together, before the dialog ends.
    case kNewVersionIgnore:
      pwprofile::WriteProfileInt(QString::fromLatin1(kUpdatesSection), QString::fromLatin1(kIgnoreVersionKey),
                                 m_latestRelease);
      pwprofile::WriteProfileString(QString::fromLatin1(kUpdatesSection),
                                    QString::fromLatin1(kIgnoreVersionNameKey), m_latestVersion);
      EndDialog(IDOK);
      return TRUE;
    // Other commands, such as the IDCANCEL of Escape, go to the base class and store nothing here.
    default: break;
  }
  return CDialog::OnCommand(wParam, lParam);
}
