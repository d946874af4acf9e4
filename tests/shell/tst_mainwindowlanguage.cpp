// The window follows the system's language at start: each case runs this program again as
// a child with that language set, and the child reports what its window shows.

#include "pluginregistry.h"
#include "tarnmainwindow.h"
#include "tarnsettings.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// The first program argument picks the role: with this flag main builds one window and prints
// key=value lines, otherwise it runs the test class. Each data row names a locale and the facts
// expected for it. The test body puts that locale into the child's environment, waits for its exit
// and compares the printed facts by key, so the keys must match on both sides.
const char kProbe[] = "--probe-window";

// The child: a window on an empty settings folder; prints one line per fact.
int probe(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    // Set before the window is built, so that it starts on the empty folder and not on settings of
    // whoever runs the test.
    tarl::SetConfigurePath(settings.path());
    auto* window = new tarl::TarnMainWindow(QDir(QCoreApplication::applicationDirPath()), false);
    // Collects every checked entry: two would print as "de,sv" and fail the comparison, none
    // prints an empty value.
    QStringList checked;
    const auto actions = window->findChild<QMenu*>("menu_Language")->actions();
    for (QAction* a : actions) {
        if (a->isChecked())
            checked << a->data().toString();
    }
    QCoreApplication::processEvents();
    // An icon without an image has an empty actual size, so a menu without a flag prints flag=0.
    const bool flag = !window->findChild<QMenu*>("menu_Language")->icon().actualSize(QSize(16, 16)).isEmpty();
    std::printf("system=%s\nchecked=%s\nlanguage=%s\nload=%s\nsave=%s\nflag=%d\n",
                qPrintable(QLocale::system().name()), qPrintable(checked.join(',')),
                qPrintable(window->currentLanguage()),
                qPrintable(window->findChild<QPushButton*>("pushButtonLoad")->text()),
                qPrintable(window->findChild<QPushButton*>("pushButtonSave")->text()), int(flag));
    // The window must be gone before the application object, which is destroyed when this function
    // returns.
    window->close();
    delete window;
    return 0;
}

} // namespace

class TestMainWindowLanguage : public QObject {
    Q_OBJECT
private slots:
    void followsTheSystemLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("flag");
        // The menu entry carries "de" without the country, while the language fact is still
        // compared with the full "de_DE".
        QTest::newRow("de_DE") << "de_DE"
                               << "de"
                               << "&Laden"
                               << "&Speichern" << true;
        QTest::newRow("zh_TW") << "zh_TW"
                               << "zh_TW"
                               << "載入(&L)"
                               << "儲存(&S)" << true;
        QTest::newRow("sv_SE") << "sv_SE"
                               << "sv"
                               << "&Läs in"
                               << "&Spara" << true;
        // No translation of the shell: nothing checked, nothing translated; Brazil has a flag.
        QTest::newRow("pt_BR") << "pt_BR"
                               << ""
                               << "&Load"
                               << "&Save" << true;
        QTest::newRow("nn_NO") << "nn_NO"
                               << ""
                               << "&Load"
                               << "&Save" << false;
    }
    void followsTheSystemLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, checked);
        QFETCH(QString, load);
        QFETCH(QString, save);
        QFETCH(bool, flag);
        QTemporaryDir tmp;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides LANG and the other LC_ variables, so a value inherited from the caller
        // cannot win.
        env.insert("LC_ALL", locale + ".UTF-8");
        env.insert("LANG", locale + ".UTF-8");
        env.insert("LANGUAGE", locale);
        // The child's temporary folder is created inside this one and goes with it, even if the
        // child dies early.
        env.insert("TMPDIR", tmp.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {kProbe});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The last newline would leave an empty piece, which is dropped; "checked=" is not empty
        // and stays.
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QMap<QString, QString> facts;
        for (const QString& line : lines)
            facts.insert(line.section('=', 0, 0), line.section('=', 1));
        // Compared first: if the child did not take the locale, the later facts would mean
        // nothing.
        QCOMPARE(facts.value("system"), locale);
        QCOMPARE(facts.value("checked"), checked);
        QCOMPARE(facts.value("language"), locale);
        QCOMPARE(facts.value("load"), load);
        QCOMPARE(facts.value("save"), save);
        QCOMPARE(facts.value("flag"), QString::number(int(flag)));
    }
};

int main(int argc, char** argv)
{
    // Tested before the application object is made, because probe makes its own and a process may
    // hold only one.
    if (argc > 1 && qstrcmp(argv[1], kProbe) == 0)
        return probe(argc, argv);
    QApplication app(argc, argv);
    TestMainWindowLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowlanguage.moc"
