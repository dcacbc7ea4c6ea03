#pragma once

#include <QString>
#include <QStringView>

namespace rembrix {

// The plain text of a field that a flashcard program stored as HTML: what the learner saw,
// and what they are to type.
namespace HtmlText {

// Text is shown as a browser shows it: a run of white space, line breaks and tabs included,
// is one space, and none at the start or the end of a line. `<br>` becomes a line break, and
// so does the start or the end of a block (`<div>`, `<p>`, `<li>`, a list, a heading, ...)
// that does not begin a line; other tags are dropped, the contents of `<style>` and
// `<script>` with them. Character references are decoded: the named ones &amp; &lt;
// &gt; &quot; &apos; &nbsp; and numeric ones. A non-breaking space becomes an ordinary
// space, since that is what the learner types. Anything that is not a tag or a known
// reference stays as written.
QString toPlainText(QStringView html);

} // namespace HtmlText

} // namespace rembrix
