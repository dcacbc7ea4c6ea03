#include "html_text.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace rembrix {

namespace {

// The longest reference we decode, "&#x10FFFF;", with room to spare.
constexpr qsizetype kLongestReference = 12;

struct Tag {
    QString name; // lower case
    bool closing = false;
    qsizetype end = 0; // just past '>'
};

std::optional<Tag> tagAt(QStringView html, qsizetype pos)
{
    qsizetype i = pos + 1;
    Tag tag;
    if (i < html.size() && html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < html.size() && (html[i].isLetterOrNumber() && html[i].unicode() < 128))
        ++i;
    if (i == nameStart || !html[nameStart].isLetter())
        return std::nullopt;
    const qsizetype close = html.indexOf(u'>', i);
    if (close < 0)
        return std::nullopt;
    tag.name = html.sliced(nameStart, i - nameStart).toString().toLower();
    tag.end = close + 1;
    return tag;
}

std::optional<char32_t> numericReference(QStringView body)
{
    bool ok = false;
    uint value = 0;
    if (body.startsWith(u"#x") || body.startsWith(u"#X"))
        value = body.sliced(2).toUInt(&ok, 16);
    else if (body.startsWith(u'#'))
        value = body.sliced(1).toUInt(&ok, 10);
    const bool isCharacter = value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (!ok || !isCharacter)
        return std::nullopt;
    return char32_t(value);
}

std::optional<QString> decodeReference(QStringView body)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    if (auto code = numericReference(body))
        return *code == 0xA0 ? QStringLiteral(" ") : QString::fromUcs4(&*code, 1);
    const auto found = named.constFind(body.toString());
    if (found == named.cend())
        return std::nullopt;
    return *found;
}

// Tags whose start and end begin a new line in a browser.
bool isBlock(const Tag& tag)
{
    static const QStringList blocks = {
        QStringLiteral("div"),        QStringLiteral("p"),     QStringLiteral("li"), QStringLiteral("ul"),
        QStringLiteral("ol"),         QStringLiteral("tr"),    QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"),         QStringLiteral("h4"),    QStringLiteral("h5"), QStringLiteral("h6"),
        QStringLiteral("blockquote"), QStringLiteral("table"),
    };
    return blocks.contains(tag.name);
}

// The white space of HTML's text, which a browser shows as one space at most.
bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool hidesContent(const Tag& tag)
{
    return !tag.closing && (tag.name == u"style" || tag.name == u"script");
}

class Converter {
public:
    explicit Converter(QStringView html) : html_(html) { }

    QString run()
    {
        while (pos_ < html_.size()) {
            const QChar c = html_[pos_];
            if (c == u'<' && takeTag())
                continue;
            if (c == u'&' && takeReference())
                continue;
            appendPlainRun();
        }
        return text_;
    }

private:
    // The character at the position and those after it up to the next that may start markup,
    // in one go: most of a field is plain text. A run of white space (line breaks and tabs
    // too) is one space, and none at the start of a line.
    void appendPlainRun()
    {
        qsizetype end = pos_ + 1;
        while (end < html_.size() && html_[end] != u'<' && html_[end] != u'&')
            ++end;
        qsizetype from = pos_;
        for (qsizetype i = pos_; i < end; ++i) {
            if (!isHtmlSpace(html_[i]))
                continue;
            appendText(html_.sliced(from, i - from));
            appendSpace();
            from = i + 1;
        }
        appendText(html_.sliced(from, end - from));
        pos_ = end;
    }

    void appendText(QStringView text)
    {
        if (text.isEmpty())
            return;
        if (blockBreakPending_)
            appendLineBreak();
        text_.append(text);
    }

    void appendSpace()
    {
        if (!blockBreakPending_ && !text_.isEmpty() && !text_.endsWith(u'\n') && !text_.endsWith(u' '))
            text_.append(u' ');
    }

    // A space before a line break is not shown.
    void appendLineBreak()
    {
        blockBreakPending_ = false;
        while (text_.endsWith(u' '))
            text_.chop(1);
        text_.append(u'\n');
    }

    bool takeTag()
    {
        const auto tag = tagAt(html_, pos_);
        if (!tag)
            return false;
        pos_ = tag->end;
        if (tag->name == u"br")
            appendLineBreak();
        else if (isBlock(*tag) && !text_.isEmpty() && !text_.endsWith(u'\n'))
            blockBreakPending_ = true; // only once more text follows: no empty line ends a block
        else if (hidesContent(*tag))
            skipPast(tag->name);
        return true;
    }

    void skipPast(const QString& name)
    {
        const qsizetype end = html_.indexOf(QStringLiteral("</") + name, pos_, Qt::CaseInsensitive);
        const qsizetype close = end < 0 ? -1 : html_.indexOf(u'>', end);
        pos_ = close < 0 ? html_.size() : close + 1;
    }

    bool takeReference()
    {
        const qsizetype semicolon = html_.indexOf(u';', pos_);
        if (semicolon < 0 || semicolon - pos_ > kLongestReference)
            return false;
        const auto decoded = decodeReference(html_.sliced(pos_ + 1, semicolon - pos_ - 1));
        if (!decoded)
            return false;
        appendText(*decoded);
        pos_ = semicolon + 1;
        return true;
    }

    QStringView html_;
    QString text_;
    qsizetype pos_ = 0;
    bool blockBreakPending_ = false;
};

} // namespace

QString HtmlText::toPlainText(QStringView html)
{
    return Converter(html).run();
}

} // namespace rembrix
