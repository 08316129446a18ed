/*
 * Exports the toolkit's classes when building the library and imports them everywhere else.
 */
#pragma once

#include <QtGlobal>

#if defined(QARVELGUITOOLKIT_LIBRARY)
#  define QARVELGUITOOLKIT_EXPORT Q_DECL_EXPORT
#else
#  define QARVELGUITOOLKIT_EXPORT Q_DECL_IMPORT
#endif
