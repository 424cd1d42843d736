/*
 * Keeps one callback for each of the two dialogs in a file-wide variable and forwards each run to
 * it; the paper and margin queries go to GetDocumentPageRects. Setting an empty callback makes its
 * dialog answer as cancelled again.
 */
#include "app/main_frame_services_seam.h"

#include "views/print_strategies.h"

#include "platform/win32/dialogs.h"

namespace {
StartupDialogRunner gStartupDialog;
SpotColorPickerRunner gSpotColorPicker;
}  // namespace

void SetStartupDialogRunner(StartupDialogRunner runner) { gStartupDialog = std::move(runner); }
bool StartupDialogRunnerInstalled() { return bool(gStartupDialog); }
StartupDialogRunner GetStartupDialogRunner() { return gStartupDialog; }

// Without a runner, choice and path stay as the caller left them, so they count only after IDOK.
int RunStartupDialog(HWND parent, int* choice, QString* path) {
  return gStartupDialog ? gStartupDialog(parent, choice, path) : IDCANCEL;
}

void SetSpotColorPickerRunner(SpotColorPickerRunner runner) { gSpotColorPicker = std::move(runner); }
bool SpotColorPickerRunnerInstalled() { return bool(gSpotColorPicker); }
SpotColorPickerRunner GetSpotColorPickerRunner() { return gSpotColorPicker; }

int RunSpotColorPicker(RGBColor* colour) { return gSpotColorPicker ? gSpotColorPicker(colour) : -1; }

void GetDocPaperRect(CPWDoc* doc, RECT* rect) {
  if (rect) GetDocumentPageRects(doc, rect, nullptr);
}

void GetDocMarginsRect(CPWDoc* doc, RECT* rect) {
  if (rect) GetDocumentPageRects(doc, nullptr, rect);
}

// Clearing the name keeps one from an earlier call from being taken for this colour's.
bool GetDocColorName(CPWDoc*, int, QString* name) {
  if (name) name->clear();
  return false;
}

void ResetPrinterResolution() {}
