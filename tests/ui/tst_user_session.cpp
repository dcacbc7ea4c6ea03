// Seeded random sessions of what a user does, over the real view models and a real store in a
// temporary documents folder: tests added, imported, renamed, reordered, switched and deleted;
// cards added, edited, flipped, moved, deleted, saved or dropped; runs taken and their result
// page closed; the window closed (dropping unsaved edits after the confirmation) and the
// program started again; the library put back to the oldest backup copy of the session. After every step the screens
// and the store must agree with a small model of what the user has saved.
//
// A failure names its seed and the steps that led to it. To replay one seed:
//   REMBRIX_SESSION_SEED=<seed> REMBRIX_SESSION_STEPS=<n> tst_user_session
#include "fake_alert_presenter.h"
#include "fake_navigator.h"
#include "home_page_model.h"
#include "../core/support/columns.h"
#include "support/scratch_library.h"
#include "test_home_subpage_model.h"
#include "test_listing_model.h"
#include "test_result_page_model.h"
#include "test_settings_subpage_model.h"
#include "window_close_guard.h"

#include "data/backups.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Compared by value, so that cards read back from the store can be held against those the user
// typed.
struct Card {
    QString question;
    QString answer;
    bool operator==(const Card&) const = default;
};

// What the user has saved, in the order the listing shows.
struct SavedTest {
    QString title;
    bool allowError = false;
    bool flipTerms = false;
    QList<Card> cards;
    // The number of runs stored for the test. storedTests() puts -1 here when they cannot be read,
    // which never equals a real count.
    int records = 0;
    bool operator==(const SavedTest&) const = default;
};

// One line for the failure message. A test "z" that allows errors, is not flipped and has two runs
// and one card reads "z e1 f0 r2 {a=b}".
QString describe(const QList<SavedTest>& tests)
{
    QStringList lines;
    for (const SavedTest& test : tests) {
        QStringList cards;
        for (const Card& card : test.cards)
            cards << card.question + "=" + card.answer;
        lines << QStringLiteral("%1 e%2 f%3 r%4 {%5}")
                     .arg(test.title)
                     .arg(test.allowError)
                     .arg(test.flipTerms)
                     .arg(test.records)
                     .arg(cards.join(","));
    }
    return lines.join(" | ");
}

// The pages a home page shows: the listing and the three subpages of the selected test, as the
// window builds them.
struct HomeScreen {
    FakeNavigator detail{{"test_detail/home"}, {"test_detail/home", "test_detail/stats", "test_detail/settings"}};
    // Declared before the listing, which holds a pointer to it, so the listing is destroyed first.
    std::unique_ptr<HomePageModel> home;
    std::unique_ptr<TestListingModel> listing;
    std::unique_ptr<TestHomeSubpageModel> cards;
    std::unique_ptr<TestSettingsSubpageModel> settings;
};

} // namespace

// Each action does the same thing twice: through the view models, followed by settle(), and then
// on the plain values `saved`, `selected` and `working`. check() compares the two sides after
// every step. An action that changes only one side, or does so before the store has answered,
// shows up as a failure in that step or a later one.
class TestUserSession : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchLibrary> library;
    // Its calls are kept for the whole session; check() looks through them for error dialogs.
    FakeAlertPresenter alerts;
    FakeNavigator root{{"/"}, {"/", "/exams/lives", "/exams/full", "/exams/practice", "/exams/result"}};
    // Declared after the library, the alerts and the root navigator, and so destroyed before them,
    // since its models hold pointers to these.
    std::unique_ptr<HomeScreen> screen;
    // The only source of chance in a session, so a seed repeats it exactly. Adding, dropping or
    // moving a single draw changes everything that follows for every seed.
    QRandomGenerator random;
    QList<SavedTest> saved;
    int selected = -1; // position of the selected test in `saved`
    QList<Card> working; // the card editor's working list, while it edits
    bool editingCards = false;
    QStringList log;
    // What the user had saved when each backup copy was made, by the copy's folder.
    QMap<QString, QList<SavedTest>> copies;

    AppState& state() { return *library->state; }

    // Gives a model what it works with and only then starts it. `screen` has to exist already, and
    // for the listing its home page too.
    template <typename Model>
    void wire(Model& model)
    {
        if constexpr (std::is_base_of_v<PageModel, Model>) {
            model.setAppState(&state());
            model.setAlerts(&alerts);
            model.setNavigator(&screen->detail);
            model.setRootNavigator(&root);
        } else {
            model.setPage(screen->home.get()); // the list lies on the home page
        }
        model.start();
    }

    // Lets every answer of the store, and what continues from it, come back.
    void settle()
    {
        // What continues from an answer can send new requests, so one round is not enough. Each
        // round waits for the backups, then for a read queued behind the earlier ones, and then
        // runs what has been posted.
        for (int round = 0; round < 6; ++round) {
            library->state->finishBackups();
            awaitResult(library->library->getAllTests());
            QCoreApplication::processEvents();
        }
        // The screen is missing while a run's result is open, and the card page is missing while a
        // new home page loads; both count as settled.
        QTRY_VERIFY_WITH_TIMEOUT(!screen || !screen->cards || !screen->cards->busy(), 10000);
    }

    // A new home page, as after closing a result page or starting the program.
    void openHome()
    {
        // Removed before the new one is built, so two home pages never work on the same state at
        // once.
        screen.reset();
        screen = std::make_unique<HomeScreen>();
        screen->home = std::make_unique<HomePageModel>();
        wire(*screen->home);
        // The home page has to finish loading before the listing and the detail pane are built on
        // what it loaded.
        settle();
        screen->listing = std::make_unique<TestListingModel>();
        wire(*screen->listing);
        openDetail();
        // The home page selects the first test itself when none is selected, and the model follows
        // it here.
        if (selected < 0 && !saved.isEmpty())
            selected = 0;
    }

    // The detail pane starts again for the selected test, as the navigator's reset builds it.
    void openDetail()
    {
        screen->cards.reset();
        screen->settings.reset();
        screen->cards = std::make_unique<TestHomeSubpageModel>();
        wire(*screen->cards);
        screen->settings = std::make_unique<TestSettingsSubpageModel>();
        wire(*screen->settings);
        // A new card page does not start in edit mode, whatever the one before it was doing.
        editingCards = false;
    }

    // A page that asked its navigator to start again is replaced by a new one, as in the window.
    void followSelection()
    {
        const bool resetAsked
            = std::any_of(screen->detail.calls.begin(), screen->detail.calls.end(),
                          [](const FakeNavigator::Call& call) { return call.move == FakeNavigator::Move::reset; });
        // Cleared whether or not a reset was asked for, so that each request is answered once.
        screen->detail.calls.clear();
        if (resetAsked)
            openDetail();
    }

    QString randomText()
    {
        // A mixture of scripts, brackets and a space, with an emoji that takes two UTF-16 units.
        static const QStringList pieces{"a", "b", "犬", "ねこ", "カタカナ", "・", "[x]", "😀", " ", "z"};
        QString text;
        const int length = 1 + int(random.bounded(3));
        for (int i = 0; i < length; ++i)
            text += pieces.at(int(random.bounded(pieces.size())));
        // Nothing but spaces becomes "q". Spaces at either end of other texts stay, and the store
        // has to give them back unchanged.
        return text.trimmed().isEmpty() ? QStringLiteral("q") : text;
    }

    // --- what the user does -------------------------------------------------------------

    void addTest()
    {
        const QString title = randomText();
        log << "add test " + title;
        screen->listing->_addTest(title);
        settle();
        // A new test goes to the end, with both switches off and no cards or runs.
        saved.append({title});
        // Only the first test becomes the selection; later ones leave it where it is.
        if (selected < 0) {
            screen->listing->select(0);
            selected = 0;
            settle();
            followSelection();
        }
    }

    void selectTest()
    {
        if (saved.isEmpty() || screen->listing->inEditMode())
            return;
        const int position = int(random.bounded(saved.size()));
        log << QStringLiteral("select %1").arg(position);
        screen->listing->select(position); // confirms dropping unsaved edits, even for the same test
        settle();
        // Recorded even when the same test was picked again, as that drops the edits too.
        selected = position;
        editingCards = false;
        followSelection();
    }

    void renameTest()
    {
        if (selected < 0)
            return;
        const QString title = randomText();
        log << "rename to " + title;
        screen->settings->_editTestTitle(title);
        settle();
        saved[selected].title = title;
    }

    void toggleSwitch()
    {
        if (selected < 0)
            return;
        const bool allowError = random.bounded(2) == 0;
        SavedTest& test = saved[selected];
        log << (allowError ? "toggle allowError" : "toggle flipTerms");
        if (allowError) {
            // The model is switched first and its new value handed to the page, so both end up the
            // same.
            test.allowError = !test.allowError;
            screen->settings->setAllowError(test.allowError);
        } else {
            test.flipTerms = !test.flipTerms;
            screen->settings->setFlipTerms(test.flipTerms);
        }
        settle();
    }

    void reorderTests()
    {
        if (saved.size() < 2)
            return;
        TestListingModel& listing = *screen->listing;
        // Rows move in the listing's edit mode. The second toggle below ends it, and the new order
        // is then expected in the store.
        listing.toggleEditing();
        const int moves = 1 + int(random.bounded(3));
        for (int i = 0; i < moves; ++i) {
            const int from = int(random.bounded(saved.size()));
            // Gaps are counted from 0, above the first row, to size(), below the last, hence one
            // more than there are rows.
            const int gap = int(random.bounded(saved.size() + 1));
            log << QStringLiteral("move test %1 to gap %2").arg(from).arg(gap);
            listing.moveRow(from, gap);
            // Taking a row out moves those after it up by one: row 1 into gap 3 ends at 2, while
            // row 3 into gap 1 ends at 1. The gaps on either side of a row leave it where it is.
            const int to = from < gap ? gap - 1 : gap;
            const SavedTest moved = saved.takeAt(from);
            saved.insert(to, moved);
            // The selection stays with its test and not with its position. With 2 selected, moving
            // row 0 to 3 makes it 1.
            if (selected == from)
                selected = to;
            else if (from < selected && to >= selected)
                --selected;
            else if (from > selected && to <= selected)
                ++selected;
        }
        listing.toggleEditing();
        settle();
    }

    void deleteTest()
    {
        if (selected < 0)
            return;
        log << QStringLiteral("delete test %1").arg(selected);
        // Taken before the deletion, since the backup made for it holds the library with this test
        // still in it.
        const QList<SavedTest> before = saved;
        screen->settings->_deleteTest();
        settle();
        noteNewCopy(before);
        editingCards = false;
        saved.removeAt(selected);
        // The test above takes over the selection; after deleting the first, it is the one that
        // moved up into place 0.
        if (saved.isEmpty())
            selected = -1;
        else
            selected = selected >= 1 ? selected - 1 : 0;
        followSelection();
    }

    void editCards()
    {
        if (selected < 0)
            return;
        TestHomeSubpageModel& page = *screen->cards;
        if (!editingCards) {
            log << "edit cards";
            page.toggleEditing();
            // The editor starts from the saved cards. `saved` itself stays as it is until
            // saveCards().
            working = saved.at(selected).cards;
            editingCards = true;
        }
        const int edits = 1 + int(random.bounded(4));
        for (int i = 0; i < edits; ++i) {
            const int what = int(random.bounded(6));
            // Counted again for each edit, because adding and deleting change it.
            const int count = int(working.size());
            // An empty list can only be added to, as every other edit needs a row to work on.
            if (what == 0 || count == 0) {
                log << "add card";
                page.addQuestion();
                // Braces are evaluated from left to right, so the question is always drawn before
                // the answer and a seed gives the same cards with any compiler.
                const Card card{randomText(), randomText()};
                // `count` was taken before the card was added, which makes it the index of the new
                // last row.
                page.setQuestionText(count, card.question);
                page.setAnswerText(count, card.answer);
                working.append(card);
            } else if (what == 1) {
                const int row = int(random.bounded(count));
                log << QStringLiteral("type into card %1").arg(row);
                working[row].question = randomText();
                page.setQuestionText(row, working[row].question);
            } else if (what == 2) {
                const int row = int(random.bounded(count));
                log << QStringLiteral("type an answer into card %1").arg(row);
                working[row].answer = randomText();
                page.setAnswerText(row, working[row].answer);
            } else if (what == 3) {
                const int from = int(random.bounded(count));
                const int gap = int(random.bounded(count + 1));
                log << QStringLiteral("move card %1 to gap %2").arg(from).arg(gap);
                page.moveQuestion(from, gap);
                // The same rule for gaps as in reorderTests().
                const int to = from < gap ? gap - 1 : gap;
                working.insert(to, working.takeAt(from));
            } else if (what == 4) {
                const int row = int(random.bounded(count));
                log << QStringLiteral("delete card %1").arg(row);
                page.deleteQuestion(row);
                working.removeAt(row);
            } else {
                const int row = int(random.bounded(count));
                log << QStringLiteral("flip card %1").arg(row);
                // Turns over which side is shown and nothing else, so `working` does not change.
                page.setShowQuestion(row, random.bounded(2) == 0);
            }
        }
    }

    void saveCards()
    {
        if (!editingCards)
            return;
        log << "save cards";
        // Leaving the edit mode through this toggle is what saves the cards.
        screen->cards->toggleEditing();
        settle();
        saved[selected].cards = working;
        editingCards = false;
    }

    void dropCardEdits()
    {
        if (!editingCards)
            return;
        log << "drop card edits";
        // Leaving the page asks before dropping edits, and the fake alerts are set to confirm.
        screen->cards->navigateWithEditConfirmation(QStringLiteral("test_detail/stats"));
        settle();
        editingCards = false;
        // Back to the card list: the page under the statistics is the same page.
        screen->detail.calls.clear();
        screen->detail.stack = {"test_detail/home"};
    }

    void takeRun()
    {
        // A run needs at least one card to answer.
        if (selected < 0 || saved.at(selected).cards.isEmpty())
            return;
        log << "take a run and close its result";
        // The options menu ends every edit before the run.
        screen->cards->resetState();
        editingCards = false;
        ExamAnswers answers;
        // Taken from the selected test itself and not from the editor, so dropped edits play no
        // part in the run.
        for (const QuestionPtr& card : state().selectedTest()->getOrderedQuestions())
            answers.append({card, random.bounded(2) == 0});
        TestResultPageModel result;
        result.setAppState(&state());
        result.setNavigator(&root);
        result.setAlertsProperty(&alerts);
        result.setArguments(
            routes::examResult({answers, random.bounded(2) == 0 ? TestMode::full : TestMode::lives}).arguments);
        result.start();
        screen.reset(); // the home page under the run is gone with the old stack
        settle();
        result.close();
        // Closing the result has to lead back to the root page alone. A mismatch returns from
        // here, and the session stops after this step.
        QCOMPARE(root.stack, QStringList{"/"});
        saved[selected].records += 1;
        openHome();
    }

    // The copy just made (before a deletion, an import or a restore) holds what was saved.
    void noteNewCopy(const QList<SavedTest>& before)
    {
        const QList<BackupCopy> listed = Backups(library->documents.path(), "default").list();
        // The newest copy stands first in the list. If its folder is already known, no new copy
        // was made and nothing is recorded, which keeps the older entry from being overwritten.
        if (!listed.isEmpty() && !copies.contains(listed.first().path))
            copies.insert(listed.first().path, before);
    }

    void importTest()
    {
        if (screen->listing->inEditMode() || editingCards)
            return;
        SavedTest imported{randomText()};
        QList<TransferCard> cards;
        for (int i = 0, count = 1 + int(random.bounded(3)); i < count; ++i) {
            imported.cards.append({randomText(), randomText()});
            cards.append({imported.cards.last().question, imported.cards.last().answer, {}});
        }
        log << "import test " + imported.title;
        // The state before the import, which is what the copy made for it contains.
        const QList<SavedTest> before = saved;
        QVERIFY(awaitResult(state().importAsNewTest(imported.title, cards)));
        settle();
        noteNewCopy(before);
        saved.append(imported);
        // Unlike a test added by hand, an imported one is selected at once.
        selected = int(saved.size()) - 1;
        followSelection();
    }

    // The window's close button: unsaved edits are confirmed away, then the program ends and
    // starts again.
    void closeWindow()
    {
        log << "close the window";
        WindowCloseGuard guard;
        guard.setAppState(&state());
        guard.setAlertsProperty(&alerts);
        guard.start();
        // Set up before mayClose(), which may already lead to the approval.
        QSignalSpy approved(&guard, &WindowCloseGuard::closeApproved);
        // Counted beforehand, because the alerts still hold the calls of earlier steps.
        const std::size_t dialogs = alerts.calls.size();
        if (guard.mayClose()) {
            QVERIFY2(!editingCards, "closed over unsaved edits without asking");
        } else {
            // The approval comes later in this case. One dialog is expected if there were unsaved
            // edits, and none if the guard only had other work to wait for.
            QTRY_COMPARE(approved.size(), 1);
            QCOMPARE(alerts.calls.size(), dialogs + (editingCards ? 1 : 0));
        }
        restart();
    }

    // Several copies were made today: the oldest the session made is put back.
    void restoreOldestCopy()
    {
        if (editingCards || screen->listing->inEditMode())
            return;
        const QList<BackupCopy> listed = Backups(library->documents.path(), "default").list();
        // Searched from the back, where the oldest copies are. Copies whose contents were never
        // recorded are passed over, as there would be nothing to compare the result with.
        auto oldest = std::find_if(listed.rbegin(), listed.rend(),
                                   [&](const BackupCopy& copy) { return copies.contains(copy.path); });
        if (oldest == listed.rend())
            return;
        log << "restore the copy of " + oldest->createdAt.toString(Qt::ISODate);
        // Restoring makes a copy of the present state first, so this is recorded like a deletion
        // or an import.
        const QList<SavedTest> before = saved;
        const auto failure = awaitResult(state().restoreBackup(oldest->path));
        QVERIFY2(!failure, qPrintable(failure ? failure->message() : QString()));
        noteNewCopy(before);
        saved = copies.value(oldest->path);
        // Forgets the old position; openHome() then selects the first test, if the copy has one.
        selected = -1;
        openHome();
    }

    void restart()
    {
        log << "restart";
        // The pages hold pointers to the state, so they go before the store is opened again.
        screen.reset();
        library->reopen();
        // The selection does not outlast the program: it starts again at the first test.
        selected = saved.isEmpty() ? -1 : 0;
        editingCards = false;
        openHome();
    }

    // --- checks -------------------------------------------------------------------------

    QList<SavedTest> shownTests()
    {
        QList<SavedTest> shown;
        for (const TestPtr& test : state().allTests()) {
            // Cards and runs are left empty, so check() has to clear them from its own copy before
            // comparing.
            SavedTest entry{test->title(), test->allowError(), test->flipTerms()};
            shown.append(entry);
        }
        return shown;
    }

    // Reads everything back through the library, separately from what the pages have in memory.
    QList<SavedTest> storedTests()
    {
        QList<SavedTest> stored;
        const auto tests = awaitResult(library->library->getAllTests());
        if (!tests)
            return {{"<the store could not be read>"}};
        for (const TestPtr& test : *tests) {
            SavedTest entry{test->title(), test->allowError(), test->flipTerms()};
            for (const QuestionPtr& card : test->getOrderedQuestions())
                entry.cards.append({card->question(), card->answer()});
            const auto records = awaitResult(library->library->getAllRecords(test));
            // A failed read becomes -1, so it cannot pass for a test without runs.
            entry.records = records ? int(records->size()) : -1;
            stored.append(entry);
        }
        return stored;
    }

    QList<Card> shownCards()
    {
        QList<Card> cards;
        for (const QuestionEntry& entry : screen->cards->questions()->entries())
            cards.append({entry.question->question(), entry.question->answer()});
        return cards;
    }

    // Stops at the first difference and describes it in `failure`, which stays untouched when all
    // agrees.
    bool check(QString& failure)
    {
        QList<SavedTest> titlesOnly = saved;
        for (SavedTest& test : titlesOnly) {
            test.cards.clear();
            test.records = 0;
        }
        if (shownTests() != titlesOnly) {
            failure = "listed: " + describe(shownTests()) + "\nsaved:  " + describe(saved);
            return false;
        }
        // Compared during card edits as well, which shows that unsaved changes do not reach the
        // store.
        if (storedTests() != saved) {
            failure = "stored: " + describe(storedTests()) + "\nsaved:  " + describe(saved);
            return false;
        }
        const TestPtr& current = state().selectedTest();
        // Random titles can repeat, so the title alone does not identify the test; its position
        // has to match too.
        const bool selectionRight = selected < 0 ? !current
                                                 : current && current->title() == saved.at(selected).title
                && state().allTests().indexOf(current) == selected;
        if (!selectionRight) {
            failure = QStringLiteral("selected %1, expected %2").arg(current ? current->title() : "none").arg(selected);
            return false;
        }
        if (selected >= 0) {
            // While editing, the page shows the working list, which may differ from the saved
            // cards.
            const QList<Card> expected = editingCards ? working : saved.at(selected).cards;
            if (shownCards() != expected) {
                failure = "card list differs from " + describe({{"cards", false, false, expected}});
                return false;
            }
            if (screen->cards->isEditing() != editingCards) {
                failure = "card editor's edit mode";
                return false;
            }
        }
        // Confirmations are expected in a session, but an error dialog from any step so far is a
        // failure.
        for (const FakeAlertPresenter::Call& call : alerts.calls) {
            if (call.dialog == FakeAlertPresenter::Dialog::error) {
                failure = "an error dialog: " + call.text;
                return false;
            }
        }
        return true;
    }

    // Each action with its share of the steps, in hundredths.
    struct Action {
        // The shares have to add up to 100. With less, some steps would do nothing; with more, the
        // last actions would get less than their share.
        int share;
        void (TestUserSession::*run)();
    };

    void step()
    {
        static constexpr Action actions[] = {
            {8, &TestUserSession::addTest},       {7, &TestUserSession::selectTest},
            {6, &TestUserSession::renameTest},    {8, &TestUserSession::toggleSwitch},
            {6, &TestUserSession::reorderTests},  {5, &TestUserSession::deleteTest},
            {22, &TestUserSession::editCards},    {12, &TestUserSession::saveCards},
            {6, &TestUserSession::dropCardEdits}, {6, &TestUserSession::takeRun},
            {5, &TestUserSession::restart},       {4, &TestUserSession::importTest},
            {2, &TestUserSession::closeWindow},   {3, &TestUserSession::restoreOldestCopy},
        };
        // Each share is taken off until the rest falls within one: a draw of 10 leaves 2 after
        // addTest's 8, which lies within selectTest's 7.
        int what = int(random.bounded(100));
        for (const Action& action : actions) {
            // An action that does not fit the moment returns without doing anything, but it still
            // counts as a step and is checked.
            if (what < action.share)
                return (this->*action.run)();
            what -= action.share;
        }
    }

private slots:
    void randomSessions_data()
    {
        addColumns<quint32, int>("seed", "steps");
        const QByteArray replay = qgetenv("REMBRIX_SESSION_SEED");
        const int steps = qEnvironmentVariableIsSet("REMBRIX_SESSION_STEPS")
            ? qEnvironmentVariableIntValue("REMBRIX_SESSION_STEPS")
            : 150;
        // A seed from the environment replaces the fixed ones, so a replay runs that one session
        // alone.
        if (!replay.isEmpty()) {
            QTest::newRow("replay") << replay.toUInt() << steps;
            return;
        }
        // Fixed seeds, so an ordinary run goes through the same sessions each time.
        for (quint32 seed : {1u, 2u, 3u, 20261217u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << steps;
    }

    void randomSessions()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        // Qt Test uses one object for all rows, so everything a session changes is set back here
        // by hand.
        library = std::make_unique<ScratchLibrary>();
        alerts.calls.clear();
        // Answers every confirmation with yes, which the actions that drop edits or delete rely
        // on.
        alerts.confirms = true;
        root.stack = {"/"};
        random.seed(seed);
        saved.clear();
        selected = -1;
        editingCards = false;
        log.clear();
        copies.clear();
        openHome();

        for (int i = 0; i < steps; ++i) {
            step();
            // A check that fails inside an action returns only from that function, so the session
            // has to ask here whether to go on.
            if (QTest::currentTestFailed())
                break;
            QString failure;
            if (!check(failure)) {
                // The last twelve entries of the log. One step can write several, so these may
                // cover fewer than twelve steps.
                const QString history = log.mid(std::max<qsizetype>(0, log.size() - 12)).join("\n  ");
                QFAIL(qPrintable(QStringLiteral("seed %1, step %2: %3\nlast steps:\n  %4")
                                     .arg(seed)
                                     .arg(i + 1)
                                     .arg(failure, history)));
            }
        }
        // The pages go first, as they still point to the library's state.
        screen.reset();
        library.reset();
    }
};

// Runs without a GUI application, since the sessions use view models and fakes and open no window.
QTEST_GUILESS_MAIN(TestUserSession)
#include "tst_user_session.moc"
