/*
 * Exercises the compound file: a tree of named streams and storages held in memory, which Open
 * reads and Commit writes to disk. Most tests fill the same sample tree, commit it, and then look
 * at it through a second Open, through the raw bytes on disk or through another program's reader.
 * Edits made through Root() touch only memory until Commit, and Revert drops them. Failures arrive
 * as CFileException, and the tests compare the cause it carries.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/storage/compound_file.h"

using pwstorage::CompoundFile;
using pwstorage::CompoundStorage;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and it leaves only this helper: the calling test
// goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A small and a large stream (past the small-block cutoff) and a nested storage.
QByteArray BigBytes() {
  // i * 7 alone would repeat every 256 bytes, so adding i >> 8 makes neighbouring blocks differ:
  // byte 0 is 0, byte 256 is 1 and byte 512 is 2. A reader that joins blocks in the wrong order
  // then gives other content.
  QByteArray b;
  for (int i = 0; i < 70000; ++i) b.append(char(i * 7 + (i >> 8)));
  return b;
}

// Creating a stream returns a reference to its bytes, which the assignment fills. "Empty" is left
// unassigned to cover a stream of no length.
void FillSample(CompoundStorage& root) {
  root.CreateStream("Contents") = QByteArray("\x01\x02\x03", 3);
  root.CreateStream("Big") = BigBytes();
  root.CreateStream("Empty");
  CompoundStorage& sub = root.CreateStorage("Sub");
  sub.CreateStream("Inner") = "inner bytes";
  sub.CreateStorage("Deeper").CreateStream("Leaf") = "leaf";
}

// Hidden entries are listed too, so a leftover temporary file with a dot name would also show.
QStringList EntriesOf(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Gives -1 when f returns without throwing. An exception of another type is not caught here and
// fails the test that called.
int CauseOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return -1;
}

}  // namespace

TEST(CompoundFile, CommitsAndReadsBackTheTreeWithNamesInAnyCase) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  {
    auto file = CompoundFile::Open(path, CompoundFile::kCreate);
    FillSample(file->Root());
    EXPECT_FALSE(QFile::exists(path));  // nothing is written before the commit
    file->Commit();
  }
  EXPECT_TRUE(pwstorage::StgIsStorageFile(path));
  // The writer was destroyed with its block, so this tree can come only from the file.
  auto file = CompoundFile::Open(path, CompoundFile::kRead);
  const CompoundStorage& root = file->Root();
  ASSERT_NE(root.FindStream(u"CONTENTS"), nullptr);
  EXPECT_EQ(*root.FindStream(u"contents"), QByteArray("\x01\x02\x03", 3));
  EXPECT_EQ(*root.FindStream(u"big"), BigBytes());
  ASSERT_NE(root.FindStream(u"Empty"), nullptr);
  EXPECT_TRUE(root.FindStream(u"Empty")->isEmpty());
  EXPECT_EQ(root.FindStream(u"Sub"), nullptr);  // a storage is not a stream
  const CompoundStorage* sub = root.FindStorage(u"SUB");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(*sub->FindStream(u"inner"), "inner bytes");
  EXPECT_EQ(*sub->FindStorage(u"deeper")->FindStream(u"LEAF"), "leaf");
  // The commit left nothing beside the document itself.
  EXPECT_EQ(EntriesOf(dir.path()), QStringList{"doc.pw7"});

  // A second commit of the same tree gives the same bytes.
  auto again = CompoundFile::Open(path, CompoundFile::kReadWrite);
  again->Commit();
  // file still holds the tree it read before the second commit, so equal bytes show that writing
  // depends on the tree alone.
  EXPECT_EQ(ReadAll(path), file->ToBytes());

  // file was opened with kRead, and its commit is refused.
  EXPECT_EQ(CauseOf([&] { file->Commit(); }), CFileException::accessDenied);
}

TEST(CompoundFile, CreatingReplacesAnElementOfTheSameNameAndCopyTakesTheWholeTree) {
  CompoundStorage root;
  FillSample(root);
  // Differs from the sample's "Contents" only in case, so it must replace that stream and not
  // stand beside it.
  root.CreateStream("CONTENTS") = "new";
  EXPECT_EQ(root.StreamNames().filter(QRegularExpression("^contents$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
  // Streams and storages share one set of names: this stream displaces the storage "Sub" with all
  // it held.
  root.CreateStream("sub") = "a stream now";
  EXPECT_EQ(root.FindStorage(u"Sub"), nullptr);
  EXPECT_TRUE(root.DestroyElement(u"SUB"));
  // The element went with the call before, and destroying an absent name reports false without
  // throwing.
  EXPECT_FALSE(root.DestroyElement(u"sub"));

  CompoundStorage source;
  FillSample(source);
  CompoundStorage dest;
  dest.CreateStream("Big") = "old";
  dest.CreateStream("Kept") = "kept";
  // Copying merges into the destination: "Big" is overwritten, while "Kept", which the source
  // lacks, stays.
  source.CopyTo(dest);
  EXPECT_EQ(*dest.FindStream(u"Big"), BigBytes());
  EXPECT_EQ(*dest.FindStream(u"Kept"), "kept");
  EXPECT_EQ(*dest.FindStorage(u"Sub")->FindStorage(u"Deeper")->FindStream(u"Leaf"), "leaf");
  // Changing the source after the copy shows that nested storages were copied and are not shared.
  source.FindStorage(u"Sub")->CreateStream("Inner") = "changed";
  EXPECT_EQ(*dest.FindStorage(u"Sub")->FindStream(u"Inner"), "inner bytes");
}

TEST(CompoundFile, SignatureTest) {
  QTemporaryDir dir;
  const QByteArray signature(reinterpret_cast<const char*>(pwstorage::kStorageSignature), 8);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool storage;
  } cases[] = {
      {"exact", signature, true},
      {"longer", signature + QByteArray(504, '\0'), true},
      {"short", signature.left(7), false},
      {"flat", QByteArray("PW7 flat file bytes"), false},
      {"empty", QByteArray(), false},
      {"one byte off", QByteArray(signature).replace(7, 1, "\xE0"), false},
  };
  // The first eight bytes alone decide. Signature plus 504 zeros counts as a storage although no
  // tree follows, while seven bytes of it do not. Each case's name also serves as its file name.
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.name);
    WriteAll(path, c.bytes);
    EXPECT_EQ(pwstorage::StgIsStorageFile(path), c.storage) << c.name;
    EXPECT_EQ(pwstorage::StgIsStorageBytes(c.bytes), c.storage) << c.name;
  }
  // A missing file answers false and does not throw.
  EXPECT_FALSE(pwstorage::StgIsStorageFile(dir.filePath("missing")));
}

TEST(CompoundFile, BadFilesThrowWithTheirCause) {
  QTemporaryDir dir;
  const QString junk = dir.filePath("junk");
  WriteAll(junk, "not a compound file at all");
  const QString truncated = dir.filePath("truncated");
  {
    auto file = CompoundFile::Open(truncated, CompoundFile::kCreate);
    FillSample(file->Root());
    file->Commit();
  }
  // 700 bytes keep the signature whole, so the open has to fail on the structure behind it.
  WriteAll(truncated, ReadAll(truncated).left(700));
  const QString signatureOnly = dir.filePath("signature");
  // With the signature present, even kConvert must not take the file for a flat one and wrap it;
  // it is a broken storage.
  WriteAll(signatureOnly, QByteArray(reinterpret_cast<const char*>(pwstorage::kStorageSignature), 8));

  EXPECT_EQ(CauseOf([&] { CompoundFile::Open(junk, CompoundFile::kRead); }),
            CFileException::invalidFile);
  EXPECT_EQ(CauseOf([&] { CompoundFile::Open(truncated, CompoundFile::kRead); }),
            CFileException::invalidFile);
  EXPECT_EQ(CauseOf([&] { CompoundFile::Open(signatureOnly, CompoundFile::kConvert); }),
            CFileException::invalidFile);
  EXPECT_EQ(CauseOf([&] { CompoundFile::Open(dir.filePath("missing"), CompoundFile::kRead); }),
            CFileException::fileNotFound);
  EXPECT_EQ(CauseOf([&] { CompoundFile::Open(dir.path(), CompoundFile::kRead); }),
            CFileException::accessDenied);
}

TEST(CompoundFile, AFlatFileOpensAsAStorageWhoseContentsStreamHoldsItsBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.pw7");
  // The explicit length counts 19 bytes, the zero and 11 more. Without it the array would stop at
  // the zero.
  const QByteArray flat("flat document bytes\0with a zero", 31);
  WriteAll(path, flat);
  auto file = CompoundFile::Open(path, CompoundFile::kConvert);
  EXPECT_TRUE(file->WasConverted());
  EXPECT_EQ(file->Root().StreamNames(), QStringList{"CONTENTS"});
  EXPECT_EQ(*file->Root().FindStream(u"Contents"), flat);
  file->Root().CreateStream("Other") = "x";
  // Revert goes back to the converted tree, with the flat bytes in its one stream, and the file on
  // disk is still flat.
  file->Revert();
  EXPECT_EQ(file->Root().StreamNames(), QStringList{"CONTENTS"});
  EXPECT_EQ(ReadAll(path), flat);

  // Only this commit turns the file on disk into a compound file, so the next kConvert open finds
  // a storage and converts nothing.
  file->Commit();
  EXPECT_TRUE(pwstorage::StgIsStorageFile(path));
  auto reread = CompoundFile::Open(path, CompoundFile::kConvert);
  EXPECT_FALSE(reread->WasConverted());
  EXPECT_EQ(*reread->Root().FindStream(u"CONTENTS"), flat);
}

TEST(CompoundFile, AFailedOrRevertedSaveLeavesTheOldFileAndNoTemporaryFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  {
    auto file = CompoundFile::Open(path, CompoundFile::kCreate);
    FillSample(file->Root());
    file->Commit();
  }
  const QByteArray before = ReadAll(path);

  auto file = CompoundFile::Open(path, CompoundFile::kReadWrite);
  file->Root().CreateStream("Contents") = QByteArray(9000, 'z');
  file->Root().CreateStream("Zlast") = "after the fault";
  // The fault makes the write of "Zlast" fail. It is set for the whole process, so it is cleared
  // before anything is checked or committed again.
  pwstorage::SetStorageWriteFault([](const QString& name) { return name == "Zlast"; });
  const int cause = CauseOf([&] { file->Commit(); });
  pwstorage::SetStorageWriteFault(nullptr);
  EXPECT_EQ(cause, CFileException::hardIO);
  // The failed commit must leave the earlier file byte for byte, since a save that breaks halfway
  // may not cost the user the old document.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(EntriesOf(dir.path()), QStringList{"doc.pw7"});
  EXPECT_EQ(file->Root().FindStream(u"Contents")->size(), 9000);  // the changes stay to retry

  file->Revert();
  EXPECT_EQ(*file->Root().FindStream(u"Contents"), QByteArray("\x01\x02\x03", 3));
  EXPECT_EQ(file->Root().FindStream(u"Zlast"), nullptr);
  EXPECT_EQ(ReadAll(path), before);

  // A folder that cannot be written to.
  auto lost = CompoundFile::Open(dir.filePath("no/such/folder/doc.pw7"), CompoundFile::kCreate);
  // Opening with kCreate succeeds even though the folder does not exist; the error comes at the
  // commit, the first time the disk is needed.
  EXPECT_EQ(CauseOf([&] { lost->Commit(); }), CFileException::accessDenied);
}

TEST(CompoundFile, AnIndependentReaderSeesTheSameStreams) {
  const QString python =
      QFileInfo::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
  QProcess probe;
  probe.start(python, {"-c", "import olefile"});
  // A python that cannot start, hangs, crashes or fails the import skips the test. The exit code
  // means something only after a normal exit, so it is checked last.
  if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit ||
      probe.exitCode() != 0)
    GTEST_SKIP() << "python3-olefile is not installed";

  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  auto file = CompoundFile::Open(path, CompoundFile::kCreate);
  FillSample(file->Root());
  file->Commit();

  // Prints one line per stream, its path and the SHA-1 of its bytes, sorted so that the order in
  // the directory does not matter.
  const char* script =
      "import olefile, sys, hashlib\n"
      "o = olefile.OleFileIO(sys.argv[1])\n"
      "for e in sorted('/'.join(p) for p in o.listdir(streams=True, storages=False)):\n"
      "    print(e, hashlib.sha1(o.openstream(e).read()).hexdigest())\n";
  QProcess reader;
  reader.start(python, {"-c", script, path});
  ASSERT_TRUE(reader.waitForFinished(20000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QString out = QString::fromUtf8(reader.readAllStandardOutput());

  auto sha = [](const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
  };
  // Follows the script's sorted order, so "Sub/Deeper/Leaf" precedes "Sub/Inner". The empty stream
  // must be listed too, with the hash of no bytes.
  const QString expected = QString("Big %1\nContents %2\nEmpty %3\nSub/Deeper/Leaf %4\nSub/Inner %5\n")
                               .arg(sha(BigBytes()), sha(QByteArray("\x01\x02\x03", 3)),
                                    sha(QByteArray()), sha("leaf"), sha("inner bytes"));
  EXPECT_EQ(out, expected);
}
