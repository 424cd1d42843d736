#pragma once
// The keyed store: variable-length records under signed 16-bit keys, all in one relocatable
// handle. A record under a negative key may hold a nested block with keys of its own. Stores travel
// inside documents as raw handle bytes, so the layout is a stored format (little-endian):
//
//   block header, 16 bytes: int32 size, uint8 kind (1 sparse, 2 dense), uint8 flags (root bit 0:
//   fixed size), uint16 growth unit, uint16 count, int16 key (sparse: highest key; dense: first
//   key), int32 slack; then the index (sparse: count entries of int16 key + int32 offset, padded to
//   8 bytes natively and packed to 6 in the version-4 layout; dense: count int32 slots, 0 = no
//   record), then the records in key order.
//
// Offsets into the handle stay valid only until the next call that adds, resizes or deletes: those
// move bytes and may move the handle. The ...V4 calls work on the packed layout of version-4
// documents and otherwise behave the same.
//
// The stored checks take some blocks that no call makes: a record in the slack, an empty record,
// index entries past the highest key. Such a store reads as its checks allow, but the calls that
// move bytes (and trim, renumbering and the version-4 compaction) refuse it with the status of the
// check that fails and leave it as it was, since editing it would break it.
#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr uint8_t kKeyedStoreSparse = 1;
inline constexpr uint8_t kKeyedStoreDense = 2;
inline constexpr int32_t kKeyedStoreHeaderSize = 16;
inline constexpr int kKeyedStoreMaxPath = 5;

// The failure of the last call that returns an offset, a size, a key or a handle.
extern int16_t KeyedStoreError;

// Compares a record with the caller's probe: 0 matches, negative looks at lower keys.
using KeyedStoreCompareProc = int16_t (*)(void* userData, Ptr record);

Handle NewKeyedStore(int16_t kind);
PWStatus ValidateKeyedStore(Handle store, int32_t block, Boolean recurse);
int32_t KeyedStoreFind(Handle store, int32_t block, int16_t key);
int32_t KeyedStoreSize(Handle store, int32_t block, int16_t key);
int32_t KeyedStoreNextKey(Handle store, int32_t block, int16_t* key);
PWStatus KeyedStoreGet(Handle store, int32_t block, int16_t key, void* buffer, int32_t length);
PWStatus KeyedStorePut(Handle store, int32_t block, int16_t key, const void* source,
                       int32_t length);
int32_t KeyedStoreAdd(Handle store, int32_t block, int16_t key, int32_t size);
PWStatus KeyedStoreResize(Handle store, int32_t block, int16_t key, int32_t size);
PWStatus KeyedStoreDelete(Handle store, int32_t block, int16_t key);
Handle KeyedStoreGetHandle(Handle store, int32_t block, int16_t key);
PWStatus KeyedStorePutHandle(Handle store, int32_t block, int16_t key, Handle data);
int32_t KeyedStoreNewBlock(Handle store, int32_t block, int16_t kind, int16_t key);
int32_t KeyedStoreTrim(Handle store, int32_t block, Boolean flag);
int16_t KeyedStoreMaxKey(Handle store, int32_t block);
int32_t KeyedStoreCount(Handle store, int32_t block);
PWStatus KeyedStoreSetGrowth(Handle store, int32_t block, int32_t unit);
int16_t KeyedStoreKind(Handle store, int32_t block, int16_t key);
int32_t KeyedStoreNthKey(Handle store, int32_t block, int32_t n, int16_t* key);
PWStatus KeyedStoreRenumber(Handle store, int32_t block);
int32_t KeyedStoreSearch(Handle store, int32_t block, KeyedStoreCompareProc compare,
                         void* userData);
PWStatus KeyedStoreInsertAt(Handle store, int32_t block, int16_t key, const void* source,
                            int32_t length);
PWStatus KeyedStoreRemoveAt(Handle store, int32_t block, int16_t key);
Handle KeyedStoreKeyRanks(Handle store, int32_t block);
Handle KeyedStoreCompactKeys(Handle store, int32_t block);
Ptr KeyedStoreRecordPtr(Handle store, int32_t block, int16_t key, int32_t minimumSize);

Handle NewKeyedStoreV4(int16_t kind);
PWStatus ValidateKeyedStoreV4(Handle store, int32_t block, Boolean recurse);
int32_t KeyedStoreFindV4(Handle store, int32_t block, int16_t key);
int32_t KeyedStoreSizeV4(Handle store, int32_t block, int16_t key);
int32_t KeyedStoreNextKeyV4(Handle store, int32_t block, int16_t* key);
PWStatus KeyedStoreGetV4(Handle store, int32_t block, int16_t key, void* buffer, int32_t length);
PWStatus KeyedStorePutV4(Handle store, int32_t block, int16_t key, const void* source,
                         int32_t length);
int32_t KeyedStoreAddV4(Handle store, int32_t block, int16_t key, int32_t size);
PWStatus KeyedStoreResizeV4(Handle store, int32_t block, int16_t key, int32_t size);
PWStatus KeyedStoreDeleteV4(Handle store, int32_t block, int16_t key);
Handle KeyedStoreGetHandleV4(Handle store, int32_t block, int16_t key);
PWStatus KeyedStorePutHandleV4(Handle store, int32_t block, int16_t key, Handle data);
int32_t KeyedStoreNewBlockV4(Handle store, int32_t block, int16_t kind, int16_t key);
int32_t KeyedStoreTrimV4(Handle store, int32_t block, Boolean flag);
int16_t KeyedStoreMaxKeyV4(Handle store, int32_t block);
int32_t KeyedStoreCountV4(Handle store, int32_t block);
PWStatus KeyedStoreSetGrowthV4(Handle store, int32_t block, int32_t unit);
int16_t KeyedStoreKindV4(Handle store, int32_t block, int16_t key);
int32_t KeyedStoreNthKeyV4(Handle store, int32_t block, int32_t n, int16_t* key);
PWStatus KeyedStoreRenumberV4(Handle store, int32_t block);
int32_t KeyedStoreSearchV4(Handle store, int32_t block, KeyedStoreCompareProc compare,
                           void* userData);
PWStatus KeyedStoreInsertAtV4(Handle store, int32_t block, int16_t key, const void* source,
                              int32_t length);
PWStatus KeyedStoreRemoveAtV4(Handle store, int32_t block, int16_t key);
Handle KeyedStoreKeyRanksV4(Handle store, int32_t block);
Handle KeyedStoreCompactKeysV4(Handle store, int32_t block);
Ptr KeyedStoreRecordPtrV4(Handle store, int32_t block, int16_t key, int32_t minimumSize);

// Compacts a packed-layout block in place: moves it down by distance bytes, drops its slack and
// that of every nested block. limit is the number of bytes readable from base. Returns the bytes
// removed; 0 with KeyedStoreError set (2070 for an unknown kind) when the block does not check.
int32_t KeyedStorePackV4(Ptr base, int32_t block, int32_t distance, int32_t limit);

// Search and replace on a handle's bytes. With no pattern and a replacement, inserts; with a
// pattern length and no replacement length, deletes; otherwise finds (and replaces) the pattern at
// or after offset. A replacement address of 2 or -1 opens the gap without copying. Returns an
// offset, or -1.
int32_t MungeHandle(Handle h, int32_t offset, const void* pattern, int32_t patternLength,
                    const void* replacement, int32_t replacementLength);
