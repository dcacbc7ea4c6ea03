#pragma once

#include "app_state.h"
#include "data/library.h"

#include <QString>

#include <memory>

namespace rembrix::testing {

// A library over a documents folder and the app state over that library, which a test can
// drop and open again over the same folder, as the program does across a restart.
class LibraryWithState {
public:
    explicit LibraryWithState(QString documents) : documents_(std::move(documents)) { reopen(); }
    ~LibraryWithState() { close(); }

    Library& library() { return *library_; }
    AppState& state() { return *state_; }

    // Closes both, then opens them again: nothing is carried over but what the folder holds.
    void reopen()
    {
        close();
        library_ = std::make_unique<Library>([documents = documents_] { return documents; }, "default");
        state_ = std::make_unique<AppState>(*library_);
    }

    // The state goes first, as it holds on to the library.
    void close()
    {
        state_.reset();
        library_.reset();
    }

private:
    QString documents_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<AppState> state_;
};

} // namespace rembrix::testing
