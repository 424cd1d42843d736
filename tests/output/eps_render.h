#pragma once
// An EPS job's text rendered by Ghostscript onto a PNG cropped to its bounding box, in a folder of
// the tests' temporary root, and read back as RGB32.
#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/test_support.h"

namespace pwtest {

// gs is Ghostscript's path; fails the test when the file cannot be written or gs fails.
inline void RenderEps(const QString& gs, const std::string& text, const QString& folderName, int dpi,
                      QImage* page) {
  const QString folder = TempRoot() + "/" + folderName;
  QDir().mkpath(folder);
  const QString eps = folder + "/page.eps", png = folder + "/page.png";
  QFile f(eps);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), qint64(text.size()));
  f.close();
  QFile::remove(png);
  QProcess process;
  process.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r" + QString::number(dpi),
                     "-sDEVICE=png16m", "-sOutputFile=" + png, eps});
  process.waitForFinished(60000);
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  *page = QImage(png).convertToFormat(QImage::Format_RGB32);
}

}  // namespace pwtest
