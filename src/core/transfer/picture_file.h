#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rembrix {

// Whether bytes from outside are a picture a card may show: Qt's image reader, which draws
// every card's picture, decodes them in full by their content (the name's extension is not
// asked). SVG is not taken: a drawing may name other files, which a card must never reach.
// A file that is not one stays out of the library.
namespace PictureFile {

// A card's picture larger than this is not one a learner made or needs; the cap keeps a
// hostile file from filling the disk or the memory through a single entry.
inline constexpr std::int64_t kMaxBytes = std::int64_t(64) << 20;

bool decodes(const QByteArray& bytes);
// A regular, non-empty file of at most kMaxBytes that decodes (see OutsideFile).
bool isPicture(const QString& path);

} // namespace PictureFile

} // namespace rembrix
