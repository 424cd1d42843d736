#pragma once
// The data layer's part of what a document record asks of the layers above the core: the cell
// table of a new data sheet and the list of changed data ranges. The program and the tests'
// start install it before the core starts.

void InstallDocumentDataServices();
