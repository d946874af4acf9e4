/*
 * Turns command numbers into the meter's command texts, received lines into typed values, and a
 * settings text into port settings. ParseDistoAnswer walks the (answer, time) pairs and fills two
 * arrays index for index with its input: the value, and a code by which
 * LeicaDisto::ReceiveDataSlot picks the publication. The digits of a data word count only if
 * wellFormed accepts them, so a damaged word leaves an invalid variant instead of a number.
 * Nothing is remembered between calls; the error texts come from the caller, whose list starts out
 * as DefaultDistoErrors.
 */
#include "distoprotocol.h"

#include <QDate>

namespace tarl {

namespace {

// Positions of a data word: sign and digits, and the digits alone.
constexpr int NumberPos = 6;
constexpr int NumberLength = 9;
constexpr int DigitsPos = 7;

constexpr int DigitsLength = 8;

// Whether the data word holds its eight digits; its sign too for a number word.
bool wellFormed(const QString& text, bool signedNumber)
{
    // Must come first: the at() calls below need positions 6 to 14, so a text under 15 characters
    // is turned away here.
    if (text.size() < DigitsPos + DigitsLength)
        return false;
    if (signedNumber && text.at(NumberPos) != QLatin1Char('+') && text.at(NumberPos) != QLatin1Char('-'))
        return false;
    // Checked one by one because toInt would also accept a part with a sign, such as "+123", as a
    // number.
    for (int i = DigitsPos; i < DigitsPos + DigitsLength; ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Gives 0 for a part that is missing or not numeric, so a caller may use the result only once
// wellFormed has accepted the text.
int intAt(const QString& text, int pos, int length)
{
    return text.mid(pos, length).toInt();
}

QVariant numberOf(const QString& text, double divisor)
{
    if (!wellFormed(text, true))
        return QVariant();
    // The sign is converted together with the digits: "31..00+00012345" with divisor 10000 gives
    // 12345 / 10000 = 1.2345.
    return double(text.mid(NumberPos, NumberLength).toLongLong()) / divisor;
}

// Text after the code of an error entry, for codes the list does not hold.
const char UnknownErrorText[] = ": unknown error";

} // namespace

QString DistoCommandString(int command)
{
    static const char* const texts[] = {"c\n", "a\n", "b\n", "p\n", "o\n", "G\n", "H\n", "k\n", "t\n"};
    if (command >= 0 && command <= 8)
        return QString::fromLatin1(texts[command]);
    // The number less 9, padded to two digits: 9 gives "N00N" and 12 gives "N03N", each with its
    // line feed.
    if (command >= 9 && command <= 12)
        return QStringLiteral("N%1N\n").arg(command - 9, 2, 10, QLatin1Char('0'));
    return QString();
}

TarnVArray ParseDistoAnswer(const TarnVArray& rx, QVector<int>& codes, const QStringList& errors)
{
    // Elements start as invalid variants, and a case that finds its word damaged simply leaves its
    // element so; the receiver then publishes nothing for it.
    TarnVArray result(rx.size());
    codes.fill(0, rx.size());
    for (int k = 0; k < rx.size(); k += 2) {
        const QString text = rx.at(k).toString();
        codes[k] = -2;
        // Guards an array of odd length, whose last answer has no time beside it.
        if (k + 1 < rx.size()) {
            result[k + 1] = rx.at(k + 1);
            codes[k + 1] = DistoAnswerTime;
        }
        if (text.startsWith(QLatin1Char('?'))) {
            codes[k] = DistoAnswerAck;
            // Only the bare "?" line counts as OK. Any other text after the mark reads FAILED, yet
            // keeps the acknowledge code.
            result[k] = text == QLatin1String("?\r\n") ? QStringLiteral("OK") : QStringLiteral("FAILED");
            continue;
        }
        if (text.startsWith(QLatin1String("@E"))) {
            codes[k] = DistoAnswerError;
            // The five characters "@Ennn" are the key; the first entry that begins with them wins.
            const QString code = text.left(5);
            QString found;
            for (const QString& entry : errors) {
                if (entry.startsWith(code)) {
                    found = entry;
                    break;
                }
            }
            // An unlisted code borrows the wording of the first entry: "@E999" becomes "@E999:
            // Unknown Leica Disto error" with the default list.
            if (found.isEmpty())
                found =
                    code + (errors.isEmpty() ? QString::fromLatin1(UnknownErrorText) : errors.first().mid(5));
            result[k] = found;
            continue;
        }
        const int word = text.left(2).toInt();
        codes[k] = word;
        const bool digits = wellFormed(text, false);
        switch (word) {
        case DistoWordSerial:
            if (digits)
                result[k] = QString::number(intAt(text, DigitsPos, 8));
            break;
        case DistoWordSoftware:
            // Split 4-2-2, and leading zeros are lost: digits 00010203 give "1.2.3".
            if (digits)
                result[k] = QStringLiteral("%1.%2.%3")
                                .arg(intAt(text, DigitsPos, 4))
                                .arg(intAt(text, DigitsPos + 4, 2))
                                .arg(intAt(text, DigitsPos + 6, 2));
            break;
        case DistoWordHardware:
            if (digits)
                result[k] =
                    QStringLiteral("%1.%2").arg(intAt(text, DigitsPos, 6)).arg(intAt(text, DigitsPos + 6, 2));
            break;
        case DistoWordDate: {
            const QDate date(intAt(text, DigitsPos, 4), intAt(text, DigitsPos + 4, 2),
                             intAt(text, DigitsPos + 6, 2));
            // The date is built before the digits are checked, so both tests are needed before it
            // may be used.
            if (digits && date.isValid())
                result[k] = date;
            break;
        }
        case DistoWordDistance:
        case DistoWordDistanceAlt:
            result[k] = numberOf(text, 10000.0);
            break;
        case DistoWordTemperature:
            result[k] = numberOf(text, 10.0);
            break;
        case DistoWordRawSignal:
            result[k] = numberOf(text, 1000000.0);
            break;
        default:
            // An empty text is still a valid variant, so an unknown word is not reported as
            // damaged; its code matches no publication.
            result[k] = QString();
            break;
        }
    }
    return result;
}

PortSettings ParsePortSettings(const QString& text)
{
    PortSettings s;
    s.BaudRate = BAUD9600;
    s.DataBits = DATA_8;
    s.Parity = PAR_EVEN;
    s.StopBits = STOP_1;
    s.FlowControl = FLOW_OFF;
    s.Timeout_Millisec = 0;
    QStringList parts = text.split(QLatin1Char(','));
    // Splitting an empty text yields one empty part. Dropping it leads to the defaults above,
    // which have even parity.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty())
        return s;
    switch (parts.at(0).trimmed().toInt()) {
    case 1200:
        s.BaudRate = BAUD1200;
        break;
    case 4800:
        s.BaudRate = BAUD4800;
        break;
    case 19200:
        s.BaudRate = BAUD19200;
        break;
    case 38400:
        s.BaudRate = BAUD38400;
        break;
    // An unlisted rate or a text that is no number falls back to 9600.
    default:
        s.BaudRate = BAUD9600;
        break;
    }
    if (parts.size() > 1) {
        const QString p = parts.at(1);
        if (p.contains(QLatin1Char('n'), Qt::CaseInsensitive))
            s.Parity = PAR_NONE;
        else if (p.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            s.Parity = PAR_EVEN;
        else if (p.contains(QLatin1Char('o'), Qt::CaseInsensitive))
            s.Parity = PAR_ODD;
        else
            s.Parity = PAR_EVEN;
    }
    if (parts.size() > 2 && parts.at(2).trimmed().toInt() == 7)
        s.DataBits = DATA_7;
    // The fourth part (stop bits) is read but the meter's line always runs with one stop bit.
    return s;
}

// Order and form matter: ParseDistoAnswer cuts five characters off the first entry to word unknown
// codes, and Load replaces a stored NULL by the default at the same index.
QStringList DefaultDistoErrors()
{
    return {QStringLiteral("@E000: Unknown Leica Disto error"),
            QStringLiteral("@E001: I/O device is not present"),
            QStringLiteral("@E002: I/O device is not opened"),
            QStringLiteral("@E003: transmit data failed, closing I/O device"),
            QStringLiteral("@E004: receive count failed, closing I/O device"),
            QStringLiteral("@E005: receive data failed, closing I/O device"),
            QStringLiteral("@E006: receive data timeout, closing I/O device"),
            QString::fromUtf8("@E156: Transverse tilt greater than 10°"),
            QString::fromUtf8("@E160: Main tilt direction, angle too high (> 45°)"),
            QStringLiteral("@E203: Invalid command / parameter / result"),
            QStringLiteral("@E204: Calculation error"),
            QStringLiteral("@E217: Invalid parameter setup"),
            QStringLiteral("@E220: Serial interface general error"),
            QStringLiteral("@E221: Serial interface parity error"),
            QStringLiteral("@E222: Serial interface buffer overflow"),
            QStringLiteral("@E223: Serial interface framing error"),
            QStringLiteral("@E224: Leica Disto serial buffer overflow"),
            QStringLiteral("@E240: Data transfer error"),
            QStringLiteral("@E245: 2nd button pressed without Bluetooth connection"),
            QStringLiteral("@E252: Leica Disto temperature too high"),
            QStringLiteral("@E253: Leica Disto temperature too low"),
            QStringLiteral("@E255: Receiver signal too low, e.g. distance > 100 m"),
            QStringLiteral("@E256: Received signal too high, e.g. surface too reflective"),
            QStringLiteral("@E257: Wrong measurement, ambient light too high"),
            QStringLiteral("@E260: Laser beam interrupted"),
            QStringLiteral("@E284: Leica Disto laser measurement module error")};
}

} // namespace tarl
