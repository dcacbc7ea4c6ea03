// A new user's first session through the real window and the real store, then a second
// start of the program over the same documents folder.
#include "first_start.h"

#include "app_setup.h"
#include "app_state_access.h"
#include "data/data_manager.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

struct Card {
    QString question;
    QString answer; // as typed into the editor
    QString typedRight; // one accepted answer, as typed in the run
};

const QList<Card> kCards = {
    {u"りんご"_qs, u"apple・[an ]apple"_qs, u"an apple"_qs},
    {u"犬"_qs, u"dog・いぬ"_qs, u"いぬ"_qs},
    {u"猫"_qs, u"[the ]cat"_qs, u"cat"_qs},
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    // The program's own library, in the documents folder of a home of this test's own.
    QTemporaryDir home_;
    std::unique_ptr<MainWindowHarness> app_;

    // Pages stay on the root stack below the one on top, so look on the top page first;
    // dialogs open over the whole window.
    QQuickItem* waitFor(const QString& objectName)
    {
        QQuickItem* item = nullptr;
        const bool found = QTest::qWaitFor(
            [&] {
                QQuickItem* top = app_->currentPage();
                item = top ? findItem(top, objectName) : nullptr;
                if (!item)
                    item = app_->find(objectName);
                return item != nullptr;
            },
            10000);
        return found ? item : nullptr;
    }

    void clickOn(const QString& objectName)
    {
        QQuickItem* item = waitFor(objectName);
        QVERIFY2(item, qPrintable(objectName));
        QTRY_VERIFY(item->isEnabled());
        click(item);
    }

    void typeAndEnter(const QString& text)
    {
        typeText(app_->window(), text);
        QTest::keyClick(app_->window(), Qt::Key_Return);
    }

    QQuickItem* cardRow(int row) { return findItem(waitFor(u"cardList"_qs), u"cardRow%1"_qs.arg(row)); }

    // Types into one side of a card in the editor.
    void typeIntoCard(int row, const QString& text)
    {
        QQuickItem* field = findItem(cardRow(row), u"cardText"_qs);
        QVERIFY(field);
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(app_->window(), text);
    }

    void addCard(int row, const Card& card)
    {
        clickOn(u"addQuestionButton"_qs);
        QTRY_VERIFY(cardRow(row));
        QTRY_COMPARE(findItem(cardRow(row), u"questionEditView"_qs)->x(), 0.0); // slid in
        typeIntoCard(row, card.question);
        click(findItem(cardRow(row), u"sideSwitch"_qs));
        QTRY_COMPARE(textOf(findItem(cardRow(row), u"sideLabel"_qs)), u"答"_qs);
        typeIntoCard(row, card.answer);
    }

    // A home page lists the tests first, then the selected test's page slides into the
    // detail pane; only then does it take clicks.
    void settleDetailPane()
    {
        QQuickItem* top = app_->currentPage();
        QObject* home = top ? top->findChild<QObject*>(u"homePageModel"_qs) : nullptr;
        QVERIFY(home);
        QTRY_COMPARE(home->property("status").toString(), u"Loaded"_qs);
        QTest::qWait(1500);
        QQuickItem* detail = waitFor(u"testDetailNavigator"_qs);
        QVERIFY(detail);
        QTRY_VERIFY_WITH_TIMEOUT(!detail->property("busy").toBool(), 5000);
        QVERIFY(waitFor(u"testHomeSubpage"_qs));
    }

    const Card& cardShown()
    {
        static const Card none;
        const QString question = textOf(waitFor(u"questionText"_qs));
        for (const Card& card : kCards) {
            if (card.question == question)
                return card;
        }
        return none;
    }

private slots:
    void initTestCase()
    {
        prepareApplicationIn(home_);
        QCOMPARE(DataManager::_localPath(), QDir(home_.path()).filePath(u"Documents"_qs));
    }

    void aNewUsersFirstTestIsKeptAcrossARestart()
    {
        app_ = std::make_unique<MainWindowHarness>(&processAppState());
        QVERIFY(app_->loaded());

        // A new test, chosen in the listing.
        clickOn(u"addTestButton"_qs);
        QVERIFY(waitFor(u"titleField"_qs));
        QTRY_VERIFY(app_->find(u"titleField"_qs)->hasActiveFocus());
        typeAndEnter(u"英単語"_qs);
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = findItem(waitFor(u"testList"_qs), u"testRow0"_qs)) != nullptr);
        click(row);
        QTRY_VERIFY(processAppState().selectedTest());
        settleDetailPane();

        // Three cards with alternatives and optional parts, saved.
        clickOn(u"editQuestionsButton"_qs);
        for (int i = 0; i < kCards.size(); ++i)
            addCard(i, kCards[i]);
        clickOn(u"editQuestionsButton"_qs);
        const TestPtr test = processAppState().selectedTest();
        QTRY_COMPARE(test->questions().size(), 3);

        // A full run: the first card missed and corrected, the others right at once.
        QTest::qWait(300);
        QQuickItem* full = waitFor(u"modeButton1"_qs);
        QCOMPARE(full->property("label").toString(), u"全問テスト"_qs);
        clickOn(u"modeButton1"_qs);
        QQuickItem* field = waitFor(u"answerField"_qs);
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        const Card& first = cardShown();
        QVERIFY(!first.question.isEmpty());
        typeAndEnter(u"わからない"_qs);
        QTRY_COMPARE(textOf(waitFor(u"answerViewText"_qs)), first.answer); // as stored
        typeAndEnter(first.typedRight);
        for (int i = 1; i < kCards.size(); ++i) {
            QTRY_COMPARE(textOf(waitFor(u"questionCounter"_qs)), QString::number(i + 1));
            typeAndEnter(cardShown().typedRight);
        }

        QCOMPARE(textOf(waitFor(u"scoreCorrect"_qs)), u"2"_qs);
        QCOMPARE(textOf(waitFor(u"scoreTotal"_qs)), u"3"_qs);
        QCOMPARE(textOf(waitFor(u"scoreRate"_qs)), u"正解率 66%"_qs);

        // Back home (once the result page has slid in), and the run in the statistics.
        QTest::qWait(800);
        clickOn(u"closeButton"_qs);
        QTRY_COMPARE(app_->find(u"rootNavigator"_qs)
                         ->property("navigator")
                         .value<QObject*>()
                         ->property("routeStack")
                         .toStringList(),
                     (QStringList{u"/"_qs}));
        settleDetailPane();
        clickOn(u"statsButton"_qs);
        QTRY_COMPARE(waitFor(u"testDetailNavigator"_qs)
                         ->property("navigator")
                         .value<QObject*>()
                         ->property("currentRoute")
                         .toString(),
                     u"test_detail/stats"_qs);
        QQuickItem* column = waitFor(u"statsColumnFull"_qs);
        QVERIFY(column);
        QTRY_COMPARE(textOf(findItem(column, u"recordCount"_qs)), u"2/3問"_qs);
        app_.reset();

        // Quit and start again: a new process over the same documents folder.
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_qs, qEnvironmentVariable("HOME"));
        second.setProcessEnvironment(environment);
        second.start(QCoreApplication::applicationDirPath() + u"/e2e_second_start"_qs, {});
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(second.exitCode(), 0);
        const QStringList seen = QString::fromUtf8(second.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(seen.filter(QRegularExpression(u"^title:"_qs)), QStringList{u"title:英単語"_qs});
        QCOMPARE(seen.filter(QRegularExpression(u"^card:"_qs)),
                 (QStringList{u"card:りんご"_qs, u"card:犬"_qs, u"card:猫"_qs}));
        const QStringList runs = seen.filter(QRegularExpression(u"^(full|lives):"_qs));
        QVERIFY2(runs.size() == 1,
                 qPrintable(seen.join(" | ") + " / " + QString::fromUtf8(second.readAllStandardError()).right(600)));
        QVERIFY2(QRegularExpression(u"^full:\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d 2/3問$"_qs)
                     .match(runs.first())
                     .hasMatch(),
                 qPrintable(runs.first()));
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
