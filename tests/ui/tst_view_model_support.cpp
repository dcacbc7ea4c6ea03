// What view models build on without a window: the navigator's rules, the alert texts and
// AlertMixin handing dialogs to a presenter.
#include "../core/support/columns.h"
#include "alert_mixin.h"
#include "alert_texts.h"
#include "fake_alert_presenter.h"
#include "fake_navigator.h"
#include "invalid_route_error.h"
#include "stack_navigator.h"

#include <QSignalSpy>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// A view model in miniature: deletes after confirmation, renames through the title dialog.
class SampleViewModel : public QObject, public AlertMixin {
public:
    // Filled only by the callbacks handed to the dialogs, so an unchanged log shows that a
    // callback did not run.
    QStringList log;

    // The callback captures this, so the model must still exist when the presenter answers.
    void askToDelete()
    {
        showConfirmationDialog([this] { log.append(QStringLiteral("deleted")); }, {.type = ConfirmationType::deletion});
    }

    // Hands back the dialog's future so that a caller can tell when the dialog is over, whether or
    // not a title was submitted.
    QFuture<void> askForTitle()
    {
        return showTitleEditDialog([this](const QString& title) { log.append(title); }, u"旧題"_qs);
    }
};

} // namespace

class TestViewModelSupport : public QObject {
    Q_OBJECT

private slots:
    void stackNavigatorKeepsTheRouteStack()
    {
        StackNavigator navigator;
        navigator.setRouteNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The spies are attached before the first navigation so that their counts cover every call
        // below.
        QSignalSpy pushes(&navigator, &StackNavigator::pushRequested);
        QSignalSpy pops(&navigator, &StackNavigator::popRequested);

        navigator.reset(QStringLiteral("a"));
        navigator.push(QStringLiteral("b"), {{QStringLiteral("n"), 1}});
        navigator.push(QStringLiteral("c"));
        QCOMPARE(navigator.routeStack(), (QStringList{"a", "b", "c"}));
        // Three routes but two signals: reset puts "a" on the stack without a pushRequested.
        QCOMPARE(pushes.size(), 2);
        QCOMPARE(pushes.first().at(1).toMap().value(QStringLiteral("n")), QVariant(1));

        navigator.replace(QStringLiteral("a"));
        // Only the top entry is swapped, and a route may be on the stack twice.
        QCOMPARE(navigator.routeStack(), (QStringList{"a", "b", "a"}));
        navigator.popUntil(QStringLiteral("b"));
        QCOMPARE(navigator.routeStack(), (QStringList{"a", "b"}));
        // The signal carries 2, the number of routes left, not the single route removed.
        QCOMPARE(pops.last().first().toInt(), 2);
        navigator.pop();
        navigator.pop(); // the first page stays
        QCOMPARE(navigator.routeStack(), QStringList{"a"});
        // One signal from popUntil and one from the first pop; the pop refused at the last page
        // adds none.
        QCOMPARE(pops.size(), 2);
        QCOMPARE(navigator.currentRoute(), QStringLiteral("a"));
        // A known route that is not on the stack leaves the stack as it is.
        navigator.popUntil(QStringLiteral("c"));
        QCOMPARE(navigator.routeStack(), QStringList{"a"});
    }

    void navigatorsRefuseUnknownRoutes()
    {
        StackNavigator stack;
        stack.setRouteNames({QStringLiteral("home")});
        FakeNavigator fake({QStringLiteral("home")}, {QStringLiteral("home")});
        // The list type is spelled out because the two pointers have different types and could not
        // be deduced to a common one.
        for (Navigator* navigator : std::initializer_list<Navigator*>{&stack, &fake}) {
            try {
                navigator->push(QStringLiteral("elsewhere"));
                QFAIL("unknown route accepted");
            } catch (const InvalidRouteError& error) {
                QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Invalid route: elsewhere"));
            }
        }
        // A refused route must leave no trace: the fake records no call, and the real stack, never
        // reset here, stays empty.
        QVERIFY(fake.calls.empty());
        QVERIFY(stack.routeStack().isEmpty());
    }

    void blankTitles_data()
    {
        // The order of the columns must match the order of the values streamed into each row.
        addColumns<QString, bool>("title", "blank");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("spaces") << u"   "_qs << true;
        QTest::newRow("ideographic space") << u"\u3000"_qs << true;
        QTest::newRow("tabs and line breaks") << u"\t\n\r "_qs << true;
        QTest::newRow("word in spaces") << u"  英語  "_qs << false;
        // Blank means whitespace only; U+0007 is invisible but is not whitespace, so it counts as
        // content.
        QTest::newRow("control character") << u"\u0007"_qs << false;
    }

    void blankTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, blank);
        QCOMPARE(isBlankTitle(title), blank);
    }

    void enumerationsHaveTheirTextForm()
    {
        QCOMPARE(toString(ConfirmationType::unsavedEdits), QStringLiteral("ConfirmationType.unsavedEdits"));
        QCOMPARE(toString(ErrorType::emptyInput), QStringLiteral("ErrorType.emptyInput"));
        QVERIFY(confirmationTypeNamed(QStringLiteral("deletion")) == ConfirmationType::deletion);
        QVERIFY(errorTypeNamed(QStringLiteral("save")) == ErrorType::save);
        // The two directions are not inverse: toString writes the type prefix, while the lookup
        // takes the bare name and finds nothing for the prefixed form.
        QVERIFY(!errorTypeNamed(QStringLiteral("ErrorType.save")));
    }

    void alertMixinAsksItsPresenter_data()
    {
        addColumns<bool, QStringList>("confirms", "log");
        QTest::newRow("confirmed") << true << QStringList{QStringLiteral("deleted")};
        QTest::newRow("cancelled") << false << QStringList{};
    }

    void alertMixinAsksItsPresenter()
    {
        QFETCH(bool, confirms);
        QFETCH(QStringList, log);

        FakeAlertPresenter presenter;
        // Set before askToDelete, because the fake answers during that call and the log is checked
        // with no event loop in between.
        presenter.confirms = confirms;
        SampleViewModel model;
        QVERIFY(model.setAlerts(&presenter));
        model.askToDelete();

        QCOMPARE(model.log, log);
        // Checked before front() is read, since a failed QCOMPARE leaves the function. The cast
        // gives both sides the same type, as QCOMPARE needs.
        QCOMPARE(presenter.calls.size(), std::size_t(1));
        const auto& call = presenter.calls.front();
        QCOMPARE(call.dialog, FakeAlertPresenter::Dialog::confirmation);
        // The model passes only the deletion type, so these texts are derived from it.
        QCOMPARE(call.title, u"削除しますか？"_qs);
        QCOMPARE(call.confirmText, u"削除する"_qs);
    }

    void alertMixinWithoutPresenterSkipsTheDialog()
    {
        // Declared outside the block so that the model outlives its presenter.
        SampleViewModel model;
        {
            FakeAlertPresenter presenter;
            presenter.submittedTitle = u"  新題  "_qs;
            model.setAlerts(&presenter);
            QVERIFY(model.askForTitle().isFinished());
            // The title reaches the callback with its outer spaces intact; nothing on the way
            // trims it.
            QCOMPARE(model.log, QStringList{u"  新題  "_qs});
            QCOMPARE(presenter.calls.front().title, u"テスト改名"_qs);
            QCOMPARE(presenter.calls.front().text, u"旧題"_qs);
        }
        // The presenter is gone: nothing dangles, nothing is asked, the caller is not kept waiting.
        QVERIFY(!model.alerts());
        // Must come before the call that warns; the test also fails if the expected warning never
        // appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("title dialog skipped")));
        QVERIFY(model.askForTitle().isFinished());
        // The one entry is from the first dialog, so the skipped one did not run its callback.
        QCOMPARE(model.log.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestViewModelSupport)
#include "tst_view_model_support.moc"
