#include "aliasdatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace tarl;

namespace {
// Runs one statement on the file through a connection of its own, as an installer would.
QVariant sqlOnFile(const QString& path, const QString& statement, const QVariantList& binds = {})
{
    QVariant result;
    const QString name = TarnGlobalSql::UniqueConnectionName(QStringLiteral("installer"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(statement);
            for (const QVariant& b : binds)
                q.addBindValue(b);
            if (q.exec() && q.next())
                result = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

struct Entry {
    bool enabled;
    QString alias, kind, userString;
    int userInt;
};

Entry lookUp(AliasDataBase* db, const QString& table, const QString& name, Entry defaults)
{
    db->defaultAlias(table, name, defaults.enabled, defaults.alias, defaults.kind, defaults.userString,
                     defaults.userInt);
    return defaults;
}

AliasDataBase* openAlias(const QString& path)
{
    return new AliasDataBase(path, QString(), QStringLiteral("localhost"), QStringLiteral("root"),
                             QStringLiteral("QSQLITE"));
}
} // namespace

class TestAliasDatabase : public QObject {
    Q_OBJECT
private slots:
    void addQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("plain") << "abc" << "\"abc\"";
        QTest::newRow("inner quote stays") << "a\"b" << "\"a\"b\"";
    }
    void addQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(TarnGlobalSql::AddQuotes(text), quoted);
    }

    void quoteIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("relative key") << "_Actuator_Setpoints" << "_Actuator_Setpoints";
        QTest::newRow("letters and digits") << "Gain2" << "Gain2";
        QTest::newRow("leading digit") << "2Gain" << "\"2Gain\"";
        QTest::newRow("blank") << "a b" << "\"a b\"";
        QTest::newRow("double quote doubled") << "a\"b" << "\"a\"\"b\"";
        QTest::newRow("semicolon") << "x;drop table y" << "\"x;drop table y\"";
        QTest::newRow("keyword any case") << "Order" << "\"Order\"";
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("non-ascii letter") << "_Lage_\u00e4" << "\"_Lage_\u00e4\"";
    }
    void quoteIdentifier()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(TarnGlobalSql::QuoteIdentifier(name), quoted);
    }

    void uniqueConnectionNames()
    {
        const QString a = TarnGlobalSql::UniqueConnectionName("same");
        const QString b = TarnGlobalSql::UniqueConnectionName("same");
        QVERIFY(a != b);
        QVERIFY(a.startsWith("same"));
    }

    void defaultsAreStoredOnFirstLookUp()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tarnstec.subcription.alias.db");
        AliasDataBase* db = openAlias(path);
        QVERIFY(db->isOpen());
        const Entry got = lookUp(db, "stec_alias", "Reel.Speed", {true, "RS1", "publish", "text", 7});
        QCOMPARE(got.enabled, true);
        QCOMPARE(got.alias, QString("RS1"));
        QCOMPARE(got.kind, QString("publish"));
        QCOMPARE(got.userString, QString("text"));
        QCOMPARE(got.userInt, 7);
        AliasDataBase::Release(db);

        QCOMPARE(sqlOnFile(path, "select sql from sqlite_master where name = 'stec_alias'").toString(),
                 QString("CREATE TABLE stec_alias(real_name TEXT primary key, enabled INT, alias TEXT, "
                         "publish_or_subscriber TEXT, user_data_string TEXT, user_data_int INT)"));
        QCOMPARE(sqlOnFile(path, "select alias || '|' || enabled || '|' || user_data_int from stec_alias "
                                 "where real_name = 'Reel.Speed'")
                     .toString(),
                 QString("RS1|1|7"));
    }

    void storedEntryWins_data()
    {
        QTest::addColumn<QVariant>("storedEnabled");
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0 disabled") << QVariant(0) << true << false;
        QTest::newRow("1 enabled") << QVariant(1) << false << true;
        QTest::newRow("7 enabled") << QVariant(7) << false << true;
        QTest::newRow("-1 enabled") << QVariant(-1) << false << true;
        QTest::newRow("0.4 enabled") << QVariant(0.4) << false << true;
        QTest::newRow("-0.5 enabled") << QVariant(-0.5) << false << true;
        QTest::newRow("0.0 disabled") << QVariant(0.0) << true << false;
        // An empty cell holds nothing, as in the other columns: the caller's stands.
        QTest::newRow("NULL keeps the caller's on") << QVariant(QVariant::Int) << true << true;
        QTest::newRow("NULL keeps the caller's off") << QVariant(QVariant::Int) << false << false;
        // A text that is no number says nothing about the flag: the caller's stands.
        QTest::newRow("text yes keeps the caller's") << QVariant("yes") << true << true;
        QTest::newRow("text nan keeps the caller's") << QVariant("nan") << false << false;
        QTest::newRow("infinity keeps the caller's") << QVariant(qInf()) << false << false;
        QTest::newRow("text of a number") << QVariant(" 0 ") << true << false;
    }
    void storedEntryWins()
    {
        QFETCH(QVariant, storedEnabled);
        QFETCH(bool, given);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* db = openAlias(path);
        lookUp(db, "t", "Reel.Speed", {true, "RS1", "publish", "", 0});
        AliasDataBase::Release(db);

        sqlOnFile(path, "update t set enabled = ?, alias = ? where real_name = 'Reel.Speed'",
                  {storedEnabled, "Other.Name"});
        db = openAlias(path);
        const Entry got = lookUp(db, "t", "Reel.Speed", {given, "RS1", "publish", "", 0});
        QCOMPARE(got.enabled, enabled);
        QCOMPARE(got.alias, QString("Other.Name"));
        AliasDataBase::Release(db);
    }

    // A user number an int cannot hold stands aside for the caller's; Qt would give its low bits.
    void storedUserNumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("userInt");
        QTest::newRow("within int") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("beyond int") << "4294967297" << 9;
        QTest::newRow("below int") << "-4294967297" << 9;
        QTest::newRow("infinite") << "9e999" << 9;
        QTest::newRow("text that is no number") << "'abc'" << 9;
        QTest::newRow("text of a number") << "'12'" << 12;
        // A fraction is no user number: rounded, it would pass for one the installer never wrote.
        QTest::newRow("fraction") << "2.5" << 9;
        QTest::newRow("negative fraction") << "-0.4" << 9;
        QTest::newRow("text of a fraction") << "'7.5'" << 9;
        QTest::newRow("whole real") << "4.0" << 4;
        QTest::newRow("text of a whole real") << "'4.0'" << 4;
    }
    void storedUserNumber()
    {
        QFETCH(QString, stored);
        QFETCH(int, userInt);
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* db = openAlias(path);
        lookUp(db, "t", "a", {true, "A", "", "", 0});
        AliasDataBase::Release(db);
        sqlOnFile(path, "update t set user_data_int = " + stored + " where real_name = 'a'");

        db = openAlias(path);
        QCOMPARE(lookUp(db, "t", "a", {true, "A", "", "", 9}).userInt, userInt);
        AliasDataBase::Release(db);
    }

    // SQLite names a table in any case of its ASCII letters: the installer's table is the one read.
    void tableNamedInAnotherCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        sqlOnFile(path, "create table STEC_Alias(real_name TEXT primary key, enabled INT, alias TEXT, "
                        "publish_or_subscriber TEXT, user_data_string TEXT, user_data_int INT)");
        sqlOnFile(path, "insert into STEC_Alias values ('Reel.Speed', 0, 'RS9', 'publish', 'u', 4)");
        AliasDataBase* db = openAlias(path);
        const Entry got = lookUp(db, "stec_alias", "Reel.Speed", {true, "RS1", "publish", "", 0});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("RS9"));
        QCOMPARE(got.userInt, 4);
        // A new entry lands in the same table.
        lookUp(db, "stec_alias", "Reel.Draw", {true, "RD1", "publish", "", 0});
        AliasDataBase::Release(db);
        QCOMPARE(sqlOnFile(path, "select count(*) from sqlite_master where type = 'table'").toInt(), 1);
        QCOMPARE(sqlOnFile(path, "select alias from stec_alias where real_name = 'Reel.Draw'").toString(),
                 QString("RD1"));
    }

    void awkwardTextsRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        const QString name = "it's a \"name\"; drop table t";
        const QString table = "odd \"table\"; x";
        AliasDataBase* db = openAlias(path);
        lookUp(db, table, name, {false, "al'ias\"", "k;ind", "u\"s", -3});
        AliasDataBase::Release(db);

        db = openAlias(path);
        const Entry got = lookUp(db, table, name, {true, "x", "y", "z", 0});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("al'ias\""));
        QCOMPARE(got.kind, QString("k;ind"));
        QCOMPARE(got.userString, QString("u\"s"));
        QCOMPARE(got.userInt, -3);
        AliasDataBase::Release(db);
    }

    // An entry stored in this session is found again before the file is opened anew, whatever
    // the table is called: its cached row must hold what was stored, not an empty record.
    void newEntryIsFoundAgainInTheSameSession_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "stec_alias";
        QTest::newRow("dot") << "stec.alias";
        QTest::newRow("quoted both ends") << "\"stec\"";
        QTest::newRow("brackets") << "[stec]";
        QTest::newRow("keyword") << "select";
        QTest::newRow("non-ascii") << QString::fromUtf8("r\xc3\xb6lle");
    }

    void newEntryIsFoundAgainInTheSameSession()
    {
        QFETCH(QString, table);
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* db = openAlias(path);
        lookUp(db, table, "Reel.Speed", {false, "RS1", "publish", "text", 7});
        const Entry got = lookUp(db, table, "Reel.Speed", {true, "other", "sub", "", 0});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("RS1"));
        QCOMPARE(got.kind, QString("publish"));
        QCOMPARE(got.userString, QString("text"));
        QCOMPARE(got.userInt, 7);
        AliasDataBase::Release(db);

        db = openAlias(path);
        const Entry reread = lookUp(db, table, "Reel.Speed", {true, "other", "sub", "", 0});
        QCOMPARE(reread.enabled, false);
        QCOMPARE(reread.alias, QString("RS1"));
        QCOMPARE(reread.userInt, 7);
        AliasDataBase::Release(db);
    }

    // Entry names as plug-ins hand them over: each keeps a row of its own, found again in the
    // session that stored it and after the file is opened anew.
    void entryNamesKeepTheirOwnRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other");
        QTest::newRow("letter case") << "Reel.Speed" << "reel.speed";
        QTest::newRow("NUL inside") << QString::fromLatin1("Reel\0A", 6) << QString::fromLatin1("Reel\0B", 6);
        QTest::newRow("NUL at the end") << QString::fromLatin1("Reel", 4) << QString::fromLatin1("Reel\0", 5);
        QTest::newRow("non-ASCII") << QString::fromUtf8("W\xc3\xa4rme.\xe6\xb8\xa9") << QString::fromUtf8("Warme.\xe6\xb8\xa9");
        QTest::newRow("very long") << QString(100000, QChar('L')) << QString(100000, QChar('L')) + "2";
        QTest::newRow("empty and blank") << QString("") << QString(" ");
    }
    void entryNamesKeepTheirOwnRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, other);
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* db = openAlias(path);
        lookUp(db, "t", name, {false, "first", "publish", "u1", 1});
        lookUp(db, "t", other, {true, "second", "subscribe", "u2", 2});
        for (int round = 0; round < 2; ++round) {
            const Entry a = lookUp(db, "t", name, {true, "x", "y", "z", 0});
            const Entry b = lookUp(db, "t", other, {false, "x", "y", "z", 0});
            QCOMPARE(a.alias, QString("first"));
            QCOMPARE(a.enabled, false);
            QCOMPARE(a.userInt, 1);
            QCOMPARE(b.alias, QString("second"));
            QCOMPARE(b.enabled, true);
            QCOMPARE(b.userInt, 2);
            AliasDataBase::Release(db);
            db = openAlias(path);
        }
        AliasDataBase::Release(db);
        QCOMPARE(sqlOnFile(path, "select count(*) from t").toInt(), 2);
    }

    void twoConnectionsOnOneFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* first = openAlias(path);
        AliasDataBase* second = openAlias(path);
        QVERIFY(first->connectionName() != second->connectionName());
        lookUp(first, "t", "a", {true, "A", "", "", 0});
        lookUp(second, "t", "b", {true, "B", "", "", 0});
        AliasDataBase::Release(first);
        // The second connection is still usable after the first was released.
        QCOMPARE(lookUp(second, "t", "b", {false, "", "", "", 0}).alias, QString("B"));
        const QString name = second->connectionName();
        AliasDataBase::Release(second);
        QVERIFY(!QSqlDatabase::contains(name));
        QCOMPARE(sqlOnFile(path, "select count(*) from t").toInt(), 2);
    }

    // Two instances of one plug-in file on one alias file, through a longer run: the second
    // opened before the first stored its entries; an installer edits a row while both run; the
    // first is unloaded and loaded again.
    void twoInstancesThroughARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* first = openAlias(path);
        first->CreateTable("links");
        AliasDataBase* second = openAlias(path);
        second->CreateTable("links");
        QCOMPARE(lookUp(first, "links", "Reel.Speed", {true, "RS", "publish", "a", 1}).alias, QString("RS"));
        // The second instance asks for the entry the first stored after it read the file: it
        // gets the stored entry, not its own defaults, which are stored nowhere.
        const Entry seen = lookUp(second, "links", "Reel.Speed", {false, "RS2", "subscribe", "b", 2});
        QVERIFY(seen.enabled);
        QCOMPARE(seen.alias, QString("RS"));
        QCOMPARE(seen.kind, QString("publish"));
        QCOMPARE(seen.userString, QString("a"));
        QCOMPARE(seen.userInt, 1);
        sqlOnFile(path, "update links set alias = 'Edited', enabled = 0 where real_name = 'Reel.Speed'");
        // Changes made while it runs are not seen until it opens the file again; new entries go on.
        QCOMPARE(lookUp(second, "links", "Reel.Speed", {true, "", "", "", 0}).alias, QString("RS"));
        QCOMPARE(lookUp(second, "links", "Other", {true, "O", "subscribe", "", 0}).alias, QString("O"));
        AliasDataBase::Release(first);
        first = openAlias(path);
        const Entry again = lookUp(first, "links", "Reel.Speed", {true, "RS", "publish", "a", 1});
        QCOMPARE(again.alias, QString("Edited"));
        QVERIFY(!again.enabled);
        QCOMPARE(lookUp(first, "links", "Other", {true, "X", "", "", 0}).alias, QString("O"));
        AliasDataBase::Release(first);
        AliasDataBase::Release(second);
        QCOMPARE(sqlOnFile(path, "select count(*) from links").toInt(), 2);
    }

    // A table an installer made with fewer columns: what it holds is read, the rest stays the
    // caller's (an empty alias or a user number of 0 would be taken for stored ones).
    void tableWithoutSomeColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        sqlOnFile(path, "create table t(real_name TEXT primary key, enabled INT)");
        sqlOnFile(path, "insert into t values ('Reel.Speed', 0)");
        AliasDataBase* db = openAlias(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AliasDatabase table t has no alias, "
                                                              "publish_or_subscriber, user_data_string, "
                                                              "user_data_int"));
        const Entry got = lookUp(db, "t", "Reel.Speed", {true, "RS1", "publish", "text", 7});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("RS1"));
        QCOMPARE(got.kind, QString("publish"));
        QCOMPARE(got.userString, QString("text"));
        QCOMPARE(got.userInt, 7);
        // Said once per table; the next look-up is as quiet as it is right.
        QCOMPARE(lookUp(db, "t", "Reel.Speed", {true, "RS2", "", "", 0}).alias, QString("RS2"));
        AliasDataBase::Release(db);
    }

    // A row an installer added with only some cells filled: the empty (NULL) ones hold nothing,
    // so the caller's values stand there, not an empty alias that names nothing and a 0.
    void emptyCellsKeepTheCallersValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* db = openAlias(path);
        lookUp(db, "t", "Reel.Speed", {true, "RS1", "publish", "", 0});
        AliasDataBase::Release(db);
        sqlOnFile(path, "insert into t (real_name, enabled) values ('Reel.Draw', 0)");

        db = openAlias(path);
        const Entry got = lookUp(db, "t", "Reel.Draw", {true, "RD1", "publish", "text", 7});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("RD1"));
        QCOMPARE(got.kind, QString("publish"));
        QCOMPARE(got.userString, QString("text"));
        QCOMPARE(got.userInt, 7);
        AliasDataBase::Release(db);
    }

    // A table an installer made with the same columns in another order: its rows are found by
    // their entry name, not by whatever column comes first.
    void tableWithColumnsInAnotherOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        sqlOnFile(path, "create table t(alias TEXT, user_data_int INT, real_name TEXT primary key, enabled INT, "
                        "publish_or_subscriber TEXT, user_data_string TEXT)");
        sqlOnFile(path, "insert into t values ('RS9', 4, 'Reel.Speed', 0, 'publish', 'u')");
        AliasDataBase* db = openAlias(path);
        const Entry got = lookUp(db, "t", "Reel.Speed", {true, "RS1", "", "", 0});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("RS9"));
        QCOMPARE(got.kind, QString("publish"));
        QCOMPARE(got.userString, QString("u"));
        QCOMPARE(got.userInt, 4);
        // A new entry is found again by its name, here and after the next opening.
        lookUp(db, "t", "Reel.Draw", {false, "RD1", "", "", 2});
        QCOMPARE(lookUp(db, "t", "Reel.Draw", {true, "other", "", "", 0}).alias, QString("RD1"));
        AliasDataBase::Release(db);
        db = openAlias(path);
        const Entry reread = lookUp(db, "t", "Reel.Draw", {true, "other", "", "", 0});
        QCOMPARE(reread.enabled, false);
        QCOMPARE(reread.alias, QString("RD1"));
        QCOMPARE(reread.userInt, 2);
        AliasDataBase::Release(db);
        QCOMPARE(sqlOnFile(path, "select count(*) from t").toInt(), 2);
    }

    // An installer drops the plug-in's table while the plug-in runs: the entries it read stay as
    // they were, a new one cannot be stored and the caller keeps its defaults (with a line
    // saying so), and at the next opening the table is made again and the entries stored anew.
    void tableDroppedWhileRunning()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        AliasDataBase* db = openAlias(path);
        db->CreateTable("links");
        lookUp(db, "links", "Reel.Speed", {true, "RS", "publish", "a", 1});
        sqlOnFile(path, "drop table links");
        QCOMPARE(lookUp(db, "links", "Reel.Speed", {false, "", "", "", 0}).alias, QString("RS"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AliasDatabase could not store Reel.Draw in links"));
        const Entry lost = lookUp(db, "links", "Reel.Draw", {false, "RD", "subscribe", "b", 2});
        QCOMPARE(lost.alias, QString("RD"));
        QCOMPARE(lost.userInt, 2);
        QVERIFY(!lost.enabled);
        AliasDataBase::Release(db);

        db = openAlias(path);
        db->CreateTable("links");
        QCOMPARE(lookUp(db, "links", "Reel.Draw", {true, "RD2", "", "", 0}).alias, QString("RD2"));
        QCOMPARE(lookUp(db, "links", "Reel.Speed", {true, "RS2", "", "", 0}).alias, QString("RS2"));
        AliasDataBase::Release(db);
        QCOMPARE(sqlOnFile(path, "select count(*) from links").toInt(), 2);
        QCOMPARE(sqlOnFile(path, "select alias from links where real_name = 'Reel.Draw'").toString(), QString("RD2"));
    }

    // Another process has the file open (a second daemon on the same settings folder): this one
    // is told who holds it, keeps its defaults and writes nothing there; once the holder is
    // gone the file is had again.
    void fileHeldByAnotherProcessKeepsDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("alias.db");
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-alias", path});
        QVERIFY(holder.waitForStarted(30000));
        QVERIFY(QTest::qWaitFor([&] { return holder.readAllStandardOutput().contains("holding") ||
                                             holder.state() != QProcess::Running; }, 30000));
        QCOMPARE(holder.state(), QProcess::Running);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^AliasDatabase failed " + QRegularExpression::escape(path) +
                                                " it is in use by process " +
                                                QString::number(holder.processId())));
        AliasDataBase* db = openAlias(path);
        QVERIFY(!db->isOpen());
        const Entry got = lookUp(db, "t", "Reel.Speed", {false, "RS1", "publish", "u", 3});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("RS1"));
        QCOMPARE(got.userInt, 3);
        AliasDataBase::Release(db);

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(sqlOnFile(path, "select count(*) from t").toInt(), 0);
        db = openAlias(path);
        QVERIFY(db->isOpen());
        QCOMPARE(lookUp(db, "t", "Reel.Speed", {true, "other", "", "", 0}).alias, QString("other"));
        AliasDataBase::Release(db);
        QCOMPARE(sqlOnFile(path, "select alias from t where real_name = 'Reel.Speed'").toString(),
                 QString("other"));
    }

    void fileThatCannotOpenKeepsDefaults()
    {
        QTemporaryDir dir;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AliasDatabase failed"));
        AliasDataBase* db = openAlias(dir.filePath("missing/dir/alias.db"));
        QVERIFY(!db->isOpen());
        const Entry got = lookUp(db, "t", "a", {false, "A", "k", "s", 3});
        QCOMPARE(got.enabled, false);
        QCOMPARE(got.alias, QString("A"));
        QCOMPARE(got.userInt, 3);
        AliasDataBase::Release(db);
    }
};

// Holds an alias database open until its standard input closes.
static int holdAlias(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AliasDataBase* db = openAlias(QString::fromLocal8Bit(argv[2]));
    if (!db->isOpen())
        return 2;
    db->CreateTable(QStringLiteral("t"));
    (void)!::write(STDOUT_FILENO, "holding\n", 8);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    AliasDataBase::Release(db);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-alias") == 0)
        return holdAlias(argc, argv);
    QCoreApplication app(argc, argv);
    TestAliasDatabase test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_aliasdatabase.moc"
