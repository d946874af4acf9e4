#include "tarnlabelwidget.h"

#include "conversions/finitenumber.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <limits>

TarnLabelWidget::TarnLabelWidget(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags), TarnWidgetBase(this, backgroundRole())
{
    init();
}

TarnLabelWidget::TarnLabelWidget(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags), TarnWidgetBase(this, backgroundRole())
{
    init();
}

void TarnLabelWidget::init()
{
    for (int i = 0; i < 3; ++i) {
        conditions[i].text = QStringLiteral("Condition %1").arg(i + 1);
        conditions[i].value = i + 1;
    }
}

TarnLabelWidget::~TarnLabelWidget()
{
    delete valuePixmap;
    for (Condition& c : conditions)
        delete c.pixmap;
}

void TarnLabelWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnLabelWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnLabelWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

void TarnLabelWidget::setFormatString(QString text)
{
    format = text;
    update();
}

QPixmap TarnLabelWidget::conditionPixmap(int i) const
{
    return conditions[i].pixmap ? *conditions[i].pixmap : QPixmap();
}

void TarnLabelWidget::setConditionText(int i, const QString& text)
{
    conditions[i].text = text;
    update();
}

void TarnLabelWidget::setConditionPixmap(int i, const QPixmap& pixmap)
{
    if (!conditions[i].pixmap)
        conditions[i].pixmap = new QPixmap(pixmap);
    else
        *conditions[i].pixmap = pixmap;
    setPixmap(*conditions[i].pixmap);
    showingLastText = false;
    update();
}

void TarnLabelWidget::setConditionValue(int i, int value)
{
    conditions[i].value = value;
    update();
}

void TarnLabelWidget::setConditionUseJpg(int i, bool use)
{
    conditions[i].useJpg = use;
    update();
}

QPixmap TarnLabelWidget::loadPicture(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    // Only resources and regular files that hold something: opening a FIFO would block and a
    // device never ends. The kernel's own files (/proc, tracing) say they are regular and
    // empty, and some of them block their reader until the kernel writes again (/proc/kmsg).
    if (!path.startsWith(QLatin1Char(':'))) {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() == 0)
            return QPixmap();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    QByteArray data = file.read(MaxPictureBytes + 1);
    if (data.size() > MaxPictureBytes)
        return QPixmap();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Every format Qt reads tells the size before decoding; one that does not could be of any.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return QPixmap();
    return QPixmap::fromImageReader(&reader);
}

void TarnLabelWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QLabel::keyPressEvent(event);
}

void TarnLabelWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                 QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnLabelWidget::showValueText()
{
    if (valuePixmap && !valuePixmap->isNull()) {
        setPixmap(*valuePixmap);
    }
    else {
        // A value's text is shown as it is spelt. Read as rich text, markup in it would be
        // drawn instead, and an image it names (<img src=...>) loaded by the label with no
        // check at all: a device or a pipe there blocks the window for good. The format is
        // switched before the text is set, so that no value is ever read under the form's.
        if (!valueTextPlain) {
            formTextFormat = textFormat();
            valueTextPlain = true;
        }
        setTextFormat(Qt::PlainText);
        setText(lastText);
    }
    showingLastText = true;
}

// A condition's text or a number: texts of the form's, in the format the form gave the label.
// The text is set before the format returns, so that the value's text shown until now is not
// read again under it.
void TarnLabelWidget::showFormText(const QString& text)
{
    setText(text);
    if (valueTextPlain) {
        valueTextPlain = false;
        setTextFormat(formTextFormat);
    }
}

void TarnLabelWidget::UserUpdate(const QString&, TarnVArray& array, int index, int publisherStatus, QVariant)
{
    noteOwnElement(array, index, publisherStatus);
    QVariant v;
    if (publisherStatus != -1 && pickValue(array, index, v)) {
        if (!format.isEmpty()) {
            bool ok = false;
            int precision = format.section(QLatin1Char('.'), 1, 1).toInt(&ok);
            if (!ok)
                precision = 0;
            // Every double is exact in 1074 decimals; a larger precision only adds zeros, and
            // one near the largest int makes Qt's formatting abort the program (a few hundred
            // million take seconds and a gigabyte for every update).
            precision = std::min(precision, MaxPrecision);
            // An empty value (an element never written, a NULL stored) is no number: not 0.
            showFormText(v.isNull() ? QString()
                                    : QString::number(v.toDouble(), format.at(0).toLatin1(), precision));
            showingLastText = false;
        }
        else {
            const int n = v.toInt();
            // NaN, an infinity or a number beyond int would be read as 0 or as its low bits,
            // a fraction rounded to a neighbour (2.5 as 3), and a text that is no whole number
            // ("abc", "0.4") as 0: each would show a state the value never named, so it matches
            // no condition. So does a switch among numbers, which Qt reads as 1 or 0; in a
            // publication of switches, off and on are 0 and 1.
            const bool whole =
                namesWholeWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) &&
                !(tarl::HoldsSwitch(v) && switchIsNoValueOf(publisherType()));
            const Condition* match = nullptr;
            for (const Condition& c : conditions) {
                if (whole && c.value == n) {
                    match = &c;
                    break;
                }
            }
            if (match) {
                if (match->useJpg)
                    setPixmap(match->pixmap ? *match->pixmap : QPixmap());
                else
                    showFormText(match->text);
                showingLastText = false;
            }
            else {
                const QString t = valueText(v);
                if (t != lastText) {
                    lastText = t;
                    delete valuePixmap;
                    valuePixmap = new QPixmap(loadPicture(t));
                    showValueText();
                }
                else if (!showingLastText) {
                    // Shown again from the kept picture, without loading it again.
                    showValueText();
                }
            }
        }
    }
    // A publication back without the element: the value shown is no longer the element's.
    showOwnElementStatus(publisherStatus);
}
