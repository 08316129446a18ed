/*
 * Marks the library's symbols exported when ZANDOR_LIBRARY is defined, imported otherwise.
 */
#pragma once
#include <QtGlobal>

#if defined(ZANDOR_LIBRARY)
#define ZANDOR_EXPORT Q_DECL_EXPORT
#else
#define ZANDOR_EXPORT Q_DECL_IMPORT
#endif
