#pragma once
// The measured text records of chart texts (kinds 17 and 78): each record lives in the keyed
// store of the object list that holds its object, under a 16-bit text id kept at record offset
// 64. A text record is a TextRunList (core/text_run_list.h); documents store it, so the 16-bit
// run-table size at offset 24 is read and written as 16 bits everywhere.
#include <cstdint>

#include "toolbox/pwml.h"

struct ObjectRecord;

// The hidden chart text kind (the drawn one is kKindChartText).
inline constexpr uint16_t kKindHiddenChartText = 78;

// Offsets of the text record that chart texts read besides the run list's own.
inline constexpr int32_t kTextRecordWidth = 0;
inline constexpr int32_t kTextRecordHeight = 4;
inline constexpr int32_t kTextRecordBaseline = 12;  // copied to the object's data2
inline constexpr int32_t kTextRecordCharCount = 16;

// The text id counter: set before a chart's objects are built, raised before each new record.
void SetNextTextId(int16_t id);
int16_t GetNextTextId();
int16_t TakeNextTextId();  // raises the counter and answers it

// The list that owns a chart text's record (bytes 68-71), nil without one.
Handle ChartTextOwnerList(const ObjectRecord* record);
int16_t ChartTextId(const ObjectRecord* record);
// A new handle with the object's measured text record (the caller disposes it); nil when the
// object has no owning list, the list no store or the store no record under the id. A fixed chart
// text (kind 11) is measured afresh from the one character of its style's word 8 (nil for -1).
Handle GetObjectTextMetrics(const ObjectRecord* record);

// The record's characters (as many as its count says and its bytes hold).
int32_t TextRecordCharCount(Handle text);
// Copies at most capacity - 1 characters into buffer and always ends them with a zero; nothing
// for a capacity below 1.
void GetTextString(Handle text, char16_t* buffer, int32_t capacity);

// When width is not 0 the record's width becomes it; then the object's geometry and bounds are
// (0, 0, height, width), its text id, owning list, data2 and flag 0x400 set.
void StoreTextSize(Handle text, Handle list, int16_t index, int16_t id, int32_t width);
