#include "xtarnreader.h"

#include "xmldaemontrace_p.h"
#include "xtarnwriter.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace tarl {

namespace {

// Takes the text of the current element only when the element was read to its end: a
// parameter cut short by an error in the document keeps what it held before.
template <typename Take>
void completeText(QXmlStreamReader& reader, Take take)
{
    const QString text = reader.readElementText();
    if (!reader.hasError())
        take(text);
}

// The index of a write: a text that is no number reads as 0, as it always has; a number that is
// no int (a fraction, one beyond int) names no element, and taking 0 for it would write element 0.
bool writeIndex(const QString& text, int& index)
{
    bool isInt = false;
    const int value = text.toInt(&isInt);
    if (isInt) {
        index = value;
        return true;
    }
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    index = 0;
    // Qt reads 1e400 as infinity and reports no number: a number still, beyond int like 1e10.
    return (!isNumber && !std::isinf(number)) || std::isnan(number);
}

// A part of an "int" data text. A base-10 integer beyond int keeps its value in a wider integer,
// so that the type of the publication decides whether it takes it: cut to int it read as 0, and
// 0 was written. One beyond 64 bits has no value (the update is refused); a part that is no
// integer at all reads as 0.
QVariant integerFromText(const QString& part)
{
    bool ok = false;
    const int i = part.toInt(&ok, 10);
    if (ok)
        return QVariant(i);
    const qlonglong wide = part.toLongLong(&ok, 10);
    if (ok)
        return QVariant(wide);
    const qulonglong unsignedWide = part.toULongLong(&ok, 10);
    if (ok)
        return QVariant(unsignedWide);
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    return wholeNumber.match(part).hasMatch() ? QVariant() : QVariant(0);
}

// Whether a number Qt reads as beyond the largest double is that double as a reply spells it:
// replies carry 15 significant digits, and the largest double's ("1.79769313486232e+308") lies a
// little beyond it, so a client writing back what it polled would be refused. Decided on the
// number read ten powers of ten lower, where it fits; out gets the largest double of its sign.
bool largestDoubleAsSpelled(const QString& part, double& out)
{
    const QString text = part.trimmed();
    static const QRegularExpression exponentMark(QStringLiteral("[eE]"));
    const int e = text.indexOf(exponentMark);
    bool ok = false;
    qint64 exponent = 0;
    if (e >= 0) {
        exponent = text.mid(e + 1).toLongLong(&ok);
        // Lowering the least exponent would overflow; no such number is near the largest double.
        if (!ok || exponent < -100000)
            return false;
    }
    const QString lowered = (e >= 0 ? text.left(e) : text) + QStringLiteral("e%1").arg(exponent - 10);
    const double scaled = lowered.toDouble(&ok);
    if (!ok || !std::isfinite(scaled))
        return false;
    // 15 digits are off by at most half a unit of the last: 5e-15 of the number.
    constexpr double largest = std::numeric_limits<double>::max();
    if (std::fabs(scaled) > largest / 1e10 * (1.0 + 5e-15))
        return false;
    out = std::copysign(largest, scaled);
    return true;
}

// A part of a "real" data text. A number beyond the largest double has no value (the update is
// refused): read as the infinity the conversion leaves, it would be written as one. The largest
// double as a reply spells it is that double. A part that is no number at all reads as 0, and one
// below the smallest double as 0, the nearest value it has.
QVariant realFromText(const QString& part)
{
    bool ok = false;
    const double d = part.toDouble(&ok);
    if (!ok && std::isinf(d)) {
        double largest = 0;
        return largestDoubleAsSpelled(part, largest) ? QVariant(largest) : QVariant();
    }
    return QVariant(ok ? d : 0.0);
}

bool holdsNoValue(const TarnVArray& values)
{
    for (const QVariant& v : values) {
        if (!v.isValid())
            return true;
    }
    return false;
}

} // namespace

QByteArray XtarnReader::read(const QByteArray& document, bool checkRoot)
{
    QByteArray reply;
    const QList<XtarnRequest> parsed = parse(document, checkRoot);
    for (const XtarnRequest& r : parsed)
        reply += perform(sink, r);
    return reply;
}

QByteArray XtarnReader::read(QXmlStreamReader& reader, bool checkRoot)
{
    QByteArray reply;
    const QList<XtarnRequest> parsed = parse(reader, checkRoot);
    for (const XtarnRequest& r : parsed)
        reply += perform(sink, r);
    return reply;
}

QByteArray XtarnReader::perform(XtarnSink* sink, const XtarnRequest& request)
{
    switch (request.kind) {
    case XtarnRequest::Icl:
        sink->addIclName(request.name);
        break;
    case XtarnRequest::Update:
        sink->requestValues(request.name, request.index, request.values);
        break;
    case XtarnRequest::Poll: {
        XtarnWriter w;
        if (request.named)
            w.writeSubscription(request.index, sink->pollValues(request.name, request.index));
        return w.finish();
    }
    }
    return QByteArray();
}

QList<XtarnRequest> XtarnReader::parse(const QByteArray& document, bool checkRoot)
{
    {
        QXmlStreamReader reader(document);
        QList<XtarnRequest> parsed = parse(reader, checkRoot);
        if (!wronglyEncoded(reader))
            return parsed;
    }
    // The XML reader decodes every byte it holds before it reads the first element, so one byte
    // that is no character of the document's encoding cost every complete request in front of
    // it. Those are read from the longest start of the document that decodes; the reading stops
    // where the undecodable byte begins, as at any other error.
    int decodes = 0;
    int fails = document.size();
    while (fails - decodes > 1) {
        const int middle = decodes + (fails - decodes) / 2;
        QXmlStreamReader probe(document.left(middle));
        while (!probe.atEnd() && !probe.hasError())
            probe.readNext();
        if (wronglyEncoded(probe))
            fails = middle;
        else
            decodes = middle;
    }
    QXmlStreamReader reader(document.left(decodes));
    QList<XtarnRequest> parsed = parse(reader, checkRoot);
    if (error.isEmpty() || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        error = encodingError();
    return parsed;
}

QString XtarnReader::encodingError()
{
    return QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content.");
}

bool XtarnReader::wronglyEncoded(const QXmlStreamReader& reader)
{
    return reader.error() == QXmlStreamReader::NotWellFormedError && reader.errorString() == encodingError();
}

QList<XtarnRequest> XtarnReader::parse(QXmlStreamReader& reader, bool checkRoot)
{
    requests.clear();
    error.clear();
    if (!reader.readNextStartElement()) {
        error = reader.errorString();
        return requests;
    }
    if (checkRoot && (reader.name() != QLatin1String("xtarn") ||
                      reader.attributes().value(QLatin1String("version")) != QLatin1String("1.0"))) {
        error = QCoreApplication::translate("XMLDaemon", "The file is not an XTARN version 1.0 file.");
        return requests;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("folder"))
            readFolder(reader);
        else
            reader.skipCurrentElement();
    }
    if (reader.hasError())
        error = reader.errorString();
    return std::move(requests);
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
            XtarnRequest r;
            r.name = prefix + text;
            requests.append(r);
        }
        else {
            reader.skipCurrentElement();
        }
    }
}

void XtarnReader::readPoll(QXmlStreamReader& reader)
{
    XtarnRequest poll;
    poll.kind = XtarnRequest::Poll;
    poll.named = false;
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
                        completeText(reader, [&](const QString& t) { index = t.toInt(); });
                    else
                        reader.skipCurrentElement();
                }
            }
            poll.name = name;
            poll.index = index;
            poll.named = true;
            break;
        }
        else {
            reader.skipCurrentElement();
        }
    }
    requests.append(poll);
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
            QString refusedIndex;
            // An index cut short by an error in the document names an element that cannot be
            // read, and the 0 in its place would have the values written at element 0.
            bool indexCut = false;
            QString format = QStringLiteral("real");
            TarnVArray values;
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("index")) {
                    completeText(reader, [&](const QString& t) {
                        refusedIndex = writeIndex(t, index) ? QString() : t;
                    });
                    indexCut = reader.hasError();
                }
                else if (reader.name() == QLatin1String("format"))
                    completeText(reader, [&](const QString& t) { format = t; });
                else if (reader.name() == QLatin1String("data"))
                    completeText(reader, [&](const QString& t) { values = valuesFromText(t, format); });
                else
                    reader.skipCurrentElement();
            }
            if (indexCut && !values.isEmpty()) {
                qCWarning(lcXmlDaemon) << "ruiupdate of" << name
                                       << "refused: its index is cut short by an error in the document";
                return;
            }
            if (!refusedIndex.isNull() && !values.isEmpty()) {
                qCWarning(lcXmlDaemon)
                    << "ruiupdate of" << name << "refused: index" << refusedIndex << "is no int";
                return;
            }
            if (holdsNoValue(values)) {
                qCWarning(lcXmlDaemon) << "ruiupdate of" << name
                                       << "refused: a number of its data lies beyond its type";
                return;
            }
            // Values read whole are sent, even when an error in the document follows them.
            if (!values.isEmpty()) {
                XtarnRequest r;
                r.kind = XtarnRequest::Update;
                r.name = name;
                r.index = index;
                r.values = values;
                requests.append(r);
            }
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
            values.append(integerFromText(part));
        else if (format == QLatin1String("real"))
            values.append(realFromText(part));
        else if (format == QLatin1String("bool"))
            values.append(QVariant(part != QLatin1String("0")));
        else
            values.append(QVariant(part));
    }
    return values;
}

} // namespace tarl
