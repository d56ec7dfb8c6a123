#pragma once
// What the user is told when an exception stops a command, a mouse edit or a frame before it is
// done: a heading, a blank line and what went wrong in plain words. The exception never ends the
// program; the code that catches it puts the level and the views right (QzEditDoc.h).

#include <QString>

#include <exception>

// The headings: a command (or mouse edit) that could not be completed, a frame of the 3D view
// that could not be drawn.
inline constexpr const char* kCommandFailedText = "Cannot complete the command.";
inline constexpr const char* kFrameFailedText = "Cannot draw the level.";

// heading, a blank line and what failure says went wrong: the text of the editor's own file and
// archive errors, "There is not enough memory." when memory ran out, else a plain sentence (the
// texts of other exceptions name the program's internals, not what the user did).
QString FailureMessage(const char* heading, const std::exception_ptr& failure);
