/*
 * Reads the installed fonts from fontconfig, and the names and design metrics of a single font
 * file from FreeType, into Qt strings and plain structs. The fontconfig listings share one shape:
 * build a pattern and a set of wanted properties, list the matching faces, copy what is needed
 * through StringOf, then destroy the lot. The strings belong to fontconfig's patterns, so the
 * copying has to come before that last step. FontconfigFamilies merges faces into families, while
 * FontconfigFaces keeps them apart.
 */
#include "platform/fonts/fontconfig_families.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/fonts/program_fonts.h"
#include "platform/win32/fonts.h"

namespace pwfonts {
namespace {

// A language of another territory counts, as in Qt's own reading of the same sets.
bool Covers(FcLangSet* langs, const char* lang) {
  return langs &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) != FcLangDifferentLang;
}

// The character sets in the order the family list gives them: Japanese first on this Japanese
// system, then Western and the rest. With all, every one of them, in that order.
QList<BYTE> CharSetsOf(FcLangSet* langs, bool all = false) {
  // With all set, langs is not looked at and may be null.
  auto has = [langs, all](const char* lang) { return all || Covers(langs, lang); };
  QList<BYTE> out;
  const bool latin = has("en");
  if (has("ja")) out << SHIFTJIS_CHARSET;
  if (latin) out << ANSI_CHARSET;
  if (has("zh-cn")) out << GB2312_CHARSET;
  if (has("zh-tw")) out << CHINESEBIG5_CHARSET;
  if (has("ko")) out << HANGUL_CHARSET;
  if (latin) out << EASTEUROPE_CHARSET;
  if (has("el")) out << GREEK_CHARSET;
  if (has("ru")) out << RUSSIAN_CHARSET;
  if (latin) out << TURKISH_CHARSET << BALTIC_CHARSET;
  if (has("he")) out << HEBREW_CHARSET;
  if (has("ar")) out << ARABIC_CHARSET;
  if (has("th")) out << THAI_CHARSET;
  if (has("vi")) out << VIETNAMESE_CHARSET;
  if (all) out << SYMBOL_CHARSET;
  return out;
}

// Whether the face names a language of any writing system Qt's database knows; a face that names
// none, or has no language set at all, is a symbol face there.
bool HasKnownLanguage(FcLangSet* langs) {
  // The list is wider than the languages CharSetsOf asks for: a face covering Hindi alone brings
  // no character set, yet is not taken for a symbol face either.
  static const char* const known[] = {
      "en", "el",    "ru",    "hy", "he", "ar", "syr", "div", "hi", "bn", "pa",
      "gu", "or",    "ta",    "te", "kn", "ml", "si",  "th",  "lo", "bo", "my",
      "ka", "km",    "zh-cn", "zh-tw", "ja", "ko", "vi", "sga", "non", "man"};
  for (const char* lang : known)
    if (Covers(langs, lang)) return true;
  return false;
}

// The value at index, for properties that hold several, such as family names in several languages.
// Empty once index is past the last value, which is how the loops over names below find their end.
QString StringOf(FcPattern* font, const char* object, int index) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, object, index, &value) != FcResultMatch || !value) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// Adds what one face brings to its family: a family is as wide as its faces together.
void AddFace(InstalledFamily& f, FcPattern* font) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) langs = nullptr;
  QList<BYTE> charSets = langs ? CharSetsOf(langs) : QList<BYTE>();
  if (!HasKnownLanguage(langs)) charSets << SYMBOL_CHARSET;
  for (BYTE cs : charSets)
    if (!f.charSets.contains(cs)) f.charSets << cs;
  // The getters leave their variable alone when the property is absent, so the values set
  // beforehand stand for a face that does not say.
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
  // One fixed-pitch face is enough to mark the family, and no later face takes the mark away.
  // Character-cell faces count too, dual-width ones do not.
  if (spacing >= FC_MONO) f.fixedPitch = true;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  const bool regular = slant == FC_SLANT_ROMAN && weight == FC_WEIGHT_REGULAR;
  // A family takes the file of its first face until a regular upright one replaces it; of several
  // such faces the last listed wins.
  if (f.file.isEmpty() || regular) {
    const QString file = StringOf(font, FC_FILE, 0);
    if (!file.isEmpty()) f.file = file;
  }
}

// The face fontconfig picks for a generic name.
QString MatchedFile(const char* generic) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
  if (!pattern) return {};
  // A generic name is no family, so the configuration's substitutions must put real families into
  // the pattern, and the defaults must be filled in, before FcFontMatch can choose.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  const QString file = match ? StringOf(match, FC_FILE, 0) : QString();
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

std::map<QString, InstalledFamily> FontconfigFamilies() {
  AddProgramFonts();
  std::map<QString, InstalledFamily> out;
  FcPattern* pattern = FcPatternCreate();
  // The listed patterns carry just the properties named here. One that AddFace reads but this list
  // lacks would quietly come back absent and leave its default.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_SPACING, FC_LANG,
                                          FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    const QString name = StringOf(font, FC_FAMILY, 0);
    if (name.isEmpty() || name.startsWith(u'.')) continue;
    AddFace(out[name], font);
    // A further name in the same language with its own style names a subfamily ("DejaVu Sans
    // Condensed"), which Qt's database lists as a family of its own; others are aliases.
    const QString style = StringOf(font, FC_STYLE, 0);
    const QString lang = StringOf(font, FC_FAMILYLANG, 0);
    for (int k = 1;; ++k) {
      const QString other = StringOf(font, FC_FAMILY, k);
      if (other.isEmpty()) break;
      QString otherStyle = StringOf(font, FC_STYLE, k);
      if (otherStyle.isEmpty()) otherStyle = style;
      // A face with the English names "DejaVu Sans" and "DejaVu Sans Condensed" and the styles
      // "Condensed" and "Book" is added to both families. With one style for both names it would
      // be added to the first alone.
      if (StringOf(font, FC_FAMILYLANG, k) == lang && otherStyle != style && !other.startsWith(u'.'))
        AddFace(out[other], font);
    }
  }
  // The generic names Qt's database lists too, as Western families.
  const struct {
    const char16_t* name;
    const char* generic;
    bool fixed;
  } generics[] = {{u"Serif", "serif", false}, {u"Sans Serif", "sans-serif", false},
                  {u"Monospace", "monospace", true}};
  for (const auto& g : generics) {
    InstalledFamily& f = out[QString::fromUtf16(g.name)];
    f.charSets = {ANSI_CHARSET, EASTEUROPE_CHARSET, TURKISH_CHARSET, BALTIC_CHARSET};
    f.fixedPitch = g.fixed;
    f.file = MatchedFile(g.generic);
  }
  // The order of the character sets follows the list above whichever face brought them.
  const QList<BYTE> order = CharSetsOf(nullptr, true);
  // If a Western face came first and a Japanese one second, ANSI_CHARSET stands before
  // SHIFTJIS_CHARSET until this sort turns them round.
  for (auto& [name, f] : out)
    std::sort(f.charSets.begin(), f.charSets.end(),
              [&order](BYTE a, BYTE b) { return order.indexOf(a) < order.indexOf(b); });
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return out;
}

std::vector<InstalledFace> FontconfigFaces() {
  AddProgramFonts();
  std::vector<InstalledFace> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    InstalledFace face;
    face.family = StringOf(font, FC_FAMILY, 0);
    face.fullName = StringOf(font, FC_FULLNAME, 0);
    face.file = StringOf(font, FC_FILE, 0);
    if (face.family.isEmpty() || face.family.startsWith(u'.') || face.fullName.isEmpty() || face.file.isEmpty())
      continue;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // fontconfig counts weight on a scale of its own: its regular 80 becomes 400 here and its bold
    // 200 becomes 700.
    face.weight = FcWeightToOpenType(weight);
    face.italic = slant != FC_SLANT_ROMAN;
    out.push_back(face);
  }
  // fontconfig's order is its cache's; sorted, the first face of a family is its regular upright.
  std::stable_sort(out.begin(), out.end(), [](const InstalledFace& a, const InstalledFace& b) {
    if (a.family != b.family) return a.family < b.family;
    // Slant is compared ahead of weight, so an upright bold stands before an italic regular of the
    // same family.
    if (a.italic != b.italic) return !a.italic;
    if (a.weight != b.weight) return std::abs(a.weight - 400) < std::abs(b.weight - 400);
    return a.fullName < b.fullName;
  });
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return out;
}

// index picks the face within a collection file. Either output may be null, and both stay as they
// were when the file cannot be opened as a font.
bool FreeTypeFaceNames(const QString& file, int index, QString* family, QString* fullName) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool ok = false;
  if (FT_New_Face(library, file.toUtf8().constData(), index, &face) == 0) {
    ok = true;
    QString names[2];
    const FT_UShort ids[2] = {TT_NAME_ID_FONT_FAMILY, TT_NAME_ID_FULL_NAME};
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
      FT_SfntName n;
      if (FT_Get_Sfnt_Name(face, i, &n) != 0) continue;
      for (int k = 0; k < 2; ++k) {
        if (n.name_id != ids[k] || !names[k].isEmpty()) continue;
        if (n.platform_id == TT_PLATFORM_MICROSOFT && n.language_id == 0x0409) {
          QString text;
          // These entries are UTF-16 with the high byte first and no terminating zero: the bytes
          // 0x00 0x41 give "A". The test on b + 1 leaves out an odd last byte.
          for (FT_UInt b = 0; b + 1 < n.string_len; b += 2) text += QChar(char16_t(n.string[b] << 8 | n.string[b + 1]));
          names[k] = text;
        }
      }
    }
    // Without a fitting entry the family falls back on FreeType's own name and the full name on
    // the family, so both can be empty although the answer is true.
    if (names[0].isEmpty() && face->family_name) names[0] = QString::fromUtf8(face->family_name);
    if (names[1].isEmpty()) names[1] = names[0];
    if (family) *family = names[0];
    if (fullName) *fullName = names[1];
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ok;
}

bool FreeTypeDesign(const QString& file, FaceDesign* out) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool ok = false;
  if (FT_New_Face(library, file.toUtf8().constData(), 0, &face) == 0) {
    // A bitmap font has no em square to measure in; it answers false and leaves out as it was.
    if (face->units_per_EM > 0) {
      out->unitsPerEm = face->units_per_EM;
      out->ascent = face->ascender;
      // FreeType gives a descender below the baseline as negative. With ascender 1800, descender
      // -400 and height 2300, descent is 400 and leading 100; a height below their sum gives 0.
      out->descent = -face->descender;
      out->leading = std::max(0, int(face->height) - out->ascent - out->descent);
      out->maximum = face->max_advance_width;
      // The table belongs to the face, so it is read before FT_Done_Face. Without a usable
      // average, half the widest advance stands in.
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      out->average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : out->maximum / 2;
      ok = true;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ok;
}

}  // namespace pwfonts

namespace pwfonts {

// A family pattern matches a face by any of its names, so a Japanese name finds the face that also
// carries the English one. The first listed face with a name decides, by its first name if none is
// marked "en".
QString EnglishFamilyName(const QString& family) {
  if (family.isEmpty()) return {};
  AddProgramFonts();
  const QByteArray utf8 = family.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
  FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  QString out;
  for (int i = 0; set && i < set->nfont && out.isEmpty(); ++i) {
    FcPattern* font = set->fonts[i];
    QString first;
    for (int k = 0;; ++k) {
      const QString name = StringOf(font, FC_FAMILY, k);
      if (name.isEmpty()) break;
      if (first.isEmpty()) first = name;
      if (StringOf(font, FC_FAMILYLANG, k) == u"en") {
        out = name;
        break;
      }
    }
    if (out.isEmpty()) out = first;
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return out;
}

// Maps each family name to the names that share a face with it, itself included. Faces named A, B
// and B, C give A the names A and B, but B all three, since sharing is not followed from name to
// name.
std::map<QString, QStringList> FontconfigFamilyNames() {
  AddProgramFonts();
  std::map<QString, QStringList> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; set && i < set->nfont; ++i) {
    QStringList names;
    for (int k = 0;; ++k) {
      const QString name = StringOf(set->fonts[i], FC_FAMILY, k);
      if (name.isEmpty()) break;
      if (!names.contains(name)) names << name;
    }
    for (const QString& name : names) {
      QStringList& all = out[name];
      for (const QString& other : names)
        if (!all.contains(other)) all << other;
    }
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return out;
}

// The lock is held through the query, so a family is looked up once even when two threads ask
// together. The answer, false for an unknown family too, then stays for the life of the process.
bool FontconfigFamilyIsCff(const QString& family) {
  static std::mutex mutex;
  static std::map<QString, bool> known;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = known.find(family); it != known.end()) return it->second;
  bool cff = false;
  FcPattern* pattern = FcPatternCreate();
  const QByteArray name = family.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FONTFORMAT, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont && !cff; ++i) cff = StringOf(set->fonts[i], FC_FONTFORMAT, 0) == QLatin1String("CFF");
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  known[family] = cff;
  return cff;
}

}  // namespace pwfonts
