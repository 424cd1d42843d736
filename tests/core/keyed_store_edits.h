#pragma once
// The edits a sound store must survive, shared by the store's suite and its fuzz target: after
// each edit the store must still validate. An input file is one byte of layout (0 native, 1
// packed), one byte of document version (0: 70, 1: 60, 2: 50, 3: 40), then the store's bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/keyed_store.h"
#include "toolbox/memory.h"

namespace pwstoretest {

struct StoreInput {
  bool packed = false;
  int16_t version = 70;
  std::vector<uint8_t> bytes;
};

inline bool ParseStoreInput(const uint8_t* data, size_t size, StoreInput* out) {
  if (size < 2 || data[0] > 1 || data[1] > 3) return false;
  static constexpr int16_t kVersions[] = {70, 60, 50, 40};
  out->packed = data[0] == 1;
  out->version = kVersions[data[1]];
  out->bytes.assign(data + 2, data + size);
  return true;
}

inline std::vector<uint8_t> StoreInputBytes(bool packed, int versionIndex, Handle store) {
  std::vector<uint8_t> b{uint8_t(packed ? 1 : 0), uint8_t(versionIndex)};
  const int32_t n = pwml_GetHandleSize(store);
  b.insert(b.end(), reinterpret_cast<uint8_t*>(*store), reinterpret_cast<uint8_t*>(*store) + n);
  return b;
}

inline Handle StoreHandle(const std::vector<uint8_t>& bytes) {
  Handle h = pwml_NewHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

enum class StoreEdit {
  None,
  Put,
  Resize,
  Delete,
  Trim,
  CompactKeys,
  InsertAt,
  RemoveAt,
  NewBlock,
  NestedPut,
  NestedResize,
  NestedNewBlock,
  NestedDelete
};

inline const char* StoreEditName(StoreEdit e) {
  static const char* const kNames[] = {
      "none",        "put",      "resize",   "delete",    "trim",         "compactkeys",
      "insertat",    "removeat", "newblock", "nestedput", "nestedresize", "nestednewblock",
      "nesteddelete"};
  return kNames[int(e)];
}

struct EditOutcome {
  StoreEdit broken = StoreEdit::None;  // the first edit after which the store failed to check
  PWStatus status = kStatusOK;         // that check's status
};

// The calls of one layout.
struct StoreCalls {
  PWStatus (*validate)(Handle, int32_t, Boolean);
  int32_t (*find)(Handle, int32_t, int16_t);
  int32_t (*nextKey)(Handle, int32_t, int16_t*);
  PWStatus (*put)(Handle, int32_t, int16_t, const void*, int32_t);
  PWStatus (*resize)(Handle, int32_t, int16_t, int32_t);
  PWStatus (*remove)(Handle, int32_t, int16_t);
  int32_t (*newBlock)(Handle, int32_t, int16_t, int16_t);
  int32_t (*trim)(Handle, int32_t, Boolean);
  int16_t (*maxKey)(Handle, int32_t);
  int16_t (*kind)(Handle, int32_t, int16_t);
  PWStatus (*insertAt)(Handle, int32_t, int16_t, const void*, int32_t);
  PWStatus (*removeAt)(Handle, int32_t, int16_t);
  Handle (*compactKeys)(Handle, int32_t);
};

inline const StoreCalls& CallsOf(bool packed) {
  static const StoreCalls kNative{&ValidateKeyedStore,   &KeyedStoreFind,     &KeyedStoreNextKey,
                                  &KeyedStorePut,        &KeyedStoreResize,   &KeyedStoreDelete,
                                  &KeyedStoreNewBlock,   &KeyedStoreTrim,     &KeyedStoreMaxKey,
                                  &KeyedStoreKind,       &KeyedStoreInsertAt, &KeyedStoreRemoveAt,
                                  &KeyedStoreCompactKeys};
  static const StoreCalls kPacked{
      &ValidateKeyedStoreV4,   &KeyedStoreFindV4,   &KeyedStoreNextKeyV4,  &KeyedStorePutV4,
      &KeyedStoreResizeV4,     &KeyedStoreDeleteV4, &KeyedStoreNewBlockV4, &KeyedStoreTrimV4,
      &KeyedStoreMaxKeyV4,     &KeyedStoreKindV4,   &KeyedStoreInsertAtV4, &KeyedStoreRemoveAtV4,
      &KeyedStoreCompactKeysV4};
  return packed ? kPacked : kNative;
}

// The smallest key of a block, or 32767 when it has none.
inline int16_t FirstKey(const StoreCalls& k, Handle store, int32_t block) {
  int16_t key = INT16_MIN;
  return k.nextKey(store, block, &key) ? key : int16_t(32767);
}

// Runs the edits on a store that validates. First on the root: put of a new key (the highest + 1,
// 12 bytes), resize of key 1 to 20 bytes, delete of the highest key, trim, compact keys; then an
// insert and a removal at key 1 of a dense root, a new nested block at the root, and inside the
// first nested block a put, a resize, a nested block of its own and a delete. An edit may refuse;
// the store must check after every one.
inline EditOutcome EditStore(Handle store, bool packed) {
  const StoreCalls& k = CallsOf(packed);
  EditOutcome out;
  auto check = [&](StoreEdit e) {
    if (const PWStatus s = k.validate(store, 0, true)) {
      out.broken = e;
      out.status = s;
      return false;
    }
    return true;
  };

  static const uint8_t kRecord[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                      11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const int16_t top = k.maxKey(store, 0);
  if (top < 32767) k.put(store, 0, int16_t(top + 1), kRecord, 12);
  if (!check(StoreEdit::Put)) return out;
  k.resize(store, 0, 1, 20);
  if (!check(StoreEdit::Resize)) return out;
  k.remove(store, 0, k.maxKey(store, 0));
  if (!check(StoreEdit::Delete)) return out;
  k.trim(store, 0, true);
  if (!check(StoreEdit::Trim)) return out;
  if (Handle ranks = k.compactKeys(store, 0)) pwml_DisposeHandle(ranks);
  if (!check(StoreEdit::CompactKeys)) return out;

  if (k.kind(store, 0, 0) == 2) {
    k.insertAt(store, 0, 1, kRecord, 6);
    if (!check(StoreEdit::InsertAt)) return out;
    k.removeAt(store, 0, 1);
    if (!check(StoreEdit::RemoveAt)) return out;
  }
  const int16_t low = FirstKey(k, store, 0);
  const int16_t fresh = low < 0 ? int16_t(low > INT16_MIN ? low - 1 : -1) : int16_t(-1);
  k.newBlock(store, 0, 1, fresh);
  if (!check(StoreEdit::NewBlock)) return out;

  int16_t nestedKey = FirstKey(k, store, 0);
  if (nestedKey >= 0 || k.kind(store, 0, nestedKey) == 0) return out;
  // Block offsets are taken afresh after every edit: the edits move bytes.
  auto nested = [&] { return k.find(store, 0, nestedKey); };
  if (nested() <= 0) return out;
  const int16_t nestedTop = k.maxKey(store, nested());
  if (nestedTop < 32767) k.put(store, nested(), int16_t(nestedTop + 1), kRecord, 12);
  if (!check(StoreEdit::NestedPut)) return out;
  if (nested() <= 0) return out;
  k.resize(store, nested(), 1, 20);
  if (!check(StoreEdit::NestedResize)) return out;
  if (nested() <= 0) return out;
  k.newBlock(store, nested(), 2, -2);
  if (!check(StoreEdit::NestedNewBlock)) return out;
  if (nested() <= 0) return out;
  k.remove(store, nested(), k.maxKey(store, nested()));
  check(StoreEdit::NestedDelete);
  return out;
}

}  // namespace pwstoretest
