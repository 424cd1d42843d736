/*
 * Turns an RTF \pict group into a QImage with a shown size in twips, and keeps the result in a
 * text format that Qt's layout can measure and paint. Parser gathers the raw bytes and declared
 * sizes. PNG, JPEG and DIB data are then decoded before the size is worked out, while metafiles
 * are drawn after it, since their pixel count follows from the size. Each step returns a
 * PictureStatus, and the first one that is not Ok ends the read. A document paints its pictures
 * once RegisterPictureHandler has run on it.
 */
#include "platform/richedit/rtf_picture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QPainter>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/clipboard.h"

namespace pwrichedit {

// The "?" is reached only for a value outside the enumerators above it.
const char* PictureStatusName(PictureStatus status) {
  switch (status) {
    case PictureStatus::Ok: return "ok";
    case PictureStatus::NotPicture: return "no picture";
    case PictureStatus::Unsupported: return "unsupported picture";
    case PictureStatus::BadHex: return "bad hexadecimal data";
    case PictureStatus::Truncated: return "truncated picture";
    case PictureStatus::TooLarge: return "picture too large";
    case PictureStatus::BadData: return "damaged picture data";
  }
  return "?";
}

namespace {

// Starts at 0x300 above UserProperty, clear of the 0x100 and 0x200 ranges in rich_formats.h, so a
// picture's format can carry those properties too.
enum PictureProperty {
  kPictureImageProperty = QTextFormat::UserProperty + 0x300,  // QImage
  kPictureGroupProperty,                                      // QByteArray: the group as read
  kPictureWidthProperty,                                      // int: twips
  kPictureHeightProperty,
};

constexpr int kTwipsPerInch = 1440;
// Metafiles are drawn at twice the screen's resolution, so that a printer still gets sharp edges.
constexpr int kMetafileDpi = 192;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the \pict group starts: the group itself, or one inside it (\*\shppict).
qsizetype PictStart(QByteArrayView group) {
  static const QByteArrayView key("{\\pict");
  for (qsizetype at = group.indexOf(key); at >= 0; at = group.indexOf(key, at + 1)) {
    // A letter after the key means a longer control word that merely begins with pict, so the
    // search goes on. A digit, space, backslash, brace or the end of the input accepts the match.
    const qsizetype after = at + key.size();
    if (after >= group.size() || !IsLetter(group[after])) return at;
  }
  return -1;
}

// Walks one group from its opening brace to the matching closing one and fills pic. It only views
// the input, so the group's bytes must outlive it.
struct Parser {
  QByteArrayView in;
  qsizetype pos = 0;
  RtfPicture* pic;
  bool unsupported = false;

  PictureStatus Run() {
    // The opening brace is already counted here, which is why pos starts at 1. Only depth 1
    // belongs to the picture itself; deeper groups are stepped over.
    int depth = 1;
    int nibble = -1;
    pos = 1;
    while (pos < in.size()) {
      const char c = in[pos];
      if (c == '{') {
        ++pos;
        ++depth;
      } else if (c == '}') {
        ++pos;
        // A hex digit still waiting for its partner means half a byte is missing: "4d5" gives the
        // byte 0x4d, then Truncated. Anything after this brace is ignored.
        if (--depth == 0) return nibble >= 0 ? PictureStatus::Truncated : PictureStatus::Ok;
      } else if (c == '\\') {
        ++pos;
        if (pos >= in.size()) return PictureStatus::Truncated;
        if (!IsLetter(in[pos])) {
          ++pos;  // a control symbol: no data
          continue;
        }
        QByteArray word;
        while (pos < in.size() && IsLetter(in[pos])) {
          // Letters past 32 are consumed but not stored. No word compared below is that long, so a
          // cut word cannot match by accident.
          if (word.size() < 32) word += in[pos];
          ++pos;
        }
        bool negative = false, hasValue = false;
        int64_t value = 0;
        if (pos < in.size() && in[pos] == '-') negative = true, ++pos;
        while (pos < in.size() && IsDigit(in[pos])) {
          hasValue = true;
          // Stops growing once past 2^40, so a long run of digits cannot overflow, yet the value
          // stays far above 32 bits.
          if (value < (int64_t(1) << 40)) value = value * 10 + (in[pos] - '0');
          ++pos;
        }
        if (negative) value = -value;
        // One space after a control word is its delimiter and not data. For \bin this matters:
        // without the step, the space would be taken as the first binary byte.
        if (pos < in.size() && in[pos] == ' ') ++pos;
        // Binary bytes are skipped by count even inside nested groups, because they may contain
        // braces or backslashes that would upset the depth. They are stored only at depth 1.
        if (word == "bin") {
          if (value < 0) return PictureStatus::BadData;
          if (value > kMaxPictureBytes || pic->data.size() + value > kMaxPictureBytes) return PictureStatus::TooLarge;
          if (value > in.size() - pos) return PictureStatus::Truncated;
          if (depth == 1) pic->data.append(in.data() + pos, qsizetype(value));
          pos += qsizetype(value);
          continue;
        }
        if (depth == 1 && !Word(word, hasValue, value)) return PictureStatus::TooLarge;
      } else if (depth > 1 || c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == 0) {
        ++pos;
      } else {
        const int v = HexValue(c);
        if (v < 0) return PictureStatus::BadHex;
        ++pos;
        // The first digit of a pair waits in nibble, which survives line breaks and control words
        // between the two digits: '4' then 'd' gives 4 << 4 | 13 = 0x4d.
        if (nibble < 0) {
          nibble = v;
        } else {
          if (pic->data.size() >= kMaxPictureBytes) return PictureStatus::TooLarge;
          pic->data += char(nibble << 4 | v);
          nibble = -1;
        }
      }
    }
    return PictureStatus::Truncated;
  }

  // False for a declared size past the limits.
  bool Word(const QByteArray& w, bool hasValue, int64_t value) {
    // Negative values become 0, which ShownSize and MetafileExtent treat as not given. Only a
    // value above the limit fails.
    const auto size = [&](int32_t* field, int64_t limit) {
      if (value > limit) return false;
      *field = int32_t(std::max<int64_t>(0, value));
      return true;
    };
    if (w == "pngblip") pic->kind = PictureKind::Png;
    else if (w == "jpegblip") pic->kind = PictureKind::Jpeg;
    else if (w == "emfblip") pic->kind = PictureKind::Emf;
    else if (w == "wmetafile") pic->kind = PictureKind::Wmf, pic->mapMode = hasValue ? int32_t(value) : 1;
    else if (w == "dibitmap") pic->kind = PictureKind::Dib;
    else if (w == "macpict" || w == "pmmetafile" || w == "wbitmap") unsupported = true;
    else if (w == "picw") return size(&pic->picw, int64_t(kMaxPictureTwips) * 2540 / kTwipsPerInch);
    else if (w == "pich") return size(&pic->pich, int64_t(kMaxPictureTwips) * 2540 / kTwipsPerInch);
    else if (w == "picwgoal") return size(&pic->goalw, kMaxPictureTwips);
    else if (w == "pichgoal") return size(&pic->goalh, kMaxPictureTwips);
    else if (w == "picscalex") return size(&pic->scalex, 100000);
    else if (w == "picscaley") return size(&pic->scaley, 100000);
    return true;
  }
};

bool WithinPixelLimits(int64_t width, int64_t height) {
  // The sides are checked before the product, so a long thin picture is refused even when its
  // pixel count is small.
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

PictureStatus DecodeCompressed(RtfPicture* pic) {
  QBuffer buffer(&pic->data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, pic->kind == PictureKind::Png ? "png" : "jpeg");
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  // No valid size means that the header could not be read as an image.
  if (!size.isValid()) return PictureStatus::BadData;
  // The declared size is checked before any pixel is allocated.
  if (!WithinPixelLimits(size.width(), size.height())) return PictureStatus::TooLarge;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return PictureStatus::BadData;
  pic->image = std::move(image);
  return PictureStatus::Ok;
}

// A packed DIB has no 14-byte BMP file header. One is put in front so that the BMP loader can read
// the data.
PictureStatus DecodeDib(RtfPicture* pic) {
  const auto* dib = reinterpret_cast<const uint8_t*>(pic->data.constData());
  const size_t bytes = size_t(pic->data.size());
  if (bytes < sizeof(BITMAPINFOHEADER)) return PictureStatus::BadData;
  const uint32_t headerSize = pwbytes::GetU32LE(dib);
  // A negative height marks a top-down bitmap, so only its magnitude counts. Widening to 64 bits
  // first keeps std::abs defined for the lowest 32-bit value.
  const int64_t width = pwbytes::GetI32LE(dib + 4), height = std::abs(int64_t(pwbytes::GetI32LE(dib + 8)));
  if (headerSize >= sizeof(BITMAPINFOHEADER) && !WithinPixelLimits(width, height)) return PictureStatus::TooLarge;
  if (!pwmetafile::PackedDibFits(dib, bytes)) return PictureStatus::BadData;
  const uint16_t bitCount = pwbytes::GetU16LE(dib + 14);
  const uint32_t compression = pwbytes::GetU32LE(dib + 16);
  const uint32_t used = pwbytes::GetU32LE(dib + 32);
  // A count of 0 means the full palette for up to 8 bits per pixel, and no palette above that.
  const uint64_t colours = used ? used : bitCount <= 8 ? (uint64_t(1) << bitCount) : 0;
  // With the 40-byte header, bit-field masks follow it as three 4-byte words; larger headers hold
  // them inside.
  const uint64_t masks = headerSize == sizeof(BITMAPINFOHEADER) && compression == 3 ? 12 : 0;
  // Where the pixels start, counted from the file header. An 8-bit DIB with a 40-byte header and
  // full palette gives 14 + 40 + 0 + 256 * 4 = 1078; a 24-bit one without palette gives 54. The
  // sum is 64-bit, so a huge colour count cannot wrap past the check below.
  const uint64_t offBits = 14 + uint64_t(headerSize) + masks + colours * 4;
  if (offBits > 14 + bytes) return PictureStatus::BadData;
  std::vector<uint8_t> file(14 + bytes);
  file[0] = 'B', file[1] = 'M';
  pwbytes::PutU32LE(file.data() + 2, uint32_t(file.size()));
  pwbytes::PutU32LE(file.data() + 10, uint32_t(offBits));
  std::memcpy(file.data() + 14, dib, bytes);
  DWORD error = 0;
  const HBITMAP bitmap = pwgdi::CreateDIBSectionFromBMP(file.data(), file.size(), &error);
  if (!bitmap) return error == pwgdi::kBmpTooLarge ? PictureStatus::TooLarge : PictureStatus::BadData;
  pic->image = pwgdi::BitmapToImage(bitmap);
  DeleteObject(bitmap);
  return pic->image.isNull() ? PictureStatus::BadData : PictureStatus::Ok;
}

// The metafile's natural size in 0.01 mm: the declared one, else its own frame.
bool MetafileExtent(const RtfPicture& pic, int32_t* w, int32_t* h) {
  *w = pic.picw, *h = pic.pich;
  // The declared size counts only when both sides are positive; otherwise both come from the EMF
  // frame. A WMF has no such fallback here and returns false.
  if (*w > 0 && *h > 0) return true;
  if (pic.kind != PictureKind::Emf) return false;
  std::vector<pwmetafile::EmfRecord> records;
  pwmetafile::ENHMETAHEADER header{};
  if (pwmetafile::ReadEmf(reinterpret_cast<const uint8_t*>(pic.data.constData()), size_t(pic.data.size()), &records,
                          &header) != pwmetafile::MetafileStatus::Ok)
    return false;
  *w = header.rclFrame.right - header.rclFrame.left;
  *h = header.rclFrame.bottom - header.rclFrame.top;
  return *w > 0 && *h > 0;
}

// The shown size, the goal when given, else the natural size at the screen's 96 dpi; then scaled.
PictureStatus ShownSize(RtfPicture* pic) {
  // Raster kinds need pic->image decoded before this call, while metafiles are measured from
  // declared sizes or their frame. Each missing goal is filled in on its own, so one given side is
  // kept.
  int64_t w = pic->goalw, h = pic->goalh;
  if (w <= 0 || h <= 0) {
    if (pic->kind == PictureKind::Emf || pic->kind == PictureKind::Wmf) {
      int32_t mw = 0, mh = 0;
      if (!MetafileExtent(*pic, &mw, &mh)) return PictureStatus::BadData;
      if (w <= 0) w = int64_t(mw) * kTwipsPerInch / 2540;
      if (h <= 0) h = int64_t(mh) * kTwipsPerInch / 2540;
    } else {
      // 96 pixels make 96 * 1440 / 96 = 1440 twips, one inch.
      if (w <= 0) w = int64_t(pic->image.width()) * kTwipsPerInch / 96;
      if (h <= 0) h = int64_t(pic->image.height()) * kTwipsPerInch / 96;
    }
  }
  // Scales are percentages, with 0 read as 100: 1440 twips at 50 give 720.
  w = w * (pic->scalex > 0 ? pic->scalex : 100) / 100;
  h = h * (pic->scaley > 0 ? pic->scaley : 100) / 100;
  if (w <= 0 || h <= 0) return PictureStatus::BadData;
  // Checked after scaling, since a goal within the limit can still be scaled past it.
  if (w > kMaxPictureTwips || h > kMaxPictureTwips) return PictureStatus::TooLarge;
  pic->widthTwips = int32_t(w), pic->heightTwips = int32_t(h);
  return PictureStatus::Ok;
}

// Needs widthTwips and heightTwips from ShownSize, both above 0, as they are divided by here.
PictureStatus DrawMetafile(RtfPicture* pic) {
  double w = double(pic->widthTwips) * kMetafileDpi / kTwipsPerInch;
  double h = double(pic->heightTwips) * kMetafileDpi / kTwipsPerInch;
  // One factor for both sides keeps the proportions and holds the longer side to 4096: 6144 by
  // 3072 pixels shrink by 2/3 to 4096 by 2048. The shown size in twips is unchanged.
  const double shrink = std::min({1.0, 4096.0 / w, 4096.0 / h});
  // A very thin picture would round to 0 pixels and give a null image, hence the minimum of 1.
  const int pw = std::max(1, int(std::lround(w * shrink))), ph = std::max(1, int(std::lround(h * shrink)));
  QImage image(pw, ph, QImage::Format_ARGB32);
  if (image.isNull()) return PictureStatus::TooLarge;
  // A new QImage has undefined contents. Transparent pixels let the page show wherever the
  // metafile draws nothing.
  image.fill(Qt::transparent);
  const HDC dc = pwgdi::CreateImageDC(&image);
  if (!dc) return PictureStatus::BadData;
  const RECT rect{0, 0, pw, ph};
  bool played = false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pic->data.constData());
  if (pic->kind == PictureKind::Emf) {
    played = pwmetafile::PlayEmfBytes(dc, bytes, size_t(pic->data.size()), rect) == pwmetafile::MetafileStatus::Ok;
  } else {
    int32_t mw = 0, mh = 0;
    // Reached when the goals alone gave the size. The shown size is turned back into 0.01 mm: 1440
    // twips give 2540.
    if (!MetafileExtent(*pic, &mw, &mh)) {
      mw = int32_t(int64_t(pic->widthTwips) * 2540 / kTwipsPerInch);
      mh = int32_t(int64_t(pic->heightTwips) * 2540 / kTwipsPerInch);
    }
    // The extents tell the conversion to an enhanced metafile how large the picture is; playing it
    // then stretches it to rect.
    const METAFILEPICT mfp{MM_ANISOTROPIC, mw, mh, 0};
    if (const HENHMETAFILE emf = SetWinMetaFileBits(UINT(pic->data.size()), bytes, pwgdi::ScreenDC(), &mfp)) {
      played = PlayEnhMetaFile(dc, emf, &rect);
      DeleteEnhMetaFile(emf);
    }
  }
  // The DC draws into image, so it is released before the image is moved into pic, on failure as
  // well.
  DeleteDC(dc);
  if (!played) return PictureStatus::BadData;
  pic->image = std::move(image);
  return PictureStatus::Ok;
}

// Qt's layout asks this object how much room a picture takes and then has it painted. It keeps no
// state: everything comes from the format, so one instance can serve many documents.
class PictureObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override {
    // Without a document or paint device the screen's 96 dpi is assumed. The vertical resolution
    // is used for both directions.
    const QPaintDevice* device = document ? document->documentLayout()->paintDevice() : nullptr;
    return PictureSize(format, device ? device->logicalDpiY() : 96);
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
    const QImage image = PictureImage(format);
    if (!image.isNull()) painter->drawImage(rect, image);
  }
};

}  // namespace

// The result is built in a local picture and moved to out only at the end, so after a failure out
// holds an empty picture, never a half-filled one.
PictureStatus ReadRtfPicture(QByteArrayView group, RtfPicture* out) {
  if (!out) return PictureStatus::NotPicture;
  *out = RtfPicture();
  const qsizetype start = PictStart(group);
  if (start < 0) return PictureStatus::NotPicture;
  RtfPicture pic;
  Parser parser{group.sliced(start), 0, &pic};
  const PictureStatus read = parser.Run();
  if (read != PictureStatus::Ok) return read;
  // A group that names none of the readable kinds ends here, macpict, pmmetafile and wbitmap among
  // them.
  if (pic.kind == PictureKind::None) return PictureStatus::Unsupported;
  if (pic.data.isEmpty()) return PictureStatus::BadData;
  PictureStatus status = PictureStatus::Ok;
  switch (pic.kind) {
    case PictureKind::Png:
    case PictureKind::Jpeg:
      status = DecodeCompressed(&pic);
      break;
    case PictureKind::Dib:
      status = DecodeDib(&pic);
      break;
    default:
      break;
  }
  // Order matters: raster pictures may need their decoded pixel size here, and DrawMetafile needs
  // the twips set here.
  if (status == PictureStatus::Ok) status = ShownSize(&pic);
  if (status == PictureStatus::Ok && (pic.kind == PictureKind::Emf || pic.kind == PictureKind::Wmf))
    status = DrawMetafile(&pic);
  if (status != PictureStatus::Ok) return status;
  *out = std::move(pic);
  return PictureStatus::Ok;
}

PictureStatus ReadRtfPictureCached(QByteArrayView group, RtfPicture* out) {
  // Costs in kilobytes of pixels.
  static QCache<QByteArray, RtfPicture> cache(64 * 1024);
  // An owned copy of the whole group, because the view's bytes may be gone while the cache still
  // holds the entry.
  const QByteArray key = group.toByteArray();
  // The cache owns this object and may delete it at a later insert, so it is copied out at once.
  if (const RtfPicture* kept = cache.object(key)) {
    *out = *kept;
    return PictureStatus::Ok;
  }
  const PictureStatus status = ReadRtfPicture(group, out);
  // Failures are not kept and are parsed again next time. The cost also counts the key and the raw
  // data, with a minimum of 1. QCache drops an object costlier than the whole cache at once, so
  // out keeps its own copy.
  if (status == PictureStatus::Ok)
    cache.insert(key, new RtfPicture(*out), std::max<qsizetype>(1, (out->image.sizeInBytes() + key.size() + out->data.size()) / 1024));
  return status;
}

bool IsPictureFormat(const QTextFormat& format) { return format.objectType() == kPictureObjectType; }

// A format without the property gives a null image, which drawObject skips.
QImage PictureImage(const QTextFormat& format) { return format.property(kPictureImageProperty).value<QImage>(); }

QByteArray PictureGroup(const QTextFormat& format) { return format.property(kPictureGroupProperty).toByteArray(); }

QSizeF PictureSize(const QTextFormat& format, int dpi) {
  // Twips become device units: 1440 twips are 96 at 96 dpi and 192 at 192. A dpi of 0 or less
  // counts as 96, and a missing size property gives 0.
  const double d = dpi > 0 ? dpi : 96;
  return QSizeF(format.intProperty(kPictureWidthProperty) * d / kTwipsPerInch,
                format.intProperty(kPictureHeightProperty) * d / kTwipsPerInch);
}

void SetPictureFormat(QTextCharFormat* format, const RtfPicture& picture, const QByteArray& group) {
  // The object type is what IsPictureFormat tests and what leads the layout to the registered
  // handler. Qt applies it to an object replacement character carrying this format.
  format->setObjectType(kPictureObjectType);
  format->setProperty(kPictureImageProperty, picture.image);
  format->setProperty(kPictureGroupProperty, group);
  format->setProperty(kPictureWidthProperty, picture.widthTwips);
  format->setProperty(kPictureHeightProperty, picture.heightTwips);
  // A picture stands on the baseline, as the control sets it.
  format->setVerticalAlignment(QTextCharFormat::AlignBaseline);
}

void RegisterPictureHandler(QTextDocument* document) {
  // One handler is shared by all documents and never deleted, so no layout is left without it.
  // Registration belongs to the document's current layout; a document given a new layout must be
  // registered again.
  static PictureObject* handler = new PictureObject;
  if (document) document->documentLayout()->registerHandler(kPictureObjectType, handler);
}

}  // namespace pwrichedit

#include "rtf_picture.moc"
