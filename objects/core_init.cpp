/*
 * Runs the core start-up steps in a fixed order, turns failures into statuses, and takes the state
 * down again on exit. A named step is announced to the optional hook before it runs and logged
 * once it is done, so a hook that throws stands in for a failing step. The first failure ends the
 * sequence and leaves the finished steps in place.
 */
#include "objects/core_init.h"

#include <new>
#include <string>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/intl.h"
#include "core/keyword_tables.h"
#include "core/number_conversion.h"
#include "core/preferences.h"
#include "core/ps_image_buffer.h"
#include "core/symbol_table.h"
#include "core/utilities.h"
#include "objects/clipboard_formats.h"
#include "draw/gdi_draw_cache.h"
#include "model/canvas.h"
#include "model/canvas_gworld.h"
#include "objects/canvas_window.h"
#include "objects/chart_elements.h"
#include "objects/hit_port.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_drawing.h"
#include "objects/picto_defaults.h"
#include "platform/mfc/exceptions.h"

namespace {

pwcore::CoreInitStepHook gStepHook;

void SetUpQDProcPtrs() {}

void Step(const char* name) {
  if (gStepHook) gStepHook(name);
}

void LogStep(const char* name) {
  const std::string line = std::string("CPWQTML::PWCoreInit() : ") + name + "() succeeded.\n";
  DebugLog(line.c_str());
}

void DisposeTable(Handle* h) {
  if (*h) DisposeHandleChecked(*h);
}

}  // namespace

PWStatus CPWQTML::PWCoreInit() {
  // Both forms of running out of memory give 22001 and anything unrecognised 22000. The handlers
  // catch by reference, so an exception thrown as a pointer would end in the last one.
  try {
    Step("PWVInit");
    PWVInit();
    LogStep("PWVInit");
    Step("SetUpQDProcPtrs");
    SetUpQDProcPtrs();
    LogStep("SetUpQDProcPtrs");
    // Structures already set up are kept, and then neither the hook nor the log sees this step.
    if (IntlStructuresEmpty()) {
      Step("SetupIntlStructures");
      SetupIntlStructures(IntlHandleAddress(kIntlNumberRecord),
                          IntlHandleAddress(kIntlNamesRecord), IntlHandleAddress(kIntlTokensRecord));
      LogStep("SetupIntlStructures");
    }
    Step("SKeyInit");
    if (SKeyInit() != kStatusOK) {
      DebugLog("CPWQTML::PWCoreInit() : SKeyInit() failed.\n");
      return kStatusCoreInitSKey;
    }
    LogStep("SKeyInit");
    Step("InitSymbolTable");
    // An existing table is kept, though the step is still announced and logged.
    if (!GetSymbolTableHandle()) InitSymbolTable();
    LogStep("InitSymbolTable");
    Step("InitPictoDefaults");
    InitPictoDefaults();
    LogStep("InitPictoDefaults");
    Step("OpenPrefs");
    Preferences::OpenPrefs();
    LogStep("OpenPrefs");
    Step("CreateHitPort");
    CreateHitPort();
    LogStep("CreateHitPort");
    InstallCanvasWindowProcs();
    ResetObjectDrawingState();
    ResetChartElementState(false);
    Step("SetupWindowsClipboardFormats");
    // The result is not checked: 0 means only that a string failed to load, with the rest still
    // done.
    SetupWindowsClipboardFormats();
    LogStep("SetupWindowsClipboardFormats");
  } catch (const CMemoryException&) {
    DebugLog("CPWQTML::PWCoreInit() : failed, memory exception.\n");
    return kStatusCoreInitMemory;
  } catch (const std::bad_alloc&) {
    DebugLog("CPWQTML::PWCoreInit() : failed, memory exception.\n");
    return kStatusCoreInitMemory;
  } catch (const CUserException&) {
    DebugLog("CPWQTML::PWCoreInit() : failed, no QuickTime.\n");
    return kStatusCoreInitUserException;
  } catch (...) {
    DebugLog("CPWQTML::PWCoreInit() : failed, for unknown reason.\n");
    return kStatusCoreInitUnknown;
  }
  return kStatusOK;
}

void PWCoreExit() {
  // Preferences are saved before any disposal below; a nil or empty handle is skipped.
  Handle prefs = GetPrefsHandle();
  if (prefs && *prefs) SaveWinPrefs(prefs);
  DisposeCanvasGWorld();
  ResetCanvasState();
  DisposeTable(&gPatternTable);
  DisposeTable(&gSettingsTable293);
  DisposeTable(&gSettingsTable294);
  DisposeSymbolTable();
  DisposeTable(&gDashTable);
  ReleasePictoDefaults();
  ResetPictographs();
  DisposeIntlStructures();
  // Cleared so that later code does not meet handles already disposed of.
  gPatternTable = gSettingsTable293 = gSettingsTable294 = gDashTable = nullptr;
  DisposeHitPort();
  ResetCanvasWindowState(true);
  ResetObjectDrawingState();
  ResetChartElementState(true);
  ReleaseDrawGdiCache();
  FreePSImageBuffer();
  SKeyDispose();
  PWVDispose();
}

namespace pwcore {

// An empty function removes the hook, and Step then does nothing.
void SetCoreInitStepHook(CoreInitStepHook hook) { gStepHook = std::move(hook); }
bool CoreInitStepHookInstalled() { return bool(gStepHook); }

}  // namespace pwcore
