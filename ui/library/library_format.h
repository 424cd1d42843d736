#pragma once
// The bytes of chart library files: the format codes, the 16-byte header (and the 42-byte common
// header that stands for it under code 70), the library record with its templates, and an item's
// block table. Records are kept in memory in the code-60 layout; everything read from a file is
// checked against the file's size before it is used.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "toolbox/mactypes.h"

// Format codes, each also known by its character.
inline constexpr int32_t kLibraryCode70 = 70;  // 'F'
inline constexpr int32_t kLibraryCode60 = 60;  // '<'
inline constexpr int32_t kLibraryCode50 = 50;  // '2'
inline constexpr int32_t kLibraryCode40 = 40;  // '('
inline constexpr int32_t kLibraryCode36 = 36;  // '$'

inline constexpr uint32_t kLibraryMagic = 0xBEEFFEEBu;
inline constexpr int16_t kLibraryByteOrderHost = 1;
inline constexpr int16_t kLibraryByteOrderSwapped = 512;

// Stream errors beyond those of the stream base.
inline constexpr int32_t kLibErrMissingArgument = 7005;
inline constexpr int32_t kLibErrReadOnly = 7006;

#pragma pack(push, 1)
struct LibraryFileHeader {
  int32_t headerLength;
  uint32_t magic;
  int32_t formatCode;
  int16_t byteOrder;
  int16_t itemCount;
};

// Content flags of a template.
inline constexpr uint8_t kTemplatePicture = 1;
inline constexpr uint8_t kTemplateCharts = 2;
inline constexpr uint8_t kTemplateElements = 4;
inline constexpr uint8_t kTemplateManyCharts = 8;
inline constexpr uint8_t kTemplateCellTables = 16;
inline constexpr uint8_t kTemplateFonts = 32;
inline constexpr uint8_t kTemplateStorageMark = 64;
inline constexpr uint8_t kTemplateBlock7 = 128;
// Kinds and state.
inline constexpr uint8_t kTemplateKindCharts = 3;
inline constexpr uint8_t kTemplateKindChartsAndElements = 4;
inline constexpr uint8_t kTemplateKindPicture = 5;
inline constexpr uint16_t kTemplateDeleted = 2;

struct LibraryTemplate {
  uint8_t formatCode;
  uint8_t addedHere;
  uint8_t contentFlags;
  uint8_t chartFamily;
  uint8_t kind;
  uint8_t chartType;
  uint16_t state;
  char16_t name[64];
  int32_t itemId;
  int32_t blockTableOffset;
};

struct LibraryRecord {
  uint16_t viewFlags;
  int16_t templateCount;
  int32_t libraryId;
  char16_t path[260];
  // templateCount LibraryTemplate records follow.
};

struct LibraryBlockEntry {
  int32_t id;
  int32_t offset;
  int32_t length;
};

struct LibraryBlockTable {
  int32_t count;
  int32_t reserved;
  LibraryBlockEntry entries[10];
};
#pragma pack(pop)

static_assert(sizeof(LibraryFileHeader) == 16);
static_assert(sizeof(LibraryTemplate) == 144);
static_assert(offsetof(LibraryTemplate, state) == 6);
static_assert(offsetof(LibraryTemplate, name) == 8);
static_assert(offsetof(LibraryTemplate, itemId) == 136);
static_assert(offsetof(LibraryTemplate, blockTableOffset) == 140);
static_assert(sizeof(LibraryRecord) == 528);
static_assert(offsetof(LibraryRecord, path) == 8);
static_assert(sizeof(LibraryBlockTable) == 128);

namespace pwlibrary {

inline constexpr int32_t kRecordHeadSize = 528;
inline constexpr int32_t kTemplateSize = 144;
inline constexpr int32_t kRecordHeadSizeV5 = 268;
inline constexpr int32_t kTemplateSizeV5 = 80;
inline constexpr int32_t kPathUnits = 260;
inline constexpr int32_t kNameUnits = 64;
inline constexpr int32_t kBlockCount = 10;
inline constexpr int32_t kBlockTableSize = 128;
inline constexpr int32_t kCommonHeaderSize = 42;
inline constexpr int32_t kCommonHeaderIdentifier = 26;

// The record's bytes by offset: the record handle moves, so callers read through these at once.
uint16_t RecordViewFlags(Handle record);
int16_t RecordCount(Handle record);
int32_t RecordLibraryId(Handle record);
// The template at index i (0-based), copied out or in; false when i is outside the record.
bool GetTemplate(Handle record, int32_t i, LibraryTemplate* out);
bool PutTemplate(Handle record, int32_t i, const LibraryTemplate& in);
// True when the handle is exactly the head and its count of templates.
bool RecordSizeMatches(Handle record);
QString RecordPath(Handle record);
// At most 259 units, then a NUL.
void SetRecordPath(Handle record, const QString& path);
void SetTemplateName(LibraryTemplate* t, const QString& name);
QString TemplateName(const LibraryTemplate& t);

void EncodeHeader(const LibraryFileHeader& h, uint8_t out[16]);
LibraryFileHeader DecodeHeader(const uint8_t in[16]);
// The 42-byte common file header of a code-70 library with its item count.
void EncodeCommonHeader(int32_t itemCount, uint8_t out[kCommonHeaderSize]);
// The 16-byte header {42, magic, 70, 1, count} of an accepted common header (the identifier of
// version 700 or 600); false for any other start or one shorter than 42 bytes.
bool CommonHeaderToHeader(const uint8_t* bytes, int64_t size, LibraryFileHeader* out);

// The code of an existing file: the header's code under the magic, 70 for an accepted common
// header, 0 for anything else (an old Macintosh library); -1 when the file cannot be read.
int32_t IdentifyLibraryFile(const QString& path);

}  // namespace pwlibrary
