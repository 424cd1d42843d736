#pragma once
// Installs the grid's part of the data-sheet undo actions: its sheets, cells, rows and columns.
void InstallDataActionGridSteps();
