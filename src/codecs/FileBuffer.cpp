/*
 * Scans an owned copy of a text file for keywords. The constructor copies the bytes into a string,
 * and each ReadModelLine call advances the same cursor, so each keyword is searched only after the
 * previous token.
 */
#include "codecs/FileBuffer.h"

CFileBuffer::CFileBuffer(std::span<const std::uint8_t> bytes, std::string name)
    : m_name(std::move(name)), m_data(bytes.begin(), bytes.end())
{}

bool CFileBuffer::ReadModelLine(std::string_view keyword, std::string& token,
                                std::string_view extraDelimiters)
{
    token.clear();
    const std::string_view data = m_data;
    const std::size_t end = data.size();

    while (m_cursor < end && data[m_cursor] == '#') {
        const std::size_t lineEnd = data.find_first_of("\r\n", m_cursor);
        // Example: "#x\r\nv" with end 5 gives lineEnd 2, and end - lineEnd is 3, so the cursor
        // moves to 4, the "v". With fewer than two characters left, the scan ends.
        m_cursor = lineEnd == std::string_view::npos || end - lineEnd < 2 ? end : lineEnd + 2;
    }

    // An empty keyword skips the search, so the token starts at the cursor.
    if (keyword.empty()) {
        if (m_cursor >= end)
            return false;
    } else {
        const std::size_t at = data.find(keyword, m_cursor);
        if (at == std::string_view::npos) {
            // Parking the cursor at the end makes every later call return false as well, even one
            // with an empty keyword.
            m_cursor = end;
            return false;
        }
        m_cursor = at + keyword.size();
    }

    while (m_cursor < end && (data[m_cursor] == ' ' || data[m_cursor] == '\t'))
        ++m_cursor;

    std::size_t stop = m_cursor;
    while (stop < end) {
        const char c = data[stop];
        if (c == '\n' || c == '\r' || c == '\t' ||
            extraDelimiters.find(c) != std::string_view::npos)
            break;
        ++stop;
    }
    token.assign(data.substr(m_cursor, stop - m_cursor));

    // When the token ran to the end of the data, there is no delimiter to step over.
    m_cursor = stop < end ? stop + 1 : end;
    while (m_cursor < end &&
           (data[m_cursor] == '\t' || data[m_cursor] == '\n' || data[m_cursor] == '\r'))
        ++m_cursor;
    return true;
}
