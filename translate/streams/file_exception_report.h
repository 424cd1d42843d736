#pragma once
// The user's report of a file exception that a stream transfer caught (the class-library shapes
// offer no report of their own).
#include "platform/mfc/file_exceptions.h"

namespace PWIO {

void ReportFileException(const CFileException& e);

}  // namespace PWIO
