/*
 * Makes a QTextEdit answer as the system's rich edit window. RichEditWindowProc turns messages
 * into operations on the text document, while event overrides and signals carry news the other
 * way. Link presses, selection changes and offered keys go out through Notify, resize requests
 * straight to the parent, and eventMask_ decides which of these are sent. Keys are offered before
 * QTextEdit handles them, so the answer can hold them back. textCursor() returns a copy, so code
 * that moves the caret or changes the typing format must hand its cursor back with setTextCursor.
 */
#include "platform/richedit/rich_edit_control.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/input/qt_input.h"
#include "platform/messages/control_window.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"

namespace pwrichedit {
namespace {

// Largest piece handed to a stream callback in one call, and the size of the stack buffers in both
// directions.
constexpr LONG kStreamBlock = 4096;
// The schemes the control detects as links, as the system's control knows them.
const char* const kLinkSchemes[] = {"http:", "file:", "mailto:", "ftp:", "https:", "gopher:",
                                    "nntp:", "prospero:", "telnet:", "news:", "wais:"};
// Marks a range the detection made a link, so that it can take it back.
constexpr int kAutoLinkProperty = QTextFormat::UserProperty + 0x4C4B;
// The fields the older 156-byte paragraph record has.
constexpr DWORD kParaFormatOneMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT |
                                     PFM_TABSTOPS | PFM_NUMBERING | PFM_OFFSETINDENT;

QTextDocument* Doc(RichEditControl* c) { return c->document(); }

// Qt counts the final paragraph separator as a character, so an empty document has a count of 1
// and ends at position 0.
int EndPosition(RichEditControl* c) { return std::max(0, Doc(c)->characterCount() - 1); }

// Rich edit character positions: -1 or past the end is the end of the text.
int Clamp(RichEditControl* c, LONG cp) {
  const int end = EndPosition(c);
  if (cp < 0 || cp > end) return end;
  return int(cp);
}

// Sets the anchor at start and the caret at end, both clamped. In a text of 10 characters, (0, -1)
// selects everything from 0 to 10, and (25, 3) anchors at 10 with the caret at 3. A start of -1 is
// tested before clamping, which would otherwise turn it into the end of the text.
void SetSelection(RichEditControl* c, LONG start, LONG end) {
  QTextCursor cursor = c->textCursor();
  if (start == -1) {
    // No selection: the caret stays where the selection ended.
    cursor.clearSelection();
  } else {
    const int a = Clamp(c, start), b = Clamp(c, end);
    cursor.setPosition(a);
    cursor.setPosition(b, QTextCursor::KeepAnchor);
  }
  c->setTextCursor(cursor);
}

// Calls the callback until it reports an error or delivers nothing. The bytes gathered before an
// error are still returned, and StreamIn inserts them; the error itself reaches the caller through
// dwError.
QByteArray StreamInBytes(EDITSTREAM* stream) {
  QByteArray bytes;
  if (!stream || !stream->pfnCallback) return bytes;
  BYTE buffer[kStreamBlock];
  for (;;) {
    LONG got = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, kStreamBlock, &got);
    if (error) {
      stream->dwError = error;
      break;
    }
    if (got <= 0) break;
    // The count comes from the callback, so it is capped at the buffer's size before bytes are
    // copied out.
    bytes.append(reinterpret_cast<const char*>(buffer), std::min(got, kStreamBlock));
  }
  return bytes;
}

LRESULT StreamIn(RichEditControl* c, WPARAM format, EDITSTREAM* stream) {
  if (!stream) return 0;
  stream->dwError = 0;
  const QByteArray bytes = StreamInBytes(stream);
  QTextCursor cursor = c->textCursor();
  const bool selection = (format & SFF_SELECTION) != 0;
  // Taken before the insertion, because with SFF_SELECTION the result is how far the end of the
  // text has moved. Without it the result is the whole new length.
  const int before = EndPosition(c);
  if (format & SF_RTF) {
    if (selection) {
      ReadRtfAtCursor(bytes, &cursor);
      c->setTextCursor(cursor);
    } else {
      ReadRtf(bytes, Doc(c));
      cursor.movePosition(QTextCursor::Start);
      c->setTextCursor(cursor);
    }
  } else {
    const QString text = QString::fromLocal8Bit(bytes);
    // Selecting the document makes insertText replace the old text, since inserting at a cursor
    // with a selection removes that selection first.
    if (!selection) cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    c->setTextCursor(cursor);
  }
  return LRESULT(std::max(0, EndPosition(c) - (selection ? before : 0)));
}

// Builds all the bytes first and then feeds them to the callback in blocks. The result is the
// number of bytes the callback took, which is less than the whole when it stops early.
LRESULT StreamOut(RichEditControl* c, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  stream->dwError = 0;
  const QTextCursor cursor = c->textCursor();
  QByteArray bytes;
  const bool selection = (format & SFF_SELECTION) != 0;
  if (format & SF_RTF) {
    bytes = selection ? WriteRtfRange(*Doc(c), cursor.selectionStart(), cursor.selectionEnd()) : WriteRtf(*Doc(c));
  } else {
    bytes = (selection ? cursor.selectedText() : Doc(c)->toPlainText()).toLocal8Bit();
  }
  LONG done = 0;
  while (done < bytes.size()) {
    LONG chunk = std::min<LONG>(kStreamBlock, LONG(bytes.size()) - done);
    LONG taken = 0;
    BYTE buffer[kStreamBlock];
    // The callback takes a writable buffer, so it gets a copy of the block and cannot change the
    // bytes still to be sent.
    std::memcpy(buffer, bytes.constData() + done, size_t(chunk));
    const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, chunk, &taken);
    if (error) {
      stream->dwError = error;
      break;
    }
    // A callback that takes nothing ends the loop, which would otherwise offer the same block for
    // ever.
    if (taken <= 0) break;
    // The callback may take part of a block: when it takes 1000 of 4096 bytes, the next block
    // starts at byte 1000.
    done += std::min(taken, chunk);
  }
  return LRESULT(done);
}

// The selection goes to the clipboard as text and as rich text, as the system's control puts it.
bool CopySelectionToClipboard(RichEditControl* c) {
  const QTextCursor cursor = c->textCursor();
  // The selection is tested before the clipboard is opened, so this early return has no open
  // clipboard to close.
  if (!cursor.hasSelection() || !pwclipboard::OpenClipboard(c->Hwnd())) return false;
  pwclipboard::EmptyClipboard();
  QString text = cursor.selectedText();
  // selectedText() marks breaks with Unicode separators, which receivers of plain text expect as
  // CR LF.
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")).replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  QByteArray wide(reinterpret_cast<const char*>(text.utf16()), qsizetype(text.size()) * 2);
  // Two zero bytes make the terminating UTF-16 null of the text format.
  wide.append(2, '\0');
  // Once SetClipboardData has accepted the block it belongs to the clipboard; it is freed here
  // just when it was refused.
  if (HGLOBAL g = pwglobalmem::GlobalFromBytes(wide); g && !pwclipboard::SetClipboardData(CF_UNICODETEXT, g))
    pwglobalmem::GlobalFree(g);
  const QByteArray rtf = WriteRtfRange(*Doc(c), cursor.selectionStart(), cursor.selectionEnd());
  const UINT rtfFormat = pwclipboard::RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  if (HGLOBAL g = pwglobalmem::GlobalFromBytes(rtf); g && !pwclipboard::SetClipboardData(rtfFormat, g))
    pwglobalmem::GlobalFree(g);
  pwclipboard::CloseClipboard();
  return true;
}

// Rich text when the clipboard has it, else its text, in place of the selection.
void PasteFromClipboard(RichEditControl* c) {
  if (c->isReadOnly() || !pwclipboard::OpenClipboard(c->Hwnd())) return;
  // Registering the same name gives the same format number as in the copy, which is how the two
  // sides meet.
  const UINT rtfFormat = pwclipboard::RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  QTextCursor cursor = c->textCursor();
  if (HANDLE32 g = pwclipboard::GetClipboardData(rtfFormat)) {
    const void* p = pwglobalmem::GlobalLock(HGLOBAL(g));
    const QByteArray rtf(static_cast<const char*>(p), qsizetype(p ? pwglobalmem::GlobalSize(HGLOBAL(g)) : 0));
    // The bytes were copied into rtf above, so the block can be unlocked before they are parsed.
    if (p) pwglobalmem::GlobalUnlock(HGLOBAL(g));
    cursor.removeSelectedText();
    ReadRtfAtCursor(rtf, &cursor);
  } else if (HANDLE32 t = pwclipboard::GetClipboardData(CF_UNICODETEXT)) {
    const auto* p = static_cast<const char16_t*>(pwglobalmem::GlobalLock(HGLOBAL(t)));
    const size_t bytes = p ? pwglobalmem::GlobalSize(HGLOBAL(t)) : 0;
    // Counts UTF-16 units up to the terminator or the end of the block, whichever comes first. A
    // block of 5 bytes without a terminator gives 2 units, and the odd last byte is left alone.
    size_t n = 0;
    while (p && n * 2 + 1 < bytes && p[n]) ++n;
    QString text = p ? QString::fromUtf16(p, qsizetype(n)) : QString();
    if (p) pwglobalmem::GlobalUnlock(HGLOBAL(t));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(text);
  }
  pwclipboard::CloseClipboard();
  c->setTextCursor(cursor);
}

// Applies a paragraph format to the paragraphs the selection touches, or to the caret's own. A
// record of any size but the two known ones is refused with 0.
LRESULT SetParaFormat(RichEditControl* c, const PARAFORMAT2* pf) {
  if (!pf || (pf->cbSize != 156 && pf->cbSize != sizeof(PARAFORMAT2))) return 0;
  PARAFORMAT2 taken{};
  // Just the bytes the caller's record has are copied; the rest of taken stays zero.
  std::memcpy(&taken, pf, pf->cbSize);
  // The older record lacks the later fields, so their mask bits are dropped; otherwise the zeros
  // in taken would be applied as real values.
  if (pf->cbSize == 156) taken.dwMask &= kParaFormatOneMask;
  QTextCursor cursor = c->textCursor();
  const int first = cursor.selectionStart(), last = cursor.selectionEnd();
  QTextCursor edit(Doc(c));
  // The edit block makes the changes of all paragraphs one undo step.
  edit.beginEditBlock();
  for (QTextBlock b = Doc(c)->findBlock(first); b.isValid(); b = b.next()) {
    QTextBlockFormat format = b.blockFormat();
    ApplyParaFormat(taken, &format);
    edit.setPosition(b.position());
    edit.setBlockFormat(format);
    // A paragraph at position 0 with length 6 ends the loop when last is 5. When last is 6, the
    // selection reaches the start of the next paragraph and that one is formatted too.
    if (b.position() + b.length() > last) break;
  }
  edit.endEditBlock();
  // A format change of the blocks alone leaves their laid-out lines as they were: spacing and
  // indents would show only after the next typed character.
  const QTextBlock from = Doc(c)->findBlock(first), to = Doc(c)->findBlock(last);
  const int end = to.isValid() ? to.position() + to.length() : Doc(c)->characterCount();
  if (from.isValid()) Doc(c)->markContentsDirty(from.position(), end - from.position());
  return 1;
}

// Turns the record into a Qt format holding the properties to change and merges it, so other
// properties of the text stay as they are. The scope picks the whole document, the selection or,
// with no selection, the format of what is typed next.
LRESULT SetCharFormat(RichEditControl* c, WPARAM scope, const CHARFORMAT2W* cf) {
  if (!cf || cf->cbSize < 60) return 0;
  CHARFORMAT2W taken{};
  // Copies no more than either record holds: a shorter one leaves zeros behind it, a longer one is
  // cut.
  std::memcpy(&taken, cf, std::min<size_t>(cf->cbSize, sizeof taken));
  QTextCharFormat change;
  ApplyCharFormat(taken, &change);
  QTextCursor cursor = c->textCursor();
  // SCF_DEFAULT is zero, so it needs a comparison and cannot be tested as a bit.
  if (scope & SCF_ALL || scope == SCF_DEFAULT) {
    QTextCursor all(Doc(c));
    all.select(QTextCursor::Document);
    all.mergeCharFormat(change);
    if (scope == SCF_DEFAULT) {
      // An empty paragraph types in its block's character format.
      all.mergeBlockCharFormat(change);
      // The default format is the one an empty control types with.
      QTextCharFormat typing = cursor.charFormat();
      typing.merge(change);
      QFont font = Doc(c)->defaultFont();
      // Families and size are copied into the default font one at a time, so a change that names
      // just one of them keeps the other.
      if (change.hasProperty(QTextFormat::FontFamilies)) font.setFamilies(change.fontFamilies().toStringList());
      if (change.hasProperty(QTextFormat::FontPointSize)) font.setPointSizeF(change.fontPointSize());
      Doc(c)->setDefaultFont(font);
      if (!cursor.hasSelection()) cursor.setCharFormat(typing);
      c->setTextCursor(cursor);
    }
    return 1;
  }
  if (cursor.hasSelection()) {
    cursor.mergeCharFormat(change);
  } else {
    // With no selection there is no text to change; the merged format is kept in the cursor for
    // the next character typed.
    QTextCharFormat typing = cursor.charFormat();
    typing.merge(change);
    cursor.setCharFormat(typing);
  }
  c->setTextCursor(cursor);
  return 1;
}

LRESULT SelectionType(RichEditControl* c) {
  const QTextCursor cursor = c->textCursor();
  const int n = cursor.selectionEnd() - cursor.selectionStart();
  if (n <= 0) return SEL_EMPTY;
  return n > 1 ? (SEL_TEXT | SEL_MULTICHAR) : SEL_TEXT;
}

// The parent hears of the height the content needs (client pixels of the parent).
LRESULT RequestResize(RichEditControl* c) {
  if (!(c->EventMask() & ENM_REQUESTRESIZE)) return 0;
  const HWND parent = pwmessages::GetParent(c->Hwnd());
  if (!parent) return 0;
  REQRESIZE request{};
  request.nmhdr.hwndFrom = c->Hwnd();
  request.nmhdr.idFrom = c->Id();
  request.nmhdr.code = EN_REQUESTRESIZE;
  const QRect g = c->geometry();
  // Rounded up so that a fraction of a pixel does not cut the last line: 40.2 becomes 41, plus the
  // frame above and below.
  const int height = int(std::ceil(Doc(c)->documentLayout()->documentSize().height())) + 2 * c->frameWidth();
  request.rc = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + height};
  pwmessages::SendMessage(parent, WM_NOTIFY, WPARAM(c->Id()), LPARAM(&request));
  return 0;
}

}  // namespace

RichEditControl::RichEditControl(QWidget* parent) : QTextEdit(parent) {
  setFrameShape(QFrame::NoFrame);
  setAcceptRichText(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  document()->setDocumentMargin(0);
  // Without tracking, Qt reports moves just while a button is down, and WM_MOUSEMOVE would be
  // missing for a plain hover.
  viewport()->setMouseTracking(true);
  SetBackground(background_);
  // This connection and the next bind to the document and layout that exist now. Giving the widget
  // another document would leave both on the old one, so text is loaded into the existing
  // document.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { DetectUrls(); });
  // A bottomless control tells its parent whenever its content's height changes, not only when
  // asked: a line typed past the bottom grows the control instead of scrolling the text away.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this](const QSizeF&) { RequestResize(this); });
  // A switch of the input language reaches the window as the system's message.
  if (QInputMethod* im = QGuiApplication::inputMethod())
    connect(im, &QInputMethod::localeChanged, this, [this] {
      if (hwnd_) pwmessages::SendMessage(hwnd_, WM_INPUTLANGCHANGE, 0, 0);
    });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
    // The caret can move before CreateRichEditWindow has set the handle, when there is no window
    // to notify.
    if (!(eventMask_ & ENM_SELCHANGE) || !hwnd_) return;
    SELCHANGE change{};
    change.nmhdr.code = EN_SELCHANGE;
    change.chrg = CHARRANGE{textCursor().selectionStart(), textCursor().selectionEnd()};
    const int n = change.chrg.cpMax - change.chrg.cpMin;
    change.seltyp = WORD(n <= 0 ? SEL_EMPTY : n > 1 ? (SEL_TEXT | SEL_MULTICHAR) : SEL_TEXT);
    Notify(&change.nmhdr);
  });
}

// Switching on scans the text already present; switching off leaves existing links as they are.
void RichEditControl::SetAutoUrlDetect(bool on) {
  autoUrl_ = on;
  if (on) DetectUrls();
}

// Finds all links in the plain text, takes the marking from characters that are no longer in one,
// then marks the found ranges. Its own format changes fire contentsChanged, which calls it again;
// detecting_ stops that recursion and is reset after the edit block has closed.
void RichEditControl::DetectUrls() {
  if (!autoUrl_ || detecting_) return;
  detecting_ = true;
  // Plain text has one character for each document position, so the indexes found in it serve
  // directly as cursor positions.
  const QString text = Doc(this)->toPlainText();
  std::vector<std::pair<int, int>> links;
  for (const char* scheme : kLinkSchemes) {
    const QString s = QString::fromLatin1(scheme);
    for (int at = text.indexOf(s, 0, Qt::CaseInsensitive); at >= 0; at = text.indexOf(s, at + 1, Qt::CaseInsensitive)) {
      int end = at;
      while (end < text.size() && !text.at(end).isSpace()) ++end;
      links.emplace_back(at, end);
    }
  }
  QTextCursor cursor(Doc(this));
  // Joining the previous edit block puts the marking into the same undo step as the edit that
  // caused it.
  cursor.joinPreviousEditBlock();
  // What the detection marked before and is no link now goes back to plain text.
  for (QTextBlock b = Doc(this)->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      // Links without the property, such as those that came with the text, are not the detection's
      // to remove.
      if (!f.charFormat().boolProperty(kAutoLinkProperty)) continue;
      for (int p = f.position(); p < f.position() + f.length(); ++p) {
        const bool inLink = std::any_of(links.begin(), links.end(), [p](auto l) { return p >= l.first && p < l.second; });
        if (inLink) continue;
        QTextCursor one(Doc(this));
        one.setPosition(p);
        one.setPosition(p + 1, QTextCursor::KeepAnchor);
        // Starts from the character's own format and clears just the link parts, so font, size and
        // colour survive.
        QTextCharFormat plain = one.charFormat();
        plain.clearProperty(kAutoLinkProperty);
        plain.setAnchor(false);
        plain.clearProperty(QTextFormat::AnchorHref);
        plain.setFontUnderline(false);
        one.setCharFormat(plain);
      }
    }
  for (const auto& [start, end] : links) {
    QTextCursor range(Doc(this));
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    const QString href = text.mid(start, end - start);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    link.setFontUnderline(true);
    link.setProperty(kAutoLinkProperty, true);
    range.mergeCharFormat(link);
  }
  cursor.endEditBlock();
  detecting_ = false;
}

// Finds the link around position as a range whose end is excluded. A link from 20 to 43 with a
// bold stretch from 30 to 35 is three fragments; position 32 lies in the middle one, and the two
// loops widen it to 20 and 43. When no link is there, range is left untouched.
bool RichEditControl::LinkRangeAt(int position, CHARRANGE* range) const {
  const QTextBlock b = Doc(const_cast<RichEditControl*>(this))->findBlock(position);
  for (auto it = b.begin(); b.isValid() && !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (position < f.position() || position >= f.position() + f.length() || !f.charFormat().isAnchor()) continue;
    // Neighbouring fragments of the same link belong to it.
    const QString href = f.charFormat().anchorHref();
    int start = f.position(), end = f.position() + f.length();
    for (auto back = it; back != b.begin();) {
      --back;
      if (back.fragment().charFormat().anchorHref() != href) break;
      start = back.fragment().position();
    }
    for (auto next = it; !(++next).atEnd() && next.fragment().charFormat().anchorHref() == href;)
      end = next.fragment().position() + next.fragment().length();
    if (range) *range = CHARRANGE{start, end};
    return true;
  }
  return false;
}

// Offers one key or character to the owner and returns true when the owner keeps it. Without
// ENM_KEYEVENTS, or before the window has a handle, nothing is sent and the key goes on to the
// control.
bool RichEditControl::FilterKey(UINT message, WPARAM key) {
  if (!(eventMask_ & ENM_KEYEVENTS) || !hwnd_) return false;
  MSGFILTER filter{};
  filter.nmhdr.code = EN_MSGFILTER;
  filter.msg = message;
  filter.wParam = key;
  filter.lParam = 1;
  return Notify(&filter.nmhdr) != 0;
}

// Completes the header and sends it twice: first to the control's own window as a reflected
// message, then to the parent as WM_NOTIFY. The first answer is the one returned; the parent's is
// not used.
LRESULT RichEditControl::Notify(NMHDR* header) {
  header->hwndFrom = hwnd_;
  header->idFrom = id_;
  const LRESULT answer = pwmessages::SendMessage(hwnd_, WM_REFLECT_NOTIFY, 0, LPARAM(header));
  if (const HWND parent = pwmessages::GetParent(hwnd_))
    pwmessages::SendMessage(parent, WM_NOTIFY, WPARAM(id_), LPARAM(header));
  return answer;
}

void RichEditControl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if ((eventMask_ & ENM_LINK) && !anchorAt(at).isEmpty()) {
    const QTextCursor c = cursorForPosition(at);
    ENLINK link{};
    link.nmhdr.code = EN_LINK;
    link.msg = event->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    // The event is in viewport coordinates, while the message speaks of the control's own.
    const QPoint p = viewport()->mapTo(this, at);
    link.lParam = MAKELPARAM(p.x(), p.y());
    // An empty range at the press stands in case LinkRangeAt finds no link at that position, as
    // can happen at a link's edge.
    link.chrg = CHARRANGE{c.position(), c.position()};
    LinkRangeAt(c.position(), &link.chrg);
    // A nonzero answer swallows the press, so the caret does not move to the link.
    if (Notify(&link.nmhdr)) return;
  }
  QTextEdit::mousePressEvent(event);
}

void RichEditControl::SetBackground(COLORREF colour) {
  background_ = colour;
  QPalette p = palette();
  p.setColor(QPalette::Base, ColorOfRef(colour));
  p.setColor(QPalette::Window, ColorOfRef(colour));
  setPalette(p);
  viewport()->setAutoFillBackground(true);
  viewport()->update();
}

// Readies the caret for new text: removes the selection and takes kKeptGroupsProperty out of the
// typing format, so that new characters do not inherit it from the text beside them. It has to run
// before the insertion, because the typing format is fixed by then.
void RichEditControl::PrepareTypingFormat() {
  QTextCursor cursor = textCursor();
  if (cursor.hasSelection()) cursor.removeSelectedText();
  QTextCharFormat format = cursor.charFormat();
  // When the property is absent, handing the cursor back is enough and the typing format is left
  // alone.
  if (!format.hasProperty(kKeptGroupsProperty)) {
    setTextCursor(cursor);
    return;
  }
  format.clearProperty(kKeptGroupsProperty);
  cursor.setCharFormat(format);
  setTextCursor(cursor);
}

void RichEditControl::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // The key goes down first, then its characters come, as translated keys do; a printable
  // character or a tab is the character's work, every other key the key's.
  const bool typed = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t')) &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const bool keyKept = FilterKey(WM_KEYDOWN, WPARAM(pwinput::VirtualKeyFromQt(*event)));
  if (typed) {
    bool charKept = false;
    // The call stands left of || so that each character is offered even after one was kept. One
    // kept character holds back the whole key press.
    for (const QChar ch : text) charKept = FilterKey(WM_CHAR, WPARAM(ch.unicode())) || charKept;
    // For a typed key the answer to WM_KEYDOWN is not used; the characters decide.
    if (charKept) return;
  } else if (keyKept) {
    return;  // the owner took the key
  }
  if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    PrepareTypingFormat();
  QTextEdit::keyPressEvent(event);
}

void RichEditControl::inputMethodEvent(QInputMethodEvent* event) {
  // Composing is the input method's key; the control shows the composition whatever the owner
  // answers. A commit comes as characters, each of which the owner may keep from the control.
  if (!event->preeditString().isEmpty() && composition_.isEmpty()) FilterKey(WM_KEYDOWN, VK_PROCESSKEY);
  if (!event->commitString().isEmpty() && (eventMask_ & ENM_KEYEVENTS)) {
    QString passed;
    for (const QChar ch : event->commitString())
      if (!FilterKey(WM_CHAR, WPARAM(ch.unicode()))) passed += ch;
    if (passed != event->commitString()) {
      // The shortened commit travels in a new event that keeps the composition text, its
      // attributes and the replacement range, so everything but the kept characters acts as in the
      // original.
      QInputMethodEvent reduced(event->preeditString(), event->attributes());
      reduced.setCommitString(passed, event->replacementStart(), event->replacementLength());
      if (!passed.isEmpty() || !composition_.isEmpty()) PrepareTypingFormat();
      composition_ = reduced.preeditString();
      QTextEdit::inputMethodEvent(&reduced);
      return;
    }
  }
  // Runs at a commit or at the first piece of a composition, not at each update of it, so the
  // selection is replaced once, when composing begins.
  if (!event->commitString().isEmpty() || (!event->preeditString().isEmpty() && composition_.isEmpty()))
    PrepareTypingFormat();
  composition_ = event->preeditString();
  QTextEdit::inputMethodEvent(event);
}

// Ends a running composition by turning its text into normal text. The input method is asked
// first; its commit may arrive through inputMethodEvent and empty composition_. True means that
// text was left and was inserted here.
bool RichEditControl::CompleteComposition() {
  if (QGuiApplication::inputMethod() && hasFocus()) QGuiApplication::inputMethod()->commit();
  if (composition_.isEmpty()) return false;
  QInputMethodEvent done;
  done.setCommitString(composition_);
  composition_.clear();
  // Goes straight to the base class, so these characters are not offered to the owner.
  QTextEdit::inputMethodEvent(&done);
  return true;
}

void RichEditControl::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint g = event->globalPos();
  // Hands the request on as a message with screen coordinates. The base class is not called, so
  // Qt's own menu does not open.
  pwmessages::SendMessage(hwnd_, WM_CONTEXTMENU, WPARAM(hwnd_), MAKELPARAM(g.x(), g.y()));
  event->accept();
}

void RichEditControl::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  const QPoint p = viewport()->mapTo(this, event->position().toPoint());
  WPARAM flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  // The control did its part: the message tells whoever stands in front of it.
  pwmessages::SendMessage(hwnd_, WM_MOUSEMOVE, flags, MAKELPARAM(p.x(), p.y()));
}

// Paints in layers: the text, the bullets, the owner's overlay and last the inverted columns,
// which therefore also invert what the overlay drew.
void RichEditControl::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  // Bulleted paragraphs: the bullet at the start indent of the first line, in the paragraph's
  // first character's font and colour.
  QPainter painter(viewport());
  // Block positions are in document coordinates; subtracting the scroll values brings them into
  // the viewport.
  const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat f = b.blockFormat();
    if (f.intProperty(kNumberingProperty) != PFN_BULLET || !b.layout() || b.layout()->lineCount() == 0) continue;
    LONG start = 0, offset = 0;
    IndentsOf(f, &start, &offset);
    const QTextLine line = b.layout()->lineAt(0);
    const QRectF box = document()->documentLayout()->blockBoundingRect(b);
    // An empty paragraph has no fragment to take a format from, so the block's own character
    // format serves.
    const QTextCharFormat c = b.begin() != b.end() ? b.begin().fragment().charFormat() : b.charFormat();
    QFont font = c.font();
    painter.setFont(font);
    // Text without a colour of its own has no foreground brush and is drawn in the palette's text
    // colour, so its bullet is too.
    painter.setPen(c.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text) : c.foreground().color());
    const QPointF at(document()->documentMargin() + double(start) / kTwipsPerPixel,
                     box.top() + line.y() + line.ascent());
    painter.drawText(at - scroll, QString(BulletCharOf(f)));
  }
  if (overlay_) {
    // The overlay draws through a device context into a transparent image, which is then laid over
    // the text; pixels it leaves alone let the text show through.
    QImage layer(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    if (const HDC dc = pwgdi::CreateImageDC(&layer)) {
      const QRect r = event->rect();
      overlay_(hwnd_, dc, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
      DeleteDC(dc);
      painter.drawImage(0, 0, layer);
    }
  }
  // Difference with white inverts each channel: (200, 10, 0) becomes (55, 245, 255).
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  for (const int x : inverted_) painter.fillRect(QRect(x, 0, 1, viewport()->height()), Qt::white);
}

// Toggles one column: a second call with the same x removes it, so inverted_ holds no duplicates.
// The list is kept between paints, and the line survives a repaint of the text under it.
void RichEditControl::InvertColumn(int x) {
  const auto at = std::find(inverted_.begin(), inverted_.end(), x);
  if (at != inverted_.end()) inverted_.erase(at);
  else inverted_.push_back(x);
  // Only that column is painted again, so the paint does not count as covering the line.
  viewport()->repaint(QRect(x, 0, 1, viewport()->height()));
}

void RichEditControl::focusInEvent(QFocusEvent* event) {
  QTextEdit::focusInEvent(event);
  pwmessages::SendMessage(hwnd_, WM_SETFOCUS, 0, 0);
}

// Creates the widget as a child of the parent's widget, which owns it from then on, and gives 0
// when the parent has none. The handle is stored in the control before the window procedure is
// installed, since that procedure's work sends notifications through the handle.
HWND CreateRichEditWindow(const QString& className, DWORD style, const RECT& rect, HWND parent, UINT id) {
  QWidget* parentWidget = pwmessages::WindowWidget(parent);
  if (!parentWidget) return 0;
  auto* control = new RichEditControl(parentWidget);
  control->setGeometry(rect.left, rect.top, std::max<LONG>(0, rect.right - rect.left),
                       std::max<LONG>(0, rect.bottom - rect.top));
  control->setVisible((style & WS_VISIBLE) != 0);
  control->setReadOnly((style & ES_READONLY) != 0);
  control->SetStyle(style);
  control->SetId(id);
  const HWND hwnd = pwmessages::ControlWindow(control, className);
  control->SetHwnd(hwnd);
  pwmessages::SetWindowProc(hwnd, &RichEditWindowProc);
  return hwnd;
}

// Null when the window is gone or its widget is of another class, so callers must test the result.
RichEditControl* RichEditOf(HWND hwnd) {
  return dynamic_cast<RichEditControl*>(pwmessages::WindowWidget(hwnd));
}

// Messages carry their records as pointers in lParam, and a null pointer is answered without being
// followed. What is not handled here goes to ControlWindowProc, or to DefWindowProc when the
// window has no rich edit control.
LRESULT RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RichEditControl* c = RichEditOf(hwnd);
  if (!c) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case EM_STREAMIN:
      return StreamIn(c, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
      return StreamOut(c, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETPARAFORMAT:
      return SetParaFormat(c, reinterpret_cast<const PARAFORMAT2*>(lParam));
    case EM_GETPARAFORMAT: {
      auto* pf = reinterpret_cast<PARAFORMAT2*>(lParam);
      if (!pf) return 0;
      *pf = ParaFormatOf(c->textCursor().blockFormat());
      return LRESULT(pf->dwMask);
    }
    case EM_SETCHARFORMAT:
      return SetCharFormat(c, wParam, reinterpret_cast<const CHARFORMAT2W*>(lParam));
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMAT2W*>(lParam);
      if (!cf) return 0;
      *cf = CharFormatOf(c->textCursor().charFormat());
      return LRESULT(cf->dwMask);
    }
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = c->Background();
      // A nonzero wParam asks for the system's background colour, here white, and lParam is then
      // ignored.
      c->SetBackground(wParam ? COLORREF(0x00FFFFFF) : COLORREF(lParam));
      return LRESULT(old);
    }
    case EM_SETSEL:
      // Narrowing to 32 bits turns a parameter of 0xFFFFFFFF into the -1 that SetSelection treats
      // specially.
      SetSelection(c, LONG(int32_t(wParam)), LONG(int32_t(lParam)));
      return 0;
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (range) SetSelection(c, range->cpMin, range->cpMax);
      // Read back after clamping, so a request past the end answers with the real end of the
      // selection.
      return LRESULT(c->textCursor().selectionEnd());
    }
    case EM_EXGETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lParam);
      if (range) *range = CHARRANGE{c->textCursor().selectionStart(), c->textCursor().selectionEnd()};
      return 0;
    }
    case EM_SELECTIONTYPE:
      return SelectionType(c);
    case EM_SETEVENTMASK: {
      const DWORD old = c->EventMask();
      c->SetEventMask(DWORD(lParam));
      return LRESULT(old);
    }
    case EM_GETEVENTMASK:
      return LRESULT(c->EventMask());
    case EM_REQUESTRESIZE:
      return RequestResize(c);
    case EM_CANPASTE:
      return c->canPaste() ? 1 : 0;
    case WM_GETTEXTLENGTH:
      return LRESULT(std::max(0, Doc(c)->characterCount() - 1));
    case WM_COPY:
      CopySelectionToClipboard(c);
      return 0;
    case WM_CUT:
      // The text is removed only after the copy reports success; when the clipboard cannot be
      // opened, it stays.
      if (!c->isReadOnly() && CopySelectionToClipboard(c)) {
        QTextCursor cursor = c->textCursor();
        cursor.removeSelectedText();
        c->setTextCursor(cursor);
      }
      return 0;
    case WM_PASTE:
      PasteFromClipboard(c);
      return 0;
    case EM_AUTOURLDETECT:
      c->SetAutoUrlDetect(wParam != 0);
      return 0;
    // Accepted without effect.
    case EM_SETLANGOPTIONS:
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // Works on the document through a cursor of its own, so a read-only control can be filled as
      // well.
      QTextCursor cursor(c->document());
      cursor.select(QTextCursor::Document);
      cursor.removeSelectedText();
      if (text && *text) cursor.insertText(QString::fromUtf16(text));
      return 1;
    }
    case WM_SETREDRAW:
      c->setUpdatesEnabled(wParam != 0);
      if (wParam) c->viewport()->update();
      return 0;
    case WM_LBUTTONDOWN: {
      // A sent press puts the caret at the point; a typed one does the same in the widget.
      const QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // The point is in the control's coordinates, but cursorForPosition expects the viewport's.
      // The new cursor has no selection, so an earlier one is dropped.
      c->setTextCursor(c->cursorForPosition(c->viewport()->mapFrom(c, p)));
      return pwmessages::ControlWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_CONTEXTMENU:
    // A reflected notification that nobody in front of this procedure has answered gets 0, which
    // lets the key or press go on to the widget.
    case WM_REFLECT_NOTIFY:
      return 0;
    default:
      return pwmessages::ControlWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace pwrichedit
