/*
 * Checks, row by row, that tarl::WireText turns a QVariant into the expected text, and that a
 * typed variant without a value gives an empty text.
 */
#include "wiretext.h"

#include <QtTest>

class TestWireText : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // With 17 significant digits the sum reads 0.30000000000000004; 15 digits round it to 0.3.
        QTest::newRow("double, 15 digits") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("double 0") << QVariant(0.0) << "0";
        QTest::newRow("float") << QVariant(1.5f) << "1.5";
        QTest::newRow("int 0") << QVariant(0) << "0";
        QTest::newRow("bool false") << QVariant(false) << "false";
        QTest::newRow("text") << QVariant(QStringLiteral("a b")) << "a b";
        // A QVariant made from a type alone is null yet converts to 0, so only a null check tells
        // it from the zero rows.
        QTest::newRow("empty double") << QVariant(QVariant::Double) << "";
        QTest::newRow("empty int") << QVariant(QVariant::Int) << "";
        QTest::newRow("empty unsigned") << QVariant(QVariant::UInt) << "";
        QTest::newRow("empty bool") << QVariant(QVariant::Bool) << "";
        QTest::newRow("no value") << QVariant() << "";
    }
    void text()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(tarl::WireText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestWireText)
#include "tst_wiretext.moc"
