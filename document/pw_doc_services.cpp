// The small services the document gives its views, the data sheet and the frames: item numbers
// and records, the page setup rectangles, custom colour names and the grid's part of the data
// sheet archive.
#include <cstring>

#include "document/pw_doc.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/mfc/archive.h"

namespace {

constexpr int32_t kColorTableHeader = 2;
constexpr int32_t kColorKindWord = 14;

// Points to thousandths of an inch, truncated toward zero.
LONG Thousandths(double points) { return LONG(points * (1000.0 / 72.0)); }

const DocRecord* RecordOf(Handle record) {
  return record && *record && pwml_GetHandleSize(record) >= kDocRecordHeaderSize ? DocRecordOf(record) : nullptr;
}

}  // namespace

// ---- Item numbers ----

int16_t CPWDoc::GetNextItemId() {
  if (nextItemNumber >= 1 && nextItemNumber <= kLastCountedItemNumber) return ++nextItemNumber;
  // The counter is spent: a gap in the numbers, the counter left as it is.
  int32_t prev = 1;
  for (const auto& [number, item] : pageItems) {
    (void)item;
    if (prev + 1 < number && !pageItems.count(int16_t(prev + 1))) return int16_t(prev + 1);
    prev = number;
  }
  // No number is free: the drawing windows store it as "no item".
  return 0;
}

BOOL CPWDoc::FindItemByNumber(int16_t number, CPWCntrItem** out) {
  CPWCntrItem* item = FindPageItem(number);
  if (out) *out = item;
  return item != nullptr;
}

BOOL CPWDoc::GetItemRecord(int16_t number, uint8_t out[kOleObjItemSize]) {
  CPWCntrItem* item = FindPageItem(number);
  if (!item) return FALSE;
  item->GetRecord(out);
  return TRUE;
}

// ---- Page setup ----

void CPWDoc::GetPaperRect(RECT& out) {
  out = RECT{0, 0, 0, 0};
  const DocRecord* d = RecordOf(GetDocRecord());
  if (!d) return;
  const PageSettings& p = d->pageSettings;
  LONG width = Thousandths(p.shortSide), height = Thousandths(p.longSide);
  if (p.landscape) std::swap(width, height);
  out = RECT{0, 0, width, height};
}

// The record keeps the left and top margins and the printable right and bottom edges: the right
// and bottom margins are the paper beyond those edges.
void CPWDoc::GetMarginsRect(RECT& out) {
  out = RECT{0, 0, 0, 0};
  const DocRecord* d = RecordOf(GetDocRecord());
  if (!d) return;
  const PageSettings& p = d->pageSettings;
  const double width = p.shortSide, height = p.longSide;
  const double rightMargin = width - p.edges[2], bottomMargin = height - p.edges[3];
  out.left = Thousandths(p.edges[0]);
  out.top = Thousandths(p.edges[1]);
  out.right = Thousandths(width - (rightMargin + 1));
  out.bottom = Thousandths(height - (bottomMargin + 1));
  if (p.landscape) {
    std::swap(out.left, out.top);
    std::swap(out.right, out.bottom);
  }
}

// ---- Colours ----

BOOL CPWDoc::GetCustomColorName(int index, QString& name) {
  if (index < 0 || index >= kMinColorCount || !docBridge) return FALSE;
  const DocRecord* d = RecordOf(GetDocRecord());
  if (!d) return FALSE;
  Handle table = pwbytes::FromSlot<char*>(d->colorTable);
  const int32_t entry = kColorTableHeader + index * kDocColorEntrySize;
  if (!table || !*table || pwml_GetHandleSize(table) < entry + kDocColorEntrySize) return FALSE;
  if (pwbytes::GetU16LE(*table + entry + kColorKindWord) != kCustomRGBColorFlag) {
    name.clear();
    return FALSE;
  }
  if (index < kFixedColorCount) return FALSE;
  Handle names = pwbytes::FromSlot<char*>(d->customNames);
  const int32_t at = (index - kFixedColorCount) * kCustomNameSize;
  if (!names || !*names || pwml_GetHandleSize(names) < at + kCustomNameSize) return FALSE;
  const char* text = *names + at;
  name = pwcodepage::ToUnicode(932, QByteArrayView(text, qsizetype(strnlen(text, kCustomNameSize))));
  return TRUE;
}

// ---- The data sheet archive ----

int CPWDoc::SerializeCurrentSheet(CArchive& ar) {
  PWDocGridWindow* grid = GetGridCtl();
  if (!grid || !grid->IsLiveWindow()) return 0;
  PWDataMgrGrid* sheets = grid->DataMgrGrid();
  if (ar.IsStoring()) {
    ar << int32_t(sheets ? sheets->GetCurrentSheetIndex() : 0);
    return 1;
  }
  int32_t current = 0;
  ar >> current;
  grid->SelectSheet(current, false);
  return 1;
}

int CPWDoc::SerializeViewCount(CArchive& ar, int sheet) {
  if (ar.IsStoring()) {
    ar << int32_t(GetViewCount());
  } else {
    int32_t views = 0;
    ar >> views;
    if (views != GetViewCount())
      throw CArchiveException(CArchiveException::endOfFile,
                              ar.GetFile() ? ar.GetFile()->GetFilePath() : QString());
  }
  PWDocGridWindow* grid = GetGridCtl();
  if (!grid || !grid->IsLiveWindow() || !grid->DataMgrGrid()) return 0;
  return grid->DataMgrGrid()->SerializeSheet(ar, sheet);
}

void CPWDoc::NoteChangedColumns(int16_t sheet, int16_t first, int16_t last) {
  if (docBridge) docBridge->NoteChangedColumns(sheet, first, last);
}
