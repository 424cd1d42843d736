// Metafiles that fuzzing found mishandled: each is read, played onto a small canvas and
// converted to the other kind, answering its status at once with nothing left alive.
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/metafile.h"
#include "platform/registry/registry.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwmetafile;

std::vector<uint8_t> Fixture(const std::string& name) {
  QFile f(QString::fromStdString(std::string(PW_TEST_FIXTURES_DIR) + "/" + name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  const QByteArray b = f.readAll();
  return std::vector<uint8_t>(b.begin(), b.end());
}

TEST(MetafileDamage, EachCaseAnswersItsStatusWithNothingLeftAlive) {
  struct Case {
    const char* file;
    MetafileStatus status;  // of reading the bytes
  } cases[] = {
      // Vertical advances flagged, one advance a character stored: the record is refused.
      {"exttextoutw-pdy-overflow.emf", MetafileStatus::BadRecord},
      // A text record of no characters (an opaque box alone) plays and converts.
      {"empty-text-record.emf", MetafileStatus::Ok},
      // Outlines a million pixels off a 16 x 12 canvas cost what they cross of it.
      {"slow-polygon.emf", MetafileStatus::Ok},
      {"slow-ellipse.emf", MetafileStatus::Ok},
      {"slow-rectangle.emf", MetafileStatus::Ok},
      // A pie with a pen wider than the canvas by far: the band is looked for near the canvas.
      {"slow-pie.emf", MetafileStatus::Ok},
  };
  {
    // Stock objects are made when first used; they stay, and are not the cases' to count. A
    // brush of no style a case gives is the stock null one, which nothing else here makes.
    gditest::Canvas canvas(16, 12);
    const std::vector<uint8_t> b = Fixture("metafile-cases/empty-text-record.emf");
    PlayEmfBytes(canvas.dc, b.data(), b.size(), RECT{0, 0, 16, 12});
    for (int stock = WHITE_BRUSH; stock <= DC_PEN; ++stock) GetStockObject(stock);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<uint8_t> bytes = Fixture(std::string("metafile-cases/") + c.file);
    ASSERT_FALSE(bytes.empty());
    const uint32_t alive = pwregistry::LiveCount();
    {
      gditest::Canvas canvas(16, 12);
      const HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
      EXPECT_EQ(LastStatus(), c.status);
      EXPECT_EQ(emf != 0, c.status == MetafileStatus::Ok);
      if (emf) {
        const RECT whole{0, 0, 16, 12};
        EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, emf, &whole));
        const UINT n = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, canvas.dc);
        ASSERT_GT(n, 0u);
        std::vector<BYTE> wmf(n);
        ASSERT_EQ(GetWinMetaFileBits(emf, n, wmf.data(), MM_ANISOTROPIC, canvas.dc), n);
        const HMETAFILE mf = SetMetaFileBitsEx(n, wmf.data());
        ASSERT_NE(mf, 0u) << MetafileStatusText(LastStatus());
        EXPECT_TRUE(PlayMetaFile(canvas.dc, mf));
        DeleteMetaFile(mf);
        DeleteEnhMetaFile(emf);
      }
      // The player's own mapping is no way round the reader.
      const RECT whole{0, 0, 16, 12};
      EXPECT_EQ(PlayEmfBytes(canvas.dc, bytes.data(), bytes.size(), whole), c.status);
    }
    EXPECT_EQ(pwregistry::LiveCount(), alive);
  }
}

// What a recording context is given with vertical advances is recorded with one advance a
// character, so the record it writes reads back and plays as drawn.
TEST(MetafileDamage, TextWithVerticalAdvancesRecordsWhatTheReaderAccepts) {
  const RECT frame{0, 0, 1000, 1000};
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  ASSERT_NE(dc, 0u);
  const WCHAR text[] = u"AB";
  const INT pairs[4] = {7, 0, 9, 0};
  EXPECT_TRUE(ExtTextOutW(dc, 1, 2, ETO_PDY, nullptr, text, 2, pairs));
  const RECT box{0, 0, 5, 5};
  EXPECT_TRUE(ExtTextOutW(dc, 1, 2, ETO_OPAQUE, &box, text, 0, nullptr));
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_NE(emf, 0u);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  std::vector<EmfRecord> records;
  ASSERT_EQ(ReadEmf(bytes.data(), bytes.size(), &records), MetafileStatus::Ok);
  std::vector<uint32_t> texts;
  for (const EmfRecord& r : records)
    if (r.type == EMR_EXTTEXTOUTW) {
      texts.push_back(r.U32(44));
      EXPECT_EQ(r.U32(52) & ETO_PDY, 0u);
    }
  EXPECT_EQ(texts, (std::vector<uint32_t>{2, 0}));
  // Each advance as laid out: the horizontal ones of the pairs.
  for (const EmfRecord& r : records)
    if (r.type == EMR_EXTTEXTOUTW && r.U32(44) == 2) {
      EXPECT_EQ(r.I32(r.U32(72)), 7);
      EXPECT_EQ(r.I32(r.U32(72) + 4), 9);
    }
  DeleteEnhMetaFile(emf);
}

}  // namespace
