// Taking a test in the real window: typing answers (also through an input method), misses,
// hearts, pause and the ways out, then the result page and the run it stores.
#include "../core/support/columns.h"
#include "../core/support/await.h"

#include "app_setup.h"
#include "stack_navigator.h"
#include "support/home_fixture.h"
#include "support/ui_harness.h"
#include "test_page_model.h"

#include <QHash>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

// Drives the test and result pages in the real main window and compares what their items show with
// the run model and the records stored in the library. startRun fills the library, pushes the exam
// route and returns only when the page is on top, focused and at rest, because the typing helpers
// send keys to the window and not to a certain item. Checks then find items of the current page by
// object name and poll wherever a page slide or a store write has to finish first. Some cases push
// a result route directly, with answers made by hand, to bring about a save that the store
// refuses.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;
using Card = ScratchLibrary::Card;

// Qt Test calls init and cleanup around each test function and each data row, so the cases that
// expect exactly one record, or none, start from a library of their own.
class ExamPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeWindow> home_;
    // Points into home_, like app_. Both are set in init and are valid only as long as home_
    // lives.
    ScratchLibrary* library_ = nullptr;
    MainWindowHarness* app_ = nullptr;
    // Maps the question as shown to the text that answers it. The cards of one run need different
    // questions, since a repeated key would keep only the last answer.
    QHash<QString, QString> answers_;
    // Kept by the test body to read back the records of the run it started.
    TestPtr test_;

    StackNavigator* rootNavigator() const { return app_->rootNavigator(); }
    QQuickItem* currentPage() const { return app_->currentPage(); }

    // Gives an empty name while no page is on top, so a polling comparison can go on through a
    // page change without touching a null page.
    QString currentPageName() const { return currentPage() ? currentPage()->objectName() : QString(); }

    // An item of the page on top, not of one sliding out beneath it.
    QQuickItem* onPage(const char* name, bool visibleOnly = true) const
    {
        // With visibleOnly set, a hidden item is not found. A check that onPage gives nothing
        // therefore holds for an item that is hidden as well as for one that was never made.
        return rembrix::testing::findItem(currentPage(), QString::fromLatin1(name), visibleOnly);
    }

    // Looks at hidden items too, so a matching text alone does not show that the user can see it.
    // Cases that depend on that also call onPage.
    QString textOn(const char* name) const { return rembrix::testing::textOf(onPage(name, false)); }

    // The model hangs below the page object, so a restarted run has another one. Ask again after
    // each page change instead of keeping the pointer, and call this only while a test page is on
    // top.
    TestPageModel* run() const { return currentPage()->findChild<TestPageModel*>(); }

    // The mode is given by name, as in the route, and must be a known one because its value is
    // taken unchecked. The route carries just the mode; the page finds the cards through the
    // selected test, so that test must be added before the push.
    void startRun(const QString& mode, const QList<Card>& cards, TestFlags flags = {})
    {
        answers_.clear();
        // A flipped run shows the answer side. The card {"dog", "犬"} is then entered as 犬 → dog,
        // the text on screen first and the text to type second.
        for (const Card& card : cards)
            answers_.insert(flags.flipTerms ? card.answer : card.question,
                            flags.flipTerms ? card.question : card.answer);
        test_ = library_->addSelectedTest(QStringLiteral("英単語 第一章"), cards, flags);
        QVERIFY(test_);
        rootNavigator()->push(routes::exam(testModeNamed(mode).value()));
        QTRY_COMPARE(currentPageName(), QStringLiteral("testPage"));
        // Keys go to whichever item has the focus. Typing before the field has it would lose the
        // first characters.
        QTRY_VERIFY(onPage("answerField")->hasActiveFocus());
        settle();
    }

    // A sliding stack view takes no clicks; wait until the page stands still.
    void settle() const { QTRY_VERIFY(!app_->find(QStringLiteral("rootNavigator"))->property("busy").toBool()); }

    // An empty text sends the key alone, which submits an empty answer. Since nothing is aimed at
    // the field itself, the same call can show that a paused page takes no typing.
    void type(const QString& text, Qt::Key key = Qt::Key_Return)
    {
        rembrix::testing::typeText(app_->window(), text);
        QTest::keyClick(app_->window(), key);
    }

    // Looks up the question now on screen, so it works in whatever order the cards are drawn.
    // After a miss the same question still stands, and the call then corrects it.
    void answerRight() { type(answers_.value(textOn("questionText"))); }
    // No card in these cases has this text as an answer, so it is a miss in each of them.
    void answerWrong() { type(QStringLiteral("ちがう")); }

    // Call this between two wrong answers. Otherwise the check for the second shake would be met
    // by the first one still running.
    void waitForShakeToEnd() { QTRY_VERIFY(!onPage("answerShaker", false)->property("shaking").toBool()); }

    // sendEvent delivers at once and leaves the event with the caller, so events on the stack are
    // fine and their effect can be checked on the next line.
    void sendToField(QInputMethodEvent& event) { QCoreApplication::sendEvent(onPage("answerField"), &event); }

    // The texts of the visible items under an item.
    static QStringList textsIn(QQuickItem* item)
    {
        QStringList texts;
        // A hidden item ends the walk for its whole branch, so the texts below it are left out as
        // well.
        if (!item || !item->isVisible())
            return texts;
        // An item without a text property gives an invalid variant and is passed over, while an
        // empty text still counts as an entry.
        if (const QVariant text = item->property("text"); text.isValid())
            texts.append(text.toString());
        for (QQuickItem* child : item->childItems())
            texts += textsIn(child);
        return texts;
    }

    // What an input method hands over in one piece, as it does for an emoji.
    void commit(const QString& text)
    {
        QInputMethodEvent committed;
        committed.setCommitString(text);
        sendToField(committed);
        // The commit string only fills the field. The Enter that submits it is still an ordinary
        // key press.
        QTest::keyClick(app_->window(), Qt::Key_Return);
    }

    // The characters of a marked line as shown, in order: a marked one in brackets behind the
    // sign of its mark ("+" added, "~" changed, "-" missing), each drawn on the accent colour.
    QString shownPieces(const char* lineName) const
    {
        // The keys are the object names of marked pieces. A piece with another name is taken as
        // unmarked and shown bare.
        static const QHash<QString, QChar> signs{{"mark_added", u'+'}, {"mark_changed", u'~'}, {"mark_missing", u'-'}};
        QQuickItem* line = onPage(lineName);
        // A line that is hidden or absent gives a text that no expected value equals, so the
        // failed comparison names the line.
        if (!line)
            return QStringLiteral("<no %1>").arg(QLatin1String(lineName));
        QList<QQuickItem*> pieces;
        for (QQuickItem* child : line->childItems()) {
            // Only direct children holding a pieceText are pieces; helper items in the line, which
            // have none, are dropped before sorting.
            if (rembrix::testing::findItem(child, QStringLiteral("pieceText"), false))
                pieces.append(child);
        }
        // In reading order, as the lines wrap.
        std::sort(pieces.begin(), pieces.end(),
                  [](QQuickItem* a, QQuickItem* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
        QString shown;
        for (QQuickItem* piece : pieces) {
            const QString text
                = rembrix::testing::textOf(rembrix::testing::findItem(piece, QStringLiteral("pieceText"), false));
            if (!signs.contains(piece->objectName())) {
                shown += text;
                continue;
            }
            // The colour is checked here, so each comparison of a marked line covers its colour
            // too. A wrong one replaces the whole result with a message.
            if (piece->property("color").value<QColor>() != QColor(QStringLiteral("#EF626C")))
                return QStringLiteral("<%1 not on the accent colour>").arg(text);
            // A piece named mark_changed that holds こ adds "(~こ)". Each piece gets its own
            // brackets, so two neighbouring changes stay apart.
            shown += QStringLiteral("(%1%2)").arg(signs.value(piece->objectName())).arg(text);
        }
        return shown;
    }

private slots:
    // Runs once, before the first init, so the application is prepared before any window is
    // opened.
    void initTestCase() { prepareApplication(); }

    void init()
    {
        home_ = std::make_unique<HomeWindow>();
        QVERIFY(home_->open());
        app_ = home_->app.get();
        library_ = &home_->library;
    }

    // Clears the borrowed pointers and the test first and home_ last, because home_ holds the
    // window and the library that the others refer to.
    void cleanup()
    {
        app_ = nullptr;
        library_ = nullptr;
        test_.reset();
        home_.reset();
    }

    void fullRunEndsOnTheResultPageAndIsStored()
    {
        startRun("full", {{"犬", "dog"}, {"猫", "cat"}});
        QCOMPARE(textOn("modeLabel"), QStringLiteral("全問テスト"));
        QCOMPARE(textOn("testTitle"), QStringLiteral("英単語 第一章"));
        QCOMPARE(textOn("questionCounter"), QStringLiteral("1"));
        QCOMPARE(textOn("questionTotal"), QStringLiteral("2"));
        // No card has been answered yet, so there is no rate to show, which is different from 0%.
        QCOMPARE(textOn("rateValue"), QStringLiteral("- %"));
        QVERIFY(onPage("pauseButton"));
        QVERIFY(!onPage("exitButton"));
        QVERIFY(!onPage("hearts"));

        answerRight();
        QCOMPARE(textOn("questionCounter"), QStringLiteral("2"));
        // An accepted answer must empty the field, or the next one would be typed behind it.
        QCOMPARE(onPage("answerField")->property("text").toString(), QString());
        // One right out of one answered. The second card is already on screen but does not count
        // until it is answered.
        QCOMPARE(textOn("rateValue"), QStringLiteral("100%"));
        answerRight();

        QTRY_COMPARE(currentPageName(), QStringLiteral("testResultPage"));
        QCOMPARE(textOn("scoreCorrect"), QStringLiteral("2"));
        QCOMPARE(textOn("scoreTotal"), QStringLiteral("2"));
        QVERIFY(!onPage("scoreCleared"));
        QCOMPARE(textOn("scoreRate"), QStringLiteral("正解率 100%"));
        // The record is written in the background, so this polls. A failed read counts as an empty
        // list and is simply tried again.
        QTRY_COMPARE(await(library_->library->getAllRecords(test_)).value_or(QList<RecordPtr>{}).size(), 1);
        const RecordPtr record = await(library_->library->getAllRecords(test_))->first();
        QCOMPARE(record->correctQuestions().size(), 2);
        QCOMPARE(record->incorrectQuestions().size(), 0);
        QCOMPARE(record->testMode(), std::int64_t(1));

        // Both icons in the palette's icon colour.
        for (const char* name : {"againIcon", "closeIcon"}) {
            QQuickItem* icon = onPage(name);
            QVERIFY2(icon, name);
            QCOMPARE(icon->property("color").value<QColor>(), QColor("#312F2F"));
        }

        // The result page may still be sliding in, and a click sent now would be lost.
        settle();
        rembrix::testing::click(onPage("closeButton"));
        // One fresh home page: nothing of the run stays behind it.
        QTRY_COMPARE(rootNavigator()->routeStack(), (QStringList{"/"}));
        QTRY_COMPARE(currentPageName(), QStringLiteral("homePage"));
        // routeStack is the navigator's own list, while depth is what the stack view holds. Both
        // must come down to one page.
        QTRY_COMPARE(app_->find(QStringLiteral("rootNavigator"))->property("depth").toInt(), 1);
        QVERIFY(!app_->find(QStringLiteral("dialogMessage")));
    }

    void aMissShowsTheAnswerAsStoredUntilItIsRetyped()
    {
        // The stored text holds several accepted answers. ライス alone corrects the miss further
        // down, although the page shows the text in full.
        startRun("practice", {{"ご飯", "[お・ご]飯・ライス"}});
        QVERIFY(onPage("exitButton"));
        QVERIFY(!onPage("pauseButton"));
        QVERIFY(!onPage("answerView"));
        QCOMPARE(textOn("hint"), QStringLiteral("答えを入力"));

        answerWrong();
        QVERIFY(onPage("answerView"));
        QCOMPARE(textOn("answerViewText"), QStringLiteral("[お・ご]飯・ライス"));
        QCOMPARE(textOn("hint"), QStringLiteral("正しい答えを入力"));
        QVERIFY(onPage("answerShaker")->property("shaking").toBool());
        // A miss empties the field and leaves the focus there, so the right answer can be typed
        // without a click.
        QCOMPARE(onPage("answerField")->property("text").toString(), QString());
        QVERIFY(onPage("answerField")->hasActiveFocus());
        waitForShakeToEnd();

        answerWrong();
        QVERIFY2(onPage("answerShaker")->property("shaking").toBool(), "every wrong answer shakes the field");
        // Misses are counted per card drawn, not per attempt: the second wrong answer shakes the
        // field but leaves the count at 1.
        QCOMPARE(run()->missCount(), 1);
        waitForShakeToEnd();

        type(QStringLiteral("ライス"));
        QVERIFY(!onPage("answerView"));
        // The only card is drawn again once corrected, since practice does not end by itself. The
        // corrected miss still counts as one, giving 0% below.
        QCOMPARE(textOn("questionCounter"), QStringLiteral("2"));
        QCOMPARE(textOn("rateValue"), QStringLiteral("0%"));

        rembrix::testing::click(onPage("exitButton"));
        QTRY_COMPARE(rootNavigator()->routeStack(), QStringList{"/"});
        QVERIFY(!app_->find(QStringLiteral("dialogTitle")));
    }

    // The last two columns use the notation of shownPieces. A missing character is marked only in
    // the nearest answer and an added one only in the typed text.
    void aMissShowsWhatWasTypedAgainstTheNearestAnswer_data()
    {
        addColumns<QString, QString, QString, QString>("answer", "typed", "typedShown", "nearestShown");
        QTest::newRow("kana") << "りんご"
                              << "りんこ"
                              << "りん(~こ)"
                              << "りん(~ご)";
        // ティー is the nearest of the accepted answers, so the extra 一 is marked as added and the
        // other alternatives play no part.
        QTest::newRow("left out and added") << "[お]茶・ティー"
                                            << "ティ一ー"
                                            << "ティ(+一)ー"
                                            << "ティー";
        QTest::newRow("missing") << "林檎"
                                 << "林"
                                 << "林"
                                 << "林(-檎)";
        // The two apples share their first UTF-16 unit and differ in the second. Comparing units
        // instead of whole characters would tear the emoji apart.
        QTest::newRow("emoji") << "😀🍎"
                               << "😀🍏"
                               << "😀(~🍏)"
                               << "😀(~🍎)";
        // The thumb and its skin tone are two code points but one character on screen, so the row
        // expects one changed piece and not a missing tone.
        QTest::newRow("skin tone") << "👍🏽OK"
                                   << "👍OK"
                                   << "(~👍)OK"
                                   << "(~👍🏽)OK";
    }

    void aMissShowsWhatWasTypedAgainstTheNearestAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, typed);
        QFETCH(QString, typedShown);
        QFETCH(QString, nearestShown);
        startRun("practice", {{"問題", answer}});
        // Handed over in one piece, because some rows hold emoji.
        commit(typed);

        QVERIFY(onPage("answerView"));
        QCOMPARE(textOn("answerViewText"), answer);
        QVERIFY(onPage("typedAnswer"));
        QVERIFY(!onPage("typedNothing"));
        // The order of the pieces comes from their positions, so the first comparison polls until
        // the line is laid out.
        QTRY_COMPARE(shownPieces("typedAnswer"), typedShown);
        QCOMPARE(shownPieces("nearestAnswer"), nearestShown);
        const QStringList labels = textsIn(onPage("answerComparison"));
        QVERIFY2(labels.contains(QStringLiteral("あなたの答え")) && labels.contains(QStringLiteral("最も近い正解")),
                 qPrintable(labels.join(u'|')));

        // Retyped right: the next card shows no comparison.
        waitForShakeToEnd();
        // Types the stored text with its brackets and separators, which is accepted as a whole, so
        // this works for each row.
        commit(answer);
        QVERIFY(!onPage("answerView"));
        QCOMPARE(textOn("questionCounter"), QStringLiteral("2"));
    }

    void anEmptyMissSaysNothingWasTyped()
    {
        startRun("practice", {{"問題", "はい"}});
        // Enter on an empty field is a miss like any other, not a key press to ignore.
        type(QString());
        QVERIFY(onPage("typedNothing"));
        QCOMPARE(textOn("typedNothing"), QStringLiteral("（空欄）"));
        QVERIFY(!onPage("typedAnswer"));
        // Each missing character is a piece of its own, so はい gives two and not one (-はい).
        QTRY_COMPARE(shownPieces("nearestAnswer"), QStringLiteral("(-は)(-い)"));
    }

    void flippedCardsShowTheAnswerSide()
    {
        startRun("practice", {{"dog", "犬"}}, TestFlags{.allowError = false, .flipTerms = true});
        QCOMPARE(textOn("questionText"), QStringLiteral("犬"));
        answerWrong();
        // The flipped card expects its question side, so that is what the answer view shows.
        QCOMPARE(textOn("answerViewText"), QStringLiteral("dog"));
    }

    // A reading being converted is not an answer: the Enter that picks the kanji must neither
    // count a miss nor move on. Only an Enter with nothing in composition submits.
    void enterThatConfirmsAConversionDoesNotSubmit_data() { addEnterKeyRows(); }

    void enterThatConfirmsAConversionDoesNotSubmit()
    {
        QFETCH(Qt::Key, key);
        startRun("full", {{"日本", "にほん"}});

        // Puts にほ into composition with the cursor behind its second character. The text is then
        // in preeditText and not yet in text.
        QInputMethodEvent composing(QStringLiteral("にほ"),
                                    {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
        sendToField(composing);
        QCOMPARE(onPage("answerField")->property("preeditText").toString(), QStringLiteral("にほ"));
        QTest::keyClick(app_->window(), key);
        // The checks below are for things that must not happen, so there is nothing to poll for.
        // The wait gives a wrongly submitted answer time to show.
        QTest::qWait(50);
        QCOMPARE(run()->missCount(), 0);
        QCOMPARE(run()->answerCount(), 1);
        QVERIFY(!onPage("answerView"));
        QVERIFY2(!onPage("answerShaker")->property("shaking").toBool(), "a composing Enter was taken for an answer");
        QCOMPARE(currentPageName(), QStringLiteral("testPage"));

        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("にほん"));
        sendToField(committed);
        QCOMPARE(onPage("answerField")->property("text").toString(), QStringLiteral("にほん"));
        // Committing the text ends the composition but is no submission: the count is still that
        // of the first card drawn.
        QCOMPARE(run()->answerCount(), 1);

        QTest::keyClick(app_->window(), key);
        QTRY_COMPARE(currentPageName(), QStringLiteral("testResultPage"));
        QCOMPARE(textOn("scoreRate"), QStringLiteral("正解率 100%"));
    }

    void livesRunDarkensAHeartPerMissAndEndsAfterTheFourth()
    {
        startRun("lives", {{"一", "1"}, {"二", "2"}, {"三", "3"}});
        QVERIFY(onPage("hearts"));
        QVERIFY(!onPage("rateTracker"));
        QVERIFY(!onPage("questionTotal"));
        const QColor accent(QStringLiteral("#EF626C")), dark(QStringLiteral("#312F2F"));
        // Each round misses a card and then corrects it, which draws the next. After the first
        // round heart1 is dark and heart2 and heart3 still have the accent colour.
        for (int miss = 1; miss <= 3; ++miss) {
            answerWrong();
            answerRight();
            for (int heart = 1; heart <= 3; ++heart) {
                const QByteArray name = "heart" + QByteArray::number(heart);
                QCOMPARE(onPage(name.constData())->property("color").value<QColor>(), heart <= miss ? dark : accent);
            }
        }
        QCOMPARE(currentPageName(), QStringLiteral("testPage"));
        QCOMPARE(textOn("questionCounter"), QStringLiteral("4"));
        // A right answer costs no heart and does not end the run, even with all three hearts dark.
        answerRight();
        answerWrong();
        // The fourth miss ends the run only once it is corrected. Four misses and one right answer
        // make five cards, hence 5 in the score and 1 of 5, or 20%.
        answerRight();

        QTRY_COMPARE(currentPageName(), QStringLiteral("testResultPage"));
        QCOMPARE(textOn("scoreCleared"), QStringLiteral("5問突破"));
        QVERIFY(!onPage("largeScore"));
        QCOMPARE(textOn("scoreRate"), QStringLiteral("正解率 20%"));
        QTRY_COMPARE(await(library_->library->getAllRecords(test_)).value_or(QList<RecordPtr>{}).size(), 1);
    }

    void missedCardsAreListedAndRunAgainWithoutARecord()
    {
        startRun("full", {{"犬", "dog"}, {"猫", "cat"}, {"鳥", "bird"}});
        // The draw order is not known here, so the first card shown is remembered as the one that
        // is missed.
        const QString missed = textOn("questionText");
        answerWrong();
        answerRight();
        answerRight();
        answerRight();

        QTRY_COMPARE(currentPageName(), QStringLiteral("testResultPage"));
        QVERIFY(!onPage("notRecordedNote"));
        QVERIFY(onPage("missedCards"));
        QCOMPARE(textOn("missedHeading"), QStringLiteral("間違えた問題"));
        QTRY_COMPARE(onPage("missedList")->property("count").toInt(), 1);
        QCOMPARE(textOn("missedQuestion"), missed);
        QCOMPARE(textOn("missedAnswer"), answers_.value(missed));
        QCOMPARE(textOn("missedTyped"), QStringLiteral("ちがう"));
        QCOMPARE(rembrix::testing::textOf(
                     rembrix::testing::findItem(onPage("repeatMissedButton"), QStringLiteral("caption"))),
                 QStringLiteral("間違えた問題をもう一度"));
        // Waits for the record of the first run before repeating, so that the count at the end can
        // only change through the repeat.
        QTRY_COMPARE(await(library_->library->getAllRecords(test_)).value_or(QList<RecordPtr>{}).size(), 1);

        settle();
        rembrix::testing::click(onPage("repeatMissedButton"));
        QTRY_COMPARE(currentPageName(), QStringLiteral("testPage"));
        settle();
        QCOMPARE(textOn("questionTotal"), QStringLiteral("1"));
        QCOMPARE(textOn("questionText"), missed);
        QTRY_VERIFY(onPage("answerField")->hasActiveFocus());
        answerRight();

        QTRY_COMPARE(currentPageName(), QStringLiteral("testResultPage"));
        QCOMPARE(textOn("scoreRate"), QStringLiteral("正解率 100%"));
        QVERIFY(onPage("notRecordedNote"));
        QCOMPARE(textOn("notRecordedNote"), QStringLiteral("この練習は記録されません"));
        QVERIFY(!onPage("missedCards"));
        // The store writes in order, so a record of the repeat would be there by now.
        QCOMPARE(await(library_->library->getAllRecords(test_))->size(), 1);
        // The one record is still that of the first run, with its miss, and was not replaced by
        // the faultless repeat.
        QCOMPARE(await(library_->library->getAllRecords(test_))->first()->incorrectQuestions().size(), 1);
    }

    void pauseHidesTheQuestionAndResumeGivesTheFieldFocus()
    {
        startRun("full", {{"犬", "dog"}, {"猫", "cat"}});
        rembrix::testing::click(onPage("pauseButton"));
        QTRY_VERIFY(onPage("pausedView"));
        QVERIFY(!onPage("questionView"));
        QVERIFY(!onPage("pauseButton"));
        QVERIFY(onPage("rateTracker"));
        // The field is hidden during the pause, so it has to be looked up with visibleOnly off.
        QVERIFY(!onPage("answerField", false)->isEnabled());
        // Goes to the window like real typing. The right answer would move the run on if any of it
        // reached the field.
        type(QStringLiteral("dog"));
        QCOMPARE(onPage("answerField", false)->property("text").toString(), QString());
        QCOMPARE(run()->answerCount(), 1);
        QCOMPARE(run()->missCount(), 0);

        rembrix::testing::click(onPage("resumeButton"));
        QTRY_VERIFY(onPage("questionView"));
        QVERIFY(onPage("pauseButton"));
        // The focus must come back by itself, without a click into the field.
        QTRY_VERIFY(onPage("answerField")->hasActiveFocus());
        answerRight();
        QCOMPARE(textOn("questionCounter"), QStringLiteral("2"));
    }

    void waysOutOfThePauseAskFirst_data()
    {
        // freshRun tells whether the exam page at the end is a new one. It has no effect in the
        // "leave" row, where no exam page remains.
        addColumns<QString, QString, QString, QStringList, bool>("button", "answer", "title", "stack", "freshRun");
        QTest::newRow("leave") << "leaveButton"
                               << "confirmButton"
                               << "前の画面に戻りますか？" << QStringList{"/"} << false;
        QTest::newRow("leave cancelled") << "leaveButton"
                                         << "cancelButton"
                                         << "前の画面に戻りますか？" << QStringList{"/", "/exams/lives"} << false;
        QTest::newRow("restart") << "restartButton"
                                 << "confirmButton"
                                 << "テストをやり直しますか？" << QStringList{"/", "/exams/lives"} << true;
        QTest::newRow("restart cancelled") << "restartButton"
                                           << "cancelButton"
                                           << "テストをやり直しますか？" << QStringList{"/", "/exams/lives"} << false;
    }

    void waysOutOfThePauseAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QStringList, stack);
        QFETCH(bool, freshRun);

        startRun("lives", {{"犬", "dog"}, {"猫", "cat"}});
        // Leaves one miss behind, so that a run that goes on (1 miss) can be told from a fresh one
        // (0).
        answerWrong();
        // Used only to compare addresses. After a restart the page may be gone, so it must not be
        // dereferenced.
        QQuickItem* pausedPage = currentPage();
        rembrix::testing::click(onPage("pauseButton"));
        QTRY_VERIFY(onPage("pausedView"));
        rembrix::testing::click(onPage(button.toLatin1().constData()));
        QTRY_VERIFY(app_->find(answer));
        QCOMPARE(rembrix::testing::textOf(app_->find(QStringLiteral("dialogTitle"))), title);
        QCOMPARE(rembrix::testing::textOf(app_->find(QStringLiteral("description"))),
                 QStringLiteral("このテストは記録されません。"));
        rembrix::testing::click(app_->find(answer));

        QTRY_COMPARE(rootNavigator()->routeStack(), stack);
        QTRY_VERIFY(!app_->find(QStringLiteral("dialogTitle")));
        if (stack.size() == 2) {
            QTRY_COMPARE(currentPageName(), QStringLiteral("testPage"));
            QTRY_COMPARE(currentPage() != pausedPage, freshRun);
            // Cancelling returns to the run still paused, while a restarted run begins unpaused.
            QCOMPARE(run()->isPaused(), !freshRun);
            QCOMPARE(run()->missCount(), freshRun ? 0 : 1);
        }
        QVERIFY(await(library_->library->getAllRecords(test_))->isEmpty());
    }

    void aFailedSaveIsShownOverTheResultPage()
    {
        test_ = library_->addSelectedTest(QStringLiteral("保存失敗"), {{"犬", "dog"}});
        // A card the store has never seen cannot be linked, so the record is refused.
        const ExamAnswers answers{{test_->questions().values().first(), true},
                                  {std::make_shared<Question>("cat", QStringList{}, 1, "猫"), false}};
        rootNavigator()->push(routes::examResult({answers, TestMode::full}));
        QTRY_COMPARE(currentPageName(), QStringLiteral("testResultPage"));
        QTRY_VERIFY(app_->find(QStringLiteral("dialogMessage")));
        QCOMPARE(
            rembrix::testing::textOf(app_->find(QStringLiteral("dialogMessage"))),
            QStringLiteral("データ保存に失敗しました。ストレージの空き容量をご確認の上、再試行をお願いいたします。"));
        // One right of two is shown although the save failed: the score comes from the answers and
        // not from a stored record.
        QCOMPARE(textOn("scoreRate"), QStringLiteral("正解率 50%"));
        rembrix::testing::click(app_->find(QStringLiteral("acknowledgeButton")));
        QTRY_VERIFY(!app_->find(QStringLiteral("dialogMessage")));

        // The page stays usable: again starts a fresh run in the same mode.
        settle();
        rembrix::testing::click(onPage("againButton"));
        QTRY_COMPARE(rootNavigator()->routeStack(), (QStringList{"/", "/exams/full"}));
        QTRY_COMPARE(currentPageName(), QStringLiteral("testPage"));
        QVERIFY(!app_->find(QStringLiteral("dialogMessage")));
        // The record is refused as a whole, so the card that the store does know leaves nothing
        // behind either.
        QVERIFY(await(library_->library->getAllRecords(test_))->isEmpty());
    }

    void aSaveFailingAfterThePageHasGoneIsStillReported()
    {
        test_ = library_->addSelectedTest(QStringLiteral("保存失敗"), {{"犬", "dog"}});
        const ExamAnswers answers{{test_->questions().values().first(), true},
                                  {std::make_shared<Question>("cat", QStringList{}, 1, "猫"), false}};
        rootNavigator()->push(routes::examResult({answers, TestMode::lives}));
        // Again, before the store has answered.
        rootNavigator()->replace(routes::exam(TestMode::lives));
        QCOMPARE(rootNavigator()->routeStack(), (QStringList{"/", "/exams/lives"}));
        QTRY_COMPARE(currentPageName(), QStringLiteral("testPage"));
        // The dialog has to appear over the exam page that took the result page's place, so the
        // report cannot depend on the result page being there.
        QTRY_VERIFY(app_->find(QStringLiteral("dialogMessage")));
        QCOMPARE(rembrix::testing::textOf(app_->find(QStringLiteral("dialogTitle"))), QStringLiteral("エラー発生"));
        QCOMPARE(rootNavigator()->routeStack(), (QStringList{"/", "/exams/lives"}));
    }
};

// Opening windows needs a GUI application object. The moc include below is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ExamPagesTest)
#include "tst_exam_pages.moc"
