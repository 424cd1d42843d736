#pragma once
// The one exception of the translation library: a numeric code and an optional short message.
#include <cstdint>
#include <exception>

namespace PWIO {

class LException : public std::exception {
 public:
  static constexpr int kMaxMessage = 255;

  explicit LException(int32_t code, const char* message = nullptr);
  LException(const LException&) = default;
  LException& operator=(const LException&) = default;
  ~LException() override = default;

  int32_t GetCode() const { return code_; }
  // The message given when it was raised; empty when none was.
  const char* what() const noexcept override { return message_; }

 private:
  int32_t code_;
  char message_[kMaxMessage + 1];
};

[[noreturn]] void ThrowLException(int32_t code);
[[noreturn]] void ThrowLExceptionMessage(int32_t code, const char* message);

}  // namespace PWIO
