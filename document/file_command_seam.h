#pragma once
// The file layer moved to file_command.h; this name stays until its includes move over.
#include "document/file_command.h"
