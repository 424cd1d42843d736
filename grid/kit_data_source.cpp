/*
 * Supplies the fallback behaviour of a data source, so that a derived source overrides only what
 * it supports. Nearly every operation ignores its arguments, leaves its outputs untouched and
 * answers UG_NA; the exceptions are the move question, which says yes, and the one-column sort,
 * which hands over to the list form.
 */
#include "grid/kit_data_source.h"

int CUGDataSource::Open(const std::u16string&, const std::u16string&) { return UG_NA; }
int CUGDataSource::SetPassword(const std::u16string&, const std::u16string&) { return UG_NA; }
int CUGDataSource::Close() { return UG_NA; }
int CUGDataSource::Save() { return UG_NA; }
int CUGDataSource::SaveAs(const std::u16string&, const std::u16string&) { return UG_NA; }
// The counts also answer -1, not 0, so check the result before using it as a size.
int32_t CUGDataSource::GetNumRows() { return UG_NA; }
int CUGDataSource::GetNumCols() { return UG_NA; }
int CUGDataSource::GetColName(int, std::u16string*) { return UG_NA; }
int CUGDataSource::GetColType(int, int*) { return UG_NA; }
int CUGDataSource::AppendRow() { return UG_NA; }
int CUGDataSource::InsertRow(int32_t) { return UG_NA; }
int CUGDataSource::AppendCol() { return UG_NA; }
int CUGDataSource::InsertCol(int) { return UG_NA; }
int CUGDataSource::DeleteRow(int32_t) { return UG_NA; }
int CUGDataSource::DeleteCol(int) { return UG_NA; }
int CUGDataSource::DeleteCell(int, int32_t) { return UG_NA; }
int CUGDataSource::Empty() { return UG_NA; }
int CUGDataSource::GetCell(int, int32_t, CUGCell*) { return UG_NA; }
int CUGDataSource::SetCell(int, int32_t, CUGCell*) { return UG_NA; }
int CUGDataSource::FindFirst(std::u16string*, int*, int32_t*, int) { return UG_NA; }
int CUGDataSource::FindNext(std::u16string*, int*, int32_t*, int) { return UG_NA; }
int CUGDataSource::SortBy(const int*, int, int) { return UG_NA; }
// Passes a list of one to the virtual list form, so overriding that form serves both. The pointer
// is to this call's own parameter and must not be kept.
int CUGDataSource::SortBy(int col, int flags) { return SortBy(&col, 1, flags); }
int CUGDataSource::SetOption(int, int32_t, int32_t) { return UG_NA; }
int CUGDataSource::OnCanMove(int, int32_t, int, int32_t) { return TRUE; }
int CUGDataSource::GetPrevNonBlankCol(int*, int32_t) { return UG_NA; }
