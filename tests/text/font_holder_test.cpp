// A font holder as an archive object: the bytes it is stored as and what comes back.
#include <gtest/gtest.h>

#include <memory>

#include <QByteArray>

#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "text/fonts/font_map.h"

namespace {

TEST(FontHolder, StoresFaceBytesAndNumberAndReadsBackWithoutFlagsOrExtras) {
  const CPWFontHolder holder(QStringLiteral("Arial"), 1, 0x22, 0, 0x40000, QStringLiteral("Western"),
                             QStringLiteral("Arial Regular"), QStringLiteral("Regular"));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&holder);
    ar.Close();
  }
  const QByteArray bytes(reinterpret_cast<const char*>(file.Data()), qsizetype(file.GetLength()));
  // These bytes open the first object in an MFC archive: FFFF marks a new class, 0000 is its
  // schema, and 0D00 is the little-endian length 13 of the class name. After the name, FFFEFF
  // marks a UTF-16 string and 05 counts its characters.
  QByteArray expected = QByteArray::fromHex("FFFF00000D00") + QByteArray("CPWFontHolder") + QByteArray::fromHex("FFFEFF05");
  for (char c : QByteArray("Arial")) expected += QByteArray(1, c) + QByteArray(1, '\0');
  // Pitch and family 22, character set 00, then the font number 1 as a little-endian word.
  expected += QByteArray::fromHex("22000100");
  EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

  // Storing left the position at the end of the file, so loading has to start with a rewind.
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  std::unique_ptr<CObject> read(in.ReadObject(RUNTIME_CLASS(CPWFontHolder)));
  auto* back = dynamic_cast<CPWFontHolder*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFaceName(), QStringLiteral("Arial"));
  EXPECT_EQ(back->fontNumber, 1);
  EXPECT_EQ(back->GetPitchAndFamily(), 0x22);
  EXPECT_EQ(back->GetCharSet(), 0);
  // The holder was built with type flags 0x40000 and three further strings. None of them is in the
  // bytes above, so the loaded object shows empty values.
  EXPECT_EQ(back->GetTypeFlags(), 0u);
  EXPECT_TRUE(back->extra1.isEmpty());
  EXPECT_TRUE(back->extra2.isEmpty());
  EXPECT_TRUE(back->extra3.isEmpty());
}

TEST(FontHolder, TheDefaultHolderHasTheDefaultCharacterSet) {
  const CPWFontHolder h;
  EXPECT_EQ(h.GetCharSet(), 1);
  EXPECT_EQ(h.GetPitchAndFamily(), 0);
  EXPECT_EQ(h.fontNumber, 0);
  EXPECT_EQ(h.GetTypeFlags(), 0u);
  EXPECT_TRUE(h.GetFaceName().isEmpty());
  EXPECT_STREQ(h.GetRuntimeClass()->m_lpszClassName, "CPWFontHolder");
  EXPECT_EQ(h.GetRuntimeClass()->m_wSchema, 0u);
}

}  // namespace
