// Cards in from a file and out to one: the import's choices and its all-or-nothing write over a
// real store, and the import as a user goes through it in the window.
#include "card_export_model.h"
#include "card_import_model.h"
#include "fake_alert_presenter.h"
#include "../core/support/anki_package_fixture.h"
#include "support/home_fixture.h"
#include "support/scratch_library.h"

#include "app_setup.h"
#include "data/backups.h"
#include "transfer/card_file_importer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The first row is a header, but nothing in the bytes says so, so it previews as the card 単語=読み
// until a test turns the header switch on. The third column lets a test choose a pair other than
// the first two.
const QByteArray kWords = "単語,読み,意味\n犬,いぬ,dog\n猫,ねこ,cat\n";
const QByteArray kBroken = "q,a\nq2,a2\n\"q3,a3\n";

// Returns an empty path when the file can't be opened or written in full; it asserts nothing
// itself. Opening with WriteOnly truncates, so a name used by several tests, such as bad.csv,
// holds just the latest bytes. The QFile is closed on return, before the caller uses the path.
QString writeFixture(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Gives the cards as "question=answer" in test order, so one comparison checks both the texts and
// their sequence.
QStringList cardTexts(const TestPtr& test)
{
    QStringList texts;
    for (const QuestionPtr& card : test->getOrderedQuestions())
        texts << card->question() + "=" + card->answer();
    return texts;
}

// Joins whatever cells a preview row has, so a stray third cell would show up as a second "=". For
// two cells the form matches cardTexts(), and a preview and the imported test can be held against
// the same expected list.
QStringList previewOf(const CardImportModel& model)
{
    QStringList rows;
    for (const QVariant& row : model.previewRows())
        rows << row.toStringList().join("=");
    return rows;
}

} // namespace

// The model tests drive a page model directly against the fresh library that init() makes, and
// wait with QTRY macros because reading and writing finish through the event loop. The window
// tests drop that library and work through a HomeWindow, which has its own.
class TestCardTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchLibrary> library;
    // Shared by the tests and emptied in init(), so an empty calls list at the end of a test means
    // that this test raised no alert.
    FakeAlertPresenter alerts;
    // Lives as long as the test object, so files from earlier tests are still there; tests that
    // reuse a name overwrite it.
    QTemporaryDir files;
    QTemporaryDir processHome;

    // Dereferences library, so it is valid only between init() and the reset in cleanup() or at
    // the top of a window test.
    AppState& state() { return *library->state; }

    // start() comes last, so the model already has its state and alerts when it begins. The model
    // gets plain pointers to both; the tests keep their models as locals, which are gone before
    // cleanup() destroys the library.
    void startModel(PageModel& model)
    {
        model.setAppState(&state());
        model.setAlerts(&alerts);
        model.start();
    }

    // Importing a new test also selects it, which is how the created test is found here. If the
    // import fails, the test is marked as failed and null is returned, but the caller keeps
    // running.
    TestPtr addSelectedTest(const QString& title, const QList<TransferCard>& cards)
    {
        TestPtr test;
        // On failure QVERIFY executes a bare return, which would not compile in a function that
        // returns a TestPtr; the void lambda gives it something to return from.
        [&] {
            QVERIFY(awaitResult(state().importAsNewTest(title, cards)));
            test = state().selectedTest();
        }();
        return test;
    }

private slots:
    void initTestCase()
    {
        // Set before prepareApplication() so that configuration looked up during startup resolves
        // into the temporary folder. XDG_CONFIG_HOME would take precedence over HOME, so it has to
        // be unset as well.
        qputenv("HOME", processHome.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        prepareApplication();
    }

    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // rows don't see each other's tests. The fetch is awaited so that the state has finished
    // loading before a model starts on it.
    void init()
    {
        library = std::make_unique<ScratchLibrary>();
        alerts.calls.clear();
        QVERIFY(awaitResult(state().fetchTests()));
    }

    // The window tests have already reset the library; resetting an empty unique_ptr again does
    // nothing.
    void cleanup() { library.reset(); }

    // The columns and the header are chosen on the first rows, and the import follows them.
    void importsTheChosenColumnsAsANewSelectedTest()
    {
        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));
        // Checked without waiting: openFile() returns while the read is still under way, and
        // Choosing is reached only once the event loop runs.
        QCOMPARE(model.status(), CardImportModel::Status::Reading);
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        QCOMPARE(model.title(), "動物");
        QVERIFY(model.isDelimited());
        QCOMPARE(model.columnNames(), (QStringList{"1 列目", "2 列目", "3 列目"}));
        // The first two columns are the default pair and no header is assumed, so the heading row
        // counts as a card and the dog/cat column is left out.
        QCOMPARE(previewOf(model), (QStringList{"単語=読み", "犬=いぬ", "猫=ねこ"}));

        // The header switch removes the heading row, and columns 2 and 0 turn 犬,いぬ,dog into dog=犬.
        model.setFirstRowIsHeader(true);
        model.setQuestionColumn(2);
        model.setAnswerColumn(0);
        QCOMPARE(previewOf(model), (QStringList{"dog=犬", "cat=猫"}));
        // Question and answer now both point at column 0. The model accepts the choice but refuses
        // to import until the two differ again.
        model.setQuestionColumn(0);
        QVERIFY(!model.canImport());
        model.setQuestionColumn(2);

        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(model.status(), CardImportModel::Status::Idle);
        QCOMPARE(state().selectedTest()->title(), "動物");
        QCOMPARE(cardTexts(state().selectedTest()), (QStringList{"dog=犬", "cat=猫"}));
        QVERIFY(alerts.calls.empty());
    }

    // The pictures of a package are extracted to a temporary folder; they are still there when
    // the import copies them in, even when the page that started it has gone.
    void importsAnAnkiPackageWithItsPictures()
    {
        // In an Anki package the media entry is a JSON map from archive entry to file name: the
        // card's dog.png is found under "0", whose bytes are the picture.
        const QString package = files.filePath("動物.apkg");
        writeZip(package, {{"collection.anki21", ankiCollection({{"<b>dog</b><img src=\"dog.png\">", "犬"}, {"cat", "猫"}})},
                           {"media", R"({"0": "dog.png"})"},
                           {"0", "dog picture"}});
        {
            CardImportModel model;
            startModel(model);
            model.openFile(QUrl::fromLocalFile(package));
            QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
            QVERIFY(!model.isDelimited());
            QCOMPARE(model.title(), "動物");
            QCOMPARE(previewOf(model), (QStringList{"dog=犬", "cat=猫"}));
            model.accept();
        }
        // The model was destroyed right after accept(), so there is no finished signal to wait
        // for; the state's list of tests shows when the import is done.
        QTRY_COMPARE(state().allTests().size(), 1);
        const TestPtr imported = state().allTests().first();
        QCOMPARE(cardTexts(imported), (QStringList{"dog=犬", "cat=猫"}));
        const QStringList images = imported->getOrderedQuestions().front()->images();
        QCOMPARE(images.size(), 1);
        // Reading the bytes back through the library's own path shows that the picture itself was
        // copied in, not just its name.
        QFile picture(library->filePath(images.first()));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QCOMPARE(picture.readAll(), QByteArray("dog picture"));
        QVERIFY(alerts.calls.empty());
    }

    void addsToTheSelectedTestWhenAsked()
    {
        const TestPtr selected = addSelectedTest("既存", {{"q0", "a0", {}}});
        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(files, "more.tsv", "q1\ta1\nq2\ta2\n")));
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        QCOMPARE(model.selectedTitle(), "既存");
        model.setIntoSelected(true);
        // An empty title doesn't block the import here, because cards added to the selected test
        // need no title of their own.
        model.setTitle("");
        QVERIFY(model.canImport());
        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(state().allTests().size(), 1);
        // selected was taken before the import, so this also shows that the cards were appended to
        // that same object, after q0.
        QCOMPARE(cardTexts(selected), (QStringList{"q0=a0", "q1=a1", "q2=a2"}));
    }

    // Rows copied from a spreadsheet arrive tab-separated; they are read as a file's would be.
    void pastedRowsBecomeANewTest()
    {
        // The last cell is quoted and contains a line break, as a multi-line spreadsheet cell does
        // when copied. It must stay inside one card, giving two rows and not three.
        QGuiApplication::clipboard()->setText(QStringLiteral(u"犬\tいぬ\r\n猫\t\"ね\nこ\"\r\n"));
        CardImportModel model;
        startModel(model);
        model.pasteFromClipboard();
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        QCOMPARE(model.title(), CardImportModel::kPastedTitle);
        QCOMPARE(previewOf(model), (QStringList{"犬=いぬ", "猫=ね\nこ"}));
        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(state().selectedTest()->title(), CardImportModel::kPastedTitle);
        QCOMPARE(cardTexts(state().selectedTest()), (QStringList{"犬=いぬ", "猫=ね\nこ"}));
    }

    void anEmptyClipboardIsToldAndReadsNothing()
    {
        // The clipboard holds a space and a line break, so blank text has to count as empty too.
        // The alert is expected as soon as pasteFromClipboard() returns, without any waiting.
        QGuiApplication::clipboard()->setText(QStringLiteral(" \n"));
        CardImportModel model;
        startModel(model);
        model.pasteFromClipboard();
        QCOMPARE(model.status(), CardImportModel::Status::Idle);
        QCOMPARE(alerts.calls.size(), size_t(1));
        QCOMPARE(alerts.calls.front().text, QStringLiteral(u"クリップボードに文字がありません"));
        QVERIFY(state().allTests().isEmpty());
    }

    // The reader's message names the line; nothing is written, not even a backup.
    void aMalformedFileShowsWhereAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("message");

        // This row fails while the file is being read, so the column choices are not reached and
        // its header value goes unused.
        QTest::newRow("quote left open") << kBroken << false << "3 行目: 引用符が閉じていません";
        QTest::newRow("empty answer once the columns are chosen") << QByteArray("q,a\nq2,\n") << true
                                                                  << "2 行目: 答えが空です";
    }

    void aMalformedFileShowsWhereAndWritesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, header);
        QFETCH(QString, message);

        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(files, "bad.csv", bytes)));
        // Waits for either outcome: an unreadable file raises its alert at once, while a readable
        // one stops at Choosing and has to be accepted before it can fail.
        QTRY_VERIFY(model.status() == CardImportModel::Status::Choosing || !alerts.calls.empty());
        if (model.status() == CardImportModel::Status::Choosing) {
            model.setFirstRowIsHeader(header);
            model.accept();
            QTRY_VERIFY(!alerts.calls.empty());
        }
        QCOMPARE(alerts.calls.size(), size_t(1));
        QCOMPARE(alerts.calls.front().text, message);
        QVERIFY(state().allTests().isEmpty());
        QVERIFY(Backups(library->documents.path(), "default").list().isEmpty());
    }

    // What is written reads back as the same cards, pictures included for kvtml.
    void exportsTheSelectedTestInEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<QString>("writtenName");

        // The name "out" gains the extension of the format, while "out.tsv" in the next row
        // already has it and must not become out.tsv.tsv.
        QTest::newRow("csv, extension added") << int(CardExportModel::Format::csv) << "out" << "out.csv";
        QTest::newRow("tsv") << int(CardExportModel::Format::tsv) << "out.tsv" << "out.tsv";
        QTest::newRow("kvtml") << int(CardExportModel::Format::kvtml) << "out" << "out.kvtml";
    }

    void exportsTheSelectedTestInEachFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, chosenName);
        QFETCH(QString, writtenName);

        const QString picture = writeFixture(files, "p.png", "picture bytes");
        // The comma and the quotes in the first question force the CSV writer to escape: the field
        // has to be written as "犬, ""いぬ""" to read back unchanged.
        addSelectedTest("出力", {{"犬, \"いぬ\"", "dog", picture}, {"猫", "cat", {}}});
        CardExportModel model;
        startModel(model);
        QSignalSpy finished(&model, &CardExportModel::finished);
        QTemporaryDir target;
        model.exportTo(QUrl::fromLocalFile(target.filePath(chosenName)), format);
        QVERIFY(model.busy());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(finished.first().first().toBool());
        QVERIFY(alerts.calls.empty());

        const auto read = CardFileImporter::importFile(target.filePath(writtenName));
        QVERIFY(read.ok());
        QCOMPARE(read.value().size(), 2);
        QCOMPARE(read.value()[0].question, "犬, \"いぬ\"");
        QCOMPARE(read.value()[1].answer, "cat");
        if (format == int(CardExportModel::Format::kvtml)) {
            QFile copied(read.value()[0].imagePath);
            QVERIFY(copied.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), QByteArray("picture bytes"));
        }
    }

    // In the window: the picker is built only when asked for; the choices dialog shows the first
    // rows, takes a new title and the header switch, and the new test appears selected.
    void theImportInTheWindow()
    {
        // HomeWindow brings a library of its own, so the one from init() is dropped first and
        // state() must not be called in this test.
        library.reset();
        HomeWindow home({{"既存", {{"q", "a"}}}});
        QVERIFY(home.open());
        QObject* loader = home.app->object<QObject>("cardOpenDialogLoader");
        QVERIFY(loader);
        QVERIFY(!loader->property("item").value<QObject*>());
        QVERIFY(home.clickItem("importButton"));
        QTRY_VERIFY(loader->property("item").value<QObject*>());

        // The platform's picker answers with a file.
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        QVERIFY(model);
        // Dismissing the picker makes the loader unload it; the file is then handed straight to
        // the model, so the test doesn't depend on a native dialog.
        QMetaObject::invokeMethod(loader->property("item").value<QObject*>(), "reject");
        QTRY_VERIFY(!loader->property("item").value<QObject*>());
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));

        QVERIFY(home.waitFor("importPreview"));
        // Rows are numbered from 0, so the three lines of kWords reach previewRow2. With the
        // header switch on two remain, previewRow2 disappears and row 0 becomes 犬.
        QVERIFY(home.waitFor("previewRow2"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewQuestion")), "単語");
        QVERIFY(home.clickItem("headerSwitch"));
        QTRY_VERIFY(!home.find("previewRow2"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewAnswer")), "いぬ");

        QQuickItem* field = home.waitFor("importTitleField");
        QCOMPARE(field->property("text").toString(), "動物");
        QVERIFY(home.clickItem("importTitleField"));
        QTRY_VERIFY(field->hasActiveFocus());
        // The field already holds the file's name, so it is selected in full first; otherwise the
        // typed text would be added to 動物 instead of replacing it.
        QTest::keySequence(home.app->window(), QKeySequence::SelectAll);
        home.typeIntoFocus("どうぶつ");
        // Waits until the typed title has reached the model, because accepting before that could
        // import under the old one.
        QTRY_COMPARE(model->title(), "どうぶつ");
        QVERIFY(home.clickItem("importAcceptButton"));
        QVERIFY(home.waitGone("importPreview"));

        // One seeded test plus the imported one; the new test comes second, which is why row 1 of
        // the list is examined below.
        QTRY_COMPARE(home.library.state->allTests().size(), 2);
        QCOMPARE(home.library.state->selectedTest()->title(), "どうぶつ");
        QTRY_VERIFY(home.row("testList", 1));
        QCOMPARE(textOf(findItem(home.row("testList", 1), "listingTitle")), "どうぶつ");
        QCOMPARE(home.storedCards("どうぶつ").size(), 2);
    }

    void aMalformedFileInTheWindowShowsTheErrorDialog()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "bad.csv", kBroken)));
        QVERIFY(home.waitFor("dialogMessage"));
        QCOMPARE(textOf(home.find("dialogMessage")), "3 行目: 引用符が閉じていません");
        // A file that can't be read stops before the choices, so the error dialog stands alone
        // with no preview.
        QVERIFY(!home.find("importPreview"));
        QVERIFY(home.clickItem("acknowledgeButton"));
        QVERIFY(home.waitGone("dialogMessage"));
        QVERIFY(home.storedTests().isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so the file moc generates for it has to be included
// here, after the class.
QTEST_MAIN(TestCardTransfer)
#include "test_card_transfer.moc"
