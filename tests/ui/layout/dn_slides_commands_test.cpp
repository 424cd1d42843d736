// The slides tree's drop rules, its clipboard records and its chart comment commands over a
// chart whose comment a small stand-in keeps.
#include "ui/layout/dn_slides.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>
#include <map>

#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"

namespace {

// Checks a slides tree at three levels: drop effects worked out from bare records, clipboard
// records packed and unpacked as bytes, and commands sent to a live tree window. A command goes
// through SendMessage to the tree, which reads and writes comments through the installed function
// table, while the sink supplies queued answers and keeps the boxes and sounds. The comment map,
// the item records and the clipboard are shared by the whole process, so the fixture resets them.
constexpr UINT kCmdCut = 57635, kCmdPaste = 57637, kCmdClear = 57632;

TEST(DNSlidesDrop, TheCursorFollowsTheTableAndTheStyleSetRules) {
  CPWDoc one, two;
  // Only the kind and the document are filled in, so each expected effect rests on the pair of
  // kinds and on whether the two documents are the same.
  auto make = [](int kind, CDocument* doc) {
    DNItemDataStruct r;
    r.kind = uint8_t(kind);
    r.document = doc;
    return r;
  };
  // The dragged record always lies in document one; otherDocument moves the target to two. A
  // layout dropped on a slide thus gives 1 within one document and 0 across two.
  const struct {
    int dragged;
    bool otherDocument;
    int target;
    int effect;
  } cases[] = {
      {kNavItemCanvas, false, kNavItemDocument, 1},          {kNavItemCanvas, true, kNavItemDocument, 1},
      // A slide onto a slide of its own document would paste over it: refused; another's takes it.
      {kNavItemCanvas, false, kNavItemCanvas, 0},            {kNavItemCanvas, true, kNavItemCanvas, 1},
      {kNavItemCanvas, false, kNavItemChart, 0},
      {kNavItemChart, false, kNavItemCanvas, 1},             {kNavItemChart, false, kNavItemChart, 1},
      {kNavItemChart, false, kNavItemDocument, 0},           {kNavItemColourPalette, false, kNavItemUserColours, 0},
      {kNavItemUserColours, true, kNavItemBasicColours, 1}, {kNavItemDataSheet, false, kNavItemDocument, 0},
      {kNavItemLayout, false, kNavItemCanvas, 1},            {kNavItemLayout, true, kNavItemCanvas, 0},
      {kNavItemBlankLayout, false, kNavItemCanvas, 1},       {kNavItemLayout, false, kNavItemLayout, 0},
      {kNavItemBackground, false, kNavItemCanvas, 1},        {kNavItemBackground, true, kNavItemCanvas, 1},
      {kNavItemBackground, false, kNavItemCommonBackground, 1}, {kNavItemBackground, false, kNavItemBackground, 1},
      {kNavItemBlankBackground, false, kNavItemLayout, 1},   {kNavItemBackground, true, kNavItemStyleSet, 1},
      {kNavItemBackground, false, kNavItemStyleSet, 0},      {kNavItemBackground, false, kNavItemDocument, 0},
      {kNavItemCommonBackground, false, kNavItemCanvas, 1},  {kNavItemCommonBackground, false, kNavItemBackground, 1},
      {kNavItemCommonBackground, true, kNavItemCanvas, 0},   {kNavItemCommonBackground, false, kNavItemLayout, 0},
      {kNavItemStyleSet, true, kNavItemDocument, 1},         {kNavItemStyleSet, false, kNavItemDocument, 0},
      {kNavItemChartComment, false, kNavItemCanvas, 1},      {kNavItemDocument, true, kNavItemDocument, 0},
  };
  // The tree is never given a window here: the drop rules need just the two records.
  DNSlides tree;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dragged << " onto " << c.target << (c.otherDocument ? " of another" : ""));
    DNItemDataStruct dragged = make(c.dragged, &one), target = make(c.target, c.otherDocument ? &two : &one);
    EXPECT_EQ(tree.GetDropEffect(&dragged, &target), c.effect);
  }
  // An item onto itself, and a missing record.
  DNItemDataStruct slide = make(kNavItemCanvas, &one);
  EXPECT_EQ(tree.GetDropEffect(&slide, &slide), 0);
  // A null target must give 0 before its kind or document is read.
  EXPECT_EQ(tree.GetDropEffect(&slide, nullptr), 0);
  // A drop the table refuses does nothing and says so.
  DNItemDataStruct chart = make(kNavItemChart, &one), document = make(kNavItemDocument, &one);
  EXPECT_EQ(tree.DropOnItem(&chart, &document), 0);
  EXPECT_EQ(DNSlides::DropTableEntry(12, 2), 0);
}

TEST(DNSlidesRecords, ColourSetAndCommentRecordsKeepTheirLengthsWithinTheBlock) {
  // The two parts have different fill bytes, so a split at the wrong offset shows up in the
  // comparison.
  const QByteArray table(1954, '\x11'), data(256, '\x22');
  QByteArray readTable, readData;
  ASSERT_TRUE(DNReadColourSetRecord(DNColourSetRecord(table, data), &readTable, &readData));
  EXPECT_EQ(readTable, table);
  EXPECT_EQ(readData, data);
  // Lengths that run past the block, from another program, are refused.
  QByteArray lying = DNColourSetRecord(table, data);
  // The leading bytes belong to a length, and FF FF there claims far more than the 2210 bytes of
  // table and data.
  lying[0] = '\xFF';
  lying[1] = '\xFF';
  EXPECT_FALSE(DNReadColourSetRecord(lying, &readTable, &readData));
  // This keeps 1954 + 8 + 100 = 2062 bytes, fewer than the 1954 + 256 = 2210 of the two parts
  // alone, so the data is cut short.
  EXPECT_FALSE(DNReadColourSetRecord(DNColourSetRecord(table, data).left(1954 + 8 + 100), &readTable, &readData));
  EXPECT_FALSE(DNReadColourSetRecord(QByteArray(3, '\0'), &readTable, &readData));

  QString text;
  ASSERT_TRUE(DNReadChartCommentRecord(DNChartCommentRecord(QStringLiteral("二行の\nコメント")), &text));
  EXPECT_EQ(text, QStringLiteral("二行の\nコメント"));
  // Two characters take 4 bytes as UTF-16, and the record adds 2 more.
  EXPECT_EQ(DNChartCommentRecord(QStringLiteral("ab")).size(), 6);
  // Five bytes end in the middle of a UTF-16 unit; the reader has to refuse the block, not return
  // a shortened text.
  EXPECT_FALSE(DNReadChartCommentRecord(DNChartCommentRecord(QStringLiteral("abc")).left(5), &text));
}

// Comments of chart ids, as the stand-in keeps them.
std::map<int16_t, QString> gComments;

// False means the chart has no entry, and then neither output is written. An entry with empty text
// still counts as a comment: it returns true with a full size of 0. The size is in bytes, so
// "first" gives 10.
bool FakeComment(CView*, int16_t chartId, int, QString* text, int* full) {
  auto it = gComments.find(chartId);
  if (it == gComments.end()) return false;
  *text = it->second;
  *full = int(it->second.size() * 2);
  return true;
}
QString FakeTitle(CView*, int16_t, int) { return QString(); }
// Setting an empty text keeps the entry in the map, so FakeComment still finds it afterwards.
bool FakeSetComment(CView*, int16_t chartId, const QString& text) {
  gComments[chartId] = text;
  return true;
}
// The navigator is handed the address of this table, so it must outlive each fixture that installs
// it.
const DNChartText kFake{&FakeComment, &FakeTitle, &FakeSetComment};

// The slides tree with its colour-set work recorded instead of done.
class RecordingSlides : public DNSlides {
 public:
  // The kind is copied instead of the pointer, so the list stays readable after the record is
  // gone.
  void PasteColourSets(DNItemDataStruct* record) override { pasted.push_back(record->kind); }
  int32_t SetColourSetAsDefault(DNItemDataStruct*, int which) override {
    defaults.push_back(which);
    return 1;
  }
  std::vector<int> pasted, defaults;
};

class DNSlidesComments : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveAllNavItems();
    gComments.clear();
    SetNavigatorChartText(&kFake);
    auto* layout = new QVBoxLayout(&host_);
    // A fatal failure in SetUp skips the test body, so no test runs without a window or a document
    // item.
    ASSERT_TRUE(tree_.Create(&host_, 195));
    layout->addWidget(tree_.GetTree());
    DNDocumentEvent e;
    e.event = kDNDocNew;
    e.document = &doc_;
    const int32_t id = GetNavItemId(kNavItemDocument, &doc_, nullptr, nullptr, nullptr, 0);
    // SendMessage returns after the notice is handled, so the local event may be passed by address
    // and the document item can be looked up right away.
    pwmessages::SendMessage(tree_.m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(id), reinterpret_cast<LPARAM>(&e));
    documentItem_ = tree_.FindDocumentItem(&doc_);
    ASSERT_NE(documentItem_, nullptr);
  }
  void TearDown() override {
    // The window goes before the records, because its items carry the records' ids.
    tree_.DestroyWindow();
    RemoveAllNavItems();
    SetNavigatorChartText(nullptr);
    // The clipboard outlives the fixture; emptying it keeps one test's record from being pasted in
    // the next.
    pwclipboard::OpenClipboard(0);
    pwclipboard::EmptyClipboard();
    pwclipboard::CloseClipboard();
  }
  // A chart item of chart id 5 named "Sales" under the document item, and its comment item.
  QTreeWidgetItem* AddChart(bool withCommentItem) {
    // The record starts zeroed, so the 10 bytes of "Sales" copied without a terminator are still
    // followed by zeros.
    ChartEventRecord event{};
    event.chartId = 5;
    const QString name = QStringLiteral("Sales");
    std::memcpy(event.chartName, name.utf16(), size_t(name.size()) * 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
    chartId_ = GetNavItemId(kNavItemChart, &doc_, nullptr, nullptr, bytes, 0);
    QTreeWidgetItem* chart = tree_.InsertNavItem(name, 4, 4, documentItem_, TRUE, TRUE);
    // The item and its record are linked both ways by hand: the item holds the id, and the record
    // points back at the item. InsertNavItem is not given the id, so both steps are needed.
    chart->setData(0, Qt::UserRole, chartId_);
    Record(chartId_)->treeItem = chart;
    if (withCommentItem) {
      // The same event bytes are used with another kind, so the comment's record names the same
      // chart 5 as its parent.
      commentId_ = GetNavItemId(kNavItemChartComment, &doc_, nullptr, nullptr, bytes, 0);
      QTreeWidgetItem* comment = tree_.InsertNavItem(QStringLiteral("c"), 7, 7, chart, FALSE, FALSE);
      comment->setData(0, Qt::UserRole, commentId_);
      Record(commentId_)->treeItem = comment;
    }
    return chart;
  }
  // The lookup takes a pointer to the id and gets this function's own copy. Callers use the result
  // unchecked, so the id must have a record.
  static DNItemDataStruct* Record(int32_t id) { return GetNavItemData(&id); }
  void PutComment(const QString& text) {
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    pwclipboard::SetClipboardData(DNTreeBase::ClipboardFormats().chartNotes,
                                  pwglobalmem::GlobalFromBytes(DNChartCommentRecord(text)));
    pwclipboard::CloseClipboard();
  }
  void Command(QTreeWidgetItem* item, UINT command) {
    // The message carries just the command id, so the item it acts on has to be made current
    // first. An answer to any question must be queued before the call, since the box comes up
    // inside it.
    tree_.GetTree()->setCurrentItem(item);
    pwmessages::SendMessage(tree_.m_hWnd, WM_COMMAND, WPARAM(command), 0);
  }

  QTreeWidgetItem* ItemOfKind(int kind) {
    // Walks the whole tree, parents before children, skips items without a record and returns the
    // first match, or null.
    for (QTreeWidgetItemIterator it(tree_.GetTree()); *it; ++it)
      if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kind) return *it;
    return nullptr;
  }

  // Declared before tree_, so it is destroyed after it.
  QWidget host_;
  RecordingSlides tree_;
  CPWDoc doc_;
  QTreeWidgetItem* documentItem_ = nullptr;
  int32_t chartId_ = 0, commentId_ = 0;
  pwui::RecordingSink sink_;
};

TEST_F(DNSlidesComments, APastedCommentIsSetWithoutAQuestionOnlyWhenTheChartHasNone) {
  QTreeWidgetItem* chart = AddChart(false);
  PutComment(QStringLiteral("first"));
  Command(chart, kCmdPaste);
  EXPECT_EQ(gComments[5], QStringLiteral("first"));
  EXPECT_TRUE(sink_.boxes.empty());
  // With a comment there, the question decides: Cancel keeps it, OK replaces it.
  PutComment(QStringLiteral("second"));
  sink_.QueueAnswer(IDCANCEL);
  Command(chart, kCmdPaste);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  // FakeTitle returns nothing, so the name in the question has to come from the chart's item or
  // record.
  EXPECT_TRUE(sink_.boxes[0].text.contains(QStringLiteral("Sales")));
  EXPECT_EQ(gComments[5], QStringLiteral("first"));
  sink_.QueueAnswer(IDOK);
  // The clipboard still holds "second" after the cancelled paste, so it need not be filled again.
  Command(chart, kCmdPaste);
  EXPECT_EQ(gComments[5], QStringLiteral("second"));
}

TEST_F(DNSlidesComments, CuttingACommentKeepsItOnTheChartAndDeleteRemovesIt) {
  gComments[5] = QStringLiteral("keep me");
  QTreeWidgetItem* chart = AddChart(true);
  ASSERT_EQ(chart->childCount(), 1);
  // The cut deletes this child item, so its pointer must not be kept across the call.
  Command(chart->child(0), kCmdCut);
  EXPECT_EQ(chart->childCount(), 0);
  EXPECT_EQ(gComments[5], QStringLiteral("keep me"));
  QString copied;
  pwclipboard::ClipboardDataObject clipboard;
  clipboard.AttachClipboard();
  const HGLOBAL block = clipboard.GetGlobalData(DNTreeBase::ClipboardFormats().chartNotes);
  ASSERT_TRUE(DNReadChartCommentRecord(pwglobalmem::GlobalBytes(block), &copied));
  // The block is freed only once its text has been decoded into copied.
  pwglobalmem::GlobalFree(block);
  EXPECT_EQ(copied, QStringLiteral("keep me"));

  // Delete asks first; on OK the item goes and the chart's comment is emptied.
  chart = AddChart(true);
  sink_.QueueAnswer(IDOK);
  Command(chart->child(0), kCmdClear);
  // The boxes were not cleared after the cut, so a count of one also shows that the cut asked
  // nothing.
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(chart->childCount(), 0);
  EXPECT_EQ(gComments[5], QString());
}

TEST_F(DNSlidesComments, DeleteOnTheFixedItemsBeepsAndLeavesTheTree) {
  for (int kind : {kNavItemCommonBackground, kNavItemStyleSet, kNavItemBackgroundsFolder, kNavItemLayoutsFolder}) {
    SCOPED_TRACE(kind);
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree_.GetTree()); *it && !item; ++it)
      if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kind) item = *it;
    ASSERT_NE(item, nullptr);
    // The sink keeps its sounds across the loop, so each round compares with the count before it.
    const size_t before = sink_.sounds.size();
    const int children = documentItem_->childCount();
    EXPECT_EQ(tree_.CanDeleteItem(DNTreeBase::ItemRecord(item), item), FALSE);
    ASSERT_EQ(sink_.sounds.size(), before + 1);
    EXPECT_EQ(sink_.sounds.back().beepType, UINT(MB_ICONERROR));
    EXPECT_EQ(documentItem_->childCount(), children);
  }
}

// Each colour-set item takes only its own kind of set from the clipboard: it asks its own
// question and, on OK, pastes or sets as default the set it stands for.
TEST_F(DNSlidesComments, AColourSetItemAsksItsOwnQuestionOnlyForASetItTakes) {
  const DNClipboardFormats& f = DNTreeBase::ClipboardFormats();
  struct Case {
    int kind;
    UINT format;
    // The first two are string ids of the questions; a zero askPaste marks a set the item does not
    // take.
    int askPaste, askDefault, which;
  } const cases[] = {
      {kNavItemColourPalette, f.colorsCustom, 3902, 3905, kDNColourSetPalette},
      {kNavItemColourPalette, f.colorsScheme, 3902, 3905, kDNColourSetPalette},
      {kNavItemUserColours, f.colorsCustom, 3904, 3906, kDNColourSetUser},
      {kNavItemUserColours, f.colorsScheme, 0, 0, 0},
      {kNavItemBasicColours, f.colorsScheme, 3903, 3907, kDNColourSetBasic},
      {kNavItemBasicColours, f.colorsCustom, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.format);
    QTreeWidgetItem* item = ItemOfKind(c.kind);
    ASSERT_NE(item, nullptr);
    DNItemDataStruct* record = DNTreeBase::ItemRecord(item);
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    // One byte for each part is enough, since the overridden methods never unpack the record.
    pwclipboard::SetClipboardData(c.format, pwglobalmem::GlobalFromBytes(DNColourSetRecord("t", "d")));
    pwclipboard::CloseClipboard();
    sink_.boxes.clear();
    tree_.pasted.clear();
    tree_.defaults.clear();
    sink_.QueueAnswer(IDOK);
    tree_.OnPasteColorSet(record, item);
    // Each call gets its own OK. A refused set uses neither, but as all answers here are OK, one
    // left over cannot change a later case.
    sink_.QueueAnswer(IDOK);
    tree_.OnSetDefault(record, item);
    if (!c.askPaste) {
      EXPECT_TRUE(sink_.boxes.empty());
      EXPECT_TRUE(tree_.pasted.empty());
      EXPECT_TRUE(tree_.defaults.empty());
      continue;
    }
    ASSERT_EQ(sink_.boxes.size(), 2u);
    // A string missing from the table becomes empty in the next comparison, so an empty box would
    // otherwise match it.
    EXPECT_FALSE(sink_.boxes[0].text.isEmpty());
    EXPECT_EQ(sink_.boxes[0].text, pwresources::LoadStringResource(c.askPaste).value_or(QString()));
    EXPECT_EQ(sink_.boxes[1].text, pwresources::LoadStringResource(c.askDefault).value_or(QString()));
    EXPECT_EQ(tree_.pasted, std::vector<int>{c.kind});
    EXPECT_EQ(tree_.defaults, std::vector<int>{c.which});
  }
}

// The common background cannot be cut: it says so in the table's own words.
TEST_F(DNSlidesComments, CuttingTheCommonBackgroundSaysItIsNotImplemented) {
  QTreeWidgetItem* item = ItemOfKind(kNavItemCommonBackground);
  ASSERT_NE(item, nullptr);
  sink_.QueueAnswer(IDOK);
  tree_.OnCut(DNTreeBase::ItemRecord(item), item);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text, QStringLiteral("Not implemented"));
  // The item is looked up afresh, because the old pointer would dangle if the cut had removed it.
  EXPECT_NE(ItemOfKind(kNavItemCommonBackground), nullptr);
}

}  // namespace
