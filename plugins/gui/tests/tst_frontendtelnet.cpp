// The frontend's local list fed by the publications of a telnet client on loopback: they come
// with the client, go when its connection is cut, and come back in another shape when it
// returns, while the window keeps its filter, its count and its subscription.

#include "guiharness.h"
#include "plugininterface.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTcpSocket>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using tarl::test::GuiHarness;
using tarl::test::PlatformHarness;

Q_DECLARE_METATYPE(QListWidgetItem*)

namespace {

QStringList listTexts(QListWidget* list, bool visibleOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (!visibleOnly || !list->item(i)->isHidden())
            texts << list->item(i)->text();
    return texts;
}

QString countText(int n)
{
    return QStringLiteral("Subscribe pattern:   Matching count: %1").arg(n);
}

std::unique_ptr<QTcpSocket> connectClient(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(30000))
        return nullptr;
    return socket;
}

} // namespace

class TestFrontEndTelnet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void telnetClientGoesAndComesBackInAnotherShape();
};

void TestFrontEndTelnet::initTestCase()
{
    qRegisterMetaType<QListWidgetItem*>();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestFrontEndTelnet::telnetClientGoesAndComesBackInAnotherShape()
{
    GuiHarness gui;
    const quint16 port = tarl::test::freePort();
    QSettings(gui.platform().tempPath() + QStringLiteral("/TarnPlugins"), QSettings::IniFormat)
        .setValue(QStringLiteral("telnetd/port"), QString::number(port));
    tarl::PluginInterface* frontend = gui.loadWindowPlugin(QStringLiteral("frontend"), QStringLiteral("fe1"));
    QVERIFY(frontend);
    QWidget* w = gui.window(frontend);
    QVERIFY(w);
    tarl::PluginInterface* telnet =
        gui.platform().loadPlugin(PlatformHarness::pluginFile(QStringLiteral("telnetd")), QStringLiteral("tel"));
    QVERIFY(telnet);
    const QString telnetId = QString::number(telnet->GetLocalPluginId());

    auto* list = w->findChild<QListWidget*>(QStringLiteral("listWidgetListOfPublications"));
    auto* count = w->findChild<QLabel*>(QStringLiteral("labelSubscribePatternAndMatchingCount"));
    auto* values = w->findChild<QTextEdit*>(QStringLiteral("textEditValues"));
    auto* columns = w->findChild<QLineEdit*>(QStringLiteral("lineEditColumns"));
    auto* type = w->findChild<QLineEdit*>(QStringLiteral("lineEditType"));
    auto* pluginId = w->findChild<QLineEdit*>(QStringLiteral("lineEditPluginId"));
    auto* subscribed = w->findChild<QLineEdit*>(QStringLiteral("lineEditSubscription"));
    auto* patternField = w->findChild<QLineEdit*>(QStringLiteral("lineEditSubscribePattern"));
    QVERIFY(list && count && values && columns && type && pluginId && subscribed && patternField);

    std::unique_ptr<QTcpSocket> client = connectClient(port);
    QVERIFY(client);
    client->write("pb T.Profile,double,3\r\nup T.Profile 0 1.5 2.5 3.5\r\npb T.Speed,int\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(listTexts(list), (QStringList{"T.Profile", "T.Speed"}), 30000);
    QCOMPARE(count->text(), countText(2));

    QListWidgetItem* item = list->findItems(QStringLiteral("T.Profile"), Qt::MatchExactly).value(0);
    QVERIFY(item);
    list->setCurrentItem(item);
    QVERIFY(QMetaObject::invokeMethod(w, "slot_itemClicked", Q_ARG(QListWidgetItem*, item)));
    QTRY_COMPARE_WITH_TIMEOUT(values->toPlainText(), QStringLiteral("T.Profile [0..2] <\"publisher\"> = 1.5, 2.5, 3.5"),
                              30000);
    QCOMPARE(columns->text(), QStringLiteral("3"));
    QCOMPARE(type->text(), QStringLiteral("double"));
    QCOMPARE(pluginId->text(), telnetId);

    // The operator filters the subscribed entry away.
    patternField->setText(QStringLiteral("*Speed"));
    QVERIFY(QMetaObject::invokeMethod(w, "NewSubscribePattern", Q_ARG(QString, QStringLiteral("*Speed"))));
    QCOMPARE(listTexts(list, true), QStringList{"T.Speed"});
    QCOMPARE(count->text(), countText(1));

    // The client's connection is cut: its publications go with it.
    client->abort();
    client.reset();
    QTRY_VERIFY_WITH_TIMEOUT(list->count() == 0, 30000);
    QCOMPARE(count->text(), countText(0));
    QTRY_COMPARE_WITH_TIMEOUT(values->toPlainText(), QStringLiteral("T.Profile <\"Publication Down\"> : publisher down"),
                              30000);
    QCOMPARE(subscribed->text(), QStringLiteral("T.Profile"));

    // It comes back and publishes the name again as two whole numbers: the entry returns
    // hidden by the filter, with the new shape and type on show, and the values resume.
    client = connectClient(port);
    QVERIFY(client);
    client->write("pb T.Profile,int,2\r\nup T.Profile 0 7 8\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(values->toPlainText(), QStringLiteral("T.Profile [0..1] <\"publisher\"> = 7, 8"), 30000);
    QCOMPARE(listTexts(list), QStringList{"T.Profile"});
    QVERIFY(list->item(0)->isHidden());
    QCOMPARE(count->text(), countText(0));
    QCOMPARE(list->currentItem(), list->item(0));
    QCOMPARE(columns->text(), QStringLiteral("2"));
    QCOMPARE(type->text(), QStringLiteral("int"));
    QCOMPARE(pluginId->text(), telnetId);

    // A publish command cut off in the middle of its line by the connection's end makes nothing.
    client->write("pb T.Half,dou");
    QVERIFY(client->waitForBytesWritten(30000));
    client->abort();
    client.reset();
    QTRY_VERIFY_WITH_TIMEOUT(list->count() == 0, 30000);
    client = connectClient(port);
    QVERIFY(client);
    client->write("pb T.Speed,int\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(listTexts(list), QStringList{"T.Speed"}, 30000);
    QCOMPARE(count->text(), countText(1));
    client->abort();
}

QTEST_MAIN(TestFrontEndTelnet)
#include "tst_frontendtelnet.moc"
