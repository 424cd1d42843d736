#pragma once
// The output layer's progress reports as the drawing layer sends them. The output installs its
// reporter at start-up; until then a report answers that there is no progress window.
#include <cstdint>

inline constexpr int16_t kProgressNoWindow = 10;

// (percent, text or nil, a third argument that is not read): 0 reports switched off, 10 no
// progress window, -128 the user asked to stop, else the window shows the percent.
using ProgressReporter = int16_t (*)(int16_t percent, const char16_t* text, int32_t unused);

// Returns the reporter replaced; nil puts the least form back.
ProgressReporter SetProgressReporter(ProgressReporter reporter);
bool ProgressReporterInstalled();
int16_t ReportProgress(int16_t percent, const char16_t* text, int32_t unused);
