// A form drawn in Designer: the generated code sets every widget's properties through the
// setters it derives from the property names.

#include "ui_tst_designerform.h"

#include "tarncheckboxwidget.h"
#include "tarncomboboxwidget.h"
#include "tarngroupboxwidget.h"
#include "tarnlabelwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnlistwidget.h"
#include "tarnnumericwidget.h"
#include "tarnprogressbarwidget.h"
#include "tarnpushbuttonwidget.h"
#include "tarnradiobuttonwidget.h"
#include "tarnsliderwidget.h"
#include "tarntablewidget.h"

#include <QApplication>
#include <QTest>

// Builds a form from its generated setup code and checks that each widget's properties arrived,
// first through the typed getters and then by property name through the meta-object. Each test
// calls setupUi() on a fresh stack QWidget, so no state passes between tests or rows. The expected
// values repeat what the .ui file sets, so a change to the form has to be matched here. Nothing in
// these tests publishes data: they look at stored configuration, not at displayed values.
class TestDesignerForm : public QObject {
    Q_OBJECT
private slots:
    void propertiesFromTheForm();
    void propertiesByName_data();
    void propertiesByName();
};

// Calls the getters directly, so a renamed or retyped getter already fails at compile time. The ui
// object only holds plain pointers; the widgets are children of the form and are deleted with it.
void TestDesignerForm::propertiesFromTheForm()
{
    QWidget form;
    Ui::DesignerForm ui;
    ui.setupUi(&form);

    QCOMPARE(ui.tarnLabel->getName(), QStringLiteral(".Speed"));
    QCOMPARE(ui.tarnLabel->getIndex(), 3);
    QCOMPARE(ui.tarnLabel->formatString(), QStringLiteral("f.1"));
    QCOMPARE(ui.tarnLabel->condition2text(), QStringLiteral("Running"));
    QCOMPARE(ui.tarnLabel->condition2Value(), 7);
    QVERIFY(ui.tarnLabel->condition3UseJpg());
    QCOMPARE(ui.tarnLCDNumber->getIndex(), 1);
    QCOMPARE(ui.tarnProgressBar->getCount(), 4);
    QVERIFY(ui.tarnCheckBox->isReadOnly());
    QVERIFY(ui.tarnCheckBox->isInverted());
    QCOMPARE(ui.tarnCheckBox->watchdogTime(), 2000);
    QVERIFY(ui.tarnPushButton->enableDownByData());
    // One-name widgets keep a ";" inside their one name.
    QCOMPARE(ui.tarnRadioButton->getNamesSize(), 1);
    QCOMPARE(ui.tarnRadioButton->getName(), QStringLiteral(".Mode;Auto"));
    QCOMPARE(ui.tarnNumeric->getIndex(), 5);
    QVERIFY(ui.tarnSlider->isReadOnly());
    QVERIFY(ui.tarnSlider->isAutoRange());
    // The combo box splits its name property at ";", unlike the radio button above:
    // ".Stored.Index;.Stored.Texts" gives two names, and getName(1) is the second.
    QCOMPARE(ui.tarnComboBox->getNamesSize(), 2);
    QCOMPARE(ui.tarnComboBox->getName(1), QStringLiteral(".Stored.Texts"));
    QCOMPARE(ui.tarnComboBox->getIndex(), 2);
    QCOMPARE(ui.tarnLineEdit->getItemsStringList(), QStringLiteral("None;Low;High"));
    QVERIFY(ui.tarnLineEdit->isItemsAsBitArray());
    QVERIFY(ui.tarnGroupBox->isInverted());
    QCOMPARE(ui.tarnGroupBox->getValues(), QStringLiteral("1,3"));
    QCOMPARE(ui.tarnList->getIndex(), 10);
    QCOMPARE(ui.tarnList->getCount(), 20);
    QVERIFY(ui.tarnList->isReadOnly());
    QCOMPARE(ui.tarnTable->getNamesSize(), 2);
    // getNames() joins the list again with ";", so it returns the text as entered in the form.
    QCOMPARE(ui.tarnTable->getNames(), QStringLiteral(".Stored.Array;.Stored.Index"));
    QCOMPARE(ui.tarnTable->getAlignment(), Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(ui.tarnTable->isSwapRowsAndColumns());
    QVERIFY(ui.tarnTable->isTableEditable());
    QCOMPARE(ui.tarnTable->getItemsStringList(), QStringLiteral("Off;On"));
    QVERIFY(ui.tarnTable->isItemsAsComboBox());
    QVERIFY(ui.tarnTable->isIndexHighlighted());
    QCOMPARE(ui.tarnTable->indexColor(), QColor(Qt::cyan));
}

// Each row names a widget by its object name, a property, and the value it must have straight
// after setupUi(). The QVariant is built with the property's own type: text, int or bool.
void TestDesignerForm::propertiesByName_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("label name") << "tarnLabel"
                                << "name" << QVariant(QStringLiteral(".Speed"));
    QTest::newRow("label index") << "tarnLabel"
                                 << "index" << QVariant(3);
    QTest::newRow("label count") << "tarnLabel"
                                 << "count" << QVariant(0);
    QTest::newRow("combo names") << "tarnComboBox"
                                 << "name" << QVariant(QStringLiteral(".Stored.Index;.Stored.Texts"));
    QTest::newRow("table names") << "tarnTable"
                                 << "name" << QVariant(QStringLiteral(".Stored.Array;.Stored.Index"));
    QTest::newRow("list count") << "tarnList"
                                << "count" << QVariant(20);
    QTest::newRow("slider read-only") << "tarnSlider"
                                      << "readOnly" << QVariant(true);
    QTest::newRow("line edit items") << "tarnLineEdit"
                                     << "itemsStringList" << QVariant(QStringLiteral("None;Low;High"));
}

// What Designer's property editor reads through the meta-object.
void TestDesignerForm::propertiesByName()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QWidget form;
    Ui::DesignerForm ui;
    ui.setupUi(&form);
    // The lookup goes by object name, so a widget renamed in the form gives null here and fails at
    // the next check instead of crashing.
    QObject* widget = form.findChild<QObject*>(object);
    QVERIFY(widget);
    QCOMPARE(widget->property(property.toLatin1().constData()), value);
    // Writing through the meta-object reads back the same.
    QVERIFY(widget->setProperty(property.toLatin1().constData(), value));
    // The value written is the one already there, so this shows that the setter accepts the
    // getter's own output. For a name list, the joined text must split and join back unchanged.
    QCOMPARE(widget->property(property.toLatin1().constData()), value);
}

QTEST_MAIN(TestDesignerForm)
#include "tst_designerform.moc"
