#pragma once
// The chart gallery's items and views over fake libraries: a library object whose record is
// built in memory (its file opens or fails as the test says, its pictures are drawn on demand),
// and an owner that stands for the gallery dialog and keeps what the views told it.
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"
#include "toolbox/pictures.h"
#include "ui/gallery/gallery_items.h"
#include "ui/gallery/gallery_views.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"

namespace pwgallerytest {

struct TemplateSpec {
  uint8_t kind;
  uint8_t chartType;
  QString name;
  bool deleted = false;
  bool picture = true;
};

inline LibraryTemplate MakeTemplate(const TemplateSpec& s, int32_t itemId) {
  LibraryTemplate t{};
  t.kind = s.kind;
  t.chartType = s.chartType;
  t.state = s.deleted ? kTemplateDeleted : 0;
  t.itemId = itemId;
  t.contentFlags = kTemplatePicture | kTemplateCharts;
  pwlibrary::SetTemplateName(&t, s.name);
  return t;
}

// A chart library held in memory. Read-only ones open their "file" for the pictures and close it
// again; a library told to fail refuses to open.
class FakeLibrary : public CPWLibrary {
 public:
  explicit FakeLibrary(const std::vector<TemplateSpec>& specs, bool readOnly = true, bool opens = true)
      : readOnly_(readOnly), opens_(opens) {
    const int n = int(specs.size());
    pwml_SetHandleSize(record_, Size(pwlibrary::kRecordHeadSize + n * pwlibrary::kTemplateSize));
    pwbytes::PutU16LE(*record_ + 2, uint16_t(n));
    for (int i = 0; i < n; ++i) {
      pictures_.push_back(specs[size_t(i)].picture);
      pwlibrary::PutTemplate(record_, i, MakeTemplate(specs[size_t(i)], kFirstItemId + i));
    }
    pwlibrary::SetRecordPath(record_, QStringLiteral("/fake/library%1.lb7").arg(GetLibraryId()));
  }

  bool IsReadOnly() const override { return readOnly_; }
  bool OpenStream(const QString&, bool) override {
    ++opened;
    open_ = opens_;
    return opens_;
  }
  bool Close(bool) override {
    ++closed;
    open_ = false;
    return true;
  }
  // A picture of a coloured frame, 36 x 144, whenever the item has one and the file is open (a
  // writable library is always open).
  bool ReadItemPicture(const LibraryTemplate* t, Handle* picture) override {
    *picture = nullptr;
    if (readOnly_ && !open_) return false;
    ++pictureReads;
    const int i = t->itemId - kFirstItemId;
    if (i < 0 || i >= int(pictures_.size()) || !pictures_[size_t(i)]) return false;
    const Rect frame{0, 0, 36, 144};
    PicHandle p = pwml_OpenPicture(&frame);
    if (!p) return false;
    const RGBColor red{0xFFFF, 0, 0};
    pwml_RGBForeColor(&red);
    pwml_PaintRect(&frame);
    pwml_ClosePicture();
    *picture = reinterpret_cast<Handle>(p);
    return true;
  }

  int opened = 0, closed = 0, pictureReads = 0;

 private:
  bool readOnly_, opens_, open_ = false;
  std::vector<bool> pictures_;
};

// The gallery dialog as the views see it.
class TestOwner : public GalleryViewOwner {
 public:
  GalleryFilter GetFilter() const override { return filter; }
  LibMgrBar* GetLibraryBar() const override { return bar; }
  CPWLibrary* GetSpecialLibrary() const override { return special; }
  int GetCustomLibraryCount() const override { return int(custom.size()); }
  CPWLibrary* GetCustomLibrary(int entry) const override { return custom[size_t(entry)].first; }
  bool IsCustomLibraryChecked(int entry) const override { return custom[size_t(entry)].second; }
  void EnableOK(bool enable) override { okEnabled = enable; }
  void ShowSelectedName(const QString& name) override { shownName = name; }
  void UpdateFontChoice() override { ++fontChoices; }
  void OnOK() override { ++oks; }
  void ShowGroupSwitches(bool show) override { groupSwitchesShown = show; }
  bool IsFocusInCustomLibraryBox() const override { return false; }
  HWND GetGalleryWindow() const override { return window; }
  void InvalidatePreview() override { ++previewInvalidations; }
  void InvalidateDescription() override { ++descriptionInvalidations; }
  // The gallery's own, as the dialog hands it over: the default font would leave its Japanese
  // characters to whichever font the system falls back to.
  QFont GetDialogFont() const override { return DialogFont(); }

  GalleryFilter filter;
  LibMgrBar* bar = nullptr;
  CPWLibrary* special = nullptr;
  std::vector<std::pair<CPWLibrary*, bool>> custom;
  HWND window = 0;
  bool okEnabled = true;
  bool groupSwitchesShown = true;
  QString shownName;
  int fontChoices = 0, oks = 0, previewInvalidations = 0, descriptionInvalidations = 0;
};

// Five chart items of the special library (one without a picture) and, for the custom
// libraries, three chart items each among templates that are never listed.
inline std::vector<TemplateSpec> SpecialSpecs() {
  return {{3, 2, "special column"}, {4, 3, "special line", false, false}, {3, 11, "special pie"},
          {5, 0, "a picture"},      {3, 26, "special scatter"},          {4, 1, "special bar"}};
}
inline std::vector<TemplateSpec> CustomSpecs(const QString& prefix) {
  return {{3, 2, prefix + " column"}, {3, 2, prefix + " column", true}, {4, 49, prefix + " histogram"},
          {5, 0, prefix + " picture"}, {3, 5, prefix + " 3D column"}};
}

}  // namespace pwgallerytest
