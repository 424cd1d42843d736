/*
 * Declares two recorders that a test puts in place of the real canvas and document bridge, runs
 * code against and then inspects. Their lists of calls are separate, so the order of a canvas call
 * against a bridge call can't be read from them. The public fields steer the answers and can be
 * changed between calls; the lists grow until the test clears them.
 */
#pragma once
// A canvas and a document bridge that record every call the core makes, as "operation(args)"
// lines, and answer with values a test sets.
#include <string>
#include <vector>

#include <QByteArray>

#include "core/document_bridge.h"
#include "tests/fakes/model/windowless_canvas.h"

namespace pwfake {

class RecordingCanvas : public WindowlessCanvas {
 public:
  // The name identifies the object to the test and does not appear in the recorded lines.
  explicit RecordingCanvas(std::string name = "canvas") : name_(std::move(name)) {}

  std::vector<std::string> calls;
  // GetWindowHandle and GetPort return this and the next field without recording a line, so asking
  // for them does not disturb a comparison of calls.
  HWND window = 0;
  GrafPtr port = nullptr;
  // One value serves all these operations; to have one of them answer differently, a test must
  // change it between the calls.
  int32_t answer = 1;           // what every int operation answers
  // The caller gets a pointer into this array, so it must stay unchanged until the block is
  // released.
  QByteArray dataBlock;         // handed out by request 142; empty: none
  // Becomes true when the last release passed the very pointer that was handed out for a filled
  // block.
  bool blockGivenBack = false;

  const std::string& Name() const { return name_; }
  // An empty string stands for no calls, so a test can compare without checking the list first.
  std::string LastCall() const { return calls.empty() ? std::string() : calls.back(); }

  HWND GetWindowHandle() override;
  int32_t OpenAxisDialog(int16_t kind, int16_t value) override;
  int32_t OpenSymbolDialog(int32_t a, int32_t b) override;
  int32_t OpenLegendDialog() override;
  int32_t OpenErrorBarsDialog(int16_t value) override;
  int32_t OpenDataSelector(int32_t a, int32_t b) override;
  int32_t OpenFormatSheet(int32_t a, int32_t b) override;
  int32_t OpenPictographDialog(GrafPtr port, int16_t value, Handle h, void* p) override;
  int32_t OpenAxisTitlesDialog(int32_t a, int32_t b) override;
  int32_t EditTextInPlace(Handle textRecord, int16_t flag) override;
  int32_t GetEditTextStyle(Handle textRecord) override;
  int32_t ShowRulerPosition(const Point* point, const int32_t* pair) override;
  int32_t SetCursorKind(void* kind) override;
  // Returns nothing, so the preset answer has no effect here; the call is still recorded.
  void OpenChartOptions(int16_t kind, int32_t a, int32_t b, int16_t objectIndex) override;
  int32_t SetOleItemSize(int16_t value, int32_t a, int32_t b) override;
  int32_t SetOleItemRect(int16_t value, const Rect* rect) override;
  int32_t OleItemVerb(int16_t value, int32_t a) override;
  int32_t DrawOleItem(int16_t value, int32_t a, int32_t b) override;
  int32_t DeleteOleItem(int16_t value) override;
  int32_t CloneOleItem(int16_t value) override;
  const void* GetOleItemData(int16_t value, int32_t* size) override;
  int32_t ReleaseOleItemData(int16_t value, const void* block) override;
  int32_t CreateOleItemFromData(int16_t value, const void* request) override;
  int32_t NotifyFormatPalette(int16_t value) override;
  int32_t NotifyDataWindow(int16_t value) override;
  int16_t GetChartFirstRangeValue(int16_t id) override;
  uint16_t FindSheetByName(const char16_t* name) override;
  int32_t SelectObjectIndex(int16_t index) override;
  int32_t InvalidateCanvasRect(const Rect* rect) override;
  int32_t RedrawCanvasRect(const Rect* rect) override;
  // Has a lasting effect: it makes this object the current canvas, so the object must not be
  // destroyed while it is still current.
  CPWCanvas* MakeCurrent(int16_t flag) override;
  GrafPtr GetPort() override;

 private:
  // The common end of the recorded operations: it appends the line, then returns the answer as it
  // stands at that moment.
  int32_t Record(const std::string& call);
  std::string name_;
};

class RecordingDocBridge : public PWDocumentBridge {
 public:
  std::vector<std::string> calls;
  // GetCoreString answers the program's string tables in the ANSI code page unless this is set.
  bool refuseStrings = false;

  // Returns the bridge itself, whatever the value.
  void* SetDirty(int16_t value) override;
  Handle GetColorTable(Handle colorList, Handle base) override;
  void Notify(int16_t kind, int32_t value) override;
  // False means that the buffer holds an empty string, either because strings are refused or
  // because the table has none with this number.
  bool GetCoreString(int16_t n, unsigned char* buffer) override;
};

}  // namespace pwfake
