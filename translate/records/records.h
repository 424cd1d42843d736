#pragma once
// What every record translator includes: the translator frame, the declarative record layouts
// and the record lists.
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/record_list.h"
