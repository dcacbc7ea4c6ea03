// The card list of the selected test in a real window over a library of its own: editing cards
// and their images, searching, deleting, dropping edits and starting a test.
#include "../core/support/columns.h"
#include "../core/support/flag_rows.h"
#include "app_setup.h"
#include "fake_image_picker.h"
#include "support/home_window_test.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Opens the window over a seeded library, drives it by item names, clicks and keys, and checks
// both what the items show and what the library holds. A test first gives `home` a window, mostly
// through openWith, since the helpers model(), cards() and card() reach the page through it. Edits
// stay in the page model until a save stores them or a confirmed dialog drops them, so the rows
// and storedCards are compared separately. One picker serves the whole class and is reset by init.
// The window works through animations and queued calls, so checks on its reactions mostly wait
// with the QTRY_ macros.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The parts of a stored card that the tests compare, with the images cut down to their number. The
// defaulted operator== lets QCOMPARE compare whole lists of these, and the toString below supplies
// the text for a mismatch.
struct StoredCard {
    QString question;
    QString answer;
    qint64 order;
    int images;
    bool operator==(const StoredCard&) const = default;
};

// Keeps the sequence of `cards` and records each card's own order() beside it, so a comparison
// catches a wrong sequence as well as wrong stored numbers.
QList<StoredCard> summaryOf(const QList<QuestionPtr>& cards)
{
    QList<StoredCard> summary;
    // The image count is cast because brace initialisation refuses to narrow a qsizetype to int.
    for (const QuestionPtr& card : cards)
        summary.append({card->question(), card->answer(), card->order(), int(card->images().size())});
    return summary;
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
// QTest frees the returned text with delete[], so it has to be a copy made with new[], which is
// what qstrdup gives. A card {dog, 犬, 1, 1} prints as "dog/犬 #1 (1 images)"; longer texts are cut
// to 20 characters.
template <>
char* toString(const StoredCard& card)
{
    return qstrdup(qPrintable(QStringLiteral("%1/%2 #%3 (%4 images)")
                                  .arg(card.question.left(20), card.answer.left(20))
                                  .arg(card.order)
                                  .arg(card.images)));
}
} // namespace QTest
QT_END_NAMESPACE

class TestCardList : public HomeWindowTest {
    Q_OBJECT

    QTemporaryDir pictures;
    // The tests set `path` before they click the image button; left empty, it plays a cancelled
    // dialog. It is a member, not a local of openWith, because the model goes on using the pointer
    // after openWith has returned.
    FakeImagePicker picker;

    // Returns a bool because QVERIFY would leave this helper alone and not the test. Callers wrap
    // the call in QVERIFY, so a window that fails to open ends the test before anything uses
    // `home`.
    bool openWith(const QList<SeedTest>& tests)
    {
        if (!openAtTestHome(tests))
            return false;
        // This comes after the page is open, since model() finds the page's model through the open
        // window.
        model()->setProperty("imagePicker", QVariant::fromValue<QObject*>(&picker));
        return true;
    }

    QObject* model() const { return home->pageModel(QStringLiteral("testHomeSubpageModel")); }
    // The list as it is being edited, with unsaved cards and without deleted ones; storedCards
    // gives the saved state. The cast gives null if `questions` holds anything but an item model.
    QAbstractItemModel* cards() const
    {
        return qobject_cast<QAbstractItemModel*>(model()->property("questions").value<QObject*>());
    }
    // Also reaches rows that the list has not built yet; the test with five thousand cards relies
    // on that for its last row.
    QQuickItem* card(int row) const { return home->row(QStringLiteral("cardList"), row); }
    QQuickItem* cardText(int row) const { return findItem(card(row), QStringLiteral("cardText")); }
    QString shownText(int row) const { return textOf(cardText(row)); }

    // Types at the end of the side now shown: Ctrl+End puts the cursor behind the old text, so "s"
    // typed into "apple" gives "apples". A failed check in here returns from this helper only, and
    // the calling test goes on.
    void typeInto(int row, const QString& text)
    {
        QQuickItem* field = cardText(row);
        QVERIFY(field);
        click(field);
        // Key events go to whichever item has the focus, so text typed before the field has it
        // would be lost or land elsewhere.
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(home->app->window(), Qt::Key_End, Qt::ControlModifier);
        home->typeIntoFocus(text);
    }

    // The same button starts and ends editing, so this must not be called during an edit: the
    // click would save instead. A test without cards has no card(0) whose controls could be waited
    // for, hence the check of the row count.
    void startEditing()
    {
        QVERIFY(home->clickItem("editQuestionsButton"));
        QTRY_VERIFY(model()->property("isEditing").toBool());
        // The rows' edit controls slide in first.
        if (cards()->rowCount() > 0)
            QTRY_COMPARE(findItem(card(0), "editControls")->x(), 0.0);
    }

    // A card just added slides in before it can be used.
    QQuickItem* settledCard(int row)
    {
        // The row and its view are looked up again on each poll, because the view may not be built
        // when the waiting starts. After two seconds without a settled view the result is null,
        // which addCard reports.
        const bool settled = QTest::qWaitFor(
            [&] {
                QQuickItem* view = findItem(card(row), QStringLiteral("questionEditView"));
                return view && view->x() == 0;
            },
            2000);
        return settled ? card(row) : nullptr;
    }

    // A new card is expected at the end of the list. With n rows before the click it becomes row
    // n, so the count has to be taken first.
    void addCard()
    {
        const int rows = cards()->rowCount();
        QVERIFY(home->clickItem("addQuestionButton"));
        QTRY_COMPARE(cards()->rowCount(), rows + 1);
        QTRY_VERIFY(settledCard(rows));
    }

    // Lets a page transition of the detail pane finish.
    void settlePages() { QTest::qWait(600); }

    // Needs an edit under way, as the button would otherwise start one. The spy is made before the
    // click so that a signal sent during the click counts too. The signal's bool is not looked at;
    // callers judge the outcome by what is stored.
    void save()
    {
        QSignalSpy finished(model(), SIGNAL(saveFinished(bool)));
        QVERIFY(home->clickItem("editQuestionsButton"));
        QTRY_COMPARE(finished.count(), 1);
    }

    // QImage::save picks the format from the suffix of `name`, so "dog.png" and "apple.jpg" give
    // different kinds of file. If the write fails, the empty path makes the picker act as
    // cancelled, and the test then fails where it waits for the image.
    QString writePicture(const QString& name)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor("#EF626C"));
        const QString path = pictures.filePath(name);
        return image.save(path) ? path : QString();
    }

    // The title of the dialog that holds `item`.
    static QString dialogTitleOf(QQuickItem* item)
    {
        // Climbs from the item itself to the nearest ancestor with a title somewhere beneath it.
        // Two dialogs can be open at once, as with the question on closing over the save error,
        // and a search from the top of the window could return the title of the other one.
        for (QQuickItem* up = item; up; up = up->parentItem()) {
            if (QQuickItem* title = findItem(up, QStringLiteral("dialogTitle")))
                return textOf(title);
        }
        return {};
    }

    // Counts only names of 36 lower-case hex digits and hyphens, the form given to copied images,
    // so whatever else lies in the folder does not disturb the comparisons.
    QStringList documentsFiles() const
    {
        return QDir(home->library.documents.path())
            .entryList(QDir::Files)
            .filter(QRegularExpression("^[0-9a-f-]{36}$"));
    }

private slots:
    // QTest calls this before each test function and each data row. They share one test object, so
    // a path or a count left by the previous test would otherwise carry over.
    void init()
    {
        picker.path.clear();
        picker.requests = 0;
    }

    void addEditAndSaveCardsWithAnImage()
    {
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        // From here on the tester checks the model's signals and indexes at each change and fails
        // the test on a breach. The page model is its parent and deletes it.
        new QAbstractItemModelTester(cards(), QAbstractItemModelTester::FailureReportingMode::QtTest, model());
        QCOMPARE(shownText(0), u"apple"_qs);
        startEditing();
        QVERIFY(home->find("searchField") && !home->find("searchField")->isEnabled());

        addCard();
        typeInto(1, u"dog"_qs);
        // The card shows one side at a time in the same text field, so typeInto fills the question
        // first and, after this switch, the answer.
        QVERIFY(home->clickIn(card(1), "sideSwitch"));
        QTRY_COMPARE(textOf(findItem(card(1), "sideLabel")), u"答"_qs);
        QCOMPARE(findItem(card(1), "cardBox")->property("color").value<QColor>(), QColor("#EF626C"));
        typeInto(1, u"犬"_qs);
        QVERIFY(home->clickIn(card(1), "sideSwitch"));
        QTRY_COMPARE(textOf(findItem(card(1), "sideLabel")), u"問"_qs);
        QCOMPARE(shownText(1), u"dog"_qs);

        picker.path = writePicture("dog.png");
        QVERIFY(home->clickIn(card(1), "imageButton"));
        QCOMPARE(picker.requests, 1);
        QTRY_VERIFY(findItem(card(1), "imageCell0"));
        QTRY_VERIFY(findItem(card(1), "image"));
        // The picture is copied into the library as soon as it is picked, before any save.
        QCOMPARE(documentsFiles().size(), 1);
        // A version-1 UUID, copied without extension.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(documentsFiles().first())
                    .hasMatch());

        save();
        QVERIFY(!model()->property("isEditing").toBool());
        QCOMPARE(summaryOf(home->storedCards(u"英単語"_qs)),
                 (QList<StoredCard>{{u"apple"_qs, u"りんご"_qs, 0, 0}, {u"dog"_qs, u"犬"_qs, 1, 1}}));
        // The card stores the bare name of the copy, not the path of the picture that was picked.
        QCOMPARE(home->storedCards(u"英単語"_qs).at(1)->images(), documentsFiles());
        // The flipped side stays as the user left it; the texts are locked again and leave the Tab loop.
        QVERIFY(cardText(1)->property("readOnly").toBool());
        QVERIFY(!cardText(1)->property("activeFocusOnTab").toBool());
        startEditing();
        QVERIFY(cardText(1)->property("activeFocusOnTab").toBool());
    }

    // Closing the window is a way out like any other: unsaved edits ask first, "キャンセル" keeps
    // the window and the edit, "続く" closes it without storing the edit. The same when the save
    // error dialog is open over the edit.
    void closingWithUnsavedEditsAsksFirst_data()
    {
        addFlagRows("afterAFailedSave", {{"while editing", false}, {"with the save error shown", true}});
    }

    void closingWithUnsavedEditsAsksFirst()
    {
        QFETCH(bool, afterAFailedSave);
        // The test goes on after the window has closed, so closing the last window must not end
        // the application.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        QQuickWindow* window = home->app->window();
        startEditing();
        typeInto(0, u"s"_qs);
        if (afterAFailedSave) {
            addCard(); // without texts: the save is refused with the error dialog
            // Clicked directly rather than through save(), because the awaited result is the error
            // dialog.
            QVERIFY(home->clickItem("editQuestionsButton"));
            QVERIFY(home->waitFor("acknowledgeButton"));
        }

        window->close();
        QVERIFY(home->waitFor("confirmButton"));
        QVERIFY(window->isVisible());
        QCOMPARE(dialogTitleOf(home->find("confirmButton")), u"未保存の編集があります"_qs);
        QVERIFY(home->clickItem("cancelButton"));
        QVERIFY(home->waitGone("cancelButton"));
        QVERIFY(window->isVisible());
        QVERIFY(model()->property("isEditing").toBool());

        // Cancelling settled only the first attempt, so closing a second time has to ask again.
        window->close();
        QVERIFY(home->clickItem("confirmButton"));
        QTRY_VERIFY(!window->isVisible());
        // The library still holds "apple" and not "apples": the typed "s" went with the dropped
        // edit.
        QCOMPARE(summaryOf(home->storedCards(u"英単語"_qs)), (QList<StoredCard>{{u"apple"_qs, u"りんご"_qs, 0, 0}}));
    }

    // Ctrl+S with the keys in a card saves without Qt complaining that the focused text left
    // the Tab loop under the keys.
    void savingByKeyWithTheKeysInACardWarnsOfNothing()
    {
        // Turns a matching Qt warning into a failure until the end of this test function, so it
        // has to be set before the window opens.
        QTest::failOnWarning(QRegularExpression("activeFocusOnTab"));
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        startEditing();
        typeInto(0, u"s"_qs);
        QSignalSpy finished(model(), SIGNAL(saveFinished(bool)));
        // save() would click the button. The shortcut leaves the focus in the text while editing
        // ends, which is the case under test.
        QTest::keyClick(home->app->window(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(cardText(0)->property("readOnly").toBool());
        QCOMPARE(summaryOf(home->storedCards(u"英単語"_qs)), (QList<StoredCard>{{u"apples"_qs, u"りんご"_qs, 0, 0}}));
    }

    // A save under way when the window is closed is stored before the window goes.
    void closingAfterASaveWaitsForIt()
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        QQuickWindow* window = home->app->window();
        startEditing();
        typeInto(0, u"s"_qs);
        // save() would wait until the cards are stored, but the window has to be closed while the
        // save is still under way.
        QVERIFY(home->clickItem("editQuestionsButton"));
        window->close();
        // The edit is already on its way to the library, so there is nothing to ask about.
        QVERIFY(!home->find("confirmButton"));
        QTRY_VERIFY(!window->isVisible());
        // The window is hidden only after the store, so the new text must be readable here without
        // another wait.
        QCOMPARE(summaryOf(home->storedCards(u"英単語"_qs)), (QList<StoredCard>{{u"apples"_qs, u"りんご"_qs, 0, 0}}));
    }

    // Without edits the window closes at once.
    void closingWithoutEditsClosesAtOnce()
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        home->app->window()->close();
        // With nothing to ask or to store, the window is hidden within close() itself, so no
        // waiting macro is needed.
        QVERIFY(!home->app->window()->isVisible());
    }

    void aCardWithoutAnswerIsNotSaved_data()
    {
        addColumns<QString, QString>("question", "answer");
        // The answer mixes ordinary spaces with U+3000, the ideographic space: both have to count
        // as no text. The second row is the reverse case, an answer without a question.
        QTest::newRow("blank answer") << u"cat"_qs << u"  \u3000 "_qs;
        QTest::newRow("no question") << QString() << u"猫"_qs;
    }

    void aCardWithoutAnswerIsNotSaved()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        startEditing();
        addCard();
        if (!question.isEmpty())
            typeInto(1, question);
        QVERIFY(home->clickIn(card(1), "sideSwitch"));
        typeInto(1, answer);

        QVERIFY(home->clickItem("editQuestionsButton"));
        QVERIFY(home->waitFor("dialogMessage"));
        QCOMPARE(textOf(home->find("dialogMessage")),
                 u"問題・解答のどちらかが欠けているカードがあるため、テストは保存できません。"_qs);
        QVERIFY(home->clickItem("acknowledgeButton"));
        // A refused save keeps the edit as it was: both rows are still in the list, while the
        // library has just the first card.
        QVERIFY(model()->property("isEditing").toBool());
        QCOMPARE(cards()->rowCount(), 2);
        QCOMPARE(home->storedCards(u"英単語"_qs).size(), 1);
    }

    void searchHidesRowsInPlaceAndIgnoresCase()
    {
        // The search looks at both sides of a card. "aPPle" finds the first card by its question
        // "Apple" and the third by "APPLE味" in its answer; the second has it on neither side.
        QVERIFY(openWith(
            {{u"英単語"_qs,
              {{u"Apple"_qs, u"りんご"_qs}, {u"banana"_qs, u"バナナ"_qs}, {u"grape"_qs, u"ぶどう APPLE味"_qs}}}}));
        QQuickItem* field = home->find("searchField");
        click(field);
        home->typeIntoFocus(u"aPPle"_qs);
        // Nothing changes before Enter.
        QCOMPARE(card(1)->height() > 0, true);
        home->pressKey(Qt::Key_Return);
        QTRY_COMPARE(card(1)->height(), 0.0);
        QVERIFY(card(0)->height() > 0 && card(2)->height() > 0);
        // A card that does not match is only flattened to height 0. The model keeps all three, so
        // row numbers stay valid during a search and row 2 is still "grape".
        QCOMPARE(cards()->rowCount(), 3);
        QCOMPARE(shownText(2), u"grape"_qs);

        // Editing shows every card again and empties the field.
        startEditing();
        QTRY_VERIFY(card(1)->height() > 0);
        QCOMPARE(textOf(field), QString());
    }

    void deletingACardAndSavingRemovesItAndItsImage()
    {
        const QString image = u"0e3c1c2a-5a0b-11ee-8c99-0242ac120002"_qs;
        // Built by hand instead of through openWith, because the image file has to lie in the
        // library before the window opens. It becomes `home` once the file is written, since the
        // helpers work on that member.
        auto seeded = std::make_unique<HomeWindow>(
            QList<SeedTest>{{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs, {image}}, {u"dog"_qs, u"犬"_qs}}}});
        QFile copy(seeded->library.filePath(image));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write("not a picture") > 0);
        copy.close();
        home = std::move(seeded);
        QVERIFY(home->open());
        QVERIFY(home->waitFor("testHomeSubpage"));
        // An unreadable image shows the loader box.
        QTRY_VERIFY(findItem(card(0), "imageLoader"));

        startEditing();
        QVERIFY(home->clickIn(card(0), "deleteButton"));
        QVERIFY(home->waitFor("confirmButton"));
        QCOMPARE(textOf(home->find("dialogTitle")), u"削除しますか？"_qs);
        QVERIFY(home->clickItem("confirmButton"));
        QTRY_COMPARE(cards()->rowCount(), 1);
        QCOMPARE(shownText(0), u"dog"_qs);
        // Deleting the card changes the edit alone; its image file goes with the save further
        // down.
        QVERIFY(QFile::exists(home->library.filePath(image)));

        save();
        // Orders are counted anew from 0 at the save: "dog", the second card before, now has order
        // 0.
        QCOMPARE(summaryOf(home->storedCards(u"英単語"_qs)), (QList<StoredCard>{{u"dog"_qs, u"犬"_qs, 0, 0}}));
        QVERIFY(!QFile::exists(home->library.filePath(image)));
        QVERIFY(model()->property("canStart").toBool());
    }

    void aDeletedImageLeavesItsFileOnlyWithTheSave_data()
    {
        addFlagRows("saved", {{"saved", true}, {"dropped", false}});
    }

    // Until the edit is saved the stored card still has its image: dropping the edit brings
    // the image back, so its file must still be there.
    void aDeletedImageLeavesItsFileOnlyWithTheSave()
    {
        QFETCH(bool, saved);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        startEditing();
        picker.path = writePicture("apple.jpg");
        QVERIFY(home->clickIn(card(0), "imageButton"));
        QTRY_COMPARE(documentsFiles().size(), 1);
        QTRY_VERIFY(findItem(card(0), "image"));
        save();
        // The name of the copy is generated, so it is read back from the folder to have something
        // to compare with.
        const QString name = documentsFiles().first();
        QCOMPARE(home->storedCards(u"英単語"_qs).at(0)->images(), QStringList{name});

        startEditing();
        QTRY_VERIFY(findItem(card(0), "deleteImageButton"));
        QVERIFY(home->clickIn(card(0), "deleteImageButton"));
        // An image is deleted without a question, unlike a whole card.
        QVERIFY(!home->find("confirmButton"));
        QTRY_VERIFY(!findItem(card(0), "imageCell0"));
        QVERIFY(cards()->index(0, 0).data(Qt::UserRole + 3).toStringList().isEmpty());
        // The row has lost the image while the file is still in the folder. Whether it stays there
        // depends on the way the edit ends below.
        QCOMPARE(documentsFiles(), QStringList{name});

        if (saved) {
            save();
            QTRY_COMPARE(documentsFiles(), QStringList{});
            QVERIFY(home->storedCards(u"英単語"_qs).at(0)->images().isEmpty());
        } else {
            // Going to the statistics page is a way out of the edit, so it brings up the question
            // first; confirming it drops the edit and then changes the page.
            QVERIFY(home->clickItem("statsButton"));
            QTRY_VERIFY(home->find("confirmButton"));
            QVERIFY(home->clickItem("confirmButton"));
            QTRY_COMPARE(home->detailRoutes(), (QStringList{"test_detail/home", "test_detail/stats"}));
            QCOMPARE(documentsFiles(), QStringList{name});
            QCOMPARE(home->storedCards(u"英単語"_qs).at(0)->images(), QStringList{name});
        }
    }

    void imagesThatCannotBeShownShowTheLoaderBox()
    {
        // The first name has no file, and the other two point outside the library's folder. Each
        // of the three must still get a cell with the loader box, so that no image is silently
        // left out.
        QVERIFY(openWith(
            {{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs, {u"missing"_qs, u"../escape"_qs, u"/etc/passwd"_qs}}}}}));
        QTRY_VERIFY(findItem(card(0), "imageCell2"));
        for (const char* cell : {"imageCell0", "imageCell1", "imageCell2"})
            QVERIFY2(findItem(findItem(card(0), cell), "imageLoader"), cell);
        // Not editing: no delete marks, yet the card still flips.
        QVERIFY(!findItem(card(0), "deleteImageButton"));
        QVERIFY(home->clickIn(card(0), "sideSwitch"));
        // Images belong to the question side, so the whole strip goes when the card is flipped.
        QTRY_VERIFY(!findItem(card(0), "imageStrip"));
        QCOMPARE(shownText(0), u"りんご"_qs);
    }

    void cancellingTheFileDialogChangesNothing()
    {
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        startEditing();
        // init left the picker's path empty, so the request is answered as if the user had
        // cancelled.
        QVERIFY(home->clickIn(card(0), "imageButton"));
        QCOMPARE(picker.requests, 1);
        // Nothing is supposed to happen, so there is no condition to wait for; the fixed pause
        // gives a late dialog or a late copy time to show up.
        QTest::qWait(100);
        QVERIFY(!home->find("dialogMessage"));
        QCOMPARE(documentsFiles(), QStringList{});
        QVERIFY(!findItem(card(0), "imageStrip"));
        // On the answer side the image button is faded and does nothing.
        QVERIFY(home->clickIn(card(0), "sideSwitch"));
        QVERIFY(home->clickIn(card(0), "imageButton"));
        QCOMPARE(picker.requests, 1);
    }

    void leavingThroughContinueDropsTheEdits()
    {
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}, {u"dog"_qs, u"犬"_qs}}}}));
        startEditing();
        QVERIFY(home->clickIn(card(0), "deleteButton"));
        QVERIFY(home->clickItem("confirmButton"));
        QTRY_COMPARE(cards()->rowCount(), 1);
        // One card deleted and one added make two rows again, as at the start. The count alone
        // could therefore not tell the restored list from the edited one, and the texts are
        // checked as well at the end.
        addCard();

        QVERIFY(home->clickItem("settingsButton"));
        QVERIFY(home->waitFor("confirmButton"));
        QCOMPARE(textOf(home->find("dialogTitle")), u"未保存の編集があります"_qs);
        QCOMPARE(home->find("confirmButton")->property("label").toString(), u"続く"_qs);
        QVERIFY(home->clickItem("confirmButton"));
        QTRY_COMPARE(home->detailRoutes(), (QStringList{"test_detail/home", "test_detail/settings"}));
        QVERIFY(home->library.state->isEditing(AppState::EditingType::none));
        // The back button is clicked only when the settings page has come to rest, as a click
        // during the transition could miss it.
        settlePages();

        QVERIFY(home->clickItem("backButton"));
        QTRY_COMPARE(home->detailRoutes(), QStringList{"test_detail/home"});
        QTRY_COMPARE(cards()->rowCount(), 2);
        QCOMPARE(shownText(0), u"apple"_qs);
        QCOMPARE(shownText(1), u"dog"_qs);
        QCOMPARE(home->storedCards(u"英単語"_qs).size(), 2);
    }

    void reorderedCardsAreSavedInTheirNewOrder()
    {
        QVERIFY(openWith({{u"英単語"_qs, {{u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}, {u"c"_qs, u"3"_qs}}}}));
        startEditing();
        QQuickItem* handle = findItem(card(2), "dragHandle");
        QWindow* window = home->app->window();
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        // The handle's row then lies mostly over the top half of the first row.
        const int endY = int(card(0)->mapToScene(QPointF(0, 0)).y());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // Goes in ten equal steps. From y 300 to y 100 the first step gives 300 + (-200) * 1 / 10
        // = 280 and the tenth lands on 100. The product has to come before the division, because
        // step / 10 in whole numbers is 0 for the first nine steps.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, QPoint(start.x(), start.y() + (endY - start.y()) * step / 10), 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), endY), 10);
        QTRY_COMPARE(shownText(0), u"c"_qs);
        QCOMPARE(shownText(1), u"a"_qs);

        save();
        // Moving one card renumbers all three: "c" goes from 2 to 0, and "a" and "b" each move
        // down by one.
        QCOMPARE(summaryOf(home->storedCards(u"英単語"_qs)),
                 (QList<StoredCard>{{u"c"_qs, u"3"_qs, 0, 0}, {u"a"_qs, u"1"_qs, 1, 0}, {u"b"_qs, u"2"_qs, 2, 0}}));
    }

    void longAndManyLinedTextsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        // Two kinds of long text: one line of 100,000 characters, and 2,000 short lines, each
        // ending in a break, so the last one is empty.
        QTest::newRow("100,000 characters") << QString(100000, QChar(u'あ'));
        QTest::newRow("line breaks") << QStringLiteral("行\n").repeated(2000);
    }

    void longAndManyLinedTextsAreStoredAsTyped()
    {
        QFETCH(QString, text);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        startEditing();
        QQuickItem* field = cardText(0);
        const qreal before = card(0)->height();
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        // As pasted: the whole text arrives at once.
        QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, text));
        // The card grows with its text, which shows that the insert has reached the layout before
        // the save starts.
        QTRY_VERIFY(card(0)->height() > before);
        save();
        const auto stored = home->storedCards(u"英単語"_qs);
        QCOMPARE(stored.size(), 1);
        // The text was inserted at position 0, so the old question stands behind it. The
        // comparison covers the full text, so a cut or altered line break would show.
        QCOMPARE(stored.first()->question(), text + u"apple"_qs);
    }

    void fiveThousandCardsBuildRowsOnlyAsTheyShow()
    {
        QList<SeedCard> many;
        for (int i = 0; i < 5000; ++i)
            many.append({QStringLiteral("問題 %1").arg(i), QStringLiteral("解答 %1").arg(i)});
        QVERIFY(openWith({{u"大量"_qs, many}}));
        QCOMPARE(cards()->rowCount(), 5000);
        QQuickItem* list = home->find("cardList");
        int made = 0;
        // The list's content item also holds children that are not cards, so the built rows are
        // told by their object name. The limit of 100 is loose; what matters is that it lies far
        // below 5,000.
        for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
            made += child->objectName().startsWith("cardRow") ? 1 : 0;
        QVERIFY2(made < 100, qPrintable(QString::number(made)));
        // Asked for after the count on purpose, since reaching the last card makes the list build
        // more rows.
        QCOMPARE(shownText(4999), u"問題 4999"_qs);
    }

    void theOptionsMenuStartsOnlySavedCards()
    {
        // The first test has no cards and is the one the window opens on.
        QVERIFY(openWith({{u"空"_qs}, {u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        QVERIFY(home->waitFor("emptyCardsPage"));
        QCOMPARE(textOf(findItem(home->find("emptyCardsPage"), "message")), u"問題集が空です"_qs);
        QVERIFY(!home->find("modeButton1")->property("isEnabled").toBool());
        startEditing();
        QVERIFY(!home->find("emptyCardsPage"));
        addCard();
        // The added card exists in the edit only, so there is still nothing stored to start with.
        // The button comes on after the save below.
        QVERIFY(!home->find("modeButton1")->property("isEnabled").toBool());
        typeInto(0, u"q"_qs);
        QVERIFY(home->clickIn(card(0), "sideSwitch"));
        typeInto(0, u"a"_qs);
        save();
        QTRY_VERIFY(home->find("modeButton1")->property("isEnabled").toBool());
    }

    void startingATestWhileEditingAsksFirst_data()
    {
        // `routes` is the whole page stack expected after the answer. A stack of more than one
        // page also tells the test below that the exam has started.
        addColumns<QString, int, QStringList>("button", "mode", "routes");
        QTest::newRow("キャンセル") << "cancelButton" << 0 << QStringList{"/"};
        QTest::newRow("続く ３アウト") << "confirmButton" << 0 << QStringList{"/", "/exams/lives"};
        QTest::newRow("続く 全問テスト") << "confirmButton" << 1 << QStringList{"/", "/exams/full"};
        QTest::newRow("続く 無限練習") << "confirmButton" << 2 << QStringList{"/", "/exams/practice"};
    }

    void startingATestWhileEditingAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(QStringList, routes);
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        startEditing();
        addCard();

        QVERIFY(home->clickItem(QStringLiteral("modeButton%1").arg(mode)));
        QVERIFY(home->waitFor("confirmButton"));
        QVERIFY(home->clickItem(button));
        QTRY_COMPARE(home->rootRoutes(), routes);
        const bool started = routes.size() > 1;
        QCOMPARE(home->library.state->isEditing(AppState::EditingType::none), started);
        // Starting drops the edit, so the added card is gone and one row is left; after
        // cancelling, the edit goes on with both rows.
        QCOMPARE(cards()->rowCount(), started ? 1 : 2);
    }

    void startingWithoutEditingOpensTheModeAtOnce()
    {
        QVERIFY(openWith({{u"英単語"_qs, {{u"apple"_qs, u"りんご"_qs}}}}));
        const QStringList labels{u"３アウト"_qs, u"全問テスト"_qs, u"無限練習"_qs};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(home->find(QStringLiteral("modeButton%1").arg(i))->property("label").toString(), labels.at(i));
        QVERIFY(home->clickItem("modeButton2"));
        QVERIFY(!home->find("confirmButton"));
        QTRY_COMPARE(home->rootRoutes(), (QStringList{"/", "/exams/practice"}));
    }
};

// The class with Q_OBJECT is defined in this source and not in a header, so the moc output has to
// be included below, after the class.
QTEST_MAIN(TestCardList)
#include "tst_card_list.moc"
