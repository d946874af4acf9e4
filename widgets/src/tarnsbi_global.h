/*
 * Exports marked symbols where TARNSBI_LIBRARY is defined, and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(TARNSBI_LIBRARY)
#define TARNSBI_EXPORT Q_DECL_EXPORT
#else
#define TARNSBI_EXPORT Q_DECL_IMPORT
#endif
