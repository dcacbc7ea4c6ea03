/*
 * Parses the arguments with one QCommandLineParser and turns help, version and mistakes into text
 * and an exit code. Arguments may be read twice: raw, to decide whether a window system is needed,
 * then as the application object left them, to give the answer. Both passes parse afresh, so the
 * second does not rely on the first.
 */
#include "command_line.h"

#include <QCoreApplication>
#include <QTextStream>

namespace rembrix {

CommandLine::CommandLine()
{
    m_parser.setApplicationDescription(QStringLiteral("Rembrix: practise memorising with question sets of your own."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
}

QStringList CommandLine::argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool CommandLine::asksSomething() const
{
    // Reads the result of the last parse(), so that must come first. addHelpOption() registers
    // help-all beside help.
    return m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all"))
        || m_parser.isSet(QStringLiteral("version"));
}

bool CommandLine::answersAlone(const QStringList& arguments)
{
    return m_parser.parse(arguments) && (asksSomething() || !m_parser.positionalArguments().isEmpty());
}

std::optional<int> CommandLine::answer(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // parse() only reports a mistake, where process() would print it and exit by itself.
    if (!m_parser.parse(arguments))
        return refuse(m_parser.errorText(), arguments, err);
    // Tested before asksSomething(), which is also true for the version and would print the help
    // instead.
    if (m_parser.isSet(QStringLiteral("version"))) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return EXIT_SUCCESS;
    }
    if (asksSomething()) {
        out << m_parser.helpText();
        return EXIT_SUCCESS;
    }
    // The program opens no files given to it: its library is always the one in the documents folder.
    if (!m_parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first()),
                      arguments, err);
    return std::nullopt;
}

int CommandLine::refuse(const QString& mistake, const QStringList& arguments, QTextStream& err)
{
    // value(0) gives an empty string for an empty list, where at(0) would assert.
    err << mistake << '\n' << QStringLiteral("Try '%1 --help' for the options.").arg(arguments.value(0)) << '\n';
    return EXIT_FAILURE;
}

} // namespace rembrix
