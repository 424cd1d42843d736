#pragma once
// The chart gallery's item table: one entry for every built-in chart type it offers and for every
// chart item of the special library and of the custom libraries, with its thumbnail in the
// gallery's image list, its group, description and name; and the filter that decides which of
// them the gallery shows.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/mfc/image_list.h"

class CPWLibrary;
class LibMgrBar;

inline constexpr int kGalleryGroupCount = 14;
inline constexpr int kBuiltInGalleryItemCount = 64;
inline constexpr int kGalleryNameUnits = 256;
inline constexpr int kGalleryThumbnailSide = 72;
// The thumbnail view fills columns of this many thumbnails, column after column.
inline constexpr int kGalleryThumbnailRows = 4;
inline constexpr UINT kGalleryThumbnailBitmap = 237;
inline constexpr UINT kGalleryTreeIconBitmap = 5187;
inline constexpr int kGalleryTreeIconWidth = 16;

// Sources of an item; any other value is the library id of a custom library.
inline constexpr int32_t kGallerySourceBuiltIn = 0;
inline constexpr int32_t kGallerySourceSpecial = 1;

// String ids of the gallery.
inline constexpr int kGalleryGroupNameString = 1216;       // + group
inline constexpr int kGalleryEmptyHintString = 1230;
inline constexpr int kGalleryGroupHintString = 1231;
inline constexpr int kGalleryTypeNameString = 11000;       // + chart type
inline constexpr int kGalleryTypeHelpString = 14000;       // + chart type

// Check box ids of the gallery's group switches and sources.
inline constexpr int kGalleryCheckBar = 1050;
inline constexpr int kGalleryCheckLine = 1051;
inline constexpr int kGalleryCheckScatter = 1052;
inline constexpr int kGalleryCheckArea = 583;
inline constexpr int kGalleryCheckPie = 1054;
inline constexpr int kGalleryCheckTable = 1055;
inline constexpr int kGalleryCheckContour = 337;
inline constexpr int kGalleryCheckStatistics = 392;
inline constexpr int kGalleryCheckVector = 530;

struct GalleryItem {
  int32_t imageIndex;
  int32_t chartType;
  uint32_t group;
  int32_t nameString;
  int32_t helpString;
  int32_t source;
  int32_t itemId;
  char16_t name[kGalleryNameUnits];

  QString Name() const;
  void SetName(const QString& text);  // at most 255 units, then NUL
};

struct GalleryGroupInfo {
  int nameString;
  bool is3D;
  int checkBox;
  int treeIcon;
};

// The group's row; null for a group outside 0 to 13.
const GalleryGroupInfo* GalleryGroup(uint32_t group);
bool IsGalleryGroup3D(uint32_t group);
// The description a group node shows in the grouped view; 0 outside 0 to 13.
int GalleryGroupDescriptionString(uint32_t group);

struct BuiltInGalleryRow {
  uint32_t group;
  int32_t chartType;
  int32_t image;
};
// The built-in rows in display order (group, then chart type).
extern const std::array<BuiltInGalleryRow, kBuiltInGalleryItemCount> kBuiltInGalleryRows;

// What the gallery's controls say about which items are shown.
struct GalleryFilter {
  int dimension = 0;  // 0 2D, 1 3D
  int bar = 1, line = 1, scatter = 1, area = 1, pie = 1, table = 1, contour = 1, statistics = 1,
      vector = 1;
  int basicCharts = 1, specialCharts = 1, custom = 0;
  int view = 0;  // 0 thumbnails, 1 grouped list

  // The switch of a group check box id; 0 for any other id.
  int GroupSwitch(int checkBox) const;
};

// What the item table asks of the gallery: its filter, the library manager bar, the special
// library and the entries of the custom-library box (in box order; an entry may hold none).
class GalleryItemSource {
 public:
  virtual ~GalleryItemSource() = default;
  virtual GalleryFilter GetFilter() const = 0;
  virtual LibMgrBar* GetLibraryBar() const = 0;
  virtual CPWLibrary* GetSpecialLibrary() const = 0;
  virtual int GetCustomLibraryCount() const = 0;
  virtual CPWLibrary* GetCustomLibrary(int entry) const = 0;
  virtual bool IsCustomLibraryChecked(int entry) const = 0;
};

class GalleryItems {
 public:
  explicit GalleryItems(const GalleryItemSource* source) : source_(source) {}
  GalleryItems(const GalleryItems&) = delete;
  GalleryItems& operator=(const GalleryItems&) = delete;

  // The thumbnails (bitmap 237, 72 wide, library pictures appended) and the tree icons (bitmap
  // 5187, 16 wide); made once. False when a bitmap does not load.
  bool CreateImageLists();
  CImageList* Thumbnails() { return &thumbnails_; }
  CImageList* TreeIcons() { return &treeIcons_; }

  // (Re)builds the table and the library thumbnails; false (after the memory box) when the table
  // cannot be allocated. The selection is forgotten.
  bool BuildItems();
  void FreeItems();
  bool HasTable() const { return hasTable_; }
  const std::vector<GalleryItem>& Items() const { return items_; }

  // The last item with that chart type, source and item id (and visible, when asked); null when
  // none.
  const GalleryItem* FindGalleryItem(int32_t chartType, int32_t source, int32_t itemId,
                                     bool visibleOnly) const;
  bool GetTypeGroupAndHelp(int32_t chartType, uint32_t* group, int32_t* help) const;
  bool GetBuiltInName(int32_t chartType, QString* text) const;
  bool IsItemVisible(const GalleryItem& item) const;
  int32_t CountSpecialCharts() const;
  int32_t CountCustomCharts() const;

  // The custom-library box entry whose library has that id; -1 when none.
  int FindCustomEntry(int32_t libraryId) const;

  // The gallery's selected item, a pointer into the table (null: none).
  const GalleryItem* Selection() const { return selection_; }
  void SetSelection(const GalleryItem* item) { selection_ = item; }

  const GalleryItemSource* source() const { return source_; }

 private:
  void AddBuiltInItems();
  void AddSpecialItems(int32_t count);
  void AddCustomItems(int32_t count);
  // Appends the chart items of one library's record; stops at the end of the image range.
  void AddLibraryItems(CPWLibrary* library, int32_t source, int* nextImage, int imageEnd);

  const GalleryItemSource* source_;
  std::vector<GalleryItem> items_;
  bool hasTable_ = false;
  const GalleryItem* selection_ = nullptr;
  CImageList thumbnails_;
  CImageList treeIcons_;
  int stripImages_ = 0;  // the strip's own pictures; library thumbnails follow them
};
