/*
 * Walks the arguments once and turns them into start options, handing settings directories to the
 * caller's callback on the way. main does this before it creates an application object, then
 * prints the usage text or picks the daemon or window run from the result.
 */
#include "commandline.h"

StartOptions ParseCommandLine(const QStringList& args,
                              const std::function<void(const QString&)>& setConfigPath)
{
    StartOptions options;
    bool pathFollows = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // The argument after a bare "-c" is taken whole, even with a dash in front: "-c -d" names
        // the folder "-d" and leaves daemon false.
        if (pathFollows) {
            setConfigPath(arg);
            pathFollows = false;
            continue;
        }
        if (arg.startsWith(QLatin1String("-d"))) {
            options.daemon = true;
        }
        else if (arg.startsWith(QLatin1String("-g"))) {
            // Undoes an earlier "-d": the later of the two wins.
            options.daemon = false;
        }
        else if (arg.startsWith(QLatin1String("-i"))) {
            options.initialSetup = true;
        }
        else if (arg.startsWith(QLatin1String("-n"))) {
            options.startHidden = true;
        }
        else if (arg.startsWith(QLatin1String("-c"))) {
            const QString rest = arg.mid(2);
            if (rest.isEmpty())
                pathFollows = true;
            else
                setConfigPath(rest);
        }
        else if (arg.startsWith(QLatin1String("-h")) || arg.startsWith(QLatin1String("--help"))) {
            options.help = true;
            return options;
        }
    }
    return options;
}

const char* UsageText()
{
    return "tarn [options]\n"
           "   -d daemon run as root daemon or NT service\n"
           "   -g run with qui, note: this can be run as root too to configure\n"
           "   -i initial setup, clears plugin memory\n"
           "   -c[path] config path, if QT env is not desired, example /etc/tarn\n"
           "   -h this help menu\n";
}
