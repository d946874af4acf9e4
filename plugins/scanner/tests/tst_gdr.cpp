// The grade change plug-in in the platform: the prefix rule, template reading through its
// publication, loading a grade (own publications at once, others by request), saving in template
// order, names kept across a restart, and names outside the grade folder refused.

#include "gdr.h"
#include "gdrinterfacespur.h"
#include "pluginfixture.h"
#include "publication.h"
#include "scannertestutil.h"
#include "testsupport.h"

#include <QMutex>
#include <QSemaphore>
#include <QtTest>

#include <cmath>
#include <limits>

#include <memory>

#include <sys/stat.h>

using scannertest::array;
using scannertest::valueOf;
using scannertest::valuesOf;
using tarl::Gdr;
using tarl::GdrInterfaceSpur;
using tarl::Publication;
using tarl::TarnVArray;
using tarl::UserDataProperty;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

class TestGdr : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void prefixRule_data();
    void prefixRule();
    void templateMakesEntries();
    void loadGrade();
    void saveGrade();
    void namesBeyondAsciiInAnyLocale();
    void saveRightAfterTheTemplate();
    void gradeAtStartBeforeItsPublisher();
    void lateValueLeftWithItsEntry();
    void gradeWhileItsPublisherIsAway();
    void gradeSavedWhileItsPublisherIsAway();
    void waitingValueOfAnEntryTheTemplateNowOwns();
    void saveOverTemplateIgnored_data();
    void saveOverTemplateIgnored();
    void savedValuesStayInTheirLine_data();
    void savedValuesStayInTheirLine();
    void startAgainWhereItWas();
    void templateMissingForOneStart();
    void extremesSavedAndAppliedAgain_data();
    void extremesSavedAndAppliedAgain();
    void gradeFolderBesideTheDatabase_data();
    void gradeFolderBesideTheDatabase();
    void namesOutsideRefused_data();
    void namesOutsideRefused();
    void fileUrlNames();
    void noSecondSource();
    void requestsOffIndexIgnored();
    void droppedEntryStaysPublished();
    void ownedRequestsPastTheEnd_data();
    void ownedRequestsPastTheEnd();
    void gradeLinePastTheLength_data();
    void gradeLinePastTheLength();
    void gradeThatLoadsItself();
    void gradesThatLoadEachOther();
    void gradeThatNamesTemplateAndSave();
    void refusedNameKeepsTheFileInForce_data();
    void refusedNameKeepsTheFileInForce();
    void publicationMadeAgainWithAnotherShape_data();
    void publicationMadeAgainWithAnotherShape();

private:
    void load(const QString& instance, const QString& database = QString());
    void unload();
    void publishLate();
    void dropLate();
    // Waits until the grade change plug-in holds the late publication's own value.
    void seesTheLatePublication();
    QString grades() const { return harness->tempPath() + QStringLiteral("/grades/"); }
    void writeFile(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(grades());
        QFile f(grades() + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray readFile(const QString& name)
    {
        QFile f(grades() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes a file-name publication as a window would and waits until the plug-in has acted.
    void command(const char* relative, const QString& value, int index = 0)
    {
        const QString full = prefix + QLatin1String(relative);
        QVERIFY(harness->requestUpdate(full, array({value}), index));
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(gdr, full, index).toString(), value, 30000);
        runIn(gdr, [] {});
    }
    template <typename F> auto inGdr(F f)
    {
        decltype(f()) out;
        runIn(gdr, [&] { out = f(); });
        return out;
    }
    QStringList errors()
    {
        QMutexLocker locker(&errorMutex);
        return errorLines;
    }

    std::unique_ptr<PlatformHarness> harness;
    Gdr* gdr = nullptr;
    tarl::PLUGINID gdrId = -1;
    QString prefix;
    Publication* speed = nullptr;
    Publication* late = nullptr;
    QMutex errorMutex;
    QStringList errorLines;
};

void TestGdr::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    // A publication of another plug-in that grades cover, accepting requested updates.
    runIn(harness->probe(), [this] {
        speed = new Publication(harness->probe(), QStringLiteral("line.speed"),
                                UserDataProperty(QStringLiteral("speed"), 1, 1, QVariant::Int, true));
        speed->Update(QVariant(850), 0, QVariant(QStringLiteral("publisher")));
    });
}

void TestGdr::cleanupTestCase()
{
    runIn(harness->probe(), [this] { delete speed; });
    harness.reset();
}

void TestGdr::init()
{
    QMutexLocker locker(&errorMutex);
    errorLines.clear();
}

void TestGdr::cleanup()
{
    unload();
    dropLate();
}

void TestGdr::load(const QString& instance, const QString& database)
{
    gdr = new Gdr;
    gdr->SetLocalPluginFileName(QStringLiteral("tarngdr.so"));
    gdrId = harness->registerPlugin(gdr, instance, database);
    prefix = GdrInterfaceSpur::prefixFor(instance);
    if (GdrInterfaceSpur* spur = gdr->gradeChange()) {
        connect(
            spur, &tarl::GdrLoadBase::SignalError, this,
            [this](const QString& text) {
                QMutexLocker locker(&errorMutex);
                errorLines << text;
            },
            Qt::DirectConnection);
    }
}

void TestGdr::unload()
{
    if (!gdr)
        return;
    harness->unload(gdrId);
    gdr = nullptr;
}

void TestGdr::prefixRule_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << "null"
                          << "Main";
    QTest::newRow("NULL") << "NULL"
                          << "Main";
    QTest::newRow("xnullx") << "xnullx"
                            << "Main";
    QTest::newRow("Line1") << "Line1"
                           << "Line1";
}

void TestGdr::prefixRule()
{
    QFETCH(QString, instance);
    QFETCH(QString, expected);
    QCOMPARE(GdrInterfaceSpur::prefixFor(QString()), QStringLiteral("Main"));
    load(instance);
    QCOMPARE(gdr->RequestLocalPluginDesc(), QStringLiteral("Indev Gdr"));
    QCOMPARE(gdr->GetLocalPluginName(), QStringLiteral("gdr"));
    QVERIFY(QFile::exists(QStringLiteral(":/gdr/gdr.html")));
    const struct {
        const char* name;
        const char* description;
    } expectedPublications[] = {
        {".GradeChange.MasterTemplateFile", "Master Grade Template File "},
        {".GradeChange.LoadFile", "Grade File Loading"},
        {".GradeChange.SaveAsFile", "Grade File Saving"},
    };
    for (const auto& e : expectedPublications) {
        const QString full = expected + QLatin1String(e.name);
        QVERIFY2(scannertest::hasPublication(gdr, full), qPrintable(full));
        const UserDataProperty p = scannertest::propertyOf(gdr, full);
        QCOMPARE(p.description, QString::fromLatin1(e.description));
        QCOMPARE(valueOf(gdr, full).toString(), QString());
    }
    // With nothing stored, the start reports the empty names.
    QVERIFY(QFileInfo(grades()).isDir());
}

void TestGdr::templateMakesEntries()
{
    writeFile(QStringLiteral("line.templ"), "#----\nline.speed\nline.limits;pub;2\nbad;pub;99999\n");
    load(QStringLiteral("g1"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("line.templ"));
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }),
             (QStringList{"line.speed", "line.limits"}));
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->ownedNames(); }), QStringList{"line.limits"});
    QVERIFY(scannertest::hasPublication(gdr, QStringLiteral("line.limits")));
    const UserDataProperty p = scannertest::propertyOf(gdr, QStringLiteral("line.limits"));
    QCOMPARE(p.description, QStringLiteral("Created from Gdr"));
    QCOMPARE(p.rows, 2);
    QCOMPARE(p.type, QVariant::Double);
    // Starts with its zeros, not with a placeholder text.
    const TarnVArray v = valuesOf(gdr, QStringLiteral("line.limits"));
    QCOMPARE(v.size(), 2);
    QCOMPARE(v.at(0).toDouble(), 0.0);
    QCOMPARE(v.at(0).userType(), int(QMetaType::Double));
}

void TestGdr::loadGrade()
{
    writeFile(QStringLiteral("line.templ"), "line.speed\nline.limits;pub;2\n");
    writeFile(QStringLiteral("fast.gdr"), "line.speed ; 900\nline.limits;6;8\nnot.in.template;1\n");
    load(QStringLiteral("g2"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("line.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("fast.gdr"));
    // Its own publication at once, the other plug-in's by request (as text).
    const TarnVArray limits = valuesOf(gdr, QStringLiteral("line.limits"));
    QCOMPARE(limits.size(), 2);
    QCOMPARE(limits.at(0), QVariant(QStringLiteral("6")));
    QCOMPARE(limits.at(1), QVariant(QStringLiteral("8")));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.speed")),
                              QVariant(QStringLiteral("900")), 30000);
    QVERIFY(!scannertest::hasPublication(gdr, QStringLiteral("not.in.template")));
    runIn(harness->probe(),
          [this] { speed->Update(QVariant(850), 0, QVariant(QStringLiteral("publisher"))); });
}

// A template may list the plug-in's own grade-file publication, and a grade may then name
// itself (or another grade) there: loading it asks for a load while it runs, which would start
// the same file again inside itself until the stack ran out. That load is refused with a line;
// the rest of the grade is set.
void TestGdr::gradeThatLoadsItself()
{
    load(QStringLiteral("g10"));
    const QString own = prefix + QStringLiteral(".GradeChange.LoadFile");
    writeFile(QStringLiteral("self.templ"), (own + QStringLiteral("\nline.speed\n")).toUtf8());
    writeFile(QStringLiteral("self.gdr"), (own + QStringLiteral(";self.gdr\nline.speed;900\n")).toUtf8());
    command(".GradeChange.MasterTemplateFile", QStringLiteral("self.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("self.gdr"));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.speed")),
                              QVariant(QStringLiteral("900")), 30000);
    QCOMPARE(errors(), QStringList{QStringLiteral("Not loaded, the grade loads would go round: ") + own +
                                   QStringLiteral(" > ") + own});
    runIn(harness->probe(),
          [this] { speed->Update(QVariant(850), 0, QVariant(QStringLiteral("publisher"))); });
}

void TestGdr::gradesThatLoadEachOther()
{
    // Two grade changes whose grades name each other's grade file: each grade loads once, and
    // the load that would start the round again is refused.
    load(QStringLiteral("g11"));
    auto* other = new Gdr;
    other->SetLocalPluginFileName(QStringLiteral("tarngdr.so"));
    const tarl::PLUGINID otherId = harness->registerPlugin(other, QStringLiteral("g12"), QString());
    QStringList otherErrors;
    QMutex otherMutex;
    connect(
        other->gradeChange(), &tarl::GdrLoadBase::SignalError, this,
        [&](const QString& text) {
            QMutexLocker locker(&otherMutex);
            otherErrors << text;
        },
        Qt::DirectConnection);
    const QString mine = QStringLiteral("g11.GradeChange.LoadFile");
    const QString theirs = QStringLiteral("g12.GradeChange.LoadFile");
    writeFile(QStringLiteral("mine.templ"), (theirs + QStringLiteral("\nline.speed\n")).toUtf8());
    writeFile(QStringLiteral("mine.gdr"), (theirs + QStringLiteral(";theirs.gdr\nline.speed;901\n")).toUtf8());
    writeFile(QStringLiteral("theirs.templ"), (mine + QStringLiteral("\n")).toUtf8());
    writeFile(QStringLiteral("theirs.gdr"), (mine + QStringLiteral(";mine.gdr\n")).toUtf8());
    QVERIFY(harness->requestUpdate(QStringLiteral("g12.GradeChange.MasterTemplateFile"),
                                   array({QStringLiteral("theirs.templ")}), 0));
    const auto otherEntries = [other] {
        int n = 0;
        runIn(other, [&] { n = other->gradeChange()->templateEntries().size(); });
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(otherEntries(), 1, 30000);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("mine.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("mine.gdr"));

    const QString round = QStringLiteral("Not loaded, the grade loads would go round: ") + mine +
                          QStringLiteral(" > ") + theirs + QStringLiteral(" > ") + mine;
    QTRY_COMPARE_WITH_TIMEOUT(errors(), QStringList{round}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(other, theirs).toString(), QStringLiteral("theirs.gdr"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.speed")),
                              QVariant(QStringLiteral("901")), 30000);
    // Nothing is on its way any more: both threads drained, the one refusal stays the only line.
    runIn(other, [] {});
    runIn(gdr, [] {});
    QCOMPARE(errors(), QStringList{round});
    {
        QMutexLocker locker(&otherMutex);
        QCOMPARE(otherErrors, QStringList());
    }
    harness->unload(otherId);
    runIn(harness->probe(),
          [this] { speed->Update(QVariant(850), 0, QVariant(QStringLiteral("publisher"))); });
}

// A template may list the plug-in's own template and save-as publications, and a grade may then
// set them: the grade is applied whole, by the template in force when it began; then it is saved
// and the new template read.
void TestGdr::gradeThatNamesTemplateAndSave()
{
    load(QStringLiteral("g13"));
    const QString tmpl = prefix + QStringLiteral(".GradeChange.MasterTemplateFile");
    const QString save = prefix + QStringLiteral(".GradeChange.SaveAsFile");
    writeFile(QStringLiteral("both.templ"),
              (save + QLatin1Char('\n') + tmpl + QStringLiteral("\nline.limits;pub;2\n")).toUtf8());
    writeFile(QStringLiteral("next.templ"), "line.speed\n");
    writeFile(QStringLiteral("both.gdr"), (save + QStringLiteral(";after.gdr\n") + tmpl +
                                           QStringLiteral(";next.templ\nline.limits;6;8\n"))
                                              .toUtf8());
    command(".GradeChange.MasterTemplateFile", QStringLiteral("both.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("both.gdr"));
    QTRY_COMPARE_WITH_TIMEOUT(inGdr([this] { return gdr->gradeChange()->templateOrder(); }),
                              QStringList{"line.speed"}, 30000);
    const TarnVArray limits = valuesOf(gdr, QStringLiteral("line.limits"));
    QCOMPARE(limits.size(), 2);
    QCOMPARE(limits.at(0).toString(), QStringLiteral("6"));
    QCOMPARE(limits.at(1).toString(), QStringLiteral("8"));
    const QByteArray saved = readFile(QStringLiteral("after.gdr"));
    QVERIFY2(saved.contains("\nline.limits;6;8\n"), saved.constData());
    QVERIFY(errors().isEmpty());
}

// Template and grade files are UTF-8 whatever the host's locale: a daemon started without a
// language setting reads in Latin-1, and a name beyond ASCII would then stand for another
// publication (subscribed to, created, or saved under a name nobody publishes).
void TestGdr::namesBeyondAsciiInAnyLocale()
{
    struct LocaleCodec {
        QTextCodec* const before = QTextCodec::codecForLocale();
        LocaleCodec() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1")); }
        ~LocaleCodec() { QTextCodec::setCodecForLocale(before); }
    } latin1;
    const QString speedName = QString::fromUtf8("linje\u00f8.fart");
    const QString limitName = QString::fromUtf8("gr\u00e6nse.\u00e5");
    Publication* speedPub = nullptr;
    runIn(harness->probe(), [&] {
        speedPub = new Publication(harness->probe(), speedName,
                                   UserDataProperty(QStringLiteral("speed"), 1, 1, QVariant::Int, true));
        speedPub->Update(QVariant(850), 0, QVariant(QStringLiteral("publisher")));
    });
    writeFile(QStringLiteral("utf8.templ"), (speedName + QStringLiteral("\n") + limitName +
                                             QStringLiteral(";pub;1\n")).toUtf8());
    writeFile(QStringLiteral("utf8.gdr"), (speedName + QStringLiteral(";900\n") + limitName +
                                           QStringLiteral(";6\n")).toUtf8());
    load(QStringLiteral("g20"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("utf8.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("utf8.gdr"));
    QVERIFY(scannertest::hasPublication(gdr, limitName));
    QCOMPARE(valueOf(gdr, limitName), QVariant(QStringLiteral("6")));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), speedName), QVariant(QStringLiteral("900")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([&] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(limitName, v);
                                 return v.value(0).toString() == QStringLiteral("6");
                             }),
                             30000);
    command(".GradeChange.SaveAsFile", QStringLiteral("utf8-saved.gdr"));
    QCOMPARE(readFile(QStringLiteral("utf8-saved.gdr")),
             (speedName + QStringLiteral(";900\n") + limitName + QStringLiteral(";6\n")).toUtf8());
    unload();
    runIn(harness->probe(), [&] { delete speedPub; });
}

void TestGdr::saveGrade()
{
    writeFile(QStringLiteral("save.templ"), "line.speed\nline.limits;pub;2\nnobody.has.this\nempty;pub\n");
    load(QStringLiteral("g3"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("save.templ"));
    QVERIFY(harness->requestUpdate(QStringLiteral("line.limits"), array({5}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(gdr, QStringLiteral("line.limits")).toInt(), 5, 30000);
    // The plug-in's own view of line.limits follows by its subscription.
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([this] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.limits"), v);
                                 return v.value(0).toInt() == 5;
                             }),
                             30000);
    command(".GradeChange.SaveAsFile", QStringLiteral("saved.gdr"));
    QCOMPARE(readFile(QStringLiteral("saved.gdr")),
             QByteArray("line.speed;850\nline.limits;5;0\nnobody.has.this;NotYetSet\nempty;NotYetSet\n"));

    // Saving again replaces the file whole.
    QVERIFY(harness->requestUpdate(QStringLiteral("line.limits"), array({1.5, 2.25}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([this] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.limits"), v);
                                 return v.value(1).toDouble() == 2.25;
                             }),
                             30000);
    command(".GradeChange.SaveAsFile", QStringLiteral("saved.gdr"));
    QCOMPARE(
        readFile(QStringLiteral("saved.gdr")),
        QByteArray("line.speed;850\nline.limits;1.5;2.25\nnobody.has.this;NotYetSet\nempty;NotYetSet\n"));
}

// A save asked for right after the template is read again (the same name written again, as
// at a restart) writes the values held, not those of subscriptions that have not yet heard
// from their publications: "NotYetSet" and zeros would be set at the next load of the grade.
void TestGdr::saveRightAfterTheTemplate()
{
    writeFile(QStringLiteral("again.templ"), "line.speed\nline.limits;pub;2\n");
    load(QStringLiteral("g13"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("again.templ"));
    QVERIFY(harness->requestUpdate(QStringLiteral("line.limits"), array({5, 6}), 0));
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([this] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.limits"), v);
                                 return v.value(1).toInt() == 6;
                             }),
                             30000);
    const QByteArray expected("line.speed;850\nline.limits;5;6\n");
    command(".GradeChange.SaveAsFile", QStringLiteral("before.gdr"));
    QCOMPARE(readFile(QStringLiteral("before.gdr")), expected);

    // Both requests sent while the plug-in's thread is held, so it acts on them one after the
    // other.
    QSemaphore held, release;
    QMetaObject::invokeMethod(
        gdr,
        [&] {
            held.release();
            release.acquire();
        },
        Qt::QueuedConnection);
    held.acquire();
    const bool asked = harness->requestUpdate(prefix + QStringLiteral(".GradeChange.MasterTemplateFile"),
                                              array({QStringLiteral("again.templ")}), 0) &&
                       harness->requestUpdate(prefix + QStringLiteral(".GradeChange.SaveAsFile"),
                                              array({QStringLiteral("after.gdr")}), 0);
    release.release();
    QVERIFY(asked);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(grades() + QStringLiteral("after.gdr")), 30000);
    QCOMPARE(readFile(QStringLiteral("after.gdr")), expected);
    QVERIFY(errors().isEmpty());
}

// A publication of another plug-in that appears after the grade change plug-in has started.
void TestGdr::publishLate()
{
    dropLate();
    runIn(harness->probe(), [this] {
        late = new Publication(harness->probe(), QStringLiteral("line.late"),
                               UserDataProperty(QStringLiteral("late"), 1, 1, QVariant::Int, true));
        late->Update(QVariant(7), 0, QVariant(QStringLiteral("publisher")));
    });
}

void TestGdr::seesTheLatePublication()
{
    QTRY_COMPARE_WITH_TIMEOUT(inGdr([this] {
                                  TarnVArray v;
                                  gdr->gradeChange()->UserGetValues(QStringLiteral("line.late"), v);
                                  return v.value(0).toInt();
                              }),
                              7, 30000);
}

void TestGdr::dropLate()
{
    runIn(harness->probe(), [this] {
        delete late;
        late = nullptr;
    });
}

// The grade in force is applied again at a start: a plug-in loaded after this one gets its
// values when its publication appears, the last ones a grade set.
void TestGdr::gradeAtStartBeforeItsPublisher()
{
    writeFile(QStringLiteral("late.templ"), "line.late\n");
    writeFile(QStringLiteral("early.gdr"), "line.late;41\n");
    writeFile(QStringLiteral("late.gdr"), "line.late;42\n");
    const QString database = harness->tempPath() + QStringLiteral("/late.gdr.db");
    load(QStringLiteral("g14"), database);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("late.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("early.gdr"));
    command(".GradeChange.LoadFile", QStringLiteral("late.gdr"));
    unload();
    load(QStringLiteral("g14"), database);
    publishLate();
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.late")).toString(),
                              QStringLiteral("42"), 30000);
    // Asked for once: the plug-in going and coming back keeps what it holds.
    publishLate();
    seesTheLatePublication();
    runIn(gdr, [] {});
    runIn(harness->probe(), [] {});
    QCOMPARE(valueOf(harness->probe(), QStringLiteral("line.late")).toInt(), 7);
}

// A value waiting for its publication is dropped with the entry when a template no longer lists
// it.
void TestGdr::lateValueLeftWithItsEntry()
{
    writeFile(QStringLiteral("late.templ"), "line.late\n");
    writeFile(QStringLiteral("other.templ"), "line.speed\n");
    writeFile(QStringLiteral("late.gdr"), "line.late;42\n");
    load(QStringLiteral("g15"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("late.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("late.gdr"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("other.templ"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("late.templ"));
    publishLate();
    seesTheLatePublication();
    // A request is sent as the first value arrives; both threads have run everything sent to
    // them before these calls.
    runIn(gdr, [] {});
    runIn(harness->probe(), [] {});
    QCOMPARE(valueOf(harness->probe(), QStringLiteral("line.late")).toInt(), 7);
}

// A publisher that went away after the plug-in had seen its values gets the grade loaded while
// it was gone when it comes back, as one that had never been there.
void TestGdr::gradeWhileItsPublisherIsAway()
{
    writeFile(QStringLiteral("late.templ"), "line.late\n");
    writeFile(QStringLiteral("away.gdr"), "line.late;42\n");
    load(QStringLiteral("g16"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("late.templ"));
    publishLate();
    seesTheLatePublication();
    dropLate();
    command(".GradeChange.LoadFile", QStringLiteral("away.gdr"));
    publishLate();
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.late")).toString(),
                              QStringLiteral("42"), 30000);
}

// A story: the grade's publisher goes away after a grade set it, the operator loads another
// grade while it is gone and saves a snapshot before it is back, then restarts. The snapshot
// holds what the operator set last, and the value reaches the publisher when it comes back.
void TestGdr::gradeSavedWhileItsPublisherIsAway()
{
    writeFile(QStringLiteral("away.templ"), "line.late\nline.limits;pub;2\n");
    writeFile(QStringLiteral("first.gdr"), "line.late;42\nline.limits;3;4\n");
    writeFile(QStringLiteral("second.gdr"), "line.late;55\nline.limits;5;6\n");
    const QString database = harness->tempPath() + QStringLiteral("/away-save.gdr.db");
    load(QStringLiteral("g25"), database);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("away.templ"));
    publishLate();
    seesTheLatePublication();
    command(".GradeChange.LoadFile", QStringLiteral("first.gdr"));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.late")).toString(),
                              QStringLiteral("42"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([this] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.late"), v);
                                 return v.value(0).toString() == QLatin1String("42");
                             }),
                             30000);
    dropLate();
    command(".GradeChange.LoadFile", QStringLiteral("second.gdr"));
    command(".GradeChange.SaveAsFile", QStringLiteral("snapshot.gdr"));
    QCOMPARE(readFile(QStringLiteral("snapshot.gdr")), QByteArray("line.late;55\nline.limits;5;6\n"));
    QVERIFY(errors().isEmpty());

    unload();
    load(QStringLiteral("g25"), database);
    publishLate();
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(harness->probe(), QStringLiteral("line.late")).toString(),
                              QStringLiteral("55"), 30000);
    QCOMPARE(valuesOf(gdr, QStringLiteral("line.limits")),
             (TarnVArray{QVariant(QStringLiteral("5")), QVariant(QStringLiteral("6"))}));
}

// A story: a grade sets an entry nobody publishes (its value waits), then the installer changes
// the template to make the entry the plug-in's own and a grade is loaded right after it, both in
// one go (a script, or the start). The grade loaded last decides the value, not the one that
// waited, also once the plug-in's view of its own publication is joined.
void TestGdr::waitingValueOfAnEntryTheTemplateNowOwns()
{
    writeFile(QStringLiteral("foreign.templ"), "line.own\n");
    writeFile(QStringLiteral("owned.templ"), "line.own;pub;1\n");
    writeFile(QStringLiteral("old.gdr"), "line.own;5\n");
    writeFile(QStringLiteral("new.gdr"), "line.own;9\n");
    load(QStringLiteral("g26"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("foreign.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("old.gdr"));

    // Both in one turn of the plug-in's thread, before anything queued meanwhile.
    runIn(gdr, [this] {
        gdr->gradeChange()->SlotTemplateIOFile(QStringLiteral("owned.templ"));
        gdr->gradeChange()->SlotGradeIOFile(QStringLiteral("new.gdr"));
    });
    // The plug-in's view of its own publication is joined; anything it was to ask for is asked.
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([this] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.own"), v);
                                 return v.value(0).toString() == QLatin1String("9");
                             }),
                             30000);
    runIn(gdr, [] {});
    runIn(gdr, [] {});
    QCOMPARE(valuesOf(gdr, QStringLiteral("line.own")), (TarnVArray{QVariant(QStringLiteral("9"))}));
    command(".GradeChange.SaveAsFile", QStringLiteral("own.gdr"));
    QCOMPARE(readFile(QStringLiteral("own.gdr")), QByteArray("line.own;9\n"));
}

void TestGdr::saveOverTemplateIgnored_data()
{
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("linked"); // saveAs is a link to the template
    QTest::newRow("the template's name") << "keep.templ" << false;
    QTest::newRow("a link to the template") << "keep.gdr" << true;
}

void TestGdr::saveOverTemplateIgnored()
{
    QFETCH(QString, saveAs);
    QFETCH(bool, linked);
    const QByteArray content = "line.speed\n";
    writeFile(QStringLiteral("keep.templ"), content);
    if (linked)
        QVERIFY(QFile::link(grades() + QStringLiteral("keep.templ"), grades() + saveAs));
    load(QStringLiteral("g4"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("keep.templ"));
    command(".GradeChange.SaveAsFile", saveAs);
    QCOMPARE(readFile(QStringLiteral("keep.templ")), content);
    QVERIFY(errors().isEmpty());
    if (linked) {
        QVERIFY(QFileInfo(grades() + saveAs).isSymLink());
        QVERIFY(QFile::remove(grades() + saveAs));
    }
}

void TestGdr::savedValuesStayInTheirLine_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("line break") << QVariant("5\nline.speed;1");
    QTest::newRow("carriage return") << QVariant("5\rline.speed;1");
    QTest::newRow("separator") << QVariant("5;6");
    QTest::newRow("comment mark") << QVariant("5#6");
    // Read back as "Kraft80".
    QTest::newRow("blank") << QVariant("Kraft 80");
    QTest::newRow("tab") << QVariant("Kraft\t80");
    // Read back, 7 would land on the first element.
    QTest::newRow("empty text") << QVariant(QString(""));
    // Read back as 0, set where nothing was.
    QTest::newRow("never written") << QVariant(QVariant::Double);
}

// A value that would read back as other fields or another entry's line is not written; the
// other entries are.
void TestGdr::savedValuesStayInTheirLine()
{
    QFETCH(QVariant, value);
    writeFile(QStringLiteral("lines.templ"), "line.speed\nline.limits;pub;2\n");
    load(QStringLiteral("g8"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("lines.templ"));
    QVERIFY(harness->requestUpdate(QStringLiteral("line.limits"), array({value, 7}), 0));
    // Both elements come in the one update.
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([&] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.limits"), v);
                                 return v.value(1).toInt() == 7;
                             }),
                             30000);
    QCOMPARE(valueOf(gdr, QStringLiteral("line.limits")), value);
    init();
    command(".GradeChange.SaveAsFile", QStringLiteral("lines.gdr"));
    const QList<QByteArray> lines = readFile(QStringLiteral("lines.gdr")).split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith("line.speed;"), lines.at(0).constData());
    QCOMPARE(lines.at(0).count(';'), 1);
    QCOMPARE(lines.at(1), QByteArray());
    QCOMPARE(errors(), QStringList{QStringLiteral("Not saved: line.limits")});
}

void TestGdr::startAgainWhereItWas()
{
    writeFile(QStringLiteral("restart.templ"), "line.limits;pub;2\n");
    writeFile(QStringLiteral("restart.gdr"), "line.limits;3;4\n");
    const QString database = harness->tempPath() + QStringLiteral("/restart.gdr.db");
    load(QStringLiteral("g5"), database);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("restart.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("restart.gdr"));
    unload();
    QVERIFY(!scannertest::hasPublication(harness->probe(), QStringLiteral("line.limits")));

    load(QStringLiteral("g5"), database);
    QCOMPARE(valueOf(gdr, QStringLiteral("g5.GradeChange.MasterTemplateFile")).toString(),
             QStringLiteral("restart.templ"));
    QCOMPARE(valueOf(gdr, QStringLiteral("g5.GradeChange.LoadFile")).toString(),
             QStringLiteral("restart.gdr"));
    // The template read again and the grade applied again.
    const TarnVArray limits = valuesOf(gdr, QStringLiteral("line.limits"));
    QCOMPARE(limits.size(), 2);
    QCOMPARE(limits.at(0).toString(), QStringLiteral("3"));
    QCOMPARE(limits.at(1).toString(), QStringLiteral("4"));
}

// A story over three starts: the template file is missing at the second start (a folder being
// restored). That start reports it and makes nothing, but keeps the names stored, so the third
// start, with the file back, reads the template and applies the grade as before.
void TestGdr::templateMissingForOneStart()
{
    writeFile(QStringLiteral("gone.templ"), "line.speed\nline.limits;pub;2\n");
    writeFile(QStringLiteral("gone.gdr"), "line.limits;6;8\n");
    const QString database = harness->tempPath() + QStringLiteral("/gone.gdr.db");
    load(QStringLiteral("g28"), database);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("gone.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("gone.gdr"));
    unload();

    QVERIFY(QFile::rename(grades() + QStringLiteral("gone.templ"), grades() + QStringLiteral("gone.templ.away")));
    load(QStringLiteral("g28"), database);
    QVERIFY(!scannertest::hasPublication(gdr, QStringLiteral("line.limits")));
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList());
    QCOMPARE(valueOf(gdr, prefix + QStringLiteral(".GradeChange.MasterTemplateFile")).toString(),
             QStringLiteral("gone.templ"));
    QCOMPARE(valueOf(gdr, prefix + QStringLiteral(".GradeChange.LoadFile")).toString(), QStringLiteral("gone.gdr"));
    unload();

    QVERIFY(QFile::rename(grades() + QStringLiteral("gone.templ.away"), grades() + QStringLiteral("gone.templ")));
    load(QStringLiteral("g28"), database);
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }),
             (QStringList{"line.speed", "line.limits"}));
    QCOMPARE(valuesOf(gdr, QStringLiteral("line.limits")),
             (TarnVArray{QVariant(QStringLiteral("6")), QVariant(QStringLiteral("8"))}));
}

void TestGdr::extremesSavedAndAppliedAgain_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("lowest double") << std::numeric_limits<double>::lowest();
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("smallest denormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("17 digits") << 0.30000000000000004;
    QTest::newRow("plain") << 850.5;
}

// A window sets a value at the edge of a double, the grade is saved, and at the next start the
// stored grade is applied again: the value comes back a number of the same size, never an
// infinity or 0 the window did not give.
void TestGdr::extremesSavedAndAppliedAgain()
{
    QFETCH(double, value);
    writeFile(QStringLiteral("edge.templ"), "line.limits;pub;2\n");
    const QString database = harness->tempPath() + QStringLiteral("/edge.gdr.db");
    QFile::remove(database);
    load(QStringLiteral("g12"), database);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("edge.templ"));
    QVERIFY(harness->requestUpdate(QStringLiteral("line.limits"), array({value, 7}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(gdr, QStringLiteral("line.limits"), 1).toInt(), 7, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([&] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.limits"), v);
                                 return v.value(1).toInt() == 7;
                             }),
                             30000);
    command(".GradeChange.SaveAsFile", QStringLiteral("edge.gdr"));
    command(".GradeChange.LoadFile", QStringLiteral("edge.gdr"));
    unload();

    load(QStringLiteral("g12"), database);
    const TarnVArray limits = valuesOf(gdr, QStringLiteral("line.limits"));
    QCOMPARE(limits.size(), 2);
    bool ok = false;
    const double back = limits.at(0).toString().toDouble(&ok);
    QVERIFY2(ok && std::isfinite(back), qPrintable(limits.at(0).toString()));
    QVERIFY2(back == value || qAbs(back - value) <= 1e-14 * qAbs(value),
             qPrintable(QStringLiteral("%1 came back as %2").arg(value, 0, 'g', 17).arg(limits.at(0).toString())));
    QCOMPARE(back == 0.0, value == 0.0);
    QCOMPARE(limits.at(1).toString(), QStringLiteral("7"));
    QCOMPARE(errors(), QStringList());
}

void TestGdr::gradeFolderBesideTheDatabase_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("path") << QStringLiteral("%1");
    QTest::newRow("file: name") << QStringLiteral("file:%1");
    QTest::newRow("file: URI with a query") << QStringLiteral("file://%1?cache=private");
}

// The grades lie beside the database file the core opened, however the database is named; a
// "file:" name is no folder of that name below the working folder.
void TestGdr::gradeFolderBesideTheDatabase()
{
    QFETCH(QString, spelling);
    writeFile(QStringLiteral("beside.templ"), "line.speed\n");
    const QString database = harness->tempPath() + QStringLiteral("/beside.gdr.db");
    load(QStringLiteral("g9"), spelling.arg(database));
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->gradeFolder().path(); }),
             QFileInfo(harness->tempPath() + QStringLiteral("/grades")).absoluteFilePath());
    command(".GradeChange.MasterTemplateFile", QStringLiteral("beside.templ"));
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList{"line.speed"});
    QCOMPARE(errors(), QStringList());
}

void TestGdr::namesOutsideRefused_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("name");
    QTest::newRow("template up and out") << ".GradeChange.MasterTemplateFile"
                                         << "../secret.templ";
    QTest::newRow("grade absolute outside") << ".GradeChange.LoadFile"
                                            << "@/secret.gdr";
    QTest::newRow("save up and out") << ".GradeChange.SaveAsFile"
                                     << "../written.gdr";
    QTest::newRow("save absolute outside") << ".GradeChange.SaveAsFile"
                                           << "@/written.gdr";
    QTest::newRow("save with another ending") << ".GradeChange.SaveAsFile"
                                              << "written.db";
    QTest::newRow("template missing") << ".GradeChange.MasterTemplateFile"
                                      << "missing.templ";
    QTest::newRow("save with a control byte") << ".GradeChange.SaveAsFile"
                                              << "written\x01.gdr";
    QTest::newRow("save with a line break") << ".GradeChange.SaveAsFile"
                                            << "written\n.gdr";
    QTest::newRow("save as a URL of another host") << ".GradeChange.SaveAsFile"
                                                   << "file://elsewhere@/grades/written.gdr";
    QTest::newRow("save as a URL hiding a line break") << ".GradeChange.SaveAsFile"
                                                       << "file://@/grades/written%0A.gdr";
    // Names starting with "pipe" are made as named pipes in the grade folder.
    QTest::newRow("template is a pipe") << ".GradeChange.MasterTemplateFile"
                                        << "pipe.templ";
    QTest::newRow("grade is a pipe") << ".GradeChange.LoadFile"
                                     << "pipe.gdr";
}

void TestGdr::namesOutsideRefused()
{
    QFETCH(QString, publication);
    QFETCH(QString, name);
    name.replace(QLatin1Char('@'), harness->tempPath());
    {
        QFile secret(harness->tempPath() + QStringLiteral("/secret.templ"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("line.limits;pub;3\n");
    }
    writeFile(QStringLiteral("ok.templ"), "line.speed\n");
    if (name.startsWith(QLatin1String("pipe"))) {
        QFile::remove(grades() + name);
        QCOMPARE(mkfifo(QFile::encodeName(grades() + name).constData(), 0600), 0);
    }
    load(QStringLiteral("g6"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("ok.templ"));
    init();
    // A template refused is not shown as the one in force: its answer is the error.
    QVERIFY(harness->requestUpdate(prefix + publication, array({name}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(errors(), QStringList{QStringLiteral("Could not open ") + name}, 30000);
    runIn(gdr, [] {});
    QVERIFY(!QFile::exists(harness->tempPath() + QStringLiteral("/written.gdr")));
    QVERIFY(!QFile::exists(grades() + QStringLiteral("written.db")));
    QCOMPARE(QDir(grades()).entryList({QStringLiteral("written*")}, QDir::Files), QStringList());
    // The template read before stays in force.
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList{"line.speed"});
}

// A file URL, as a desktop copies a path or a peer hands one on, names the file at its path.
void TestGdr::fileUrlNames()
{
    writeFile(QStringLiteral("url.templ"), "line.speed\nline.limits;pub;2\n");
    writeFile(QStringLiteral("url.gdr"), "line.limits;6;8\n");
    load(QStringLiteral("g14"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("file://") + grades() + QStringLiteral("url.templ"));
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }),
             (QStringList{"line.speed", "line.limits"}));
    command(".GradeChange.LoadFile", QStringLiteral("file://localhost") + grades() + QStringLiteral("url.gdr"));
    QCOMPARE(valuesOf(gdr, QStringLiteral("line.limits")),
             (TarnVArray{QVariant(QStringLiteral("6")), QVariant(QStringLiteral("8"))}));
    QTRY_VERIFY_WITH_TIMEOUT(inGdr([this] {
                                 TarnVArray v;
                                 gdr->gradeChange()->UserGetValues(QStringLiteral("line.limits"), v);
                                 return v.value(1).toString() == QLatin1String("8");
                             }),
                             30000);
    command(".GradeChange.SaveAsFile", QStringLiteral("file://") + grades() + QStringLiteral("url%20saved.gdr"));
    QCOMPARE(readFile(QStringLiteral("url saved.gdr")), QByteArray("line.speed;850\nline.limits;6;8\n"));
    QVERIFY(errors().isEmpty());
}

void TestGdr::noSecondSource()
{
    writeFile(QStringLiteral("steal.templ"), "line.speed;pub;1\nown.value;pub;1\n");
    load(QStringLiteral("g7"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("steal.templ"));
    QCOMPARE(inGdr([this] {
                 return gdr->gradeChange()->templateEntries().value(QStringLiteral("line.speed")).kind;
             }),
             2);
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->ownedNames(); }), QStringList{"own.value"});
    QVERIFY(!scannertest::hasPublication(gdr, QStringLiteral("line.speed")));
}

void TestGdr::requestsOffIndexIgnored()
{
    writeFile(QStringLiteral("first.templ"), "line.speed\n");
    writeFile(QStringLiteral("second.templ"), "other.name\n");
    load(QStringLiteral("g8"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("first.templ"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("second.templ"), 1);
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList{"line.speed"});
    QVERIFY(harness->requestUpdate(QStringLiteral("g8.GradeChange.MasterTemplateFile"), TarnVArray(), 0));
    runIn(harness->probe(), [] {});
    runIn(gdr, [] {});
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList{"line.speed"});
    QVERIFY(errors().isEmpty());
}

void TestGdr::droppedEntryStaysPublished()
{
    writeFile(QStringLiteral("both.templ"), "a.value;pub;1\nb.value;pub;1\n");
    writeFile(QStringLiteral("onlyb.templ"), "b.value;pub;1\n");
    load(QStringLiteral("g9"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("both.templ"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("onlyb.templ"));
    QVERIFY(scannertest::hasPublication(gdr, QStringLiteral("a.value")));
    command(".GradeChange.SaveAsFile", QStringLiteral("onlyb.gdr"));
    QCOMPARE(readFile(QStringLiteral("onlyb.gdr")), QByteArray("b.value;0\n"));
}

// A publication a template declares with its length holds that many values: a window writing
// past them does not grow it (the extra values would be saved into every grade from then on).
// One the template gives no length grows as it is written.
void TestGdr::ownedRequestsPastTheEnd_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("reaching past the end") << QByteArray("own.limits;pub;2\n") << 1
                                           << QStringList{"7", "9"} << QStringList{"0", "7"};
    QTest::newRow("starting past the end") << QByteArray("own.limits;pub;2\n") << 2
                                           << QStringList{"7"} << QStringList{"0", "0"};
    QTest::newRow("no length given") << QByteArray("own.limits;pub\n") << 1 << QStringList{"7", "9"}
                                     << QStringList{"", "7", "9"};
}

void TestGdr::ownedRequestsPastTheEnd()
{
    QFETCH(QByteArray, line);
    QFETCH(int, index);
    QFETCH(QStringList, written);
    QFETCH(QStringList, expected);
    writeFile(QStringLiteral("own.templ"), line);
    load(QStringLiteral("g10"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("own.templ"));
    const QString name = QStringLiteral("own.limits");
    TarnVArray values;
    for (const QString& w : written)
        values.append(w.toDouble());
    QVERIFY(harness->requestUpdate(name, values, index));
    // Requests of one subscriber arrive in order: once this one is in, the first was decided.
    QVERIFY(harness->requestUpdate(name, array({QVariant(-1.0)}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(gdr, name, 0).toDouble(), -1.0, 30000);
    const TarnVArray held = valuesOf(gdr, name);
    QStringList texts;
    for (int i = 1; i < held.size(); ++i)
        texts << held.at(i).toString();
    QCOMPARE(texts, expected.mid(1));
}

// A grade line with more values than the template declares sets the values inside; the rest
// would stand for nothing and be saved into every grade from then on, as a window's would.
void TestGdr::gradeLinePastTheLength_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one value past") << QByteArray("own.limits;pub;2\n") << QStringList{"6", "8"};
    QTest::newRow("as long as declared") << QByteArray("own.limits;pub;3\n") << QStringList{"6", "8", "9"};
    QTest::newRow("fewer than declared") << QByteArray("own.limits;pub;4\n") << QStringList{"6", "8", "9", "0"};
    QTest::newRow("no length given") << QByteArray("own.limits;pub\n") << QStringList{"6", "8", "9"};
}

void TestGdr::gradeLinePastTheLength()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, expected);
    writeFile(QStringLiteral("own.templ"), line);
    writeFile(QStringLiteral("own.gdr"), "own.limits;6;8;9\n");
    load(QStringLiteral("g11"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("own.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("own.gdr"));
    const TarnVArray held = valuesOf(gdr, QStringLiteral("own.limits"));
    QStringList texts;
    for (const QVariant& v : held)
        texts << v.toString();
    QCOMPARE(texts, expected);
}

void TestGdr::refusedNameKeepsTheFileInForce_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("name");
    QTest::newRow("template missing") << ".GradeChange.MasterTemplateFile" << "missing.templ";
    QTest::newRow("template outside") << ".GradeChange.MasterTemplateFile" << "../secret.templ";
    QTest::newRow("template of no name") << ".GradeChange.MasterTemplateFile" << "";
    QTest::newRow("grade missing") << ".GradeChange.LoadFile" << "missing.gdr";
    QTest::newRow("grade of no name") << ".GradeChange.LoadFile" << "";
}

// A name whose file cannot be read leaves the template and grade in force, and the publication
// shows their names again: kept as written, the next start would read no template (its own
// publications gone) and apply no grade (their values not set again).
void TestGdr::refusedNameKeepsTheFileInForce()
{
    QFETCH(QString, publication);
    QFETCH(QString, name);
    writeFile(QStringLiteral("force.templ"), "line.limits;pub;2\n");
    writeFile(QStringLiteral("force.gdr"), "line.limits;3;4\n");
    const QString database = harness->tempPath() + QStringLiteral("/force-%1.gdr.db").arg(QTest::currentDataTag());
    load(QStringLiteral("g15"), database);
    command(".GradeChange.MasterTemplateFile", QStringLiteral("force.templ"));
    command(".GradeChange.LoadFile", QStringLiteral("force.gdr"));
    init();
    const QString full = prefix + publication;
    QVERIFY(harness->requestUpdate(full, array({name}), 0));
    QTRY_COMPARE_WITH_TIMEOUT(errors(), QStringList{QStringLiteral("Could not open ") + name}, 30000);
    const QString inForce = full.endsWith(QLatin1String("LoadFile")) ? QStringLiteral("force.gdr")
                                                                     : QStringLiteral("force.templ");
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(gdr, full).toString(), inForce, 30000);
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList{"line.limits"});

    unload();
    load(QStringLiteral("g15"), database);
    QCOMPARE(valueOf(gdr, full).toString(), inForce);
    QCOMPARE(inGdr([this] { return gdr->gradeChange()->templateOrder(); }), QStringList{"line.limits"});
    QCOMPARE(valuesOf(gdr, QStringLiteral("line.limits")),
             (TarnVArray{QVariant(QStringLiteral("3")), QVariant(QStringLiteral("4"))}));
}

void TestGdr::publicationMadeAgainWithAnotherShape_data()
{
    QTest::addColumn<QVariantList>("before");
    QTest::addColumn<QVariantList>("after");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("three values, then one")
        << QVariantList{1, 2, 3} << QVariantList{7} << QByteArray("line.late;7\n");
    QTest::newRow("one value, then three")
        << QVariantList{1} << QVariantList{7, 8, 9} << QByteArray("line.late;7;8;9\n");
}

// A publication a grade covers goes away and is made again under its name holding another number
// of values (its plug-in loaded again in a new version): the grade saved holds the values it holds
// now, not the former one's values past its end.
void TestGdr::publicationMadeAgainWithAnotherShape()
{
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, after);
    QFETCH(QByteArray, saved);
    auto publish = [this](const QVariantList& values) {
        dropLate();
        runIn(harness->probe(), [&] {
            late = new Publication(
                harness->probe(), QStringLiteral("line.late"),
                UserDataProperty(QStringLiteral("late"), values.size(), 1, QVariant::Int, true));
            TarnVArray v;
            for (const QVariant& x : values)
                v.append(x);
            late->Update(v, 0, QVariant(QStringLiteral("publisher")));
        });
        QTRY_VERIFY_WITH_TIMEOUT(inGdr([this, &values] {
                                     TarnVArray v;
                                     gdr->gradeChange()->UserGetValues(QStringLiteral("line.late"), v);
                                     return !v.isEmpty() && v.at(0) == values.at(0);
                                 }),
                                 30000);
    };
    writeFile(QStringLiteral("shape.templ"), "line.late\n");
    load(QStringLiteral("g24"));
    command(".GradeChange.MasterTemplateFile", QStringLiteral("shape.templ"));
    publish(before);
    publish(after);
    command(".GradeChange.SaveAsFile", QStringLiteral("shape.gdr"));
    QCOMPARE(readFile(QStringLiteral("shape.gdr")), saved);
    QVERIFY(errors().isEmpty());
}

QTEST_GUILESS_MAIN(TestGdr)
#include "tst_gdr.moc"
