#pragma once
// Enhanced metafiles written byte by byte: a header whose frame maps one picture pixel onto one
// target pixel for a picture of w x h pixels, the records as given, and the end record.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/bytes.h"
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

}  // namespace mftest
