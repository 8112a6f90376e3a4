#pragma once

#include <QString>

// Why an archive was not written, in the operator's words: the second line
// of the message that says it failed.
class ArchiveFailure {
public:
    enum class Kind {
        None,
        FolderNotWritable,
        DiskFull,
        TooLarge, // the file system takes no file that large (FAT on a stick)
        DatabaseUnreadable,
        FileUnreadable, // another file of the list: `file` names it
        Other,
    };

    ArchiveFailure() = default;
    explicit ArchiveFailure(Kind kind, const QString &file = QString())
        : m_kind(kind)
        , m_file(file)
    {
    }

    // A failure to write the archive (or the snapshot) that the system gave
    // as `error` (errno).
    static ArchiveFailure ofWriting(int error);
    // A file of the list that could not be read; the database by its name.
    static ArchiveFailure ofReading(const QString &fileName);

    Kind kind() const { return m_kind; }
    QString file() const { return m_file; }
    bool operator==(const ArchiveFailure &other) const = default;

    // One sentence in Bulgarian; empty for None.
    QString text() const;

private:
    Kind m_kind = Kind::None;
    QString m_file;
};
