/*
 * Builds and paints a button whose pop-up offers the pictures of the open libraries. Init collects
 * the libraries that have pictures, makes one CLibPictoPalette for each and lays the whole pop-up
 * out; a choice then comes back through WindowProc, which caches the picture's name for the button
 * face. LibraryPictureItems sets the numbering that thumbnails, names and the chosen value share,
 * so a change to its filter shifts them all together. Libraries and the bar are held as plain
 * pointers and are not freed here.
 */
#include "ui/library/lib_picto_button.h"

#include <QImage>
#include <algorithm>

#include "core/pwmessages.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "toolbox/memory.h"
#include "ui/format/palette_window.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"

namespace {

constexpr UINT kColourFlags = 0xFE;
constexpr UINT kNameFormat = DT_CENTER | DT_WORDBREAK;
constexpr UINT kFaceFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr int kCaptionlessGrowth = 6;

// A text with a backslash is shortened as a path, which tries to keep the part after the last
// backslash; other text loses its end.
UINT EllipsisFor(const QString& text) {
  return text.contains(u'\\') ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
}

// The library's file name without folder and extension.
QString LibraryCaption(const QString& path) {
  // With no separator both searches give -1, so mid starts at 0 and keeps the whole text.
  QString name = path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  // Only the last extension goes: "Flow.old.lib" becomes "Flow.old". A name whose only dot comes
  // first, such as ".lib", is kept whole.
  return dot > 0 ? name.left(dot) : name;
}

// The rectangle is taken by value because DrawTextW gets a pointer it may write through; the
// caller's copy stays as it was.
void DrawTextIn(HDC dc, const QString& text, RECT rect, UINT format) {
  const std::u16string wide = text.toStdU16String();
  DrawTextW(dc, reinterpret_cast<const WCHAR*>(wide.c_str()), int(wide.size()), &rect,
                   format | EllipsisFor(text));
}

}  // namespace

// Skipped templates take no number: for a picture, a chart, a deleted item and a picture, the
// result holds record entries 0 and 3 as items 0 and 1. The templates are copies, so they stay
// usable when the record handle moves. A null library or record gives an empty list.
std::vector<LibraryTemplate> LibraryPictureItems(const CPWLibrary* library) {
  std::vector<LibraryTemplate> items;
  if (!library || !library->GetRecord()) return items;
  const int16_t n = pwlibrary::RecordCount(library->GetRecord());
  for (int16_t i = 0; i < n; ++i) {
    LibraryTemplate t;
    if (!pwlibrary::GetTemplate(library->GetRecord(), i, &t)) continue;
    if (t.kind == kTemplateKindCharts || t.kind == kTemplateKindChartsAndElements) continue;
    if (t.state & kTemplateDeleted) continue;
    items.push_back(t);
  }
  return items;
}

// Only stores the pointers; names and images stay empty until BuildItems runs.
CLibPictoPalette::CLibPictoPalette(LibMgrBar* bar, CPWWinLibrary* library) : bar_(bar), library_(library) {}

CLibPictoPalette::~CLibPictoPalette() = default;

// Fills names_ and images_ to equal length, one cell per picture item. It can run again: the image
// list is created once and emptied on later calls.
void CLibPictoPalette::FillImages() {
  const std::vector<LibraryTemplate> items = LibraryPictureItems(library_);
  const int n = int(items.size());
  if (!images_.IsCreated()) images_.Create(kLibPictoSide, kLibPictoSide, kColourFlags, n, 2);
  while (images_.GetImageCount() > 0) images_.Remove(images_.GetImageCount() - 1);
  names_.assign(size_t(n), QString());
  QImage blank(kLibPictoSide, kLibPictoSide, QImage::Format_RGB32);
  blank.fill(Qt::white);
  // All cells exist as white squares before any picture is read, so Replace can address cell c and
  // a failed read leaves a blank instead of shifting the later cells.
  for (int c = 0; c < n; ++c) images_.Add(blank);
  if (!library_) return;
  // A read-only library keeps no file open: it is opened for the reads only.
  const bool readOnly = library_->IsReadOnly();
  // Remembers whether this call opened the stream, so that one already open is left open at the
  // end.
  bool opened = false;
  if (readOnly && !library_->stream()) {
    opened = library_->OpenStream(library_->GetPath(), false);
    if (opened && library_->stream()) library_->stream()->SetReadOnly(true);
  }
  for (int c = 0; c < n; ++c) {
    Handle picture = nullptr;
    // The cell is the item's whether or not its picture reads.
    names_[size_t(c)] = pwlibrary::TemplateName(items[size_t(c)]);
    if (!library_->ReadItemPicture(&items[size_t(c)], &picture) || !picture) continue;
    QImage bitmap(kLibPictoSide, kLibPictoSide, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    const Rect frame{0, 0, kLibPictoSide, kLibPictoSide};
    if (bar_ && bar_->DrawPictureToBitmap(reinterpret_cast<PicHandle>(picture), &bitmap, frame, false))
      images_.Replace(c, bitmap);
    // The picture handle belongs to this loop once read and is released whether or not it could be
    // drawn.
    pwml_DisposeHandle(picture);
  }
  if (opened) library_->Close(false);
}

// FillImages has to come first, since the cell count is taken from names_.
void CLibPictoPalette::BuildItems(int mode) {
  SetBuildMode(mode);
  FillImages();
  const int n = int(names_.size());
  PaletteLayout layout;
  layout.count = n;
  // Between one and three columns: 0 items give 1, 2 give 2 and 7 give 3.
  layout.columns = std::max(1, std::min(n, kLibPictoMaxColumns));
  layout.cellSize = SIZE{kLibPictoCellWidth, kLibPictoCellHeight};
  // The extra height is added to the rectangle that Layout has just computed, so it must follow a
  // successful layout.
  if (Layout(layout) && !HasCaption()) {
    RECT grown = GetPaletteRect();
    grown.bottom += kCaptionlessGrowth;
    SetPaletteRect(grown);
  }
}

// The base class draws first, then the name goes in a framed box below the 48-pixel picture. For
// an inner rectangle from 0 to 81 the box runs from 48 to 80 and the text from 49 to 79.
void CLibPictoPalette::DrawCell(HDC dc, int index, const RECT& inner) {
  CImagelistPalette::DrawCell(dc, index, inner);
  if (!dc || index < 0 || index >= int(names_.size())) return;
  RECT area = inner;
  area.top += kLibPictoSide;
  area.bottom -= 1;
  pwpalette::Draw3dRect(dc, area, pwscreen::GetSysColor(COLOR_BTNSHADOW), pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
  area.left += 1;
  area.top += 1;
  area.right -= 1;
  area.bottom -= 1;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HFONT font = GetItemFont() ? GetItemFont() : GetPaletteFont();
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ(0);
  DrawTextIn(dc, names_[size_t(index)], area, kNameFormat);
  if (oldFont) SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

// The flag is set before the base class acts, so code reached from that call already sees it.
// Picking the same item again sets it too.
void CLibPictoPalette::SelectItem(int index) {
  changed_ = true;
  CImagelistPalette::SelectItem(index);
}

CLibPictoButton::CLibPictoButton() = default;

CLibPictoButton::~CLibPictoButton() = default;

bool CLibPictoButton::Init(LibMgrBar* bar) {
  // 1.
  bar_ = bar;
  if (!bar || !bar->IsWindow()) return false;
  // 2.
  std::vector<CPWWinLibrary*> withPictures;
  for (CPWWinLibrary* library : bar->GetLibraries())
    if (!LibraryPictureItems(library).empty()) withPictures.push_back(library);
  // Leaves before the pop-up is touched; bar_ is already set by then, but initialised_ is not.
  if (withPictures.empty()) return false;
  // 3.
  MultiPalette().SetCount(int(withPictures.size()));
  // SetCount has to come before this, because AddLibrarySubPalette refuses an index outside the
  // current count.
  for (size_t i = 0; i < withPictures.size(); ++i) AddLibrarySubPalette(int(i), withPictures[i]);
  // 4.
  RECT client{};
  if (Window().Exists()) pwmessages::GetClientRect(m_hWnd, &client);
  // Without a window the client rectangle stays zero, the width becomes -16 and the default is
  // used; a client 200 wide gives 184.
  const int width = client.right - client.left - 16;
  MultiPalette().SetItemWidth(width > 0 ? width : kMultiPaletteDefaultWidth);
  MultiPalette().SetHasCaption(FALSE);
  MultiPalette().BuildItems(0);
  initialised_ = true;
  return true;
}

// The palette is built before it is handed over, and is deleted here only if SetEntry refuses it.
// The library goes in as the entry's data and must be a CPWWinLibrary pointer, since Choice and
// OnChoiceChanged cast it back to that type.
bool CLibPictoButton::AddLibrarySubPalette(int index, CPWWinLibrary* library) {
  if (index < 0 || index >= MultiPalette().GetCount() || !library) return false;
  auto* palette = new CLibPictoPalette(bar_, library);
  palette->SetHasCaption(FALSE);
  palette->BuildItems(0);
  if (!MultiPalette().SetEntry(index, palette, LibraryCaption(library->GetPath()), library)) {
    delete palette;
    return false;
  }
  return true;
}

// Either output may be null, and both are left untouched when the result is false.
bool CLibPictoButton::Choice(CPWWinLibrary** library, int* index) const {
  const MultiPaletteEntry* e = CurrentEntry();
  if (!e || !e->data || e->value < 0) return false;
  if (library) *library = static_cast<CPWWinLibrary*>(e->data);
  if (index) *index = e->value;
  return true;
}

// Caches the name so that painting need not walk the library record. The value is checked against
// a freshly made item list, as the library may hold fewer pictures than when the pop-up was built;
// the name is then left empty.
void CLibPictoButton::OnChoiceChanged(MultiPaletteEntry* choice) {
  name_.clear();
  if (choice && choice->data && choice->value >= 0) {
    const std::vector<LibraryTemplate> items = LibraryPictureItems(static_cast<CPWWinLibrary*>(choice->data));
    if (size_t(choice->value) < items.size()) name_ = pwlibrary::TemplateName(items[size_t(choice->value)]);
  }
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

QString CLibPictoButton::ButtonText() const {
  if (CurrentEntry()) return name_;
  return pwresources::LoadStringResource(kStrMakeSelection).value_or(QStringLiteral("<make a selection>"));
}

void CLibPictoButton::DrawButtonText(HDC dc, const RECT& rect) {
  if (!dc) return;
  pwpalette::FillSolidRect(dc, rect, pwscreen::GetSysColor(COLOR_MENU));
  const COLORREF oldColour =
      SetTextColor(dc, pwscreen::GetSysColor(CurrentEntry() ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // Without a window or a font set on it, the text is drawn in the font the device context already
  // has.
  const HFONT font = Window().Exists() ? HFONT(pwmessages::SendMessage(m_hWnd, pwpalette::kWmGetFont, 0, 0)) : 0;
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ(0);
  DrawTextIn(dc, ButtonText(), rect, kFaceFormat);
  if (oldFont) SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}

void CLibPictoButton::DrawFace(HDC dc, const RECT& face) { DrawButtonText(dc, face); }

// The base handling of the choice runs first and its result is returned; lParam carries the chosen
// entry, and a null one clears the cached name.
LRESULT CLibPictoButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MULTIPALETTE_CHOICE) {
    const LRESULT handled = OnMultiChoice(wParam, lParam);
    OnChoiceChanged(reinterpret_cast<MultiPaletteEntry*>(uintptr_t(lParam)));
    return handled;
  }
  return CMultiButton::WindowProc(message, wParam, lParam);
}
