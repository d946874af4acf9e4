// Runs a scanner head behind the simulated Beckhoff unit by hand: the head follows the drive
// commands the Beckhoff I/O plug-in sends (read from the unit's output log) and its input image is
// written into the unit's settings file, which the plug-in's driver reads.
//
//   TARN_TCATIO_SIM=/tmp/scan/tcatio.ini tarn -d -c /tmp/scan &
//   tarnbeckhoffsim --file /tmp/scan/tcatio.ini
//
// Fault switches: --fail <calls> (driver calls that fail: GetInputPtr, GetOutputPtr, InputUpdate,
// OutputUpdate), --garbage (an input that is not 24 hex digits), --freeze-after <s> (the image
// stops changing), --restart-after <s> (the head is back at the drive-end stop).

#include "headmodel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

using beckhoffsim::HeadModel;
using beckhoffsim::HeadSettings;

namespace {

bool writeSettings(const QString& file, const QByteArray& input, const QString& log, const QString& fail)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text = "[tcatio]\ninput = " + input + "\noutputlog = " + log.toLocal8Bit() + "\n";
    if (!fail.isEmpty())
        text += "fail = " + fail.toLatin1() + "\n";
    out.write(text);
    return out.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A scanner head behind the simulated Beckhoff unit."));
    parser.addHelpOption();
    const QCommandLineOption fileOption(QStringLiteral("file"), QStringLiteral("The unit's settings file."),
                                        QStringLiteral("ini"));
    const QCommandLineOption logOption(
        QStringLiteral("outputlog"), QStringLiteral("The unit's output log (default: output.log beside it)."),
        QStringLiteral("log"));
    const QCommandLineOption adcOption(QStringLiteral("adc"), QStringLiteral("Detector volts a,b,c,d."),
                                       QStringLiteral("volts"), QStringLiteral("5,2.5,2.5,0"));
    const QCommandLineOption periodOption(QStringLiteral("period"),
                                          QStringLiteral("Milliseconds between images."),
                                          QStringLiteral("ms"), QStringLiteral("20"));
    const QCommandLineOption failOption(QStringLiteral("fail"), QStringLiteral("Driver calls that fail."),
                                        QStringLiteral("calls"));
    const QCommandLineOption garbageOption(QStringLiteral("garbage"),
                                           QStringLiteral("Write a malformed input."));
    const QCommandLineOption freezeOption(QStringLiteral("freeze-after"),
                                          QStringLiteral("Stop changing the image after this many seconds."),
                                          QStringLiteral("s"));
    const QCommandLineOption restartOption(
        QStringLiteral("restart-after"),
        QStringLiteral("Put the head back at the drive end after this many seconds."), QStringLiteral("s"));
    parser.addOptions({fileOption, logOption, adcOption, periodOption, failOption, garbageOption,
                       freezeOption, restartOption});
    parser.process(app);
    if (!parser.isSet(fileOption)) {
        std::fprintf(stderr, "tarnbeckhoffsim: --file is needed\n");
        return 2;
    }
    const QString file = parser.value(fileOption);
    const QString log = parser.isSet(logOption)
                            ? parser.value(logOption)
                            : QFileInfo(file).absolutePath() + QStringLiteral("/output.log");
    HeadSettings settings;
    const QStringList volts = parser.value(adcOption).split(QLatin1Char(','));
    for (int i = 0; i < 4 && i < volts.size(); ++i)
        settings.adcVolts[i] = volts.at(i).toDouble();
    const int period = qMax(2, parser.value(periodOption).toInt());
    const double freezeAfter = parser.isSet(freezeOption) ? parser.value(freezeOption).toDouble() : -1.0;
    const double restartAfter = parser.isSet(restartOption) ? parser.value(restartOption).toDouble() : -1.0;
    const QString fail = parser.value(failOption);
    const bool garbage = parser.isSet(garbageOption);

    auto* head = new HeadModel(settings);
    QElapsedTimer running;
    running.start();
    QElapsedTimer step;
    step.start();
    bool restarted = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const double seconds = running.elapsed() / 1000.0;
        if (restartAfter >= 0 && !restarted && seconds >= restartAfter) {
            delete head;
            head = new HeadModel(settings);
            restarted = true;
            std::printf("head back at the drive end\n");
        }
        QFile out(log);
        if (out.open(QIODevice::ReadOnly))
            head->applyOutput(beckhoffsim::lastLoggedOutput(out.readAll()));
        const double dt = step.restart() / 1000.0;
        if (freezeAfter >= 0 && seconds >= freezeAfter)
            return;
        head->advance(dt);
        const QByteArray input = garbage ? QByteArray("not-an-image") : head->inputImage().toHex();
        if (!writeSettings(file, input, log, fail))
            std::fprintf(stderr, "tarnbeckhoffsim: cannot write %s\n", qPrintable(file));
    });
    timer.start(period);
    std::printf("tarnbeckhoffsim: writing %s, following %s every %d ms\n", qPrintable(file), qPrintable(log),
                period);
    std::fflush(stdout);
    const int rc = app.exec();
    delete head;
    return rc;
}
