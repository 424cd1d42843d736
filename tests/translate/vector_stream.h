/*
 * Provides two PWStream kinds that tests can use without a file or a handle behind them. In
 * VectorStream the plain and the aligned transfers all end in Put or Get, which move the base
 * class's position_ and check it against length_, while SetLength is the one place where the
 * vector grows. The vector can be longer than length_, so written results are read through
 * Content.
 */
#pragma once
// A stream kind of the tests' own over a byte vector. Its transfers behave as the handle
// stream's: grow on writing, 0xFB fillers before aligned fields, short reads cut and -19.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/status.h"
#include "translate/streams/lexception.h"
#include "translate/streams/pw_stream.h"

namespace pwtest {

class VectorStream : public PWIO::PWStream {
 public:
  // A limit >= 0 makes growing past it fail with memFullErr, as a handle that cannot grow.
  VectorStream(const PWIO::TranslationParams& params, const PWIO::VPRInfo& info = {},
               std::vector<uint8_t> bytes = {}, int32_t limit = -1)
      : PWStream(params, info), bytes_(std::move(bytes)), limit_(limit) {
    // Bytes handed in count as content already present; without this a stream made for reading
    // would find nothing to read.
    length_ = int32_t(bytes_.size());
  }

  // The whole backing vector, which after a shrink still holds the bytes beyond length_; Content
  // stops at length_.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Content() const {
    return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + length_);
  }

  // A nested block is not opened as a handle: the same stream is returned and the mode is set to
  // file reading, so the block's bytes are taken in line. Opening for writing works the same way,
  // and closing has nothing to release.
  PWIO::PWStream* OpenHandleRead(Handle, PWIO::BlockState& state, PWIO::BlockInfo&, int16_t,
                                 PWIO::TranslationContext*) override {
    state.mode = PWIO::kBlockFileRead;
    return this;
  }
  PWIO::PWStream* OpenHandleWrite(Handle*, PWIO::BlockState& state, int16_t,
                                  PWIO::TranslationContext*) override {
    state.mode = PWIO::kBlockFileWrite;
    return this;
  }
  void CloseHandle(PWIO::PWStream*, PWIO::BlockState&, int16_t,
                   PWIO::TranslationContext*) override {}

  int32_t AlignedPosition(int32_t n) const override {
    return GetPosition() + PaddingNeeded(n, false);
  }

  void SetLength(int32_t n) override {
    // The limit is tested before the vector or the length changes, so a failed growth leaves the
    // stream as it was. A smaller length leaves the vector at its size.
    if (n > int32_t(bytes_.size())) {
      if (limit_ >= 0 && n > limit_) PWIO::ThrowLException(kStatusIOMemFull);
      bytes_.resize(size_t(n));
    }
    PWStream::SetLength(n);
  }

  int32_t PutBytes(const void* source, int32_t& count) override {
    return Put(source, count, 0);
  }

  int32_t PutBytesAligned(const void* source, int32_t& count) override {
    // An empty field returns before padding is worked out, so it adds no fillers and does not move
    // the position.
    if (count == 0) return 0;
    return Put(source, count, PaddingNeeded(count, false));
  }

  int32_t GetBytesAligned(void* destination, int32_t& count) override {
    if (count == 0) return 0;
    return Get(destination, count, PaddingNeeded(count, false));
  }

  int32_t GetBytes(void* destination, int32_t& count) override { return Get(destination, count, 0); }

 private:
  int32_t Put(const void* source, int32_t& count, int32_t padding) {
    int32_t code = 0;
    if (position_ + padding + count > length_) {
      try {
        SetLength(position_ + padding + count);
      } catch (const PWIO::LException& e) {
        // When growth fails, only the room up to the old length is used, and count tells the
        // caller how much was stored. With length and limit 10, position 6, padding 2 and count 4,
        // two fillers and two bytes are written and memFullErr is returned.
        code = e.GetCode();
        padding = std::min(padding, length_ - position_);
        count = std::max(0, length_ - position_ - padding);
      }
    }
    for (int32_t i = 0; i < padding; ++i) bytes_[size_t(position_++)] = 0xFB;
    if (count > 0) std::memcpy(bytes_.data() + position_, source, size_t(count));
    position_ += count;
    return code;
  }

  int32_t Get(void* destination, int32_t& count, int32_t padding) {
    int32_t code = 0;
    // A short read hands over what is left after the padding. At position 6 of 10 with padding 2
    // and count 4, count becomes 2, the position ends at 10 and the code reports the failure.
    if (length_ - position_ < padding + count) {
      padding = std::min(padding, length_ - position_);
      count = std::max(0, length_ - position_ - padding);
      code = kStatusIORead;
    }
    position_ += padding;
    if (count > 0) std::memcpy(destination, bytes_.data() + position_, size_t(count));
    position_ += count;
    return code;
  }

  std::vector<uint8_t> bytes_;
  int32_t limit_;
};

// A kind that keeps every base transfer: it can neither be written nor read.
class BareStream : public PWIO::PWStream {
 public:
  using PWStream::PWStream;
  PWIO::PWStream* OpenHandleRead(Handle, PWIO::BlockState&, PWIO::BlockInfo&, int16_t,
                                 PWIO::TranslationContext*) override {
    return nullptr;
  }
  PWIO::PWStream* OpenHandleWrite(Handle*, PWIO::BlockState&, int16_t,
                                  PWIO::TranslationContext*) override {
    return nullptr;
  }
  void CloseHandle(PWIO::PWStream*, PWIO::BlockState&, int16_t,
                   PWIO::TranslationContext*) override {}
  int32_t AlignedPosition(int32_t n) const override {
    return GetPosition() + PaddingNeeded(n, false);
  }
};

}  // namespace pwtest
