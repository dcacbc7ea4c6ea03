#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

class QTextStream;

namespace rembrix {

// The program's command line. --help and --version are answered on the terminal; the window
// system is only needed when the program really starts, so these must work without a display.
class CommandLine {
public:
    CommandLine();

    // The arguments as the C runtime hands them over, before any application object exists.
    static QStringList argumentsOf(int argc, char* argv[]);

    // True when the arguments, exactly as given, are answered without starting: help, the
    // version or a stray argument. An unknown option makes this false, since it may be one of
    // QGuiApplication's own (-platform, -style...), which it removes before they are read again.
    bool answersAlone(const QStringList& arguments);

    // Answers help, version or a mistake and returns the exit code; nothing when the program
    // should start. Needs an application object for the program's name and version.
    std::optional<int> answer(const QStringList& arguments, QTextStream& out, QTextStream& err);

private:
    bool asksSomething() const;
    static int refuse(const QString& mistake, const QStringList& arguments, QTextStream& err);

    QCommandLineParser m_parser;
};

} // namespace rembrix
