/*
 * Holds the two installed procedure tables and converts curve-fit definition files to and from
 * bytes. The getters hand out a table of null procedures when none is installed, so a caller tests
 * the member it needs and not the table. Decoding branches on the version word, and both branches
 * write to the caller's buffers only after the last check has passed.
 */
#include "model/curve_fit_services.h"

#include <cstring>
#include <memory>

#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"

namespace {

const CurveFitEngineServices kNoEngine{};
const CurveFitEngineServices* gEngine = &kNoEngine;
const FitFileStoreServices kNoStore{};
const FitFileStoreServices* gStore = &kNoStore;

constexpr size_t kFileHeaderSize = 8;
constexpr int16_t kOldFirstTextKey = 2;
constexpr int16_t kOldLastTextKey = 6;

// The search stops after 4095 bytes, so a buffer without a terminator is not read past its end. A
// nil text counts as empty.
int32_t TextLength(const char* text) {
  return text ? int32_t(strnlen(text, size_t(kCustomFitTextSize - 1))) : 0;
}

}  // namespace

void SetCurveFitEngineServices(const CurveFitEngineServices* services) { gEngine = services ? services : &kNoEngine; }
const CurveFitEngineServices& GetCurveFitEngineServices() { return *gEngine; }
bool CurveFitEngineServicesInstalled() {
  const CurveFitEngineServices& s = *gEngine;
  return s.computeSeriesFit && s.useChartSettings && s.reloadChartRecord1 && s.markChartDirty && s.isChartDataChanged &&
         s.compileCustomFit && s.compileCustomText && s.loadCustomFitTexts && s.loadCustomFitText &&
         s.evaluateCustomConstants && s.estimateCustomFit && s.computeCustomFit && s.prepareCustomFit &&
         s.customFitChanged && s.reinitialiseParameterText;
}
void SetFitFileStoreServices(const FitFileStoreServices* services) { gStore = services ? services : &kNoStore; }
const FitFileStoreServices& GetFitFileStoreServices() { return *gStore; }
bool FitFileStoreServicesInstalled() { return gStore->swapFitFileStore && gStore->copyFitFileText; }

char* CustomFitTextBuffer(CustomFitEditData* data, int16_t record) {
  if (!data) return nullptr;
  switch (record < 0 ? -record : record) {
    case 206: return data->model;
    case 207: return data->report;
    case 208: return data->variable;
    case 209: return data->parameters;
    case 210: return data->constants;
    default: return nullptr;
  }
}

// Steps over whole characters, two bytes after a lead byte, and stops before one that would pass
// 4095. With 4094 single bytes followed by a double-byte character, the last step would reach
// 4096, so the answer is 4094. A lead byte that ends the text counts as one byte.
int32_t CustomFitTextCut(const char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  int32_t at = 0;
  while (at < length) {
    const int32_t step = pwcodepage::IsDBCSLeadByte(uint8_t(text[at])) && at + 1 < length ? 2 : 1;
    if (at + step > kCustomFitTextSize - 1) break;
    at += step;
  }
  return at;
}

void CopyCustomFitText(char* buffer, const char* text, int32_t length) {
  if (!buffer) return;
  // The clearing also supplies the terminator, since at most 4095 bytes are copied over it. The
  // text must therefore not lie in the buffer itself.
  std::memset(buffer, 0, size_t(kCustomFitTextSize));
  const int32_t n = CustomFitTextCut(text, length);
  if (n > 0) std::memcpy(buffer, text, size_t(n));
}

QByteArray EncodeCurveFitFile(const uint8_t* block24, const CurveFitFileTexts& in) {
  QByteArray out;
  uint8_t word[4];
  pwbytes::PutU32LE(word, kCurveFitFileSignature);
  out.append(reinterpret_cast<const char*>(word), 4);
  pwbytes::PutU32LE(word, kCurveFitFileVersion);
  out.append(reinterpret_cast<const char*>(word), 4);
  // A nil block is written as 24 zero bytes, so the first text count stands at offset 32 either
  // way.
  if (block24) out.append(reinterpret_cast<const char*>(block24), kCustomFitHeaderSize);
  else out.append(QByteArray(kCustomFitHeaderSize, '\0'));
  // A nil or empty text still writes its count of 0; the reader expects five counts, so the
  // shortest file is 8 + 24 + 20 = 52 bytes.
  for (const char* text : in.texts) {
    const int32_t n = TextLength(text);
    pwbytes::PutU32LE(word, uint32_t(n));
    out.append(reinterpret_cast<const char*>(word), 4);
    if (n > 0) out.append(text, n);
  }
  return out;
}

namespace {

// Version 2: every count is checked against the buffers and the file before anything is kept.
bool DecodeCurrent(const uint8_t* bytes, size_t size, uint8_t* block24, const CurveFitFileTexts& out) {
  size_t at = kFileHeaderSize;
  // The caller has made sure of the 8 header bytes, so this unsigned subtraction cannot wrap.
  if (size - at < size_t(kCustomFitHeaderSize)) return false;
  const uint8_t* block = bytes + at;
  at += kCustomFitHeaderSize;
  const uint8_t* starts[kCurveFitFileTextCount] = {};
  uint32_t lengths[kCurveFitFileTextCount] = {};
  for (int i = 0; i < kCurveFitFileTextCount; ++i) {
    if (size - at < 4) return false;
    lengths[i] = pwbytes::GetU32LE(bytes + at);
    at += 4;
    // The count is compared with the bytes left rather than added to the position, so a huge count
    // cannot overflow. In a 40-byte file the first count ends at 36, which leaves 4 bytes, and a
    // count of 5 is refused.
    if (lengths[i] > uint32_t(kCustomFitTextSize - 1) || lengths[i] > size - at) return false;
    starts[i] = bytes + at;
    at += lengths[i];
  }
  if (block24) std::memcpy(block24, block, size_t(kCustomFitHeaderSize));
  for (int i = 0; i < kCurveFitFileTextCount; ++i) {
    if (!out.texts[i]) continue;
    std::memset(out.texts[i], 0, size_t(kCustomFitTextSize));
    std::memcpy(out.texts[i], starts[i], lengths[i]);
  }
  return true;
}

// An older file: the whole file is a keyed store of the other byte order.
bool DecodeOldStore(const uint8_t* bytes, size_t size, const CurveFitFileTexts& out) {
  const FitFileStoreServices& s = GetFitFileStoreServices();
  if (!s.swapFitFileStore || !s.copyFitFileText || size > size_t(INT32_MAX)) return false;
  auto texts = std::make_unique<CustomFitEditData>();
  // The order matches that of CurveFitFileTexts, so own[i] and out.texts[i] are the same text.
  char* const own[kCurveFitFileTextCount] = {texts->variable, texts->constants, texts->parameters, texts->model,
                                             texts->report};
  // The working copy starts from the caller's texts, so a text whose key is missing from the store
  // comes back with its present content.
  for (int i = 0; i < kCurveFitFileTextCount; ++i)
    if (out.texts[i]) CopyCustomFitText(own[i], out.texts[i], TextLength(out.texts[i]));
  Handle store = pwml_NewHandle(Size(size));
  if (!store) return false;
  std::memcpy(*store, bytes, size);
  // The byte order is converted first because the validation reads the converted store; a failed
  // conversion skips the validation and the loop.
  bool ok = s.swapFitFileStore(store, 1) && ValidateKeyedStoreV4(store, 0, true) == kStatusOK;
  for (int16_t key = kOldFirstTextKey; ok && key <= kOldLastTextKey; ++key) {
    if (KeyedStoreFindV4(store, 0, key) == 0) continue;
    // The text arrives in the working copy; the returned handle only tells success here and is
    // disposed at once.
    Handle record = s.copyFitFileText(texts.get(), store, key);
    if (!record) ok = false;
    else pwml_DisposeHandle(record);
  }
  pwml_DisposeHandle(store);
  if (!ok) return false;
  for (int i = 0; i < kCurveFitFileTextCount; ++i)
    if (out.texts[i]) std::memcpy(out.texts[i], own[i], size_t(kCustomFitTextSize));
  return true;
}

}  // namespace

bool DecodeCurveFitFile(const uint8_t* bytes, size_t size, uint8_t* block24, const CurveFitFileTexts& out) {
  if (!bytes || size < kFileHeaderSize) return false;
  // The signature is not checked: the version tells the forms apart.
  if (pwbytes::GetU32LE(bytes + 4) == kCurveFitFileVersion) return DecodeCurrent(bytes, size, block24, out);
  return DecodeOldStore(bytes, size, out);
}
