#include "tarntrace.h"

#include <QDateTime>
#include <QtTest>

#include <thread>

using namespace tarl;

class TestTarnTrace : public QObject {
    Q_OBJECT
private slots:
    // "<local date-time in ISO form> <function>", the time taken when the line is made, also
    // when the second changes between two lines and in a thread of its own.
    void headCarriesTheCurrentLocalTime()
    {
        for (int round = 0; round < 3; ++round) {
            const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
            const QString head = TraceHead("tarl::Some::Method");
            const QDateTime after = QDateTime::currentDateTime();
            const int blank = head.indexOf(QLatin1Char(' '));
            QVERIFY2(blank > 0, qPrintable(head));
            QCOMPARE(head.mid(blank + 1), QStringLiteral("tarl::Some::Method"));
            const QDateTime stamp = QDateTime::fromString(head.left(blank), Qt::ISODate);
            QVERIFY2(stamp.isValid(), qPrintable(head));
            QVERIFY2(stamp >= before && stamp <= after, qPrintable(head));
            if (round < 2)
                QTest::qSleep(1100);
        }
        QString other;
        std::thread([&] { other = TraceHead("f"); }).join();
        QVERIFY(other.endsWith(QStringLiteral(" f")));
        QVERIFY(QDateTime::fromString(other.section(QLatin1Char(' '), 0, 0), Qt::ISODate).isValid());
    }
};

QTEST_GUILESS_MAIN(TestTarnTrace)
#include "tst_tarntrace.moc"
