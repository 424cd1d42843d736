// The documents tab of the document manager in the program started as pw7 starts: its context
// menu copies and pastes colour sets and data, the Delete key beeps on the fixed items, and a
// background or a slide dragged with the mouse lands on a slide or the document.
#include <gtest/gtest.h>

#include <QListWidget>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <cstring>
#include <set>

#include "app/child_frame.h"
#include "core/commands.h"
#include "core/port_links.h"
#include "document/doc_windows.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/navigator_live.h"
#include "tests/app/started_program_menus.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/navigator_bar.h"
#include "views/pw_view.h"
#include "tests/support/scoped_sound_hook.h"
#include "tests/support/wait_until.h"

namespace {

constexpr UINT kCmdCopy = 57634, kCmdPaste = 57637;
constexpr int kPt = 256;

QString Res(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

struct MenuShown {
  QStringList texts;
  QList<bool> enabled;
  QString TextOf(int position) const { return texts.value(position); }
};

class NavigatorSlidesLive : public pwtest::StartedProgramMenus {
 protected:
  bool Start() {
    if (!StartWithSample()) return false;
    slides_ = pwtest::ShownSlidesTree(Main(), doc_);
    return slides_ != nullptr;
  }
  DNTreeWidget* Tree() const { return slides_->GetTree(); }
  // The first item of the document of that kind.
  QTreeWidgetItem* ItemOfKind(int kind) {
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
      if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kind && r->document == doc_) return *it;
    return nullptr;
  }
  QPoint Centre(QTreeWidgetItem* item) {
    Tree()->scrollToItem(item);
    return Tree()->visualItemRect(item).center();
  }
  // Right-clicks the item and reads its menu while it shows; then clicks the item of the
  // command when it is enabled, else closes the menu.
  MenuShown RightClick(QTreeWidgetItem* item, UINT choose = 0) {
    MenuShown shown;
    const QPoint at = Centre(item);
    QTimer::singleShot(60, Tree(), [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      QAction* pick = nullptr;
      for (QAction* action : popup->actions()) {
        shown.texts << action->text();
        shown.enabled << action->isEnabled();
        if (choose && action->data().toUInt() == choose && action->isEnabled()) pick = action;
      }
      if (pick) QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(pick).center());
      else popup->close();
    });
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, at);
    Settle();
    return shown;
  }
  // A press on one item, moves across to the other and the release there.
  void Drag(QTreeWidgetItem* from, QTreeWidgetItem* to) {
    const QPoint a = Centre(from), b = Centre(to);
    QWidget* viewport = Tree()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(viewport, a + (b - a) * i / 8, 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, b, 5);
    Settle();
  }
  QByteArray ColourTable() {
    Handle table = pwbytes::FromSlot<char*>(DocRecordOf(doc_->GetDocRecord())->colorTable);
    return QByteArray(*table, pwml_GetHandleSize(table));
  }
  QByteArray ColourData() {
    Handle list = pwbytes::FromSlot<char*>(DocRecordOf(doc_->GetDocRecord())->customColors);
    return QByteArray(*list, pwml_GetHandleSize(list));
  }
  int16_t SlideBackgroundId() {
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()));
    Handle link = pwbytes::FromSlot<char*>(w->selectionRecord);
    return pwbytes::GetI16LE(*link + kPageLinkBackgroundId);
  }

  DNSlides* slides_ = nullptr;
};

TEST_F(NavigatorSlidesLive, TheMenuPastesTextAsANewDataSheetAndColourSetsByTheItem) {
  ASSERT_TRUE(Start());
  QTreeWidgetItem* document = ItemOfKind(kNavItemDocument);
  ASSERT_NE(document, nullptr);
  // Text on the clipboard: the document item offers it as data, and pasting adds a sheet.
  QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n"));
  Settle();
  PWGridCtl* grid = child_->GetDataWindow() ? child_->GetDataWindow()->GetGrid() : nullptr;
  ASSERT_NE(grid, nullptr);
  const int sheets = grid->GetSheetCount();
  MenuShown shown = RightClick(document, kCmdPaste);
  ASSERT_GE(shown.texts.size(), 3);
  EXPECT_FALSE(shown.enabled[0]) << "a document is not cut";
  EXPECT_EQ(shown.TextOf(1), Res(3915).replace(QStringLiteral("%s"), doc_->GetTitle()));
  EXPECT_EQ(shown.TextOf(2), Res(3911));
  EXPECT_EQ(grid->GetSheetCount(), sheets + 1);

  // The user colours copied with the menu and pasted on the basic colours replace them.
  QTreeWidgetItem* user = ItemOfKind(kNavItemUserColours);
  QTreeWidgetItem* basic = ItemOfKind(kNavItemBasicColours);
  QTreeWidgetItem* palette = ItemOfKind(kNavItemColourPalette);
  ASSERT_TRUE(user && basic && palette);
  // Different sets, so that the paste shows.
  Handle table = pwbytes::FromSlot<char*>(DocRecordOf(doc_->GetDocRecord())->colorTable);
  ASSERT_GE(pwml_GetHandleSize(table), 1954);
  for (int i = 0; i < 256; ++i) (*table)[1442 + i] = char(i);
  const QByteArray before = ColourTable();
  RightClick(user, kCmdCopy);
  shown = RightClick(basic, kCmdPaste);
  EXPECT_EQ(shown.TextOf(2), Res(3909));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(QString::fromStdString(boxes_.back()), Res(3903));
  const QByteArray after = ColourTable();
  EXPECT_EQ(after.mid(1698, 256), before.mid(1442, 256));
  EXPECT_EQ(after.mid(1442, 256), before.mid(1442, 256));
  EXPECT_EQ(after.left(1442), before.left(1442));
  EXPECT_TRUE(doc_->IsModified());

  // The palette copies both sets: each item asks its own question.
  RightClick(palette, kCmdCopy);
  QApplication::clipboard()->clear();
  RightClick(palette, kCmdCopy);
  const struct {
    QTreeWidgetItem* item;
    int question;
    int label;
  } items[] = {{document, 3902, 3910}, {palette, 3902, 3910}, {user, 3904, 0}, {basic, 3903, 0}};
  for (const auto& c : items) {
    SCOPED_TRACE(c.question);
    boxes_.clear();
    boxAnswer_ = IDCANCEL;
    shown = RightClick(c.item, kCmdPaste);
    if (c.label) {
      EXPECT_EQ(shown.TextOf(2), Res(c.label));
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(QString::fromStdString(boxes_[0]), Res(c.question));
    } else {
      // Both sets on the clipboard: a single colour set item pastes neither from its menu ...
      EXPECT_FALSE(shown.enabled.value(2, true));
      // ... but the key still pastes one, after its question.
      Tree()->setCurrentItem(c.item);
      QTest::keyClick(Tree(), Qt::Key_V, Qt::ControlModifier);
      ASSERT_TRUE(WaitFor([this] { return !boxes_.empty(); }));
      Settle();
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(QString::fromStdString(boxes_[0]), Res(c.question));
    }
  }
  boxAnswer_.reset();

  // A table of 100 bytes from another program pastes nothing.
  const QByteArray shortTable = DNColourSetRecord(QByteArray(100, '\x7F'), QByteArray(256, '\x7F'));
  ASSERT_TRUE(pwclipboard::OpenClipboard(0));
  pwclipboard::EmptyClipboard();
  pwclipboard::SetClipboardData(DNTreeBase::ClipboardFormats().colorsCustom, pwglobalmem::GlobalFromBytes(shortTable));
  pwclipboard::CloseClipboard();
  const QByteArray unchanged = ColourTable(), unchangedData = ColourData();
  RightClick(user, kCmdPaste);
  EXPECT_EQ(ColourTable(), unchanged);
  EXPECT_EQ(ColourData(), unchangedData);
  doc_->SetModifiedFlag(FALSE);
}

TEST_F(NavigatorSlidesLive, DeleteBeepsOnTheFixedItemsAndChangesNothing) {
  ASSERT_TRUE(Start());
  std::vector<UINT> beeps;
  const pwtest::ScopedSoundHook counting([&](const pwui::SoundRequest& r) {
    beeps.push_back(r.beepType);
    return true;
  });
  for (int kind : {kNavItemCommonBackground, kNavItemStyleSet, kNavItemBackgroundsFolder, kNavItemLayoutsFolder}) {
    SCOPED_TRACE(kind);
    QTreeWidgetItem* item = ItemOfKind(kind);
    ASSERT_NE(item, nullptr);
    const int total = Tree()->topLevelItemCount() ? Tree()->topLevelItem(0)->childCount() : 0;
    const size_t before = beeps.size();
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Centre(item));
    QTest::keyClick(Tree(), Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return beeps.size() > before; }));
    Settle();
    ASSERT_EQ(beeps.size(), before + 1);
    EXPECT_EQ(beeps.back(), UINT(MB_ICONERROR));
    EXPECT_EQ(ItemOfKind(kind), item);
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), total);
  }
}

TEST_F(NavigatorSlidesLive, ABackgroundDraggedOntoASlideIsShownAndASlideOntoTheDocumentIsPasted) {
  ASSERT_TRUE(Start());
  // The program's start installed how a document gets its layout document.
  ASSERT_TRUE(doc_->AttachLayoutDoc());
  CLytDoc* lyt = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(lyt, nullptr);
  // A background with a wide coloured band, made on the slide's canvas as the layout window would.
  CPWCanvas* canvas = Wnd()->GetCanvas();
  CPWCanvas* edit = lyt->GetEditCanvas();
  if (!edit) lyt->SetEditCanvas(canvas);
  const int16_t background = lyt->CreateBackground(0, kWindowBackgroundKind);
  lyt->SetEditCanvas(edit);
  ASSERT_GT(background, 0);
  Settle();
  Handle drawing = lyt->backgrounds.at(background)->drawing;
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->objectList);
  const int16_t band = SetObjectKindAndProc(canvas->GetPort(), list, kKindRect, ObjectProcId(RectObjectProc));
  ASSERT_GE(band, 0);
  ObjectRecord* r = ObjectRecordAt(list, band);
  r->flags = 0;
  r->bounds = r->geometry = LRect{20 * kPt, 20 * kPt, 120 * kPt, 560 * kPt};
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  std::memset(a, 0, sizeof *a);
  a->fillPattern = 3;
  a->fillColor = 5;
  a->linePattern = 1;
  Settle();
  QTreeWidgetItem* backgroundItem = nullptr;
  for (QTreeWidgetItemIterator it(Tree()); *it && !backgroundItem; ++it)
    if (DNItemDataStruct* rec = DNTreeBase::ItemRecord(*it);
        rec && rec->kind == kNavItemBackground && rec->value == background && slides_->IsItemDraggable(*it))
      backgroundItem = *it;
  ASSERT_NE(backgroundItem, nullptr) << "the new background is listed in the style set";
  QTreeWidgetItem* slide = ItemOfKind(kNavItemCanvas);
  ASSERT_NE(slide, nullptr);
  ASSERT_NE(SlideBackgroundId(), background);
  const QImage plain = Wnd()->GetWidget()->grab().toImage();

  Drag(backgroundItem, slide);
  EXPECT_EQ(SlideBackgroundId(), background) << "the slide is linked to the dropped background";
  // The slide's item lists the background it uses now.
  bool listed = false;
  for (int i = 0; i < slide->childCount(); ++i)
    if (DNItemDataStruct* rec = DNTreeBase::ItemRecord(slide->child(i)); rec && rec->kind == kNavItemBackground)
      listed = rec->value == background;
  EXPECT_TRUE(listed);
  // The window repaints through its own queue: it is given the time.
  const bool redrawn = QTest::qWaitFor(
      [&] {
        Settle();
        return Wnd()->GetWidget()->grab().toImage() != plain;
      },
      pwtest::kLiveDeadlineMs);
  EXPECT_TRUE(redrawn) << "the slide draws its new background";
  if (const char* shot = std::getenv("PW_NAVIGATOR_DROP_SHOT")) Main()->GetMainWindow()->grab().save(QString::fromLocal8Bit(shot));

  // A slide dropped on its document's item is pasted as a new canvas.
  const int canvases = view_->GetCanvasCount();
  Drag(slide, ItemOfKind(kNavItemDocument));
  EXPECT_EQ(view_->GetCanvasCount(), canvases + 1);
  doc_->SetModifiedFlag(FALSE);
  pwtest::CloseDocumentFrame(doc_);
  Settle();
  doc_ = nullptr;
}

TEST_F(NavigatorSlidesLive, ALayoutDraggedOntoASlideIsAppliedAndABackgroundDropsOnTheCanvas) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(doc_->AttachLayoutDoc());
  CLytDoc* lyt = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(lyt, nullptr);
  CPWCanvas* canvas = Wnd()->GetCanvas();
  lyt->SetEditCanvas(canvas);
  const int16_t layout = lyt->CreateLayout(0);
  const int16_t background = lyt->CreateBackground(0, kWindowBackgroundKind);
  const int16_t common = lyt->CreateBackground(0, kWindowBackgroundKind);
  lyt->SetEditCanvas(nullptr);
  // The common background a slide takes with a layout; the view's background window makes it.
  DocRecordOf(doc_->GetDocRecord())->backgroundPageId = common;
  ASSERT_GT(layout, 0);
  ASSERT_GT(background, 0);
  Settle();
  auto listed = [&](int kind, int16_t value) -> QTreeWidgetItem* {
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
      if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it);
          r && r->kind == kind && r->value == value && slides_->IsItemDraggable(*it))
        return *it;
    return nullptr;
  };
  QTreeWidgetItem* layoutItem = listed(kNavItemLayout, layout);
  ASSERT_NE(layoutItem, nullptr) << "the new layout is listed in the style set";
  // The folder opened as a click on its expander opens it.
  layoutItem->parent()->setExpanded(true);
  Settle();
  QTreeWidgetItem* slide = ItemOfKind(kNavItemCanvas);
  ASSERT_NE(slide, nullptr);

  // The slide's menu names it and offers nothing to paste without drawing data.
  QApplication::clipboard()->clear();
  Settle();
  MenuShown shown = RightClick(slide);
  ASSERT_GE(shown.texts.size(), 3);
  EXPECT_EQ(shown.TextOf(1), Res(3915).replace(QStringLiteral("%s"), slide->text(0)));
  EXPECT_FALSE(shown.enabled[0]);
  EXPECT_FALSE(shown.enabled[2]);
  // The style set's menu has nothing to offer at all.
  shown = RightClick(ItemOfKind(kNavItemStyleSet));
  ASSERT_GE(shown.texts.size(), 3);
  EXPECT_FALSE(shown.enabled[0] || shown.enabled[1] || shown.enabled[2]);

  // The layout dragged onto the slide is applied to it through the layout document.
  Drag(layoutItem, slide);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()));
  Handle link = pwbytes::FromSlot<char*>(w->selectionRecord);
  EXPECT_EQ(pwbytes::GetI16LE(*link + kPageLinkLayoutId), layout);
  bool shownUnder = false;
  for (int i = 0; i < slide->childCount(); ++i)
    if (DNItemDataStruct* r = DNTreeBase::ItemRecord(slide->child(i)); r && r->kind == kNavItemLayout)
      shownUnder = r->value == layout;
  EXPECT_TRUE(shownUnder) << "the slide's item lists its layout";

  // A background dropped on the canvas window itself links the slide shown there.
  QTreeWidgetItem* backgroundItem = listed(kNavItemBackground, background);
  ASSERT_NE(backgroundItem, nullptr);
  QWidget* viewport = Tree()->viewport();
  const QPoint from = Centre(backgroundItem);
  QWidget* target = Wnd()->GetWidget();
  const QPoint onCanvas = viewport->mapFromGlobal(target->mapToGlobal(QPoint(120, 120)));
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int i = 1; i <= 8; ++i) QTest::mouseMove(viewport, from + (onCanvas - from) * i / 8, 5);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, onCanvas, 5);
  Settle();
  EXPECT_EQ(SlideBackgroundId(), background);

  // F2 renames the slide: the view's canvas takes the name.
  Tree()->setCurrentItem(slide);
  QTest::keyClick(Tree(), Qt::Key_F2);
  Settle();
  QWidget* editor = Tree()->LabelEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keySequence(editor, QKeySequence::SelectAll);
  QTest::keyClicks(editor, QStringLiteral("Opening"));
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  char16_t name[256] = {};
  pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVASNAME, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Opening"));
  EXPECT_EQ(slide->text(0), QStringLiteral("Opening"));

  // F2 on a layout renames it through the layout list.
  CLytApplyView* list = lyt->GetApplyView();
  ASSERT_NE(list, nullptr);
  list->RebuildList(FALSE);
  Settle();
  layoutItem = listed(kNavItemLayout, layout);
  ASSERT_NE(layoutItem, nullptr);
  if (layoutItem->parent()) layoutItem->parent()->setExpanded(true);
  Tree()->setCurrentItem(layoutItem);
  QTest::keyClick(Tree(), Qt::Key_F2);
  Settle();
  editor = Tree()->LabelEditor();
  ASSERT_NE(editor, nullptr) << "a layout's name is editable";
  QTest::keySequence(editor, QKeySequence::SelectAll);
  QTest::keyClicks(editor, QStringLiteral("Title page"));
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  bool renamed = false;
  for (int i = 0; i < list->List()->count(); ++i)
    if (list->GetItemDrawing(i) && list->List()->item(i)->text() == QStringLiteral("Title page")) renamed = true;
  EXPECT_TRUE(renamed) << "the list shows the new name";

  // Delete on the layout deletes it through the layout list, after its question.
  layoutItem = listed(kNavItemLayout, layout);
  ASSERT_NE(layoutItem, nullptr);
  Tree()->setCurrentItem(layoutItem);
  boxAnswer_ = IDYES;
  boxes_.clear();
  QTest::keyClick(Tree(), Qt::Key_Delete);
  Settle();
  boxAnswer_.reset();
  EXPECT_EQ(boxes_.size(), 1u) << "the list asks";
  EXPECT_EQ(lyt->layouts.count(layout), 0u);
  PageEntry* page = nullptr;
  EXPECT_EQ(FindPage(view_->GetCurrentCanvasDocRecord(), layout, &page), 0);
  EXPECT_EQ(listed(kNavItemLayout, layout), nullptr) << "the tree lets it go";

  doc_->SetModifiedFlag(FALSE);
  pwtest::CloseDocumentFrame(doc_);
  Settle();
  doc_ = nullptr;
}

}  // namespace

namespace {

// Two canvases, the document saved: a double-click on either slide shows that canvas, highlights
// its item and leaves the document unchanged; a slide dragged onto the other changes nothing.
TEST_F(NavigatorSlidesLive, ShowingASlideChangesNothingAndTheTreeShowsTheShownOne) {
  ASSERT_TRUE(Start());
  const int canvases = view_->GetCanvasCount();
  ASSERT_GE(canvases, 2);
  // Just opened, the document is unchanged (its save is grey).
  ASSERT_FALSE(doc_->IsModified());
  EXPECT_FALSE(StateOf(QStringLiteral("ファイル"), ID_FILE_SAVE).enabled);
  std::vector<QTreeWidgetItem*> slides;
  for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
    if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kNavItemCanvas && r->document == doc_)
      slides.push_back(*it);
  ASSERT_EQ(int(slides.size()), canvases);
  EXPECT_EQ(Tree()->currentItem(), slides[size_t(view_->GetCurrentCanvasIndex())]) << "the tree shows the shown canvas";
  for (int index : {0, 1, 0}) {
    const QPoint at = Centre(slides[size_t(index)]);
    // The first click selects; the double-click opens.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, at);
    WaitFor([&] { return view_->GetCurrentCanvasIndex() == index; });
    Settle();
    EXPECT_EQ(view_->GetCurrentCanvasIndex(), index);
    EXPECT_EQ(Tree()->currentItem(), slides[size_t(index)]) << index;
    EXPECT_FALSE(doc_->IsModified()) << "looking at canvas " << index + 1;
    EXPECT_FALSE(StateOf(QStringLiteral("ファイル"), ID_FILE_SAVE).enabled) << index;
  }
  if (const char* shot = std::getenv("PW_NAVIGATOR_SHOW_SHOT")) Main()->GetMainWindow()->grab().save(QString::fromLocal8Bit(shot));
  // Canvas 2 dropped onto canvas 1: nothing pasted, nothing changed.
  view_->SetCurrentCanvas(0);
  Settle();
  auto objectsOnPage = [this] {
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()))->objectList);
    return CountObjects(list, false);
  };
  const int16_t objects = objectsOnPage();
  Drag(slides[1], slides[0]);
  view_->SetCurrentCanvas(0);
  Settle();
  EXPECT_EQ(objectsOnPage(), objects);
  EXPECT_EQ(view_->GetCanvasCount(), canvases);
  EXPECT_FALSE(doc_->IsModified());
}

}  // namespace

namespace {

// A click on a slide shows its canvas; F2 and a typed name rename the canvas, its item and the
// name the view gives the canvas list.
TEST_F(NavigatorSlidesLive, AClickShowsTheSlideAndRenameRenamesTheCanvas) {
  ASSERT_TRUE(Start());
  std::vector<QTreeWidgetItem*> slides;
  for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
    if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kNavItemCanvas && r->document == doc_)
      slides.push_back(*it);
  ASSERT_GE(slides.size(), 2u);
  for (int index : {1, 0}) {
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Centre(slides[size_t(index)]));
    EXPECT_TRUE(WaitFor([&] { return view_->GetCurrentCanvasIndex() == index; })) << "a click on canvas " << index + 1;
    Settle();
  }
  EXPECT_FALSE(doc_->IsModified());
  // Rename canvas 2 from the keyboard.
  const char* shot = std::getenv("PW_NAVIGATOR_RENAME_SHOT");
  QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Centre(slides[1]));
  Settle();
  QTest::keyClick(Tree(), Qt::Key_F2);
  ASSERT_TRUE(WaitFor([this] { return Tree()->IsEditingLabel(); }));
  Settle();
  QWidget* editor = Tree()->LabelEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keySequence(editor, QKeySequence::SelectAll);
  QTest::keyClicks(editor, QStringLiteral("Sales chart"));
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  char16_t name[256] = {};
  pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVASNAME, WPARAM(1), reinterpret_cast<LPARAM>(name));
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Sales chart")) << "the view's canvas";
  EXPECT_EQ(slides[1]->text(0), QStringLiteral("Sales chart")) << "the tree's item";
  EXPECT_TRUE(doc_->IsModified()) << "a rename is a change";
  if (shot) Main()->GetMainWindow()->grab().save(QString::fromLocal8Bit(shot));
}

}  // namespace

namespace {

// The objects of a page in drawing order, as kind and bounds.
std::vector<std::pair<uint16_t, LRect>> PageObjects(CPWView* view) {
  std::vector<std::pair<uint16_t, LRect>> out;
  CDrawingWnd* wnd = view ? view->GetCurrentCanvasWnd() : nullptr;
  Handle list = wnd ? pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort()))->objectList)
                    : nullptr;
  const ObjectListHeader* h = list ? ObjectListHeaderOf(list) : nullptr;
  for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next)
    out.emplace_back(ObjectRecordAt(list, i)->kind, ObjectRecordAt(list, i)->bounds);
  return out;
}

// The chart ids of the built charts of the view's current page.
std::set<int16_t> BuiltChartIds(CPWView* view) {
  std::set<int16_t> out;
  CDrawingWnd* wnd = view ? view->GetCurrentCanvasWnd() : nullptr;
  Handle list = wnd ? pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort()))->objectList)
                    : nullptr;
  const ObjectListHeader* h = list ? ObjectListHeaderOf(list) : nullptr;
  for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->kind == kKindChart) out.insert(ObjectRecordAt(list, i)->chartId);
  return out;
}

// A slide dropped on a slide of another document, and the same objects copied and pasted with
// the keys: they come onto that page whole, in their places to one another and centred in its
// window (charts as empty charts, as the clipboard carries them to another document), and one
// Ctrl+Z in that page's window takes them all away again.
TEST_F(NavigatorSlidesLive, ASlidePastedIntoAnotherDocumentLandsOnItsPageAndIsUndoneInOneStep) {
  ASSERT_TRUE(Start());
  const QString second = dir_.filePath(QStringLiteral("second.pw7"));
  pwtest::SaveSampleAsAnotherRun(second, {}, pwtest::kSampleBarType);
  auto* other = dynamic_cast<CPWDoc*>(app_->OpenDocumentFile(second));
  ASSERT_NE(other, nullptr);
  Settle();
  auto* otherView = dynamic_cast<CPWView*>(other->GetView(0));
  ASSERT_NE(otherView, nullptr);
  QTreeWidgetItem* from = ItemOfKind(kNavItemCanvas);
  QTreeWidgetItem* to = nullptr;
  for (QTreeWidgetItemIterator it(Tree()); *it && !to; ++it)
    if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kNavItemCanvas && r->document == other) to = *it;
  ASSERT_TRUE(from && to);
  view_->SetCurrentCanvas(0);
  Settle();
  const auto source = PageObjects(view_);
  ASSERT_FALSE(source.empty());
  const auto keyIn = [this](QWidget* w, Qt::Key key) {
    w->activateWindow();
    w->setFocus();
    Settle();
    QTest::keyClick(w, key, Qt::ControlModifier);
    Settle();
  };
  const struct {
    const char* road;
    bool drag;
  } roads[] = {{"dropped in the tree", true}, {"Ctrl+C, Ctrl+V", false}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    otherView->SetCurrentCanvas(0);
    Settle();
    const auto before = PageObjects(otherView);
    const std::set<int16_t> builtBefore = BuiltChartIds(otherView);
    if (road.drag) {
      Drag(from, to);
    } else {
      keyIn(view_->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_A);
      keyIn(view_->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_C);
      keyIn(otherView->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_V);
    }
    Settle();
    const auto after = PageObjects(otherView);
    ASSERT_EQ(after.size(), before.size() + source.size()) << "every object of the slide";
    if (!road.drag)
      EXPECT_EQ(BuiltChartIds(otherView).size(), builtBefore.size() + BuiltChartIds(view_).size())
          << "each chart of the slide built there";
    const LRect& first = after[before.size()].second;
    const int32_t dv = first.top - source[0].second.top, dh = first.left - source[0].second.left;
    LRect group = first;
    for (size_t k = 0; k < source.size(); ++k) {
      const auto& [kind, b] = after[before.size() + k];
      const LRect& s = source[k].second;
      // Dropped in the tree they come through the drawing format, charts empty; copied with the
      // keys, each chart comes with its data and is built there. The sample's slide shows two of
      // its charts twice, under one chart id each: the copy builds one object of each id.
      if (road.drag || source[k].first != kKindChart)
        EXPECT_EQ(kind, source[k].first == kKindChart ? kKindEmptyChart : source[k].first) << k;
      else
        EXPECT_TRUE(kind == kKindChart || kind == kKindEmptyChart) << k << ": " << kind;
      EXPECT_TRUE(b.top - s.top == dv && b.left - s.left == dh && b.bottom - s.bottom == dv && b.right - s.right == dh)
          << k << ": moved with the others";
      UnionLRect(&b, &group);
    }
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(otherView->GetCurrentCanvasWnd()->GetCanvas()->GetPort()));
    const int32_t v = (group.top + group.bottom) / 2, h = (group.left + group.right) / 2;
    EXPECT_TRUE(v > 36 * kPt && h > 36 * kPt && v < w->pageHeight && h < w->pageWidth)
        << "centred on the page, not on its corner: " << v << "," << h;
    if (const char* shot = std::getenv("PW_NAVIGATOR_SLIDE_DROP_SHOT"); shot && road.drag)
      Main()->GetMainWindow()->grab().save(QString::fromLocal8Bit(shot));

    keyIn(otherView->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_Z);
    EXPECT_EQ(PageObjects(otherView).size(), before.size()) << "one step takes the whole paste away";
  }
  other->SetModifiedFlag(FALSE);
  pwtest::CloseDocumentFrame(other);
  Settle();
}

}  // namespace
