/*
 * Loads panels of options from a binary file, or from a named stream inside a package file, and
 * answers queries on them by panel id. GetPanelOptions starts the loading when it is first needed;
 * the other queries search what is already there. Each panel is a map that owns its options, while
 * result lists and the filter point into them. A panel's chosen option is remembered by name in
 * the profile, and choosing it also limits the options offered by the panel it leads to.
 */
#include "ui/wizard/options_manager.h"

#include <algorithm>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/file/cfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_SERIAL(OptionLocus, CObject, OptionLocus::kSchema | VERSIONABLE_SCHEMA)

namespace {

void ShowMessage(const QString& text) { pwui::MessageBox(0, text, QString(), MB_OK); }

// What the class library's own report of an exception says.
QString ExceptionText(const CException& e, const QString& path) {
  // Archive errors are sorted by cause: reading past the end has its own text, and the other
  // causes count as a wrong format.
  if (const auto* a = dynamic_cast<const CArchiveException*>(&e)) {
    if (a->m_cause == CArchiveException::endOfFile)
      return QStringLiteral("An attempt was made to access %1 beyond the end of the file.").arg(path);
    return QStringLiteral("Unexpected file format.");
  }
  if (dynamic_cast<const CFileException*>(&e))
    return QStringLiteral("An unexpected error occurred while reading %1.").arg(path);
  return QStringLiteral("An unknown error occurred while accessing %1.").arg(path);
}

// Thrown by Serialize for a stream of more panels than the table holds.
class PanelCountRefused : public CArchiveException {
 public:
  PanelCountRefused() : CArchiveException(CArchiveException::badIndex) {}
};

}  // namespace

// ---- OptionLocus ----

void OptionLocus::Serialize(CArchive& ar) {
  // The fields are written in the order the reading half below expects, so a change to one half
  // needs the same change in the other.
  if (ar.IsStoring()) {
    ar << DWORD(kSchema | VERSIONABLE_SCHEMA) << m_nID;
    ar.WriteCountedString(m_strName);
    ar << DWORD(m_nTextID) << DWORD(m_nCaptionID) << DWORD(m_nPictureID) << DWORD(m_nNextPanel)
       << DWORD(m_nFlags) << int32_t(m_aNextOptions.size());
    for (UINT id : m_aNextOptions) ar << DWORD(id);
    return;
  }
  DWORD schema = 0;
  ar >> schema;
  schema &= ~VERSIONABLE_SCHEMA;
  DWORD textId, captionId, pictureId, nextPanel, flags = 0;
  ar >> m_nID;
  m_strName = ar.ReadCountedString();
  ar >> textId >> captionId >> pictureId >> nextPanel;
  // Records of schema 1 hold no flags, and reading them there would shift every later field. Such
  // options keep flags of 0.
  if (schema > 1) ar >> flags;
  m_nTextID = textId;
  m_nCaptionID = captionId;
  m_nPictureID = pictureId;
  m_nNextPanel = nextPanel;
  m_nFlags = flags;
  int32_t count = 0;
  ar >> count;
  // One id at a time: a count from a damaged file sizes nothing before its ids are there.
  m_aNextOptions.clear();
  for (int32_t i = 0; i < count; ++i) {
    DWORD id;
    ar >> id;
    m_aNextOptions.push_back(id);
  }
}

// ---- OptionPanelMap ----

OptionPanelMap::~OptionPanelMap() {
  for (OptionLocus* option : options_) delete option;
}

// Takes ownership of the option. One with a name already held deletes the older one and takes over
// its place, so names stay unique and the count does not grow.
void OptionPanelMap::SetAt(OptionLocus* option) {
  for (OptionLocus*& held : options_)
    if (held->m_strName == option->m_strName) {
      delete held;
      held = option;
      return;
    }
  options_.push_back(option);
}

// The match is exact, including case.
OptionLocus* OptionPanelMap::Lookup(const QString& name) const {
  for (OptionLocus* option : options_)
    if (option->m_strName == name) return option;
  return nullptr;
}

// ---- OptionsManager ----

OptionsManager::OptionsManager(const QString& filePath) : package_(false), filePath_(filePath) {}

OptionsManager::OptionsManager(const QString& packagePath, const QString& streamName)
    : package_(true), filePath_(packagePath), streamName_(streamName) {}

OptionsManager::~OptionsManager() { DeleteAll(); }

// result_ and filterList_ point into the options freed here, so they are reset as well.
// panelCount_ is left alone; Serialize sets it to 0 straight after, because FindMap uses it to
// index panelIds_.
void OptionsManager::DeleteAll() {
  for (OptionPanelMap*& map : maps_) {
    delete map;
    map = nullptr;
  }
  panelIds_.clear();
  result_.clear();
  filterPanel_ = 0;
  filterList_ = nullptr;
}

// A missing key and a stored empty value look the same: both answer FALSE.
BOOL OptionsManager::ReadString(const QString& section, const QString& key, QString& value) {
  value = pwprofile::GetProfileString(section, key, QString());
  return !value.isEmpty();
}

BOOL OptionsManager::WriteString(const QString& section, const QString& key, const QString& value) {
  return pwprofile::WriteProfileString(section, key, value);
}

// The package starts with a little-endian entry count, followed by entries of a 4-byte offset and
// a name. On success the file is left at the stream's first byte, where Load's archive begins to
// read. A directory that ends early answers false.
bool OptionsManager::FindInternalStream(CFile& file) {
  try {
    // 1.
    file.SeekToBegin();
    BYTE head[4];
    if (file.Read(head, 4) < 4) return false;
    const uint32_t count = pwbytes::GetU32LE(head);
    // 2.
    BYTE entry[kDirectoryEntrySize];
    for (uint32_t i = 0; i < count; ++i) {
      if (file.Read(entry, kDirectoryEntrySize) < UINT(kDirectoryEntrySize)) return false;
      // 3.
      const BYTE* name = entry + 4;
      // The search stops after 256 bytes, so a name that fills its field needs no ending zero.
      const int length = int(std::find(name, name + 256, BYTE(0)) - name);
      const QString text =
          pwcodepage::ToUnicode(932, QByteArrayView(reinterpret_cast<const char*>(name), length)).left(255);
      if (text.compare(streamName_, Qt::CaseInsensitive) == 0) {
        // The offset counts from the start of the package, not from the end of the directory.
        file.Seek(int32_t(pwbytes::GetU32LE(entry)), CFile::begin);
        return true;
      }
    }
  } catch (const CFileException& e) {
    // 4.
    ShowMessage(ExceptionText(e, filePath_));
  }
  return false;
}

// If the file cannot be opened or fails the first checks, panelCount_ stays -1 and the next
// GetPanelOptions tries again. Once Serialize has begun the count is 0 or more, and no new attempt
// follows.
BOOL OptionsManager::Load() {
  // 1.
  CFile file;
  if (!file.Open(filePath_, CFile::modeRead | CFile::shareDenyNone)) {
    ShowMessage(QStringLiteral("ERROR: Can't open OptionsDatabase file, [%1]").arg(filePath_));
    return FALSE;
  }
  // 2.
  QString message;
  try {
    if (file.GetLength() <= 6) message = QStringLiteral("The file, %1, is truncated or damaged").arg(filePath_);
  } catch (const CFileException&) {
    message = QStringLiteral("Cannot get status from %1").arg(filePath_);
  }
  // Runs even when a message is already set; a failed search then replaces it with its own.
  if (package_ && !FindInternalStream(file))
    message = QStringLiteral("Cannot locate internal stream %1 in file %2").arg(streamName_, filePath_);
  // 3.
  if (!message.isEmpty()) {
    ShowMessage(message);
    return FALSE;
  }
  // 4.
  try {
    CWaitCursor wait;
    CArchive ar(&file, CArchive::load, 512);
    Serialize(ar);
    ar.Close();
  } catch (const PanelCountRefused&) {
    // This handler must stand before the CException one, which would also catch the refusal and
    // report it as a wrong format.
    ShowMessage(QStringLiteral("The file, %1, is truncated or damaged").arg(filePath_));
    return FALSE;
  } catch (const CException& e) {
    ShowMessage(ExceptionText(e, filePath_));
    return FALSE;
  }
  return TRUE;
}

// Reads only; a storing archive is left untouched.
void OptionsManager::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  // 1.
  DeleteAll();
  panelCount_ = 0;
  int32_t count = 0;
  ar >> count;
  // The table holds 32 panels; a longer stream is refused whole, before any of it is read.
  if (count > kMaxPanels) throw PanelCountRefused();
  try {
    // 2.
    panelIds_.assign(size_t(std::max(count, 0)), 0);
    // 3.
    for (int32_t p = 0; p < count; ++p) {
      auto* map = new OptionPanelMap;
      // The map is entered in the table before its options are read, so that DeleteAll can free it
      // if the stream breaks off in the middle.
      maps_[p] = map;
      panelCount_ = p + 1;
      DWORD id;
      int32_t options;
      ar >> id >> options;
      for (int32_t k = 0; k < options; ++k) {
        // Until SetAt takes it over, the option belongs to the unique_ptr, which frees it if
        // reading throws.
        auto option = std::make_unique<OptionLocus>(0, QString(), 0, 0, 0, 0);
        option->Serialize(ar);
        map->SetAt(option.release());
      }
      // The id is set after the last option, so a panel cut short keeps the 0 it was given above.
      panelIds_[size_t(p)] = id;
    }
  } catch (const CFileException&) {
    // 4.
    throw;
  } catch (...) {
    // An archive exception, such as an early end of the stream, also lands here, so the user sees
    // this message and then Load's own.
    ShowMessage(QStringLiteral("Unknown Wzd file read error"));
    throw;
  }
}

OptionPanelMap* OptionsManager::FindMap(UINT panel) const {
  for (int i = 0; i < panelCount_ && i < kMaxPanels; ++i)
    if (panelIds_[size_t(i)] == panel && maps_[i]) return maps_[i];
  return nullptr;
}

// The answer points to result_, which the next call fills anew, so callers must not keep it.
// Options come in name order by plain string comparison, which puts "10" before "9"; the order of
// the filter's ids is not kept.
const std::vector<OptionLocus*>* OptionsManager::GetPanelOptions(UINT panel) {
  // 1.
  if (panelCount_ == -1 && !Load()) return nullptr;
  // 2.
  OptionPanelMap* map = FindMap(panel);
  if (!map) return nullptr;
  // 3.
  result_.clear();
  if (panel == filterPanel_) {
    // 4.
    if (!filterList_ || filterList_->empty()) return nullptr;
    for (UINT id : *filterList_) {
      OptionLocus* found = nullptr;
      for (int i = 0; i < map->GetCount() && !found; ++i)
        if (UINT(map->At(i)->m_nID) == id) found = map->At(i);
      // The first id without an option ends the list: ids 3, 7, 2 in a panel without 7 give option
      // 3 alone. If the very first id is unknown, the answer is an empty list, not null.
      if (!found) break;
      result_.push_back(found);
    }
  } else {
    // 5.
    for (int i = 0; i < map->GetCount(); ++i) result_.push_back(map->At(i));
  }
  // 6.
  for (size_t i = 0; i < result_.size(); ++i)
    for (size_t j = i + 1; j < result_.size(); ++j)
      if (result_[j]->m_strName.compare(result_[i]->m_strName) < 0) std::swap(result_[i], result_[j]);
  return &result_;
}

// Loads nothing itself, so it answers FALSE until the panels are read. The filter is not
// consulted: the remembered option may be one that GetPanelOptions currently leaves out.
BOOL OptionsManager::GetCurrentOption(UINT panel, OptionLocus** out) {
  // 1.
  *out = nullptr;
  QString name;
  ReadString(SectionOf(panel), OptionKey(), name);
  // 2.
  OptionPanelMap* map = FindMap(panel);
  if (!map) return FALSE;
  // 3.
  if (!name.isEmpty())
    if (OptionLocus* option = map->Lookup(name)) {
      *out = option;
      return TRUE;
    }
  // 4. An empty map has no first option.
  if (map->GetCount() == 0) return FALSE;
  // Uses the same comparison as GetPanelOptions, so the default is the first line of the
  // unfiltered list.
  OptionLocus* first = map->At(0);
  for (int i = 1; i < map->GetCount(); ++i)
    if (map->At(i)->m_strName.compare(first->m_strName) < 0) first = map->At(i);
  *out = first;
  return TRUE;
}

BOOL OptionsManager::SetCurrentOption(UINT panel, OptionLocus* option) {
  // 1.
  if (!option || !HasOption(panel, option)) return FALSE;
  // 2.
  WriteString(SectionOf(panel), OptionKey(), option->m_strName);
  // 3.
  filterPanel_ = option->m_nNextPanel;
  // Points into the option itself, so the option must live as long as the filter is in use. The
  // filter is set even if the profile could not be written.
  filterList_ = &option->m_aNextOptions;
  return TRUE;
}

// Membership goes by name, not by address.
BOOL OptionsManager::HasOption(UINT panel, OptionLocus* option) {
  OptionPanelMap* map = FindMap(panel);
  return map && option && map->Lookup(option->m_strName) != nullptr;
}

// The index follows the order in the file, not the name order of GetPanelOptions.
OptionLocus* OptionsManager::GetOptionAt(UINT panel, UINT index) {
  OptionPanelMap* map = FindMap(panel);
  if (!map || index >= UINT(map->GetCount())) return nullptr;
  return map->At(int(index));
}
