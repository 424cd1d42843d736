/*
 * Shows the cause code of a file exception, and the file name when it has one, in a message box.
 */
#include "translate/streams/file_exception_report.h"

#include "platform/uisink/uisink.h"

namespace PWIO {

void ReportFileException(const CFileException& e) {
  QString text = QStringLiteral("ファイルの読み書き中にエラーが発生しました (%1)。").arg(e.m_cause);
  if (!e.m_strFileName.isEmpty()) text += QLatin1Char('\n') + e.m_strFileName;
  pwui::MessageBox(0, text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace PWIO
