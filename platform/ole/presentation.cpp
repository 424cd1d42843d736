/*
 * Converts between the byte stream of a cached presentation and the Presentation struct. The
 * reader moves one offset through the stream, tests the bytes left before taking a field and gives
 * up at the first that does not fit. The writer puts out ten little-endian 32-bit fields and then
 * the data, with a device size of 4, so target-device bytes met in reading are skipped and not
 * written back.
 */
#include "platform/ole/presentation.h"

#include "platform/bytes.h"

namespace pwole {

std::optional<Presentation> ReadPresentation(const QByteArray& stream) {
  const auto* p = reinterpret_cast<const uint8_t*>(stream.constData());
  const size_t size = size_t(stream.size());
  size_t at = 0;
  auto u32 = [&](uint32_t& v) {
    if (size - at < 4) return false;
    v = pwbytes::GetU32LE(p + at);
    at += 4;
    return true;
  };
  uint32_t marker = 0, device = 0, reserved = 0, w = 0, h = 0, length = 0, index = 0;
  Presentation out;
  if (!u32(marker) || marker != 0xFFFFFFFFu || !u32(out.format) || !u32(device)) return {};
  // The size includes its own four bytes, already consumed: 4 skips nothing, 20 skips 16. Testing
  // for less than 4 first keeps the unsigned subtraction from wrapping.
  if (device < 4 || device - 4 > size - at) return {};
  at += device - 4;
  if (!u32(out.aspect) || !u32(index) || !u32(out.advise) || !u32(reserved) || !u32(w) ||
      !u32(h) || !u32(length))
    return {};
  if (length > size - at) return {};
  out.index = int32_t(index);
  out.width = int32_t(w);
  out.height = int32_t(h);
  out.data = stream.mid(qsizetype(at), qsizetype(length));
  return out;
}

QByteArray WritePresentation(const Presentation& presentation) {
  QByteArray out(44, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  const uint32_t values[11] = {0xFFFFFFFFu,
                               presentation.format,
                               4,
                               presentation.aspect,
                               uint32_t(presentation.index),
                               presentation.advise,
                               0,
                               uint32_t(presentation.width),
                               uint32_t(presentation.height),
                               uint32_t(presentation.data.size()),
                               0};
  for (int i = 0; i < 10; ++i) pwbytes::PutU32LE(p + 4 * i, values[i]);
  out.resize(40);
  out += presentation.data;
  return out;
}

}  // namespace pwole
