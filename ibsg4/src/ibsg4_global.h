/*
 * Exports marked symbols when TARNIBSG4_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(TARNIBSG4_LIBRARY)
#define TARNIBSG4_EXPORT Q_DECL_EXPORT
#else
#define TARNIBSG4_EXPORT Q_DECL_IMPORT
#endif
