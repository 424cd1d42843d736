#pragma once
// The Windows-metafile file format: the optional 22-byte placeable header, the 18-byte metafile
// header, and records of a 32-bit size in 16-bit words, a 16-bit function and 16-bit parameters.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/metafile/emf_format.h"

namespace pwmetafile {

enum WmfFunction : uint16_t {
  META_EOF = 0x0000,
  META_CREATEPALETTE = 0x00F7,
  META_SAVEDC = 0x001E,
  META_SETBKCOLOR = 0x0201,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCOLOR = 0x0209,
  META_SETTEXTJUSTIFICATION = 0x020A,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211,
  META_OFFSETCLIPRGN = 0x0220,
  META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412,
  META_SELECTCLIPREGION = 0x012C,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_RESTOREDC = 0x0127,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_INTERSECTCLIPRECT = 0x0416,
  META_EXCLUDECLIPRECT = 0x0415,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_DRAWTEXT = 0x062F,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_BITBLT = 0x0922,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_STRETCHBLT = 0x0B23,
  META_DIBSTRETCHBLT = 0x0B41,
  META_SETDIBTODEV = 0x0D33,
  META_STRETCHDIB = 0x0F43,
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kWmfHeaderBytes = 18;

// The placeable header's fields; checksum is the XOR of the ten 16-bit words before it.
struct PlaceableHeader {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  uint16_t unitsPerInch = 0;
  uint16_t checksum = 0;
};
uint16_t PlaceableChecksum(const uint8_t* header22);
// The 22 bytes of a placeable header with its checksum.
std::vector<uint8_t> MakePlaceableHeader(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                         uint16_t unitsPerInch);
// Reads a placeable header at data; false (nothing set) when short, the key is wrong or the
// checksum does not match.
bool ReadPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* out);

struct WmfHeader {
  uint16_t type = 0;        // 1 memory, 2 disk
  uint16_t headerWords = 0;  // 9
  uint16_t version = 0;
  uint32_t sizeWords = 0;
  uint16_t objects = 0;
  uint32_t maxRecordWords = 0;
};

struct WmfRecord {
  uint32_t words = 0;  // size in 16-bit words, the 6-byte record head included
  uint16_t function = 0;
  const uint8_t* bytes = nullptr;  // the record's first byte

  size_t size() const { return size_t(words) * 2; }
  size_t ParamCount() const { return words >= 3 ? words - 3 : 0; }
  // Parameter i in file order (0 at byte 6); 0 past the record's end.
  uint16_t Param(size_t i) const;
  int16_t SParam(size_t i) const { return int16_t(Param(i)); }
};

// The one entry point of the Windows-metafile reader, for bytes without the placeable header:
// checks the header and walks the records (sizes bounded by the data, the inner counts of point
// lists, strings and bitmaps bounded by their record) up to and with the end record.
MetafileStatus ReadWmf(const uint8_t* data, size_t size, std::vector<WmfRecord>* records,
                       WmfHeader* header = nullptr);
// The same for bytes that may begin with a placeable header, which is then checked and skipped.
MetafileStatus ReadPlaceableWmf(const uint8_t* data, size_t size, std::vector<WmfRecord>* records,
                                WmfHeader* header = nullptr, PlaceableHeader* placeable = nullptr);

// Writes Windows-metafile records; Finish gives the bytes with the header filled in.
class WmfWriter {
 public:
  void Add(uint16_t function, std::initializer_list<uint16_t> params);
  void AddRaw(uint16_t function, const std::vector<uint16_t>& params);
  // A record that creates an object takes a slot; the header counts the slots.
  void NoteObjects(uint16_t count);
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> body_;
  uint32_t maxWords_ = 3;
  uint16_t objects_ = 0;
};

}  // namespace pwmetafile
