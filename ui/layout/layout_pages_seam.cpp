/*
 * Answers -1 whatever page is asked for, using no argument.
 */
#include "ui/layout/layout_pages_seam.h"

int16_t AttachLayoutPage_seam(void*, int32_t, int16_t, bool) { return -1; }
