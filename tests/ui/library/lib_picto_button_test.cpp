// The library picture button and its sub-palettes over real library files opened in the bar:
// which libraries get a sub-palette and its caption, the cells' grid, the face's text before and
// after a choice, and deleted items.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/pwmessages.h"
#include "platform/file/data_folder.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/ui/controls/bars_fixture.h"
#include "tests/ui/library/library_fixture.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/lib_picto_button.h"

namespace pwtest {
namespace {

using namespace pwlibtest;

// Gives each test a scratch folder, an open library bar and a button that is not yet created. A
// test writes its files with MakeLibrary, opens them in the bar, calls MakeButton and then Init,
// in that order, because Init reads the libraries open at that moment.
class LibPictoButtonTest : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    // Library ids are shared by the whole process, so they start afresh for each test.
    pwlibrary::ResetLibraryIds();
    ASSERT_TRUE(dir_.isValid());
    pwfile::SetDataFolder(dir_.path());
    // Answers each message box with the default for its type, so no box can hold up the run. The
    // earlier hook is kept for TearDown.
    previousBox_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
    bar_ = std::make_unique<LibMgrBar>(&frame_);
    ASSERT_TRUE(bar_->Create(QString(), &frame_, QSize(200, 400), TRUE, 326, 0x50002800));
  }
  // The button goes before the bar whose libraries it shows, and the bar goes while the message
  // box hook is still in place. The data folder and the profile section are then reset so that
  // nothing carries over to the next test.
  void TearDown() override {
    button_.DestroyWindow();
    bar_.reset();
    pwui::SetMessageBoxHook(previousBox_);
    pwfile::SetDataFolder(QString());
    pwprofile::DeleteProfileSection(QStringLiteral("LibraryMgrBar"));
    BarsFixture::TearDown();
  }
  QString Path(const QString& name) const { return dir_.path() + "/" + name; }
  // Creates the file, adds one item per name and closes it, so the bar later opens it from disk. A
  // failed ASSERT returns from this helper alone; the test itself carries on.
  void MakeLibrary(const QString& path, const QStringList& names, uint8_t kind = kTemplateKindPicture) {
    CPWWinLibrary lib;
    int32_t code = 0;
    ASSERT_TRUE(lib.Open(path, &code, true));
    for (int i = 0; i < names.size(); ++i) {
      // The seed differs per item, 0, 16, 32 and so on, which gives each picture different bytes.
      SampleItem item(i * 16);
      LibraryTemplate t = NewTemplate(names[i], kind);
      ASSERT_TRUE(lib.AddItem(&t, &item.data));
    }
    ASSERT_TRUE(lib.Close(true));
  }
  void MakeButton() {
    ASSERT_TRUE(button_.Create(WS_CHILD | WS_VISIBLE, 0, RECT{10, 10, 140, 34}, frame_.m_hWnd, 2522,
                               frame_.GetMainWindow()));
  }
  // A choice of the pop-up as the cascading palette reports it.
  void Choose(int entry, int cell) {
    MultiPaletteEntry* e = button_.MultiPalette().Entry(entry);
    ASSERT_NE(e, nullptr);
    // The entry takes the cell before the message is sent, so the handler finds the same number in
    // the entry and in the first message argument.
    e->value = cell;
    pwmessages::SendMessage(button_.m_hWnd, WM_MULTIPALETTE_CHOICE, WPARAM(cell),
                            LPARAM(reinterpret_cast<uintptr_t>(e)));
  }

  QTemporaryDir dir_{pwtest::TempRoot() + "/pictoXXXXXX"};
  std::unique_ptr<LibMgrBar> bar_;
  CLibPictoButton button_;
  pwui::MessageBoxHook previousBox_;
};

const QStringList kSeven = {"一", "二", "三", "四", "五番目の絵", "六", "七"};

TEST_F(LibPictoButtonTest, OneSubPalettePerLibraryWithPicturesCaptionedByItsFileName) {
  MakeLibrary(Path("Pictures One.lb7"), kSeven);
  MakeLibrary(Path("charts.lb7"), {"chart a", "chart b"}, kTemplateKindCharts);
  ASSERT_TRUE(bar_->OpenLibrary(Path("Pictures One.lb7"), false));
  ASSERT_TRUE(bar_->OpenLibrary(Path("charts.lb7"), false));
  MakeButton();
  ASSERT_TRUE(button_.Init(bar_.get()));
  EXPECT_TRUE(button_.IsInitialised());
  ASSERT_EQ(button_.GetCount(), 1);
  // The caption is the file name without its folder and its extension.
  const MultiPaletteEntry* e = button_.MultiPalette().Entry(0);
  EXPECT_EQ(e->text, QStringLiteral("Pictures One"));
  // The cast gives null for a child of another class, and the assertion below stops the test
  // before it is used.
  auto* palette = dynamic_cast<CLibPictoPalette*>(e->child);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->Names(), std::vector<QString>(kSeven.begin(), kSeven.end()));
  // Seven cells of 52 x 81 in three columns: three rows, the last holding one.
  EXPECT_EQ(palette->GetItemCount(), 7);
  EXPECT_EQ(palette->GetColumns(), 3);
  const std::vector<PaletteItem>& cells = palette->Items();
  // Guards the indexing below, which reaches cell 6.
  ASSERT_EQ(cells.size(), 7u);
  // Neighbouring cells share their border line, as the base lays cells out.
  EXPECT_EQ(cells[1].rect.left - cells[0].rect.left, kLibPictoCellWidth - 1);
  EXPECT_EQ(cells[3].rect.top - cells[0].rect.top, kLibPictoCellHeight - 1);
  EXPECT_EQ(cells[2].rect.left - cells[0].rect.left, 2 * (kLibPictoCellWidth - 1));
  // Cell 6 is in row 6 / 3 = 2 and column 6 % 3 = 0. With cells 81 high and one shared line the
  // step is 80, so it starts 160 below cell 0 at the same left edge.
  EXPECT_EQ(cells[6].rect.top - cells[0].rect.top, 2 * (kLibPictoCellHeight - 1));
  EXPECT_EQ(cells[6].rect.left, cells[0].rect.left);
  EXPECT_EQ(palette->ImageList().GetImageCount(), 7);
  EXPECT_EQ(palette->ImageList().GetImageSize(), QSize(kLibPictoSide, kLibPictoSide));
}

TEST_F(LibPictoButtonTest, NoBarWindowOrNoPicturesLeavesTheButtonEmpty) {
  MakeButton();
  // The same button is tried three times: without a bar, with a bar that has no library, and with
  // a library that holds charts alone. Each Init must fail and leave no items behind.
  EXPECT_FALSE(button_.Init(nullptr));
  EXPECT_FALSE(button_.Init(bar_.get())) << "no library open";
  MakeLibrary(Path("charts.lb7"), {"chart"}, kTemplateKindCharts);
  ASSERT_TRUE(bar_->OpenLibrary(Path("charts.lb7"), false));
  EXPECT_FALSE(button_.Init(bar_.get()));
  EXPECT_FALSE(button_.HasItems());
}

TEST_F(LibPictoButtonTest, TheFaceAsksForAChoiceThenNamesTheChosenPicture) {
  MakeLibrary(Path("p.lb7"), kSeven);
  ASSERT_TRUE(bar_->OpenLibrary(Path("p.lb7"), false));
  MakeButton();
  ASSERT_TRUE(button_.Init(bar_.get()));
  EXPECT_EQ(button_.ButtonText(), QStringLiteral("<選択してください>"));
  Choose(0, 4);
  EXPECT_EQ(button_.ButtonText(), QStringLiteral("五番目の絵"));
  CPWWinLibrary* library = nullptr;
  int index = -1;
  ASSERT_TRUE(button_.Choice(&library, &index));
  // The choice hands back the bar's own library object, not a second one opened from the same
  // file.
  EXPECT_EQ(library, bar_->GetLibraries().front());
  EXPECT_EQ(index, 4);
  button_.ClearChoice();
  EXPECT_EQ(button_.ButtonText(), QStringLiteral("<選択してください>"));
}

TEST_F(LibPictoButtonTest, ADeletedItemTakesNoCellAndTheChoiceNamesTheCellsItem) {
  MakeLibrary(Path("p.lb7"), kSeven);
  ASSERT_TRUE(bar_->OpenLibrary(Path("p.lb7"), false));
  CPWWinLibrary* library = bar_->GetLibraries().front();
  const std::vector<LibraryTemplate> before = LibraryPictureItems(library);
  ASSERT_EQ(before.size(), 7u);
  // Deleted and not purged: the template stays in the record with its deleted bit.
  ASSERT_TRUE(library->DeleteItem(before[1].itemId));
  // The record still counts all seven, so the palette cannot take its number of cells from this
  // count.
  EXPECT_EQ(pwlibrary::RecordCount(library->GetRecord()), 7);
  MakeButton();
  ASSERT_TRUE(button_.Init(bar_.get()));
  auto* palette = dynamic_cast<CLibPictoPalette*>(button_.MultiPalette().Entry(0)->child);
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->GetItemCount(), 6);
  EXPECT_EQ(palette->Names()[1], QStringLiteral("三"));
  // Cell 1 now stands for the item at position 2 of the record. Using the cell number directly as
  // a record position would name the deleted item instead.
  Choose(0, 1);
  EXPECT_EQ(button_.ButtonText(), palette->Names()[1]);
}

}  // namespace
}  // namespace pwtest
