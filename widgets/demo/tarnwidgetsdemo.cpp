// A small operator form of the data-bound widgets, bound by its auto-connect widget to the
// test publisher (its counter) and to a profile publisher made here, shown for a few
// seconds of live updates and then saved as a picture:
//     tarnwidgetsdemo [picture.png] [seconds]
// scripts/screenshot-widgets.sh runs it on a virtual X display.

#include "publication.h"
#include "tarnanalogplotwidget.h"
#include "tarnautoconnectwidget.h"
#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnlabelwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnsettings.h"
#include "tarntablewidget.h"
#include "testsupport.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace {

// Length of both DEMO.Zones and DEMO.Mode, so a mode belongs to the zone value at the same index.
constexpr int Zones = 24;
constexpr int ProfilePoints = 60;

// Publishes a moving profile, zone values with their modes and a small table, in its thread.
struct ProfileSource {
    // Filled by publish and deleted by unload, so a pointer from publish is valid until then.
    QList<tarl::Publication*> publications;
    QTimer* timer = nullptr;
    // Phase of the moving curves. It goes up before use, so the first tick works with 1, and
    // unload does not reset it.
    int step = 0;

    // Columns times rows has to fit the arrays sent later: DEMO.Table is 4 by 5, and the timer
    // sends 20 values.
    tarl::Publication* publish(tarl::PluginInterface* p, const QString& name, int columns, int rows,
                               QVariant::Type type)
    {
        auto* pub = new tarl::Publication(true, p, name, tarl::UserDataProperty(name, columns, rows, type));
        publications.append(pub);
        return pub;
    }

    void load(tarl::test::RecordingPlugin* p)
    {
        tarl::Publication* profile =
            publish(p, QStringLiteral("DEMO.Profile"), ProfilePoints, 1, QVariant::Double);
        tarl::Publication* zones = publish(p, QStringLiteral("DEMO.Zones"), Zones, 1, QVariant::Double);
        tarl::Publication* mode = publish(p, QStringLiteral("DEMO.Mode"), Zones, 1, QVariant::Bool);
        tarl::Publication* table = publish(p, QStringLiteral("DEMO.Table"), 4, 5, QVariant::Double);
        tarl::TarnVArray v;
        // True for zones 3, 10 and 17. The modes stay fixed, so they are sent once here and the
        // timer leaves them out.
        for (int z = 0; z < Zones; ++z)
            v.append(z % 7 == 3);
        mode->Update(v, 0, QVariant(QStringLiteral("demo")));
        timer = new QTimer;
        timer->setInterval(50);
        // The publication pointers are copied into the lambda, but step is reached through this,
        // so the source has to stay in place while the timer runs.
        QObject::connect(timer, &QTimer::timeout, [=] {
            ++step;
            tarl::TarnVArray values;
            // The values stay within 22 and 78. The second sine gets more waves along the profile
            // as step grows, so the shape changes as well as moving.
            for (int i = 0; i < ProfilePoints; ++i)
                values.append(50.0 + 20.0 * std::sin(0.15 * i + 0.2 * step) +
                              8.0 * std::sin(0.05 * i * step / 10.0));
            profile->Update(values, 0, QVariant(QStringLiteral("demo")));
            values.clear();
            for (int z = 0; z < Zones; ++z)
                values.append(std::round(40.0 + 30.0 * std::sin(0.4 * z + 0.1 * step)));
            zones->Update(values, 0, QVariant(QStringLiteral("demo")));
            values.clear();
            // Rounds to one decimal: k = 1 at step 1 gives 4.7.
            for (int k = 0; k < 20; ++k)
                values.append(std::round((k * 3.7 + step) * 10.0) / 10.0);
            table->Update(values, 0, QVariant(QStringLiteral("demo")));
        });
        timer->start();
    }

    void unload()
    {
        // The timer goes first, because a tick after the deletes below would update freed
        // publications. Both steps do nothing if load has not run.
        delete timer;
        timer = nullptr;
        qDeleteAll(publications);
        publications.clear();
    }
};

// Makes a widget whose "name" property is the data name without its prefix: ".Profile" goes with
// the "DEMO" given to AutoConnect to match DEMO.Profile. The parent owns the widget.
template <class W> W* named(QWidget* form, const char* objectName, const QString& name)
{
    auto* w = new W(form);
    w->setObjectName(QLatin1String(objectName));
    w->setProperty("name", name);
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tarn-widgets.png");
    // Text that is not a number converts to 0 and becomes 1 second; 90 becomes 60.
    const int seconds = argc > 2 ? qBound(1, QString::fromLocal8Bit(argv[2]).toInt(), 60) : 4;

    // The source outlives the platform, whose end unloads the plug-in that uses it.
    ProfileSource source;
    tarl::test::PlatformHarness platform;
    {
        // The inner block ends the settings object before the test publisher is loaded.
        tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
        settings.scfg()->setValue(QStringLiteral("testpublisher/DEMO/interval"), 100);
    }
    if (!platform.loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("testpublisher")),
                             QStringLiteral("DEMO"))) {
        qWarning("the test publisher did not load");
        return 1;
    }
    auto* profiles = new tarl::test::RecordingPlugin;
    // Both callbacks are set before registration, so they are in place when the plug-in is loaded.
    profiles->onLoad = [&source](tarl::test::RecordingPlugin* p) { source.load(p); };
    profiles->onUnload = [&source](tarl::test::RecordingPlugin*) { source.unload(); };
    platform.registerPlugin(profiles, QStringLiteral("profiles"));

    // Declared after the platform, so the form and its child widgets are destroyed before the
    // platform ends.
    QWidget form;
    form.setWindowTitle(QStringLiteral("Tarn widgets"));
    form.resize(980, 640);
    auto* grid = new QGridLayout(&form);
    auto* autoConnect = new TarnAutoConnectWidget(&form);
    autoConnect->setMinimumHeight(21);
    grid->addWidget(autoConnect, 0, 0);

    auto* counterRow = new QWidget(&form);
    auto* counterLayout = new QHBoxLayout(counterRow);
    counterLayout->setContentsMargins(0, 0, 0, 0);
    counterLayout->addWidget(new QLabel(QStringLiteral("Counter"), counterRow));
    auto* counter = named<TarnLabelWidget>(counterRow, "lblCounter", QStringLiteral(".Counter"));
    counter->setFormatString(QStringLiteral("f.0"));
    counterLayout->addWidget(counter);
    auto* lcd = named<TarnLCDNumberWidget>(counterRow, "lcdCounter", QStringLiteral(".Counter"));
    lcd->setMinimumSize(120, 32);
    counterLayout->addWidget(lcd);
    counterLayout->addStretch();
    grid->addWidget(counterRow, 0, 1);

    auto* plot = named<TarnAnalogPlotWidget>(&form, "plotProfile", QStringLiteral(".Profile"));
    plot->setXAxisTitle(QStringLiteral("measurement box"));
    plot->setYAxisTitle(QStringLiteral("g/m\u00b2"));
    grid->addWidget(plot, 1, 0);

    auto* histogram = named<TarnHistogramWidget>(&form, "histZones", QStringLiteral(".Zones"));
    // Pairs the zones with DEMO.Mode, which has the same length.
    histogram->setModeName(QStringLiteral(".Mode"));
    histogram->setColor1(QColor(70, 120, 210));
    histogram->setModeBrush(QBrush(QColor(240, 200, 40)));
    histogram->setBaselineCentered(true);
    histogram->setXAxisTitle(QStringLiteral("actuator zone"));
    grid->addWidget(histogram, 1, 1);

    auto* map = named<TarnColorMapWidget>(&form, "mapProfile", QStringLiteral(".Profile"));
    // Forty updates at 50 ms take 2 seconds, so the default run of 4 seconds is long enough to
    // fill this depth.
    map->setHistoryDepth(40);
    map->setXAxisTitle(QStringLiteral("measurement box"));
    map->setYAxisTitle(QStringLiteral("scan"));
    grid->addWidget(map, 2, 0);

    auto* table = named<TarnTableWidget>(&form, "tblValues", QStringLiteral(".Table"));
    grid->addWidget(table, 2, 1);
    // The two chart rows share the spare height equally, while the top row has no stretch.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    form.show();
    // Comes after the widgets have their names, as these are what the binding goes by.
    autoConnect->AutoConnect(platform.probe(), QStringLiteral("DEMO"));

    // The lambda holds references to locals of main, which stay alive because exec returns before
    // they go.
    QTimer::singleShot(seconds * 1000, &form, [&] {
        if (!form.grab().save(picture))
            qWarning("cannot write %s", qPrintable(picture));
        else
            qInfo("%s", qPrintable(picture));
        // Quits after a failed save too, so the message, not the exit code, tells the two cases
        // apart.
        app.quit();
    });
    const int rc = app.exec();
    // Done while the widgets and the platform both still exist.
    autoConnect->AutoDisconnect();
    return rc;
}
