#include "core/core_startup.h"

#include <atomic>

#include "core/font_services.h"
#include "core/number_conversion.h"
#include "platform/bytes.h"
#include "platform/mfc/exceptions.h"

Handle gPatternTable = nullptr;
Handle gSettingsTable293 = nullptr;
Handle gSettingsTable294 = nullptr;
Handle gDashTable = nullptr;

namespace {

// The main thread and the font worker thread both take and give back references.
std::atomic<int32_t> gToolboxCount{0};
pwcore::ToolboxStarter gStarter;
pwcore::DebugLogSink gLogSink;
bool gLogInitialised = false;

// Logging is switched off in this system; the file behaviour when on stays with it.
constexpr bool kDebugLogEnabled = false;

int16_t StartEmulation() {
  if (gStarter) return gStarter();
  // The emulation is never stopped inside the process, so a later start finds it running.
  if (pwml_IsHeapValid()) return noErr;
  return pwml_Initialize(1);
}

constexpr ResType kCollType = 0x434F4C4C;  // 'COLL'
constexpr ResType kAcurType = 0x61637572;  // 'acur'

}  // namespace

int32_t CPWQTML::Initialize() {
  const int32_t before = gToolboxCount.fetch_add(1);
  if (before != 0) return before;
  if (StartEmulation() != noErr) AfxThrowUserException();
  SetUpCoreQDGlobals();
  pwml_FlushEvents(everyEvent, 0);
  return 0;
}

int32_t ToolboxShutdown() {
  const int32_t before = gToolboxCount.fetch_sub(1);
  if (before == 1) {
    StopFontManager();
    ToolboxShutdown();
  }
  return before;
}

void DebugLog(const char* text) {
  if (!gLogInitialised) {
    gLogInitialised = true;
    if (kDebugLogEnabled) {
      // The log file "PW6.log" beside the executable would be created empty here.
    }
  }
  if (gLogSink && text) gLogSink(text);
}

void SwapResourceWords(ResType type, Handle resource) {
  if (!resource || !*resource || (type != kCollType && type != kAcurType)) return;
  const SInt8 state = pwml_HGetState(resource);
  pwml_HLock(resource);
  auto* bytes = reinterpret_cast<uint8_t*>(*resource);
  const int32_t size = pwml_GetHandleSize(resource);
  auto swap = [&](int32_t word) {
    if ((word + 1) * 2 > size) return false;
    pwbytes::PutU16LE(bytes + word * 2, pwbytes::GetU16BE(bytes + word * 2));
    return true;
  };
  if (swap(0)) {
    const int32_t count = pwbytes::GetU16LE(bytes);
    // 'COLL': eight words an entry after the count; 'acur': one word, then two words an entry.
    const int32_t words = type == kCollType ? 8 * count : 2 * count + 1;
    for (int32_t w = 1; w <= words; ++w)
      if (!swap(w)) break;
  }
  pwml_HSetState(resource, state);
}

Handle GetResourceSwapped(ResType type, int16_t id) {
  Handle h = pwml_GetResource(type, id);
  if (h) SwapResourceWords(type, h);
  return h;
}

namespace pwcore {

int32_t ToolboxStartCount() { return gToolboxCount.load(); }
void SetToolboxStartCount(int32_t count) { gToolboxCount.store(count); }
void SetToolboxStarter(ToolboxStarter starter) { gStarter = std::move(starter); }
void SetDebugLogSink(DebugLogSink sink) { gLogSink = std::move(sink); }
bool DebugLogSinkInstalled() { return bool(gLogSink); }
bool DebugLogInitialised() { return gLogInitialised; }

}  // namespace pwcore
