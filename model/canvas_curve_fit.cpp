// The canvas's services for the curve-fit, custom fit and value-label dialogs: they read and write
// the settings records of the canvas's current chart, which they make the engine's chart first.
#include <QFile>
#include <cstring>

#include "core/current_records.h"
#include "core/keyed_store.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/curve_fit_services.h"
#include "platform/bytes.h"
#include "platform/file/safe_file.h"

namespace {

// The engine hands out its tables through these calls; a slot may be null, so the code below tests
// a function pointer before it calls through it.
const ChartRequestServices& S() { return GetChartRequestServices(); }
const CurveFitEngineServices& E() { return GetCurveFitEngineServices(); }

constexpr int16_t kFitRecord = -100;
constexpr int16_t kFitTextRecord = -102;
constexpr int16_t kCustomHeaderRecord = -205;
constexpr int16_t kOverlayRecord = 108;
constexpr int32_t kFitSize = 20;
constexpr int32_t kFitTextSize = 1000;
// The flags are a 32-bit little-endian word at bytes 12 to 15 of the 20-byte fit record, while the
// word that picks the fit is the 16-bit one at byte 0.
constexpr int32_t kFitFlagsAt = 12;
constexpr uint32_t kFitResultValidFlag = 0x4;
constexpr int16_t kCurveStep = 13;
constexpr int32_t kCurveStepMask = 7;
constexpr int16_t kValueLabelStep = 24;
constexpr int32_t kValueLabelMask = 0xF7;
constexpr int32_t kValueLabelFlagsAt = 32;
constexpr uint32_t kValueLabelsShown = 0x40000000;
// The overlay's value-label records (bar, line and spider families) and the spider type.
constexpr int16_t kOverlayBarLabels = 244, kOverlayLineLabels = 243, kSpiderLabels = 222;
constexpr int16_t kSpiderType = 41;
constexpr int32_t kValueLabelSize = 60;
constexpr int32_t kHeaderSize = 80;
constexpr int32_t kOverlaySize = 8;
constexpr int32_t kOverlayTypeAt = 4, kOverlayFirstSeriesAt = 6;
// Answer of the custom fit calls when the data pointer is null or the engine has not installed the
// function.
constexpr PWStatus kStatusNotProvided = 4004;

// Status -1 passes as well as 0, so success does not prove that a buffer was filled; the local
// buffers are zeroed before the read for that reason.
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }
PWStatus Get(int16_t id, int16_t sub, void* buffer, int32_t length) {
  return S().getChartRecord ? S().getChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
PWStatus Put(int16_t id, int16_t sub, const void* buffer, int32_t length) {
  return S().setChartRecord ? S().setChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
// Needed before record access, because Get and Put carry no chart id and work on the engine's
// current chart. An id of 0 or less is refused before the engine is asked, and the chart that was
// current earlier is not put back.
bool MakeChartCurrent(CPWCanvas* canvas, int16_t chartId) {
  return chartId > 0 && S().setCurrentChartOfCanvas &&
         S().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId) == 0;
}

}  // namespace

// The statuses of the two reads are not looked at: a series without a stored fit is no failure,
// and true tells only that the chart could be made current.
bool CPWCanvas::GetSeriesCurveFit(int16_t seriesKey, void* fit20, char* text1000) {
  if (!fit20 || !text1000) return false;
  try {
    if (!MakeChartCurrent(this, GetCurrentChartId())) return false;
    Get(kFitRecord, seriesKey, fit20, kFitSize);
    // Zeroed before the read, so that a missing text comes out as an empty string and a short one
    // is terminated.
    std::memset(text1000, 0, size_t(kFitTextSize));
    Get(kFitTextRecord, seriesKey, text1000, kFitTextSize);
    // A stored text of the full length keeps its terminator in the buffer.
    text1000[kFitTextSize - 1] = 0;
    return true;
  } catch (...) {
    return false;
  }
}

// Works on the engine's current chart without choosing one, so the caller must have made the right
// chart current. The fit record is stored first, then the script step is switched, then the fit is
// computed and, if asked, the chart is regenerated.
bool CPWCanvas::ApplySeriesCurveFit(int16_t seriesKey, const void* fit20, bool regenerate) {
  if (!fit20) return false;
  // 1.
  uint8_t header[kHeaderSize] = {};
  // Read before anything is written: a failure here leaves the chart as it was. The header's first
  // word later gives the chart type for the script step.
  if (!ReadOK(Get(1, 0, header, kHeaderSize))) return false;
  if (!ReadOK(Put(kFitRecord, seriesKey, fit20, kFitSize))) return false;
  // 2.
  if (!UpdateCurveFitStep(seriesKey, fit20, header)) return false;
  // 3.
  int16_t chartId = 0;
  // Taken after the new fit is stored and before the computation, so a later restore brings back
  // the settings as they stand here, not those from before the call.
  Handle snapshot = SnapshotChartSettings(&chartId);
  if (E().computeSeriesFit) E().computeSeriesFit(seriesKey);
  // 4.
  bool done = true;
  if (regenerate) {
    // A missing regenerate service counts like a failed regeneration: done becomes false and the
    // snapshot is put back.
    done = S().regenerateChartNow && S().regenerateChartNow(port, chartId, true);
    if (!done && snapshot) RestoreChartSettings(chartId, snapshot, true);
  }
  // The snapshot belongs to this method. RestoreChartSettings only copies bytes out of it, so it
  // is disposed here after success and failure alike.
  if (snapshot) pwml_DisposeHandle(snapshot);
  return done;
}

// Switches the curve step of one chart part by a fit word: the caller's if it is not zero,
// otherwise the first nonzero one found among other series. Removing one series' fit thus need not
// switch the step off while another still has one.
bool CPWCanvas::UpdateCurveFitStep(int16_t seriesKey, const void* fit20, const void* header) {
  if (!fit20 || !header) return false;
  // 1.
  Handle store = S().getCurrentSettingsStore ? S().getCurrentSettingsStore() : nullptr;
  // With no store or no fit record in it there is nothing to switch, and that counts as success.
  if (!store || KeyedStoreFind(store, 0, kFitRecord) == 0) return true;
  // 2.
  const int16_t overlayType = S().getOverlayChartType ? S().getOverlayChartType() : 0;
  int16_t firstOverlaySeries = 0;
  int16_t key = 0;
  if (overlayType) {
    uint8_t overlay[kOverlaySize] = {};
    if (!ReadOK(Get(kOverlayRecord, 0, overlay, kOverlaySize))) return false;
    firstOverlaySeries = pwbytes::GetI16LE(overlay + kOverlayFirstSeriesAt);
    key = int16_t(firstOverlaySeries - 1);
  }
  // 3. The caller's record is the series' new fit: the others are ORed into a copy, so that the
  // record stays as it was given.
  uint16_t word = pwbytes::GetU16LE(static_cast<const uint8_t*>(fit20));
  // A nonzero word in the caller's record skips the walk, and the first nonzero word found ends
  // it. If the given series has 0 and the next two visited have 0 and 2, the word becomes 2 and no
  // later key is read.
  while (word == 0) {
    // Found again for each key: a read of the chart's records may move the store's bytes.
    const int32_t block = KeyedStoreFind(store, 0, kFitRecord);
    // The key is advanced in place, so each pass goes on from the one before; a 0 from the store
    // ends the walk with the word still 0.
    if (block == 0 || KeyedStoreNextKey(store, block, &key) == 0) break;
    uint8_t other[kFitSize] = {};
    if (!ReadOK(Get(kFitRecord, key, other, kFitSize))) return false;
    // The edited series is passed over because fit20 already speaks for it, and its stored record
    // may differ when this method is called on its own.
    if (key != seriesKey) word |= pwbytes::GetU16LE(other);
  }
  // 4.
  if (!S().setScriptStepEnabled) return false;
  // With an overlay that starts at series 3, series 3 and up switch part 1 with the overlay's
  // type, while series 2 switches part 0 with the type from the header.
  const bool overlayPart = overlayType != 0 && seriesKey >= firstOverlaySeries;
  const int16_t chartType = overlayPart ? overlayType : pwbytes::GetI16LE(static_cast<const uint8_t*>(header));
  const PWStatus s = S().setScriptStepEnabled(word, kCurveStepMask, chartType, overlayPart ? 1 : 0, nullptr, kCurveStep);
  // 1: the type has no script to switch.
  return s == 0 || s == 1;
}

// The result is a copy that the caller must dispose. It is null when there is no store, the store
// is empty or the copy fails; chartId is filled in even then. The leading colons pick the free
// function over the canvas's method of the same name.
Handle CPWCanvas::SnapshotChartSettings(int16_t* chartId) {
  if (chartId) *chartId = ::GetCurrentChartId();
  Handle store = S().getCurrentSettingsStore ? S().getCurrentSettingsStore() : nullptr;
  if (!store || pwml_GetHandleSize(store) <= 0) return nullptr;
  // HandToHand replaces the handle it is given with a new one, so a second variable goes in and
  // the engine's own handle stays untouched.
  Handle copy = store;
  return pwml_HandToHand(&copy) == noErr ? copy : nullptr;
}

// Overwrites the store's bytes under its existing handle, so the engine goes on using the same
// handle. The snapshot stays the caller's.
int16_t CPWCanvas::RestoreChartSettings(int16_t chartId, Handle snapshot, bool setDirty) {
  if (!snapshot) return kStatusNotFound;
  // The switch comes before the store is fetched, because the service returns the store of
  // whichever chart is current.
  if (chartId != ::GetCurrentChartId()) {
    const PWStatus s = E().useChartSettings ? E().useChartSettings(chartId) : kStatusNoChartList;
    if (s) return int16_t(s);
  }
  Handle store = S().getCurrentSettingsStore ? S().getCurrentSettingsStore() : nullptr;
  if (!store) return kStatusNoChartList;
  const int32_t size = int32_t(pwml_GetHandleSize(snapshot));
  // Resizing may move the block, so the store is dereferenced only afterwards. If memory runs out,
  // the method leaves before any byte is copied.
  pwml_SetHandleSize(store, size);
  if (pwml_MemError() != noErr) return kStatusOutOfMemory;
  std::memcpy(*store, *snapshot, size_t(size));
  // The engine's copy of record 1 follows its store.
  if (E().reloadChartRecord1) E().reloadChartRecord1();
  if (setDirty && E().markChartDirty) E().markChartDirty(chartId);
  return kStatusOK;
}

// Does nothing and reports success unless the engine says that the chart's data changed. It takes
// the engine's current chart as it finds it.
int16_t CPWCanvas::ClearCustomFitFlag(int16_t seriesKey) {
  if (!E().isChartDataChanged || !E().isChartDataChanged()) return kStatusOK;
  uint8_t fit[kFitSize] = {};
  const PWStatus read = Get(kFitRecord, seriesKey, fit, kFitSize);
  if (!ReadOK(read)) return int16_t(read);
  // Only bit 0x4 goes: flags of 0x7 become 0x3, and the other bytes are written back as they were
  // read.
  pwbytes::PutU32LE(fit + kFitFlagsAt, pwbytes::GetU32LE(fit + kFitFlagsAt) & ~kFitResultValidFlag);
  return int16_t(Put(kFitRecord, seriesKey, fit, kFitSize));
}

// Makes no chart current, unlike GetValueLabelSettings, so the caller sees to that. Status -1 also
// gives true.
bool CPWCanvas::GetCustomFitSettings(int16_t seriesKey, void* block24) {
  return block24 && ReadOK(Get(kCustomHeaderRecord, seriesKey, block24, kCustomFitHeaderSize));
}

bool CPWCanvas::GetValueLabelSettings(int16_t recordId, void* out60) {
  // The engine's current chart may be another canvas's: the record is this canvas's chart's.
  if (!out60) return false;
  try {
    return MakeChartCurrent(this, GetCurrentChartId()) && ReadOK(Get(recordId, 0, out60, kValueLabelSize));
  } catch (...) {
    return false;
  }
}

// Chooses between the overlay's step and the chart's by record id, and switches the step before it
// stores the record, so a refused step leaves the stored records alone. Each success ends in a
// regeneration, whose result is the answer.
bool CPWCanvas::SetValueLabels(int16_t chartId, int16_t recordId, const void* in60) {
  if (!in60 || !MakeChartCurrent(this, chartId)) return false;
  uint8_t header[kHeaderSize] = {};
  if (!ReadOK(Get(1, 0, header, kHeaderSize))) return false;
  const int32_t shown = pwbytes::GetI32LE(static_cast<const uint8_t*>(in60) + kValueLabelFlagsAt);
  const int16_t chartType = pwbytes::GetI16LE(header);
  // Without an overlay this is 0, and each record id is then handled as the chart's own. Record
  // 222 counts as the overlay's only when the chart itself is not of type 41.
  const int16_t overlayType = S().getOverlayChartType ? S().getOverlayChartType() : 0;
  // An overlay's settings switch the overlay part's step only, the chart's its own part and header
  // flag: the two dialogs' records are written one after the other, and the mask is no flag of
  // the overlay's record (0xF7 there turned the overlay 3D and took its markers and legend away).
  const bool overlayRecord =
      overlayType && (recordId == kOverlayBarLabels || recordId == kOverlayLineLabels ||
                      (recordId == kSpiderLabels && chartType != kSpiderType));
  if (!S().setScriptStepEnabled) return false;
  if (overlayRecord) {
    const PWStatus s = S().setScriptStepEnabled(shown, kValueLabelMask, overlayType, 1, nullptr, kValueLabelStep);
    if (s != 0 && s != 1) return false;
    if (!ReadOK(Put(recordId, 0, in60, kValueLabelSize))) return false;
    return S().regenerateChartNow && S().regenerateChartNow(port, chartId, false);
  }
  uint32_t flags = pwbytes::GetU32LE(header + 4);
  // The header flag follows the masked bits only: 0x02 sets it, while 0x08 alone clears it,
  // because 0xF7 leaves that bit out.
  flags = (shown & kValueLabelMask) ? flags | kValueLabelsShown : flags & ~kValueLabelsShown;
  pwbytes::PutU32LE(header + 4, flags);
  const PWStatus s = S().setScriptStepEnabled(shown, kValueLabelMask, chartType, 0, nullptr, kValueLabelStep);
  if (s != 0 && s != 1) return false;
  // Both records must be stored before the regeneration, and if the header cannot be written the
  // label record is not tried.
  if (!ReadOK(Put(1, 0, header, kHeaderSize)) || !ReadOK(Put(recordId, 0, in60, kValueLabelSize))) return false;
  return S().regenerateChartNow && S().regenerateChartNow(port, chartId, false);
}

// One method serves both directions, so the five text slots have the same order when saving and
// loading. The path is UTF-8.
bool CPWCanvas::ReadOrWriteCurveFitFile(void*, bool load, const char* path, void* block24,
                                        char* independentVariable, char* constants, char* parameters,
                                        char* formula, char* statistics) {
  if (!path) return false;
  CurveFitFileTexts texts;
  texts.texts[0] = independentVariable;
  texts.texts[1] = constants;
  texts.texts[2] = parameters;
  texts.texts[3] = formula;
  texts.texts[4] = statistics;
  const QString name = QString::fromUtf8(path);
  if (!load) return pwfile::WriteFileSafely(name, EncodeCurveFitFile(static_cast<const uint8_t*>(block24), texts));
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // readAll returns the bytes it got even when reading broke off, so the error is checked before a
  // partial file could be decoded.
  if (file.error() != QFileDevice::NoError) return false;
  return DecodeCurveFitFile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                            static_cast<uint8_t*>(block24), texts);
}

// ---- the user-defined fit's definition ----

int16_t CPWCanvas::CompileCustomFit(CustomFitEditData* data, int16_t tableOnly) {
  // The custom fit calls share this order: null data or a missing function is answered first,
  // without changing the current chart; then the chart named in the data, not the canvas's own
  // current one, is made current.
  if (!data || !E().compileCustomFit) return kStatusNotProvided;
  if (!MakeChartCurrent(this, data->chartId)) return kStatusNoChartList;
  return int16_t(E().compileCustomFit(data, tableOnly));
}

// Gets no chart id and so makes no chart current: it runs on whichever chart the engine has at
// that moment.
int16_t CPWCanvas::CompileCustomText(int16_t series, const char* text, FillHandleControl* builder, int16_t kind,
                                     int16_t recordId, int16_t tableOnly) {
  if (!E().compileCustomText) return kStatusNotProvided;
  return int16_t(E().compileCustomText(series, text, builder, kind, recordId, tableOnly));
}

int16_t CPWCanvas::LoadCustomFitTexts(CustomFitEditData* data) {
  if (!data || !E().loadCustomFitTexts) return kStatusNotProvided;
  if (!MakeChartCurrent(this, data->chartId)) return kStatusNoChartList;
  return int16_t(E().loadCustomFitTexts(data));
}

int16_t CPWCanvas::LoadCustomFitText(CustomFitEditData* data, int16_t which, Handle nameTable) {
  if (!data || !E().loadCustomFitText) return kStatusNotProvided;
  if (!MakeChartCurrent(this, data->chartId)) return kStatusNoChartList;
  return int16_t(E().loadCustomFitText(data, which, nameTable));
}

Handle CPWCanvas::EvaluateCustomConstants(CustomFitEditData* data, int16_t dataSheet) {
  // Only the series is passed on, so the engine can learn the chart from its current one alone;
  // hence the switch before the call.
  if (!data || !E().evaluateCustomConstants || !MakeChartCurrent(this, data->chartId)) return nullptr;
  return E().evaluateCustomConstants(data->series, dataSheet);
}

// False stands for a missing function, a chart that cannot be made current and the engine's own
// refusal alike.
bool CPWCanvas::EstimateCustomFit(CustomFitEditData* data) {
  if (!data || !E().estimateCustomFit || !MakeChartCurrent(this, data->chartId)) return false;
  return E().estimateCustomFit(data);
}

int16_t CPWCanvas::ComputeCustomFit(CustomFitEditData* data, int16_t checkOnly) {
  if (!data || !E().computeCustomFit) return kStatusNotProvided;
  if (!MakeChartCurrent(this, data->chartId)) return kStatusNoChartList;
  return int16_t(E().computeCustomFit(data, checkOnly));
}

int16_t CPWCanvas::PrepareCustomFit(CustomFitEditData* data, int16_t checkOnly) {
  if (!data || !E().prepareCustomFit) return kStatusNotProvided;
  if (!MakeChartCurrent(this, data->chartId)) return kStatusNoChartList;
  return int16_t(E().prepareCustomFit(data, checkOnly));
}

bool CPWCanvas::CustomFitChanged(int16_t series) {
  // Without a way to compare, the definition counts as changed, so that it is compiled again.
  return !E().customFitChanged || E().customFitChanged(series);
}

int16_t CPWCanvas::ReinitialiseParameterText(CustomFitEditData* data) {
  if (!data || !E().reinitialiseParameterText) return kStatusNotProvided;
  if (!MakeChartCurrent(this, data->chartId)) return kStatusNoChartList;
  return int16_t(E().reinitialiseParameterText(data));
}
