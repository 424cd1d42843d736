/*
 * Converts the separate handles of a library between their version 7 memory form and the form
 * stored under a given library code. Most public functions pick a step for their kind of record
 * and pass it to Convert, which has RunOnce build a source and a destination stream, run the step
 * between them and detach the finished handle. Failures inside the conversion come back as a null
 * handle, not as an exception. The two header functions at the end work without steps and build
 * their result directly. The input handle is not disposed by any of them and stays with the
 * caller.
 */
#include "translate/document/library_conversion.h"

#include <cstring>
#include <functional>

#include "platform/bytes.h"
#include "text/formats/text_encoding_converter.h"
#include "toolbox/memory.h"
#include "translate/document/common_file.h"
#include "translate/document/text_converter.h"
#include "translate/records/cell_table_records.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/element_list_records.h"
#include "translate/records/library_records.h"
#include "translate/records/record_list.h"
#include "translate/records/styled_text_records.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {

namespace {

constexpr int32_t kStoredPacking = 4;

// The memory side is the same for every code; only the stored side varies, through StoredParams
// and StoredInfo.
TranslationParams MemoryParams(int32_t direction) {
  return TranslationParams(TranslationParams::kLittleEndian, TranslationParams::kLayoutMemory,
                           kStoredPacking, direction);
}
VPRInfo MemoryInfo() { return VPRInfo(7, VPRInfo::kPlatformPC, VPRInfo::kRevisionMemory); }

// Every code up to kLibraryCodeV3 reads as version 3, and a code that matches none of the tests
// reads as 7.
int32_t ReadVersion(int32_t code) {
  if (code <= kLibraryCodeV3) return 3;
  if (code == kLibraryCodeV5) return 5;
  if (code == kLibraryCodeV6) return 6;
  return 7;
}
// Two answers are enough for the conversions here, because the ToFileVersion functions deal with
// codes below kLibraryCodeV6 before any stream is made.
int32_t WriteVersion(int32_t code) { return code == kLibraryCodeV6 ? 6 : 7; }

// Only kLibraryCodeV7 is stored in the file layout; the other codes hold a memory image.
// StoredInfo makes the same split for the revision, and the two must agree.
TranslationParams StoredParams(int32_t code, int32_t byteOrder, int32_t direction) {
  const int32_t layout =
      code == kLibraryCodeV7 ? TranslationParams::kLayoutFile : TranslationParams::kLayoutMemory;
  return TranslationParams(byteOrder, layout, kStoredPacking, direction);
}
VPRInfo StoredInfo(int32_t code, int32_t version) {
  const int32_t revision = code == kLibraryCodeV7 ? VPRInfo::kRevisionFile : VPRInfo::kRevisionMemory;
  return VPRInfo(version, VPRInfo::kPlatformPC, revision);
}

PWHandleStream* EmptyStream(const TranslationParams& params, const VPRInfo& info) {
  Handle h = IONewHandle(0);
  if (!h) ThrowLException(-108);
  return new PWHandleStream(h, params, info);
}

Handle CopyOf(Handle handle) {
  // pwml_HandToHand replaces the handle in the variable it is given, so it works on a local one. A
  // variable that did not change counts as a failed copy, which keeps the caller from getting its
  // own handle back as if it were new.
  Handle copy = handle;
  if (pwml_HandToHand(&copy) != noErr || copy == handle) return nullptr;
  return copy;
}

using Step = std::function<void(PWStream&, PWStream&, TranslationContext*)>;

// Names pass through UTF-8: when no translation has bound a text converter, one for the stored
// side's text is bound for the call, as the document class does for documents.
class TextConverterScope {
 public:
  // The codes whose stored side is a wide memory image convert as version 6 does.
  static int32_t TextCode(int32_t code) {
    if (code <= kLibraryCodeV3 || code == kLibraryCodeV5 || code >= kLibraryCodeV7) return code;
    return kWideSourceVersionCode;
  }

  TextConverterScope(int32_t code, bool platformFlag)
      : converter_(TextCode(code), platformFlag ? 0 : kWindowsPlatform) {
    // A binding made by a running translation is left alone, and bound_ stays false so that the
    // destructor does not remove it.
    if (TextConverter::Instance().HasUTF8ToMemory()) return;
    InstallTranslationTextConverter();
    bound_ = converter_.BindConversionFunctors();
  }
  ~TextConverterScope() {
    // The destructor body runs before the members are destroyed, so the binding is gone by the
    // time converter_ is.
    if (bound_) TextConverter::Instance().Clear();
  }
  // A copy would clear the shared binding a second time, possibly while the first scope still
  // needs it.
  TextConverterScope(const TextConverterScope&) = delete;
  TextConverterScope& operator=(const TextConverterScope&) = delete;

 private:
  PWTextConverter converter_;
  bool bound_ = false;
};

// The frame: a stream pair, one translation, the destination's handle on success. The caller's
// handle is detached from its stream whatever happens, so it is never disposed here.
Handle RunOnce(Handle handle, bool toFile, int32_t code, bool platformFlag, const Step& step,
               bool sizeTest) {
  // These live outside the try so that the clean-up sees them. The makers set the source first, so
  // it is there to be detached even when making the destination throws.
  PWHandleStream* source = nullptr;
  PWHandleStream* destination = nullptr;
  Handle result = nullptr;
  const TextConverterScope text(code, platformFlag);
  try {
    if (toFile) MakeToFileVersionStreams(&source, &destination, handle, code);
    else MakeFromFileVersionStreams(&source, &destination, handle, code, platformFlag);
    TranslationContext context;
    step(*source, *destination, &context);
    // The step must have consumed the whole handle. If it stops at 96 of 100 bytes, the layout was
    // not the expected one, and the result is null even though nothing else threw.
    if (sizeTest && source->GetPosition() != int32_t(pwml_GetHandleSize(handle)))
      ThrowLException(kLibrarySizeMismatch);
    // Detaching hands the handle to the caller and must come before the stream is deleted below.
    result = destination->DetachHandle();
  } catch (...) {
    result = nullptr;
  }
  if (source) {
    source->DetachHandle();
    delete source;
  }
  delete destination;
  return result;
}

Handle Convert(Handle handle, bool toFile, int32_t code, bool platformFlag, const Step& step,
               bool sizeTest = false, bool retry = false) {
  if (!handle) return nullptr;
  Handle result = RunOnce(handle, toFile, code, platformFlag, step, sizeTest);
  // The second run takes the handle as kLibraryCodeV7 whatever code was given, with new streams
  // and a new text scope. The size test matters here, since it turns a wrong layout that happened
  // to read without an error into a failure that leads to this retry.
  if (!result && retry) result = RunOnce(handle, toFile, kLibraryCodeV7, platformFlag, step, sizeTest);
  return result;
}

// The steps differ only in the record or list they translate. They may throw freely, because
// RunOnce turns any exception into a null result.
void RecordStep(PWStream& s, PWStream& d, TranslationContext* c) {
  PWCommonLibraryRecordClass().Translate(s, d, c);
}
void ElementsStep(PWStream& s, PWStream& d, TranslationContext* c) {
  PackedElementHeadClass().Translate(s, d, c);
}
void ChartsStep(PWStream& s, PWStream& d, TranslationContext* c) {
  TranslateList<ChartAdapter>(s, d, c);
}
void CellListStep(PWStream& s, PWStream& d, TranslationContext* c) {
  TranslateList<CellListAdapter>(s, d, c);
}
void GatherStep(PWStream& s, PWStream& d, TranslationContext* c) {
  TranslateList<GatherAdapter>(s, d, c);
}

// The font list: as many entries as the stored size holds, which must be a whole number.
Step FontListStep(Handle handle) {
  // The captured handle must be the one the source stream reads, as its size gives the entry
  // count.
  return [handle](PWStream& s, PWStream& d, TranslationContext* c) {
    // Measured with the source side's parameters: the stored entry size when reading a library,
    // the memory entry size when writing one.
    const int32_t entry = FileFontListClass::MeasureRecordSize(s.GetTranslationParams(),
                                                               s.GetVPRInfo());
    const int32_t size = int32_t(pwml_GetHandleSize(handle));
    // The first test guards the division. With entries of 40 bytes, 120 bytes make three and 130
    // raise; an empty handle makes none and gives an empty list.
    if (entry <= 0 || size % entry != 0) ThrowLException(kLibrarySizeMismatch);
    for (int32_t i = 0; i < size / entry; ++i) FileFontListClass().Translate(s, d, c);
  };
}

}  // namespace

// The caller owns both streams. If the destination cannot be made, the source is already set and
// must still be detached and deleted. The stored side is always little-endian here.
void MakeToFileVersionStreams(PWHandleStream** source, PWHandleStream** destination,
                              Handle record, int32_t code) {
  *source = new PWHandleStream(record, MemoryParams(TranslationParams::kSource), MemoryInfo());
  *destination = EmptyStream(
      StoredParams(code, TranslationParams::kLittleEndian, TranslationParams::kDestination),
      StoredInfo(code, WriteVersion(code)));
}

void MakeFromFileVersionStreams(PWHandleStream** source, PWHandleStream** destination,
                                Handle stored, int32_t code, bool platformFlag) {
  // The flag changes only the byte order of the stored side; StoredInfo names the PC platform
  // either way.
  const int32_t order = platformFlag ? TranslationParams::kBigEndian : TranslationParams::kLittleEndian;
  *source = new PWHandleStream(stored, StoredParams(code, order, TranslationParams::kSource),
                               StoredInfo(code, ReadVersion(code)));
  *destination = EmptyStream(MemoryParams(TranslationParams::kDestination), MemoryInfo());
}

Handle LibraryRecordToFileVersion(Handle handle, int32_t code) {
  if (!handle) return nullptr;
  // Older codes take the record unchanged but still as a new handle, so a non-null result is
  // always separate from the argument.
  if (code < kLibraryCodeV6) return CopyOf(handle);
  return Convert(handle, true, code, false, &RecordStep);
}
Handle LibraryRecordFromFileVersion(Handle handle, int32_t code, bool platformFlag) {
  return Convert(handle, false, code, platformFlag, &RecordStep);
}

// Unlike LibraryRecordToFileVersion, codes below kLibraryCodeV6 give back the argument itself. The
// caller must compare the two handles before disposing both, or it would dispose one handle twice.
Handle LibraryElementsToFileVersion(Handle handle, int32_t code) {
  if (!handle || code < kLibraryCodeV6) return handle;
  return Convert(handle, true, code, false, &ElementsStep);
}
Handle LibraryElementsFromFileVersion(Handle handle, int32_t code, bool platformFlag) {
  // Tests that the whole handle was used and, on any failure, tries once more as kLibraryCodeV7.
  return Convert(handle, false, code, platformFlag, &ElementsStep, true, true);
}

Handle LibraryChartsToFileVersion(Handle handle, int32_t code) {
  // The same handle comes back for older codes, as with the elements.
  if (!handle || code < kLibraryCodeV6) return handle;
  return Convert(handle, true, code, false, &ChartsStep);
}
Handle LibraryChartsFromFileVersion(Handle handle, int32_t code, bool platformFlag) {
  // Size test and second try, as with the elements.
  return Convert(handle, false, code, platformFlag, &ChartsStep, true, true);
}

Handle LibraryCellListToFileVersion(Handle handle, int32_t code) {
  if (!handle || code < kLibraryCodeV6) return handle;
  return Convert(handle, true, code, false, &CellListStep);
}
Handle LibraryCellListFromFileVersion(Handle handle, int32_t code, bool platformFlag) {
  // No size test and no second try: bytes left over after the list are ignored, and a failure is
  // final.
  return Convert(handle, false, code, platformFlag, &CellListStep);
}

Handle LibraryGatherToFileVersion(Handle handle, int32_t code) {
  if (!handle || code < kLibraryCodeV6) return handle;
  return Convert(handle, true, code, false, &GatherStep);
}
Handle LibraryGatherFromFileVersion(Handle handle, int32_t code, bool platformFlag) {
  // Read like the cell list, without size test or second try.
  return Convert(handle, false, code, platformFlag, &GatherStep);
}

Handle LibraryFontListToFileVersion(Handle handle, int32_t code) {
  if (!handle || code < kLibraryCodeV6) return handle;
  return Convert(handle, true, code, false, FontListStep(handle));
}
Handle LibraryFontListFromFileVersion(Handle handle, int32_t code, bool platformFlag) {
  // The whole-number test in FontListStep stands in for the size test.
  return Convert(handle, false, code, platformFlag, FontListStep(handle));
}

Handle LibraryHeaderToCommonHeader(Handle handle, int32_t code) {
  if (!handle) return nullptr;
  if (code < kLibraryCodeV7) return CopyOf(handle);
  // Checked before the fixed offset below is read, so a short handle gives null and not a read
  // past its end.
  if (pwml_GetHandleSize(handle) < kLibraryHeaderSize) return nullptr;
  // Offset 14 is also where CommonHeaderToLibraryHeader puts the sheet count.
  const int16_t value = pwbytes::GetI16LE(*handle + 14);
  PWHandleStream* stream = nullptr;
  Handle result = nullptr;
  try {
    stream = EmptyStream(TranslationParams(TranslationParams::kLittleEndian,
                                           TranslationParams::kLayoutFile, kStoredPacking,
                                           TranslationParams::kDestination),
                         VPRInfo(7, VPRInfo::kPlatformPC, VPRInfo::kRevisionFile));
    CommonFileHeader header;
    header.Init(700, 7, 1, 1, 0, value, 0);
    header.SetHeaderLength(uint8_t(kLibraryCommonHeaderSize));
    header.Write(*stream);
    result = stream->DetachHandle();
    // The result must have exactly this size whatever the header wrote. The size is asked for
    // again afterwards because a resize can fail, and a handle of another size is disposed and not
    // returned.
    IOSetHandleSize(result, kLibraryCommonHeaderSize);
    if (pwml_GetHandleSize(result) != kLibraryCommonHeaderSize) {
      pwml_DisposeHandle(result);
      result = nullptr;
    }
  } catch (...) {
    result = nullptr;
  }
  delete stream;
  return result;
}

Handle CommonHeaderToLibraryHeader(Handle handle, int32_t code) {
  // There is no copy for older codes here, unlike the opposite direction; they give null.
  if (!handle || code < kLibraryCodeV7) return nullptr;
  PWHandleStream* stream = nullptr;
  Handle result = nullptr;
  try {
    stream = new PWHandleStream(handle,
                                TranslationParams(TranslationParams::kLittleEndian,
                                                  TranslationParams::kLayoutMemory,
                                                  kStoredPacking, TranslationParams::kSource),
                                VPRInfo(7, VPRInfo::kPlatformPC, VPRInfo::kRevisionFile));
    CommonFileHeader header;
    const int32_t status = header.Read(*stream);
    // A 42-byte header reads cleanly: the closing filler is skipped only as far as the handle goes.
    if (status == 0 && header.IsValid() && stream->GetPosition() >= kLibraryCommonHeaderSize) {
      // Allocated cleared, because only the first 16 bytes are filled in below and the rest must
      // be zero.
      result = IONewHandleClear(kLibraryCommonHeaderSize);
      if (result) {
        uint8_t* p = reinterpret_cast<uint8_t*>(*result);
        pwbytes::PutU32LE(p, uint32_t(kLibraryCommonHeaderSize));
        // The fields stand in the order PFileHeader reads them, but the 70 that follows is not
        // kPFileFormatVersion, so that reader does not accept this header as its own.
        pwbytes::PutU32LE(p + 4, 0xBEEFFEEBu);
        pwbytes::PutU32LE(p + 8, 70);
        pwbytes::PutU16LE(p + 12, 1);
        // Three sheets are stored as the bytes 03 00.
        pwbytes::PutU16LE(p + 14, uint16_t(header.GetSheetCount()));
      }
    }
  } catch (...) {
    // The new handle belongs to no stream, so it has to be disposed here by hand.
    if (result) pwml_DisposeHandle(result);
    result = nullptr;
  }
  if (stream) {
    // The stream was built over the caller's handle, which must survive the delete.
    stream->DetachHandle();
    delete stream;
  }
  return result;
}

}  // namespace PWIO
