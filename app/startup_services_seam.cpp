/*
 * Gives both services empty bodies, so calling them has no effect.
 */
#include "app/startup_services_seam.h"

void AddLayoutDocTemplates() {}
void AdjustLytDocRegSettings() {}
