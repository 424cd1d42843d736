#pragma once
// What every record translator includes: the translator frame, the declarative record layouts,
// the record lists, the string fields and the shared nested records.
#include "translate/records/colour_records.h"
#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/record_list.h"
#include "translate/records/shared_records.h"
#include "translate/records/string_field.h"
