#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace rembrix {

// The three ways of taking a test. The enumerator value is the mode's position, which is
// what a stored record keeps.
enum class TestMode : int { lives = 0, full = 1, practice = 2 };

inline constexpr std::array<TestMode, 3> kAllTestModes{TestMode::lives, TestMode::full, TestMode::practice};

int position(TestMode mode);
std::optional<TestMode> testModeAt(std::int64_t position);
std::optional<TestMode> testModeNamed(const QString& name);

// "lives", "full", "practice": used in route names.
QString name(TestMode mode);
// The Japanese label shown wherever a mode is named.
QString label(TestMode mode);
// "TestMode.full" and the like.
QString textForm(TestMode mode);

} // namespace rembrix
