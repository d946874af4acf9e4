/*
 * Exercises two text lookups of smath: DefaultValue, which takes the value behind a key out of
 * "key = value" entries, and Contains, which looks for a text inside a value or a list. A slot
 * with a partner ending in _data runs once per row that the partner adds, and QFETCH reads the
 * row's columns by name, with the type they were declared with. The rows pin down that a single
 * entry and a list of entries follow different rules for blanks and for the = sign. The class has
 * no fields, so the slots share no state.
 */
#include "algo/smath.h"

#include <QtTest>

using namespace tarl;
using tarl::algo::smath;

class TestSmath : public QObject {
    Q_OBJECT
private slots:
    void defaultValueSingle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QVariant>("expected");
        // No row expects a real value equal to this text, so getting it back shows that nothing
        // was found.
        const QVariant def(QStringLiteral("default"));
        QTest::newRow("blank before =, blank kept") << "Speed"
                                                    << "Speed = 12.5" << false << QVariant(" 12.5");
        // In the single-entry form an = counts only from one character behind the key's end
        // onwards. In "Speed=12.5" the key ends at index 5, where the = stands, and from index 6
        // on there is no other.
        QTest::newRow("= right after the key is skipped") << "Speed"
                                                          << "Speed=12.5" << false << def;
        QTest::newRow("later = is found") << "Speed"
                                          << "Speed==4" << false << QVariant("4");
        QTest::newRow("key missing") << "Width"
                                     << "Speed = 12.5" << false << def;
        QTest::newRow("case differs, sensitive") << "speed"
                                                 << "Speed = 1" << false << def;
        QTest::newRow("case differs, insensitive") << "speed"
                                                   << "Speed = 1" << true << QVariant(" 1");
        // Case is ignored for the comparison only. The value has to come from the entry as given,
        // otherwise Auto would come back as AUTO.
        QTest::newRow("value keeps its case") << "MODE"
                                              << "mode = Auto" << true << QVariant(" Auto");
        // "ß" upper-cases to two letters; the value is still read from behind the key.
        QTest::newRow("insensitive after a letter that grows")
            << "speed"
            << "Maße speed = 12.5" << true << QVariant(" 12.5");
        QTest::newRow("no = after the key") << "Speed"
                                            << "Speed 12" << false << def;
        QTest::newRow("key at the very end") << "Speed"
                                             << "MaxSpeed" << false << def;
    }
    void defaultValueSingle()
    {
        QFETCH(QString, key);
        QFETCH(QString, entry);
        QFETCH(bool, caseInsensitive);
        QFETCH(QVariant, expected);
        QCOMPARE(
            smath::DefaultValue(key, QVariant(entry), QVariant(QStringLiteral("default")), caseInsensitive),
            expected);
    }

    void defaultValueList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QVariant>("expected");
        const QVariant def(42);
        // The list form drops blanks, so the result is "12.5" where the single form keeps " 12.5".
        QTest::newRow("blanks removed")
            << "Speed" << QStringList{"Speed = 12.5"} << false << QVariant("12.5");
        // The key is matched anywhere in the entry, not just at its start, so "Speed=" is found at
        // index 3 of "MaxSpeed=3".
        QTest::newRow("key at the end of a longer name")
            << "Speed" << QStringList{"MaxSpeed=3"} << false << QVariant("3");
        QTest::newRow("first matching entry wins")
            << "Speed" << QStringList{"Width=1", "Speed=2", "Speed=3"} << false << QVariant("2");
        // The key loses its blanks too and becomes "Speed=". As it already ends in =, it gets no
        // second one.
        QTest::newRow("key with = and blanks")
            << " Spe ed =" << QStringList{"Speed=7"} << false << QVariant("7");
        QTest::newRow("= inside the key gets another")
            << "a=b" << QStringList{"a=b=5", "a=b"} << false << QVariant("5");
        QTest::newRow("everything after the first key")
            << "x" << QStringList{"x=1,y=x=2"} << false << QVariant("1,y=x=2");
        QTest::newRow("not found gives default") << "Speed" << QStringList{"Width=1"} << false << def;
        QTest::newRow("empty list gives default") << "Speed" << QStringList{} << false << def;
        QTest::newRow("case sensitive") << "speed" << QStringList{"Speed=1"} << false << def;
        QTest::newRow("case insensitive keeps value case")
            << "mode" << QStringList{"MODE=Auto"} << true << QVariant("Auto");
        // Upper-casing turns "Maße:" into "MASSE:", one letter longer. The value starts at index
        // 12 of the folded text but at 11 of the entry, so the folded position used on the entry
        // would give "2.5".
        QTest::newRow("case insensitive after a letter that grows")
            << "speed" << QStringList{"Maße:speed=12.5"} << true << QVariant("12.5");
        // Here the key grows instead. The match in the entry is six characters with its =, while
        // the key as given has five, so skipping by the key's own length would leave "=3".
        QTest::newRow("case insensitive key with a letter that grows")
            << "maße" << QStringList{"MASSE=3"} << true << QVariant("3");
    }
    void defaultValueList()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, entries);
        QFETCH(bool, caseInsensitive);
        QFETCH(QVariant, expected);
        const QVariant def(42);

        // The three list forms agree.
        QCOMPARE(smath::DefaultValue(key, entries, def, caseInsensitive), expected);
        QList<QVariant> variants;
        TarnVArray array;
        for (const QString& e : entries) {
            variants.append(QVariant(e));
            array.append(QVariant(e));
        }
        QCOMPARE(smath::DefaultValue(key, variants, def, caseInsensitive), expected);
        QCOMPARE(smath::DefaultValue(key, array, def, caseInsensitive), expected);
    }

    void defaultValueReadsNumbers()
    {
        TarnVArray entries;
        // The number 5 is read as text, does not contain "n=" and is passed over without ending
        // the search.
        entries << QVariant(5) << QVariant(QStringLiteral("n=3"));
        QCOMPARE(smath::DefaultValue(QStringLiteral("n"), entries, QVariant(), false), QVariant("3"));
    }

    void contains_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<bool>("expected");
        QTest::newRow("contained") << "ee" << QVariant("Speed") << false << true;
        QTest::newRow("not contained") << "x" << QVariant("Speed") << false << false;
        QTest::newRow("case sensitive") << "SPEED" << QVariant("Speed") << false << false;
        QTest::newRow("case insensitive") << "SPEED" << QVariant("speed") << true << true;
        // An empty text counts as not contained, unlike in QString::contains, which reports true
        // for it.
        QTest::newRow("empty text") << "" << QVariant("Speed") << false << false;
        QTest::newRow("empty value") << "a" << QVariant("") << false << false;
        // The value is searched in its text form, and "3120" holds "12" from index 1.
        QTest::newRow("number value") << "12" << QVariant(3120) << false << true;
        QTest::newRow("value inside text is not enough") << "Speeds" << QVariant("Speed") << false << false;
    }
    void contains()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(bool, caseInsensitive);
        QFETCH(bool, expected);
        QCOMPARE(smath::Contains(text, value, caseInsensitive), expected);
    }

    void containsList()
    {
        // One matching element is enough, and matching stays by substring: "et" is found inside
        // "Beta". The empty element makes sure that an empty search text does not match even
        // there.
        const QStringList list{"alpha", "Beta", ""};
        QVERIFY(smath::Contains(QStringLiteral("et"), list, false));
        QVERIFY(!smath::Contains(QStringLiteral("BET"), list, false));
        QVERIFY(smath::Contains(QStringLiteral("BET"), list, true));
        QVERIFY(!smath::Contains(QString(), list, true));
        QVERIFY(!smath::Contains(QStringLiteral("a"), QStringList(), false));

        const QList<QVariant> variants{QVariant(17), QVariant(QStringLiteral("x"))};
        QVERIFY(smath::Contains(QStringLiteral("7"), variants, false));
        QVERIFY(!smath::Contains(QStringLiteral("y"), variants, true));
    }
};

// Expands to a main with a QCoreApplication, so no display is needed. The moc include has to
// follow the class, because the generated code needs its full definition.
QTEST_GUILESS_MAIN(TestSmath)
#include "tst_smath.moc"
