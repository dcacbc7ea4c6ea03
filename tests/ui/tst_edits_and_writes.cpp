// What the user does is neither undone, brought back nor silently lost: working copies that
// a discard drops, writes whose failure is told after their page has gone, saves that keep
// what they started with, and pages that follow the fresh objects of a reload.
#include "fake_alert_presenter.h"
#include "fake_image_picker.h"
#include "fake_navigator.h"
#include "fake_page.h"
#include "support/page_model_test.h"
#include "test_home_subpage_model.h"
#include "test_listing_model.h"
#include "test_settings_subpage_model.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Larger than one stored record may be: every write of it fails.
QString unstorableTitle()
{
    return QString(17 * 1024 * 1024, QLatin1Char('x'));
}

QStringList storedQuestions(Library& library, const QString& title)
{
    const auto tests = awaitResult(library.getAllTests());
    QStringList texts;
    if (!tests)
        return {QStringLiteral("<no list>")};
    for (const TestPtr& test : *tests) {
        if (test->title() != title)
            continue;
        for (const QuestionPtr& card : test->getOrderedQuestions())
            texts << card->question() + QLatin1Char('=') + card->answer() + QLatin1Char('[')
                    + card->images().join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return texts;
}

// Keeps the worker threads that copy and delete files busy while it lives: work started
// meanwhile waits until it goes.
class HeldWorkers {
public:
    HeldWorkers() : maxThreads_(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] { release_.acquire(); });
    }
    ~HeldWorkers()
    {
        release_.release();
        QThreadPool::globalInstance()->setMaxThreadCount(maxThreads_);
    }

private:
    int maxThreads_;
    QSemaphore release_;
};

} // namespace

class TestEditsAndWrites : public PageModelTest {
    Q_OBJECT

    FakeImagePicker picker;
    FakeNavigator pages{{"test_detail/home"}, {"test_detail/home", "test_detail/stats", "test_detail/settings"}};

    // A stored, selected test "t" with one card per pair and, for the first, an image file.
    TestPtr addSelectedTest(const QList<std::pair<QString, QString>>& cards, const QString& imageName = {})
    {
        auto test = std::make_shared<Test>(0, QStringLiteral("t"));
        if (!awaitResult(state().addTest(test)))
            return nullptr;
        QList<QuestionPtr> questions;
        for (const auto& [question, answer] : cards)
            questions << std::make_shared<Question>(answer, QStringList(), questions.size(), question);
        if (!imageName.isEmpty()) {
            QFile file(library->filePath(imageName));
            if (!file.open(QIODevice::WriteOnly) || file.write("picture") != 7)
                return nullptr;
            questions.first()->images() << imageName;
        }
        if (!awaitResult(state().library().upsertQuestions(questions, test)))
            return nullptr;
        state().setSelectedTest(test);
        return test;
    }

    template <typename Model>
    std::unique_ptr<Model> startPage()
    {
        auto model = std::make_unique<Model>();
        if constexpr (std::is_same_v<Model, TestHomeSubpageModel>)
            model->setImagePicker(&picker);
        library->start(*model, &alerts, &pages);
        return model;
    }

    bool saveErrorShown() const { return !alerts.calls.empty() && alerts.calls.back().errorType == ErrorType::save; }

private slots:
    void init()
    {
        startAfresh();
        picker.path.clear();
        pages.calls.clear();
        pages.stack = {"test_detail/home"};
    }

    void discardingAnEditBringsBackWhatIsStored()
    {
        const TestPtr test = addSelectedTest({{"apple", "りんご"}, {"dog", "犬"}}, QStringLiteral("picture"));
        QVERIFY(test);
        auto page = startPage<TestHomeSubpageModel>();
        page->toggleEditing();
        page->setQuestionText(0, QStringLiteral("typed, never saved"));
        page->setAnswerText(1, QStringLiteral("also typed"));
        page->deleteImage(0, 0);
        page->moveQuestion(1, 0);
        page->addQuestion();
        page->deleteQuestion(1);

        // "続く" in the unsaved-edits dialog on the way to the statistics.
        page->navigateWithEditConfirmation(QStringLiteral("test_detail/stats"));
        QVERIFY(!page->isEditing());
        const QStringList stored{"apple=りんご[picture]", "dog=犬[]"};
        QCOMPARE(storedQuestions(*library->library, "t"), stored);
        QStringList shown;
        for (const QuestionEntry& entry : page->questions()->entries())
            shown << entry.question->question() + "=" + entry.question->answer() + "["
                    + entry.question->images().join(",") + "]";
        QCOMPARE(shown, stored);
        // A run takes the test's own cards: nothing typed reached them.
        QCOMPARE(test->getOrderedQuestions().front()->question(), QStringLiteral("apple"));
        QVERIFY(QFile::exists(library->filePath("picture")));

        // Saving again without a change writes what is stored, not the dropped text.
        QSignalSpy saved(page.get(), &TestHomeSubpageModel::saveFinished);
        page->toggleEditing();
        page->toggleEditing();
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(saved.first().first().toBool());
        QCOMPARE(storedQuestions(*library->library, "t"), stored);
    }

    void imagesCopiedForADroppedEditGoWithIt()
    {
        QVERIFY(addSelectedTest({{"apple", "りんご"}}));
        QTemporaryDir pictures;
        picker.path = pictures.filePath("p.png");
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(picker.path));
        auto page = startPage<TestHomeSubpageModel>();
        page->toggleEditing();
        QSignalSpy busy(page.get(), &TestHomeSubpageModel::busyChanged);
        page->selectNewImage(0);
        // Copied off the UI thread, the page busy meanwhile.
        QTRY_COMPARE(busy.size(), 2);
        QVERIFY(!page->busy());
        const QStringList images = page->questions()->entries().at(0).question->images();
        QCOMPARE(images.size(), 1);
        QVERIFY(QFile::exists(library->filePath(images.first())));

        page->resetState();
        QTRY_VERIFY(!QFile::exists(library->filePath(images.first())));
        QCOMPARE(storedQuestions(*library->library, "t"), QStringList{"apple=りんご[]"});
    }

    // The picture is still being copied when its card, its edit or the page goes: the copy
    // belongs to no card and is deleted once it is done; no stored card gains it.
    void aCopyFinishedAfterItsCardWentIsDeleted_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("card deleted") << "delete card";
        QTest::newRow("edit dropped") << "drop edit";
        QTest::newRow("edit dropped and begun again") << "drop and edit again";
        QTest::newRow("page gone") << "leave page";
    }

    void aCopyFinishedAfterItsCardWentIsDeleted()
    {
        QFETCH(QString, meanwhile);
        QVERIFY(addSelectedTest({{"apple", "りんご"}}));
        QTemporaryDir pictures;
        picker.path = pictures.filePath("p.png");
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(picker.path));
        auto page = startPage<TestHomeSubpageModel>();
        page->toggleEditing();
        QFuture<bool> added = page->_selectNewImage(0);
        if (meanwhile == "delete card") {
            page->deleteQuestion(0);
        } else if (meanwhile == "leave page") {
            const HeldWorkers held; // the copy cannot finish before the page has gone
            QTRY_VERIFY(page->busy());
            page.reset();
        } else {
            page->resetState();
            if (meanwhile == "drop and edit again")
                page->toggleEditing();
        }
        QVERIFY(awaitResult(added));
        // Copies are named by UUIDs, the store's files are not.
        const auto copies = [this] { return QDir(library->documents.path()).entryList({"*-*-*-*-*"}, QDir::Files); };
        QTRY_COMPARE(copies(), QStringList());
        QCOMPARE(storedQuestions(*library->library, "t"), QStringList{"apple=りんご[]"});
        if (page) {
            QVERIFY(!page->busy());
            for (const QuestionEntry& entry : page->questions()->entries())
                QVERIFY(entry.question->images().isEmpty());
        }
    }

    void aSaveKeepsItsDeletionsWhenThePageGoes()
    {
        QVERIFY(addSelectedTest({{"apple", "りんご"}, {"dog", "犬"}}, QStringLiteral("picture")));
        auto page = startPage<TestHomeSubpageModel>();
        page->toggleEditing();
        page->deleteQuestion(0);
        page->toggleEditing();
        // Leaving while the save runs, the page goes with its queue.
        page->resetState();
        page.reset();
        QTRY_VERIFY(!QFile::exists(library->filePath("picture")));
        QTRY_COMPARE(storedQuestions(*library->library, "t"), QStringList{"dog=犬[]"});
        QVERIFY(alerts.calls.empty());
    }

    void aFailedCardSaveIsToldAfterThePageHasGone()
    {
        const TestPtr test = addSelectedTest({{"apple", "りんご"}});
        QVERIFY(test);
        auto page = startPage<TestHomeSubpageModel>();
        page->toggleEditing();
        page->addQuestion();
        page->setQuestionText(1, unstorableTitle());
        page->setAnswerText(1, QStringLiteral("x"));
        page->toggleEditing();
        page.reset();
        QTRY_VERIFY(saveErrorShown());
        // The card that was not stored does not show in the test either.
        QCOMPARE(test->questions().size(), 1);
        QCOMPARE(storedQuestions(*library->library, "t"), QStringList{"apple=りんご[]"});
    }

    void aFailedSettingIsUndoneAndToldAfterThePageHasGone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("allowError") << "allowError";
        QTest::newRow("flipTerms") << "flipTerms";
        QTest::newRow("ignoreWidth") << "ignoreWidth";
        QTest::newRow("ignoreKana") << "ignoreKana";
        QTest::newRow("title") << "title";
    }

    void aFailedSettingIsUndoneAndToldAfterThePageHasGone()
    {
        QFETCH(QString, change);
        const TestPtr test = addSelectedTest({});
        QVERIFY(test);
        auto page = startPage<TestSettingsSubpageModel>();
        int titlesShown = 0;
        test->addListener([&] { ++titlesShown; });
        if (change == "title") {
            page->_editTestTitle(unstorableTitle());
        } else {
            test->setTitle(unstorableTitle()); // every write of the test now fails
            titlesShown = 0;
            page->setProperty(change.toLatin1(), true);
        }
        page.reset();
        QTRY_VERIFY(saveErrorShown());
        if (change == "title") {
            QCOMPARE(test->title(), QStringLiteral("t"));
            QCOMPARE(titlesShown, 2); // the new title, then the stored one again
        } else {
            const QList<bool> flags{test->allowError(), test->flipTerms(), test->ignoreWidth(), test->ignoreKana()};
            QCOMPARE(flags, (QList<bool>{false, false, false, false}));
        }
    }

    void pagesFollowTheFreshObjectsOfAReload()
    {
        auto other = std::make_shared<Test>(0, QStringLiteral("other"));
        QVERIFY(awaitResult(state().addTest(other)));
        const TestPtr old = addSelectedTest({{"apple", "りんご"}});
        QVERIFY(old);
        FakePage home(state(), &alerts);
        TestListingModel listing;
        listing.setPage(&home);
        listing.start();
        auto settings = startPage<TestSettingsSubpageModel>();
        auto cards = startPage<TestHomeSubpageModel>();

        // A new home page reloads the tests, as after closing a result page.
        QVERIFY(awaitResult(state().fetchTests()));
        const TestPtr fresh = state().selectedTest();
        QVERIFY(fresh && fresh != old && fresh == state().allTests().at(1));
        QVERIFY(pages.calls.empty()); // the same test: the pane stays

        settings->_editTestTitle(QStringLiteral("renamed"));
        settings->setFlipTerms(true);
        QCOMPARE(listing.index(1).data(TestListingModel::TitleRole).toString(), QStringLiteral("renamed"));
        QCOMPARE(cards->title(), QStringLiteral("renamed"));
        QTRY_VERIFY(awaitResult(library->library->getAllTests())->at(1)->flipTerms());

        // Deleting another test renumbers and writes every listed test: the rename stays.
        QVERIFY(awaitResult(state().deleteTest(state().allTests().at(0))));
        const auto stored = awaitResult(library->library->getAllTests());
        QVERIFY(stored && stored->size() == 1);
        QCOMPARE(stored->at(0)->title(), QStringLiteral("renamed"));
        QVERIFY(stored->at(0)->flipTerms());
    }

    void aRenameDuringListEditingIsShownAndKept()
    {
        QVERIFY(addSelectedTest({}));
        FakePage home(state(), &alerts);
        TestListingModel listing;
        listing.setPage(&home);
        listing.start();
        listing.toggleEditing();
        QVERIFY(listing.inEditMode());
        auto settings = startPage<TestSettingsSubpageModel>();
        settings->_editTestTitle(QStringLiteral("renamed"));
        QCOMPARE(listing.index(0).data(TestListingModel::TitleRole).toString(), QStringLiteral("renamed"));
        listing.toggleEditing();
        QTRY_VERIFY(!listing.inEditMode());
        QCOMPARE(awaitResult(library->library->getAllTests())->at(0)->title(), QStringLiteral("renamed"));
    }
};

QTEST_GUILESS_MAIN(TestEditsAndWrites)
#include "tst_edits_and_writes.moc"
