// Whether someone else holds a file's lock: the holder itself is someone else to a second open of
// the file, a released lock and a file replaced under its path are held by nobody.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/file/file_lock.h"

namespace {

void Write(const QString& path, const char* bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(FileLockHolders, OnlyALiveLockOnTheFileThePathNamesCounts) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  EXPECT_FALSE(pwfile::IsLockHeldElsewhere(path)) << "no file";
  Write(path, "a");
  EXPECT_FALSE(pwfile::IsLockHeldElsewhere(path)) << "nobody holds it";
  pwfile::FileLock holder;
  ASSERT_TRUE(holder.Lock(path));
  EXPECT_TRUE(pwfile::IsLockHeldElsewhere(path));
  EXPECT_TRUE(pwfile::IsLockHeldElsewhere(path)) << "asking takes nothing away";
  EXPECT_TRUE(holder.IsHeld());
  // Another file renamed over the path: the holder's lock stays on the old one.
  ASSERT_NO_FATAL_FAILURE(Write(dir.filePath("new"), "b"));
  ASSERT_TRUE(QFile::remove(path) && QFile::rename(dir.filePath("new"), path));
  EXPECT_FALSE(pwfile::IsLockHeldElsewhere(path));
  ASSERT_TRUE(holder.Relock());
  EXPECT_TRUE(pwfile::IsLockHeldElsewhere(path));
  holder.Release();
  EXPECT_FALSE(pwfile::IsLockHeldElsewhere(path));
  pwfile::FileLock next;
  EXPECT_TRUE(next.Lock(path)) << "a question leaves the lock free";
}

}  // namespace
