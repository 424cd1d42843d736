/*
 * Runs text through conversion callables supplied from outside and held by one shared converter,
 * adding the bookkeeping around them: counts start at 0, and a missing callable converts nothing.
 * Control enters at start-up through the last function, which registers the two installers; the
 * callables arrive through those and stay in force until replaced or cleared. FileToUTF8InPlace
 * chains the size callable and the conversion, then trims the result to a character boundary.
 */
#include "translate/document/text_converter.h"

#include <loki/Singleton.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace PWIO {

namespace {
using TextConverterHolder = Loki::SingletonHolder<TextConverter>;
}  // namespace

TextConverter& TextConverter::Instance() { return TextConverterHolder::Instance(); }

// The three are replaced together, so an empty argument uninstalls what was there. The wide
// callable and its flag stay as they are.
void TextConverter::Install(const RequiredSizeFunctor& requiredSize,
                            const TextConversionFunctor& fileToUTF8,
                            const TextConversionFunctor& utf8ToMemory) {
  requiredSize_ = requiredSize;
  fileToUTF8_ = fileToUTF8;
  utf8ToMemory_ = utf8ToMemory;
}

void TextConverter::InstallWide(bool flag, const WideTextFunctor& memoryToUTF8) {
  memoryToUTF8_ = memoryToUTF8;
  wideFlag_ = flag;
}

void TextConverter::RequiredBytes(char* source, uint32_t length, uint32_t* needed,
                                  uint32_t* second) {
  if (needed) *needed = 0;
  if (second) *second = 0;
  if (requiredSize_) requiredSize_(source, length, needed, second);
}

void TextConverter::FileToUTF8(char* source, uint32_t length, char* destination,
                               uint32_t capacity, int32_t* status, uint32_t* written) {
  if (written) *written = 0;
  // Unlike written, status is not preset here, so the caller gives it a start value, as
  // FileToUTF8InPlace does with result.
  if (fileToUTF8_) fileToUTF8_(source, length, destination, capacity, status, written);
}

void TextConverter::MemoryToUTF8(char* source, uint32_t length, char* destination,
                                 uint32_t capacity, uint32_t* written) {
  if (written) *written = 0;
  if (memoryToUTF8_) memoryToUTF8_(source, length, destination, capacity, written);
}

void TextConverter::UTF8ToMemory(char* source, uint32_t length, char* destination,
                                 uint32_t capacity, uint32_t* written) {
  if (written) *written = 0;
  if (!utf8ToMemory_) return;
  int32_t status = 0;
  uint32_t n = 0;
  utf8ToMemory_(source, length, destination, capacity, &status, &n);
  // The reported count is held to capacity, so a caller that advances by it stays inside its
  // buffer: a report of 300 for a capacity of 256 becomes 256.
  if (written) *written = std::min(n, capacity);
}

uint32_t TextConverter::UTF8ToMemory(char* source, uint32_t length, char* destination,
                                     uint32_t capacity) {
  uint32_t written = 0;
  UTF8ToMemory(source, length, destination, capacity, &written);
  return written;
}

void TextConverter::FileToUTF8InPlace(char* buffer, uint32_t length, uint32_t* newLength,
                                      int32_t* status, uint32_t capacity) {
  uint32_t needed = 0;
  uint32_t second = 0;
  // With no size callable needed stays 0, the conversion gets no room, and the new length is 0.
  RequiredBytes(buffer, length, &needed, &second);
  if (capacity < needed) needed = capacity;
  // UTF-8 can be longer than its source, so converting straight into buffer could overwrite text
  // not yet read. A size of 511 still fits local with a byte to spare; 512 takes a heap block of
  // 513.
  char local[512];
  std::vector<char> heap;
  char* scratch = local;
  if (needed > 511) {
    heap.resize(size_t(needed) + 1);
    scratch = heap.data();
  }
  int32_t result = 0;
  uint32_t written = 0;
  FileToUTF8(buffer, length, scratch, needed, &result, &written);
  // Only what the conversion wrote enters the text, never a part of a character.
  written = WholeUTF8Length(scratch, std::min(written, needed));
  if (written > 0 && buffer) std::memcpy(buffer, scratch, written);
  if (newLength) *newLength = written;
  if (status) *status = result;
}

// Steps back over at most three continuation bytes to the last lead byte and compares the bytes
// present with the bytes it calls for. For 61 E2 82 the lead is E2, which needs 3 bytes but has 2,
// so the result is 1.
uint32_t WholeUTF8Length(const char* text, uint32_t n) {
  if (!text || n == 0) return 0;
  // The last lead byte and the length its sequence needs.
  uint32_t lead = n;
  while (lead > 0 && (uint8_t(text[lead - 1]) & 0xC0) == 0x80 && n - lead < 3) --lead;
  if (lead == 0) return 0;
  const uint8_t b = uint8_t(text[lead - 1]);
  const uint32_t size = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3
                        : (b & 0xF8) == 0xF0                ? 4
                                                            : 1;
  return n - (lead - 1) >= size ? n : lead - 1;
}

void TextConverter::Clear() {
  requiredSize_ = RequiredSizeFunctor();
  fileToUTF8_ = TextConversionFunctor();
  utf8ToMemory_ = TextConversionFunctor();
  memoryToUTF8_ = WideTextFunctor();
  wideFlag_ = false;
}

}  // namespace PWIO

void InstallTextConverters(const RequiredSizeFunctor& requiredSize,
                           const TextConversionFunctor& fileToUTF8,
                           const TextConversionFunctor& utf8ToMemory) {
  PWIO::TextConverter::Instance().Install(requiredSize, fileToUTF8, utf8ToMemory);
}

void InstallWideTextConverter(bool flag, const WideTextFunctor& memoryToUTF8) {
  PWIO::TextConverter::Instance().InstallWide(flag, memoryToUTF8);
}

void InstallTranslationTextConverter() {
  TextConverterInstallers installers;
  installers.installTextConverters = &InstallTextConverters;
  installers.installWideTextConverter = &InstallWideTextConverter;
  SetTextConverterInstallers(installers);
}
