// Export macro of the gateway protocol library (libgatewire).
#pragma once

#include <QtGlobal>

#if defined(GATEWIRE_LIBRARY)
#  define GATEWIRE_EXPORT Q_DECL_EXPORT
#else
#  define GATEWIRE_EXPORT Q_DECL_IMPORT
#endif
