/*
 * Keeps a cell's typed value in step with the text the kit draws for it. SetTextCell turns typed
 * text into a kind and a value, while SetValue and SetDateTime rebuild the text from value_ by the
 * cell's kind, format, locale and decimals, which therefore have to be set first. Bits in
 * m_propSetFlags say which attributes the cell has of its own. Fonts and border pens are counted
 * shares of the grid found through gridInfo_, so they go back before a copy or a clear overwrites
 * them. ApplyCellInfo is the step that construction and the copies share.
 */
#include "grid/win_cell.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

#include <QString>

#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/grid_services.h"
#include "grid/kit_control.h"
#include "grid/kit_data_source.h"
#include "grid/kit_grid_info.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"
#include "toolbox/memory.h"

namespace {

constexpr size_t kExtraDataSize = 8;  // the locale, then the attached handle's slot
constexpr int kTrueString = 1536;
constexpr int kFalseString = 1707;
constexpr size_t kFaceChars = 31;
constexpr uint32_t kKitAlignHorizontal = UG_ALIGNLEFT | UG_ALIGNCENTER | UG_ALIGNRIGHT;

// A border word holds a side's one bit at several places, besides its line bits from the table. A
// side whose bit is 2 has 0x00020000 for dotted, 0x00200000 for dashed, 0x02000000 for no line and
// 0x20000000 for not addressed.
uint32_t SideLines(int side) { return kBorderSideLines[side]; }
uint32_t SideNoLine(int side) { return kWinCellSideBit[side] << 24; }
uint32_t SideNotAddressed(int side) { return kWinCellSideBit[side] << 28; }
uint32_t SideDotted(int side) { return kWinCellSideBit[side] << 16; }
uint32_t SideDashed(int side) { return kWinCellSideBit[side] << 20; }
uint32_t SideStyleBits(int side) { return SideLines(side) | SideNoLine(side); }

// Null becomes an empty text, as a string must not be built from a null pointer.
std::u16string Narrowed(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string StringOr(int id, const char16_t* fallback) {
  const auto s = pwresources::LoadStringResource(id);
  return s ? s->toStdU16String() : std::u16string(fallback);
}

// Characters after the terminating zero do not count.
bool SameFace(const WCHAR* a, const WCHAR* b) {
  for (size_t i = 0; i < LF_FACESIZE; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

void CopyFace(WCHAR* out, const char16_t* name) {
  // The whole array is cleared and at most 31 characters are copied, so the name stays terminated
  // however long the given one is.
  std::memset(out, 0, sizeof(WCHAR) * LF_FACESIZE);
  if (!name) return;
  for (size_t i = 0; i < kFaceChars && name[i]; ++i) out[i] = name[i];
}

LOGFONTW LogFontOf(HFONT font) {
  LOGFONTW lf{};
  // Without a font the answer is all zeros, including the height.
  if (font) GetObject(font, int(sizeof lf), &lf);
  return lf;
}

// The kit data type that carries a value kind, and back.
int16_t DataTypeOfKind(uint16_t kind) {
  switch (kind) {
    case kCellKindNumber: return UGCELLDATA_NUMBER;
    case kCellKindFormat5: return UGCELLDATA_BOOL;
    case kCellKindFormatted: return UGCELLDATA_TIME;
    case kCellKindCurrency: return UGCELLDATA_CURRENCY;
    // kCellKindNone becomes a string too, so KindOfDataType turns it into kCellKindText: the way
    // there and back does not keep "no kind".
    default: return UGCELLDATA_STRING;
  }
}

uint16_t KindOfDataType(int16_t type) {
  switch (type) {
    case UGCELLDATA_STRING: return kCellKindText;
    case UGCELLDATA_NUMBER: return kCellKindNumber;
    case UGCELLDATA_BOOL: return kCellKindFormat5;
    case UGCELLDATA_TIME: return kCellKindFormatted;
    case UGCELLDATA_CURRENCY: return kCellKindCurrency;
    default: return kCellKindNone;
  }
}

// The value as text without losing digits, in the user's decimal separator.
std::u16string ValueText(double value) {
  char printed[64];
  // Fifteen significant digits are as many as a double is sure to keep, so 0.1 + 0.2 prints as
  // 0.3. With a comma as separator 2.5 becomes "2,5".
  std::snprintf(printed, sizeof printed, "%.15g", value);
  const LocaleSettings* r = GetIntlDataMgr()->LoadLocaleSettings(false, 0);
  const std::u16string separator = r && r->decimalSep[0] ? r->decimalSep : u".";
  std::u16string out;
  for (const char* p = printed; *p; ++p) {
    if (*p == '.') out += separator;
    else out += char16_t(uint8_t(*p));
  }
  return out;
}

// The value printed as the date parser is given it.
std::u16string FixedText(double value) {
  // The largest double takes 309 digits before the point with %f, so the buffer holds any value
  // with its sign and six places.
  char printed[400];
  std::snprintf(printed, sizeof printed, "%f", value);
  return std::u16string(printed, printed + std::strlen(printed));
}

// The general number format of the international data manager (kind 0 without grouping or
// parentheses) without its printf, which dominates reading a sheet: six places, exactly rounded,
// trailing zeros and point dropped, the locale's decimal separator. False for anything else.
bool FormatGeneralNumber(InternationalDataMgr* intl, double value, uint32_t style,
                         std::u16string& out) {
  // Answering false sends ShowFormattedNumber on to the manager's own formatter.
  if ((style & 0x0F) != 0 || (style & 0x10) || (value < 0 && (style & kNotationNegativeInParens)))
    return false;
  // Below 1e15 there are at most 15 digits before the point, so the printed text fits the buffer
  // easily.
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return false;
  // The exact class is asked for, not a base: a derived manager could format in its own way, which
  // this shortcut would pass over.
  if (typeid(*intl) != typeid(WinInternationalDataMgr)) return false;
  char printed[64];
  const auto r =
      std::to_chars(printed, printed + sizeof printed, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return false;
  // 1234.5 is printed as 1234.500000 and cut to 1234.5. 100 is printed as 100.000000: the zeros
  // go, the loop stops at the point, and then the point goes, so the zeros of 100 itself stay.
  const char* end = r.ptr;
  while (end > printed && end[-1] == '0') --end;
  if (end > printed && end[-1] == '.') --end;
  const char16_t* separator = intl->LocaleRecord()->decimalSep;
  out.clear();
  for (const char* p = printed; p < end; ++p) {
    if (*p != '.') out += char16_t(uint8_t(*p));
    else if (separator[0]) out += separator;
    else out += u'.';
  }
  return true;
}

struct DateParts {
  int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
};

// The time separator of a locale, read once a locale and not once a cell: a file's every date
// asks for it.
const std::u16string& TimeSeparatorOf(LCID lcid) {
  thread_local LCID known = LCID(-1);
  thread_local std::u16string separator;
  // Resolved before the comparison, so an id that stands for a default shares the entry of the
  // locale it leads to.
  const LCID id = pwlocale::ResolveLocale(lcid);
  if (id != known) {
    WCHAR text[8] = {};
    // One locale is remembered for each thread. The reference returned shows another separator
    // once the same thread asks for another locale.
    pwlocale::GetLocaleInfoW(id, LOCALE_STIME, text, 8);
    separator = text;
    known = id;
  }
  return separator;
}

bool ParseDate(const std::u16string& text, DateParts* d) {
  return GetIntlDataMgr()->ParseDateTime(text.c_str(), &d->second, &d->minute, &d->hour, &d->day,
                                         &d->month, &d->year, kParseDateAndTime);
}

}  // namespace

// ---- construction

PWWinCell::PWWinCell(CUGGridInfo* gridInfo, int column, int row, int cellType)
    : gridInfo_(gridInfo), column_(column), row_(row) {
  // 2.
  PWWinCell* def = nullptr;
  // A position below zero or past the known columns has no default to start from, and neither has
  // a column whose default is not a PWWinCell.
  if (column >= 0 && row >= 0 && gridInfo && column < int(gridInfo->m_colInfo.size()))
    def = dynamic_cast<PWWinCell*>(gridInfo->m_colInfo[size_t(column)].colDefault.get());
  if (def && def != this) {
    // A body cell takes every attribute the column default carries. A heading cell, in row 0 or
    // column 0, takes alignment, text colour and font only; 0x7F0000 selects all the parts
    // ApplyFontInfo knows.
    if (column != 0 && row != 0)
      ApplyCellInfo(*def, false);
    else
      ApplyFontInfo(*def, 0x7F0000);
  } else {
    SetValueKind(kCellKindNone);
  }
  // 3. Each replaces the one before: data cells right-top, label cells left-top.
  if (column > 0 && row > 0) SetAlignment(0x10);
  // The value 4 names no vertical place, for which SetAlignment fills in top. A cell at 2,3 thus
  // ends right and top, one at 0,3 left and top.
  if (column >= 0 && row >= 0) SetAlignment(4);
  if (column == 0 || row == 0) SetAlignment(1);
  // 4.
  SetCellType(cellType);
}

PWWinCell::~PWWinCell() {
  // The font is a counted share as the pens are: both go back while the grid is there.
  PWGridServices* grid = Grid();
  // The font goes back only if the grid still knows this sheet. It has to come before the pens,
  // whose release with true clears gridInfo_, after which Grid() finds nothing.
  if (grid && grid->GetSheetIndexOfInfo(gridInfo_) >= 0) ReleaseOwnFont();
  ReleaseBorderPens(true);
}

// Finds the grid through the sheet's default data source and its control. Any missing link gives
// null, so callers have to be ready to work without a grid.
PWGridServices* PWWinCell::Grid() const {
  if (!gridInfo_ || !gridInfo_->m_defDataSource) return nullptr;
  CUGCtrl* ctrl = gridInfo_->m_defDataSource->m_ctrl;
  return ctrl ? ctrl->GetGridServices() : nullptr;
}

// ---- texts

void PWWinCell::SetText(const char16_t* text) { CUGCell::SetText(Narrowed(text)); }

void PWWinCell::SetLabelText(const char16_t* text) { CUGCell::SetLabelText(Narrowed(text)); }

// Sets the text and its bit and leaves the kind and value_ alone, for copies that bring those
// separately.
void PWWinCell::AssignText(const char16_t* text) {
  m_string = Narrowed(text);
  m_propSetFlags |= UGCELL_TEXT_SET;
}

// Null means that no text was ever set or that it was taken away, which differs from an empty
// text.
const char16_t* PWWinCell::GetText() const {
  return IsPropertySet(UGCELL_TEXT_SET) ? m_string.c_str() : nullptr;
}

const char16_t* PWWinCell::GetLabelText() const {
  return IsPropertySet(UGCELL_LABEL_SET) ? m_label.c_str() : nullptr;
}

// ---- values

int PWWinCell::GetNumber(double* number) const {
  if (!number) return UG_ERROR;
  *number = value_;
  return UG_SUCCESS;
}

void PWWinCell::ShowFormattedNumber() {
  InternationalDataMgr* intl = GetIntlDataMgr();
  // Only the low 16 bits of the format are the number style. Either way just m_string is written;
  // the text bit is the caller's business.
  if (FormatGeneralNumber(intl, value_, uint32_t(GetNumberFormat()) & 0xFFFF, m_string)) return;
  char16_t buffer[128];
  // Decimals that are not set are -1 and reach the formatter as 0xFFFF.
  const int16_t decimals = GetDecimals();
  intl->FormatNumber(value_, uint32_t(GetNumberFormat()) & 0xFFFF, uint16_t(decimals), buffer,
                     int32_t(std::size(buffer)));
  m_string = buffer;
}

void PWWinCell::SetValue(double value) {
  value_ = value;
  // The kind the cell already has decides how the text is made, so a caller that wants another
  // kind sets it first.
  switch (CUGCell::GetDataType()) {
    case UGCELLDATA_CURRENCY: {
      // A currency cell that shows nothing stays blank for a value of 0; one that shows a text
      // gets the zero formatted.
      if (!m_string.empty() || value != 0) {
        char16_t buffer[128];
        GetIntlDataMgr()->FormatCurrency(value, GetNumberFormat(), GetLocale(), buffer,
                                         int32_t(std::size(buffer)), GetDecimals());
        m_string = buffer;
      }
      SetDataType(UGCELLDATA_CURRENCY);
      m_propSetFlags |= UGCELL_TEXT_SET;
      break;
    }
    case UGCELLDATA_BOOL:
      m_string = value != 0 ? StringOr(kTrueString, u"TRUE") : StringOr(kFalseString, u"FALSE");
      SetDataType(UGCELLDATA_BOOL);
      m_propSetFlags |= UGCELL_TEXT_SET;
      break;
    case UGCELLDATA_TIME:
      // With this date style a value up to 3000 is taken as the year itself, a larger one as a
      // serial whose year is looked up. Both end as 1 January of that year: 1998 is stored as the
      // serial of 1 January 1998, not as 1998.
      if ((GetNumberFormat() & 0x0F) == 9) {
        double year = value;
        if (value > 3000) {
          DateParts d;
          if (GetIntlDataMgr()->SerialToDateTime(value, &d.second, &d.minute, &d.hour, &d.day,
                                                 &d.month, &d.year))
            year = d.year;
        }
        SetDateTimeParts(0, 0, 0, 1, 1, int(year));
      } else {
        SetDateTime(value);
      }
      break;
    case UGCELLDATA_STRING:
      // A text cell keeps its text; value_ alone has changed.
      break;
    default:
      // The kit's SetNumber without its shortest text, which the formatted text replaces.
      m_number = value;
      m_dataType = UGCELLDATA_NUMBER;
      m_propSetFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
      ShowFormattedNumber();
      break;
  }
}

int PWWinCell::SetDateTime(double seconds) {
  // Stored before the conversion, so value_ holds the new number even when the answer is 1 for
  // failure.
  value_ = seconds;
  const int format = GetNumberFormat();
  DateFormatRequest r{};
  r.flags = kDateRequestStyles;
  // A format of 0 asks for neither locale, time nor date. Otherwise the bits 0x70 stand for a time
  // and 0x0F for a date, so 0x11 asks for both.
  if (format != 0) r.flags |= kDateRequestLocale;
  if (format & 0x70) r.flags |= kDateRequestTime;
  if (format & 0x0F) r.flags |= kDateRequestDate;
  r.styles = format;
  r.locale = uint32_t(GetLocale());
  if (!GetIntlDataMgr()->SerialToDateTime(seconds, &r.second, &r.minute, &r.hour, &r.day,
                                          &r.month, &r.year))
    return 1;
  char16_t buffer[256];
  GetIntlDataMgr()->FormatDateTime(r, buffer, int32_t(std::size(buffer)));
  m_string = buffer;
  // The text stays in m_string then, but the cell does not take the date kind and the caller gets
  // 1.
  if (m_string == kInvalidDateTimeText) return 1;
  SetDataType(UGCELLDATA_TIME);
  m_propSetFlags |= UGCELL_TEXT_SET;
  return 0;
}

int PWWinCell::SetDateTimeParts(int hour, int minute, int second, int day, int month, int year) {
  // Goes by way of the serial so that value_ and the shown text come from the same number.
  return SetDateTime(GetIntlDataMgr()->DateTimeToSerial(int16_t(second), int16_t(minute),
                                                        int16_t(hour), int16_t(day),
                                                        int16_t(month), int16_t(year)));
}

void PWWinCell::SetValueKind(uint16_t kind) {
  SetDataType(DataTypeOfKind(kind));
  // FormatCurrency is given the cell's locale, so a currency cell without one stores the user's
  // current default at this point.
  if (kind == kCellKindCurrency && !(m_propSetFlags & kWinCellLocale))
    SetLocale(int32_t(pwlocale::GetUserDefaultLCID()));
}

uint16_t PWWinCell::GetValueKind() const { return KindOfDataType(CUGCell::GetDataType()); }

// ---- alignment, format, decimals, colours

void PWWinCell::SetAlignment(uint16_t alignment) {
  int16_t kit = 0;
  // Zero asks for the kind's usual place: text and booleans at the top with no horizontal bit,
  // other kinds top right. It therefore depends on the kind being set already.
  if (alignment == 0) {
    const int16_t type = CUGCell::GetDataType();
    kit = type == UGCELLDATA_STRING || type == UGCELLDATA_BOOL ? UG_ALIGNTOP
                                                               : UG_ALIGNTOP | UG_ALIGNRIGHT;
  } else {
    // If several horizontal bits are given, left wins over centre and centre over right. The
    // vertical ones go the same way, with top when there is none. So 9 means left and top, 12
    // right and top.
    if (alignment & 0x1) kit = UG_ALIGNLEFT;
    else if (alignment & 0x2) kit = UG_ALIGNCENTER;
    else if (alignment & 0x4) kit = UG_ALIGNRIGHT;
    if (alignment & 0x8) kit |= UG_ALIGNTOP;
    else if (alignment & 0x10) kit |= UG_ALIGNVCENTER;
    else if (alignment & 0x20) kit |= UG_ALIGNBOTTOM;
    else kit |= UG_ALIGNTOP;
  }
  CUGCell::SetAlignment(kit);
}

uint16_t PWWinCell::GetAlignment() const {
  // Reads the kit's bits back. A cell set with 0 answers what that was resolved to, which is 12
  // for a number.
  const int16_t kit = CUGCell::GetAlignment();
  uint16_t a = 0;
  if (kit & UG_ALIGNLEFT) a |= 0x1;
  if (kit & UG_ALIGNCENTER) a |= 0x2;
  if (kit & UG_ALIGNRIGHT) a |= 0x4;
  if (kit & UG_ALIGNTOP) a |= 0x8;
  if (kit & UG_ALIGNVCENTER) a |= 0x10;
  if (kit & UG_ALIGNBOTTOM) a |= 0x20;
  return a;
}

// The number format lives in the kit's extended cell type, hence the UGCELL_CELLTYPEEX_SET bit in
// the methods that read or clear it.
void PWWinCell::SetNumberFormat(int format) { SetCellTypeEx(format); }

int PWWinCell::GetNumberFormat() const {
  return IsPropertySet(UGCELL_CELLTYPEEX_SET) ? m_cellTypeEx : 0;
}

void PWWinCell::SetDecimals(int16_t decimals) {
  SetNumberDecimals(decimals);
  // Here -1 means "not set", so the bit is cleared after the kit's call has stored the number.
  if (decimals == -1) m_propSetFlags &= ~UGCELL_NUMBERDEC_SET;
}

int16_t PWWinCell::GetDecimals() const {
  return IsPropertySet(UGCELL_NUMBERDEC_SET) ? m_numDecimals : int16_t(-1);
}

void PWWinCell::SetTextColor(const CellColor& color) {
  CUGCell::SetTextColor(CellColorToColorRef(color));
}

void PWWinCell::SetBackColor(const CellColor& color) {
  CUGCell::SetBackColor(CellColorToColorRef(color));
}

void PWWinCell::GetTextColor(CellColor& out) const {
  out = ColorRefToCellColor(CUGCell::GetTextColor());
}

void PWWinCell::GetBackColor(CellColor& out) const {
  out = ColorRefToCellColor(CUGCell::GetBackColor());
}

// ---- extra data: locale and attached handle

uint8_t* PWWinCell::ExtraData() {
  // A block smaller than the locale and the slot together counts as none, so the readers may use
  // both without a further check.
  return GetExtraMemSize() >= kExtraDataSize ? GetExtraMemPtr() : nullptr;
}

const uint8_t* PWWinCell::ExtraData() const {
  return GetExtraMemSize() >= kExtraDataSize ? GetExtraMemPtr() : nullptr;
}

int32_t PWWinCell::StoredLocale() const {
  // Reads the stored number whether or not kWinCellLocale is set; GetLocale is the one that asks
  // for the bit.
  const uint8_t* extra = ExtraData();
  return extra ? int32_t(pwbytes::GetU32LE(extra)) : 0;
}

void PWWinCell::SetLocale(int32_t locale) {
  uint8_t* extra = ExtraData();
  // Clearing a locale that has no place to be stored needs no memory.
  if (!extra && locale == 0) {
    m_propSetFlags &= ~kWinCellLocale;
    return;
  }
  if (!extra) {
    try {
      extra = AllocExtraMem(kExtraDataSize);
    } catch (const std::bad_alloc&) {
      // Without memory the cell keeps the locale setting it had, and the caller is not told.
      return;
    }
  }
  pwbytes::PutU32LE(extra, uint32_t(locale));
  // A locale of 0 is the same as none, so the bit and a stored number other than 0 go together.
  if (locale == 0) m_propSetFlags &= ~kWinCellLocale;
  else m_propSetFlags |= kWinCellLocale;
}

int32_t PWWinCell::GetLocale() const {
  // Without a locale of its own the cell answers the user's default at the time of the call, so a
  // later change of that default shows.
  return (m_propSetFlags & kWinCellLocale) ? StoredLocale()
                                           : int32_t(pwlocale::GetUserDefaultLCID());
}

void PWWinCell::SetDataHandle(Handle data, bool disposeOld) {
  uint8_t* extra = ExtraData();
  // The old handle is disposed of only on request, and not when the same handle is given again,
  // which would otherwise be stored after it was freed.
  if ((m_propSetFlags & kWinCellHandle) && extra) {
    auto old = pwbytes::GetSlotPtr<char*>(extra + 4);
    if (disposeOld && old && old != data && pwml_GetHandleSize(old) != 0)
      pwml_DisposeHandle(old);
    pwbytes::PutU32LE(extra + 4, 0);
  }
  if (!extra) {
    try {
      extra = AllocExtraMem(kExtraDataSize);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  // A null or empty handle is not taken over: the slot becomes 0 and the bit goes, so
  // GetDataHandle answers null.
  if (data && pwml_GetHandleSize(data) > 0) {
    pwbytes::PutSlot(extra + 4, data);
    m_propSetFlags |= kWinCellHandle;
  } else {
    pwbytes::PutU32LE(extra + 4, 0);
    m_propSetFlags &= ~kWinCellHandle;
  }
}

Handle PWWinCell::GetDataHandle() const {
  const uint8_t* extra = ExtraData();
  if (!(m_propSetFlags & kWinCellHandle) || !extra) return nullptr;
  return pwbytes::GetSlotPtr<char*>(extra + 4);
}

// ---- sheet

int PWWinCell::GetSheet() const {
  PWGridServices* grid = Grid();
  // Without a grid the answer is 0, the same as for the first sheet.
  return grid ? grid->GetSheetIndexOfInfo(gridInfo_) : 0;
}

// ---- borders

int32_t PWWinCell::GetBorders() const {
  if (!IsPropertySet(UGCELL_BORDERSTYLE_SET)) return int32_t(kWinCellNoBorderStyle);
  // The low half of the word is the kit's border style, the high half is kept in borderHigh_. The
  // cast to uint16_t stops a negative style from filling the high half with ones.
  return int32_t(uint32_t(uint16_t(m_borderStyle)) | (uint32_t(borderHigh_) << 16));
}

void PWWinCell::SetBorders(int32_t word) {
  const uint32_t w = uint32_t(word);
  // Sides marked as not addressed in the word keep their present line bits, the others take the
  // new ones. If just side 1 is marked, sides 0, 2 and 3 come from the word. The mark itself is
  // also taken from the present state, so it acts as an instruction and is not stored.
  const uint32_t current = uint32_t(GetBorders());
  uint32_t kept = 0;
  for (int s = 0; s < 4; ++s)
    if (w & SideNotAddressed(s)) kept |= SideStyleBits(s) | SideNotAddressed(s);
  const uint32_t result = (current & kept) | (w & ~kept);
  borderHigh_ = uint16_t(result >> 16);
  SetBorder(int16_t(uint16_t(result)));
}

COLORREF PWWinCell::SidePenColor(int side, int* penStyle) const {
  // Stays -1 when the side has no pen. No wanted style equals -1, so SetBorderColor then goes on
  // to get a pen even if the default colour is the one asked for.
  if (penStyle) *penStyle = -1;
  PWGridServices* grid = Grid();
  if (!grid || !HoldsPens() || penIds_[side] == kWinCellNoPen) return kWinCellDefaultBorderColor;
  const HPEN pen = grid->GetGridPen(penIds_[side]);
  LOGPEN lp{};
  if (!pen || !GetObject(pen, int(sizeof lp), &lp)) return kWinCellDefaultBorderColor;
  if (penStyle) *penStyle = int(lp.lopnStyle);
  return lp.lopnColor;
}

void PWWinCell::SetBorderColor(const CellColor& color, int32_t word) {
  const uint32_t w = uint32_t(word);
  const COLORREF wanted = CellColorToColorRef(color);
  PWGridServices* grid = Grid();
  for (int s = 0; s < 4; ++s) {
    if (w & SideNotAddressed(s)) continue;
    // Dotted wins over dashed, and a side with neither is solid. The numbers are the GDI styles
    // PS_DOT, PS_DASH and PS_SOLID.
    const int style = (w & SideDotted(s)) ? 2 : (w & SideDashed(s)) ? 1 : 0;
    int currentStyle = -1;
    const COLORREF current = SidePenColor(s, &currentStyle);
    // A side that loses its line gives its pen back whatever the pen's colour.
    const bool line = !(w & SideNoLine(s)) && (w & SideLines(s));
    const bool held = HoldsPens() && penIds_[s] != kWinCellNoPen;
    // The side already has the right pen, so its share stays as it is.
    if (line && current == wanted && currentStyle == style) continue;
    if (held && grid) grid->ReleaseGridPen(penIds_[s]);
    // Emptied before a new pen is asked for, so a side without a line, or a cell without a grid,
    // does not go on naming a pen it gave back.
    penIds_[s] = kWinCellNoPen;
    if (!line || !grid) continue;
    int id = grid->AddGridPen(style, wanted);
    // Ids are kept in one byte, so an id that would read there as kWinCellNoPen is replaced by 0.
    if (uint8_t(id) == kWinCellNoPen) id = 0;
    penIds_[s] = uint8_t(id);
    CUGCell::SetBorderColor(grid->GetGridPen(id));
  }
  bool any = false;
  for (uint8_t id : penIds_) any = any || id != kWinCellNoPen;
  if (any) m_propSetFlags |= UGCELL_BORDER_SET;
  else m_propSetFlags &= ~UGCELL_BORDER_SET;
}

void PWWinCell::GetBorderColor(CellColor& out, int32_t word) const {
  const uint32_t w = uint32_t(word);
  for (int s = 0; s < 4; ++s) {
    // The first addressed side with line or no-line bits answers for the whole word; different
    // colours on the other sides are not reported.
    if (!(w & SideStyleBits(s)) || (w & SideNotAddressed(s))) continue;
    out = ColorRefToCellColor(SidePenColor(s, nullptr));
    return;
  }
  out = ColorRefToCellColor(kWinCellDefaultBorderColor);
}

void PWWinCell::ReleaseBorderPens(bool detach) {
  PWGridServices* grid = Grid();
  // Pens go back only while the grid has its window and still lists this sheet.
  if (HoldsPens() && grid && grid->GetSheetIndexOfInfo(gridInfo_) >= 0 && grid->IsGridWindow()) {
    // The destructor comes through here, and an exception must not leave a destructor.
    try {
      // Every pen the cell holds goes back, whatever its side's lines say now: a side whose
      // lines went after it got its pen still holds it.
      for (int s = 0; s < 4; ++s)
        if (penIds_[s] != kWinCellNoPen) grid->ReleaseGridPen(penIds_[s]);
    } catch (...) {
    }
    m_propSetFlags &= ~UGCELL_BORDER_SET;
  }
  // Once detached, the cell finds no grid any more, so later calls give nothing back a second
  // time.
  if (detach) gridInfo_ = nullptr;
}

// ---- fonts

int PWWinCell::GetLogFont(LOGFONTW* out) const {
  if (!out) return 0;
  *out = LOGFONTW{};
  // The cell's own font comes first, then the column default's, then the sheet's. The return value
  // is 1 just for the first; out is filled from the inherited ones as well.
  if (IsPropertySet(UGCELL_FONT_SET) && m_font) {
    *out = LogFontOf(m_font);
    return 1;
  }
  PWGridServices* grid = Grid();
  if (grid && row_ >= 0) {
    PWWinCell* def = nullptr;
    const int sheet = grid->GetSheetIndexOfInfo(gridInfo_);
    // The column's default cell asks here too and would find itself, so it goes straight on to the
    // sheet's font.
    if (grid->GetColumnDefaultCell(sheet, column_, &def) == 0 && def && def != this &&
        def->IsPropertySet(UGCELL_FONT_SET)) {
      if (HFONT font = grid->GetKitControl()->GetFont(def->GetFontId())) {
        *out = LogFontOf(font);
        return 0;
      }
    }
  }
  // If there is no sheet font either, the result stays zeroed.
  if (gridInfo_ && gridInfo_->m_defFont) *out = LogFontOf(gridInfo_->m_defFont);
  return 0;
}

void PWWinCell::ReleaseOwnFont() {
  PWGridServices* grid = Grid();
  // The share is returned to the grid, but the font and its bit are forgotten even without one, so
  // a second call does nothing.
  if (IsPropertySet(UGCELL_FONT_SET) && m_font && grid) grid->ReleaseFont(fontId_);
  m_font = 0;
  m_propSetFlags &= ~UGCELL_FONT_SET;
}

int PWWinCell::ApplyFont(const LOGFONTW& logFont, int parts) {
  LOGFONTW current;
  GetLogFont(&current);
  // The bits in parts are 1 for the face, 2 for the height, 4 for weight, italic, underline and
  // strikeout, and 8 for the character set. Whatever they leave out carries over from the font the
  // cell shows now, even an inherited one.
  LOGFONTW result = current;
  bool changed = false;
  if (parts & 1) {
    LOGFONTW face{};
    for (size_t i = 0; i < kFaceChars && logFont.lfFaceName[i]; ++i)
      face.lfFaceName[i] = logFont.lfFaceName[i];
    // A cell without a font of its own counts as changed even if the name is the same: it then
    // gets its own font and no longer follows the default.
    if (!SameFace(face.lfFaceName, current.lfFaceName) || !IsPropertySet(UGCELL_FONT_SET)) {
      std::memcpy(result.lfFaceName, face.lfFaceName, sizeof face.lfFaceName);
      changed = true;
    }
  }
  if (parts & 2) {
    // The size bit records that the height was set on the cell itself, so the first setting counts
    // even when it equals the inherited height.
    if (logFont.lfHeight != current.lfHeight || !(m_propSetFlags & kWinCellFontSize)) {
      result.lfHeight = logFont.lfHeight;
      m_propSetFlags |= kWinCellFontSize;
      changed = true;
    }
  }
  if (parts & 4) {
    if (logFont.lfWeight != current.lfWeight || logFont.lfItalic != current.lfItalic ||
        logFont.lfUnderline != current.lfUnderline || logFont.lfStrikeOut != current.lfStrikeOut ||
        logFont.lfCharSet != current.lfCharSet || !(m_propSetFlags & kWinCellFontStyle)) {
      // The character set is compared above but copied only under part 8.
      result.lfWeight = logFont.lfWeight;
      result.lfItalic = logFont.lfItalic;
      result.lfUnderline = logFont.lfUnderline;
      result.lfStrikeOut = logFont.lfStrikeOut;
      m_propSetFlags |= kWinCellFontStyle;
      changed = true;
    }
  }
  if (parts & 8) {
    if (logFont.lfCharSet != current.lfCharSet || !(m_propSetFlags & kWinCellFontStyle))
      changed = true;
    result.lfCharSet = logFont.lfCharSet;
    m_propSetFlags |= kWinCellFontStyle;
  }
  PWGridServices* grid = Grid();
  // With no change the cell keeps its font id. Without a grid no font can be made, so the old id
  // is answered then as well.
  if (!changed || !grid) return fontId_;
  // The old share can go first because result is a full copy of what is wanted.
  ReleaseOwnFont();
  fontId_ = grid->AddFontIndirect(result);
  SetFont(grid->GetKitControl()->GetFont(fontId_));
  grid->FitRowHeight(row_, result.lfHeight);
  return fontId_;
}

void PWWinCell::SetFontName(const char16_t* name) {
  LOGFONTW lf;
  GetLogFont(&lf);
  CopyFace(lf.lfFaceName, name);
  ApplyFont(lf, 1);
}

void PWWinCell::SetFontSize(int16_t size) {
  LOGFONTW lf;
  GetLogFont(&lf);
  // The size is taken as the font height without any conversion, and GetFontSize reads it back the
  // same way.
  lf.lfHeight = size;
  ApplyFont(lf, 2);
}

void PWWinCell::SetFontStyle(int32_t style) {
  LOGFONTW lf;
  GetLogFont(&lf);
  const LONG weight = (style & kFontStyleBold) ? FW_BOLD : FW_NORMAL;
  const BYTE italic = (style & kFontStyleItalic) ? 1 : 0;
  const BYTE underline = (style & kFontStyleUnderline) ? 1 : 0;
  const BYTE strike = (style & kFontStyleStrikeOut) ? 1 : 0;
  // The character set travels in the byte above the low 16 bits, where GetFontStyle puts it too.
  const BYTE charset = BYTE(style >> 16);
  // A style that matches what the cell shows leaves it untouched, so an inherited style stays
  // inherited.
  if (lf.lfWeight == weight && lf.lfItalic == italic && lf.lfUnderline == underline &&
      lf.lfStrikeOut == strike && lf.lfCharSet == charset)
    return;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike;
  lf.lfCharSet = charset;
  ApplyFont(lf, 4 | 8);
}

const char16_t* PWWinCell::GetFontName() const {
  // One buffer serves all cells: the name holds until the next call, so copy it before asking
  // another cell.
  static char16_t buffer[LF_FACESIZE];
  LOGFONTW lf;
  GetLogFont(&lf);
  std::memcpy(buffer, lf.lfFaceName, sizeof buffer);
  buffer[LF_FACESIZE - 1] = 0;
  return buffer;
}

int16_t PWWinCell::GetFontSize() const {
  LOGFONTW lf;
  GetLogFont(&lf);
  return int16_t(lf.lfHeight);
}

int32_t PWWinCell::GetFontStyle() const {
  LOGFONTW lf;
  GetLogFont(&lf);
  int32_t style = 0;
  // Only a weight of exactly FW_BOLD, 700, counts as bold; 600 does not.
  if (lf.lfWeight == FW_BOLD) style |= kFontStyleBold;
  if (lf.lfItalic) style |= kFontStyleItalic;
  if (lf.lfUnderline) style |= kFontStyleUnderline;
  if (lf.lfStrikeOut) style |= kFontStyleStrikeOut;
  return style | (int32_t(lf.lfCharSet) << 16);
}

// ---- attribute copies

void PWWinCell::ApplyCellInfo(const PWCellInfo& info, bool force) {
  const uint32_t f = info.GetFlags();
  // 1.
  bool converted = false;
  if (f & kCellInfoValueKind) {
    const uint16_t kind = info.GetValueKind();
    // A cell that already has the kind counts as converted. If a conversion fails, or the info
    // brings no kind, converted stays false and step 3 leaves decimals and text alone.
    if (GetValueKind() != kind || !IsPropertySet(UGCELL_DATATYPE_SET))
      converted = ConvertValueKind(kind, force) == 1;
    else
      converted = true;
  }
  // 2.
  if (f & kCellInfoLocale) SetLocale(info.GetLocale());
  if (f & kCellInfoAlignment) SetAlignment(info.GetAlignment());
  if (f & kCellInfoNumberFormat) SetNumberFormat(info.GetNumberFormat());
  // 3.
  if (converted) {
    // Decimals, locale and format are all in place before the value is set again, since the text
    // is built from them.
    if (f & kCellInfoDecimals) SetDecimals(info.GetDecimals());
    if (IsPropertySet(UGCELL_DATATYPE_SET)) {
      const uint16_t kind = GetValueKind();
      if (kind == kCellKindNumber || kind == kCellKindCurrency || kind == kCellKindFormat5) {
        SetValueKind(kind);
        SetValue(value_);
      } else if (kind == kCellKindFormatted) {
        SetValueKind(kind);
        // Dates go to SetDateTime directly, so value_ is taken as a serial and not as a year,
        // which SetValue may do.
        SetDateTime(value_);
      }
    }
  }
  // 4.
  CellColor color;
  if (f & kCellInfoTextColor) {
    info.GetTextColor(color);
    SetTextColor(color);
  }
  // 5.
  const bool keepLinked = (m_propSetFlags & kWinCellLinked) && GetGridWriteFlag();
  if (!keepLinked) {
    if (f & kCellInfoBackColor) {
      info.GetBackColor(color);
      SetBackColor(color);
    }
    if (f & kCellInfoBorders) SetBorders(info.GetBorders());
    if (f & kCellInfoBorderColors) {
      const int32_t word = info.GetBorders();
      // One colour is read for the whole word and then given to every side the word addresses with
      // a line.
      info.GetBorderColor(color, word);
      SetBorderColor(color, word);
    }
  }
  // 6.
  LOGFONTW lf;
  // Starts from the font in effect, so the parts the info does not carry keep their look.
  GetLogFont(&lf);
  int parts = 0;
  if (f & kCellInfoFontSize) {
    lf.lfHeight = info.GetFontSize();
    parts |= 2;
  }
  if (f & kCellInfoFontStyle) {
    const int32_t style = info.GetFontStyle();
    // The bits 0x100, 0x200, 0x400 and 0x800 say that the info leaves weight, italic, underline or
    // strikeout open. With 0x100 set the cell keeps its weight, whatever the bold bit says.
    if (!(style & 0x100)) lf.lfWeight = (style & kFontStyleBold) ? FW_BOLD : FW_NORMAL;
    if (!(style & 0x200)) lf.lfItalic = (style & kFontStyleItalic) ? 1 : 0;
    if (!(style & 0x400)) lf.lfUnderline = (style & kFontStyleUnderline) ? 1 : 0;
    if (!(style & 0x800)) lf.lfStrikeOut = (style & kFontStyleStrikeOut) ? 1 : 0;
    lf.lfCharSet = BYTE(style >> 16);
    parts |= 4 | 8;
  }
  if (f & kCellInfoFontName) {
    const char16_t* name = info.GetFontName();
    // The pointers are compared, not the characters: the address itself marks a name left open.
    if (name && name != CellUndecidedFontName()) {
      CopyFace(lf.lfFaceName, name);
      parts |= 1;
    }
  }
  // All parts go in one call, so one font is asked for instead of one for each attribute.
  if (parts) ApplyFont(lf, parts);
}

void PWWinCell::ApplyFontInfo(const PWCellInfo& info, uint32_t parts) {
  const uint32_t f = info.GetFlags();
  // The alignment follows the info's flags alone and is not subject to parts.
  if (f & kCellInfoAlignment) SetAlignment(info.GetAlignment());
  LOGFONTW lf;
  GetLogFont(&lf);
  int fontParts = 0;
  // In parts, 0x80000 selects the size, 0x10000 the text colour, 0x100000 bold and italic,
  // 0x400000 underline, 0x200000 strikeout, 0x40000 the character set and 0x20000 the face. The
  // font ones also need the matching flag in the info; the text colour does not.
  if ((parts & 0x80000) && (f & kCellInfoFontSize)) {
    lf.lfHeight = info.GetFontSize();
    fontParts |= 2;
  }
  if (parts & 0x10000) {
    CellColor color;
    info.GetTextColor(color);
    SetTextColor(color);
  }
  if (f & kCellInfoFontStyle) {
    const int32_t style = info.GetFontStyle();
    if (parts & 0x100000) {
      if (!(style & 0x100)) lf.lfWeight = (style & kFontStyleBold) ? FW_BOLD : FW_NORMAL;
      if (!(style & 0x200)) lf.lfItalic = (style & kFontStyleItalic) ? 1 : 0;
      fontParts |= 4;
    }
    if ((parts & 0x400000) && !(style & 0x400)) {
      lf.lfUnderline = (style & kFontStyleUnderline) ? 1 : 0;
      fontParts |= 4;
    }
    if ((parts & 0x200000) && !(style & 0x800)) {
      lf.lfStrikeOut = (style & kFontStyleStrikeOut) ? 1 : 0;
      fontParts |= 4;
    }
    if (parts & 0x40000) {
      lf.lfCharSet = BYTE(style >> 16);
      fontParts |= 8;
    }
  }
  if ((parts & 0x20000) && (f & kCellInfoFontName)) {
    const char16_t* name = info.GetFontName();
    if (name && name != CellUndecidedFontName()) {
      CopyFace(lf.lfFaceName, name);
      fontParts |= 1;
    }
  }
  if (fontParts) ApplyFont(lf, fontParts);
}

void PWWinCell::TakeKitProperties(const CUGCell& incoming) {
  if (&incoming == this) return;
  const uint32_t in = incoming.GetPropertyFlags();
  // The copy would take the font and pens from the cell without giving them back.
  if (HoldsPens() && !(in & UGCELL_BORDER_SET)) ReleaseBorderPens(false);
  // If both cells use the same font the share already held covers it, so it is neither given back
  // nor counted again.
  const bool sameFont = IsPropertySet(UGCELL_FONT_SET) && (in & UGCELL_FONT_SET) &&
                        incoming.GetFont() == m_font;
  if (!sameFont) ReleaseOwnFont();
  incoming.CopyInfoTo(this);
  if (sameFont || !IsPropertySet(UGCELL_FONT_SET)) return;
  // A font that came with the copy becomes a counted share of this cell.
  const LOGFONTW lf = LogFontOf(m_font);
  // This handle came with the copy and is not this cell's share, so it is dropped without a
  // release. Its description was read just before, and AddFontIndirect counts a share from that.
  // Without a grid the cell ends with no font of its own.
  m_font = 0;
  m_propSetFlags &= ~UGCELL_FONT_SET;
  if (PWGridServices* grid = Grid()) {
    fontId_ = grid->AddFontIndirect(lf);
    SetFont(grid->GetKitControl()->GetFont(fontId_));
  }
}

void PWWinCell::CopyFromCell(const PWWinCell& cell) {
  if (&cell == this) return;
  // The kit's clear forgets the shared font and pens; give them back first.
  ReleaseBorderPens(false);
  ReleaseOwnFont();
  ClearAll();
  // Taken over only after the releases, which need the old sheet to find the grid the shares
  // belong to.
  gridInfo_ = cell.gridInfo_;
  column_ = cell.column_;
  row_ = cell.row_;
  // Value and text have to be in before ApplyCellInfo, whose conversion and rebuilding work from
  // them.
  value_ = cell.value_;
  const char16_t* text = cell.GetText();
  AssignText(text ? text : u"");
  if (const char16_t* label = cell.GetLabelText()) CUGCell::SetLabelText(label);
  // With force the conversion runs even if the cleared cell already answers the same kind, so the
  // kind is set explicitly.
  ApplyCellInfo(cell, true);
}

void PWWinCell::CopyFromInfo(const PWCellInfo& info) {
  if (&info == static_cast<const PWCellInfo*>(this)) return;
  // Unlike CopyFromCell this keeps gridInfo_, so the cell stays in its own sheet and takes over
  // just the position and contents.
  ReleaseBorderPens(false);
  ReleaseOwnFont();
  ClearAll();
  column_ = info.GetColumn();
  row_ = info.GetRow();
  value_ = info.GetValue();
  const char16_t* text = info.GetText();
  AssignText(text ? text : u"");
  if (const char16_t* label = info.GetLabelText()) CUGCell::SetLabelText(label);
  ApplyCellInfo(info, true);
  // The redraw uses the position just taken from the info, not the one the cell had before.
  if (PWGridServices* grid = Grid()) grid->GetKitControl()->RedrawRange(column_, row_, column_, row_);
}

void PWWinCell::TakeSavedValue(const PWCellInfo& value) {
  constexpr uint32_t kStoreGiven = UGCELL_CELLTYPE_SET | UGCELL_FORMAT_SET;
  // The copy clears every property, so the cell type and format that the cell has now are set
  // aside and put back at the end.
  const uint32_t given = m_propSetFlags & kStoreGiven;
  const int cellType = m_cellType;
  CUGCellFormat* format = m_format;
  CopyFromInfo(value);
  const uint32_t carried = value.GetFlags();
  // A cell emptied of its number keeps its decimals, which the copy gives only with a kind.
  if ((carried & kCellInfoDecimals) && !(carried & kCellInfoValueKind)) SetDecimals(value.GetDecimals());
  // The copy marks a text as set even when there was none. The mark goes again if none was carried
  // and none was made from the value.
  if (!(carried & kCellInfoText) && m_string.empty()) m_propSetFlags &= ~UGCELL_TEXT_SET;
  // This and the two tests below undo attributes that the value did not carry but the copy may
  // have filled in, so that they count as not set.
  if (!(carried & kCellInfoValueKind)) {
    m_propSetFlags &= ~UGCELL_DATATYPE_SET;
    m_dataType = UGCELLDATA_STRING;
  }
  if (!(carried & kCellInfoNumberFormat)) {
    m_propSetFlags &= ~UGCELL_CELLTYPEEX_SET;
    m_cellTypeEx = 0;
  }
  if (!(carried & kCellInfoAlignment)) {
    m_propSetFlags &= ~UGCELL_ALIGNMENT_SET;
    m_alignment = 0;
  }
  // The bits and the two fields are restored together, since a field counts only when its bit is
  // set.
  m_propSetFlags = (m_propSetFlags & ~kStoreGiven) | given;
  m_cellType = (given & UGCELL_CELLTYPE_SET) ? cellType : 0;
  m_format = (given & UGCELL_FORMAT_SET) ? format : nullptr;
}

// ---- conversions

int PWWinCell::ConvertValueKind(uint16_t kind, bool force) {
  // Changes the kind and carries the content over where it can. The answer is 0 when a text or
  // value cannot be read as the new kind; the cell then keeps its old kind, text and value.
  const uint16_t old = GetValueKind();
  if (kind == old && !force) return 1;
  int answer = 1;
  switch (kind) {
    case kCellKindText:
      SetValueKind(kind);
      // Numbers and amounts are written out with their full digits instead of the formatted text.
      // A date keeps the text it shows.
      if (old == kCellKindNumber || old == kCellKindCurrency) {
        const std::u16string text = ValueText(value_);
        AssignText(text.c_str());
      }
      SetNumberFormat(0);
      SetAlignment(9);
      break;
    case kCellKindNumber:
      SetValueKind(kind);
      if (old == kCellKindNone) value_ = 0;
      if (old == kCellKindText) {
        // A value other than 0 wins over the text. With a value of 0 the text is read as if typed,
        // so "12" becomes the number 12, but a text that reads as a date ends as a date. With
        // neither the cell becomes empty.
        if (value_ != 0) {
          m_string.clear();
          SetValue(value_);
        } else if (!m_string.empty()) {
          const std::u16string text = m_string;
          SetTextCell(text.c_str());
        } else {
          SetValueKind(kCellKindNone);
          value_ = 0;
          m_string.clear();
        }
      }
      break;
    case kCellKindFormatted: {
      DateParts d;
      bool parsed = false;
      bool fromText = false;
      if (old == kCellKindText || old == kCellKindNone) {
        if (value_ != 0) {
          // The parser is only asked whether the number can be read as a date; value_ itself is
          // kept.
          parsed = ParseDate(FixedText(value_), &d);
        } else if (!m_string.empty()) {
          parsed = ParseDate(m_string, &d);
          fromText = true;
        } else {
          // With neither value nor text the cell just takes the kind and stays blank.
          SetValueKind(kind);
          value_ = 0;
          m_string.clear();
          break;
        }
      } else {
        parsed = ParseDate(FixedText(value_), &d);
      }
      if (!parsed) {
        answer = 0;
        break;
      }
      // A date typed as text keeps its date, not the empty value it had.
      if (fromText)
        value_ = GetIntlDataMgr()->DateTimeToSerial(d.second, d.minute, d.hour, d.day, d.month,
                                                   d.year);
      SetValueKind(kind);
      SetDateTime(value_);
      break;
    }
    case kCellKindCurrency:
      if (old == kCellKindText || old == kCellKindNone) {
        if (value_ != 0) {
          // The cell took the kind, so the caller goes on to its decimals.
          m_string.clear();
          SetValueKind(kind);
          SetValue(value_);
        } else if (!m_string.empty()) {
          double amount = 0;
          int32_t decimals = 0;
          if (GetIntlDataMgr()->ParseCurrency(m_string.c_str(), &amount, &decimals, true)) {
            SetValueKind(kind);
            // Only the value and decimals are set here; ApplyCellInfo makes the new text when it
            // sets the value again.
            value_ = amount;
            SetDecimals(int16_t(decimals));
          } else {
            answer = 0;
          }
        } else {
          SetValueKind(kind);
          value_ = 0;
          m_string.clear();
        }
      } else {
        SetValueKind(kind);
      }
      break;
    case kCellKindFormat5:
      SetValueKind(kind);
      break;
    default:
      SetValueKind(kCellKindNone);
      value_ = 0;
      m_string.clear();
      break;
  }
  // The locale belonged to the currency, so a cell that leaves that kind goes back to the user's
  // default. This happens even if the conversion failed.
  if (old == kCellKindCurrency && kind != kCellKindCurrency) SetLocale(0);
  return answer;
}

int PWWinCell::GetDateParts(int* second, int* minute, int* hour, int* day, int* month, int* year) {
  int* outs[6] = {second, minute, hour, day, month, year};
  // All parts are set to -1 first, so a caller sees that for whatever is not found, even when the
  // answer is 1.
  for (int* p : outs)
    if (p) *p = -1;
  DateParts d;
  // The parts are read from the text shown, not from value_.
  if (!IsPropertySet(UGCELL_TEXT_SET) || m_string.empty() || !ParseDate(m_string, &d)) return 1;
  // 30 December 1899 is the parser's date for a time alone. For such a text, say 14:30, hour,
  // minute and second are given while day, month and year stay -1.
  const bool timeOnly = d.day == 30 && d.month == 12 && d.year == 1899;
  if (second) *second = d.second;
  if (minute) *minute = d.minute;
  if (hour) *hour = d.hour;
  if (!timeOnly) {
    if (day) *day = d.day;
    if (month) *month = d.month;
    if (year) *year = d.year;
  }
  return 0;
}

// ---- typed text

int PWWinCell::SetTextCell(const char16_t* typed) {
  const std::u16string text = Narrowed(typed);
  InternationalDataMgr* intl = GetIntlDataMgr();
  // 1-2.
  double parsedValue = 0;
  int32_t decimals = 0;
  PWWinCell* def = nullptr;
  PWGridServices* grid = Grid();
  if (grid) grid->GetColumnDefaultCell(grid->GetCurrentSheetIndex(), column_, &def);
  if (def == this) def = nullptr;
  // A cell without a kind first takes the column default's kind, format and alignment, because the
  // reading in steps 5 and 6 depends on them.
  if (!IsPropertySet(UGCELL_DATATYPE_SET) || GetValueKind() == kCellKindNone) {
    if (def && def->IsPropertySet(UGCELL_EXTRAMEMORY_SET)) {
      // A default with a locale gives this cell the user's default locale, not the column's own.
      if (def->GetFlags() & kWinCellLocale) {
        SetLocale(int32_t(pwlocale::GetUserDefaultLCID()));
      } else {
        const int32_t own = StoredLocale();
        if (!ExtraData()) {
          try {
            AllocExtraMem(kExtraDataSize);
          } catch (const std::bad_alloc&) {
          }
        }
        SetLocale(own);
      }
    }
    if (def && def->IsPropertySet(UGCELL_DATATYPE_SET)) SetValueKind(def->GetValueKind());
    if (def && def->IsPropertySet(UGCELL_CELLTYPEEX_SET)) SetNumberFormat(def->GetNumberFormat());
    if (def && def->IsPropertySet(UGCELL_ALIGNMENT_SET))
      CUGCell::SetAlignment(def->CUGCell::GetAlignment());
  }
  if (!IsPropertySet(UGCELL_FONT_SET) && def && def->IsPropertySet(UGCELL_FONT_SET)) {
    LOGFONTW lf;
    def->GetLogFont(&lf);
    // 15 names all four parts, so the cell gets its own share of the column's whole font.
    ApplyFont(lf, 15);
  }
  uint16_t kind = GetValueKind();
  // 3. Typed text never replaces a linked cell's content.
  if ((m_propSetFlags & kWinCellLinked) && GetGridWriteFlag()) return 1;
  // 4.
  if (text.empty()) {
    value_ = 0;
    CUGCell::SetText(u"");
    SetValueKind(kCellKindNone);
    // With the bit gone the cell counts as having no kind, so the next typed text starts from the
    // column default again.
    m_propSetFlags &= ~UGCELL_DATATYPE_SET;
    return 1;
  }
  // 5.
  bool isNumber = false;
  const bool plain = kind == kCellKindText || kind == kCellKindNone;
  double v = 0;
  int32_t d = 0;
  DateParts date;
  // The first reading that succeeds decides: currency, then number, then date, and text if none
  // fits.
  if (intl->ParseCurrency(text.c_str(), &v, &d, false)) {
    // Only a cell that was text or had no kind is moved to the right; another keeps the alignment
    // it has.
    if (plain) SetAlignment(12);
    SetNumberFormat(1);
    SetValueKind(kCellKindCurrency);
    kind = kCellKindCurrency;
    parsedValue = v;
    decimals = d;
    isNumber = true;
  } else if (intl->ParseNumber(text.c_str(), &v, &d)) {
    parsedValue = v;
    decimals = d;
    if (plain) {
      SetAlignment(12);
      SetValueKind(kCellKindNumber);
      kind = kCellKindNumber;
    } else if (kind == kCellKindFormatted || kind == kCellKindCurrency) {
      // A number typed into a date or currency cell keeps that kind, so SetValue shows it as a
      // date or an amount.
      SetValueKind(kind);
    } else if (IsPropertySet(UGCELL_NUMBERDEC_SET) && IsPropertySet(UGCELL_CELLTYPEEX_SET) &&
               (GetNumberFormat() & 0x0F) != 0) {
      // A cell with decimals and a number style of its own keeps them: with 2 set, typing 1.5
      // leaves 2 and not the 1 that was typed.
      decimals = GetDecimals();
    } else if (def && def->IsPropertySet(UGCELL_NUMBERDEC_SET)) {
      decimals = def->GetDecimals();
    }
    isNumber = true;
  } else if (ParseDate(text, &date)) {
    int format = GetNumberFormat();
    const std::u16string& sep = TimeSeparatorOf(LCID(GetLocale()));
    int found = 0;
    // An empty separator would be found at every position without moving on, and the loop would
    // not end.
    if (!sep.empty())
      for (size_t at = text.find(sep); at != std::u16string::npos; at = text.find(sep, at + sep.size()))
        ++found;
    // One separator, as in 14:30, means hours and minutes; two, as in 14:30:15, add the seconds.
    if (found == 1) format |= 0x10;
    else if (found >= 2) format |= 0x20;
    SetNumberFormat(format);
    const bool dayZero = date.day == 30 && date.month == 12 && date.year == 1899;
    const bool midnight = date.hour == 0 && date.minute == 0 && date.second == 0;
    // Nothing asked for a time and the cell had no format, so the plain date style 1 is used. A
    // time other than midnight without a separator is left to the test further down.
    if ((!dayZero || midnight) && format == 0) SetNumberFormat(1);
    if (dayZero) {
      // A time alone is a time of the sheet's first day, never of the day it was entered: the
      // value must not change with the day a file is read.
      date.day = 1;
      date.month = 1;
      date.year = 1904;
      // A time without a separator ("3 PM") is still shown as a time.
      if (!midnight && (format & 0x30) == 0) SetNumberFormat(format | 0x10);
    }
    SetAlignment(12);
    SetValueKind(kCellKindFormatted);
    kind = kCellKindFormatted;
    // The format and kind are set by now, and the text is built from them.
    SetDateTimeParts(date.hour, date.minute, date.second, date.day, date.month, date.year);
  } else {
    // A leading quote keeps something that reads as a number or date as text: '123 is stored as
    // the text 123. If the rest is neither, as in 'abc, the quote stays part of the text.
    if (text[0] == u'\'' || text[0] == u'"') {
      const std::u16string rest = text.substr(1);
      double rv = 0;
      int32_t rd = 0;
      DateParts rdate;
      if (intl->ParseNumber(rest.c_str(), &rv, &rd) || ParseDate(rest, &rdate)) {
        SetValueKind(kCellKindText);
        SetAlignment(9);
        SetNumberFormat(0);
        CUGCell::SetText(rest);
        return 1;
      }
    }
    // A cell that was not text loses its number format; one that already was keeps the format it
    // has.
    if (kind != kCellKindText) {
      SetAlignment(9);
      SetNumberFormat(0);
    }
    SetValueKind(kCellKindText);
    kind = kCellKindText;
    SetAlignment(9);
  }
  // 6.
  if (isNumber) {
    // A boolean cell passes both tests and keeps its kind, so a typed 0 shows FALSE and any other
    // number TRUE.
    if (kind != kCellKindCurrency && kind != kCellKindFormat5 && kind != kCellKindFormatted)
      SetValueKind(kCellKindNumber);
    else if (kind == kCellKindFormatted || kind == kCellKindCurrency)
      SetValueKind(kind);
    SetDecimals(int16_t(decimals));
    const bool exponent = text.find(u'e') != std::u16string::npos ||
                          text.find(u'E') != std::u16string::npos;
    // An exponent or more than 17 typed characters selects format 3. These tests run from top to
    // bottom and the first that fits decides, so a long text in parentheses also gets 3.
    if (text.size() > 17 || exponent) {
      SetNumberFormat(3);
    } else if (text.find(u'(') != std::u16string::npos && text.find(u')') != std::u16string::npos) {
      // Parentheses around an amount, as in (12), are kept in the way it is shown.
      SetNumberFormat(0x40);
    } else if (text.back() == u'%') {
      // The text cannot be empty here, since step 4 has returned for that. A percentage with no
      // decimals set gets 0 instead of -1.
      SetNumberFormat(2);
      const int16_t own = GetDecimals();
      SetDecimals(own == -1 ? 0 : own);
    }
    // Comes last, as kind, decimals and format all shape the text it makes.
    SetValue(parsedValue);
    return 1;
  }
  // 7.
  if (kind == kCellKindNone || kind == kCellKindText) CUGCell::SetText(text);
  return 1;
}

void PWWinCell::SetFromCellRecord(const CellRecord& record) {
  // The pens go back and the text is emptied before the base fills the cell, so neither is left
  // over from the old content.
  ReleaseBorderPens(false);
  AssignText(u"");
  PWCellInfo::SetFromCellRecord(record);
}
