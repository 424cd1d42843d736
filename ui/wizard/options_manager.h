#pragma once
// The wizard options database: per panel id, the options a wizard offers there (OptionLocus),
// read once from an archive stream that stands alone in a file or sits inside a package file,
// handed to a panel sorted by name, with the option chosen last remembered in the profile and
// the governed panel's options narrowed to the ids the chosen option allows.
//
// Package directory: u32 entry count, then entries of 260 bytes (i32 stream offset, 256 bytes
// of zero-terminated code page 932 name). Stream: i32 panel count (at most 32), then per panel
// u32 id, i32 option count and the option records of OptionLocus::Serialize.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CArchive;

class OptionLocus : public CObject {
 public:
  DECLARE_SERIAL(OptionLocus)
  static constexpr UINT kSchema = 2;

  OptionLocus() = default;
  OptionLocus(int32_t id, const QString& name, UINT textId, UINT captionId, UINT pictureId, UINT flags)
      : m_nID(id), m_strName(name), m_nTextID(textId), m_nCaptionID(captionId), m_nPictureID(pictureId),
        m_nFlags(flags) {}

  // Schema word (2 with the versionable bit), id, name (UTF-16 when stored), text, caption and
  // picture ids, next panel, flags (schema 2 on), the count of next options and the ids.
  void Serialize(CArchive& ar) override;

  int32_t m_nID = 0;
  QString m_strName;
  UINT m_nTextID = 0;
  UINT m_nCaptionID = 0;
  UINT m_nPictureID = 0;
  UINT m_nNextPanel = 0;
  std::vector<UINT> m_aNextOptions;
  UINT m_nFlags = 0;
};

// One panel's options keyed by name, in the order the file gave them; a later option of the same
// name takes the place of the earlier one.
class OptionPanelMap {
 public:
  ~OptionPanelMap();
  void SetAt(OptionLocus* option);  // owned from here on
  OptionLocus* Lookup(const QString& name) const;
  int GetCount() const { return int(options_.size()); }
  OptionLocus* At(int index) const { return options_[size_t(index)]; }

 private:
  std::vector<OptionLocus*> options_;
};

class OptionsManager {
 public:
  static constexpr int kMaxPanels = 32;
  static constexpr int kDirectoryEntrySize = 260;

  // A stand-alone database file.
  explicit OptionsManager(const QString& filePath);
  // A database held as the named stream of a package file.
  OptionsManager(const QString& packagePath, const QString& streamName);
  virtual ~OptionsManager();
  OptionsManager(const OptionsManager&) = delete;
  OptionsManager& operator=(const OptionsManager&) = delete;

  // The application profile; ReadString is TRUE when the value is not empty.
  virtual BOOL ReadString(const QString& section, const QString& key, QString& value);
  virtual BOOL WriteString(const QString& section, const QString& key, const QString& value);
  // Load mode only: reads the panels into fresh maps; a short record throws the archive's
  // exception and leaves the panels read so far. A stream of more than 32 panels is refused
  // (CArchiveException badIndex) before anything is read of it.
  virtual void Serialize(CArchive& ar);

  // The panel's options sorted by name (the filter applied on the filter panel); null without a
  // database or a map for the panel. Valid until the next call.
  const std::vector<OptionLocus*>* GetPanelOptions(UINT panel);
  // The remembered option of the panel, else the one whose name sorts first; FALSE without a map
  // for the panel or an option in it.
  BOOL GetCurrentOption(UINT panel, OptionLocus** out);
  // Remembers the option and takes its next-panel filter; FALSE when the panel has no option of
  // that name.
  BOOL SetCurrentOption(UINT panel, OptionLocus* option);
  BOOL HasOption(UINT panel, OptionLocus* option);
  OptionLocus* GetOptionAt(UINT panel, UINT index);
  static QString GetSectionFormat() { return QStringLiteral("Wzd Panel: %u"); }
  static QString SectionOf(UINT panel) { return QStringLiteral("Wzd Panel: %1").arg(panel); }
  static QString OptionKey() { return QStringLiteral("Last Option:"); }

  // Opens and reads the database; the failures are told in a message box.
  BOOL Load();
  int GetPanelCount() const { return panelCount_; }
  bool IsPackage() const { return package_; }
  const QString& GetFilePath() const { return filePath_; }
  const QString& GetStreamName() const { return streamName_; }
  UINT GetFilterPanel() const { return filterPanel_; }

 private:
  void DeleteAll();
  OptionPanelMap* FindMap(UINT panel) const;
  bool FindInternalStream(class CFile& file);

  bool package_;
  QString filePath_;
  QString streamName_;
  int panelCount_ = -1;
  OptionPanelMap* maps_[kMaxPanels] = {};
  std::vector<UINT> panelIds_;
  std::vector<OptionLocus*> result_;
  UINT filterPanel_ = 0;
  const std::vector<UINT>* filterList_ = nullptr;
};
