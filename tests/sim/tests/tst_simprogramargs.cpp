// The simulator programs started as a user starts them. A port that is no number from 1 to 65535
// ends the program at once with exit code 2 and one line on standard error naming the text typed,
// before it opens anything; a good port starts it there. So does a setting that is not what its
// option takes (the Beckhoff head, the Stec router), before it listens or writes its file. The
// Beckhoff head ends with one line when its settings file cannot be written. A program that takes
// typed commands serves on when its input has ended or when it runs in the background of a
// terminal, until a signal ends it, and its --help names those commands and its default port.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using tarl::test::freePort;

namespace {

// Bounds for a program that starts, prints a line or ends; generous for a machine under load.
constexpr int ProgramMs = 30000;

// One way of starting a program that takes a port. The arguments keep their placeholders until the
// test runs, so the same row can be given a bad text or a port that is free at that moment.
struct Invocation {
    QString name;    // row name
    QString program; // path
    QStringList args; // "%1" marks the port, "%2" a second one
};

// Shared by the bad-port and good-port tests. "%1" marks the port under test, and tarns7sim is
// listed twice so that each of its two port options gets its turn there while the other holds a
// good value.
QList<Invocation> portTakers()
{
    QList<Invocation> list{
        {"tarndevsim de-line", SIM_TARNDEVSIM, {"de-line", "--port", "%1"}},
        {"tarndevsim echo", SIM_TARNDEVSIM, {"echo", "--port", "%1"}},
        {"tarndevsim scanner-board", SIM_TARNDEVSIM, {"scanner-board", "--port", "%1"}},
        {"tarndevsim wyland", SIM_TARNDEVSIM, {"wyland", "--port", "%1"}},
        {"tarnlvmsim", SIM_TARNLVMSIM, {"--port", "%1"}},
        {"tarnlvmsim ring", SIM_TARNLVMSIM, {"--ring", "3", "--port", "%1"}},
        {"tarns7sim write", SIM_TARNS7SIM, {"--write-port", "%1", "--fetch-port", "%2"}},
        {"tarns7sim fetch", SIM_TARNS7SIM, {"--fetch-port", "%1", "--write-port", "%2"}},
        {"tarnnet2sim", SIM_TARNNET2SIM, {"--port", "%1"}},
        {"tarnmxsim", SIM_TARNMXSIM, {"--port", "%1"}},
        {"tarnstecsim", SIM_TARNSTECSIM, {"--port", "%1"}},
        {"tarnac6sim", SIM_TARNAC6SIM, {"--port", "%1"}},
#ifdef SIM_MODBUS_STEAMBOX_SIM
        {"modbus-steambox-sim", SIM_MODBUS_STEAMBOX_SIM, {"--tcp", "%1"}},
#endif
    };
    return list;
}

// Works on its own copy of the list, so a caller can still look for the placeholders in the
// original, as goodPortStarts does for "%2". A placeholder is replaced wherever it stands in an
// argument, and a list without one comes back unchanged.
QStringList filled(QStringList args, const QString& first, const QString& second)
{
    for (QString& a : args)
        a.replace(QLatin1String("%1"), first).replace(QLatin1String("%2"), second);
    return args;
}

// Empty parts are dropped, so the newline at the end adds no entry and no output gives an empty
// list. A size of 1 therefore means exactly one line with text in it.
QStringList lines(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Shows only that something accepts connections on the port: the system completes the connection
// even before the program takes it, and the socket closes again on return. checkServesTwice is the
// stronger check.
bool connects(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(ProgramMs);
}

// Reads standard output until a line matches, the program ends or the bound passes.
bool waitForLine(QProcess& p, const QRegularExpression& pattern, QString* seen)
{
    // The timer bounds the whole wait, however many lines that do not match keep coming.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ProgramMs) {
        while (p.canReadLine()) {
            // Each line read is taken out of the process's buffer and added to seen, so the
            // matching line is the last one in seen. Callers rely on that when they pick a port or
            // process number out of it. Lines after the match stay in the buffer for the next
            // call.
            const QString line = QString::fromLocal8Bit(p.readLine()).trimmed();
            *seen += line + QLatin1Char('\n');
            if (pattern.match(line).hasMatch())
                return true;
        }
        // Looked at only after the buffered lines have been read, so the last words of a program
        // that has already ended still count.
        if (p.state() == QProcess::NotRunning)
            return false;
        // Short waits let the loop come back to the time limit and the process state even when the
        // program prints nothing.
        p.waitForReadyRead(200);
    }
    return false;
}

// For programs that would serve on for ever. A process that has already ended is left alone, so a
// scope guard can call this on every way out of a test, after a normal end as well.
void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(ProgramMs);
}

// The programs that read typed commands, with what shows that one served a connection: the bytes
// sent on it and a line the program then prints, or (no line) an answer on the connection.
struct CommandTaker {
    QString name;
    QString program;
    QStringList args; // "%1" marks the port
    // Empty when the program shows by itself that it noticed the connection; then nothing is
    // written.
    QByteArray send;
    // A pattern for standard output. When it is empty, checkServesTwice waits for bytes on the
    // connection instead.
    QString line;
};

// tarnstecsim has neither bytes to send nor a line to expect, because the router greets each
// client with its version and that greeting is the proof. tarnac6sim stays unproved until it is
// sent a byte, which it reports as ACK.
QList<CommandTaker> commandTakers()
{
    QList<CommandTaker> list{
        {"tarnmxsim", SIM_TARNMXSIM, {"--port", "%1"}, {}, "^LINK UP$"},
        {"tarnstecsim", SIM_TARNSTECSIM, {"--port", "%1"}, {}, {}},
        {"tarnac6sim", SIM_TARNAC6SIM, {"--port", "%1"}, "\x06", "^ACK$"},
#ifdef SIM_MODBUS_STEAMBOX_SIM
        {"modbus-steambox-sim", SIM_MODBUS_STEAMBOX_SIM, {"--tcp", "%1"}, {}, "^CONNECTED$"},
#endif
    };
    return list;
}

// Connects twice, one after the other, and sees each connection served: a program that had ended
// after the first could not serve the second.
void checkServesTwice(QProcess& p, quint16 port, const QByteArray& send, const QString& line)
{
    // A failed check in here returns from this function only. The failure is recorded, but the
    // calling test goes on with its next step.
    for (int round = 0; round < 2; ++round) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY2(s.waitForConnected(ProgramMs), qPrintable(s.errorString()));
        if (!send.isEmpty()) {
            s.write(send);
            QVERIFY(s.waitForBytesWritten(ProgramMs));
        }
        // The answer may have come in already during an earlier wait, and waitForReadyRead waits
        // for new bytes only, so what is there is looked at first.
        if (line.isEmpty()) {
            QVERIFY2(s.bytesAvailable() > 0 || s.waitForReadyRead(ProgramMs), "no answer on the connection");
        }
        else {
            QString seen;
            QVERIFY2(waitForLine(p, QRegularExpression(line), &seen), qPrintable(seen));
        }
        s.disconnectFromHost();
        // With nothing left to send, disconnectFromHost can close the socket at once, and
        // waitForDisconnected returns false on a socket that is already unconnected.
        if (s.state() != QAbstractSocket::UnconnectedState)
            QVERIFY(s.waitForDisconnected(ProgramMs));
    }
    QCOMPARE(p.state(), QProcess::Running);
}

} // namespace

// Runs the real programs, whose paths are compiled in through the SIM_ macros, and judges them
// from outside by exit code, output and connections. Qt Test calls a function ending in _data
// first to fill the table, then the test of that name once for each row.
class TestSimProgramArgs : public QObject {
    Q_OBJECT

private slots:
    void badPortIsRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("value");
        QList<Invocation> all = portTakers();
        // These two take a port but do not listen on it: one connects to it, the other prints and
        // ends. They are added here and not in portTakers, since goodPortStarts connects to each
        // program it starts.
        all << Invocation{"tarnpeerclient", SIM_TARNPEERCLIENT, {"127.0.0.1", "%1"}}
            << Invocation{"e4200sim show", SIM_E4200SIM, {"show", "-p", "%1", "192.168.127.254"}};
        for (const Invocation& i : qAsConst(all)) {
            // The values sit on both sides of the range (0 and 65536) and cover what a lenient
            // number parser lets through: a sign, a trailing letter, empty text, and twenty
            // digits, which overflow even 64 bits. "%2" becomes 1, a valid port, so that only the
            // text under test can be refused.
            for (const char* value : {"99999", "0", "-1", "abc", "65536", "", "+80", "4001x", "99999999999999999999"})
                QTest::addRow("%s %s", qPrintable(i.name), *value ? value : "empty")
                    << i.program << filled(i.args, value, "1") << QString::fromLatin1(value);
        }
    }
    void badPortIsRefused()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, value);
        QProcess p;
        p.start(program, args);
        // This also returns false when the program could not be started at all, so a wrong path
        // fails here.
        QVERIFY2(p.waitForFinished(ProgramMs), "the program did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QStringList out = lines(p.readAllStandardOutput());
        const QStringList err = lines(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 2);
        // Nothing started: no line says where it listens or what it connected to.
        QCOMPARE(out, QStringList());
        // Exactly one line: a second message, or a help text after the first, would fail the test.
        QCOMPARE(err.size(), 1);
        QVERIFY2(err.first().contains(QStringLiteral("bad port \"%1\"").arg(value)), qPrintable(err.first()));
    }

    // The S7 simulator's error numbers are one byte of its replies.
    void s7ErrorNumber_data()
    {
        // The rows take both ends of the byte, 0 and 255, and the first value past it, 256. Both
        // options appear among the accepted and the refused rows.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("write 0") << "--write-error" << "0" << true;
        QTest::newRow("fetch 255") << "--fetch-error" << "255" << true;
        QTest::newRow("write 300") << "--write-error" << "300" << false;
        QTest::newRow("fetch 256") << "--fetch-error" << "256" << false;
        QTest::newRow("write -1") << "--write-error" << "-1" << false;
        QTest::newRow("fetch word") << "--fetch-error" << "abc" << false;
        QTest::newRow("write fraction") << "--write-error" << "1.5" << false;
        QTest::newRow("fetch empty") << "--fetch-error" << "" << false;
    }
    void s7ErrorNumber()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(bool, taken);
        const quint16 first = freePort();
        const quint16 second = freePort();
        // Port 0 would be refused as a bad port, and the rows that expect a refusal would then see
        // the wrong message.
        QVERIFY(first && second);
        QProcess p;
        p.start(SIM_TARNS7SIM, {"--write-port", QString::number(first), "--fetch-port", QString::number(second),
                                option, value});
        // A failing check returns from the test at once, and so does the accepted row below while
        // its program is still serving. The guard ends the program in each of these cases.
        auto guard = qScopeGuard([&] { stop(p); });
        if (taken) {
            QString seen;
            // The word boundaries keep 2001 from being found inside 12001 or 20010. Seeing the
            // port named shows that the error number was accepted and the program went on to
            // listen.
            QVERIFY2(waitForLine(p, QRegularExpression(QStringLiteral("\\b%1\\b").arg(first)), &seen), qPrintable(seen));
            return;
        }
        QVERIFY2(p.waitForFinished(ProgramMs), "the program did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(lines(p.readAllStandardOutput()), QStringList());
        const QStringList err = lines(p.readAllStandardError());
        QCOMPARE(err.size(), 1);
        QVERIFY2(err.first().contains(QStringLiteral("bad error number \"%1\"").arg(value)), qPrintable(err.first()));
    }

    void goodPortStarts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        // The placeholders go into the table as they are; goodPortStarts fills them in just before
        // the start, when it picks the ports.
        for (const Invocation& i : portTakers())
            QTest::newRow(qPrintable(i.name)) << i.program << i.args;
    }
    void goodPortStarts()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        const quint16 first = freePort();
        const quint16 second = freePort();
        QVERIFY(first && second);
        QProcess p;
        // What the program writes to standard error appears in the test's own output, where it
        // helps to explain a failure.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Standard input is at its end from the start, so a program that takes typed commands gets
        // none from here.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(program, filled(args, QString::number(first), QString::number(second)));
        QString seen;
        // Every program names the port it listens on in its first lines.
        const bool ready = waitForLine(p, QRegularExpression(QStringLiteral("\\b%1\\b").arg(first)), &seen);
        QVERIFY2(ready, qPrintable(QStringLiteral("no line names port %1:\n%2").arg(first).arg(seen)));
        QVERIFY(connects(first));
        // The unfilled list still holds "%2" for the programs with a second port, which must be
        // open as well.
        if (args.contains(QLatin1String("%2")))
            QVERIFY(connects(second));
        stop(p);
    }

    void inputAtEndKeepsServing_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("send");
        QTest::addColumn<QString>("line");
        // Only the programs that read typed commands are listed; for the others the end of
        // standard input makes no difference to test.
        for (const CommandTaker& c : commandTakers())
            QTest::newRow(qPrintable(c.name)) << c.program << c.args << c.send << c.line;
    }
    void inputAtEndKeepsServing()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, send);
        QFETCH(QString, line);
        const quint16 port = freePort();
        QVERIFY(port);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // As a script's background job has it: standard input at its end from the start.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(program, filled(args, QString::number(port), {}));
        QString seen;
        // Anchored at both ends, so the line must be exactly "PORT" and the number asked for, the
        // form that scripts can wait for.
        QVERIFY2(waitForLine(p, QRegularExpression(QStringLiteral("^PORT %1$").arg(port)), &seen), qPrintable(seen));
        checkServesTwice(p, port, send, line);
        // Asked to end, not killed: that a program whose input is gone still obeys the signal is
        // part of what is tested. There is no guard here, but the QProcess kills a program still
        // running when it goes out of scope.
        p.terminate();
        QVERIFY2(p.waitForFinished(ProgramMs), "SIGTERM did not end the program");
    }

    // Started with "&" from a shell with job control on a terminal, typed lines meant for the
    // shell must not reach (and stop) the program: it serves on.
    void backgroundOfATerminalKeepsServing_data() { inputAtEndKeepsServing_data(); }
    void backgroundOfATerminalKeepsServing()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, send);
        QFETCH(QString, line);
        // script and bash belong to the machine and not to the simulators, so the test is skipped
        // where one is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("no script(1) to give the shell a terminal");
        const quint16 port = freePort();
        QVERIFY(port);
        QStringList quoted;
        // Single quotes hand each argument through the shell unchanged. That is enough here, as
        // the arguments are an option name and a port number and hold no quote themselves.
        for (const QString& a : filled(args, QString::number(port), {}))
            quoted << QLatin1Char('\'') + a + QLatin1Char('\'');
        // script gives the shell (bash, through SHELL) a terminal of its own, in which the shell
        // with job control (-m) stands in front and the program runs as a background job.
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("no bash to run the job");
        // "$!" is the process id of the job just started, printed so that the test can signal the
        // program directly. The wait keeps the shell, and with it the terminal, alive until the
        // program ends. Both texts are filled in by one arg call, so a "%" in the program's path
        // is not taken for a placeholder.
        const QString shell = QStringLiteral("set -m; '%1' %2 & echo \"JOB $!\"; wait $!").arg(program, quoted.join(' '));
        QProcess terminal;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // script runs its command with the shell named in SHELL. Setting it keeps the job control
        // the same whatever login shell the user has.
        env.insert(QStringLiteral("SHELL"), bash);
        terminal.setProcessEnvironment(env);
        terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // q leaves out script's own messages, f flushes the output as it comes, e passes on the
        // command's exit code and c gives the command. The recording goes to /dev/null; the test
        // reads the copy on standard output.
        terminal.start(QStringLiteral("script"), {"-qfec", shell, "/dev/null"});
        QString seen;
        const QRegularExpression job(QStringLiteral("^JOB ([0-9]+)$"));
        QVERIFY2(waitForLine(terminal, job, &seen), qPrintable(seen));
        // The matching line is the last in seen. With "JOB 4711" there, section picks that line
        // and the capture gives 4711.
        pid_t pid = pid_t(job.match(seen.trimmed().section(QLatin1Char('\n'), -1)).captured(1).toInt());
        QVERIFY(pid > 0);
        // A program left behind by a failing check (stopped, it would not even take SIGTERM).
        const auto reap = qScopeGuard([&pid] {
            // pid is captured by reference, so the guard sees the value at the end of the test: 0
            // once the program has ended normally, and then nothing is killed.
            if (pid > 0)
                ::kill(pid, SIGKILL);
        });
        QVERIFY2(waitForLine(terminal, QRegularExpression(QStringLiteral("^PORT %1$").arg(port)), &seen),
                 qPrintable(seen));
        // Typed on the terminal while the program is in the background.
        terminal.write("ENQ\nDROP\nquit\n");
        // Only shows that the lines were handed to script. Whether they did harm is seen in the
        // next step, where the program has to serve two connections.
        QVERIFY(terminal.waitForBytesWritten(ProgramMs));
        // The terminal process stands in for the program: what the job prints on its terminal
        // comes out of script's standard output, and script lives as long as the shell waits for
        // the job.
        checkServesTwice(terminal, port, send, line);
        ::kill(pid, SIGTERM);
        // The signal went to the program, not to script. Its end lets the shell's wait return,
        // then the shell and script end in turn, so this wait also shows that the program is gone.
        QVERIFY2(terminal.waitForFinished(ProgramMs), "SIGTERM did not end the program");
        // Disarms the guard. The system may give the number of an ended process to a new one,
        // which must not be killed in its place.
        pid = 0;
    }

    void helpNamesCommandsAndDefaultPort_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("words");
        // The default port is looked for together with the word before it, so the number alone, in
        // an example for instance, would not do.
        QTest::newRow("tarnmxsim") << SIM_TARNMXSIM << QStringList{"ENQ", "BAD", "UPPER", "RAW", "DROP", "default 4001"};
        QTest::newRow("tarnstecsim") << SIM_TARNSTECSIM
                                     << QStringList{"PUBLISH", "LOSE", "ANNOUNCE", "RAW", "CUT", "DROP", "default 5050"};
        QTest::newRow("tarnac6sim") << SIM_TARNAC6SIM
                                    << QStringList{"MSG", "BAD", "RAW", "STX", "FLOOD", "DROP", "default 4877"};
#ifdef SIM_MODBUS_STEAMBOX_SIM
        QTest::newRow("modbus-steambox-sim")
            << SIM_MODBUS_STEAMBOX_SIM
            << QStringList{"fault", "disconnect", "clear", "follow", "set", "get", "sync", "quit", "no default"};
#endif
    }
    void helpNamesCommandsAndDefaultPort()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, words);
        QProcess p;
        // No port is given: the help has to come out and end the program with code 0 without one.
        p.start(program, {"--help"});
        QVERIFY(p.waitForFinished(ProgramMs));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        // Whole words only, so a command that is merely part of a longer word does not count as
        // named. The message carries the missing word and the full help text.
        for (const QString& w : words)
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(w))), qPrintable(w + ":\n" + out));
    }

    void peerClientConnectsToAGoodPort()
    {
        QTcpServer daemon;
        // Port 0 lets the system choose a free port. The server is already listening when its
        // number is read, so no other program can take the port in between.
        QVERIFY(daemon.listen(QHostAddress::LocalHost, 0));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(SIM_TARNPEERCLIENT, {"127.0.0.1", QString::number(daemon.serverPort())});
        QString seen;
        QVERIFY2(waitForLine(p, QRegularExpression(QStringLiteral("^connected to 127.0.0.1:%1$").arg(daemon.serverPort())),
                             &seen),
                 qPrintable(seen));
        // No event loop runs in this test, so the server object notices the client only when it is
        // asked to look. The line seen above comes from the client's side; this confirms the
        // connection on the other.
        QVERIFY(daemon.hasPendingConnections() || daemon.waitForNewConnection(ProgramMs));
        stop(p);
    }

    void e4200ShowTakesAGoodPort()
    {
        QProcess p;
        p.start(SIM_E4200SIM, {"show", "-p", "503", "192.168.127.254"});
        // show ends by itself, unlike the programs that serve, so it is waited for and its output
        // read as a whole.
        QVERIFY(p.waitForFinished(ProgramMs));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        QVERIFY2(out.contains(QLatin1String("192.168.127.254 port 503")), qPrintable(out));
    }

    void steamBoxTakesAnyFreePort()
    {
#ifdef SIM_MODBUS_STEAMBOX_SIM
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(SIM_MODBUS_STEAMBOX_SIM, {"--tcp", "any"});
        QString seen;
        QVERIFY2(waitForLine(p, QRegularExpression(QStringLiteral("^PORT [1-9][0-9]*$")), &seen), qPrintable(seen));
        // The last line seen is the match. For "PORT 41234", mid(5) skips the word and the space
        // and leaves 41234, the port the system picked.
        QVERIFY(connects(quint16(seen.trimmed().section(QLatin1Char('\n'), -1).mid(5).toUInt())));
        stop(p);
#else
        QSKIP("built without libmodbus: no steam-box simulator");
#endif
    }

    void lvmRingTakesAnyFreePort()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(SIM_TARNLVMSIM, {"--port", "any", "--ring", "2"});
        QString seen;
        // The port is the end of the line and cannot start with 0, so a line that repeated the
        // unset port 0 would not match. Only the first listening line is waited for; the
        // connection is tried on the port it names.
        const QRegularExpression listening(QStringLiteral("listening on port ([1-9][0-9]*)$"));
        QVERIFY2(waitForLine(p, listening, &seen), qPrintable(seen));
        QVERIFY(connects(quint16(listening.match(seen.trimmed().section(QLatin1Char('\n'), -1)).captured(1).toUInt())));
        stop(p);
    }

    // A setting that is not what its option takes ends the program at once with exit code 2 and
    // one line naming what was typed, before it listens or writes anything.
    void badSettingIsRefused_data()
    {
        QTest::addColumn<QString>("program");
        // A row uses the one or the other: the Beckhoff rows need a file and have no port, the
        // Stec rows a port and no file.
        QTest::addColumn<QStringList>("args"); // "%1" marks the port, "%f" the unit's settings file
        QTest::addColumn<QString>("named");
        const QString beckhoff = QStringLiteral(SIM_TARNBECKHOFFSIM);
        const QStringList unit{"--file", "%f"};
        QTest::newRow("beckhoff speed NaN") << beckhoff << unit + QStringList{"--speed", "nan"} << "--speed nan";
        QTest::newRow("beckhoff speed infinite") << beckhoff << unit + QStringList{"--speed", "inf"} << "--speed inf";
        QTest::newRow("beckhoff speed negative") << beckhoff << unit + QStringList{"--speed", "-5"} << "--speed -5";
        QTest::newRow("beckhoff speed no number") << beckhoff << unit + QStringList{"--speed", "fast"}
                                                  << "--speed fast";
        // Of the four detector values only the refused one is named, "nan" and not the whole list.
        // The Stec rows for --double differ: there the whole entry is expected.
        QTest::newRow("beckhoff detector NaN") << beckhoff << unit + QStringList{"--adc", "5,nan,2.5,0"} << "--adc nan";
        // 10 itself is accepted, as beckhoffGoodSettingsStart shows with -10 and 10.
        QTest::newRow("beckhoff detector past 10 V") << beckhoff << unit + QStringList{"--adc", "5,2.5,2.5,11"}
                                                     << "--adc 11";
        // The typed value is empty, so two spaces stand between the option and the "is" that
        // begins the reason. Checking as far as that word shows that an empty value was reported,
        // which "--adc " alone would not.
        QTest::newRow("beckhoff detector empty") << beckhoff << unit + QStringList{"--adc", "5,,2.5,0"} << "--adc  is";
        QTest::newRow("beckhoff period no number") << beckhoff << unit + QStringList{"--period", "often"}
                                                   << "--period often";
        QTest::newRow("beckhoff period 0") << beckhoff << unit + QStringList{"--period", "0"} << "--period 0";
        QTest::newRow("beckhoff freeze NaN") << beckhoff << unit + QStringList{"--freeze-after", "nan"}
                                             << "--freeze-after nan";
        QTest::newRow("beckhoff restart no number") << beckhoff << unit + QStringList{"--restart-after", "soon"}
                                                    << "--restart-after soon";
        QTest::newRow("beckhoff press infinite") << beckhoff << unit + QStringList{"--press-after", "-inf"}
                                                 << "--press-after -inf";
        const QString stec = QStringLiteral(SIM_TARNSTECSIM);
        const QStringList port{"--port", "%1"};
        QTest::newRow("stec heart beat no number") << stec << port + QStringList{"--heartbeat", "often"}
                                                   << "--heartbeat often";
        QTest::newRow("stec heart beat negative") << stec << port + QStringList{"--heartbeat", "-5"}
                                                  << "--heartbeat -5";
        QTest::newRow("stec heart beat fraction") << stec << port + QStringList{"--heartbeat", "2.5"}
                                                  << "--heartbeat 2.5";
        QTest::newRow("stec announce unknown") << stec << port + QStringList{"--announce", "Q"} << "--announce Q";
        QTest::newRow("stec announce two letters") << stec << port + QStringList{"--announce", "ar"}
                                                   << "--announce ar";
        QTest::newRow("stec announce empty") << stec << port + QStringList{"--announce", ""} << "--announce  is";
        QTest::newRow("stec double no number") << stec << port + QStringList{"--double", "/pm1/bw=1,abc"}
                                               << "--double /pm1/bw=1,abc";
        QTest::newRow("stec double without =") << stec << port + QStringList{"--double", "/pm1/bw"}
                                               << "--double /pm1/bw";
        QTest::newRow("stec double without name") << stec << port + QStringList{"--double", "=1,2"}
                                                  << "--double =1,2";
    }
    void badSettingIsRefused()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("tcatio.ini");
        // args is this row's own copy. Rows without "%f" pass through unchanged, just as filled
        // leaves the rows without "%1" alone.
        for (QString& a : args)
            a.replace(QLatin1String("%f"), file);
        QProcess p;
        p.start(program, filled(args, QString::number(freePort()), QString()));
        auto guard = qScopeGuard([&] { stop(p); });
        QVERIFY2(p.waitForFinished(ProgramMs), "the program did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        // It never listened nor wrote its file.
        QCOMPARE(lines(p.readAllStandardOutput()), QStringList());
        // The folder exists and could take the file, so its absence means the program stopped
        // before writing. For the Stec rows this holds in any case.
        QVERIFY(!QFile::exists(file));
        const QStringList err = lines(p.readAllStandardError());
        QCOMPARE(err.size(), 1);
        // The message starts with the program's bare file name whatever folder it was started
        // from, as in "tarnstecsim: --heartbeat often". The reason that follows is left open, so
        // its wording can change.
        const QString prefix = QFileInfo(program).fileName() + QStringLiteral(": ") + named;
        QVERIFY2(err.first().startsWith(prefix), qPrintable(err.first()));
    }

    void beckhoffGoodSettingsStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("tcatio.ini");
        QProcess p;
        // Values at the edges of what is accepted: both ends of the detector range, an exponent
        // (1e3), a fraction and a delay of 0. The rows of badSettingIsRefused hold the other side.
        p.start(SIM_TARNBECKHOFFSIM, {"--file", file, "--speed", "100", "--adc", "-10,0,2.5,10", "--period", "5",
                                      "--freeze-after", "0.5", "--restart-after", "1e3", "--press-after", "0"});
        auto guard = qScopeGuard([&] { stop(p); });
        QString seen;
        // The path is escaped because characters such as the dot in "tcatio.ini" have a meaning of
        // their own in a pattern.
        QVERIFY2(waitForLine(p, QRegularExpression("^tarnbeckhoffsim: writing " + QRegularExpression::escape(file)),
                             &seen),
                 qPrintable(seen + p.readAllStandardError()));
        QVERIFY(QFile::exists(file));
    }

    // Good settings start the router, NaN among its doubles included: a client is sent the
    // router's version first.
    void stecGoodSettingsStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("defaults") << QStringList{};
        // " nan" has a space that the program trims, "/pm1/x=" makes a publication with no
        // elements, and heart beat 0 leaves the timer off. The second --double shows that the
        // option may be repeated.
        QTest::newRow("all set") << QStringList{"--double", "/pm1/bw=1, nan,-inf,2.5e3", "--double", "/pm1/x=",
                                                "--announce", "r", "--heartbeat", "0"};
    }
    void stecGoodSettingsStart()
    {
        QFETCH(QStringList, args);
        const quint16 port = freePort();
        QProcess p;
        p.start(SIM_TARNSTECSIM, QStringList{"--port", QString::number(port)} + args);
        auto guard = qScopeGuard([&] { stop(p); });
        QString seen;
        QVERIFY2(waitForLine(p, QRegularExpression(QStringLiteral("^PORT %1$").arg(port)), &seen), qPrintable(seen));
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s.waitForConnected(ProgramMs));
        // Five bytes are the 4-byte length and the command. They may arrive in pieces, so the
        // condition is tried again until all are there, each waitForReadyRead giving the socket a
        // chance to read.
        QTRY_VERIFY_WITH_TIMEOUT(s.bytesAvailable() >= 5 || s.waitForReadyRead(100), ProgramMs);
        QCOMPARE(s.read(5).at(4), 'Y');
    }

    void beckhoffEndsWhenItCannotWrite_data()
    {
        QTest::addColumn<QString>("within");
        // Two different failures: a folder that does not exist, and a path that runs through an
        // ordinary file, where no folder could be made either.
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("folder is a file") << "plain-file";
    }
    void beckhoffEndsWhenItCannotWrite()
    {
        QFETCH(QString, within);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Made for both rows, though only "plain-file" uses it. It is closed again at once, since
        // only its presence on the disk matters.
        QFile plain(dir.filePath("plain-file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString file = dir.filePath(within + "/tcatio.ini");
        QProcess p;
        p.start(SIM_TARNBECKHOFFSIM, {"--file", file});
        QVERIFY2(p.waitForFinished(ProgramMs), "the program did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // 1 and not 2: the setting itself was well formed, and it is the run that failed. A script
        // can tell the two apart.
        QCOMPARE(p.exitCode(), 1);
        const QStringList err = lines(p.readAllStandardError());
        QCOMPARE(err.size(), 1);
        QVERIFY2(err.first().startsWith("tarnbeckhoffsim: cannot write " + file + ": "), qPrintable(err.first()));
        QCOMPARE(lines(p.readAllStandardOutput()), QStringList());
    }

    void beckhoffEndsWhenItsFileCannotBeWrittenAnyMore()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("unit"));
        const QString file = dir.filePath("unit/tcatio.ini");
        QProcess p;
        // A period of 5 ms makes the next write follow the rename almost at once, so the program
        // meets the missing folder soon and the test does not have to wait long.
        p.start(SIM_TARNBECKHOFFSIM, {"--file", file, "--period", "5"});
        QString seen;
        // The rename must come after a write that worked; otherwise this would only repeat
        // beckhoffEndsWhenItCannotWrite.
        QVERIFY2(waitForLine(p, QRegularExpression("^tarnbeckhoffsim: writing "), &seen), qPrintable(seen));
        QVERIFY(QFile::exists(file));
        // Moved away in one step: removing it file by file would race the program's next write,
        // which makes a new file in it every few milliseconds.
        QVERIFY(QDir(dir.path()).rename("unit", "gone"));
        QVERIFY2(p.waitForFinished(ProgramMs), "the program did not end");
        QCOMPARE(p.exitCode(), 1);
        // One line although the program had been writing over and over: it has to end at the first
        // failed write and not report each further one.
        const QStringList err = lines(p.readAllStandardError());
        QCOMPARE(err.size(), 1);
        QVERIFY2(err.first().startsWith("tarnbeckhoffsim: cannot write " + file + ": "), qPrintable(err.first()));
    }
};

// The main function made here creates a QCoreApplication, so the tests need no display, while the
// processes and sockets still have the application object they work with.
QTEST_GUILESS_MAIN(TestSimProgramArgs)
#include "tst_simprogramargs.moc"
