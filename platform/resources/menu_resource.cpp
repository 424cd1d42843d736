#include "platform/resources/menu_resource.h"

#include <QList>

#include "platform/resources/resources.h"

namespace pwresources {
namespace {

// The entry's text: "\t" (two characters) becomes the TAB before the accelerator.
QString EntryText(const QByteArray& field) {
  QString text = QString::fromUtf8(field);
  text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
  return text;
}

bool ParseId(const QByteArray& field, UINT* out) {
  if (field.isEmpty() || field.size() > 5) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  const uint32_t value = field.toUInt();
  if (value == 0 || value > 0xFFFF) return false;
  *out = UINT(value);
  return true;
}

}  // namespace

std::optional<std::vector<MenuResourceItem>> ParseMenuResource(const QByteArray& text) {
  std::vector<MenuResourceItem> top;
  // The open popups, outermost first: where an entry of each depth goes.
  std::vector<std::vector<MenuResourceItem>*> levels{&top};
  for (QByteArray line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray content = line.trimmed();
    if (content.isEmpty() || content.startsWith('#')) continue;
    int spaces = 0;
    while (spaces < line.size() && line[spaces] == ' ') ++spaces;
    if (spaces % 2 != 0 || line[spaces] == '\t') return std::nullopt;
    const size_t depth = size_t(spaces / 2);
    // An entry may close popups but never skip a level; an entry under an item or separator
    // finds no open popup at its depth.
    if (depth >= levels.size()) return std::nullopt;
    levels.resize(depth + 1);

    const QList<QByteArray> fields = line.mid(spaces).split('\t');
    MenuResourceItem entry;
    if (fields[0] == "separator" && fields.size() == 1) {
      entry.kind = MenuResourceItem::Separator;
    } else if (fields[0] == "popup" && fields.size() == 2) {
      entry.kind = MenuResourceItem::Popup;
      entry.text = EntryText(fields[1]);
    } else if (fields[0] == "item" && fields.size() == 3) {
      entry.kind = MenuResourceItem::Item;
      if (!ParseId(fields[1], &entry.id)) return std::nullopt;
      entry.text = EntryText(fields[2]);
    } else {
      return std::nullopt;
    }
    std::vector<MenuResourceItem>* into = levels[depth];
    into->push_back(std::move(entry));
    if (into->back().kind == MenuResourceItem::Popup) levels.push_back(&into->back().children);
  }
  return top;
}

std::optional<std::vector<MenuResourceItem>> LoadMenuResource(int32_t id) {
  const std::optional<QByteArray> bytes = LoadResourceBytes(QStringLiteral("MENU"), id);
  if (!bytes) return std::nullopt;
  return ParseMenuResource(*bytes);
}

}  // namespace pwresources
