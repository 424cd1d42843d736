// The rich edit control as a child window: its messages (streams, selection, formats, event mask,
// resize requests, text, redraw), moving it under another parent, and typed text that must not
// carry what the RTF reader kept on the character before the caret.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>
#include <vector>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_reader.h"

namespace {

using namespace pwrichedit;

// Feeds a stream-in from the byte array that the cookie points to, taking what it hands out off
// the front. A text of 20 bytes arrives as 7, 7 and 6, and the next call reports 0 bytes, which
// ends the stream.
DWORD TakeFront(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* text = reinterpret_cast<QByteArray*>(cookie);
  // Small blocks, so that the control joins several reads.
  const LONG n = std::min<LONG>(std::min<LONG>(cb, 7), LONG(text->size()));
  std::memcpy(buffer, text->constData(), size_t(n));
  // Without this, each call would hand out the same first bytes again and the stream would never
  // end.
  text->remove(0, n);
  *pcb = n;
  return 0;
}

// Collects a stream-out. Reporting all of cb as taken tells the control that it can go on, and
// returning 0 means no error.
DWORD Append(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<QByteArray*>(cookie)->append(reinterpret_cast<const char*>(buffer), cb);
  *pcb = cb;
  return 0;
}

// Gives each test a parent window with a rich edit child, driven through messages as an owner
// would do it. The parent's procedure records the resize requests, which is how the tests see what
// the control tells its owner.
class RichEditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.width = 300;
    spec.height = 200;
    spec.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_NOTIFY) {
        // Every notification begins with an NMHDR, so its code can be read through this type. The
        // rectangle is read only once the code shows that it is there.
        const auto* request = reinterpret_cast<const REQRESIZE*>(lp);
        if (request->nmhdr.code == EN_REQUESTRESIZE) resizes.push_back(request->rc);
        return 0;
      }
      return pwmessages::DefWindowProc(w, m, wp, lp);
    };
    parent_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    // The rectangle holds edges and not sizes: 10 to 210 and 20 to 120 make a control of 200 x
    // 100.
    hwnd_ = CreateRichEditWindow("RichEdit20W", WS_CHILD | WS_VISIBLE, RECT{10, 20, 210, 120}, parent_->Hwnd(), 7);
    ASSERT_NE(hwnd_, 0u);
  }
  // The parent takes its child window with it. Doing it here ends both while the vector that the
  // parent's procedure writes to still exists.
  void TearDown() override { parent_.reset(); }

  LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return pwmessages::SendMessage(hwnd_, m, w, l); }
  void StreamIn(const QByteArray& rtf, WPARAM format = SF_RTF) {
    // TakeFront uses up its text, so it works on a copy.
    QByteArray text = rtf;
    EDITSTREAM stream{reinterpret_cast<uintptr_t>(&text), 0, &TakeFront};
    // SendMessage returns only when the stream is finished, so the cookie and the record may be
    // locals.
    Send(EM_STREAMIN, format, LPARAM(&stream));
  }
  QByteArray StreamOut(WPARAM format = SF_RTF) {
    QByteArray text;
    EDITSTREAM stream{reinterpret_cast<uintptr_t>(&text), 0, &Append};
    Send(EM_STREAMOUT, format, LPARAM(&stream));
    return text;
  }
  RichEditControl* Control() { return RichEditOf(hwnd_); }

  std::unique_ptr<pwmessages::NativeWindowWidget> parent_;
  HWND hwnd_ = 0;
  std::vector<RECT> resizes;
};

TEST_F(RichEditControlTest, IsAChildWindowOverAQTextEdit) {
  ASSERT_NE(Control(), nullptr);
  EXPECT_EQ(pwmessages::GetClassName(hwnd_), "RichEdit20W");
  EXPECT_EQ(pwmessages::GetParent(hwnd_), parent_->Hwnd());
  EXPECT_EQ(Control()->parentWidget(), parent_.get());
  EXPECT_EQ(Control()->geometry(), QRect(10, 20, 200, 100));
  EXPECT_EQ(Control()->Id(), 7u);
  // A window that is no rich edit gives null and not a wrong cast.
  EXPECT_EQ(RichEditOf(parent_->Hwnd()), nullptr);
}

TEST_F(RichEditControlTest, StreamsInAndOutWholeOrTheSelection) {
  // The space after a control word only ends it. Of the two spaces after \b0 the second is
  // therefore text, which keeps "two" and "three" apart.
  StreamIn("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 one \\b two\\b0  three}");
  EXPECT_EQ(Control()->toPlainText(), "one two three");
  // The output is read back and compared as a document, so the test does not depend on how the RTF
  // is spelled.
  QTextDocument back;
  ASSERT_EQ(ReadRtf(StreamOut(), &back), RtfStatus::Ok);
  EXPECT_EQ(back.toPlainText(), "one two three");
  // A selection streams out alone and a stream-in of a selection replaces it.
  Send(EM_SETSEL, 4, 7);
  QTextDocument part;
  ASSERT_EQ(ReadRtf(StreamOut(SF_RTF | SFF_SELECTION), &part), RtfStatus::Ok);
  EXPECT_EQ(part.toPlainText(), "two");
  EXPECT_EQ(part.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
  // Streaming out left "two" selected, so this replaces just that word.
  StreamIn("{\\rtf1 2}", SF_RTF | SFF_SELECTION);
  EXPECT_EQ(Control()->toPlainText(), "one 2 three");
}

TEST_F(RichEditControlTest, SelectionMessagesClampAndReport) {
  Send(WM_SETTEXT, 0, LPARAM(u"abcdef"));
  struct Case {
    LONG start, end;
    LONG min, max;
    LRESULT type;
  };
  // On six characters, an end of -1 means the end of the text, 99 is cut to 6, and 5 to 2 is
  // turned round into 2 to 5. A single character is SEL_TEXT without the multichar bit.
  const Case cases[] = {
      {0, 0, 0, 0, SEL_EMPTY},   {1, 2, 1, 2, SEL_TEXT},   {1, 4, 1, 4, SEL_TEXT | SEL_MULTICHAR},
      {0, -1, 0, 6, SEL_TEXT | SEL_MULTICHAR}, {4, 99, 4, 6, SEL_TEXT | SEL_MULTICHAR}, {5, 2, 2, 5, SEL_TEXT | SEL_MULTICHAR},
  };
  for (const Case& c : cases) {
    Send(EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
    CHARRANGE r{};
    Send(EM_EXGETSEL, 0, LPARAM(&r));
    EXPECT_EQ(r.cpMin, c.min) << c.start << "," << c.end;
    EXPECT_EQ(r.cpMax, c.max) << c.start << "," << c.end;
    EXPECT_EQ(Send(EM_SELECTIONTYPE), c.type) << c.start << "," << c.end;
  }
  CHARRANGE set{2, 3};
  Send(EM_EXSETSEL, 0, LPARAM(&set));
  EXPECT_EQ(Control()->textCursor().selectedText(), "c");
  // A start of -1 drops the selection, whatever the end is.
  Send(EM_SETSEL, WPARAM(-1), 0);
  EXPECT_EQ(Send(EM_SELECTIONTYPE), SEL_EMPTY);
}

TEST_F(RichEditControlTest, FormatsGoToTheSelectionTheParagraphsOrTheDefault) {
  Send(WM_SETTEXT, 0, LPARAM(u"ab\ncd"));
  CHARFORMAT2W cf{};
  // The size tells the control which version of the record it gets, so it has to be set before
  // sending.
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  // Heights are in twips, 20 to a point, so 360 is the 18 points checked below.
  cf.yHeight = 360;
  Send(EM_SETSEL, 0, 1);
  Send(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  QTextBlock first = Control()->document()->begin();
  // Only the "a" was selected, so it must now be a fragment of its own, apart from the "b".
  EXPECT_EQ(first.begin().fragment().text(), "a");
  EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(first.begin().fragment().charFormat().fontPointSize(), 18.0);

  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT;
  pf.wAlignment = PFA_CENTER;
  pf.dxStartIndent = 300;
  // The paragraph break takes position 2, so 4 lies between "c" and "d". A paragraph that is only
  // partly selected is still formatted as a whole.
  Send(EM_SETSEL, 0, 4);  // into the second paragraph
  EXPECT_EQ(Send(EM_SETPARAFORMAT, 0, LPARAM(&pf)), 1);
  for (QTextBlock b = Control()->document()->begin(); b.isValid(); b = b.next()) {
    const PARAFORMAT2 got = ParaFormatOf(b.blockFormat());
    EXPECT_EQ(got.wAlignment, PFA_CENTER);
    EXPECT_EQ(got.dxStartIndent, 300);
  }
  // The older record takes only its own fields; a record of another size is refused.
  pf.cbSize = 156;
  // The mask asks for the space after as well, but that field lies beyond the 156 bytes of the
  // older record. It has to be ignored, so the value stays 0 although 200 is set.
  pf.dwMask = PFM_ALIGNMENT | PFM_SPACEAFTER;
  pf.wAlignment = PFA_RIGHT;
  pf.dySpaceAfter = 200;
  Send(EM_SETSEL, 0, 0);
  EXPECT_EQ(Send(EM_SETPARAFORMAT, 0, LPARAM(&pf)), 1);
  EXPECT_EQ(ParaFormatOf(Control()->document()->begin().blockFormat()).wAlignment, PFA_RIGHT);
  EXPECT_EQ(ParaFormatOf(Control()->document()->begin().blockFormat()).dySpaceAfter, 0);
  // A size that fits neither record is refused with 0.
  pf.cbSize = 100;
  EXPECT_EQ(Send(EM_SETPARAFORMAT, 0, LPARAM(&pf)), 0);
}

TEST_F(RichEditControlTest, EventMaskBackgroundResizeAndRedraw) {
  // The message returns the mask it replaces, 0 for a new control, and the next call returns
  // ENM_CHANGE in the same way.
  EXPECT_EQ(Send(EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE)), 0);
  Send(EM_REQUESTRESIZE);
  EXPECT_TRUE(resizes.empty());  // not asked for
  EXPECT_EQ(Send(EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE | ENM_REQUESTRESIZE)), LRESULT(ENM_CHANGE));
  Send(WM_SETTEXT, 0, LPARAM(u"one\ntwo\nthree"));
  // The content's new height is told unasked, and again when asked.
  ASSERT_EQ(resizes.size(), 1u);
  Send(EM_REQUESTRESIZE);
  ASSERT_EQ(resizes.size(), 2u);
  for (const RECT& r : resizes) {
    // The left and top are the control's place in its parent. The height follows the content, so
    // three lines need more than two font heights.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_GT(r.bottom - r.top, QFontMetrics(Control()->font()).height() * 2);
  }
  // Without the mask's bit a change of the content tells nothing.
  Send(EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE));
  Send(WM_SETTEXT, 0, LPARAM(u"one"));
  EXPECT_EQ(resizes.size(), 2u);

  // The old colour, white, is returned. The high byte 02 of the new one is no part of the colour
  // and must be dropped, leaving 5C for red, green and blue.
  EXPECT_EQ(Send(EM_SETBKGNDCOLOR, 0, LPARAM(0x025C5C5C)), LRESULT(0x00FFFFFF));
  EXPECT_EQ(Control()->palette().color(QPalette::Base), QColor(0x5C, 0x5C, 0x5C));
  // Redraw is switched off and on through the widget's updates, so each switch can be read back
  // there.
  Send(WM_SETREDRAW, 0);
  EXPECT_FALSE(Control()->updatesEnabled());
  Send(WM_SETREDRAW, 1);
  EXPECT_TRUE(Control()->updatesEnabled());
}

TEST_F(RichEditControlTest, MovesUnderAnotherParentAsItWas) {
  pwmessages::WindowSpec spec;
  spec.width = 100;
  spec.height = 100;
  spec.proc = &pwmessages::DefWindowProc;
  auto other = std::make_unique<pwmessages::NativeWindowWidget>(spec);
  // Lets pending events run, so that the control's visibility is settled before the move.
  QApplication::processEvents();
  ASSERT_TRUE(Control()->isVisible());
  EXPECT_EQ(pwmessages::SetParent(hwnd_, other->Hwnd()), parent_->Hwnd());
  EXPECT_EQ(pwmessages::GetParent(hwnd_), other->Hwnd());
  EXPECT_EQ(Control()->parentWidget(), other.get());
  // Qt hides a widget when it gets a new parent, so the control has to be shown again as part of
  // the move.
  EXPECT_TRUE(Control()->isVisible());
  // Moving a window under itself and moving an unknown handle are both refused with 0, and the
  // checks after them find the window still under its new parent.
  EXPECT_EQ(pwmessages::SetParent(hwnd_, hwnd_), 0u);
  EXPECT_EQ(pwmessages::SetParent(0xFFFF0, other->Hwnd()), 0u);
  // Its window goes with the widget it now lives in.
  other.reset();
  EXPECT_FALSE(pwmessages::IsWindow(hwnd_));
}

TEST_F(RichEditControlTest, TypingAfterAKeptGroupDoesNotWriteTheGroupAgain) {
  // The reader does not know this group and keeps it on the "b" that follows, so that a later
  // stream-out can write it again.
  StreamIn("{\\rtf1\\ansi a{\\*\\x kept}b}");
  const QByteArray before = StreamOut();
  ASSERT_EQ(before.count("{\\*\\x kept}"), 1) << before.toStdString();
  Control()->setFocus();
  Send(EM_SETSEL, 2, 2);  // after the character that carries the group
  // Typed text takes over the format of the character before the caret. If the kept group came
  // along, it would be written once more for the new text.
  QTest::keyClicks(Control(), "cd");
  EXPECT_EQ(Control()->toPlainText(), "abcd");
  const QByteArray after = StreamOut();
  EXPECT_EQ(after.count("{\\*\\x kept}"), 1) << after.toStdString();
  // Typing over a selection that starts at the group's character keeps it off the typed text too.
  Send(EM_SETSEL, 1, 2);
  QTest::keyClicks(Control(), "Z");
  EXPECT_EQ(Control()->toPlainText(), "aZcd");
  // The "b" that carried the group was typed over, so the group is gone with it and must not live
  // on in the "Z".
  EXPECT_EQ(StreamOut().count("{\\*\\x kept}"), 0);
}

TEST_F(RichEditControlTest, NotificationsAreReflectedToTheControlAsItsMaskAsks) {
  std::vector<UINT> codes, filtered;
  bool takeKeys = false;
  // Replaces the control's procedure, as an owner that handles reflected notifications would. All
  // other messages still have to reach RichEditWindowProc, or the control would stop working.
  pwmessages::SetWindowProc(hwnd_, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_REFLECT_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(l);
      EXPECT_EQ(header->hwndFrom, hwnd_);
      EXPECT_EQ(header->idFrom, 7u);
      codes.push_back(header->code);
      // The longer record may be read only after the code shows that it is one.
      if (header->code == EN_MSGFILTER) filtered.push_back(reinterpret_cast<const MSGFILTER*>(l)->msg);
      // A nonzero answer to the filter means that the owner has taken the key.
      return header->code == EN_MSGFILTER && takeKeys ? 1 : 0;
    }
    return RichEditWindowProc(h, m, w, l);
  });
  Control()->setFocus();
  QTest::keyClicks(Control(), "a");
  EXPECT_TRUE(codes.empty());  // nothing asked
  // From here on both key events and selection changes are reported, where the first key went
  // unreported under an empty mask.
  Send(EM_SETEVENTMASK, 0, LPARAM(ENM_KEYEVENTS | ENM_SELCHANGE));
  QTest::keyClicks(Control(), "b");
  // The key goes down, then its character comes, each through the filter.
  EXPECT_EQ(codes, (std::vector<UINT>{EN_MSGFILTER, EN_MSGFILTER, EN_SELCHANGE}));
  EXPECT_EQ(filtered, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
  // An owner that answers the filter keeps the key from the control.
  takeKeys = true;
  codes.clear();
  QTest::keyClicks(Control(), "c");
  // Both halves of the key are still offered, but no selection change follows because nothing was
  // inserted.
  EXPECT_EQ(codes, (std::vector<UINT>{EN_MSGFILTER, EN_MSGFILTER}));
  EXPECT_EQ(Control()->toPlainText(), "ab");
}

TEST_F(RichEditControlTest, DetectedLinksFollowTheTextAsItIsTyped) {
  Control()->setFocus();
  // The scheme is typed before detection is on, so the link has to be found by looking back over
  // text that is already there.
  QTest::keyClicks(Control(), "go http:");
  Send(EM_AUTOURLDETECT, 1, 0);
  QTest::keyClicks(Control(), "//a/b x");
  const auto formatAt = [this](int position) {
    // A cursor reports the format of the character before it, so selecting from position to
    // position + 1 reads exactly the character at position.
    QTextCursor c(Control()->document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
  };
  // From the scheme to the white space, and no further.
  for (int p = 0; p < 15; ++p) {
    const bool link = p >= 3 && p < 13;
    EXPECT_EQ(formatAt(p).isAnchor(), link) << p;
    EXPECT_EQ(formatAt(p).fontUnderline(), link) << p;
  }
  EXPECT_EQ(formatAt(5).anchorHref(), QStringLiteral("http://a/b"));
  CHARRANGE range{};
  // Any position within the link gives the whole range, whose end is exclusive. Outside a link the
  // call returns false.
  ASSERT_TRUE(Control()->LinkRangeAt(8, &range));
  EXPECT_EQ(range.cpMin, 3);
  EXPECT_EQ(range.cpMax, 13);
  EXPECT_FALSE(Control()->LinkRangeAt(1, &range));
  // Without its colon the text is no link any more.
  QTextCursor colon(Control()->document());
  // The colon is at 7. Without it 14 characters remain, and both the anchor and its underline must
  // go from all of them.
  colon.setPosition(7);
  colon.deleteChar();
  for (int p = 0; p < 14; ++p) {
    EXPECT_FALSE(formatAt(p).isAnchor()) << p;
    EXPECT_FALSE(formatAt(p).fontUnderline()) << p;
  }
}

TEST(RichEditBulletIndents, ABulletedParagraphKeepsItsIndentsWhenItsBulletComesAndGoes) {
  struct Case {
    LONG start, offset;
  };
  // The cases cover a plain hanging indent, a start of 0 and a negative offset, where the later
  // lines begin to the left of the first.
  for (const Case& c : {Case{240, 340}, Case{0, 360}, Case{600, -200}}) {
    QTextBlockFormat f;
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
    pf.wNumbering = PFN_BULLET;
    pf.dxStartIndent = c.start;
    pf.dxOffset = c.offset;
    ApplyParaFormat(pf, &f);
    // Every line of a bulleted paragraph starts at start + offset.
    EXPECT_DOUBLE_EQ(f.textIndent(), 0.0);
    // Indents are in twips and Qt margins in pixels, 15 twips to a pixel at 96 dpi. For 240 and
    // 340 the margin is 580 / 15, about 38.67 pixels.
    EXPECT_DOUBLE_EQ(f.leftMargin(), double(c.start + c.offset) / 15.0);
    PARAFORMAT2 back = ParaFormatOf(f);
    EXPECT_EQ(back.dxStartIndent, c.start);
    EXPECT_EQ(back.dxOffset, c.offset);
    EXPECT_EQ(back.wNumbering, PFN_BULLET);
    // Off again: the first line moves back to the start indent.
    PARAFORMAT2 off{};
    off.cbSize = sizeof off;
    // Only the numbering is in the mask, and its value of 0 takes the bullet off. The indents are
    // not named, so both must survive the change.
    off.dwMask = PFM_NUMBERING;
    ApplyParaFormat(off, &f);
    // The first line is now drawn back by the offset: 580 - 340 gives the start of 240 twips
    // again. With an offset of -200 it moves to the right instead.
    EXPECT_DOUBLE_EQ(f.textIndent(), double(-c.offset) / 15.0);
    back = ParaFormatOf(f);
    EXPECT_EQ(back.dxStartIndent, c.start);
    EXPECT_EQ(back.dxOffset, c.offset);
    EXPECT_EQ(back.wNumbering, 0);
  }
}

}  // namespace
