#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/clipboard/clipboard.h"
#include "platform/metafile/metafile.h"

namespace {

using namespace pwmetafile;

// The clipboard carries our metafiles as their file bytes and turns another program's bytes
// into handles only when they read soundly.
TEST(MetafileWmf, ClipboardCarriesMetafileBytes) {
  InstallClipboardOps();
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  const QByteArray bits = EnhBytes(emf);
  ASSERT_TRUE(pwclipboard::OpenClipboard(0));
  pwclipboard::EmptyClipboard();
  ASSERT_EQ(pwclipboard::SetClipboardData(CF_ENHMETAFILE, emf), emf);
  pwclipboard::CloseClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("image/emf"), bits);
  ASSERT_TRUE(pwclipboard::OpenClipboard(0));
  const HENHMETAFILE got = pwclipboard::GetClipboardData(CF_ENHMETAFILE);
  EXPECT_EQ(EnhBytes(got), bits);
  pwclipboard::EmptyClipboard();  // frees ours through the metafile layer
  pwclipboard::CloseClipboard();
  EXPECT_TRUE(EnhBytes(emf).isEmpty());

  // Damaged bytes from elsewhere become no handle.
  auto* mime = new QMimeData;
  mime->setData("image/emf", bits.left(bits.size() - 8));
  QGuiApplication::clipboard()->setMimeData(mime);
  ASSERT_TRUE(pwclipboard::OpenClipboard(0));
  EXPECT_EQ(pwclipboard::GetClipboardData(CF_ENHMETAFILE), 0u);
  pwclipboard::EmptyClipboard();
  pwclipboard::CloseClipboard();
}

}  // namespace
