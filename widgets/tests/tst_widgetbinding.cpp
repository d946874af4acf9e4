// The binding of widgets to publications: the widget subscription, the binding positions
// and names, the window cut of an update, the status display and the write-back functions.

#include "tarnnumericwidget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>
#include <QWidget>

#include <climits>

namespace {

// One delivery as the widget's slot saw it. The tests read status as 1 when a publication is
// joined, 0 for a plain update and -1 when the publication has gone.
struct Received {
    QString name;
    QVariantList values;
    int index;
    int status;
};

// The smallest data-bound widget: records what its binding hands it.
class ProbeWidget : public QWidget, public TarnWidgetBase {
    Q_OBJECT
public:
    // The base is told which palette role the status display colours. That is why the tests below
    // read QPalette::Window to tell an alarm from the normal look.
    explicit ProbeWidget(QWidget* parent = nullptr) : QWidget(parent), TarnWidgetBase(this, QPalette::Window)
    {
    }
    QList<Received> received;
    // These two lists are only counted, never followed: a subscription recorded here may already
    // be deleted when a test looks at the size.
    QList<TarnWidgetSubscription*> connecting;
    QList<TarnWidgetSubscription*> disconnecting;
    void connectingToSubscription(TarnWidgetSubscription* s) override { connecting.append(s); }
    void disconnectingFromSubscription(TarnWidgetSubscription* s) override { disconnecting.append(s); }
    using TarnWidgetBase::namePosition;
    using TarnWidgetBase::showPublisherStatus;

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant)
    {
        received.append({name, toList(array), index, publisherStatus});
        // As the widgets bound to several publications do: each update speaks for its own slot.
        noteSlotStatus(namePosition(name), publisherStatus);
        // Comes after the slot's status has been noted, because the display must not go by this
        // update alone. slotRebound() expects the widget to stay red when the updated slot is fine
        // but the publication of the other slot is away.
        showPublisherStatus(publisherStatus);
    }

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);
};

// A GUI plug-in that answers help requests, as the system's GUI plug-ins do.
class HelpPlugin : public tarl::test::RecordingPlugin {
    Q_OBJECT
public:
    // Called from the test's thread while the slot fills the list in the plug-in's thread, so the
    // list is copied out under the lock.
    QStringList links() const
    {
        QMutexLocker locker(&lock);
        return received;
    }
    QThread* linkThread = nullptr;

public slots:
    void setHelpHyperLinkSlot(const QString& link)
    {
        // Link and thread are stored under one lock. Once links() has returned the link,
        // linkThread is therefore set as well, and the test can read it directly.
        QMutexLocker locker(&lock);
        received.append(link);
        linkThread = QThread::currentThread();
    }

private:
    // Mutable so that the const links() can take it.
    mutable QMutex lock;
    QStringList received;
};

// Stands in for the auto-connect widget, which stores the view settings widgets send.
class ViewSettingsSink : public QWidget {
    Q_OBJECT
public:
    // Has no lock, unlike the list in HelpPlugin: the test reads it straight after the emit
    // without waiting, so the slot has to run directly in the emitting thread.
    QStringList saved;
public slots:
    void savePropertiesSlot(const QString& properties) { saved.append(properties); }
};

} // namespace

// Qt Test runs the private slots in the order declared here, each test once per row of its _data
// function. They share one fixture, so a publication made by one test is still there for the next
// unless it was withdrawn. That is why most tests publish under names of their own.
class TestWidgetBinding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void newWidgetDefaults();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void bindingPositions_data();
    void bindingPositions();
    void modeAndStateNames();
    void positionOfAnUpdate_data();
    void positionOfAnUpdate();
    void checkTarnUpdate_data();
    void checkTarnUpdate();

    void subscriptionBeforePublisher();
    void subscriptionKnowsItsPublisher();
    void subscriptionTextsAreEscaped();

    void bindingDeliversStatus();
    void bindingTwiceAndUnbinding();
    void oneSubscriptionAtTwoPositions();
    void invalidWithEmptyTextKeepsToolTip();
    void invalidTextIsShownAsText_data();
    void invalidTextIsShownAsText();
    void whatsThisHelpLinkSurvives();
    void ownTextsAreNoHelpLink_data();
    void ownTextsAreNoHelpLink();
    void repeatedAlarmRestoresNormalColours();
    void publisherPlugInUnloads();
    void publicationBackFromAnotherPublisher();
    void publicationBackInAnExtremeShape_data();
    void publicationBackInAnExtremeShape();
    void ownerGoneBeforeItsForm();
    void slotRebound_data();
    void slotRebound();
    void elementNotHeldNamesThePublicationAsItIs();

    void writeBackFunctions();
    void typedEntry_data();
    void typedEntry();
    void helpLinkAndViewSettingsSignals();

private:
    // Lives from initTestCase() to cleanupTestCase() and is deleted by hand, so that it is gone
    // before the application object is.
    WidgetFixture* fixture = nullptr;
};

void TestWidgetBinding::initTestCase()
{
    fixture = new WidgetFixture;
    fixture->publish(QStringLiteral("wpub.Speed"),
                     tarl::UserDataProperty(QStringLiteral("line speed"), 1, 1, QVariant::Double), {12.5});
    // The shape is 3 columns by 12 rows, and the last argument makes the publication global. Only
    // three values are stored for 36 cells: the row and column counts a subscription reports come
    // from this property, not from the data.
    fixture->publish(QStringLiteral("wpub.Matrix"),
                     tarl::UserDataProperty(QStringLiteral("matrix"), 3, 12, QVariant::Int, true), {1, 2, 3});
    // Eight elements that several tests share, so a test must not count on the values it finds
    // here, only on those it sends itself.
    fixture->publish(QStringLiteral("wpub.Any"),
                     tarl::UserDataProperty(QStringLiteral("any"), 1, 8, QVariant::Int),
                     {0, 0, 0, 0, 0, 0, 0, 0});
}

void TestWidgetBinding::cleanupTestCase()
{
    delete fixture;
}

void TestWidgetBinding::newWidgetDefaults()
{
    ProbeWidget w;
    QCOMPARE(w.getNamesSize(), 1);
    // A new widget already has one position, filled with a placeholder name rather than an empty
    // one.
    QCOMPARE(w.getName(0), QStringLiteral(".NotYetAssigned"));
    // A position past the end gives an empty name, and a slot out of range, -1 included, gives a
    // null subscription. Callers may ask without checking the size first.
    QCOMPARE(w.getName(1), QString());
    QCOMPARE(w.getIndex(), 0);
    // A count of 0 does not mean an empty window but one that reaches to the end of the
    // publication, as the rows of checkTarnUpdate() show.
    QCOMPARE(w.getCount(), 0);
    QVERIFY(w.getTarnSubscription(0) == nullptr);
    QVERIFY(w.getTarnSubscription(-1) == nullptr);
}

void TestWidgetBinding::namesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("positions");
    QTest::addColumn<QString>("joined");
    // Empty names keep their position: B is at position 2 here, not 1.
    QTest::newRow("empty middle") << "A;;B" << 3 << "A;;B";
    // The leading empty name counts as a position but is not written back by getNames(). Setting
    // the joined text "B" again would give one position instead of two, so positions must be
    // counted with getNamesSize().
    QTest::newRow("leading empty") << ";B" << 2 << "B";
    // An empty text still leaves one position, with an empty name.
    QTest::newRow("empty text") << "" << 1 << "";
    QTest::newRow("one name") << ".Speed" << 1 << ".Speed";
}

void TestWidgetBinding::namesRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, positions);
    QFETCH(QString, joined);
    ProbeWidget w;
    w.setNames(text);
    QCOMPARE(w.getNamesSize(), positions);
    QCOMPARE(w.getNames(), joined);
}

void TestWidgetBinding::bindingPositions_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("positions");
    // The order of positions is fixed: first the names, then the mode, then the state. With two
    // names the mode is at 2 and the state at 3.
    QTest::newRow("mode and state") << "M"
                                    << "S" << QStringList{"a", "b", "M", "S"};
    // An empty mode name takes no position, so the state moves up from 3 to 2. Code that needs the
    // position of the state cannot assume a fixed distance from the names.
    QTest::newRow("state only") << ""
                                << "S" << QStringList{"a", "b", "S"};
    QTest::newRow("mode only") << "M"
                               << "" << QStringList{"a", "b", "M"};
    QTest::newRow("neither") << ""
                             << "" << QStringList{"a", "b"};
}

void TestWidgetBinding::bindingPositions()
{
    QFETCH(QString, mode);
    QFETCH(QString, state);
    QFETCH(QStringList, positions);
    ProbeWidget w;
    w.setNames(QStringLiteral("a;b"));
    w.setModeName(mode);
    w.setStateName(state);
    QCOMPARE(w.getNamesSize(), positions.size());
    for (int i = 0; i < positions.size(); ++i)
        QCOMPARE(w.getName(i), positions.at(i));
    QCOMPARE(w.getName(positions.size()), QString());
    // Only name positions can be replaced.
    w.setName(QStringLiteral("x"), 2);
    // With two names, position 2 belongs to the mode or the state, or to nothing. In the row
    // "neither" value(2) is past the end of the list and gives an empty string, so the attempt
    // must not have grown the names either.
    QCOMPARE(w.getName(2), positions.value(2));
}

void TestWidgetBinding::modeAndStateNames()
{
    ProbeWidget w;
    QVERIFY(!w.isModeName(QStringLiteral("DE1.Mode")));
    // An unset mode name matches nothing, not even an empty name. Without this rule an update
    // without a name would be taken for the mode.
    QVERIFY(!w.isModeName(QString()));
    // A leading dot makes the name relative: it matches a publication by its ending, so ".Mode"
    // fits "DE1.Mode".
    w.setModeName(QStringLiteral(".Mode"));
    w.setStateName(QStringLiteral(".State"));
    QVERIFY(w.isModeName(QStringLiteral("DE1.Mode")));
    // The match is case-sensitive.
    QVERIFY(!w.isModeName(QStringLiteral("DE1.mode")));
    QVERIFY(w.isStateName(QStringLiteral("DE1.State")));
    QVERIFY(!w.isStateName(QStringLiteral("DE1.Mode")));
}

void TestWidgetBinding::positionOfAnUpdate_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<int>("position");
    // The relative name ".Speed" finds "DE1.Speed" by its ending.
    QTest::newRow("relative name") << ".Speed" << "" << "DE1.Speed" << 0;
    QTest::newRow("no name") << "DE1.Speed" << "" << "DE1.Load" << -1;
    // The empty name in the middle is skipped by the search but still counted, so DE1.B is found
    // at 2. Returning 1 would credit the update to the wrong slot.
    QTest::newRow("after an empty name") << "DE1.A;;DE1.B" << "" << "DE1.B" << 2;
    QTest::newRow("after a leading empty name") << ";DE1.B" << "" << "DE1.B" << 1;
    // "XDE1.Rec" ends in "DE1.Rec", but a name without a leading dot has to match as a whole.
    // Position 0 must therefore be passed over and 1 returned.
    QTest::newRow("whole name ending another") << "DE1.Rec;XDE1.Rec" << "" << "XDE1.Rec" << 1;
    // The search goes on past the names: with one name the mode is position 1.
    QTest::newRow("mode after the names") << "DE1.Zones" << ".Mode" << "DE1.Mode" << 1;
}

void TestWidgetBinding::positionOfAnUpdate()
{
    QFETCH(QString, names);
    QFETCH(QString, mode);
    QFETCH(QString, publication);
    QFETCH(int, position);
    ProbeWidget w;
    w.setNames(names);
    w.setModeName(mode);
    QCOMPARE(w.namePosition(publication), position);
}

void TestWidgetBinding::checkTarnUpdate_data()
{
    QTest::addColumn<int>("widgetIndex");
    QTest::addColumn<int>("widgetCount");
    QTest::addColumn<int>("updateIndex");
    QTest::addColumn<int>("updateSize");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<int>("expectedIndex");
    // The update holds elements 0 to 9 and the window is 5 to 7. Five elements are cut from the
    // front and two from the end, and the index moves from 0 to 5.
    QTest::newRow("window of three") << 5 << 3 << 0 << 10 << QVariantList{5, 6, 7} << 5;
    // With count 0 the window has no end, so everything from element 5 on is kept.
    QTest::newRow("to the end") << 5 << 0 << 0 << 10 << QVariantList{5, 6, 7, 8, 9} << 5;
    QTest::newRow("whole publication")
        << 0 << 0 << 0 << 10 << QVariantList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 0;
    // The update holds elements 10 to 13, all behind the window 5 to 7. Nothing is left, and the
    // index stays at 10 as it came.
    QTest::newRow("update beyond the window") << 5 << 3 << 10 << 4 << QVariantList{} << 10;
    // The update holds elements 3 to 6 and the window wants 5 to 7. Only 5 and 6 are in both; two
    // elements are cut from the front, so the index goes from 3 to 5.
    QTest::newRow("update overlapping the start") << 5 << 3 << 3 << 4 << QVariantList{5, 6} << 5;
}

void TestWidgetBinding::checkTarnUpdate()
{
    QFETCH(int, widgetIndex);
    QFETCH(int, widgetCount);
    QFETCH(int, updateIndex);
    QFETCH(int, updateSize);
    QFETCH(QVariantList, expected);
    QFETCH(int, expectedIndex);
    ProbeWidget w;
    w.setIndex(widgetIndex);
    w.setCount(widgetCount);
    tarl::TarnVArray v;
    // Each value equals its own position in the publication, so the expected list shows directly
    // which elements survived the cut.
    for (int k = 0; k < updateSize; ++k)
        v.append(updateIndex + k);
    // Passed by reference: it goes in as the position of the first element of the update and comes
    // out as the position of the first element kept.
    int index = updateIndex;
    // The call returns how many elements are left and cuts v in place, so it has to come before
    // the two comparisons that follow.
    QCOMPARE(w.checkTarnUpdate(v, index), expected.size());
    QCOMPARE(toList(v), expected);
    QCOMPARE(index, expectedIndex);
}

void TestWidgetBinding::subscriptionBeforePublisher()
{
    // Subscribe() is not called and nobody publishes the name, so the values below are what a
    // subscription reports before it has met a publisher. Both ids are 0 then.
    TarnWidgetSubscription s(fixture->formPlugin(), QStringLiteral("lblSpeed"),
                             QStringLiteral("wpub.Nothing"), 0, 0);
    QCOMPARE(s.pubPluginId(), 0);
    QCOMPARE(s.pubEntryId(), 0);
    // Rows and columns are reported as at least 1, so that a table always has a cell, while the
    // text below shows the plain 0 of the property.
    QCOMPARE(s.pubNbrRows(), 1);
    QCOMPARE(s.pubNbrCols(), 1);
    QCOMPARE(s.widgetName(), QStringLiteral("lblSpeed"));
    const QString text = s.pubWhatsThis(QStringLiteral("lblSpeed"));
    QVERIFY(text.contains(QStringLiteral("Type:\t</p>")));
    QVERIFY(text.contains(QStringLiteral("Columns:\t0</p>")));
    QVERIFY(text.contains(QStringLiteral("Rows:\t0</p>")));
    QVERIFY(text.contains(QStringLiteral("Visibility:\tlocal</p>")));
    QVERIFY(text.contains(QStringLiteral("<p>/</p>")));
}

void TestWidgetBinding::subscriptionKnowsItsPublisher()
{
    ProbeWidget w;
    w.setObjectName(QStringLiteral("tblMatrix"));
    TarnWidgetSubscription* s = fixture->bind(&w, &w, QStringLiteral("wpub.Matrix"));
    QCOMPARE(s->pubPluginId(), fixture->publisherId());
    // Entry ids of real publications are above 0, which leaves 0 free to mean that no publisher
    // has been met.
    QVERIFY(s->pubEntryId() > 0);
    QCOMPARE(s->pubNbrRows(), 12);
    QCOMPARE(s->pubNbrCols(), 3);
    QCOMPARE(s->pubType(), QVariant::Int);
    const QString text = s->pubWhatsThis(QStringLiteral("tblMatrix"));
    QVERIFY(text.contains(QStringLiteral("PluginId:\t%1</p>").arg(fixture->publisherId())));
    QVERIFY(text.contains(QStringLiteral("Type:\tint</p>")));
    QVERIFY(text.contains(QStringLiteral("Visibility:\tglobal</p>")));
    // The widget is named by process id, id of the plug-in that owns the form, and object name.
    // The owner of the form stands here, not the publisher, whose id has a line of its own.
    QVERIFY(text.contains(QStringLiteral("Widget:\ttarn[%1:%2].tblMatrix</p>")
                              .arg(QCoreApplication::applicationPid())
                              .arg(fixture->formPlugin()->GetLocalPluginId())));
    const QString tip = s->pubToolTip();
    QVERIFY(tip.contains(QStringLiteral("font-size:12pt; font-weight:600;\">wpub.Matrix</span>")));
    QVERIFY(tip.contains(QStringLiteral("<p>matrix</p>")));
    // A bound widget shows the publication's texts once its publisher is there.
    QCOMPARE(w.toolTip(), tip);
    QCOMPARE(w.whatsThis(), text);
}

void TestWidgetBinding::subscriptionTextsAreEscaped()
{
    // The description comes from the publisher and goes into rich text. Unescaped, Qt would read
    // it as an image element instead of showing it.
    fixture->publish(QStringLiteral("wpub.Markup"),
                     tarl::UserDataProperty(QStringLiteral("<img src=\"/dev/zero\">"), 1, 1, QVariant::Int),
                     {1});
    TarnWidgetSubscription s(fixture->formPlugin(), QStringLiteral("w"), QStringLiteral("wpub.Markup"), 0, 0);
    // The description is known only after subscribing. Without this call the texts would lack it
    // and the checks for a missing tag would pass for no reason.
    s.Subscribe(QStringLiteral("test"));
    QVERIFY(!s.pubToolTip().contains(QStringLiteral("<img")));
    // Proves that the description is present in escaped form, since the check before it would also
    // pass if it had been dropped.
    QVERIFY(s.pubToolTip().contains(QStringLiteral("&lt;img")));
    QVERIFY(!s.pubWhatsThis(QStringLiteral("w")).contains(QStringLiteral("<img")));
}

void TestWidgetBinding::bindingDeliversStatus()
{
    fixture->publish(QStringLiteral("wpub.Status"),
                     tarl::UserDataProperty(QStringLiteral("status"), 1, 1, QVariant::Int), {7});
    ProbeWidget w;
    const QColor normal = w.palette().color(QPalette::Window);
    // Turns the widget red first. Otherwise the colour check after the binding could not tell a
    // widget that was made valid from one that was never touched.
    w.showSubscriptionInvalid(QStringLiteral("waiting"));
    TarnWidgetSubscription* s = fixture->bind(&w, &w, QStringLiteral("wpub.Status"));
    QCOMPARE(w.getName(0), QStringLiteral("wpub.Status"));
    QCOMPARE(w.connecting.size(), 1);
    // Joining a publication that already holds data delivers once, with status 1 and the current
    // values, and has happened by the time bind() returns.
    QCOMPARE(w.received.size(), 1);
    QCOMPARE(w.received.at(0).status, 1);
    QCOMPARE(w.received.at(0).values, QVariantList{7});
    QCOMPARE(w.palette().color(QPalette::Window), normal);

    // A plain update carries status 0; only joining and losing the publication have a status of
    // their own.
    fixture->update(QStringLiteral("wpub.Status"), {8}, 0);
    QCOMPARE(w.received.size(), 2);
    QCOMPARE(w.received.at(1).status, 0);
    QCOMPARE(w.received.at(1).values, QVariantList{8});

    // Withdrawing is also a delivery. The widget hears of it through the same slot, with status
    // -1, and shows the alarm from there.
    fixture->withdraw(QStringLiteral("wpub.Status"));
    QCOMPARE(w.received.size(), 3);
    QCOMPARE(w.received.at(2).status, -1);
    QCOMPARE(w.toolTip(), QStringLiteral("*** publisher <wpub.Status> down ***"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::red));

    // The publication comes back: the widget is joined again and turns valid.
    fixture->publish(QStringLiteral("wpub.Status"),
                     tarl::UserDataProperty(QStringLiteral("status"), 1, 1, QVariant::Int), {9});
    QCOMPARE(w.received.size(), 4);
    QCOMPARE(w.received.at(3).status, 1);
    QCOMPARE(w.palette().color(QPalette::Window), normal);
    QCOMPARE(w.toolTip(), s->pubToolTip());
}

void TestWidgetBinding::bindingTwiceAndUnbinding()
{
    ProbeWidget w;
    TarnWidgetSubscription* s = fixture->bind(&w, &w, QStringLiteral("wpub.Any"));
    QCOMPARE(w.received.size(), 1);
    // Setting the same subscription at the same slot again must change nothing. A second
    // connection would deliver the next update twice, and the count below would be 3.
    w.setTarnSubscription(s, 0);
    QCOMPARE(w.connecting.size(), 1);
    fixture->update(QStringLiteral("wpub.Any"), {1}, 0);
    QCOMPARE(w.received.size(), 2); // still one connection

    // A null subscription unbinds the slot: its name is cleared, the widget is told once through
    // disconnectingFromSubscription(), and later updates no longer arrive.
    w.setTarnSubscription(nullptr, 0);
    QCOMPARE(w.getName(0), QString());
    QCOMPARE(w.disconnecting.size(), 1);
    QVERIFY(w.getTarnSubscription(0) == nullptr);
    fixture->update(QStringLiteral("wpub.Any"), {2}, 0);
    QCOMPARE(w.received.size(), 2);

    // Slots beyond the names grow the list; a deleted subscription leaves its slot empty.
    auto* extra = new TarnWidgetSubscription(fixture->formPlugin(), QStringLiteral("w"),
                                             QStringLiteral("wpub.Any"), 0, 0);
    // The widget has one name, so binding slot 3 creates the slots in between, which stay empty.
    w.setTarnSubscription(extra, 3);
    QVERIFY(w.getTarnSubscription(3) == extra);
    QVERIFY(w.getTarnSubscription(2) == nullptr);
    // The slot must notice the deletion by itself, as nothing unbinds it first. A plain pointer
    // kept in the slot would be left dangling here.
    delete extra;
    QVERIFY(w.getTarnSubscription(3) == nullptr);
}

void TestWidgetBinding::oneSubscriptionAtTwoPositions()
{
    // A form may name one publication at two positions (a histogram whose bars and mode
    // flags are one publication, or the same name written twice): each update arrives once,
    // and dropping one position leaves the other bound.
    ProbeWidget w;
    w.setNames(QStringLiteral("wpub.Any;wpub.Any"));
    TarnWidgetSubscription* s = fixture->bind(&w, &w, QStringLiteral("wpub.Any"));
    // The same subscription now stands at positions 0 and 1. The connection has to belong to the
    // subscription and not to the slot, or the update below would arrive twice.
    w.setTarnSubscription(s, 1);
    // Drops what the binding itself delivered, so that the counts below are those of the updates
    // alone.
    w.received.clear();
    fixture->update(QStringLiteral("wpub.Any"), {5}, 0);
    QCOMPARE(w.received.size(), 1);

    // Slot 0 still uses the subscription, so this must not disconnect it. Only when the last slot
    // lets go, further down, do the updates end.
    w.setTarnSubscription(nullptr, 1);
    QVERIFY(w.getTarnSubscription(0) == s);
    fixture->update(QStringLiteral("wpub.Any"), {6}, 0);
    QCOMPARE(w.received.size(), 2);
    QCOMPARE(w.received.last().values, QVariantList{6});

    w.setTarnSubscription(nullptr, 0);
    fixture->update(QStringLiteral("wpub.Any"), {7}, 0);
    QCOMPARE(w.received.size(), 2);
}

void TestWidgetBinding::invalidWithEmptyTextKeepsToolTip()
{
    ProbeWidget w;
    w.setToolTip(QStringLiteral("before"));
    // An empty text raises the alarm colour but leaves the tool tip, so a caller can mark a widget
    // without wiping what it says.
    w.showSubscriptionInvalid(QString());
    QCOMPARE(w.toolTip(), QStringLiteral("before"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::red));
    // A slot without a subscription shows nothing.
    ProbeWidget other;
    const QColor normal = other.palette().color(QPalette::Window);
    // The argument is a slot here, not a text. As no subscription is bound there, there is no
    // publication to report and the colour stays normal.
    other.showSubscriptionInvalid(0);
    QCOMPARE(other.palette().color(QPalette::Window), normal);
}

void TestWidgetBinding::invalidTextIsShownAsText_data()
{
    QTest::addColumn<QString>("text");
    // Qt does not take <DE1.Speed> for a tag because of the dot in it, so this text counts as
    // plain. The <img ...> and <b> in the other rows name HTML elements and would disappear from
    // the display if set as they are.
    QTest::newRow("plain names") << "*** publisher <DE1.Speed> down ***";
    QTest::newRow("publication name read as a tag") << "*** publisher <img src=x.png> down ***";
    QTest::newRow("object name read as a tag")
        << "*** object <b> requesting connection to publisher <DE1.Speed> ***";
}

void TestWidgetBinding::invalidTextIsShownAsText()
{
    QFETCH(QString, text);
    // What a tool tip or what's-this window shows of a text.
    auto shown = [](const QString& t) {
        // Follows the rule Qt applies to tool tips: a text that may be rich is rendered as HTML,
        // any other is shown letter by letter.
        if (!Qt::mightBeRichText(t))
            return t;
        QTextDocument document;
        document.setHtml(t);
        return document.toPlainText();
    };
    ProbeWidget w;
    w.showSubscriptionInvalid(text);
    QCOMPARE(shown(w.toolTip()), text);
    QCOMPARE(shown(w.whatsThis()), text);
    // A text that Qt takes as plain must be set unchanged. Escaping it as well would pass the two
    // checks above, since it would be rendered back, but toolTip() would return something other
    // than the message.
    if (!Qt::mightBeRichText(text))
        QCOMPARE(w.toolTip(), text);
}

void TestWidgetBinding::whatsThisHelpLinkSurvives()
{
    ProbeWidget w;
    w.setWhatsThis(QStringLiteral("page.htm#x"));
    // The message replaces the what's-this text in which the form had stored its help page, so the
    // page has to be moved to hyperLink() before it is overwritten.
    w.showSubscriptionInvalid(QStringLiteral("down"));
    QCOMPARE(w.hyperLink(), QStringLiteral("page.htm#x"));
    QCOMPARE(w.whatsThis(), QStringLiteral("down"));
    // The first page found is kept. A what's-this set later does not replace it, even if it looks
    // like a page as well.
    w.setWhatsThis(QStringLiteral("other.htm"));
    w.showSubscriptionInvalid(QStringLiteral("down"));
    QCOMPARE(w.hyperLink(), QStringLiteral("page.htm#x"));

    QSignalSpy help(&w, &ProbeWidget::setHelpHyperLinkSignal);
    QVERIFY(help.isValid());
}

// The texts a widget shows itself carry names and descriptions from other plug-ins and peers;
// one that holds ".htm" is still no help page of the form, and F1 must not send it as one.
void TestWidgetBinding::ownTextsAreNoHelpLink_data()
{
    QTest::addColumn<QString>("formWhatsThis");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("helpLink");
    // The name turns up in the messages the widget shows, so its what's-this contains ".htm"
    // although the form gave no page.
    QTest::newRow("publication name holding .htm") << "" << "wpub.Manual.htm" << "manual" << "";
    // Here ".htm" gets in through the description, which is shown once the widget is bound.
    QTest::newRow("description naming a page") << "" << "wpub.Described" << "see manual.htm" << "";
    // Publication and description both hold ".htm", yet the page the form had set must win.
    QTest::newRow("form page kept") << "page.htm#x" << "wpub.Paged.htm" << "see other.htm" << "page.htm#x";
}

void TestWidgetBinding::ownTextsAreNoHelpLink()
{
    QFETCH(QString, formWhatsThis);
    QFETCH(QString, publication);
    QFETCH(QString, description);
    QFETCH(QString, helpLink);
    fixture->publish(publication, tarl::UserDataProperty(description, 1, 1, QVariant::Int), {1});
    ProbeWidget w;
    w.setObjectName(QStringLiteral("lblHelp"));
    w.setWhatsThis(formWhatsThis);
    // As the auto-connect widget does: the request message, then the binding.
    w.showSubscriptionInvalid(
        QStringLiteral("*** object <lblHelp> requesting connection to publisher <%1> ***").arg(publication));
    // The repetition matters: on the second call the what's-this is already the widget's own
    // message, with the publication name in it. It must be recognised as its own and not be saved
    // as the form's help page.
    w.showSubscriptionInvalid(
        QStringLiteral("*** object <lblHelp> requesting connection to publisher <%1> ***").arg(publication));
    fixture->bind(&w, &w, publication);
    QCOMPARE(w.received.size(), 1);
    QCOMPARE(w.received.at(0).status, 1);
    // Replaces the publication's what's-this, description included, with the publisher-down text.
    // That is the moment when "see manual.htm" could be taken for a link.
    fixture->withdraw(publication);
    QCOMPARE(w.received.size(), 2);
    QCOMPARE(w.received.at(1).status, -1);
    // The widget's own texts were shown in between: the what's-this is the publisher-down one.
    QVERIFY(w.whatsThis().contains(QStringLiteral("down")));
    QCOMPARE(w.hyperLink(), helpLink);
}

void TestWidgetBinding::repeatedAlarmRestoresNormalColours()
{
    ProbeWidget w;
    const QColor normal = w.palette().color(QPalette::Window);
    w.showSubscriptionInvalid(QStringLiteral("*** object <w> lost connection to publisher <x> ***"));
    // The second alarm finds the widget already red. If it saved the current colour as the normal
    // one, red would be restored later and the widget would never look valid again.
    w.showSubscriptionInvalid(QStringLiteral("*** publisher <x> down ***"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::red));
    // While the alarm is on, statusColor() still returns the colour from before it.
    QCOMPARE(w.statusColor(), normal);
    w.showSubscriptionValid(0);
    QCOMPARE(w.palette().color(QPalette::Window), normal);
}

void TestWidgetBinding::publisherPlugInUnloads()
{
    auto* other = new tarl::test::RecordingPlugin;
    tarl::Publication* pub = nullptr;
    // The publication belongs to the plug-in, so it is created when the plug-in loads and deleted
    // when it unloads. The hooks hold pub by reference, so the plug-in must be unloaded before
    // this function returns.
    other->onLoad = [&](tarl::test::RecordingPlugin* self) {
        pub = new tarl::Publication(self, QStringLiteral("wpub2.Level"),
                                    tarl::UserDataProperty(QStringLiteral("level"), 1, 1, QVariant::Int));
        tarl::TarnVArray v;
        v.append(3);
        pub->Update(v, 0, QStringLiteral("publisher"));
    };
    other->onUnload = [&](tarl::test::RecordingPlugin*) { delete pub; };
    const tarl::PLUGINID id = fixture->harness().registerPlugin(other, QStringLiteral("wpub2"));
    ProbeWidget w;
    const QColor normal = w.palette().color(QPalette::Window);
    fixture->bind(&w, &w, QStringLiteral("wpub2.Level"));
    QCOMPARE(w.received.size(), 1);
    QCOMPARE(w.received.at(0).values, QVariantList{3});

    fixture->harness().unload(id);
    // Here the loss is not there as soon as unload() returns, so the test keeps the event loop
    // running until the delivery comes.
    QTRY_COMPARE_WITH_TIMEOUT(w.received.size(), 2, 30000);
    QCOMPARE(w.received.at(1).status, -1);
    QCOMPARE(w.toolTip(), QStringLiteral("*** publisher <wpub2.Level> down ***"));
    QCOMPARE(w.whatsThis(), w.toolTip());
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(w.statusColor(), normal);
}

// The plug-in that published a name unloads and another one publishes it again, in another
// shape and type: the subscription tells of the publisher it met last, and so do the texts of
// the widget bound through it.
void TestWidgetBinding::publicationBackFromAnotherPublisher()
{
    const QString name = QStringLiteral("wpub3.Profile");
    // Name, property and values are copied into the hooks because those run after this lambda has
    // returned. Only pub is held by reference, to a variable of the test, so that the unload hook
    // deletes what the load hook created.
    auto makePublisher = [&](tarl::Publication*& pub, const tarl::UserDataProperty& property,
                             const QVariantList& initial) {
        auto* plugin = new tarl::test::RecordingPlugin;
        plugin->onLoad = [&pub, name, property, initial](tarl::test::RecordingPlugin* self) {
            pub = new tarl::Publication(self, name, property);
            tarl::TarnVArray v = values(initial);
            pub->Update(v, 0, QStringLiteral("publisher"));
        };
        plugin->onUnload = [&pub](tarl::test::RecordingPlugin*) {
            delete pub;
            pub = nullptr;
        };
        return plugin;
    };
    tarl::Publication* first = nullptr;
    const tarl::PLUGINID firstId = fixture->harness().registerPlugin(
        makePublisher(first, tarl::UserDataProperty(QStringLiteral("profile"), 3, 2, QVariant::Int),
                      {1, 2, 3, 4, 5, 6}),
        QStringLiteral("wpub3"));
    ProbeWidget w;
    w.setObjectName(QStringLiteral("tblProfile"));
    TarnWidgetSubscription* s = fixture->bind(&w, &w, name);
    QCOMPARE(s->pubPluginId(), firstId);
    // Remembered so that it can be compared after the unload, when the publication it belongs to
    // no longer exists.
    const tarl::TARNID firstEntry = s->pubEntryId();
    QCOMPARE(s->pubNbrCols(), 3);
    QCOMPARE(s->pubNbrRows(), 2);

    fixture->harness().unload(firstId);
    QTRY_COMPARE_WITH_TIMEOUT(w.received.size(), 2, 30000);
    QCOMPARE(w.received.at(1).status, -1);
    // Gone: the last publisher's description is kept.
    QCOMPARE(s->pubPluginId(), firstId);
    QCOMPARE(s->pubEntryId(), firstEntry);
    QCOMPARE(s->pubNbrCols(), 3);

    tarl::Publication* second = nullptr;
    const tarl::PLUGINID secondId = fixture->harness().registerPlugin(
        makePublisher(second, tarl::UserDataProperty(QStringLiteral("profile of 5"), 0, 0, QVariant::Double),
                      {0.5}),
        QStringLiteral("wpub3b"));
    // The two ids must differ, or the check that the subscription has switched to the second
    // publisher would prove nothing.
    QVERIFY(secondId != firstId);
    QTRY_COMPARE_WITH_TIMEOUT(w.received.size(), 3, 30000);
    QCOMPARE(w.received.at(2).status, 1);
    QCOMPARE(s->pubPluginId(), secondId);
    QCOMPARE(s->pubType(), QVariant::Double);
    // The second publisher gives 0 columns and 0 rows. The counts are raised to 1, while
    // pubProperty() and the what's-this text keep the 0 as it was sent.
    QCOMPARE(s->pubNbrCols(), 1);
    QCOMPARE(s->pubNbrRows(), 1);
    QCOMPARE(s->pubProperty().columns, 0);
    const QString text = s->pubWhatsThis(w.objectName());
    QVERIFY(text.contains(QStringLiteral("PluginId:\t%1</p>").arg(secondId)));
    QVERIFY(text.contains(QStringLiteral("EntryId:\t%1</p>").arg(s->pubEntryId())));
    QVERIFY(text.contains(QStringLiteral("Type:\tdouble</p>")));
    QVERIFY(text.contains(QStringLiteral("Columns:\t0</p>")));
    QVERIFY(text.contains(QStringLiteral("<p>profile of 5</p>")));
    QCOMPARE(w.whatsThis(), text);
    QCOMPARE(w.toolTip(), s->pubToolTip());
    QVERIFY(w.toolTip().contains(QStringLiteral("<p>profile of 5</p>")));
    // Must happen before the function ends, as the unload hook still writes to the local variable
    // second.
    fixture->harness().unload(secondId);
    QTRY_COMPARE_WITH_TIMEOUT(w.received.size(), 4, 30000);
}

void TestWidgetBinding::publicationBackInAnExtremeShape_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeName");
    // Both numbers are below 1, so rows and columns are reported as 1, while property and text
    // keep -1 and -5.
    QTest::newRow("negative shape") << -1 << -5 << int(QVariant::Int) << "int";
    // There is no upper limit: INT_MAX columns are passed on as they are, so a caller must not
    // allocate by this number unchecked.
    QTest::newRow("widest shape") << INT_MAX << 1 << int(QVariant::Double) << "double";
    // The code 65000 has no type name, so the text shows an empty type. INT_MIN rows are reported
    // as 1.
    QTest::newRow("type code no name") << 2 << INT_MIN << 65000 << "";
}

// A form stays open while its publisher goes, and the name comes back from another plug-in
// with a shape at the type's edges or a type code without a name: the subscription takes the
// new description whole, tables still get at least one row and column, and the texts show the
// values as they came.
void TestWidgetBinding::publicationBackInAnExtremeShape()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, type);
    QFETCH(QString, typeName);
    // Counts across the data rows and goes into the publication and plug-in names (wext1, wext2,
    // wext3), so that no row meets what an earlier one left behind.
    static int round = 0;
    ++round;
    const QString name = QStringLiteral("wext%1.Shape").arg(round);
    tarl::Publication* pub = nullptr;
    // Both plug-ins use the one variable pub in turn. The first has to be gone, and pub null
    // again, before the second loads; otherwise its unload hook would delete the wrong
    // publication.
    auto makePublisher = [&](const tarl::UserDataProperty& property, const QVariantList& initial) {
        auto* plugin = new tarl::test::RecordingPlugin;
        plugin->onLoad = [&pub, name, property, initial](tarl::test::RecordingPlugin* self) {
            pub = new tarl::Publication(self, name, property);
            tarl::TarnVArray v = values(initial);
            pub->Update(v, 0, QStringLiteral("publisher"));
        };
        plugin->onUnload = [&pub](tarl::test::RecordingPlugin*) {
            delete pub;
            pub = nullptr;
        };
        return plugin;
    };
    const tarl::PLUGINID firstId = fixture->harness().registerPlugin(
        makePublisher(tarl::UserDataProperty(QStringLiteral("plain"), 2, 3, QVariant::Int), {1, 2, 3, 4, 5, 6}),
        QStringLiteral("wext%1a").arg(round));
    ProbeWidget w;
    w.setObjectName(QStringLiteral("tblShape"));
    TarnWidgetSubscription* s = fixture->bind(&w, &w, name);
    QCOMPARE(s->pubPluginId(), firstId);
    QCOMPARE(s->pubNbrRows(), 3);
    fixture->harness().unload(firstId);
    QTRY_COMPARE_WITH_TIMEOUT(w.received.size(), 2, 30000);
    QCOMPARE(w.received.at(1).status, -1);

    const tarl::PLUGINID secondId = fixture->harness().registerPlugin(
        makePublisher(tarl::UserDataProperty(QStringLiteral("edge <b>"), columns, rows, QVariant::Type(type)), {7}),
        QStringLiteral("wext%1b").arg(round));
    // Waits for the new publisher's id as well as for the delivery, and accepts more than three
    // deliveries, so the checks below do not run against the old description.
    QTRY_VERIFY_WITH_TIMEOUT(w.received.size() >= 3 && s->pubPluginId() == secondId, 30000);
    QCOMPARE(int(s->pubType()), type);
    QCOMPARE(s->pubProperty().columns, columns);
    QCOMPARE(s->pubProperty().rows, rows);
    // The reported count is the property's, raised to 1 where it is smaller: -1 gives 1, 2 stays 2
    // and INT_MAX stays INT_MAX.
    QCOMPARE(s->pubNbrCols(), columns < 2 ? 1 : columns);
    QCOMPARE(s->pubNbrRows(), rows < 2 ? 1 : rows);
    const QString text = s->pubWhatsThis(w.objectName());
    QVERIFY(text.contains(QStringLiteral("PluginId:\t%1</p>").arg(secondId)));
    QVERIFY(text.contains(QStringLiteral("Type:\t%1</p>").arg(typeName)));
    QVERIFY(text.contains(QStringLiteral("Columns:\t%1</p>").arg(columns)));
    QVERIFY(text.contains(QStringLiteral("Rows:\t%1</p>").arg(rows)));
    QVERIFY(text.contains(QStringLiteral("<p>edge &lt;b&gt;</p>")));
    QVERIFY(text.contains(QStringLiteral("Widget:\ttarn[%1:").arg(QCoreApplication::applicationPid())));
    QTextDocument shown;
    // The what's-this was checked in its escaped form; this renders the tool tip to show that the
    // reader sees the description with its <b> as text.
    shown.setHtml(s->pubToolTip());
    QVERIFY(shown.toPlainText().contains(QStringLiteral("edge <b>")));
    fixture->harness().unload(secondId);
    // Looks at the last status instead of a count, since the number of deliveries up to here was
    // left open above.
    QTRY_VERIFY_WITH_TIMEOUT(w.received.last().status == -1, 30000);
    // Gone again: the last description is kept.
    QCOMPARE(s->pubPluginId(), secondId);
    QCOMPARE(s->pubProperty().rows, rows);
}

// The plug-in that owns a form's subscription unloads while the form is still open (a widget
// kept under the process-wide parent): the publication goes on sending and a write is still
// asked for; the texts keep their publisher, and the form goes later without harm.
void TestWidgetBinding::ownerGoneBeforeItsForm()
{
    const QString name = QStringLiteral("wpub.OwnerGone");
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("kept"), 1, 2, QVariant::Int), {1, 2});
    auto* owner = new tarl::test::RecordingPlugin;
    const tarl::PLUGINID ownerId = fixture->harness().registerPlugin(owner, QStringLiteral("wform"));
    auto* w = new ProbeWidget;
    w->setObjectName(QStringLiteral("lblKept"));
    // The widget is the parent and thus owns the subscription, while the plug-in is only the owner
    // it is registered for. The QPointer shows when the subscription is really gone.
    QPointer<TarnWidgetSubscription> s = new TarnWidgetSubscription(owner, w->objectName(), name, 0, 0, w);
    // The slot is bound before Subscribe(), so the first delivery already finds the widget
    // connected.
    w->setTarnSubscription(s, 0);
    s->Subscribe(QStringLiteral("form<test>::lblKept"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->received.isEmpty(), 30000);
    QVERIFY(s->pubWhatsThis(w->objectName())
                .contains(QStringLiteral("Widget:\ttarn[%1:%2].lblKept</p>")
                              .arg(QCoreApplication::applicationPid())
                              .arg(ownerId)));

    fixture->harness().unload(ownerId);
    // Unloading the plug-in must not take the subscription along, as the open form still uses it.
    QVERIFY(s);
    // The unloaded plug-in object still exists (its loader releases it later): the line
    // still names it.
    QVERIFY(s->pubWhatsThis(w->objectName())
                .contains(QStringLiteral("Widget:\ttarn[%1:%2].lblKept</p>")
                              .arg(QCoreApplication::applicationPid())
                              .arg(ownerId)));
    QCOMPARE(s->pubPluginId(), fixture->publisherId());
    QCOMPARE(s->pubNbrRows(), 2);
    fixture->update(name, {3, 4});
    fixture->clearWrites();
    // Asks for the value 9 at element 1. The publication holds {3, 4} from the update before, so
    // {3, 9} must be stored afterwards.
    requestIntUpdate(s, 9, 1);
    const QList<RequestedWrite> writes = fixture->settledWrites();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.at(0).values, QVariantList{9});
    QCOMPARE(writes.at(0).index, 1);
    QCOMPARE(fixture->stored(name), (QVariantList{3, 9}));
    // Only the changed element is sent on, so the widget gets {9} and not the whole array.
    QTRY_COMPARE_WITH_TIMEOUT(w->received.last().values, (QVariantList{9}), 30000);
    // Deletes the subscription as its child, although the plug-in it was made for has long been
    // unloaded. The update that follows shows that the publication carries on without this
    // receiver.
    delete w;
    QVERIFY(s.isNull());
    fixture->update(name, {5, 6});
    fixture->settle();
    QCOMPARE(fixture->stored(name), (QVariantList{5, 6}));
}

void TestWidgetBinding::slotRebound_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("awayBefore");
    // slot is the position that is bound anew. awayBefore tells which publication is withdrawn
    // first: the one in that slot (true) or the one in the other slot (false). Each row has its
    // own stem, because the publications outlive the row.
    QTest::newRow("second slot, its publication away") << "wpub.ReboundA" << 1 << true;
    QTest::newRow("first slot, its publication away") << "wpub.ReboundB" << 0 << true;
    QTest::newRow("second slot, the other one away") << "wpub.ReboundC" << 1 << false;
}

// A slot bound again, to a publication under another name: what the publication bound before
// told (gone away) no longer speaks for the slot, and the other slot's state still does.
void TestWidgetBinding::slotRebound()
{
    QFETCH(QString, stem);
    QFETCH(int, slot);
    QFETCH(bool, awayBefore);
    const tarl::UserDataProperty property(QStringLiteral("one"), 1, 1, QVariant::Int);
    const QString first = stem;
    const QString old = first + QStringLiteral("Old");
    const QString other = first + QStringLiteral("Other");
    const QString next = first + QStringLiteral("Next");
    fixture->publish(old, property, {1});
    fixture->publish(other, property, {2});
    fixture->publish(next, property, {3});
    ProbeWidget w;
    const QColor normal = w.palette().color(QPalette::Window);
    // Puts the old publication at the slot under test. For "wpub.ReboundA" and slot 1 the names
    // are "wpub.ReboundAOther;wpub.ReboundAOld".
    w.setNames(slot == 0 ? old + QLatin1Char(';') + other : other + QLatin1Char(';') + old);
    fixture->bind(&w, &w, w.getName(0), 0);
    fixture->bind(&w, &w, w.getName(1), 1);
    QCOMPARE(w.palette().color(QPalette::Window), normal);

    fixture->withdraw(awayBefore ? old : other);
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::red));

    // The new publication is there and delivers status 1. Whether the widget turns normal now
    // depends on the other slot alone.
    fixture->bind(&w, &w, next, slot);
    QCOMPARE(w.getName(slot), next);
    QCOMPARE(w.received.last().name, next);
    QCOMPARE(w.received.last().status, 1);
    if (awayBefore) {
        // The -1 of the old publication must be forgotten with the binding; if it were kept for
        // the slot, the widget would stay red for good.
        QCOMPARE(w.palette().color(QPalette::Window), normal);
    }
    else {
        // The other slot's publication is still away. A valid update in one slot must not cover
        // that up, so the colour stays red and the tool tip names the missing one.
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(w.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(other));
    }
    // What the publication bound before sends reaches the widget no more.
    const int received = w.received.size();
    // Brings back whichever publication was withdrawn. The old one has no connection to the widget
    // any more, so the count stays. The other one adds a delivery and ends the last alarm.
    fixture->publish(awayBefore ? old : other, property, {4});
    if (awayBefore) {
        QCOMPARE(w.received.size(), received);
    }
    else {
        QCOMPARE(w.received.size(), received + 1);
        QCOMPARE(w.palette().color(QPalette::Window), normal);
    }
}

// The status text of a publication that lacks the widget's element names it as it is, also
// when the name holds what reads as a place marker of the text.
void TestWidgetBinding::elementNotHeldNamesThePublicationAsItIs()
{
    // If the text were built with one arg() call after the other, the second would replace the %1
    // inside the inserted name, and the widget would report "wpub.Gain1", a publication that does
    // not exist.
    const QString name = QStringLiteral("wpub.Gain%1");
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("one element"), 1, 1, QVariant::Int), {5});
    TarnNumericWidget w;
    // The publication has one element, at index 0, so index 1 is just past its end.
    w.setIndex(1);
    fixture->bind(&w, &w, name);
    QTRY_VERIFY_WITH_TIMEOUT(w.toolTip().contains(QStringLiteral("holds no element")), 30000);
    QCOMPARE(w.toolTip(), QStringLiteral("*** publisher <wpub.Gain%1> holds no element 1 ***"));
    QCOMPARE(w.whatsThis(), w.toolTip());
}

void TestWidgetBinding::writeBackFunctions()
{
    // The property names no type, as the four elements are to take a bool, an int, a double and a
    // string.
    fixture->publish(QStringLiteral("wpub.Write"), tarl::UserDataProperty(QStringLiteral("write"), 1, 4),
                     {0, 0, 0, 0});
    ProbeWidget w;
    TarnWidgetSubscription* s = fixture->bind(&w, &w, QStringLiteral("wpub.Write"));
    fixture->clearWrites();
    requestBoolUpdate(s, true, 0);
    requestIntUpdate(s, 42, 1);
    requestDoubleUpdate(s, 2.5, 2);
    requestStringUpdate(s, QStringLiteral("text"), 3);
    // The requests are carried out in the publisher's thread, so the recorded list is read only
    // after they have been worked off.
    fixture->settle();
    const QList<RequestedWrite> writes = fixture->writes();
    QCOMPARE(writes.size(), 4);
    const QList<QVariant> expected{true, 42, 2.5, QStringLiteral("text")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(writes.at(i).index, i);
        QCOMPARE(writes.at(i).values.size(), 1);
        // The types are compared first because QVariant may convert when comparing values: a 42
        // that arrived as a string could still count as equal.
        QCOMPARE(writes.at(i).values.at(0).type(), expected.at(i).type());
        QCOMPARE(writes.at(i).values.at(0), expected.at(i));
        QCOMPARE(writes.at(i).thread, static_cast<QThread*>(fixture->publisher()));
        QCOMPARE(writes.at(i).source.toString(), QStringLiteral("form<test>::"));
    }
    QCOMPARE(fixture->stored(QStringLiteral("wpub.Write")),
             (QVariantList{true, 42, 2.5, QStringLiteral("text")}));
}

void TestWidgetBinding::typedEntry_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Invalid: the text is no value of the type.
    QTest::addColumn<QVariant>("value");
    // Blanks around the number are accepted.
    QTest::newRow("int") << int(QMetaType::Int) << " 12 " << QVariant(12);
    // The largest int is 2147483647. The text is refused rather than wrapped or cut to the limit.
    QTest::newRow("beyond int") << int(QMetaType::Int) << "3000000000" << QVariant();
    // A fraction is refused, not rounded to 1 or 2.
    QTest::newRow("fraction into an int") << int(QMetaType::Int) << "1.5" << QVariant();
    QTest::newRow("negative into an unsigned int") << int(QMetaType::UInt) << "-1" << QVariant();
    QTest::newRow("short") << int(QMetaType::Short) << "-32768" << QVariant::fromValue<short>(-32768);
    // The text is a valid int but beyond 32767. Converting by way of int and then narrowing would
    // yield 4464 without notice.
    QTest::newRow("beyond a short") << int(QMetaType::Short) << "70000" << QVariant();
    QTest::newRow("unsigned short") << int(QMetaType::UShort) << "65535" << QVariant::fromValue<ushort>(65535);
    // One above the largest value; narrowed, it would become 0.
    QTest::newRow("beyond an unsigned short") << int(QMetaType::UShort) << "65536" << QVariant();
    QTest::newRow("byte") << int(QMetaType::UChar) << "255" << QVariant::fromValue<uchar>(255);
    // Narrowed to a byte, 300 would become 44.
    QTest::newRow("beyond a byte") << int(QMetaType::UChar) << "300" << QVariant();
    QTest::newRow("beyond a signed byte") << int(QMetaType::SChar) << "200" << QVariant();
    QTest::newRow("fraction into a short") << int(QMetaType::Short) << "3.5" << QVariant();
    // The value is beyond the range of int, so it shows that a long is not parsed by way of int.
    QTest::newRow("long") << int(QMetaType::Long) << "99999999999" << QVariant::fromValue<long>(99999999999L);
    QTest::newRow("float") << int(QMetaType::Float) << "2.5" << QVariant::fromValue<float>(2.5f);
    // Fits a double but not a float, whose largest value is about 3.4e38; narrowed, it would
    // become infinity.
    QTest::newRow("beyond a float") << int(QMetaType::Float) << "1e39" << QVariant();
    QTest::newRow("NaN into a float") << int(QMetaType::Float) << "nan" << QVariant();
    // Only recognised words count for a bool; a number other than zero is not simply taken as
    // true.
    QTest::newRow("word into a bool") << int(QMetaType::Bool) << "2" << QVariant();
}

void TestWidgetBinding::typedEntry()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    // A marker value: on failure the function must leave its output alone, so that a caller keeps
    // the value it had.
    QVariant entered(QStringLiteral("untouched"));
    // The leading :: is needed because the test method has the same name and would hide the free
    // function.
    QCOMPARE(::typedEntry(text, QVariant::Type(type), entered), value.isValid());
    if (!value.isValid()) {
        QCOMPARE(entered, QVariant(QStringLiteral("untouched")));
        return;
    }
    // The comparison of the values alone may convert between number types, so a short returned as
    // an int would go unnoticed without this check.
    QCOMPARE(entered.userType(), type);
    QCOMPARE(entered, value);
}

void TestWidgetBinding::helpLinkAndViewSettingsSignals()
{
    auto* plugin = new HelpPlugin;
    fixture->harness().registerPlugin(plugin, QStringLiteral("gui"));
    ViewSettingsSink sink;
    ProbeWidget w;
    w.setHyperLink(QStringLiteral("page.htm"));
    // Connects the widget's help signal to the plug-in and its settings signal to the sink.
    w.connectWidgetToPluginInterface(plugin, &sink);
    // A plug-in loaded again joins its form again; F1 still asks once.
    w.connectWidgetToPluginInterface(plugin, &sink);
    emit w.setHelpHyperLinkSignal(w.hyperLink());
    // The slot runs in the plug-in's thread, so the link does not arrive before the emit returns.
    QTRY_COMPARE_WITH_TIMEOUT(plugin->links(), QStringList{QStringLiteral("page.htm")}, 30000);
    // Runs an empty job in the plug-in's thread. A second delivery from a doubled connection would
    // have been queued before it, so the next comparison would find two links.
    tarl::test::runIn(plugin, [] {});
    QCOMPARE(plugin->links(), QStringList{QStringLiteral("page.htm")});
    QCOMPARE(plugin->linkThread, static_cast<QThread*>(plugin));
    emit w.savePropertiesSignal(QStringLiteral("minX:0,maxX:1"));
    // The sink was also joined twice and must have stored the text only once.
    QCOMPARE(sink.saved, QStringList{QStringLiteral("minX:0,maxX:1")});

    // A plug-in without the help slot: the widget works on without the link.
    ProbeWidget other;
    // The form plug-in has no slot for help links. The missing connection must not keep the
    // settings signal from being joined to the sink.
    other.connectWidgetToPluginInterface(fixture->formPlugin(), &sink);
    emit other.setHelpHyperLinkSignal(QStringLiteral("x.htm"));
    emit other.savePropertiesSignal(QStringLiteral("y"));
    QCOMPARE(sink.saved.size(), 2);
}

// Creates the QApplication that the widgets need before it runs the tests.
QTEST_MAIN(TestWidgetBinding)
#include "tst_widgetbinding.moc"
