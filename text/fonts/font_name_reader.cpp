/*
 * Reads a font file's basic name strings directly from its table directory and name table, without
 * installing the font. Open clears the previous result, finds the table and stores the strings;
 * the file is closed again before it returns, while the strings stay until the next Open or Close.
 * File contents are read through ReadAt, which refuses ranges outside the file.
 */
#include "text/fonts/font_name_reader.h"

#include <QFile>

#include <vector>

#include "platform/codepage/codepage.h"

namespace {

// Font files store numbers with the high byte first, whatever the machine's own order.
uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// Gives -1 for ids outside 0 to 7; ReadNameTable relies on this to keep its one-byte mask and
// shifts in range.
int FontNameReader::SlotOfId(int nameId) {
  static constexpr int kSlots[8] = {kCopyright, kFamily,  kSubfamily,  kUnique,
                                    kFull,      kVersion, kPostScript, kTrademark};
  return nameId >= 0 && nameId < 8 ? kSlots[nameId] : -1;
}

QString FontNameReader::Name(int nameId) const {
  const int slot = SlotOfId(nameId);
  return slot < 0 ? QString() : names_[slot];
}

void FontNameReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  path_.clear();
  for (QString& name : names_) name.clear();
  found_ = 0;
  fileSize_ = 0;
}

bool FontNameReader::Open(const QString& path) {
  Close();
  path_ = path;
  const QByteArray local = QFile::encodeName(path);
  file_ = std::fopen(local.constData(), "rb");
  if (!file_) return false;
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long size = std::ftell(file_);
    // If the size cannot be found it stays 0, and every non-empty read is then refused.
    fileSize_ = size > 0 ? uint64_t(size) : 0;
  }
  return ReadFontFile();
}

bool FontNameReader::ReadAt(uint64_t offset, void* buffer, uint32_t length) {
  // Comparing with the bytes left, rather than adding offset and length, keeps a huge offset from
  // wrapping round.
  if (!file_ || offset > fileSize_ || length > fileSize_ - offset) return false;
  if (std::fseek(file_, long(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, length, file_) == length;
}

bool FontNameReader::ReadFontFile() {
  uint8_t head[12];
  // An unreadable header counts as no tables, so the function ends in the failure path below.
  const uint16_t tables = ReadAt(0, head, 12) ? Be16(head + 4) : 0;
  for (uint32_t i = 0; i < tables; ++i) {
    uint8_t record[16];
    // Directory records are 16 bytes each after the 12-byte header, so record 2 starts at 44.
    if (!ReadAt(12 + uint64_t(i) * 16, record, 16)) break;
    bool isName = true;
    for (int k = 0; k < 4; ++k) {
      const char c = char(record[k]);
      const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
      if (lower != "name"[k]) isName = false;
    }
    if (!isName) continue;
    // The result says that the table is listed, not that any name was read.
    ReadNameTable(Be32(record + 8));
    return true;
  }
  std::fclose(file_);
  file_ = nullptr;
  return false;
}

bool FontNameReader::ReadNameTable(uint32_t offset) {
  uint8_t head[6];
  if (ReadAt(offset, head, 6)) {
    const uint16_t count = Be16(head + 2);
    const uint64_t storage = uint64_t(offset) + Be16(head + 4);
    // Ends early once all eight bits are set.
    for (uint32_t i = 0; i < count && found_ != 0xFF; ++i) {
      uint8_t rec[12];
      if (!ReadAt(uint64_t(offset) + 6 + uint64_t(i) * 12, rec, 12)) break;
      const uint16_t platform = Be16(rec);
      const uint16_t nameId = Be16(rec + 6);
      const uint16_t length = Be16(rec + 8);
      const int slot = SlotOfId(nameId);
      // The first readable record for an id wins; later ones in other languages or encodings are
      // passed over. An unreadable string leaves its bit clear, so a later record can still supply
      // it.
      if (slot < 0 || (found_ & (1u << nameId))) continue;
      std::vector<uint8_t> bytes(length);
      if (length && !ReadAt(storage + Be16(rec + 10), bytes.data(), length)) continue;
      QString text;
      if (platform == 0 || platform == 3) {
        // Two-byte units; an odd last byte is dropped, so length 5 gives at most two characters.
        for (uint32_t k = 0; k + 1 < length; k += 2) {
          const char16_t unit = char16_t(Be16(bytes.data() + k));
          if (!unit) break;
          text.append(QChar(unit));
        }
      } else {
        uint32_t n = 0;
        while (n < length && bytes[n]) ++n;
        text = pwcodepage::ToUnicode(pwcodepage::GetACP(),
                                     QByteArrayView(reinterpret_cast<const char*>(bytes.data()), n));
      }
      names_[slot] = text;
      found_ = uint8_t(found_ | (1u << nameId));
    }
  }
  std::fclose(file_);
  // Cleared so that a later Close does not close the file twice.
  file_ = nullptr;
  return true;
}
