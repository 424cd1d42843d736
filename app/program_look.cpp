#include "app/program_look.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "platform/locale/locale.h"

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr LCID kJapanese = 0x0411;

// The texts of Qt's dialogs that its Japanese catalogue leaves in English: the kind of a folder in
// the file dialogs' list and the page-range choice of the print dialog.
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    (void)disambiguation;
    (void)n;
    static const QHash<QByteArray, QString> texts = {
        {"QAbstractFileIconProvider\nFolder", QStringLiteral("フォルダー")},
        {"QAbstractFileIconProvider\nDrive", QStringLiteral("ドライブ")},
        {"QAbstractFileIconProvider\nFile", QStringLiteral("ファイル")},
        {"QAbstractFileIconProvider\n%1 File", QStringLiteral("%1 ファイル")},
        {"QAbstractFileIconProvider\nFile Folder", QStringLiteral("ファイル フォルダー")},
        {"QPrintSettingsOutput\nPages", QStringLiteral("ページ指定")},
    };
    return texts.value(QByteArray(context) + '\n' + source);
  }
};

QPointer<QTranslator> gQtTexts;
QPointer<QTranslator> gMissingTexts;
bool gLocaleSet = false;
QLocale gKeptLocale = QLocale::c();
LCID gKeptLcid = 0;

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
  // The program is Japanese whatever the desktop's language: dates, numbers and Qt's dialogs
  // read as the rest of its interface does.
  if (!gLocaleSet) {
    gKeptLocale = QLocale();
    gKeptLcid = pwlocale::GetUserDefaultLCID();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    pwlocale::SetUserDefaultLCID(kJapanese);
    gLocaleSet = true;
  }
  if (gQtTexts) return true;
  auto* texts = new QTranslator(QCoreApplication::instance());
  if (!texts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete texts;
    return false;
  }
  QCoreApplication::installTranslator(texts);
  gQtTexts = texts;
  // Installed last, so asked first; it answers only the texts the catalogue lacks.
  gMissingTexts = new MissingQtTexts(QCoreApplication::instance());
  QCoreApplication::installTranslator(gMissingTexts);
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
  for (QPointer<QTranslator>* texts : {&gMissingTexts, &gQtTexts}) {
    if (!*texts) continue;
    QCoreApplication::removeTranslator(*texts);
    delete texts->data();
  }
  if (gLocaleSet) {
    QLocale::setDefault(gKeptLocale);
    pwlocale::SetUserDefaultLCID(gKeptLcid);
    gLocaleSet = false;
  }
  QGuiApplication::setApplicationDisplayName(QString());
  QGuiApplication::setWindowIcon(QIcon());
}
