// The XML request framing, reader and reply writer without a socket: what a document makes
// the daemon do, as lines, and the reply bytes.

#include "xtarnframer.h"
#include "xtarnreader.h"
#include "xtarnwriter.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace tarl;

namespace {

// Spells a value as type name, colon and text, so that an int 1 ("int:1") and a double 1
// ("double:1") compare as different. An invalid QVariant has neither type name nor text and comes
// out as a bare ":", which the rows below use for "no value".
QString valueText(const QVariant& v)
{
    return QString::fromLatin1(v.typeName()) + ":" + v.toString();
}

// Takes the place of the daemon behind the reader. Calls are written to one log in the order they
// arrive, so comparing the log checks the order of the requests as well as their content.
class RecordingSink : public XtarnSink {
public:
    QStringList log;
    // Keyed by the full name, prefix included. A name absent here counts as not configured.
    QMap<QString, TarnVArray> cache;
    // Logs the call first, then answers in one of three ways: a single text entry for an unknown
    // name, the whole cached array for index 0, and an empty array for a known name at another
    // index. The reply tests depend on all three.
    TarnVArray pollValues(const QString& name, int index) override
    {
        log << QStringLiteral("poll %1 %2").arg(name).arg(index);
        TarnVArray v;
        if (!cache.contains(name))
            v.append(QVariant(QStringLiteral("Not Setup in ICL")));
        else if (index == 0)
            v = cache.value(name);
        return v;
    }
    // Joins the values with '|', so an empty or extra value in the middle stays visible in the
    // expected line, as in "request A 2 double:23.6|double:0|double:24.5".
    void requestValues(const QString& name, int index, const TarnVArray& values) override
    {
        QStringList parts;
        for (const QVariant& v : values)
            parts << valueText(v);
        log << QStringLiteral("request %1 %2 %3").arg(name).arg(index).arg(parts.join(QLatin1Char('|')));
    }
    void addIclName(const QString& name) override { log << QStringLiteral("add ") + name; }
};

// Puts the body at the level where requests are read, inside xtarn, folder and type. Rows that
// test the root or the levels themselves spell out their whole document instead.
QByteArray doc(const QByteArray& body)
{
    return "<?xml version=\"1.0\"?>\n<xtarn version=\"1.0\"><folder><type>" + body +
           "</type></folder></xtarn>\n";
}

// Compared byte for byte, so the indent of four spaces, the comma after each value and the final
// line end are all part of what is expected.
const QByteArray ExampleReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<folder>\n"
                                "    <type>\n"
                                "        <type>rtp</type>\n"
                                "        <subscription>\n"
                                "            <index>\n"
                                "                <index>0</index>\n"
                                "            </index>\n"
                                "            <data>\n"
                                "                <index>33.5,</index>\n"
                                "                <index>23.5,</index>\n"
                                "            </data>\n"
                                "        </subscription>\n"
                                "    </type>\n"
                                "</folder>\n";

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", so the two
// must be renamed together. Readers, framers and sinks are built inside the test functions, and no
// row sees state left by another.
class TestXtarnReader : public QObject {
    Q_OBJECT
private slots:
    // Each entry of "chunks" is one call of feed, and "documents" is what all those calls hand out
    // together. The line with the lone dot ends a document and is not part of it.
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("documents");
        QTest::newRow("dot line text") << QList<QByteArray>{"<a>\n.MachineSpeed\n</a>\n.\n"}
                                       << QList<QByteArray>{"<a>\n.MachineSpeed\n</a>\n"};
        // A dot followed by CR LF ends a document just as a dot with LF does, while the document's
        // own CR LF comes through unchanged.
        QTest::newRow("two documents")
            << QList<QByteArray>{"<a/>\r\n.\r\n<b/>\n.\n"} << QList<QByteArray>{"<a/>\r\n", "<b/>\n"};
        // Complete lines alone release nothing; the text is held until a dot line arrives.
        QTest::newRow("no terminator yet") << QList<QByteArray>{"<a/>\n", "<b/>\n"} << QList<QByteArray>{};
        // After the first chunk the dot could still turn out to be the start of a text line, so
        // the decision has to wait for the line end in the next chunk.
        QTest::newRow("split terminator")
            << QList<QByteArray>{"<a/>\n.", "\n"} << QList<QByteArray>{"<a/>\n"};
        QTest::newRow("dot then blank is text") << QList<QByteArray>{". \n.\n"} << QList<QByteArray>{". \n"};
        // A CR after the dot belongs to the terminator only when LF follows directly. Here a "b"
        // follows, so the line is text and its CR is kept.
        QTest::newRow("dot, CR and more is text")
            << QList<QByteArray>{"<a>\n.\rb\n</a>\n.\n"} << QList<QByteArray>{"<a>\n.\rb\n</a>\n"};
        // The first chunk ends in the middle of a line, and the line feed that completes it comes
        // with the second. The framer has to join the two before it looks for the terminator.
        QTest::newRow("partial line waits")
            << QList<QByteArray>{"<a/>", "\n.\n"} << QList<QByteArray>{"<a/>\n"};
    }
    void framing()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, documents);
        XtarnFramer f;
        // Collects over all the feeds, so a row fixes which documents come out and in what order,
        // but not which feed delivers them.
        QList<QByteArray> got;
        for (const QByteArray& c : chunks)
            got += f.feed(c);
        QCOMPARE(got, documents);
        QVERIFY(!f.overflowed());
    }
    // Covers two ways past the limit: many complete lines without a terminator, and one long line
    // without any line end.
    void framingOverflow()
    {
        XtarnFramer f;
        const QByteArray line(1000, 'x');
        // Each turn adds 1001 bytes, so the loop feeds at most 1,101,100 bytes. The second
        // condition ends it at the first overflow, and if none came the check below fails instead
        // of the loop running on.
        for (int i = 0; i < 1100 && !f.overflowed(); ++i)
            f.feed(line + "\n");
        QVERIFY(f.overflowed());
        // The held text is dropped on overflow, so an oversized request does not go on taking
        // memory.
        QCOMPARE(f.pending(), 0);
        // Overflow is lasting: even a short, complete document is no longer handed out, since the
        // framer has lost its place in the stream.
        QCOMPARE(f.feed("<a/>\n.\n"), QList<QByteArray>{});
        XtarnFramer g;
        // One byte over the limit with no line end, which shows that an unfinished line counts
        // towards the limit too.
        g.feed(QByteArray(XtarnFramer::MaxRequestBytes + 1, 'y'));
        QVERIFY(g.overflowed());
    }

    // "first" is passed on to the reader and decides whether the root is checked; "log" holds the
    // calls the sink must receive, in order. An empty log means that the document made the daemon
    // do nothing.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("first");
        QTest::addColumn<QStringList>("log");
        // A prefix applies to the subscriptions after it: "a" stands in front and stays bare, the
        // next name gets "scanner1" put before it. The subscription inside the unknown element is
        // skipped together with that element.
        QTest::newRow("icl with prefix")
            << doc("<icl><subscription>a</subscription><prefix>scanner1</prefix>"
                   "<subscription>.ScannerController.BasisWt.Profile</subscription><other><subscription>x</"
                   "subscription></other></icl>")
            << true << QStringList{"add a", "add scanner1.ScannerController.BasisWt.Profile"};
        QTest::newRow("wrong root first") << QByteArray("<xtarn "
                                                        "version=\"2.0\"><folder><type><icl><subscription>a</"
                                                        "subscription></icl></type></folder></xtarn>")
                                          << true << QStringList{};
        // The same kind of foreign root as above, but with first set to false it is not checked,
        // and the levels below it are read as usual.
        QTest::newRow("wrong root later")
            << QByteArray(
                   "<other><folder><type><icl><subscription>a</subscription></icl></type></folder></other>")
            << false << QStringList{"add a"};
        // Levels count by position: the folder inside "skip" is not a child of the root, so "no"
        // is never added. An unknown element beside "type" is passed over without ending the
        // folder, and "yes" is added.
        QTest::newRow("doctype and unknown levels")
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE xtarn><xtarn version=\"1.0\">"
                   "<skip><folder><type><icl><subscription>no</subscription></icl></type></folder></skip>"
                   "<folder><skip/><type><icl><subscription>yes</subscription></icl></type></folder></xtarn>")
            << true << QStringList{"add yes"};
        // Prefix and subscription are simply put together, "p" and ".A" giving "p.A"; the dot has
        // to come from the subscription.
        QTest::newRow("poll with index")
            << doc("<ruipoll><prefix>p</prefix><subscription>.A</subscription><index>3</index></ruipoll>")
            << true << QStringList{"poll p.A 3"};
        QTest::newRow("poll index no number")
            << doc("<ruipoll><subscription>A</subscription><index>x</index></ruipoll>") << true
            << QStringList{"poll A 0"};
        // The second subscription neither replaces the first nor causes a second poll, and the
        // index after it still counts.
        QTest::newRow("first subscription only")
            << doc("<ruipoll><subscription>A</subscription><subscription>B</subscription><index>2</index></"
                   "ruipoll>")
            << true << QStringList{"poll A 2"};
        // Requests may repeat and mix, and they reach the sink in document order. Without an index
        // the request uses 0, and without a format the data is read as real, hence "double:1".
        QTest::newRow("every request element in place")
            << doc("<ruipoll><subscription>A</subscription></ruipoll><ruipoll><subscription>B</"
                   "subscription></ruipoll>"
                   "<ruiupdate><subscription>C</subscription><data>1</data></ruiupdate>"
                   "<icl><subscription>D</subscription></icl>")
            << true << QStringList{"poll A 0", "poll B 0", "request C 0 double:1", "add D"};
        // Comma and blank each separate values, so "23.6, 24.5" has an empty piece between the
        // two, and that piece reads as 0. Two numbers become three values.
        QTest::newRow("update real") << doc("<ruiupdate><subscription>A</subscription><index>2</"
                                            "index><data>23.6, 24.5</data></ruiupdate>")
                                     << true << QStringList{"request A 2 double:23.6|double:0|double:24.5"};
        QTest::newRow("update bool") << doc("<ruiupdate><subscription>A</subscription><format>bool</"
                                            "format><data>true,false,0</data></ruiupdate>")
                                     << true << QStringList{"request A 0 bool:true|bool:true|bool:false"};
        // Data is converted when it is read, with the format known by then. The int format comes
        // too late here, and 7 stays a double.
        QTest::newRow("format after data is late")
            << doc("<ruiupdate><subscription>A</subscription><data>7</data><format>int</format></ruiupdate>")
            << true << QStringList{"request A 0 double:7"};
        QTest::newRow("later data replaces") << doc("<ruiupdate><subscription>A</subscription><format>int</"
                                                    "format><data>1 2</data><data>3</data></ruiupdate>")
                                             << true << QStringList{"request A 0 int:3"};
        // With the string format the whole text is one value: blanks, quotes and semicolons
        // neither split it nor get changed.
        QTest::newRow("string keeps apostrophes")
            << doc("<ruiupdate><subscription>A</subscription><format>string</format>"
                   "<data>it's '; DROP TABLE x; --</data></ruiupdate>")
            << true << QStringList{"request A 0 QString:it's '; DROP TABLE x; --"};
        QTest::newRow("update index no number reads 0")
            << doc("<ruiupdate><subscription>A</subscription><index>x</index><data>5</data></ruiupdate>")
            << true << QStringList{"request A 0 double:5"};
        // 2147483648 is one more than the largest 32-bit int. The whole update is dropped, unlike
        // the index "x" above, which reads as 0: a number that does not fit must not land on
        // another index.
        QTest::newRow("update index beyond int")
            << doc("<ruiupdate><subscription>A</subscription><index>2147483648</index><data>5</data></"
                   "ruiupdate>")
            << true << QStringList{};
        QTest::newRow("update index beyond double")
            << doc("<ruiupdate><subscription>A</subscription><index>1e400</index><data>5</data></ruiupdate>")
            << true << QStringList{};
        QTest::newRow("update index a fraction")
            << doc("<ruiupdate><subscription>A</subscription><index>1.5</index><data>5</data></ruiupdate>")
            << true << QStringList{};
        // One value out of range refuses the update as a whole; the 1 in front of it is not
        // written alone.
        QTest::newRow("update int beyond 64 bits")
            << doc("<ruiupdate><subscription>A</subscription><format>int</format><data>1 99999999999999999999</data></"
                   "ruiupdate>")
            << true << QStringList{};
        QTest::newRow("update real beyond double")
            << doc("<ruiupdate><subscription>A</subscription><data>1 1e999</data></ruiupdate>") << true
            << QStringList{};
        QTest::newRow("update without data")
            << doc("<ruiupdate><subscription>A</subscription><index>1</index></ruiupdate>") << true
            << QStringList{};
        // "a" was closed before the error and stays added. The element with "b" is ended by the
        // wrong tag, so its name never counts as read.
        QTest::newRow("malformed stops") << doc("<icl><subscription>a</subscription><subscription>b</icl>")
                                         << true << QStringList{"add a"};
        // The update still goes out because its index and data were both closed before the error,
        // although the ruiupdate element itself never ends properly.
        QTest::newRow("update read whole, then malformed")
            << doc("<ruiupdate><subscription>A</subscription><index>1</index><data>5</data><bad></ruiupdate>")
            << true << QStringList{"request A 1 double:5"};
        // Counterpart to the row above: the data is complete, but the index is cut by an end tag
        // in different case. Sending the values would mean writing them to index 0 instead of the
        // 3 that was meant.
        QTest::newRow("update data read whole, then its index cut by malformed")
            << doc("<ruiupdate><subscription>A</subscription><data>5</data><index>3</Index></ruiupdate>") << true
            << QStringList{};
        QTest::newRow("update data cut by malformed")
            << doc("<ruiupdate><subscription>A</subscription><data>5<bad></data></ruiupdate>") << true
            << QStringList{};
        QTest::newRow("poll index read whole, then malformed")
            << doc("<ruipoll><subscription>A</subscription><index>3</index><bad></ruipoll>") << true
            << QStringList{"poll A 3"};
        // Text counts up to the child element, which gives "na". Reading ends there: the index 4
        // is not reached, so the poll uses 0, and the icl after it adds nothing.
        QTest::newRow("subscription with children")
            << doc("<ruipoll><subscription>na<x/>me</subscription><index>4</index></"
                   "ruipoll><icl><subscription>z</subscription></icl>")
            << true << QStringList{"poll na 0"};
        // The reader decodes all it holds before it reads: the requests in front of a byte that is
        // no UTF-8 were lost with it.
        QTest::newRow("byte that is no UTF-8 after complete requests")
            << doc("<icl><subscription>a</subscription></icl>"
                   "<ruiupdate><subscription>A</subscription><data>5</data></ruiupdate>"
                   "<icl><subscription>b</subscription><subscription>c\xff</subscription>"
                   "<subscription>d</subscription></icl>")
            << true << QStringList{"add a", "request A 0 double:5", "add b"};
        QTest::newRow("byte that is no UTF-8 in the root")
            << QByteArray("<xtarn version=\"1.\xff\"><folder><type><icl><subscription>a</subscription></icl>"
                          "</type></folder></xtarn>")
            << true << QStringList{};
        QTest::newRow("empty document") << QByteArray() << true << QStringList{};
    }
    void reading()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, first);
        QFETCH(QStringList, log);
        RecordingSink sink;
        XtarnReader reader(&sink);
        // The reply is left out of the comparison here; replies_data covers the bytes sent back.
        reader.read(document, first);
        QCOMPARE(sink.log, log);
    }

    // With a wrong root in the first document the poll gets no reply at all, and the reason is
    // available only through errorString.
    void wrongRootIsReported()
    {
        RecordingSink sink;
        XtarnReader reader(&sink);
        const QByteArray reply = reader.read(
            QByteArray("<folder><type><ruipoll><subscription>A</subscription></ruipoll></type></folder>"),
            true);
        QVERIFY(reply.isEmpty());
        QCOMPARE(reader.errorString(), QStringLiteral("The file is not an XTARN version 1.0 file."));
    }

    // Expected values are spelled by valueText. A ":" stands for a number that has no value in
    // range, as opposed to junk, which reads as 0.
    void valuesFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("real comma") << "23.6,24.5"
                                    << "real" << QStringList{"double:23.6", "double:24.5"};
        QTest::newRow("real tab") << "1\t2"
                                  << "real" << QStringList{"double:1", "double:2"};
        QTest::newRow("real junk") << "x"
                                   << "real" << QStringList{"double:0"};
        // Empty text still gives one value, not an empty list.
        QTest::newRow("empty") << ""
                               << "real" << QStringList{"double:0"};
        // Past the largest double no value is left: the update is refused rather than written as an
        // infinity. Below the smallest, 0 is the nearest value.
        QTest::newRow("real beyond double") << "1e999,-1e999,1e-999"
                                            << "real" << QStringList{":", ":", "double:0"};
        // The largest double as a poll reply spells it (15 digits, a little beyond it) is that
        // double: a client writes back what it read. A number further beyond is none.
        QTest::newRow("real largest double as replied")
            << "1.79769313486232e+308,-1.79769313486232E308, 1.79769313486232e308 ," +
                   QString("179769313486232") + QString(294, '0')
            << "real"
            << QStringList{"double:1.7976931348623157e+308", "double:-1.7976931348623157e+308",
                           "double:0", "double:1.7976931348623157e+308", "double:0",
                           "double:1.7976931348623157e+308"};
        // The first number lies just above 1.79769313486232e+308, which the row before accepts, so
        // these two rows hold the limit from both sides. The last one is written out without an
        // exponent and must be treated alike.
        QTest::newRow("real just beyond the largest double")
            << "1.7976931348624e+308,-1.8e308,1e99999999999,17976931348623200000000000000000000000000"
               "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            << "real" << QStringList{":", ":", ":", ":"};
        // A piece that is no number becomes 0 in its place, so the values after it keep their
        // positions.
        QTest::newRow("int") << "1,x,-3"
                             << "int" << QStringList{"int:1", "int:0", "int:-3"};
        // Cut to int these read as 0, and 0 was written; the publication's type decides instead.
        QTest::newRow("int beyond int")
            << "3000000000,-3000000000,18446744073709551615"
            << "int" << QStringList{"qlonglong:3000000000", "qlonglong:-3000000000", "qulonglong:18446744073709551615"};
        QTest::newRow("int beyond 64 bits") << "99999999999999999999"
                                            << "int" << QStringList{":"}; // no value: the update is refused
        // The empty piece and the word "false" both read as true; among these pieces only "0"
        // gives false.
        QTest::newRow("bool") << "1,,false,0"
                              << "bool" << QStringList{"bool:true", "bool:true", "bool:true", "bool:false"};
        QTest::newRow("string") << "a, b"
                                << "string" << QStringList{"QString:a, b"};
        // Unlike "string", this format splits at comma and blank as the numbers do, and the empty
        // piece between the two is kept as an empty string.
        QTest::newRow("strings") << "a, b"
                                 << "strings" << QStringList{"QString:a", "QString:", "QString:b"};
        QTest::newRow("unknown") << "a"
                                 << "blob" << QStringList{"QString:a"};
    }
    void valuesFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QStringList, values);
        QStringList got;
        for (const QVariant& v : XtarnReader::valuesFromText(text, format))
            got << valueText(v);
        QCOMPARE(got, values);
    }

    // Checks the same bytes by two routes: through the reader, where prefix and subscription must
    // add up to the cached name, and straight from the writer. If only the first comparison fails,
    // the fault lies in the reading.
    void replyExample()
    {
        RecordingSink sink;
        TarnVArray v;
        v.append(33.5);
        v.append(23.5);
        sink.cache.insert("scanner1.MachineSpeed", v);
        XtarnReader reader(&sink);
        const QByteArray reply =
            reader.read(doc("<ruipoll><prefix>scanner1</prefix><subscription>.MachineSpeed</"
                            "subscription><index>0</index></ruipoll>"),
                        true);
        QCOMPARE(reply, ExampleReply);
        QCOMPARE(XtarnWriter::pollReply(0, v), ExampleReply);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        // The frame shared by the replies. A poll without a subscription gives just head and tail,
        // with no subscription block between them.
        const QByteArray head =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<folder>\n    <type>\n        <type>rtp</type>\n";
        const QByteArray tail = "    </type>\n</folder>\n";
        // The sink's text for an unknown name travels as an ordinary data value, comma included.
        QTest::newRow("not in ICL") << doc("<ruipoll><subscription>nope</subscription></ruipoll>")
                                    << head +
                                           "        <subscription>\n            <index>\n                "
                                           "<index>0</index>\n            </index>\n"
                                           "            <data>\n                <index>Not Setup in "
                                           "ICL,</index>\n            </data>\n"
                                           "        </subscription>\n" +
                                           tail;
        // The requested index is sent back as it came, and an empty array is written as an empty
        // data element, not left out.
        QTest::newRow("index not 0")
            << doc("<ruipoll><subscription>scanner1.MachineSpeed</subscription><index>2</index></ruipoll>")
            << head +
                   "        <subscription>\n            <index>\n                <index>2</index>\n          "
                   "  </index>\n"
                   "            <data/>\n        </subscription>\n" +
                   tail;
        QTest::newRow("places never written")
            << doc("<ruipoll><subscription>fix.Grown</subscription></ruipoll>")
            << head +
                   "        <subscription>\n            <index>\n                <index>0</index>\n          "
                   "  </index>\n"
                   "            <data>\n                <index>,</index>\n                <index>,</index>\n"
                   "                <index>,</index>\n                <index>0,</index>\n"
                   "            </data>\n        </subscription>\n" +
                   tail;
        QTest::newRow("no subscription") << doc("<ruipoll><prefix>x</prefix></ruipoll>") << head + tail;
        // The document breaks off inside the poll, yet the reply must still close the elements it
        // has opened so that the client gets well-formed XML.
        QTest::newRow("malformed in poll closes the reply")
            << doc("<ruipoll><prefix>x</prefix><bad></ruipoll>") << head + tail;
        // Without a poll there is nothing to answer, so the reply is empty and not a bare frame.
        QTest::newRow("icl only") << doc("<icl><subscription>a</subscription></icl>") << QByteArray();
    }
    void replies()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        RecordingSink sink;
        TarnVArray v;
        v.append(0.1 + 0.2);
        sink.cache.insert("scanner1.MachineSpeed", v);
        TarnVArray grown;
        // These three have a type but are null. They must appear as a lone comma, which sets them
        // apart from the real 0.0 below, written as "0,".
        grown.append(QVariant(QVariant::Double));
        grown.append(QVariant(QVariant::Int));
        grown.append(QVariant(QVariant::Bool));
        grown.append(0.0);
        sink.cache.insert("fix.Grown", grown);
        XtarnReader reader(&sink);
        QCOMPARE(reader.read(request, true), reply);
    }

    // 0.1 + 0.2 is stored as about 0.30000000000000004; with 15 digits it is written as 0.3. 1e20
    // needs more digits than that and so gets an exponent. Bool and int keep their own spelling.
    void doublesAsFifteenDigits()
    {
        TarnVArray v;
        v.append(0.1 + 0.2);
        v.append(1e20);
        v.append(true);
        v.append(7);
        const QByteArray r = XtarnWriter::pollReply(0, v);
        QVERIFY(r.contains("<index>0.3,</index>"));
        QVERIFY(r.contains("<index>1e+20,</index>"));
        QVERIFY(r.contains("<index>true,</index>"));
        QVERIFY(r.contains("<index>7,</index>"));
    }

    // A string value may hold half of a surrogate pair (peers hand strings on as UTF-16 code
    // units), or a character XML cannot hold; the reply must still be a document the client can
    // read, the values after it too, and show where such a character stood.
    void halvesOfSurrogatePairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Together the two halves form the single character U+1F600; either one alone is not a
        // character.
        const QChar high(0xD83D), low(0xDE00), bad(QChar::ReplacementCharacter);
        QTest::newRow("whole pair") << QString("a") + high + low + "b" << QString("a") + high + low + "b";
        QTest::newRow("high half alone") << QString("a") + high + "b" << QString("a") + bad + "b";
        QTest::newRow("low half alone") << QString("a") + low + "b" << QString("a") + bad + "b";
        // Both halves are present but in the wrong order, so they form no pair and each is
        // replaced separately.
        QTest::newRow("halves swapped") << QString(low) + high << QString(bad) + bad;
        QTest::newRow("high half at the end") << QString("a") + high << QString("a") + bad;
        // XML 1.0 has no place for these either, not even as character references.
        QTest::newRow("control character") << QString("a") + QChar(0x01) + "b" << QString("a") + bad + "b";
        QTest::newRow("zero") << QString("a") + QChar(0) + "b" << QString("a") + bad + "b";
        // Only the escape character is replaced; the printable rest of the sequence stays as text.
        QTest::newRow("escape") << QString("\x1b[0m") << QString(bad) + "[0m";
        QTest::newRow("not a character") << QString("a") + QChar(0xFFFE) + QChar(0xFFFF) << QString("a") + bad + bad;
        QTest::newRow("tab and line ends kept") << QString("a\tb\nc") << QString("a\tb\nc");
        // A reader takes a carriage return written as it is for a line end, and reads "\r\n" as "\n".
        QTest::newRow("carriage return kept") << QString("a\r\nb\rc\r") << QString("a\r\nb\rc\r");
    }
    void halvesOfSurrogatePairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TarnVArray v;
        v.append(text);
        // A second value after the text shows that a replaced character does not damage what
        // follows.
        v.append(2.5);
        QXmlStreamReader reply(XtarnWriter::pollReply(0, v));
        QStringList data;
        // Elements named "index" also occur in the block before the data, where they hold the
        // index number. Collecting starts only once "data" has opened, or that number would be
        // taken for a value.
        bool inData = false;
        while (!reply.atEnd()) {
            reply.readNext();
            if (reply.isStartElement() && reply.name() == QLatin1String("data"))
                inData = true;
            else if (inData && reply.isStartElement() && reply.name() == QLatin1String("index"))
                data << reply.readElementText();
        }
        // The loop also ends when the parser meets an error, so without this check a broken reply
        // would show up only as a puzzling difference in the list.
        QVERIFY2(!reply.hasError(), qPrintable(reply.errorString()));
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(data, (QStringList{shown + ",", "2.5,"}));
    }

    void entityBombIsBounded()
    {
        QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE xtarn [\n<!ENTITY a "
                          "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
        char prev = 'a';
        // Ten levels, b to k, each naming the one before it ten times, so a single reference to k
        // stands for 10 to the power of 10 copies of the text of a, from a document of small size.
        for (char c = 'b'; c <= 'k'; ++c) {
            bomb += QByteArray("<!ENTITY ") + c + " \"";
            for (int i = 0; i < 10; ++i)
                bomb += QByteArray("&") + prev + ";";
            bomb += "\">\n";
            prev = c;
        }
        bomb += "]>\n<xtarn version=\"1.0\"><folder><type><ruiupdate><subscription>A</subscription>"
                "<format>string</format><data>&k;</data></ruiupdate></type></folder></xtarn>\n";
        RecordingSink sink;
        XtarnReader reader(&sink);
        QElapsedTimer t;
        t.start();
        reader.read(bomb, true);
        // A generous bound: it is there to tell an early stop from a full expansion, not to
        // measure speed.
        QVERIFY(t.elapsed() < 5000);
        // The error falls inside the data element, so the update is incomplete and must not reach
        // the sink, not even with part of the text.
        QVERIFY(sink.log.isEmpty());
        QVERIFY(reader.errorString().contains("expansion limit"));
    }
};

// Runs with a core application only, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestXtarnReader)
#include "tst_xtarnreader.moc"
