#pragma once
// The upward procedures of the lower layers, installed before the core starts: the program's
// start calls this, and so does every other start of the system (tests, fuzzers, benches).
void InstallProgramProcedures();
