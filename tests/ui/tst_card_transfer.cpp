// Cards in from a file and out to one: the import's choices and its all-or-nothing write over a
// real store, and the import as a user goes through it in the window.
#include "../core/support/columns.h"
#include "../core/support/flag_rows.h"
#include "card_export_model.h"
#include "card_import_model.h"
#include "fake_alert_presenter.h"
#include "../core/support/anki_package_fixture.h"
#include "../core/support/write_file.h"
#include "support/home_fixture.h"
#include "support/loaded_library_test.h"

#include "app_setup.h"
#include "data/backups.h"
#include "exam/exam_mixin.h"
#include "transfer/card_file_importer.h"

#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QUrl>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Takes cards in from files, packages and the clipboard and writes them out again, partly on the
// bare models over the base class's library, partly through a HomeWindow with a library of its
// own. An import goes from Idle through Reading to Choosing, where columns, header, title and
// marks are set, and accept() takes it through Importing back to Idle. Reading and writing go on
// after the call that starts them has returned, so the tests wait for a status, a signal or the
// number of tests. A model made in a test has to pass through startModel before it is used.
const QByteArray kWords = "単語,読み,意味\n犬,いぬ,dog\n猫,ねこ,cat\n";
const QByteArray kBroken = "q,a\nq2,a2\n\"q3,a3\n";

// Writes the bytes as given, so the caller decides on the encoding. An empty path means that the
// file could not be written.
QString writeFixture(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

// One "question=answer" string for each card in the test's order, so a failed comparison shows
// readable texts.
QStringList cardTexts(const TestPtr& test)
{
    QStringList texts;
    for (const QuestionPtr& card : test->getOrderedQuestions())
        texts << card->question() + "=" + card->answer();
    return texts;
}

QList<bool> verbatimFlags(const QList<QuestionPtr>& cards)
{
    QList<bool> flags;
    for (const QuestionPtr& card : cards)
        flags << card->verbatim();
    return flags;
}

// Gives the same "question=answer" form as cardTexts, so the preview and the imported cards can be
// held against equal lists. A row has the chosen question first, whatever its column in the file.
QStringList previewOf(const CardImportModel& model)
{
    QStringList rows;
    for (const QVariant& row : model.previewRows())
        rows << row.toStringList().join("=");
    return rows;
}

// Rows of generated cards, "問題 n,答え n", one a line.
QByteArray generatedRows(int count)
{
    QByteArray text;
    // One arg() fills both places of %1, so the question and answer of a row carry the same
    // number. Numbers start at 0: the first row is "問題 0,答え 0".
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("問題 %1,答え %1\n").arg(i).toUtf8();
    return text;
}

} // namespace

// Tests that work on the bare models use the library of the base class through state() and read
// the shown errors from `alerts`. Tests that open a HomeWindow drop that library first and look at
// the window's own state instead. The fixtures of all of them are written to the one folder
// `files`.
class TestCardTransfer : public LoadedLibraryTest {
    Q_OBJECT

    QTemporaryDir files;

    // Puts a test into the library by the same import that is under test elsewhere, which also
    // selects it. QVERIFY returns without a value, so it cannot stand directly in a function that
    // returns a TestPtr; the lambda gives it a void function to leave. If the import fails, the
    // result is null.
    TestPtr addSelectedTest(const QString& title, const QList<TransferCard>& cards)
    {
        TestPtr test;
        [&] {
            QVERIFY(awaitResult(state().importAsNewTest(title, cards)));
            test = state().selectedTest();
        }();
        return test;
    }

private slots:
    // The columns and the header are chosen on the first rows, and the import follows them.
    void importsTheChosenColumnsAsANewSelectedTest()
    {
        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));
        // The status changes within openFile, while the rows arrive later, hence the wait on the
        // next status.
        QCOMPARE(model.status(), CardImportModel::Status::Reading);
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        // The title offered is the file's name without its suffix.
        QCOMPARE(model.title(), "動物");
        QVERIFY(model.isDelimited());
        QCOMPARE(model.columnNames(), (QStringList{"1 列目", "2 列目", "3 列目"}));
        // The first two columns are taken as question and answer until others are chosen, and the
        // heading row counts as a card until the header is switched on.
        QCOMPARE(previewOf(model), (QStringList{"単語=読み", "犬=いぬ", "猫=ねこ"}));

        model.setFirstRowIsHeader(true);
        // Columns are numbered from 0 here but named from 1 for the user: column 2 is "3 列目",
        // which holds the meanings.
        model.setQuestionColumn(2);
        model.setAnswerColumn(0);
        QCOMPARE(previewOf(model), (QStringList{"dog=犬", "cat=猫"}));
        // Question and answer now both point at column 0. That blocks the import until one of them
        // is moved away again.
        model.setQuestionColumn(0);
        QVERIFY(!model.canImport());
        model.setQuestionColumn(2);

        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        // The signal's argument tells success, so counting the signal alone would not be enough.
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
        const QString package = files.filePath("動物.apkg");
        // The note names its picture "dog.png", `media` maps the archive entry "0" to that name,
        // and the entry holds the bytes. They need not be a real picture, since they are only
        // copied and compared.
        writeZip(package,
                 {{"collection.anki21", ankiCollection({{"<b>dog</b><img src=\"dog.png\">", "犬"}, {"cat", "猫"}})},
                  {"media", R"({"0": "dog.png"})"},
                  {"0", "dog picture"}});
        {
            CardImportModel model;
            startModel(model);
            model.openFile(QUrl::fromLocalFile(package));
            QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
            QVERIFY(!model.isDelimited());
            QCOMPARE(model.title(), "動物");
            // The bold mark and the image are gone from the question: the preview shows the plain
            // text.
            QCOMPARE(previewOf(model), (QStringList{"dog=犬", "cat=猫"}));
            model.accept();
        }
        // The model was destroyed at the end of the block, right after accept(), so there is no
        // finished signal left to wait for. The import is followed by the number of tests in the
        // library.
        QTRY_COMPARE(state().allTests().size(), 1);
        const TestPtr imported = state().allTests().first();
        QCOMPARE(cardTexts(imported), (QStringList{"dog=犬", "cat=猫"}));
        const QStringList images = imported->getOrderedQuestions().front()->images();
        QCOMPARE(images.size(), 1);
        // The card holds the name of the library's own copy, so the path comes from the library
        // and not from the package.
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
        // A title is needed for a new test. Here the cards go into the selected one, so an empty
        // title must not block the import.
        model.setTitle("");
        QVERIFY(model.canImport());
        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(state().allTests().size(), 1);
        // `selected` was fetched before the import and is the object that has to show the new
        // cards, behind the one it already had.
        QCOMPARE(cardTexts(selected), (QStringList{"q0=a0", "q1=a1", "q2=a2"}));
    }

    // Rows copied from a spreadsheet arrive tab-separated; they are read as a file's would be.
    void pastedRowsBecomeANewTest()
    {
        // The second row has a quoted cell with a line break inside, as spreadsheets copy it. The
        // quotes are taken off, the "\n" between them stays in the answer, and only the "\r\n"
        // outside ends a row, so this makes two cards and not three.
        QGuiApplication::clipboard()->setText(QStringLiteral(u"犬\tいぬ\r\n猫\t\"ね\nこ\"\r\n"));
        CardImportModel model;
        startModel(model);
        model.pasteFromClipboard();
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        // Pasted rows have no file name to take a title from, so a fixed one is offered.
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
        // Blank text counts as an empty clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral(" \n"));
        CardImportModel model;
        startModel(model);
        model.pasteFromClipboard();
        // The refusal comes within the call, before any reading starts, so nothing has to be
        // waited for.
        QCOMPARE(model.status(), CardImportModel::Status::Idle);
        // The cast gives both sides of the comparison the type size_t.
        QCOMPARE(alerts.calls.size(), size_t(1));
        QCOMPARE(alerts.calls.front().text, QStringLiteral(u"クリップボードに文字がありません"));
        QVERIFY(state().allTests().isEmpty());
    }

    // The reader's message names the line; nothing is written, not even a backup.
    void aMalformedFileShowsWhereAndWritesNothing_data()
    {
        addColumns<QByteArray, bool, QString>("bytes", "header", "message");

        QTest::newRow("quote left open") << kBroken << false << "「bad.csv」3 行目: 引用符が閉じていません";
        QTest::newRow("empty answer once the columns are chosen")
            << QByteArray("q,a\nq2,\n") << true << "「bad.csv」2 行目: 答えが空です";
    }

    void aMalformedFileShowsWhereAndWritesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, header);
        QFETCH(QString, message);

        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(files, "bad.csv", bytes)));
        // A file that cannot be read raises an alert and does not reach Choosing, the other one
        // reaches it without an alert. Waiting for either lets one test body serve both rows.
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

    // Answers with "・" or "[" are counted on the preview, which says what the marks will mean;
    // asked to, the import keeps those cards' texts as written, and only those.
    void markedAnswersAreCountedAndKeptAsWrittenWhenAsked_data()
    {
        addFlagRows("keep", {{"marks read", false}, {"kept as written", true}});
    }

    void markedAnswersAreCountedAndKeptAsWrittenWhenAsked()
    {
        QFETCH(bool, keep);
        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(
            files, "marks.csv",
            "crème brûlée,クレーム・ブリュレ\nfill in,sie haben [einen Porsche] gekauft\napple,りんご\n")));
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        // The first answer has a "・", the second has brackets and the third neither, which makes
        // two.
        QCOMPARE(model.markedCount(), 2);
        QCOMPARE(model.marksNote(),
                 QStringLiteral(u"「・」か「[ ]」を含むカードが 2 枚あります。そのままでは「・」は別の答えとの区切り、"
                                u"「[ ]」の中は省いてもよい部分として読まれます。"));
        // A header row is no card, so the mark in its answer stops counting and 2 becomes 1.
        // Switched back, all three rows are imported.
        model.setFirstRowIsHeader(true);
        QCOMPARE(model.markedCount(), 1);
        model.setFirstRowIsHeader(false);
        model.setKeepVerbatim(keep);
        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        const auto stored = state().selectedTest()->getOrderedQuestions();
        // Asking to keep the texts touches the marked cards alone: "りんご" has no mark and stays
        // false in both runs.
        QCOMPARE(verbatimFlags(QList<QuestionPtr>(stored.begin(), stored.end())), (QList<bool>{keep, keep, false}));
        // With the marks read, "・" parts two answers and "クレーム" is right by itself. Kept as
        // written, it is just a piece of the answer and counts as wrong.
        QCOMPARE(ExamMixin::isAnswerCorrect(*stored[0], QStringLiteral(u"クレーム"), false, false), !keep);
        // With the marks read, the bracketed words may be left out. Taking them out leaves the
        // spaces on both sides, hence the two spaces in the given answer.
        QCOMPARE(ExamMixin::isAnswerCorrect(*stored[1], QStringLiteral(u"sie haben  gekauft"), false, true), !keep);
        // The full text as written is right in both runs.
        QVERIFY(ExamMixin::isAnswerCorrect(*stored[0], QStringLiteral(u"クレーム・ブリュレ"), false, false));
        // The choice holds for one import: afterwards the model is back to reading marks, even
        // when it was asked to keep them.
        QVERIFY(!model.keepVerbatim());
    }

    // In the window: the note on the marks and its switch, and the cards come in as written.
    void theWindowOffersToKeepMarkedAnswersAsWritten()
    {
        // The window comes with a library of its own, so the one from the base class is closed
        // first.
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        // Hands the file straight to the window's model, in place of the platform's file dialog.
        model->openFile(QUrl::fromLocalFile(
            writeFixture(files, "お菓子.csv", "crème brûlée,クレーム・ブリュレ\nbrackets,[brackets]\n")));
        QQuickItem* note = home.waitFor("marksNote");
        QVERIFY(note);
        QVERIFY(textOf(note).startsWith(QStringLiteral(u"「・」か「[ ]」を含むカードが 2 枚あります。")));
        QVERIFY(home.clickItem("verbatimSwitch"));
        // The click has to reach the model before the import is accepted, since the import takes
        // the setting from there.
        QTRY_VERIFY(model->keepVerbatim());
        QVERIFY(home.clickItem("importAcceptButton"));
        QVERIFY(home.waitGone("importPreview"));
        QTRY_COMPARE(home.library.state->allTests().size(), 1);
        QCOMPARE(verbatimFlags(home.storedCards("お菓子")), (QList<bool>{true, true}));
    }

    // A file of plain answers says nothing about marks.
    void noNoteWithoutMarks()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "plain.csv", kWords)));
        QVERIFY(home.waitFor("importPreview"));
        QCOMPARE(model->markedCount(), 0);
        // Looked for only once the preview is up; before that the note would be missing in any
        // case and the check would prove nothing.
        QVERIFY(!home.find("marksNote"));
        QVERIFY(!home.find("verbatimSwitch"));
    }

    // The encoding is shown; choosing another in the window reads the file again, and the
    // preview and the import follow it.
    void theEncodingIsShownAndCanBeChanged()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        // In windows-1252 "è" is the single byte E8. Followed by a plain "m" that is not valid
        // UTF-8, so the file cannot pass for UTF-8 and another encoding has to be found.
        const QByteArray latin(
            QStringEncoder("windows-1252").encode(QStringLiteral(u"crème,cream\nlégume,vegetable\n")));
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "français.csv", latin)));
        QVERIFY(home.waitFor("previewRow0"));
        QQuickItem* box = home.waitFor("encodingBox");
        QVERIFY(box);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("windows-1252"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewQuestion")), QStringLiteral(u"crème"));

        QVERIFY(home.clickItem("encodingBox"));
        // The options lie in the box's popup, which opens with a delay; they are clicked only when
        // it reports that it is fully open.
        auto* list = box->property("popup").value<QObject*>();
        QVERIFY(list);
        QTRY_VERIFY(list->property("opened").toBool());
        QVERIFY(home.clickItem("encodingOption1")); // Shift_JIS
        QTRY_COMPARE(model->encoding(), QStringLiteral("Shift_JIS"));
        // The dialog stays open while the file is read again.
        QCOMPARE(home.find("encodingBox"), box);
        QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("Shift_JIS"));
        QVERIFY(home.waitFor("previewRow0"));
        // In Shift_JIS the byte E8 opens a two-byte character and takes the following "m" with it.
        // The two become one kanji, so "crème" reads "cr鑪e".
        QTRY_COMPARE(textOf(findItem(home.find("previewRow0"), "previewQuestion")), QStringLiteral(u"cr鑪e"));
        // Reading the file again keeps the title that was offered for it.
        QCOMPARE(model->title(), QStringLiteral(u"français"));

        // The wrong choice loses nothing: the texts are made anew from the file's bytes, so the
        // first encoding brings "crème" back, and the import gets these texts.
        model->chooseEncoding(QStringLiteral("windows-1252"));
        QTRY_COMPARE(textOf(findItem(home.find("previewRow0"), "previewQuestion")), QStringLiteral(u"crème"));
        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE(home.library.state->allTests().size(), 1);
        QCOMPARE(cardTexts(home.library.state->allTests().first()), (QStringList{"crème=cream", "légume=vegetable"}));
    }

    // A package's notes that make no card are listed in the window by their question; the
    // others come in.
    void skippedNotesAreListedInTheWindow()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        const QString package = files.filePath("単語帳.apkg");
        // Four notes, of which two make cards. The answer of "cat" is nothing but a line break,
        // and that of "bird" is nothing but an image; the two are turned down for different
        // reasons.
        writeZip(package,
                 {{"collection.anki21",
                   ankiCollection(
                       {{"dog", "犬"}, {"<b>cat</b>", "<br>"}, {"bird", "<img src=\"b.png\">"}, {"fish", "魚"}})}});
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(package));
        QQuickItem* heading = home.waitFor("skippedHeading");
        QVERIFY(heading);
        QCOMPARE(textOf(heading), QStringLiteral(u"取り込まないノート: 2 件"));
        // Skipped notes are numbered among themselves from 0. "cat" is the second note of the
        // package and the first of this list.
        QCOMPARE(textOf(home.waitFor("skippedNote0")), QStringLiteral(u"「cat」: 答えが空です"));
        QCOMPARE(textOf(home.waitFor("skippedNote1")), QStringLiteral(u"「bird」: 答えが絵だけです"));
        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE(home.library.state->allTests().size(), 1);
        QCOMPARE(cardTexts(home.library.state->allTests().first()), (QStringList{"dog=犬", "fish=魚"}));
    }

    // The dialog's title says where the cards are read from.
    void theDialogSaysWhereTheCardsComeFrom()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        QGuiApplication::clipboard()->setText(QStringLiteral(u"犬\tいぬ\n"));
        QVERIFY(home.clickItem("pasteButton"));
        QQuickItem* heading = home.waitFor("importHeading");
        QVERIFY(heading);
        QCOMPARE(textOf(heading), QStringLiteral(u"クリップボードから読み込む"));
        // Text from the clipboard is already decoded, so there is no encoding to choose.
        QVERIFY(!home.find("encodingBox"));
        QVERIFY(home.clickItem("importCancelButton"));
        // The first dialog has to be gone before the file is opened, or the next waitFor could
        // find its heading instead of the new one.
        QVERIFY(home.waitGone("importHeading"));

        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));
        heading = home.waitFor("importHeading");
        QVERIFY(heading);
        QCOMPARE(textOf(heading), QStringLiteral(u"ファイルから読み込む"));
        QVERIFY(home.find("encodingBox"));
    }

    // What is written reads back as the same cards, pictures included for kvtml.
    void exportsTheSelectedTestInEachFormat_data()
    {
        addColumns<int, QString, QString>("format", "chosenName", "writtenName");

        // The format goes through the table as an int because exportTo takes one. Two of the
        // chosen names have no suffix and must get that of their format, "out" becoming "out.csv";
        // the tsv row has its suffix already and must not get a second.
        QTest::newRow("csv, extension added") << int(CardExportModel::Format::csv) << "out"
                                              << "out.csv";
        QTest::newRow("tsv") << int(CardExportModel::Format::tsv) << "out.tsv"
                             << "out.tsv";
        QTest::newRow("kvtml") << int(CardExportModel::Format::kvtml) << "out"
                               << "out.kvtml";
    }

    void exportsTheSelectedTestInEachFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, chosenName);
        QFETCH(QString, writtenName);

        const QString picture = writeFixture(files, "p.png", "picture bytes");
        // The first question holds a comma and quotes, both of which have a meaning in CSV. It
        // comes back whole only if the writer quotes the field and doubles the quotes inside it.
        // This card also carries the picture.
        addSelectedTest("出力", {{"犬, \"いぬ\"", "dog", picture}, {"猫", "cat", {}}});
        CardExportModel model;
        startModel(model);
        QSignalSpy finished(&model, &CardExportModel::finished);
        QTemporaryDir target;
        model.exportTo(QUrl::fromLocalFile(target.filePath(chosenName)), format);
        // The export is under way when exportTo returns, and the file is complete only at the
        // finished signal.
        QVERIFY(model.busy());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(finished.first().first().toBool());
        QVERIFY(alerts.calls.empty());

        // Read back with the app's own importer, so the test checks that the two sides agree and
        // not how the bytes are laid out.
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
        library.reset();
        HomeWindow home({{"既存", {{"q", "a"}}}});
        QVERIFY(home.open());
        QObject* loader = home.app->object<QObject>("cardOpenDialogLoader");
        QVERIFY(loader);
        // The loader exists from the start, but its item is null until the import button is
        // clicked.
        QVERIFY(!loader->property("item").value<QObject*>());
        QVERIFY(home.clickItem("importButton"));
        QTRY_VERIFY(loader->property("item").value<QObject*>());

        // The platform's picker answers with a file.
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        QVERIFY(model);
        // Closes the picker without a file. The loader then has to let go of it, after which the
        // file is given to the model directly.
        QMetaObject::invokeMethod(loader->property("item").value<QObject*>(), "reject");
        QTRY_VERIFY(!loader->property("item").value<QObject*>());
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));

        QVERIFY(home.waitFor("importPreview"));
        // Rows are numbered from 0, so row 2 is the last of the file's three while the heading
        // still counts as a card.
        QVERIFY(home.waitFor("previewRow2"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewQuestion")), "単語");
        QVERIFY(home.clickItem("headerSwitch"));
        // With the heading taken off, two rows are left and row 2 disappears; row 0 is now "犬"
        // with "いぬ".
        QTRY_VERIFY(!home.find("previewRow2"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewAnswer")), "いぬ");

        QQuickItem* field = home.waitFor("importTitleField");
        QCOMPARE(field->property("text").toString(), "動物");
        QVERIFY(home.clickItem("importTitleField"));
        QTRY_VERIFY(field->hasActiveFocus());
        // Selects the offered title first, so that the typed one replaces it instead of being
        // added to it.
        QTest::keySequence(home.app->window(), QKeySequence::SelectAll);
        home.typeIntoFocus("どうぶつ");
        QTRY_COMPARE(model->title(), "どうぶつ");
        QVERIFY(home.clickItem("importAcceptButton"));
        QVERIFY(home.waitGone("importPreview"));

        QTRY_COMPARE(home.library.state->allTests().size(), 2);
        QCOMPARE(home.library.state->selectedTest()->title(), "どうぶつ");
        // The new test is listed after the one that was there, so it is row 1.
        QTRY_VERIFY(home.row("testList", 1));
        QCOMPARE(textOf(findItem(home.row("testList", 1), "listingTitle")), "どうぶつ");
        QCOMPARE(home.storedCards("どうぶつ").size(), 2);
    }

    // A file of twenty thousand rows: while the cards are written the dialog shows a bar and
    // the count, which only grow, up to every card; then the cards are all in the new test.
    void aLargeImportShowsItsProgressInTheWindow()
    {
        constexpr int kRows = 20'000;
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        QVERIFY(model);
        QList<double> seen;
        QStringList texts;
        bool barShown = false;
        // Records the values as they are reported. Polling from the test would miss those that
        // pass between two looks.
        connect(model, &CardImportModel::progressChanged, model, [&] {
            // Changes reported in another status are left out, so `seen` holds the values of the
            // writing alone and can be checked for growth.
            if (model->status() != CardImportModel::Status::Importing)
                return;
            seen.append(model->progress());
            // The text may not be on screen yet at the first reports, so `texts` can be shorter
            // than `seen`.
            if (QQuickItem* text = home.find("importProgressText")) {
                texts.append(textOf(text));
                barShown = barShown || home.find("importProgressBar");
            }
        });
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "大量.csv", generatedRows(kRows))));
        // Twenty thousand rows can take longer than the usual waits allow, so reading gets 30
        // seconds and writing gets 120.
        QVERIFY(home.waitFor("importPreview", 30000));
        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE_WITH_TIMEOUT(home.library.state->allTests().size(), 1, 120000);
        QVERIFY(home.waitGone("importPreview"));

        QVERIFY(seen.size() >= 2);
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i] >= seen[i - 1], qPrintable(QStringLiteral("%1 after %2").arg(seen[i]).arg(seen[i - 1])));
        // A value strictly between 0 and 1 shows that the bar moved along the way and did not just
        // jump from empty to full.
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](double value) { return value > 0 && value < 1; }));
        QCOMPARE(seen.last(), 1.0);
        QVERIFY(barShown);
        QCOMPARE(texts.last(), QStringLiteral(u"読み込み中… 20,000 / 20,000"));
        // Up to three digits and at most one group of three behind a comma: "0", "512" and
        // "20,000" fit, an ungrouped "20000" does not.
        static const QRegularExpression counted(QStringLiteral(u"^読み込み中… \\d{1,3}(,\\d{3})? / 20,000$"));
        for (const QString& text : texts)
            QVERIFY2(counted.match(text).hasMatch(), qPrintable(text));

        const QList<QuestionPtr> stored = home.storedCards("大量");
        QCOMPARE(stored.size(), kRows);
        QCOMPARE(home.library.state->selectedTest()->title(), "大量");
        QVERIFY(alerts.calls.empty());
    }

    // In the smallest window the choices still fit: the dialog and its buttons lie inside the
    // window, the rows scroll inside the dialog, and 読み込む takes the click.
    void theImportDialogFitsTheSmallestWindow()
    {
        library.reset();
        HomeWindow home({{"既存", {{"q", "a"}}}});
        QVERIFY(home.open());
        QQuickWindow* window = home.app->window();
        window->resize(window->minimumSize());
        // Waits for the resize to take effect and pins the minimum itself, so changing that size
        // will show up here.
        QTRY_COMPARE(window->size(), QSize(800, 500));
        // With a test selected, the dialog also offers to add the cards to it. That switch takes
        // room of its own and belongs in the check of the fit.
        home.library.state->setSelectedTest(home.library.state->allTests().first());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        // Fifty rows are meant to be more than the small dialog can show at once, so the preview
        // has to scroll.
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "長い.csv", generatedRows(50))));
        QVERIFY(home.waitFor("importPreview"));
        QVERIFY(home.waitFor("intoSelectedSwitch"));

        // The popup's own item holds its content.
        QQuickItem* dialog = home.find("importDialogContent")->parentItem();
        const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
        QQuickItem* accept = home.waitFor("importAcceptButton");
        // Tried repeatedly, as the dialog may still be moving into place. The message gives the
        // button's position and size for a failure.
        QTRY_VERIFY2(inside.contains(rectInWindow(accept)),
                     qPrintable(QStringLiteral("button at %1,%2 %3x%4")
                                    .arg(rectInWindow(accept).x())
                                    .arg(rectInWindow(accept).y())
                                    .arg(accept->width())
                                    .arg(accept->height())));
        QVERIFY(inside.contains(rectInWindow(home.find("importCancelButton"))));
        QVERIFY(inside.contains(rectInWindow(dialog)));
        auto* scroll = qobject_cast<QQuickItem*>(home.find("importPreviewScroll"));
        QVERIFY(inside.contains(rectInWindow(scroll)));
        // The preview has to end above the buttons; rows reaching further down would cover them
        // and take their clicks.
        QVERIFY(rectInWindow(scroll).bottom() <= rectInWindow(accept).top());

        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE(home.library.state->allTests().size(), 2);
        // All fifty cards come in, including those that were scrolled out of view.
        QCOMPARE(home.storedCards("長い").size(), 50);
    }

    // After an export the foot of the window says where the cards went, until clicked; an
    // export into a folder that is not there shows why in the error dialog.
    void anExportInTheWindowTellsWhereTheCardsWent_data()
    {
        addFlagRows("folderExists", {{"written", true}, {"folder missing", false}});
    }

    void anExportInTheWindowTellsWhereTheCardsWent()
    {
        QFETCH(bool, folderExists);

        library.reset();
        HomeWindow home({{"出力", {{"犬", "dog"}, {"猫", "cat"}}}});
        QVERIFY(home.open());
        home.library.state->setSelectedTest(home.library.state->allTests().first());
        auto* model = home.app->object<CardExportModel>("cardExportModel");
        QVERIFY(model);
        QTemporaryDir target;
        // The missing folder is a name inside the temporary one that is not created, so opening
        // the file for writing fails.
        const QString folder = folderExists ? target.path() : target.filePath("ない");
        const QString written = QDir(folder).filePath("出力.csv");
        // The name is passed without a suffix, as a user may type it. Both the notice and the
        // error message have to show it with the added ".csv".
        model->exportTo(QUrl::fromLocalFile(QDir(folder).filePath("出力")), int(CardExportModel::Format::csv));

        if (folderExists) {
            QQuickItem* notice = home.waitFor("exportNoticeText");
            QVERIFY(notice);
            // The notice shows the path with the platform's own separators, so the expected text
            // is converted too; on Windows the two forms differ.
            QCOMPARE(textOf(notice),
                     QStringLiteral(u"「%1」に 2 枚を書き出しました").arg(QDir::toNativeSeparators(written)));
            QVERIFY(QFile::exists(written));
            QVERIFY(!home.find("dialogMessage"));
            // The notice has no time limit that the test waits for: the click is what takes it
            // away.
            QVERIFY(home.clickItem("exportNoticeText"));
            QVERIFY(home.waitGone("exportNoticeText"));
        } else {
            QVERIFY(home.waitFor("dialogMessage"));
            QCOMPARE(textOf(home.find("dialogMessage")), QStringLiteral(u"ファイル「出力.csv」に書き込めません"));
            QVERIFY(!home.find("exportNoticeText"));
            QVERIFY(home.clickItem("acknowledgeButton"));
            QVERIFY(home.waitGone("dialogMessage"));
            // A failed export leaves no file behind under the chosen name.
            QVERIFY(!QFile::exists(written));
        }
    }

    void aMalformedFileInTheWindowShowsTheErrorDialog()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "bad.csv", kBroken)));
        QVERIFY(home.waitFor("dialogMessage"));
        QCOMPARE(textOf(home.find("dialogMessage")), "「bad.csv」3 行目: 引用符が閉じていません");
        // The reading failed, so the model did not reach the choices and their dialog must not
        // stand behind the error.
        QVERIFY(!home.find("importPreview"));
        QVERIFY(home.clickItem("acknowledgeButton"));
        QVERIFY(home.waitGone("dialogMessage"));
        // The stored tests are checked as well as the window: a broken file leaves the library
        // empty.
        QVERIFY(home.storedTests().isEmpty());
    }
};

// Supplies main, which makes this source a test program of its own. The moc output is included
// after it because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TestCardTransfer)
#include "tst_card_transfer.moc"
