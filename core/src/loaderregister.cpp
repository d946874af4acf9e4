/*
 * Static accessors guard two process-wide globals with one mutex, so calls from several threads
 * take turns.
 */
#include "loaderregister.h"

namespace tarl {

bool xGuiType = false;
QVariant xVariant;
QMutex LRegLock;

void LoaderRegister::setGuiType(Type type)
{
    QMutexLocker locker(&LRegLock);
    // DaemonType changes nothing here, so it cannot undo an earlier GuiType.
    if (type == GuiType)
        xGuiType = true;
}

LoaderRegister::Type LoaderRegister::getType()
{
    QMutexLocker locker(&LRegLock);
    return xGuiType ? GuiType : DaemonType;
}

void LoaderRegister::setRegisterVar(QVariant value)
{
    QMutexLocker locker(&LRegLock);
    xVariant = value;
}

QVariant LoaderRegister::getRegisterVar()
{
    QMutexLocker locker(&LRegLock);
    // The return copy is made before the locker unlocks.
    return xVariant;
}

} // namespace tarl
