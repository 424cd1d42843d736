#pragma once
// Chart labels as PDF: their text in embedded TrueType fonts (UTF-8), or, for a font that cannot
// be embedded or lacks a glyph of the text, their filled and stroked outline. Font names first go
// through the family aliases, so a label draws with the font the screen shows.
#include <hpdf.h>

#include <cstdint>
#include <string>

#include "objects/kinds/ps_element.h"
#include "output/ps_chart_labels.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

namespace pwoutput {

// The libharu fonts loaded for font numbers in the current document; cleared when a document
// begins.
void ResetPdfFontMap();
// Counts the documents begun: what a cache keeps of one document is never taken for a later one,
// whose objects may lie where the earlier one's did.
uint32_t PdfDocumentSerial();
// The font numbers found embeddable or refused in the current export, and the count of texts left
// out of it.
void ResetPdfFontChecks();
// A text no face could show was left out of the export; how many were since the reset.
void NotePdfTextLeftOut();
int32_t PdfTextsLeftOut();

// Whether the system font list has a TrueType file for the family in that style (for a bold face,
// the family's lighter file will do, for an italic one its upright file).
bool HasPdfFontFile(const char16_t* name, bool italic, bool bold);
// The styled font's file loaded and embedded, with the "UTF-8" encoding; null when there is no
// loadable file.
HPDF_Font LoadPdfFont(HPDF_Doc doc, HPDF_Page page, const char16_t* name, bool italic, bool bold);
// A font loaded from a lighter file for a bold face: its text is filled and stroked in the fill
// colour, as heavy as the screen draws it. Returns whether it did, for EndEmboldened.
bool BeginEmboldened(HPDF_Page page, HPDF_Font font, double size);
void EndEmboldened(HPDF_Page page, bool begun);
// Whether the styled face is drawn from its family's lighter file made heavier, and the width of
// the stroke that makes a text of the size heavier (in the size's units).
bool IsEmboldenedFace(const char16_t* name, bool italic, bool bold);
double EmboldenedStrokeWidth(double size);
bool IsEmboldenedPdfFont(HPDF_Font font);
// Whether the italic face is drawn from its family's upright file slanted.
bool IsSlantedFace(const char16_t* name, bool italic, bool bold);
// How a styled face is drawn from the file it has: heavier, slanted, both or neither. The file is
// the one font for every face it serves, so this goes by the face asked, not by the font.
struct PdfFaceDrawing {
  bool emboldened = false;
  bool slanted = false;
};
PdfFaceDrawing PdfFaceDrawingOf(const char16_t* name, bool italic, bool bold);
// The text at the current position, leant as the window leans a slanted face when slanted.
void ShowPdfText(HPDF_Page page, const char* utf8, bool slanted);
// BeginEmboldened for a face known to be drawn heavier.
bool BeginEmboldenedText(HPDF_Page page, bool emboldened, double size);
// The font of the element's text style (font number, face byte): one font per font number and
// bold and italic face, loaded by the first label that asks for it.
HPDF_Font GetPdfFont(HPDF_Doc doc, HPDF_Page page, const PSElement* element);
// Whether the font can be embedded and has a glyph for every character of text (face bit 0 bold,
// bit 1 italic); decided once per font number and export.
bool CanEmbedPdfFont(const char16_t* text, int16_t fontNumber, int16_t face);
bool HasGlyph(HDC dc, char16_t c);
// The face a text is written in, as the window draws it: the named one when it can be embedded and
// has every glyph of the text, else the program's Japanese default face when that has them; null
// when neither (the text then goes as outlines).
const char16_t* PdfTextFace(const char16_t* name, bool italic, bool bold, const std::u16string& text);
// That face's font in the document, loaded once a face.
HPDF_Font PdfFaceFont(HPDF_Doc doc, HPDF_Page page, const char16_t* name, bool italic, bool bold,
                      const std::u16string& text);
HPDF_Font PdfTextFont(HPDF_Doc doc, HPDF_Page page, int16_t fontNumber, int16_t face, const std::u16string& text);

// The answer of a chart text to the PDF message; data is its ElementData. 0 written or nothing
// to write, 1 when the label is hidden or paints nothing.
int16_t PdfPaintChartLabel(GrafPtr port, void* data);
int16_t PdfPaintLabelRect(GrafPtr port, HPDF_Page page, const ObjectRecord* object);
void PdfShowLabelText(HPDF_Page page, LabelLayout* layout, const void* textRecord, PSElement* element,
                      HPDF_Font font);
void PdfUnderlineLabel(HPDF_Page page, LabelLayout* layout, const void* textRecord, PSElement* element,
                       HPDF_Font font, const HPDF_REAL matrix[6]);
// The chart text's part of the font collection while a PDF job is open: 1 (the font needs no
// mention) when its font can be embedded for the label's text.
int16_t PdfCheckChartLabelFont(GrafPtr port, void* data);

// Hands the chart text objects their PDF writer and font check; at start-up.
void InstallChartLabelPdf();

}  // namespace pwoutput
