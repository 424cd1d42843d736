/*
 * Converts stored records in place by reversing the bytes of their multi-byte values. A template
 * describes a record as a size word, then pairs of element and count, then an end marker; an
 * element can name another template. ByteOrderDispatch sends stored kinds to their converter and
 * the other selectors to the setup and release steps. The template index has to be built before a
 * negative id can be looked up, and nested readers share it through the count in gState. Ids are
 * resolved first, since version and length choose the layout. A conversion that fails midway
 * leaves earlier fields converted.
 */
#include "document/byte_order.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/record_properties.h"
#include "core/alerts.h"
#include "core/byte_order_switch.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "document/byte_order_templates.h"
#include "document/keyed_store_conversion.h"
#include "text/fonts/font_table.h"
#include "text/styled/styled_text.h"
#include "toolbox/memory.h"

namespace pwbyteorder {

namespace {

ServiceCallbacks gCallbacks;
ServiceState gState;

void Reverse(uint8_t* p, int32_t n) { std::reverse(p, p + n); }

// The value position where template -(k+1) starts.
int32_t TemplateStart(int32_t id) {
  // Nothing is checked here: callers first make sure that the index exists and that the id is in
  // range. Id -1 reads entry 0 and id -251 reads entry 250.
  const auto* index = reinterpret_cast<const int16_t*>(*gState.templateIndex);
  return index[-id - 1];
}

// The value at a template's start is its size in bytes; the element and count pairs begin one
// value later.
int16_t TemplateSizeWord(int32_t id) { return kResourceTemplates[TemplateStart(id)]; }

bool IsTableId(int32_t id) { return id <= -1 && id >= -kTemplateCount; }

// No target id is also a source id, so an id that was already translated passes through a second
// translation unchanged.
struct IdPair {
  int16_t from, to;
};

// Version below 50: the old layout of each id.
constexpr IdPair kOldLayoutIds[] = {
    {-3, -222},   {-4, -168},   {-5, -169},   {-6, -170},   {-7, -171},   {-10, -184},
    {-11, -191},  {-12, -174},  {-13, -175},  {-14, -176},  {-15, -181},  {-16, -180},
    {-17, -187},  {-20, -195},  {-21, -193},  {-22, -192},  {-23, -194},  {-27, -201},
    {-29, -206},  {-30, -207},  {-32, -208},  {-34, -240},  {-35, -209},  {-36, -210},
    {-37, -211},  {-38, -245},  {-39, -212},  {-42, -186},  {-43, -179},  {-44, -173},
    {-47, -237},  {-48, -185},  {-49, -216},  {-50, -223},  {-51, -177},  {-54, -221},
    {-55, -217},  {-57, -225},  {-60, -224},  {-67, -226},  {-70, -227},  {-74, -172},
    {-75, -228},  {-77, -229},  {-78, -203},  {-79, -202},  {-89, -218},  {-93, -241},
    {-95, -178},  {-96, -183},  {-97, -182},  {-103, -230}, {-104, -239}, {-105, -231},
    {-107, -232}, {-111, -233}, {-112, -199}, {-113, -234}, {-114, -235}, {-115, -236},
    {-117, -204}, {-120, -200}, {-140, -197}, {-141, -198}, {-142, -166}, {-158, -188},
    {-258, -264},
};

bool Multiple(int32_t length, int32_t n) { return length % n == 0; }

// Ids 1002 to 1017 stand for a choice that the length settles, for some together with the version.
// With id 1002, an old record of 108 bytes is two times 54 and gets -190, one of 100 bytes gets
// -18, and from version 50 on the answer is -133 at any length. A length that fits no choice of
// 1008 returns the id itself.
int32_t ResolveLengthId(int32_t id, int32_t length, bool old) {
  switch (id) {
    case 1002:
    case 1005: return !old ? -133 : Multiple(length, 54) ? -190 : -18;
    case 1003: return !old ? -134 : Multiple(length, 144) ? -205 : -24;
    case 1004:
      if (!old) return -135;
      return length == 54 ? -149 : length == 58 ? -41 : length == 62 ? -214 : 1004;
    case 1006: return !old ? -4 : Multiple(length, 54) ? -244 : -168;
    case 1007: return Multiple(length, 44) ? -136 : -91;
    case 1008:
      return length == 52 ? -144 : length == 56 ? -56 : length == 60 ? -159
             : length == 64 ? -138 : 1008;
    case 1009: return Multiple(length, 56) ? -145 : -59;
    case 1010: return !old ? -146 : Multiple(length, 64) ? -215 : -68;
    case 1011: return Multiple(length, 16) ? -147 : -33;
    case 1012: return !old ? -148 : Multiple(length, 24) ? -213 : -40;
    case 1013: return !old ? -150 : Multiple(length, 20) ? -196 : -139;
    case 1014: return !old ? 1014 : Multiple(length, 46) ? -219 : 1;
    case 1015: return !old ? 1015 : Multiple(length, 42) ? -220 : 1;
    case 1016: return Multiple(length, 36) ? -156 : -100;
    case 1017: return !old ? -118 : Multiple(length, 128) ? -238 : -157;
    default: return id;
  }
}

}  // namespace

const ServiceCallbacks& Callbacks() { return gCallbacks; }
const ServiceState& State() { return gState; }

// Frees the index whatever the count of begins, so a reader still at work loses its template
// lookups.
void ResetByteOrderService() {
  if (gState.templateIndex) {
    pwml_HUnlock(gState.templateIndex);
    pwml_DisposeHandle(gState.templateIndex);
  }
  gState = ServiceState{};
  gCallbacks = ServiceCallbacks{};
  SetByteOrderConversionActive(false);
}

void Swap16Array(void* data, int32_t count) {
  auto* p = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i < count; ++i, p += 2) std::swap(p[0], p[1]);
}

void Swap32Array(void* data, int32_t count) {
  auto* p = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i < count; ++i, p += 4) Reverse(p, 4);
}

void SwapItemBytes(void* data, int32_t size, int32_t count) {
  if (size <= 1 || count <= 0 || !data) return;
  if (size == 2) return Swap16Array(data, count);
  if (size == 4) return Swap32Array(data, count);
  auto* p = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i < count; ++i, p += size) Reverse(p, size);
}

void SwapFloatField(void* data, int32_t count) {
  gState.convertingFloat = 1;
  // With floatUnit 2 the unit is 4 / 2 = 2 bytes, so three floats become six 16-bit items. Bytes 1
  // 2 3 4 turn into 2 1 4 3, each half staying in its place.
  const int32_t unit = 4 / gState.floatUnit;
  SwapItemBytes(data, unit, gState.floatUnit * count);
  gState.convertingFloat = 0;
}

void SwapDoubleField(void* data, int32_t count) {
  gState.convertingFloat = 1;
  const int32_t unit = 8 / gState.doubleUnit;
  SwapItemBytes(data, unit, gState.doubleUnit * count);
  gState.convertingFloat = 0;
}

namespace {
bool ChartRecordHasProperty(int32_t id, int32_t property) { return RecordHasProperty(id, property); }
bool ConvertedSettingsRecord(int32_t id) { return IsConvertedSettingsRecord(id); }
bool ChartRecordOfTemplate93(int32_t id) { return IsChartRecordOfTemplate93(id); }
}  // namespace

int16_t InstallServiceCallbacks() {
  gCallbacks.reportError = &ReportError;
  gCallbacks.setChartRecord = &SetChartRecord;
  gCallbacks.recordHasProperty = &ChartRecordHasProperty;
  gCallbacks.blockCopy = &BlockCopy;
  gCallbacks.zeroBytes = &ZeroBytes;
  gCallbacks.keyedStoreGet = &KeyedStoreGet;
  gCallbacks.getChartRecord = &GetChartRecord;
  gCallbacks.getFontNumberFromPString = &GetFontNumberFromPString;
  gCallbacks.isConvertedSettingsRecord = &ConvertedSettingsRecord;
  gCallbacks.isChartRecordOfTemplate93 = &ChartRecordOfTemplate93;
  gCallbacks.currentStore = &CurrentChart().store;
  gCallbacks.textFlag = GetSystemInfoRecord()->twoByteScript;
  gState.callbacksInstalled = true;
  return 1;
}

// Each successful call counts one begin, but the index is made only when there is none; a failed
// allocation returns 0 uncounted.
int16_t BuildTemplateIndex() {
  if (!gState.templateIndex) {
    Handle h = pwml_NewHandleClear(kTemplateCount * int32_t(sizeof(int16_t)));
    if (!h) return 0;
    pwml_HLock(h);
    auto* index = reinterpret_cast<int16_t*>(*h);
    int32_t pos = 0;
    for (int32_t k = 0; k < kTemplateCount && pos < kResourceTemplateValues; ++k) {
      // Starts are stored in 16 bits, so they have to stay within 32767. A first template of 6, 2,
      // 3 and the end marker has that marker at position 3, and the next template starts at 4.
      index[k] = int16_t(pos);
      while (pos < kResourceTemplateValues && kResourceTemplates[pos] != kTemplateEnd) ++pos;
      ++pos;
    }
    gState.templateIndex = h;
  }
  ++gState.begins;
  return 1;
}

int16_t ReleaseTemplateIndex() {
  // An end without a begin leaves the count at zero; a negative count would unbalance later
  // begins.
  if (gState.begins > 0) --gState.begins;
  if (gState.begins == 0) {
    if (gState.templateIndex) {
      pwml_HUnlock(gState.templateIndex);
      pwml_DisposeHandle(gState.templateIndex);
      gState.templateIndex = nullptr;
    }
    // The last reader's end: no record of the other order is being converted any more.
    SetByteOrderConversionActive(false);
  }
  return 1;
}

// Neither argument affects the outcome: units and active flag are set alike for any version.
int16_t SelectStoredOrder(int16_t, int16_t) {
  gState.floatUnit = 2;
  gState.doubleUnit = 4;
  SetByteOrderConversionActive(true);
  return 1;
}

void ResolveTemplateId(int32_t* templateId, int32_t length, int16_t version) {
  const bool old = version < 50;
  int32_t id = *templateId;
  if (old)
    for (const IdPair& p : kOldLayoutIds)
      if (p.from == id) {
        id = p.to;
        break;
      }
  *templateId = ResolveLengthId(id, length, old);
}

// A non-negative id is its own size, so 4 means one 4-byte item, while a negative id needs the
// built index. An id that can't be looked up gives 0.
int32_t ResourceTemplateSize(int32_t templateId, int32_t length, int16_t version) {
  ResolveTemplateId(&templateId, length, version);
  if (templateId >= 0) return templateId;
  if (IsTableId(templateId) && gState.templateIndex) return TemplateSizeWord(templateId);
  return 0;
}

int16_t SwapByResourceTemplate(void* data, int32_t length, int32_t templateId, int16_t version) {
  ResolveTemplateId(&templateId, length, version);
  if (templateId >= 0) {
    // An id that stands for an item size never reverses past its record.
    if (templateId > 1 && templateId > length) return 0;
    SwapItemBytes(data, templateId, 1);
    return 1;
  }
  if (IsTableId(templateId) && gState.templateIndex)
    return SwapTemplateFields(data, length, templateId, version);
  return 0;
}

int16_t SwapTemplateFields(void* data, int32_t length, int32_t templateId, int16_t version) {
  if (!IsTableId(templateId) || !gState.templateIndex) return 0;
  auto* p = static_cast<uint8_t*>(data);
  int32_t pos = TemplateStart(templateId) + 1;
  int64_t total = 0;
  while (pos + 1 < kResourceTemplateValues && kResourceTemplates[pos] != kTemplateEnd) {
    int32_t element = kResourceTemplates[pos];
    const int32_t count = kResourceTemplates[pos + 1];
    pos += 2;
    // Elements are resolved against the length given for this template, not against the bytes left
    // after earlier fields.
    ResolveTemplateId(&element, length, version);
    int32_t size;
    if (element == kTemplateCharacters) size = 1;
    else if (element == kTemplateFloat) size = 4;
    else if (element == kTemplateDouble) size = 8;
    else if (element > 0) size = element;
    else if (IsTableId(element)) size = TemplateSizeWord(element);
    else return 0;
    // The sum is 64-bit so that a large count cannot wrap past the check. A record may end before
    // its template does: with 10 bytes and pairs of 4 x 2 and 2 x 2, the first 8 bytes are
    // converted, the sum of 12 exceeds 10, and the second group stays untouched while the call
    // still returns 1.
    total += int64_t(size) * count;
    if (total > length) return 1;
    // A nested template runs once per repetition, with its own size word as the length.
    if (element < 0) {
      for (int32_t i = 0; i < count; ++i)
        if (!SwapTemplateFields(p + int64_t(i) * size, size, element, version)) return 0;
    } else if (element == kTemplateFloat) {
      SwapFloatField(p, count);
    } else if (element == kTemplateDouble) {
      SwapDoubleField(p, count);
    } else if (element != kTemplateCharacters) {
      SwapItemBytes(p, size, count);
    }
    p += int64_t(size) * count;
  }
  return 1;
}

int16_t SwapBlockHeader(void* header, int16_t version) {
  auto* p = static_cast<uint8_t*>(header);
  Swap32Array(p, 1);
  Swap16Array(p + 4, 1);
  // From version 50 on the last two values sit at 8 and 12, and bytes 6 and 7 are passed over
  // unconverted; before that they sit at 6 and 10.
  const int32_t first = version >= 50 ? 8 : 6;
  Swap32Array(p + first, 1);
  Swap32Array(p + first + 4, 1);
  return 1;
}

int16_t ConvertSettingsRecord(void* data, int32_t length, int32_t templateId, int16_t version) {
  if (IsSpecialSettingsTemplate(templateId))
    return ConvertSpecialSettingsRecord(data, length, templateId, version);
  const int32_t size = ResourceTemplateSize(templateId, length, version);
  if (size <= 0) return 0;
  // For a template of size 20, 60 bytes make three items and 50 bytes are refused. 30 bytes pass
  // as one item whose last 10 bytes stay unconverted, and 12 bytes as one item cut short.
  const int32_t items = std::max(length / size, 1);
  if (items > 1 && length % size != 0) return 0;
  int32_t id = templateId;
  // The length of the whole record settles the id before the loop, because the length passed on
  // shrinks with each item and could pick another layout.
  ResolveTemplateId(&id, length, version);
  auto* p = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i < items; ++i)
    if (!SwapByResourceTemplate(p + int64_t(i) * size, length - i * size, id, version)) return 0;
  return 1;
}

namespace {

// A failed index build is not noticed here; it shows later, when lookups of negative ids return 0.
void Begin(int16_t version) {
  ByteOrderDispatch(kSelectorInstallCallbacks, nullptr, nullptr, 0, version);
  ByteOrderDispatch(kSelectorBuildIndex, nullptr, nullptr, 0, version);
  ByteOrderDispatch(kSelectorStoredOrder, nullptr, nullptr, 0, version);
}

int16_t ConvertLayoutRecord(int16_t kind, void* data, int32_t length) {
  constexpr std::pair<int16_t, int16_t> kTemplates[] = {{0, -151}, {1, -123}, {4, -154},
                                                        {6, -153}, {7, -162}, {8, -164}};
  for (const auto& [k, id] : kTemplates)
    if (k == kind) return ConvertSettingsRecord(data, length, id, kLayoutRecordVersion);
  if (kind == 3 || kind == 5) return 1;
  if (kind != 2 || length < 0) return 0;
  // The stored-kind converter takes a handle, so kind 2 works on a copy, and the caller's bytes
  // stay as they were if it fails.
  Handle copy = pwml_NewHandle(length);
  if (!copy) return 0;
  if (length) std::memcpy(*copy, data, size_t(length));
  const int16_t ok = ConvertStoredKind(14, copy, nullptr, 0, kLayoutRecordVersion);
  // The font list keeps its size: names are rewritten inside their entries.
  if (ok && pwml_GetHandleSize(copy) == length && length) std::memcpy(data, *copy, size_t(length));
  pwml_DisposeHandle(copy);
  return ok;
}

}  // namespace

int16_t SwapRecordOfKind(int16_t kind, void* data, int32_t length) {
  Begin(kLayoutRecordVersion);
  const int16_t ok = ConvertLayoutRecord(kind, data, length);
  if (!ok) ReportError(kConversionErrorContext, 0);
  // The end runs after a failure too, so that the begin above is matched and an outer reader's
  // count is kept.
  ByteOrderDispatch(kSelectorReleaseIndex, nullptr, nullptr, 0, kLayoutRecordVersion);
  return ok;
}

int16_t ByteOrderDispatch(int16_t selector, Handle handle, void* extra, int32_t count,
                          int16_t version) {
  if (selector <= kSelectorLastKind)
    return selector < 0 ? 0 : ConvertStoredKind(selector, handle, extra, count, version);
  switch (selector) {
    case kSelectorBlockHeader:
      // The smallest sizes are as far as SwapBlockHeader reaches: 12 + 4 = 16 bytes, or 10 + 4 =
      // 14.
      if (!handle || !*handle || pwml_GetHandleSize(handle) < (version >= 50 ? 16 : 14)) return 0;
      return SwapBlockHeader(*handle, version);
    case kSelectorBuildIndex: return BuildTemplateIndex();
    case kSelectorInstallCallbacks: return InstallServiceCallbacks();
    case kSelectorReleaseIndex: return ReleaseTemplateIndex();
    case kSelectorStoredOrder: return SelectStoredOrder(0, version);
    default: return 0;
  }
}

}  // namespace pwbyteorder
