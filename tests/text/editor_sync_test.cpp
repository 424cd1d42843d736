// The edited styled text record kept in step with the in-place editor: keys typed into the
// control are repeated on the object, selections become the record's in bytes of its code page,
// the character set of a selection is rewritten in its RTF, and links are found and tagged.
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include "core/font_services.h"
#include "core/screen_dpi.h"
#include "platform/codepage/codepage.h"
#include "platform/locale/locale.h"
#include "platform/richedit/rich_formats.h"
#include "tests/text/editor_fixture.h"
#include "text/editor/editor_units.h"
#include "text/styled/styled_edit.h"

namespace {

using editortest::EditorTest;
using editortest::gKeyAnswer;
using editortest::gObjectKeys;

// Records the addresses handed to the desktop instead of opening them. The slot is looked up by
// name, so it must stay a public slot called Open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QStringList opened;
 public Q_SLOTS:
  void Open(const QUrl& url) { opened << url.toString(); }
};

class EditorSyncTest : public EditorTest {
 protected:
  WinCoreRichEdit& E() { return WinCoreRichEdit::Editor(); }
  QString ControlText() const { return Control()->document()->toPlainText(); }
  // A record of Shift-JIS bytes in one run of the character set.
  Handle JapaneseText(const QString& text, int16_t charset = 128) {
    // In code page 932 a kanji takes two bytes and a Latin letter one, so byte offsets in the
    // record differ from the control's character positions.
    const QByteArray bytes = pwcodepage::FromUnicode(932, text);
    Handle h = TextObject(bytes.toStdString(), LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
    // The set is written into the first run before any edit starts, so the editor loads the bytes
    // under it.
    reinterpret_cast<StyleRun*>(*SlotHandle(RecordOf(h)->runs))[0].charset = charset;
    return h;
  }
  void Select(int start, int end) {
    // The selection is made in the control alone; the record has to follow by itself, and the
    // pending events are run so that it can.
    pwmessages::SendMessage(Editor(), EM_SETSEL, WPARAM(start), LPARAM(end));
    QApplication::processEvents();
  }
  std::string KeyChars() const {
    std::string s;
    for (const auto& k : gObjectKeys) s += char(k.character);
    return s;
  }
  QByteArray SelectionRtf() {
    QByteArray rtf;
    // The cookie carries the address of the byte array. The control calls back once or more; each
    // piece is appended and reported as fully taken, and the 0 tells it to go on.
    EDITSTREAM out{reinterpret_cast<uintptr_t>(&rtf), 0, [](uintptr_t c, BYTE* b, LONG n, LONG* got) -> DWORD {
                     reinterpret_cast<QByteArray*>(c)->append(reinterpret_cast<const char*>(b), n);
                     *got = n;
                     return 0;
                   }};
    pwmessages::SendMessage(Editor(), EM_STREAMOUT, SFF_SELECTION | SF_RTF, LPARAM(&out));
    return rtf;
  }
};

// ---- keys ----

TEST_F(EditorSyncTest, TypedCharactersReachTheControlAndTheObjectOverTheRecordsSelection) {
  Handle h = TextObject("xy", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  // The caret stands between x and y.
  Select(1, 1);
  QTest::keyClicks(Control(), "ab");
  EXPECT_EQ(ControlText(), QStringLiteral("xaby "));
  ASSERT_EQ(gObjectKeys.size(), 2u);
  EXPECT_EQ(KeyChars(), "ab");
  // A plain key carries no modifier bits, while the shifted C below carries 16.
  EXPECT_EQ(gObjectKeys[0].modifiers, 0);
  EXPECT_EQ(gObjectKeys[0].port, pwbytes::ToSlot(port_));
  // The second key came over the record's selection after the first character.
  EXPECT_EQ(RecordOf(h)->selStart, 2);
  EXPECT_TRUE(RecordOf(h)->flags & kStyledChanged);
  QTest::keyClick(Control(), 'C', Qt::ShiftModifier);
  ASSERT_EQ(gObjectKeys.size(), 3u);
  EXPECT_EQ(gObjectKeys[2].character, 'C');
  EXPECT_EQ(gObjectKeys[2].modifiers, 16);
}

TEST_F(EditorSyncTest, TheObjectsAnswerDecidesWhetherTheControlTakesTheKey) {
  Handle h = TextObject("xy", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  Select(2, 2);
  // The object is still sent the key, but its 0 keeps the character out of the control.
  gKeyAnswer = 0;
  QTest::keyClicks(Control(), "q");
  EXPECT_EQ(ControlText(), QStringLiteral("xy "));
  EXPECT_EQ(KeyChars(), "q");
}

TEST_F(EditorSyncTest, ArrowsAndOtherKeysAreNeitherRepeatedNorTakenByTheControl) {
  Handle h = TextObject("abc", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  Select(1, 1);
  // These keys reach neither side: the object gets none, and the caret stays at 1 even after Left,
  // Right and Home.
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Home, Qt::Key_F2})
    QTest::keyClick(Control(), key);
  EXPECT_TRUE(gObjectKeys.empty());
  EXPECT_EQ(ControlText(), QStringLiteral("abc "));
  EXPECT_EQ(Control()->textCursor().position(), 1);
}

TEST_F(EditorSyncTest, DeleteRemovesTheNextCharacterInBothAndNothingAtTheEnd) {
  Handle h = TextObject("abc", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  // The text and its closing space are four characters long, so there is nothing after the caret
  // to delete and nothing is sent.
  Select(4, 4);  // after the closing space
  QTest::keyClick(Control(), Qt::Key_Delete);
  EXPECT_TRUE(gObjectKeys.empty());
  EXPECT_EQ(ControlText(), QStringLiteral("abc "));

  Select(1, 1);
  QTest::keyClick(Control(), Qt::Key_Delete);
  ASSERT_EQ(gObjectKeys.size(), 1u);
  // Delete is repeated as a backspace, character 8, after the record's caret has moved from 1 to
  // 2, so both sides lose the b.
  EXPECT_EQ(gObjectKeys[0].character, 8);
  // The record deletes backwards from one past the caret: the same character.
  EXPECT_EQ(RecordOf(h)->selStart, 2);
  EXPECT_EQ(RecordOf(h)->selEnd, 2);
  EXPECT_EQ(ControlText(), QStringLiteral("ac "));

  gObjectKeys.clear();
  // Backspace needs no such shift: from the caret at 1 it removes the a.
  QTest::keyClick(Control(), Qt::Key_Backspace);
  ASSERT_EQ(gObjectKeys.size(), 1u);
  EXPECT_EQ(gObjectKeys[0].character, 8);
  EXPECT_EQ(ControlText(), QStringLiteral("c "));
}

TEST_F(EditorSyncTest, ACompositionDeletesTheRecordsSelectionAndRepeatsNothing) {
  Handle h = TextObject("abcd", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  // Selects "bc", the two bytes that the composition takes out of the record.
  Select(1, 3);
  ASSERT_EQ(RecordOf(h)->selStart, 1);
  ASSERT_EQ(RecordOf(h)->selEnd, 3);
  // An uncommitted composition has no final characters yet, so no key may go out. The record held
  // five bytes with its closing space, and three remain.
  QInputMethodEvent compose(QStringLiteral("かん"), {});
  QApplication::sendEvent(Control(), &compose);
  EXPECT_TRUE(gObjectKeys.empty());
  EXPECT_EQ(RecordOf(h)->textLength, 3) << "\"ad\" and the closing space";
  EXPECT_EQ(std::string(*SlotHandle(RecordOf(h)->text), 2), "ad");
  // The commit comes as its characters.
  QInputMethodEvent commit;
  // The object takes bytes, so the one committed character arrives as two keys, the lead byte 0x8A
  // and then 0xBF.
  commit.setCommitString(QStringLiteral("漢"));
  QApplication::sendEvent(Control(), &commit);
  EXPECT_EQ(ControlText(), QStringLiteral("a漢d "));
  ASSERT_EQ(gObjectKeys.size(), 2u) << "the two bytes of the character";
  EXPECT_EQ(gObjectKeys[0].character, 0x8A);
  EXPECT_EQ(gObjectKeys[1].character, 0xBF);
}

TEST_F(EditorSyncTest, RichTextRecordsLeaveEveryKeyToTheControl) {
  Handle h = TextObject("abc", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  // Set after the edit has opened, so the load still treated the text as plain.
  RecordOf(h)->flags |= kStyledRichText;
  Select(3, 3);
  // Here Left does move the caret, from 3 to 2, which is why the z lands between b and c.
  QTest::keyClick(Control(), Qt::Key_Left);
  QTest::keyClicks(Control(), "z");
  EXPECT_TRUE(gObjectKeys.empty());
  EXPECT_EQ(ControlText(), QStringLiteral("abzc "));
}

// ---- bullets: tab and the ruler ----

class BulletSyncTest : public EditorSyncTest {
 protected:
  // Builds a two paragraph bullet text by writing the line table and the level formats straight
  // into their blocks, then opens it. The blocks are filled before Start, because the load reads
  // them.
  Handle Bulleted() {
    Handle h = TextObject("one\rtwo", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
    Handle lines = SlotHandle(RecordOf(h)->lines);
    // Two lines need three entries: the last one marks the end and starts at 8, the length of
    // "one", the return, "two" and the closing space.
    pwml_SetHandleSize(lines, 3 * sizeof(StyledLine));
    // Fetched after the resize, which can move the block; the same holds for the formats below.
    auto* line = reinterpret_cast<StyledLine*>(*lines);
    std::memset(line, 0, 3 * sizeof(StyledLine));
    const int32_t starts[] = {0, 4, 8};
    for (int i = 0; i < 3; ++i) line[i].start = starts[i], line[i].formatIndex = uint8_t(i);
    RecordOf(h)->lineCount = 2;
    Handle formats = SlotHandle(RecordOf(h)->formats);
    // The 24 byte header, 376 bytes of levels and 16 bytes for each of the two paragraphs.
    pwml_SetHandleSize(formats, 24 + 376 + 2 * 16);
    uint8_t* f = reinterpret_cast<uint8_t*>(*formats);
    // Clears only what follows the header, which keeps the values it was made with.
    std::memset(f + 24, 0, 376 + 2 * 16);
    // The levels begin with the number of paragraphs.
    f[24] = 2;
    // Each of the five levels takes 64 bytes, with the bullet indent at 40 and the text indent at
    // 48. Level 2 gets 12 + 80 = 92 points for the bullet and 29 + 80 = 109 for the text.
    for (int level = 0; level < 5; ++level) {
      pwbytes::PutU32LE(f + 24 + 8 + level * 64 + 40, uint32_t((12 + 40 * level) * 256));
      pwbytes::PutU32LE(f + 24 + 8 + level * 64 + 48, uint32_t((29 + 40 * level) * 256));
    }
    pwbytes::PutU16LE(f + 24 + 376 + 16, 2);  // the second paragraph at level 2
    RecordOf(h)->flags |= kStyledLevelMode;
    Start(h);
    // The load leaves level text as rich text; the record is taken back to level mode.
    RecordOf(h)->flags = uint16_t((RecordOf(h)->flags & ~kStyledRichText) | kStyledLevelMode);
    return h;
  }
};

TEST_F(BulletSyncTest, TabAtAParagraphsStartSetsTheLevelsBulletIndent) {
  Handle h = Bulleted();
  // Offset 4 is the first character of "two", the start of the second paragraph.
  Select(4, 4);
  ASSERT_EQ(RecordOf(h)->selStart, 4);
  gKeyAnswer = 0;  // a level text takes the tab as a level change
  QTest::keyClick(Control(), Qt::Key_Tab);
  ASSERT_EQ(gObjectKeys.size(), 1u);
  EXPECT_EQ(gObjectKeys[0].character, 9);
  const QTextBlock second = Control()->document()->findBlockByNumber(1);
  const PARAFORMAT2 pf = pwrichedit::ParaFormatOf(second.blockFormat());
  // The second paragraph is at level 2, whose bullet indent is 12 + 2 * 40 = 92 points.
  EXPECT_EQ(pf.dxStartIndent, LToTwips(port_, (12 + 80) * 256, GetScreenDpiX()));
  // The tab changed the indent and was not inserted as a character.
  EXPECT_EQ(ControlText(), QStringLiteral("one\ntwo "));

  // Inside a paragraph the tab changes no indent.
  const LONG before = pwrichedit::ParaFormatOf(Control()->document()->findBlockByNumber(0).blockFormat()).dxStartIndent;
  // Offset 1 is inside "one", so the first paragraph's indent must stay what it was.
  Select(1, 1);
  QTest::keyClick(Control(), Qt::Key_Tab);
  EXPECT_EQ(pwrichedit::ParaFormatOf(Control()->document()->findBlockByNumber(0).blockFormat()).dxStartIndent, before);
}

TEST_F(BulletSyncTest, ASelectionInBulletModeSendsTheRulerWithTheTextRectangle) {
  Handle h = Bulleted();
  // Drops what opening the edit sent, so the count below is of rulers sent for this selection.
  window_->received.clear();
  Select(1, 2);
  ASSERT_GE(window_->Count(PWM_VIEWRULERTEXTMODE, 1), 1);
  // Refers to the last message, so nothing more may be received while it is in use.
  const RulerInfo& ruler = window_->received.back().ruler;
  Rect box{};
  const LRect rect = RecordOf(h)->textRect;
  // The ruler carries window coordinates, so the record's rectangle is converted the same way
  // before comparing.
  LRectToRect(port_, &rect, &box, Point{0, 0});
  EXPECT_EQ(ruler.left, box.left);
  EXPECT_EQ(ruler.top, box.top);
  EXPECT_EQ(ruler.right, box.right);
  EXPECT_EQ(ruler.bottom, box.bottom);
  EXPECT_EQ(ruler.tabCount, 0);
}

// ---- selections ----

TEST_F(EditorSyncTest, AControlSelectionIsTheRecordsInBytesOfItsCodePage) {
  Handle h = JapaneseText(QStringLiteral("漢字ab"));
  Start(h);
  window_->received.clear();
  // Selects the second kanji and the a. The first kanji takes two bytes, so the start is 2, and
  // the end is 2 + 2 + 1 = 5.
  Select(1, 3);
  EXPECT_EQ(RecordOf(h)->selStart, 2);
  EXPECT_EQ(RecordOf(h)->selEnd, 5);
  // Outside bullet mode no ruler goes out.
  EXPECT_EQ(window_->Count(PWM_VIEWRULERTEXTMODE, 1), 0);
}

TEST_F(EditorSyncTest, CharacterPositionsBecomeByteOffsets) {
  Handle h = JapaneseText(QStringLiteral("漢a"));
  struct Row {
    int16_t charset;
    int32_t position, offset;
  };
  // Under set 128 the kanji counts two bytes, so position 1 is offset 2 and position 2 is offset
  // 3. Position 9 is past the end and stops at 4, the whole text with its closing space. Under set
  // 0 each byte is a character, so position 1 is offset 1.
  const Row rows[] = {{128, 0, 0}, {128, 1, 2}, {128, 2, 3}, {128, 9, 4}, {0, 1, 1}};
  for (const Row& row : rows)
    EXPECT_EQ(WinCoreRichEdit::CharIndexToByteOffset(h, row.charset, row.position), row.offset)
        << row.charset << " " << row.position;
}

TEST_F(EditorSyncTest, LanguagesOfCharacterSets) {
  // Set to a known value, because a character set the table does not know, such as 99, answers
  // with the user's default language.
  pwlocale::SetUserDefaultLCID(0x0409);
  const std::pair<int32_t, int32_t> rows[] = {{128, 1041}, {0, 1024}, {255, 1024}, {129, 1042}, {130, 1042},
                                              {134, 2052}, {136, 1028}, {204, 1049}, {238, 1045}, {99, 0x0409}};
  for (const auto& [charset, language] : rows) EXPECT_EQ(WinCoreRichEdit::LanguageForCharset(charset), language) << charset;
  pwlocale::SetUserDefaultLCID(0x0411);
}

TEST_F(EditorSyncTest, UnicodeEscapesBecomeCodePageBytes) {
  const std::pair<const char*, const char*> rows[] = {
      {"a\\u26465?b", "a\\'8f\\'f0b"},
      {"\\uc1\\u26465 ?z", "\\uc1\\'8f\\'f0z"},
      // Without "?" the escape ends after its digits and the \uc count of fallback characters.
      {"\\uc2\\u26465\\'81\\'40x", "\\uc2\\'8f\\'f0x"},
      {"\\u26465xy", "\\'8f\\'f0y"},
      {"\\ul\\ulnone\\u-3?", "\\ul\\ulnone\\u-3?"},
      {"\\\\u123?", "\\\\u123?"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(WinCoreRichEdit::ConvertUnicodeEscapes(in, 128), QByteArray(out)) << in;
}

TEST_F(EditorSyncTest, ASelectionsCharacterSetIsRewrittenInItsRtf) {
  Handle h = TextObject("abc", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  Select(3, 3);
  Control()->textCursor().insertText(QString(QChar(26465)));
  // Takes in b, c and the new character, and leaves the a outside for the check further down.
  Select(1, 4);
  const QByteArray before = SelectionRtf();
  ASSERT_TRUE(before.contains("\\u26465?")) << before.constData();
  ASSERT_TRUE(E().SetSelectionCharset(128));
  // The selection is replaced by its rewritten RTF, so the text and the selected range must both
  // come out as they went in.
  EXPECT_EQ(ControlText(), QString(QStringLiteral("abc")).append(QChar(26465)).append(QLatin1Char(' ')));
  CHARRANGE range{};
  pwmessages::SendMessage(Editor(), EM_EXGETSEL, 0, LPARAM(&range));
  EXPECT_EQ(range.cpMin, 1);
  EXPECT_EQ(range.cpMax, 4);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  pwmessages::SendMessage(Editor(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  EXPECT_EQ(cf.bCharSet, 128);
  // The text before the selection keeps its set.
  Select(0, 1);
  pwmessages::SendMessage(Editor(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  EXPECT_EQ(cf.bCharSet, 0);
  // An empty selection changes nothing.
  Select(2, 2);
  const QString html = Control()->document()->toHtml();
  // The answer is still true: having nothing to change is not a failure.
  EXPECT_TRUE(E().SetSelectionCharset(128));
  EXPECT_EQ(Control()->document()->toHtml(), html);
}

TEST_F(EditorSyncTest, AFormatAppliedWithSyncReachesTheRecordsRunsOverTheRange) {
  Handle h = TextObject("abcd", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  Select(1, 3);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  // The second argument asks for the record to be changed along with the control.
  ASSERT_TRUE(E().ApplySelectionFormat(cf, true));
  EXPECT_TRUE(Control()->textCursor().charFormat().fontWeight() >= QFont::Bold);
  // The bold run must start exactly at byte 1 and stop before byte 3, so the single run has been
  // split and the letters on either side keep their face.
  const int32_t run = FindStyleRunIndex(h, 1);
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(h)->runs));
  EXPECT_TRUE(runs[run].face & kFaceBold);
  EXPECT_EQ(runs[run].start, 1);
  EXPECT_FALSE(runs[FindStyleRunIndex(h, 0)].face & kFaceBold);
  EXPECT_FALSE(runs[FindStyleRunIndex(h, 3)].face & kFaceBold);
  // Of these two flag bits, 0x20 must be set and 0x08 clear.
  EXPECT_EQ(RecordOf(h)->flags & 0x28, 0x20);
  // Without sync the record stays as it is.
  Select(0, 1);
  cf.dwMask = CFM_ITALIC;
  cf.dwEffects = CFE_ITALIC;
  ASSERT_TRUE(E().ApplySelectionFormat(cf, false));
  EXPECT_FALSE(reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(h)->runs))[0].face & kFaceItalic);
}

TEST_F(EditorSyncTest, AnInputLanguageSwitchGivesTheRecordsSelectionTheControlsFaceAndSet) {
  Handle h = TextObject("abcd", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  Select(1, 3);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_CHARSET;
  std::u16string face = u"Times New Roman";
  // The structure starts as zeros, so the copied name is followed by its terminating null.
  std::copy(face.begin(), face.end(), cf.szFaceName);
  cf.bCharSet = 128;
  // Changes the control only; the record learns of the face and set through the language message
  // that follows.
  pwmessages::SendMessage(Editor(), EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  EXPECT_EQ(pwmessages::SendMessage(Editor(), WM_INPUTLANGCHANGE, 128, 0x0411), 1);
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(h)->runs));
  const StyleRun in = runs[FindStyleRunIndex(h, 1)], before = runs[FindStyleRunIndex(h, 0)];
  EXPECT_EQ(in.start, 1);
  EXPECT_EQ(in.font, GetFontNumberForName(face.c_str()));
  // Only the low byte of the run's field is the character set, so the rest is masked off.
  EXPECT_EQ(in.charset & 0xFF, 128);
  EXPECT_EQ(before.font, kArialFontNumber);
  EXPECT_EQ(runs[FindStyleRunIndex(h, 3)].font, kArialFontNumber);
}

TEST_F(EditorSyncTest, AChangedTextIsToldToTheCanvasWithTheRecordFlaggedForTheCall) {
  Handle h = TextObject("abc", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  // Cleared first, so that the last check shows the notification leaves the flag as it found it.
  RecordOf(h)->flags = uint16_t(RecordOf(h)->flags & ~kStyledChanged);
  editortest::gObjectMessages.clear();
  E().NotifyTextChanged();
  // Exactly one begin and one end, in this order, with nothing between or after them.
  EXPECT_EQ(editortest::gObjectMessages, (std::vector<int16_t>{kObjMsgBeginReshape, kObjMsgEndReshape}));
  EXPECT_FALSE(RecordOf(h)->flags & kStyledChanged);
}

// ---- links ----

TEST_F(EditorSyncTest, SchemesAreFoundInTableOrderAnywhereInTheText) {
  const std::pair<const char16_t*, int32_t> rows[] = {
      {u"see https://x", 4}, {u"mailto:a http://b", 0}, {u"abc", -1}, {u"file:x news:y", 1}, {u"", -1}};
  for (const auto& [text, index] : rows)
    EXPECT_EQ(E().FindURLScheme(text), index) << QString::fromUtf16(text).toStdString();
}

class LinkTagTest : public EditorSyncTest {
 protected:
  // The end is exclusive: it is the first byte after the link.
  struct Span {
    int32_t start, end;
  };
  // The byte ranges of runs with the link style.
  std::vector<Span> Links(Handle h) {
    std::vector<Span> out;
    const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(h)->runs));
    // A run ends where the next one starts, and the last entry only marks the end of the text, so
    // the loop stops before it.
    for (int32_t i = 0; i + 1 < RecordOf(h)->runCount; ++i) {
      if (!(runs[i].scriptFlags & kScriptTagged)) continue;
      EXPECT_EQ(runs[i].face & kFaceUnderline, kFaceUnderline);
      EXPECT_EQ(runs[i].colorIndex, 70);
      // Tagged runs that touch are joined, so a link split over several runs counts once.
      if (!out.empty() && out.back().end == runs[i].start) out.back().end = runs[i + 1].start;
      else out.push_back({runs[i].start, runs[i + 1].start});
    }
    return out;
  }
};

TEST_F(LinkTagTest, EverySchemeIsTaggedUpToWhiteSpace) {
  Handle h = TextObject("mailto:a http://b", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  // A selection in the middle of the first link, to show that tagging puts it back afterwards.
  SetStyledSelection(h, 2, 3);
  E().TagLinks();
  const auto links = Links(h);
  ASSERT_EQ(links.size(), 2u);
  // The first link is the eight bytes before the space; the second starts after it at 9 and runs
  // to the end of the typed text at 17, without the closing space.
  EXPECT_EQ(links[0].start, 0);
  EXPECT_EQ(links[0].end, 8);
  EXPECT_EQ(links[1].start, 9);
  EXPECT_EQ(links[1].end, 17);
  EXPECT_TRUE(RecordOf(h)->flags & 0x1000);
  EXPECT_EQ(RecordOf(h)->selStart, 2);
  EXPECT_EQ(RecordOf(h)->selEnd, 3);

  // Tagged again after an edit, the old links go first.
  Select(8, 9);
  Control()->textCursor().insertText(QStringLiteral("X"));
  // The cursor changed the control only, so the record is given the same text by hand.
  SetStyledText(h, "mailto:aXhttp://b", 17);
  E().TagLinks();
  const auto again = Links(h);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].start, 0);
  EXPECT_EQ(again[0].end, 17);
}

TEST_F(LinkTagTest, DoubleByteTextIsTaggedOnWholeCharacters) {
  Handle h = JapaneseText(QStringLiteral("漢 http://b"));
  Start(h);
  E().TagLinks();
  const auto links = Links(h);
  ASSERT_EQ(links.size(), 1u);
  // The kanji's two bytes and the space come first, so the link starts at byte 3, although it is
  // the third character, and its eight bytes end at 11.
  EXPECT_EQ(links[0].start, 3);
  EXPECT_EQ(links[0].end, 11);
}

TEST_F(LinkTagTest, RichTextAndLinklessRecordsAreLeftAlone) {
  Handle h = TextObject("http://b", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  RecordOf(h)->flags |= kStyledRichText;
  // Kept to show that no run is split or added, as tagging would do.
  const int32_t runs = RecordOf(h)->runCount;
  E().TagLinks();
  EXPECT_EQ(RecordOf(h)->runCount, runs);
  EXPECT_TRUE(Links(h).empty());
  EXPECT_FALSE(RecordOf(h)->flags & 0x1000);

  RecordOf(h)->flags &= uint16_t(~kStyledRichText);
  // The control and the record are both given the plain text, because the search must find no
  // scheme in either.
  pwmessages::SendMessage(Editor(), WM_SETTEXT, 0, LPARAM(u"plain"));
  SetStyledText(h, "plain", 5);
  E().TagLinks();
  EXPECT_TRUE(Links(h).empty());
  EXPECT_FALSE(RecordOf(h)->flags & 0x1000);
}

TEST_F(EditorSyncTest, AClickedLinkOpensOnlyWhenItsSchemeIsKnown) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  // The second scheme has a handler too, so an address opened by mistake would be caught and seen.
  QDesktopServices::setUrlHandler(QStringLiteral("abc"), &catcher, "Open");
  Handle h = TextObject("go http://b now", LRect{36 * 256, 72 * 256, 108 * 256, 288 * 256});
  Start(h);
  QTextCursor at(Control()->document());
  // Detection marked the address as a link.
  at.setPosition(5);
  EXPECT_TRUE(at.charFormat().isAnchor());
  EXPECT_TRUE(at.charFormat().fontUnderline());
  at.setPosition(13);
  EXPECT_FALSE(at.charFormat().isAnchor());
  Select(1, 1);
  // Cleared so that the flag, when seen after the click, must come from the click.
  RecordOf(h)->flags = uint16_t(RecordOf(h)->flags & ~kStyledChanged);
  QTextCursor mid(Control()->document());
  mid.setPosition(6);
  // The cursor's rectangle is in the viewport's coordinates, which the mouse click takes too.
  const QRect link = Control()->cursorRect(mid);
  QTest::mouseClick(Control()->viewport(), Qt::LeftButton, Qt::NoModifier, link.center());
  QApplication::processEvents();
  EXPECT_EQ(catcher.opened, QStringList{QStringLiteral("http://b")});
  EXPECT_TRUE(RecordOf(h)->flags & kStyledChanged);

  // A link text of no known scheme opens nothing.
  catcher.opened.clear();
  QTextCursor other(Control()->document());
  other.setPosition(0);
  other.setPosition(2, QTextCursor::KeepAnchor);
  QTextCharFormat anchor;
  anchor.setAnchor(true);
  // The link's target has a handler but its text, "go", names no scheme from the table, so the
  // click must not open it.
  anchor.setAnchorHref(QStringLiteral("abc:go"));
  other.mergeCharFormat(anchor);
  QTextCursor first(Control()->document());
  first.setPosition(1);
  QTest::mouseClick(Control()->viewport(), Qt::LeftButton, Qt::NoModifier, Control()->cursorRect(first).center());
  QApplication::processEvents();
  EXPECT_TRUE(catcher.opened.isEmpty());
  // Taken out before the catcher leaves scope, since the desktop services would otherwise hold a
  // pointer to a dead object.
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("abc"));
}

}  // namespace

#include "editor_sync_test.moc"
