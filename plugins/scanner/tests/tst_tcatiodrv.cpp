// The simulated Beckhoff unit behind the driver calls: images, ports and sizes, the settings file
// named by TARN_TCATIO_SIM (input image, output log, failing calls, re-read on change) and the
// control interface of in-process tests.

#include "tcatiodrv.h"
#include "tcatiosim.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tcatio::Call;
using tcatio::SimulatedUnit;

namespace {

void writeSettings(const QString& path, const QString& body)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write(body.toUtf8());
}

// What the driver writes to standard error while work runs.
QByteArray standardErrorOf(const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

QByteArray bytesAt(void* p, int n)
{
    return QByteArray(static_cast<const char*>(p), n);
}

// Polls the unit until it writes a line to standard error (it has looked at its settings file),
// at most 30 s; false as soon as a poll fails or delivers another image than `image`.
bool imageKeptUntilSaid(void* in, const QByteArray& image, QByteArray* said)
{
    bool kept = true;
    *said = standardErrorOf([&] {
        QElapsedTimer waited;
        waited.start();
        while (kept && waited.elapsed() < 30000) {
            kept = TCatIoInputUpdate(301) == 0 && bytesAt(in, 12) == image;
            std::fflush(stderr);
            struct stat st;
            if (fstat(STDERR_FILENO, &st) == 0 && st.st_size > 0)
                break;
            QThread::yieldCurrentThread();
        }
    });
    return kept && TCatIoInputUpdate(301) == 0 && bytesAt(in, 12) == image;
}

// Opens the unit on a settings file that gives `image` as its input and polls once; true when the
// poll delivered that image at *in.
bool openOnImage(const QString& ini, const QByteArray& image, void** in)
{
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    f.write("[tcatio]\ninput = " + image.toHex() + "\n");
    f.close();
    qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    TCatIoOpen();
    return TCatIoGetInputPtr(301, in, 12) == 0 && TCatIoInputUpdate(301) == 0 && bytesAt(*in, 12) == image;
}

} // namespace

class TestTCatIoDrv : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void imagesWithoutSettings();
    void refusedCalls_data();
    void refusedCalls();
    void failingCalls_data();
    void failingCalls();
    void settingsFile();
    void settingsFileChanges();
    void settingsFileGoneForAMoment();
    void badInputIsIgnored();
    void badInputKeepsTheLastImage();
    void unreadableSettingsAreSaidOnce();
    void settingsThatAreNoFile_data();
    void settingsThatAreNoFile();
    void outputLogOnAPipe();
};

void TestTCatIoDrv::init()
{
    qunsetenv("TARN_TCATIO_SIM");
    SimulatedUnit::reset();
}

void TestTCatIoDrv::cleanup()
{
    while (SimulatedUnit::isOpen())
        TCatIoClose();
    qunsetenv("TARN_TCATIO_SIM");
}

void TestTCatIoDrv::imagesWithoutSettings()
{
    QCOMPARE(TCatIoOpen(), 0);
    void* in = nullptr;
    void* out = nullptr;
    QCOMPARE(TCatIoGetInputPtr(301, &in, 12), 0);
    QCOMPARE(TCatIoGetOutputPtr(301, &out, 10), 0);
    QVERIFY(in && out && in != out);

    QCOMPARE(TCatIoInputUpdate(301), 0);
    QCOMPARE(bytesAt(in, 12), QByteArray(12, '\0'));

    const QByteArray field = QByteArray::fromHex("0102030405060708090a0b0c");
    SimulatedUnit::setFieldInput(field);
    // Nothing reaches the image before the next input update.
    QCOMPARE(bytesAt(in, 12), QByteArray(12, '\0'));
    QCOMPARE(TCatIoInputUpdate(301), 0);
    QCOMPARE(bytesAt(in, 12), field);
    QCOMPARE(SimulatedUnit::inputUpdateCount(), 2);

    std::memcpy(out, QByteArray::fromHex("00400000000000000a00").constData(), 10);
    QCOMPARE(TCatIoOutputUpdate(301), 0);
    QCOMPARE(SimulatedUnit::sentImages(), QList<QByteArray>{QByteArray::fromHex("00400000000000000a00")});

    // Only the newest images are kept: a unit written without end does not grow without end.
    for (int i = 0; i < SimulatedUnit::MaxSentImages + 5; ++i) {
        QByteArray image(10, '\0');
        qToLittleEndian<qint32>(i, image.data());
        std::memcpy(out, image.constData(), 10);
        QCOMPARE(TCatIoOutputUpdate(301), 0);
    }
    const QList<QByteArray> sent = SimulatedUnit::sentImages();
    QCOMPARE(sent.size(), SimulatedUnit::MaxSentImages);
    QCOMPARE(qFromLittleEndian<qint32>(sent.first().constData()), 5);
    QCOMPARE(qFromLittleEndian<qint32>(sent.last().constData()), SimulatedUnit::MaxSentImages + 4);

    // The pointers stay where they were for a second open.
    QCOMPARE(TCatIoOpen(), 0);
    void* again = nullptr;
    QCOMPARE(TCatIoGetInputPtr(301, &again, 12), 0);
    QCOMPARE(again, in);
    QCOMPARE(TCatIoClose(), 0);
    QCOMPARE(TCatIoClose(), 0);
    QVERIFY(!SimulatedUnit::isOpen());
    QCOMPARE(TCatIoClose(), TCatIoErrNotOpen);
}

void TestTCatIoDrv::refusedCalls_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("nullPointer");
    QTest::addColumn<int>("status");
    QTest::newRow("not open") << false << 301 << 12 << false << TCatIoErrNotOpen;
    QTest::newRow("other port") << true << 300 << 12 << false << TCatIoErrPort;
    QTest::newRow("size 0") << true << 301 << 0 << false << TCatIoErrSize;
    QTest::newRow("size too large") << true << 301 << SimulatedUnit::ImageBytes + 1 << false << TCatIoErrSize;
    QTest::newRow("no pointer") << true << 301 << 12 << true << TCatIoErrNoPointer;
}

void TestTCatIoDrv::refusedCalls()
{
    QFETCH(bool, open);
    QFETCH(int, port);
    QFETCH(int, size);
    QFETCH(bool, nullPointer);
    QFETCH(int, status);
    if (open)
        TCatIoOpen();
    void* p = nullptr;
    QCOMPARE(TCatIoGetInputPtr(uint16_t(port), nullPointer ? nullptr : &p, size), status);
    QCOMPARE(TCatIoGetOutputPtr(uint16_t(port), nullPointer ? nullptr : &p, size), status);
    QVERIFY(!p);
    QCOMPARE(SimulatedUnit::lastPort(), port);
    // Only calls on a closed unit are counted as such.
    QCOMPARE(SimulatedUnit::callsWhileClosed(), open ? 0 : 2);
}

void TestTCatIoDrv::failingCalls_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<bool>("byFile");
    for (bool byFile : {false, true}) {
        const char* how = byFile ? "file" : "api";
        QTest::addRow("GetInputPtr %s", how) << int(Call::GetInputPtr) << byFile;
        QTest::addRow("GetOutputPtr %s", how) << int(Call::GetOutputPtr) << byFile;
        QTest::addRow("InputUpdate %s", how) << int(Call::InputUpdate) << byFile;
        QTest::addRow("OutputUpdate %s", how) << int(Call::OutputUpdate) << byFile;
    }
}

void TestTCatIoDrv::failingCalls()
{
    QFETCH(int, call);
    QFETCH(bool, byFile);
    static const char* const names[] = {"GetInputPtr", "GetOutputPtr", "InputUpdate", "OutputUpdate"};
    QTemporaryDir dir;
    if (byFile) {
        const QString ini = dir.filePath(QStringLiteral("sim.ini"));
        writeSettings(ini, QStringLiteral("[tcatio]\nfail = %1\n").arg(QLatin1String(names[call])));
        qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    }
    else {
        SimulatedUnit::setFailing(Call(call), true);
    }
    TCatIoOpen();
    void* in = nullptr;
    void* out = nullptr;
    const int32_t statuses[] = {TCatIoGetInputPtr(301, &in, 12), TCatIoGetOutputPtr(301, &out, 10),
                                TCatIoInputUpdate(301), TCatIoOutputUpdate(301)};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(statuses[i] != 0, i == call);
    QCOMPARE(SimulatedUnit::sentImages().size(), call == int(Call::OutputUpdate) ? 0 : 1);
}

void TestTCatIoDrv::settingsFile()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    const QString log = dir.filePath(QStringLiteral("out.log"));
    writeSettings(ini, QStringLiteral("; scanner at the drive end\n[other]\ninput=ffffffffffffffffffffffff\n"
                                      "[tcatio]\ninput = 0040FFBF0000000008001234\noutputlog = %1\n")
                           .arg(log));
    qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    QCOMPARE(TCatIoOpen(), 0);
    void* in = nullptr;
    void* out = nullptr;
    QCOMPARE(TCatIoGetInputPtr(301, &in, 12), 0);
    QCOMPARE(TCatIoGetOutputPtr(301, &out, 10), 0);
    QCOMPARE(TCatIoInputUpdate(301), 0);
    QCOMPARE(bytesAt(in, 12), QByteArray::fromHex("0040ffbf0000000008001234"));

    std::memcpy(out, QByteArray::fromHex("00E00000000000000B00").constData(), 10);
    QCOMPARE(TCatIoOutputUpdate(301), 0);
    QCOMPARE(TCatIoOutputUpdate(301), 0);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).isEmpty());
    const QRegularExpression form(QStringLiteral("^(\\d+\\.\\d{3}) 00e00000000000000b00$"));
    const auto first = form.match(QString::fromLatin1(lines.at(0)));
    const auto second = form.match(QString::fromLatin1(lines.at(1)));
    QVERIFY2(first.hasMatch(), lines.at(0).constData());
    QVERIFY2(second.hasMatch(), lines.at(1).constData());
    QVERIFY(first.captured(1).toDouble() <= second.captured(1).toDouble());
}

void TestTCatIoDrv::settingsFileChanges()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    writeSettings(ini, QStringLiteral("[tcatio]\ninput=000000000000000000000001\n"));
    qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    TCatIoOpen();
    void* in = nullptr;
    QCOMPARE(TCatIoGetInputPtr(301, &in, 12), 0);
    QCOMPARE(TCatIoInputUpdate(301), 0);
    QCOMPARE(bytesAt(in, 12).toHex(), QByteArray("000000000000000000000001"));

    // A rewrite (another size, so even a coarse clock sees it) is taken within a bounded time;
    // the new file fails the input update.
    writeSettings(ini, QStringLiteral("[tcatio]\ninput = 000000000000000000000002\nfail=InputUpdate\n"));
    QTRY_VERIFY_WITH_TIMEOUT(TCatIoInputUpdate(301) != 0, 30000);
    writeSettings(ini, QStringLiteral("[tcatio]\ninput = 000000000000000000000003\n"));
    QTRY_VERIFY_WITH_TIMEOUT(TCatIoInputUpdate(301) == 0, 30000);
    QCOMPARE(bytesAt(in, 12).toHex(), QByteArray("000000000000000000000003"));
}

// An editor may save the file by taking it away and writing it anew. While it is gone the unit
// keeps what the file said: read as no settings, the unit would give an all-zero input image, and
// the plug-in would publish main power off, every switch open and the encoder at 0 for that time.
void TestTCatIoDrv::settingsFileGoneForAMoment()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    const QByteArray image = QByteArray::fromHex("0040ffbf0000000001001234");
    void* in = nullptr;
    QVERIFY(openOnImage(ini, image, &in));

    QVERIFY(QFile::remove(ini));
    // The unit says so when it next looks at the file; the polls until then and after keep the
    // image.
    QByteArray said;
    QVERIFY(imageKeptUntilSaid(in, image, &said));
    QVERIFY2(said.contains("cannot read " + ini.toLocal8Bit()), said.constData());

    // Written anew, it is taken.
    writeSettings(ini, QStringLiteral("[tcatio]\ninput = 000000000000000000000002\n"));
    QTRY_VERIFY_WITH_TIMEOUT(TCatIoInputUpdate(301) == 0 && bytesAt(in, 12).toHex() == "000000000000000000000002",
                             30000);
}

void TestTCatIoDrv::badInputIsIgnored()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    writeSettings(ini,
                  QStringLiteral("[tcatio]\ninput=00000000000000000000001\nfail=Everything, InputUpdate\n"));
    qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    TCatIoOpen();
    void* in = nullptr;
    QCOMPARE(TCatIoGetInputPtr(301, &in, 12), 0);
    // The unknown call name is passed over; the known one still fails.
    QVERIFY(TCatIoInputUpdate(301) != 0);
    SimulatedUnit::setFailing(Call::InputUpdate, false);
    writeSettings(ini, QStringLiteral("[tcatio]\ninput=zz0000000000000000000001\n"));
    QTRY_VERIFY_WITH_TIMEOUT(TCatIoInputUpdate(301) == 0, 30000);
    QCOMPARE(bytesAt(in, 12), QByteArray(12, '\0'));
}

// An input line that is no image is passed over as a whole: the unit goes on delivering the image
// the file gave last, as the field bus keeps its image when a frame is garbled, not one of zeros
// (main power off, every switch open, the encoder at 0).
void TestTCatIoDrv::badInputKeepsTheLastImage()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    const QByteArray image = QByteArray::fromHex("0040ffbf0000000001001234");
    void* in = nullptr;
    QVERIFY(openOnImage(ini, image, &in));

    writeSettings(ini, QStringLiteral("[tcatio]\ninput = not-an-image\n"));
    QByteArray said;
    QVERIFY(imageKeptUntilSaid(in, image, &said));
    QVERIFY2(said.contains("input must be 24 hex digits"), said.constData());

    // The next good image is taken; a file that names none gives the image of zeros.
    writeSettings(ini, QStringLiteral("[tcatio]\ninput = 000000000000000000000002\n"));
    QTRY_VERIFY_WITH_TIMEOUT(TCatIoInputUpdate(301) == 0 && bytesAt(in, 12).toHex() == "000000000000000000000002",
                             30000);
    writeSettings(ini, QStringLiteral("[tcatio]\n; nothing\n"));
    QTRY_VERIFY_WITH_TIMEOUT(TCatIoInputUpdate(301) == 0 && bytesAt(in, 12) == QByteArray(12, '\0'), 30000);
}

// Each open reads the settings file at once, as a rewrite noticed by a running unit does.
void TestTCatIoDrv::unreadableSettingsAreSaidOnce()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    const auto reopen = [](int times) {
        for (int i = 0; i < times; ++i) {
            TCatIoOpen();
            TCatIoInputUpdate(301);
            TCatIoClose();
        }
    };
    const QByteArray cannotRead = "TCatIoDrv: cannot read " + ini.toLocal8Bit() + "\n";
    QCOMPARE(standardErrorOf([&] { reopen(3); }), cannotRead);
    // A file that reads ends the fault; when it goes again, that is said again, once.
    writeSettings(ini, QStringLiteral("[tcatio]\ninput=000000000000000000000001\n"));
    QCOMPARE(standardErrorOf([&] { reopen(2); }), QByteArray());
    QVERIFY(QFile::remove(ini));
    QCOMPARE(standardErrorOf([&] { reopen(3); }), cannotRead);
}

// The settings are read in the plug-in's poll: a name that is no regular file is refused with one
// line, never opened. A pipe would hold the poll in open() until something writes into it, a
// device such as /dev/zero would be read without end.
void TestTCatIoDrv::settingsThatAreNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("device") << "/dev/zero";
}

void TestTCatIoDrv::settingsThatAreNoFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = kind;
    if (kind == QLatin1String("pipe")) {
        path = dir.filePath(QStringLiteral("sim.ini"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    qputenv("TARN_TCATIO_SIM", QFile::encodeName(path));
    void* in = nullptr;
    const QByteArray said = standardErrorOf([&] {
        QCOMPARE(TCatIoOpen(), 0);
        QCOMPARE(TCatIoGetInputPtr(301, &in, 12), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(TCatIoInputUpdate(301), 0);
    });
    QCOMPARE(said, "TCatIoDrv: " + QFile::encodeName(path) + " is no settings file\n");
    QCOMPARE(bytesAt(in, 12), QByteArray(12, '\0'));
}

// An output log may be a pipe: while nobody reads it the image is sent without its line (and the
// caller is not held in open()); once a reader is there, the lines reach it.
void TestTCatIoDrv::outputLogOnAPipe()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sim.ini"));
    const QString pipe = dir.filePath(QStringLiteral("out.log"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    writeSettings(ini, QStringLiteral("[tcatio]\noutputlog = %1\n").arg(pipe));
    qputenv("TARN_TCATIO_SIM", ini.toLocal8Bit());
    QCOMPARE(TCatIoOpen(), 0);
    void* out = nullptr;
    QCOMPARE(TCatIoGetOutputPtr(301, &out, 10), 0);
    std::memcpy(out, QByteArray::fromHex("00200000000000000200").constData(), 10);

    int32_t status = -1;
    const QByteArray said = standardErrorOf([&] { status = TCatIoOutputUpdate(301); });
    QCOMPARE(status, 0);
    QCOMPARE(said, "TCatIoDrv: cannot append to " + QFile::encodeName(pipe) + "\n");
    QCOMPARE(SimulatedUnit::sentImages().size(), 1);

    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QCOMPARE(standardErrorOf([&] { status = TCatIoOutputUpdate(301); }), QByteArray());
    QCOMPARE(status, 0);
    char line[128] = {};
    const ssize_t n = ::read(reader, line, sizeof line - 1);
    ::close(reader);
    QVERIFY2(n > 0, "no line in the pipe");
    QVERIFY2(QByteArray(line).endsWith(" 00200000000000000200\n"), line);
    QCOMPARE(SimulatedUnit::sentImages().size(), 2);
}

QTEST_GUILESS_MAIN(TestTCatIoDrv)
#include "tst_tcatiodrv.moc"
