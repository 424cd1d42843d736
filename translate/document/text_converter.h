#pragma once
// The translation core's text converter: it knows no encodings and converts every string field
// only through the four callables that the text code installs before a translation. Each is
// empty until installed.
#include <cstdint>

#include "text/formats/text_encoding_converter.h"

namespace PWIO {

class TextConverter final {
 public:
  // Made on first use, destroyed at exit; a use after that throws std::logic_error
  // "Dead Reference Detected".
  static TextConverter& Instance();

  // Replace callables 1 to 3 (required size, file text to UTF-8, UTF-8 to memory text).
  virtual void Install(const RequiredSizeFunctor& requiredSize,
                       const TextConversionFunctor& fileToUTF8,
                       const TextConversionFunctor& utf8ToMemory);
  // Replaces callable 4 (memory text to UTF-8) and its flag.
  virtual void InstallWide(bool flag, const WideTextFunctor& memoryToUTF8);

  // Each calls its callable; an empty one leaves the outputs at 0 and writes nothing. Every
  // conversion writes at most capacity bytes.
  virtual void RequiredBytes(char* source, uint32_t length, uint32_t* needed, uint32_t* second);
  virtual void FileToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                          int32_t* status, uint32_t* written);
  virtual void MemoryToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                            uint32_t* written);
  // Its status is dropped; 0 bytes when callable 3 is empty, so memory strings come out empty.
  virtual void UTF8ToMemory(char* source, uint32_t length, char* destination, uint32_t capacity,
                            uint32_t* written);
  // Converts a file text to UTF-8 in its own buffer: the new length is what the conversion
  // wrote, at most capacity and cut before an incomplete character.
  virtual void FileToUTF8InPlace(char* buffer, uint32_t length, uint32_t* newLength,
                                 int32_t* status, uint32_t capacity);

  uint32_t UTF8ToMemory(char* source, uint32_t length, char* destination, uint32_t capacity);

  bool HasRequiredSize() const { return !!requiredSize_; }
  bool HasFileToUTF8() const { return !!fileToUTF8_; }
  bool HasUTF8ToMemory() const { return !!utf8ToMemory_; }
  bool HasMemoryToUTF8() const { return !!memoryToUTF8_; }
  bool WideFlag() const { return wideFlag_; }

  // Empties all four (a translation is over, or a test starts afresh).
  void Clear();

 private:
  RequiredSizeFunctor requiredSize_;
  TextConversionFunctor fileToUTF8_;
  TextConversionFunctor utf8ToMemory_;
  WideTextFunctor memoryToUTF8_;
  bool wideFlag_ = false;
};

// The longest prefix of text[0, n) that ends on a whole UTF-8 character.
uint32_t WholeUTF8Length(const char* text, uint32_t n);

}  // namespace PWIO

void InstallTextConverters(const RequiredSizeFunctor& requiredSize,
                           const TextConversionFunctor& fileToUTF8,
                           const TextConversionFunctor& utf8ToMemory);
void InstallWideTextConverter(bool flag, const WideTextFunctor& memoryToUTF8);

// Tells the text code how to hand its callables to this converter (at start-up).
void InstallTranslationTextConverter();
