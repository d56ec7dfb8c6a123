#pragma once
// Spare room in a level's large lists, made in idle time so that the next edit appends to them
// without moving a list into fresh memory.

#include <cstddef>
#include <vector>

class CQzlSections;

// The room a list of size elements keeps free beyond them: max(4096, size / 8) elements.
[[nodiscard]] std::size_t ListHeadroom(std::size_t size);

// Gives every large list of the level (world vertices with their use counts, texture vertices,
// adjoins, surfaces, sectors, things) ListHeadroom(size) free elements when less than half of
// that is free. Changes no element: the level's contents, and so its bytes, stay as they were.
// Returns whether a list was given room.
bool KeepListHeadroom(CQzlSections& level);

// Makes room in list for size elements; when it must grow, it takes ListHeadroom(size) more, so
// that a list refilled to a slightly larger size after each edit is not moved every time.
template <typename T>
void ReserveWithHeadroom(std::vector<T>& list, std::size_t size)
{
    if (list.capacity() < size)
        list.reserve(size + ListHeadroom(size));
}
