#include "tcpport.h"

#include <QtTest>

using namespace tarl;

class TestTcpPort : public QObject {
    Q_OBJECT
private slots:
    // The line names the setting or entry as written: entries and instance names may hold
    // what reads as a placeholder, and the refused text and port in force stay in their places.
    void refusalLine_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("inForce");
        QTest::addColumn<QString>("said");
        QTest::newRow("plain") << "setting telnetd/port" << "70000" << 23
                               << "setting telnetd/port 70000 refused (no TCP port), port 23 in force";
        QTest::newRow("placeholder in the name")
            << "multipeer<a%1b>: port" << "0" << 8000 << "multipeer<a%1b>: port 0 refused (no TCP port), port 8000 in force";
        QTest::newRow("placeholders in name and text")
            << "entry h%3:%2: port" << "%1" << 502 << "entry h%3:%2: port %1 refused (no TCP port), port 502 in force";
    }
    void refusalLine()
    {
        QFETCH(QString, what);
        QFETCH(QString, refused);
        QFETCH(int, inForce);
        QFETCH(QString, said);
        QCOMPARE(PortRefusal(what, refused, inForce), said);
    }
};

QTEST_GUILESS_MAIN(TestTcpPort)
#include "tst_tcpport.moc"
