/*
 * Holds what the filters share: storing the arguments of an import or export, checking the file
 * and the type, and plain answers for operations a filter does not override. A filter's entry
 * calls BeginImport or BeginExport first and goes on only when the answer is 0. The fields set
 * there, above all range and junction, are what the later steps work on.
 */
#include "exchange/dx_base_filter.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include <QFile>
#include <QString>
#include <string>

#include "exchange/dx_errors.h"
#include "exchange/dx_junction.h"
#include "exchange/range_dialogs.h"

DX_BaseFilter::DX_BaseFilter() = default;

DX_BaseFilter::~DX_BaseFilter() = default;

void DX_BaseFilter::ApplyLocaleTextOptions() {}

int32_t DX_BaseFilter::GetSheetNames(char16_t*, int32_t) { return 0; }

int DX_BaseFilter::FileExists(const char16_t* file) {
  if (!file || !*file) return 0;
  struct stat status {};
  return ::stat(QFile::encodeName(QString::fromUtf16(file)).constData(), &status) == 0 ? 1 : 0;
}

// Both ends of range are included. Cells that cannot be read or have no text are passed over, so
// an empty column gives 0.
int32_t DX_BaseFilter::GetWidestColumnText(int32_t column) {
  if (!junction) return 0;
  int32_t widest = 0;
  for (int32_t row = range.top; row <= range.bottom; ++row) {
    const char16_t* text = nullptr;
    if (!junction->GetCellText(row, column, &text) || !text) continue;
    widest = std::max(widest, int32_t(std::char_traits<char16_t>::length(text)));
  }
  return widest;
}

int DX_BaseFilter::MeasureSheet(int32_t, RECT* out) {
  if (out) *out = RECT{0, 0, 0, 0};
  return 0;
}

int DX_BaseFilter::RunImportRangeDialog() { return RunDXImportRangeDialog(this); }

// With a limit of 100 rows and range.bottom at 99, a source of 150 rows is cut (150 > 100). If the
// user chose to end at row 49, nothing counts as cut, because the shorter range was wanted.
bool DX_BaseFilter::RangeCutBySheet(int32_t sourceRows, int32_t sourceColumns, int32_t maxRows,
                                    int32_t maxColumns) const {
  return (range.bottom >= maxRows - 1 && sourceRows > range.bottom + 1) ||
         (range.right >= maxColumns - 1 && sourceColumns > range.right + 1);
}

int DX_BaseFilter::RunExportRangeDialog() { return RunDXExportRangeDialog(this); }

int32_t DX_BaseFilter::MeasureExportColumn(int32_t, int32_t*, int32_t*) { return 0; }

// The whole array is cleared first and at most 259 characters are copied, so a terminating null
// always remains. The argument must not point into path itself, which would be empty by then.
void DX_BaseFilter::SetPath(const char16_t* file) {
  std::fill(std::begin(path), std::end(path), u'\0');
  if (!file) return;
  for (int i = 0; i < kPathCapacity - 1 && file[i]; ++i) path[i] = file[i];
}

// Both checks come before the first store, so a refused import leaves the fields as they were.
int32_t DX_BaseFilter::BeginImport(DXFilterClass filter, int32_t type, DX_Junction* target,
                                   const char16_t* file, int32_t row, int32_t column) {
  if (!FileExists(file)) return kDXErrFileNotFound;
  if (!DXFilterCanImport(filter, type)) return kDXErrUnknownFormat;
  SetPath(file);
  junction = target;
  fileType = type;
  startRow = row;
  startColumn = column;
  return 0;
}

int32_t DX_BaseFilter::BeginExport(DXFilterClass filter, int32_t type, DX_Junction* source,
                                   const char16_t* file, const RECT* cells, int32_t flags) {
  if (!DXFilterCanExport(filter, type)) return kDXErrUnknownFormat;
  // Without a range the export gets the single cell at row 0, column 0, since the ends are
  // inclusive.
  const RECT given = cells ? *cells : RECT{0, 0, 0, 0};
  junction = source;
  SetPath(file);
  fileType = type;
  startRow = given.top;
  startColumn = given.left;
  includeRowLabels = (flags & 1) ? 1 : 0;
  includeColumnLabels = (flags & 2) ? 1 : 0;
  range = given;
  return 0;
}
