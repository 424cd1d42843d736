#include "platform/registry/registry.h"

#include <unordered_map>
#include <vector>

namespace pwregistry {
namespace {

struct Entry {
  Kind kind;
  void* object;
};

struct Tables {
  std::unordered_map<uint32_t, Entry> objects;
  uint32_t nextId = 0x100;
  std::unordered_map<Procedure, uint32_t> procIds;
  std::vector<Procedure> procs;  // index = id - 1
};

// Never destroyed: stock objects and other process-lifetime entries stay reachable, and static
// destructors elsewhere may still unregister what they own.
Tables& T() {
  static Tables* tables = new Tables;
  return *tables;
}

bool Reserved(uint32_t id) { return id <= 1 || id == 0xFFFFFFFFu || id == 0xCCCCCCCCu; }

}  // namespace

uint32_t Register(Kind kind, void* object) {
  auto& t = T();
  uint32_t id;
  do {
    id = t.nextId;
    t.nextId += 4;  // keeps ids apart from small integers a caller might confuse them with
  } while (Reserved(id));
  t.objects[id] = Entry{kind, object};
  return id;
}

void* Lookup(uint32_t id, Kind kind) {
  auto& t = T();
  auto it = t.objects.find(id);
  if (it == t.objects.end() || it->second.kind != kind) return nullptr;
  return it->second.object;
}

Kind KindOf(uint32_t id) {
  auto& t = T();
  auto it = t.objects.find(id);
  return it == t.objects.end() ? Kind::None : it->second.kind;
}

bool Unregister(uint32_t id) { return T().objects.erase(id) != 0; }

uint32_t LiveCount(Kind kind) {
  uint32_t n = 0;
  for (const auto& [id, e] : T().objects)
    if (kind == Kind::None || e.kind == kind) ++n;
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
