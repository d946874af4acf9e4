// The telnet command reader without a socket: command matching, arguments, line assembly,
// wildcards and the reply texts.

#include "telnetcommand.h"

#include <QtTest>

using namespace tarl;

Q_DECLARE_METATYPE(tarl::TelnetCommand::Code)

class TestTelnetCommand : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs matching() once for each row here. The code column is an int, so the enum is
    // cast on both sides of the comparison.
    void matching_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("args");
        // The word has to begin with a command name, not equal it: "readme" begins with "read",
        // and the leftover "me" is discarded rather than passed on as an argument.
        QTest::newRow("readme runs read") << "readme x" << int(TelnetCommand::Read) << QStringList{"x"};
        QTest::newRow("rdx runs rd") << "rdx x 1" << int(TelnetCommand::Read) << QStringList{"x", "1"};
        QTest::newRow("lsx runs ls") << "lsx" << int(TelnetCommand::List) << QStringList{};
        // The rule does not work the other way round: "he" is only the start of "help", so
        // abbreviations run nothing.
        QTest::newRow("he matches nothing") << "he" << int(TelnetCommand::None) << QStringList{};
        // The leading blank makes the first word empty. No command is found, and "ls" must not
        // turn up as an argument either.
        QTest::newRow("leading blank matches nothing") << " ls" << int(TelnetCommand::None) << QStringList{};
        QTest::newRow("empty line") << "" << int(TelnetCommand::None) << QStringList{};
        QTest::newRow("question mark") << "?" << int(TelnetCommand::Help) << QStringList{};
        QTest::newRow("help") << "help me" << int(TelnetCommand::Help) << QStringList{"me"};
        QTest::newRow("case matters") << "LS" << int(TelnetCommand::None) << QStringList{};
        QTest::newRow("runs of blanks")
            << "sb  a\tb" << int(TelnetCommand::Subscribe) << QStringList{"a", "b"};
        // Splitting "cs a " at white space gives "cs", "a" and an empty word, so the command
        // receives two arguments, the last of them empty.
        QTest::newRow("trailing blank keeps an empty word")
            << "cs a " << int(TelnetCommand::CancelSub) << QStringList{"a", ""};
        QTest::newRow("cancelpub") << "cancelpub a" << int(TelnetCommand::CancelPub) << QStringList{"a"};
        QTest::newRow("update") << "update a 7" << int(TelnetCommand::Update) << QStringList{"a", "7"};
        QTest::newRow("write") << "wr a 1 2" << int(TelnetCommand::Write) << QStringList{"a", "1", "2"};
        QTest::newRow("publish") << "publish x,double" << int(TelnetCommand::Publish)
                                 << QStringList{"x,double"};
        QTest::newRow("exit") << "exit" << int(TelnetCommand::Exit) << QStringList{};
        QTest::newRow("quit") << "quit now" << int(TelnetCommand::Exit) << QStringList{"now"};
        // The line ends at the CR LF. If those two counted as ordinary white space, "rest" would
        // arrive as a second argument.
        QTest::newRow("cut at CR LF") << "rd a\r\nrest" << int(TelnetCommand::Read) << QStringList{"a"};
    }
    void matching()
    {
        QFETCH(QString, line);
        QFETCH(int, code);
        QFETCH(QStringList, args);
        const TelnetCommand c = TelnetCommandReader::parse(line);
        QCOMPARE(int(c.code), code);
        // Compared for unmatched lines as well: a result of None must come with an empty argument
        // list.
        QCOMPARE(c.args, args);
    }

    // The number of arguments picks the form: two are a tag and one value for index 0, three or
    // more are a tag, an index and the values.
    void writeArgs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("no args") << QStringList{} << false << 0 << QStringList{};
        QTest::newRow("tag only") << QStringList{"t"} << false << 0 << QStringList{};
        QTest::newRow("one value at 0") << QStringList{"t", "7"} << true << 0 << QStringList{"7"};
        QTest::newRow("index and values")
            << QStringList{"t", "2", "7", "8"} << true << 2 << QStringList{"7", "8"};
        // "x" is no number, so the index reads as 0 and the 7 is meant for the first element.
        QTest::newRow("index no number") << QStringList{"t", "x", "7"} << true << 0 << QStringList{"7"};
        // The sign survives: the reader only demands an int, so whoever uses the result receives
        // -3 and has to deal with the range.
        QTest::newRow("negative index") << QStringList{"t", "-3", "7"} << true << -3 << QStringList{"7"};
        // A number that is no int is refused, not read as 0 and written onto element 0.
        QTest::newRow("index past int") << QStringList{"t", "99999999999", "7"} << false << 0 << QStringList{};
        QTest::newRow("fraction index") << QStringList{"t", "1.5", "7"} << false << 0 << QStringList{};
        // 1e400 is beyond the largest double, about 1.8e308, but it still has to count as a number
        // that does not fit, not as a text that reads as 0.
        QTest::newRow("index past double") << QStringList{"t", "1e400", "7"} << false << 0 << QStringList{};
    }
    void writeArgs()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, valid);
        QFETCH(int, index);
        QFETCH(QStringList, values);
        const TelnetWriteArgs w = TelnetCommandReader::writeArgs(args);
        QCOMPARE(w.valid, valid);
        // Too few arguments are invalid without a reason, while a bad index must give one: {"t"}
        // expects an empty refusal, {"t", "1.5", "7"} a filled one.
        QCOMPARE(w.refusal.isEmpty(), valid || args.size() < 2);
        // The remaining fields carry meaning only for accepted arguments, so the index and values
        // columns of refused rows are placeholders.
        if (valid) {
            QCOMPARE(w.tag, QStringLiteral("t"));
            QCOMPARE(w.index, index);
            QCOMPARE(w.values, values);
        }
    }

    // Only the tag is required; an index or count that was not typed stays 0.
    void readArgs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QStringList{} << false << 0 << 0;
        QTest::newRow("tag") << QStringList{"t"} << true << 0 << 0;
        QTest::newRow("index") << QStringList{"t", "2"} << true << 2 << 0;
        QTest::newRow("index count") << QStringList{"t", "1", "2"} << true << 1 << 2;
        QTest::newRow("no numbers") << QStringList{"t", "a", "b"} << true << 0 << 0;
        // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0 and quietly read
        // the first element, so it has to be refused.
        QTest::newRow("index past int") << QStringList{"t", "4294967296", "1"} << false << 0 << 0;
        // "inf" is treated as a number that is not finite and is refused, unlike "b" above, which
        // is no number and reads as 0.
        QTest::newRow("count not finite") << QStringList{"t", "0", "inf"} << false << 0 << 0;
        QTest::newRow("count past double") << QStringList{"t", "0", "-1e400"} << false << 0 << 0;
    }
    void readArgs()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, valid);
        QFETCH(int, index);
        QFETCH(int, count);
        const TelnetReadArgs r = TelnetCommandReader::readArgs(args);
        QCOMPARE(r.valid, valid);
        // An empty list is the one invalid case without a reason, because there is no tag to work
        // with.
        QCOMPARE(r.refusal.isEmpty(), valid || args.isEmpty());
        QCOMPARE(r.index, index);
        // Checked for refused rows too: with the index 4294967296 the typed count of 1 must not
        // show up in the result, which stays at 0.
        QCOMPARE(r.count, count);
    }

    // A typed text arrives in the publication's type; a text that is no number reads as 0.
    void elementValue_data()
    {
        // The taken column is the expected return value; the value column is compared only where
        // taken is true.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << "7" << int(QMetaType::Int) << true << QVariant(7);
        QTest::newRow("text into int") << "abc" << int(QMetaType::Int) << true << QVariant(0);
        // Exponent form is accepted for integers as long as the result is whole: 1e3 gives 1000,
        // whereas 1.5 below is refused.
        QTest::newRow("exponent into int") << "1e3" << int(QMetaType::Int) << true << QVariant(1000);
        QTest::newRow("fraction into int") << "1.5" << int(QMetaType::Int) << false << QVariant();
        QTest::newRow("past int") << "99999999999" << int(QMetaType::Int) << false << QVariant();
        QTest::newRow("nan into int") << "nan" << int(QMetaType::Int) << false << QVariant();
        QTest::newRow("past double into int") << "1e400" << int(QMetaType::Int) << false << QVariant();
        QTest::newRow("past double into ulong long") << "2e400" << int(QMetaType::ULongLong) << false << QVariant();
        // A plain cast would wrap -1 to 4294967295, so a negative number has to be refused for an
        // unsigned type.
        QTest::newRow("negative into uint") << "-1" << int(QMetaType::UInt) << false << QVariant();
        // This is 2 to the power of 63, less 1. A double cannot hold it exactly and would round it
        // up out of range, so the digits must not take a detour through a double.
        QTest::newRow("largest long long")
            << "9223372036854775807" << int(QMetaType::LongLong) << true << QVariant(Q_INT64_C(9223372036854775807));
        // Empty text is refused for the numeric types and bool, although "abc" reads as 0 for the
        // numbers. For a string the empty text is a proper value.
        QTest::newRow("empty into int") << "" << int(QMetaType::Int) << false << QVariant();
        QTest::newRow("empty into ulong long") << "" << int(QMetaType::ULongLong) << false << QVariant();
        QTest::newRow("empty into double") << "" << int(QMetaType::Double) << false << QVariant();
        QTest::newRow("empty into float") << "" << int(QMetaType::Float) << false << QVariant();
        QTest::newRow("empty into bool") << "" << int(QMetaType::Bool) << false << QVariant();
        QTest::newRow("empty into string") << "" << int(QMetaType::QString) << true << QVariant("");
        QTest::newRow("double") << "2.5" << int(QMetaType::Double) << true << QVariant(2.5);
        QTest::newRow("int text into double") << "3" << int(QMetaType::Double) << true << QVariant(3.0);
        QTest::newRow("text into double") << "abc" << int(QMetaType::Double) << true << QVariant(0.0);
        QTest::newRow("past double") << "1e400" << int(QMetaType::Double) << false << QVariant();
        QTest::newRow("past double, negative") << "-2.5e400" << int(QMetaType::Double) << false << QVariant();
        // Too small is not the same as too large: 1e-400 rounds to 0 and is taken, while 1e400 has
        // no finite double and is refused.
        QTest::newRow("below the smallest double") << "1e-400" << int(QMetaType::Double) << true << QVariant(0.0);
        QTest::newRow("float") << "2.5" << int(QMetaType::Float) << true << QVariant(2.5f);
        QTest::newRow("text into float") << "abc" << int(QMetaType::Float) << true << QVariant(0.0f);
        // 1e300 fits a double but not a float, whose largest value is about 3.4e38. The next row
        // lies just past the negative end.
        QTest::newRow("past float") << "1e300" << int(QMetaType::Float) << false << QVariant();
        QTest::newRow("past float below") << "-3.5e38" << int(QMetaType::Float) << false << QVariant();
        QTest::newRow("no type keeps text") << "abc" << int(QMetaType::UnknownType) << true << QVariant("abc");
        QTest::newRow("any type keeps text") << "abc" << int(QMetaType::QVariant) << true << QVariant("abc");
        // Without a fixed element type nothing is guessed from the look of the text: "2.5" stays a
        // string and does not become a double.
        QTest::newRow("any type keeps a number as text")
            << "2.5" << int(QMetaType::QVariant) << true << QVariant("2.5");
        QTest::newRow("bool word") << "False" << int(QMetaType::Bool) << true << QVariant(false);
        QTest::newRow("bool number") << "1" << int(QMetaType::Bool) << true << QVariant(true);
        // Bool has no fallback like the numbers have: an unknown word is refused instead of being
        // read as false.
        QTest::newRow("text into bool") << "maybe" << int(QMetaType::Bool) << false << QVariant();
        QTest::newRow("string") << "12" << int(QMetaType::QString) << true << QVariant("12");
    }
    void elementValue()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(bool, taken);
        QFETCH(QVariant, value);
        QVariant v;
        QCOMPARE(TelnetCommandReader::elementValue(text, type, v), taken);
        if (taken) {
            // The type is compared first because QVariant may convert when comparing, so an int 3
            // could pass as equal to a double 3.0.
            QCOMPARE(v.userType(), value.userType());
            QCOMPARE(v, value);
        }
    }

    void publishArgs_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // With no further fields the publication has no type and a size of 0 by 0.
        QTest::newRow("name only") << "x"
                                   << "x" << int(QVariant::Invalid) << 0 << 0;
        // Once columns are given, a missing row count becomes 1: "x,double,10" is one row of ten.
        QTest::newRow("double 10") << "x,double,10"
                                   << "x" << int(QVariant::Double) << 10 << 1;
        QTest::newRow("int 4 by 3") << "y,int,4,3"
                                    << "y" << int(QVariant::Int) << 4 << 3;
        QTest::newRow("unknown type") << "z,nosuch"
                                      << "z" << int(QVariant::Invalid) << 0 << 0;
        // An empty field keeps its place, so the 5 is still read as columns and not as the type.
        QTest::newRow("empty type") << "z,,5"
                                    << "z" << int(QVariant::Invalid) << 5 << 1;
        // "abc" reads as 0 columns, but because the field is present the rows still become 1,
        // unlike in the rows without a columns field.
        QTest::newRow("columns no number") << "z,int,abc"
                                           << "z" << int(QVariant::Int) << 0 << 1;
        QTest::newRow("columns in exponent form") << "z,int,1e1,2"
                                                  << "z" << int(QVariant::Int) << 10 << 2;
    }
    void publishArgs()
    {
        QFETCH(QString, arg);
        QFETCH(QString, tag);
        QFETCH(int, type);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const TelnetPublishArgs p = TelnetCommandReader::publishArgs(arg);
        QCOMPARE(p.tag, tag);
        QCOMPARE(int(p.property.type), type);
        QCOMPARE(p.property.columns, columns);
        QCOMPARE(p.property.rows, rows);
        // The description and the global flag do not depend on the argument; each row expects the
        // same two values.
        QCOMPARE(p.property.description, QStringLiteral("Publish From Telnet"));
        QCOMPARE(p.property.global, false);
    }

    void lineAssembly()
    {
        // One assembler serves all the calls, since the point is what it carries over from one
        // feed to the next.
        TelnetLineAssembler a;
        QCOMPARE(a.feed("rd x\r"), QList<QByteArray>{});
        // The first line feed completes the "rd x" left from the previous call, whose carriage
        // return is gone. Two line feeds in a row give an empty line, and "sb" waits for its end.
        QCOMPARE(a.feed("\nls\n\nsb"), (QList<QByteArray>{"rd x", "ls", ""}));
        QCOMPARE(a.feed(" y\n"), QList<QByteArray>{"sb y"});
        QCOMPARE(a.dropped(), 0);
    }
    void longLineIsDropped()
    {
        TelnetLineAssembler a;
        // 102400 bytes, 25 times the limit, and no line feed among them.
        QByteArray big(100 * 1024, 'x');
        QCOMPARE(a.feed(big), QList<QByteArray>{});
        // The buffer must stay bounded while the long line is still running, not only after its
        // end has arrived.
        QVERIFY(a.pending() <= TelnetLineAssembler::MaxLineBytes);
        // These bytes continue the same long line, so both feeds together count as one dropped
        // line. The line feed ends the overflow and "ls" comes through normally.
        QCOMPARE(a.feed(big + "\nls\n"), QList<QByteArray>{"ls"});
        QCOMPARE(a.dropped(), 1);
        // Exactly 4096 bytes are still accepted; only a longer line is dropped.
        QByteArray edge(TelnetLineAssembler::MaxLineBytes, 'y');
        QCOMPARE(a.feed(edge + "\n"), QList<QByteArray>{edge});
    }

    void wildcard_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("match");
        QTest::newRow("star all") << "*"
                                  << "a.b" << true;
        QTest::newRow("prefix") << "Machine*"
                                << "MachineSpeed" << true;
        // A pattern without wildcards has to equal the name; being its beginning is not enough.
        QTest::newRow("whole name") << "Machine"
                                    << "MachineSpeed" << false;
        QTest::newRow("case") << "machine*"
                              << "MachineSpeed" << false;
        QTest::newRow("question") << "a?c"
                                  << "abc" << true;
        QTest::newRow("question needs one") << "a?c"
                                            << "ac" << false;
        QTest::newRow("inner star") << "p*.Counter"
                                    << "pub.Counter" << true;
        QTest::newRow("inner star no") << "p*.Counter"
                                       << "pub.Count" << false;
        // The slash is an ordinary character here, so "*" runs across it, unlike in the matching
        // of file paths.
        QTest::newRow("slash") << "*"
                               << "a/b" << true;
        // 300 characters exceed MaxPatternLength of 256, so the result is false even though stars
        // alone would otherwise match "a".
        QTest::newRow("too long") << QString(300, QLatin1Char('*')) << "a" << false;
        // The name has no "b", so the match must fail. A matcher that tried every placement of the
        // three "a" among 200 would go through about 1.3 million combinations first.
        QTest::newRow("stars backtrack") << "*a*a*a*b" << QString(200, QLatin1Char('a')) << false;
    }
    void wildcard()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, match);
        QCOMPARE(TelnetCommandReader::wildcardMatch(pattern, name), match);
    }

    void texts()
    {
        QCOMPARE(TelnetCommandReader::connectionStart(), QByteArray("\n\n\n\r\n$ "));
        QCOMPARE(TelnetCommandReader::prompt(), QByteArray("\r\n$ "));
        const QByteArray help = TelnetCommandReader::helpText();
        QVERIFY(help.startsWith("?\thelp\tHelp or this screen\r\nls\tlist\tList all Variables."));
        QVERIFY(help.endsWith("exit\tquit\tExit terminal\r\n"));
        // One line for each command code except None.
        QCOMPARE(help.count("\r\n"), 10);
        // Rows come before columns in the brackets. The "%1" has to come out unchanged, which
        // chained QString::arg() calls on the finished text would not guarantee.
        QCOMPARE(TelnetCommandReader::listLine("a.b", 3, 4, "desc %1"),
                 QByteArray("a.b  [3][4] desc %1\r\n"));
        // Each control character becomes one question mark, so CR LF gives two, and a description
        // cannot start a line that looks like the prompt.
        QCOMPARE(TelnetCommandReader::listLine("a\nb", 1, 1, "two\r\n$ lines"),
                 QByteArray("a?b  [1][1] two??$ lines\r\n"));
    }

    void readLine_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QByteArray>("line");
        // Index 0 is left out of the reply; any other index in these rows follows the name in
        // brackets.
        QTest::newRow("index 0") << 0 << QVariantList{1.5, 2.0} << QByteArray("t 1.5,2\r\n");
        // With no values the blank after the name remains.
        QTest::newRow("index 2") << 2 << QVariantList{} << QByteArray("t[2] \r\n");
        // 0.1 + 0.2 is slightly more than 0.3 as a double; six significant digits hide that, and
        // they turn 1234567 into 1.23457e+06.
        QTest::newRow("six digits") << 1 << QVariantList{0.1 + 0.2, 1234567.0}
                                    << QByteArray("t[1] 0.3,1.23457e+06\r\n");
        QTest::newRow("ints texts bools")
            << 0 << QVariantList{7, QString("x"), true} << QByteArray("t 7,x,true\r\n");
        // A variant that has a type but no value prints as nothing, which keeps it apart from a
        // real 0. The commas stay, so each element keeps its position.
        QTest::newRow("never written")
            << 0 << QVariantList{QVariant(QVariant::Double), 0.0, QVariant(QVariant::Int), QVariant(QVariant::Bool), QVariant()}
            << QByteArray("t ,0,,,\r\n");
        // The line carries no escapes: a line end in a text would end the reply early, and one
        // ending in "$ " would pass for the prompt; an escape would drive the terminal.
        QTest::newRow("controls in a text") << 0 << QVariantList{QString("a\r\n$ b"), QString("\x1b[2Jc\td")}
                                            << QByteArray("t a??$ b,?[2Jc\td\r\n");
    }
    void readLine()
    {
        QFETCH(int, index);
        QFETCH(QVariantList, values);
        QFETCH(QByteArray, line);
        TarnVArray v;
        for (const QVariant& x : values)
            v.append(x);
        QCOMPARE(TelnetCommandReader::readLine("t", index, v), line);
    }

    void updateLine_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QByteArray>("line");
        // Updates print doubles more precisely than rd does: 1234567.125 survives whole, yet 0.1 +
        // 0.2 still shows as 0.3. The prompt follows because an update can arrive while the
        // terminal is waiting for input.
        QTest::newRow("fifteen digits") << QVariantList{0.1 + 0.2, 1234567.125, QString("x")}
                                        << QByteArray("* from <\"publisher\">a.b[3] 0.3,1234567.125,x\r\n$ ");
        QTest::newRow("never written")
            << QVariantList{QVariant(QVariant::Double), 0.0, QVariant(QVariant::Int), QVariant(QVariant::Bool), QVariant()}
            << QByteArray("* from <\"publisher\">a.b[3] ,0,,,\r\n$ ");
        QTest::newRow("controls in a text")
            << QVariantList{QString("a\nb"), QString("\x07")}
            << QByteArray("* from <\"publisher\">a.b[3] a?b,?\r\n$ ");
    }
    void updateLine()
    {
        QFETCH(QVariantList, values);
        QFETCH(QByteArray, line);
        TarnVArray v;
        for (const QVariant& x : values)
            v.append(x);
        // The publisher is given as text and appears in quotes inside the angle brackets; the
        // index 3 follows the name.
        QCOMPARE(TelnetCommandReader::updateLine(QVariant("publisher"), "a.b", 3, v), line);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTelnetCommand)
#include "tst_telnetcommand.moc"
