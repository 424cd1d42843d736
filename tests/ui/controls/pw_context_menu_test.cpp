/*
 * Tests an owner-drawn context menu that keeps a record for each item and measures and draws from
 * those records. Most tests need no open menu: they build the measure and draw structures by hand,
 * pass a record as the item data, and compare the results with separate GDI measurements or with
 * pixels in a memory image. Others follow how records, Qt actions and image lists stay in step as
 * items are added, removed and loaded. The owner window tests check that the menu takes over a
 * window through its user data and message procedure, and gives both back on reset, on destruction
 * of either side, and when menus are nested.
 */
#include "ui/controls/pw_context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAction>
#include <QImage>

#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/wnd.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"

namespace pwtest {
namespace {

// The owner's procedure answers this message with 7, so a reply of 7 proves that the procedure was
// reached.
constexpr UINT kProbe = WM_APP + 7;
// Set as the window's user data before a menu takes it over; it has to be back once the menu lets
// go.
constexpr uintptr_t kOwnerData = 77;

// COLORREF has red in its low byte and QRgb has blue there, so the channels are taken apart. qRgb
// sets full alpha, as pixel() returns for an RGB32 image, so the two compare equal.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
QRgb Sys(int index) { return Rgb(pwscreen::GetSysColor(index)); }

// DT_CALCRECT makes the call set the rectangle to the text's extent without drawing. The text is
// copied because DrawTextEx takes a writable buffer, and the old font is selected back before the
// DC is deleted, since the measured font belongs to the menu.
int TextWidth(HFONT font, const QString& text, UINT format) {
  HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ old = SelectObject(dc, font);
  std::u16string buffer(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  buffer.push_back(0);
  RECT r{0, 0, 100, 0};
  DrawTextExW(dc, reinterpret_cast<WCHAR*>(buffer.data()), int(text.size()), &r, format | DT_CALCRECT, nullptr);
  SelectObject(dc, old);
  DeleteDC(dc);
  return r.right - r.left;
}

// The sizes start at zero, so whatever comes back was written by the menu. The record travels as
// item data, the way WM_MEASUREITEM carries it.
MEASUREITEMSTRUCT Measure(PWContextMenu& menu, tagPWContextMenuData* record) {
  MEASUREITEMSTRUCT m{ODT_MENU, 0, 0, 0, 0, uintptr_t(record)};
  menu.MeasureItem(&m);
  return m;
}

TEST(PWContextMenuMeasure, AcceleratorSeparatorAndUntitled) {
  PWContextMenu menu;
  ASSERT_TRUE(menu.CreatePopup(0, nullptr, 0));
  ASSERT_TRUE(menu.ContextMenuAddItem(MF_STRING, 57635, QString::fromUtf8("切り取り(&T)\tCtrl+X"), -1));
  ASSERT_TRUE(menu.ContextMenuAddItem(MF_STRING, 57634, QString::fromUtf8("切り取り(&T)"), -1));
  ASSERT_TRUE(menu.ContextMenuAddItem(MF_SEPARATOR, 0, QString(), -1));
  ASSERT_TRUE(menu.ContextMenuAddItem(MF_STRING, 1, QString(), -1));
  ASSERT_EQ(menu.GetItemCount(), 4);
  const auto& records = menu.GetItemRecords();
  const UINT format = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
  const int text = TextWidth(menu.GetMenuFont(), QString::fromUtf8("切り取り(&T)"), format | DT_END_ELLIPSIS);
  // The accelerator is measured together with its tab, which DT_EXPANDTABS widens, so the gap
  // before it counts in the sum below.
  const int accelerator = TextWidth(menu.GetMenuFont(), QStringLiteral("\tCtrl+X"), format);
  ASSERT_GT(accelerator, 0);
  const int check = pwscreen::GetSystemMetrics(SM_CXMENUCHECK);
  const MEASUREITEMSTRUCT withTab = Measure(menu, records[0]);
  // Windows adds about a check mark's width to an owner-drawn item, so that much is taken off the
  // 45 pixels beside the text. With a check mark of 13, 45 - 12 = 33 pixels are added to the
  // texts.
  EXPECT_EQ(int(withTab.itemWidth), text + accelerator + 45 - (check - 1));
  EXPECT_EQ(int(Measure(menu, records[1]).itemWidth), text + 45 - (check - 1));
  EXPECT_EQ(int(withTab.itemHeight), std::max(19, pwscreen::GetSystemMetrics(SM_CYMENU)));
  const MEASUREITEMSTRUCT separator = Measure(menu, records[2]);
  EXPECT_EQ(int(separator.itemHeight), pwscreen::GetSystemMetrics(SM_CYMENU) / 2);
  EXPECT_EQ(separator.itemWidth, 0u);
  // An item added with an empty text gets this text in its record, so it does not show as a blank
  // row.
  EXPECT_EQ(records[3]->text, QString::fromUtf8("(無題)"));
  // Other controls' structures are not the menu's.
  MEASUREITEMSTRUCT button{ODT_BUTTON, 0, 0, 5, 6, uintptr_t(records[0])};
  // The structure starts with 5 and 6 rather than zeros, so an unwanted write would show.
  menu.MeasureItem(&button);
  EXPECT_EQ(button.itemWidth, 5u);
  // The style answers Qt's item sizes from the same measure.
  menu.ensurePolished();
  menu.adjustSize();
  EXPECT_EQ(menu.actionGeometry(menu.actions()[0]).height(), int(withTab.itemHeight));
  EXPECT_EQ(menu.actionGeometry(menu.actions()[2]).height(), int(separator.itemHeight));
}

TEST(PWContextMenuMeasure, LongTextsShortenToTheMaximumWidth) {
  PWContextMenu menu;
  // The setter returns the limit it replaces: 100 is the initial one, and the second call gives
  // back 135 and restores 100 for the rest of the test.
  ASSERT_EQ(menu.SetMaxTextWidth(135), 100);
  ASSERT_EQ(menu.SetMaxTextWidth(100), 135);
  const QString path = QStringLiteral("C:\\Libraries\\Charts of the year\\Quarterly results\\sales.lb7");
  const QString plain = QStringLiteral("A very long plain item text that cannot fit in the menu at all");
  menu.ContextMenuAddItem(MF_STRING, 1, path, -1);
  menu.ContextMenuAddItem(MF_STRING, 2, plain, -1);
  // The limit covers the text alone; the fixed surroundings come on top. With a check mark of 13
  // the widest item is 100 + 45 - 12 = 133.
  const int most = 100 + 45 - (pwscreen::GetSystemMetrics(SM_CXMENUCHECK) - 1);
  for (tagPWContextMenuData* record : menu.GetItemRecords()) EXPECT_LE(int(Measure(menu, record).itemWidth), most);
  // The path keeps its file name (shortened in the middle); the plain text keeps its start.
  auto drawn = [&](tagPWContextMenuData* record) {
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Sys(COLOR_MENU));
    HDC dc = pwgdi::CreateImageDC(&image);
    DRAWITEMSTRUCT d{ODT_MENU, 0, 1, ODA_DRAWENTIRE, 0, 0, dc, RECT{0, 0, 200, 20}, uintptr_t(record)};
    menu.DrawItem(&d);
    DeleteDC(dc);
    return image;
  };
  auto reference = [&](const QString& text, UINT ellipsis) {
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Sys(COLOR_MENU));
    HDC dc = pwgdi::CreateImageDC(&image);
    SelectObject(dc, menu.GetMenuFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, pwscreen::GetSysColor(COLOR_MENUTEXT));
    std::u16string buffer(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    buffer.push_back(0);
    // The text of an item 200 wide has to lie between 23 and 180. The images are compared whole,
    // so a shift of one pixel or another cut fails.
    RECT r{23, 0, 180, 20};
    DrawTextExW(dc, reinterpret_cast<WCHAR*>(buffer.data()), int(text.size()), &r,
                DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | ellipsis, nullptr);
    DeleteDC(dc);
    return image;
  };
  EXPECT_EQ(drawn(menu.GetItemRecords()[0]), reference(path, DT_PATH_ELLIPSIS));
  // Shows that the match above means something: the two ways of shortening give different pictures
  // for this path.
  EXPECT_NE(drawn(menu.GetItemRecords()[0]), reference(path, DT_END_ELLIPSIS));
  EXPECT_EQ(drawn(menu.GetItemRecords()[1]), reference(plain, DT_END_ELLIPSIS));
}

TEST(PWContextMenuItems, RecordsFollowTheItems) {
  PWContextMenu menu;
  menu.ContextMenuAddItem(MF_STRING, 10, QStringLiteral("a"), -1);
  menu.ContextMenuAddItem(MF_STRING | MF_GRAYED, 11, QStringLiteral("b"), 2);
  menu.ContextMenuAddItem(MF_STRING | MF_CHECKED, 12, QStringLiteral("c"), -1);
  EXPECT_EQ(menu.GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(menu.GetMenuState(12, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // An unknown command gives all bits set, so a caller has to compare with this value before
  // testing single flags, each of which would seem to be on.
  EXPECT_EQ(menu.GetMenuState(99, MF_BYCOMMAND), UINT(-1));
  int value = 5;
  menu.ContextMenuSetItemData(MF_BYCOMMAND, 11, &value);
  EXPECT_EQ(menu.ContextMenuGetItemData(MF_BYCOMMAND, 11), &value);
  // Command 11 sits at position 1, so both ways of addressing must reach the same record.
  EXPECT_EQ(menu.ContextMenuGetItemData(MF_BYPOSITION, 1), &value);
  EXPECT_EQ(menu.ContextMenuGetItemData(MF_BYPOSITION, 3), nullptr);  // not below the count
  EXPECT_FALSE(menu.ContextMenuRemoveItem(99, MF_BYCOMMAND));
  EXPECT_FALSE(menu.ContextMenuRemoveItem(3, MF_BYPOSITION));
  EXPECT_TRUE(menu.ContextMenuRemoveItem(11, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetItemCount(), 2);
  ASSERT_EQ(menu.actions().size(), 2);
  // Removing 11 moves 12 up to position 1, in the actions as well as in the records.
  EXPECT_EQ(PWContextMenu::CommandOf(menu.actions()[1]), 12u);
  // A string that does not load still makes a record, but no item.
  EXPECT_FALSE(menu.AddItemByStringId(MF_STRING, 13, 1, -1));
  // Records and actions now differ in number, 3 against 2, so a record's index cannot be relied on
  // as an action's index after such a failure.
  EXPECT_EQ(menu.GetItemCount(), 3);
  EXPECT_EQ(menu.actions().size(), 2);
  menu.RemoveAllItems();
  EXPECT_EQ(menu.GetItemCount(), 0);
  EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(PWContextMenuItems, LoadedMenuIsOwnerDrawnWithImagesAndStates) {
  PWContextMenu menu;
  ASSERT_TRUE(menu.LoadPopup(0, nullptr, 168, 5147));
  EXPECT_FALSE(menu.LoadPopup(0, nullptr, 1, 0));
  // Loading again after a success and a failure must start afresh: the lists below hold 23 images,
  // not 46, and the records match one walk over the items.
  ASSERT_TRUE(menu.LoadPopup(0, nullptr, 168, 5147));
  EXPECT_EQ(menu.GetImageList().GetImageCount(), 23);
  EXPECT_EQ(menu.GetDisabledImageList().GetImageCount(), 23);
  // Every item of every level has a record; submenus' follow their parent's.
  int items = 0;
  // A std::function, because the lambda calls itself for submenus and needs a name it can capture.
  std::function<void(QMenu*)> walk = [&](QMenu* level) {
    for (QAction* action : level->actions()) {
      ++items;
      EXPECT_NE(PWContextMenu::RecordOf(action), nullptr) << action->text().toStdString();
      if (action->menu()) walk(action->menu());
    }
  };
  walk(&menu);
  EXPECT_EQ(items, menu.GetItemCount());
  // An item in a submenu is found by its command on its own level.
  menu.EnableMenuItem(32963, MF_BYCOMMAND | MF_GRAYED);
  // Old and new command are the same, so the item keeps its id while its image becomes 17.
  // MF_GRAYED is passed again, and the item must still be disabled afterwards.
  ASSERT_TRUE(menu.ModifyItemByStringId(MF_GRAYED, 32963, 32963, 0, 17));
  QAction* rotate = menu.FindCommand(32963);
  ASSERT_NE(rotate, nullptr);
  // A different parent shows that the item was changed inside its submenu and not moved to the top
  // level.
  EXPECT_NE(rotate->parent(), &menu);
  EXPECT_EQ(PWContextMenu::RecordOf(rotate)->image, 17);
  EXPECT_FALSE(rotate->isEnabled());
}

// A window that answers kProbe itself and notes the messages that reach its own procedure.
class OwnerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      seen_.push_back(message);
      if (message == kProbe) return 7;
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_.m_hWnd = pwmessages::CreateNativeWindow(spec);
    ASSERT_NE(owner_.m_hWnd, 0u);
    pwmessages::SetWindowUserData(owner_.m_hWnd, kOwnerData);
  }
  void TearDown() override {
    // A test may have destroyed the window already, as DestroyingTheOwnerReleasesIt does.
    if (pwmessages::IsWindow(owner_.m_hWnd)) pwmessages::DestroyWindow(owner_.m_hWnd);
  }
  uintptr_t UserData() const { return pwmessages::GetWindowUserData(owner_.m_hWnd); }
  // Asks for both the answer 7 and exactly one noted message. seen_ is cleared first and compared
  // after the send, as && works from left to right, so older messages or a second delivery make it
  // false only where they should.
  bool OwnProcedure() {
    seen_.clear();
    return pwmessages::SendMessage(owner_.m_hWnd, kProbe, 0, 0) == 7 && seen_ == std::vector<UINT>{kProbe};
  }

  CWnd owner_;
  std::vector<UINT> seen_;
};

TEST_F(OwnerWindowTest, TakenOverUntilReset) {
  PWContextMenu menu;
  ASSERT_TRUE(menu.LoadPopup(0, &owner_, 184, 2957));
  // While it holds the window, the menu keeps its own address in the user data, which is why the
  // owner's former value has to be saved and restored.
  EXPECT_EQ(UserData(), uintptr_t(&menu));
  // Measuring comes to the menu and goes no further; other messages reach the owner's procedure.
  MEASUREITEMSTRUCT m{ODT_MENU, 0, 0, 0, 0, uintptr_t(menu.GetItemRecords()[0])};
  seen_.clear();
  EXPECT_EQ(pwmessages::SendMessage(owner_.m_hWnd, WM_MEASUREITEM, 0, LPARAM(&m)), 1);
  EXPECT_GT(m.itemHeight, 0u);
  EXPECT_TRUE(seen_.empty());
  // The owner is still taken over here: a message that the menu does not handle must pass through
  // once, with the owner's answer intact.
  EXPECT_TRUE(OwnProcedure());
  menu.Reset();
  EXPECT_EQ(UserData(), kOwnerData);
  EXPECT_TRUE(OwnProcedure());
  EXPECT_EQ(menu.GetItemCount(), 0);
  EXPECT_EQ(menu.GetImageList().GetImageCount(), 0);
  EXPECT_EQ(menu.GetDisabledImageList().GetImageCount(), 10);  // kept over a reset
}

TEST_F(OwnerWindowTest, DestroyingTheOwnerReleasesIt) {
  PWContextMenu menu;
  ASSERT_TRUE(menu.LoadPopup(0, &owner_, 184, 2957));
  const HWND hwnd = owner_.m_hWnd;
  seen_.clear();
  pwmessages::DestroyWindow(hwnd);
  // The owner's own procedure still got its last message.
  EXPECT_NE(std::find(seen_.begin(), seen_.end(), WM_NCDESTROY), seen_.end());
  // Losing the owner empties the menu by itself, so the Reset that follows has to cope with a
  // window that no longer exists.
  EXPECT_EQ(menu.GetItemCount(), 0);
  menu.Reset();  // nothing left to give back
}

// The takeovers nest like a stack. The first menu finds kOwnerData and the second finds the first
// menu's address; each puts back what it found, so the second has to go before the first.
TEST_F(OwnerWindowTest, TwoMenusReleaseInReverseOrder) {
  auto first = std::make_unique<PWContextMenu>();
  auto second = std::make_unique<PWContextMenu>();
  ASSERT_TRUE(first->CreatePopup(0, &owner_, 0));
  ASSERT_TRUE(second->CreatePopup(0, &owner_, 0));
  EXPECT_EQ(UserData(), uintptr_t(second.get()));
  second.reset();
  EXPECT_EQ(UserData(), uintptr_t(first.get()));
  first.reset();
  EXPECT_EQ(UserData(), kOwnerData);
  EXPECT_TRUE(OwnProcedure());
}

TEST_F(OwnerWindowTest, TrackedCommandIsPostedToTheOwner) {
  PWContextMenu menu;
  ASSERT_TRUE(menu.LoadPopup(0, &owner_, 184, 2957));
  std::vector<pwui::ModalRequest> asked;
  // The hook answers for the person and picks command 32937 each time; the copied requests show
  // which dialog asked.
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    asked.push_back(request);
    return 32937;
  });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, &owner_, nullptr));
  // With TPM_RETURNCMD the command is the return value and nothing is posted. Two menus are
  // tracked, but only the first call leaves a WM_COMMAND in the queue.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner_, nullptr), 32937);
  pwui::SetModalHook(previous);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].name, "PWContextMenu");
  EXPECT_EQ(asked[0].dialog, &menu);
  // Reset comes before the queue is read: a command already posted must survive the menu's letting
  // go of the owner.
  menu.Reset();
  MSG msg{};
  std::vector<WPARAM> commands;
  while (pwmessages::PeekMessage(&msg, owner_.m_hWnd, WM_COMMAND, WM_COMMAND, 1)) commands.push_back(msg.wParam);
  EXPECT_EQ(commands, std::vector<WPARAM>{32937});
}

// One item drawn on the menu colour, 120 by 20.
class DrawnItemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(menu_.LoadPopup(0, nullptr, 184, 2957)); }
  QImage Draw(UINT state) {
    // Gives the item image 0 and no state flags before each drawing, so pictures differ only by
    // the state passed in the structure.
    menu_.ModifyItemByStringId(0, 32935, 32935, 0, 0);
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Sys(COLOR_MENU));
    HDC dc = pwgdi::CreateImageDC(&image);
    DRAWITEMSTRUCT d{ODT_MENU, 0, 32935, ODA_DRAWENTIRE, state, 0, dc, RECT{0, 0, 120, 20},
                     uintptr_t(PWContextMenu::RecordOf(menu_.FindCommand(32935)))};
    menu_.DrawItem(&d);
    DeleteDC(dc);
    return image;
  }
  PWContextMenu menu_;
};

TEST_F(DrawnItemTest, CheckedSelectedAndPlain) {
  // The box is 20 by 19 at the left, its top at (20 - 19) / 2 = 0.
  const QImage checked = Draw(ODS_CHECKED);
  EXPECT_EQ(checked.pixel(0, 0), Sys(COLOR_BTNSHADOW));      // sunken edge
  // The far corner of a box 20 wide and 19 high that starts at 0, 0. Dark at the top left and
  // light here makes the edge look sunken.
  EXPECT_EQ(checked.pixel(19, 18), Sys(COLOR_BTNHIGHLIGHT));
  // The checker shows between the edge and the image.
  EXPECT_NE(checked.pixel(1, 1), checked.pixel(2, 1));
  // Neighbouring pixels must have the two colours, but either may come first, so the checker's
  // starting point is left open.
  EXPECT_TRUE((checked.pixel(1, 1) == Sys(COLOR_BTNFACE) && checked.pixel(2, 1) == Sys(COLOR_BTNHIGHLIGHT)) ||
              (checked.pixel(1, 1) == Sys(COLOR_BTNHIGHLIGHT) && checked.pixel(2, 1) == Sys(COLOR_BTNFACE)));
  EXPECT_EQ(checked.pixel(60, 1), Sys(COLOR_MENU));
  const QImage checkedSelected = Draw(ODS_CHECKED | ODS_SELECTED);
  EXPECT_EQ(checkedSelected.pixel(0, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(checkedSelected.pixel(1, 1), Sys(COLOR_MENU));       // the box on the menu colour
  EXPECT_EQ(checkedSelected.pixel(20, 1), Sys(COLOR_MENU));      // the highlight leaves the box out
  // The box takes columns 0 to 19 and column 20 stays in the menu colour, so the highlight is
  // first seen at 21.
  EXPECT_EQ(checkedSelected.pixel(21, 1), Sys(COLOR_HIGHLIGHT));
  const QImage selected = Draw(ODS_SELECTED);
  EXPECT_EQ(selected.pixel(0, 0), Sys(COLOR_BTNHIGHLIGHT));      // raised edge
  EXPECT_EQ(selected.pixel(19, 18), Sys(COLOR_BTNSHADOW));
  const QImage plain = Draw(0);
  EXPECT_EQ(plain.pixel(0, 0), Sys(COLOR_MENU));                 // no edge
  EXPECT_EQ(plain.pixel(21, 1), Sys(COLOR_MENU));
  // The image itself is the same in every state.
  EXPECT_EQ(plain.copy(2, 2, 16, 15), selected.copy(2, 2, 16, 15));
  EXPECT_EQ(plain.copy(2, 2, 16, 15), checked.copy(2, 2, 16, 15));
}

TEST_F(DrawnItemTest, GrayedImageIsEmbossed) {
  const QImage grayed = Draw(ODS_GRAYED);
  const QImage plain = Draw(0);
  // Where the plain image is dark, the grey one has the shadow; one pixel on, the highlight shows
  // unless the shadow covers it.
  int dark = 0;
  for (int y = 2; y < 17; ++y)
    for (int x = 2; x < 18; ++x) {
      // Only pixels with a grey value below 100 count as dark; lighter ones are passed over.
      if (qGray(plain.pixel(x, y)) >= 100) continue;
      ++dark;
      EXPECT_EQ(grayed.pixel(x, y), Sys(COLOR_BTNSHADOW)) << x << "," << y;
      if (qGray(plain.pixel(x - 1, y - 1)) < 100 || (x - 1 >= 2 && y - 1 >= 2 && qGray(plain.pixel(x, y)) < 100)) {
        const QRgb after = grayed.pixel(x + 1, y + 1);
        EXPECT_TRUE(after == Sys(COLOR_BTNSHADOW) || after == Sys(COLOR_BTNHIGHLIGHT));
      }
    }
  // Without a single dark pixel the loop would have checked nothing and still passed.
  EXPECT_GT(dark, 0);
}

TEST(DisabledImage, ShadowAtThePointHighlightOneOn) {
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_COLOR32, 1, 1));
  QImage picture(16, 15, QImage::Format_ARGB32);
  picture.fill(qRgb(255, 255, 255));
  picture.setPixel(5, 5, qRgb(0, 0, 0));
  ASSERT_EQ(list.Add(picture), 0);
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(Sys(COLOR_MENU));
  HDC dc = pwgdi::CreateImageDC(&image);
  DrawDisabledImage(dc, list, 0, 3, 4);
  DeleteDC(dc);
  // The black pixel at 5, 5 of an image drawn at 3, 4 lands on 8, 9, and its highlight on 9, 10.
  // The white pixels around it draw nothing, so 7, 8 and 10, 11 keep the menu colour.
  EXPECT_EQ(image.pixel(8, 9), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(image.pixel(9, 10), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.pixel(7, 8), Sys(COLOR_MENU));
  EXPECT_EQ(image.pixel(10, 11), Sys(COLOR_MENU));
  // An empty list draws nothing.
  CImageList empty;
  QImage untouched = image;
  dc = pwgdi::CreateImageDC(&image);
  DrawDisabledImage(dc, empty, 0, 3, 4);
  DeleteDC(dc);
  EXPECT_EQ(image, untouched);
}

TEST(SeparatorDrawing, EtchedLineAtHalfHeight) {
  PWContextMenu menu;
  menu.ContextMenuAddItem(MF_SEPARATOR, 0, QString(), -1);
  QImage image(60, 10, QImage::Format_RGB32);
  image.fill(Sys(COLOR_MENU));
  HDC dc = pwgdi::CreateImageDC(&image);
  DRAWITEMSTRUCT d{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, 0, dc, RECT{0, 0, 60, 10}, uintptr_t(menu.GetItemRecords()[0])};
  menu.DrawItem(&d);
  DeleteDC(dc);
  // In a row 10 high the dark line falls at 10 / 2 = 5 and the light one just below at 6; rows 4
  // and 7 show that the line is no thicker.
  EXPECT_EQ(image.pixel(30, 5), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(image.pixel(30, 6), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.pixel(30, 4), Sys(COLOR_MENU));
  EXPECT_EQ(image.pixel(30, 7), Sys(COLOR_MENU));
}

}  // namespace
}  // namespace pwtest
