#pragma once

// A label that shows one element of a publication: as a formatted number, as the text or
// picture of one of three conditions selected by the value, or as the value's own text (or
// the picture that text names).

#include "tarnwidgetbase.h"

#include <QLabel>

class TARNSBI_EXPORT TarnLabelWidget : public QLabel, public TarnWidgetBase {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName WRITE setName)
    Q_PROPERTY(int index READ getIndex WRITE setIndex)
    Q_PROPERTY(int count READ getCount WRITE setCount)
    Q_PROPERTY(QString formatString READ formatString WRITE setFormatString)
    Q_PROPERTY(QString condition1text READ condition1text WRITE setCondition1Text)
    Q_PROPERTY(QPixmap condition1pixmap READ condition1pixmapValue WRITE setCondition1Pixmap)
    Q_PROPERTY(int condition1Value READ condition1Value WRITE setCondition1Value)
    Q_PROPERTY(bool condition1UseJpg READ condition1UseJpg WRITE setCondition1UseJpg)
    Q_PROPERTY(QString condition2text READ condition2text WRITE setCondition2Text)
    Q_PROPERTY(QPixmap condition2pixmap READ condition2pixmapValue WRITE setCondition2Pixmap)
    Q_PROPERTY(int condition2Value READ condition2Value WRITE setCondition2Value)
    Q_PROPERTY(bool condition2UseJpg READ condition2UseJpg WRITE setCondition2UseJpg)
    Q_PROPERTY(QString condition3text READ condition3text WRITE setCondition3Text)
    Q_PROPERTY(QPixmap condition3pixmap READ condition3pixmapValue WRITE setCondition3Pixmap)
    Q_PROPERTY(int condition3Value READ condition3Value WRITE setCondition3Value)
    Q_PROPERTY(bool condition3UseJpg READ condition3UseJpg WRITE setCondition3UseJpg)
public:
    // A value text names a picture only when it is a Qt resource or a regular file no larger
    // than this: a peer's value must not make the GUI thread read a device or a pipe.
    static constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
    // A picture is drawn only up to this many pixels, as declared by the file before it is
    // decoded: a compressed file of a few kilobytes can declare 20000 x 20000 pixels, which
    // would take gigabytes of the GUI's memory for one value. This is more than any screen
    // shows (8192 x 8192, 256 MiB at four bytes a pixel).
    static constexpr qint64 MaxPicturePixels = qint64(8192) * 8192;
    // The most decimals a double's exact value has (the smallest subnormal, 2^-1074).
    static constexpr int MaxPrecision = 1074;

    explicit TarnLabelWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit TarnLabelWidget(const QString& text, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~TarnLabelWidget() override;

    void setIndex(const int& index) override;
    void setCount(const int& count) override;
    void setName(const QString& name, int i = 0) override;

    QString formatString() const { return format; }
    QString condition1text() const { return conditions[0].text; }
    QString condition2text() const { return conditions[1].text; }
    QString condition3text() const { return conditions[2].text; }
    const QPixmap* condition1pixmap() const { return conditions[0].pixmap; }
    const QPixmap* condition2pixmap() const { return conditions[1].pixmap; }
    const QPixmap* condition3pixmap() const { return conditions[2].pixmap; }
    int condition1Value() const { return conditions[0].value; }
    int condition2Value() const { return conditions[1].value; }
    int condition3Value() const { return conditions[2].value; }
    bool condition1UseJpg() const { return conditions[0].useJpg; }
    bool condition2UseJpg() const { return conditions[1].useJpg; }
    bool condition3UseJpg() const { return conditions[2].useJpg; }

    // The setters Designer's generated code calls for the properties conditionNtext and
    // conditionNpixmap (it derives them from the property names).
    void setCondition1text(const QString& text) { setCondition1Text(text); }
    void setCondition2text(const QString& text) { setCondition2Text(text); }
    void setCondition3text(const QString& text) { setCondition3Text(text); }
    void setCondition1pixmap(const QPixmap& pixmap) { setCondition1Pixmap(pixmap); }
    void setCondition2pixmap(const QPixmap& pixmap) { setCondition2Pixmap(pixmap); }
    void setCondition3pixmap(const QPixmap& pixmap) { setCondition3Pixmap(pixmap); }

    // Loads the picture a value text names, within the limits above; null when it names none.
    static QPixmap loadPicture(const QString& path);

signals:
    void setHelpHyperLinkSignal(QString helpHyperLink);
    void savePropertiesSignal(QString widgetProperties);

public slots:
    void userUpdate(QString name, TarnVArray array, int index, int publisherStatus, QVariant updateSource);
    void setFormatString(QString format);
    void setCondition1Text(QString text) { setConditionText(0, text); }
    void setCondition2Text(QString text) { setConditionText(1, text); }
    void setCondition3Text(QString text) { setConditionText(2, text); }
    void setCondition1Pixmap(const QPixmap& pixmap) { setConditionPixmap(0, pixmap); }
    void setCondition2Pixmap(const QPixmap& pixmap) { setConditionPixmap(1, pixmap); }
    void setCondition3Pixmap(const QPixmap& pixmap) { setConditionPixmap(2, pixmap); }
    void setCondition1Value(int value) { setConditionValue(0, value); }
    void setCondition2Value(int value) { setConditionValue(1, value); }
    void setCondition3Value(int value) { setConditionValue(2, value); }
    void setCondition1UseJpg(bool use) { setConditionUseJpg(0, use); }
    void setCondition2UseJpg(bool use) { setConditionUseJpg(1, use); }
    void setCondition3UseJpg(bool use) { setConditionUseJpg(2, use); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    virtual void UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                            QVariant updateSource);

private:
    struct Condition {
        QString text;
        QPixmap* pixmap = nullptr;
        int value = 0;
        bool useJpg = false;
    };

    void init();
    QPixmap condition1pixmapValue() const { return conditionPixmap(0); }
    QPixmap condition2pixmapValue() const { return conditionPixmap(1); }
    QPixmap condition3pixmapValue() const { return conditionPixmap(2); }
    QPixmap conditionPixmap(int i) const;
    void setConditionText(int i, const QString& text);
    void setConditionPixmap(int i, const QPixmap& pixmap);
    void setConditionValue(int i, int value);
    void setConditionUseJpg(int i, bool use);
    void showValueText();
    void showFormText(const QString& text);

    QPixmap* valuePixmap = nullptr;
    QString lastText;
    // Whether the label now shows lastText (or its picture): a condition or a number shown in
    // between must not leave a returning value text unshown.
    bool showingLastText = false;
    // The text format the form gave the label, set aside while a value's text is shown as
    // plain text.
    Qt::TextFormat formTextFormat = Qt::AutoText;
    bool valueTextPlain = false;
    QString format;
    Condition conditions[3];
};
