/*
 * Binds eight board functions to member pointers at run time. The constructor gets a loaded
 * library from loadLibrary(), resolves the names into locals and copies them to the members only
 * once none is null. Either failure is traced, not thrown, and leaves the members at their null
 * defaults, so code calling through them has to allow for that.
 */
#include "ibsg4ibddiwnt.h"

#include "ibsg4trace_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace ibsg4 {

namespace {

constexpr char LibraryName[] = "ibddiwnt";
constexpr char LibraryNameVariable[] = "TARN_IBDDIWNT_NAME";

// The program's folder first (where Windows looks first), then the system's search by name.
std::shared_ptr<QLibrary> loadLibrary()
{
    // Read anew for each object, so a changed variable affects later constructions only.
    const QString name = qEnvironmentVariable(LibraryNameVariable, QLatin1String(LibraryName));
    // applicationDirPath() needs an application object; without one, only the search by name
    // remains.
    if (QCoreApplication::instance()) {
        const QString folder = QCoreApplication::applicationDirPath();
        auto lib = std::make_shared<QLibrary>(QDir(folder).filePath(name));
        // QLibrary adds prefix and suffix itself, but the existence test needs the full name, such
        // as libibddiwnt.so. If the file is missing or fails to load, control falls through to the
        // search by name.
        if (QFileInfo::exists(QStringLiteral("%1/lib%2.so").arg(folder, name)) && lib->load())
            return lib;
    }
    auto lib = std::make_shared<QLibrary>(name);
    if (lib->load())
        return lib;
    return {};
}

} // namespace

IbsG4IbDdiWnt::IbsG4IbDdiWnt()
{
    static const char method[] = "ibsg4::IbsG4IbDdiWnt::IbsG4IbDdiWnt";
    IBS_TRACE(method, QStringLiteral("constructing class.."));
    std::shared_ptr<QLibrary> lib = loadLibrary();
    if (!lib) {
        IBS_TRACE(method, QStringLiteral("unable to load dll.."));
        return;
    }
    IBS_TRACE(method, QStringLiteral("successfully loaded dll.."));

    auto openNode = reinterpret_cast<DDI_DevOpenNode_t>(lib->resolve("DDI_DevOpenNode"));
    auto closeNode = reinterpret_cast<DDI_DevCloseNode_t>(lib->resolve("DDI_DevCloseNode"));
    auto getInfo = reinterpret_cast<DDI_GetInfo_t>(lib->resolve("DDI_GetInfo"));
    auto diagnostic = reinterpret_cast<GetIBSDiagnostic_t>(lib->resolve("GetIBSDiagnostic"));
    auto sndMessage = reinterpret_cast<DDI_MXI_SndMessage_t>(lib->resolve("DDI_MXI_SndMessage"));
    auto rcvMessage = reinterpret_cast<DDI_MXI_RcvMessage_t>(lib->resolve("DDI_MXI_RcvMessage"));
    auto writeData = reinterpret_cast<DDI_DTI_WriteData_t>(lib->resolve("DDI_DTI_WriteData"));
    auto readData = reinterpret_cast<DDI_DTI_ReadData_t>(lib->resolve("DDI_DTI_ReadData"));

    if (!openNode || !closeNode || !getInfo || !diagnostic || !sndMessage || !rcvMessage || !writeData ||
        !readData) {
        // Nothing found in a library that is released may be called: all eight stay absent.
        IBS_TRACE(method, QStringLiteral("failed to get all proc addresses from dll.."));
        // unload() also returns false while another QLibrary object still uses the same library.
        if (lib->unload())
            IBS_TRACE(method, QStringLiteral("successfully unloaded dll.."));
        else
            IBS_TRACE(method, QStringLiteral("unable to unload dll.."));
        return;
    }
    IBS_TRACE(method, QStringLiteral("successfully retrieved all proc addresses from dll.."));
    dllHandle = lib;
    DDI_DevOpenNode = openNode;
    DDI_DevCloseNode = closeNode;
    DDI_GetInfo = getInfo;
    GetIBSDiagnostic = diagnostic;
    DDI_MXI_SndMessage = sndMessage;
    DDI_MXI_RcvMessage = rcvMessage;
    DDI_DTI_WriteData = writeData;
    DDI_DTI_ReadData = readData;
}

IbsG4IbDdiWnt::~IbsG4IbDdiWnt()
{
    // Destroying a QLibrary does not unload it, so addresses resolved earlier outlive the last
    // handle.
    IBS_TRACE("ibsg4::IbsG4IbDdiWnt::~IbsG4IbDdiWnt", QStringLiteral("destructing class.."));
}

QString IbsG4IbDdiWnt::libraryFileName() const
{
    return dllHandle ? dllHandle->fileName() : QString();
}

} // namespace ibsg4
