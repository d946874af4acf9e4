#include "xtarnreader.h"

#include "xtarnwriter.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tarl {

QByteArray XtarnReader::read(const QByteArray& document, bool checkRoot)
{
    QXmlStreamReader reader(document);
    return read(reader, checkRoot);
}

QByteArray XtarnReader::read(QXmlStreamReader& reader, bool checkRoot)
{
    reply.clear();
    error.clear();
    if (!reader.readNextStartElement()) {
        error = reader.errorString();
        return reply;
    }
    if (checkRoot && (reader.name() != QLatin1String("xtarn") ||
                      reader.attributes().value(QLatin1String("version")) != QLatin1String("1.0"))) {
        error = QCoreApplication::translate("XMLDaemon", "The file is not an XTARN version 1.0 file.");
        return reply;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("folder"))
            readFolder(reader);
        else
            reader.skipCurrentElement();
    }
    if (reader.hasError())
        error = reader.errorString();
    return reply;
}

void XtarnReader::readFolder(QXmlStreamReader& reader)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("type"))
            readType(reader);
        else
            reader.skipCurrentElement();
    }
}

void XtarnReader::readType(QXmlStreamReader& reader)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("icl"))
            readIcl(reader);
        else if (reader.name() == QLatin1String("ruipoll"))
            readPoll(reader);
        else if (reader.name() == QLatin1String("ruiupdate"))
            readUpdate(reader);
        else
            reader.skipCurrentElement();
    }
}

void XtarnReader::readIcl(QXmlStreamReader& reader)
{
    QString prefix;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("prefix")) {
            prefix = reader.readElementText();
        }
        else if (reader.name() == QLatin1String("subscription")) {
            const QString text = reader.readElementText();
            if (reader.hasError())
                return;
            sink->addIclName(prefix + text);
        }
        else {
            reader.skipCurrentElement();
        }
    }
}

void XtarnReader::readPoll(QXmlStreamReader& reader)
{
    XtarnWriter w;
    QString prefix;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("prefix")) {
            prefix = reader.readElementText();
        }
        else if (reader.name() == QLatin1String("subscription")) {
            const QString name = prefix + reader.readElementText();
            int index = 0;
            if (!reader.hasError()) {
                // The rest of this element are the parameters of this subscription.
                while (reader.readNextStartElement()) {
                    if (reader.name() == QLatin1String("index"))
                        index = reader.readElementText().toInt();
                    else
                        reader.skipCurrentElement();
                }
            }
            if (reader.hasError())
                index = 0;
            w.writeSubscription(index, sink->pollValues(name, index));
            break;
        }
        else {
            reader.skipCurrentElement();
        }
    }
    reply += w.finish();
}

void XtarnReader::readUpdate(QXmlStreamReader& reader)
{
    QString prefix;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("prefix")) {
            prefix = reader.readElementText();
        }
        else if (reader.name() == QLatin1String("subscription")) {
            const QString name = prefix + reader.readElementText();
            if (reader.hasError())
                return;
            int index = 0;
            QString format = QStringLiteral("real");
            TarnVArray values;
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("index"))
                    index = reader.readElementText().toInt();
                else if (reader.name() == QLatin1String("format"))
                    format = reader.readElementText();
                else if (reader.name() == QLatin1String("data"))
                    values = valuesFromText(reader.readElementText(), format);
                else
                    reader.skipCurrentElement();
            }
            // Values cut short by an error in the document are not sent.
            if (!values.isEmpty() && !reader.hasError())
                sink->requestValues(name, index, values);
            return;
        }
        else {
            reader.skipCurrentElement();
        }
    }
}

TarnVArray XtarnReader::valuesFromText(const QString& text, const QString& format)
{
    TarnVArray values;
    if (format == QLatin1String("string")) {
        values.append(QVariant(text));
        return values;
    }
    static const QRegularExpression separators(QStringLiteral("(\\ |\\,|\\t)"));
    const QStringList parts = text.split(separators);
    for (const QString& part : parts) {
        if (format == QLatin1String("int"))
            values.append(QVariant(part.toInt(nullptr, 10)));
        else if (format == QLatin1String("real"))
            values.append(QVariant(part.toDouble()));
        else if (format == QLatin1String("bool"))
            values.append(QVariant(part != QLatin1String("0")));
        else
            values.append(QVariant(part));
    }
    return values;
}

} // namespace tarl
