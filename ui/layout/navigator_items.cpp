/*
 * Keeps the registry that gives each navigator item a number, so that window messages can carry an
 * id in place of a pointer. GetNavItemId looks for a record that agrees with the given document,
 * view, page and change record, and makes one through GetNavItemData when none does. The table
 * owns its records, so removing, pruning or clearing ends the life of pointers handed out before.
 */
#include "ui/layout/navigator_items.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/mfc/document.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/layout/dn_tree_base.h"

namespace {

constexpr int kNodeCreateError = 3468;  // "... : %s"
constexpr int kGeneralMemoryError = 3448;

struct RecordDeleter {
  void operator()(DNItemDataStruct* record) const {
    // A record owns its copy of the change record; its document, owner and page are only referred
    // to and are not deleted.
    delete record->event;
    delete record;
  }
};
using RecordPtr = std::unique_ptr<DNItemDataStruct, RecordDeleter>;

// Walked in ascending id order, so the first record that agrees is always the same one.
std::map<uint32_t, RecordPtr>& Table() {
  static std::map<uint32_t, RecordPtr> table;
  return table;
}

void ReportCopyFailure(const char* what) {
  QString detail = what && *what ? QString::fromUtf8(what) : QString();
  if (detail.isEmpty()) detail = pwresources::LoadStringResource(kGeneralMemoryError).value_or(QString());
  // If the message resource is missing, the bare "%s" leaves the detail as the whole text.
  QString text = pwresources::LoadStringResource(kNodeCreateError).value_or(QStringLiteral("%s"));
  text.replace(QStringLiteral("%s"), detail);
  pwui::MessageBox(0, text, QString(), MB_OK);
}

// A zero-filled copy of the change record; null after the failure was reported.
ChartEventRecord* CopyOf(const uint8_t* record, ChartEventRecord* into) {
  ChartEventRecord* copy = into;
  if (!copy) {
    try {
      copy = new ChartEventRecord{};
    } catch (const std::bad_alloc& e) {
      ReportCopyFailure(e.what());
      return nullptr;
    }
  }
  std::memcpy(copy, record, sizeof(ChartEventRecord));
  return copy;
}

ChartEventRecord Read(const uint8_t* record) {
  ChartEventRecord r;
  // The bytes are copied out because the caller's buffer need not be aligned for the structure.
  std::memcpy(&r, record, sizeof r);
  return r;
}

bool SameChart(const ChartEventRecord& a, const ChartEventRecord& b, bool withCanvas) {
  return a.value1 == b.value1 && a.value2 == b.value2 && a.chartRef == b.chartRef && a.chartId == b.chartId &&
         (!withCanvas || a.canvasId == b.canvasId);
}

bool Agrees(const DNItemDataStruct& r, int kind, CDocument* doc, CView* view, const void* bag,
            const uint8_t* record, int value) {
  const bool document = r.document == doc;
  // The owner agrees only when one is given.
  const bool owner = view && r.owner == static_cast<CWnd*>(view);
  const bool page = !bag || r.page == bag;
  switch (kind) {
    case kNavItemDocument:
      return document;
    case 3: case 4: case 5: case 6: case 12: case 13: case 14: case 17: case 18:
      return document && owner;
    case kNavItemCanvas:
    case 8:
      return document && owner && page;
    case kNavItemChartComment:
      return doc && document && owner && page && record && r.event && SameChart(Read(record), *r.event, false);
    case kNavItemChart:
      // Without a change record only a chart that has none itself agrees. With one, the canvas
      // must match too, unlike for a comment, and a code of 0 matches nothing.
      if (!(doc && document && owner && page)) return false;
      if (!record) return !r.event;
      return r.event && Read(record).code != 0 && SameChart(Read(record), *r.event, true);
    case kNavItemDataSheet:
      return doc && document && owner && value != 0 && r.value == value;
    case kNavItemBackground:
    case kNavItemLayout:
      return document && owner && r.value == value;
    default:
      return false;
  }
}

}  // namespace

int32_t NewNavItemId() {
  auto& table = Table();
  if (table.size() >= kMaxNavItemId) return 0;
  static uint32_t last = 0;
  for (uint32_t tries = 0; tries < kMaxNavItemId; ++tries) {
    // Numbers run from 1 to the maximum and start over, 0 being kept for "none": after 5 comes 6,
    // after the maximum comes 1. Going on from the last number delays the reuse of a freed one.
    last = last % kMaxNavItemId + 1;
    if (!table.count(last)) return int32_t(last);
  }
  return 0;
}

DNItemDataStruct* GetNavItemData(int32_t* id) {
  if (!id) return nullptr;
  auto& table = Table();
  // Zero asks for a new record and receives its number; an unknown number other than 0 only gives
  // null.
  if (*id == 0) {
    const int32_t made = NewNavItemId();
    if (!made) return nullptr;
    RecordPtr record(new DNItemDataStruct);
    record->id = uint32_t(made);
    *id = made;
    return table.emplace(uint32_t(made), std::move(record)).first->second.get();
  }
  const auto it = table.find(uint32_t(*id));
  return it == table.end() ? nullptr : it->second.get();
}

int32_t GetNavItemId(int kind, CDocument* doc, CView* view, const void* bag, const uint8_t* record,
                     int flags) {
  for (auto& [id, r] : Table()) {
    if (r->kind != kind || !Agrees(*r, kind, doc, view, bag, record, flags)) continue;
    if (kind == kNavItemDataSheet) {
      // A sheet keeps the first page and the first change record it is given. Charts and comments
      // below have theirs overwritten by the latest.
      if (!r->page && bag) r->page = bag;
      if (r->event || !record) return int32_t(id);
      r->event = CopyOf(record, nullptr);
      return r->event ? int32_t(id) : 0;
    }
    if (kind == kNavItemChartComment || kind == kNavItemChart) {
      if (!record) return int32_t(id);
      ChartEventRecord* copy = CopyOf(record, r->event);
      if (!copy) return 0;
      r->event = copy;
    }
    return int32_t(id);
  }
  int32_t id = 0;
  DNItemDataStruct* made = GetNavItemData(&id);
  if (!made) return 0;
  made->kind = uint8_t(kind);
  made->document = doc;
  made->owner = view;
  made->page = bag;
  made->value = flags;
  if (record) {
    made->event = CopyOf(record, nullptr);
    if (!made->event) return 0;
  }
  return id;
}

BOOL RemoveNavItem(int32_t id) { return Table().erase(uint32_t(id)) ? TRUE : FALSE; }

void PruneNavItems(DNTreeBase* first, DNTreeBase* second) {
  std::vector<uint32_t> unseen;
  for (const auto& [id, r] : Table()) {
    const bool shown = (first && first->FindItemByData(nullptr, int32_t(id))) ||
                       (second && second->FindItemByData(nullptr, int32_t(id)));
    if (!shown) unseen.push_back(id);
  }
  // Erasing inside the loop above would invalidate its iterator, so the ids are collected first. A
  // null tree shows nothing; with both null every record goes.
  for (uint32_t id : unseen) Table().erase(id);
}

void RemoveAllNavItems() { Table().clear(); }

int NavItemCount() { return int(Table().size()); }
