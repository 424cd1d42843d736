// The suites measure and draw with the fonts of the packages the set-up script installs and with
// no other font of the machine, so that a face one machine happens to hold cannot hide a fault
// (or make one) that a fresh machine shows.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/program_fonts.h"

namespace {

QStringList Strings(FcStrList* list) {
  QStringList out;
  if (!list) return out;
  while (FcChar8* s = FcStrListNext(list)) out << QString::fromUtf8(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
  return out;
}

QStringList ProjectFontDirs() { return QString::fromUtf8(PW_TEST_FONT_DIRS).split(u':'); }

// Whether a font file is one of the project's: in a folder of those packages, or the program's
// own font, which it adds itself at start.
bool IsProjectFontFile(const QString& file) {
  for (const QString& dir : ProjectFontDirs())
    if (file.startsWith(dir + u'/')) return true;
  const QString own = QFileInfo(pwfonts::ProgramSymbolFontFile()).canonicalFilePath();
  return !own.isEmpty() && QFileInfo(file).canonicalFilePath() == own;
}

struct Match {
  QString family, file;
};

Match FontconfigMatch(const QString& name) {
  Match m;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.toUtf8().constData()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &s) == FcResultMatch)
      m.family = QString::fromUtf8(reinterpret_cast<const char*>(s));
    if (FcPatternGetString(font, FC_FILE, 0, &s) == FcResultMatch)
      m.file = QString::fromUtf8(reinterpret_cast<const char*>(s));
    FcPatternDestroy(font);
  }
  FcPatternDestroy(pattern);
  return m;
}

TEST(SuiteFonts, RunUnderTheProjectsFontConfiguration) {
  ASSERT_EQ(qEnvironmentVariable("FONTCONFIG_FILE"), QString::fromUtf8(PW_TEST_FONTCONFIG_FILE))
      << "another fontconfig file was given: the suite runs under the project's";
  FcConfig* config = FcConfigGetCurrent();
  ASSERT_NE(config, nullptr);
  // Only the packages' folders (and what fontconfig finds below them) are read...
  const QStringList dirs = Strings(FcConfigGetFontDirs(config));
  for (const QString& dir : dirs) {
    bool below = false;
    for (const QString& project : ProjectFontDirs()) below |= dir == project || dir.startsWith(project + u'/');
    EXPECT_TRUE(below) << dir.toStdString();
  }
  for (const QString& project : ProjectFontDirs()) EXPECT_TRUE(dirs.contains(project)) << project.toStdString();
  // ... through a cache of the build's own.
  EXPECT_EQ(Strings(FcConfigGetCacheDirs(config)), QStringList{QString::fromUtf8(PW_TEST_FONT_CACHE)});
  // Every face known is one of the project's, and each package brings some.
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(config, all, objects);
  ASSERT_NE(set, nullptr);
  QStringList files;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
      files << QString::fromUtf8(reinterpret_cast<const char*>(file));
  }
  FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  for (const QString& file : files) EXPECT_TRUE(IsProjectFontFile(file)) << file.toStdString();
  for (const QString& project : ProjectFontDirs()) {
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const QString& f) { return f.startsWith(project + u'/'); }))
        << "no face in " << project.toStdString() << ": is its package installed?";
  }
}

TEST(SuiteFonts, TheFacesTheProgramMapsAreDrawnByTheProjectsFonts) {
  // The Windows names documents carry most, as fontconfig's own rules map them: the Latin ones
  // to their metric-compatible faces.
  const struct {
    const char* name;
    const char* family;  // nullptr: any of the project's
  } faces[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Symbol", nullptr},
  };
  for (const auto& f : faces) {
    const Match m = FontconfigMatch(QString::fromUtf8(f.name));
    EXPECT_TRUE(IsProjectFontFile(m.file)) << f.name << " -> " << m.family.toStdString() << " in " << m.file.toStdString();
    if (f.family) {
      EXPECT_EQ(m.family, QString::fromUtf8(f.family)) << f.name;
    }
  }
  // The Japanese names the program maps itself: each draws with the first face its row of the
  // alias table names, and that face is one of the project's.
  QFile table(QStringLiteral(PW7_TEST_SOURCE_DIR "/resources/fonts/aliases.tsv"));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  int japanese = 0;
  for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n')) {
    const QStringList cols = line.split(u'\t');
    if (line.startsWith(u'#') || cols.size() < 4 || cols[1].trimmed() != u"128") continue;
    ++japanese;
    const QString name = cols[0].trimmed(), first = cols[3].split(u',').first().trimmed();
    // A family's name follows the session's language ("IPA Pゴシック" in a Japanese one): the
    // English name tells the family.
    EXPECT_EQ(pwfonts::EnglishFamilyName(pwfonts::ResolveFontFamily(name)), first) << name.toStdString();
    const Match m = FontconfigMatch(first);
    EXPECT_EQ(pwfonts::EnglishFamilyName(m.family), first) << name.toStdString();
    EXPECT_TRUE(IsProjectFontFile(m.file)) << name.toStdString() << " -> " << m.file.toStdString();
  }
  EXPECT_GE(japanese, 10);
}

}  // namespace
