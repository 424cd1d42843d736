#include "platform/fonts/program_fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFileInfo>
#include <QFontDatabase>

#include <mutex>

#include "platform/file/data_folder.h"
#include "platform/host/host_application.h"

namespace pwfonts {
namespace {

bool FontconfigHasFamily(const QString& family) {
  const QByteArray utf8 = family.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

bool AddFile(const QString& file) {
  // Qt's database adds what it loads to fontconfig's application fonts as well, and puts them
  // back when it rebuilds itself; without a GUI application fontconfig alone is read.
  if (pwhost::GuiAvailable()) return QFontDatabase::addApplicationFont(file) >= 0;
  const QByteArray path = file.toUtf8();
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.constData())) == FcTrue;
}

}  // namespace

QString ProgramSymbolFontFile() {
  return pwfile::DataFolder() + QStringLiteral("/Fonts/") + QString::fromUtf16(kProgramSymbolFamily) +
         QStringLiteral(".ttf");
}

bool AddProgramFonts() {
  static std::mutex mutex;
  static bool known = false;
  static QString refused;  // a file that would not load is not tried again
  std::lock_guard<std::mutex> lock(mutex);
  if (known) return true;
  const QString family = QString::fromUtf16(kProgramSymbolFamily);
  if (FontconfigHasFamily(family)) return known = true;
  // A data folder without the font (a test's own) leaves it for a later call.
  const QString file = ProgramSymbolFontFile();
  if (file == refused || !QFileInfo(file).isFile()) return false;
  if (!AddFile(file) || !FontconfigHasFamily(family)) {
    refused = file;
    return false;
  }
  return known = true;
}

}  // namespace pwfonts
