#pragma once
// What every test binary shares: an offscreen Qt application, a temporary profile and
// configuration folder, locale "C" numbers, and the Toolbox started once per process.
#include <QString>

namespace pwtest {

// The temporary folder of this test process (profile files and scratch files go below it).
QString TempRoot();
// Stops and starts the Toolbox emulation, so a test begins on an empty heap.
void RestartToolbox();

}  // namespace pwtest
