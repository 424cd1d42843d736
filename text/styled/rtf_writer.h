#pragma once
// The RTF of a styled text record, for the in-place editor to stream in: a header with one font
// and one colour entry per style run, then each run as its control words and its characters, every
// character written as a control word or an escape so no delimiter is needed.
#include <QByteArray>
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// The colours of the editor's document by colour index; a null table or a count of 0 is no table.
struct RTFColorTable {
  const COLORREF* colors = nullptr;
  int32_t count = 0;
};

// rtf becomes the RTF of the record (a StyledTextRecord handle). 1, or 0 with rtf empty when a
// template of the string table is missing.
int32_t BuildRTF(Handle record, const RTFColorTable* colors, QByteArray* rtf);
// The header part alone into rtf: nothing without a colour table. 1, or 0 as BuildRTF.
int32_t BuildRTFHeader(Handle record, const RTFColorTable* colors, QByteArray* rtf);
// The font family control word without its backslash.
const char* RTFFontFamilyWord(uint8_t pitchAndFamily, int32_t charset);
