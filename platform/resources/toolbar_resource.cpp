/*
 * Parses tool bar text in two stages: the first line that counts must be the image size, and each
 * later one is a command id. One bad line rejects the whole resource.
 */
#include "platform/resources/toolbar_resource.h"

#include <QList>

#include "platform/resources/resources.h"

namespace pwresources {
namespace {

bool ParseNumber(const QByteArray& field, uint32_t max, uint32_t* out) {
  if (field.isEmpty()) return false;
  // Checking the digits first refuses signs and inner blanks, such as "+5".
  for (char c : field)
    if (c < '0' || c > '9') return false;
  bool ok = false;
  const qulonglong value = field.toULongLong(&ok);
  // The limit is tested on the 64-bit value, before narrowing could turn 4294967297 into 1.
  if (!ok || value > max) return false;
  *out = uint32_t(value);
  return true;
}

}  // namespace

std::optional<ToolBarResource> ParseToolBarResource(const QByteArray& text) {
  ToolBarResource bar;
  bool haveSize = false;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (!haveSize) {
      // Runs of blanks and tabs count as one separator, so "16   15" has two fields.
      const QList<QByteArray> fields = line.simplified().split(' ');
      uint32_t w = 0, h = 0;
      if (fields.size() != 2 || !ParseNumber(fields[0], 4096, &w) ||
          !ParseNumber(fields[1], 4096, &h) || w == 0 || h == 0)
        return std::nullopt;
      bar.imageWidth = int(w);
      bar.imageHeight = int(h);
      haveSize = true;
      continue;
    }
    uint32_t id = 0;
    if (!ParseNumber(line, 0xFFFF, &id)) return std::nullopt;
    bar.items.push_back(UINT(id));
  }
  // Text with no size line is malformed, but a size without any ids gives an empty bar.
  if (!haveSize) return std::nullopt;
  return bar;
}

std::optional<ToolBarResource> LoadToolBarResource(int32_t id) {
  const std::optional<QByteArray> bytes = LoadResourceBytes(QStringLiteral("TOOLBAR"), id);
  if (!bytes) return std::nullopt;
  return ParseToolBarResource(*bytes);
}

}  // namespace pwresources
