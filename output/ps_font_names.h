#pragma once
// PostScript names of fonts: the installed face that matches a style, its file from the system's
// font lists and the names stored in the file. The two font lists of the registry are answered
// from the installed faces: one value per face, its full name and " (TrueType)" with the file's
// absolute path, and for Type 1 faces their full name with their .pfb file. Font files are outside
// input: every count, offset and length is checked against the file.
#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

namespace pwoutput {

inline constexpr int32_t kFontNameFieldSize = 4096;  // 4095 characters and a zero

struct PSFontNames {
  char fullName[kFontNameFieldSize];
  char notice[kFontNameFieldSize];
  char trademark[kFontNameFieldSize];
  char family[kFontNameFieldSize];
  char psName[kFontNameFieldSize];
};

// The names of a single-font TrueType or OpenType file: notice (id 0), family (1), PostScript
// name (6) and trademark (7) from one-byte strings; the full name is the family. 1 when a family
// was found; a file that fails anywhere gives no names.
int16_t ReadTrueTypeFontNamesFromBytes(const char* data, size_t size, PSFontNames* names);
int16_t ReadTrueTypeFontNames(const WCHAR* fileName, PSFontNames* names);
// /FullName, /Notice, /FamilyName and /FontName of a Type 1 (.pfb) file; 1 when all four were
// found, else no names.
int16_t ReadType1FontNamesFromBytes(const char* data, size_t size, PSFontNames* names);
int16_t ReadType1FontNames(const WCHAR* fileName, PSFontNames* names);

// The version record of the system, and its code: 301 for Windows 7, 0 when unknown.
struct WindowsVersionInfo {
  int32_t platform = 2;
  int32_t major = 6;
  int32_t minor = 1;
  int32_t build = 7601;
};
int32_t WindowsVersionCodeOf(const WindowsVersionInfo& version, const char** name);
// The record the lookups read: Windows 7 unless a test sets another.
void SetWindowsVersionInfo(const WindowsVersionInfo& version);
// The version's name into text and its code; 0 when it cannot be read.
int16_t GetWindowsVersionCode(WCHAR* text, int16_t capacity, int32_t* code);

using HKEY = uintptr_t;
inline constexpr HKEY kHKeyLocalMachine = 0x80000002;
inline constexpr uint32_t kRegString = 1;
inline constexpr uint32_t kRegMultiString = 7;
inline constexpr int32_t kRegValueNameChars = 520;
inline constexpr int32_t kRegValueDataChars = 260;
// Key non-empty: opens it and answers its first value; key empty: the next value; all three nil:
// closes. 0 while a value was answered (valueName kRegValueNameChars, data kRegValueDataChars).
int32_t EnumRegistryValue(HKEY root, const WCHAR* key, WCHAR* valueName, WCHAR* data, uint32_t* type);

// Bit 10 of a charset word: the TrueType bit of its pitch and family.
int16_t IsTrueTypeFontWord(int16_t charsetWord);

// Face bits 1 bold, 2 italic. On entry name is the family, on success the chosen face's full name.
int16_t ResolveFontFace(int16_t face, int16_t flags, WCHAR* name, int16_t capacity, int16_t* fontType);
int16_t FindFontFileByName(const WCHAR* pattern, WCHAR* fileName, int16_t capacity);
int16_t FindTrueTypePSName(const WCHAR* fullName, char* psName, int16_t capacity);
int16_t FindType1FontFile(const WCHAR* faceName, WCHAR* fileName, int16_t capacity);
int16_t FindType1PSName(const WCHAR* fullName, char* psName, int16_t capacity);
// The PostScript name of a family in a style; 0 when it has none.
int16_t ResolvePSFontName(const WCHAR* family, int16_t face, char* psName, int16_t capacity);
// The absolute path (ANSI code page) of the TrueType or OpenType file whose reported full name is
// faceName; 0 when none. Collections are read but never match.
int16_t FindFontFile(const WCHAR* faceName, char* path, int16_t capacity);

// One font of an output job's font list (8 bytes); fnt__N names entry N, from 1.
struct PSFontListEntry {
  int16_t fontNumber;
  int16_t face;  // 1 bold, 2 italic, 4 underline, others
  int16_t size;
  uint8_t charset;
  uint8_t pitchAndFamily;
};
static_assert(sizeof(PSFontListEntry) == 8);

// The font numbers whose PostScript name could not be found, for the current document.
void ClearMissingFonts();
bool IsMissingFont(int16_t fontNumber);
// The entry's PostScript name: 1 and the name; 0 when its family has no face (not missing);
// -1 when no file gives a name (the font is put on the missing list).
int16_t ResolveEntryPSName(const PSFontListEntry& entry, char* psName, int16_t capacity);

// Replaces the bold, italic and underline bits of face by what the created font has.
void GetFontStyleFlags(int16_t fontNumber, int16_t charsetWord, int16_t* face);
struct PSContext;
// N of fnt__N for a text font; 0 when it is not in the context's font list.
int16_t FindFontInList(const PSContext* context, int16_t fontNumber, int16_t face, int16_t charsetWord);

}  // namespace pwoutput
