/*
 * Finds and reads the Book or Workbook stream in the root of a compound file by way of libgsf.
 * OpenWorkbookStorage and HasWorkbookStream both go through OpenInfile and FindStream and record
 * their storage status in one process-wide variable, on success as well as on failure. The
 * wrappers handed out each own counted references to the libgsf objects, so storage and stream can
 * be released in either order.
 */
#include "exchange/workbook_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Qt defines signals as a keyword, which glib uses as a name.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")

#include "exchange/dx_errors.h"
#include "platform/storage/compound_file.h"

namespace {

// Holds the status of the latest call only; a later success overwrites an earlier error.
int32_t gLastStorageError = 0;

constexpr char16_t kBookStreamName[] = u"Book";
constexpr char16_t kWorkbookStreamName[] = u"Workbook";

// Seconds from 1601 to 1970, the two epochs of file times.
constexpr uint64_t kFileTimeUnixEpochSeconds = 11644473600ull;
constexpr uint64_t kTicksPerSecond = 10000000ull;

// g_object_unref does not accept null, so callers may pass an object they never got.
void Unref(gpointer object) {
  if (object) g_object_unref(object);
}

// Opens the file read-only as a compound file; a storage status on failure.
int32_t OpenInfile(const QString& path, GsfInfile** out) {
  using namespace pwstorage;
  *out = nullptr;
  const QFileInfo info(path);
  // The tests run from the most specific cause to the least, so that each failure gets its own
  // status before libgsf is asked to open anything.
  if (!info.exists()) return info.dir().exists() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
  if (!info.isFile()) return STG_E_FILEALREADYEXISTS;
  if (!info.isReadable()) return STG_E_ACCESSDENIED;
  if (!StgIsStorageFile(path)) return STG_E_FILEALREADYEXISTS;
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
  // Only the status is reported, so the error object is freed at once, whether or not the call
  // succeeded.
  if (error) g_error_free(error);
  if (!input) return STG_E_ACCESSDENIED;
  error = nullptr;
  GsfInfile* infile = gsf_infile_msole_new(input, &error);
  if (error) g_error_free(error);
  // The infile keeps its own hold on the input, so this reference is dropped on success and on
  // failure alike.
  g_object_unref(input);
  if (!infile) return STG_E_DOCFILECORRUPT;
  *out = infile;
  return S_OK;
}

// The stream of that name in the root storage, matched without regard to case; a new reference.
GsfInput* FindStream(GsfInfile* infile, QStringView name) {
  const int count = gsf_infile_num_children(infile);
  for (int i = 0; i < count; ++i) {
    const char* raw = gsf_infile_name_by_index(infile, i);
    if (!raw || QString::fromUtf8(raw).compare(name, Qt::CaseInsensitive) != 0) continue;
    GError* error = nullptr;
    GsfInput* child = gsf_infile_child_by_index(infile, i);
    if (error) g_error_free(error);
    if (!child) continue;
    // In a compound file libgsf gives streams the infile type too, with -1 children, so the type
    // alone does not tell a storage from a stream. An empty storage has 0 and is skipped as well.
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
      g_object_unref(child);  // a storage of that name
      continue;
    }
    return child;
  }
  return nullptr;
}

// A null path becomes an empty one, which OpenInfile answers with a not-found status.
QString PathOf(const char16_t* path) { return path ? QString::fromUtf16(path) : QString(); }

}  // namespace

int32_t DXLastStorageError() { return gLastStorageError; }

void SetDXLastStorageError(int32_t status) { gLastStorageError = status; }

struct DXWorkbookStorage::Impl {
  GsfInfile* infile = nullptr;
  ~Impl() { Unref(infile); }
};

DXWorkbookStorage::DXWorkbookStorage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DXWorkbookStorage::~DXWorkbookStorage() = default;

struct DXWorkbookStream::Impl {
  GsfInfile* infile = nullptr;  // kept, so that the stream outlives a released storage
  GsfInput* input = nullptr;
  ~Impl() {
    Unref(input);
    Unref(infile);
  }
};

DXWorkbookStream::DXWorkbookStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DXWorkbookStream::~DXWorkbookStream() = default;

int64_t DXWorkbookStream::Size() const { return int64_t(gsf_input_size(impl_->input)); }

// Reads the whole stream from its start, wherever an earlier read stopped. A failure before the
// buffer is resized leaves the caller's bytes alone; a failed read empties them.
bool DXWorkbookStream::ReadAll(QByteArray* bytes) {
  if (!bytes) return false;
  const gsf_off_t size = gsf_input_size(impl_->input);
  // At most 2 GiB less one byte is accepted.
  if (size < 0 || size > gsf_off_t(0x7FFFFFFF)) return false;
  if (gsf_input_seek(impl_->input, 0, G_SEEK_SET)) return false;
  bytes->resize(qsizetype(size));
  gsf_off_t done = 0;
  while (done < size) {
    // Reads go in pieces of 64 KiB: 150000 bytes take 65536, 65536 and 18928.
    const size_t step = size_t(std::min<gsf_off_t>(size - done, 65536));
    if (!gsf_input_read(impl_->input, step, reinterpret_cast<guint8*>(bytes->data()) + done)) {
      bytes->clear();
      return false;
    }
    done += gsf_off_t(step);
  }
  return true;
}

// Answers 100-nanosecond ticks since 1601, or 0 when the stream has no time. Unix second 0 becomes
// 116444736000000000.
uint64_t DXWorkbookStream::ModifiedTime() const {
  GDateTime* time = gsf_input_get_modtime(impl_->input);
  if (!time) return 0;
  const gint64 seconds = g_date_time_to_unix(time);
  // A time before 1601 would wrap to a huge unsigned number. Times between 1601 and 1970 are
  // negative here, but the sum below still comes out right.
  if (seconds < -gint64(kFileTimeUnixEpochSeconds)) return 0;
  return (uint64_t(seconds) + kFileTimeUnixEpochSeconds) * kTicksPerSecond +
         uint64_t(g_date_time_get_microsecond(time)) * 10;
}

int32_t OpenWorkbookStorage(const char16_t* path, int which,
                            std::unique_ptr<DXWorkbookStorage>* storage,
                            std::unique_ptr<DXWorkbookStream>* stream) {
  // Both results are emptied first, so after any failure the caller holds neither.
  if (storage) storage->reset();
  if (stream) stream->reset();
  GsfInfile* infile = nullptr;
  int32_t status = OpenInfile(PathOf(path), &infile);
  if (status == pwstorage::S_OK) {
    GsfInput* input =
        FindStream(infile, which == kWorkbookStreamBook ? kBookStreamName : kWorkbookStreamName);
    if (!input) {
      status = pwstorage::STG_E_FILENOTFOUND;
      g_object_unref(infile);
    } else {
      if (stream) {
        auto impl = std::make_unique<DXWorkbookStream::Impl>();
        // The stream takes a reference of its own; the original goes to the storage below or, when
        // none is wanted, is released.
        impl->infile = GSF_INFILE(g_object_ref(infile));
        impl->input = input;
        stream->reset(new DXWorkbookStream(std::move(impl)));
      } else {
        g_object_unref(input);
      }
      if (storage) {
        auto impl = std::make_unique<DXWorkbookStorage::Impl>();
        impl->infile = infile;
        storage->reset(new DXWorkbookStorage(std::move(impl)));
      } else {
        g_object_unref(infile);
      }
    }
  }
  SetDXLastStorageError(status);
  return status;
}

// Answers 0 when the stream is there. Every failure to open, a missing file included, is answered
// as access denied; the exact cause is left in DXLastStorageError.
int32_t HasWorkbookStream(const char16_t* path, int which) {
  GsfInfile* infile = nullptr;
  int32_t status = OpenInfile(PathOf(path), &infile);
  int32_t result = 0;
  if (status != pwstorage::S_OK) {
    result = kDXErrAccessDenied;
  } else {
    GsfInput* input =
        FindStream(infile, which == kWorkbookStreamBook ? kBookStreamName : kWorkbookStreamName);
    if (!input) {
      status = pwstorage::STG_E_FILENOTFOUND;
      result = kDXErrUnknownFormat;
    }
    Unref(input);
    g_object_unref(infile);
  }
  SetDXLastStorageError(status);
  return result;
}
