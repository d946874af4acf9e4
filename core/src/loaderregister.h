#pragma once

// Whether the process has a GUI (set by the plug-in manager window, never taken back), and
// one value a loader may hand to plug-ins.

#include "tarncore_global.h"

#include <QMutex>
#include <QVariant>

namespace tarl {

extern TARNCORE_EXPORT bool xGuiType;
extern TARNCORE_EXPORT QVariant xVariant;
extern TARNCORE_EXPORT QMutex LRegLock;

class TARNCORE_EXPORT LoaderRegister {
public:
    enum Type { GuiType = 1, DaemonType = 2 };

    static void setGuiType(Type type);
    static Type getType();
    static void setRegisterVar(QVariant value);
    static QVariant getRegisterVar();
};

} // namespace tarl
