// The generic I/O publisher in-process against one simulated rack: slot publications with their
// names, shapes and values, change-only runs, output requests cached and written by the next
// cycle, and the rack supervision.

#include "e4200fixture.h"
#include "e4200generic.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <limits>

using namespace e4200test;
using tarl::E4200Generic;
using tarl::E4200Publication;

class TestE4200Generic : public QObject {
    Q_OBJECT

    Fixture fixture;

    E4200Generic* start(const QString& instance, const QList<Stored>& stored = {}, tarl::PLUGINID* id = nullptr)
    {
        if (!stored.isEmpty())
            fixture.store(instance, stored);
        auto* driver = new E4200Generic;
        driver->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        const tarl::PLUGINID registered =
            fixture.platform().registerPlugin(driver, instance, fixture.databaseOf(instance));
        if (id)
            *id = registered;
        // Only the test runs poll cycles.
        tarl::test::runIn(driver, [driver] {
            driver->PollCycleTimeUpdated(0, 0, TarnVArray{0}, 0, 1, QStringLiteral("test"));
        });
        return driver;
    }

    static void cycle(E4200Generic* d)
    {
        tarl::test::runIn(d, [d] { d->PollCycleTimerTriggered(); });
    }

    static void park(E4200Generic* d)
    {
        tarl::test::runIn(d, [d] { d->Unload(); });
    }

    static constexpr uint16_t DO16 = 0x2F00;

private slots:
    void init()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        Simulator::addRack(rackOne(), {DO8, DI8, AI4, AO4});
        Simulator::setDigitalInputs(rackOne(), 2, 0x81);
        Simulator::setAnalogInputs(rackOne(), 3, {3.14159, -1.2346, 0, 20});
        Simulator::setAnalogOutputs(rackOne(), 4, {4, 4, 4, 4});
    }

    void slotPublications()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        tarl::UserDataProperty p;
        QCOMPARE(Fixture::values(d, name + ".rack1.slot0.CPU.status", &p).size(), 3);
        QCOMPARE(p.columns, 3);
        QVERIFY(!p.global);
        // Load publishes the rack status it starts from; the first cycle reads the rack's.
        QCOMPARE(ints(Fixture::values(d, name + ".rack1.slot0.CPU.status")), (QVariantList{4, 0, 0}));
        cycle(d);
        QCOMPARE(ints(Fixture::values(d, name + ".rack1.slot0.CPU.status")), (QVariantList{0, 1, 0}));
        QCOMPARE(Fixture::values(d, name + ".rack1.slot2.DI8.word", &p).value(0).toUInt(), 0x81u);
        QVERIFY(p.description.startsWith(QStringLiteral("Rack #1: ")));
        QCOMPARE(doubles(Fixture::values(d, name + ".rack1.slot3.AI4.double")),
                 (QVariantList{3.142, -1.235, 0.0, 20.0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".rack1.slot4.AO4.double")),
                 (QVariantList{4.0, 4.0, 4.0, 4.0}));
        QVERIFY(Fixture::exists(d, name + ".rack1.slot1.DO8.word"));
        QCOMPARE(d->RequestLocalPluginDesc(),
                 QStringLiteral("MOXA ioLogik E4200 Generic actuator interface"));
        QVERIFY(log.contains(
            QStringLiteral("*** poll cycle timer stopped as interval of 0 ms is below limit of 10 ms ***")));
        park(d);
    }

    // Values unchanged since the last cycle publish nothing; elements 0, 1 and 3 changed give
    // two updates.
    void changedRuns()
    {
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        E4200Publication* ai = nullptr;
        tarl::test::runIn(d, [&] { ai = d->slotPublication(0, 3); });
        QVERIFY(ai);
        QSignalSpy updates(ai, &tarl::Publication::NotifyUpdateSignal);
        cycle(d);
        QCOMPARE(updates.size(), 0);
        Simulator::setAnalogInputs(rackOne(), 3, {1, 2, 0, 5});
        cycle(d);
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates[0].at(3).toInt(), 0);
        QCOMPARE(updates[0].at(4).toInt(), 2);
        QCOMPARE(updates[1].at(3).toInt(), 3);
        QCOMPARE(updates[1].at(5).toString(), QStringLiteral("e4200generic<") + name + QLatin1Char('>'));
        park(d);
    }

    // A reading that stays what it was is no change, whatever it holds: one that is no number or
    // infinite is published once, not at every cycle.
    void unchangedReadingPublishedOnce_data()
    {
        QTest::addColumn<double>("input");
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
        QTest::newRow("largest double") << std::numeric_limits<double>::max();
    }
    void unchangedReadingPublishedOnce()
    {
        QFETCH(double, input);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        E4200Publication* ai = nullptr;
        tarl::test::runIn(d, [&] { ai = d->slotPublication(0, 3); });
        QVERIFY(ai);
        cycle(d);
        QSignalSpy updates(ai, &tarl::Publication::NotifyUpdateSignal);
        Simulator::setAnalogInputs(rackOne(), 3, {input, -1.2346, 0, 20});
        cycle(d);
        QCOMPARE(updates.size(), 1);
        const double published = Fixture::values(d, name + ".rack1.slot3.AI4.double").value(0).toDouble();
        QVERIFY(published == input || (std::isnan(published) && std::isnan(input)));
        cycle(d);
        cycle(d);
        QCOMPARE(updates.size(), 1);
        park(d);
    }

    // Rounding to three decimals never turns a finite reading into another number: values with
    // no fraction left to round come through as read, the largest ones too.
    void inputsBeyondTheFractionBits_data()
    {
        QTest::addColumn<double>("input");
        QTest::newRow("1e306") << 1e306;
        QTest::newRow("largest double, negative") << -std::numeric_limits<double>::max();
        QTest::newRow("odd whole number past 2^52") << 4503599627370497.0;
    }

    void inputsBeyondTheFractionBits()
    {
        QFETCH(double, input);
        Simulator::setAnalogInputs(rackOne(), 3, {input, 1.23456, 0, 0});
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        cycle(d);
        const QVariantList published = doubles(Fixture::values(d, name + ".rack1.slot3.AI4.double"));
        QVERIFY2(published.value(0).toDouble() == input,
                 qPrintable(QString::number(published.value(0).toDouble(), 'g', 17)));
        QCOMPARE(published.value(1).toDouble(), 1.235);
        park(d);
    }

    void outputRequests_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("written"); // the write-log tail, empty when nothing is written
        QTest::newRow("DO word 5 sets channels 0 and 2 only") << 1 << 0 << QVariantList{5u} << "DO 0 8 5";
        QTest::newRow("a word publication takes the first of two values")
            << 1 << 0 << QVariantList{5u, 1u} << "DO 0 8 5";
        QTest::newRow("AO at index 3 with three values takes the first")
            << 4 << 3 << QVariantList{8.0, 9.0, 10.0} << "AO 3 1 8";
        QTest::newRow("AO beyond the module") << 4 << 4 << QVariantList{8.0} << "";
        QTest::newRow("DO word that is no number is refused")
            << 1 << 0 << QVariantList{std::numeric_limits<double>::quiet_NaN()} << "";
        QTest::newRow("DO word given as text is taken") << 1 << 0 << QVariantList{QStringLiteral("5")} << "DO 0 8 5";
        // Qt would round a fraction and wrap a negative or too large word onto other channels.
        QTest::newRow("DO word -1 is refused") << 1 << 0 << QVariantList{-1} << "";
        QTest::newRow("DO word 4.6 is refused") << 1 << 0 << QVariantList{4.6} << "";
        QTest::newRow("DO word beyond 32 bits is refused") << 1 << 0 << QVariantList{4294967301.0} << "";
        // Bit 8 names no channel of a DO8: written without it, the word would be another one.
        QTest::newRow("DO word past the last channel is refused") << 1 << 0 << QVariantList{0x105u} << "";
        // An empty value (what a NULL or an unfilled entry reads as) holds no number, though Qt
        // reads it as 0: written, it would switch every channel off or drive the output to 0.
        QTest::newRow("DO word that is empty is refused") << 1 << 0 << QVariantList{QVariant(QVariant::UInt)} << "";
        QTest::newRow("AO value that is empty is refused")
            << 4 << 1 << QVariantList{QVariant(QVariant::Double)} << "";
        QTest::newRow("AO text beyond any double is refused")
            << 4 << 1 << QVariantList{QStringLiteral("1e400")} << "";
        QTest::newRow("AO values with one infinite are refused")
            << 4 << 0 << QVariantList{8.0, std::numeric_limits<double>::infinity()} << "";
        // A switch is no output value, though Qt reads on as 1: channel 0 switched on, or the
        // output driven to 1.
        QTest::newRow("DO word given as a switch is refused") << 1 << 0 << QVariantList{true} << "";
        QTest::newRow("AO value given as a switch is refused") << 4 << 1 << QVariantList{true} << "";
        QTest::newRow("DI requests do nothing") << 2 << 0 << QVariantList{1u} << "";
        QTest::newRow("AI requests do nothing") << 3 << 0 << QVariantList{1.0} << "";
        QTest::newRow("CPU status requests do nothing") << 0 << 1 << QVariantList{3u} << "";
    }
    void outputRequests()
    {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(QVariantList, values);
        QFETCH(QString, written);
        TraceLog log;
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        Simulator::clearWriteLog();
        bool accepted = true;
        tarl::test::runIn(d, [&] {
            TarnVArray v = toArray(values);
            accepted = d->slotPublication(0, slot)->UserRequestAutoUpdate(v, index, QStringLiteral("op"));
        });
        QVERIFY(!accepted);
        QCOMPARE(log.contains(QStringLiteral("Update request ")), slot == 1 || slot == 4);
        // A refused empty value is named as such, not as the 0 Qt reads it as.
        if (values.value(0).isNull())
            QVERIFY(log.contains(QStringLiteral(": <empty> is no finite number, request refused")));
        QVERIFY(Simulator::writeLog().isEmpty());
        cycle(d);
        const QStringList w = Simulator::writeLog();
        if (written.isEmpty()) {
            QVERIFY2(w.isEmpty(), qPrintable(w.join(QLatin1Char('|'))));
        }
        else {
            QCOMPARE(w.size(), 1);
            QVERIFY2(w[0].endsWith(written), qPrintable(w[0]));
            if (slot == 1)
                QCOMPARE(Fixture::values(d, name + ".rack1.slot1.DO8.word").value(0).toUInt(), 5u);
        }
        park(d);
    }

    // The request's line shows the requester's tag as given, also when it holds "%1".
    void requestLineKeepsTheTag()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        tarl::test::runIn(d, [&] {
            TarnVArray v{5u};
            d->slotPublication(0, 1)->UserRequestAutoUpdate(v, 0, QStringLiteral("op%1%2"));
        });
        QCOMPARE(log.matching(QStringLiteral("Update request ")),
                 QStringList{"Update request " + name + ".rack1.slot1.DO8.word (op%1%2) <1:1>"});
        park(d);
    }

    // The slot publications carry the instance name as given, also one holding "%1" or "%2".
    void slotNamesKeepTheInstanceName()
    {
        const QString name = fixture.nextInstance(QStringLiteral("gen%1%2_"));
        E4200Generic* d = start(name);
        cycle(d);
        QCOMPARE(ints(Fixture::values(d, name + ".rack1.slot0.CPU.status")), (QVariantList{0, 1, 0}));
        QCOMPARE(Fixture::values(d, name + ".rack1.slot2.DI8.word").value(0).toUInt(), 0x81u);
        QCOMPARE(doubles(Fixture::values(d, name + ".rack1.slot3.AI4.double")),
                 (QVariantList{3.142, -1.235, 0.0, 20.0}));
        park(d);
    }

    // An output asked for just before Unload is written then, not dropped with the caches.
    void requestJustBeforeUnloadIsWritten()
    {
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        cycle(d);
        tarl::test::runIn(d, [&] {
            TarnVArray word{5u};
            d->slotPublication(0, 1)->UserRequestAutoUpdate(word, 0, QStringLiteral("op"));
            TarnVArray ao{8.0};
            d->slotPublication(0, 4)->UserRequestAutoUpdate(ao, 2, QStringLiteral("op"));
        });
        park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 5u);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{4, 4, 8, 4}));
    }

    // A rack whose last call timed out, or whose link the cycle has dropped since, is left out
    // of the flush; an output asked for meanwhile is still owed to it at Unload. It gets one new
    // link and the write; a rack that cannot be reached keeps its outputs, and the log says so.
    // With nothing asked for, no rack is linked again (a connect waits out the time-out).
    void requestBeforeUnloadToARackOut_data()
    {
        QTest::addColumn<int>("cyclesAfterTheTimeOut");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("asked");
        QTest::newRow("timed out, link held") << 0 << true << true;
        QTest::newRow("link dropped") << 1 << true << true;
        QTest::newRow("off line") << 1 << false << true;
        QTest::newRow("off line, nothing asked for") << 1 << false << false;
    }
    void requestBeforeUnloadToARackOut()
    {
        QFETCH(int, cyclesAfterTheTimeOut);
        QFETCH(bool, online);
        QFETCH(bool, asked);
        TraceLog log;
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        cycle(d);
        Simulator::failNext(rackOne(), QStringLiteral("E42_AO_Reads"), 2001, 1);
        cycle(d);
        for (int i = 0; i < cyclesAfterTheTimeOut; ++i)
            cycle(d);
        Simulator::setOnline(rackOne(), online);
        Simulator::clearWriteLog();
        if (asked) {
            tarl::test::runIn(d, [&] {
                TarnVArray word{5u};
                d->slotPublication(0, 1)->UserRequestAutoUpdate(word, 0, QStringLiteral("op"));
                TarnVArray ao{8.0};
                d->slotPublication(0, 4)->UserRequestAutoUpdate(ao, 2, QStringLiteral("op"));
            });
        }
        Simulator::clearCalls();
        park(d);
        QCOMPARE(Simulator::openHandles(), 0);
        if (!asked) {
            QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXEIO_Connect")), quint64(0));
            QVERIFY(!log.contains(QStringLiteral("cannot be reached")));
        }
        else if (online) {
            QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 5u);
            QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{4, 4, 8, 4}));
            QVERIFY(!log.contains(QStringLiteral("cannot be reached")));
        }
        else {
            QVERIFY(Simulator::writeLog().isEmpty());
            QCOMPARE(log.matching(QStringLiteral("cannot be reached")),
                     QStringList{"*** rack #1 cannot be reached: it keeps the outputs it holds ***"});
        }
    }

    // Two requesters between the same two cycles: outputs of one AO module apart from each other
    // both go out with the channels between them as they were, the later of two words for one DO
    // module replaces the earlier one, and every value shows once read back. A request in the
    // cycle after changes only what it names.
    void twoRequestersBetweenCycles()
    {
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        Simulator::setAnalogOutputs(rackOne(), 4, {4, 5, 6, 7});
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        cycle(d);
        const QString ao = name + QStringLiteral(".rack1.slot4.AO4.double");
        const QString word = name + QStringLiteral(".rack1.slot1.DO8.word");
        QCOMPARE(doubles(Fixture::values(d, ao)), (QVariantList{4.0, 5.0, 6.0, 7.0}));
        auto request = [d](int slot, const QVariantList& values, int index, const QString& who) {
            tarl::test::runIn(d, [&] {
                TarnVArray v = toArray(values);
                QVERIFY(!d->slotPublication(0, slot)->UserRequestAutoUpdate(v, index, who));
            });
        };
        request(4, {8.0}, 0, QStringLiteral("first"));
        request(1, {0x0Fu}, 0, QStringLiteral("first"));
        request(4, {9.5}, 3, QStringLiteral("second"));
        request(1, {0x30u}, 0, QStringLiteral("second"));
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{4, 5, 6, 7}));
        cycle(d);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{8, 5, 6, 9.5}));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x30u);
        QCOMPARE(doubles(Fixture::values(d, ao)), (QVariantList{8.0, 5.0, 6.0, 9.5}));
        QCOMPARE(Fixture::values(d, word).value(0).toUInt(), 0x30u);

        request(4, {12.0}, 1, QStringLiteral("first"));
        cycle(d);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{8, 12, 6, 9.5}));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x30u);
        QCOMPARE(doubles(Fixture::values(d, ao)), (QVariantList{8.0, 12.0, 6.0, 9.5}));
        park(d);
    }

    // Two racks, the second away for a while: the rack that answers still gets the outputs asked
    // for it, though no slot value is published until both racks poll again; the output asked
    // for the rack away waits through its disconnect and connect and goes out on its return,
    // and then every value shows, read back.
    void secondRackAwayWhileRequestsCome()
    {
        const QString rackTwo = QStringLiteral("192.168.127.101");
        Simulator::addRack(rackTwo, {AO4, DI8});
        Simulator::setAnalogOutputs(rackTwo, 1, {4, 4, 4, 4});
        Simulator::setDigitalInputs(rackTwo, 2, 0x01);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name, {{".System.NbrRacks", 1, 1, {2}},
                                       {".Link.IpAddresses", 1, 2, {rackOne(), rackTwo}}});
        cycle(d);
        const QString aoOne = name + QStringLiteral(".rack1.slot4.AO4.double");
        const QString aoTwo = name + QStringLiteral(".rack2.slot1.AO4.double");
        const QString diTwo = name + QStringLiteral(".rack2.slot2.DI8.word");
        const QString status = name + QStringLiteral(".Link.RackStatus");
        QCOMPARE(doubles(Fixture::values(d, aoTwo)), filled(4, 4.0));
        QCOMPARE(Fixture::values(d, diTwo).value(0).toUInt(), 0x01u);

        Simulator::setOnline(rackTwo, false);
        cycle(d); // its poll times out
        tarl::test::runIn(d, [&] {
            TarnVArray one{8.0};
            d->slotPublication(0, 4)->UserRequestAutoUpdate(one, 0, QStringLiteral("op"));
            TarnVArray two{10.0};
            d->slotPublication(1, 1)->UserRequestAutoUpdate(two, 1, QStringLiteral("op"));
        });
        Simulator::setAnalogInputs(rackOne(), 3, {1, 2, 3, 4});
        Simulator::setDigitalInputs(rackTwo, 2, 0x03);
        cycle(d); // rack 2 is disconnected
        cycle(d); // and cannot be connected
        QCOMPARE(Fixture::values(d, status).value(3).toInt(), 4);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{8, 4, 4, 4}));
        QCOMPARE(Simulator::analogOutputs(rackTwo, 1), (QVector<double>{4, 4, 4, 4}));
        QCOMPARE(doubles(Fixture::values(d, aoOne)).value(0).toDouble(), 4.0);
        QCOMPARE(doubles(Fixture::values(d, name + QStringLiteral(".rack1.slot3.AI4.double"))).value(0).toDouble(),
                 3.142);

        Simulator::setOnline(rackTwo, true);
        for (int i = 0; i < 4 && Fixture::values(d, diTwo).value(0).toUInt() != 0x03u; ++i)
            cycle(d);
        QCOMPARE(Simulator::analogOutputs(rackTwo, 1), (QVector<double>{4, 10, 4, 4}));
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{8, 4, 4, 4}));
        QCOMPARE(Fixture::values(d, diTwo).value(0).toUInt(), 0x03u);
        QCOMPARE(doubles(Fixture::values(d, aoTwo)), (QVariantList{4.0, 10.0, 4.0, 4.0}));
        QCOMPARE(doubles(Fixture::values(d, aoOne)), (QVariantList{8.0, 4.0, 4.0, 4.0}));
        QCOMPARE(doubles(Fixture::values(d, name + QStringLiteral(".rack1.slot3.AI4.double"))),
                 (QVariantList{1.0, 2.0, 3.0, 4.0}));
        cycle(d);
        QCOMPARE(ints(Fixture::values(d, status)).value(3).toInt(), 0);
        park(d);
    }

    // The rack count is cut from two to one between two runs and raised again: the first rack
    // keeps its address and runs alone, and the second comes back with the address stored for it.
    void rackCountCutAndRaisedAgain()
    {
        const QString rackTwo = QStringLiteral("192.168.127.101");
        Simulator::addRack(rackTwo, {DI8});
        Simulator::setDigitalInputs(rackTwo, 1, 0x42);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        tarl::PLUGINID id = -1;
        E4200Generic* d = start(name, {{".System.NbrRacks", 1, 1, {2}},
                                       {".Link.IpAddresses", 1, 2, {rackOne(), rackTwo}}},
                                &id);
        cycle(d);
        QCOMPARE(Fixture::values(d, name + ".rack2.slot1.DI8.word").value(0).toUInt(), 0x42u);
        QVERIFY(fixture.platform().requestUpdate(name + ".System.NbrRacks", TarnVArray{1}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".System.NbrRacks").value(0).toInt(), 1, 30000);
        fixture.platform().unload(id);

        TraceLog log;
        E4200Generic* one = start(name, {}, &id);
        QCOMPARE(Fixture::values(one, name + ".System.NbrRacks").value(0).toInt(), 1);
        QVERIFY(log.contains(QStringLiteral("Rack #1: IP address: ") + rackOne()));
        QVERIFY(!log.contains(QStringLiteral("communication to at least one rack failed")));
        QCOMPARE(ints(Fixture::values(one, name + ".Link.RackStatus")).size(), 3);
        Simulator::setDigitalInputs(rackOne(), 2, 0x18);
        cycle(one);
        QCOMPARE(Fixture::values(one, name + ".rack1.slot2.DI8.word").value(0).toUInt(), 0x18u);
        QVERIFY(fixture.platform().requestUpdate(name + ".System.NbrRacks", TarnVArray{2}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(one, name + ".System.NbrRacks").value(0).toInt(), 2, 30000);
        fixture.platform().unload(id);

        log.clear();
        E4200Generic* two = start(name, {}, &id);
        QVERIFY(log.contains(QStringLiteral("Rack #2: IP address: ") + rackTwo));
        QVERIFY(!log.contains(QStringLiteral("communication to at least one rack failed")));
        Simulator::setDigitalInputs(rackTwo, 1, 0x24);
        cycle(two);
        QCOMPARE(Fixture::values(two, name + ".rack2.slot1.DI8.word").value(0).toUInt(), 0x24u);
        QCOMPARE(Fixture::values(two, name + ".rack1.slot2.DI8.word").value(0).toUInt(), 0x18u);
        park(two);
    }

    // The slot publications outlive Unload (the platform keeps them until the plug-in goes): a
    // request that reaches one afterwards must not use the rack array Unload deleted. A plain run
    // may pass by luck on such a read; under valgrind it is an invalid read.
    void requestAfterUnloadReachesNoRack()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        park(d);
        Simulator::clearWriteLog();
        bool accepted = true;
        tarl::test::runIn(d, [&] {
            TarnVArray word{5u};
            accepted = d->slotPublication(0, 1)->UserRequestAutoUpdate(word, 0, QStringLiteral("op"));
        });
        QVERIFY(!accepted);
        QVERIFY(!log.contains(QStringLiteral("Update request ")));
        QVERIFY(Simulator::writeLog().isEmpty());
    }

    void refusedDatabaseRunsWithout()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        {
            QFile junk(fixture.databaseOf(name));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("no SQLite database here\n");
        }
        E4200Generic* d = start(name);
        QCOMPARE(log.matching(QStringLiteral("cannot be opened")).size(), 1);
        QVERIFY(log.contains(QStringLiteral("running without a database")));
        cycle(d);
        QCOMPARE(Fixture::values(d, name + ".rack1.slot2.DI8.word").value(0).toUInt(), 0x81u);
        park(d);
    }

    void rackTimeOutAndBack()
    {
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        // The last module of the rack times out (a later success would set the link status back).
        Simulator::failNext(rackOne(), QStringLiteral("E42_AI_Reads"), 2001, 1);
        Simulator::failNext(rackOne(), QStringLiteral("E42_AO_Reads"), 2001, 1);
        Simulator::setAnalogInputs(rackOne(), 3, {7, 7, 7, 7});
        cycle(d); // the poll times out: only the rack status is refreshed
        QCOMPARE(doubles(Fixture::values(d, name + ".rack1.slot3.AI4.double")).value(0).toDouble(), 3.142);
        QList<int> statuses;
        for (int k = 0; k < 3; ++k) {
            cycle(d);
            statuses << Fixture::values(d, name + ".Link.RackStatus").value(0).toInt();
        }
        // Disconnected in one cycle, connected in the next, everything published in that one.
        QCOMPARE(statuses, (QList<int>{2, 4, 0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".rack1.slot3.AI4.double")), filled(4, 7.0));
        park(d);
    }

    // An output request whose write times out is neither dropped nor reported as read back: it
    // stays cached through the rack's disconnect and connect, is written once the rack is back,
    // and only then shown, as read back.
    void outputWriteLostIsWrittenOnReturn_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("publication");
        QTest::newRow("AO") << 4 << QStringLiteral("E42_AO_Writes") << QVariant(8.0) << "AO 0 1 8"
                            << ".rack1.slot4.AO4.double";
        QTest::newRow("DO") << 1 << QStringLiteral("E42_DO_Writes") << QVariant(5u) << "DO 0 8 5"
                            << ".rack1.slot1.DO8.word";
    }
    void outputWriteLostIsWrittenOnReturn()
    {
        QFETCH(int, slot);
        QFETCH(QString, function);
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QFETCH(QString, publication);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        const QVariant before = Fixture::values(d, name + publication).value(0);
        Simulator::clearWriteLog();
        tarl::test::runIn(d, [&] {
            TarnVArray v{value};
            d->slotPublication(0, slot)->UserRequestAutoUpdate(v, 0, QStringLiteral("op"));
        });
        Simulator::failNext(rackOne(), function, 2001, 1);
        cycle(d);
        QVERIFY(Simulator::writeLog().isEmpty());
        QCOMPARE(Fixture::values(d, name + publication).value(0), before);
        int cycles = 0;
        while (cycles < 6 && Simulator::writeLog().isEmpty()) {
            cycle(d);
            ++cycles;
        }
        QCOMPARE(Simulator::writeLog().size(), 1);
        QVERIFY2(Simulator::writeLog()[0].endsWith(written), qPrintable(Simulator::writeLog()[0]));
        QCOMPARE(Fixture::values(d, name + publication).value(0).toDouble(), value.toDouble());
        // The rack status of a cycle is taken before its flush: the next one shows the rack back.
        cycle(d);
        QCOMPARE(Fixture::values(d, name + ".Link.RackStatus").value(0).toInt(), 0);
        QCOMPARE(Simulator::writeLog().size(), 1);
        park(d);
    }

    // The rack starts afresh (a power cycle) while an output request waits for the next cycle:
    // the dead link is found, dropped and made again, the request goes out once to the new rack
    // and no channel nobody asked for is written; what the new rack holds is then shown, and a
    // reading that is no number arriving meanwhile is published once. A cycle time refused
    // meanwhile leaves the one in force; a last request just before Unload still goes out.
    void rackStartsAfreshWhileARequestWaits()
    {
        TraceLog log;
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        cycle(d);
        const QString ao = name + QStringLiteral(".rack1.slot4.AO4.double");
        const QString word = name + QStringLiteral(".rack1.slot1.DO8.word");
        const QString ai = name + QStringLiteral(".rack1.slot3.AI4.double");
        const QString status = name + QStringLiteral(".Link.RackStatus");
        QCOMPARE(doubles(Fixture::values(d, ao)), filled(4, 4.0));
        tarl::test::runIn(d, [&] {
            TarnVArray v{7.5};
            QVERIFY(!d->slotPublication(0, 4)->UserRequestAutoUpdate(v, 1, QStringLiteral("op")));
        });

        // Power cycle: the outputs come back at 0, the inputs as the rack reads them now.
        Simulator::addRack(rackOne(), {DO8, DI8, AI4, AO4});
        Simulator::setAnalogInputs(rackOne(), 3, {std::numeric_limits<double>::quiet_NaN(), 1, 2, 3});
        Simulator::setDigitalInputs(rackOne(), 2, 0x42);
        Simulator::clearWriteLog();
        E4200Publication* aiPub = nullptr;
        tarl::test::runIn(d, [&] { aiPub = d->slotPublication(0, 3); });
        QSignalSpy aiUpdates(aiPub, &tarl::Publication::NotifyUpdateSignal);

        const TarnVArray heldCycle = Fixture::values(d, name + QStringLiteral(".System.PollCycleTime"));
        QVERIFY(fixture.platform().requestUpdate(name + QStringLiteral(".System.PollCycleTime"),
                                                 TarnVArray{QStringLiteral("fast")}, 0));
        int cycles = 0;
        while (cycles < 6 &&
               Fixture::values(d, name + QStringLiteral(".rack1.slot2.DI8.word")).value(0).toUInt() !=
                   0x42u) {
            cycle(d);
            ++cycles;
        }
        QVERIFY2(cycles <= 3, qPrintable(QString::number(cycles)));
        QCOMPARE(Simulator::writeLog().size(), 1);
        QVERIFY2(Simulator::writeLog()[0].endsWith(QStringLiteral("AO 1 1 7.5")),
                 qPrintable(Simulator::writeLog()[0]));
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{0, 7.5, 0, 0}));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
        QCOMPARE(doubles(Fixture::values(d, ao)), (QVariantList{0.0, 7.5, 0.0, 0.0}));
        QCOMPARE(Fixture::values(d, word).value(0).toUInt(), 0u);
        const QVariantList shownAi = doubles(Fixture::values(d, ai));
        QVERIFY(std::isnan(shownAi.value(0).toDouble()));
        QCOMPARE(shownAi.mid(1), (QVariantList{1.0, 2.0, 3.0}));
        cycle(d);
        cycle(d);
        QCOMPARE(aiUpdates.size(), 1);
        QCOMPARE(ints(Fixture::values(d, status)).mid(0, 2), (QVariantList{0, 1}));
        QCOMPARE(Simulator::writeLog().size(), 1);
        // The refused cycle time changed nothing: the publication holds what it held, and the
        // timer stays as it was (stopped: only the test runs cycles).
        QCOMPARE(Fixture::values(d, name + QStringLiteral(".System.PollCycleTime")), heldCycle);
        bool active = true;
        tarl::test::runIn(d, [&] { active = d->pollTimerActive(); });
        QVERIFY(!active);

        tarl::test::runIn(d, [&] {
            TarnVArray v{0x81u};
            d->slotPublication(0, 1)->UserRequestAutoUpdate(v, 0, QStringLiteral("op"));
        });
        park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x81u);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{0, 7.5, 0, 0}));
        QCOMPARE(Simulator::openHandles(), 0);
    }

    // The publisher is unloaded while a window watches one of its words and asks for outputs, and
    // is loaded again under the same name: the request made just before the unload is written
    // by it, the one made to the new publisher reaches the rack once through its first cycle, and
    // the window, subscribed all along, is shown the word read back each time, never a word that
    // was only asked for.
    void publisherGoneAndBackUnderAWindow()
    {
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        const QString word = name + QStringLiteral(".rack1.slot1.DO8.word");
        tarl::PLUGINID id = -1;
        E4200Generic* d = start(name, {}, &id);
        cycle(d);
        Watcher window(fixture.platform().probe(), word, Fixture::values(d, word));
        QTRY_VERIFY_WITH_TIMEOUT(!window.seen.isEmpty(), 30000);
        QCOMPARE(window.shown.value(0).toUInt(), 0xFAu);

        QVERIFY(fixture.platform().requestUpdate(word, TarnVArray{0x05u}, 0, QStringLiteral("window")));
        tarl::test::runIn(d, [] {}); // the request has reached the publisher's thread
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x05u);

        Simulator::clearWriteLog();
        E4200Generic* again = start(name, {}, &id);
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(again, word).value(0).toUInt(), 0x05u, 30000);
        QVERIFY(fixture.platform().requestUpdate(word, TarnVArray{0x30u}, 0, QStringLiteral("window")));
        tarl::test::runIn(again, [] {});
        QCOMPARE(Fixture::values(again, word).value(0).toUInt(), 0x05u);
        cycle(again);
        cycle(again);
        QCOMPARE(Simulator::writeLog().size(), 1);
        QVERIFY2(Simulator::writeLog()[0].endsWith(QStringLiteral("DO 0 8 48")),
                 qPrintable(Simulator::writeLog()[0]));
        QCOMPARE(Fixture::values(again, word).value(0).toUInt(), 0x30u);
        QTRY_COMPARE_WITH_TIMEOUT(window.shown.value(0).toUInt(), 0x30u, 30000);
        // The new publication starts from no value (null) until its first publish; every word
        // shown is one the rack held, each once, in order.
        QVariantList words;
        for (const QVariant& v : window.seen)
            if (!v.isNull())
                words << v.toUInt();
        QCOMPARE(words, (QVariantList{0xFAu, 0x05u, 0x30u}));
        fixture.platform().unload(id);
        QCOMPARE(Simulator::openHandles(), 0);
    }

    // The cycle time is changed while output requests wait: stopped below the limit, nothing is
    // written however long one waits; a request that is no number, coming meanwhile, is refused
    // without touching the one cached before it; started again through the publication, the
    // timer's own cycles write the request once and show it read back.
    void cycleTimeChangedWhileARequestWaits()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        const QString cycleTime = name + QStringLiteral(".System.PollCycleTime");
        const QString ao = name + QStringLiteral(".rack1.slot4.AO4.double");
        E4200Generic* d = start(name);
        QVERIFY(fixture.platform().requestUpdate(cycleTime, TarnVArray{5}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, cycleTime).value(0).toInt(), 5, 30000);
        Simulator::clearWriteLog();
        QVERIFY(fixture.platform().requestUpdate(ao, TarnVArray{6.5}, 2, QStringLiteral("window")));
        QVERIFY(fixture.platform().requestUpdate(ao, TarnVArray{std::numeric_limits<double>::quiet_NaN()}, 2,
                                                 QStringLiteral("other window")));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("is no finite number, request refused")), 30000);
        bool active = true;
        tarl::test::runIn(d, [&] { active = d->pollTimerActive(); });
        QVERIFY(!active);
        QVERIFY(Simulator::writeLog().isEmpty());

        QVERIFY(fixture.platform().requestUpdate(cycleTime, TarnVArray{20}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(doubles(Fixture::values(d, ao)).value(2).toDouble(), 6.5, 30000);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 4), (QVector<double>{4, 4, 6.5, 4}));
        tarl::test::runIn(d, [&] {
            active = d->pollTimerActive();
            d->PollCycleTimeUpdated(0, 0, TarnVArray{0}, 0, 1, QStringLiteral("test"));
        });
        QVERIFY(active);
        QCOMPARE(Simulator::writeLog().size(), 1);
        QVERIFY2(Simulator::writeLog()[0].endsWith(QStringLiteral("AO 2 1 6.5")),
                 qPrintable(Simulator::writeLog()[0]));
        park(d);
    }

    void unreachableSecondRack()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        Simulator::setDigitalOutputs(rackOne(), 1, 0xFA);
        E4200Generic* d = start(name, {{".System.NbrRacks", 1, 1, {2}}});
        QVERIFY(log.contains(
            QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
        QVERIFY(!d->pollTimerActive());
        // The publisher does not run: a request to an output of the rack that answers is rejected,
        // and it stays so. Unload does not write it later on, when nobody expects it.
        Simulator::clearWriteLog();
        bool accepted = true;
        tarl::test::runIn(d, [&] {
            TarnVArray word{5u};
            accepted = d->slotPublication(0, 1)->UserRequestAutoUpdate(word, 0, QStringLiteral("op"));
        });
        QVERIFY(!accepted);
        park(d);
        QVERIFY2(Simulator::writeLog().isEmpty(), qPrintable(Simulator::writeLog().join('|')));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0xFAu);
    }

    // A connect that fails with a code naming neither a time-out nor a lost socket leaves the
    // rack's status OK without a link: the next cycle connects it again.
    void statusOkWithoutLinkConnectsAgain()
    {
        TraceLog log;
        Simulator::failNext(rackOne(), QStringLiteral("MXEIO_Connect"), 2003, 1);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        QVERIFY(log.contains(
            QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
        QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXEIO_Connect")), quint64(1));
        QCOMPARE(Simulator::openHandles(), 0);
        cycle(d);
        // The status read in that cycle was OK: only the missing link tells.
        QCOMPARE(Fixture::values(d, name + ".Link.RackStatus").value(0).toInt(), 0);
        QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXEIO_Connect")), quint64(2));
        QCOMPARE(Simulator::openHandles(), 1);
        QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("E42_ReadStatus")), quint64(0));
        cycle(d); // linked now: the status words are read
        QVERIFY(Simulator::calls(rackOne(), QStringLiteral("E42_ReadStatus")) > 0);
        park(d);
    }

    // The port is one 16-bit number: a stored value outside 1-65535 is taken to the nearer end
    // and written back.
    void tcpPortClamped_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<uint>("expected");
        QTest::newRow("0") << QVariant(0LL) << 1u;
        QTest::newRow("70000") << QVariant(70000LL) << 65535u;
        QTest::newRow("65536, not wrapped to 0") << QVariant(65536LL) << 65535u;
        QTest::newRow("65535 kept") << QVariant(65535LL) << 65535u;
        // A fraction names no port: the one in force stays, not the one it rounds to.
        QTest::newRow("502.5 refused") << QVariant(502.5) << 502u;
    }
    void tcpPortClamped()
    {
        QFETCH(QVariant, stored);
        QFETCH(uint, expected);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name, {{".Link.TcpPort", 1, 1, {stored}}});
        QCOMPARE(Fixture::values(d, name + ".Link.TcpPort").value(0).toLongLong(), qlonglong(expected));
        QVERIFY2(log.contains(QStringLiteral("TCP port: %1").arg(expected)), qPrintable(log.lines().join('\n')));
        park(d);
    }

    // A time-out below 0 is refused for the one in force, not wrapped to weeks.
    void negativeTimeoutRefused()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name, {{".Link.Timeout", 1, 1, {-1}}});
        QCOMPARE(Fixture::values(d, name + ".Link.Timeout").value(0).toLongLong(), 5000LL);
        QVERIFY2(log.contains(QStringLiteral("TCP timeout: 5000 [ms]")), qPrintable(log.lines().join('\n')));
        park(d);
    }

    void loadOnlySettingsKeepTheirStoredValue_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<bool>("rackDown");
        const QVariant nan(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("racks NaN") << ".System.NbrRacks" << nan << false;
        QTest::newRow("racks fraction") << ".System.NbrRacks" << QVariant(1.5) << false;
        QTest::newRow("racks empty") << ".System.NbrRacks" << QVariant(QVariant::Int) << false;
        QTest::newRow("port text") << ".Link.TcpPort" << QVariant(QStringLiteral("abc")) << false;
        QTest::newRow("port 1e400") << ".Link.TcpPort" << QVariant(QStringLiteral("1e400")) << false;
        QTest::newRow("time-out NaN") << ".Link.Timeout" << nan << false;
        QTest::newRow("time-out empty") << ".Link.Timeout" << QVariant(QVariant::UInt) << false;
        // With a rack down Load fails, and no slot watches the poll cycle time until the next one.
        QTest::newRow("failed Load: poll cycle NaN") << ".System.PollCycleTime" << nan << true;
        QTest::newRow("failed Load: poll cycle fraction") << ".System.PollCycleTime" << QVariant(250.5) << true;
    }
    // The number of racks and the link settings are read only at Load, and so is every setting
    // while Load has failed. A request that Load would refuse is refused when it comes: stored, it
    // would replace the value stored, and the next Load would run on a default instead (with one
    // rack fewer, the addresses of the others dropped).
    void loadOnlySettingsKeepTheirStoredValue()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, requested);
        QFETCH(bool, rackDown);
        TraceLog log;
        const QString rackTwo = QStringLiteral("192.168.127.101");
        Simulator::addRack(rackTwo, {DO8});
        if (rackDown)
            Simulator::setOnline(rackTwo, false);
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        tarl::PLUGINID id = -1;
        E4200Generic* d = start(instance,
                                {{".System.NbrRacks", 1, 1, {2}},
                                 {".Link.IpAddresses", 1, 2, {rackOne(), rackTwo}},
                                 {".Link.TcpPort", 1, 1, {503u}},
                                 {".Link.Timeout", 1, 1, {3000u}},
                                 {".System.PollCycleTime", 1, 1, {20000}}},
                                &id);
        QCOMPARE(log.contains(QStringLiteral("communication to at least one rack failed")), rackDown);
        const QString name = instance + setting;
        const TarnVArray before = Fixture::values(d, name);
        fixture.platform().requestUpdate(name, TarnVArray{requested}, 0);
        // A later request, carried out after the first one.
        const QString marker = instance + ".System.Type";
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{7}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, marker).value(0).toInt(), 7, 30000);
        QCOMPARE(Fixture::values(d, name), before);
        QVERIFY(log.contains(QStringLiteral("refused")));
        fixture.platform().unload(id);

        if (rackDown)
            Simulator::setOnline(rackTwo, true);
        log.clear();
        E4200Generic* again = start(instance);
        QCOMPARE(Fixture::values(again, name), before);
        for (const char* line : {"System: number of racks: 2", "TCP port: 503", "TCP timeout: 3000 [ms]",
                                 "System: poll cycle time: 20000 [ms]"})
            QVERIFY2(log.contains(QLatin1String(line)), line);
        QVERIFY(!log.contains(QStringLiteral("communication to at least one rack failed")));
        QVERIFY(Fixture::exists(again, instance + ".rack2.slot1.DO8.word"));
        park(again);
    }

    // A setting stored as a number of another type (a text, a double, an int where the setting is
    // unsigned) is taken by its number and held again in the setting's own type, in the
    // publication and so in its stored row.
    void settingsInAnotherTypeHeldInTheirOwn_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("trace");
        QTest::newRow("racks 1.0") << ".System.NbrRacks" << QVariant(1.0) << QVariant(1)
                                   << "System: number of racks: 1";
        QTest::newRow("poll cycle text 250") << ".System.PollCycleTime" << QVariant(QStringLiteral("250"))
                                             << QVariant(250) << "System: poll cycle time: 250 [ms]";
        QTest::newRow("port text 503") << ".Link.TcpPort" << QVariant(QStringLiteral("503")) << QVariant(503u)
                                       << "TCP port: 503";
        QTest::newRow("port int 503") << ".Link.TcpPort" << QVariant(503) << QVariant(503u) << "TCP port: 503";
        QTest::newRow("time-out int 3000") << ".Link.Timeout" << QVariant(3000) << QVariant(3000u)
                                           << "TCP timeout: 3000 [ms]";
        QTest::newRow("time-out text 3000") << ".Link.Timeout" << QVariant(QStringLiteral("3000"))
                                            << QVariant(3000u) << "TCP timeout: 3000 [ms]";
    }
    void settingsInAnotherTypeHeldInTheirOwn()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QFETCH(QString, trace);
        TraceLog log;
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        tarl::PLUGINID id = -1;
        E4200Generic* d = start(instance, {{setting, 1, 1, {stored}}}, &id);
        QVERIFY2(log.contains(trace), qPrintable(log.lines().join('\n')));
        const QString name = instance + setting;
        QVariant held = Fixture::values(d, name).value(0);
        QCOMPARE(held.userType(), expected.userType());
        QCOMPARE(held, expected);
        fixture.platform().unload(id);

        // What was stored again is read back in the setting's own type.
        E4200Generic* again = start(instance);
        held = Fixture::values(again, name).value(0);
        QCOMPARE(held.userType(), expected.userType());
        QCOMPARE(held, expected);
        park(again);
    }

    // The system type and the rack addresses are kept and read back at the next start: a request
    // is held in the publication's own type, converted where that loses nothing, refused otherwise.
    void keptPublicationsHoldTheirOwnType_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QVariant>("written");
        // What the publication then holds; nothing given: it keeps what it held.
        QTest::addColumn<QVariant>("held");
        QTest::newRow("type as the text of a number") << ".System.Type" << QVariant(QStringLiteral("3"))
                                                      << QVariant(3);
        QTest::newRow("type as a word") << ".System.Type" << QVariant(QStringLiteral("abc")) << QVariant();
        QTest::newRow("type as a switch") << ".System.Type" << QVariant(true) << QVariant();
        QTest::newRow("type as NaN") << ".System.Type" << QVariant(qQNaN()) << QVariant();
        QTest::newRow("port as the text of a number") << ".Link.TcpPort" << QVariant(QStringLiteral("504"))
                                                      << QVariant(504u);
        QTest::newRow("time-out as a whole double") << ".Link.Timeout" << QVariant(2500.0) << QVariant(2500u);
        QTest::newRow("racks as the text of a number") << ".System.NbrRacks" << QVariant(QStringLiteral("1"))
                                                       << QVariant(1);
        QTest::newRow("rack address as a number") << ".Link.IpAddresses" << QVariant(5) << QVariant();
        QTest::newRow("rack address as a text") << ".Link.IpAddresses" << QVariant(QStringLiteral("10.0.0.9"))
                                                << QVariant(QStringLiteral("10.0.0.9"));
    }
    void keptPublicationsHoldTheirOwnType()
    {
        QFETCH(QString, relative);
        QFETCH(QVariant, written);
        QFETCH(QVariant, held);
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(instance);
        const QString name = instance + relative;
        const TarnVArray before = Fixture::values(d, name);
        QVERIFY(!before.isEmpty());
        const int type = before[0].userType();

        fixture.platform().requestUpdate(name, TarnVArray{written}, 0);
        // A later request, carried out after the first one.
        const QString marker = instance + QStringLiteral(".System.PollCycleTime");
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{250}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, marker).value(0).toInt(), 250, 30000);
        tarl::test::runIn(d, [] {});

        const QVariant after = Fixture::values(d, name).value(0);
        QCOMPARE(after.userType(), type);
        QCOMPARE(after, held.isValid() ? held : before[0]);
        park(d);
    }

    // While the driver runs, its slot watches the poll cycle time: what the publication takes is
    // seen by every subscriber and stored before the slot looks at it, so only whole numbers get
    // there, held as ints.
    void cycleTimeRequestsSeenAsWholeNumbers_data()
    {
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<QVariant>("held"); // the cycle time then in force; nothing given: as before
        QTest::newRow("not a number") << QVariant(qQNaN()) << QVariant();
        QTest::newRow("a word") << QVariant(QStringLiteral("abc")) << QVariant();
        QTest::newRow("a switch") << QVariant(true) << QVariant();
        QTest::newRow("the text of a number") << QVariant(QStringLiteral("250")) << QVariant(250);
    }
    void cycleTimeRequestsSeenAsWholeNumbers()
    {
        QFETCH(QVariant, requested);
        QFETCH(QVariant, held);
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(instance);
        const QString name = instance + QStringLiteral(".System.PollCycleTime");
        const TarnVArray before = Fixture::values(d, name);
        QCOMPARE(before.size(), 1);
        int inForceBefore = -1;
        tarl::test::runIn(d, [&] { inForceBefore = d->pollTimerActive() ? d->pollTimerInterval() : 0; });

        Watcher watcher(fixture.platform().probe(), name, before);
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.seen.isEmpty(), 30000);
        fixture.platform().requestUpdate(name, TarnVArray{requested}, 0);
        int inForce = -1;
        tarl::test::runIn(d, [&] { inForce = d->pollTimerActive() ? d->pollTimerInterval() : 0; });
        // A later change, long enough for no poll cycle to come: once it is shown, whatever came
        // before it has been shown.
        QVERIFY(fixture.platform().requestUpdate(name, TarnVArray{20000}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.shown[0], QVariant(20000), 30000);

        for (const QVariant& v : watcher.seen) {
            QCOMPARE(v.userType(), int(QMetaType::Int));
            QVERIFY(!v.isNull());
        }
        QCOMPARE(inForce, held.isValid() ? held.toInt() : inForceBefore);
        park(d);
    }

    // The rack status and the information texts are what the driver reads from its racks: a
    // value written by a client or another plug-in would stand for the rack's own (the
    // information for good, the status until the next tick, which a cycle time of 0 never brings),
    // shown to every window and watcher.
    void whatOnlyTheDriverStatesRefusesRequests_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("rack shown linked") << ".Link.RackStatus" << QVariant(0);
        QTest::newRow("slot count") << ".Info.NbrSlots" << QVariant(99);
        QTest::newRow("library text") << ".Info.System" << QVariant(QStringLiteral("other"));
        QTest::newRow("module text") << ".Info.Modules" << QVariant(QStringLiteral("other"));
    }
    void whatOnlyTheDriverStatesRefusesRequests()
    {
        QFETCH(QString, relative);
        QFETCH(QVariant, written);
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(instance);
        const QString name = instance + relative;
        const TarnVArray before = Fixture::values(d, name);
        QVERIFY(!before.isEmpty());
        QVERIFY(before[0] != written);

        fixture.platform().requestUpdate(name, TarnVArray{written}, 0);
        // A later request, carried out after the first one.
        const QString marker = instance + QStringLiteral(".System.PollCycleTime");
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{20000}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, marker).value(0).toInt(), 20000, 30000);
        tarl::test::runIn(d, [] {});
        QCOMPARE(toList(Fixture::values(d, name)), toList(before));
        park(d);
    }

    // Modules that are neither digital nor analog in or out: an RTD module publishes its channel
    // values as analog inputs do; a power supply (no channel) and a potential distributor (8
    // channels, none read) publish as many empty values as they have channels and never a value,
    // and a request to them does nothing.
    void specialAndUnknownModules()
    {
        TraceLog log;
        Simulator::addRack(rackOne(), {0x7001, 0x7804, 0x6200});
        Simulator::setAnalogInputs(rackOne(), 3, {21.23456, -5.5});
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        cycle(d);
        tarl::UserDataProperty p;
        bool found = false;
        Fixture::values(d, name + ".rack1.slot1.???0.double", &p, &found);
        QVERIFY(found);
        QCOMPARE(p.columns, 0);
        const TarnVArray distributor = Fixture::values(d, name + ".rack1.slot2.???8.double", &p, &found);
        QVERIFY(found);
        QCOMPARE(p.columns, 8);
        QCOMPARE(p.description, QStringLiteral("Rack #1: slot #2: module type: 7804 ==> Potential distributor, 8 ch, "
                                               "0 VDC"));
        for (const QVariant& v : distributor)
            QVERIFY(v.isNull());
        QCOMPARE(doubles(Fixture::values(d, name + ".rack1.slot3.AS2.double")), (QVariantList{21.235, -5.5}));

        Simulator::clearWriteLog();
        bool accepted = true;
        tarl::test::runIn(d, [&] {
            TarnVArray v{1.0};
            accepted = d->slotPublication(0, 2)->UserRequestAutoUpdate(v, 0, QStringLiteral("op")) ||
                       d->slotPublication(0, 3)->UserRequestAutoUpdate(v, 0, QStringLiteral("op"));
        });
        QVERIFY(!accepted);
        QVERIFY(!log.contains(QStringLiteral("Update request ")));
        cycle(d);
        QVERIFY(Simulator::writeLog().isEmpty());
        for (const QVariant& v : Fixture::values(d, name + ".rack1.slot2.???8.double"))
            QVERIFY(v.isNull());
        park(d);
    }

    // Status word 1 = 3 (the I/O bus error): the cycle that reads it clears the safe state and
    // restarts the rack before its flush and poll, every time it is read; the CPU's publication
    // shows the words as read.
    void busErrorClearedAndRestarted()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        const QString cpu = name + QStringLiteral(".rack1.slot0.CPU.status");
        E4200Generic* d = start(name);
        cycle(d);
        for (int time = 1; time <= 2; ++time) {
            Simulator::setStatusWords(rackOne(), 3, 7);
            Simulator::setDigitalInputs(rackOne(), 2, 0x10u + uint(time));
            Simulator::clearCalls();
            cycle(d);
            QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("E42_ClearSafeStatus")), quint64(1));
            QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
            QCOMPARE(log.matching(QStringLiteral("I/O bus error #3")).size(), time);
            QCOMPARE(ints(Fixture::values(d, cpu)), (QVariantList{0, 3, 7}));
            QCOMPARE(Fixture::values(d, name + ".rack1.slot2.DI8.word").value(0).toUInt(), 0x10u + uint(time));
            cycle(d);
            QCOMPARE(ints(Fixture::values(d, cpu)), (QVariantList{0, 1, 7}));
        }
        QCOMPARE(log.matching(QStringLiteral("I/O bus error #3")).value(0),
                 QStringLiteral("I/O bus error #3 at E4200 rack #1, clearing safe state and restarting I/O"));
        park(d);
    }

    // A slot fitted with another module of the same kind and channel count between two runs
    // keeps its publication's name and its stored row (alias, link and description, an
    // installer's text in it too): the values are the new module's.
    void slotRefittedKeepsItsRow_data()
    {
        QTest::addColumn<int>("secondType");
        QTest::addColumn<QString>("installers");
        QTest::newRow("4-20 mA inputs become 0-10 V inputs") << 0x3410 << QString();
        QTest::newRow("the same module") << int(AI4) << QString();
        QTest::newRow("an installer's text") << 0x3410 << QStringLiteral("moisture, sensors 1 to 4");
    }
    void slotRefittedKeepsItsRow()
    {
        QFETCH(int, secondType);
        QFETCH(QString, installers);
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        const QString slot = name + QStringLiteral(".rack1.slot3.AI4.double");
        tarl::PLUGINID id = -1;
        E4200Generic* d = start(name, {}, &id);
        tarl::UserDataProperty p;
        Fixture::values(d, slot, &p);
        QVERIFY2(p.description.contains(QStringLiteral("module type: 3402 ==> 4 analog inputs, 4 to 20 mA")),
                 qPrintable(p.description));
        const QString stored = installers.isEmpty() ? p.description : installers;
        fixture.platform().unload(id);
        if (!installers.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("installer"));
                db.setDatabaseName(fixture.databaseOf(name));
                QVERIFY(db.open());
                QSqlQuery query(db);
                query.prepare(QStringLiteral("UPDATE TarnPublications SET \"desc\" = ? WHERE rkey = ?"));
                query.addBindValue(installers);
                query.addBindValue(tarl::TarnQSqlDatabase::KeyOf(slot));
                QVERIFY(query.exec());
                QCOMPARE(query.numRowsAffected(), 1);
                query.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("installer"));
        }

        Simulator::addRack(rackOne(), {DO8, DI8, uint16_t(secondType), AO4});
        E4200Generic* again = start(name, {}, &id);
        const QString module = Fixture::values(again, name + QStringLiteral(".Info.Modules")).value(3).toString();
        QVERIFY2(module.contains(QString::number(secondType, 16)), qPrintable(module));
        bool found = false;
        Fixture::values(again, slot, &p, &found);
        QVERIFY(found);
        QCOMPARE(p.description, stored);
        QVERIFY(!p.global);
        Simulator::setAnalogInputs(rackOne(), 3, {1, 2, 3, 4});
        cycle(again);
        QCOMPARE(doubles(Fixture::values(again, slot)), (QVariantList{1.0, 2.0, 3.0, 4.0}));
        park(again);
    }

    // Poll cycle times requested through the publication while the publisher runs: taken, cut
    // to the bound and written back, or kept below the timer's limit with the timer stopped.
    void pollCycleTimeRequests_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("running");
        QTest::newRow("250 ms") << 250 << 250 << true;
        QTest::newRow("40000 ms cut to 30000") << 40000 << 30000 << true;
        QTest::newRow("5 ms kept, timer stopped") << 5 << 5 << false;
        QTest::newRow("10 ms, the limit") << 10 << 10 << true;
    }
    void pollCycleTimeRequests()
    {
        QFETCH(int, requested);
        QFETCH(int, held);
        QFETCH(bool, running);
        TraceLog log;
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(instance);
        const QString name = instance + QStringLiteral(".System.PollCycleTime");
        QVERIFY(fixture.platform().requestUpdate(name, TarnVArray{requested}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name).value(0).toInt(), held, 30000);
        bool active = !running;
        int interval = 0;
        tarl::test::runIn(d, [&] {
            active = d->pollTimerActive();
            interval = d->pollTimerInterval();
        });
        QCOMPARE(active, running);
        if (running)
            QCOMPARE(interval, held);
        else
            QVERIFY(log.contains(QStringLiteral("*** poll cycle timer stopped as interval of %1 ms is below limit "
                                                "of 10 ms ***")
                                     .arg(held)));
        park(d);
    }

    void pollCycleClamped()
    {
        const QString name = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(name);
        tarl::test::runIn(
            d, [d] { d->PollCycleTimeUpdated(0, 0, TarnVArray{40000}, 0, 1, QStringLiteral("test")); });
        QCOMPARE(Fixture::values(d, name + ".System.PollCycleTime").value(0).toInt(), 30000);
        int interval = 0;
        tarl::test::runIn(d, [&] { interval = d->pollTimerInterval(); });
        QCOMPARE(interval, 30000);
        park(d);
    }

    // A setting holds one element, or one per rack: a change past them stands for nothing and
    // is refused, a change across the last one keeps the part inside. Grown, the poll cycle
    // time would be taken from the element past the end and the timer run with it.
    void requestsPastTheEnd_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QVariantList>("values");
        // The index of the request, counted from the element count held (0: just past the end).
        QTest::addColumn<int>("fromEnd");
        // The last element held afterwards (invalid: as before the request).
        QTest::addColumn<QVariant>("last");
        // A change at index 0 made afterwards; once it shows, the request before it has been decided.
        QTest::addColumn<QVariant>("marker");
        QTest::newRow("poll cycle time past its value")
            << ".System.PollCycleTime" << QVariantList{250} << 0 << QVariant() << QVariant(0);
        QTest::newRow("number of racks past its value")
            << ".System.NbrRacks" << QVariantList{2} << 0 << QVariant() << QVariant(1);
        QTest::newRow("IP addresses past the last rack")
            << ".Link.IpAddresses" << QVariantList{QStringLiteral("10.0.0.9")} << 3 << QVariant()
            << QVariant(rackOne());
        QTest::newRow("IP addresses across the last rack keep the part inside")
            << ".Link.IpAddresses" << QVariantList{QStringLiteral("10.0.0.8"), QStringLiteral("10.0.0.9")}
            << -1 << QVariant() << QVariant(rackOne());
    }
    void requestsPastTheEnd()
    {
        QFETCH(QString, relative);
        QFETCH(QVariantList, values);
        QFETCH(int, fromEnd);
        QFETCH(QVariant, last);
        QFETCH(QVariant, marker);
        const QString instance = fixture.nextInstance(QStringLiteral("gen"));
        E4200Generic* d = start(instance);
        const QString name = instance + relative;
        const TarnVArray before = Fixture::values(d, name);
        QVERIFY(!before.isEmpty());

        QVERIFY(fixture.platform().requestUpdate(name, toArray(values), before.size() + fromEnd));
        QVERIFY(fixture.platform().requestUpdate(name, TarnVArray{marker}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name).value(0), marker, 30000);
        tarl::test::runIn(d, [] {});

        QVariantList expected;
        for (const QVariant& v : before)
            expected << v;
        if (last.isValid())
            expected.last() = last;
        expected.first() = marker;
        QVariantList after;
        for (const QVariant& v : Fixture::values(d, name))
            after << v;
        QCOMPARE(after, expected);
        // The poll timer stays as the start left it: stopped by a cycle time of 0.
        QVERIFY(!d->pollTimerActive());
        park(d);
    }
};

QTEST_MAIN(TestE4200Generic)
#include "tst_e4200generic.moc"
