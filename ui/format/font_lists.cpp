/*
 * Fills and presents the font choices in two stages that share an owning list. EnumFontFaces has
 * the platform call the panel's or the page's callback for the installed faces and then sorts the
 * holders, and ListFontsInCombo turns them into combo items. EnumFaceDetails works apart from that
 * list: for one face, a single callback fills the style, size and script combos named in its
 * context. Panel and page differ in their duplicate rules, item data and item order.
 */
#include "ui/format/font_lists.h"

#include <algorithm>

#include <QComboBox>
#include <QIcon>

#include "core/font_services.h"
#include "platform/mfc/image_list.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/string_table.h"

namespace {

// The version the platform answers the extended version query with: 6.1.
constexpr int kSystemMajorVersion = 6;

// These three are bits of the pitch-and-family byte; the two below are tested in the holder's type
// flags instead.
constexpr BYTE kTmpfVector = 0x02, kTmpfTrueType = 0x04, kTmpfDevice = 0x08;
constexpr uint32_t kPsOpenType = 0x20000, kSigned = 0x200000;
constexpr UINT kAnsiScriptString = 925;
constexpr UINT kPanelAnsiScriptString = 2400;

QString WideField(const WCHAR* text, int size) {
  // Bounded by size, so a field filled to its last unit without a terminator is still read
  // correctly.
  int n = 0;
  while (n < size && text[n]) ++n;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), n);
}

QString FaceOf(const ENUMLOGFONTEXW* font) { return WideField(font->elfLogFont.lfFaceName, LF_FACESIZE); }

QString LoadText(UINT id, const char* fallback) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(QString::fromUtf8(fallback));
}

int AddWithData(QComboBox* combo, const QString& text, uint32_t data) {
  combo->addItem(text, QVariant::fromValue(data));
  return combo->count() - 1;
}

}  // namespace

void FreeFontList(CPWFontHolderList& list) {
  for (CPWFontHolder* holder : list) delete holder;
  list.clear();
}

int SystemMajorVersion() { return kSystemMajorVersion; }
bool IsWindows6OrLater(int major) { return major > 5; }

int GetFontTypeImage(const CPWFontHolder& holder, int major) {
  // From version 6 the pitch byte is not consulted, only the OpenType flag.
  if (IsWindows6OrLater(major)) return (holder.typeFlags & kPsOpenType) ? 9 : 1;
  const uint8_t p = holder.pitchAndFamily;
  // The order decides when several bits are set: 0x06, vector and TrueType together, gives 1 or 9
  // and never 7.
  if (p & kTmpfDevice) return 3;
  if (p & kTmpfTrueType) return (holder.typeFlags & kSigned) ? 9 : 1;
  if (p & kTmpfVector) return 7;
  return 5;
}

int PanelFontImageForPitch(uint8_t p, BOOL highlighted) {
  // Any nonzero BOOL becomes 1, because b is added to the even image number of a grey and coloured
  // pair: 0x06 highlighted gives 1, plain gives 0.
  const int b = highlighted ? 1 : 0;
  if (p & kTmpfDevice) return b + 2;
  if (p & kTmpfTrueType) return b;
  if (p & kTmpfVector) return b + 6;
  return b + 4;
}

int PanelEnumFontFaceProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM data) {
  auto& list = *reinterpret_cast<CPWFontHolderList*>(data);
  const QString face = FaceOf(font);
  const uint8_t pitch = metrics->ntmTm.tmPitchAndFamily;
  // The enumeration reports a face once per character set, so repeats are expected; the first
  // one's set is kept. Answering 1 keeps the enumeration going.
  for (const CPWFontHolder* h : list)
    if (h && h->name == face && h->pitchAndFamily == pitch) return 1;
  if (face.startsWith(QLatin1Char('@'))) return 1;
  list.push_back(new CPWFontHolder(face, 0, pitch, metrics->ntmTm.tmCharSet, 0, QString(), QString(), QString()));
  return 1;
}

int PageEnumFontFaceProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM data) {
  auto& list = *reinterpret_cast<CPWFontHolderList*>(data);
  const QString face = FaceOf(font);
  for (const CPWFontHolder* h : list)
    if (h && h->name == face) return 1;
  // Names starting with @ are the vertical-writing twins of faces listed under their plain name.
  if (face.startsWith(QLatin1Char('@'))) return 1;
  const std::u16string wide = face.toStdU16String();
  // The font number is looked up only for a face that is really added. The panel's callback passes
  // 0 for both the number and the flags.
  list.push_back(new CPWFontHolder(face, GetFontNumberForName(wide.c_str()), metrics->ntmTm.tmPitchAndFamily,
                                   metrics->ntmTm.tmCharSet, metrics->ntmTm.ntmFlags, QString(), QString(), QString()));
  return 1;
}

void EnumFontFaces(HDC dc, CPWFontHolderList& list, FontListVariant variant) {
  // An empty face name with DEFAULT_CHARSET asks for all faces in all character sets. The list is
  // not emptied first, so holders already in it count as duplicates and are sorted along.
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  pwfonts::EnumFontFamiliesExW(dc, &lf, variant == FontListVariant::kPanel ? &PanelEnumFontFaceProc : &PageEnumFontFaceProc,
                               reinterpret_cast<LPARAM>(&list), 0);
  SortFontList(list);
}

void SortFontList(CPWFontHolderList& list) {
  // An insertion sort that moves pointers only, so ownership stays with the list. Names are read
  // without a null check, so entries must not be null. Capitals come before small letters: "Z"
  // precedes "a".
  CPWFontHolderList sorted;
  sorted.reserve(list.size());
  for (CPWFontHolder* h : list) {
    // Before the first that compares greater: equal names keep their order.
    auto at = std::find_if(sorted.begin(), sorted.end(), [h](const CPWFontHolder* s) {
      return QString::compare(s->name, h->name, Qt::CaseSensitive) > 0;
    });
    sorted.insert(at, h);
  }
  list = std::move(sorted);
}

bool PageLeavesOutFont(const CPWFontHolder& holder, int major) {
  const int image = GetFontTypeImage(holder, major);
  // From version 6 the image is 9 or 1, so no holder is left out; below it, 5 marks a face with
  // none of the three pitch bits.
  return IsWindows6OrLater(major) ? image == 0 : (image == 5 || image == 6);
}

void ListFontsInCombo(QComboBox* combo, const CPWFontHolderList& list, const CImageList& images,
                      FontListVariant variant, int major) {
  if (!combo) return;
  combo->clear();
  combo->setIconSize(images.GetImageSize());
  for (const CPWFontHolder* h : list) {
    if (!h) continue;
    const bool panel = variant == FontListVariant::kPanel;
    // Skipped holders shift the items, so an item's index need not match the holder's index in the
    // list.
    if (!panel && PageLeavesOutFont(*h, major)) continue;
    const int image = panel ? PanelFontImageForPitch(h->pitchAndFamily, TRUE) : GetFontTypeImage(*h, major);
    const QIcon icon = images.ExtractIcon(image);
    // Only page items carry data: set 128 with pitch byte 0x16 is stored as 0x160080.
    if (panel)
      combo->addItem(icon, h->name);
    else
      combo->addItem(icon, h->name, QVariant::fromValue(uint32_t(h->charSet) | (uint32_t(h->pitchAndFamily) << 16)));
  }
}

bool ComboHasItemText(QComboBox* combo, const QString& text) {
  if (!combo) return false;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == text) return true;
  return false;
}

bool InsertSizeItem(QComboBox* combo, const QString& text, bool select) {
  if (!combo) return false;
  // Text that is no number counts as 0 and so goes before the first positive size.
  const int value = text.trimmed().toInt();
  int index = -1;
  for (int i = 0; i < combo->count() && index < 0; ++i)
    if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) index = i;
  bool inserted = false;
  if (index < 0) {
    index = combo->count();
    // Into 8, 9, 10, 12 the text 11 goes at index 3, before 12; with no larger number it goes at
    // the end.
    for (int i = 0; i < combo->count(); ++i)
      if (combo->itemText(i).trimmed().toInt() > value) {
        index = i;
        break;
      }
    combo->insertItem(index, text, QVariant::fromValue(uint32_t(value)));
    inserted = true;
  }
  if (select && index >= 0) combo->setCurrentIndex(index);
  return inserted;
}

const std::vector<unsigned>& DefaultFontSizes() {
  static const std::vector<unsigned> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  return sizes;
}

void AddStyleItems(QComboBox* combo, FontListVariant variant) {
  if (!combo) return;
  struct Item {
    UINT id;
    const char* text;
    uint32_t data;
  };
  // The two data forms differ. The panel uses bit 0 for bold and bit 1 for italic; the page keeps
  // the weight in the low word and italic in bit 16, so 66236 is 65536 + 700.
  static const Item panel[] = {{2392, "標準", 0}, {2394, "斜体", 2}, {2393, "太字", 1}, {2395, "太字 斜体", 3}};
  static const Item page[] = {{2512, "標準", 400}, {2513, "太字", 700}, {2514, "斜体", 65936}, {2515, "太字 斜体", 66236}};
  for (const Item& item : variant == FontListVariant::kPanel ? panel : page) {
    const QString text = LoadText(item.id, item.text);
    if (variant == FontListVariant::kPanel && ComboHasItemText(combo, text)) continue;
    AddWithData(combo, text, item.data);
  }
}

int EnumFaceDetailsProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM data) {
  auto& c = *reinterpret_cast<FaceDetailsContext*>(data);
  const NEWTEXTMETRICW& tm = metrics->ntmTm;
  const bool panel = c.variant == FontListVariant::kPanel;
  // 1.
  const int ppi = c.pixelsPerInch > 0 ? c.pixelsPerInch : 96;
  // Cell height less internal leading, in points rounded to the nearest: at 96 pixels per inch,
  // height 21 with leading 4 is 12.75 points and gives 13. The 64-bit product cannot overflow.
  const int points = int((int64_t(font->elfLogFont.lfHeight - tm.tmInternalLeading) * 72 + ppi / 2) / ppi);
  // 2.
  if (c.styles) {
    if (panel) {
      // The callback runs once per style and script of the face, so each list is guarded against
      // repeats.
      if (c.styles->count() == 0) AddStyleItems(c.styles, FontListVariant::kPanel);
    } else {
      const QString style = WideField(font->elfStyle, LF_FACESIZE);
      if (!style.isEmpty() && !ComboHasItemText(c.styles, style))
        AddWithData(c.styles, style, (font->elfLogFont.lfItalic ? 1u << 16 : 0u) | (uint32_t(font->elfLogFont.lfWeight) & 0xFFFF));
    }
  }
  // 3.
  if (c.sizes) {
    // The first call seeds the list. A size of 13 from the face then lands before 14 in the panel,
    // but after 72 on the page, which appends.
    if (c.sizes->count() == 0 && c.defaultSizes)
      for (unsigned size : *c.defaultSizes) {
        if (panel)
          InsertSizeItem(c.sizes, QString::number(size), false);
        else
          AddWithData(c.sizes, QString::number(size), size);
      }
    const QString own = QString::number(points);
    if (!ComboHasItemText(c.sizes, own)) {
      if (panel)
        InsertSizeItem(c.sizes, own, false);
      else
        AddWithData(c.sizes, own, uint32_t(points));
    }
  }
  // 4.
  if (c.scripts) {
    QString script = WideField(font->elfScript, LF_FACESIZE);
    if (script.isEmpty() && font->elfLogFont.lfCharSet == ANSI_CHARSET)
      script = panel ? LoadText(kPanelAnsiScriptString, "欧文") : LoadText(kAnsiScriptString, "欧文");
    if (!ComboHasItemText(c.scripts, script)) {
      const uint32_t item = panel ? font->elfLogFont.lfCharSet
                                  : uint32_t(font->elfLogFont.lfCharSet) | (uint32_t(tm.tmPitchAndFamily) << 16);
      if (panel) {
        AddWithData(c.scripts, script, item);
      } else {
        // A sorted list.
        int at = c.scripts->count();
        for (int i = 0; i < c.scripts->count(); ++i)
          if (QString::compare(c.scripts->itemText(i), script, Qt::CaseInsensitive) > 0) {
            at = i;
            break;
          }
        c.scripts->insertItem(at, script, QVariant::fromValue(item));
      }
    }
  }
  return 1;
}

void EnumFaceDetails(HDC dc, const QString& face, FaceDetailsContext& context) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // Cut to 31 units to leave room for the terminator. The resolution must be set before the
  // enumeration, since the callback computes points from it; without a context the caller's value
  // stands.
  pwfonts::SetFaceName(lf, face.left(LF_FACESIZE - 1));
  context.dc = dc;
  if (dc) context.pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  pwfonts::EnumFontFamiliesExW(dc, &lf, &EnumFaceDetailsProc, reinterpret_cast<LPARAM>(&context), 0);
}
