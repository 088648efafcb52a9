// What a shared library of the platform shows to other libraries, tools, tests
// and hosts. Every library is built with hidden visibility; only declarations
// marked ZEL_EXPORT are in its dynamic symbol table.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ZEL_EXPORT __attribute__((visibility("default")))
#else
#define ZEL_EXPORT
#endif
