#pragma once
// The one record of core variables (PWVars), made by the first core start-up step and deleted at
// the end of the core teardown; everything else reaches it through the accessors here. Also the
// default font number chosen at start-up and the numeric constants of the core's arithmetic.
#include <cstdint>

#include "core/port_links.h"
#include "toolbox/pwml.h"

// The answers of the emulated Gestalt at start-up; every field 32-bit unless said otherwise.
struct SystemInfoRecord {
  int32_t qdVersion;
  int32_t unused1;
  int32_t edition;
  int32_t addressing;
  int32_t aliasMgr;
  int32_t dbAccess;
  int32_t folderMgr;
  int32_t helpMgr;
  int32_t osAttr;
  int32_t unused2;
  int32_t vmAttr;
  int32_t sysVersion;
  int32_t unused3;
  int32_t eventMgr;
  int32_t soundMgr;
  int32_t hasQuickTime3;
  int16_t twoByteScript;  // tested before bytes are taken as double-byte lead bytes
  int32_t timeMgr;
  int32_t hasCommToolbox;
  int32_t unused4[2];
  int32_t trailing[4];
};

struct PWVars {
  uint8_t windowFlag = 1;
  GrafPtr paletteWindowPort = nullptr;
  Handle prefsHandle = nullptr;
  uint8_t paletteShown = 0;
  void* paletteRecord = nullptr;
  Rect lastRect{-1, -1, -1, -1};
  int16_t psOption = 0;
  int16_t debugChecks = 0;
  SystemInfoRecord sysInfo{};
  Handle docWindowList = nullptr;
  int16_t windowsChanged = 0;
  Handle currentDoc = nullptr;
  GrafPtr currentCanvasPort = nullptr;
};

// QuickDraw versions the drawing code compares with.
inline constexpr int32_t kQDVersionFallback = 0x230;

// The default font: "Meiryo UI" when the language tag (string 11) is "jpn", else "Arial"; 1 when
// the font is not installed.
extern int16_t gDefaultFontNum;

// Creates the record once (taking a Toolbox reference first); later calls return it.
PWVars* PWVInit();
// Disposes the preferences handle, deletes the record, puts the default font back to 1 and gives
// its Toolbox reference back.
void PWVDispose();
// The record, nil outside start-up.
PWVars* GetPWVars();
// The record, or outside start-up a stand-by record of start values, so that the accessors
// answer start values there instead of failing.
PWVars* ActiveVars();
// The stand-by record back to its start values.
void ResetStandbyVars();

// Nil without a record; with one and no preferences yet, the preferences are opened first.
Handle GetPrefsHandle();
Handle SetPrefsHandle(Handle prefs);  // returns the old handle
int16_t GetDebugChecks();
int16_t SetDebugChecks(int16_t on);
int16_t GetPSOption();
int16_t SetWindowsChanged(int16_t changed);
SystemInfoRecord* GetSystemInfoRecord();
GrafPtr GetCurrentCanvasPort();
// Makes the canvas of the new port current when another canvas is; returns the old port.
GrafPtr SetCurrentCanvasPort(GrafPtr port);
Handle GetDocWindowList();
Handle SetDocWindowList(Handle list);
Rect* GetLastRect();
uint8_t SetWindowFlag(uint8_t flag);
uint8_t GetPaletteShown();
void* GetPaletteRecord();
GrafPtr GetPaletteWindowPort();
Handle GetCurrentDocRecord();
Handle SetCurrentDocRecord(Handle doc);  // returns the old record

// Fills a system information record from the emulated Gestalt and chooses the default font.
void FillSystemInfoRecord(SystemInfoRecord* info);

// Numeric constants.
inline double HalfPi() { return 1.5707963267948966; }
inline double QuarterPi() { return 0.7853981633974483; }
inline double TwoPi() { return 6.283185307179586; }
inline double DegreesToRadians() { return 0.017453292519943295; }
inline double RadiansToDegrees() { return 57.29577951308232; }
inline double EulerNumber() { return 2.718281828459045; }
inline double Log2Of10() { return 3.321928094887362; }
inline double FloatOne() { return 1.0; }
inline double FloatZero() { return 0.0; }
inline double FloatTwo() { return 2.0; }
inline double FloatHalf() { return 0.5; }
inline double FloatTen() { return 10.0; }
inline double Const100() { return 100.0; }
inline double Const256() { return 256.0; }
