/*
 * Exports the marked classes where CAMERA_LIBRARY is defined and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(CAMERA_LIBRARY)
#  define CAMERA_EXPORT Q_DECL_EXPORT
#else
#  define CAMERA_EXPORT Q_DECL_IMPORT
#endif
