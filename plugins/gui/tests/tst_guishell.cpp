// The real "tarn" program in GUI mode (offscreen) with both window plug-ins in its list: each
// makes its window and binds it, and a signal ends the program cleanly with both unloaded.

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Each test follows the same path with its own temporary directory and process: store a plug-in
// list in PlugPath, start the program on that directory with "-c", gather output until both
// windows have reported, send SIGTERM, then judge the exit status and the remaining output. The
// test process itself needs no widgets. TARN_PLUGIN_DIR and TARN_BUILD_DIR must name the plug-ins
// and the program.
class TestGuiShell : public QObject {
    Q_OBJECT
private slots:
    void shellLoadsAndUnloadsBothWindows();
    void shellRunsTwoFrontEndsOnItsStoredList();
};

void TestGuiShell::shellLoadsAndUnloadsBothWindows()
{
    QTemporaryDir dir;
    const QString plugins = qEnvironmentVariable("TARN_PLUGIN_DIR");
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray("StandardPlugins");
        s.setArrayIndex(0);
        s.setValue("plugin",
                   plugins + "/tarngenericgui.so<demo1><" + dir.filePath("demo1.genericgui.db") + ">");
        s.setArrayIndex(1);
        s.setValue("plugin", plugins + "/tarnleicadistogui.so<disto1><" +
                                 dir.filePath("disto1.leicadistogui.db") + ">");
        // No size was given to beginWriteArray, so QSettings derives it from the highest index
        // used: index 1 gives a stored size of 2.
        s.endArray();
    }
    QProcess p;
    // Qt writes its messages to standard error by default; merged channels let one buffer hold
    // them together with standard output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-c", dir.path()});
    QVERIFY(p.waitForStarted(5000));
    QByteArray out;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // readAll empties the process buffer, so the pieces are appended; a line
                     // split between two reads is then still found.
                     out += p.readAll();
                     return out.contains("widgets properties path: \"demo1.genericgui.prop\"") &&
                            out.contains("widgets properties path: \"disto1.leicadistogui.prop\"");
                 },
                 30000),
             out.constData());
    QVERIFY(out.contains("tarl::GenericGui::Load genericgui<demo1>"));
    QVERIFY(out.contains("tarl::GenericGui::Load leicadistogui<disto1>"));
    // The windows are constructed before they have an instance name, hence the empty brackets; two
    // lines mean one window per plug-in.
    QCOMPARE(out.count("tarl::GenericWidget::GenericWidget <>"), 2);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    // The unload lines are written after the signal, so the rest of the output is fetched once the
    // process has ended.
    out += p.readAll();
    // A process killed by an unhandled SIGTERM would be reported as CrashExit, so this shows that
    // the program handles the signal and leaves by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(out.contains("tarl::GenericGui::Unload genericgui<demo1>"));
    QVERIFY(out.contains("tarl::GenericGui::Unload leicadistogui<disto1>"));
    QVERIFY(!out.contains("Destroyed while thread is still running"));
}

// Two explorer windows and a publisher in the program's stored list: at the start each frontend
// makes its window in the GUI thread, and at the signal each releases it there before its
// unload, and the program ends cleanly.
void TestGuiShell::shellRunsTwoFrontEndsOnItsStoredList()
{
    QTemporaryDir dir;
    const QString plugins = qEnvironmentVariable("TARN_PLUGIN_DIR");
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray("StandardPlugins");
        s.setArrayIndex(0);
        s.setValue("plugin", plugins + "/tarnglobal.so<g><" + dir.filePath("g.global.db") + ">");
        s.setArrayIndex(1);
        s.setValue("plugin", plugins + "/tarnfrontend.so<fe1><" + dir.filePath("fe1.frontend.db") + ">");
        s.setArrayIndex(2);
        s.setValue("plugin", plugins + "/tarnfrontend.so<fe2><" + dir.filePath("fe2.frontend.db") + ">");
        // Three entries, indices 0 to 2. The two frontends share one library file and differ in
        // instance name and database.
        s.endArray();
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-c", dir.path()});
    QVERIFY(p.waitForStarted(5000));
    QByteArray out;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     out += p.readAll();
                     return out.contains("tarl::FrontEnd::Load frontend<fe1>") &&
                            out.contains("tarl::FrontEnd::Load frontend<fe2>");
                 },
                 30000),
             out.constData());
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    out += p.readAll();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(out.contains("tarl::FrontEnd::Unload frontend<fe1>"));
    QVERIFY(out.contains("tarl::FrontEnd::Unload frontend<fe2>"));
    // Checked on the complete output, since a frontend could write either message at its start or
    // during the shutdown.
    QVERIFY2(!out.contains("no window outside the GUI mode"), out.constData());
    QVERIFY2(!out.contains("released outside the GUI thread"), out.constData());
    QVERIFY(!out.contains("Destroyed while thread is still running"));
}

QTEST_GUILESS_MAIN(TestGuiShell)
#include "tst_guishell.moc"
