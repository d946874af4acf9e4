// The real daemon runs the Voith SBX link on the simulated InterBus board, found by name beside
// the program: the bus starts, the link counts as connected, a stored setpoint reaches the analog
// outputs, the board's output image and the zone's feedback, and SIGTERM ends it cleanly.

#include "daemonprocess.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using tarl::test::runDaemon;
using tarl::test::storeSetting;

QString plugin(const QString& name)
{
    return tarl::test::PlatformHarness::pluginFile(name);
}

QByteArray received(const QByteArray& out)
{
    QByteArray shown;
    for (const QByteArray& l : out.split('\n'))
        if (l.contains("received") || l.contains("output dump") || l.contains("command.."))
            shown += l + '\n';
    return shown;
}

} // namespace

class TestVoithSbxDaemon : public QObject {
    Q_OBJECT
private slots:
    void daemonDrivesTheBoard();
};

void TestVoithSbxDaemon::daemonDrivesTheBoard()
{
    // The simulated board is the library the program finds first, in its own folder.
    QVERIFY(QFileInfo::exists(QFileInfo(tarl::test::tarnProgram()).absolutePath() + QStringLiteral("/libibddiwnt.so")));
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("sbx.voithsbx.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        const QStringList entries{
            plugin(QStringLiteral("voithsbx")) + QStringLiteral("<sbx><") + database + QLatin1Char('>'),
            plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<link>"),
            plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<analog>"),
            plugin(QStringLiteral("testsubscriber")) + QStringLiteral("<positions>")};
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("plugin"), entries.at(i));
        }
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("testsubscriber/link/name"), QStringLiteral("sbx.VoithSBX.Link.Connected"));
        t.setValue(QStringLiteral("testsubscriber/analog/name"), QStringLiteral("sbx.VoithSBX.Ibs.AnalogOutputs"));
        t.setValue(QStringLiteral("testsubscriber/positions/name"), QStringLiteral("sbx.VoithSBX.Act.Position"));
    }

    // First start: a fresh installation makes its database; the board's bus starts with the
    // default (empty) reference, so the link connects already.
    const QRegularExpression link(
        QStringLiteral("link received sbx\\.VoithSBX\\.Link\\.Connected index 0 status [01] values \\[true\\]"));
    QByteArray first;
    QVERIFY2(runDaemon(
                 dir.path(), [&](const QByteArray& o) { return QString::fromUtf8(o).contains(link); }, first, 30000),
             received(first).right(4000).constData());

    // The reference of the board's bus as delivered: coupler, digital in/out, digital out, analog
    // out (rows 0, 3, 5 and 4 of the default module list), and zone 0 at 50 %.
    QVariantList reference{0, 1, 3, 1, 5, 1, 4, 1};
    while (reference.size() < 40)
        reference.append(0);
    QVERIFY(storeSetting(database, QStringLiteral(".Ibs.BusConfig.Ref"), reference, QStringLiteral("int")));
    QVariantList setpoints{50.0};
    while (setpoints.size() < 10)
        setpoints.append(0.0);
    QVERIFY(storeSetting(database, QStringLiteral(".Set.Position"), setpoints, QStringLiteral("double")));

    // Second start: the bus starts against the reference, the sequencer serves zone 0 with 16384
    // (0x4000), which reaches the analog outputs, the board's output image (analog module at
    // word 2) and the zone's feedback.
    const QRegularExpression analog(QStringLiteral(
        "analog received sbx\\.VoithSBX\\.Ibs\\.AnalogOutputs index 0 status [01] values \\[16384[],]"));
    const QRegularExpression position(QStringLiteral(
        "positions received sbx\\.VoithSBX\\.Act\\.Position index 0 status [01] values \\[50[],]"));
    const QRegularExpression image(QStringLiteral("output dump: 0x[0-9a-fA-F]{4}, 0x[0-9a-fA-F]{4}, 0x4000"));
    QByteArray second;
    QVERIFY2(runDaemon(
                 dir.path(),
                 [&](const QByteArray& o) {
                     const QString text = QString::fromUtf8(o);
                     return text.contains(link) && text.contains(analog) && text.contains(position) &&
                            text.contains(image);
                 },
                 second, 60000),
             received(second).right(6000).constData());
    QVERIFY(second.contains("success start bus command.."));
    QVERIFY(!second.contains("different IBS module types between reference and actual.."));
}

QTEST_MAIN(TestVoithSbxDaemon)
#include "tst_voithsbxdaemon.moc"
