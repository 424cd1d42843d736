#pragma once
// Cell format attributes. PWCellInfo is the interface through which every part of the program
// reads and writes the format of a cell, whatever holds it; PWCellValue is the free-standing
// holder that carries a format between the grid, the dialogs and the core. It keeps one set flag
// per attribute and can merge the formats of many cells into what they have in common, where an
// attribute that differs becomes undecided.
#include <cstdint>

#include "data/cell_color.h"
#include "toolbox/mactypes.h"

struct CellRecord;

// Set flags, one per attribute.
inline constexpr uint32_t kCellInfoText = 0x1;
inline constexpr uint32_t kCellInfoLabel = 0x4;
inline constexpr uint32_t kCellInfoValueKind = 0x8;
inline constexpr uint32_t kCellInfoNumberFormat = 0x10;
inline constexpr uint32_t kCellInfoTextColor = 0x80;
inline constexpr uint32_t kCellInfoBackColor = 0x100;
inline constexpr uint32_t kCellInfoBorders = 0x800;
inline constexpr uint32_t kCellInfoBorderColors = 0x1000;
inline constexpr uint32_t kCellInfoFontName = 0x2000;
inline constexpr uint32_t kCellInfoAlignment = 0x8000;
inline constexpr uint32_t kCellInfoFontSize = 0x40000;
inline constexpr uint32_t kCellInfoFontStyle = 0x80000;
inline constexpr uint32_t kCellInfoDecimals = 0x2000000;
inline constexpr uint32_t kCellInfoLocale = 0x4000000;
inline constexpr uint32_t kCellInfoDataHandle = 0x8000000;

// Value kinds.
inline constexpr uint16_t kCellKindNone = 0;
inline constexpr uint16_t kCellKindFormatted = 32;  // a number shown with an explicit format
inline constexpr uint16_t kCellKindNumber = 64;
inline constexpr uint16_t kCellKindText = 128;
inline constexpr uint16_t kCellKindCurrency = 256;
inline constexpr uint16_t kCellKindFormat5 = 512;  // a number of format kind 5

// Border word: one bit per side in each nibble (left 1, top 2, right 4, bottom 8). Nibbles 0, 1,
// 2, 4 and 5 choose line styles, nibble 6 marks a side without a line, nibble 7 an undecided
// side. Sides are listed top, right, left, bottom wherever they go in order.
inline constexpr int kBorderSides = 4;
inline constexpr uint32_t kBorderSideLines[kBorderSides] = {0x220222, 0x440444, 0x110111, 0x880888};
inline constexpr uint32_t kBorderSideNoLine[kBorderSides] = {0x2000000, 0x4000000, 0x1000000,
                                                             0x8000000};
inline constexpr uint32_t kBorderSideUndecided[kBorderSides] = {0x20000000, 0x40000000, 0x10000000,
                                                                0x80000000};
inline constexpr int kBorderTop = 0;
inline constexpr int kBorderRight = 1;
inline constexpr int kBorderLeft = 2;
inline constexpr int kBorderBottom = 3;

// Font style word: bits 0-5 styles (bold, italic, underline, strike-out, two carried flags),
// bits 8-13 their undecided flags, bits 16-23 the character set.
inline constexpr int32_t kFontStyleBold = 0x1;
inline constexpr int32_t kFontStyleItalic = 0x2;
inline constexpr int32_t kFontStyleUnderline = 0x4;
inline constexpr int32_t kFontStyleStrikeOut = 0x8;
inline constexpr int32_t kFontStyleBits = 0x3F;
inline constexpr int kFontStyleUndecidedShift = 8;

// Shared defaults.
inline constexpr int16_t kCellDefaultFontSize = 16;
inline constexpr int32_t kCellInitialFontStyle = 0x10000;
inline constexpr COLORREF kCellDefaultBorderColorRef = 0xDCDCDC;
CellColor CellDefaultTextColor();
CellColor CellDefaultBackColor();
CellColor CellDefaultBorderColor();
// The style word of new formats; the grid replaces it with the document's default cell style.
int32_t CellDefaultFontStyle();
void SetCellDefaultFontStyle(int32_t style);

// The font name of a merged format whose cells differ. Never freed, never read as text.
const char16_t* CellUndecidedFontName();

class PWCellInfo {
 public:
  PWCellInfo() = default;
  virtual ~PWCellInfo() = default;

  virtual void SetText(const char16_t* text);
  virtual void SetLabelText(const char16_t* text);
  virtual void SetValue(double value);
  virtual void SetColumn(int column);
  virtual void SetRow(int row);
  virtual int SetDateTime(double seconds);
  virtual int SetDateTimeParts(int hour, int minute, int second, int day, int month, int year);
  virtual void SetValueKind(uint16_t kind);
  virtual void SetAlignment(uint16_t alignment);
  virtual void SetNumberFormat(int format);
  virtual void SetDecimals(int16_t decimals);
  virtual void SetTextColor(const CellColor& color);
  virtual void SetBackColor(const CellColor& color);
  virtual void SetBorders(int32_t borders);
  virtual void SetBorderColor(const CellColor& color, int32_t borders);
  virtual void SetFontName(const char16_t* name);
  virtual void SetFontSize(int16_t size);
  virtual void SetFontStyle(int32_t style);
  virtual void AssignText(const char16_t* text);
  virtual void SetLocale(int32_t locale);
  virtual void SetDataHandle(Handle data, bool disposeOld);
  virtual uint32_t GetFlags() const = 0;
  virtual int GetSheet() const = 0;
  virtual int GetColumn() const = 0;
  virtual int GetRow() const = 0;
  virtual double GetValue() const = 0;
  virtual const char16_t* GetText() const;
  virtual const char16_t* GetLabelText() const;
  virtual uint16_t GetValueKind() const;
  virtual uint16_t GetAlignment() const;
  virtual int GetNumberFormat() const;
  virtual int16_t GetDecimals() const;
  virtual void GetTextColor(CellColor& out) const;
  virtual void GetBackColor(CellColor& out) const;
  virtual int32_t GetBorders() const;
  // The colour of the first side (top, right, left, bottom) whose line bits meet sideMask.
  virtual void GetBorderColor(CellColor& out, int32_t sideMask) const;
  virtual const char16_t* GetFontName() const;
  virtual int16_t GetFontSize() const;
  virtual int32_t GetFontStyle() const;
  virtual int32_t GetLocale() const;
  virtual Handle GetDataHandle() const;
  virtual int SetTextCell(const char16_t* text);
  virtual void SetFromCellRecord(const CellRecord& record);
  // A text longer than the record's 255 characters is cut before the character that would not
  // fit whole.
  virtual void GetCellRecord(CellRecord& out) const;

 protected:
  PWCellInfo(const PWCellInfo&) = default;
  PWCellInfo& operator=(const PWCellInfo&) = default;

  double value_ = 0;
};

class PWCellValue : public PWCellInfo {
 public:
  PWCellValue();
  PWCellValue(const PWCellValue& other);
  PWCellValue& operator=(const PWCellValue& other);
  PWCellValue& operator=(const PWCellInfo& other);
  ~PWCellValue() override;

  void SetText(const char16_t* text) override;
  void SetLabelText(const char16_t* text) override;
  void SetValue(double value) override { value_ = value; }
  void SetColumn(int column) override { column_ = column; }
  void SetRow(int row) override { row_ = row; }
  void SetValueKind(uint16_t kind) override;
  void SetAlignment(uint16_t alignment) override;
  void SetNumberFormat(int format) override;
  void SetDecimals(int16_t decimals) override;
  void SetTextColor(const CellColor& color) override;
  void SetBackColor(const CellColor& color) override;
  void SetBorders(int32_t borders) override;
  void SetBorderColor(const CellColor& color, int32_t borders) override;
  void SetFontName(const char16_t* name) override;
  void SetFontSize(int16_t size) override;
  void SetFontStyle(int32_t style) override;
  void AssignText(const char16_t* text) override { SetText(text); }
  void SetLocale(int32_t locale) override;
  void SetDataHandle(Handle data, bool disposeOld) override;
  uint32_t GetFlags() const override { return setFlags_; }
  int GetSheet() const override { return sheet_; }
  int GetColumn() const override { return column_; }
  int GetRow() const override { return row_; }
  double GetValue() const override { return value_; }
  const char16_t* GetText() const override { return text_; }
  const char16_t* GetLabelText() const override { return labelText_; }
  uint16_t GetValueKind() const override { return valueKind_; }
  uint16_t GetAlignment() const override { return alignment_; }
  int GetNumberFormat() const override { return numberFormat_; }
  int16_t GetDecimals() const override { return decimals_; }
  void GetTextColor(CellColor& out) const override { out = textColor_; }
  void GetBackColor(CellColor& out) const override { out = backColor_; }
  int32_t GetBorders() const override { return borders_; }
  void GetBorderColor(CellColor& out, int32_t sideMask) const override;
  const char16_t* GetFontName() const override { return fontName_; }
  int16_t GetFontSize() const override { return fontSize_; }
  int32_t GetFontStyle() const override { return fontStyle_; }
  int32_t GetLocale() const override;
  Handle GetDataHandle() const override;

  virtual int Reserved45(int, int, int) { return 0; }
  virtual int Reserved46(int, int, int) { return 0; }
  virtual int Reserved47(int) { return 0; }
  virtual int Reserved48(int, int, int) { return 0; }
  virtual void SetSheet(int sheet) { sheet_ = sheet; }
  // Back to a new value's state; the label text, locale and data handle keep their values
  // (their flags are cleared with the others, so the handle is no longer owned).
  virtual void Reset();
  // Adds a cell's format to an accumulated one.
  virtual void MergeAdd(const PWCellInfo& cell);
  // Reduces an accumulated format to what it has in common with a cell.
  virtual void MergeCommon(const PWCellInfo& cell);
  virtual int Reserved53() { return 0; }

  // Copies every attribute the source carries; the data handle is not copied.
  void Assign(const PWCellInfo& source);

  const CellColor& BorderColor(int side) const { return borderColors_[side]; }

 private:
  void ResetFields();
  void MarkUndecided(uint32_t flag);
  bool IsUndecided(uint32_t flag) const;
  void MergeBorderWords(int32_t cellBorders);

  uint32_t setFlags_ = 0;
  int32_t sheet_ = 0;
  int32_t column_ = 0;
  int32_t row_ = 0;
  char16_t* text_ = nullptr;
  char16_t* labelText_ = nullptr;
  uint16_t valueKind_ = 0;
  uint16_t alignment_ = 0;
  int32_t borders_ = 0;
  int16_t decimals_ = 0;
  int32_t numberFormat_ = 0;
  CellColor textColor_;
  CellColor backColor_;
  CellColor borderColors_[kBorderSides];  // top, right, left, bottom
  const char16_t* fontName_ = nullptr;    // owned unless it is the undecided name
  int16_t fontSize_ = kCellDefaultFontSize;
  int32_t fontStyle_ = 0;
  int32_t locale_ = 0;
  Handle dataHandle_ = nullptr;
  // Attributes a merge made undecided, so that a later MergeAdd leaves them so even where the
  // undecided value (kind 0, a cleared colour) equals a fresh one.
  uint32_t undecided_ = 0;
};
