/*
 * Routes engine requests through four replaceable function pointers and marks a chart as needing
 * an update directly in the document's settings store. Each pointer starts null, so its forwarding
 * call does nothing until a setter installs a handler, and passing null to the setter turns it off
 * again. The pointers are shared by the whole program, not held per document.
 */
#include "objects/canvas_engine_services.h"

#include <vector>

#include "core/bridges.h"
#include "core/keyed_store.h"
#include "model/canvas.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {
LayoutPlaceholderOpener gPlaceholderOpener = nullptr;
}
void OpenLayoutPlaceholder(GrafPtr port, int16_t objectIndex) {
  if (gPlaceholderOpener) gPlaceholderOpener(port, objectIndex);
}
void SetLayoutPlaceholderOpener(LayoutPlaceholderOpener opener) { gPlaceholderOpener = opener; }
bool LayoutPlaceholderOpenerInstalled() { return gPlaceholderOpener != nullptr; }
bool CanPictureFillElement(GrafPtr) { return false; }
int32_t EditElementPictureFill(GrafPtr) { return 0; }
int32_t ApplyElementPictureFill(GrafPtr, Handle, int16_t) { return 0; }
namespace {
ChartInfoRebuilder gChartInfoRebuilder = nullptr;
}
void SetChartInfoRebuilder(ChartInfoRebuilder rebuilder) { gChartInfoRebuilder = rebuilder; }
bool ChartInfoRebuilderInstalled() { return gChartInfoRebuilder != nullptr; }
void RebuildChartInfos(Handle doc) {
  if (gChartInfoRebuilder) gChartInfoRebuilder(doc);
}
namespace {
OldDocumentUpgrader gOldDocumentUpgrader = nullptr;
}
// Unlike the other setters, hands back the previous handler, which may be null, so a caller can
// swap one in temporarily and restore the old one.
OldDocumentUpgrader SetOldDocumentUpgrader(OldDocumentUpgrader upgrader) {
  const OldDocumentUpgrader old = gOldDocumentUpgrader;
  gOldDocumentUpgrader = upgrader;
  return old;
}
bool OldDocumentUpgraderInstalled() { return gOldDocumentUpgrader != nullptr; }
void UpgradeDocumentAfterRead(GrafPtr port) {
  if (gOldDocumentUpgrader) gOldDocumentUpgrader(port);
}
namespace {
LegacyChartKindConverter gLegacyChartKindConverter = nullptr;
}
void SetLegacyChartKindConverter(LegacyChartKindConverter converter) { gLegacyChartKindConverter = converter; }
bool LegacyChartKindConverterInstalled() { return gLegacyChartKindConverter != nullptr; }
void ConvertChartsAfterRead() {
  if (gLegacyChartKindConverter) gLegacyChartKindConverter();
}
// Bit 0 of the flags word (offset 2) of record 1 of the chart's data block.
int16_t SetChartNeedsUpdate(int16_t chartId) {
  Handle settings = GetDocSettingsStore();
  // The chart's block is keyed by the negated id: chart 7 is looked up as -7.
  const int32_t block = settings ? KeyedStoreFind(settings, 0, int16_t(-chartId)) : 0;
  const int32_t size = block ? KeyedStoreSize(settings, block, 1) : 0;
  // A missing store or block also ends up here as size 0; four bytes are needed to reach the word
  // at offset 2.
  if (size < 4) return 0;
  std::vector<uint8_t> record(static_cast<size_t>(size));
  if (KeyedStoreGet(settings, block, 1, record.data(), size) != kStatusOK) return 0;
  // The OR keeps the other flags, so 0x0004 becomes 0x0005, and a repeated call changes nothing.
  pwbytes::PutU16LE(record.data() + 2, uint16_t(pwbytes::GetU16LE(record.data() + 2) | 1u));
  return KeyedStorePut(settings, block, 1, record.data(), size) == kStatusOK ? 1 : 0;
}
void ClearCachedPrinterValues() {}
