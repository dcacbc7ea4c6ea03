/*
 * Holds the fixed Japanese wording of the shared dialogs and maps the two alert enums to their
 * names and back. Each table pairs enum values with bare names and serves both directions:
 * toString() searches it by value, while confirmationTypeNamed() and errorTypeNamed() search it by
 * name. Nothing here keeps state, so the functions can be called in any order.
 */
#include "alert_texts.h"

#include <array>
#include <utility>

namespace rembrix {

namespace {

// A new enum value needs a row here and a larger array size; without the row, toString() returns
// only the "ConfirmationType." prefix and the name cannot be read back.
constexpr std::array<std::pair<ConfirmationType, const char16_t*>, 3> kConfirmationNames{{
    {ConfirmationType::unsavedEdits, u"unsavedEdits"},
    {ConfirmationType::deletion, u"deletion"},
    {ConfirmationType::custom, u"custom"},
}};

constexpr std::array<std::pair<ErrorType, const char16_t*>, 3> kErrorNames{{
    {ErrorType::fetch, u"fetch"},
    {ErrorType::save, u"save"},
    {ErrorType::emptyInput, u"emptyInput"},
}};

template <typename Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char16_t*>, N>& names, Enum value)
{
    for (const auto& [candidate, name] : names)
        if (candidate == value)
            return QString::fromUtf16(name);
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueNamed(const std::array<std::pair<Enum, const char16_t*>, N>& names, const QString& wanted)
{
    // The match is exact and case-sensitive: "deletion" is found, while "Deletion" and the
    // prefixed "ConfirmationType.deletion" from toString() both give nullopt.
    for (const auto& [value, name] : names)
        if (wanted == QString::fromUtf16(name))
            return value;
    return std::nullopt;
}

} // namespace

ConfirmationTexts confirmationTexts(const ConfirmationOptions& options)
{
    switch (options.type) {
    case ConfirmationType::unsavedEdits:
        return {QStringLiteral(u"未保存の編集があります"), QStringLiteral(u"編集を保存せずに続きますか？"),
                QStringLiteral(u"続く")};
    case ConfirmationType::deletion:
        return {QStringLiteral(u"削除しますか？"), QStringLiteral(u"復元は不可能になります。"),
                QStringLiteral(u"削除する")};
    // Leaves the switch for the caller's own texts below. With no default label, the compiler can
    // warn about an enumerator that has no case.
    case ConfirmationType::custom: break;
    }
    return {options.title, options.description, options.confirmText};
}

QString cancelText()
{
    return QStringLiteral(u"キャンセル");
}

QString errorTitle()
{
    return QStringLiteral(u"エラー発生");
}

QString errorMessage(ErrorType type)
{
    switch (type) {
    case ErrorType::fetch: return QStringLiteral(u"データ取得に失敗しました。");
    case ErrorType::save:
        return QStringLiteral(
            u"データ保存に失敗しました。ストレージの空き容量をご確認の上、再試行をお願いいたします。");
    case ErrorType::emptyInput:
        return QStringLiteral(u"問題・解答のどちらかが欠けているカードがあるため、テストは保存できません。");
    }
    // Reached only by a value outside the enumerators, which then gets an empty message.
    return {};
}

QString errorAcknowledgeText()
{
    return QStringLiteral(u"了解");
}

QString titleEditHeading(bool renaming)
{
    return renaming ? QStringLiteral(u"テスト改名") : QStringLiteral(u"新テスト作成");
}

QString titleEditHint()
{
    return QStringLiteral(u"テスト名");
}

QString titleEditSubmitText()
{
    return QStringLiteral(u"決定");
}

bool isBlankTitle(const QString& title)
{
    return title.trimmed().isEmpty();
}

QString toString(ConfirmationType type)
{
    return QStringLiteral("ConfirmationType.") + nameOf(kConfirmationNames, type);
}

QString toString(ErrorType type)
{
    return QStringLiteral("ErrorType.") + nameOf(kErrorNames, type);
}

std::optional<ConfirmationType> confirmationTypeNamed(const QString& name)
{
    return valueNamed(kConfirmationNames, name);
}

std::optional<ErrorType> errorTypeNamed(const QString& name)
{
    return valueNamed(kErrorNames, name);
}

} // namespace rembrix
