#pragma once

#include "object_id.h"
#include "to_one_link.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace rembrix {

class Test;

struct QuestionExtras {
    std::int64_t allowedMistakes = 0;
    bool archived = false;
    bool verbatim = false;
};

// One card of a test. Compared by identity.
class Question {
public:
    Question(QString answer, QStringList images, std::int64_t order, QString question, QuestionExtras extras = {});
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    ObjectId id() const { return id_; }
    void setId(ObjectId id) { id_ = id; }

    const QString& question() const { return question_; }
    void setQuestion(const QString& question) { question_ = question; }

    const QString& answer() const { return answer_; }
    void setAnswer(const QString& answer) { answer_ = answer; }

    std::int64_t order() const { return order_; }
    void setOrder(std::int64_t order) { order_ = order; }

    std::int64_t allowedMistakes() const { return allowedMistakes_; }
    void setAllowedMistakes(std::int64_t value) { allowedMistakes_ = value; }

    bool archived() const { return archived_; }
    void setArchived(bool archived) { archived_ = archived; }

    // The texts are answers as written: "・" and "[...]" mean nothing on this card, so that
    // a word such as "クレーム・ブリュレ" or a blank "[einen Porsche]" is typed whole. Set by
    // an import that was asked to keep such texts; off for cards made by hand.
    bool verbatim() const { return verbatim_; }
    void setVerbatim(bool verbatim) { verbatim_ = verbatim; }

    // Names of image files in the documents directory, in display order; edited in place.
    QStringList& images() { return images_; }
    const QStringList& images() const { return images_; }

    ToOneLink<Test>& test() { return test_; }

    // A card of its own with the same id, texts, images and order, and links not yet
    // attached: what an editor changes until the user saves, so that discarding the edit
    // leaves the stored card as it was.
    std::shared_ptr<Question> workingCopy() const;
    // The same copy with texts of its own rather than shared with this card: for a copy
    // kept long after this card is gone, whose texts should not keep this card's in place.
    std::shared_ptr<Question> copyWithOwnTexts() const;

private:
    ObjectId id_ = kUnassignedId;
    ToOneLink<Test> test_;
    QString question_;
    QString answer_;
    std::int64_t order_;
    std::int64_t allowedMistakes_;
    bool archived_;
    bool verbatim_;
    QStringList images_;
};

using QuestionPtr = std::shared_ptr<Question>;

} // namespace rembrix
