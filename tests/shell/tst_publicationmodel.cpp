// The publication table of one plug-in: rows asked of the plug-in, headers, the description
// column, no editing, and a reset on every validity notice.

#include "publication.h"
#include "tarnqabstracttablemodel.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QElapsedTimer>
#include <QtTest>

#include <climits>
#include <memory>

using tarl::PLUGINID;
using tarl::TarnQAbstractTableModel;
using tarl::test::PlatformHarness;
using tarl::test::RecordingPlugin;

// A plug-in of its own, whose publications are made in its thread and deleted at its unload,
// shown in a table sorted by the column given.
struct ShownPlugin {
    ShownPlugin(int column, Qt::SortOrder order)
    {
        sorted.setSourceModel(&model);
        sorted.sort(column, order);
    }

    // Called in the plug-in's thread.
    void publish(const QString& name, const tarl::UserDataProperty& property)
    {
        made->append(new tarl::Publication(plugin, name, property));
    }

    QString cell(int row, int column) const { return sorted.data(sorted.index(row, column)).toString(); }

    static RecordingPlugin* deletingAtUnload(const std::shared_ptr<QList<tarl::Publication*>>& made)
    {
        auto* plugin = new RecordingPlugin;
        plugin->onUnload = [made](RecordingPlugin*) { qDeleteAll(*made); };
        return plugin;
    }

    PlatformHarness platform;
    std::shared_ptr<QList<tarl::Publication*>> made = std::make_shared<QList<tarl::Publication*>>();
    RecordingPlugin* plugin = deletingAtUnload(made);
    const PLUGINID id = platform.registerPlugin(plugin, "p");
    TarnQAbstractTableModel model{plugin};
    tarl::PublicationSortModel sorted;
};

class TestPublicationModel : public QObject {
    Q_OBJECT
private slots:
    void withoutPluginShowsFourRowsOfDots()
    {
        TarnQAbstractTableModel model(nullptr);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(model.data(model.index(r, c)).toString(), QString(".."));
        QCOMPARE(model.data(QModelIndex()).toString(), QString(".."));
    }

    // Only the text has a value: a check state or an alignment of ".." would make a view draw
    // a check box in every cell and misplace the text.
    void otherRolesHaveNoValue_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("check state") << int(Qt::CheckStateRole);
        QTest::newRow("alignment") << int(Qt::TextAlignmentRole);
        QTest::newRow("tool tip") << int(Qt::ToolTipRole);
        QTest::newRow("decoration") << int(Qt::DecorationRole);
        QTest::newRow("font") << int(Qt::FontRole);
        QTest::newRow("edit") << int(Qt::EditRole);
        QTest::newRow("size hint") << int(Qt::SizeHintRole);
    }
    void otherRolesHaveNoValue()
    {
        QFETCH(int, role);
        TarnQAbstractTableModel model(nullptr);
        QVERIFY(!model.data(model.index(0, 0), role).isValid());
        QVERIFY(!model.data(QModelIndex(), role).isValid());
        QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString(".."));
    }

    void headers_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QVariant>("text");
        QTest::newRow("0") << 0 << QVariant("PluginId");
        QTest::newRow("1") << 1 << QVariant("Publication");
        QTest::newRow("2") << 2 << QVariant("TarnId");
        QTest::newRow("3") << 3 << QVariant("Description");
        QTest::newRow("beyond") << 4 << QVariant(QString(""));
    }
    void headers()
    {
        QFETCH(int, section);
        QFETCH(QVariant, text);
        TarnQAbstractTableModel model(nullptr);
        QCOMPARE(model.headerData(section, Qt::Horizontal, Qt::DisplayRole), text);
        QVERIFY(!model.headerData(section, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    void nothingIsEditedOrInserted()
    {
        TarnQAbstractTableModel model(nullptr);
        const QModelIndex i = model.index(1, 1);
        QVERIFY(model.flags(i) & Qt::ItemIsEditable);
        QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsEnabled));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(i, "x"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), i);
        QCOMPARE(model.data(i).toString(), QString(".."));
        QVERIFY(!model.insertRows(0, 1));
        QVERIFY(!model.removeRows(0, 1));
    }

    // A plug-in whose publications come and go: the table follows it row by row, in name order.
    void followsThePluginsPublications()
    {
        PlatformHarness platform;
        auto* plugin = new RecordingPlugin;
        // Made and deleted in the plug-in's thread, as a plug-in keeps its publications; shared,
        // since the harness may unload the plug-in after this function has returned.
        auto setpoints = std::make_shared<tarl::Publication*>(nullptr);
        plugin->onLoad = [setpoints](RecordingPlugin* self) {
            *setpoints = new tarl::Publication(self, "p.Setpoints",
                                               tarl::UserDataProperty("Setpoints", 1, 64, QVariant::Double));
        };
        plugin->onUnload = [setpoints](RecordingPlugin*) { delete *setpoints; };
        const PLUGINID id = platform.registerPlugin(plugin, "p");
        TarnQAbstractTableModel model(plugin);
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 30000);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::number(id));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QString("p.Setpoints"));
        QVERIFY(model.data(model.index(0, 2)).toString().toInt() > 0);
        QCOMPARE(model.data(model.index(0, 3)).toString(), QString("Col=[1] Rows=[64] Setpoints"));
        for (int role : {int(Qt::CheckStateRole), int(Qt::TextAlignmentRole), int(Qt::ToolTipRole)})
            QVERIFY2(!model.data(model.index(0, 1), role).isValid(), qPrintable(QString::number(role)));

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        tarl::Publication* second = nullptr;
        tarl::test::runIn(plugin, [&] {
            second = new tarl::Publication(plugin, "p.Actual",
                                           tarl::UserDataProperty("Actual", 2, 3, QVariant::Int));
        });
        QTRY_VERIFY_WITH_TIMEOUT(reset.count() >= 1, 30000);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QString("p.Actual"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QString("Col=[2] Rows=[3] Actual"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QString("p.Setpoints"));

        // Going away resets too, and never announces rows that are not there.
        reset.clear();
        tarl::test::runIn(plugin, [&] { delete second; });
        QTRY_VERIFY_WITH_TIMEOUT(reset.count() >= 1, 30000);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(model.data(model.index(5, 1)).toString(), QString(".."));

        model.forgetPlugin();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QString(".."));
        platform.unload(id);
    }

    // A publication made again under its name with another shape and description, in one go:
    // the count stays as it was, and the table and its sort show the new shape.
    void publicationMadeAgainWithAnotherShape()
    {
        ShownPlugin t(3, Qt::AscendingOrder);
        tarl::test::runIn(t.plugin, [&] {
            t.publish("p.A", tarl::UserDataProperty("Zeta", 1, 1, QVariant::Double));
            t.publish("p.B", tarl::UserDataProperty("Alpha", 1, 1, QVariant::Double));
        });
        QTRY_COMPARE_WITH_TIMEOUT(t.sorted.rowCount(), 2, 30000);
        QCOMPARE(t.cell(0, 1), QString("p.B"));
        QCOMPARE(t.cell(0, 3), QString("Col=[1] Rows=[1] Alpha"));
        QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
        tarl::test::runIn(t.plugin, [&] {
            delete t.made->takeLast();
            t.publish("p.B", tarl::UserDataProperty("Alpha", 2, 8, QVariant::Int));
        });
        QTRY_VERIFY_WITH_TIMEOUT(reset.count() >= 1, 30000);
        QCOMPARE(t.sorted.rowCount(), 2);
        // "Col=[2]..." now sorts after "Col=[1]...".
        QCOMPARE(t.cell(0, 1), QString("p.A"));
        QCOMPARE(t.cell(1, 1), QString("p.B"));
        QCOMPARE(t.cell(1, 3), QString("Col=[2] Rows=[8] Alpha"));
        QCOMPARE(t.cell(1, 0), QString::number(t.id));
        t.model.forgetPlugin();
        t.platform.unload(t.id);
    }

    // A publication given another name while the table is shown sorted by name: one row under
    // its new name, in its new place, with a new TarnId, and never under the old one.
    void publicationRenamedWhileShown()
    {
        ShownPlugin t(1, Qt::AscendingOrder);
        tarl::test::runIn(t.plugin, [&] {
            t.publish("p.A", tarl::UserDataProperty("first", 1, 1, QVariant::Double));
            t.publish("p.M", tarl::UserDataProperty("middle", 1, 1, QVariant::Double));
        });
        QTRY_COMPARE_WITH_TIMEOUT(t.sorted.rowCount(), 2, 30000);
        QCOMPARE(t.cell(0, 1), QString("p.A"));
        const QString oldId = t.cell(0, 2);
        QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
        tarl::test::runIn(t.plugin, [&] { t.made->first()->Rename("p.Z"); });
        QTRY_VERIFY_WITH_TIMEOUT(reset.count() >= 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(t.cell(1, 1), QString("p.Z"), 30000);
        QCOMPARE(t.sorted.rowCount(), 2);
        QCOMPARE(t.cell(0, 1), QString("p.M"));
        QCOMPARE(t.cell(1, 3), QString("Col=[1] Rows=[1] first"));
        QVERIFY(t.cell(1, 2) != oldId);
        // The sort follows the new name too, the other way round.
        t.sorted.sort(1, Qt::DescendingOrder);
        QCOMPARE(t.cell(0, 1), QString("p.Z"));
        t.model.forgetPlugin();
        t.platform.unload(t.id);
    }

    // A plug-in that publishes many names at once (a peer link's mirror holds tens of
    // thousands) sends one notice per name. Answering each with a reset made the sorted view
    // read every row once per notice: a thousand names held the window for 40 s. The notices
    // already waiting take one reset. Sorting then read every row from the plug-in, each read
    // as long as the rows before it: 16,000 names held the window for over a minute.
    void aBurstOfPublicationsIsShownAtOnce()
    {
        ShownPlugin t(1, Qt::DescendingOrder);
        QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
        const int n = 16000;
        // The plug-in's thread makes them all before this thread sees the first notice.
        tarl::test::runIn(t.plugin, [&] {
            for (int i = 0; i < n; ++i)
                t.publish(QString("p.P%1").arg(i, 5, 10, QChar('0')),
                          tarl::UserDataProperty("x", 1, 1, QVariant::Double));
        });
        QElapsedTimer shown;
        shown.start();
        QTRY_COMPARE_WITH_TIMEOUT(t.sorted.rowCount(), n, 300000);
        // Well over ten times what it takes; the old code took more than three times this.
        QVERIFY2(shown.elapsed() < 20000, qPrintable(QString::number(shown.elapsed())));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(t.cell(0, 1), QString("p.P15999"));
        QCOMPARE(t.cell(n - 1, 1), QString("p.P00000"));
        QCOMPARE(t.cell(0, 3), QString("Col=[1] Rows=[1] x"));

        // Going away in a burst as well.
        reset.clear();
        tarl::test::runIn(t.plugin, [&] {
            while (t.made->size() > 2)
                delete t.made->takeLast();
        });
        QTRY_COMPARE_WITH_TIMEOUT(t.sorted.rowCount(), 2, 60000);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(t.cell(0, 1), QString("p.P00001"));
        // The identifier column sorts by number.
        t.sorted.sort(2, Qt::AscendingOrder);
        QCOMPARE(t.cell(0, 1), QString("p.P00000"));
        t.model.forgetPlugin();
        QCOMPARE(t.sorted.rowCount(), 0);
        t.platform.unload(t.id);
    }

    // Two tables on one plug-in (the window's and another's). A publication with a shape at
    // the ends of its type and a description holding "%1" and non-ASCII text is shown as it
    // stands; it then goes and comes back under its name while one table is told to forget
    // the plug-in with a notice still queued: that table stays empty, the other shows the
    // publication once, with its new TarnId and shape.
    void twoTablesWhilePublisherGoesAndComesBack()
    {
        ShownPlugin t(2, Qt::DescendingOrder);
        TarnQAbstractTableModel other(t.plugin);
        const QString description = QString::fromUtf8("Ma\xc3\x9f %1 %2 \xc2\xb0" "C");
        tarl::test::runIn(t.plugin, [&] {
            t.publish("p.Wide", tarl::UserDataProperty(description, INT_MAX, 0, QVariant::Double));
        });
        QTRY_COMPARE_WITH_TIMEOUT(t.sorted.rowCount(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(other.rowCount(), 1, 30000);
        const QString wide = QStringLiteral("Col=[%1] Rows=[0] ").arg(INT_MAX) + description;
        QCOMPARE(t.cell(0, 3), wide);
        QCOMPARE(other.data(other.index(0, 3)).toString(), wide);
        const QString oldId = t.cell(0, 2);

        QSignalSpy shownReset(&t.model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&t.model, &QAbstractItemModel::rowsInserted);
        // Gone and back in the plug-in's thread; the notices wait in this thread's queue.
        tarl::test::runIn(t.plugin, [&] {
            delete t.made->takeLast();
            t.publish("p.Wide", tarl::UserDataProperty("narrow", 1, INT_MAX, QVariant::Int));
        });
        other.forgetPlugin();
        QTRY_VERIFY_WITH_TIMEOUT(shownReset.count() >= 1, 30000);
        QCOMPARE(t.sorted.rowCount(), 1);
        QCOMPARE(t.cell(0, 1), QString("p.Wide"));
        QCOMPARE(t.cell(0, 3),
                 QStringLiteral("Col=[1] Rows=[%1] narrow").arg(INT_MAX));
        QVERIFY(t.cell(0, 2) != oldId);
        QCOMPARE(t.cell(0, 0), QString::number(t.id));
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(other.rowCount(), 0);
        QCOMPARE(other.data(other.index(0, 1)).toString(), QString(".."));

        // Unloaded while t.model: the table forgets the plug-in first, as the window does, and a
        // notice of the unload that still arrives brings no rows back.
        QSignalSpy otherReset(&other, &QAbstractItemModel::modelReset);
        t.model.forgetPlugin();
        t.platform.unload(t.id);
        QTRY_COMPARE_WITH_TIMEOUT(t.plugin->trace().contains("unload"), true, 30000);
        QCoreApplication::processEvents();
        QCOMPARE(t.sorted.rowCount(), 0);
        QCOMPARE(other.rowCount(), 0);
        QCOMPARE(otherReset.count(), 0);
    }

    // A publication that grows in place (a link whose host writes further than the size it
    // had) and announces itself again under its own name: the table and its sort show the new
    // shape, in one row.
    void publicationGrownInPlace()
    {
        ShownPlugin t(3, Qt::AscendingOrder);
        tarl::test::runIn(t.plugin, [&] {
            t.publish("p.A", tarl::UserDataProperty("a", 2, 1, QVariant::Double));
            t.publish("p.B", tarl::UserDataProperty("b", 1, 1, QVariant::Double));
        });
        QTRY_COMPARE_WITH_TIMEOUT(t.sorted.rowCount(), 2, 30000);
        QCOMPARE(t.cell(0, 1), QString("p.B"));
        QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
        tarl::test::runIn(t.plugin, [&] {
            tarl::Publication* b = t.made->last();
            tarl::UserDataProperty grown = b->getDataProperty();
            grown.columns = 3;
            b->setDataProperty(grown);
            b->Rename(b->getName());
        });
        QTRY_VERIFY_WITH_TIMEOUT(reset.count() >= 1, 30000);
        QCOMPARE(t.sorted.rowCount(), 2);
        QCOMPARE(t.cell(0, 1), QString("p.A"));
        QCOMPARE(t.cell(1, 1), QString("p.B"));
        QCOMPARE(t.cell(1, 3), QString("Col=[3] Rows=[1] b"));
        QCOMPARE(t.cell(1, 0), QString::number(t.id));
        t.model.forgetPlugin();
        t.platform.unload(t.id);
    }
};

QTEST_MAIN(TestPublicationModel)
#include "tst_publicationmodel.moc"
