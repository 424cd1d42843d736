#pragma once
// The program started as pw7 starts with a sample file, and its menus worked with the mouse on the
// real menu bar: what the live tests of the view's and the frame's commands begin with.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/live_program_fixture.h"

namespace pwtest {

class StartedProgramMenus : public LiveProgramTest {
 protected:
  StartedProgramMenus() : LiveProgramTest(kEverything) {}

  // The program started with the sample saved by another run, its first chart of the type
  // given; its document, frame and view.
  bool StartWithSample(int16_t firstChartType = kSampleBarType) { return StartWithSampleFile(firstChartType); }
};

}  // namespace pwtest
