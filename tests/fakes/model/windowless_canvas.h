/*
 * Answers the window-facing virtuals of the base canvas with fixed values, so that base-class code
 * reaching them gets a result at once and no window is touched. The recording overrides go through
 * Record, which appends to slotCalls, and the two that take a rectangle also keep it in a vector
 * of their own. The order of calls across different overrides is therefore read from slotCalls,
 * while the nth entry of clips belongs to the nth "SetUpdateClip" there. Nothing here empties the
 * logs, so a test that checks one step of several clears them itself or counts from the earlier
 * size.
 */
#pragma once
// A canvas without a Windows side: the window operations answer nothing done and the ones the
// base class calls back (the update clip, invalidation, the palette, the editor) are recorded, so
// that tests drive the base class's own behaviour.
#include <string>
#include <vector>

#include "model/canvas.h"

namespace pwfake {

class WindowlessCanvas : public CPWCanvas {
 public:
  // Read afresh at each GetWindowHandle call, so a test may change it halfway; 0 stands for no
  // window.
  HWND windowHandle = 0;
  std::vector<std::string> slotCalls;
  std::vector<Rect> invalidated;  // the rectangles of InvalidateCanvasRect (nil: an empty one)
  std::vector<Rect> clips;        // the rectangles of SetUpdateClip

  HWND GetWindowHandle() override { return windowHandle; }
  void* RenderToMetafile(HDC, const Rect*, int32_t, int32_t, int16_t) override { return nullptr; }
  int32_t DeleteMetafile(void*) override { return 0; }
  // Ignores the source rectangle and zeroes the result, so the caller never reads an uninitialised
  // RECT; out must not be null.
  void ScaleRectToDevice(HDC, const Rect*, RECT* out) override { *out = RECT{}; }
  void SetUpdateClip(const Rect* rect) override;
  int32_t ActivateCanvasWindow() override { return 0; }
  int16_t GetPageIdOfWindow() override { return 0; }
  int32_t ExportCanvas() override { return 0; }
  // Record's 0 doubles as the answer: the call is logged and still reports nothing done.
  int32_t ImportIntoCanvas() override { return Record("ImportIntoCanvas"); }
  int16_t ShowChartData(int16_t, int16_t, int16_t) override { return 0; }
  int16_t ShowChartDataOfObject(int16_t, int16_t) override { return 0; }
  int32_t ExportToDC(HDC) override { return 0; }
  int32_t PictureToBitmap(Handle, HDC) override { return 0; }
  int32_t OpenAxisDialog(int16_t, int16_t) override { return 0; }
  int32_t OpenSymbolDialog(int32_t, int32_t) override { return 0; }
  int32_t OpenLegendDialog() override { return 0; }
  int32_t OpenErrorBarsDialog(int16_t) override { return 0; }
  int32_t OpenDataSelector(int32_t, int32_t) override { return 0; }
  int32_t OpenFormatSheet(int32_t, int32_t) override { return 0; }
  int32_t OpenChartGallery() override { return Record("OpenChartGallery"); }
  int32_t OpenPictographDialog(GrafPtr, int16_t, Handle, void*) override { return 0; }
  int32_t OpenAxisTitlesDialog(int32_t, int32_t) override { return 0; }
  // Answers 1 where most neighbours answer 0, and leaves no entry in slotCalls.
  int32_t CreateTextAtPoint(const LPoint*) override { return 1; }
  int32_t EditTextInPlace(Handle, int16_t) override { return 0; }
  void EndEmptyTextEdit() override { Record("EndEmptyTextEdit"); }
  int32_t GetEditTextStyle(Handle) override { return 0; }
  // -1 rather than 0, because 0 could be taken for the first index.
  int32_t GetEditObjectIndex() override { return -1; }
  void DrawEditorGuideLine(int32_t) override {}
  int32_t ShowRulerPosition(const Point*, const int32_t*) override { return 0; }
  // Echoes the units asked for, so a caller sees its own request as the result.
  int16_t SetDisplayUnits(int16_t units, int16_t) override { return units; }
  double GetGridSpacing() override { return 0; }
  bool SetGridSpacing(double, int16_t) override { return false; }
  int32_t IsGridShown() override { return 0; }
  int32_t ShowGrid(int32_t, int16_t) override { return 0; }
  int32_t IsSnapToGrid() override { return 0; }
  int32_t SetSnapToGrid(int32_t, int16_t) override { return 0; }
  int32_t SetCursorKind(void*) override { return 0; }
  bool OpenURL(const char16_t*) override { return false; }
  void OpenChartOptions(int16_t, int32_t, int32_t, int16_t) override {}
  void UpdateEventModifiers() override { Record("UpdateEventModifiers"); }
  int32_t PaintExtras(HDC) override { return 0; }
  int32_t Paste() override { return 0; }
  int32_t CopyCanvasPicture() override { return 0; }
  int32_t PasteFromClipboard() override { return 0; }
  Handle FlattenScrap(void*) override { return nullptr; }
  void SetZoomForDevice(HDC, Rect*) override {}
  int32_t CopySelectionToLibrary() override { return 0; }
  int32_t InvalidateCanvasRect(const Rect* rect) override;
  // The argument becomes part of the entry, so a test compares with "InstallPalette(1)" and not
  // the bare name.
  void InstallPalette(int16_t activate) override { Record("InstallPalette(" + std::to_string(activate) + ")"); }
  uint16_t FindSheetByName(const char16_t*) override { return 0xFFFF; }

 protected:
  // Returns 0 so that an override can log and answer in one statement; one that needs another
  // answer, such as InvalidateCanvasRect with its 1, drops this value.
  int32_t Record(const std::string& call) {
    slotCalls.push_back(call);
    return 0;
  }
};

}  // namespace pwfake
