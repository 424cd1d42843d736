/*
 * Builds the guide's path from a string resource and the program folder, hands it to the desktop,
 * and ends in one of two message boxes when the file is missing or nothing opened it.
 */
#include "app/user_guide_opener.h"

#include <QDir>
#include <QFileInfo>

#include "app/main_frame.h"
#include "app/shell_launcher.h"
#include "platform/uisink/uisink.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/string_table.h"

#include "core/user_guide.h"

namespace {
constexpr int kStrGuideFile = 4604, kStrFileNotFound = 4490, kStrNoGuideViewer = 4606;
}  // namespace

void OpenProgramUserGuide(int) {
  QString name = pwresources::LoadStringResource(kStrGuideFile)
                     .value_or(QStringLiteral("\\Plotwell 7 のユーザーズガイドを開く.pdf"));
  // QDir::filePath returns an absolute name unchanged, which would drop the program folder, so
  // leading separators must go: "\guide.pdf" becomes "/guide.pdf", then "guide.pdf".
  name.replace(u'\\', u'/');
  while (name.startsWith(u'/')) name.remove(0, 1);
  const QString path = QDir(CMainFrame::GetProgramFolder()).filePath(name);
  CWnd* main = AfxGetMainWnd();
  if (QFileInfo::exists(path)) {
    // No desktop here says when nothing opens PDF files, so the program does, naming the file
    // for the person to open it otherwise.
    if (ShellOpen(path) > 32) return;
    QString text = pwresources::LoadStringResource(kStrNoGuideViewer).value_or(QStringLiteral("%s"));
    text.replace(QLatin1String("%s"), QDir::toNativeSeparators(path));
    pwui::MessageBox(main ? main->m_hWnd : 0, text, QString(), MB_OK | MB_ICONWARNING);
    return;
  }
  // Shows the cleaned name alone, where the box above gives the full native path.
  QString text = pwresources::LoadStringResource(kStrFileNotFound).value_or(QStringLiteral("%s cannot be located."));
  text.replace(QLatin1String("%s"), name);
  pwui::MessageBox(main ? main->m_hWnd : 0, text, QString(), MB_OK);
}

void InstallUserGuideOpener() { SetUserGuideOpener(OpenProgramUserGuide); }
