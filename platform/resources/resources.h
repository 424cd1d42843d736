#pragma once
// The program's own resources: data files compiled in under ":/<type name>/<number>".
#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

namespace pwresources {

// The bytes of resource (type name, number); nothing when the program holds no such resource.
std::optional<QByteArray> LoadResourceBytes(const QString& typeName, int32_t number);

// Tests answer resources of their own: the hook is asked first, and a resource it answers
// replaces the compiled one. Nil restores the compiled resources.
using ResourceHook = std::function<std::optional<QByteArray>(const QString& typeName, int32_t number)>;
void SetResourceHook(ResourceHook hook);
bool ResourceHookInstalled();  // false while the least form stands

}  // namespace pwresources
