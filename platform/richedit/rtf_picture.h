#pragma once
// Pictures of rich text: a "{\pict ...}" group (or the "{\*\shppict{\pict ...}}" that wraps one)
// read into an image and the size it is shown at. PNG and JPEG data are decoded by Qt's readers,
// enhanced metafiles and Windows metafiles are played by platform/metafile into an image, and a
// packed device-independent bitmap goes through the BMP reader of platform/gdi.
//
// In a document a picture is one object character (U+FFFC) whose format carries the image, its
// size in twips and the group's bytes, which the writer puts back as they were read.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QTextCharFormat>
#include <cstdint>

class QTextDocument;

namespace pwrichedit {

enum class PictureStatus {
  Ok = 0,
  NotPicture,   // no \pict in the group
  Unsupported,  // a kind of picture no reader here reads (\macpict, \wbitmap, ...)
  BadHex,       // a character in the data that is no hexadecimal digit
  Truncated,    // the data or the group ends early (an odd digit, \bin past the end, no brace)
  TooLarge,     // a declared or decoded size past what a text holds
  BadData,      // the data does not decode as its kind
};
const char* PictureStatusName(PictureStatus status);

enum class PictureKind { None, Png, Jpeg, Emf, Wmf, Dib };

struct RtfPicture {
  PictureKind kind = PictureKind::None;
  int32_t picw = 0, pich = 0;          // pixels of a bitmap, 0.01 mm of a metafile
  int32_t goalw = 0, goalh = 0;        // twips
  int32_t scalex = 100, scaley = 100;  // percent
  int32_t mapMode = 0;                 // \wmetafileN
  QByteArray data;
  QImage image;
  int32_t widthTwips = 0, heightTwips = 0;  // as shown
};

// Limits past which a picture is refused.
inline constexpr int32_t kMaxPictureTwips = 1440 * 50;            // fifty inches a side
inline constexpr int32_t kMaxPictureSide = 16384;                 // decoded pixels a side
inline constexpr int64_t kMaxPicturePixels = int64_t(4096) * 4096;
inline constexpr qsizetype kMaxPictureBytes = qsizetype(64) << 20;

// The one entry point: the group's bytes, from its opening brace to its closing one.
PictureStatus ReadRtfPicture(QByteArrayView group, RtfPicture* out);

// The same through a cache of the pictures last read, keyed by the group's bytes: a rich text is
// read again at every draw. Only pictures that read are kept. Main thread only.
PictureStatus ReadRtfPictureCached(QByteArrayView group, RtfPicture* out);

// The object type of a picture character and its format.
inline constexpr int kPictureObjectType = QTextFormat::UserObject + 1;
bool IsPictureFormat(const QTextFormat& format);
QImage PictureImage(const QTextFormat& format);
QByteArray PictureGroup(const QTextFormat& format);
// The picture's size in pixels of a device of dpi.
QSizeF PictureSize(const QTextFormat& format, int dpi);
// Makes format a picture character's.
void SetPictureFormat(QTextCharFormat* format, const RtfPicture& picture, const QByteArray& group);
// Lets the document's layout size and draw picture characters.
void RegisterPictureHandler(QTextDocument* document);

}  // namespace pwrichedit
