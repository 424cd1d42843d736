/*
 * Leaves the request untouched and reports that nothing was filled.
 */
#include "views/show_values_seam.h"

bool FillShowValuesRequest_seam(GrafPort* port, ShowValuesRequest* request) {
  (void)port;
  (void)request;
  return false;
}
