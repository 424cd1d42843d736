/*
 * The bullet code's three questions each go to the installed routine if there is one and otherwise
 * to a fallback here. Only the level has a real fallback, StoredLevel, which decodes the bytes
 * itself by fixed offsets and so needs none of the bullet text's own types.
 */
#include "text/styled/bullet_levels_seam.h"

#include "core/utilities.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

// The stored paragraph levels after the 24-byte format header: the paragraph count, five
// 64-byte levels from byte 8, the paragraph entries (16 bytes, the level first) from byte 376.
constexpr int32_t kLevelsAt = 24;
constexpr int32_t kLevelFormats = 8, kLevelBytes = 64, kLevelCount = 5;
constexpr int32_t kEntries = 376, kEntryBytes = 16;
constexpr int32_t kBulletChar = 0, kBulletFont = 2, kBulletSize = 4, kBulletAttr = 5;
constexpr int32_t kLevelCharset = 8 + 30, kBulletIndent = 40;

BulletLevelRoutines gRoutines;

// Each read is preceded by a size check, and out is written only once all of them pass. Paragraph
// 2 has its entry at 24 + 376 + 2 * 16 = 432, so the handle must hold at least 448 bytes.
bool StoredLevel(Handle formats, int32_t paragraph, BulletLevel* out) {
  if (!IsValidHandle(formats) || !out || paragraph < 0) return false;
  const int32_t size = pwml_GetHandleSize(formats);
  if (size < kLevelsAt + kEntries) return false;
  const uint8_t* levels = reinterpret_cast<const uint8_t*>(*formats) + kLevelsAt;
  if (paragraph >= levels[0]) return false;
  const int64_t entry = int64_t(kLevelsAt) + kEntries + int64_t(paragraph) * kEntryBytes;
  if (entry + kEntryBytes > size) return false;
  // The entry only names a level; the bullet's values come from that level's 64-byte block, so a
  // number outside 0 to 4 must be refused before it is used as an index.
  const int16_t level = pwbytes::GetI16LE(levels + kEntries + paragraph * kEntryBytes);
  if (level < 0 || level >= kLevelCount) return false;
  const uint8_t* f = levels + kLevelFormats + level * kLevelBytes;
  out->level = level;
  out->bulletChar = pwbytes::GetI16LE(f + kBulletChar);
  out->bulletFont = pwbytes::GetI16LE(f + kBulletFont);
  out->bulletSize = f[kBulletSize];
  out->bulletAttr = f[kBulletAttr];
  out->charset = pwbytes::GetU16LE(f + kLevelCharset);
  out->bulletIndent = pwbytes::GetI32LE(f + kBulletIndent);
  return true;
}

}  // namespace

BulletLevelRoutines SetBulletLevelRoutines(const BulletLevelRoutines& routines) {
  // The old table is handed back so that a caller can put it in again later.
  const BulletLevelRoutines previous = gRoutines;
  gRoutines = routines;
  return previous;
}

bool ParagraphBulletLevel(Handle formats, int32_t paragraph, BulletLevel* out) {
  return gRoutines.level ? gRoutines.level(formats, paragraph, out) : StoredLevel(formats, paragraph, out);
}

Handle ParagraphLevelDrawing(Handle formats, int16_t level, GrafPtr port) {
  return gRoutines.drawing ? gRoutines.drawing(formats, level, port) : nullptr;
}

ObjectProc BulletSymbolProc() {
  if (gRoutines.symbolProc) return gRoutines.symbolProc;
  ObjectProc proc = nullptr;
  return ProcFromCode(int16_t(kKindSymbol), &proc) ? proc : nullptr;
}
