#pragma once
// Menu resources: UTF-8 text "MENU/<id>", one entry per line, two leading spaces per nesting
// level, fields separated by one TAB: "popup<TAB>text" (its entries follow one level deeper),
// "item<TAB>id<TAB>text", "separator". In a text '&' marks the mnemonic and the two characters
// "\t" become the TAB before the accelerator text. Blank lines and '#' lines are skipped.
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/win32/types.h"

namespace pwresources {

struct MenuResourceItem {
  enum Kind { Item, Popup, Separator } kind = Item;
  UINT id = 0;
  QString text;  // a real TAB before the accelerator text
  std::vector<MenuResourceItem> children;
};

// The top-level entries; nothing when the resource is missing or a line is malformed (an
// unknown kind, a wrong field count, an id that is not a number from 1 to 65535, an odd indent,
// an entry more than one level below its popup or below an item or separator).
std::optional<std::vector<MenuResourceItem>> LoadMenuResource(int32_t id);
std::optional<std::vector<MenuResourceItem>> ParseMenuResource(const QByteArray& text);

}  // namespace pwresources
