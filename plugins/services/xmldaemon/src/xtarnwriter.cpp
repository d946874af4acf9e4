#include "xtarnwriter.h"

#include "wiretext.h"

namespace tarl {

namespace {

// Characters XML 1.0 has no place for, not even as references: the controls but tab and the
// line ends, and U+FFFE and U+FFFF.
bool outsideXml(QChar c)
{
    const ushort u = c.unicode();
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF;
}

// A text that UTF-8 and XML can carry. A string value may hold half of a surrogate pair (a peer
// hands strings on as UTF-16 code units as they come); Qt's writer cannot encode such a half and
// loses every element name after it, so the client would get no XML at all. Each half becomes
// U+FFFD, as a UTF-8 decoder shows a broken sequence. So does a character XML cannot hold, which
// the writer leaves out without a trace: "A\x01B" would reach the client as the text "AB".
QString encodable(QString text)
{
    const int n = text.size();
    QChar* c = text.data();
    for (int i = 0; i < n; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate())
            ++i;
        else if (c[i].isSurrogate() || outsideXml(c[i]))
            c[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// An element never written (a place left when a publication grew past it, a NULL kept by a
// store) holds no number: written as its type's 0 or false, a client would read a value nobody
// gave. It is answered as empty text, as an empty text element is.
QString elementText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    return WireText(value);
}

} // namespace

XtarnWriter::XtarnWriter() : writer(&out)
{
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("folder"));
    writer.writeStartElement(QStringLiteral("type"));
    writer.writeTextElement(QStringLiteral("type"), QStringLiteral("rtp"));
}

void XtarnWriter::writeSubscription(int index, const TarnVArray& values)
{
    writer.writeStartElement(QStringLiteral("subscription"));
    writer.writeStartElement(QStringLiteral("index"));
    writer.writeTextElement(QStringLiteral("index"), QString::number(index));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("data"));
    for (const QVariant& v : values) {
        writer.writeStartElement(QStringLiteral("index"));
        // A carriage return goes as a reference: written as it is, the client's reader would
        // take it for a line end and read the text "a\r\nb" as "a\nb".
        const QStringList lines = encodable(elementText(v)).split(QLatin1Char('\r'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                writer.writeEntityReference(QStringLiteral("#13"));
            if (!lines.at(i).isEmpty())
                writer.writeCharacters(lines.at(i));
        }
        writer.writeCharacters(QStringLiteral(","));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

QByteArray XtarnWriter::finish()
{
    writer.writeEndDocument();
    return out;
}

QByteArray XtarnWriter::pollReply(int index, const TarnVArray& values)
{
    XtarnWriter w;
    w.writeSubscription(index, values);
    return w.finish();
}

} // namespace tarl
