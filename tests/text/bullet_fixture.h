#pragma once
// Bullet texts for the tests: a record put in level mode with one paragraph entry per level given,
// on the default levels (or given ones), laid out again.
#include <cstring>
#include <vector>

#include "text/styled/bullet_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"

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

}  // namespace bullettest
