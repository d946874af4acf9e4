// The outbox of a connection whose peer reads slowly: which unsent messages a newer one replaces, and
// that the messages that stay go out in their order. Messages are written as "<kind><handle>:<index>+
// <count>/<tag>" so that a row reads as what was queued and what is left.

#include "peeroutbox.h"

#include <QtTest>

using namespace tarl;

namespace {

// "U3:0+10/a" is an Update of handle 3 at index 0 with 10 values, "P3/b" a PublishMessage of handle 3,
// "N3/c" any other message of handle 3 (a name, a down).
PeerOutbox::Key keyOf(const QString& text)
{
    const QString head = text.section(QLatin1Char('/'), 0, 0);
    const int handle = head.mid(1).section(QLatin1Char(':'), 0, 0).toInt();
    switch (head.at(0).toLatin1()) {
    case 'P':
        return PeerOutbox::publish(handle);
    case 'U': {
        const QString range = head.section(QLatin1Char(':'), 1);
        return PeerOutbox::update(handle, range.section(QLatin1Char('+'), 0, 0).toInt(),
                                  range.section(QLatin1Char('+'), 1).toInt());
    }
    default:
        return PeerOutbox::Key{PeerOutbox::Kind::Other, handle, 0, 0};
    }
}

} // namespace

class TestPeerOutbox : public QObject {
    Q_OBJECT
private slots:
    void replacesWhatANewerMessageMakesUseless_data()
    {
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QStringList>("left");

        QTest::newRow("the same range again") << QStringList{"U1:0+16/a", "U1:0+16/b", "U1:0+16/c"}
                                              << QStringList{"U1:0+16/c"};
        QTest::newRow("another handle stays")
            << QStringList{"U1:0+16/a", "U2:0+16/b", "U1:0+16/c"} << QStringList{"U2:0+16/b", "U1:0+16/c"};
        QTest::newRow("a wider range replaces a narrower one")
            << QStringList{"U1:5+3/a", "U1:0+10/b"} << QStringList{"U1:0+10/b"};
        QTest::newRow("a narrower range keeps the wider one before it")
            << QStringList{"U1:0+10/a", "U1:5+3/b"} << QStringList{"U1:0+10/a", "U1:5+3/b"};
        QTest::newRow("overlapping ranges both stay")
            << QStringList{"U1:0+10/a", "U1:5+10/b"} << QStringList{"U1:0+10/a", "U1:5+10/b"};
        QTest::newRow("a replaced update behind another range")
            << QStringList{"U1:0+10/a", "U1:20+5/b", "U1:0+10/c"} << QStringList{"U1:20+5/b", "U1:0+10/c"};
        QTest::newRow("a publish replaces every value message of its handle")
            << QStringList{"P1/a", "U1:0+10/b", "U1:40+2/c", "P1/d"} << QStringList{"P1/d"};
        QTest::newRow("an update never replaces a publish")
            << QStringList{"P1/a", "U1:0+1000/b"} << QStringList{"P1/a", "U1:0+1000/b"};
        QTest::newRow("names and downs are never replaced")
            << QStringList{"N1/a", "P1/b", "N1/c", "P1/d", "N1/e"} << QStringList{"N1/a", "N1/c", "P1/d", "N1/e"};
    }
    void replacesWhatANewerMessageMakesUseless()
    {
        QFETCH(QStringList, queued);
        QFETCH(QStringList, left);
        PeerOutbox outbox;
        for (const QString& m : queued)
            outbox.push(m.toUtf8(), keyOf(m));
        qint64 bytes = 0;
        for (const QString& m : left)
            bytes += m.toUtf8().size();
        QCOMPARE(outbox.bytes(), bytes);
        QStringList out;
        while (!outbox.isEmpty())
            out << QString::fromUtf8(outbox.takeFirst());
        QCOMPARE(out, left);
        QCOMPARE(outbox.bytes(), qint64(0));
    }

    // Messages taken out are no longer there to be replaced; what comes after is queued as new.
    void takenMessagesAreNotReplacedAgain()
    {
        PeerOutbox outbox;
        outbox.push("U1:0+4/a", keyOf("U1:0+4/a"));
        outbox.push("U2:0+4/b", keyOf("U2:0+4/b"));
        QCOMPARE(outbox.takeFirst(), QByteArray("U1:0+4/a"));
        outbox.push("U1:0+4/c", keyOf("U1:0+4/c"));
        outbox.push("U1:0+4/d", keyOf("U1:0+4/d"));
        QCOMPARE(outbox.size(), 2);
        QCOMPARE(outbox.takeFirst(), QByteArray("U2:0+4/b"));
        QCOMPARE(outbox.takeFirst(), QByteArray("U1:0+4/d"));
        QVERIFY(outbox.takeFirst().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPeerOutbox)
#include "tst_peeroutbox.moc"
