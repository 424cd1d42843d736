/*
 * Exercises the clipboard from both sides: the Win32-style calls a program makes, and the
 * QMimeData that other programs see through QClipboard. The fixture starts each test with an
 * emptied clipboard and ends it by comparing the number of live global blocks, so the ownership
 * rules are checked along with the contents. Put and Get wrap the open, transfer and close order
 * that the calls need. Content set directly through QClipboard plays the part of another program's
 * copy and has to come back in the Win32 formats.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <map>

#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/codepage/codepage.h"
#include "platform/globalmem/globalmem.h"
#include "platform/registry/registry.h"

namespace {

using namespace pwclipboard;
using pwglobalmem::GlobalBytes;
using pwglobalmem::GlobalFromBytes;
using pwglobalmem::GlobalSize;

// An arbitrary value; no window is created, and the tests only compare it with what the owner and
// opener queries answer.
constexpr HWND kWindow = 0x5000;

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    // Counted after the emptying, so that blocks still held from before do not enter the baseline.
    blocks_ = pwglobalmem::LiveGlobalBlocks();
  }
  void TearDown() override {
    // A fatal assertion can end a test with the clipboard open under kWindow; it is then emptied
    // and closed without a second open.
    if (GetOpenClipboardWindow() || OpenClipboard(0)) {
      EmptyClipboard();
      CloseClipboard();
    }
    // Reset only after the emptying, because the clipboard frees an enhanced metafile through
    // these functions.
    SetMetafileOps({});
    // Everything handed to the clipboard was freed by it.
    EXPECT_EQ(pwglobalmem::LiveGlobalBlocks(), blocks_);
  }
  // Puts one handle on an emptied clipboard, as a program's copy command does.
  void Put(UINT format, HANDLE32 h) {
    ASSERT_TRUE(OpenClipboard(kWindow));
    ASSERT_TRUE(EmptyClipboard());
    // Once this succeeds the block belongs to the clipboard, so callers of Put must not free it.
    ASSERT_EQ(SetClipboardData(format, h), h);
    ASSERT_TRUE(CloseClipboard());
  }
  // Copies the bytes out while the clipboard is open; the handle remains the clipboard's and is
  // not freed here. The checks are EXPECT and not ASSERT because a fatal assertion cannot be used
  // in a function that returns a value.
  QByteArray Get(UINT format) {
    EXPECT_TRUE(OpenClipboard(kWindow));
    const HANDLE32 h = GetClipboardData(format);
    QByteArray bytes = GlobalBytes(h);
    EXPECT_TRUE(CloseClipboard());
    return bytes;
  }
  size_t blocks_ = 0;
};

TEST_F(ClipboardTest, RegisteredFormatsAreNamedOnce) {
  const UINT library = RegisterClipboardFormat("CF_PW60Library");
  const UINT drawing = RegisterClipboardFormatW(u"CF_PW60Drawing");
  EXPECT_GE(library, CF_REGISTERED_FIRST);
  EXPECT_GE(drawing, CF_REGISTERED_FIRST);
  EXPECT_NE(library, drawing);
  EXPECT_EQ(RegisterClipboardFormat("CF_PW60Library"), library);
  EXPECT_EQ(RegisterClipboardFormat("cf_pw60library"), library);  // letter case aside
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(ClipboardFormatName(library), QString("CF_PW60Library"));
  WCHAR name[8];
  // Room for 8 units means 7 characters and the terminator, so the 14-character name is cut to
  // "CF_PW60".
  EXPECT_EQ(GetClipboardFormatNameW(drawing, name, 8), 7);
  EXPECT_EQ(QString::fromUtf16(name), QString("CF_PW60"));
  // A predefined format has no registered name to report.
  EXPECT_EQ(GetClipboardFormatNameW(CF_TEXT, name, 8), 0);
  // A private format carries its name inside the MIME type, while RTF and DIB use the ordinary
  // types other programs know.
  EXPECT_EQ(MimeTypeForFormat(library), QString("application/x-qt-windows-mime;value=\"CF_PW60Library\""));
  EXPECT_EQ(MimeTypeForFormat(RegisterClipboardFormatW(CF_RTF_NAME)), QString("text/rtf"));
  EXPECT_EQ(MimeTypeForFormat(CF_DIB), QString("image/bmp"));
}

TEST_F(ClipboardTest, PrivateFormatRoundTripsItsBytes) {
  const UINT library = RegisterClipboardFormat("CF_PW60Library");
  QByteArray block(24, '\0');  // six empty scrap handles: six zero lengths
  // Zero bytes and bytes above 0x7F would show the block being handled as text somewhere on the
  // way.
  block += QByteArray("\x04\x00\x00\x00\xFF\x00\xCC\x01", 8);
  Put(library, GlobalFromBytes(block));
  EXPECT_TRUE(IsClipboardFormatAvailable(library));
  // Registering a name puts no data on the clipboard.
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("CF_PW60Drawing")));
  EXPECT_EQ(GetClipboardOwner(), kWindow);
  EXPECT_EQ(Get(library), block);
  // What other programs see.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->data(MimeTypeForFormat(library)), block);
}

TEST_F(ClipboardTest, ContentFromAnotherProgramReplacesOurs) {
  const UINT drawing = RegisterClipboardFormat("CF_PW60Drawing");
  Put(drawing, GlobalFromBytes("ours"));
  auto* mime = new QMimeData;
  // The length is given because the content has a zero inside: six letters, the zero and an x make
  // 8 bytes. The clipboard takes ownership of the QMimeData object below, so it is not deleted
  // here.
  mime->setData(MimeTypeForFormat(drawing), QByteArray("theirs\0x", 8));
  QGuiApplication::clipboard()->setMimeData(mime);
  // Data set from outside ends the ownership that Put gave to kWindow.
  EXPECT_EQ(GetClipboardOwner(), 0u);
  EXPECT_EQ(Get(drawing), QByteArray("theirs\0x", 8));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, TextTravelsAsUtf8AndComesBackInEveryForm) {
  const QByteArray sjis = pwcodepage::FromUnicode(932, u"グラフ1");
  // The terminator is part of what a program puts as CF_TEXT, but the UTF-8 text seen by others
  // must not contain it.
  Put(CF_TEXT, GlobalFromBytes(sjis + '\0'));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringView(u"グラフ1").toString());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_LOCALE));
  const QByteArray wide = Get(CF_UNICODETEXT);
  // Four UTF-16 units make 8 bytes, followed by a two-byte terminator.
  EXPECT_EQ(wide, QByteArray(reinterpret_cast<const char*>(u"グラフ1"), 8) + QByteArray(2, '\0'));

  QGuiApplication::clipboard()->setText(QStringView(u"データ ①").toString());
  ASSERT_TRUE(OpenClipboard(0));
  const HGLOBAL text = GetClipboardData(CF_TEXT);
  EXPECT_EQ(GlobalBytes(text), pwcodepage::FromUnicode(932, u"データ ①") + '\0');
  // Three double-byte kana, one space and the double-byte circled digit make 6 + 1 + 2 = 9 bytes.
  EXPECT_EQ(GlobalSize(text), size_t(9 + 1));  // the terminator is part of the block
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);  // the clipboard's own, made once
  const QByteArray locale = GlobalBytes(GetClipboardData(CF_LOCALE));
  // The locale block is a single 32-bit identifier, low byte first.
  ASSERT_EQ(locale.size(), 4);
  EXPECT_EQ(pwbytes::GetU32LE(locale.constData()), 0x0411u);
  EXPECT_TRUE(CloseClipboard());
}

// A file copied in a file manager is no text to paste, even with the names the file managers
// write beside it as plain text; text that says more than the names is text.
TEST_F(ClipboardTest, FilesCopiedInAFileManagerAreNoText) {
  struct Row {
    const char* name;
    QStringList links;       // text/uri-list
    QByteArray copied;       // x-special/gnome-copied-files
    const char* plain;       // text/plain, none when null
    // The expected answer, both from OffersText and from the clipboard's own text formats.
    bool text;
  };
  const QStringList two = {"file:///home/u/%E5%A3%B2%E4%B8%8A.csv", "file:///home/u/a%20b/"};
  const Row rows[] = {
      {"links alone", two, {}, nullptr, false},
      {"links and their paths", two, {}, "/home/u/売上.csv\n/home/u/a b", false},
      {"links and their paths, each line closed", two, {}, "/home/u/売上.csv\r\n/home/u/a b/\r\n", false},
      {"links and themselves as text", two, {}, "file:///home/u/%E5%A3%B2%E4%B8%8A.csv\nfile:///home/u/a%20b/", false},
      {"the copied-files list and paths", {}, "copy\nfile:///home/u/%E5%A3%B2%E4%B8%8A.csv", "/home/u/売上.csv", false},
      {"all three, cut", two, "cut\nfile:///home/u/%E5%A3%B2%E4%B8%8A.csv\nfile:///home/u/a%20b/",
       "/home/u/売上.csv\n/home/u/a b", false},
      {"links and other words", two, {}, "/home/u/売上.csv\n合計", true},
      {"a web link and its text", {"https://example.com/a"}, {}, "https://example.com/a", true},
      {"plain text alone", {}, {}, "/home/u/売上.csv", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* mime = new QMimeData;
    if (!row.links.isEmpty()) {
      QList<QUrl> urls;
      for (const QString& l : row.links) urls << QUrl::fromEncoded(l.toUtf8());
      mime->setUrls(urls);
    }
    if (!row.copied.isEmpty()) mime->setData("x-special/gnome-copied-files", row.copied);
    if (row.plain) mime->setData("text/plain", QByteArray(row.plain));
    // Asked before setMimeData, since the object belongs to the clipboard after that call.
    EXPECT_EQ(OffersText(*mime), row.text);
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_EQ(bool(IsClipboardFormatAvailable(CF_TEXT)), row.text);
    EXPECT_EQ(bool(IsClipboardFormatAvailable(CF_UNICODETEXT)), row.text);
    ASSERT_TRUE(OpenClipboard(kWindow));
    // Fetching has to agree with the availability answers: refused text yields no handle either.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT) != 0, row.text);
    EXPECT_TRUE(CloseClipboard());
  }
}

TEST_F(ClipboardTest, OpeningSettingAndOwnership) {
  // The refused call below must leave this block alive, because it is handed over later, once the
  // clipboard is open.
  const HGLOBAL mine = GlobalFromBytes("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, mine), 0u);  // not open: still the caller's
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(kWindow));
  EXPECT_EQ(GetOpenClipboardWindow(), kWindow);
  EXPECT_FALSE(OpenClipboard(kWindow + 4));  // another window has it open
  EXPECT_EQ(SetClipboardData(CF_TEXT, 0x12345), 0u);  // not a global block
  // Read before the emptying, so the later comparison covers the emptying and the setting
  // together.
  const DWORD sequence = GetClipboardSequenceNumber();
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, mine), mine);
  EXPECT_GT(GetClipboardSequenceNumber(), sequence);
  const HGLOBAL second = GlobalFromBytes("y");
  EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);  // replaces and frees the first
  EXPECT_FALSE(pwglobalmem::IsGlobalMemory(mine));
  EXPECT_EQ(SetClipboardData(RegisterClipboardFormat("CF_PW60Drawing"), GlobalFromBytes("d")) != 0, true);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetOpenClipboardWindow(), 0u);
  EXPECT_EQ(GetClipboardOwner(), kWindow);
  // Zero starts the enumeration, and passing a format gives the one after it; CF_TEXT was set
  // first and comes first.
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), RegisterClipboardFormat("CF_PW60Drawing"));
  EXPECT_GE(CountClipboardFormats(), 4);  // with the derived text forms and the locale
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(pwglobalmem::IsGlobalMemory(second));
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

// A DIB travels as a BMP file; a picture put by another program arrives as a DIB.
TEST_F(ClipboardTest, DibTravelsAsBmpFile) {
  // Rows are padded to four bytes, so one pixel still takes 4, and the block is 40 + 8 + 4 = 52
  // bytes.
  QByteArray dib(40 + 2 * 4 + 4, '\0');  // 1-bit 1x1, two colours, one row
  // Header fields by offset: header size at 0, width at 4, height at 8, planes at 12, bits per
  // pixel at 14. The others stay zero.
  pwbytes::PutU32LE(dib.data(), 40);
  pwbytes::PutU32LE(dib.data() + 4, 1);
  pwbytes::PutU32LE(dib.data() + 8, 1);
  pwbytes::PutU16LE(dib.data() + 12, 1);
  pwbytes::PutU16LE(dib.data() + 14, 1);
  // Makes the second palette entry white; the first remains black.
  dib[40 + 4] = char(0xFF), dib[40 + 5] = char(0xFF), dib[40 + 6] = char(0xFF);
  Put(CF_DIB, GlobalFromBytes(dib));
  const QByteArray bmp = QGuiApplication::clipboard()->mimeData()->data("image/bmp");
  // The BMP file header adds 14 bytes, giving 66. It stores that total at offset 2 and the start
  // of the pixels, 14 + 40 + 8 = 62, at offset 10.
  ASSERT_EQ(bmp.size(), 14 + dib.size());
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_EQ(pwbytes::GetU32LE(bmp.constData() + 2), uint32_t(bmp.size()));
  EXPECT_EQ(pwbytes::GetU32LE(bmp.constData() + 10), 14u + 40u + 8u);
  EXPECT_EQ(bmp.mid(14), dib);
  EXPECT_EQ(Get(CF_DIB), dib);

  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  const QByteArray fromImage = Get(CF_DIB);
  ASSERT_GE(fromImage.size(), 40);
  // A longer header than the 40-byte one is accepted as well, so only its least size and the width
  // at offset 4 are checked.
  EXPECT_GE(pwbytes::GetU32LE(fromImage.constData()), 40u);
  EXPECT_EQ(pwbytes::GetI32LE(fromImage.constData() + 4), 3);
}

TEST_F(ClipboardTest, DataObjectHandsOutCopies) {
  const UINT library = RegisterClipboardFormat("CF_PW60Library");
  Put(library, GlobalFromBytes("library block"));
  ClipboardDataObject data;
  EXPECT_FALSE(data.IsDataAvailable(library));  // not attached yet
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_TRUE(data.IsDataAvailable(library));
  // Asks for the format as an enhanced metafile, which a global memory block cannot satisfy; both
  // the query and the fetch must refuse.
  FORMATETC wantEnh;
  wantEnh.cfFormat = CLIPFORMAT(library);
  wantEnh.tymed = TYMED_ENHMF;
  EXPECT_FALSE(data.IsDataAvailable(library, &wantEnh));
  STGMEDIUM medium;
  EXPECT_FALSE(data.GetData(library, &medium, &wantEnh));
  EXPECT_EQ(medium.tymed, TYMED_NULL);
  ASSERT_TRUE(data.GetData(library, &medium));
  EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(GlobalBytes(medium.hGlobal), QByteArray("library block"));
  EXPECT_EQ(GetOpenClipboardWindow(), 0u);  // opened and closed within the call
  // The medium holds a copy that the caller releases; releasing also clears the handle.
  ReleaseStgMedium(&medium);
  EXPECT_EQ(medium.hGlobal, 0u);
  const HGLOBAL copy = data.GetGlobalData(library);
  EXPECT_EQ(GlobalBytes(copy), QByteArray("library block"));
  // This copy is the caller's too, and leaving it would upset the block count in TearDown.
  pwglobalmem::GlobalFree(copy);
  EXPECT_EQ(data.GetGlobalData(CF_TIFF), 0u);
  EXPECT_EQ(Get(library), QByteArray("library block"));  // the clipboard's own is untouched
}

// Enhanced metafiles are the metafile layer's; the clipboard frees and exports them through it.
std::map<HENHMETAFILE, QByteArray>& FakeEnh() {
  // Holds the bits of each fake metafile by handle. An entry lasts until deleteEnh drops it, so
  // the size of the map is the number of metafiles not yet freed.
  static std::map<HENHMETAFILE, QByteArray> m;
  return m;
}

TEST_F(ClipboardTest, EnhancedMetafilesGoThroughTheMetafileLayer) {
  MetafileOps ops;
  // Looks before indexing, because operator[] would add an entry for an unknown handle and spoil
  // that count.
  ops.enhBits = [](HENHMETAFILE h) { return FakeEnh().count(h) ? FakeEnh()[h] : QByteArray(); };
  ops.enhFromBits = [](const QByteArray& b) {
    // Supplies an address to register; the handles can share it, since their bits are found by
    // handle in the map.
    static int dummy;
    const HENHMETAFILE h = pwregistry::Register(pwregistry::Kind::EnhMetafile, &dummy);
    FakeEnh()[h] = b;
    return h;
  };
  ops.deleteEnh = [](HENHMETAFILE h) {
    FakeEnh().erase(h);
    pwregistry::Unregister(h);
  };
  SetMetafileOps(ops);
  const HENHMETAFILE emf = ops.enhFromBits(QByteArray(" EMF bits"));
  Put(CF_ENHMETAFILE, emf);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/emf"), QByteArray(" EMF bits"));
  ClipboardDataObject data;
  data.AttachClipboard();
  FORMATETC want;
  want.cfFormat = CF_ENHMETAFILE;
  want.tymed = TYMED_ENHMF;
  STGMEDIUM medium;
  ASSERT_TRUE(data.GetData(CF_ENHMETAFILE, &medium, &want));
  EXPECT_EQ(medium.tymed, TYMED_ENHMF);
  // A different handle with equal bits: the data object gives out a copy, not the clipboard's own
  // metafile.
  EXPECT_NE(medium.hEnhMetaFile, emf);
  EXPECT_EQ(FakeEnh()[medium.hEnhMetaFile], QByteArray(" EMF bits"));
  ReleaseStgMedium(&medium);
  // Releasing the medium dropped only the copy.
  EXPECT_EQ(FakeEnh().size(), 1u);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_TRUE(FakeEnh().empty());  // the clipboard's one freed when emptied
}

}  // namespace
