/*
 * Holds the simulator's single State and the rules for decoding module types, timing, reloading
 * the simulator file and logging writes. A refresh loads the file named by the environment once,
 * then compares stamp, size and finally bytes to decide whether to apply it again. Members ending
 * in Locked expect the caller to hold the mutex and do not take it themselves.
 */
#include "simstate_p.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcMxioSim)

namespace mxiosim {

namespace {

const std::chrono::steady_clock::time_point loadTime = std::chrono::steady_clock::now();

} // namespace

// CPU types are matched first because their top digit 4 would otherwise make them AO. For top
// digit 6 the mask 0xF0FF drops the channel digit: 0x6600 becomes 0x6000, an RTD, and 0x6801
// becomes 0x6001, a TC.
Kind kindOf(uint16_t type)
{
    switch (type) {
    case 0x4010:
    case 0x4020:
    case 0x4021:
    case 0x4200:
        return Kind::Cpu;
    default:
        break;
    }
    switch (type >> 12) {
    case 1:
        return Kind::DI;
    case 2:
        return Kind::DO;
    case 3:
        return Kind::AI;
    case 4:
        return Kind::AO;
    case 6:
        if ((type & 0xF0FF) == 0x6000)
            return Kind::RTD;
        if ((type & 0xF0FF) == 0x6001)
            return Kind::TC;
        return Kind::Other;
    default:
        return Kind::Other;
    }
}

// The second hexadecimal digit gives the count, with 6 meaning 16 and 3 meaning 32: 0x3402 has 4
// channels, 0x2600 has 16. The result thus never exceeds kMaxChannels.
int channelsOf(uint16_t type)
{
    if (kindOf(type) == Kind::Cpu)
        return 0;
    const int digit = (type >> 8) & 0xF;
    if (digit == 6)
        return 16;
    if (digit == 3)
        return 32;
    return digit;
}

State& state()
{
    static State s;
    return s;
}

double State::nowMs() const
{
    if (clock)
        return clock();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadTime).count();
}

// The pointer leads into the racks vector, so adding or removing a rack, or applying a file, can
// leave it dangling.
SimRack* State::rack(const QString& address)
{
    for (SimRack& r : racks)
        if (r.address == address)
            return &r;
    return nullptr;
}

void State::resetLocked()
{
    envConsulted = true;
    configPath.clear();
    configModified = QDateTime();
    configSize = -1;
    configContent.clear();
    lastConfigCheck = -1e300;
    version = kDefaultVersion;
    buildDate = kDefaultBuildDate;
    racks.clear();
    departed.clear();
    handles.clear();
    severed.clear();
    nextHandle = 1;
    initCount = 0;
    faults.clear();
    clock = nullptr;
    writeLogPath.clear();
    closeWriteLogLocked();
    recordWrites = false;
    recorded.clear();
    callCounts.clear();
    totalCalls = 0;
}

// The path is kept even when the read fails, so a file that appears later is picked up by a
// refresh: its size then differs from -1.
bool State::loadConfigLocked(const QString& path)
{
    configPath = path;
    const QFileInfo info(path);
    configModified = info.lastModified();
    configSize = info.exists() ? info.size() : -1;
    lastConfigCheck = nowMs();
    return readConfig(path, *this);
}

void State::refreshConfigLocked()
{
    if (!envConsulted) {
        envConsulted = true;
        const QString path = qEnvironmentVariable("TARN_MXIO_SIM");
        if (!path.isEmpty())
            loadConfigLocked(path);
        return;
    }
    if (configPath.isEmpty())
        return;
    const double now = nowMs();
    // After a look at 500 ms, a call at 580 ms returns here and one at 600 ms looks again.
    if (now - lastConfigCheck < kConfigCheckIntervalMs)
        return;
    lastConfigCheck = now;
    const QFileInfo info(configPath);
    // A file that vanished for a moment (an editor saving it) keeps the racks as they were.
    if (!info.exists())
        return;
    if (info.lastModified() == configModified && info.size() == configSize) {
        rereadConfigIfOtherBytes(configPath, *this);
        return;
    }
    // Stored before the read, so a file that fails to read is warned about once per stamp and
    // size, not at every look.
    configModified = info.lastModified();
    configSize = info.size();
    readConfig(configPath, *this);
}

void State::closeWriteLogLocked()
{
    if (writeLogFile)
        std::fclose(writeLogFile);
    writeLogFile = nullptr;
    writeLogOpenPath.clear();
}

void State::logWriteLocked(const QString& line)
{
    if (recordWrites) {
        recorded.append(line);
        if (recorded.size() > kMaxRecordedWrites)
            recorded.removeFirst();
    }
    if (writeLogPath != writeLogOpenPath)
        closeWriteLogLocked();
    if (writeLogPath.isEmpty())
        return;
    if (!writeLogFile) {
        // Opened without waiting for a reader, and never a pipe or socket: a pipe nobody reads
        // would hold every write under the simulator's lock, and a reader leaving would end
        // the process with SIGPIPE.
        int fd = ::open(QFile::encodeName(writeLogPath).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
        // Non-blocking mode served only the open; later writes go through stdio, which expects an
        // ordinary blocking descriptor.
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            writeLogFile = ::fdopen(fd, "a");
            if (!writeLogFile)
                ::close(fd);
        }
        if (!writeLogFile) {
            qCWarning(lcMxioSim).noquote() << "write log" << writeLogPath << "cannot be opened";
            // Clearing the path keeps later writes from trying and warning again until a path is
            // set anew.
            writeLogPath.clear();
            return;
        }
        writeLogOpenPath = writeLogPath;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), writeLogFile);
    // Flushed per line so that another process can read each write at once.
    std::fflush(writeLogFile);
}

} // namespace mxiosim
