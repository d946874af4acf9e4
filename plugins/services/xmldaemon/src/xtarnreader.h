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
// are not answered. Malformed XML stops the reading; what was read before is acted on and a
// poll already begun is answered.
//
// parse() turns a document into its requests without acting on them, so that a connection can
// answer them one at a time as its client reads; read() parses and acts at once.

#include "tarntypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QXmlStreamReader;

namespace tarl {

// One request element of a document.
struct XtarnRequest {
    enum Kind { Icl, Poll, Update };
    Kind kind = Icl;
    QString name;
    int index = 0;
    // A poll without a subscription is answered by a document without one.
    bool named = true;
    // Update: the values of "data", read by "format".
    TarnVArray values;
};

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
    explicit XtarnReader(XtarnSink* sink = nullptr) : sink(sink) {}

    // The requests of one document, in document order. With checkRoot, a root other than
    // "xtarn" version "1.0" is refused whole (no requests, errorString() says why).
    QList<XtarnRequest> parse(QXmlStreamReader& reader, bool checkRoot);
    QList<XtarnRequest> parse(const QByteArray& document, bool checkRoot);
    // Acts on one request; answers its reply (a poll's document, empty for the others).
    static QByteArray perform(XtarnSink* sink, const XtarnRequest& request);

    // Parses one request document and acts on its requests in order; answers the reply
    // bytes (empty when there is none).
    QByteArray read(QXmlStreamReader& reader, bool checkRoot);
    QByteArray read(const QByteArray& document, bool checkRoot);
    QString errorString() const { return error; }

    // The values of a "data" text read by a format ("real", "int", "bool", "string", "strings").
    static TarnVArray valuesFromText(const QString& text, const QString& format);

private:
    static QString encodingError();
    static bool wronglyEncoded(const QXmlStreamReader& reader);
    void readFolder(QXmlStreamReader& reader);
    void readType(QXmlStreamReader& reader);
    void readIcl(QXmlStreamReader& reader);
    void readPoll(QXmlStreamReader& reader);
    void readUpdate(QXmlStreamReader& reader);

    XtarnSink* sink;
    QList<XtarnRequest> requests;
    QString error;
};

} // namespace tarl
