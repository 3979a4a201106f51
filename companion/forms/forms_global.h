/*
 * Exports marked symbols when FORMS_LIBRARY is defined, and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(FORMS_LIBRARY)
#  define FORMS_EXPORT Q_DECL_EXPORT
#else
#  define FORMS_EXPORT Q_DECL_IMPORT
#endif
