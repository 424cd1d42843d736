/*
 * Reads and writes the bytes of library records and file headers, and tells which format a file
 * has. The record functions measure the handle before touching it and copy data in or out, so
 * callers keep no pointer into a block that can move. Header numbers are stored little-endian,
 * while templates are copied as they lie in memory. Both kinds of file header end up as one
 * LibraryFileHeader.
 */
#include "ui/library/library_format.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/file/cfile.h"
#include "toolbox/memory.h"
#include "translate/document/common_file.h"

namespace pwlibrary {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

// A null or emptied handle counts as 0 bytes, so the size tests of the callers cover it too.
int64_t SizeOf(Handle h) { return h && *h ? int64_t(pwml_GetHandleSize(h)) : 0; }

}  // namespace

uint16_t RecordViewFlags(Handle record) {
  return SizeOf(record) >= 2 ? GetU16LE(*record) : 0;
}
int16_t RecordCount(Handle record) { return SizeOf(record) >= 4 ? GetI16LE(*record + 2) : 0; }
int32_t RecordLibraryId(Handle record) {
  return SizeOf(record) >= 8 ? GetI32LE(*record + 4) : 0;
}

// Two templates need exactly 528 + 2 * 144 = 816 bytes. A handle too short to hold a count reads
// as count 0 and fails, as it is not 528 bytes long.
bool RecordSizeMatches(Handle record) {
  const int16_t n = RecordCount(record);
  return n >= 0 && SizeOf(record) == int64_t(kRecordHeadSize) + int64_t(n) * kTemplateSize;
}

bool GetTemplate(Handle record, int32_t i, LibraryTemplate* out) {
  // Computed in 64 bits, so a large index cannot overflow before the range test. Index 1 starts at
  // 672 and needs a record of at least 816 bytes, whatever count the record claims.
  const int64_t at = int64_t(kRecordHeadSize) + int64_t(i) * kTemplateSize;
  if (i < 0 || i >= RecordCount(record) || at + kTemplateSize > SizeOf(record)) return false;
  std::memcpy(out, *record + at, sizeof(LibraryTemplate));
  return true;
}

bool PutTemplate(Handle record, int32_t i, const LibraryTemplate& in) {
  const int64_t at = int64_t(kRecordHeadSize) + int64_t(i) * kTemplateSize;
  if (i < 0 || i >= RecordCount(record) || at + kTemplateSize > SizeOf(record)) return false;
  std::memcpy(*record + at, &in, sizeof(LibraryTemplate));
  return true;
}

QString RecordPath(Handle record) {
  if (SizeOf(record) < kRecordHeadSize) return {};
  char16_t units[kPathUnits];
  std::memcpy(units, *record + offsetof(LibraryRecord, path), sizeof(units));
  // The scan stops at the array's end, so a path that fills all 260 units without a NUL is still
  // read within bounds.
  int32_t n = 0;
  while (n < kPathUnits && units[n] != 0) ++n;
  return QString::fromUtf16(units, n);
}

void SetRecordPath(Handle record, const QString& path) {
  if (SizeOf(record) < kRecordHeadSize) return;
  // The whole field is written, zeros included, so nothing of a longer earlier path remains.
  char16_t units[kPathUnits] = {};
  const int32_t n = std::min<int32_t>(int32_t(path.size()), kPathUnits - 1);
  for (int32_t i = 0; i < n; ++i) units[i] = path.at(i).unicode();
  std::memcpy(*record + offsetof(LibraryRecord, path), units, sizeof(units));
}

// Keeps at most 63 units, so a NUL always follows the name; longer names are cut.
void SetTemplateName(LibraryTemplate* t, const QString& name) {
  std::memset(t->name, 0, sizeof(t->name));
  const int32_t n = std::min<int32_t>(int32_t(name.size()), kNameUnits - 1);
  for (int32_t i = 0; i < n; ++i) t->name[i] = name.at(i).unicode();
}

QString TemplateName(const LibraryTemplate& t) {
  char16_t units[kNameUnits];
  std::memcpy(units, t.name, sizeof(units));
  int32_t n = 0;
  while (n < kNameUnits && units[n] != 0) ++n;
  return QString::fromUtf16(units, n);
}

void EncodeHeader(const LibraryFileHeader& h, uint8_t out[16]) {
  PutU32LE(out, uint32_t(h.headerLength));
  PutU32LE(out + 4, h.magic);
  PutU32LE(out + 8, uint32_t(h.formatCode));
  PutU16LE(out + 12, uint16_t(h.byteOrder));
  PutU16LE(out + 14, uint16_t(h.itemCount));
}

// Only splits the bytes into fields: magic and byte order are returned unchecked, and a swapped
// byte order is not applied.
LibraryFileHeader DecodeHeader(const uint8_t in[16]) {
  LibraryFileHeader h{};
  h.headerLength = GetI32LE(in);
  h.magic = GetU32LE(in + 4);
  h.formatCode = GetI32LE(in + 8);
  h.byteOrder = GetI16LE(in + 12);
  h.itemCount = GetI16LE(in + 14);
  return h;
}

void EncodeCommonHeader(int32_t itemCount, uint8_t out[kCommonHeaderSize]) {
  std::memset(out, 0, kCommonHeaderSize);
  out[0] = 255;
  out[1] = uint8_t(kCommonHeaderSize);
  PutU32LE(out + 4, 100);
  PutU32LE(out + 8, 700);
  PutU32LE(out + 12, 7);
  out[16] = 1;
  out[17] = 255;
  // The count sits at offset 20, where CommonHeaderToHeader reads it back; the 16 identifier bytes
  // at 26 then fill the header to its 42 bytes.
  PutU32LE(out + 20, uint32_t(itemCount));
  std::memcpy(out + kCommonHeaderIdentifier, PWIO::kFormatIdentifier700.data(), 16);
}

// On false the output is left untouched.
bool CommonHeaderToHeader(const uint8_t* bytes, int64_t size, LibraryFileHeader* out) {
  if (!bytes || size < kCommonHeaderSize) return false;
  const uint8_t* id = bytes + kCommonHeaderIdentifier;
  if (std::memcmp(id, PWIO::kFormatIdentifier700.data(), 16) != 0 &&
      std::memcmp(id, PWIO::kFormatIdentifier600.data(), 16) != 0)
    return false;
  out->headerLength = kCommonHeaderSize;
  out->magic = kLibraryMagic;
  out->formatCode = kLibraryCode70;
  out->byteOrder = kLibraryByteOrderHost;
  // The count is 32 bits wide in the file but is narrowed to the 16 bits of the library header.
  out->itemCount = int16_t(GetI32LE(bytes + 20));
  return true;
}

// A negative code in the header is raised to 0, so that -1 keeps its one meaning, a file that
// could not be opened or read.
int32_t IdentifyLibraryFile(const QString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return -1;
  uint8_t head[kCommonHeaderSize] = {};
  UINT got = 0;
  try {
    got = file.Read(head, sizeof(head));
  } catch (const CFileException&) {
    return -1;
  }
  // A code of 0 or below names no layout: such a file is no library this system reads.
  if (got >= 16 && GetU32LE(head + 4) == kLibraryMagic) return std::max(GetI32LE(head + 8), 0);
  // The buffer was zeroed and the number of bytes read is passed on, so a file shorter than 42
  // bytes is turned down here and gives 0.
  LibraryFileHeader h{};
  if (CommonHeaderToHeader(head, got, &h)) return kLibraryCode70;
  return 0;
}

}  // namespace pwlibrary
