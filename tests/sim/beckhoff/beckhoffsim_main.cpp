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
// Operator buttons: --press <names> holds buttons pressed from --press-after <s> (default 1) for a
// second: onsheet, offsheet, ref, sample (a comma list). --speed <counts> sets the encoder counts
// a second for each volt of drive speed.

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

// Bounds of what may be typed: a head far faster than any drive, a day, a minute between images.
constexpr double MaxCountsPerVoltSecond = 1e6;
constexpr double MaxSeconds = 86400.0;
constexpr double MaxPeriodMs = 60000.0;

// False with the reason in *error when the file cannot be written.
bool writeSettings(const QString& file, const QByteArray& input, const QString& log, const QString& fail,
                   QString* error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = out.errorString();
        return false;
    }
    QByteArray text = "[tcatio]\ninput = " + input + "\noutputlog = " + log.toLocal8Bit() + "\n";
    if (!fail.isEmpty())
        text += "fail = " + fail.toLatin1() + "\n";
    out.write(text);
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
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
    const QCommandLineOption pressOption(
        QStringLiteral("press"),
        QStringLiteral("Buttons pressed for a second: onsheet, offsheet, ref, sample."),
        QStringLiteral("names"));
    const QCommandLineOption pressAfterOption(QStringLiteral("press-after"),
                                              QStringLiteral("Seconds before the buttons are pressed."),
                                              QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption speedOption(
        QStringLiteral("speed"), QStringLiteral("Encoder counts a second for each volt of drive speed."),
        QStringLiteral("counts"));
    parser.addOptions({fileOption, logOption, adcOption, periodOption, failOption, garbageOption,
                       freezeOption, restartOption, pressOption, pressAfterOption, speedOption});
    parser.process(app);
    if (!parser.isSet(fileOption)) {
        std::fprintf(stderr, "tarnbeckhoffsim: --file is needed\n");
        return 2;
    }
    const QString file = parser.value(fileOption);
    const QString log = parser.isSet(logOption)
                            ? parser.value(logOption)
                            : QFileInfo(file).absolutePath() + QStringLiteral("/output.log");
    // A value that is no number in its range ends the program before it writes anything: read as
    // 0 or as infinity it would run a head nobody asked for.
    const auto number = [](const QString& option, const QString& text, double low, double high, double* out) {
        if (beckhoffsim::settingNumber(text, low, high, out))
            return true;
        std::fprintf(stderr, "tarnbeckhoffsim: --%s %s is no number from %g to %g\n", qPrintable(option),
                     qPrintable(text), low, high);
        return false;
    };
    HeadSettings settings;
    const QStringList volts = parser.value(adcOption).split(QLatin1Char(','));
    for (int i = 0; i < 4 && i < volts.size(); ++i)
        if (!number(adcOption.names().first(), volts.at(i), -10.0, 10.0, &settings.adcVolts[i]))
            return 2;
    if (parser.isSet(speedOption) && !number(speedOption.names().first(), parser.value(speedOption), 0.0,
                                             MaxCountsPerVoltSecond, &settings.countsPerVoltSecond))
        return 2;
    quint16 pressed = 0;
    for (const QString& name : parser.value(pressOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toLower();
        if (n == QLatin1String("onsheet"))
            pressed |= 1u << HeadModel::OnSheetBtn;
        else if (n == QLatin1String("offsheet"))
            pressed |= 1u << HeadModel::OffSheetBtn;
        else if (n == QLatin1String("ref"))
            pressed |= 1u << HeadModel::RefBtn;
        else if (n == QLatin1String("sample"))
            pressed |= 1u << HeadModel::SampleBtn;
        else
            std::fprintf(stderr, "tarnbeckhoffsim: unknown button %s\n", qPrintable(name));
    }
    double pressAfter = 0.0;
    double periodMs = 0.0;
    double freezeAfter = -1.0;
    double restartAfter = -1.0;
    if (!number(pressAfterOption.names().first(), parser.value(pressAfterOption), 0.0, MaxSeconds, &pressAfter) ||
        !number(periodOption.names().first(), parser.value(periodOption), 1.0, MaxPeriodMs, &periodMs) ||
        (parser.isSet(freezeOption) &&
         !number(freezeOption.names().first(), parser.value(freezeOption), 0.0, MaxSeconds, &freezeAfter)) ||
        (parser.isSet(restartOption) &&
         !number(restartOption.names().first(), parser.value(restartOption), 0.0, MaxSeconds, &restartAfter)))
        return 2;
    const int period = qMax(2, int(periodMs));
    const QString fail = parser.value(failOption);
    const bool garbage = parser.isSet(garbageOption);

    auto* head = new HeadModel(settings);
    QElapsedTimer running;
    running.start();
    QElapsedTimer step;
    step.start();
    bool restarted = false;
    // The settings file is all this program gives the driver: when it cannot be written there is
    // nothing left to simulate, so it says so once and ends (at the start, before it claims to run).
    auto cannotWrite = [&file](const QString& reason) {
        std::fprintf(stderr, "tarnbeckhoffsim: cannot write %s: %s\n", qPrintable(file), qPrintable(reason));
    };
    QString error;
    if (!writeSettings(file, garbage ? QByteArray("not-an-image") : head->inputImage().toHex(), log, fail,
                       &error)) {
        cannotWrite(error);
        delete head;
        return 1;
    }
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
        head->setButtons(seconds >= pressAfter && seconds < pressAfter + 1.0 ? pressed : 0);
        const QByteArray input = garbage ? QByteArray("not-an-image") : head->inputImage().toHex();
        QString reason;
        if (!writeSettings(file, input, log, fail, &reason)) {
            cannotWrite(reason);
            timer.stop();
            app.exit(1);
        }
    });
    timer.start(period);
    std::printf("tarnbeckhoffsim: writing %s, following %s every %d ms\n", qPrintable(file), qPrintable(log),
                period);
    std::fflush(stdout);
    const int rc = app.exec();
    delete head;
    return rc;
}
