/*
 * Declines every picture with 1, whatever the arguments.
 */
#include "draw/picture_objects_seam.h"

int16_t ConvertPictureToObjects(GrafPtr, PicHandle, int16_t, int16_t) { return 1; }
