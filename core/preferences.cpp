#include "core/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "text/font_services.h"

namespace {

const QString kSection = QStringLiteral("Preferences");
const QString kEntry = QStringLiteral("Pref_Data");

// A font number left 0 by the stored record becomes the default font, whose character set and
// pitch the font manager then works out again.
void RepairFont(Handle record, int32_t offset) {
  if (pwml_GetHandleSize(record) < offset + 32) return;
  uint8_t* style = reinterpret_cast<uint8_t*>(*record) + offset;
  if (pwbytes::GetI16LE(style) != 0) return;
  pwbytes::PutU16LE(style, uint16_t(gDefaultFontNum));
  GetFontCharsetAndPitch(style);
}

}  // namespace

int16_t WindowUtils::LoadWinPrefs(Handle record) {
  if (!record || !*record) return 0;
  const SInt8 state = pwml_HGetState(record);
  pwml_HLock(record);
  DebugLog("WindowUtils::LoadWinPrefs() : Entering.\n");
  int16_t result = 0;
  QByteArray stored;
  const Size size = pwml_GetHandleSize(record);
  if (pwprofile::GetProfileBinary(kSection, kEntry, &stored) && stored.size() >= 4 && size >= 4) {
    const int32_t storedVersion = pwbytes::GetI32LE(stored.constData());
    char line[80];
    std::snprintf(line, sizeof line, "WindowUtils::LoadWinPrefs() : prefsVersion = %d\n",
                  storedVersion);
    DebugLog(line);
    if (storedVersion == pwbytes::GetI32LE(*record)) {
      const Size n = Size(std::min<qsizetype>(stored.size(), std::min(size, kPrefsRecordSize)));
      std::memcpy(*record, stored.constData(), size_t(n));
      RepairFont(record, kPrefsTextBoxStyle);
      RepairFont(record, kPrefsDefaultTextStyle);
      result = 1;
    }
  }
  pwml_HSetState(record, state);
  return result;
}

bool SaveWinPrefs(Handle record) {
  if (!record || !*record || pwml_GetHandleSize(record) < kPrefsRecordSize) return false;
  const SInt8 state = pwml_HGetState(record);
  pwml_HLock(record);
  const bool ok =
      pwprofile::WriteProfileBinary(kSection, kEntry, QByteArrayView(*record, kPrefsRecordSize));
  pwml_HSetState(record, state);
  return ok;
}
