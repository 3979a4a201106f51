/*
 * Exports the library's symbols while it is built, imports them for users.
 */
#pragma once

#include <QtGlobal>

#if defined(HELPVIEW_LIBRARY)
#define HELPVIEW_EXPORT Q_DECL_EXPORT
#else
#define HELPVIEW_EXPORT Q_DECL_IMPORT
#endif
