#pragma once
// The first eight standard names of a TrueType or OpenType font file, read from its naming table.
// A collection file is not walked: its header is taken for an offset table, so it names nothing.
#include <QString>

#include <cstdint>
#include <cstdio>

class FontNameReader {
 public:
  FontNameReader() = default;
  FontNameReader(const FontNameReader&) = delete;
  FontNameReader& operator=(const FontNameReader&) = delete;
  ~FontNameReader() { Close(); }

  // False when the file cannot be opened or has no naming table.
  bool Open(const QString& path);
  void Close();

  QString FullName() const { return names_[kFull]; }
  QString FamilyName() const { return names_[kFamily]; }
  QString PostScriptName() const { return names_[kPostScript]; }
  // The slot of name ID 0..7; empty for others.
  QString Name(int nameId) const;
  // Bit n set once name ID n was stored.
  uint8_t FoundMask() const { return found_; }
  const QString& Path() const { return path_; }

 private:
  // Slots in the order the reader keeps them: ID 4, 0, 1, 2, 3, 5, 6, 7.
  enum Slot { kFull, kCopyright, kFamily, kSubfamily, kUnique, kVersion, kPostScript, kTrademark };
  static int SlotOfId(int nameId);

  bool ReadFontFile();
  bool ReadNameTable(uint32_t offset);
  // False when the span reaches past the end of the file.
  bool ReadAt(uint64_t offset, void* buffer, uint32_t length);

  std::FILE* file_ = nullptr;
  QString path_;
  QString names_[8];
  uint8_t found_ = 0;
  uint64_t fileSize_ = 0;
};
