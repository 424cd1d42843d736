/*
 * Keeps a list of data sources for each sheet and moves their cells through an archive. Storing
 * writes, sheet by sheet, the grid's block and then one record per source, made of a point list
 * followed by the cells in the same order. Loading has the owner rebuild the grid's sheets and
 * reads the records into sources that are already listed, so both directions must handle the
 * fields in the same order. The lists fill the slots from 0 to sheetCount_ - 1 without gaps, and
 * the methods check their indexes against that count.
 */
#include "data/data_mgr.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include <QString>

#include "core/long_step.h"
#include "data/cell_info.h"
#include "data/column_formulas.h"
#include "data/formula_functions.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "platform/file/memfile.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "toolbox/pwml.h"

namespace {

PWDataMgrBridgeProcs gBridgeProcs;

constexpr UINT kStoreGrowth = 256000;
constexpr UINT kLoadGrowth = 1024;
constexpr int kArchiveBuffer = 4096;
constexpr int kTooLargeText = 983;
// The row of the column formula cells in the point list.
constexpr int32_t kFormulaRow = -1;

// In the archive the column comes before the row; row -1 stands for the column's formula cell.
struct CellPoint {
  int32_t col;
  int32_t row;
};

// Throws and never returns, so callers go on as if the refused case could not occur.
[[noreturn]] void RefuseForeign(CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

}  // namespace

void InstallDataMgrBridgeProcs(const PWDataMgrBridgeProcs& procs) { gBridgeProcs = procs; }
bool DataMgrBridgeInstalled() { return gBridgeProcs.make != nullptr; }

PWDataMgr::PWDataMgr(PWDataMgrOwner* owner) : owner_(owner) {
  // Formulas find the built-in functions once a data manager exists.
  InstallFormulaFunctions();
  // Each new manager reloads the shared word list. When that fails, bridge_ stays nil and IsValid
  // answers false.
  if (LoadCanonicalWords() != kStatusOK) return;
  if (gBridgeProcs.make) bridge_ = gBridgeProcs.make(this, owner_ ? owner_->GetDocRecord() : nullptr);
}

PWDataMgr::~PWDataMgr() {
  // Called from the destructor, this runs the version of this class even if a derived class
  // overrides it. The sources go before the bridge does.
  RemoveAllDataSources();
  delete bridge_;
  bridge_ = nullptr;
}

void PWDataMgr::ReleaseBorderPens() {
  for (int s = sheetCount_ - 1; s >= 0; --s) {
    std::vector<PWDataSheetSource*>* list = sheetLists_[s];
    if (!list) continue;
    for (size_t i = list->size(); i-- > 0;)
      if (PWDataSheetSource* source = (*list)[i]) source->ReleaseSourcePens();
  }
}

void PWDataMgr::RemoveAllDataSources() {
  for (int s = sheetCount_ - 1; s >= 0; --s) {
    if (!sheetLists_[s]) continue;
    // Going from the last position down, each erase leaves the positions still to visit unchanged.
    // DetachDataSourceAt checks the sheet index against sheetCount_, which is why the count is
    // zeroed only after the loop.
    for (int i = int(sheetLists_[s]->size()) - 1; i >= 0; --i) delete DetachDataSourceAt(s, i);
    delete sheetLists_[s];
    sheetLists_[s] = nullptr;
  }
  sheetCount_ = 0;
}

int PWDataMgr::AddDataSource(int sheetIndex, PWDataSheetSource* source) {
  try {
    if (sheetIndex >= 0 && sheetIndex < sheetCount_) {
      sheetLists_[sheetIndex]->push_back(source);
      return int(sheetLists_[sheetIndex]->size()) - 1;
    }
    // An index equal to the count opens a new list: with 3 lists, index 3 makes the fourth, while
    // index 4 gives -1. The slot limit is 64.
    if (sheetIndex == sheetCount_ && sheetIndex < kMaxSheetLists) {
      // The smart pointer owns the list until the source is in it. If an allocation throws, the
      // list is freed, the slot and the count stay as they were, and the result is -1.
      auto list = std::make_unique<std::vector<PWDataSheetSource*>>();
      list->reserve(1);
      list->push_back(source);
      sheetLists_[sheetIndex] = list.release();
      ++sheetCount_;
      return 0;
    }
  } catch (...) {
  }
  return -1;
}

int16_t PWDataMgr::NewSheet() {
  if (!bridge_) return 0;
  const int16_t id = AddDataSheet(bridge_->ObjectId(), bridge_->GetDocRecord(), false);
  return id < 0 ? int16_t(-1) : id;
}

int PWDataMgr::SelectSheet(int16_t sheetId) {
  if (!bridge_) return 0;
  return SetCurrentSheet(bridge_->GetDocRecord(), sheetId) ? 1 : 0;
}

int PWDataMgr::RemoveSheet(int sheetIndex, int16_t sheetId) {
  if (sheetIndex < 0 || sheetIndex >= sheetCount_) return 0;
  // Deletes only the list, not the sources in it, unlike RemoveAllDataSources.
  delete sheetLists_[sheetIndex];
  // Closes the gap so that indexes stay consecutive: removing sheet 1 of 4 moves lists 2 and 3 to
  // slots 1 and 2 and clears slot 3.
  for (int s = sheetIndex; s + 1 < sheetCount_; ++s) sheetLists_[s] = sheetLists_[s + 1];
  --sheetCount_;
  sheetLists_[sheetCount_] = nullptr;
  DeleteSheet(sheetId);
  return 1;
}

int PWDataMgr::RemoveDataSource(int sheetIndex, PWDataSheetSource* source) {
  if (sheetIndex < 0 || sheetIndex >= sheetCount_) return 0;
  std::vector<PWDataSheetSource*>& list = *sheetLists_[sheetIndex];
  auto it = std::find(list.begin(), list.end(), source);
  if (it == list.end()) return 0;
  list.erase(it);
  return 1;
}

PWDataSheetSource* PWDataMgr::DetachDataSourceAt(int sheetIndex, int position) {
  PWDataSheetSource* source = GetDataSourceAt(sheetIndex, position);
  // A nil source means a bad index or an empty entry, and then nothing is erased.
  if (source) sheetLists_[sheetIndex]->erase(sheetLists_[sheetIndex]->begin() + position);
  return source;
}

int PWDataMgr::GetDataSourceCount(int sheetIndex) {
  if (sheetIndex < 0 || sheetIndex >= sheetCount_) return 0;
  return int(sheetLists_[sheetIndex]->size());
}

PWDataSheetSource* PWDataMgr::GetDataSourceAt(int sheetIndex, int position) {
  if (sheetIndex < 0 || sheetIndex >= sheetCount_) return nullptr;
  const std::vector<PWDataSheetSource*>& list = *sheetLists_[sheetIndex];
  if (position < 0 || position >= int(list.size())) return nullptr;
  return list[size_t(position)];
}

int PWDataMgr::DeleteSheet(int16_t sheetId) {
  if (!bridge_) return 0;
  // The leading colons select the free function; without them the method would call itself.
  return ::DeleteSheet(sheetId) ? 1 : 0;
}

void PWDataMgr::SetGridCtl(PWDataMgrGrid* grid) {
  grid_ = grid;
  if (bridge_ && gBridgeProcs.setGrid) gBridgeProcs.setGrid(bridge_, grid);
}

int PWDataMgr::GetSheetId(int sheetIndex) {
  if (!grid_) return 0;
  // Any negative index, not just -1, stands for the current sheet.
  return grid_->GetSheetId(sheetIndex < 0 ? grid_->GetCurrentSheetIndex() : sheetIndex);
}

void PWDataMgr::ForEachCell(void (*visit)(PWCellInfo* cell, void* context), void* context) {
  for (int s = 0; s < sheetCount_; ++s)
    for (PWDataSheetSource* source : *sheetLists_[s])
      if (source) source->ForEachStoredCell(visit, context);
}

// ---- the archive

void PWDataMgr::SerializeSheetGrid(CArchive& ar, int sheetIndex) {
  if (ar.IsStoring()) {
    ar << int32_t(owner_ ? owner_->GetViewCount() : 0);
  } else {
    // The count of views open when the document was saved says nothing about the views open
    // now; a document saved with two views opens in one.
    int32_t views = 0;
    ar >> views;
  }
  // A document without a data window holds no layout records.
  if (!owner_ || !owner_->HasDataWindow() || !grid_) return;
  // A block for a sheet the grid could not make is refused, never read as the next fields.
  if (grid_->SerializeSheet(ar, sheetIndex) == 0 && ar.IsLoading()) RefuseForeign(ar);
}

void PWDataMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << int32_t(sheetCount_);
    for (int s = 0; s < sheetCount_; ++s) {
      SerializeSheetGrid(ar, s);
      if (!sheetLists_[s]) continue;
      ar << int32_t(s);
      ar << int32_t(sheetLists_[s]->size());
      for (size_t i = 0; i < sheetLists_[s]->size(); ++i)
        SerializeDataSource(ar, (*sheetLists_[s])[i], s);
    }
    if (owner_ && owner_->HasDataWindow()) ar << int32_t(owner_->GetCurrentSheet());
    return;
  }
  // 1.
  int32_t sheets = 0;
  ar >> sheets;
  if (!owner_) return;
  // A foreign count is refused before anything changes.
  if (sheets < 0 || sheets > kMaxSheetLists) RefuseForeign(ar);
  // 2.
  owner_->EnableGridUpdates(false);
  owner_->ResetSheets();
  // 3.
  for (int s = 0; s < sheets; ++s) {
    // The reset left one sheet, so sheets are added from the second on: a count of 3 adds two.
    if (s > 0) {
      owner_->AddGridSheet();
      owner_->SelectGridSheet(s, false);
    }
    SerializeSheetGrid(ar, s);
    // The index and count are read only when the sheet already has a list, so its sources must
    // have been added before this point.
    if (s >= sheetCount_ || !sheetLists_[s]) continue;
    int32_t index = 0, count = 0;
    ar >> index >> count;
    std::vector<PWDataSheetSource*>& list = *sheetLists_[s];
    // Only as many records as the sheet holds sources can be read into them in step; a smaller
    // count leaves the others in their places.
    if (count < 0 || count > int32_t(list.size())) RefuseForeign(ar);
    for (int32_t i = 0; i < count; ++i)
      if (list[size_t(i)]) ReadDataSource(ar, list[size_t(i)], s);
  }
  // 4.
  if (owner_->HasDataWindow()) {
    int32_t current = 0;
    ar >> current;
    owner_->SetCurrentSheet(current);
  }
  owner_->EnableGridUpdates(true);
  owner_->RefreshGrid();
}

void PWDataMgr::SerializeDataSource(CArchive& ar, PWDataSheetSource* source, int sheetIndex) {
  if (!source) return;
  if (ar.IsLoading()) {
    ReadDataSource(ar, source, sheetIndex);
    return;
  }
  int32_t rows = 0, columns = 0;
  if (grid_) grid_->GetUsedCounts(sheetIndex, &rows, &columns);
  ar << int32_t(source->GetSourceId()) << rows << columns;
  std::vector<CellPoint> points;
  // Both loops include their end, one past the last used position: counts of 3 rows and 2 columns
  // probe rows -1 to 3 and columns 0 to 2. Without a grid both counts are 0.
  for (int32_t row = kFormulaRow; row <= rows; ++row) {
    for (int32_t col = 0; col <= columns; ++col) {
      const bool listed =
          row == kFormulaRow
              ? (grid_ && grid_->GetColumnFormulaCell(sheetIndex, col)) ||
                    !source->IsSourceCellEmpty(col, row, 1)
              : !source->IsSourceCellEmpty(col, row, 1);
      if (listed) points.push_back(CellPoint{col, row});
    }
  }
  // The count takes 16 bits when it is below 0xFFFF; otherwise that value is written as a marker,
  // followed by 32 bits. ReadCount undoes this.
  ar.WriteCount(DWORD(points.size()));
  for (const CellPoint& p : points) ar << p.col << p.row;
  for (const CellPoint& p : points) {
    PWCellInfo* cell = p.row == kFormulaRow
                           ? (grid_ ? grid_->GetColumnFormulaCell(sheetIndex, p.col) : nullptr)
                           : source->GetCellForWrite(p.col, p.row);
    if (!cell) continue;
    if (!grid_) continue;
    grid_->SetCellPosition(cell, p.col, p.row);
    grid_->SerializeCell(ar, cell);
  }
}

void PWDataMgr::ReadDataSource(CArchive& ar, PWDataSheetSource* source, int sheetIndex) {
  // 1.
  if (grid_) grid_->AttachDataSource(sheetIndex, source, false);
  // 2.
  int32_t id = 0, rows = 0, columns = 0;
  ar >> id >> rows >> columns;
  source->SetSourceId(id);
  // 3.
  const int32_t maxRows = grid_ ? grid_->GetMaxRows() : 32000;
  const int32_t maxColumns = grid_ ? grid_->GetMaxColumns() : 255;
  // The message does not stop the load: the sizes are capped below, and cells beyond the limits
  // are read and dropped.
  if (rows > maxRows || columns > maxColumns) {
    const QString text = pwresources::LoadStringResource(kTooLargeText).value_or(QString());
    pwui::MessageBox(pwmessages::MainFrameWindow(), text, QString(), MB_OK);
  }
  // 4.
  if (grid_) {
    // Sizes only grow here. With a limit of 32000, a record of 40000 rows sets a smaller sheet to
    // 32000.
    if (grid_->GetSheetRowCount(sheetIndex) < rows)
      grid_->SetRowCount(sheetIndex, std::min(rows, maxRows));
    if (grid_->GetSheetColumnCount(sheetIndex) < columns)
      grid_->SetColumnCount(sheetIndex, std::min(columns, maxColumns));
  }
  // 5. The points are read one by one, so a count beyond the bytes left ends in the archive's
  // end-of-file error rather than in a block of that size.
  const DWORD count = ar.ReadCount();
  std::vector<CellPoint> points;
  for (DWORD i = 0; i < count; ++i) {
    CellPoint p{};
    ar >> p.col >> p.row;
    points.push_back(p);
  }
  uint32_t read = 0;
  for (const CellPoint& p : points) {
    if (++read % 256 == 0) pwlongstep::Poll();
    // Positions count from 0, so with 32000 rows, row 31999 is the last one kept. The record of a
    // cell beyond that must still be read, since the next one starts right after it. Without a
    // grid nothing can read it, so the load is refused.
    if (p.row > maxRows - 1 || p.col > maxColumns - 1) {
      if (!grid_) RefuseForeign(ar);
      grid_->ReadScratchCell(ar, sheetIndex);
      continue;
    }
    PWCellInfo* cell = p.row == kFormulaRow
                           ? (grid_ ? grid_->GetColumnFormulaCell(sheetIndex, p.col) : nullptr)
                           : source->GetCellForWrite(p.col, p.row);
    if (!cell) {
      // A formula cell the grid does not have reads nothing; any other cell must be read.
      if (p.row == kFormulaRow) continue;
      RefuseForeign(ar);
    }
    if (!grid_) RefuseForeign(ar);
    grid_->SerializeCell(ar, cell);
  }
}

PWStatus PWDataMgr::SerializeToHandle(Handle h, int store) {
  if (!h) return kStatusOK;
  if (store) {
    // 1.
    CMemFile file(kStoreGrowth);
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    Serialize(ar);
    // Closing writes out what the archive still buffers; only then are the file's length and data
    // complete.
    ar.Close();
    const int32_t length = int32_t(file.GetLength());
    pwml_SetHandleSize(h, length);
    if (const PWStatus s = pwml_MemError()) return s;
    // The handle is dereferenced after the resize because resizing may move its block.
    if (length > 0) std::memcpy(*h, file.Data(), size_t(length));
    return kStatusOK;
  }
  // 2.
  CMemFile file(kLoadGrowth);
  const int8_t state = pwml_HGetState(h);
  // The memory file reads straight from the handle's block through a plain pointer, so the block
  // must not move until the file is detached. The saved state is put back on both ways out, which
  // leaves a handle that was already locked still locked.
  pwml_HLock(h);
  const int32_t size = pwml_GetHandleSize(h);
  file.Attach(reinterpret_cast<BYTE*>(*h), UINT(size), 0);
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    Serialize(ar);
    ar.Close();
  } catch (...) {
    file.Detach();
    pwml_HSetState(h, state);
    throw;
  }
  file.Detach();
  pwml_HSetState(h, state);
  return kStatusOK;
}
