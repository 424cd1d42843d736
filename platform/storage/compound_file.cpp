/*
 * Keeps a compound file as a tree of elements in memory and converts between that tree and the
 * file's bytes with libgsf. Opening reads the whole file and parses it into the root storage;
 * callers then change the tree, and Commit turns it back into bytes and replaces the file. The
 * bytes last read or written are kept beside the tree, so Revert can rebuild it without touching
 * the disk. Failures leave by exception from deep inside the recursion, which is why libgsf
 * objects are held in small owning guards.
 */
#include "platform/storage/compound_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

// Qt defines signals as a keyword, which glib uses as a name.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")

#include "platform/file/safe_file.h"

namespace pwstorage {

namespace {

// One hook for the whole process. WriteStorage asks it, so it can fail ToBytes and StorageToBytes
// as well as Commit.
StorageWriteFault& WriteFault() {
  static StorageWriteFault fault;
  return fault;
}

// Takes over the one reference its caller holds, without adding another, and drops it at the end
// of the scope, also when an exception passes. Copying is barred because two guards would release
// the same reference twice.
template <class T>
struct GObjectRef {
  T* p = nullptr;
  explicit GObjectRef(T* q) : p(q) {}
  ~GObjectRef() {
    if (p) g_object_unref(p);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
};

// Owns the error that a failed libgsf call may hand out; it stays null, and nothing is freed, when
// the call succeeds.
struct GErrorRef {
  GError* e = nullptr;
  ~GErrorRef() {
    if (e) g_error_free(e);
  }
};

void ReadStorage(GsfInfile* infile, CompoundStorage& into, int depth);

// False when the size is out of range or a read fails; the buffer may be partly filled by then,
// and the caller must give it up.
bool ReadStream(GsfInput* input, QByteArray& into) {
  const gsf_off_t size = gsf_input_size(input);
  // Tested before the resize, so a size above 2^31 - 1 from a damaged directory is refused before
  // memory is asked for.
  if (size < 0 || size > gsf_off_t(0x7FFFFFFF)) return false;
  into.resize(qsizetype(size));
  gsf_off_t done = 0;
  while (done < size) {
    // At most 64 KB a step: 150000 bytes are read as 65536, 65536 and 18928. A read gives the
    // whole step or null, so done can advance by the full step.
    const size_t step = size_t(std::min<gsf_off_t>(size - done, 65536));
    if (!gsf_input_read(input, step, reinterpret_cast<guint8*>(into.data()) + done)) return false;
    done += gsf_off_t(step);
  }
  return true;
}

// Damaged directories can nest without end; no real document comes near this.
constexpr int kMaxStorageDepth = 64;

// Fills one level and calls itself for sub-storages. The root is depth 0, so depth 64 is still
// read and 65 throws. If two children have names that differ just in case, the later one replaces
// the earlier.
void ReadStorage(GsfInfile* infile, CompoundStorage& into, int depth) {
  if (depth > kMaxStorageDepth) AfxThrowFileException(CFileException::invalidFile);
  const int count = gsf_infile_num_children(infile);
  for (int i = 0; i < count; ++i) {
    const char* rawName = gsf_infile_name_by_index(infile, i);
    GErrorRef err;
    GObjectRef<GsfInput> child(gsf_infile_child_by_index(infile, i));
    if (!child.p || !rawName) AfxThrowFileException(CFileException::invalidFile);
    const QString name = QString::fromUtf8(rawName);
    // The type test alone does not settle it, because libgsf can give a stream as an infile too;
    // its child count is then -1. An empty storage has 0 children and stays a storage.
    if (GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0) {
      ReadStorage(GSF_INFILE(child.p), into.CreateStorage(name), depth + 1);
    } else if (!ReadStream(child.p, into.CreateStream(name))) {
      AfxThrowFileException(CFileException::invalidFile);
    }
  }
}

void ParseInto(const QByteArray& bytes, CompoundStorage& root) {
  if (!StgIsStorageBytes(bytes)) AfxThrowFileException(CFileException::invalidFile);
  // FALSE leaves the bytes with the caller: the input reads straight from this array, which must
  // outlive it. Both guards are gone before the function returns.
  GObjectRef<GsfInput> input(gsf_input_memory_new(
      reinterpret_cast<const guint8*>(bytes.constData()), gsf_off_t(bytes.size()), FALSE));
  GErrorRef err;
  GObjectRef<GsfInfile> infile(gsf_infile_msole_new(input.p, &err.e));
  if (!infile.p) AfxThrowFileException(CFileException::invalidFile);
  // Cleared after libgsf has taken the bytes, so bytes refused above leave root as it was.
  root.Clear();
  ReadStorage(infile.p, root, 0);
}

// Writes sub-storages before streams, so the mixed order of a level's elements is not kept in the
// file, though the order within each kind is.
void WriteStorage(GsfOutfile* outfile, const CompoundStorage& storage) {
  for (const QString& name : storage.StorageNames()) {
    GObjectRef<GsfOutput> child(gsf_outfile_new_child(outfile, name.toUtf8().constData(), TRUE));
    if (!child.p) AfxThrowFileException(CFileException::genericException);
    // The result needs no null test: the name comes from this same storage, and Replace keeps a
    // name from standing for two elements.
    WriteStorage(GSF_OUTFILE(child.p), *storage.FindStorage(name));
    if (!gsf_output_close(child.p)) AfxThrowFileException(CFileException::hardIO);
  }
  for (const QString& name : storage.StreamNames()) {
    if (WriteFault() && WriteFault()(name)) AfxThrowFileException(CFileException::hardIO);
    GObjectRef<GsfOutput> child(gsf_outfile_new_child(outfile, name.toUtf8().constData(), FALSE));
    if (!child.p) AfxThrowFileException(CFileException::genericException);
    const QByteArray& bytes = *storage.FindStream(name);
    // An empty stream skips the write but is still created and closed, so it exists in the file
    // with length 0.
    if (!bytes.isEmpty() &&
        !gsf_output_write(child.p, size_t(bytes.size()),
                          reinterpret_cast<const guint8*>(bytes.constData())))
      AfxThrowFileException(CFileException::hardIO);
    if (!gsf_output_close(child.p)) AfxThrowFileException(CFileException::hardIO);
  }
}

// Tests for a missing file and for a folder come before the open, so that each is reported with
// its own cause and not as a plain refusal to open.
QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) AfxThrowFileException(CFileException::fileNotFound, ENOENT, path);
  if (QFileInfo(path).isDir()) AfxThrowFileException(CFileException::accessDenied, EISDIR, path);
  if (!file.open(QIODevice::ReadOnly))
    AfxThrowFileException(CFileException::accessDenied, EACCES, path);
  QByteArray bytes = file.readAll();
  // readAll returns whatever it got when a read fails; the error state is what tells a short
  // result from a whole file.
  if (file.error() != QFileDevice::NoError)
    AfxThrowFileException(CFileException::hardIO, EIO, path);
  return bytes;
}

}  // namespace

// The length is tested first because memcmp would read past the end of a shorter array.
bool StgIsStorageBytes(const QByteArray& bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.constData(), kStorageSignature, 8) == 0;
}

bool StgIsStorageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return StgIsStorageBytes(file.read(8));
}

// Since case is ignored, a converted file's "CONTENTS" stream is also found under the document
// stream's name, "Contents".
CompoundStorage::Element* CompoundStorage::Find(QStringView name) {
  for (auto& e : elements_)
    if (QStringView(e->name).compare(name, Qt::CaseInsensitive) == 0) return e.get();
  return nullptr;
}

const CompoundStorage::Element* CompoundStorage::Find(QStringView name) const {
  return const_cast<CompoundStorage*>(this)->Find(name);
}

// The new element goes to the end, so replacing a name also moves it to the last place in the name
// lists.
CompoundStorage::Element& CompoundStorage::Replace(const QString& name) {
  DestroyElement(name);
  elements_.push_back(std::make_unique<Element>());
  elements_.back()->name = name;
  return *elements_.back();
}

QByteArray* CompoundStorage::FindStream(QStringView name) {
  Element* e = Find(name);
  return e && !e->storage ? &e->bytes : nullptr;
}

const QByteArray* CompoundStorage::FindStream(QStringView name) const {
  const Element* e = Find(name);
  return e && !e->storage ? &e->bytes : nullptr;
}

QByteArray& CompoundStorage::CreateStream(const QString& name) { return Replace(name).bytes; }

// Null both for a missing name and for a stream, whose storage pointer is null.
CompoundStorage* CompoundStorage::FindStorage(QStringView name) {
  Element* e = Find(name);
  return e ? e->storage.get() : nullptr;
}

const CompoundStorage* CompoundStorage::FindStorage(QStringView name) const {
  const Element* e = Find(name);
  return e ? e->storage.get() : nullptr;
}

CompoundStorage& CompoundStorage::CreateStorage(const QString& name) {
  Element& e = Replace(name);
  e.storage = std::make_unique<CompoundStorage>();
  return *e.storage;
}

bool CompoundStorage::DestroyElement(QStringView name) {
  for (auto it = elements_.begin(); it != elements_.end(); ++it) {
    if (QStringView((*it)->name).compare(name, Qt::CaseInsensitive) == 0) {
      // Takes a whole sub-tree along when the element is a storage. The vector holds pointers, so
      // the other elements keep their addresses when it shifts or grows.
      elements_.erase(it);
      return true;
    }
  }
  return false;
}

QStringList CompoundStorage::StreamNames() const {
  QStringList names;
  for (const auto& e : elements_)
    if (!e->storage) names << e->name;
  return names;
}

QStringList CompoundStorage::StorageNames() const {
  QStringList names;
  for (const auto& e : elements_)
    if (e->storage) names << e->name;
  return names;
}

void CompoundStorage::CopyTo(CompoundStorage& dest) const {
  // Without this, copying a storage to itself would have Replace destroy the elements the loop
  // below is walking through.
  if (&dest == this) return;
  for (const auto& e : elements_) {
    if (e->storage)
      e->storage->CopyTo(dest.CreateStorage(e->name));
    else
      dest.CreateStream(e->name) = e->bytes;
  }
}

std::unique_ptr<CompoundFile> CompoundFile::Open(const QString& path, Mode mode) {
  std::unique_ptr<CompoundFile> file(new CompoundFile);
  file->path_ = path;
  file->mode_ = mode;
  // Nothing is read from an existing file here, and it stays as it is until Commit. The committed
  // bytes stay empty, so Revert before the first commit gives an empty root.
  if (mode == kCreate) {
    QFileInfo info(path);
    if (info.isDir()) AfxThrowFileException(CFileException::accessDenied, EISDIR, path);
    return file;
  }
  QByteArray bytes = ReadWholeFile(path);
  // A file that cannot be written is refused now, before the caller has made changes that Commit
  // could not save.
  if (mode == kReadWrite && !QFileInfo(path).isWritable())
    AfxThrowFileException(CFileException::accessDenied, EACCES, path);
  file->committed_ = bytes;
  if (mode == kConvert && !StgIsStorageBytes(bytes)) {
    file->converted_ = true;
    file->root_.CreateStream(QString::fromLatin1(kConvertedStreamName)) = bytes;
    return file;
  }
  ParseInto(bytes, file->root_);
  return file;
}

std::unique_ptr<CompoundFile> CompoundFile::FromBytes(const QByteArray& bytes) {
  std::unique_ptr<CompoundFile> file(new CompoundFile);
  file->mode_ = kRead;
  file->committed_ = bytes;
  ParseInto(bytes, file->root_);
  return file;
}

QByteArray CompoundFile::ToBytes() const { return StorageToBytes(root_); }

// Not read-only by its mode; the empty path is what makes Commit throw.
std::unique_ptr<CompoundFile> CompoundFile::InMemory() {
  std::unique_ptr<CompoundFile> file(new CompoundFile);
  file->mode_ = kCreate;
  return file;
}

QByteArray StorageToBytes(const CompoundStorage& storage) {
  // Declared outside the block below, so that it outlives the outfile that writes into it and its
  // bytes can be read afterwards.
  GObjectRef<GsfOutput> memory(gsf_output_memory_new());
  {
    GObjectRef<GsfOutfile> outfile(gsf_outfile_msole_new(memory.p));
    if (!outfile.p) AfxThrowFileException(CFileException::genericException);
    try {
      WriteStorage(outfile.p, storage);
    } catch (...) {
      gsf_output_close(GSF_OUTPUT(outfile.p));
      throw;
    }
    // Closing the root writes out the directory and allocation tables; the bytes are not a
    // complete compound file before that.
    if (!gsf_output_close(GSF_OUTPUT(outfile.p))) AfxThrowFileException(CFileException::hardIO);
  }
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.p));
  const gsf_off_t size = gsf_output_size(memory.p);
  if (!data || size <= 0) AfxThrowFileException(CFileException::hardIO);
  // A deep copy, as the data belongs to the memory output and goes when the function returns.
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void CompoundFile::Commit() {
  if (mode_ == kRead || path_.isEmpty())
    AfxThrowFileException(CFileException::accessDenied, EACCES, path_);
  // Made before the target is opened, so a failure to build the bytes leaves the file untouched.
  QByteArray bytes = ToBytes();
  pwfile::SafeFile out(path_);
  if (!out.Open()) AfxThrowFileException(CFileException::accessDenied, EACCES, path_);
  if (!out.Write(bytes) || !out.Commit())
    AfxThrowFileException(CFileException::diskFull, ENOSPC, path_);
  // Reached after the file has been replaced. A flat file is a compound file from now on, so
  // Revert must parse these bytes and no longer wrap them in one stream.
  committed_ = bytes;
  converted_ = false;
}

// Destroys the root's elements, so pointers from FindStream and FindStorage end here, while a
// reference to the root itself stays good.
void CompoundFile::Revert() {
  root_.Clear();
  if (committed_.isEmpty()) return;
  if (converted_)
    root_.CreateStream(QString::fromLatin1(kConvertedStreamName)) = committed_;
  else
    ParseInto(committed_, root_);
}

void SetStorageWriteFault(StorageWriteFault fault) { WriteFault() = std::move(fault); }

}  // namespace pwstorage
