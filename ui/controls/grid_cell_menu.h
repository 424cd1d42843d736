#pragma once
// The data sheet grid's cell menu as the program's menus with item images: installed at start-up,
// since the grid's layer has no such menu.
void InstallGridCellMenu();
