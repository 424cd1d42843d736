#include "platform/registry/registry.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace pwregistry {
namespace {

struct Entry {
  Kind kind = Kind::None;
  bool used = false;
  void* object = nullptr;
};

// Ids step by 4, so an id's slot is its value over 4, in pages of slots. A page all of whose ids
// have been given out and let go again is freed: a long run that makes and deletes an object at
// every point keeps only the pages of the ids still alive.
constexpr uint32_t kPageBits = 10;
constexpr uint32_t kPageSlots = 1u << kPageBits;

struct Page {
  Entry slots[kPageSlots];
  uint32_t live = 0;
};

struct Tables {
  std::vector<std::unique_ptr<Page>> pages;
  uint32_t nextId = 0x100;
  std::unordered_map<Procedure, uint32_t> procIds;
  std::vector<Procedure> procs;  // index = id - 1
};

// Never destroyed: stock objects and other process-lifetime entries stay reachable, and static
// destructors elsewhere may still unregister what they own. A plain pointer, made on first use:
// every handle lookup of the drawing code passes here.
Tables* gTables = nullptr;
inline Tables& T() {
  if (__builtin_expect(!gTables, 0)) gTables = new Tables;
  return *gTables;
}

bool Reserved(uint32_t id) { return id <= 1 || id == 0xFFFFFFFFu || id == 0xCCCCCCCCu; }

// The live entry of id, else null.
inline Entry* Find(Tables& t, uint32_t id) {
  if (id & 3u) return nullptr;
  const uint32_t slot = id >> 2;
  const uint32_t page = slot >> kPageBits;
  if (page >= t.pages.size() || !t.pages[page]) return nullptr;
  Entry& e = t.pages[page]->slots[slot & (kPageSlots - 1)];
  return e.used ? &e : nullptr;
}

// True once every id of the page has been given out; ids wrap only after four thousand million.
bool PagePassed(const Tables& t, uint32_t page) {
  return (uint64_t(page) + 1) * kPageSlots * 4 <= uint64_t(t.nextId);
}

}  // namespace

uint32_t Register(Kind kind, void* object) {
  auto& t = T();
  uint32_t id;
  do {
    id = t.nextId;
    t.nextId += 4;  // keeps ids apart from small integers a caller might confuse them with
  } while (Reserved(id));
  const uint32_t slot = id >> 2;
  const uint32_t page = slot >> kPageBits;
  if (page >= t.pages.size()) t.pages.resize(size_t(page) + 1);
  if (!t.pages[page]) t.pages[page] = std::make_unique<Page>();
  Entry& e = t.pages[page]->slots[slot & (kPageSlots - 1)];
  if (!e.used) ++t.pages[page]->live;
  e = Entry{kind, true, object};
  return id;
}

void* Lookup(uint32_t id, Kind kind) {
  const Entry* e = Find(T(), id);
  if (!e || e->kind != kind) return nullptr;
  return e->object;
}

Kind KindOf(uint32_t id) {
  const Entry* e = Find(T(), id);
  return e ? e->kind : Kind::None;
}

bool Unregister(uint32_t id) {
  auto& t = T();
  Entry* e = Find(t, id);
  if (!e) return false;
  *e = Entry{};
  const uint32_t page = (id >> 2) >> kPageBits;
  if (--t.pages[page]->live == 0 && PagePassed(t, page)) t.pages[page].reset();
  return true;
}

uint32_t LiveCount(Kind kind) {
  uint32_t n = 0;
  for (const auto& page : T().pages) {
    if (!page || !page->live) continue;
    for (const Entry& e : page->slots)
      if (e.used && (kind == Kind::None || e.kind == kind)) ++n;
  }
  return n;
}

uint32_t ProcedureId(Procedure proc) {
  if (!proc) return 0;
  auto& t = T();
  auto it = t.procIds.find(proc);
  if (it != t.procIds.end()) return it->second;
  t.procs.push_back(proc);
  uint32_t id = uint32_t(t.procs.size());
  t.procIds[proc] = id;
  return id;
}

Procedure ProcedureById(uint32_t id) {
  auto& t = T();
  if (id == 0 || id > t.procs.size()) return nullptr;
  return t.procs[id - 1];
}

}  // namespace pwregistry
