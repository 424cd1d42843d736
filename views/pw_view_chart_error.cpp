// The view's report of a chart-building status code.
#include "views/pw_view.h"

#include <QString>

#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

namespace {

// Turns a chart status into an information box, giving one status a text of its own and all others
// a general text with the number filled in.
constexpr int16_t kStatusAxisRangeFixed = 4013;
constexpr int kStrAxisRangeFixed = 3478;
constexpr int kStrChartError = 3445;

}  // namespace

void CPWView::ReportChartError(int16_t code) {
  QString text;
  if (code == kStatusAxisRangeFixed) text = pwresources::LoadStringResource(kStrAxisRangeFixed).value_or(QString());
  // A missing or empty special string also lands here, so 4013 then shows as a number.
  if (text.isEmpty()) {
    const QString format =
        pwresources::LoadStringResource(kStrChartError).value_or(QStringLiteral("Error creating chart: [%d]"));
    text = QString(format).replace(QStringLiteral("%d"), QString::number(code));
  }
  pwui::MessageBox(m_hWnd, text, QString(), MB_OK | MB_ICONINFORMATION);
}
