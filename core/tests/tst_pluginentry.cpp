/*
 * Checks how a plug-in entry string of the form path, instance group, database group is split,
 * judged, masked for display and refused. Parsing, validation and loading are tested as separate
 * steps: ParsePluginEntry yields names even for malformed text, PluginEntryProblem judges the
 * parsed result, and LoadPluginEntry must return null with a warning when there is a problem. The
 * tests are data-driven, so each _data slot fills a table and the slot of the same name runs once
 * per row. Nothing is shared between rows, and no row loads a real plug-in; loading is exercised
 * just for entries that must be refused.
 */
#include "pluginentry.h"
#include "pluginloader.h"

#include <QtTest>

using namespace tarl;

// Qt Test finds the private slots through the meta-object and pairs a slot with its table by name:
// parse() gets its rows from parse_data(). Renaming one of a pair without the other breaks that
// link.
class TestPluginEntry : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        // Column names and types must match the QFETCH calls in parse(), and each row must stream
        // its values in this column order.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("database");
        // With no groups the instance becomes the literal text "null", not a null QString. The
        // default database is instance, dot, plug-in name without directory, suffix and leading
        // "tarn", then ".db": tarnmultipeer.so gives null.multipeer.db.
        QTest::newRow("bare path") << "/p/tarnmultipeer.so"
                                   << "/p/tarnmultipeer.so"
                                   << "null"
                                   << "null.multipeer.db";
        QTest::newRow("instance only") << "/p/tarnmultipeer.so<peer>"
                                       << "/p/tarnmultipeer.so"
                                       << "peer"
                                       << "peer.multipeer.db";
        // An empty group is kept as an empty name and does not fall back to "null", so the default
        // database starts with a dot. entryRule() expects such an entry to be refused.
        QTest::newRow("empty instance") << "/p/tarnmultipeer.so<>"
                                        << "/p/tarnmultipeer.so"
                                        << ""
                                        << ".multipeer.db";
        QTest::newRow("instance and database") << "/p/tarnx.so<a></d/a.db>"
                                               << "/p/tarnx.so"
                                               << "a"
                                               << "/d/a.db";
        QTest::newRow("third group ignored") << "/p/tarnx.so<a><b.db><c>"
                                             << "/p/tarnx.so"
                                             << "a"
                                             << "b.db";
        // An unclosed group is dropped as if absent, so the database is the default a.x.db and not
        // b.db. The parsed names alone therefore look valid; entryRule() expects the missing
        // bracket to be reported all the same.
        QTest::newRow("last group without >") << "/p/tarnx.so<a><b.db"
                                              << "/p/tarnx.so"
                                              << "a"
                                              << "a.x.db";
        QTest::newRow("only group without >") << "/p/tarnx.so<a"
                                              << "/p/tarnx.so"
                                              << "null"
                                              << "null.x.db";
        // The instance runs from the first "<" to the first ">" after it, which leaves the inner
        // "<" in the name "<a".
        QTest::newRow("doubled brackets") << "x.dll<<a>>"
                                          << "x.dll"
                                          << "<a"
                                          << "<a.x.db";
        QTest::newRow("> before the first <") << "x.dll>y<a>"
                                              << "x.dll>y"
                                              << "a>"
                                              << "a";
        // The "tarn" prefix is matched with case, so Tarnfoo stays whole in the database name.
        QTest::newRow("capital Tarn kept") << "/p/Tarnfoo.so<i>"
                                           << "/p/Tarnfoo.so"
                                           << "i"
                                           << "i.Tarnfoo.db";
        // Only the text after the last dot counts as the suffix: tarnaccuray.ac6.so gives
        // accuray.ac6, not accuray.
        QTest::newRow("dotted plug-in name") << "/p/tarnaccuray.ac6.so"
                                             << "/p/tarnaccuray.ac6.so"
                                             << "null"
                                             << "null.accuray.ac6.db";
        // Blanks around the path stay in filePath. The database name is still i.x.db, because the
        // trailing blank goes away with the suffix "so ".
        QTest::newRow("path not trimmed") << " /p/tarnx.so <i>"
                                          << " /p/tarnx.so "
                                          << "i"
                                          << "i.x.db";
    }
    void parse()
    {
        QFETCH(QString, entry);
        QFETCH(QString, file);
        QFETCH(QString, instance);
        QFETCH(QString, database);
        const PluginEntry e = ParsePluginEntry(entry);
        QCOMPARE(e.filePath, file);
        QCOMPARE(e.instanceName, instance);
        QCOMPARE(e.databaseName, database);
    }

    void serverDatabasesAreRecognisedAndMasked_data()
    {
        // "shown" is the text expected from RedactedPluginEntry: identical to the entry for a
        // file, with the password hidden for a server.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sqlite file") << "/p/tarnx.so<a></d/a.db>" << false << "/p/tarnx.so<a></d/a.db>";
        // Six colon-separated parts, with the password fifth. With exactly six its position is
        // certain, so it alone is masked and host, user and database stay readable.
        QTest::newRow("server form") << "/p/tarnx.so<a><QPSQL:10.0.0.1:5432:tarn:s3cret:plant>" << true
                                     << "/p/tarnx.so<a><QPSQL:10.0.0.1:5432:tarn:***:plant>";
        QTest::newRow("windows-style path")
            << "/p/tarnx.so<a><C:/d/a.db>" << false << "/p/tarnx.so<a><C:/d/a.db>";
        // The address brings its own colons, making eight parts, so the fifth is no longer the
        // password. Everything after the driver name is masked instead.
        QTest::newRow("server at an IPv6 address") << "/p/tarnx.so<a><QMYSQL:::1:3306:tarn:s3cret:plant>" << true
                                                   << "/p/tarnx.so<a><QMYSQL:***>";
        // Seven parts here: masking just the fifth would hide "s3" and still show "cret".
        QTest::newRow("server, a colon in the password")
            << "/p/tarnx.so<a><QPSQL:db.plant:5432:tarn:s3:cret:plant>" << true << "/p/tarnx.so<a><QPSQL:***>";
        QTest::newRow("driver typed by hand, IPv6 address")
            << "/p/tarnx.so<a><QMARIADB:fe80::1:3306:tarn:s3cret:plant>" << true << "/p/tarnx.so<a><QMARIADB:***>";
        // Seven colon parts, yet a file, since the first part "/d/a" is no driver name. Counting
        // colons is not enough to recognise a server.
        QTest::newRow("file whose name has many colons")
            << "/p/tarnx.so<a></d/a:b:c:d:e:f:g.db>" << false << "/p/tarnx.so<a></d/a:b:c:d:e:f:g.db>";
        // As the load dialog writes it for an instance name with five colons.
        QTest::newRow("file whose path has six colon parts")
            << "/p/tarnx.so<a:b:c:d:e:f></p/a:b:c:d:e:f.tarnx.db>" << false
            << "/p/tarnx.so<a:b:c:d:e:f></p/a:b:c:d:e:f.tarnx.db>";
    }
    void serverDatabasesAreRecognisedAndMasked()
    {
        QFETCH(QString, entry);
        QFETCH(bool, server);
        QFETCH(QString, shown);
        QCOMPARE(IsServerDatabaseName(ParsePluginEntry(entry).databaseName), server);
        QCOMPARE(RedactedPluginEntry(entry), shown);
        if (server) {
            // Must come before the load call. Qt Test fails the row if the announced warning never
            // appears, which proves that the entry was refused for naming a server and not because
            // the plug-in file could not be opened.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: it names a database server"));
            QVERIFY(LoadPluginEntry(entry, nullptr) == nullptr);
        }
    }

    // The one rule of every loader for instance names: part of file and publication names,
    // so no path parts, no entry brackets, no control characters; ":" and blanks stay.
    void instanceNameRule_data()
    {
        QTest::addColumn<QString>("name");
        // An empty problem text means the name is accepted; otherwise the exact wording is
        // compared.
        QTest::addColumn<QString>("problem");
        QTest::newRow("plain") << "cd1" << "";
        QTest::newRow("peer with port") << "peer 10.0.0.1:4801" << "";
        QTest::newRow("dots inside") << "line.1" << "";
        QTest::newRow("non-ASCII letters") << QString::fromUtf8("Kalander Ä") << "";
        // This row and the next pin the limit: 255 characters pass, 256 do not.
        QTest::newRow("longest") << QString(255, 'x') << "";
        QTest::newRow("too long") << QString(256, 'x') << "the instance name is longer than 255 characters";
        QTest::newRow("empty") << "" << "the instance name is empty";
        QTest::newRow("dot") << "." << "the instance name \".\" is not allowed";
        QTest::newRow("dot dot") << ".." << "the instance name \"..\" is not allowed";
        // The slash is what gets reported here. The dot rule applies to a name that is wholly "."
        // or "..", so "line.1" above passes.
        QTest::newRow("slash") << "../../escape" << "the instance name holds \"/\"";
        QTest::newRow("backslash") << "a\\b" << "the instance name holds \"\\\"";
        QTest::newRow("angle bracket") << "a<b" << "the instance name holds \"<\"";
        QTest::newRow("newline") << "a\nb" << "the instance name holds a control character (U+000a)";
        // The NUL is appended as a QChar because a C string literal would end at it and the name
        // would arrive as plain "a".
        QTest::newRow("nul") << QString("a") + QChar(0) << "the instance name holds a control character (U+0000)";
        QTest::newRow("delete") << QString("a") + QChar(0x7f)
                                << "the instance name holds a control character (U+007f)";
    }
    void instanceNameRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        QCOMPARE(InstanceNameProblem(name), problem);
    }

    void entryRule_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("problem");
        QTest::newRow("bare path, instance null") << "/p/tarnx.so" << "";
        QTest::newRow("instance and database") << "/p/tarnx.so<a></d/a.db>" << "";
        // parse() shows that an unclosed group leaves default names behind, and PluginEntryProblem
        // receives just the parsed entry. ParsePluginEntry must therefore record the missing
        // bracket in its result; otherwise this entry would pass as instance "null".
        QTest::newRow("unclosed instance") << "/p/tarnx.so<pub" << "a \"<\" has no closing \">\"";
        QTest::newRow("unclosed database") << "/p/tarnx.so<pub><d.db" << "a \"<\" has no closing \">\"";
        QTest::newRow("empty instance") << "/p/tarnx.so<>" << "the instance name is empty";
        QTest::newRow("escaping instance") << "/p/tarnx.so<../../escape>" << "the instance name holds \"/\"";
        QTest::newRow("doubled brackets") << "x.so<<a>>" << "the instance name holds \"<\"";
        // An empty database group is an error, whereas a missing one selects the default name.
        QTest::newRow("empty database") << "/p/tarnx.so<k><>" << "the database name is empty";
        // The name is not trimmed, so a single blank counts as a non-empty file name.
        QTest::newRow("blank database is a file") << "/p/tarnx.so<k>< >" << "";
        QTest::newRow("NUL in the database name") << QString("/p/tarnx.so<k></d/a") + QChar(0) + "b.db>"
                                                  << "the database name holds a NUL character";
        QTest::newRow("server database") << "/p/tarnx.so<a><QPSQL:h:5432:u:pw:d>"
                                         << "it names a database server; only SQLite database files are supported";
        // Without a database group the database is a file named after the instance, whatever
        // colons a peer's address brings into that name.
        QTest::newRow("instance of six colon parts") << "/p/tarnx.so<a:b:c:d:e:f>" << "";
        QTest::newRow("instance with an IPv6 peer") << "/p/tarnx.so<peer 2001:db8:85a3:0:0:8a2e:370:7334>" << "";
    }
    void entryRule()
    {
        QFETCH(QString, entry);
        QFETCH(QString, problem);
        QCOMPARE(PluginEntryProblem(ParsePluginEntry(entry)), problem);
        if (!problem.isEmpty()) {
            // The problem text is escaped so that its punctuation is matched literally. Tying the
            // warning to this text shows that LoadPluginEntry refuses for the same reason
            // PluginEntryProblem gives.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: " + QRegularExpression::escape(problem)));
            QVERIFY(LoadPluginEntry(entry, nullptr) == nullptr);
        }
    }

    void loaderNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // Directory and last suffix are removed but "tarn" stays, unlike in the default database
        // name, where this file contributes just "multipeer".
        QTest::newRow("plug-in file") << "/app/plugins/tarnmultipeer.so"
                                      << "tarnmultipeer";
        QTest::newRow("no extension") << "tarnmultipeer"
                                      << "tarnmultipeer";
        QTest::newRow("dotted") << "/app/plugins/tarnaccuray.ac6.so"
                                << "tarnaccuray.ac6";
    }
    void loaderNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(PluginLoader::PluginNameFromFilename(path), name);
    }

    void filenameFromPluginNameIsTheInverse()
    {
        const QString file = PluginLoader::FilenameFromPluginName("tarnmultipeer");
        // The expected path is built from the directory of the test executable, so the result does
        // not depend on the current working directory.
        QCOMPARE(file, QCoreApplication::applicationDirPath() + "/plugins/tarnmultipeer.so");
        QVERIFY(!file.contains("//"));
        QCOMPARE(PluginLoader::PluginNameFromFilename(file), QString("tarnmultipeer"));
    }
};

// Creates a QCoreApplication without needing a display. applicationDirPath() in the last test
// needs that object to exist. The moc include below has to follow the class, because Q_OBJECT is
// used in a source file here.
QTEST_GUILESS_MAIN(TestPluginEntry)
#include "tst_pluginentry.moc"
