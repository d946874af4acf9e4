// Loading the board library by name: all eight entry points or none, a copy sharing the loaded
// library, and the fault file of the simulated board. The cases without the library, or with a
// library lacking an entry point, run ibsg4cmd copied into a folder of its own, where the program
// folder holds what the case needs, under a name of the test's own: a board library the machine
// has installed under the usual name is not found by it.

#include "boardcontrol.h"
#include "testdriver.h"

#include <QtTest>

#include <memory>

class CopyProbe : public ibsg4::IbsG4IbDdiWnt {
public:
    using IbsG4IbDdiWnt::DDI_DevOpenNode;
    using IbsG4IbDdiWnt::DDI_DevCloseNode;
    using IbsG4IbDdiWnt::DDI_DTI_ReadData;
    using IbsG4IbDdiWnt::dllHandle;
};

class TestIbsG4Library : public QObject {
    Q_OBJECT

private slots:
    void copySharesLibrary();
    void copyOutlivesTheOriginal();
    void programFolder_data();
    void programFolder();
    void faultFile();

private:
    // Runs ibsg4cmd from `dir` with `args`; answers its exit code, its output in `out`.
    int runTool(const QString& dir, const QStringList& args, QString& out,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    static QString buildDir() { return qEnvironmentVariable("TARN_BUILD_DIR"); }
};

void TestIbsG4Library::copySharesLibrary()
{
    CopyProbe probe;
    QVERIFY(probe.dllHandle);
    QVERIFY(probe.DDI_DevOpenNode);
    const CopyProbe copy(probe);
    QCOMPARE(copy.dllHandle.get(), probe.dllHandle.get());
    QVERIFY(copy.DDI_DevOpenNode == probe.DDI_DevOpenNode);
    QVERIFY(copy.DDI_DTI_ReadData == probe.DDI_DTI_ReadData);
    // The copy calls the same board: a node opened through it is the board's.
    BoardControl board(probe.libraryFileName());
    const QString before = board.report("status");
    int handle = 0;
    QCOMPARE(copy.DDI_DevOpenNode("IBB1N1_D", DDI_RW, &handle), ERR_OK);
    QVERIFY(handle != 0);
    QVERIFY(board.report("status") != before);
}

// The binding the copy came from goes first (a driver object deleted while another goes on): the
// library stays loaded, and the copy, and a binding assigned from it, go on opening and closing
// nodes of the same board.
void TestIbsG4Library::copyOutlivesTheOriginal()
{
    auto original = std::make_unique<CopyProbe>();
    QVERIFY(original->dllHandle);
    const QString file = original->libraryFileName();
    const CopyProbe copy(*original);
    original.reset();
    QCOMPARE(copy.libraryFileName(), file);
    CopyProbe assigned;
    assigned = copy;
    QCOMPARE(assigned.dllHandle.get(), copy.dllHandle.get());
    BoardControl board(file);
    for (const CopyProbe* b : {&copy, static_cast<const CopyProbe*>(&assigned)}) {
        const QString before = board.report("status");
        int handle = 0;
        QCOMPARE(b->DDI_DevOpenNode("IBB1N1_D", DDI_RW, &handle), ERR_OK);
        QVERIFY(handle != 0);
        QVERIFY(board.report("status") != before);
        QCOMPARE(b->DDI_DevCloseNode(handle), ERR_OK);
    }
}

int TestIbsG4Library::runTool(const QString& dir, const QStringList& args, QString& out,
                              const QProcessEnvironment& env)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(dir + QLatin1String("/ibsg4cmd"), args);
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    out = QString::fromLocal8Bit(tool.readAll());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

void TestIbsG4Library::programFolder_data()
{
    QTest::addColumn<QString>("library"); // copied beside the program, empty for none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("missing library")
        << QString() << 1
        << QStringList{"ibsg4::IbsG4IbDdiWnt::IbsG4IbDdiWnt unable to load dll..",
                       "the board's nodes did not open"}
        << QStringList{"successfully loaded dll..", "sending command"};
    QTest::newRow("missing entry point")
        << "ibsg4/partial/libibddiwnt.so" << 1
        << QStringList{"ibsg4::IbsG4IbDdiWnt::IbsG4IbDdiWnt successfully loaded dll..",
                       "ibsg4::IbsG4IbDdiWnt::IbsG4IbDdiWnt failed to get all proc addresses from dll..",
                       "ibsg4::IbsG4IbDdiWnt::IbsG4IbDdiWnt successfully unloaded dll..",
                       "the board's nodes did not open"}
        << QStringList{"successfully retrieved all proc addresses", "sending command", "version info"};
    QTest::newRow("simulated board") << "libibddiwnt.so" << 0
                                     << QStringList{"successfully retrieved all proc addresses from dll..",
                                                    "request words: 0x030b 0x0001 0x0002",
                                                    "readconfig succeeded"}
                                     << QStringList{"unable to load dll.."};
}

void TestIbsG4Library::programFolder()
{
    QFETCH(QString, library);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    const QString name = QStringLiteral("ibddiwnt-programfolder");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(buildDir() + QLatin1String("/ibsg4cmd"), dir.filePath(QStringLiteral("ibsg4cmd"))));
    if (!library.isEmpty())
        QVERIFY(QFile::copy(buildDir() + QLatin1Char('/') + library,
                            dir.filePath(QStringLiteral("lib%1.so").arg(name))));
    // Only the program folder may offer the library.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("TARN_IBDDIWNT_SIM"));
    env.insert(QStringLiteral("TARN_IBDDIWNT_NAME"), name);
    QString out;
    QCOMPARE(runTool(dir.path(), {QStringLiteral("readconfig")}, out, env), exitCode);
    for (const QString& line : lines)
        QVERIFY2(out.contains(line), qPrintable(line + QLatin1String(" not in:\n") + out));
    for (const QString& line : absent)
        QVERIFY2(!out.contains(line), qPrintable(line + QLatin1String(" in:\n") + out));
}

// The file TARN_IBDDIWNT_SIM names sets the board up when the mailbox node opens.
void TestIbsG4Library::faultFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("board.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# two modules only\nmodules 0008 0301\nwithhold 8750\nnonsense here\n");
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARN_IBDDIWNT_SIM"), file.fileName());

    QString out;
    QCOMPARE(runTool(buildDir(), {QStringLiteral("readconfig")}, out, env), 0);
    QVERIFY2(out.contains(
                 QLatin1String("parameter: 0x0001, 0x0002, 0x0000, 0x0000, 0x0000, 0x0000, 0x0008, 0x0301")),
             qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("board.txt:4: not understood: nonsense here")), qPrintable(out));

    // The withheld set value confirmation ends start bus after 3000 / 100 cycles of 100 ms.
    QCOMPARE(runTool(buildDir(),
                     {QStringLiteral("--poll-cycle"), QStringLiteral("100"), QStringLiteral("start")}, out,
                     env),
             1);
    QVERIFY2(out.contains(QLatin1String("timeout set value request command..")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("start failed")), qPrintable(out));

    // The analog module leaves the bus after the configuration was read for the reference: the
    // start finds one module too few and is a failure, though its last step to succeed read the
    // configuration.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("unplug-after-read 1\n");
    file.close();
    QCOMPARE(runTool(buildDir(), {QStringLiteral("start")}, out, env), 1);
    QVERIFY2(out.contains(QLatin1String("not enough Interbus-S modules available on bus..")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("start failed")), qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String("send start data transfer")), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestIbsG4Library)
#include "tst_ibsg4library.moc"
