// End to end: the real "tarn" daemon runs the test publisher, the telnet and XML daemons and
// the static SQL publisher on a mounted file; a telnet session and an XML client talk to it
// over real sockets.

#include "testsupport.h"
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// An unset TARN_BUILD_DIR reads as an empty string, which leaves the absolute path "/tarn".
QString program()
{
    return qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn";
}
// For "xmldaemon" this gives <TARN_PLUGIN_DIR>/tarnxmldaemon.so; the callers append the arguments
// of the entry, each in angle brackets.
QString pluginFile(const QString& name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + "/tarn" + name + ".so";
}
using tarl::test::freePort;

// Reads until the text has arrived; returns everything up to its end and keeps the rest.
class Peer {
public:
    // The daemon listens once it has loaded the plug-in: until then each attempt is refused at
    // once. The bound is time, not a count of attempts, which a loaded machine can outlast.
    bool connect(quint16 port, int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            // An attempt that ran into the one-second limit may still be connecting, and
            // connectToHost does nothing but warn on a socket in that state; abort() puts it back
            // to unconnected first.
            socket.abort();
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(1000))
                return true;
            // A refused attempt returns at once, so without this pause the loop would spin until
            // the daemon listens.
            QTest::qWait(100);
        }
        return false;
    }
    // Text left over from an earlier call is searched first, so an answer already received is
    // returned without waiting. With "a\r\n$ b" in the buffer and "\r\n$ " as the end, the call
    // returns "a\r\n$ " and keeps "b". An empty result means that the time ran out or the
    // connection ended before the text came.
    QByteArray until(const QByteArray& end, int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!buffer.contains(end) && t.elapsed() < timeoutMs &&
               socket.state() == QAbstractSocket::ConnectedState) {
            // Short waits of 50 ms let the loop look at the clock and the connection state again
            // while nothing arrives.
            if (socket.waitForReadyRead(50))
                buffer += socket.readAll();
        }
        // Bytes that came together with the end of the connection are still in the socket when the
        // loop stops on its state; they are taken here before the last search.
        buffer += socket.readAll();
        const int at = buffer.indexOf(end);
        if (at < 0)
            return QByteArray();
        const QByteArray out = buffer.left(at + end.size());
        buffer.remove(0, at + end.size());
        return out;
    }
    // The answer is whatever reaches the given end first, counted from the start of the buffer. An
    // earlier answer that nobody read would be returned in place of this one, so each request that
    // is answered needs its answer taken before the next ask.
    QByteArray ask(const QByteArray& request, const QByteArray& end)
    {
        socket.write(request);
        socket.flush();
        return until(end);
    }
    // Asks again until the answer is the one expected or the time is up.
    QByteArray askUntil(const QByteArray& request, const QByteArray& end, const QByteArray& expected,
                        int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        QByteArray r = ask(request, end);
        // An ask that timed out returns an empty text, which differs from the expected one and
        // leads to another try. The clock is looked at only between tries, so the call can outlast
        // timeoutMs by one ask. Returning the last answer lets QCOMPARE show what came instead.
        while (r != expected && t.elapsed() < timeoutMs) {
            QTest::qWait(50);
            r = ask(request, end);
        }
        return r;
    }
    QTcpSocket socket;
    // Bytes received behind the last text returned; they carry over to the next call of until.
    QByteArray buffer;
};

// Wraps a body as one request. The last line, a single ".", is what ends it for the daemon, and
// chopped(2) on the result takes off just that line. The body is inserted as it stands, so markup
// and references in it reach the parser.
QByteArray xml(const QByteArray& body)
{
    return "<?xml version=\"1.0\"?>\n<xtarn version=\"1.0\">\n<folder><type>\n" + body +
           "\n</type></folder>\n</xtarn>\n.\n";
}

// The reply to a poll from index 0 that answers one value. It is compared byte for byte, so
// indent, line ends and the "," behind the value have to match the writer's. The value is inserted
// unescaped: one holding "<" or "&" would have to be passed in its escaped form.
QByteArray rtp(const QByteArray& data)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<folder>\n    <type>\n        <type>rtp</type>\n"
           "        <subscription>\n            <index>\n                <index>0</index>\n            "
           "</index>\n"
           "            <data>\n                <index>" +
           data + ",</index>\n            </data>\n        </subscription>\n    </type>\n</folder>\n";
}

// The reply to a poll from index 0 of a publication holding these values.
QByteArray rtpValues(const QList<QByteArray>& values)
{
    QByteArray r = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<folder>\n    <type>\n        <type>rtp</type>\n"
                   "        <subscription>\n            <index>\n                <index>0</index>\n            "
                   "</index>\n            <data>\n";
    // One element per value, in the order of the publication. The list must not be empty: a reply
    // without values holds "<data/>" instead of an opening and a closing tag.
    for (const QByteArray& v : values)
        r += "                <index>" + v + ",</index>\n";
    return r + "            </data>\n        </subscription>\n    </type>\n</folder>\n";
}

// Writes the plug-in list and settings of a run: the XML daemon and the static SQL publisher on
// a mounted file.
void writeXmlAndStaticSqlConfig(const QString& dir, quint16 xmlPort, const QString& file)
{
    // The settings reach the file at the latest when this object is destroyed at the end of the
    // function, so a daemon started after the call reads them whole. A second call on the same
    // directory writes the same keys again and thereby only replaces the port.
    QSettings s(dir + "/PlugPath", QSettings::IniFormat);
    s.beginWriteArray("DaemonPlugins");
    // The first argument of the SQL entry, "mill", becomes the front part of its names: the row
    // ".Grid" is published as "mill.Grid".
    const QStringList entries{pluginFile("xmldaemon") + "<" + QString::number(xmlPort) + ">",
                              pluginFile("staticsql") + "<mill><" + file + ">"};
    for (int i = 0; i < entries.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("plugin", entries.at(i));
    }
    s.endArray();
}

} // namespace

// Every test works in a temporary directory with its own settings, database file and free ports
// and starts its own daemon process, so the tests share no state and do not depend on their order.
class TestServicesDaemon : public QObject {
    Q_OBJECT
private slots:
    void sessionOverRealSockets()
    {
        QTemporaryDir dir;
        const quint16 telnetPort = freePort();
        const quint16 xmlPort = freePort();
        const QString millDb = dir.filePath("mill.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
            db.setDatabaseName(millDb);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                "CREATE TABLE TarnPublications ( name TEXT, alias TEXT, desc TEXT, type TEXT, data TEXT, "
                "datetime TEXT, cols TEXT, rows TEXT, global INTEGER, config INTEGER )"));
            QVERIFY(q.exec(
                "INSERT INTO TarnPublications VALUES ('.Note', '', 'operator note', 'QString', 'none', '', "
                "'1', '1', 1, 1)"));
            db.close();
        }
        // The handle and the query of the block above are gone by now; Qt warns that a connection
        // is still in use when it is removed while one of them lives.
        QSqlDatabase::removeDatabase("setup");
        {
            // Both settings objects live in this block only, so that their files are written
            // before the daemon is started.
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.beginWriteArray("DaemonPlugins");
            const QStringList entries{pluginFile("testpublisher") + "<pub><" + dir.filePath("pub.db") + ">",
                                      pluginFile("telnetd") + "<tel>",
                                      pluginFile("xmldaemon") + "<" + QString::number(xmlPort) + ">",
                                      pluginFile("staticsql") + "<mill><" + millDb + ">"};
            for (int i = 0; i < entries.size(); ++i) {
                s.setArrayIndex(i);
                s.setValue("plugin", entries.at(i));
            }
            s.endArray();
            QSettings t(dir.filePath("TarnPlugins"), QSettings::IniFormat);
            t.setValue("telnetd/port", QString::number(telnetPort));
            t.setValue("testpublisher/pub/interval", 600000);
        }
        // A failed check returns from the method at once; the destructor of QProcess then kills
        // the daemon, so that none is left running.
        QProcess p;
        // Qt's warnings go to standard error; merged, they are in the output searched at the end.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir.path());
        p.start(program(), {"-d", "-c", dir.path()});
        // This tells only that the process exists. That its plug-ins listen is awaited by
        // Peer::connect.
        QVERIFY(p.waitForStarted(5000));

        Peer telnet;
        QVERIFY(telnet.connect(telnetPort));
        // The greeting has to be taken here: it ends with "\r\n$ " itself and would otherwise be
        // returned as the answer to the first command.
        QCOMPARE(telnet.until("$ "), QByteArray("\n\n\n\r\n$ "));
        QCOMPARE(telnet.askUntil("rd pub.Setting\r\n", "\r\n$ ", "pub.Setting 1.5\r\n\r\n$ "),
                 QByteArray("pub.Setting 1.5\r\n\r\n$ "));
        // The static SQL publisher is loaded last; its rows appear a moment later.
        const QByteArray note("mill.Note  [1][1] operator note\r\n\r\n$ ");
        QCOMPARE(telnet.askUntil("ls mill.*\r\n", "\r\n$ ", note), note);
        // A write is answered with the prompt alone, which does not say that the value can be read
        // already; the read behind it therefore asks until it shows.
        QCOMPARE(telnet.ask("wr pub.Setting 2.25\r\n", "\r\n$ "), QByteArray("\r\n$ "));
        QCOMPARE(telnet.askUntil("rd pub.Setting\r\n", "\r\n$ ", "pub.Setting 2.25\r\n\r\n$ "),
                 QByteArray("pub.Setting 2.25\r\n\r\n$ "));
        // Both commands go out in one write, and the expected answer has a single prompt at its
        // end. A prompt between them would end the answer early and fail the comparison.
        QCOMPARE(telnet.ask("pb tel.X,double,3\r\nls tel.*\r\n", "\r\n$ "),
                 QByteArray("tel.X  [1][3] Publish From Telnet\r\n\r\n$ "));
        // A 100 KB line is refused; the session goes on with the next line. The prompts in
        // between depend on how the line arrives, so the next answer is awaited as such.
        QVERIFY(telnet.ask(QByteArray(100 * 1024, 'x') + "\r\n", " refused\r\n").startsWith("line longer than "));
        QCOMPARE(telnet.askUntil("rd pub.Setting\r\n", "\r\n$ ", "pub.Setting 2.25\r\n\r\n$ "),
                 QByteArray("pub.Setting 2.25\r\n\r\n$ "));

        // A client that goes in the middle of a name, with neither its elements closed nor the "."
        // line sent; the next client has to be served all the same.
        Peer half;
        QVERIFY(half.connect(xmlPort));
        half.socket.write("<xtarn version=\"1.0\"><folder><type><icl><subscription>mi");
        half.socket.flush();
        half.socket.disconnectFromHost();

        Peer client;
        QVERIFY(client.connect(xmlPort));
        // A prefix counts for the names behind it: "pub.Setting" is listed as written, ".Note" as
        // "mill.Note". The names must be listed before they are polled, and a listing gets no
        // reply, so nothing is read here.
        client.socket.write(xml("<icl><subscription>pub.Setting</subscription><prefix>mill</prefix>"
                                "<subscription>.Note</subscription></icl>"));
        const QByteArray pollSetting =
            xml("<ruipoll><subscription>pub.Setting</subscription><index>0</index></ruipoll>");
        QCOMPARE(client.askUntil(pollSetting, "</folder>\n", rtp("2.25")), rtp("2.25"));
        // The quote would end a literal if the text were pasted into an SQL statement. It has to
        // come back unchanged through XML, through telnet and, after the daemon has ended, from
        // the file, with the table still there.
        const QString nasty = "it's '; DROP TABLE TarnPublications; --";
        client.socket.write(
            xml("<ruiupdate><prefix>mill</prefix><subscription>.Note</subscription>"
                "<format>string</format><data>it's '; DROP TABLE TarnPublications; --</data></ruiupdate>"));
        const QByteArray pollNote =
            xml("<ruipoll><prefix>mill</prefix><subscription>.Note</subscription></ruipoll>");
        QCOMPARE(client.askUntil(pollNote, "</folder>\n", rtp(nasty.toUtf8())), rtp(nasty.toUtf8()));
        QCOMPARE(telnet.askUntil("rd mill.Note\r\n", "\r\n$ ", "mill.Note " + nasty.toUtf8() + "\r\n\r\n$ "),
                 "mill.Note " + nasty.toUtf8() + "\r\n\r\n$ ");

        // Faults from outside: the daemon stays up and its memory stays bounded.
        for (int i = 0; i < 50; ++i)
            telnet.socket.write(QByteArray(100 * 1024, 'y') + "\n");
        {
            Peer flood;
            QVERIFY(flood.connect(xmlPort));
            // More distinct names in one document than the daemon's cache keeps; the poll of
            // pub.Setting further down relies on its name having been pushed out.
            QByteArray names;
            for (int i = 0; i < 20000; ++i)
                names += "<subscription>flood." + QByteArray::number(i) + "</subscription>";
            flood.socket.write(xml("<icl>" + names + "</icl>"));
            // Nested entities: "a" holds 16 characters and each of the ten from "b" to "k" refers
            // ten times to the one before it. "b" stands for 160 characters, "c" for 1600, and "k"
            // for 16 * 10^10, from a document of less than a kilobyte.
            QByteArray bomb =
                "<?xml version=\"1.0\"?>\n<!DOCTYPE xtarn [\n<!ENTITY a \"aaaaaaaaaaaaaaaa\">\n";
            char prev = 'a';
            for (char c = 'b'; c <= 'k'; ++c) {
                bomb += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + prev + ";" + QByteArray("&") +
                        prev + ";" + QByteArray("&") + prev + ";" + QByteArray("&") + prev + ";" +
                        QByteArray("&") + prev + ";" + QByteArray("&") + prev + ";" + QByteArray("&") + prev +
                        ";" + QByteArray("&") + prev + ";" + QByteArray("&") + prev + ";" + QByteArray("&") +
                        prev + ";\">\n";
                prev = c;
            }
            // The reference in the name is what calls for the expansion; declared alone, the
            // entities would cost next to nothing.
            flood.socket.write(bomb + "]>\n<xtarn><folder><type><icl><subscription>&k;</subscription></icl>"
                                      "</type></folder></xtarn>\n.\n");
            // An index that is no number and an element never closed. The reply is begun and its
            // open elements are closed, so the client still gets a whole document.
            flood.socket.write(
                xml("<ruipoll><subscription>flood.1</subscription><index>huge</index><x></ruipoll>"));
            // The two documents in front hold no poll, so the reply read here is that of the
            // broken one. It also shows that the connection got past the listing and the entities.
            QVERIFY(!flood.until("</folder>\n").isEmpty());
            Peer endless;
            QVERIFY(endless.connect(xmlPort));
            // Up to 40 * 64 KiB = 2.5 MiB without a "." line. The loop stops early once the daemon
            // has closed the connection.
            for (int i = 0; i < 40 && endless.socket.state() == QAbstractSocket::ConnectedState; ++i) {
                endless.socket.write(QByteArray(64 * 1024, 'z'));
                endless.socket.waitForBytesWritten(1000);
            }
            // waitForDisconnected returns false on a socket that is already unconnected, which it
            // is when the end was seen inside the loop; hence the second condition.
            QVERIFY(endless.socket.waitForDisconnected(10000) ||
                    endless.socket.state() == QAbstractSocket::UnconnectedState);
        }
        // Only the last four characters are compared, because the refusals of the fifty long lines
        // stand in front. The prompt found may belong to one of those lines: what counts is that
        // the session still gives one.
        QCOMPARE(telnet.ask("rd mill.Note\r\n", "\r\n$ ").right(4), QByteArray("\r\n$ "));
        // The flood took the places of the names asked for least recently: the client is told
        // so, lists its name again and is served.
        QVERIFY(client.ask(pollSetting, "</folder>\n").contains("Not Setup in ICL"));
        client.socket.write(xml("<icl><subscription>pub.Setting</subscription></icl>"));
        QCOMPARE(client.askUntil(pollSetting, "</folder>\n", rtp("2.25")), rtp("2.25"));
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QByteArray text = status.readAll();
        const int at = text.indexOf("VmRSS:");
        QVERIFY(at >= 0);
        // From "VmRSS:\t   12345 kB" the six characters of the label are skipped and the rest of
        // the line is trimmed to "12345 kB"; its first word is the number.
        const qint64 rssKb =
            text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').value(0).toLongLong();
        qInfo() << "daemon resident memory after the faults:" << rssKb << "kB";
        // A number that could not be read comes out as 0 and fails the first condition. The bound
        // is 512 MiB, far below what the expanded entity would take.
        QVERIFY2(rssKb > 0 && rssKb < 512 * 1024, qPrintable(QString::number(rssKb)));

        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        const QByteArray out = p.readAll();
        // A process ended by the signal itself would report CrashExit; NormalExit means that the
        // daemon took SIGTERM and returned on its own.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Qt writes this text when a QThread object is deleted before its thread has finished, so
        // it would show a wrong order at the unload.
        QVERIFY2(!out.contains("Destroyed while thread is still running"), out.constData());

        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
            db.setDatabaseName(millDb);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT name, data FROM TarnPublications"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral(".Note"));
            QCOMPARE(q.value(1).toString(), nasty);
            // Exactly one row: the update changed the row mounted and added none.
            QVERIFY(!q.next());
            db.close();
        }
        QSqlDatabase::removeDatabase("check");
    }
    // XML changes of mounted rows, a refused NaN among them and a document cut short by its
    // client, are kept in the file; the program started again on the same settings mounts the
    // file and its XML clients read the changes back.
    void changesOfMountedRowsOutliveARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("grid.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup-restart");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                "CREATE TABLE TarnPublications ( name TEXT, alias TEXT, desc TEXT, type TEXT, data TEXT, "
                "datetime TEXT, cols TEXT, rows TEXT, global INTEGER, config INTEGER )"));
            // Three columns and two rows, filled from the data '0': the first poll reads six
            // zeros.
            QVERIFY(q.exec("INSERT INTO TarnPublications VALUES ('.Grid', '', 'grid', 'double', '0', '', "
                           "'3', '2', 1, 1)"));
            QVERIFY(q.exec("INSERT INTO TarnPublications VALUES ('.Limit', '', 'limit', 'double', '5', '', "
                           "'1', '1', 1, 1)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("setup-restart");
        const QByteArray list = xml("<icl><prefix>mill</prefix><subscription>.Grid</subscription>"
                                    "<subscription>.Limit</subscription></icl>");
        const QByteArray pollGrid = xml("<ruipoll><subscription>mill.Grid</subscription></ruipoll>");
        const QByteArray pollLimit = xml("<ruipoll><subscription>mill.Limit</subscription></ruipoll>");
        // Elements are counted row by row. Index 4 with three columns is 4 = 1 * 3 + 1, the second
        // column of the second row, so 7.5 and 8.5 fill the last two places.
        const QByteArray changedGrid = rtpValues({"0", "0", "0", "0", "7.5", "8.5"});

        // The first run makes the changes; the second makes none and has to read them from the
        // file.
        for (int run = 0; run < 2; ++run) {
            const quint16 xmlPort = freePort();
            writeXmlAndStaticSqlConfig(dir.path(), xmlPort, file);
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setWorkingDirectory(dir.path());
            p.start(program(), {"-d", "-c", dir.path()});
            QVERIFY(p.waitForStarted(5000));
            {
                Peer client;
                QVERIFY(client.connect(xmlPort));
                // Sent in both runs, since the names listed are known only to the process that was
                // told them.
                client.socket.write(list);
                if (run == 0) {
                    QCOMPARE(client.askUntil(pollGrid, "</folder>\n", rtpValues({"0", "0", "0", "0", "0", "0"})),
                             rtpValues({"0", "0", "0", "0", "0", "0"}));
                    QCOMPARE(client.askUntil(pollLimit, "</folder>\n", rtp("5")), rtp("5"));
                    client.socket.write(xml("<ruiupdate><subscription>mill.Grid</subscription><index>4</index>"
                                            "<data>7.5,8.5</data></ruiupdate>"));
                    // Requests of one connection are made in order, so this one is decided before
                    // the 6.25 behind it.
                    client.socket.write(xml("<ruiupdate><subscription>mill.Limit</subscription>"
                                            "<data>nan</data></ruiupdate>"));
                    client.socket.write(xml("<ruiupdate><subscription>mill.Limit</subscription>"
                                            "<data>6.25</data></ruiupdate>"));
                    QCOMPARE(client.askUntil(pollGrid, "</folder>\n", changedGrid), changedGrid);
                    QCOMPARE(client.askUntil(pollLimit, "</folder>\n", rtp("6.25")), rtp("6.25"));
                    // A change without its "." line is no request; its client goes.
                    Peer cut;
                    QVERIFY(cut.connect(xmlPort));
                    cut.socket.write(xml("<ruiupdate><subscription>mill.Limit</subscription>"
                                         "<data>99</data></ruiupdate>")
                                         .chopped(2));
                    cut.socket.flush();
                    cut.socket.disconnectFromHost();
                    // Waiting for the end makes sure that the unfinished change has left this
                    // process before the polls below are sent.
                    QVERIFY(cut.socket.state() == QAbstractSocket::UnconnectedState ||
                            cut.socket.waitForDisconnected(10000));
                }
                // Every request of this client is answered in order: the last poll follows the cut
                // client's end.
                QCOMPARE(client.askUntil(pollGrid, "</folder>\n", changedGrid), changedGrid);
                QCOMPARE(client.askUntil(pollLimit, "</folder>\n", rtp("6.25")), rtp("6.25"));
            }
            ::kill(pid_t(p.processId()), SIGTERM);
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);

            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check-restart");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            {
                QSqlQuery q(db);
                QVERIFY(q.exec("SELECT data FROM TarnPublications WHERE name = '.Limit'"));
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toDouble(), 6.25);
                // The array is kept in a table named after the row without its dot: one line per
                // array row, counted from 1, with a column for each array column.
                QVERIFY(q.exec("SELECT row, c1, c2, c3 FROM Grid ORDER BY row"));
                QList<QStringList> rows;
                while (q.next())
                    rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toString()};
                QCOMPARE(rows, (QList<QStringList>{{"1", "0", "0", "0"}, {"2", "0", "7.5", "8.5"}}));
            }
            db.close();
            // This handle lives in the same scope as the removal, so it is emptied by hand; the
            // query is already gone with its block.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("check-restart");
        }
    }
    // A client changes the count a mounted array takes its columns from, and elements of the
    // array: the program started again publishes the array in the new shape, each stored row in
    // its place and the new column at the row's fill value; a write past the old shape is refused
    // until then.
    void countChangedByAClientShapesTheArrayAtTheRestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("zones.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup-zones");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                "CREATE TABLE TarnPublications ( name TEXT, alias TEXT, desc TEXT, type TEXT, data TEXT, "
                "datetime TEXT, cols TEXT, rows TEXT, global INTEGER, config INTEGER )"));
            QVERIFY(q.exec("INSERT INTO TarnPublications VALUES ('.NbrZones', '', 'zones', 'int', '2', '', "
                           "'1', '1', 1, 1)"));
            // The column count names another row instead of a number. With .NbrZones at 2 and two
            // rows the array starts as four elements of 0.5.
            QVERIFY(q.exec("INSERT INTO TarnPublications VALUES ('.Profile', '', 'profile', 'double', '0.5', '', "
                           "'.NbrZones', '2', 1, 1)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("setup-zones");
        const QByteArray list = xml("<icl><prefix>mill</prefix><subscription>.NbrZones</subscription>"
                                    "<subscription>.Profile</subscription></icl>");
        const QByteArray pollProfile = xml("<ruipoll><subscription>mill.Profile</subscription></ruipoll>");
        const QByteArray pollZones = xml("<ruipoll><subscription>mill.NbrZones</subscription></ruipoll>");
        // The same stored rows in two shapes: (1, 2) and (3, 4) with two columns, then (1, 2, 0.5)
        // and (3, 4, 0.5) with three. Had the values been kept as one flat list, the second run
        // would read 1, 2, 3, 4, 0.5, 0.5.
        const QList<QList<QByteArray>> shapes{{"1", "2", "3", "4"}, {"1", "2", "0.5", "3", "4", "0.5"}};
        for (int run = 0; run < 2; ++run) {
            const quint16 xmlPort = freePort();
            writeXmlAndStaticSqlConfig(dir.path(), xmlPort, file);
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setWorkingDirectory(dir.path());
            p.start(program(), {"-d", "-c", dir.path()});
            QVERIFY(p.waitForStarted(5000));
            {
                Peer client;
                QVERIFY(client.connect(xmlPort));
                client.socket.write(list);
                if (run == 0) {
                    QCOMPARE(client.askUntil(pollProfile, "</folder>\n", rtpValues({"0.5", "0.5", "0.5", "0.5"})),
                             rtpValues({"0.5", "0.5", "0.5", "0.5"}));
                    client.socket.write(xml("<ruiupdate><subscription>mill.Profile</subscription>"
                                            "<data>1,2,3,4</data></ruiupdate>"));
                    client.socket.write(xml("<ruiupdate><subscription>mill.NbrZones</subscription>"
                                            "<format>int</format><data>3</data></ruiupdate>"));
                    // The count itself changes at once, while the array keeps its four elements
                    // until the restart.
                    QCOMPARE(client.askUntil(pollZones, "</folder>\n", rtp("3")), rtp("3"));
                    // Past the shape published now: refused, the array stays as it is.
                    client.socket.write(xml("<ruiupdate><subscription>mill.Profile</subscription>"
                                            "<index>4</index><data>9,9</data></ruiupdate>"));
                }
                // The second run also shows that the refused 9,9 was not kept for later: places 4
                // and 5 exist in the new shape and have to read 4 and 0.5.
                QCOMPARE(client.askUntil(pollProfile, "</folder>\n", rtpValues(shapes.at(run))),
                         rtpValues(shapes.at(run)));
                // In the second run nobody has written the count, so the 3 comes from the file.
                QCOMPARE(client.askUntil(pollZones, "</folder>\n", rtp("3")), rtp("3"));
            }
            ::kill(pid_t(p.processId()), SIGTERM);
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        }
    }
};

// Sockets, timers and processes need an application object but no display, so a core application
// is enough. The moc file is included below because the class with Q_OBJECT is declared in this
// source file.
QTEST_GUILESS_MAIN(TestServicesDaemon)
#include "tst_servicesdaemon.moc"
