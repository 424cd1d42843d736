/*
 * Builds link monikers from names or a display string, joins them back into one name, and splits
 * them into file and item texts. Binding goes through a replaceable function pointer whose default
 * reports that the source is unavailable.
 */
#include "platform/ole/link_moniker.h"

#include "platform/ole/ole_client_item.h"

namespace pwole {

namespace {

constexpr int32_t MK_E_SYNTAX = int32_t(0x800401E4u);

int32_t NoBinding(const LinkMoniker&) { return MK_E_UNAVAILABLE; }

LinkBinder gBinder = &NoBinding;

}  // namespace

std::unique_ptr<LinkMoniker> LinkMoniker::Simple(std::optional<QString> name) {
  auto moniker = std::make_unique<LinkMoniker>();
  moniker->m_components.push_back(std::move(name));
  return moniker;
}

std::unique_ptr<LinkMoniker> LinkMoniker::Composite(std::vector<std::optional<QString>> components) {
  auto moniker = std::make_unique<LinkMoniker>();
  moniker->m_composite = true;
  moniker->m_components = std::move(components);
  return moniker;
}

std::unique_ptr<LinkMoniker> LinkMoniker::Parse(const QString& displayName, int32_t* status) {
  const qsizetype bang = displayName.indexOf(u'!');
  // Without a "!" bang is -1, and left(-1) returns the whole string, so the name is all file. A
  // leading "!" gives an empty file and a syntax error.
  const QString file = displayName.left(bang);
  if (file.isEmpty()) {
    if (status) *status = MK_E_SYNTAX;
    return nullptr;
  }
  if (status) *status = S_OK;
  if (bang < 0) return Simple(file);
  std::vector<std::optional<QString>> components{file};
  qsizetype at = bang;
  while (at >= 0) {
    const qsizetype next = displayName.indexOf(u'!', at + 1);
    // Each item keeps its leading "!", so DisplayName can rebuild the text by plain joining:
    // "A.xls!S!R" becomes "A.xls", "!S" and "!R".
    components.emplace_back(displayName.mid(at, next < 0 ? -1 : next - at));
    at = next;
  }
  return Composite(std::move(components));
}

std::optional<QString> LinkMoniker::DisplayName() const {
  QString whole;
  for (const std::optional<QString>& name : m_components) {
    if (!name) return std::nullopt;
    whole += *name;
  }
  return whole;
}

int SplitLinkMoniker(const LinkMoniker* moniker, QString* file, QString* item,
                     const QString& extension) {
  const QString wanted = (extension.isEmpty() ? QStringLiteral(".xls") : extension).toLower();
  file->clear();
  item->clear();
  if (!moniker) return 0;
  if (!moniker->IsComposite()) {
    // Relies on a simple moniker having one component, as Simple gives it.
    const std::optional<QString>& name = moniker->Components().front();
    if (!name) return 0;
    *file = *name;
    return file->isEmpty() ? 0 : 1;
  }
  bool inFile = true;
  for (const std::optional<QString>& name : moniker->Components()) {
    // The enumeration stops at the first component that cannot be named; what came before stays.
    if (!name) break;
    if (inFile) {
      *file += *name;
      // Each name is tested alone, after it has joined the file part: "dir/", "A.XLS", "!S" gives
      // file "dir/A.XLS" and item "!S". When no name holds the extension, everything lands in file
      // and item stays empty.
      if (name->toLower().contains(wanted)) inFile = false;
    } else {
      *item += *name;
    }
  }
  return file->isEmpty() ? 0 : 1;
}

// gBinder is never null, which lets BindLinkMoniker call it unchecked.
void SetLinkBinder(LinkBinder binder) { gBinder = binder ? binder : &NoBinding; }

int32_t BindLinkMoniker(const LinkMoniker& moniker) { return gBinder(moniker); }

}  // namespace pwole
