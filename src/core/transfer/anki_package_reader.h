#pragma once

#include "cancel_check.h"
#include "card_file_contents.h"
#include "picture_file.h"
#include "transfer_result.h"

#include <QString>

#include <cstdint>

namespace rembrix {

// The notes of an Anki package (".apkg"): a zip holding the collection as an SQLite file
// ("collection.anki21", or "collection.anki2" from older versions), a "media" file that
// maps entry numbers to the names the notes use, and those files under their numbers.
// The first field of a note is the question, the second the answer, both made plain text;
// the first picture that the question, else the answer, shows becomes the card's picture.
// The newer package ("collection.anki21b", compressed with zstd) is refused with a note on
// how to export the old one. Files are extracted into a temporary folder under names of our
// own; the contents keep that folder for as long as they live. Only media that decode as
// pictures come out (see PictureFile), up to kMaxMediaTotalBytes in all; a card whose picture
// is missing, is not one or comes past that cap has none, and is counted in the contents.
// The collection is untrusted SQL (see UntrustedDatabase).
namespace AnkiPackageReader {

// Far above any real deck, low enough that a hostile file cannot fill the disk.
inline constexpr std::int64_t kMaxCollectionBytes = std::int64_t(1) << 30;
inline constexpr std::int64_t kMaxMediaListBytes = std::int64_t(64) << 20;
inline constexpr std::int64_t kMaxImageBytes = PictureFile::kMaxBytes;
// What all the media of one package may unpack to, pictures or not. Decks shared with
// pictures are mostly a few tens of MiB, the largest a few hundred; past this a package is
// taking the disk (it is unpacked once into a scratch folder, then copied into the library).
inline constexpr std::int64_t kMaxMediaTotalBytes = std::int64_t(512) << 20;
// The package file itself: its collection and its media, compressed.
inline constexpr std::int64_t kMaxPackageBytes = kMaxCollectionBytes + kMaxMediaTotalBytes;

bool isPackagePath(const QString& path);
TransferResult<CardFileContents> readFile(const QString& path, const CancelCheck& cancelled = {});

} // namespace AnkiPackageReader

} // namespace rembrix
