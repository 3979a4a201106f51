// Export macro of the utility library. Ziper is compiled both into libutils and, through the
// ziper_sources interface target, into libraries that carry their own copy of it; each build
// defines one of the two switches below, so the class is exported from whichever library holds it.
#pragma once

#include <QtGlobal>

#if defined(UTILS_LIBRARY) || defined(UTILS_EMBED)
#  define UTILS_EXPORT Q_DECL_EXPORT
#else
#  define UTILS_EXPORT Q_DECL_IMPORT
#endif
