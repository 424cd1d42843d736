/*
 * Takes curve-fit texts out of a keyed store and into the text buffers of the edit data, and hands
 * both of its steps to the curve-fit code as a service table. A store read from a file goes
 * through SwapFitFileStore first, and the texts are then copied one key at a time.
 */
#include "document/fit_file_store.h"

#include <algorithm>
#include <cstring>

#include "core/keyed_store.h"
#include "document/keyed_store_conversion.h"

namespace {

constexpr char kFitFileLayout = '$';
constexpr int16_t kModelKey = 2, kVariableKey = 3, kConstantsKey = 4, kParametersKey = 5, kReportKey = 6;

char* BufferOfKey(CustomFitEditData* data, int16_t key) {
  switch (key) {
    case kModelKey: return data->model;
    case kVariableKey: return data->variable;
    case kConstantsKey: return data->constants;
    case kParametersKey: return data->parameters;
    case kReportKey: return data->report;
    default: return nullptr;
  }
}

// Installed by address, so the table has to last as long as the program.
const FitFileStoreServices kServices = [] {
  FitFileStoreServices s;
  s.swapFitFileStore = SwapFitFileStore;
  s.copyFitFileText = CopyFitFileText;
  return s;
}();

}  // namespace

bool SwapFitFileStore(Handle store, int16_t direction) {
  return store && pwbyteorder::SwapOffsetTableRecord(store, direction, kFitFileLayout) != 0;
}

Handle CopyFitFileText(CustomFitEditData* data, Handle store, int16_t key) {
  char* buffer = data ? BufferOfKey(data, key) : nullptr;
  if (!buffer) return pwml_NewHandle(0);
  Handle record = store ? KeyedStoreGetHandleV4(store, 0, key) : nullptr;
  if (!record) return nullptr;
  const int32_t size = int32_t(pwml_GetHandleSize(record));
  const char* bytes = *record;
  int32_t length = size;
  // A 4-byte record whose count says 9 gives min(9, 3) = 3 characters. The unsigned cast keeps
  // counts above 127 from turning negative.
  if (key == kVariableKey) {
    // A count byte, then that many characters; a count beyond the record stops at its end.
    length = size > 0 ? std::min<int32_t>(uint8_t(bytes[0]), size - 1) : 0;
    bytes += size > 0 ? 1 : 0;
  }
  // The text ends at its terminator, if it has one.
  length = int32_t(strnlen(bytes, size_t(length)));
  CopyCustomFitText(buffer, bytes, length);
  // The handle still holds the whole record, count byte included.
  return record;
}

void InstallFitFileStoreServices() { SetFitFileStoreServices(&kServices); }
