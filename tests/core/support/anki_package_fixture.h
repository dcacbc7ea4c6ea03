#pragma once

// Small Anki packages made on the spot: a collection with a notes table, zipped with the
// same library the reader uses, so that no file from elsewhere is needed.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace rembrix::testing {

// The bytes of an SQLite file whose notes hold `notes`, each a list of fields.
inline QByteArray ankiCollection(const QList<QStringList>& notes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("collection"));
    {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, guid TEXT, mid INTEGER, mod INTEGER,"
                      " usn INTEGER, tags TEXT, flds TEXT, sfld TEXT, csum INTEGER, flags INTEGER, data TEXT)");
        SQLite::Statement insert(database,
                                 "INSERT INTO notes (id, guid, mid, mod, usn, tags, flds, sfld, csum,"
                                 " flags, data) VALUES (?, 'g', 1, 0, -1, '', ?, '', 0, 0, '')");
        int64_t id = 1000;
        for (const QStringList& fields : notes) {
            insert.bind(1, id++);
            insert.bind(2, fields.join(QChar(0x1f)).toStdString());
            insert.exec();
            insert.reset();
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the collection back");
    return file.readAll();
}

// Writes a zip file with these entries, in this order.
inline void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create the zip file");
    for (const auto& [name, bytes] : entries) {
        // libzip reads the buffer when the archive is closed: hand it a copy it frees itself.
        // An empty entry gets no buffer at all (libzip would not free a buffer of no bytes).
        void* copy = bytes.isEmpty() ? nullptr : std::malloc(std::size_t(bytes.size()));
        if (copy)
            std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add an entry");
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write the zip file");
    }
}

} // namespace rembrix::testing
