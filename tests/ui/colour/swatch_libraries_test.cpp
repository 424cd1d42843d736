/*
 * Checks the swatch libraries from file bytes to the colours a document uses. BookBytes builds
 * colour book files and short texts serve as palettes; ReadColorBookFile and ReadPaletteFile turn
 * them into the same kind of handle, which Entries unpacks for comparison. Damaged input must give
 * either no book or the colours read so far. Later tests put files into the swatch folder and look
 * at scanning, numbering and lookup by index, number or key. The loaded books are shared state,
 * which the fixture resets before and after each test.
 */
#include "ui/colour/swatch_libraries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz_seed.h"
#include "tests/ui/colour/colour_fixture.h"

namespace {

using pwcolortest::ColourTest;
using pwcolortest::WriteFile;

// Colour book files store numbers high byte first, whatever the machine's own order.
void PutU16(QByteArray* b, uint16_t v) { *b += char(v >> 8), *b += char(v & 0xFF); }
void PutU32(QByteArray* b, uint32_t v) { PutU16(b, uint16_t(v >> 16)), PutU16(b, uint16_t(v)); }
// A 32-bit count of UTF-16 units, not bytes, then the units without a terminator.
void PutUnicode(QByteArray* b, const QString& s) {
  PutU32(b, uint32_t(s.size()));
  for (QChar c : s) PutU16(b, c.unicode());
}

// One colour as the file holds it. The components are raw bytes, and how many there must be
// depends on the book's colour space: three for 0 and 7, four for 2.
struct BookColour {
  QString name;
  QByteArray components;
};

// A colour book file byte by byte: signature, version and id, title, prefix, postfix,
// description, count, page size, page offset, colour space, then the colours.
QByteArray BookBytes(const QString& prefix, const QString& postfix, uint16_t space,
                     const std::vector<BookColour>& colours, int count = -1) {
  QByteArray b("8BCB");
  PutU16(&b, 1), PutU16(&b, 3000);
  PutUnicode(&b, "Title");
  PutUnicode(&b, prefix);
  PutUnicode(&b, postfix);
  PutUnicode(&b, "Description");
  // A count of -1 writes the true number of colours; another value makes the header disagree with
  // what follows, for the damaged books.
  PutU16(&b, uint16_t(count < 0 ? colours.size() : size_t(count))), PutU16(&b, 7), PutU16(&b, 0), PutU16(&b, space);
  for (const BookColour& c : colours) {
    PutUnicode(&b, c.name);
    // Each colour has a 6-byte code between its name and its components; the expected entries show
    // nothing of it.
    b += "CODE01";
    b += c.components;
  }
  return b;
}

struct Entry {
  std::string name;
  std::vector<int> rgb, cmyk;
};

// Unpacks a book: its number is at 0, the entry count at 2, and the entries follow the header.
// Each is copied out before use, so nothing returned points into the handle. A null book gives an
// empty list.
std::vector<Entry> Entries(Handle book) {
  std::vector<Entry> out;
  if (!book) return out;
  const int count = pwbytes::GetU16LE(*book + 2);
  for (int i = 0; i < count; ++i) {
    ColorBookEntry e;
    std::memcpy(&e, *book + kColorBookHeaderSize + i * sizeof e, sizeof e);
    out.push_back({e.name, {e.red, e.green, e.blue}, {e.cyan, e.magenta, e.yellow, e.black}});
  }
  return out;
}

std::vector<std::string> Names(Handle book) {
  std::vector<std::string> names;
  for (const Entry& e : Entries(book)) names.push_back(e.name);
  return names;
}

class SwatchTest : public ColourTest {
 protected:
  // Keeps each book that was made, so tests can drop the result and TearDown disposes of it. A
  // null result, meaning no book, is not kept.
  Handle Book(const QByteArray& bytes, int16_t number = 0) {
    Handle h = ReadColorBookFile(bytes, number);
    if (h) made_.push_back(h);
    return h;
  }
  Handle Palette(const QByteArray& text) {
    Handle h = ReadPaletteFile(text, 0);
    if (h) made_.push_back(h);
    return h;
  }
  void TearDown() override {
    for (Handle h : made_) pwml_DisposeHandle(h);
    ColourTest::TearDown();
  }
  // The folder lies inside the test's own data folder and does not exist until a test creates it.
  QString Swatches() const { return data_.path() + "/Color Swatches"; }
  std::vector<Handle> made_;
};

TEST_F(SwatchTest, ColourBookNamesAndComponents) {
  // Names starting with $$$ are keys whose text follows the equals sign, so the first reads as Red
  // and the second, without one, as empty. The byte arrays are given a length because they contain
  // zeros, which would otherwise end them.
  Handle book = Book(BookBytes("PW ", " C", 2,
                               {{"$$$/colour/k=Red", QByteArray("\x00\x00\x00\xFF", 4)},
                                {"$$$/no/key", QByteArray("\x00\x00\x00\x00", 4)},
                                {"", QByteArray("\x00\x00\x00\x00", 4)},
                                {"Black", QByteArray("\xFF\xFF\xFF\x00", 4)}}),
                     5);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(pwbytes::GetU16LE(*book), 5);
  const auto entries = Entries(book);
  ASSERT_EQ(entries.size(), 3u);  // the two colours without a name are dropped
  // The reader puts this entry in front of the file's own colours, so file colours start at index
  // 1.
  EXPECT_EQ(entries[0].name, "Registration");
  EXPECT_EQ(entries[0].rgb, std::vector<int>({0, 0, 0}));
  EXPECT_EQ(entries[0].cmyk, std::vector<int>({0, 0, 0, 0}));
  EXPECT_EQ(entries[1].name, "PW Red C");
  // Stored bytes run from full ink at 0 to none at 255: 00 00 00 FF becomes full cyan, magenta and
  // yellow without black.
  EXPECT_EQ(entries[1].cmyk, std::vector<int>({65535, 65535, 65535, 0}));  // stored inverted
  EXPECT_EQ(entries[2].name, "PW Black C");
  EXPECT_EQ(entries[2].cmyk, std::vector<int>({0, 0, 0, 65535}));
  EXPECT_EQ(entries[2].rgb, std::vector<int>({0, 0, 0}));
}

TEST_F(SwatchTest, ColourSpacesOfBooks) {
  struct Row {
    uint16_t space;
    QByteArray components;
    std::vector<int> rgb, cmyk;
  };
  // Bytes widen by 257, so 0x80 becomes 32896 and its complement is 65535 - 32896 = 32639. In the
  // grey row all channels are 119 * 257 = 30583, and the rest, 34952, goes entirely to black.
  const Row rows[] = {
      {0, QByteArray("\xFF\x00\x80", 3), {65535, 0, 32896}, {0, 65535, 32639, 0}},
      {7, QByteArray("\x80\x80\x80", 3), {30583, 30583, 30583}, {0, 0, 0, 34952}},
      // White of the D65 conversion: red and blue reach 1 and stay there.
      {7, QByteArray("\xFF\x80\x80", 3), {65535, 65278, 65535}, {0, 256, 0, 0}},
      {5, QByteArray(), {0, 0, 0}, {0, 0, 0, 0}},  // unknown space: no components read
  };
  for (const Row& r : rows) {
    const auto entries = Entries(Book(BookBytes("P", "S", r.space, {{"One", r.components}})));
    // The registration entry and the one colour. Even an unknown space keeps its colour, as zeros.
    ASSERT_EQ(entries.size(), 2u) << r.space;
    EXPECT_EQ(entries[1].rgb, r.rgb) << r.space;
    EXPECT_EQ(entries[1].cmyk, r.cmyk) << r.space;
  }
}

TEST_F(SwatchTest, DamagedBooks) {
  const std::vector<BookColour> two = {{"A", QByteArray("\x01\x02\x03", 3)}, {"B", QByteArray("\x04\x05\x06", 3)}};
  // A valid header without colours is still a book.
  EXPECT_EQ(Names(Book(BookBytes("P", "S", 0, {}))), std::vector<std::string>({"Registration"}));
  // A count past the colours: the colours so far.
  EXPECT_EQ(Names(Book(BookBytes("P", "S", 0, two, 500))), std::vector<std::string>({"Registration", "PAS", "PBS"}));
  // Cut inside the second colour's components, and inside the header.
  const QByteArray whole = BookBytes("P", "S", 0, two);
  // One byte short: the second colour is dropped whole and not kept with a partial value.
  EXPECT_EQ(Names(Book(whole.left(whole.size() - 1))), std::vector<std::string>({"Registration", "PAS"}));
  // The first 28 bytes hold the signature, two numbers, the title and the prefix, so the cut falls
  // inside the postfix's count.
  EXPECT_EQ(Book(whole.left(30)), nullptr);
  // An empty prefix or postfix, or one that reads as empty: no book.
  EXPECT_EQ(Book(BookBytes("", "S", 0, two)), nullptr);
  EXPECT_EQ(Book(BookBytes("P", "$$$/postfix", 0, two)), nullptr);
  // A string count far past the end.
  QByteArray huge = whole;
  // Offset 8 is the title's count, after the signature, version and id. Doubled to bytes it would
  // pass a signed 32-bit number, so it must be checked before it is used as a length.
  pwbytes::PutU32BE(huge.data() + 8, 0x7FFFFFFF);
  EXPECT_EQ(Book(huge), nullptr);
  // Names are cut to 63 bytes.
  const auto longName = Entries(Book(BookBytes(QString(40, 'p'), QString(40, 's'), 0, two)));
  ASSERT_EQ(longName.size(), 3u);
  EXPECT_EQ(longName[1].name.size(), 63u);
}

TEST_F(SwatchTest, PaletteTokenCycles) {
  const QByteArray text =
      "%!PS-Adobe\n%AI5_BeginPalette\n0 0 Pb\n"
      "(Cyan) 1 0 0 0 k Pc\n"
      "0.5 0.25 1 Xa Pc\n"
      "(Red) 1 0 0 9 1 Xx Pc\n"
      "(Spot) 0 1 1 0 7 0 Xx Pc\n"
      "0.2 0.3 0.4 0.5 9 x Pc\n"
      "1 2 k\n"
      "0.5 g Pc\n"
      "(Grey) 1 2 3 4 5 Bb\n"
      "%AI5_EndPalette\n(After) 1 0 0 0 k\n";
  // Five colours come out. In the Xx lines the last number picks the kind, 1 for RGB and 0 for
  // CMYK, and the one before it is skipped. The line with too few numbers, the grey, the Bb line
  // and the text after the end marker give nothing.
  const auto entries = Entries(Palette(text));
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(Names(Palette(text)), std::vector<std::string>({"Registration", "Cyan", "", "Red", "Spot", ""}));
  EXPECT_EQ(entries[1].cmyk, std::vector<int>({65535, 0, 0, 0}));
  EXPECT_EQ(entries[1].rgb, std::vector<int>({0, 65535, 65535}));
  // Fractions are cut, not rounded: 0.5 * 65535 is 32767.5 and gives 32767, 0.25 gives 16383. A
  // colour without a name in brackets gets an empty one and does not inherit Cyan.
  EXPECT_EQ(entries[2].rgb, std::vector<int>({32767, 16383, 65535}));
  EXPECT_EQ(entries[3].rgb, std::vector<int>({65535, 0, 0}));
  EXPECT_EQ(entries[4].cmyk, std::vector<int>({0, 65535, 65535, 0}));
  EXPECT_EQ(entries[5].cmyk, std::vector<int>({13107, 19660, 26214, 32767}));

  // An unknown token skips to the end of the palette; files without a palette give none.
  EXPECT_EQ(Names(Palette("%AI5_BeginPalette Pb (A) 0 0 0 1 k junk (B) 1 0 0 0 k %AI5_EndPalette")),
            std::vector<std::string>({"Registration", "A"}));
  // Numbers past the channels' range are held to it.
  const auto wide = Entries(Palette("%AI5_BeginPalette Pb 1e300 -1e300 0.5 2 k"));
  // 1e300 and 2 are held to 65535 and -1e300 to 0, before the conversion to an integer, which is
  // undefined for values out of range.
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[1].cmyk, std::vector<int>({65535, 0, 32767, 65535}));
  EXPECT_EQ(Palette("%!PS no palette here"), nullptr);
  // The marker alone, with nothing after it, is not a palette. Below, an unclosed name gives a
  // book with just the registration entry.
  EXPECT_EQ(Palette("text %AI5_BeginPalette"), nullptr);
  EXPECT_EQ(Names(Palette("%AI5_BeginPalette 0 0 Pb (Unclosed 1 0 0 0 k")),
            std::vector<std::string>({"Registration"}));
}

// "nan", "inf" and "infinity" are words, not numbers: like any other unknown token they send the
// reader to the end of the palette, and what was read before stays. Numerals beyond a double's
// range are held like other large ones. Each input is answered with nothing left allocated.
TEST_F(SwatchTest, NonNumbersInPalettesAreTokens) {
  struct Row {
    const char* name;
    QByteArray text;
    std::vector<std::vector<int>> cmyk;  // after the registration entry
  };
  // In the long numerals row 400 nines are held to full ink, a 1 behind 400 zeros counts as 0,
  // 0.000001e400 is still far too large, and 1 with 400 zeros and e-400 is exactly 1. Digits and
  // exponent must therefore be judged together.
  const Row rows[] = {
      // The fuzz case: "nan" read as a number reached the channel conversion.
      {"nan glued to a number", "%AI5_BeginPalettenan0 0 0k", {}},
      {"nan after a colour", "%AI5_BeginPalette Pb 1 0 0 0 k nan 0 0 0 k 0 1 0 0 k", {{65535, 0, 0, 0}}},
      {"signed nan", "%AI5_BeginPalette Pb +nan -nan 0 0 k", {}},
      {"nan with a payload", "%AI5_BeginPalette Pb nan(7) 0 0 0 k", {}},
      {"inf", "%AI5_BeginPalette Pb inf 0 0 0 k", {}},
      {"infinity", "%AI5_BeginPalette Pb 0 -infinity 0 0 k", {}},
      {"past a double", "%AI5_BeginPalette Pb 1e999 -1e999 0.5 1e-999 k", {{65535, 0, 32767, 0}}},
      {"long numerals", "%AI5_BeginPalette Pb " + QByteArray(400, '9') + " 0." + QByteArray(400, '0') +
                            "1 0.000001e400 1" + QByteArray(400, '0') + "e-400 k",
       {{65535, 0, 65535, 65535}}},
      {"a point without digits", "%AI5_BeginPalette Pb . 0 0 0 k", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The reader is called directly, not through Palette, because a handle kept in made_ until
    // TearDown would upset this count.
    const int32_t before = pwml_AllocatedHandleCount();
    Handle book = ReadPaletteFile(r.text, 0);
    ASSERT_NE(book, nullptr);
    const auto entries = Entries(book);
    // Entries has copied the names and numbers, so the handle can go before they are compared.
    pwml_DisposeHandle(book);
    EXPECT_EQ(pwml_AllocatedHandleCount(), before);
    ASSERT_EQ(entries.size(), r.cmyk.size() + 1);
    EXPECT_EQ(entries[0].name, "Registration");
    for (size_t i = 0; i < r.cmyk.size(); ++i) EXPECT_EQ(entries[i + 1].cmyk, r.cmyk[i]) << i;
  }
}

// The seed corpus of the swatch fuzz target: palettes and colour books of each colour space,
// stored under the fixtures. With PW_WRITE_FUZZ_SEEDS=1 the test writes them afresh; either way
// each reads as its book.
TEST_F(SwatchTest, TheFuzzSeedsRead) {
  const QString dir = QString(PW_TEST_FIXTURES_DIR) + "/swatch-seeds/";
  struct Seed {
    const char* file;
    QByteArray bytes;
    size_t entries;
  };
  // Builds the same two colours for three or four components by cutting the byte strings to the
  // wanted length.
  const auto colours = [](int bytes) {
    return std::vector<BookColour>{{"Red", QByteArray("\xFF\x00\x00\xFF", bytes)},
                                   {"$$$/k=Teal", QByteArray("\x00\x80\x80\x10", bytes)}};
  };
  // The last number counts entries with the registration colour: the palette has six colours of
  // its own, as its g line gives none, and the books have two each.
  const Seed seeds[] = {
      {"palette.ai",
       "%!PS-Adobe-3.0\n%AI5_BeginPalette\n0 0 Pb\n(Cyan) 1 0 0 0 k Pc\n0.5 0.25 1 Xa Pc\n"
       "(Red) 1 0 0 9 1 Xx Pc\n(Spot) 0 1 1 0 7 0 Xx Pc\n0.2 0.3 0.4 0.5 9 x Pc\n"
       "0.5 g Pc\n(Ink) 0.1 0.2 0.3 0.4 (Ink) 0 1 Xk Pc\n%AI5_EndPalette\n",
       7},
      {"rgb.acb", BookBytes("PW ", " C", 0, colours(3)), 3},
      {"cmyk.acb", BookBytes("PW ", " C", 2, colours(4)), 3},
      {"lab.pwc", BookBytes("L ", " *", 7, colours(3)), 3},
  };
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.file);
    QByteArray stored;
    // The helper's fatal failures would end just the helper; this wrapper ends the test too, so an
    // unread seed is not compared.
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(dir + s.file, s.bytes, &stored));
    EXPECT_EQ(stored, s.bytes);
    const bool palette = QString(s.file).endsWith(".ai");
    EXPECT_EQ(Entries(palette ? Palette(stored) : Book(stored)).size(), s.entries);
  }
}

TEST_F(SwatchTest, FolderPassesNumberTheBooks) {
  QDir().mkpath(Swatches());
  const QByteArray book = BookBytes("P", "S", 0, {{"A", QByteArray("\x01\x02\x03", 3)}});
  // Sorts before Z.AI but holds no palette. As the numbers asserted below show, a file that fails
  // to read uses up none.
  WriteFile(Swatches() + "/a bad.ai", "no palette");
  WriteFile(Swatches() + "/Z.AI", "%AI5_BeginPalette Pb (Z) 0 0 0 1 k %AI5_EndPalette");
  WriteFile(Swatches() + "/Mine.PWC", book);
  WriteFile(Swatches() + "/ink.acb", book);
  WriteFile(Swatches() + "/empty.acb", BookBytes("", "", 0, {}));
  WriteFile(Swatches() + "/other.txt", book);

  EXPECT_EQ(PrepareColorResources(), 1);
  // Three of the six files load. Palettes come first, then .acb, then .pwc, whatever their names,
  // and extensions match in either case; the .txt file is ignored although its bytes are a valid
  // book.
  ASSERT_EQ(GetColorBookCount(), 3);
  EXPECT_EQ(GetColorBookName(0), QStringLiteral("Z"));
  EXPECT_EQ(GetColorBookName(1), QStringLiteral("ink"));
  EXPECT_EQ(GetColorBookName(2), QStringLiteral("Mine"));
  EXPECT_EQ(GetColorBookNumber(2), 2);
  EXPECT_EQ(FindColorBook(2), 2);
  // An unknown number answers 0, which is also the first book's index. GetColorBookByNumber tells
  // the two apart, as it answers null.
  EXPECT_EQ(FindColorBook(9), 0);
  EXPECT_EQ(GetColorBookByNumber(9), nullptr);
  EXPECT_EQ(GetColorBook(3), nullptr);
  EXPECT_EQ(GetColorBookName(-1), QString());
  EXPECT_EQ(GetColorBookNumber(7), 0);

  // Loaded once for the run.
  WriteFile(Swatches() + "/late.pwc", book);
  // Books are already loaded, so this call does not scan again and the late file stays unseen.
  PrepareColorResources();
  EXPECT_EQ(GetColorBookCount(), 3);
}

TEST_F(SwatchTest, AFolderWithoutBooksIsScannedAgain) {
  InstallProfiles();
  PrepareColorResources();
  // No books means nothing is marked as loaded, so a later scan can still pick up files added
  // since.
  EXPECT_EQ(GetColorBookCount(), 0);
  QDir().mkpath(Swatches());
  WriteFile(Swatches() + "/a.ai", "broken");
  WriteFile(Swatches() + "/b.pwc", BookBytes("P", "S", 0, {{"A", QByteArray("\x01\x02\x03", 3)}}));
  {
    // Needs the profiles installed above for its construction to succeed. The books it loads
    // outlive the manager, as the checks after the block show.
    PWWinColorMgr later;  // a construction scans too
    (void)later;
  }
  ASSERT_EQ(GetColorBookCount(), 1);
  EXPECT_EQ(GetColorBookName(0), QStringLiteral("b"));
  EXPECT_EQ(GetColorBookNumber(0), 0);
}

TEST_F(SwatchTest, NamedColourRecords) {
  InstallProfiles();
  QDir().mkpath(Swatches());
  WriteFile(Swatches() + "/b.pwc", BookBytes("P", "S", 0, {{"A", QByteArray("\xFF\x80\x00", 3)}}));
  PrepareColorResources();
  ASSERT_EQ(GetColorBookCount(), 1);

  ColorBookInfo info{};
  // Indexes count from 0 and include the registration entry, so index 1 is the file's first
  // colour; the number reported back counts from 1 and is 2.
  EXPECT_EQ(InfoFromBookColorChecked(&info, 0, 1), 0);
  EXPECT_STREQ(info.name, "PAS");
  EXPECT_EQ(info.number, 2);
  EXPECT_EQ(info.color.kind, kColorKindBook);
  // Bytes become parts of 10000: 0x80 is 5020, and its magenta is the rest, 10000 - 5020 = 4980.
  EXPECT_EQ(std::vector<int>({info.color.red, info.color.green, info.color.blue, info.color.magenta}),
            std::vector<int>({10000, 5020, 0, 4980}));
  // Index 2 is one past the last entry. The failed call answers 1 and empties the name, so the
  // earlier PAS does not linger.
  EXPECT_EQ(InfoFromBookColorChecked(&info, 0, 2), 1);
  EXPECT_EQ(info.name[0], 0);
  EXPECT_EQ(InfoFromBookColorChecked(&info, 4, 0), 1);

  // A document's two named colours: one from book 0 colour 2, one from no book.
  Handle named = pwml_NewHandleClear(2 * sizeof(NamedColorInfo));
  // Handed to made_ so that TearDown disposes of it even when an assertion ends the test early.
  made_.push_back(named);
  NamedColorInfo first{};
  std::strcpy(first.entry.name, "PAS");
  first.entry.cyan = 1234;
  first.bookNumber = 3, first.colorNumber = 2;
  // The second record differs from the first in nothing but the book number. A 0 there means no
  // book, so the different answers below depend on that field alone.
  NamedColorInfo second = first;
  second.bookNumber = 0;
  std::memcpy(*named, &first, sizeof first);
  std::memcpy(*named + sizeof first, &second, sizeof second);
  struct Row {
    int32_t index;
    bool library;
    const char* name;
    int cyan;
  };
  PWWinColorMgr manager;
  // Two records have indexes 0 and 1; 2 and -1 lie on either side. For those the name is emptied
  // and the inks are zeroed, yet the return values are the same as for a valid index.
  for (const Row& r : {Row{0, true, "PAS", 1234}, Row{1, false, "PAS", 1234}, Row{2, false, "", 0},
                       Row{-1, false, "", 0}}) {
    EXPECT_EQ(IsLibraryColor(named, r.index), r.library) << r.index;
    EXPECT_EQ(IsSpotColorUsable(named, r.index), r.library) << r.index;
    char name[256] = "x";
    EXPECT_EQ(GetNamedColorName(named, r.index, name), 1);
    EXPECT_STREQ(name, r.name);
    GetSpotColorName(named, r.index, name);
    EXPECT_STREQ(name, r.name);
    // Nines rather than zeros, to show that the call clears the inks itself.
    CMYKColor cmyk{9, 9, 9, 9};
    EXPECT_EQ(manager.GetNamedColorCMYK(named, r.index, &cmyk), 0);
    EXPECT_EQ(cmyk.cyan, r.cyan);
  }
  EXPECT_FALSE(IsLibraryColor(nullptr, 0));
  CMYKColor cmyk{9, 9, 9, 9};
  // A null list is treated like an index out of range: the result is 0 and all inks are cleared.
  EXPECT_EQ(manager.GetNamedColorCMYK(nullptr, 0, &cmyk), 0);
  EXPECT_EQ(cmyk.black, 0);
}

TEST_F(SwatchTest, ColourKeysNameBooksFrom2000) {
  QDir().mkpath(Swatches());
  WriteFile(Swatches() + "/b.pwc", BookBytes("P", "S", 0, {{"A", QByteArray("\xFF\x80\x00", 3)}}));
  PrepareColorResources();
  // Bit 15 clear; book 2000 colour 1 and 0 (none loaded under that number).
  for (uint16_t key : {uint16_t(0x0001), uint16_t(0x8001), uint16_t(0x8000), uint16_t(0xF002)}) {
    // Starting at 0, which would be a valid book and colour, shows that a failed decode writes -1
    // to both.
    int16_t book = 0, index = 0;
    EXPECT_EQ(DecodeColorKey(key, &book, &index), 1) << key;
    EXPECT_EQ(book, -1);
    EXPECT_EQ(index, -1);
    const NamedColorKey named{{0, 0, 0}, key};
    char name[256] = "x";
    EXPECT_EQ(GetKeyedColorName(&named, name), 1);
    // Unlike GetNamedColorName, a key without a book leaves the caller's text alone, so the result
    // of 1 must be checked before the name is used.
    EXPECT_STREQ(name, "x");
  }
}

}  // namespace
