#pragma once
// The RTF reader under the rich edit control: RTF bytes into a QTextDocument, with the character
// and paragraph formats of platform/richedit/rich_formats.h.
//
// It reads what the control and the program write: "\'hh" in the code page of the current font's
// character set (0 is 1252, the default set the document's "\ansicpg"), "\uN" with "\ucN", the font
// and colour tables, character words (\b \i \ul \strike \super \sub \nosupersub \up \dn \fs \f \cf
// \highlight \lang \plain \protect) and paragraph words (\par \pard \ql \qc \qr \qj \li \ri \fi \sb
// \sa \sl \slmult \tx \tqc \tqr \tqdec, bullets). A group of a destination it does not read
// ("{\*\x ...}", \info, \stylesheet, ...) is kept as its bytes on the character that follows
// it, or at the end of its paragraph, and written back there by the writer. A picture ("\pict",
// "\*\shppict") becomes a picture character (platform/richedit/rtf_picture.h); one of a kind
// no reader here reads is kept as an unknown group.
//
// Damaged input gets a status: the document keeps what was read up to the fault.
#include <QByteArrayView>
#include <QTextCursor>
#include <QTextDocument>

namespace pwrichedit {

enum class RtfStatus {
  Ok = 0,
  NotRtf,      // the bytes do not open with "{\rtf"
  Truncated,   // the bytes end inside a group
  Unbalanced,  // more text after the closing brace of the document
  BadEscape,   // "\'" without two hexadecimal digits
  BadUnicode,  // "\u" outside -32768 .. 65535
  TooDeep,     // groups nested past the reader's limit
  BadPicture,  // a picture's data is damaged or too large (its group is kept as it stands)
};
const char* RtfStatusName(RtfStatus status);

// The document's content becomes the RTF's. The first fault found is returned; reading goes on
// past faults it can step over.
RtfStatus ReadRtf(QByteArrayView rtf, QTextDocument* document);
// The RTF is inserted at the cursor (replacing its selection), as a stream-in of a selection.
RtfStatus ReadRtfAtCursor(QByteArrayView rtf, QTextCursor* cursor);

}  // namespace pwrichedit
