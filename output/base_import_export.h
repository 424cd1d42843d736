#pragma once
// The common base of the graphics exporter and importer: the list of raster formats the image
// encoders write, numbered after the four vector formats; the type list of the export and import
// file dialogs; status texts. Beside it, the Toolbox file type of a picture file type and opening
// a graphics importer or exporter for one. An object lives for one canvas command.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/color_services.h"
#include "platform/gdiplus/image_codecs.h"
#include "toolbox/pwml.h"

class CPWCanvas;

// An encoder's settings, stored as one 24-byte profile value of six little-endian words.
struct ComponentSettings {
  Fixed resolution;  // 16.16 dots per inch
  uint32_t quality;
  uint32_t targetDataSize;
  uint32_t compressionMethod;
  uint32_t depth;
  uint32_t dontRecompress;  // one byte used
};
inline constexpr int kComponentSettingsSize = 24;
QByteArray ComponentSettingsBytes(const ComponentSettings& settings);
// False, settings untouched, for a block of any other size.
bool ReadComponentSettings(const QByteArray& bytes, ComponentSettings* settings);

// One image encoder. Of the codec record only the class id is used later; its text pointers point
// into a block freed when the list was built and are never followed.
struct ComponentEntry {
  pwgdiplus::ImageCodecInfo codecInfo{};
  int32_t formatId = 0;
  ComponentSettings settings{};
  QString mimeType;
  QString codecName;
  QString formatDescription;
  QString extensions;  // the pattern list, entries separated by ";"
};

// Status texts' own statuses.
inline constexpr int32_t kStatusCancelled = -128;
inline constexpr int32_t kStatusOutOfMemoryHResult = int32_t(0x8007000Eu);
inline constexpr int32_t kStatusNoSlideSelected = 4013;
inline constexpr int32_t kStatusCannotConvertImage = 93;

class PWBaseImportExport {
 public:
  PWBaseImportExport();
  virtual ~PWBaseImportExport();
  PWBaseImportExport(const PWBaseImportExport&) = delete;
  PWBaseImportExport& operator=(const PWBaseImportExport&) = delete;

  virtual int32_t Export(int32_t a, int32_t b);
  virtual int32_t Import(CPWCanvas* canvas);
  virtual bool GetComponentByFormat(int32_t formatId, ComponentEntry** entry);
  virtual bool IsVectorFormat(int32_t formatId);
  virtual QString GetVectorExtension(int32_t formatId);
  virtual QString GetErrorText(int32_t status);
  virtual void BuildComponentList() = 0;
  virtual int32_t CloseComponent() = 0;
  virtual int32_t LoadSettings() = 0;
  virtual void SaveSettings(int32_t formatId) = 0;
  virtual bool LoadComponentSettings(ComponentEntry* entry) = 0;
  virtual bool SaveComponentSettings(ComponentEntry* entry) = 0;
  virtual bool BuildFilterString(QString* out);
  virtual int32_t FormatFilterEntry(const ComponentEntry* entry, QString* out);
  virtual void ComponentClosed(int32_t value);
  // Matches the extension (with or without its dot) without case against each pattern list.
  virtual bool FindComponentByExtension(const QString& extension, ComponentEntry** entry);
  virtual bool GetFirstComponent(int32_t ignored, ComponentEntry** entry);

  int32_t epsFormat() const { return m_EPSFormat; }
  int32_t emfFormat() const { return m_EMFFormat; }
  int32_t wmfFormat() const { return m_WMFFormat; }
  int32_t pdfFormat() const { return m_PDFFormat; }
  int32_t vectorCount() const { return m_VectorCount; }
  int32_t lastStatus() const { return m_LastStatus; }
  uint32_t prefsFlags() const { return m_PrefsFlags; }
  const std::vector<std::unique_ptr<ComponentEntry>>& components() const { return m_ComponentList; }
  const ColorManagerLink& colorManager() const { return m_ColorMgr; }

 protected:
  // One entry for each encoder that the image codecs offer, in their order; an entry that cannot
  // be made is not added. What the subclasses' BuildComponentList uses.
  void AppendImageEncoders();
  // Takes the entry, which may be none.
  void AppendComponent(std::unique_ptr<ComponentEntry> entry);

  std::vector<std::unique_ptr<ComponentEntry>> m_ComponentList;
  ColorManagerLink m_ColorMgr;  // made with the object; its construction may throw
  int32_t m_LastStatus = 0;
  CPWCanvas* m_Canvas = nullptr;
  int32_t m_EPSFormat = 0;
  int32_t m_EMFFormat = 0;
  int32_t m_WMFFormat = 0;
  int32_t m_PDFFormat = 0;
  uint32_t m_PrefsFlags = 0;
  int32_t m_VectorCount = 0;
};

// The colour profile of the last picture imported through a graphics importer (none at first);
// the base's destructor disposes it.
Handle GetImportedColorProfile();
void SetImportedColorProfile(Handle profile);
void DisposeImportedColorProfile();

// The Toolbox file type of a picture file type (1 'TIFF' ... 12 'FPix'), 0 for any other.
OSType FileTypeToOSType(int16_t fileType);
// An open importer or exporter for the file type, or none; the caller closes it.
ComponentInstance OpenGraphicsImporter(int16_t fileType);
ComponentInstance OpenGraphicsExporter(int16_t fileType);
