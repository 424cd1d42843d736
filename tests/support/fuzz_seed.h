#pragma once
// The seed files the fuzz targets start from, kept under the fixtures: written afresh from the
// bytes a test makes when PW_WRITE_FUZZ_SEEDS=1, else only read.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace pwtest {

// What the seed at path holds, written from bytes first when asked to. A seed that cannot be
// written or opened fails fatally: call it under ASSERT_NO_FATAL_FAILURE.
inline void ReadFuzzSeed(const QString& path, const QByteArray& bytes, QByteArray* stored) {
  QFile file(path);
  if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  *stored = file.readAll();
}

}  // namespace pwtest
