/*
 * Supplies DataSourceVector's run-time class information, with CObject as its base.
 */
#include "ui/wizard/wzd_data_source.h"

IMPLEMENT_DYNAMIC(DataSourceVector, CObject)
