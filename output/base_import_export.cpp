/*
 * Keeps the list of raster encoders and the numbering that ties a format id to an encoder or a
 * vector format. A subclass fills the list through AppendImageEncoders; BuildFilterString then
 * hands out the ids, so the lookups by id give useful answers only after it has run. The imported
 * colour profile is one handle for the whole process, not a member. The rest turns a picture file
 * type into a component subtype and opens an importer or exporter for it.
 */
#include "output/base_import_export.h"

#include <new>

#include "core/export_status.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"

namespace {

constexpr int32_t kVectorFilterString = 2235;
constexpr int32_t kUnknownErrorString = 3721;

Handle gImportedColorProfile = nullptr;

QString FromWide(const WCHAR* text) {
  return text ? QString::fromUtf16(text) : QString();
}

}  // namespace

// Each field has a fixed offset and byte order, so the block does not depend on struct layout. A
// resolution of 72 dpi is 0x00480000 in 16.16 and is stored as 00 00 48 00.
QByteArray ComponentSettingsBytes(const ComponentSettings& s) {
  QByteArray bytes(kComponentSettingsSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  pwbytes::PutU32LE(p + 0, uint32_t(s.resolution));
  pwbytes::PutU32LE(p + 4, s.quality);
  pwbytes::PutU32LE(p + 8, s.targetDataSize);
  pwbytes::PutU32LE(p + 12, s.compressionMethod);
  pwbytes::PutU32LE(p + 16, s.depth);
  pwbytes::PutU32LE(p + 20, s.dontRecompress);
  return bytes;
}

bool ReadComponentSettings(const QByteArray& bytes, ComponentSettings* s) {
  // The size is checked before the first assignment, so a refused block changes no field.
  if (!s || bytes.size() != kComponentSettingsSize) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  s->resolution = Fixed(pwbytes::GetU32LE(p + 0));
  s->quality = pwbytes::GetU32LE(p + 4);
  s->targetDataSize = pwbytes::GetU32LE(p + 8);
  s->compressionMethod = pwbytes::GetU32LE(p + 12);
  s->depth = pwbytes::GetU32LE(p + 16);
  s->dontRecompress = pwbytes::GetU32LE(p + 20);
  return true;
}

PWBaseImportExport::PWBaseImportExport() { m_ComponentList.reserve(10); }

// The profile is shared, so the end of any one exporter or importer drops it for all of them.
PWBaseImportExport::~PWBaseImportExport() { DisposeImportedColorProfile(); }

int32_t PWBaseImportExport::Export(int32_t, int32_t) { return 0; }

int32_t PWBaseImportExport::Import(CPWCanvas*) { return 0; }

bool PWBaseImportExport::GetComponentByFormat(int32_t formatId, ComponentEntry** entry) {
  if (!entry) return false;
  // Turns the id into a 1-based place among the raster entries: with four vector formats, id 6
  // gives 2, the second entry that is not null. Null entries are skipped here just as
  // BuildFilterString skips them, and the two counts must stay in step.
  const int32_t target = formatId - m_VectorCount;
  if (target < 1) return false;
  int32_t count = 0;
  for (const auto& e : m_ComponentList) {
    if (!e) continue;
    if (++count == target) {
      *entry = e.get();
      return true;
    }
  }
  return false;
}

bool PWBaseImportExport::IsVectorFormat(int32_t formatId) {
  // Before the type list is built the ids are 0 and nothing is a vector format.
  if (formatId == 0) return false;
  return formatId == m_EPSFormat || formatId == m_PDFFormat || formatId == m_EMFFormat ||
         formatId == m_WMFFormat;
}

QString PWBaseImportExport::GetVectorExtension(int32_t formatId) {
  if (formatId == 0) return QString();
  if (formatId == m_EPSFormat) return QStringLiteral("eps");
  if (formatId == m_EMFFormat) return QStringLiteral("emf");
  if (formatId == m_WMFFormat) return QStringLiteral("wmf");
  return QString();
}

QString PWBaseImportExport::GetErrorText(int32_t status) {
  // A cancel gives an empty text, so a caller can tell it from a real error.
  if (status == kStatusCancelled) return QString();
  const int32_t id = GraphicsExportStatusString(status);
  const std::optional<QString> text = pwresources::LoadStringResource(id);
  if (!text) return QStringLiteral("(Cannot load error msg)");
  if (id != kUnknownErrorString) return *text;
  // The text is never used as a format: its one number field is replaced as text.
  QString formatted = *text;
  const qsizetype field = formatted.indexOf(QStringLiteral("%d"));
  // Only the first field is replaced; for status -50 the two characters "%d" become "-50" and any
  // other percent sign stays as it is.
  if (field >= 0) formatted.replace(field, 2, QString::number(status));
  return formatted;
}

bool PWBaseImportExport::BuildFilterString(QString* out) {
  // 1.
  out->clear();
  // The vector ids are set only if their filter text loads. On a first build without it the count
  // stays 0 and raster ids start at 1 instead of 5.
  if (const std::optional<QString> vectors = pwresources::LoadStringResource(kVectorFilterString)) {
    *out = *vectors;
    m_EPSFormat = 1;
    m_PDFFormat = 2;
    m_EMFFormat = 3;
    m_WMFFormat = 4;
    m_VectorCount = 4;
  }
  // 2.
  int32_t visited = 0;
  for (const auto& entry : m_ComponentList) {
    if (!entry) continue;
    ++visited;
    QString piece;
    FormatFilterEntry(entry.get(), &piece);
    *out += piece;
    // With four vector formats the first raster entry gets 5, the next 6. GetComponentByFormat
    // reverses this sum.
    entry->formatId = visited + m_VectorCount;
  }
  // 3.
  *out += u'|';
  return true;
}

int32_t PWBaseImportExport::FormatFilterEntry(const ComponentEntry* entry, QString* out) {
  out->clear();
  if (!entry || entry->extensions.isEmpty()) return 0;
  // The result is the number of patterns: "*.JPG;*.JPEG" has one separator and gives 2. The
  // two-argument arg call fills both places in one pass, so a percent sign in a description is not
  // taken for a place marker.
  const int32_t separators = int32_t(entry->extensions.count(u';'));
  *out = QStringLiteral("%1 (%2)|%2|").arg(entry->formatDescription, entry->extensions);
  return separators + 1;
}

void PWBaseImportExport::ComponentClosed(int32_t) {}

bool PWBaseImportExport::FindComponentByExtension(const QString& extension, ComponentEntry** entry) {
  if (!entry) return false;
  *entry = nullptr;
  QString wanted = extension.trimmed();
  // Both sides are reduced to the bare extension: ".jpg" becomes "jpg" and the pattern "*.JPG"
  // becomes "JPG", which match without case.
  if (wanted.startsWith(u'.')) wanted.remove(0, 1);
  if (wanted.isEmpty()) return false;
  for (const auto& e : m_ComponentList) {
    if (!e) continue;
    for (const QString& pattern : e->extensions.split(u';', Qt::SkipEmptyParts)) {
      QString p = pattern.trimmed();
      if (p.startsWith(QStringLiteral("*."))) p.remove(0, 2);
      if (p.compare(wanted, Qt::CaseInsensitive) == 0) {
        *entry = e.get();
        return true;
      }
    }
  }
  return false;
}

// On an empty list the caller's pointer is left as it was, whereas FindComponentByExtension clears
// it first.
bool PWBaseImportExport::GetFirstComponent(int32_t, ComponentEntry** entry) {
  if (!entry) return false;
  for (const auto& e : m_ComponentList)
    if (e) {
      *entry = e.get();
      return true;
    }
  return false;
}

void PWBaseImportExport::AppendImageEncoders() {
  UINT count = 0, size = 0;
  if (pwgdiplus::GetImageEncodersSize(&count, &size) != pwgdiplus::Ok || count == 0) return;
  // The byte size comes from the encoder query and exceeds count records, because the texts the
  // records point to lie in the same block.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
  if (!block) return;
  auto* codecs = reinterpret_cast<pwgdiplus::ImageCodecInfo*>(block.get());
  if (pwgdiplus::GetImageEncoders(count, size, codecs) != pwgdiplus::Ok) return;
  for (UINT i = 0; i < count; ++i) {
    std::unique_ptr<ComponentEntry> entry(new (std::nothrow) ComponentEntry);
    if (!entry) continue;
    entry->codecInfo = codecs[i];
    // The texts are copied into the entry's own strings here, while the block still exists; it is
    // freed on return.
    entry->mimeType = FromWide(codecs[i].MimeType);
    entry->codecName = FromWide(codecs[i].CodecName);
    entry->formatDescription = FromWide(codecs[i].FormatDescription);
    entry->extensions = FromWide(codecs[i].FilenameExtension);
    AppendComponent(std::move(entry));
  }
}

void PWBaseImportExport::AppendComponent(std::unique_ptr<ComponentEntry> entry) {
  m_ComponentList.push_back(std::move(entry));
}

Handle GetImportedColorProfile() { return gImportedColorProfile; }

void SetImportedColorProfile(Handle profile) { gImportedColorProfile = profile; }

void DisposeImportedColorProfile() {
  if (gImportedColorProfile) pwml_DisposeHandle(gImportedColorProfile);
  // Clearing the handle makes a second call do nothing instead of disposing the same handle twice.
  gImportedColorProfile = nullptr;
}

OSType FileTypeToOSType(int16_t fileType) {
  static constexpr OSType kTypes[] = {
      FourCC("TIFF"), FourCC("BMPf"), FourCC("PICT"), FourCC("JPEG"), FourCC("PNGf"), FourCC(".SGI"),
      FourCC("TPIC"), FourCC("GIFf"), FourCC("8BPS"), FourCC("PNTG"), FourCC("qtif"), FourCC("FPix"),
  };
  // File types count from 1, so 5 reads element 4, 'PNGf'; 0 and 13 are refused before the table
  // is read.
  if (fileType < 1 || fileType > int16_t(std::size(kTypes))) return 0;
  return kTypes[fileType - 1];
}

namespace {

ComponentInstance OpenGraphicsComponent(OSType componentType, int16_t fileType) {
  const OSType subtype = FileTypeToOSType(fileType);
  // A type outside the table still opens something: the default component of the wanted kind.
  if (subtype == 0) {
    ComponentInstance instance = nullptr;
    if (pwml_OpenADefaultComponent(componentType, 0, &instance) != noErr) return nullptr;
    return instance;
  }
  // The zero manufacturer and flag fields put no limit on the search, so the first component with
  // this type and subtype is taken.
  ComponentDescription looking{componentType, subtype, 0, 0, 0};
  const Component found = pwml_FindNextComponent(nullptr, &looking);
  return found ? pwml_OpenComponent(found) : nullptr;
}

}  // namespace

ComponentInstance OpenGraphicsImporter(int16_t fileType) {
  return OpenGraphicsComponent(GraphicsImporterComponentType, fileType);
}

ComponentInstance OpenGraphicsExporter(int16_t fileType) {
  return OpenGraphicsComponent(GraphicsExporterComponentType, fileType);
}
