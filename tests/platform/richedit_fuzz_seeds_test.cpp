// The seed corpus of the RTF fuzz target, written by the RTF writer and stored under the
// fixtures. With PW_WRITE_FUZZ_SEEDS=1 the test writes them afresh; either way each must read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <string>

#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"
#include "tests/platform/richedit_docs.h"
#include "tests/platform/rtf_picture_fixtures.h"

namespace {

using namespace pwrichedit;
using namespace richedittest;

QByteArray Styled() {
  QTextDocument doc;
  BuildStyledDocument(&doc);
  return WriteRtf(doc);
}

// Starts from handwritten RTF, since the document builders have no way to make such groups. They
// stand between characters, before a paragraph's end and at the end of the text, with nested
// braces and an escape inside one of them.
QByteArray KeptGroups() {
  QTextDocument doc;
  ReadRtf("{\\rtf1\\ansi{\\*\\generator W;}a{\\*\\x {k} \\'41}b{\\info{\\title T}}\\par c{\\*\\y e}}", &doc);
  return WriteRtf(doc);
}

QByteArray Japanese() {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  cursor.insertText(QString::fromUtf16(u"漢字とかなとカナ、ｱｲｳ\t\U0001F600"),
                    Format(Char(u"ＭＳ Ｐゴシック", 128, 0x22, 240, CFE_BOLD, 0x0000FF)));
  cursor.insertBlock();
  cursor.insertText(QString::fromUtf16(u"ＭＳ 明朝"), Format(Char(u"ＭＳ 明朝", 128, 0x31, 180, CFE_ITALIC, kAuto)));
  return WriteRtf(doc);
}

// One picture of each kind the reader decodes, as the writer puts them back.
QByteArray Pictures() {
  QTextDocument doc;
  const QByteArray rtf = "{\\rtf1\\ansi a" +
                         pictest::PictGroup("\\pngblip\\picwgoal150\\pichgoal150", pictest::PngBytes(2, 2, Qt::red)) +
                         pictest::PictGroup("\\dibitmap0\\picw2\\pich2", pictest::DibBytes(2, 2, Qt::blue)) +
                         pictest::PictGroup("\\emfblip\\picw100\\pich100",
                                            pictest::EmfBytes(RECT{0, 0, 100, 100}, 0x00FF00)) +
                         "b\\par}";
  // This is EXPECT because the function returns a value; ASSERT works only in functions returning
  // void.
  EXPECT_EQ(ReadRtf(rtf, &doc), RtfStatus::Ok);
  return WriteRtf(doc);
}

TEST(RtfFuzzSeeds, TheSeedsRead) {
  const std::string dir = std::string(PW_TEST_FIXTURES_DIR) + "/rtf-seeds/";
  // The make functions run only when the seeds are being written.
  const struct {
    const char* file;
    std::function<QByteArray()> make;
  } seeds[] = {{"styled.rtf", Styled}, {"kept.rtf", KeptGroups}, {"japanese.rtf", Japanese},
               {"pictures.rtf", Pictures}};
  for (const auto& s : seeds) {
    SCOPED_TRACE(s.file);
    QFile file(QString::fromStdString(dir + s.file));
    // Only the exact value 1 writes. Without it a missing seed file fails at the read-only open
    // below.
    if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
      QDir().mkpath(QString::fromStdString(dir));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(s.make());
      // The same QFile is opened again for reading, which needs it closed first; closing also
      // flushes what was written.
      file.close();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QTextDocument doc;
    // What is read comes from the stored file, even in the run that has just written it.
    EXPECT_EQ(ReadRtf(stored, &doc), RtfStatus::Ok);
    EXPECT_FALSE(doc.toPlainText().isEmpty());
  }
}

}  // namespace
