#include "app/program_look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
QPointer<QTranslator> gQtTexts;

}  // namespace

QString ProgramDisplayName() { return QStringLiteral("Plotwell 7"); }

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kIconSizes)
    icon.addFile(QStringLiteral(":/ICON/program-%1.png").arg(size), QSize(size, size));
  return icon;
}

bool InstallProgramLook() {
  QGuiApplication::setApplicationDisplayName(ProgramDisplayName());
  QGuiApplication::setWindowIcon(ProgramIcon());
  if (gQtTexts) return true;
  auto* texts = new QTranslator(QCoreApplication::instance());
  if (!texts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete texts;
    return false;
  }
  QCoreApplication::installTranslator(texts);
  gQtTexts = texts;
  return true;
}

// The platform adds the display name to every title that does not end with it; an empty one
// ends every title.
ProgramNameLeftOff::ProgramNameLeftOff()
    : named_(QGuiApplication::applicationDisplayName() == ProgramDisplayName()) {
  if (named_) QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
}

ProgramNameLeftOff::~ProgramNameLeftOff() {
  if (named_) QGuiApplication::setApplicationDisplayName(ProgramDisplayName());
}

void RemoveProgramLook() {
  if (gQtTexts) {
    QCoreApplication::removeTranslator(gQtTexts);
    delete gQtTexts;
  }
  QGuiApplication::setApplicationDisplayName(QString());
  QGuiApplication::setWindowIcon(QIcon());
}
