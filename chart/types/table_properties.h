#pragma once
// The table chart's properties as its options sheet edits them: the options record with the
// row and column sizes that all bands share, read and stored around the table's own header
// lookup, with the record cache off so that every read and write reaches the store.
#include "core/status.h"

// Fills a TableAttrRequest (model/table_attr_request.h) from the current table chart; the counts
// of formatted bands are brought up to date on the way. The first status above 0.
PWStatus ReadTableProperties(void* request);
// Stores the request's options record and its non-zero common sizes into every row and column.
PWStatus ApplyTableProperties(const void* request);
