/*
 * Makes no table: every call answers 4004, whatever the port.
 */
#include "model/data_table_seam.h"

PWStatus MakeTableFromElementSeam(GrafPtr) { return 4004; }
