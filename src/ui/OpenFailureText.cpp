/*
 * Builds the text shown when a file cannot be opened, choosing its first line by the kind of
 * exception caught. A file-system failure keeps its own text. An archive failure is worded by its
 * cause, a memory failure as lack of memory, and any other as a file not of the expected kind. The
 * exception's own text then follows as a second paragraph unless it is empty.
 */
#include "ui/OpenFailureText.h"

#include "framework/Exceptions.h"

#include <QDir>

#include <new>

QString OpenFailureText(const QString& path, const QString& kind, const std::exception& failure)
{
    const QString reason = QString::fromUtf8(failure.what());
    // The file-system failure is the whole message, returned before the path is formatted.
    if (dynamic_cast<const CFileException*>(&failure) != nullptr)
        return reason;
    const QString file = QDir::toNativeSeparators(path);
    QString words;
    if (const auto* archive = dynamic_cast<const CArchiveException*>(&failure)) {
        switch (archive->GetCause()) {
        case CArchiveException::endOfFile:
            words = QStringLiteral("part of it is missing: it was cut short or is damaged.");
            break;
        case CArchiveException::badSchema:
            words = QStringLiteral("it was saved by a newer version of QzEdit.");
            break;
        default:
            words = QStringLiteral("it is damaged, or it is not %1.").arg(kind);
            break;
        }
    } else if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        words = QStringLiteral("there is not enough memory to read it.");
    } else {
        words = QStringLiteral("it could not be read as %1.").arg(kind);
    }
    // The same first words as the file system's own messages ("Cannot open "x": it is a
    // folder, not a file.").
    QString text = QStringLiteral("Cannot open \"%1\": %2").arg(file, words);
    // An exception with an empty what() adds no blank line, so the message stays a single line.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}
