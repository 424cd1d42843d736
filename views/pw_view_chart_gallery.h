#pragma once
// What the view reads back from the chart gallery after it closed, the creation flags it makes
// of that, and the texts of the chart-building statuses.
#include <cstdint>
#include <functional>

#include <QString>

class CPWLibrary;
class CPWView;

struct ChartGalleryResult {
  int32_t chartType = -1;  // -1: nothing chosen
  bool mode = false;       // sample data: the view passes it in and reads it back
  bool keepChart = false;  // auto plot: clear, the chart waits for its place on the palette context
  bool usePicker = false;  // use all the sheet's data
  bool axisTitles = false;
  bool libraryDesign = false;
  bool ownData = false;       // the library design brings its own data
  bool switchOption = false;  // the preference chart font
  int32_t target = -1;        // a canvas index, -2 for a new canvas
  CPWLibrary* library = nullptr;
  int32_t item = 0;
};

// From 35: bit 0 cleared without keep-chart, bit 1 without the picker; 4, 8, 64 and 128 added by
// mode, own data, titles and the switch.
int16_t ChartGalleryCreationFlags(const ChartGalleryResult& result);

// True while the view makes the chart the gallery chose.
bool IsMakingGalleryChart();

// The string of a chart-building status; 3445 (formatted with the code) for any other.
int ChartErrorStringId(int code);
QString ChartErrorText(int code);

// Runs the gallery for the view with mode; IDOK fills result. Tests give their own runner; null
// goes back to the real gallery. The runner before.
using ChartGalleryRunner = std::function<intptr_t(CPWView* view, int mode, ChartGalleryResult* result)>;
ChartGalleryRunner SetChartGalleryRunner_seam(ChartGalleryRunner runner);
