// Cards in from a file and out to one: the import's choices and its all-or-nothing write over a
// real store, and the import as a user goes through it in the window.
#include "../core/support/columns.h"
#include "../core/support/flag_rows.h"
#include "card_export_model.h"
#include "card_import_model.h"
#include "fake_alert_presenter.h"
#include "../core/support/anki_package_fixture.h"
#include "../core/support/contents_of.h"
#include "../core/support/picture_bytes.h"
#include "../core/support/write_file.h"
#include "support/home_fixture.h"
#include "support/loaded_library_test.h"

#include "app_setup.h"
#include "data/backups.h"
#include "transfer/card_file_importer.h"

#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

const QByteArray kWords = "単語,読み,意味\n犬,いぬ,dog\n猫,ねこ,cat\n";
const QByteArray kBroken = "q,a\nq2,a2\n\"q3,a3\n";

QString writeFixture(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

QStringList cardTexts(const TestPtr& test)
{
    QStringList texts;
    for (const QuestionPtr& card : test->getOrderedQuestions())
        texts << card->question() + "=" + card->answer();
    return texts;
}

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
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("問題 %1,答え %1\n").arg(i).toUtf8();
    return text;
}

} // namespace

class TestCardTransfer : public LoadedLibraryTest {
    Q_OBJECT

    QTemporaryDir files;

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
        QCOMPARE(model.status(), CardImportModel::Status::Reading);
        QTRY_COMPARE(model.status(), CardImportModel::Status::Choosing);
        QCOMPARE(model.title(), "動物");
        QVERIFY(model.isDelimited());
        QCOMPARE(model.columnNames(), (QStringList{"1 列目", "2 列目", "3 列目"}));
        QCOMPARE(previewOf(model), (QStringList{"単語=読み", "犬=いぬ", "猫=ねこ"}));

        model.setFirstRowIsHeader(true);
        model.setQuestionColumn(2);
        model.setAnswerColumn(0);
        QCOMPARE(previewOf(model), (QStringList{"dog=犬", "cat=猫"}));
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
        const QString package = files.filePath("動物.apkg");
        writeZip(package,
                 {{"collection.anki21", ankiCollection({{"<b>dog</b><img src=\"dog.png\">", "犬"}, {"cat", "猫"}})},
                  {"media", R"({"0": "dog.png"})"},
                  {"0", pictureBytes()}});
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
        QTRY_COMPARE(state().allTests().size(), 1);
        const TestPtr imported = state().allTests().first();
        QCOMPARE(cardTexts(imported), (QStringList{"dog=犬", "cat=猫"}));
        const QStringList images = imported->getOrderedQuestions().front()->images();
        QCOMPARE(images.size(), 1);
        QFile picture(library->filePath(images.first()));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QCOMPARE(picture.readAll(), pictureBytes());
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
        model.setTitle("");
        QVERIFY(model.canImport());
        QSignalSpy finished(&model, &CardImportModel::finished);
        model.accept();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(state().allTests().size(), 1);
        QCOMPARE(cardTexts(selected), (QStringList{"q0=a0", "q1=a1", "q2=a2"}));
    }

    // Rows copied from a spreadsheet arrive tab-separated; they are read as a file's would be.
    void pastedRowsBecomeANewTest()
    {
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
        addColumns<QByteArray, bool, QString>("bytes", "header", "message");

        QTest::newRow("quote left open") << kBroken << false << "3 行目: 引用符が閉じていません";
        QTest::newRow("empty answer once the columns are chosen")
            << QByteArray("q,a\nq2,\n") << true << "2 行目: 答えが空です";
    }

    void aMalformedFileShowsWhereAndWritesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, header);
        QFETCH(QString, message);

        CardImportModel model;
        startModel(model);
        model.openFile(QUrl::fromLocalFile(writeFixture(files, "bad.csv", bytes)));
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
        addColumns<int, QString, QString>("format", "chosenName", "writtenName");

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

        const QString picture = writeFixture(files, "p.png", pictureBytes());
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
            QCOMPARE(copied.readAll(), pictureBytes());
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
        QVERIFY(!loader->property("item").value<QObject*>());
        QVERIFY(home.clickItem("importButton"));
        QTRY_VERIFY(loader->property("item").value<QObject*>());

        // The platform's picker answers with a file.
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        QVERIFY(model);
        QMetaObject::invokeMethod(loader->property("item").value<QObject*>(), "reject");
        QTRY_VERIFY(!loader->property("item").value<QObject*>());
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));

        QVERIFY(home.waitFor("importPreview"));
        QVERIFY(home.waitFor("previewRow2"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewQuestion")), "単語");
        QVERIFY(home.clickItem("headerSwitch"));
        QTRY_VERIFY(!home.find("previewRow2"));
        QCOMPARE(textOf(findItem(home.find("previewRow0"), "previewAnswer")), "いぬ");

        QQuickItem* field = home.waitFor("importTitleField");
        QCOMPARE(field->property("text").toString(), "動物");
        QVERIFY(home.clickItem("importTitleField"));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keySequence(home.app->window(), QKeySequence::SelectAll);
        home.typeIntoFocus("どうぶつ");
        QTRY_COMPARE(model->title(), "どうぶつ");
        QVERIFY(home.clickItem("importAcceptButton"));
        QVERIFY(home.waitGone("importPreview"));

        QTRY_COMPARE(home.library.state->allTests().size(), 2);
        QCOMPARE(home.library.state->selectedTest()->title(), "どうぶつ");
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
        connect(model, &CardImportModel::progressChanged, model, [&] {
            if (model->status() != CardImportModel::Status::Importing)
                return;
            seen.append(model->progress());
            if (QQuickItem* text = home.find("importProgressText")) {
                texts.append(textOf(text));
                barShown = barShown || home.find("importProgressBar");
            }
        });
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "大量.csv", generatedRows(kRows))));
        QVERIFY(home.waitFor("importPreview", 30000));
        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE_WITH_TIMEOUT(home.library.state->allTests().size(), 1, 120000);
        QVERIFY(home.waitGone("importPreview"));

        QVERIFY(seen.size() >= 2);
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i] >= seen[i - 1], qPrintable(QStringLiteral("%1 after %2").arg(seen[i]).arg(seen[i - 1])));
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](double value) { return value > 0 && value < 1; }));
        QCOMPARE(seen.last(), 1.0);
        QVERIFY(barShown);
        QCOMPARE(texts.last(), QStringLiteral(u"読み込み中… 20,000 / 20,000"));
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
        QTRY_COMPARE(window->size(), QSize(800, 500));
        home.library.state->setSelectedTest(home.library.state->allTests().first());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "長い.csv", generatedRows(50))));
        QVERIFY(home.waitFor("importPreview"));
        QVERIFY(home.waitFor("intoSelectedSwitch"));

        // The popup's own item holds its content.
        QQuickItem* dialog = home.find("importDialogContent")->parentItem();
        const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
        QQuickItem* accept = home.waitFor("importAcceptButton");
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
        QVERIFY(rectInWindow(scroll).bottom() <= rectInWindow(accept).top());

        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE(home.library.state->allTests().size(), 2);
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
        const QString folder = folderExists ? target.path() : target.filePath("ない");
        const QString written = QDir(folder).filePath("出力.csv");
        model->exportTo(QUrl::fromLocalFile(QDir(folder).filePath("出力")), int(CardExportModel::Format::csv));

        if (folderExists) {
            QQuickItem* notice = home.waitFor("exportNoticeText");
            QVERIFY(notice);
            QCOMPARE(textOf(notice),
                     QStringLiteral(u"「%1」に 2 枚を書き出しました").arg(QDir::toNativeSeparators(written)));
            QVERIFY(QFile::exists(written));
            QVERIFY(!home.find("dialogMessage"));
            QVERIFY(home.clickItem("exportNoticeText"));
            QVERIFY(home.waitGone("exportNoticeText"));
        } else {
            QVERIFY(home.waitFor("dialogMessage"));
            QCOMPARE(textOf(home.find("dialogMessage")), QStringLiteral(u"ファイル「出力.csv」に書き込めません"));
            QVERIFY(!home.find("exportNoticeText"));
            QVERIFY(home.clickItem("acknowledgeButton"));
            QVERIFY(home.waitGone("dialogMessage"));
            QVERIFY(!QFile::exists(written));
        }
    }

    // A name that is empty or only an extension is refused; a file that is there already is
    // replaced only once the user confirms it, and "キャンセル" leaves it as it was.
    void anExportNeverOverwritesUnasked_data()
    {
        addColumns<QString, bool, QString>("typed", "confirm", "expected");
        QTest::newRow("the folder alone") << "" << false << "ファイル名を入力してください";
        QTest::newRow("only an extension") << ".csv" << false << "ファイル名を入力してください";
        QTest::newRow("an existing file, kept") << "既存.csv" << false << "old";
        QTest::newRow("an existing file, replaced") << "既存.csv" << true << "new";
    }

    void anExportNeverOverwritesUnasked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QString, expected);
        library.reset();
        HomeWindow home({{"出力", {{"犬", "dog"}}}});
        QVERIFY(home.open());
        home.library.state->setSelectedTest(home.library.state->allTests().first());
        auto* model = home.app->object<CardExportModel>("cardExportModel");
        QVERIFY(model);
        QTemporaryDir target;
        const QString existing = target.filePath("既存.csv");
        QVERIFY(writeFile(existing, "old"));
        const QStringList before = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
        model->exportTo(QUrl::fromLocalFile(typed.isEmpty() ? target.path() + "/" : target.filePath(typed)),
                        int(CardExportModel::Format::csv));

        if (expected.startsWith(u"ファイル名")) {
            QVERIFY(home.waitFor("dialogMessage"));
            QCOMPARE(textOf(home.find("dialogMessage")), expected);
            QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), before);
            return;
        }
        QVERIFY(home.waitFor("confirmButton"));
        QCOMPARE(textOf(home.find("dialogTitle")), u"上書きしますか？"_qs);
        QVERIFY(home.clickItem(confirm ? "confirmButton" : "cancelButton"));
        if (confirm)
            QVERIFY(home.waitFor("exportNoticeText"));
        else
            QVERIFY(home.waitGone("cancelButton"));
        const QByteArray contents = contentsOf(existing);
        QCOMPARE(contents == "old" ? u"old"_qs : u"new"_qs, expected);
        if (confirm)
            QVERIFY(contents.contains("dog"));
    }

    // The save dialog proposes the test's title in the documents folder, then the last folder used.
    void theSaveDialogProposesTheTitleWhereTheLastExportWent()
    {
        library.reset();
        HomeWindow home({{"出力", {{"犬", "dog"}}}});
        QVERIFY(home.open());
        home.library.state->setSelectedTest(home.library.state->allTests().first());
        auto* model = home.app->object<CardExportModel>("cardExportModel");
        QCOMPARE(model->suggestedFile(), QUrl::fromLocalFile(home.library.filePath("出力")));
        QTemporaryDir target;
        model->exportTo(QUrl::fromLocalFile(target.filePath("別名")), int(CardExportModel::Format::kvtml));
        QVERIFY(home.waitFor("exportNoticeText"));
        QCOMPARE(model->suggestedFolder(), QUrl::fromLocalFile(target.path()));
        QCOMPARE(model->suggestedFile(), QUrl::fromLocalFile(target.filePath("出力")));
    }

    // While the list of tests or the cards are being edited, nothing is read in: the new test
    // would be lost from the list's save, or take the pane from under the cards' edits.
    void noImportWhileEditing()
    {
        library.reset();
        HomeWindow home({{"既存", {{"q", "a"}}}});
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        QVERIFY(model->canStart());
        home.library.state->updateEditingState(AppState::EditingAction::beginEditingTestListing);
        QTRY_VERIFY(!home.find("importButton")->property("isEnabled").toBool());
        QVERIFY(!home.find("pasteButton")->property("isEnabled").toBool());
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "動物.csv", kWords)));
        QCOMPARE(model->status(), CardImportModel::Status::Idle);
        home.library.state->updateEditingState(AppState::EditingAction::endEditingTestListing);
        QTRY_VERIFY(home.find("importButton")->property("isEnabled").toBool());
    }

    // Files that once hung the import or filled the disk end with a message in the window: a
    // package whose notes are a view over an endless query, and a pipe named like a table.
    void hostileFilesInTheWindowEndWithAMessage_data()
    {
        addColumns<QString, QString>("name", "message");
        QTest::newRow("endless package") << "endless.apkg" << QStringLiteral("パッケージのカードを読めません");
        QTest::newRow("pipe") << "pipe.csv" << QStringLiteral("「pipe.csv」は普通のファイルではないので読めません");
    }

    void hostileFilesInTheWindowEndWithAMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString path = files.filePath(name);
        if (name.endsWith(".apkg")) {
            QTemporaryDir scratch;
            const QString collection = scratch.filePath("collection");
            {
                SQLite::Database database(collection.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                database.exec("CREATE VIEW notes AS WITH RECURSIVE r(id, flds) AS (SELECT 1, 'q' || char(31) || 'a'"
                              " UNION ALL SELECT id + 1, flds FROM r) SELECT id, flds FROM r");
            }
            QFile file(collection);
            QVERIFY(file.open(QIODevice::ReadOnly));
            writeZip(path, {{"collection.anki21", file.readAll()}});
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(path));
        QVERIFY(home.waitFor("dialogMessage", 30000));
        QCOMPARE(textOf(home.find("dialogMessage")), message);
        QVERIFY(!home.find("importPreview"));
        QVERIFY(home.clickItem("acknowledgeButton"));
        QVERIFY(home.waitGone("dialogMessage"));
        QVERIFY(home.storedTests().isEmpty());
        QFile::remove(path);
    }

    // While a file is read the dialog says so, and "キャンセル" ends the reading: the dialog goes
    // and stays gone once the reader has stopped, and nothing is written, not even a backup.
    void aReadIsCancelledInTheWindow()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        const QString path = writeFixture(files, "長い読み込み.csv", generatedRows(1'000'000));
        model->openFile(QUrl::fromLocalFile(path));
        QQuickItem* reading = home.waitFor("importReadingText");
        QVERIFY(reading);
        QCOMPARE(textOf(reading), QStringLiteral(u"読んでいます…"));
        QVERIFY(!home.find("importPreview"));
        QVERIFY(home.clickItem("importCancelButton"));
        QVERIFY(home.waitGone("importDialogContent"));
        QCOMPARE(model->status(), CardImportModel::Status::Idle);

        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(100);
        QVERIFY(!home.find("importDialogContent"));
        QVERIFY(!home.find("dialogMessage"));
        QCOMPARE(model->status(), CardImportModel::Status::Idle);
        QVERIFY(home.storedTests().isEmpty());
        QVERIFY(Backups(home.library.documents.path(), "default").list().isEmpty());
        QFile::remove(path);
    }

    // "キャンセル" while the cards are written stops the write: no test, no card, no error.
    void aWriteIsCancelledInTheWindow()
    {
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(writeFixture(files, "取り消し.csv", generatedRows(50'000))));
        QVERIFY(home.waitFor("importPreview", 30000));
        QSignalSpy finished(model, &CardImportModel::finished);
        // Clicked one after the other, without waiting for the first button's lock to run out:
        // the write must still be under way.
        click(home.find("importAcceptButton"));
        QCOMPARE(model->status(), CardImportModel::Status::Importing);
        QVERIFY(home.find("importProgress"));
        click(home.find("importCancelButton"));
        QVERIFY(model->progress() < 1.0);
        QVERIFY(!model->canCancel());
        QVERIFY(!home.find("importCancelButton")->property("isEnabled").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(home.waitGone("importDialogContent"));
        QVERIFY(!home.find("dialogMessage"));
        QVERIFY(home.library.state->allTests().isEmpty());
        QVERIFY(home.storedTests().isEmpty());
    }

    // A picture the document names outside its own folder is left out: the dialog says how many,
    // and the card comes in without it; nothing of the file outside reaches the documents folder.
    void droppedPicturesAreToldInTheDialog()
    {
        QTemporaryDir deck;
        QTemporaryDir elsewhere;
        QVERIFY(writeFile(elsewhere.filePath("secret.png"), pictureBytes(Qt::red)));
        QVERIFY(writeFile(deck.filePath("dog.png"), pictureBytes(Qt::blue)));
        const QString path = deck.filePath("単語.kvtml");
        QVERIFY(writeFile(path,
                          QStringLiteral("<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries>"
                                         "<entry><translation id=\"0\"><text>犬</text><image>dog.png</image>"
                                         "</translation><translation id=\"1\"><text>dog</text></translation></entry>"
                                         "<entry><translation id=\"0\"><text>秘密</text><image>%1</image>"
                                         "</translation><translation id=\"1\"><text>secret</text></translation>"
                                         "</entry><entry><translation id=\"0\"><text>鍵</text>"
                                         "<image>/etc/passwd</image></translation><translation id=\"1\">"
                                         "<text>key</text></translation></entry></entries></kvtml>")
                              .arg(QUrl::fromLocalFile(elsewhere.filePath("secret.png")).url())
                              .toUtf8()));
        library.reset();
        HomeWindow home;
        QVERIFY(home.open());
        auto* model = home.app->object<CardImportModel>("cardImportModel");
        model->openFile(QUrl::fromLocalFile(path));
        QQuickItem* dropped = home.waitFor("importDroppedPictures");
        QVERIFY(dropped);
        QCOMPARE(textOf(dropped),
                 QStringLiteral(u"画像 2 件は取り込みません（見つからない、ファイルのフォルダーの外にある、"
                                u"画像として読めない、または大きすぎるもの）"));
        QVERIFY(home.clickItem("importAcceptButton"));
        QTRY_COMPARE(home.library.state->allTests().size(), 1);
        const QList<QuestionPtr> stored = home.storedCards("単語");
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0]->images().size(), 1);
        QVERIFY(stored[1]->images().isEmpty());
        QVERIFY(stored[2]->images().isEmpty());
        QFile copied(QDir(home.library.documents.path()).filePath(stored[0]->images().first()));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), pictureBytes(Qt::blue));
        const QStringList documents = QDir(home.library.documents.path()).entryList(QDir::Files);
        QCOMPARE(documents.filter(QRegularExpression("^[0-9a-f-]{36}$")), QStringList{stored[0]->images().first()});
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
        QVERIFY(!home.find("importPreview"));
        QVERIFY(home.clickItem("acknowledgeButton"));
        QVERIFY(home.waitGone("dialogMessage"));
        QVERIFY(home.storedTests().isEmpty());
    }
};

QTEST_MAIN(TestCardTransfer)
#include "tst_card_transfer.moc"
