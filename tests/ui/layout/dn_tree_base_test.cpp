/*
 * Drives a navigator tree with real mouse, key and window messages, then checks both the tree and
 * the item records it shares with free functions such as GetNavItemData. A recording subclass
 * notes the calls the base hands over instead of acting on them, and a fake document writes a
 * small file when told to save. The fixture's Event sends a document notice to the tree's window,
 * which builds the root and the document items; tests then add items of their own below and press
 * keys, drag or ask for lookups. The records live outside the tree object, so the fixture clears
 * them before and after a test. The clipboard and label tests need no tree and call the functions
 * directly.
 */
#include "ui/layout/dn_tree_base.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "core/pwmessages.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/control_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/document.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/grid/fake_sheet_tabs.h"
#include "tests/fakes/views/fake_canvas_view.h"
#include "ui/layout/my_ole_data_source.h"
#include "ui/layout/navigator_items.h"
#include "views/pw_view.h"
#include "tests/support/wait_until.h"

namespace {

// The menu test also passes kCopy as the entry to pick, so these numbers must equal both what the
// keys send and the data of the context menu's actions.
constexpr UINT kCopy = 57634, kCut = 57635, kPaste = 57637;

// A document of a title and path that saves a few bytes where it is told.
class FakeDoc : public CDocument {
 public:
  // Without a path the document counts as unsaved, which is the case that makes the clipboard code
  // save a private copy.
  explicit FakeDoc(const QString& title, const QString& path = QString()) {
    m_strTitle = title;
    m_strPathName = path;
  }
  // A refusal comes before the modified flag and savedTo are touched, so a failed save leaves the
  // document as it was. A success clears the modified flag even when the file is a private copy,
  // so a caller that wants the document to stay unsaved has to set the flag back.
  BOOL OnSaveDocument(const QString* path) override {
    if (failSave || !path) return FALSE;
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) return FALSE;
    file.write("PW7 copy");
    savedTo.push_back(*path);
    SetModifiedFlag(FALSE);
    return TRUE;
  }
  bool failSave = false;
  // One entry for each successful save, which lets a test tell a copy that was reused from one
  // written again.
  QStringList savedTo;
};

// A tree that records what the base hands its operations.
class RecordingTree : public DNTreeBase {
 public:
  struct Call {
    UINT command;
    // The record's id, or 0 when the call came with no record.
    int32_t id;
  };
  std::vector<Call> commands;
  std::vector<std::pair<int32_t, HWND>> windowDrops;
  // The dragged item's id comes first, the target's second.
  std::vector<std::pair<int32_t, int32_t>> itemDrops;
  std::vector<QString> renames;
  std::vector<int32_t> opened;
  // FALSE at the start, so the Delete key removes nothing until a test allows it.
  BOOL deletable = FALSE;
  BOOL acceptRename = TRUE;
  // Handed back for whatever pair is asked about, even an item and its own descendant. A drop
  // refused while this is 1 is therefore refused by the base and not by this class.
  int dropCode = 1;
  QString tip;

  // Turns a null record into 0, the same id that ItemId gives for the root, so calls without a
  // record can be stored and compared like the others.
  static int32_t Id(DNItemDataStruct* r) { return r ? int32_t(r->id) : 0; }
  // This and the command overrides below only record: they don't call the base, so the clipboard,
  // the document and the item stay as they were.
  void OnCut(DNItemDataStruct* r, QTreeWidgetItem*) override { commands.push_back({kCut, Id(r)}); }
  void OnCopy(DNItemDataStruct* r, QTreeWidgetItem*) override { commands.push_back({kCopy, Id(r)}); }
  void OnPaste(DNItemDataStruct* r, QTreeWidgetItem*) override { commands.push_back({kPaste, Id(r)}); }
  void OnPasteColorSet(DNItemDataStruct* r, QTreeWidgetItem*) override { commands.push_back({32834, Id(r)}); }
  void OnSetDefault(DNItemDataStruct* r, QTreeWidgetItem*) override { commands.push_back({32832, Id(r)}); }
  void OnClear(DNItemDataStruct* r, QTreeWidgetItem*) override { commands.push_back({57632, Id(r)}); }
  BOOL CanDeleteItem(DNItemDataStruct*, QTreeWidgetItem*) override { return deletable; }
  void DropOnWindow(DNItemDataStruct* r, HWND window) override { windowDrops.emplace_back(Id(r), window); }
  int GetDropEffect(DNItemDataStruct*, DNItemDataStruct*) override { return dropCode; }
  BOOL DropOnItem(DNItemDataStruct* a, DNItemDataStruct* b) override {
    itemDrops.emplace_back(Id(a), Id(b));
    return TRUE;
  }
  // The text is noted whatever the answer; the answer decides whether the item takes the new label
  // or keeps its old one.
  BOOL RenameItem(QTreeWidgetItem*, const QString& text) override {
    renames.push_back(text);
    return acceptRename;
  }
  BOOL OpenItem(QTreeWidgetItem*, int32_t id) override {
    opened.push_back(id);
    return TRUE;
  }
  QString GetInfoTip(DNItemDataStruct*, int) override { return tip; }
};

// Gives the id of the document's own record, making the record on the first request and finding
// the same one later. Asking again after the document was closed would make a new record, so tests
// that check a removal keep the id from before.
int32_t DocumentId(CDocument* doc) { return GetNavItemId(kNavItemDocument, doc, nullptr, nullptr, nullptr, 0); }

class DNTreeBaseTest : public ::testing::Test {
 protected:
  // Mouse positions come from item rectangles on screen, so the host must be shown and exposed
  // before a test begins.
  void SetUp() override {
    RemoveAllNavItems();
    host_ = std::make_unique<QWidget>();
    host_->setGeometry(100, 100, 240, 200);
    auto* layout = new QVBoxLayout(host_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ASSERT_TRUE(tree_.Create(host_.get(), 1));
    layout->addWidget(tree_.GetTree());
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
  }
  void TearDown() override {
    // The tree's window goes while its host still lives, and the records go last, since the tree's
    // items and the records refer to each other.
    tree_.DestroyWindow();
    host_.reset();
    RemoveAllNavItems();
  }

  // Sends the notice the way the program does: the record's id in WPARAM and the event in LPARAM.
  // The event can live on the stack because SendMessage returns after the tree has handled it.
  LRESULT Event(int event, CDocument* doc, const QString& text = QString()) {
    DNDocumentEvent e;
    e.event = event;
    e.document = doc;
    e.text = text;
    return pwmessages::SendMessage(tree_.m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(DocumentId(doc)),
                                   reinterpret_cast<LPARAM>(&e));
  }
  QWidget* Viewport() { return tree_.GetTree()->viewport(); }
  // An item below a collapsed parent has no valid rectangle, so expand the parents before asking
  // for a point to click.
  QPoint At(QTreeWidgetItem* item) { return tree_.GetTree()->visualItemRect(item).center(); }
  // An item of its own record (kind 7) under parent.
  QTreeWidgetItem* Add(const QString& text, QTreeWidgetItem* parent, BOOL editable = FALSE, int kind = kNavItemCanvas) {
    // An id of 0 asks for a new record and receives its number. A nonzero id is a plain lookup
    // that gives null once the record is gone.
    int32_t id = 0;
    DNItemDataStruct* record = GetNavItemData(&id);
    record->kind = uint8_t(kind);
    QTreeWidgetItem* item = tree_.InsertNavItem(text, 2, 2, parent, editable, TRUE);
    // Item and record must point at each other: the id stored here leads from the item to its
    // record, and treeItem leads back. Lookups, deletion and pruning rely on both.
    item->setData(0, Qt::UserRole, id);
    record->treeItem = item;
    return item;
  }
  // Starts a drag of item with the real button: press, then move past the drag distance.
  void StartDrag(QTreeWidgetItem* item) {
    const QPoint p = At(item);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, p);
    // With a drag distance of 10 the moves end 12 and then 14 pixels right of the press, both past
    // the threshold. The button stays down on return, so the caller has to release it.
    QTest::mouseMove(Viewport(), p + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(Viewport(), p + QPoint(QApplication::startDragDistance() + 4, 1));
  }

  std::unique_ptr<QWidget> host_;
  RecordingTree tree_;
};

TEST_F(DNTreeBaseTest, DocumentEventsMakeTheRootAndListDocumentsByTheirLabels) {
  FakeDoc report(QStringLiteral("Report.PW5")), lower(QStringLiteral("notes.pw5")),
      nested(QStringLiteral("a\\b\\c.pw7")), plain(QStringLiteral("plain.pw7"));
  // Creating the tree makes no root; the first document notice does.
  EXPECT_EQ(tree_.GetRoot(), nullptr);
  EXPECT_EQ(Event(kDNDocNew, &report), 0);
  QTreeWidgetItem* root = tree_.GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), QStringLiteral("すべての開いている文書"));
  // Id 0 stands for no record, so the root can't be mistaken for a document or one of its parts.
  EXPECT_EQ(DNTreeBase::ItemId(root), 0);
  EXPECT_FALSE(tree_.IsItemEditable(root));
  EXPECT_TRUE(tree_.IsItemDraggable(root));
  Event(kDNDocOpened, &lower, QStringLiteral("/tmp/notes.pw5"));
  Event(kDNDocNew, &nested);
  Event(kDNDocNew, &plain);
  // The rows follow the order of the events above, because child i of the root is compared with
  // row i.
  const struct {
    CDocument* doc;
    const char16_t* label;
  } cases[] = {{&report, u"Report"}, {&lower, u"notes"}, {&nested, u"c.pw7"}, {&plain, u"plain.pw7"}};
  ASSERT_EQ(root->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QTreeWidgetItem* item = root->child(i);
    EXPECT_EQ(item->text(0), QString::fromUtf16(cases[i].label));
    EXPECT_EQ(tree_.FindDocumentItem(cases[i].doc), item);
    EXPECT_FALSE(tree_.IsItemEditable(item));
    EXPECT_FALSE(tree_.IsItemDraggable(item));
    // GetNavItemData takes a pointer to the id, so a variable is needed here and not a temporary.
    int32_t id = DocumentId(cases[i].doc);
    EXPECT_EQ(GetNavItemData(&id)->treeItem, item);
    EXPECT_FALSE(item->icon(0).isNull());
  }
  // Activating a document selects its item.
  tree_.ActivateDocument(&report, DocumentId(&report));
  EXPECT_EQ(tree_.GetSelectedItem(), tree_.FindDocumentItem(&report));
  // A second "opened" adds nothing; a save names the item by the file it was saved as.
  Event(kDNDocOpened, &lower, QStringLiteral("/tmp/notes.pw5"));
  EXPECT_EQ(root->childCount(), 4);
  Event(kDNDocSaved, &plain, QStringLiteral("docs/x.pw7"));
  EXPECT_EQ(tree_.FindDocumentItem(&plain)->text(0), QStringLiteral("x.pw7"));
  // Closing removes the item and the document's record; the last close leaves the root alone.
  const int32_t reportId = DocumentId(&report);
  Event(kDNDocClosed, &report);
  EXPECT_EQ(tree_.FindDocumentItem(&report), nullptr);
  int32_t asked = reportId;
  EXPECT_EQ(GetNavItemData(&asked), nullptr);
  for (CDocument* doc : {static_cast<CDocument*>(&lower), static_cast<CDocument*>(&nested),
                         static_cast<CDocument*>(&plain)})
    Event(kDNDocClosed, doc);
  // The root stays with no children and changes its text, so an empty tree still shows one line.
  EXPECT_EQ(tree_.GetTree()->topLevelItemCount(), 1);
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(root->text(0), QStringLiteral("開いている文書はありません"));
}

// A new document is labelled from its title, an opened or saved one from the event's text, and a
// close gives an empty label. Both slash kinds separate, and the ending .pw5 is dropped in any
// letter case while .pw6 and .pw7 stay. So a document titled "Old" saved as "docs/x.pw7" becomes
// "x.pw7".
TEST(DNDocumentLabels, LabelsKeepWhatFollowsTheLastSeparatorAndLoseAPW5) {
  const struct {
    const char16_t* title;
    int event;
    const char16_t* text;
    const char16_t* label;
  } cases[] = {
      {u"Report.PW5", kDNDocNew, u"", u"Report"},   {u"Report.Pw5", kDNDocNew, u"", u"Report"},
      {u"a\\b\\c.pw7", kDNDocNew, u"", u"c.pw7"},   {u"a/b/c.pw6", kDNDocNew, u"", u"c.pw6"},
      {u"plain.pw7", kDNDocNew, u"", u"plain.pw7"}, {u"", kDNDocOpened, u"/x/y/open.PW5", u"open"},
      {u"", kDNDocClosed, u"/x/y/z.pw7", u""},      {u"Old", kDNDocSaved, u"docs/x.pw7", u"x.pw7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
    FakeDoc doc(QString::fromUtf16(c.title));
    // Built by hand with just its document set, since the label needs neither a stored record nor
    // a tree item.
    DNItemDataStruct record;
    record.document = &doc;
    EXPECT_EQ(DNDocumentLabel(&record, c.event, QString::fromUtf16(c.text)), QString::fromUtf16(c.label));
  }
}

// A collapsed item held under the cursor for 1.5 s opens; the first visible item scrolls the tree
// up, and an item whose next one is cut off scrolls it down, every 50 ms while the button is held.
TEST_F(DNTreeBaseTest, ADragOpensACollapsedItemAndScrollsAtBothEnds) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  QTreeWidgetItem* dragged = Add(QStringLiteral("dragged"), docItem);
  QTreeWidgetItem* folder = Add(QStringLiteral("folder"), docItem);
  Add(QStringLiteral("inside"), folder);
  // Thirty items don't fit in a host 200 pixels high, which gives the scroll bar the range that
  // the second half depends on.
  for (int i = 0; i < 30; ++i) Add(QStringLiteral("slide %1").arg(i), docItem);
  docItem->setExpanded(true);
  folder->setExpanded(false);
  StartDrag(dragged);
  ASSERT_TRUE(tree_.IsDragging());
  EXPECT_EQ(tree_.GetDragItem(), dragged);
  // Started before the pointer reaches the folder, so the measured time can't be shorter than the
  // hold. The check of 1400 leaves 100 ms of slack below the 1.5 s for coarse timers.
  QElapsedTimer clock;
  clock.start();
  QTest::mouseMove(Viewport(), At(folder));
  EXPECT_EQ(tree_.GetExpandItem(), folder);
  EXPECT_EQ(tree_.GetDropItem(), folder);
  EXPECT_EQ(tree_.GetTree()->DropHighlight(), folder);
  QTRY_VERIFY_WITH_TIMEOUT(folder->isExpanded(), 10000);
  EXPECT_GE(clock.elapsed(), 1400);
  // Once the folder has opened, the pending item is cleared, so the hold does not apply to it
  // again.
  EXPECT_EQ(tree_.GetExpandItem(), nullptr);

  // Scrolled down, the first visible item takes the tree back up while the button is held.
  QScrollBar* bar = tree_.GetTree()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // Children 0 and 1 are "dragged" and "folder", so child 25 is "slide 23". That lies far enough
  // down to leave room for scrolling up.
  tree_.GetTree()->scrollToItem(docItem->child(25), QAbstractItemView::PositionAtTop);
  const int down = bar->value();
  ASSERT_GT(down, 0);
  QTreeWidgetItem* first = tree_.GetTree()->itemAt(QPoint(1, 1));
  ASSERT_NE(first, nullptr);
  // The mouse kept moving at a person's pace until the tree scrolled, or the deadline.
  int step = 0;
  for (QDeadlineTimer until(pwtest::kLiveDeadlineMs); !until.hasExpired() && bar->value() >= down - 2; ++step) {
    QTest::mouseMove(Viewport(), QPoint(20, 2 + step % 2));
    // Runs the event loop for a little longer than one 50 ms turn, which gives the tree's timer a
    // chance to fire between two moves.
    QTest::qWait(60);
  }
  EXPECT_LT(bar->value(), down - 2);
  // An item whose next item is cut off at the bottom takes the tree down.
  tree_.GetTree()->scrollToItem(tree_.GetRoot(), QAbstractItemView::PositionAtTop);
  ASSERT_EQ(bar->value(), 0);
  // With a viewport 198 high and a bar hint of 16 this is 178, and the moves below alternate
  // between 178 and 177. The bottom row there must have a next item that is cut off.
  const int bottom = Viewport()->height() - tree_.GetTree()->horizontalScrollBar()->sizeHint().height() - 4;
  for (QDeadlineTimer until(pwtest::kLiveDeadlineMs); !until.hasExpired() && bar->value() == 0; ++step) {
    QTest::mouseMove(Viewport(), QPoint(20, bottom - step % 2));
    QTest::qWait(60);
  }
  EXPECT_GT(bar->value(), 0);
  // The release lands at the top edge while the bar is above 0. That is where a timer still
  // running could scroll up, so the check that follows would notice it.
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(20, 2));
  EXPECT_FALSE(tree_.IsDragging());
  // After the release the timers change nothing.
  const int kept = bar->value();
  // A negative check after the release (the sync point): two of the timers' turns change nothing.
  QTest::qWait(120);
  EXPECT_EQ(bar->value(), kept);
}

// Onto itself or a descendant the no-entry cursor shows and a release drops nothing; onto another
// item the tree's drop code decides.
TEST_F(DNTreeBaseTest, ADropOnADescendantIsRefused) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  QTreeWidgetItem* parent = Add(QStringLiteral("parent"), docItem);
  QTreeWidgetItem* child = Add(QStringLiteral("child"), parent);
  QTreeWidgetItem* other = Add(QStringLiteral("other"), docItem);
  docItem->setExpanded(true);
  parent->setExpanded(true);
  // The first two rows use a code that would allow a drop and are refused for the ancestry alone.
  // The last two share one target and differ in the code, so there the tree's answer decides.
  const struct {
    QTreeWidgetItem* target;
    int code;
    Qt::CursorShape cursor;
    bool dropped;
  } cases[] = {{child, 1, Qt::ForbiddenCursor, false},
               {parent, 1, Qt::ForbiddenCursor, false},
               {other, 0, Qt::ForbiddenCursor, false},
               {other, 2, Qt::ArrowCursor, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target->text(0).toStdString() + std::to_string(c.code));
    tree_.itemDrops.clear();
    // Set before the drag starts, because the tree may ask for the drop effect during the moves
    // and not just at the release.
    tree_.dropCode = c.code;
    StartDrag(parent);
    ASSERT_TRUE(tree_.IsDragging());
    QTest::mouseMove(Viewport(), At(c.target));
    EXPECT_EQ(Viewport()->cursor().shape(), c.cursor);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(c.target));
    EXPECT_FALSE(tree_.IsDragging());
    EXPECT_EQ(tree_.itemDrops.size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_EQ(tree_.itemDrops[0].first, DNTreeBase::ItemId(parent));
      EXPECT_EQ(tree_.itemDrops[0].second, DNTreeBase::ItemId(other));
      // A completed drop moves the selection from the dragged item to the target.
      EXPECT_EQ(tree_.GetSelectedItem(), other);
    }
  }
  // A document item (not draggable) starts no drag.
  StartDrag(docItem);
  EXPECT_FALSE(tree_.IsDragging());
  // No drag began, but the press still needs its release or the button would stay down.
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(docItem));
}

// Released over another window, only backgrounds and layouts are dropped on it.
TEST_F(DNTreeBaseTest, OnlyBackgroundsAndLayoutsDropOnOtherWindows) {
  QWidget target;
  // The host spans x 100 to 340, so a window at 500 doesn't overlap it and the point used below
  // belongs to this window alone.
  target.setGeometry(500, 100, 200, 200);
  target.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  // The tree reports drops by window handle, so this plain widget needs one before it can be
  // recognised as a target.
  const HWND window = pwmessages::ControlWindow(&target, QStringLiteral("DropTarget"));
  ASSERT_NE(window, HWND(0));
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  docItem->setExpanded(true);
  const struct {
    int kind;
    bool dropped;
  } cases[] = {{kNavItemCommonBackground, true}, {kNavItemBackground, true}, {kNavItemLayout, true},
               {kNavItemBlankLayout, true},      {kNavItemBlankBackground, true}, {kNavItemCanvas, false},
               {kNavItemChart, false}};
  // Moves are given in the viewport's coordinates even when they leave it. With the viewport's
  // origin at (100, 100) the target's centre (600, 200) becomes (500, 100), well outside the tree.
  const QPoint over = Viewport()->mapFromGlobal(target.mapToGlobal(QPoint(100, 100)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tree_.windowDrops.clear();
    QTreeWidgetItem* item = Add(QStringLiteral("kind %1").arg(c.kind), docItem, FALSE, c.kind);
    StartDrag(item);
    ASSERT_TRUE(tree_.IsDragging());
    QTest::mouseMove(Viewport(), over);
    // Not a drawing window: no entry.
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, over);
    ASSERT_EQ(tree_.windowDrops.size(), c.dropped ? 1u : 0u);
    if (c.dropped) { EXPECT_EQ(tree_.windowDrops[0], std::make_pair(DNTreeBase::ItemId(item), window)); }
    // A release outside the tree must not count as a drop on one of its items as well.
    EXPECT_TRUE(tree_.itemDrops.empty());
  }
}

// Control+C, +Insert, +V, +X and Shift+Insert send the edit commands to the tree, which hands
// them the selection; while a label is edited they go to the editor instead.
TEST_F(DNTreeBaseTest, EditKeysSendTheirCommandsExceptWhileALabelIsEdited) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* item = Add(QStringLiteral("slide"), tree_.FindDocumentItem(&doc), TRUE);
  tree_.GetTree()->setCurrentItem(item);
  tree_.GetTree()->setFocus();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    UINT command;
  } cases[] = {{Qt::Key_C, Qt::ControlModifier, kCopy},
               {Qt::Key_Insert, Qt::ControlModifier, kCopy},
               {Qt::Key_V, Qt::ControlModifier, kPaste},
               {Qt::Key_X, Qt::ControlModifier, kCut},
               {Qt::Key_Insert, Qt::ShiftModifier, kPaste}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    tree_.commands.clear();
    QTest::keyClick(tree_.GetTree(), c.key, c.mods);
    // Exactly one command for a key click, so neither the release nor a second route may send it
    // again.
    ASSERT_EQ(tree_.commands.size(), 1u);
    EXPECT_EQ(tree_.commands[0].command, c.command);
    EXPECT_EQ(tree_.commands[0].id, DNTreeBase::ItemId(item));
  }
  tree_.commands.clear();
  QTest::keyClick(tree_.GetTree(), Qt::Key_F2);
  ASSERT_TRUE(tree_.GetTree()->IsEditingLabel());
  auto* editor = qobject_cast<QLineEdit*>(tree_.GetTree()->LabelEditor());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  // Sent to the tree itself as well as to the editor: while a label is edited, neither route may
  // produce a command.
  QTest::keyClick(tree_.GetTree(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(tree_.commands.empty());
  // Escape ends the edit without asking RenameItem, so the label stays and nothing is recorded.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(tree_.GetTree()->IsEditingLabel());
  EXPECT_TRUE(tree_.renames.empty());
  EXPECT_EQ(item->text(0), QStringLiteral("slide"));
}

TEST_F(DNTreeBaseTest, ALabelEditEndsInTheTreesRename) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* item = Add(QStringLiteral("slide"), tree_.FindDocumentItem(&doc), TRUE);
  // The refusal has to run first. It expects the label "slide" to survive, which holds only until
  // the accepted pass has changed it to "renamed".
  for (BOOL accept : {FALSE, TRUE}) {
    SCOPED_TRACE(accept);
    tree_.acceptRename = accept;
    tree_.renames.clear();
    tree_.GetTree()->setCurrentItem(item);
    tree_.GetTree()->setFocus();
    QTest::keyClick(tree_.GetTree(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(tree_.GetTree()->LabelEditor());
    ASSERT_NE(editor, nullptr);
    // Typing then replaces the old label instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once its key has been delivered.
    QTRY_VERIFY_WITH_TIMEOUT(!tree_.GetTree()->IsEditingLabel(), 5000);
    ASSERT_EQ(tree_.renames, std::vector<QString>{QStringLiteral("renamed")});
    EXPECT_EQ(item->text(0), accept ? QStringLiteral("renamed") : QStringLiteral("slide"));
  }
}

TEST_F(DNTreeBaseTest, DeleteAsksTheTreeAndF2EditsOnlyEditableItems) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  QTreeWidgetItem* fixed = Add(QStringLiteral("fixed"), docItem, FALSE);
  Add(QStringLiteral("below"), fixed);
  // Both ids are read while the items exist; the deletion below frees the items, and their
  // pointers can't be used after it.
  const int32_t fixedId = DNTreeBase::ItemId(fixed);
  const int32_t belowId = DNTreeBase::ItemId(fixed->child(0));
  tree_.GetTree()->setCurrentItem(fixed);
  tree_.GetTree()->setFocus();
  QTest::keyClick(tree_.GetTree(), Qt::Key_F2);
  EXPECT_FALSE(tree_.GetTree()->IsEditingLabel());
  tree_.deletable = FALSE;
  QTest::keyClick(tree_.GetTree(), Qt::Key_Delete);
  // A null start searches from the top of the tree, and finding the same item shows that the
  // refused key removed nothing.
  EXPECT_EQ(tree_.FindItemByData(nullptr, fixedId), fixed);
  // Allowed, the item goes with what is below it, and so do their records.
  tree_.deletable = TRUE;
  QTest::keyClick(tree_.GetTree(), Qt::Key_Delete);
  EXPECT_EQ(tree_.FindItemByData(nullptr, fixedId), nullptr);
  int32_t a = fixedId, b = belowId;
  EXPECT_EQ(GetNavItemData(&a), nullptr);
  EXPECT_EQ(GetNavItemData(&b), nullptr);
  EXPECT_EQ(docItem->childCount(), 0);
}

// The context menu (menu 241): Shift+F10 and a right press open it; Rename is greyed for an item
// that cannot be edited; a chosen entry is the tree's command.
TEST_F(DNTreeBaseTest, TheContextMenuGreysRenameAndSendsItsCommands) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  QTreeWidgetItem* fixed = Add(QStringLiteral("fixed"), docItem, FALSE);
  QTreeWidgetItem* named = Add(QStringLiteral("named"), docItem, TRUE);
  docItem->setExpanded(true);
  struct Seen {
    QStringList texts;
    // Starts as true so that the check for a greyed entry fails if the menu was never read.
    bool renameEnabled = true;
    QPoint at;
  };
  // The menu runs its own loop: a watchdog reads it, then picks an entry or closes it.
  auto watch = [this](Seen* seen, UINT choose) {
    // Parented, so that a menu that never comes leaves nothing behind.
    auto* timer = new QTimer(tree_.GetTree());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, choose] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // No menu yet, so the timer keeps polling every 20 ms.
      if (!menu) return;
      // Stopped before the menu is touched, so that events handled while it closes can't start a
      // second reading.
      timer->stop();
      timer->deleteLater();
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        seen->texts << a->text();
        if (a->data().toUInt() == kCmdRenameNavItem) seen->renameEnabled = a->isEnabled();
      }
      seen->at = menu->pos();
      for (QAction* a : menu->actions()) {
        // Actions without data convert to 0, so choose must be tested first or the value 0 would
        // match one of them.
        if (choose && a->data().toUInt() == choose) {
          // Making the entry active and pressing Return takes the path a user takes, so the
          // command travels through the menu and not straight to the hook.
          menu->setActiveAction(a);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      }
      menu->close();
    });
    timer->start(20);
  };
  tree_.GetTree()->setCurrentItem(fixed);
  tree_.GetTree()->setFocus();
  Seen first;
  watch(&first, 0);
  QTest::keyClick(tree_.GetTree(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(first.texts, (QStringList{QStringLiteral("切り取り(&T)\tCtrl+X"), QStringLiteral("コピー(&C)\tCtrl+C"),
                                      QStringLiteral("貼り付け(&P)\tCtrl+V"), QStringLiteral("名前の変更")}));
  // The menu has closed by the time keyClick returns, so what it held can be read here without
  // waiting.
  EXPECT_FALSE(first.renameEnabled);
  // A right press selects the item under it and opens the menu there; Copy goes to the tree.
  Seen second;
  tree_.commands.clear();
  watch(&second, kCopy);
  QTest::mousePress(Viewport(), Qt::RightButton, {}, At(named));
  QTest::mouseRelease(Viewport(), Qt::RightButton, {}, At(named));
  EXPECT_TRUE(second.renameEnabled);
  EXPECT_EQ(tree_.GetSelectedItem(), named);
  ASSERT_EQ(tree_.commands.size(), 1u);
  EXPECT_EQ(tree_.commands[0].command, kCopy);
  EXPECT_EQ(tree_.commands[0].id, DNTreeBase::ItemId(named));
  // Without a selection Shift+F10 puts the menu at the tree's corner moved by 5.
  tree_.GetTree()->clearSelection();
  // Qt keeps the current item apart from the selection, so both are cleared to leave the menu no
  // item to open beside.
  tree_.GetTree()->setCurrentItem(nullptr);
  Seen third;
  watch(&third, 0);
  QTest::keyClick(tree_.GetTree(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_FALSE(third.texts.isEmpty());
  EXPECT_EQ(third.at, tree_.GetTree()->mapToGlobal(QPoint(5, 5)));
}

TEST_F(DNTreeBaseTest, DoubleClickOpensAndTipsComeFromTheTree) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  QTreeWidgetItem* folder = Add(QStringLiteral("folder"), docItem);
  Add(QStringLiteral("inside"), folder);
  docItem->setExpanded(true);
  tree_.GetTree()->setCurrentItem(folder);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, At(folder));
  EXPECT_TRUE(folder->isExpanded());
  // One entry, although a double click sends several mouse events: the item must be opened once.
  // The expansion checked above happens as well, even though OpenItem returns TRUE.
  EXPECT_EQ(tree_.opened, std::vector<int32_t>{DNTreeBase::ItemId(folder)});
  tree_.tip = QStringLiteral("a tip");
  EXPECT_EQ(tree_.InfoTipOf(folder), QStringLiteral("a tip"));
  // The control asks for it when the pointer rests on the item.
  QHelpEvent help(QEvent::ToolTip, At(folder), Viewport()->mapToGlobal(At(folder)));
  QApplication::sendEvent(Viewport(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("a tip"));
  // The tip is shared by the whole application, so it is hidden before it can reach another test.
  QToolTip::hideText();
  EXPECT_TRUE(tree_.InfoTipOf(tree_.GetRoot()).isEmpty());  // the root has no record
}

TEST_F(DNTreeBaseTest, LookupsWalkTheTreeAndPruningDropsWhatNoTreeShows) {
  FakeDoc doc(QStringLiteral("Doc"));
  Event(kDNDocNew, &doc);
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&doc);
  QTreeWidgetItem* a = Add(QStringLiteral("a"), docItem);
  QTreeWidgetItem* b = Add(QStringLiteral("b"), a);
  QTreeWidgetItem* c = Add(QStringLiteral("c"), docItem);
  EXPECT_EQ(tree_.FindItemByData(nullptr, DNTreeBase::ItemId(c)), c);
  EXPECT_EQ(tree_.FindItemByData(a, DNTreeBase::ItemId(b)), b);
  // The root answers to id 0, the id of an item without a record.
  EXPECT_EQ(tree_.FindItemByData(nullptr, 0), tree_.GetRoot());
  // The search reaches all levels: b is found from the root through "Doc" and a. The match is
  // exact in letter case, and an empty text finds nothing.
  EXPECT_EQ(tree_.FindChildByText(QStringLiteral("b"), tree_.GetRoot()), b);
  EXPECT_EQ(tree_.FindChildByText(QStringLiteral("B"), tree_.GetRoot()), nullptr);
  EXPECT_EQ(tree_.FindChildByText(QString(), tree_.GetRoot()), nullptr);
  // Records of neither tree go.
  int32_t loose = 0;
  // A new record with no tree item, which is what pruning has to recognise.
  GetNavItemData(&loose);
  RecordingTree other;
  ASSERT_TRUE(other.Create(host_.get(), 2));
  // Counts the records of the document, a, b, c and the loose one, so 5 should become 4. The
  // second tree shows nothing and protects none of them.
  const int before = NavItemCount();
  PruneNavItems(&tree_, &other);
  EXPECT_EQ(NavItemCount(), before - 1);
  int32_t asked = loose;
  EXPECT_EQ(GetNavItemData(&asked), nullptr);
  EXPECT_NE(tree_.FindItemByData(nullptr, DNTreeBase::ItemId(b)), nullptr);
  // Without unregistering, a removed subtree keeps its records.
  const int32_t bId = DNTreeBase::ItemId(b);
  tree_.RemoveSubtree(a, FALSE);
  asked = bId;
  ASSERT_NE(GetNavItemData(&asked), nullptr);
  EXPECT_FALSE(tree_.IsItemDraggable(b));
  other.DestroyWindow();
}

// The data sheet of a record renames through its grid; another tab of the same name (letter
// case aside) refuses it with string 4500.
TEST_F(DNTreeBaseTest, DataSheetsRenameThroughTheGridOfTheirFrame) {
  // Static so that the lookup function below can reach it without a capture. It outlives the test,
  // so the next line resets it before use.
  static pwfake::FakeSheetTabs grid;
  grid = pwfake::FakeSheetTabs();
  grid.tabs = {{4, QStringLiteral("Data 1")}, {7, QStringLiteral("Data 2")}};
  // The lookup is shared state outside the tree, so the earlier one is kept and put back at the
  // end.
  const DNGridLookup old = SetNavigatorGridLookup([](CWnd*) -> DNSheetGrid* { return &grid; });
  FakeDoc doc(QStringLiteral("Doc"));
  pwfake::FakeCanvasView view({QStringLiteral("キャンバス 1")});
  doc.AddView(&view);
  // The last argument is the sheet's number and not its place among the tabs: 7 names the second
  // tab, "Data 2", at index 1.
  const int32_t id = GetNavItemId(kNavItemDataSheet, &doc, &view, nullptr, nullptr, 7);
  int32_t asked = id;
  QString name;
  EXPECT_TRUE(tree_.GetSheetName(GetNavItemData(&asked), &name));
  EXPECT_EQ(name, QStringLiteral("Data 2"));
  {
    // While it lives, the sink collects message boxes for the checks. Its scope ends before the
    // rename that should succeed without a box.
    pwui::RecordingSink sink;
    EXPECT_FALSE(tree_.RenameDataSheet(id, QStringLiteral("data 1"), TRUE));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, QStringLiteral("同じ名前のデータシートが既に存在します。"));
    EXPECT_EQ(grid.tabs[1].name, QStringLiteral("Data 2"));
    // A refused rename must not mark the document as changed. This has to be checked before the
    // successful rename below, which does mark it.
    EXPECT_FALSE(doc.IsModified());
  }
  EXPECT_TRUE(tree_.RenameDataSheet(id, QStringLiteral("Results"), FALSE));
  EXPECT_EQ(grid.tabs[1].name, QStringLiteral("Results"));
  // Holds one value, the FALSE of the accepted rename, so the refused call with TRUE never got as
  // far as the grid.
  EXPECT_EQ(grid.tellAfter, std::vector<int>{FALSE});
  EXPECT_TRUE(doc.IsModified());
  // No grid, no rename.
  SetNavigatorGridLookup(nullptr);
  EXPECT_FALSE(tree_.RenameDataSheet(id, QStringLiteral("Other"), TRUE));
  SetNavigatorGridLookup(old);
  // The view is declared after the document and so is destroyed first; removing it keeps the
  // document from holding a pointer to a dead view.
  doc.RemoveView(&view);
}

// A chart is shown by finding its canvas by name in the view, selecting it there with the
// chart, and highlighting its data sheet's tab.
TEST_F(DNTreeBaseTest, ShowingAChartSelectsItsCanvasAndItsSheet) {
  static pwfake::FakeSheetTabs grid;
  grid = pwfake::FakeSheetTabs();
  grid.tabs = {{3, QStringLiteral("Data 1")}, {5, QStringLiteral("Data 2")}};
  const DNGridLookup old = SetNavigatorGridLookup([](CWnd*) -> DNSheetGrid* { return &grid; });
  FakeDoc doc(QStringLiteral("Doc"));
  pwfake::FakeCanvasView view({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  tagPWCanvasBag bag;
  bag.name = QStringLiteral("two");
  // The braces zero the fields that are not set below, so the record made from these bytes has no
  // random content.
  ChartEventRecord change{};
  change.code = 1;
  change.chartRef = 6;
  change.canvasId = 11;
  change.sheetNumber = 5;
  const int32_t id = GetNavItemId(kNavItemChart, &doc, &view, &bag, reinterpret_cast<const uint8_t*>(&change), 0);
  int32_t asked = id;
  tree_.ShowChartData(GetNavItemData(&asked), TRUE);
  // "two" is at index 1 of the view's names, so the canvas is chosen by its place there. The chart
  // is then selected by its chartRef 6 and canvasId 11.
  EXPECT_EQ(view.selectedCanvases, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(view.selectedObjects, (std::vector<std::pair<int, int>>{{6, 11}}));
  // Sheet number 5 is translated to its tab index, 1, before the highlight.
  EXPECT_EQ(grid.highlights, (std::vector<std::pair<int, int>>{{1, TRUE}}));
  // A canvas the view does not name shows nothing.
  bag.name = QStringLiteral("Two");
  tree_.ShowChartData(GetNavItemData(&asked), TRUE);
  EXPECT_EQ(view.selectedCanvases.size(), 1u);
  SetNavigatorGridLookup(old);
}

// Copying an unsaved document offers a copy saved in a folder of the clipboard data's own; the
// document keeps its title and its unsaved state, and the folder goes with the clipboard's data.
TEST(NavigatorClipboard, AnUnsavedDocumentGoesOnTheClipboardAsAPrivateCopy) {
  RemoveAllNavItems();
  CMultiDocTemplate docTemplate(0, nullptr, QStringLiteral("\nDoc\nPlotwell\nPlotwell 7 (*.pw7)\n.pw7\nPW7.Document\nPlotwell 7"));
  // A "/" in the title would leave the folder.
  FakeDoc doc(QStringLiteral("../Draft"));
  // Set so that the later check means something: FakeDoc clears the flag when it saves, and the
  // copy must still leave the document marked as changed.
  doc.SetModifiedFlag(TRUE);
  docTemplate.AddDocument(&doc);
  const int32_t id = DocumentId(&doc);
  int32_t asked = id;
  EXPECT_TRUE(CMyOleDataSource::CopyDocumentFile(GetNavItemData(&asked)));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasUrls());
  const QList<QUrl> urls = data->urls();
  ASSERT_EQ(urls.size(), 1);
  const QString path = urls[0].toLocalFile();
  const QFileInfo file(path);
  EXPECT_TRUE(file.exists());
  // The slash is dropped and the dots stay, so the name can't lead out of the folder. It already
  // contains a dot, so no extension is added.
  EXPECT_EQ(file.fileName(), QStringLiteral("..Draft"));
  // The copy has a folder to itself, which can be removed with its contents without touching other
  // temporary files.
  EXPECT_NE(file.absolutePath(), QDir::tempPath());
  EXPECT_EQ(doc.GetTitle(), QStringLiteral("../Draft"));
  EXPECT_TRUE(doc.GetPathName().isEmpty());
  EXPECT_TRUE(doc.IsModified());
  // Asked again, the same copy answers.
  EXPECT_EQ(data->urls()[0].toLocalFile(), path);
  EXPECT_EQ(doc.savedTo.size(), 1u);
  // Clearing destroys the clipboard's data object, so data must not be used after this; path is a
  // copy and stays valid.
  QGuiApplication::clipboard()->clear();
  // Asks the disk again through the static function, because the QFileInfo object above may answer
  // from what it cached while the file existed.
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(file.absolutePath()));
  // The document lives on the stack, so the template must let go of it before the test ends.
  docTemplate.RemoveDocument(&doc);
  RemoveAllNavItems();
}

TEST(NavigatorClipboard, ASavedDocumentOffersItsOwnFileAndAFailedSaveOffersNone) {
  QTemporaryDir dir;
  const QString own = dir.filePath(QStringLiteral("own.pw7"));
  FakeDoc saved(QStringLiteral("own"), own);
  CMyOleDataSource source(&saved);
  // A document with a path and no unsaved changes is offered as its own file, and nothing is
  // written.
  EXPECT_EQ(source.OnRenderGlobalData(), own);
  EXPECT_TRUE(saved.savedTo.isEmpty());
  FakeDoc failing(QStringLiteral("draft"));
  failing.failSave = true;
  failing.SetModifiedFlag(TRUE);
  CMyOleDataSource refused(&failing);
  EXPECT_TRUE(refused.OnRenderGlobalData().isEmpty());
  // Either answer will do: no URLs announced at all, or an empty list. What must not appear is a
  // path to a file that was never written.
  EXPECT_FALSE(refused.hasUrls() && !refused.urls().isEmpty());
  EXPECT_TRUE(failing.IsModified());
  // Slashes and NUL characters are removed first, then the extension is added unless a dot
  // remains: "a/b" gives "ab.pw7", "a.b" stays, and "/" leaves the extension alone.
  EXPECT_EQ(DocumentCopyName(QStringLiteral("a/b"), QStringLiteral(".pw7")), QStringLiteral("ab.pw7"));
  EXPECT_EQ(DocumentCopyName(QStringLiteral("a.b"), QStringLiteral(".pw7")), QStringLiteral("a.b"));
  EXPECT_EQ(DocumentCopyName(QStringLiteral("/"), QStringLiteral(".pw7")), QStringLiteral(".pw7"));
  // The length 3 is given because reading would otherwise stop at the NUL and the "b" would never
  // reach the function.
  EXPECT_EQ(DocumentCopyName(QString::fromUtf16(u"a\0b", 3), QStringLiteral(".pw7")), QStringLiteral("ab.pw7"));
}

// A person's look at the tree: with PW_NAVTREE_SHOT set, the tree with its root, documents and
// icons is saved there as a PNG.
TEST_F(DNTreeBaseTest, TheTreeShowsItsRootDocumentsAndIcons) {
  FakeDoc a(QStringLiteral("Report.PW5")), b(QStringLiteral("Sales.pw7"));
  Event(kDNDocNew, &a);
  Event(kDNDocOpened, &b, QStringLiteral("/data/Sales.pw7"));
  QTreeWidgetItem* docItem = tree_.FindDocumentItem(&b);
  for (int image : {2, 3, 12}) {
    // These items get no record; they serve to show that the image numbers lead to real icons.
    QTreeWidgetItem* item = tree_.InsertNavItem(QStringLiteral("item %1").arg(image), image, image, docItem, FALSE, FALSE);
    EXPECT_FALSE(item->icon(0).isNull());
  }
  docItem->setExpanded(true);
  EXPECT_EQ(tree_.GetImageList().GetImageCount(), kDNImageCount);
  const QImage picture = tree_.GetTree()->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  // With the variable unset or empty nothing is saved, and the test still checks that the tree
  // could be drawn.
  if (const QByteArray shot = qgetenv("PW_NAVTREE_SHOT"); !shot.isEmpty()) picture.save(QString::fromLocal8Bit(shot));
}

// Other code finds a registered format by its name, so a changed spelling would stop data from
// being recognised; the names are compared exactly.
TEST_F(DNTreeBaseTest, TheTreesFormatsAreRegisteredByName) {
  const DNClipboardFormats& f = DNTreeBase::ClipboardFormats();
  const struct {
    UINT format;
    const char* name;
  } cases[] = {{f.gridCells, "Plotwell Grid Cell Format"}, {f.library, "CF_PW60Library"},
               {f.drawing, "CF_PW60Drawing"},             {f.linkSource, "Link Source"},
               {f.biff5, "Biff5"},                        {f.colorsCustom, "CF_PW60ColorsCustom"},
               {f.colorsScheme, "CF_PW60ColorsScheme"},   {f.chartNotes, "CF_PW60ChartNotesFormat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.format, 0u);
    EXPECT_EQ(pwclipboard::ClipboardFormatName(c.format), QString::fromLatin1(c.name));
  }
}

// The tree's widget deleted with its parent first: its document's record forgets the item.
TEST(DNTreeBaseLife, AParentDeletedFirstLeavesNoItemInTheRecords) {
  RemoveAllNavItems();
  auto host = std::make_unique<QWidget>();
  RecordingTree tree;
  ASSERT_TRUE(tree.Create(host.get(), 1));
  FakeDoc doc(QStringLiteral("Doc"));
  // The event kind is left at its default, and the check below confirms that this still lists the
  // document.
  DNDocumentEvent e;
  e.document = &doc;
  const int32_t id = DocumentId(&doc);
  pwmessages::SendMessage(tree.m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(id), reinterpret_cast<LPARAM>(&e));
  int32_t asked = id;
  ASSERT_NE(GetNavItemData(&asked)->treeItem, nullptr);
  // Deletes the tree's widget as a child of the host, without a call to DestroyWindow, while the
  // tree object itself lives on.
  host.reset();
  EXPECT_EQ(tree.GetTree(), nullptr);
  EXPECT_EQ(tree.m_hWnd, HWND(0));
  // The record outlives the widget, so its pointer must be null and not left aimed at a deleted
  // item.
  EXPECT_EQ(GetNavItemData(&asked)->treeItem, nullptr);
  EXPECT_EQ(tree.GetRoot(), nullptr);
  RemoveAllNavItems();
}

}  // namespace
