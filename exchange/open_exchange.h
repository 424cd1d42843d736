#pragma once
// The Open Exchange data library, which is not on Linux: the calls of it that the data exchange
// makes, as one interface. The default library opens nothing; a test installs a fake, and the
// Open Exchange filter adds the calls it needs. The library's environment is one process-wide
// handle, opened on first use.
#include <cstdint>

class OpenExchangeLibrary {
 public:
  virtual ~OpenExchangeLibrary() = default;
  // A handle above 0, or a negative error.
  virtual int32_t OEX_OpenEnvironment(const void* options);
  virtual int32_t OEX_CloseEnvironment(const void* options, int32_t environment);
  // 0 or more when the file (path in the ANSI code page) opened as that type; negative when not.
  virtual int32_t OEX_OpenInputFile(int32_t environment, int32_t type, const char* path);
  virtual int32_t OEX_CloseFiles(int32_t environment);
};

// The library the data exchange calls. Null puts the default back.
void SetOpenExchangeLibrary(OpenExchangeLibrary* library);
OpenExchangeLibrary& OpenExchange();

// The environment handle; 0 when not open.
int32_t OexEnvironment();
// Opens the environment when it is not open; -1 (the handle left 0) when the library gives none.
int32_t OpenOexEnvironment();
void CloseOexEnvironment();

// Whether the library opens the file as that type; its files and the environment are closed
// after the test.
bool OexOpensFileAs(const char16_t* path, int32_t type);
