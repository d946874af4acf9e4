#include "doublevarray.h"

namespace tarl {

void RegisterDoubleVArrayMetaType()
{
    static const bool registered = [] {
        qRegisterMetaType<DoubleVArray>("QVarLengthArray<double,256>");
        qRegisterMetaType<DoubleVArray>("tarl::DoubleVArray");
        qRegisterMetaType<DoubleVArray>("DoubleVArray");
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {
// Library initialiser: the type is known before the first object that emits it exists.
struct MetaTypeInit {
    MetaTypeInit() { RegisterDoubleVArrayMetaType(); }
} metaTypeInit;
} // namespace

} // namespace tarl
