#include "translate/document/text_converter.h"

#include <loki/Singleton.h>

namespace PWIO {

namespace {
using TextConverterHolder = Loki::SingletonHolder<TextConverter>;
}  // namespace

TextConverter& TextConverter::Instance() { return TextConverterHolder::Instance(); }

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
  if (fileToUTF8_) fileToUTF8_(source, length, destination, capacity, status, written);
}

void TextConverter::MemoryToUTF8(char* source, uint32_t length, char* destination,
                                 uint32_t capacity, uint32_t* written) {
  if (written) *written = 0;
  if (memoryToUTF8_) memoryToUTF8_(source, length, destination, capacity, written);
}

uint32_t TextConverter::UTF8ToMemory(char* source, uint32_t length, char* destination,
                                     uint32_t capacity) {
  if (!utf8ToMemory_) return 0;
  int32_t status = 0;
  uint32_t written = 0;
  utf8ToMemory_(source, length, destination, capacity, &status, &written);
  return written;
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
