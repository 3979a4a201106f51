// Export macro of the main window library.
#pragma once

#include <QtGlobal>

#if defined(DESKWINDOW_LIBRARY)
#  define DESKWINDOW_EXPORT Q_DECL_EXPORT
#else
#  define DESKWINDOW_EXPORT Q_DECL_IMPORT
#endif
