#include "../support/columns.h"
#include "../support/await.h"

#include "data/card_edit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

constexpr ObjectId kStoredId = 7;

// The files in `directory`, copies named by `copy` as "copy", sorted.
QStringList filesIn(const QString& directory, const QString& copy)
{
    QStringList names = QDir(directory).entryList(QDir::Files);
    for (QString& name : names) {
        if (!copy.isEmpty() && name == copy)
            name = QStringLiteral("copy");
    }
    names.sort();
    return names;
}

bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("picture") == 7;
}

} // namespace

// One edit over two cards, as the card editor holds them: a stored card with the image
// "stored-1" and a new card that was never stored.
class CardEditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QTemporaryDir> pictures_;
    QuestionPtr stored_;
    QuestionPtr fresh_;
    QString copy_; // the name of the last copy made

    QString folder() const { return folder_->path(); }

    CardEdit newEdit() const { return CardEdit(folder()); }

    // A picked picture copied into the folder, as the editor copies it.
    QString copyIn(const CardEdit& edit)
    {
        const std::optional<QString> name = await(edit.copyIn(pictures_->filePath("picked.png")));
        return name ? *name : QString();
    }

    QuestionPtr cardNamed(const QString& which) const
    {
        if (which == u"stored")
            return stored_;
        if (which == u"fresh")
            return fresh_;
        return nullptr;
    }

    // Steps as the editor takes them: "copy to <card>", "take <card> <index>", "delete <card>",
    // where <card> is stored, fresh or nobody (the card went while the file was copied).
    bool run(CardEdit& edit, const QStringList& steps)
    {
        for (const QString& step : steps) {
            const QStringList words = step.split(u' ');
            if (words.first() == u"copy") {
                copy_ = copyIn(edit);
                if (copy_.isEmpty())
                    return false;
                edit.attachCopy(cardNamed(words.last()), copy_);
            } else if (words.first() == u"take") {
                if (!edit.takeImage(cardNamed(words.at(1)), words.at(2).toInt()))
                    return false;
            } else if (words.first() == u"delete") {
                edit.deleteCard(cardNamed(words.last()));
            } else {
                return false;
            }
        }
        return true;
    }

private slots:
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        pictures_ = std::make_unique<QTemporaryDir>();
        QVERIFY(writeFile(pictures_->filePath("picked.png")));
        QVERIFY(writeFile(QDir(folder()).filePath("stored-1")));
        stored_ = std::make_shared<Question>(QStringLiteral("a"), QStringList{"stored-1"}, 0, QStringLiteral("q"));
        stored_->setId(kStoredId);
        fresh_ = std::make_shared<Question>(QStringLiteral("b"), QStringList(), 1, QStringLiteral("new"));
        copy_.clear();
    }

    void cleanup()
    {
        folder_.reset();
        pictures_.reset();
    }

    // What is left in the folder after the save's deletions, and after dropping the edit
    // instead. A stored card's own file goes with the card in the store, not here.
    void filesFollowTheEdit_data()
    {
        addColumns<QStringList, QStringList, QStringList, QStringList>("steps", "letGo", "afterSave", "afterDrop");
        const QStringList both{"copy", "stored-1"};
        const QStringList storedOnly{"stored-1"};
        QTest::newRow("nothing done") << QStringList() << QStringList() << storedOnly << storedOnly;
        QTest::newRow("copy kept on a stored card")
            << QStringList{"copy to stored"} << QStringList() << both << storedOnly;
        QTest::newRow("copy kept on a new card") << QStringList{"copy to fresh"} << QStringList() << both << storedOnly;
        QTest::newRow("stored image taken off")
            << QStringList{"take stored 0"} << QStringList{"stored-1"} << QStringList() << storedOnly;
        QTest::newRow("copy taken off again")
            << QStringList{"copy to stored", "take stored 1"} << QStringList{"copy"} << storedOnly << storedOnly;
        QTest::newRow("new card deleted with its copy")
            << QStringList{"copy to fresh", "delete fresh"} << QStringList{"copy"} << storedOnly << storedOnly;
        QTest::newRow("stored card deleted")
            << QStringList{"delete stored"} << QStringList() << storedOnly << storedOnly;
        QTest::newRow("copy for a card that went")
            << QStringList{"copy to nobody"} << QStringList() << storedOnly << storedOnly;
    }

    void filesFollowTheEdit()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, letGo);
        QFETCH(QStringList, afterSave);
        QFETCH(QStringList, afterDrop);
        CardEdit edit = newEdit();
        QVERIFY(run(edit, steps));
        // A copy no card took is gone at once, whatever becomes of the edit.
        QTRY_VERIFY(!steps.contains(u"copy to nobody") || filesIn(folder(), copy_) == QStringList{"stored-1"});
        QStringList named = edit.imagesLetGo();
        named.replaceInStrings(copy_.isEmpty() ? QStringLiteral("<none>") : copy_, QStringLiteral("copy"));
        QCOMPARE(named, letGo);

        const CardEdit dropped = edit;
        const QStringList before = QDir(folder()).entryList(QDir::Files);
        QVERIFY(await(edit.deleteImagesLetGo()));
        QCOMPARE(filesIn(folder(), copy_), afterSave);

        // The same edit dropped instead, over the files as they were.
        for (const QString& name : before)
            QVERIFY(QFile::exists(QDir(folder()).filePath(name)) || writeFile(QDir(folder()).filePath(name)));
        CardEdit instead = dropped;
        QVERIFY(await(instead.drop()));
        QCOMPARE(filesIn(folder(), copy_), afterDrop);
        QVERIFY(instead.isEmpty());
    }

    void takingAnImageChangesOnlyTheWorkingCopy()
    {
        CardEdit edit = newEdit();
        QVERIFY(run(edit, {"copy to stored"}));
        QCOMPARE(stored_->images(), (QStringList{"stored-1", copy_}));
        QVERIFY(edit.takeImage(stored_, 0));
        QCOMPARE(stored_->images(), QStringList{copy_});
        // Its file stays until the save: the stored card still shows it.
        QVERIFY(QFile::exists(QDir(folder()).filePath("stored-1")));
    }

    void takingAnImageThatIsNotThereChangesNothing_data()
    {
        addColumns<QString, int>("card", "index");
        QTest::newRow("before the first") << "stored" << -1;
        QTest::newRow("past the last") << "stored" << 1;
        QTest::newRow("a card without images") << "fresh" << 0;
        QTest::newRow("no card") << "nobody" << 0;
    }

    void takingAnImageThatIsNotThereChangesNothing()
    {
        QFETCH(QString, card);
        QFETCH(int, index);
        CardEdit edit = newEdit();
        QVERIFY(!edit.takeImage(cardNamed(card), index));
        QVERIFY(edit.isEmpty());
        QCOMPARE(stored_->images(), QStringList{"stored-1"});
        QVERIFY(fresh_->images().isEmpty());
    }

    void aSaveTakesEverythingAndTheEditGoesOnEmpty()
    {
        CardEdit edit = newEdit();
        QVERIFY(run(edit, {"copy to fresh", "take stored 0", "delete fresh"}));
        const QString firstCopy = copy_;
        const CardEdit saved = edit.take();
        QCOMPARE(saved.deletedCards(), QList<QuestionPtr>{fresh_});
        QCOMPARE(saved.copiedImages(), QStringList{firstCopy});
        QCOMPARE(saved.imagesLetGo(), (QStringList{"stored-1", firstCopy}));
        QVERIFY(edit.isEmpty());
        QCOMPARE(edit.imageDirectory(), folder());

        // What is done while the save runs is not the save's.
        QVERIFY(run(edit, {"delete stored", "copy to stored"}));
        QCOMPARE(saved.deletedCards(), QList<QuestionPtr>{fresh_});
        QCOMPARE(saved.copiedImages(), QStringList{firstCopy});
        QCOMPARE(edit.deletedCards(), QList<QuestionPtr>{stored_});
    }

    void anEditGivenBackComesBeforeWhatWasDoneSince()
    {
        CardEdit edit = newEdit();
        QVERIFY(run(edit, {"copy to fresh", "delete fresh"}));
        const QString firstCopy = copy_;
        CardEdit failed = edit.take();
        QVERIFY(run(edit, {"copy to stored", "take stored 0", "delete stored"}));
        const QString secondCopy = copy_;

        edit.takeBack(std::move(failed));
        QCOMPARE(edit.deletedCards(), (QList<QuestionPtr>{fresh_, stored_}));
        QCOMPARE(edit.copiedImages(), (QStringList{firstCopy, secondCopy}));
        QCOMPARE(edit.imagesLetGo(), (QStringList{"stored-1", firstCopy}));
        // Dropped now, both edits' copies go and the stored card's file stays.
        QVERIFY(await(edit.drop()));
        QCOMPARE(filesIn(folder(), QString()), QStringList{"stored-1"});
        QVERIFY(edit.deletedCards().isEmpty());
    }

    void aCopyWhoseEditHasGoneIsDeletedAlone()
    {
        CardEdit edit = newEdit();
        QVERIFY(run(edit, {"copy to stored"}));
        const QString kept = copy_;
        const QString late = copyIn(edit);
        QVERIFY(!late.isEmpty());
        QVERIFY(await(CardEdit::discardCopy(folder(), late)));
        QCOMPARE(filesIn(folder(), QString()), (QStringList{kept, "stored-1"}));
    }
};

QTEST_GUILESS_MAIN(CardEditTest)
#include "tst_card_edit.moc"
