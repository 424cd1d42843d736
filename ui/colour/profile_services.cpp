/*
 * Moves profile data out to PostScript and reads it in from a handle. EmbedCMYKProfile loads the
 * file with ReadProfileFile and sends it through EmitICCProfilePart in the order open, data,
 * close, with EmitProfileHexLines writing the bytes. DescribeProfileData finds the description
 * with FindProfileTag and builds the information text from fixed header fields. ColorsAreClose
 * stands apart and compares two display colours. Nothing is kept between calls, and the profile's
 * numbers are read as big-endian.
 */
#include "ui/colour/profile_services.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QFile>

#include "draw/pen_colour.h"
#include "output/shape_output.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/icm/icm.h"
#include "platform/input/input.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"
#include "ui/colour/color_mgr.h"
#include "ui/colour/wide_text.h"

namespace {

constexpr int16_t kFileReadErr = -108;
constexpr int16_t kBadSelectorErr = -4;
constexpr int kBytesPerLine = 40;
constexpr int kHeaderBytes = 128;
constexpr int kTagEntryBytes = 12;

QString StringOr(int32_t id, const char* fallback) {
  const std::optional<QString> text = pwresources::LoadStringResource(id);
  return text ? *text : QString::fromLatin1(fallback);
}

// Shows a signature's four bytes from the highest down: 0x52474220 gives 'RGB ' with its trailing
// blank.
QString Quoted(uint32_t sig) {
  return QStringLiteral("'%1%2%3%4'")
      .arg(QChar(char16_t((sig >> 24) & 0xFF)), QChar(char16_t((sig >> 16) & 0xFF)),
           QChar(char16_t((sig >> 8) & 0xFF)), QChar(char16_t(sig & 0xFF)));
}

// printf's %d and %s of a string-table text, in their order.
QString Format(QString text, const QString& value) {
  // One placeholder is replaced, the first %d or, without one, the first %s: 560 turns "%d bytes"
  // into "560 bytes".
  for (const char* spec : {"%d", "%s"}) {
    const qsizetype at = text.indexOf(QLatin1String(spec));
    if (at >= 0) return text.replace(at, 2, value);
  }
  return text;
}

}  // namespace

Handle ReadProfileFile(int32_t kind) {
  if (kind < kMonitorProfileKind || kind > kCMYKProfileKind) return nullptr;
  QString path;
  try {
    PWWinColorMgr manager;
    WCHAR buffer[kProfilePathChars] = {};
    if (!manager.GetProfilePath(kind, buffer)) return nullptr;
    path = pwcolor::WideString(buffer);
  } catch (const CUserException&) {
    return nullptr;  // no manager could be made; its message was shown
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got before an error, so the error state decides here, not the
  // length.
  if (file.error() != QFileDevice::NoError) return nullptr;
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (!h) return nullptr;
  if (!bytes.isEmpty()) std::copy(bytes.begin(), bytes.end(), *h);
  return h;
}

int16_t EmbedCMYKProfile() {
  Handle profile = ReadProfileFile(kCMYKProfileKind);
  if (!profile) return kFileReadErr;
  // The data is passed on as a plain pointer into the block, so the block must stay in place until
  // the last line is out.
  pwml_HLock(profile);
  int32_t count = int32_t(pwml_GetHandleSize(profile));
  int32_t none = 0;
  EmitICCProfilePart(kProfilePartOpen, &none, nullptr);
  EmitICCProfilePart(kProfilePartData, &count, reinterpret_cast<const uint8_t*>(*profile));
  EmitICCProfilePart(kProfilePartClose, &none, nullptr);
  pwml_HUnlock(profile);
  pwml_DisposeHandle(profile);
  return 0;
}

int16_t EmitICCProfilePart(int16_t selector, int32_t* count, const uint8_t* data) {
  switch (selector) {
    case kProfilePartOpen: pwoutput::PSEmit("%%BeginICCProfile: (Plotwell Profile) -1 Hex\r"); return 0;
    case kProfilePartData: return EmitProfileHexLines(count, data);
    case kProfilePartClose: pwoutput::PSEmit("%%EndICCProfile\r"); return 0;
    default: return kBadSelectorErr;
  }
}

// Each line is a percent sign, a blank, two digits for each byte and a carriage return, so
// PostScript takes it as a comment. 100 bytes make lines of 40, 40 and 20 and leave *count at 100;
// a negative count or null data writes nothing and leaves 0.
int16_t EmitProfileHexLines(int32_t* count, const uint8_t* data) {
  const int32_t total = count && data ? std::max(*count, 0) : 0;
  int32_t written = 0;
  while (written < total) {
    const int32_t n = std::min(kBytesPerLine, total - written);
    // Room for the prefix, 80 digits, the return and the terminator.
    char line[2 + 2 * kBytesPerLine + 2] = {'%', ' '};
    for (int32_t i = 0; i < n; ++i) std::snprintf(line + 2 + 2 * i, 3, "%02X", data[written + i]);
    // Overwrites the terminator left by the last snprintf.
    line[2 + 2 * n] = '\r';
    line[3 + 2 * n] = 0;
    pwoutput::PSEmit(line);
    written += n;
  }
  if (count) *count = written;
  return 0;
}

// The table is a count followed by 12-byte entries of signature, offset and size. Offsets run from
// the start of the profile, not of the table, so the 128 header bytes are added back for the
// limit. The first entry with the signature settles the search: if its element runs past the end,
// the result is 0. The outputs are written only when the result is 1.
int32_t FindProfileTag(const uint8_t* tagTable, int32_t tableBytes, uint32_t signature, uint32_t* offset,
                       uint32_t* size) {
  if (!tagTable || !offset || !size || tableBytes < 4) return 0;
  const uint32_t count = pwbytes::GetU32BE(tagTable);
  // Worked out in 64 bits, so a huge count cannot wrap round and pass the test.
  if (uint64_t(count) * kTagEntryBytes + 4 > uint64_t(tableBytes)) return 0;
  const uint64_t profileBytes = uint64_t(tableBytes) + kHeaderBytes;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = tagTable + 4 + i * kTagEntryBytes;
    if (pwbytes::GetU32BE(entry) != signature) continue;
    const uint32_t at = pwbytes::GetU32BE(entry + 4), bytes = pwbytes::GetU32BE(entry + 8);
    if (uint64_t(at) + bytes > profileBytes) return 0;
    *offset = at;
    *size = bytes;
    return 1;
  }
  return 0;
}

QString GetProfileClassName(uint32_t deviceClass) {
  // The text for a class that has no case below.
  int32_t id = 2374;
  switch (deviceClass) {
    case pwicm::Signature("scnr"): id = 2367; break;
    case pwicm::Signature("mntr"): id = 2368; break;
    case pwicm::Signature("prtr"): id = 2369; break;
    case pwicm::Signature("link"): id = 2370; break;
    case pwicm::Signature("abst"): id = 2371; break;
    case pwicm::Signature("nmcl"): id = 2372; break;
    case pwicm::Signature("spac"): id = 2373; break;
    default: break;
  }
  const std::optional<QString> text = pwresources::LoadStringResource(id);
  if (text) return *text;
  const QString quoted = Quoted(deviceClass);
  // Without a string resource the bare signature is shown in brackets, as in (mntr).
  return '(' + quoted.mid(1, 4) + ')';
}

int32_t DescribeProfileData(Handle profile, WCHAR* description, int32_t capacity, WCHAR* information,
                            int32_t informationCapacity) {
  if (!profile || !*profile) return 0;
  // The caller may have locked the handle already, so its state is put back at the end instead of
  // simply unlocking it.
  const SignedByte state = pwml_HGetState(profile);
  pwml_HLock(profile);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*profile);
  const int32_t total = int32_t(pwml_GetHandleSize(profile));
  int32_t found = 0;
  uint32_t offset = 0, size = 0;
  if (total >= kHeaderBytes + 4 &&
      FindProfileTag(bytes + kHeaderBytes, total - kHeaderBytes, pwicm::kTagDescription, &offset, &size) &&
      size >= 12 && description && capacity > 0) {
    // The text's length is at byte 8 of the element and the text itself starts at byte 12. The
    // test for a size of at least 12 keeps the subtraction below from wrapping.
    const uint32_t stored = pwbytes::GetU32BE(bytes + offset + 8);
    if (stored <= size - 12) {
      const uint32_t count = std::min(stored, uint32_t(capacity));
      int32_t n = 0;
      while (uint32_t(n) < count && bytes[offset + 12 + n]) ++n;
      const QString text =
          pwcodepage::ToUnicode(pwcodepage::GetACP(), QByteArrayView(bytes + offset + 12, n));
      pwcolor::CopyWide(description, capacity, text);
      found = 1;
    }
  }
  // Does not depend on the description: a profile without one still gets its four lines, from the
  // header fields at bytes 0, 12, 16 and 20.
  if (information && informationCapacity > 0 && total >= kHeaderBytes) {
    const QString lines[4] = {
        Format(StringOr(2356, "Profile size:\t%d bytes"), QString::number(pwbytes::GetI32BE(bytes))),
        Format(StringOr(2360, "Profile type:\t%s"), GetProfileClassName(pwbytes::GetU32BE(bytes + 12))),
        Format(StringOr(2364, "Color Space:\t%s"), Quoted(pwbytes::GetU32BE(bytes + 16))),
        Format(StringOr(2366, "PCS:\t%s"), Quoted(pwbytes::GetU32BE(bytes + 20))),
    };
    pwcolor::CopyWide(information, informationCapacity,
                      lines[0] + '\n' + lines[1] + '\n' + lines[2] + '\n' + lines[3]);
  }
  pwml_HSetState(profile, state);
  return found;
}

// The tolerance is inclusive: with 8, channel values 100 and 108 are close, 100 and 109 are not.
// The top byte of the colours is ignored.
bool ColorsAreClose(COLORREF a, COLORREF b, int32_t tolerance) {
  if (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) return false;
  for (int shift : {0, 8, 16}) {
    const int32_t x = int32_t((a >> shift) & 0xFF), y = int32_t((b >> shift) & 0xFF);
    if (x < y - tolerance || x > y + tolerance) return false;
  }
  return true;
}

