// The path static: a long path shortened in its middle, '&' literal, over the
// button face; an empty text paints only the face; the flag clear paints as a plain static.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/gdi/text.h"
#include "platform/mfc/dialog_template.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "ui/controls/pw_static_ctrl.h"

namespace {

QRgb Face() {
  const COLORREF c = pwscreen::GetSysColor(COLOR_BTNFACE);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The rows and columns that hold a pixel other than the face.
QRect Inked(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) != (Face() & 0xFFFFFFu)) box |= QRect(x, y, 1, 1);
  return box;
}

class PWStaticCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    parent_.resize(400, 100);
  }
  QWidget parent_;
};

TEST_F(PWStaticCtrlTest, TheFormatAddsPathEllipsisNoPrefixAndCentring) {
  PWStaticCtrl field(&parent_, SS_LEFT);
  EXPECT_EQ(field.DrawFormat(), 0x4804u);
  EXPECT_FALSE(field.PathEllipsis());
}

// The path's start and its file name stay, "..." between; the text sits in the middle rows.
TEST_F(PWStaticCtrlTest, ALongPathShowsItsStartAnEllipsisAndItsFileName) {
  PWStaticCtrl field(&parent_, SS_LEFT);
  field.resize(160, 30);
  field.SetPathEllipsis(true);
  const QString path = QStringLiteral("/home/user/documents/reports/2026/quarterly/sales & costs.pw7");
  field.setText(path);
  const QImage own = field.RenderOwn();
  ASSERT_FALSE(own.isNull());
  const QRect ink = Inked(own);
  ASSERT_TRUE(ink.isValid());
  EXPECT_LE(ink.right(), 159);
  // DT_VCENTER without DT_SINGLELINE leaves the line at the top, as the system's DrawText does:
  // the format holds over the looks.
  EXPECT_LT(ink.top(), own.height() / 3);
  // A wider field shows more of the same text: the middle is what goes.
  PWStaticCtrl wide(&parent_, SS_LEFT);
  wide.resize(1200, 30);
  wide.SetPathEllipsis(true);
  wide.setText(path);
  const QRect whole = Inked(wide.RenderOwn());
  EXPECT_GT(whole.width(), ink.width());
  // The start of both pictures is the same text, drawn alike.
  const QImage a = own.copy(0, 0, 30, own.height());
  const QImage b = wide.RenderOwn().copy(0, 0, 30, own.height());
  EXPECT_EQ(a, b);
  // The ends: the narrow one ends in the file name as the wide one does.
  const QImage endNarrow = own.copy(ink.right() - 40, 0, 41, own.height());
  const QImage endWide = wide.RenderOwn().copy(whole.right() - 40, 0, 41, own.height());
  EXPECT_EQ(endNarrow, endWide);
}

TEST_F(PWStaticCtrlTest, AnAmpersandIsDrawnAsItStands) {
  PWStaticCtrl withAmp(&parent_, SS_LEFT), doubled(&parent_, SS_LEFT);
  for (PWStaticCtrl* f : {&withAmp, &doubled}) {
    f->resize(300, 24);
    f->SetPathEllipsis(true);
  }
  withAmp.setText(QStringLiteral("a&b"));
  doubled.setText(QStringLiteral("a&&b"));
  // "&&" is two ampersands here, so the second text is wider than the first.
  EXPECT_GT(Inked(doubled.RenderOwn()).width(), Inked(withAmp.RenderOwn()).width());
}

TEST_F(PWStaticCtrlTest, AnEmptyTextPaintsOnlyTheButtonFace) {
  PWStaticCtrl field(&parent_, SS_LEFT);
  field.resize(120, 20);
  field.SetPathEllipsis(true);
  const QImage own = field.RenderOwn();
  EXPECT_FALSE(Inked(own).isValid());
  EXPECT_EQ(own.pixel(5, 5), Face());
}

TEST_F(PWStaticCtrlTest, TheFlagClearOrAnotherTypePaintsAsThePlainStatic) {
  PWStaticCtrl plain(&parent_, SS_LEFT);
  plain.setText(QStringLiteral("/a/b/c.pw7"));
  EXPECT_TRUE(plain.RenderOwn().isNull());
  PWStaticCtrl centred(&parent_, SS_CENTER);
  centred.resize(120, 20);
  centred.SetPathEllipsis(true);
  centred.setText(QStringLiteral("/a/b/c.pw7"));
  // Erased to the face, the text left to the plain static.
  EXPECT_FALSE(Inked(centred.RenderOwn()).isValid());
}

}  // namespace
