// The background submenu in the program started as pw7 starts: the document's backgrounds listed
// below the fixed items and edited from there, the canvas background's unlink question, and the
// relink to the common background.
#include <gtest/gtest.h>

#include <cstring>

#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/picture_library.h"
#include "ui/layout/bk_drawing_wnd.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kBackground = QStringLiteral("背景");

class ViewBackgrounds : public pwtest::StartedProgramMenus {
 protected:
  bool Start() {
    if (!StartWithSample()) return false;
    if (!view_->GetBackgroundWnd()) view_->CreateBackgroundWnd();
    bk_ = view_->GetBackgroundWnd();
    return bk_ != nullptr;
  }
  Handle Doc() { return view_->GetCurrentCanvasDocRecord(); }
  void AddBackgroundPage(int16_t id, const char* name) {
    const int16_t at = AppendPageEntry(Doc());
    ASSERT_GE(at, 0);
    Handle pages = pwbytes::FromSlot<char*>(DocRecordOf(Doc())->pageList);
    auto* entry = reinterpret_cast<PageEntry*>(*pages) + at;
    entry->pageFlags = kPageBackground;
    entry->pageId = id;
    const QByteArray bytes = QByteArray(name);
    entry->title[0] = uint8_t(bytes.size());
    std::memcpy(entry->title + 1, bytes.constData(), size_t(bytes.size()));
  }
  // The background the current canvas links to, set directly.
  void LinkCanvasTo(int32_t id) {
    Handle selection = GetPortSelectionRecord(Wnd()->GetCanvas()->GetPort());
    ASSERT_TRUE(selection && pwml_GetHandleSize(selection) >= kPageLinkRecordSize);
    pwbytes::PutU16LE(*selection + kPageLinkBackgroundId, uint16_t(id));
  }
  int32_t CanvasLink() { return pwbytes::GetI16LE(*GetPortSelectionRecord(Wnd()->GetCanvas()->GetPort()) + kPageLinkBackgroundId); }
  CBkDrawingWnd* bk_ = nullptr;
};

TEST_F(ViewBackgrounds, TheDocumentsBackgroundsAreListedAndEditedFromTheSubmenu) {
  ASSERT_TRUE(Start());
  AddBackgroundPage(901, "BackA");
  AddBackgroundPage(902, "BackB");
  AddBackgroundPage(903, "BackC");
  QMenu* sub = OpenSubmenu(OpenMenu(kChart), kBackground);
  ASSERT_NE(sub, nullptr);
  std::vector<std::pair<UINT, QString>> items;
  for (int i = 5; i < sub->actions().size(); ++i)
    items.emplace_back(pwmfc::CommandId(sub->actions()[i]), sub->actions()[i]->text());
  CloseMenus();
  EXPECT_EQ(items, (std::vector<std::pair<UINT, QString>>{{34085, "BackA"}, {34086, "BackB"}, {34087, "BackC"}}));
  EXPECT_EQ(view_->GetBackgroundItemMap(), (std::map<uint16_t, int16_t>{{34085, 901}, {34086, 902}, {34087, 903}}));
  ASSERT_TRUE(Choose(kChart, 34086, kBackground));
  // These pages have no drawing to open (the editing itself: bk_drawing_wnd_live_test).
  EXPECT_FALSE(bk_->IsEditing());
  // Opened again, the list is made afresh, not appended to.
  sub = OpenSubmenu(OpenMenu(kChart), kBackground);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->actions().size(), 8);
  CloseMenus();
  // Without backgrounds other than the common one the list stays empty.
  for (int16_t id : {901, 902, 903}) DeletePage(Doc(), id);
  sub = OpenSubmenu(OpenMenu(kChart), kBackground);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->actions().size(), 5);
  CloseMenus();
  EXPECT_TRUE(view_->GetBackgroundItemMap().empty());
}

TEST_F(ViewBackgrounds, TheCommonBackgroundIsUnlinkedOnlyOnYesAndRelinkedAfterTheQuestion) {
  ASSERT_TRUE(Start());
  AddBackgroundPage(901, "Common");
  DocRecordOf(Doc())->backgroundPageId = 901;
  LinkCanvasTo(901);
  ASSERT_TRUE(view_->UsesCommonBackground());
  // No at the unlink question edits nothing.
  boxAnswer_ = IDNO;
  ASSERT_TRUE(Choose(kChart, 33012, kBackground));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), pwresources::LoadStringResource(592).value_or(QString()));
  EXPECT_FALSE(bk_->IsEditing());
  // Relinking is there only for a canvas off the common background.
  EXPECT_FALSE(StateOf(kChart, 33067, kBackground).enabled);
  AddBackgroundPage(902, "Own");
  LinkCanvasTo(902);
  ASSERT_TRUE(StateOf(kChart, 33067, kBackground).enabled);
  boxes_.clear();
  boxAnswer_ = IDNO;
  ASSERT_TRUE(Choose(kChart, 33067, kBackground));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), QStringLiteral("現在のキャンバスに共通の背景を使いますか?"));
  EXPECT_EQ(CanvasLink(), 902) << "No keeps the canvas as it is";
  boxAnswer_ = IDYES;
  ASSERT_TRUE(Choose(kChart, 33067, kBackground));
  EXPECT_EQ(CanvasLink(), 901);
  EXPECT_TRUE(view_->UsesCommonBackground());
  EXPECT_FALSE(StateOf(kChart, 33067, kBackground).enabled);
}

}  // namespace

#include <QListWidget>

#include "toolbox/drawing.h"
#include "toolbox/gworld.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/library_window.h"

namespace {

const QString kLibrary = QStringLiteral("ライブラリ");

// A library of one picture item.
void MakePictureLibrary(const QString& path) {
  picturelibrary::MakePictureLibrary(path, Rect{0, 0, 36, 72}, QStringLiteral("Box"));
}

TEST_F(ViewBackgrounds, TheLibraryCommandsFollowTheKindOfTheCurrentLibrary) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_NE(bar, nullptr);
  // Nothing to apply without a library.
  EXPECT_FALSE(StateOf(kChart, 33054, kLibrary).enabled);
  EXPECT_FALSE(StateOf(kChart, 33055, kLibrary).enabled);
  const QString path = dir_.filePath("Pictures.lb7");
  MakePictureLibrary(path);
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  Settle();
  ASSERT_NE(bar->GetLastOpenedLibrary(), nullptr);
  bar->GetLastOpenedLibrary()->SetViewFlags(0);
  QListWidget* pictures = bar->GetPictureList()->GetList();
  ASSERT_GE(pictures->count(), 1);
  pictures->item(0)->setSelected(true);
  // A chart list item selected as well, as a chart library shown before would leave it.
  QListWidget* charts = bar->GetChartList()->GetList();
  ASSERT_NE(charts, nullptr);
  (new QListWidgetItem(QStringLiteral("Chart"), charts))->setSelected(true);
  EXPECT_TRUE(StateOf(kChart, 33054, kLibrary).enabled);
  EXPECT_FALSE(StateOf(kChart, 33055, kLibrary).enabled) << "a picture library is current";
  // The same library shown as a chart library turns them round.
  bar->GetLastOpenedLibrary()->SetViewFlags(1);
  EXPECT_FALSE(StateOf(kChart, 33054, kLibrary).enabled);
  EXPECT_TRUE(StateOf(kChart, 33055, kLibrary).enabled);
}

}  // namespace
