/*
 * Applies layout drawings to slides and checks what becomes of the objects on them. Tests build a
 * layout page of placeholders, fill a slide's object list by hand, run the apply code on a
 * document, a single drawing or a single object, and read the records back. Objects are addressed
 * by list index because records live in handle blocks that can move. An object matched to a
 * placeholder takes that placeholder's kind as its role; a placeholder left over can appear on the
 * slide as a prompt, its kind raised by kAppliedKindOffset.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <sstream>

#include <QTextDocument>

#include "objects/canvas_window_seam.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/resources/string_table.h"
#include "text/kinds/page_objects.h"
#include "text/styled/bullet_text.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"
#include "objects/object_attributes.h"
#include "objects/object_procs.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "ui/layout/layout_template.h"

namespace lyttest {
namespace {

constexpr int32_t kHeight = 100000;  // the slide's page height
constexpr uint16_t kChart = 10, kGraphic = 13, kText = 34, kBullets = 49;

LRect Box(int32_t top, int32_t left, int32_t bottom, int32_t right) { return LRect{top, left, bottom, right}; }

class ApplyTest : public LytDocTest {
 protected:
  // ApplyLayout returns 0 without a master background, so the document must name one before a test
  // applies anything. The page height is fixed because the title rule measures texts against
  // fractions of it.
  void SetUp() override {
    LytDocTest::SetUp();
    DocRecordOf(doc_)->backgroundPageId = background_->PageId();
    WindowRecordOf(slide_->Record())->pageHeight = kHeight;
  }
  // Looks the list up from the window record at each call, so no caller has to hold on to a handle
  // across an apply.
  Handle ListOf(Handle record) { return pwbytes::FromSlot<char*>(WindowRecordOf(record)->objectList); }
  Handle SlideList() { return ListOf(slide_->Record()); }
  // A layout drawing with placeholders of these kinds, each at its own place.
  int16_t MakeLayout(std::initializer_list<uint16_t> kinds) {
    const int16_t id = lyt_->CreateLayout(0);
    EXPECT_GT(id, 0);
    Handle list = ListOf(lyt_->layouts.at(id)->drawing);
    // Placeholders are stacked down the page, 3000 high with 1000 between them: the first spans
    // 1000 to 4000, the second 5000 to 8000. No two share bounds, so a test can tell which one an
    // object was fitted to.
    int32_t at = 1000;
    for (uint16_t kind : kinds) {
      const int16_t i = Add(list, kind, Box(at, 2000, at + 3000, 30000));
      // A placeholder carries its own text, as the layout view makes it.
      Handle text = NewObjectTextData(slide_->Port(), Box(at, 2000, at + 3000, 30000), "{\\rtf1 slot}");
      // EXPECT and not ASSERT, since gtest's fatal checks return without a value and do not
      // compile in a function that returns one.
      EXPECT_NE(text, nullptr);
      ObjectRecordAt(list, i)->data = pwbytes::ToSlot(text);
      // Add leaves the rectangle procedure on the object; a placeholder that holds text needs the
      // common one in its place.
      ObjectRecordAt(list, i)->proc = ObjectProcId(CommonObjectProc);
      at += 4000;
    }
    return id;
  }
  // Changes an object's stored text; false when it has none.
  template <typename F>
  bool EditText(Handle list, int16_t index, F&& change) {
    // Works on a copy because the record sits in the list's block; the copy stays where it is even
    // if that block moves while the text is open.
    const ObjectRecord copy = *ObjectRecordAt(list, index);
    Handle text = OpenObjectText(slide_->Port(), &copy, false);
    if (!text) return false;
    change(text);
    // Opening gives a working form of the text, and closing turns that into a new flat handle. If
    // closing fails, the object still points at its old data, which has not been touched.
    Handle flat = CloseStyledText(text, LPoint{0, 0}, 0);
    if (!flat) return false;
    // The record is fetched again by index, as the callback and the close ran since the copy was
    // taken. The slot gets the new handle before the old one is disposed, so it does not point at
    // freed data in between.
    ObjectRecord* r = ObjectRecordAt(list, index);
    Handle old = pwbytes::FromSlot<char*>(r->data);
    r->data = pwbytes::ToSlot(flat);
    pwml_DisposeHandle(old);
    return true;
  }
  // The plain text an object's stored rich text shows.
  QString TextOf(Handle list, int16_t index) {
    // Opens the text from a copied record, takes its RTF bytes and lets Qt's document reduce them
    // to plain text. An object whose text cannot be opened gives the same empty string as one with
    // no text, so a caller that expects words will see either as a failure.
    const ObjectRecord copy = *ObjectRecordAt(list, index);
    Handle record = OpenObjectText(slide_->Port(), &copy, false);
    if (!record) return QString();
    Handle bytes = pwbytes::FromSlot<char*>(RecordOf(record)->text);
    // The recorded length is capped by the size of the block: a textLength of 20 over a 12-byte
    // block reads 12. A missing handle or an empty one counts as length 0.
    const int32_t length = bytes && *bytes ? std::min(RecordOf(record)->textLength, pwml_GetHandleSize(bytes)) : 0;
    // QByteArray copies the bytes here, which lets the record be disposed before the RTF is
    // parsed.
    const QByteArray rtf = length > 0 ? QByteArray(*bytes, length) : QByteArray();
    DisposeStyledText(record);
    QTextDocument document;
    pwrichedit::ReadRtf(rtf, &document);
    return document.toPlainText().trimmed();
  }
  // Returns the index of the new object, which the list draws in front of the earlier ones. Bounds
  // and geometry start equal, so an apply that moves the object shows up against a known place.
  int16_t Add(Handle list, uint16_t kind, LRect bounds, int16_t chartId = 0) {
    const int16_t i = SetObjectKindAndProc(slide_->Port(), list, kind, ObjectProcId(RectObjectProc));
    EXPECT_GE(i, 0);
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = bounds;
    r->chartId = chartId;
    return i;
  }
  // The objects from back to front: kind, bounds, role and the role and selection flags.
  std::string Dump(Handle list) {
    std::ostringstream out;
    const ObjectListHeader* header = ObjectListHeaderOf(list);
    // Links are indexes and a negative one ends the chain. A list without a header starts at -1,
    // so it dumps as an empty string.
    for (int16_t i = header ? header->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      // Only the role and selection bits are printed, in hex, so other flags on an object cannot
      // break the comparison.
      out << r->kind << " " << r->bounds.top << "," << r->bounds.left << "," << r->bounds.bottom << ","
          << r->bounds.right << " role " << int(r->layoutRole) << " flags " << std::hex
          << (r->flags & (kObjHasLayoutRole | kObjSelected)) << std::dec << "\n";
      i = r->next;
    }
    return out.str();
  }
  // Kinds from back to front. Tests count prompts with it, looking for a placeholder kind plus
  // kAppliedKindOffset.
  std::vector<uint16_t> Kinds(Handle list) {
    std::vector<uint16_t> kinds;
    const ObjectListHeader* header = ObjectListHeaderOf(list);
    for (int16_t i = header ? header->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next)
      kinds.push_back(ObjectRecordAt(list, i)->kind);
    return kinds;
  }
  // An object counts only if both the role value and the flag that marks the role as set agree.
  // The list must have a header here; an empty list with one gives 0.
  int CountRole(Handle list, uint16_t kind, uint8_t role) {
    int n = 0;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      n += r->kind == kind && r->layoutRole == role && (r->flags & kObjHasLayoutRole);
    }
    return n;
  }
  // The page link is a packed block hung on the window record, read by byte offset as
  // little-endian 16-bit ids rather than through a struct.
  Handle Link(Handle record) { return pwbytes::FromSlot<char*>(WindowRecordOf(record)->selectionRecord); }
  int16_t LinkId(Handle record) { return pwbytes::GetI16LE(*Link(record) + kPageLinkBackgroundId); }
  int16_t LayoutIdOf(Handle record) { return pwbytes::GetI16LE(*Link(record) + kPageLinkLayoutId); }
  // Takes a snapshot of the whole block. It is a real copy, so it can be compared after the block
  // has been changed or moved. The handle must not be null.
  QByteArray Bytes(Handle h) { return QByteArray(*h, pwml_GetHandleSize(h)); }
};

// The rectangle is 2000 high and 4000 wide, the object 100 by 100. Code 9 centres it: top 1000 +
// (2000 - 100) / 2 = 1950, left 2000 + (4000 - 100) / 2 = 3950. Code 3 puts it at the top right,
// left 6000 - 100 = 5900, and code 8 at the bottom right, top 3000 - 100 = 2900. Codes 0, 1 and 11
// give the top left corner.
TEST_F(ApplyTest, AlignmentCodesPlaceTheObjectInTheRectangle) {
  const LRect rect = Box(1000, 2000, 3000, 6000);
  const struct {
    uint8_t code;
    int32_t top, left;
  } cases[] = {
      {0, 1000, 2000}, {1, 1000, 2000}, {11, 1000, 2000}, {9, 1950, 3950}, {10, 0, 0},
      {3, 1000, 5900}, {8, 2900, 5900}, {12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    // Each case starts with a new object at 0,0, so the codes that move nothing, 10 and 12, show
    // as 0,0 in the table.
    const int16_t i = Add(SlideList(), kText, Box(0, 0, 100, 100));
    ObjectRecordAt(SlideList(), i)->alignmentCode = c.code;
    AlignObjectInRect(slide_->Port(), SlideList(), i, &rect);
    EXPECT_EQ(ObjectRecordAt(SlideList(), i)->bounds.top, c.top);
    EXPECT_EQ(ObjectRecordAt(SlideList(), i)->bounds.left, c.left);
  }
}

// Charts are matched from back to front, so the first two get a role and the third keeps role 0.
// They take the role without the place: the first stays at 0 to 50 although its placeholder spans
// 1000 to 4000.
TEST_F(ApplyTest, TwoGraphPlaceholdersTakeTwoOfThreeCharts) {
  const int16_t layout = MakeLayout({kPlaceholderGraph, kPlaceholderGraph31});
  for (int16_t n = 0; n < 3; ++n) Add(SlideList(), kChart, Box(n * 100, 0, n * 100 + 50, 50), int16_t(n + 1));
  ASSERT_EQ(ApplyLayout(slide_->Port(), layout, 0), 1);
  EXPECT_EQ(Dump(SlideList()),
            "10 0,0,50,50 role 103 flags 20000\n"
            "10 100,0,150,50 role 104 flags 20000\n"
            "10 200,0,250,50 role 0 flags 0\n");
  // The page link records the layout that was applied, while a single-slide apply of an ordinary
  // layout links the master background.
  EXPECT_EQ(LayoutIdOf(slide_->Record()), layout);
  EXPECT_EQ(LinkId(slide_->Record()), background_->PageId());
}

// Eight texts meet eight placeholders, yet they do not pair off completely. One text becomes the
// title and six take text placeholders; the seventh text placeholder becomes a prompt and the
// eighth text is left alone. The slide ends with nine objects, eight of them texts.
TEST_F(ApplyTest, EightTextsAgainstATitleAndSevenTextPlaceholders) {
  const int16_t layout = MakeLayout({kPlaceholderTitle, kPlaceholderText, kPlaceholderText, kPlaceholderText,
                                     kPlaceholderText, kPlaceholderText, kPlaceholderText, kPlaceholderText});
  for (int32_t n = 0; n < 8; ++n) Add(SlideList(), kText, Box(n * 1000, 0, n * 1000 + 500, 500));
  ASSERT_EQ(ApplyLayout(slide_->Port(), layout, 0), 1);
  Handle list = SlideList();
  EXPECT_EQ(CountRole(list, kText, kPlaceholderTitle), 1);
  EXPECT_EQ(CountRole(list, kText, kPlaceholderText), 6);
  const std::vector<uint16_t> kinds = Kinds(list);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPlaceholderText + kAppliedKindOffset), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kText), 8);
  // The prompt shows a string from the resource table, not the "slot" text that its placeholder
  // carried in the layout drawing.
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->kind == kPlaceholderText + kAppliedKindOffset) {
      EXPECT_EQ(TextOf(list, i), pwresources::LoadStringResource(2552).value_or(QString()));
    }
  // The eighth text keeps its place and gets no role.
  const ObjectRecord* last = nullptr;
  // The loop runs from back to front and overwrites its result, so it ends on the frontmost text,
  // which is the one added last.
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    if (ObjectRecordAt(list, i)->kind == kText) last = ObjectRecordAt(list, i);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->bounds.top, 7000);
  EXPECT_FALSE(last->flags & kObjHasLayoutRole);
}

// Two limits apply. The first text from the back may lie anywhere above 4H/5, here 80000; a later
// text qualifies only when it ends within H/5, here 20000. The second case ends its third text at
// exactly 20000 and still gets a title, so that limit is inclusive. In the third case the back
// text wins although the other sits higher, because the wider limit is tried on it first.
TEST_F(ApplyTest, TheTitleIsATextHighOnThePage) {
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> texts;  // top and bottom of each text, back to front
    int title;                                       // the text that becomes the title, -1 none
  } cases[] = {
      {"first text high enough", {{70000, 75000}, {90000, 95000}}, 0},
      {"first text below 4H/5, a later one within H/5", {{85000, 90000}, {40000, 45000}, {1000, kHeight / 5}}, 2},
      {"texts collected before a low title", {{10000, 30000}, {1000, 15000}}, 0},
      {"nothing high enough", {{85000, 90000}, {50000, 60000}}, -1},
  };
  // Every case gets a slide of its own, so roles and prompts from one case cannot affect the next.
  // The height is set again because SetUp gives it to slide_ alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t layout = MakeLayout({kPlaceholderTitle, kPlaceholderText, kPlaceholderText, kPlaceholderText});
    const int16_t slide = AddSlide();
    Handle record = slideRecords_.back();
    WindowRecordOf(record)->pageHeight = kHeight;
    std::vector<int16_t> made;
    for (const auto& [top, bottom] : c.texts) made.push_back(Add(ListOf(record), kText, Box(top, 0, bottom, 500)));
    // Applies the drawing straight to the slide's record, so the page link and the port play no
    // part in this test.
    ASSERT_EQ(ApplyLayoutDrawing(record, lyt_->layouts.at(layout)->drawing, 1), 1);
    (void)slide;
    for (size_t i = 0; i < made.size(); ++i) {
      const ObjectRecord* r = ObjectRecordAt(ListOf(record), made[i]);
      // Compares for every text, which catches a second title as well as a missing one.
      EXPECT_EQ(r->layoutRole == kPlaceholderTitle, int(i) == c.title) << i;
    }
    const std::vector<uint16_t> kinds = Kinds(ListOf(record));
    // Without a suitable text the title placeholder must turn into exactly one prompt; with one,
    // no prompt may remain.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPlaceholderTitle + kAppliedKindOffset), c.title < 0 ? 1 : 0);
  }
}

// One chart against two graph placeholders leaves one prompt. The second layout has no graph
// placeholder, so that prompt goes, being empty, while the chart stays with the role and bounds it
// had.
TEST_F(ApplyTest, ReapplyingDeletesAGraphPromptAndKeepsAFilledChart) {
  const int16_t first = MakeLayout({kPlaceholderGraph, kPlaceholderGraph});
  Add(SlideList(), kChart, Box(0, 0, 50, 50), 1);
  ASSERT_EQ(ApplyLayout(slide_->Port(), first, 0), 1);
  std::vector<uint16_t> kinds = Kinds(SlideList());
  // Fatal on purpose: if the first apply made no prompt, the later count of 0 would pass without
  // proving a deletion.
  ASSERT_EQ(std::count(kinds.begin(), kinds.end(), kPlaceholderGraph + kAppliedKindOffset), 1);
  const int16_t second = MakeLayout({kPlaceholderTitle});
  ASSERT_EQ(ApplyLayout(slide_->Port(), second, 0), 1);
  kinds = Kinds(SlideList());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPlaceholderGraph + kAppliedKindOffset), 0);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPlaceholderTitle + kAppliedKindOffset), 1);
  EXPECT_EQ(CountRole(SlideList(), kChart, kPlaceholderGraph), 1);
  const ObjectRecord* chart = ObjectRecordAt(SlideList(), ObjectListHeaderOf(SlideList())->head);
  EXPECT_EQ(chart->kind, kChart);
  EXPECT_EQ(chart->bounds.bottom, 50);
}

// Gives the placeholder an alignment and a character size that the test sets itself, then looks
// for both in the slide's own text after the apply.
TEST_F(ApplyTest, ATextTakesThePlaceholdersAlignmentAndCharacterStyle) {
  const int16_t layout = MakeLayout({kPlaceholderText});
  Handle layoutList = ListOf(lyt_->layouts.at(layout)->drawing);
  const int16_t ph = ObjectListHeaderOf(layoutList)->head;
  ASSERT_TRUE(EditText(layoutList, ph, [](Handle text) {
    // Clears both bits of the 0xC0 field before setting one, leaving the other flags as they are:
    // 0x83 becomes 0x03 and then 0x43.
    RecordOf(text)->flags = uint16_t((RecordOf(text)->flags & ~0xC0) | 0x40);
    reinterpret_cast<StyleRun*>(*pwbytes::FromSlot<char*>(RecordOf(text)->runs))->size = 40;
  }));
  ObjectProc textProc = nullptr;
  ASSERT_TRUE(ProcFromCode(kText, &textProc));
  const int16_t i = Add(SlideList(), kText, Box(90000, 0, 95000, 5000));
  // The object needs the procedure that belongs to its kind, since Add has given it the rectangle
  // one.
  ObjectRecordAt(SlideList(), i)->proc = ObjectProcId(textProc);
  Handle body = NewObjectTextData(slide_->Port(), Box(90000, 0, 95000, 5000), "{\\rtf1 body}");
  ASSERT_NE(body, nullptr);
  ObjectRecordAt(SlideList(), i)->data = pwbytes::ToSlot(body);
  ASSERT_EQ(ApplyLayout(slide_->Port(), layout, 0), 1);
  const ObjectRecord* r = ObjectRecordAt(SlideList(), i);
  EXPECT_EQ(r->layoutRole, kPlaceholderText);
  const ObjectRecord copy = *r;
  // Reads the result from the stored data by opening it again, so the test covers what was saved
  // on the object and not a working copy.
  Handle text = OpenObjectText(slide_->Port(), &copy, false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(RecordOf(text)->flags & 0xC0, 0x40);
  EXPECT_EQ(RecordOf(text)->runCount, 2);
  EXPECT_EQ(reinterpret_cast<const StyleRun*>(*pwbytes::FromSlot<char*>(RecordOf(text)->runs))->size, 40);
  DisposeStyledText(text);
}

// Level formats after the format header, one paragraph at level 0, the text in level mode.
void PutLevels(Handle text, int16_t firstLineIndent) {
  ParagraphLevels levels;
  // Defaults fill the whole structure first, so only the paragraph count and the first indent
  // differ from a plain set of levels.
  InitParagraphLevels(&levels, nullptr);
  levels.paragraphCount = 1;
  levels.levels[0].firstLineIndent = firstLineIndent;
  Handle formats = pwbytes::FromSlot<char*>(RecordOf(text)->formats);
  // The block is resized before it is dereferenced, because resizing a handle may move it. The
  // level data starts at a fixed offset behind the header and needs the full size to fit.
  pwml_SetHandleSize(formats, kBulletFormatsBytes);
  reinterpret_cast<TextFormatHeader*>(*formats)->tabCount = 0;
  std::memcpy(*formats + kParagraphLevelsAt, &levels, sizeof levels);
  // Level mode is switched on and rich text off in one step, so the text is never left marked as
  // both; the update then runs on the finished formats and flags.
  RecordOf(text)->flags = uint16_t((RecordOf(text)->flags | kStyledLevelMode) & ~kStyledRichText);
  UpdateStyledText(text, nullptr);
}

// Reads back what PutLevels wrote, from the same offset. Copying the bytes out avoids relying on
// the alignment of that offset. The formats block must already hold level data.
int32_t FirstLevelIndent(Handle text) {
  ParagraphLevels levels;
  std::memcpy(&levels, *pwbytes::FromSlot<char*>(RecordOf(text)->formats) + kParagraphLevelsAt, sizeof levels);
  return levels.levels[0].firstLineIndent;
}

// Both texts are put in level mode with different indents, 4096 in the placeholder and 512 on the
// slide, so a result of 4096 can only have come from the placeholder.
TEST_F(ApplyTest, BulletsInLevelModeTakeThePlaceholdersLevelFormats) {
  const int16_t layout = MakeLayout({kPlaceholderBullets});
  Handle layoutList = ListOf(lyt_->layouts.at(layout)->drawing);
  ASSERT_TRUE(EditText(layoutList, ObjectListHeaderOf(layoutList)->head, [](Handle text) { PutLevels(text, 4096); }));
  const int16_t i = Add(SlideList(), kBullets, Box(1000, 0, 5000, 5000));
  Handle body = NewObjectTextData(slide_->Port(), Box(1000, 0, 5000, 5000), "{\\rtf1 body}");
  ASSERT_NE(body, nullptr);
  ObjectRecordAt(SlideList(), i)->data = pwbytes::ToSlot(body);
  ASSERT_TRUE(EditText(SlideList(), i, [](Handle text) { PutLevels(text, 512); }));
  ASSERT_EQ(ApplyLayout(slide_->Port(), layout, 0), 1);
  EXPECT_EQ(ObjectRecordAt(SlideList(), i)->layoutRole, kPlaceholderBullets);
  const ObjectRecord copy = *ObjectRecordAt(SlideList(), i);
  Handle text = OpenObjectText(slide_->Port(), &copy, false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(FirstLevelIndent(text), 4096);
  DisposeStyledText(text);
}

TEST_F(ApplyTest, TheAttributeMaskFollowsTheFillModesAndPatterns) {
  const struct {
    uint8_t objectMode, placeholderMode, placeholderLinePattern, placeholderFillPattern;
    // True means that the object takes the placeholder's value, false that it keeps its own. The
    // patterns act crosswise: the line pattern decides the fill colour and the fill pattern
    // decides the line colour.
    bool patternGroup, fillColor, lineColor;
  } cases[] = {
      {10, 20, 3, 3, true, true, true},   // both modes below 50
      {0, 0, 3, 3, false, true, true},    // both 0
      {60, 20, 3, 3, false, true, true},  // one at 50 or above
      {10, 20, 2, 3, true, false, true},  // the pen pattern below 3 keeps the fill colour
      {10, 20, 3, 2, true, true, false},  // the fill pattern below 3 keeps the line colour
  };
  Handle layoutList = ListOf(lyt_->layouts.at(MakeLayout({kPlaceholderText}))->drawing);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.objectMode) << " " << int(c.placeholderMode));
    // Read afresh each time: the last case's apply may have moved the list's block.
    ObjectRecord placeholder = *ObjectRecordAt(layoutList, ObjectListHeaderOf(layoutList)->head);
    // The changes go into the local copy of the placeholder, so the layout drawing itself stays
    // the same for all cases.
    auto* theirs = reinterpret_cast<ObjectAttributes*>(placeholder.attributes);
    theirs->fillMode = c.placeholderMode;
    theirs->fillParam1 = 9;
    theirs->fillColor = 5;
    theirs->lineColor = 6;
    theirs->linePattern = c.placeholderLinePattern;
    theirs->fillPattern = c.placeholderFillPattern;
    const int16_t i = Add(SlideList(), 5, Box(0, 0, 10, 10));
    auto* own = reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(SlideList(), i)->attributes);
    own->fillMode = c.objectMode;
    // The object's own values are all 1 and the placeholder's are 9, 5 and 6, so a single
    // comparison per attribute shows whose value won.
    own->fillParam1 = 1;
    own->fillColor = 1;
    own->lineColor = 1;
    EXPECT_EQ(FitObjectToPlaceholder(SlideList(), i, &placeholder), 1);
    // Fetched again after the fit, since the old pointer may no longer lead into the list's
    // current block.
    own = reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(SlideList(), i)->attributes);
    EXPECT_EQ(own->fillParam1 == 9, c.patternGroup);
    EXPECT_EQ(own->fillColor == 5, c.fillColor);
    EXPECT_EQ(own->lineColor == 6, c.lineColor);
    // The place is taken in every case, whatever the modes and patterns say about the attributes.
    EXPECT_EQ(ObjectRecordAt(SlideList(), i)->bounds.top, placeholder.bounds.top);
  }
}

TEST_F(ApplyTest, TheBlankLayoutLinksTheBlankBackgroundOnlyOnAllSlides) {
  lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
  ASSERT_TRUE(AttachCommon());
  // Set again after attaching, so the links below are compared with background_ whatever attaching
  // did to this field.
  DocRecordOf(doc_)->backgroundPageId = background_->PageId();
  const int16_t blank = lyt_->blankLayoutId;
  ASSERT_GT(blank, 0);
  AddSlide();
  ASSERT_EQ(ApplyLayout(slide_->Port(), blank, 1), 1);
  EXPECT_EQ(LinkId(slide_->Record()), lyt_->blankBackgroundId);
  EXPECT_EQ(LinkId(slideRecords_.back()), lyt_->blankBackgroundId);
  EXPECT_TRUE(Page(slide_->PageId())->pageFlags & kPageFirstLayoutForAll);
  // The port shows its own page again.
  EXPECT_EQ(GetPortObjectList(slide_->Port()), SlideList());
  // The same blank layout applied to one slide goes back to the master background; the blank
  // background belongs to the all-slides form.
  ASSERT_EQ(ApplyLayout(slide_->Port(), blank, 0), 1);
  EXPECT_EQ(LinkId(slide_->Record()), background_->PageId());
}

// Both lookups have to succeed before anything is written. The test compares raw bytes of the
// object list and of two page links, so even a partial change on the current slide or a new link
// on the other one would show.
TEST_F(ApplyTest, WithoutMasterBackgroundOrLayoutPageNothingChanges) {
  const int16_t layout = MakeLayout({kPlaceholderTitle, kPlaceholderGraph});
  Add(SlideList(), kChart, Box(0, 0, 50, 50), 1);
  Add(SlideList(), kText, Box(100, 0, 150, 50));
  AddSlide();
  const QByteArray list = Bytes(SlideList()), link = Bytes(Link(slide_->Record()));
  const QByteArray otherLink = Bytes(Link(slideRecords_.back()));
  const struct {
    const char* name;
    int16_t master, layout;
  } cases[] = {
      {"no master background", 999, layout},
      {"no layout page", background_->PageId(), 999},
  };
  for (const auto& c : cases) {
    // Runs both forms, one slide and all slides, as each must refuse in the same way.
    for (int16_t all : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << " all " << all);
      DocRecordOf(doc_)->backgroundPageId = c.master;
      EXPECT_EQ(ApplyLayout(slide_->Port(), c.layout, all), 0);
      EXPECT_EQ(Bytes(SlideList()), list);
      EXPECT_EQ(Bytes(Link(slide_->Record())), link);
      EXPECT_EQ(Bytes(Link(slideRecords_.back())), otherLink);
    }
  }
}

// Slides are handled in page order and earlier ones are not rolled back. With three slides and the
// second not in memory, the call returns 0, the first already has the new layout and the third
// still has layout id 0. A result of 0 therefore does not mean that nothing changed.
TEST_F(ApplyTest, APageNotInMemoryStopsTheAllSlidesForm) {
  const int16_t layout = MakeLayout({kPlaceholderTitle});
  const int16_t second = AddSlide();
  Page(second)->pageFlags |= kPageOpenWindowFirst;
  AddSlide();
  EXPECT_EQ(ApplyLayout(slide_->Port(), layout, 1), 0);
  // The page before keeps its change; the one after is not reached.
  EXPECT_EQ(LayoutIdOf(slide_->Record()), layout);
  EXPECT_EQ(LayoutIdOf(slideRecords_.back()), 0);
  // The port must show its own page again on the failing path too.
  EXPECT_EQ(GetPortObjectList(slide_->Port()), SlideList());
}

TEST_F(ApplyTest, TheTemplateWindowMarksTheActiveDrawingPortWhileItEdits) {
  GrafPtr port = edit_->Port();
  Add(GetPortObjectList(port), kText, Box(0, 0, 10, 10));
  // Selected beforehand so that the end of editing has a selection to clear.
  ObjectRecordAt(GetPortObjectList(port), ObjectListHeaderOf(GetPortObjectList(port))->head)->flags |= kObjSelected;
  // Through the object engine's entry, which the program's start points at this window's own.
  EXPECT_EQ(LayoutTemplateWindowProc(79, port, nullptr), 1);
  EXPECT_EQ(GetActiveDrawingPort(), port);
  // The closing message undoes both things: no port stays marked as active, and the object loses
  // its selection flag.
  EXPECT_EQ(LayoutTemplateWindowProc(80, port, nullptr), 1);
  EXPECT_EQ(GetActiveDrawingPort(), nullptr);
  EXPECT_FALSE(ObjectRecordAt(GetPortObjectList(port), ObjectListHeaderOf(GetPortObjectList(port))->head)->flags &
               kObjSelected);
}

}  // namespace
}  // namespace lyttest
