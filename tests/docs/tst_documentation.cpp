// The README, the help pages and the build held to each other: what the README names is built
// and answers, its layout exists, and every help page's relative links resolve where the shell
// copies the pages. The checks read the README of the source tree; the last test runs them on a
// copy with one row more, to show that they notice a plug-in the build does not make.

#include "docscheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// CTest names the trees in the environment; run by hand, the test takes those it was built for.
QString sourceDir()
{
    return qEnvironmentVariable("TARN_SOURCE_DIR", QStringLiteral(TARN_DOCS_SOURCE_DIR));
}

QString buildDir()
{
    return qEnvironmentVariable("TARN_BUILD_DIR", QStringLiteral(TARN_DOCS_BUILD_DIR));
}

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void expectNoProblems(const QStringList& problems)
{
    if (!problems.isEmpty())
        QFAIL(qPrintable(QStringLiteral("\n  ") + problems.join(QStringLiteral("\n  "))));
}

} // namespace

class TestDocumentation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readmeIsParsed();
    void pluginTableIsBuilt();
    void namedProgramsAnswer();
    void layoutFoldersExist();
    void buildFoldersAreLookedForInTheBuild();
    void helpPagesAndTheirLinks();
    void relativeLinks_data();
    void relativeLinks();
    void extraReadmeRowIsNoticed();

private:
    QTemporaryDir scratch;
    docs::Readme readme;
};

void TestDocumentation::initTestCase()
{
    Q_INIT_RESOURCE(shell);   // the shell's own help pages, as its window registers them
    QVERIFY2(!sourceDir().isEmpty() && !buildDir().isEmpty(), "TARN_SOURCE_DIR and TARN_BUILD_DIR are not set");
    const QString text = readFile(sourceDir() + QStringLiteral("/README.md"));
    QVERIFY2(!text.isEmpty(), "README.md cannot be read");
    readme = docs::ParseReadme(text);
    // The shell's help folder lies under the temporary folder: keep it apart from the user's.
    QVERIFY(scratch.isValid());
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
}

// The parser finds what the README's sections hold, so a check that passes has checked something.
void TestDocumentation::readmeIsParsed()
{
    QVERIFY(readme.plugins.contains(QStringLiteral("tarncdcontrol")));
    QVERIFY(readme.plugins.contains(QStringLiteral("tarnaccuray.ac6")));
    QVERIFY(readme.plugins.contains(QStringLiteral("tarnmx-spcl")));
    QVERIFY(readme.programs.contains(QStringLiteral("tarn")));
    QVERIFY(readme.programs.contains(QStringLiteral("tarndevsim")));
    QVERIFY(readme.programs.contains(QStringLiteral("modbus-steambox-sim")));
    QVERIFY(readme.programs.contains(QStringLiteral("e4200sim")));
    QVERIFY(!readme.programs.contains(QStringLiteral("plugins")));
    QVERIFY(readme.folders.contains(QStringLiteral("core/src/")));
    QVERIFY(readme.folders.contains(QStringLiteral("plugins/links/")));
    QVERIFY(readme.folders.contains(QStringLiteral("tests/sim/")));
}

void TestDocumentation::pluginTableIsBuilt()
{
    expectNoProblems(docs::CheckPluginsBuilt(readme, buildDir()));
}

void TestDocumentation::namedProgramsAnswer()
{
    expectNoProblems(docs::CheckPrograms(readme, buildDir()));
}

void TestDocumentation::layoutFoldersExist()
{
    expectNoProblems(docs::CheckFolders(readme, sourceDir(), buildDir()));
}

// A build made outside the source tree (build-asan, a packager's folder) has no <source>/build:
// the README's "build/plugins/" is the plug-in folder of the build that is checked.
void TestDocumentation::buildFoldersAreLookedForInTheBuild()
{
    QVERIFY(readme.folders.contains(QStringLiteral("build/plugins/")));
    docs::Readme layout;
    layout.folders = QStringList{QStringLiteral("core/"), QStringLiteral("build/plugins/")};
    QTemporaryDir source;
    QTemporaryDir build;
    QVERIFY(source.isValid() && build.isValid());
    QVERIFY(QDir(source.path()).mkpath(QStringLiteral("core")));
    QVERIFY(QDir(source.path()).mkpath(QStringLiteral("build")));   // a stale folder of that name
    QCOMPARE(docs::CheckFolders(layout, source.path(), build.path()),
             QStringList{QStringLiteral("the README's layout names build/plugins/, which is not in the tree")});
    QVERIFY(QDir(build.path()).mkpath(QStringLiteral("plugins")));
    QCOMPARE(docs::CheckFolders(layout, source.path(), build.path()), QStringList());
}

void TestDocumentation::helpPagesAndTheirLinks()
{
    expectNoProblems(docs::CheckHelpPages(readme, buildDir()));
}

void TestDocumentation::relativeLinks_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("sibling and parent") << "<a href=\"a.html\">a</a> <A HREF='../b/b.html'>b</A>"
                                        << QStringList{"a.html", "../b/b.html"};
    QTest::newRow("pictures") << "<img src=\"x.png\" alt=\"\">" << QStringList{"x.png"};
    QTest::newRow("fragment and query taken off") << "<a href=\"c.html#part\">c</a><a href=\"d.html?x=1\">d</a>"
                                                  << QStringList{"c.html", "d.html"};
    QTest::newRow("percent-encoded") << "<a href=\"my%20page.html\">p</a>" << QStringList{"my page.html"};
    QTest::newRow("web, mail and anchors skipped")
        << "<a href=\"https://x.example/\">w</a><a href=\"mailto:a@b\">m</a><a href=\"#top\">t</a>"
           "<a href=\"file:///etc/passwd\">f</a>"
        << QStringList{};
    QTest::newRow("absolute path kept, so it is reported") << "<a href=\"/tmp/x.html\">x</a>"
                                                            << QStringList{"/tmp/x.html"};
}

void TestDocumentation::relativeLinks()
{
    QFETCH(QString, html);
    QFETCH(QStringList, links);
    QCOMPARE(docs::RelativeLinks(html), links);
}

// The README copied with one more plug-in row: the check names that plug-in and nothing else
// that the original passes.
void TestDocumentation::extraReadmeRowIsNoticed()
{
    const QString text = readFile(sourceDir() + QStringLiteral("/README.md"));
    const QString firstRow = QStringLiteral("| `tarncdcontrol` |");
    QVERIFY(text.contains(firstRow));
    QString copy = text;
    copy.replace(firstRow, QStringLiteral("| `tarnnosuchdriver` | a driver nobody built |\n") + firstRow);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("README.md")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(copy.toUtf8());
    file.close();

    const docs::Readme copied = docs::ParseReadme(readFile(file.fileName()));
    QCOMPARE(copied.plugins.size(), readme.plugins.size() + 1);
    const QStringList before = docs::CheckPluginsBuilt(readme, buildDir());
    const QStringList after = docs::CheckPluginsBuilt(copied, buildDir());
    QCOMPARE(after.size(), before.size() + 1);
    QStringList added = after;
    for (const QString& problem : before)
        added.removeOne(problem);
    QCOMPARE(added.size(), 1);
    QVERIFY2(added.first().contains(QStringLiteral("tarnnosuchdriver")), qPrintable(added.first()));
}

QTEST_MAIN(TestDocumentation)
#include "tst_documentation.moc"
