#pragma once
// The refusal of a text level cut short: the message says where the text ends, and what was read
// of it is kept as a level that opens, so that the editor can offer it as a new level (it must
// never be taken for the whole file and saved over it).

#include "framework/Exceptions.h"
#include "level/QzlSections.h"

#include <memory>
#include <string>
#include <utility>

class CQzlCutShort : public CArchiveException {
public:
    CQzlCutShort(const std::string& message, std::shared_ptr<CQzlSections> read)
        : CArchiveException(endOfFile, message), m_read(std::move(read))
    {}

    // The records read up to where the text ends, checked as every level read is.
    CQzlSections& WhatWasRead() const { return *m_read; }

private:
    std::shared_ptr<CQzlSections> m_read;
};
