// The Insert menu's image import, started as pw7 starts: 挿入 › イメージ(&I)... clicked on the real
// menu bar, the open-file dialog worked with keys and the mouse (the all-files type, the name
// typed, Open), and the picture placed on the page and drawn in the window: a PNG, then a PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QStandardPaths>
#include <QTimer>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/kinds/placed_pdf.h"
#include "objects/object_list.h"
#include "output/win_import.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/output/two_page_pdf.h"
#include "views/drawing_wnd.h"
#include "tests/support/wait_until.h"

namespace {

class InsertImageLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() const { return GetPortObjectList(Wnd()->GetCanvas()->GetPort()); }
  const ObjectRecord* Last() const {
    Handle list = List();
    const int16_t n = list ? reinterpret_cast<const ObjectListHeader*>(*list)->count : 0;
    for (int16_t i = int16_t(n - 1); i >= 0; --i)
      if (const ObjectRecord* r = ObjectRecordAt(list, i); r && r->kind != kKindFreeSlot) return r;
    return nullptr;
  }
  // Chooses 挿入 › イメージ and works the dialog that opens: the last type (all files) by keys, the
  // path typed, Open clicked.
  bool ImportThroughTheMenu(const QString& path, const char* shot) {
    const bool worked = InsertImageThroughTheMenu(path, [&](QFileDialog& dialog) {
      title_ = dialog.windowTitle();
      typesShown_.clear();
      auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; types && i < types->count(); ++i) typesShown_ << types->itemText(i);
      if (types) {
        EXPECT_EQ(types->currentIndex() + 1, types->count()) << "the last type, by keys";
      }
      const QByteArray shots = qgetenv("PW_LIVE_SHOTS");
      if (!shots.isEmpty()) dialog.grab().save(QString::fromUtf8(shots + "/" + shot));
    });
    Settle();
    return worked;
  }
  // How many pixels of the window look like the colour.
  int PixelsLike(QColor colour) {
    const QImage shown = Wnd()->GetWidget()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        n += std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30 &&
             std::abs(c.blue() - colour.blue()) < 30;
      }
    return n;
  }

  QString title_;
  QStringList typesShown_;
};

TEST_F(InsertImageLive, APngAndThenAPdfChosenInTheDialogArePlacedAndDrawn) {
  ASSERT_TRUE(StartWithSample());
  pwprofile::DeleteProfileSection(QString::fromLatin1(kImportSection));
  const QColor green(0, 160, 0), red(255, 0, 0);
  ASSERT_EQ(PixelsLike(green), 0);
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(green);
  const QString png = dir_.filePath(QStringLiteral("leaf.png"));
  ASSERT_TRUE(picture.save(png, "PNG"));

  ASSERT_TRUE(ImportThroughTheMenu(png, "i204-import-dialog.png"));
  EXPECT_EQ(title_, QStringLiteral("イメージの挿入"));
  ASSERT_GE(typesShown_.size(), 6);
  EXPECT_TRUE(typesShown_.last().startsWith(QStringLiteral("全てのファイル"))) << typesShown_.last().toStdString();
  const ObjectRecord* r = Last();
  ASSERT_NE(r, nullptr) << ::testing::PrintToString(boxes_);
  EXPECT_EQ(r->kind, kKindImage);
  EXPECT_GT(PixelsLike(green), 60 * 40 / 2) << "the picture is drawn in the window";
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(pwprofile::GetProfileString(QString::fromLatin1(kImportSection), "Import_Path", QString()),
            dir_.path() + u'/');

  const QString pdf = dir_.filePath(QStringLiteral("two.pdf"));
  {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pwtest::TwoPagePdf());
  }
  const int redBefore = PixelsLike(red);
  ASSERT_TRUE(ImportThroughTheMenu(pdf, "i204-import-dialog-pdf.png"));
  const QByteArray shots = qgetenv("PW_LIVE_SHOTS");
  if (!shots.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(shots + "/i204-placed.png"));
  r = Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kKindPlacedPDF) << ::testing::PrintToString(boxes_);
  EXPECT_EQ(r->bounds.right - r->bounds.left, 200 * 256);
  {
    // Placed in the middle of what the window shows, not of the whole page.
    Point middle{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(),
            LPoint{(r->bounds.top + r->bounds.bottom) / 2, (r->bounds.left + r->bounds.right) / 2}, &middle, Point{0, 0});
    const QRect seen = Wnd()->GetWidget()->visibleRegion().boundingRect();
    EXPECT_LE(std::abs(middle.h - seen.center().x()), 2) << middle.h << " in " << seen.left() << "-" << seen.right();
    EXPECT_LE(std::abs(middle.v - seen.center().y()), 2) << middle.v << " in " << seen.top() << "-" << seen.bottom();
  }
  // Page 1's red half, 100 x 100 points, at the window's zoom.
  EXPECT_GT(PixelsLike(red) - redBefore, 2000) << "page 1 is drawn ";
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
}


// An EPS file without a preview, chosen in the dialog: with Ghostscript on the machine its
// PostScript is drawn on the page in place of the placeholder; the object is centred in the view.
TEST_F(InsertImageLive, AnEpsWithoutAPreviewIsDrawnThroughGhostscript) {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "no Ghostscript";
  ASSERT_TRUE(StartWithSample());
  pwprofile::DeleteProfileSection(QString::fromLatin1(kImportSection));
  const QColor red(255, 0, 0);
  const int redBefore = PixelsLike(red);
  const QString eps = dir_.filePath(QStringLiteral("box.eps"));
  {
    QFile f(eps);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n"
            "1 0 0 setrgbcolor 0 0 100 50 rectfill\nshowpage\n%%EOF\n");
    f.write(QByteArray(300, ' '));  // past the size below which no format is told
  }
  ASSERT_TRUE(ImportThroughTheMenu(eps, "i204-import-dialog-eps.png"));
  const ObjectRecord* r = Last();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, kKindEPSF) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  const QByteArray shots = qgetenv("PW_LIVE_SHOTS");
  if (!shots.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(shots + "/i204-placed-eps.png"));
  // 100 x 50 points of red at the window's zoom, most of it.
  EXPECT_GT(PixelsLike(red) - redBefore, 3000) << "the PostScript is drawn";
}

}  // namespace
