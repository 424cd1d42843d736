#pragma once
// The program's string tables: UTF-8 files ":/strings/<subsystem>.tsv", one "id<TAB>text" line
// each; in a text "\n", "\t" and "\\" stand for a line break, a tab and a backslash. Ids that
// no table holds are absent.
#include <cstdint>
#include <functional>
#include <optional>

#include <QList>
#include <QString>

namespace pwresources {

std::optional<QString> LoadStringResource(int32_t id);

// Tests answer strings of their own: the hook is asked first. Nil restores the tables.
using StringHook = std::function<std::optional<QString>(int32_t id)>;
void SetStringHook(StringHook hook);
bool StringHookInstalled();  // false while the least form stands
// Tests make strings absent: the ids given are found nowhere, hook and tables alike. An empty
// list restores them.
void SetAbsentStrings(const QList<int32_t>& ids);

}  // namespace pwresources
