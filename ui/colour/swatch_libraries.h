#pragma once
// Named colours: the colour books of the swatch folder ("Color Swatches/" of the data folder),
// loaded at the first construction of a colour manager that finds any and kept for the run, and
// the records through which documents and editors read a named colour's name, RGB and CMYK.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "core/color_services.h"
#include "toolbox/pwml.h"

// One colour of a book; in a book handle after a 16-bit book number and a 16-bit entry count.
#pragma pack(push, 1)
struct ColorBookEntry {
  char name[64];  // ANSI code page, NUL-terminated
  uint16_t red, green, blue;
  uint16_t cyan, magenta, yellow, black;
};
// The document's record of a named colour.
struct NamedColorInfo {
  ColorBookEntry entry;
  uint16_t bookNumber;
  uint16_t colorNumber;  // entry index + 1; 0 for no book
};
// The exchange record of one named colour.
struct ColorBookInfo {
  RGBColor rgb;
  uint16_t reserved;
  CMYKColor cmyk;
  char name[256];
  uint32_t reserved2;
  ColorRecord color;
  uint16_t book;
  uint16_t number;
};
// An RGBColor and its key; bit 15 names a book colour (bits 12-14 book - 2000, 0-11 colour).
struct NamedColorKey {
  RGBColor rgb;
  uint16_t key;
};
#pragma pack(pop)
static_assert(sizeof(ColorBookEntry) == 78 && offsetof(ColorBookEntry, cyan) == 70);
static_assert(sizeof(NamedColorInfo) == 82 && offsetof(NamedColorInfo, colorNumber) == 80);
static_assert(sizeof(ColorBookInfo) == 296 && offsetof(ColorBookInfo, name) == 16 &&
              offsetof(ColorBookInfo, color) == 276 && offsetof(ColorBookInfo, number) == 294);
static_assert(sizeof(NamedColorKey) == 8);

inline constexpr int32_t kColorBookHeaderSize = 4;

// Reads the colour folder and, while no book is loaded, scans the swatch folder; 1.
int32_t PrepareColorResources();
// Appends every book of the folder's .ai, .acb and .pwc files (passes in that order, extensions
// in any case, names sorted within a pass); the number of books loaded.
int32_t LoadSwatchLibraries(const QString& folder);
// The readers of one file's bytes: a new book handle numbered bookNumber, or null when the file
// yields no book.
Handle ReadColorBookFile(const QByteArray& bytes, int16_t bookNumber);
Handle ReadPaletteFile(const QByteArray& bytes, int16_t bookNumber);

Handle GetColorBook(int32_t index);
QString GetColorBookName(int32_t index);
int32_t GetColorBookCount();
uint16_t GetColorBookNumber(int32_t index);
int32_t FindColorBook(uint16_t bookNumber);
Handle GetColorBookByNumber(uint16_t bookNumber);

int16_t InfoFromNamedColor(ColorBookInfo* info, Handle namedColors, int32_t index);
void InfoFromBookColor(ColorBookInfo* info, uint16_t bookNumber, int32_t index);
int16_t InfoFromBookColorChecked(ColorBookInfo* info, uint16_t bookNumber, int32_t index);
bool IsLibraryColor(Handle namedColors, int32_t index);
// name holds at least 256 bytes; 1.
int32_t GetNamedColorName(Handle namedColors, int32_t index, char* name);
int16_t DecodeColorKey(uint16_t key, int16_t* bookNumber, int16_t* colorIndex);
int32_t GetKeyedColorName(const NamedColorKey* key, char* name);

// Disposes of the loaded books, for a fresh run; called while the Toolbox that made them runs.
void ResetColorBooks();
// A book colour's name as a person reads it: the registration colour, whose stored name goes
// into PostScript as it stands, in Japanese; other names as stored (ANSI code page).
QString ShownColorName(const char* stored, int maxBytes);
