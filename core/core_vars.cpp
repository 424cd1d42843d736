/*
 * Owns the process-wide record of core variables and answers the accessors from it. PWVInit takes
 * a Toolbox reference, fills the system information from Gestalt and only then publishes the
 * record; PWVDispose releases the contents and gives the reference back last. Between those calls
 * the accessors reach the live record through ActiveVars, and at other times a static stand-by
 * record, so they need no null check. Values set on the stand-by record are not carried into a new
 * live one.
 */
#include "core/core_vars.h"

#include <new>
#include <string_view>

#include "core/bridges.h"
#include "core/core_startup.h"
#include "core/preferences.h"
#include "core/utilities.h"
#include "core/canvas_base.h"

int16_t gDefaultFontNum = 1;

namespace {

PWVars* gVars = nullptr;
PWVars gStandby;

// The array of five takes a four-character literal plus its terminator, so a short selector must
// be padded with blanks: "qd  " gives 0x71642020.
constexpr OSType Selector(const char (&s)[5]) {
  return OSType(uint8_t(s[0])) << 24 | OSType(uint8_t(s[1])) << 16 | OSType(uint8_t(s[2])) << 8 |
         OSType(uint8_t(s[3]));
}

int32_t Ask(const char (&selector)[5], int32_t failure) {
  int32_t answer = 0;
  return pwml_Gestalt(Selector(selector), &answer) == noErr ? answer : failure;
}

void ChooseDefaultFont() {
  char16_t tag[16] = {0};
  GetWinString(11, tag, 16);
  const bool japanese = std::u16string_view(tag) == u"jpn";
  const std::string_view face = japanese ? "Meiryo UI" : "Arial";
  Str255 name;
  // A Pascal string starts with its length byte, so Arial is stored as 5 followed by its letters,
  // with no terminator.
  name[0] = uint8_t(face.size());
  for (size_t i = 0; i < face.size(); ++i) name[1 + i] = uint8_t(face[i]);
  int16_t number = 0;
  pwml_GetFNum(name, &number);
  gDefaultFontNum = number == 0 ? 1 : number;
}

}  // namespace

void FillSystemInfoRecord(SystemInfoRecord* info) {
  *info = SystemInfoRecord{};
  info->qdVersion = Ask("qd  ", kQDVersionFallback);
  info->edition = Ask("edtn", 0);
  info->addressing = Ask("addr", 0);
  info->aliasMgr = Ask("alis", 0);
  info->dbAccess = Ask("dbac", 0);
  info->folderMgr = Ask("fold", 0);
  info->helpMgr = Ask("help", 0);
  info->osAttr = Ask("os  ", 0);
  info->vmAttr = Ask("vm  ", 0);
  info->sysVersion = Ask("sysv", 0);
  info->eventMgr = Ask("evnt", 0);
  info->soundMgr = Ask("snd ", 0);
  int32_t answer = 0;
  // The major version sits in the top byte, so 0x03000000 shifts down to 3; the unsigned cast
  // keeps a set top bit from being copied downwards.
  info->hasQuickTime3 =
      (pwml_Gestalt(Selector("qtim"), &answer) == noErr && (uint32_t(answer) >> 24) >= 3) ? 1 : 0;
  info->timeMgr = Ask("tmgr", 0);
  info->hasCommToolbox = pwml_Gestalt(Selector("cmtc"), &answer) == noErr ? 1 : 0;
  info->twoByteScript = 0;
  for (int32_t& f : info->trailing) f = 0;
  // Filling any record also rewrites gDefaultFontNum, which is global and not part of the record.
  ChooseDefaultFont();
}

PWVars* PWVInit() {
  if (gVars) return gVars;
  // The reference comes first because the Gestalt and font calls need the running emulation; if
  // the start throws, gVars is still null.
  CPWQTML::Initialize();
  auto* vars = new PWVars;
  FillSystemInfoRecord(&vars->sysInfo);
  gVars = vars;
  return gVars;
}

void PWVDispose() {
  if (!gVars) return;
  // Must come before the delete, which would lose the handle, and before ToolboxShutdown gives up
  // the emulation's reference.
  if (gVars->prefsHandle) DisposeHandleChecked(gVars->prefsHandle);
  delete gVars;
  gVars = nullptr;
  // The number was the run's font table's; after the exit that table is gone, and the next one
  // may give the number to another family.
  gDefaultFontNum = 1;
  ToolboxShutdown();
}

PWVars* GetPWVars() { return gVars; }
PWVars* ActiveVars() { return gVars ? gVars : &gStandby; }
void ResetStandbyVars() { gStandby = PWVars{}; }

Handle GetPrefsHandle() {
  if (!gVars) return gStandby.prefsHandle;
  if (!gVars->prefsHandle) Preferences::OpenPrefs();
  return gVars ? gVars->prefsHandle : nullptr;
}

Handle SetPrefsHandle(Handle prefs) {
  PWVars* v = ActiveVars();
  Handle old = v->prefsHandle;
  // The old handle is not disposed here but passes to the caller; PWVDispose disposes only the one
  // stored last.
  v->prefsHandle = prefs;
  return old;
}

int16_t GetDebugChecks() { return ActiveVars()->debugChecks; }

int16_t SetDebugChecks(int16_t on) {
  const int16_t old = ActiveVars()->debugChecks;
  ActiveVars()->debugChecks = on;
  return old;
}

int16_t GetPSOption() { return ActiveVars()->psOption; }

int16_t SetWindowsChanged(int16_t changed) {
  const int16_t old = ActiveVars()->windowsChanged;
  ActiveVars()->windowsChanged = changed;
  return old;
}

SystemInfoRecord* GetSystemInfoRecord() { return &ActiveVars()->sysInfo; }

GrafPtr GetCurrentCanvasPort() { return ActiveVars()->currentCanvasPort; }

GrafPtr SetCurrentCanvasPort(GrafPtr port) {
  PWVars* v = ActiveVars();
  GrafPtr old = v->currentCanvasPort;
  if (CPWCanvas* current = GetCurrentCanvas()) {
    // The canvas is switched only when one is already current and the port is not its own; a null
    // port is stored without touching the canvas.
    if (port && port != current->GetPort()) {
      if (CPWCanvas* canvas = GetPortCanvas(port)) canvas->MakeCurrent(0);
    }
  }
  v->currentCanvasPort = port;
  return old;
}

Handle GetDocWindowList() { return ActiveVars()->docWindowList; }

Handle SetDocWindowList(Handle list) {
  Handle old = ActiveVars()->docWindowList;
  ActiveVars()->docWindowList = list;
  return old;
}

Rect* GetLastRect() { return &ActiveVars()->lastRect; }

uint8_t SetWindowFlag(uint8_t flag) {
  const uint8_t old = ActiveVars()->windowFlag;
  ActiveVars()->windowFlag = flag;
  return old;
}

uint8_t GetPaletteShown() { return ActiveVars()->paletteShown; }
void* GetPaletteRecord() { return ActiveVars()->paletteRecord; }
GrafPtr GetPaletteWindowPort() { return ActiveVars()->paletteWindowPort; }
Handle GetCurrentDocRecord() { return ActiveVars()->currentDoc; }

Handle SetCurrentDocRecord(Handle doc) {
  Handle old = ActiveVars()->currentDoc;
  ActiveVars()->currentDoc = doc;
  return old;
}
