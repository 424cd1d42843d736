#pragma once
// What the main frame needs of subsystems that come later: the start-up dialog, the spot colour
// picker, and the document's page rectangles and colour names. Each answers
// "none" or "cancelled" until its owner builds it; tests script the two dialogs.
#include <functional>

#include <QString>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWDoc;

// The start-up dialog run modally over parent: IDOK with the choice (0 to 4) and the path, or
// IDCANCEL. Unset, it is cancelled.
using StartupDialogRunner = std::function<int(HWND parent, int* choice, QString* path)>;
void SetStartupDialogRunner(StartupDialogRunner runner);
StartupDialogRunner GetStartupDialogRunner();
bool StartupDialogRunnerInstalled();  // false while the least form stands
int RunStartupDialog(HWND parent, int* choice, QString* path);

// The spot colour picker over the colour loaded for it: 0 with the chosen colour, -1 cancelled.
// Unset, it is cancelled.
using SpotColorPickerRunner = std::function<int(RGBColor* colour)>;
void SetSpotColorPickerRunner(SpotColorPickerRunner runner);
SpotColorPickerRunner GetSpotColorPickerRunner();
bool SpotColorPickerRunnerInstalled();  // false while the least form stands
int RunSpotColorPicker(RGBColor* colour);

// The document's paper and its four margins (each a width) in thousandths of an inch, from its
// page settings; empty without a document record.
void GetDocPaperRect(CPWDoc* doc, RECT* rect);
void GetDocMarginsRect(CPWDoc* doc, RECT* rect);
// The name of document colour index (0 to 121) when it is a named spot colour; false until the
// document keeps its spot colour names.
bool GetDocColorName(CPWDoc* doc, int index, QString* name);
// The core keeps no printer resolution of its own yet: nothing to forget when the printer
// settings change.
void ResetPrinterResolution();
