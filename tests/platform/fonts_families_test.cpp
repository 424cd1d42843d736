/*
 * Checks the font family list, alias names followed by installed families, and what answers from
 * it: name resolution, Win32-style enumeration, and the matching of English and local names.
 * Enumerate passes a vector's address through the callback's LPARAM, Collect fills it with Seen
 * records, and the tests compare those. Two tests rebuild the list on another thread and then ask
 * again from the main one. The expected names are those of real fonts, so most results depend on
 * what is installed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QLocale>

#include <thread>
#include <vector>

#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/fonts.h"

namespace {

using namespace pwfonts;

// One callback's data, copied out because the records it came from are only lent to the callback.
struct Seen {
  QString face;
  BYTE charSet;
  BYTE tmPitchAndFamily;
  DWORD type;
  DWORD ntmFlags = 0;
};

int Collect(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<std::vector<Seen>*>(data);
  seen->push_back({FaceName(font->elfLogFont), font->elfLogFont.lfCharSet,
                   metrics->ntmTm.tmPitchAndFamily, type, metrics->ntmTm.ntmFlags});
  // Any value but zero keeps the enumeration going; zero would end it after the first entry.
  return 1;
}

// The record acts as a filter: an empty face lets every family through, and DEFAULT_CHARSET every
// character set. The callbacks have all run when the call returns, so the address of a local
// vector is good enough as their data.
std::vector<Seen> Enumerate(const QString& face, BYTE charSet) {
  LOGFONTW lf{};
  lf.lfCharSet = charSet;
  SetFaceName(lf, face);
  std::vector<Seen> seen;
  EnumFontFamiliesExW(0, &lf, &Collect, reinterpret_cast<LPARAM>(&seen), 0);
  return seen;
}

TEST(FontFamiliesTest, AliasTableIsReadableInProcess) {
  QFile table(":/fonts/aliases.tsv");
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_TRUE(table.readAll().contains("Arial\t"));
}

TEST(FontFamiliesTest, ListHasAliasesFirstThenInstalledSorted) {
  QStringList names = FontFamilyNames();
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(names[0], QString("System"));
  EXPECT_EQ(names[1], QString("Arial"));
  EXPECT_EQ(names.removeDuplicates(), 0);
  const auto& families = FontFamilies();
  // Aliases must form one unbroken run at the front. This counts them, and the loop after it fails
  // on an alias found later; its strict comparison also rules out equal names among the installed
  // families.
  size_t firstInstalled = 0;
  while (firstInstalled < families.size() && families[firstInstalled].alias) ++firstInstalled;
  for (size_t i = firstInstalled; i < families.size(); ++i) {
    EXPECT_FALSE(families[i].alias) << families[i].name.toStdString();
    if (i > firstInstalled) {
      EXPECT_LT(families[i - 1].name, families[i].name);
    }
  }
  EXPECT_NE(FindFontFamily("Liberation Sans"), nullptr);
  // ResolveFontFamily differs here: it takes "arial" for Arial, as the rows of a later test show.
  EXPECT_EQ(FindFontFamily("arial"), nullptr);  // the list compares exactly
  EXPECT_EQ(FindFontFamily("No Such Family"), nullptr);
}

// The Windows names that documents carry resolve to installed fonts.
TEST(FontFamiliesTest, WindowsNamesResolveThroughSubstitutes) {
  const struct {
    const char16_t* name;
    const char* resolved;
  } table[] = {
      {u"Arial", "Liberation Sans"},
      {u"Times New Roman", "Liberation Serif"},
      {u"Courier New", "Liberation Mono"},
      {u"Segoe UI", "DejaVu Sans"},
      {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
      {u"ＭＳ ゴシック", "Noto Sans Mono CJK JP"},
      {u"@ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
      {u"Liberation Sans", "Liberation Sans"},
  };
  for (const auto& row : table) {
    const QString name = QString::fromUtf16(row.name);
    EXPECT_EQ(ResolveFontFamily(name), QString(row.resolved)) << name.toStdString();
    LOGFONTW lf{};
    lf.lfHeight = -16;
    SetFaceName(lf, name);
    // QFontInfo tells which family Qt really settled on, where QFont::family() would only repeat
    // the request.
    EXPECT_EQ(QFontInfo(QFontForLogFont(lf)).family(), QString(row.resolved)) << name.toStdString();
  }
  // Qt's own fonts of an alias name draw with the substitute too.
  EXPECT_EQ(QFontInfo(QFont("Arial")).family(), QString("Liberation Sans"));
  // An unknown name resolves to nothing; falling back to a default face is left to
  // QFontForLogFont.
  EXPECT_TRUE(ResolveFontFamily("No Such Family").isEmpty());
}

TEST(FontFamiliesTest, EnumerationFindsArialThroughItsSubstitute) {
  const std::vector<Seen> all = Enumerate(QString(), DEFAULT_CHARSET);
  bool arial = false, gothicJapanese = false;
  for (const Seen& s : all) {
    EXPECT_EQ(s.type, TRUETYPE_FONTTYPE);
    if (s.face == "Arial" && s.charSet == ANSI_CHARSET) arial = true;
    if (s.face == QStringView(u"ＭＳ Ｐゴシック") && s.charSet == SHIFTJIS_CHARSET) gothicJapanese = true;
  }
  EXPECT_TRUE(arial);
  EXPECT_TRUE(gothicJapanese);
  // A family covering several character sets comes once for each.
  int arialEntries = 0;
  // The comparison adds 1 for each match and 0 otherwise.
  for (const Seen& s : all) arialEntries += s.face == "Arial";
  EXPECT_GT(arialEntries, 1);

  // The face is matched without regard to case, but the entries carry the list's own spelling.
  const std::vector<Seen> one = Enumerate("arial", DEFAULT_CHARSET);
  ASSERT_FALSE(one.empty());
  for (const Seen& s : one) EXPECT_EQ(s.face, QString("Arial"));
  // TMPF_FIXED_PITCH is set for a proportional face: in Win32 the bit means the opposite of its
  // name.
  EXPECT_EQ(one.front().tmPitchAndFamily, FF_SWISS | TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH);

  // A named character set narrows the entries to that set and drops families that do not cover it,
  // such as Liberation Sans for Japanese.
  for (const Seen& s : Enumerate(QString(), SHIFTJIS_CHARSET)) {
    EXPECT_EQ(s.charSet, SHIFTJIS_CHARSET);
    EXPECT_NE(s.face, QString("Liberation Sans"));
  }
  EXPECT_TRUE(Enumerate("No Such Family", DEFAULT_CHARSET).empty());
}

// The font worker thread builds the list; the substitutions reach Qt on the main thread.
TEST(FontFamiliesTest, ListBuiltOnTheFontWorkerThread) {
  // Counted before the rebuild, as the measure for the worker's own count.
  const size_t entries = Enumerate(QString(), DEFAULT_CHARSET).size();
  size_t fromWorker = 0;
  std::thread worker([&fromWorker] {
    ReloadFontFamilies();
    fromWorker = Enumerate(QString(), DEFAULT_CHARSET).size();
  });
  // The join must come before fromWorker is read, since the thread writes it without a lock.
  // Processing events then lets work queued for the main thread run before QFont is asked.
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(fromWorker, entries);
  EXPECT_EQ(FontFamilyNames().value(1), QString("Arial"));
  EXPECT_EQ(QFontInfo(QFont("Arial")).family(), QString("Liberation Sans"));
}

// The last name's answer serves again only for that name, and a list built again (on the font
// worker thread) is asked afresh.
TEST(FontFamiliesTest, ANameAskedAgainGetsTheListsAnswer) {
  // The order matters. Arial twice running can be served from the remembered answer, "arial"
  // differs from it only in case, the unknown name repeats an empty answer, and the later Arial
  // comes after other names have taken its place.
  const struct {
    const char* name;
    const char* resolved;
  } rows[] = {{"Arial", "Liberation Sans"}, {"Arial", "Liberation Sans"},    {"arial", "Liberation Sans"},
              {"No Such Family", ""},       {"No Such Family", ""},          {"Courier New", "Liberation Mono"},
              {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& row : rows) EXPECT_EQ(ResolveFontFamily(row.name), QString(row.resolved)) << row.name << " " << pass;
    // The rebuild falls between the passes, so the second one asks a new list and must get the
    // same answers.
    std::thread worker([] { ReloadFontFamilies(); });
    worker.join();
  }
}

TEST(FontFamiliesTest, EnumerationStopsOnZero) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  int calls = 0;
  const int answer = EnumFontFamiliesExW(
      0, &lf,
      [](const ENUMLOGFONTEXW*, const NEWTEXTMETRICEXW*, DWORD, LPARAM data) {
        ++*reinterpret_cast<int*>(data);
        return 0;
      },
      reinterpret_cast<LPARAM>(&calls), 0);
  // The enumeration returns the callback's last value, here the zero that stopped it.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(calls, 1);
  // Without a record the call gives 0 and must not reach Collect, which would write through the
  // null data pointer.
  EXPECT_EQ(EnumFontFamiliesExW(0, nullptr, &Collect, 0, 0), 0);
}

}  // namespace

namespace {
TEST(FontFamiliesTest, EnglishNamesOfInstalledFamiliesOnly) {
  if (pwfonts::ResolveFontFamily(QStringLiteral("DejaVu Sans")).isEmpty()) GTEST_SKIP() << "no DejaVu Sans";
  EXPECT_EQ(pwfonts::EnglishFamilyName(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(pwfonts::EnglishFamilyName(QString::fromUtf8("\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84")),
            QString())
      << "a name no family has finds none";
  EXPECT_EQ(pwfonts::EnglishFamilyName(QString()), QString());
}
// A family's name follows the session's language: the list names IPA P Gothic "IPA Pゴシック" in
// a Japanese session and "IPAPGothic" in others. Either name finds the listed family, and the
// program's Japanese faces draw with it in both (the suite runs this in both kinds of session).
TEST(FontFamiliesTest, AFamilyNamedInEitherLanguageIsTheListedOne) {
  const QString english = QStringLiteral("IPAPGothic"), japanese = QStringLiteral("IPA P\u30b4\u30b7\u30c3\u30af");
  const bool inJapanese = FindFontFamily(japanese) != nullptr;
  // Both sides are booleans, so this holds only when exactly one of the two names is listed. It
  // fails when both are, and also when the family is not installed at all.
  ASSERT_NE(inJapanese, FindFontFamily(english) != nullptr) << "the list names the family once";
  const QString listed = inJapanese ? japanese : english;
  EXPECT_EQ(inJapanese, QLocale::system().language() == QLocale::Japanese);
  for (const QString& name : {english, japanese}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(LocalFamilyName(name), listed);
    EXPECT_EQ(ResolveFontFamily(name), listed);
  }
  EXPECT_EQ(ResolveFontFamily(QString::fromUtf16(u"\u30e1\u30a4\u30ea\u30aa")), listed) << "メイリオ";
  EXPECT_EQ(ResolveFontFamily(QStringLiteral("Meiryo UI")), listed);
  // LocalFamilyName hands an unknown name back unchanged, where ResolveFontFamily gives an empty
  // string.
  EXPECT_EQ(LocalFamilyName(QStringLiteral("No Such Family")), QStringLiteral("No Such Family"));
}

TEST(FontFamiliesTest, PostScriptOutlineFamiliesCarryTheirTypeFlag) {
  // Pins the flags to their Win32 values, so a wrong constant stops the build instead of skewing
  // the masks below.
  static_assert(NTM_PS_OPENTYPE == 0x20000 && NTM_TT_OPENTYPE == 0x40000 && NTM_DSIG == 0x200000);
  int cff = 0, other = 0;
  for (const FontFamily& f : FontFamilies()) {
    if (f.alias) continue;
    // Fontconfig is asked separately about the outlines, and each of the family's entries, one for
    // each character set, must agree with it.
    const bool isCff = FontconfigFamilyIsCff(f.name);
    for (const Seen& s : Enumerate(f.name, DEFAULT_CHARSET)) {
      EXPECT_EQ((s.ntmFlags & NTM_PS_OPENTYPE) != 0, isCff) << f.name.toStdString();
      EXPECT_EQ(s.ntmFlags & (NTM_TT_OPENTYPE | NTM_DSIG), 0u) << f.name.toStdString();
    }
    (isCff ? cff : other) += 1;
  }
  EXPECT_GT(other, 0);
  // Without such a family only the absence of the flag was tried, so the test reports a skip.
  // Mismatches already recorded above still fail it.
  if (cff == 0) GTEST_SKIP() << "no face of PostScript outlines is installed";
}

}  // namespace
