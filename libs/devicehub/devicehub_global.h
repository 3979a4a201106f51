// Export macro of the device library.
#pragma once

#include <QtGlobal>

#if defined(DEVICEHUB_LIBRARY)
#  define DEVICEHUB_EXPORT Q_DECL_EXPORT
#else
#  define DEVICEHUB_EXPORT Q_DECL_IMPORT
#endif
