#pragma once
// The message of a file that could not be opened. Its first line names the file and says in
// plain words what is wrong with it; the reader's own account, which says where, follows as a
// paragraph of its own.

#include <QString>

#include <exception>

// path: the file as the user chose it; kind: what the file should be, with its article ("a level
// text file", "a game archive"). A failure of the file system (the file is missing, a folder,
// unreadable) is its own message, which names the file already.
QString OpenFailureText(const QString& path, const QString& kind, const std::exception& failure);
