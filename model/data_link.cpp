#include "model/data_link.h"

#include "core/utilities.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"
#include "toolbox/memory.h"

namespace {

struct Linked {
  PWStatus status = kStatusOK;
  int16_t sheet = 0;
  PWDataBridge* bridge = nullptr;
};

Linked Resolve(Handle link) {
  Linked l;
  if (!IsValidHandle(link) || !*link || pwml_GetHandleSize(link) < 4) {
    l.status = kStatusNoDataBridge;
    return l;
  }
  const int32_t o = pwbytes::GetI32LE(*link);
  if (o < 4 || int64_t(o) + kDataLinkHeaderSize > pwml_GetHandleSize(link)) {
    l.status = kStatusNoDataBridge;
    return l;
  }
  const char* h = *link + o;
  if (pwbytes::GetI16LE(h) != kDataLinkKind) {
    l.status = kStatusCellBadKind;
    return l;
  }
  l.sheet = pwbytes::GetI16LE(h + 2);
  l.bridge = pwregistry::LookupAs<PWDataBridge>(pwbytes::GetU32LE(h + 4), pwregistry::Kind::Object);
  if (!l.bridge) l.status = kStatusNoDataBridge;
  return l;
}

}  // namespace

Handle NewDataLink(int16_t sheetNumber, uint32_t bridgeId) {
  Handle link = pwml_NewHandleClear(4 + kDataLinkHeaderSize);
  if (!link) return nullptr;
  pwbytes::PutU32LE(*link, 4);
  pwbytes::PutU16LE(*link + 4, uint16_t(kDataLinkKind));
  pwbytes::PutU16LE(*link + 6, uint16_t(sheetNumber));
  pwbytes::PutU32LE(*link + 8, bridgeId);
  return link;
}

PWStatus DataLinkGetUsedExtent(Handle link, int32_t* lastRow, int32_t* lastColumn) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  l.bridge->GetUsedExtent(l.sheet, lastRow, lastColumn);
  return kStatusOK;
}

PWStatus DataLinkGetMaxExtent(Handle link, int32_t* lastRow, int32_t* lastColumn) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  l.bridge->GetMaxExtent(l.sheet, lastRow, lastColumn);
  return kStatusOK;
}

PWStatus DataLinkGetCellText(Handle link, CellRecord* cell, int32_t row, int32_t column) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  return l.bridge->GetCellText(l.sheet, cell, row, column);
}

PWStatus DataLinkSetCellValue(Handle link, const CellRecord* cell, int32_t row, int32_t column) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  return l.bridge->SetCellValue(l.sheet, *cell, row, column);
}

PWStatus DataLinkGetRange(Handle link, uint16_t kindMask, CellRect* rect) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  return l.bridge->GetRange(l.sheet, kindMask, rect);
}

PWStatus DataLinkSetExtent(Handle link, const CellRect& rect) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  return l.bridge->SetExtent(l.sheet, rect);
}

PWStatus DataLinkClearRange(Handle link, int32_t topRow, int32_t bottomRow, int32_t leftColumn,
                            int32_t rightColumn, int16_t flag) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  return l.bridge->ClearRange(l.sheet, {topRow, leftColumn, bottomRow, rightColumn}, flag);
}

Handle DataLinkGetColumnFormula(Handle link, int32_t column) {
  const Linked l = Resolve(link);
  if (l.status) return nullptr;
  return l.bridge->GetColumnFormula(l.sheet, column);
}

PWStatus DataLinkSetColumnFormula(Handle link, int32_t column, Handle formula) {
  const Linked l = Resolve(link);
  if (l.status) return l.status;
  return l.bridge->SetColumnFormula(l.sheet, column, formula);
}
