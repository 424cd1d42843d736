/*
 * Turns Windows font requests into QFonts and answers the GDI-style font queries from them. An
 * alias table and the installed families are merged into one shared list, built on first use and
 * held behind a mutex; lookups resolve a requested face through that list to a family that can
 * draw it. Font creation stores the request and its QFont under a registry handle, and the metric,
 * extent and width calls go from that handle back to the stored QFont. Without a QGuiApplication,
 * families and design metrics come from fontconfig and FreeType, and calls that would measure with
 * Qt fail or return zeros.
 */
#include "platform/fonts/fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/program_fonts.h"
#include "platform/host/host_application.h"
#include "platform/registry/registry.h"

namespace pwfonts {
namespace {

constexpr char kAliasTable[] = ":/fonts/aliases.tsv";
constexpr int kDefaultEmPixels = 16;  // a height of 0: 12 points on the 96-dpi screen

// One row of the alias table: a face name programs ask for, the LOGFONT character set and pitch it
// is listed with, and the families that may draw it, in order of preference. englishName is an
// optional column and stays empty without it.
struct Alias {
  QString name;
  BYTE charSet = DEFAULT_CHARSET;
  BYTE pitchAndFamily = 0;
  QStringList substitutes;
  QString englishName;
};

// What a font handle refers to. lf stays as the caller gave it, so GetFontLogFont returns the
// request and not the family it resolved to; font is worked out once, at creation.
struct FontObject {
  LOGFONTW lf;
  QFont font;
  QString family;  // the family entry it was made for (alias or installed)
};

// Sizes in font units. The defaults, an em of 2048 and zeros elsewhere, are what remains when a
// face cannot be read, so users must cope with an ascent plus descent of 0.
struct DesignMetrics {
  int unitsPerEm = 2048;
  int ascent = 0, descent = 0, leading = 0, average = 0, maximum = 0;
};

// The mutex guards every member except builds, which is atomic because ResolveFontFamily reads it
// without the lock.
struct FamilyState {
  std::mutex mutex;
  // Counts the builds of the list: an answer kept from a list is good while the count stays.
  std::atomic<uint32_t> builds{0};
  // Null means not built yet; List() builds it then.
  std::unique_ptr<std::vector<FontFamily>> list;
  QStringList substituted;  // alias names given to QFont::insertSubstitutions
  std::map<QString, DesignMetrics> design;
  // The installed families as fontconfig gives them, when no QGuiApplication runs.
  std::map<QString, InstalledFamily> fontconfig;
  // Every name of each installed family, in every language, read with the list.
  std::map<QString, QStringList> names;
};

// A function-local static is made on first use, under the language's own thread guard, so calls
// from other static initialisers and from several threads find it constructed.
FamilyState& F() {
  static FamilyState state;
  return state;
}

// Reads tab-separated rows: name, character set, pitch and family, comma-separated substitutes,
// and an optional English name. A table that cannot be opened gives no aliases, which leaves just
// the installed families in the list.
std::vector<Alias> ReadAliases() {
  std::vector<Alias> out;
  QFile file(QString::fromLatin1(kAliasTable));
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (QString line : lines) {
    // Splitting is at the line feed alone, so the carriage return of a CRLF file would otherwise
    // stick to the last column.
    line.remove(u'\r');
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList cols = line.split(u'\t');
    if (cols.size() < 4) continue;
    Alias a;
    a.name = cols[0].trimmed();
    bool ok1 = false, ok2 = false;
    // Base 0 takes decimal and 0x notation alike: "128" and "0x80" both give SHIFTJIS_CHARSET. A
    // row where either number fails to parse is dropped below.
    a.charSet = BYTE(cols[1].trimmed().toUInt(&ok1, 0));
    a.pitchAndFamily = BYTE(cols[2].trimmed().toUInt(&ok2, 0));
    for (const QString& s : cols[3].split(u',', Qt::SkipEmptyParts)) a.substitutes << s.trimmed();
    if (cols.size() > 4) a.englishName = cols[4].trimmed();
    if (!a.name.isEmpty() && ok1 && ok2) out.push_back(a);
  }
  return out;
}

// Character sets a family covers, Japanese first on this Japanese system, then Western.
// The installed families as the font list names them. Qt tells apart a family that two foundries
// ship by a " [foundry]" suffix; fontconfig, the other host's database, gives the plain name, and
// both hosts must list the same fonts.
QStringList QtFamilies() {
  // Matches just a bracketed suffix at the very end, so "Foo [Bar]" becomes "Foo". Two foundries'
  // versions then share one name, which is why duplicates are removed afterwards.
  static const QRegularExpression foundry(QStringLiteral(R"( \[[^\]]*\]$)"));
  QStringList all;
  for (QString f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    f.remove(foundry);
    all << f;
  }
  all.removeDuplicates();
  return all;
}

// The order is part of the result: TextMetricsOf reports the first entry when the requested set is
// not covered. Latin is tested three times to put its sets at their places in that order. The
// result is never empty, as ANSI stands in when nothing matched.
QList<BYTE> CharSetsOf(const QString& family) {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  auto has = [&systems](QFontDatabase::WritingSystem w) { return systems.contains(w); };
  QList<BYTE> out;
  if (has(QFontDatabase::Japanese)) out << SHIFTJIS_CHARSET;
  if (has(QFontDatabase::Latin)) out << ANSI_CHARSET;
  if (has(QFontDatabase::SimplifiedChinese)) out << GB2312_CHARSET;
  if (has(QFontDatabase::TraditionalChinese)) out << CHINESEBIG5_CHARSET;
  if (has(QFontDatabase::Korean)) out << HANGUL_CHARSET;
  if (has(QFontDatabase::Latin)) out << EASTEUROPE_CHARSET;
  if (has(QFontDatabase::Greek)) out << GREEK_CHARSET;
  if (has(QFontDatabase::Cyrillic)) out << RUSSIAN_CHARSET;
  if (has(QFontDatabase::Latin)) out << TURKISH_CHARSET << BALTIC_CHARSET;
  if (has(QFontDatabase::Hebrew)) out << HEBREW_CHARSET;
  if (has(QFontDatabase::Arabic)) out << ARABIC_CHARSET;
  if (has(QFontDatabase::Thai)) out << THAI_CHARSET;
  if (has(QFontDatabase::Vietnamese)) out << VIETNAMESE_CHARSET;
  if (has(QFontDatabase::Symbol)) out << SYMBOL_CHARSET;
  if (out.isEmpty()) out << ANSI_CHARSET;
  return out;
}

// A fixed pitch settles the answer before the name is looked at. Otherwise the name decides: "X
// Serif" is FF_ROMAN, "X Sans Serif" is FF_SWISS because Sans cancels Serif, and a Mincho name is
// FF_ROMAN either way.
BYTE PitchAndFamilyOf(const QString& family, bool fixedPitch) {
  if (fixedPitch) return FIXED_PITCH | FF_MODERN;
  const bool serif = (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
                      !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive)) ||
                     family.contains(QLatin1String("Mincho"), Qt::CaseInsensitive) ||
                     family.contains(u"明朝");
  return VARIABLE_PITCH | (serif ? FF_ROMAN : FF_SWISS);
}

BYTE PitchAndFamilyOf(const QString& family) {
  return PitchAndFamilyOf(family, QFontDatabase::isFixedPitch(family));
}

// QFont's substitution table is not locked: the font worker thread hands its changes to the main
// thread. Our own font objects name their installed family directly and do not wait for it.
void ApplySubstitutions(const QStringList& removed, const std::vector<std::pair<QString, QStringList>>& added) {
  // Captured by value, because a queued call runs after this function has returned. Removal comes
  // first: insertSubstitutions adds to a name's existing list, so substitutes from the previous
  // build would otherwise stay ahead of the new ones.
  auto apply = [removed, added] {
    for (const QString& name : removed) QFont::removeSubstitutions(name);
    for (const auto& [name, list] : added) QFont::insertSubstitutions(name, list);
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    apply();
  else
    QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
}

// The caller must hold s.mutex. The mutex is not recursive, so nothing in here may call List(),
// FindFontFamily() or ResolveFontFamily(), which lock it again.
void Build(FamilyState& s) {
  AddProgramFonts();
  // Qt's font database needs a QGuiApplication; a host that made a plain one gets fontconfig's.
  const bool qt = pwhost::GuiAvailable();
  // Left empty when Qt's database is usable; the code that reads this map does so just on the side
  // without a QGuiApplication.
  s.fontconfig = qt ? std::map<QString, InstalledFamily>() : FontconfigFamilies();
  // Both sources promise at least one character set: a family fontconfig knows no language for, or
  // does not know, counts as ANSI.
  auto charSetsOf = [&s, qt](const QString& family) {
    if (qt) return CharSetsOf(family);
    const auto it = s.fontconfig.find(family);
    QList<BYTE> out = it != s.fontconfig.end() ? it->second.charSets : QList<BYTE>();
    if (out.isEmpty()) out << ANSI_CHARSET;
    return out;
  };
  auto pitchAndFamilyOf = [&s, qt](const QString& family) {
    if (qt) return PitchAndFamilyOf(family);
    const auto it = s.fontconfig.find(family);
    return PitchAndFamilyOf(family, it != s.fontconfig.end() && it->second.fixedPitch);
  };
  const QStringList installed = [&s, qt] {
    QStringList all;
    if (qt) {
      all = QtFamilies();
    } else {
      for (const auto& [name, family] : s.fontconfig) all << name;
    }
    all.removeDuplicates();
    // The sorted order is the order in which families without an alias appear in the list, after
    // the aliases.
    std::sort(all.begin(), all.end());
    return all;
  }();
  // Remembers what the last build gave to Qt, so that aliases which have since vanished, or now
  // have a real font, lose their substitution.
  const QStringList removed = s.substituted;
  s.substituted.clear();
  std::vector<std::pair<QString, QStringList>> added;

  auto list = std::make_unique<std::vector<FontFamily>>();
  QStringList taken;
  // The installed family a table's name means, under the name the list gives it.
  s.names = FontconfigFamilyNames();
  // Gives the name itself if installed, else another name of the same family that is. If a table
  // says "IPAPGothic" and this session lists that family as "IPA Pゴシック", the second is returned.
  // Empty means not installed under any known name.
  auto installedAs = [&](const QString& name) -> QString {
    if (installed.contains(name)) return name;
    const auto it = s.names.find(name);
    if (it == s.names.end()) return {};
    for (const QString& other : it->second)
      if (installed.contains(other)) return other;
    return {};
  };
  for (const Alias& a : ReadAliases()) {
    // The first usable row for a name wins. A row skipped because nothing installed draws it is
    // not in taken, so a later row of the same name still gets its chance.
    if (taken.contains(a.name)) continue;
    QString resolved;
    QStringList present;
    // An installed font of exactly this name beats the substitutes; they are still collected, but
    // then serve no purpose.
    if (installed.contains(a.name)) resolved = a.name;
    for (const QString& sub : a.substitutes) {
      const QString local = installedAs(sub);
      if (!local.isEmpty() && !present.contains(local)) present << local;
    }
    if (resolved.isEmpty() && !present.isEmpty()) resolved = present.first();
    if (resolved.isEmpty()) continue;  // nothing installed draws it
    // Qt must be told about an alias drawn by another family, so that a QFont made elsewhere with
    // the alias name finds the same substitutes. A font really installed under the name needs
    // none.
    if (resolved != a.name) {
      added.emplace_back(a.name, present);
      s.substituted << a.name;
    }
    FontFamily f;
    f.name = a.name;
    f.resolved = resolved;
    f.alias = true;
    f.englishName = a.englishName.isEmpty() ? a.name : a.englishName;
    f.pitchAndFamily = a.pitchAndFamily;
    // The table's character set goes first and the drawing family's follow without repeats: 128
    // with a family covering 128, 0, 238 gives 128, 0, 238. The first place matters, since
    // TextMetricsOf falls back to it.
    f.charSets << a.charSet;
    for (BYTE cs : charSetsOf(resolved))
      if (!f.charSets.contains(cs)) f.charSets << cs;
    list->push_back(f);
    taken << a.name;
  }
  for (const QString& name : installed) {
    // An alias of the same name already has its entry, with the table's pitch and character set,
    // so names stay unique in the list.
    if (taken.contains(name)) continue;
    FontFamily f;
    f.name = name;
    f.resolved = name;
    f.englishName = name;
    f.pitchAndFamily = pitchAndFamilyOf(name);
    f.charSets = charSetsOf(name);
    list->push_back(f);
  }
  s.list = std::move(list);
  // Invalidates the answers that ResolveFontFamily keeps per thread. The first build makes the
  // count 1, so 0 can stand for no answer kept.
  s.builds.fetch_add(1);
  ApplySubstitutions(removed, added);
}

// The lock covers building and fetching, not the caller's use of the result. The reference, and
// pointers to its entries, hold until ReloadFontFamilies replaces the vector.
const std::vector<FontFamily>& List() {
  FamilyState& s = F();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.list) Build(s);
  return *s.list;
}

// Chooses a family when the face name leads nowhere. Default and OEM character sets count as
// Japanese. Fixed pitch is tested before roman, so SHIFTJIS_CHARSET with FIXED_PITCH | FF_ROMAN
// asks for ＭＳ ゴシック, not a Mincho. If the wanted face resolves to nothing, Qt's general font is
// used, or without a GUI the first family of the list; the result is empty when that list is
// empty.
QString DefaultFamilyFor(BYTE charSet, BYTE pitchAndFamily) {
  const bool fixed = (pitchAndFamily & 0x3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN;
  const bool roman = (pitchAndFamily & 0xF0) == FF_ROMAN;
  QString wanted;
  if (charSet == SHIFTJIS_CHARSET || charSet == DEFAULT_CHARSET || charSet == OEM_CHARSET)
    wanted = fixed ? QStringLiteral("ＭＳ ゴシック") : roman ? QStringLiteral("ＭＳ Ｐ明朝") : QStringLiteral("ＭＳ Ｐゴシック");
  else
    wanted = fixed ? QStringLiteral("Courier New") : roman ? QStringLiteral("Times New Roman") : QStringLiteral("Arial");
  const QString resolved = ResolveFontFamily(wanted);
  if (!resolved.isEmpty()) return resolved;
  if (pwhost::GuiAvailable()) return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  const std::vector<FontFamily>& list = List();
  return list.empty() ? QString() : list.front().resolved;
}

// A leading "@" is Windows' mark for the vertical-writing variant of a face; the list holds just
// the plain name.
QString StripVertical(QString face) {
  if (face.startsWith(u'@')) face.remove(0, 1);
  return face;
}

// The family entry that a logical font stands for.
const FontFamily* EntryFor(const LOGFONTW& lf) {
  // This match is exact, stricter than ResolveFontFamily: a face written in other letter case
  // still gets a font but has no entry here.
  const QString face = StripVertical(FaceName(lf));
  if (const FontFamily* f = FindFontFamily(face)) return f;
  return nullptr;
}

FontObject* Find(HFONT font) { return pwregistry::LookupAs<FontObject>(font, pwregistry::Kind::Font); }

// Looks in the cache, measures without the lock, then stores. Two threads may measure the same
// family at once; both store their result under the same key, and no one waits on font loading.
// The locks are in separate blocks because the mutex cannot be taken twice.
DesignMetrics DesignMetricsOf(const QString& resolved) {
  FamilyState& s = F();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.design.find(resolved);
    if (it != s.design.end()) return it->second;
  }
  DesignMetrics m;
  if (!pwhost::GuiAvailable()) {
    FaceDesign d;
    QString file;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      const auto it = s.fontconfig.find(resolved);
      if (it != s.fontconfig.end()) file = it->second.file;
    }
    if (!file.isEmpty() && FreeTypeDesign(file, &d)) {
      m = DesignMetrics{d.unitsPerEm, d.ascent, d.descent, d.leading, d.average, d.maximum};
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    // Stored even when the file was missing or unreadable, so the defaults are reused and the file
    // is not tried again until a reload clears the cache.
    s.design[resolved] = m;
    return m;
  }
  // This first font serves to learn the em size; its own pixel size does not matter.
  QFont probe(resolved);
  probe.setPixelSize(100);
  const QRawFont raw = QRawFont::fromFont(probe);
  if (raw.isValid() && raw.unitsPerEm() > 0) m.unitsPerEm = int(std::lround(raw.unitsPerEm()));
  QFont f(resolved);
  // At a pixel size equal to the em, one pixel is one font unit, so the metrics come out in design
  // units: with an em of 1000, an ascent of 880 units measures 880 pixels.
  f.setPixelSize(m.unitsPerEm);
  f.setKerning(false);
  const QFontMetricsF fm(f);
  m.ascent = int(std::lround(fm.ascent()));
  m.descent = int(std::lround(fm.descent()));
  m.leading = std::max(0, int(std::lround(fm.leading())));
  m.average = int(std::lround(fm.averageCharWidth()));
  m.maximum = int(std::lround(fm.maxWidth()));
  std::lock_guard<std::mutex> lock(s.mutex);
  s.design[resolved] = m;
  return m;
}

// Bits of the first code page word of a FONTSIGNATURE. Character sets without a bit give 0, which
// adds nothing when the caller ORs them together.
DWORD CodePageBitOf(BYTE cs) {
  switch (cs) {
    case ANSI_CHARSET: return 1u << 0;
    case EASTEUROPE_CHARSET: return 1u << 1;
    case RUSSIAN_CHARSET: return 1u << 2;
    case GREEK_CHARSET: return 1u << 3;
    case TURKISH_CHARSET: return 1u << 4;
    case HEBREW_CHARSET: return 1u << 5;
    case ARABIC_CHARSET: return 1u << 6;
    case BALTIC_CHARSET: return 1u << 7;
    case VIETNAMESE_CHARSET: return 1u << 8;
    case THAI_CHARSET: return 1u << 16;
    case SHIFTJIS_CHARSET: return 1u << 17;
    case GB2312_CHARSET: return 1u << 18;
    case HANGUL_CHARSET: return 1u << 19;
    case CHINESEBIG5_CHARSET: return 1u << 20;
    case SYMBOL_CHARSET: return 1u << 31;
    default: return 0;
  }
}

// The scripts as a Japanese system names them in its font lists.
const char16_t* ScriptNameOf(BYTE cs) {
  switch (cs) {
    case ANSI_CHARSET: return u"欧文";
    case SHIFTJIS_CHARSET: return u"日本語";
    case EASTEUROPE_CHARSET: return u"中欧";
    case RUSSIAN_CHARSET: return u"キリル";
    case GREEK_CHARSET: return u"ギリシャ";
    case TURKISH_CHARSET: return u"トルコ";
    case BALTIC_CHARSET: return u"バルト";
    case HEBREW_CHARSET: return u"ヘブライ";
    case ARABIC_CHARSET: return u"アラビア";
    case THAI_CHARSET: return u"タイ";
    case VIETNAMESE_CHARSET: return u"ベトナム";
    case GB2312_CHARSET: return u"簡体中国語";
    case CHINESEBIG5_CHARSET: return u"繁体中国語";
    case HANGUL_CHARSET: return u"ハングル";
    case SYMBOL_CHARSET: return u"記号";
    default: return u"";
  }
}

// Cuts to capacity - 1 units and always terminates: a 40-unit name in a 32-unit field keeps 31.
// The byte count relies on WCHAR being a 16-bit UTF-16 unit.
void CopyWide(WCHAR* dst, int capacity, QStringView s) {
  if (capacity <= 0) return;
  const int n = std::min<int>(int(s.size()), capacity - 1);
  // An empty view may have no data at all, and memcpy takes no null source even for no bytes.
  if (n > 0) std::memcpy(dst, s.utf16(), size_t(n) * sizeof(WCHAR));
  dst[n] = 0;
}

// The metric record's pitch bits: TMPF_FIXED_PITCH marks a variable pitch.
BYTE TmPitchAndFamily(BYTE logFontPitchAndFamily, bool fixedPitch) {
  // Keeps the family nibble and replaces the low bits, whose meaning differs from LOGFONT's.
  // FIXED_PITCH | FF_MODERN (0x31) gives 0x36 when fixed; VARIABLE_PITCH | FF_SWISS (0x22) gives
  // 0x27 when variable.
  return BYTE((logFontPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE | (fixedPitch ? 0 : TMPF_FIXED_PITCH));
}

// For an alias the table's pitch counts, even if the family drawing it differs, so the reported
// metrics agree with the enumerated entry.
bool IsFixed(const FontFamily* entry, const QFont& font) {
  if (entry && entry->alias) return (entry->pitchAndFamily & 0x3) == FIXED_PITCH;
  return QFontInfo(font).fixedPitch();
}

// A negative count means the text is null-terminated. The characters are copied, so the result
// does not depend on the caller's buffer.
QString TextOf(const WCHAR* text, int count) {
  if (!text) return {};
  if (count < 0) {
    count = 0;
    while (text[count] != 0) ++count;
  }
  return QString(reinterpret_cast<const QChar*>(text), count);
}

// Whether a family of that name is installed, by the database that is usable.
bool IsInstalledFamily(const QString& name, bool qt) {
  // Asks Qt afresh, so a font added since the list was built is found. The other branch reads the
  // map that Build fills, so the list must have been built before.
  if (qt) return QtFamilies().contains(name);
  FamilyState& s = F();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fontconfig.count(name) != 0;
}

}  // namespace

const std::vector<FontFamily>& FontFamilies() { return List(); }

QStringList FontFamilyNames() {
  QStringList names;
  for (const FontFamily& f : List()) names << f.name;
  return names;
}

// Exact and case-sensitive. The pointer goes into the shared list, so it must not be kept across
// ReloadFontFamilies.
const FontFamily* FindFontFamily(const QString& name) {
  for (const FontFamily& f : List())
    if (f.name == name) return &f;
  return nullptr;
}

// Tries an alias whose English name this is, then the name itself, then the family's names in
// other languages. The alias comes first so that the table's local name wins even where the
// English one is listed too. An unknown name comes back unchanged.
QString LocalFamilyName(const QString& name) {
  const std::vector<FontFamily>& list = List();
  for (const FontFamily& f : list)
    if (f.alias && f.englishName == name && f.name != name) return f.name;
  if (FindFontFamily(name)) return name;
  // A family the list names in another language: a document written in another session's
  // language keeps its faces.
  QStringList others;
  {
    // The names are copied out and the lock released before the search below, because
    // FindFontFamily locks the same mutex through List().
    FamilyState& s = F();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (const auto it = s.names.find(name); it != s.names.end()) others = it->second;
  }
  for (const QString& other : others)
    if (FindFontFamily(other)) return other;
  return name;
}

namespace {

// Goes from the strictest match to the loosest: exact, then ignoring case, then through the
// English or other-language name. An empty result tells the caller that nothing listed matches.
QString ResolveInList(const QString& name) {
  const QString face = StripVertical(name);
  if (const FontFamily* f = FindFontFamily(face)) return f->resolved;
  for (const FontFamily& f : List())
    if (f.name.compare(face, Qt::CaseInsensitive) == 0) return f.resolved;
  const QString local = LocalFamilyName(face);
  if (local != face)
    if (const FontFamily* f = FindFontFamily(local)) return f->resolved;
  return {};
}

}  // namespace

QString ResolveFontFamily(const QString& name) {
  // The last name's answer while the list stays the one it came from: a chart's marker at every
  // point asks for its face again and again.
  thread_local struct {
    uint32_t builds = 0;
    QString name, resolved;
  } last;
  (void)List();
  // Read before resolving. If a reload falls in between, the answer is kept under the older count
  // and the next call works it out again. An empty answer is kept too, so repeated misses are as
  // cheap as hits.
  const uint32_t builds = F().builds.load();
  if (builds != 0 && last.builds == builds && last.name == name) return last.resolved;
  const QString resolved = ResolveInList(name);
  last.builds = builds;
  last.name = name;
  last.resolved = resolved;
  return resolved;
}

void ReloadFontFamilies() {
  FamilyState& s = F();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Metrics are keyed by family name, and after a reload the same name may stand for another file.
  s.design.clear();
  Build(s);
}

// Calls proc once per family and matching character set: a family covering 128 and 0 is reported
// twice for DEFAULT_CHARSET and once for ANSI_CHARSET. An empty face name means all families. No
// lock is held during proc, so it may use the other font calls, but it must not reload the
// families, as the loop is walking the list. Returns proc's last answer, or 1 if nothing matched.
int EnumFontFamiliesExW(HDC, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD) {
  if (!font || !proc) return 0;
  const QString face = FaceName(*font);
  int answer = 1;
  for (const FontFamily& f : List()) {
    if (!face.isEmpty() && f.name.compare(face, Qt::CaseInsensitive) != 0) continue;
    const DesignMetrics m = DesignMetricsOf(f.resolved);
    // The union over the whole family, so each report of it carries the same signature whichever
    // character set it is for.
    DWORD codePages = 0;
    for (BYTE cs : f.charSets) codePages |= CodePageBitOf(cs);
    const bool fixed = (f.pitchAndFamily & 0x3) == FIXED_PITCH;
    for (BYTE cs : f.charSets) {
      if (font->lfCharSet != DEFAULT_CHARSET && cs != font->lfCharSet) continue;
      ENUMLOGFONTEXW elf;
      std::memset(&elf, 0, sizeof elf);
      LOGFONTW& lf = elf.elfLogFont;
      // Sizes are in design units, as if the font were made with an em of unitsPerEm pixels.
      lf.lfHeight = m.ascent + m.descent;
      lf.lfWidth = m.average;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = cs;
      lf.lfOutPrecision = 3;  // stroke precision, as TrueType faces report
      lf.lfClipPrecision = 2;
      lf.lfQuality = DRAFT_QUALITY;
      lf.lfPitchAndFamily = f.pitchAndFamily;
      SetFaceName(lf, f.name);
      CopyWide(elf.elfFullName, LF_FULLFACESIZE, f.name);
      CopyWide(elf.elfStyle, LF_FACESIZE, u"Regular");
      CopyWide(elf.elfScript, LF_FACESIZE, ScriptNameOf(cs));

      NEWTEXTMETRICEXW ntm;
      std::memset(&ntm, 0, sizeof ntm);
      NEWTEXTMETRICW& tm = ntm.ntmTm;
      tm.tmHeight = m.ascent + m.descent;
      tm.tmAscent = m.ascent;
      tm.tmDescent = m.descent;
      // The part of the cell beyond the em: a height of 1160 on an em of 1000 leaves 160. A cell
      // smaller than the em gives 0, not a negative value.
      tm.tmInternalLeading = std::max(0, tm.tmHeight - m.unitsPerEm);
      tm.tmExternalLeading = m.leading;
      tm.tmAveCharWidth = m.average;
      tm.tmMaxCharWidth = m.maximum;
      tm.tmWeight = FW_NORMAL;
      tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
      tm.tmFirstChar = 0x20;
      tm.tmLastChar = 0xFFFC;
      tm.tmDefaultChar = 0x1F;
      tm.tmBreakChar = 0x20;
      tm.tmPitchAndFamily = TmPitchAndFamily(f.pitchAndFamily, fixed);
      tm.tmCharSet = cs;
      // An alias draws with its resolved family: that family's outlines decide.
      tm.ntmFlags = NTM_REGULAR | (FontconfigFamilyIsCff(f.resolved.isEmpty() ? f.name : f.resolved) ? NTM_PS_OPENTYPE : 0);
      tm.ntmSizeEM = UINT(m.unitsPerEm);
      tm.ntmCellHeight = UINT(tm.tmHeight);
      tm.ntmAvgWidth = UINT(m.average);
      ntm.ntmFontSig.fsCsb[0] = codePages;
      answer = proc(&elf, &ntm, TRUETYPE_FONTTYPE, data);
      if (answer == 0) return 0;
    }
  }
  return answer;
}

// Stops at 31 units even without a terminator, so a completely filled array is not read past its
// end.
QString FaceName(const LOGFONTW& lf) {
  int n = 0;
  while (n < LF_FACESIZE - 1 && lf.lfFaceName[n] != 0) ++n;
  return QString(reinterpret_cast<const QChar*>(lf.lfFaceName), n);
}

void SetFaceName(LOGFONTW& lf, const QString& face) {
  // Clears the whole array, so no remains of a longer earlier name are left behind the terminator.
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  CopyWide(lf.lfFaceName, LF_FACESIZE, face);
}

// Character sets not listed, DEFAULT_CHARSET and OEM_CHARSET among them, keep CP_ACP.
UINT CodePageOfCharset(BYTE charSet) {
  UINT cp = CP_ACP;
  switch (charSet) {
    case ANSI_CHARSET: cp = 1252; break;
    case SYMBOL_CHARSET: cp = CP_SYMBOL; break;
    case MAC_CHARSET: cp = CP_MACCP; break;
    case SHIFTJIS_CHARSET: cp = 932; break;
    case HANGUL_CHARSET: cp = 949; break;
    case JOHAB_CHARSET: cp = 1361; break;
    case GB2312_CHARSET: cp = 936; break;
    case CHINESEBIG5_CHARSET: cp = 950; break;
    case GREEK_CHARSET: cp = 1253; break;
    case TURKISH_CHARSET: cp = 1254; break;
    case VIETNAMESE_CHARSET: cp = 1258; break;
    case HEBREW_CHARSET: cp = 1255; break;
    case ARABIC_CHARSET: cp = 1256; break;
    case BALTIC_CHARSET: cp = 1257; break;
    case RUSSIAN_CHARSET: cp = 1251; break;
    case THAI_CHARSET: cp = 874; break;
    case EASTEUROPE_CHARSET: cp = 1250; break;
    default: break;
  }
  return pwcodepage::ResolveCodePage(cp);
}

// Picks the family in three steps: the shared list, an installed family the list lacks, then a
// default by character set and pitch. Escapement and orientation have no place in a QFont and are
// left to the stored LOGFONT.
QFont QFontForLogFont(const LOGFONTW& lf) {
  const QString face = StripVertical(FaceName(lf));
  QString family = face.isEmpty() ? QString() : ResolveFontFamily(face);
  const bool qt = pwhost::GuiAvailable();
  if (family.isEmpty() && !face.isEmpty() && IsInstalledFamily(face, qt)) family = face;
  if (family.isEmpty()) family = DefaultFamilyFor(lf.lfCharSet, lf.lfPitchAndFamily);

  QFont font(family);
  font.setKerning(false);  // GDI text is not kerned
  // FW_DONTCARE is 0, below the range of 1 to 1000 that Qt accepts; other values outside it are
  // clamped.
  font.setWeight(QFont::Weight(std::clamp<LONG>(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfQuality == NONANTIALIASED_QUALITY)
    font.setStyleStrategy(QFont::NoAntialias);
  else if (lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY)
    font.setStyleStrategy(QFont::PreferAntialias);

  int em = kDefaultEmPixels;
  if (lf.lfHeight < 0) {
    // A negative height gives the em directly: -16 is 16 pixels.
    em = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    // A positive height is the cell (ascent + descent): the em is its share of it.
    double cell = 0;
    if (qt) {
      QFont probe = font;
      // Measured large so that rounding hardly counts. The probe copies the font, so weight and
      // slant are taken into account.
      probe.setPixelSize(1000);
      const QFontMetricsF fm(probe);
      cell = fm.ascent() + fm.descent();
    } else {
      const DesignMetrics m = DesignMetricsOf(family);
      cell = m.unitsPerEm > 0 ? (m.ascent + m.descent) * 1000.0 / m.unitsPerEm : 0;
    }
    // With a cell of 1160 per 1000 of em, a height of 20 gives 17.24, so 17 pixels. If the cell is
    // unknown, the height is used as the em.
    em = cell > 0 ? int(std::lround(lf.lfHeight * 1000.0 / cell)) : lf.lfHeight;
  }
  // Qt wants a pixel size above 0, and a very small cell height can round down to 0.
  font.setPixelSize(std::max(1, em));
  // Must follow setPixelSize, since the average width is taken at the final size. A width of 12
  // against an average of 8 gives a stretch of 150. A width of 0 keeps the natural proportions.
  if (lf.lfWidth > 0) {
    double average = 0;
    if (qt) {
      average = QFontMetricsF(font).averageCharWidth();
    } else {
      const DesignMetrics m = DesignMetricsOf(family);
      average = m.unitsPerEm > 0 ? double(m.average) * font.pixelSize() / m.unitsPerEm : 0;
    }
    if (average > 0) font.setStretch(std::clamp(int(std::lround(100.0 * lf.lfWidth / average)), 1, 4000));
  }
  return font;
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return 0;
  // The object belongs to the handle from here on and lives until DeleteFont.
  auto* object = new FontObject{*lf, QFontForLogFont(*lf), QString()};
  if (const FontFamily* entry = EntryFor(*lf)) object->family = entry->name;
  return pwregistry::Register(pwregistry::Kind::Font, object);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const WCHAR* face) {
  LOGFONTW lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  if (face) SetFaceName(lf, TextOf(face, -1));
  return CreateFontIndirectW(&lf);
}

bool IsFont(HFONT font) { return Find(font) != nullptr; }

bool DeleteFont(HFONT font) {
  FontObject* object = Find(font);
  if (!object) return false;
  // Unregistered before it is deleted, so the handle no longer leads to the object once its memory
  // is gone.
  pwregistry::Unregister(font);
  delete object;
  return true;
}

bool GetFontLogFont(HFONT font, LOGFONTW* lf) {
  const FontObject* object = Find(font);
  if (!object || !lf) return false;
  *lf = object->lf;
  return true;
}

// The pointer is borrowed from the font object and ends with DeleteFont.
const QFont* QFontOf(HFONT font) {
  if (!pwhost::GuiAvailable()) return nullptr;  // nothing can measure or draw it
  const FontObject* object = Find(font);
  return object ? &object->font : nullptr;
}

size_t LiveFonts() { return pwregistry::LiveCount(pwregistry::Kind::Font); }

// tm must not be null. It is cleared first, so without a GUI the caller gets zeros and no
// leftovers.
void TextMetricsOf(const QFont& font, const LOGFONTW& lf, TEXTMETRICW* tm) {
  std::memset(tm, 0, sizeof *tm);
  if (!pwhost::GuiAvailable()) return;
  const QFontMetrics fm(font);
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  tm->tmInternalLeading = std::max(0, tm->tmHeight - font.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic ? 255 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  const FontFamily* entry = EntryFor(lf);
  // When the requested face has no entry, the family Qt actually chose is looked up, so pitch and
  // character sets describe what is drawn.
  if (!entry) entry = FindFontFamily(QFontInfo(font).family());
  const BYTE pitchAndFamily = entry ? entry->pitchAndFamily : PitchAndFamilyOf(QFontInfo(font).family());
  tm->tmPitchAndFamily = TmPitchAndFamily(pitchAndFamily, IsFixed(entry, font));
  const QList<BYTE> covered = entry ? entry->charSets : CharSetsOf(QFontInfo(font).family());
  // Confirms the requested set if covered, else gives the first. With 128, 0, 238 covered, a
  // request for 0 reports 0, while 204 or DEFAULT_CHARSET reports 128.
  if (lf.lfCharSet != DEFAULT_CHARSET && covered.contains(lf.lfCharSet))
    tm->tmCharSet = lf.lfCharSet;
  else
    tm->tmCharSet = covered.isEmpty() ? ANSI_CHARSET : covered.first();
}

// Empty text has width 0 but still the full cell height.
SIZE TextExtentOf(const QFont& font, const QString& text) {
  if (!pwhost::GuiAvailable()) return SIZE{0, 0};
  const QFontMetrics fm(font);
  LONG width = 0;
  // Character by character, each advance whole, as GDI sums its glyph advances.
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype n = 1;
    // A surrogate pair is one character and must be measured whole; its halves have no glyphs of
    // their own. The index then skips the second half.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
    width += fm.horizontalAdvance(text.mid(i, n));
    i += n - 1;
  }
  return SIZE{width, fm.ascent() + fm.descent()};
}

bool GetFontTextMetrics(HFONT font, TEXTMETRICW* tm) {
  const FontObject* object = Find(font);
  if (!object || !tm || !pwhost::GuiAvailable()) return false;
  TextMetricsOf(object->font, object->lf, tm);
  return true;
}

bool GetFontTextExtentW(HFONT font, const WCHAR* text, int count, SIZE* size) {
  const FontObject* object = Find(font);
  // Unlike TextOf, a negative count is refused here. Null text is accepted with a count of 0.
  if (!object || !size || (!text && count != 0) || count < 0 || !pwhost::GuiAvailable())
    return false;
  *size = TextExtentOf(object->font, TextOf(text, count));
  return true;
}

// count is in bytes. The text is converted by the font's character set first, so in code page 932
// four bytes holding two kanji are measured as two characters.
bool GetFontTextExtentA(HFONT font, const char* text, int count, SIZE* size) {
  const FontObject* object = Find(font);
  if (!object || !size || (!text && count != 0) || count < 0 || !pwhost::GuiAvailable())
    return false;
  *size = TextExtentOf(object->font, NarrowTextForFont(font, text, count));
  return true;
}

// widths needs room for last - first + 1 values: 0x41 to 0x43 fills three. The upper bound also
// keeps the counter from wrapping, which would make the loop endless for the largest UINT.
bool GetFontCharWidthW(HFONT font, UINT first, UINT last, INT* widths) {
  const FontObject* object = Find(font);
  if (!object || !widths || first > last || last > 0x10FFFF || !pwhost::GuiAvailable())
    return false;
  const QFontMetrics fm(object->font);
  for (UINT c = first; c <= last; ++c) {
    const char32_t u = char32_t(c);
    widths[c - first] = fm.horizontalAdvance(QString::fromUcs4(&u, 1));
  }
  return true;
}

// Gives empty text for an unknown handle, null text or a count of 0 or less; a negative count does
// not mean null-terminated here.
QString NarrowTextForFont(HFONT font, const char* text, int count) {
  const FontObject* object = Find(font);
  if (!object || !text || count <= 0) return {};
  return pwcodepage::ToUnicode(CodePageOfCharset(object->lf.lfCharSet), QByteArrayView(text, count));
}

}  // namespace pwfonts
