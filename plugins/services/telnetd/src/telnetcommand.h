#pragma once

// The telnet wire, readable without a socket.
//
// Input is lines of text ending with a line feed; carriage returns are dropped. A line is
// split at runs of white space (a leading blank gives an empty first word); the first word
// picks the command when it begins with the command's short or long name (case-sensitive),
// the other words are its arguments. Output is plain text: every reply line ends with
// "\r\n", and handled input is followed by the prompt "\r\n$ ".
//
// Nothing here trusts the input: lines are bounded, wildcard patterns are bounded, and
// numbers that are no numbers read as 0.

#include "tarntypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarl {

struct TelnetCommand {
    enum Code { None = 0, Help, List, Subscribe, Publish, CancelSub, CancelPub, Update, Write, Read, Exit };
    Code code = None;
    QStringList args;
};

struct TelnetCommandEntry {
    TelnetCommand::Code code;
    const char* shortName;
    const char* longName;
    const char* help;
};

// Collects typed characters into lines.
class TelnetLineAssembler {
public:
    // Nobody types a command this long; a longer line is dropped whole so a peer that never
    // sends a line feed cannot grow the buffer.
    static constexpr int MaxLineBytes = 4096;

    // The complete lines among the bytes (without their line feed), in order. A line that
    // grew beyond MaxLineBytes is not among them; dropped() counts it.
    QList<QByteArray> feed(const QByteArray& bytes);
    int dropped() const { return droppedLines; }
    int pending() const { return int(buffer.size()); }

private:
    QByteArray buffer;
    bool overflowing = false;
    int droppedLines = 0;
};

// Arguments of up and wr: the tag, the index and the values typed.
struct TelnetWriteArgs {
    bool valid = false;
    // Why the arguments are refused (an index that is a number but no int); empty otherwise.
    QString refusal;
    QString tag;
    int index = 0;
    QStringList values;
};

// Arguments of rd: the tag, the index and the count.
struct TelnetReadArgs {
    bool valid = false;
    // Why the arguments are refused (an index or count that is a number but no int).
    QString refusal;
    QString tag;
    int index = 0;
    int count = 0;
};

// One argument of pb: "tag[,type[,columns[,rows]]]".
struct TelnetPublishArgs {
    QString tag;
    UserDataProperty property;
    // Why the argument makes no publication; empty when it may.
    QString refusal;
};

class TelnetCommandReader {
public:
    // A pattern longer than this matches nothing: names are far shorter, and the matcher's
    // work grows with the pattern.
    static constexpr int MaxPatternLength = 256;
    // A publication made by pb holds no more elements than this: a few short lines must not
    // be able to make the daemon hold megabytes each.
    static constexpr int MaxPublishedElements = 65536;

    static const QList<TelnetCommandEntry>& table();
    static TelnetCommand parse(const QString& line);
    static TelnetWriteArgs writeArgs(const QStringList& args);
    static TelnetReadArgs readArgs(const QStringList& args);
    static TelnetPublishArgs publishArgs(const QString& arg);
    // Whole-name match with "*" (any run) and "?" (one character), case-sensitive.
    static bool wildcardMatch(const QString& pattern, const QString& name);
    static bool isPattern(const QString& name);
    // An integer argument: a text that is no number reads as 0; a number that is no int (a
    // fraction, too large, not finite) gives false rather than landing on another element.
    static bool integerArgument(const QString& text, int& value);
    // A typed value in the element type of a publication (QVariant::Invalid or QVariant: no
    // type, the text stays text). Integers follow the rule above; false when the text cannot be that type.
    static bool elementValue(const QString& text, int type, QVariant& value);

    static QByteArray connectionStart();
    static QByteArray prompt();
    static QByteArray helpText();
    static QByteArray listLine(const QString& name, int rows, int columns, const QString& description);
    static QByteArray readLine(const QString& name, int index, const TarnVArray& values);
    static QByteArray updateLine(const QVariant& source, const QString& name, int index,
                                 const TarnVArray& values);
    // The bytes of one element as "rd" prints it: doubles with six significant digits.
    static QString readValueText(const QVariant& value);
};

} // namespace tarl
