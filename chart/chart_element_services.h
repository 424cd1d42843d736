#pragma once
// The chart engine's part of the chart elements' clicks, drags and format changes, put in the
// object engine's table. The program and the tests' start install it before the core starts.

void InstallChartElementServices();
