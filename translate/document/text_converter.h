#pragma once
// The translation core's text converter: it knows no encodings and converts every string field
// only through the four callables that the text code installs before a translation. Each is
// empty until installed.
#include <cstdint>

#include "text/formats/text_converter.h"

namespace PWIO {

class TextConverter {
 public:
  static TextConverter& Instance();

  // Replace callables 1 to 3 (required size, file text to UTF-8, UTF-8 to memory text).
  void Install(const RequiredSizeFunctor& requiredSize, const TextConversionFunctor& fileToUTF8,
               const TextConversionFunctor& utf8ToMemory);
  // Replaces callable 4 (memory text to UTF-8) and its flag.
  void InstallWide(bool flag, const WideTextFunctor& memoryToUTF8);

  bool HasRequiredSize() const { return !!requiredSize_; }
  bool HasFileToUTF8() const { return !!fileToUTF8_; }
  bool HasUTF8ToMemory() const { return !!utf8ToMemory_; }
  bool HasMemoryToUTF8() const { return !!memoryToUTF8_; }
  bool WideFlag() const { return wideFlag_; }

  // Each calls its callable; an empty one leaves the outputs at 0 and writes nothing.
  void RequiredBytes(char* source, uint32_t length, uint32_t* needed, uint32_t* second);
  void FileToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                  int32_t* status, uint32_t* written);
  void MemoryToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                    uint32_t* written);
  uint32_t UTF8ToMemory(char* source, uint32_t length, char* destination, uint32_t capacity);

  // Empties all four (a translation is over, or a test starts afresh).
  void Clear();

 private:
  RequiredSizeFunctor requiredSize_;
  TextConversionFunctor fileToUTF8_;
  TextConversionFunctor utf8ToMemory_;
  WideTextFunctor memoryToUTF8_;
  bool wideFlag_ = false;
};

}  // namespace PWIO

void InstallTextConverters(const RequiredSizeFunctor& requiredSize,
                           const TextConversionFunctor& fileToUTF8,
                           const TextConversionFunctor& utf8ToMemory);
void InstallWideTextConverter(bool flag, const WideTextFunctor& memoryToUTF8);

// Tells the text code how to hand its callables to this converter (at start-up).
void InstallTranslationTextConverter();
