#pragma once
// The user's report of a file exception that a stream transfer caught. It stands in for the
// class library's own report of an exception until the class-library shapes offer one.
#include "platform/mfc/file_exceptions.h"

namespace PWIO {

void ReportFileException(const CFileException& e);

}  // namespace PWIO
