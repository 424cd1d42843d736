#pragma once
// The EPS file driver and the writers of an EPS document: the header comments, the fonts and
// custom colours it lists, the setup that defines its fonts, the trailer and the write of the
// whole text to its file. The document is, in order: the header, the separation set, the main
// set, the setup, the objects' PostScript and the trailer. Lines the program writes end in CR;
// the procedure sets keep their CR LF.
#include <cstdint>

#include "output/ps_driver.h"

namespace pwoutput {

// 1 begin the document, 3 draw the page, 5 end it, 7 write the file; every other operation goes
// to PSOutputProc. Operation 1 answers 0 (its caller reads the status); 7 answers 1 when the file
// was written. The file is written to a temporary file in the target's folder that replaces the
// target only when everything was written: a failed write leaves an existing file as it was.
int16_t EPSDriverProc(int16_t operation, GrafPtr port, PSContext* context);

// The header from "%!PS-Adobe-3.0 EPSF-3.0" to "%%EndComments". The date comes from the
// process clock (pwclock), so tests fix it.
void WriteEPSHeader(PSContext* context);
// "%%DocumentFonts:" and its continuation lines; the missing-font list is started afresh.
void EmitDocumentFonts(PSContext* context);
// Bit n of the answer stands for colour index 90 + n: the custom colours that the objects of the
// list (only the selected ones when asked) carry, group members included, on top of mask.
uint32_t CollectCustomColors(Handle colorTable, Handle list, int16_t selectedOnly, uint32_t mask);
// "%%DocumentCustomColors:" and "%%CMYKCustomColor:" for the colours of mask, each named once.
void EmitCustomColorComments(GrafPtr port, uint32_t mask);
// The fnt__N definitions; entries without a PostScript definition get font number 0 in fontList.
void EmitFontDefinitions(PSContext* context);
void EmitTrailer();

// H / 256 of the flip and the box: the page height in points, in single precision.
float EPSPageHeight(const PSContext* context);

}  // namespace pwoutput
