/*
 * Turns a caught exception into the text the user sees. It rethrows the exception to learn its
 * type, keeps the editor's own archive and file error texts, names a lack of memory, and gives one
 * fixed sentence for anything else.
 */
#include "app/CommandFailure.h"

#include "framework/Exceptions.h"

#include <new>

namespace {

QString WhatWentWrong(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CArchiveException& e) {
        return QString::fromUtf8(e.what());
    } catch (const CFileException& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("There is not enough memory.");
    } catch (...) {
    }
    return QStringLiteral("The editor met a value it cannot handle.");
}

}  // namespace

QString FailureMessage(const char* heading, const std::exception_ptr& failure)
{
    return QString::fromLatin1(heading) + QStringLiteral("\n\n") + WhatWentWrong(failure);
}
