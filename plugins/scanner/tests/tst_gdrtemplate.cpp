// Template and grade lines as the grade change plug-in reads them, and the grade folder that file
// names are confined to.

#include "gradefilelines.h"
#include "gradefolder.h"

#include <QTemporaryDir>
#include <QtTest>

using tarl::GradeFileLines;
using tarl::GradeFolder;
using tarl::TemplateEntry;

// Runs table-driven Qt Test checks on two line parsers and on the resolving of file names inside a
// folder. Qt Test calls the _data partner of a test function first to fill its rows, then the
// function once per row, where QFETCH reads the columns by name and type. The parser checks keep
// no state. The folder check builds a new temporary tree for every row, so no row depends on files
// left by another.
class TestGdrTemplate : public QObject {
    Q_OBJECT

private slots:
    void templateLine_data();
    void templateLine();
    void gradeLine_data();
    void gradeLine();
    void folder_data();
    void folder();
};

void TestGdrTemplate::templateLine_data()
{
    // QFETCH in templateLine() must use these same names and types, or the fetch fails at run
    // time.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("length");
    QTest::newRow("a; pub ;3") << "a; pub ;3" << true << "a" << 1 << 3;
    QTest::newRow("a;sub;3") << "a;sub;3" << true << "a" << 2 << 3;
    QTest::newRow("a;Publication") << "a;Publication" << true << "a" << 1 << 0;
    // The result is as if the empty field were dropped and the 2 moved up into the second place:
    // it is not "pub", so kind is 2, and no third field is left to give a length.
    QTest::newRow("a;;2") << "a;;2" << true << "a" << 2 << 0;
    QTest::newRow("blanks then comment") << "  #x" << false << "" << 0 << 0;
    QTest::newRow("x y;pub;1") << "x y;pub;1" << true << "xy" << 1 << 1;
    QTest::newRow("name alone") << "line.speed" << true << "line.speed" << 2 << 0;
    QTest::newRow("comment after") << "line.limits;pub;2 # two limits" << true << "line.limits" << 1 << 2;
    QTest::newRow("PuB any case, extra fields") << "b;PuB;2;x;y" << true << "b" << 1 << 2;
    // Text that is no number gives length 0 and keeps the entry, while a number outside the range,
    // as in the 4097 and -1 rows below, refuses the whole line.
    QTest::newRow("length not a number") << "a;pub;abc" << true << "a" << 1 << 0;
    QTest::newRow("length 4096") << "a;pub;4096" << true << "a" << 1 << 4096;
    QTest::newRow("length 4097 refused") << "a;pub;4097" << false << "" << 0 << 0;
    QTest::newRow("negative length refused") << "a;pub;-1" << false << "" << 0 << 0;
    QTest::newRow("empty line") << "" << false << "" << 0 << 0;
    QTest::newRow("only separators") << ";;;" << false << "" << 0 << 0;
    QTest::newRow("blank name") << " \t;pub;2" << false << "" << 0 << 0;
}

void TestGdrTemplate::templateLine()
{
    QFETCH(QString, line);
    QFETCH(bool, entry);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, length);
    QString gotName;
    TemplateEntry got;
    QCOMPARE(GradeFileLines::templateEntry(line, &gotName, &got), entry);
    // For a refused line only the return value is checked; the name, kind and length in such rows
    // are fillers.
    if (!entry)
        return;
    QCOMPARE(gotName, name);
    QCOMPARE(got.kind, kind);
    QCOMPARE(got.length, length);
}

void TestGdrTemplate::gradeLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("blanks around") << "line.speed ; 900" << QStringList{"line.speed", "900"};
    QTest::newRow("empty field dropped") << "name;1;;2" << QStringList{"name", "1", "2"};
    // Blanks go even from within a value, so "1 2" becomes the one value 12; only a semicolon
    // parts fields.
    QTest::newRow("blank inside a value") << "name;1 2" << QStringList{"name", "12"};
    QTest::newRow("name and no value") << "name;" << QStringList{"name"};
    QTest::newRow("comment") << "# grade 42" << QStringList{};
    QTest::newRow("value then comment")
        << "line.limits;6;8 # low, high" << QStringList{"line.limits", "6", "8"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestGdrTemplate::gradeLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(GradeFileLines::gradeFields(line), fields);
}

void TestGdrTemplate::folder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("inside");
    // The enum values travel as int columns, which need no metatype declaration, and folder()
    // casts them back.
    const int T = GradeFolder::Template;
    const int G = GradeFolder::Grade;
    const int R = GradeFolder::Read;
    const int W = GradeFolder::Write;
    // "inside": the path below the grade folder it resolves to; empty when refused.
    QTest::newRow("template .templ") << "a.templ" << T << R << "a.templ";
    QTest::newRow("template .tmpl") << "b.tmpl" << T << R << "b.tmpl";
    QTest::newRow("template .txt") << "c.txt" << T << R << "c.txt";
    QTest::newRow("ending in any case") << "D.TEMPL" << T << R << "D.TEMPL";
    // The same file resolves as a template above, so only the kind can cause this refusal.
    QTest::newRow("template ending for a grade") << "a.templ" << G << R << "";
    QTest::newRow("grade .gdr") << "g.gdr" << G << R << "g.gdr";
    QTest::newRow("grade .grade") << "h.grade" << G << R << "h.grade";
    QTest::newRow("other ending") << "passwd" << G << R << "";
    QTest::newRow("in a subfolder") << "sub/s.gdr" << G << R << "sub/s.gdr";
    QTest::newRow("dot-dot out") << "../outside.gdr" << G << R << "";
    // The path would lead to g.gdr, which exists inside; it is refused all the same, so a dot-dot
    // part is not excused by where it ends.
    QTest::newRow("dot-dot that stays inside") << "sub/../g.gdr" << G << R << "";
    // Asked for writing, since a missing file is no reason for refusal then and the name itself
    // must be.
    QTest::newRow("backslash dot-dot") << "..\\outside.gdr" << G << W << "";
    QTest::newRow("absolute inside") << "@/grades/g.gdr" << G << R << "g.gdr";
    QTest::newRow("absolute outside") << "@/outside.gdr" << G << R << "";
    QTest::newRow("absolute outside, writing") << "@/new-outside.gdr" << G << W << "";
    QTest::newRow("link to outside") << "link.gdr" << G << R << "";
    QTest::newRow("link to outside, writing") << "link.gdr" << G << W << "";
    // Here the link is the parent folder and x.gdr does not exist, so checking the last path part
    // alone would miss it.
    QTest::newRow("folder linked to outside") << "out/x.gdr" << G << W << "";
    // The result names the link's target, not the link.
    QTest::newRow("link inside to inside") << "inner.gdr" << G << R << "g.gdr";
    QTest::newRow("missing, reading") << "none.gdr" << G << R << "";
    QTest::newRow("missing, writing") << "new.gdr" << G << W << "new.gdr";
    QTest::newRow("empty name") << "" << G << W << "";
}

void TestGdrTemplate::folder()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, access);
    QFETCH(QString, inside);
    QTemporaryDir dir;
    // The temporary path may itself run through a link; without the canonical form, the
    // comparisons with resolved paths could fail.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    GradeFolder folder(root + QStringLiteral("/gdr1.gdr.db"));
    QCOMPARE(folder.path(), root + QStringLiteral("/grades"));
    // Made when missing, not before.
    QVERIFY(!QFileInfo::exists(folder.path()));
    QVERIFY(folder.ensureExists());
    QDir grades(folder.path());
    QVERIFY(grades.mkpath(QStringLiteral("sub")));
    for (const char* f :
         {"a.templ", "b.tmpl", "c.txt", "D.TEMPL", "g.gdr", "h.grade", "sub/s.gdr", "passwd"}) {
        QFile file(grades.filePath(QLatin1String(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // This file has to exist, so that reading it is refused for its place and not for being
    // missing.
    QFile outside(root + QStringLiteral("/outside.gdr"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(root + QStringLiteral("/outside.gdr"), grades.filePath(QStringLiteral("link.gdr"))));
    QVERIFY(
        QFile::link(grades.filePath(QStringLiteral("g.gdr")), grades.filePath(QStringLiteral("inner.gdr"))));
    QVERIFY(QDir(root).mkdir(QStringLiteral("elsewhere")));
    QVERIFY(QFile::link(root + QStringLiteral("/elsewhere"), grades.filePath(QStringLiteral("out"))));

    // The rows are filled before the temporary folder exists, so "@" stands for its path until
    // here: "@/grades/g.gdr" becomes root + "/grades/g.gdr".
    name.replace(QLatin1Char('@'), root);
    QString reason;
    const QString got = folder.resolve(name, GradeFolder::Kind(kind), GradeFolder::Access(access), &reason);
    // A refusal must give both an empty path and a reason.
    if (inside.isEmpty()) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        QVERIFY(!reason.isEmpty());
    }
    else {
        QCOMPARE(got, folder.path() + QLatin1Char('/') + inside);
    }
}

QTEST_GUILESS_MAIN(TestGdrTemplate)
#include "tst_gdrtemplate.moc"
