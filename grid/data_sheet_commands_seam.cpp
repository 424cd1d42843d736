/*
 * Answers false, so the data window tells no navigator item.
 */
#include "grid/data_sheet_commands_seam.h"

bool NavigatorFindsSheetItems() { return false; }
