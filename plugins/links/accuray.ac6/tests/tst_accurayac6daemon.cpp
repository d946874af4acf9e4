// The real daemon runs tarnaccuray.ac6 against the converter simulator, and runs again on what the
// first run stored: settings edited in the store between the runs are the ones in force at the
// next start.

#include "ac6converter.h"
#include "daemonprocess.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using tarl::test::DaemonProcess;
using C = Ac6Converter;

class TestAccurayAc6Daemon : public QObject {
    Q_OBJECT
private slots:
    void storedSettingsOfTheLastRunInForce();

private:
    // Sends the message, then one with a wrong check byte as a marker; what came back before the
    // marker's NAK.
    static QStringList answersTo(Ac6Converter& converter, const QByteArray& message);
};

QStringList TestAccurayAc6Daemon::answersTo(Ac6Converter& converter, const QByteArray& message)
{
    const int before = converter.log.size();
    converter.send(message);
    converter.send(C::message(C::profile(0x18, 0x21), true));
    if (!QTest::qWaitFor([&] { return converter.log.mid(before).contains(QStringLiteral("NAK")); }, 30000))
        return {QStringLiteral("no answer to the marker")};
    QStringList got = converter.log.mid(before);
    got.removeLast();
    return got;
}

void TestAccurayAc6Daemon::storedSettingsOfTheLastRunInForce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("ac6.accuray.ac6.db"));
    Ac6Converter first;
    QVERIFY(first.listen());
    Ac6Converter second;
    QVERIFY(second.listen());
    const QString instance = QStringLiteral("127.0.0.1:%1").arg(first.port());
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), tarl::test::PlatformHarness::pluginFile(QStringLiteral("accuray.ac6")) +
                                                 QLatin1Char('<') + instance + QStringLiteral("><") + database +
                                                 QLatin1Char('>'));
        s.endArray();
    }

    {
        // A fresh installation: the address comes from the instance name, the codes are the defaults.
        DaemonProcess daemon(dir.path());
        QVERIFY(daemon.start());
        QTRY_VERIFY_WITH_TIMEOUT(first.hasLink(), 30000);
        QCOMPARE(answersTo(first, C::message(C::profile(0x1A, 0x21))), QStringList{QStringLiteral("ACK")});
        QVERIFY(daemon.stop());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!first.hasLink(), 30000);

    // Edited in the store while nothing runs: another converter, the caliper profile under code 5,
    // and the long length field.
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Link.Settings"),
                                     {QStringLiteral("127.0.0.1:%1").arg(second.port())}, QStringLiteral("QString")));
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Caliper.Access.Code"), {5}, QStringLiteral("int")));
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Message.Length.Field"), {2}, QStringLiteral("int")));

    DaemonProcess daemon(dir.path());
    QVERIFY(daemon.start());
    QTRY_VERIFY_WITH_TIMEOUT(second.hasLink(), 30000);
    QCOMPARE(answersTo(second, C::message(C::profile(0x1A, 0x51, 2))), QStringList{QStringLiteral("ACK")});
    // Code 2 is no profile of this link any more.
    QCOMPARE(answersTo(second, C::message(C::profile(0x1A, 0x21, 2))), QStringList());
    QVERIFY(daemon.waitFor(QStringLiteral("AC6 Unknown Access Code or Control Group 2")) >= 0);
    QCOMPARE(first.connections(), 1);
    QVERIFY(daemon.stop());
}

QTEST_GUILESS_MAIN(TestAccurayAc6Daemon)
#include "tst_accurayac6daemon.moc"
