#pragma once
// The chart engine's answers to the canvas's chart attribute requests; installed with the
// document chart services.
void InstallChartRequestServices();
