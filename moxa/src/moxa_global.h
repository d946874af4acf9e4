/*
 * Exports the marked classes while the library itself is built and imports them in code that uses
 * it.
 */
#pragma once

#include <QtGlobal>

#if defined(TARNMOXAE4200_LIBRARY)
#define TARNMOXAE4200_EXPORT Q_DECL_EXPORT
#else
#define TARNMOXAE4200_EXPORT Q_DECL_IMPORT
#endif
