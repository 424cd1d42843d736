// libFuzzer over the keyed store as it arrives from a file: byte 0 picks the native (0) or
// packed (1) layout, byte 1 the document version (0: 70, 1: 60, 2: 50, 3: 40), the rest are the
// store's stored bytes. The store is read through every lookup, its byte order is converted by
// the document conversions, and a store that validates, as read or as converted, is edited and
// must still validate. A crash, a sanitizer report, a store broken by an edit or a handle left
// allocated is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/alerts.h"
#include "core/keyed_store.h"
#include "document/byte_order.h"
#include "document/keyed_store_conversion.h"
#include "tests/core/keyed_store_edits.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"

namespace {

using namespace pwstoretest;

volatile uint32_t gSink = 0;

// Keeps the bytes read, so that the reads are made.
void Keep(uint32_t v) { gSink = gSink + v; }

int16_t CompareNothing(void* userData, Ptr) {
  // The record's length is not passed, so its bytes are not read; the answers steer the
  // bisection both ways.
  auto* turns = static_cast<int32_t*>(userData);
  return int16_t((++*turns % 3) - 1);
}

// Reads every record of a block and of the blocks nested in it, by every lookup. Unchecked
// nested blocks may overlap, so the blocks read are counted against a budget.
void ReadBlock(Handle store, int32_t block, bool packed, int depth, int32_t* budget) {
  if (--*budget < 0) return;
  const int16_t maxKey = packed ? KeyedStoreMaxKeyV4(store, block) : KeyedStoreMaxKey(store, block);
  const int32_t count = packed ? KeyedStoreCountV4(store, block) : KeyedStoreCount(store, block);
  Keep(uint32_t(maxKey) + uint32_t(count));
  int16_t key = INT16_MIN;
  for (;;) {
    const int32_t off =
        packed ? KeyedStoreNextKeyV4(store, block, &key) : KeyedStoreNextKey(store, block, &key);
    if (off == 0) break;
    const int32_t size =
        packed ? KeyedStoreSizeV4(store, block, key) : KeyedStoreSize(store, block, key);
    std::vector<uint8_t> buffer(size_t(size > 0 ? size : 0) + 8);
    packed ? KeyedStoreGetV4(store, block, key, buffer.data(), int32_t(buffer.size()))
           : KeyedStoreGet(store, block, key, buffer.data(), int32_t(buffer.size()));
    for (uint8_t b : buffer) Keep(b);
    if (Ptr p = packed ? KeyedStoreRecordPtrV4(store, block, key, size)
                       : KeyedStoreRecordPtr(store, block, key, size)) {
      for (int32_t i = 0; i < size; ++i) Keep(uint8_t(p[i]));
    }
    if (Handle copy = packed ? KeyedStoreGetHandleV4(store, block, key)
                             : KeyedStoreGetHandle(store, block, key)) {
      pwml_DisposeHandle(copy);
    }
    const int16_t kind =
        packed ? KeyedStoreKindV4(store, block, key) : KeyedStoreKind(store, block, key);
    const int32_t at =
        packed ? KeyedStoreFindV4(store, block, key) : KeyedStoreFind(store, block, key);
    if (key < 0 && kind != 0 && at > 0 && depth < kKeyedStoreMaxPath) {
      ReadBlock(store, block + at, packed, depth + 1, budget);
    }
    if (key == 32767) break;
  }
  for (int32_t n = 1; n <= 4; ++n) {
    int16_t nth = 0;
    packed ? KeyedStoreNthKeyV4(store, block, n, &nth) : KeyedStoreNthKey(store, block, n, &nth);
  }
  int32_t turns = 0;
  packed ? KeyedStoreSearchV4(store, block, &CompareNothing, &turns)
         : KeyedStoreSearch(store, block, &CompareNothing, &turns);
  if (Handle ranks =
          packed ? KeyedStoreKeyRanksV4(store, block) : KeyedStoreKeyRanks(store, block)) {
    pwml_DisposeHandle(ranks);
  }
}

void ReadStore(Handle store, bool packed) {
  int32_t budget = 256;
  ReadBlock(store, 0, packed, 0, &budget);
}

void EditOrAbort(Handle store, bool packed, const char* what) {
  const PWStatus valid =
      packed ? ValidateKeyedStoreV4(store, 0, true) : ValidateKeyedStore(store, 0, true);
  if (valid != kStatusOK) return;
  const EditOutcome e = EditStore(store, packed);
  if (e.broken != StoreEdit::None)
    pwfuzz::Finding("store-broken-by-edit", "the %s store stopped validating after %s (%d)", what,
                    StoreEditName(e.broken), int(e.status));
}

int16_t TouchRecord(void* data, int32_t length, int16_t, int16_t, int16_t, int16_t) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (int32_t i = 0; i < length; ++i) Keep(p[i]);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  SetAlertsSuppressed(true);
  using namespace pwbyteorder;
  for (int16_t s : {kSelectorInstallCallbacks, kSelectorBuildIndex, kSelectorStoredOrder}) {
    PW_FUZZ_CHECK(ByteOrderDispatch(s, nullptr, nullptr, 0, 60) == 1, "harness-byte-order-setup");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StoreInput in;
  if (!ParseStoreInput(data, size, &in)) return -1;
  pwfuzz::HandleBooks books;

  Handle store = StoreHandle(in.bytes);
  if (!store) return 0;
  ReadStore(store, in.packed);
  EditOrAbort(store, in.packed, "stored");
  pwml_DisposeHandle(store);

  // The header and index conversion alone, then with each stored kind's records.
  Handle converted = StoreHandle(in.bytes);
  if (!converted) return 0;
  const bool walked =
      pwbyteorder::WalkKeyedStore(converted, 0, 0, &TouchRecord, 1, in.version) != 0;
  if (walked) {
    ReadStore(converted, in.packed);
    EditOrAbort(converted, in.packed, "converted");
  }
  pwml_DisposeHandle(converted);
  Handle written = StoreHandle(in.bytes);
  if (!written) return 0;
  pwbyteorder::WalkKeyedStore(written, 0, 1, &TouchRecord, 0, in.version);
  pwml_DisposeHandle(written);

  struct Kind {
    int16_t kind;
    int32_t count;
  };
  for (const Kind k :
       {Kind{3, 0}, Kind{4, 0}, Kind{5, 0}, Kind{5, 1}, Kind{13, 0}, Kind{15, 0}, Kind{28, 0}}) {
    Handle copy = StoreHandle(in.bytes);
    if (!copy) return 0;
    if (pwbyteorder::ConvertKeyedStoreKind(k.kind, copy, k.count, in.version)) {
      ReadStore(copy, in.packed);
    }
    pwml_DisposeHandle(copy);
  }
  return 0;
}
