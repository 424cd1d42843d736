#pragma once
// The cached presentation of an OLE item, the stream "\2OlePres000" of its storage:
//   i32 -1 and u32 clipboard format (3 metafile picture, 14 enhanced metafile, 8 DIB)
//   u32 target-device size (4: none; otherwise that many bytes, the size included)
//   u32 aspect, i32 index, u32 advise flags, u32 reserved
//   u32 width, u32 height (0.01 mm), u32 data size, the data
// A metafile picture's data is the Windows metafile without a placeable header; an enhanced
// metafile's data its bytes; a DIB's data the information header, colour table and bits.
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace pwole {

inline constexpr char16_t kPresentationStreamName[] = u"\u0002OlePres000";
inline constexpr uint32_t kCfMetafilePict = 3;
inline constexpr uint32_t kCfDib = 8;
inline constexpr uint32_t kCfEnhMetafile = 14;

struct Presentation {
  uint32_t format = 0;
  uint32_t aspect = 1;
  int32_t index = -1;
  uint32_t advise = 0;
  int32_t width = 0;   // 0.01 mm
  int32_t height = 0;
  QByteArray data;
};

// Nothing for a stream that is short, names no clipboard format or holds fewer data bytes than
// it says.
std::optional<Presentation> ReadPresentation(const QByteArray& stream);
QByteArray WritePresentation(const Presentation& presentation);

}  // namespace pwole
