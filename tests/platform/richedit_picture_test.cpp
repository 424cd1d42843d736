// Pictures in rich text: each kind of "\pict" data decodes to its image at the size the group
// declares, damaged or oversized data is refused with a status (the text around it still read,
// the group kept), and a picture character goes back out as the group it came from.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/richedit/rtf_picture.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_render.h"
#include "platform/richedit/rtf_writer.h"
#include "tests/platform/rtf_picture_fixtures.h"

namespace {

using namespace pwrichedit;
using namespace pictest;

// Leaves a margin for JPEG loss and for drawing a metafile. The alpha test turns down a pixel that
// was never painted.
bool Reddish(QRgb p) { return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

TEST(RtfPicture, EachKindDecodesToItsImageAtTheDeclaredSize) {
  struct Case {
    const char* name;
    QByteArray group;
    int32_t widthTwips, heightTwips;
  };
  // Sizes without a goal are pixels times 15 twips: 8 x 4 gives 120 x 60. A goal wins over \picw,
  // and the scale multiplies it: 300 at 200 percent is 600, while the unscaled height stays 150.
  // For the enhanced metafiles, \picw2540\pich1270 is 1440 x 720 although the frame says 2646 each
  // way; with no size in the group, the frame of 2540 gives 1440.
  const Case cases[] = {
      // No goal: a bitmap's pixels at 96 dpi.
      {"png", PictGroup("\\pngblip\\picw8\\pich4", PngBytes(8, 4, Qt::red)), 120, 60},
      {"png with a goal and a scale",
       PictGroup("\\pngblip\\picwgoal300\\pichgoal150\\picscalex200", PngBytes(8, 4, Qt::red)), 600, 150},
      {"jpeg", PictGroup("\\jpegblip", JpegBytes(16, 8, Qt::red)), 240, 120},
      {"Windows metafile", PictGroup("\\wmetafile8\\picw2540\\pich2540\\picwgoal720\\pichgoal720", WmfBytes(0x0000FF)),
       720, 720},
      {"packed bitmap", PictGroup("\\dibitmap0\\picw6\\pich3", DibBytes(6, 3, Qt::red)), 90, 45},
      // A metafile's \picw and \pich count 0.01 mm: 2540 is an inch.
      {"enhanced metafile", PictGroup("\\emfblip\\picw2540\\pich1270", EmfBytes(RECT{0, 0, 2646, 2646}, 0x0000FF)),
       1440, 720},
      {"enhanced metafile, its own frame", PictGroup("\\emfblip", EmfBytes(RECT{0, 0, 2540, 2540}, 0x0000FF)), 1440,
       1440},
      {"inside \\*\\shppict",
       "{\\*\\shppict" + PictGroup("\\pngblip\\picwgoal150\\pichgoal150", PngBytes(3, 3, Qt::red)) + "}", 150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtfPicture picture;
    ASSERT_EQ(ReadRtfPicture(c.group, &picture), PictureStatus::Ok);
    EXPECT_EQ(picture.widthTwips, c.widthTwips);
    EXPECT_EQ(picture.heightTwips, c.heightTwips);
    ASSERT_FALSE(picture.image.isNull());
    // Samples the centre, away from edges that scaling or compression could blend.
    EXPECT_TRUE(Reddish(picture.image.pixel(picture.image.width() / 2, picture.image.height() / 2)))
        << std::hex << picture.image.pixel(picture.image.width() / 2, picture.image.height() / 2);
  }
}

TEST(RtfPicture, BinaryDataReadsAsHexDoes) {
  const QByteArray png = PngBytes(4, 4, Qt::red);
  RtfPicture picture;
  // The one space after the number ends the control word and is not data. After it exactly that
  // many raw bytes belong to the picture, so a brace or backslash among them must not be taken for
  // syntax.
  ASSERT_EQ(ReadRtfPicture("{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}", &picture),
            PictureStatus::Ok);
  EXPECT_EQ(picture.data, png);
  EXPECT_EQ(picture.image.size(), QSize(4, 4));
}

TEST(RtfPicture, DamagedOrOversizedDataIsRefusedWithItsStatus) {
  // This is the hex text, two characters to the byte, so positions in it have to be even to fall
  // between bytes.
  const QByteArray png = Hex(PngBytes(4, 4, Qt::red));
  struct Case {
    const char* name;
    QByteArray group;
    PictureStatus status;
  };
  // The status tells what went wrong first. A \bin count of 500 with too few bytes is Truncated,
  // but a gigabyte is TooLarge although its bytes are missing as well. A goal of 1440 at 9000
  // percent is 129600 twips, or 90 inches. The cut at size / 4 * 2 keeps an even number of digits,
  // so the hex is sound and the damage shows only in the PNG, as BadData.
  const Case cases[] = {
      {"a letter that is no digit", "{\\pict\\pngblip " + png.left(20) + "zz" + png.mid(20) + "}",
       PictureStatus::BadHex},
      {"an odd digit at the end", "{\\pict\\pngblip " + png + "a}", PictureStatus::Truncated},
      {"no closing brace", "{\\pict\\pngblip " + png, PictureStatus::Truncated},
      {"data cut short", "{\\pict\\pngblip " + png.left(png.size() / 4 * 2) + "}", PictureStatus::BadData},
      {"\\bin past the end", "{\\pict\\pngblip\\bin500 abc}", PictureStatus::Truncated},
      {"\\bin of a gigabyte", "{\\pict\\pngblip\\bin1073741824 abc}", PictureStatus::TooLarge},
      {"a goal of a mile", "{\\pict\\pngblip\\picwgoal2000000000\\pichgoal100 " + png + "}", PictureStatus::TooLarge},
      {"a scale past fifty inches", "{\\pict\\pngblip\\picwgoal1440\\picscalex9000 " + png + "}",
       PictureStatus::TooLarge},
      {"a PNG declaring 100000 by 100000", PictGroup("\\pngblip", PngDeclaring(100000, 100000)),
       PictureStatus::TooLarge},
      {"a PNG declaring 5000 by 5000", PictGroup("\\pngblip", PngDeclaring(5000, 5000)), PictureStatus::TooLarge},
      {"a bitmap declaring 70000 pixels a row", [] {
         QByteArray dib = DibBytes(2, 2, Qt::red);
         // The width field follows the four-byte size field at the start of a bitmap header. Only
         // the declared width changes; the pixel data stays that of a 2 x 2 image.
         pwbytes::PutU32LE(dib.data() + 4, 70000);
         return PictGroup("\\dibitmap0", dib);
       }(), PictureStatus::TooLarge},
      {"a bitmap with too few pixels", PictGroup("\\dibitmap0", DibBytes(8, 8, Qt::red).left(60)),
       PictureStatus::BadData},
      {"a metafile that is none", PictGroup("\\emfblip\\picw100\\pich100", QByteArray(64, 'x')),
       PictureStatus::BadData},
      {"a Windows metafile that is none", PictGroup("\\wmetafile8\\picw100\\pich100", QByteArray(64, 'x')),
       PictureStatus::BadData},
      {"no data", "{\\pict\\pngblip}", PictureStatus::BadData},
      {"a Macintosh picture", "{\\pict\\macpict 0011}", PictureStatus::Unsupported},
      {"no picture at all", "{\\*\\blipuid 00}", PictureStatus::NotPicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RtfPicture picture;
    // The second read supplies the status name for the message and runs only when the comparison
    // fails.
    EXPECT_EQ(ReadRtfPicture(c.group, &picture), c.status) << PictureStatusName(ReadRtfPicture(c.group, &picture));
    // A refused picture must leave no image behind, whatever part of it was decoded.
    EXPECT_TRUE(picture.image.isNull());
  }
}

TEST(RtfPictureInText, APictureIsOneCharacterAndGoesBackOutAsItsGroup) {
  const QByteArray group = PictGroup("\\pngblip\\picwgoal150\\pichgoal90", PngBytes(5, 3, Qt::red));
  QTextDocument doc;
  ASSERT_EQ(ReadRtf(RtfWithPicture(group), &doc), RtfStatus::Ok);
  const QString text = doc.toPlainText();
  EXPECT_EQ(text, QStringLiteral("A\uFFFCB\n"));
  QTextCursor at(&doc);
  // A cursor's character format is that of the character before it: position 2 describes the
  // picture at index 1.
  at.setPosition(2);
  ASSERT_TRUE(IsPictureFormat(at.charFormat()));
  // The image keeps its own 5 x 3 pixels; the goal affects the drawn size only.
  EXPECT_EQ(PictureImage(at.charFormat()).size(), QSize(5, 3));
  const QByteArray written = WriteRtf(doc);
  // Looks for the group's exact bytes between the letters, so both its content and its place are
  // checked.
  EXPECT_NE(written.indexOf("A" + group + "B"), -1) << written.toStdString();
  QTextDocument back;
  ASSERT_EQ(ReadRtf(written, &back), RtfStatus::Ok);
  EXPECT_EQ(back.toPlainText(), text);
}

TEST(RtfPictureInText, ADamagedPictureIsAFaultButTheTextAroundItIsReadAndTheGroupKept) {
  const QByteArray bad = "{\\pict\\pngblip 89504e47zz}";
  QTextDocument doc;
  EXPECT_EQ(ReadRtf(RtfWithPicture(bad), &doc), RtfStatus::BadPicture);
  // A picture that can't be decoded gets no placeholder character, and the letters around it close
  // up.
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("AB\n"));
  EXPECT_NE(WriteRtf(doc).indexOf("A" + bad + "B"), -1) << WriteRtf(doc).toStdString();
  // A kind no reader here reads is no fault: it is kept as any unknown group.
  const QByteArray mac = "{\\pict\\macpict 0011}";
  QTextDocument other;
  // Read on its own, this group gives Unsupported; inside a document it is not an error.
  EXPECT_EQ(ReadRtf(RtfWithPicture(mac), &other), RtfStatus::Ok);
  EXPECT_NE(WriteRtf(other).indexOf(mac), -1);
}

TEST(RtfPictureInText, TheListHasABlockTransferOfTheImageOnTheBaselineAfterTheText) {
  QTextDocument doc;
  // 300 x 600 twips: 20 x 40 pixels at 96 dpi, 60 x 120 at 288; taller than the text.
  ASSERT_EQ(ReadRtf(RtfWithPicture(PictGroup("\\pngblip\\picwgoal300\\pichgoal600", PngBytes(4, 2, Qt::red))), &doc),
            RtfStatus::Ok);
  for (const int dpi : {96, 288}) {
    SCOPED_TRACE(dpi);
    // The resolution has to be set before the list is built, because the item positions are in
    // pixels of that resolution.
    SetLayoutResolution(&doc, dpi);
    // Leaves room for the letters and a picture of up to 60 pixels on one line, which the
    // comparisons of neighbours below rely on.
    doc.setTextWidth(1000);
    const RenderList list = BuildRenderList(&doc);
    const RenderItem* picture = nullptr;
    std::vector<const RenderItem*> runs;
    for (const RenderItem& item : list) {
      // Asks for an image as well, so a block transfer without one is not mistaken for the
      // picture. The pointers point into list, which must outlive them.
      if (item.type == kItemBitBlt && !item.image.isNull()) picture = &item;
      if (item.type == kItemTextOut) runs.push_back(&item);
    }
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(runs.size(), 2u);
    // 20 pixels at 96 dpi become 20 * 288 / 96 = 60 at 288.
    EXPECT_EQ(picture->extent.cx, 20 * dpi / 96);
    EXPECT_EQ(picture->extent.cy, 40 * dpi / 96);
    EXPECT_EQ(runs[0]->text, u"A");
    EXPECT_EQ(runs[1]->text, u"B");
    // Between the runs, its foot on their baseline.
    EXPECT_EQ(picture->reference.x, runs[0]->bounds.right);
    EXPECT_EQ(picture->reference.x + picture->extent.cx, runs[1]->bounds.left);
    // The picture's reference is its top left corner, while a run's reference.y is its baseline;
    // adding the height gives the picture's foot.
    EXPECT_EQ(picture->reference.y + picture->extent.cy, runs[0]->reference.y);
    EXPECT_EQ(runs[0]->reference.y, runs[1]->reference.y);
    // A run's box is its font's, not the taller line's: the players set glyphs from it.
    EXPECT_LT(runs[0]->bounds.bottom - runs[0]->bounds.top, picture->extent.cy * 3 / 4);
    // The box reaches below the baseline, so it has room for descenders.
    EXPECT_GT(runs[0]->bounds.bottom, runs[0]->reference.y);
  }
}

}  // namespace
