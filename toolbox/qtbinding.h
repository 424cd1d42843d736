#pragma once
// Forwarding to an installed media layer: each manager looks its Toolbox names up in the media
// layer's client library at start-up and, once bound, hands every call to it.
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

#include "toolbox/mactypes.h"

namespace pwml {

// Looks up count names, in order, in module and stores their addresses. The first missing name
// ends the binding with qtEntryMissingErr; noErr when all were found.
OSErr BindNames(void* module, const char* const* names, void** addresses, size_t count);

// Bindings made through BindManager are forgotten when the media layer's library is freed, so no
// call can reach into a library that is gone.
void RememberBinding(std::function<void()> forget);
void ForgetBindings();

// Binds a manager's table of media-layer functions (one pointer per name, in order) and sets its
// flag only when every name was found; with no module the flag and the table are cleared.
template <typename Table, size_t N>
OSErr BindManager(void* module, const char* const (&names)[N], Table& table, bool& bound) {
  static_assert(sizeof(Table) == N * sizeof(void*));
  bound = false;
  table = Table{};
  if (!module) return noErr;
  void* addresses[N] = {};
  const OSErr status = BindNames(module, names, addresses, N);
  if (status != noErr) return status;
  static_assert(std::is_trivially_copyable_v<Table>);
  std::memcpy(&table, addresses, sizeof table);
  bound = true;
  RememberBinding([&table, &bound] {
    bound = false;
    table = Table{};
  });
  return noErr;
}

}  // namespace pwml

// A manager's forwarding record and its name table, both made from the manager's one list of
// calls (toolbox/<manager>_calls.h), so the record's slots and the names bound into them cannot
// drift apart: Procs gets one function pointer per call, Names the Toolbox names in the same order.
#define PWML_FORWARD_SLOT(name, result, params) result(*name) params;
#define PWML_FORWARD_NAME(name, result, params) #name,
#define PWML_FORWARDING_RECORD(Procs, CALLS) \
  struct Procs {                             \
    CALLS(PWML_FORWARD_SLOT)                 \
  }
#define PWML_FORWARDING_NAMES(Procs, Names, CALLS)             \
  inline constexpr const char* const Names[] = {CALLS(PWML_FORWARD_NAME)}; \
  static_assert(sizeof(Procs) == sizeof(Names) / sizeof(Names[0]) * sizeof(void*))
#define PWML_FORWARDING_TABLE(Procs, Names, CALLS) \
  PWML_FORWARDING_RECORD(Procs, CALLS);            \
  PWML_FORWARDING_NAMES(Procs, Names, CALLS)

// While a manager is bound, its entry points hand the call to the media layer's function of the
// same name and return its result.
#define PWML_FORWARD_BOUND(bound, table, name, ...) \
  if (bound) return table.name(__VA_ARGS__)
