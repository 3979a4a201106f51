// Export macro of the utility library. Ziper is compiled both into libutils and, through the
// ziper_sources interface target, into libraries that carry their own copy of it (the database
// upgrader). The copy stays inside the library that carries it: a process that loads both must see
// one Ziper only, the one libutils exports.
#pragma once

#include <QtGlobal>

#if defined(UTILS_LIBRARY)
#  define UTILS_EXPORT Q_DECL_EXPORT
#elif defined(UTILS_EMBED)
#  define UTILS_EXPORT Q_DECL_HIDDEN
#else
#  define UTILS_EXPORT Q_DECL_IMPORT
#endif
