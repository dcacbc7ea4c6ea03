#pragma once

namespace rembrix {

// What one copy of the library holds, for the user to tell copies apart.
struct BackupCounts {
    int tests = 0;
    int cards = 0;
    int runs = 0;

    friend bool operator==(const BackupCounts&, const BackupCounts&) = default;
};

} // namespace rembrix
