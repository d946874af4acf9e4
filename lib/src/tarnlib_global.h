/*
 * Exports the marked symbols when TARNLIB_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(TARNLIB_LIBRARY)
#define TARNLIB_EXPORT Q_DECL_EXPORT
#else
#define TARNLIB_EXPORT Q_DECL_IMPORT
#endif
