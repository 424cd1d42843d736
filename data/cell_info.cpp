/*
 * Holds the attributes of a spreadsheet cell, converts them to and from the packed cell record,
 * and merges those of several cells into one summary. The base class ignores what is set and
 * answers defaults; PWCellValue stores real values and owns copies of its texts. One flag word
 * tells which attributes an object carries, a second which ones a merge found to differ, and
 * border and font style differences are kept inside their own words. Assign, MergeCommon and
 * MergeAdd read their source through its flags and getters, so a getter's answer counts as carried
 * only when its flag is set.
 */
#include "data/cell_info.h"

#include <cstring>
#include <new>

#include "data/cell_table.h"
#include "platform/mfc/exceptions.h"
#include "toolbox/memory.h"

namespace {

// Shared by all cells: a change reaches later ResetFields calls and the base class getter at once,
// while a PWCellValue already filled keeps the style it copied.
int32_t gDefaultFontStyle = kCellInitialFontStyle;

// An unsigned 16-bit value is promoted to int before a comparison, so 0xFFFF would be 65535 and
// would not equal a plain -1.
constexpr uint16_t kUndecidedShort = 0xFFFF;  // -1 in the 16-bit attributes
constexpr int kRecordTextUnits = 255;         // the 510 bytes of a cell record's text area

// Counts UTF-16 units without the terminator; the pointer must not be nil.
size_t TextLength(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// A copy of the text, or nil when memory ran out.
char16_t* CopyText(const char16_t* s) {
  const size_t n = TextLength(s);
  // The extra unit holds the terminator, which the copy below takes along. The caller owns the
  // block and releases it with delete[].
  auto* copy = new (std::nothrow) char16_t[n + 1];
  if (copy) std::memcpy(copy, s, (n + 1) * sizeof(char16_t));
  return copy;
}

// Compares addresses, not characters, because the mark is not a readable string.
bool IsUndecidedName(const char16_t* name) { return name == CellUndecidedFontName(); }

// Font names go through here instead of a plain delete[], since the field may hold the undecided
// mark, which was never allocated.
void FreeName(const char16_t* name) {
  if (name && !IsUndecidedName(name)) delete[] name;
}

// Nil equals only nil, and the undecided mark equals no name, not even another mark, except that
// the nil test comes first. The mark must be sorted out before the loop, which would otherwise
// read through it.
bool SameText(const char16_t* a, const char16_t* b) {
  if (!a || !b) return a == b;
  if (IsUndecidedName(a) || IsUndecidedName(b)) return false;
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of both texts, so equal units here mean
  // both ended. For "ab" and "abc" it compares 0 with 'c' and answers false.
  return *a == *b;
}

// Ignores the trailing words: the default text colour has 10000 in one of them while a colour
// converted from a COLORREF has 0 there, and the two blacks must still match.
bool SameRgb(const CellColor& a, const CellColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Stricter than SameRgb, since all eight words count; used for border colours.
bool SameBytes(const CellColor& a, const CellColor& b) {
  return std::memcmp(&a, &b, sizeof(CellColor)) == 0;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Takes the low four bits of a format word's high byte, so k runs from 0 to 15.
bool IsCurrencyKind(int k) { return k == 1 || (k >= 7 && k <= 11); }

}  // namespace

// Black, with one trailing word set; code that compares text colours therefore uses only the three
// channels.
CellColor CellDefaultTextColor() {
  CellColor c;
  c.rest[3] = 10000;
  return c;
}

CellColor CellDefaultBackColor() {
  CellColor c;
  c.red = c.green = c.blue = 10000;
  return c;
}

CellColor CellDefaultBorderColor() { return ColorRefToCellColor(kCellDefaultBorderColorRef); }

int32_t CellDefaultFontStyle() { return gDefaultFontStyle; }
void SetCellDefaultFontStyle(int32_t style) { gDefaultFontStyle = style; }

// An address with all bits set, used purely as a mark. It must not be read through or deleted, so
// test a font name with IsUndecidedName before using it.
const char16_t* CellUndecidedFontName() { return reinterpret_cast<const char16_t*>(~uintptr_t(0)); }

// ---- PWCellInfo: setters do nothing, getters answer the shared defaults

void PWCellInfo::SetText(const char16_t*) {}
void PWCellInfo::SetLabelText(const char16_t*) {}
void PWCellInfo::SetValue(double) {}
void PWCellInfo::SetColumn(int) {}
void PWCellInfo::SetRow(int) {}
int PWCellInfo::SetDateTime(double) { return 0; }
int PWCellInfo::SetDateTimeParts(int, int, int, int, int, int) { return 0; }
void PWCellInfo::SetValueKind(uint16_t) {}
void PWCellInfo::SetAlignment(uint16_t) {}
void PWCellInfo::SetNumberFormat(int) {}
void PWCellInfo::SetDecimals(int16_t) {}
void PWCellInfo::SetTextColor(const CellColor&) {}
void PWCellInfo::SetBackColor(const CellColor&) {}
void PWCellInfo::SetBorders(int32_t) {}
void PWCellInfo::SetBorderColor(const CellColor&, int32_t) {}
void PWCellInfo::SetFontName(const char16_t*) {}
void PWCellInfo::SetFontSize(int16_t) {}
void PWCellInfo::SetFontStyle(int32_t) {}
void PWCellInfo::AssignText(const char16_t*) {}
void PWCellInfo::SetLocale(int32_t) {}
void PWCellInfo::SetDataHandle(Handle, bool) {}
const char16_t* PWCellInfo::GetText() const { return nullptr; }
const char16_t* PWCellInfo::GetLabelText() const { return nullptr; }
uint16_t PWCellInfo::GetValueKind() const { return 0; }
uint16_t PWCellInfo::GetAlignment() const { return 0; }
int PWCellInfo::GetNumberFormat() const { return 0; }
int16_t PWCellInfo::GetDecimals() const { return 2; }
void PWCellInfo::GetTextColor(CellColor& out) const { out = CellDefaultTextColor(); }
void PWCellInfo::GetBackColor(CellColor& out) const { out = CellDefaultBackColor(); }
int32_t PWCellInfo::GetBorders() const { return 0; }
// Leaves out untouched, unlike the other colour getters, so callers fill it with the default
// border colour before the call.
void PWCellInfo::GetBorderColor(CellColor&, int32_t) const {}
const char16_t* PWCellInfo::GetFontName() const { return nullptr; }
int16_t PWCellInfo::GetFontSize() const { return kCellDefaultFontSize; }
int32_t PWCellInfo::GetFontStyle() const { return CellDefaultFontStyle(); }
int32_t PWCellInfo::GetLocale() const { return 0; }
Handle PWCellInfo::GetDataHandle() const { return nullptr; }

// Decimals are left as they were; a text cell gets alignment 1 and number format 0 before its
// text. The result is 1 in every case.
int PWCellInfo::SetTextCell(const char16_t* text) {
  SetValueKind(kCellKindText);
  SetAlignment(1);
  SetNumberFormat(0);
  SetText(text);
  return 1;
}

// Unpacks a record through the setters. The high byte of the format word gives the number format
// and the low byte the decimals: 0x0502 becomes format 5 with 2 decimals and kind
// kCellKindFormat5, while 0x8302 has its top bit set and becomes kCellKindFormatted with format 3.
void PWCellInfo::SetFromCellRecord(const CellRecord& r) {
  const bool number = (r.flags & (kCellNumber | kCellDateTime)) != 0;
  // A text record's characters lie where a number keeps its format word: only a number has one.
  const uint16_t word = number ? r.v.number.format : 0;
  const uint8_t kindByte = uint8_t(word >> 8);

  uint16_t kind = kCellKindNone;
  // A date and time record is formatted whatever its word holds; a plain number only when bit 15
  // is set, which the signed cast turns into a test for a negative value.
  if ((r.flags & kCellDateTime) || ((r.flags & kCellNumber) && int16_t(word) < 0)) {
    kind = kCellKindFormatted;
  } else if (r.flags & kCellNumber) {
    // Only four bits choose the kind, but SetNumberFormat below receives seven, so bits 4 to 6
    // survive in the number format.
    const int k = kindByte & 15;
    kind = IsCurrencyKind(k) ? kCellKindCurrency : k == 5 ? kCellKindFormat5 : kCellKindNumber;
  } else if (r.flags & kCellText) {
    kind = kCellKindText;
  }
  SetValueKind(kind);
  SetNumberFormat(kindByte & 0x7F);
  // The low byte is signed: 0x02 gives 2 and 0xFF gives -1, which IsUndecided reads as undecided
  // decimals.
  SetDecimals(int16_t(int8_t(word & 0xFF)));

  if (number) {
    SetValue(r.v.number.value);
  } else if (r.flags & kCellText) {
    // The text is copied out so that it ends in 0 even when the record's 255 units are all used
    // and leave no room for a terminator.
    char16_t text[kRecordTextUnits + 1];
    int n = 0;
    while (n < kRecordTextUnits && r.v.text[n]) {
      text[n] = r.v.text[n];
      ++n;
    }
    text[n] = 0;
    SetText(text);
  }
  SetAlignment(r.alignment);
}

// Packs the attributes into a record, the reverse of SetFromCellRecord but not an exact one: a
// date and time cell comes back flagged as a number, and currency and format 5 cells get a fixed
// format word without decimals.
void PWCellInfo::GetCellRecord(CellRecord& r) const {
  r = CellRecord{};
  r.flags = kCellHasFormat;
  r.alignment = 0;
  r.v.number.format = 0;

  const uint16_t kind = GetValueKind();
  switch (kind) {
    case kCellKindFormatted:
      r.flags |= kCellNumber;
      // Adding 0x80 sets the bit that marks a formatted number: format 3 gives 0x83 and the word
      // 0x8300, from which SetFromCellRecord masks 3 out again.
      r.v.number.format = uint16_t(((GetNumberFormat() + 0x80) & 0xFF) << 8);
      r.v.number.value = GetValue();
      break;
    case kCellKindNumber: {
      r.flags |= kCellNumber;
      const int16_t decimals = GetDecimals();
      // Format 3 with 2 decimals gives 0x0302. Decimals of -1 are written as 0, because a low byte
      // of 0xFF would be read back as -1.
      r.v.number.format =
          uint16_t((GetNumberFormat() << 8) | (decimals == -1 ? 0 : (decimals & 0xFF)));
      r.v.number.value = GetValue();
      break;
    }
    case kCellKindText: {
      // Replaces the has-format flag instead of adding to it, and the text area is cleared because
      // the characters share their place with the number's format word. Alignment stays 0, as only
      // numbers get one at the end.
      r.flags = kCellText;
      std::memset(r.v.text, 0, sizeof(r.v.text));
      if (const char16_t* text = GetText()) {
        const size_t length = TextLength(text);
        // At most 255 units fit. With 300 units whose units 254 and 255 form a surrogate pair, n
        // drops from 255 to 254, so no half character is stored.
        size_t n = length < size_t(kRecordTextUnits) ? length : size_t(kRecordTextUnits);
        // Cut before a character whose two halves would not both fit.
        if (n < length && n > 0 && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) --n;
        std::memcpy(r.v.text, text, n * sizeof(char16_t));
      }
      break;
    }
    case kCellKindCurrency:
      r.flags |= kCellNumber;
      r.v.number.format = 0x0100;
      r.v.number.value = GetValue();
      break;
    case kCellKindFormat5:
      r.flags |= kCellNumber;
      r.v.number.format = 0x0500;
      r.v.number.value = GetValue();
      break;
    default:
      r.flags = 0;
      r.v.number.value = 0;
      break;
  }
  if (r.flags & kCellNumber) r.alignment = uint8_t(GetAlignment() & 0xFF);
}

// ---- PWCellValue

PWCellValue::PWCellValue() { ResetFields(); }

// The fields need their defaults first: Assign clears flags one at a time and leaves the value of
// an attribute that the source does not carry as it was.
PWCellValue::PWCellValue(const PWCellValue& other) : PWCellInfo() {
  ResetFields();
  Assign(other);
}

PWCellValue& PWCellValue::operator=(const PWCellValue& other) {
  Assign(other);
  return *this;
}

PWCellValue& PWCellValue::operator=(const PWCellInfo& other) {
  Assign(other);
  return *this;
}

PWCellValue::~PWCellValue() {
  delete[] text_;
  delete[] labelText_;
  FreeName(fontName_);
  // The flag marks ownership: a handle accepted by SetDataHandle is disposed with this object.
  if ((setFlags_ & kCellInfoDataHandle) && dataHandle_) pwml_DisposeHandle(dataHandle_);
}

// Sets plain values only and releases nothing, so Reset frees the text and the font name before
// calling it.
void PWCellValue::ResetFields() {
  setFlags_ = 0;
  sheet_ = column_ = row_ = 0;
  value_ = 0;
  valueKind_ = 0;
  alignment_ = 0;
  decimals_ = 0;
  numberFormat_ = 0;
  borders_ = 0;
  textColor_ = CellDefaultTextColor();
  backColor_ = CellDefaultBackColor();
  for (CellColor& c : borderColors_) c = CellDefaultBorderColor();
  fontSize_ = kCellDefaultFontSize;
  fontStyle_ = CellDefaultFontStyle();
  undecided_ = 0;
}

void PWCellValue::Reset() {
  delete[] text_;
  text_ = nullptr;
  FreeName(fontName_);
  fontName_ = nullptr;
  ResetFields();
}

// Moves an attribute from carried to undecided. Most setters do the reverse, so a later set value
// replaces the finding of a merge.
void PWCellValue::MarkUndecided(uint32_t flag) {
  setFlags_ &= ~flag;
  undecided_ |= flag;
}

// The bit is needed for the value kind and the colours, which have no value reserved for
// undecided. The others also count as undecided when their field holds the reserved value, even if
// a setter put it there: SetDecimals(-1) clears the bit, yet the answer is true.
bool PWCellValue::IsUndecided(uint32_t flag) const {
  if (undecided_ & flag) return true;
  switch (flag) {
    case kCellInfoAlignment:
      return alignment_ == kUndecidedShort;
    case kCellInfoNumberFormat:
      return numberFormat_ == -1;
    case kCellInfoDecimals:
      return decimals_ == -1;
    case kCellInfoFontName:
      return IsUndecidedName(fontName_);
    case kCellInfoFontSize:
      return fontSize_ == -1;
    case kCellInfoLocale:
      return locale_ == -1;
    default:
      return false;
  }
}

void PWCellValue::SetText(const char16_t* text) {
  if (!text) {
    delete[] text_;
    text_ = nullptr;
    setFlags_ &= ~kCellInfoText;
    return;
  }
  // Copying before deleting keeps the old text when memory runs out and lets the argument point
  // into the present text.
  char16_t* copy = CopyText(text);
  if (!copy) AfxThrowMemoryException();
  delete[] text_;
  text_ = copy;
  setFlags_ |= kCellInfoText;
}

void PWCellValue::SetLabelText(const char16_t* text) {
  char16_t* copy = nullptr;
  // An empty label counts as no label, whereas SetText keeps an empty text and marks it as
  // carried.
  if (text && *text) {
    copy = CopyText(text);
    if (!copy) AfxThrowMemoryException();
  }
  delete[] labelText_;
  labelText_ = copy;
  if (copy) {
    setFlags_ |= kCellInfoLabel;
  } else {
    setFlags_ &= ~kCellInfoLabel;
  }
}

void PWCellValue::SetValueKind(uint16_t kind) {
  valueKind_ = kind;
  setFlags_ |= kCellInfoValueKind;
  undecided_ &= ~kCellInfoValueKind;
}

void PWCellValue::SetAlignment(uint16_t alignment) {
  alignment_ = alignment;
  setFlags_ |= kCellInfoAlignment;
  undecided_ &= ~kCellInfoAlignment;
}

void PWCellValue::SetNumberFormat(int format) {
  numberFormat_ = format;
  setFlags_ |= kCellInfoNumberFormat;
  undecided_ &= ~kCellInfoNumberFormat;
}

void PWCellValue::SetDecimals(int16_t decimals) {
  decimals_ = decimals;
  setFlags_ |= kCellInfoDecimals;
  undecided_ &= ~kCellInfoDecimals;
}

void PWCellValue::SetTextColor(const CellColor& color) {
  textColor_ = color;
  setFlags_ |= kCellInfoTextColor;
  undecided_ &= ~kCellInfoTextColor;
}

void PWCellValue::SetBackColor(const CellColor& color) {
  backColor_ = color;
  setFlags_ |= kCellInfoBackColor;
  undecided_ &= ~kCellInfoBackColor;
}

void PWCellValue::SetBorders(int32_t borders) {
  borders_ = borders;
  setFlags_ |= kCellInfoBorders;
}

// Here borders names the sides to leave out: a side whose undecided or no-line bit is set keeps
// its colour. A value of 0 colours every side.
void PWCellValue::SetBorderColor(const CellColor& color, int32_t borders) {
  setFlags_ |= kCellInfoBorderColors;
  for (int i = 0; i < kBorderSides; ++i) {
    if (!(uint32_t(borders) & (kBorderSideUndecided[i] | kBorderSideNoLine[i])))
      borderColors_[i] = color;
  }
}

void PWCellValue::SetFontName(const char16_t* name) {
  FreeName(fontName_);
  fontName_ = nullptr;
  setFlags_ &= ~kCellInfoFontName;
  if (!name) return;
  // The undecided name is a mark, not a text: it is kept as it is and carried as no name.
  if (IsUndecidedName(name)) {
    fontName_ = name;
    return;
  }
  // When the copy fails, the object is left without a name and with the flag clear; nothing is
  // thrown, unlike in SetText.
  if (char16_t* copy = CopyText(name)) {
    fontName_ = copy;
    setFlags_ |= kCellInfoFontName;
  }
}

void PWCellValue::SetFontSize(int16_t size) {
  fontSize_ = size;
  setFlags_ |= kCellInfoFontSize;
  undecided_ &= ~kCellInfoFontSize;
}

void PWCellValue::SetFontStyle(int32_t style) {
  fontStyle_ = style;
  setFlags_ |= kCellInfoFontStyle;
}

void PWCellValue::SetLocale(int32_t locale) {
  locale_ = locale;
  setFlags_ |= kCellInfoLocale;
  undecided_ &= ~kCellInfoLocale;
}

// Takes ownership of a handle with contents. A nil or empty one is not kept and stays with the
// caller, as does the previous handle when disposeOld is false. Passing the handle already held
// does not dispose it.
void PWCellValue::SetDataHandle(Handle data, bool disposeOld) {
  if (setFlags_ & kCellInfoDataHandle) {
    if (disposeOld && dataHandle_ && dataHandle_ != data) pwml_DisposeHandle(dataHandle_);
    dataHandle_ = nullptr;
  }
  if (data && pwml_GetHandleSize(data) > 0) {
    dataHandle_ = data;
    setFlags_ |= kCellInfoDataHandle;
  } else {
    setFlags_ &= ~kCellInfoDataHandle;
  }
}

// Answers the first side whose line bits meet the mask, so a mask with bits of several sides gives
// the colour of the lowest index, and a mask of 0 gives the default.
void PWCellValue::GetBorderColor(CellColor& out, int32_t sideMask) const {
  for (int i = 0; i < kBorderSides; ++i) {
    if (kBorderSideLines[i] & uint32_t(sideMask)) {
      out = borderColors_[i];
      return;
    }
  }
  out = CellDefaultBorderColor();
}

// ResetFields clears the flag but not the field, so the flag has to decide whether the stored
// locale counts.
int32_t PWCellValue::GetLocale() const { return (setFlags_ & kCellInfoLocale) ? locale_ : 0; }

Handle PWCellValue::GetDataHandle() const {
  return (setFlags_ & kCellInfoDataHandle) ? dataHandle_ : nullptr;
}

// The data handle is not copied: each object disposes the handle it holds, and a shared one would
// be disposed twice.
void PWCellValue::Assign(const PWCellInfo& source) {
  if (&source == this) return;
  const uint32_t f = source.GetFlags();

  sheet_ = source.GetSheet();
  column_ = source.GetColumn();
  row_ = source.GetRow();
  value_ = source.GetValue();

  SetText((f & kCellInfoText) ? source.GetText() : nullptr);
  SetLabelText((f & kCellInfoLabel) ? source.GetLabelText() : nullptr);

  if (f & kCellInfoValueKind) {
    SetValueKind(source.GetValueKind());
  } else {
    setFlags_ &= ~kCellInfoValueKind;
  }
  if (f & kCellInfoAlignment) {
    SetAlignment(source.GetAlignment());
  } else {
    setFlags_ &= ~kCellInfoAlignment;
  }
  if (f & kCellInfoNumberFormat) {
    SetNumberFormat(source.GetNumberFormat());
  } else {
    setFlags_ &= ~kCellInfoNumberFormat;
  }
  if (f & kCellInfoDecimals) {
    SetDecimals(source.GetDecimals());
  } else {
    setFlags_ &= ~kCellInfoDecimals;
  }

  if (f & kCellInfoTextColor) {
    source.GetTextColor(textColor_);
    setFlags_ |= kCellInfoTextColor;
  } else {
    setFlags_ &= ~kCellInfoTextColor;
  }
  if (f & kCellInfoBackColor) {
    source.GetBackColor(backColor_);
    setFlags_ |= kCellInfoBackColor;
  } else {
    setFlags_ &= ~kCellInfoBackColor;
  }

  if (f & kCellInfoBorders) {
    SetBorders(source.GetBorders());
  } else {
    setFlags_ &= ~kCellInfoBorders;
  }
  if (f & kCellInfoBorderColors) {
    setFlags_ |= kCellInfoBorderColors;
    for (int i = 0; i < kBorderSides; ++i) {
      // The mask comes from borders_, so the border word has to be copied before the colours. For
      // a side without line bits a PWCellValue source answers the default colour.
      const uint32_t mask = (kBorderSideLines[i] | kBorderSideNoLine[i] | kBorderSideUndecided[i]) &
                            uint32_t(borders_);
      // Preset because the base class getter writes nothing.
      borderColors_[i] = CellDefaultBorderColor();
      source.GetBorderColor(borderColors_[i], int32_t(mask));
    }
  } else {
    setFlags_ &= ~kCellInfoBorderColors;
  }

  SetFontName((f & kCellInfoFontName) ? source.GetFontName() : nullptr);
  if (f & kCellInfoFontSize) {
    SetFontSize(source.GetFontSize());
  } else {
    setFlags_ &= ~kCellInfoFontSize;
  }
  if (f & kCellInfoFontStyle) {
    SetFontStyle(source.GetFontStyle());
  } else {
    setFlags_ &= ~kCellInfoFontStyle;
  }
  if (f & kCellInfoLocale) SetLocale(source.GetLocale());

  const auto* merged = dynamic_cast<const PWCellValue*>(&source);
  // Only the undecided bits travel, not the reserved values behind them: an alignment that
  // differed in the source leaves alignment_ here unchanged, but IsUndecided still answers true
  // through the bit. Other kinds of source have no such findings, hence 0.
  undecided_ = merged ? merged->undecided_ & ~f : 0;
}

// A side whose line styles differ, or that acc marks as without a line, becomes undecided.
void PWCellValue::MergeBorderWords(int32_t cellBorders) {
  uint32_t a = uint32_t(borders_);
  const uint32_t c = uint32_t(cellBorders);
  for (int i = 0; i < kBorderSides; ++i) {
    const uint32_t lines = kBorderSideLines[i];
    // Once a side is undecided its line bits are 0. A later cell without lines there compares
    // equal, yet the undecided bit stays, since nothing here clears it.
    if ((a & lines) != (c & lines) || (a & kBorderSideNoLine[i])) {
      a &= ~lines;
      a |= kBorderSideUndecided[i];
    }
  }
  // Also marks the borders as carried, even if they were not before the merge.
  SetBorders(int32_t(a));
}

// Narrows this object to what it shares with c. Value kind, alignment, number format, decimals and
// the text and back colours survive only if both carry them and agree; a font name carried by just
// one of the two is kept.
void PWCellValue::MergeCommon(const PWCellInfo& c) {
  const uint32_t f = c.GetFlags();
  // MarkUndecided clears the flag, so once an attribute has differed this stays false and a later
  // matching cell cannot bring it back.
  const auto both = [&](uint32_t flag) { return (setFlags_ & flag) && (f & flag); };

  // 1. Value kind, alignment, number format and decimals.
  if (!both(kCellInfoValueKind) || valueKind_ != c.GetValueKind()) {
    valueKind_ = kCellKindNone;
    MarkUndecided(kCellInfoValueKind);
  }
  if (!both(kCellInfoAlignment) || alignment_ != c.GetAlignment()) {
    alignment_ = kUndecidedShort;
    MarkUndecided(kCellInfoAlignment);
  }
  if (!both(kCellInfoNumberFormat) || numberFormat_ != c.GetNumberFormat()) {
    numberFormat_ = -1;
    MarkUndecided(kCellInfoNumberFormat);
  }
  if (!both(kCellInfoDecimals) || decimals_ != c.GetDecimals()) {
    decimals_ = -1;
    MarkUndecided(kCellInfoDecimals);
  }

  // 2. Colours.
  CellColor other;
  c.GetTextColor(other);
  if (!both(kCellInfoTextColor) || !SameRgb(textColor_, other)) {
    // The colour left here is only a filler; the undecided bit is what tells that the colours
    // differed.
    textColor_ = CellColor{};
    MarkUndecided(kCellInfoTextColor);
  }
  c.GetBackColor(other);
  if (!both(kCellInfoBackColor) || !SameRgb(backColor_, other)) {
    backColor_ = CellDefaultBackColor();
    MarkUndecided(kCellInfoBackColor);
  }

  // 3. Borders, side by side whatever their flags.
  const int32_t cellBorders = c.GetBorders();
  MergeBorderWords(cellBorders);

  // 4. Border colours.
  const bool bothColors = both(kCellInfoBorderColors);
  for (int i = 0; i < kBorderSides; ++i) {
    // When both carry colours, a side that c draws no line on or has undecided offers no colour to
    // compare.
    if (bothColors && (uint32_t(cellBorders) & (kBorderSideUndecided[i] | kBorderSideNoLine[i])))
      continue;
    CellColor side = CellDefaultBorderColor();
    c.GetBorderColor(side, int32_t(uint32_t(cellBorders) & kBorderSideLines[i]));
    // A differing colour is noted in the border word, not in undecided_. Unlike in
    // MergeBorderWords, the side's line bits remain.
    if (!SameBytes(side, borderColors_[i]))
      borders_ = int32_t(uint32_t(borders_) | kBorderSideUndecided[i]);
  }

  // 5. Font name.
  if ((f & kCellInfoFontName) && !IsUndecidedName(fontName_)) {
    // The test for the mark above is needed because an undecided name has its flag clear: without
    // it the next cell's name would be taken as if it were the first.
    if (setFlags_ & kCellInfoFontName) {
      if (!SameText(fontName_, c.GetFontName())) {
        FreeName(fontName_);
        fontName_ = CellUndecidedFontName();
        MarkUndecided(kCellInfoFontName);
      }
    } else {
      SetFontName(c.GetFontName());
    }
  }

  // 6. Font size.
  if ((f & kCellInfoFontSize) && fontSize_ != -1) {
    if (setFlags_ & kCellInfoFontSize) {
      if (fontSize_ != c.GetFontSize()) {
        fontSize_ = -1;
        MarkUndecided(kCellInfoFontSize);
      }
    } else {
      fontSize_ = c.GetFontSize();
    }
  }

  // 7. Font style.
  if (f & kCellInfoFontStyle) {
    const int32_t other = c.GetFontStyle();
    if (setFlags_ & kCellInfoFontStyle) {
      // The exclusive or leaves the style bits that differ, and the shift moves them to their
      // undecided marks. Styles 1 and 3 differ in bit 2, so 2 shifted up is added if
      // kFontStyleBits includes it. Marks only accumulate, and the original style bits stay.
      const int32_t differ = (fontStyle_ ^ other) & kFontStyleBits;
      fontStyle_ |= differ << kFontStyleUndecidedShift;
    } else {
      SetFontStyle(other);
    }
  } else {
    setFlags_ &= ~kCellInfoFontStyle;
    // One cell without a font style is enough to drop the style, and the marks gathered so far go
    // with it.
    fontStyle_ = CellDefaultFontStyle();
  }

  // 8. Locale.
  if ((f & kCellInfoLocale) && locale_ != -1) {
    if (setFlags_ & kCellInfoLocale) {
      if (locale_ != c.GetLocale()) {
        locale_ = -1;
        MarkUndecided(kCellInfoLocale);
      }
    } else {
      locale_ = c.GetLocale();
    }
  }
}

// Collects attributes over several cells: the first cell that carries one supplies it and later
// ones can only confirm it or make it undecided. A cell that lacks an attribute changes nothing,
// where MergeCommon would make several of them undecided.
void PWCellValue::MergeAdd(const PWCellInfo& c) {
  const uint32_t f = c.GetFlags();
  // An attribute c carries, and that acc has not already found to differ.
  const auto open = [&](uint32_t flag) { return (f & flag) && !IsUndecided(flag); };
  const auto has = [&](uint32_t flag) { return (setFlags_ & flag) != 0; };

  if (open(kCellInfoValueKind)) {
    if (!has(kCellInfoValueKind)) {
      SetValueKind(c.GetValueKind());
    } else if (valueKind_ != c.GetValueKind()) {
      valueKind_ = kCellKindNone;
      MarkUndecided(kCellInfoValueKind);
    }
  }
  if (open(kCellInfoAlignment)) {
    if (!has(kCellInfoAlignment)) {
      SetAlignment(c.GetAlignment());
    } else if (alignment_ != c.GetAlignment()) {
      alignment_ = kUndecidedShort;
      MarkUndecided(kCellInfoAlignment);
    }
  }
  if (open(kCellInfoNumberFormat)) {
    if (!has(kCellInfoNumberFormat)) {
      SetNumberFormat(c.GetNumberFormat());
    } else if (numberFormat_ != c.GetNumberFormat()) {
      numberFormat_ = -1;
      MarkUndecided(kCellInfoNumberFormat);
    }
  }
  if (open(kCellInfoDecimals)) {
    // With cells of 2, 2 and 3 decimals, the first sets 2, the second agrees and the third stores
    // -1 and marks it undecided. A fourth cell with 2 no longer gets here, because open is false.
    if (!has(kCellInfoDecimals)) {
      SetDecimals(c.GetDecimals());
    } else if (decimals_ != c.GetDecimals()) {
      decimals_ = -1;
      MarkUndecided(kCellInfoDecimals);
    }
  }

  CellColor other;
  if (open(kCellInfoTextColor)) {
    c.GetTextColor(other);
    if (!has(kCellInfoTextColor)) {
      SetTextColor(other);
    } else if (!SameRgb(textColor_, other)) {
      textColor_ = CellColor{};
      MarkUndecided(kCellInfoTextColor);
    }
  }
  if (open(kCellInfoBackColor)) {
    c.GetBackColor(other);
    if (!has(kCellInfoBackColor)) {
      SetBackColor(other);
    } else if (!SameRgb(backColor_, other)) {
      backColor_ = CellDefaultBackColor();
      MarkUndecided(kCellInfoBackColor);
    }
  }

  // Read before the flag is tested, since the border colours below need the word too.
  const int32_t cellBorders = c.GetBorders();
  if (f & kCellInfoBorders) {
    if (has(kCellInfoBorders)) {
      MergeBorderWords(cellBorders);
    } else {
      SetBorders(cellBorders);
    }
  }

  if (f & kCellInfoBorderColors) {
    // Taken once before the loop, because SetBorderColor sets this flag. Tested inside, it would
    // be true from the second coloured side on, and the remaining sides would be compared with old
    // colours instead of taking those of c.
    const bool accHas = has(kCellInfoBorderColors);
    for (int i = 0; i < kBorderSides; ++i) {
      if (uint32_t(cellBorders) & (kBorderSideUndecided[i] | kBorderSideNoLine[i])) continue;
      CellColor side = CellDefaultBorderColor();
      c.GetBorderColor(side, int32_t(uint32_t(cellBorders) & kBorderSideLines[i]));
      if (!accHas) {
        // SetBorderColor skips sides marked undecided, so marking all the others colours side i
        // alone. This word is only an argument; borders_ is not changed by it.
        uint32_t onlyThisSide = 0;
        for (int j = 0; j < kBorderSides; ++j) {
          if (j != i) onlyThisSide |= kBorderSideUndecided[j];
        }
        SetBorderColor(side, int32_t(onlyThisSide));
      } else if (!SameBytes(side, borderColors_[i])) {
        borders_ = int32_t(uint32_t(borders_) | kBorderSideUndecided[i]);
      }
    }
    // Set even when every side was skipped, so the next cell's colours are compared rather than
    // adopted.
    setFlags_ |= kCellInfoBorderColors;
  }

  if (open(kCellInfoFontName)) {
    if (!has(kCellInfoFontName)) {
      SetFontName(c.GetFontName());
    } else if (!SameText(fontName_, c.GetFontName())) {
      FreeName(fontName_);
      fontName_ = CellUndecidedFontName();
      MarkUndecided(kCellInfoFontName);
    }
  }

  if (open(kCellInfoFontSize)) {
    if (!has(kCellInfoFontSize)) {
      fontSize_ = c.GetFontSize();
    } else if (fontSize_ != c.GetFontSize()) {
      fontSize_ = -1;
      MarkUndecided(kCellInfoFontSize);
    }
  }

  // Tests the flag directly instead of open, because style differences are marked per bit inside
  // fontStyle_ and further cells may still add marks.
  if (f & kCellInfoFontStyle) {
    const int32_t style = c.GetFontStyle();
    if (has(kCellInfoFontStyle)) {
      fontStyle_ |= ((fontStyle_ ^ style) & kFontStyleBits) << kFontStyleUndecidedShift;
    } else {
      SetFontStyle(style);
    }
  }

  if (open(kCellInfoLocale)) {
    if (!has(kCellInfoLocale)) {
      locale_ = c.GetLocale();
    } else if (locale_ != c.GetLocale()) {
      locale_ = -1;
      MarkUndecided(kCellInfoLocale);
    }
  }
}
