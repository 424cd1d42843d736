#pragma once
// Enhanced metafiles written byte by byte: a header whose frame maps one picture pixel onto one
// target pixel for a picture of w x h pixels, the records as given, and the end record.
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/emf_format.h"

namespace mftest {

using Words = std::vector<uint32_t>;

class EmfBuilder {
 public:
  EmfBuilder(int w, int h) : w_(w), h_(h) {}
  // A record of the type and its parameters (from byte 8).
  void Add(uint32_t type, const Words& params) { AddWithTail(type, params, {}); }
  // The same with bytes behind the parameters, padded to a multiple of 4.
  void AddWithTail(uint32_t type, const Words& params, const std::vector<uint8_t>& tail) {
    const size_t at = body_.size(), size = 8 + params.size() * 4 + ((tail.size() + 3) & ~size_t(3));
    body_.resize(at + size, 0);
    pwbytes::PutU32LE(body_.data() + at, type);
    pwbytes::PutU32LE(body_.data() + at + 4, uint32_t(size));
    for (size_t i = 0; i < params.size(); ++i) pwbytes::PutU32LE(body_.data() + at + 8 + i * 4, params[i]);
    for (size_t i = 0; i < tail.size(); ++i) body_[at + 8 + params.size() * 4 + i] = tail[i];
    starts_.push_back(at + 108);
    ++records_;
  }
  // Where each added record starts in the finished bytes.
  const std::vector<size_t>& Starts() const { return starts_; }

  std::vector<uint8_t> Finish() const {
    std::vector<uint8_t> out(108, 0);
    auto put = [&](size_t o, uint32_t v) { pwbytes::PutU32LE(out.data() + o, v); };
    put(0, pwmetafile::EMR_HEADER);
    put(4, 108);
    put(16, uint32_t(w_ - 1)), put(20, uint32_t(h_ - 1));
    // One pixel a millimetre: the frame in 0.01 mm.
    put(32, uint32_t(w_ * 100 - 1)), put(36, uint32_t(h_ * 100 - 1));
    put(40, pwmetafile::kEmfSignature);
    put(44, pwmetafile::kEmfVersion);
    put(52, records_ + 2);
    pwbytes::PutU16LE(out.data() + 56, 4);
    put(72, 1000), put(76, 1000), put(80, 1000), put(84, 1000);
    out.insert(out.end(), body_.begin(), body_.end());
    const size_t eof = out.size();
    out.resize(eof + 20, 0);
    put(eof, pwmetafile::EMR_EOF);
    put(eof + 4, 20);
    put(eof + 12, 16);
    put(eof + 16, 20);
    put(48, uint32_t(out.size()));
    return out;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> body_;
  std::vector<size_t> starts_;
  uint32_t records_ = 0;
};

inline uint32_t F(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}


// A 32-bit top-down bitmap of w x h pixels (0x00RRGGBB each) as the header and bits of a record.
inline std::vector<uint8_t> Bits32(int w, int h, const std::vector<uint32_t>& px) {
  std::vector<uint8_t> out(40 + px.size() * 4, 0);
  pwbytes::PutU32LE(out.data(), 40);
  pwbytes::PutU32LE(out.data() + 4, uint32_t(w));
  pwbytes::PutU32LE(out.data() + 8, uint32_t(-h));
  pwbytes::PutU16LE(out.data() + 12, 1);
  pwbytes::PutU16LE(out.data() + 14, 32);
  for (size_t i = 0; i < px.size(); ++i) pwbytes::PutU32LE(out.data() + 40 + i * 4, px[i]);
  return out;
}
// A one-bit top-down mask, rows given as strings of '1' and '0'.
inline std::vector<uint8_t> Mask1(const std::vector<std::string>& rows) {
  const int w = int(rows[0].size()), h = int(rows.size());
  std::vector<uint8_t> out(40 + 8 + size_t(h) * 4, 0);
  pwbytes::PutU32LE(out.data(), 40);
  pwbytes::PutU32LE(out.data() + 4, uint32_t(w));
  pwbytes::PutU32LE(out.data() + 8, uint32_t(-h));
  pwbytes::PutU16LE(out.data() + 12, 1);
  pwbytes::PutU16LE(out.data() + 14, 1);
  pwbytes::PutU32LE(out.data() + 44, 0xFFFFFF);  // table: black, white
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[size_t(y)][size_t(x)] == '1') out[48 + size_t(y) * 4 + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
  return out;
}

// A blit record of the stretch layout (alpha, transparent): bitmap at 108.
inline std::vector<uint32_t> StretchLayout(int x, int y, int w, int h, uint32_t op, int sw, int sh,
                                    size_t bitmapBytes) {
  std::vector<uint32_t> v(25, 0);  // from byte 8 to 108
  v[4] = uint32_t(x), v[5] = uint32_t(y), v[6] = uint32_t(w), v[7] = uint32_t(h), v[8] = op;
  v[11] = F(1), v[14] = F(1);  // source transform: identity
  v[19] = 108, v[20] = 40, v[21] = 148, v[22] = uint32_t(bitmapBytes - 40);
  v[23] = uint32_t(sw), v[24] = uint32_t(sh);
  return v;
}


// The text part of a text record at byte 36: reference point, count, offsets, options, box.
inline std::vector<uint32_t> TextHead(uint32_t chars, uint32_t options, RECT box) {
  return {0, 0, 0, 0, 1, F(1), F(1), 2, 4, chars, 76, options, uint32_t(box.left), uint32_t(box.top),
          uint32_t(box.right), uint32_t(box.bottom), 0};
}
inline std::vector<uint8_t> Utf16(const std::u16string& s) {
  std::vector<uint8_t> out(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) pwbytes::PutU16LE(out.data() + i * 2, s[i]);
  return out;
}


// A 2 x 2 device bitmap of 24 bits: red, green over blue, black (rows padded to a word).
inline std::vector<uint16_t> Bitmap16Of24() {
  std::vector<uint8_t> b(10 + 2 * 6, 0);
  pwbytes::PutU16LE(b.data() + 2, 2);
  pwbytes::PutU16LE(b.data() + 4, 2);
  pwbytes::PutU16LE(b.data() + 6, 6);
  b[8] = 1, b[9] = 24;
  const uint8_t px[2][2][3] = {{{0, 0, 255}, {0, 255, 0}}, {{255, 0, 0}, {0, 0, 0}}};  // BGR
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(b.data() + 10 + y * 6 + x * 3, px[y][x], 3);
  std::vector<uint16_t> words(b.size() / 2);
  for (size_t i = 0; i < words.size(); ++i) words[i] = pwbytes::GetU16LE(b.data() + i * 2);
  return words;
}


// One record of each kind that other programs write and this program's recorder does not, each
// small and sound: name, type, parameters from byte 8, bytes behind them.
inline void ForEachForeignRecord(
    const std::function<void(const char*, uint32_t, const Words&, const std::vector<uint8_t>&)>& record) {
  using namespace pwmetafile;
  auto one = [&](const char* name, uint32_t type, const Words& v, const std::vector<uint8_t>& tail = {}) {
    record(name, type, v, tail);
  };
  one("set world", EMR_SETWORLDTRANSFORM, {F(1), 0, 0, F(1), 0, 0});
  one("modify world", EMR_MODIFYWORLDTRANSFORM, {F(1), 0, 0, F(1), 0, 0, 2});
  one("scale viewport", EMR_SCALEVIEWPORTEXTEX, {1, 2, 1, 2});
  one("scale window", EMR_SCALEWINDOWEXTEX, {1, 2, 1, 2});
  one("angle arc", EMR_ANGLEARC, {4, 4, 2, F(0), F(90)});
  one("arc to", EMR_ARCTO, {0, 0, 8, 8, 8, 4, 4, 0});
  one("poly draw", EMR_POLYDRAW, {0, 0, 0, 0, 2, 1, 1, 6, 6}, {PT_MOVETO, PT_LINETO, 0, 0});
  one("poly draw 16", EMR_POLYDRAW16, {0, 0, 0, 0, 2, 0x00010001, 0x00060006}, {PT_MOVETO, PT_LINETO, 0, 0});
  const std::vector<uint8_t> bm = Bits32(2, 2, {0, 0, 0, 0});
  one("alpha blend", EMR_ALPHABLEND, StretchLayout(0, 0, 4, 4, 0x00800000u, 2, 2, bm.size()), bm);
  one("transparent blit", EMR_TRANSPARENTBLT, StretchLayout(0, 0, 4, 4, 0xFF, 2, 2, bm.size()), bm);
  {
    const std::vector<uint8_t> mask = Mask1({"10", "01"});
    Words v(30, 0);
    v[6] = 2, v[7] = 2, v[8] = MAKEROP4(SRCCOPY, 0x00AA0029), v[11] = F(1), v[14] = F(1);
    v[19] = 128, v[20] = 40, v[21] = 168, v[22] = uint32_t(bm.size() - 40);
    v[26] = uint32_t(128 + bm.size()), v[27] = 48, v[28] = uint32_t(128 + bm.size() + 48), v[29] = 8;
    std::vector<uint8_t> tail = bm;
    tail.insert(tail.end(), mask.begin(), mask.end());
    one("mask blit", EMR_MASKBLT, v, tail);
  }
  {
    Words v(33, 0);
    v[4] = 0, v[5] = 0, v[6] = 4, v[7] = 0, v[8] = 0, v[9] = 4, v[12] = 2, v[13] = 2;
    v[14] = F(1), v[17] = F(1), v[22] = 140, v[23] = 40, v[24] = 180, v[25] = uint32_t(bm.size() - 40);
    one("parallelogram blit", EMR_PLGBLT, v, bm);
  }
  {
    Words v(17, 0);
    v[8] = 2, v[9] = 2, v[10] = 76, v[11] = 40, v[12] = 116, v[13] = 16, v[15] = 0, v[16] = 2;
    one("bits to device", EMR_SETDIBITSTODEVICE, v, bm);
  }
  one("gradient", EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 8, 8, 0, 0xFF00, 0, 1});
  one("triangles", EMR_GRADIENTFILL, {0, 0, 0, 0, 3, 1, 2, 0, 0, 0, 0, 8, 0, 0, 0, 0, 8, 0, 0, 0, 1, 2});
  one("narrow text", EMR_EXTTEXTOUTA, TextHead(4, 0, RECT{}), {'a', 'b', 'c', 'd'});
  one("small text", EMR_SMALLTEXTOUT, {0, 0, 2, 0x100, 1, F(1), F(1)}, Utf16(u"ab"));
  one("small narrow text", EMR_SMALLTEXTOUT, {0, 0, 4, 0x300, 1, F(1), F(1)}, {'a', 'b', 'c', 'd'});
  one("small text with box", EMR_SMALLTEXTOUT, {0, 0, 2, 0x004, 1, F(1), F(1), 0, 0, 4, 4}, Utf16(u"ab"));
}
}  // namespace mftest
