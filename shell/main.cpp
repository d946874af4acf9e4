#include "commandline.h"
#include "daemonloader.h"
#include "deferreddeletes.h"
#include "pluginentry.h"
#include "pluginregistry.h"
#include "signalquitter.h"
#include "subscriberregistry.h"
#include "tarnmainwindow.h"
#include "tarnqapplication.h"
#include "tarnsettings.h"
#include "tarntrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMain, "tarn.shell.main")

namespace {

// Started with standard input, output or error closed (an init script's ">&- 2>&-"), the first
// descriptors the program opens would take their numbers, and every log line would go into
// them: into the channel the signal handler writes to, which then reads as a stop, or into a
// database file. They are held by the null device instead.
void keepStandardDescriptorsTaken()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, as those below it are taken.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd)
            ::close(null);
    }
}

void trace(const char* text, const QString& path)
{
    qCDebug(lcMain) << tarl::TraceHead("main") << text << path;
}

QString enterApplicationFolder(const QDir& appDir)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(appDir.absolutePath());
    trace("existing current path:", previous);
    trace("setting new current path:", QDir::currentPath());
    return previous;
}

// Every plug-in is unloaded and its thread stopped before the process goes on to exit:
// nothing may be left running when the application object is destroyed.
void stopPlatform()
{
    tarl::UnLoadAllPlugins();
    tarl::ShutDown();
    qCInfo(lcMain) << "tarn: every plug-in unloaded, core shut down";
}

// Arguments whose bytes do not read as a name in the locale's encoding: decoded, they name
// another file than the one given.
QSet<QString> unreadableArguments;

// The daemon and the window change into the program's folder while they run: a relative
// settings folder is taken from where the program was started, before that happens.
void setConfigPath(const QString& path)
{
    // An empty folder would select the per-user store, which a start with "-i" overwrites:
    // the operator asked for a folder, so there is no start without one.
    if (path.isEmpty()) {
        qCCritical(lcMain).noquote() << "tarn: the settings folder given with -c is empty; not started";
        std::exit(2);
    }
    // A folder whose name does not read in the locale's encoding (a Latin-1 name under a UTF-8
    // locale) would be taken as another, missing folder: its lists would not load, and a save
    // would make that other folder.
    if (unreadableArguments.contains(path) || unreadableArguments.contains(QStringLiteral("-c") + path)) {
        qCCritical(lcMain).noquote()
            << QStringLiteral("tarn: the settings folder given with -c (%1) does not read as a name in this "
                              "system's encoding; not started")
                   .arg(path);
        std::exit(2);
    }
    QString folderPath = path;
    // A folder written as a file URL names that folder: QFileInfo would take "file:" for a
    // folder below the current one, whose lists are empty and which a start with "-i" makes.
    if (folderPath.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // "file://localhost/x" is the folder /x of this host; a URL of another host names none.
        folderPath = tarl::LocalPathOfFileUrl(folderPath);
        if (folderPath.isEmpty()) {
            qCCritical(lcMain).noquote()
                << QStringLiteral(
                       "tarn: the settings folder given with -c (%1) names no local folder; not started")
                       .arg(path);
            std::exit(2);
        }
    }
    const QFileInfo folder(folderPath);
    const QString absolute = folder.absoluteFilePath();
    // Said as it is: an operator told that a folder is missing looks for a typing error, not for
    // the file or the broken link that stands there, and a Save there cannot succeed either.
    if (folder.isSymLink() && !folder.exists())
        qCWarning(lcMain).noquote() << "tarn: settings folder" << absolute
                                    << "is a link that leads to no folder; its lists are empty";
    else if (folder.exists() && !folder.isDir())
        qCWarning(lcMain).noquote() << "tarn: settings folder" << absolute
                                    << "is not a folder; its lists are empty and cannot be saved there";
    else if (!folder.exists())
        qCWarning(lcMain).noquote() << "tarn: settings folder" << absolute
                                    << "does not exist; its lists are empty";
    tarl::SetConfigurePath(absolute);
}

int runDaemon(int& argc, char** argv, const StartOptions& options)
{
    QCoreApplication app(argc, argv);
    SignalQuitter quitter;
    trace("tarn daemon application dir path:", QCoreApplication::applicationDirPath());
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QString previous = enterApplicationFolder(appDir);
    auto* loader = new tarl::DaemonLoader(appDir, options.initialSetup);
    // A signal that came while the list was loading has already ended the work.
    const int result = tarl::LoadingStopRequested() ? 0 : app.exec();
    stopPlatform();
    QDir::setCurrent(previous);
    trace("restoring current path:", previous);
    delete loader;
    RunDeferredDeletes();
    return result;
}

int runGui(int& argc, char** argv, const StartOptions& options)
{
    TarnQApplication app(argc, argv);
    SignalQuitter quitter;
    trace("tarn gui application dir path:", QCoreApplication::applicationDirPath());
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QString previous = enterApplicationFolder(appDir);
    auto* window = new tarl::TarnMainWindow(appDir, options.initialSetup);
    window->showAtStart(options.startHidden);
    const int result = tarl::LoadingStopRequested() ? 0 : app.exec();
    // A signal ends the loop with the window still open (or never shown with -n): close it
    // so that it unloads its plug-ins and shuts the core down as the Exit action would.
    if (!window->hasShutDown())
        window->close();
    stopPlatform();
    // The plug-ins' windows, given up with deleteLater as they were unloaded, and this window go
    // before the application object.
    window->deleteLater();
    RunDeferredDeletes();
    QDir::setCurrent(previous);
    trace("restoring current path:", previous);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    keepStandardDescriptorsTaken();
    KeepRunningWhenAReaderGoes();
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (QFile::encodeName(arg) != QByteArray(argv[i]))
            unreadableArguments.insert(arg);
        args << arg;
    }
    const StartOptions options =
        ParseCommandLine(args, setConfigPath);
    if (options.help) {
        std::printf("%s", UsageText());
        std::exit(0);
    }
    return options.daemon ? runDaemon(argc, argv, options) : runGui(argc, argv, options);
}
