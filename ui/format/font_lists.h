#pragma once
// The font lists of the font combo boxes: an owning list of holders filled from the installed
// faces (the cell text panel's and the fonts page's rules), sorted by face name, the type image
// of a face, and the style, size and script lists of one face.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/win32/fonts.h"
#include "platform/win32/types.h"
#include "text/fonts/font_map.h"

class CImageList;
class QComboBox;

inline constexpr UINT kFontTypeBitmapPanel = 2845;
inline constexpr UINT kFontTypeBitmap = 2869;
inline constexpr UINT kAlignmentBitmap = 2923;

// Owns its holders, in list order.
using CPWFontHolderList = std::vector<CPWFontHolder*>;
// Deletes every holder (null entries skipped) and empties the list.
void FreeFontList(CPWFontHolderList& list);

// The system's major version as the platform answers the extended version query: 6 (6.1).
int SystemMajorVersion();
// Whether a major version is above 5; the rules below take the version they run on.
bool IsWindows6OrLater(int major = SystemMajorVersion());

// The image of the type strip (ten 14 by 14 images, grey and coloured forms) for a holder.
int GetFontTypeImage(const CPWFontHolder& holder, int major = SystemMajorVersion());

// The two copies of the list rules: the cell text panel's and the fonts page's.
enum class FontListVariant { kPanel, kPage };

// The cell text panel's image of a face: the coloured forms when highlighted (the panel's
// CCPFont::FontImageForPitch).
int PanelFontImageForPitch(uint8_t pitchAndFamily, BOOL highlighted);

// The enumeration callbacks (data: the holder list); each answers 1.
int PanelEnumFontFaceProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD type, LPARAM data);
int PageEnumFontFaceProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD type, LPARAM data);
// Every installed face into list, once a face (page) or once a face and pitch byte (panel); then sorted.
void EnumFontFaces(HDC dc, CPWFontHolderList& list, FontListVariant variant);
// Stable, by face name in code units.
void SortFontList(CPWFontHolderList& list);
// Whether the page's list leaves the holder out (raster faces on the older systems).
bool PageLeavesOutFont(const CPWFontHolder& holder, int major = SystemMajorVersion());

// The holders as the font combo box lists them, in list order: the face, its type image (the
// panel's highlighted pitch image, or the page's type image, raster faces left out before version
// 6) and, for the page, the set | pitch-and-family << 16 as item data. Every item shows the same
// image selected or not.
void ListFontsInCombo(QComboBox* combo, const CPWFontHolderList& list, const CImageList& images,
                      FontListVariant variant, int major = SystemMajorVersion());

// Whether an item's text is exactly text.
bool ComboHasItemText(QComboBox* combo, const QString& text);
// Inserts text before the first item of a larger number unless an item of that text (case not
// counted) exists; selects the item when asked. True when it inserted.
bool InsertSizeItem(QComboBox* combo, const QString& text, bool select);

// The sizes every size list starts with.
const std::vector<unsigned>& DefaultFontSizes();
// The four style items of a dialog: the panel skips a text already there, the page adds all four.
void AddStyleItems(QComboBox* combo, FontListVariant variant);

// What the per-face callback fills.
struct FaceDetailsContext {
  HDC dc = 0;
  QComboBox* styles = nullptr;
  QComboBox* sizes = nullptr;
  QComboBox* scripts = nullptr;
  const std::vector<unsigned>* defaultSizes = nullptr;
  FontListVariant variant = FontListVariant::kPage;
  int pixelsPerInch = 96;  // the context's vertical resolution
};
int EnumFaceDetailsProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD type, LPARAM data);
// The style, size and script lists of one face (the caller has emptied them, and the page has
// added its style items).
void EnumFaceDetails(HDC dc, const QString& face, FaceDetailsContext& context);
