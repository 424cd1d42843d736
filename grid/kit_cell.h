#pragma once
// The kit cell: a bag of properties with one set flag per property in one flag word. Setting a
// property sets its flag; copies take only the properties whose flags are set. The bits of the
// word that are not the kit's own properties belong to the cell classes built on this one, which
// keep them in the same word (SetPropertyFlags); the kit never gives them a meaning.
#include <cstdint>
#include <string>
#include <vector>

#include "grid/kit_types.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

// Property set flags.
inline constexpr uint32_t UGCELL_TEXT_SET = 0x1;
inline constexpr uint32_t UGCELL_MASK_SET = 0x2;
inline constexpr uint32_t UGCELL_LABEL_SET = 0x4;
inline constexpr uint32_t UGCELL_DATATYPE_SET = 0x8;
inline constexpr uint32_t UGCELL_CELLTYPEEX_SET = 0x10;
inline constexpr uint32_t UGCELL_CELLTYPE_SET = 0x20;
inline constexpr uint32_t UGCELL_PARAM_SET = 0x40;
inline constexpr uint32_t UGCELL_TEXTCOLOR_SET = 0x80;
inline constexpr uint32_t UGCELL_BACKCOLOR_SET = 0x100;
inline constexpr uint32_t UGCELL_HTEXTCOLOR_SET = 0x200;
inline constexpr uint32_t UGCELL_HBACKCOLOR_SET = 0x400;
inline constexpr uint32_t UGCELL_BORDERSTYLE_SET = 0x800;
inline constexpr uint32_t UGCELL_BORDER_SET = 0x1000;
inline constexpr uint32_t UGCELL_FONT_SET = 0x2000;
inline constexpr uint32_t UGCELL_BITMAP_SET = 0x4000;
inline constexpr uint32_t UGCELL_ALIGNMENT_SET = 0x8000;
inline constexpr uint32_t UGCELL_EXTRAMEMORY_SET = 0x10000;
inline constexpr uint32_t UGCELL_JOIN_SET = 0x20000;
inline constexpr uint32_t UGCELL_FORMAT_SET = 0x200000;
inline constexpr uint32_t UGCELL_STYLE_SET = 0x800000;
inline constexpr uint32_t UGCELL_READONLY_SET = 0x1000000;
inline constexpr uint32_t UGCELL_NUMBERDEC_SET = 0x2000000;
// Every flag of a kit property.
inline constexpr uint32_t UGCELL_KIT_PROPERTIES =
    UGCELL_TEXT_SET | UGCELL_MASK_SET | UGCELL_LABEL_SET | UGCELL_DATATYPE_SET |
    UGCELL_CELLTYPEEX_SET | UGCELL_CELLTYPE_SET | UGCELL_PARAM_SET | UGCELL_TEXTCOLOR_SET |
    UGCELL_BACKCOLOR_SET | UGCELL_HTEXTCOLOR_SET | UGCELL_HBACKCOLOR_SET | UGCELL_BORDERSTYLE_SET |
    UGCELL_BORDER_SET | UGCELL_FONT_SET | UGCELL_BITMAP_SET | UGCELL_ALIGNMENT_SET |
    UGCELL_EXTRAMEMORY_SET | UGCELL_JOIN_SET | UGCELL_FORMAT_SET | UGCELL_STYLE_SET |
    UGCELL_READONLY_SET | UGCELL_NUMBERDEC_SET;

class CUGCell : public CObject {
 public:
  CUGCell() = default;
  ~CUGCell() override = default;
  CUGCell(const CUGCell&) = delete;
  CUGCell& operator=(const CUGCell&) = delete;

  // The flag word, whole.
  uint32_t GetPropertyFlags() const { return m_propSetFlags; }
  void SetPropertyFlags(uint32_t flags) { m_propSetFlags = flags; }
  bool IsPropertySet(uint32_t flag) const { return (m_propSetFlags & flag) != 0; }

  // Every property back to its unset state and the whole flag word cleared.
  void ClearAll();
  // Every set kit property of this cell into dest; dest's flag word becomes this one's.
  void CopyInfoTo(CUGCell* dest) const;
  // Every set kit property of this cell into dest, marked set there; dest's other properties
  // stay as they were.
  void AddInfoTo(CUGCell* dest) const;

  // Text: sets the data type to string as well.
  void SetText(const std::u16string& text);
  const std::u16string& GetText() const { return m_string; }
  int GetTextLength() const { return int(m_string.size()); }
  // A number: data type number, the number kept and shown as text in the C locale.
  void SetNumber(double number);
  // The cell's number: the kept number for the number, boolean and currency data types, else the
  // number the text begins with (0 when none). Cells that keep their value elsewhere override it.
  virtual int GetNumber(double* number) const;

  void SetMask(const std::u16string& mask);
  const std::u16string& GetMask() const { return m_mask; }
  void SetLabelText(const std::u16string& label);
  const std::u16string& GetLabelText() const { return m_label; }

  void SetDataType(int16_t type);
  // String (1) when the data type was never set.
  int16_t GetDataType() const;
  void SetCellType(int index);
  int GetCellType() const { return m_cellType; }
  void SetCellTypeEx(int32_t value);
  int32_t GetCellTypeEx() const { return m_cellTypeEx; }
  void SetParam(int32_t param);
  int32_t GetParam() const { return m_param; }

  // Colours; when not set the system's window text, window, highlight text and highlight colours.
  void SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  void SetBackColor(COLORREF color);
  COLORREF GetBackColor() const;
  void SetHTextColor(COLORREF color);
  COLORREF GetHTextColor() const;
  void SetHBackColor(COLORREF color);
  COLORREF GetHBackColor() const;

  void SetBorder(int16_t style);
  int16_t GetBorder() const { return m_borderStyle; }
  void SetBorderColor(HPEN pen);
  HPEN GetBorderColor() const { return m_borderPen; }
  void SetFont(HFONT font);
  HFONT GetFont() const { return m_font; }
  void SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return m_bitmap; }
  void SetAlignment(int16_t align);
  int16_t GetAlignment() const { return m_alignment; }

  // Extra memory: zeroed bytes that the cell owns; a new size replaces the old bytes.
  uint8_t* AllocExtraMem(size_t size);
  uint8_t* GetExtraMemPtr() { return m_extraMem.empty() ? nullptr : m_extraMem.data(); }
  const uint8_t* GetExtraMemPtr() const { return m_extraMem.empty() ? nullptr : m_extraMem.data(); }
  size_t GetExtraMemSize() const { return m_extraMem.size(); }
  void ClearExtraMem();

  // Joins: the origin cell of a join holds the offsets of the join's last cell; every other cell
  // of the join holds the (negative or zero) offsets of the origin.
  void SetJoinInfo(int16_t origin, int32_t col, int32_t row);
  void GetJoinInfo(int16_t* origin, int32_t* col, int32_t* row) const;

  void SetFormatClass(CUGCellFormat* format);
  CUGCellFormat* GetFormatClass() const { return m_format; }
  void SetCellStyle(CUGCell* style);
  CUGCell* GetCellStyle() const { return m_cellStyle; }
  void SetReadOnly(BOOL state);
  BOOL GetReadOnly() const { return m_readOnly; }
  void SetNumberDecimals(int16_t decimals);
  int16_t GetNumberDecimals() const { return m_numDecimals; }

 protected:
  void CopySetProperties(CUGCell* dest) const;

  uint32_t m_propSetFlags = 0;
  std::u16string m_string;
  double m_number = 0;
  std::u16string m_mask;
  std::u16string m_label;
  int16_t m_dataType = UGCELLDATA_STRING;
  int m_cellType = 0;
  int32_t m_cellTypeEx = 0;
  int32_t m_param = 0;
  COLORREF m_textColor = 0;
  COLORREF m_backColor = 0;
  COLORREF m_hTextColor = 0;
  COLORREF m_hBackColor = 0;
  int16_t m_borderStyle = 0;
  HPEN m_borderPen = 0;
  HFONT m_font = 0;
  HBITMAP m_bitmap = 0;
  int16_t m_alignment = 0;
  std::vector<uint8_t> m_extraMem;
  int16_t m_joinOrigin = 0;
  int32_t m_joinCol = 0;
  int32_t m_joinRow = 0;
  CUGCellFormat* m_format = nullptr;  // not owned
  CUGCell* m_cellStyle = nullptr;     // not owned
  BOOL m_readOnly = FALSE;
  int16_t m_numDecimals = 0;
};
