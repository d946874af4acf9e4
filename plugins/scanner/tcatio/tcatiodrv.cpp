#include "tcatiodrv.h"

#include "tcatiounit_p.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tcatio {
namespace detail {

namespace {

// The output log counts milliseconds from the moment the library was loaded.
const std::chrono::steady_clock::time_point loadedAt = std::chrono::steady_clock::now();

// A rewritten settings file is noticed within this time; looking more often costs a stat per poll.
constexpr std::chrono::milliseconds SettingsLookInterval(50);

// Settings files are a few lines; anything larger is not one.
constexpr qint64 MaxSettingsBytes = 64 * 1024;

const char* const callNames[CallCount] = {"GetInputPtr", "GetOutputPtr", "InputUpdate", "OutputUpdate"};

void warn(const QString& text)
{
    std::fprintf(stderr, "TCatIoDrv: %s\n", text.toLocal8Bit().constData());
}

// Says what is wrong with the settings file unless that was the last thing said about it.
void settingsTrouble(Unit& u, const QString& text)
{
    if (text == u.settingsTrouble)
        return;
    u.settingsTrouble = text;
    warn(text);
}

// The settings file's bytes; empty when it cannot be read or is too large to be one. Only a
// regular file (also through a link) is opened: a pipe blocks the caller, the plug-in's poll, in
// open() until something writes into it, and a device such as /dev/zero never ends.
QByteArray settingsContent(Unit& u, const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        settingsTrouble(u, QStringLiteral("%1 is no settings file").arg(path));
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        settingsTrouble(u, QStringLiteral("cannot read %1").arg(path));
        return QByteArray();
    }
    // Read with its bound: the file may grow between a look at its size and the read.
    const QByteArray content = file.read(MaxSettingsBytes + 1);
    if (content.size() > MaxSettingsBytes) {
        settingsTrouble(u, QStringLiteral("%1 is too large for a settings file").arg(path));
        return QByteArray();
    }
    u.settingsTrouble.clear();
    return content;
}

// Takes [tcatio] of the settings file into the unit. Called with the unit's mutex held.
void applySettings(Unit& u, const QByteArray& content)
{
    u.settingsContent = content;
    for (bool& f : u.failingByFile)
        f = false;
    u.outputLog.clear();
    bool inSection = false;
    bool inputSeen = false;
    // An input that is no image is passed over: the unit keeps the image it had, as a field bus
    // keeps its image when a frame is garbled. Only a file that names no input gives zeros.
    bool inputGarbled = false;
    QTextStream in(content);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1String("[tcatio]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("input")) {
            QByteArray bytes;
            if (fromHex(value.toLatin1(), 12, &bytes)) {
                u.field = bytes;
                inputSeen = true;
            }
            else {
                warn(QStringLiteral("input must be 24 hex digits, not \"%1\"").arg(value));
                inputGarbled = true;
            }
        }
        else if (key == QLatin1String("outputlog")) {
            u.outputLog = value;
        }
        else if (key == QLatin1String("fail")) {
            const QStringList calls = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& raw : calls) {
                const QString name = raw.trimmed();
                bool known = false;
                for (int i = 0; i < CallCount; ++i) {
                    if (name == QLatin1String(callNames[i])) {
                        u.failingByFile[i] = true;
                        known = true;
                    }
                }
                if (!known)
                    warn(QStringLiteral("unknown call \"%1\" in fail").arg(name));
            }
        }
    }
    if (!inputSeen && !inputGarbled)
        u.field = QByteArray(12, '\0');
}

void readSettings(Unit& u)
{
    const QFileInfo info(u.settingsPath);
    u.settingsStamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    applySettings(u, settingsContent(u, u.settingsPath));
}

// Takes the settings file again when it changed, looking at most every SettingsLookInterval. File
// systems stamp modification times with a coarse clock, so two quick rewrites of the same size can
// carry one time stamp: the bytes are compared as well (the file is a few lines).
void refreshSettings(Unit& u)
{
    if (u.settingsPath.isEmpty())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - u.lastSettingsLook < SettingsLookInterval)
        return;
    u.lastSettingsLook = now;
    const QFileInfo info(u.settingsPath);
    // A file gone for a moment (an editor that saves by removing and writing anew) leaves the unit
    // as it was: taken for no settings, it would give an all-zero input image - main power off,
    // every switch open, the encoder at 0 - until the file is back. It is said once.
    if (!info.exists()) {
        settingsTrouble(u, QStringLiteral("cannot read %1").arg(u.settingsPath));
        return;
    }
    const qint64 stamp = info.lastModified().toMSecsSinceEpoch();
    if (stamp != u.settingsStamp) {
        readSettings(u);
        return;
    }
    const QByteArray content = settingsContent(u, u.settingsPath);
    if (content != u.settingsContent)
        applySettings(u, content);
}

void logOutput(Unit& u, const QByteArray& image)
{
    if (u.outputLog.isEmpty())
        return;
    // Opened without waiting: a pipe that nobody reads would hold the caller, the plug-in's output,
    // in open() for good. A pipe that is read, or a terminal, takes the lines as a file does. The
    // descriptor appends by itself: QFile would seek to the end, which a pipe cannot.
    const int fd = ::open(QFile::encodeName(u.outputLog).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    QFile log;
    if (fd < 0 || !log.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        warn(QStringLiteral("cannot append to %1").arg(u.outputLog));
        return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadedAt).count();
    log.write(QByteArray::number(ms, 'f', 3) + ' ' + toHex(image) + '\n');
    log.close();
}

int32_t checkPort(Unit& u, uint16_t port)
{
    if (u.opens <= u.closes) {
        ++u.callsWhileClosed;
        return TCatIoErrNotOpen;
    }
    if (port != TCatIoSimPort)
        return TCatIoErrPort;
    return 0;
}

int32_t imagePointer(Unit& u, Call call, uint16_t port, void** image, int32_t size, unsigned char* buffer,
                     int* sizeOut)
{
    u.lastPort = port;
    if (const int32_t status = checkPort(u, port))
        return status;
    if (!image)
        return TCatIoErrNoPointer;
    if (size <= 0 || size > SimulatedUnit::ImageBytes)
        return TCatIoErrSize;
    if (u.failing(call))
        return TCatIoErrInjected;
    *image = buffer;
    *sizeOut = size;
    return 0;
}

} // namespace

Unit& unit()
{
    static Unit u;
    return u;
}

} // namespace detail
} // namespace tcatio

using namespace tcatio;
using namespace tcatio::detail;

int32_t TCatIoOpen(void)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    ++u.opens;
    u.settingsPath = QString::fromLocal8Bit(qgetenv("TARN_TCATIO_SIM"));
    if (!u.settingsPath.isEmpty()) {
        readSettings(u);
        u.lastSettingsLook = std::chrono::steady_clock::now();
    }
    return 0;
}

int32_t TCatIoClose(void)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    if (u.opens <= u.closes)
        return TCatIoErrNotOpen;
    ++u.closes;
    return 0;
}

int32_t TCatIoGetInputPtr(uint16_t port, void** image, int32_t size)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return imagePointer(u, Call::GetInputPtr, port, image, size, u.input, &u.inputSize);
}

int32_t TCatIoGetOutputPtr(uint16_t port, void** image, int32_t size)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    return imagePointer(u, Call::GetOutputPtr, port, image, size, u.output, &u.outputSize);
}

int32_t TCatIoInputUpdate(uint16_t port)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    refreshSettings(u);
    u.lastPort = port;
    if (const int32_t status = checkPort(u, port))
        return status;
    if (u.failing(Call::InputUpdate))
        return TCatIoErrInjected;
    const int n = qMin(u.field.size(), SimulatedUnit::ImageBytes);
    std::memset(u.input, 0, sizeof u.input);
    std::memcpy(u.input, u.field.constData(), size_t(n));
    ++u.inputUpdates;
    return 0;
}

int32_t TCatIoOutputUpdate(uint16_t port)
{
    Unit& u = unit();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.lastPort = port;
    if (const int32_t status = checkPort(u, port))
        return status;
    if (u.failing(Call::OutputUpdate))
        return TCatIoErrInjected;
    const QByteArray image(reinterpret_cast<const char*>(u.output), u.outputSize);
    u.sent.append(image);
    if (u.sent.size() > SimulatedUnit::MaxSentImages)
        u.sent.removeFirst();
    logOutput(u, image);
    return 0;
}
