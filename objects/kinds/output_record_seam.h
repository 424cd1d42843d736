#pragma once
// The GDI+ switch of a port's output record. The record itself belongs to the window and output
// code, which does not keep one yet: until it does, one switch stands for every port, on at the
// start, so that the screen takes the GDI+ road.
#include "toolbox/pwml.h"

bool PortGdipSwitchOn(GrafPtr port);
// Returns the value before.
bool SetGdipSwitch(bool on);
