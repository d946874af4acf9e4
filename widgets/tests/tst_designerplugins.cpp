// The Designer collection loaded as Qt Designer loads it: seventeen widgets in order, their
// group, include files, icons, default descriptions, and the widgets they create.

#include "tarnwidgetbase.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPluginLoader>
#include <QPointer>
#include <QBuffer>
#include <QMetaProperty>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>

#include <climits>
#include <cmath>
#include <limits>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

namespace {

// Loads the built Designer collection with QPluginLoader and checks its plug-ins against a fixed
// table, both directly and through QUiLoader. initTestCase() must succeed first, since it sets the
// collection pointer the later tests use. The table and customWidgets() are read at the same
// position, so their order has to agree. parse() turns a plug-in's default XML into a Description,
// which is compared with the table and then with the properties of real widgets. The remaining
// tests open an existing form and push edge values through the properties of newly created
// widgets.
struct Expected {
    QString className;
    QString shortName;
    QString toolTip;
    bool container;
    QSize geometry;
};

// Built on the first call and kept for the process, so the references taken from it stay valid.
// The entry order is part of the check: a new widget has to be inserted at the position where the
// collection returns it. An empty geometry, as for the group box, is an invalid QSize and stands
// for a description that sets no size.
const QList<Expected>& expectedWidgets()
{
    static const QList<Expected> list{
        {"TarnAutoConnectWidget",
         "autoconnect",
         "TarnAutoConnectWidget subscriber binary interface",
         true,
         {201, 21}},
        {"TarnAnalogPlotWidget", "analogplot", "TarnAnalogPlotWidget", false, {161, 121}},
        {"TarnCheckBoxWidget", "checkbox", "TarnCheckBoxWidget", true, {121, 21}},
        {"TarnColorMapWidget", "colormap", "TarnColorMapWidget", false, {161, 121}},
        {"TarnComboBoxWidget", "combobox", "TarnComboBoxWidget", true, {121, 21}},
        {"TarnGroupBoxWidget", "groupbox", "TarnGroupBoxWidget", true, {}},
        {"TarnHistogramWidget", "histogram", "TarnHistogramWidget", false, {161, 121}},
        {"TarnLabelWidget", "label", "TarnLabelWidget Conditional Label", true, {81, 21}},
        {"TarnLCDNumberWidget", "lcdnumber", "TarnLCDNumberWidget", true, {81, 21}},
        {"TarnLineEditWidget", "lineedit", "TarnLineEditWidget", true, {101, 21}},
        {"TarnListWidget", "list", "TarnListWidget", true, {121, 21}},
        {"TarnNumericWidget", "numeric", "TarnNumericWidget", true, {121, 21}},
        {"TarnProgressBarWidget", "progressbar", "TarnProgressBarWidget", true, {121, 21}},
        {"TarnPushButtonWidget", "pushbutton", "TarnPushButtonWidget Conditional Button", true, {121, 26}},
        {"TarnRadioButtonWidget", "radiobutton", "TarnRadioButtonWidget", true, {131, 21}},
        {"TarnSliderWidget", "slider", "TarnSliderWidget", true, {121, 21}},
        {"TarnTableWidget", "table", "TarnTableWidget", true, {121, 21}},
    };
    return list;
}

// What a default description holds: the widget's class and name, its geometry, and the
// properties Designer sets on a new widget.
struct Description {
    QString className;
    QString objectName;
    QSize geometry;
    // Holds only properties of the outer widget whose value is a string or enum element, keyed by
    // property name. Geometry goes into its own field.
    QMap<QString, QString> properties;
    int items = 0;
    int widgets = 0;
};

// Walks the XML once and tracks the nesting depth by hand, to tell the widget's own properties
// from those of nested elements. On failure the error text is set and whatever was read so far is
// returned, so callers must check the error first. The error is left alone on success and has to
// be empty beforehand.
Description parse(const QString& xml, QString* error)
{
    Description d;
    QXmlStreamReader reader(xml);
    QString property;
    QString geometryPart;
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("ui")) {
        *error = QStringLiteral("no ui element");
        return d;
    }
    // The ui element has already been consumed and counts as depth 1. The widget is then at 2, its
    // properties at 3, and their value elements at 4.
    int depth = 1;
    // atEnd() also becomes true on a parse error, so malformed XML ends the loop and is reported
    // after it.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringRef name = reader.name();
            if (name == QLatin1String("widget")) {
                ++d.widgets;
                d.className = reader.attributes().value(QLatin1String("class")).toString();
                d.objectName = reader.attributes().value(QLatin1String("name")).toString();
            }
            else if (name == QLatin1String("item")) {
                ++d.items;
            }
            else if (name == QLatin1String("property") && depth == 3) {
                // A property inside an item element, such as the text of a combo box entry, is at
                // depth 4. It is not remembered here, so its string is not mistaken for a default
                // of the widget.
                property = reader.attributes().value(QLatin1String("name")).toString();
            }
            else if (name == QLatin1String("width") || name == QLatin1String("height")) {
                // Only the element's name is noted here; the number arrives with the following
                // Characters token.
                geometryPart = name.toString();
            }
            else if ((name == QLatin1String("string") || name == QLatin1String("enum")) &&
                     !property.isEmpty()) {
                // readElementText() reads past the value's end element, so the EndElement branch
                // never sees it. The depth must be lowered by hand: string raised it from 3 to 4,
                // and without the decrement the closing property would be seen at 4 and never
                // cleared.
                d.properties.insert(property, reader.readElementText());
                --depth;
            }
        }
        else if (token == QXmlStreamReader::Characters && !geometryPart.isEmpty()) {
            const int v = reader.text().toInt();
            geometryPart == QLatin1String("width") ? d.geometry.setWidth(v) : d.geometry.setHeight(v);
            // Cleared after the first text, so the white space after the closing tag does not
            // overwrite the size with 0.
            geometryPart.clear();
        }
        else if (token == QXmlStreamReader::EndElement) {
            // The depth is tested before it is lowered, so a closing property of the widget still
            // sees the same 3 as its start.
            if (reader.name() == QLatin1String("property") && depth == 3)
                property.clear();
            --depth;
        }
    }
    if (reader.hasError())
        *error = reader.errorString();
    return d;
}

} // namespace

class TestDesignerPlugins : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsSeventeenInOrder();
    void eachPlugin_data();
    void eachPlugin();
    void sameInstanceEveryTime();
    void formLoaderBuildsEachWidget_data();
    void formLoaderBuildsEachWidget();
    void opensADrawnForm();
    void editedInDesigner_data();
    void editedInDesigner();

private:
    // Also supplies the folder that the form loader tests search, through its file name.
    QPluginLoader loader;
    // Points into the loaded library and is owned by the plug-in loader. It must not be deleted
    // here or used after unload().
    QDesignerCustomWidgetCollectionInterface* collection = nullptr;
};

void TestDesignerPlugins::initTestCase()
{
    // TARN_BUILD_DIR has to name the build folder. The path is checked before loading, so a
    // missing build is reported as the missing file.
    const QString file = QDir(qEnvironmentVariable("TARN_BUILD_DIR"))
                             .filePath(QStringLiteral("designer/libtarnwidgetsdesigner.so"));
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    loader.setFileName(file);
    // The metadata can be read without running code from the library, so a wrong interface
    // identifier shows up before instance() loads it.
    QCOMPARE(loader.metaData().value(QLatin1String("IID")).toString(),
             QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface"));
    QObject* instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
    QVERIFY(collection);
}

void TestDesignerPlugins::cleanupTestCase()
{
    // Unloading deletes the root object, which leaves the collection pointer dangling; nothing may
    // use it after this.
    loader.unload();
}

void TestDesignerPlugins::listsSeventeenInOrder()
{
    const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
    QCOMPARE(widgets.size(), 17);
    QStringList names;
    for (QDesignerCustomWidgetInterface* w : widgets)
        names.append(w->name());
    QStringList expected;
    for (const Expected& e : expectedWidgets())
        expected.append(e.className);
    // Comparing the two lists as a whole reports the first position that differs, which is more
    // useful than the count alone.
    QCOMPARE(names, expected);
    QCOMPARE(names.first(), QStringLiteral("TarnAutoConnectWidget"));
    QCOMPARE(names.last(), QStringLiteral("TarnTableWidget"));
}

void TestDesignerPlugins::eachPlugin_data()
{
    // Rows carry only a position, which indexes both the table and customWidgets(). The class name
    // serves as the row tag, so a single widget can be run by name.
    QTest::addColumn<int>("position");
    for (int i = 0; i < expectedWidgets().size(); ++i)
        QTest::newRow(qPrintable(expectedWidgets().at(i).className)) << i;
}

// Checks one plug-in from its static answers to a live widget: texts, header, icon, default XML,
// then a created widget that takes those defaults.
void TestDesignerPlugins::eachPlugin()
{
    QFETCH(int, position);
    const Expected& e = expectedWidgets().at(position);
    QDesignerCustomWidgetInterface* plugin = collection->customWidgets().at(position);
    QCOMPARE(plugin->group(), QStringLiteral("Tarn Widgets"));
    QCOMPARE(plugin->toolTip(), e.toolTip);
    QCOMPARE(plugin->whatsThis(), e.toolTip);
    QCOMPARE(plugin->isContainer(), e.container);

    const QString include = plugin->includeFile();
    // The header name is the lower-case class name in angle brackets: TarnLabelWidget gives
    // tarnlabelwidget.h, 17 characters, or 19 with the brackets. mid(1, 17) below takes the
    // brackets off again, so that the file can be looked up in the source tree.
    QCOMPARE(include, QLatin1Char('<') + e.className.toLower() + QStringLiteral(".h>"));
    const QString header = QDir(qEnvironmentVariable("TARN_SOURCE_DIR"))
                               .filePath(QStringLiteral("widgets/src/") + include.mid(1, include.size() - 2));
    QVERIFY2(QFileInfo::exists(header), qPrintable(header));

    // The leading colon makes this a Qt resource path, for example :/icons/tarnlabelicon.png. The
    // short name therefore has to match the file name of the icon.
    const QString iconPath = QStringLiteral(":/icons/tarn%1icon.png").arg(e.shortName);
    QVERIFY2(QFileInfo::exists(iconPath), qPrintable(iconPath));
    const QIcon icon = plugin->icon();
    QVERIFY(!icon.isNull());
    const bool large = e.shortName == QLatin1String("analogplot") ||
                       e.shortName == QLatin1String("histogram") ||
                       e.shortName == QLatin1String("colormap") || e.shortName == QLatin1String("groupbox");
    const int side = large ? 24 : 22;
    // Exactly one size is allowed, so an icon with an additional pixmap fails as well as one with
    // the wrong size.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(side, side)});

    QString error;
    const Description d = parse(plugin->domXml(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1Char('\n') + plugin->domXml()));
    QCOMPARE(d.widgets, 1);
    QCOMPARE(d.className, e.className);
    // The object name is the class name without its "Tarn" and "Widget" parts, behind a lower-case
    // "tarn". The case of the rest is kept: TarnLCDNumberWidget gives tarnLCDNumber.
    QString objectName = e.className;
    objectName.remove(QStringLiteral("Tarn")).remove(QStringLiteral("Widget"));
    QCOMPARE(d.objectName, QStringLiteral("tarn") + objectName);
    // For the group box both sides are the invalid default QSize, so this also proves that its
    // description sets no width or height.
    QCOMPARE(d.geometry, e.geometry);

    // Every default property names a property of the widget, and takes its value.
    QVERIFY(!plugin->isInitialized());
    // No form editor is passed, so a plug-in has to initialize without one.
    plugin->initialize(nullptr);
    QVERIFY(plugin->isInitialized());
    QWidget parent;
    QWidget* w = plugin->createWidget(&parent);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), &parent);
    // The meta-object reports the most derived class that has Q_OBJECT, so a widget class without
    // the macro would show its base class name here.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), e.className);
    for (auto it = d.properties.constBegin(); it != d.properties.constEnd(); ++it) {
        // Looked up first because setProperty() with an undeclared name would just add a dynamic
        // property to the object.
        const int index = w->metaObject()->indexOfProperty(qPrintable(it.key()));
        QVERIFY2(index >= 0, qPrintable(e.className + QLatin1Char('.') + it.key()));
        // An enum value does not read back as its qualified text, so only the description's text
        // is compared here. The form loader test compares the value itself.
        if (it.key() == QLatin1String("orientation")) {
            QCOMPARE(it.value(), QStringLiteral("Qt::Horizontal"));
            continue;
        }
        // Designer leaves read-only properties (the progress bar's text) as they are.
        if (!w->metaObject()->property(index).isWritable())
            continue;
        // The text is passed as a string and QVariant converts it to the property's type. The
        // value must turn back into the same text, so a bool has to be written as "true" and not
        // as "1".
        QVERIFY2(w->setProperty(qPrintable(it.key()), it.value()), qPrintable(it.key()));
        QCOMPARE(w->property(qPrintable(it.key())).toString(), it.value());
    }
    // A new widget is unbound.
    if (w->metaObject()->indexOfProperty("name") >= 0 &&
        e.className != QLatin1String("TarnAnalogPlotWidget") &&
        e.className != QLatin1String("TarnHistogramWidget") &&
        e.className != QLatin1String("TarnComboBoxWidget") && e.className != QLatin1String("TarnTableWidget"))
        QCOMPARE(w->property("name").toString(), QStringLiteral(".NotYetAssigned"));
}

void TestDesignerPlugins::sameInstanceEveryTime()
{
    // Asking the loader again must give the same root object; a second one would leave the stored
    // pointer referring to a different collection.
    QCOMPARE(qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance()), collection);
}

void TestDesignerPlugins::formLoaderBuildsEachWidget_data()
{
    eachPlugin_data();
}

// Qt's own form loader finds the collection in its folder and builds a form from each
// default description, as a form drawn in Designer is built.
void TestDesignerPlugins::formLoaderBuildsEachWidget()
{
    QFETCH(int, position);
    const Expected& e = expectedWidgets().at(position);
    QDesignerCustomWidgetInterface* plugin = collection->customWidgets().at(position);

    QUiLoader uiLoader;
    // The default plug-in folders are removed, so an installed copy of the collection cannot be
    // picked up in place of the one just built.
    uiLoader.clearPluginPaths();
    uiLoader.addPluginPath(QFileInfo(loader.fileName()).absolutePath());
    QVERIFY(uiLoader.availableWidgets().contains(e.className));

    QString widgetXml = plugin->domXml();
    // The default XML is a whole ui document and cannot be nested as it is. These two lines keep
    // only its widget element, from the first opening widget tag up to the last closing ui tag,
    // and the code below places that inside a plain QWidget form.
    widgetXml = widgetXml.mid(widgetXml.indexOf(QLatin1String("<widget")));
    widgetXml.truncate(widgetXml.lastIndexOf(QLatin1String("</ui>")));
    QByteArray form = "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">" +
                      widgetXml.toUtf8() + "</widget></ui>";
    // QBuffer reads from this byte array without taking it over, so the array has to outlive the
    // load.
    QBuffer buffer(&form);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString objectName = e.className;
    objectName.remove(QStringLiteral("Tarn")).remove(QStringLiteral("Widget"));
    objectName.prepend(QStringLiteral("tarn"));
    // Loaded without a parent, so the form belongs to this pointer and takes the widget under test
    // with it. A failed load gives null, with the reason in errorString().
    QScopedPointer<QWidget> built(uiLoader.load(&buffer));
    QVERIFY2(built, qPrintable(uiLoader.errorString()));
    QWidget* w = built->findChild<QWidget*>(objectName);
    QVERIFY(w);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), e.className);
    if (e.geometry.isValid())
        QCOMPARE(w->geometry().size(), e.geometry);
    // The description gives every default as a text, whatever the property's type (a switch,
    // a number): the loader must set each one to the value that text names.
    QString error;
    const Description d = parse(plugin->domXml(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (auto it = d.properties.constBegin(); it != d.properties.constEnd(); ++it) {
        const int index = w->metaObject()->indexOfProperty(qPrintable(it.key()));
        QVERIFY2(index >= 0, qPrintable(it.key()));
        const QMetaProperty property = w->metaObject()->property(index);
        // Here the loader has already resolved the enum text, so the number can be compared with
        // Qt::Horizontal.
        if (it.key() == QLatin1String("orientation")) {
            QCOMPARE(w->property("orientation").toInt(), int(Qt::Horizontal));
            continue;
        }
        if (!property.isWritable())
            continue;
        const QVariant loaded = w->property(qPrintable(it.key()));
        QVERIFY2(loaded.toString() == it.value(),
                 qPrintable(it.key() + QLatin1String(": ") + loaded.toString() + QLatin1String(" for ") + it.value()));
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), QStringLiteral("tarnLabel"));
    // parse() leaves out the properties of items, so the entry text is checked on the built combo
    // box.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        QCOMPARE(combo->itemText(0), QStringLiteral("tarnComboBox"));
}

// Designer opens a drawn form in a process where the platform never started: every bound
// widget is built with its names and texts, and none of them needs a publication to exist.
void TestDesignerPlugins::opensADrawnForm()
{
    // The path is relative to the test's own folder and ends in a form of another plug-in. An
    // empty result means the form was not found.
    const QString file = QFINDTESTDATA("../../plugins/gui/leicadistogui/leicadistogui.ui");
    QVERIFY(!file.isEmpty());
    QFile ui(file);
    QVERIFY(ui.open(QIODevice::ReadOnly));
    QUiLoader uiLoader;
    uiLoader.clearPluginPaths();
    uiLoader.addPluginPath(QFileInfo(loader.fileName()).absolutePath());
    QScopedPointer<QWidget> built(uiLoader.load(&ui));
    QVERIFY2(built, qPrintable(uiLoader.errorString()));
    // A plain QLineEdit would match this lookup too, so the class name is compared as well, to
    // show that the collection's widget was really built.
    auto* device = built->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkDevice"));
    QVERIFY(device);
    QCOMPARE(QString::fromLatin1(device->metaObject()->className()), QStringLiteral("TarnLineEditWidget"));
    QCOMPARE(device->text(), QStringLiteral("/dev/rfcomm0"));
    QCOMPARE(device->property("name").toString(), QStringLiteral(".Link.Device"));
    auto* type = built->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    QVERIFY(type);
    QCOMPARE(type->count(), 3);
    QCOMPARE(type->itemText(2), QStringLiteral("Leica Disto D8"));
    built->show();
    // Focus and key events need a window that is actually on screen, so the test waits before
    // typing.
    QVERIFY(QTest::qWaitForWindowExposed(built.data()));
    device->setFocus();
    // With everything selected the typed path replaces the old one; otherwise the keys would be
    // inserted into "/dev/rfcomm0".
    device->selectAll();
    QTest::keyClicks(device, QStringLiteral("/dev/rfcomm1"));
    QTest::keyClick(device, Qt::Key_Return);
    // Return finishes the edit while no publication is there to answer, and the typed text must
    // stay in the field.
    QCOMPARE(device->text(), QStringLiteral("/dev/rfcomm1"));
    type->setCurrentIndex(2);
    QCOMPARE(type->currentIndex(), 2);
}

void TestDesignerPlugins::editedInDesigner_data()
{
    eachPlugin_data();
}

// A widget dropped on a form, in a process where the platform never started, is edited in the
// property editor through values at the edges of their types while it is drawn between the
// edits, then deleted and dropped again: it stays drawable and unbound, and keeps the names
// it is given as they are.
void TestDesignerPlugins::editedInDesigner()
{
    QFETCH(int, position);
    QDesignerCustomWidgetInterface* plugin = collection->customWidgets().at(position);
    QWidget form;
    form.resize(320, 240);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The second round shows that deleting a widget leaves nothing behind in the plug-in that
    // prevents a new one from being created and edited.
    for (int drop = 0; drop < 2; ++drop) {
        QPointer<QWidget> w = plugin->createWidget(&form);
        QVERIFY(w);
        w->setGeometry(10, 10, 200, 120);
        w->show();
        const QMetaObject* meta = w->metaObject();
        // Starting at propertyOffset() visits only the properties that the widget's own class
        // declares, not those inherited from its base classes.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isWritable() || property.isEnumType())
                continue;
            QVariantList edges;
            switch (int(property.type())) {
            case QVariant::Int:
                edges = {INT_MAX, INT_MIN, -1, 0, 1};
                break;
            case QVariant::Double:
                // Not-a-number, both infinities and the largest finite values of either sign,
                // where scale arithmetic can overflow, then zero as the last edit before the old
                // value returns.
                edges = {nan, inf, -inf, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0.0};
                break;
            case QVariant::Bool:
                edges = {true, false};
                break;
            case QVariant::String:
                // In order: a null string, names with empty parts between and after the
                // separators, 300 separators that split into 301 empty parts, and non-ASCII text
                // with a "%1" that QString::arg() would replace.
                edges = {QString(), QStringLiteral("x.Y;;z.W;"), QString(300, QLatin1Char(';')),
                         QStringLiteral("\u00e4\u00f6.%1")};
                break;
            default:
                // Leaves the switch and moves on to the next property, so types such as colours
                // are not edited.
                continue;
            }
            const QVariant before = w->property(property.name());
            for (const QVariant& edge : edges) {
                // The result is not checked: a setter may refuse or limit an edge value, as long
                // as the widget can still be drawn.
                w->setProperty(property.name(), edge);
                // grab() paints at once into a pixmap, so each edge value goes through the paint
                // code before the next edit replaces it.
                QVERIFY2(!w->grab().isNull(), property.name());
                // A scale limit or a base line is never made NaN or infinite by an edit.
                const QString key = QString::fromLatin1(property.name());
                if (property.type() == QVariant::Double &&
                    (key.startsWith(QLatin1String("minimum")) || key.startsWith(QLatin1String("maximum")) ||
                     key == QLatin1String("baseline")))
                    QVERIFY2(std::isfinite(w->property(property.name()).toDouble()), property.name());
            }
            // The old value is put back, so each property is tested from the widget's starting
            // state and not on top of another property's edge value.
            w->setProperty(property.name(), before);
            QVERIFY2(!w->grab().isNull(), property.name());
        }
        if (meta->indexOfProperty("name") >= 0) {
            // The joined text has to come back unchanged from every widget with a name property,
            // whether it reads it as one name or as two.
            w->setProperty("name", QStringLiteral("dpub.A;dpub.B"));
            QCOMPARE(w->property("name").toString(), QStringLiteral("dpub.A;dpub.B"));
        }
        // A cross-cast from QWidget; a widget that does not derive from this base gives null and
        // is skipped. The names just set must not have created a subscription.
        if (auto* base = dynamic_cast<TarnWidgetBase*>(w.data()))
            QVERIFY(base->getTarnSubscription(0) == nullptr);
        form.grab();
        // Deletes the widget while its form is still shown, as when it is removed in Designer. The
        // QPointer then reads null, and the form lives on for the second round.
        delete w;
        QVERIFY(w.isNull());
    }
}

QTEST_MAIN(TestDesignerPlugins)
#include "tst_designerplugins.moc"
