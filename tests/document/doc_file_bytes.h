#pragma once
// The bytes of a test's files: whole files, and the "Contents" stream of a compound document.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/storage/compound_file.h"

namespace pwtest {

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Empty when the file is no compound file or has no such stream.
inline QByteArray ContentsOf(const QString& path) {
  auto file = pwstorage::CompoundFile::Open(path, pwstorage::CompoundFile::kRead);
  if (!file) return QByteArray();
  const QByteArray* contents = file->Root().FindStream(u"Contents");
  return contents ? *contents : QByteArray();
}

}  // namespace pwtest
