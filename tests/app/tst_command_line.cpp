/*
 * Drives CommandLine with argument lists and checks what it decides, which exit code it gives and
 * what it prints on each stream. The decision of answersAlone() is read straight from the object,
 * while every check of answer() goes through answerTo(), which gathers the code and both outputs
 * in one Answered. The expected version line is built from the application name and version, so
 * these must be set before any test runs.
 */
#include "../core/support/columns.h"
#include "command_line.h"

#include <QTest>
#include <QTextStream>

using namespace rembrix::testing;
using rembrix::CommandLine;

namespace {

struct Answered {
    // Empty is a result of its own, different from 0: no code was given, and the program is to
    // start.
    std::optional<int> exitCode;
    QString out;
    QString err;
};

// Each call asks a fresh CommandLine, so nothing parsed for one list can show in the next. The
// streams write into the strings of `answered`, which must therefore be declared before them.
Answered answerTo(const QStringList& arguments)
{
    Answered answered;
    QTextStream out(&answered.out);
    QTextStream err(&answered.err);
    CommandLine commandLine;
    answered.exitCode = commandLine.answer(arguments, out, err);
    return answered;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before the first test function.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Rembrix"));
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    }

    void answersAlone_data()
    {
        addColumns<QStringList, bool>("arguments", "answersAlone");
        QTest::newRow("no arguments") << QStringList{"rembrix"} << false;
        QTest::newRow("--version") << QStringList{"rembrix", "--version"} << true;
        QTest::newRow("-v") << QStringList{"rembrix", "-v"} << true;
        QTest::newRow("--help") << QStringList{"rembrix", "--help"} << true;
        QTest::newRow("-h") << QStringList{"rembrix", "-h"} << true;
        QTest::newRow("--help-all") << QStringList{"rembrix", "--help-all"} << true;
        // `--version` is present here too, yet the expected answer is false because `-platform`
        // stands before it.
        QTest::newRow("window system option first")
            << QStringList{"rembrix", "-platform", "offscreen", "--version"} << false;
        // False does not mean accepted: answer() fails on these same arguments, see
        // mistakesFailOnStandardError().
        QTest::newRow("unknown option") << QStringList{"rembrix", "--frobnicate"} << false;
        // True although the argument is a mistake: answering alone covers refusing with a message
        // as well.
        QTest::newRow("a file") << QStringList{"rembrix", "cards.txt"} << true;
    }

    void answersAlone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, answersAlone);
        CommandLine commandLine;
        QCOMPARE(commandLine.answersAlone(arguments), answersAlone);
    }

    void answersVersionAndHelpOnStandardOutput()
    {
        const Answered version = answerTo({"rembrix", "--version"});
        // The code is wrapped because QCOMPARE wants the same type on both sides.
        QCOMPARE(version.exitCode, std::optional<int>(EXIT_SUCCESS));
        QCOMPARE(version.out, QStringLiteral("Rembrix 9.8.7\n"));
        QVERIFY(version.err.isEmpty());

        const Answered help = answerTo({"rembrix", "--help"});
        QCOMPARE(help.exitCode, std::optional<int>(EXIT_SUCCESS));
        QVERIFY2(help.out.contains(QStringLiteral("Usage:")), qPrintable(help.out));
        QVERIFY2(help.out.contains(QStringLiteral("--version")), qPrintable(help.out));
        QVERIFY2(help.out.contains(QStringLiteral("--help")), qPrintable(help.out));
        QVERIFY(help.err.isEmpty());

        // The short options are held to the very text of the long ones.
        QCOMPARE(answerTo({"rembrix", "-h"}).out, help.out);
        QCOMPARE(answerTo({"rembrix", "-v"}).out, version.out);
    }

    void versionWinsOverHelp()
    {
        // `--help` stands first, so a rule of "the first option wins" would fail here.
        QCOMPARE(answerTo({"rembrix", "--help", "--version"}).out, QStringLiteral("Rembrix 9.8.7\n"));
    }

    // A mistake must leave standard output empty, and its message must name the offending argument
    // and point to `--help`.
    void mistakesFailOnStandardError()
    {
        const Answered unknown = answerTo({"rembrix", "--frobnicate"});
        QCOMPARE(unknown.exitCode, std::optional<int>(EXIT_FAILURE));
        QVERIFY(unknown.out.isEmpty());
        QVERIFY2(unknown.err.contains(QStringLiteral("frobnicate")), qPrintable(unknown.err));
        QVERIFY2(unknown.err.contains(QStringLiteral("--help")), qPrintable(unknown.err));

        const Answered file = answerTo({"rembrix", "cards.txt"});
        QCOMPARE(file.exitCode, std::optional<int>(EXIT_FAILURE));
        QVERIFY(file.out.isEmpty());
        QVERIFY2(file.err.contains(QStringLiteral("cards.txt")), qPrintable(file.err));
        QVERIFY2(file.err.contains(QStringLiteral("--help")), qPrintable(file.err));
    }

    void startsWhenNothingIsAsked()
    {
        const Answered plain = answerTo({"rembrix"});
        QVERIFY(!plain.exitCode.has_value());
        QVERIFY(plain.out.isEmpty());
        QVERIFY(plain.err.isEmpty());
    }

    void readsTheCRuntimeArguments()
    {
        // Writable arrays, because argv holds `char*` and a string literal does not convert to
        // that. The count passed below is 2: the closing null is not an argument.
        char program[] = "rembrix";
        char option[] = "--version";
        char* argv[] = {program, option, nullptr};
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(CommandLine::argumentsOf(2, argv), (QStringList{"rembrix", "--version"}));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
