/*
 * Serves Win32-style clipboard calls from one process-wide state laid over QClipboard. Handles set
 * by callers are held as given and answered back directly, and closing a session that changed
 * something turns them into one QMimeData for other programs. Content from elsewhere goes the
 * other way: a handle is built from its MIME data on request and cached, so repeated reads get the
 * same one. Opening, listing formats and asking for the owner or sequence number first compare the
 * system clipboard with what was published and drop stale handles. Setting, emptying and reading
 * need an open session; the data object opens a brief one if there is none.
 */
#include "platform/clipboard/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/globalmem/globalmem.h"
#include "platform/locale/locale.h"

namespace pwclipboard {
namespace {

// The quote opened at the end is closed by MimeForRegistered, after the format's name.
constexpr char kWindowsMimePrefix[] = "application/x-qt-windows-mime;value=\"";
constexpr char kMimeText[] = "text/plain";
constexpr char kMimeBmp[] = "image/bmp";
constexpr char kMimeTiff[] = "image/tiff";
constexpr char kMimeEmf[] = "image/emf";
constexpr char kMimeWmf[] = "image/wmf";
constexpr char kMimeRtf[] = "text/rtf";

// Everything the clipboard remembers between calls. The handles in held and cache both belong to
// the clipboard and go through FreeHandle, but held is what gets published, while cache can be
// rebuilt from the content at any time. The two QMimeData pointers are compared by address and not
// followed, so they may outlive the objects they named.
struct State {
  bool open = false;
  HWND openWindow = 0;
  HWND owner = 0;
  bool changed = false;  // content set or emptied in this open session
  bool emptied = false;
  std::vector<std::pair<UINT, HANDLE32>> held;   // set by callers, in the order set
  std::vector<std::pair<UINT, HANDLE32>> cache;  // made on request from the content
  const QMimeData* published = nullptr;         // the content we last handed to QClipboard
  // Raised by emptying, by each successful set, and when Sync finds published content replaced;
  // closing a session leaves it as it is.
  DWORD sequence = 1;
  std::map<QString, UINT> formatByFoldedName;
  std::vector<QString> names;  // index = format - CF_REGISTERED_FIRST
  MetafileOps metafiles;
  bool watching = false;
  const QMimeData* seenMime = nullptr;  // the content the cache was made from
  unsigned systemChanges = 0, seenChanges = 0;
};

// Created on first use, so no start-up order matters. Nothing locks it, and QClipboard belongs to
// the GUI thread, so the calls in this namespace belong there too.
State& S() {
  static State state;
  return state;
}

// Null without a QGuiApplication, for example under a plain QCoreApplication. Callers then skip
// the system side, and handles still pass between callers within the process through the held
// list.
QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                       : nullptr;
}

const QMimeData* CurrentMime() {
  QClipboard* cb = SystemClipboard();
  return cb ? cb->mimeData() : nullptr;
}

// Rich text has no fixed number: it gets whichever one is free when its name is registered, so the
// name has to tell.
bool IsRtf(UINT format) {
  return format >= CF_REGISTERED_FIRST && ClipboardFormatName(format) == QStringView(CF_RTF_NAME);
}

bool IsTextFormat(UINT format) {
  return format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT || format == CF_LOCALE;
}

// Frees a handle by the kind its format implies. An enhanced metafile goes to the lent operation.
// A metafile picture is a global block with another handle inside, so the inner metafile has to be
// read out and deleted before the block is freed; the other way round its handle would be lost.
void FreeHandle(UINT format, HANDLE32 h) {
  if (!h) return;
  State& s = S();
  if (format == CF_ENHMETAFILE) {
    if (s.metafiles.deleteEnh) s.metafiles.deleteEnh(h);
    return;
  }
  if (format == CF_METAFILEPICT) {
    const QByteArray pict = pwglobalmem::GlobalBytes(h);
    if (pict.size() >= qsizetype(sizeof(METAFILEPICT)) && s.metafiles.deleteMeta)
      s.metafiles.deleteMeta(pwbytes::GetU32LE(pict.constData() + offsetof(METAFILEPICT, hMF)));
  }
  pwglobalmem::GlobalFree(h);
}

void FreeCache() {
  State& s = S();
  for (const auto& [format, h] : s.cache) FreeHandle(format, h);
  s.cache.clear();
}

// Drops the cache as well, because text forms in it may have been derived from the held handles.
void FreeHeld() {
  State& s = S();
  for (const auto& [format, h] : s.held) FreeHandle(format, h);
  s.held.clear();
  FreeCache();
}

// The MIME content counts unless it was emptied in the open session and not yet replaced.
bool MimeCounts() {
  const State& s = S();
  return !(s.open && s.emptied);
}

// Another program (or Qt code of ours) replaced the content: what we hold is stale.
void Sync() {
  State& s = S();
  QClipboard* cb = SystemClipboard();
  if (!cb) return;
  // What was made on request from another program's content is stale once that content changed
  // (the platform may keep one MIME object for every content of another program: the change
  // signal tells).
  if (!s.watching) {
    s.watching = true;
    QObject::connect(cb, &QClipboard::dataChanged, cb, [] { ++S().systemChanges; });
  }
  if (CurrentMime() != s.seenMime || s.systemChanges != s.seenChanges) {
    if (!s.open) FreeCache();
    s.seenMime = CurrentMime();
    s.seenChanges = s.systemChanges;
  }
  // With nothing published there is nothing to outdate: handles set in a first session have not
  // reached QClipboard yet, and must not be taken for replaced content.
  if (!s.published) return;
  if (CurrentMime() == s.published) return;
  FreeHeld();
  s.published = nullptr;
  s.owner = 0;
  ++s.sequence;
}

// The pointer leads into the vector, so it is good only until an entry is added or erased.
HANDLE32* Slot(std::vector<std::pair<UINT, HANDLE32>>& list, UINT format) {
  for (auto& [f, h] : list)
    if (f == format) return &h;
  return nullptr;
}

// Reads a text block up to its first terminator, or to the end of the block when there is none,
// since a global block can be larger than the text in it. The result is a copy, so it does not
// depend on the block afterwards.
QString TextOfGlobal(UINT format, HGLOBAL h) {
  const QByteArray bytes = pwglobalmem::GlobalBytes(h);
  if (format == CF_UNICODETEXT) {
    const auto* p = reinterpret_cast<const char16_t*>(bytes.constData());
    qsizetype n = 0;
    const qsizetype max = bytes.size() / 2;
    while (n < max && p[n] != 0) ++n;
    return QString(reinterpret_cast<const QChar*>(p), n);
  }
  const qsizetype end = bytes.indexOf('\0');
  return pwcodepage::ToUnicode(CP_ACP, QByteArrayView(bytes).first(end < 0 ? bytes.size() : end));
}

// A packed DIB as a BMP file: the 14-byte file header in front.
QByteArray BmpFileOfDib(const QByteArray& dib) {
  // The colour depth of the longer header ends at byte 16, so this covers the reads made before
  // the size is checked against 40.
  if (dib.size() < 16) return {};
  const uint32_t headerSize = pwbytes::GetU32LE(dib.constData());
  uint32_t colours = 0;
  uint32_t masks = 0;
  if (headerSize == 12) {  // core header: 16-bit fields, 3-byte colour entries
    const uint16_t bpp = pwbytes::GetU16LE(dib.constData() + 10);
    colours = bpp <= 8 ? (1u << bpp) * 3 / 4 : 0;  // in 4-byte units below
  } else if (dib.size() >= 40) {
    const uint16_t bpp = pwbytes::GetU16LE(dib.constData() + 14);
    const uint32_t compression = pwbytes::GetU32LE(dib.constData() + 16);
    colours = pwbytes::GetU32LE(dib.constData() + 32);
    // A zero count means the full palette for the depth: 8 bits per pixel give 256 entries.
    if (colours == 0 && bpp <= 8) colours = 1u << bpp;
    // With a 40-byte header the colour masks stand between header and palette and push the pixels
    // back by 12 or 16 bytes. Larger headers are counted whole through headerSize, so nothing is
    // added for them.
    if (headerSize == 40 && (compression == 3 || compression == 6)) masks = compression == 3 ? 12 : 16;
  } else {
    return {};
  }
  // Where the pixels begin, counted from the start of the file. A 40-byte header at 8 bits per
  // pixel with a full palette gives 14 + 40 + 0 + 4 * 256 = 1078; at 24 bits without palette or
  // masks it gives 54.
  const uint32_t offset = 14 + headerSize + masks + 4 * colours;
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  pwbytes::PutU32LE(file.data() + 2, uint32_t(14 + dib.size()));
  pwbytes::PutU32LE(file.data() + 10, offset);
  return file + dib;
}

// Image types another program may offer alone (without Qt's own image form), read as a bitmap.
constexpr const char* kForeignImageTypes[] = {"image/png", "image/jpeg", "image/gif", "image/x-bmp"};

bool HasForeignImage(const QMimeData& mime) {
  for (const char* type : kForeignImageTypes)
    if (mime.hasFormat(type)) return true;
  return false;
}

// Qt's own image form comes first, then the encoded types in list order. A type that is offered
// but does not decode is passed over for the next one; a null image means that none worked.
QImage ImageOfMime(const QMimeData& mime) {
  if (mime.hasImage()) return qvariant_cast<QImage>(mime.imageData());
  for (const char* type : kForeignImageTypes)
    if (mime.hasFormat(type))
      if (QImage image = QImage::fromData(mime.data(type)); !image.isNull()) return image;
  return QImage();
}

// A DIB is a BMP file without its 14-byte file header. A BMP on offer is used as it is when it has
// the signature and at least 16 bytes after that header, the same minimum BmpFileOfDib accepts;
// otherwise any readable image is written as BMP first.
QByteArray DibOfImageData(const QMimeData& mime) {
  QByteArray bmp = mime.data(kMimeBmp);
  if (bmp.size() < 14 + 16 || !bmp.startsWith("BM")) {
    const QImage image = ImageOfMime(mime);
    if (image.isNull()) return {};
    bmp.clear();
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "BMP").write(image)) return {};
  }
  return bmp.mid(14);
}

// Rich text gets the common MIME type so that other programs recognise it. Other names are wrapped
// in the Windows MIME form, and a number that was not registered gives an empty string.
QString MimeForRegistered(UINT format) {
  const QString name = ClipboardFormatName(format);
  if (name.isEmpty()) return {};
  if (name == QStringView(CF_RTF_NAME)) return QString::fromLatin1(kMimeRtf);
  return QString::fromLatin1(kWindowsMimePrefix) + name + u'"';
}

// The files of a file manager's copy or drag: its list of links and its own list of copied files
// (a first line "copy" or "cut", then one link a line). Empty when a link names no local file.
QList<QUrl> FileListOf(const QMimeData& mime) {
  QList<QUrl> files = mime.hasUrls() ? mime.urls() : QList<QUrl>();
  for (const char* type : {"x-special/gnome-copied-files", "x-special/mate-copied-files"}) {
    const QList<QByteArray> lines = mime.data(type).split('\n');
    // Starts at 1 to pass over the verb line. For a type that is not offered, the split yields a
    // single empty line and the loop does not run.
    for (qsizetype i = 1; i < lines.size(); ++i)
      if (const QByteArray link = lines[i].trimmed(); !link.isEmpty()) files << QUrl::fromEncoded(link);
  }
  // One link that is not a local file empties the whole list, and OffersText then takes the plain
  // text at face value.
  for (const QUrl& url : files)
    if (!url.isLocalFile()) return {};
  return files;
}

// Lets a folder match whether or not it is written with a final slash; the root "/" stays whole.
QString WithoutEndSlash(QString name) {
  while (name.size() > 1 && name.endsWith(u'/')) name.chop(1);
  return name;
}

}  // namespace

bool OffersText(const QMimeData& mime) {
  // Qt counts a list of links as text; a file manager's list brings no text of its own.
  bool plain = false;
  for (const QString& format : mime.formats())
    if (format == QLatin1String(kMimeText) || format.startsWith(QLatin1String("text/plain;"))) plain = true;
  if (!plain) return false;
  const QList<QUrl> files = FileListOf(mime);
  if (files.isEmpty()) return true;
  // File managers write the files' paths (or links) as the plain text, one a line.
  QSet<QString> names;
  // Each file is entered as a path, as a readable link and as a percent-encoded link, since a name
  // with a space looks different in each.
  for (const QUrl& url : files) {
    names << WithoutEndSlash(url.toLocalFile()) << WithoutEndSlash(url.toString())
          << WithoutEndSlash(QString::fromUtf8(url.toEncoded()));
  }
  for (QString line : mime.text().split(u'\n')) {
    line = line.trimmed();
    if (!line.isEmpty() && !names.contains(WithoutEndSlash(line))) return true;
  }
  return false;
}

namespace {

// Whether the MIME content (ours or another program's) carries a format.
bool MimeHas(const QMimeData* mime, UINT format) {
  if (!mime) return false;
  const State& s = S();
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
    case CF_OEMTEXT:
    case CF_LOCALE:
      return OffersText(*mime);
    case CF_DIB:
      return mime->hasFormat(kMimeBmp) || mime->hasImage() || HasForeignImage(*mime);
    case CF_TIFF:
      return mime->hasFormat(kMimeTiff);
    case CF_ENHMETAFILE:
      // Without the lent operation no handle could be made from the bytes, so the format is not
      // announced either.
      return s.metafiles.enhFromBits && (mime->hasFormat(kMimeEmf) || mime->hasFormat("image/x-emf"));
    case CF_METAFILEPICT:
      return s.metafiles.metaFromBits && (mime->hasFormat(kMimeWmf) || mime->hasFormat("image/x-wmf"));
    default:
      break;
  }
  if (format >= CF_REGISTERED_FIRST) {
    const QString type = MimeForRegistered(format);
    if (type.isEmpty()) return false;
    if (IsRtf(format)) return mime->hasFormat(type) || mime->hasFormat("application/rtf");
    return mime->hasFormat(type);
  }
  return false;
}

// The second type is a fallback for programs that offer the same data under an older name; it is
// read when the first is missing or empty.
QByteArray MimeBytes(const QMimeData& mime, const char* type, const char* alternative) {
  QByteArray b = mime.data(type);
  if (b.isEmpty() && alternative) b = mime.data(alternative);
  return b;
}

// A new handle of the clipboard's own made from the MIME content; 0 when it cannot be made.
HANDLE32 HandleFromMime(const QMimeData& mime, UINT format) {
  const State& s = S();
  switch (format) {
    case CF_UNICODETEXT: {
      const QString text = mime.text();
      // The size is in bytes, two for each UTF-16 unit, and the terminator added below is two zero
      // bytes. The 8-bit forms take one.
      QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      bytes.append(2, '\0');
      return pwglobalmem::GlobalFromBytes(bytes, GMEM_MOVEABLE | GMEM_DDESHARE);
    }
    case CF_TEXT:
    case CF_OEMTEXT: {
      QByteArray bytes = pwcodepage::FromUnicode(CP_ACP, mime.text());
      bytes.append('\0');
      return pwglobalmem::GlobalFromBytes(bytes, GMEM_MOVEABLE | GMEM_DDESHARE);
    }
    case CF_LOCALE: {
      QByteArray bytes(4, '\0');
      pwbytes::PutU32LE(bytes.data(), pwlocale::GetUserDefaultLCID());
      return pwglobalmem::GlobalFromBytes(bytes, GMEM_MOVEABLE | GMEM_DDESHARE);
    }
    case CF_DIB: {
      const QByteArray dib = DibOfImageData(mime);
      return dib.isEmpty() ? 0 : pwglobalmem::GlobalFromBytes(dib, GMEM_MOVEABLE | GMEM_DDESHARE);
    }
    case CF_TIFF:
      return pwglobalmem::GlobalFromBytes(mime.data(kMimeTiff), GMEM_MOVEABLE | GMEM_DDESHARE);
    case CF_ENHMETAFILE:
      return s.metafiles.enhFromBits ? s.metafiles.enhFromBits(MimeBytes(mime, kMimeEmf, "image/x-emf")) : 0;
    case CF_METAFILEPICT: {
      if (!s.metafiles.metaFromBits) return 0;
      const HMETAFILE mf = s.metafiles.metaFromBits(MimeBytes(mime, kMimeWmf, "image/x-wmf"));
      if (!mf) return 0;
      QByteArray pict(sizeof(METAFILEPICT), '\0');
      // The block starts as zeros, so the mapping mode and the metafile handle are the two fields
      // that carry a value and the extents stay 0.
      pwbytes::PutU32LE(pict.data(), uint32_t(MM_ANISOTROPIC));
      pwbytes::PutU32LE(pict.data() + offsetof(METAFILEPICT, hMF), mf);
      const HGLOBAL h = pwglobalmem::GlobalFromBytes(pict, GMEM_MOVEABLE | GMEM_DDESHARE);
      // The block was to own the metafile; without it nobody else would delete it.
      if (!h && s.metafiles.deleteMeta) s.metafiles.deleteMeta(mf);
      return h;
    }
    default:
      break;
  }
  if (format >= CF_REGISTERED_FIRST) {
    const QString type = MimeForRegistered(format);
    QByteArray bytes = mime.data(type);
    if (bytes.isEmpty() && IsRtf(format)) bytes = mime.data("application/rtf");
    return pwglobalmem::GlobalFromBytes(bytes, GMEM_MOVEABLE | GMEM_DDESHARE);
  }
  return 0;
}

// The MIME content for what we hold, on top of what was there when the clipboard was not emptied.
QMimeData* BuildMime() {
  State& s = S();
  auto* mime = new QMimeData;
  if (!s.emptied) {
    if (const QMimeData* before = CurrentMime())
      for (const QString& type : before->formats()) {
        // Qt's image form is a QImage in a variant, not bytes, so it is carried over through
        // imageData.
        if (type == QLatin1String("application/x-qt-image")) mime->setImageData(before->imageData());
        else mime->setData(type, before->data(type));
      }
  }
  bool unicodeText = false;
  for (const auto& [format, h] : s.held)
    if (format == CF_UNICODETEXT) unicodeText = true;
  for (const auto& [format, h] : s.held) {
    switch (format) {
      case CF_UNICODETEXT:
        mime->setText(TextOfGlobal(format, h));
        break;
      case CF_TEXT:
      case CF_OEMTEXT:
        if (!unicodeText) mime->setText(TextOfGlobal(format, h));
        break;
      case CF_DIB: {
        const QByteArray file = BmpFileOfDib(pwglobalmem::GlobalBytes(h));
        if (file.isEmpty()) break;
        mime->setData(kMimeBmp, file);
        // Most programs ask for an image (PNG and the like), not a BMP file: the picture goes in
        // Qt's image form too, which the platform offers in every image type it writes.
        if (const QImage image = QImage::fromData(file, "BMP"); !image.isNull()) mime->setImageData(image);
        break;
      }
      case CF_TIFF:
        mime->setData(kMimeTiff, pwglobalmem::GlobalBytes(h));
        break;
      case CF_ENHMETAFILE:
        if (s.metafiles.enhBits) mime->setData(kMimeEmf, s.metafiles.enhBits(h));
        break;
      case CF_METAFILEPICT: {
        const QByteArray pict = pwglobalmem::GlobalBytes(h);
        if (s.metafiles.metaBits && pict.size() >= qsizetype(sizeof(METAFILEPICT)))
          mime->setData(kMimeWmf, s.metafiles.metaBits(
                                      pwbytes::GetU32LE(pict.constData() + offsetof(METAFILEPICT, hMF))));
        break;
      }
      default:
        // Standard formats without a case above, CF_LOCALE among them, are not published; their
        // handles remain available within the process through the held list.
        if (format >= CF_REGISTERED_FIRST) mime->setData(MimeForRegistered(format), pwglobalmem::GlobalBytes(h));
        break;
    }
  }
  return mime;
}

void Publish() {
  State& s = S();
  QClipboard* cb = SystemClipboard();
  if (!cb) return;
  QMimeData* mime = BuildMime();
  // Set ahead of setMimeData because that call may signal dataChanged at once. A receiver asking
  // for formats would run Sync, which would take the new object for foreign content and free the
  // held handles.
  s.published = mime;
  cb->setMimeData(mime);  // QClipboard owns it from here
  // Some platforms hand back a wrapper: remember what it answers, so Sync sees our own content.
  s.published = cb->mimeData();
}

// One held text form is enough to provide the others and the locale. A held CF_LOCALE alone
// provides nothing, and text from another program is not considered here: it goes through MimeHas.
bool Derivable(UINT format) {
  const State& s = S();
  if (format == CF_LOCALE || format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT) {
    for (const auto& [f, h] : s.held)
      if (f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT) return true;
  }
  return false;
}

// The list behind counting, enumerating and testing formats. Held formats come first in the order
// set, then text forms derived from them, then what the MIME content adds. Our own published
// content shows up in both the held list and the MIME data, so add drops repeats.
std::vector<UINT> AvailableFormats() {
  Sync();
  const State& s = S();
  std::vector<UINT> out;
  auto add = [&out](UINT f) {
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  for (const auto& [f, h] : s.held) add(f);
  if (Derivable(CF_TEXT)) {
    add(CF_UNICODETEXT);
    add(CF_TEXT);
    add(CF_OEMTEXT);
    add(CF_LOCALE);
  }
  if (MimeCounts()) {
    const QMimeData* mime = CurrentMime();
    for (UINT f : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT, CF_LOCALE, CF_DIB, CF_TIFF, CF_ENHMETAFILE,
                   CF_METAFILEPICT})
      if (MimeHas(mime, f)) add(f);
    for (UINT f = CF_REGISTERED_FIRST; f < CF_REGISTERED_FIRST + s.names.size(); ++f)
      if (MimeHas(mime, f)) add(f);
  }
  return out;
}

// Makes a copy that the receiver owns independently of the clipboard. Metafiles are turned into
// bits and rebuilt. For a metafile picture the block is copied with its extents and the new inner
// handle is put in; a plain byte copy would leave two blocks owning one metafile. Returns 0 when a
// needed operation is not lent or the handle is not a global block.
HANDLE32 CopyHandle(UINT format, HANDLE32 h) {
  const State& s = S();
  if (format == CF_ENHMETAFILE)
    return s.metafiles.enhBits && s.metafiles.enhFromBits ? s.metafiles.enhFromBits(s.metafiles.enhBits(h)) : 0;
  if (format == CF_METAFILEPICT) {
    QByteArray pict = pwglobalmem::GlobalBytes(h);
    if (pict.size() < qsizetype(sizeof(METAFILEPICT)) || !s.metafiles.metaBits || !s.metafiles.metaFromBits)
      return 0;
    const HMETAFILE mf = s.metafiles.metaFromBits(
        s.metafiles.metaBits(pwbytes::GetU32LE(pict.constData() + offsetof(METAFILEPICT, hMF))));
    if (!mf) return 0;
    pwbytes::PutU32LE(pict.data() + offsetof(METAFILEPICT, hMF), mf);
    const HGLOBAL copy = pwglobalmem::GlobalFromBytes(pict, GMEM_MOVEABLE | GMEM_DDESHARE);
    if (!copy && s.metafiles.deleteMeta) s.metafiles.deleteMeta(mf);
    return copy;
  }
  if (!pwglobalmem::IsGlobalMemory(h)) return 0;
  return pwglobalmem::GlobalFromBytes(pwglobalmem::GlobalBytes(h), GMEM_MOVEABLE | GMEM_DDESHARE);
}

}  // namespace

// Numbers are handed out in order and names are not removed, so a name's index keeps giving its
// format. If "Foo" is registered first it gets CF_REGISTERED_FIRST; "FOO" later gets the same
// number, and the stored spelling stays "Foo". Returns 0 once the range is used up.
UINT RegisterClipboardFormat(const QString& name) {
  if (name.isEmpty()) return 0;
  State& s = S();
  const QString folded = name.toCaseFolded();
  auto it = s.formatByFoldedName.find(folded);
  if (it != s.formatByFoldedName.end()) return it->second;
  if (s.names.size() > CF_REGISTERED_LAST - CF_REGISTERED_FIRST) return 0;
  const UINT format = CF_REGISTERED_FIRST + UINT(s.names.size());
  s.names.push_back(name);
  s.formatByFoldedName.emplace(folded, format);
  return format;
}

UINT RegisterClipboardFormatW(const WCHAR* name) {
  if (!name) return 0;
  size_t n = 0;
  while (name[n] != 0) ++n;
  return RegisterClipboardFormat(QString(reinterpret_cast<const QChar*>(name), qsizetype(n)));
}

QString ClipboardFormatName(UINT format) {
  const State& s = S();
  // The lower bound is tested first because the subtraction is unsigned and would wrap to a huge
  // index for a standard format.
  if (format < CF_REGISTERED_FIRST || format - CF_REGISTERED_FIRST >= s.names.size()) return {};
  return s.names[format - CF_REGISTERED_FIRST];
}

int GetClipboardFormatNameW(UINT format, WCHAR* buffer, int capacity) {
  const QString name = ClipboardFormatName(format);
  if (name.isEmpty() || !buffer || capacity <= 0) return 0;
  // One place is kept for the terminator: "Sheet" with a capacity of 4 is cut to "She" and the
  // result is 3.
  const int n = std::min<int>(int(name.size()), capacity - 1);
  std::memcpy(buffer, name.utf16(), size_t(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

QString MimeTypeForFormat(UINT format) {
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
    case CF_OEMTEXT:
      return QString::fromLatin1(kMimeText);
    case CF_DIB:
      return QString::fromLatin1(kMimeBmp);
    case CF_TIFF:
      return QString::fromLatin1(kMimeTiff);
    case CF_ENHMETAFILE:
      return QString::fromLatin1(kMimeEmf);
    case CF_METAFILEPICT:
      return QString::fromLatin1(kMimeWmf);
    default:
      return format >= CF_REGISTERED_FIRST ? MimeForRegistered(format) : QString();
  }
}

BOOL OpenClipboard(HWND window) {
  State& s = S();
  // Opening again with the same window succeeds and keeps the session's state. Opens are not
  // counted, so the first CloseClipboard ends the session.
  if (s.open) return s.openWindow == window ? TRUE : FALSE;
  // Has to come before the session is marked open, since Sync keeps the request cache while a
  // session is open.
  Sync();
  s.open = true;
  s.openWindow = window;
  s.changed = false;
  s.emptied = false;
  return TRUE;
}

BOOL CloseClipboard() {
  State& s = S();
  if (!s.open) return FALSE;
  // Publishes before the flags are cleared: BuildMime reads emptied to decide whether the earlier
  // content is carried over. A session that changed nothing leaves the system clipboard alone.
  if (s.changed) Publish();
  s.open = false;
  s.openWindow = 0;
  s.changed = false;
  s.emptied = false;
  return TRUE;
}

// Other programs see the change at CloseClipboard. Until then the old MIME content is still on
// QClipboard, and the emptied flag hides it from callers here.
BOOL EmptyClipboard() {
  State& s = S();
  if (!s.open) return FALSE;
  FreeHeld();
  s.owner = s.openWindow;
  s.changed = true;
  s.emptied = true;
  ++s.sequence;
  return TRUE;
}

// The checks come before any change, so a refused call leaves the clipboard as it was. A metafile
// picture must be large enough to hold its structure, because later code reads the inner handle
// from it. Handles that GetClipboardData made earlier end here with the cache.
HANDLE32 SetClipboardData(UINT format, HANDLE32 data) {
  State& s = S();
  if (!s.open || format == 0 || !data) return 0;
  if (MediumForFormat(format) == TYMED_HGLOBAL && !pwglobalmem::IsGlobalMemory(data)) return 0;
  if (format == CF_METAFILEPICT && pwglobalmem::GlobalSize(data) < sizeof(METAFILEPICT)) return 0;
  FreeCache();  // made from the content before this change
  if (HANDLE32* slot = Slot(s.held, format)) {
    // Setting the same handle again must not free it, as it stays in use.
    if (*slot != data) FreeHandle(format, *slot);
    *slot = data;
  } else {
    s.held.emplace_back(format, data);
  }
  // Text forms set earlier would contradict the new text: the new one stands for all of them.
  if (format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT) {
    for (auto it = s.held.begin(); it != s.held.end();) {
      // CF_LOCALE counts as a text format but describes the text instead of repeating it, so it
      // survives. Setting CF_TEXT after CF_UNICODETEXT leaves CF_TEXT, and the Unicode form is
      // then derived from it on request.
      if (it->first != format && it->first != CF_LOCALE && IsTextFormat(it->first)) {
        FreeHandle(it->first, it->second);
        it = s.held.erase(it);
      } else {
        ++it;
      }
    }
  }
  s.changed = true;
  ++s.sequence;
  return data;
}

// Looks for a handle in the held list, then in the cache, and makes one if neither has it. Held
// text takes precedence over MIME text when a text form is derived. A failed conversion is not
// cached, so the next call tries again.
HANDLE32 GetClipboardData(UINT format) {
  State& s = S();
  if (!s.open || format == 0) return 0;
  if (HANDLE32* slot = Slot(s.held, format)) return *slot;
  if (HANDLE32* slot = Slot(s.cache, format)) return *slot;
  HANDLE32 made = 0;
  if (Derivable(format)) {
    HANDLE32 source = 0;
    UINT sourceFormat = 0;
    // Takes the first held text form, but CF_UNICODETEXT replaces an earlier pick because it needs
    // no code page conversion.
    for (const auto& [f, h] : s.held)
      if ((f == CF_UNICODETEXT || f == CF_TEXT || f == CF_OEMTEXT) && (!source || f == CF_UNICODETEXT)) {
        source = h;
        sourceFormat = f;
      }
    // A temporary MIME object lets derived text use the same conversion as text from other
    // programs.
    QMimeData text;
    text.setText(TextOfGlobal(sourceFormat, source));
    made = HandleFromMime(text, format);
  } else if (MimeCounts() && MimeHas(CurrentMime(), format)) {
    made = HandleFromMime(*CurrentMime(), format);
  }
  if (made) s.cache.emplace_back(format, made);  // the clipboard's own, freed with the rest
  return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const std::vector<UINT> formats = AvailableFormats();
  return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

// The list is built anew at each step and the given format is looked up in it. A format that is no
// longer there ends the enumeration with 0, like the last one.
UINT EnumClipboardFormats(UINT format) {
  const std::vector<UINT> formats = AvailableFormats();
  if (format == 0) return formats.empty() ? 0 : formats.front();
  auto it = std::find(formats.begin(), formats.end(), format);
  if (it == formats.end() || ++it == formats.end()) return 0;
  return *it;
}

int CountClipboardFormats() { return int(AvailableFormats().size()); }

HWND GetClipboardOwner() {
  Sync();
  return S().owner;
}

HWND GetOpenClipboardWindow() {
  const State& s = S();
  return s.open ? s.openWindow : 0;
}

DWORD GetClipboardSequenceNumber() {
  Sync();
  return S().sequence;
}

void SetMetafileOps(const MetafileOps& ops) { S().metafiles = ops; }

// Formats not named here, registered ones included, count as global memory, so SetClipboardData
// demands a global block for them.
DWORD MediumForFormat(UINT format) {
  if (format == CF_ENHMETAFILE) return TYMED_ENHMF;
  if (format == CF_METAFILEPICT) return TYMED_MFPICT;
  if (format == CF_BITMAP || format == CF_PALETTE) return TYMED_GDI;
  return TYMED_HGLOBAL;
}

bool ClipboardDataObject::AttachClipboard() {
  attached_ = true;
  return true;
}

void ClipboardDataObject::Release() { attached_ = false; }

bool ClipboardDataObject::IsDataAvailable(UINT format, const FORMATETC* formatEtc) const {
  if (!attached_) return false;
  // tymed is a set of bits, so a caller may accept several media; one match is enough.
  if (formatEtc && !(formatEtc->tymed & MediumForFormat(format))) return false;
  return IsClipboardFormatAvailable(format) != FALSE;
}

bool ClipboardDataObject::GetData(UINT format, STGMEDIUM* medium, const FORMATETC* formatEtc) {
  if (!medium || !IsDataAvailable(format, formatEtc)) return false;
  State& s = S();
  // Works inside a session that is already open and leaves it open; otherwise it opens one without
  // a window and closes it again. Nothing is set in between, so that close publishes nothing.
  const bool openedHere = !s.open;
  if (openedHere && !OpenClipboard(0)) return false;
  const HANDLE32 h = GetClipboardData(format);
  // GetClipboardData returns the clipboard's own handle, which a later change frees, so the caller
  // gets a copy.
  const HANDLE32 copy = h ? CopyHandle(format, h) : 0;
  if (openedHere) CloseClipboard();
  if (!copy) return false;
  medium->tymed = MediumForFormat(format);
  medium->hGlobal = copy;
  medium->pUnkForRelease = nullptr;
  return true;
}

HGLOBAL ClipboardDataObject::GetGlobalData(UINT format) {
  // Metafile formats are turned away first, since their handles are not plain blocks a caller
  // could free with GlobalFree. GetData is virtual, so a derived data object's content is served
  // through here too.
  if (MediumForFormat(format) != TYMED_HGLOBAL) return 0;
  STGMEDIUM medium;
  return GetData(format, &medium) ? medium.hGlobal : 0;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  switch (medium->tymed) {
    case TYMED_HGLOBAL:
      pwglobalmem::GlobalFree(medium->hGlobal);
      break;
    case TYMED_MFPICT:
      FreeHandle(CF_METAFILEPICT, medium->hMetaFilePict);
      break;
    case TYMED_ENHMF:
      FreeHandle(CF_ENHMETAFILE, medium->hEnhMetaFile);
      break;
    default:
      break;
  }
  // With the kind set to TYMED_NULL, a second release of the same medium frees nothing.
  medium->tymed = TYMED_NULL;
  medium->hGlobal = 0;
  medium->pUnkForRelease = nullptr;
}

}  // namespace pwclipboard
