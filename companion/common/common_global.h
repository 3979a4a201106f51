/*
 * Exports marked classes while COMMON_LIBRARY is defined and imports them everywhere else.
 */
#pragma once

#include <QtGlobal>

#if defined(COMMON_LIBRARY)
#  define COMMON_EXPORT Q_DECL_EXPORT
#else
#  define COMMON_EXPORT Q_DECL_IMPORT
#endif
