// The Disto command table, answer parser and settings parser, from text alone.

#include "distoprotocol.h"

#include <QDateTime>
#include <QtTest>

using namespace tarl;

// The enum columns of portSettings_data need these: addColumn and QFETCH compile only for types
// declared to the metatype system. The macro specialises a Qt template, so it stays at global
// scope.
Q_DECLARE_METATYPE(ParityType)
Q_DECLARE_METATYPE(BaudRateType)
Q_DECLARE_METATYPE(DataBitsType)

class TestDistoProtocol : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs each test with the slot of the same name plus "_data" and runs it once for each
    // row, so both must be renamed together.
    void commands_data();
    void commands();
    void answers_data();
    void answers();
    void editedAndEmptyErrorLists();
    void portSettings_data();
    void portSettings();
};

void TestDistoProtocol::commands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("text");
    const char* texts[] = {"c\n", "a\n", "b\n", "p\n", "o\n", "G\n", "H\n", "k\n", "t\n"};
    // The array index is the command number, so the order of the texts is the table under test: 5
    // must give "G\n".
    for (int i = 0; i <= 8; ++i)
        QTest::addRow("%d", i) << i << QString::fromLatin1(texts[i]);
    QTest::newRow("9") << 9 << "N00N\n";
    QTest::newRow("12") << 12 << "N03N\n";
    // Numbers outside the table, negative ones included, give an empty text rather than some other
    // command.
    QTest::newRow("13") << 13 << "";
    QTest::newRow("99") << 99 << "";
    QTest::newRow("-3") << -3 << "";
}

void TestDistoProtocol::commands()
{
    QFETCH(int, command);
    QFETCH(QString, text);
    QCOMPARE(DistoCommandString(command), text);
}

void TestDistoProtocol::answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("value");
    // The acknowledgement has to match to the byte: a blank or a missing line feed, as in the next
    // two rows, turns it into FAILED, still under code 10.
    QTest::newRow("ack") << "?\r\n" << 10 << QVariant("OK");
    QTest::newRow("ack with a blank") << "? \r\n" << 10 << QVariant("FAILED");
    QTest::newRow("ack with CR only") << "?\r" << 10 << QVariant("FAILED");
    QTest::newRow("known error") << "@E255\r\n"
                                 << -1 << QVariant("@E255: Receiver signal too low, e.g. distance > 100 m");
    QTest::newRow("unknown error") << "@E999\r\n" << -1 << QVariant("@E999: Unknown Leica Disto error");
    // The leading number selects the scale: word 31 counts in 1/10000, so 12345 becomes 1.2345,
    // while word 40 counts in tenths, so 235 becomes 23.5.
    QTest::newRow("distance") << "31..00+00012345\r\n" << 31 << QVariant(1.2345);
    QTest::newRow("temperature") << "40..00+00000235\r\n" << 40 << QVariant(23.5);
    QTest::newRow("word 58") << "58..00-00001000\r\n" << 58 << QVariant(-0.1);
    // Word 53 is divided by 1000000: 500000 becomes 0.5.
    QTest::newRow("raw signal") << "53..00+00500000\r\n" << 53 << QVariant(0.5);
    QTest::newRow("serial") << "12..00+01234567\r\n" << 12 << QVariant("1234567");
    // The digits are read in pairs without leading zeros: 00 02 01 05 gives 2.1.5.
    QTest::newRow("software") << "13..00+00020105\r\n" << 13 << QVariant("2.1.5");
    QTest::newRow("hardware") << "14..00+00000103\r\n" << 14 << QVariant("1.3");
    QTest::newRow("date") << "15..00+20110315\r\n" << 15 << QVariant(QDate(2011, 3, 15));
    // An intact word of a kind the parser does not evaluate keeps its number as the code and gives
    // an empty text, unlike a damaged word, which gives an invalid value.
    QTest::newRow("other word") << "21..00+00000001\r\n" << 21 << QVariant(QString());
    QTest::newRow("no number") << "xy\r\n" << 0 << QVariant(QString());
    // A data word damaged on the line gives no value, so that no reading of 0 is made up.
    QTest::newRow("distance cut short") << "31\r\n" << 31 << QVariant();
    QTest::newRow("distance garbled") << "31..00+0001x345\r\n" << 31 << QVariant();
    QTest::newRow("temperature without its sign") << "40..00?00000235\r\n" << 40 << QVariant();
    QTest::newRow("serial cut short") << "12..00+0123456\r\n" << 12 << QVariant();
    // All eight digits are there, but month 13 and day 45 make no date.
    QTest::newRow("no such date") << "15..00+20111345\r\n" << 15 << QVariant();
}

void TestDistoProtocol::answers()
{
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(QVariant, value);
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    QVector<int> codes;
    // Answers come as pairs of text and time. The fixed second pair shows that a damaged or
    // unknown first answer does not stop or shift the parsing of the next one.
    const TarnVArray out = ParseDistoAnswer(TarnVArray{answer, when, QStringLiteral("?\r\n"), when}, codes,
                                            DefaultDistoErrors());
    QCOMPARE(out.size(), 4);
    // Codes run parallel to the values; 99 marks the place of a time.
    QCOMPARE(codes, (QVector<int>{code, 99, 10, 99}));
    QCOMPARE(out.at(1), QVariant(when));
    if (value.type() == QVariant::Double)
        QVERIFY2(qAbs(out.at(0).toDouble() - value.toDouble()) < 1e-12, qPrintable(out.at(0).toString()));
    else
        QCOMPARE(out.at(0), value);
}

void TestDistoProtocol::editedAndEmptyErrorLists()
{
    QVector<int> codes;
    const TarnVArray rx{QStringLiteral("@E255\r\n"), QDateTime(), QStringLiteral("@E999\r\n"), QDateTime()};
    // A listed code yields its whole text as edited. An unlisted one borrows the first entry's
    // wording behind its own code: "@E000 - vague" becomes "@E999 - vague".
    const TarnVArray edited =
        ParseDistoAnswer(rx, codes, {QStringLiteral("@E000 - vague"), QStringLiteral("@E255 too far")});
    QCOMPARE(edited.at(0).toString(), QStringLiteral("@E255 too far"));
    QCOMPARE(edited.at(2).toString(), QStringLiteral("@E999 - vague"));
    const TarnVArray none = ParseDistoAnswer(rx, codes, QStringList());
    QCOMPARE(none.at(0).toString(), QStringLiteral("@E255: unknown error"));
    QCOMPARE(codes.at(2), -1);
    QCOMPARE(DefaultDistoErrors().size(), 26);
}

void TestDistoProtocol::portSettings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<BaudRateType>("baud");
    QTest::addColumn<ParityType>("parity");
    QTest::addColumn<DataBitsType>("dataBits");
    QTest::newRow("9600,N,8,1") << "9600,N,8,1" << BAUD9600 << PAR_NONE << DATA_8;
    QTest::newRow("9600,n,8,1") << "9600,n,8,1" << BAUD9600 << PAR_NONE << DATA_8;
    QTest::newRow("9600 alone") << "9600" << BAUD9600 << PAR_EVEN << DATA_8;
    QTest::newRow("empty") << "" << BAUD9600 << PAR_EVEN << DATA_8;
    // 57600 is not among the speeds taken, so it falls back to 9600 while the fields after it
    // still count.
    QTest::newRow("57600,e,7,2") << "57600,e,7,2" << BAUD9600 << PAR_EVEN << DATA_7;
    QTest::newRow("19200,even,8,1") << "19200,even,8,1" << BAUD19200 << PAR_NONE << DATA_8;
    QTest::newRow("38400,o,7") << "38400,o,7" << BAUD38400 << PAR_ODD << DATA_7;
    // An unknown parity letter and an unsupported 5 data bits each fall back to their own default,
    // even and 8; the speed is kept.
    QTest::newRow("1200,x,5,1,") << "1200,x,5,1," << BAUD1200 << PAR_EVEN << DATA_8;
    QTest::newRow("4800,,8") << "4800,,8" << BAUD4800 << PAR_EVEN << DATA_8;
}

void TestDistoProtocol::portSettings()
{
    QFETCH(QString, text);
    QFETCH(BaudRateType, baud);
    QFETCH(ParityType, parity);
    QFETCH(DataBitsType, dataBits);
    const PortSettings s = ParsePortSettings(text);
    QCOMPARE(s.BaudRate, baud);
    QCOMPARE(s.Parity, parity);
    QCOMPARE(s.DataBits, dataBits);
    // One stop bit holds for every row, also for "57600,e,7,2", which asks for two.
    QCOMPARE(s.StopBits, STOP_1);
    QCOMPARE(s.FlowControl, FLOW_OFF);
}

QTEST_GUILESS_MAIN(TestDistoProtocol)
#include "tst_distoprotocol.moc"
