/*
 * Carries a document between its Serialize stream and the root storage of a compound file. The
 * path functions open the file and pass its root to the storage functions, which run Serialize
 * over a memory file. During that run a scope object makes the same root the items' storage.
 */
#include "document/doc_storage.h"

#include "document/pw_doc.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/ole/ole_client_item.h"

namespace {

// The items put their storages beside the contents stream while the archive runs.
struct ItemRootScope {
  // Keeps the root that was set before, so the destructor puts it back even when Serialize throws,
  // and nested scopes unwind in order.
  explicit ItemRootScope(pwstorage::CompoundStorage* root) : before(pwole::SetItemRootStorage(root)) {}
  ~ItemRootScope() { pwole::SetItemRootStorage(before); }
  pwstorage::CompoundStorage* before;
};

}  // namespace

void SaveDocumentToStorage(CPWDoc& doc, pwstorage::CompoundStorage& root) {
  ItemRootScope scope(&root);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.m_pDocument = &doc;
  doc.Serialize(ar);
  // Close flushes what the archive still buffers; bytes taken from the memory file before it could
  // lack the end of the document.
  ar.Close();
  const QByteArray bytes(reinterpret_cast<const char*>(file.Data()), qsizetype(file.GetLength()));
  root.CreateStream(QString::fromLatin1(pwstorage::kDocumentStreamName)) = bytes;
}

void LoadDocumentFromStorage(CPWDoc& doc, const pwstorage::CompoundStorage& root) {
  const QByteArray* stream = root.FindStream(QString::fromLatin1(pwstorage::kDocumentStreamName));
  if (!stream) AfxThrowFileException(CFileException::invalidFile, -1);
  // The items take copies of their storages: the root is only read.
  ItemRootScope scope(const_cast<pwstorage::CompoundStorage*>(&root));
  CMemFile file;
  if (!stream->isEmpty()) file.Write(stream->constData(), UINT(stream->size()));
  // Writing left the position at the end, where the archive would find nothing to read.
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = &doc;
  doc.Serialize(ar);
  ar.Close();
}

void SaveDocumentFile(CPWDoc& doc, const QString& path) {
  auto storage = pwstorage::CompoundFile::Open(path, pwstorage::CompoundFile::kCreate);
  SaveDocumentToStorage(doc, storage->Root());
  storage->Commit();
}

void LoadDocumentFile(CPWDoc& doc, const QString& path) {
  auto storage = pwstorage::CompoundFile::Open(
      path, pwstorage::StgIsStorageFile(path) ? pwstorage::CompoundFile::kRead
                                              : pwstorage::CompoundFile::kConvert);
  LoadDocumentFromStorage(doc, storage->Root());
}
