#pragma once
// Byte order, layout, packing and direction of one side of a translation.
#include <cstdint>

namespace PWIO {

class TranslationParams {
 public:
  static constexpr int32_t kLittleEndian = 1;
  static constexpr int32_t kBigEndian = 2;
  static constexpr int32_t kLayoutFile = 1;
  static constexpr int32_t kLayoutMemory = 2;
  static constexpr int32_t kPackNone = 0;
  static constexpr int32_t kPack2 = 1;
  static constexpr int32_t kPack4 = 3;
  static constexpr int32_t kPack8 = 4;
  static constexpr int32_t kSource = 0;
  static constexpr int32_t kDestination = 1;

  TranslationParams(int32_t byteOrder, int32_t layout, int32_t packing, int32_t direction)
      : byteOrder_(byteOrder), layout_(layout), packing_(packing), direction_(direction) {}
  TranslationParams(const TranslationParams&) = default;
  TranslationParams& operator=(const TranslationParams&) = default;
  virtual ~TranslationParams() = default;

  int32_t GetByteOrder() const { return byteOrder_; }
  int32_t GetLayout() const { return layout_; }
  int32_t GetPacking() const { return packing_; }
  int32_t GetDirection() const { return direction_; }

 private:
  int32_t byteOrder_;
  int32_t layout_;
  int32_t packing_;
  int32_t direction_;
};

// The running program's memory image (1, 2, -1, 0), made on first use. A use after its
// destruction at process exit throws std::logic_error "Dead Reference Detected".
const TranslationParams& NativeTranslationParams();

}  // namespace PWIO
