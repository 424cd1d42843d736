#include "tests/fakes/model/fake_data_bridge.h"

#include <algorithm>
#include <cstring>

#include "platform/registry/registry.h"
#include "toolbox/memory.h"

namespace pwfake {

FakeSheet::FakeSheet(int16_t id, int32_t maxRow_, int32_t maxColumn_)
    : maxRow(maxRow_), maxColumn(maxColumn_), id_(id) {
  bridgeId_ = pwregistry::Register(pwregistry::Kind::Object, static_cast<PWDataBridge*>(this));
  link_ = NewDataLink(id, bridgeId_);
}

FakeSheet::~FakeSheet() {
  pwregistry::Unregister(bridgeId_);
  if (link_) pwml_DisposeHandle(link_);
}

void FakeSheet::PutNumber(int32_t row, int32_t column, double value) {
  CellRecord c;
  c.SetNumber(value);
  cells[{row, column}] = c;
}

void FakeSheet::PutText(int32_t row, int32_t column, const std::u16string& text) {
  CellRecord c;
  c.SetText(text.data(), int32_t(text.size()));
  cells[{row, column}] = c;
}

double FakeSheet::NumberAt(int32_t row, int32_t column) const {
  auto it = cells.find({row, column});
  return it == cells.end() ? -999.0 : it->second.v.number.value;
}

std::u16string FakeSheet::TextAt(int32_t row, int32_t column) const {
  auto it = cells.find({row, column});
  if (it == cells.end() || !(it->second.flags & kCellText)) return u"<none>";
  return std::u16string(it->second.v.text, size_t(it->second.TextLength()));
}

void FakeSheet::GetUsedExtent(int16_t, int32_t* lastRow, int32_t* lastColumn) {
  *lastRow = extentRow;
  *lastColumn = extentColumn;
  for (const auto& [pos, cell] : cells) {
    *lastRow = std::max(*lastRow, pos.first);
    *lastColumn = std::max(*lastColumn, pos.second);
  }
}

void FakeSheet::GetMaxExtent(int16_t, int32_t* lastRow, int32_t* lastColumn) {
  *lastRow = maxRow;
  *lastColumn = maxColumn;
}

PWStatus FakeSheet::GetCellText(int16_t, CellRecord* cell, int32_t row, int32_t column) {
  auto it = cells.find({row, column});
  if (it == cells.end()) return kStatusNotFound;
  *cell = it->second;
  return kStatusOK;
}

PWStatus FakeSheet::SetCellValue(int16_t, const CellRecord& cell, int32_t row, int32_t column) {
  if (row < 0 || column < 0 || row > maxRow || column > maxColumn) return kStatusCellOutsideTable;
  if (writes++ == failOnWrite) return kStatusOutOfMemory;
  if (cell.flags == 0)
    cells.erase({row, column});
  else
    cells[{row, column}] = cell;
  return kStatusOK;
}

PWStatus FakeSheet::GetRange(int16_t, uint16_t kindMask, CellRect* rect) {
  bool any = false;
  CellRect box{0, 0, 0, 0};
  for (const auto& [pos, cell] : cells) {
    const auto [row, column] = pos;
    if (row < rect->top || row > rect->bottom || column < rect->left || column > rect->right)
      continue;
    if (!((cell.flags | (cell.alignment ? kCellHasAlignment : 0)) & kindMask)) continue;
    if (!any) box = {row, column, row, column};
    box = {std::min(box.top, row), std::min(box.left, column), std::max(box.bottom, row),
           std::max(box.right, column)};
    any = true;
  }
  if (!any) return 1;
  *rect = box;
  return kStatusOK;
}

PWStatus FakeSheet::SetExtent(int16_t, const CellRect& rect) {
  extentsSet.push_back(rect);
  extentRow = std::max(extentRow, rect.bottom);
  extentColumn = std::max(extentColumn, rect.right);
  return kStatusOK;
}

PWStatus FakeSheet::ClearRange(int16_t, const CellRect& r, int16_t) {
  for (auto it = cells.begin(); it != cells.end();) {
    const auto [row, column] = it->first;
    if (row >= r.top && row <= r.bottom && column >= r.left && column <= r.right)
      it = cells.erase(it);
    else
      ++it;
  }
  return clearFails ? kStatusOutOfMemory : kStatusOK;
}

namespace {
FakeDocument* gDocument = nullptr;

bool EntryOf(FakeSheet* s, uint16_t flags, SheetSummary* entry) {
  entry->id = s->id();
  entry->flags = flags;
  entry->dataLink = s->link();
  return true;
}
}  // namespace

FakeDocument::FakeDocument(std::vector<FakeSheet*> sheets_) : sheets(std::move(sheets_)) {
  gDocument = this;
  services_.findSheet = [](int16_t id, SheetSummary* entry) {
    for (FakeSheet* s : gDocument->sheets)
      if (s->id() == id) return EntryOf(s, s == gDocument->sheets.front() ? gDocument->frontFlags : 0, entry);
    return false;
  };
  services_.getFrontSheet = [](SheetSummary* entry) {
    return !gDocument->sheets.empty() &&
           EntryOf(gDocument->sheets.front(), gDocument->frontFlags, entry);
  };
  services_.setFrontSheetFlags = [](uint16_t flags) { gDocument->frontFlags = flags; };
  services_.setDocDirty = [](bool dirty) { gDocument->dirty = dirty; };
  services_.clearToolTracking = [] { ++gDocument->toolTrackingCleared; };
  services_.regenerateChangedCharts = [](int32_t arg) { gDocument->regenerations.push_back(arg); };
  SetDocumentSheetServices(&services_);
}

FakeDocument::~FakeDocument() {
  SetDocumentSheetServices(nullptr);
  gDocument = nullptr;
}

Handle FakeSheet::GetColumnFormula(int16_t, int32_t column) {
  auto it = formulas.find(column);
  if (it == formulas.end()) return nullptr;
  Handle h = pwml_NewHandle(int32_t(it->second.size()));
  if (h && !it->second.empty()) std::memcpy(*h, it->second.data(), it->second.size());
  return h;
}

PWStatus FakeSheet::SetColumnFormula(int16_t, int32_t column, Handle formula) {
  if (!formula) {
    formulas.erase(column);
    return kStatusOK;
  }
  formulas[column] = std::string(*formula, size_t(pwml_GetHandleSize(formula)));
  pwml_DisposeHandle(formula);
  return kStatusOK;
}

}  // namespace pwfake
