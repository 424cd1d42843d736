#pragma once
// Byte-order conversion of stored records: records of the other byte order (files written on
// the Macintosh) become host order in place, by stored kind, by template, by layout record kind.
// A reader brackets its work with the begin selectors (34, 33, 36) and the end (35); begins and
// ends are counted, so that a nested reader's end leaves the outer reader's index in place.
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

namespace pwbyteorder {

inline constexpr int16_t kSelectorLastKind = 30;
inline constexpr int16_t kSelectorBlockHeader = 32;
inline constexpr int16_t kSelectorBuildIndex = 33;
inline constexpr int16_t kSelectorInstallCallbacks = 34;
inline constexpr int16_t kSelectorReleaseIndex = 35;
inline constexpr int16_t kSelectorStoredOrder = 36;
inline constexpr int16_t kConversionErrorContext = 51;
inline constexpr int16_t kLayoutRecordVersion = 60;

// What the converters call; filled by selector 34 from the landed services.
struct ServiceCallbacks {
  int16_t (*reportError)(int16_t context, int32_t status) = nullptr;
  PWStatus (*setChartRecord)(int16_t id, int16_t sub, int16_t subsub, const void* buffer,
                             int32_t length) = nullptr;
  bool (*recordHasProperty)(int32_t id, int32_t property) = nullptr;
  void (*blockCopy)(const void* source, void* destination, int32_t count) = nullptr;
  void (*zeroBytes)(void* p, int32_t count) = nullptr;
  PWStatus (*keyedStoreGet)(Handle store, int32_t block, int16_t key, void* buffer,
                            int32_t length) = nullptr;
  PWStatus (*getChartRecord)(int16_t id, int16_t sub, int16_t subsub, void* buffer,
                             int32_t length) = nullptr;
  void (*getFontNumberFromPString)(const uint8_t* name, int16_t* number) = nullptr;
  bool (*isConvertedSettingsRecord)(int32_t id) = nullptr;
  bool (*isChartRecordOfTemplate93)(int32_t id) = nullptr;
  Handle* currentStore = nullptr;
  int16_t textFlag = 0;
};

struct ServiceState {
  int16_t floatUnit = 2;
  int16_t doubleUnit = 4;
  int16_t convertingFloat = 0;
  Handle templateIndex = nullptr;
  int32_t begins = 0;  // index builds not yet matched by a release
  bool callbacksInstalled = false;
};

const ServiceCallbacks& Callbacks();
const ServiceState& State();
// Back to a freshly started program: the index freed, the callbacks empty.
void ResetByteOrderService();

// Answers a 16-bit truth value; extra is the second record some kinds need (its first 16-bit
// value an object kind; kind 10 may rewrite it).
int16_t ByteOrderDispatch(int16_t selector, Handle handle, void* extra, int32_t count,
                          int16_t version);

void Swap16Array(void* data, int32_t count);
void Swap32Array(void* data, int32_t count);
void SwapItemBytes(void* data, int32_t size, int32_t count);
// The floating-point rule: a float as two exchanged 16-bit halves, a double as four quarters.
void SwapFloatField(void* data, int32_t count);
void SwapDoubleField(void* data, int32_t count);

int16_t InstallServiceCallbacks();
int16_t BuildTemplateIndex();
int16_t ReleaseTemplateIndex();
int16_t SelectStoredOrder(int16_t flag, int16_t version);

void ResolveTemplateId(int32_t* templateId, int32_t length, int16_t version);
int32_t ResourceTemplateSize(int32_t templateId, int32_t length, int16_t version);
int16_t SwapByResourceTemplate(void* data, int32_t length, int32_t templateId, int16_t version);
int16_t SwapTemplateFields(void* data, int32_t length, int32_t templateId, int16_t version);
int16_t SwapBlockHeader(void* header, int16_t version);
// Brackets itself with a begin and an end, which allocate: data inside a handle must be locked.
int16_t SwapRecordOfKind(int16_t kind, void* data, int32_t length);

// One chart settings record by a template id; ids -253 to -263 name layouts of their own. A
// record of several items is a whole multiple of the template's size.
int16_t ConvertSettingsRecord(void* data, int32_t length, int32_t templateId, int16_t version);

// The stored kinds (selectors 0 to 30).
int16_t ConvertStoredKind(int16_t kind, Handle handle, void* extra, int32_t count,
                          int16_t version);

inline constexpr uint8_t HostPlatformCode = 1;

}  // namespace pwbyteorder
