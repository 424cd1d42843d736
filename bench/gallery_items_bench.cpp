// The chart gallery as it opens: the item table of the 64 built-in charts and 500 library charts
// (each library picture read and drawn into a 72-pixel thumbnail), then the thumbnail view filled
// and placed. The figure to watch is the whole of it (argument 3), which must stay well under
// 100 ms; the table and the view are also measured alone. Nearly all of it is the drawing of the
// 500 pictures through the bar.
#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bytes.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"
#include "toolbox/pictures.h"
#include "toolbox/pwml.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/gallery/gallery_items.h"
#include "ui/gallery/gallery_views.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"

namespace {

constexpr int kLibraryCharts = 500;

// A writable library held in memory, with forty small pictures recorded once.
class MemoryLibrary : public CPWLibrary {
 public:
  explicit MemoryLibrary(int charts) {
    pwml_SetHandleSize(record_, Size(pwlibrary::kRecordHeadSize + charts * pwlibrary::kTemplateSize));
    pwbytes::PutU16LE(*record_ + 2, uint16_t(charts));
    static const uint8_t kTypes[] = {1, 2, 3, 4, 11, 26, 33, 49, 5, 34};
    for (int i = 0; i < charts; ++i) {
      LibraryTemplate t{};
      t.kind = kTemplateKindCharts;
      t.chartType = kTypes[i % 10];
      t.itemId = kFirstItemId + i;
      pwlibrary::SetTemplateName(&t, QStringLiteral("chart %1").arg(i));
      pwlibrary::PutTemplate(record_, i, t);
    }
    for (int k = 0; k < 40; ++k) {
      const Rect frame{0, 0, int16_t(60 + k), 100};
      PicHandle p = pwml_OpenPicture(&frame);
      if (!p) std::abort();
      const RGBColor blue{0, 0, 0xFFFF};
      pwml_RGBForeColor(&blue);
      const Rect bar{10, 10, 50, 30};
      pwml_PaintRect(&bar);
      pwml_MacFrameRect(&frame);
      pwml_ClosePicture();
      pictures_.push_back(reinterpret_cast<Handle>(p));
    }
  }
  ~MemoryLibrary() override {
    for (Handle h : pictures_) pwml_DisposeHandle(h);
  }
  bool IsReadOnly() const override { return false; }
  bool OpenStream(const QString&, bool) override { return true; }
  // The stored pictures, read as a file read gives them: a new handle of their bytes.
  bool ReadItemPicture(const LibraryTemplate* t, Handle* picture) override {
    const Handle stored = pictures_[size_t(t->itemId - kFirstItemId) % pictures_.size()];
    const Size size = pwml_GetHandleSize(stored);
    Handle copy = pwml_NewHandle(size);
    if (!copy) return false;
    std::memcpy(*copy, *stored, size_t(size));
    *picture = copy;
    return true;
  }

 private:
  std::vector<Handle> pictures_;
};

class Owner : public GalleryViewOwner {
 public:
  GalleryFilter GetFilter() const override {
    GalleryFilter f;
    f.custom = 1;
    return f;
  }
  LibMgrBar* GetLibraryBar() const override { return bar; }
  CPWLibrary* GetSpecialLibrary() const override { return nullptr; }
  int GetCustomLibraryCount() const override { return 1; }
  CPWLibrary* GetCustomLibrary(int) const override { return library; }
  bool IsCustomLibraryChecked(int) const override { return true; }
  void EnableOK(bool) override {}
  void ShowSelectedName(const QString&) override {}
  void UpdateFontChoice() override {}
  void OnOK() override {}
  void ShowGroupSwitches(bool) override {}
  bool IsFocusInCustomLibraryBox() const override { return false; }
  HWND GetGalleryWindow() const override { return 0; }
  void InvalidatePreview() override {}
  void InvalidateDescription() override {}
  QFont GetDialogFont() const override { return QFont(); }

  LibMgrBar* bar = nullptr;
  CPWLibrary* library = nullptr;
};

void BM_GalleryOpens(benchmark::State& state) {
  if (pwml_Initialize(1) != 0) std::abort();
  {
    LibMgrBar bar;
    MemoryLibrary library(kLibraryCharts);
    Owner owner;
    owner.bar = &bar;
    owner.library = &library;
    GalleryItems items(&owner);
    if (!items.CreateImageLists() || !items.BuildItems()) std::abort();
    CChartListCtrl list;
    QTreeWidget tree;
    GalleryViews views(&owner, &items, &list, &tree);
    views.SetUp();
    for (auto _ : state) {
      if (state.range(0) & 1)
        if (!items.BuildItems()) std::abort();
      if (state.range(0) & 2) views.FillThumbnailView();
      benchmark::DoNotOptimize(views.ShownCount());
    }
    if (items.Items().size() != size_t(64 + kLibraryCharts)) std::abort();
  }
  pwml_Terminate();
}
// 3: both, as the gallery opens; 1: the table alone; 2: the view alone.
BENCHMARK(BM_GalleryOpens)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
