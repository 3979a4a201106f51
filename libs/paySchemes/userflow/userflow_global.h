// Export macro of the interaction-process library.
#pragma once

#include <QtGlobal>

#if defined(USERFLOW_LIBRARY)
#  define USERFLOW_EXPORT Q_DECL_EXPORT
#else
#  define USERFLOW_EXPORT Q_DECL_IMPORT
#endif
