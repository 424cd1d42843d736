/*
 * Checks the compiled-in toolbars, bitmaps, menus and strings, both against fixed contents and
 * against one another. The link between them is the command id: a toolbar button or menu item uses
 * the same number as its string, whose first line is the status bar prompt and whose second, for a
 * button, is the tip. The bar table drives the image and prompt tests, while small recursive
 * helpers walk the parsed menu trees to find popups, check entries and gather mnemonics. Changing
 * a resource usually means changing the expected ids or texts here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/menu.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "platform/resources/toolbar_resource.h"

namespace {

using pwresources::MenuResourceItem;

// The background grey of the button images. qRgb sets full alpha, so it compares directly with
// what QImage::pixel returns for an opaque image.
const QRgb kFace = qRgb(192, 192, 192);

// The command ids of a bar in order. A zero item is a separator, which has no image in the strip,
// so counting it would make the expected width too large.
std::vector<UINT> Buttons(const pwresources::ToolBarResource& bar) {
  std::vector<UINT> ids;
  for (UINT id : bar.items)
    if (id != 0) ids.push_back(id);
  return ids;
}

// True when every image cell of the strip has a pixel other than the face colour.
bool EveryImageDrawn(const QImage& strip, int width) {
  // Steps one cell at a time and ignores a partial cell at the right end; a strip narrower than
  // one cell passes. The caller therefore checks the exact width separately. The width must be
  // above zero, or the loop would not advance.
  for (int left = 0; left + width <= strip.width(); left += width) {
    bool drawn = false;
    for (int y = 0; y < strip.height() && !drawn; ++y)
      for (int x = left; x < left + width && !drawn; ++x) drawn = strip.pixel(x, y) != kFace;
    if (!drawn) return false;
  }
  return true;
}

// One toolbar resource with the image size and the bitmaps it is checked against.
struct BarCase {
  int bar;
  int imageWidth, imageHeight;
  std::vector<int> bitmaps;  // the bar's own bitmap first, then the strips made for it
};

// The strips of a row must all match that bar's button count and image size, so a strip added for
// a bar belongs in its row, and a button added to a bar needs a cell in each of them.
const std::vector<BarCase> kBars = {
    {37, 24, 23, {37, 98, 2891, 2962, 2879, 2963}},
    {96, 24, 23, {96, 2915, 2911, 2964}},
    {42, 16, 15, {42}},
    {92, 16, 15, {92}},
    {51, 16, 15, {51}},
    {45, 24, 23, {45, 5113, 86, 2897, 2875}},
};

TEST(FrameResources, EveryBarHasOneImageOfItsSizePerButtonInEachOfItsStrips) {
  for (const BarCase& c : kBars) {
    SCOPED_TRACE(c.bar);
    const auto bar = pwresources::LoadToolBarResource(c.bar);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->imageWidth, c.imageWidth);
    EXPECT_EQ(bar->imageHeight, c.imageHeight);
    const size_t buttons = Buttons(*bar).size();
    ASSERT_GT(buttons, 0u);
    for (int bitmap : c.bitmaps) {
      SCOPED_TRACE(bitmap);
      const QImage strip = pwresources::LoadBitmapResource(bitmap);
      ASSERT_FALSE(strip.isNull());
      EXPECT_EQ(strip.height(), c.imageHeight);
      // Bar 37 has twelve items, three of them separators, so its strips are 9 x 24 = 216 pixels
      // wide.
      EXPECT_EQ(strip.width(), int(buttons) * c.imageWidth);
      EXPECT_TRUE(EveryImageDrawn(strip, c.imageWidth));
    }
  }
  // The library drop-down's item images: one 16-pixel image for each of its two items.
  const QImage items = pwresources::LoadBitmapResource(275);
  EXPECT_EQ(items.size(), QSize(32, 15));
}

TEST(FrameResources, DisabledStripsHoldOnlyTheFaceGreyAndWhite) {
  for (int bitmap : {2962, 2963, 2964, 2897}) {
    SCOPED_TRACE(bitmap);
    const QImage strip = pwresources::LoadBitmapResource(bitmap);
    ASSERT_FALSE(strip.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x) colours.insert(strip.pixel(x, y));
    // The sets must be equal, so a strip that lacks one of the three colours fails just like one
    // with a fourth.
    EXPECT_EQ(colours, (std::set<QRgb>{kFace, qRgb(128, 128, 128), qRgb(255, 255, 255)}));
  }
}

TEST(FrameResources, StandardAndChartBarsHoldTheirButtonsAndSeparators) {
  const auto standard = pwresources::LoadToolBarResource(37);
  const auto chart = pwresources::LoadToolBarResource(96);
  ASSERT_TRUE(standard && chart);
  // Order counts here, and the zeros mark where the separators stand.
  EXPECT_EQ(standard->items,
            (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 57643, 57644}));
  EXPECT_EQ(chart->items, (std::vector<UINT>{32862, 32845, 0, 32837, 33050}));
}

TEST(FrameResources, EveryButtonHasAPromptAndATip) {
  // The two text-box commands have no text of their own.
  const std::set<UINT> withoutText = {33082, 33083};
  for (const BarCase& c : kBars) {
    const auto bar = pwresources::LoadToolBarResource(c.bar);
    ASSERT_TRUE(bar.has_value());
    for (UINT id : Buttons(*bar)) {
      SCOPED_TRACE(testing::Message() << "bar " << c.bar << " button " << id);
      const auto text = pwresources::LoadStringResource(int32_t(id));
      if (withoutText.count(id)) {
        // The missing text is itself checked: giving one of these two commands a string means
        // taking its id out of the set.
        EXPECT_FALSE(text.has_value());
        continue;
      }
      ASSERT_TRUE(text.has_value());
      const QStringList parts = text->split(u'\n');
      // Exactly one line break is allowed, between the prompt and the tip.
      ASSERT_EQ(parts.size(), 2);
      EXPECT_FALSE(parts[0].isEmpty());
      EXPECT_FALSE(parts[1].isEmpty());
    }
  }
}

// The popup that directly holds the command, searched depth first, or null when there is none. A
// command in a submenu yields the submenu and not its parent. The result points into the given
// items, so the loaded menu must stay alive while it is used.
const MenuResourceItem* FindPopup(const std::vector<MenuResourceItem>& items, UINT containing) {
  for (const MenuResourceItem& item : items) {
    if (item.kind != MenuResourceItem::Popup) continue;
    for (const MenuResourceItem& child : item.children)
      if (child.kind == MenuResourceItem::Item && child.id == containing) return &item;
    if (const MenuResourceItem* inner = FindPopup(item.children, containing)) return inner;
  }
  return nullptr;
}

// Every popup has entries and every item an id, a text and a prompt for the status bar.
void ExpectWellFormed(const std::vector<MenuResourceItem>& items, int* commands) {
  // Failures are reported without stopping, so one run lists the faulty entries of the whole tree.
  // Separators are passed over, and commands adds up over the levels, which is why the caller
  // starts it at zero.
  for (const MenuResourceItem& item : items) {
    if (item.kind == MenuResourceItem::Popup) {
      EXPECT_FALSE(item.text.isEmpty());
      EXPECT_FALSE(item.children.empty()) << item.text.toStdString();
      ExpectWellFormed(item.children, commands);
    } else if (item.kind == MenuResourceItem::Item) {
      EXPECT_NE(item.id, 0u);
      EXPECT_FALSE(item.text.isEmpty()) << item.id;
      const auto prompt = pwresources::LoadStringResource(int32_t(item.id));
      // Only the part before the first line break is the prompt; a string that begins with a break
      // would have a tip but no prompt.
      EXPECT_TRUE(prompt && !prompt->section(u'\n', 0, 0).isEmpty()) << item.id;
      ++*commands;
    }
  }
}

TEST(FrameResources, MenusParseIntoPopupsOfCommands) {
  for (int menu : {34, 111, 327}) {
    SCOPED_TRACE(menu);
    const auto items = pwresources::LoadMenuResource(menu);
    ASSERT_TRUE(items.has_value());
    ASSERT_FALSE(items->empty());
    int commands = 0;
    ExpectWellFormed(*items, &commands);
    EXPECT_GT(commands, 1);
  }
}

// The ids of one popup's direct entries, by position. Separators and submenus both appear as 0, so
// the list keeps the popup's length but cannot tell those two apart.
std::vector<UINT> Ids(const MenuResourceItem& popup) {
  std::vector<UINT> ids;
  for (const MenuResourceItem& child : popup.children)
    ids.push_back(child.kind == MenuResourceItem::Item ? child.id : 0);
  return ids;
}

// The letter after a single '&' of a menu text (before its accelerator), upper case; none
// without one. "&&" is a plain ampersand.
QChar Mnemonic(const QString& text) {
  // The accelerator text after the TAB is cut off first, so an ampersand there cannot count as a
  // mnemonic.
  const QString shown = text.section(u'\t', 0, 0);
  // Stops one short of the end, since a last '&' has no letter after it.
  for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] != u'&') continue;
    if (shown[i + 1] == u'&') {
      // Skips the second half of the pair as well, or it would be read as a mnemonic mark:
      // "A&&B(&C)" gives C, not B.
      ++i;
      continue;
    }
    return shown[i + 1].toUpper();
  }
  return QChar();
}

// The entries of one level that share a mnemonic, as "X: text, text", and those of the levels
// below.
void CollectClashes(const std::vector<MenuResourceItem>& level, const QString& path, QStringList* clashes) {
  // Made anew for each level, so the same letter in a popup and in its submenu is no clash.
  std::map<QChar, QStringList> byLetter;
  for (const MenuResourceItem& item : level) {
    if (item.kind == MenuResourceItem::Separator) continue;
    // Entries without a mnemonic are left out; grouped under the null letter they would all seem
    // to clash.
    if (const QChar m = Mnemonic(item.text); !m.isNull()) byLetter[m] << item.text.section(u'\t', 0, 0);
    // A popup counts in its own level by its title and also opens a level of its own, whose path
    // carries that title into the message.
    if (item.kind == MenuResourceItem::Popup) CollectClashes(item.children, path + u'/' + item.text, clashes);
  }
  for (const auto& [letter, texts] : byLetter)
    if (texts.size() > 1) *clashes << path + QStringLiteral(" ") + letter + QStringLiteral(": ") + texts.join(u", ");
}

// In every menu resource each level's mnemonics differ: Alt and a letter reach one entry, not
// the first of several that the next letters then walk through.
TEST(FrameResources, EveryMnemonicOfAMenuLevelIsItsOwn) {
  const QStringList menus = QDir(QStringLiteral(":/MENU")).entryList(QDir::Files);
  ASSERT_GT(menus.size(), 10);
  QStringList clashes;
  for (const QString& name : menus) {
    bool number = false;
    const int id = name.toInt(&number);
    // The files in the folder are named by resource number, which is what the loader takes.
    ASSERT_TRUE(number) << name.toStdString();
    const auto items = pwresources::LoadMenuResource(id);
    ASSERT_TRUE(items.has_value()) << id;
    CollectClashes(*items, QString::number(id), &clashes);
  }
  EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
  // The letter a clash was first met with: Alt+D, then I, imports.
  const auto main = pwresources::LoadMenuResource(34);
  ASSERT_TRUE(main.has_value());
  const MenuResourceItem* data = FindPopup(*main, 32866);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Mnemonic(data->text), u'D');
  // Takes the first entry with the letter, which the clash check above shows to be the only one.
  const auto import = std::find_if(data->children.begin(), data->children.end(),
                                   [](const MenuResourceItem& i) { return Mnemonic(i.text) == u'I'; });
  ASSERT_NE(import, data->children.end());
  EXPECT_EQ(import->id, 32866u);
}

TEST(FrameResources, MainMenuHoldsTheBlocksTheApplicationLooksFor) {
  const auto menu = pwresources::LoadMenuResource(34);
  ASSERT_TRUE(menu.has_value());
  // File: the recent-file item, one separator, then Exit ends the popup.
  const MenuResourceItem* file = FindPopup(*menu, 57600);
  ASSERT_NE(file, nullptr);
  const std::vector<UINT> fileIds = Ids(*file);
  // Must stop the test here, because the next check steps back three entries from the end.
  ASSERT_GE(fileIds.size(), 3u);
  EXPECT_EQ(std::vector<UINT>(fileIds.end() - 3, fileIds.end()), (std::vector<UINT>{57616, 0, 57665}));
  EXPECT_EQ(fileIds.front(), 57600u);
  EXPECT_EQ(fileIds[1], 57601u);
  // Window: the popup that the frame's window list joins holds the four arrangement commands and
  // the data sheet's freeze.
  const MenuResourceItem* window = FindPopup(*menu, 57650);
  ASSERT_NE(window, nullptr);
  const std::vector<UINT> windowIds = Ids(*window);
  // Compared as sets, so the order of the commands is free. A separator or submenu would add a 0
  // and fail.
  EXPECT_EQ(std::set<UINT>(windowIds.begin(), windowIds.end()),
            (std::set<UINT>{33024, 57649, 57650, 57651, 57652}));
  // The bar toggles of the MDI client, the layout and library windows, and the help commands.
  std::set<UINT> all;
  std::vector<const MenuResourceItem*> open = {};
  for (const MenuResourceItem& top : *menu) open.push_back(&top);
  // Walks the whole tree with a stack of its own; the visiting order does not matter, as the ids
  // end up in a set. The pointers stay good because the menu is not changed meanwhile.
  while (!open.empty()) {
    const MenuResourceItem* item = open.back();
    open.pop_back();
    if (item->kind == MenuResourceItem::Item) all.insert(item->id);
    for (const MenuResourceItem& child : item->children) open.push_back(&child);
  }
  for (UINT id : {32839u, 33036u, 32846u, 32850u, 33052u, 32915u, 32847u, 33050u, 33053u, 33025u, 34800u,
                  33027u, 33078u, 34804u, 33080u, 57664u, 57606u})
    EXPECT_TRUE(all.count(id)) << id;
}

TEST(FrameResources, MainMenuLoadsAsTheFramesMenuWithItsWindowPopup) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(34));
  // The frame picks the popup by its own search, so the loop below looks it up by handle among the
  // top entries instead of relying on a position.
  const HMENU window = CMDIFrameWnd::GetWindowMenuPopup(menu.m_hMenu);
  ASSERT_NE(window, HMENU(0));
  bool found = false;
  for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos)
    if (CMenu* popup = menu.GetSubMenu(pos); popup && popup->m_hMenu == window) {
      found = true;
      EXPECT_EQ(menu.GetMenuString(UINT(pos), MF_BYPOSITION), "ウィンドウ(&W)");
    }
  EXPECT_TRUE(found);
  // The accelerator text follows a real TAB.
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  // Looked up by command id, so other entries may move without breaking this check.
  EXPECT_EQ(file->GetMenuString(57600, MF_BYCOMMAND), "新規作成(&N)\tCtrl+N");
  menu.DestroyMenu();
}

TEST(FrameResources, LibraryDropDownsFirstPopupHoldsNewAndOpenLibrary) {
  const auto menu = pwresources::LoadMenuResource(327);
  ASSERT_TRUE(menu.has_value());
  ASSERT_FALSE(menu->empty());
  ASSERT_EQ(menu->front().kind, MenuResourceItem::Popup);
  // Exact: a separator or a further command in this popup would fail.
  EXPECT_EQ(Ids(menu->front()), (std::vector<UINT>{32931, 32837}));
}

TEST(FrameResources, InPlaceMenuHasTheServersThreeGroups) {
  const auto menu = pwresources::LoadMenuResource(111);
  ASSERT_TRUE(menu.has_value());
  QStringList shape;
  // Draws the top level as titles with "|" for separators. In an in-place menu the separators mark
  // where the container's own popups are merged in, so their number and places matter as much as
  // the titles.
  for (const MenuResourceItem& top : *menu)
    shape << (top.kind == MenuResourceItem::Separator ? QStringLiteral("|") : top.text);
  EXPECT_EQ(shape, (QStringList{"編集(&E)", "表示(&V)", "挿入(&I)", "|", "書式(&O)", "グラフ(&C)", "データ(&D)", "|",
                                "ヘルプ(&H)"}));
}

TEST(FrameResources, FrameStringsReadAsTheProgramShowsThem) {
  // Compared character for character, including the space that ends the text of 4460.
  const std::map<int32_t, QString> texts = {
      {948, "フォントを読み込み中..."},
      {57345, "ヘルプを見るには、F1を押してください。"},
      {4458, "標準"},
      {4459, "グラフ"},
      {4460, "テキスト "},
      {4461, "テキストボックス"},
      {4463, "背景の編集"},
      {4464, "文書"},
      {3633, "インチ"},
      {3634, "センチ"},
      {3635, "ポイント"},
      {3636, "パイカ"},
      {3637, "シセロ"},
      {2119, "ユーザー指定の色"},
      {2123, "基本色"},
  };
  for (const auto& [id, text] : texts) EXPECT_EQ(pwresources::LoadStringResource(id), text) << id;
  const auto printer = pwresources::LoadStringResource(3489);
  ASSERT_TRUE(printer.has_value());
  // Only the beginning is fixed; the two line breaks must come out as real ones, not as escapes.
  EXPECT_TRUE(printer->startsWith("通常使うプリンタがインストールされていません。\n\n"));
}

TEST(FrameResources, NoStringIdIsInTwoFiles) {
  std::map<int, QString> seen;
  QDirIterator it(QStringLiteral(":/strings"), {QStringLiteral("*.tsv")}, QDir::Files);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
      bool ok = false;
      // Lines whose first column is not a number, such as blank or heading lines, are skipped, as
      // are lines without a TAB, which hold no text.
      const int id = line.section(u'\t', 0, 0).toInt(&ok);
      if (!ok || !line.contains(u'\t')) continue;
      // emplace keeps the first entry, so at still names the file that had the id before. An id
      // given twice in one file fails too, with the same path printed twice.
      const auto [at, fresh] = seen.emplace(id, path);
      EXPECT_TRUE(fresh) << id << " in " << at->second.toStdString() << " and " << path.toStdString();
    }
  }
}

}  // namespace
