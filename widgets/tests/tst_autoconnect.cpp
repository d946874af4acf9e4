// An operator form bound by its auto-connect widget: the subscriptions it makes and shares,
// their update-source tags, the colouring until the publisher answers, the lost-connection
// text on the widgets of an unloaded publisher only, the view settings file, and the
// release of every binding when the form goes away.

#include "pluginregistry.h"
#include "tarnanalogplotwidget.h"
#include "tarnautoconnectwidget.h"
#include "tarncolormapwidget.h"

#include <qwt_plot_spectrogram.h>
#include <qwt_raster_data.h>
#include "tarnhistogramwidget.h"
#include "tarnlabelwidget.h"
#include "tarntablewidget.h"
#include "widgetfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Records every tool tip a widget is given, so that a text replaced soon after still counts.
class ToolTipLog : public QObject {
public:
    explicit ToolTipLog(QWidget* w) : widget(w) { w->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget && event->type() == QEvent::ToolTipChange)
            texts.append(widget->toolTip());
        return false;
    }

private:
    QWidget* widget;
};

bool isRed(QWidget* w)
{
    if (auto* plot = qobject_cast<QwtPlot*>(w))
        return plot->canvasBackground().color() == QColor(Qt::red);
    return w->palette().color(w->backgroundRole()) == QColor(Qt::red);
}

// The form of the tests: two labels and a plot sharing ".Speed", the plot also on ".Load",
// a histogram with a mode name, a label on another plug-in's publication and a label whose
// name was never set.
struct Form {
    QWidget widget;
    TarnAutoConnectWidget* autoConnect;
    TarnLabelWidget* speed1;
    TarnLabelWidget* speed2;
    TarnAnalogPlotWidget* plot;
    TarnHistogramWidget* histogram;
    TarnLabelWidget* other;
    TarnLabelWidget* unnamed;

    Form()
    {
        autoConnect = new TarnAutoConnectWidget(&widget);
        speed1 = label("lblSpeed1", QStringLiteral(".Speed"));
        auto* box = new QWidget(&widget); // widgets deeper in the form are found too
        speed2 = label("lblSpeed2", QStringLiteral(".Speed"), box);
        plot = new TarnAnalogPlotWidget(&widget);
        plot->setObjectName(QStringLiteral("plot"));
        plot->setNames(QStringLiteral(".Speed;.Load"));
        histogram = new TarnHistogramWidget(&widget);
        histogram->setObjectName(QStringLiteral("hist"));
        histogram->setNames(QStringLiteral(".Zones"));
        histogram->setModeName(QStringLiteral(".Mode"));
        other = label("lblOther", QStringLiteral("Other.Speed"));
        unnamed = new TarnLabelWidget(&widget);
        unnamed->setObjectName(QStringLiteral("lblUnnamed"));
    }

    TarnLabelWidget* label(const char* objectName, const QString& name, QWidget* parent = nullptr)
    {
        auto* l = new TarnLabelWidget(parent ? parent : &widget);
        l->setObjectName(QLatin1String(objectName));
        l->setName(name);
        return l;
    }
};

} // namespace

class TestAutoConnect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void bindsByPrefix();
    void redUntilThePublisherAnswers();
    void lostConnectionOnlyOnTheUnloadedPublisher();
    void ownPluginUnloadingChangesNothing();
    void publisherPluginBackUnderANewId_data();
    void publisherPluginBackUnderANewId();
    void viewSettingsFile();
    void viewSettingsWrittenByHand_data();
    void viewSettingsWrittenByHand();
    void secondAutoConnectReusesSubscriptions();
    void publicationGoneAndBack();
    void releasesEveryBinding_data();
    void releasesEveryBinding();
    void boundAgainAfterRelease_data();
    void boundAgainAfterRelease();
    void paintsItsPrefix();
    void lateAutoConnectAfterUnload_data();
    void lateAutoConnectAfterUnload();
    void twoFormsOfOnePlugIn();
    void colourMapViewThroughARestart();

private:
    QString tagOf(const QString& widgetName) const;
    WidgetFixture* fixture = nullptr;

};

void TestAutoConnect::initTestCase()
{
    fixture = new WidgetFixture;
    const tarl::UserDataProperty one(QStringLiteral("speed"), 1, 1, QVariant::Double);
    fixture->publish(QStringLiteral("DE1.Load"),
                     tarl::UserDataProperty(QStringLiteral("load"), 4, 1, QVariant::Double),
                     {1.0, 2.0, 3.0, 4.0});
}

void TestAutoConnect::cleanupTestCase()
{
    delete fixture;
}

QString TestAutoConnect::tagOf(const QString& widgetName) const
{
    return fixture->formPlugin()->GetLocalPluginName() + QStringLiteral("<DE1>::") + widgetName;
}

void TestAutoConnect::bindsByPrefix()
{
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    QCOMPARE(form.autoConnect->prefix(), QStringLiteral("DE1"));
    QStringList expected{QStringLiteral("DE1.Load"),           QStringLiteral("DE1.Mode"),
                         QStringLiteral("DE1.NotYetAssigned"), QStringLiteral("DE1.Speed"),
                         QStringLiteral("DE1.Zones"),          QStringLiteral("Other.Speed")};
    QCOMPARE(form.autoConnect->subscriptionNames(), expected);

    // One subscription per full name, shared; it carries the first widget that needed it,
    // and the plots come before the labels.
    TarnWidgetSubscription* speed = form.autoConnect->subscription(QStringLiteral("DE1.Speed"));
    QCOMPARE(form.speed1->getTarnSubscription(0), speed);
    QCOMPARE(form.speed2->getTarnSubscription(0), speed);
    QCOMPARE(form.plot->getTarnSubscription(0), speed);
    QCOMPARE(form.plot->getTarnSubscription(1), form.autoConnect->subscription(QStringLiteral("DE1.Load")));
    QCOMPARE(speed->widgetName(), QStringLiteral("plot"));
    QCOMPARE(speed->getUpdateSource().toString(), tagOf(QStringLiteral("plot")));
    QCOMPARE(form.autoConnect->subscription(QStringLiteral("DE1.Load"))->getUpdateSource().toString(),
             tagOf(QStringLiteral("plot")));
    QCOMPARE(form.autoConnect->subscription(QStringLiteral("DE1.Mode"))->getUpdateSource().toString(),
             tagOf(QStringLiteral("hist")));
    QCOMPARE(form.autoConnect->subscription(QStringLiteral("Other.Speed"))->getUpdateSource().toString(),
             tagOf(QStringLiteral("lblOther")));

    // Names become full names; mode and state names keep their relative form.
    QCOMPARE(form.speed1->getName(), QStringLiteral("DE1.Speed"));
    QCOMPARE(form.plot->getNames(), QStringLiteral("DE1.Speed;DE1.Load"));
    QCOMPARE(form.histogram->getName(0), QStringLiteral("DE1.Zones"));
    QCOMPARE(form.histogram->modeName(), QStringLiteral(".Mode"));
    QCOMPARE(form.histogram->getTarnSubscription(1),
             form.autoConnect->subscription(QStringLiteral("DE1.Mode")));
    QCOMPARE(form.other->getName(), QStringLiteral("Other.Speed"));
    QCOMPARE(form.unnamed->getName(), QStringLiteral("DE1.NotYetAssigned"));
    // The subscriptions are the form's children as well.
    QCOMPARE(form.widget.findChildren<TarnWidgetSubscription*>().size(), expected.size());
}

void TestAutoConnect::redUntilThePublisherAnswers()
{
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    const QString waiting =
        QStringLiteral("*** object <lblSpeed1> requesting connection to publisher <DE1.Speed> ***");
    QCOMPARE(form.speed1->toolTip(), waiting);
    QCOMPARE(form.speed1->whatsThis(), waiting);
    QVERIFY(isRed(form.speed1));
    QVERIFY(isRed(form.speed2));
    // DE1.Load exists already: its curve is drawn at once.
    QVERIFY(form.plot->curve(QStringLiteral("DE1.Load")));

    fixture->publish(QStringLiteral("DE1.Speed"),
                     tarl::UserDataProperty(QStringLiteral("speed"), 1, 1, QVariant::Double), {42.5});
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.speed1), 30000);
    QVERIFY(!isRed(form.speed2));
    QVERIFY(!isRed(form.plot));
    QCOMPARE(form.speed1->text(), QStringLiteral("42.5"));
    QCOMPARE(form.speed1->toolTip(),
             form.autoConnect->subscription(QStringLiteral("DE1.Speed"))->pubToolTip());
    // Nothing publishes these.
    QVERIFY(isRed(form.other));
    QVERIFY(isRed(form.unnamed));
    fixture->withdraw(QStringLiteral("DE1.Speed"));
}

void TestAutoConnect::lostConnectionOnlyOnTheUnloadedPublisher()
{
    auto* otherPublisher = new tarl::test::RecordingPlugin;
    tarl::Publication* publication = nullptr;
    otherPublisher->onUnload = [&publication](tarl::test::RecordingPlugin*) {
        delete publication;
        publication = nullptr;
    };
    const tarl::PLUGINID otherId = fixture->harness().registerPlugin(otherPublisher, QStringLiteral("other"));
    tarl::test::runIn(otherPublisher, [&] {
        publication =
            new tarl::Publication(true, otherPublisher, QStringLiteral("Other.Speed"),
                                  tarl::UserDataProperty(QStringLiteral("other"), 1, 1, QVariant::Double));
        tarl::TarnVArray v;
        v.append(7.0);
        publication->Update(v, 0, QVariant(QStringLiteral("publisher")));
    });
    fixture->publish(QStringLiteral("DE1.Zones"),
                     tarl::UserDataProperty(QStringLiteral("zones"), 3, 1, QVariant::Double),
                     {1.0, 2.0, 3.0});

    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.other), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.histogram), 30000);
    QCOMPARE(form.autoConnect->subscription(QStringLiteral("Other.Speed"))->pubPluginId(), otherId);

    ToolTipLog otherLog(form.other);
    ToolTipLog histogramLog(form.histogram);
    fixture->harness().unload(otherId);
    QTRY_COMPARE_WITH_TIMEOUT(form.other->toolTip(), QStringLiteral("*** publisher <Other.Speed> down ***"),
                              30000);
    QVERIFY(otherLog.texts.contains(
        QStringLiteral("*** object <lblOther> lost connection to publisher <Other.Speed> ***")));
    QVERIFY(isRed(form.other));
    QCOMPARE(form.other->text(), QStringLiteral("7"));
    // Widgets of the publisher that stays are left alone.
    QVERIFY(histogramLog.texts.isEmpty());
    QVERIFY(!isRed(form.histogram));
    QVERIFY(!form.speed1->toolTip().contains(QLatin1String("lost connection")));
    fixture->withdraw(QStringLiteral("DE1.Zones"));
}

void TestAutoConnect::ownPluginUnloadingChangesNothing()
{
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    const QString before = form.plot->toolTip();
    form.autoConnect->PluginUnloading(fixture->formPlugin()->GetLocalPluginId());
    QCOMPARE(form.plot->toolTip(), before);
    // Another plug-in: only widgets whose publisher it is are marked, and a subscription that
    // never met its publisher belongs to none.
    form.autoConnect->PluginUnloading(fixture->publisherId() + 1000);
    QCOMPARE(form.other->toolTip(),
             QStringLiteral("*** object <lblOther> requesting connection to publisher <Other.Speed> ***"));
}

void TestAutoConnect::publisherPluginBackUnderANewId_data()
{
    QTest::addColumn<int>("autoConnects");
    QTest::newRow("bound once") << 1;
    // The form's plug-in joins it again (Load run again): every join adds its own connection to
    // the unloading signal, and each marks the same widgets with the same text.
    QTest::newRow("bound three times") << 3;
}

// The publisher's plug-in unloaded and loaded again (a new plug-in id): the widgets are
// marked when it goes, show its values again when it is back, and are marked again when
// the new one goes; a plug-in that publishes nothing of theirs leaves them alone.
void TestAutoConnect::publisherPluginBackUnderANewId()
{
    QFETCH(int, autoConnects);
    const QString name = QStringLiteral("Back.Speed");
    const auto startPublisher = [&](double value) {
        auto* plugin = new tarl::test::RecordingPlugin;
        auto* publication = new tarl::Publication*(nullptr);
        plugin->onUnload = [publication](tarl::test::RecordingPlugin*) {
            delete *publication;
            delete publication;
        };
        const tarl::PLUGINID id = fixture->harness().registerPlugin(plugin, QStringLiteral("back"));
        tarl::test::runIn(plugin, [&] {
            *publication = new tarl::Publication(true, plugin, name,
                                                 tarl::UserDataProperty(QStringLiteral("back"), 1, 1, QVariant::Double));
            tarl::TarnVArray v;
            v.append(value);
            (*publication)->Update(v, 0, QVariant(QStringLiteral("publisher")));
        });
        return id;
    };
    const QString lost = QStringLiteral("*** object <lblBack> lost connection to publisher <Back.Speed> ***");

    QWidget form;
    auto* autoConnect = new TarnAutoConnectWidget(&form);
    auto* label = new TarnLabelWidget(&form);
    label->setObjectName(QStringLiteral("lblBack"));
    label->setName(name);
    auto* plot = new TarnAnalogPlotWidget(&form);
    plot->setObjectName(QStringLiteral("plotBack"));
    plot->setNames(name);
    ToolTipLog log(label);

    const tarl::PLUGINID first = startPublisher(7.0);
    for (int i = 0; i < autoConnects; ++i)
        autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(label), 30000);
    QCOMPARE(label->text(), QStringLiteral("7"));
    QCOMPARE(autoConnect->subscription(name)->pubPluginId(), first);

    fixture->harness().unload(first);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(label), 30000);
    QCOMPARE(log.texts.count(lost), autoConnects);
    log.texts.clear();

    const tarl::PLUGINID second = startPublisher(8.0);
    QVERIFY(second != first);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(label), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(plot), 30000);
    QCOMPARE(label->text(), QStringLiteral("8"));
    QCOMPARE(autoConnect->subscription(name)->pubPluginId(), second);

    // The old id going again (a late notice) and a stranger's unloading mark nothing.
    autoConnect->PluginUnloading(first);
    autoConnect->PluginUnloading(second + 1000);
    QVERIFY(!isRed(label));
    QVERIFY(log.texts.filter(QStringLiteral("lost connection")).isEmpty());

    fixture->harness().unload(second);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(label), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(plot), 30000);
    QCOMPARE(log.texts.count(lost), autoConnects);
    QCOMPARE(label->text(), QStringLiteral("8"));
}

void TestAutoConnect::viewSettingsFile()
{
    const QString settingsName =
        QStringLiteral("DE1.") + fixture->formPlugin()->GetLocalPluginName() + QStringLiteral(".prop");
    const QString file = QDir(fixture->harness().tempPath()).filePath(settingsName);
    {
        QSettings stored(file, QSettings::IniFormat);
        stored.setValue(QStringLiteral("plot"),
                        QStringLiteral("minX:2.0,maxX:8.0,minY:0.0,maxY:50.0,autoscaleY:0"));
        stored.setValue(QStringLiteral("lblSpeed1"), QStringLiteral("minX:3.0"));
        stored.setValue(QStringLiteral("gone"), QStringLiteral("minX:4.0"));
    }
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    QCOMPARE(form.autoConnect->settingsName(), settingsName);
    QCOMPARE(form.plot->minimumY(), 0.0);
    QCOMPARE(form.plot->maximumY(), 50.0);
    QVERIFY(!form.plot->autoScaleY());

    form.plot->setMinMaxY(-10.0, 70.0);
    QSettings stored(file, QSettings::IniFormat);
    QVERIFY(stored.value(QStringLiteral("plot"))
                .toString()
                .contains(QLatin1String("minY:-10.0,maxY:70.0,autoscaleY:0")));
    QCOMPARE(stored.value(QStringLiteral("gone")).toString(), QStringLiteral("minX:4.0"));
}

void TestAutoConnect::viewSettingsWrittenByHand_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QByteArray>("content");
    // As an installer types it: the commas unquoted.
    QTest::newRow("commas unquoted")
        << "HW" << QByteArray("[General]\nplot=minX:2.0,maxX:8.0,minY:-5.0,maxY:50.0,autoscaleY:0\n");
    QTest::newRow("a broken line after it")
        << "HW2" << QByteArray("[General]\nplot=minY:-5.0,maxY:50.0,autoscaleY:0\n[broken\nlblSpeed1=minX:3.0\n");
    QTest::newRow("a broken line before it")
        << "HW3" << QByteArray("[broken\nx=1\n[General]\nplot=minY:-5.0,maxY:50.0,autoscaleY:0\n");
    QTest::newRow("byte-order mark and CRLF")
        << "HW4" << QByteArray("\xef\xbb\xbf[General]\r\nplot=minY:-5.0,maxY:50.0,autoscaleY:0\r\n");
    QTest::newRow("a prefix beyond ASCII")
        << QString::fromUtf8("Öfen 1") << QByteArray("[General]\nplot=minY:-5.0,maxY:50.0,autoscaleY:0\n");
}

void TestAutoConnect::viewSettingsWrittenByHand()
{
    QFETCH(QString, prefix);
    QFETCH(QByteArray, content);
    const QString file =
        QDir(fixture->harness().tempPath())
            .filePath(prefix + QLatin1Char('.') + fixture->formPlugin()->GetLocalPluginName() + QStringLiteral(".prop"));
    QFile settings(file);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(content);
    settings.close();
    {
        Form form;
        form.autoConnect->AutoConnect(fixture->formPlugin(), prefix);
        QCOMPARE(form.plot->minimumY(), -5.0);
        QCOMPARE(form.plot->maximumY(), 50.0);
        QVERIFY(!form.plot->autoScaleY());
        // The view the operator sets next is what the form opens with again.
        form.plot->setMinMaxY(-8.0, 80.0);
    }
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), prefix);
    QCOMPARE(form.plot->minimumY(), -8.0);
    QCOMPARE(form.plot->maximumY(), 80.0);
}

void TestAutoConnect::secondAutoConnectReusesSubscriptions()
{
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    TarnWidgetSubscription* speed = form.autoConnect->subscription(QStringLiteral("DE1.Speed"));
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE2"));
    QCOMPARE(form.autoConnect->subscription(QStringLiteral("DE1.Speed")), speed);
    QCOMPARE(form.speed1->getTarnSubscription(0), speed);
    // Only the relative mode name takes the new prefix.
    QVERIFY(form.autoConnect->subscription(QStringLiteral("DE2.Mode")));
    QVERIFY(!form.autoConnect->subscription(QStringLiteral("DE2.Speed")));
    QCOMPARE(form.speed1->toolTip(),
             QStringLiteral("*** object <lblSpeed1> requesting connection to publisher <DE1.Speed> ***"));
}

void TestAutoConnect::publicationGoneAndBack()
{
    Form form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    fixture->publish(QStringLiteral("DE1.Speed"),
                     tarl::UserDataProperty(QStringLiteral("speed"), 1, 1, QVariant::Double), {42.5});
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.speed1), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.plot), 30000);
    fixture->withdraw(QStringLiteral("DE1.Speed"));
    QTRY_VERIFY_WITH_TIMEOUT(isRed(form.speed1), 30000);
    QVERIFY(isRed(form.speed2));
    // Back with another shape and value: every widget bound to it shows it again.
    fixture->publish(QStringLiteral("DE1.Speed"),
                     tarl::UserDataProperty(QStringLiteral("speed"), 3, 1, QVariant::Double), {7.0, 8.0, 9.0});
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.speed1), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.speed2), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(form.plot), 30000);
    QCOMPARE(form.speed1->text(), QStringLiteral("7"));
    QCOMPARE(form.speed2->text(), QStringLiteral("7"));
    fixture->withdraw(QStringLiteral("DE1.Speed"));
}

void TestAutoConnect::releasesEveryBinding_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disconnect") << "disconnect";
    QTest::newRow("close") << "close";
    QTest::newRow("destruction") << "destruction";
}

void TestAutoConnect::releasesEveryBinding()
{
    QFETCH(QString, how);
    auto* form = new Form;
    form->autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    // A widget that outlives its form must not keep a subscription of it.
    TarnAnalogPlotWidget* plot = form->plot;
    plot->setParent(nullptr);
    auto* plotInForm = new TarnAnalogPlotWidget(&form->widget);
    plotInForm->setNames(QStringLiteral(".Speed;.Load"));
    form->autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    QVERIFY(plotInForm->getTarnSubscription(1));
    const QPointer<TarnWidgetSubscription> load = plotInForm->getTarnSubscription(1);

    if (how == QLatin1String("disconnect")) {
        form->autoConnect->AutoDisconnect();
        QVERIFY(form->autoConnect->subscriptionNames().isEmpty());
        QVERIFY(!plotInForm->getTarnSubscription(0));
        QVERIFY(!plotInForm->getTarnSubscription(1));
        QVERIFY(!form->histogram->getTarnSubscription(1));
        QVERIFY(form->widget.findChildren<TarnWidgetSubscription*>().isEmpty());
        delete form;
    }
    else if (how == QLatin1String("close")) {
        form->autoConnect->close();
        QVERIFY(form->autoConnect->subscriptionNames().isEmpty());
        QVERIFY(!plotInForm->getTarnSubscription(1));
        delete form;
    }
    else {
        delete form;
    }
    QVERIFY(load.isNull());
    // The plot taken out of the form was bound by the first AutoConnect; its slots are empty.
    QVERIFY(!plot->getTarnSubscription(0));
    QVERIFY(!plot->getTarnSubscription(1));
    fixture->update(QStringLiteral("DE1.Load"), {9.0, 9.0, 9.0, 9.0});
    delete plot;
}

void TestAutoConnect::boundAgainAfterRelease_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("firstNameKept");
    QTest::newRow("closed") << "close" << true;
    // Unbinding slot 0 empties its name; a widget's further names stay.
    QTest::newRow("disconnected") << "disconnect" << false;
}

// The subscriptions released while the widgets stay: the next AutoConnect binds every widget
// to its publication again.
void TestAutoConnect::boundAgainAfterRelease()
{
    QFETCH(QString, how);
    QFETCH(bool, firstNameKept);
    const QString speed = QStringLiteral("DE1.Again") + how;
    fixture->publish(speed, tarl::UserDataProperty(QStringLiteral("again"), 1, 1, QVariant::Double), {1.0});
    QWidget form;
    auto* autoConnect = new TarnAutoConnectWidget(&form);
    auto* label = new TarnLabelWidget(&form);
    label->setObjectName(QStringLiteral("lblAgain"));
    label->setName(QStringLiteral(".Again") + how);
    auto* plot = new TarnAnalogPlotWidget(&form);
    plot->setObjectName(QStringLiteral("plotAgain"));
    plot->setNames(QStringLiteral(".Elsewhere;.Again") + how);
    autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(label), 30000);
    // A label shows the values 1 to 3 by its condition texts.
    QCOMPARE(label->text(), QStringLiteral("Condition 1"));

    if (how == QLatin1String("close"))
        autoConnect->close();
    else
        autoConnect->AutoDisconnect();
    QVERIFY(!label->getTarnSubscription(0));
    QVERIFY(!plot->getTarnSubscription(1));
    QCOMPARE(plot->getName(1), speed);
    QCOMPARE(label->getName(0), firstNameKept ? speed : QString());

    autoConnect->AutoConnect(fixture->formPlugin(), QStringLiteral("DE1"));
    TarnWidgetSubscription* again = autoConnect->subscription(speed);
    QVERIFY(again);
    QCOMPARE(plot->getTarnSubscription(1), again);
    QCOMPARE(label->getTarnSubscription(0), firstNameKept ? again : nullptr);
    fixture->update(speed, {2.0});
    if (firstNameKept)
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Condition 2"), 30000);
    fixture->withdraw(speed);
}

void TestAutoConnect::paintsItsPrefix()
{
    TarnAutoConnectWidget w;
    w.resize(201, 21);
    w.setPrefix(QStringLiteral("DE1"));
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x)
            blue = image.pixelColor(x, y) == QColor(Qt::blue);
    QVERIFY(blue);
    QCOMPARE(w.serviceport(), QStringLiteral("4801"));
    QVERIFY(w.pluginModel());
    QVERIFY(!w.ipaddress().isEmpty());
}

void TestAutoConnect::lateAutoConnectAfterUnload_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("unloaded") << false;
    // As the manager does: the loader deletes the object right after the unload.
    QTest::newRow("unloaded and deleted") << true;
}

// A window plug-in's Load queues its AutoConnect into the GUI thread; the manager may unload
// the plug-in, and delete it, before that call arrives. The form is then bound to nothing.
void TestAutoConnect::lateAutoConnectAfterUnload()
{
    QFETCH(bool, deleted);
    const QString name = QStringLiteral("DE9.Late") + QString::number(int(deleted));
    auto* gui = new tarl::test::RecordingPlugin;
    const tarl::PLUGINID id = tarl::RegisterPlugin(gui, QStringLiteral("lategui"), QString());
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(gui->hasLoaded(), 30000);

    QWidget form;
    auto* autoConnect = new TarnAutoConnectWidget(&form);
    auto* label = new TarnLabelWidget(&form);
    label->setObjectName(QStringLiteral("lblLate"));
    label->setName(QStringLiteral(".Late") + QString::number(int(deleted)));
    QMetaObject::invokeMethod(
        autoConnect, [=] { autoConnect->AutoConnect(gui, QStringLiteral("DE9")); }, Qt::QueuedConnection);
    tarl::UnLoadPlugin(id);
    QVERIFY(gui->wait(30000));
    if (deleted)
        delete gui;
    QCoreApplication::sendPostedEvents(autoConnect);

    QVERIFY(autoConnect->subscriptionNames().isEmpty());
    QVERIFY(!label->getTarnSubscription(0));
    QCOMPARE(label->getName(), QStringLiteral(".Late") + QString::number(int(deleted)));
    QCOMPARE(autoConnect->settingsName(), QString());
    // A later publication of that name finds no widget of the gone plug-in waiting for it.
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("late"), 1, 1, QVariant::Double), {5.0});
    QCOMPARE(label->text(), QString());
    fixture->withdraw(name);
    if (!deleted)
        delete gui;
}

// Two windows of one plug-in open at once, each with its own form: each binds subscriptions of
// its own. The view one window's operator sets is stored, and is what a window opened next
// shows, while the window already open keeps its own. Their publication goes away and comes back
// in another shape while all are open: every window shows it again over its new elements, each
// with the y range it had. Closing one window leaves the others bound.
void TestAutoConnect::twoFormsOfOnePlugIn()
{
    const QString speed = QStringLiteral("DE1.Two");
    fixture->publish(speed, tarl::UserDataProperty(QStringLiteral("two"), 1, 1, QVariant::Double), {42.5});
    struct TwoForm {
        QWidget widget;
        TarnAutoConnectWidget* autoConnect = new TarnAutoConnectWidget(&widget);
        TarnLabelWidget* label = new TarnLabelWidget(&widget);
        TarnAnalogPlotWidget* plot = new TarnAnalogPlotWidget(&widget);
        explicit TwoForm(tarl::PluginInterface* gui)
        {
            label->setObjectName(QStringLiteral("lblTwo"));
            label->setName(QStringLiteral(".Two"));
            plot->setObjectName(QStringLiteral("plotTwo"));
            plot->setNames(QStringLiteral(".Two"));
            autoConnect->AutoConnect(gui, QStringLiteral("DE1"));
        }
    };
    auto* first = new TwoForm(fixture->formPlugin());
    TwoForm second(fixture->formPlugin());
    QVERIFY(first->label->getTarnSubscription(0) != second.label->getTarnSubscription(0));
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(first->label) && !isRed(second.label), 30000);
    QCOMPARE(second.label->text(), QStringLiteral("42.5"));
    QVERIFY(second.plot->autoScaleY());

    first->plot->setMinMaxY(-3.0, 33.0);
    TwoForm third(fixture->formPlugin());
    QCOMPARE(third.plot->minimumY(), -3.0);
    QCOMPARE(third.plot->maximumY(), 33.0);
    QVERIFY(!third.plot->autoScaleY());
    QVERIFY(second.plot->autoScaleY());

    fixture->withdraw(speed);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(first->label) && isRed(second.label) && isRed(third.label), 30000);
    fixture->publish(speed, tarl::UserDataProperty(QStringLiteral("two"), 3, 1, QVariant::Double),
                     {17.25, 8.0, 9.0});
    for (TwoForm* f : {first, &second, &third}) {
        QTRY_VERIFY_WITH_TIMEOUT(!isRed(f->label) && !isRed(f->plot), 30000);
        QCOMPARE(f->label->text(), QStringLiteral("17.25"));
        QCOMPARE(f->plot->maximumX(), 3.0);
    }
    for (TwoForm* f : {first, &third}) {
        QCOMPARE(f->plot->minimumY(), -3.0);
        QCOMPARE(f->plot->maximumY(), 33.0);
    }
    QVERIFY(second.plot->autoScaleY());

    const QPointer<TarnWidgetSubscription> firstSubscription = first->label->getTarnSubscription(0);
    delete first;
    QVERIFY(firstSubscription.isNull());
    fixture->update(speed, {64.5, 8.0, 9.0});
    QTRY_COMPARE_WITH_TIMEOUT(second.label->text(), QStringLiteral("64.5"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(third.label->text(), QStringLiteral("64.5"), 30000);
    QVERIFY(!isRed(second.label) && !isRed(third.label));
    fixture->withdraw(speed);
}


// A colour map's view stored by an earlier run (fixed z range, spline on) is what the form opens
// with after a restart, through updates with NaN among the values, the publisher gone and back in
// another shape and a second AutoConnect; the stored view is the operator's, never the data's.
void TestAutoConnect::colourMapViewThroughARestart()
{
    const QString prefix = QStringLiteral("CM1");
    const QString pub = prefix + QStringLiteral(".Map");
    const QString file = QDir(fixture->harness().tempPath())
                             .filePath(prefix + QLatin1Char('.') + fixture->formPlugin()->GetLocalPluginName() +
                                       QStringLiteral(".prop"));
    {
        QSettings stored(file, QSettings::IniFormat);
        stored.setValue(QStringLiteral("map"), QStringLiteral("minZ:-5.0,maxZ:5.0,autoscaleZ:0,contour:0,spline:1"));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    fixture->publish(pub, tarl::UserDataProperty(QStringLiteral("map"), 3, 2, QVariant::Double),
                     {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    struct MapForm {
        QWidget widget;
        TarnAutoConnectWidget* autoConnect = new TarnAutoConnectWidget(&widget);
        TarnColorMapWidget* map = new TarnColorMapWidget(&widget);
        MapForm() { map->setObjectName(QStringLiteral("map")); map->setName(QStringLiteral(".Map")); }
    };
    auto storedView = [&] { return QSettings(file, QSettings::IniFormat).value(QStringLiteral("map")).toString(); };
    {
        MapForm form;
        form.autoConnect->AutoConnect(fixture->formPlugin(), prefix);
        QVERIFY(!form.map->autoScaleZ());
        QVERIFY(form.map->biCubicSpline());
        QTRY_COMPARE_WITH_TIMEOUT(form.map->rastersMade() > 0 && form.map->matrixColumns() == 3, true, 30000);
        fixture->update(pub, {1.0, nan, 3.0, 4.0, 5.0, 6.0});
        fixture->update(pub, {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 3.0, 4.0, 5.0, 6.0});
        QCOMPARE(form.map->minimumZ(), -5.0);
        QCOMPARE(form.map->maximumZ(), 5.0);
        fixture->withdraw(pub);
        fixture->publish(pub, tarl::UserDataProperty(QStringLiteral("map"), 2, 4, QVariant::Double),
                         {nan, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
        QTRY_COMPARE_WITH_TIMEOUT(form.map->matrixRows(), 4, 30000);
        QCOMPARE(form.map->matrixColumns(), 2);
        const QwtRasterData* raster = form.map->spectrogramItem()->data();
        QCOMPARE(raster->interval(Qt::ZAxis).minValue(), -5.0);
        QCOMPARE(raster->interval(Qt::ZAxis).maxValue(), 5.0);
        QCOMPARE(raster->interval(Qt::XAxis).maxValue(), 2.499);
        QCOMPARE(raster->interval(Qt::YAxis).maxValue(), 4.499);
        QVERIFY(std::isnan(raster->value(1.0, 1.0)));
        QVERIFY(std::isfinite(raster->value(2.0, 4.0)));
        form.autoConnect->AutoConnect(fixture->formPlugin(), prefix);
        QCOMPARE(form.map->minimumZ(), -5.0);
        QCOMPARE(form.map->maximumZ(), 5.0);
        // The operator turns automatic scaling on: the view stored says so.
        form.map->setAutoScaleZ(true);
        QVERIFY(storedView().contains(QLatin1String("autoscaleZ:1")));
        QVERIFY(storedView().contains(QLatin1String("spline:1")));
    }
    MapForm form;
    form.autoConnect->AutoConnect(fixture->formPlugin(), prefix);
    QVERIFY(form.map->autoScaleZ());
    QVERIFY(form.map->biCubicSpline());
    QTRY_COMPARE_WITH_TIMEOUT(form.map->matrixRows(), 4, 30000);
    const QwtInterval z = form.map->spectrogramItem()->data()->interval(Qt::ZAxis);
    QVERIFY(std::isfinite(z.minValue()) && std::isfinite(z.maxValue()));
    QVERIFY(z.minValue() < 4.0 && z.maxValue() > 4.0);
    fixture->withdraw(pub);
}

QTEST_MAIN(TestAutoConnect)
#include "tst_autoconnect.moc"
