// The archived form of a grid cell: the cell record of data sheet blocks and of the grid's
// clipboard. A read takes every field first and changes the cell only once all of them were
// there, so that damaged input ends in the archive's error and never leaves half a cell.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "grid/grid_ctl.h"
#include "grid/grid_services.h"
#include "grid/win_cell.h"
#include "platform/bytes.h"
#include "platform/mfc/archive.h"
#include "toolbox/memory.h"

namespace {

constexpr WORD kArchiveVersion = 1;
// ApplyArchived asks AllocExtraMem for this size and stores the locale in the first four bytes.
constexpr size_t kExtraDataSize = 8;
constexpr uint32_t kReadSlice = 64 * 1024;
// Flags a protected cell keeps of its own: data type, border style and pen, background colour,
// attached handle.
constexpr uint32_t kProtectedKeeps = 0x8001908;

bool IsNumberKind(uint16_t kind) {
  return kind == kCellKindNumber || kind == kCellKindFormatted || kind == kCellKindCurrency;
}

// Bytes as many as the archive still holds, read in slices so that a stored size larger than the
// input allocates no more than the input holds.
std::vector<uint8_t> ReadStoredBytes(CArchive& ar, uint32_t size) {
  // The size is checked against the input one slice at a time: 150000 bytes come as 65536, 65536
  // and 18928. A huge size before a short input throws at the first slice the archive cannot fill.
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) {
    const uint32_t slice = std::min<uint32_t>(kReadSlice, size - uint32_t(bytes.size()));
    const size_t at = bytes.size();
    bytes.resize(at + slice);
    if (ar.Read(bytes.data() + at, slice) != slice)
      AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  return bytes;
}

}  // namespace

// One whole record between ReadArchived, which fills it, and ApplyArchived, which moves the
// strings out of it. The field types choose the archive's operators, so a width changed here must
// change together with the matching cast in WriteArchived.
struct PWWinCell::Archived {
  uint32_t flags = 0;
  std::u16string text, mask, label;
  int16_t dataType = 0;
  int32_t readOnly = 0;
  int32_t cellTypeEx = 0;
  int16_t decimals = 0;
  int32_t cellType = 0;
  int32_t param = 0;
  DWORD colors[4] = {};  // text, background, highlight text, highlight background
  int16_t borderStyle = 0;
  WORD borderHigh = 0;
  DWORD sideColors[4] = {};  // top, right, left, bottom
  int16_t alignment = 0;
  int16_t joinOrigin = 0;
  int32_t joinCol = 0;
  int32_t joinRow = 0;
  LOGFONTW font{};
  bool hasExtra = false;
  int32_t locale = 0;
  std::vector<uint8_t> handleBytes;
  double value = 0;
};

void PWWinCell::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteArchived(ar);
    return;
  }
  WORD version = 0;
  ar >> version;
  // Version 0 ends the read with the cell unchanged. Any higher number is read by the one layout
  // below.
  if (version < 1) return;
  ReadArchived(ar);
}

// The order and width of these writes are the stored format. ReadArchived takes the fields in the
// same sequence without any tags between them, so one added or moved on one side only shifts
// everything after it.
void PWWinCell::WriteArchived(CArchive& ar) {
  ar << kArchiveVersion;
  ar << DWORD(m_propSetFlags);
  ar.WriteCountedString(QStringView(m_string));
  ar.WriteCountedString(QStringView(m_mask));
  ar.WriteCountedString(QStringView(m_label));
  ar << int16_t(m_dataType);
  ar << int32_t(m_readOnly);
  ar << int32_t(m_cellTypeEx);
  ar << int16_t(m_numDecimals);
  ar << int32_t(m_cellType);
  ar << int32_t(m_param);
  ar << DWORD(m_textColor) << DWORD(m_backColor) << DWORD(m_hTextColor) << DWORD(m_hBackColor);
  ar << int16_t(m_borderStyle) << WORD(borderHigh_);
  const uint32_t word = uint32_t(GetBorders());
  PWGridServices* grid = Grid();
  for (int s = 0; s < 4; ++s) {
    // A side is stored with its pen's colour only when it has a pen the grid can still find and
    // neither of its two high bits in the border word is set. Otherwise the default goes out, so
    // there are four colours in every record.
    DWORD color = kWinCellDefaultBorderColor;
    const uint32_t bit = kWinCellSideBit[s];
    if (penIds_[s] != kWinCellNoPen && !(word & (bit << 24)) && !(word & (bit << 28)) && grid &&
        HoldsPens() && grid->GetGridPen(penIds_[s]))
      color = SidePenColor(s, nullptr);
    ar << color;
  }
  ar << int16_t(m_alignment) << int16_t(m_joinOrigin) << int32_t(m_joinCol) << int32_t(m_joinRow);
  LOGFONTW lf;
  GetLogFont(&lf);
  ar << int32_t(lf.lfHeight) << int32_t(lf.lfWidth) << int32_t(lf.lfEscapement)
     << int32_t(lf.lfOrientation) << int32_t(lf.lfWeight);
  ar << BYTE(lf.lfItalic) << BYTE(lf.lfUnderline) << BYTE(lf.lfStrikeOut) << BYTE(lf.lfCharSet)
     << BYTE(lf.lfOutPrecision) << BYTE(lf.lfClipPrecision) << BYTE(lf.lfQuality)
     << BYTE(lf.lfPitchAndFamily);
  // The count stops at LF_FACESIZE because a name that fills the array has no terminating zero.
  size_t faceLength = 0;
  while (faceLength < LF_FACESIZE && lf.lfFaceName[faceLength]) ++faceLength;
  ar.WriteCountedString(QStringView(lf.lfFaceName, qsizetype(faceLength)));
  if ((m_propSetFlags & UGCELL_EXTRAMEMORY_SET) && ExtraData()) {
    ar << int32_t(StoredLocale());
    Handle h = GetDataHandle();
    if ((m_propSetFlags & kWinCellHandle) && h) {
      const uint32_t size = uint32_t(pwml_GetHandleSize(h));
      ar << DWORD(size);
      // The archive's write allocates no handle, so the block stays where it is.
      ar.Write(*h, size);
    } else {
      // A zero size stands for no handle. The reader then leaves handleBytes empty, so a handle of
      // zero bytes also comes back as none.
      ar << DWORD(0);
    }
  }
  ar << int32_t(column_) << int32_t(row_);
  ar << value_;
}

// Each field goes into a local record, and the cell is first touched in ApplyArchived. An
// exception from any read here therefore leaves the cell as it was.
void PWWinCell::ReadArchived(CArchive& ar) {
  Archived a;
  DWORD flags = 0;
  ar >> flags;
  a.flags = flags;
  a.text = ar.ReadCountedU16String();
  a.mask = ar.ReadCountedU16String();
  a.label = ar.ReadCountedU16String();
  ar >> a.dataType >> a.readOnly >> a.cellTypeEx >> a.decimals >> a.cellType >> a.param;
  for (DWORD& c : a.colors) ar >> c;
  ar >> a.borderStyle >> a.borderHigh;
  for (DWORD& c : a.sideColors) ar >> c;
  ar >> a.alignment >> a.joinOrigin >> a.joinCol >> a.joinRow;
  int32_t height, width, escapement, orientation, weight;
  ar >> height >> width >> escapement >> orientation >> weight;
  a.font.lfHeight = height;
  a.font.lfWidth = width;
  a.font.lfEscapement = escapement;
  a.font.lfOrientation = orientation;
  a.font.lfWeight = weight;
  BYTE b[8];
  for (BYTE& x : b) ar >> x;
  a.font.lfItalic = b[0];
  a.font.lfUnderline = b[1];
  a.font.lfStrikeOut = b[2];
  a.font.lfCharSet = b[3];
  a.font.lfOutPrecision = b[4];
  a.font.lfClipPrecision = b[5];
  a.font.lfQuality = b[6];
  a.font.lfPitchAndFamily = b[7];
  const std::u16string face = ar.ReadCountedU16String();
  // Stops one short of the array, whose zeroed last element stays the terminator: of a 40-unit
  // name, 31 units are kept where LF_FACESIZE is 32.
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) a.font.lfFaceName[i] = face[i];
  if (a.flags & UGCELL_EXTRAMEMORY_SET) {
    a.hasExtra = true;
    ar >> a.locale;
    DWORD size = 0;
    ar >> size;
    if (size > 0) a.handleBytes = ReadStoredBytes(ar, size);
  }
  // The stored position is read only to reach the value behind it, and is then dropped.
  int32_t col, row;
  ar >> col >> row;
  ar >> a.value;
  ApplyArchived(a);
}

// Three cases run through all the steps. An ordinary cell takes nearly everything; a cell that is
// linked while the write flag is on keeps its text, value, handle and some flags; a record that
// was itself linked brings neither its borders nor its link. The last two can occur together.
void PWWinCell::ApplyArchived(Archived& a) {
  const bool writing = GetGridWriteFlag() != 0;
  const bool isProtected = writing && (m_propSetFlags & kWinCellLinked);
  const bool incomingLinked = writing && (a.flags & kWinCellLinked);
  // Saved now because the setters below may change m_propSetFlags before the protected case needs
  // the former word.
  const uint32_t ownFlags = m_propSetFlags;

  // The new handle and the extra data first: a failure here changes nothing.
  Handle newHandle = nullptr;
  if (!a.handleBytes.empty() && !isProtected) {
    newHandle = pwml_NewHandle(Size(a.handleBytes.size()));
    if (!newHandle) AfxThrowArchiveException(CArchiveException::genericException);
    std::memcpy(*newHandle, a.handleBytes.data(), a.handleBytes.size());
  }
  if (a.hasExtra && !ExtraData()) {
    try {
      AllocExtraMem(kExtraDataSize);
    } catch (const std::bad_alloc&) {
      if (newHandle) pwml_DisposeHandle(newHandle);
      AfxThrowArchiveException(CArchiveException::genericException);
    }
  }

  // 3.
  if (!isProtected) {
    m_string = std::move(a.text);
    m_mask = std::move(a.mask);
    m_label = std::move(a.label);
    m_dataType = a.dataType;
  }
  m_readOnly = a.readOnly;
  m_cellTypeEx = a.cellTypeEx;
  m_numDecimals = a.decimals;
  m_cellType = a.cellType;
  m_param = a.param;
  m_textColor = a.colors[0];
  m_backColor = a.colors[1];
  m_hTextColor = a.colors[2];
  // Without the archived borders, the cell's own border word stays the starting point and the
  // highlight background becomes white.
  const bool takeBorders = !isProtected && !incomingLinked;
  m_hBackColor = takeBorders ? a.colors[3] : 0xFFFFFF;
  uint32_t borderWord = uint32_t(GetBorders());
  bool borderSet = IsPropertySet(UGCELL_BORDERSTYLE_SET);
  if (takeBorders) {
    m_borderStyle = a.borderStyle;
    borderHigh_ = a.borderHigh;
    borderSet = (a.flags & UGCELL_BORDERSTYLE_SET) != 0;
    // The cast through uint16_t keeps a negative style out of the high half: style -1 with high
    // word 0x0100 gives 0x0100FFFF, where plain sign extension would give 0xFFFFFFFF.
    borderWord = borderSet ? uint32_t(uint16_t(a.borderStyle)) | (uint32_t(a.borderHigh) << 16)
                           : kWinCellNoBorderStyle;
  }
  // 4.
  if (takeBorders) {
    // Each pass marks the other three sides in the top bits of the word, so that the four stored
    // colours are given one side at a time.
    for (int s = 0; s < 4; ++s) {
      uint32_t others = 0;
      for (int o = 0; o < 4; ++o)
        if (o != s) others |= kWinCellSideBit[o] << 28;
      SetBorderColor(ColorRefToCellColor(a.sideColors[s]), int32_t(borderWord | others));
    }
  } else if (incomingLinked) {
    constexpr int kRight = 1, kBottom = 3;
    uint32_t w = borderSet ? borderWord : kWinCellNoBorderStyle;
    // A linked record leaves the cell with lines at its bottom and right. A side that already has
    // a visible line keeps it; a missing or suppressed one gets its side bit, and its two high
    // bits are cleared. This also runs for a protected cell.
    for (int s : {kBottom, kRight}) {
      const uint32_t bit = kWinCellSideBit[s];
      const bool noLine = !(w & kBorderSideLines[s]) || (w & (bit << 24));
      if (noLine || !borderSet) {
        w |= bit;
        w &= ~((bit << 24) | (bit << 28));
      }
    }
    borderHigh_ = uint16_t(w >> 16);
    SetBorder(int16_t(uint16_t(w)));
    borderSet = true;
    SetBorderColor(ColorRefToCellColor(kWinCellDefaultBorderColor), int32_t(w));
  }
  // 5.
  m_alignment = a.alignment;
  m_joinOrigin = a.joinOrigin;
  m_joinCol = a.joinCol;
  m_joinRow = a.joinRow;
  // 6. A cell that had no font of its own stays so: its archived font is only what it showed.
  if (a.flags & UGCELL_FONT_SET)
    ApplyFont(a.font, 15);
  else if (!isProtected)
    ReleaseOwnFont();
  // 7.
  if (a.hasExtra) {
    // The locale is taken by a protected cell too; only the handle is withheld from it. If the
    // record had no handle bytes, newHandle is null and replaces the former handle.
    pwbytes::PutU32LE(ExtraData(), uint32_t(a.locale));
    if (!isProtected) SetDataHandle(newHandle, true);
  } else if (!isProtected) {
    SetDataHandle(nullptr, true);
    ClearExtraMem();
  }
  // 8.
  uint32_t flags = a.flags;
  // The link is not copied with the contents; a protected cell gets its own link bit back further
  // down.
  if (incomingLinked) flags &= ~(kWinCellLinked | UGCELL_BACKCOLOR_SET);
  // 9. The flags of what the cell now really holds follow its state, not the stored word.
  const uint32_t heldFont = m_propSetFlags & UGCELL_FONT_SET;
  const uint32_t heldPens = m_propSetFlags & UGCELL_BORDER_SET;
  const uint32_t heldHandle = m_propSetFlags & kWinCellHandle;
  if (!isProtected) {
    flags &= ~(UGCELL_BORDER_SET | kWinCellHandle);
    if (!(a.flags & UGCELL_FONT_SET)) flags &= ~(UGCELL_FONT_SET | kWinCellFontSize | kWinCellFontStyle);
    flags |= heldPens | heldHandle;
    if (a.flags & UGCELL_FONT_SET) flags |= heldFont;
    if (incomingLinked && borderSet) flags |= UGCELL_BORDERSTYLE_SET;
  } else {
    // The kept bits come from the cell, the rest from the record. With own flags 0x8 and stored
    // flags 0x101, bit 0x100 is dropped as a kept one the cell lacks, which leaves 0x9 plus the
    // link bit.
    flags = (flags & ~kProtectedKeeps) | (ownFlags & kProtectedKeeps) | kWinCellLinked;
    flags = (flags & ~UGCELL_BORDER_SET) | heldPens;
    if (!(a.flags & UGCELL_FONT_SET))
      flags = (flags & ~(UGCELL_FONT_SET | kWinCellFontSize | kWinCellFontStyle)) |
              (ownFlags & (UGCELL_FONT_SET | kWinCellFontSize | kWinCellFontStyle));
    else
      flags |= heldFont;
  }
  // The locale and handle flags cannot outlast the extra data, so they go when it is absent.
  if (ExtraData()) flags |= UGCELL_EXTRAMEMORY_SET;
  else flags &= ~(UGCELL_EXTRAMEMORY_SET | kWinCellLocale | kWinCellHandle);
  m_propSetFlags = flags;
  // 10-11. The cell keeps its own position.
  if (!isProtected) {
    // The raw value is stored for every kind. SetValue follows only for the three number kinds,
    // and only when the cell has a row.
    value_ = a.value;
    if (row_ >= 0 && IsNumberKind(GetValueKind())) SetValue(a.value);
  }
}
