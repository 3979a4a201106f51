// Export macro of the plug-in loader library.
#pragma once

#include <QtGlobal>

#if defined(PLUGLOADER_LIBRARY)
#  define PLUGLOADER_EXPORT Q_DECL_EXPORT
#else
#  define PLUGLOADER_EXPORT Q_DECL_IMPORT
#endif
