#pragma once
// Compound files: a root storage of named streams and sub-storages, read whole from the file and
// written whole on commit. Names are matched without regard to case, as compound files do. The
// file is written only by Commit, through a temporary file in the target's folder that replaces
// the target at the end; a revert or a failure leaves the old file as it was. Failures throw
// CFileException.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/file_exceptions.h"

namespace pwstorage {

// The signature of a compound file, D0 CF 11 E0 A1 B1 1A E1.
inline constexpr unsigned char kStorageSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                       0xA1, 0xB1, 0x1A, 0xE1};
// The stream that holds a flat file's bytes when it is opened as a storage.
inline constexpr char kConvertedStreamName[] = "CONTENTS";
// The stream of a document.
inline constexpr char kDocumentStreamName[] = "Contents";

// True when the file begins with the signature.
bool StgIsStorageFile(const QString& path);
bool StgIsStorageBytes(const QByteArray& bytes);

class CompoundStorage {
 public:
  CompoundStorage() = default;
  CompoundStorage(const CompoundStorage&) = delete;
  CompoundStorage& operator=(const CompoundStorage&) = delete;

  // Null when there is no stream of that name. The pointers stay valid until the element is
  // destroyed or replaced.
  QByteArray* FindStream(QStringView name);
  const QByteArray* FindStream(QStringView name) const;
  // A new empty stream, replacing any element of that name.
  QByteArray& CreateStream(const QString& name);
  CompoundStorage* FindStorage(QStringView name);
  const CompoundStorage* FindStorage(QStringView name) const;
  // A new empty sub-storage, replacing any element of that name.
  CompoundStorage& CreateStorage(const QString& name);
  bool DestroyElement(QStringView name);

  QStringList StreamNames() const;
  QStringList StorageNames() const;
  bool IsEmpty() const { return elements_.empty(); }

  // Copies every element into dest, replacing the elements of dest with the same names.
  void CopyTo(CompoundStorage& dest) const;
  void Clear() { elements_.clear(); }

 private:
  friend class CompoundFile;
  struct Element {
    QString name;
    QByteArray bytes;
    std::unique_ptr<CompoundStorage> storage;  // null for a stream
  };
  Element* Find(QStringView name);
  const Element* Find(QStringView name) const;
  Element& Replace(const QString& name);

  std::vector<std::unique_ptr<Element>> elements_;
};

class CompoundFile {
 public:
  enum Mode {
    kRead,       // read-only: Commit throws accessDenied
    kReadWrite,  // an existing compound file
    kCreate,     // a new, empty storage; the file is written at the first commit
    kConvert,    // a compound file as kReadWrite, or a flat file whose bytes become "CONTENTS"
  };

  // Throws CFileException: fileNotFound, accessDenied, invalidFile for a file that is not a
  // readable compound file (kConvert takes any readable file).
  static std::unique_ptr<CompoundFile> Open(const QString& path, Mode mode);
  // A compound file's bytes, read-only, for tests and for embedded streams.
  static std::unique_ptr<CompoundFile> FromBytes(const QByteArray& bytes);

  CompoundStorage& Root() { return root_; }
  const CompoundStorage& Root() const { return root_; }
  const QString& Path() const { return path_; }
  bool IsReadOnly() const { return mode_ == kRead; }
  // True when a flat file was opened as a storage.
  bool WasConverted() const { return converted_; }

  // Writes the storage over the file. On failure the file is as it was and no temporary file is
  // left; the storage keeps its elements.
  void Commit();
  // Drops the changes since the last commit, or since the open.
  void Revert();
  // The compound file's bytes of the storage as it stands.
  QByteArray ToBytes() const;
  // A new empty storage with no file behind it (Commit throws; ToBytes gives its bytes).
  static std::unique_ptr<CompoundFile> InMemory();

 private:
  CompoundFile() = default;

  QString path_;
  Mode mode_ = kRead;
  bool converted_ = false;
  CompoundStorage root_;
  QByteArray committed_;  // the file's bytes at the open or the last commit; empty when none
};

// The compound file's bytes of any storage.
QByteArray StorageToBytes(const CompoundStorage& storage);

// Tests make writes fail: the hook is asked before each stream is written on a commit, with the
// stream's name, and true fails the commit there. Null removes it.
using StorageWriteFault = std::function<bool(const QString& streamName)>;
void SetStorageWriteFault(StorageWriteFault fault);

}  // namespace pwstorage

// The statuses of structured storage as its callers report them (HRESULT values).
namespace pwstorage {

inline constexpr int32_t S_OK = 0;
inline constexpr int32_t E_PENDING = int32_t(0x8000000Au);
inline constexpr int32_t E_ACCESSDENIED = int32_t(0x80070005u);
inline constexpr int32_t E_OUTOFMEMORY = int32_t(0x8007000Eu);
inline constexpr int32_t E_INVALIDARG = int32_t(0x80070057u);
inline constexpr int32_t OLE_E_CANT_GETMONIKER = int32_t(0x80040009u);
inline constexpr int32_t STG_E_FILENOTFOUND = int32_t(0x80030002u);
inline constexpr int32_t STG_E_PATHNOTFOUND = int32_t(0x80030003u);
inline constexpr int32_t STG_E_ACCESSDENIED = int32_t(0x80030005u);
inline constexpr int32_t STG_E_INSUFFICIENTMEMORY = int32_t(0x80030008u);
inline constexpr int32_t STG_E_SHAREVIOLATION = int32_t(0x80030020u);
inline constexpr int32_t STG_E_FILEALREADYEXISTS = int32_t(0x80030050u);  // also: no compound file
inline constexpr int32_t STG_E_INVALIDHEADER = int32_t(0x800300FBu);
inline constexpr int32_t STG_E_DOCFILECORRUPT = int32_t(0x80030109u);

}  // namespace pwstorage
