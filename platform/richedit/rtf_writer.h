#pragma once
// The RTF writer under the rich edit control: a QTextDocument (or a range of it) as RTF in the
// form the control writes, which later steps rewrite as stored text:
//
//   {\rtf1\ansi\ansicpg932\deff0\deflang1041{\fonttbl{\f0\fswiss\fprq2\fcharset128 <face>;}...}
//   {\colortbl ;\red0\green0\blue0;...}
//   \viewkind4\uc1\pard<paragraph words>\cf1\lang1041\f0\fs24 text\par
//   ...}
//
// One font entry per face and character set, with its family word, pitch and "\fcharsetN"; the
// colour table only when a colour is used. Text is written in the code page of its font's
// character set: ASCII as itself (backslash and braces escaped), other bytes as "\'hh", and what
// the code page cannot hold as "\uN?". Lines end with CR LF, as the control's do. Groups that the
// reader kept are written back where they stood.
#include <QByteArray>
#include <QTextDocument>

#include "platform/win32/types.h"

namespace pwrichedit {

// The font table's family word, without its backslash: "fbidi" for the Hebrew and Arabic sets,
// else by the family bits (0x10 "froman" to 0x50 "fdecor"; any other "fnil").
const char* FontFamilyWord(BYTE pitchAndFamily, BYTE charset);

QByteArray WriteRtf(const QTextDocument& document);
// The characters from start to end (document positions) only.
QByteArray WriteRtfRange(const QTextDocument& document, int start, int end);

}  // namespace pwrichedit
