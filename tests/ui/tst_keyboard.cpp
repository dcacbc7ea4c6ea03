// The program without a mouse, in a real window over a library of its own: the main flows by
// keys alone, where the focus goes after each step, the focus ring, the shortcuts' limits and
// what screen readers are told.
#include "app_setup.h"
#include "../core/support/columns.h"
#include "support/home_window_test.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the QML module in when its plugin is linked statically, since otherwise nothing in this
// program refers to it and the linker could drop it. The macro defines names at file scope, so it
// stays outside the namespaces below.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The tests rely on this order and content: row 0 is 英単語, row 1 歴史, row 2 化学, which has no cards.
// The two cards of 英単語 are repeated in the answers table of goTo(), so a change here needs the
// same change there.
const QList<SeedTest> kThreeTests = {
    {u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}, {u"book"_qs, u"本"_qs}}},
    {u"歴史"_qs, {{u"鎌倉幕府"_qs, u"1185"_qs}}},
    {u"化学"_qs},
};

// Where a table row's control is shown.
enum class Place { home, editing, settings, run, paused, result };

// Keeps the order of the given list, so comparing the result checks the order of the tests as well
// as their titles.
QStringList titlesOf(const QList<TestPtr>& tests)
{
    QStringList titles;
    for (const TestPtr& test : tests)
        titles << test->title();
    return titles;
}

} // namespace

// Lets a Place travel through the data tables as a QVariant and come back through QFETCH. It has
// to stand at global scope, after the enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Place)

class TestKeyboard : public HomeWindowTest {
    Q_OBJECT

    bool openWith(const QList<SeedTest>& tests) { return openAtTestHome(tests); }

    // Reads through home, so this and the helpers built on it are for use after openWith(), which
    // each test calls before it touches the window.
    QQuickWindow* window() const { return home->app->window(); }
    QQuickItem* focused() const { return window()->activeFocusItem(); }
    // The placeholder keeps a failed comparison readable and sets "nothing has the focus" apart
    // from "the focused item has no name", which gives an empty string.
    QString focusedName() const { return focused() ? focused()->objectName() : QStringLiteral("<none>"); }
    // The list of tests holds the keys (its current row is the item focused inside it).
    bool listHasKeys() const
    {
        // Asks for hasActiveFocus() instead of comparing with focused(), because the focus rests
        // on a row and a focus scope also reports true for an item inside it.
        QQuickItem* list = home->find(QStringLiteral("testList"));
        return list && list->hasActiveFocus();
    }
    // Sends press and release to the window and not to a chosen item, so the key goes wherever the
    // focus and the shortcuts take it. That routing is what these tests check.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window(), key, modifiers);
    }
    QObject* listing() const { return home->pageModel(QStringLiteral("testListingModel")); }
    QObject* cardsModel() const { return home->pageModel(QStringLiteral("testHomeSubpageModel")); }
    QString selectedTitle() const
    {
        // An empty string stands for no selection, so a comparison with a title can go on polling
        // until a test is selected.
        const TestPtr& selected = home->library.state->selectedTest();
        return selected ? selected->title() : QString();
    }
    QQuickItem* rootView() const { return home->app->rootStack(); }
    QQuickItem* currentRootPage() const { return home->app->currentPage(); }
    QQuickItem* onRootPage(const QString& name) const { return findItem(currentRootPage(), name); }
    // Waits until neither the root stack nor the detail navigator is in a transition. Call it
    // before looking up items or sending keys that depend on the page on top. It has to stay void,
    // as the QTRY macros leave with a bare return.
    void settle() const
    {
        QTRY_VERIFY(!rootView()->property("busy").toBool());
        // Looked up after the root stack has come to rest. Where there is no detail navigator, the
        // check below passes at once.
        QQuickItem* detail = home->find(QStringLiteral("testDetailNavigator"));
        QTRY_VERIFY(!detail || !detail->property("busy").toBool());
    }
    // Lets a button's lock after a press run out.
    void afterPress() const { QVERIFY(waitForButtonsToUnlock(home->app->window())); }

    // The ring inside an item (its own, or the row's of a list), shown or not.
    static bool ringShown(QQuickItem* item) { return findItem(item, QStringLiteral("focusRing")) != nullptr; }
    QQuickItem* listRow(int index) const { return home->row(QStringLiteral("testList"), index); }

    static QString accessibleName(QQuickItem* item)
    {
        // A missing item and an item without an accessible interface give the same placeholder, so
        // a polling comparison keeps trying instead of dereferencing null.
        QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }
    static QAccessible::Role accessibleRole(QQuickItem* item)
    {
        QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        // NoRole stands for a missing item or interface, so a comparison with a real role fails
        // cleanly.
        return face ? face->role() : QAccessible::NoRole;
    }

    // Types into the focused field and checks where it went.
    void typeInto(const QString& fieldName, const QString& text)
    {
        // The field may get the focus a moment after the key that opens it, so the name is polled
        // first. The text then goes to whatever has the focus, not to a field looked up by name.
        QTRY_COMPARE(focusedName(), fieldName);
        home->typeIntoFocus(text);
    }

    // The focused card's text, written on both sides: the question, a flip with the side
    // switch, the answer.
    void writeCard(int row, const QString& question, const QString& answer)
    {
        // Expects the row to exist with its question side up and its text about to take the focus,
        // as after Ctrl+Shift+N. One text item serves both sides, so the method types, steps back
        // to the side switch, flips, steps forward and types again.
        QQuickItem* card = home->row(QStringLiteral("cardList"), row);
        QVERIFY(card);
        QQuickItem* text = findItem(card, QStringLiteral("cardText"));
        QTRY_VERIFY(text && text->hasActiveFocus());
        home->typeIntoFocus(question);
        // Shift+Tab reaches Qt as Key_Backtab with the Shift modifier, so it is sent in that form.
        // It must land on the side switch, the stop just before the text.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QQuickItem* flip = findItem(card, QStringLiteral("sideSwitch"));
        QCOMPARE(focused(), flip);
        QVERIFY(ringShown(flip));
        key(Qt::Key_Space);
        // The answer is typed once the label reads 答, so that it goes to the answer side and not
        // after the question.
        QTRY_COMPARE(findItem(card, QStringLiteral("sideLabel"))->property("text").toString(), u"答"_qs);
        // The flip keeps the keys in the card.
        QCOMPARE(focused(), flip);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), text);
        home->typeIntoFocus(answer);
    }

    void answer(const QString& text)
    {
        // Waits for the field to exist and to hold the focus, which also covers the time between
        // two answers. Return then submits what was typed.
        QTRY_VERIFY(onRootPage(QStringLiteral("answerField")) && onRootPage("answerField")->hasActiveFocus());
        home->typeIntoFocus(text);
        key(Qt::Key_Return);
    }

    QString announcement() const
    {
        // Reads the text as a screen reader gets it, through the accessible name. While the item
        // is absent this gives the placeholder of accessibleName(), so callers can poll it.
        return accessibleName(findItem(currentRootPage(), QStringLiteral("answerAnnouncement"), false));
    }

    // Brings the window to a place where the table's control is shown.
    void goTo(Place place)
    {
        // Expects to start from the home page with a test selected, as openWith(kThreeTests)
        // leaves it. It uses the program's own shortcuts, so a broken shortcut shows up here too.
        settle();
        switch (place) {
        case Place::home: return;
        case Place::editing:
            key(Qt::Key_E, Qt::ControlModifier);
            QTRY_VERIFY(cardsModel()->property("isEditing").toBool());
            return;
        case Place::settings:
            key(Qt::Key_Comma, Qt::ControlModifier);
            QTRY_VERIFY(home->find(QStringLiteral("testSettingsSubpage")));
            break;
        case Place::run:
        case Place::paused:
        case Place::result:
            // The three run places share this start: a run stops here, a paused one adds Escape,
            // and a result answers both questions first.
            key(Qt::Key_R, Qt::ControlModifier);
            QTRY_COMPARE(currentRootPage()->objectName(), QStringLiteral("testPage"));
            settle();
            if (place == Place::paused) {
                key(Qt::Key_Escape);
                QTRY_VERIFY(onRootPage(QStringLiteral("pausedView")));
            } else if (place == Place::result) {
                const QHash<QString, QString> answers{{u"apple"_qs, u"りんご"_qs}, {u"book"_qs, u"本"_qs}};
                // The order of the questions is not assumed. If "book" comes first, 本 is looked up
                // and typed, and the second question is then "apple" with りんご.
                const QString first = textOf(onRootPage(QStringLiteral("questionText")));
                answer(answers.value(first));
                // Waits for the next question before reading it. Without this the old text could
                // be read again and its answer given twice. It works because the two questions
                // differ.
                QTRY_VERIFY(textOf(onRootPage(QStringLiteral("questionText"))) != first);
                answer(answers.value(textOf(onRootPage(QStringLiteral("questionText")))));
                QTRY_COMPARE(currentRootPage()->objectName(), QStringLiteral("testResultPage"));
            }
            break;
        }
        settle();
    }

private slots:
    // A first test made, filled and taken without the mouse.
    void anEmptyLibraryToAResultByKeys()
    {
        QVERIFY(openWith({}));
        // The list takes the focus even with no rows in it, so the keys have a place to start from
        // in an empty library.
        QTRY_VERIFY(listHasKeys());

        key(Qt::Key_N, Qt::ControlModifier);
        typeInto(QStringLiteral("titleField"), u"英単語"_qs);
        key(Qt::Key_Return);
        QTRY_COMPARE(titlesOf(home->storedTests()), QStringList{u"英単語"_qs});
        QTRY_VERIFY(listHasKeys());

        key(Qt::Key_Down);
        QTRY_COMPARE(selectedTitle(), u"英単語"_qs);
        settle();

        key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(cardsModel()->property("isEditing").toBool());
        // With no cards to go to, edit mode puts the focus on the button that adds one.
        QTRY_COMPARE(focusedName(), QStringLiteral("addQuestionButton"));
        key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        writeCard(0, u"apple"_qs, u"りんご"_qs);
        // The second card is added after the first and takes the focus, which is why writeCard()
        // now gets row 1.
        key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        writeCard(1, u"book"_qs, u"本"_qs);
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!cardsModel()->property("isEditing").toBool());
        QTRY_COMPARE(home->storedCards(u"英単語"_qs).size(), 2);
        const QList<QuestionPtr> stored = home->storedCards(u"英単語"_qs);
        QCOMPARE(stored.at(0)->question() + "=" + stored.at(0)->answer(), u"apple=りんご"_qs);
        QCOMPARE(stored.at(1)->question() + "=" + stored.at(1)->answer(), u"book=本"_qs);
        // Saving ends edit mode while the focus is inside a card, so the focus must move to a
        // control that remains: the button that starts editing.
        QTRY_VERIFY(focused() && focused()->objectName() == "editQuestionsButton");

        key(Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(home->rootRoutes(), (QStringList{"/", "/exams/full"}));
        settle();
        const QHash<QString, QString> answers{{u"apple"_qs, u"りんご"_qs}, {u"book"_qs, u"本"_qs}};
        // Whichever question comes first is answered correctly, and the other one is missed first,
        // so the expected score does not depend on the order.
        const QString first = textOf(onRootPage(QStringLiteral("questionText")));
        answer(answers.value(first));
        QTRY_COMPARE(announcement(), u"正解"_qs);
        QTRY_VERIFY(textOf(onRootPage(QStringLiteral("questionText"))) != first);
        const QString second = textOf(onRootPage(QStringLiteral("questionText")));
        answer(u"ちがう"_qs);
        QTRY_COMPARE(announcement(), u"不正解：正解は "_qs + answers.value(second));
        // The field keeps the keys after a miss.
        QTRY_VERIFY(onRootPage(QStringLiteral("answerField"))->hasActiveFocus());
        // The missed question stays until it is answered correctly, and this answer ends the run.
        // The score below is 1 and not 2, because the second question was right only after a miss.
        answer(answers.value(second));
        QTRY_COMPARE(home->rootRoutes(), (QStringList{"/", "/exams/full", "/exams/result"}));
        settle();
        QCOMPARE(textOf(onRootPage(QStringLiteral("scoreCorrect"))), QStringLiteral("1"));

        // Leaving the result goes straight to the home page: the routes shrink from three to one,
        // without a stop at the finished run.
        key(Qt::Key_Escape);
        QTRY_COMPARE(home->rootRoutes(), QStringList{"/"});
        settle();
        QTRY_VERIFY(listHasKeys());
    }

    // Choosing, renaming, moving and deleting tests from the list's own keys.
    void testsAreChosenRenamedMovedAndDeletedByKeys()
    {
        QVERIFY(openWith(kThreeTests));
        QTRY_VERIFY(listHasKeys());
        QCOMPARE(selectedTitle(), u"英単語"_qs);

        key(Qt::Key_Down);
        QTRY_COMPARE(selectedTitle(), u"歴史"_qs);
        key(Qt::Key_Down);
        QTRY_COMPARE(selectedTitle(), u"化学"_qs);
        // Down on the last row must leave the selection there and not wrap round to the first.
        key(Qt::Key_Down);
        QCOMPARE(selectedTitle(), u"化学"_qs);
        key(Qt::Key_Up);
        QTRY_COMPARE(selectedTitle(), u"歴史"_qs);
        QVERIFY(ringShown(listRow(1)));
        QVERIFY(!ringShown(listRow(0)));

        key(Qt::Key_F2);
        QTRY_COMPARE(focusedName(), QStringLiteral("titleField"));
        QCOMPARE(textOf(focused()), u"歴史"_qs);
        // Selects the old title so that typing replaces it. The stored title must become 日本史 with
        // nothing left of 歴史.
        QTest::keySequence(window(), QKeySequence::SelectAll);
        home->typeIntoFocus(u"日本史"_qs);
        key(Qt::Key_Return);
        QTRY_COMPARE(titlesOf(home->storedTests()), (QStringList{u"英単語"_qs, u"日本史"_qs, u"化学"_qs}));
        QTRY_VERIFY(listHasKeys());

        // In edit mode the arrows walk the rows and Ctrl+arrows carry the row along.
        key(Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(listing()->property("inEditMode").toBool());
        QVERIFY(listHasKeys());
        // From 英単語, 日本史, 化学 with the keys on 日本史, Ctrl+Down gives 英単語, 化学, 日本史. Up then moves to
        // 化学, and Ctrl+Up carries it to the top: 化学, 英単語, 日本史.
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Up);
        key(Qt::Key_Up, Qt::ControlModifier);
        key(Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(!listing()->property("inEditMode").toBool());
        QTRY_COMPARE(titlesOf(home->storedTests()), (QStringList{u"化学"_qs, u"英単語"_qs, u"日本史"_qs}));
        // Walking the rows in edit mode does not change the selection: the keys ended on 化学, but
        // 日本史 is still chosen, and so it is the one deleted next.
        QTRY_COMPARE(selectedTitle(), u"日本史"_qs);

        // Deleting asks first, with the keys on "キャンセル"; the test before it is chosen next.
        key(Qt::Key_Delete);
        QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("confirmButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(titlesOf(home->storedTests()), (QStringList{u"化学"_qs, u"英単語"_qs}));
        QTRY_COMPARE(selectedTitle(), u"英単語"_qs);
        QTRY_VERIFY(listHasKeys());
        // With 日本史 gone from row 2, the selection and the ring are on 英単語 in row 1.
        QTRY_VERIFY(ringShown(listRow(1)));
    }

    void aCancelledDeletionLeavesTheTestAndTheFocus()
    {
        QVERIFY(openWith(kThreeTests));
        QTRY_VERIFY(listHasKeys());
        key(Qt::Key_Delete);
        QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
        QVERIFY(ringShown(focused()));
        // Return presses the focused button, which is the cancel button, so a hasty Return after
        // Delete keeps the test.
        key(Qt::Key_Return);
        QTRY_VERIFY(!home->find(QStringLiteral("cancelButton")));
        QTRY_VERIFY(listHasKeys());
        QCOMPARE(home->storedTests().size(), 3);
    }

    void cardsMoveAndDeleteByKeys()
    {
        QVERIFY(openWith({{u"英単語"_qs, {{u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}, {u"c"_qs, u"3"_qs}}}}));
        goTo(Place::editing);
        QQuickItem* text = findItem(home->row(QStringLiteral("cardList"), 0), QStringLiteral("cardText"));
        text->forceActiveFocus(Qt::TabFocusReason);
        // Two moves down take the order from a, b, c to b, c, a, and the move up below makes it b,
        // a, c. The focus must stay in the same text item all the while, since it travels with its
        // card.
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(focused(), text);
        key(Qt::Key_Up, Qt::ControlModifier);
        // Looked up after the moves, so row 1 is now card a. Deleting it leaves b, c, the order
        // expected in the store.
        QQuickItem* deleteButton = findItem(home->row(QStringLiteral("cardList"), 1), QStringLiteral("deleteButton"));
        deleteButton->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        // The next card takes the deleted one's place, and the keys.
        QTRY_VERIFY(focused() == home->row(QStringLiteral("cardList"), 1)
                    || home->row(QStringLiteral("cardList"), 1)->isAncestorOf(focused()));
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!cardsModel()->property("isEditing").toBool());
        QStringList stored;
        // QTRY_COMPARE evaluates its first argument again on each try, so the lambda reads the
        // store afresh until the save arrives. The parentheses round the expected list keep its
        // comma from splitting the macro's arguments.
        QTRY_COMPARE((stored =
                          [&] {
                              QStringList questions;
                              for (const QuestionPtr& card : home->storedCards(u"英単語"_qs))
                                  questions << card->question();
                              return questions;
                          }()),
                     (QStringList{u"b"_qs, u"c"_qs}));
    }

    void everyDialogClosesWithEscapeAndGivesTheFocusBack_data()
    {
        // Names the control that gets the focus, the key pressed on it and a part that shows the
        // dialog is open. Keys and modifiers travel as int and are cast back in the test.
        addColumns<QString, int, int, QString>("opener", "openKey", "modifiers", "dialogPart");
        QTest::newRow("new test") << "testList" << int(Qt::Key_N) << int(Qt::ControlModifier) << "titleField";
        QTest::newRow("rename") << "testList" << int(Qt::Key_F2) << 0 << "titleField";
        QTest::newRow("rename from the settings") << "renameButton" << int(Qt::Key_Space) << 0 << "titleField";
        QTest::newRow("backup copies") << "restoreBackupButton" << int(Qt::Key_Space) << 0 << "restoreCloseButton";
        QTest::newRow("pasted cards") << "pasteButton" << int(Qt::Key_Return) << 0 << "importPreview";
        QTest::newRow("file to read") << "importButton" << int(Qt::Key_Space) << 0 << "cardOpenDialogLoader";
    }

    void everyDialogClosesWithEscapeAndGivesTheFocusBack()
    {
        QFETCH(QString, opener);
        QFETCH(int, openKey);
        QFETCH(int, modifiers);
        QFETCH(QString, dialogPart);
        // Gives the pasted cards row something to preview: two lines, each a question, a tab and
        // an answer. It is set before the window opens.
        QGuiApplication::clipboard()->setText(u"犬\tいぬ\n猫\tねこ\n"_qs);
        QVERIFY(openWith(kThreeTests));
        if (opener == "renameButton")
            goTo(Place::settings);
        QQuickItem* from = home->waitFor(opener);
        QVERIFY(from);
        from->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(from->hasActiveFocus());
        // The item that really holds the focus may lie inside the opener, as a row does in the
        // list. The end of the test compares with this item and not with the opener.
        QQuickItem* holder = focused();

        key(Qt::Key(openKey), Qt::KeyboardModifiers(modifiers));
        const bool fileDialog = dialogPart == "cardOpenDialogLoader";
        // For the file dialog the part found by name is a loader, which is there whether or not
        // the dialog is. Its item tells that the dialog is open, and its active flag that it has
        // closed.
        if (fileDialog)
            QTRY_VERIFY(home->find(dialogPart)->property("item").value<QObject*>());
        else
            QTRY_VERIFY(home->find(dialogPart));
        // Proves that the dialog took the focus. Without this the last comparison could pass with
        // the focus never having moved.
        QTRY_VERIFY(!from->hasActiveFocus());

        key(Qt::Key_Escape);
        if (fileDialog)
            QTRY_VERIFY(!home->find(dialogPart)->property("active").toBool());
        else
            QTRY_VERIFY(!home->find(dialogPart));
        QTRY_COMPARE(focused(), holder);
        QCOMPARE(home->storedTests().size(), 3);
    }

    void theRingShowsForTheKeyboardOnly_data()
    {
        addColumns<Place, QString>("place", "control");
        QTest::newRow("text field") << Place::home << "searchField";
        QTest::newRow("switch") << Place::settings << "flipTermsSwitch";
        QTest::newRow("card text") << Place::editing << "cardText";
    }

    void theRingShowsForTheKeyboardOnly()
    {
        QFETCH(Place, place);
        QFETCH(QString, control);
        QVERIFY(openWith(kThreeTests));
        goTo(place);
        QQuickItem* item = home->waitFor(control);
        QVERIFY(item);
        // The ring of a card's text is looked for two levels up, on the item that encloses it,
        // while the other controls are searched themselves.
        QQuickItem* ringOwner = control == "cardText" ? item->parentItem()->parentItem() : item;

        click(item);
        QTRY_VERIFY(item->hasActiveFocus());
        QVERIFY(!ringShown(ringOwner));

        // Off by Shift+Tab and back by Tab: now the keyboard brought it there.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!item->hasActiveFocus());
        key(Qt::Key_Tab);
        QCOMPARE(focused(), item);
        QVERIFY(ringShown(ringOwner));
        QQuickItem* ring = findItem(ringOwner, QStringLiteral("focusRing"));
        // The border is a grouped property, so it is read as an object first and its color from
        // that.
        QCOMPARE(ring->property("border").value<QObject*>()->property("color").value<QColor>(), QColor("#312F2F"));

        // The item already has the focus here, so the click moves nothing, yet it must still take
        // the ring away.
        click(item);
        QTRY_VERIFY(!ringShown(ringOwner));
    }

    void aClickedButtonShowsNoRingATabbedOneDoes()
    {
        QVERIFY(openWith(kThreeTests));
        QQuickItem* button = home->waitFor(QStringLiteral("statsButton"));
        // Passing false asks for the previous item in the Tab chain. Starting there lets one Tab
        // reach the button, whatever its neighbours are.
        QQuickItem* before = button->nextItemInFocusChain(false);
        QVERIFY(before);
        before->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), button);
        QVERIFY(ringShown(button));
        QObject* tip = button->findChild<QObject*>(QStringLiteral("toolTip"));
        QVERIFY(tip);
        // No mouse has been over the button, so the tip must come from keyboard focus alone. It is
        // polled because it may appear after a delay.
        QTRY_VERIFY(tip->property("visible").toBool());
        QCOMPARE(tip->property("text").toString(), u"記録 (Ctrl+I)"_qs);
        QQuickItem* settingsButton = home->find(QStringLiteral("settingsButton"));
        click(settingsButton);
        QTRY_VERIFY(home->find(QStringLiteral("testSettingsSubpage")));
        QVERIFY(!ringShown(settingsButton));
    }

    void shortcutsWaitForTheirPage_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::newRow("a dialog is open") << "dialog";
        QTest::newRow("a run is on top") << "run";
        QTest::newRow("the statistics are on top") << "stats";
        QTest::newRow("the settings are on top") << "settings";
    }

    // Puts a cover over the home page, notes the state, presses the home page's shortcuts and
    // checks that nothing changed. It then removes the cover and shows that Ctrl+E works again, so
    // the silence before was due to the cover.
    void shortcutsWaitForTheirPage()
    {
        QFETCH(QString, cover);
        QVERIFY(openWith(kThreeTests));
        settle();
        if (cover == "dialog") {
            key(Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(home->find(QStringLiteral("titleField")));
        } else if (cover == "run") {
            goTo(Place::run);
        } else if (cover == "stats") {
            key(Qt::Key_I, Qt::ControlModifier);
            QTRY_COMPARE(home->detailRoutes(), (QStringList{"test_detail/home", "test_detail/stats"}));
        } else {
            goTo(Place::settings);
        }
        settle();
        // Taken after the cover has settled, so the cover's own route or dialog is part of the
        // expected state.
        const QStringList rootRoutes = home->rootRoutes();
        const QStringList detailRoutes = home->detailRoutes();
        const bool dialogShown = home->find(QStringLiteral("titleField")) != nullptr;

        key(Qt::Key_E, Qt::ControlModifier);
        key(Qt::Key_R, Qt::ControlModifier);
        key(Qt::Key_I, Qt::ControlModifier);
        key(Qt::Key_Comma, Qt::ControlModifier);
        // The list of tests stays beside the subpages, and so do its keys.
        if (cover == "run" || cover == "dialog")
            key(Qt::Key_L, Qt::ControlModifier);
        // Left out for the dialog, whose title field is already shown, so the check on that field
        // could not tell a second opening from the first.
        if (cover == "run")
            key(Qt::Key_N, Qt::ControlModifier);
        // A fixed wait, because the checks below expect that nothing happens. Polling would pass
        // at once, before a late reaction could show.
        QTest::qWait(200);

        // A page model that is not there counts as not editing, as may be the case while another
        // page covers the home page.
        QVERIFY(!cardsModel() || !cardsModel()->property("isEditing").toBool());
        QVERIFY(!listing() || !listing()->property("inEditMode").toBool());
        QCOMPARE(home->rootRoutes(), rootRoutes);
        if (cover != "run")
            QCOMPARE(home->detailRoutes(), detailRoutes);
        QCOMPARE(home->find(QStringLiteral("titleField")) != nullptr, dialogShown);
        QCOMPARE(home->storedTests().size(), 3);

        // Uncovered, the same keys work again.
        if (cover == "dialog") {
            key(Qt::Key_Escape);
            QTRY_VERIFY(!home->find(QStringLiteral("titleField")));
        } else {
            key(Qt::Key_Escape);
            if (cover == "run") {
                // A run pauses first and asks before it is left.
                QTRY_COMPARE(focusedName(), QStringLiteral("resumeButton"));
                key(Qt::Key_Escape);
                QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
                key(Qt::Key_Tab);
                key(Qt::Key_Return);
            }
            QTRY_COMPARE(home->rootRoutes(), QStringList{"/"});
            QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        }
        settle();
        key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(cardsModel()->property("isEditing").toBool());
    }

    void iconButtonsHaveNamesAndKeysInTheirTips_data()
    {
        // The name is what a screen reader gets, the tip is what is shown. Where a control has a
        // shortcut, the tip is the name with the key in brackets, as 設定 and 設定 (Ctrl+,); otherwise
        // the two are equal. A new shortcut needs its row changed here.
        addColumns<Place, QString, QString, QString>("place", "button", "name", "tip");
        QTest::newRow("new test") << Place::home << "addTestButton" << u"新しいテスト"_qs
                                  << u"新しいテスト (Ctrl+N)"_qs;
        QTest::newRow("order") << Place::home << "editTestsButton" << u"テストを並べ替える"_qs
                               << u"テストを並べ替える (Ctrl+L)"_qs;
        QTest::newRow("settings") << Place::home << "settingsButton" << u"設定"_qs << u"設定 (Ctrl+,)"_qs;
        QTest::newRow("statistics") << Place::home << "statsButton" << u"記録"_qs << u"記録 (Ctrl+I)"_qs;
        QTest::newRow("edit cards") << Place::home << "editQuestionsButton" << u"問題を編集"_qs
                                    << u"問題を編集 (Ctrl+E)"_qs;
        // The same button as in the row above, now in edit mode: its name, tip and key must change
        // with what it does.
        QTest::newRow("save cards") << Place::editing << "editQuestionsButton" << u"保存"_qs << u"保存 (Ctrl+S)"_qs;
        QTest::newRow("new card") << Place::editing << "addQuestionButton" << u"問題を追加"_qs
                                  << u"問題を追加 (Ctrl+Shift+N)"_qs;
        QTest::newRow("flip") << Place::editing << "sideSwitch" << u"カードを裏返す"_qs << u"カードを裏返す"_qs;
        QTest::newRow("delete card") << Place::editing << "deleteButton" << u"問題を削除"_qs << u"問題を削除"_qs;
        QTest::newRow("card image") << Place::editing << "imageButton" << u"画像を追加"_qs << u"画像を追加"_qs;
        QTest::newRow("back") << Place::settings << "backButton" << u"戻る"_qs << u"戻る (Esc)"_qs;
        QTest::newRow("rename") << Place::settings << "renameButton" << u"テスト名を変える"_qs
                                << u"テスト名を変える"_qs;
        QTest::newRow("delete test") << Place::settings << "deleteTestButton" << u"テスト削除"_qs << u"テスト削除"_qs;
        QTest::newRow("pause") << Place::run << "pauseButton" << u"一時停止"_qs << u"一時停止 (Esc)"_qs;
        QTest::newRow("leave") << Place::paused << "leaveButton" << u"テストをやめる"_qs << u"テストをやめる (Esc)"_qs;
        QTest::newRow("resume") << Place::paused << "resumeButton" << u"再開"_qs << u"再開"_qs;
        QTest::newRow("restart") << Place::paused << "restartButton" << u"最初からやり直す"_qs
                                 << u"最初からやり直す"_qs;
        QTest::newRow("again") << Place::result << "againButton" << u"もう一度"_qs << u"もう一度"_qs;
        QTest::newRow("close") << Place::result << "closeButton" << u"閉じる"_qs << u"閉じる (Esc)"_qs;
    }

    void iconButtonsHaveNamesAndKeysInTheirTips()
    {
        QFETCH(Place, place);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, tip);
        QVERIFY(openWith(kThreeTests));
        goTo(place);
        // The controls of a run and its result are searched for on the current root page, which
        // goTo() has already waited for. Those of the home page and its subpages are waited for
        // through home.
        QQuickItem* item = place == Place::run || place == Place::paused || place == Place::result
            ? onRootPage(button)
            : home->waitFor(button);
        QVERIFY(item);
        QCOMPARE(accessibleRole(item), QAccessible::Button);
        QCOMPARE(accessibleName(item), name);
        // Searched for with findChild(), which goes through the QObject children at any depth,
        // since a tool tip is not an ordinary visual child of its button.
        QObject* toolTip = item->findChild<QObject*>(QStringLiteral("toolTip"));
        QVERIFY(toolTip);
        QCOMPARE(toolTip->property("text").toString(), tip);
    }

    void theFullRunButtonTellsItsKey()
    {
        QVERIFY(openWith(kThreeTests));
        QQuickItem* full = home->waitFor(QStringLiteral("modeButton1"));
        QCOMPARE(accessibleName(full), u"全問テスト"_qs);
        QCOMPARE(full->findChild<QObject*>(QStringLiteral("toolTip"))->property("text").toString(),
                 u"全問テスト (Ctrl+R)"_qs);
        // A row must be told as a list item under its test's title, so row 1 reads 歴史.
        QCOMPARE(accessibleRole(findItem(listRow(0), QStringLiteral("testListing"))), QAccessible::ListItem);
        QCOMPARE(accessibleName(findItem(listRow(1), QStringLiteral("testListing"))), u"歴史"_qs);
    }

    void escapePausesARunAndAsksBeforeLeaving()
    {
        QVERIFY(openWith(kThreeTests));
        goTo(Place::paused);
        QTRY_COMPARE(focusedName(), QStringLiteral("resumeButton"));
        // The first pause is ended with the resume button, which must give the keys back to the
        // answer field. The second is left with Escape, which asks first with the focus on the
        // cancel button, so Tab is needed before Return confirms.
        key(Qt::Key_Space);
        QTRY_VERIFY(!onRootPage(QStringLiteral("pausedView")));
        QTRY_VERIFY(onRootPage(QStringLiteral("answerField"))->hasActiveFocus());
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedName(), QStringLiteral("resumeButton"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        QTRY_COMPARE(home->rootRoutes(), QStringList{"/"});
        settle();
        QTRY_VERIFY(listHasKeys());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included below, after the class.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
