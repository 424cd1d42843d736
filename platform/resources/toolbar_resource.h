#pragma once
// Tool bar resources: UTF-8 text "TOOLBAR/<id>". Blank lines and lines starting with '#' are
// skipped; the first other line is "<imageWidth> <imageHeight>", then one decimal command id per
// line, 0 for a separator. The n-th button that is not a separator shows image n of the bar's
// own bitmap "BITMAP/<id>".
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>

#include "platform/win32/types.h"

namespace pwresources {

struct ToolBarResource {
  int imageWidth = 0, imageHeight = 0;
  std::vector<UINT> items;  // 0 = separator
};

// Nothing when the resource is missing or any line is malformed (a size that is not two
// positive numbers, an id that is not a number from 0 to 65535).
std::optional<ToolBarResource> LoadToolBarResource(int32_t id);
// The same rules over text already in hand.
std::optional<ToolBarResource> ParseToolBarResource(const QByteArray& text);

}  // namespace pwresources
