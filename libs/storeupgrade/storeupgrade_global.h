// Export macro of the database upgrader library.
#pragma once

#include <QtGlobal>

#if defined(STOREUPGRADE_LIBRARY)
#  define STOREUPGRADE_EXPORT Q_DECL_EXPORT
#else
#  define STOREUPGRADE_EXPORT Q_DECL_IMPORT
#endif
