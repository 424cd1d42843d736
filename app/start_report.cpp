/*
 * Reports on a start without a person at the screen. BeginStartReport installs hooks that answer
 * message boxes and modal dialogs and note them in the list behind Shown. ScheduleStartReport then
 * polls with a timer until fonts and pages are ready or the deadline passes, writes the report and
 * posts WM_CLOSE to the main frame. Both do nothing when the environment variable is empty, and
 * the hooks must be in place before the start for its messages to be noted.
 */
#include "app/start_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>
#include <QTimer>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/file/data_folder.h"
#include "platform/fonts/program_fonts.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "text/fonts/font_map.h"

namespace {

// A start that is not ready by then is reported as it is.
constexpr int kReportDeadlineMs = 120000;
constexpr int kPollMs = 50;

QString ReportFile() { return qEnvironmentVariable("PW7_START_REPORT"); }

// The hooks capture nothing, so this one list carries their lines to Report in the order shown.
QStringList& Shown() {
  static QStringList shown;
  return shown;
}

// Without a main frame the start is not ready. Without a document template there is nothing to
// wait for, and documents that are not a CPWDoc are passed over.
bool Ready(CPWApp& app) {
  CMainFrame* frame = app.GetMainFrame();
  if (!frame || frame->IsLoadingFonts()) return false;
  if (CPWDocTemplate* t = app.m_pMainDocTemplate)
    for (int i = 0; i < t->GetDocumentCount(); ++i)
      if (auto* doc = dynamic_cast<CPWDoc*>(t->GetDocument(i)); doc && doc->ArePagesPending()) return false;
  return true;
}

// The files of the program's shared libraries this process mapped.
QStringList LoadedLibraries() {
  // Linux lists one mapping per line with the file's path last, so the path runs from the first
  // slash. A library is mapped in several pieces, hence the test for duplicates. Where the file
  // cannot be opened the list stays empty.
  QFile maps(QStringLiteral("/proc/self/maps"));
  QStringList found;
  if (!maps.open(QIODevice::ReadOnly)) return found;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) continue;
    const QString path = QString::fromUtf8(line.mid(slash));
    const QString name = QFileInfo(path).fileName();
    if ((name == u"libpwml.so" || name == u"libpwplatform.so") && !found.contains(path)) found << path;
  }
  return found;
}

QByteArray Report(CPWApp& app) {
  QStringList lines;
  lines << QStringLiteral("data=") + pwfile::DataFolder();
  const QString templatePath = DefaultDocumentTemplatePath();
  lines << QStringLiteral("template=") + templatePath
        << QStringLiteral("template-found=%1").arg(QFileInfo(templatePath).isFile() ? 1 : 0);
  lines << QStringLiteral("symbol-font=") + pwfonts::ProgramSymbolFontFile()
        << QStringLiteral("symbol-font-known=%1")
               .arg(QFontDatabase::families().contains(QString::fromUtf16(pwfonts::kProgramSymbolFamily)) ? 1 : 0)
        << QStringLiteral("fonts=%1").arg(ProcessFontMap().size());
  for (const QString& library : LoadedLibraries()) lines << QStringLiteral("library=") + library;
  for (const QString& shown : Shown()) lines << shown;
  if (CPWDocTemplate* t = app.m_pMainDocTemplate)
    for (int i = 0; i < t->GetDocumentCount(); ++i)
      if (auto* doc = dynamic_cast<CPWDoc*>(t->GetDocument(i))) {
        const Handle record = doc->GetDocRecord();
        // A page count of -1 marks a document whose record is missing.
        const int pages = record && *record ? pwbytes::GetI16LE(*record + kDocPageCount) : -1;
        lines << QStringLiteral("document=%1\tpages=%2").arg(doc->GetPathName()).arg(pages);
      }
  return (lines.join(u'\n') + u'\n').toUtf8();
}

}  // namespace

bool BeginStartReport() {
  if (ReportFile().isEmpty()) return false;
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
    // Line breaks become blanks so that each message stays one line of the report.
    Shown() << QStringLiteral("message=") + QString(r.text).replace(u'\n', u' ');
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  pwui::SetModalHook([](const pwui::ModalRequest& r) -> std::optional<int> {
    Shown() << QStringLiteral("dialog=") + r.name;
    return IDCANCEL;
  });
  return true;
}

void ScheduleStartReport(CPWApp& app) {
  const QString file = ReportFile();
  if (file.isEmpty()) return;
  // The application object owns the timer, so it must exist by now. The clock lives on the heap
  // because the lambda outlasts this function, and app must outlive the timer too.
  auto* timer = new QTimer(QCoreApplication::instance());
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [&app, timer, clock, file] {
    // Polling every 50 ms, this waits up to 120 seconds. After that the report is written even if
    // the start is not ready.
    if (!Ready(app) && clock->elapsed() < kReportDeadlineMs) return;
    timer->stop();
    // The timer is still emitting the signal that runs this code, so its deletion is left to the
    // event loop.
    timer->deleteLater();
    delete clock;
    // The target appears only on commit, so whoever waits for the file does not find it half
    // written.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(Report(app));
      out.commit();
    }
    if (CMainFrame* frame = app.GetMainFrame(); frame && pwmessages::IsWindow(frame->m_hWnd))
      pwmessages::PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
  });
  timer->start(kPollMs);
}
