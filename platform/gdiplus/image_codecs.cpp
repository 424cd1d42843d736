/*
 * Lists the built-in image encoders and turns a QImage into the bytes of one of their formats. A
 * static table holds the ids, texts, signatures and writer of each encoder, and both the listing
 * calls and the encoding calls read it. A caller that wants the list first asks for its count and
 * byte size, then passes exactly those numbers with a block of that size, which receives records
 * followed by the data they point to. Encoding finds the table entry by class id, runs giflib or a
 * Qt writer into memory, and hands the result over only on success; saving to a file builds on
 * that.
 */
#include "platform/gdiplus/image_codecs.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <cstring>
#include <vector>

#include "platform/file/safe_file.h"

namespace pwgdiplus {

bool GUID::operator==(const GUID& o) const {
  return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 &&
         std::memcmp(Data4, o.Data4, 8) == 0;
}

const CLSID kBmpEncoderClsid{0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kJpegEncoderClsid{0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kGifEncoderClsid{0x557CF402, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kTiffEncoderClsid{0x557CF405, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kPngEncoderClsid{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID EncoderQuality{0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

namespace {

// Selects the branch in EncodeImage: kQt entries name a Qt format in qtFormat, while the kGif
// entry leaves it null because EncodeGif does the work.
enum class Writer { kQt, kGif };

struct EncoderSpec {
  const CLSID* clsid;
  GUID formatId;
  const char16_t* codecName;
  const char16_t* description;
  const char16_t* extensions;
  const char16_t* mimeType;
  DWORD sigCount;
  DWORD sigSize;
  // The patterns lie back to back without separators, so "GIF89aGIF87a" with count 2 and size 6 is
  // two patterns. Take the length from sigCount * sigSize, not from strlen: the TIFF entry has
  // zero bytes inside and strlen would stop after 3 of its 8.
  const char* signatures;  // sigCount patterns of sigSize bytes
  Writer writer;
  const char* qtFormat;
};

constexpr DWORD kBuiltinEncoderFlags = ImageCodecFlagsEncoder | ImageCodecFlagsDecoder |
                                       ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;

// The array order is the order in which GetImageEncoders lists the records, so a new entry in the
// middle shifts the ones after it.
const EncoderSpec kEncoders[] = {
    {&kBmpEncoderClsid,
     {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", 1, 2, "BM", Writer::kQt,
     "bmp"},
    {&kJpegEncoderClsid,
     {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", 1, 2,
     "\xFF\xD8", Writer::kQt, "jpeg"},
    {&kGifEncoderClsid,
     {0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif", 2, 6, "GIF89aGIF87a", Writer::kGif,
     nullptr},
    {&kTiffEncoderClsid,
     {0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", 2, 4, "II*\0MM\0*",
     Writer::kQt, "tiff"},
    {&kPngEncoderClsid,
     {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", 1, 8, "\x89PNG\r\n\x1A\n", Writer::kQt,
     "png"},
};
constexpr UINT kEncoderCount = UINT(std::size(kEncoders));

// Counts the terminating zero too, so "BMP" takes 4 units, or 8 bytes once doubled.
size_t TextUnits(const char16_t* text) { return std::char_traits<char16_t>::length(text) + 1; }

// Must add up exactly what GetImageEncoders writes; a field placed there but not counted here
// would run past the caller's block. Patterns and masks together take an even number of bytes,
// which keeps the next encoder's UTF-16 texts on even offsets.
UINT BlockSize() {
  size_t bytes = kEncoderCount * sizeof(ImageCodecInfo);
  for (const EncoderSpec& e : kEncoders) {
    bytes += 2 * (TextUnits(e.codecName) + TextUnits(e.description) + TextUnits(e.extensions) +
                  TextUnits(e.mimeType));
    bytes += 2 * size_t(e.sigCount) * e.sigSize;  // patterns and masks
  }
  return UINT(bytes);
}

// The quality parameter, 0-100; -1 when none is given.
int QualityOf(const EncoderParameters* params) {
  if (!params) return -1;
  for (UINT i = 0; i < params->Count; ++i) {
    const EncoderParameter& p = params->Parameter[i];
    // The first matching entry wins, and just its first value is read. Values above 100 are cut to
    // 100, so 250 gives 100.
    if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Value)
      return int(std::min<ULONG>(*static_cast<const ULONG*>(p.Value), 100));
  }
  return -1;
}

// giflib's write callback: UserData is the QByteArray given to EGifOpen, and returning the full
// count tells giflib that the write succeeded.
int AppendToBuffer(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

// The colours of the image as a palette: exact when there are at most 256 (a fully transparent
// pixel takes one entry of its own), else a 6 x 6 x 6 cube with nearest-colour mapping.
bool EncodeGif(const QImage& source, QByteArray* out) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width(), height = image.height();
  QHash<QRgb, int> index;
  std::vector<QRgb> palette;
  bool exact = true;
  int transparent = -1;
  for (int y = 0; y < height && exact; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      // A pixel of alpha 0 gets key 0 whatever its colour; other pixels are forced opaque, so
      // alpha 128 is stored as solid. Opaque black is 0xFF000000 and therefore can't collide with
      // key 0.
      const QRgb c = qAlpha(row[x]) == 0 ? 0u : (row[x] | 0xFF000000u);
      if (index.contains(c)) continue;
      // The 257th distinct key ends the exact attempt; the break leaves the inner loop and the
      // outer one stops on exact.
      if (palette.size() == 256) {
        exact = false;
        break;
      }
      if (c == 0) transparent = int(palette.size());
      index.insert(c, int(palette.size()));
      palette.push_back(c);
    }
  }
  // Red varies slowest and blue fastest, which the index formula r * 36 + g * 6 + b below depends
  // on. No entry is reserved for transparency here, so no control extension is written.
  if (!exact) {
    palette.clear();
    index.clear();
    transparent = -1;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 51, g * 51, b * 51));
  }
  const int entries = 256;  // giflib wants a power of two
  ColorMapObject* map = GifMakeMapObject(entries, nullptr);
  if (!map) return false;
  for (int i = 0; i < entries; ++i) {
    const QRgb c = i < int(palette.size()) ? palette[size_t(i)] : 0;
    map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
  }
  int error = 0;
  GifFileType* gif = EGifOpen(out, &AppendToBuffer, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return false;
  }
  EGifSetGifVersion(gif, true);
  // giflib takes its own copy of the colour map, so map stays owned here and is freed at the end.
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  if (ok && transparent >= 0) {
    // The flag 0x01 says that the last byte is a transparent colour index; the two bytes between
    // are a zero delay. The extension has to come before the image descriptor it applies to.
    const GifByteType control[4] = {0x01, 0, 0, GifByteType(transparent)};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(size_t(std::max(width, 1)));
  for (int y = 0; ok && y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (exact) {
        const QRgb c = qAlpha(row[x]) == 0 ? 0u : (row[x] | 0xFF000000u);
        line[size_t(x)] = GifPixelType(index.value(c));
      } else {
        // Adding 25 rounds to the nearest of the steps 0, 51 ... 255. For (200, 100, 30) this
        // gives 4, 2, 1 and index 157, whose palette colour is (204, 102, 51).
        const int r = (qRed(row[x]) + 25) / 51, g = (qGreen(row[x]) + 25) / 51,
                  b = (qBlue(row[x]) + 25) / 51;
        line[size_t(x)] = GifPixelType(r * 36 + g * 6 + b);
      }
    }
    ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
  }
  // Runs even after a failed step, since closing also releases the giflib handle; the trailer is
  // written here, so a failed close fails the encoding.
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  GifFreeMapObject(map);
  return ok && closed;
}

}  // namespace

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = kEncoderCount;
  *size = BlockSize();
  return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  if (!encoders || numEncoders != kEncoderCount || size != BlockSize()) return InvalidParameter;
  // The texts and signatures start right behind the last record, and next moves on with each piece
  // placed.
  auto* next = reinterpret_cast<uint8_t*>(encoders + kEncoderCount);
  auto text = [&](const char16_t* s) {
    const size_t bytes = 2 * TextUnits(s);
    std::memcpy(next, s, bytes);
    const auto* placed = reinterpret_cast<const WCHAR*>(next);
    next += bytes;
    return placed;
  };
  for (UINT i = 0; i < kEncoderCount; ++i) {
    const EncoderSpec& e = kEncoders[i];
    ImageCodecInfo& info = encoders[i];
    info.Clsid = *e.clsid;
    info.FormatID = e.formatId;
    info.CodecName = text(e.codecName);
    info.DllName = nullptr;
    info.FormatDescription = text(e.description);
    info.FilenameExtension = text(e.extensions);
    info.MimeType = text(e.mimeType);
    info.Flags = kBuiltinEncoderFlags;
    info.Version = 1;
    info.SigCount = e.sigCount;
    info.SigSize = e.sigSize;
    const size_t sigBytes = size_t(e.sigCount) * e.sigSize;
    std::memcpy(next, e.signatures, sigBytes);
    info.SigPattern = next;
    next += sigBytes;
    // A mask of 0xFF bytes means that every bit of the pattern counts in a comparison.
    std::memset(next, 0xFF, sigBytes);
    info.SigMask = next;
    next += sigBytes;
  }
  return Ok;
}

Status EncodeImage(const QImage& image, const CLSID& encoder, const EncoderParameters* params,
                   QByteArray* out) {
  if (image.isNull() || !out) return InvalidParameter;
  const EncoderSpec* spec = nullptr;
  for (const EncoderSpec& e : kEncoders)
    if (*e.clsid == encoder) spec = &e;
  if (!spec) return FileNotFound;
  QByteArray bytes;
  if (spec->writer == Writer::kGif) {
    if (!EncodeGif(image, &bytes)) return Win32Error;
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, spec->qtFormat);
    // Without a quality parameter this passes -1, which Qt takes as its default quality.
    if (spec->qtFormat == QByteArrayLiteral("jpeg")) writer.setQuality(QualityOf(params));
    if (!writer.write(image)) return Win32Error;
  }
  *out = bytes;
  return Ok;
}

Status SaveImageFile(const QImage& image, const QString& path, const CLSID& encoder,
                     const EncoderParameters* params) {
  // Encoding finishes in memory first, so an encoding error returns before the file is touched.
  QByteArray bytes;
  const Status status = EncodeImage(image, encoder, params, &bytes);
  if (status != Ok) return status;
  return pwfile::WriteFileSafely(path, bytes) ? Ok : Win32Error;
}

}  // namespace pwgdiplus
