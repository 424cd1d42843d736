#pragma once
// The chart element dialogs that the drawing window and the view open: the axis sheet, the symbol
// dialog, the data picker (for the chart type of the request) and the axis titles (given the
// request's value). A watcher set by a test sees what was asked.
#include <cstdint>
#include <functional>

class CPWView;

enum class ElementDialog { kSymbols, kLegend, kDataPicker, kAxis, kErrorBars, kAxisTitles };

struct ElementDialogCall {
  ElementDialog dialog;
  int32_t chartType = 0;  // of the request's object
  int32_t chartId = 0;
  int32_t element = 0;    // the axis or series number
  int32_t axisKind = 0;   // axis dialog: the kind, then the kind's name id
  int32_t axisStringId = 0;
  int32_t elementType = 0;  // symbols: the element type of the clicked symbol (21, 64, 65)
  CPWView* view = nullptr;  // whose current drawing window holds the chart
};

// IDOK or IDCANCEL.
int RunElementDialog(const ElementDialogCall& call);
std::function<void(const ElementDialogCall&)> SetElementDialogWatcher(std::function<void(const ElementDialogCall&)> watcher);
