#pragma once
// A stored link's moniker as plain data: the display names of its components in order (a file
// component, then item components naming the range in it). There is no moniker service on Linux,
// so a link cannot be bound to its source: BindLinkMoniker always answers "not available". Nothing
// named by a moniker is ever opened or started.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

namespace pwole {

class LinkMoniker {
 public:
  // A simple moniker: one name, no components to enumerate.
  static std::unique_ptr<LinkMoniker> Simple(std::optional<QString> name);
  // A composite: a component without a name cannot be named.
  static std::unique_ptr<LinkMoniker> Composite(std::vector<std::optional<QString>> components);
  // The moniker of a display name: the file, then the item ("!" and what follows the file).
  static std::unique_ptr<LinkMoniker> Parse(const QString& displayName, int32_t* status);

  bool IsComposite() const { return m_composite; }
  const std::vector<std::optional<QString>>& Components() const { return m_components; }
  // The names of all components joined; none when one cannot be named.
  std::optional<QString> DisplayName() const;

 private:
  bool m_composite = false;
  std::vector<std::optional<QString>> m_components;
};

// Splits a link moniker into its file part (the components up to and including the first whose
// lower-cased name holds the extension, ".xls" when none is given) and its item part (the rest).
// 1 when the names could be had and the file part is not empty; both texts are emptied first.
int SplitLinkMoniker(const LinkMoniker* moniker, QString* file, QString* item,
                     const QString& extension = QString());

// Binds a moniker to its source's object and asks it to update: MK_E_UNAVAILABLE here, since
// binding is a Windows service. A test may install a binder; null puts the default back.
using LinkBinder = int32_t (*)(const LinkMoniker& moniker);
void SetLinkBinder(LinkBinder binder);
int32_t BindLinkMoniker(const LinkMoniker& moniker);

}  // namespace pwole
