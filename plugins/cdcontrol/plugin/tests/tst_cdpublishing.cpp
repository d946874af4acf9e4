// The change-detecting writers and the definition helpers, on real publications of a plug-in
// (named like the CD control) with its database in a temporary folder, run in its thread.

#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"
#include "cdtestutil.h"
#include "testsupport.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace cdcontrol;
using namespace cdtest;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;
using tarl::test::RecordingPlugin;
using tarl::test::runIn;

namespace {

// Holds one update notification of a publication as run() catches it. The writer tests built on it
// take the same path: make() creates a publication with known contents, run() writes to it in the
// plug-in's thread and collects these records, and the test compares them with the span and source
// it expects. A write that changes nothing must leave the list empty, so a missing record is as
// telling as a wrong one.
struct Update {
    int index;
    int count;
    QString source;
    // Just the published span, not the whole array: the first value here belongs to element index
    // of the publication.
    QVariantList values;
};

} // namespace

class TestCdPublishing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void initPublicationArray_data();
    void initPublicationArray();
    void updateIfChanged_data();
    void updateIfChanged();
    void updateArray_data();
    void updateArray();
    void typedArrays();
    void conversions();

private:
    // A publication of n doubles (0.0, 1.0, ...) made in the plug-in's thread.
    CdControlPublication* make(const QString& name, const TarnVArray& initial,
                               tarl::TarnQSqlDatabase::ValueAction valueAction);
    // Returns the notifications sent during write; what write itself returns goes to *result, so a
    // test can check both against each other.
    QList<Update> run(CdControlPublication* p, const std::function<int()>& write, int* result);

    std::unique_ptr<PlatformHarness> harness;
    RecordingPlugin* plugin = nullptr;
    // Filled by make() and emptied by cleanup(), so a test never deletes a publication itself.
    QList<CdControlPublication*> created;
    // Counts on through the whole run and is not reset by cleanup(), so two data rows that both
    // ask for "Scalar" get different names, such as .Scalar1 and .Scalar2, on the one plug-in and
    // database they share.
    int serial = 0;
};

void TestCdPublishing::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    plugin = registerStandIn(*harness, QStringLiteral("pub"));
    // The writer tests expect this same name as the source of an update written without one.
    QCOMPARE(plugin->GetLocalPluginName(), QStringLiteral("cdcontrol"));
}

// Qt Test calls this after each data row as well as after each plain test function, so a row
// starts with no publications left from the one before.
void TestCdPublishing::cleanup()
{
    // Publications belong to the plug-in's thread and go before the plug-in does.
    runIn(plugin, [this] {
        qDeleteAll(created);
        // qDeleteAll leaves the pointers in the list; without this the next cleanup would delete
        // them a second time.
        created.clear();
    });
}

void TestCdPublishing::cleanupTestCase()
{
    harness.reset();
}

// Builds the publication inside runIn, so that it belongs to the plug-in's thread, and registers
// it for cleanup(). The property takes its size from initial. The valueAction matters to array
// writes: in updateArray a publication made with ValueDrop grows for a longer input, one made with
// ValueRead keeps its size.
CdControlPublication* TestCdPublishing::make(const QString& name, const TarnVArray& initial,
                                             tarl::TarnQSqlDatabase::ValueAction valueAction)
{
    CdControlPublication* p = nullptr;
    runIn(plugin, [&] {
        TarnVArray values = initial;
        tarl::UserDataProperty property(QStringLiteral("test"), values.size(), 1, QVariant::Invalid, true);
        p = new CdControlPublication(plugin, nullptr, QStringLiteral(".%1%2").arg(name).arg(++serial),
                                     property, values, true, false, QStringLiteral("pub"),
                                     tarl::TarnQSqlDatabase::PropertyReadKeepSize, valueAction);
    });
    created.append(p);
    return p;
}

// Connecting, writing and disconnecting happen in one call in the plug-in's thread, so the list
// holds what this write caused and nothing from before or after it.
QList<Update> TestCdPublishing::run(CdControlPublication* p, const std::function<int()>& write, int* result)
{
    QList<Update> updates;
    runIn(plugin, [&] {
        auto c = QObject::connect(
            p, &tarl::Publication::NotifyUpdatePluginsSignal, p,
            [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int index, int count,
                const QVariant& source) {
                updates.append({index, count, source.toString(), vlist(values)});
            },
            Qt::DirectConnection);
        *result = write();
        // The lambda refers to the local list, while the publication lives on until cleanup(); a
        // later update must not reach it.
        QObject::disconnect(c);
    });
    return updates;
}

// A type of 0 leaves the type to be taken from the default value. The elements column is rows
// times columns, except in the last row, where the array is to stay as it was.
void TestCdPublishing::initPublicationArray_data()
{
    QTest::addColumn<QVariant>("def");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("propertyType");

    // The default is a null text in a variant that still knows its type, so 480 elements and the
    // type QString are expected although there is no text.
    QTest::newRow("480 empty texts") << QVariant(QString()) << 1 << 480 << 0 << 480
                                     << int(QMetaType::QString);
    QTest::newRow("zone table of doubles") << QVariant(0.5) << 6 << 10 << 0 << 60 << int(QMetaType::Double);
    QTest::newRow("flag") << QVariant(true) << 1 << 1 << 0 << 1 << int(QMetaType::Bool);
    QTest::newRow("reel number") << QVariant(qulonglong(7)) << 1 << 1 << 0 << 1 << int(QMetaType::ULongLong);
    QTest::newRow("date-times") << QVariant(QDateTime()) << 1 << 480 << 0 << 480 << int(QMetaType::QDateTime);
    // The default is an int, but the property must report the Double asked for. The comparison of
    // the values does not tell 3 from 3.0, so it is the property type that decides this row.
    QTest::newRow("type given wins") << QVariant(3) << 1 << 2 << int(QMetaType::Double) << 2
                                     << int(QMetaType::Double);
    // 0 rows times 5 columns asks for no elements: the three values already there stay, yet the
    // property still takes the new rows and columns.
    QTest::newRow("no rows: values untouched, type as given") << QVariant(1) << 0 << 5 << 0 << 3 << 0;
}

void TestCdPublishing::initPublicationArray()
{
    QFETCH(QVariant, def);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, type);
    QFETCH(int, elements);
    QFETCH(int, propertyType);

    // Three nines differ from every default and size asked for, so both a replaced array and an
    // untouched one can be recognised.
    TarnVArray values = varray({9, 9, 9});
    tarl::UserDataProperty property;
    InitPublicationArrayVariant(values, def, property, QStringLiteral("described"), rows, columns, true,
                                type);
    QCOMPARE(values.size(), elements);
    QCOMPARE(property.columns, columns);
    QCOMPARE(property.rows, rows);
    QCOMPARE(int(property.type), propertyType);
    QCOMPARE(property.description, QStringLiteral("described"));
    QVERIFY(property.global);
    if (rows * columns > 0)
        for (const QVariant& v : values)
            QCOMPARE(v, def);
    else
        QCOMPARE(values.at(0).toInt(), 9);

    // The typed form of a text default gives texts, not a flag.
    TarnVArray texts;
    // The property still carries the type of the data row here, so in the rows that are not text
    // this also shows that an earlier type is replaced.
    InitPublicationArray(texts, QString(), property, QString(), 1, 2, true, 0);
    QCOMPARE(int(property.type), int(QMetaType::QString));
}

// The published column is both the writer's return value and the number of notifications. The
// writer column is the source expected in the notification, and stays empty where there is none.
void TestCdPublishing::updateIfChanged_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("source");
    QTest::addColumn<int>("published");
    QTest::addColumn<QString>("writer");

    QTest::newRow("equal double") << QVariant(2.5) << QVariant(2.5) << QVariant() << 0 << QString();
    // The two numbers are neighbours among the doubles, so this row fails as soon as the
    // comparison allows a tolerance.
    QTest::newRow("double differing in the last bit")
        << QVariant(0.1) << QVariant(std::nextafter(0.1, 1.0)) << QVariant() << 1 << "cdcontrol";
    QTest::newRow("true again") << QVariant(true) << QVariant(true) << QVariant() << 0 << QString();
    // The source is a valid variant holding an empty text, which counts as no source given, just
    // like an invalid one.
    QTest::newRow("flag set") << QVariant(false) << QVariant(true) << QVariant(QString()) << 1 << "cdcontrol";
    QTest::newRow("int changed, own source")
        << QVariant(4) << QVariant(5) << QVariant("publisher") << 1 << "publisher";
    QTest::newRow("text changed") << QVariant("a") << QVariant("b") << QVariant() << 1 << "cdcontrol";
    QTest::newRow("reel number changed")
        << QVariant(qulonglong(1)) << QVariant(qulonglong(2)) << QVariant() << 1 << "cdcontrol";
    // An element left empty (a request of no value) holds no value in force: the value in force
    // replaces it, also where the empty value reads as 0 or off.
    QTest::newRow("empty double, 0 in force")
        << QVariant(QVariant::Double) << QVariant(0.0) << QVariant() << 1 << "cdcontrol";
    QTest::newRow("empty int, 0 in force") << QVariant(QVariant::Int) << QVariant(0) << QVariant() << 1 << "cdcontrol";
    QTest::newRow("empty flag, off in force")
        << QVariant(QVariant::Bool) << QVariant(false) << QVariant() << 1 << "cdcontrol";
    QTest::newRow("empty reel number, 0 in force")
        << QVariant(QVariant::ULongLong) << QVariant(qulonglong(0)) << QVariant() << 1 << "cdcontrol";
    // A text differs from the numbers and flags above: empty is a value of its own, so writing it
    // again publishes nothing.
    QTest::newRow("empty text again") << QVariant(QString()) << QVariant(QString()) << QVariant() << 0 << QString();
}

void TestCdPublishing::updateIfChanged()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, value);
    QFETCH(QVariant, source);
    QFETCH(int, published);
    QFETCH(QString, writer);

    TarnVArray initial;
    initial.append(stored);
    CdControlPublication* p = make(QStringLiteral("Scalar"), initial, tarl::TarnQSqlDatabase::ValueDrop);
    // Starts at -1, which no row expects, so a write that did not run cannot pass for one that
    // published nothing.
    int result = -1;
    const QList<Update> updates = run(
        p,
        [&] {
            // UpdateIfChanged is chosen by its C++ argument type, while the table holds variants;
            // the switch makes each row reach the form for its own type.
            switch (value.userType()) {
            case QMetaType::Bool:
                return UpdateIfChanged(p, value.toBool(), source);
            case QMetaType::Int:
                return UpdateIfChanged(p, value.toInt(), source);
            case QMetaType::Double:
                return UpdateIfChanged(p, value.toDouble(), source);
            case QMetaType::ULongLong:
                return UpdateIfChanged(p, quint64(value.toULongLong()), source);
            default:
                return UpdateIfChanged(p, value.toString(), source);
            }
        },
        &result);
    QCOMPARE(result, published);
    QCOMPARE(updates.size(), published);
    if (published) {
        QCOMPARE(updates.at(0).index, 0);
        QCOMPARE(updates.at(0).values, QVariantList{value});
        QCOMPARE(updates.at(0).source, writer);
    }
}

// Here published counts elements, not notifications, and a count of 0 means the whole input. The
// updateIndex of -1 merely fills the column where no update is expected.
void TestCdPublishing::updateArray_data()
{
    QTest::addColumn<bool>("growable");
    QTest::addColumn<QVariantList>("input");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("published");
    QTest::addColumn<int>("updateIndex");
    QTest::addColumn<QVariantList>("updateValues");

    // The publication holds 100 doubles 0.0 .. 99.0.
    QVariantList same;
    for (int i = 0; i < 100; ++i)
        same << double(i);
    QVariantList seven = same;
    seven[7] = -7.0;
    QVariantList twoAndNinety = same;
    twoAndNinety[2] = -2.0;
    twoAndNinety[90] = -90.0;
    // From element 2 to element 90 there are 90 - 2 + 1 = 89 values, so position 0 is element 2
    // and position 88 is element 90.
    QVariantList spanTwoNinety = same.mid(2, 89);
    spanTwoNinety[0] = -2.0;
    spanTwoNinety[88] = -90.0;
    QVariantList longer = same;
    longer << 100.0 << 101.0;
    // Holds elements 95 to 99; its position 4, written at index 95, lands on element 99.
    QVariantList tailChanged = same.mid(95);
    tailChanged[4] = -99.0;

    QTest::newRow("unchanged") << false << same << 0 << 0 << 0 << -1 << QVariantList();
    QTest::newRow("only element 7") << false << seven << 0 << 0 << 1 << 7 << QVariantList{-7.0};
    // Two changes far apart still give one update, running from the first changed element to the
    // last with the unchanged ones between them.
    QTest::newRow("elements 2 and 90") << false << twoAndNinety << 0 << 0 << 89 << 2 << spanTwoNinety;
    QTest::newRow("at an index") << false << tailChanged << 95 << 0 << 1 << 99 << QVariantList{-99.0};
    // The change is at element 7, but a count of 5 ends the input at element 4, so nothing
    // differs.
    QTest::newRow("count limits the input") << false << seven << 0 << 5 << 0 << -1 << QVariantList();
    QTest::newRow("longer input is cut") << false << longer << 0 << 0 << 0 << -1 << QVariantList();
    QTest::newRow("index beyond the end")
        << false << QVariantList{1.0} << 100 << 0 << 0 << -1 << QVariantList();
    QTest::newRow("negative index") << false << QVariantList{1.0} << -1 << 0 << 0 << -1 << QVariantList();
    // The first 100 values are equal, so the span starts at 100 and holds the two added elements
    // alone.
    QTest::newRow("without a value table the publication grows")
        << true << longer << 0 << 0 << 2 << 100 << QVariantList{100.0, 101.0};
}

void TestCdPublishing::updateArray()
{
    QFETCH(bool, growable);
    QFETCH(QVariantList, input);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, published);
    QFETCH(int, updateIndex);
    QFETCH(QVariantList, updateValues);

    TarnVArray initial;
    for (int i = 0; i < 100; ++i)
        initial.append(double(i));
    CdControlPublication* p =
        make(QStringLiteral("Array"), initial,
             growable ? tarl::TarnQSqlDatabase::ValueDrop : tarl::TarnQSqlDatabase::ValueRead);
    int result = -1;
    const QList<Update> updates = run(
        p, [&] { return UpdateArray(p, varray(input), index, count, QVariant(), PublishChangedSpan); },
        &result);
    QCOMPARE(result, published);
    // One notification at most, however many elements the span has.
    QCOMPARE(updates.size(), published ? 1 : 0);
    if (published) {
        QCOMPARE(updates.at(0).index, updateIndex);
        QCOMPARE(updates.at(0).values, updateValues);
        QCOMPARE(updates.at(0).source, QStringLiteral("cdcontrol"));
    }
    // Checks the size also where nothing was published: a cut input or an index outside the array
    // must leave all 100 elements.
    QCOMPARE(observe(plugin, p->getName()).values.size(), growable ? 102 : 100);
}

void TestCdPublishing::typedArrays()
{
    CdControlPublication* flags =
        make(QStringLiteral("Flags"), varray({false, false, false}), tarl::TarnQSqlDatabase::ValueRead);
    CdControlPublication* ints =
        make(QStringLiteral("Ints"), varray({0, 0, 0}), tarl::TarnQSqlDatabase::ValueRead);
    CdControlPublication* times =
        make(QStringLiteral("Times"), varray({QDateTime(), QDateTime()}), tarl::TarnQSqlDatabase::ValueRead);
    const QDateTime when = QDateTime::fromString(QStringLiteral("2024-03-05T14:07:31"), Qt::ISODate);
    int results[4] = {-1, -1, -1, -1};
    // The order matters: the last write repeats the third and must find its values already in
    // force.
    runIn(plugin, [&] {
        QVarLengthArray<bool, 256> b;
        b << false << true << false;
        results[0] = PublishBoolArray(flags, b, 0, 0, QVariant(), PublishChangedSpan);
        QVarLengthArray<int, 256> i;
        i << 0 << 0 << 3;
        results[1] = PublishIntArray(ints, i, 0, 0, QVariant(), PublishChangedSpan);
        QVarLengthArray<QDateTime, 256> t;
        t << QDateTime() << when;
        results[2] = PublishDateTimeArray(times, t, 0, 0, QVariant(), PublishChangedSpan);
        // Returns 0 only if a null date-time equals the stored null one, as well as the set time
        // equalling itself.
        results[3] = PublishDateTimeArray(times, t, 0, 0, QVariant(), PublishChangedSpan);
    });
    QCOMPARE(results[0], 1);
    QCOMPARE(results[1], 1);
    QCOMPARE(results[2], 1);
    QCOMPARE(results[3], 0);
    QCOMPARE(vlist(observe(plugin, flags->getName()).values), (QVariantList{false, true, false}));
    QCOMPARE(vlist(observe(plugin, ints->getName()).values), (QVariantList{0, 0, 3}));
    QCOMPARE(observe(plugin, times->getName()).values.at(1).toDateTime(), when);
}

void TestCdPublishing::conversions()
{
    QVarLengthArray<double, 256> d;
    // Each input keeps its position: numeric text is read as a number, while other text and an
    // empty variant become 0.0 rather than being left out.
    VArrayToDoubleArray(varray({1.5, 2, QStringLiteral("3.25"), QStringLiteral("x"), QVariant()}), d);
    QCOMPARE(d.size(), 5);
    QCOMPARE(d[0], 1.5);
    QCOMPARE(d[1], 2.0);
    QCOMPARE(d[2], 3.25);
    QCOMPARE(d[3], 0.0);
    QCOMPARE(d[4], 0.0);

    const QDateTime when = QDateTime::fromString(QStringLiteral("2024-03-05T14:07:31"), Qt::ISODate);
    QVarLengthArray<QDateTime, 256> t;
    // ISO text is read as a date-time; a plain number and an empty variant give a null one, still
    // in their places.
    VArrayToDateTimeArray(varray({when, QStringLiteral("2024-03-05T14:07:31"), 1.5, QVariant()}), t);
    QCOMPARE(t.size(), 4);
    QCOMPARE(t[0], when);
    QCOMPARE(t[1], when);
    QVERIFY(t[2].isNull());
    QVERIFY(t[3].isNull());

    // The change trace: head, kind and size at the first level, the values at the second.
    QVarLengthArray<int, 256> ints;
    ints << 1 << 2;
    // The three numbers are the level in force and the two thresholds: level 0 is below both, so
    // only the head is left.
    QCOMPARE(LogArrayChange(QStringLiteral("H"), ints, 0, 1, 2), QStringLiteral("H"));
    QCOMPARE(LogArrayChange(QStringLiteral("H"), ints, 1, 1, 2),
             QStringLiteral("H ( QVarLengthArray<int> ) 2"));
    QCOMPARE(LogArrayChange(QStringLiteral("H"), ints, 2, 1, 2),
             QStringLiteral("H ( QVarLengthArray<int> ) 2, 1, 2"));
    // A scalar has no size to show, so the place before the comma stays empty.
    QCOMPARE(LogScalarChange(QStringLiteral("H"), 2.5, 2, 1, 2), QStringLiteral("H ( scalar value ) , 2.5"));
}

QTEST_MAIN(TestCdPublishing)
#include "tst_cdpublishing.moc"
