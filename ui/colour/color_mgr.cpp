/*
 * Opens one ICC profile per kind and translates colours between them, falling back to arithmetic
 * or a plain copy when a handle is missing. Construction takes the monitor and CMYK names from the
 * settings or picks defaults; destruction writes changed names and the intent back. Enumeration
 * keeps a packed name list between FirstProfile and NextProfile, and the search for a default CMYK
 * profile runs on that same list, dropping an enumeration in progress. Default names and the
 * Get...Description texts share one scratch buffer, so a returned pointer must be copied before
 * the next such call.
 */
#include "ui/colour/color_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core_startup.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/colour/swatch_libraries.h"
#include "ui/colour/wide_text.h"

using pwcolor::CopyWide;
using pwcolor::WideLength;
using pwcolor::WideString;

namespace {

constexpr int32_t kNoProfilesMessage = 3691;
constexpr char kMonitorKey[] = "Monitor Profile";
constexpr char kRGBKey[] = "RGB Profile";
constexpr char kCMYKKey[] = "CMYK Profile";
constexpr char kIntentKey[] = "Rendering Intent";
constexpr char kDefaultCMYKDescription[] = "Generic CMYK Profile";
constexpr int kStoredNameChars = 255;  // SetProfile keeps one fewer
constexpr uint32_t kTypeDesc = pwicm::Signature("desc");
constexpr uint32_t kTypeMluc = pwicm::Signature("mluc");
constexpr int kDescriptionBytes = 256;

// Shared by all managers: bare profile names are resolved against this text, which stays empty
// until ReadColorDirectory fills it.
WCHAR gColorDirectory[kColorMgrTextChars] = {};
bool gProfileWarningShown = false;

// A range test, so it relies on the RGB kind lying between the monitor and CMYK kinds.
bool ValidKind(int32_t kind) { return kind >= kMonitorProfileKind && kind <= kCMYKProfileKind; }

QString Section() { return QString::fromLatin1(kColorManagementSection); }

// A name holding a separator is a path; any other lies in the colour folder.
QString ProfilePathOf(const QString& name) {
  if (name.contains('/')) return name;
  return WideString(gColorDirectory) + '/' + name;
}

bool HasProfileExtension(const QString& name) {
  const QString lower = name.toLower();
  return lower.contains(QLatin1String(".icc")) || lower.contains(QLatin1String(".icm"));
}

void Log(const QString& text) {
  DebugLog(pwcodepage::FromUnicode(pwcodepage::GetACP(), text).constData());
}

// ANSI bytes up to their first zero, as text of at most 255 characters.
QString AnsiText(const uint8_t* bytes, int count) {
  int n = 0;
  while (n < count && bytes[n]) ++n;
  return pwcodepage::ToUnicode(pwcodepage::GetACP(), QByteArrayView(bytes, n)).left(kColorMgrTextChars - 1);
}

}  // namespace

uint16_t RecordTo16(int16_t channel) {
  // The float factor lies slightly above 6.5535, so 10000 gives about 65535.002 and truncates to
  // exactly 65535; 5000 gives 32767. The clamp turns negative channels into 0 and keeps values
  // over 10000 from wrapping in the cast.
  const double value = std::trunc(double(channel) * double(6.5535f));
  return uint16_t(std::clamp(value, 0.0, 65535.0));
}

// Rounding to nearest undoes the truncation in RecordTo16, so channels from 0 to 10000 survive the
// round trip: 5000 becomes 32767, and 32767 / 6.5535 + 0.5 = 5000.4 gives 5000 again.
int16_t Record16ToChannel(uint16_t value) { return int16_t(std::trunc(value / 6.5535 + 0.5)); }

void SimpleRGBToCMYK(const RGBColor* rgb, CMYKColor* cmyk) {
  const double r = rgb->red / 65535.0, g = rgb->green / 65535.0, b = rgb->blue / 65535.0;
  // Black takes the part common to all three inks. With r, g, b = 0.8, 0.4, 0.2, k is 0.2 and the
  // inks become 0, 0.4 / 0.8 = 0.5 and 0.6 / 0.8 = 0.75.
  const double k = std::min({1.0, 1 - r, 1 - g, 1 - b});
  const auto ink = [&](double v) {
    // Pure black has k = 1, where the division would be by zero; its three inks are set to 0
    // instead.
    return k < 1 ? uint16_t(std::trunc(std::clamp((1 - v - k) / (1 - k), 0.0, 1.0) * 65535)) : uint16_t(0);
  };
  cmyk->cyan = ink(r);
  cmyk->magenta = ink(g);
  cmyk->yellow = ink(b);
  cmyk->black = uint16_t(std::trunc(k * 65535));
}

void SimpleCMYKToRGB(const CMYKColor* cmyk, RGBColor* rgb) {
  const double k = cmyk->black / 65535.0;
  const auto channel = [&](uint16_t ink) {
    // The inverse of the formula above: ink 0.5 under black 0.2 covers 0.2 + 0.8 * 0.5 = 0.6,
    // which leaves a channel of 0.4.
    return uint16_t(std::trunc((1 - (k + (1 - k) * (ink / 65535.0))) * 65535 + 0.5));
  };
  rgb->red = channel(cmyk->cyan);
  rgb->green = channel(cmyk->magenta);
  rgb->blue = channel(cmyk->yellow);
}

const WCHAR* GetColorDirectoryText() { return gColorDirectory; }

void ReadColorDirectory() { CopyWide(gColorDirectory, kColorMgrTextChars, pwicm::ColorDirectory()); }

void ResetColorManagerState() { gProfileWarningShown = false; }

PWWinColorMgr::PWWinColorMgr() {
  PrepareColorResources();
  if (LoadProfiles()) return;
  // After the first failure in a run, later ones keep the object with whatever profiles did open,
  // and the conversions manage without the others.
  if (gProfileWarningShown) return;
  // Set before the throw, so that the next construction gets through even if the profiles still
  // fail to load.
  gProfileWarningShown = true;
  const HWND main = pwmessages::MainFrameWindow();
  if (main && pwmessages::IsWindow(main)) pwmessages::SendMessage(main, WM_KEYDOWN, 1, 1);
  const auto text = pwresources::LoadStringResource(kNoProfilesMessage);
  pwui::MessageBox(main, text.value_or(QString()), QString(), MB_OK | MB_ICONWARNING);
  // No destructor runs for a construction that throws: what it opened goes now.
  CloseProfiles();
  if (m_EnumList) pwml_DisposeHandle(m_EnumList);
  m_EnumList = nullptr;
  AfxThrowUserException();
}

PWWinColorMgr::~PWWinColorMgr() {
  SaveSettings();
  CloseProfiles();
  if (m_EnumList) pwml_DisposeHandle(m_EnumList);
}

// This lookup and the two below map a kind to its member. An unknown kind gives null, which the
// internal callers dereference unchecked, so public entry points taking a kind test ValidKind
// first.
HPROFILE* PWWinColorMgr::ProfileOf(int32_t kind) {
  switch (kind) {
    case kMonitorProfileKind: return &m_MonitorProfile;
    case kRGBProfileKind: return &m_RGBProfile;
    case kCMYKProfileKind: return &m_CMYKProfile;
    default: return nullptr;
  }
}

WCHAR* PWWinColorMgr::NameOf(int32_t kind) {
  switch (kind) {
    case kMonitorProfileKind: return m_MonitorProfileName;
    case kRGBProfileKind: return m_RGBProfileName;
    case kCMYKProfileKind: return m_CMYKProfileName;
    default: return nullptr;
  }
}

int32_t* PWWinColorMgr::ChangedOf(int32_t kind) {
  switch (kind) {
    case kMonitorProfileKind: return &m_MonitorChanged;
    case kRGBProfileKind: return &m_RGBChanged;
    case kCMYKProfileKind: return &m_CMYKChanged;
    default: return nullptr;
  }
}

void PWWinColorMgr::CloseProfiles() {
  for (int32_t kind = kMonitorProfileKind; kind <= kCMYKProfileKind; ++kind) {
    HPROFILE* profile = ProfileOf(kind);
    // The handle is cleared after closing because the conversions and HasAllProfiles take a
    // non-null handle to mean an open profile.
    pwicm::CloseProfile(*profile);
    *profile = nullptr;
  }
}

// Conversions.

void PWWinColorMgr::ToRGBColor(const ColorRecord* record, RGBColor* rgb) {
  rgb->red = RecordTo16(record->red);
  rgb->green = RecordTo16(record->green);
  rgb->blue = RecordTo16(record->blue);
}

void PWWinColorMgr::ToCMYKColor(const ColorRecord* record, CMYKColor* cmyk) {
  cmyk->cyan = RecordTo16(record->cyan);
  cmyk->magenta = RecordTo16(record->magenta);
  cmyk->yellow = RecordTo16(record->yellow);
  cmyk->black = RecordTo16(record->black);
}

void PWWinColorMgr::FromRGBColor(const RGBColor* rgb, ColorRecord* record) {
  record->red = Record16ToChannel(rgb->red);
  record->green = Record16ToChannel(rgb->green);
  record->blue = Record16ToChannel(rgb->blue);
  CMYKColor cmyk{};
  // The RGB channels must be stored before this point, since the failure branch computes the inks
  // from them: red 3000 gives cyan 7000 and no black. That branch runs only when a translation
  // fails, as missing profiles already have a formula inside RGBToCMYK.
  if (RGBToCMYK(rgb, &cmyk)) {
    record->cyan = Record16ToChannel(cmyk.cyan);
    record->magenta = Record16ToChannel(cmyk.magenta);
    record->yellow = Record16ToChannel(cmyk.yellow);
    record->black = Record16ToChannel(cmyk.black);
  } else {
    record->cyan = int16_t(10000 - record->red);
    record->magenta = int16_t(10000 - record->green);
    record->yellow = int16_t(10000 - record->blue);
    record->black = 0;
  }
  // RGBToCMYK is virtual; whatever it answers, pure black is recorded as black ink alone.
  if (rgb->red == 0 && rgb->green == 0 && rgb->blue == 0) {
    record->cyan = record->magenta = record->yellow = 0;
    record->black = 10000;
  }
  record->kind = kColorKindPlain;
}

void PWWinColorMgr::CMYKToRGBColor(ColorRecord* record, RGBColor* rgb) {
  const int c = record->cyan, m = record->magenta, y = record->yellow, k = record->black;
  // Full black, three full inks and no ink at all bypass the profiles, so they come out as exact 0
  // or exact 10000 rather than a profile's approximation.
  bool complement = k == 10000 || (c == 10000 && m == 10000 && y == 10000) || (c == 0 && m == 0 && y == 0 && k == 0);
  if (!complement) {
    CMYKColor cmyk{};
    ToCMYKColor(record, &cmyk);
    RGBColor out{};
    if (CMYKToRGB(&cmyk, &out)) {
      record->red = Record16ToChannel(out.red);
      record->green = Record16ToChannel(out.green);
      record->blue = Record16ToChannel(out.blue);
    } else {
      complement = true;
    }
  }
  if (complement) {
    // Black is added to each ink before taking the complement: cyan 3000 with black 2000 gives red
    // 5000. Sums over 10000 are clamped, so 8000 + 5000 gives 0 and not a negative channel.
    const auto channel = [&](int ink) { return int16_t(10000 - std::clamp(ink + k, 0, 10000)); };
    record->red = channel(c);
    record->green = channel(m);
    record->blue = channel(y);
  }
  // The record's own RGB channels have been updated by now, so the 16-bit result is derived from
  // the same rounded values that the record keeps.
  ToRGBColor(record, rgb);
}

int32_t PWWinColorMgr::RGBToCMYK(const RGBColor* rgb, CMYKColor* cmyk) {
  // White and black are answered before any profile is consulted: white gets no ink, and black
  // uses the black ink alone instead of a mix of four.
  if (rgb->red == 65535 && rgb->green == 65535 && rgb->blue == 65535) {
    *cmyk = CMYKColor{0, 0, 0, 0};
    return 1;
  }
  if (rgb->red == 0 && rgb->green == 0 && rgb->blue == 0) {
    *cmyk = CMYKColor{0, 0, 0, 65535};
    return 1;
  }
  if (!m_RGBProfile || !m_CMYKProfile) {
    SimpleRGBToCMYK(rgb, cmyk);
    return 1;
  }
  const uint16_t in[3] = {rgb->red, rgb->green, rgb->blue};
  uint16_t out[4] = {};
  // On failure the caller's cmyk is left untouched, so it may be read only when the result is 1.
  if (!pwicm::TranslateColor(m_RGBProfile, m_CMYKProfile, m_RenderingIntent, in, out)) return 0;
  *cmyk = CMYKColor{out[0], out[1], out[2], out[3]};
  return 1;
}

int32_t PWWinColorMgr::CMYKToRGB(const CMYKColor* cmyk, RGBColor* rgb) {
  if (!m_CMYKProfile || !m_RGBProfile) {
    SimpleCMYKToRGB(cmyk, rgb);
    return 1;
  }
  const uint16_t in[4] = {cmyk->cyan, cmyk->magenta, cmyk->yellow, cmyk->black};
  uint16_t out[4] = {};
  if (!pwicm::TranslateColor(m_CMYKProfile, m_RGBProfile, m_RenderingIntent, in, out)) return 0;
  *rgb = RGBColor{out[0], out[1], out[2]};
  return 1;
}

int32_t PWWinColorMgr::RGBToMonitor(const RGBColor* in, RGBColor* out) {
  // Without both profiles the colour passes through unchanged. Input is read completely before
  // output is written, so in and out may be the same object.
  if (!m_RGBProfile || !m_MonitorProfile) {
    *out = *in;
    return 1;
  }
  const uint16_t channels[3] = {in->red, in->green, in->blue};
  uint16_t result[4] = {};
  if (!pwicm::TranslateColor(m_RGBProfile, m_MonitorProfile, m_RenderingIntent, channels, result)) return 0;
  *out = RGBColor{result[0], result[1], result[2]};
  return 1;
}

int16_t PWWinColorMgr::GetNamedColorCMYK(Handle info, int32_t index, CMYKColor* cmyk) {
  // Starts zeroed, so fields the lookup does not fill read as 0. The status is 0 in every case,
  // and cmyk may be null.
  ColorBookInfo book{};
  InfoFromNamedColor(&book, info, index);
  if (cmyk) *cmyk = book.cmyk;
  return 0;
}

// Enumeration.

int32_t PWWinColorMgr::FirstProfile(int32_t kind, WCHAR* name, WCHAR* description) {
  if (!ValidKind(kind) || !name) return -1;
  // Each manager has a single enumeration; starting one discards the previous list, whatever its
  // kind.
  if (m_EnumList) pwml_DisposeHandle(m_EnumList);
  m_EnumList = nullptr;
  m_EnumKind = kind;
  m_EnumColorSpace = kind == kCMYKProfileKind ? pwicm::kSpaceCMYK : pwicm::kSpaceRGB;

  const QStringList all = pwicm::EnumerateProfiles(WideString(gColorDirectory), m_EnumColorSpace);
  int32_t bytes = 0;
  // Two bytes per character plus a terminator for each name: "a.icc" and "bb.icm" need 12 + 14 =
  // 26 bytes, 28 with the closing empty string. All names are counted before filtering and
  // shortening, so the kept ones fit.
  for (const QString& n : all) bytes += int32_t(n.size() + 1) * 2;
  if (bytes == 0) return 0;
  bytes += 2;  // the closing empty string
  m_EnumPosition = 0;
  m_EnumList = pwml_NewHandleClear(bytes);
  if (!m_EnumList) return 0;

  // Names are cut to what the caller's buffer holds, so the stored length and the copied length
  // agree and the position stays on name boundaries.
  QStringList kept;
  for (const QString& n : all)
    if (HasProfileExtension(n)) kept << n.left(kProfileNameChars - 1);
  Log(QStringLiteral(" \nWriting Profile file names...\n"));
  Log(QStringLiteral("Size of profiles buffer = %1; number of profiles = %2\n").arg(bytes).arg(all.size()));
  for (const QString& n : kept) Log(n + QStringLiteral(" \n"));
  Log(QStringLiteral("EnumColorProfiles: profiles = %1, bufferSize = %2, numProfiles = %3\n\n")
          .arg(all.join(' '))
          .arg(bytes)
          .arg(all.size()));
  if (kept.isEmpty()) return -1;

  int32_t at = 0;
  for (const QString& n : kept) {
    // The index counts 16-bit units, hence the doubling for the byte address; NextProfile reads
    // the units back in the same byte order.
    for (QChar ch : n) pwbytes::PutU16LE(*m_EnumList + 2 * at++, ch.unicode());
    ++at;  // its terminator, already zero
  }
  const int32_t length = CopyWide(name, kProfileNameChars, kept.first());
  // Skips the first name and its terminator: after "a.icc" the next name starts at unit 6.
  m_EnumPosition = length + 1;
  if (description) DescribeProfileFile(name, description);
  return length;
}

int32_t PWWinColorMgr::NextProfile(int32_t kind, WCHAR* name, WCHAR* description) {
  if (!ValidKind(kind) || !name || !m_EnumList || kind != m_EnumKind) return -1;
  const int32_t units = int32_t(pwml_GetHandleSize(m_EnumList) / 2);
  QString next;
  for (int32_t at = m_EnumPosition; at < units; ++at) {
    const uint16_t ch = pwbytes::GetU16LE(*m_EnumList + 2 * at);
    if (!ch) break;
    next += QChar(ch);
  }
  // The closing empty string ends the enumeration. The position does not move here, so further
  // calls keep returning -1.
  if (next.isEmpty()) return -1;
  const int32_t length = CopyWide(name, kProfileNameChars, next);
  m_EnumPosition += int32_t(next.size()) + 1;
  if (description) DescribeProfileFile(name, description);
  return length;
}

int32_t PWWinColorMgr::FindDefaultProfile(int32_t kind, const WCHAR** name) {
  QString path;
  if (kind == kMonitorProfileKind || kind == kRGBProfileKind) {
    path = pwicm::StandardRGBProfilePath();
  } else if (kind == kCMYKProfileKind) {
    WCHAR file[kProfileNameChars] = {}, description[kColorMgrTextChars] = {};
    // Looks for the profile with the preferred description; the enumeration state is overwritten
    // on the way.
    for (int32_t n = FirstProfile(kind, file, description); n > 0; n = NextProfile(kind, file, description)) {
      if (WideString(description) == QLatin1String(kDefaultCMYKDescription)) {
        path = WideString(file);
        break;
      }
      description[0] = 0;  // a profile without a description must not keep the last one's
    }
    // No description matched, so a fresh enumeration supplies the first CMYK profile in the
    // folder.
    if (path.isEmpty() && FirstProfile(kind, file, nullptr) > 0) path = WideString(file);
  }
  if (path.isEmpty()) return 0;
  // Only the file name is kept; ProfilePathOf later puts the colour folder in front of it. A path
  // without a separator is taken whole, as lastIndexOf gives -1 and mid then starts at 0.
  CopyWide(m_Scratch, kColorMgrTextChars, path.mid(path.lastIndexOf('/') + 1));
  if (name) *name = m_Scratch;
  return 1;
}

int16_t PWWinColorMgr::OpenProfileByName(const WCHAR* name, HPROFILE* profile) {
  if (profile) *profile = nullptr;
  // An empty name is the only cause of a non-zero status. A caller that needs the profile itself
  // must also test the handle, as SetProfile and DescribeProfileFile do.
  if (!name || !name[0]) return kColorMgrNoProfile;
  HPROFILE opened = pwicm::OpenProfileFile(ProfilePathOf(WideString(name)));
  // Without an output pointer nobody would own the handle, so it is closed at once.
  if (profile) *profile = opened;
  else pwicm::CloseProfile(opened);
  return 0;
}

int16_t PWWinColorMgr::ReplaceProfile(int32_t kind, const WCHAR* name) {
  WCHAR* own = NameOf(kind);
  // The name may already be the member's own buffer, which must not be copied onto itself.
  if (own != name) CopyWide(own, kStoredNameChars + 1, WideString(name));
  HPROFILE* profile = ProfileOf(kind);
  pwicm::CloseProfile(*profile);
  *profile = nullptr;
  return OpenProfileByName(own, profile);
}

int32_t PWWinColorMgr::LoadProfiles() {
  const WCHAR* found = nullptr;
  WCHAR name[kColorMgrTextChars] = {};
  const QString monitor = pwprofile::GetProfileString(Section(), kMonitorKey);
  if (monitor.isEmpty()) {
    if (!FindDefaultProfile(kMonitorProfileKind, &found)) return 0;
    // found points into the scratch buffer, so the name is copied out before anything else can
    // overwrite it.
    CopyWide(name, kColorMgrTextChars, WideString(found));
    // Marking the default as changed makes the next SaveSettings store it, so later constructions
    // find a name in the settings.
    m_MonitorChanged = 1;
  } else {
    CopyWide(name, kColorMgrTextChars, monitor);
  }
  if (ReplaceProfile(kMonitorProfileKind, name) != 0) return 0;

  // The RGB profile always starts as the default, whatever the settings hold.
  if (!FindDefaultProfile(kRGBProfileKind, &found)) return 0;
  CopyWide(name, kColorMgrTextChars, WideString(found));
  if (ReplaceProfile(kRGBProfileKind, name) != 0) return 0;

  const QString cmyk = pwprofile::GetProfileString(Section(), kCMYKKey);
  if (cmyk.isEmpty()) {
    if (!FindDefaultProfile(kCMYKProfileKind, &found)) return 0;
    CopyWide(name, kColorMgrTextChars, WideString(found));
    m_CMYKChanged = 1;
  } else {
    CopyWide(name, kColorMgrTextChars, cmyk);
  }
  if (ReplaceProfile(kCMYKProfileKind, name) != 0) return 0;

  // The value has just been read, so it is set without saving.
  SetRenderingIntent(pwprofile::GetProfileInt(Section(), kIntentKey, 0), 0);
  return 1;
}

int32_t PWWinColorMgr::SaveSettings() {
  // Indexed by kind, so the order must follow the kind constants, which have to run from 0 to 2.
  const char* keys[] = {kMonitorKey, kRGBKey, kCMYKKey};
  for (int32_t kind = kMonitorProfileKind; kind <= kCMYKProfileKind; ++kind) {
    int32_t* changed = ChangedOf(kind);
    if (!*changed) continue;
    pwprofile::WriteProfileString(Section(), keys[kind], WideString(NameOf(kind)));
    *changed = 0;
  }
  // The intent has no changed flag and is written on every save.
  pwprofile::WriteProfileInt(Section(), kIntentKey, m_RenderingIntent);
  return 1;
}

int32_t PWWinColorMgr::SetRenderingIntent(int32_t intent, int32_t save) {
  // The former intent is returned so that a caller can put it back after a temporary change.
  const int32_t previous = m_RenderingIntent;
  m_RenderingIntent = intent;
  if (save) SaveSettings();
  return previous;
}

int32_t PWWinColorMgr::GetProfileName(int32_t kind, WCHAR* name) {
  if (!name) return 0;
  if (!ValidKind(kind)) {
    name[0] = 0;
    return 0;
  }
  CopyWide(name, kProfileNameChars, WideString(NameOf(kind)));
  return 1;
}

int32_t PWWinColorMgr::GetProfilePath(int32_t kind, WCHAR* path) {
  WCHAR name[kProfileNameChars] = {};
  const int32_t result = GetProfileName(kind, name);
  // An unknown kind leaves the name empty: path then holds just the folder and a separator, and
  // the result is 0.
  if (path) CopyWide(path, kProfilePathChars, ProfilePathOf(WideString(name)));
  return result;
}

int32_t PWWinColorMgr::SetProfile(int32_t kind, const WCHAR* name) {
  if (!ValidKind(kind) || !name) return 0;
  // Choosing the current name again, in whatever case, counts as success without reopening the
  // file.
  if (WideString(name).compare(WideString(NameOf(kind)), Qt::CaseInsensitive) == 0) return 1;
  HPROFILE profile = nullptr;
  if (OpenProfileByName(name, &profile) != 0) return 0;
  const uint32_t wanted = kind == kCMYKProfileKind ? pwicm::kSpaceCMYK : pwicm::kSpaceRGB;
  // The new profile is opened and its colour space checked before the current one is closed, so a
  // rejected choice leaves the manager as it was.
  if (!profile || uint32_t(GetProfileColorSpace(profile)) != wanted) {
    pwicm::CloseProfile(profile);
    return 0;
  }
  HPROFILE* own = ProfileOf(kind);
  pwicm::CloseProfile(*own);
  CopyWide(NameOf(kind), kStoredNameChars, WideString(name));
  *own = profile;
  *ChangedOf(kind) = 1;
  SaveSettings();
  return 1;
}

// Descriptions.

int16_t PWWinColorMgr::ReadProfileDescription(HPROFILE profile, WCHAR* out) {
  if (!profile || !out) return kColorMgrNoProfile;
  uint8_t element[kDescriptionBytes] = {};
  // At most 256 bytes are fetched; a longer description is cut, and the parsing below must stay
  // within size.
  const int32_t size = pwicm::ReadRawElement(profile, pwicm::kTagDescription, element, kDescriptionBytes);
  if (size <= 0) return kColorMgrNoProfile;
  QString text;
  const uint32_t type = size >= 4 ? pwbytes::GetU32BE(element) : 0;
  if (type == kTypeDesc && size >= 12) {
    // The ASCII count at 8 includes the terminator; the text starts at 12.
    const uint32_t count = pwbytes::GetU32BE(element + 8);
    text = AnsiText(element + 12, int(std::min<uint32_t>(count, uint32_t(size - 12))));
  } else if (type == kTypeMluc && size >= 28 && pwbytes::GetU32BE(element + 8) > 0) {
    // Takes the first language record only. With offset 28 and length 8, the units at 28, 30, 32
    // and 34 are read. The 64-bit sums cannot wrap on large values from the file, and the second
    // bound keeps reads inside the fetched bytes.
    const uint64_t length = pwbytes::GetU32BE(element + 20), offset = pwbytes::GetU32BE(element + 24);
    for (uint64_t at = offset; at + 1 < offset + length && at + 1 < uint64_t(size); at += 2) {
      const uint16_t unit = pwbytes::GetU16BE(element + at);
      if (!unit) break;
      text += QChar(unit);
    }
  } else {
    // Any other layout, or one too short for its type, is searched for its first printable ASCII
    // character, and the text is read from there.
    int first = 5;
    while (first < size && (element[first] < 0x20 || element[first] > 0x7E)) ++first;
    if (first < size) text = AnsiText(element + first, size - first);
  }
  // An empty text leaves out untouched although the status is 0, so callers clear their buffer
  // beforehand.
  if (!text.isEmpty()) CopyWide(out, kColorMgrTextChars, text);
  return 0;
}

int16_t PWWinColorMgr::DescribeProfileFile(const WCHAR* name, WCHAR* out) {
  HPROFILE profile = nullptr;
  const int16_t status = OpenProfileByName(name, &profile);
  if (status != 0 || !profile) return status;
  const int16_t result = ReadProfileDescription(profile, out);
  pwicm::CloseProfile(profile);
  return result;
}

int16_t PWWinColorMgr::Describe(HPROFILE profile, const WCHAR** text) {
  // Cleared first, so a profile with an empty description yields an empty text and not the scratch
  // buffer's previous content.
  m_Scratch[0] = 0;
  const int16_t status = ReadProfileDescription(profile, m_Scratch);
  if (text) *text = status == 0 ? m_Scratch : nullptr;
  return status;
}

int16_t PWWinColorMgr::GetMonitorProfileDescription(const WCHAR** text) { return Describe(m_MonitorProfile, text); }
int16_t PWWinColorMgr::GetRGBProfileDescription(const WCHAR** text) { return Describe(m_RGBProfile, text); }
int16_t PWWinColorMgr::GetCMYKProfileDescription(const WCHAR** text) { return Describe(m_CMYKProfile, text); }

int32_t PWWinColorMgr::GetProfileHeaderIntent(HPROFILE profile) { return pwicm::ProfileIntent(profile); }

int32_t PWWinColorMgr::GetProfileColorSpace(HPROFILE profile) {
  // The -1 marks a missing profile; SetProfile tests the handle before it compares the value as
  // unsigned.
  return profile ? int32_t(pwicm::ProfileColorSpace(profile)) : -1;
}
