/*
 * Holds a chart library as one record handle, a head followed by fixed-size template entries,
 * beside a stream that reads and writes its file. Open attaches the stream and reads or writes the
 * header; renaming and deleting change the record and mark the stream modified, and Save hands the
 * library to the stream. Items are looked up by item id, and deleting only sets a flag on the
 * entry. A library that turns out read-only loses its stream at the end of Open, and
 * CPWWinLibrary::ReadItem opens it again for each item.
 */
#include "ui/library/chart_library.h"

#include <cstring>

#include "platform/bytes.h"
#include "platform/mfc/file_exceptions.h"
#include "toolbox/memory.h"
#include "translate/streams/file_exception_report.h"

namespace {

int32_t gNextLibraryId = kFirstLibraryId;

}  // namespace

namespace pwlibrary {

// Numbering starts over, so ids are distinct only among libraries made since the last reset.
void ResetLibraryIds() { gNextLibraryId = kFirstLibraryId; }

}  // namespace pwlibrary

CPWLibrary::CPWLibrary() : libraryId_(gNextLibraryId++) {
  // The head holds 16-bit view flags at byte 0, the 16-bit template count at byte 2 and the
  // library id at byte 4; cleared memory makes it an empty library. If the allocation fails
  // record_ stays null, and Open and AddItem refuse.
  record_ = pwml_NewHandleClear(pwlibrary::kRecordHeadSize);
  if (record_) pwbytes::PutU32LE(*record_ + 4, uint32_t(libraryId_));
}

CPWLibrary::~CPWLibrary() {
  if (specList_) pwml_DisposeHandle(specList_);
  FreeStream();
  if (palette_) pwml_DisposeHandle(palette_);
  if (record_) pwml_DisposeHandle(record_);
}

void CPWLibrary::FreeStream() {
  // The stream's read-only state is kept, since IsReadOnly must still answer once the stream is
  // gone.
  if (stream_) readOnly_ = stream_->IsReadOnly();
  delete stream_;
  stream_ = nullptr;
}

bool CPWLibrary::Open(const QString& path, int32_t* formatCode, bool create) {
  if (path.isEmpty() || path.size() >= pwlibrary::kPathUnits || !record_) return false;
  if (!OpenStream(path, create)) return false;
  const bool ok = create ? stream_->WriteHeaderToFile(this) : stream_->ReadHeaderFromFile(this);
  // Must be read before Close below deletes the stream; the caller gets it even when the header
  // failed.
  if (formatCode) *formatCode = stream_->FileFormatCode();
  if (ok) pwlibrary::SetRecordPath(record_, path);
  readOnly_ = stream_->IsReadOnly();
  // A read-only library still counts as opened, although its stream is closed here. The path
  // stored above is what a later ReadItem opens it by.
  if (!ok || readOnly_) Close(false);
  return ok;
}

bool CPWLibrary::Close(bool save) {
  if (!stream_) return false;
  // A read-only stream is closed without saving even when a save is asked for.
  if (save && !stream_->IsReadOnly()) Save();
  const bool ok = stream_->Close();
  FreeStream();
  return ok;
}

bool CPWLibrary::ReadItemPicture(const LibraryTemplate* t, Handle* picture) {
  // Cleared first, so without a stream the caller finds null and not an old handle.
  if (picture) *picture = nullptr;
  if (!stream_) return false;
  return stream_->ReadItemPicture(t, picture);
}

bool CPWLibrary::ReadItem(const LibraryTemplate* t, LibraryItemData* data) {
  if (!stream_) return false;
  return stream_->ReadItem(t, data);
}

QString CPWLibrary::GetPath() const { return record_ ? pwlibrary::RecordPath(record_) : QString(); }

int32_t CPWLibrary::GetLibraryId() const { return libraryId_; }

uint16_t CPWLibrary::GetViewFlags() const { return pwlibrary::RecordViewFlags(record_); }

int32_t CPWLibrary::CountItems(int32_t mask) const {
  const int16_t n = pwlibrary::RecordCount(record_);
  // With both bits the record's count is returned as it stands, deleted entries included. For
  // three pictures, one of them deleted, mask 3 gives 3 and mask 1 gives 2.
  if ((mask & 3) == 3) return n;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    LibraryTemplate t;
    if (!pwlibrary::GetTemplate(record_, i, &t) || (t.state & kTemplateDeleted)) continue;
    if (((mask & 1) && t.kind == kTemplateKindPicture) ||
        ((mask & 2) && (t.kind == kTemplateKindCharts || t.kind == kTemplateKindChartsAndElements)))
      ++count;
  }
  return count;
}

// An open stream decides; after it is closed the state FreeStream kept does.
bool CPWLibrary::IsReadOnly() const { return stream_ ? stream_->IsReadOnly() : readOnly_; }

bool CPWLibrary::IsMacLibrary() const { return stream_ && stream_->IsMacLibrary(); }

bool CPWLibrary::Save() { return stream_ && stream_->SaveLibrary(this); }

void CPWLibrary::SetViewFlags(uint16_t value) {
  if (!record_) return;
  pwbytes::PutU16LE(*record_, value);
  if (stream_ && !stream_->IsReadOnly()) stream_->SetModified(true);
}

// Searches from the end, so of entries with the same id the one added last is found. Deleted
// entries are found too; -1 means none.
int32_t CPWLibrary::FindItemIndex(int32_t itemId) const {
  const int16_t n = pwlibrary::RecordCount(record_);
  for (int32_t i = n - 1; i >= 0; --i) {
    LibraryTemplate t;
    if (pwlibrary::GetTemplate(record_, i, &t) && t.itemId == itemId) return i;
  }
  return -1;
}

bool CPWLibrary::FindItem(int32_t itemId, LibraryTemplate* out) const {
  const int32_t i = FindItemIndex(itemId);
  return i >= 0 && pwlibrary::GetTemplate(record_, i, out);
}

// Builds the list anew on each call and disposes of the previous one, so an earlier result is dead
// after the next call. The library owns the handle and callers must not dispose of it.
Handle CPWLibrary::GetSpecList() {
  if (specList_) pwml_DisposeHandle(specList_);
  specList_ = pwml_NewHandleClear(kSpecListFirst);
  if (!specList_) return nullptr;
  const int16_t templates = record_ && *record_ ? pwbytes::GetI16LE(*record_ + 2) : int16_t(0);
  int16_t count = 0;
  for (int16_t i = 0; i < templates; ++i) {
    LibraryTemplate t{};
    if (!pwlibrary::GetTemplate(record_, i, &t) || (t.state & kTemplateDeleted)) continue;
    if (t.kind != kTemplateKindCharts && t.kind != kTemplateKindChartsAndElements) continue;
    t.kind = 4;  // built by the library, not from the chart description alone
    // The place depends on the entries written, not on i, so skipped templates leave no gaps: if
    // template 1 of 0 to 2 is a picture, template 2 goes to slot 1.
    const int32_t at = kSpecListFirst + kChartSpecSize * count;
    pwml_SetHandleSize(specList_, at + kChartSpecSize);
    // When the list cannot grow, the entries already copied stay and the count below covers just
    // those.
    if (pwml_MemError() != 0) break;
    std::memcpy(*specList_ + at, &t, sizeof t);
    ++count;
  }
  pwbytes::PutU16LE(*specList_ + kSpecListCount, uint16_t(count));
  return specList_;
}

bool CPWLibrary::RenameItem(int32_t itemId, const QString& name) {
  if (!stream_ || IsReadOnly()) return false;
  const int32_t i = FindItemIndex(itemId);
  LibraryTemplate t;
  if (i < 0 || !pwlibrary::GetTemplate(record_, i, &t)) return false;
  pwlibrary::SetTemplateName(&t, name);
  // GetTemplate filled a local copy, so the change reaches the record only through this call.
  pwlibrary::PutTemplate(record_, i, t);
  stream_->SetModified(true);
  return true;
}

bool CPWLibrary::DeleteItem(int32_t itemId) {
  if (!stream_ || IsReadOnly()) return false;
  const int32_t i = FindItemIndex(itemId);
  LibraryTemplate t;
  if (i < 0 || !pwlibrary::GetTemplate(record_, i, &t)) return false;
  // The entry stays in the record, so the indexes of the others do not shift.
  t.state = uint16_t(t.state | kTemplateDeleted);
  pwlibrary::PutTemplate(record_, i, t);
  stream_->SetModified(true);
  return true;
}

int32_t CPWLibrary::AssignItemId(LibraryTemplate* t) {
  if (IsReadOnly() || !t) return 0;
  const int16_t n = pwlibrary::RecordCount(record_);
  bool taken = true;
  // Each clash restarts the scan, because the raised counter may equal an entry already passed.
  // With ids 5 and 4 and the counter at 4, the passes raise it to 5, then to 6, and the third
  // finds it free. The counter is not moved past the id returned, so a second call gives the same
  // id until the template is in the record.
  while (taken) {
    taken = false;
    for (int32_t i = 0; i < n && !taken; ++i) {
      LibraryTemplate other;
      if (pwlibrary::GetTemplate(record_, i, &other) && other.itemId == itemIdCounter_) {
        ++itemIdCounter_;
        taken = true;
      }
    }
  }
  t->itemId = itemIdCounter_;
  return itemIdCounter_;
}

bool CPWLibrary::AddItem(LibraryTemplate* t, LibraryItemData* data) {
  if (!stream_ || IsReadOnly() || !t || !data || !record_) return false;
  const int16_t n = pwlibrary::RecordCount(record_);
  // The count is a signed 16-bit value and could not hold one more.
  if (n == INT16_MAX) return false;
  AssignItemId(t);
  t->addedHere = 1;
  t->state = 0;
  t->formatCode = uint8_t(stream_->FileFormatCode());
  data->formatCode = stream_->FileFormatCode();
  // The file comes first: if the stream refuses the item, the record has not been touched.
  if (!stream_->AddItem(t, data)) return false;
  const Size grown = Size(pwlibrary::kRecordHeadSize + (n + 1) * pwlibrary::kTemplateSize);
  pwml_SetHandleSize(record_, grown);
  if (pwml_GetHandleSize(record_) != grown) {
    // The item is in the file but not in the record; the next save drops its bytes.
    pwml_SetHandleSize(record_, Size(pwlibrary::kRecordHeadSize + n * pwlibrary::kTemplateSize));
    return false;
  }
  // The record is dereferenced afresh after the resize, which may have moved its block. The new
  // entry's index is the old count n.
  pwbytes::PutU16LE(*record_ + 2, uint16_t(n + 1));
  pwlibrary::PutTemplate(record_, n, *t);
  return true;
}

// Acts on an open stream only; without one the remembered state stays unchanged.
void CPWLibrary::SetReadOnly(bool flag) {
  if (stream_) stream_->SetReadOnly(flag);
}

// FreeStream leaves stream_ null, so the base destructor's own call finds nothing to delete.
CPWWinLibrary::~CPWWinLibrary() { FreeStream(); }

bool CPWWinLibrary::OpenStream(const QString& path, bool create) {
  FreeStream();
  reportedOpenFailure_ = false;
  PWLibStream* stream = nullptr;
  try {
    stream = create ? MakeLibStreamForExtension(path) : MakeLibStreamForFile(path);
    // A file that cannot be read is opened by name, so that its cause is told as the open's.
    if (!stream) stream = MakeLibStreamForExtension(path);
    // A file being created has to be written, so the read-only wish applies only to existing
    // files.
    stream->SetOpenReadOnly(readOnlyFile_ && !create);
    if (!stream->Open(path, create)) {
      delete stream;
      return false;
    }
  } catch (const CFileException& e) {
    PWIO::ReportFileException(e);
    reportedOpenFailure_ = true;
    // If making the stream threw, the pointer is still null and the delete does nothing. stream_
    // is set only after a successful open, so it never holds a failed one.
    delete stream;
    return false;
  }
  stream_ = stream;
  return true;
}

bool CPWWinLibrary::ReadItem(const LibraryTemplate* t, LibraryItemData* data) {
  if (!record_) return false;
  // True only for a library whose stream was given up because it is read-only; one with an open
  // stream reads straight from it.
  const bool readOnly = !stream_ && readOnly_;
  if (readOnly) {
    if (!OpenStream(GetPath(), false)) return false;
    // Close below copies the stream's state into readOnly_, so the flag set here keeps the library
    // read-only for the next read.
    stream_->SetReadOnly(true);
  }
  const bool ok = CPWLibrary::ReadItem(t, data);
  if (readOnly) Close(false);
  return ok;
}
