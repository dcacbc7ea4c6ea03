/*
 * Converts a mode to its position, name, label and text form, and finds a mode from a position or
 * name by walking kAllTestModes.
 */
#include "test_mode.h"

namespace rembrix {

int position(TestMode mode)
{
    return static_cast<int>(mode);
}

std::optional<TestMode> testModeAt(std::int64_t position)
{
    // The comparison is made in 64 bits, so a position such as 4294967296 matches no mode instead
    // of wrapping round to 0.
    for (TestMode mode : kAllTestModes) {
        if (static_cast<int>(mode) == position)
            return mode;
    }
    return std::nullopt;
}

std::optional<TestMode> testModeNamed(const QString& modeName)
{
    for (TestMode mode : kAllTestModes) {
        if (name(mode) == modeName)
            return mode;
    }
    return std::nullopt;
}

QString name(TestMode mode)
{
    switch (mode) {
    case TestMode::lives: return QStringLiteral("lives");
    case TestMode::full: return QStringLiteral("full");
    case TestMode::practice: return QStringLiteral("practice");
    }
    // Reached only by a value that is no enumerator; testModeNamed finds nothing for this empty
    // text.
    return {};
}

QString label(TestMode mode)
{
    switch (mode) {
    case TestMode::lives: return QStringLiteral("３アウト");
    case TestMode::full: return QStringLiteral("全問テスト");
    case TestMode::practice: return QStringLiteral("無限練習");
    }
    return {};
}

QString textForm(TestMode mode)
{
    return QStringLiteral("TestMode.") + name(mode);
}

} // namespace rembrix
