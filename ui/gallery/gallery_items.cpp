/*
 * Builds one sorted table of chart items from the fixed rows, the special library and the custom
 * libraries, and answers lookups and visibility questions on it. CreateImageLists comes before
 * BuildItems, because it records how many pictures belong to the strip and library thumbnails are
 * appended after those. BuildItems counts the library charts, reserves room, adds the built-in
 * items and then the library items, which take their group and help from the built-in ones, and
 * sorts last. The filter is not applied while building; IsItemVisible asks the source for it on
 * each call. Pointers into the table, the selection included, do not outlive a rebuild.
 */
#include "ui/gallery/gallery_items.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "core/image_list_loading.h"
#include "toolbox/pwml.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"

namespace {

constexpr int kStringUnknownError = 3498;

// Indexed by group. The 3D groups share the check box and tree icon of their 2D counterparts, so
// group 13 uses the contour switch and icon 6 just as group 6 does, and one switch governs both.
constexpr std::array<GalleryGroupInfo, kGalleryGroupCount> kGroups = {{
    {1216, false, kGalleryCheckBar, 0},
    {1217, false, kGalleryCheckLine, 1},
    {1218, false, kGalleryCheckScatter, 2},
    {1219, false, kGalleryCheckArea, 3},
    {1220, false, kGalleryCheckPie, 4},
    {1221, false, kGalleryCheckTable, 5},
    {1222, false, kGalleryCheckContour, 6},
    {1223, false, kGalleryCheckStatistics, 7},
    {1224, false, kGalleryCheckVector, 8},
    {1225, true, kGalleryCheckBar, 0},
    {1226, true, kGalleryCheckLine, 1},
    {1227, true, kGalleryCheckScatter, 2},
    {1228, true, kGalleryCheckArea, 3},
    {1229, true, kGalleryCheckContour, 6},
}};

// The string table keeps the group descriptions apart from the names: only groups 0 and 1 sit at
// 1232 + group.
constexpr std::array<int, kGalleryGroupCount> kGroupDescriptions = {
    1232, 1233, 1244, 1245, 1246, 1253, 1254, 1255, 1261, 1262, 1263, 1264, 1265, 1266};

QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The class library's answer to a failed allocation.
void ReportMemoryException() {
  pwui::MessageBox(0, LoadText(kStringUnknownError), QString(), MB_OK | MB_ICONERROR);
}

bool IsChartTemplate(const LibraryTemplate& t) {
  return (t.kind == kTemplateKindCharts || t.kind == kTemplateKindChartsAndElements) &&
         !(t.state & kTemplateDeleted);
}

}  // namespace

// Each chart type occurs once, which lets GetTypeGroupAndHelp derive a group from the type alone.
// The third column is the picture's index in the strip and does not follow the row order. A row
// short of the array size would still compile, as a zero-filled row.
const std::array<BuiltInGalleryRow, kBuiltInGalleryItemCount> kBuiltInGalleryRows = {{
    {0, 1, 12},  {0, 2, 0},   {0, 17, 13}, {0, 18, 1},  {0, 62, 2},  {0, 63, 3},  {0, 64, 4},
    {0, 65, 5},  {0, 66, 6},  {0, 68, 7},  {0, 69, 8},  {0, 70, 9},  {0, 71, 10}, {0, 72, 11},
    {0, 73, 14}, {1, 3, 44},  {1, 10, 45}, {1, 14, 46}, {1, 20, 47}, {1, 21, 48}, {1, 27, 49},
    {1, 28, 50}, {1, 45, 51}, {1, 46, 52}, {1, 74, 53}, {2, 9, 15},  {2, 22, 16}, {2, 26, 17},
    {2, 30, 18}, {2, 39, 19}, {2, 42, 20}, {2, 75, 21}, {2, 76, 22}, {3, 4, 23},  {3, 41, 24},
    {4, 11, 25}, {4, 19, 26}, {4, 38, 27}, {5, 40, 28}, {6, 24, 31}, {6, 32, 32}, {6, 33, 29},
    {6, 36, 30}, {7, 49, 33}, {7, 53, 34}, {7, 54, 35}, {7, 55, 36}, {7, 56, 37}, {7, 59, 38},
    {7, 60, 39}, {7, 61, 40}, {8, 43, 41}, {8, 44, 42}, {8, 50, 43}, {9, 5, 54},  {10, 7, 55},
    {11, 16, 56}, {11, 23, 57}, {12, 6, 58}, {13, 8, 59}, {13, 25, 62}, {13, 29, 63}, {13, 34, 60},
    {13, 35, 61},
}};

QString GalleryItem::Name() const {
  // Bounded by the array size as well as by the NUL, so a completely filled array is not read past
  // its end.
  size_t n = 0;
  while (n < size_t(kGalleryNameUnits) && name[n]) ++n;
  return QString::fromUtf16(name, qsizetype(n));
}

// The length is counted in UTF-16 units: a text of 300 units keeps its first 255. Clearing the
// whole array first supplies the terminating NUL.
void GalleryItem::SetName(const QString& text) {
  const qsizetype n = std::min<qsizetype>(text.size(), kGalleryNameUnits - 1);
  std::memset(name, 0, sizeof name);
  std::memcpy(name, text.utf16(), size_t(n) * sizeof(char16_t));
}

const GalleryGroupInfo* GalleryGroup(uint32_t group) {
  return group < uint32_t(kGalleryGroupCount) ? &kGroups[group] : nullptr;
}

// Has to agree with the is3D column of kGroups.
bool IsGalleryGroup3D(uint32_t group) { return group >= 9 && group <= 13; }

int GalleryGroupDescriptionString(uint32_t group) {
  return group < uint32_t(kGalleryGroupCount) ? kGroupDescriptions[group] : 0;
}

int GalleryFilter::GroupSwitch(int checkBox) const {
  switch (checkBox) {
    case kGalleryCheckBar: return bar;
    case kGalleryCheckLine: return line;
    case kGalleryCheckScatter: return scatter;
    case kGalleryCheckArea: return area;
    case kGalleryCheckPie: return pie;
    case kGalleryCheckTable: return table;
    case kGalleryCheckContour: return contour;
    case kGalleryCheckStatistics: return statistics;
    case kGalleryCheckVector: return vector;
    default: return 0;
  }
}

// May be called again: a list that exists is left alone, so after a failure only the missing one
// is retried. The strip is counted right after loading, before library pictures are appended,
// since BuildItems later trims the list back to that count.
bool GalleryItems::CreateImageLists() {
  if (!thumbnails_.IsCreated()) {
    if (!LoadImageList(&thumbnails_, kGalleryThumbnailSide, kGalleryThumbnailBitmap, LR_LOADMAP3DCOLORS))
      return false;
    stripImages_ = thumbnails_.GetImageCount();
  }
  if (!treeIcons_.IsCreated() &&
      !LoadImageList(&treeIcons_, kGalleryTreeIconWidth, kGalleryTreeIconBitmap, LR_DEFAULTCOLOR))
    return false;
  return true;
}

// The selection points into the vector, so it must go with it. Library thumbnails stay in the
// image list until the next BuildItems.
void GalleryItems::FreeItems() {
  items_.clear();
  items_.shrink_to_fit();
  hasTable_ = false;
  selection_ = nullptr;
}

bool GalleryItems::BuildItems() {
  if (hasTable_) FreeItems();
  // A rebuild makes the library thumbnails again, so the old ones go.
  while (thumbnails_.GetImageCount() > stripImages_) thumbnails_.Remove(thumbnails_.GetImageCount() - 1);
  const int32_t a = CountSpecialCharts();
  const int32_t b = CountCustomCharts();
  try {
    // Room for the whole table is requested before any item is added: with 10 special and 5 custom
    // charts that is 64 + 10 + 5 = 79. On failure hasTable_ stays false and the table empty.
    items_.reserve(size_t(kBuiltInGalleryItemCount) + size_t(a) + size_t(b));
  } catch (const std::bad_alloc&) {
    ReportMemoryException();
    return false;
  }
  hasTable_ = true;
  // Must precede the library items, which look up their group and help in the built-in ones
  // already in the table.
  AddBuiltInItems();
  AddSpecialItems(a);
  AddCustomItems(b);
  // Stability matters for equal group and chart type: the built-in item stays first, then the
  // special library's, then the custom ones in box order.
  std::stable_sort(items_.begin(), items_.end(), [](const GalleryItem& x, const GalleryItem& y) {
    if (x.group != y.group) return x.group < y.group;
    return x.chartType < y.chartType;
  });
  return true;
}

void GalleryItems::AddBuiltInItems() {
  for (const BuiltInGalleryRow& row : kBuiltInGalleryRows) {
    GalleryItem item{};
    item.imageIndex = row.image;
    item.chartType = row.chartType;
    item.group = row.group;
    // Chart type 17 gets name string 11017 and help string 14017.
    item.nameString = kGalleryTypeNameString + row.chartType;
    item.helpString = kGalleryTypeHelpString + row.chartType;
    item.source = kGallerySourceBuiltIn;
    item.itemId = 0;
    item.SetName(LoadText(item.nameString));
    items_.push_back(item);
  }
}

// Only the slots a library actually fills are kept: a library that cannot be opened leaves no
// blank item behind.
void GalleryItems::AddLibraryItems(CPWLibrary* library, int32_t source, int* nextImage, int imageEnd) {
  const int16_t n = pwlibrary::RecordCount(library->GetRecord());
  for (int32_t i = 0; i < n; ++i) {
    // Only a picture that was added advances nextImage. With 64 pictures present and 3 charts
    // counted, the range runs from 64 to 67 and the loop stops once three thumbnails are in.
    if (*nextImage >= imageEnd) return;
    LibraryTemplate t;
    if (!pwlibrary::GetTemplate(library->GetRecord(), i, &t) || !IsChartTemplate(t)) continue;
    GalleryItem item{};
    Handle picture = nullptr;
    if (library->ReadItemPicture(&t, &picture) && picture) {
      QImage bitmap;
      LibMgrBar* bar = source_->GetLibraryBar();
      const Rect square{0, 0, kGalleryThumbnailSide, kGalleryThumbnailSide};
      if (bar && bar->DrawPictureToBitmap(reinterpret_cast<PicHandle>(picture), &bitmap, square, false)) {
        const int index = thumbnails_.Add(bitmap);
        if (index >= 0) {
          item.imageIndex = index;
          ++*nextImage;
        }
      }
    }
    // Disposed here whether or not the drawing worked, and even if the read failed after setting
    // the handle.
    if (picture) pwml_DisposeHandle(picture);
    item.chartType = t.chartType;
    // Leaves both fields at the zeros from item{} when no built-in item has this chart type.
    GetTypeGroupAndHelp(item.chartType, &item.group, &item.helpString);
    item.nameString = 0;
    item.source = source;
    item.itemId = t.itemId;
    item.SetName(pwlibrary::TemplateName(t));
    items_.push_back(item);
  }
}

// The library bar draws the pictures, so without it no library items are added. A library that
// reports itself read-only has its stream opened for the reading and closed afterwards; if it
// cannot be opened, the special items are left out.
void GalleryItems::AddSpecialItems(int32_t count) {
  CPWLibrary* special = source_ ? source_->GetSpecialLibrary() : nullptr;
  if (!special || !source_->GetLibraryBar() || count <= 0) return;
  int next = thumbnails_.GetImageCount();
  const int end = next + count;
  const bool readOnly = special->IsReadOnly();
  if (readOnly && !special->OpenStream(special->GetPath(), false)) return;
  const size_t first = items_.size();
  // Items without a picture do not use up the image range, so the range alone does not limit how
  // many are appended; the resize below does.
  AddLibraryItems(special, kGallerySourceSpecial, &next, end);
  // Never more than were counted, whatever the record says now.
  if (items_.size() > first + size_t(count)) items_.resize(first + size_t(count));
  if (readOnly) special->Close(false);
}

void GalleryItems::AddCustomItems(int32_t count) {
  if (!source_ || !source_->GetLibraryBar() || count <= 0) return;
  int next = thumbnails_.GetImageCount();
  const int end = next + count;
  const size_t first = items_.size();
  // All libraries share next and end, so the image range covers them together and not each one. A
  // box entry without a library is skipped.
  for (int entry = 0; entry < source_->GetCustomLibraryCount(); ++entry) {
    CPWLibrary* library = source_->GetCustomLibrary(entry);
    if (!library) continue;
    const bool readOnly = library->IsReadOnly();
    if (readOnly && !library->OpenStream(library->GetPath(), false)) break;
    AddLibraryItems(library, library->GetLibraryId(), &next, end);
    if (readOnly) library->Close(false);
  }
  if (items_.size() > first + size_t(count)) items_.resize(first + size_t(count));
}

// The loop runs on after a match, so among duplicates the last in table order wins.
const GalleryItem* GalleryItems::FindGalleryItem(int32_t chartType, int32_t source, int32_t itemId,
                                                 bool visibleOnly) const {
  const GalleryItem* found = nullptr;
  for (const GalleryItem& item : items_)
    if (item.chartType == chartType && item.source == source && item.itemId == itemId &&
        (!visibleOnly || IsItemVisible(item)))
      found = &item;
  return found;
}

// Either output may be null, and neither is touched when the type is not found.
bool GalleryItems::GetTypeGroupAndHelp(int32_t chartType, uint32_t* group, int32_t* help) const {
  for (const GalleryItem& item : items_) {
    if (item.source != kGallerySourceBuiltIn || item.chartType != chartType) continue;
    if (group) *group = item.group;
    if (help) *help = item.helpString;
    return true;
  }
  return false;
}

// Unlike GetTypeGroupAndHelp, this resets its output first, so a failed lookup leaves an empty
// text and not the caller's old one.
bool GalleryItems::GetBuiltInName(int32_t chartType, QString* text) const {
  if (text) text->clear();
  for (const GalleryItem& item : items_) {
    if (item.source != kGallerySourceBuiltIn || item.chartType != chartType) continue;
    if (text) *text = item.Name();
    return true;
  }
  return false;
}

int GalleryItems::FindCustomEntry(int32_t libraryId) const {
  if (!source_) return -1;
  for (int entry = 0; entry < source_->GetCustomLibraryCount(); ++entry) {
    const CPWLibrary* library = source_->GetCustomLibrary(entry);
    if (library && library->GetLibraryId() == libraryId) return entry;
  }
  return -1;
}

bool GalleryItems::IsItemVisible(const GalleryItem& item) const {
  const GalleryFilter f = source_ ? source_->GetFilter() : GalleryFilter{};
  if (item.source == kGallerySourceBuiltIn ? !f.basicCharts
      : item.source == kGallerySourceSpecial ? !f.specialCharts
                                             : !f.custom)
    return false;
  // Dimension 0 rejects the 3D groups, 1 rejects the 2D groups, and any other value rejects
  // everything. With dimension 1, group 9 passes and then still needs the bar switch it shares
  // with group 0.
  if (f.dimension == 0 ? IsGalleryGroup3D(item.group) : f.dimension == 1 ? !IsGalleryGroup3D(item.group) : true)
    return false;
  if (item.source != kGallerySourceBuiltIn && item.source != kGallerySourceSpecial) {
    const int entry = FindCustomEntry(item.source);
    // An entry found implies a source, since FindCustomEntry gives -1 without one. An item whose
    // library is no longer in the box skips this test.
    if (entry >= 0 && !source_->IsCustomLibraryChecked(entry)) return false;
  }
  const GalleryGroupInfo* group = GalleryGroup(item.group);
  return group && f.GroupSwitch(group->checkBox) != 0;
}

int32_t GalleryItems::CountSpecialCharts() const {
  const CPWLibrary* special = source_ ? source_->GetSpecialLibrary() : nullptr;
  return special ? special->CountItems(2) : 0;
}

// Counts every library in the box, checked or not, because the checks affect visibility and not
// the table.
int32_t GalleryItems::CountCustomCharts() const {
  if (!source_) return 0;
  int32_t count = 0;
  for (int entry = 0; entry < source_->GetCustomLibraryCount(); ++entry)
    if (const CPWLibrary* library = source_->GetCustomLibrary(entry)) count += library->CountItems(2);
  return count;
}
