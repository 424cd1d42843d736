#pragma once
// GDI+'s image encoders: the fixed list of built-in encoders in GDI+'s own order (BMP, JPEG, GIF,
// TIFF, PNG; stored format ids depend on it), each with its class id, names, pattern list and
// signatures, and encoding an image with one of them. BMP, JPEG, TIFF and PNG are written by
// Qt's image writers, GIF by giflib.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/gdiplus/gdiplus.h"

namespace pwgdiplus {

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
  bool operator==(const GUID& o) const;
  bool operator!=(const GUID& o) const { return !(*this == o); }
};
using CLSID = GUID;

// Never leaves memory: the text and signature pointers point into the caller's block.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

inline constexpr DWORD ImageCodecFlagsEncoder = 0x1, ImageCodecFlagsDecoder = 0x2,
                       ImageCodecFlagsSupportBitmap = 0x4, ImageCodecFlagsBuiltin = 0x10000;

// The encoders' class ids, in list order.
extern const CLSID kBmpEncoderClsid, kJpegEncoderClsid, kGifEncoderClsid, kTiffEncoderClsid,
    kPngEncoderClsid;

// Count and byte size of the block that GetImageEncoders fills.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
// The records, then their texts and signatures, in one block of the given size; InvalidParameter
// for a count or size other than GetImageEncodersSize's.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

// Encoder parameters: only the quality (0-100, one ULONG) is read, and only by JPEG.
extern const GUID EncoderQuality;
enum EncoderParameterValueType { EncoderParameterValueTypeLong = 4 };
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;
  void* Value;
};
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};

// The image as the file bytes of the encoder: InvalidParameter for a null image or an out of
// nothing, FileNotFound for a class id that no encoder has, Win32Error when writing fails. The
// image's dots per metre give the resolution stored where the format keeps one.
Status EncodeImage(const QImage& image, const CLSID& encoder, const EncoderParameters* params,
                   QByteArray* out);
// The same into a file, written whole or not at all; Win32Error when the file cannot be written.
Status SaveImageFile(const QImage& image, const QString& path, const CLSID& encoder,
                     const EncoderParameters* params);

}  // namespace pwgdiplus
