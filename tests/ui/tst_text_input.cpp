// Text typed the hard way into the title dialog's field: through an input method, as a huge
// paste, or with control characters in it.
#include "app_setup.h"
#include "popup_alert_presenter.h"
#include "../core/support/columns.h"
#include "support/ui_harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

// Every test starts with the title dialog open and its field focused, set up by init(). Input goes
// in either as input method events sent straight to the field or as keys sent to the window, and
// the outcome is read from the field's properties, `submitted` and `closed`.
class TestTextInput : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindowHarness> app;
    PopupAlertPresenter* alerts = nullptr;
    // Every title the dialog's callback was given. Being a list, it shows a second submission as
    // well as a missing one.
    QStringList submitted;
    // Finishes once the dialog has closed.
    QFuture<void> closed;
    // Belongs to the window in `app`, so cleanup() clears it before the window goes.
    QQuickItem* field = nullptr;

    QQuickItem* find(const char* name) const { return app->find(QString::fromLatin1(name)); }

    // Stands in for a real input method. The cursor attribute puts the cursor behind the last
    // character, and its length of 1 makes it visible; 0 would hide it.
    void compose(const QString& preedit)
    {
        QInputMethodEvent event(preedit,
                                {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
        QCoreApplication::sendEvent(field, &event);
    }

    // The event carries no preedit text, so it ends the composition and puts `text` in its place.
    void commit(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    }

    void paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        // Sent to the window and not to the field, so the paste reaches whatever has the focus, as
        // it would for a user.
        QTest::keyClick(app->window(), Qt::Key_V, Qt::ControlModifier);
    }

    // In scene coordinates, so that items with different parents can be compared.
    QRectF sceneRect(QQuickItem* item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

private slots:
    void initTestCase() { prepareApplication(); }

    void init()
    {
        app = std::make_unique<MainWindowHarness>();
        QVERIFY(app->loaded());
        alerts = app->object<PopupAlertPresenter>(QStringLiteral("alerts"));
        submitted.clear();
        closed = alerts->showTitleEditDialog([this](const QString& title) { submitted.append(title); });
        QTRY_VERIFY(find("titleField"));
        field = find("titleField");
        // Key clicks sent to the window would miss the field if they came before it has the focus.
        QTRY_VERIFY(field->hasActiveFocus());
    }

    void cleanup()
    {
        field = nullptr;
        alerts = nullptr;
        app.reset();
    }

    void enterThatConfirmsAConversionDoesNotSubmit_data() { addEnterKeyRows(); }

    void enterThatConfirmsAConversionDoesNotSubmit()
    {
        QFETCH(Qt::Key, key);
        QQuickItem* shaker = find("shaker");

        compose(u"にほん"_qs);
        QCOMPARE(field->property("preeditText").toString(), u"にほん"_qs);
        // The field's text is still empty at this point, but the preedit text already has to hide
        // the hint.
        QVERIFY(!app->find(QStringLiteral("hint"), false)->isVisible());

        QTest::keyClick(app->window(), key);
        // Gives a wrong submission time to take effect before the checks that nothing happened.
        QTest::qWait(50);
        QVERIFY(submitted.isEmpty());
        QVERIFY2(!shaker->property("shaking").toBool(), "a composing Enter was taken for a submission");
        QVERIFY(find("titleField"));

        commit(u"日本"_qs);
        QCOMPARE(field->property("text").toString(), u"日本"_qs);
        QCOMPARE(field->property("preeditText").toString(), QString());
        QVERIFY(submitted.isEmpty());

        // With nothing being composed, the same key submits.
        QTest::keyClick(app->window(), key);
        QTRY_VERIFY(closed.isFinished());
        QCOMPARE(submitted, QStringList{u"日本"_qs});
    }

    void hugePasteOrControlCharactersStayInTheBox_data()
    {
        // `mustContain` is only a part of the text where the field may drop or replace characters.
        addColumns<QString, QString>("pasted", "mustContain");
        QTest::newRow("10,000 characters") << QString(10000, QChar(u'漢')) << QString(10000, QChar(u'漢'));
        QTest::newRow("control characters") << u"\u0001タイ\u0007トル\u001b\u007f\t"_qs << u"タイ"_qs;
        QTest::newRow("line breaks") << u"一行目\n二行目\r\n三行目"_qs << u"一行目"_qs;
        QTest::newRow("long line of Latin") << QString(10000, QChar(u'W')) << QString(10000, QChar(u'W'));
    }

    void hugePasteOrControlCharactersStayInTheBox()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, mustContain);

        QQuickItem* box = find("contentBox");
        // Relies on the box lying exactly two levels below the dialog's item.
        QQuickItem* dialog = box->parentItem()->parentItem();
        const QRectF dialogBefore = sceneRect(dialog);
        const QRectF fieldBefore = sceneRect(field);

        paste(pasted);
        // Kept as it stands after the paste, because this is what has to be submitted below.
        const QString text = field->property("text").toString();
        QVERIFY2(text.contains(mustContain), qPrintable(text.left(40)));

        QCOMPARE(sceneRect(dialog), dialogBefore);
        QCOMPARE(sceneRect(field), fieldBefore);
        QVERIFY(sceneRect(box).contains(sceneRect(field)));
        QVERIFY(QRectF(QPointF(), app->window()->size()).contains(dialogBefore));
        QVERIFY(field->clip());

        // Still editable and still submits, the text as it stands in the field.
        QTest::keyClick(app->window(), Qt::Key_End);
        rembrix::testing::typeText(app->window(), QStringLiteral("!"));
        QTest::keyClick(app->window(), Qt::Key_Return);
        QTRY_VERIFY(closed.isFinished());
        QCOMPARE(submitted, QStringList{text + QStringLiteral("!")});
    }
};

QTEST_MAIN(TestTextInput)
#include "tst_text_input.moc"
