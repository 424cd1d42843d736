// A document saved into and loaded from a compound file through Serialize.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/dock_state.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/translate/text_conversions.h"
#include "translate/streams/io_mem_manager.h"
#include "toolbox/memory.h"

#include "tests/document/doc_fixture.h"

namespace {

using namespace pwdoctest;

class DocSerialize : public DocumentFixture {};

// Where two streams of one length differ.
std::vector<int> DifferingBytes(const QByteArray& a, const QByteArray& b) {
  // Offsets come out in ascending order, so the result compares directly with a list such as
  // kPaperCodeBytes. Only the shared length is scanned: a longer tail goes unnoticed, which is why
  // callers compare the sizes as well.
  std::vector<int> at;
  for (int i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

// The low bytes of the paper codes of the record's two page settings: a new record holds 0,
// which a load replaces with its paper's code (letter, 1). Nothing else changes on a re-save.
const std::vector<int> kPaperCodeBytes = {2122, 2142};

// Saves one document, loads it into a second, saves that and loads the result into a third. The
// .dat rows show that the version follows saveAsVersion6 and not the file extension: x.dat gets
// 700 and y.dat gets 600.
TEST_F(DocSerialize, BothVersionsSaveAndLoadAnEqualDocument) {
  struct Case {
    const char* name;
    bool version6;
    uint32_t fileVersion;
    int16_t fontVersion;
  } cases[] = {{"doc.pw7", false, 700, 70}, {"doc.pw6", true, 600, 60},
               {"x.dat", false, 700, 70}, {"y.dat", true, 600, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    SheetDocument from(parent_);
    FillSheets(from);
    from.doc.saveAsVersion6 = c.version6;
    // Zeroed so that the 3 expected below can only come from the save.
    from.doc.fileKind = 0;
    SaveDocumentFile(from.doc, path);
    EXPECT_EQ(from.doc.fileKind, 3);
    const QByteArray file = ReadAll(path);
    const QByteArray contents = ContentsOf(path);
    // Fatal, because the reads at offsets 8, 20 and 24 below need that many bytes.
    ASSERT_GE(contents.size(), 256);
    Handle record = from.doc.GetDocRecord();
    EXPECT_EQ(pwbytes::GetU32LE(contents.constData() + 8), c.fileVersion);
    // Four bytes are read at offset 20 and cut to 16 bits, the width of the record's sheet count.
    // The page count at offset 24 is read as two bytes.
    EXPECT_EQ(int16_t(pwbytes::GetU32LE(contents.constData() + 20)),
              pwbytes::GetI16LE(*record + kDocSheetCount));
    EXPECT_EQ(int16_t(pwbytes::GetU16LE(contents.constData() + 24)),
              pwbytes::GetI16LE(*record + kDocPageCount));
    // The whole compound file is compared here, not just its stream, so the container's own layout
    // has to repeat too.
    SaveDocumentFile(from.doc, path);
    EXPECT_EQ(ReadAll(path), file) << "a second save writes the same bytes";

    SheetDocument to(parent_);
    // Both flags are process-wide and may still be set from earlier work; cleared here, they show
    // below that this load set them.
    SetDocReadFlag(0);
    SetCanvasReadFlag(0);
    to.doc.currentFilePath = path;
    LoadDocumentFile(to.doc, path);
    EXPECT_EQ(to.doc.fileKind, 3);
    EXPECT_EQ(to.doc.loadedFontVersion, c.fontVersion);
    EXPECT_NE(GetDocReadFlag(), 0);
    EXPECT_NE(GetCanvasReadFlag(), 0);
    ASSERT_EQ(to.grid->GetSheetCount(), from.grid->GetSheetCount());
    ASSERT_NE(to.Mem(0)->StoredCell(2, 3), nullptr);
    EXPECT_EQ(std::u16string(to.Mem(0)->StoredCell(2, 3)->GetText()), u"二 三");
    ASSERT_NE(to.Mem(1)->StoredCell(4, 6), nullptr);
    EXPECT_EQ(to.Mem(1)->StoredCell(4, 6)->GetNumber(), -7);
    // The cell checks above sample two sheets; this compares all that the data manager serializes.
    EXPECT_EQ(SheetArchive(to.doc), SheetArchive(from.doc));
    EXPECT_EQ(pwbytes::GetI16LE(*to.doc.GetDocRecord() + kDocPageCount),
              pwbytes::GetI16LE(*from.doc.GetDocRecord() + kDocPageCount));
    // A loaded document saves again, in the same version, to a file of the same length.
    const QString again = dir.filePath(QStringLiteral("again-") + c.name);
    to.doc.saveAsVersion6 = c.version6;
    SaveDocumentFile(to.doc, again);
    const QByteArray saved = ContentsOf(again);
    EXPECT_EQ(pwbytes::GetU32LE(saved.constData() + 8), c.fileVersion);
    EXPECT_EQ(saved.size(), contents.size());
    // The list must match exactly, so the test also fails when one of the two paper codes stays
    // unchanged, not only when a further byte differs.
    EXPECT_EQ(DifferingBytes(contents, saved), kPaperCodeBytes);
    EXPECT_EQ(saved[kPaperCodeBytes[0]], 1);
    // From then on a load and a save give the same bytes.
    SheetDocument third(parent_);
    LoadDocumentFile(third.doc, again);
    const QString thirdPath = dir.filePath(QStringLiteral("third-") + c.name);
    third.doc.saveAsVersion6 = c.version6;
    SaveDocumentFile(third.doc, thirdPath);
    EXPECT_EQ(ContentsOf(thirdPath), saved);

    // The current record is process-wide; clearing it keeps the next round from starting with one
    // that belongs to this round's documents.
    SetCurrentDocRecord(nullptr);
  }
}

TEST_F(DocSerialize, TheOleItemAndWindowStateBlocksOfAPlainDocument) {
  CPWDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.SetTitle(QString());
  // Three bytes is less than the block needs, so the store has to resize the handle itself; the
  // comparison below covers the length as well as the content.
  Handle block = pwml_NewHandle(3);
  doc.SerializeOleItemsBlock(block, 1);
  CMemFile title;
  {
    // The expected bytes are a zero count and an empty counted string, written through the same
    // archive class. The archive buffers its output, so it is closed before the memory file is
    // read.
    CArchive ar(&title, CArchive::store);
    ar << DWORD(0);
    ar.WriteCountedString(QString());
    ar.Close();
  }
  EXPECT_EQ(QByteArray(*block, pwml_GetHandleSize(block)),
            QByteArray(reinterpret_cast<const char*>(title.Data()), qsizetype(title.GetLength())));
  EXPECT_EQ(QByteArray(*block, 4), QByteArray(4, '\0'));

  doc.SetTitle("Sales");
  doc.SerializeOleItemsBlock(block, 1);
  // Changed between the store and the load, so that "Sales" can only come back out of the block.
  doc.SetTitle("other");
  doc.SerializeOleItemsBlock(block, 0);
  EXPECT_EQ(doc.GetTitle(), "Sales");

  // This document was given no frame, so the block holds a zero entry count and nothing more: four
  // zero bytes.
  doc.SerializeWindowStateBlock(block, 1);
  EXPECT_EQ(QByteArray(*block, pwml_GetHandleSize(block)), QByteArray(4, '\0'));

  // A stored item, of a kind no class reads, ends the block body; the load goes on, and the
  // archive's stand-in title never becomes the document's (nor a window's caption).
  const char item[] = "\x01\x00\x00\x00\xFF\xFF\x01\x00\x0B\x00" "CPWCntrItem";
  // The size leaves out the literal's closing null: 22 - 1 = 21 bytes. The literal is split before
  // the class name because its first letter is a hex digit and would otherwise be taken into the
  // escape before it.
  pwml_SetHandleSize(block, sizeof item - 1);
  std::memcpy(*block, item, sizeof item - 1);
  EXPECT_NO_THROW(doc.SerializeOleItemsBlock(block, 0));
  EXPECT_EQ(doc.GetTitle(), "Sales");
  pwml_DisposeHandle(block);
  SetCurrentDocRecord(nullptr);
}

TEST_F(DocSerialize, StoredWindowEntriesSetTheDataWindowsVisibility) {
  SheetDocument d(parent_);
  // Builds a block for loading: an entry count, then for each flag a full entry with the data
  // window's flag as its last field. The archive carries no field names, so the order and width of
  // each value must match what the load reads. The caller disposes of the returned handle.
  auto entries = [](std::vector<DWORD> visible) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << DWORD(visible.size());
    for (DWORD v : visible) {
      ar << DWORD(1) << int32_t(10) << int32_t(20) << int32_t(300) << int32_t(200);
      // A dock state of one docked bar.
      ar << DWORD(2) << int32_t(1024) << int32_t(768) << WORD(1);
      ar << DWORD(59393) << DWORD(1) << DWORD(0) << DWORD(1) << int32_t(-1) << int32_t(-1);
      ar << DWORD(32767) << DWORD(1) << DWORD(59419) << int32_t(0) << int32_t(0) << int32_t(5)
         << int32_t(5) << DWORD(0) << int32_t(0) << int32_t(0);
      ar << WORD(2) << DWORD(0) << DWORD(59393);
      ar << v;
    }
    // Flushes the buffered bytes into the memory file; before this its length and data may be
    // incomplete.
    ar.Close();
    Handle h = pwml_NewHandle(int32_t(file.GetLength()));
    std::memcpy(*h, file.Data(), size_t(file.GetLength()));
    return h;
  };
  Handle hidden = entries({0});
  d.doc.SerializeWindowStateBlock(hidden, 0);
  EXPECT_FALSE(d.frame.shown);
  // The frame starts out shown and the entry stores 0, so one toggle brings it in line.
  EXPECT_EQ(d.frame.toggles, 1);
  d.doc.SerializeWindowStateBlock(hidden, 0);
  EXPECT_EQ(d.frame.toggles, 1) << "already as stored";

  // The query is static and so applies to every document; it is taken out again right after the
  // one load that needs it. The window is hidden here and the entry asks for it to be shown, so a
  // toggle would be noticed.
  CPWDoc::SetOpeningTemplateQuery([] { return true; });
  Handle shown = entries({1});
  d.doc.SerializeWindowStateBlock(shown, 0);
  CPWDoc::SetOpeningTemplateQuery(nullptr);
  EXPECT_FALSE(d.frame.shown) << "a template does not toggle the data window";

  // A cut entry is dropped with the rest of the block: the load goes on, and the data window
  // stays as it was although the entry would show it.
  pwml_SetHandleSize(shown, pwml_GetHandleSize(shown) - 3);
  const int toggles = d.frame.toggles;
  EXPECT_NO_THROW(d.doc.SerializeWindowStateBlock(shown, 0));
  EXPECT_EQ(d.frame.toggles, toggles);
  EXPECT_FALSE(d.frame.shown);
  pwml_DisposeHandle(hidden);
  pwml_DisposeHandle(shown);
  SetCurrentDocRecord(nullptr);
}

TEST_F(DocSerialize, BadFilesThrowAndLeaveTheLiveRecord) {
  SheetDocument from(parent_);
  FillSheets(from);
  const QString good = dir.filePath("good.pw7");
  SaveDocumentFile(from.doc, good);
  const QByteArray contents = ContentsOf(good);

  // Puts arbitrary bytes into the "Contents" stream of a well-formed compound file, so a failure
  // comes from the stream and not from the container. Commit writes the file; the path is returned
  // for the table below.
  auto storageOf = [&](const char* name, const QByteArray& stream) {
    const QString path = dir.filePath(name);
    auto file = pwstorage::CompoundFile::Open(path, pwstorage::CompoundFile::kCreate);
    file->Root().CreateStream("Contents") = stream;
    file->Commit();
    return path;
  };
  const QString junk = dir.filePath("junk.pw7");
  WriteAll(junk, "this is no chart document");
  struct Case {
    const char* name;
    QString path;
    int cause;
    // False where only the cause is checked and the system error is left open.
    bool errorSet;
  } cases[] = {
      {"junk flat file", junk, CFileException::invalidFile, true},
      {"junk contents", storageOf("junk2.pw7", QByteArray(600, 'j')), CFileException::invalidFile, true},
      {"truncated contents", storageOf("cut.pw7", contents.left(contents.size() / 2)),
       CFileException::invalidFile, true},
      {"no contents", storageOf("none.pw7", QByteArray()), CFileException::invalidFile, true},
      {"missing", dir.filePath("missing.pw7"), CFileException::fileNotFound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetDocument to(parent_);
    // A copy of the header bytes, not a view, so a load that altered the record before failing
    // would show up in the comparison.
    const QByteArray before(*to.doc.GetDocRecord(), kDocRecordHeaderSize);
    LONG error = 0;
    // Each case gets its own document, so a failed load cannot affect the next one.
    EXPECT_EQ(CauseOf([&] { LoadDocumentFile(to.doc, c.path); }, &error), c.cause);
    if (c.errorSet) {
      EXPECT_NE(error, 0);
    }
    EXPECT_EQ(QByteArray(*to.doc.GetDocRecord(), kDocRecordHeaderSize), before);
    // One sheet is what a new grid starts with; a load that had begun to add sheets would leave
    // more.
    EXPECT_EQ(to.grid->GetSheetCount(), 1);
    EXPECT_EQ(messages, 0) << "the caller reports";
    SetCurrentDocRecord(nullptr);
  }

  // A flat file of a document's bytes reads as its "CONTENTS" stream.
  const QString flat = dir.filePath("flat.pw7");
  // The counterpart of junk.pw7: both lack a container, so it is the content and not the missing
  // container that gets the junk file refused.
  WriteAll(flat, contents);
  SheetDocument to(parent_);
  LoadDocumentFile(to.doc, flat);
  ASSERT_EQ(to.grid->GetSheetCount(), from.grid->GetSheetCount());
  EXPECT_EQ(SheetArchive(to.doc), SheetArchive(from.doc));
  SetCurrentDocRecord(nullptr);
}

TEST_F(DocSerialize, AFailedSaveLeavesTheOldFile) {
  SheetDocument d(parent_);
  FillSheets(d);
  const QString path = dir.filePath("doc.pw7");
  SaveDocumentFile(d.doc, path);
  const QByteArray before = ReadAll(path);
  d.grid->SelectSheet(0, FALSE);
  // Makes the document differ from the file, so a save that got through would change the bytes
  // compared below.
  d.grid->GetGridCell(5, 5)->SetEntryText(u"changed");

  // Fails the write of the one stream a document is saved in. The fault is process-wide and is
  // lifted before the file is looked at.
  pwstorage::SetStorageWriteFault([](const QString& name) { return name == "Contents"; });
  EXPECT_EQ(CauseOf([&] { SaveDocumentFile(d.doc, path); }), CFileException::hardIO);
  pwstorage::SetStorageWriteFault(nullptr);
  EXPECT_EQ(ReadAll(path), before);
  // Hidden files are listed too, so a temporary file left behind by the failed save would be
  // found.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.pw7"});

  // A document the translation refuses (no data sheet) commits nothing either.
  CPWDoc empty;
  // Only OnNewDocument is called, without CreateDataMgr, so there is no sheet to translate. The
  // refusal comes with its own error code, unlike the write fault above.
  ASSERT_TRUE(empty.OnNewDocument());
  LONG error = 0;
  EXPECT_EQ(CauseOf([&] { SaveDocumentFile(empty, path); }, &error), CFileException::invalidFile);
  EXPECT_EQ(error, -31106);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.pw7"});
  SetCurrentDocRecord(nullptr);
}

TEST_F(DocSerialize, AnEmbeddedDocumentReadsItsStreamWhenTheViewAsks) {
  SheetDocument from(parent_);
  FillSheets(from);
  const QString path = dir.filePath("doc.pw7");
  SaveDocumentFile(from.doc, path);

  SheetDocument to(parent_);
  // Being embedded is what makes the load below keep the stream for later instead of translating
  // it.
  to.doc.SetEmbedded(TRUE);
  to.doc.SetNewEmbedding(1);
  SetDocReadFlag(0);
  LoadDocumentFile(to.doc, path);
  EXPECT_EQ(to.doc.deferredDataPending, 1);
  EXPECT_TRUE(to.doc.HasDeferredData());
  // The flag is already set when the stream is put aside, before any of it has been translated.
  EXPECT_NE(GetDocReadFlag(), 0);
  EXPECT_EQ(to.grid->GetSheetCount(), 1) << "nothing is read yet";
  EXPECT_TRUE(to.doc.LoadDeferredData());
  EXPECT_EQ(to.doc.deferredDataPending, 0);
  EXPECT_FALSE(to.doc.HasDeferredData());
  // Finishing the deferred load also ends the new-embedding state that was set above.
  EXPECT_FALSE(to.doc.IsNewEmbedding());
  ASSERT_EQ(to.grid->GetSheetCount(), from.grid->GetSheetCount());
  EXPECT_EQ(SheetArchive(to.doc), SheetArchive(from.doc));
  EXPECT_FALSE(to.doc.LoadDeferredData()) << "nothing is left to load";

  // A damaged deferred stream is reported once and ends as a failed load.
  const QString junk = dir.filePath("junk.pw7");
  {
    auto file = pwstorage::CompoundFile::Open(junk, pwstorage::CompoundFile::kCreate);
    file->Root().CreateStream("Contents") = QByteArray(300, 'x');
    file->Commit();
  }
  SheetDocument bad(parent_);
  bad.doc.SetEmbedded(TRUE);
  // Does not throw although the stream is junk, because its content is not examined until
  // LoadDeferredData. That call then returns false and shows the message itself, whereas a direct
  // load throws and leaves reporting to the caller.
  LoadDocumentFile(bad.doc, junk);
  EXPECT_EQ(messages, 0);
  EXPECT_FALSE(bad.doc.LoadDeferredData());
  EXPECT_EQ(messages, 1);
  // The failed stream is dropped as well, so asking again finds nothing to load.
  EXPECT_FALSE(bad.doc.HasDeferredData());
  EXPECT_EQ(bad.doc.deferredDataPending, 0);
  SetCurrentDocRecord(nullptr);
}

// The width starts at 0, so a call that fills in nothing gives 0 and fails a comparison with the
// 140 set by the test.
int ColumnWidth(SheetDocument& d, int col) {
  int width = 0;
  d.grid->GetColWidth(col, &width);
  return width;
}

// A document whose grid has no data window around it (headless) saves, loads into another such
// document and saves again to the same bytes; a document with its window reads the same file.
TEST_F(DocSerialize, AWindowlessDocumentSavesLoadsAndSavesAgain) {
  const QString first = dir.filePath("headless.pw7");
  const QString second = dir.filePath("headless-again.pw7");
  // Outlives the first block, so the second document can be compared after the first one is gone.
  std::vector<uint8_t> archive;
  {
    SheetDocument from(parent_);
    // Cutting the frame link is what makes the document headless; the grid stays attached to the
    // data manager. Only the initial sheet is filled, because a headless grid cannot take further
    // ones.
    from.doc.InPlace().childFrame = nullptr;
    from.grid->GetGridCell(2, 3)->SetEntryText(u"north");
    from.grid->GetGridCell(1, 4)->SetEntryText(u"12.5");
    from.grid->SetColWidth(2, 140);
    SaveDocumentFile(from.doc, first);
    archive = SheetArchive(from.doc);
    SetCurrentDocRecord(nullptr);
  }
  {
    SheetDocument to(parent_);
    to.doc.InPlace().childFrame = nullptr;
    LoadDocumentFile(to.doc, first);
    ASSERT_NE(to.Mem(0)->StoredCell(2, 3), nullptr);
    EXPECT_EQ(std::u16string(to.Mem(0)->StoredCell(2, 3)->GetText()), u"north");
    EXPECT_EQ(ColumnWidth(to, 2), 140) << "the layout records travel without a window";
    EXPECT_EQ(SheetArchive(to.doc), archive);
    SaveDocumentFile(to.doc, second);
    // The first reload replaces the two paper codes, as it does with a window. The next round
    // starts from a file that already has them and must therefore match byte for byte.
    EXPECT_EQ(DifferingBytes(ContentsOf(first), ContentsOf(second)), kPaperCodeBytes);
    EXPECT_EQ(ContentsOf(second).size(), ContentsOf(first).size());
    SetCurrentDocRecord(nullptr);
  }
  {
    SheetDocument to(parent_);
    to.doc.InPlace().childFrame = nullptr;
    LoadDocumentFile(to.doc, second);
    // Overwrites the first file, so the windowed document below reads what a headless load and
    // save produced.
    SaveDocumentFile(to.doc, first);
    EXPECT_EQ(ContentsOf(first), ContentsOf(second));
    SetCurrentDocRecord(nullptr);
  }
  SheetDocument windowed(parent_);
  LoadDocumentFile(windowed.doc, first);
  ASSERT_NE(windowed.Mem(0)->StoredCell(1, 4), nullptr);
  EXPECT_EQ(windowed.Mem(0)->StoredCell(1, 4)->GetNumber(), 12.5);
  EXPECT_EQ(ColumnWidth(windowed, 2), 140);
  SetCurrentDocRecord(nullptr);

  // Sheets the headless grid cannot make are refused, never read as the fields after them.
  SheetDocument three(parent_);
  FillSheets(three);
  const QString many = dir.filePath("three.pw7");
  SaveDocumentFile(three.doc, many);
  SheetDocument headless(parent_);
  headless.doc.InPlace().childFrame = nullptr;
  // The refusal arrives as an archive exception, hence the 100, and not as the invalidFile cause
  // that damaged content gives.
  EXPECT_EQ(CauseOf([&] { LoadDocumentFile(headless.doc, many); }), 100 + CArchiveException::badIndex);
  SetCurrentDocRecord(nullptr);
}

TEST_F(DocSerialize, TheWaitCursorShowsWhileTheDocumentTranslatesAndGoesAfterAFailure) {
  SheetDocument d(parent_);
  const QString path = dir.filePath("doc.pw7");
  // The sheet the grid starts with is enough here; an empty document without a data manager would
  // be refused.
  SaveDocumentFile(d.doc, path);
  EXPECT_GT(d.frame.waitingCalls, 0) << "saving";
  // A null override cursor shows that each cursor set during the save was taken off again.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Reset so that the load has to raise the count on its own.
  d.frame.waitingCalls = 0;
  LoadDocumentFile(d.doc, path);
  EXPECT_GT(d.frame.waitingCalls, 0) << "loading";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  const QString cut = dir.filePath("cut.pw7");
  {
    auto file = pwstorage::CompoundFile::Open(cut, pwstorage::CompoundFile::kCreate);
    // Ends inside the stream, which reaches at least to the paper code at offset 2142, so the load
    // starts normally and then runs out of data.
    file->Root().CreateStream("Contents") = ContentsOf(path).left(1200);
    file->Commit();
  }
  EXPECT_EQ(CauseOf([&] { LoadDocumentFile(d.doc, cut); }), CFileException::invalidFile);
  // The exception has passed through the load by now, so the cursor must be restored on that path
  // too.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  SetCurrentDocRecord(nullptr);
}

TEST_F(DocSerialize, AnIndependentReaderReadsTheSameContents) {
  // The fixed path is preferred, and otherwise python3 is looked up on the search path.
  const QString python =
      QFileInfo::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
  QProcess probe;
  probe.start(python, {"-c", "import olefile"});
  // The wait also fails when the interpreter cannot be started or needs more than 20 seconds, and
  // the test is then skipped, not failed. The exit code means something only after a normal exit,
  // so the status is checked first.
  if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit ||
      probe.exitCode() != 0)
    GTEST_SKIP() << "python3-olefile is not installed";
  SheetDocument d(parent_);
  FillSheets(d);
  const QString path = dir.filePath("doc.pw7");
  SaveDocumentFile(d.doc, path);
  QProcess reader;
  // The script prints the list of streams and a hash of the one it reads. The file path follows
  // the script as an argument, so it needs no quoting inside the Python text.
  reader.start(python, {"-c",
                        "import olefile, sys, hashlib\n"
                        "o = olefile.OleFileIO(sys.argv[1])\n"
                        "print(o.listdir())\n"
                        "print(hashlib.sha1(o.openstream('Contents').read()).hexdigest())\n",
                        path});
  ASSERT_TRUE(reader.waitForFinished(20000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  // The list allows exactly one stream, at the root. Both sides write the hash in lower-case hex,
  // so plain text comparison works.
  const QString expected =
      QString("[['Contents']]\n%1\n")
          .arg(QString::fromLatin1(
              QCryptographicHash::hash(ContentsOf(path), QCryptographicHash::Sha1).toHex()));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), expected);
  SetCurrentDocRecord(nullptr);
}

}  // namespace
