#pragma once
// The chart engine's part of what a document record asks of the layers above the core: the
// disposal of its chart list, which also drops the engine's hold on the charts' stores, and the
// regeneration of its charts. The
// program and the tests' start install it before the core starts.

void InstallDocumentChartServices();
