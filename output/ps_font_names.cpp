/*
 * Finds the PostScript name and the file of an installed font, starting from a family name with
 * face bits or from a font list entry. The installed faces are presented as two Windows registry
 * font lists, which one global walk steps through a value at a time. A lookup turns the family
 * into a face's full name, searches a list for the file that goes with it and reads the names out
 * of that file's bytes, TrueType before Type 1. The list searches yield nothing unless the version
 * info in force gives a code between 100 and 400. Font numbers that got no PostScript name are
 * remembered until cleared.
 */
#include "output/ps_font_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QFile>
#include <QString>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/fonts.h"
#include "core/font_services.h"
#include "output/ps_driver.h"
#include "text/fonts/font_name_reader.h"

namespace pwoutput {

namespace {

constexpr int32_t kFieldChars = kFontNameFieldSize - 1;
constexpr int32_t kType1TextRun = 20;
// The font type values of a Windows font enumeration. Here a .pfb file counts as a device font,
// and a file of an unrecognised kind as a raster one.
constexpr int16_t kTypeRaster = 1, kTypeDevice = 2, kTypeTrueType = 4;
const QString kFontsKey = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
const QString kType1Key =
    QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Type 1 Installer\\Type 1 Fonts");

// Cuts the text to the field and ends it with a zero. The bytes are copied as they stand, zeros
// included, so UTF-16 text beginning with a zero byte leaves a field that reads as empty.
void CopyField(char* field, const char* from, size_t length) {
  const size_t n = std::min<size_t>(length, kFieldChars);
  std::memcpy(field, from, n);
  field[n] = 0;
}

QString Wide(const WCHAR* text) { return text ? QString::fromUtf16(text) : QString(); }

// The capacity counts the ending zero: with a capacity of 4, "Arial" becomes "Ari". A null or
// zero-sized buffer is left alone, which lets callers pass one for a value they don't want.
void CopyWide(WCHAR* out, int32_t capacity, const QString& text) {
  if (!out || capacity <= 0) return;
  const int32_t n = std::min<int32_t>(int32_t(text.size()), capacity - 1);
  std::memcpy(out, text.utf16(), size_t(n) * sizeof(WCHAR));
  out[n] = 0;
}

// The file's bytes, mapped read-only; empty when it does not exist or cannot be read.
class FontFile {
 public:
  explicit FontFile(const WCHAR* name) : file_(Wide(name)) {
    if (file_.fileName().isEmpty() || !file_.exists() || !file_.open(QIODevice::ReadOnly)) return;
    size_ = size_t(file_.size());
    if (size_ > 0) data_ = reinterpret_cast<const char*>(file_.map(0, file_.size()));
    if (!data_) size_ = 0;
  }
  // Points into the mapping, which ends with the QFile member, so whatever is needed later must be
  // copied out while this object lives.
  const char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  QFile file_;
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Subtracts rather than adds, so a huge offset from a damaged file can't wrap round. With 100
// bytes, offset 96 and length 4 pass and length 5 fails; the first test keeps the subtraction from
// going below zero.
bool Inside(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// The first occurrence of needle in [from, end), or end.
size_t Find(std::string_view text, std::string_view needle, size_t from) {
  if (from > text.size()) return std::string_view::npos;
  return text.find(needle, from);
}

// ---- the registry's two font lists ----

struct RegistryValue {
  QString name;
  QString data;
  uint32_t type = kRegString;
};

enum class FontKind { TrueType, Type1, Other };

// Judged by the extension alone; the file isn't opened. What is Other here appears in neither
// registry list.
FontKind KindOfFile(const QString& file) {
  const QString lower = file.toLower();
  if (lower.endsWith(u".ttf") || lower.endsWith(u".otf") || lower.endsWith(u".ttc")) return FontKind::TrueType;
  if (lower.endsWith(u".pfb")) return FontKind::Type1;
  return FontKind::Other;
}

// An alias lists its substitute's faces under its own name, so that full names and value names
// agree with the faces the enumeration reports.
QString AliasedFullName(const pwfonts::InstalledFace& face, const QString& asked) {
  // For example, if "Helvetica" resolves to the family "Nimbus Sans", its face "Nimbus Sans Bold"
  // is listed as "Helvetica Bold". A full name that doesn't begin with the family name has nothing
  // to replace and stays as it is.
  if (asked.isEmpty() || asked == face.family || !face.fullName.startsWith(face.family)) return face.fullName;
  return asked + face.fullName.mid(face.family.size());
}

// The installed faces, asked once a run.
const std::vector<pwfonts::InstalledFace>& Faces() {
  static const std::vector<pwfonts::InstalledFace> faces = pwfonts::FontconfigFaces();
  return faces;
}

std::vector<pwfonts::InstalledFace> FacesOfFamily(const QString& family) {
  // A name that doesn't resolve is compared as it was given; if no installed face has that family,
  // the result is empty.
  QString installed = pwfonts::ResolveFontFamily(family);
  if (installed.isEmpty()) installed = family;
  std::vector<pwfonts::InstalledFace> out;
  for (const pwfonts::InstalledFace& f : Faces())
    if (f.family == installed) out.push_back(f);
  return out;
}

std::vector<RegistryValue> ValuesOf(const QString& key) {
  std::vector<RegistryValue> out;
  const bool type1 = key == kType1Key;
  if (!type1 && key != kFontsKey) return out;
  const std::vector<pwfonts::InstalledFace>& faces = Faces();
  // The aliases' entries first, named as documents name them.
  std::vector<std::pair<QString, pwfonts::InstalledFace>> named;
  // The order matters to the searches, which take the first value that matches: an alias's entry
  // wins over an installed face whose name matches too.
  for (const pwfonts::FontFamily& family : pwfonts::FontFamilies())
    if (family.alias)
      for (const pwfonts::InstalledFace& f : faces)
        if (f.family == family.resolved) named.emplace_back(AliasedFullName(f, family.name), f);
  for (const pwfonts::InstalledFace& f : faces) named.emplace_back(f.fullName, f);
  for (const auto& [name, f] : named) {
    // The value's type follows the list: Type 1 files are multi-strings, TrueType ones plain
    // strings whose name gets a suffix. Because of that suffix, a search by full name has to look
    // for a part of the value name, not for equality.
    const FontKind kind = KindOfFile(f.file);
    if (type1 && kind == FontKind::Type1)
      out.push_back({name, f.file, kRegMultiString});
    else if (!type1 && kind == FontKind::TrueType)
      out.push_back({name + QStringLiteral(" (TrueType)"), f.file, kRegString});
  }
  return out;
}

// The one walk in progress: a copy of the key's values and the position in them. Opening a key
// replaces it, so two walks can't be interleaved.
struct RegistryWalk {
  std::vector<RegistryValue> values;
  size_t index = 0;
  bool open = false;
} gWalk;

WindowsVersionInfo gVersion;

// The codes from WindowsVersionCodeOf decide this: Windows XP (104) and Windows 7 (301) pass,
// while Windows 98 (4) and an unknown version (0) stop every walk before it starts.
bool LookupsRun() {
  int32_t code = 0;
  return GetWindowsVersionCode(nullptr, 0, &code) && code > 100 && code < 400;
}

// The values of a key in order, until one answers true.
template <class F>
void WalkKey(const QString& key, F&& each) {
  // The callback must not start another walk, since both would share gWalk and the inner one would
  // end the outer.
  if (!LookupsRun()) return;
  WCHAR name[kRegValueNameChars], data[kRegValueDataChars];
  uint32_t type = 0;
  const std::u16string k = key.toStdU16String();
  // The first call names the key and gives its first value; the later ones pass an empty key,
  // which means the next value of the open walk. Any nonzero result ends the loop, not just the
  // one for the end of the list.
  for (int32_t r = EnumRegistryValue(kHKeyLocalMachine, k.c_str(), name, data, &type); r == 0;
       r = EnumRegistryValue(kHKeyLocalMachine, u"", name, data, &type))
    if (each(name, data, type)) break;
  // All nulls close the walk and release its values, also after the callback has stopped it early.
  EnumRegistryValue(0, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int16_t ReadTrueTypeFontNamesFromBytes(const char* data, size_t size, PSFontNames* names) {
  if (!names) return 0;
  std::memset(names, 0, sizeof *names);
  // Twelve bytes are the header before the table directory. A collection is refused because it
  // begins with a list of fonts instead of one font's directory. The names have been zeroed by
  // then, so a failure leaves them empty.
  if (!data || size < 12 || std::memcmp(data, "ttcf", 4) == 0) return 0;
  const uint16_t tables = pwbytes::GetU16BE(data + 4);
  uint64_t nameOffset = 0;
  bool found = false;
  for (uint32_t t = 0; t < tables; ++t) {
    const uint64_t record = 12 + uint64_t(t) * 16;
    if (!Inside(size, record, 16)) return 0;
    const char* r = data + record;
    // A tag beginning with a zero byte is taken as the end of the directory, whatever the table
    // count says.
    if (r[0] == 0) break;
    char tag[4];
    for (int i = 0; i < 4; ++i) tag[i] = char(std::tolower(static_cast<unsigned char>(r[i])));
    if (std::memcmp(tag, "name", 4) == 0) {
      nameOffset = pwbytes::GetU32BE(r + 8);
      found = true;
      break;
    }
  }
  if (!found || !Inside(size, nameOffset, 6)) return 0;
  const char* table = data + nameOffset;
  const uint16_t count = pwbytes::GetU16BE(table + 2);
  // The strings' offsets count from this storage area, not from the start of the table or the
  // file.
  const uint64_t storage = nameOffset + pwbytes::GetU16BE(table + 4);
  PSFontNames read{};
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t record = nameOffset + 6 + uint64_t(i) * 12;
    if (!Inside(size, record, 12)) return 0;
    const char* r = data + record;
    // A name record is 12 bytes: the name's id is at 6, its length at 8 and its offset at 10.
    const uint16_t id = pwbytes::GetU16BE(r + 6);
    char* field = id == 0 ? read.notice : id == 1 ? read.family : id == 6 ? read.psName : id == 7 ? read.trademark
                                                                                                  : nullptr;
    // The first usable record of an id wins. A UTF-16 record of "Arial" starts with the bytes 00
    // 41, so its field still counts as empty and a later single-byte record of the same id
    // replaces it.
    if (!field || field[0]) continue;
    const uint16_t length = pwbytes::GetU16BE(r + 8);
    const uint64_t offset = storage + pwbytes::GetU16BE(r + 10);
    if (!Inside(size, offset, length)) return 0;
    CopyField(field, data + offset, length);
    // A usable PostScript name ends the reading, so records after it, a trademark for instance,
    // are left out.
    if (id == 6 && field[0]) break;
  }
  // No record above fills the full name, so it takes the family name. A font without a usable
  // family name fails as a whole.
  if (!read.fullName[0]) std::memcpy(read.fullName, read.family, sizeof read.family);
  if (!read.family[0]) return 0;
  // The caller's struct is filled only here, from a local one, so that a damaged record midway
  // doesn't leave it half filled.
  std::memcpy(names, &read, sizeof read);
  return 1;
}

int16_t ReadType1FontNamesFromBytes(const char* data, size_t size, PSFontNames* names) {
  if (!names) return 0;
  std::memset(names, 0, sizeof *names);
  if (!data) return 0;
  const std::string_view text(data, size);
  // Past the binary segment header: the first run of 20 characters without a zero byte.
  size_t start = std::string_view::npos;
  // With a segment header of 80 01 34 12 00 00, the last zero is at index 5, the run reaches 20 at
  // index 25, and the text starts at 25 + 1 - 20 = 6.
  for (size_t i = 0, run = 0; i < size; ++i) {
    run = data[i] == 0 ? 0 : run + 1;
    if (run == kType1TextRun) {
      start = i + 1 - kType1TextRun;
      break;
    }
  }
  if (start == std::string_view::npos) return 0;
  // Each search begins again at the start of the text, so the keys may come in any order. For
  // "/FontName /Foo-Bold def" the opening mark is the slash after the key and the closing one "
  // def", which leaves "Foo-Bold".
  const auto between = [&](std::string_view key, std::string_view open, std::string_view close, char* field) {
    size_t at = Find(text, key, start);
    if (at == std::string_view::npos) return false;
    at = Find(text, open, at + key.size());
    if (at == std::string_view::npos) return false;
    const size_t end = Find(text, close, at + open.size());
    if (end == std::string_view::npos) return false;
    CopyField(field, data + at + open.size(), end - at - open.size());
    return true;
  };
  PSFontNames read{};
  // All four entries are required; if one is missing, the result is 0 and the caller's names stay
  // zeroed.
  if (!between("/FullName", "(", ")", read.fullName) || !between("/Notice", "(", ")", read.notice) ||
      !between("/FamilyName", "(", ")", read.family) || !between("/FontName", "/", " def", read.psName))
    return 0;
  std::memcpy(names, &read, sizeof read);
  return 1;
}

int16_t ReadTrueTypeFontNames(const WCHAR* fileName, PSFontNames* names) {
  // Cleared here as well, because the reader that clears them isn't reached when the file can't be
  // mapped.
  if (names) std::memset(names, 0, sizeof *names);
  const FontFile file(fileName);
  return file.data() ? ReadTrueTypeFontNamesFromBytes(file.data(), file.size(), names) : int16_t(0);
}

int16_t ReadType1FontNames(const WCHAR* fileName, PSFontNames* names) {
  if (names) std::memset(names, 0, sizeof *names);
  const FontFile file(fileName);
  return file.data() ? ReadType1FontNamesFromBytes(file.data(), file.size(), names) : int16_t(0);
}

// The hundreds group the codes, and LookupsRun tests their range, so a code added here also
// decides whether the registry lists are searched. For example, platform 1, version 4.10, build
// 2222 gives 6, and platform 2, version 6.1 gives 301.
int32_t WindowsVersionCodeOf(const WindowsVersionInfo& v, const char** name) {
  struct Known {
    int32_t code;
    const char* name;
  };
  Known k{0, "unknown Windows version"};
  if (v.platform == 1 && v.major == 4) {
    if (v.minor < 10) {
      k = v.build <= 950 ? Known{1, "Windows 95"} : v.build <= 1080 ? Known{2, "Windows 95 SP1"}
                                                                    : Known{3, "Windows 95 OSR2"};
    } else if (v.minor < 90) {
      k = v.build <= 1998 ? Known{4, "Windows 98"} : v.build <= 2182 ? Known{5, "Windows 98 SP1"}
                                                                     : Known{6, "Windows 98 SE"};
    } else {
      k = Known{7, "Windows ME"};
    }
  } else if (v.platform == 2) {
    if (v.major == 3 && v.minor == 51) k = Known{101, "Windows NT 3.51"};
    else if (v.major == 4 && v.minor == 0) k = Known{102, "Windows NT 4"};
    else if (v.major == 5 && v.minor == 0) k = Known{103, "Windows 2000"};
    else if (v.major == 5 && v.minor == 1) k = Known{104, "Windows XP"};
    else if (v.major == 6 && v.minor == 1) k = Known{301, "Windows 7"};
    else if (v.major == 6 && v.minor == 2) k = Known{302, "Windows 8"};
    else if (v.major == 6 && v.minor == 3) k = Known{303, "Windows 8.1"};
  } else if (v.platform == 3) {
    k = Known{201, "Windows CE"};
  }
  if (name) *name = k.name;
  return k.code;
}

void SetWindowsVersionInfo(const WindowsVersionInfo& version) { gVersion = version; }

int16_t GetWindowsVersionCode(WCHAR* text, int16_t capacity, int32_t* code) {
  const char* name = nullptr;
  const int32_t c = WindowsVersionCodeOf(gVersion, &name);
  if (code) *code = c;
  CopyWide(text, capacity, QString::fromLatin1(name));
  return 1;
}

int32_t EnumRegistryValue(HKEY, const WCHAR* key, WCHAR* valueName, WCHAR* data, uint32_t* type) {
  // Three nulls reset the walk. Otherwise a non-empty key opens a new walk at its first value, and
  // a null or empty key moves the open one on by a value.
  if (!key && !valueName && !data) {
    gWalk = RegistryWalk{};
    return 0;
  }
  if (key && key[0]) {
    gWalk.values = ValuesOf(Wide(key));
    gWalk.index = 0;
    gWalk.open = true;
    if (gWalk.values.empty()) return 2;  // no such key
  } else {
    // The results are Win32 error codes; this one is for an invalid handle, as no key has been
    // opened.
    if (!gWalk.open) return 6;
    ++gWalk.index;
  }
  if (gWalk.index >= gWalk.values.size()) return 259;  // no more items
  const RegistryValue& v = gWalk.values[gWalk.index];
  // A multi-string ends with two zeros.
  const int32_t needed = int32_t(v.data.size()) + (v.type == kRegMultiString ? 2 : 1);
  if (needed > kRegValueDataChars || v.name.size() >= kRegValueNameChars) return 234;  // more data
  CopyWide(valueName, kRegValueNameChars, v.name);
  if (data) {
    CopyWide(data, kRegValueDataChars, v.data);
    if (v.type == kRegMultiString) data[v.data.size() + 1] = 0;
  }
  if (type) *type = v.type;
  return 0;
}

// The word's high byte is the font's pitch and family, so bit 10 is that byte's TrueType bit. For
// 0x2700, the shift by 10 gives 9, whose lowest bit is 1.
int16_t IsTrueTypeFontWord(int16_t charsetWord) { return int16_t((charsetWord >> 10) & 1); }

// The name is both input and output: a family name goes in and the chosen face's full name comes
// out. On failure, the name and type are left unchanged.
int16_t ResolveFontFace(int16_t face, int16_t flags, WCHAR* name, int16_t capacity, int16_t* fontType) {
  if (!name || !fontType) return 0;
  int16_t wantedType = *fontType;
  // A type of zero or less asks for the choice by flags. The callers here pass -1 with 0x2700, in
  // which 0x800 is clear and 0x400 is set, so they ask for TrueType.
  if (wantedType <= 0) wantedType = (flags & 0x800) ? kTypeDevice : (flags & 0x400) ? kTypeTrueType : kTypeRaster;
  const QString family = Wide(name);
  if (family.isEmpty()) return 0;
  QString full, fallbackName;
  int16_t fallbackType = -1;
  bool exact = false;
  for (const pwfonts::InstalledFace& f : FacesOfFamily(family)) {
    // Bold is 1 and italic 2, as in the face argument. A weight of 600 counts as bold and 500
    // doesn't, the same limit as in GetFontStyleFlags.
    const int bits = (f.weight > 500 ? 1 : 0) | (f.italic ? 2 : 0);
    const FontKind kind = KindOfFile(f.file);
    const int16_t type = kind == FontKind::TrueType ? kTypeTrueType : kind == FontKind::Type1 ? kTypeDevice
                                                                                              : kTypeRaster;
    const QString faceName = AliasedFullName(f, family);
    if (bits == face && (wantedType == -1 || type == wantedType)) {
      full = faceName;
      wantedType = type;
      exact = true;
      break;
    }
    // The family's first face stands in when none matches in both style and type. The result is 1
    // then too, so the caller can't tell a substitute from an exact match.
    if (fallbackType < 0) fallbackName = faceName, fallbackType = type;
  }
  if (!exact) {
    if (fallbackType < 0) return 0;
    full = fallbackName;
    if (wantedType < 0) wantedType = int16_t(fallbackType + wantedType);
  }
  if (wantedType > 4 || wantedType < 0) wantedType = 4;
  CopyWide(name, capacity, full);
  *fontType = wantedType;
  return 1;
}

int16_t FindFontFileByName(const WCHAR* pattern, WCHAR* fileName, int16_t capacity) {
  if (fileName && capacity > 0) fileName[0] = 0;
  const QString wanted = Wide(pattern);
  bool found = false;
  WalkKey(kFontsKey, [&](const WCHAR* name, const WCHAR* data, uint32_t) {
    // Value names carry a suffix after the full name, hence the test for a part. The first value
    // in list order that contains the name is taken, and case counts.
    if (!Wide(name).contains(wanted, Qt::CaseSensitive)) return false;
    CopyWide(fileName, capacity, Wide(data));
    found = true;
    return true;
  });
  return found ? 1 : 0;
}

int16_t FindTrueTypePSName(const WCHAR* fullName, char* psName, int16_t capacity) {
  if (!psName || capacity <= 0) return 0;
  psName[0] = 0;
  const QString full = Wide(fullName);
  QByteArray result;
  // A name with this prefix is answered at once, without a registry walk or a font file.
  if (full.startsWith(u"VexaSymbol")) {
    result = "VexaSymbol";
  } else {
    WCHAR file[kRegValueDataChars];
    if (!FindFontFileByName(fullName, file, kRegValueDataChars)) return 0;
    auto names = std::make_unique<PSFontNames>();
    if (!ReadTrueTypeFontNames(file, names.get())) return 0;
    result = names->psName;
  }
  if (result.isEmpty()) return 0;
  const int32_t n = std::min<int32_t>(int32_t(result.size()), capacity - 1);
  std::memcpy(psName, result.constData(), size_t(n));
  psName[n] = 0;
  return 1;
}

int16_t FindType1FontFile(const WCHAR* faceName, WCHAR* fileName, int16_t capacity) {
  if (fileName && capacity > 0) fileName[0] = 0;
  // The names in a Type 1 file are bytes, so the asked name is converted to the code page of
  // charset 0 before it is compared with them.
  const QByteArray face = pwcodepage::FromUnicode(pwfonts::CodePageOfCharset(0), Wide(faceName));
  if (face.isEmpty()) return 0;
  auto names = std::make_unique<PSFontNames>();
  bool found = false;
  WalkKey(kType1Key, [&](const WCHAR*, const WCHAR* data, uint32_t type) {
    QString file;
    if (type == kRegMultiString) {
      // Steps over each item and its zero; an empty item is the end of the multi-string.
      for (const WCHAR* item = data; *item; item += std::char_traits<char16_t>::length(item) + 1)
        if (Wide(item).toUpper().contains(u".PFB")) {
          file = Wide(item);
          break;
        }
    } else {
      file = Wide(data);
    }
    if (file.isEmpty()) return false;
    const std::u16string path = file.toStdU16String();
    // Each candidate file is mapped and read until one matches, so a miss costs a read of all the
    // listed Type 1 fonts. A file that can't be read is passed over.
    if (!ReadType1FontNames(path.c_str(), names.get())) return false;
    if (!std::strstr(names->fullName, face.constData()) && !std::strstr(names->psName, face.constData()))
      return false;
    CopyWide(fileName, capacity, file);
    found = true;
    return true;
  });
  return found ? 1 : 0;
}

int16_t FindType1PSName(const WCHAR* fullName, char* psName, int16_t capacity) {
  if (!psName || capacity <= 0) return 0;
  psName[0] = 0;
  WCHAR file[kRegValueDataChars];
  if (!FindType1FontFile(fullName, file, kRegValueDataChars)) return 0;
  auto names = std::make_unique<PSFontNames>();
  if (!ReadType1FontNames(file, names.get()) || !names->psName[0]) return 0;
  const int32_t n = std::min<int32_t>(int32_t(std::strlen(names->psName)), capacity - 1);
  std::memcpy(psName, names->psName, size_t(n));
  psName[n] = 0;
  return 1;
}

int16_t ResolvePSFontName(const WCHAR* family, int16_t face, char* psName, int16_t capacity) {
  if (!psName || capacity <= 0) return 0;
  psName[0] = 0;
  WCHAR full[256];
  CopyWide(full, 256, Wide(family));
  int16_t type = -1;
  if (!ResolveFontFace(face, 0x2700, full, 256, &type)) return 0;
  // The Type 1 list is searched only if the TrueType one gives no name; both start from the same
  // resolved full name.
  return FindTrueTypePSName(full, psName, capacity) || FindType1PSName(full, psName, capacity);
}

namespace {
// Numbers of fonts that resolved to a face but got no PostScript name, each held once.
std::vector<int16_t> gMissingFonts;
}

// Unlike FindFontFileByName, this goes by the full name read from the file itself, which must
// equal the asked one, and not by the registry value's name. Collections are passed over.
int16_t FindFontFile(const WCHAR* faceName, char* path, int16_t capacity) {
  if (!path || capacity <= 0) return 0;
  path[0] = 0;
  const QString wanted = Wide(faceName);
  QString found;
  WalkKey(kFontsKey, [&](const WCHAR*, const WCHAR* data, uint32_t) {
    const QString file = Wide(data);
    const QString lower = file.toLower();
    const bool single = lower.endsWith(u"ttf") || lower.endsWith(u"otf");
    if (!single && !lower.endsWith(u"ttc")) return false;
    FontNameReader reader;
    if (!reader.Open(file) || !single || reader.FullName() != wanted) return false;
    found = file;
    return true;
  });
  if (found.isEmpty()) return 0;
  const QByteArray ansi = pwcodepage::FromUnicode(pwfonts::CodePageOfCharset(0), found);
  if (ansi.size() >= capacity) return 0;  // a cut path names another file
  // The extra byte is the ending zero that QByteArray keeps after its data.
  std::memcpy(path, ansi.constData(), size_t(ansi.size()) + 1);
  return 1;
}

void ClearMissingFonts() { gMissingFonts.clear(); }

bool IsMissingFont(int16_t fontNumber) {
  return std::find(gMissingFonts.begin(), gMissingFonts.end(), fontNumber) != gMissingFonts.end();
}

// Has three results: 1 with a name, 0 when the font number has no name or its family no face, and
// -1 when a face was found without a PostScript name. Since -1 is true as a condition, callers
// have to compare with 1.
int16_t ResolveEntryPSName(const PSFontListEntry& entry, char* psName, int16_t capacity) {
  if (!psName || capacity <= 0) return 0;
  psName[0] = 0;
  char16_t family[64] = {};
  if (!GetFontNameForNumber(entry.fontNumber, family) || !family[0]) return 0;
  WCHAR full[256];
  CopyWide(full, 256, QString::fromUtf16(family));
  int16_t type = -1;
  if (!ResolveFontFace(entry.face, 0x2700, full, 256, &type)) return 0;
  if (FindTrueTypePSName(full, psName, capacity) || FindType1PSName(full, psName, capacity)) return 1;
  if (!IsMissingFont(entry.fontNumber)) gMissingFonts.push_back(entry.fontNumber);
  return -1;
}

// Replaces the asked style bits by those the created font reports. If no font or metrics can be
// had, the face stays as it came.
void GetFontStyleFlags(int16_t fontNumber, int16_t charsetWord, int16_t* face) {
  if (!face) return;
  char16_t name[64] = {};
  if (!GetFontNameForNumber(fontNumber, name) || !name[0]) return;
  LOGFONTW lf{};
  pwfonts::SetFaceName(lf, QString::fromUtf16(name));
  lf.lfCharSet = BYTE(charsetWord & 0xFF);
  lf.lfPitchAndFamily = BYTE((charsetWord >> 8) & 0xFF);
  lf.lfWeight = (*face & 1) ? 700 : 400;
  lf.lfItalic = (*face & 2) ? 1 : 0;
  lf.lfUnderline = (*face & 4) ? 1 : 0;
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  TEXTMETRICW tm{};
  if (font && pwfonts::GetFontTextMetrics(font, &tm)) {
    // Just the low three bits are exchanged: if 0x11 is asked and the font turns out italic and
    // not bold, the face becomes 0x12.
    int16_t bits = int16_t((tm.tmItalic ? 2 : 0) | (tm.tmUnderlined ? 4 : 0) | (tm.tmWeight > 500 ? 1 : 0));
    *face = int16_t((*face & ~7) | bits);
  }
  if (font) pwfonts::DeleteFont(font);
}

// The result counts from 1, so that 0 can mean not found. The face is first brought to what the
// font really has, so an entry matches only if its stored face is in that form.
int16_t FindFontInList(const PSContext* context, int16_t fontNumber, int16_t face, int16_t charsetWord) {
  if (!context || !context->fontList || !*context->fontList) return 0;
  GetFontStyleFlags(fontNumber, charsetWord, &face);
  const int32_t count = int32_t(pwml_GetHandleSize(context->fontList) / Size(sizeof(PSFontListEntry)));
  for (int32_t i = 0; i < count; ++i) {
    PSFontListEntry e;
    std::memcpy(&e, *context->fontList + i * Size(sizeof e), sizeof e);
    // Rebuilds the word as the caller has it, pitch and family in the high byte: 0x22 with charset
    // 0 gives 0x2200.
    const int16_t word = int16_t(e.pitchAndFamily << 8 | e.charset);
    if (e.fontNumber == fontNumber && e.face == face && word == charsetWord) return int16_t(i + 1);
  }
  return 0;
}

}  // namespace pwoutput
