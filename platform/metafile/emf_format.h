#pragma once
// The enhanced-metafile file format: record types, the header's layout and the status a reader
// gives. Records are little-endian; every record is a type, a byte size (a multiple of 4, at least
// 8) and its parameters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

namespace pwmetafile {

// Record types (only those this layer writes, plays or checks are named).
enum EmrType : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_MASKBLT = 78,
  EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_SMALLTEXTOUT = 108,
  EMR_ALPHABLEND = 114,
  EMR_TRANSPARENTBLT = 116,
  EMR_GRADIENTFILL = 118,
};

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEmfVersion = 0x00010000;
// A stock object in a select record: this bit and the stock index.
constexpr uint32_t kStockObjectFlag = 0x80000000u;
// Header: type, size, bounds, frame, signature, version, bytes, records, handles, reserved,
// description length and offset, palette entries, device size in pixels and millimetres, the
// pixel-format fields and the device size in micrometres.
constexpr size_t kEmfHeaderBytes = 108;
constexpr size_t kEmfHeaderMinBytes = 88;  // before the two extensions

#pragma pack(push, 1)
struct ENHMETAHEADER {
  DWORD iType;
  DWORD nSize;
  RECT rclBounds;  // device pixels, inclusive
  RECT rclFrame;   // 0.01 mm, inclusive
  DWORD dSignature;
  DWORD nVersion;
  DWORD nBytes;
  DWORD nRecords;
  WORD nHandles;
  WORD sReserved;
  DWORD nDescription;  // characters
  DWORD offDescription;
  DWORD nPalEntries;
  SIZE szlDevice;
  SIZE szlMillimeters;
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZE szlMicrometers;
};
#pragma pack(pop)
static_assert(sizeof(ENHMETAHEADER) == kEmfHeaderBytes);
static_assert(offsetof(ENHMETAHEADER, rclFrame) == 24);
static_assert(offsetof(ENHMETAHEADER, dSignature) == 40);
static_assert(offsetof(ENHMETAHEADER, nHandles) == 56);
static_assert(offsetof(ENHMETAHEADER, szlDevice) == 72);
static_assert(offsetof(ENHMETAHEADER, cbPixelFormat) == 88);

enum class MetafileStatus {
  Ok = 0,
  TooShort,         // fewer bytes than a header
  BadSignature,     // not this kind of metafile
  BadHeader,        // header fields out of range
  BadRecordSize,    // a record size below 8 (EMF) or 3 words (WMF), or not a multiple of 4
  RecordPastEnd,    // a record runs past the data
  BadRecord,        // a count or offset inside a record does not fit the record
  NoEnd,            // no end-of-file record
  CountMismatch,    // the header's record count or size disagrees with the records
};
const char* MetafileStatusText(MetafileStatus status);

// One record as it lies in the data: type and size from its first 8 bytes; bytes points at the
// record's first byte and stays valid as long as the data it was read from.
struct EmfRecord {
  uint32_t type = 0;
  uint32_t size = 0;
  const uint8_t* bytes = nullptr;

  // Parameter access by offset from the record's start; 0 past the record's end.
  uint32_t U32(size_t offset) const;
  int32_t I32(size_t offset) const { return int32_t(U32(offset)); }
  uint16_t U16(size_t offset) const;
  bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
};

// A packed bitmap's header (with its masks and table in infoBytes) describes a bitmap whose
// pixels fit in bitBytes: a known depth, sizes of at most 65535, a table no larger than the
// depth allows. palIndices: the table holds 16-bit palette indices.
bool DibFits(const uint8_t* info, size_t infoBytes, size_t bitBytes, bool palIndices = false);
// The same for a packed bitmap of size bytes: header, masks and table, then the pixels.
bool PackedDibFits(const uint8_t* dib, size_t size, bool palIndices = false);
// A band of scans rows of a bitmap, as a set-bits-to-device record holds it: the header as
// DibFits wants it, the pixels only those rows.
bool DibBandFits(const uint8_t* info, size_t infoBytes, size_t bitBytes, uint32_t scans,
                 bool palIndices = false);
// A device-dependent bitmap of a Windows metafile's old blit records (type, width, height,
// bytes a row, planes, bits a pixel, then the rows top down): its fields read and checked against
// the size bytes at bm.
struct Bitmap16 {
  int width = 0, height = 0, widthBytes = 0, bitsPixel = 0;
  const uint8_t* bits = nullptr;
};
bool ReadBitmap16(const uint8_t* bm, size_t size, Bitmap16* out);

// The one entry point of the enhanced-metafile reader: checks the header, walks every record
// (each size and each inner count and offset bounded by the record and the data) and returns the
// records in order, header first and the end record last. Never reads outside [data, data + size).
MetafileStatus ReadEmf(const uint8_t* data, size_t size, std::vector<EmfRecord>* records,
                       ENHMETAHEADER* header = nullptr);

}  // namespace pwmetafile
