/*
 * Carries the stream's bytes and positions through an archive and its file. Queries, seeks and
 * reads turn file exceptions into a recorded step error and a plain result, while writes let them
 * pass to the caller. With no archive set, each call returns 0.
 */
#include "document/win_stream.h"

#include "platform/file/cfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file_exceptions.h"
#include "translate/streams/file_exception_report.h"

namespace pwstream {

PWWinStream::PWWinStream() { fileByteOrder_ = kOrderLittle; }

int32_t PWWinStream::GetLength() {
  if (!archive_) return 0;
  SetStepFileError(0);
  try {
    archive_->Flush();
    CFile* file = archive_->GetFile();
    return file ? int32_t(uint32_t(file->GetLength())) : 0;
  } catch (const CFileException& e) {
    // Only a positive system code is recorded; otherwise the step reports no file error.
    SetStepFileError(e.m_lOsError > 0 ? int32_t(e.m_lOsError) : 0);
    return 0;
  } catch (const CArchiveException&) {
    return 0;
  }
}

int32_t PWWinStream::GetPosition() {
  if (!archive_) return 0;
  SetStepFileError(0);
  try {
    archive_->Flush();
    CFile* file = archive_->GetFile();
    return file ? int32_t(uint32_t(file->GetPosition())) : 0;
  } catch (const CFileException& e) {
    SetStepFileError(e.m_lOsError > 0 ? int32_t(e.m_lOsError) : 0);
    return 0;
  } catch (const CArchiveException&) {
    return 0;
  }
}

int32_t PWWinStream::SetPosition(int32_t position) {
  if (!archive_) return 0;
  SetStepFileError(0);
  try {
    archive_->Flush();
    CFile* file = archive_->GetFile();
    if (!file) return 0;
    // Positions travel as the low 32 bits in a signed number: 3,000,000,000 comes from GetPosition
    // as -1,294,967,296, and the unsigned cast turns it back before the seek.
    file->Seek(LONGLONG(uint32_t(position)), CFile::begin);
    return 1;
  } catch (const CFileException& e) {
    SetStepFileError(e.m_lOsError > 0 ? int32_t(e.m_lOsError) : 0);
    PWIO::ReportFileException(e);
    return 0;
  } catch (const CArchiveException&) {
    return 0;
  }
}

int32_t PWWinStream::WriteBytes(const void* bytes, int32_t count) {
  if (!archive_) return 0;
  SetStepFileError(0);
  // A count of zero or less writes nothing but still flushes and succeeds.
  if (count > 0) archive_->Write(bytes, UINT(count));
  archive_->Flush();
  return 1;
}

int32_t PWWinStream::ReadBytes(void* bytes, int32_t count) {
  if (!archive_) return 0;
  SetStepFileError(0);
  UINT got = 0;
  try {
    got = count > 0 ? archive_->Read(bytes, UINT(count)) : 0;
  } catch (const CFileException& e) {
    SetStepFileError(e.m_lOsError > 0 ? int32_t(e.m_lOsError) : 0);
  } catch (const CArchiveException&) {
  }
  // A short read is a failure even without an exception, and a negative count fails too. The
  // file's own code is recorded before SetError runs, because that code takes precedence there.
  if (count >= 0 && got == UINT(count)) return 1;
  SetError(kErrRead);
  return 0;
}

}  // namespace pwstream
