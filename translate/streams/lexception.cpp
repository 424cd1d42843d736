/*
 * Copies the message into the exception's own buffer, cut at 255 bytes, so the caller's string
 * need not outlive the throw.
 */
#include "translate/streams/lexception.h"

#include <cstring>

namespace PWIO {

LException::LException(int32_t code, const char* message) : code_(code) {
  message_[0] = '\0';
  if (message) {
    const size_t n = strnlen(message, kMaxMessage);
    std::memcpy(message_, message, n);
    message_[n] = '\0';
  }
}

void ThrowLException(int32_t code) { throw LException(code); }

void ThrowLExceptionMessage(int32_t code, const char* message) {
  throw LException(code, message);
}

}  // namespace PWIO
