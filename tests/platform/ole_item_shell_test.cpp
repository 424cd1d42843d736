/*
 * Exercises an embedded item from three sides: the stream that holds its cached picture, the
 * storage it saves beside an archive, and the verbs that would start its server. A picture is
 * packed into a presentation stream, placed in the item's storage and then drawn to a small
 * canvas, whose pixels tell a picture from the fallback frame. The storage case sets a root
 * storage that is shared by the items, so it has to be in place before an item is serialized and
 * is put back afterwards.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>

#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/archive.h"
#include "platform/ole/ole_client_item.h"
#include "platform/ole/presentation.h"
#include "tests/platform/gdi_canvas.h"

namespace {

// A solid red picture filling its frame of 2000 x 1000 (0.01 mm).
QByteArray RedEmf() {
  const RECT frame{0, 0, 2000, 1000};
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // 20 mm is 75.6 pixels and 10 mm is 37.8, so both are rounded up to let the fill reach the far
  // edges of the frame.
  const RECT all{0, 0, 76, 38};  // the frame at 96 dpi
  FillRect(dc, &all, red);
  DeleteObject(red);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The bytes have to be taken while the handle still exists, as the next call ends it.
  QByteArray bytes = pwmetafile::EnhBytes(emf);
  DeleteEnhMetaFile(emf);
  return bytes;
}

// The index is left at the default of Presentation, which the round trip expects to read back as
// -1.
QByteArray PresentationOf(uint32_t format, const QByteArray& data, int32_t w = 2000, int32_t h = 1000) {
  pwole::Presentation p;
  p.format = format;
  p.width = w;
  p.height = h;
  p.data = data;
  return pwole::WritePresentation(p);
}

TEST(OleItemShell, PresentationStreamRoundTripsAndRejectsDamage) {
  const QByteArray good = PresentationOf(pwole::kCfEnhMetafile, QByteArray("abcdef"), 300, 400);
  const auto read = pwole::ReadPresentation(good);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format, pwole::kCfEnhMetafile);
  EXPECT_EQ(read->width, 300);
  EXPECT_EQ(read->height, 400);
  EXPECT_EQ(read->index, -1);
  EXPECT_EQ(read->data, QByteArray("abcdef"));
  // Writing the parsed value again must give the same bytes, so nothing in the stream is lost on
  // the way through the reader.
  EXPECT_EQ(pwole::WritePresentation(*read), good);

  // Each damaged copy differs from the good stream in one place, so a refusal can be traced to
  // that place. The cut at 30 bytes ends before the data length at offset 36.
  QByteArray noMarker = good;
  noMarker[0] = 0;
  QByteArray longData = good;
  longData[36] = char(7);  // says 7 data bytes, holds 6
  QByteArray bigDevice = good;
  // The low byte of the device size becomes 0xF0, so it claims at least 240 bytes, more than the
  // stream has left.
  bigDevice[8] = char(0xF0);
  const struct {
    const char* name;
    QByteArray stream;
  } bad[] = {{"empty", {}}, {"short header", good.left(30)}, {"no format marker", noMarker},
             {"data past the end", longData}, {"device past the end", bigDevice}};
  for (const auto& row : bad) EXPECT_FALSE(pwole::ReadPresentation(row.stream)) << row.name;
}

TEST(OleItemShell, DrawsItsPresentationOrElseAFrame) {
  struct Row {
    const char* name;
    bool present;
    uint32_t format;
    QByteArray data;
    bool picture;
  };
  // A 2 x 2 DIB, bottom-up, all blue.
  QByteArray dib(40 + 16, '\0');
  {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(dib.data(), &h, 40);
    // Four pixels of 4 bytes fill the 16 bytes after the header, and rows of 8 bytes need no
    // padding. Stored low byte first, 0x0000FF puts FF in the first byte, which is blue in a DIB.
    for (int i = 0; i < 4; ++i) pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(dib.data()) + 40 + 4 * i, 0x0000FF);
  }
  // The short DIB keeps 48 bytes: the header and two of its four pixels. An item without a stream
  // and one with a damaged stream must end the same way, in the frame.
  const Row rows[] = {
      {"enhanced metafile", true, pwole::kCfEnhMetafile, RedEmf(), true},
      {"DIB", true, pwole::kCfDib, dib, true},
      {"DIB short of its bits", true, pwole::kCfDib, dib.left(48), false},
      {"damaged metafile", true, pwole::kCfEnhMetafile, QByteArray(60, 'x'), false},
      {"no presentation", false, 0, {}, false},
  };
  for (const Row& row : rows) {
    // Canvas and item are new for each row, so neither pixels nor streams carry over from the row
    // before.
    gditest::Canvas canvas(40, 20);
    COleClientItem item;
    if (row.present)
      item.Storage().CreateStream(QString::fromUtf16(pwole::kPresentationStreamName)) =
          PresentationOf(row.format, row.data);
    const RECT where{10, 5, 30, 15};
    EXPECT_EQ(item.Draw(canvas.dc, where), row.picture) << row.name;
    // The target spans x 10 to 30 and y 5 to 15, so (20, 10) is its centre, (10, 5) its top left
    // corner, and (5, 2) lies outside, where the canvas must stay white.
    const uint32_t inside = canvas.At(20, 10), edge = canvas.At(10, 5), outside = canvas.At(5, 2);
    EXPECT_EQ(outside, 0xFFFFFFu) << row.name;
    if (row.picture) {
      // Neither white nor black means that the picture's own colour, red or blue, reached the
      // centre.
      EXPECT_NE(inside, 0xFFFFFFu) << row.name;
      EXPECT_NE(inside, 0u) << row.name;
    } else {
      EXPECT_EQ(edge, 0u) << row.name << ": the frame";
      EXPECT_EQ(inside, 0xFFFFFFu) << row.name;
    }
  }
}

TEST(OleItemShell, StorageTravelsBesideTheArchiveStreamForStream) {
  pwstorage::CompoundStorage root;
  // The previous root is kept for the last line of the test, because the new one is a local that
  // ends with it.
  pwstorage::CompoundStorage* before = pwole::SetItemRootStorage(&root);
  COleClientItem item;
  item.SetItemNumber(7);
  item.SetDrawAspect(pwole::DVASPECT_ICON);
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  item.Storage().CreateStream(QStringLiteral("\u0001Ole")) = QByteArray("\x01\x00\x00\x02", 4);
  item.Storage().CreateStorage(QStringLiteral("Inner")).CreateStream(QStringLiteral("x")) = "y";
  const QByteArray bytes = StoreArchiveToBytes([&](CArchive& ar) { item.Serialize(ar); });
  // The number 7 comes first and the icon aspect, 4, last, both low byte first. The contents of
  // the item's streams do not appear here, as they go to the root storage.
  EXPECT_EQ(bytes, QByteArray("\x07\0\0\0\0\0\0\0\x04\0\0\0", 12));
  // The storage is named after the item number, which is how loading finds it again.
  ASSERT_TRUE(root.FindStorage(u"Embedding 7"));

  COleClientItem back;
  EXPECT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); }).ok());
  EXPECT_EQ(back.GetItemNumber(), 7u);
  EXPECT_EQ(back.GetDrawAspect(), pwole::DVASPECT_ICON);
  EXPECT_EQ(back.GetItemState(), COleClientItem::loadedState);
  // Comparing the whole storages as bytes also covers the nested one with its stream.
  EXPECT_EQ(pwstorage::StorageToBytes(back.Storage()), pwstorage::StorageToBytes(item.Storage()));

  // Without its storage the item reads its own values, then fails.
  root.DestroyElement(u"Embedding 7");
  COleClientItem lost;
  bool threw = false;
  // The file and archive are built by hand here so that the archive can still be read after the
  // exception.
  CMemFile file;
  file.Write(bytes.constData(), UINT(bytes.size()));
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    try {
      lost.Serialize(ar);
    } catch (const COleException& e) {
      threw = true;
      EXPECT_EQ(e.m_sc, pwstorage::STG_E_FILENOTFOUND);
    }
    DWORD rest = 0;
    // Nothing is left to read, so all twelve bytes were consumed before the missing storage was
    // reported. What follows the item in an archive would therefore still line up.
    EXPECT_EQ(ar.Read(&rest, 4), 0u);
    ar.Abort();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(lost.GetItemState(), COleClientItem::emptyState);
  pwole::SetItemRootStorage(before);
}

TEST(OleItemShell, VerbsFailAsClassNotRegistered) {
  COleClientItem item;
  for (LONG verb : {pwole::OLEIVERB_PRIMARY, pwole::OLEIVERB_SHOW, pwole::OLEIVERB_OPEN,
                    pwole::OLEIVERB_INPLACEACTIVATE}) {
    try {
      item.DoVerb(verb, nullptr);
      // Reached only when DoVerb returns without throwing.
      ADD_FAILURE() << verb;
    } catch (const COleException& e) {
      EXPECT_EQ(e.m_sc, pwole::REGDB_E_CLASSNOTREG) << verb;
    }
    // The same item serves all the verbs, so a failed one must leave its state as it was.
    EXPECT_EQ(item.GetItemState(), COleClientItem::emptyState);
  }
}

}  // namespace
