/*
 * Checks how styled text records become PostScript operator calls and PDF text. The fixture opens
 * the driver on a buffering context and hooks the operator procedure, so each call is copied to
 * gCalls and then carried out as usual. Tests lay out a record, emit it and compare the text,
 * positions, baselines and colours of the recorded calls, in units of 1/256 point. The PDF tests
 * write a real file instead and read it back, as text through pdftotext or as raw operators. A
 * last test, which needs no fixture, covers the corners and matrix of a rotated text box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <hpdf.h>

#include "output/pdf_fonts.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "output/ps_styled_text.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "core/font_services.h"
#include "platform/uisink/uisink.h"
#include "tests/text/bullet_fixture.h"
#include "tests/text/layout_fixture.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/fonts/font_map.h"
#include "text/styled/flattened_text.h"
#include "text/styled/text_element.h"

namespace {

using layouttest::Rec;
using namespace pwoutput;

// One operator call as the element stood.
struct Call {
  int16_t code;
  std::string text;
  // One entry for each byte of text, so a double-byte character has two.
  std::vector<int32_t> positions;
  int32_t baseline;
  uint8_t colour;
};
std::vector<Call> gCalls;
// Copies what it needs before passing the call on, since the caller goes on using the same element
// for later calls. The real operator's result is returned, so the output runs as it would without
// the hook.
int16_t RecordCall(int16_t code, PSElement* e) {
  TextStyle s;
  std::memcpy(&s, e->textStyle, sizeof s);
  // The length is bounded, so text that fills the whole array needs no closing zero.
  const size_t n = strnlen(e->text, kPSElementTextMax);
  gCalls.push_back({code, std::string(e->text, n), std::vector<int32_t>(e->positions, e->positions + n), e->baseline,
                    s.color});
  return PSOperatorProc(code, e);
}

class StyledTextPS : public layouttest::LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    ASSERT_EQ(PSOutputProc(kDriverOpen, port_, &context_), 1);
    context_.toBuffer = 1;
    // Hooked in after the driver has opened, and the list is emptied next, so a test sees only the
    // calls of its own text.
    gPSOperatorProc = RecordCall;
    gCalls.clear();
  }
  // The driver closes while the port and context still stand; the base fixture is taken down last.
  void TearDown() override {
    PSOutputProc(kDriverClose, port_, &context_);
    gPSOperatorProc = nullptr;
    gPSPort = nullptr;
    LayoutTest::TearDown();
  }
  std::vector<Call> Emit(Handle h) {
    gCalls.clear();
    // A new element for each text, so no font, colour or flag left in an element by an earlier one
    // carries over.
    PSElement e;
    InitPSElement(&e);
    EmitStyledTextRecord(port_, h, &e);
    return gCalls;
  }
  static std::vector<Call> Shows(const std::vector<Call>& calls) {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.code == kPSShowPositioned) out.push_back(c);
    return out;
  }
  static int Count(const std::vector<Call>& calls, int16_t code) {
    int n = 0;
    for (const Call& c : calls) n += c.code == code;
    return n;
  }
  // Points into the record's own run array, so tests restyle a run by writing through it. The
  // pointer is good only as long as that memory stays where it is.
  StyleRun* Runs(Handle h) { return reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs)); }
  // A one-page PDF document as the export opens one, its page the context's, the font checks new.
  HPDF_Doc OpenPdf() {
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    if (!doc) return nullptr;
    HPDF_UseUTFEncodings(doc);
    HPDF_Page page = HPDF_AddPage(doc);
    // PDF measures up from the bottom of the page. This matrix turns the vertical axis over, so
    // that y = 0 is the top edge and y = 100 lies at the page height less 100.
    HPDF_Page_Concat(page, 1, 0, 0, -1, 0, HPDF_Page_GetHeight(page));
    context_.pdfDoc = doc;
    context_.pdfPage = page;
    // A libharu font belongs to the document it was loaded into, so nothing remembered from a
    // former document may be used in this one.
    ResetPdfFontMap();
    ResetPdfFontChecks();
    return doc;
  }
  // The document saved to file and let go; false when it would not save.
  bool ClosePdf(HPDF_Doc doc, const QString& file) {
    const bool saved = HPDF_SaveToFile(doc, file.toLocal8Bit().constData()) == HPDF_OK;
    // Freed whether or not the save worked, and the context's pointers are cleared so that nothing
    // reaches the freed document through them.
    HPDF_Free(doc);
    context_.pdfDoc = context_.pdfPage = nullptr;
    return saved;
  }
  // The text an independent reader finds in the file.
  static QString PdfText(const QString& file) {
    QProcess run;
    // The "-" makes pdftotext write to standard output. If the program is not installed or runs
    // past 30 seconds the result is empty, and the caller's search for its text then fails.
    run.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!run.waitForFinished(30000)) return {};
    return QString::fromUtf8(run.readAllStandardOutput());
  }
  PSContext context_;
};

// An older text object over a flattened record, and the element data the output is sent with.
struct OldTextObject {
  // The flattened handle is only borrowed: the test that made it disposes of it.
  OldTextObject(GrafPtr port, Handle flat) {
    object.kind = 3;
    // 72 points high and 200 wide, the vertical values coming first.
    object.bounds = LRect{0, 0, 72 * 256, 200 * 256};
    object.data = pwbytes::ToSlot(flat);
    data.port = port;
    data.record = &object;
    // The record stands on its own and is in no object list, so there is no index to give.
    data.index = -1;
  }
  // data.record points at this object's own member, and a copy would go on pointing at the
  // original's.
  OldTextObject(const OldTextObject&) = delete;
  OldTextObject& operator=(const OldTextObject&) = delete;
  ObjectRecord object{};
  ElementData data{};
};

// The bullets a text's output wrote: the message, the box and the PDF page word of each.
struct Bullet {
  int16_t message;
  LRect box;
  // 0 when the text goes to PostScript.
  int32_t page;
};
std::vector<Bullet> gBullets;
int16_t RecordBullet(int16_t message, GrafPtr, void* data) {
  if (message != kObjMsgPostScript && message != kObjMsgPDF) return 1;  // the window's drawing
  const auto* e = static_cast<ElementData*>(data);
  // The bounds are copied now, as the record is the sender's and may not outlast the call.
  if (e && e->record) gBullets.push_back({message, e->record->bounds, e->words[0]});
  return 1;
}

// A bullet text's lines start at their levels' indents and each paragraph's bullet goes out with
// them, at its level's bullet indent: to PostScript, or to the PDF page the text is written on.
TEST_F(StyledTextPS, ABulletTextWritesItsLevelsIndentsAndBullets) {
  BulletLevelRoutines routines;
  routines.symbolProc = RecordBullet;
  // SetBulletLevelRoutines hands back the routines it replaces. The destructor puts them back even
  // when a failed ASSERT leaves the test early.
  struct Restore {
    BulletLevelRoutines kept;
    ~Restore() { SetBulletLevelRoutines(kept); }
  } restore{SetBulletLevelRoutines(routines)};
  Handle h = Make("First\rSecond", 300 * 256);
  bullettest::PutLevels(h, {0, 1});
  const ParagraphLevels levels = bullettest::LevelsOf(h);
  // With equal indents the checks below could not tell one level from the other.
  ASSERT_NE(levels.levels[0].textIndent, levels.levels[1].textIndent);
  const int32_t left = Rec(h).textRect.left;
  // Page 0 stands for PostScript. 77 is just a nonzero page word that has to arrive unchanged at
  // the bullet routine, which records it and draws nothing.
  for (const uint32_t page : {0u, 77u}) {
    SCOPED_TRACE(page);
    gBullets.clear();
    gCalls.clear();
    PSElement e;
    InitPSElement(&e);
    EmitStyledTextRecord(port_, h, &e, nullptr, page);
    const std::vector<Call> shows = Shows(gCalls);
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].positions[0], left + levels.levels[0].textIndent);
    EXPECT_EQ(shows[1].positions[0], left + levels.levels[1].textIndent);
    ASSERT_EQ(gBullets.size(), 2u);
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(gBullets[size_t(p)].message, page ? kObjMsgPDF : kObjMsgPostScript);
      EXPECT_EQ(gBullets[size_t(p)].page, int32_t(page));
      // Read out of the packed rectangle: the assertions take their values by reference.
      const int32_t boxLeft = gBullets[size_t(p)].box.left, boxBottom = gBullets[size_t(p)].box.bottom;
      // The box starts one point to the right of the bullet indent.
      EXPECT_EQ(boxLeft, left + levels.levels[p].bulletIndent + 256);
      // On its paragraph's line, above the baseline of its words.
      EXPECT_LT(boxBottom, shows[size_t(p)].baseline + 512);
      // Together the two limits allow the bottom from just under two points below the baseline to
      // just under twelve above: for a baseline of 5120, from 2049 to 5631.
      EXPECT_GT(boxBottom, shows[size_t(p)].baseline - 12 * 256);
    }
  }
}

TEST_F(StyledTextPS, FontAndColourGoOutOnlyWhenTheyChange) {
  // The second run starts at byte 6 in the same style, so there are two shows but one font and one
  // colour.
  Handle h = Make("plain bigger", 200 * 256, {{0}, {6}});
  const std::vector<Call> calls = Emit(h);
  EXPECT_EQ(Count(calls, kPSTextFont), 1);
  EXPECT_EQ(Count(calls, kPSTextColour), 1);
  ASSERT_EQ(Shows(calls).size(), 2u);
  EXPECT_EQ(Shows(calls)[0].text, "plain ");
  EXPECT_EQ(Shows(calls)[1].text, "bigger");
  EXPECT_GT(Shows(calls)[1].positions[0], Shows(calls)[0].positions.back()) << "the second run goes on";
  // The last position of the first run is that of its blank, so the next run may start only one
  // blank's width further on, well under 12 points.
  EXPECT_LT(Shows(calls)[1].positions[0], Shows(calls)[0].positions.back() + 12 * 256);
  // A new object sends both again, and a size change sends the font.
  Handle two = Make("plain bigger", 200 * 256, {{0}, {6, 18}});
  const std::vector<Call> again = Emit(two);
  EXPECT_EQ(Count(again, kPSTextFont), 2);
  EXPECT_GE(Count(again, kPSTextColour), 1);
  // Something reached the buffer, so the recorded calls were also carried out.
  EXPECT_NE(context_.outputBuffer.used, 0);
}

TEST_F(StyledTextPS, TabsAreDroppedAndTheBaselineFollowsTheLine) {
  Handle h = Make("ab\tcd", 200 * 256);
  const std::vector<Call> shows = Shows(Emit(h));
  // The tab ends one show and starts another. It is left only as the gap before "cd".
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].text, "ab");
  EXPECT_EQ(shows[1].text, "cd");
  EXPECT_GE(shows[1].positions[0], 36 * 256) << "after the tab";
  const StyledLine line = layouttest::LinesOf(h)[0];
  // The natural baseline is one point above the line's full ascent.
  const int32_t natural = Rec(h).textRect.top + line.ascent - 256;
  // Two points lower when the font has no leading.
  LOGFONTW lf{};
  // A negative height asks for a character height of 12 without the internal leading.
  lf.lfHeight = -12;
  lf.lfWeight = 400;
  char16_t name[kFontNameChars + 1] = {};
  ASSERT_TRUE(GetFontNameForNumber(Runs(h)[0].font, name));
  pwfonts::SetFaceName(lf, QString::fromUtf16(name));
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // A font must not be deleted while a device context has it selected, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteDC(dc);
  pwfonts::DeleteFont(font);
  // Which case applies depends on the font this machine supplies, so the same face is measured
  // here and the two points, 512, are expected only if its external leading is 0.
  EXPECT_EQ(shows[0].baseline, natural + (tm.tmExternalLeading == 0 ? 512 : 0));
}

TEST_F(StyledTextPS, AShadowedRunIsShownOffsetFirst) {
  Handle h = Make("shade", 200 * 256);
  StyleRun* r = Runs(h);
  r[0].shadowOn = 1;
  r[0].shadowDx = 2;
  r[0].shadowDy = 3;
  r[0].shadowColorIndex = 5;
  r[0].colorIndex = 7;
  const std::vector<Call> calls = Emit(h);
  std::vector<Call> tail;
  for (const Call& c : calls)
    if (c.code == kPSShowPositioned || c.code == kPSTextColour) tail.push_back(c);
  // Colour 7 as the run starts, colour 5 and the shadow, then colour 7 again and the text.
  // PostScript paints later marks over earlier ones, so the text has to come last to lie on its
  // shadow.
  ASSERT_EQ(tail.size(), 5u);
  EXPECT_EQ(tail[0].colour, 7);
  EXPECT_EQ(tail[1].code, kPSTextColour);
  EXPECT_EQ(tail[1].colour, 5);
  EXPECT_EQ(tail[2].code, kPSShowPositioned);
  EXPECT_EQ(tail[3].colour, 7);
  EXPECT_EQ(tail[4].code, kPSShowPositioned);
  // Shadow distances are in whole points: 2 across is 512 and, below, 3 down is 768.
  EXPECT_EQ(tail[2].positions[0], tail[4].positions[0] + 512);
  EXPECT_EQ(tail[2].baseline, tail[4].baseline + 768);
}

TEST_F(StyledTextPS, TheLastLineOfAJustifiedParagraphIsNotStretched) {
  const std::string text = "aa bb cc dd ee ff gg hh ii";
  Handle left = Make(text, 60 * 256);
  Handle full = Make(text, 60 * 256, {{0}}, kStyledAlignMask);
  // A paragraph of one line has only a last line, and there would be no spread line to compare.
  ASSERT_GE(Rec(full).lineCount, 2);
  const std::vector<Call> plain = Shows(Emit(left)), justified = Shows(Emit(full));
  // Both break into the same shows, so first and last can be compared pair by pair.
  ASSERT_EQ(plain.size(), justified.size());
  EXPECT_NE(plain.front().positions, justified.front().positions) << "a full line is spread";
  EXPECT_EQ(plain.back().positions, justified.back().positions);
}

TEST_F(StyledTextPS, ALongRunGoesOutInPieces) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += char('a' + i % 26);
  // A width of 1 << 22 is 16384 points, enough to keep all 600 letters on one line, so the splits
  // come from the piece length and not from line breaks.
  Handle h = Make(text, 1 << 22);
  const std::vector<Call> shows = Shows(Emit(h));
  ASSERT_EQ(shows.size(), 3u);
  EXPECT_EQ(shows[0].text.size(), 255u);
  EXPECT_EQ(shows[1].text.size(), 255u);
  EXPECT_EQ(shows[2].text.size(), 90u);
  EXPECT_EQ(shows[0].text + shows[1].text + shows[2].text, text);
  // The first piece ends with letter 254, and 254 % 26 is 20, a "u". Letter 20 is a "u" as well,
  // and its advance can be read from the position after it.
  const int32_t lastAdvance = shows[0].positions[21] - shows[0].positions[20];  // another "u"
  EXPECT_EQ(shows[1].positions[0], shows[0].positions[254] + lastAdvance) << "each piece goes on";
}

TEST_F(StyledTextPS, PiecesNeverSplitADoubleBytePair) {
  // Shift-JIS: 0x82 0xA0 is one character.
  std::string text = "a";
  for (int i = 0; i < 300; ++i) text += "\x82\xA0";
  // Charset 128 is what marks the run's bytes as Shift-JIS pairs.
  Handle h = Make(text, 1 << 22, {{0, 12, 128}});
  const std::vector<Call> shows = Shows(Emit(h));
  ASSERT_GE(shows.size(), 2u);
  // 1 + 127 * 2 is 255, a full piece, so the second has to open with the 128th pair's lead byte.
  EXPECT_EQ(shows[0].text.size(), 255u) << "the a and 127 pairs";
  EXPECT_EQ(shows[1].text.substr(0, 2), "\x82\xA0");
}

// The older text records reach a PDF as text, Latin and Japanese alike, without a message: a
// table's cells are such texts.
TEST_F(StyledTextPS, OldStyleTextIsWrittenToAPDFAsTextWithoutAMessage) {
  // "old text", then the Japanese for "sales" in Shift-JIS, which Arial cannot show.
  Handle h = Make("old text \x94\x84\x8f\xe3", 200 * 256, {{0}, {9, 12, 128}});
  Handle flat = FlattenStyledText(h);
  ASSERT_NE(flat, nullptr);
  OldTextObject old(port_, flat);
  ElementData& data = old.data;
  HPDF_Doc doc = OpenPdf();
  ASSERT_NE(doc, nullptr);
  // Collects message boxes while in scope, so their absence can be checked.
  pwui::RecordingSink sink;
  gCalls.clear();
  EXPECT_EQ(StyledTextOutputRoutine(kObjMsgPDF, port_, &data), 0);
  EXPECT_EQ(sink.boxes.size(), 0u);
  EXPECT_EQ(Shows(gCalls).size(), 0u) << "no PostScript";
  EXPECT_EQ(PdfTextsLeftOut(), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("old.pdf"));
  // Closing also clears the context's PDF pointers, before the same element is sent to PostScript
  // below.
  ASSERT_TRUE(ClosePdf(doc, file));
  const QString text = PdfText(file);
  EXPECT_TRUE(text.contains(QStringLiteral("old text"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\u58f2\u4e0a"))) << text.toStdString();
  EXPECT_EQ(StyledTextOutputRoutine(kObjMsgPostScript, port_, &data), 0);
  EXPECT_EQ(sink.boxes.size(), 0u);
  EXPECT_GE(Shows(gCalls).size(), 1u) << "PostScript writes it";
  pwml_DisposeHandle(flat);
}

// An older text in a face whose family has no file for it (the Japanese faces draw with one
// upright weight) is not left out: it is the family's file as text, slanted by a skewed text
// matrix as the window leans it, stroked as the window draws it heavier.
TEST_F(StyledTextPS, AFaceWithoutItsOwnFileIsWrittenToAPDFSlantedOrHeavier) {
  struct Row {
    const char16_t* face;
    uint8_t style;
    const char* text;  // Shift-JIS with charset 128
    int16_t charset;
    const char16_t* found;
    bool slanted, stroked;
  };
  // Style 1 is bold, 2 italic and 3 both. The Arial row is the counterexample: that family has an
  // italic file of its own, so neither slant nor stroke may appear.
  const Row rows[] = {
      {u"Meiryo UI", 2, "Italic", 0, u"Italic", true, false},
      {u"Meiryo UI", 1, "Bold", 0, u"Bold", false, true},
      {u"Meiryo UI", 3, "\x94\x84\x8f\xe3 Both", 128, u"\u58f2\u4e0a Both", true, true},
      {u"\u30e1\u30a4\u30ea\u30aa", 2, "\x94\x84\x8f\xe3", 128, u"\u58f2\u4e0a", true, false},
      {u"Arial", 2, "Italic", 0, u"Italic", false, false},
  };
  // The font numbers looked up next come from this map, so it is built first.
  BuildFontMapSilently();
  if (GetFontNumberForName(u"Meiryo UI") == 0 || !HasPdfFontFile(u"Meiryo UI", false, false))
    GTEST_SKIP() << "no TrueType family stands in for Meiryo UI (fonts-ipafont-gothic)";
  for (const Row& row : rows) {
    SCOPED_TRACE(QString::fromUtf16(row.found).toStdString() + " face " + std::to_string(row.style));
    Handle h = Make(row.text, 200 * 256, {{0, 12, row.charset}});
    Runs(h)[0].font = GetFontNumberForName(row.face);
    Runs(h)[0].face = row.style;
    // The run was changed behind the layout's back, so the lines are worked out again before the
    // text is flattened.
    Relayout(h);
    Handle flat = FlattenStyledText(h);
    ASSERT_NE(flat, nullptr);
    OldTextObject old(port_, flat);
    ElementData& data = old.data;
    HPDF_Doc doc = OpenPdf();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(StyledTextOutputRoutine(kObjMsgPDF, port_, &data), 0);
    EXPECT_EQ(PdfTextsLeftOut(), 0) << "nothing left out";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("styled.pdf"));
    ASSERT_TRUE(ClosePdf(doc, file));
    pwml_DisposeHandle(flat);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    bool slanted = false, stroked = false;
    // libharu compresses nothing unless asked, so the page's operators can be read as plain lines
    // of the file.
    for (const QByteArray& line : read.readAll().split('\n')) {
      double a, b, c, d, e, f;
      // Tm takes six numbers, and the third is the sideways shift per unit of height: 0.2126 leans
      // the top of a 100-unit letter by about 21. An upright text has 0 there.
      if (line.endsWith(" Tm") &&
          std::sscanf(line.constData(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &e, &f) == 6 && std::abs(c - 0.2126) < 0.002)
        slanted = true;
      // Text rendering mode 2 fills the letters and then strokes their edges, which makes them
      // heavier.
      stroked = stroked || line == "2 Tr";
    }
    EXPECT_EQ(slanted, row.slanted);
    EXPECT_EQ(stroked, row.stroked);
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QString::fromUtf16(row.found))) << text.toStdString();
  }
}

TEST_F(StyledTextPS, AnOpenTextIsWrittenAsItStands) {
  Handle h = Make("being edited", 200 * 256);
  ObjectRecord object{};
  object.kind = 3;
  object.bounds = LRect{0, 0, 72 * 256, 200 * 256};
  // The open record goes in data2, and data stays empty: there is no flattened text to fall back
  // on.
  object.data2 = pwbytes::ToSlot(h);
  ElementData data{};
  data.port = port_;
  data.record = &object;
  data.index = -1;
  gCalls.clear();
  // Sent to the text element itself and not to the output routine, so the link between the two is
  // tested as well.
  EXPECT_EQ(TextElementMessage(kObjMsgPostScript, port_, &data), 0) << "installed at start-up";
  ASSERT_EQ(Shows(gCalls).size(), 1u);
  EXPECT_EQ(Shows(gCalls)[0].text, "being edited");
  EXPECT_TRUE(IsValidHandle(h)) << "the open record stays";
}

TEST(StyledTextBounds, TheRotationTablePicksTheCorners) {
  // Top 10, left 20, bottom 110, right 220: 100 high and 200 wide.
  const LRect b{10, 20, 110, 220};
  struct Case {
    uint32_t flags;
    LPoint p1, p2, p3;
    // e1 is the distance from p1 to p2 and e2 from p1 to p3. In the 0x80000 row p1 to p2 runs up
    // the left side, so e1 is the height, 100, and e2 the width, 200.
    int32_t e1, e2;
    // A rotation matrix with 256 for 1: {256, 0, 0, 256} is upright, {-256, 0, 0, -256} a half
    // turn, and the other two are quarter turns.
    int32_t operands[4];
  } cases[] = {
      {0xC0000, {110, 220}, {110, 20}, {10, 220}, 200, 100, {-256, 0, 0, -256}},
      {0x80000, {110, 20}, {10, 20}, {110, 220}, 100, 200, {0, -256, 256, 0}},
      {0x40000, {10, 220}, {110, 220}, {10, 20}, 100, 200, {0, 256, -256, 0}},
      {0, {10, 20}, {10, 220}, {110, 20}, 200, 100, {256, 0, 0, 256}},
  };
  for (const Case& c : cases) {
    ObjectRecord object{};
    object.bounds = b;
    object.flags = c.flags;
    PSElement e;
    InitPSElement(&e);
    PSTextBoundsRecord r;
    GetTextBounds(&object, &r, &e);
    EXPECT_TRUE(r.p1.v == c.p1.v && r.p1.h == c.p1.h) << "p1 " << std::hex << c.flags;
    EXPECT_TRUE(r.p2.v == c.p2.v && r.p2.h == c.p2.h) << "p2 " << std::hex << c.flags;
    EXPECT_TRUE(r.p3.v == c.p3.v && r.p3.h == c.p3.h) << "p3 " << std::hex << c.flags;
    EXPECT_EQ(r.e1, c.e1) << std::hex << c.flags;
    EXPECT_EQ(r.e2, c.e2) << std::hex << c.flags;
    EXPECT_EQ(std::vector<int32_t>(e.operands, e.operands + 4), std::vector<int32_t>(c.operands, c.operands + 4))
        << std::hex << c.flags;
  }
}

}  // namespace
