// Smart profiles, air profiles and the beam-distortion correction with its file, in a small host
// plug-in that owns a database and tells the profiles the current databox.

#include "beamdistalgo.h"
#include "time/monotonicclock.h"
#include "publication.h"
#include "scannertestutil.h"
#include "smartprofile.h"
#include "testsupport.h"

#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using scannertest::valuesOf;
using tarl::AirProfile;
using tarl::BeamDistAlgo;
using tarl::Publication;
using tarl::SmartProfile;
using tarl::TarnVArray;
using tarl::UserDataProperty;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {

class Host : public tarl::test::RecordingPlugin, public tarl::CurrentDataboxSource {
public:
    Host()
    {
        onLoad = [](RecordingPlugin* self) { self->CreateDatabaseFile(self->GetPluginDatabaseName()); };
    }
    double currentDatabox() override { return databox; }
    double databox = 0.0;
};

// What a partial publication received: "index:count".
struct UpdateLog {
    QStringList lines;
    void attach(Publication* p)
    {
        QObject::connect(
            p, &Publication::NotifyUpdateSignal, p,
            [this](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int index, int, const QVariant&) {
                lines << QStringLiteral("%1:%2").arg(index).arg(v.size());
            });
    }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestSmartProfile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstReadingBelowOneTurnsAtOnce();
    void databoxZeroIsIgnored();
    void databoxFromNowhereIsNoTurn_data();
    void databoxFromNowhereIsNoTurn();
    void partialRangesAndTurn();
    void passEndedByANewLine();
    void passResumedFurtherOn_data();
    void passResumedFurtherOn();
    void fewDataboxes_data();
    void fewDataboxes();
    void profileWrittenPastItsDataboxes_data();
    void profileWrittenPastItsDataboxes();
    void partialThrottle();
    void requestedCellsAreNumbers_data();
    void requestedCellsAreNumbers();
    void airRatio_data();
    void airRatio();
    void airReadingOfNoNumberIsSkipped_data();
    void airReadingOfNoNumberIsSkipped();
    void airPassPublishesAtTurn();
    void airCellBeyondInitialGrows();
    void airPassResumedAfterAStandardization_data();
    void airPassResumedAfterAStandardization();
    void airRatiosWrittenByAClient_data();
    void airRatiosWrittenByAClient();
    void airPositionOfNoCell_data();
    void airPositionOfNoCell();
    void correction_data();
    void correction();
    void ratioNamesKeepThePrefix_data();
    void ratioNamesKeepThePrefix();
    void freshFileLayout();
    void roundTrip();
    void shortLists();
    void truncatedFile();
    void hostileCounts_data();
    void hostileCounts();
    void unwritableFileKeepsName();
    void airProfileThatIsNoFile_data();
    void airProfileThatIsNoFile();
    void airProfileSavedOverNoFile_data();
    void airProfileSavedOverNoFile();
    void airProfileThroughALinkToAFile();

private:
    template <typename F> void inHost(F f) { runIn(host, f); }
    SmartProfile* makeProfile(Publication** partial, int databoxes);

    std::unique_ptr<PlatformHarness> harness;
    Host* host = nullptr;
    qint64 now = 1000000;
    int serial = 0;
};

void TestSmartProfile::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    host = new Host;
    harness->registerPlugin(host, QStringLiteral("line"));
    tarl::MonotonicClock::setFake(&now);
}

void TestSmartProfile::cleanupTestCase()
{
    tarl::MonotonicClock::setFake(nullptr);
    harness.reset();
}

void TestSmartProfile::init()
{
    ++serial;
}

void TestSmartProfile::passResumedFurtherOn_data()
{
    QTest::addColumn<double>("direction");
    QTest::newRow("rising") << 1.0;
    QTest::newRow("falling") << -1.0;
}

// Readings stop in the middle of a pass (the shutter closed, the sensor not read) and resume
// further on the same way: the databoxes the head crossed meanwhile hold no value made up from
// the readings at either end, and the pass goes on from where the readings resume.
void TestSmartProfile::passResumedFurtherOn()
{
    QFETCH(double, direction);
    SmartProfile* p = makeProfile(nullptr, 20);
    UpdateLog profileLog;
    inHost([&] {
        profileLog.attach(p);
        const double from = direction > 0 ? 2.0 : 18.0;
        auto box = [&](double steps) { return from + direction * steps; };
        for (double k = 0.0; k <= 4.01; k += 0.5) {
            host->databox = box(k);
            p->insertReading(10.0, 100);
        }
        // (A falling head's first step is a turn from where a profile starts.)
        const int published = profileLog.lines.size();
        p->interruptPass();
        for (double k = 12.0; k <= 15.01; k += 0.5) {
            host->databox = box(k);
            p->insertReading(30.0, 100);
        }
        QCOMPARE(profileLog.lines.size(), published);
        // The head turns: the pass is published.
        host->databox = box(14.5);
        p->insertReading(30.0, 100);
        QCOMPARE(profileLog.lines.size(), published + 1);
        const TarnVArray pass = valuesOf(host, QStringLiteral("line.Profile%1").arg(serial));
        // The cell a reading closes lies below it on a rising pass, above it on a falling one.
        const int below = direction > 0 ? 1 : 0;
        for (int k = 5; k < 11; ++k) {
            const int i = int(box(k)) - below;
            QVERIFY2(pass.at(i).toDouble() == 0.0,
                     qPrintable(QStringLiteral("databox %1 holds %2").arg(i).arg(pass.at(i).toDouble())));
        }
        QCOMPARE(pass.at(int(box(2))).toDouble(), 10.0);
        QCOMPARE(pass.at(int(box(13))).toDouble(), 30.0);
        delete p;
    });
}

SmartProfile* TestSmartProfile::makeProfile(Publication** partial, int databoxes)
{
    SmartProfile* profile = nullptr;
    inHost([&] {
        const QString name = QStringLiteral(".Profile%1").arg(serial);
        if (partial)
            *partial = new Publication(
                host, QStringLiteral("line.Partial%1").arg(serial),
                UserDataProperty(QStringLiteral("partial"), databoxes, 1, QVariant::Double, true));
        profile = new SmartProfile(partial ? *partial : nullptr, databoxes, host);
        TarnVArray zeros;
        for (int i = 0; i < databoxes; ++i)
            zeros.append(0.0);
        profile->SQLPublish(name,
                            UserDataProperty(QStringLiteral("profile"), databoxes, 1, QVariant::Double, true),
                            zeros, true, false, QStringLiteral("line"),
                            tarl::TarnQSqlDatabase::PropertyReadKeepSize, tarl::TarnQSqlDatabase::ValueDrop);
    });
    return profile;
}

void TestSmartProfile::firstReadingBelowOneTurnsAtOnce()
{
    SmartProfile* p = makeProfile(nullptr, 10);
    UpdateLog log;
    inHost([&] {
        log.attach(p);
        host->databox = 0.5;
        QVERIFY(p->insertReading(7.0, 0));
        // The turn published the still empty profile and cleared it.
        QCOMPARE(log.lines, QStringList{QStringLiteral("0:10")});
        for (int i = 0; i < 10; ++i)
            QCOMPARE(p->profileValue(i), QVariant(0.0));
        QVERIFY(p->isReverse());
        delete p;
    });
}

void TestSmartProfile::databoxZeroIsIgnored()
{
    SmartProfile* p = makeProfile(nullptr, 10);
    inHost([&] {
        for (double databox : {0.0, -3.0}) {
            host->databox = databox;
            QVERIFY(!p->insertReading(7.0, 0));
        }
        QCOMPARE(p->profileValue(1), QVariant());
        delete p;
    });
}

void TestSmartProfile::databoxFromNowhereIsNoTurn_data()
{
    QTest::addColumn<double>("databox");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("beyond the profile") << 1e300;
}

// A databox no head can be at, written into the controller's publication from outside, between
// readings of one pass: the pass goes on, no profile is published.
void TestSmartProfile::databoxFromNowhereIsNoTurn()
{
    QFETCH(double, databox);
    SmartProfile* p = makeProfile(nullptr, 10);
    UpdateLog log;
    inHost([&] {
        for (double d : {2.0, 3.0, 4.0}) {
            host->databox = d;
            p->insertReading(7.0, 0);
        }
        log.attach(p);
        host->databox = databox;
        QVERIFY(!p->insertReading(7.0, 0));
        for (double d : {5.0, 6.0}) {
            host->databox = d;
            QVERIFY(p->insertReading(7.0, 0));
        }
        QCOMPARE(log.lines, QStringList());
        QVERIFY(p->isForward());
        delete p;
    });
}

void TestSmartProfile::partialRangesAndTurn()
{
    Publication* partial = nullptr;
    SmartProfile* p = makeProfile(&partial, 10);
    UpdateLog partialLog;
    UpdateLog profileLog;
    inHost([&] {
        partialLog.attach(partial);
        profileLog.attach(p);
        // A pass of rising databoxes over 3 to 7, the clock moving 60 ms a reading.
        for (double databox = 3.0; databox <= 7.51; databox += 0.5) {
            host->databox = databox;
            p->insertReading(databox * 10.0, 100);
            now += 60;
        }
        QCOMPARE(p->minimumPublishInterval(), 100);
        // Cells 3..6 are done; their ranges came at most once per 100 ms.
        QCOMPARE(p->lastWrittenIndex(), 6);
        QVERIFY(!partialLog.lines.isEmpty());
        QCOMPARE(partialLog.lines.first(), QStringLiteral("0:4"));
        // Each cell is the position-weighted mean of the readings inside it.
        QCOMPARE(p->profileValue(4).toDouble(), 47.5);
        // The head turns: the cell in progress is finished, the rest up to the last databox goes to
        // the partial publication, and the whole profile is published and cleared.
        host->databox = 7.0;
        p->insertReading(70.0, 100);
        // Each range starts at the last published cell; one range per finished cell here, as the
        // cells take 120 ms against an interval of 100 ms.
        QCOMPARE(partialLog.lines, QStringList({"0:4", "3:2", "4:2", "5:2", "6:2", "7:3"}));
        QCOMPARE(profileLog.lines, QStringList{QStringLiteral("0:10")});
        const TarnVArray published = valuesOf(host, QStringLiteral("line.Profile%1").arg(serial));
        QCOMPARE(published.size(), 10);
        QCOMPARE(published.at(3).toDouble(), 37.5);
        QCOMPARE(published.at(6).toDouble(), 67.5);
        // Cleared; the turning reading itself lies on the line of cell 7 and starts the new pass there.
        for (int i = 0; i < 10; ++i)
            if (i != 7)
                QCOMPARE(p->profileValue(i), QVariant(0.0));
        delete p;
        delete partial;
    });
}

// The databoxes are placed by a new line: the pass filled under the old one is published as it
// stands (its cells, its last range to the partial publication) and cleared; the next readings,
// wherever they land, begin a pass of their own and are no turn. A pass that has finished no
// cell publishes nothing: not an empty profile, nor one of the single reading in progress.
void TestSmartProfile::passEndedByANewLine()
{
    Publication* partial = nullptr;
    SmartProfile* p = makeProfile(&partial, 10);
    UpdateLog partialLog;
    UpdateLog profileLog;
    inHost([&] {
        partialLog.attach(partial);
        profileLog.attach(p);
        p->endPassOfTheLineBefore();
        host->databox = 5.5;
        p->insertReading(55.0, 100);
        p->endPassOfTheLineBefore();
        QVERIFY(profileLog.lines.isEmpty());
        for (double databox = 2.0; databox <= 4.51; databox += 0.5) {
            host->databox = databox;
            p->insertReading(databox * 10.0, 100);
        }
        p->endPassOfTheLineBefore();
        QCOMPARE(profileLog.lines, QStringList{QStringLiteral("0:10")});
        const TarnVArray published = valuesOf(host, QStringLiteral("line.Profile%1").arg(serial));
        QCOMPARE(published.at(2).toDouble(), 27.5);
        // The cell in progress when the line changed is handed on, not lost.
        QCOMPARE(published.at(4).toDouble(), 45.0);
        QCOMPARE(published.at(5).toDouble(), 0.0);
        QCOMPARE(partialLog.lines.last(), QStringLiteral("0:5"));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(p->profileValue(i), QVariant(0.0));
        // The new line puts the head at databox 8, falling: from there the readings fill a
        // reverse pass, which ends at the head's next turn only.
        for (double databox = 8.0; databox >= 6.0; databox -= 0.5) {
            host->databox = databox;
            p->insertReading(databox * 10.0, 100);
        }
        QCOMPARE(profileLog.lines.size(), 1);
        host->databox = 6.5;
        p->insertReading(65.0, 100);
        QCOMPARE(profileLog.lines.size(), 2);
        const TarnVArray second = valuesOf(host, QStringLiteral("line.Profile%1").arg(serial));
        QCOMPARE(second.at(2).toDouble(), 0.0);
        QVERIFY(second.at(7).toDouble() != 0.0);
        delete p;
        delete partial;
    });
}

void TestSmartProfile::fewDataboxes_data()
{
    QTest::addColumn<int>("databoxes");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

// A line of no, one or two databoxes: a pass and a turn publish a profile of the count's size and
// partial ranges within it, and a reading beyond the count is no reading.
void TestSmartProfile::fewDataboxes()
{
    QFETCH(int, databoxes);
    Publication* partial = nullptr;
    SmartProfile* p = makeProfile(&partial, databoxes);
    UpdateLog partialLog;
    UpdateLog profileLog;
    inHost([&] {
        partialLog.attach(partial);
        profileLog.attach(p);
        int taken = 0;
        for (double databox = 1.0; databox <= databoxes + 0.01; databox += 0.25) {
            host->databox = databox;
            taken += p->insertReading(5.0, 100) ? 1 : 0;
            now += 200;
        }
        host->databox = databoxes + 0.5;
        QVERIFY(!p->insertReading(5.0, 100));
        // The head turns back.
        host->databox = 0.5;
        const bool turned = p->insertReading(5.0, 100);
        QCOMPARE(turned, databoxes > 0);
        QCOMPARE(taken, databoxes == 0 ? 0 : 4 * (databoxes - 1) + 1);
        QCOMPARE(profileLog.lines, databoxes > 0 ? QStringList{QStringLiteral("0:%1").arg(databoxes)} : QStringList());
        for (const QString& line : qAsConst(partialLog.lines)) {
            const int index = line.section(':', 0, 0).toInt();
            const int count = line.section(':', 1).toInt();
            QVERIFY2(index >= 0 && count > 0 && index + count <= databoxes, qPrintable(line));
        }
        QCOMPARE(p->databoxCount(), databoxes);
        if (databoxes > 0) {
            const TarnVArray published = valuesOf(host, QStringLiteral("line.Profile%1").arg(serial));
            QCOMPARE(published.size(), databoxes);
            for (const QVariant& v : published)
                QVERIFY(v.toDouble() == 0.0 || v.toDouble() == 5.0);
        }
        delete p;
        delete partial;
    });
}

void TestSmartProfile::profileWrittenPastItsDataboxes_data()
{
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("taken");
    QTest::newRow("profile, one past the last") << false << 10 << 1 << 0;
    QTest::newRow("profile, far past") << false << 5000 << 1 << 0;
    QTest::newRow("profile, running over the end") << false << 8 << 3 << 2;
    QTest::newRow("partial, one past the last") << true << 10 << 1 << 0;
    QTest::newRow("partial, running over the end") << true << 9 << 2 << 1;
}

// Both publications hold one value per databox. A request past the last databox would lengthen
// them, and the cells past the databoxes would stay there, scan after scan, for readers to take
// as databoxes: the databoxes held are taken, no more.
void TestSmartProfile::profileWrittenPastItsDataboxes()
{
    QFETCH(bool, partial);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, taken);
    Publication* partialPublication = nullptr;
    SmartProfile* p = makeProfile(&partialPublication, 10);
    inHost([&] {
        // As the controller makes it: one value per databox.
        TarnVArray zeros;
        for (int i = 0; i < 10; ++i)
            zeros.append(0.0);
        partialPublication->Update(zeros, 0, QVariant());
        Publication* target = partial ? partialPublication : p;
        TarnVArray values;
        for (int i = 0; i < count; ++i)
            values.append(5.0);
        QCOMPARE(target->RequestUpdate(values, index, QVariant()), taken);
        QCOMPARE(target->getCount(), 10);
        TarnVArray held;
        target->RequestData(held, 0, 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(held.at(i).toDouble(), i >= index && i < index + taken ? 5.0 : 0.0);
        // Within the databoxes a request is taken as before.
        TarnVArray one{QVariant(4.0)};
        QCOMPARE(target->RequestUpdate(one, 9, QVariant()), 1);
        QCOMPARE(target->getCount(), 10);
        delete p;
        delete partialPublication;
    });
}

void TestSmartProfile::partialThrottle()
{
    Publication* partial = nullptr;
    SmartProfile* p = makeProfile(&partial, 20);
    UpdateLog log;
    inHost([&] {
        log.attach(partial);
        now += 1000;
        host->databox = 1.0;
        p->insertReading(1.0, 0);
        // An interval of 0 means 100 ms.
        QCOMPARE(p->minimumPublishInterval(), 100);
        // Many cells within one interval: nothing is published until the clock moves on.
        for (int i = 2; i <= 10; ++i) {
            host->databox = i;
            p->insertReading(i, 0);
        }
        // The first finished cell found the clock past the interval (it ran since creation).
        const int first = log.lines.size();
        QVERIFY(first <= 1);
        for (int i = 11; i <= 15; ++i) {
            host->databox = i;
            p->insertReading(i, 0);
        }
        QCOMPARE(log.lines.size(), first);
        now += 100;
        host->databox = 16;
        p->insertReading(16, 0);
        QCOMPARE(log.lines.size(), first + 1);
        // That one update carries every cell filled since the last one.
        QVERIFY(log.lines.last().section(':', 1).toInt() >= 5);
        delete p;
        delete partial;
    });
}

void TestSmartProfile::requestedCellsAreNumbers_data()
{
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("held");
    for (bool partial : {false, true}) {
        const char* target = partial ? "partial" : "profile";
        QTest::addRow("%s, a word", target) << partial << QVariant(QStringLiteral("abc")) << false << 3.0;
        QTest::addRow("%s, a switch", target) << partial << QVariant(true) << false << 3.0;
        QTest::addRow("%s, empty", target) << partial << QVariant(QVariant::Double) << false << 3.0;
        QTest::addRow("%s, NaN", target) << partial << QVariant(qQNaN()) << false << 3.0;
        QTest::addRow("%s, infinity", target) << partial << QVariant(-qInf()) << false << 3.0;
        QTest::addRow("%s, a number as text", target) << partial << QVariant(QStringLiteral("5.5")) << true << 5.5;
        QTest::addRow("%s, a whole number", target) << partial << QVariant(7) << true << 7.0;
        QTest::addRow("%s, a real", target) << partial << QVariant(-0.25) << true << -0.25;
    }
}

// The cells of a profile and of its partial publication are numbers, as the controller makes them:
// a requested cell that is none is refused and the cell keeps its value; a number is held as a
// double.
void TestSmartProfile::requestedCellsAreNumbers()
{
    QFETCH(bool, partial);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(double, held);
    const int databoxes = 5;
    TarnVArray threes;
    for (int i = 0; i < databoxes; ++i)
        threes.append(3.0);
    Publication* target = nullptr;
    std::unique_ptr<SmartProfile> profile;
    std::unique_ptr<tarl::PartialProfile> partialProfile;
    inHost([&] {
        if (partial) {
            partialProfile = std::make_unique<tarl::PartialProfile>(host);
            partialProfile->SQLPublish(QStringLiteral(".PartialCells%1").arg(serial),
                                       UserDataProperty(QStringLiteral("partial"), databoxes, 1, QVariant::Double, true),
                                       threes, true, false, QStringLiteral("line"),
                                       tarl::TarnQSqlDatabase::PropertyReadKeepSize, tarl::TarnQSqlDatabase::ValueDrop);
            target = partialProfile.get();
        }
        else {
            profile.reset(makeProfile(nullptr, databoxes));
            profile->Update(threes, 0, QVariant());
            target = profile.get();
        }
    });
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("at 2 holds no finite number")));
    inHost([&] {
        TarnVArray one{value};
        QCOMPARE(target->RequestUpdate(one, 2, QVariant()), taken ? 1 : 0);
        TarnVArray cells;
        target->RequestData(cells, 0, databoxes);
        QCOMPARE(cells.size(), databoxes);
        for (int i = 0; i < databoxes; ++i) {
            QCOMPARE(cells.at(i).userType(), int(QMetaType::Double));
            QCOMPARE(cells.at(i).toDouble(), i == 2 ? held : 3.0);
        }
        profile.reset();
        partialProfile.reset();
    });
}

void TestSmartProfile::airRatio_data()
{
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("ratio");
    QTest::newRow("2 V against 4 V") << 4.0 << 2.0 << 2.0;
    QTest::newRow("reference 0") << 0.0 << 2.0 << 1.0;
    QTest::newRow("reading 0") << 4.0 << 0.0 << 1.0;
    QTest::newRow("negative reading") << 4.0 << -2.0 << 1.0;
}

void TestSmartProfile::airRatio()
{
    QFETCH(double, reference);
    QFETCH(double, reading);
    QFETCH(double, ratio);
    inHost([&] {
        AirProfile air(host, QStringLiteral("line.Air%1").arg(serial));
        air.reference = reference;
        // Rising through cells 3 and 4 (30 to 50 mm).
        for (double mm = 30.0; mm <= 50.0; mm += 5.0)
            air.insertReading(reading, mm);
        QCOMPARE(air.forward().at(3), ratio);
        QCOMPARE(air.forward().at(4), ratio);
        QCOMPARE(air.forward().at(5), 1.0);
        // A negative position is ignored.
        air.insertReading(reading, -5.0);
        QVERIFY(air.isForward());
    });
}

void TestSmartProfile::airReadingOfNoNumberIsSkipped_data()
{
    QTest::addColumn<double>("reading");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity();
}

// A reading that is no number between good ones of the same cells is no voltage: taken as a ratio
// of 1.0 (or 0 against an infinity) it would be averaged into the cell's ratio.
void TestSmartProfile::airReadingOfNoNumberIsSkipped()
{
    QFETCH(double, reading);
    inHost([&] {
        AirProfile air(host, QStringLiteral("line.Air%1").arg(serial));
        air.reference = 4.0;
        // Rising through cells 3 and 4 (30 to 50 mm).
        for (double mm = 30.0; mm <= 50.0; mm += 5.0) {
            air.insertReading(2.0, mm);
            air.insertReading(reading, mm + 2.5);
        }
        QCOMPARE(air.forward().at(3), 2.0);
        QCOMPARE(air.forward().at(4), 2.0);
        QVERIFY(air.isForward());
    });
}

void TestSmartProfile::airPassPublishesAtTurn()
{
    const QString name = QStringLiteral("line.Air%1").arg(serial);
    inHost([&] {
        AirProfile air(host, name);
        QCOMPARE(valuesOf(host, name + QStringLiteral(".BF")).size(), AirProfile::InitialRatios);
        QCOMPARE(valuesOf(host, name + QStringLiteral(".FB")).size(), AirProfile::InitialRatios);
        air.reference = 3.0;
        for (double mm = 100.0; mm <= 200.0; mm += 5.0)
            air.insertReading(1.5, mm);
        // Not yet published: the pass goes on.
        QCOMPARE(valuesOf(host, name + QStringLiteral(".BF")).at(12).toDouble(), 1.0);
        // The turn publishes the forward list just filled.
        air.insertReading(1.0, 190.0);
        QCOMPARE(valuesOf(host, name + QStringLiteral(".BF")).at(12).toDouble(), 2.0);
        for (double mm = 185.0; mm >= 100.0; mm -= 5.0)
            air.insertReading(1.0, mm);
        air.insertReading(1.0, 120.0);
        QCOMPARE(valuesOf(host, name + QStringLiteral(".FB")).at(15).toDouble(), 3.0);
    });
}

void TestSmartProfile::airCellBeyondInitialGrows()
{
    inHost([&] {
        AirProfile air(host, QStringLiteral("line.Air%1").arg(serial));
        air.filteredValue(0.5, 1200.0);
        QCOMPARE(air.forward().size(), 1201);
        QCOMPARE(air.forward().at(1100), 1.0);
        QCOMPARE(air.forward().at(1200), 0.5);
        QCOMPARE(air.reverse().size(), AirProfile::InitialRatios);
        air.filteredValue(0.5, -1.0);
        air.filteredValue(0.5, double(AirProfile::MaxRatios) + 5.0);
        QCOMPARE(air.forward().size(), 1201);
    });
}

void TestSmartProfile::airPassResumedAfterAStandardization_data()
{
    QTest::addColumn<double>("stoppedAt");
    QTest::addColumn<bool>("rising");
    // Sent to standardize (at 220 mm) half way through a rising pass, the head comes back and
    // scans on from the drive end, rising again.
    QTest::newRow("stopped rising at 1500 mm") << 1500.0 << true;
    // Stopped while falling: the head rises after the standardization, a turn.
    QTest::newRow("stopped falling at 1500 mm") << 1500.0 << false;
    QTest::newRow("stopped rising just past the standardize position") << 300.0 << true;
}

// An air scan that is standardized in the middle of a pass goes on from the standardize position
// with the new reference: every cell the resumed pass crosses takes its ratio, also those the
// pass before the standardization had reached already.
void TestSmartProfile::airPassResumedAfterAStandardization()
{
    QFETCH(double, stoppedAt);
    QFETCH(bool, rising);
    const QString prefix = QStringLiteral("line%1").arg(serial);
    auto four = [](double v) { return TarnVArray() << v << v << v << v; };
    inHost([&] {
        BeamDistAlgo beam(prefix, QString(), host);
        beam.setAirReference(four(4.0), 220.0);
        if (rising) {
            for (double mm = 250.0; mm <= stoppedAt; mm += 5.0)
                beam.addAirReadings(four(2.0), mm);
        }
        else {
            for (double mm = 2500.0; mm >= stoppedAt; mm -= 5.0)
                beam.addAirReadings(four(2.0), mm);
        }
        beam.setAirReference(four(4.0), 220.0);
        for (double mm = 225.0; mm <= 2000.0; mm += 5.0)
            beam.addAirReadings(four(1.0), mm);
        for (int n = 0; n < 4; ++n) {
            const AirProfile* air = beam.airProfile(n);
            for (int cell = 23; cell < 199; ++cell)
                QVERIFY2(air->forward().at(cell) == 4.0,
                         qPrintable(QStringLiteral("ADC %1 cell %2: %3").arg(n + 1).arg(cell).arg(air->forward().at(cell))));
        }
    });
}

void TestSmartProfile::airRatiosWrittenByAClient_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("index");
    QTest::newRow("forward, inside") << ".BF" << 3;
    QTest::newRow("reverse, inside") << ".FB" << 999;
    QTest::newRow("forward, past the end") << ".BF" << 5000;
    QTest::newRow("reverse, just past the end") << ".FB" << 1000;
}

// The ratios in force come from air scans and the file. A ratio written into their publication
// would be shown (and grow it with placeholders) without ever correcting a reading.
void TestSmartProfile::airRatiosWrittenByAClient()
{
    QFETCH(QString, suffix);
    QFETCH(int, index);
    const QString name = QStringLiteral("line.Air%1").arg(serial);
    inHost([&] {
        AirProfile air(host, name);
        Publication* p = nullptr;
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        UserDataProperty property;
        QVERIFY(host->getPublicationInfo(name + suffix, pid, eid, property));
        p = host->getAndLockPublication(eid);
        QVERIFY(p);
        p->unlock();
        TarnVArray values{QVariant(7.0)};
        const int taken = p->RequestUpdate(values, index, QVariant());
        const TarnVArray shown = valuesOf(host, name + suffix);
        QCOMPARE(shown.size(), AirProfile::InitialRatios);
        for (const QVariant& v : shown)
            QCOMPARE(v.toDouble(), 1.0);
        QCOMPARE(taken, 0);
        // What the air scan finds is published as before.
        air.filteredValue(0.5, 3.0);
        air.insertReading(1.0, 20.0);
        air.reference = 1.0;
        air.insertReading(1.0, 5.0);
        QCOMPARE(valuesOf(host, name + QStringLiteral(".BF")).at(3).toDouble(), 0.5);
    });
}

void TestSmartProfile::airPositionOfNoCell_data()
{
    QTest::addColumn<double>("position");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("far beyond the last cell") << 1e300;
}

void TestSmartProfile::airPositionOfNoCell()
{
    // A standardisation and a reading at no place of the beam, amid a rising pass: no turn, and
    // the pass's ratios stay in the forward list.
    QFETCH(double, position);
    const QString prefix = QStringLiteral("line%1").arg(serial);
    auto four = [](double v) { return TarnVArray() << v << v << v << v; };
    inHost([&] {
        BeamDistAlgo beam(prefix, QString(), host);
        beam.setAirReference(four(4.0), 100.0);
        beam.setAirReference(four(4.0), position);
        for (double mm = 100.0; mm <= 150.0; mm += 5.0)
            beam.addAirReadings(four(2.0), mm);
        beam.addAirReadings(four(8.0), position);
        for (double mm = 155.0; mm <= 200.0; mm += 5.0)
            beam.addAirReadings(four(2.0), mm);
        const AirProfile* air = beam.airProfile(0);
        for (int cell = 10; cell < 20; ++cell) {
            QCOMPARE(air->forward().at(cell), 2.0);
            QCOMPARE(air->reverse().at(cell), 1.0);
        }
        // Nothing published mid-pass as if the head had turned.
        QCOMPARE(valuesOf(host, prefix + QStringLiteral(".ScannerController.VoltageRatio.1.BF")).at(12).toDouble(),
                 1.0);
    });
}

void TestSmartProfile::correction_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<QVariant>("reading");
    QTest::addColumn<double>("corrected");
    // Forward ratios: cell 0 = 2, cell 1 = 3, cell 2 = 0, cell 3 = inf, cell 4 = NaN, cell 5 = 1e300
    // (as a file may hold them), others 1.
    QTest::newRow("15 mm, ratio of cell 0") << 15.0 << QVariant(1.5) << 3.0;
    QTest::newRow("25 mm, ratio of cell 1") << 25.0 << QVariant(1.5) << 4.5;
    QTest::newRow("35 mm, ratio 0 leaves it") << 35.0 << QVariant(1.5) << 1.5;
    QTest::newRow("45 mm, infinite ratio leaves it") << 45.0 << QVariant(1.5) << 1.5;
    QTest::newRow("55 mm, NaN ratio leaves it") << 55.0 << QVariant(1.5) << 1.5;
    QTest::newRow("65 mm, a ratio making it infinite leaves it") << 65.0 << QVariant(1e10) << 1e10;
    QTest::newRow("65 mm, a ratio of 1e300 within a double") << 65.0 << QVariant(2.0) << 2e300;
    QTest::newRow("5 mm, no cell before, made a double") << 5.0 << QVariant(int(2)) << 2.0;
    QTest::newRow("far beyond the list") << 1e7 << QVariant(1.5) << 1.5;
}

void TestSmartProfile::correction()
{
    QFETCH(double, position);
    QFETCH(QVariant, reading);
    QFETCH(double, corrected);
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), QString(), host);
        for (int n = 0; n < 4; ++n)
            beam.airProfile(n)->setRatios({2.0, 3.0, 0.0, std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN(), 1e300},
                                          {});
        TarnVArray readings = scannertest::array({reading, reading, reading, reading, QVariant(9)});
        QCOMPARE(beam.correctReadings(readings, position), 4);
        for (int n = 0; n < 4; ++n) {
            QCOMPARE(readings.at(n).userType(), int(QMetaType::Double));
            QCOMPARE(readings.at(n).toDouble(), corrected);
        }
        QCOMPARE(readings.at(4), QVariant(9));
        QVariant one = reading;
        beam.correctReading(one, 2, position + 1.0);
        QCOMPARE(one.toDouble(), corrected);
        QCOMPARE(beam.lastPosition(), position + 1.0);
        QVariant untouched = reading;
        beam.correctReading(untouched, 4, position);
        QCOMPARE(untouched, reading);
    });
}

void TestSmartProfile::ratioNamesKeepThePrefix_data()
{
    // An instance name may hold any text, a place marker of Qt's arg among them.
    QTest::addColumn<QString>("prefix");
    QTest::newRow("plain") << QStringLiteral("line");
    QTest::newRow("holding %1") << QStringLiteral("line%1x");
    QTest::newRow("holding %2") << QStringLiteral("line%2x");
    QTest::newRow("holding %3") << QStringLiteral("line%3x");
}

void TestSmartProfile::ratioNamesKeepThePrefix()
{
    QFETCH(QString, prefix);
    prefix += QString::number(serial);
    inHost([&] {
        BeamDistAlgo beam(prefix, QString(), host);
        // Each ADC's lists under its own number, told apart by a ratio of their own.
        for (int n = 0; n < BeamDistAlgo::Detectors; ++n)
            beam.airProfile(n)->setRatios({10.0 + n}, {20.0 + n});
        for (int n = 0; n < BeamDistAlgo::Detectors; ++n) {
            const QString base =
                prefix + QStringLiteral(".ScannerController.VoltageRatio.") + QString::number(n + 1);
            const TarnVArray bf = valuesOf(host, base + QStringLiteral(".BF"));
            const TarnVArray fb = valuesOf(host, base + QStringLiteral(".FB"));
            QVERIFY2(!bf.isEmpty() && !fb.isEmpty(), qPrintable(base));
            QCOMPARE(bf.at(0).toDouble(), 10.0 + n);
            QCOMPARE(fb.at(0).toDouble(), 20.0 + n);
        }
    });
}

void TestSmartProfile::freshFileLayout()
{
    const QString file = harness->tempPath() + QStringLiteral("/fresh.airprofile");
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), QString(), host);
        QVERIFY(beam.saveAirProfile(file));
        QCOMPARE(beam.fileName(), file);
    });
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 104032);
    // Count 1000, then the first ratio: type 6, not null, 1.0.
    QCOMPARE(bytes.left(4 + 13), hex("000003e8"
                                     "00000006"
                                     "00"
                                     "3ff0000000000000"));
    // The reverse count of the first block follows 1000 records.
    QCOMPARE(bytes.mid(4 + 13000, 4), hex("000003e8"));
    // Four blocks of two lists each.
    QCOMPARE(bytes.mid(104032 - 4 - 13000, 4), hex("000003e8"));
}

void TestSmartProfile::roundTrip()
{
    const QString file = harness->tempPath() + QStringLiteral("/trip.airprofile");
    const QString prefix = QStringLiteral("line%1").arg(serial);
    inHost([&] {
        {
            BeamDistAlgo beam(prefix + QStringLiteral("a"), QString(), host);
            beam.airProfile(0)->setRatios({1.25, 0.75}, {0.5});
            beam.airProfile(3)->setRatios({}, {4.0, 5.0, 6.0});
            QVERIFY(beam.saveAirProfile(file));
        }
        BeamDistAlgo loaded(prefix + QStringLiteral("b"), file, host);
        QCOMPARE(loaded.fileName(), file);
        QCOMPARE(loaded.airProfile(0)->forward().at(0), 1.25);
        QCOMPARE(loaded.airProfile(0)->forward().at(1), 0.75);
        QCOMPARE(loaded.airProfile(0)->reverse().at(0), 0.5);
        QCOMPARE(loaded.airProfile(3)->reverse().at(2), 6.0);
        QCOMPARE(loaded.airProfile(1)->forward().at(0), 1.0);
        // Loading published the lists.
        QCOMPARE(
            valuesOf(host, prefix + QStringLiteral("b.ScannerController.VoltageRatio.1.BF")).at(0).toDouble(),
            1.25);
        QCOMPARE(
            valuesOf(host, prefix + QStringLiteral("b.ScannerController.VoltageRatio.4.FB")).at(1).toDouble(),
            5.0);
        // Saving what was loaded gives the same bytes.
        const QByteArray again = loaded.serialise();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(again, f.readAll());
    });
}

void TestSmartProfile::shortLists()
{
    // 10 forward and 0 reverse ratios for each ADC: only the first 10 forward ratios change.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_6);
    for (int n = 0; n < 4; ++n) {
        out << qint32(10);
        for (int i = 0; i < 10; ++i)
            out << QVariant(0.5 + n);
        out << qint32(0);
    }
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), QString(), host);
        beam.airProfile(2)->setRatios({}, {7.0});
        beam.deserialise(bytes);
        for (int n = 0; n < 4; ++n) {
            QCOMPARE(beam.airProfile(n)->forward().at(9), 0.5 + n);
            QCOMPARE(beam.airProfile(n)->forward().at(10), 1.0);
            QCOMPARE(beam.airProfile(n)->forward().size(), AirProfile::InitialRatios);
        }
        QCOMPARE(beam.airProfile(2)->reverse().at(0), 7.0);
    });
}

void TestSmartProfile::truncatedFile()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint32(5);
        for (int i = 0; i < 5; ++i)
            out << QVariant(2.0 + i);
    }
    // Cut in the middle of the fourth record: three values are read, the rest keeps 1.0.
    bytes.truncate(4 + 3 * 13 + 6);
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), QString(), host);
        beam.deserialise(bytes);
        QCOMPARE(beam.airProfile(0)->forward().at(2), 4.0);
        QCOMPARE(beam.airProfile(0)->forward().at(3), 1.0);
        QCOMPARE(beam.airProfile(1)->forward().at(0), 1.0);
    });
}

void TestSmartProfile::hostileCounts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("huge count, nothing after") << hex("7fffffff");
    QTest::newRow("negative count") << hex("80000000"
                                           "00000006"
                                           "00"
                                           "4000000000000000");
    QTest::newRow("huge count, one record") << hex("7fffffff"
                                                   "00000006"
                                                   "00"
                                                   "4000000000000000");
    QTest::newRow("record of another type") << hex("00000001"
                                                   "0000000a"
                                                   "00"
                                                   "7fffffffffffffff");
    QTest::newRow("empty") << QByteArray();
}

void TestSmartProfile::hostileCounts()
{
    QFETCH(QByteArray, bytes);
    const QString file = harness->tempPath() + QStringLiteral("/hostile%1.airprofile").arg(serial);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), file, host);
        for (int n = 0; n < 4; ++n) {
            QCOMPARE(beam.airProfile(n)->forward().size(), AirProfile::InitialRatios);
            QCOMPARE(beam.airProfile(n)->reverse().size(), AirProfile::InitialRatios);
        }
        const double first = beam.airProfile(0)->forward().at(0);
        QVERIFY(first == 1.0 || first == 2.0 || first == 0.0);
        QCOMPARE(beam.fileName(), file);
    });
}

void TestSmartProfile::unwritableFileKeepsName()
{
    const QString good = harness->tempPath() + QStringLiteral("/kept.airprofile");
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), good, host);
        QCOMPARE(beam.fileName(), good);
        // The calibration that could not be kept is said.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("saveAirProfile.*could not write.*no/such/folder")));
        QVERIFY(!beam.saveAirProfile(harness->tempPath() + QStringLiteral("/no/such/folder/x.airprofile")));
        QVERIFY(!beam.saveAirProfile(QString()));
        QCOMPARE(beam.fileName(), good);
        QVERIFY(beam.saveAirProfileIfNamed());
    });
    QCOMPARE(QFileInfo(good).size(), qint64(104032));
}

void TestSmartProfile::airProfileThatIsNoFile_data()
{
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("pipe") << false;
    QTest::newRow("link to a pipe") << true;
}

// A pipe where the calibration file belongs is no calibration: the start does not wait for a
// writer to come, and the ratios stay 1.0. The name is remembered as for a missing file.
void TestSmartProfile::airProfileThatIsNoFile()
{
    QFETCH(bool, throughALink);
    const QString pipe = harness->tempPath() + QStringLiteral("/pipe%1").arg(serial);
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString file = pipe;
    if (throughALink) {
        file = harness->tempPath() + QStringLiteral("/link%1.airprofile").arg(serial);
        QVERIFY(QFile::link(pipe, file));
    }
    // Should the load wait in open() after all, a writer comes and goes after a generous bound,
    // so the test ends with a failure instead of waiting for ever.
    std::mutex lock;
    std::condition_variable loaded;
    bool done = false;
    bool released = false;
    std::thread writer([&] {
        std::unique_lock<std::mutex> held(lock);
        if (loaded.wait_for(held, std::chrono::seconds(30), [&] { return done; }))
            return;
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        released = fd >= 0;
    });
    QString remembered;
    double first = 0.0;
    int size = 0;
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), file, host);
        remembered = beam.fileName();
        first = beam.airProfile(0)->forward().at(0);
        size = beam.airProfile(3)->reverse().size();
    });
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    loaded.notify_all();
    writer.join();
    QVERIFY2(!released, "the load waited in open() for a writer");
    QCOMPARE(remembered, file);
    QCOMPARE(first, 1.0);
    QCOMPARE(size, AirProfile::InitialRatios);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestSmartProfile::airProfileSavedOverNoFile_data()
{
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("pipe") << false;
    QTest::newRow("link to a pipe") << true;
}

// A save is renamed over what its name leads to: a pipe, or where a link points (a device as
// well), is left as it is, the ratios stay in memory and the name in force stays.
void TestSmartProfile::airProfileSavedOverNoFile()
{
    QFETCH(bool, throughALink);
    const QString good = harness->tempPath() + QStringLiteral("/good%1.airprofile").arg(serial);
    const QString pipe = harness->tempPath() + QStringLiteral("/savepipe%1").arg(serial);
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString file = pipe;
    if (throughALink) {
        file = harness->tempPath() + QStringLiteral("/savelink%1.airprofile").arg(serial);
        QVERIFY(QFile::link(pipe, file));
    }
    bool saved = true;
    QString remembered;
    inHost([&] {
        BeamDistAlgo beam(QStringLiteral("line%1").arg(serial), good, host);
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("saveAirProfile.*could not write.*no file")));
        saved = beam.saveAirProfile(file);
        remembered = beam.fileName();
    });
    QVERIFY(!saved);
    QCOMPARE(remembered, good);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(QFileInfo(file).isSymLink(), throughALink);
}

// A calibration kept where a link points (the file on another disk, say): saved and loaded through
// the link, the file it points to is written and the link stays.
void TestSmartProfile::airProfileThroughALinkToAFile()
{
    const QString target = harness->tempPath() + QStringLiteral("/target%1.airprofile").arg(serial);
    const QString link = harness->tempPath() + QStringLiteral("/linked%1.airprofile").arg(serial);
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QVERIFY(QFile::link(target, link));
    const QString prefix = QStringLiteral("line%1").arg(serial);
    inHost([&] {
        BeamDistAlgo beam(prefix + QStringLiteral("a"), QString(), host);
        beam.airProfile(1)->setRatios({0.75}, {1.5});
        QVERIFY(beam.saveAirProfile(link));
        QCOMPARE(beam.fileName(), link);
    });
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(target).size(), qint64(104032));
    inHost([&] {
        BeamDistAlgo loaded(prefix + QStringLiteral("b"), link, host);
        QCOMPARE(loaded.airProfile(1)->forward().at(0), 0.75);
        QCOMPARE(loaded.airProfile(1)->reverse().at(0), 1.5);
        QCOMPARE(loaded.airProfile(0)->forward().at(0), 1.0);
    });
}

QTEST_GUILESS_MAIN(TestSmartProfile)
#include "tst_smartprofile.moc"
