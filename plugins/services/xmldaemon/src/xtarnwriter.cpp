#include "xtarnwriter.h"

#include "wiretext.h"

namespace tarl {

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
    for (const QVariant& v : values)
        writer.writeTextElement(QStringLiteral("index"), WireText(v) + QLatin1Char(','));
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
