#pragma once
// What an edit did to the level, handed from the operation to FinishEdit and on to whatever
// follows the level's changes (the visibility pass, the views): the sectors and surfaces it made
// or changed and, for an edit that deleted sectors, the new numbers of those that stayed.

#include "framework/EditMode.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

struct CEditResult {
    // The sectors made or changed, each once, in the order the edit touched them. Their render
    // data are built again.
    std::vector<int> m_sectors;
    // The surfaces made or changed, each once.
    std::vector<int> m_surfaces;
    // The sectors the edit deleted, by their numbers before it.
    std::vector<int> m_removedSectors;
    // After an edit that deleted sectors: the number of each sector before it -> its number now,
    // -1 for a deleted one. Empty when every sector kept its number.
    std::vector<int> m_sectorNumbers;
    // How the edit leaves the editor, set by FinishEdit before it places the markers: the grid
    // switched off or on (at most one of the two; neither: left as it is, SwitchGrid sets them),
    // the split-sector switch switched off, and the edit mode switched to (none: left as it is).
    bool m_gridOff = false;
    bool m_gridOn = false;
    bool m_sectorModeOff = false;
    std::optional<EEditMode> m_editMode;
    // What FinishEdit does once the markers are placed: the grid nodes picked then (none: the
    // picked nodes stay as the finish leaves them), the sector and the surface made current then
    // (none: the current one stays; an edit whose markers go to another sector or surface than
    // the one it leaves current; a surface of -1 leaves none current, nor the corners of the one
    // the markers stand on) and whether every view is updated.
    std::optional<std::vector<CVector3>> m_pickedAfter;
    std::optional<int> m_sectorAfter;
    std::optional<int> m_surfaceAfter;
    bool m_updateViews = false;

    // The edit leaves the grid on (on) or off, whatever an edit added before said.
    void SwitchGrid(bool on);
    // Adds sector (or surface) unless it is already there, without searching a long list. The
    // lists may also be appended to directly, each value once (what was appended is taken into
    // account); a value in them is not changed in place.
    void AddSector(int sector);
    void AddSurface(int surface);
    // Notes that sector (numbered as the level numbers it now, with sectorsBefore sectors before
    // the edit) was deleted and the sectors behind it moved down by one: m_removedSectors gains
    // its number before the edit, m_sectorNumbers follows the move. The sectors listed in
    // m_sectors are the caller's to number anew.
    void NoteSectorDeleted(int sector, int sectorsBefore);
    // Takes in what a later edit nested in this one did, as one result of both: the later
    // edit's sectors and surfaces are added after these, each once; a sector listed here that the
    // later edit deleted leaves the list and the others take its numbering; the sectors the later
    // edit deleted join m_removedSectors by their numbers before this edit (one this edit made
    // has none and is left out), and m_sectorNumbers leads from before this edit to after the
    // later one. When this edit deleted no sector, the later edit's numbers stand as they are.
    // The later edit's grid and edit-mode switches, its picked nodes and its surface made current
    // afterwards win where it set them.
    // The split-sector switch goes off and the views are updated when either edit asks for
    // it.
    void Add(const CEditResult& later);
    // The result of an edit of one sector.
    [[nodiscard]] static CEditResult OfSector(int sector);
    // The result of an edit of each of sectors.
    [[nodiscard]] static CEditResult OfSectors(std::span<const int> sectors);
    // The result of an edit of each of sectors and of current, current last.
    [[nodiscard]] static CEditResult OfSectors(std::span<const int> sectors, int current);

private:
    // Which values a list holds, so that adding one does not search the list: a short list is
    // searched, a longer one keeps a set of its values, brought up to date with what was
    // appended to the list since (a list that shrank, or whose last value taken in is no longer
    // where it was, is taken in anew).
    class CListIndex {
    public:
        // Appends value to list unless the list holds it; true when appended.
        bool AddOnce(std::vector<int>& list, int value);
        // For a list given other values: the values taken in go.
        void Forget();

    private:
        void CatchUp(const std::vector<int>& list);

        std::unordered_set<int> m_values;
        std::size_t m_taken = 0;  // the first m_taken values of the list are in m_values
        int m_lastTaken = 0;      // the list's value at m_taken - 1 when it was taken in
    };
    CListIndex m_sectorIndex;
    CListIndex m_surfaceIndex;
};
