// What the CD control carries in its resources: its help page and a translation file for each
// language of the system, where the shell's language menu looks for them.

#include "cdcontrol.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTranslator>

class TestCdResources : public QObject {
    Q_OBJECT

private slots:
    void helpPage();
    void translations_data();
    void translations();
    void germanTexts();
};

void TestCdResources::helpPage()
{
    QFile help(QStringLiteral(":/cdcontrol/cdcontrol.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    QVERIFY(help.readAll().contains("CD control"));
}

void TestCdResources::translations_data()
{
    QTest::addColumn<QString>("language");
    for (const char* l : {"sv", "ru", "fi", "de", "en", "ms", "ko", "zh_CN", "zh_TW", "es_MX"})
        QTest::newRow(l) << QString::fromLatin1(l);
}

void TestCdResources::translations()
{
    QFETCH(QString, language);
    const QString file = QStringLiteral(":/translations/cdcontrol_%1.qm").arg(language);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QTranslator translator;
    QVERIFY(translator.load(file));

    // Every language but the source one carries its own texts, with the alarm markers kept so
    // that an alarm history reads the same in any language.
    const QString desc = translator.translate("cdcontrol::CdControl", "General CD Controller");
    const QString alarm = translator.translate("cdcontrol::CdControlInstance", "^^^ starting up alarms & logging ^^^");
    QVERIFY(!desc.isEmpty());
    QVERIFY(alarm.startsWith(QLatin1String("^^^ ")) && alarm.endsWith(QLatin1String(" ^^^")));
    if (language != QLatin1String("en")) {
        QVERIFY2(desc != QLatin1String("General CD Controller"), qPrintable(desc));
        QVERIFY2(alarm != QLatin1String("^^^ starting up alarms & logging ^^^"), qPrintable(alarm));
    }
}

void TestCdResources::germanTexts()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/cdcontrol_de.qm")));
    QCoreApplication::installTranslator(&translator);
    cdcontrol::CdControl plugin;
    QCOMPARE(plugin.RequestLocalPluginDesc(), QStringLiteral("Allgemeiner CD-Regler"));
    QCOMPARE(
        QCoreApplication::translate("cdcontrol::CdControlInstance", "^^^ starting up alarms & logging ^^^"),
        QStringLiteral("^^^ Alarme & Protokoll werden gestartet ^^^"));
    // The engine's texts travel in the plug-in's context.
    QCOMPARE(
        QCoreApplication::translate("cdcontrol::CdControl", "+++ actuator zone #%1 within bending limit +++"),
        QStringLiteral("+++ Stellgliedzone #%1 innerhalb der Biegegrenze +++"));
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(plugin.RequestLocalPluginDesc(), QStringLiteral("General CD Controller"));
}

QTEST_MAIN(TestCdResources)
#include "tst_cdresources.moc"
