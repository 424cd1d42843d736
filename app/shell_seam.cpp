/*
 * Defines the style-set command with an empty body: calling it changes nothing.
 */
#include "app/shell_seam.h"

void OnOpenStyleSet() {}
