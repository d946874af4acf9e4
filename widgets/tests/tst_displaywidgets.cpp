// The display widgets: the conditional label, the LCD number and the progress bar, bound to
// publications of the fixture's publisher.

#include "tarnlabelwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnprogressbarwidget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>
#include <sys/types.h>

class TestDisplayWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void labelShows_data();
    void labelShows();
    void labelConditionPicture();
    void labelValueReturnsAfterCondition();
    void labelPictureFromFile();
    void labelPictureFromResource();
    void labelNeverReadsDevicesOrPipes_data();
    void labelNeverReadsDevicesOrPipes();
    void labelPictureOfTooManyPixels_data();
    void labelPictureOfTooManyPixels();
    void labelValueTextIsPlain_data();
    void labelValueTextIsPlain();
    void labelKeepsValueWhenPublisherDown();
    void labelIgnoresUpdatesOutsideItsElement();
    void labelF1AsksForHelp();
    void displaysShowAnElementNotHeld_data();
    void displaysShowAnElementNotHeld();

    void lcdAndProgressBar_data();
    void lcdAndProgressBar();
    void lcdAndProgressBarKeepWhatNoNumberShows_data();
    void lcdAndProgressBarKeepWhatNoNumberShows();
    void lcdAndProgressBarOfSwitches_data();
    void lcdAndProgressBarOfSwitches();
    void progressBarBeyondItsRange_data();
    void lcdNumberThatDoesNotFit_data();
    void lcdNumberThatDoesNotFit();
    void progressBarBeyondItsRange();
    void firstValueReplacesTheFormsValue_data();
    void firstValueReplacesTheFormsValue();
    void progressBarRangeChangedBetweenValues_data();
    void progressBarRangeChangedBetweenValues();
    void lcdDigitsChangedBetweenValues_data();
    void lcdDigitsChangedBetweenValues();

private:
    QString publicationOf(QVariant::Type type, const QVariantList& initial);
    WidgetFixture* fixture = nullptr;
    int publications = 0;
    QTemporaryDir temp;
};

void TestDisplayWidgets::initTestCase()
{
    fixture = new WidgetFixture;
}

void TestDisplayWidgets::cleanupTestCase()
{
    delete fixture;
}

// A fresh publication of the given element type, so every case starts from its own values.
QString TestDisplayWidgets::publicationOf(QVariant::Type type, const QVariantList& initial)
{
    const QString name = QStringLiteral("wpub.Display%1").arg(++publications);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("display"), 1, initial.size(), type),
                     initial);
    return name;
}

void TestDisplayWidgets::labelShows_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("condition2Value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("f.1") << "f.1" << 2 << int(QVariant::Double) << QVariant(12.345) << "12.3";
    QTest::newRow("f.0") << "f.0" << 2 << int(QVariant::Double) << QVariant(12.345) << "12";
    QTest::newRow("f.0 of 2.4 ignores condition 2")
        << "f.0" << 2 << int(QVariant::Double) << QVariant(2.4) << "2";
    QTest::newRow("letter only: precision 0")
        << "e" << 2 << int(QVariant::Double) << QVariant(1234.5) << "1e+03";
    QTest::newRow("precision not a number") << "f.x" << 2 << int(QVariant::Double) << QVariant(3.7) << "4";
    // Past 1074 decimals a double has only zeros; a precision near the largest int made the
    // number formatting abort the program, and one of a few hundred million froze the window.
    QTest::newRow("f: precision of the largest int")
        << "f.2147483647" << 2 << int(QVariant::Double) << QVariant(0.5)
        << QStringLiteral("0.5") + QString(1073, QLatin1Char('0'));
    QTest::newRow("e: precision of a few hundred million")
        << "e.400000000" << 2 << int(QVariant::Double) << QVariant(0.5)
        << QStringLiteral("5.") + QString(1074, QLatin1Char('0')) + QStringLiteral("e-01");
    QTest::newRow("condition 2") << "" << 2 << int(QVariant::Int) << QVariant(2) << "Condition 2";
    QTest::newRow("no condition: value text") << "" << 2 << int(QVariant::Int) << QVariant(7) << "7";
    QTest::newRow("no condition: double text")
        << "" << 2 << int(QVariant::Double) << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("same value: condition 1 wins")
        << "" << 1 << int(QVariant::Int) << QVariant(1) << "Condition 1";
    // Read as an int, NaN would be 0, 2^32 + 2 would be 2 and 2.5 would be 3: a state the value
    // never named.
    QTest::newRow("NaN matches no condition")
        << "" << 0 << int(QVariant::Double) << QVariant(std::numeric_limits<double>::quiet_NaN()) << "NAN";
    // A number that is not finite is shown for what it is, never as a blank or a stale number:
    // formatted as the number formatting spells it, unformatted in the platform's double text.
    QTest::newRow("f.1 of NaN")
        << "f.1" << 2 << int(QVariant::Double) << QVariant(std::numeric_limits<double>::quiet_NaN()) << "nan";
    QTest::newRow("f.1 of -inf")
        << "f.1" << 2 << int(QVariant::Double) << QVariant(-std::numeric_limits<double>::infinity()) << "-inf";
    QTest::newRow("infinity matches no condition")
        << "" << 0 << int(QVariant::Double) << QVariant(std::numeric_limits<double>::infinity()) << "INF";
    QTest::newRow("double beyond int matches no condition")
        << "" << 2 << int(QVariant::Double) << QVariant(4294967298.0) << "4294967298";
    QTest::newRow("fraction matches no condition")
        << "" << 2 << int(QVariant::Double) << QVariant(2.5) << "2.5";
    QTest::newRow("whole double matches its condition")
        << "" << 2 << int(QVariant::Double) << QVariant(2.0) << "Condition 2";
    QTest::newRow("long beyond int matches no condition")
        << "" << 2 << int(QVariant::LongLong) << QVariant(Q_INT64_C(4294967298)) << "4294967298";
    // Read as a signed number, 2^64 - 2 is -2.
    QTest::newRow("unsigned beyond the signed range matches no condition")
        << "" << -2 << int(QVariant::ULongLong) << QVariant(Q_UINT64_C(18446744073709551614))
        << "18446744073709551614";
    // Read as an int, a text that is no whole number would be 0: with a condition of 0 (the
    // scanner window's direction arrow) it would show a state the value never named.
    QTest::newRow("text that is no number matches no condition")
        << "" << 0 << int(QVariant::String) << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("text of a fraction matches no condition")
        << "" << 0 << int(QVariant::String) << QVariant(QStringLiteral("0.4")) << "0.4";
    QTest::newRow("text of a whole number matches its condition")
        << "" << 2 << int(QVariant::String) << QVariant(QStringLiteral("2")) << "Condition 2";
    // Qt reads a switch as 1 or 0: among numbers that is a state nobody gave. In a publication
    // of switches, off and on are 0 and 1.
    QTest::newRow("switch among doubles matches no condition")
        << "" << 2 << int(QVariant::Double) << QVariant(true) << "true";
    QTest::newRow("switch among integers matches no condition")
        << "" << 0 << int(QVariant::Int) << QVariant(false) << "false";
    QTest::newRow("switch among switches matches its condition")
        << "" << 2 << int(QVariant::Bool) << QVariant(true) << "Condition 1";
    // An element never written, or a NULL stored, holds no number: it shows nothing rather
    // than 0, and is no state of a condition of 0.
    QTest::newRow("empty matches no condition")
        << "" << 0 << int(QVariant::Int) << QVariant(QVariant::Int) << "";
    QTest::newRow("empty double shows nothing")
        << "" << 2 << int(QVariant::Double) << QVariant(QVariant::Double) << "";
    QTest::newRow("empty shows no formatted number")
        << "f.1" << 2 << int(QVariant::Double) << QVariant(QVariant::Double) << "";
}

void TestDisplayWidgets::labelShows()
{
    QFETCH(QString, format);
    QFETCH(int, condition2Value);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TarnLabelWidget label;
    label.setFormatString(format);
    label.setCondition2Value(condition2Value);
    const QString name = publicationOf(QVariant::Type(type), {0.5});
    fixture->bind(&label, &label, name);
    fixture->update(name, {value});
    QCOMPARE(label.text(), expected);
}

void TestDisplayWidgets::labelConditionPicture()
{
    TarnLabelWidget label;
    QPixmap red(4, 4);
    red.fill(Qt::red);
    label.setCondition1Pixmap(red);
    QVERIFY(label.condition1pixmap());
    QCOMPARE(label.condition1pixmap()->size(), QSize(4, 4));
    QVERIFY(!label.condition2pixmap());
    label.setCondition1UseJpg(true);
    const QString name = publicationOf(QVariant::Int, {0});
    fixture->bind(&label, &label, name);
    label.setText(QStringLiteral("x"));
    fixture->update(name, {1});
    QVERIFY(label.text().isEmpty());
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(4, 4));
    // Condition 2 has no picture: an empty one is shown.
    label.setCondition2UseJpg(true);
    fixture->update(name, {2});
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
}

void TestDisplayWidgets::labelValueReturnsAfterCondition()
{
    TarnLabelWidget label;
    const QString name = publicationOf(QVariant::Int, {7});
    fixture->bind(&label, &label, name);
    QCOMPARE(label.text(), QStringLiteral("7"));
    fixture->update(name, {1});
    QCOMPARE(label.text(), QStringLiteral("Condition 1"));
    fixture->update(name, {7});
    QCOMPARE(label.text(), QStringLiteral("7"));
}

void TestDisplayWidgets::labelPictureFromFile()
{
    const QString path = temp.filePath(QStringLiteral("state.png"));
    QImage image(6, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(path));
    TarnLabelWidget label;
    const QString name = publicationOf(QVariant::String, {QStringLiteral("none")});
    fixture->bind(&label, &label, name);
    QCOMPARE(label.text(), QStringLiteral("none"));
    fixture->update(name, {path});
    QVERIFY(label.text().isEmpty());
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(6, 5));
    fixture->update(name, {QStringLiteral("none")});
    QCOMPARE(label.text(), QStringLiteral("none"));
}

void TestDisplayWidgets::labelPictureFromResource()
{
    // A picture Qt's widget library carries in its own resources.
    const QString path = QStringLiteral(":/qt-project.org/qmessagebox/images/qtlogo-64.png");
    if (!QFile::exists(path))
        QSKIP("this Qt build carries no message box logo");
    TarnLabelWidget label;
    const QString name = publicationOf(QVariant::String, {QStringLiteral("none")});
    fixture->bind(&label, &label, name);
    fixture->update(name, {path});
    QVERIFY(label.text().isEmpty());
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(64, 64));
}

void TestDisplayWidgets::labelNeverReadsDevicesOrPipes_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("device") << "/dev/zero";
    QTest::newRow("pipe") << "fifo";
    QTest::newRow("folder") << "/tmp";
    QTest::newRow("missing") << "/nonexistent/picture.png";
    // A reader of the kernel's messages waits for the next one, for good once all are read.
    QTest::newRow("kernel messages") << "/proc/kmsg";
}

void TestDisplayWidgets::labelNeverReadsDevicesOrPipes()
{
    QFETCH(QString, path);
    if (path == QLatin1String("fifo")) {
        path = temp.filePath(QStringLiteral("fifo"));
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    if (path.startsWith(QLatin1String("/proc/")) && !QFileInfo(path).isReadable())
        QSKIP("this user may not read the kernel's messages");
    TarnLabelWidget label;
    const QString name = publicationOf(QVariant::String, {QStringLiteral("none")});
    fixture->bind(&label, &label, name);
    QElapsedTimer timer;
    timer.start();
    fixture->update(name, {path});
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(label.text(), path);
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
}

// The check sum of a PNG chunk (CRC-32 of ISO 3309).
static quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A black and white PNG of the given size: a few kilobytes, whatever the size it declares.
static QByteArray blankPng(quint32 width, quint32 height)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c;
        QDataStream out(&c, QIODevice::WriteOnly);
        out << quint32(data.size());
        const QByteArray typed = QByteArray(type) + data;
        out.writeRawData(typed.constData(), typed.size());
        out << pngCrc(typed);
        return c;
    };
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << width << height << quint8(1) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    // One filter byte and width bits a row, all zero.
    const QByteArray rows(int((1 + (width + 7) / 8) * height), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", qCompress(rows, 9).mid(4)) + chunk("IEND", QByteArray());
}

void TestDisplayWidgets::labelPictureOfTooManyPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("shown");
    QTest::newRow("8193 x 8192") << 8193 << 8192 << false;
    QTest::newRow("a long strip of 100000 x 2") << 100000 << 2 << true;
    QTest::newRow("a small picture") << 30 << 20 << true;
}

// A picture's file says how large it is before it is decoded; one of more pixels than any
// screen shows would take gigabytes of memory to draw, from a file of a few kilobytes.
void TestDisplayWidgets::labelPictureOfTooManyPixels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, shown);
    const QString path = temp.filePath(QStringLiteral("%1x%2.png").arg(width).arg(height));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray png = blankPng(quint32(width), quint32(height));
    QVERIFY(png.size() < 100000);
    QCOMPARE(file.write(png), qint64(png.size()));
    file.close();
    TarnLabelWidget label;
    const QString name = publicationOf(QVariant::String, {QStringLiteral("none")});
    fixture->bind(&label, &label, name);
    fixture->update(name, {path});
    if (shown) {
        QVERIFY(label.text().isEmpty());
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(width, height));
    }
    else {
        QCOMPARE(label.text(), path);
        QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    }
}

void TestDisplayWidgets::labelValueTextIsPlain_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("markup") << "<b>Running</b> &amp; <i>hot</i>";
    QTest::newRow("a picture named in markup") << "<img src=\"PICTURE\">";
    // Opening a pipe nobody writes to waits for a writer: the window would hang for good.
    QTest::newRow("a pipe named in markup") << "<img src=\"FIFO\">";
}

// A value's text is shown as it is spelt, in the size of its plain letters; the form's own
// texts (a condition's) keep the label's format.
void TestDisplayWidgets::labelValueTextIsPlain()
{
    QFETCH(QString, value);
    const QString picture = temp.filePath(QStringLiteral("large.png"));
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture));
    const QString fifo = temp.filePath(QStringLiteral("markup-fifo"));
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    value.replace(QLatin1String("PICTURE"), picture).replace(QLatin1String("FIFO"), fifo);

    TarnLabelWidget label;
    label.setCondition1Text(QStringLiteral("<b>Stopped</b>"));
    const QString name = publicationOf(QVariant::String, {QStringLiteral("none")});
    fixture->bind(&label, &label, name);
    QElapsedTimer timer;
    timer.start();
    fixture->update(name, {value});
    QCOMPARE(label.text(), value);
    QLabel plain(value);
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label.font());
    QCOMPARE(label.sizeHint(), plain.sizeHint());
    label.grab();
    QVERIFY(timer.elapsed() < 2000);

    fixture->update(name, {1});
    QLabel rich(QStringLiteral("<b>Stopped</b>"));
    rich.setFont(label.font());
    QCOMPARE(label.text(), QStringLiteral("<b>Stopped</b>"));
    QLabel spelt(QStringLiteral("<b>Stopped</b>"));
    spelt.setTextFormat(Qt::PlainText);
    spelt.setFont(label.font());
    QCOMPARE(label.sizeHint(), rich.sizeHint());
    QVERIFY(label.sizeHint() != spelt.sizeHint());
}

void TestDisplayWidgets::labelKeepsValueWhenPublisherDown()
{
    TarnLabelWidget label;
    const QColor normal = label.palette().color(label.backgroundRole());
    const QString name = publicationOf(QVariant::Int, {42});
    fixture->bind(&label, &label, name);
    QCOMPARE(label.text(), QStringLiteral("42"));
    fixture->withdraw(name);
    QCOMPARE(label.text(), QStringLiteral("42"));
    QCOMPARE(label.toolTip(), QStringLiteral("*** publisher <%1> down ***").arg(name));
    QCOMPARE(label.palette().color(label.backgroundRole()), QColor(Qt::red));
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("display"), 1, 1, QVariant::Int), {43});
    QCOMPARE(label.text(), QStringLiteral("43"));
    QCOMPARE(label.palette().color(label.backgroundRole()), normal);
}

void TestDisplayWidgets::labelIgnoresUpdatesOutsideItsElement()
{
    TarnLabelWidget label;
    label.setIndex(3);
    const QString name = publicationOf(QVariant::Int, {10, 11, 12, 13, 14});
    fixture->bind(&label, &label, name);
    QCOMPARE(label.text(), QStringLiteral("13"));
    fixture->update(name, {20, 21}, 0);
    QCOMPARE(label.text(), QStringLiteral("13"));
    fixture->update(name, {22, 23}, 2);
    QCOMPARE(label.text(), QStringLiteral("23"));
}

void TestDisplayWidgets::labelF1AsksForHelp()
{
    TarnLabelWidget label;
    label.setHyperLink(QStringLiteral("label.htm"));
    QSignalSpy help(&label, &TarnLabelWidget::setHelpHyperLinkSignal);
    QTest::keyClick(&label, Qt::Key_F1);
    QTest::keyClick(&label, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("label.htm"));
}

void TestDisplayWidgets::displaysShowAnElementNotHeld_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"label", "LCD number", "progress bar"})
        QTest::newRow(kind) << QString(kind);
}

// The publication comes back without the widget's element: the value from before is not shown
// as if it were still the element's. Once the element comes, it is shown as in force again.
void TestDisplayWidgets::displaysShowAnElementNotHeld()
{
    QFETCH(QString, kind);
    TarnLabelWidget label;
    TarnLCDNumberWidget number;
    TarnProgressBarWidget bar;
    TarnWidgetBase* base = kind == "label"        ? static_cast<TarnWidgetBase*>(&label)
                           : kind == "LCD number" ? static_cast<TarnWidgetBase*>(&number)
                                                  : static_cast<TarnWidgetBase*>(&bar);
    QWidget* widget = kind == "label"        ? static_cast<QWidget*>(&label)
                      : kind == "LCD number" ? static_cast<QWidget*>(&number)
                                             : static_cast<QWidget*>(&bar);
    auto shown = [&] {
        return kind == "label"        ? label.text()
               : kind == "LCD number" ? QString::number(number.value())
                                      : QString::number(bar.value());
    };
    auto showsRed = [&] { return widget->palette().color(widget->backgroundRole()) == QColor(Qt::red); };
    base->setIndex(1);
    const QString name = publicationOf(QVariant::Int, {5, 30});
    fixture->bind(base, widget, name);
    QCOMPARE(shown(), QStringLiteral("30"));
    QVERIFY(!showsRed());

    fixture->withdraw(name);
    fixture->publish(name, tarl::UserDataProperty(QStringLiteral("shorter"), 1, 1, QVariant::Int), {5});
    QTRY_VERIFY_WITH_TIMEOUT(widget->toolTip().contains(QStringLiteral("holds no element 1")), 30000);
    QVERIFY(showsRed());
    QCOMPARE(shown(), QStringLiteral("30"));

    // The publication grows to the element again.
    fixture->update(name, {5, 40});
    QCOMPARE(shown(), QStringLiteral("40"));
    QVERIFY(!widget->toolTip().contains(QStringLiteral("holds no element")));
    QVERIFY(!showsRed());
}

void TestDisplayWidgets::lcdAndProgressBar_data()
{
    QTest::addColumn<bool>("lcd");
    QTest::newRow("LCD number") << true;
    QTest::newRow("progress bar") << false;
}

void TestDisplayWidgets::lcdAndProgressBar()
{
    QFETCH(bool, lcd);
    TarnLCDNumberWidget number;
    TarnProgressBarWidget bar;
    TarnWidgetBase* base = lcd ? static_cast<TarnWidgetBase*>(&number) : &bar;
    QWidget* widget = lcd ? static_cast<QWidget*>(&number) : &bar;
    auto shown = [&] { return lcd ? number.value() : double(bar.value()); };
    base->setIndex(1);
    const QString name = publicationOf(QVariant::Int, {5, 30, 7});
    fixture->bind(base, widget, name);
    QCOMPARE(shown(), 30.0);
    fixture->update(name, {40}, 1);
    QCOMPARE(shown(), 40.0);
    // A repeated value is not set again: what else set the widget stays.
    if (lcd)
        number.display(99);
    else
        bar.setValue(99);
    fixture->update(name, {40}, 1);
    QCOMPARE(shown(), 99.0);
    fixture->update(name, {41}, 1);
    QCOMPARE(shown(), 41.0);
    if (!lcd) {
        // NaN is no bar length: the bar stays.
        const QString doubles = publicationOf(QVariant::Double, {5.0, 30.0});
        TarnProgressBarWidget other;
        other.setIndex(1);
        fixture->bind(&other, &other, doubles);
        fixture->update(doubles, {std::numeric_limits<double>::quiet_NaN()}, 1);
        QCOMPARE(other.value(), 30);
    }
    // Not its element, then the publisher going down: the value stays.
    fixture->update(name, {1}, 0);
    QCOMPARE(shown(), 41.0);
    fixture->withdraw(name);
    QCOMPARE(shown(), 41.0);
    QCOMPARE(widget->palette().color(widget->backgroundRole()), QColor(Qt::red));
}

void TestDisplayWidgets::lcdAndProgressBarOfSwitches_data()
{
    QTest::addColumn<bool>("lcd");
    QTest::newRow("LCD number") << true;
    QTest::newRow("progress bar") << false;
}

// In a publication of switches, off and on are the numbers 0 and 1.
void TestDisplayWidgets::lcdAndProgressBarOfSwitches()
{
    QFETCH(bool, lcd);
    TarnLCDNumberWidget number;
    TarnProgressBarWidget bar;
    TarnWidgetBase* base = lcd ? static_cast<TarnWidgetBase*>(&number) : &bar;
    QWidget* widget = lcd ? static_cast<QWidget*>(&number) : &bar;
    auto shown = [&] { return lcd ? number.value() : double(bar.value()); };
    const QString name = publicationOf(QVariant::Bool, {true});
    fixture->bind(base, widget, name);
    QCOMPARE(shown(), 1.0);
    fixture->update(name, {false});
    QCOMPARE(shown(), 0.0);
}

void TestDisplayWidgets::lcdAndProgressBarKeepWhatNoNumberShows_data()
{
    QTest::addColumn<bool>("lcd");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The segments would show NaN as "A" and an infinity as "F".
    QTest::newRow("LCD: NaN") << true << int(QVariant::Double) << QVariant(nan);
    QTest::newRow("LCD: infinity") << true << int(QVariant::Double) << QVariant(-inf);
    QTest::newRow("LCD: text spelling NaN") << true << int(QVariant::String) << QVariant("nan");
    QTest::newRow("LCD: text spelling an infinity") << true << int(QVariant::String) << QVariant("-inf");
    QTest::newRow("LCD: text beyond a double") << true << int(QVariant::String) << QVariant("1e999");
    // An int would take the low bits: 2^32 + 50 is a bar at 50.
    QTest::newRow("bar: double beyond int") << false << int(QVariant::Double) << QVariant(4294967346.0);
    QTest::newRow("bar: long beyond int")
        << false << int(QVariant::LongLong) << QVariant(Q_INT64_C(4294967346));
    QTest::newRow("bar: far beyond int") << false << int(QVariant::Double) << QVariant(1e300);
    // Read as a signed number, 2^64 - 50 is -50: a bar at its minimum.
    QTest::newRow("bar: unsigned beyond the signed range")
        << false << int(QVariant::ULongLong) << QVariant(Q_UINT64_C(18446744073709551566));
    // Qt reads a text that is no plain integer as 0, also when it spells a number.
    QTest::newRow("bar: text beyond int") << false << int(QVariant::String) << QVariant("1e10");
    QTest::newRow("bar: text beyond a double") << false << int(QVariant::String) << QVariant("1e400");
    QTest::newRow("bar: text of a fraction") << false << int(QVariant::String) << QVariant("12.7");
    // An element never written, or a NULL stored, is no 0.
    QTest::newRow("LCD: empty") << true << int(QVariant::Double) << QVariant(QVariant::Double);
    QTest::newRow("bar: empty") << false << int(QVariant::Int) << QVariant(QVariant::Int);
    // Qt reads a switch as 1 or 0, a reading nobody gave among the numbers.
    QTest::newRow("LCD: switch among doubles") << true << int(QVariant::Double) << QVariant(true);
    QTest::newRow("bar: switch among integers") << false << int(QVariant::Int) << QVariant(false);
}

void TestDisplayWidgets::lcdAndProgressBarKeepWhatNoNumberShows()
{
    QFETCH(bool, lcd);
    QFETCH(int, type);
    QFETCH(QVariant, value);
    TarnLCDNumberWidget number;
    TarnProgressBarWidget bar;
    TarnWidgetBase* base = lcd ? static_cast<TarnWidgetBase*>(&number) : &bar;
    QWidget* widget = lcd ? static_cast<QWidget*>(&number) : &bar;
    auto shown = [&] { return lcd ? number.value() : double(bar.value()); };
    QVariant start(30);
    QVERIFY(start.convert(type));
    const QString name = publicationOf(QVariant::Type(type), {start});
    fixture->bind(base, widget, name);
    QCOMPARE(shown(), 30.0);
    fixture->update(name, {value});
    QCOMPARE(shown(), 30.0);
    // A number again is shown again.
    QVariant next(40);
    QVERIFY(next.convert(type));
    fixture->update(name, {next});
    QCOMPARE(shown(), 40.0);
}

void TestDisplayWidgets::progressBarBeyondItsRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::newRow("above the maximum") << 150 << 100;
    QTest::newRow("below the minimum") << -20 << 10;
    QTest::newRow("largest int") << std::numeric_limits<int>::max() << 100;
    QTest::newRow("inside") << 60 << 60;
}

// A value beyond the bar's range is drawn at the end it lies beyond, never as the length the
// bar had before it.
void TestDisplayWidgets::progressBarBeyondItsRange()
{
    QFETCH(int, value);
    QFETCH(int, shown);
    TarnProgressBarWidget bar;
    bar.setRange(10, 100);
    const QString name = publicationOf(QVariant::Int, {50});
    fixture->bind(&bar, &bar, name);
    QCOMPARE(bar.value(), 50);
    fixture->update(name, {value});
    QCOMPARE(bar.value(), shown);
    // Back inside, the bar follows again.
    fixture->update(name, {40});
    QCOMPARE(bar.value(), 40);
}

void TestDisplayWidgets::lcdNumberThatDoesNotFit_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("negative, five digits") << -99999.0;
    QTest::newRow("beyond the exponent's digits") << 1e100;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
}

// Digits that cannot hold a number never go on showing the number before it.
void TestDisplayWidgets::lcdNumberThatDoesNotFit()
{
    QFETCH(double, value);
    TarnLCDNumberWidget number;
    number.setDigitCount(5);
    number.resize(120, 40);
    QLCDNumber reference;
    reference.setDigitCount(5);
    reference.resize(number.size());
    const QString name = publicationOf(QVariant::Double, {42.0});
    fixture->bind(&number, &number, name);
    // The status colour is the bound widget's own; only the digits are compared.
    reference.setPalette(number.palette());
    reference.setAutoFillBackground(number.autoFillBackground());
    reference.display(42);
    QCOMPARE(number.grab().toImage(), reference.grab().toImage());
    fixture->update(name, {value});
    reference.display(QStringLiteral("-----"));
    QCOMPARE(number.grab().toImage(), reference.grab().toImage());
    // A number that fits is shown again.
    fixture->update(name, {-9999.0});
    reference.display(-9999);
    QCOMPARE(number.grab().toImage(), reference.grab().toImage());
}

void TestDisplayWidgets::firstValueReplacesTheFormsValue_data()
{
    QTest::addColumn<bool>("lcd");
    QTest::addColumn<int>("formValue");
    QTest::addColumn<int>("value");
    // The value each widget is made with: 0 digits, and the bar's empty -1.
    QTest::newRow("LCD number") << true << 5 << 0;
    QTest::newRow("progress bar") << false << 24 << -1;
}

// A form drawn in Qt Designer sets the value on show after the widget is made: the first
// value after joining replaces it, also when it is the one the widget was made with.
void TestDisplayWidgets::firstValueReplacesTheFormsValue()
{
    QFETCH(bool, lcd);
    QFETCH(int, formValue);
    QFETCH(int, value);
    TarnLCDNumberWidget number;
    TarnProgressBarWidget bar;
    bar.setRange(-100, 100);
    TarnWidgetBase* base = lcd ? static_cast<TarnWidgetBase*>(&number) : &bar;
    QWidget* widget = lcd ? static_cast<QWidget*>(&number) : &bar;
    auto shown = [&] { return lcd ? number.value() : double(bar.value()); };
    if (lcd)
        number.display(formValue);
    else
        bar.setValue(formValue);
    QCOMPARE(shown(), double(formValue));
    const QString name = publicationOf(QVariant::Int, {value});
    fixture->bind(base, widget, name);
    QCOMPARE(shown(), double(value));
}

void TestDisplayWidgets::progressBarRangeChangedBetweenValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    // Drawn at the end of the range, then the range takes it in.
    QTest::newRow("widened past the value") << 150 << 200;
    // Qt empties a bar whose range no longer holds its value.
    QTest::newRow("narrowed below the value") << 80 << 50;
    QTest::newRow("narrowed, still holding it") << 40 << 50;
}

// The form changes the bar's range while the value stays: the next update of that same value
// draws it as the new range shows it, not the length the old range left.
void TestDisplayWidgets::progressBarRangeChangedBetweenValues()
{
    QFETCH(int, value);
    QFETCH(int, maximum);
    TarnProgressBarWidget bar;
    bar.setRange(0, 100);
    const QString name = publicationOf(QVariant::Int, {value});
    fixture->bind(&bar, &bar, name);
    QCOMPARE(bar.value(), qMin(value, 100));
    bar.setRange(0, maximum);
    fixture->update(name, {value});
    QCOMPARE(bar.value(), qMin(value, maximum));
    QVERIFY(fixture->settledWrites().isEmpty());
}

void TestDisplayWidgets::lcdDigitsChangedBetweenValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("mode");
    const int decimal = QLCDNumber::Dec;
    // Dashes on five digits, then digits enough for the number.
    QTest::newRow("more digits than the number needs") << 123456.0 << 7 << decimal;
    // Qt keeps the last digits of a number that no longer fits: 345 of 12345.
    QTest::newRow("fewer digits than the number needs") << 12345.0 << 3 << decimal;
    // Dashes, then a base in which the number fits: Qt shows the dashes' number, 0.
    QTest::newRow("a base in which the number fits") << 123456.0 << 5 << int(QLCDNumber::Hex);
}

// The form changes the number of digits or the base while the value stays: the next update of
// that same value shows it as the new digits hold it, never digits of another number.
void TestDisplayWidgets::lcdDigitsChangedBetweenValues()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(int, mode);
    TarnLCDNumberWidget number;
    number.setDigitCount(5);
    number.resize(160, 40);
    const QString name = publicationOf(QVariant::Double, {value});
    fixture->bind(&number, &number, name);
    number.setDigitCount(digits);
    number.setMode(QLCDNumber::Mode(mode));
    fixture->update(name, {value});
    QLCDNumber reference;
    reference.setDigitCount(digits);
    reference.setMode(QLCDNumber::Mode(mode));
    reference.resize(number.size());
    reference.setPalette(number.palette());
    reference.setAutoFillBackground(number.autoFillBackground());
    if (reference.checkOverflow(value))
        reference.display(QString(digits, QLatin1Char('-')));
    else
        reference.display(value);
    QCOMPARE(number.grab().toImage(), reference.grab().toImage());
}

QTEST_MAIN(TestDisplayWidgets)
#include "tst_displaywidgets.moc"
