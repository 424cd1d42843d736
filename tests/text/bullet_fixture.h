#pragma once
// Bullet texts for the tests: a record put in level mode with one paragraph entry per level given,
// on the default levels (or given ones), laid out again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/attribute_blocks.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"
#include "toolbox/fonts.h"

namespace bullettest {

inline void PutLevels(Handle record, const std::vector<int16_t>& paragraphs, const ParagraphLevels* given = nullptr) {
  ParagraphLevels levels;
  if (given) levels = *given;
  else InitParagraphLevels(&levels, nullptr);
  levels.paragraphCount = uint8_t(paragraphs.size());
  Handle formats = SlotHandle(RecordOf(record)->formats);
  const int32_t entries = kParagraphLevelsAt + int32_t(offsetof(ParagraphLevels, first));
  pwml_SetHandleSize(formats, entries + 16 * int32_t(paragraphs.size()));
  auto* header = reinterpret_cast<TextFormatHeader*>(*formats);
  header->tabCount = 0;
  header->leftIndent = levels.levels[0].firstLineIndent;
  std::memcpy(*formats + kParagraphLevelsAt, &levels, offsetof(ParagraphLevels, first));
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    ParagraphEntry e{};
    e.level = paragraphs[p];
    std::memcpy(e.bullet, &levels.levels[paragraphs[p]], sizeof e.bullet);
    std::memcpy(*formats + entries + 16 * int32_t(p), &e, sizeof e);
  }
  RecordOf(record)->flags = uint16_t((RecordOf(record)->flags | kStyledLevelMode) & ~kStyledRichText);
  UpdateStyledText(record, nullptr);
}

inline ParagraphLevels LevelsOf(Handle record) {
  ParagraphLevels levels{};
  std::memcpy(&levels, *SlotHandle(RecordOf(record)->formats) + kParagraphLevelsAt, sizeof levels);
  return levels;
}

// The level of every paragraph entry.
inline std::vector<int16_t> EntryLevels(Handle record) {
  Handle formats = SlotHandle(RecordOf(record)->formats);
  std::vector<int16_t> out;
  const int32_t count = uint8_t((*formats)[kParagraphLevelsAt]);
  for (int32_t p = 0; p < count; ++p) out.push_back(ParagraphLevelAt(formats, p));
  return out;
}

// A bullet text object of the paragraphs (separated by returns) at the levels, in the run's style,
// put in the port's list over the box as a document holds one: its stored text in the object's
// own frame, its attributes the given ones (no fill and no frame when none are given). The list
// index, -1 when it could not be made.
inline int16_t PlaceBulletText(GrafPtr port, Handle list, const LRect& box, const StyleRun& run,
                               const char* text, const std::vector<int16_t>& levels,
                               const void* attributes = nullptr, size_t attributeBytes = 0) {
  const LRect frame{0, 0, box.bottom - box.top, box.right - box.left};
  const LRect rects[2] = {frame, frame};
  Handle record = NewStyledText(port, rects, &run, nullptr);
  if (!record) return -1;
  RecordOf(record)->flags |= kStyledNoDraw;
  SetStyledText(record, text, int32_t(std::strlen(text)));
  PutLevels(record, levels);
  RecordOf(record)->flags &= uint16_t(~kStyledNoDraw);
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!flat) return -1;
  const int16_t index = SetObjectKindAndProc(port, list, int16_t(kKindBulletText), ObjectProcId(BulletTextObjectProc));
  if (index < 0) return -1;
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->bounds = r->geometry = box;
  if (attributes) std::memcpy(r->attributes, attributes, std::min(attributeBytes, sizeof r->attributes));
  else r->attributes[0] = r->attributes[1] = 1;
  r->data = pwbytes::ToSlot(flat);
  return index;
}

// A bullet text in bold Arial of the size, its paragraphs set left, placed as PlaceBulletText
// places one with those attributes.
inline int16_t PlaceBoldArialBulletText(GrafPtr port, Handle list, const LRect& box, int8_t size, const char* text,
                                        const std::vector<int16_t>& levels) {
  StyleRun run = DefaultStyleRun();
  run.font = kArialFontNumber;
  run.size = size;
  run.face = 1;
  TextStyle style{};
  style.font = kArialFontNumber;
  style.size = size;
  style.face = 1;
  style.align = 1;
  return PlaceBulletText(port, list, box, run, text, levels, &style, sizeof style);
}

}  // namespace bullettest
