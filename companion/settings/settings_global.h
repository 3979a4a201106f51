/*
 * Classes marked SETTINGS_EXPORT are exported with SETTINGS_LIBRARY defined and imported
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(SETTINGS_LIBRARY)
#  define SETTINGS_EXPORT Q_DECL_EXPORT
#else
#  define SETTINGS_EXPORT Q_DECL_IMPORT
#endif
