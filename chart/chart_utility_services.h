#pragma once
// The chart engine's part of the object engine's chart utilities (the table chart made from a
// chart element, the value range of a chart's data); installed with the document chart services.
void InstallChartUtilityServices();
