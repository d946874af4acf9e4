#pragma once

// The XML request reader and the poll reply writer.
//
// Request documents have the root "xtarn" (attribute version "1.0", checked on the first
// request of a connection only), holding "folder" elements, holding "type" elements, holding
// the request elements "icl", "ruipoll" and "ruiupdate". Inside a request element "prefix"
// sets the text put in front of the names of the "subscription" elements after it; after a
// "subscription" the rest of its request element is that subscription's parameters
// ("index", "format", "data"). Unknown elements are skipped with their content. Every
// request element is read in place, so a document may hold any number of them.
//
// A "ruipoll" is answered by one complete document (xtarnwriter.h); "icl" and "ruiupdate"
// are not answered. Malformed XML stops the reading; what
// was read before has been acted on and a reply already begun is closed.

#include "tarntypes.h"

#include <QByteArray>
#include <QString>

class QXmlStreamReader;

namespace tarl {

// What the reader acts on.
class XtarnSink {
public:
    virtual ~XtarnSink() = default;
    virtual TarnVArray pollValues(const QString& name, int index) = 0;
    virtual void requestValues(const QString& name, int index, const TarnVArray& values) = 0;
    virtual void addIclName(const QString& name) = 0;
};

class XtarnReader {
public:
    explicit XtarnReader(XtarnSink* sink) : sink(sink) {}

    // Reads one request document; answers the reply bytes (empty when there is none).
    // With checkRoot, a root other than "xtarn" version "1.0" is refused whole.
    QByteArray read(QXmlStreamReader& reader, bool checkRoot);
    QByteArray read(const QByteArray& document, bool checkRoot);
    QString errorString() const { return error; }

    // The values of a "data" text read by a format ("real", "int", "bool", "string", "strings").
    static TarnVArray valuesFromText(const QString& text, const QString& format);

private:
    void readFolder(QXmlStreamReader& reader);
    void readType(QXmlStreamReader& reader);
    void readIcl(QXmlStreamReader& reader);
    void readPoll(QXmlStreamReader& reader);
    void readUpdate(QXmlStreamReader& reader);

    XtarnSink* sink;
    QByteArray reply;
    QString error;
};

} // namespace tarl
