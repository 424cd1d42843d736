/*
 * Finds a resource's bytes, first through the process-wide hook and then among the files compiled
 * into the program.
 */
#include "platform/resources/resources.h"

#include <QFile>

namespace pwresources {
namespace {
ResourceHook gHook;

bool IsPlainTypeName(const QString& typeName) {
  // The name becomes a path component, so separators and dots are never accepted.
  if (typeName.isEmpty()) return false;
  for (QChar ch : typeName)
    if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'#' || ch == u' ')) return false;
  return true;
}
}  // namespace

std::optional<QByteArray> LoadResourceBytes(const QString& typeName, int32_t number) {
  // A hook that answers nothing falls through to the compiled file. It is asked before the name
  // and number are checked, so it can answer ones that the path lookup refuses.
  if (gHook) {
    if (auto bytes = gHook(typeName, number)) return bytes;
  }
  if (!IsPlainTypeName(typeName) || number < 0) return std::nullopt;
  QFile file(QStringLiteral(":/%1/%2").arg(typeName).arg(number));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

void SetResourceHook(ResourceHook hook) { gHook = std::move(hook); }
bool ResourceHookInstalled() { return bool(gHook); }

}  // namespace pwresources
