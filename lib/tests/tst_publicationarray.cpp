// The publication-array helpers every plug-in builds its first values and descriptions with.

#include "publishing/publicationarray.h"

#include <QtTest>

#include <limits>

using namespace tarl;

// A slot ending in _data fills the table for the slot of the same name, which Qt Test runs once
// per row. Arrays and descriptions are locals, so no row sees what another left behind.
class TestPublicationArray : public QObject {
    Q_OBJECT
private slots:
    void forms_data();
    void forms();
    void explicitTypeAndEmptyShape();
    void shapeWithoutElementsLeavesTheValues_data();
    void shapeWithoutElementsLeavesTheValues();
    void fill();
};

void TestPublicationArray::forms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("element");
    QTest::newRow("int") << "int" << int(QMetaType::Int) << QVariant(7);
    QTest::newRow("bool") << "bool" << int(QMetaType::Bool) << QVariant(true);
    QTest::newRow("double") << "double" << int(QMetaType::Double) << QVariant(2.5);
    QTest::newRow("text") << "text" << int(QMetaType::QString) << QVariant(QStringLiteral("A01:1"));
    // A string literal reaches bool by a built-in pointer conversion, which C++ prefers to one
    // through a QString constructor. A call that took that path would store true here instead of
    // the text.
    QTest::newRow("C string is text, not bool")
        << "cstring" << int(QMetaType::QString) << QVariant(QStringLiteral("x"));
}

void TestPublicationArray::forms()
{
    QFETCH(QString, form);
    QFETCH(int, type);
    QFETCH(QVariant, element);
    TarnVArray values;
    UserDataProperty property;
    // The C++ type of the value is fixed at compile time, so each form needs its own call; the
    // QVariant column could not select it.
    if (form == QLatin1String("int"))
        InitPublicationArray(values, 7, property, QStringLiteral("d"), 2, 3, true, 0);
    else if (form == QLatin1String("bool"))
        InitPublicationArray(values, true, property, QStringLiteral("d"), 2, 3, true, 0);
    else if (form == QLatin1String("double"))
        InitPublicationArray(values, 2.5, property, QStringLiteral("d"), 2, 3, true, 0);
    else if (form == QLatin1String("text"))
        InitPublicationArray(values, QStringLiteral("A01:1"), property, QStringLiteral("d"), 2, 3, true, 0);
    else
        InitPublicationArray(values, "x", property, QStringLiteral("d"), 2, 3, true, 0);
    // 2 rows of 3 columns make 6 elements. The count is checked first because the loop below would
    // pass on an empty array.
    QCOMPARE(values.size(), 6);
    for (const QVariant& v : values)
        QCOMPARE(v, element);
    // The last argument was 0 in each call, so the type must follow from the value: 7 gives Int,
    // 2.5 gives Double.
    QCOMPARE(int(property.type), type);
    QCOMPARE(property.rows, 2);
    QCOMPARE(property.columns, 3);
    QCOMPARE(property.description, QStringLiteral("d"));
    QVERIFY(property.global);
}

void TestPublicationArray::explicitTypeAndEmptyShape()
{
    TarnVArray values{1, 2};
    UserDataProperty property;
    // The value is a double but the type named is Int: the named type must win, even though 0 x 4
    // makes no element.
    InitPublicationArray(values, 5.0, property, QStringLiteral("d"), 0, 4, false, int(QVariant::Int));
    // No elements asked for: the values stay, the description takes what it was given.
    QCOMPARE(values.size(), 2);
    QCOMPARE(int(property.type), int(QVariant::Int));
    QVERIFY(!property.global);
}

void TestPublicationArray::shapeWithoutElementsLeavesTheValues_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("no columns") << 3 << 0;
    QTest::newRow("negative rows") << -1 << 4;
    // -2 x -3 is 6, so each factor has to be checked, not just the product.
    QTest::newRow("both negative, product positive") << -2 << -3;
    // 65537 x 65537 is 4295098369, which is 2^32 + 131073: cut to 32 bits it looks like a
    // plausible size.
    QTest::newRow("beyond an array, product wraps to 131073") << 65537 << 65537;
    // 65536 x 32769 is 2147549184, just past the largest int; cut to 32 bits it is -2147418112.
    QTest::newRow("beyond an array, product wraps negative") << 65536 << 32769;
    QTest::newRow("largest int rows of two") << std::numeric_limits<int>::max() << 2;
}

void TestPublicationArray::shapeWithoutElementsLeavesTheValues()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    TarnVArray values{1, 2};
    UserDataProperty property;
    InitPublicationArray(values, 5.0, property, QStringLiteral("d"), rows, columns, true, 0);
    // Nothing is made that the shape does not describe: the values stay, the type stays unset.
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.at(0), QVariant(1));
    QCOMPARE(values.at(1), QVariant(2));
    // The description keeps the shape exactly as given, negative or oversized, although no element
    // was made for it.
    QCOMPARE(property.rows, rows);
    QCOMPARE(property.columns, columns);
    QCOMPARE(int(property.type), int(QVariant::Invalid));
}

void TestPublicationArray::fill()
{
    TarnVArray values{1, 2, 3};
    // Shrinking from 3 to 2 also overwrites what remains: the 2 at index 1 must become false.
    FillVArray(values, 2, false);
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.at(1), QVariant(false));
    // A negative count empties the array.
    FillVArray(values, -1, 0);
    QCOMPARE(values.size(), 0);
}

QTEST_GUILESS_MAIN(TestPublicationArray)
#include "tst_publicationarray.moc"
