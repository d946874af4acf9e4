#include "telnetcommand.h"

#include "wiretext.h"
#include "conversions/finitenumber.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cfloat>
#include <cmath>

namespace tarl {

namespace {

struct IntegerRange {
    bool isSigned;
    qlonglong low;
    qulonglong high;
};

// The range of an integer element type; false for the other types.
bool integerRange(int type, IntegerRange& range)
{
    switch (type) {
    case QMetaType::Int:
        range = {true, INT_MIN, INT_MAX};
        return true;
    case QMetaType::UInt:
        range = {false, 0, UINT_MAX};
        return true;
    case QMetaType::Long:
        range = {true, LONG_MIN, LONG_MAX};
        return true;
    case QMetaType::ULong:
        range = {false, 0, ULONG_MAX};
        return true;
    case QMetaType::LongLong:
        range = {true, LLONG_MIN, LLONG_MAX};
        return true;
    case QMetaType::ULongLong:
        range = {false, 0, ULLONG_MAX};
        return true;
    case QMetaType::Short:
        range = {true, SHRT_MIN, SHRT_MAX};
        return true;
    case QMetaType::UShort:
        range = {false, 0, USHRT_MAX};
        return true;
    case QMetaType::SChar:
        range = {true, SCHAR_MIN, SCHAR_MAX};
        return true;
    case QMetaType::Char:
        range = {CHAR_MIN < 0, CHAR_MIN, CHAR_MAX};
        return true;
    case QMetaType::UChar:
        range = {false, 0, UCHAR_MAX};
        return true;
    default:
        return false;
    }
}

// A text that is no number reads as 0; a number outside the range, a fraction or a number
// that is not finite gives false: Qt's own conversion would cut it to another value.
bool integerValue(const QString& text, const IntegerRange& range, QVariant& value)
{
    bool ok = false;
    if (range.isSigned) {
        const qlonglong v = text.toLongLong(&ok);
        if (ok) {
            if (v < range.low || (v > 0 && qulonglong(v) > range.high))
                return false;
            value = v;
            return true;
        }
    }
    else {
        const qulonglong v = text.toULongLong(&ok);
        if (ok) {
            if (v > range.high)
                return false;
            value = v;
            return true;
        }
    }
    const double d = text.toDouble(&ok);
    // 1e400 is a number too, one no integer holds: not a text that reads as 0.
    if (!ok && TextBeyondDouble(text))
        return false;
    if (!ok) {
        value = range.isSigned ? QVariant(qlonglong(0)) : QVariant(qulonglong(0));
        return true;
    }
    // high + 1 is a power of two, exact in a double, unlike high itself for 64 bits.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(range.low) || d >= double(range.high) + 1.0)
        return false;
    value = range.isSigned ? QVariant(qlonglong(d)) : QVariant(qulonglong(d));
    return true;
}

} // namespace

QList<QByteArray> TelnetLineAssembler::feed(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (const char c : bytes) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (overflowing)
                ++droppedLines;
            else
                lines.append(buffer);
            buffer.clear();
            overflowing = false;
            continue;
        }
        if (overflowing)
            continue;
        if (buffer.size() >= MaxLineBytes) {
            buffer.clear();
            overflowing = true;
            continue;
        }
        buffer.append(c);
    }
    return lines;
}

const QList<TelnetCommandEntry>& TelnetCommandReader::table()
{
    static const QList<TelnetCommandEntry> entries = {
        {TelnetCommand::Help, "?", "help", "Help or this screen"},
        {TelnetCommand::List, "ls", "list", "List all Variables. Servers may do wild cards: ls Machine*"},
        {TelnetCommand::Subscribe, "sb", "subscribe", "Subscribes to a variable. Example: sb MachineSpeed"},
        {TelnetCommand::Publish, "pb", "publish",
         "Publishes a variable: pb tag-name [type[,columns[,rows]]]"},
        {TelnetCommand::CancelSub, "cs", "cancelsub", "Cancels a subscription: cs tag-name"},
        {TelnetCommand::CancelPub, "cp", "cancelpub", "Cancels a publication: cp tag-name"},
        {TelnetCommand::Update, "up", "update", "Update value: up tag-name index value value ..."},
        {TelnetCommand::Write, "wr", "write",
         "Write (with auto-subscribe): wr tag-name index value value ..."},
        {TelnetCommand::Read, "rd", "read", "Read (with auto-subscribe): rd tag-name [index [count]]"},
        {TelnetCommand::Exit, "exit", "quit", "Exit terminal"},
    };
    return entries;
}

TelnetCommand TelnetCommandReader::parse(const QString& line)
{
    TelnetCommand command;
    if (line.isEmpty())
        return command;
    QString text = line;
    const int crlf = text.indexOf(QLatin1String("\r\n"));
    if (crlf > 0)
        text.truncate(crlf);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = text.split(blanks);
    const QString first = words.value(0);
    for (const TelnetCommandEntry& entry : table()) {
        if (first.startsWith(QLatin1String(entry.shortName)) ||
            first.startsWith(QLatin1String(entry.longName))) {
            command.code = entry.code;
            words.removeFirst();
            command.args = words;
            break;
        }
    }
    return command;
}

namespace {
QString noIndex(const QString& text)
{
    return QStringLiteral("index %1 is no int").arg(text);
}
} // namespace

TelnetWriteArgs TelnetCommandReader::writeArgs(const QStringList& args)
{
    TelnetWriteArgs w;
    if (args.size() < 2)
        return w;
    w.tag = args.at(0);
    if (args.size() >= 3) {
        if (!integerArgument(args.at(1), w.index)) {
            w.refusal = noIndex(args.at(1));
            return w;
        }
        w.values = args.mid(2);
    }
    else {
        w.values = args.mid(1);
    }
    w.valid = true;
    return w;
}

TelnetReadArgs TelnetCommandReader::readArgs(const QStringList& args)
{
    TelnetReadArgs r;
    if (args.isEmpty())
        return r;
    r.tag = args.at(0);
    if (!integerArgument(args.value(1), r.index)) {
        r.refusal = noIndex(args.value(1));
        return r;
    }
    if (!integerArgument(args.value(2), r.count)) {
        r.refusal = QStringLiteral("count %1 is no int").arg(args.value(2));
        return r;
    }
    r.valid = true;
    return r;
}

TelnetPublishArgs TelnetCommandReader::publishArgs(const QString& arg)
{
    TelnetPublishArgs p;
    const QStringList parts = arg.split(QLatin1Char(','));
    p.tag = parts.at(0);
    p.property = UserDataProperty(QStringLiteral("Publish From Telnet"), 0, 0, QVariant::Invalid, false);
    if (parts.size() > 1)
        p.property.type = QVariant::nameToType(parts.at(1).toLatin1().constData());
    // Read as the index of up and rd is: a fraction or a number past int would otherwise give
    // a publication without a shape, one that grows as written.
    QString shapeRefusal;
    if (parts.size() > 2) {
        if (!integerArgument(parts.at(2), p.property.columns))
            shapeRefusal = QStringLiteral("columns %1 is no int").arg(parts.at(2));
        p.property.rows = 1;
    }
    if (parts.size() > 3 && !integerArgument(parts.at(3), p.property.rows) && shapeRefusal.isEmpty())
        shapeRefusal = QStringLiteral("rows %1 is no int").arg(parts.at(3));
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control; };
    if (std::any_of(p.tag.cbegin(), p.tag.cend(), isControl))
        p.refusal = QStringLiteral("the name holds a control character");
    else if (!shapeRefusal.isEmpty())
        p.refusal = shapeRefusal;
    else if (p.property.columns < 0 || p.property.rows < 0)
        p.refusal = QStringLiteral("a negative shape");
    else if (qint64(p.property.columns) * p.property.rows > MaxPublishedElements)
        p.refusal = QStringLiteral("more than %1 elements").arg(MaxPublishedElements);
    return p;
}

bool TelnetCommandReader::integerArgument(const QString& text, int& value)
{
    QVariant v;
    if (!integerValue(text, {true, INT_MIN, INT_MAX}, v))
        return false;
    value = v.toInt();
    return true;
}

bool TelnetCommandReader::elementValue(const QString& text, int type, QVariant& value)
{
    // A publication of QVariant elements holds values of any type: no value converts into
    // QVariant itself, and every write to it would be refused.
    if (type == QMetaType::UnknownType || type == QMetaType::QVariant) {
        value = text;
        return true;
    }
    IntegerRange range;
    const bool number = integerRange(type, range) || type == QMetaType::Double || type == QMetaType::Float;
    // An empty word (what a blank left at the end of the line leaves) is no value at all: read
    // as 0, it would write a number nobody typed, at an index the blank moved it to.
    if (number && text.isEmpty())
        return false;
    if (integerRange(type, range)) {
        if (!integerValue(text, range, value))
            return false;
        return value.convert(type);
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        // A number past the largest double is no text that reads as 0: writing 0 for 1e400
        // would put another value in its place.
        if (!ok && TextBeyondDouble(text))
            return false;
        // Nor does a finite number past the largest float become infinity.
        if (ok && type == QMetaType::Float && std::isfinite(d) && std::fabs(d) > double(FLT_MAX))
            return false;
        value = ok ? d : 0.0;
        return value.convert(type);
    }
    if (type == QMetaType::Bool) {
        // Qt reads every text but "0" and "false" as true: "maybe" would switch something on.
        const QString word = text.toLower();
        if (word != QLatin1String("true") && word != QLatin1String("false") && word != QLatin1String("1") &&
            word != QLatin1String("0"))
            return false;
        value = word == QLatin1String("true") || word == QLatin1String("1");
        return true;
    }
    value = text;
    return value.convert(type);
}

bool TelnetCommandReader::isPattern(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool TelnetCommandReader::wildcardMatch(const QString& pattern, const QString& name)
{
    if (pattern.size() > MaxPatternLength)
        return false;
    // Greedy matching with one back-track point: linear in practice, never exponential.
    int p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == name.at(n))) {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            mark = n;
        }
        else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        }
        else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QByteArray TelnetCommandReader::connectionStart()
{
    return QByteArrayLiteral("\n\n\n\r\n$ ");
}

QByteArray TelnetCommandReader::prompt()
{
    return QByteArrayLiteral("\r\n$ ");
}

QByteArray TelnetCommandReader::helpText()
{
    QByteArray out;
    for (const TelnetCommandEntry& entry : table()) {
        out += entry.shortName;
        out += '\t';
        out += entry.longName;
        out += '\t';
        out += entry.help;
        out += "\r\n";
    }
    return out;
}

namespace {

// A text shown on a line of the terminal, its control characters (but tabs) as "?": the lines
// carry no escapes, and a line end in a value, a description or a name would end the line early
// (one holding "\r\n$ " would pass for the prompt, and a client waiting for it would take what
// follows for the reply to its next command); an escape would drive the client's terminal.
QString onOneLine(QString text)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            c = QLatin1Char('?');
    }
    return text;
}

} // namespace

QByteArray TelnetCommandReader::listLine(const QString& name, int rows, int columns,
                                         const QString& description)
{
    return QStringLiteral("%1  [%2][%3] %4\r\n")
        .arg(onOneLine(name), QString::number(rows), QString::number(columns), onOneLine(description))
        .toUtf8();
}

namespace {

// An element never written (a place left when a publication grew past it, a NULL kept by a
// store) holds no number: written as its type's 0 or false, a client would read a value nobody
// gave. It goes on the line as empty text, as an empty text element does.
QString elementText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    return onOneLine(WireText(value));
}

} // namespace

QString TelnetCommandReader::readValueText(const QVariant& value)
{
    if (value.userType() == QMetaType::Double && !value.isNull())
        return QString::number(value.toDouble(), 'g', 6);
    return elementText(value);
}

QByteArray TelnetCommandReader::readLine(const QString& name, int index, const TarnVArray& values)
{
    QString line = onOneLine(name);
    if (index > 0)
        line += QStringLiteral("[%1]").arg(index);
    line += QLatin1Char(' ');
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += readValueText(values.at(i));
    }
    line += QLatin1String("\r\n");
    return line.toUtf8();
}

QByteArray TelnetCommandReader::updateLine(const QVariant& source, const QString& name, int index,
                                           const TarnVArray& values)
{
    QString line = QStringLiteral("* from <\"%1\">").arg(onOneLine(source.toString())) + onOneLine(name) +
                   QStringLiteral("[%1] ").arg(index);
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += elementText(values.at(i));
    }
    line += QLatin1String("\r\n$ ");
    return line.toUtf8();
}

} // namespace tarl
