#pragma once
// The one table through which the entry points make their filters, a row per filter class. Each
// filter installs its maker at start-up; an empty row is no filter, which the import entry answers
// with -12 and the export entry with -16.
#include <functional>
#include <memory>

#include "exchange/dx_file_types.h"

class DX_BaseFilter;

using DXFilterMaker = std::function<std::unique_ptr<DX_BaseFilter>()>;

// Answers the maker it replaces; an empty maker empties the row.
DXFilterMaker SetDXFilterMaker(DXFilterClass filter, DXFilterMaker maker);
// Null when the row is empty.
std::unique_ptr<DX_BaseFilter> MakeDXFilter(DXFilterClass filter);
