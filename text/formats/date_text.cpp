/*
 * Runs ParseTimeOfDay on a copy of the fields and brings back the time alone, adding the pm flag.
 */
#include "text/formats/date_text.h"

#include "text/formats/display_formats.h"

int16_t ReadDateText(LongDateFields* fields, int32_t* position, char* /*text*/) {
  DateTimeRec rec{fields->year, fields->month, fields->day, fields->hour, fields->minute,
                  fields->second, fields->dayOfWeek};
  int32_t consumed = 0;
  const PWStatus status = ParseTimeOfDay(&rec, &consumed);
  // Other statuses leave fields and position unchanged.
  if (status != kStatusOK && status != kStatusTimeWithOtherText) return status;
  fields->hour = rec.hour;
  fields->minute = rec.minute;
  fields->second = rec.second;
  // Hour 12 sets pm, hour 0 clears it.
  fields->pm = rec.hour > 11 ? 1 : 0;
  *position = consumed;
  return status;
}
