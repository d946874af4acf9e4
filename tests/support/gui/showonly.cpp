/*
 * Feeds a window with awkward values and reports whether it wrote anything back.
 * checkShowsWithoutWriting starts the fake publisher, opens the window, publishes round after
 * round, switches the language and collects the findings. compareShowOnly then turns them into
 * test failures. Both sides settle after each step, so a late request is still counted.
 */
#include "showonly.h"

#include "forminspector.h"
#include "guiharness.h"

#include <QDebug>
#include <QTest>

#include <limits>

namespace tarl {
namespace test {

// The lists differ in length: 10 values for int, 9 for double, 2 for bool and 6 for text, which
// also serves other types. None may be empty, because the caller takes the round modulo the size.
QVariantList extremeValues(QVariant::Type type)
{
    const double inf = std::numeric_limits<double>::infinity();
    switch (type) {
    case QVariant::Int:
        return {0,
                -1,
                1,
                2,
                3,
                255,
                256,
                1000000,
                std::numeric_limits<int>::min(),
                std::numeric_limits<int>::max()};
    case QVariant::Double:
        return {0.0, -1.0, 0.5, 1e-320, 1e308, -1e308, std::numeric_limits<double>::quiet_NaN(), inf, -inf};
    case QVariant::Bool:
        return {true, false};
    default:
        return {QString(),
                QStringLiteral("-1"),
                QStringLiteral("1e400"),
                QStringLiteral("???"),
                QStringLiteral("a;b & c"),
                QString(10000, QLatin1Char('x'))};
    }
}

namespace {

// Values of other types than the publication's own, after its own rounds.
const QVariantList foreignValues{QStringLiteral("not a number"), 1e300, std::numeric_limits<int>::min(), true,
                                 QVariant()};

} // namespace

ShowOnlyResult checkShowsWithoutWriting(GuiHarness& gui, const QString& plugin, const QString& instance,
                                        const QList<FakeEntry>& table)
{
    ShowOnlyResult result;
    // The publisher starts before the window, so the names exist when the form binds. The recorded
    // requests are not cleared later, so a write made while binding counts as well.
    FakePublisher* fake = gui.startFakePublisher(instance, table);
    QWidget* window = gui.openWindow(plugin, instance);
    if (!window) {
        result.error = QStringLiteral("window %1 <%2> not loaded or not bound").arg(plugin, instance);
        return result;
    }
    QStringList published;
    for (const FakeEntry& e : table)
        published.append(fake->fullName(e.name));
    const QStringList bound = boundPublicationNames(window);
    for (const QString& n : bound)
        if (!published.contains(n))
            result.unpublished.append(n);
    fake->settle();

    // The longest list in the table sets the number of own rounds, and shorter lists repeat. With
    // int and bool entries there are 10 own and 5 foreign rounds, 15 in all: in round 7 the bool
    // entry takes 7 % 2 = 1, false, and in round 12 both take foreign value 2, the smallest int.
    int ownRounds = 0;
    for (const FakeEntry& e : table)
        ownRounds = qMax(ownRounds, extremeValues(e.type).size());
    const int rounds = ownRounds + foreignValues.size();
    for (int r = 0; r < rounds; ++r) {
        for (const FakeEntry& e : table) {
            const QVariantList own = extremeValues(e.type);
            const QVariant v = r < ownRounds ? own.at(r % own.size()) : foreignValues.at(r - ownRounds);
            QVariantList values;
            // All elements of a publication get the same value in a round.
            for (int i = 0; i < e.rows * e.columns; ++i)
                values.append(v);
            fake->publishValues(e.name, values);
        }
        fake->settle();
        ++result.rounds;
    }
    // The language changes come after the rounds, so the texts are rebuilt while the last foreign
    // value is in place.
    gui.changeLanguage(QStringLiteral("de"));
    fake->settle();
    gui.changeLanguage(QStringLiteral("en"));
    fake->settle();
    // A tool tip starting with "*** " is taken as the mark of a widget that still waits for its
    // publisher.
    for (const BoundWidget& b : inspectForm(window))
        if (b.widget->toolTip().startsWith(QLatin1String("*** ")))
            result.waiting.append(b.objectName);
    result.requests = fake->requests();
    return result;
}

// The unpublished names must be given sorted, as they are compared in the order
// boundPublicationNames yields. The waiting list is taken by value so that it can be sorted here.
// A failed check leaves only this function, and the calling test goes on.
void compareShowOnly(const ShowOnlyResult& result, const QStringList& unpublished, QStringList waiting)
{
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.unpublished, unpublished);
    QStringList left = result.waiting;
    left.sort();
    waiting.sort();
    QCOMPARE(left, waiting);
    // The writes are logged before the comparison, since that reports only their number.
    for (const FakeRequest& q : result.requests)
        qWarning() << "written:" << q.name << q.index << q.values << q.source;
    QCOMPARE(result.requests.size(), 0);
}

} // namespace test
} // namespace tarl
